// Data tables: the TABLE record after its anchor formula follows rows and
// columns inserted, deleted and copied on its sheet.
#include <gtest/gtest.h>

#include "FormulaSupport.h"
#include "UExcelRecords.h"
#include "UXlsFormula.h"

namespace formula_table_test {

using namespace formula_test;

namespace {

// A one-input table anchored at B5 (range B5:C8) whose input cell is InRow, InCol (0-based).
TTableRecord& MakeTable(TFormulaBook& B, Word InRow, Word InCol)
{
    B.File->SetActiveSheet(1);
    B.File->SetCellFormula(5, 2, "=1");
    // SetCellFormula counts rows and columns from 1, FindCell from 0, so cell 5, 2 (B5) is found
    // again at 4, 1.
    auto* f = dynamic_cast<TFormulaRecord*>(B.Cells(0).FindCell(4, 1));
    // Offsets 0 and 2 hold the first and last row, 4 and 5 the first and last column as single
    // bytes, 8 and 10 the input cell. Rows 4-7 and columns 1-2, counted from 0, are B5:C8. The
    // pair at 12 and 14 stays 0xFFFF because a one-input table has no second input cell.
    TRecordData data(16);
    SetWord(data, 0, 4);
    SetWord(data, 2, 7);
    data[4] = 1;
    data[5] = 2;
    SetWord(data, 8, InRow);
    SetWord(data, 10, InCol);
    SetWord(data, 12, 0xFFFF);
    SetWord(data, 14, 0xFFFF);
    // The formula record takes ownership, so the returned reference is good only while the book
    // and its anchor cell in B5 live.
    f->SetTableRecord(std::make_unique<TTableRecord>(0x0236, std::move(data)));
    return *f->TableRecord();
}

// Puts the range and the input cell in one string to compare at once: an untouched table with
// input A1 reads "4-7 c1-2 in 0,0".
std::string Table(const TTableRecord& T)
{
    return std::to_string(GetWord(T.Data, 0)) + "-" + std::to_string(GetWord(T.Data, 2)) + " c" +
           std::to_string(T.Data[4]) + "-" + std::to_string(T.Data[5]) + " in " +
           std::to_string(GetWord(T.Data, 8)) + "," + std::to_string(GetWord(T.Data, 10));
}

std::string SavedBytes(TXLSFile& File)
{
    TMemoryStream saved;
    File.Save(true, "", nullptr, nullptr, &saved);
    // The explicit length matters: the saved bytes contain zeros, at which a plain C string would
    // end.
    return std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size()));
}

TEST(FormulaTable, TheRangeAndInputCellsFollowTheRows)
{
    struct Case {
        const char* What;
        Word InRow, InCol;
        std::function<void(TXLSFile&)> Change;
        const char* Expected;
    } cases[] = {
        {"3 rows above", 0, 0, [](TXLSFile& F) { F.InsertAndCopyRows(1, 1, 1, 3, false); }, "7-10 c1-2 in 3,0"},
        {"input pushed out", 65534, 0, [](TXLSFile& F) { F.InsertAndCopyRows(1, 1, 1, 3, false); },
         "7-10 c1-2 in 65535,65535"},
        {"rows below the table", 1, 0, [](TXLSFile& F) { F.InsertAndCopyRows(10, 10, 10, 2, false); },
         "4-7 c1-2 in 1,0"},
        {"input row deleted", 1, 0, [](TXLSFile& F) { F.DeleteRows(2, 1); }, "3-6 c1-2 in 65535,65535"},
        {"a column before A", 2, 0, [](TXLSFile& F) { F.InsertAndCopyCols(5, 5, 1, 1, false); },
         "4-7 c2-3 in 2,1"},
    };
    // Each case gets its own book, so no change carries over. An input cell that is lost turns
    // both words to 65535: 65534 + 3 runs past the last row, and DeleteRows(2, 1) removes row
    // index 1 itself while the range below moves from 4-7 to 3-6.
    for (const Case& c : cases) {
        TFormulaBook b;
        const TTableRecord& t = MakeTable(b, c.InRow, c.InCol);
        // MakeTable writes nothing at offset 6, so these two bits have to come from the record
        // classes.
        EXPECT_EQ(GetWord(t.Data, 6) & 3, 3);  // marked to be calculated
        c.Change(*b.File);
        EXPECT_EQ(Table(t), c.Expected) << c.What;
    }
}

TEST(FormulaTable, ACopiedAnchorMovesItsTableByTheOffset)
{
    TFormulaBook b;
    MakeTable(b, 0, 0);
    b.File->InsertAndCopyCols(2, 2, 5, 1, false);  // column B copied into a new column E: 3 on
    const auto* copy = dynamic_cast<const TFormulaRecord*>(b.Cells(0).FindCell(4, 4));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->TableRecord(), nullptr);
    EXPECT_EQ(Table(*copy->TableRecord()), "4-7 c4-5 in 0,3");
}

TEST(FormulaTable, AnInsertTheSheetRefusesLeavesTablesAndArraysAsTheyWere)
{
    TFormulaBook b;
    const TTableRecord& table = MakeTable(b, 1, 0);
    // {=A1} over D2:D3
    b.File->SetCellFormula(2, 4, "=A1");
    auto* anchor = dynamic_cast<TFormulaRecord*>(b.Cells(0).FindCell(1, 3));
    ASSERT_NE(anchor, nullptr);
    anchor->SetArrayRecord(std::make_unique<TArrayRecord>(0x0221, Hex("01 00 02 00 03 03 00 00 00 00 00 00 05 00 "
                                                                      "24 00 00 00 C0")));
    // A note on the last row has no room to move down: the sheet refuses
    // after every formula of the workbook was rewritten.
    TImageProperties box;
    box.Row1 = 65530;
    box.Col1 = 2;
    box.Row2 = 65534;
    box.Col2 = 4;
    b.File->SetCellComment(65536, 1, "last", box);
    // Taken after the note is in place, so that the failed insert is the only thing between the
    // two saves.
    const std::string before = SavedBytes(*b.File);
    const std::string tableBefore = Table(table);
    const Bytes arrayBefore = anchor->ArrayRecord()->Data;
    EXPECT_NE(Raised([&] { b.File->InsertAndCopyRows(1, 1, 1, 2, false); }), "");
    // Read through the reference taken before the insert, so undoing must restore this same
    // record, not put another in its place.
    EXPECT_EQ(Table(table), tableBefore);
    EXPECT_EQ(ToHex(anchor->ArrayRecord()->Data), ToHex(arrayBefore));
    EXPECT_EQ(SavedBytes(*b.File), before);
}

TEST(FormulaTable, ATableRecordTooShortIsRefused)
{
    // One byte less than the 16 that MakeTable fills.
    EXPECT_EQ(Raised([] { TTableRecord(0x0236, TRecordData(15)); }), "Error reading Excel records. File invalid");
}

}  // namespace

}  // namespace formula_table_test
