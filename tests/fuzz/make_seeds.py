#!/usr/bin/python3
"""Writes tests/fuzz/seeds/ from the project's own fixtures and samples.

Run from anywhere with Debian's python3 (olefile); the seeds are committed, so
this only needs running again when the fixtures or the targets' input layouts
change.
"""
import os
import struct

import olefile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')
SEEDS = os.path.join(HERE, 'seeds')

WORKBOOKS = ['workbook/lo_book.xls', 'workbook/xlwt_book.xls', 'ole/xlwt_small.xls', 'ole/lo_calc.xls']


def write(target, name, data):
    folder = os.path.join(SEEDS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def fixture(path):
    with open(os.path.join(DATA, path), 'rb') as f:
        return f.read()


def ops(*steps):
    """The ops target's front: a count, then the steps' bytes."""
    body = b''.join(steps)
    return bytes([len(steps)]) + body.ljust(8 * len(steps), b'\0')


def w(v):
    return struct.pack('<H', v)


for path in WORKBOOKS:
    name = os.path.basename(path)
    data = fixture(path)
    write('fuzz_workbook', name, data)
    write('fuzz_workbook_file', name, data)
    write('fuzz_workbook_stream', name + '.stream', olefile.OleFileIO(data).openstream('Workbook').read())
    write('fuzz_compound_file', name, data)
write('fuzz_compound_file', 'v4_unbalanced.cfb', fixture('ole/v4_unbalanced.cfb'))

# Drawing groups: the cut (two bytes), then the tree of the first MSODRAWINGGROUP
# and its CONTINUE records.
def drawing_group(stream):
    pos, tree = 0, None
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, pos)
        body = stream[pos + 4:pos + 4 + size]
        if rid == 0xEB and tree is None:
            tree = body
        elif rid == 0x3C and tree is not None and last == 0xEB:
            tree += body
            rid = 0xEB
        elif tree is not None:
            return tree
        last = rid
        pos += 4 + size
    return tree


for path in WORKBOOKS:
    tree = drawing_group(olefile.OleFileIO(fixture(path)).openstream('Workbook').read())
    if tree:
        write('fuzz_drawing_group', os.path.basename(path) + '.dgg', struct.pack('<H', 8223) + tree)
        write('fuzz_drawing_group', os.path.basename(path) + '.cut.dgg', struct.pack('<H', 39) + tree)

# Steps (see fuzz_workbook_ops.cpp): op byte, then its arguments; small rows and
# columns take a clear flag byte before their two-byte value.
small = fixture('ole/xlwt_small.xls')
insert_rows = bytes([1]) + b'\0' + w(2) + w(1) + b'\0' + w(5) + b'\0' + w(1) + b'\0'
delete_cols = bytes([4]) + b'\0' + w(1) + b'\0' + w(1)
merge = bytes([8]) + b'\0' + w(1) + b'\0' + w(1) + w(2) + w(2)
copy_sheet = bytes([5]) + w(1) + w(1) + w(0)
write('fuzz_workbook_ops', 'rows_cols_merge', ops(insert_rows, delete_cols, merge) + small)
write('fuzz_workbook_ops', 'copy_sheet', ops(copy_sheet, merge) + fixture('workbook/lo_book.xls'))
write('fuzz_workbook_ops', 'new_book', ops(insert_rows, merge, copy_sheet))

room_list = '階,部屋名,天井高,床面積,居室\r\n1F,ポーチ,2.4,3.5,○\r\n1F,"ソファ置場, 表",2.4,"",""\r\n' \
            '2F,"書斎 ""表""",2.5,10,○\r\n2F,"納戸\r\n(表)",2.4,1.5,○\r\n'
# Front: how, flags, delimiter, max rows (2), fixed rows (2), fixed cols (2), position count, positions.
write('fuzz_table_text', 'csv_load', bytes([0, 0x40, 0]) + w(0) + w(1) + w(1) + b'\0' + room_list.encode('cp932'))
write('fuzz_table_text', 'csv_insert_footer', bytes([1, 0x5E, 1]) + w(4) + w(0) + w(0) + b'\0' + room_list.encode('cp932'))
write('fuzz_table_text', 'csv_utf8', bytes([0, 0x21, 3]) + w(0) + w(0) + w(0) + b'\0' +
      b'\xef\xbb\xbf' + room_list.replace(',', '\t').encode('utf-8'))
write('fuzz_table_text', 'fixed', bytes([6, 0x60, 0]) + w(0) + w(0) + w(0) + bytes([3]) + w(6) + w(14) + w(20) +
      '1F    ポーチ  2.4\r\n2F    書斎    2.5\r\n'.encode('cp932'))

write('fuzz_table_stream', 'cells', '3,3\r\ncw 0,64\r\ncw 1,80\r\n0,0,階\r\n1,0,部屋名\r\n1,1,納戸\x08(表)\r\n2,2,"q"\r\n'
      .encode('cp932'))
write('fuzz_table_stream', 'utf8', b'\xef\xbb\xbf2,2\r\n0,0,\xe2\x97\x8b\r\n1,1,x\r\nnot a cell\r\n')

# Cell streams: records of a class name and typed properties (RezGrid_BinStream.cpp).
def record(cls, *props):
    def name(n):
        return bytes([len(n)]) + n.encode('ascii')
    out = b'RZC1' + name(cls)
    for n, tag, value in props:
        if tag in 'IE':
            body = struct.pack('<i', value)
        elif tag == 'B':
            body = bytes([int(value)])
        elif tag == 'S':
            data = value.encode('utf-8')
            if not data:
                continue
            body = struct.pack('<I', len(data)) + data
        out += name(n) + tag.encode('ascii') + body
    return out + b'\0'


def cell_stream(cols, rows, cells, full=True):
    out = record('TGridPropIO', ('ColCount', 'I', cols), ('RowCount', 'I', rows),
                 ('ColWidths', 'S', ','.join(['64'] * cols)), ('RowHeights', 'S', ','.join(['22'] * rows)),
                 ('FullGrid', 'B', full), ('ID', 'I', 0x1000001), ('FirstCol', 'I', 0), ('FirstRow', 'I', 0))
    for c, r, text, extra in cells:
        out += record('TGridCellIO', ('Col', 'I', c), ('Row', 'I', r), ('Cell', 'S', text), ('HasProp', 'B', bool(extra)))
        out += extra
    return out


check_box = (record('TGridCellPropIO', ('CellProperties.IsBaseCell', 'B', 1), ('CellProperties.CellSpanX', 'I', -1),
                    ('CellProperties.CellSpanY', 'I', -1), ('CellProperties.BrushColor', 'I', 255),
                    ('CellProperties.FontName', 'S', 'IPAGothic'), ('HasGraphic', 'B', 1)) +
             record('TGridGraphicIO', ('CellGraphic.CellType', 'E', 4), ('CellGraphic.CellBoolean', 'B', 1)))
radio = (record('TGridCellPropIO', ('HasGraphic', 'B', 1)) +
         record('TGridGraphicIO', ('CellGraphic.CellType', 'E', 9), ('CellGraphic.CellIndex', 'I', 1)) +
         record('TGridSLIO', ('Strings', 'S', '一,two,"th ree"')))
merged = record('TGridCellPropIO', ('CellProperties.IsBaseCell', 'B', 1), ('CellProperties.CellSpanX', 'I', 1),
                ('CellProperties.CellSpanY', 'I', 0), ('HasGraphic', 'B', 0))
covered = record('TGridCellPropIO', ('CellProperties.IsBaseCell', 'B', 0), ('CellProperties.CellSpanX', 'I', 1),
                 ('CellProperties.CellSpanY', 'I', 0), ('HasGraphic', 'B', 0))
write('fuzz_cell_stream', 'whole_table', cell_stream(2, 2, [(0, 0, '階', b''), (1, 0, 'a,b', check_box),
                                                            (0, 1, '', radio), (1, 1, 'two\r\nlines', b'')]))
write('fuzz_cell_stream', 'rectangle', cell_stream(2, 1, [(3, 7, 'merged', merged), (4, 7, 'merged', covered)], False))

write('fuzz_inifile', 'hand_written', ('; settings\r\norphan=before any section\r\n\r\n[Customer]\r\n'
                                        'FrequencyFlag = 1\r\n  Ventilation=  0.5  \r\nName="  padded  "\r\n'
                                        'Mixed="x\'\r\nnot a key\r\n[ SetUp ]\nMasterPassword=mox\r'
                                        'ＡＢＣ=全角\r\nDate=2024/04/01 12:30:00\r\nHex=$1F\r\n[customer]\r\nLate=3\r\n')
      .encode('cp932'))

write('fuzz_cp932', 'kana_kanji', 'ポーチ ソファ 表 〒 ①Ⅰ ｱｲｳ ～'.encode('cp932'))
write('fuzz_cp932', 'utf8', 'ポーチ ¥ 〜 − é 𠀋'.encode('utf-8'))
write('fuzz_cp932', 'nec_ibm', b'\x87\x40\xed\x40\xfa\x40\x81\x60\x5c\x7e')

for i, (kind, value, fmt) in enumerate([
        (0, 1234.5678, '#,##0.00'), (0, -3.25, '[Red]0.0;[Blue]-0.0;"zero"'), (0, 45123.75, 'yyyy/mm/dd h:mm:ss'),
        (0, 0.5, 'h:mm AM/PM'), (0, 12345678.9, '0.00E+00'), (0, 0.375, '# ?/?'), (0, 44000, '[$-411]ggge"年"m"月"d"日"'),
        (0, 2.5, '[>=100]0;[<0]-0.0;0.00'), (0, 1.5, '@'), (0, 1.5, 'General'), (0, 36.25, '[h]:mm:ss.00'),
        (2, 0, '"text: "@;;;'), (3, 1, '0'), (5, 0, '0.0_);(0.0)')]):
    write('fuzz_number_format', 'format%02d' % i, bytes([kind]) + struct.pack('>d', value) + fmt.encode('utf-8'))

# fuzz_cell_text: one flags byte (multiline, sized text, links, word wrap,
# hit point), then the cell's text in whichever of its forms.
write('fuzz_cell_text', 'plain_wrapped', bytes([0x09]) + 'リビング 2階 主寝室\n洋室 A'.encode('utf-8'))
write('fuzz_cell_text', 'markup_link', bytes([0x25]) + b'<b>bold</b> <i>it</i><br><font color="clRed">red</font> '
      b'<a href="http://example.com/x">link</a>')
write('fuzz_cell_text', 'rich_text', bytes([0x13]) + b'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}'
      b'\\f0\\fs20 plain \\b bold\\b0 \\cf1 red\\par second}')
write('fuzz_cell_text', 'url_sized', bytes([0x46]) + b'see http://example.com/a?b=c and mailto:x@y.z')

# fuzz_xml_import: a flags byte (fixed row, fixed column, fixed cells saved,
# quoted empty cells, nested rows), then the document.
rooms_xml = ('<?xml version="1.0" encoding="ISO-8859-1" ?>\r\n<rooms>\r\n'
             '<room>\r\n<FIELD0>a</FIELD0>\r\n<FIELD1>b $amp c</FIELD1>\r\n</room>\r\n'
             '<room>\r\n<FIELD0>&quot;&quot;</FIELD0>\r\n<FIELD1>&#13;d</FIELD1>\r\n</room>\r\n</rooms>\r\n')
write('fuzz_xml_import', 'flat', bytes([0x09]) + rooms_xml.encode('latin-1'))
write('fuzz_xml_import', 'nested', bytes([0x11]) + '<?xml version="1.0" encoding="UTF-8"?>\n<list>\n'
      '  <!-- a comment is no row -->\n  <item id="1" kind="ファン"><name>A</name><size>10</size><empty/></item>\n'
      '  <item id="2"><name>B &amp; C</name><sub><x>1</x><y>2</y></sub></item>\n</list>\n'.encode('utf-8'))

# fuzz_markup: flags, the highlight's length and text, the box's width and
# height and the hit point (two bytes each), then the cell's markup.
def markup(flags, highlight, width, height, x, y, text):
    return bytes([flags, len(highlight)]) + highlight + w(width) + w(height) + w(x) + w(y) + text.encode('utf-8')


write('fuzz_markup', 'styles', markup(0x02, b'ol', 200, 60, 20, 12, '<B>bold</B> <I>it</I> <U>u</U> <S>s</S><BR>'
      '<FONT face="Arial" size="14" color="#FF0000" bgcolor="clYellow">red</FONT> <SUP>2</SUP><SUB>x</SUB> '
      '&lt;&amp;&gt;&nbsp;&quot;&sect;&euro; <HR><P align="right">right</P><BLINK>b</BLINK>'))
write('fuzz_markup', 'anchors', markup(0x2A, b'LINK', 120, 40, 30, 8, '<A href="http://example.com/a" title="t">link one</A> '
      'and <A href="mailto:x@y.z">second link</A> wrapped over lines <SHAD>shadow</SHAD> <IMG src="idx:0"> '
      '<IMG src="FILE:///nonexistent.png" width="10" height="10"> <IND x="20">in</IND>'))
write('fuzz_markup', 'controls', markup(0x05, b'v"<', 300, 40, 50, 12, 'Name <CONTROL TYPE="EDIT" ID="e1" VALUE="a &amp; b" '
      'WIDTH="60" PROP="p" MAXLEN="8"> <CONTROL TYPE="CHECK" ID="c1" VALUE="TRUE"> <CONTROL TYPE="BUTTON" ID="b1" '
      'VALUE="Go" WIDTH="40"> <CONTROL TYPE="COMBO" ID="k1" VALUE="x">'))
write('fuzz_markup', 'plain_japanese', markup(0x03, '換気'.encode('utf-8'), 80, 100, 5, 5,
      '第一種換気 リビング 2階 主寝室 <hi>marked</hi> 洋室'))

# fuzz_rtf_runs: rich text as cells and the rich editor hold it.
write('fuzz_rtf_runs', 'formats', b'{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 Arial;}}'
      b'{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\uc1\\pard\\plain\\f0 plain \\b bold\\b0 '
      b'\\i\\ul it\\ulnone\\i0 \\cf1 red\\cf2 blue\\cf0 \\fs32 big\\fs20 m\\up4 3\\up0 /h\\dn4 2\\dn0\\par\r\n'
      b'{\\b group}\\line after\\tab tab \\{\\}\\\\ \\\'82\\\'a0\\par\r\n}')
write('fuzz_rtf_runs', 'wide', b'{\\rtf1\\uc1 \\u25563?\\u27671? \\u-248? \\u-10174?\\u-8265? \\u65377?\\u12354?'
      b'{\\*\\generator x;}{\\pict\\pngblip 89504e47}\\par}')

# fuzz_picture: the picture files of the fixtures, as they are.
for name in ['halves.png', 'halves.jpg', 'halves.bmp', 'lime.ico', 'plain.gif', 'three.gif']:
    write('fuzz_picture', name, fixture('pictures/' + name))
write('fuzz_picture', 'pal4.bmp', fixture('graphics/halves-pal4.bmp'))
write('fuzz_picture', 'two-frames.gif', fixture('graphics/two-frames.gif'))

# fuzz_column_states: the column count (two bytes), a flags byte, then the line.
for name, cols, line in [('plain', 4, '4#64,80,40,64#0,1,2,3#1,1,1,1'), ('moved_hidden', 5, '5#10,20,30,40,50#4,0,3,1,2#1,0,1,1,0'),
                         ('short_order', 6, '6#64,64,64,64,64,64#2,-1,0#1,1,1,1,1,1'), ('no_parts', 3, '2#30,40')]:
    write('fuzz_column_states', name, w(cols - 1) + bytes([2 if name == 'plain' else 1]) + line.encode('ascii'))

# fuzz_visual_props: key=value lines as the table writes them.
write('fuzz_visual_props', 'unusual', ('Color=clAqua\r\nHintColor=$00123456\r\nSelectionColor=clRed\r\n'
      'Font.Color=clYellow\r\nFont.Style=fsBold,fsStrikeOut\r\nFont.Size=17\r\nFont.Name=DejaVu Serif\r\n'
      'Look=glVista\r\nBalloon.Transparency=200\r\nControlLook.CheckSize=21\r\nControlLook.ControlStyle=csGlyph\r\n'
      'Grouping.SummaryLineWidth=6\r\nSearchFooter.ColorTo=clNone\r\nBackGround.Top=11\r\nBackGround.Left=-12\r\n'
      'BackGround.Display=bdGradientVert\r\nBackGround.Cells=bcAll\r\nURLShow=1\r\n').encode('ascii'))
write('fuzz_visual_props', 'soft', b'Look=glSoft\nActiveCellColorTo=$00C08040\nFixedFont.Size=5\nUnknown=1\n')

# fuzz_print_settings: the [Print] section of a settings file.
write('fuzz_print_settings', 'every_key', ('[Print]\r\nColumnSpacing=12\r\nRowSpacing=8\r\nTitleSpacing=4\r\n'
      'FixedHeight=30\r\nFixedWidth=40\r\nCentered=N\r\nNoAutoSize=Y\r\nUseFixedHeight=Y\r\nRepeatFixedRows=Y\r\n'
      'DateFormat=yyyy/mm/dd\r\nTitleText=見積書\r\nFooterSize=150\r\nPageNumSep=/\r\nPagePrefix=p.\r\n'
      'Borders=2\r\nBorderStyle=1\r\nDate=3\r\nPageNr=6\r\nTitle=2\r\nTime=1\r\nFitToPage=1\r\n'
      'FontName=IPAGothic\r\nFontSize=12\r\nFontStyle=0x3\r\nFontColor=255\r\nHeaderFontSize=9\r\n'
      'TitleLines=first\\nsecond\r\nOrientation=1\r\n').encode('cp932'))
write('fuzz_print_settings', 'other_section', b'[Other]\nFontSize=30\n[print]\nCentered=Y\nFooterFontStyle=5\n')

# fuzz_clipboard_paste: format (text, rich text, HTML block, cells, own text), flags,
# selection width and height (two bytes each), then the block.
def paste(fmt, flags, block):
    return bytes([fmt, flags]) + w(1) + w(1) + block


write('fuzz_clipboard_paste', 'text', paste(0, 0x30, room_list.replace(',', '\t').encode('utf-8')))
write('fuzz_clipboard_paste', 'text_smart', paste(0, 0x88, 'one\r\n'.encode('utf-8')))
write('fuzz_clipboard_paste', 'rich_text', paste(1, 0x00, b'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b bold\\b0\\par}'))
html = '<table><tr><td>a</td><td>換気</td></tr></table>'.encode('utf-8')
prologue = b'<html><body><!--StartFragment-->'
epilogue = b'<!--EndFragment--></body></html>'
header = b'Version:0.9\r\nStartHTML:%08d\r\nEndHTML:%08d\r\nStartFragment:%08d\r\nEndFragment:%08d\r\n'
start = len(header % (0, 0, 0, 0))
block = header % (start, start + len(prologue + html + epilogue), start + len(prologue), start + len(prologue + html))
write('fuzz_clipboard_paste', 'html', paste(2, 0x30, block + prologue + html + epilogue))
write('fuzz_clipboard_paste', 'cells', paste(3, 0x30, cell_stream(2, 2, [(0, 0, '階', b''), (1, 0, 'a,b', check_box),
                                                                       (0, 1, '', radio), (1, 1, 'two\r\nlines', b'')])))
write('fuzz_clipboard_paste', 'own_text', paste(4, 0x30, '"a\tb"\tx\r\n"""q"\t"部\r屋\n"\r\n'.encode('utf-8')))
write('fuzz_clipboard_paste', 'cells_rect', paste(3, 0xB0, cell_stream(2, 1, [(3, 7, 'merged', merged),
                                                                            (4, 7, 'merged', covered)], False)))

# fuzz_grid_file: a flags byte (fixed row, fixed column, fixed cells saved,
# multi-line cells), then the file: counts, widths, cells.
write('fuzz_grid_file', 'cells', bytes([0x07]) + '3,3\r\ncw 0,64\r\ncw 1,80\r\n0,0,階\r\n1,0,部屋名\r\n1,1,納戸\x08(表)\r\n2,2,"q"\r\n'
      .encode('cp932'))
write('fuzz_grid_file', 'no_body_rows', bytes([0x0B]) + b'2,0\r\n0,0,head\r\n1,0,x\ty\r\n')
write('fuzz_grid_file', 'utf8', bytes([0x00]) + b'\xef\xbb\xbf2,2\r\n0,0,\xe2\x97\x8b\r\n1,1,x\r\nnot a cell\r\n')
