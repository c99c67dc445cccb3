#!/usr/bin/env python3
"""Self-test of the stand-in service: signature checking, scopes, files and ranges, faults,
the control API, the time responder and the start/stop commands."""

import http.client
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin  # noqa: E402

GUEST = "8096"

# Signatures computed outside Python with coreutils and OpenSSL, the signing keys scrambled by hand:
#   printf 'GET\n123\n1700000000000\n%s' $(printf 'uid123' | md5sum | cut -d' ' -f1) \
#     | openssl dgst -sha1 -hmac 'Zgasc4jgz' -binary | base64
# "Zebra7key" with the key 123 (digits 1,2,3 repeating): Z^1='[' kept, e^2=g, b^3=a, r^1=s,
# a^2=c, 7^3=4, k^1=j, e^2=g, y^3=z -> "Zgasc4jgz".
# "a-Bc9_x" with the key 40517 (4,0,5,1,7,...): a^4=e, '-' kept, B^5=G, c^1=b, 9^7='>' kept,
# _^4='[' kept, x^0=x -> "e-Gb9_x".
# Seventy "a" with the key 7: a^7=f -> seventy "f" (longer than an HMAC block).
VECTORS = {
    "get_empty_canonical": dict(
        verb="GET", uid="123", sk="Zebra7key", date="1700000000000", canonical="",
        content_hash="bbe77d21911e9a49063c6c4db33f62e4", sign="8JaT1mPlHxphg9HD3Y5S9clQivI="),
    "post_form": dict(
        verb="POST", uid="40517", sk="a-Bc9_x", date="1712345678901",
        canonical="account13800000000password\u79d8\u5bc6pw",
        content_hash="a1c785f354686090a18ad4124a7d16f3", sign="fayHADm2egWmfke3cP/alb3g2xk="),
    "get_long_secret": dict(
        verb="GET", uid="7", sk="a" * 70, date="1699999999999", canonical="gradeId3subjectId12",
        content_hash="cda253364930636f639b11ce5d863157", sign="7uyg48r4yJ8lVUtPclw1Ghy/6VE="),
}


class PrivateInstance:
    """A stand-in served from a thread of the test process."""

    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.tmp.name, "media"))
        self.service = standin.Service(self.tmp.name, GUEST)
        self.server = standin.StandInServer(self.service, 0)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever,
                                       kwargs={"poll_interval": 0.05}, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.tmp.cleanup()


class StandInTestCase(unittest.TestCase):
    instance = None

    @classmethod
    def setUpClass(cls):
        cls.instance = PrivateInstance()

    @classmethod
    def tearDownClass(cls):
        cls.instance.close()

    def setUp(self):
        self.scope = "s%d" % id(self)
        self.control("reset", {"scope": self.scope})

    def request(self, method, path, body=b"", headers=None, scope=None, timeout=10):
        """(status, headers dict lower-case, body bytes) of one request on a fresh connection."""
        conn = http.client.HTTPConnection(standin.HOST, self.instance.port, timeout=timeout)
        try:
            scope = self.scope if scope is None else scope
            prefix = "/t/" + scope if scope else ""
            conn.request(method, prefix + path, body=body, headers=headers or {})
            reply = conn.getresponse()
            data = reply.read()
            return reply.status, {k.lower(): v for k, v in reply.getheaders()}, data
        finally:
            conn.close()

    def control(self, name, payload=None, method="POST"):
        conn = http.client.HTTPConnection(standin.HOST, self.instance.port, timeout=10)
        try:
            body = json.dumps(payload).encode() if payload is not None else b""
            conn.request(method, "/__control/" + name, body=body)
            reply = conn.getresponse()
            return reply.status, json.loads(reply.read())
        finally:
            conn.close()

    def fault(self, path, kind, value=None, count=None, scope=None):
        request = {"scope": self.scope if scope is None else scope, "path": path, "kind": kind,
                "value": value}
        if count is not None:
            request["count"] = count
        status, answer = self.control("fault", request)
        self.assertEqual((status, answer), (200, {"ok": True}))

    def records(self, scope=None):
        status, answer = self.control("requests?scope=" + (self.scope if scope is None else scope),
                                      method="GET")
        self.assertEqual(status, 200)
        return answer


def api_headers(verb, uid=GUEST, ak="", sign="", date="1700000000000", content_md5=None):
    headers = {
        "Content-Type": "application/x-www-form-urlencoded",
        "HTTP-Verb": verb,
        "x-zeb-date": date,
        "x-zeb-deviceType": "3",
        "x-zeb-terminalType": "3",
        "x-zeb-systemType": "windows",
        "x-zeb-device": "dev-1",
        "x-zeb-sign": sign,
        "x-zeb-AK": ak,
        "x-zeb-uid": uid,
    }
    if content_md5 is not None:
        headers["Content-MD5"] = content_md5
    return headers


class SignatureTest(unittest.TestCase):
    def test_xor_scramble(self):
        cases = [
            (b"abcZ", 1, b"acbZ"),          # a^1 and Z^1 are punctuation: kept
            (b"bbb", 10, b"cbc"),           # digit 0 changes nothing
            (b"0000", 305, b"3053"),        # most significant digit first, repeating
            (b"Zebra7key", 123, b"Zgasc4jgz"),
            (b"a-Bc9_x", 40517, b"e-Gb9_x"),
            ("\u4f60\u597d".encode(), 9, "\u4f60\u597d".encode()),  # bytes >= 0x80 never change
            (b"", 8096, b""),
        ]
        for text, key, expected in cases:
            with self.subTest(text=text, key=key):
                self.assertEqual(standin.xor_scramble(text, key), expected)

    def test_hmac_sha1_matches_rfc2202(self):
        import base64
        cases = [
            (b"\x0b" * 20, b"Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"),
            (b"\xaa" * 80, b"Test Using Larger Than Block-Size Key - Hash Key First",
             "aa4ae5e15272d00e95705637ce8a3b55ed402112"),
        ]
        for key, message, digest in cases:
            with self.subTest(digest=digest):
                self.assertEqual(standin.hmac_sha1_base64(key, message),
                                 base64.b64encode(bytes.fromhex(digest)).decode())

    def test_signature_vectors(self):
        for name, v in VECTORS.items():
            with self.subTest(name):
                content_hash = standin.content_hash_for(v["verb"], v["canonical"], v["uid"])
                self.assertEqual(content_hash, v["content_hash"])
                sign = standin.signature(v["sk"], v["uid"], v["verb"], v["date"], content_hash)
                self.assertEqual(sign, v["sign"])
                self.assertEqual(len(sign), 28)


class RequestCheckTest(StandInTestCase):
    def setUp(self):
        super().setUp()
        for name, v in VECTORS.items():
            self.control("credentials", {"scope": self.scope, "uid": v["uid"], "ak": "AK-" + name,
                                         "sk": v["sk"]})

    def vector_request(self, name, path=None, body=None, **overrides):
        v = VECTORS[name]
        fields = dict(verb=v["verb"], uid=v["uid"], ak="AK-" + name, sign=v["sign"], date=v["date"])
        if v["verb"] == "POST":
            fields["content_md5"] = v["content_hash"]
        fields.update(overrides)
        if path is None:
            path = {"get_empty_canonical": "/echo",
                    "post_form": "/echo",
                    "get_long_secret": "/echo?gradeId=3&subjectId=12"}[name]
        if body is None:
            body = b"account=13800000000&password=%E7%A7%98%E5%AF%86pw" if v["verb"] == "POST" else b""
        return self.request(v["verb"], path, body, api_headers(**fields))

    def assert_rejected(self, reply):
        status, _, body = reply
        self.assertEqual(status, 401)
        self.assertEqual(json.loads(body), {"code": 10003, "msg": "signature check failed",
                                            "data": None})
        last = self.records()[-1]
        self.assertIs(last["verified"], False)
        self.assertTrue(last["reason"])

    def test_signed_requests_are_accepted(self):
        for name in VECTORS:
            with self.subTest(name):
                status, _, body = self.vector_request(name)
                self.assertEqual(status, 200, body)
                answer = json.loads(body)
                self.assertEqual(answer["code"], 10000)
                self.assertEqual(answer["data"]["uid"], VECTORS[name]["uid"])
                self.assertIs(self.records()[-1]["verified"], True)

    def test_post_fields_are_decoded_in_wire_order(self):
        status, _, body = self.vector_request("post_form")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["data"]["form"],
                         {"account": "13800000000", "password": "\u79d8\u5bc6pw"})
        self.assertEqual(self.records()[-1]["params"],
                         [["account", "13800000000"], ["password", "\u79d8\u5bc6pw"]])

    def test_guest_requests(self):
        status, _, body = self.request("GET", "/echo?b=2&a=1", headers=api_headers("GET"))
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["data"], {"method": "GET", "query": {"b": "2", "a": "1"},
                                                    "form": {}, "uid": GUEST})
        # headers left out count as empty
        headers = api_headers("POST")
        del headers["x-zeb-sign"], headers["x-zeb-AK"]
        status, _, _ = self.request("POST", "/echo", b"x=1", headers)
        self.assertEqual(status, 200)
        self.assert_rejected(self.request("GET", "/echo", headers=api_headers("GET", uid="123")))

    def test_faulty_requests_are_rejected(self):
        cases = {
            "wrong signature": dict(name="get_empty_canonical", sign="AAAAAAAAAAAAAAAAAAAAAAAAAAA="),
            "other date": dict(name="get_empty_canonical", date="1700000000001"),
            "unknown access key": dict(name="get_empty_canonical", ak="AK-nobody"),
            "key of another user": dict(name="get_empty_canonical", uid="40517"),
            "verb header differs": dict(name="get_empty_canonical", verb="POST"),
            "parameters reordered": dict(name="get_long_secret", path="/echo?subjectId=12&gradeId=3"),
            "parameter added": dict(name="get_empty_canonical", path="/echo?x=1"),
            "body differs from Content-MD5": dict(name="post_form", body=b"account=13800000001"),
            "Content-MD5 missing": dict(name="post_form", content_md5=""),
            "sign without access key": dict(name="get_empty_canonical", ak=""),
        }
        for label, case in cases.items():
            with self.subTest(label):
                self.assert_rejected(self.vector_request(**case))

    def test_fixed_headers_are_required(self):
        for header in ("HTTP-Verb", "x-zeb-deviceType", "x-zeb-terminalType", "x-zeb-systemType",
                       "Content-Type"):
            with self.subTest(header):
                headers = api_headers("GET")
                del headers[header]
                self.assert_rejected(self.request("GET", "/echo", headers=headers))

    def test_every_api_path_is_checked(self):
        self.assert_rejected(self.request("GET", "/app/no_such_operation"))
        self.assert_rejected(self.request("POST", "/applog/upload", b"a=1"))
        status, _, _ = self.request("GET", "/app/no_such_operation", headers=api_headers("GET"))
        self.assertEqual(status, 404)
        self.assertIs(self.records()[-1]["verified"], True)

    def test_faults_apply_before_the_check(self):
        self.fault("/app/anything", "code", 43001)
        status, _, body = self.request("GET", "/app/anything")
        self.assertEqual((status, json.loads(body)["code"]), (200, 43001))
        self.assertIs(self.records()[-1]["verified"], False)


class OperationTableTest(StandInTestCase):
    def tearDown(self):
        for path in ("/app/selftest/fields", "/app/selftest/state", "/app/selftest/broken"):
            standin.OPERATIONS.pop(path, None)
        standin.PREFIX_OPERATIONS.pop("/app/selftest/any/", None)

    def test_registered_canonical_rule(self):
        @standin.operation("/app/selftest/fields", verbs=("GET",), canonical=("gradeId", "subjectId"))
        def fields(req):
            return {"grade": req.arg("gradeId")}
        # the rule fixes the order: the wire order no longer matters
        v = VECTORS["get_long_secret"]
        self.control("credentials", {"scope": self.scope, "uid": 7, "ak": "AK7", "sk": v["sk"]})
        status, _, body = self.request("GET", "/app/selftest/fields?subjectId=12&gradeId=3",
                                       headers=api_headers("GET", "7", "AK7", v["sign"], v["date"]))
        self.assertEqual(status, 200, body)
        self.assertEqual(json.loads(body), {"code": 10000, "msg": "ok", "data": {"grade": "3"}})
        status, _, _ = self.request("POST", "/app/selftest/fields", b"",
                                    api_headers("POST", content_md5=standin.md5_hex("")))
        self.assertEqual(status, 405)

    def test_handlers_replies_and_scope_state(self):
        @standin.operation("/app/selftest/state", verbs=("POST",))
        def state(req):
            if req.is_guest:
                raise standin.ApiError(43001, "sign in first")
            counter = req.scope.state("selftest", lambda: {"n": 0})
            with req.scope.lock:
                counter["n"] += 1
                return {"n": counter["n"]}

        @standin.operation("/app/selftest/any/*", verbs=("GET",))
        def any_below(req):
            return standin.Response(200, req.path, "text/plain")

        @standin.operation("/app/selftest/broken")
        def broken(req):
            raise RuntimeError("boom")

        status, _, body = self.request("POST", "/app/selftest/state", b"", api_headers("POST"))
        self.assertEqual(json.loads(body), {"code": 43001, "msg": "sign in first", "data": None})

        ak, sk = self.instance.service.scope(self.scope).issue_credentials("555")
        canonical_hash = standin.md5_hex("")

        def signed_post(scope):
            sign = standin.signature(sk, "555", "POST", "1", canonical_hash)
            return self.request("POST", "/app/selftest/state", b"",
                                api_headers("POST", "555", ak, sign, "1", canonical_hash), scope=scope)
        for expected in (1, 2):
            status, _, body = signed_post(self.scope)
            self.assertEqual(json.loads(body)["data"], {"n": expected})
        # another scope neither knows the credentials nor shares the state
        other = self.scope + "-other"
        self.control("reset", {"scope": other})
        self.assertEqual(signed_post(other)[0], 401)
        self.control("reset", {"scope": self.scope})
        self.assertEqual(signed_post(self.scope)[0], 401)

        status, _, body = self.request("GET", "/app/selftest/any/x/y", headers=api_headers("GET"))
        self.assertEqual((status, body), (200, b"/app/selftest/any/x/y"))
        status, _, body = self.request("GET", "/app/selftest/broken", headers=api_headers("GET"))
        self.assertEqual(status, 500)
        self.assertIn(b"boom", body)


class FilesTest(StandInTestCase):
    DATA = bytes(range(10))

    def test_put_and_get_ranges(self):
        self.assertEqual(self.request("PUT", "/files/d.bin", self.DATA)[0:3:2], (200, b""))
        cases = [
            (None, 200, self.DATA, None),
            ("bytes=0-0", 206, self.DATA[:1], "bytes 0-0/10"),
            ("bytes=2-5", 206, self.DATA[2:6], "bytes 2-5/10"),
            ("bytes=5-", 206, self.DATA[5:], "bytes 5-9/10"),
            ("bytes=-3", 206, self.DATA[7:], "bytes 7-9/10"),
            ("bytes=-100", 206, self.DATA, "bytes 0-9/10"),
            ("bytes=8-100", 206, self.DATA[8:], "bytes 8-9/10"),
            ("bytes=10-", 416, b"", "bytes */10"),
            ("bytes=-0", 416, b"", "bytes */10"),
            ("bytes=5-2", 200, self.DATA, None),        # invalid: ignored
            ("bytes=0-1,4-5", 200, self.DATA, None),    # several ranges: whole file
            ("lines=0-1", 200, self.DATA, None),
        ]
        for header, status, body, content_range in cases:
            with self.subTest(header):
                got_status, got_headers, got_body = self.request(
                    "GET", "/files/d.bin", headers={"Range": header} if header else {})
                self.assertEqual((got_status, got_body), (status, body))
                self.assertEqual(got_headers.get("content-range"), content_range)
                self.assertEqual(got_headers["content-length"], str(len(body)))
                self.assertEqual(got_headers["accept-ranges"], "bytes")

    def test_head_post_types_and_missing(self):
        self.request("POST", "/files/page.html", b"<p>x</p>")
        status, headers, body = self.request("HEAD", "/files/page.html")
        self.assertEqual((status, body), (200, b""))
        self.assertEqual(headers["content-length"], "8")
        self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
        self.assertEqual(self.request("GET", "/files/nothing.bin")[0], 404)
        self.assertEqual(self.request("DELETE", "/files/page.html")[0], 405)

    def test_chunked_upload(self):
        conn = http.client.HTTPConnection(standin.HOST, self.instance.port, timeout=10)
        conn.request("PUT", "/t/%s/files/c.txt" % self.scope, body=iter([b"abc", b"defg"]),
                     encode_chunked=True)
        self.assertEqual(conn.getresponse().status, 200)
        conn.close()
        self.assertEqual(self.request("GET", "/files/c.txt")[2], b"abcdefg")

    def test_scopes_keep_apart(self):
        self.request("PUT", "/files/a.txt", b"alpha")
        other = self.scope + "-b"
        self.control("reset", {"scope": other})
        self.assertEqual(self.request("GET", "/files/a.txt", scope=other)[0], 404)
        self.assertEqual(self.request("GET", "/files/a.txt", scope="")[0], 404)
        self.assertEqual(self.request("GET", "/files/a.txt")[2], b"alpha")
        self.assertEqual([r["method"] for r in self.records()], ["PUT", "GET"])
        self.assertEqual([(r["method"], r["path"]) for r in self.records(other)], [("GET", "/files/a.txt")])
        self.control("reset", {"scope": self.scope})
        self.assertEqual(self.records(), [])
        self.assertEqual(self.request("GET", "/files/a.txt")[0], 404)

    def test_static_files_are_confined(self):
        media = os.path.join(self.instance.tmp.name, "media")
        with open(os.path.join(media, "clip.mp4"), "wb") as f:
            f.write(b"0123456789")
        status, headers, body = self.request("GET", "/static/image.png")
        self.assertEqual((status, headers["content-type"], body[:8]), (200, "image/png", b"\x89PNG\r\n\x1a\n"))
        status, headers, body = self.request("GET", "/static/clip.mp4", headers={"Range": "bytes=-4"})
        self.assertEqual((status, headers["content-type"], body), (206, "video/mp4", b"6789"))
        self.assertEqual(self.request("GET", "/static/hello.txt", scope="")[0], 200)
        for path in ("/static/../standin.py", "/static/%2e%2e/standin.py", "/static//etc/passwd",
                     "/static/%2Fetc%2Fpasswd", "/static/./hello.txt", "/static/", "/static/nothing"):
            with self.subTest(path):
                self.assertEqual(self.request("GET", path)[0], 404)
        self.assertEqual(self.request("PUT", "/static/hello.txt", b"x")[0], 405)

    def test_loop_redirects(self):
        status, headers, _ = self.request("GET", "/loop/3")
        self.assertEqual((status, headers["location"]), (302, "/t/%s/loop/4" % self.scope))
        status, headers, _ = self.request("GET", "/loop/0", scope="")
        self.assertEqual((status, headers["location"]), (302, "/loop/1"))

    def test_keep_alive(self):
        self.request("PUT", "/files/k.txt", b"k")
        conn = http.client.HTTPConnection(standin.HOST, self.instance.port, timeout=10)
        try:
            for path in ("/files/k.txt", "/files/missing", "/static/hello.txt"):
                conn.request("GET", "/t/%s%s" % (self.scope, path))
                reply = conn.getresponse()
                reply.read()
                if path == "/files/k.txt":
                    first_socket = conn.sock
                self.assertIs(conn.sock, first_socket)
        finally:
            conn.close()


class StreamsTest(StandInTestCase):
    """Bodies of operations/streams.py, read off a raw socket to see their framing."""

    def raw(self, path, limit=None):
        """(head bytes, body bytes as sent, how the connection ended: "closed" or "reset")."""
        sock = socket.create_connection((standin.HOST, self.instance.port), timeout=10)
        data = b""
        ended = "closed"
        try:
            sock.sendall(("GET /t/%s%s HTTP/1.1\r\nHost: x\r\n\r\n" % (self.scope, path)).encode())
            while limit is None or len(data) < limit:
                piece = sock.recv(1 << 16)
                if not piece:
                    break
                data += piece
        except ConnectionResetError:
            ended = "reset"
        finally:
            sock.close()
        head, _, body = data.partition(b"\r\n\r\n")
        return head, body, ended

    @staticmethod
    def unchunk(body):
        out, rest = b"", body
        while rest:
            size_line, _, rest = rest.partition(b"\r\n")
            size = int(size_line, 16)
            if size == 0:
                return out, True
            out, rest = out + rest[:size], rest[size + 2:]
        return out, False

    def pattern(self, size):
        return sys.modules["standin_operations_streams"].pattern_bytes(0, size)

    def test_framings(self):
        head, body, _ = self.raw("/stream/longer?length=1000&extra=500")
        self.assertIn(b"Content-Length: 1000", head)
        self.assertIn(b"Transfer-Encoding: chunked", head)
        self.assertEqual(self.unchunk(body), (self.pattern(1500), True))
        head, body, _ = self.raw("/stream/longer?length=1000&extra=500&framing=plain")
        self.assertNotIn(b"chunked", head)
        self.assertEqual(body, self.pattern(1500))
        head, body, ended = self.raw("/stream/shorter?length=100000&sent=70000")
        self.assertIn(b"Content-Length: 100000", head)
        self.assertEqual((body, ended), (self.pattern(70000), "closed"))
        head, body, ended = self.raw("/stream/cut?sent=300000")
        self.assertEqual(ended, "reset")
        data, complete = self.unchunk(body)
        self.assertFalse(complete)
        self.assertEqual(data, self.pattern(len(data)))

    def test_endless_and_status(self):
        head, body, _ = self.raw("/stream/endless", limit=3 << 20)
        self.assertTrue(head.startswith(b"HTTP/1.1 200"))
        self.assertGreaterEqual(len(body), 3 << 20)
        head, body, _ = self.raw("/stream/status?code=302&to=%2Fstatic%2Fhello.txt", limit=1 << 20)
        self.assertTrue(head.startswith(b"HTTP/1.1 302"))
        self.assertIn(b"Location: /static/hello.txt", head)
        self.assertGreaterEqual(len(body), 1 << 20)
        for path in ("/stream/status?code=200", "/stream/shorter?length=5&sent=5", "/stream/cut",
                     "/stream/longer?length=x&extra=1", "/stream/nothing"):
            with self.subTest(path):
                self.assertIn(self.request("GET", path)[0], (400, 404))

    def test_files_are_sent_from_their_folder(self):
        folder = os.path.join(self.instance.tmp.name, "streams")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "big.bin"), "wb") as f:
            f.truncate(3 << 20)
            f.seek(1 << 20)
            f.write(b"marker")
        status, headers, body = self.request("GET", "/stream/file/big.bin")
        self.assertEqual((status, headers["content-length"], len(body)), (200, str(3 << 20), 3 << 20))
        self.assertEqual(body[1 << 20:(1 << 20) + 6], b"marker")
        for name in ("missing.bin", "..%2Fmedia", "%2E%2E", ""):
            with self.subTest(name):
                self.assertEqual(self.request("GET", "/stream/file/" + name)[0], 404)


class FaultTest(StandInTestCase):
    def setUp(self):
        super().setUp()
        self.request("PUT", "/files/f.json", b'{"fine":true}')

    def test_fault_kinds(self):
        cases = [
            ("status", 500, 500, b"scripted status 500\n", None),
            ("status", 404, 404, b"scripted status 404\n", None),
            ("status", 204, 204, b"", None),
            ("redirect", "/t/elsewhere/x", 302, b"redirect\n", "/t/elsewhere/x"),
            ("code", 60002, 200, b'{"code": 60002, "msg": "scripted", "data": null}', None),
            ("body", "{\"code\":10008}", 200, b'{"code":10008}', None),
            ("delay", 0, 200, b'{"fine":true}', None),
        ]
        for kind, value, status, body, location in cases:
            with self.subTest(kind=kind, value=value):
                self.fault("/files/f.json", kind, value, count=1)
                got_status, headers, got_body = self.request("GET", "/files/f.json")
                self.assertEqual((got_status, got_body), (status, body))
                self.assertEqual(headers.get("location"), location)
                self.assertEqual(self.request("GET", "/files/f.json")[2], b'{"fine":true}')

    def test_bad_json(self):
        self.fault("/echo", "badjson")
        status, _, body = self.request("GET", "/echo")
        self.assertEqual(status, 200)
        self.assertRaises(ValueError, json.loads, body)

    def test_delay(self):
        self.fault("/files/f.json", "delay", 200, count=1)
        began = time.monotonic()
        self.assertEqual(self.request("GET", "/files/f.json")[0:3:2], (200, b'{"fine":true}'))
        self.assertGreaterEqual(time.monotonic() - began, 0.19)

    def test_close(self):
        self.fault("/files/f.json", "close", count=1)
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.request("GET", "/files/f.json")
        self.assertEqual(self.request("GET", "/files/f.json")[0], 200)

    def test_hang_until_client_leaves(self):
        self.fault("/files/f.json", "hang", count=1)
        with self.assertRaises(socket.timeout):
            self.request("GET", "/files/f.json", timeout=0.3)
        self.assertEqual(self.request("GET", "/files/f.json")[0], 200)

    def test_hang_is_bounded(self):
        saved = standin.HANG_LIMIT_S
        standin.HANG_LIMIT_S = 0.5
        try:
            self.fault("/files/f.json", "hang", count=1)
            with self.assertRaises(http.client.RemoteDisconnected):
                self.request("GET", "/files/f.json", timeout=10)
        finally:
            standin.HANG_LIMIT_S = saved

    def test_media_faults(self):
        body = bytes(range(256)) * 16
        self.request("PUT", "/files/clip.mp4", body)
        # no ranges: the whole file, without Accept-Ranges
        self.fault("/files/clip.mp4", "noranges", count=1)
        status, headers, got = self.request("GET", "/files/clip.mp4", headers={"Range": "bytes=100-"})
        self.assertEqual((status, got, headers.get("accept-ranges")), (200, body, None))
        # stall: the headers with the full length and the first bytes, then nothing
        for sent in (0, 1000):
            with self.subTest(stall=sent):
                self.fault("/files/clip.mp4", "stall", sent, count=1)
                conn = http.client.HTTPConnection(standin.HOST, self.instance.port, timeout=0.5)
                try:
                    conn.request("GET", "/t/%s/files/clip.mp4" % self.scope)
                    reply = conn.getresponse()
                    self.assertEqual((reply.status, reply.getheader("Content-Length")), (200, str(len(body))))
                    self.assertEqual(reply.read(sent) if sent else b"", body[:sent])
                    with self.assertRaises(socket.timeout):
                        reply.read(1)
                finally:
                    conn.close()
        # trickle: everything arrives, at the rate asked for
        self.fault("/files/clip.mp4", "trickle", 20000, count=1)
        began = time.monotonic()
        self.assertEqual(self.request("GET", "/files/clip.mp4")[0:3:2], (200, body))
        self.assertGreaterEqual(time.monotonic() - began, 0.1)
        # faults used up: ranges are served again
        self.assertEqual(self.request("GET", "/files/clip.mp4", headers={"Range": "bytes=100-"})[0:3:2],
                         (206, body[100:]))

    def test_counts_and_order(self):
        self.fault("/files/f.json", "status", 500, count=2)
        self.fault("/files/f.json", "code", 43002, count=1)
        statuses = [self.request("GET", "/files/f.json")[0:3:2] for _ in range(4)]
        self.assertEqual([s for s, _ in statuses], [500, 500, 200, 200])
        self.assertEqual(json.loads(statuses[2][1])["code"], 43002)
        self.assertEqual(statuses[3][1], b'{"fine":true}')
        # an unlimited fault holds until another one replaces it, or until reset
        self.fault("/files/f.json", "status", 500)
        self.assertEqual([self.request("GET", "/files/f.json")[0] for _ in range(3)], [500] * 3)
        self.fault("/files/f.json", "status", 404, count=-1)
        self.assertEqual(self.request("GET", "/files/f.json")[0], 404)
        # the query is ignored; other scopes and paths are untouched
        self.assertEqual(self.request("GET", "/files/f.json?x=1")[0], 404)
        other = self.scope + "-x"
        self.control("reset", {"scope": other})
        self.request("PUT", "/files/f.json", b"{}", scope=other)
        self.assertEqual(self.request("GET", "/files/f.json", scope=other)[0], 200)
        self.control("reset", {"scope": self.scope})
        self.request("PUT", "/files/f.json", b"{}")
        self.assertEqual(self.request("GET", "/files/f.json")[0], 200)

    def test_faults_are_recorded_requests(self):
        self.fault("/files/f.json", "status", 500, count=1)
        self.request("GET", "/files/f.json")
        self.assertEqual(self.records()[-1]["path"], "/files/f.json")

    def test_invalid_fault_specs(self):
        cases = [
            {"path": "/x", "kind": "explode"},
            {"path": "x", "kind": "status", "value": 500},
            {"path": "/x", "kind": "status", "value": "many"},
            {"path": "/x", "kind": "status", "value": 99},
            {"path": "/x", "kind": "delay", "value": 3600000},
            {"path": "/x", "kind": "stall", "value": -1},
            {"path": "/x", "kind": "trickle", "value": 0},
            {"path": "/x", "kind": "redirect"},
            {"path": "/x", "kind": "code", "value": 1, "count": 0},
            {"path": "/x", "kind": "code", "value": 1, "scope": "../etc"},
        ]
        for request in cases:
            with self.subTest(request):
                request.setdefault("scope", self.scope)
                status, answer = self.control("fault", request)
                self.assertEqual(status, 400)
                self.assertIs(answer["ok"], False)


class MediaFaultTest(StandInTestCase):
    DATA = bytes(range(256)) * 64   # 16 KiB

    def setUp(self):
        super().setUp()
        self.request("PUT", "/files/m.bin", self.DATA)

    def raw_get(self, headers="", timeout=10):
        """Status line and headers, and the body bytes read until the server closes or goes quiet."""
        sock = socket.create_connection((standin.HOST, self.instance.port), timeout=timeout)
        try:
            sock.sendall(("GET /t/%s/files/m.bin HTTP/1.1\r\nHost: x\r\n%s\r\n" % (self.scope, headers)).encode())
            data = b""
            try:
                while True:
                    chunk = sock.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            except socket.timeout:
                pass
        finally:
            sock.close()
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = dict(line.lower().split(": ", 1) for line in lines[1:])
        return lines[0], headers, body

    def test_throttle_keeps_the_rate(self):
        self.fault("/files/m.bin", "throttle", 32 * 1024, count=1)
        began = time.monotonic()
        status, _, body = self.request("GET", "/files/m.bin")
        self.assertEqual((status, body), (200, self.DATA))
        self.assertGreaterEqual(time.monotonic() - began, 0.45)
        self.assertEqual(self.request("GET", "/files/m.bin")[2], self.DATA)

    def test_cut_closes_after_the_bytes(self):
        self.fault("/files/m.bin", "cut", 1000, count=1)
        status, headers, body = self.raw_get()
        self.assertIn(" 200 ", status)
        self.assertEqual(headers["content-length"], str(len(self.DATA)))
        self.assertEqual(body, self.DATA[:1000])

    def test_stall_is_recorded_and_holds(self):
        self.fault("/files/m.bin", "stall", 100, count=1)
        status, headers, body = self.raw_get("Range: bytes=10-\r\n", timeout=0.5)
        self.assertIn(" 206 ", status)
        self.assertEqual(body, self.DATA[10:110])
        methods = [(r["method"], r["path"]) for r in self.records()]
        self.assertEqual(methods[-2:], [("GET", "/files/m.bin"), ("STALL", "/files/m.bin")])

    def test_noseek_sends_everything_without_length(self):
        self.fault("/files/m.bin", "noseek", count=1)
        status, headers, body = self.request("GET", "/files/m.bin", headers={"Range": "bytes=100-"})
        self.assertEqual((status, body), (200, self.DATA))
        self.assertEqual(headers.get("transfer-encoding"), "chunked")
        self.assertNotIn("content-length", headers)
        self.assertNotIn("accept-ranges", headers)

    def test_faults_apply_in_order(self):
        self.fault("/files/m.bin", "delay", 0, count=1)
        self.fault("/files/m.bin", "cut", 10, count=1)
        self.assertEqual(self.raw_get()[2], self.DATA)
        self.assertEqual(self.raw_get()[2], self.DATA[:10])
        self.assertEqual(self.raw_get()[2], self.DATA)

    def test_invalid_media_faults(self):
        for request in ({"path": "/x", "kind": "throttle", "value": 0},
                        {"path": "/x", "kind": "cut", "value": -1},
                        {"path": "/x", "kind": "stall", "value": "many"},
                        {"path": "/x", "kind": "cut", "value": True}):
            with self.subTest(request):
                request["scope"] = self.scope
                status, answer = self.control("fault", request)
                self.assertEqual(status, 400)
                self.assertIs(answer["ok"], False)


class ControlTest(StandInTestCase):
    def test_ping_and_unknown(self):
        self.assertEqual(self.control("ping", method="GET"), (200, {"ok": True}))
        self.assertEqual(self.control("nothing", {})[0], 404)
        self.assertEqual(self.control("reset", method="GET")[0], 405)

    def test_options_switch_data_on_per_scope(self):
        # The pupil's own practice class is listed only where the option is on.
        ak, sk = self.instance.service.scope(self.scope).issue_credentials("5150")
        canonical = "user_id5150"
        content_hash = standin.content_hash_for("POST", canonical, "5150")

        def class_ids():
            sign = standin.signature(sk, "5150", "POST", "1", content_hash)
            status, _, body = self.request("POST", "/app/zuoye/get_zuoye_class_list", b"user_id=5150",
                                           api_headers("POST", "5150", ak, sign, "1", content_hash))
            self.assertEqual(status, 200)
            return [str(row["classId"]) for row in json.loads(body)["data"]]

        self.assertEqual(class_ids(), ["7", "8"])
        self.assertEqual(self.control("option", {"scope": self.scope, "name": "homework-own-class",
                                                 "value": True}), (200, {"ok": True}))
        self.assertEqual(class_ids(), ["7", "8", "12"])
        self.assertEqual(self.instance.service.scope(self.scope + "-x").option("homework-own-class"), None)
        self.assertEqual(self.control("option", {"scope": self.scope, "name": ""})[0], 400)
        self.control("reset", {"scope": self.scope})
        self.assertIsNone(self.instance.service.scope(self.scope).option("homework-own-class"))

    def test_record_fields(self):
        headers = api_headers("POST")
        headers["X-Mixed-Case"] = "v"
        self.request("POST", "/echo?q=%E4%BD%A0", "a=1&b=\u00e9".encode("utf-8"), headers)
        record = self.records()[-1]
        self.assertEqual(record["method"], "POST")
        self.assertEqual(record["path"], "/echo")
        self.assertEqual(record["query"], "q=%E4%BD%A0")
        self.assertEqual(record["params"], [["q", "\u4f60"], ["a", "1"], ["b", "\u00e9"]])
        self.assertEqual(record["headers"]["X-Mixed-Case"], "v")
        self.assertEqual(record["headers"]["x-zeb-systemType"], "windows")
        self.assertEqual(record["body"].encode("latin-1"), "a=1&b=\u00e9".encode("utf-8"))
        self.assertIs(record["verified"], True)
        self.assertIsNone(record["reason"])
        self.request("GET", "/static/hello.txt")
        self.assertIsNone(self.records()[-1]["verified"])


class TimeResponderTest(unittest.TestCase):
    def test_answers_client_packets(self):
        responder = standin.TimeResponder(0)
        responder.start()
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            sock.settimeout(5)
            transmit = b"\x12\x34\x56\x78\x9a\xbc\xde\xf0"
            sock.sendto(bytes([0x23]) + bytes(39) + transmit, (standin.HOST, responder.port))
            answer, _ = sock.recvfrom(512)
            self.assertEqual(len(answer), 48)
            self.assertEqual(answer[0] & 0x07, 4)         # server mode
            self.assertEqual((answer[0] >> 3) & 0x07, 4)  # the client's version
            self.assertEqual(answer[24:32], transmit)     # originate = client's transmit time
            seconds = struct.unpack("!I", answer[40:44])[0] - 2208988800
            self.assertLess(abs(seconds - time.time()), 5)
            # packets that are not client requests get no answer
            sock.settimeout(0.3)
            sock.sendto(bytes([0x24]) + bytes(47), (standin.HOST, responder.port))
            self.assertRaises(socket.timeout, sock.recvfrom, 512)
        finally:
            sock.close()
            responder.stop()


class TimeBehaviourTest(StandInTestCase):
    """The responder's misbehaviours, set through the control API."""

    def setUp(self):
        super().setUp()
        self.responder = standin.TimeResponder(0, self.instance.service.time)
        self.responder.start()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.settimeout(5)

    def tearDown(self):
        self.control("time", {"mode": "normal"})
        self.sock.close()
        self.responder.stop()

    def ask(self):
        transmit = b"\x01\x02\x03\x04\x05\x06\x07\x08"
        self.sock.sendto(bytes([0x1B]) + bytes(39) + transmit, (standin.HOST, self.responder.port))
        return transmit

    def answer_seconds(self, answer):
        return struct.unpack("!I", answer[40:44])[0] - 2208988800

    def test_offset(self):
        self.assertEqual(self.control("time", {"mode": "offset", "seconds": -7200}), (200, {"ok": True}))
        self.ask()
        answer, _ = self.sock.recvfrom(512)
        self.assertLess(abs(self.answer_seconds(answer) - (time.time() - 7200)), 5)

    def test_short_and_double(self):
        self.control("time", {"mode": "short"})
        transmit = self.ask()
        answer, _ = self.sock.recvfrom(512)
        self.assertEqual(len(answer), 8)
        self.control("time", {"mode": "double", "seconds": 0})
        self.ask()
        first, _ = self.sock.recvfrom(512)
        second, _ = self.sock.recvfrom(512)
        self.assertEqual((len(first), len(second)), (48, 48))
        self.assertEqual(first[24:32], transmit)
        self.assertEqual(second[24:32], transmit)
        self.assertLess(abs(self.answer_seconds(first) - (time.time() + standin.WRONG_TIME_S)), 5)
        self.assertLess(abs(self.answer_seconds(second) - time.time()), 5)

    def test_silent(self):
        self.control("time", {"mode": "silent"})
        self.ask()
        self.sock.settimeout(0.3)
        self.assertRaises(socket.timeout, self.sock.recvfrom, 512)

    def test_bad_requests(self):
        self.assertEqual(self.control("time", {"mode": "sometimes"})[0], 400)
        self.assertEqual(self.control("time", {"mode": "offset", "seconds": "1"})[0], 400)
        self.assertEqual(self.control("time", [1])[0], 400)
        self.assertEqual(self.control("time", method="GET")[0], 405)


class WebSitesTest(StandInTestCase):
    """The passport, desktop, user-centre and foreign sites of the web views."""

    def test_login_page_records_the_device_and_hands_out_keys(self):
        status, headers, body = self.request("GET", "/passport/deskThirdLogin?device_type=3&device_id=AB12")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/html"))
        page = body.decode("utf-8")
        keys = json.loads(page.split("var pageKeys = ", 1)[1].split(";", 1)[0])
        self.assertEqual((keys["userId"], keys["userName"]), (1234567, "13800000001"))
        scope = self.instance.service.scope(self.scope)
        self.assertEqual(scope.lookup_credentials(keys["ak"]), ("1234567", keys["sk"]))
        self.assertEqual(scope.state("websites", dict).device_ids, ["AB12"])
        self.assertIn("receiveWrongMsgByQt", page)

    def test_received_calls_are_recorded(self):
        status, _, body = self.request("POST", "/passport/received", b"fn=receiveWrongMsgByQt&text=%E4%BD%A0",
                                       {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual((status, body), (204, b""))
        self.assertEqual(self.records()[-1]["params"], [["fn", "receiveWrongMsgByQt"], ["text", "\u4f60"]])

    def test_site_pages(self):
        for path in ("/desktop/view/login/desktop_login.html", "/usercenter/index.html", "/foreign/page.html",
                     "/passport/terms.html"):
            status, headers, _ = self.request("GET", path)
            self.assertEqual((path, status), (path, 200))
            self.assertTrue(headers["content-type"].startswith("text/html"))
        for path in ("/desktop/", "/desktop/missing.html", "/desktop/../passport/terms.html",
                     "/desktop/%2e%2e/passport/terms.html", "/foreign/../../standin.py"):
            self.assertEqual((path, self.request("GET", path)[0]), (path, 404))
        self.assertEqual(self.request("POST", "/foreign/page.html")[0], 405)


class PicturesTest(StandInTestCase):
    """The image host's painted avatars and pop-up pictures, and the pages the main window opens."""

    def assert_png(self, path, size):
        status, headers, body = self.request("GET", path)
        self.assertEqual((path, status, headers["content-type"]), (path, 200, "image/png"))
        self.assertEqual(body[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", body[16:24]), size)
        return body

    def test_avatars_and_banners(self):
        avatar = self.assert_png("/pictures/avatar/52017.png", (120, 120))
        self.assertEqual(self.request("GET", "/pictures/avatar/52017.png")[2], avatar)
        self.assertNotEqual(self.assert_png("/pictures/avatar/40517.png", (120, 120)), avatar)
        for name in ("spring(offer);v=2.png", "spring%28offer%29%3Bv%3D2.png", "a%20b.png"):
            self.assert_png("/pictures/market/" + name, (600, 300))
        for path in ("/pictures/market/offer.jpg", "/pictures/market/.png", "/pictures/avatar/x/1.png",
                     "/pictures/market/"):
            self.assertEqual((path, self.request("GET", path)[0]), (path, 404))
        self.assertEqual(self.request("POST", "/pictures/avatar/1.png")[0], 405)

    def test_main_window_pages(self):
        for path in ("/usercenter/view/vip/vip_rights.html", "/usercenter/view/miscellaneous/privacy.html",
                     "/usercenter/view/excellent/desktop_excellent_info.html",
                     "/desktop/view/desktop/openVip.html"):
            status, headers, _ = self.request("GET", path)
            self.assertEqual((path, status), (path, 200))
            self.assertTrue(headers["content-type"].startswith("text/html"))


class HomeSitesTest(StandInTestCase):
    """The signed link of the home tab's web view, the catalogue pages and the grades they filter."""

    def signed_link(self, callback, uid="6160", ak="AK-home", sk="sk-Home_1", date="1700000000000"):
        canonical = ("HTTP-VerbGET" + "callbackUrl" + callback + "x-zeb-AK" + ak + "x-zeb-date" + date
                     + "x-zeb-device" + "DEV-1" + "x-zeb-deviceType3" + "x-zeb-uid" + uid)
        sign = standin.signature(sk, uid, "GET", date, standin.md5_hex(canonical))
        return ("/passport/deskAutoLogin?HTTP-Verb=GET&x-zeb-AK=%s&x-zeb-date=%s&x-zeb-device=DEV-1"
                "&x-zeb-deviceType=3&x-zeb-uid=%s&x-zeb-sign=%s&callbackUrl=%s" % (
                    ak, date, uid, urllib.parse.quote(sign, safe="-._~"),
                    urllib.parse.quote(callback.encode("gb2312"), safe="-._~")))

    def links(self):
        return self.instance.service.scope(self.scope).state("homesites", dict).links

    def test_signed_link_forwards_to_its_page(self):
        self.assertEqual(self.control("credentials", {"scope": self.scope, "uid": "6160", "ak": "AK-home",
                                                      "sk": "sk-Home_1"})[0], 200)
        page = "http://127.0.0.1/t/x/desktop/view/search/desktop_index.html?q=\u4e2d\u6587"
        status, headers, _ = self.request("GET", self.signed_link(page))
        # The address is decoded from GB2312; the header carries it as UTF-8 percent-encoding.
        self.assertEqual((status, headers["location"]),
                         (302, "http://127.0.0.1/t/x/desktop/view/search/desktop_index.html?q=%E4%B8%AD%E6%96%87"))
        self.assertEqual(self.links(), [(page, True, None)])

    def test_refused_links(self):
        self.assertEqual(self.control("credentials", {"scope": self.scope, "uid": "6160", "ak": "AK-home",
                                                      "sk": "sk-Home_1"})[0], 200)
        page = "http://127.0.0.1/desktop/view/sync/desktop_sync.html"
        good = self.signed_link(page)
        for link in (self.signed_link(page, sk="another"), self.signed_link(page, ak="AK-unknown"),
                     self.signed_link(page, uid="6161"), good.replace("callbackUrl=", "callbackUrl=x"),
                     good.split("&callbackUrl=")[0], good.replace("&x-zeb-date=1700000000000", "")):
            status, _, _ = self.request("GET", link)
            self.assertEqual((link, status), (link, 403))
        self.assertEqual([checked for _, checked, _ in self.links()], [False] * 6)

    def test_catalogue_pages_and_their_reports(self):
        for path in ("view/excellent/desktop_excellent_list.html", "view/sync/desktop_sync.html",
                     "view/dictation/desktop_dictationIndex.html", "view/sync/desktop_area.html",
                     "view/newspaper/desktop_newspaperAnswer.html", "view/newspaper/desktop_newspaperListen.html",
                     "view/search/desktop_index.html", "view/desktop/my_buy.html", "view/personal/my_order.html"):
            status, headers, body = self.request("GET", "/desktop/" + path)
            self.assertEqual((path, status), (path, 200))
            self.assertIn(b"../../assets/catalogue.js", body)
        status, headers, body = self.request("GET", "/desktop/assets/catalogue.js")
        self.assertEqual(status, 200)
        for function in (b"receiveInfoByQt", b"receiveSearchInfoByQt", b"receiveUserInfoByQt",
                         b"receiveOpenCourseDetailsByQt", b"receivePlayerPauseByQt", b"callBridge"):
            self.assertIn(function, body)
        status, _, body = self.request("POST", "/desktop/received", b"fn=receiveInfoByQt&text=%7B%7D",
                                       {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual((status, body), (204, b""))
        self.assertEqual(self.records()[-1]["params"], [["fn", "receiveInfoByQt"], ["text", "{}"]])

    def test_grades_of_a_stage_as_the_bars_read_them(self):
        status, _, body = self.request("GET", "/app/home/get_grade_knowledge?learn_stage=2",
                                       headers=api_headers("GET", content_md5=None))
        self.assertEqual(status, 200)
        data = json.loads(body)["data"]
        self.assertEqual(data["gradeIds"], [7, 8, 9, 654])
        self.assertEqual(data["grade654"], [1, 2, 3, 6])
        self.assertEqual(sorted(data), ["grade654", "grade7", "grade8", "grade9", "gradeIds"])


class LessonWalkTest(StandInTestCase):
    """The lesson a pupil walks to from the catalogue: chapter 3101's first lesson, its media and
    its PDF course-ware."""

    def api_get(self, path):
        status, _, body = self.request("GET", path, headers=api_headers("GET"))
        self.assertEqual(status, 200, body)
        answer = json.loads(body)
        self.assertEqual(answer["code"], 10000, answer)
        return answer["data"]

    def test_lesson_900101(self):
        lessons = self.api_get("/app/found/course?chapter_id=3101&course_plate_id=2&grade_id=7")
        first = lessons[0]
        self.assertEqual((first["id"], first["coursewareType"]), (900101, 1))
        media = self.api_get("/app/found/get_url?data_id=900101&grade_id=7&plate_id=2&curriculum_type=1"
                             "&course_type=10")
        self.assertTrue(media["playVideoUrl"].endswith("/t/%s/static/lesson60.mp4" % self.scope))
        ware = self.api_get("/app/found/get_courseware?id=900101&type=1&course_type=10")
        self.assertEqual(ware["coursewareType"], 4)
        address = urllib.parse.urlsplit(ware["courseware"])
        self.assertEqual(address.path, "/t/%s/files/lesson-900101.pdf" % self.scope)
        status, headers, body = self.request("GET", "/files/lesson-900101.pdf")
        self.assertEqual((status, headers["content-type"], body[:5]), (200, "application/pdf", b"%PDF-"))
        # the list row names an answer sheet as well: it is there
        self.assertEqual(first["coursewareAnswerType"], 1)
        answer = self.api_get("/app/found/get_courseware?id=900101&type=2&course_type=10")
        self.assertEqual(answer["coursewareType"], 3)
        self.assertTrue(answer["courseware"].endswith("/files/answer-900101.md"))


class CommandLineTest(unittest.TestCase):
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "standin.py")

    def run_script(self, *args):
        return subprocess.run([sys.executable, self.SCRIPT] + list(args), capture_output=True,
                              text=True, timeout=90)

    def test_start_stop_and_media(self):
        with tempfile.TemporaryDirectory() as tmp:
            info_path = os.path.join(tmp, "info", "standin.json")
            workdir = os.path.join(tmp, "work")
            done = self.run_script("start", "--info", info_path, "--workdir", workdir)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stderr, "")
            with open(info_path) as f:
                info = json.load(f)
            self.assertEqual(sorted(info), ["pid", "port", "udpPort", "workdir"])
            self.assertEqual(info["workdir"], workdir)
            conn = http.client.HTTPConnection(standin.HOST, info["port"], timeout=10)
            conn.request("GET", "/static/hello.txt")
            self.assertEqual(conn.getresponse().read(), b"Hello from the stand-in.\n")
            conn.close()
            with open(os.path.join(workdir, "standin.log")) as f:
                self.assertIn("GET /static/hello.txt", f.read())

            media = os.path.join(workdir, "media")
            have_ffmpeg = shutil.which("ffmpeg") and shutil.which("ffprobe")
            if have_ffmpeg:
                self.check_media(media)
                made = {n: os.stat(os.path.join(media, n)).st_mtime_ns for n in os.listdir(media)}

            # a second start replaces the first instance and reuses the media
            done = self.run_script("start", "--info", info_path, "--workdir", workdir)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(info_path) as f:
                second = json.load(f)
            self.assertNotEqual(second["pid"], info["pid"])
            self.assertFalse(os.path.exists("/proc/%d" % info["pid"]) and standin._alive(info["pid"]))
            if have_ffmpeg:
                self.assertEqual(made, {n: os.stat(os.path.join(media, n)).st_mtime_ns
                                        for n in os.listdir(media)})

            done = self.run_script("stop", "--info", info_path)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertFalse(os.path.exists(info_path))
            self.assertFalse(standin._alive(second["pid"]))
            self.assertEqual(self.run_script("stop", "--info", info_path).returncode, 0)

    def check_media(self, media):
        def probe(name):
            out = subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json",
                                  os.path.join(media, name)], capture_output=True, text=True, timeout=30)
            self.assertEqual(out.returncode, 0, out.stderr)
            return json.loads(out.stdout)

        lesson = probe("lesson.mp4")
        video = [s for s in lesson["streams"] if s["codec_type"] == "video"][0]
        audio = [s for s in lesson["streams"] if s["codec_type"] == "audio"][0]
        self.assertEqual((video["codec_name"], video["width"], video["height"], video["pix_fmt"],
                          video["r_frame_rate"]), ("h264", 320, 240, "yuv420p", "25/1"))
        self.assertEqual(audio["codec_name"], "aac")
        self.assertAlmostEqual(float(lesson["format"]["duration"]), 5.0, delta=0.1)
        self.assertAlmostEqual(float(probe("intro.mp4")["format"]["duration"]), 2.0, delta=0.1)
        song = probe("audio.mp3")
        self.assertEqual(song["format"]["format_name"], "mp3")
        self.assertAlmostEqual(float(song["format"]["duration"]), 3.0, delta=0.1)
        cover = [s for s in song["streams"] if s["codec_type"] == "video"]
        self.assertEqual(len(cover), 1)
        self.assertEqual(cover[0]["disposition"]["attached_pic"], 1)
        self.assertAlmostEqual(float(probe("lesson60.mp4")["format"]["duration"]), 60.0, delta=0.2)
        multi = [s["codec_type"] for s in probe("multi.mp4")["streams"]]
        self.assertEqual(multi, ["video", "audio", "audio", "subtitle"])
        self.assertEqual([s["codec_name"] for s in probe("tone.m4a")["streams"]], ["aac"])


if __name__ == "__main__":
    unittest.main()
