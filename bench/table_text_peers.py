# Peer of TableTextBench, run by it: "write OUT" writes the benchmark's
# 1,000,000 x 10 table with Python's csv module as cp932; "read FILE" reads a
# cp932 CSV file into lists of cells. Each prints the seconds of that work.
import csv
import sys
import time

NAMES = ['リビング', 'キッチン', 'トイレ', '浴室', '寝室', '納戸', 'ホール', '玄関']


def row(r):
    return [NAMES[r % 8] + str(r % 97), str(r % 3 + 1) + 'F', str(r), str(r % 40) + '.5',
            '○' if r % 2 else '', '2.4', str(r * 7 % 1000) + '.25', '給気' if r % 5 else '排気',
            str(r % 13), 'φ100']


def write(out):
    rows = [row(r) for r in range(1000000)]  # the table exists before the save starts in ours too
    t = time.time()
    with open(out, 'w', encoding='cp932', newline='') as f:
        csv.writer(f, lineterminator='\r\n').writerows(rows)
    print(time.time() - t)


def read(name):
    t = time.time()
    with open(name, encoding='cp932', newline='') as f:
        cells = [r for r in csv.reader(f)]
    print(time.time() - t)


if __name__ == '__main__':
    {'write': write, 'read': read}[sys.argv[1]](sys.argv[2])
