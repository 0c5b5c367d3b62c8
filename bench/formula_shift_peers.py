# Peers of FormulaShiftBench, run by it (HOME is a temporary folder):
#   make ROWS OUT   a sheet of ROWS filled-down rows (A = n, B = A*2+$A$1,
#                   C = B+A) written as flat ODS and saved by LibreOffice as
#                   OUT (.xls), so the formulas are stored as shared formulas
#   time FILE       LibreOffice (through python3-uno) loads FILE, inserts an
#                   empty row at the top and deletes it; prints
#                   "load_ms insdel_ms" (its start-up not counted)
# Both use the tests' office (tests/support/office.py), in a folder of their own.
import contextlib
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
import office  # noqa: E402  (the tests' shared LibreOffice)


def make(rows, out):
    cells = ''.join(f'<table:table-row><table:table-cell office:value-type="float" office:value="{i}"/>'
                    f'<table:table-cell table:formula="of:=[.A{i}]*2+[.$A$1]"/>'
                    f'<table:table-cell table:formula="of:=[.B{i}]+[.A{i}]"/></table:table-row>'
                    for i in range(1, rows + 1))
    doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Sheet1">{cells}</table:table>
</office:spreadsheet></office:body></office:document>'''
    work = tempfile.mkdtemp()
    try:
        src = os.path.join(work, 'filled.fods')
        with open(src, 'w') as f:
            f.write(doc)
        with own_office():
            office.convert([(src, work)], 'xls', office.BENCH_TIMEOUT)
        shutil.move(os.path.join(work, 'filled.xls'), out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def timed(path):
    import uno

    def job(desktop):
        start = time.perf_counter()
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), '_blank', 0,
                                           (office.prop('Hidden', True),))
        loaded = time.perf_counter()
        try:
            rows = doc.Sheets.getByIndex(0).Rows
            rows.insertByIndex(0, 1)
            rows.removeByIndex(0, 1)
            done = time.perf_counter()
        finally:
            doc.close(True)
        return loaded - start, done - loaded

    with own_office():
        office.start()
        load, insdel = office.run(job, office.BENCH_TIMEOUT)
    print('%.1f %.1f' % (load * 1000, insdel * 1000))


@contextlib.contextmanager
def own_office():
    """An office of this run's own, ended afterwards."""
    saved = os.environ.get('WENDOLAX_OFFICE_DIR')
    folder = tempfile.mkdtemp(prefix='wendolax-shift-office-')
    os.environ['WENDOLAX_OFFICE_DIR'] = folder
    try:
        yield
    finally:
        office.stop()
        shutil.rmtree(folder, ignore_errors=True)
        if saved is None:
            del os.environ['WENDOLAX_OFFICE_DIR']
        else:
            os.environ['WENDOLAX_OFFICE_DIR'] = saved


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), sys.argv[3])
    else:
        timed(sys.argv[2])
