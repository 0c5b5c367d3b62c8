"""Dumps what a workbook written through the automation server holds, as
xlrd (formatting_info=True) reads it: sheets, cells, merges and the format of
the cells named on the command line."""
import sys

import xlrd


def colour(book, index):
    rgb = book.colour_map.get(index)
    return "none" if rgb is None else "%02X%02X%02X" % rgb


def main(path, cells):
    book = xlrd.open_workbook(path, formatting_info=True)
    for sh in book.sheets():
        print("sheet\t%s\t%d" % (sh.name, sh.visibility))
    for cell_name in cells:
        name, ref = cell_name.split("!")
        sh = book.sheet_by_name(name)
        col = 0
        i = 0
        while ref[i].isalpha():
            col = col * 26 + ord(ref[i].upper()) - 64
            i += 1
        row = int(ref[i:]) - 1
        col -= 1
        if row >= sh.nrows or col >= sh.ncols:
            print("cell\t%s\tempty" % cell_name)
            continue
        c = sh.cell(row, col)
        xf = book.xf_list[c.xf_index]
        font = book.font_list[xf.font_index]
        b = xf.border
        print("cell\t%s\t%d\t%r\tfont=%d,%d,%s\tfill=%d,%s\tborder=%d,%d,%d,%d\talign=%d\tshrink=%d\tfmt=%s" % (
            cell_name, c.ctype, c.value, font.height, int(font.weight >= 700), colour(book, font.colour_index),
            xf.background.fill_pattern, colour(book, xf.background.pattern_colour_index),
            b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style,
            xf.alignment.hor_align, xf.alignment.shrink_to_fit, book.format_map[xf.format_key].format_str))
    for sh in book.sheets():
        for m in sorted(sh.merged_cells):
            print("merge\t%s\t%d,%d,%d,%d" % (sh.name, m[0], m[1], m[2], m[3]))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
