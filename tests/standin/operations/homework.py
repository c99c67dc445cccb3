"""Class homework: the pupil's classes, the homework list of a class (paged), the lessons of one
homework with the pupil's progress, and the progress submission.

Data set (pupil user 5150, student id "S5150")
    classes          class 7 "七年级(3)班" with its class teacher; class 8 without a teacher
    class 7          23 homework entries 5001..5023 (5001 finished), 20 to a page
    class 8          homework 5001 again (another class, same entry) and 5101
    class 9          rows of odd shapes: no "zuoyeId", counts as text that is no number, a
                     fraction, a boolean, null, an array, the same homework twice
    homework 5001    three lessons: 700101 (watched 120 of 600, course-ware and answer sheet),
                     700102 (done), 700103 (not started, answer sheet only)
    homework 5101    rows of odd shapes: no "kpointId", booleans, numbers as text and as numbers,
                     the same lesson twice
    homework 5102    an empty lesson list
    homework 5103    "data" is an object, not a list
    class 12         the pupil's own practice class, listed only in a scope whose option
                     "homework-own-class" is on (the class list of the other tests stays 7, 8):
                     homework 5301 with the ten-second lesson 700201 (free, never learned) and
                     700202 (member lesson, 30 of 60 seconds), homework 5302 with 700203 (not
                     started) and 700204 (done)

Submitted progress is kept per scope: a later details reply shows the larger watched seconds
and the done flag that were submitted.

Failures: a guest 43001; a class list asked for another user, or homework details and progress
of a student that is not the signing user's, 43002; an unknown class or homework 40004; numbers
that are not numbers, or a progress text that is not a JSON array of objects of the five string
members, 40001.
"""

import json

import standin

NOT_FOUND = 40004
BAD_PARAMETER = 40001
LOGIN_INVALID = 43001
LOGIN_ELSEWHERE = 43002

PUPIL_UID = "5150"
STUDENT_ID = "S5150"
PAGE_LIMIT = 100

CLASSES = {
    PUPIL_UID: [
        {"classId": 7, "banzhuren": "王老师", "classFullName": "七年级(3)班", "studentCount": 42,
         "isHeadTeacher": True},
        {"classId": "8", "classFullName": "数学兴趣小组", "grade": None},
    ],
}


def _work(zuoye_id, name, finished, total, **extra):
    row = {
        "zuoyeId": zuoye_id,
        "zuoyeName": name,
        "teacherName": "王老师",
        "finishedCount": finished,
        "allCount": total,
        "endTime": "2024-06-%02d 18:00:00" % (1 + zuoye_id % 28),
        "studentId": STUDENT_ID,
        "studentZuoyeId": "SZ%d" % zuoye_id,
    }
    row.update(extra)
    return row


# The pupil's own practice class (see the option above).
OWN_CLASS_OPTION = "homework-own-class"
OWN_CLASS = {"classId": 12, "banzhuren": "李老师", "classFullName": "七年级(3)班 暑期练习"}

HOMEWORK_LISTS = {
    "7": [_work(5001, "有理数复习", 3, 3)] + [_work(5000 + n, "第%d次作业" % n, 0, 2) for n in range(2, 24)],
    "8": [_work(5001, "有理数复习（兴趣组）", 1, 3, studentId="OTHER", studentZuoyeId="SZ-OTHER"),
          _work(5101, "特殊作业", 0, 4)],
    "9": [
        {"zuoyeName": "无编号作业", "allCount": 1},
        {"zuoyeId": "5201", "zuoyeName": "计数为文字", "finishedCount": "x", "allCount": "7",
         "endTime": "明天", "studentId": STUDENT_ID, "studentZuoyeId": "SZ5201"},
        {"zuoyeId": 5202, "finishedCount": 3.5, "allCount": 4, "teacherName": None, "urgent": True,
         "tags": ["a"], "extra": {"k": 1}},
        {"zuoyeId": 5202, "zuoyeName": "重复的作业", "allCount": 9},
        "not an object",
        {"zuoyeId": 5203, "zuoyeName": "大数", "finishedCount": 4294967296, "allCount": -2147483648},
    ],
    "12": [_work(5301, "十秒热身练习", 0, 2, teacherName="李老师"),
           _work(5302, "暑期复习", 1, 2, teacherName="李老师")],
}


def _lesson(kpoint_id, name, seconds, watched, done, details_id, **extra):
    row = {
        "kpointId": kpoint_id,
        "kpointName": name,
        "chapterName": "第一章 有理数",
        "chapterId": 3101,
        "coursePlateId": 2,
        "gradeId": 7,
        "cover": "http://img.example/%d.png" % kpoint_id,
        "curriculumType": 1,
        "coursewareType": 0,
        "coursewareAnswerType": 0,
        "isFree": 0,
        "isVip": 1,
        "courseFreeSwitch": False,
        "kpointTime": seconds,
        "watchTime": watched,
        "zuoyeStatus": 1 if done else 0,
        "zuoyeDetailsId": details_id,
    }
    row.update(extra)
    return row


HOMEWORK_DETAILS = {
    "5001": {"student": STUDENT_ID, "lessons": [
        _lesson(700101, "有理数的加法", 600, 120, False, "D1", coursewareType=1, coursewareAnswerType=1),
        _lesson(700102, "有理数的减法", 540, 540, True, "D2", isFree=1, courseFreeSwitch=True),
        _lesson(700103, "有理数的乘法", 720, 0, False, "D3", coursewareAnswerType=2, curriculumType=2,
                isVip=0),
    ]},
    "5101": {"student": STUDENT_ID, "lessons": [
        {"kpointName": "无编号课程", "kpointTime": 100},
        {"kpointId": "710001", "kpointName": "文字数字", "kpointTime": "300", "watchTime": "45",
         "zuoyeStatus": "0", "isFree": "1", "isVip": "0", "courseFreeSwitch": "true",
         "coursewareType": "1", "zuoyeDetailsId": "E1"},
        {"kpointId": 710002, "kpointName": "布尔与小数", "kpointTime": 250.5, "watchTime": 30,
         "isVip": True, "courseFreeSwitch": True, "zuoyeStatus": False, "coursewareType": None,
         "coursewareAnswerType": 1,
         "zuoyeDetailsId": 77},
        {"kpointId": 710001, "watchTime": 200, "isVip": 1},
        42,
    ]},
    "5102": {"student": STUDENT_ID, "lessons": []},
    "5301": {"student": STUDENT_ID, "lessons": [
        _lesson(700201, "十秒热身", 10, 0, False, "D5301A", chapterName="暑期练习", coursePlateId=4,
                isFree=1, isVip=0, courseFreeSwitch=True),
        _lesson(700202, "暑期复习导读", 60, 30, False, "D5301B", chapterName="暑期练习"),
    ]},
    "5302": {"student": STUDENT_ID, "lessons": [
        _lesson(700203, "分数的意义", 60, 0, False, "D5302A", chapterName="第二章 分数"),
        _lesson(700204, "分数的加法", 60, 60, True, "D5302B", chapterName="第二章 分数"),
    ]},
    "5103": {"student": STUDENT_ID, "lessons": {"kpointId": 1}},
}

PROGRESS_MEMBERS = ("kpointId", "kpointTime", "watchTime", "zuoyeDetailsId", "zuoyeDetailsStatus")


class Progress:
    def __init__(self):
        self.by_lesson = {}   # (zuoye id, kpoint id) -> (watched seconds, done)
        self.submissions = []


def _progress(req):
    return req.scope.state("homework-progress", Progress)


def _signed_in(req):
    if req.is_guest:
        raise standin.ApiError(LOGIN_INVALID, "登录已失效，请重新登录")


def _number(req, name):
    value = req.arg(name, "")
    if not value.isdigit():
        raise standin.ApiError(BAD_PARAMETER, "%s must be a number" % name)
    return int(value)


def _own_student(req, student_id):
    if req.uid != PUPIL_UID or student_id != STUDENT_ID:
        raise standin.ApiError(LOGIN_ELSEWHERE, "账号已在别处登录")


@standin.operation("/app/zuoye/get_zuoye_class_list", verbs=("POST",), canonical=("user_id",))
def class_list(req):
    _signed_in(req)
    if req.arg("user_id", "") != req.uid:
        raise standin.ApiError(LOGIN_ELSEWHERE, "账号已在别处登录")
    classes = CLASSES.get(req.uid, [])
    if req.uid == PUPIL_UID and req.scope.option(OWN_CLASS_OPTION):
        classes = classes + [OWN_CLASS]
    return classes


@standin.operation("/app/zuoye/get_zuoye_list", verbs=("POST",),
                   canonical=("classId", "pageNum", "pageSize", "zuoyeStatus"))
def homework_list(req):
    _signed_in(req)
    status = _number(req, "zuoyeStatus")
    page = _number(req, "pageNum")
    size = _number(req, "pageSize")
    if page < 1 or not 1 <= size <= PAGE_LIMIT:
        raise standin.ApiError(BAD_PARAMETER, "pageNum and pageSize out of range")
    rows = HOMEWORK_LISTS.get(req.arg("classId", ""))
    if rows is None:
        raise standin.ApiError(NOT_FOUND, "班级不存在")
    if status == 1:
        rows = [r for r in rows if isinstance(r, dict) and r.get("finishedCount") == r.get("allCount")]
    return rows[(page - 1) * size:page * size]


@standin.operation("/app/zuoye/get_zuoye_details", verbs=("POST",), canonical=("studentId", "zuoyeId"))
def homework_details(req):
    _signed_in(req)
    zuoye_id = req.arg("zuoyeId", "")
    work = HOMEWORK_DETAILS.get(zuoye_id)
    if work is None:
        raise standin.ApiError(NOT_FOUND, "作业不存在")
    _own_student(req, req.arg("studentId", ""))
    lessons = work["lessons"]
    if not isinstance(lessons, list):
        return lessons
    progress = _progress(req)
    out = []
    for row in lessons:
        if isinstance(row, dict) and "kpointId" in row:
            key = (zuoye_id, str(row["kpointId"]))
            with req.scope.lock:
                submitted = progress.by_lesson.get(key)
            if submitted is not None:
                row = dict(row)
                watched, done = submitted
                try:
                    before = int(row.get("watchTime", 0))
                except (TypeError, ValueError):
                    before = 0
                row["watchTime"] = max(before, watched)
                if done:
                    row["zuoyeStatus"] = 1
        out.append(row)
    return out


@standin.operation("/app/zuoye/submit_progress", verbs=("POST",),
                   canonical=("detailsJson", "studentId", "zuoyeId"))
def submit_progress(req):
    _signed_in(req)
    zuoye_id = req.arg("zuoyeId", "")
    if zuoye_id not in HOMEWORK_DETAILS:
        raise standin.ApiError(NOT_FOUND, "作业不存在")
    _own_student(req, req.arg("studentId", ""))
    try:
        details = json.loads(req.arg("detailsJson", ""))
    except ValueError:
        raise standin.ApiError(BAD_PARAMETER, "detailsJson is not JSON")
    if not isinstance(details, list) or not all(
            isinstance(d, dict) and sorted(d) == list(PROGRESS_MEMBERS)
            and all(isinstance(v, str) for v in d.values()) for d in details):
        raise standin.ApiError(BAD_PARAMETER, "detailsJson is not a list of progress entries")
    progress = _progress(req)
    with req.scope.lock:
        progress.submissions.append((zuoye_id, details))
        for d in details:
            try:
                watched = int(d["watchTime"])
            except ValueError:
                watched = 0
            key = (zuoye_id, d["kpointId"])
            old_watched, old_done = progress.by_lesson.get(key, (0, False))
            progress.by_lesson[key] = (max(old_watched, watched), old_done or d["zuoyeDetailsStatus"] == "1")
    return standin.envelope(None, msg="提交成功")
