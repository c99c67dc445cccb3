"""Downloads to a chosen file: the address of an answer picture.

The lesson addresses of the "save as" download come from /app/found/get_url (coursemedia.py).
Answer-picture addresses point back at this stand-in: the generated picture under /static/, or a
file of the scope's file store (/files/<name>) that a test may upload or leave missing.
"""

import standin

# answer-picture key -> the reply's data ({} has no "ImageUrl"); addresses are paths below the
# stand-in, with the scope.
ANSWER_IMAGES = {
    "880001": {"ImageUrl": "/static/image.png"},
    # a file of the scope's store: absent unless the test uploads it (then 404 or its bytes)
    "880002": {"ImageUrl": "/files/answer-880002.png"},
    # the service knows the key but names no picture
    "880003": {},
}


def _origin(req):
    host = req.header("Host") or "%s:%d" % (standin.HOST, 80)
    prefix = "/t/" + req.scope.name if req.scope.name else ""
    return "http://" + host + prefix


@standin.operation("/app/treasure_chest/get_answerimageurl", verbs=("GET",), canonical=("parselong",))
def get_answer_image_url(req):
    key = req.arg("parselong", "")
    if not key.isdigit():
        raise standin.ApiError(40001, "parselong must be a number")
    data = ANSWER_IMAGES.get(key)
    if data is None:
        raise standin.ApiError(40004, "no such answer picture")
    origin = _origin(req)
    return {name: origin + value for name, value in data.items()}
