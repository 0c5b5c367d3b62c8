#!/usr/bin/python3
"""xlrd's view of a workbook a table was exported into.

  office_export_peer.py BEFORE AFTER TARGET

Every sheet of BEFORE must be in AFTER, in the same order, with the same
cells (type, value, number format), TARGET aside; prints what differs and
exits with 1. Then prints the sheet names of AFTER ("sheet NAME") and TARGET's
cells as "cell ROW COL VALUE" (0-based, text as it is, numbers by repr).
"""
import sys

import xlrd


def cells(book, sheet):
    out = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            out.append((r, c, cell.ctype, repr(cell.value), book.format_map[xf.format_key].format_str))
    return out


def main(before, after, target):
    b = xlrd.open_workbook(before, formatting_info=True)
    a = xlrd.open_workbook(after, formatting_info=True)
    kept = [s.name for s in a.sheets() if s.name != target]
    expected = [s.name for s in b.sheets() if s.name != target]
    diffs = []
    if kept != expected:
        diffs.append("sheets %r != %r" % (kept, expected))
    for name in expected:
        if name in kept and cells(b, b.sheet_by_name(name)) != cells(a, a.sheet_by_name(name)):
            diffs.append("sheet %s changed" % name)
    for d in diffs:
        print(d)
    for s in a.sheets():
        print("sheet " + s.name)
    t = a.sheet_by_name(target)
    for r, c, ctype, value, fmt in cells(a, t):
        v = t.cell(r, c).value
        print("cell %d %d %s" % (r, c, v if isinstance(v, str) else repr(v)))
    return 1 if diffs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
