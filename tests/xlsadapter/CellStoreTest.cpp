// The sheet cell store: values and formats by row and column, ROW records and
// their bounds, structural changes and the written cell block.
#include <gtest/gtest.h>

#include <vector>

#include "Classes.h"
#include "RecordBytes.h"
#include "UXlsFormula.h"
#include "Uxlsotherrecords.h"
#include "Uxlsrowcolentries.h"

namespace cell_store_test {

namespace {

using namespace recordbytes;

// SST and Cols are declared before Cells, which receives their addresses. Members are destroyed in
// reverse order, so both outlive it.
struct TStore {
    TSST SST;
    TColInfoList Cols;
    TCells Cells{&SST, &Cols};

    // XF -1 asks for no particular format: a new cell then takes the format of its row or column.
    void Set(Integer Row, Integer Col, const Variant& V, Integer XF = -1)
    {
        Cells.CellList().SetValue(Row, Col, TXlsCellValue{V, XF});
    }
    Variant Get(Integer Row, Integer Col) const { return Cells.CellList().GetValue(Row, Col); }
    const TCellRecord* Cell(Integer Row, Integer Col) const { return Cells.CellList().FindCell(Row, Col); }

    Bytes Save()
    {
        // The total is asked for before writing and compared with the stream afterwards, so each
        // test that saves also checks the size calculation.
        const Int64 size = Cells.TotalSize();
        TMemoryStream s;
        Cells.SaveToStream(s, false);
        EXPECT_EQ(size, s.Size());
        const auto* p = static_cast<const Byte*>(s.Memory());
        return Bytes(p, p + s.Size());
    }
};

// Runs F and expects an EExcelException with this id. A missing exception is recorded without
// ending the test, so the checks that follow still run.
void ExpectError(TXlsMessageId Id, const std::function<void()>& F)
{
    try {
        F();
        ADD_FAILURE() << "no exception";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), Id) << e.Message();
    }
}

}  // namespace

TEST(CellStore, ValuesChooseTheirRecord)
{
    struct Case {
        Variant Value;
        Word Id;  // 0: no cell
    };
    // A number takes the short RK record (0x027E) when that holds it exactly and a NUMBER (0x0203)
    // otherwise. A date is stored as text in the string table (0x00FD), like a string. An empty
    // string leaves no cell, just as Empty and Null do.
    const Case cases[] = {
        {Variant(1.5), 0x027E},     {Variant(0.123), 0x0203},  {Variant(1.1 * 3), 0x0203},
        {Variant(7), 0x027E},       {Variant("text"), 0x00FD}, {Variant(true), 0x0205},
        {VarAsError(42), 0x0205},   {VarFromDateTime(45000), 0x00FD}, {Variant(""), 0},
        {Variant(), 0},             {Null(), 0},
    };
    for (const Case& c : cases) {
        TStore st;
        st.Set(2, 3, c.Value);
        const TCellRecord* cell = st.Cell(2, 3);
        EXPECT_EQ(cell ? cell->Id : 0, c.Id) << CellValueText(c.Value);
        if (c.Id == 0x027E || c.Id == 0x0203) {
            EXPECT_EQ(st.Get(2, 3).AsDouble(), c.Value.AsDouble());
        }
    }
    TStore st;
    st.Set(0, 0, Variant(1.1 * 3));
    EXPECT_EQ(st.Get(0, 0).AsDouble(), 1.1 * 3);  // bit for bit, not 3.3
    st.Set(0, 1, Variant("日本語"));
    EXPECT_EQ(st.Get(0, 1).AsString(), "日本語");
}

TEST(CellStore, ValuesOfNoCellKindAreRefusedBeforeAnythingChanges)
{
    // The cell at 4, 4 shows that a refusal leaves an existing value alone, and row 9 shows that
    // it creates no ROW record on the way.
    TStore st;
    st.Set(4, 4, Variant(2.0));
    const Variant refused[] = {VarArrayCreate({0, 1}, varVariant), Variant(std::shared_ptr<IDispatch>())};
    for (const Variant& v : refused) {
        ExpectError(ErrInvalidCellValue, [&] { st.Set(4, 4, v); });
        ExpectError(ErrInvalidCellValue, [&] { st.Set(9, 0, v); });
    }
    // A Boolean-error text outside the table, and an XF the record cannot hold.
    ExpectError(ErrXlsIndexOutBounds, [&] { st.Set(4, 4, Variant(1.0), 70000); });
    EXPECT_EQ(st.Get(4, 4).AsDouble(), 2.0);
    EXPECT_FALSE(st.Cells.RowList().HasRow(9));
    // The row list counts up to its highest row, so the single cell in row 4 gives 5.
    EXPECT_EQ(st.Cells.RowList().Count(), 5);
}

TEST(CellStore, BoundsAreChecked)
{
    TStore st;
    ExpectError(ErrInvalidRow, [&] { st.Set(65536, 0, Variant(1)); });
    ExpectError(ErrInvalidRow, [&] { st.Get(-1, 0); });
    ExpectError(ErrInvalidCol, [&] { st.Set(0, 256, Variant(1)); });
    // The last cell of the sheet: valid rows are 0 to 65535 and valid columns 0 to 255.
    st.Set(65535, 255, Variant(1));
    EXPECT_EQ(st.Get(65535, 255).AsInteger(), 1);
}

TEST(CellStore, EmptyValuesAndFormats)
{
    TStore st;
    st.Set(1, 1, Variant(5));
    st.Set(1, 1, Variant());  // XF -1: the cell keeps no format of its own
    EXPECT_EQ(st.Cell(1, 1), nullptr);

    st.Cells.RowList().AddRow(3);
    st.Cells.RowList().GetItems(3)->SetXF(20);
    // An Empty value with a format that differs from the row's needs a BLANK record to carry it.
    st.Set(3, 2, Variant(), 21);
    ASSERT_NE(st.Cell(3, 2), nullptr);
    EXPECT_EQ(st.Cell(3, 2)->Id, 0x0201);
    EXPECT_EQ(st.Cell(3, 2)->GetXF(), 21);
    st.Set(3, 4, Variant(), 20);  // the row's own format: no cell needed
    EXPECT_EQ(st.Cell(3, 4), nullptr);
    st.Set(3, 5, Variant(1.0));
    EXPECT_EQ(st.Cell(3, 5)->GetXF(), 20);  // new cells take the row's format

    // The column's format counts for a new cell when its row has none, as is the case for row 0.
    st.Cols.Add(std::make_unique<TColInfo>(7, 2000, 30, 0));
    st.Set(0, 7, Variant(1.0));
    EXPECT_EQ(st.Cell(0, 7)->GetXF(), 30);  // then the column's

    // Changing the format keeps the value of an existing cell; where there is no cell, as at 8, 1
    // below, a BLANK is created for it.
    st.Cells.CellList().SetFormat(3, 5, 40);
    EXPECT_EQ(st.Cell(3, 5)->GetXF(), 40);
    EXPECT_EQ(st.Get(3, 5).AsDouble(), 1.0);
    st.Cells.CellList().SetFormat(8, 1, 41);
    EXPECT_EQ(st.Cell(8, 1)->Id, 0x0201);

    TXlsCellValue v;
    // The outputs start with wrong contents, so the call has to reset both of them for a cell that
    // is neither a formula nor rich text.
    bool isFormula = true;
    std::vector<TRTFRun> runs{{1, 1}};
    st.Cells.CellList().GetValueX2(8, 1, v, isFormula, runs);
    EXPECT_EQ(v.XF, 41);
    EXPECT_FALSE(isFormula);
    EXPECT_TRUE(runs.empty());
    // A missing cell reads as Empty with XF -1, which also clears the 41 left in v by the previous
    // call.
    st.Cells.CellList().GetValueX2(9, 9, v, isFormula, runs);
    EXPECT_EQ(v.XF, -1);
    EXPECT_TRUE(VarIsEmpty(v.Value));
}

TEST(CellStore, RichTextRunsTravelWithTheText)
{
    TStore st;
    // Each run holds its first character, counted from 0, and its font: "abc" in font 5, then
    // "def" in font 6.
    const std::vector<TRTFRun> runs{{0, 5}, {3, 6}};
    st.Cells.CellList().SetValueX2(0, 0, TXlsCellValue{Variant("abcdef"), -1}, runs);
    TXlsCellValue v;
    bool isFormula = false;
    std::vector<TRTFRun> back;
    st.Cells.CellList().GetValueX2(0, 0, v, isFormula, back);
    EXPECT_EQ(v.Value.AsString(), "abcdef");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].FirstChar, 3);
    EXPECT_EQ(back[1].FontIndex, 6);
}

TEST(CellStore, RowBoundsFollowTheCells)
{
    TStore st;
    st.Set(0, 1, Variant(1.0));
    st.Set(0, 2, Variant(), 22);
    TRowRecord* row = st.Cells.RowList().GetItems(0);
    // The lower bound is the first used column, but the upper bound is one past the last: cells in
    // columns 1 and 2 give 1 and 3. The BLANK in column 2 counts as a cell.
    EXPECT_EQ(row->GetMinCol(), 1);
    EXPECT_EQ(row->GetMaxCol(), 3);
    st.Set(0, 1, Variant());
    EXPECT_EQ(row->GetMinCol(), 2);
    EXPECT_EQ(row->GetMaxCol(), 3);

    // Deleting the last cell of the last row drops its unmodified ROW record
    // and the empty rows before it, down to a row with cells or a modified ROW.
    st.Set(2, 0, Variant(1.0));
    // Setting a height creates the ROW record of row 4 and marks it modified, which lets it
    // survive the trimming without having a cell.
    st.Cells.RowList().SetRowHeight(4, 500);
    st.Set(9, 0, Variant(1.0));
    st.Cells.RowList().AddRow(7);
    st.Set(9, 0, Variant());
    // Rows 9 down to 5 are dropped, including the unmodified ROW 7, and trimming stops at the
    // modified row 4. Five rows remain, 0 to 4.
    EXPECT_EQ(st.Cells.RowList().Count(), 5);
    EXPECT_TRUE(st.Cells.RowList().HasRow(4));
    // Replacing the options removes the modified mark, so row 4 no longer stops the trimming.
    // Deleting the cell in row 2 then leaves row 0 alone, whose BLANK is still there.
    st.Cells.RowList().GetItems(4)->SetOptions(0x0100);
    st.Set(2, 0, Variant());
    EXPECT_EQ(st.Cells.RowList().Count(), 1);
    EXPECT_EQ(st.Cells.CellList().Count(), 1);
}

TEST(CellStore, RowRecordListErrors)
{
    TRowRecordList rows;
    rows.AddRecord(std::make_unique<TRowRecord>(3));
    ExpectError(ErrDupRow, [&] { rows.AddRecord(std::make_unique<TRowRecord>(3)); });
    ExpectError(ErrRowMissing, [&] { rows.GetItems(1); });
    // A missing row reads as height 0 and automatic, while GetItems throws for it. A new ROW
    // record starts at 255.
    EXPECT_EQ(rows.RowHeight(1), 0);
    EXPECT_EQ(rows.RowHeight(3), 255);
    EXPECT_TRUE(rows.IsAutoRowHeight(1));
    rows.SetRowHeight(3, 400);
    // Setting a height also turns the automatic height off and marks the ROW as modified.
    EXPECT_FALSE(rows.IsAutoRowHeight(3));
    EXPECT_TRUE(rows.GetItems(3)->IsModified());
    // One header of 4 bytes and 16 bytes of data: the gaps at rows 0 to 2 add nothing.
    EXPECT_EQ(rows.GetTotalSize(), 20);
}

TEST(CellStore, CellBlockLayout)
{
    TStore st;
    EXPECT_EQ(Records(st.Save()).size(), 1u);  // an empty sheet: DIMENSIONS only
    EXPECT_EQ(Records(st.Save())[0].Data, Bytes(14, 0));

    st.Set(5, 3, Variant(1.0));
    st.Set(6, 4, Variant("x"));
    auto recs = Records(st.Save());
    ASSERT_EQ(recs[0].Id, 0x0200);
    EXPECT_EQ(GetLongWord(recs[0].Data, 0), 5u);  // first row
    EXPECT_EQ(GetLongWord(recs[0].Data, 4), 7u);  // last row + 1
    EXPECT_EQ(GetWord(recs[0].Data, 8), 0);       // first column is always 0
    EXPECT_EQ(GetWord(recs[0].Data, 10), 5);      // last column + 1

    TStore big;
    for (Integer r = 0; r < 70; r++) big.Set(r, 0, Variant(r));
    recs = Records(big.Save());
    // DIMENSIONS, then per block its ROW records followed by its cells.
    std::vector<Word> ids;
    for (const TRec& r : recs) ids.push_back(r.Id);
    std::vector<Word> expected{0x0200};
    // Rows are written in blocks of 32, so 70 rows give 32, 32 and 6. With one RK cell in each
    // row, a block has as many cells as ROW records.
    for (Integer count : {32, 32, 6}) {
        expected.insert(expected.end(), count, 0x0208);
        expected.insert(expected.end(), count, 0x027E);
    }
    EXPECT_EQ(ids, expected);
}

TEST(CellStore, RowsWithoutRowRecordsAreWrittenWithOne)
{
    TStore st;
    // As a loader adds them: cells of rows whose ROW records the file lacked.
    st.Cells.AddCell(std::make_unique<TNumberRecord>(2, 9, 15), 2);
    st.Cells.AddCell(std::make_unique<TBlankRecord>(2, 4, 15), 2);
    auto recs = Records(st.Save());
    // DIMENSIONS, the added ROW and the two cells. The ROW's bounds come from the cells: first
    // column 4, and 10 as one past column 9.
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[1].Id, 0x0208);
    EXPECT_EQ(GetWord(recs[1].Data, 2), 4);
    EXPECT_EQ(GetWord(recs[1].Data, 4), 10);
    EXPECT_EQ(GetWord(recs[0].Data, 10), 10);  // DIMENSIONS covers column 9

    // A ROW record that understates its row's cells does not cut them off.
    TStore lying;
    // The bound of 1 claims that nothing lies beyond column 0, although a cell in column 6
    // follows. The four records expected are DIMENSIONS, ROW and both cells.
    auto row = std::make_unique<TRowRecord>(0);
    row->SetMaxCol(1);
    lying.Cells.AddRow(std::move(row));
    lying.Cells.AddCell(std::make_unique<TNumberRecord>(0, 0, 15), 0);
    lying.Cells.AddCell(std::make_unique<TNumberRecord>(0, 6, 15), 0);
    EXPECT_EQ(Records(lying.Save()).size(), 4u);
}

TEST(CellStore, InsertAndCopyRows)
{
    TStore st;
    st.Set(0, 0, Variant("a"));
    st.Set(1, 0, Variant(1.0));
    st.Set(2, 1, Variant(2.0));
    st.Cells.RowList().SetRowHeight(1, 600);
    // Copy rows 1..2 twice to row 1: the block moves down to 5..6.
    st.Cells.InsertAndCopyRows(1, 2, 1, 2, TSheetInfo{}, false);
    EXPECT_EQ(st.Get(0, 0).AsString(), "a");
    // Two rows copied twice shift the block by 4, from 1..2 to 5..6, and the copies fill 1..2 and
    // 3..4. Row 1 therefore shows up in 1, 3 and 5, and row 2 in 2, 4 and 6.
    for (Integer r : {1, 3, 5}) EXPECT_EQ(st.Get(r, 0).AsDouble(), 1.0) << r;
    for (Integer r : {2, 4, 6}) EXPECT_EQ(st.Get(r, 1).AsDouble(), 2.0) << r;
    for (Integer r : {1, 3, 5}) EXPECT_EQ(st.Cells.RowList().RowHeight(r), 600) << r;
    for (Integer r = 0; r <= 6; r++) {
        // Rows 2, 4 and 6 have their cell in column 1, the others in column 0. Both the cell and
        // the ROW record carry their own row number, which must match the place where they are now
        // stored.
        const TCellRecord* c = st.Cell(r, r % 2 == 0 && r > 0 ? 1 : 0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetRow(), r);
        EXPECT_EQ(st.Cells.RowList().GetItems(r)->GetRow(), r);
    }

    // Copies of text cells share the string.
    st.Cells.InsertAndCopyRows(0, 0, 10, 1, TSheetInfo{}, false);
    EXPECT_EQ(st.Get(10, 0).AsString(), "a");
    // The pool entry of "a" is referred to by rows 0 and 10; the copy adds a reference instead of
    // a second string.
    EXPECT_EQ(st.SST.Refs(static_cast<const TLabelSSTRecord*>(st.Cell(10, 0))->PoolOffset()), 2);
}

TEST(CellStore, StructuralChangesThatDoNotFitChangeNothing)
{
    TStore st;
    // These two cells limit the room: row 65530 can move down by at most 5 rows and column 250
    // right by at most 5 columns.
    st.Set(65530, 3, Variant(1.0));
    st.Set(10, 250, Variant(2.0));
    const Bytes before = st.Save();
    // Ten rows would push row 65530 to 65540, past the last row.
    ExpectError(ErrTooManyEntries, [&] { st.Cells.InsertAndCopyRows(0, 9, 0, 1, TSheetInfo{}, false); });
    ExpectError(ErrTooManyEntries, [&] { st.Cells.InsertAndCopyRows(0, 0, 65535, 2, TSheetInfo{}, false); });
    // Six columns would push column 250 to 256, one too far.
    ExpectError(ErrTooManyEntries, [&] { st.Cells.InsertAndCopyCols(0, 5, 3, 1, TSheetInfo{}, false); });
    ExpectError(ErrBadCopyRows, [&] { st.Cells.InsertAndCopyRows(5, 4, 0, 1, TSheetInfo{}, false); });
    ExpectError(ErrInvalidRow, [&] { st.Cells.DeleteRows(70000, 1); });
    // Block size times count past 32 bits is refused, not wrapped to a small shift.
    ExpectError(ErrTooManyEntries, [&] { st.Cells.InsertAndCopyRows(0, 65535, 0, 40000, TSheetInfo{}, false); });
    // 256 * 16777217 is 2^32 + 256, which would become 256 if cut to 32 bits.
    ExpectError(ErrTooManyEntries, [&] { st.Cells.InsertAndCopyCols(0, 255, 0, 16777217, TSheetInfo{}, false); });
    // Comparing the saved bytes shows that the refused calls left no partial shift or copy behind.
    EXPECT_EQ(st.Save(), before);
    // Rows below the last used one can still be inserted.
    st.Cells.InsertAndCopyRows(0, 4, 0, 1, TSheetInfo{}, false);
    // Five inserted rows move row 65530 to 65535, the last one: an exact fit is allowed.
    EXPECT_EQ(st.Get(65535, 3).AsDouble(), 1.0);
}

TEST(CellStore, DeleteRowsAndColumns)
{
    TStore st;
    // The value encodes its original place as row * 10 + column, so a moved cell can be
    // recognised: 30 is what stood in row 3, column 0.
    for (Integer r = 0; r < 6; r++)
        for (Integer c = 0; c < 4; c++) st.Set(r, c, Variant(r * 10 + c));
    st.Cells.DeleteRows(1, 2);
    EXPECT_EQ(st.Get(1, 0).AsInteger(), 30);
    // Former row 5 now stands at index 3, and the record's own row number has to follow.
    EXPECT_EQ(st.Cell(3, 2)->GetRow(), 3);
    EXPECT_EQ(st.Cells.RowList().Count(), 4);
    st.Cells.DeleteCols(1, 2);
    // With columns 1 and 2 gone, column 3 moves to 1 and brings its value 3 along. The row's upper
    // bound drops to 2, one past the last column left.
    EXPECT_EQ(st.Get(0, 1).AsInteger(), 3);
    EXPECT_EQ(st.Cell(0, 1)->GetColumn(), 1);
    EXPECT_EQ(st.Cell(0, 2), nullptr);
    EXPECT_EQ(st.Cells.RowList().GetItems(0)->GetMaxCol(), 2);

    // Counts reaching past the sheet's edge delete up to the edge.
    st.Cells.DeleteCols(1, INT32_MAX);
    EXPECT_EQ(st.Get(0, 0).AsInteger(), 0);
    EXPECT_EQ(st.Cell(0, 1), nullptr);
    // Row 2 and everything below goes; one cell each in rows 0 and 1 remains.
    st.Cells.DeleteRows(2, INT32_MAX);
    EXPECT_EQ(st.Cells.CellList().Count(), 2);
    EXPECT_EQ(st.Get(1, 0).AsInteger(), 30);
}

TEST(CellStore, InsertAndCopyColumns)
{
    TStore st;
    st.Set(0, 0, Variant(1.0));
    st.Set(0, 2, Variant(3.0));
    st.Set(1, 1, Variant("b"));
    st.Cols.Add(std::make_unique<TColInfo>(0, 3000, 15, 0));
    // Columns 0 and 1 are copied to column 1, which shifts the old columns 1 and 2 by two, to 3
    // and 4. Column 1 is thus both part of the source and moved, and its copy in column 2 must
    // still have its content.
    st.Cells.InsertAndCopyCols(0, 1, 1, 1, TSheetInfo{}, false);
    EXPECT_EQ(st.Get(0, 0).AsDouble(), 1.0);
    EXPECT_EQ(st.Get(0, 1).AsDouble(), 1.0);  // the copy
    EXPECT_EQ(st.Get(1, 2).AsString(), "b");  // copy of column 1
    EXPECT_EQ(st.Get(1, 3).AsString(), "b");  // moved from column 1
    EXPECT_EQ(st.Get(0, 4).AsDouble(), 3.0);  // moved from column 2
    // The last cell is now in column 4, so the bound is 5.
    EXPECT_EQ(st.Cells.RowList().GetItems(0)->GetMaxCol(), 5);
    Integer index = 0;
    ASSERT_TRUE(st.Cols.Find(1, index));
    EXPECT_EQ(st.Cols.Items(index)->Width, 3000);

    // A block that reaches past the insertion column is copied whole: the
    // widths of its moved columns go with the copies too.
    TStore wide;
    for (Word c = 0; c < 4; c++) {
        wide.Cols.Add(std::make_unique<TColInfo>(c, static_cast<Word>(1000 + c), 15, 0));
        wide.Set(0, c, Variant(c * 1.0));
    }
    wide.Cells.InsertAndCopyCols(0, 3, 2, 1, TSheetInfo{}, false);
    // The copy fills 2 to 5 with the whole block, 1000 to 1003. The old columns 2 and 3 end up at
    // 6 and 7, while 0 and 1 stay.
    const Word widths[] = {1000, 1001, 1000, 1001, 1002, 1003, 1002, 1003};
    const double values[] = {0, 1, 0, 1, 2, 3, 2, 3};
    for (Integer c = 0; c < 8; c++) {
        ASSERT_TRUE(wide.Cols.Find(c, index)) << c;
        EXPECT_EQ(wide.Cols.Items(index)->Width, widths[c]) << c;
        EXPECT_EQ(wide.Get(0, c).AsDouble(), values[c]) << c;
    }
}

TEST(CellStore, RowHeightRecalculation)
{
    TStore st;
    st.Set(0, 0, Variant(1.0));
    st.Set(1, 0, Variant(1.0));
    st.Cells.RowList().SetRowHeight(1, 900);
    // The range may reach beyond the used rows. Row 0 gets the default height times the factor,
    // 255 * 2.0 = 510, and no longer counts as automatic.
    st.Cells.CellList().RecalcRowHeights(0, 10, false, false, 2.0);
    EXPECT_EQ(st.Cells.RowList().RowHeight(0), 510);
    EXPECT_FALSE(st.Cells.RowList().IsAutoRowHeight(0));
    EXPECT_EQ(st.Cells.RowList().RowHeight(1), 900);  // set by hand: kept
    // With both flags set, the height set by hand is replaced as well. 255 * 1000 is far above the
    // limit, so the result is capped at 32767.
    st.Cells.CellList().RecalcRowHeights(0, 10, true, true, 1000.0);
    EXPECT_EQ(st.Cells.RowList().RowHeight(1), 32767);
}

TEST(CellStore, CopiedStoreWritesTheSame)
{
    TStore st;
    // Forty rows cross the boundary of a 32-row block, and numbers, texts and columns alternate,
    // so the comparison covers more than one kind of record.
    for (Integer r = 0; r < 40; r++) st.Set(r, r % 5, Variant(r % 3 ? Variant(r * 1.5) : Variant("t")));
    // The copy uses the same string table and column list, so its text cells refer to the same
    // entries and the bytes can be equal.
    TCells copy(&st.SST, &st.Cols);
    copy.CopyFrom(st.Cells);
    TMemoryStream a;
    copy.SaveToStream(a, false);
    EXPECT_EQ(Bytes(static_cast<const Byte*>(a.Memory()), static_cast<const Byte*>(a.Memory()) + a.Size()),
              st.Save());
}

TEST(CellStore, ArrayAndTableDataOfFormulaCells)
{
    TStore st;
    // Builds a formula in row 1 with XF 15 and no companion record; the caller attaches one where
    // it is needed.
    auto formula = [](Word Col) {
        TRecordData d(27, 0);
        SetWord(d, 0, 1);
        SetWord(d, 2, Col);
        SetWord(d, 4, 15);
        return std::make_unique<TFormulaRecord>(0x0006, d);
    };
    auto withArray = formula(2);
    withArray->SetArrayRecord(std::make_unique<TArrayRecord>(0x0221, TRecordData(14, 3)));
    auto withTable = formula(3);
    withTable->SetTableRecord(std::make_unique<TTableRecord>(0x0236, TRecordData(16, 4)));
    st.Cells.AddCell(std::move(withArray), 1);
    st.Cells.AddCell(std::move(withTable), 1);
    st.Cells.AddCell(formula(5), 1);
    st.Set(1, 4, Variant(2.0));
    TCellList& cells = st.Cells.CellList();
    EXPECT_EQ(cells.ArrayFormula(1, 2), TRecordData(14, 3));
    TRecordData table(16, 4);
    table[6] = 0x07;  // a TABLE is marked to be calculated, and on open
    EXPECT_EQ(cells.TableFormula(1, 3), table);

    struct Case {
        Integer Row, Col;
        bool Table;
        TXlsMessageId Error;
    };
    // A formula without the requested companion gives ErrBadFormula. A cell that is no formula, or
    // no cell at all, gives ErrShrFmlaNotFound. Row 2 is a valid sheet row but lies past the last
    // stored row, 1, so it is refused as a row, unlike the empty row 0.
    const Case cases[] = {
        {1, 2, true, ErrBadFormula},        {1, 3, false, ErrBadFormula},
        {1, 5, false, ErrBadFormula},       {1, 4, false, ErrShrFmlaNotFound},
        {1, 9, true, ErrShrFmlaNotFound},   {0, 2, false, ErrShrFmlaNotFound},
        {2, 2, false, ErrInvalidRow},       {-1, 2, true, ErrInvalidRow},
        {1, 256, false, ErrInvalidCol},
    };
    for (const Case& c : cases)
        ExpectError(c.Error, [&] { c.Table ? cells.TableFormula(c.Row, c.Col) : cells.ArrayFormula(c.Row, c.Col); });
    try {
        cells.TableFormula(1, 2);
    } catch (const EExcelException& e) {
        // The message names row and column as they were passed in, counted from 0. Searching
        // backwards from position 0 can match at the start alone, so this is a test for the
        // prefix.
        EXPECT_EQ(e.Message().rfind("Formula at Row 1, column 2 is not supported.", 0), 0u) << e.Message();
    }
}

TEST(RecordLists, SizeTotalsFollowEveryChange)
{
    TBoundSheetRecordList sheets;
    sheets.Add(std::make_unique<TBoundSheetRecord>(0, u"Sheet1"));
    sheets.Add(std::make_unique<TBoundSheetRecord>(2, u"B"));
    const Int64 before = sheets.GetTotalSize();
    sheets.SetSheetName(0, u"A much longer sheet name");
    EXPECT_EQ(sheets.GetSheetName(0), u"A much longer sheet name");
    // The name grows from 6 to 24 characters at one byte each, so the total has to grow by 18
    // without being recalculated by the caller.
    EXPECT_EQ(sheets.GetTotalSize(), before + 18);
    TMemoryStream s;
    sheets.SaveToStream(s, false);
    EXPECT_EQ(sheets.GetTotalSize(), s.Size());

    EXPECT_EQ(sheets.GetSheetVisible(0), sv_Visible);
    EXPECT_EQ(sheets.GetSheetVisible(1), sv_VeryHidden);
    sheets.SetSheetVisible(1, sv_Hidden);
    // The two low option bits hold the visibility: 0 is visible, 1 hidden and 2 very hidden.
    EXPECT_EQ(sheets.Items(1)->GetOptionFlags() & 3, 1);

    // Deleting must take the record's size off the total too; the copy made next provides an
    // independent total to compare with.
    sheets.Delete(0);
    TBaseRecordList copy;
    copy.CopyFrom(sheets);
    EXPECT_EQ(copy.GetTotalSize(), sheets.GetTotalSize());
    EXPECT_NE(dynamic_cast<TBoundSheetRecord*>(copy.Items(0)), nullptr);  // copies keep their class
}

}  // namespace cell_store_test
