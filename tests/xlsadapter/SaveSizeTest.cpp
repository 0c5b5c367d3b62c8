// Sheet offsets are computed from the sizes the sections report, so every
// section and record list must report exactly the bytes it writes, also after
// cells were changed in a workbook read from another program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "UExcelRecords.h"
#include "XLSAdapter.h"

namespace save_size_test {

namespace fs = std::filesystem;

namespace {

// Runs one save callback on an empty memory stream and returns how many bytes it wrote. This is
// the measured half of each size comparison; TotalSize or GetTotalSize gives the announced half.
template <class Fn>
Int64 Written(Fn&& Save)
{
    TMemoryStream s;
    Save(s);
    return s.Size();
}

// Walks the workbook and checks each size against what is written.
void ExpectSizesMatch(TWorkbook& Book, bool Flag)
{
    SCOPED_TRACE(Flag ? "recalc flag" : "no recalc flag");
    TWorkbookGlobals& globals = Book.Globals();
    TMemoryStream whole;
    Book.SaveToStream(whole, Flag);
    // The parts are added up separately, so a mismatch here alone points at the whole book, while
    // the checks below narrow it to the globals, a sheet, its cells or a single row.
    Int64 sum = globals.TotalSize();
    for (Integer i = 0; i < Book.Sheets().Count(); ++i) sum += Book.Sheets().Items(i)->TotalSize();
    EXPECT_EQ(sum, whole.Size()) << "workbook";
    EXPECT_EQ(globals.TotalSize(), Written([&](TStream& s) { globals.SaveToStream(s, Flag); })) << "globals";
    EXPECT_EQ(globals.SST().TotalSize(), Written([&](TStream& s) { globals.SST().SaveToStream(s); })) << "SST";
    for (Integer i = 0; i < Book.Sheets().Count(); ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i));
        TSheet* sheet = Book.Sheets().Items(i);
        EXPECT_EQ(sheet->TotalSize(), Written([&](TStream& s) { sheet->SaveToStream(s, Flag); }));
        // A sheet that is not a worksheet has no cell or row lists to look into, so only its total
        // is compared.
        if (!Book.IsWorksheet(i)) continue;
        TWorkSheet* ws = Book.GetWorkSheets(i);
        TCells& cells = ws->Cells();
        EXPECT_EQ(cells.TotalSize(), Written([&](TStream& s) { cells.SaveToStream(s, Flag); })) << "cells";
        TRowRecordList& rows = cells.RowList();
        EXPECT_EQ(rows.GetTotalSize(), Written([&](TStream& s) { rows.SaveToStream(s, Flag); })) << "rows";
        for (Integer r = 0; r < cells.CellList().Count(); ++r) {
            TCellRecordList* row = cells.CellList().Items(r);
            // The cell list is indexed by row and holds null for a row without a record list.
            if (!row) continue;
            EXPECT_EQ(row->GetTotalSize(), Written([&](TStream& s) { row->SaveToStream(s, Flag); })) << "row " << r;
        }
        for (TBaseRecordList* list : {&ws->SheetRecords1(), &ws->SheetRecords2()})
            EXPECT_EQ(list->GetTotalSize(), Written([&](TStream& s) { list->SaveToStream(s, Flag); }));
    }
}

// xlrd opens every file of Paths (one python for all: it starts slowly); the
// files it could not open, with its reasons.
bool XlrdOpens(const std::vector<std::string>& Paths, std::string& Out)
{
    std::string cmd = "/usr/bin/python3 -c \"import sys, xlrd\n"
                      "bad = 0\n"
                      "for p in sys.argv[1:]:\n"
                      "    try: xlrd.open_workbook(p)\n"
                      "    except Exception as e: print(p, e); bad = 1\n"
                      "sys.exit(bad)\"";
    // Single quotes keep blanks in a path together, so a path must not contain a single quote
    // itself.
    for (const std::string& p : Paths) cmd += " '" + p + "'";
    // Standard error is joined in, so a failure of python itself, such as a missing xlrd module,
    // also ends up in Out.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return false;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) Out += buf;
    // The script goes on after a bad file and exits with 1 at the end, so one failure yields false
    // while Out still lists every bad file.
    return pclose(p) == 0;
}

}  // namespace

TEST(SaveSize, ChangedCellsKeepEverySizeAndOffsetRight)
{
    std::vector<std::string> fixtures;
    for (const char* dir : {"/workbook", "/ole"})
        for (auto& e : fs::directory_iterator(std::string(WENDOLAX_TEST_DATA) + dir))
            if (e.path().extension() == ".xls") fixtures.push_back(e.path().string());
    // Without fixtures the loops below would run zero times and the test would pass unnoticed.
    ASSERT_FALSE(fixtures.empty());

    struct Case {
        const char* Name;
        Variant Value;
    };
    const Case cases[] = {
        {"number", Variant(7.25)},
        {"text", Variant(std::string("changed text"))},
        {"cleared", Variant()},
    };
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/savesizeXXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    std::vector<std::string> saved;
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture);
        TXLSFile file(nullptr, true);
        file.Connect();
        file.OpenFile(fixture);
        file.SetActiveSheet(1);
        // The cases build on each other in one open book: the "text" file, for example, still
        // holds 7.25 in row 1, column 2 from the "number" case. That second cell is changed after
        // the save, so the sizes are also checked on a book edited since it was last written.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            file.SetCellValue(1, 1, c.Value);
            const std::string out = (dir / (fs::path(fixture).stem().string() + "_" + c.Name + ".xls")).string();
            file.Save(false, out, nullptr, nullptr, nullptr);
            saved.push_back(out);
            file.SetCellValue(1, 2, c.Value);
            for (bool flag : {false, true}) ExpectSizesMatch(*file.GetTWorkbook(), flag);
        }
    }
    std::string msg;
    // EXPECT rather than ASSERT, so that the temporary folder is still removed when a file is
    // refused.
    EXPECT_TRUE(XlrdOpens(saved, msg)) << msg;
    fs::remove_all(dir);
}

}  // namespace save_size_test
