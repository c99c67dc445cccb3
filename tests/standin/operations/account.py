"""Account, version and logs: profile, memberships, the grade's pop-up picture, the version check
and the online-update check, the crash-dump upload address and the client's reports.

Addresses this module hands out (pop-up pictures, update files, upload targets) point back at the
stand-in itself, inside the scope of the request: pictures under /static/, uploads to /files/
(PUT stores the body there, GET serves it back).
"""

import re
import urllib.parse

import standin

NOT_SIGNED_IN = 43001
BAD_PARAMETER = 40001
UNKNOWN_USER = 40004
DESKTOP_CLIENT_TYPE = 8

# user id -> profile ("data" of the profile reply, as the service writes it)
PROFILES = {
    "1234567": {"gradeId": 7, "viewAvatar": "https://img.velmora.example/avatar/1234567.png",
                "realname": "", "gradeName": "七年级", "schoolNameText": "第一中学"},
    "40517": {"gradeId": 7.6, "viewAvatar": None, "realname": "小明", "gradeName": "八年级",
              "schoolNameText": ""},
    "2147483647": {"realname": "Zebra"},
    # An avatar of the stand-in's own picture host ("/pictures/..." is served by this stand-in).
    "52017": {"gradeId": 9, "viewAvatar": "/pictures/avatar/52017.png", "realname": "林晓雨",
              "gradeName": "九年级", "schoolNameText": "北京市海淀区第一实验中学（东校区）初中部"},
}

# grade id -> pop-up of that grade (None: the service has none). "picture" is a path of the
# stand-in; "missing" names a file that is never there.
POPUPS = {
    7: {"picture": "/static/image.png", "activeType": 1,
        "activeData": "https://www.velmora.example/activity/grade7", "showTimeType": 1,
        "showFrequency": 3, "showTime": 5},
    8: {"picture": "/files/market/missing-grade8.png", "activeType": 2, "activeData": "course:88"},
    # A picture name with characters that mean something in a style sheet.
    9: {"picture": "/pictures/market/spring(offer);v=2.png", "activeType": 3, "activeData": "8801",
        "showTimeType": 0, "showFrequency": 1, "showTime": 0},
}

# user id -> memberships ("data" of the membership reply)
MEMBERS = {
    "1234567": {"isShow": True, "msg": "您的会员将于3天后到期",
                "dataList": [{"knowledgeId": 5, "learnStage": 2, "endDate": 9000, "name": "数学会员"},
                             {"knowledgeId": 6, "learnStage": 1, "endDate": 1893456000000,
                              "name": "语文会员", "auto": False}]},
    "40517": {"isShow": False, "msg": "", "dataList": []},
}

# The newest client and what older clients need to reach it.
NEWEST_CLIENT = "2.0.10"
FULL_UPDATE_BELOW = "2.0.0"    # older clients need the updater program
FORCED_UPDATE_BELOW = "2.0.5"  # older clients may not skip the update
PRIVACY_VERSION = "1.2.0"
JINGPIN = 1

VERSION_RE = re.compile(r"[0-9]{1,9}\.[0-9]{1,9}\.[0-9]{1,9}\Z")


def _own_base(req):
    """This stand-in's address as the client reached it, with the scope of the request."""
    prefix = "/t/" + req.scope.name if req.scope.name else ""
    return "http://" + req.header("Host") + prefix


def _version(text):
    if not VERSION_RE.match(text or ""):
        raise standin.ApiError(BAD_PARAMETER, "version %r is not three numbers" % text)
    return tuple(int(p) for p in text.split("."))


def _signed_in(req):
    if req.is_guest:
        raise standin.ApiError(NOT_SIGNED_IN, "请先登录")


# --- profile, pop-up, memberships ---

@standin.operation("/app/archives/get_user_info", verbs=("GET",), canonical=lambda req: "")
def user_info(req):
    _signed_in(req)
    uid = req.arg("uid", "")
    if uid != req.uid:
        raise standin.ApiError(BAD_PARAMETER, "uid %r is not the signed-in user" % uid)
    if uid not in PROFILES:
        raise standin.ApiError(UNKNOWN_USER, "unknown user")
    profile = dict(PROFILES[uid])
    avatar = profile.get("viewAvatar")
    if isinstance(avatar, str) and avatar.startswith("/"):
        profile["viewAvatar"] = _own_base(req) + avatar
    return profile


@standin.operation("/app/pop_up/get_pop_up_picture", verbs=("POST",), canonical=("clientType", "gradeId"))
def pop_up_picture(req):
    if req.arg("clientType", "") != str(DESKTOP_CLIENT_TYPE):
        raise standin.ApiError(BAD_PARAMETER, "clientType must be 8")
    try:
        grade = int(req.arg("gradeId", ""))
    except ValueError:
        raise standin.ApiError(BAD_PARAMETER, "gradeId must be a number")
    data = {"clientType": DESKTOP_CLIENT_TYPE, "grade": grade}
    popup = POPUPS.get(grade)
    if popup is not None:
        data["realImgUrl"] = _own_base(req) + popup["picture"]
        data.update({k: v for k, v in popup.items() if k != "picture"})
    return data


@standin.operation("/app/vip/remind_user_member_info", verbs=("GET",), canonical=lambda req: "")
def member_info(req):
    _signed_in(req)
    uid = req.arg("uid", "")
    if uid != req.uid:
        raise standin.ApiError(BAD_PARAMETER, "uid %r is not the signed-in user" % uid)
    return MEMBERS.get(uid, {"isShow": False, "msg": "", "dataList": []})


# --- version check and online update ---

VERSION_FIELDS = ("client_version_str", "device_type", "privacy_version_str")


def _version_request(req):
    if req.arg("device_type", "") != "3":
        raise standin.ApiError(BAD_PARAMETER, "device_type must be 3")
    return _version(req.arg("client_version_str", "")), _version(req.arg("privacy_version_str", ""))


@standin.operation("/app/edu_version/comparison/v2", verbs=("POST",), canonical=VERSION_FIELDS)
def version_comparison(req):
    _version_request(req)
    # The featured-plate switch travels beside "data".
    return standin.json_response({"code": standin.SUCCESS, "msg": "ok", "data": None,
                                  "subData": {"jingpin": JINGPIN}})


@standin.operation("/app/edu_version/desktop_online_update/v2", verbs=("POST",), canonical=VERSION_FIELDS)
def online_update(req):
    client, privacy = _version_request(req)
    base = _own_base(req)
    newest = _version(NEWEST_CLIENT)
    client_map = {
        "versionStr": NEWEST_CLIENT,
        "fullUpdate": 1 if client < _version(FULL_UPDATE_BELOW) else 0,
        "updateForce": 1 if client < _version(FORCED_UPDATE_BELOW) else 0,
        "versionDescription": "修复了已知问题\n提升了播放的稳定性",
        "url": base + "/files/update/Velmora-%s.zip" % NEWEST_CLIENT,
        "configureFileUrl": base + "/files/update/config-%s.json" % NEWEST_CLIENT,
        "code": "10000" if client >= newest else "10001",
        "message": "当前已是最新版本" if client >= newest else "发现新版本",
    }
    privacy_map = {
        "code": "10000" if privacy == _version(PRIVACY_VERSION) else "10001",
        "versionStr": PRIVACY_VERSION,
    }
    return {"clientMap": client_map, "privacyMap": privacy_map}


# --- crash dumps and reports ---

@standin.operation("/applog/upload", verbs=("POST",), canonical=("path",))
def log_upload_address(req):
    _signed_in(req)
    path = req.arg("path", "")
    segments = [s for s in path.split("/") if s]
    if not segments or any(s in (".", "..") for s in segments):
        raise standin.ApiError(BAD_PARAMETER, "path required")
    name = "/".join(urllib.parse.quote(s, safe="") for s in segments)
    return {"uploadUrl": _own_base(req) + "/files/applog/" + name}


@standin.operation("/app/rest/log/add_log_info", verbs=("POST",),
                   canonical=("user_id", "log_url", "operation_system", "error_describe", "version_number"))
def add_log_info(req):
    if not req.arg("operation_system", "") or not req.arg("version_number", ""):
        raise standin.ApiError(BAD_PARAMETER, "operation_system and version_number required")
    return None


@standin.operation("/app/desktop/add_os_info", verbs=("POST",), canonical=("operation_system", "user_id"))
def add_os_info(req):
    _signed_in(req)
    if not req.arg("operation_system", "") or not req.arg("user_id", "").isdigit():
        raise standin.ApiError(BAD_PARAMETER, "operation_system and a numeric user_id required")
    return None
