"""Writes xlwt_formulas.xls: formulas compiled by xlwt from known texts.

Sheet "Main": A1 = 3, B1 = 4, B2 = 5; column C holds one formula per
row, compiled from the texts of FORMULAS (the formula tests read them back).
Sheet "Data": A1:B3 holds 1 10, 2 20, 3 30.
Run with /usr/bin/python3 (Debian's python3-xlwt).
"""
import os
import xlwt

FORMULAS = [
    '1+2*3',
    '(1+2)*3',
    '-A1^2',
    'sum(a1:b2)*2',
    'IF(A1>=1,"big","small")',
    'ROUND(A1/3,2)',
    '$A$1+B$2+$C3',
    'Data!B2*2',
    'SUM(Data!A1:A3)',
    '"a"&"b"',
    'A1<>B1',
    'MAX(A1,B1,3.5)',
    'VLOOKUP(1,Data!A1:B3,2,FALSE)',
    'AVERAGE(A1,B1)',
    'INDEX(Data!A1:B3,2,1)',
    'TRUE',
    'PI()',
]

book = xlwt.Workbook()
main = book.add_sheet('Main')
data = book.add_sheet('Data')
main.write(0, 0, 3)
main.write(0, 1, 4)
main.write(1, 1, 5)
for r, text in enumerate(FORMULAS):
    main.write(r, 2, xlwt.Formula(text))
for r in range(3):
    data.write(r, 0, r + 1)
    data.write(r, 1, (r + 1) * 10)
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'xlwt_formulas.xls'))
