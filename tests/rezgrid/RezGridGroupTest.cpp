// Grouping rows by a column into nodes with summary rows, undoing it,
// sub-groups, and the calculations over each group.
#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace rez_grid_group_test
