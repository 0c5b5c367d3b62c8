#!/usr/bin/python3
"""python-docx's view of the documents the table export writes.

  docx_peer.py make DOC   a document of three paragraphs 前, 中, 後 with the
                          bookmark "here" at the start of 中, as a word
                          processor would leave it (styles and settings parts)
  docx_peer.py read DOC   the body in order: "p TEXT" per paragraph, "table
                          ROWSxCOLS" per table, then "cell T R C ALIGN TEXT"
                          for every cell (0-based; ALIGN left, center, right
                          or none; line ends as \\n)
"""
import sys

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn


def make(path):
    d = docx.Document()
    d.add_paragraph("前")
    middle = d.add_paragraph("中")
    d.add_paragraph("後")
    start = OxmlElement("w:bookmarkStart")
    start.set(qn("w:id"), "0")
    start.set(qn("w:name"), "here")
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), "0")
    middle._p.insert(0, start)
    middle._p.append(end)
    d.save(path)


def align(paragraph):
    a = paragraph.alignment
    if a is None:
        return "none"
    return {0: "left", 1: "center", 2: "right", 3: "justify"}.get(int(a), str(a))


def read(path):
    d = docx.Document(path)
    body = d.element.body
    tables = 0
    for child in body.iterchildren():
        if child.tag == qn("w:p"):
            print("p " + "".join(t.text or "" for t in child.iter(qn("w:t"))))
        elif child.tag == qn("w:tbl"):
            t = d.tables[tables]
            tables += 1
            print("table %dx%d" % (len(t.rows), len(t.columns)))
    for i, t in enumerate(d.tables):
        for r, row in enumerate(t.rows):
            for c, cell in enumerate(row.cells):
                text = "\\n".join(p.text for p in cell.paragraphs)
                print("cell %d %d %d %s %s" % (i, r, c, align(cell.paragraphs[0]), text))


if __name__ == "__main__":
    {"make": make, "read": read}[sys.argv[1]](sys.argv[2])
