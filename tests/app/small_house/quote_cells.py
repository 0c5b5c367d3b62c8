# Reads a workbook with xlrd and prints what the end-to-end test compares, one
# line each, fields separated by tabs (tabs, returns and newlines of a text
# escaped as \t, \r and \n):
#   sheet  NAME  VISIBILITY            (0 shown, 1 hidden, 2 very hidden)
#   merge  NAME  A19:A20
#   cell   NAME  A17  n|s|b|e  VALUE   (numbers in repr form)
import sys

import xlrd


def col_name(c):
    s = ''
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def esc(t):
    return t.replace('\\', '\\\\').replace('\t', '\\t').replace('\r', '\\r').replace('\n', '\\n')


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = []
    for sh in book.sheets():
        out.append('sheet\t%s\t%d' % (sh.name, sh.visibility))
        for rlo, rhi, clo, chi in sh.merged_cells:
            out.append('merge\t%s\t%s%d:%s%d' % (sh.name, col_name(clo), rlo + 1, col_name(chi - 1), rhi))
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                ref = '%s%d' % (col_name(c), r + 1)
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    out.append('cell\t%s\t%s\tn\t%r' % (sh.name, ref, cell.value))
                elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value != '':
                    out.append('cell\t%s\t%s\ts\t%s' % (sh.name, ref, esc(cell.value)))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    out.append('cell\t%s\t%s\tb\t%d' % (sh.name, ref, cell.value))
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    out.append('cell\t%s\t%s\te\t%d' % (sh.name, ref, cell.value))
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
