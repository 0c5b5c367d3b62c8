# Makes lo_japanese.fods; lo_japanese.xls is LibreOffice's save of it:
#   python3 lo_japanese.py lo_japanese.fods && soffice --headless --convert-to xls lo_japanese.fods
# A sheet with a Japanese name (機材選定表) read from the sheet 計算 through
# relative, absolute and mixed references, an area and a range of sheets.
import sys
table = ''.join(f'<table:table-row><table:table-cell office:value-type="string"><text:p>機材{i}</text:p></table:table-cell>'
                f'<table:table-cell office:value-type="float" office:value="{i * 100}"/></table:table-row>'
                for i in range(1, 6))
calc = ('<table:table-row><table:table-cell table:formula="of:=[$機材選定表.B1]*2"/>'
        '<table:table-cell table:formula="of:=[$機材選定表.$B$5]+[$機材選定表.B$2]"/>'
        '<table:table-cell table:formula="of:=SUM([$機材選定表.B1:.B5])"/>'
        '<table:table-cell table:formula="of:=VLOOKUP(&quot;機材3&quot;;[$機材選定表.$A$1:.$B$5];2;FALSE())"/>'
        '<table:table-cell table:formula="of:=SUM([$機材選定表.B2:$予備.B2])"/></table:table-row>')
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="機材選定表">{table}</table:table>
<table:table table:name="予備"><table:table-row><table:table-cell/><table:table-cell office:value-type="float" office:value="7"/></table:table-row>
<table:table-row><table:table-cell/><table:table-cell office:value-type="float" office:value="11"/></table:table-row></table:table>
<table:table table:name="計算">{calc}</table:table>
</office:spreadsheet></office:body></office:document>'''
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
