"""Course lists: the lessons of a chapter (plain list, or course details with unit guidance and
chapter directory), of a purchasable course, of a dictation course and the experts' lessons of
a grade.

Data set
    grade 7, chapter 3101  plate 2, plain course list of three lessons (member list, not bought,
                           limited-time free); lessons carry the "zunxaingdingzhi" keys
    grade 7, chapter 3102  plate 1, course details: unit guidance 900200, lessons under the
                           directory entries 41 and 42, one lesson of no entry
    grade 8, chapter 3103  plate 1, course details without directory and without unit guidance
    grade 7, chapter 3104  plate 2, neither member nor bought, not free for a time: one lesson on
                           each gated plate (1, 2, 3, 13, 14, 16, 17: locked), on the plates never
                           gated (4, 5, 10) and on another (9); free lessons of plate 2, one a video
                           without title address, one of a curriculum type the client does not
                           know; as a plain list or as course details under two directory entries
    shopping 5101          purchasable course (code 10000)
    shopping 5102          bought course: answered with code 10008
    shopping 5103          needs a signed-in pupil: a guest gets 43001
    dictation 6101         plate 8 knowledge points
    experts, grade 7       one page of experts' lessons

Failures: an unknown chapter, course or grade 40004; parameters that are not numbers, a data
type other than "1" or a page other than "1" 40001; a dictation list asked for another user than
the one who signs the request 43002.
"""

import copy

import standin

NOT_FOUND = 40004
BAD_PARAMETER = 40001
LOGIN_INVALID = 43001
LOGIN_ELSEWHERE = 43002
SHOPPING_BOUGHT = 10008


def _lesson(lesson_id, name, seconds, grade, plate, knowledge, chapter_name, **extra):
    row = {
        "id": lesson_id,
        "name": name,
        "chapterName": chapter_name,
        "courseSeconds": seconds,
        "gradeId": grade,
        "coursePlateId": plate,
        "knowledgeId": knowledge,
        "curriculumType": 1,
        "isfree": 2,
        "coursewareType": 0,
        "coursewareAnswerType": 0,
        # The service repeats its own chapter id; the client puts in the one it asked for.
        "chapterId": 0,
    }
    row.update(extra)
    return row


CHAPTERS = {
    "3101": {
        "grade": "7", "plate": "2",
        "subData": {"isVip": 1, "isCourseBuy": 0, "courseFreeTime": 1},
        "lessons": [
            _lesson(900101, "有理数的加法", 600, 7, 2, 1, "第一章 有理数", isfree=1, coursewareType=1,
                    coursewareAnswerType=1, zunxaingdingzhifree=1, zunxaingdingzhikades="卡A"),
            _lesson(900102, "有理数的减法", 540, 7, 2, 1, "第一章 有理数", coursewareType=0,
                    coursewareAnswerType=1, zunxaingdingzhifree=1, zunxaingdingzhikades="卡B"),
            _lesson(900103, "有理数的乘法", 720, 7, 2, 1, "第一章 有理数", curriculumType=2,
                    isfree=3),
        ],
    },
    "3102": {
        "grade": "7", "plate": "1",
        "subData": {"isVip": 0, "isCourseBuy": 1, "courseFreeTime": 0},
        "guidance": {"id": 900200, "name": "单元导学", "courseSeconds": 300, "gradeId": 7,
                     "coursePlateId": 1, "knowledgeId": 2, "chapterName": "第二章 整式",
                     "isfree": 0, "coursewareType": 1},
        "directory": [{"id": 41, "name": "2.1 单项式", "sort": 1},
                      {"id": 42, "name": "2.2 多项式", "sort": 2}],
        "lessons": [
            _lesson(900201, "单项式的概念", 480, 7, 1, 2, "第二章 整式", parentId=41, isMember=1),
            _lesson(900202, "单项式的次数", 420, 7, 1, 2, "第二章 整式", parentId=41),
            _lesson(900203, "多项式的项", 510, 7, 1, 2, "第二章 整式", parentId=42, coursewareType=1),
            _lesson(900204, "整式复习", 900, 7, 1, 2, "第二章 整式", parentId=99),
        ],
    },
    "3103": {
        "grade": "8", "plate": "1",
        "subData": {"isVip": 1, "isCourseBuy": 1},
        "directory": [],
        "lessons": [
            _lesson(900301, "勾股定理", 660, 8, 1, 1, "第十七章 勾股定理", isMember=0),
        ],
    },
    "3104": {
        "grade": "7", "plate": "2",
        "subData": {"isVip": 0, "isCourseBuy": 0, "courseFreeTime": 0},
        "directory": [{"id": 51, "name": "3.1 会员与精品课", "sort": 1},
                      {"id": 52, "name": "3.2 免费课", "sort": 2}],
        "lessons": [
            _lesson(910401, "会员课：方程的解", 300, 7, 1, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910402, "会员课：等式的性质", 310, 7, 2, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910403, "精品课：移项", 320, 7, 3, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910404, "精品课：去括号", 330, 7, 13, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910405, "精品课：去分母", 340, 7, 14, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910406, "精品课：实际问题", 350, 7, 16, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910407, "专享课：行程问题", 360, 7, 17, 3, "第三章 一元一次方程", parentId=51),
            _lesson(910408, "听写：方程", 370, 7, 4, 3, "第三章 一元一次方程", parentId=52,
                    coursewareType=1),
            _lesson(910409, "名校课：方程", 380, 7, 5, 3, "第三章 一元一次方程", parentId=52,
                    coursewareType=1),
            _lesson(910410, "名师课：方程", 390, 7, 10, 3, "第三章 一元一次方程", parentId=52,
                    coursewareType=1),
            _lesson(910411, "拓展课：方程", 400, 7, 9, 3, "第三章 一元一次方程", parentId=52,
                    coursewareType=1),
            _lesson(910412, "试看课：方程的概念", 410, 7, 2, 3, "第三章 一元一次方程", parentId=52,
                    isfree=1, coursewareAnswerType=1),
            _lesson(910413, "试看课：无片头", 420, 7, 2, 3, "第三章 一元一次方程", parentId=52,
                    isfree=1),
            _lesson(910414, "试看课：未知类型", 430, 7, 2, 3, "第三章 一元一次方程", parentId=52,
                    isfree=1, curriculumType=7),
        ],
    },
}

SHOPPING = {
    "5101": {"code": standin.SUCCESS, "login": False,
             "data": {"isVip": 0, "isCourseBuy": 0, "courseFreeTime": 0, "name": "初一数学精讲",
                      "plate_data": [
                          _lesson(950101, "精讲第一讲", 1200, 7, 9, 1, "精讲", isfree=1),
                          _lesson(950102, "精讲第二讲", 1260, 7, 9, 1, "精讲", coursewareType=1),
                      ]}},
    "5102": {"code": SHOPPING_BOUGHT, "login": False,
             "data": {"isVip": 0, "isCourseBuy": 1, "courseFreeTime": 1, "name": "初一英语精讲",
                      "plate_data": [
                          _lesson(950201, "英语第一讲", 1000, 7, 9, 3, "精讲"),
                      ]}},
    "5103": {"code": standin.SUCCESS, "login": True,
             "data": {"isVip": 1, "isCourseBuy": 0, "courseFreeTime": 0, "name": "会员专享",
                      "plate_data": [
                          _lesson(950301, "会员第一讲", 800, 7, 9, 1, "会员"),
                      ]}},
}

DICTATION = {
    "6101": [
        {"id": 960101, "name": "七年级上 Unit 1 单词", "courseSeconds": 180, "gradeId": 7,
         "coursePlateId": 8, "knowledgeId": 3, "chapterName": "Unit 1"},
        {"id": 960102, "name": "七年级上 Unit 2 单词", "courseSeconds": 200, "gradeId": 7,
         "coursePlateId": 8, "knowledgeId": 3, "chapterName": "Unit 2", "coursewareType": 0},
    ],
}

EXPERTS = {
    "7": [
        {"id": 970101, "name": "名师谈学习方法", "courseSeconds": 1500, "gradeId": 7,
         "coursePlateId": 10, "knowledgeId": 0, "chapterName": "名师讲堂", "coursewareType": 0},
        {"id": 970102, "name": "名师谈错题整理", "courseSeconds": 1320, "gradeId": 7,
         "coursePlateId": 10, "knowledgeId": 0, "chapterName": "名师讲堂"},
    ],
}


def _cover_base(req):
    return "http://%s/static/covers/" % (req.header("Host") or "127.0.0.1")


def _with_covers(req, lessons):
    rows = copy.deepcopy(lessons)
    for row in rows:
        row["cover"] = "%s%s.png" % (_cover_base(req), row["id"])
    return rows


def _number(req, name):
    value = req.arg(name, "")
    if not value.isdigit():
        raise standin.ApiError(BAD_PARAMETER, "%s must be a number" % name)
    return value


def _chapter(req):
    chapter_id = _number(req, "chapter_id")
    plate = _number(req, "course_plate_id")
    grade = _number(req, "grade_id")
    chapter = CHAPTERS.get(chapter_id)
    if chapter is None or chapter["plate"] != plate or chapter["grade"] != grade:
        raise standin.ApiError(NOT_FOUND, "no such chapter")
    return chapter


@standin.operation("/app/found/course", verbs=("GET",),
                   canonical=("chapter_id", "course_plate_id", "grade_id"))
def course_list(req):
    chapter = _chapter(req)
    return standin.json_response({"code": standin.SUCCESS, "msg": "ok",
                                  "data": _with_covers(req, chapter["lessons"]),
                                  "subData": chapter["subData"]})


@standin.operation("/app/found/showCourseDetails", verbs=("GET",),
                   canonical=("chapter_id", "course_plate_id", "grade_id"))
def course_details(req):
    chapter = _chapter(req)
    data = {"resultFinalpointMap": _with_covers(req, chapter["lessons"]),
            "resultMuluMap": chapter.get("directory", [])}
    return standin.json_response({"code": standin.SUCCESS, "msg": "ok", "data": data,
                                  "subData": chapter["subData"]})


@standin.operation("/app/found/unit_guidance", verbs=("GET",), canonical=("chapter_id",))
def unit_guidance(req):
    chapter = CHAPTERS.get(_number(req, "chapter_id"))
    if chapter is None or "guidance" not in chapter:
        raise standin.ApiError(NOT_FOUND, "no unit guidance for this chapter")
    return _with_covers(req, [chapter["guidance"]])[0]


@standin.operation("/app/shopping/course_info", verbs=("GET",), canonical=("data_type", "id"))
def shopping_course_info(req):
    course_id = _number(req, "id")
    if req.arg("data_type", "") != "1":
        raise standin.ApiError(BAD_PARAMETER, "unknown data_type")
    course = SHOPPING.get(course_id)
    if course is None:
        raise standin.ApiError(NOT_FOUND, "no such course")
    if course["login"] and req.is_guest:
        raise standin.ApiError(LOGIN_INVALID, "please sign in")
    data = copy.deepcopy(course["data"])
    data["plate_data"] = _with_covers(req, data["plate_data"])
    return standin.json_response({"code": course["code"], "msg": "ok", "data": data})


@standin.operation("/app/treasure_chest/kpoint_list", verbs=("GET",), canonical=("courseId", "userId"))
def dictation_list(req):
    course_id = _number(req, "courseId")
    user_id = req.arg("userId", "")
    if user_id and user_id != req.uid:
        raise standin.ApiError(LOGIN_ELSEWHERE, "the login is no longer valid")
    rows = DICTATION.get(course_id)
    if rows is None:
        raise standin.ApiError(NOT_FOUND, "no such dictation course")
    return {"indexList": _with_covers(req, rows), "total": len(rows)}


@standin.operation("/app/found/experts_list", verbs=("GET",), canonical=("grade_id", "page_num"))
def experts_list(req):
    grade = _number(req, "grade_id")
    if req.arg("page_num", "") != "1":
        raise standin.ApiError(BAD_PARAMETER, "there is one page only")
    rows = EXPERTS.get(grade)
    if rows is None:
        raise standin.ApiError(NOT_FOUND, "no experts for this grade")
    return {"indexList": _with_covers(req, rows), "pageNum": 1}
