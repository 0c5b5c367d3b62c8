# Peer of the filter test: "TSV SCENARIO..." prints, for each scenario, the
# numbers (column 0) of the rows that pass it, blank-separated on one line.
# A scenario is items "column|condition|prefix|suffix|case|operation" joined
# by ";"; operation 0 short, 1 none, 2 and, 3 xor, 4 or. Conditions are plain
# texts or wildcard patterns: "*" any run, "?" any one character, "\" makes
# the next character literal.
import re
import sys


def pattern(mask):
    out, i = '', 0
    while i < len(mask):
        ch = mask[i]
        if ch == '*':
            out += '.*'
        elif ch == '?':
            out += '.'
        elif ch == '\\' and i + 1 < len(mask):
            i += 1
            out += re.escape(mask[i])
        else:
            out += re.escape(ch)
        i += 1
    return re.compile(out, re.S)


def passes(row, items):
    result = True
    for col, cond, prefix, suffix, case, op in items:
        text = row[col]
        if prefix and text.startswith(prefix):
            text = text[len(prefix):]
        if suffix and text.find(suffix) >= 0 and text.find(suffix) + len(suffix) == len(text):
            text = text[:len(text) - len(suffix)]
        if not case:
            cond, text = cond.upper(), text.upper()
        match = pattern(cond).fullmatch(text) is not None
        if op in (0, 1):
            result = match
        elif op == 2:
            result = result and match
        elif op == 3:
            result = result != match
        else:
            result = result or match
        if op == 0 and not match:
            break
    return result


def main(tsv, scenarios):
    with open(tsv, encoding='utf-8') as f:
        rows = [line.rstrip('\n').split('\t') for line in f]
    for scenario in scenarios:
        items = []
        for item in scenario.split(';'):
            col, cond, prefix, suffix, case, op = item.split('|')
            items.append((int(col), cond, prefix, suffix, case == '1', int(op)))
        print(' '.join(r[0] for r in rows if passes(r, items)))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
