#!/usr/bin/python3
"""Makes the table import's fixtures in tests/data/gridimport/:
- props.xls (python3-xlwt): cells with fonts, colours, fills, alignment,
  rotation and outline levels, and rows with row formats, for the
  cell-property tests;
- texts.xls (python3-xlwt): Japanese text, numbers under number formats,
  dates and times, for the comparison with LibreOffice's CSV of the sheet;
- pictures.xls (LibreOffice headless, from a flat OpenDocument spreadsheet
  written here): a JPEG picture and a BMP one (which LibreOffice stores as
  PNG) over cells holding text.

Run: /usr/bin/python3 tools/make_gridimport_fixtures.py   (LibreOffice must be installed)
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_workbook_fixtures import bmp24  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "gridimport")


def props_book():
    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("Props")
    # Row 0: fonts.
    s.write(0, 0, "太字赤", xlwt.easyxf("font: name Arial, height 280, bold on, colour red"))
    s.write(0, 1, "italic", xlwt.easyxf("font: italic on, struck_out on, underline single"))
    s.write(0, 2, "plain")
    # Row 1: fills.
    s.write(1, 0, "yellow", xlwt.easyxf("pattern: pattern solid, fore_colour yellow"))
    s.write(1, 1, "none")
    # Row 2: horizontal alignment; general by value type.
    s.write(2, 0, "L", xlwt.easyxf("align: horiz left"))
    s.write(2, 1, "C", xlwt.easyxf("align: horiz center"))
    s.write(2, 2, "R", xlwt.easyxf("align: horiz right"))
    s.write(2, 3, "text")
    s.write(2, 4, 12.5)
    s.write(2, 5, True)
    # Row 3: rotation as stored: 45, 180 (90 down), 255 (stacked).
    s.write(3, 0, "up45", xlwt.easyxf("align: rotation 45"))
    s.write(3, 1, "down90", xlwt.easyxf("align: rotation -90"))
    stacked = xlwt.easyxf("")
    stacked.alignment.rota = 255
    s.write(3, 2, "stacked", stacked)
    s.write(3, 3, "flat")
    # Row 4: formulas.
    s.write(4, 0, 2)
    s.write(4, 1, xlwt.Formula("A5*3"))
    s.write(4, 2, xlwt.Formula('"a"&"b"'))
    # Sheet rows 7..10 (1-based): a level-1 group holding a level-2 group in
    # rows 8..9; row 11 at level 0, then a lone level-1 row 12.
    for r, level in ((6, 1), (7, 2), (8, 2), (9, 1), (11, 1)):
        s.write(r, 0, "level %d" % level)
        s.row(r).level = level
    s.write(10, 0, "top")
    # Row formats: a filled row with a font colour, a row with a font colour
    # only, rows without one. Cells written without a style keep their own.
    rows = book.add_sheet("Rows")
    for c in range(3):
        rows.write(0, c, "head")
    rows.row(1).set_style(xlwt.easyxf("pattern: pattern solid, fore_colour light_green; font: colour blue"))
    rows.write(1, 0, "own format")
    rows.row(2).set_style(xlwt.easyxf("font: colour red"))
    rows.write(3, 0, "plain")
    book.save(os.path.join(OUT, "props.xls"))


def texts_book():
    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("表示")
    rows = [
        ("換気扇", "general"),
        ("東京都港区 1-2-3", "general"),
        ("  前後に空白  ", "general"),
        (1234.5, "#,##0.00"),
        (1234567, "#,##0"),
        (0.125, "0.0%"),
        (-3.5, "0.00;[Red]-0.00"),
        (12345.678, "0.00E+00"),
        (3.14159, "0.000"),
        (42, "general"),
        (0.1 + 0.2, "general"),
        (2500, '"¥"#,##0'),
        (45000, "yyyy/mm/dd"),
        (45000, "yyyy\"年\"m\"月\"d\"日\""),
        (45000.5, "yyyy/m/d h:mm"),
        (0.75, "h:mm"),
        (0.6543, "h:mm:ss"),
        (45000, "d-mmm-yy"),
        (True, "general"),
        (False, "general"),
        (7, "000"),
    ]
    for r, (value, fmt) in enumerate(rows):
        s.write(r, 0, value, xlwt.easyxf(num_format_str=fmt))
        s.write(r, 1, fmt)
    book.save(os.path.join(OUT, "texts.xls"))


PICTURES_FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Pictures">
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>写真</text:p></table:table-cell>
    <table:table-cell>
     <draw:frame draw:name="Jpeg" svg:width="3cm" svg:height="1.2cm" svg:x="0.1cm" svg:y="0.1cm"><draw:image><office:binary-data>JPEG</office:binary-data></draw:image></draw:frame>
    </table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell/><table:table-cell office:value-type="string"><text:p>under the jpeg</text:p></table:table-cell>
   </table:table-row>
   <table:table-row><table:table-cell/></table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>bmp</text:p></table:table-cell>
    <table:table-cell>
     <draw:frame draw:name="Bitmap" svg:width="3cm" svg:height="1.2cm" svg:x="0.1cm" svg:y="0.1cm"><draw:image><office:binary-data>BMP</office:binary-data></draw:image></draw:frame>
    </table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell/><table:table-cell office:value-type="string"><text:p>under the bmp</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>beside it</text:p></table:table-cell>
   </table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
"""


def pictures_book(tmp):
    with open(os.path.join(ROOT, "tests", "data", "graphics", "halves.jpg"), "rb") as f:
        jpeg = f.read()
    text = (PICTURES_FODS.replace("JPEG", base64.b64encode(jpeg).decode())
            .replace("BMP", base64.b64encode(bmp24(16, 12)).decode()))
    src = os.path.join(tmp, "pictures.fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home)
    subprocess.run(["soffice", "--headless", "--norestore", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
    shutil.copy(os.path.join(tmp, "pictures.xls"), os.path.join(OUT, "pictures.xls"))


def main():
    os.makedirs(OUT, exist_ok=True)
    props_book()
    texts_book()
    with tempfile.TemporaryDirectory() as tmp:
        pictures_book(tmp)


if __name__ == "__main__":
    main()
