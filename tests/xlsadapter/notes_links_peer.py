#!/usr/bin/python3
"""Notes and hyperlinks of a workbook as the peers see them, one per line.

  notes_links_peer.py xlrd FILE   xlrd (formatting_info=True): cell_note_map and hyperlink_list
  notes_links_peer.py ods FILE    LibreOffice --convert-to ods: annotations and links by cell
                                  (its flat XML export leaves annotations out)

Lines: "note SHEET ROW COL|AUTHOR|TEXT" and "link SHEET R1 R2 C1 C2|TYPE|TARGET|DESC|MARK|TIP"
(xlrd) or "note SHEET ROW COL|TEXT" and "link SHEET ROW COL|HREF" (LibreOffice), rows and
columns from 0. Exits 2 when a reader fails.
"""
import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)


def from_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    out = []
    for sheet in book.sheets():
        for (r, c), n in sorted(sheet.cell_note_map.items()):
            out.append("note %s %d %d|%s|%s" % (sheet.name, r, c, n.author, n.text))
        for h in sorted(sheet.hyperlink_list, key=lambda h: (h.frowx, h.fcolx, h.lrowx, h.lcolx)):
            target = h.url_or_path if h.url_or_path is not None else ""
            if isinstance(target, bytes):  # a file path without its UTF-16 form
                target = target.decode("latin-1")
            out.append("link %s %d %d %d %d|%s|%s|%s|%s|%s" % (sheet.name, h.frowx, h.lrowx, h.fcolx, h.lcolx, h.type,
                                                             target.rstrip("\0"), h.desc or "", h.textmark or "",
                                                             h.quicktip or ""))
    return out


NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def text_of(el):
    return "\n".join("".join(p.itertext()) for p in el.findall(q("text", "p")))


def from_ods(path):
    tmp = tempfile.mkdtemp()
    try:
        ods = office.convert_or_exit([(path, tmp)], "ods")[0]
        with zipfile.ZipFile(ods) as z:
            root = ET.fromstring(z.read("content.xml"))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    out = []
    for table in root.iter(q("table", "table")):
        name = table.get(q("table", "name"))
        r = 0
        for row in table.iter(q("table", "table-row")):
            rows = int(row.get(q("table", "number-rows-repeated"), "1"))
            c = 0
            for cell in row:
                if cell.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                    continue
                cols = int(cell.get(q("table", "number-columns-repeated"), "1"))
                for ann in cell.findall(q("office", "annotation")):
                    out.append("note %s %d %d|%s" % (name, r, c, text_of(ann)))
                for a in cell.iter(q("text", "a")):
                    out.append("link %s %d %d|%s" % (name, r, c, a.get(q("xlink", "href"))))
                c += cols
            r += rows
    return out


def main():
    kind, path = sys.argv[1], sys.argv[2]
    try:
        lines = from_xlrd(path) if kind == "xlrd" else from_ods(path)
    except Exception as e:  # the reader refused the file
        print("%s could not read %s: %s" % (kind, path, e))
        sys.exit(2)
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
