// Table export choices: what happens to an existing sheet's content (clear,
// overwrite, rows or columns inserted), the palette taken over for the
// table's colours, the locked / HTML / word-wrap options and the events.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "../support/PeerTools.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "Uwbutils.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace rez_grid_excel_export_modes_test {

namespace {

// Sheets "Front" (A1 filled with palette entry 20) and "Rooms", whose old
// texts stand in rows 1..4 of column 5 and in columns 1..4 of row 10.
std::string MakeBook(const peer::TempDir& Dir)
{
    // The book goes to the caller as a saved file, not as an object, because the export under test
    // opens its target by name. Each test case makes its own copy and reads it back from disk.
    const std::string name = Dir.File("book.xls");
    TXLSFile book(nullptr);
    book.Connect();
    book.NewFile(2);
    book.SetActiveSheet(1);
    book.SetActiveSheetName("Front");
    // Only the pattern and its colour change in this copy of format 15. The cell makes palette
    // entry 20 a used one on a sheet that the exports leave alone, and the palette test below
    // rests on that.
    TWbFormat filled = book.GetFormatList(15);
    filled.FillPattern.Pattern = 2;
    filled.FillPattern.FgColorIndex = 20;
    book.SetCellValue(1, 1, std::string("front"));
    book.SetCellFormat(1, 1, book.AddFormat(filled));
    book.SetActiveSheet(2);
    book.SetActiveSheetName("Rooms");
    for (int i = 1; i <= 4; i++) {
        book.SetCellValue(i, 5, "r" + std::to_string(i));
        book.SetCellValue(10, i, "c" + std::to_string(i));
    }
    // Stands inside the area the table will cover, so finding the table's text at row 2, column 2
    // later shows that this one was cleared, overwritten or pushed aside.
    book.SetCellValue(2, 2, std::string("old"));
    book.Save(true, name, nullptr, nullptr, nullptr);
    return name;
}

// "r1@R5C8": where an old text went, "-" when it is gone.
std::string WhereOldTextsAre(TXLSFile& Book)
{
    // The search window of 20 rows by 12 columns must hold the farthest place a case expects, now
    // row 14 and column 8; a text moved beyond it would be reported as gone. The table's own texts
    // start with "t", so they can't be taken for old ones.
    std::string out;
    for (const char* text : {"r1", "r4", "c1", "c4"}) {
        std::string at = "-";
        for (int r = 1; r <= 20; r++)
            for (int c = 1; c <= 12; c++)
                if (Book.GetCellValue(r, c).AsString() == text) at = "R" + std::to_string(r) + "C" + std::to_string(c);
        out += std::string(out.empty() ? "" : " ") + text + "@" + at;
    }
    return out;
}

}  // namespace

// Each case exports the same table over a fresh book and looks up where the old texts ended. Row 0
// and column 0 of the table are not exported, so a table of 4 columns and 5 rows gives 3 sheet
// columns and 4 sheet rows. InsertCols therefore moves column 5 to 8. The variant that spares the
// first and last column inserts 3 - 2 = 1 column before column 2, so column 5 moves to 6 and
// column 1 stays.
TEST(RezGridExcelExportModes, WhatHappensToTheExistingSheet)
{
    const struct {
        TInsertInSheet Mode;
        int HiddenColumn;  // 0 for none
        bool ExportHidden;
        const char* Want;
    } cases[] = {
        {InsertInSheet_Clear, 0, false, "r1@- r4@- c1@- c4@-"},
        {InsertInSheet_OverwriteCells, 0, false, "r1@R1C5 r4@R4C5 c1@R10C1 c4@R10C4"},
        // Four table rows: four sheet rows in before row 1.
        {InsertInSheet_InsertRows, 0, false, "r1@R5C5 r4@R8C5 c1@R14C1 c4@R14C4"},
        // The first and last rows are the sheet's own: two in before row 2.
        {InsertInSheet_InsertRowsExceptFirstAndSecond, 0, false, "r1@R1C5 r4@R6C5 c1@R12C1 c4@R12C4"},
        {InsertInSheet_InsertCols, 0, false, "r1@R1C8 r4@R4C8 c1@R10C4 c4@R10C7"},
        {InsertInSheet_InsertColsExceptFirstAndSecond, 0, false, "r1@R1C6 r4@R4C6 c1@R10C1 c4@R10C5"},
        // A hidden column counts only when it is exported.
        {InsertInSheet_InsertCols, 2, true, "r1@R1C8 r4@R4C8 c1@R10C4 c4@R10C7"},
        {InsertInSheet_InsertCols, 2, false, "r1@R1C7 r4@R4C7 c1@R10C3 c4@R10C6"},
    };
    for (const auto& k : cases) {
        // A new folder and book for each case, since the export changes the file in place and the
        // shifts of one mode would otherwise add to those of the next.
        peer::TempDir dir;
        const std::string name = MakeBook(dir);
        TRezUzevirOraz table(nullptr);
        table.SetColCount(4);
        table.SetRowCount(5);
        // The texts name the column first and then the row: "t32" is column 3, row 2. The sheet
        // calls further down take the row first.
        for (int r = 1; r < 5; r++)
            for (int c = 1; c < 4; c++) table.SetCellEx(c, r, "t" + std::to_string(c) + std::to_string(r));
        if (k.HiddenColumn) table.HideColumns(k.HiddenColumn, k.HiddenColumn);
        TRezGridExcelIO io(nullptr);
        io.Options()->ExportHiddenColumns = k.ExportHidden;
        io.SetRezUzevirOraz(&table);
        io.XLSExport(name, "rooms", -1, 1, k.Mode);  // names match without case

        auto book = OpenBook(name, 2);
        // Still two sheets: the export went into the existing "Rooms" and did not add a sheet next
        // to it.
        ASSERT_EQ(book->SheetCount(), 2);
        EXPECT_EQ(book->GetActiveSheetName(), "rooms");  // the found sheet takes the name given
        EXPECT_EQ(WhereOldTextsAre(*book), k.Want) << k.Mode << " hidden " << k.HiddenColumn;
        // With column 2 hidden and left out, table column 3 closes the gap and lands in sheet
        // column 2, hence "t32". If the hidden column is exported, it keeps its place and "t22"
        // stands there.
        EXPECT_EQ(book->GetCellValue(2, 2).AsString(), k.HiddenColumn && !k.ExportHidden ? "t32" : "t22") << k.Mode;
        EXPECT_EQ(book->GetCellValue(4, 1).AsString(), "t14") << k.Mode;
        // Whatever the mode does to the target sheet, the other sheet has to keep its content.
        book->SetActiveSheet(1);
        EXPECT_EQ(book->GetCellValue(1, 1).AsString(), "front");
    }
}

namespace {

// Rows painted with colours of no standard palette entry, and one that is an entry.
class TColouredTable : public TRezUzevirOraz {
public:
    TColouredTable() : TRezUzevirOraz(nullptr) {}
    void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                             TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                             TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                             TCellGradientDirection& GD) override
    {
        // The base class fills in all the properties first; the brush and font colours are then
        // replaced, so the call has to come before them.
        TRezUzevirOraz::GetVisualProperties(ACol, ARow, AState, Print, Select, Remap, ABrush, AColorTo, AMirrorColor,
                                            AMirrorColorTo, AFont, HA, VA, WW, GD);
        const TColor colours[] = {clWhite, TColor(0x123456), TColor(0x654321), TColor(0xFF0000), TColor(0x123456)};
        // Indexed by the table row including heading row 0, so the table may have at most five
        // rows. Rows 1 and 4 share a colour on purpose, to show that a repeated colour is not
        // entered twice.
        ABrush->SetColor(colours[ARow]);
        AFont->SetColor(clBlack);
    }
};

// Entries are numbered from 1 but the result counts from 0: entry 20 is element 19. The list from
// GetUsedPaletteColors is indexed by the entry number itself, so the same entry is element 20
// there.
std::vector<TColor> Palette(TXLSFile& Book)
{
    std::vector<TColor> p;
    for (int i = 1; i <= 56; i++) p.push_back(Book.GetColorPalette(i));
    return p;
}

}  // namespace

// Runs the same export with and without the standard palette. With it, the palette must stay as it
// was and a cell gets the nearest entry. Without it, colours the palette lacks replace entries
// that no cell uses, while an exact match and the entries in use stay untouched.
TEST(RezGridExcelExportModes, UnusedPaletteEntriesTakeTheTablesColours)
{
    for (const bool standard : {true, false}) {
        peer::TempDir dir;
        const std::string name = MakeBook(dir);
        std::vector<TColor> before;
        std::vector<bool> used;
        {
            // The palette and the used entries are copied out before the export, because
            // afterwards the file holds only the changed state. The inner scope lets go of the
            // book before the same file is written again.
            auto book = OpenBook(name, 2);
            before = Palette(*book);
            used = book->GetUsedPaletteColors();
        }
        // Without entry 20 marked as used, the last check of this test would say nothing about
        // sparing used entries, so the test stops here.
        ASSERT_TRUE(used[20]);
        TColouredTable table;
        table.SetColCount(2);
        table.SetRowCount(5);
        TRezGridExcelIO io(nullptr);
        io.Options()->UseExcelStandardColorPalette = standard;
        io.SetRezUzevirOraz(&table);
        io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);

        auto book = OpenBook(name, 2);
        auto fill = [&](int Row) { return book->GetFormatList(book->GetCellFormat(Row, 1)).FillPattern.FgColorIndex; };
        const std::vector<TColor> after = Palette(*book);
        if (standard) {
            EXPECT_EQ(after, before);
            // The expected index is worked out against the palette of a new workbook, so it does
            // not depend on what the export wrote.
            TXLSFile fresh(nullptr);
            fresh.Connect();
            fresh.NewFile(1);
            EXPECT_EQ(fill(1), MatchNearestColor(fresh, TColor(0x123456)));
            continue;
        }
        const Integer first = fill(1), second = fill(2);
        EXPECT_EQ(ColorToRGB(book->GetColorPalette(first)), TColor(0x123456));
        EXPECT_EQ(ColorToRGB(book->GetColorPalette(second)), TColor(0x654321));
        EXPECT_NE(first, second);
        EXPECT_EQ(fill(4), first);  // the same colour again takes no second entry
        // Both new colours must go to entries that were free before the export, and entries 1 and
        // 2 may not be given up for them.
        for (const Integer taken : {first, second}) {
            EXPECT_GT(taken, 2);
            EXPECT_FALSE(used[static_cast<std::size_t>(taken)]) << taken;
        }
        // An exact entry is used as it is; only the two new colours changed the palette.
        EXPECT_EQ(ColorToRGB(book->GetColorPalette(fill(3))), TColor(0xFF0000));
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); i++) changed += after[i] != before[i];
        EXPECT_EQ(changed, 2);
        EXPECT_EQ(after[19], before[19]);  // entry 20 of the other sheet's cell
    }
}

// Column 1 is read-only and column 3 is not, so the pair shows whether the lock follows the table.
// With the option off, both cells are locked by their format; with it on, only the read-only one
// is. Wrapping needs both the option and the table's own word wrap: either one alone leaves the
// cell unwrapped.
TEST(RezGridExcelExportModes, LockedHtmlAndWordWrapOptions)
{
    const struct {
        bool Locked, Html, Wrapped, TableWraps;
        bool WantLockedRo, WantLockedPlain;
        const char* WantHtml;
        bool WantWrap;
    } cases[] = {
        {false, true, false, true, true, true, "<b>bold</b>", false},  // defaults: the format decides
        {true, true, false, true, true, false, "<b>bold</b>", false},
        {false, false, false, true, true, true, "bold", false},
        {false, true, true, true, true, true, "<b>bold</b>", true},
        {false, true, true, false, true, true, "<b>bold</b>", false},
    };
    for (const auto& k : cases) {
        peer::TempDir dir;
        const std::string name = dir.File("options.xls");
        TRezUzevirOraz table(nullptr);
        table.SetColCount(4);
        table.SetRowCount(2);
        table.SetCellEx(1, 1, "ro");
        table.SetReadOnly(1, 1, true);
        table.SetCellEx(2, 1, "<b>bold</b>");
        table.SetCellEx(3, 1, "plain");
        table.SetWordWrap(k.TableWraps);
        TRezGridExcelIO io(nullptr);
        io.Options()->ExportReadonlyCellsAsLocked = k.Locked;
        io.Options()->ExportHTMLTags = k.Html;
        io.Options()->ExportWordWrapped = k.Wrapped;
        io.SetRezUzevirOraz(&table);
        io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);

        auto book = OpenBook(name, 1);
        // Table row 1 is written to sheet row 1, and the columns match as well, so Col is the same
        // number in both.
        auto format = [&](int Col) { return book->GetFormatList(book->GetCellFormat(1, Col)); };
        const std::string label = std::to_string(k.Locked) + std::to_string(k.Html) + std::to_string(k.Wrapped);
        EXPECT_EQ(format(1).Locked, k.WantLockedRo) << label;
        EXPECT_EQ(format(3).Locked, k.WantLockedPlain) << label;
        EXPECT_EQ(book->GetCellValue(1, 2).AsString(), k.WantHtml) << label;
        EXPECT_EQ(format(3).WrapText, k.WantWrap) << label;
    }
}

namespace {

class TNotifiedTable : public TRezUzevirOraz {
public:
    TNotifiedTable() : TRezUzevirOraz(nullptr) {}
    void ExportNotification(TGridExportState State, int ARow) override
    {
        // Any state other than start and done is recorded as a row with its number. "done" has no
        // space behind it because it is expected last.
        Seen += (State == esExportStart ? "start " : State == esExportDone ? "done" : "row" + std::to_string(ARow) + " ");
    }
    std::string Seen;
};

}  // namespace

// The start cell at row 3, column 2 shifts everything: table column c goes to sheet column c + 1
// and table row r to sheet row r + 2. Table cell 2,2 is thus reported as 3,4 and read back with
// GetCellValue(4, 3), since the events give the column first and the book takes the row first.
TEST(RezGridExcelExportModes, ProgressAndFormatEvents)
{
    peer::TempDir dir;
    const std::string name = dir.File("events.xls");
    TNotifiedTable table;
    table.SetColCount(3);
    table.SetRowCount(3);
    table.MergeCells(1, 1, 2, 1);
    table.SetCellEx(1, 1, "head");
    table.SetCellEx(1, 2, "007");
    table.SetCellEx(2, 2, "2020/01/15");
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(&table);
    io.SetXlsStartRow(3);
    io.SetXlsStartCol(2);
    std::vector<std::string> progress, formats;
    // The sender here is the import/export object, while the cell format event below comes from
    // the table. A wrong sender adds " other" to the text and so fails the comparison.
    io.OnProgress = [&](TObject* Sender, int SheetNum, int SheetTot, int RowNum, int RowTot) {
        std::ostringstream s;
        s << SheetNum << "/" << SheetTot << " " << RowNum << "/" << RowTot << (Sender == &io ? "" : " other");
        progress.push_back(s.str());
    };
    io.OnCellFormat = [&](TObject* Sender, int GridCol, int GridRow, int XlsCol, int XlsRow, const std::string& Value,
                          TWbFormat& Format) {
        std::ostringstream s;
        s << GridCol << "," << GridRow << " " << XlsCol << "," << XlsRow << " " << Value
          << (Sender == &table ? "" : " other");
        formats.push_back(s.str());
        // The format is passed by reference, so the bold set here reaches the saved cell, which is
        // checked after reopening the book.
        if (Value == "head") Format.Font.Style << flsBold;
    };
    // Column 1 is forced to text so that "007" keeps its zeros. Column 2 is left alone, and its
    // date text is stored as a number.
    io.OnExportColumnFormat = [](TObject*, int GridCol, int, int, int, const std::string&, bool& AsString) {
        if (GridCol == 1) AsString = true;
    };
    // Only the date format is set; the last string stays as it was passed in.
    io.OnDateTimeFormat = [](TObject*, int, int, int, int, const std::string&, std::string& DateFormat,
                             std::string&) { DateFormat = "yyyy-mm-dd"; };
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);

    // The covered cell of the merged heading is passed over, events included.
    EXPECT_EQ(progress, (std::vector<std::string>{"1/1 0/1", "1/1 1/1", "1/1 1/1"}));
    EXPECT_EQ(formats, (std::vector<std::string>{"1,1 2,3 head", "1,2 2,4 007", "2,2 3,4 2020/01/15"}));
    EXPECT_EQ(table.Seen, "start row1 row2 done");

    auto book = OpenBook(name, 1);
    EXPECT_TRUE(book->GetFormatList(book->GetCellFormat(3, 2)).Font.Style.Contains(flsBold));
    EXPECT_NE(book->GetCellValue(4, 2).VType(), varDouble);  // column 1 kept as text
    EXPECT_EQ(book->GetCellValue(4, 2).AsString(), "007");
    EXPECT_EQ(book->GetCellValue(4, 3).VType(), varDouble);
    EXPECT_EQ(book->GetFormatList(book->GetCellFormat(4, 3)).Format, "yyyy-mm-dd");
}

}  // namespace rez_grid_excel_export_modes_test
