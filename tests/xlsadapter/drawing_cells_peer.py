#!/usr/bin/python3
"""Where LibreOffice and xlrd find a workbook's pictures and comments.

  drawing_cells_peer.py BOOK [--sizes]

Prints one line per finding, sorted:
  frame SHEET ROW COL KIND SHA256 a picture anchored in that cell (0-based), the kind and digest of
                                  its bytes in LibreOffice's flat OpenDocument (--convert-to fods)
  note SHEET ROW COL TEXT         a comment as LibreOffice shows it (from its OpenDocument file: this
                                  LibreOffice leaves the comments of a workbook out of the flat file)
  xlrd-note SHEET ROW COL TEXT    a comment as xlrd reads it
  note-size SHEET ROW COL W H     with --sizes: a comment box's width and height as LibreOffice
                                  gives them (its OpenDocument units)
Exits with 2 when LibreOffice cannot read the book.
"""
import base64
import hashlib
import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

import xlrd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def text_of(elem):
    paras = [("".join(p.itertext())) for p in elem.iter(q("text", "p"))]
    return "\\n".join(paras)


def convert(path, tmp):
    """The book's flat OpenDocument and its OpenDocument content, from one load."""
    out = os.path.join(tmp, "out")
    fods, ods = office.convert_or_exit([(path, out)], ["fods", "ods"])
    with zipfile.ZipFile(ods) as z:
        content = ET.fromstring(z.read("content.xml"))
    return ET.parse(fods).getroot(), content


def kind_of(raw):
    if raw.startswith(b"\x89PNG"):
        return "png"
    if raw.startswith(b"\xff\xd8"):
        return "jpeg"
    return "other"


def own_rows(elem):
    """The rows of a sheet, through row groups but not into cells: an embedded
    chart carries a table of its own inside its cell."""
    for child in elem:
        if child.tag == q("table", "table-row"):
            yield child
        elif child.tag in (q("table", "table-row-group"), q("table", "table-header-rows"), q("table", "table-rows")):
            yield from own_rows(child)


def cells(root):
    """(sheet, row, col, cell element) of every cell, repeats counted."""
    sheets = root.find("office:body/office:spreadsheet", NS)
    for s, table in enumerate(sheets.findall("table:table", NS)):
        row = 0
        for tr in own_rows(table):
            rrep = int(tr.get(q("table", "number-rows-repeated"), "1"))
            col = 0
            for tc in tr:
                if tc.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                    continue
                crep = int(tc.get(q("table", "number-columns-repeated"), "1"))
                yield s, row, col, tc
                col += crep
            row += rrep


def lo_findings(path, tmp, sizes=False):
    lines = []
    flat, content = convert(path, tmp)
    for s, row, col, tc in cells(flat):
        for fr in tc.iter(q("draw", "frame")):
            for data in fr.iter(q("office", "binary-data")):
                raw = base64.b64decode("".join(data.text.split()))
                lines.append("frame %d %d %d %s %s" % (s, row, col, kind_of(raw), hashlib.sha256(raw).hexdigest()))
    for s, row, col, tc in cells(content):
        for ann in tc.iter(q("office", "annotation")):
            lines.append("note %d %d %d %s" % (s, row, col, text_of(ann)))
            if sizes:
                svg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
                lines.append("note-size %d %d %d %s %s" % (s, row, col, ann.get("{%s}width" % svg),
                                                           ann.get("{%s}height" % svg)))
    return lines


def main():
    book = sys.argv[1]
    tmp = tempfile.mkdtemp()
    try:
        lines = lo_findings(book, tmp, "--sizes" in sys.argv[2:])
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    wb = xlrd.open_workbook(book, formatting_info=True)
    for s in range(wb.nsheets):
        for (r, c), note in wb.sheet_by_index(s).cell_note_map.items():
            lines.append("xlrd-note %d %d %d %s" % (s, r, c, note.text.replace("\n", "\\n")))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
