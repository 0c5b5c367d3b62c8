#!/usr/bin/python3
# Compares a workbook before and after a table export into one of its sheets:
# every stream but the workbook stream byte for byte (olefile), every other
# sheet's name, visibility, values, types and merges (xlrd); then prints the
# target sheet's values row by row, tab separated.
import sys

import olefile
import xlrd


def streams(name):
    with olefile.OleFileIO(name) as ole:
        return {"/".join(p): ole.openstream(p).read() for p in ole.listdir() if p[-1] != "Workbook"}


def sheet_dump(sh):
    cells = [[(c.ctype, c.value) for c in sh.row(r)] for r in range(sh.nrows)]
    return (sh.name, sh.visibility, cells, sorted(sh.merged_cells))


def main(before, after, target):
    if streams(before) != streams(after):
        print("streams differ")
        return 1
    b = xlrd.open_workbook(before, formatting_info=True)
    a = xlrd.open_workbook(after, formatting_info=True)
    if b.nsheets != a.nsheets:
        print("sheet count", b.nsheets, a.nsheets)
        return 1
    for i in range(b.nsheets):
        if b.sheet_by_index(i).name == target:
            continue
        if sheet_dump(b.sheet_by_index(i)) != sheet_dump(a.sheet_by_index(i)):
            print("sheet differs:", b.sheet_by_index(i).name)
            return 1
    sh = a.sheet_by_name(target)
    for r in range(sh.nrows):
        print("\t".join(repr(v) for v in sh.row_values(r)))
    print("merged", sorted(sh.merged_cells))
    return 0


sys.exit(main(*sys.argv[1:4]))
