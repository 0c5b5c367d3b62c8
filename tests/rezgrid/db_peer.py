"""The database import's peer: makes SQLite databases and reads them back.

  db_peer.py make DB      the rooms database (Japanese text, integers, reals,
                          dates, NULLs, a long text, CP932 bytes, a table name
                          with a blank)
  db_peer.py rows DB N    a table of N rows x 4 columns, for the benchmark
  db_peer.py query DB SQL each row as one line: cells by tabs, as the table
                          should show them (numbers shortest, dates
                          yyyy/mm/dd[ hh:nn:ss], NULL empty); \\, tab and line
                          ends escaped
  db_peer.py count DB SQL the number of rows, fetched one by one
"""
import datetime
import decimal
import sqlite3
import sys

LONG = "長い説明" * 20000 + "終"


def make(path):
    db = sqlite3.connect(path)
    db.executescript("""
        CREATE TABLE "部屋 一覧" (id INTEGER, name TEXT, area REAL, built DATE, seen TIMESTAMP, note TEXT);
        CREATE TABLE three (a TEXT, b INTEGER, c REAL);
        CREATE TABLE empty (x TEXT, y INTEGER);
        CREATE TABLE victim (x TEXT);
        CREATE TABLE blobs (name TEXT, data BLOB);
    """)
    rooms = [
        (1, "居間", 20.5, "2024-01-05", "2024-01-05 13:05:30", "南向き"),
        (2, "和室 (6畳)", 9.72, "1999-12-31", "2024-02-29 00:00:00", None),
        (3, None, None, None, None, ""),
        (-4, "Kitchen, \"open\"\tplan", 0.1, "2000-02-29", "1970-01-01 23:59:59", "line1\nline2"),
        (2147483648, "大きな番号", 123456789.125, "2024-12-01", None, LONG),
        (6, "小数", 1e-9, "2024-06-15", "2024-06-15 12:00:00", "x"),
        (7, "巨大", 1.5e25, "2024-06-16", None, "y"),
    ]
    db.executemany('INSERT INTO "部屋 一覧" VALUES (?,?,?,?,?,?)', rooms)
    # Text stored in CP932 bytes, as an older program would have left it.
    db.execute('INSERT INTO "部屋 一覧" VALUES (8, CAST(? AS TEXT), 1.0, "2024-07-01", NULL, NULL)',
               ("寝室".encode("cp932"),))
    db.executemany("INSERT INTO three VALUES (?,?,?)", [("甲", 1, 1.5), ("乙", 2, 2.25)])
    db.execute("INSERT INTO victim VALUES ('still here')")
    db.execute("INSERT INTO blobs VALUES ('画像', x'89504e470d0a1a0a00ff')")
    db.commit()
    db.close()


def rows(path, n):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE big (id INTEGER, name TEXT, amount REAL, code TEXT)")
    db.executemany("INSERT INTO big VALUES (?,?,?,?)",
                   ((i, "部屋%d" % i, i * 0.25, "C%06d" % (i % 1000)) for i in range(n)))
    db.commit()
    db.close()


def number(x):
    if x == 0:
        return "0"
    d = decimal.Decimal(repr(x))
    exponent = d.adjusted()
    if exponent >= 21 or exponent < -7:
        digits = "".join(map(str, d.normalize().as_tuple().digits))
        mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
        return ("-" if x < 0 else "") + mantissa + ("E-" if exponent < 0 else "E+") + str(abs(exponent))
    text = format(d, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def date_text(declared, value):
    if declared == "DATE":
        return datetime.date.fromisoformat(value).strftime("%Y/%m/%d")
    t = datetime.datetime.fromisoformat(value)
    if t.time() == datetime.time(0, 0):
        return t.strftime("%Y/%m/%d")
    return t.strftime("%Y/%m/%d %H:%M:%S")


def text(declared, value):
    if value is None:
        return ""
    if isinstance(value, bytes):
        return value.decode("cp932")
    if declared in ("DATE", "TIMESTAMP"):
        return date_text(declared, value)
    if isinstance(value, float):
        return number(value)
    return str(value)


def escape(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def query(path, sql):
    db = sqlite3.connect(path)
    # Bytes that are no UTF-8 come as bytes and are read as CP932.
    db.text_factory = lambda b: b.decode("utf-8") if is_utf8(b) else b
    cur = db.execute(sql)
    declared = [declared_type(db, sql, d[0]) for d in cur.description]
    out = sys.stdout
    for row in cur:
        out.write("\t".join(escape(text(t, v)) for t, v in zip(declared, row)) + "\n")


def is_utf8(b):
    try:
        b.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def declared_type(db, sql, column):
    # The queries here read one table: its declared column types.
    table = sql.split(" FROM ", 1)[1].strip().strip("[]\"")
    for row in db.execute('PRAGMA table_info("%s")' % table.replace('"', '""')):
        if row[1] == column:
            return row[2].upper()
    return ""


def count(path, sql):
    db = sqlite3.connect(path)
    n = 0
    for _ in db.execute(sql):
        n += 1
    print(n)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
    elif command == "rows":
        rows(sys.argv[2], int(sys.argv[3]))
    elif command == "query":
        query(sys.argv[2], sys.argv[3])
    elif command == "count":
        count(sys.argv[2], sys.argv[3])
