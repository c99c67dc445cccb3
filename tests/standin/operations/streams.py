"""Bodies that do not fit in memory or break their own framing, for the download tests and the
download bench.

    /stream/endless                  200, chunked, never ends (until the client leaves)
    /stream/longer?length=N&extra=M  announces N bytes and sends N + M as chunks (with
                                     &framing=plain: as they are, so the extra bytes follow the
                                     announced body on the connection)
    /stream/shorter?length=N&sent=M  announces N bytes, sends M of them and closes
    /stream/cut?sent=M               chunked, M bytes, then the connection is reset (no last chunk)
    /stream/status?code=S&to=URL     status S (a redirect to URL when given) with an endless body
    /stream/file/<name>              a file of <workdir>/streams/, sent from the disk as it is read

Every body is the same repeating byte pattern (pattern_bytes), so a test can tell what arrived.
The files of /stream/file/ are put there by the test or bench that asks for them (large sparse
files, say); they are never read into memory here. An endless body stops after ENDLESS_LIMIT_S.
"""

import os
import socket
import struct
import time
import urllib.parse

import standin

BLOCK = bytes(range(256)) * 256   # 64 KiB of the pattern
ENDLESS_LIMIT_S = 120.0           # a client that keeps reading is cut off after this long
STREAMS_FOLDER = "streams"


def pattern_bytes(offset, size):
    """`size` bytes of the pattern, starting at `offset` of the body."""
    start = offset % len(BLOCK)
    out = bytearray()
    while len(out) < size:
        out += BLOCK[start:start + size - len(out)]
        start = 0
    return bytes(out)


def _number(req, name, default=None):
    text = req.arg(name, None)
    if text is None:
        if default is None:
            raise ValueError("%s is required" % name)
        return default
    if not text.isdigit():
        raise ValueError("%s must be a number" % name)
    return int(text)


def _head(handler, status, headers):
    handler.send_response(status)
    for name, value in headers:
        handler.send_header(name, value)
    handler.end_headers()
    handler.wfile.flush()


def _send_chunk(handler, data):
    handler.wfile.write(b"%x\r\n" % len(data) + data + b"\r\n")


def _last_chunk(handler):
    try:
        handler.wfile.write(b"0\r\n\r\n")
    except OSError:
        handler.close_connection = True


def _reset(handler):
    """Ends the connection with a reset: no orderly close, no last chunk."""
    handler.close_connection = True
    sock = handler.connection
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        # The socket really closes once the handler's files let go of it, before the server's
        # own orderly shutdown (which then finds it closed already).
        sock.close()
    except OSError:
        pass


def _pattern_until(handler, limit_bytes=None, chunked=False):
    """Writes the pattern until `limit_bytes` are out (None: until the client leaves or
    ENDLESS_LIMIT_S has passed). Returns the bytes written."""
    sent = 0
    end = time.monotonic() + ENDLESS_LIMIT_S
    try:
        while limit_bytes is None or sent < limit_bytes:
            if time.monotonic() > end:
                break
            piece = BLOCK if limit_bytes is None else BLOCK[:min(len(BLOCK), limit_bytes - sent)]
            if chunked:
                _send_chunk(handler, piece)
            else:
                handler.wfile.write(piece)
            sent += len(piece)
    except (BrokenPipeError, ConnectionResetError, socket.timeout, OSError):
        handler.close_connection = True
    return sent


class _Streamed(standin.Response):
    """A reply that writes itself (headers and body) straight to the connection."""

    def __init__(self, write):
        super().__init__(200, b"", None)
        self.writer = write


def _bad(message):
    return standin.text_response(400, message + "\n")


def _endless(req):
    def write(handler):
        handler.close_connection = True
        _head(handler, 200, [("Content-Type", "application/octet-stream"),
                             ("Transfer-Encoding", "chunked")])
        _pattern_until(handler, None, chunked=True)
    return _Streamed(write)


def _longer(req):
    length = _number(req, "length")
    extra = _number(req, "extra")
    chunked = req.arg("framing", "chunked") != "plain"

    def write(handler):
        handler.close_connection = True
        headers = [("Content-Type", "application/octet-stream"), ("Content-Length", str(length))]
        if chunked:
            headers.append(("Transfer-Encoding", "chunked"))
        _head(handler, 200, headers)
        _pattern_until(handler, length + extra, chunked)
        if chunked:
            _last_chunk(handler)
    return _Streamed(write)


def _shorter(req):
    length = _number(req, "length")
    sent = _number(req, "sent")
    if sent >= length:
        return _bad("sent must be below length")

    def write(handler):
        handler.close_connection = True
        _head(handler, 200, [("Content-Type", "application/octet-stream"),
                             ("Content-Length", str(length))])
        _pattern_until(handler, sent)
    return _Streamed(write)


def _cut(req):
    sent = _number(req, "sent")

    def write(handler):
        _head(handler, 200, [("Content-Type", "application/octet-stream"),
                             ("Transfer-Encoding", "chunked")])
        _pattern_until(handler, sent, chunked=True)
        _reset(handler)
    return _Streamed(write)


def _status(req):
    code = _number(req, "code")
    if not 300 <= code <= 599:
        return _bad("code must be 300..599")
    target = req.arg("to", "")

    def write(handler):
        handler.close_connection = True
        headers = [("Content-Type", "application/octet-stream"), ("Transfer-Encoding", "chunked")]
        if target:
            headers.append(("Location", target))
        _head(handler, code, headers)
        _pattern_until(handler, None, chunked=True)
    return _Streamed(write)


def _file(req, name):
    workdir = req.service.workdir
    if not workdir or not name or "/" in name or name in (".", "..") or "\0" in name:
        return standin.text_response(404, "no such file\n")
    path = os.path.join(workdir, STREAMS_FOLDER, name)
    try:
        f = open(path, "rb")
    except OSError:
        return standin.text_response(404, "no such file\n")

    def write(handler):
        with f:
            size = os.fstat(f.fileno()).st_size
            _head(handler, 200, [("Content-Type", "application/octet-stream"),
                                 ("Content-Length", str(size))])
            if req.method == "HEAD":
                return
            try:
                handler.connection.sendfile(f)
            except (BrokenPipeError, ConnectionResetError, socket.timeout, OSError):
                handler.close_connection = True
    return _Streamed(write)


ROUTES = {"endless": _endless, "longer": _longer, "shorter": _shorter, "cut": _cut,
          "status": _status}


@standin.operation("/stream/*", verbs=("GET", "HEAD"))
def stream(req):
    tail = req.path[len("/stream/"):]
    if tail.startswith("file/"):
        return _file(req, urllib.parse.unquote(tail[len("file/"):]))
    route = ROUTES.get(tail)
    if route is None:
        return standin.text_response(404, "no such stream\n")
    try:
        return route(req)
    except ValueError as e:
        return _bad(str(e))
