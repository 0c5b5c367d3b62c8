# Peers of FormulaShiftBench, run by it (HOME is a temporary folder):
#   make ROWS OUT   a sheet of ROWS filled-down rows (A = n, B = A*2+$A$1,
#                   C = B+A) written as flat ODS and saved by LibreOffice as
#                   OUT (.xls), so the formulas are stored as shared formulas
#   time FILE       LibreOffice (through python3-uno) loads FILE, inserts an
#                   empty row at the top and deletes it; prints
#                   "load_ms insdel_ms"
import os
import shutil
import subprocess
import sys
import tempfile
import time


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
        subprocess.run(['soffice', '--headless', '--norestore', '--convert-to', 'xls', '--outdir', work, src],
                       check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, HOME=work))
        shutil.move(os.path.join(work, 'filled.xls'), out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def timed(path):
    import uno
    from com.sun.star.beans import PropertyValue
    pipe = 'wendolax_bench_%d' % os.getpid()
    office = subprocess.Popen(['soffice', '--headless', '--norestore', '--invisible',
                               '--accept=pipe,name=%s;urp;' % pipe], stdout=subprocess.DEVNULL)
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            'com.sun.star.bridge.UnoUrlResolver', uno.getComponentContext())
        for _ in range(600):
            try:
                ctx = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
                break
            except Exception:
                time.sleep(0.1)
        desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
        hidden = PropertyValue()
        hidden.Name, hidden.Value = 'Hidden', True
        start = time.perf_counter()
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), '_blank', 0, (hidden,))
        loaded = time.perf_counter()
        rows = doc.Sheets.getByIndex(0).Rows
        rows.insertByIndex(0, 1)
        rows.removeByIndex(0, 1)
        done = time.perf_counter()
        print('%.1f %.1f' % ((loaded - start) * 1000, (done - loaded) * 1000))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(int(sys.argv[2]), sys.argv[3])
    else:
        timed(sys.argv[2])
