#!/usr/bin/python3
"""Peer views of the sample workbooks.

  dump FILE     every sheet as S<TAB>name<TAB>visibility<TAB>selected<TAB>rows<TAB>cols,
                then its cells as C<TAB>row<TAB>col<TAB>type<TAB>value<TAB>format
                (numbers with repr; formatted blank cells too, type 6) and its merges as M<TAB>r1<TAB>c1<TAB>r2<TAB>c2
                (1-based, inclusive); xlrd
  sheets FILE   converts every sheet with LibreOffice headless and prints, per
                sheet file, F<TAB>name<TAB>lines, then the lines themselves as L<TAB>text
"""
import glob
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)


def dump(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print("S\t%s\t%d\t%d\t%d\t%d" % (sheet.name, sheet.visibility, sheet.sheet_selected,
                                         sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else str(cell.value)
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                print("C\t%d\t%d\t%d\t%s\t%s" % (r + 1, c + 1, cell.ctype, value.replace("\n", "\\n"), fmt))
        for r1, r2, c1, c2 in sheet.merged_cells:
            print("M\t%d\t%d\t%d\t%d" % (r1 + 1, c1 + 1, r2, c2))


def sheets(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        office.convert_or_exit([(path, out)], "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1")
        for name in sorted(glob.glob(os.path.join(out, "*.csv"))):
            with open(name, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            print("F\t%s\t%d" % (os.path.basename(name), len(lines)))
            for line in lines:
                print("L\t" + line)


if __name__ == "__main__":
    {"dump": dump, "sheets": sheets}[sys.argv[1]](*sys.argv[2:])
