# Makes lo_condfmt.fods; lo_condfmt.xls is LibreOffice's save of it:
#   python3 lo_condfmt.py lo_condfmt.fods && soffice --headless --convert-to xls lo_condfmt.fods
# Conditional formats on Sheet1: rows 5 to 9 of column A (a value test and a
# formula test reading column B), and cell D2 (one rule).
import sys
rows = []
for i in range(1, 11):
    style = ' table:style-name="ce1"' if 5 <= i <= 9 else ''
    d = '<table:table-cell table:style-name="ce2" office:value-type="float" office:value="1"/>' if i == 2 else ''
    rows.append(f'<table:table-row><table:table-cell{style} office:value-type="float" office:value="{i}"/>'
                f'<table:table-cell office:value-type="float" office:value="{i % 3}"/>'
                f'<table:table-cell/>{d}</table:table-row>')
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
<style:style style:name="Hot" style:family="table-cell"><style:table-cell-properties fo:background-color="#ff0000"/></style:style>
<style:style style:name="Cold" style:family="table-cell"><style:table-cell-properties fo:background-color="#0000ff"/></style:style>
</office:styles>
<office:automatic-styles>
<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">
<style:map style:condition="cell-content()&gt;7" style:apply-style-name="Hot" style:base-cell-address="Sheet1.A5"/>
<style:map style:condition="is-true-formula([.B5]=0)" style:apply-style-name="Cold" style:base-cell-address="Sheet1.A5"/>
</style:style>
<style:style style:name="ce2" style:family="table-cell" style:parent-style-name="Default">
<style:map style:condition="cell-content()=1" style:apply-style-name="Hot" style:base-cell-address="Sheet1.D2"/>
</style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Sheet1">{''.join(rows)}</table:table>
</office:spreadsheet></office:body></office:document>'''
open(sys.argv[1], 'w').write(doc)
