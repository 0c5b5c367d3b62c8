"""LibreOffice's view of row and column changes, for ShiftPeerTest.

  make OUT         a workbook of conditional formats and whole-column and
                   whole-row formulas (flat ODF written here, saved as OUT by
                   LibreOffice)
  change FILE DIR OP...
                   LibreOffice loads FILE, makes the change OP (rows+, rows-,
                   cols+, cols-, then ":first:count", 0-based) through UNO
                   and stores DIR/<n>.fods for the n-th OP (from 0)
  dump FILE...     each flat ODF file's formulas (cell|formula) and
                   conditional formats (cf|ranges|base|condition), sorted
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402

T = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
S = "{urn:oasis:names:tc:opendocument:xmlns:style:1.0}"
CALCEXT = "{urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0}"


def make(out):
    rows = []
    for i in range(1, 13):
        style = ' table:style-name="ce1"' if 3 <= i <= 8 else ""
        extra = ""
        if i == 10:
            extra = ('<table:table-cell table:formula="of:=SUM([.A1:.A1048576])"/>'
                     '<table:table-cell table:formula="of:=SUM([.$A1:.$B1048576])"/>'
                     '<table:table-cell table:formula="of:=VLOOKUP(5;[.A1:.B1048576];2;0)"/>'
                     '<table:table-cell table:formula="of:=SUM([.A2:.IV2])"/>'
                     '<table:table-cell table:formula="of:=[.A3]*2+[.$B$4]"/>')
        rows.append(f'<table:table-row><table:table-cell office:value-type="float" office:value="{i * 7}"/>'
                    f'<table:table-cell office:value-type="float" office:value="{i}"/>'
                    f'<table:table-cell{style} office:value-type="float" office:value="{i % 4}"/>'
                    f'<table:table-cell/>{extra}</table:table-row>')
    doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
<style:style style:name="Hot" style:family="table-cell"><style:table-cell-properties fo:background-color="#ff0000"/></style:style>
<style:style style:name="Cold" style:family="table-cell"><style:table-cell-properties fo:background-color="#0000ff"/></style:style>
</office:styles>
<office:automatic-styles>
<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">
<style:map style:condition="is-true-formula([.A3]&gt;30)" style:apply-style-name="Hot" style:base-cell-address="Sheet1.C3"/>
<style:map style:condition="is-true-formula([.$B$5]=[.B3])" style:apply-style-name="Cold" style:base-cell-address="Sheet1.C3"/>
</style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Sheet1">{"".join(rows)}</table:table>
</office:spreadsheet></office:body></office:document>'''
    work = os.path.dirname(os.path.abspath(out))
    src = os.path.join(work, os.path.splitext(os.path.basename(out))[0] + ".fods")
    with open(src, "w") as f:
        f.write(doc)
    office.convert_or_exit([(src, work)], "xls")


def change(path, outdir, ops):
    import uno

    def job(desk):
        for n, op in enumerate(ops):
            what, first, count = op.split(":")
            doc = desk.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                            (office.prop("Hidden", True),))
            try:
                sheet = doc.Sheets.getByIndex(0)
                lines = sheet.Rows if what.startswith("rows") else sheet.Columns
                if what.endswith("+"):
                    lines.insertByIndex(int(first), int(count))
                else:
                    lines.removeByIndex(int(first), int(count))
                target = os.path.join(os.path.abspath(outdir), "%d.fods" % n)
                doc.storeToURL(uno.systemPathToFileUrl(target),
                               (office.prop("FilterName", office.EXPORT["fods"]), office.prop("Overwrite", True)))
            finally:
                doc.close(True)

    os.makedirs(outdir, exist_ok=True)
    try:
        office.run(job, office.JOB_TIMEOUT + office.PER_FILE_TIMEOUT * len(ops))
    except office.OfficeError as e:
        print("LibreOffice could not change %s: %s" % (path, e))
        sys.exit(2)


def dump(path):
    root = ET.parse(path).getroot()
    out = []
    for table in root.iter(T + "table"):
        row = 0
        for tr in table.iter(T + "table-row"):
            rows = int(tr.get(T + "number-rows-repeated", "1"))
            formulas, col = [], 0
            for cell in tr:
                if cell.tag not in (T + "table-cell", T + "covered-table-cell"):
                    continue
                cols = int(cell.get(T + "number-columns-repeated", "1"))
                f = cell.get(T + "formula")
                if f:
                    formulas += [(col + k + 1, f) for k in range(cols)]
                col += cols
            # The last row comes repeated to the sheet's end, empty: counted, not walked.
            for r in range(row + 1, row + rows + 1) if formulas else ():
                out += ["cell %d,%d|%s" % (r, c, f) for c, f in formulas]
            row += rows
    # Conditional formats: LibreOffice writes them as calcext elements, and as style maps.
    for cf in root.iter(CALCEXT + "conditional-format"):
        target = cf.get(CALCEXT + "target-range-address")
        for c in cf:
            out.append("cf %s|%s|%s" % (target, c.get(CALCEXT + "base-cell-address"), c.get(CALCEXT + "value")))
    for line in sorted(out):
        print(re.sub(r"Sheet1\.", ".", line))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "change":
        change(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        for p in sys.argv[2:]:
            print("== %s" % os.path.basename(p))
            dump(p)
