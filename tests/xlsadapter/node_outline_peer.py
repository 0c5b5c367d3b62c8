# Peer of the node outline test. "make OUT.fods" writes a flat OpenDocument
# sheet "Outline" whose rows r0..r9 are grouped (r1..r5 at level 1 with r3..r4
# at level 2, r7..r8 at level 1) for LibreOffice to save as a workbook.
# "levels BOOK.xlsx" prints "text|outline level" for each row of the first
# sheet that holds a text "r<n>", read with zipfile.
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}


def row(text):
    return ('<table:table-row><table:table-cell office:value-type="string"><text:p>%s</text:p>'
            '</table:table-cell></table:table-row>' % text)


def make(out):
    body = (row('r0') + '<table:table-row-group>' + row('r1') + row('r2') + '<table:table-row-group>' +
            row('r3') + row('r4') + '</table:table-row-group>' + row('r5') + '</table:table-row-group>' +
            row('r6') + '<table:table-row-group>' + row('r7') + row('r8') + '</table:table-row-group>' + row('r9'))
    doc = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:body><office:spreadsheet><table:table table:name="Outline"><table:table-column/>' +
           body + '</table:table></office:spreadsheet></office:body></office:document>')
    with open(out, 'w', encoding='utf-8') as f:
        f.write(doc)


def levels(book):
    with zipfile.ZipFile(book) as z:
        shared = []
        if 'xl/sharedStrings.xml' in z.namelist():
            for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', NS):
                shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % NS['m'])))
        sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
    for r in sheet.iter('{%s}row' % NS['m']):
        for c in r.findall('m:c', NS):
            v = c.find('m:v', NS)
            text = ''
            if c.get('t') == 's' and v is not None:
                text = shared[int(v.text)]
            elif c.get('t') == 'inlineStr':
                text = ''.join(t.text or '' for t in c.iter('{%s}t' % NS['m']))
            if re.fullmatch(r'r\d+', text):
                print('%s|%s' % (text, r.get('outlineLevel', '0')))


if __name__ == '__main__':
    {'make': make, 'levels': levels}[sys.argv[1]](sys.argv[2])
