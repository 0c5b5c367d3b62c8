# Peer of TableSortBench, run by it: "int IN OUT" / "str IN OUT" sorts the
# lines of IN with Python's sorted() (as integers / as strings), writes them
# to OUT and prints the seconds the sort took.
import sys
import time


def main(kind, src, out):
    with open(src) as f:
        keys = f.read().split('\n')[:-1]
    t = time.time()
    result = sorted(keys, key=int) if kind == 'int' else sorted(keys)
    secs = time.time() - t
    with open(out, 'w') as f:
        f.write('\n'.join(result) + '\n')
    print(secs)


if __name__ == '__main__':
    main(*sys.argv[1:4])
