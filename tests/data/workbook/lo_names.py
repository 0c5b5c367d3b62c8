# Makes lo_names.fods; lo_names.xls is LibreOffice's save of it:
#   python3 lo_names.py lo_names.fods && soffice --headless --convert-to xls lo_names.fods
# Workbook-wide names (Rates, Corner, Japanese 単価) and a name local to the
# sheet Calc (Local), with formulas that use them, written as flat ODS for
# LibreOffice to save as .xls.
import sys
data = ''.join(f'<table:table-row><table:table-cell office:value-type="float" office:value="{i}"/>'
               f'<table:table-cell office:value-type="float" office:value="{i * 10}"/></table:table-row>'
               for i in range(1, 9))
calc = ('<table:table-row><table:table-cell table:formula="of:=SUM(Rates)"/>'
        '<table:table-cell table:formula="of:=Corner*2"/>'
        '<table:table-cell table:formula="of:=SUM(Local)"/>'
        '<table:table-cell table:formula="of:=SUM(単価)+1"/></table:table-row>')
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Data">{data}</table:table>
<table:table table:name="Calc">{calc}
<table:named-expressions><table:named-range table:name="Local" table:base-cell-address="$Calc.$A$1" table:cell-range-address="$Data.$B$2:.$B$4"/></table:named-expressions>
</table:table>
<table:named-expressions>
<table:named-range table:name="Rates" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Data.$A$4:.$A$8"/>
<table:named-range table:name="Corner" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Data.$B$1"/>
<table:named-range table:name="単価" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Data.$A$2:.$B$3"/>
</table:named-expressions>
</office:spreadsheet></office:body></office:document>'''
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
