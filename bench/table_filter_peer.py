# Peer of TableFilterFindBench, run by it: "TSV" keeps the rows whose word
# (column 2) matches the wildcard b* and whose number (column 3) is above
# 500000 with a list comprehension over the rows it has read, and prints
# how many it kept and the seconds the comprehension took.
import fnmatch
import sys
import time


def main(src):
    with open(src) as f:
        rows = [line.rstrip('\n').split('\t') for line in f]
    t = time.time()
    kept = [r for r in rows if fnmatch.fnmatchcase(r[1], 'b*') and int(r[2]) > 500000]
    secs = time.time() - t
    print(len(kept), secs)


if __name__ == '__main__':
    main(sys.argv[1])
