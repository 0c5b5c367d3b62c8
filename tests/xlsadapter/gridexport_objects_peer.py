#!/usr/bin/python3
"""xlrd's view of what a table export writes beside the cells.

  names BOOK          name|scope|sheet rows cols;... for every defined name,
                      areas as 0-based bounds with exclusive upper ends
  outline BOOK SHEET  row|level for every row of SHEET with an outline level
"""
import sys

import xlrd


def names(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    for (name, scope), nm in sorted(book.name_and_scope_map.items()):
        areas = []
        if nm.result is not None and nm.result.kind in (xlrd.oREF, xlrd.oREL):
            for ref in nm.result.value:
                slo, shi, rlo, rhi, clo, chi = ref.coords
                areas.append("%s %d:%d %d:%d" % (book.sheet_by_index(slo).name, rlo, rhi, clo, chi))
        print("%s|%d|%s" % (nm.name, scope, ";".join(areas)))


def outline(path, sheet):
    book = xlrd.open_workbook(path, formatting_info=True)
    sh = book.sheet_by_name(sheet)
    for r in sorted(sh.rowinfo_map):
        level = sh.rowinfo_map[r].outline_level
        if level:
            print("%d|%d" % (r, level))


if sys.argv[1] == "names":
    names(sys.argv[2])
else:
    outline(sys.argv[2], sys.argv[3])
