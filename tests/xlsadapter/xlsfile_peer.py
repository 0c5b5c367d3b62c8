#!/usr/bin/python3
"""Peer checks of workbooks the engine wrote.

  cells FILE        prints sheet count, then each cell of sheet 1 as
                    row<TAB>col<TAB>type<TAB>value<TAB>number format (xlrd)
  csv FILE          prints sheet 1 converted by LibreOffice headless
  streams A B       prints the names of streams whose bytes differ between
                    two compound files, "Workbook" left out (olefile)
  others A B        prints what xlrd reads differently in two workbooks (sheet
                    names, visibility, cells with their types, formats and
                    fonts, merges, widths, heights), cell A1 of sheet 1 left out
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)


def cells(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    print(book.nsheets)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
                continue
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            print("%d\t%d\t%d\t%r\t%s" % (r + 1, c + 1, cell.ctype, cell.value, fmt))


def csv(path):
    with tempfile.TemporaryDirectory() as tmp:
        office.convert_or_exit([(path, tmp)], "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true")
        name = os.path.splitext(os.path.basename(path))[0] + ".csv"
        with open(os.path.join(tmp, name), encoding="utf-8", errors="replace") as f:
            sys.stdout.write(f.read())


def streams(a, b):
    import olefile
    fa, fb = olefile.OleFileIO(a), olefile.OleFileIO(b)
    la = {"/".join(p) for p in fa.listdir()}
    lb = {"/".join(p) for p in fb.listdir()}
    for name in sorted(la | lb):
        if name.lower() == "workbook":
            continue
        if name not in la or name not in lb or \
                fa.openstream(name).read() != fb.openstream(name).read():
            print(name)


def others(a, b):
    import xlrd

    def view(path):
        book = xlrd.open_workbook(path, formatting_info=True)
        out = set()
        for i, sheet in enumerate(book.sheets()):
            out.add(("sheet", i, sheet.name, sheet.visibility))
            for r in range(sheet.nrows):
                for c in range(sheet.ncols):
                    if i == 0 and r == 0 and c == 0:
                        continue
                    cell = sheet.cell(r, c)
                    xf = book.xf_list[cell.xf_index]
                    font = book.font_list[xf.font_index]
                    out.add(("cell", i, r, c, cell.ctype, repr(cell.value),
                             book.format_map[xf.format_key].format_str, font.name, font.height,
                             font.weight, font.colour_index, xf.background.fill_pattern,
                             xf.background.pattern_colour_index))
            for m in sheet.merged_cells:
                out.add(("merged", i) + tuple(m))
            for k, v in sheet.colinfo_map.items():
                out.add(("colwidth", i, k, v.width, v.hidden))
            for k, v in sheet.rowinfo_map.items():
                out.add(("rowheight", i, k, v.height, v.hidden))
        return out

    va, vb = view(a), view(b)
    for d in sorted(va ^ vb, key=repr)[:20]:
        print(("only before: " if d in va else "only after: ") + repr(d))


if __name__ == "__main__":
    {"cells": cells, "csv": csv, "streams": streams, "others": others}[sys.argv[1]](*sys.argv[2:])
