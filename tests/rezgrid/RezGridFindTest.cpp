// Find and search: scan orders and directions, the FindNext cycle, how a
// cell matches under each option, the bounds and restrictions of a scan,
// hidden rows and columns, moving onto the cell found, and the row lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Reveduz.h"
#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_find_test {

namespace {

using TCells = std::vector<TPoint>;

// Every normal cell of a 3 x 2 normal range holds Text.
std::unique_ptr<TRezUzevirOraz> Filled(const std::string& Text = "x", int Cols = 4, int Rows = 3) {
    auto G = NewTable(Cols, Rows);
    // Row 0 and column 0 stay empty, so a test that wants matches in fixed cells must fill them
    // itself.
    for (int r = 1; r < Rows; ++r)
        for (int c = 1; c < Cols; ++c) G->SetCellEx(c, r, Text);
    return G;
}

// FindFirst, then FindNext until the cycle comes back to the first match.
TCells Cycle(TRezUzevirOraz& G, const std::string& Text, TFindParams P, int Max = 40) {
    // FindNext goes on with the text and options given to FindFirst. The list ends with the first
    // match repeated, normally after the (-1,-1) that marks the end of the scan; Max stops a
    // search that never comes back.
    TCells Out{G.FindFirst(Text, P)};
    for (int i = 0; i < Max; ++i) {
        Out.push_back(G.FindNext());
        if (Out.back().X == Out.front().X && Out.back().Y == Out.front().Y && Out.size() > 1) break;
    }
    return Out;
}

std::string Str(const TCells& V) {
    std::string S;
    for (const TPoint& P : V) S += "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
    return S;
}

std::string Str(TPoint P) { return Str(TCells{P}); }

// A grid that records its export notifications.
struct TNotifiedGrid : TRezUzevirOraz {
    TNotifiedGrid() : TRezUzevirOraz(nullptr) {}
    void ExportNotification(TGridExportState State, int ARow) override {
        // Indexed by State, so the order must follow the values of TGridExportState. Only
        // esExportNewRow adds its row, as in "row1".
        const char* Names[] = {"start", "row", "done", "fail"};
        Log += std::string(Names[State]) + (State == esExportNewRow ? std::to_string(ARow) : "") + " ";
    }
    std::string Log;
};

}  // namespace

TEST(RezGridFind, ScanOrdersAndTheFindNextCycle) {
    // By default the scan goes down each column before the next one; fnDirectionLeftRight goes
    // along each row instead. fnBackward reverses either order, and after (-1,-1) the next
    // FindNext starts over from the same end.
    const struct {
        TFindParams Params;
        std::string Expected;
    } Cases[] = {
        {{}, "(1,1)(1,2)(2,1)(2,2)(3,1)(3,2)(-1,-1)(1,1)"},
        {{fnBackward}, "(3,2)(3,1)(2,2)(2,1)(1,2)(1,1)(-1,-1)(3,2)"},
        {{fnDirectionLeftRight}, "(1,1)(2,1)(3,1)(1,2)(2,2)(3,2)(-1,-1)(1,1)"},
        {{fnDirectionLeftRight, fnBackward}, "(3,2)(2,2)(1,2)(3,1)(2,1)(1,1)(-1,-1)(3,2)"},
        // Only the current row (2), in each column.
        {{fnFindInCurrentRow}, "(1,2)(2,2)(3,2)(-1,-1)(1,2)"},
        {{fnFindInCurrentCol, fnDirectionLeftRight}, "(2,1)(2,2)(-1,-1)(2,1)"},
        {{fnIncludeFixed, fnFindInCurrentRow}, "(0,2)(1,2)(2,2)(3,2)(-1,-1)(0,2)"},
    };
    for (const auto& C : Cases) {
        auto G = Filled();
        // The fixed cells match too, so a scan that strays into them without fnIncludeFixed would
        // show in the result.
        for (int c = 0; c < 4; ++c) G->SetCellEx(c, 0, "x");
        G->SetCellEx(0, 1, "x");
        G->SetCellEx(0, 2, "x");
        G->FocusCell(2, 2);
        EXPECT_EQ(Str(Cycle(*G, "x", C.Params)), C.Expected) << C.Params.ToBits();
    }
}

TEST(RezGridFind, HowACellMatches) {
    // "日曜の本" contains both characters of "日本" but not side by side, so it must not match. A
    // wildcard has to cover the whole cell, which is why "a*c" takes "ABBC" but not "ABBCD". An
    // empty cell is found only by searching for two quote characters, not by an empty search text.
    const struct {
        const char* Name;
        TFindParams Params;
        std::string Search, Cell;
        bool Found;
    } Cases[] = {
        {"part", {}, "ab", "xAbc", true},
        {"case", {fnMatchCase}, "ab", "xAbc", false},
        {"start", {fnMatchStart}, "ab", "Abc", true},
        {"not at the start", {fnMatchStart}, "ab", "cab", false},
        {"full", {fnMatchFull}, "ab", "AB", true},
        {"not full", {fnMatchFull}, "ab", "abc", false},
        {"wildcard", {fnMatchRegular}, "a*c", "ABBC", true},
        {"wildcard is whole", {fnMatchRegular}, "a*c", "ABBCD", false},
        {"wildcard with case", {fnMatchRegular, fnMatchCase}, "a*c", "ABBC", false},
        {"tags in the way", {}, "ab", "<b>a</b>b", false},
        {"tags stripped", {fnIgnoreHTMLTags}, "ab", "<b>a</b>b", true},
        {"quotes: an empty cell", {}, "\"\"", "", true},
        {"quotes: a cell with text", {}, "\"\"", "x", false},
        {"empty text finds nothing", {}, "", "", false},
        {"empty text, filled cell", {}, "", "x", false},
        {"Japanese", {}, "日本", "東京と日本", true},
        {"Japanese absent", {}, "日本", "日曜の本", false},
        {"full-width letters fold", {}, "ａｂ", "東ＡＢ", true},
        {"full-width with case", {fnMatchCase}, "ａｂ", "東ＡＢ", false},
        {"half-width kana", {fnMatchStart}, "ﾃｽ", "ﾃｽﾄ", true},
    };
    for (const auto& C : Cases) {
        auto G = NewTable(2, 2);
        G->SetCellEx(1, 1, C.Cell);
        // The point (-1,-1) starts the scan at the beginning. The 2 x 2 grid has (1,1) as its one
        // normal cell, so the result tells a match from no match.
        const TPoint P = G->Find(TPoint{-1, -1}, C.Search, C.Params);
        EXPECT_EQ(Str(P), C.Found ? "(1,1)" : "(-1,-1)") << C.Name;
    }
}

TEST(RezGridFind, EmptyCellTextFindsTheFirstEmptyNormalCellColumnByColumn) {
    auto G = Filled();
    // Going down the columns meets the gap in column 2 first, going along the rows the one in row
    // 1.
    G->SetCellEx(3, 1, "");
    G->SetCellEx(2, 2, "");
    EXPECT_EQ(Str(G->FindFirst("\"\"", {})), "(2,2)");
    EXPECT_EQ(Str(G->FindFirst("\"\"", {fnDirectionLeftRight})), "(3,1)");
}

TEST(RezGridFind, GridsWithoutNormalCellsFindNothingAndMoveNothing) {
    auto Footers = Filled();
    // One fixed row and two footers use up all three rows; below, one fixed column and three right
    // columns use up all four columns.
    Footers->SetFixedFooters(2);
    auto RightCols = Filled();
    RightCols->SetFixedRightCols(3);
    for (auto* G : {Footers.get(), RightCols.get()}) {
        G->FocusCell(2, 1);
        EXPECT_EQ(Str(G->FindFirst("x", {fnAutoGoto})), "(-1,-1)");
        EXPECT_EQ(G->Col(), 2);
        EXPECT_EQ(G->Row(), 1);
    }
    // Only fixed columns: the scan does not even start.
    auto G = Filled();
    G->SetColCount(1);
    EXPECT_EQ(Str(G->FindFirst("x", {fnIncludeFixed})), "(-1,-1)");
}

TEST(RezGridFind, BoundsAndRestrictions) {
    auto G = Filled("x", 5, 5);
    G->SetFixedFooters(1);
    // Columns and rows 1 to 3 remain as normal cells, with a border of fixed ones around them.
    G->SetFixedRightCols(1);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (r == 0 || c == 0 || r == 4 || c == 4) G->SetCellEx(c, r, "fixed");
    EXPECT_EQ(Str(G->FindFirst("fixed", {})), "(-1,-1)");
    EXPECT_EQ(Str(G->FindFirst("fixed", {fnIncludeFixed})), "(0,0)");
    EXPECT_EQ(Str(G->FindFirst("fixed", {fnIncludeFixed, fnBackward})), "(4,4)");

    G->SetSelection(TGridRect{2, 2, 3, 3});
    EXPECT_EQ(Str(Cycle(*G, "x", {fnSelectedCells})), "(2,2)(2,3)(3,2)(3,3)(-1,-1)(2,2)");

    G->FFindPresetCol = 2;
    G->FFindPresetRow = 3;
    EXPECT_EQ(Str(Cycle(*G, "x", {fnFindInPresetCol})), "(2,1)(2,2)(2,3)(-1,-1)(2,1)");
    EXPECT_EQ(Str(Cycle(*G, "x", {fnFindInPresetRow})), "(1,3)(2,3)(3,3)(-1,-1)(1,3)");
    // A preset outside the grid has no cells.
    for (int Outside : {-1, 5, 99}) {
        // In this 5 x 5 grid 5 is the first index past the end. The quoted search is the telling
        // one: a cell that does not exist must not be read as an empty cell and match.
        G->FFindPresetRow = Outside;
        G->FFindPresetCol = Outside;
        EXPECT_EQ(Str(G->FindFirst("", {fnFindInPresetRow})), "(-1,-1)");
        EXPECT_EQ(Str(G->FindFirst("\"\"", {fnFindInPresetRow})), "(-1,-1)");
        EXPECT_EQ(Str(G->FindFirst("\"\"", {fnFindInPresetCol, fnIncludeFixed})), "(-1,-1)");
    }
}

TEST(RezGridFind, IgnoredColumnsAreSkippedInRowOrderOnly) {
    auto G = Filled();
    // The ignored list counts only with fnDirectionLeftRight: the row scan is left with column 3,
    // while the column scan still finds (1,1).
    G->IgnoredColumns()->Add(1);
    G->IgnoredColumns()->Add(2);
    EXPECT_EQ(Str(Cycle(*G, "x", {fnDirectionLeftRight})), "(3,1)(3,2)(-1,-1)(3,1)");
    EXPECT_EQ(Str(G->FindFirst("x", {})), "(1,1)");
}

TEST(RezGridFind, HiddenColumnsAreReachedByRealIndexOnlyOnRequest) {
    auto G = NewTable(4, 2);
    G->SetCellEx(1, 1, "a");
    G->SetCellEx(2, 1, "secret");
    G->SetCellEx(3, 1, "b");
    // Now b is shown in column 2, while its real column is 3. With fnIncludeHiddenColumns the
    // results are real columns, so (2,1) means b in one search and "secret" in another; a caller
    // has to read the result by the options it passed.
    G->HideColumn(2);
    EXPECT_EQ(Str(G->FindFirst("secret", {})), "(-1,-1)");
    EXPECT_EQ(Str(G->FindFirst("b", {})), "(2,1)");   // the displayed column
    EXPECT_EQ(Str(G->FindFirst("secret", {fnIncludeHiddenColumns})), "(2,1)");
    EXPECT_EQ(Str(G->FindFirst("b", {fnIncludeHiddenColumns})), "(3,1)");
}

TEST(RezGridFind, HiddenRowsOfNodes) {
    // Rows: 1 node "N" with children 2 and 3, 4 node "M" with child 5.
    auto G = NewTable(3, 6);
    const char* Texts[] = {"", "N", "kid1", "kid2", "M", "kid3"};
    for (int r = 1; r < 6; ++r) {
        G->SetCellEx(1, r, Texts[r]);
        // Keeps every normal cell filled, so a match for the empty-cell search could only come
        // from a row that does not exist.
        G->SetCellEx(2, r, "v");
    }
    // The count includes the node row: 3 covers rows 1 to 3, and the 2 below covers rows 4 and 5.
    G->AddNode(1, 3);
    G->AddNode(4, 2);
    G->ContractNode(1);
    // Takes the real row 4, though M is shown in row 2 by now.
    G->ContractNode(4);
    ASSERT_EQ(G->RowCount(), 3);

    // Without the option there are no rows past the row count: no phantom
    // empty cell, and the hidden texts are not found.
    EXPECT_EQ(Str(G->FindFirst("\"\"", {})), "(-1,-1)");
    EXPECT_EQ(Str(G->FindFirst("kid3", {})), "(-1,-1)");
    // With it, real rows: hidden ones are read.
    EXPECT_EQ(Str(G->FindFirst("kid2", {fnIncludeHiddenRows})), "(1,3)");
    EXPECT_EQ(Str(G->FindFirst("\"\"", {fnIncludeHiddenRows})), "(-1,-1)");

    // Moving onto a hidden row opens its node.
    G->FocusCell(2, 1);
    // The result is the real row 5, but Row() is the row shown: with N still closed, kid3 appears
    // in row 3. While rows are hidden the result is therefore no index for GetCellEx, and the text
    // is read through Row().
    EXPECT_EQ(Str(G->FindFirst("kid3", {fnIncludeHiddenRows, fnAutoGoto})), "(1,5)");
    // GetNodeState takes the shown row, where 2 is M, and is true for a closed node.
    EXPECT_FALSE(G->GetNodeState(2));
    EXPECT_EQ(G->GetCellEx(1, G->Row()), "kid3");
    EXPECT_EQ(G->Col(), 1);
    EXPECT_TRUE(G->GetNodeState(1));   // the other node stays closed
    EXPECT_EQ(Str(G->FindFirst("kid1", {fnIncludeHiddenRows, fnAutoGoto})), "(1,2)");
    EXPECT_EQ(G->GetCellEx(1, G->Row()), "kid1");
    EXPECT_EQ(G->NumHiddenRows(), 0);
}

TEST(RezGridFind, AutoGotoMovesTheCurrentCell) {
    auto G = Filled("-");
    G->SetCellEx(3, 2, "here");
    G->FocusCell(1, 1);
    EXPECT_EQ(Str(G->FindFirst("here", {})), "(3,2)");
    EXPECT_EQ(G->Col(), 1);
    EXPECT_EQ(Str(G->FindFirst("here", {fnAutoGoto})), "(3,2)");
    EXPECT_EQ(G->Col(), 3);
    EXPECT_EQ(G->Row(), 2);
    // With disjunct row selection the row found becomes the one selected row.
    G->MouseActions()->SetDisjunctRowSelect(true);
    G->SetCellEx(1, 1, "there");
    // Row 2 is selected beforehand so that the move has a selection to replace.
    G->SetRowSelect(2, true);
    EXPECT_EQ(Str(G->FindFirst("there", {fnAutoGoto})), "(1,1)");
    EXPECT_TRUE(G->GetRowSelect(1));
    EXPECT_FALSE(G->GetRowSelect(2));
    EXPECT_EQ(G->SelectedRowList()->Count(), 1);
}

TEST(RezGridFind, ExportNotificationsBracketTheScan) {
    TNotifiedGrid G;
    G.SetColCount(2);
    G.SetRowCount(4);
    G.SetCellEx(1, 2, "x");
    G.Find(TPoint{-1, -1}, "x", {});
    // The scan stops in the row of the match, so row3 is missing here; the search for "y" goes
    // through all three rows.
    EXPECT_EQ(G.Log, "start row1 row2 fail ");
    G.Log.clear();
    G.Find(TPoint{-1, -1}, "y", {});
    EXPECT_EQ(G.Log, "start row1 row2 row3 done ");
    G.Log.clear();
    G.FindWide(TPoint{-1, -1}, u"x", {});
    // FindWide reports the rows it reads but neither a start nor an end.
    EXPECT_EQ(G.Log, "row1 row2 ");
}

TEST(RezGridFind, WideSearchReadsTheWideText) {
    auto G = NewTable(3, 3);
    G->SetCellEx(1, 1, "plain");
    // The cell holds the wide text in encoded form; FindWide has to compare the decoded
    // characters, both for a part and for the full text.
    G->SetCellEx(2, 1, EncodeWideStr(u"ワイド文字"));
    G->SetCellEx(1, 2, "");
    EXPECT_EQ(Str(G->FindWide(TPoint{-1, -1}, u"文字", {})), "(2,1)");
    EXPECT_EQ(Str(G->FindWide(TPoint{-1, -1}, u"ワイド文字", {fnMatchFull})), "(2,1)");
    EXPECT_EQ(Str(G->FindWide(TPoint{-1, -1}, u"\"\"", {})), "(1,2)");
    EXPECT_EQ(Str(G->FindWide(TPoint{-1, -1}, u"", {})), "(-1,-1)");
}

TEST(RezGridSearch, FindsTheFirstRowStartingWithThePrefix) {
    auto G = NewTable(3, 5);
    const char* Keys[] = {"", "xyz", "abc", "<b>AB</b>d", "ab"};
    for (int r = 1; r < 5; ++r) {
        G->SetCellEx(1, r, Keys[r]);
        G->SetCellEx(2, r, std::to_string(r));
    }
    // Rows 2, 3 and 4 all start with AB once upper-cased and stripped of tags; the lowest row
    // wins.
    EXPECT_EQ(G->Search("AB"), 2);
    EXPECT_EQ(G->Search("ab"), -1);   // the caller upper-cases
    EXPECT_EQ(G->Search("ABD"), 3);   // tags left out
    EXPECT_EQ(G->Search("Q"), -1);
    // The sort column is the key while the sort indicator shows.
    G->SortSettings()->SetShow(true);
    G->SortSettings()->SetColumn(2);
    // Column 2 holds the row numbers, so "3" is found in row 3; no key in column 1 starts with it.
    EXPECT_EQ(G->Search("3"), 3);
    auto One = NewTable(3, 1);
    // An empty prefix would fit any row, but the only row is the fixed one, which Search leaves
    // out.
    EXPECT_EQ(One->Search(""), -1);
}

}  // namespace rez_grid_find_test
