// The workbook file's cell-level operations: 1-based numbers in, 0-based
// records beneath, structural row and column changes, sizes, merges, runs,
// outline levels and panes, and what other kinds of sheet answer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CodePage.h"
#include "WOLE2Stream.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace xls_file_cells_test {

namespace {

// Book saved in memory and opened again, as a reader of the file would see it.
std::unique_ptr<TXLSFile> SavedAndOpened(TXLSFile& Book)
{
    // Save writes to the stream rather than to a named file, and the copy below is built from
    // those bytes alone, so a setting that was never written cannot pass a test by surviving in
    // memory.
    TMemoryStream saved;
    Book.Save(true, "", nullptr, nullptr, &saved);
    // Saving leaves the position behind the written bytes, so it goes back to 0 before the load
    // reads from there.
    saved.SetPosition(0);
    auto again = std::make_unique<TXLSFile>(nullptr);
    again->Connect();
    again->LoadFromStream(saved);
    return again;
}

// Runs F and turns the outcome into a value that EXPECT_EQ can compare. Only EExcelException is
// caught; another exception type passes through and fails the calling test. ErrInternal doubles as
// the answer for "no exception", so a case must not expect ErrInternal as its real error.
TXlsMessageId RaisedBy(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EExcelException& E) {
        return E.MessageId();
    }
    return ErrInternal;  // nothing raised
}

// Reads rows 1 to MaxRow as text, so comparing the result checks the number of rows as well as
// their contents. Numbers appear in text form: a cell holding 11.0 gives "11".
std::vector<std::string> Column(TXLSFile& Book, Integer Col)
{
    std::vector<std::string> out;
    for (Integer r = 1; r <= Book.MaxRow(); r++) out.push_back(VarToStr(Book.GetCellValue(r, Col)));
    return out;
}

// A new book of three sheets saved, its workbook stream changed by Patch,
// and the compound file written again into Out.
void SavePatched(TMemoryStream& Out, const std::function<void(std::vector<Byte>&)>& Patch,
                 const std::function<void(TXLSFile&)>& Prepare = nullptr)
{
    TMemoryStream saved;
    auto book = NewBook(3);
    // Prepare runs before the save, while each sheet is still an ordinary worksheet, so it can use
    // operations that a patched sheet would ignore.
    if (Prepare) Prepare(*book);
    book->Save(true, "", nullptr, nullptr, &saved);
    saved.SetPosition(0);
    // Declared outside the two blocks because it carries the bytes from the storage being read to
    // the one being written.
    std::vector<Byte> stream;
    {
        TOle2Storage storage("", Ole2_Read, false, &saved);
        TOle2Stream workbook(&storage, Utf8ToUtf16(WorkbookStrS));
        // The buffer takes its full size first, because ReadBuffer fills existing memory and does
        // not grow the vector.
        stream.resize(static_cast<size_t>(workbook.Size()));
        workbook.ReadBuffer(stream.data(), static_cast<Int64>(stream.size()));
    }
    Patch(stream);
    {
        // A fresh compound file is built around the patched bytes. The inner block ends the
        // stream's life before Close is called on the storage that it writes into.
        TOle2Storage storage("", Ole2_Write, true, &Out);
        {
            TOle2Stream workbook(&storage, Utf8ToUtf16(WorkbookStrS));
            workbook.WriteBuffer(stream.data(), static_cast<Int64>(stream.size()));
        }
        storage.Close();
    }
    // Rewound here so that callers can hand Out straight to LoadFromStream or PasteFromStream.
    Out.SetPosition(0);
}

// The ChartNo-th sheet of the book becomes a chart sheet (its BOF type changed).
void SaveWithChartSheet(TMemoryStream& Out, Integer ChartNo, const std::function<void(TXLSFile&)>& Prepare = nullptr)
{
    SavePatched(
        Out,
        [ChartNo](std::vector<Byte>& Stream) {
            // Counts worksheet BOF records only. The workbook's own BOF has another type and does
            // not advance it, so ChartNo 2 means the second sheet.
            Integer worksheets = 0;
            // Walks the stream record by record: a 2-byte id, a 2-byte body length, then the body.
            // A record at 0 with a 16-byte body puts the next one at 20. In a BOF the sheet type
            // is the second word of the body, hence pos + 6. Overwriting that word keeps every
            // length and offset in the stream valid.
            for (size_t pos = 0; pos + 4 <= Stream.size(); pos += 4 + GetWord(Stream, pos + 2))
                if (GetWord(Stream, pos) == 0x0809 && GetWord(Stream, pos + 6) == 0x0010 && ++worksheets == ChartNo)
                    SetWord(Stream, pos + 6, 0x0020);
        },
        Prepare);
}

// Gives a loaded book of three sheets in which sheet 2 is the chart and sheets 1 and 3 remain
// worksheets. Prepare, if given, acts on the book before the change of type.
std::unique_ptr<TXLSFile> BookWithChartSheet(const std::function<void(TXLSFile&)>& Prepare = nullptr)
{
    TMemoryStream file;
    SaveWithChartSheet(file, 2, Prepare);
    auto book = std::make_unique<TXLSFile>(nullptr);
    book->Connect();
    book->LoadFromStream(file);
    return book;
}

}  // namespace

TEST(XLSFileCells, MarkedRowsAndPageBreaks)
{
    auto book = NewBook(1);
    // A run of marks, single marks and the last row.
    const char* marks[] = {"a", "x", "x", "b", "X", "x", "c", "x"};
    for (Integer r = 1; r <= 8; r++) {
        // Column 1 holds the mark and column 2 the original row number, so after the deletion
        // column 2 tells which rows survived. Rows 2, 3, 6 and 8 carry "x" and go; 1, 4, 5 and 7
        // stay.
        book->SetCellValue(r, 1, std::string(marks[r - 1]));
        book->SetCellValue(r, 2, static_cast<double>(r));
    }
    // Cleared first so that the check after the deletion proves that DeleteMarkedRows itself
    // raised the flag.
    book->SetInvalidateFormulas(false);
    book->DeleteMarkedRows("x");  // exact text, letter case counts
    EXPECT_EQ(Column(*book, 1), (std::vector<std::string>{"a", "b", "X", "c"}));
    EXPECT_EQ(Column(*book, 2), (std::vector<std::string>{"1", "4", "5", "7"}));
    EXPECT_TRUE(book->GetInvalidateFormulas());

    book->SetInvalidateFormulas(false);
    // After the deletion "b" stands in row 2. The mark cell is emptied, its neighbour in column 2
    // is kept, and the break is found under number 1. Unlike the deletion, this leaves the
    // invalidate flag down.
    book->MakePageBreaks("b");
    EXPECT_TRUE(VarIsEmpty(book->GetCellValue(2, 1)));
    EXPECT_EQ(VarToStr(book->GetCellValue(2, 2)), "4");
    // The break goes before the 0-based row of the mark, and the numbers pass unchanged.
    EXPECT_TRUE(book->HasHPageBreak(1));
    EXPECT_FALSE(book->HasHPageBreak(2));
    EXPECT_FALSE(book->GetInvalidateFormulas());

    book->InsertVPageBreak(3);
    EXPECT_TRUE(book->HasVPageBreak(3));
    book->DeleteVPageBreak(3);
    book->DeleteHPageBreak(1);
    EXPECT_FALSE(book->HasVPageBreak(3));
    EXPECT_FALSE(book->HasHPageBreak(1));

    // Numbers outside the sheet are refused, not cut to some other row or column.
    EXPECT_EQ(RaisedBy([&] { book->InsertHPageBreak(65536 + 5); }), ErrInvalidRow);
    EXPECT_EQ(RaisedBy([&] { book->InsertHPageBreak(-1); }), ErrInvalidRow);
    EXPECT_EQ(RaisedBy([&] { book->InsertVPageBreak(256 + 3); }), ErrInvalidCol);
    // 65541 cut to 16 bits would be 5, and 259 cut to 8 bits would be 3. These two checks show
    // that no break landed on the wrapped numbers.
    EXPECT_FALSE(book->HasHPageBreak(5));
    EXPECT_FALSE(book->HasVPageBreak(3));
}

TEST(XLSFileCells, RowAndColumnCopiesAndDeletions)
{
    auto book = NewBook(1);
    // Each value encodes its origin as row * 10 + column, so 23 came from row 2, column 3,
    // wherever it is moved later.
    for (Integer r = 1; r <= 4; r++)
        for (Integer c = 1; c <= 3; c++) book->SetCellValue(r, c, static_cast<double>(r * 10 + c));

    // Two copies of two rows put four rows in at row 4, and the old row 4 moves down to row 8.
    // Deleting four rows from row 4 then restores the starting state.
    book->InsertAndCopyRows(1, 2, 4, 2, false);  // rows 1..2 twice before row 4
    EXPECT_EQ(Column(*book, 1), (std::vector<std::string>{"11", "21", "31", "11", "21", "11", "21", "41"}));
    book->DeleteRows(4, 4);
    EXPECT_EQ(Column(*book, 1), (std::vector<std::string>{"11", "21", "31", "41"}));

    // Row 2 becomes 23, 21, 22, 23. Deleting two columns from column 1 leaves 22, 23, which is why
    // the table below expects 12, 22, 32, 42 in column 1 and a MaxCol of 2.
    book->InsertAndCopyCols(3, 3, 1, 1, false);  // column 3 in front
    EXPECT_EQ(VarToStr(book->GetCellValue(2, 1)), "23");
    EXPECT_EQ(VarToStr(book->GetCellValue(2, 4)), "23");
    book->DeleteCols(1, 2);
    EXPECT_EQ(VarToStr(book->GetCellValue(2, 1)), "22");
    EXPECT_EQ(book->MaxCol(), 2);

    // Refused before anything changes.
    struct Case {
        const char* What;
        std::function<void()> Call;
        TXlsMessageId Error;
    };
    // The lambdas hold book by reference and run only in the loop below. The limits are 65536 rows
    // and 256 columns: two copies of four rows at 65530 would end at 65537, four copies of two
    // columns at 250 would end at 257, and 1000 rows from 65000 would end at 65999.
    const Case cases[] = {
        {"destination inside the block", [&] { book->InsertAndCopyRows(1, 3, 2, 1, false); }, ErrBadCopyRows},
        {"past the last row", [&] { book->InsertAndCopyRows(1, 4, 65530, 2, false); }, ErrBadCopyRows},
        {"past the last column", [&] { book->InsertAndCopyCols(1, 2, 250, 4, false); }, ErrBadCopyRows},
        {"row 0", [&] { book->DeleteRows(0, 1); }, ErrInvalidRow},
        {"negative count", [&] { book->DeleteRows(1, -1); }, ErrInvalidRow},
        {"beyond the sheet", [&] { book->DeleteRows(65000, 1000); }, ErrInvalidRow},
        {"column 0", [&] { book->DeleteCols(0, 1); }, ErrInvalidCol},
        {"columns beyond the sheet", [&] { book->DeleteCols(200, 100); }, ErrInvalidCol},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedBy(c.Call), c.Error) << c.What;
        // The contents are compared after every case, so a call that raised the right error after
        // a partial change would still fail, under its own name.
        EXPECT_EQ(Column(*book, 1), (std::vector<std::string>{"12", "22", "32", "42"})) << c.What;
        EXPECT_EQ(book->MaxCol(), 2) << c.What;
    }
}

TEST(XLSFileCells, SizesVisibilityAndFormatsOfRowsAndColumns)
{
    auto book = NewBook(1);
    EXPECT_EQ(book->GetDefaultColWidth(), 8 * DefColWidthAdapt);  // the template's DEFCOLWIDTH 8
    EXPECT_EQ(book->GetDefaultRowHeight(), 255);
    // A column without a width of its own answers with the sheet's default, and row 4 does the
    // same for its height.
    EXPECT_EQ(book->GetColumnWidth(3), book->GetDefaultColWidth());
    EXPECT_EQ(book->GetRowHeight(4), 255);

    book->SetColumnWidth(3, 5000);
    book->SetRowHeight(4, 600);
    book->SetColumnHidden(3, true);
    book->SetRowHidden(4, true);
    // Hiding does not overwrite the size: the plain getters still give 5000 and 600, while the
    // HiddenIsZero variants give 0 for the same column and row.
    EXPECT_EQ(book->GetColumnWidth(3), 5000);
    EXPECT_EQ(book->GetColumnWidthHiddenIsZero(3), 0);
    EXPECT_EQ(book->GetRowHeight(4), 600);
    EXPECT_EQ(book->GetRowHeightHiddenIsZero(4), 0);
    EXPECT_TRUE(book->GetColumnHidden(3));
    EXPECT_TRUE(book->GetRowHidden(4));
    EXPECT_FALSE(book->GetAutoRowHeight(4));  // a height set by hand
    EXPECT_TRUE(book->GetAutoRowHeight(9));

    // Widths beyond what the record holds stay at its limits.
    book->SetColumnWidth(4, 70000);
    EXPECT_EQ(book->GetColumnWidth(4), 65535);
    book->SetColumnWidth(4, -5);
    EXPECT_EQ(book->GetColumnWidth(4), 0);

    book->SetColumnHidden(257, true);  // outside the sheet: nothing
    book->SetColumnHidden(0, true);
    EXPECT_FALSE(book->GetColumnHidden(257));
    EXPECT_FALSE(book->GetColumnHidden(0));

    // Starts from a copy of format 15 and changes just the number format, so the new entry differs
    // in one field. AddFormat returns the index that the calls below use.
    const Integer xf = book->AddFormat([&] {
        TWbFormat f = book->GetFormatList(15);
        f.Format = "0.0";
        return f;
    }());
    // The cell must exist before SetColumnFormat is called, since the check on it shows that the
    // format reaches cells already there. For row 7 the order is reversed: the format comes first
    // and the cell inherits it.
    book->SetCellValue(2, 5, 1.0);
    book->SetColumnFormat(5, xf);
    book->SetRowFormat(7, xf);
    EXPECT_EQ(book->GetColumnFormat(5), xf);
    EXPECT_EQ(book->GetCellFormat(2, 5), xf);  // existing cells of the column take it
    EXPECT_EQ(book->GetRowFormat(7), xf);
    book->SetCellValue(7, 1, 2.0);
    EXPECT_EQ(book->GetCellFormat(7, 1), xf);  // a new cell of a formatted row
    // -1 means that the column has no format of its own.
    EXPECT_EQ(book->GetColumnFormat(6), -1);

    // Both ends are included, so rows 2 to 4 get level 3 and row 1 stays at 0. The columns follow
    // the same rule: 1 and 2 get level 2, and 3 stays at 0.
    book->SetRowOutlineLevel(2, 4, 3);
    book->SetColOutlineLevel(1, 2, 2);
    book->SetRowOutlineLevel(9, 8, 5);  // last before first: nothing
    EXPECT_EQ(book->GetRowOutlineLevel(1), 0);
    EXPECT_EQ(book->GetRowOutlineLevel(4), 3);
    EXPECT_EQ(book->GetRowOutlineLevel(8), 0);
    EXPECT_EQ(book->GetColOutlineLevel(2), 2);
    EXPECT_EQ(book->GetColOutlineLevel(3), 0);
}

TEST(XLSFileCells, MergesRunsPanesAndOptionsAreOneBased)
{
    auto book = NewBook(3);
    // Arguments go row, column, row, column. The corners (3,4) and (2,2) become rows 2 to 3 and
    // columns 2 to 4, which the range reports as Left 2, Top 2, Right 4, Bottom 3.
    book->MergeCells(3, 4, 2, 2);  // reversed corners are ordered
    ASSERT_EQ(book->CellMergedListCount(), 1);
    const TXlsCellRange m = book->GetCellMergedBounds(3, 3);
    EXPECT_EQ((std::vector<Integer>{m.Left, m.Top, m.Right, m.Bottom}), (std::vector<Integer>{2, 2, 4, 3}));
    // The list index counts from 0, although the bounds it returns are 1-based.
    const TXlsCellRange l = book->GetCellMergedList(0);
    EXPECT_EQ((std::vector<Integer>{l.Left, l.Top, l.Right, l.Bottom}), (std::vector<Integer>{2, 2, 4, 3}));
    // A cell outside any merge answers with a range of just itself, so callers need no separate
    // test for it.
    const TXlsCellRange alone = book->GetCellMergedBounds(9, 9);
    EXPECT_EQ((std::vector<Integer>{alone.Left, alone.Top, alone.Right, alone.Bottom}),
              (std::vector<Integer>{9, 9, 9, 9}));
    book->UnMergeCells(2, 2, 3, 4);
    EXPECT_EQ(book->CellMergedListCount(), 0);

    // Runs: 1-based first characters at the value operations, 0-based as stored.
    std::vector<TRTFRun> runs = {TRTFRun{3, 5}};
    book->AssignCellValueX2(1, 1, TXlsCellValue{Variant(std::string("abcdef")), -1}, runs);
    TXlsCellValue v;
    std::vector<TRTFRun> out;
    // Here the same cell is addressed as 1, 0 where AssignCellValueX2 took 1, 1. The run given as
    // character 3 comes back as 2, while the font index 5 is not shifted.
    book->GetCellDataX2(1, 0, v, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].FirstChar, 2);
    EXPECT_EQ(out[0].FontIndex, 5);
    // The same vector is passed again and still ends with one run, so the call replaces earlier
    // contents instead of appending.
    book->GetCellValueX2(1, 1, v, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].FirstChar, 3);
    EXPECT_EQ(VarToStr(v.Value), "abcdef");
    EXPECT_EQ(book->CellCount(1), 1);   // first and last column of the bounds: both 0
    EXPECT_EQ(book->CellCount(50), 0);  // beyond the rows

    Integer row = 0, col = 0;
    // The pair names the first cell that still scrolls: row 4 freezes the three rows above it, and
    // column 1 freezes no column.
    book->FreezePanes(4, 1);
    book->GetFrozenPanes(row, col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 1);

    for (bool r1c1 : {true, false}) {
        book->SetOptionsR1C1(r1c1);
        EXPECT_EQ(book->GetOptionsR1C1(), r1c1);
        // The option is set once on the book but must reach every sheet. Items counts from 0,
        // unlike the sheet numbers used elsewhere here.
        for (Integer s = 0; s < 3; s++) EXPECT_EQ(book->GetTWorkbook()->Sheets().Items(s)->GetIsR1C1(), r1c1) << s;
    }

    // Selecting the sheet a reader opens on leaves the active one alone.
    book->SelectSheet(3);
    EXPECT_EQ(book->GetActiveSheet(), 1);
    const auto again = SavedAndOpened(*book);
    EXPECT_EQ(again->GetActiveSheet(), 3);
    EXPECT_FALSE(again->GetInvalidateFormulas());
}

// A printed form: A4 portrait, fitted one page wide, centred, its own
// margins, print area and repeated rows, each on its own sheet.
TEST(XLSFileCells, PageSetupOfEachSheetSurvivesSaveAndOpen)
{
    auto book = NewBook(2);
    // The print settings below go to the active sheet, so sheet 1 keeps its defaults and serves as
    // the control after reopening.
    book->SetActiveSheet(2);
    book->SetPrintPaperSize(9);
    book->SetPrintOptions(0x02);  // portrait, printer values given
    book->SetPrintScale(100);
    book->SetPrintCopies(1);
    book->SetPrintToFit(true);
    book->SetPrintNumberOfHorizontalPages(1);
    // Zero pages in height puts no limit on the length: the form is fitted to one page wide and
    // runs over as many pages as it needs.
    book->SetPrintNumberOfVerticalPages(0);
    book->SetPrintHCentered(true);
    book->SetMargins({0.4, 0.5, 0.4, 0.5, 0.2, 0.3});
    // A one-character name is how the file format stores a built-in name: code 6 is the print area
    // and code 7 the repeated rows and columns. The last field, 2, is the sheet that owns the
    // name, as GetRangeSheet confirms below.
    TXlsNamedRange area{std::string(1, '\x06'), "=$A$1:$AB$73", 0, 2};
    book->AddRange(area);
    TXlsNamedRange titles{std::string(1, '\x07'), "=$A$6:$IV$7", 0, 2};
    book->AddRange(titles);

    const auto again = SavedAndOpened(*book);
    again->SetActiveSheet(1);
    EXPECT_FALSE(again->GetPrintHCentered());
    EXPECT_FALSE(again->GetPrintToFit());
    again->SetActiveSheet(2);
    EXPECT_EQ(again->GetPrintPaperSize(), 9);
    // The mask limits the comparison to two bits: 0x02 must be set and 0x04 clear. Other option
    // bits may differ without failing the test.
    EXPECT_EQ(again->GetPrintOptions() & 0x06, 0x02);
    EXPECT_EQ(again->GetPrintScale(), 100);
    EXPECT_EQ(again->GetPrintCopies(), 1);
    EXPECT_TRUE(again->GetPrintToFit());
    EXPECT_EQ(again->GetPrintNumberOfHorizontalPages(), 1);
    EXPECT_EQ(again->GetPrintNumberOfVerticalPages(), 0);
    EXPECT_TRUE(again->GetPrintHCentered());
    const TXlsMargins m = again->GetMargins();
    EXPECT_EQ(m.Left, 0.4);
    EXPECT_EQ(m.Top, 0.5);
    EXPECT_EQ(m.Right, 0.4);
    EXPECT_EQ(m.Bottom, 0.5);
    EXPECT_EQ(m.Header, 0.2);
    EXPECT_EQ(m.Footer, 0.3);
    ASSERT_EQ(again->GetExcelNameCount(), 2);
    for (Integer i = 1; i <= 2; i++) {
        EXPECT_EQ(again->GetRangeSheet(i), 2) << i;
        // Entries are told apart by name, so the test does not depend on the order in which they
        // are read back. Column AB is 26 + 2 = 28 and IV is 9 * 26 + 22 = 256, the last column.
        const bool isArea = again->GetRangeName(i) == area.Name;
        EXPECT_EQ(again->GetRangeR1(i), isArea ? 1 : 6) << i;
        EXPECT_EQ(again->GetRangeR2(i), isArea ? 73 : 7) << i;
        EXPECT_EQ(again->GetRangeC2(i), isArea ? 28 : 256) << i;
    }
}

TEST(XLSFileCells, SheetInsertionCopiesBeforeTheGivenSheet)
{
    auto book = NewBook(1);
    book->SetCellValue(1, 1, std::string("original"));
    book->InsertAndCopySheets(1, 1, 2);  // two copies in front: the source moves to 3
    ASSERT_EQ(book->SheetCount(), 3);
    for (Integer s = 1; s <= 3; s++) {
        book->SetActiveSheet(s);
        EXPECT_EQ(VarToStr(book->GetCellValue(1, 1)), "original") << s;
    }
    // The loop left sheet 3 active, and it still has the name Sheet1: the source keeps its name
    // and the copies take others.
    EXPECT_EQ(book->GetActiveSheetName(), "Sheet1");
    book->SetActiveSheet(1);
    // Writing to a copy and then reading the source shows that the two share no cells.
    book->SetCellValue(1, 1, std::string("copy"));
    book->SetActiveSheet(3);
    EXPECT_EQ(VarToStr(book->GetCellValue(1, 1)), "original");

    // Source 0 asks for a blank sheet, and destination 4 is one past the three existing sheets,
    // which appends it. Number 9 is then refused both as source and as destination, and the count
    // stays at 4.
    book->InsertAndCopySheets(0, 4, 1);  // an empty sheet at the end
    book->SetActiveSheet(4);
    EXPECT_EQ(book->MaxRow(), 0);
    EXPECT_EQ(RaisedBy([&] { book->InsertAndCopySheets(9, 1, 1); }), ErrInvalidSheetNo);
    EXPECT_EQ(RaisedBy([&] { book->InsertAndCopySheets(1, 9, 1); }), ErrInvalidSheetNo);
    EXPECT_EQ(book->SheetCount(), 4);
}

TEST(XLSFileCells, OtherSheetKindsAnswerDefaultsAndIgnoreSetters)
{
    auto book = BookWithChartSheet();
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_FALSE(book->IsWorksheet(2));
    book->SetActiveSheet(2);

    // Lowered before the setters so that the check after them shows that none of these ignored
    // calls marked the formulas for recalculation.
    book->SetInvalidateFormulas(false);
    book->SetCellValue(1, 1, 5.0);
    book->SetColumnWidth(1, 4000);
    book->SetRowHidden(1, true);
    book->MergeCells(1, 1, 2, 2);
    book->DeleteMarkedRows("x");
    book->ClearSheet();
    EXPECT_FALSE(book->GetInvalidateFormulas());

    EXPECT_TRUE(VarIsEmpty(book->GetCellValue(1, 1)));
    EXPECT_EQ(book->GetCellFormat(1, 1), -1);
    EXPECT_EQ(book->MaxRow(), 0);
    EXPECT_EQ(book->MaxCol(), 0);
    EXPECT_TRUE(book->IsEmptyRow(1));
    EXPECT_EQ(book->GetColumnWidth(1), 0);
    EXPECT_EQ(book->GetRowHeight(1), 0);
    EXPECT_EQ(book->GetDefaultColWidth(), 10);
    EXPECT_EQ(book->GetDefaultRowHeight(), 255);
    EXPECT_TRUE(book->GetAutoRowHeight(1));
    EXPECT_EQ(book->GetColumnFormat(1), -1);
    EXPECT_EQ(book->GetRowFormat(1), 0);
    EXPECT_EQ(book->CellMergedListCount(), 0);
    EXPECT_TRUE(book->GetShowGridLines());
    EXPECT_EQ(book->GetPrintXResolution(), 600);
    EXPECT_EQ(book->GetPrintPaperSize(), 0);
    EXPECT_EQ(book->GetPrintCopies(), 1);
    EXPECT_FALSE(book->HasHPageBreak(0));

    // The chart section is written back and still reads as a chart.
    const auto again = SavedAndOpened(*book);
    EXPECT_FALSE(again->IsWorksheet(2));
    EXPECT_TRUE(again->IsWorksheet(3));
}

TEST(XLSFileCells, PanesOfAChartSheetAreReadAndSet)
{
    // Sheet 2 gets a pane while still a worksheet, then becomes a chart.
    auto book = BookWithChartSheet([](TXLSFile& Book) {
        Book.SetActiveSheet(2);
        Book.FreezePanes(4, 2);
    });
    ASSERT_FALSE(book->IsWorksheet(2));
    book->SetActiveSheet(2);
    Integer row = 0, col = 0;
    book->GetFrozenPanes(row, col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);

    book->FreezePanes(7, 3);
    book->GetFrozenPanes(row, col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 3);

    // A split replaces the freeze. The frozen position falls back to 1, 1, which stands for
    // nothing frozen, and the sizes are read through GetSplitWindow instead.
    book->SplitWindow(600, 900);
    book->GetFrozenPanes(row, col);
    EXPECT_EQ(row, 1);  // no longer frozen
    EXPECT_EQ(col, 1);
    Integer x = 0, y = 0;
    book->GetSplitWindow(x, y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 900);
}

TEST(XLSFileCells, FreezingBeforeTheFirstRowOrColumnIsRefused)
{
    auto book = NewBook(1);
    // Sets a known freeze first; reading 3, 2 after the three refused calls proves that they left
    // it alone.
    book->FreezePanes(3, 2);
    EXPECT_EQ(RaisedBy([&] { book->FreezePanes(0, 2); }), ErrInvalidRow);
    EXPECT_EQ(RaisedBy([&] { book->FreezePanes(3, 0); }), ErrInvalidCol);
    EXPECT_EQ(RaisedBy([&] { book->FreezePanes(3, 258); }), ErrInvalidCol);
    Integer row = 0, col = 0;
    book->GetFrozenPanes(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 2);
    // Nothing frozen on either side is no freeze at all, not an error.
    book->FreezePanes(0, 0);
    book->GetFrozenPanes(row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
}

TEST(XLSFileCells, UsedPaletteColoursHaveOneFlagPerEntry)
{
    auto book = NewBook(1);
    TWbFormat f = book->GetFormatList(15);
    f.FillPattern = {2, 10, 0};  // solid: the foreground counts
    f.Font.ColorIndex = 3;
    f.Borders.Top = {fbs_Thin, 56};
    book->AddFormat(f);
    const std::vector<bool> used = book->GetUsedPaletteColors();
    // The vector is indexed directly by colour number, 0 to 56, hence 57 entries. The expected
    // list is exact, so the formats a new book already holds must not mark further colours.
    ASSERT_EQ(used.size(), 57u);
    std::vector<Integer> marked;
    for (Integer i = 0; i < 57; i++)
        if (used[i]) marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<Integer>{3, 10, 56}));
}

TEST(XLSFileCells, PastingABookWhoseFirstSheetIsAChartChangesNothing)
{
    TMemoryStream data;
    SaveWithChartSheet(data, 1);
    auto target = NewBook(1);
    // The cell and the lowered flag are the state to preserve: the paste targets this very cell,
    // so a paste that took effect would show here.
    target->SetCellValue(1, 1, 3.0);
    target->SetInvalidateFormulas(false);
    target->PasteFromStream(1, 1, data);
    EXPECT_EQ(VarToStr(target->GetCellValue(1, 1)), "3");
    EXPECT_EQ(target->MaxRow(), 1);
    EXPECT_FALSE(target->GetInvalidateFormulas());
}

TEST(XLSFileCells, AWindowNamingASheetBeyondTheLastOpensOnTheFirst)
{
    TMemoryStream data;
    SavePatched(data, [](std::vector<Byte>& Stream) {
        // The same record walk as for the chart sheet. The body begins at pos + 4 and the active
        // sheet is the word at offset 10 in it, counted from 0. With three sheets the valid values
        // are 0 to 2, so 7 lies beyond the last.
        for (size_t pos = 0; pos + 4 <= Stream.size(); pos += 4 + GetWord(Stream, pos + 2))
            if (GetWord(Stream, pos) == 0x003D) SetWord(Stream, pos + 4 + 10, 7);  // WINDOW1 active sheet
    });
    TXLSFile book(nullptr);
    book.Connect();
    book.LoadFromStream(data);
    EXPECT_EQ(book.GetActiveSheet(), 1);
    // A write and a read through the active sheet show that the book is usable after the fallback,
    // not merely that it reports number 1.
    book.SetCellValue(1, 1, 2.0);
    EXPECT_EQ(VarToStr(book.GetCellValue(1, 1)), "2");
}

}  // namespace xls_file_cells_test
