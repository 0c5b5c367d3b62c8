# Makes lo_names_indirect.fods; lo_names_indirect.xls is LibreOffice's save of it:
#   python3 lo_names_indirect.py lo_names_indirect.fods && soffice --headless --convert-to xls lo_names_indirect.fods
# INDIRECT of a defined name's text follows a name defined as a reference and
# gives #REF! for a name defined as a formula, even one whose result is a
# reference. On S1, A1 = 4, B1 = 5, A2:A3 = 2, 3; the names:
#   IC_1  $S1.$A$1, IC_k = INDIRECT("IC_(k-1)") up to IC_5
#   RATE  $S1.$B$1           RNG  $S1.$A$1:$A$3
#   NR    the cell of column A seven rows up (a relative name, from D8: A1)
#   PN    IC_1 (a name of a name)          PP  ($S1.$A$1) (in parentheses)
#   PO    OFFSET($S1.$A$1;0;0)             PU  $S1.$A$1~$S1.$B$1 (a union)
# Column D, a row per case: D1 INDIRECT("IC_1"), D2 INDIRECT("IC_2"),
# D3 INDIRECT("IC_3"), D4 IC_2, D5 IC_5, D6 INDIRECT("RATE"),
# D7 SUM(INDIRECT("RNG")), D8 INDIRECT("NR"), D9 INDIRECT("PN"),
# D10 INDIRECT("PP"), D11 INDIRECT("PO"), D12 SUM(INDIRECT("PU")), D13 PO.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'workbook'))
from lo_kept import document, empty, fml, num, row  # noqa: E402


def indirect(name):
    return f'INDIRECT(&quot;{name}&quot;)'


column_d = [indirect('IC_1'), indirect('IC_2'), indirect('IC_3'), 'IC_2', 'IC_5', indirect('RATE'),
            f'SUM({indirect("RNG")})', indirect('NR'), indirect('PN'), indirect('PP'), indirect('PO'),
            f'SUM({indirect("PU")})', 'PO']
column_a = [num(4), num(2), num(3)]
column_b = [num(5)]
s1 = [row(column_a[r] if r < len(column_a) else empty, column_b[r] if r < len(column_b) else empty,
          empty, fml(f))
      for r, f in enumerate(column_d)]


def expression(name, text, base='$S1.$A$1'):
    return (f'<table:named-expression table:name="{name}" table:base-cell-address="{base}" '
            f'table:expression="of:={text}"/>')


def reference(name, cells, base='$S1.$A$1'):
    return f'<table:named-range table:name="{name}" table:base-cell-address="{base}" table:cell-range-address="{cells}"/>'


names = [reference('IC_1', '$S1.$A$1')]
names += [expression(f'IC_{k}', indirect(f'IC_{k - 1}')) for k in range(2, 6)]
names += [
    reference('RATE', '$S1.$B$1'),
    reference('RNG', '$S1.$A$1:.$A$3'),
    reference('NR', '$S1.$A1', base='$S1.$D$8'),
    expression('PN', 'IC_1'),
    expression('PP', '([$S1.$A$1])'),
    expression('PO', 'OFFSET([$S1.$A$1];0;0)'),
    expression('PU', '[$S1.$A$1]~[$S1.$B$1]'),
]
open(sys.argv[1], 'w', encoding='utf-8').write(document([('S1', s1)], ''.join(names)))
