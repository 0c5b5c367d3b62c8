#!/usr/bin/python3
"""Makes the drawing fixtures of tests/data/workbook/ with LibreOffice headless
(from flat OpenDocument spreadsheets written here):

  drawing_pictures.xls  pictures only: a PNG, a JPEG, the same PNG again and a
                        large noisy PNG, so the drawing group runs on in CONTINUE
                        records; a second sheet with one more PNG.
  drawing_mixed.xls     a PNG picture, a comment and a chart on one sheet.
  drawing_textbox.xls   a text box, two comments (one long, one on a second sheet), a JPEG.
  xlwt_bitmap.xls       a bitmap inserted by xlwt (an object with its picture data, outside any drawing).
  drawing_links.xls     comments on several cells (two in one row) and hyperlinks:
                        web addresses with tool tips, a relative file, a place in
                        the workbook and a mail address; a second sheet with one
                        more link and comment.

Run: /usr/bin/python3 tools/make_drawing_fixtures.py [NAME ...]   (LibreOffice must be installed)
With names (drawing_textbox, xlwt_bitmap, ...) only those fixtures are made again.
"""
import base64
import os
import random
import shutil
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "workbook")
GRAPHICS = os.path.join(ROOT, "tests", "data", "graphics")


def png(w, h, noise=False):
    rng = random.Random(26)
    raw = b"".join(
        b"\0" + b"".join(bytes((rng.randrange(256), rng.randrange(256), rng.randrange(256))) if noise else
                         bytes((x * 30 % 256, y * 30 % 256, 90)) for x in range(w)) for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
"""
TAIL = """ </office:spreadsheet></office:body>
</office:document>
"""


def frame(name, data, x_cm):
    return ('<draw:frame draw:name="%s" svg:width="1cm" svg:height="1cm" svg:x="%dcm" svg:y="0cm">'
            '<draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame>'
            % (name, x_cm, base64.b64encode(data).decode()))


def row(*cells):
    return "<table:table-row>%s</table:table-row>\n" % "".join(cells)


def cell(text="", inner=""):
    body = "<text:p>%s</text:p>" % text if text else ""
    kind = ' office:value-type="string"' if text else ""
    return "<table:table-cell%s>%s%s</table:table-cell>" % (kind, inner, body)


def pictures_doc():
    small = png(8, 8)
    jpeg = open(os.path.join(GRAPHICS, "halves.jpg"), "rb").read()
    big = png(64, 64, noise=True)
    first = ('<table:table table:name="Pictures">' + row(cell("写真")) +
             row(cell(inner=frame("Png", small, 0) + frame("Jpeg", jpeg, 2) + frame("PngAgain", small, 4) +
                      frame("Noise", big, 6))) + "</table:table>\n")
    second = ('<table:table table:name="More">' + row(cell("もう一枚")) +
              row(cell(inner=frame("Other", png(5, 7), 0))) + "</table:table>\n")
    return HEAD + first + second + TAIL


def mixed_doc():
    rows = "".join(row(cell("室 %d" % r), '<table:table-cell office:value-type="float" office:value="%d"/>' % (r * 7))
                   for r in range(1, 7))
    comment = ('<table:table-cell office:value-type="string"><office:annotation><dc:creator>tester</dc:creator>'
               '<text:p>コメント</text:p></office:annotation><text:p>注記</text:p></table:table-cell>')
    chart = """<draw:frame draw:name="Chart1" svg:width="8cm" svg:height="5cm" svg:x="0cm" svg:y="0cm">
      <draw:object draw:notify-on-update-of-ranges="Mixed.B1:Mixed.B6">
       <office:document office:mimetype="application/vnd.oasis.opendocument.chart" office:version="1.2">
        <office:body><office:chart>
         <chart:chart chart:class="chart:bar" svg:width="8cm" svg:height="5cm">
          <chart:plot-area table:cell-range-address="Mixed.B1:Mixed.B6">
           <chart:axis chart:dimension="x" chart:name="primary-x"/>
           <chart:axis chart:dimension="y" chart:name="primary-y"/>
           <chart:series chart:values-cell-range-address="Mixed.B1:Mixed.B6" chart:class="chart:bar"/>
          </chart:plot-area>
         </chart:chart>
        </office:chart></office:body>
       </office:document>
      </draw:object>
     </draw:frame>"""
    table = ('<table:table table:name="Mixed">' + rows + row(comment) +
             row(cell(inner=frame("Png", png(6, 6), 0))) + row(cell(inner=chart)) + "</table:table>\n")
    return HEAD + table + TAIL


def link(href, text, tip=""):
    title = ' office:title="%s"' % tip if tip else ""
    return ('<table:table-cell office:value-type="string"><text:p><text:a xlink:href="%s" xlink:type="simple"%s>'
            '%s</text:a></text:p></table:table-cell>' % (href, title, text))


def note(text, value):
    return ('<table:table-cell office:value-type="string"><office:annotation><dc:creator>tester</dc:creator>'
            '<text:p>%s</text:p></office:annotation><text:p>%s</text:p></table:table-cell>' % (text, value))


def links_doc():
    first = ('<table:table table:name="Links">' +
             row(cell("見出し"), note("最初のコメント", "a"), note("second note", "b")) +
             row(link("http://example.com/wendolax", "web", "Open the site"), cell("x")) +
             row(cell("y"), link("../../data/file.xls", "file")) +
             row(link("#More.B2", "jump", "Go to More"), cell(), note("three", "c")) +
             row(cell(), cell(), cell(), link("mailto:someone@example.com", "mail")) +
             row(note("下の行", "d")) + "</table:table>\n")
    second = ('<table:table table:name="More">' + row(cell("z")) +
              row(cell(), link("https://example.org/", "org", "Tip on the second sheet"), note("more", "e")) +
              "</table:table>\n")
    return HEAD + first + second + TAIL


def textbox_doc():
    jpeg = open(os.path.join(GRAPHICS, "halves.jpg"), "rb").read()
    box = ('<draw:frame draw:name="Box" svg:width="4cm" svg:height="2cm" svg:x="3cm" svg:y="0.5cm">'
           '<draw:text-box><text:p>箱の中の文字</text:p><text:p>second line</text:p></draw:text-box></draw:frame>')
    long_text = "長いコメント " * 40

    def note(text):
        return ('<office:annotation><dc:creator>tester</dc:creator><text:p>%s</text:p></office:annotation>' % text)

    first = ('<table:table table:name="Box">' + row(cell("見出し", inner=box)) +
             row(cell("注 1", inner=note("短い")), cell("注 2", inner=note(long_text))) +
             row(cell(inner=frame("Jpeg", jpeg, 0))) + "</table:table>\n")
    second = ('<table:table table:name="Notes">' + row(cell("x"), cell("y", inner=note("二枚目"))) +
              "</table:table>\n")
    return HEAD + first + second + TAIL


def xlwt_bitmap():
    import xlwt
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Bitmap")
    ws.write(0, 0, "bitmap")
    ws.insert_bitmap(os.path.join(GRAPHICS, "halves-24.bmp"), 2, 1)
    wb.save(os.path.join(OUT, "xlwt_bitmap.xls"))


def convert(tmp, name, text):
    src = os.path.join(tmp, name + ".fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    home = os.path.join(tmp, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home)
    subprocess.run(["soffice", "--headless", "--norestore", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
    shutil.copy(os.path.join(tmp, name + ".xls"), os.path.join(OUT, name + ".xls"))


def main():
    import sys
    wanted = set(sys.argv[1:])
    os.makedirs(OUT, exist_ok=True)
    docs = {"drawing_pictures": pictures_doc, "drawing_mixed": mixed_doc, "drawing_links": links_doc,
            "drawing_textbox": textbox_doc}
    with tempfile.TemporaryDirectory() as tmp:
        for name, doc in docs.items():
            if not wanted or name in wanted:
                convert(tmp, name, doc())
    if not wanted or "xlwt_bitmap" in wanted:
        xlwt_bitmap()


if __name__ == "__main__":
    main()
