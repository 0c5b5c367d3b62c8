# Peer of PressureLossBench: LibreOffice headless opens the filled calculator
# workbook, recomputes it and writes its working sheet as CSV. Prints the
# seconds of that run (the tests' office started afresh: its start-up counts); fails when the recomputed sheet holds no operating
# point, so a figure is never that of a file LibreOffice did not compute.
#   python3 pressure_loss_peer.py FILLED.xls
import csv
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
import office  # noqa: E402  (the tests' shared LibreOffice)


def main(path):
    work = tempfile.mkdtemp(prefix='wendolax-losspeer-')
    try:
        os.environ['WENDOLAX_OFFICE_DIR'] = os.path.join(work, 'office')
        # Sheet 2 is the working sheet with the flags the scans read.
        filt = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2'
        try:
            started, converted, _ = office.timed([(path, work)], filt)
        finally:
            office.stop()
        seconds = started + converted
        base = os.path.splitext(os.path.basename(path))[0]
        found = [f for f in os.listdir(work) if f.startswith(base) and f.endswith('.csv')]
        rows = []
        for name in found:
            with open(os.path.join(work, name), encoding='utf-8') as f:
                rows.extend(csv.reader(f))
        if not any('TRUE' in row for row in rows):
            sys.exit('no operating point in the recomputed sheet')
        print('%.6f' % seconds)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main(sys.argv[1])
