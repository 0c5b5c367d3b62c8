# Makes lo_kept_chain.fods; lo_kept_chain.xls is LibreOffice's save of it:
#   python3 lo_kept_chain.py lo_kept_chain.fods && soffice --headless --convert-to xls lo_kept_chain.fods
# A chain of 300 rows in column E of Calc, each row reading the row above and
# the sum of the 300 formulas of column D (D = A*2, A = 1..300), and a result
# of a function the engine lacks (MULTINOMIAL) reading the chain's end, in F1
# and in F300.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'workbook'))
from lo_kept import document, empty, fml, num, row  # noqa: E402

N = 300
kept = fml(f'MULTINOMIAL(INT([.E{N}]/10000);1)')
calc = []
for r in range(1, N + 1):
    chain = fml('[.D1]') if r == 1 else fml(f'[.E{r - 1}]+SUM([.$D$1:.$D${N}])/1000')
    calc.append(row(num(r), empty, empty, fml(f'[.A{r}]*2'), chain, kept if r in (1, N) else empty))
open(sys.argv[1], 'w', encoding='utf-8').write(document([('Calc', calc)], ''))
