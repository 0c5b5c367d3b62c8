"""Peer views of workbooks for the formula tests, read with /usr/bin/python3.

  xlrd FILE      each cell of the first sheet's column A: row|ctype|value
  fods FILE      each formula of the first sheet of a flat ODF file: row|formula
"""
import sys
import xml.etree.ElementTree as ET


def xlrd_cells(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        cell = sheet.cell(r, 0)
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_ERROR:
            value = xlrd.error_text_from_code.get(value, value)
        elif cell.ctype == xlrd.XL_CELL_NUMBER and value == int(value):
            value = int(value)
        print("%d|%d|%s" % (r + 1, cell.ctype, value))


def fods_formulas(path):
    ns = {
        "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
        "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    }
    root = ET.parse(path).getroot()
    table = root.find(".//table:table", ns)
    row = 0
    for tr in table.iter("{%s}table-row" % ns["table"]):
        repeat = int(tr.get("{%s}number-rows-repeated" % ns["table"], "1"))
        cells = tr.findall("table:table-cell", ns)
        for _ in range(repeat):
            row += 1
            if cells:
                f = cells[0].get("{%s}formula" % ns["table"])
                if f:
                    print("%d|%s" % (row, f))


if __name__ == "__main__":
    {"xlrd": xlrd_cells, "fods": fods_formulas}[sys.argv[1]](sys.argv[2])
