// Cell-level operations of the workbook file: values, formulas and formats,
// typed entry, row scanning, sizes, merges, view and print settings.
#include <algorithm>
#include <cmath>

#include "CodePage.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"

// ---- cell values --------------------------------------------------------------------------

Variant TXLSFile::GetCellData(Integer Row, Integer ColOffset) const
{
    // FFirstColumn is a 0-based column and ColOffset counts from it, so with FFirstColumn 3 an
    // offset of 1 reads column 4, which is E. Only Row needs the step from 1-based to 0-based.
    // When the active sheet is not a worksheet the result is an empty Variant.
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->Cells().CellList().GetValue(Row - 1, FFirstColumn + ColOffset) : Variant();
}

TXlsCellValue TXLSFile::GetCellDataX(Integer Row, Integer ColOffset) const
{
    // The rich text runs are fetched as well and then dropped; callers who need them use
    // GetCellDataX2.
    TXlsCellValue value;
    std::vector<TRTFRun> runs;
    GetCellDataX2(Row, ColOffset, value, runs);
    return value;
}

void TXLSFile::GetCellDataX2(Integer Row, Integer ColOffset, TXlsCellValue& Value, std::vector<TRTFRun>& Runs) const
{
    // Both outputs are reset before the sheet is looked up, so a caller who reuses its variables
    // gets a blank value and no runs, not those of the previous cell, when there is no worksheet.
    Value = TXlsCellValue{};
    Runs.clear();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    bool isFormula = false;
    sheet->Cells().CellList().GetValueX2(Row - 1, FFirstColumn + ColOffset, Value, isFormula, Runs);
}

void TXLSFile::AssignCellData(Integer Row, Integer ColOffset, const Variant& Value)
{
    // Format indices start at 0, so -1 names no entry of the format list: this call passes a value
    // without choosing a format.
    AssignCellDataX(Row, ColOffset, TXlsCellValue{Value, -1});
}

void TXLSFile::AssignCellDataX(Integer Row, Integer ColOffset, const TXlsCellValue& Value)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Cells().CellList().SetValue(Row - 1, FFirstColumn + ColOffset, Value);
    // CellChanged follows the store and takes the 0-based column of the sheet, not the offset, so
    // the same sum is passed to both calls.
    CellChanged(Row - 1, FFirstColumn + ColOffset);
}

void TXLSFile::AssignCellDataX2(Integer Row, Integer ColOffset, const TXlsCellValue& Value,
                                const std::vector<TRTFRun>& Runs)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Cells().CellList().SetValueX2(Row - 1, FFirstColumn + ColOffset, Value, Runs);
    CellChanged(Row - 1, FFirstColumn + ColOffset);
}

void TXLSFile::AssignBlockData(Integer Row, Integer ColOffset, const Variant& Value)
{
    AssignCellData(Row, ColOffset, Value);
}

Variant TXLSFile::GetCellValue(Integer Row, Integer Col) const
{
    // GetCellData adds FFirstColumn back, so the bounds cancel out and Col is a plain 1-based
    // sheet column. With FFirstColumn 3, Col 5 becomes offset 1 and then column 4, the 0-based
    // form of 5. The other methods that take Col and pass on an offset rely on the same
    // cancelling.
    return GetCellData(Row, Col - FFirstColumn - 1);
}

TXlsCellValue TXLSFile::GetCellValueX(Integer Row, Integer Col) const
{
    return GetCellDataX(Row, Col - FFirstColumn - 1);
}

void TXLSFile::SetCellValue(Integer Row, Integer Col, const Variant& Value)
{
    AssignCellData(Row, Col - FFirstColumn - 1, Value);
}

void TXLSFile::SetCellValueX(Integer Row, Integer Col, const TXlsCellValue& Value)
{
    AssignCellDataX(Row, Col - FFirstColumn - 1, Value);
}

void TXLSFile::GetCellValueX2(Integer Row, Integer Col, TXlsCellValue& Value, std::vector<TRTFRun>& Runs) const
{
    GetCellDataX2(Row, Col - FFirstColumn - 1, Value, Runs);
    // Run positions count characters from 0 in the cell list and from 1 in this interface; a run
    // stored at 0 is handed out as 1.
    for (TRTFRun& run : Runs) run.FirstChar++;
}

void TXLSFile::AssignCellValueX2(Integer Row, Integer Col, const TXlsCellValue& Value, std::vector<TRTFRun>& Runs)
{
    // The reverse of the step in GetCellValueX2, done in the caller's own vector: after the call
    // Runs holds 0-based positions, so a run passed in at 1 comes back as 0.
    for (TRTFRun& run : Runs) run.FirstChar--;
    AssignCellDataX2(Row, Col - FFirstColumn - 1, Value, Runs);
}

std::string TXLSFile::GetCellFormula(Integer Row, Integer Col) const
{
    // Formulas are addressed by sheet column directly, without the detour over FFirstColumn that
    // the value methods take.
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->Cells().CellList().GetFormula(Row - 1, Col - 1) : std::string();
}

void TXLSFile::SetCellFormula(Integer Row, Integer Col, const std::string& Formula)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Cells().CellList().SetFormula(Row - 1, Col - 1, Formula);
    CellChanged(Row - 1, Col - 1);
}

// Stores a formula together with a result the caller already knows. It does not go through
// CellChanged as SetCellFormula does, but calls Edited, NoteChangedSinceRead and the evaluator
// itself.
void TXLSFile::SetCellFormulaX(Integer Row, Integer Col, const std::string& Formula, const Variant& Value)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Cells().CellList().AssignFormulaX(Row - 1, Col - 1, Formula, Value);
    // The value given is the stored result until the formulas are computed again.
    NoteChangedSinceRead(Row - 1, Col - 1);
    // The evaluator is optional, hence the null test. It numbers sheets from 0 while FActiveSheet
    // counts from 1, so active sheet 1 is reported as 0.
    if (FEvaluator) FEvaluator->CellChanged(FActiveSheet - 1, Row - 1, Col - 1);
}

Integer TXLSFile::GetCellFormat(Integer Row, Integer Col) const
{
    // Reads the whole cell value to get at its XF, so the result is an index as GetFormatList
    // takes it.
    return GetCellValueX(Row, Col).XF;
}

void TXLSFile::SetCellFormat(Integer Row, Integer Col, Integer XF)
{
    // Edited comes before the sheet lookup, here and in the setters below, so it is called even
    // when the active sheet is not a worksheet and nothing gets written.
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->Cells().CellList().SetFormat(Row - 1, Col - 1, XF);
}

// ---- typed entry --------------------------------------------------------------------------

void TXLSFile::SetCellString(Integer Row, Integer Col, const std::string& Text, const std::string& DateFormat,
                             const std::string& TimeFormat)
{
    // The order of the tests decides the type: number first, then Boolean, then date or time, and
    // plain text only when all of them fail. Thousand separators are removed before the number
    // test, so grouped digits still count as a number. Text that parses to an infinity or NaN is
    // not accepted as a number and goes on to the later tests.
    double number = 0;
    if (TryStrToFloat(RemoveThousandSeparators(Text), number) && std::isfinite(number)) {
        SetCellValue(Row, Col, number);
        return;
    }
    // Comparing the upper-cased entry makes the match independent of how the user typed the word.
    // The comparison with TxtTrue then supplies the Boolean that is stored.
    const std::string upper = UpperCase(Text);
    if (upper == TxtFalse || upper == TxtTrue) {
        SetCellValue(Row, Col, upper == TxtTrue);
        return;
    }
    // The parser fills in the date and the number format that suits the entry. hasDate and hasTime
    // are there because the call demands them; the result does not depend on them here.
    TDateTime date = 0;
    std::string format;
    bool hasDate = false, hasTime = false;
    if (WbTryStrToDateTime(Text, date, format, hasDate, hasTime, DateFormat, TimeFormat)) {
        // Without a format of its own the cell's present one receives the date format.
        TWbFormat withDate = GetFormatList(GetCellFormat(Row, Col));
        // Only the number format is replaced; the font, colours and other parts of the cell's
        // present format are carried over into the new one.
        withDate.Format = format;
        WriteTyped(Row, Col, date, &withDate);
        return;
    }
    SetCellValue(Row, Col, Text);
}

// Applies the same tests in the same order as the overload above, but each branch writes the given
// Format with the value, so the cell's present format plays no part.
void TXLSFile::SetCellString(Integer Row, Integer Col, const std::string& Text, const TWbFormat& Format,
                             const std::string& DateFormat, const std::string& TimeFormat)
{
    double number = 0;
    const std::string upper = UpperCase(Text);
    TDateTime date = 0;
    std::string dateText;
    bool hasDate = false, hasTime = false;
    if (TryStrToFloat(RemoveThousandSeparators(Text), number) && std::isfinite(number)) {
        WriteTyped(Row, Col, number, &Format);
    } else if (upper == TxtFalse || upper == TxtTrue) {
        WriteTyped(Row, Col, upper == TxtTrue, &Format);
    } else if (WbTryStrToDateTime(Text, date, dateText, hasDate, hasTime, DateFormat, TimeFormat)) {
        // Format is const and may serve the caller for further cells, so the date's number format
        // goes into a copy. The rest of Format is kept.
        TWbFormat withDate = Format;
        withDate.Format = dateText;
        WriteTyped(Row, Col, date, &withDate);
    } else {
        WriteTyped(Row, Col, Text, &Format);
    }
}

void TXLSFile::WriteTyped(Integer Row, Integer Col, const Variant& Value, const TWbFormat* Format)
{
    // AddFormat returns the index of an equal format when the book has one, so entering many cells
    // with the same format does not lengthen the format list. A null Format leaves the choice of
    // format to SetCellValue.
    if (Format) SetCellValueX(Row, Col, TXlsCellValue{Value, AddFormat(*Format)});
    else SetCellValue(Row, Col, Value);
}

// ---- row scanning -------------------------------------------------------------------------

Integer TXLSFile::CellCount(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // Rows below 1 or past the end of the cell list have no cells. The test on Row - 1 also keeps
    // the later lookups in this section inside the list.
    if (!sheet || Row < 1 || Row - 1 >= sheet->Cells().CellList().Count()) return 0;
    // This is the width of the current bounds, both ends included, and not the number of stored
    // cells: columns 2 to 5 give 4 for each row that exists. ColIndexCount counts the stored
    // cells.
    return FLastColumn - FFirstColumn + 1;
}

Integer TXLSFile::MaxRow() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // The row list is indexed from 0, so its count is also the 1-based number of its last row.
    return sheet ? sheet->Cells().RowList().Count() : 0;
}

Integer TXLSFile::MaxCol() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return 0;
    // Goes through the whole row list on each call, so keep the result when it is needed in a
    // loop. Positions without a row record are skipped because they have no facts to ask for.
    const TRowRecordList& rows = sheet->Cells().RowList();
    Integer result = 0;
    for (Integer r = 0; r < rows.Count(); r++)
        if (rows.HasRow(r)) result = std::max<Integer>(result, rows.Facts(r).MaxCol());
    return result;
}

bool TXLSFile::IsEmptyRow(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet || Row < 1 || Row - 1 >= sheet->Cells().CellList().Count()) return true;
    // A row counts as empty when it has no row record. One that has a record but no cells is
    // therefore not empty, although ColIndexCount returns 0 for it.
    return !sheet->Cells().RowList().HasRow(Row - 1);
}

// Together with ColByIndex and ColIndex this lets a caller visit just the stored cells of a row.
// With cells in columns 1, 3 and 6 the count is 3, ColByIndex turns 2 into 3, and ColIndex turns
// column 3 back into 2.
Integer TXLSFile::ColIndexCount(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet || Row < 1 || Row - 1 >= sheet->Cells().CellList().Count()) return 0;
    const TCellRecordList* cells = sheet->Cells().CellList().Items(Row - 1);
    // The cell list may hold no entry for a row inside its range; that reads as 0 cells.
    return cells ? cells->Count() : 0;
}

Integer TXLSFile::ColByIndex(Integer Row, Integer Index) const
{
    // A count above 0 is only possible with a worksheet and a cell list for the row, so passing
    // this test also makes the unchecked pointers below valid. A result of 0 means there is no
    // such cell, as columns start at 1.
    if (Index < 1 || Index > ColIndexCount(Row)) return 0;
    TCellRecordList* cells = ActiveWorkSheet()->Cells().CellList().Items(Row - 1);
    // Index counts cells from left to right, so the list has to be in column order before it is
    // indexed. The sort works on the sheet's own list, even though this method is const.
    cells->Sort();
    return cells->Items(Index - 1)->GetColumn() + 1;
}

Integer TXLSFile::ColIndex(Integer Row, Integer Col) const
{
    // As in ColByIndex, a count above 0 guarantees the sheet and the row's cell list that the next
    // call uses without a test.
    if (ColIndexCount(Row) == 0) return 0;
    Integer index = 0;
    ActiveWorkSheet()->Cells().CellList().Items(Row - 1)->Find(Col - 1, index);
    return index + 1;
}

// ---- sizes, visibility and row and column formats ---------------------------------------

Integer TXLSFile::GetColumnWidth(Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->GetColWidth(Col - 1) : 0;
}

Integer TXLSFile::GetColumnWidthHiddenIsZero(Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // Differs from GetColumnWidth only in the extra true, which passes the choice for hidden
    // columns on to the sheet.
    return sheet ? sheet->GetColWidth(Col - 1, true) : 0;
}

Integer TXLSFile::GetRowHeight(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->GetRowHeight(Row - 1) : 0;
}

Integer TXLSFile::GetRowHeightHiddenIsZero(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->GetRowHeight(Row - 1, true) : 0;
}

// The methods here that change a width, a height or a hidden flag on the active sheet call this
// last, when the new sizes are in place. A new method of that kind needs the same call. The book
// numbers sheets from 0, hence the - 1.
void TXLSFile::RestoreObjectCoords()
{
    Book().RestoreObjectCoords(FActiveSheet - 1);
}

// Widths outside 0 to 65535 are held at the nearest end: -5 is stored as 0 and 70000 as 65535,
// where a bare cast would have made 4464 of it.
void TXLSFile::SetColumnWidth(Integer Col, Integer Width)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    // Cut to 16 bits, a wide or negative width would become some other width;
    // held to the record's range as row heights are.
    sheet->SetColWidth(Col - 1, static_cast<Word>(std::clamp(Width, 0, 65535)));
    RestoreObjectCoords();
}

void TXLSFile::SetRowHeight(Integer Row, Integer Height)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->SetRowHeight(Row - 1, Height);
    RestoreObjectCoords();
}

bool TXLSFile::GetRowHidden(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet && sheet->GetRowHidden(Row - 1);
}

bool TXLSFile::GetColumnHidden(Integer Col) const
{
    // A sheet has 256 columns. Others are reported as visible without asking the sheet.
    if (Col < 1 || Col > 256) return false;
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet && sheet->GetColHidden(Col - 1);
}

void TXLSFile::SetRowHidden(Integer Row, bool Value)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->SetRowHidden(Row - 1, Value);
    RestoreObjectCoords();
}

void TXLSFile::SetColumnHidden(Integer Col, bool Value)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    // Columns outside 1 to 256 are ignored without an exception, which matches GetColumnHidden.
    if (!sheet || Col < 1 || Col > 256) return;
    sheet->SetColHidden(Col - 1, Value);
    RestoreObjectCoords();
}

Integer TXLSFile::GetDefaultColWidth() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->DefColWidth() : 10;
}

Integer TXLSFile::GetDefaultRowHeight() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->DefRowHeight() : 255;
}

bool TXLSFile::GetAutoRowHeight(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // Without a worksheet the answer is true, because the left side of the test already decides
    // it; the row list is read only when there is a sheet.
    return !sheet || sheet->Cells().RowList().IsAutoRowHeight(Row - 1);
}

void TXLSFile::SetAutoRowHeight(Integer Row, bool Value)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->Cells().RowList().AutoRowHeight(Row - 1, Value);
}

Integer TXLSFile::GetColumnFormat(Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // No worksheet gives -1 here but 0 in GetRowFormat. GetFormatList turns an index outside its
    // list into 0, so looking either one up yields the same format.
    return sheet ? sheet->GetColFormat(Col - 1) : -1;
}

Integer TXLSFile::GetRowFormat(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->GetRowFormat(Row - 1) : 0;
}

void TXLSFile::SetColumnFormat(Integer Col, Integer XF)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetColFormat(Col - 1, XF);
}

void TXLSFile::SetRowFormat(Integer Row, Integer XF)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetRowFormat(Row - 1, XF);
}

// ---- merged cells -------------------------------------------------------------------------

namespace {
// TXlsCellRange is filled by position as left, top, right, bottom: columns come before rows, the
// opposite of the Row, Col order of the method parameters.
TXlsCellRange OneBased(TXlsCellRange R)
{
    return TXlsCellRange{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
}
}  // namespace

TXlsCellRange TXLSFile::GetCellMergedBounds(Integer Row, Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // The parameters are already 1-based, so this single-cell range must not pass through
    // OneBased.
    if (!sheet) return TXlsCellRange{Col, Row, Col, Row};
    return OneBased(sheet->CellMergedBounds(Row - 1, Col - 1));
}

TXlsCellRange TXLSFile::GetCellMergedList(Integer Index) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    // Only the bounds are converted. Index goes to the sheet as given, and the empty range
    // returned without a worksheet is not shifted.
    return sheet ? OneBased(sheet->CellMergedList(Index)) : TXlsCellRange{};
}

Integer TXLSFile::CellMergedListCount() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->CellMergedListCount() : 0;
}

void TXLSFile::MergeCells(Integer FirstRow, Integer FirstCol, Integer LastRow, Integer LastCol)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->MergeCells(FirstRow - 1, FirstCol - 1, LastRow - 1, LastCol - 1);
}

void TXLSFile::UnMergeCells(Integer FirstRow, Integer FirstCol, Integer LastRow, Integer LastCol)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet())
        sheet->UnMergeCells(FirstRow - 1, FirstCol - 1, LastRow - 1, LastCol - 1);
}

// ---- page setup and view ------------------------------------------------------------------

std::string TXLSFile::GetPageHeader() const { return Utf16ToUtf8(ActiveSheet().GetPageHeader()); }
// Headers, footers, margins and the zoom getter use ActiveSheet, which returns a reference, so
// they also work on sheets that are not worksheets. The text is UTF-16 in the sheet and UTF-8 in
// this interface.
std::string TXLSFile::GetPageFooter() const { return Utf16ToUtf8(ActiveSheet().GetPageFooter()); }
void TXLSFile::SetPageHeader(const std::string& Value)
{
    Edited();
    ActiveSheet().SetPageHeader(Utf8ToUtf16(Value));
}
void TXLSFile::SetPageFooter(const std::string& Value)
{
    Edited();
    ActiveSheet().SetPageFooter(Utf8ToUtf16(Value));
}
TXlsMargins TXLSFile::GetMargins() const { return ActiveSheet().GetMargins(); }
void TXLSFile::SetMargins(const TXlsMargins& Value)
{
    Edited();
    ActiveSheet().SetMargins(Value);
}
Integer TXLSFile::GetSheetZoom() const { return ActiveSheet().GetSheetZoom(); }

// Getters and setters that act on worksheets only, with the value other sheets report.
#define WS_GET(Type, Name, Default, Expr)      \
    Type TXLSFile::Name() const                \
    {                                          \
        TWorkSheet* sheet = ActiveWorkSheet(); \
        return sheet ? (Expr) : (Default);     \
    }
// Expr is pasted into the method body and may use the names sheet and Value, which the macro
// declares. It is evaluated only when there is a worksheet, while Edited is called in either case.
#define WS_SET(Type, Name, Expr)                                     \
    void TXLSFile::Name(Type Value)                                  \
    {                                                                \
        Edited();                                                    \
        if (TWorkSheet* sheet = ActiveWorkSheet()) Expr;             \
    }

// The third argument is what the getter returns without a worksheet, such as a print scale of 100
// or one copy. The casts narrow the sheet's value to the interface type: 16 bits for the page
// counts and 8 bits for the print options.
WS_GET(bool, GetShowGridLines, true, sheet->GetShowGridLines())
WS_GET(bool, GetShowGridHeaders, true, sheet->GetShowGridHeaders())
WS_GET(bool, GetPrintGridLines, true, sheet->GetPrintGridLines())
WS_GET(Word, GetPrintNumberOfHorizontalPages, 1, static_cast<Word>(sheet->GetPrintNumberOfHorizontalPages()))
WS_GET(Word, GetPrintNumberOfVerticalPages, 1, static_cast<Word>(sheet->GetPrintNumberOfVerticalPages()))
WS_GET(Integer, GetPrintScale, 100, sheet->GetPrintScale())
WS_GET(bool, GetPrintToFit, false, sheet->GetPrintToFit())
WS_GET(bool, GetPrintHCentered, false, sheet->GetPrintHCentered())
WS_GET(Byte, GetPrintOptions, 0, static_cast<Byte>(sheet->GetPrintOptions()))
WS_GET(Integer, GetPrintCopies, 1, sheet->GetPrintCopies())
WS_GET(Integer, GetPrintPaperSize, 0, sheet->GetPrintPaperSize())
WS_GET(Integer, GetPrintXResolution, 600, sheet->GetPrintXResolution())
WS_GET(Integer, GetPrintYResolution, 600, sheet->GetPrintYResolution())
WS_GET(TPrinterDriverSettings, GetPrinterDriverSettings, TPrinterDriverSettings{}, sheet->GetPrinterDriverSettings())
WS_GET(bool, GetOutlineSummaryRowsBelowDetail, true, sheet->GetOutlineSummaryRowsBelowDetail())
WS_GET(bool, GetOutlineSummaryColsRightOfDetail, true, sheet->GetOutlineSummaryColsRightOfDetail())
WS_GET(bool, GetOutlineAutomaticStyles, false, sheet->GetOutlineAutomaticStyles())

WS_SET(bool, SetShowGridLines, sheet->SetShowGridLines(Value))
WS_SET(bool, SetShowGridHeaders, sheet->SetShowGridHeaders(Value))
WS_SET(bool, SetPrintGridLines, sheet->SetPrintGridLines(Value))
WS_SET(Integer, SetSheetZoom, sheet->SetSheetZoom(Value))
WS_SET(Word, SetPrintNumberOfHorizontalPages, sheet->SetPrintNumberOfHorizontalPages(Value))
WS_SET(Word, SetPrintNumberOfVerticalPages, sheet->SetPrintNumberOfVerticalPages(Value))
WS_SET(Integer, SetPrintScale, sheet->SetPrintScale(Value))
WS_SET(Byte, SetPrintOptions, sheet->SetPrintOptions(static_cast<Word>(Value)))
WS_SET(bool, SetPrintToFit, sheet->SetPrintToFit(Value))
WS_SET(bool, SetPrintHCentered, sheet->SetPrintHCentered(Value))
WS_SET(Integer, SetPrintCopies, sheet->SetPrintCopies(Value))
WS_SET(const TPrinterDriverSettings&, SetPrinterDriverSettings, sheet->SetPrinterDriverSettings(Value))
WS_SET(Integer, SetPrintPaperSize, sheet->SetPrintPaperSize(Value))
WS_SET(Integer, SetPrintXResolution, sheet->SetPrintXResolution(Value))
WS_SET(Integer, SetPrintYResolution, sheet->SetPrintYResolution(Value))
WS_SET(bool, SetOutlineSummaryRowsBelowDetail, sheet->SetOutlineSummaryRowsBelowDetail(Value))
WS_SET(bool, SetOutlineSummaryColsRightOfDetail, sheet->SetOutlineSummaryColsRightOfDetail(Value))
WS_SET(bool, SetOutlineAutomaticStyles, sheet->SetOutlineAutomaticStyles(Value))

#undef WS_GET
#undef WS_SET

// ---- workbook options ---------------------------------------------------------------------

bool TXLSFile::GetOptions1904Dates() const { return Book().Globals().GetIs1904(); }
// The options in this section, except R1C1, belong to the workbook globals, so they neither need a
// worksheet nor depend on which sheet is active.
void TXLSFile::SetOptions1904Dates(bool Value)
{
    Edited();
    Book().Globals().SetIs1904(Value);
}
bool TXLSFile::GetOptionsPrecisionAsDisplayed() const { return Book().Globals().GetPrecisionAsDisplayed(); }
void TXLSFile::SetOptionsPrecisionAsDisplayed(bool Value)
{
    Edited();
    Book().Globals().SetPrecisionAsDisplayed(Value);
}
bool TXLSFile::GetOptionsSaveExternalLinkValues() const { return Book().Globals().GetSaveExternalLinkValues(); }
void TXLSFile::SetOptionsSaveExternalLinkValues(bool Value)
{
    Edited();
    Book().Globals().SetSaveExternalLinkValues(Value);
}

bool TXLSFile::GetOptionsR1C1() const
{
    TWorkbook& book = Book();
    // The R1C1 flag is kept by each worksheet, and the first one found answers for the book. A
    // book without worksheets reports false.
    for (Integer i = 0; i < book.Sheets().Count(); i++)
        if (book.IsWorksheet(i)) return book.Sheets().Items(i)->GetIsR1C1();
    return false;
}

void TXLSFile::SetOptionsR1C1(bool Value)
{
    Edited();
    // All worksheets get the value, since the getter looks at only one of them and the flags must
    // agree for its answer to hold.
    TWorkbook& book = Book();
    for (Integer i = 0; i < book.Sheets().Count(); i++)
        if (book.IsWorksheet(i)) book.Sheets().Items(i)->SetIsR1C1(Value);
}

// ---- outline levels -----------------------------------------------------------------------

Integer TXLSFile::GetRowOutlineLevel(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->GetRowOutlineLevel(Row - 1) : 0;
}

Integer TXLSFile::GetColOutlineLevel(Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->GetColOutlineLevel(Col - 1) : 0;
}

void TXLSFile::SetRowOutlineLevel(Integer FirstRow, Integer LastRow, Integer Level)
{
    // Both ends are included: rows 3 to 5 set the 0-based rows 2, 3 and 4. When LastRow is smaller
    // than FirstRow the loop does not run and no level changes. SetColOutlineLevel works the same
    // way.
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet())
        for (Integer r = FirstRow; r <= LastRow; r++) sheet->SetRowOulineLevel(r - 1, Level);
}

void TXLSFile::SetColOutlineLevel(Integer FirstCol, Integer LastCol, Integer Level)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet())
        for (Integer c = FirstCol; c <= LastCol; c++) sheet->SetColOulineLevel(c - 1, Level);
}

// ---- panes --------------------------------------------------------------------------------

// Panes belong to every kind of sheet.
void TXLSFile::FreezePanes(Integer Row, Integer Col)
{
    Edited();
    ActiveSheet().FreezePanes(Row - 1, Col - 1);
}

void TXLSFile::GetFrozenPanes(Integer& Row, Integer& Col) const
{
    // The sheet fills in 0-based numbers, which are raised in place to undo the - 1 of
    // FreezePanes; 0, 0 comes out as 1, 1.
    ActiveSheet().GetFrozenPanes(Row, Col);
    Row++;
    Col++;
}

void TXLSFile::SplitWindow(Integer x, Integer y)
{
    Edited();
    // x and y are passed through unchanged because, unlike the pane numbers above, they are not
    // converted between 1-based and 0-based.
    ActiveSheet().SplitWindow(x, y);
}

void TXLSFile::GetSplitWindow(Integer& x, Integer& y) const
{
    ActiveSheet().GetSplitWindow(x, y);
}

// ---- automatic fitting --------------------------------------------------------------------

void TXLSFile::AutofitRow(Integer Row1, Integer Row2, bool AutofitNotAutofittingRows, bool KeepHeightAutomatic,
                          long double Adjustment)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    // The rows are fitted before RestoreObjectCoords runs, so that call sees the final heights.
    // The cell list takes the adjustment as a double.
    sheet->Cells().CellList().RecalcRowHeights(Row1 - 1, Row2 - 1, AutofitNotAutofittingRows, KeepHeightAutomatic,
                                                static_cast<double>(Adjustment));
    RestoreObjectCoords();
}

void TXLSFile::AutofitCol(Integer Col1, Integer Col2, bool IgnoreStrings, long double Adjustment)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Cells().CellList().RecalcColWidths(Col1 - 1, Col2 - 1, IgnoreStrings, static_cast<double>(Adjustment));
    RestoreObjectCoords();
}

void TXLSFile::AutofitRowsOnWorkbook(bool AutofitNotAutofittingRows, bool KeepHeightAutomatic, long double Adjustment)
{
    Edited();
    TWorkbook& book = Book();
    for (Integer i = 0; i < book.Sheets().Count(); i++) {
        if (!book.IsWorksheet(i)) continue;
        // Rows 0 to 65535 are the complete row range of a sheet, so no row count is needed.
        book.GetWorkSheets(i)->Cells().CellList().RecalcRowHeights(0, 65535, AutofitNotAutofittingRows,
                                                                   KeepHeightAutomatic, static_cast<double>(Adjustment));
        // Calls the book with the loop's own 0-based index, since the member RestoreObjectCoords
        // handles only the active sheet.
        book.RestoreObjectCoords(i);
    }
}
