# Makes lo_names_rel.fods; lo_names_rel.xls is LibreOffice's save of it:
#   python3 lo_names_rel.py lo_names_rel.fods && soffice --headless --convert-to xls lo_names_rel.fods
# Names whose references are relative to the cell that uses them, which
# LibreOffice writes as offsets (one column left: column 0xFF):
#   NR  the cell one column left (A1 seen from B1)
#   NN  NR*10: a name reading a relative name
#   TW  S1!A1+S1!B1 seen from D1: the cells three and two columns left
#   AB  A1+B1 seen from D1, without the sheet: LibreOffice writes the second
#       reference against a deleted sheet (it reads #REF! back, as gnumeric does)
# On S1: A1:A3 data, B = NR*2, C = NN, E = TW, F = AB; column D MULTINOMIAL (a
# function the engine lacks) of NR, NN and TW, results kept from the file:
# D1:D3 read the chain from A, D4 reads C4, D5 C5 through NN, D6 A6 and B6;
# A7 reads IV7 by NR, wrapping at the sheet's edge.
# Names of absolute cells read by INDIRECT of their text: RATE (H1) and RNG
# (H1:H3): I1 = INDIRECT("RATE")*2, I2 = SUM(INDIRECT("RNG")).
# RND = RAND(): J1 = RND-RND is not 0. VN_1 = RAND() and VN_k =
# (VN_(k-1)+VN_(k-1))/2 up to VN_40, which reaches RAND by 2^39 paths: J2 = VN_40
# (LibreOffice computes names 12 deep only: #N/A).
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'workbook'))
from lo_kept import document, empty, fml, num, row  # noqa: E402

s1 = [
    row(num(2), fml('NR*2'), fml('NN'), fml('MULTINOMIAL(NR;1)'), fml('TW'), fml('AB'), empty,
        num(4), fml('INDIRECT(&quot;RATE&quot;)*2'), fml('RND-RND')),
    row(num(3), fml('NR*2'), fml('NN'), fml('MULTINOMIAL(NR;1)'), fml('TW'), fml('AB'), empty,
        num(5), fml('SUM(INDIRECT(&quot;RNG&quot;))'), fml('VN_40')),
    row(num(4), fml('NR*2'), fml('NN'), fml('MULTINOMIAL(NR;1)'), fml('TW'), fml('AB'), empty, num(6)),
    row(empty, empty, num(1), fml('MULTINOMIAL(NR;1)')),
    row(empty, empty, num(2), fml('MULTINOMIAL(NN;1)')),
    row(num(1), num(2), empty, fml('MULTINOMIAL(TW;1)')),
    row(fml('NR+1'), '<table:table-cell table:number-columns-repeated="254"/>', num(5)),
]
names = [
    '<table:named-range table:name="NR" table:base-cell-address="$S1.$B$1" table:cell-range-address="$S1.A1"/>',
    '<table:named-expression table:name="NN" table:base-cell-address="$S1.$B$1" table:expression="of:=NR*10"/>',
    '<table:named-expression table:name="TW" table:base-cell-address="$S1.$D$1" '
    'table:expression="of:=[$S1.A1]+[$S1.B1]"/>',
    '<table:named-expression table:name="AB" table:base-cell-address="$S1.$D$1" '
    'table:expression="of:=[.A1]+[.B1]"/>',
    '<table:named-range table:name="RATE" table:base-cell-address="$S1.$A$1" table:cell-range-address="$S1.$H$1"/>',
    '<table:named-range table:name="RNG" table:base-cell-address="$S1.$A$1" '
    'table:cell-range-address="$S1.$H$1:.$H$3"/>',
    '<table:named-expression table:name="RND" table:base-cell-address="$S1.$A$1" table:expression="of:=RAND()"/>',
]
names += ['<table:named-expression table:name="VN_1" table:base-cell-address="$S1.$A$1" table:expression="of:=RAND()"/>']
names += [f'<table:named-expression table:name="VN_{k}" table:base-cell-address="$S1.$A$1" '
          f'table:expression="of:=(VN_{k - 1}+VN_{k - 1})/2"/>' for k in range(2, 41)]
doc = document([('S1', s1)], ''.join(names))
open(sys.argv[1], 'w', encoding='utf-8').write(doc)
