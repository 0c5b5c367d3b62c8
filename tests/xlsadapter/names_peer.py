"""xlrd's view of a workbook's defined names and of one sheet's cached values.

  names FILE [SHEET]   name|scope|sheet|rowlo|rowhi|collo|colhi per name (areas
                       as xlrd gives them: upper bounds exclusive), then
                       value|r|c|value for each cell of SHEET's first row
  texts FILE NAME...   name|formula per NAME as xlrd decodes it, relative parts
                       as offsets from the cell that uses the name (RC[-1])
"""
import os
import sys

import xlrd


def texts():
    # xlrd logs its walk through deeply nested names.
    with open(os.devnull, "w") as quiet:
        book = xlrd.open_workbook(sys.argv[2], logfile=quiet)
    for name in sys.argv[3:]:
        result = book.name_map[name.lower()][0].result
        print("%s|%s" % (name, result.text if result else "-"))


def main():
    if sys.argv[1] == "texts":
        return texts()
    book = xlrd.open_workbook(sys.argv[2])
    for (name, scope), nm in sorted(book.name_and_scope_map.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        try:
            sheet, rlo, rhi, clo, chi = nm.area2d()
            print("%s|%d|%s|%d|%d|%d|%d" % (nm.name, scope, sheet.name, rlo, rhi, clo, chi))
        except Exception as e:  # a name that is no area
            print("%s|%d|-|%s" % (nm.name, scope, type(e).__name__))
    if len(sys.argv) > 3:
        sheet = book.sheet_by_name(sys.argv[3])
        for c in range(sheet.ncols):
            cell = sheet.cell(0, c)
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_ERROR:
                value = xlrd.error_text_from_code.get(value, value)
            elif cell.ctype == xlrd.XL_CELL_NUMBER and value == int(value):
                value = int(value)
            print("value|0|%d|%s" % (c, value))


main()
