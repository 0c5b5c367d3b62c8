// The export side: a table written into one sheet of a new or existing
// workbook, saved whole so that every other sheet and stream survives.
#include <algorithm>
#include <cstdlib>

#include "ComCtrls.h"
#include "Forms.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "ShellAPI.h"
#include "UWbMessages.h"
#include "Uwbutils.h"
#include "XLSAdapter.h"
#include "XlsMessages.h"
#include "Zezedozo.h"

namespace {

// Ends the engine's session on every way out of the scope, including an exception. It must be
// declared after the owner of the workbook, so that it runs before the workbook itself is
// destroyed.
class TBookCloser {
public:
    explicit TBookCloser(TExcelFile& Book) : FBook(Book) {}
    ~TBookCloser()
    {
        // Each call has its own try block, so a failing close still lets the disconnect run.
        // Nothing may leave the destructor, because an exception thrown during unwinding would end
        // the program.
        try {
            FBook.CloseFile();
        } catch (...) {
        }
        try {
            FBook.Disconnect();
        } catch (...) {
        }
    }

private:
    TExcelFile& FBook;
};

// Rich text becomes the plain text a rich edit shows; then CR LF becomes
// LF, and a lone CR becomes LF.
std::string CrRule(const std::string& Text)
{
    const std::string S = Text.rfind("{\\rtf", 0) == 0 ? RtfToPlainText(Text) : Text;
    std::string out;
    out.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); i++) {
        // A CR is dropped only when an LF follows, since that LF is copied on the next pass:
        // "a\r\nb\rc" becomes "a\nb\nc". A CR as the last character also becomes LF.
        if (S[i] != '\r') out += S[i];
        else if (i + 1 >= S.size() || S[i + 1] != '\n') out += '\n';
    }
    return out;
}

// The result is only compared with other distances, so no square root is needed. The largest value
// is 3 * 255 * 255 = 195075, which fits a long.
long SquaredDistance(TColor A, TColor B)
{
    const long dr = long(A & 0xFF) - long(B & 0xFF);
    const long dg = long((A >> 8) & 0xFF) - long((B >> 8) & 0xFF);
    const long db = long((A >> 16) & 0xFF) - long((B >> 16) & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

// The nearest of palette entries 1..55; with a used-colour list, an unused
// entry is taken over for the exact colour instead.
Integer NearestPaletteColor(TExcelFile& Book, TColor Color, std::vector<bool>& Used)
{
    const TColor rgb = ColorToRGB(Color);
    const Integer nearest = MatchNearestColor(Book, rgb);
    // An empty list means the palette must stay as it is, so the nearest entry has to do. An exact
    // match needs no new entry either.
    if (Used.empty() || ColorToRGB(Book.GetColorPalette(nearest)) == rgb) return nearest;
    // Marks indexes 0 to 2 as used on each such call, so the search below never redefines entries
    // 1 and 2.
    for (std::size_t i = 0; i < 3 && i < Used.size(); i++) Used[i] = true;
    Integer best = -1;
    long bestDistance = 0;
    for (Integer i = 1; i <= 55 && static_cast<std::size_t>(i) < Used.size(); i++) {
        if (Used[static_cast<std::size_t>(i)]) continue;
        const long d = SquaredDistance(ColorToRGB(Book.GetColorPalette(i)), rgb);
        // The strict comparison keeps the lowest index when two free entries are equally near.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // With no free entry left, the colour falls back to the nearest existing one and the palette
    // stays unchanged.
    if (best < 0) return nearest;
    Book.SetColorPalette(best, static_cast<std::uint32_t>(rgb));
    Used[static_cast<std::size_t>(best)] = true;
    return best;
}

// Settles first whether the file is replaced or written into, then prepares one active sheet,
// which ExportSheet fills. The file on disk is touched only by the save at the end, so an
// exception before that leaves it alone.
void TRezGridExcelIO::XLSExport(const std::string& FileName, const std::string& SheetName, int SheetPos,
                                int SheetToSelect, TInsertInSheet InsertInSheet)
{
    if (!CurrentGrid()) throw EExcelException(ErrNoRezStrGrid);
    bool intoExisting = FileExists(FileName);
    // With omNever an existing file is opened and written into. The other two modes discard its
    // contents and start from a new workbook.
    if (intoExisting && FOptions->ExportOverwrite != omNever) {
        if (FOptions->ExportOverwrite == omWarn) {
            TMessageBoxRequest ask;
            ask.Kind = mkMessageDialog;
            ask.Text = StringReplace(FOptions->ExportOverwriteMessage, "%s", FileName, false, false);
            ask.Flags = MB_YESNO | MB_ICONQUESTION;
            // Any answer but Yes leaves before a workbook is created, so there is nothing to undo.
            if (MessageBoxService().Show(ask) != IDYES) return;
        }
        // A new workbook replaces the file; the old one stays until the save is whole.
        intoExisting = false;
    }

    std::unique_ptr<TExcelFile> owned =
        FAdapter ? FAdapter->GetWorkbook() : std::make_unique<TXLSFile>(nullptr, true);
    TExcelFile& book = *owned;
    book.Connect();
    // Created only once Connect has succeeded. From here on, the early return and any exception
    // close the book as well.
    TBookCloser closer(book);
    // Only a set host together with no sheet name and position -1 means the whole host. A name or
    // another position exports just the host's current table through the path below.
    if (FRezGridWorkbook && SheetName.empty() && SheetPos == -1) {
        ExportAllSheets(book);
        book.SelectSheet(SheetToSelect);
        book.Save(true, FileName, nullptr, nullptr, nullptr);
        return;
    }

    if (intoExisting) {
        book.OpenFile(FileName);
        const int count = book.SheetCount();
        // Both names are upper-cased for the comparison, so "data" finds a sheet called "Data".
        // The rename after the export then gives the sheet the caller's spelling.
        const std::string wanted = WideUpperCase98(SheetName);
        int found = 0;
        for (int i = 1; i <= count && !found; i++) {
            book.SetActiveSheet(i);
            if (WideUpperCase98(book.GetActiveSheetName()) == wanted) found = i;
        }
        if (found) {
            book.SetActiveSheet(found);
            TRezUzevirOraz& grid = *CurrentGrid();
            switch (InsertInSheet) {
                case InsertInSheet_Clear:
                    book.ClearSheet();
                    break;
                case InsertInSheet_OverwriteCells:
                    break;
                case InsertInSheet_InsertRows:
                case InsertInSheet_InsertRowsExceptFirstAndSecond: {
                    const int e = InsertInSheet == InsertInSheet_InsertRowsExceptFirstAndSecond ? 1 : 0;
                    // With 10 rows, start row 1 and e = 0, this makes room for the 9 exported
                    // rows. With e = 1 it inserts only 7, one row below the start: the table's
                    // first and last exported rows then overwrite the sheet's former first and
                    // second rows there.
                    const int n = grid.RowCount() - FGridStartRow - 2 * e;
                    if (n > 0) book.InsertAndCopyRows(65536, 65536, FXlsStartRow + e, n, true);
                    break;
                }
                case InsertInSheet_InsertCols:
                case InsertInSheet_InsertColsExceptFirstAndSecond: {
                    const int e = InsertInSheet == InsertInSheet_InsertColsExceptFirstAndSecond ? 1 : 0;
                    // Must count columns the way ExportSheet does, hidden ones only when they are
                    // exported, or the gap would not match what is written.
                    const int cols = grid.ColCount() + (FOptions->ExportHiddenColumns ? grid.NumHiddenColumns() : 0);
                    const int n = cols - FGridStartCol - 2 * e;
                    if (n > 0) book.InsertAndCopyCols(256, 256, FXlsStartCol + e, n, true);
                    break;
                }
            }
        } else {
            // A position outside 1..count appends the sheet: in a book of 3 sheets, both 0 and 9
            // give position 4.
            const int position = SheetPos >= 1 && SheetPos <= count ? SheetPos : count + 1;
            book.InsertAndCopySheets(-1, position, 1);
            book.SetActiveSheet(position);
        }
    } else {
        // Reached for a missing file and also for one that is to be replaced. The single sheet it
        // starts with is the export target.
        book.NewFile(1);
    }

    FSheetTot = 1;
    FSheetNum = 1;
    ExportSheet(book);
    if (!SheetName.empty()) book.SetActiveSheetName(SheetName);
    book.SelectSheet(SheetToSelect);
    // The engine writes a temporary file and renames it over the old one, so a
    // failing save leaves the old file as it was.
    book.Save(true, FileName, nullptr, nullptr, nullptr);
    // Whatever program the desktop opens workbooks with; none is no error.
    if (FOptions->ExportShowInExcel) ShellExecute(0, "open", FileName, "", "", SW_SHOWNORMAL);
}

// Writes to whichever sheet is active, so the caller must have selected it. Page setup and sizes
// come first, then the cells row by row from left to right, an order the border carry in
// ExportBorders relies on.
void TRezGridExcelIO::ExportSheet(TExcelFile& Book)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    if (FOptions->ExportPrintOptions) {
        Book.SetPrintScale(100);
        Byte options = Book.GetPrintOptions() & ~Byte(0x04);
        // A table without print settings counts as portrait. Bit 0x02 carries the orientation, and
        // the bits not named here keep the sheet's values.
        const bool portrait = !grid.PrintSettings() || grid.PrintSettings()->Orientation() == poPortrait;
        options = portrait ? (options | 0x02) : (options & ~Byte(0x02));
        Book.SetPrintOptions(options);
        ExportPrintTitles(Book);
    }
    Book.SetOutlineSummaryRowsBelowDetail(FOptions->ExportSummaryRowsBelowDetail);
    // The one option, although named for rows, sets the column side too.
    Book.SetOutlineSummaryColsRightOfDetail(FOptions->ExportSummaryRowsBelowDetail);
    Book.SetShowGridLines(FOptions->ExportShowGridLines);
    // Left empty, the list tells NearestPaletteColor not to redefine any entry. It is rebuilt for
    // each sheet, because earlier sheets may have taken entries over.
    FUsedColors.clear();
    if (!FOptions->UseExcelStandardColorPalette) FUsedColors = Book.GetUsedPaletteColors();

    grid.ExportNotification(esExportStart, -1);
    // Hidden columns are addressed by their real index; the cell store keeps
    // them, so the table's own column count need not change.
    const bool withHidden = FOptions->ExportHiddenColumns;
    const int colTotal = grid.ColCount() + (withHidden ? grid.NumHiddenColumns() : 0);
    if (FOptions->ExportCellSizes) {
        int sheetRow = FXlsStartRow, skipped = 0;
        const int rowEnd = grid.RowCount() + grid.NumHiddenRows();
        // Here t counts hidden rows too, while RowHeights expects the visible index, hence t -
        // skipped. If row 3 is hidden and both starts are 1, t = 4 reads RowHeights(3) and sets
        // sheet row 3.
        for (int t = FGridStartRow; t < rowEnd; t++) {
            if (grid.IsHiddenRow(t)) {
                skipped++;
                continue;
            }
            // One pixel is 15 height units, so a row of 20 pixels gets 300.
            Book.SetRowHeight(sheetRow++, Round(grid.RowHeights(t - skipped) * 15.0L));
        }
        int sheetCol = FXlsStartCol;
        for (int t = FGridStartCol; t < colTotal; t++) {
            // The index t is a real column when hidden ones are exported and a visible column
            // otherwise, so the width must come from the matching lookup.
            const int width = withHidden ? grid.GetAllColWidths(t) : grid.ColWidths(t);
            if (withHidden && grid.IsHiddenColumn(t)) Book.SetColumnHidden(sheetCol, true);
            // Seven pixels make 256 width units, so a column of 70 pixels gets 2560.
            Book.SetColumnWidth(sheetCol++, Round(width * (256.0L / 7.0L)));
        }
    }

    // Indexed by exported column, so that neighbours in the sheet hand their
    // borders on even when hidden columns lie between them in the table.
    FBorderCarry.assign(static_cast<std::size_t>(std::max(colTotal - FGridStartCol, 0) + 2), TOneRowBorder{});
    // This is the zero-based number of the last exported row, not a count: 10 rows from start row
    // 1 give 8, and the progress event reports rows 0 to 8.
    const int rowTot = grid.RowCount() - 1 - FGridStartRow;
    const int lastSheetRow = rowTot + FXlsStartRow;
    for (int t = FGridStartRow; t < grid.RowCount(); t++) {
        grid.ExportNotification(esExportNewRow, t);
        const int sr = t - FGridStartRow + FXlsStartRow;
        for (int tc = FGridStartCol; tc < colTotal; tc++) {
            const int sc = tc - FGridStartCol + FXlsStartCol;
            // The cell store is addressed by real column, so a visible index has to be translated.
            // With hidden columns included, tc is already the real one.
            const int dc = withHidden ? tc : grid.RealColIndex(tc);
            ExportCell(Book, dc, t, sr, sc, tc - FGridStartCol, t - FGridStartRow, rowTot);
        }
        if (FOptions->ExportCellProperties) ExportOutline(Book, t, sr, lastSheetRow);
    }
    grid.ExportNotification(esExportDone, -1);
}

// Here dc and dr address the table, sr and sc the sheet, and Pos is the offset among the exported
// columns. The sheet's existing format is the starting point. The table's look is laid over it,
// and then value, picture and comment are written.
void TRezGridExcelIO::ExportCell(TExcelFile& Book, int dc, int dr, int sr, int sc, int Pos, int RowNum,
                                 int RowTot)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    TCellProperties* props = grid.HasCellProperties(dc, dr) ? grid.GetCellProperties(dc, dr) : nullptr;
    const int displayCol = FOptions->ExportHiddenColumns ? grid.DisplColIndex(dc) : Pos + FGridStartCol;
    // Cells covered by a merged block are skipped altogether. The base cell writes the block's
    // value, format and borders.
    if (props && !props->IsBaseCell()) return;
    int spanX = props ? props->CellSpanX() : -1;
    if (spanX > 0 && !FOptions->ExportHiddenColumns) {
        // The block covers real columns; only the exported ones are merged.
        int shown = 0;
        // Spans count the cells beyond the base. A base with span 3 and one hidden column inside
        // gives 2, so three sheet columns are merged.
        for (int c = dc + 1; c <= dc + spanX; c++)
            if (!grid.IsHiddenColumn(c)) shown++;
        spanX = shown;
    }
    const int spanY = props ? props->CellSpanY() : -1;
    const bool merged = spanX > 0 || spanY > 0;
    if (merged) Book.MergeCells(sr, sc, sr + std::max(spanY, 0), sc + std::max(spanX, 0));

    // The format is looked up in the cell, then the row, then the column, with 15 as the last
    // resort. Index 0 from the cell or row also gives way to the column's format.
    Integer xf = Book.GetCellFormat(sr, sc);
    if (xf < 0) xf = Book.GetRowFormat(sr);
    if (xf < 1) xf = Book.GetColumnFormat(sc);
    if (xf < 0) xf = 15;
    // Works on a local copy, so whatever the table does not set below stays as the sheet had it.
    TWbFormat format = Book.GetFormatList(xf);

    TFont font;
    TBrush brush;
    brush.SetColor(grid.Color());
    TGridDrawState state;
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool wordWrap = false;
    TCellGradientDirection gradient = GradientVertical;
    grid.GetVisualProperties(dc, dr, state, false, false, false, &brush, colorTo, mirror, mirrorTo, &font, ha, va,
                             wordWrap, gradient);

    format.Font.ColorIndex = NearestPaletteColor(Book, font.Color(), FUsedColors);
    // From the magnitude: a positive height is a cell height, not a negative size.
    const int size20 = std::abs(font.Height()) * 72 * 20 / std::max(font.PixelsPerInch(), 1);
    // A height of -16 at 96 pixels per inch gives 16 * 72 * 20 / 96 = 240, which is 12 points. A
    // zero height keeps the sheet's font size.
    if (size20 > 0) format.Font.Size20 = size20;
    format.Font.Name = font.Name();
    const TFontStyles styles = font.Style();
    // Emptied first, so that bold or italic from the sheet's old format does not survive in a
    // plain cell.
    format.Font.Style = TWbFontStyles();
    if (styles.Contains(fsBold)) format.Font.Style << flsBold;
    if (styles.Contains(fsItalic)) format.Font.Style << flsItalic;
    if (styles.Contains(fsStrikeOut)) format.Font.Style << flsStrikeOut;
    format.Font.Underline = styles.Contains(fsUnderline) ? fu_Single : fu_None;

    ExportBorders(Book, dc, dr, Pos, std::max(spanX, 0), format);

    // White gets a pattern without a colour, so a white cell never takes up a palette entry.
    if (ColorToRGB(brush.Color()) == ColorToRGB(clWhite)) {
        format.FillPattern.Pattern = 1;
    } else {
        format.FillPattern.Pattern = 2;
        format.FillPattern.FgColorIndex = NearestPaletteColor(Book, brush.Color(), FUsedColors);
    }

    int angle = 0;
    if (grid.IsRotated(dc, dr, angle)) {
        angle = angle < 0 ? 360 - (std::abs(angle) % 360) : angle % 360;
        // Angles up to 90 are stored as they are, and those from 270 up are mirrored above 90: -45
        // becomes 315 and is stored as 135. Angles between 90 and 270 leave the format's rotation
        // untouched.
        if (angle <= 90) format.Rotation = static_cast<Byte>(angle);
        else if (angle >= 270) format.Rotation = static_cast<Byte>(450 - angle);
    }

    std::string text = CrRule(grid.SaveCell(dc, dr));
    if (FOptions->ExportReadonlyCellsAsLocked) format.Locked = grid.ReadOnly(dc, dr);
    // A line break forces wrapping whatever the option says, because a sheet cell shows its breaks
    // only when it wraps.
    if (text.find('\n') != std::string::npos || (grid.GetWordWrapEx() && FOptions->ExportWordWrapped))
        format.WrapText = true;
    // Only text holding a closing tag is stripped, so "a<br>b" goes out unchanged.
    if (!FOptions->ExportHTMLTags && text.find("</") != std::string::npos) text = HTMLStrip(text);

    switch (ha) {
        case taLeftJustify: format.HAlignment = fha_left; break;
        case taRightJustify: format.HAlignment = fha_right; break;
        case taCenter: format.HAlignment = fha_center; break;
        default: format.HAlignment = fha_general;
    }
    format.VAlignment = va == vtaTop ? fva_top : va == vtaCenter ? fva_center : fva_bottom;

    // Runs after the table's look has been applied, so the handler has the last word on the
    // format. Its changes reach the sheet only when ExportCellProperties is on.
    if (OnCellFormat) OnCellFormat(&grid, dc, dr, sc, sr, text, format);
    bool asString = !FOptions->ExportCellFormats;
    if (OnExportColumnFormat) OnExportColumnFormat(&grid, dc, dr, sc, sr, text, asString);

    // With ExportFormulas off, a text such as "=A1" takes the same path as any other text.
    const bool formula = !text.empty() && text[0] == '=' && FOptions->ExportFormulas;
    if (!asString) {
        // Copied for each cell, so a handler's change does not carry over to the next one.
        std::string dateFormat = DateFormat, timeFormat = TimeFormat;
        if (OnDateTimeFormat) OnDateTimeFormat(&grid, dc, dr, sc, sr, text, dateFormat, timeFormat);
        if (formula) {
            Book.SetCellFormula(sr, sc, text);
            if (FOptions->ExportCellProperties) Book.SetCellFormat(sr, sc, Book.AddFormat(format));
        } else {
            // Without ExportCellProperties the cell keeps the format looked up above, and the
            // table's fonts, colours and borders are left out.
            const TWbFormat used = FOptions->ExportCellProperties ? format : Book.GetFormatList(xf);
            Book.SetCellString(sr, sc, text, used, dateFormat, timeFormat);
        }
        CopyFormatOverMerge(Book, sr, sc, spanX, spanY);
    } else {
        if (formula) Book.SetCellFormula(sr, sc, text);
        else Book.SetCellValue(sr, sc, Variant(text));
        if (FOptions->ExportCellProperties) {
            Book.SetCellFormat(sr, sc, Book.AddFormat(format));
            CopyFormatOverMerge(Book, sr, sc, spanX, spanY);
        }
    }

    if (TCellGraphic* graphic = grid.GetCellGraphic(dc, dr)) {
        const TGraphic* picture = nullptr;
        // A bitmap cell holds the graphic itself, a picture cell a TPicture around it. An object
        // of another type gives null from the cast and is left out.
        if (graphic->CellType == ctBitmap) picture = dynamic_cast<const TGraphic*>(graphic->CellObject());
        else if (graphic->CellType == ctPicture)
            if (auto* p = dynamic_cast<const TPicture*>(graphic->CellObject())) picture = p->Graphic();
        if (picture) ExportPicture(Book, *picture, sr, sc, dc, dr, displayCol);
    }
    std::string comment;
    if (grid.IsComment(dc, dr, comment)) ExportComment(Book, CrRule(comment), sr, sc);
    if (OnProgress) OnProgress(this, FSheetNum, FSheetTot, RowNum, RowTot);
}

// Gives the covered cells of a merged block the base cell's format, since ExportCell skips them.
// Without this, fill and borders would be missing from the rest of the block.
void TRezGridExcelIO::CopyFormatOverMerge(TExcelFile& Book, int sr, int sc, int SpanX, int SpanY)
{
    if (SpanX < 0 || (SpanX <= 0 && SpanY <= 0)) return;
    // Read back from the sheet because the format written with the value may differ from the one
    // that was passed in.
    const Integer xf = Book.GetCellFormat(sr, sc);
    if (xf < 0) return;
    // A base at row 3, column 2 with spans 2 and 1 covers rows 3 to 4 and columns 2 to 4.
    for (int c = sc + SpanX; c >= sc; c--)
        for (int r = sr + std::max(SpanY, 0); r >= sr; r--) Book.SetCellFormat(r, c, xf);
}

// An edge shared by two cells may be set on either of them, so each cell leaves its bottom and
// right borders in FBorderCarry for the neighbours that come later. One slot per exported column
// is enough, because rows arrive from top to bottom and cells from left to right.
void TRezGridExcelIO::ExportBorders(TExcelFile& Book, int dc, int dr, int Pos, int SpanX, TWbFormat& Format)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    // The carry has two slots more than there are columns. Keeping Pos + x within last means that
    // slot Pos + x + 1, written at the end, exists even for the last column.
    const int last = static_cast<int>(FBorderCarry.size()) - 2;
    int x = std::max(SpanX, 0);
    if (Pos < 0 || Pos > last) return;
    if (Pos + x > last) x = last - Pos;

    TPen pen;
    TCellBorders borders;
    grid.GetCellBorder(dc, dr, &pen, borders);
    TPen left, top, right, bottom;
    left.Assign(&pen);
    top.Assign(&pen);
    right.Assign(&pen);
    bottom.Assign(&pen);
    // The handler gets the row before the column, unlike the other export events. Only the pens'
    // colours are read afterwards, as each border is written thin.
    if (OnGetCellBorderProp) OnGetCellBorderProp(&grid, dr, dc, &left, &top, &right, &bottom);

    TColor topColour = top.Color(), leftColour = left.Color();
    TColor rightColour = right.Color(), bottomColour = bottom.Color();
    // Grid lines fill in only the sides the cell has no border on, so a cell's own border keeps
    // its colour.
    if (FOptions->ExportHardBorders && grid.GridLineWidth() > 0) {
        // Vertical grid lines are the cells' left and right edges, horizontal ones top and bottom.
        if (grid.Options().Contains(goVertLine)) {
            if (!borders.Contains(cbLeft)) {
                borders << cbLeft;
                leftColour = grid.GridLineColor();
            }
            if (!borders.Contains(cbRight)) {
                borders << cbRight;
                rightColour = grid.GridLineColor();
            }
        }
        if (grid.Options().Contains(goHorzLine)) {
            if (!borders.Contains(cbTop)) {
                borders << cbTop;
                topColour = grid.GridLineColor();
            }
            if (!borders.Contains(cbBottom)) {
                borders << cbBottom;
                bottomColour = grid.GridLineColor();
            }
        }
    }

    auto carry = [this](int c) -> TOneRowBorder& { return FBorderCarry[static_cast<std::size_t>(c)]; };
    // The cell's own border wins over the one handed down from above. With neither, the format
    // keeps the border it came with. This has to be read before the bottom border below overwrites
    // the same slot.
    if (borders.Contains(cbTop)) {
        Format.Borders.Top = {fbs_Thin, NearestPaletteColor(Book, topColour, FUsedColors)};
    } else if (carry(Pos).TopPending) {
        Format.Borders.Top = {fbs_Thin, carry(Pos).TopColor};
    }
    if (borders.Contains(cbLeft)) {
        Format.Borders.Left = {fbs_Thin, NearestPaletteColor(Book, leftColour, FUsedColors)};
    } else if (carry(Pos).LeftPending) {
        // Where the left neighbour put it; a merged cell's far column holds
        // whatever an earlier row left there.
        Format.Borders.Left = {fbs_Thin, carry(Pos).LeftColor};
    }
    if (borders.Contains(cbBottom)) {
        const Integer colour = NearestPaletteColor(Book, bottomColour, FUsedColors);
        Format.Borders.Bottom = {fbs_Thin, colour};
        // Marks every column the block spans, so that each cell underneath gets the line. The
        // left-hand fields are put back unchanged, because they belong to the row being written.
        for (int c = Pos; c <= Pos + x; c++) carry(c) = {true, carry(c).LeftPending, colour, carry(c).LeftColor};
    } else {
        // Clears what the row above left, or its line would turn up again one row too low.
        for (int c = Pos; c <= Pos + x; c++) carry(c).TopPending = false;
    }
    if (borders.Contains(cbRight)) {
        const Integer colour = NearestPaletteColor(Book, rightColour, FUsedColors);
        Format.Borders.Right = {fbs_Thin, colour};
        // The slot just past the block belongs to the next cell of this row. Slot 0 is never
        // reached this way, so the last column's right border does not wrap round to the first
        // column of the next row.
        carry(Pos + x + 1).LeftPending = true;
        carry(Pos + x + 1).LeftColor = colour;
    } else {
        // Without this reset, the next cell would pick up a left border remembered from an earlier
        // row.
        carry(Pos + x + 1).LeftPending = false;
    }
}
