# Makes lo_chart.xls: a sheet Data with a bar chart on it whose series read
# Data!B2:B6 (values), Data!A2:A6 (categories) and Data!B1 (series name), and
# a chart sheet showing the same series. LibreOffice saves the embedded chart
# from flat ODS; it has no chart sheets, so the chart sheet is the embedded
# chart's own records put in a section of their own, and the embedded chart is
# set to move and size with its cells (LibreOffice anchors it absolutely):
#   /usr/bin/python3 lo_chart.py lo_chart.fods
#   soffice --headless --convert-to xls lo_chart.fods
#   /usr/bin/python3 lo_chart.py --chart-sheet lo_chart.xls
import struct
import sys

rows = '<table:table-row><table:table-cell office:value-type="string"><text:p>Item</text:p>{chart}</table:table-cell>' \
       '<table:table-cell office:value-type="string"><text:p>Amount</text:p></table:table-cell></table:table-row>'
for i, name in enumerate(['Fan', 'Duct', 'Grille', 'Damper', 'Filter'], start=1):
    rows += (f'<table:table-row><table:table-cell office:value-type="string"><text:p>{name}</text:p></table:table-cell>'
             f'<table:table-cell office:value-type="float" office:value="{i * 10}"/></table:table-row>')
chart = '''<draw:frame draw:z-index="0" svg:width="8cm" svg:height="5cm" svg:x="0cm" svg:y="0cm"
 table:end-cell-address="Data.H12" table:end-x="0cm" table:end-y="0cm">
<draw:object draw:notify-on-update-of-ranges="Data.A1:Data.B6">
<office:document office:mimetype="application/vnd.oasis.opendocument.chart" office:version="1.2">
<office:body><office:chart>
<chart:chart svg:width="8cm" svg:height="5cm" chart:class="chart:bar">
<chart:plot-area table:cell-range-address="Data.A1:Data.B6" chart:data-source-has-labels="both">
<chart:axis chart:dimension="x" chart:name="primary-x"><chart:categories table:cell-range-address="Data.A2:Data.A6"/></chart:axis>
<chart:axis chart:dimension="y" chart:name="primary-y"/>
<chart:series chart:values-cell-range-address="Data.B2:Data.B6" chart:label-cell-address="Data.B1" chart:class="chart:bar"/>
</chart:plot-area>
</chart:chart>
</office:chart></office:body>
</office:document>
</draw:object>
</draw:frame>'''
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Data">{rows.format(chart=chart)}</table:table>
<table:table table:name="Notes"><table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>'''


def records(b):
    pos = 0
    while pos + 4 <= len(b):
        rid, size = struct.unpack_from('<HH', b, pos)
        yield rid, b[pos:pos + 4 + size]
        pos += 4 + size


def add_chart_sheet(path):
    import olefile
    from xlwt.CompoundDoc import XlsDoc
    stream = olefile.OleFileIO(path).openstream('Workbook').read()
    recs = list(records(stream))
    # Sections: the globals, then one per BOUNDSHEET, each from its BOF to its EOF.
    sections, cur, depth = [], [], 0
    for rid, raw in recs:
        cur.append((rid, raw))
        if rid == 0x0809:
            depth += 1
        elif rid == 0x000A:
            depth -= 1
            if depth == 0:
                sections.append(cur)
                cur = []
    glob, sheets = sections[0], sections[1:]
    # The embedded chart: from the BOF of type 0x0020 inside the Data sheet to its EOF.
    data = sheets[0]
    start = next(i for i, (rid, raw) in enumerate(data) if rid == 0x0809 and struct.unpack_from('<H', raw, 6)[0] == 0x20)
    end = next(i for i in range(start, len(data)) if data[i][0] == 0x000A)
    chart = [raw for rid, raw in data[start:end + 1]]
    name = 'Chart1'.encode('ascii')
    bound = struct.pack('<IBBBB', 0, 0, 2, len(name), 0) + name
    out_glob = []
    for rid, raw in glob:
        if rid == 0x01AE and struct.unpack_from('<H', raw, 6)[0] == 0x0401:
            # The sheet count of the workbook's own reference table.
            raw = raw[:4] + struct.pack('<H', struct.unpack_from('<H', raw, 4)[0] + 1) + raw[6:]
        if rid == 0x000A:
            last = max(i for i, (r, _) in enumerate(out_glob) if r == 0x0085)
            out_glob.insert(last + 1, (0x0085, struct.pack('<HH', 0x0085, len(bound)) + bound))
        out_glob.append((rid, raw))
    sections_out = [[raw for _, raw in s] for s in sheets] + [chart]
    anchor = bytes.fromhex('000010f012000000')
    for i, raw in enumerate(sections_out[0]):
        at = raw.find(anchor)
        if struct.unpack_from('<H', raw, 0)[0] == 0x00EC and at >= 0:
            sections_out[0][i] = raw[:at + 8] + struct.pack('<H', 0) + raw[at + 10:]
    offset = sum(len(raw) for _, raw in out_glob)
    starts = []
    for s in sections_out:
        starts.append(offset)
        offset += sum(len(raw) for raw in s)
    k = 0
    glob_bytes = b''
    for rid, raw in out_glob:
        if rid == 0x0085:
            raw = raw[:4] + struct.pack('<I', starts[k]) + raw[8:]
            k += 1
        glob_bytes += raw
    book = glob_bytes + b''.join(b''.join(s) for s in sections_out)
    XlsDoc().save(path, book)


if __name__ == '__main__':
    if sys.argv[1] == '--chart-sheet':
        add_chart_sheet(sys.argv[2])
    else:
        open(sys.argv[1], 'w', encoding='utf-8').write(doc)
