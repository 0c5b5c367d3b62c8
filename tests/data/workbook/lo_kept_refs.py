# Makes lo_kept_refs.fods; lo_kept_refs.xls is LibreOffice's save of it:
#   python3 lo_kept_refs.py lo_kept_refs.fods && soffice --headless --convert-to xls lo_kept_refs.fods
# Results of a function the engine lacks (MULTINOMIAL, in column D of the
# sheet Calc) reading: the sheet Data, directly, through the name Two and as
# a range; a #REF! the file holds, in a branch not taken and as a sheet
# already gone; a cycle (computed by iteration); names nested 60, 66 and 70
# deep over A1 (N1 = A1, Nk = N(k-1)+0); a cycle B10, C10 that reads A10
# through E10, read from B10 and from C10.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lo_kept import document, empty, fml, num, row  # noqa: E402

calc = [
    row(num(3), empty, empty, fml('MULTINOMIAL([$Data.A1];1)')),
    row(empty, empty, empty, fml('MULTINOMIAL(Two;1)')),
    row(empty, empty, empty, fml('MULTINOMIAL([$Data.A1:.A2])')),
    row(empty, empty, empty, fml('IF([.A1]&gt;0;MULTINOMIAL([.A1];1);[.#REF!#REF!])')),
    row(empty, empty, empty, fml('MULTINOMIAL([$#REF!.A1];1)')),
    row(num(5), fml('[.C6]'), fml('MIN([.B6]+1;[.A6])'), fml('MULTINOMIAL([.B6];1)')),
    row(empty, empty, empty, fml('MULTINOMIAL(N60;1)')),
    row(empty, empty, empty, fml('MULTINOMIAL(N66;1)')),
    row(empty, empty, empty, fml('MULTINOMIAL(N70;1)')),
    row(num(2), fml('MIN([.C10]+[.E10];[.E10]*3)'), fml('[.B10]'), fml('MULTINOMIAL([.B10];1)'), fml('[.A10]*1')),
    row(empty, empty, empty, fml('MULTINOMIAL([.C10];1)')),
]
data = [row(num(3)), row(num(2))]
names = ['<table:named-range table:name="Two" table:base-cell-address="$Calc.$A$1" '
         'table:cell-range-address="$Data.$A$2"/>',
         '<table:named-range table:name="N1" table:base-cell-address="$Calc.$A$1" '
         'table:cell-range-address="$Calc.$A$1"/>']
names += [f'<table:named-expression table:name="N{k}" table:base-cell-address="$Calc.$A$1" '
          f'table:expression="of:=N{k - 1}+0"/>' for k in range(2, 71)]
iteration = ('<table:calculation-settings><table:iteration table:status="enable" table:steps="100" '
             'table:minimum-difference="0.001"/></table:calculation-settings>\n')
doc = document([('Calc', calc), ('Data', data)], ''.join(names), iteration)
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
