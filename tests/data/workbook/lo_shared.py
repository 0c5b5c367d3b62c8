# Makes lo_shared.fods; lo_shared.xls is LibreOffice's save of it:
#   python3 lo_shared.py lo_shared.fods && soffice --headless --convert-to xls lo_shared.fods
# Filled-down formulas, an array formula and a 3D reference, written as flat ODS
# for LibreOffice to save as .xls.
import sys
rows = []
for i in range(1, 11):
    rows.append(f'<table:table-row><table:table-cell office:value-type="float" office:value="{i}"/>'
                f'<table:table-cell table:formula="of:=[.A{i}]*2+[.$A$1]"/>'
                f'<table:table-cell table:formula="of:=SUM([.A$1:.A{i}])"/></table:table-row>')
rows.append('<table:table-row><table:table-cell table:formula="of:=SUM([.A1:.A10]*[.A1:.A10])" '
            'table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1"/>'
            '<table:table-cell table:formula="of:=[$Data.A2]+1"/></table:table-row>')
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Sheet1">{''.join(rows)}</table:table>
<table:table table:name="Data"><table:table-row><table:table-cell office:value-type="float" office:value="5"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="7"/></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>'''
open(sys.argv[1], 'w').write(doc)
