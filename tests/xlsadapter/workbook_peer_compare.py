#!/usr/bin/python3
"""Compares two workbooks as other programs read them.

  workbook_peer_compare.py xlrd BEFORE AFTER     values, types, formats, merges, sheet names and visibility
  workbook_peer_compare.py csv BEFORE AFTER ...  every sheet converted to CSV by LibreOffice (pairs)
  workbook_peer_compare.py dump FILE             one line per sheet: name, visibility, rows, columns, merges

Prints the differences and exits with 1 when there are any, 2 when a reader fails.
"""
import glob
import os
import shutil
import sys
import tempfile

import xlrd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)


def xlrd_view(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    view = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                font = book.font_list[xf.font_index]
                cells.append((r, c, cell.ctype, repr(cell.value), fmt, font.bold, font.name))
        view.append({
            "name": sheet.name,
            "visibility": sheet.visibility,
            "size": (sheet.nrows, sheet.ncols),
            "merged": sorted(sheet.merged_cells),
            "cells": cells,
            "colwidths": sorted((k, v.width, v.hidden) for k, v in sheet.colinfo_map.items()),
            "rowheights": sorted((k, v.height, v.hidden) for k, v in sheet.rowinfo_map.items()),
        })
    return view


def compare_xlrd(a, b):
    try:
        va = xlrd_view(a)
    except Exception as e:
        # A book xlrd cannot read must stay unreadable in the same way.
        try:
            xlrd_view(b)
        except Exception as f:
            return [] if str(e) == str(f) else ["xlrd fails differently: %s / %s" % (e, f)]
        return ["xlrd reads the saved book but not the original (%s)" % e]
    vb = xlrd_view(b)
    diffs = []
    if len(va) != len(vb):
        diffs.append("sheet count %d != %d" % (len(va), len(vb)))
    for sa, sb in zip(va, vb):
        for key in sa:
            if sa[key] != sb[key]:
                extra = ""
                if key == "cells":
                    only = sorted(set(sa[key]) ^ set(sb[key]))[:6]
                    extra = " e.g. %r" % only
                diffs.append("sheet %r: %s differs%s" % (sa["name"], key, extra))
    return diffs


def csv_files(pairs, tmp):
    """Every book of the (before, after) pairs converted in one LibreOffice run:
    a list of ({sheet: bytes}, {sheet: bytes})."""
    inputs = []
    for i, pair in enumerate(pairs):
        for tag, path in zip("ab", pair):
            dest = os.path.join(tmp, "%s%d.xls" % (tag, i))
            shutil.copy(path, dest)
            inputs.append(dest)
    out = os.path.join(tmp, "csv")
    office.convert_or_exit([(path, out) for path in inputs],
                           'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1')
    result = [({}, {}) for _ in pairs]
    for f in sorted(glob.glob(os.path.join(out, "*.csv"))):
        book, sheet = os.path.basename(f).split("-", 1)
        with open(f, "rb") as h:
            result[int(book[1:])]["ab".index(book[0])][sheet] = h.read()
    return result


def compare_csv(*paths):
    pairs = list(zip(paths[0::2], paths[1::2]))
    with tempfile.TemporaryDirectory() as tmp:
        converted = csv_files(pairs, tmp)
    diffs = []
    for (a, _), (ca, cb) in zip(pairs, converted):
        if not ca:
            diffs.append("LibreOffice wrote no CSV for %s" % a)
        if sorted(ca) != sorted(cb):
            diffs.append("%s: CSV sheets %r != %r" % (a, sorted(ca), sorted(cb)))
        for k in ca:
            if k in cb and ca[k] != cb[k]:
                diffs.append("%s: CSV of sheet %s differs" % (a, k))
    return diffs


def dump(path):
    for s in xlrd_view(path):
        print("%s|%d|%d|%d|%d" % (s["name"], s["visibility"], s["size"][0], s["size"][1], len(s["merged"])))


def main():
    mode = sys.argv[1]
    try:
        if mode == "dump":
            dump(sys.argv[2])
            return 0
        diffs = (compare_xlrd if mode == "xlrd" else compare_csv)(*sys.argv[2:])
    except Exception as e:  # a reader that fails is a difference the caller must see
        print("reader failed: %s" % e)
        return 2
    for d in diffs:
        print(d)
    return 1 if diffs else 0


if __name__ == "__main__":
    sys.exit(main())
