// Highlight and mark tags in cell texts over cells, columns, rows and the
// grid; the checker's own highlight; cell checking with a capitalising
// checker; and the fill operations.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "Rzgcheck.h"
#include "TableTestUtil.h"

namespace rez_grid_markup_test {

namespace {

// Every cell holds "ab".
std::unique_ptr<TRezUzevirOraz> AbGrid(int Cols = 5, int Rows = 5) {
    auto G = NewTable(Cols, Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) G->SetCellEx(c, r, "ab");
    return G;
}

// "H" for each highlighted cell, "." for the others, a row per line.
std::string Picture(TRezUzevirOraz& G, int Cols) {
    std::string S;
    for (int r = 0; r < G.RowCount(); ++r) {
        for (int c = 0; c < Cols; ++c) S += G.GetCellEx(c, r).find('<') != std::string::npos ? 'H' : '.';
        S += '\n';
    }
    return S;
}

// Counts its runs and notes the grid's current cell at each correction.
struct TCountingCheck : TCapitalCheck {
    TCountingCheck() : TCapitalCheck(nullptr) {}
    std::string Correct(int ACol, int ARow, const std::string& Value) override {
        if (Grid) Visited.push_back(std::to_string(Grid->Col()) + "," + std::to_string(Grid->Row()));
        return TCapitalCheck::Correct(ACol, ARow, Value);
    }
    void StartCheck() override { ++Starts; }
    void StopCheck() override { ++Stops; }
    std::string MarkError(int, int, const std::string& Value) override { return "<e>" + Value + "</e>"; }
    int Starts = 0, Stops = 0;
    TRezUzevirOraz* Grid = nullptr;
    std::vector<std::string> Visited;
};

}  // namespace

TEST(RezGridMarkup, HighlightAndMarkTextsAndCells) {
    auto G = NewTable(3, 3);
    G->SetCellEx(1, 1, "xAbyab");
    G->HilightInCell(false, 1, 1, "ab");
    EXPECT_EQ(G->GetCellEx(1, 1), "x<hi>Ab</hi>y<hi>ab</hi>");
    G->UnHilightInCell(1, 1);
    EXPECT_EQ(G->GetCellEx(1, 1), "xAbyab");
    G->HilightInCell(true, 1, 1, "ab");
    EXPECT_EQ(G->GetCellEx(1, 1), "xAby<hi>ab</hi>");
    G->MarkInCell(false, 1, 1, "x");
    EXPECT_EQ(G->GetCellEx(1, 1), "<e>x</e>Aby<hi>ab</hi>");
    G->UnMarkInCell(1, 1);
    EXPECT_EQ(G->GetCellEx(1, 1), "xAby<hi>ab</hi>");

    const struct {
        std::string Text, Search, Hilight, Mark;
    } Cases[] = {
        // Inside a bold pair: the opening tag goes before <b>, the closing
        // right behind the letter; the bold tags stay as they are.
        {"<b>bold</b>", "b", "<hi><b>b</hi>old</b>", "<e><b>b</e>old</b>"},
        {"日本語の日本", "日本", "<hi>日本</hi>語の<hi>日本</hi>", "<e>日本</e>語の<e>日本</e>"},
        // Nothing to search for: nothing changes, and it ends.
        {"abc", "", "abc", "abc"},
        {"", "", "", ""},
        // A "<" in the visible text: the text stays as it is.
        {"a < b", "b", "a < b", "a < b"},
        {"x<y", "x", "x<y", "x<y"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(G->HilightText(false, C.Text, C.Search), C.Hilight) << C.Text;
        EXPECT_EQ(G->MarkText(false, C.Text, C.Search), C.Mark) << C.Text;
        EXPECT_EQ(G->UnHilightText(C.Hilight), C.Text) << C.Text;
        EXPECT_EQ(G->UnMarkText(C.Mark), C.Text) << C.Text;
        G->SetCellEx(2, 2, C.Text);
        G->HilightInCell(false, 2, 2, C.Search);
        EXPECT_EQ(G->GetCellEx(2, 2), C.Hilight) << C.Text;
    }
}

TEST(RezGridMarkup, RangesOfColumnsRowsAndTheGrid) {
    const struct {
        const char* Name;
        void (*Run)(TRezUzevirOraz&);
        const char* Expected;
    } Cases[] = {
        {"row, normal", [](TRezUzevirOraz& G) { G.MarkInRow(false, false, 2, "a"); },
         ".....\n.....\n.HHH.\n.....\n.....\n"},
        {"row, fixed", [](TRezUzevirOraz& G) { G.HilightInRow(true, false, 2, "a"); },
         ".....\n.....\nHHHHH\n.....\n.....\n"},
        {"column, normal", [](TRezUzevirOraz& G) { G.HilightInCol(false, false, 1, "a"); },
         ".....\n.H...\n.H...\n.H...\n.....\n"},
        {"column, fixed", [](TRezUzevirOraz& G) { G.MarkInCol(true, false, 1, "a"); },
         ".H...\n.H...\n.H...\n.H...\n.H...\n"},
        {"grid, normal", [](TRezUzevirOraz& G) { G.MarkInGrid(false, false, "a"); },
         ".....\n.HHH.\n.HHH.\n.HHH.\n.....\n"},
        {"grid, fixed", [](TRezUzevirOraz& G) { G.HilightInGrid(true, true, "a"); },
         "HHHHH\nHHHHH\nHHHHH\nHHHHH\nHHHHH\n"},
        {"grid, case", [](TRezUzevirOraz& G) { G.HilightInGrid(true, true, "A"); },
         ".....\n.....\n.....\n.....\n.....\n"},
        {"rectangle", [](TRezUzevirOraz& G) { G.MarkCells("b", "u", false, 2, 1, 3, 2); },
         ".....\n..HH.\n..HH.\n.....\n.....\n"},
        {"rectangle upside down", [](TRezUzevirOraz& G) { G.MarkCells("b", "u", false, 1, 3, 3, 1); },
         ".....\n.....\n.....\n.....\n.....\n"},
    };
    for (const auto& C : Cases) {
        auto G = AbGrid();
        G->SetFixedRightCols(1);
        G->SetFixedFooters(1);
        C.Run(*G);
        EXPECT_EQ(Picture(*G, 5), C.Expected) << C.Name;
    }
}

TEST(RezGridMarkup, WhichRangesReachTheHiddenColumns) {
    auto G = AbGrid();
    G->HilightInGrid(true, false, "a");   // every cell "<hi>a</hi>b"
    G->HideColumn(4);
    G->UnHilightInRow(false, 2);
    EXPECT_EQ(G->GetCellEx(4, 2), "ab");
    EXPECT_EQ(G->GetCellEx(0, 2), "<hi>a</hi>b");   // the fixed column stays
    G->UnHilightInGrid(true);
    EXPECT_EQ(G->GetCellEx(4, 0), "ab");
    EXPECT_EQ(G->GetCellEx(0, 0), "ab");
    // The highlight of the whole grid does not reach them; of the normal range it does.
    G->HilightInGrid(true, false, "a");
    EXPECT_EQ(G->GetCellEx(4, 1), "ab");
    EXPECT_EQ(G->GetCellEx(3, 1), "<hi>a</hi>b");
    G->UnHilightInGrid(true);
    G->HilightInGrid(false, false, "a");
    EXPECT_EQ(G->GetCellEx(4, 1), "<hi>a</hi>b");
    EXPECT_EQ(G->GetCellEx(4, 0), "ab");

    // Marking rows and the grid leaves them alone; unmarking reaches them.
    auto M = AbGrid();
    M->HideColumn(4);
    M->MarkInGrid(false, false, "b");
    M->MarkInRow(true, false, 0, "b");
    EXPECT_EQ(M->GetCellEx(3, 1), "a<e>b</e>");
    EXPECT_EQ(M->GetCellEx(4, 1), "ab");
    EXPECT_EQ(M->GetCellEx(4, 0), "ab");
    M->SetCellEx(4, 2, "a<e>b</e>");
    M->UnMarkInRow(false, 2);
    EXPECT_EQ(M->GetCellEx(4, 2), "ab");
    EXPECT_EQ(M->GetCellEx(3, 2), "ab");
    M->SetCellEx(4, 0, "a<e>b</e>");
    M->UnMarkInGrid(false);
    EXPECT_EQ(M->GetCellEx(4, 0), "a<e>b</e>");   // a fixed row
    M->UnMarkInGrid(true);
    EXPECT_EQ(M->GetCellEx(4, 0), "ab");
}

TEST(RezGridChecker, TheCheckersOwnHighlight) {
    TRezUzevirOrazCheck C(nullptr);
    const struct {
        std::string Text, Search;
        bool Case;
        std::string Expected;
    } Cases[] = {
        {"xAbyab", "ab", false, "x<hi>Ab</hi>y<hi>ab</hi>"},
        {"xAbyab", "ab", true, "xAby<hi>ab</hi>"},
        {"<b>bold</b>", "b", false, "<hi><b>b</hi>old</b>"},
        // The last visible character's closing position is the end of the text.
        {"<b>bold</b>", "ld", false, "<b>bo<hi>ld</b></hi>"},
        {"a<BR>b", "a\nb", false, "<hi>a<BR>b</hi>"},
        {"a<hr>b", "b", false, "a<hr><hi>b</hi>"},
        // A "<" that no ">" closes is visible text.
        {"a <b", "<b", false, "a <hi><b</hi>"},
        {"abc", "", false, "abc"},
        {"", "x", false, ""},
        {"日本語", "本", true, "日<hi>本</hi>語"},
    };
    for (const auto& K : Cases) EXPECT_EQ(C.HiLight(K.Text, K.Search, "hi", K.Case), K.Expected) << K.Text;
    EXPECT_EQ(C.ReplaceOnce("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(C.ReplaceOnce("abc", "x", "+"), "abc");
    EXPECT_EQ(C.ReplaceOnce("abc", "", "+"), "abc");
}

TEST(RezGridChecker, CapitalCheckCapitalisesSentences) {
    TCapitalCheck C(nullptr);
    const struct {
        std::string In, Out;
    } Cases[] = {
        {"one. two!  three? four", "One. Two!  three? Four"},
        {"", ""},
        {"x", "X"},
        {"1. ábc. 日本. déjà", "1. ábc. 日本. Déjà"},
        {"end.", "End."},
    };
    for (const auto& K : Cases) EXPECT_EQ(C.Correct(0, 0, K.In), K.Out) << K.In;
}

TEST(RezGridChecker, CheckingCellsRangesAndTheCurrentCell) {
    auto G = NewTable(4, 4);
    G->SetCellEx(1, 1, "one. two");
    G->SetCellEx(2, 2, "Fine");
    G->SetCellEx(0, 1, "fixed");
    EXPECT_TRUE(G->CheckGrid(true));   // no checker: nothing to do
    TCountingCheck C;
    C.SetUseCorrect(true);
    G->SetCellChecker(&C);
    G->FocusCell(3, 3);
    EXPECT_FALSE(G->CheckGrid(false));
    EXPECT_EQ(G->GetCellEx(1, 1), "One. Two");
    EXPECT_EQ(G->GetCellEx(0, 1), "fixed");
    EXPECT_TRUE(G->CheckGrid(false));
    EXPECT_EQ(C.Starts, 2);
    EXPECT_EQ(C.Stops, 2);
    EXPECT_FALSE(G->CheckRow(true, 1));
    EXPECT_EQ(G->GetCellEx(0, 1), "Fixed");
    EXPECT_TRUE(G->CheckCol(true, 0));

    // GotoCell visits each cell and puts the current cell back.
    C.Grid = G.get();
    C.SetGotoCell(true);
    EXPECT_TRUE(G->CheckCells(1, 1, 2, 2));
    EXPECT_EQ(C.Visited, (std::vector<std::string>{"1,1", "2,1", "1,2", "2,2"}));
    EXPECT_EQ(G->Col(), 3);
    EXPECT_EQ(G->Row(), 3);
    C.Grid = nullptr;

    // With both, the marked form of the text read is written.
    C.SetUseMarkError(true);
    G->SetCellEx(1, 2, "two");
    EXPECT_FALSE(G->CheckCell(1, 2));
    EXPECT_EQ(G->GetCellEx(1, 2), "<e>two</e>");

    // The checker freed: the grid forgets it.
    {
        TCapitalCheck Gone(nullptr);
        G->SetCellChecker(&Gone);
    }
    EXPECT_EQ(G->CellChecker(), nullptr);
    EXPECT_TRUE(G->CheckCell(1, 1));
}

TEST(RezGridFill, FillsTheRangeAndRecalculatesTheFooter) {
    auto G = NewTable(4, 4);
    G->LinearFill(false);
    EXPECT_EQ(G->GetCellEx(1, 1), "1:1");
    EXPECT_EQ(G->GetCellEx(3, 2), "3:2");
    EXPECT_EQ(G->GetCellEx(0, 1), "");
    EXPECT_EQ(G->GetCellEx(1, 0), "");
    G->LinearFill(true);
    EXPECT_EQ(G->GetCellEx(0, 0), "0:0");

    G->RandomFill(true, 10);
    std::set<std::string> Seen;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) Seen.insert(G->GetCellEx(c, r));
    for (const std::string& S : Seen) EXPECT_TRUE(S.size() == 1 && S[0] >= '0' && S[0] <= '9') << S;

    G->TextFill(false, "t");
    EXPECT_EQ(G->GetCellEx(2, 2), "t");
    EXPECT_NE(G->GetCellEx(0, 0), "t");

    // A maximum below 1 leaves every cell as it was.
    for (int Max : {0, -5}) EXPECT_THROW(G->RandomFill(false, Max), EZozUruvIrado);
    EXPECT_EQ(G->GetCellEx(2, 2), "t");
}

TEST(RezGridFill, AGridWithoutNormalRowsStaysButTheFooterIsRecalculated) {
    auto G = NewTable(3, 3);
    G->FloatingFooter()->SetVisible(true);   // sets one footer row
    G->SetFixedFooters(2);
    G->GetCellProperties(1, 2)->SetCalcType(acCUSTOM);
    int Calls = 0;
    G->OnFooterCalc = [&](TObject*, int, int, std::string& V) {
        ++Calls;
        V = "sum";
    };
    G->TextFill(false, "t");
    EXPECT_EQ(G->GetCellEx(1, 1), "");
    EXPECT_GE(Calls, 1);
    EXPECT_EQ(G->GetCellEx(1, 2), "sum");
}

}  // namespace rez_grid_markup_test
