#!/usr/bin/python3
"""The peer of the format-lookup benchmark: xlwt writes CELLS cells in COLS
columns, cell k styled with look k mod LOOKS (fill and font colour from the
palette, bold on the second half), as the table export does.

  grid_looks_xlwt.py OUT CELLS COLS LOOKS
"""
import sys

import xlwt


def main(out, cells, cols, looks):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Looks")
    styles = {}
    for k in range(cells):
        i = k % looks
        key = (8 + i % 55, 8 + (i // 55) % 55, (i // 3025) % 2 == 1)
        style = styles.get(key)
        if style is None:
            style = xlwt.XFStyle()
            style.pattern.pattern = xlwt.Pattern.SOLID_PATTERN
            style.pattern.pattern_fore_colour = key[0]
            style.font.colour_index = key[1]
            style.font.bold = key[2]
            styles[key] = style
        sheet.write(k // cols, k % cols, "室%d" % (k // cols + 1), style)
    book.save(out)


main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
