# Peer of the appearance-file test: checks a file line by line against the
# table of its 68 keys (order, kind of value, CP932 with CR LF) and prints
# "ok <lines>", or one line per fault found.
import re
import sys

COLOURS = ['clBlack', 'clMaroon', 'clGreen', 'clOlive', 'clNavy', 'clPurple', 'clTeal', 'clGray',
           'clSilver', 'clRed', 'clLime', 'clYellow', 'clBlue', 'clFuchsia', 'clAqua', 'clWhite',
           'clScrollBar', 'clBackground', 'clActiveCaption', 'clInactiveCaption', 'clMenu', 'clWindow',
           'clWindowFrame', 'clMenuText', 'clWindowText', 'clCaptionText', 'clActiveBorder',
           'clInactiveBorder', 'clAppWorkSpace', 'clHighlight', 'clHighlightText', 'clBtnFace',
           'clBtnShadow', 'clGrayText', 'clBtnText', 'clInactiveCaptionText', 'clBtnHighlight',
           'cl3DDkShadow', 'cl3DLight', 'clInfoText', 'clInfoBk', 'clNone']
ENUMS = {
    'style': ['csClassic', 'csFlat', 'csWinXP', 'csBorland', 'csDUZ', 'csGlyph', 'csTheme'],
    'look': ['glStandard', 'glSoft', 'glClassic', 'glDUZ', 'glXP', 'glListView', 'glVista'],
    'display': ['bdTile', 'bdFixed', 'bdGradientHorz', 'bdGradientVert'],
    'cells': ['bcNormal', 'bcFixed', 'bcAll'],
}


def font(prefix):
    return [(prefix + '.Color', 'colour'), (prefix + '.Style', 'fontstyle'),
            (prefix + '.Size', 'integer'), (prefix + '.Name', 'text')]


TABLE = [
    ('Color', 'colour'), ('HintColor', 'colour'), ('SelectionColor', 'colour'),
    ('SelectionColorTo', 'colour'), ('SelectionMirrorColor', 'colour'),
    ('SelectionMirrorColorTo', 'colour'), ('SelectionTextColor', 'colour'), ('URLColor', 'colour'),
    ('URLShow', 'boolean'), ('ScrollColor', 'colour'), ('ActiveRowColor', 'colour'),
    ('ActiveRowShow', 'boolean'), ('ActiveCellShow', 'boolean'),
] + font('Font') + [
    ('ActiveCellColor', 'colour'), ('ActiveCellColorTo', 'colour'),
] + font('ActiveCellFont') + font('FixedFont') + [
    ('Balloon.BackgroundColor', 'colour'), ('Balloon.TextColor', 'colour'),
    ('Balloon.Transparency', 'byte'), ('Bands.PrimaryColor', 'colour'),
    ('Bands.SecondaryColor', 'colour'), ('Bands.Active', 'boolean'),
    ('SortSettings.IndexColor', 'colour'), ('FloatingFooter.Color', 'colour'),
    ('ControlLook.CheckSize', 'integer'), ('ControlLook.Color', 'colour'),
    ('ControlLook.CommentColor', 'colour'), ('ControlLook.ControlStyle', 'style'),
    ('ControlLook.FixedGradientFrom', 'colour'), ('ControlLook.FixedGradientTo', 'colour'),
    ('ControlLook.RadioSize', 'integer'), ('ControlLook.FlatButton', 'boolean'),
    ('ControlLook.ProgressBorderColor', 'colour'), ('ControlLook.ProgressXP', 'boolean'),
    ('Look', 'look'), ('SearchFooter.Color', 'colour'), ('SearchFooter.ColorTo', 'colour'),
    ('Grouping.HeaderColor', 'colour'), ('Grouping.HeaderColorTo', 'colour'),
    ('Grouping.HeaderTextColor', 'colour'), ('Grouping.HeaderUnderline', 'boolean'),
    ('Grouping.HeaderLineColor', 'colour'), ('Grouping.HeaderLineWidth', 'integer'),
    ('Grouping.SummaryColor', 'colour'), ('Grouping.SummaryColorTo', 'colour'),
    ('Grouping.SummaryTextColor', 'colour'), ('Grouping.SummaryLine', 'boolean'),
    ('Grouping.SummaryLineColor', 'colour'), ('Grouping.SummaryLineWidth', 'integer'),
    ('GridLineColor', 'colour'), ('GridFixedLineColor', 'colour'),
    ('BackGround.Top', 'integer'), ('BackGround.Left', 'integer'),
    ('BackGround.Display', 'display'), ('BackGround.Cells', 'cells'),
    ('BackGround.Color', 'colour'), ('BackGround.ColorTo', 'colour'),
]
STYLES = ['fsBold', 'fsItalic', 'fsUnderline', 'fsStrikeOut']


def fits(kind, value):
    if kind == 'colour':
        return value in COLOURS or re.fullmatch(r'\$[0-9A-F]{8}', value) is not None
    if kind == 'boolean':
        return value in ('true', 'false')
    if kind == 'integer':
        return re.fullmatch(r'-?[0-9]+', value) is not None and value != '-0'
    if kind == 'byte':
        return re.fullmatch(r'[0-9]+', value) is not None and int(value) <= 255
    if kind == 'fontstyle':
        names = value.split(',') if value else []
        return all(n in STYLES for n in names) and names == sorted(names, key=STYLES.index) \
            and len(set(names)) == len(names)
    if kind == 'text':
        return True
    return value in ENUMS[kind]


def main(path, skip):
    table = [row for row in TABLE if row[0] not in skip]
    data = open(path, 'rb').read()
    faults = []
    if not data.endswith(b'\r\n') or b'\n' in data.replace(b'\r\n', b''):
        faults.append('lines do not all end in CR LF')
    lines = data.decode('cp932').split('\r\n')[:-1]
    if len(lines) != len(table):
        faults.append(f'{len(lines)} lines for {len(table)} keys')
    for number, (line, (key, kind)) in enumerate(zip(lines, table), 1):
        got, sep, value = line.partition('=')
        if got != key or not sep:
            faults.append(f'line {number}: {line!r} where {key} belongs')
        elif not fits(kind, value):
            faults.append(f'line {number}: {value!r} is no {kind}')
    print('\n'.join(faults) if faults else f'ok {len(lines)}')


main(sys.argv[1], sys.argv[2:])
