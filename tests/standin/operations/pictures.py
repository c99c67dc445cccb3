"""Pictures of the service's image host, painted on request: user avatars and pop-up pictures.

    /pictures/avatar/<uid>.png      a round face on a square in the user's own colour
    /pictures/market/<name>.png     a 600 x 300 offer banner; any name of the host ends in ".png"
                                    (names with "(", ")", ";", spaces are served as well)

Both are PNG files made here with the standard library, so that no picture is kept in the tree.
The same name always gives the same bytes.
"""

import functools
import hashlib
import struct
import zlib

import standin

AVATAR_SIZE = 120
BANNER_SIZE = (600, 300)


def png_bytes(width, height, pixel):
    """A truecolour PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def _colour_of(text):
    digest = hashlib.sha1(text.encode("utf-8")).digest()
    return tuple(80 + b % 140 for b in digest[:3])


@functools.lru_cache(maxsize=64)
def avatar(uid):
    size = AVATAR_SIZE
    back = _colour_of("avatar" + uid)
    skin = (250, 214, 178)
    hair = (60, 44, 36)
    centre = size / 2.0

    def pixel(x, y):
        dx, dy = x - centre, y - centre * 0.9
        head = dx * dx + dy * dy <= (size * 0.3) ** 2
        if head:
            if y < centre * 0.65:
                return hair
            eye = ((x - centre * 0.8) ** 2 + (y - centre * 0.85) ** 2 <= 16
                   or (x - centre * 1.2) ** 2 + (y - centre * 0.85) ** 2 <= 16)
            return (40, 40, 40) if eye else skin
        shoulders = (dx * dx) / (size * 0.45) ** 2 + ((y - size) ** 2) / (size * 0.32) ** 2 <= 1.0
        return (47, 179, 255) if shoulders else back

    return png_bytes(size, size, pixel)


@functools.lru_cache(maxsize=64)
def banner(stem):
    width, height = BANNER_SIZE
    accent = _colour_of("banner" + stem)

    def pixel(x, y):
        # A warm gradient, a bright disc and three diagonal ribbons.
        t = x / (width - 1)
        r = int(255 * (1 - t) + accent[0] * t)
        g = int(150 * (1 - t) + accent[1] * t)
        b = int(60 * (1 - t) + accent[2] * t)
        if (x - width * 0.75) ** 2 + (y - height * 0.45) ** 2 <= (height * 0.28) ** 2:
            return (255, 246, 200)
        if ((x + y) // 24) % 9 == 0 and x < width * 0.55:
            return (255, 255, 255)
        return (r, g, b)

    return png_bytes(width, height, pixel)


def _picture(req, prefix, paint):
    name = req.path[len(prefix):]
    if not name.endswith(".png") or "/" in name or len(name) <= len(".png"):
        return standin.text_response(404, "no such picture\n")
    return standin.Response(200, paint(name[:-len(".png")]), "image/png")


@standin.operation("/pictures/avatar/*", verbs=("GET", "HEAD"))
def avatar_picture(req):
    return _picture(req, "/pictures/avatar/", avatar)


@standin.operation("/pictures/market/*", verbs=("GET", "HEAD"))
def market_picture(req):
    return _picture(req, "/pictures/market/", banner)
