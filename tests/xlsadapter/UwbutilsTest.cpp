/*
 * Checks the conversion between pixel sizes and cell anchors for pictures, and the choice of a
 * palette entry for a colour. Offsets within a cell are fractions of that cell, 1024 parts across
 * and 255 down, so the results depend on the column widths and row heights set in the fake
 * workbook. One group of tests goes from pixels to anchor, another from anchor back to pixels.
 */
#include <gtest/gtest.h>

#include "FakeWorkbook.h"
#include "Uwbutils.h"

namespace uwbutils_test {

namespace {

// Columns are 70 pixels and rows 20 unless a case says otherwise.
struct PlaceCase {
    const char* Name;
    std::map<Integer, Integer> ColWidths;  // 1/256 of a character
    Integer Row, Col, dh, dw, Height, Width;
    TImageProperties Expected;  // Col1, dx1, Row1, dy1, Col2, dx2, Row2, dy2
};

// In the second case 100 pixels pass column 1 and leave 30 of 70 in column 2: 30 / 70 * 1024
// rounds to 439. The end at 170 pixels lies 30 into column 3. In the last case 1400 pixels need 20
// columns, so the start moves back from 250 to 237 to end at column 256.
const PlaceCase PlaceCases[] = {
    {"inside one cell", {}, 1, 1, 0, 0, 20, 35, {1, 0, 1, 0, 1, 512, 1, 255, ""}},
    {"offsets move to later cells", {}, 1, 1, 50, 100, 20, 70, {2, 439, 3, 128, 3, 439, 4, 128, ""}},
    {"row and column below 1", {}, -3, 0, 9, 9, 10, 10, {1, 0, 1, 0, 1, 146, 1, 128, ""}},
    {"starts in a zero-width column", {{2, 0}}, 1, 2, 0, 0, 20, 35, {3, 0, 1, 0, 3, 512, 1, 255, ""}},
    {"spans a zero-width column", {{2, 0}}, 1, 1, 0, 0, 20, 80, {1, 0, 1, 0, 3, 146, 1, 255, ""}},
    {"ends after zero-width columns", {{2, 0}, {3, 0}}, 1, 1, 0, 0, 20, 70, {1, 0, 1, 0, 1, 1024, 1, 255, ""}},
    {"wider than the sheet", {}, 1, 250, 0, 0, 20, 20 * 70, {237, 0, 1, 0, 256, 1024, 1, 255, ""}},
};

TEST(PicturePlacement, CellsAndOffsetsOfAPicture) {
    for (const PlaceCase& C : PlaceCases) {
        SCOPED_TRACE(C.Name);
        TFakeWorkbook W;
        W.ColWidths = C.ColWidths;
        TImageProperties P;
        // A leftover value shows that the call sets the offset even where the result is 0.
        P.dx1 = 999;
        CalcImgCells(&W, C.Row, C.Col, C.dh, C.dw, C.Height, C.Width, P);
        const TImageProperties& E = C.Expected;
        EXPECT_EQ(P.Col1, E.Col1);
        EXPECT_EQ(P.dx1, E.dx1);
        EXPECT_EQ(P.Row1, E.Row1);
        EXPECT_EQ(P.dy1, E.dy1);
        EXPECT_EQ(P.Col2, E.Col2);
        EXPECT_EQ(P.dx2, E.dx2);
        EXPECT_EQ(P.Row2, E.Row2);
        EXPECT_EQ(P.dy2, E.dy2);
    }
}

TEST(PicturePlacement, RowsUseTheirOwnHeightOnlyWhenTheyHoldARow) {
    TFakeWorkbook W;
    W.RowHeights[1] = 600;  // 40 pixels
    W.RowHeights[2] = 0;    // zero height: stepped over
    TImageProperties P;
    // The 50 pixels use up the 40 of row 1 and nothing of row 2, which leaves 10 for row 3.
    CalcImgCells(&W, 1, 1, 0, 0, 50, 10, P);
    EXPECT_EQ(P.Row1, 1);
    EXPECT_EQ(P.Row2, 3);
    EXPECT_EQ(P.dy2, 128);  // 10 of the 20 pixels of the empty row 3
}

TEST(PicturePlacement, ASheetOfZeroWidthColumnsEndsTheSearch) {
    TFakeWorkbook W;
    W.DefaultColWidth = 0;
    TImageProperties P;
    CalcImgCells(&W, 1, 1, 0, 0, 10, 10, P);
    // With no width to use up, the search must stop at the last column, and moving the start left
    // must not go below column 1.
    EXPECT_EQ(P.Col2, 256);
    EXPECT_GE(P.Col1, 1);
}

TEST(PicturePlacement, NoWorkbookIsAnError) {
    TImageProperties P;
    try {
        CalcImgCells(nullptr, 1, 1, 0, 0, 10, 10, P);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrNoOpenFile);
    }
}

TEST(PicturePlacement, DimensionsOfAnAnchor) {
    TFakeWorkbook W;
    W.ColWidths[2] = 0;
    // Starts halfway into column 1 (512 of 1024, 35 pixels) and 51 of 255 into row 1 (4 pixels);
    // ends a quarter into column 3 (17.5 pixels) and at the bottom of row 2. Column 2 adds no
    // width.
    const TClientAnchor A{0, 1, 512, 1, 51, 3, 256, 2, 255};
    long double X = 0, Y = 0, Width = 0, Height = 0;
    CalcImgDimentions(W, A, X, Y, Width, Height);
    EXPECT_DOUBLE_EQ(double(X), 35);
    EXPECT_DOUBLE_EQ(double(Y), 4);
    EXPECT_DOUBLE_EQ(double(Width), 70 + 0 - 35 + 17.5);
    EXPECT_DOUBLE_EQ(double(Height), 20 - 4 + 20);
    CalcImgDimentions(W, A, Width, Height);
    EXPECT_DOUBLE_EQ(double(Width), 52);  // 52.5, halves to even
    Integer IW = 0, IH = 0;
    CalcImgDimentions(W, A, IW, IH);
    EXPECT_EQ(IW, 52);
    EXPECT_EQ(IH, 36);
}

TEST(PaletteMatch, NearestOfTheFirst55Entries) {
    TFakeWorkbook W;
    // Entry numbers are one above the index, so grey 4 * i is entry i + 1. Grey 12 is entry 4, and
    // grey 13 is nearer to it than to 16.
    for (Integer i = 0; i < 56; ++i) W.Palette[i] = 0x010101 * (i * 4);  // greys
    W.Palette[55] = 0x00FF00;  // entry 56: pure green
    W.Palette[9] = 0x00C000;   // entry 10
    W.Palette[19] = 0x00C000;  // entry 20: same colour, later
    EXPECT_EQ(MatchNearestColor(W, 0x00FF00), 10);  // never 56
    // On equal distance the earlier entry wins, 10 and not 20.
    EXPECT_EQ(MatchNearestColor(W, 0x00C000), 10);
    EXPECT_EQ(MatchNearestColor(W, 0x0C0C0C), 4);
    EXPECT_EQ(MatchNearestColor(W, 0x0D0D0D), 4);
}

}  // namespace

}  // namespace uwbutils_test
