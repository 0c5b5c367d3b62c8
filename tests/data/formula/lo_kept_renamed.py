# Makes lo_kept_renamed.fods; lo_kept_renamed.xls is LibreOffice's save of it:
#   python3 lo_kept_renamed.py lo_kept_renamed.fods && soffice --headless --convert-to xls lo_kept_renamed.fods
# Formulas of S1 that name the sheet S2 in text (INDIRECT), one that names T2,
# which is no sheet yet, a reference to S2 and a result of a function the
# engine lacks (MULTINOMIAL) that reads the first: S2!A1 is 10.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'workbook'))
from lo_kept import document, fml, num, row  # noqa: E402

s1 = [row(fml('INDIRECT(&quot;S2!A1&quot;)*2'), fml('MULTINOMIAL([.A1];1)'), fml('[$S2.A1]*3'),
          fml('INDIRECT(&quot;T2!A1&quot;)*2'))]
s2 = [row(num(10))]
open(sys.argv[1], 'w', encoding='utf-8').write(document([('S1', s1), ('S2', s2)], ''))
