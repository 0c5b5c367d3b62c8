#!/usr/bin/env python3
"""Writes RezGrid/xlsadapter/EmptyWorkbookData.cpp: the workbook-globals records
of a new workbook (one sheet "Sheet1", whose records the engine takes from its
empty-worksheet template) and the two document property-set streams.

Run from the repository root: /usr/bin/python3 tools/make_empty_workbook.py
"""
import struct

def rec(rid, data=b""):
    return struct.pack("<HH", rid, len(data)) + data

def short_str(s):   # 8-bit count, Latin-1 characters
    b = s.encode("latin-1")
    return struct.pack("<BB", len(b), 0) + b

def long_str(s):    # 16-bit count, Latin-1 characters
    b = s.encode("latin-1")
    return struct.pack("<HB", len(b), 0) + b

def font(height, bold=False, name="Arial"):
    return rec(0x0031, struct.pack("<HHHHHBBBB", height, 0, 0x7FFF, 700 if bold else 400, 0, 0, 0, 0, 0)
               + short_str(name))

def xf(font_index, fmt, flags, used):
    # bottom vertical alignment; pattern colours 64 (automatic) and 65 (window)
    return rec(0x00E0, struct.pack("<HHHBBBBIIH", font_index, fmt, flags, 0x20, 0, 0, used, 0, 0, 0x20C0))

def globals_records():
    out = []
    out.append(rec(0x0809, struct.pack("<HHHHII", 0x0600, 0x0005, 0x0DBB, 0x07CC, 0x000080C9, 0x00000206)))
    out.append(rec(0x00E1, struct.pack("<H", 0x04B0)))           # INTERFACEHDR
    out.append(rec(0x00C1, struct.pack("<H", 0)))                # MMS
    out.append(rec(0x00E2))                                      # INTERFACEEND
    out.append(rec(0x005C, long_str("RezGrid").ljust(112, b" ")))  # WRITEACCESS
    out.append(rec(0x0042, struct.pack("<H", 0x04B0)))           # CODEPAGE: UTF-16
    out.append(rec(0x0161, struct.pack("<H", 0)))                # DSF
    out.append(rec(0x009C, struct.pack("<H", 0x000E)))           # FNGROUPCOUNT
    out.append(rec(0x0019, struct.pack("<H", 0)))                # WINDOWPROTECT
    out.append(rec(0x0012, struct.pack("<H", 0)))                # PROTECT
    out.append(rec(0x0013, struct.pack("<H", 0)))                # PASSWORD
    out.append(rec(0x01AF, struct.pack("<H", 0)))                # PROT4REV
    out.append(rec(0x01BC, struct.pack("<H", 0)))                # PROT4REVPASS
    out.append(rec(0x003D, struct.pack("<HHHHHHHHH", 0x0168, 0x001E, 0x3A98, 0x2328, 0x0038, 0, 0, 1, 0x0258)))
    out.append(rec(0x0040, struct.pack("<H", 0)))                # BACKUP
    out.append(rec(0x008D, struct.pack("<H", 0)))                # HIDEOBJ
    out.append(rec(0x0022, struct.pack("<H", 0)))                # 1904
    out.append(rec(0x000E, struct.pack("<H", 1)))                # PRECISION
    out.append(rec(0x01B7, struct.pack("<H", 0)))                # REFRESHALL
    out.append(rec(0x00DA, struct.pack("<H", 0)))                # BOOKBOOL
    # Fonts 0, 1, 2, 3 and 5 (there is no font 4).
    for _ in range(4):
        out.append(font(200))
    out.append(font(200))
    yen = "\u00a5"
    formats = {
        5: '"%s"#,##0;"%s"\\-#,##0' % (yen, yen),
        6: '"%s"#,##0;[Red]"%s"\\-#,##0' % (yen, yen),
        7: '"%s"#,##0.00;"%s"\\-#,##0.00' % (yen, yen),
        8: '"%s"#,##0.00;[Red]"%s"\\-#,##0.00' % (yen, yen),
        42: '_ "%s"* #,##0_ ;_ "%s"* \\-#,##0_ ;_ "%s"* "-"_ ;_ @_ ' % (yen, yen, yen),
        41: '_ * #,##0_ ;_ * \\-#,##0_ ;_ * "-"_ ;_ @_ ',
        44: '_ "%s"* #,##0.00_ ;_ "%s"* \\-#,##0.00_ ;_ "%s"* "-"??_ ;_ @_ ' % (yen, yen, yen),
        43: '_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * "-"??_ ;_ @_ ',
    }
    for fid, text in formats.items():
        out.append(rec(0x041E, struct.pack("<H", fid) + long_str(text)))
    # Style XFs 0..14, the cell XF 15, style XFs 16..20 of the built-in number styles.
    out.append(xf(0, 0, 0xFFF5, 0x00))
    for i in range(1, 15):
        out.append(xf({1: 1, 2: 1, 3: 2, 4: 2}.get(i, 0), 0, 0xFFF5, 0xF4))
    out.append(xf(0, 0, 0x0001, 0x00))
    for fmt in (43, 41, 44, 42, 9):
        out.append(xf(1, fmt, 0xFFF5, 0xF8))
    for xf_index, builtin in ((16, 3), (17, 6), (18, 4), (19, 7), (0, 0), (20, 5)):
        out.append(rec(0x0293, struct.pack("<HBB", 0x8000 | xf_index, builtin, 0xFF)))
    out.append(rec(0x0160, struct.pack("<H", 1)))                # USESELFS
    return out

def workbook_globals():
    head = b"".join(globals_records())
    tail_without_sheet = [rec(0x008C, struct.pack("<HH", 81, 81)),         # COUNTRY: Japan
                          rec(0x00FC, struct.pack("<II", 0, 0)),            # SST
                          rec(0x00FF, struct.pack("<H", 8)),                # EXTSST
                          rec(0x000A)]                                      # EOF
    sheet = rec(0x0085, struct.pack("<IBB", 0, 0, 0) + short_str("Sheet1"))
    size = len(head) + len(sheet) + sum(len(r) for r in tail_without_sheet)
    sheet = rec(0x0085, struct.pack("<IBB", size, 0, 0) + short_str("Sheet1"))  # offset of the sheet's BOF
    return head + sheet + b"".join(tail_without_sheet)

def property_set(fmtid):
    # One section holding only the code page (VT_I2 1252).
    section = struct.pack("<II", 24, 1) + struct.pack("<II", 1, 16) + struct.pack("<HHhH", 2, 0, 1252, 0)
    header = struct.pack("<HHI", 0xFFFE, 0, 0x00020105) + bytes(16) + struct.pack("<I", 1) + fmtid + struct.pack("<I", 48)
    return header + section

SUMMARY = bytes.fromhex("E0859FF2F94F6810AB9108002B27B3D9")
DOC_SUMMARY = bytes.fromhex("02D5CDD59C2E1B10939708002B2CF9AE")

def array(name, data):
    lines = []
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    return "const Byte %s[] = {\n%s\n};\n" % (name, "\n".join(lines))

def main():
    text = ("// Generated by tools/make_empty_workbook.py; do not edit.\n"
            "#include \"EmptyWorkbookData.h\"\n\nnamespace {\n\n"
            + array("GlobalsData", workbook_globals()) + "\n"
            + array("SummaryData", property_set(SUMMARY)) + "\n"
            + array("DocSummaryData", property_set(DOC_SUMMARY)) + "\n"
            "}  // namespace\n\n"
            "std::span<const Byte> EmptyWorkbookGlobals() { return GlobalsData; }\n"
            "std::span<const Byte> EmptyWorkbookSummaryInformation() { return SummaryData; }\n"
            "std::span<const Byte> EmptyWorkbookDocumentSummaryInformation() { return DocSummaryData; }\n")
    with open("RezGrid/xlsadapter/EmptyWorkbookData.cpp", "w") as f:
        f.write(text)

if __name__ == "__main__":
    main()
