// The look of a cell before it is drawn: colours by their sources in order,
// packed alignments, the size a cell graphic reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RezGrid.h"

namespace rez_grid_cell_look_test {

namespace {

// Gathers everything GetVisualProperties reports about a cell, so that a test can ask for one part
// in a single expression. The values set here are what the call starts from.
struct TLook {
    TGridDrawState State;
    TColor Brush = clNone, ColorTo = clNone, Mirror = clNone, MirrorTo = clNone, FontColor = clNone;
    TFontStyles FontStyle;
    TCellGradientDirection Dir = GradientVertical;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool Wrap = true;
};

// Select says whether the grid's selection is looked at, and Remap whether ACol is a displayed
// column (true) or a real one (false).
TLook LookOf(TRezUzevirOraz& G, int ACol, int ARow, TGridDrawState State = {}, bool Print = false,
             bool Select = true, bool Remap = true) {
    TLook L;
    // The state goes both ways: it is handed over as the caller gave it and comes back with
    // gdFixed or gdSelected added or removed, which several tests check.
    L.State = State;
    TBrush B;
    TFont F;
    G.GetVisualProperties(ACol, ARow, L.State, Print, Select, Remap, &B, L.ColorTo, L.Mirror, L.MirrorTo, &F, L.HA,
                          L.VA, L.Wrap, L.Dir);
    L.Brush = B.Color();
    L.FontColor = F.Color();
    L.FontStyle = F.Style();
    return L;
}

// The table has no owner, so the unique_ptr alone frees it. Its colour is set to clWindow so that
// tests know the brush of a cell nothing else colours. The default fixed row 0 and fixed column 0
// are kept and relied on.
std::unique_ptr<TRezUzevirOraz> Table(int Cols = 5, int Rows = 6) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    G->SetColor(clWindow);
    return G;
}

TEST(CellLook, FixedCellsTakeTheFixedColourUnlessTheirRecordGivesOne) {
    auto G = Table();
    G->SetColors(1, 0, clRed);   // a plain cell record: its colour comes back
    G->SetColors(2, 0, clRed);
    G->AddCheckBox(2, 0, true, false);   // a check box keeps the fixed colour
    const TLook Plain = LookOf(*G, 1, 0);
    EXPECT_EQ(Plain.Brush, clRed);
    EXPECT_TRUE(Plain.State.Contains(gdFixed));
    EXPECT_EQ(LookOf(*G, 2, 0).Brush, G->FixedColor());
    EXPECT_EQ(LookOf(*G, 3, 0).Brush, G->FixedColor());
    EXPECT_EQ(LookOf(*G, 0, 3).Brush, G->FixedColor());
    // Printing leaves the state alone.
    EXPECT_FALSE(LookOf(*G, 3, 0, {}, true).State.Contains(gdFixed));
}

// A body cell the owner makes fixed is drawn as a header: the fixed colour
// and the fixed font, on screen only.
TEST(CellLook, ABodyCellMadeFixedTakesTheFixedFont) {
    auto G = Table();
    // This event passes the row before the column, unlike most calls on the grid. Swapped, the
    // test would mark cell (3, 2) and not (2, 3).
    G->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& Fixed) { Fixed = ACol == 2 && ARow == 3; };
    G->FixedFont()->SetColor(clMaroon);
    G->FixedFont()->SetStyle(TFontStyles{fsBold});
    G->Font()->SetColor(clNavy);
    const TLook Made = LookOf(*G, 2, 3);
    EXPECT_TRUE(Made.State.Contains(gdFixed));
    EXPECT_EQ(Made.Brush, G->FixedColor());
    EXPECT_EQ(Made.FontColor, clMaroon);
    EXPECT_TRUE(Made.FontStyle.Contains(fsBold));
    // The neighbour in the same row shows that the fixed font stays with the one cell the owner
    // named.
    const TLook Beside = LookOf(*G, 1, 3);
    EXPECT_EQ(Beside.FontColor, clNavy);
    EXPECT_FALSE(Beside.FontStyle.Contains(fsBold));
    EXPECT_NE(LookOf(*G, 2, 3, {}, true).FontColor, clMaroon) << "print keeps its own fonts";
}

TEST(CellLook, BandsAlternateBelowTheFixedRowsAndSkipFootersAndOwnColours) {
    auto G = Table(4, 9);
    G->Bands()->SetActive(true);
    G->Bands()->SetPrimaryColor(clAqua);
    G->Bands()->SetSecondaryColor(clLime);
    G->Bands()->SetPrimaryLength(2);
    G->Bands()->SetSecondaryLength(1);
    G->SetFixedFooters(1);
    G->SetColors(2, 4, clRed);
    // The selection test is off, so that a selected cell's colour cannot cover the band beneath
    // it.
    const auto Brush = [&](int ACol, int ARow) { return LookOf(*G, ACol, ARow, {}, false, false).Brush; };
    // Indexed by row, so the entry for the fixed row 0 is only a filler. Bands repeat every 2 + 1
    // = 3 rows counted from row 1: row 3 is (3 - 1) % 3 = 2, the secondary colour, and row 4
    // starts again with the primary one.
    const TColor Want[] = {clNone, clAqua, clAqua, clLime, clAqua, clAqua, clLime, clAqua};
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(Brush(1, r), Want[r]) << r;
    // Row 4 is in a primary band, so clRed here shows that a cell's own colour beats the band.
    EXPECT_EQ(Brush(2, 4), clRed);
    EXPECT_EQ(Brush(1, 8), G->FixedColor());   // the footer row
    // Printing bands only with Bands.Print.
    EXPECT_EQ(LookOf(*G, 1, 3, {}, true).Brush, clWindow);
    G->Bands()->SetPrint(true);
    EXPECT_EQ(LookOf(*G, 1, 3, {}, true).Brush, clLime);
}

// The fixed right columns count displayed columns; the print and export
// paths ask with real columns (no remapping), which are mapped first.
TEST(CellLook, FixedRightColumnsAreFoundByTheirDisplayedIndex) {
    auto G = Table(6, 4);
    G->SetFixedRightCols(1);
    G->HideColumn(1);   // real columns 4 and 5 show as 3 and 4
    ASSERT_EQ(G->ColCount(), 5);
    struct Case {
        const char* Name;
        int Col;
        bool Print, Remap;
        TColor Brush;
    };
    // Of the 5 displayed columns the last, index 4, is fixed. Real column 5 maps to 5 - 1 = 4 and
    // is fixed, while real 4 maps to 3 and is not. If the mapping were left out, real 4 would be
    // taken for displayed 4 and wrongly get the fixed colour.
    const Case Cases[] = {
        {"print, real 4 (shown 3)", 4, true, false, clWindow},
        {"print, real 5 (shown 4)", 5, true, false, G->FixedColor()},
        {"screen, shown 3", 3, false, true, clWindow},
        {"screen, shown 4", 4, false, true, G->FixedColor()},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(LookOf(*G, K.Col, 2, {}, K.Print, false, K.Remap).Brush, K.Brush) << K.Name;
}

TEST(CellLook, SelectionColoursWinOnScreenAndTheOwnersColourInPrint) {
    auto G = Table();
    G->SetSelection(TGridRect{1, 1, 2, 2});
    G->OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush* B, TFont* F) {
        B->SetColor(clRed);
        F->SetColor(clBlue);
    };
    // The same handler serves both ways, so any difference between the screen and print results
    // comes from the grid and not from the owner.
    G->OnGetCellPrintColor = G->OnGetCellColor;
    struct Case {
        const char* Name;
        bool Print, Select;
        TColor Brush, Font;
        bool Selected;
    };
    // At the selected cell (1, 1) the selection overrides the owner's colours only on screen with
    // the selection test on. In the other two cases the owner's red and blue stay, and gdSelected
    // is not reported.
    const Case Cases[] = {
        {"screen", false, true, 0xEACAB6, clBlack, true},
        {"print", true, true, clRed, clBlue, false},
        {"no selection test", false, false, clRed, clBlue, false},
    };
    for (const Case& K : Cases) {
        const TLook L = LookOf(*G, 1, 1, {}, K.Print, K.Select);
        EXPECT_EQ(L.Brush, K.Brush) << K.Name;
        EXPECT_EQ(L.FontColor, K.Font) << K.Name;
        EXPECT_EQ(L.State.Contains(gdSelected), K.Selected) << K.Name;
    }
    // Outside the selection the owner has the last word on screen too.
    EXPECT_EQ(LookOf(*G, 3, 3).Brush, clRed);
    // No selection text colour: the cell's own text colour stays.
    G->SetSelectionTextColor(clNone);
    // The cell's text colour at this point is the blue set by the owner's handler, which the
    // selection no longer replaces.
    EXPECT_EQ(LookOf(*G, 1, 1).FontColor, clBlue);
    // A selection gradient comes whole.
    G->SetSelectionColorTo(clWhite);
    G->SetSelectionMirrorColor(clYellow);
    G->SetSelectionMirrorColorTo(clLime);
    // Cell (2, 2) is the far corner of the selection, whose bounds are inclusive.
    const TLook L = LookOf(*G, 2, 2);
    EXPECT_EQ(L.ColorTo, clWhite);
    EXPECT_EQ(L.Mirror, clYellow);
    EXPECT_EQ(L.MirrorTo, clLime);
}

TEST(CellLook, ASelectedCellsGradientRunsVertically) {
    auto G = Table();
    G->SetColors(1, 1, clRed);
    G->SetColorsTo(1, 1, clBlue);
    G->SetGradientDir(1, 1, GradientHorizontal);
    const TLook Plain = LookOf(*G, 1, 1, {}, false, false);
    EXPECT_EQ(Plain.Dir, GradientHorizontal);
    EXPECT_EQ(Plain.ColorTo, clBlue);
    // gdSelected passed in by the caller is enough: the selection test is off here, yet the cell's
    // horizontal direction gives way to the vertical one.
    EXPECT_EQ(LookOf(*G, 1, 1, TGridDrawState{gdSelected}, false, false).Dir, GradientVertical);
}

TEST(CellLook, DisjunctCellSelectionColoursTheListedCellsAndNotTheCurrentOne) {
    auto G = Table();
    G->MouseActions()->SetDisjunctCellSelect(true);
    G->SelectedCells()->Add(3, 2);
    G->SetCol(1);
    G->SetRow(1);
    EXPECT_EQ(LookOf(*G, 3, 2).Brush, 0xEACAB6);
    // The caller says the current cell is selected, but it is not in the list of selected cells,
    // so the flag must be taken out again and the plain colour kept.
    const TLook Current = LookOf(*G, 1, 1, TGridDrawState{gdSelected});
    EXPECT_EQ(Current.Brush, clWindow);
    EXPECT_FALSE(Current.State.Contains(gdSelected));
}

TEST(CellLook, AlignmentsComePackedWithTheOwnerHavingTheLastWord) {
    auto G = Table();
    G->SetVAlignment(vtaCenter);
    // The horizontal alignment is in the low byte and the vertical one in the bits from 8 up.
    // Since << binds tighter than |, only the vertical value is shifted.
    EXPECT_EQ(G->GetCellAlignment(1, 1), taLeftJustify | vtaCenter << 8);
    G->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& HA, TVAlignment& VA) {
        if (ACol == 2 && ARow == 2) {
            HA = taCenter;
            VA = vtaBottom;
        }
    };
    EXPECT_EQ(G->GetCellAlignment(2, 2), taCenter | vtaBottom << 8);
    // The same handler must also reach GetVisualProperties, so that the packed value and the look
    // used for drawing agree.
    const TLook L = LookOf(*G, 2, 2);
    EXPECT_EQ(L.HA, taCenter);
    EXPECT_EQ(L.VA, vtaBottom);
}

TEST(CellLook, AutoNumAlignRightAlignsNumbersAndFormulaResults) {
    class TCalcTable : public TRezUzevirOraz {
    public:
        using TRezUzevirOraz::TRezUzevirOraz;
        // Stands in for a formula engine with two known formulas, one giving a number and one a
        // text. Any other text comes back unchanged, so that ordinary cells are not taken for
        // formulas.
        std::string CalcCell(int ACol, int ARow) override {
            const std::string T = GetCellEx(ACol, ARow);
            return T == "=1+2" ? "3" : T == "=A1" ? "abc" : T;
        }
    };
    TCalcTable G(nullptr);
    G.SetColCount(3);
    G.SetRowCount(3);
    G.SetAutoNumAlign(true);
    struct Case {
        const char* Text;
        bool LeftProperty;
        TAlignment Want;
    };
    // A left alignment set on the cell wins over a typed number ("12.5" stays left) but not over a
    // formula's numeric result ("=1+2" still goes right). What counts for a formula is its result:
    // "=A1" gives "abc" and stays left. A date is not taken as a number.
    const Case Cases[] = {
        {"12.5", false, taRightJustify}, {"12.5", true, taLeftJustify}, {"-7", false, taRightJustify},
        {"1.5E3", false, taRightJustify}, {"abc", false, taLeftJustify}, {"2026/12/13", false, taLeftJustify},
        {"=1+2", false, taRightJustify}, {"=1+2", true, taRightJustify}, {"=A1", false, taLeftJustify},
    };
    for (const Case& K : Cases) {
        // Drops the alignment an earlier case may have set on this cell, which would otherwise
        // carry over into the next one.
        G.ClearPropCell(1, 1);
        G.SetCellEx(1, 1, K.Text);
        if (K.LeftProperty) G.SetAlignments(1, 1, taLeftJustify);
        // The mask keeps the horizontal part of the packed alignment.
        EXPECT_EQ(G.GetCellAlignment(1, 1) & 0xFF, K.Want) << K.Text << " " << K.LeftProperty;
    }
    G.SetAutoNumAlign(false);
    G.SetCellEx(1, 1, "12.5");
    EXPECT_EQ(G.GetCellAlignment(1, 1) & 0xFF, taLeftJustify);
}

TEST(CellLook, GraphicDetailsGiveEachKindsSizeAndWhetherTextIsDrawn) {
    auto G = Table(6, 12);
    // No image is ever added. The image kinds take their size from the list's 20 x 18 setting, not
    // from a picture.
    TImageList Images(nullptr, 20, 18);
    G->SetGridImages(&Images);
    TBitmap Bitmap(10, 7);
    G->AddBitmap(1, 1, &Bitmap, false, haBeforeText, vaCenter);
    G->AddCheckBox(1, 2, false, false);
    G->AddCheckBox(1, 3, false, true);
    G->AddRadio(1, 4, 0, 0, nullptr);
    G->AddProgressPie(1, 5, clRed, 50);
    G->AddButton(1, 6, 30, 12, "ok", haRight, vaBottom);
    G->AddImageIdx(1, 7, 0, haLeft, vaTop);
    G->AddMultiImage(1, 8, true, haLeft, vaTop);
    // Three indexes make the cell 3 x 20 = 60 wide and 18 high side by side, or 20 wide and 3 x 18
    // = 54 high when stacked further down.
    G->GetCellImages(1, 8)->Add(0);
    G->GetCellImages(1, 8)->Add(1);
    G->GetCellImages(1, 8)->Add(2);
    G->GetCellGraphic(1, 8)->CellBoolean = true;   // side by side
    G->CreatePicture(1, 9, false, noStretch, 0, haLeft, vaTop);   // nothing loaded
    G->AddProgress(1, 10, clBlue, clBlack);
    struct Case {
        int Row, W, H;
        bool Text;
    };
    // Text is false for the data check box in row 3 but true for the plain one in row 2: the first
    // is drawn from the cell's text, which is therefore not shown as well. A kind that reports 0 x
    // 0 claims no space of its own beside the text.
    const Case Cases[] = {{1, 10, 7, true},  {2, 15, 15, true}, {3, 15, 15, false}, {4, 0, 0, false},
                          {5, 20, 20, true}, {6, 30, 12, true}, {7, 20, 18, true},  {8, 60, 18, true},
                          {9, 0, 0, true},   {10, 0, 0, false}};
    for (const Case& K : Cases) {
        // Started with values no case expects, and Text with the opposite of the wanted one, so
        // that an output left unwritten fails the check.
        int W = -1, H = -1;
        bool Text = !K.Text;
        TCellHAlign HA;
        TCellVAlign VA;
        ASSERT_NE(G->GetGraphicDetails(1, K.Row, W, H, Text, HA, VA), nullptr) << K.Row;
        EXPECT_EQ(W, K.W) << K.Row;
        EXPECT_EQ(H, K.H) << K.Row;
        EXPECT_EQ(Text, K.Text) << K.Row;
    }
    int W, H;
    bool Text;
    TCellHAlign HA;
    TCellVAlign VA;
    // The alignments reported are those given to AddButton, haRight and vaBottom.
    G->GetGraphicDetails(1, 6, W, H, Text, HA, VA);
    EXPECT_EQ(HA, haRight);
    EXPECT_EQ(VA, vaBottom);
    G->GetCellGraphic(1, 8)->CellBoolean = false;   // one under the other
    G->GetGraphicDetails(1, 8, W, H, Text, HA, VA);
    EXPECT_EQ(W, 20);
    EXPECT_EQ(H, 54);
    // Without the image list the image kinds have no size.
    G->SetGridImages(nullptr);
    for (int Row : {7, 8}) {
        G->GetGraphicDetails(1, Row, W, H, Text, HA, VA);
        EXPECT_EQ(W, 0) << Row;
        EXPECT_EQ(H, 0) << Row;
    }
    // A cell with no graphic returns null but still fills the outputs: no width, and text to be
    // drawn. A caller may use them without testing the pointer first.
    EXPECT_EQ(G->GetGraphicDetails(2, 2, W, H, Text, HA, VA), nullptr);
    EXPECT_EQ(W, 0);
    EXPECT_TRUE(Text);
}

}  // namespace

}  // namespace rez_grid_cell_look_test
