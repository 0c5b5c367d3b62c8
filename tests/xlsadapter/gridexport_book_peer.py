#!/usr/bin/python3
"""Peers' view of a table exported into one sheet of an existing workbook.

  gridexport_book_peer.py BEFORE AFTER TARGET [SHEET:ROW:COL ...]

Checks that every stream but the workbook stream is byte-identical (olefile)
and that xlrd reads every other sheet (names, visibility, cells with their
types, values, number formats, fonts and fills, merges, column widths, row
heights) and every defined name as before; prints what differs and exits with
1. The cells given (0-based) hold formulas reading the target sheet: their
values may change and are printed as "follows SHEET ROW COL VALUE". Then prints "selected N" for each selected sheet (from 0) and the target
sheet as xlrd reads it: "cell ROW COL VALUE" for
every non-empty cell, "merged ...", "width COL WIDTH" for its first columns,
and as LibreOffice converts it to CSV: "csv LINE" per line.
"""
import glob
import os
import sys
import tempfile

import olefile
import xlrd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)


def streams(path):
    with olefile.OleFileIO(path) as ole:
        return {"/".join(p): ole.openstream(p).read() for p in ole.listdir() if p[-1] != "Workbook"}


def sheet_view(book, sheet, follows):
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            value = "follows" if (sheet.name, r, c) in follows else (cell.ctype, repr(cell.value))
            cells.append((r, c, value, book.format_map[xf.format_key].format_str,
                          font.name, font.height, font.weight, font.colour_index,
                          xf.background.fill_pattern, xf.background.pattern_colour_index))
    return (sheet.name, sheet.visibility, cells, sorted(sheet.merged_cells),
            sorted((k, v.width, v.hidden) for k, v in sheet.colinfo_map.items()),
            sorted((k, v.height, v.hidden) for k, v in sheet.rowinfo_map.items()))


def names(book):
    return sorted((n.name, n.scope, n.raw_formula) for n in book.name_obj_list)


def compare(before, after, target, follows):
    diffs = []
    if streams(before) != streams(after):
        diffs.append("streams differ")
    b = xlrd.open_workbook(before, formatting_info=True)
    a = xlrd.open_workbook(after, formatting_info=True)
    if [s.name for s in b.sheets()] != [s.name for s in a.sheets()]:
        diffs.append("sheets %r != %r" % ([s.name for s in b.sheets()], [s.name for s in a.sheets()]))
    for sb, sa in zip(b.sheets(), a.sheets()):
        if sb.name == target:
            continue
        vb, va = sheet_view(b, sb, follows), sheet_view(a, sa, follows)
        for i, what in enumerate(("name", "visibility", "cells", "merges", "widths", "heights")):
            if vb[i] != va[i]:
                extra = ""
                if what == "cells":
                    extra = " e.g. %r" % sorted(set(vb[i]) ^ set(va[i]))[:4]
                diffs.append("sheet %s: %s differ%s" % (sb.name, what, extra))
    if names(b) != names(a):
        diffs.append("names %r != %r" % (names(b), names(a)))
    return a, diffs


def main(before, after, target, *cells):
    follows = set()
    for address in cells:
        sheet, r, c = address.split(":")
        follows.add((sheet, int(r), int(c)))
    a, diffs = compare(before, after, target, follows)
    for d in diffs:
        print(d)
    if diffs:
        return 1
    for sheet, r, c in sorted(follows):
        print("follows %s %d %d %r" % (sheet, r, c, a.sheet_by_name(sheet).cell_value(r, c)))
    for i, s in enumerate(a.sheets()):
        if s.sheet_selected:
            print("selected %d" % i)
    sh = a.sheet_by_name(target)
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            if sh.cell(r, c).ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                print("cell %d %d %r" % (r, c, sh.cell_value(r, c)))
    print("merged %r" % sorted(sh.merged_cells))
    for c in range(5):
        print("width %d %d" % (c, sh.colinfo_map[c].width if c in sh.colinfo_map else -1))
    index = [s.name for s in a.sheets()].index(target) + 1
    with tempfile.TemporaryDirectory() as tmp:
        office.convert_or_exit([(after, tmp)],
                               "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,%d" % index)
        for f in glob.glob(os.path.join(tmp, "*.csv")):
            with open(f, encoding="utf-8") as h:
                for line in h.read().splitlines():
                    print("csv " + line)
    return 0


sys.exit(main(*sys.argv[1:]))
