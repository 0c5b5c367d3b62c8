// Pictures of a sheet on import: each one drawn into a bitmap of its size
// in the cell where it starts, the cell merged over the cells it covers.
#include <algorithm>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "Uwbutils.h"
#include "Uxlspictures.h"

void TRezGridExcelIO::ImportPictures(TExcelFile& Book, long double z)
{
    const Integer count = Book.GetPicturesCount(-1);
    for (Integer i = 0; i < count; i++) {
        // A picture that cannot be shown is left out; the others still come.
        try {
            ImportPicture(Book, i, z);
        } catch (const std::exception&) {
        }
    }
}

// Everything that can fail (reading, decoding, sizing) happens before the
// table is touched, so a failing picture leaves no cell, merge or size behind.
void TRezGridExcelIO::ImportPicture(TExcelFile& Book, int Index, long double z)
{
    TMemoryStream data;
    TXlsImgTypes type = xli_Unknown;
    TClientAnchor anchor;
    Book.GetPicture(-1, Index, &data, type, anchor);
    data.SetPosition(0);
    TPicture decoded;
    bool handled = false;
    SaveImgStreamToGraphic(data, type, decoded, handled);
    if (!handled) throw Exception("Not handled");
    Integer width = 0, height = 0;
    CalcImgDimentions(Book, anchor, width, height);
    TPicture drawn;
    TBitmap* bitmap = drawn.Bitmap();
    const int w = Round(width * z), h = Round(height * z);
    bitmap->SetSize(w, h);
    bitmap->Canvas()->StretchDraw(Rect(0, 0, w, h), decoded.Graphic());

    // Mostly in the next cell when it starts past half a column or row, but
    // never so that it would cover no cell at all.
    const int lastCol = std::max<int>(anchor.Col2, anchor.Col1);
    const int lastRow = std::max<int>(anchor.Row2, anchor.Row1);
    const int firstCol = anchor.Dx1 > 0x200 && anchor.Col1 < lastCol ? anchor.Col1 + 1 : anchor.Col1;
    const int firstRow = anchor.Dy1 > 0x7F && anchor.Row1 < lastRow ? anchor.Row1 + 1 : anchor.Row1;

    TRezUzevirOraz& grid = *CurrentGrid();
    if (AutoResizeGrid) {
        const int cols = lastCol + FGridStartCol - FXlsStartCol + 2;
        if (grid.ColCount() < cols && grid.FixedCols() < cols) grid.SetColCount(cols);
        const int rows = lastRow + FGridStartRow - FXlsStartRow + 2;
        if (grid.RowCount() < rows && grid.FixedRows() < rows) grid.SetRowCount(rows);
    }
    if (anchor.Row1 < FXlsStartRow || FXlsStartCol > anchor.Col1) return;
    if (grid.ColCount() < lastCol + FGridStartCol - FXlsStartCol) return;
    if (grid.RowCount() < lastRow + FGridStartRow - FXlsStartRow) return;

    const int col = FGridStartCol + firstCol - FXlsStartCol;
    const int row = FGridStartRow + firstRow - FXlsStartRow;
    // The block stops at the table's edge.
    const int spanX = std::min(lastCol - firstCol + 1, grid.ColCount() - col);
    const int spanY = std::min(lastRow - firstRow + 1, grid.RowCount() - row);
    if (spanX < 1 || spanY < 1) return;
    grid.CreatePicture(col, row, false, noStretch, 0, haLeft, vaTop)->Assign(drawn);
    if (spanX > 1 || spanY > 1) FPictureBlocks.push_back(TRect(col, row, col + spanX - 1, row + spanY - 1));
}

// The blocks are merged once the cells are in: merged earlier, each cell
// under a picture would write its text into the picture's cell. A block that
// meets a merged range of the sheet gives way to it.
void TRezGridExcelIO::MergePictureBlocks()
{
    TRezUzevirOraz& grid = *CurrentGrid();
    auto meets = [](const TRect& A, const TRect& B) {
        return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
    };
    for (const TRect& block : FPictureBlocks) {
        if (std::any_of(FSheetBlocks.begin(), FSheetBlocks.end(), [&](const TRect& b) { return meets(block, b); }))
            continue;
        grid.MergeCells(block.Left, block.Top, block.Right - block.Left + 1, block.Bottom - block.Top + 1);
    }
    FPictureBlocks.clear();
    FSheetBlocks.clear();
}
