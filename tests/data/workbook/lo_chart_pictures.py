# Makes lo_chart_pictures.xls with LibreOffice headless (run from anywhere):
#   /usr/bin/python3 lo_chart_pictures.py
# A sheet with numbers, an embedded bar chart over them and a PNG picture; a
# second sheet with the same PNG again, a JPEG and a larger PNG. Written as flat
# ODS here for LibreOffice to save as .xls.
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
GRAPHICS = os.path.join(HERE, "..", "graphics")


def png(w, h, shade):
    raw = b"".join(b"\0" + b"".join(bytes((x * 40 % 256, y * 40 % 256, shade)) for x in range(w)) for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def frame(name, data, x_cm, y_cm):
    return ('<draw:frame draw:name="%s" svg:width="1.5cm" svg:height="1cm" svg:x="%dcm" svg:y="%dcm">'
            '<draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame>'
            % (name, x_cm, y_cm, base64.b64encode(data).decode()))


def row(*cells):
    return "<table:table-row>%s</table:table-row>\n" % "".join(cells)


def number(v, inner=""):
    return '<table:table-cell office:value-type="float" office:value="%d">%s</table:table-cell>' % (v, inner)


small = png(5, 5, 60)
large = png(24, 18, 200)
jpeg = open(os.path.join(GRAPHICS, "halves.jpg"), "rb").read()
chart = """<draw:frame draw:name="Chart1" svg:width="8cm" svg:height="5cm" svg:x="3cm" svg:y="0cm">
  <draw:object draw:notify-on-update-of-ranges="Data.A1:Data.A6">
   <office:document office:mimetype="application/vnd.oasis.opendocument.chart" office:version="1.2">
    <office:body><office:chart>
     <chart:chart chart:class="chart:bar" svg:width="8cm" svg:height="5cm">
      <chart:plot-area table:cell-range-address="Data.A1:Data.A6">
       <chart:axis chart:dimension="x" chart:name="primary-x"/>
       <chart:axis chart:dimension="y" chart:name="primary-y"/>
       <chart:series chart:values-cell-range-address="Data.A1:Data.A6" chart:class="chart:bar"/>
      </chart:plot-area>
     </chart:chart>
    </office:chart></office:body>
   </office:document>
  </draw:object>
 </draw:frame>"""
data_rows = row(number(3, chart)) + "".join(row(number(v)) for v in (5, 2, 8, 6, 4))
data_rows += row(number(0, frame("Small", small, 0, 3)))
pics = row(number(1, frame("SmallAgain", small, 0, 0) + frame("Jpeg", jpeg, 3, 0) + frame("Large", large, 6, 0)))
doc = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
<table:table table:name="Data">%s</table:table>
<table:table table:name="Pics">%s</table:table>
 </office:spreadsheet></office:body>
</office:document>
""" % (data_rows, pics)

with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "lo_chart_pictures.fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(doc)
    env = dict(os.environ, HOME=os.path.join(tmp, "home"))
    subprocess.run(["soffice", "--headless", "--norestore", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
    shutil.copy(os.path.join(tmp, "lo_chart_pictures.xls"), os.path.join(HERE, "lo_chart_pictures.xls"))
