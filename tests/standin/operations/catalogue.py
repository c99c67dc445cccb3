"""Catalogue: grades and subjects of a learning stage, course categories of a grade and subject.

The grades and subjects of a stage come as the service sends them to the catalogue bars:
"gradeIds" (the grades of the stage, in order) and "grade<id>" (the subjects of each grade)."""

import standin

# learning stage -> {grade id: [subject ids]}
GRADE_KNOWLEDGE = {
    "1": {"1": [1, 2, 3], "2": [1, 2, 3], "3": [1, 2, 3, 4], "4": [1, 2, 3, 4], "5": [1, 2, 3, 4, 5], "6": [1, 2, 3, 4, 5]},
    "2": {"7": [1, 2, 3, 6, 7], "8": [1, 2, 3, 6, 7, 8], "9": [1, 2, 3, 6, 7, 8, 9], "654": [1, 2, 3, 6]},
    "3": {"10": [1, 2, 3, 6, 7, 8, 9], "11": [1, 2, 3, 6, 7, 8, 9], "12": [1, 2, 3, 6, 7, 8, 9]},
}

CATEGORIES = [
    {"id": 101, "name": "同步课程", "status": 0},
    {"id": 102, "name": "专题精讲"},
    {"id": 103, "name": "名师答疑", "status": 0},
    {"id": 104, "name": "已下架", "status": 1},
]


@standin.operation("/app/home/get_grade_knowledge", verbs=("GET",), canonical=("learn_stage",))
def grade_knowledge(req):
    stage = req.arg("learn_stage", "")
    if stage not in GRADE_KNOWLEDGE:
        raise standin.ApiError(40001, "unknown learning stage")
    grades = GRADE_KNOWLEDGE[stage]
    answer = {"gradeIds": [int(grade) for grade in grades]}
    for grade, subjects in grades.items():
        answer["grade" + grade] = subjects
    return answer


@standin.operation("/app/home/get_desk_ec_category_id", verbs=("GET",), canonical=("grade_id", "knowledge_id"))
def categories(req):
    if not req.arg("grade_id", "").isdigit() or not req.arg("knowledge_id", "").isdigit():
        raise standin.ApiError(40001, "grade_id and knowledge_id must be numbers")
    return {"courseCategorys": CATEGORIES}
