// Pictures on table import: where each one lands, the block it covers, its
// size, and what a picture that cannot be shown leaves behind (nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../vcl/TempFolder.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace rez_grid_excel_pictures_test {

namespace {

// A workbook keeps a bitmap without its 14-byte file header.
std::string Dib(const std::string& Name) { return Graphic(Name).substr(14); }

struct TPic {
    TXlsImgTypes Type;
    std::string Data;
    // 1-based cells; offsets in 1/1024 of a column and 1/255 of a row.
    int Col1, Dx1, Row1, Dy1, Col2, Dx2, Row2, Dy2;
};

// Eight columns of 70 px and eight rows of 20 px, every cell holding its
// place as text, and the given pictures.
std::string PictureBook(const TempFolder& Dir, const std::vector<TPic>& Pics)
{
    const std::string name = Dir.File("pictures.xls");
    TXLSFile book(nullptr);
    book.Connect();
    book.NewFile(1);
    for (int i = 1; i <= 8; i++) {
        book.SetColumnWidth(i, 2560);
        book.SetRowHeight(i, 300);
    }
    for (int r = 1; r <= 8; r++)
        for (int c = 1; c <= 8; c++) book.SetCellValue(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    for (const TPic& p : Pics) {
        TImageProperties a;
        a.Col1 = p.Col1;
        a.dx1 = p.Dx1;
        a.Row1 = p.Row1;
        a.dy1 = p.Dy1;
        a.Col2 = p.Col2;
        a.dx2 = p.Dx2;
        a.Row2 = p.Row2;
        a.dy2 = p.Dy2;
        book.AddImage(p.Data, p.Type, a, at_MoveAndDontResize);
    }
    book.Save(true, name, nullptr, nullptr, nullptr);
    return name;
}

std::unique_ptr<TRezUzevirOraz> Import(const std::string& Name, TRezGridExcelIO& Io)
{
    auto grid = std::make_unique<TRezUzevirOraz>(nullptr);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    Io.SetRezUzevirOraz(grid.get());
    Io.XLSImport(Name);
    return grid;
}

std::string Block(TRezUzevirOraz& Grid, int Col, int Row)
{
    const TRect r = Grid.FullCell(Col, Row);
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + ".." + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

}  // namespace

// Anchors from the sheet to the table cell and block. A start past half a
// column (offset above 512) or row (above 127) moves to the next one, except
// when the picture would then cover no column or row of its own.
TEST(RezGridExcelPictures, AnchorsGiveTheCellAndTheBlock)
{
    const std::string jpeg = Graphic("halves.jpg"), bmp = Dib("halves-24.bmp");
    const struct {
        const char* Case;
        TPic Pic;
        int Col, Row;
        const char* Block;
    } cases[] = {
        {"from its first cell", {xli_Jpeg, jpeg, 2, 0, 2, 0, 4, 0, 4, 0}, 2, 2, "2,2..4,4"},
        {"column offset 600", {xli_Bmp, bmp, 2, 600, 2, 0, 4, 100, 3, 0}, 3, 2, "3,2..4,3"},
        {"column offset 512 stays", {xli_Bmp, bmp, 2, 512, 2, 0, 4, 100, 3, 0}, 2, 2, "2,2..4,3"},
        {"row offset 128", {xli_Jpeg, jpeg, 2, 0, 2, 128, 3, 0, 4, 200}, 2, 3, "2,3..3,4"},
        {"row offset 127 stays", {xli_Jpeg, jpeg, 2, 0, 2, 127, 3, 0, 4, 200}, 2, 2, "2,2..3,4"},
        {"one column, offset 600", {xli_Jpeg, jpeg, 3, 600, 2, 0, 3, 900, 3, 0}, 3, 2, "3,2..3,3"},
        {"one row, offset 200", {xli_Bmp, bmp, 2, 0, 5, 200, 3, 0, 5, 250}, 2, 5, "2,5..3,5"},
        {"one cell, both offsets", {xli_Bmp, bmp, 6, 700, 6, 200, 6, 1000, 6, 250}, 6, 6, "6,6..6,6"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        const std::string name = PictureBook(dir, {c.Pic});
        TRezGridExcelIO io(nullptr);
        auto grid = Import(name, io);
        ASSERT_NE(grid->GetPicture(c.Col, c.Row), nullptr) << c.Case;
        EXPECT_EQ(Block(*grid, c.Col, c.Row), c.Block) << c.Case;
        // Exactly one picture came in.
        int pictures = 0;
        for (int r = 0; r < grid->RowCount(); r++)
            for (int col = 0; col < grid->ColCount(); col++) pictures += grid->GetPicture(col, r) ? 1 : 0;
        EXPECT_EQ(pictures, 1) << c.Case;
        // The base cell keeps its own text, and the texts under the block
        // stay in their own cells.
        const TRect block = grid->FullCell(c.Col, c.Row);
        grid->SplitCells(c.Col, c.Row);
        for (int r = block.Top; r <= block.Bottom; r++)
            for (int col = block.Left; col <= block.Right; col++)
                EXPECT_EQ(grid->Cells(col, r), "r" + std::to_string(r) + "c" + std::to_string(col)) << c.Case;
    }
}

// A merged range of the sheet that meets a picture's block wins: the picture
// stays in its cell without a block; blocks elsewhere are kept.
TEST(RezGridExcelPictures, AMergedRangeOfTheSheetWinsOverAPictureBlock)
{
    TempFolder dir;
    const std::string jpeg = Graphic("halves.jpg");
    std::string name = PictureBook(dir, {{xli_Jpeg, jpeg, 2, 0, 2, 0, 4, 0, 4, 0}, {xli_Jpeg, jpeg, 6, 0, 6, 0, 7, 0, 7, 0}});
    {
        TXLSFile book(nullptr);
        book.Connect();
        book.OpenFile(name);
        book.MergeCells(4, 4, 5, 5);  // rows 4..5, columns 4..5: meets the first block's corner
        name = dir.File("merged.xls");
        book.Save(true, name, nullptr, nullptr, nullptr);
    }
    TRezGridExcelIO io(nullptr);
    auto grid = Import(name, io);
    EXPECT_NE(grid->GetPicture(2, 2), nullptr);
    EXPECT_EQ(Block(*grid, 2, 2), "2,2..2,2");
    EXPECT_EQ(grid->Cells(3, 3), "r3c3");
    EXPECT_EQ(Block(*grid, 4, 4), "4,4..5,5");
    EXPECT_EQ(grid->Cells(4, 4), "r4c4");
    EXPECT_EQ(Block(*grid, 6, 6), "6,6..7,7");
}

// The bitmap has the picture's size on the sheet, times the zoom; the
// picture's pixels are drawn into it.
TEST(RezGridExcelPictures, SizeFollowsTheAnchorAndTheZoom)
{
    TempFolder dir;
    // Two columns of 70 px and two rows of 20 px: 140 x 40.
    const std::string name = PictureBook(dir, {{xli_Bmp, Dib("halves-24.bmp"), 2, 0, 2, 0, 4, 0, 4, 0}});
    const struct {
        bool Saved;
        int Zoom;
        int Width, Height;
    } cases[] = {{true, 100, 140, 40}, {false, 50, 70, 20}, {false, 150, 210, 60}};
    for (const auto& c : cases) {
        TRezGridExcelIO io(nullptr);
        io.ZoomSaved = c.Saved;
        io.SetZoom(c.Zoom);
        auto grid = Import(name, io);
        TPicture* pic = grid->GetPicture(2, 2);
        ASSERT_NE(pic, nullptr) << c.Zoom;
        ASSERT_NE(pic->Graphic(), nullptr);
        EXPECT_EQ(pic->Graphic()->ClassName(), "TBitmap");
        EXPECT_EQ(pic->Width(), c.Width) << c.Zoom;
        EXPECT_EQ(pic->Height(), c.Height) << c.Zoom;
        TBitmap* bmp = pic->Bitmap();
        // halves-24.bmp: red above, blue below, stretched over the whole bitmap.
        EXPECT_EQ(bmp->Pixel(c.Width / 2, 1), clRed) << c.Zoom;
        EXPECT_EQ(bmp->Pixel(c.Width - 2, c.Height - 2), clBlue) << c.Zoom;
    }

    TRezGridExcelIO off(nullptr);
    off.Options()->ImportImages = false;
    auto grid = Import(name, off);
    EXPECT_EQ(grid->GetPicture(2, 2), nullptr);
    EXPECT_EQ(Block(*grid, 2, 2), "2,2..2,2");
}

// A picture that cannot be shown (a kind the table does not decode, or bytes
// that are no picture) leaves the table as if it were not there: no picture,
// no merged block over the cells it would have covered, no growth; the
// pictures after it still come.
TEST(RezGridExcelPictures, APictureThatFailsLeavesTheTableAsItWas)
{
    const std::string jpeg = Graphic("halves.jpg");
    const struct {
        const char* Case;
        TXlsImgTypes Type;
        std::string Data;
    } cases[] = {
        {"png is not handled", xli_Png, Graphic("halves.png")},
        {"jpeg bytes broken", xli_Jpeg, std::string("\xFF\xD8\xFF\xE0 broken", 10) + std::string(200, 'x')},
        {"bmp bytes broken", xli_Bmp, std::string(60, '\x7F')},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // The failing picture reaches beyond the sheet's cells (column 10,
        // row 12); a good one follows it.
        const std::string name = PictureBook(
            dir, {{c.Type, c.Data, 2, 0, 2, 0, 10, 0, 12, 0}, {xli_Jpeg, jpeg, 6, 0, 6, 0, 7, 0, 7, 0}});
        TRezGridExcelIO io(nullptr);
        auto grid = Import(name, io);
        EXPECT_EQ(grid->GetPicture(2, 2), nullptr) << c.Case;
        for (int r = 2; r <= 8; r++)
            for (int col = 2; col <= 8; col++) {
                if (r >= 6 && r <= 7 && col >= 6 && col <= 7) continue;
                EXPECT_EQ(Block(*grid, col, r), std::to_string(col) + "," + std::to_string(r) + ".." +
                                                     std::to_string(col) + "," + std::to_string(r))
                    << c.Case;
                EXPECT_EQ(grid->Cells(col, r), "r" + std::to_string(r) + "c" + std::to_string(col)) << c.Case;
            }
        // Eight sheet columns and rows from cell (1, 1), plus the good
        // picture's spare column and row: the failed one added nothing.
        EXPECT_EQ(grid->ColCount(), 9) << c.Case;
        EXPECT_EQ(grid->RowCount(), 9) << c.Case;
        EXPECT_NE(grid->GetPicture(6, 6), nullptr) << c.Case;
        EXPECT_EQ(Block(*grid, 6, 6), "6,6..7,7") << c.Case;
    }
}

// LibreOffice's workbook (tools/make_gridimport_fixtures.py): a JPEG from B1
// to C3 and, from B4 to C6, a bitmap that LibreOffice keeps as PNG.
TEST(RezGridExcelPictures, PeerWorkbookShowsItsJpegAndLeavesOutThePng)
{
    TRezGridExcelIO io(nullptr);
    auto grid = Import(std::string(WENDOLAX_TEST_DATA) + "/gridimport/pictures.xls", io);
    EXPECT_EQ(grid->Cells(1, 1), "写真");
    TPicture* jpeg = grid->GetPicture(2, 1);
    ASSERT_NE(jpeg, nullptr);
    // Measured from the anchor with 256/7 column units and 15 twips a pixel
    // (LibreOffice measures its columns by its own font and drew it 113 px wide).
    EXPECT_EQ(jpeg->Width(), 94);
    EXPECT_EQ(jpeg->Height(), 45);
    // Red above, blue below, give or take the JPEG's rounding.
    const TColor above = ColorToRGB(jpeg->Bitmap()->Pixel(47, 2)), below = ColorToRGB(jpeg->Bitmap()->Pixel(47, 42));
    EXPECT_GT(above & 0xFF, 230u);
    EXPECT_LT((above >> 16) & 0xFF, 24u);
    EXPECT_GT((below >> 16) & 0xFF, 230u);
    EXPECT_LT(below & 0xFF, 24u);
    EXPECT_EQ(Block(*grid, 2, 1), "2,1..3,3");
    grid->SplitCells(2, 1);
    EXPECT_EQ(grid->Cells(2, 2), "under the jpeg");

    EXPECT_EQ(grid->GetPicture(2, 4), nullptr);
    EXPECT_EQ(Block(*grid, 2, 4), "2,4..2,4");
    EXPECT_EQ(Block(*grid, 2, 5), "2,5..2,5");
    EXPECT_EQ(grid->Cells(1, 4), "bmp");
    EXPECT_EQ(grid->Cells(2, 5), "under the bmp");
    EXPECT_EQ(grid->Cells(3, 5), "beside it");
}

}  // namespace rez_grid_excel_pictures_test
