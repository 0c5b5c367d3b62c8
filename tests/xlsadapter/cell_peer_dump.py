# Prints what xlrd (with formatting information) reads from one sheet of a
# workbook: cell types and values with their formats, merged ranges, column
# widths, row heights and page breaks, one fact per line.
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(int(sys.argv[2]))


def fmt(xf_index):
    xf = book.xf_list[xf_index]
    font = book.font_list[xf.font_index]
    return "font=%s/%d/weight=%d/italic=%d/colour=%d numfmt=%s fill=%d/%d border=%d/%d" % (
        font.name, font.height, font.weight, font.italic, font.colour_index,
        book.format_map[xf.format_key].format_str,
        xf.background.fill_pattern, xf.background.pattern_colour_index,
        xf.border.left_line_style, xf.border.left_colour_index)


for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_NUMBER:
            value = repr(value)
        elif cell.ctype == xlrd.XL_CELL_ERROR:
            value = xlrd.error_text_from_code[value]
        print("cell %d,%d type=%d value=%s %s" % (r, c, cell.ctype, value, fmt(cell.xf_index)))
for rlo, rhi, clo, chi in sorted(sheet.merged_cells):
    print("merged %d-%d,%d-%d" % (rlo, rhi - 1, clo, chi - 1))
for c in sorted(sheet.colinfo_map):
    print("colwidth %d=%d" % (c, sheet.colinfo_map[c].width))
for r in sorted(sheet.rowinfo_map):
    print("rowheight %d=%d" % (r, sheet.rowinfo_map[r].height))
for b in sheet.horizontal_page_breaks:
    print("hbreak %d" % b[0])
for b in sheet.vertical_page_breaks:
    print("vbreak %d" % b[0])
