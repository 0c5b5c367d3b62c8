# Peer of FormulaTextBench, run by it: compiles each line of FILE (a formula
# text without its "=") with python3-xlwt and prints the seconds that took.
import sys
import time

import xlwt

with open(sys.argv[1], encoding='utf-8') as f:
    texts = [line.rstrip('\n') for line in f]
t = time.time()
for text in texts:
    xlwt.Formula(text)
print(time.time() - t)
