"""The service's web sites, as the client's web views see them: the passport (login) site, the
desktop site, the user centre, and a foreign site that is none of the service's.

    /passport/deskThirdLogin?device_type=3&device_id=...   the login page of the desktop client
    /passport/received                                     where the login page reports the page
                                                           functions the client called (POST)
    /passport/<file>, /desktop/<file>, /usercenter/<file>, /foreign/<file>
                                                           pages under static/sites/<site>/

The login page gets the keys of a signed-in stand-in user (issued in the scope of the request)
for its own sign-in button, which hands them to the client as the real site would after its own
sign-in. The device ids the login page was asked for are kept per scope (`device_ids`).
"""

import json
import os

import standin

SITES_DIR = os.path.join(standin.STATIC_DIR, "sites")
SITES = ("passport", "desktop", "usercenter", "foreign")

# The user the login page's own sign-in hands over (a user of operations/login.py).
PAGE_USER_ID = 1234567
PAGE_USER_PHONE = "13800000001"


class SiteState:
    def __init__(self):
        self.device_ids = []


def _state(req):
    return req.scope.state("websites", SiteState)


def _site_file(site, relative):
    """The bytes of static/sites/<site>/<relative>, or None outside that folder or when missing."""
    root = os.path.realpath(os.path.join(SITES_DIR, site))
    segments = [s for s in relative.split("/") if s]
    if not segments or any(s in (".", "..") for s in segments):
        return None
    real = os.path.realpath(os.path.join(root, *segments))
    if not real.startswith(root + os.sep) or not os.path.isfile(real):
        return None
    with open(real, "rb") as f:
        return f.read()


@standin.operation("/passport/deskThirdLogin", verbs=("GET",))
def desk_third_login(req):
    with req.scope.lock:
        _state(req).device_ids.append(req.arg("device_id", ""))
    ak, sk = req.scope.issue_credentials(PAGE_USER_ID)
    keys = {"ak": ak, "sk": sk, "userId": PAGE_USER_ID, "userName": PAGE_USER_PHONE}
    page = _site_file("passport", "deskThirdLogin.html").decode("utf-8")
    # Inside a <script> element: no "</" may end it early.
    page = page.replace("/*PAGE_KEYS*/null", json.dumps(keys).replace("</", "<\\/"))
    return standin.text_response(200, page, "text/html; charset=utf-8")


@standin.operation("/passport/received", verbs=("POST",))
def received(req):
    # The request itself is the record (see /__control/requests).
    return standin.Response(204, b"", None)


def _serve_site(site):
    def serve(req):
        relative = req.path[len("/" + site + "/"):]
        data = _site_file(site, relative)
        if data is None:
            return standin.text_response(404, "no such page\n")
        return standin.Response(200, data, standin.content_type_for(relative))
    return serve


for _site in SITES:
    standin.register("/%s/*" % _site, _serve_site(_site), verbs=("GET", "HEAD"))
