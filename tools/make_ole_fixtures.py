#!/usr/bin/python3
"""Makes the compound-file fixtures of tests/data/ole/ with other programs:
xlwt, LibreOffice headless, and a version 4 file laid out by hand here (no
common tool writes version 4) whose directory tree is a degenerate chain.

Run: /usr/bin/python3 tools/make_ole_fixtures.py   (LibreOffice must be installed)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import xlwt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "ole")


def xlwt_files():
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    sheet.write(0, 0, "風量")
    sheet.write(0, 1, 42.5)
    book.save(os.path.join(OUT, "xlwt_small.xls"))

    book = xlwt.Workbook()
    for s in range(2):
        sheet = book.add_sheet("S%d" % s)
        for r in range(800):
            sheet.write(r, 0, r * 1.5)
            sheet.write(r, 1, "row %d of sheet %d" % (r, s))
    book.save(os.path.join(OUT, "xlwt_rows.xls"))


def libreoffice_file():
    with tempfile.TemporaryDirectory() as tmp:
        csv = os.path.join(tmp, "lo_calc.csv")
        with open(csv, "w", encoding="utf-8") as f:
            for r in range(200):
                f.write("%d,item %d,%g\n" % (r, r, r / 7.0))
        env = dict(os.environ, HOME=tmp)
        subprocess.run(["soffice", "--headless", "--norestore", "--convert-to", "xls:MS Excel 97",
                        "--outdir", tmp, csv], check=True, env=env, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "lo_calc.xls"), os.path.join(OUT, "lo_calc.xls"))


def v4_unbalanced():
    """Version 4 (4096-byte sectors): sector 0 FAT, 1 directory, 2 mini FAT,
    3 mini stream, 4-5 the stream "Big". The root's elements hang as a chain of
    right links, black all along: legal to read though not balanced."""
    ss = 4096
    end, free, fatsect, nostream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    alpha = bytes((i * 7) & 0xFF for i in range(100))
    inner = b"inner stream of the sub-storage"
    big = bytes((i * 13 + 5) & 0xFF for i in range(5000))

    header = bytearray(ss)
    header[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 4, 0xFFFE, 12, 6)
    struct.pack_into("<IIIIIIIII", header, 0x28, 1, 1, 1, 0, 4096, 2, 1, end, 0)
    for i in range(109):
        struct.pack_into("<I", header, 0x4C + 4 * i, 0 if i == 0 else free)

    fat = [free] * (ss // 4)
    fat[0] = fatsect
    fat[1] = end
    fat[2] = end
    fat[3] = end
    fat[4], fat[5] = 5, end
    fat_sector = struct.pack("<%dI" % len(fat), *fat)

    minifat = [free] * (ss // 4)
    minifat[0], minifat[1] = 1, end  # Alpha: mini sectors 0-1
    minifat[2] = end                 # Inner: mini sector 2
    minifat_sector = struct.pack("<%dI" % len(minifat), *minifat)
    ministream = (alpha.ljust(128, b"\0") + inner).ljust(ss, b"\0")

    def entry(name, kind, left, right, child, start, size):
        e = bytearray(128)
        raw = name.encode("utf-16-le") + b"\0\0"
        e[0:len(raw)] = raw
        struct.pack_into("<HBB", e, 64, len(raw), kind, 1)
        struct.pack_into("<III", e, 68, left, right, child)
        struct.pack_into("<IQ", e, 116, start, size)
        return bytes(e)

    # Order by length then upper case: Big < Sub < Alpha; chained through right links.
    entries = [
        entry("Root Entry", 5, nostream, nostream, 1, 3, 192),
        entry("Big", 2, nostream, 2, nostream, 4, len(big)),
        entry("Sub", 1, nostream, 3, 4, 0, 0),
        entry("Alpha", 2, nostream, nostream, nostream, 0, len(alpha)),
        entry("Inner", 2, nostream, nostream, nostream, 2, len(inner)),
    ]
    unused = bytearray(128)
    struct.pack_into("<III", unused, 68, nostream, nostream, nostream)
    directory = b"".join(entries) + bytes(unused) * (ss // 128 - len(entries))

    data = bytes(header) + fat_sector + directory + minifat_sector + ministream + big.ljust(2 * ss, b"\0")
    with open(os.path.join(OUT, "v4_unbalanced.cfb"), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    xlwt_files()
    v4_unbalanced()
    if shutil.which("soffice"):
        libreoffice_file()
    else:
        print("soffice not found: lo_calc.xls not remade", file=sys.stderr)


if __name__ == "__main__":
    main()
