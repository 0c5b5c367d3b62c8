// Painting a table cell: the owner's colour, alignment, wrap and number
// format events are asked for every cell and their answers reach the canvas.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_paint_test {

namespace {

using Cell = std::pair<int, int>;   // (column, row)

struct TPainted {
    std::unique_ptr<TRezUzevirOraz> Grid;
    TRecordingCanvas* Canvas = nullptr;

    TPainted(int Cols, int Rows) : Grid(std::make_unique<TRezUzevirOraz>(nullptr)) {
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows);
        auto C = std::make_unique<TRecordingCanvas>(600, 300);
        Canvas = C.get();
        Grid->SetCanvas(std::move(C));
    }

    // The log line of the text drawn for Text, or "" when none was drawn.
    std::string TextLine(const std::string& Text) const {
        const std::string Prefix = "DrawText(\"" + Text + "\",";
        for (const std::string& L : Canvas->Log())
            if (L.rfind(Prefix, 0) == 0) return L;
        return "";
    }
    unsigned Flags(const std::string& Text) const {
        const std::string L = TextLine(Text);
        const size_t At = L.find(",$");
        return At == std::string::npos ? ~0u : unsigned(std::stoul(L.substr(At + 2), nullptr, 16));
    }
    // The brush of the fill over the whole cell.
    std::string Fill(int ACol, int ARow) const {
        const TRect R = Grid->CellRect(ACol, ARow);
        const std::string Prefix = "FillRect(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + ",";
        for (const std::string& L : Canvas->Log())
            if (L.rfind(Prefix, 0) == 0) return L.substr(L.find("brush="));
        return "";
    }
};

bool Has(const std::string& Line, const std::string& Part) { return Line.find(Part) != std::string::npos; }

TEST(RezGridPaint, EveryCellAsksTheFourEventsAndIsDrawnWithTheirAnswers) {
    TPainted P(5, 4);
    TRezUzevirOraz& G = *P.Grid;
    const std::map<Cell, std::string> Texts = {
        {{1, 1}, "centre"}, {{2, 1}, "3.14159"}, {{3, 1}, "7"},   {{4, 1}, "a long text that wraps"},
        {{2, 2}, "2.5"},    {{3, 2}, "7.6"},     {{2, 3}, "abc"}, {{4, 3}, "plain"},
    };
    for (const auto& [C, T] : Texts) G.SetCellEx(C.first, C.second, T);
    G.SetCol(4);
    G.SetRow(3);

    std::map<std::string, std::set<Cell>> Asked;
    std::set<Cell> FormatAsked;
    G.OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont* AFont) {
        Asked["colour"].insert({ACol, ARow});
        if (ACol == 2 && ARow == 1) {
            ABrush->SetColor(clRed);
            AFont->SetColor(clBlue);
        }
    };
    G.OnGetAlignment = [&](TObject*, int ARow, int ACol, TAlignment& HA, TVAlignment& VA) {
        Asked["alignment"].insert({ACol, ARow});
        if (ACol == 1 && ARow == 1) {
            HA = taCenter;
            VA = vtaCenter;
        }
        if (ACol == 3) HA = taRightJustify;
    };
    G.OnGetWordWrap = [&](TObject*, int ACol, int ARow, bool& WordWrap) {
        Asked["wrap"].insert({ACol, ARow});
        WordWrap = ACol == 4 && ARow == 1;
    };
    G.OnGetFloatFormat = [&](TObject*, int ACol, int ARow, bool& IsFloat, std::string& Format) {
        FormatAsked.insert({ACol, ARow});
        if (ACol == 2) Format = "%.1f";
        if (ACol == 3) Format = "%d";
        if (ARow == 2 && ACol == 2) IsFloat = false;
    };
    G.Perform(WM_PAINT);

    // Colour, alignment and wrap are asked for every cell, fixed ones too.
    std::set<Cell> All;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) All.insert({c, r});
    for (const char* Event : {"colour", "alignment", "wrap"}) EXPECT_EQ(Asked[Event], All) << Event;
    // The number format only for cells whose text is a number.
    EXPECT_EQ(FormatAsked, (std::set<Cell>{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));

    // The brush the colour event sets is the cell's background; its font the text's.
    EXPECT_EQ(P.Fill(2, 1).rfind("brush=" + ColorToString(clRed), 0), 0u) << P.Fill(2, 1);
    EXPECT_TRUE(Has(P.TextLine("3.1"), "," + ColorToString(clBlue) + ",")) << P.TextLine("3.1");
    EXPECT_EQ(P.Fill(3, 1).rfind("brush=" + ColorToString(G.Color()), 0), 0u) << P.Fill(3, 1);

    struct Case {
        const char* Shown;
        unsigned Want, Not;
    };
    const Case cases[] = {
        {"centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_WORDBREAK | DT_RIGHT},
        {"3.1", DT_SINGLELINE, DT_CENTER | DT_VCENTER | DT_RIGHT | DT_WORDBREAK},
        {"7", DT_RIGHT | DT_SINGLELINE, DT_CENTER},
        {"a long text that wraps", DT_WORDBREAK, DT_SINGLELINE | DT_CENTER},
        {"2.5", DT_SINGLELINE, DT_WORDBREAK},   // the handler said it is no number
        {"7.6", DT_RIGHT, DT_CENTER},           // "%d" does not take 7.6: the stored text
        {"abc", DT_SINGLELINE, DT_WORDBREAK},
    };
    for (const Case& K : cases) {
        ASSERT_NE(P.TextLine(K.Shown), "") << K.Shown;
        EXPECT_EQ(P.Flags(K.Shown) & K.Want, K.Want) << K.Shown << " " << P.TextLine(K.Shown);
        EXPECT_EQ(P.Flags(K.Shown) & K.Not, 0u) << K.Shown << " " << P.TextLine(K.Shown);
    }
    EXPECT_EQ(P.TextLine("3.14159"), "");

    // The text keeps the margins inside the cell's grid lines.
    const TRect R = G.CellRect(1, 1);
    const std::string Rect = "(" + std::to_string(R.Left + 1 + 2) + "," + std::to_string(R.Top + 1 + 2) + ",";
    EXPECT_TRUE(Has(P.TextLine("centre"), Rect)) << P.TextLine("centre") << " " << Rect;
}

TEST(RezGridPaint, HiddenColumnsGiveTheEventsTheRealColumn) {
    TPainted P(5, 3);
    TRezUzevirOraz& G = *P.Grid;
    G.SetCellEx(2, 1, "real two");
    G.SetCellEx(3, 1, "real three");
    G.HideColumn(2);
    std::set<int> ColourCols;
    G.OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont*) {
        if (ARow == 1) ColourCols.insert(ACol);
        if (ACol == 3 && ARow == 1) ABrush->SetColor(clLime);
    };
    G.Perform(WM_PAINT);
    EXPECT_EQ(P.TextLine("real two"), "");
    ASSERT_NE(P.TextLine("real three"), "");
    EXPECT_EQ(ColourCols.count(2), 0u);
    EXPECT_EQ(ColourCols.count(3), 1u);
    // Real column 3 is shown in display column 2.
    EXPECT_EQ(P.Fill(2, 1).rfind("brush=" + ColorToString(clLime), 0), 0u) << P.Fill(2, 1);
}

TEST(RezGridPaint, FormattedCellFollowsTheNumberFormatEvent) {
    TPainted P(3, 3);
    TRezUzevirOraz& G = *P.Grid;
    struct Case {
        const char* Stored;
        const char* Format;   // nullptr: the handler leaves the table's "%.2f"
        bool IsFloat;
        const char* Want;
    };
    const Case cases[] = {
        {"3", nullptr, true, "3.00"},
        {"0.5", nullptr, true, "0.50"},
        {"7", "%d", true, "7"},
        {"12.345", "%.1f", true, "12.3"},
        {"12.345", "%.1f", false, "12.345"},
        {"2", "%.1f dB", true, "2.0 dB"},   // the "d" of a unit is no integer directive
        {"2", "%5d", true, "    2"},
        {"2.5", "%d", true, "2.5"},        // no integer: the stored text
        {"3", "%.2f %.2f", true, "3"},     // one value for two directives
        {"1e999", nullptr, true, "1e999"},  // a number the float reader refuses
        {"abc", "%.1f", true, "abc"},
    };
    for (const Case& K : cases) {
        bool Called = false;
        G.OnGetFloatFormat = [&](TObject*, int, int, bool& IsFloat, std::string& Format) {
            Called = true;
            EXPECT_EQ(Format, "%.2f");
            if (K.Format) Format = K.Format;
            IsFloat = K.IsFloat;
        };
        G.SetCellEx(1, 1, K.Stored);
        EXPECT_EQ(G.GetFormattedCell(1, 1), K.Want) << K.Stored << " " << (K.Format ? K.Format : "");
        EXPECT_EQ(Called, std::string(K.Stored) != "abc") << K.Stored;
    }
    G.OnGetFloatFormat = nullptr;
    G.SetCellEx(1, 1, "3");
    EXPECT_EQ(G.GetFormattedCell(1, 1), "3");
}

}  // namespace

}  // namespace rez_grid_paint_test
