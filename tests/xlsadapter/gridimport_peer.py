#!/usr/bin/python3
"""Column widths and row heights of one sheet as xlrd reads them.

Usage: gridimport_peer.py BOOK SHEET_INDEX
Prints "col C WIDTH FROM" (1/256 of a character) for every used column and
"row R HEIGHT FROM" (twips) for every used row, both 0-based. FROM tells
where the size came from: "record" (a COLINFO or ROW record, or the sheet's
default-width records) or "assumed" (none of them: xlrd assumes 8
characters).
"""
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheet = book.sheet_by_index(int(sys.argv[2]))
    for c in range(sheet.ncols):
        known = c in sheet.colinfo_map or sheet.standardwidth is not None or sheet.defcolwidth is not None
        print("col", c, sheet.computed_column_width(c), "record" if known else "assumed")
    for r in range(sheet.nrows):
        info = sheet.rowinfo_map.get(r)
        print("row", r, info.height if info is not None else sheet.default_row_height, "record")


if __name__ == "__main__":
    main()
