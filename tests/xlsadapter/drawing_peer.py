#!/usr/bin/python3
"""Reads workbooks' drawings as LibreOffice sees them.

  drawing_peer.py BEFORE AFTER ...   pairs: each converted to flat OpenDocument; the
                                     pictures (with their bytes), comments and charts
                                     of both must be the same

Prints the differences and exits with 1 when there are any, 2 when a conversion fails.
"""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import office  # noqa: E402  (tests/support: the shared LibreOffice)


def view(fods):
    text = open(fods, encoding="utf-8").read()
    images = sorted(re.sub(r"\s", "", m) for m in re.findall(r"<draw:image[^>]*>\s*<office:binary-data>(.*?)</office:binary-data>", text, re.S))
    return {
        "images": images,
        "comments": re.findall(r"<office:annotation[ >].*?</office:annotation>", text, re.S),
        "charts": len(re.findall(r"<draw:object", text)),
    }


def main():
    args = sys.argv[1:]
    tmp = tempfile.mkdtemp()
    bad = 0
    try:
        # Each book into a folder of its own: a pair's books share their name.
        books = [(path, os.path.join(tmp, str(i))) for i, path in enumerate(args)]
        fods = office.convert_or_exit(books, "fods")
        for before, after, fa, fb in zip(args[0::2], args[1::2], fods[0::2], fods[1::2]):
            a, b = view(fa), view(fb)
            for key in a:
                if a[key] != b[key]:
                    print("%s: %s differ (%s before, %s after)" % (before, key,
                          len(a[key]) if isinstance(a[key], list) else a[key],
                          len(b[key]) if isinstance(b[key], list) else b[key]))
                    bad = 1
            if not a["images"]:
                print("%s: no pictures seen" % before)
                bad = 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    sys.exit(bad)


if __name__ == "__main__":
    main()
