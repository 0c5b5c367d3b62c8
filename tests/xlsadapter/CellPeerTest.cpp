// Cells, formats, merged ranges, column widths, row heights and page breaks
// written by the engine, read back by xlrd with formatting information.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "CodePage.h"
#include "UExcelRecords.h"
#include "WOLE2Stream.h"

namespace cell_peer_test {

namespace fs = std::filesystem;

namespace {

// Error output is merged into the text, so a Python failure appears in the message of the failed
// check. The folder constant must be a string literal or convertible to one, as it is appended to
// a std::string.
std::string Dump(const std::string& File, Integer Sheet)
{
    const std::string cmd = std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA +
                            "/../xlsadapter/cell_peer_dump.py '" + File + "' " + std::to_string(Sheet) + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    // The text matches no expected line, so a failed start makes the checks fail instead of
    // passing unseen.
    if (!p) return "cannot run python3";
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// Compares whole lines, so "hbreak 10" is not satisfied by "hbreak 100".
bool HasLine(const std::string& Dump, const std::string& Line)
{
    std::istringstream in(Dump);
    for (std::string l; std::getline(in, l);)
        if (l == Line) return true;
    return false;
}

}  // namespace

TEST(CellPeers, XlrdReadsWhatTheCellStoreWrote)
{
    TWorkbook book;
    {
        TOle2Storage storage(std::string(WENDOLAX_TEST_DATA) + "/workbook/xlwt_book.xls", Ole2_Read, false, nullptr);
        TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
        book.LoadFromStream(stream);
    }
    // The number of sheets before the insertion becomes the zero-based index of the new one, used
    // here and again by the reader.
    const Integer sheetNo = book.Sheets().Count();
    book.InsertSheets(-1, sheetNo, 1);
    TWorkSheet* sheet = book.GetWorkSheets(sheetNo);
    TWorkbookGlobals& g = book.Globals();

    TWbFormat f;
    f.Font.Name = "Arial";
    f.Font.Size20 = 240;
    f.Font.ColorIndex = 3;
    f.Font.Style = TWbFontStyles{flsBold, flsItalic};
    f.Format = "0.000";
    f.FillPattern = {2, 5, 0};
    f.Borders.Left = {fbs_Medium, 4};
    // Taken before the record is added, the count is the index the new record will have.
    const Integer xf = g.XF().Count();
    g.XF().Add(std::make_unique<TXFRecord>(f, g.Fonts(), g.Formats()));

    TCellList& cells = sheet->Cells().CellList();
    // Without a fourth argument the cell gets -1 and keeps the default format, for which only the
    // value is checked.
    auto set = [&](Integer r, Integer c, const Variant& v, Integer x = -1) { cells.SetValue(r, c, {v, x}); };
    set(0, 0, Variant(1.5));
    set(0, 1, Variant(0.123));
    set(0, 2, Variant(1.1 * 3), xf);
    set(0, 3, Variant("日本語"));
    set(0, 4, Variant(true));
    set(0, 5, VarAsError(42));
    set(0, 6, Variant(), xf);
    for (Integer c = 0; c < 10; c++) set(5, c, Variant(c * 2));  // one MULRK
    set(70, 0, Variant(-1.0));                                   // a third row block
    // The order is first row, first column, last row, last column; it is read back as "merged
    // 1-2,0-3".
    sheet->MergeCells(1, 0, 2, 3);
    sheet->SetColWidth(2, 5000);
    sheet->SetRowHeight(3, 600);
    sheet->InsertHPageBreak(10);
    sheet->InsertVPageBreak(4);

    char tmpl[] = "/tmp/cellpeerXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string file = dir + "/cells.xls";
    {
        TOle2Storage storage(file, Ole2_Write, true, nullptr);
        {
            // The inner block destroys the stream before the storage is closed, and the outer one
            // ends the storage before Python opens the file.
            TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
            book.SaveToStream(stream, false);
        }
        storage.Close();
    }
    const std::string dump = Dump(file, sheetNo);
    // The folder goes before the checks, since the dump already holds all they need.
    fs::remove_all(dir);

    // The reader shows stored codes, not indexes: 3, 5 and 4 become 10, 12 and 11, each 7 higher.
    // The solid fill set as pattern 2 is stored as 1, and bold shows as weight 700.
    const std::string own = "font=Arial/240/weight=700/italic=1/colour=10 numfmt=0.000 fill=1/12 border=2/11";
    // A trailing space marks an entry that may match just the start of a line. The
    // 3.3000000000000003 is 1.1 * 3 in doubles, so it also shows that no digits were lost.
    const std::string expected[] = {
        "cell 0,0 type=2 value=1.5 ",
        "cell 0,1 type=2 value=0.123 ",
        "cell 0,2 type=2 value=3.3000000000000003 " + own,
        "cell 0,3 type=1 value=日本語 ",
        "cell 0,4 type=4 value=1 ",
        "cell 0,5 type=5 value=#N/A ",
        "cell 0,6 type=6 value= " + own,
        "cell 5,9 type=2 value=18.0 ",
        "cell 70,0 type=2 value=-1.0 ",
        "merged 1-2,0-3",
        "colwidth 2=5000",
        "rowheight 3=600",
        "hbreak 10",
        "vbreak 4",
    };
    for (const std::string& e : expected) {
        bool found = HasLine(dump, e);
        // Entries that end in the format text have no trailing space and so must match the
        // complete line.
        if (!found && e.back() == ' ') {  // cells of the default format: check the value part only
            std::istringstream in(dump);
            for (std::string l; std::getline(in, l);)
                if (l.rfind(e, 0) == 0) found = true;
        }
        EXPECT_TRUE(found) << e << "\n--- xlrd read:\n" << dump;
    }
}

}  // namespace cell_peer_test
