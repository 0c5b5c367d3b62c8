"""Peer views of workbooks for the formula tests, read with /usr/bin/python3.

  xlrd FILE [COL]
                 each cell of the first sheet's column COL (0-based, default
                 0, A): row|ctype|value
  fods FILE      each formula of the first sheet of a flat ODF file: row|formula
  fodsall FILE   each formula of every sheet, in the engine's syntax without
                 quotes around sheet names: sheet|row|col|formula (1-based)
"""
import re
import sys
import xml.etree.ElementTree as ET


def xlrd_cells(path, col=0):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        cell = sheet.cell(r, col)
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
        f = cells[0].get("{%s}formula" % ns["table"]) if cells else None
        # The last row comes repeated to the sheet's end, empty: counted, not walked.
        for r in range(row + 1, row + repeat + 1) if f else ():
            print("%d|%s" % (r, f))
        row += repeat


_SHEET = r"(\$?'(?:[^']|'')*'|\$?[^.\[\]:']*)"
_CELL = r"(\$?[A-Z]+\$?[0-9]+|\$?#REF!\$?#REF!|#REF!)"
_REF = re.compile(r"\[" + _SHEET + r"\." + _CELL + r"(?::" + _SHEET + r"\." + _CELL + r")?\]")


def _sheet(s):
    s = (s or "").lstrip("$")
    if s.startswith("'"):
        s = s[1:-1].replace("''", "'")
    return s


def _ref(m):
    s1, c1, s2, c2 = _sheet(m.group(1)), m.group(2), _sheet(m.group(3)), m.group(4)
    if "#REF!" in c1 or (c2 and "#REF!" in c2):
        return "#REF!"
    sheet = s1 + (":" + s2 if s2 and s2 != s1 else "")
    if c2 == c1:
        c2 = None  # an area of one cell
    return (sheet + "!" if sheet else "") + c1 + (":" + c2 if c2 else "")


def normalised(formula):
    f = formula[3:] if formula.startswith("of:") else formula
    out, text = [], False
    for part in re.split(r'("(?:[^"]|"")*")', f):
        if part.startswith('"'):
            out.append(part)
            continue
        part = _REF.sub(_ref, part).replace("[#REF!]", "#REF!").replace(";", ",")
        out.append(re.sub(r"\b(TRUE|FALSE)\(\)", r"\1", part))
    return "".join(out)


def fods_all(path):
    t = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
    root = ET.parse(path).getroot()
    for table in root.iter(t + "table"):
        row = 0
        for tr in table.iter(t + "table-row"):
            rows = int(tr.get(t + "number-rows-repeated", "1"))
            formulas, col = [], 0
            for cell in tr:
                if cell.tag not in (t + "table-cell", t + "covered-table-cell"):
                    continue
                cols = int(cell.get(t + "number-columns-repeated", "1"))
                f = cell.get(t + "formula")
                if f:
                    formulas += [(col + k + 1, normalised(f)) for k in range(cols)]
                col += cols
            # The last row comes repeated to the sheet's end, empty: counted, not walked.
            for r in range(row + 1, row + rows + 1) if formulas else ():
                for c, f in formulas:
                    print("%s|%d|%d|%s" % (table.get(t + "name"), r, c, f))
            row += rows


if __name__ == "__main__":
    if sys.argv[1] == "xlrd" and len(sys.argv) > 3:
        xlrd_cells(sys.argv[2], int(sys.argv[3]))
    else:
        {"xlrd": xlrd_cells, "fods": fods_formulas, "fodsall": fods_all}[sys.argv[1]](sys.argv[2])
