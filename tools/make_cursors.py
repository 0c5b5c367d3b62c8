#!/usr/bin/env python3
"""Draws the table's own mouse cursors as 32 x 32 PNG files.

resources/cursors/<id>.png, transparent, black with a white outline:
  8010 row selection (arrow pointing right), 8011 column selection (arrow
  pointing down), 8012 select all and the selection resizer (arrow pointing
  down and right), 8014 cell-select mode (a thin cross).
The hot spots are the arrow tips and the cross's centre; platform/qt/QtHost.cpp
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


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cursors")
    os.makedirs(root, exist_ok=True)
    for ident, mask in ((8010, arrow_right), (8011, arrow_down), (8012, arrow_diagonal), (8014, cross)):
        png(os.path.join(root, "%d.png" % ident), outlined(mask))


if __name__ == "__main__":
    main()
