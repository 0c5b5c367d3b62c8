#!/usr/bin/python3
"""Writes what olefile sees in a compound file, for the tests to compare:
per element a type byte (1 storage, 2 stream), the path's UTF-16LE bytes
(names joined by '/') with their length, then for a stream its size and bytes."""
import struct
import sys

import olefile

ole = olefile.OleFileIO(sys.argv[1])
with open(sys.argv[2], "wb") as out:
    for path in ole.listdir(streams=True, storages=True):
        kind = ole.get_type(path)
        name = "/".join(path).encode("utf-16-le", "surrogatepass")
        out.write(struct.pack("<BI", kind, len(name)) + name)
        if kind == olefile.STGTY_STREAM:
            data = ole.openstream(path).read()
            out.write(struct.pack("<Q", len(data)) + data)
