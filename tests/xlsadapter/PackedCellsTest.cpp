// Cells read from a file stay packed until something needs their records.
// Every operation must leave the book exactly as it leaves one whose cells
// were all made into records at once: values, formats, the strings' counts
// and the saved bytes. Damaged cell records still fail as they always did.
#include <gtest/gtest.h>

#include "PackedBooks.h"

namespace packed_cells_test {

namespace {

using namespace packedbooks;

// Texts shared between rows and sheets, RK and other numbers, runs that are
// written joined, formatted blanks, Booleans and errors, a rich text, a row
// with a formula among plain cells, gaps in rows and columns.
std::string WriteBook(const std::string& Path)
{
    TXLSFile f(nullptr, true);
    f.Connect();
    f.NewFile(2);
    f.SetActiveSheet(1);
    const char* const words[] = {"リビング", "キッチン", "abc", "浴室"};
    // c % 4 brings the first word back in column 5, so one string is counted twice within the row.
    for (Integer c = 1; c <= 5; c++) f.SetCellValue(1, c, std::string(words[c % 4]));
    // Neighbouring whole numbers can be joined in one MULRK record. 0.1234 does not fit the short
    // RK form and needs a full NUMBER, and the empty column 8 separates the 7.0 from the rest.
    for (Integer c = 1; c <= 6; c++) f.SetCellValue(2, c, double(c * 10));
    f.SetCellValue(2, 7, 0.1234);
    f.SetCellValue(2, 9, 7.0);
    for (Integer c = 2; c <= 4; c++) f.SetCellFormat(3, c, 16);
    f.SetCellValue(3, 6, std::string("abc"));
    f.SetCellValue(4, 1, true);
    f.SetCellValue(4, 2, VarAsError(2042));
    f.SetCellValue(4, 3, false);
    std::vector<TRTFRun> runs{{2, 1}};
    f.AssignCellValueX2(4, 5, TXlsCellValue{std::string("rich text"), -1}, runs);
    f.SetCellFormula(5, 1, "=A2*2");
    f.SetCellValue(5, 2, 3.0);
    f.SetCellValue(5, 3, 2.5);
    for (Integer r = 6; r <= 40; r++) {
        // The text repeats every 20 rows, the least common multiple of 4 and 5, so the 35 rows
        // hold 20 different texts, 15 of them used twice.
        f.SetCellValue(r, 1, std::string(words[r % 4]) + std::to_string(r % 5));
        // A third is a whole number only in every third row, so RK and NUMBER cells alternate in
        // this column and runs with column 3 form in some rows only.
        f.SetCellValue(r, 2, r * 1.0 / 3.0);
        f.SetCellValue(r, 3, double(r));
        if (r % 4 == 0) f.SetCellFormat(r, 5, 16);
    }
    // Stretches the used range to 100 rows by 200 columns and leaves rows 41 to 99 empty.
    f.SetCellValue(100, 200, std::string("far"));
    f.SetActiveSheet(2);
    for (Integer r = 1; r <= 10; r++) {
        // The same words as on the first sheet, so deleting that sheet must lower their counts
        // without dropping the strings.
        f.SetCellValue(r, 1, std::string(words[r % 4]));
        f.SetCellValue(r, 2, double(r));
    }
    f.SetActiveSheet(1);
    f.Save(true, Path, nullptr, nullptr, nullptr);
    return TempFolder::Read(Path);
}

// True as soon as one sheet still holds packed cells, so a false result means that the whole book
// is made into records.
bool AnyPacked(TXLSFile& F)
{
    TWorkbook& book = *F.GetTWorkbook();
    for (Integer s = 0; s < book.Sheets().Count(); s++)
        if (!book.GetWorkSheets(s)->Cells().CellList().Packed().Empty()) return true;
    return false;
}

void MakeAllRecords(TXLSFile& F)
{
    TWorkbook& book = *F.GetTWorkbook();
    for (Integer s = 0; s < book.Sheets().Count(); s++) book.GetWorkSheets(s)->Cells().CellList().MakeAllRecords();
}

// The Prepare step of the comparison. The first check keeps it from passing for nothing: if
// opening left no cell packed, both sides would run on records and agree anyway.
void PackedOrRecords(TXLSFile& F, bool Packed)
{
    EXPECT_TRUE(AnyPacked(F));
    if (!Packed) {
        MakeAllRecords(F);
        EXPECT_FALSE(AnyPacked(F));
    }
}

}  // namespace

TEST(PackedCells, EveryOperationSeesWhatRecordsWouldGive)
{
    TempFolder dir;
    const std::string book = dir.File("book.xls");
    WriteBook(book);
    // Looks the sheet up in the book it is given, because each operation runs on two separately
    // opened books and a kept pointer would belong to only one of them.
    auto sheet = [](TXLSFile& F) { return F.GetTWorkbook()->GetWorkSheets(0); };
    const TBookOperation operations[] = {
        {"read only", [](TXLSFile&) {}},
        {"a cell looked up", [&](TXLSFile& F) { EXPECT_NE(sheet(F)->Cells().CellList().FindCell(1, 1), nullptr); }},
        {"a value set in a packed row", [](TXLSFile& F) { F.SetCellValue(2, 3, std::string("changed")); }},
        {"a text replaced by a number", [](TXLSFile& F) { F.SetCellValue(1, 1, 5.0); }},
        {"a text removed", [](TXLSFile& F) { F.SetCellValue(3, 6, Variant()); }},
        {"a run split by a new format", [](TXLSFile& F) { F.SetCellFormat(2, 4, 16); }},
        {"a cell added beside the last", [](TXLSFile& F) { F.SetCellValue(40, 4, 1.0); }},
        {"rows deleted", [](TXLSFile& F) { F.DeleteRows(2, 2); }},
        {"columns deleted", [](TXLSFile& F) { F.DeleteCols(2, 1); }},
        {"rows inserted and copied", [](TXLSFile& F) { F.InsertAndCopyRows(1, 4, 8, 2, false); }},
        {"columns inserted and copied", [](TXLSFile& F) { F.InsertAndCopyCols(1, 2, 4, 1, false); }},
        {"the sheet copied", [](TXLSFile& F) { F.InsertAndCopySheets(1, 3, 1); }},
        {"a formula computed over packed cells",
         [](TXLSFile& F) {
             // Reads packed cells of two rows through the evaluator: 10 + 20 + ... + 60 = 210,
             // joined with B6 = 6 / 3 = 2, gives the text 2102.
             F.SetCellFormula(50, 1, "=SUM(A2:F2)&B6");
             F.Evaluator().RecalcAll();
         }},
        {"the sheet cleared", [](TXLSFile& F) { F.ClearSheet(); }},
        {"the first sheet deleted", [](TXLSFile& F) { F.DeleteSheet(1); }},
    };
    ExpectPackedAsRecords(book, operations, PackedOrRecords);
}

TEST(PackedCells, ReadsGiveTheStoredValues)
{
    TempFolder dir;
    const std::string book = dir.File("book.xls");
    WriteBook(book);
    TXLSFile f(nullptr, true);
    f.Connect();
    f.OpenFile(book);
    f.SetActiveSheet(1);
    // Without packed cells the reads below would not test what they are meant to, so the test
    // stops here.
    ASSERT_TRUE(AnyPacked(f));
    EXPECT_EQ(f.GetCellValue(1, 1).AsString(), "キッチン");
    EXPECT_EQ(f.GetCellValue(2, 6).AsDouble(), 60.0);
    EXPECT_EQ(f.GetCellValue(2, 7).AsDouble(), 0.1234);
    // Column 8 is the gap left between 0.1234 and 7.0.
    EXPECT_TRUE(VarIsEmpty(f.GetCellValue(2, 8)));
    EXPECT_EQ(f.GetCellValue(4, 1).AsBoolean(), true);
    EXPECT_EQ(f.GetCellValue(4, 2).AsString(), "#N/A");
    EXPECT_EQ(f.GetCellFormat(3, 3), 16);
    // -1 tells a cell that does not exist from a blank one that carries a format, such as column 3
    // above.
    EXPECT_EQ(f.GetCellFormat(3, 5), -1);
    EXPECT_EQ(f.GetCellValue(21, 2).AsDouble(), 21.0 / 3.0);
    EXPECT_EQ(f.GetCellValue(100, 200).AsString(), "far");
    TXlsCellValue v;
    std::vector<TRTFRun> runs;
    f.GetCellValueX2(4, 5, v, runs);
    EXPECT_EQ(v.Value.AsString(), "rich text");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].FirstChar, 2);
    EXPECT_EQ(runs[0].FontIndex, 1);
    // Reading made no records.
    EXPECT_TRUE(AnyPacked(f));
    // Rows count from 0 here, so this is row 2 of the sheet: columns 1 to 7 and column 9 make 8
    // cells.
    EXPECT_EQ(f.GetTWorkbook()->GetWorkSheets(0)->Cells().CellList().Packed().Cells(1).size(), 8u);
}

TEST(PackedCells, DamagedCellRecordsFailAsBefore)
{
    TempFolder dir;
    // The damaged record is put before the last EOF of the stream, which is the sheet's end only
    // because the book has a single sheet. Its one string is also what puts the last case out of
    // range.
    const std::string book = WriteOneCellBook(dir.File("one.xls"));
    struct Case {
        const char* Name;
        Word Id;
        Bytes Data;
        TXlsMessageId Error;
    };
    // The data opens with the row, the column and the format. Both runs past the last column end
    // at 256, one beyond the highest index 255: 250 plus seven cells, and 254 plus three. The
    // short records lack the end of their value, for instance 12 bytes where NUMBER needs 14. The
    // last case is well formed but asks for string 0x000F4240 = 1,000,000, hence its different
    // error.
    const Case cases[] = {
        {"MULRK without room for its columns", 0x00BD, {5, 0, 1, 0}, ErrWrongExcelRecord},
        {"MULRK past the last column", 0x00BD, {5, 0, 250, 0, 15, 0, 2, 0, 0, 0, 15, 0, 6, 0, 0, 0, 15, 0, 10, 0, 0, 0,
                                               15, 0, 14, 0, 0, 0, 15, 0, 18, 0, 0, 0, 15, 0, 22, 0, 0, 0, 15, 0,
                                               26, 0, 0, 0, 0, 1},
         ErrWrongExcelRecord},
        {"MULBLANK past the last column", 0x00BE, {5, 0, 254, 0, 15, 0, 15, 0, 15, 0, 0, 1}, ErrWrongExcelRecord},
        {"short NUMBER", 0x0203, {5, 0, 1, 0, 15, 0, 0, 0, 0, 0, 0, 0}, ErrWrongExcelRecord},
        {"short BOOLERR", 0x0205, {5, 0, 1, 0, 15, 0}, ErrWrongExcelRecord},
        {"short text cell", 0x00FD, {5, 0, 1, 0, 15, 0, 0, 0}, ErrWrongExcelRecord},
        {"text cell past the strings", 0x00FD, {5, 0, 1, 0, 15, 0, 0x40, 0x42, 0x0F, 0}, ErrExcelInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectLoadFails(WithRecordBeforeTheEnd(book, c.Id, c.Data), c.Error);
    }
}

// These records are odd but readable, so loading must accept them: two bytes too many, one stray
// byte, column 0x012C = 300, and a second cell at the place of the existing first one.
TEST(PackedCells, UnusualCellRecordsAreKeptAsRead)
{
    TempFolder dir;
    const std::string book = WriteOneCellBook(dir.File("one.xls"));
    struct Case {
        const char* Name;
        Word Id;
        Bytes Data;
    };
    // 2.5 as a double: 0x4004000000000000.
    const Case cases[] = {
        {"NUMBER with two bytes more", 0x0203, {5, 0, 1, 0, 15, 0, 0, 0, 0, 0, 0, 0, 4, 0x40, 9, 9}},
        {"MULRK with a stray byte", 0x00BD, {5, 0, 1, 0, 15, 0, 0, 0, 4, 0x40, 1, 0, 7}},
        {"RK beyond the last column", 0x027E, {5, 0, 0x2C, 1, 15, 0, 0, 0, 4, 0x40}},
        {"cells of a row out of order", 0x027E, {0, 0, 0, 0, 15, 0, 0, 0, 4, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Also compares the bytes saved from the packed book with those saved after all records
        // were made; what comes back are the records of the packed save.
        const auto records = SavedAsRecordsWould(WithRecordBeforeTheEnd(book, c.Id, c.Data),
                                                  [](TWorkSheet& S) { S.Cells().CellList().MakeAllRecords(); });
        const bool kept = std::any_of(records.begin(), records.end(), [&](const TRec& r) {
            return r.Id == c.Id && r.Data == c.Data;
        });
        // The MULRK with the stray byte need not come back byte for byte. For it the test asks
        // only that both ways of saving agree.
        if (c.Id != 0x00BD) {
            EXPECT_TRUE(kept);
        }
    }
}

}  // namespace packed_cells_test
