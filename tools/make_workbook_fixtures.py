#!/usr/bin/python3
"""Makes the workbook fixtures of tests/data/workbook/ with other programs:
python3-xlwt and LibreOffice headless (from a flat OpenDocument spreadsheet
written here). They hold several sheets, a hidden sheet, merged cells,
formats, Japanese text, formulas, a picture, a comment, a hyperlink and a chart.

Run: /usr/bin/python3 tools/make_workbook_fixtures.py   (LibreOffice must be installed)
"""
import base64
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

import xlwt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "workbook")


def bmp24(w, h):
    row = bytearray()
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            row += bytes((x * 40 % 256, y * 40 % 256, 200))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def png(w, h):
    raw = b"".join(b"\0" + b"".join(bytes((x * 30 % 256, y * 30 % 256, 90)) for x in range(w)) for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def xlwt_book(tmp):
    book = xlwt.Workbook(encoding="utf-8")
    data = book.add_sheet("Data")
    money = xlwt.easyxf(num_format_str="#,##0.00")
    date = xlwt.easyxf(num_format_str="yyyy/mm/dd")
    bold = xlwt.easyxf("font: bold on; pattern: pattern solid, fore_colour yellow")
    data.write(0, 0, "品名", bold)
    data.write(0, 1, "風量", bold)
    data.write(0, 2, "価格", bold)
    for r in range(1, 40):
        data.write(r, 0, "換気扇 %d 号" % r)
        data.write(r, 1, r * 12.5)
        data.write(r, 2, r * 1000 + 0.25, money)
    data.write(41, 0, 45000.0, date)
    data.write(41, 1, True)
    data.write(41, 2, xlwt.Formula("SUM(B2:B40)"))
    data.write(42, 2, xlwt.Formula('"合計"&"値"'))
    data.col(0).width = 6000
    data.row(0).height_mismatch = True
    data.row(0).height = 500

    merged = book.add_sheet("Merged")
    merged.write_merge(0, 1, 0, 3, "結合セル")
    merged.write_merge(3, 6, 1, 1, 7)
    merged.write(8, 0, "plain")
    bmp = os.path.join(tmp, "pic.bmp")
    with open(bmp, "wb") as f:
        f.write(bmp24(16, 12))
    merged.insert_bitmap(bmp, 10, 1)

    hidden = book.add_sheet("Hidden")
    hidden.write(0, 0, 21)
    hidden.visibility = 1
    data.write(43, 2, xlwt.Formula("Hidden!A1*2"))

    book.add_sheet("空白")
    book.save(os.path.join(OUT, "xlwt_book.xls"))


FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
  <number:date-style style:name="D1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
  <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N2"/>
  <style:style style:name="ce2" style:family="table-cell" style:data-style-name="D1"/>
  <style:style style:name="ce3" style:family="table-cell"><style:text-properties fo:font-weight="bold" fo:color="#c00000"/></style:style>
  <style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style>
  <style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="一覧" table:style-name="ta1">
   <table:table-row>
    <table:table-cell table:style-name="ce3" office:value-type="string"><text:p>部屋</text:p></table:table-cell>
    <table:table-cell table:style-name="ce3" office:value-type="string"><text:p>風量</text:p></table:table-cell>
    <table:table-cell table:style-name="ce3" office:value-type="string"><text:p>日付</text:p></table:table-cell>
   </table:table-row>
   ROWS
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>合計</text:p></table:table-cell>
    <table:table-cell table:formula="of:=SUM([.B2:.B21])" office:value-type="float" office:value="0"/>
    <table:table-cell table:formula="of:=[$Calc.A1]&amp;&quot;!&quot;" office:value-type="string"/>
   </table:table-row>
   <table:table-row>
    <table:table-cell table:number-columns-spanned="3" table:number-rows-spanned="2" office:value-type="string"><text:p>結合された見出し</text:p>
     <office:annotation><dc:creator>tester</dc:creator><text:p>コメントです</text:p></office:annotation>
    </table:table-cell>
    <table:covered-table-cell table:number-columns-repeated="2"/>
   </table:table-row>
   <table:table-row><table:covered-table-cell table:number-columns-repeated="3"/></table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p><text:a xlink:href="https://example.com/wendolax">リンク</text:a></text:p></table:table-cell>
    <table:table-cell>
     <draw:frame draw:name="Picture1" svg:width="1cm" svg:height="1cm" svg:x="0cm" svg:y="0cm"><draw:image><office:binary-data>PNGDATA</office:binary-data></draw:image></draw:frame>
    </table:table-cell>
   </table:table-row>
  </table:table>
  <table:table table:name="Calc" table:style-name="ta1">
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>text</text:p></table:table-cell>
    <table:table-cell office:value-type="boolean" office:boolean-value="true"/>
    <table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0"/>
   </table:table-row>
   <table:table-row>
    <table:table-cell>
     <draw:frame draw:name="Chart1" svg:width="8cm" svg:height="5cm" svg:x="0cm" svg:y="0cm">
      <draw:object draw:notify-on-update-of-ranges="一覧.B2:一覧.B6">
       <office:document office:mimetype="application/vnd.oasis.opendocument.chart" office:version="1.2">
        <office:body><office:chart>
         <chart:chart chart:class="chart:bar" svg:width="8cm" svg:height="5cm">
          <chart:plot-area table:cell-range-address="一覧.B2:一覧.B6">
           <chart:axis chart:dimension="x" chart:name="primary-x"/>
           <chart:axis chart:dimension="y" chart:name="primary-y"/>
           <chart:series chart:values-cell-range-address="一覧.B2:一覧.B6" chart:class="chart:bar"/>
          </chart:plot-area>
         </chart:chart>
        </office:chart></office:body>
       </office:document>
      </draw:object>
     </draw:frame>
    </table:table-cell>
   </table:table-row>
  </table:table>
  <table:table table:name="Secret" table:style-name="ta2">
   <table:table-row><table:table-cell office:value-type="float" office:value="3.5"><text:p>3.5</text:p></table:table-cell></table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
"""


def libreoffice_book(tmp):
    rows = []
    for r in range(20):
        rows.append(
            '<table:table-row>'
            '<table:table-cell office:value-type="string"><text:p>室 %d</text:p></table:table-cell>'
            '<table:table-cell table:style-name="ce1" office:value-type="float" office:value="%s"/>'
            '<table:table-cell table:style-name="ce2" office:value-type="date" office:date-value="2024-04-%02d"/>'
            '</table:table-row>' % (r + 1, r * 37.25 + 1, r + 1))
    text = FODS.replace("ROWS", "\n".join(rows)).replace("PNGDATA", base64.b64encode(png(8, 8)).decode())
    src = os.path.join(tmp, "lo_book.fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home)
    subprocess.run(["soffice", "--headless", "--norestore", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
    shutil.copy(os.path.join(tmp, "lo_book.xls"), os.path.join(OUT, "lo_book.xls"))


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        xlwt_book(tmp)
        libreoffice_book(tmp)


if __name__ == "__main__":
    main()
