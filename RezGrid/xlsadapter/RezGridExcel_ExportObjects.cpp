// The export's sheet objects beside the cells: the print titles, row
// outlines from the table's nodes, pictures (always JPEG) and comment boxes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Jpeg.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "UWbMessages.h"
#include "Uwbutils.h"

// Fixed rows and columns repeat on every printed page when the print
// settings ask for it, through the built-in print-titles name of the sheet.
void TRezGridExcelIO::ExportPrintTitles(TExcelFile& Book)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    TPrintSettings* print = grid.PrintSettings();
    if (!print) return;
    const bool rows = print->RepeatFixedRows() && grid.FixedRows() > 0;
    const bool cols = print->RepeatFixedCols() && grid.FixedCols() > 0;
    if (!rows && !cols) return;
    std::string formula;
    if (rows) formula = "=$A$1:$" + EncodeColumn(256) + "$" + std::to_string(grid.FixedRows());
    if (cols) {
        formula += rows ? ", " : "=";
        formula += "$A$1:$" + EncodeColumn(grid.FixedCols()) + "$65536";
    }
    TXlsNamedRange titles;
    titles.Name = std::string(1, '\x07');
    titles.RangeFormula = formula;
    titles.OptionFlags = 0;
    titles.NameSheet = Book.GetActiveSheet();
    Book.AddRange(titles);
}

// A node row's children become one outline group at the node's level. Only
// the children that are shown are in the sheet: a contracted node's hidden
// rows are not exported, so they take no sheet row.
void TRezGridExcelIO::ExportOutline(TExcelFile& Book, int Row, int SheetRow, int LastSheetRow)
{
    TRezUzevirOraz& grid = *CurrentGrid();
    const int level = grid.GetNodeLevel(Row);
    if (level < 0 || level > 7) return;
    const int span = grid.GetNodeSpan(Row);
    const int real = grid.RealRowIndex(Row);
    int shown = 0;
    for (int r = real + 1; r < real + span; r++)
        if (!grid.IsHiddenRow(r)) shown++;
    const int last = std::min({SheetRow + shown, LastSheetRow, 65536});
    if (last > SheetRow) Book.SetRowOutlineLevel(SheetRow + 1, last, level);
}

void TRezGridExcelIO::ExportPicture(TExcelFile& Book, const TGraphic& Graphic, int sr, int sc, int dc, int dr,
                                    int DisplayCol)
{
    if (Graphic.Empty()) return;  // nothing to encode
    TJPEGImage jpeg;
    if (const auto* own = dynamic_cast<const TJPEGImage*>(&Graphic)) {
        jpeg.Assign(*own);
    } else {
        // Drawn as the table shows it, transparency over white included.
        TBitmap canvas(Graphic.Width(), Graphic.Height());
        canvas.Canvas()->Draw(0, 0, &Graphic);
        jpeg.Assign(canvas);
    }
    const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();
    const std::string data(bytes.begin(), bytes.end());

    TRezUzevirOraz& grid = *CurrentGrid();
    TPoint size = grid.GetCellGraphicSize(dc, dr);
    // Beside text the table reports no size on the text's axis; the picture still has one.
    if (size.X <= 0) size.X = Graphic.Width();
    if (size.Y <= 0) size.Y = Graphic.Height();
    const TPoint cell = grid.CellSize(DisplayCol, dr);
    const TCellGraphic* g = grid.GetCellGraphic(dc, dr);
    int colOffset = 1, rowOffset = 1;
    if (g && g->CellHAlign == haRight) colOffset = cell.X - size.X;
    else if (g && g->CellHAlign == haCenter) colOffset = (cell.X - size.X) / 2;
    if (g && g->CellVAlign == vaBottom) rowOffset = cell.Y - size.Y;
    else if (g && g->CellVAlign == vaCenter) rowOffset = (cell.Y - size.Y) / 2;
    // A picture wider than its cell starts at the cell's edge, not in the one before.
    colOffset = std::max(colOffset, 0);
    rowOffset = std::max(rowOffset, 0);

    TImageProperties anchor;
    CalcImgCells(&Book, sr, sc, rowOffset, colOffset, size.Y, size.X, anchor);
    Book.AddImage(data, xli_Jpeg, anchor, at_MoveAndDontResize);
}

void TRezGridExcelIO::ExportComment(TExcelFile& Book, const std::string& Comment, int sr, int sc)
{
    int height = 75, width = 130;
    if (OnGetCommentBoxSize) OnGetCommentBoxSize(CurrentGrid(), Comment, height, width);
    // The box stands to the right of the cell, past a merged block.
    const TXlsCellRange merged = Book.GetCellMergedBounds(sr, sc);
    TImageProperties anchor;
    CalcImgCells(&Book, sr - 1, sc + (merged.Right - merged.Left) + 1, 8, 14, height, width, anchor);
    Book.SetCellComment(sr, sc, Comment, anchor);
}
