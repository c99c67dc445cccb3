"""Lesson media: the addresses of a lesson (play, cache download, membership end date) and its
course-ware or answer sheet.

Addresses point back at this stand-in: the generated media under /static/ (lesson.mp4, intro.mp4,
audio.mp3, image.png) and course-ware files in the scope's file store (/files/<name>). A course-ware
file is put into the store when its lesson is first asked for, unless the test has uploaded one of
that name before (a PDF made with QPdfWriter, say). Lesson 2005 names a file that is never stored.
Every lesson of the stand-in's lists has addresses and course-ware as well (see LISTED_LESSON and
LISTED_COURSEWARE_KINDS); lesson 910413 has no title address.
"""

import os
import re

import standin

# lesson id -> reply data of /app/found/get_url (addresses as paths below the stand-in)
LESSONS = {
    # a free video lesson
    "1001": {"playVideoUrl": "/static/lesson.mp4", "titleUrl": "/static/intro.mp4"},
    # an audio lesson of a member, with its picture as title address
    "1002": {"playAudioUrl": "/static/audio.mp3", "titleUrl": "/static/image.png",
             "memberEndDate": 1767225600000},
    # both kinds of address, and an end date with a fraction of a millisecond
    "1003": {"playVideoUrl": "/static/lesson.mp4", "playAudioUrl": "/static/audio.mp3",
             "titleUrl": "/static/intro.mp4", "memberEndDate": 1767225600123.75},
    # a listed video lesson without title address
    "910413": {"playVideoUrl": "/static/lesson60.mp4"},
}

# Every lesson that the stand-in's lists name (today's list 8001xx, the course lists 9xxxxx, the
# homework 7001xx and 7002xx) has addresses too: the one-minute lesson video and audio.mp3, with the intro
# clip or the picture as title address by the curriculum type asked for.
LISTED_LESSON = re.compile(r"(8001[0-9][0-9]|9[0-9]{5}|700[12][0-9][0-9])\Z")


# The ten-second lesson of homework 5301 (homework.py).
LESSONS["700201"] = {"playVideoUrl": "/static/lesson10.mp4", "playAudioUrl": "/static/audio.mp3",
                     "titleUrl": "/static/intro.mp4"}


def _listed_lesson(lesson_id, curriculum):
    if not LISTED_LESSON.match(lesson_id):
        return None
    title = "/static/image.png" if curriculum == "2" else "/static/intro.mp4"
    return {"playVideoUrl": "/static/lesson60.mp4", "playAudioUrl": "/static/audio.mp3", "titleUrl": title}


TEXT = "分数的初步认识：把一个整体平均分成几份，每份是它的几分之一。"
HTML = "<h1>练习答案</h1><p>1. 二分之一</p><p>2. 三分之一</p>"
MARKDOWN = "# 分数的初步认识\n\n- 一半写作 1/2\n- 三等份中的一份写作 1/3\n"

# lesson id -> {"1" course-ware, "2" answer sheet: (kind, content)}. For the kinds 3 to 5 the
# content is ("files", name) or ("static", name): the file's place on this stand-in.
COURSEWARE = {
    "2001": {"1": (1, TEXT), "2": (2, HTML)},
    "2002": {"1": (3, ("files", "lesson-2002.md")), "2": (4, ("files", "answer-2002.pdf"))},
    "2003": {"1": (4, ("files", "lesson-2003.pdf")), "2": (4, ("files", "answer-2003.pdf"))},
    "2004": {"1": (5, ("static", "image.png")), "2": (5, ("files", "answer-2004.PNG"))},
    "2005": {"1": (4, ("files", "missing-2005.pdf"))},
    # the first lesson of chapter 3101, the one a pupil walks through from the catalogue: its list
    # row names course-ware and an answer sheet, the course-ware a PDF (what the lesson window shows)
    "900101": {"1": (4, ("files", "lesson-900101.pdf")), "2": (3, ("files", "answer-900101.md"))},
}
NEVER_STORED = {"missing-2005.pdf"}

# Every listed lesson has course-ware and an answer sheet too, of a kind by its id (id mod 4):
# course-ware 0 picture, 1 PDF, 2 text, 3 HTML; answer sheet 0 text, 1 HTML, 2 picture, 3 PDF.
LISTED_COURSEWARE_KINDS = {"1": (5, 4, 1, 2), "2": (1, 2, 5, 4)}


def _listed_courseware(lesson_id, ware_type):
    if not LISTED_LESSON.match(lesson_id):
        return None
    kind = LISTED_COURSEWARE_KINDS[ware_type][int(lesson_id) % 4]
    if kind == 1:
        return kind, TEXT
    if kind == 2:
        return kind, HTML
    if kind == 5:
        return kind, ("static", "image.png")
    prefix = "lesson" if ware_type == "1" else "answer"
    return kind, ("files", "%s-%s.pdf" % (prefix, lesson_id))


def _pdf(title):
    """A one-page PDF with a line of text, offsets computed."""
    stream = b"BT /F1 18 Tf 72 720 Td (" + title.encode("latin-1") + b") Tj ET"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length " + str(len(stream)).encode() + b" >>\nstream\n" + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def _file_bytes(name):
    if name.endswith(".md"):
        return MARKDOWN.encode("utf-8")
    if name.endswith(".pdf"):
        return _pdf(name[:-4])
    with open(os.path.join(standin.STATIC_DIR, "image.png"), "rb") as f:
        return f.read()


def _origin(req):
    """This stand-in as the client reached it, with the scope."""
    host = req.header("Host") or "%s:%d" % (standin.HOST, 80)
    prefix = "/t/" + req.scope.name if req.scope.name else ""
    return "http://" + host + prefix


def _course_type(req):
    course_type = req.arg("course_type", "")
    if course_type not in ("1", "10"):
        raise standin.ApiError(40001, "course_type must be 1 or 10")
    return course_type


@standin.operation("/app/found/get_url", verbs=("GET",),
                   canonical=("course_type", "curriculum_type", "data_id", "grade_id", "plate_id"))
def get_url(req):
    _course_type(req)
    curriculum = req.arg("curriculum_type", "")
    if not curriculum.lstrip("-").isdigit():
        raise standin.ApiError(40001, "curriculum_type must be a number")
    lesson = LESSONS.get(req.arg("data_id", "")) or _listed_lesson(req.arg("data_id", ""), curriculum)
    if lesson is None:
        raise standin.ApiError(40004, "no such lesson")
    origin = _origin(req)
    return {key: origin + value if isinstance(value, str) else value for key, value in lesson.items()}


@standin.operation("/app/found/get_courseware", verbs=("GET",), canonical=("course_type", "id", "type"))
def get_courseware(req):
    _course_type(req)
    ware_type = req.arg("type", "")
    if ware_type not in ("1", "2"):
        raise standin.ApiError(40001, "type must be 1 or 2")
    lesson = COURSEWARE.get(req.arg("id", ""))
    listed = None if lesson is not None else _listed_courseware(req.arg("id", ""), ware_type)
    if lesson is None and listed is None:
        raise standin.ApiError(40004, "no such lesson")
    if listed is None and ware_type not in lesson:
        raise standin.ApiError(40004, "no course-ware of this type")
    kind, content = listed if listed is not None else lesson[ware_type]
    if isinstance(content, tuple):
        place, name = content
        if place == "files":
            with req.scope.lock:
                if name not in NEVER_STORED and req.scope.get_file(name) is None:
                    req.scope.put_file(name, _file_bytes(name))
        content = "%s/%s/%s" % (_origin(req), place, name)
    return {"coursewareType": kind, "courseware": content}
