"""Sign-in: password sign-in and image codes.

Both requests come from the guest, so the general signature check passes them unsigned; their
Content-MD5 is checked here against the canonical string, which holds the password as the user
typed it. The body carries the password scrambled with the guest user id as key; this module
turns it back with a table scramble of its own (the same default masks as the client).

A wrong password is answered 60002 and from then on that phone number needs an image code: the
next attempt must carry the code last handed out for it by /app/rest/images/imagecode.
"""

import secrets

import standin

# Masks of the password scramble, one per key digit (the client's defaults).
LOW_MASKS = (0x05, 0x0B, 0x13, 0x1A, 0x07, 0x0E, 0x19, 0x03, 0x11, 0x1C)
HIGH_MASKS = (0x0A, 0x15, 0x06, 0x1D, 0x0C, 0x12, 0x09, 0x17, 0x04, 0x1E)

# phone number -> (password, user id)
USERS = {
    "13800000001": ("abc", 1234567),
    "13800000002": ("p&ss=w+rd%\"\u5bc6\u7801 ~{}", 40517),
    "13800000003": ("Zebra-2024", 2147483647),
    "13800000004": ("sunny-day", 52017),
}

IMAGE_CODE_REQUIRED = 60002
IMAGE_CODE_WRONG = 60003
UNKNOWN_USER = 60004
BAD_PHONE = 40001
REFUSED_PASSWORD_MSG = "用户名或密码错误"
IMAGE_CODE_WRONG_MSG = "校验码错误"
UNKNOWN_USER_MSG = "用户不存在"


def table_scramble(data, key):
    """Scrambles (and, being its own inverse, unscrambles) printable ASCII bytes by key digit."""
    digits = [int(c) for c in str(key)] if key > 0 else []
    if not digits or not data:
        return bytes(data)
    out = bytearray(data)
    for i, b in enumerate(out):
        d = digits[i % len(digits)]
        if 0x20 <= b <= 0x5F:
            out[i] = b ^ LOW_MASKS[d]
        elif 0x60 <= b <= 0x7F:
            r = b ^ HIGH_MASKS[d]
            if r != 0x7F:
                out[i] = r
    return bytes(out)


def unscramble_password(req, scrambled):
    return table_scramble(scrambled.encode("utf-8"), int(req.service.guest_uid)).decode("utf-8", "replace")


class LoginState:
    def __init__(self):
        self.needs_code = set()   # phone numbers that must send an image code
        self.codes = {}           # phone number -> image code last handed out


def _state(req):
    return req.scope.state("login", LoginState)


def check_content_md5(req, canonical):
    """Guest requests are not signed; their Content-MD5 must still be that of the canonical string."""
    expected = standin.md5_hex(canonical)
    if req.header("Content-MD5") != expected:
        raise standin.ApiError(standin.SIGNATURE_FAILED,
                               "Content-MD5 %r is not the MD5 %s of %r" % (
                                   req.header("Content-MD5"), expected, canonical))


def password_canonical(req):
    password = unscramble_password(req, req.arg("password", ""))
    return "mobile" + req.arg("mobile", "") + "password" + password + "image_code" + req.arg("image_code", "")


@standin.operation("/app/password_login", verbs=("POST",), canonical=password_canonical)
def password_login(req):
    check_content_md5(req, password_canonical(req))
    phone = req.arg("mobile", "")
    password = unscramble_password(req, req.arg("password", ""))
    image_code = req.arg("image_code", "")
    state = _state(req)
    with req.scope.lock:
        if phone not in USERS:
            raise standin.ApiError(UNKNOWN_USER, UNKNOWN_USER_MSG)
        if phone in state.needs_code:
            wanted = state.codes.get(phone)
            if not image_code or wanted is None or image_code != wanted:
                raise standin.ApiError(IMAGE_CODE_WRONG, IMAGE_CODE_WRONG_MSG)
            state.codes.pop(phone, None)   # a code is good for one attempt
        stored, uid = USERS[phone]
        if password != stored:
            state.needs_code.add(phone)
            raise standin.ApiError(IMAGE_CODE_REQUIRED, REFUSED_PASSWORD_MSG)
        state.needs_code.discard(phone)
    ak, sk = req.scope.issue_credentials(uid)
    return {"ak": ak, "symsk": sk, "userid": uid}


@standin.operation("/app/rest/images/imagecode", verbs=("POST",), canonical=("mobile",))
def image_code(req):
    phone = req.arg("mobile", "")
    check_content_md5(req, "mobile" + phone)
    if len(phone) != 11 or not phone.isdigit():
        raise standin.ApiError(BAD_PHONE, "手机号格式错误")
    code = "".join(secrets.choice("ABCDEFGHJKLMNPQRSTUVWXYZ23456789") for _ in range(4))
    with req.scope.lock:
        _state(req).codes[phone] = code
    return code
