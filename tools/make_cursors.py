#!/usr/bin/env python3
"""Draws the table's own mouse cursors as 32 x 32 PNG files.

resources/cursors/<id>.png, transparent, black with a white outline:
  8010 row selection (arrow pointing right), 8011 column selection (arrow
  pointing down), 8012 select all and the selection resizer (arrow pointing
  down and right), 8014 cell-select mode (a thin cross); the panning cursors
  8000 at rest (a ring with four arrow heads), 8001 down, 8002 left, 8003
  right, 8004 up, 8005 up-right, 8006 up-left, 8007 down-right, 8008
  down-left (a dot with an arrow pointing that way).
The hot spots are the arrow tips and the centres of the cross and of the
panning cursors; platform/qt/QtHost.cpp
holds them. Run from the repository root: python3 tools/make_cursors.py
"""
import os
import struct
import zlib

SIZE = 32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def outlined(mask):
    """Black where mask is set, white on the pixels around it."""
    img = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if mask(x, y):
                img[y][x] = BLACK
            elif any(mask(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                img[y][x] = WHITE
    return img


def arrow_right(x, y):
    # Shaft from x 4 to 19 on rows 14..17, head from x 18 to the tip at (27, 15).
    if 4 <= x <= 19 and 14 <= y <= 17:
        return True
    return 18 <= x <= 27 and abs(y - 15.5) <= (27 - x) * 0.9


def arrow_down(x, y):
    return arrow_right(y, x)


def arrow_diagonal(x, y):
    # The right arrow turned by 45 degrees about the cursor's centre.
    u = (x - y) * 0.7071 + 15.5
    v = (x + y) * 0.7071 - 15.5 * 1.4142 + 15.5
    return 0 <= u < SIZE and 0 <= v < SIZE and arrow_right(round(v), round(u))


def cross(x, y):
    return (15 <= x <= 16 and 4 <= y <= 27) or (15 <= y <= 16 and 4 <= x <= 27)


def pan_rest(x, y):
    d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
    if 4.5 <= d <= 6 or d <= 1.5:
        return True
    # Arrow heads 9 to 13 pixels out, one per direction.
    for ux, uy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        u = (x - 15.5) * ux + (y - 15.5) * uy
        v = (x - 15.5) * uy - (y - 15.5) * ux
        if 9 <= u <= 13 and abs(v) <= (13 - u) * 0.9:
            return True
    return False


def pan_arrow(ux, uy):
    """A dot at the centre and an arrow from it pointing along (ux, uy)."""
    n = (ux * ux + uy * uy) ** 0.5
    ux, uy = ux / n, uy / n

    def mask(x, y):
        if ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5 <= 2:
            return True
        u = (x - 15.5) * ux + (y - 15.5) * uy
        v = (x - 15.5) * uy - (y - 15.5) * ux
        if 4 <= u <= 9 and abs(v) <= 1.2:
            return True
        return 8 <= u <= 14 and abs(v) <= (14 - u) * 0.9

    return mask


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cursors")
    os.makedirs(root, exist_ok=True)
    for ident, mask in ((8010, arrow_right), (8011, arrow_down), (8012, arrow_diagonal), (8014, cross)):
        png(os.path.join(root, "%d.png" % ident), outlined(mask))
    pans = ((8000, pan_rest), (8001, pan_arrow(0, 1)), (8002, pan_arrow(-1, 0)), (8003, pan_arrow(1, 0)),
            (8004, pan_arrow(0, -1)), (8005, pan_arrow(1, -1)), (8006, pan_arrow(-1, -1)),
            (8007, pan_arrow(1, 1)), (8008, pan_arrow(-1, 1)))
    for ident, mask in pans:
        png(os.path.join(root, "%d.png" % ident), outlined(mask))


if __name__ == "__main__":
    main()
