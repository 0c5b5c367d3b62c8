#!/usr/bin/python3
"""Makes tests/data/gridimport/props.xls with python3-xlwt: cells with fonts,
colours, fills, alignment and rotation, for the table import's cell-property
tests.

Run: /usr/bin/python3 tools/make_gridimport_fixtures.py
"""
import os

import xlwt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "gridimport")


def main():
    os.makedirs(OUT, exist_ok=True)
    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("Props")
    # Row 0: fonts.
    s.write(0, 0, "太字赤", xlwt.easyxf("font: name Arial, height 280, bold on, colour red"))
    s.write(0, 1, "italic", xlwt.easyxf("font: italic on, struck_out on, underline single"))
    s.write(0, 2, "plain")
    # Row 1: fills.
    s.write(1, 0, "yellow", xlwt.easyxf("pattern: pattern solid, fore_colour yellow"))
    s.write(1, 1, "none")
    # Row 2: horizontal alignment; general by value type.
    s.write(2, 0, "L", xlwt.easyxf("align: horiz left"))
    s.write(2, 1, "C", xlwt.easyxf("align: horiz center"))
    s.write(2, 2, "R", xlwt.easyxf("align: horiz right"))
    s.write(2, 3, "text")
    s.write(2, 4, 12.5)
    s.write(2, 5, True)
    # Row 3: rotation as stored: 45, 180 (90 down), 255 (stacked).
    s.write(3, 0, "up45", xlwt.easyxf("align: rotation 45"))
    s.write(3, 1, "down90", xlwt.easyxf("align: rotation -90"))
    stacked = xlwt.easyxf("")
    stacked.alignment.rota = 255
    s.write(3, 2, "stacked", stacked)
    s.write(3, 3, "flat")
    # Row 4: formulas.
    s.write(4, 0, 2)
    s.write(4, 1, xlwt.Formula("A5*3"))
    s.write(4, 2, xlwt.Formula('"a"&"b"'))
    # Sheet rows 7..10 (1-based): a level-1 group holding a level-2 group in
    # rows 8..9; row 11 at level 0, then a lone level-1 row 12.
    for r, level in ((6, 1), (7, 2), (8, 2), (9, 1), (11, 1)):
        s.write(r, 0, "level %d" % level)
        s.row(r).level = level
    s.write(10, 0, "top")
    book.save(os.path.join(OUT, "props.xls"))


if __name__ == "__main__":
    main()
