# Makes lo_addins.fods; lo_addins.xls is LibreOffice's save of it and
# gnm_addins.xls gnumeric's save of that:
#   python3 lo_addins.py lo_addins.fods && soffice --headless --convert-to xls lo_addins.fods
#   ssconvert lo_addins.xls gnm_addins.xls
# Functions the older file format numbers nowhere: the analysis add-ins
# (ISEVEN, EDATE, ...) and the newer functions (SUMIFS, IFERROR, ...), with
# the data they read in columns A to C of the sheet Calc; formulas in D.
import sys
from xml.sax.saxutils import quoteattr

data = [(1, 'x', 10), (2, 'y', 20), (3, 'x', 30), (4, 'y', 40), (5, 'x', 50), (6, 'z', 60)]
formulas = [
    'ISEVEN([.A4])', 'ISODD([.A5])', 'ISEVEN(-3.5)', 'ISODD(2.9)', 'ISEVEN([.C1])',
    'SUMIFS([.C1:.C6];[.B1:.B6];"x";[.A1:.A6];">2")',
    'COUNTIFS([.B1:.B6];"x";[.A1:.A6];">=2")',
    'AVERAGEIFS([.C1:.C6];[.B1:.B6];"y")',
    'AVERAGEIFS([.C1:.C6];[.B1:.B6];"none")',
    'AVERAGEIF([.A1:.A6];">3")',
    'AVERAGEIF([.B1:.B6];"x";[.C1:.C6])',
    'IFERROR(1/0;"none")', 'IFERROR([.A6]*2;0)',
    'IFNA(NA();"na")',
    'EDATE(DATE(2024;1;31);1)', 'EOMONTH(DATE(2024;1;15);1)',
    'MROUND(17;5)', 'QUOTIENT(17;5)', 'GCD(12;18)', 'LCM(4;6)',
    'TEXT("abc";"0")',
    'SUMIFS([.C1:.C6];[.B1:.B5];"x")', 'COUNTIFS([.E1:.E100];"")', 'COUNTIFS([.B1:.B6];"<>x";[.C1:.C6];"<50")',
    'IFNA(1/0;"x")', 'MROUND(-17;5)', 'MROUND(-17;-5)', 'QUOTIENT(-7;2)', 'QUOTIENT(1;0)',
    'GCD(-1;2)', 'GCD([.A1:.A6];[.C6])', 'LCM([.A1:.A6])',
    'EDATE(DATE(2024;3;31);-1)', 'EOMONTH(DATE(2024;3;15);-13)', 'EDATE(-1;1)',
    'AVERAGEIF([.B1:.B6];"x";[.C1])',
    # Functions the engine does not compute: the file's results stand.
    'MULTINOMIAL([.A2];[.A3])', 'FACTDOUBLE(5)', '[.D37]+1',
    # Past 2^53: rounded, not refused.
    'LCM(4294967296;4294967297)',
]
rows = []
for i, (n, t, v) in enumerate(data):
    f = formulas[i] if i < len(formulas) else None
    rows.append((n, t, v, f))
for f in formulas[len(data):]:
    rows.append((None, None, None, f))


def cells(n, t, v, f):
    out = ''
    if n is None:
        out += '<table:table-cell table:number-columns-repeated="3"/>'
    else:
        out += f'<table:table-cell office:value-type="float" office:value="{n}"/>'
        out += f'<table:table-cell office:value-type="string"><text:p>{t}</text:p></table:table-cell>'
        out += f'<table:table-cell office:value-type="float" office:value="{v}"/>'
    out += f'<table:table-cell table:formula={quoteattr("of:=" + f)}/>'
    return out


body = ''.join(f'<table:table-row>{cells(*r)}</table:table-row>' for r in rows)
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Calc">{body}</table:table>
</office:spreadsheet></office:body></office:document>'''
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
