# Makes lo_kept.fods; lo_kept.xls is LibreOffice's save of it:
#   python3 lo_kept.py lo_kept.fods && soffice --headless --convert-to xls lo_kept.fods
# Results of a function the engine lacks (MULTINOMIAL, in column D of the
# sheet Calc), each reading a cell that depends on data through other
# formulas: a chain, a round trip through the sheet Other, a name, a
# filled-down chain; and cells of Other that a row or column deletion removes.
import sys

X = 'office:value-type="float" office:value'


def row(*cells):
    return '<table:table-row>' + ''.join(cells) + '</table:table-row>'


def num(v):
    return f'<table:table-cell {X}="{v}"/>'


def fml(f):
    return f'<table:table-cell table:formula="of:={f}"/>'


empty = '<table:table-cell/>'


def document(tables, names, settings=''):
    """The flat document: tables as (name, rows), names as their elements."""
    body = ''.join(f'<table:table table:name="{n}">{"".join(rows)}</table:table>\n' for n, rows in tables)
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
{settings}{body}<table:named-expressions>
{names}
</table:named-expressions>
</office:spreadsheet></office:body></office:document>'''


if __name__ == '__main__':
    calc = [
        row(num(1), fml('[.A1]*2'), fml('[.B1]+1'), fml('MULTINOMIAL([.C1];1)'), empty, empty, fml('[.A7]')),
        row(num(2), fml('[$Other.A1]'), empty, fml('MULTINOMIAL([.B2];1)'), empty, empty, fml('[.G1]+1')),
        row(num(3), fml('[.A3]*2'), empty, fml('MULTINOMIAL(Twice;1)'), empty, empty, fml('[.G2]+1')),
        row(empty, empty, empty, fml('MULTINOMIAL([$Other.A5];1)'), empty, empty, fml('[.G3]+1')),
        row(empty, empty, empty, fml('MULTINOMIAL([$Other.C1];1)'), empty, empty, fml('[.G4]+1')),
        row(empty, empty, empty, fml('MULTINOMIAL([.D1];1)'), empty, empty, fml('[.G5]+1')),
        row(num(1), empty, empty, fml('MULTINOMIAL([.G20];1)'), empty, empty, fml('[.G6]+1')),
        row(empty, fml('[$Other.A2]*1'), empty, fml('MULTINOMIAL([.B8];1)'), empty, empty, fml('[.G7]+1')),
    ] + [row(empty, empty, empty, empty, empty, empty, fml(f'[.G{r - 1}]+1')) for r in range(9, 21)]
    other = [
        row(fml('[$Calc.A2]*2'), empty, num(7)),
        row(num(10)),
        row(num(0)),
        row(num(0)),
        row(num(5)),
    ]
    doc = document([('Calc', calc), ('Other', other)],
                   '<table:named-range table:name="Twice" table:base-cell-address="$Calc.$A$1" '
                   'table:cell-range-address="$Calc.$B$3"/>')
    open(sys.argv[1], 'w', encoding='utf-8').write(doc)
