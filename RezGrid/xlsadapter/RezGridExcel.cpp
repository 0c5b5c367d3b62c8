// The component, its options and the import side.
#include "RezGridExcel.h"

#include <algorithm>

#include "RezGrid.h"
#include "RezGridWorkbook.h"
#include "UWbMessages.h"
#include "UWbNumberFormat.h"
#include "Utextdelim.h"
#include "XLSAdapter.h"
#include "XlsMessages.h"

// Imports spreadsheet or delimited text files into a grid, and holds the grid, workbook and
// adapter it works with. An import makes a fresh workbook engine, opens the file, picks one sheet
// or all of them, and copies sizes, row looks, cells, comments and outline into the grid. Sheet
// positions start at 1 and are shifted to grid positions by the two pairs of start fields. The
// options decide which parts are copied and whether a cell arrives as formatted text or as a typed
// value. A guard closes the engine however the import ends.
void TRZGIOOptions::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TRZGIOOptions*>(Source);
    if (!other) return;
    ImportCellProperties = other->ImportCellProperties;
    ImportCellFormats = other->ImportCellFormats;
    ImportCellSizes = other->ImportCellSizes;
    ImportImages = other->ImportImages;
}

TRezGridExcelIO::TRezGridExcelIO(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TRZGIOOptions>())
{
}

TRezGridExcelIO::~TRezGridExcelIO() = default;

void TRezGridExcelIO::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // None of the three is owned here. A component that is being destroyed must be forgotten, or
    // the next import would use a dangling pointer.
    if (AComponent == FAdapter) FAdapter = nullptr;
    if (AComponent == FRezUzevirOraz) FRezUzevirOraz = nullptr;
    if (AComponent == FRezGridWorkbook) FRezGridWorkbook = nullptr;
}

void TRezGridExcelIO::SetRezUzevirOraz(TRezUzevirOraz* Grid)
{
    FRezUzevirOraz = Grid;
    // One target at a time: choosing a grid lets go of the workbook. FreeNotification makes the
    // grid report its destruction to Notification.
    FRezGridWorkbook = nullptr;
    if (Grid) Grid->FreeNotification(this);
}

void TRezGridExcelIO::SetAdapter(TExcelAdapter* Value)
{
    FAdapter = Value;
    if (Value) Value->FreeNotification(this);
}

std::string TRezGridExcelIO::Version() const { return XlsEngineVersion; }

std::string TRezGridExcelIO::GetSheetNames(int Index) const
{
    // The list is filled by LoadSheetNames or by an import. Index 0 is the sheet that the engine
    // counts as 1.
    if (Index < 0 || Index >= GetSheetNamesCount())
        throw EExcelException(ErrIndexOutBounds, {Index, "SheetNames", 0, GetSheetNamesCount() - 1});
    return FSheetNames[static_cast<std::size_t>(Index)];
}

std::unique_ptr<TExcelFile> TRezGridExcelIO::NewWorkbook()
{
    // Each call hands the caller an engine of its own: from the adapter if one is set, else the
    // built-in one.
    if (FAdapter) return FAdapter->GetWorkbook();
    return std::make_unique<TXLSFile>(nullptr);
}

namespace {

// Closes and lets go of the workbook on every way out; a failure while closing
// must not hide the one that is on its way.
class TBookGuard {
public:
    explicit TBookGuard(std::unique_ptr<TExcelFile> Book) : FBook(std::move(Book)) {}
    ~TBookGuard()
    {
        if (!FBook) return;
        try {
            FBook->CloseFile();
        } catch (...) {
        }
        // A separate try block, so that Disconnect is still called when CloseFile has thrown.
        try {
            FBook->Disconnect();
        } catch (...) {
        }
    }
    TExcelFile& operator*() const { return *FBook; }

private:
    std::unique_ptr<TExcelFile> FBook;
};

std::string FileExtUpper(const std::string& FileName)
{
    const std::size_t dot = FileName.find_last_of('.');
    const std::size_t slash = FileName.find_last_of('/');
    // A dot before the last slash belongs to a directory: "dir.v2/book" has no extension, while
    // "dir/book.csv" gives ".CSV".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return UpperCase(FileName.substr(dot));
}

// Ends the grid's update on each way out, so an import that throws does not leave the grid locked.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TRezUzevirOraz& Grid) : FGrid(Grid) { FGrid.BeginUpdate(); }
    ~TUpdateGuard() { FGrid.EndUpdate(); }

private:
    TRezUzevirOraz& FGrid;
};

}  // namespace

void TRezGridExcelIO::OpenForImport(TExcelFile& Book, const std::string& FileName)
{
    const std::string ext = FileExtUpper(FileName);
    // The extension alone decides, not the content: commas split a .csv file and tabs a .txt file.
    // Its case does not matter, since it arrives in upper case.
    if (ext == ".CSV" || ext == ".TXT") {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
        Book.NewFile(3);
        LoadFromTextDelim(stream, Book, ext == ".CSV" ? ',' : '\t', 1, 1);
    } else {
        Book.OpenFile(FileName);
    }
}

void TRezGridExcelIO::XLSImport(const std::string& FileName)
{
    // With a workbook attached, -1 and an empty name mean all sheets, and the first one is made
    // active afterwards. With a plain grid ImportCore turns -1 into sheet 1.
    ImportCore(FileName, -1, "");
    if (FRezGridWorkbook) FRezGridWorkbook->SetActiveSheet(0);
}

void TRezGridExcelIO::XLSImport(const std::string& FileName, const std::string& SheetName)
{
    // ImportCore takes an empty name to mean that none was given and would import sheet 1, so it
    // is refused here.
    if (SheetName.empty()) throw EExcelException(ErrInvalidSheetName, {SheetName});
    ImportCore(FileName, 0, SheetName);
}

void TRezGridExcelIO::XLSImport(const std::string& FileName, int SheetNumber)
{
    // Numbers start at 1. Zero means the first sheet, and so does a negative number unless a
    // workbook is attached, where it means all sheets.
    ImportCore(FileName, SheetNumber, "");
}

void TRezGridExcelIO::LoadSheetNames(const std::string& FileName)
{
    TBookGuard book(NewWorkbook());
    (*book).Connect();
    OpenForImport(*book, FileName);
    const int count = (*book).SheetCount();
    // Sized in advance with empty names, so the count is right even if reading a sheet's name
    // fails halfway.
    FSheetNames.assign(static_cast<std::size_t>(count), std::string());
    FSheetTot = count;
    for (int i = 1; i <= count; i++) {
        FSheetNum = i;
        (*book).SetActiveSheet(i);
        FSheetNames[static_cast<std::size_t>(i - 1)] = (*book).GetActiveSheetName();
    }
}

void TRezGridExcelIO::ImportCore(const std::string& FileName, int SheetNumber, const std::string& SheetName)
{
    // Checked before the file is touched: without a grid no engine is made and nothing is opened.
    if (!CurrentGrid()) throw EExcelException(ErrNoRezStrGrid);
    TBookGuard guard(NewWorkbook());
    TExcelFile& book = *guard;
    book.Connect();
    OpenForImport(book, FileName);
    if (FRezGridWorkbook && SheetNumber < 0 && SheetName.empty()) {
        ImportAllSheets(book);
        return;
    }

    const int count = book.SheetCount();
    FSheetNames.assign(static_cast<std::size_t>(count), std::string());
    FSheetTot = count;
    const std::string wanted = WideUpperCase98(SheetName);
    bool found = false;
    // Runs through all sheets even when a number was given, because it also fills FSheetNames.
    // Names are compared in upper case.
    for (int i = 1; i <= count; i++) {
        FSheetNum = i;
        book.SetActiveSheet(i);
        FSheetNames[static_cast<std::size_t>(i - 1)] = book.GetActiveSheetName();
        // A later sheet of an equal name wins.
        if (!SheetName.empty() && WideUpperCase98(FSheetNames[static_cast<std::size_t>(i - 1)]) == wanted) {
            SheetNumber = i;
            found = true;
        }
    }
    if (!SheetName.empty() && !found) throw EExcelException(ErrInvalidSheetName, {SheetName});
    if (SheetNumber < 1) SheetNumber = 1;
    // The loop used these two counters for the names. Progress during the import must report sheet
    // 1 of 1.
    FSheetTot = 1;
    FSheetNum = 1;
    if (SheetNumber > count) throw EExcelException(ErrIndexOutBounds, {SheetNumber, "ActiveSheet", 1, count});
    book.SetActiveSheet(SheetNumber);
    book.SelectSheet(SheetNumber);
    // ImportSheet asks for comments row by row, so those of the chosen sheet are parsed first.
    book.ParseComments();
    ImportSheet(book);
    CurrentGrid()->SetVAlignment(vtaBottom);
}

void TRezGridExcelIO::ImportSheet(TExcelFile& Book)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    TUpdateGuard update(grid);
    // The scale for sizes and fonts: a zoom of 150 gives 1.5. The sheet's own zoom is taken if
    // ZoomSaved is set, else FZoom.
    const long double z = (ZoomSaved ? Book.GetSheetZoom() : FZoom) / 100.0L;
    grid.Clear();

    if (FOptions->ImportPrintOptions && grid.PrintSettings()) {
        const Byte options = Book.GetPrintOptions();
        // With bit 0x04 set the grid keeps its orientation. Otherwise bit 0x02 means portrait, and
        // its absence landscape.
        if (!(options & 0x04)) grid.PrintSettings()->SetOrientation(options & 0x02 ? poPortrait : poLandscape);
    }

    const int maxRow = Book.MaxRow(), maxCol = Book.MaxCol();
    if (AutoResizeGrid) {
        // Sheet rows 1 to 10 placed from grid row 1 need 10 - 1 + 1 + 1 = 11 rows, as grid rows
        // count from 0. A result that leaves no row beyond the fixed ones is not applied.
        const int rows = maxRow - FXlsStartRow + 1 + FGridStartRow;
        if (rows > grid.FixedRows()) grid.SetRowCount(rows);
        const int cols = maxCol - FXlsStartCol + 1 + FGridStartCol;
        if (cols > grid.FixedCols()) grid.SetColCount(cols);
    }
    if (FOptions->ImportCellSizes) {
        // Heights come in twentieths of a point, 15 to a pixel at 96 dpi: 300 gives 20 pixels at
        // scale 1. Widths come in 1/256 of a character taken as 7 pixels: 2560 gives 70.
        grid.SetDefRowHeightEx(Round(Book.GetDefaultRowHeight() / 15.0L * z));
        grid.SetDefaultColWidth(Round(Book.GetDefaultColWidth() / (256.0L / 7.0L) * z));
    }
    FPictureBlocks.clear();
    // ImportCell appends the merged blocks of this sheet, so those of an earlier one have to go
    // first.
    FSheetBlocks.clear();
    if (FOptions->ImportImages) ImportPictures(Book, z);

    // The shift to grid rows turned round, to stop at the last row the grid has. With 5 grid rows
    // and both starts at 1 it gives 5 + 1 - 1 - 1 = 4. Sheet rows beyond that are left out, which
    // matters when AutoResizeGrid is off.
    const int lastRow = std::min(maxRow, grid.RowCount() + FXlsStartRow - 1 - FGridStartRow);
    const int lastCol = std::min(maxCol, grid.ColCount() + FXlsStartCol - 1 - FGridStartCol);
    const TPoint offset = grid.XYOffset();
    if (FOptions->ImportCellSizes) {
        for (int r = FXlsStartRow; r <= lastRow; r++)
            grid.SetRowHeights(FGridStartRow + r - FXlsStartRow, Round(Book.GetRowHeight(r) / 15.0L * z) + offset.Y);
        for (int c = FXlsStartCol; c <= lastCol; c++)
            grid.SetColWidths(FGridStartCol + c - FXlsStartCol,
                              Round(Book.GetColumnWidth(c) / (256.0L / 7.0L) * z) + offset.X);
    }
    if (FOptions->ImportCellProperties) {
        // Row looks go in before the cells, so that the look of a single cell, set later in
        // ImportCell, lies on top. A negative index means the row has no format of its own.
        for (int r = FXlsStartRow; r <= lastRow; r++) {
            const Integer xf = Book.GetRowFormat(r);
            if (xf < 0) continue;
            const TWbFormat format = Book.GetFormatList(xf);
            const int row = FGridStartRow + r - FXlsStartRow;
            grid.SetRowColor(row, FillColour(Book, format));
            const Integer fc = format.Font.ColorIndex;
            if (fc >= 1 && fc <= 56) grid.SetRowFontColor(row, Book.GetColorPalette(fc));
        }
    }
    for (int r = FXlsStartRow; r <= lastRow; r++) {
        for (int c = FXlsStartCol; c <= lastCol; c++) ImportCell(Book, r, c, z);
        if (FOptions->ImportCellProperties) {
            const int row = FGridStartRow + r - FXlsStartRow;
            const Integer comments = Book.GetCommentsCount(r);
            for (Integer i = 0; i < comments; i++)
                grid.AddComment(FGridStartCol + Book.GetCommentColumn(r, i) - FXlsStartCol, row,
                                Book.GetCommentText(r, i));
        }
        // Both numbers count from 0: ten rows report 0 to 9 out of 9, so the last call shows the
        // two equal.
        if (OnProgress) OnProgress(this, FSheetNum, FSheetTot, r - FXlsStartRow, lastRow - FXlsStartRow);
    }
    // Has to wait for the cell loop, since FSheetBlocks is complete only then.
    MergePictureBlocks();
    if (FOptions->ImportCellProperties) ImportOutline(Book, FXlsStartRow, lastRow);
}

// Each run of rows at an outline level (deeper rows inside it included)
// becomes a node on the table row that holds the sheet row above it; a run
// that starts at the first imported row has no such row.
void TRezGridExcelIO::ImportOutline(TExcelFile& Book, int FirstRow, int LastRow)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    // One pass for each level, so nested groups get nodes of their own. If sheet rows 3 to 6 have
    // levels 1, 2, 2, 1, the first pass puts a node on row 2 spanning 5 rows and the second one on
    // row 3 spanning 3.
    for (int level = 1; level <= 7; level++) {
        for (int r = FirstRow; r <= LastRow; r++) {
            if (Book.GetRowOutlineLevel(r) != level) continue;
            const int start = r;
            while (r < LastRow && Book.GetRowOutlineLevel(r + 1) >= level) r++;
            const int length = r - start + 1;
            // A single row makes no node. The span is one more than the run because it includes
            // the row that carries the node.
            if (length >= 2 && start > FirstRow) grid.AddNode(FGridStartRow + start - 1 - FirstRow, length + 1);
        }
    }
}

void TRezGridExcelIO::ImportCell(TExcelFile& Book, int r, int c, long double z)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    const int col = FGridStartCol + c - FXlsStartCol;
    const int row = FGridStartRow + r - FXlsStartRow;

    Integer xf = Book.GetCellFormat(r, c);
    // A cell without a format takes that of its row, then that of its column, and 15 if the column
    // has none either. A 0 from the cell or the row also leads on to the column.
    if (xf < 0) xf = Book.GetRowFormat(r);
    if (xf < 1) xf = Book.GetColumnFormat(c);
    if (xf < 0) xf = 15;
    const TWbFormat format = Book.GetFormatList(xf);

    const TXlsCellRange merged = Book.GetCellMergedBounds(r, c);
    // Of a merged block only the top left cell is imported; the others return before anything is
    // written to the grid.
    if (merged.Left != c || merged.Top != r) return;
    if (merged.Right > merged.Left || merged.Bottom > merged.Top) {
        // MergeCells takes counts, while the rectangle stored next holds the last column and row.
        // B2:C4 gives 2 columns and 3 rows, and a rectangle reaching 1 to the right and 2 down.
        grid.MergeCells(col, row, merged.Right - merged.Left + 1, merged.Bottom - merged.Top + 1);
        FSheetBlocks.push_back(TRect(col, row, col + merged.Right - merged.Left, row + merged.Bottom - merged.Top));
    }

    if (FOptions->ImportLockedCellsAsReadonly) grid.SetReadOnly(col, row, format.Locked);
    const bool look = FOptions->ImportCellProperties;
    if (look) ImportCellLook(Book, format, col, row, z);

    Variant value = Book.GetCellValue(r, c);
    if (look) {
        TAlignment align;
        switch (format.HAlignment) {
            case fha_left: align = taLeftJustify; break;
            case fha_center: align = taCenter; break;
            case fha_right: align = taRightJustify; break;
            // Without an explicit alignment the type of the value decides, as the sheet shows it:
            // text left, Booleans centred, numbers and the rest right.
            default: {
                const TVarType t = value.VType();
                align = t == varBoolean ? taCenter : t == varOleStr || t == varString ? taLeftJustify : taRightJustify;
            }
        }
        // Comes after the alignment, so a formula with a number as its result stays on the right.
        // From here on the value is a string, and the switch below writes it as text.
        if (FOptions->ImportFormulas) {
            const std::string formula = Book.GetCellFormula(r, c);
            if (!formula.empty() && formula[0] == '=') value = Variant(formula);
        }
        grid.SetAlignments(col, row, align);
    }
    // A number format can name a colour, as [Red] does. Formatting starts from the cell's font
    // colour and may replace it, so ImportCellLook must have set that colour before.
    TColor colour = grid.FontColors(col, row);
    // A Boolean reads as the sheet shows it under any format, General too.
    const std::string text = value.VType() == varBoolean ? std::string(value.AsBoolean() ? TxtTrue : TxtFalse)
                                                         : XlsFormatValue1904(value, format.Format,
                                                                              Book.GetOptions1904Dates(), colour);
    if (look) grid.SetFontColors(col, row, colour);
    // With this option the grid gets the text as the sheet shows it, and the typed setters below
    // are not reached.
    if (FOptions->ImportCellFormats) {
        grid.SetCellEx(col, row, Trim(AdjustLineBreaks(text)));
        return;
    }
    bool hasDate = false, hasTime = false;
    switch (value.VType()) {
        case varSmallint:
        case varInteger:
        case varByte:
            grid.SetInts(col, row, value.AsInteger());
            break;
        case varSingle:
        case varDouble:
        case varCurrency:
            // A sheet stores dates as plain numbers, so the format has to tell them apart. A
            // format with both date and time goes in as text, because SetDates and SetTimes each
            // take one half.
            HasXlsDateTime(format.Format, hasDate, hasTime);
            if (hasDate && hasTime) grid.SetCellEx(col, row, text);
            else if (hasDate) grid.SetDates(col, row, value.AsDouble());
            else if (hasTime) grid.SetTimes(col, row, value.AsDouble());
            else grid.SetFloats(col, row, value.AsDouble());
            break;
        case varDate:
            grid.SetDates(col, row, value.AsDouble());
            break;
        default:
            grid.SetCellEx(col, row, text);
    }
}

// White for no fill or a colour outside the palette.
TColor TRezGridExcelIO::FillColour(TExcelFile& Book, const TWbFormat& Format)
{
    const Integer i = Format.FillPattern.FgColorIndex;
    if (Format.FillPattern.Pattern == 1 || i < 1 || i > 56) return clWhite;
    return Book.GetColorPalette(i);
}

void TRezGridExcelIO::ImportCellLook(TExcelFile& Book, const TWbFormat& Format, int Col, int Row, long double z)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    const Integer fc = Format.Font.ColorIndex;
    // An index outside 1 to 56 is no palette entry, so the font becomes black.
    grid.SetFontColors(Col, Row, fc >= 1 && fc <= 56 ? Book.GetColorPalette(fc) : TColor(0));
    // The size is in twentieths of a point and the cast cuts off the fraction: 220 at scale 1.5 is
    // 16.5 and becomes 16.
    grid.SetFontSizes(Col, Row, static_cast<int>(Format.Font.Size20 / 20.0L * z));
    grid.SetFontNames(Col, Row, Format.Font.Name);
    // Styles are added to those the cell has in the grid; none is taken away.
    TFontStyles styles = grid.FontStyles(Col, Row);
    if (Format.Font.Style.Contains(flsBold)) styles << fsBold;
    if (Format.Font.Style.Contains(flsItalic)) styles << fsItalic;
    if (Format.Font.Style.Contains(flsStrikeOut)) styles << fsStrikeOut;
    if (Format.Font.Underline != fu_None) styles << fsUnderline;
    grid.SetFontStyles(Col, Row, styles);
    grid.SetColors(Col, Row, FillColour(Book, Format));
    // 91..180 turn downward; 255 (stacked) and 0 set nothing.
    const int rotation = Format.Rotation;
    // 45 stays 45, while 135 becomes 90 - 135 = -45 and 180 becomes -90.
    if (rotation >= 1 && rotation <= 90) grid.SetRotated(Col, Row, static_cast<int16_t>(rotation));
    else if (rotation >= 91 && rotation <= 180) grid.SetRotated(Col, Row, static_cast<int16_t>(90 - rotation));
}
