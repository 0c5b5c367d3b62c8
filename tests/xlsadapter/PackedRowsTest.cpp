// ROW records read from a file stay packed until something needs their
// record. Every operation must leave the book exactly as it leaves one whose
// rows were all made into records at once: heights, options, formats, bounds
// and the saved bytes. Damaged ROW records still fail as they always did.
#include <gtest/gtest.h>

#include "PackedBooks.h"
#include "TestBooks.h"

namespace packed_rows_test {

namespace {

using namespace packedbooks;

// Rows of every kind: with cells and a ROW each, a tall one, a hidden one, a
// formatted one, an outline group, a row of fixed height, ROWs without cells
// (one of them saying nothing but the defaults), a lone far cell, and a note
// whose anchor spans rows.
void WriteBook(const std::string& Path)
{
    // Rows and columns passed to TXLSFile count from 1. The tests below rely on the exact rows
    // chosen here, so a changed row or value must be changed there too.
    TXLSFile f(nullptr, true);
    f.Connect();
    f.NewFile(2);
    f.SetActiveSheet(1);
    for (Integer r = 1; r <= 30; r++) {
        f.SetCellValue(r, 1, std::string("部屋") + std::to_string(r));
        // The second cell moves between columns 2 and 4 so that neighbouring rows differ in their
        // bounds: row 3 gets column 2, row 4 column 3, row 5 column 4.
        f.SetCellValue(r, 2 + r % 3, double(r) / 4);
    }
    f.SetRowHeight(2, 600);
    f.SetRowHidden(3, true);
    f.SetRowFormat(4, 16);
    f.SetRowOutlineLevel(5, 6, 2);
    f.SetAutoRowHeight(7, false);
    // Rows 40 and 90 get no cells, so a ROW record alone stands for them. Row 90 is the one that
    // asks for nothing but the defaults.
    f.SetRowHeight(40, 420);
    f.SetAutoRowHeight(90, true);
    f.SetCellValue(100, 200, std::string("far"));
    f.SetCellComment(10, 2, "note", PictureBox(10, 4, 13, 6));
    f.SetActiveSheet(2);
    for (Integer r = 1; r <= 10; r++) f.SetCellValue(r, 1, double(r));
    // The operations and reads below name no sheet but expect the first sheet's rows, so the book
    // is saved with that sheet active.
    f.SetActiveSheet(1);
    f.Save(true, Path, nullptr, nullptr, nullptr);
}

// Sheet counts from 0 here, unlike SetActiveSheet, and so do indexes into the list: row 2 of the
// book is item 1.
TRowRecordList& Rows(TXLSFile& F, Integer Sheet = 0)
{
    return F.GetTWorkbook()->GetWorkSheets(Sheet)->Cells().RowList();
}

// True as soon as one sheet still holds a packed row; false means that all sheets have been made
// into records.
bool AnyRowPacked(TXLSFile& F)
{
    for (Integer s = 0; s < F.GetTWorkbook()->Sheets().Count(); s++)
        if (!Rows(F, s).Packed().Empty()) return true;
    return false;
}

// Prepares one side of the comparison. With Packed true the book stays as loaded; otherwise the
// rows of all its sheets become records before the operation runs.
void PackedOrRecords(TXLSFile& F, bool Packed)
{
    // Checked for both sides: if loading had already made the records, the two books would be
    // alike from the start and the comparison would prove nothing.
    EXPECT_TRUE(AnyRowPacked(F));
    if (Packed) return;
    for (Integer s = 0; s < F.GetTWorkbook()->Sheets().Count(); s++) Rows(F, s).MakeAllRecords();
    EXPECT_FALSE(AnyRowPacked(F));
}

}  // namespace

TEST(PackedRows, EveryOperationSeesWhatRecordsWouldGive)
{
    TempFolder dir;
    const std::string book = dir.File("book.xls");
    WriteBook(book);
    const TBookOperation operations[] = {
        {"read only", [](TXLSFile&) {}},
        {"records asked for", [](TXLSFile& F) {
             // Item 1 is row 2, given height 600 by WriteBook. Item 39 is row 40, which has a ROW
             // but no cells; GetRow gives the index from 0.
             EXPECT_EQ(Rows(F).GetItems(1)->GetHeight(), 600);
             EXPECT_EQ(Rows(F).Items(39)->GetRow(), 39);
         }},
        {"a packed row's height set", [](TXLSFile& F) { F.SetRowHeight(2, 900); }},
        {"a height set where no ROW is", [](TXLSFile& F) { F.SetRowHeight(60, 300); }},
        {"rows hidden and shown", [](TXLSFile& F) {
             // Row 8 was visible and row 3 hidden, so the option is both set and cleared on packed
             // rows.
             F.SetRowHidden(8, true);
             F.SetRowHidden(3, false);
         }},
        {"a row formatted", [](TXLSFile& F) { F.SetRowFormat(9, 17); }},
        {"an outline level set", [](TXLSFile& F) { F.SetRowOutlineLevel(11, 12, 3); }},
        {"automatic heights switched", [](TXLSFile& F) {
             // Row 2 was given a height of its own and row 12 was not, so the switch is tried in
             // both directions.
             F.SetAutoRowHeight(2, true);
             F.SetAutoRowHeight(12, false);
         }},
        {"rows fitted", [](TXLSFile& F) { F.AutofitRow(1, 45, true, false, 1.5); }},
        {"a cell written past a row's bounds", [](TXLSFile& F) { F.SetCellValue(2, 30, std::string("wide")); }},
        {"a cell written where no ROW is", [](TXLSFile& F) { F.SetCellValue(50, 3, 1.5); }},
        {"a cell written in a ROW without cells", [](TXLSFile& F) { F.SetCellValue(40, 2, std::string("x")); }},
        {"the last row's only cell removed", [](TXLSFile& F) { F.SetCellValue(100, 200, Variant()); }},
        {"the empty rows at the end dropped, then the sheet longer again", [](TXLSFile& F) {
             // Row 100 holds nothing but this cell. Removing it lets the end of the sheet move up,
             // and the write to row 120 then makes the list grow again over rows that were
             // dropped.
             F.SetCellValue(100, 200, Variant());
             F.SetCellValue(120, 1, 1.0);
         }},
        {"a formatted row's cell removed", [](TXLSFile& F) {
             // These are both of row 4's cells, the second in column 2 + 4 % 3 = 3. Without them
             // the row has just its format 16 left to keep it.
             F.SetCellValue(4, 1, Variant());
             F.SetCellValue(4, 3, Variant());
         }},
        {"rows deleted", [](TXLSFile& F) { F.DeleteRows(2, 3); }},
        {"rows inserted and copied", [](TXLSFile& F) { F.InsertAndCopyRows(2, 4, 8, 2, false); }},
        {"rows copied past the end", [](TXLSFile& F) { F.InsertAndCopyRows(1, 3, 200, 1, false); }},
        {"columns deleted", [](TXLSFile& F) { F.DeleteCols(1, 2); }},
        {"columns inserted and copied", [](TXLSFile& F) { F.InsertAndCopyCols(1, 2, 3, 1, false); }},
        {"the sheet copied", [](TXLSFile& F) { F.InsertAndCopySheets(1, 3, 1); }},
        {"the sheet cleared", [](TXLSFile& F) { F.ClearSheet(); }},
        {"the first sheet deleted", [](TXLSFile& F) { F.DeleteSheet(1); }},
        {"saved, then a height changed", [](TXLSFile& F) {
             // Saving to memory comes first, to show that a save leaves the packed rows in a state
             // that a later change can still work on.
             TMemoryStream first;
             F.Save(false, "", nullptr, nullptr, &first);
             F.SetRowHeight(11, 1000);
         }},
    };
    ExpectPackedAsRecords(book, operations, PackedOrRecords);
}

TEST(PackedRows, ReadsAndSaveMakeNoRecords)
{
    TempFolder dir;
    const std::string book = dir.File("book.xls");
    WriteBook(book);
    const auto opened = OpenBook(book);
    TXLSFile& f = *opened;
    // Taken before the reads and compared again after the save. A getter that quietly made a
    // record would lower the count.
    const Integer packed = Rows(f).Packed().Count();
    EXPECT_EQ(packed, 33);  // rows 1..30, 40, 90 and 100
    EXPECT_EQ(f.GetRowHeight(2), 600);
    EXPECT_EQ(f.GetRowHeightHiddenIsZero(3), 0);
    EXPECT_TRUE(f.GetRowHidden(3));
    EXPECT_EQ(f.GetRowFormat(4), 16);
    // Row 5 has an outline level but no format, and -1 is the answer for a row without one.
    EXPECT_EQ(f.GetRowFormat(5), -1);
    EXPECT_EQ(f.GetRowOutlineLevel(6), 2);
    EXPECT_FALSE(f.GetAutoRowHeight(7));
    EXPECT_TRUE(f.GetAutoRowHeight(8));
    EXPECT_EQ(f.GetRowHeight(40), 420);
    // The lone cell in row 100 sets this; the other cells of the sheet end at column 4.
    EXPECT_EQ(f.MaxCol(), 200);
    EXPECT_EQ(f.GetCellValue(100, 200).AsString(), "far");
    Snapshot(f);
    f.Save(true, dir.File("again.xls"), nullptr, nullptr, nullptr);
    // Covers the getters, the snapshot and the save together, so a failure here does not tell
    // which of them made a record.
    EXPECT_EQ(Rows(f).Packed().Count(), packed);
    // Rows never unpacked must be written back byte for byte, so the second file equals the first.
    EXPECT_TRUE(TempFolder::Read(dir.File("again.xls")) == TempFolder::Read(book));
}

TEST(PackedRows, DamagedRowRecordsFailAsBefore)
{
    TempFolder dir;
    const std::string book = WriteOneCellBook(dir.File("one.xls"));
    // A full ROW of 16 bytes, starting with its row index, low byte first. Index 5 is a row that
    // the one-cell book does not use.
    const Bytes row5{5, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0, 0, 0, 0, 1, 15, 0};
    Bytes row0 = row5;
    // With index 0 the record repeats the row of the book's single cell, which already has a ROW.
    row0[0] = 0;
    struct Case {
        const char* Name;
        Bytes Stream;
        TXlsMessageId Error;
    };
    // The short ROW has the first 12 of the 16 bytes. The last case puts a STRING straight after a
    // ROW that is itself sound, so the error must come from the record that follows.
    const Case cases[] = {
        {"short ROW", WithRecordBeforeTheEnd(book, 0x0208, Bytes(row5.begin(), row5.begin() + 12)),
         ErrWrongExcelRecord},
        {"second ROW of a row", WithRecordBeforeTheEnd(book, 0x0208, row0), ErrDupRow},
        {"ROW followed by a STRING", WithRecordsBeforeTheEnd(book, {{0x0208, row5}, {0x0207, {1, 0, 0, 'a'}}}),
         ErrExcelInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectLoadFails(c.Stream, c.Error);
    }
}

// Odd records that load without error must be saved with their own data, whether the rows stay
// packed or are made into records first.
TEST(PackedRows, UnusualRowRecordsAreKeptAsRead)
{
    TempFolder dir;
    const std::string book = WriteOneCellBook(dir.File("one.xls"));
    const Bytes row5{5, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0, 0, 0, 0, 1, 15, 0};
    Bytes longer = row5;
    // Gives 18 bytes instead of 16; the two extra ones must come back in the save.
    longer.insert(longer.end(), {7, 7});
    Bytes wide = row5;
    // Low byte first, bytes 4 and 5 now read 0x012C = 300, while an xls sheet has 256 columns.
    wide[4] = 0x2C;  // bounds past the last column
    wide[5] = 1;
    struct Case {
        const char* Name;
        Bytes Stream;
        Bytes Kept;  // the ROW data the save must hold
    };
    // For the continuation, the expected data is the plain ROW: the three bytes that follow it do
    // not become part of the ROW's own data.
    const Case cases[] = {
        {"ROW with two bytes more", WithRecordBeforeTheEnd(book, 0x0208, longer), longer},
        {"ROW with a continuation", WithRecordsBeforeTheEnd(book, {{0x0208, row5}, {0x003C, {1, 2, 3}}}), row5},
        {"ROW wider than the sheet", WithRecordBeforeTheEnd(book, 0x0208, wide), wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto records =
            SavedAsRecordsWould(c.Stream, [](TWorkSheet& S) { S.Cells().RowList().MakeAllRecords(); });
        // Looks for one ROW with exactly these bytes. The row index 5 within them keeps the book's
        // own ROW from matching by chance.
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [&](const TRec& r) { return r.Id == 0x0208 && r.Data == c.Kept; }));
    }
}

}  // namespace packed_rows_test
