#!/usr/bin/python3
"""Reads workbooks' drawings as LibreOffice sees them.

  drawing_peer.py BEFORE AFTER ...   pairs: each converted to flat OpenDocument; the
                                     pictures (with their bytes), comments and charts
                                     of both must be the same

Prints the differences and exits with 1 when there are any, 2 when a conversion fails.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def view(path, tmp):
    out = os.path.join(tmp, "out")
    os.makedirs(out, exist_ok=True)
    for f in glob.glob(os.path.join(out, "*")):
        os.remove(f)
    env = dict(os.environ, HOME=os.path.join(tmp, "home"))
    r = subprocess.run(["soffice", "--headless", "--norestore", "--convert-to", "fods", "--outdir", out, path],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    files = glob.glob(os.path.join(out, "*.fods"))
    if r.returncode != 0 or not files:
        print("LibreOffice could not read", path)
        sys.exit(2)
    text = open(files[0], encoding="utf-8").read()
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
        for before, after in zip(args[0::2], args[1::2]):
            a, b = view(before, tmp), view(after, tmp)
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
