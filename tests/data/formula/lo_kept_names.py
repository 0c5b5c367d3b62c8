# Makes lo_kept_names.fods; lo_kept_names.xls is LibreOffice's save of it:
#   python3 lo_kept_names.py lo_kept_names.fods && soffice --headless --convert-to xls lo_kept_names.fods
# Names that reach one name by two paths at every level: NM_1 = A2 and
# NM_k = (NM_(k-1)+NM_(k-1))/2 up to NM_32, which reaches NM_1 by 2^31 paths.
# Column D of S1 holds MULTINOMIAL (a function the engine lacks) of NM_32 and
# of NM_12 (LibreOffice computes names up to NM_12 only, #N/A past it), and
# of CY_A, one of two names that read each other by two paths; the other
# reads A3 in a branch that the cycle's error leaves untaken.
# E1 is NM_32*2. It lives apart from the workbooks every reader opens: xlrd
# gives up on names that read each other.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'workbook'))
from lo_kept import document, empty, fml, num, row  # noqa: E402

s1 = [
    row(empty, empty, empty, fml('MULTINOMIAL(NM_32;1)'), fml('NM_32*2')),
    row(num(3), empty, empty, fml('MULTINOMIAL(NM_12;1)')),
    row(num(5), empty, empty, fml('MULTINOMIAL(CY_A;1)')),
]
names = ['<table:named-range table:name="NM_1" table:base-cell-address="$S1.$A$1" '
         'table:cell-range-address="$S1.$A$2"/>']
names += [f'<table:named-expression table:name="NM_{k}" table:base-cell-address="$S1.$A$1" '
          f'table:expression="of:=(NM_{k - 1}+NM_{k - 1})/2"/>' for k in range(2, 33)]
names += ['<table:named-expression table:name="CY_A" table:base-cell-address="$S1.$A$1" '
          'table:expression="of:=(CY_B+CY_B)/2"/>',
          '<table:named-expression table:name="CY_B" table:base-cell-address="$S1.$A$1" '
          'table:expression="of:=IF(CY_A+CY_A&gt;0;[$S1.$A$3];0)"/>']
doc = document([('S1', s1)], ''.join(names))
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
