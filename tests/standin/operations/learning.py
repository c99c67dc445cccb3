"""Learning record: the upload of learning seconds per day, the seven-day chart, today's
must-learn list, removing lessons from it, and the play progress heartbeat.

Data set (the same for every signed-in user; each user's list is kept per scope)
    today's list   800101  video, course-ware and answer sheet, 600 s
                   800102  audio, answer sheet only, 540 s
                   800103  no course-ware type (answer sheet only), no curriculum type, 0 s
                   800104  numbers as text; values the client leaves out (true, null, a list, an
                           object) and a fraction
    seven days     the seven days ending at the service's today ("learnDate" "yyyy-MM-dd"),
                   each with the sum of the seconds uploaded for that day by the user (0 when
                   none): a day uploaded twice counts twice, as on the real service

Uploads are kept per scope and user as received; a heartbeat keeps the last progress of each
lesson per user.

Failures: a guest 43001; a list or chart asked for another user, or uploaded days of another
user than the one who signs the request, 43002; ids, numbers or a learning-time text of the wrong
shape 40001; removing a lesson that is not in the user's list 40004.
"""

import copy
import datetime
import json

import standin

BAD_PARAMETER = 40001
NOT_FOUND = 40004
LOGIN_INVALID = 43001
LOGIN_ELSEWHERE = 43002

CHART_DAYS = 7


def _lesson(lesson_id, name, seconds, **extra):
    row = {
        "id": lesson_id,
        "name": name,
        "chapterName": "第一章 有理数",
        "courseSeconds": seconds,
        "gradeId": 7,
        "coursePlateId": 2,
        "knowledgeId": 1,
    }
    row.update(extra)
    return row


TODAY_LIST = [
    _lesson(800101, "有理数的加法", 600, curriculumType=1, coursewareType=1, coursewareAnswerType=1),
    _lesson(800102, "有理数的减法", 540, curriculumType=2, coursewareType=0, coursewareAnswerType=1),
    _lesson(800103, "整式复习", 0, coursewareAnswerType=1),
    _lesson(800104, "整式的加减", "720", gradeId="8", coursePlateId="1", curriculumType="1",
            coursewareType="2", coursewareAnswerType="1", learned=True, teacher=None, tags=["a"],
            extra={"k": 1}, score=12.5),
]


class LearningState:
    def __init__(self):
        self.uploads = {}      # user id -> [{"learnDate": int, "timeLength": int}, ...] as received
        self.lists = {}        # user id -> today's list of that user
        self.heartbeats = {}   # user id -> {lesson id: (position, length)}


def _state(req):
    return req.scope.state("learning", LearningState)


def _signed_in(req):
    if req.is_guest:
        raise standin.ApiError(LOGIN_INVALID, "请先登录")


def _same_user(req, uid):
    if uid != req.uid:
        raise standin.ApiError(LOGIN_ELSEWHERE, "用户不一致")


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _cover_base(req):
    return "http://%s/static/covers/" % (req.header("Host") or "127.0.0.1")


def _list_of(req):
    """Today's list of the signing user (made from the data set on first use)."""
    lists = _state(req).lists
    if req.uid not in lists:
        lessons = copy.deepcopy(TODAY_LIST)
        for row in lessons:
            row["cover"] = "%s%s.png" % (_cover_base(req), row["id"])
        lists[req.uid] = lessons
    return lists[req.uid]


def _day_of(learn_date):
    text = str(learn_date)
    try:
        return datetime.datetime.strptime(text, "%Y%m%d").date() if len(text) == 8 else None
    except ValueError:
        return None


@standin.operation("/app/today_learn/updat_learnTime", verbs=("POST",), canonical=("learn_dates",))
def update_learn_time(req):
    _signed_in(req)
    try:
        days = json.loads(req.arg("learn_dates", ""))
    except ValueError:
        raise standin.ApiError(BAD_PARAMETER, "learn_dates is not JSON")
    if not isinstance(days, list) or not days:
        raise standin.ApiError(BAD_PARAMETER, "learn_dates must be a non-empty list")
    for day in days:
        if not isinstance(day, dict) or sorted(day) != ["learnDate", "timeLength", "userId"]:
            raise standin.ApiError(BAD_PARAMETER, "each day has learnDate, timeLength and userId")
        if not all(_is_int(v) for v in day.values()):
            raise standin.ApiError(BAD_PARAMETER, "the members of a day are integers")
        if _day_of(day["learnDate"]) is None or day["timeLength"] < 0:
            raise standin.ApiError(BAD_PARAMETER, "bad day %r" % (day,))
        if str(day["userId"]) != req.uid:
            raise standin.ApiError(LOGIN_ELSEWHERE, "learning time of user %s sent by %s" % (day["userId"], req.uid))
    with req.scope.lock:
        received = _state(req).uploads.setdefault(req.uid, [])
        received.extend({"learnDate": d["learnDate"], "timeLength": d["timeLength"]} for d in days)
    return None


@standin.operation("/app/today_learn/get_learnTime", verbs=("POST",), canonical=("user_id",))
def seven_day_learn_time(req):
    _signed_in(req)
    _same_user(req, req.arg("user_id", ""))
    today = datetime.date.today()
    with req.scope.lock:
        received = list(_state(req).uploads.get(req.uid, []))
    rows = []
    for back in range(CHART_DAYS - 1, -1, -1):
        day = today - datetime.timedelta(days=back)
        seconds = sum(d["timeLength"] for d in received if _day_of(d["learnDate"]) == day)
        rows.append({"learnDate": day.strftime("%Y-%m-%d"), "timeLength": seconds})
    return rows


@standin.operation("/app/today_learn/learn_record", verbs=("GET",), canonical=lambda req: "")
def today_learn_list(req):
    _signed_in(req)
    _same_user(req, req.arg("uid", ""))
    with req.scope.lock:
        return copy.deepcopy(_list_of(req))


@standin.operation("/app/today_learn/delete_course", verbs=("POST",), canonical=("id",))
def delete_course(req):
    _signed_in(req)
    lesson_id = req.arg("id", "")
    if not lesson_id.isdigit():
        raise standin.ApiError(BAD_PARAMETER, "id must be a number")
    with req.scope.lock:
        lessons = _list_of(req)
        for i, row in enumerate(lessons):
            if str(row["id"]) == lesson_id:
                del lessons[i]
                return None
    raise standin.ApiError(NOT_FOUND, "课程不在今日学习中")


@standin.operation("/app/statistics/learn/heartbeat", verbs=("POST",),
                   canonical=("cpId", "duration", "kId", "totalDuration"))
def heartbeat(req):
    _signed_in(req)
    values = [req.arg(name, "") for name in ("cpId", "duration", "kId", "totalDuration")]
    if not all(v.isdigit() for v in values):
        raise standin.ApiError(BAD_PARAMETER, "cpId, duration, kId and totalDuration must be numbers")
    plate, position, lesson, length = values
    with req.scope.lock:
        _state(req).heartbeats.setdefault(req.uid, {})[lesson] = (int(position), int(length))
    return None
