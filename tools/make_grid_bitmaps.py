#!/usr/bin/env python3
"""Draws the table's check-box, radio-button, node, filter, spin-arrow, search-bar and panning-marker glyphs and writes them
as BMP files into resources/ (run again after changing a drawing).

Every glyph has the key colour magenta in its top-left pixel: the table
draws the bitmaps with that colour left out."""
import os
import struct
import sys

KEY = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def write_bmp(path, pixels, bits):
    """pixels: rows top to bottom of (r, g, b); bits 4, 8 or 24."""
    h, w = len(pixels), len(pixels[0])
    palette = []
    if bits < 24:
        for row in pixels:
            for p in row:
                if p not in palette:
                    palette.append(p)
        assert len(palette) <= (1 << bits), path
        palette += [BLACK] * ((1 << bits) - len(palette))
    stride = ((w * bits + 31) // 32) * 4
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        if bits == 24:
            for r, g, b in row:
                line += bytes((b, g, r))
        elif bits == 8:
            line += bytes(palette.index(p) for p in row)
        else:
            idx = [palette.index(p) for p in row] + [0]
            line += bytes((idx[i] << 4) | (idx[i + 1] if i + 1 < w else 0) for i in range(0, w, 2))
        line += b"\0" * (stride - len(line))
        body += line
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(body), 2835, 2835,
                       len(palette), 0)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(head + info + pal + body)
    os.replace(tmp, path)


def canvas(w, h):
    return [[KEY] * w for _ in range(h)]


def rect(px, l, t, r, b, c):
    for y in range(t, b):
        for x in range(l, r):
            px[y][x] = c


def frame(px, l, t, r, b, c):
    for x in range(l, r):
        px[t][x] = px[b - 1][x] = c
    for y in range(t, b):
        px[y][l] = px[y][r - 1] = c


def tick(px, x0, y0, c):
    # A tick of three-pixel strokes: down-right 3 steps, then up-right 4.
    pts = [(0, 2), (1, 3), (2, 4), (3, 3), (4, 2), (5, 1), (6, 0)]
    for dx, dy in pts:
        for k in range(3):
            px[y0 + dy + k][x0 + dx] = c


def check(size, box, frame_c, face_top, face_bottom, tick_c, checked):
    px = canvas(size, size)
    l, t = (size - box) // 2, (size - box) // 2
    for y in range(t + 1, t + box - 1):
        i, n = y - t - 1, box - 3
        px[y][l + 1:l + box - 1] = [tuple(a + (b - a) * i // max(1, n) for a, b in zip(face_top, face_bottom))] * (box - 2)
    frame(px, l, t, l + box, t + box, frame_c)
    if checked:
        tick(px, l + (box - 7) // 2, t + (box - 7) // 2, tick_c)
    return px


def radio(size, frame_c, face, dot_c, selected):
    px = canvas(size, size)
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= 6.0:
                px[y][x] = face
            if 5.2 < d <= 6.4:
                px[y][x] = frame_c
            if selected and d <= 2.6:
                px[y][x] = dot_c
    return px


def node(size, frame_c, face, sign_c, expanded):
    px = canvas(size, size)
    rect(px, 1, 1, size - 1, size - 1, face)
    frame(px, 1, 1, size - 1, size - 1, frame_c)
    m = size // 2
    for x in range(3, size - 3):
        px[m][x] = sign_c
    if not expanded:
        for y in range(3, size - 3):
            px[y][m] = sign_c
    return px


def leaf(size, open_):
    # A small folder: closed is a filled tab and body, open has a slanted front.
    px = canvas(size, size)
    body, dark = (0xF0, 0xD0, 0x60), (0x90, 0x70, 0x10)
    rect(px, 1, 2, 5, 4, body)
    rect(px, 1, 3, size - 1, size - 2, body)
    frame(px, 1, 3, size - 1, size - 2, dark)
    if open_:
        for i, y in enumerate(range(6, size - 2)):
            for x in range(3 + i // 2, size - 1):
                px[y][x] = (0xFF, 0xE8, 0x90)
    return px


def funnel():
    # The filter drop-down mark of a header cell: a black funnel outline.
    rows = [
        "................",
        "................",
        "................",
        "...##########...",
        "...#........#...",
        "....#......#....",
        ".....#....#.....",
        "......#..#......",
        "......#..#......",
        "......#..#......",
        "......#..#......",
        "......#.##......",
        "......###.......",
        "................",
        "................",
        "................",
    ]
    return [[BLACK if c == "#" else KEY for c in line] for line in rows]


def spin_arrow(up):
    """The spin buttons' 9 x 6 arrow: a black triangle."""
    px = canvas(9, 6)
    rows = range(1, 5) if up else range(4, 0, -1)
    for i, y in enumerate(rows):
        for x in range(4 - i, 5 + i):
            px[y][x] = BLACK
    return px


def close_mark(background, cross):
    """The search bar's 14 x 14 close glyph: a cross, on a rounded square when hot or down."""
    px = canvas(14, 14)
    if background:
        rect(px, 1, 1, 13, 13, background)
        for x, y in ((1, 1), (12, 1), (1, 12), (12, 12)):
            px[y][x] = KEY
    for y in range(4, 10):
        for x in range(4, 10):
            if abs(x - y) <= 1 or abs(x - (13 - y)) <= 1:
                px[y][x] = cross
    return px


def arrow(up, body, edge):
    """The find buttons' 16 x 16 arrow: a shaft and a head, pointing down or up."""
    px = canvas(16, 16)
    shape = [
        "................",
        "................",
        "......####......",
        "......#..#......",
        "......#..#......",
        "......#..#......",
        "......#..#......",
        "...####..####...",
        "....#......#....",
        ".....#....#.....",
        "......#..#......",
        ".......##.......",
        "................",
        "................",
        "................",
        "................",
    ]
    if up:
        shape.reverse()
    for y, line in enumerate(shape):
        for x, c in enumerate(line):
            if c == "#":
                px[y][x] = edge
    # Fill between the outline's walls on each line.
    for y in range(16):
        xs = [x for x in range(16) if px[y][x] == edge]
        if len(xs) >= 2:
            for x in range(xs[0] + 1, xs[-1]):
                if px[y][x] == KEY:
                    px[y][x] = body
    return px


def highlighter(tip, barrel, mark):
    """The highlight toggle's 16 x 16 glyph: a marker pen over a stroke of its colour."""
    rows = [
        "................",
        "...........#....",
        "..........###...",
        ".........#####..",
        "........#####...",
        ".......#####....",
        "......#####.....",
        ".....#####......",
        "....#####.......",
        "....o###........",
        "...oo##.........",
        "...ooo..........",
        ".mmmmmmmmmmmmmm.",
        ".mmmmmmmmmmmmmm.",
        ".mmmmmmmmmmmmmm.",
        "................",
    ]
    colours = {"#": barrel, "o": tip, "m": mark}
    return [[colours.get(c, KEY) for c in line] for line in rows]


def pan_marker(vertical, horizontal):
    """The 26 x 26 panning marker: a round disc with a centre dot and the arrows of the directions it pans."""
    px = canvas(26, 26)
    edge, face, mark = (0x40, 0x40, 0x40), (0xF0, 0xF0, 0xF0), BLACK
    for y in range(26):
        for x in range(26):
            d = ((x - 12.5) ** 2 + (y - 12.5) ** 2) ** 0.5
            if d <= 12.5:
                px[y][x] = edge if d > 11.3 else face
    for y in range(11, 15):
        for x in range(11, 15):
            px[y][x] = mark
    for i in range(4):
        for x in range(12 - i, 14 + i):
            if vertical:
                px[3 + i][x] = mark        # up
                px[22 - i][x] = mark       # down
            if horizontal:
                px[x][3 + i] = mark        # left
                px[x][22 - i] = mark       # right
    return px


def main(out):
    os.makedirs(out, exist_ok=True)
    xp_on = dict(frame_c=(0x1C, 0x51, 0x80), face_top=(0xDC, 0xDC, 0xD7), face_bottom=WHITE, tick_c=(0x21, 0xA1, 0x21))
    xp_off = dict(frame_c=(0xCA, 0xC8, 0xBB), face_top=WHITE, face_bottom=WHITE, tick_c=(0xCA, 0xC8, 0xBB))
    duz_on = dict(frame_c=(0x00, 0x00, 0x80), face_top=WHITE, face_bottom=WHITE, tick_c=BLACK)
    duz_off = dict(frame_c=(0x80, 0x80, 0x80), face_top=(0xC0, 0xC0, 0xC0), face_bottom=(0xC0, 0xC0, 0xC0), tick_c=(0x80, 0x80, 0x80))
    # Order in each style: checked, unchecked, checked disabled, unchecked disabled.
    glyphs = {
        "RZGCHK01": (check(20, 14, checked=True, **duz_on), 4),
        "RZGCHK02": (check(20, 14, checked=False, **duz_on), 4),
        "RZGCHK03": (check(20, 14, checked=True, **duz_off), 4),
        "RZGCHK04": (check(20, 14, checked=False, **duz_off), 4),
        "RZGCHK05": (check(16, 13, checked=True, **xp_on), 24),
        "RZGCHK06": (check(16, 13, checked=False, **xp_on), 24),
        "RZGCHK07": (check(16, 13, checked=True, **xp_off), 24),
        "RZGCHK08": (check(16, 13, checked=False, **xp_off), 24),
        "RZGRAD01": (radio(16, (0, 0, 0x80), WHITE, BLACK, True), 4),
        "RZGRAD02": (radio(16, (0, 0, 0x80), WHITE, BLACK, False), 4),
        "RZGRAD03": (radio(16, (0x80, 0x80, 0x80), (0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80), True), 4),
        "RZGRAD04": (radio(16, (0x80, 0x80, 0x80), (0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80), False), 4),
        "RZGRAD05": (radio(16, (0x1C, 0x51, 0x80), WHITE, (0x21, 0xA1, 0x21), True), 8),
        "RZGRAD06": (radio(16, (0x1C, 0x51, 0x80), WHITE, (0x21, 0xA1, 0x21), False), 8),
        "RZGRAD07": (radio(16, (0xCA, 0xC8, 0xBB), WHITE, (0xCA, 0xC8, 0xBB), True), 8),
        "RZGRAD08": (radio(16, (0xCA, 0xC8, 0xBB), WHITE, (0xCA, 0xC8, 0xBB), False), 8),
        "RZGLEAFOPEN": (leaf(12, True), 8),
        "RZGLEAFCLOSE": (leaf(12, False), 8),
        "XPNODEO": (node(11, (0x78, 0x98, 0xB5), WHITE, BLACK, True), 24),
        "XPNODEC": (node(11, (0x78, 0x98, 0xB5), WHITE, BLACK, False), 24),
        "RZGFILT": (funnel(), 4),
        "ZudSpinUp": (spin_arrow(True), 4),
        "ZudSpinDown": (spin_arrow(False), 4),
        # The search bar: normal, hot and down close glyphs; normal and disabled arrows and highlighter.
        "RZGCLOSE": (close_mark(None, (0x50, 0x50, 0x50)), 4),
        "RZGCLOSEH": (close_mark((0xE8, 0x60, 0x50), WHITE), 4),
        "RZGCLOSED": (close_mark((0xA0, 0x28, 0x20), WHITE), 4),
        "RZGARDOWN": (arrow(False, (0x40, 0xA0, 0x40), (0x10, 0x60, 0x10)), 4),
        "RZGARDOWND": (arrow(False, (0xD0, 0xD0, 0xD0), (0x90, 0x90, 0x90)), 4),
        "RZGARUP": (arrow(True, (0x40, 0xA0, 0x40), (0x10, 0x60, 0x10)), 4),
        "RZGARUPD": (arrow(True, (0xD0, 0xD0, 0xD0), (0x90, 0x90, 0x90)), 4),
        "RZGHI": (highlighter(BLACK, (0x30, 0x60, 0xC0), (0xFF, 0xF0, 0x40)), 4),
        "RZGHID": (highlighter((0x80, 0x80, 0x80), (0xB0, 0xB0, 0xB0), (0xE0, 0xE0, 0xE0)), 4),
        "INTLI1": (pan_marker(True, True), 4),
        "INTLI2": (pan_marker(False, True), 4),
        "INTLI3": (pan_marker(True, False), 4),
    }
    for name, (px, bits) in glyphs.items():
        write_bmp(os.path.join(out, name + ".bmp"), px, bits)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
