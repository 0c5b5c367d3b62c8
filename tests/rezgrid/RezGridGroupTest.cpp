// Grouping rows by a column into nodes with summary rows, undoing it,
// sub-groups, and the calculations over each group.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_group_test {

namespace {

using Texts = std::vector<std::string>;

// Column 1 the group value, column 2 a number, column 3 a name.
std::unique_ptr<TRezUzevirOraz> Orders() {
    auto G = NewTable(4, 4);
    const Texts Groups = {"B", "A", "A"}, Nums = {"5", "1", "2"}, Names = {"b1", "a1", "a2"};
    for (int r = 1; r <= 3; ++r) {
        G->SetCellEx(1, r, Groups[r - 1]);
        G->SetCellEx(2, r, Nums[r - 1]);
        G->SetCellEx(3, r, Names[r - 1]);
    }
    G->SetCellEx(1, 0, "Group");
    G->SetColWidths(1, 77);
    return G;
}

Texts Col(TRezUzevirOraz& G, int C) {
    Texts V;
    for (int r = 1; r < G.RowCount(); ++r) V.push_back(G.GetCellEx(C, r));
    return V;
}

// 'N' node, 'S' summary, '.' other, per row from row 1.
std::string Kinds(TRezUzevirOraz& G) {
    std::string S;
    for (int r = 1; r < G.RowCount(); ++r) S += G.IsNode(r) ? 'N' : (G.IsSummary(r) ? 'S' : '.');
    return S;
}

}  // namespace

TEST(RezGridGroup, GroupMakesNodesWithAndWithoutSummaryRows) {
    const struct {
        bool Summary;
        std::string Kinds;
        Texts Header, Names;
    } Cases[] = {
        {false, "N..N.", {"A", "1", "2", "B", "5"}, {"", "a1", "a2", "", "b1"}},
        {true, "N..SN.S", {"A", "1", "2", "", "B", "5", ""}, {"", "a1", "a2", "", "", "b1", ""}},
    };
    for (const auto& C : Cases) {
        auto G = Orders();
        G->Grouping()->SetSummary(C.Summary);
        G->Grouping()->SetHeaderColor(clYellow);
        G->Group(1);
        EXPECT_EQ(G->GroupColumn(), 1);
        EXPECT_EQ(G->ColCount(), 3);   // the grouped column is out
        EXPECT_EQ(Kinds(*G), C.Kinds);
        EXPECT_EQ(Col(*G, 1), C.Header);   // column 2 moved into column 1
        EXPECT_EQ(Col(*G, 2), C.Names);
        EXPECT_EQ(G->GetNodeSpan(1), 3);
        EXPECT_EQ(G->GetColors(2, 1), clYellow);
        EXPECT_EQ(G->GetColors(2, 2), clNone);
        EXPECT_EQ(G->NodeCount(), 2);
    }
}

TEST(RezGridGroup, HeaderTextGoesToColumnOneWhenGroupingALaterColumn) {
    auto G = Orders();
    G->Group(3);   // by name: every row its own group
    EXPECT_EQ(Kinds(*G), "N.N.N.");
    EXPECT_EQ(Col(*G, 1), (Texts{"a1", "A", "a2", "A", "b1", "B"}));
}

TEST(RezGridGroup, SumsCountsAndCustomValuesLandInNodeOrSummaryRows) {
    for (bool Summary : {false, true}) {
        auto G = Orders();
        G->Grouping()->SetSummary(Summary);
        G->Group(1);
        const int NumCol = 1;   // the numbers moved left with the grouped column gone
        G->GroupSum(NumCol);
        const int TargetA = Summary ? 4 : 1, TargetB = Summary ? 7 : 4;
        EXPECT_EQ(G->GetCellEx(NumCol, TargetA), "3.00") << Summary;
        EXPECT_EQ(G->GetCellEx(NumCol, TargetB), "5.00") << Summary;
        G->GroupCount(NumCol);
        EXPECT_EQ(G->GetCellEx(NumCol, TargetA), "2");
        EXPECT_EQ(G->GetCellEx(NumCol, TargetB), "1");
        G->OnGroupCalc = [](TObject*, int, int From, int To, double& R) { R = From * 100 + To; };
        G->GroupCustomCalc(NumCol);
        EXPECT_EQ(G->GetCellEx(NumCol, TargetA), "203.00");
        G->GroupMax(NumCol);
        EXPECT_EQ(G->GetCellEx(NumCol, TargetA), "2.00");
    }
}

TEST(RezGridGroup, CalculationsSkipContractedGroupsAndTakeSpanZeroToTheNextNode) {
    auto G = NewTable(3, 8);
    const Texts Nums = {"", "1", "2", "", "4", "8", "16"};
    for (int r = 1; r <= 7; ++r) G->SetCellEx(2, r, Nums[r - 1]);
    G->AddNode(1, 0);   // up to row 4
    G->AddNode(4, 4);
    G->ContractNode(4);
    G->GroupSum(2);
    EXPECT_EQ(G->GetCellEx(2, 1), "3.00");
    EXPECT_EQ(G->GetCellEx(2, 4), "");
}

TEST(RezGridGroup, UnGroupRestoresRowsColumnWidthHeaderAndFooter) {
    for (bool Summary : {false, true}) {
        auto G = Orders();
        G->SetRowCount(5);
        G->SetFixedFooters(1);
        G->SetCellEx(1, 4, "total");
        G->Grouping()->SetSummary(Summary);
        G->Grouping()->SetMergeHeader(Summary);
        G->Group(1);
        G->ContractAll();
        G->UnGroup();
        EXPECT_EQ(G->GroupColumn(), -1);
        EXPECT_EQ(G->ColCount(), 4);
        EXPECT_EQ(G->ColWidths(1), 77);
        EXPECT_EQ(G->GetCellEx(1, 0), "Group");
        EXPECT_EQ(Col(*G, 1), (Texts{"A", "A", "B", "total"}));
        EXPECT_EQ(Col(*G, 3), (Texts{"a1", "a2", "b1", ""}));
        EXPECT_EQ(Kinds(*G), "....");
        EXPECT_FALSE(G->HasNodes());
        EXPECT_EQ(G->NumHiddenRows(), 0);
    }
}

TEST(RezGridGroup, SetGroupColumnAndEmptyValues) {
    auto G = Orders();
    G->SetGroupColumn(0);
    EXPECT_EQ(G->GroupColumn(), -1);
    G->SetGroupColumn(-1);
    EXPECT_EQ(G->ColCount(), 4);
    // Rows at the top with an empty value stay outside every group.
    G->SetCellEx(1, 2, "");
    G->Group(1);
    EXPECT_EQ(Kinds(*G), ".N.N.");
    // A column with nothing in it gives no node at all.
    G->UnGroup();
    for (int r = 1; r < G->RowCount(); ++r) G->SetCellEx(3, r, "");
    G->Group(3);
    EXPECT_EQ(G->NodeCount(), 0);
    EXPECT_EQ(G->RowCount(), 4);
}

TEST(RezGridGroup, SubGroupAddsTaggedNodesThatSubUnGroupRemoves) {
    auto G = NewTable(4, 6);
    const Texts Group = {"A", "A", "A", "B", "B"}, Sub = {"x", "x", "y", "x", ""};
    for (int r = 1; r <= 5; ++r) {
        G->SetCellEx(1, r, Group[r - 1]);
        G->SetCellEx(2, r, Sub[r - 1]);
        G->SetCellEx(3, r, "v" + std::to_string(r));
    }
    G->SortSettings()->SetAutoSortForGrouping(false);
    G->Group(1);   // columns now: 1 Sub, 2 value
    ASSERT_EQ(Kinds(*G), "N...N..");
    G->SubGroup(1);
    // A: x(2), y(1); B: x(1), then the empty value opens a group of its own.
    EXPECT_EQ(Kinds(*G), "NN..N.NN.N.");
    EXPECT_EQ(G->GetNodeLevel(2), 2);
    EXPECT_EQ(G->GetCellEx(2, 2), "x");
    EXPECT_EQ(G->GetCellEx(2, 5), "y");
    EXPECT_EQ(G->GetNodeSpan(1), 6);
    G->SubUnGroup(1);
    EXPECT_EQ(Kinds(*G), "N...N..");
    EXPECT_EQ(Col(*G, 1), (Texts{"A", "x", "x", "y", "B", "x", ""}));
    EXPECT_EQ(Col(*G, 2), (Texts{"", "v1", "v2", "v3", "", "v4", "v5"}));
    EXPECT_EQ(G->GetNodeSpan(1), 4);
}

// Group makes all its rows in one pass; contracting and expanding the
// result is linear too.
TEST(RezGridGroup, GroupingAHundredThousandRowsIsLinear) {
    const int N = 100000;
    auto G = NewTable(3, N + 1);
    for (int r = 1; r <= N; ++r) {
        G->SetCellEx(1, r, "g" + std::to_string((r * 7919) % 1000));
        G->SetCellEx(2, r, std::to_string(r));
    }
    const auto T0 = std::chrono::steady_clock::now();
    G->Group(1);
    EXPECT_EQ(G->NodeCount(), 1000);
    EXPECT_EQ(G->RowCount(), N + 1 + 1000);
    G->ContractAll();
    EXPECT_EQ(G->RowCount(), 1 + 1000);
    G->ExpandAll();
    EXPECT_EQ(G->RowCount(), N + 1 + 1000);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count(), 30.0);
}


// ---- Ungrouping in one pass against the row-by-row removal ---------------------------------

namespace {

// The whole table as text, one line per row: cells of every column, the
// records' colours, merges, node levels and node or summary marks, heights,
// modified marks; then counts, sizes and the current place.
std::vector<std::string> State(TRezUzevirOraz& G) {
    std::vector<std::string> L;
    for (int r = 0; r < G.RowCount(); ++r) {
        std::string S = std::to_string(G.RowHeights(r)) + (G.GetRowModified(r) ? "*" : "") + "|";
        for (int c = 0; c < G.GetAllColCount(); ++c) {
            S += G.GetGridCell(c, r);
            if (G.HasCellProperties(c, r)) {
                const TCellProperties* P = G.GetCellProperties(c, r);
                const TPoint Span = G.CellSpan(c, r);
                S += "{" + std::to_string(int(P->BrushColor())) + "," + std::to_string(int(P->BrushColorTo())) + "," +
                     std::to_string(int(P->FontColor())) + ",L" + std::to_string(P->NodeLevel()) + ",M" +
                     std::to_string(Span.X) + "/" + std::to_string(Span.Y);
                if (auto* Gr = dynamic_cast<TCellGraphic*>(P->GraphicObject()))
                    S += ",T" + std::to_string(int(Gr->CellType)) + "/" + std::to_string(Gr->NodeSpan) + "/" +
                         std::to_string(Gr->NodeSubCount) + "/" + std::to_string(Gr->NodeTag);
                S += "}";
            }
            S += "|";
        }
        L.push_back(S);
    }
    std::string W;
    for (int c = 0; c < G.ColCount(); ++c) W += std::to_string(G.ColWidths(c)) + ",";
    L.push_back("rows " + std::to_string(G.RowCount()) + " max " + std::to_string(G.MaxRowCount()) + " cols " +
                std::to_string(G.ColCount()) + " widths " + W + " nodes " + std::to_string(G.NodeCount()) + " at " +
                std::to_string(G.Col()) + "," + std::to_string(G.Row()) + " top " + std::to_string(G.TopRow()));
    return L;
}

// The first line where two states differ, or "" when they are the same.
std::string FirstDifference(const std::vector<std::string>& A, const std::vector<std::string>& B) {
    for (size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
        const std::string a = i < A.size() ? A[i] : "(none)", b = i < B.size() ? B[i] : "(none)";
        if (a != b) return "line " + std::to_string(i) + ":\n  " + a + "\n  " + b;
    }
    return "";
}

// What grouping keeps of the column it takes out, read before it does.
struct TSaved {
    int Width;
    std::string Header, Footer;
};
TSaved Saved(TRezUzevirOraz& G, int ACol) {
    return {G.GetAllColWidths(ACol), G.GetGridCell(ACol, 0), G.GetGridCell(ACol, G.RowCount() - 1)};
}

TCellGraphic* NodeOf(TRezUzevirOraz& G, int R) {
    if (!G.HasCellProperties(0, R)) return nullptr;
    auto* Gr = dynamic_cast<TCellGraphic*>(G.GetCellProperties(0, R)->GraphicObject());
    return Gr && Gr->CellType == ctNode ? Gr : nullptr;
}

void ResetColours(TRezUzevirOraz& G, int R, TColor C, TColor To, TColor Text) {
    if (C != clNone) G.SetRowColor(R, clNone);
    if (To != clNone) G.SetRowColorTo(R, clNone);
    if (Text != clNone) G.SetRowFontColor(R, clNone);
}

// Ungrouping as it was done row by row, removing each node and summary row
// where the walk meets it. The grouped column's width, header and footer
// are given as they were before grouping.
void UnGroupRowByRow(TRezUzevirOraz& G, int GroupCol, const TSaved& Kept) {
    TGrouping& Gr = *G.Grouping();
    G.ExpandAll();
    const int HeaderCol = GroupCol == 1 ? 2 : 1;
    G.InsertCols(GroupCol, 1);
    G.SetAllColWidths(GroupCol, Kept.Width);
    if (G.FixedRows() > 0) G.SetGridCell(GroupCol, 0, Kept.Header);
    if (G.FixedFooters() > 0) G.SetGridCell(GroupCol, G.RowCount() - 1, Kept.Footer);
    std::string Value;
    int R = G.FixedRows();
    while (R <= G.RowCount() - 1 - G.FixedFooters()) {
        if (!G.IsNode(R)) {
            G.SetGridCell(GroupCol, R, Value);
            ++R;
            continue;
        }
        if (Gr.Summary()) {
            const int S = R + G.GetNodeSpan(R);
            if (G.IsSummary(S)) {
                if (Gr.MergeSummary()) G.SplitCells(1, S);
                else ResetColours(G, S, Gr.SummaryColor(), Gr.SummaryColorTo(), Gr.SummaryTextColor());
                G.ClearPropCell(0, S);
                G.RemoveRows(S, 1);
            }
        }
        Value = G.GetGridCell(HeaderCol, R);
        G.RemoveNode(G.RemapRowInv(R));
        G.ClearPropCell(0, R);
        if (Gr.MergeHeader()) G.SplitCells(1, R);
        else ResetColours(G, R, Gr.HeaderColor(), Gr.HeaderColorTo(), Gr.HeaderTextColor());
        G.ClearRows(R, 1);
        G.RemoveRows(R, 1);
    }
}

void SubUnGroupRowByRow(TRezUzevirOraz& G, int ACol) {
    TGrouping& Gr = *G.Grouping();
    G.ExpandAll();
    std::string Value;
    int R = G.FixedRows();
    while (R <= G.RowCount() - 1 - G.FixedFooters()) {
        const TCellGraphic* N = NodeOf(G, R);
        if (N && N->NodeTag == ACol) {
            Value = G.GetGridCell(ACol + 1, R);
            G.RemoveNode(G.RemapRowInv(R));
            if (Gr.MergeHeader()) G.SplitCells(ACol + 1, R);
            else ResetColours(G, R, Gr.HeaderColor(), Gr.HeaderColorTo(), Gr.HeaderTextColor());
            G.RemoveChildRow(G.RemapRowInv(R));
        } else if (N) {
            ++R;
        } else {
            G.SetGridCell(ACol, R, Value);
            ++R;
        }
    }
}

// 30 rows under a fixed row, a footer row, five columns and a hidden one;
// group values in column 1 (empty at the top), sub-group values in column
// 2, rows of their own heights and modified marks, the current row low down.
std::unique_ptr<TRezUzevirOraz> Mixed() {
    auto G = NewTable(6, 32);
    G->SetHeight(200);
    const Texts Groups = {"", "", "c", "a", "b", "a", "c", "c", "a", "d"};
    for (int r = 1; r <= 30; ++r) {
        G->SetCellEx(1, r, Groups[size_t(r % 10)]);
        G->SetCellEx(2, r, r % 7 < 3 ? "x" : (r % 7 < 5 ? "y" : ""));
        G->SetCellEx(3, r, "n" + std::to_string(r));
        G->SetCellEx(4, r, std::to_string(r * 37 % 11));
        G->SetCellEx(5, r, "h" + std::to_string(r));
        if (r % 4 == 0) G->SetRowHeights(r, 20 + r);
    }
    G->SetCellEx(1, 0, "Group");
    G->SetCellEx(1, 31, "sum");
    G->SetFixedFooters(1);
    G->SetColWidths(1, 91);
    G->HideColumn(5);
    G->ShowModified()->SetEnabled(true);
    for (int r : {3, 8, 17}) G->SetRowModified(r, true);
    G->SetRow(25);
    return G;
}

void Style(TRezUzevirOraz& G, int Kind) {
    TGrouping& Gr = *G.Grouping();
    Gr.SetSummary(Kind & 1);
    Gr.SetMergeHeader(Kind & 2);
    Gr.SetMergeSummary(Kind & 4);
    if (Kind & 8) {
        Gr.SetHeaderColor(clYellow);
        Gr.SetHeaderTextColor(clRed);
        Gr.SetSummaryColor(clAqua);
        Gr.SetSummaryColorTo(clBlue);
    }
    G.SortSettings()->SetAutoSortForGrouping(!(Kind & 16));
}

}  // namespace

TEST(RezGridGroup, UnGroupLeavesWhatRowByRowRemovalLeft) {
    // Every mix of summary rows, merged headers, merged summaries, colours
    // and the sort for grouping, grouping on column 1 and on column 3;
    // with sub-groups inside too, which UnGroup takes out with the groups
    // (the sub-grouped column being the one it puts back then).
    for (int Kind = 0; Kind < 32; ++Kind)
        for (int GroupCol : {1, 3})
            for (bool Sub : {false, true}) {
                SCOPED_TRACE("kind " + std::to_string(Kind) + " column " + std::to_string(GroupCol) +
                             (Sub ? " with sub-groups" : ""));
                auto A = Mixed(), B = Mixed();
                const int SubCol = GroupCol == 1 ? 1 : 2;
                TSaved Kept = Saved(*B, GroupCol);
                for (auto* G : {A.get(), B.get()}) {
                    Style(*G, Kind);
                    G->Group(GroupCol);
                }
                if (Sub) {
                    Kept = Saved(*B, SubCol);
                    A->SubGroup(SubCol);
                    B->SubGroup(SubCol);
                }
                ASSERT_EQ(FirstDifference(State(*A), State(*B)), "");
                A->UnGroup();
                UnGroupRowByRow(*B, Sub ? SubCol : GroupCol, Kept);
                EXPECT_EQ(A->GroupColumn(), -1);
                EXPECT_EQ(FirstDifference(State(*A), State(*B)), "");
            }
}

TEST(RezGridGroup, SubUnGroupLeavesWhatRowByRowRemovalLeft) {
    for (int Kind = 0; Kind < 32; ++Kind) {
        SCOPED_TRACE("kind " + std::to_string(Kind));
        auto A = Mixed(), B = Mixed();
        for (auto* G : {A.get(), B.get()}) {
            Style(*G, Kind);
            G->Group(1);   // columns now: 1 sub-group value, 2 name
        }
        const TSaved Kept = Saved(*B, 1);
        A->SubGroup(1);
        B->SubGroup(1);
        ASSERT_EQ(FirstDifference(State(*A), State(*B)), "");
        A->SubUnGroup(1);
        SubUnGroupRowByRow(*B, 1);
        EXPECT_EQ(FirstDifference(State(*A), State(*B)), "");
        // The groups come off as well afterwards.
        A->UnGroup();
        UnGroupRowByRow(*B, 1, Kept);
        EXPECT_EQ(FirstDifference(State(*A), State(*B)), "");
    }
}

}  // namespace rez_grid_group_test

// ---- Sub-grouping in one pass against the row-by-row walk ------------------------------------

namespace rez_grid_group_test {

namespace {

void SubColour(TRezUzevirOraz& G, int Head, int HeaderCol) {
    TGrouping& Gr = *G.Grouping();
    if (Gr.MergeHeader()) {
        G.MergeCells(HeaderCol, Head, G.ColCount() - HeaderCol, 1);
        if (Gr.HeaderColor() != clNone) G.SetColors(HeaderCol, Head, Gr.HeaderColor());
        if (Gr.HeaderColorTo() != clNone) G.SetColorsTo(HeaderCol, Head, Gr.HeaderColorTo());
        if (Gr.HeaderTextColor() != clNone) G.SetFontColors(HeaderCol, Head, Gr.HeaderTextColor());
    } else {
        if (Gr.HeaderColor() != clNone) G.SetRowColor(Head, Gr.HeaderColor());
        if (Gr.HeaderColorTo() != clNone) G.SetRowColorTo(Head, Gr.HeaderColorTo());
        if (Gr.HeaderTextColor() != clNone) G.SetRowFontColor(Head, Gr.HeaderTextColor());
    }
}

void SubNode(TRezUzevirOraz& G, int Head, int Span, int ACol) {
    G.AddNode(G.RemapRowInv(Head), Span);
    if (TCellGraphic* N = NodeOf(G, Head)) N->NodeTag = ACol;
}

// Sub-grouping as it was done: a walk down the rows that puts each header
// row in with InsertChildRow where it meets a new value.
void SubGroupRowByRow(TRezUzevirOraz& G, int ACol) {
    if (ACol < G.FixedCols() || ACol + 1 >= G.GetAllColCount()) return;
    TGrouping& Gr = *G.Grouping();
    G.BeginUpdate();
    const int HeaderCol = ACol + 1;
    const auto Marked = [&](int R) { return G.IsNode(R) || G.IsSummary(R); };
    std::string Prev;
    int Header = -1;
    int R = G.FixedRows() + 1;
    bool Open = false;
    while (R < G.RowCount() - G.FixedFooters()) {
        const std::string V = G.GetGridCell(ACol, R);
        const bool Skip = V == Prev && !Marked(R) && !Open;
        Open = false;
        if (!Skip) {
            if (Header >= 0 && !Marked(Header)) SubNode(G, Header, R - Header, ACol);
            if (!Marked(R)) {
                G.InsertChildRow(G.RemapRowInv(R), 0);
                G.SetGridCell(HeaderCol, R, V);
                SubColour(G, R, HeaderCol);
            }
            Header = R;
            ++R;
        }
        if (R < G.RowCount() && !Marked(R - 1)) {
            Prev = G.GetGridCell(ACol, R);
            G.SetGridCell(ACol, R, "");
            ++R;
        } else {
            Prev.clear();
            Open = true;
        }
    }
    if (Header < 0 || !G.IsSummary(Header)) {
        if (Header < 0) {
            G.InsertChildRow(G.RemapRowInv(R), 0);
            SubNode(G, R, 2, ACol);
            if (R + 1 < G.RowCount()) {
                G.SetGridCell(HeaderCol, R, G.GetGridCell(ACol, R + 1));
                G.SetGridCell(ACol, R + 1, "");
            }
        } else if (!G.IsNode(Header)) {
            SubNode(G, Header, R - Header, ACol);
            SubColour(G, Header, HeaderCol);
        }
        if (R - 1 >= 0 && R - 1 < G.RowCount() && !Marked(R - 1)) G.SetGridCell(ACol, R - 1, "");
    }
    if (Gr.Summary()) {
        G.InsertRows(R, 1, true);
        G.AddSummary(G.RemapRowInv(R));
        if (Gr.MergeSummary()) {
            G.MergeCells(HeaderCol, R, G.ColCount() - HeaderCol, 1);
            if (Gr.SummaryColor() != clNone) G.SetColors(HeaderCol, R, Gr.SummaryColor());
            if (Gr.SummaryColorTo() != clNone) G.SetColorsTo(HeaderCol, R, Gr.SummaryColorTo());
            if (Gr.SummaryTextColor() != clNone) G.SetFontColors(HeaderCol, R, Gr.SummaryTextColor());
        } else {
            if (Gr.SummaryColor() != clNone) G.SetRowColor(R, Gr.SummaryColor());
            if (Gr.SummaryColorTo() != clNone) G.SetRowColorTo(R, Gr.SummaryColorTo());
            if (Gr.SummaryTextColor() != clNone) G.SetRowFontColor(R, Gr.SummaryTextColor());
        }
    }
    if (G.FixedRows() < G.RowCount()) G.SetRow(G.FixedRows());
    G.EndUpdate();
}

// What State leaves out and a node walk can change: contracted nodes and hidden rows.
std::string Folding(TRezUzevirOraz& G) {
    std::string S = "hidden " + std::to_string(G.NumHiddenRows()) + ":";
    for (int r = 0; r < G.RowCount(); ++r)
        if (TCellGraphic* N = NodeOf(G, r)) S += N->NodeContracted ? "C" : "o";
    return S;
}

// Columns 1-3 values (given per row as "group/sub/subsub", "-" for empty),
// column 4 the row's number; a fixed header row.
std::unique_ptr<TRezUzevirOraz> Rows(const std::vector<std::string>& Values) {
    auto G = NewTable(5, int(Values.size()) + 1);
    G->SortSettings()->SetAutoSortForGrouping(false);
    for (int r = 1; r <= int(Values.size()); ++r) {
        std::string V = Values[size_t(r - 1)];
        for (int c = 1; c <= 3; ++c) {
            const size_t Cut = V.find('/');
            const std::string Part = V.substr(0, Cut);
            G->SetCellEx(c, r, Part == "-" ? "" : Part);
            V = Cut == std::string::npos ? "" : V.substr(Cut + 1);
        }
        G->SetCellEx(4, r, std::to_string(r));
    }
    return G;
}

std::vector<std::string> Random(unsigned Seed, int N) {
    std::vector<std::string> V;
    unsigned X = Seed;
    const auto Next = [&](unsigned M) {
        X = X * 1103515245u + 12345u;
        return (X >> 16) % M;
    };
    const char* Subs[] = {"-", "a", "b", "c"};
    int Group = 0;
    for (int r = 0; r < N; ++r) {
        if (Next(6) == 0) ++Group;
        V.push_back("g" + std::to_string(Group) + "/" + Subs[Next(4)] + "/" + Subs[Next(3)]);
    }
    return V;
}

// What Change does to the table's rows, from the table's change events (a
// sub-grouping fires one per row insertion): how many, and the rows at and
// below each, which an insertion moves.
struct TInsertions {
    int Count = 0;
    long long RowsMoved = 0;
};
TInsertions Insertions(TRezUzevirOraz& G, const std::function<void()>& Change) {
    TInsertions I;
    G.OnCellsChanged = [&](TObject*, const TRect& R) {
        ++I.Count;
        I.RowsMoved += G.RowCount() - R.Top;
    };
    Change();
    G.OnCellsChanged = nullptr;
    return I;
}

}  // namespace

TEST(RezGridGroup, SubGroupLeavesWhatTheRowByRowWalkLeft) {
    // How the table stands before SubGroup(1): what has been grouped and
    // how rows are folded, including the tables the one pass hands to the walk.
    enum TPrep { Plain, Grouped, Nested, Hidden, Contracted, SpanToNext, ExpandOne, LoneNode };
    const struct {
        const char* Name;
        std::vector<std::string> Values;
        TPrep Prep;
    } Shapes[] = {
        {"empty", {}, Plain},
        {"one row", {"g/x/p"}, Plain},
        {"one row grouped", {"g/x/p"}, Grouped},
        {"two rows", {"g/x/p", "g/y/p"}, Plain},
        {"no changes", {"g/x/p", "g/x/p", "g/x/p", "g/x/p"}, Plain},
        {"no changes grouped", {"g/x/p", "g/x/p", "g/x/p", "h/x/p", "h/x/p"}, Grouped},
        {"every row changing", {"g/a/p", "g/b/p", "g/c/p", "g/d/p", "g/e/p"}, Plain},
        {"every row changing grouped", {"g/a/p", "g/b/p", "h/c/p", "h/d/p", "i/e/p"}, Grouped},
        {"empty values", {"g/-/p", "g/-/p", "g/x/p", "g/-/p", "h/-/p", "h/-/p"}, Plain},
        {"empty values grouped", {"-/-/p", "-/x/p", "g/-/p", "g/-/p", "g/x/p", "h/-/p"}, Grouped},
        {"every group one row", {"a/x/p", "b/x/p", "c/y/p", "d/y/p"}, Grouped},
        {"nested levels", {"g/a/p", "g/a/q", "g/a/q", "g/b/q", "h/b/q", "h/b/r", "h/c/r"}, Nested},
        {"hidden row", {"g/a/p", "g/a/q", "g/b/q", "h/b/q", "h/c/r"}, Hidden},
        {"contracted group", {"g/a/p", "g/a/q", "g/b/q", "h/b/q", "h/c/r"}, Contracted},
        {"span to the next node", {"g/a/p", "g/a/q", "g/b/q", "h/b/q", "h/c/r"}, SpanToNext},
        {"expand one", {"g/a/p", "g/a/q", "g/b/q", "h/b/q", "h/c/r"}, ExpandOne},
        {"a node with no rows last", {"g/a/p", "g/a/q", "g/b/q", "h/b/q"}, LoneNode},
        {"random", Random(7, 60), Grouped},
        {"random nested", Random(11, 80), Nested},
        {"random plain", Random(13, 40), Plain},
    };
    for (const auto& S : Shapes)
        for (int Kind : {0, 1, 3, 7, 8, 15}) {
            SCOPED_TRACE(std::string(S.Name) + ", kind " + std::to_string(Kind));
            auto A = Rows(S.Values), B = Rows(S.Values);
            for (auto* G : {A.get(), B.get()}) {
                Style(*G, Kind | 16);
                if (S.Prep != Plain) G->Group(1);   // columns now: 1 sub, 2 subsub, 3 number
                if (S.Prep == Nested) G->SubGroup(2);
                if (S.Prep == Hidden && G->RowCount() > 3) G->HideRow(3);
                if (S.Prep == Contracted) G->ContractNode(1);
                if (S.Prep == SpanToNext) G->SetNodeSpan(1, 0);
                if (S.Prep == ExpandOne) G->CellNode()->SetExpandOne(true);
                if (S.Prep == LoneNode) G->AddNode(G->RowCount() - 1, 1);
            }
            ASSERT_EQ(FirstDifference(State(*A), State(*B)), "");
            const TInsertions I = Insertions(*A, [&] { A->SubGroup(1); });
            SubGroupRowByRow(*B, 1);
            // Where the one pass takes the table, the headers go in with one
            // insertion (a last header and a summary row may follow on their
            // own): it is the one pass that is compared with the walk here.
            const bool OnePass = S.Prep != Hidden && S.Prep != Contracted && S.Prep != SpanToNext &&
                                 S.Prep != ExpandOne;
            if (OnePass) EXPECT_LE(I.Count, 3);
            EXPECT_EQ(A->GroupColumn(), 1);
            EXPECT_EQ(FirstDifference(State(*A), State(*B)), "");
            EXPECT_EQ(Folding(*A), Folding(*B));
        }
}

// Sub-groups changing every five rows inside 1,000 groups: the walk that
// put each header in on its own took about a minute here.
TEST(RezGridGroup, SubGroupingTwoHundredThousandRowsIsLinear) {
    const int N = 200000;
    auto G = NewTable(4, N + 1);
    G->SortSettings()->SetAutoSortForGrouping(false);
    for (int r = 1; r <= N; ++r) {
        G->SetCellEx(1, r, "g" + std::to_string(100000 + (r - 1) / 200));
        G->SetCellEx(2, r, "s" + std::to_string((r - 1) / 5));
        G->SetCellEx(3, r, std::to_string(r));
    }
    G->Group(1);
    const auto T0 = std::chrono::steady_clock::now();
    const TInsertions I = Insertions(*G, [&] { G->SubGroup(1); });
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count(), 30.0);
    // Each row moves once as the 40,000 headers go in, not once for each header above it.
    EXPECT_LE(I.RowsMoved, 2LL * G->RowCount());
    EXPECT_EQ(G->NodeCount(), 1000 + N / 5);
    EXPECT_EQ(G->RowCount(), 1 + 1000 + N / 5 + N);
    EXPECT_EQ(G->GetNodeSpan(1), 1 + 200 + 40);
    EXPECT_EQ(G->GetCellEx(2, 2), "s0");
    EXPECT_EQ(G->GetNodeSpan(2), 6);
}

TEST(RezGridGroup, SubGroupOnTheMixedTableLeavesWhatTheWalkLeft) {
    // Footer, a hidden column, modified marks, own row heights, rows outside
    // every group; every style of groups, grouped on column 1 and column 3.
    for (int Kind = 0; Kind < 32; ++Kind)
        for (int GroupCol : {1, 3}) {
            SCOPED_TRACE("kind " + std::to_string(Kind) + " column " + std::to_string(GroupCol));
            auto A = Mixed(), B = Mixed();
            for (auto* G : {A.get(), B.get()}) {
                Style(*G, Kind);
                G->Group(GroupCol);
            }
            const int SubCol = GroupCol == 1 ? 1 : 2;
            A->SubGroup(SubCol);
            SubGroupRowByRow(*B, SubCol);
            EXPECT_EQ(FirstDifference(State(*A), State(*B)), "");
        }
}

}  // namespace rez_grid_group_test
