# Peers of BigWorkbookBench, run by it: "write OUT" makes the 4 x 60,000 x 10
# workbook of Japanese text, floats and integers with xlwt; "read FILE" opens
# it with xlrd and reads every cell value.
import random
import sys


def write(out):
    import xlwt
    random.seed(1)
    wb = xlwt.Workbook(encoding='utf-8')
    names = ['リビング', 'キッチン', 'トイレ', '浴室', '寝室', '納戸', 'ホール', '玄関']
    for s in range(4):
        ws = wb.add_sheet('Sheet%d' % (s + 1))
        for r in range(60000):
            for c in range(10):
                if c % 3 == 0:
                    ws.write(r, c, names[(r + c) % 8] + str(r % 97))
                elif c % 3 == 1:
                    ws.write(r, c, random.random() * 1000)
                else:
                    ws.write(r, c, r * 10 + c)
    wb.save(out)


def read(name):
    import xlrd
    b = xlrd.open_workbook(name)
    n = 0
    for sh in b.sheets():
        for r in range(sh.nrows):
            for v in sh.row_values(r):
                n += 1
    print(n)


if __name__ == '__main__':
    {'write': write, 'read': read}[sys.argv[1]](sys.argv[2])
