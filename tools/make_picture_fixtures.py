#!/usr/bin/env python3
"""Makes the picture fixtures of the cell picture tests (tests/data/pictures).

The GIF files are written here byte by byte, so that their frame control
blocks, delays and frame positions are known exactly; ImageMagick's convert
writes the BMP, PNG, ICO and JPEG files.

usage: tools/make_picture_fixtures.py [output folder]
"""
import os
import struct
import subprocess
import sys

# Global colour table of every GIF: 0 red, 1 lime, 2 blue, 3 white.
PALETTE = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
MIN_CODE_SIZE = 2


def lzw(pixels):
    """Image data with 3-bit codes only: a clear code before every two pixels
    keeps the code table from growing, which any decoder reads."""
    clear, end = 1 << MIN_CODE_SIZE, (1 << MIN_CODE_SIZE) + 1
    codes = []
    for i, p in enumerate(pixels):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += MIN_CODE_SIZE + 1
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([MIN_CODE_SIZE])
    for at in range(0, len(out), 255):
        chunk = out[at : at + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def gif(width, height, frames, control_blocks=True):
    """frames: (left, top, width, height, colour, delay, transparent, disposal)."""
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF1, 0, 0) + PALETTE
    if len(frames) > 1:
        data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0"
    for left, top, w, h, colour, delay, transparent, disposal in frames:
        if control_blocks:
            packed = (disposal << 2) | (1 if transparent else 0)
            data += b"\x21\xF9\x04" + struct.pack("<BHB", packed, delay, 3 if transparent else 0) + b"\0"
        data += b"\x2C" + struct.pack("<HHHHB", left, top, w, h, 0) + lzw([colour] * (w * h))
    return data + b"\x3B"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "data", "pictures")
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    # Three frames on a 20 x 10 screen: red, a lime 8 x 6 patch at (4, 2)
    # with transparency and disposal 2, blue; delays 0.2 s, 0.5 s, 0.1 s.
    write("three.gif", gif(20, 10, [(0, 0, 20, 10, 0, 20, False, 1), (4, 2, 8, 6, 1, 50, True, 2),
                                    (0, 0, 20, 10, 2, 10, False, 1)]))
    # One 12 x 7 lime image without a graphic control extension.
    write("plain.gif", gif(12, 7, [(0, 0, 12, 7, 1, 0, False, 0)], control_blocks=False))
    # Fifty 16 x 12 frames, cycling red, lime, blue, 0.1 s each (benchmark).
    write("fifty.gif", gif(16, 12, [(0, 0, 16, 12, i % 3, 10, False, 1) for i in range(50)]))

    # 30 x 20: left half red, right half blue.
    halves = ["-size", "15x20", "xc:red", "-size", "15x20", "xc:blue", "+append", "+repage"]

    def convert(*args):
        subprocess.run(["convert", *args], check=True)

    convert(*halves, "-quality", "95", os.path.join(out, "halves.jpg"))
    convert(*halves, os.path.join(out, "halves.png"))
    convert(*halves, "-type", "TrueColor", "BMP3:" + os.path.join(out, "halves.bmp"))
    convert("-size", "24x16", "xc:lime", os.path.join(out, "lime.ico"))
    # 640 x 480 for the benchmark.
    convert("-size", "640x480", "gradient:red-blue", os.path.join(out, "big.png"))


if __name__ == "__main__":
    main()
