# Peer of GridFilesBench, run by it: "write OUT" writes the benchmark's
# 100,000 x 10 texts with Python's csv module as cp932; "read FILE" reads a
# cp932 CSV file into lists of cells (TableTextBench's reader). Each prints
# the seconds of that work.
import csv
import sys
import time

from table_text_peers import read

NAMES = ['リビング', 'キッチン', 'トイレ', '浴室', '寝室', '納戸', 'ホール', '玄関']


def write(out):
    rows = [[NAMES[(r + c) % 8] + str(r * 10 + c) for c in range(10)] for r in range(100000)]
    t = time.time()
    with open(out, 'w', encoding='cp932', newline='') as f:
        csv.writer(f, lineterminator='\r\n').writerows(rows)
    print(time.time() - t)


if __name__ == '__main__':
    {'write': write, 'read': read}[sys.argv[1]](sys.argv[2])
