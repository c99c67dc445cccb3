#!/usr/bin/env python3
"""Stand-in for the learning service: its HTTP API, its file hosts and a UDP time responder.

Used by the test programs (through the CTest fixture) and by the local run command.

    standin.py start --info FILE --workdir DIR [--port 0]   background; returns once listening
    standin.py stop --info FILE                               stops what `start` started
    standin.py serve --port N [--workdir DIR]                 foreground

Every path may start with "/t/<scope>"; all state (faults, recorded requests, uploaded files,
credentials, data edits, options) is kept per scope, so tests running in parallel never see each
other. An option (/__control/option) switches on data that only some tests want to see, such as
an extra class of a pupil; operations read it with `req.scope.option(name)`.

API operations live in the table OPERATIONS. Add one with the decorator `operation`:

    import standin

    @standin.operation("/app/user/info", verbs=("GET",), canonical=("uid",))
    def user_info(req):
        if req.is_guest:
            raise standin.ApiError(43001, "not signed in")
        return {"userId": req.uid}            # sent as {"code":10000,"msg":"ok","data":...}

Modules in the folder "operations" next to this file are imported at start-up, so areas of the
API can live in files of their own.
"""

import sys

sys.dont_write_bytecode = True
if __name__ == "__main__":
    # Operation modules import "standin": let them find this very module, not a second copy.
    sys.modules.setdefault("standin", sys.modules["__main__"])

import argparse
import base64
import collections
import email.utils
import fcntl
import hashlib
import hmac
import importlib.util
import json
import logging
import os
import re
import secrets
import select
import shutil
import signal
import socket
import socketserver
import struct
import subprocess
import threading
import time
import traceback
import urllib.parse
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
STATIC_DIR = os.path.join(HERE, "static")
OPERATIONS_DIR = os.path.join(HERE, "operations")

HOST = "127.0.0.1"
DEFAULT_GUEST_UID = "8096"
SUCCESS = 10000
SIGNATURE_FAILED = 10003
API_PREFIXES = ("/app/", "/applog/")
SCOPE_RE = re.compile(r"[A-Za-z0-9_.-]{1,64}\Z")

HANG_LIMIT_S = 60.0            # a "hang" fault gives up after this long
DELAY_LIMIT_MS = 60000         # longest "delay" fault
CONNECTION_IDLE_S = 120        # an idle keep-alive connection is closed after this long
MAX_BODY = 256 * 1024 * 1024   # largest request body accepted
MAX_RECORDS = 5000             # recorded requests kept per scope (oldest dropped)
RECORD_BODY_LIMIT = 1024 * 1024
MAX_SCOPES = 5000              # scopes kept (oldest dropped)
START_WAIT_S = 60              # how long `start` waits for the service to listen
START_IDLE_EXIT_S = 7200       # a service left behind by an interrupted test run ends itself

log = logging.getLogger("standin")
log.addHandler(logging.NullHandler())
log.propagate = False


# --------------------------------------------------------------------------------------------
# Request signature (the service's own implementation; shares no code with the client)
# --------------------------------------------------------------------------------------------

def _is_alnum(byte):
    return 0x30 <= byte <= 0x39 or 0x41 <= byte <= 0x5A or 0x61 <= byte <= 0x7A


def xor_scramble(data, key):
    """Byte i becomes data[i] XOR key digit (i mod n) when that gives an ASCII letter or digit."""
    digits = [int(c) for c in str(key)] if key > 0 else []
    if not digits:
        return bytes(data)
    out = bytearray(data)
    for i, b in enumerate(out):
        r = b ^ digits[i % len(digits)]
        if _is_alnum(r):
            out[i] = r
    return bytes(out)


def _utf8(text):
    return text if isinstance(text, bytes) else text.encode("utf-8")


def md5_hex(text):
    return hashlib.md5(_utf8(text)).hexdigest()


def hmac_sha1_base64(key, message):
    return base64.b64encode(hmac.new(_utf8(key), _utf8(message), hashlib.sha1).digest()).decode("ascii")


def string_to_sign(verb, uid, date, content_hash):
    return "\n".join((verb, uid, date, content_hash))


def signature(sk, uid, verb, date, content_hash):
    """The value of "x-zeb-sign" for a request signed with secret `sk` by user `uid`."""
    key = xor_scramble(_utf8(sk), int(uid))
    return hmac_sha1_base64(key, string_to_sign(verb, uid, date, content_hash))


def content_hash_for(verb, canonical, uid):
    if verb == "GET" and canonical == "":
        return md5_hex("uid" + uid)
    return md5_hex(canonical)


# --------------------------------------------------------------------------------------------
# Canonical strings
# --------------------------------------------------------------------------------------------

def canonical_default(req):
    """Query parameters (GET) or form fields (POST) in wire order, name followed by value."""
    pairs = req.form if req.method == "POST" else req.query_params
    return "".join(name + value for name, value in pairs)


def canonical_fields(*names):
    """A rule that concatenates the given names, each followed by its value (empty if absent)."""
    def rule(req):
        return "".join(name + req.arg(name, "") for name in names)
    rule.names = names
    return rule


# --------------------------------------------------------------------------------------------
# Operations table
# --------------------------------------------------------------------------------------------

class Operation:
    """One path of the stand-in: allowed verbs, canonical-string rule, handler, checking."""

    def __init__(self, path, handler, verbs, canonical, checked):
        self.path = path
        self.handler = handler
        self.verbs = tuple(v.upper() for v in verbs)
        self.canonical = canonical
        self.checked = checked

    def canonical_string(self, req):
        return self.canonical(req)


OPERATIONS = {}          # exact path inside the scope -> Operation
PREFIX_OPERATIONS = {}   # path prefix (registered as "/prefix/*") -> Operation


def register(path, handler, verbs=("GET", "POST"), canonical=None, checked=None):
    """Adds (or replaces) the operation at `path` (inside the scope, e.g. "/app/login").

    verbs      methods the operation accepts; others are answered 405.
    canonical  None: the default rule; a tuple/list of names: canonical_fields(*names);
               a callable(req) -> str: a rule of its own.
    checked    whether requests are signature-checked; default: paths below /app/ and /applog/.
    A path ending in "/*" matches every path below that prefix (the longest prefix wins).
    """
    if not path.startswith("/"):
        raise ValueError("operation path must start with '/': %r" % path)
    if canonical is None:
        rule = canonical_default
    elif callable(canonical):
        rule = canonical
    else:
        rule = canonical_fields(*canonical)
    if checked is None:
        checked = path.startswith(API_PREFIXES)
    op = Operation(path, handler, verbs, rule, checked)
    if path.endswith("/*"):
        PREFIX_OPERATIONS[path[:-1]] = op
    else:
        OPERATIONS[path] = op
    return op


def operation(path, verbs=("GET", "POST"), canonical=None, checked=None):
    """Decorator form of register()."""
    def wrap(handler):
        register(path, handler, verbs, canonical, checked)
        return handler
    return wrap


def find_operation(path):
    op = OPERATIONS.get(path)
    if op is not None:
        return op
    best, best_length = None, -1
    for prefix, candidate in PREFIX_OPERATIONS.items():
        if path.startswith(prefix) and len(prefix) > best_length:
            best, best_length = candidate, len(prefix)
    return best


_operations_loaded = False
_operations_lock = threading.Lock()


def load_operation_modules():
    """Imports every operations/*.py once; each registers its operations on import."""
    global _operations_loaded
    with _operations_lock:
        if _operations_loaded:
            return
        _operations_loaded = True
        if not os.path.isdir(OPERATIONS_DIR):
            return
        for name in sorted(os.listdir(OPERATIONS_DIR)):
            if not name.endswith(".py") or name.startswith("_"):
                continue
            module_name = "standin_operations_" + name[:-3]
            module_spec = importlib.util.spec_from_file_location(module_name, os.path.join(OPERATIONS_DIR, name))
            module = importlib.util.module_from_spec(module_spec)
            sys.modules[module_name] = module
            module_spec.loader.exec_module(module)


# --------------------------------------------------------------------------------------------
# Requests and replies as handlers see them
# --------------------------------------------------------------------------------------------

class ApiError(Exception):
    """Raised by a handler: answered 200 with {"code":code,"msg":msg,"data":data}."""

    def __init__(self, code, msg="", data=None):
        super().__init__("%s %s" % (code, msg))
        self.code = code
        self.msg = msg
        self.data = data


class Response:
    # A callable(handler) that writes the whole reply itself (status, headers and body) straight
    # to the connection: bodies too large for memory, or framing broken on purpose.
    writer = None

    def __init__(self, status=200, body=b"", content_type="application/json; charset=utf-8",
                 headers=None):
        self.status = status
        self.body = _utf8(body)
        self.content_type = content_type
        self.headers = list(headers or [])


def json_response(obj, status=200):
    return Response(status, json.dumps(obj, ensure_ascii=False))


def envelope(data=None, code=SUCCESS, msg="ok"):
    """The service's reply envelope."""
    return json_response({"code": code, "msg": msg, "data": data})


def text_response(status, text, content_type="text/plain; charset=utf-8"):
    return Response(status, text, content_type)


class Request:
    """One request inside its scope.

    method, path (inside the scope, decoded), query (raw), query_params and form (decoded
    [name, value] lists in wire order), params (query_params + form), headers (case-insensitive
    .get), body (bytes), scope (Scope), service (Service), uid / ak (headers), is_guest (an
    unsigned request of the guest user), verified (the signature check passed).
    """

    def __init__(self, service, scope, method, path, query, headers, body):
        self.service = service
        self.scope = scope
        self.method = method
        self.path = path
        self.query = query
        self.headers = headers
        self.body = body
        self.query_params = _parse_pairs(query)
        content_type = (headers.get("Content-Type") or "").split(";")[0].strip().lower()
        if body and content_type in ("", "application/x-www-form-urlencoded"):
            self.form = _parse_pairs(body.decode("utf-8", "replace"))
        else:
            self.form = []
        self.params = self.query_params + self.form
        self.uid = self.header("x-zeb-uid")
        self.ak = self.header("x-zeb-AK")
        self.is_guest = False
        self.verified = None
        self.reason = None

    def header(self, name, default=""):
        value = self.headers.get(name)
        return default if value is None else value

    def arg(self, name, default=None):
        """First value of `name`: form fields first for a POST, then the query."""
        pairs = self.form + self.query_params if self.method == "POST" else self.query_params
        for key, value in pairs:
            if key == name:
                return value
        return default

    def json(self):
        return json.loads(self.body.decode("utf-8"))


def _parse_pairs(text):
    if not text:
        return []
    return [list(p) for p in urllib.parse.parse_qsl(text, keep_blank_values=True,
                                                     encoding="utf-8", errors="replace")]


# --------------------------------------------------------------------------------------------
# Scopes and their state
# --------------------------------------------------------------------------------------------

FAULT_KINDS = ("delay", "hang", "status", "redirect", "badjson", "code", "body", "close",
               "throttle", "trickle", "cut", "stall", "noseek", "noranges")
# Faults that shape how a file is sent instead of replacing the answer:
#   throttle  value bytes per second
#   trickle   value bytes per second, for at most HANG_LIMIT_S, then the connection is closed
#   cut       the first value bytes, then the connection is closed (the length still says all)
#   stall     the first value bytes, then silence until the client leaves (recorded as a request
#             of the method "STALL" when the silence begins)
#   noseek    the whole file with status 200 in chunks: no Range, no length
#   noranges  the whole file with status 200 and its length, Range ignored, no Accept-Ranges
MEDIA_FAULT_KINDS = ("throttle", "trickle", "cut", "stall", "noseek", "noranges")
THROTTLE_CHUNK = 16 * 1024


class Fault:
    def __init__(self, path, kind, value, count):
        self.path = path
        self.kind = kind
        self.value = value
        self.count = count  # -1: forever


def make_fault(request):
    """Validates a fault as sent to /__control/fault; raises ValueError."""
    path = request.get("path")
    kind = request.get("kind")
    value = request.get("value")
    count = request.get("count", -1)
    if not isinstance(path, str) or not path.startswith("/"):
        raise ValueError("path must start with '/'")
    if kind not in FAULT_KINDS:
        raise ValueError("kind must be one of " + ", ".join(FAULT_KINDS))
    if count is None:
        count = -1
    if not isinstance(count, int) or isinstance(count, bool) or (count < 1 and count != -1):
        raise ValueError("count must be a positive number or -1")
    if kind in ("delay", "status", "code"):
        try:
            value = int(value)
        except (TypeError, ValueError):
            raise ValueError("%s needs a number as value" % kind)
        if kind == "delay" and not 0 <= value <= DELAY_LIMIT_MS:
            raise ValueError("delay must be 0..%d ms" % DELAY_LIMIT_MS)
        if kind == "status" and not 200 <= value <= 599:
            raise ValueError("status must be 200..599")
    elif kind in ("throttle", "trickle", "cut", "stall"):
        if isinstance(value, str) and value.isdigit():
            value = int(value)
        least = 1 if kind in ("throttle", "trickle") else 0
        if not isinstance(value, int) or isinstance(value, bool) or value < least:
            raise ValueError("%s needs a byte count of at least %d" % (kind, least))
    elif kind in ("redirect", "body"):
        if not isinstance(value, str) or (kind == "redirect" and not value):
            raise ValueError("%s needs a text as value" % kind)
    return Fault(path, kind, value, count)


class Scope:
    """All state of one scope. Handlers lock `scope.lock` around their own state edits."""

    def __init__(self, name):
        self.name = name
        self.lock = threading.RLock()
        self.reset()

    def reset(self):
        with self.lock:
            self.faults = []
            self.records = collections.deque(maxlen=MAX_RECORDS)
            self.files = {}
            self.credentials = {}   # access key -> (uid, sk)
            self.states = {}
            self.options = {}       # name -> JSON value, set through /__control/option

    # -- per-scope state of operations (the data set and its edits)
    def state(self, key, factory):
        """The state object `key` of this scope, made by factory() on first use (after reset too)."""
        with self.lock:
            if key not in self.states:
                self.states[key] = factory()
            return self.states[key]

    # -- options: data switched on by a test for its scope
    def set_option(self, name, value):
        with self.lock:
            self.options[name] = value

    def option(self, name, default=None):
        with self.lock:
            return self.options.get(name, default)

    # -- credentials
    def add_credentials(self, uid, ak, sk):
        with self.lock:
            self.credentials[ak] = (str(uid), sk)

    def issue_credentials(self, uid):
        """Hands out a fresh access key and signing secret for `uid`; returns (ak, sk)."""
        ak = "AK" + secrets.token_hex(8)
        sk = secrets.token_urlsafe(24)
        self.add_credentials(uid, ak, sk)
        return ak, sk

    def lookup_credentials(self, ak):
        with self.lock:
            return self.credentials.get(ak)

    # -- files
    def put_file(self, name, data):
        with self.lock:
            self.files[name] = bytes(data)

    def get_file(self, name):
        with self.lock:
            return self.files.get(name)

    # -- faults: for one path they apply in the order set; one set after an unlimited one
    #    replaces it (it could never be reached otherwise)
    def add_fault(self, fault):
        with self.lock:
            self.faults = [f for f in self.faults if not (f.path == fault.path and f.count == -1)]
            self.faults.append(fault)

    def take_fault(self, path):
        with self.lock:
            for i, fault in enumerate(self.faults):
                if fault.path == path:
                    if fault.count > 0:
                        fault.count -= 1
                        if fault.count == 0:
                            del self.faults[i]
                    return fault
        return None

    # -- recorded requests
    def record(self, entry):
        with self.lock:
            self.records.append(entry)

    def recorded(self):
        with self.lock:
            return list(self.records)


class Service:
    """The stand-in's state: scopes, the guest user, the folders it serves."""

    def __init__(self, workdir=None, guest_uid=DEFAULT_GUEST_UID, static_dirs=None):
        load_operation_modules()
        self.guest_uid = str(guest_uid)
        self.workdir = workdir
        if static_dirs is None:
            static_dirs = [STATIC_DIR]
            if workdir:
                static_dirs.append(os.path.join(workdir, "media"))
        self.static_dirs = [os.path.realpath(d) for d in static_dirs]
        self._scopes = collections.OrderedDict()
        self._lock = threading.Lock()
        self.last_activity = time.monotonic()
        self.time = TimeBehaviour()   # how the time responder answers (not per scope)

    def scope(self, name):
        with self._lock:
            scope = self._scopes.get(name)
            if scope is None:
                scope = Scope(name)
                self._scopes[name] = scope
                while len(self._scopes) > MAX_SCOPES:
                    self._scopes.popitem(last=False)
            return scope

    def touch(self):
        self.last_activity = time.monotonic()

    # -- signature checking of API requests
    def verify(self, req, op):
        """Returns (ok, reason); sets req.is_guest for a valid guest request."""
        method = req.method
        if req.header("HTTP-Verb", None) != method:
            return False, "HTTP-Verb header %r does not match the method %s" % (
                req.header("HTTP-Verb", None), method)
        content_type = req.header("Content-Type").split(";")[0].strip().lower()
        if content_type != "application/x-www-form-urlencoded":
            return False, "Content-Type %r is not application/x-www-form-urlencoded" % content_type
        for name, want in (("x-zeb-deviceType", "3"), ("x-zeb-terminalType", "3"),
                           ("x-zeb-systemType", "windows")):
            if req.header(name, None) != want:
                return False, "header %s is %r, expected %r" % (name, req.header(name, None), want)
        sign = req.header("x-zeb-sign")
        ak = req.ak
        uid = req.uid
        if sign == "" and ak == "":
            if uid == self.guest_uid:
                req.is_guest = True
                return True, None
            return False, "unsigned request for user %r (only the guest user %s may send one)" % (
                uid, self.guest_uid)
        if sign == "" or ak == "":
            return False, "x-zeb-sign and x-zeb-AK must both be set or both be empty"
        credentials = req.scope.lookup_credentials(ak)
        if credentials is None:
            return False, "unknown access key %r" % ak
        issued_uid, sk = credentials
        if issued_uid != uid:
            return False, "access key %r belongs to user %r, not %r" % (ak, issued_uid, uid)
        if not re.fullmatch(r"[1-9][0-9]{0,9}", uid) or int(uid) > 2147483647:
            return False, "user id %r is not a number from 1 to 2147483647" % uid
        date = req.header("x-zeb-date")
        if not re.fullmatch(r"[0-9]+", date):
            return False, "x-zeb-date %r is not a decimal number" % date
        if method not in ("GET", "POST"):
            return False, "API requests are GET or POST"
        canonical = op.canonical_string(req) if op is not None else canonical_default(req)
        expected_hash = content_hash_for(method, canonical, uid)
        if method == "POST":
            content_md5 = req.header("Content-MD5")
            if content_md5 != expected_hash:
                return False, "Content-MD5 %r is not the MD5 %s of the canonical string %r" % (
                    content_md5, expected_hash, canonical)
        to_sign = string_to_sign(method, uid, date, expected_hash)
        expected = signature(sk, uid, method, date, expected_hash)
        if not hmac.compare_digest(expected.encode("ascii"), sign.encode("utf-8", "replace")):
            return False, "x-zeb-sign does not match (canonical string %r, string to sign %r)" % (
                canonical, to_sign)
        return True, None


# --------------------------------------------------------------------------------------------
# Built-in paths: /echo, /loop/<n>
# --------------------------------------------------------------------------------------------

@operation("/echo", verbs=("GET", "POST"), checked=True)
def _echo(req):
    def first_values(pairs):
        values = {}
        for name, value in pairs:
            values.setdefault(name, value)
        return values
    return {"method": req.method, "query": first_values(req.query_params),
            "form": first_values(req.form), "uid": req.uid}


def _loop(req):
    tail = req.path[len("/loop/"):]
    if not tail.isdigit():
        return text_response(404, "not found\n")
    prefix = "/t/" + req.scope.name if req.scope.name else ""
    target = "%s/loop/%d" % (prefix, int(tail) + 1)
    return Response(302, "redirect\n", "text/plain; charset=utf-8", [("Location", target)])


# --------------------------------------------------------------------------------------------
# Files and ranges
# --------------------------------------------------------------------------------------------

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8", ".htm": "text/html; charset=utf-8",
    ".js": "application/javascript", ".css": "text/css", ".json": "application/json",
    ".txt": "text/plain; charset=utf-8", ".log": "text/plain; charset=utf-8",
    ".xml": "application/xml", ".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg",
    ".gif": "image/gif", ".svg": "image/svg+xml", ".ico": "image/x-icon",
    ".mp4": "video/mp4", ".flv": "video/x-flv", ".m3u8": "application/vnd.apple.mpegurl",
    ".ts": "video/mp2t", ".mp3": "audio/mpeg", ".aac": "audio/aac", ".wav": "audio/wav",
    ".pdf": "application/pdf", ".zip": "application/zip", ".exe": "application/octet-stream",
}


def content_type_for(name):
    return CONTENT_TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")


UNSATISFIABLE = "unsatisfiable"


def parse_range(header, size):
    """None (serve everything), (first, last) or UNSATISFIABLE for a "Range" header."""
    if not header:
        return None
    header = header.strip()
    if not header.lower().startswith("bytes="):
        return None
    ranges = header[6:].strip()
    if "," in ranges:
        return None  # several ranges: answered with the whole file
    m = re.fullmatch(r"([0-9]*)\s*-\s*([0-9]*)", ranges)
    if not m or (m.group(1) == "" and m.group(2) == ""):
        return None
    if m.group(1) == "":
        length = int(m.group(2))
        if length == 0 or size == 0:
            return UNSATISFIABLE
        return max(0, size - length), size - 1
    first = int(m.group(1))
    last = int(m.group(2)) if m.group(2) else size - 1
    if m.group(2) and last < first:
        return None
    if first >= size:
        return UNSATISFIABLE
    return first, min(last, size - 1)


def file_response(data, name, range_header):
    content_type = content_type_for(name)
    size = len(data)
    wanted = parse_range(range_header, size)
    headers = [("Accept-Ranges", "bytes")]
    if wanted is None:
        return Response(200, data, content_type, headers)
    if wanted == UNSATISFIABLE:
        return Response(416, b"", content_type, headers + [("Content-Range", "bytes */%d" % size)])
    first, last = wanted
    return Response(206, data[first:last + 1], content_type,
                    headers + [("Content-Range", "bytes %d-%d/%d" % (first, last, size))])


def static_file(service, rel):
    """The bytes of a file below one of the static folders, or None. No "..", no absolute paths."""
    segments = rel.split("/")
    for seg in segments:
        if seg in ("", ".", "..") or "\\" in seg or "\0" in seg:
            return None
    for root in service.static_dirs:
        real = os.path.realpath(os.path.join(root, *segments))
        if not real.startswith(root + os.sep) or not os.path.isfile(real):
            continue
        try:
            with open(real, "rb") as f:
                return f.read()
        except OSError:
            return None
    return None


# --------------------------------------------------------------------------------------------
# HTTP server
# --------------------------------------------------------------------------------------------

def split_scope(path):
    """("scope", "/path inside the scope") for "/t/scope/path", ("", path) otherwise."""
    if path.startswith("/t/"):
        rest = path[3:]
        name, slash, inner = rest.partition("/")
        if SCOPE_RE.match(name):
            return name, "/" + inner if slash else "/"
    return "", path


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "StandIn/1.0"
    timeout = CONNECTION_IDLE_S

    def do_GET(self):
        self.dispatch()

    do_HEAD = do_POST = do_PUT = do_DELETE = do_OPTIONS = do_PATCH = do_GET

    @property
    def service(self):
        return self.server.service

    def log_message(self, fmt, *args):
        log.info("%s %s", self.address_string(), fmt % args)

    # -- reading the body
    def read_body(self):
        """The request body, or None after answering a body that cannot be taken."""
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            return self.read_chunked()
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            n = int(length)
        except ValueError:
            n = -1
        if n < 0 or n > MAX_BODY:
            self.close_connection = True
            self.send(text_response(413 if n > MAX_BODY else 400, "bad Content-Length\n"))
            return None
        return self.rfile.read(n)

    def read_chunked(self):
        parts = []
        total = 0
        while True:
            line = self.rfile.readline(1024)
            try:
                n = int(line.split(b";")[0].strip(), 16)
            except ValueError:
                n = -1
            if n < 0 or total + n > MAX_BODY:
                self.close_connection = True
                self.send(text_response(400, "bad chunked body\n"))
                return None
            if n == 0:
                while self.rfile.readline(1024).strip():
                    pass  # trailers
                return b"".join(parts)
            parts.append(self.rfile.read(n))
            self.rfile.readline(8)
            total += n

    # -- writing the reply
    def send_head(self, resp):
        self.send_response(resp.status)
        for name, value in resp.headers:
            self.send_header(name, value)
        if resp.content_type:
            self.send_header("Content-Type", resp.content_type)
        self.send_header("Content-Length", str(len(resp.body)))
        self.end_headers()

    def send(self, resp, head=False):
        if resp.writer is not None:
            resp.writer(self)
            return
        try:
            self.send_head(resp)
            if not head and resp.status not in (204, 304) and resp.body:
                self.wfile.write(resp.body)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            self.close_connection = True

    # -- dispatch
    def dispatch(self):
        self.service.touch()
        split = urllib.parse.urlsplit(self.path)
        if split.path.startswith("/__control/"):
            body = self.read_body()
            if body is not None:
                self.send(self.control(split.path[len("/__control/"):], split.query, body))
            return
        scope_name, inner = split_scope(split.path)
        scope = self.service.scope(scope_name)
        path = urllib.parse.unquote(inner)
        body = self.read_body()
        if body is None:
            return
        method = self.command
        req = Request(self.service, scope, method, path, split.query, self.headers, body)

        op = find_operation(path)
        checked = op.checked if op is not None else path.startswith(API_PREFIXES)
        if checked:
            req.verified, req.reason = self.service.verify(req, op)
        scope.record({
            "method": method,
            "path": path,
            "query": split.query,
            "params": req.params,
            "headers": {name: value for name, value in _merged_headers(self.headers)},
            "body": body[:RECORD_BODY_LIMIT].decode("latin-1"),
            "verified": req.verified,
            "reason": req.reason,
        })
        if req.reason:
            log.info("scope %r %s %s rejected: %s", scope_name, method, path, req.reason)

        fault = scope.take_fault(path)
        shaping = None
        if fault is not None:
            log.info("scope %r %s %s: fault %s %r", scope_name, method, path, fault.kind, fault.value)
            if fault.kind == "delay":
                time.sleep(fault.value / 1000.0)
            elif fault.kind in MEDIA_FAULT_KINDS:
                shaping = fault
                req.ignore_range = fault.kind in ("noseek", "noranges")
            else:
                self.apply_fault(fault, req)
                return

        if checked and not req.verified:
            self.send(json_response({"code": SIGNATURE_FAILED, "msg": "signature check failed",
                                     "data": None}, 401), method == "HEAD")
            return
        resp = self.route(req, op)
        if shaping is not None and method != "HEAD" and resp.status in (200, 206):
            self.send_shaped(resp, shaping, req)
        else:
            self.send(resp, method == "HEAD")

    def route(self, req, op):
        path = req.path
        method = req.method
        if op is not None:
            if method not in op.verbs:
                return text_response(405, "method not allowed\n")
            try:
                result = op.handler(req)
            except ApiError as e:
                return envelope(e.data, e.code, e.msg)
            except Exception:
                log.error("operation %s failed:\n%s", op.path, traceback.format_exc())
                return text_response(500, "stand-in error in %s\n%s" % (op.path, traceback.format_exc()))
            return result if isinstance(result, Response) else envelope(result)
        if path.startswith("/files/") and len(path) > len("/files/"):
            name = path[len("/files/"):]
            if method in ("PUT", "POST"):
                req.scope.put_file(name, req.body)
                return Response(200, b"", None)
            if method in ("GET", "HEAD"):
                data = req.scope.get_file(name)
                if data is None:
                    return text_response(404, "no such file\n")
                return file_response(data, name, self.range_of(req))
            return text_response(405, "method not allowed\n")
        if path.startswith("/static/"):
            if method not in ("GET", "HEAD"):
                return text_response(405, "method not allowed\n")
            data = static_file(self.service, path[len("/static/"):])
            if data is None:
                return text_response(404, "no such file\n")
            return file_response(data, path, self.range_of(req))
        if path.startswith("/loop/"):
            return _loop(req)
        return text_response(404, "not found\n")

    def range_of(self, req):
        return None if getattr(req, "ignore_range", False) else self.headers.get("Range")

    # -- scripted faults
    def send_shaped(self, resp, fault, req):
        """Sends a file answer the way a media fault says (see MEDIA_FAULT_KINDS)."""
        kind = fault.kind
        body = resp.body
        self.close_connection = kind in ("cut", "stall", "trickle")
        whole = kind in ("noseek", "noranges")
        try:
            self.send_response(200 if whole else resp.status)
            for name, value in resp.headers:
                if not whole:
                    self.send_header(name, value)
            self.send_header("Content-Type", resp.content_type)
            if kind == "noseek":
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if kind in ("throttle", "trickle"):
                # Each piece leaves only when the time for it has come, so that the client never
                # has more than the rate allows.
                began = time.monotonic()
                step = max(1, min(THROTTLE_CHUNK, fault.value // 20))
                sent = 0
                while sent < len(body):
                    if kind == "trickle" and time.monotonic() - began > HANG_LIMIT_S:
                        break
                    chunk = body[sent:sent + step]
                    ahead = (sent + len(chunk)) / float(fault.value) - (time.monotonic() - began)
                    if ahead > 0:
                        time.sleep(ahead)
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    sent += len(chunk)
            elif kind == "noseek":
                for first in range(0, len(body), THROTTLE_CHUNK):
                    chunk = body[first:first + THROTTLE_CHUNK]
                    self.wfile.write(b"%x\r\n" % len(chunk) + chunk + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            elif kind == "noranges":
                self.wfile.write(body)
            else:
                self.wfile.write(body[:fault.value])
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            self.close_connection = True
            return
        if kind == "cut":
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        elif kind == "stall":
            req.scope.record({"method": "STALL", "path": req.path, "query": req.query, "params": [],
                              "headers": {}, "body": "", "verified": None, "reason": None})
            self.hang()

    def apply_fault(self, fault, req):
        head = req.method == "HEAD"
        kind = fault.kind
        if kind == "hang":
            self.hang()
        elif kind == "close":
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        elif kind == "status":
            body = b"" if fault.value in (204, 304) else ("scripted status %d\n" % fault.value).encode()
            self.send(Response(fault.value, body, "text/plain; charset=utf-8"), head)
        elif kind == "redirect":
            self.send(Response(302, "redirect\n", "text/plain; charset=utf-8",
                               [("Location", fault.value)]), head)
        elif kind == "badjson":
            self.send(Response(200, '{"code":10000,"msg":"ok","data":{"list":[', "application/json"), head)
        elif kind == "code":
            self.send(json_response({"code": fault.value, "msg": "scripted", "data": None}), head)
        elif kind == "body":
            self.send(Response(200, fault.value), head)

    # -- faults of a media server: the file's own answer, delivered badly
    def hang(self):
        """Answers nothing until the client closes the connection (at most HANG_LIMIT_S)."""
        self.close_connection = True
        sock = self.connection
        end = time.monotonic() + HANG_LIMIT_S
        poller = select.poll()
        poller.register(sock, select.POLLIN | select.POLLHUP | select.POLLERR)
        try:
            while True:
                left = end - time.monotonic()
                if left <= 0:
                    return
                if poller.poll(min(left, 1.0) * 1000) and not sock.recv(65536):
                    return  # the client closed
        except OSError:
            return

    # -- control API
    def control(self, name, query, body):
        def ok(**extra):
            return json_response(dict(ok=True, **extra))

        def bad(message, status=400):
            return json_response({"ok": False, "error": message}, status)

        if name == "ping":
            return ok()
        if name == "requests":
            if self.command != "GET":
                return bad("use GET", 405)
            scope_name = urllib.parse.parse_qs(query).get("scope", [""])[0]
            if scope_name and not SCOPE_RE.match(scope_name):
                return bad("bad scope name")
            return json_response(self.service.scope(scope_name).recorded())
        if name == "time":
            if self.command != "POST":
                return bad("use POST", 405)
            try:
                request = json.loads(body.decode("utf-8") or "{}")
                self.service.time.set(request.get("mode", "normal"), request.get("seconds", 0))
            except (ValueError, AttributeError) as e:
                return bad("time: %s" % e)
            return ok()
        if name not in ("fault", "reset", "credentials", "option"):
            return bad("unknown control call", 404)
        if self.command != "POST":
            return bad("use POST", 405)
        try:
            request = json.loads(body.decode("utf-8") or "{}")
        except ValueError:
            return bad("body is not JSON")
        if not isinstance(request, dict):
            return bad("body must be a JSON object")
        scope_name = request.get("scope") or ""
        if not isinstance(scope_name, str) or (scope_name and not SCOPE_RE.match(scope_name)):
            return bad("bad scope name")
        scope = self.service.scope(scope_name)
        if name == "reset":
            scope.reset()
            return ok()
        if name == "fault":
            try:
                fault = make_fault(request)
            except ValueError as e:
                return bad(str(e))
            scope.add_fault(fault)
            return ok()
        if name == "option":
            option = request.get("name")
            if not isinstance(option, str) or not option:
                return bad("option needs a name")
            scope.set_option(option, request.get("value"))
            return ok()
        uid, ak, sk = request.get("uid"), request.get("ak"), request.get("sk")
        if isinstance(uid, int) and not isinstance(uid, bool):
            uid = str(uid)
        if not all(isinstance(v, str) and v for v in (uid, ak)) or not isinstance(sk, str):
            return bad("uid, ak and sk are required texts")
        scope.add_credentials(uid, ak, sk)
        return ok()


def _merged_headers(message):
    merged = collections.OrderedDict()
    for name, value in message.items():
        merged[name] = merged[name] + ", " + value if name in merged else value
    return merged.items()


class StandInServer(ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    allow_reuse_address = True
    request_queue_size = 128   # many test programs connect at once

    def __init__(self, service, port=0):
        self.service = service
        super().__init__((HOST, port), Handler)

    def server_bind(self):
        # Like HTTPServer.server_bind, without the name look-up of the address.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def handle_error(self, request, client_address):
        log.warning("error while answering %s:\n%s", client_address, traceback.format_exc())


# --------------------------------------------------------------------------------------------
# UDP time responder (NTP server mode)
# --------------------------------------------------------------------------------------------

NTP_EPOCH_OFFSET = 2208988800


def ntp_timestamp(t):
    seconds = int(t)
    fraction = int((t - seconds) * (1 << 32)) & 0xFFFFFFFF
    return struct.pack("!II", (seconds + NTP_EPOCH_OFFSET) & 0xFFFFFFFF, fraction)


def ntp_reply(packet, received, now):
    """The mode-4 answer to a client (mode 3) packet, or None for anything else."""
    if len(packet) < 48 or packet[0] & 0x07 != 3:
        return None
    version = (packet[0] >> 3) & 0x07 or 4
    header = struct.pack("!BBbbII4s", (version << 3) | 4, 1, packet[2], -20, 0, 0, b"LOCL")
    return header + ntp_timestamp(now) + packet[40:48] + ntp_timestamp(received) + ntp_timestamp(now)


TIME_MODES = ("normal", "offset", "silent", "short", "double")
WRONG_TIME_S = 86400   # how far off the first answer of "double" is


class TimeBehaviour:
    """How the time responder answers, set with /__control/time {"mode": m, "seconds": n}.

    normal   a true answer ("seconds" ignored)
    offset   an answer whose clock is "seconds" ahead (negative: behind)
    silent   no answer at all
    short    only the last 8 bytes of the answer (a datagram too short to be one)
    double   two datagrams at once: first an answer a day off, then the answer of "offset"
    There is one responder for the whole service: tests that change it take a resource lock.
    """

    def __init__(self):
        self._lock = threading.Lock()
        self._mode = "normal"
        self._seconds = 0

    def set(self, mode, seconds=0):
        if mode not in TIME_MODES:
            raise ValueError("mode must be one of " + ", ".join(TIME_MODES))
        if not isinstance(seconds, int) or isinstance(seconds, bool) or abs(seconds) > 100 * 365 * 86400:
            raise ValueError("seconds must be a whole number of at most a century")
        with self._lock:
            self._mode = mode
            self._seconds = 0 if mode == "normal" else seconds

    def get(self):
        with self._lock:
            return self._mode, self._seconds


class TimeResponder:
    def __init__(self, port=0, behaviour=None):
        self.behaviour = behaviour if behaviour is not None else TimeBehaviour()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((HOST, port))
        self.sock.settimeout(0.5)
        self.port = self.sock.getsockname()[1]
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="ntp", daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self._stop.set()
        self._thread.join(2)
        self.sock.close()

    def _run(self):
        while not self._stop.is_set():
            try:
                packet, peer = self.sock.recvfrom(512)
            except socket.timeout:
                continue
            except OSError:
                return
            received = time.time()
            mode, seconds = self.behaviour.get()
            answer = ntp_reply(packet, received + seconds, time.time() + seconds)
            if answer is None or mode == "silent":
                continue
            datagrams = [answer]
            if mode == "short":
                datagrams = [answer[-8:]]
            elif mode == "double":
                datagrams.insert(0, ntp_reply(packet, received + seconds + WRONG_TIME_S,
                                              time.time() + seconds + WRONG_TIME_S))
            for datagram in datagrams:
                try:
                    self.sock.sendto(datagram, peer)
                except OSError:
                    pass


# --------------------------------------------------------------------------------------------
# Generated media
# --------------------------------------------------------------------------------------------

MEDIA = (
    ("lesson.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc=duration=5:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:duration=5",
        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
        "-movflags", "+faststart"]),
    ("intro.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc2=duration=2:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
        "-movflags", "+faststart"]),
    # The player windows' clips: a five-second intro, and a lesson with a key frame every second
    # so that a seek lands within a second of its target.
    ("intro5.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc2=duration=5:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=660:duration=5",
        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
        "-movflags", "+faststart"]),
    # the ten-second lesson of a homework, played to its end in the lesson window
    ("lesson10.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc=duration=10:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=550:duration=10",
        "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "25",
        "-c:a", "aac", "-shortest", "-movflags", "+faststart"]),
    ("lesson30.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc=duration=30:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-sc_threshold", "0",
        "-force_key_frames", "expr:gte(t,n_forced*1)",
        "-c:a", "aac", "-shortest", "-movflags", "+faststart"]),
    ("audio.mp3", "mp3", [
        "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
        "-f", "lavfi", "-i", "color=c=0x3366cc:size=64x64:duration=1",
        "-map", "0:a", "-map", "1:v", "-frames:v", "1",
        "-c:a", "libmp3lame", "-c:v", "mjpeg", "-disposition:v", "attached_pic",
        "-id3v2_version", "3"]),
    # the lesson of every listed lesson's cache download: one minute, so that a copy takes a while
    ("lesson60.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc=duration=60:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:duration=60",
        "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
        "-movflags", "+faststart"]),
    # more streams than a lesson has: a second audio stream and a subtitle after the first audio
    ("multi.mp4", "mp4", [
        "-f", "lavfi", "-i", "testsrc=duration=4:size=320x240:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
        "-f", "lavfi", "-i", "sine=frequency=880:duration=4",
        "-i", "{workdir}/subtitles.srt",
        "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
        "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-c:s", "mov_text", "-shortest", "-movflags", "+faststart"]),
    # AAC audio alone
    ("tone.m4a", "mp4", [
        "-f", "lavfi", "-i", "sine=frequency=660:duration=3", "-c:a", "aac"]),
)

SUBTITLES = "1\n00:00:00,500 --> 00:00:02,000\n分数\n\n2\n00:00:02,000 --> 00:00:03,500\n整式\n"


def ensure_media(workdir):
    """Makes the media files once into <workdir>/media; later calls reuse them."""
    ffmpeg = shutil.which("ffmpeg")
    if ffmpeg is None:
        log.info("ffmpeg not found: no generated media")
        return
    media = os.path.join(workdir, "media")
    os.makedirs(media, exist_ok=True)
    with open(os.path.join(workdir, "media.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        with open(os.path.join(workdir, "subtitles.srt"), "w", encoding="utf-8") as srt:
            srt.write(SUBTITLES)
        for name, fmt, raw_args in MEDIA:
            args = [a.replace("{workdir}", workdir) for a in raw_args]
            target = os.path.join(media, name)
            if os.path.isfile(target):
                continue
            partial = os.path.join(workdir, name + ".partial")
            command = [ffmpeg, "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + args + [
                "-f", fmt, partial]
            try:
                done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, timeout=60)
            except subprocess.TimeoutExpired:
                log.warning("ffmpeg took too long making %s", name)
                continue
            if done.returncode == 0:
                os.replace(partial, target)
                log.info("made %s", target)
            else:
                log.warning("ffmpeg failed making %s: %s", name, done.stderr.decode("utf-8", "replace"))
                if os.path.exists(partial):
                    os.remove(partial)


# --------------------------------------------------------------------------------------------
# Command line
# --------------------------------------------------------------------------------------------

def _setup_log_file(workdir):
    path = os.path.join(workdir, "standin.log")
    try:
        if os.path.getsize(path) > 20 * 1024 * 1024:
            open(path, "w").close()
    except OSError:
        pass
    handler = logging.FileHandler(path, encoding="utf-8")
    handler.setFormatter(logging.Formatter("%(asctime)s %(threadName)s %(message)s"))
    log.addHandler(handler)
    log.setLevel(logging.INFO)


def _write_json_atomically(path, obj):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    partial = path + ".partial"
    with open(partial, "w") as f:
        json.dump(obj, f)
    os.replace(partial, path)


def _read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def cmd_serve(args):
    workdir = os.path.abspath(args.workdir or os.path.join("/tmp", "velmora-standin-%d" % os.getuid()))
    os.makedirs(workdir, exist_ok=True)
    _setup_log_file(workdir)
    ensure_media(workdir)

    service = Service(workdir, args.guest_uid)
    server = StandInServer(service, args.port)
    responder = TimeResponder(args.udp_port, service.time)
    responder.start()
    port = server.server_address[1]
    worker = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.5},
                              name="http", daemon=True)
    worker.start()

    stopping = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stopping.set())
    signal.signal(signal.SIGINT, lambda *a: stopping.set())

    info = {"port": port, "udpPort": responder.port, "pid": os.getpid(), "workdir": workdir}
    if args.info:
        _write_json_atomically(args.info, info)
    log.info("listening on http://%s:%d, time responder on udp %d", HOST, port, responder.port)
    if not args.info:
        print("stand-in listening on http://%s:%d (udp %d), log %s" % (
            HOST, port, responder.port, os.path.join(workdir, "standin.log")), flush=True)

    while not stopping.wait(0.2):
        if args.idle_exit and time.monotonic() - service.last_activity > args.idle_exit:
            log.info("idle for %d s: ending", args.idle_exit)
            break
    server.shutdown()
    server.server_close()
    responder.stop()
    if args.info and (_read_json(args.info) or {}).get("pid") == os.getpid():
        os.remove(args.info)
    log.info("stopped")
    return 0


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        return state not in ("Z", "X")
    except (OSError, IndexError):
        return False


def _is_standin(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"standin.py" in f.read()
    except OSError:
        return False


def _stop_instance(info_path):
    info = _read_json(info_path)
    if info is None:
        return False
    pid = info.get("pid")
    stopped = False
    if isinstance(pid, int) and pid > 0 and _alive(pid) and _is_standin(pid):
        os.kill(pid, signal.SIGTERM)
        end = time.monotonic() + 10
        while _alive(pid) and time.monotonic() < end:
            time.sleep(0.05)
        if _alive(pid):
            os.kill(pid, signal.SIGKILL)
        stopped = True
    if os.path.exists(info_path):
        os.remove(info_path)
    return stopped


def _ping(port):
    try:
        with urllib.request.build_opener(urllib.request.ProxyHandler({})).open(
                "http://%s:%d/__control/ping" % (HOST, port), timeout=5) as reply:
            return json.load(reply).get("ok") is True
    except (OSError, ValueError):
        return False


def cmd_start(args):
    info_path = os.path.abspath(args.info)
    workdir = os.path.abspath(args.workdir)
    if _stop_instance(info_path):
        print("stopped an earlier stand-in")
    os.makedirs(workdir, exist_ok=True)
    log_path = os.path.join(workdir, "standin.log")
    open(log_path, "w").close()
    command = [sys.executable, os.path.abspath(__file__), "serve", "--port", str(args.port),
               "--workdir", workdir, "--info", info_path, "--guest-uid", args.guest_uid,
               "--idle-exit", str(START_IDLE_EXIT_S)]
    with open(log_path, "ab") as log_file:
        child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log_file,
                                 stderr=subprocess.STDOUT, start_new_session=True, close_fds=True,
                                 cwd=workdir)
    end = time.monotonic() + START_WAIT_S
    while time.monotonic() < end:
        info = _read_json(info_path)
        if info and info.get("pid") == child.pid and _ping(info["port"]):
            print("stand-in listening on http://%s:%d (udp %d), pid %d, log %s" % (
                HOST, info["port"], info["udpPort"], child.pid, log_path))
            return 0
        if child.poll() is not None:
            break
        time.sleep(0.05)
    if child.poll() is None:
        child.kill()
    with open(log_path, errors="replace") as f:
        sys.stderr.write("stand-in did not start:\n" + f.read()[-4000:])
    return 1


def cmd_stop(args):
    if _stop_instance(os.path.abspath(args.info)):
        print("stand-in stopped")
    else:
        print("no stand-in was running")
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description="Stand-in for the learning service.")
    sub = parser.add_subparsers(dest="command", required=True)
    start = sub.add_parser("start", help="start in the background")
    start.add_argument("--info", required=True, help="JSON file with port, udpPort, pid, workdir")
    start.add_argument("--workdir", required=True, help="folder for the log and generated media")
    start.add_argument("--port", type=int, default=0)
    start.add_argument("--guest-uid", default=DEFAULT_GUEST_UID)
    stop = sub.add_parser("stop", help="stop what start started")
    stop.add_argument("--info", required=True)
    serve = sub.add_parser("serve", help="run in the foreground")
    serve.add_argument("--port", type=int, default=0)
    serve.add_argument("--workdir")
    serve.add_argument("--udp-port", type=int, default=0)
    serve.add_argument("--guest-uid", default=DEFAULT_GUEST_UID)
    serve.add_argument("--info", help=argparse.SUPPRESS)
    serve.add_argument("--idle-exit", type=int, default=0, help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    return {"start": cmd_start, "stop": cmd_stop, "serve": cmd_serve}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
