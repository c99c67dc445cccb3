"""The catalogue side of the service's web sites, as the home tab's web view sees them.

    /passport/deskAutoLogin?HTTP-Verb=GET&x-zeb-AK=..&x-zeb-date=..&x-zeb-device=..
        &x-zeb-deviceType=3&x-zeb-uid=..&x-zeb-sign=..&callbackUrl=<GB2312 percent-encoding>
                          the signed link that signs a pupil in on the web and forwards to the
                          page of "callbackUrl": checked with the stand-in's own signature code
                          against the keys issued in the scope, answered 302 to the page; a link
                          that does not check out gets 403. Every link is kept per scope
                          (`links`: callbackUrl as decoded, whether it checked out, the reason).
    /desktop/received     where the desktop pages report the page functions the client called
                          (POST fn=..&text=..); the request itself is the record.

The desktop pages themselves are static files (static/sites/desktop/view/...): one page for each
plate page of the catalogue, the search page, the purchases page and the order page, all made of
static/sites/desktop/assets/catalogue.js and catalogue.css.
"""

import urllib.parse

import standin

# The query fields of a signed link, in the order they are signed (callbackUrl sorts first).
SIGNED_FIELDS = ("x-zeb-AK", "x-zeb-date", "x-zeb-device", "x-zeb-deviceType", "x-zeb-uid")


class LinkState:
    def __init__(self):
        self.links = []   # (callbackUrl, checked out, reason)


def _state(req):
    return req.scope.state("homesites", LinkState)


def _raw_query_fields(query):
    """name -> raw (still percent-encoded) value of the first field of that name."""
    fields = {}
    for part in query.split("&"):
        name, _, value = part.partition("=")
        fields.setdefault(urllib.parse.unquote(name), value)
    return fields


def _decoded(raw):
    return urllib.parse.unquote(raw.replace("+", " "), encoding="utf-8", errors="strict")


def check_link(req):
    """(callbackUrl, reason): reason is None when the link's signature checks out."""
    raw = _raw_query_fields(req.query)
    callback_raw = raw.get("callbackUrl")
    if callback_raw is None:
        return None, "no callbackUrl"
    try:
        # The page address travels in the GB2312 code page.
        callback = urllib.parse.unquote_to_bytes(callback_raw).decode("gb2312")
    except UnicodeDecodeError:
        return None, "callbackUrl is not GB2312"
    try:
        values = {name: _decoded(raw[name]) for name in SIGNED_FIELDS + ("x-zeb-sign", "HTTP-Verb")}
    except KeyError as missing:
        return callback, "field %s missing" % missing
    except UnicodeDecodeError:
        return callback, "a field is not UTF-8"
    if values["HTTP-Verb"] != "GET" or values["x-zeb-deviceType"] != "3":
        return callback, "HTTP-Verb must be GET and x-zeb-deviceType 3"
    credentials = req.scope.lookup_credentials(values["x-zeb-AK"])
    if credentials is None:
        return callback, "unknown access key %r" % values["x-zeb-AK"]
    uid, sk = credentials
    if uid != values["x-zeb-uid"]:
        return callback, "access key belongs to user %r" % uid
    date = values["x-zeb-date"]
    if not date.isdigit():
        return callback, "x-zeb-date is not a number"
    canonical = "HTTP-VerbGET" + "callbackUrl" + callback + "".join(
        name + values[name] for name in SIGNED_FIELDS)
    expected = standin.signature(sk, uid, "GET", date, standin.md5_hex(canonical))
    if expected != values["x-zeb-sign"]:
        return callback, "x-zeb-sign does not match the canonical string %r" % canonical
    return callback, None


@standin.operation("/passport/deskAutoLogin", verbs=("GET",), checked=False)
def desk_auto_login(req):
    callback, reason = check_link(req)
    with req.scope.lock:
        _state(req).links.append((callback, reason is None, reason))
    if reason is not None:
        return standin.text_response(403, "link refused: %s\n" % reason)
    # Header lines are Latin-1: the address goes on as an IRI turned into a URI.
    location = urllib.parse.quote(callback, safe=":/?#[]@!$&'()*+,;=%~")
    return standin.Response(302, "signed in\n", "text/plain; charset=utf-8", [("Location", location)])


@standin.operation("/desktop/received", verbs=("POST",), checked=False)
def received(req):
    return standin.Response(204, b"", None)
