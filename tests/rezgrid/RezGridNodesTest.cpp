// Row nodes: making and removing them, levels and spans, contracting and
// expanding (nested and one at a time), the glyph's hit area, parents, and
// rows inserted and removed inside and outside nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_nodes_test {

namespace {

// Column 1 holds "r<real row>" so that rows can be followed.
std::unique_ptr<TRezUzevirOraz> Numbered(int Rows) {
    // Row 0 gets no label and Column1 skips it, so a table of 7 rows carries the six labels r1 to
    // r6.
    auto G = NewTable(3, Rows);
    for (int r = 1; r < Rows; ++r) G->SetCellEx(1, r, "r" + std::to_string(r));
    return G;
}

// Reads display rows: RowCount shrinks when a node contracts, so the result shows which rows are
// on view and in what order.
std::vector<std::string> Column1(TRezUzevirOraz& G) {
    std::vector<std::string> V;
    for (int r = 1; r < G.RowCount(); ++r) V.push_back(G.GetCellEx(1, r));
    return V;
}

// GetNodeLevel gives -1 for a row that is no node, so the level of a child row is read from the
// properties of its cell in column 0. A cell without properties counts as level 0.
int Level(TRezUzevirOraz& G, int Row) {
    return G.HasCellProperties(0, Row) ? G.GetCellProperties(0, Row)->NodeLevel() : 0;
}

}  // namespace

TEST(RezGridNodes, AddNodeMarksLevelsSpanTypesAndCount) {
    auto G = Numbered(7);
    // The current column starts on 0 so that the check of Col() below can show AddNode moving it
    // to 1.
    G->SetCol(0);
    // The span counts the node row itself: rows 1, 2 and 3 get level 1, and row 4 stays at 0.
    G->AddNode(1, 3);
    EXPECT_TRUE(G->HasNodes());
    EXPECT_EQ(G->NodeCount(), 1);
    EXPECT_TRUE(G->IsNode(1));
    EXPECT_FALSE(G->IsNode(2));
    EXPECT_EQ(G->GetNodeLevel(1), 1);
    EXPECT_EQ(G->GetNodeLevel(2), -1);   // inside the node, but no node
    EXPECT_EQ(Level(*G, 2), 1);
    EXPECT_EQ(Level(*G, 3), 1);
    EXPECT_EQ(Level(*G, 4), 0);
    EXPECT_EQ(G->GetNodeSpan(1), 3);
    EXPECT_EQ(G->GetNodeSpan(2), -1);
    EXPECT_EQ(G->GetSubNodeCount(2), 0);
    // Three span types describe the block: 0 on the node row, 2 on a row between, 1 on the last
    // row.
    EXPECT_EQ(G->GetNodeSpanType(1), 0);
    EXPECT_EQ(G->GetNodeSpanType(2), 2);
    EXPECT_EQ(G->GetNodeSpanType(3), 1);
    EXPECT_FALSE(G->GetNodeState(1));
    EXPECT_EQ(G->Col(), 1);   // column 0 holds the glyph
    EXPECT_EQ(G->GetCellType(0, 1), ctNode);
}

// Spans as the owner or a workbook file may give them.
TEST(RezGridNodes, AddNodeSpansOfZeroNegativeAndPastTheEnd) {
    struct Case {
        int Span;
        // The span as the grid gives it back. A negative one is held at 0, and one past the end is
        // cut to the rows left from the node on: 50 becomes 6 for rows 1 to 6.
        int StoredSpan;
        std::vector<int> Levels;   // rows 1..6
    };
    const Case Cases[] = {
        {0, 0, {1, 0, 0, 0, 0, 0}},
        {-1, 0, {1, 0, 0, 0, 0, 0}},
        {3, 3, {1, 1, 1, 0, 0, 0}},
        {50, 6, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& C : Cases) {
        auto G = Numbered(7);
        G->AddNode(1, C.Span);
        EXPECT_EQ(G->RowCount(), 7) << C.Span;
        EXPECT_EQ(G->GetNodeSpan(1), C.StoredSpan) << C.Span;
        for (int r = 1; r <= 6; ++r) EXPECT_EQ(Level(*G, r), C.Levels[r - 1]) << C.Span << " row " << r;
        // Contracting and expanding stay inside the table.
        G->ContractNode(1);
        // Row 0 and the node row stay in view, hence the 2. Span 3 leaves 6 - 3 = 3 rows below the
        // block, so 5 are shown; span 6 leaves none. A stored span of 0 hides all rows below the
        // node, although they carry level 0.
        EXPECT_EQ(G->RowCount(), 2 + (C.StoredSpan == 0 ? 0 : 6 - C.StoredSpan)) << C.Span;
        G->ExpandNode(1);
        EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6"})) << C.Span;
    }
}

TEST(RezGridNodes, ContractHidesChildrenAndParentsFollowTheDisplay) {
    auto G = Numbered(8);
    G->AddNode(1, 3);
    G->AddNode(4, 3);
    G->ContractNode(1);
    EXPECT_TRUE(G->GetNodeState(1));
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r4", "r5", "r6", "r7"}));
    EXPECT_EQ(G->GetCellEx(1, 2), "r4");
    // Below the contracted block rows belong to the second node, never the first.
    EXPECT_EQ(G->GetParentRow(3), 2);
    EXPECT_EQ(G->GetParentRow(5), -1);
    EXPECT_EQ(G->GetParentRow(2), 2);   // a top-level node heads itself
    // Setting the state to false has to bring the rows back just as ExpandNode does, not merely
    // flip a flag.
    G->SetNodeState(1, false);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
    EXPECT_EQ(G->GetParentRow(3), 1);
    EXPECT_EQ(G->GetParentRow(6), 4);
    EXPECT_EQ(G->GetParentRow(7), -1);
}

TEST(RezGridNodes, NestedContractThenExpandShowsTheInnerNodeOpen) {
    auto G = Numbered(9);
    G->AddNode(1, 6);   // rows 1..6
    // A node added inside an existing block goes one level deeper. Its rows r3 to r5 take level 2,
    // while r6 after it keeps level 1 and still has row 1 as its parent.
    G->AddNode(3, 3);   // rows 3..5 inside
    EXPECT_EQ(G->GetNodeLevel(1), 1);
    EXPECT_EQ(G->GetNodeLevel(3), 2);
    EXPECT_EQ(Level(*G, 4), 2);
    EXPECT_EQ(Level(*G, 6), 1);
    EXPECT_EQ(G->GetParentRow(4), 3);
    EXPECT_EQ(G->GetParentRow(3), 1);
    EXPECT_EQ(G->GetParentRow(6), 1);
    G->ContractNode(3);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r6", "r7", "r8"}));
    EXPECT_EQ(G->GetParentRow(4), 1);   // r6 still belongs to the outer node
    G->ContractNode(1);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r7", "r8"}));
    // The inner node was contracted before the outer one. Expanding the outer node shows the whole
    // block, so r4 and r5 come back too and the inner node must report itself open.
    G->ExpandNode(1);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}));
    EXPECT_FALSE(G->GetNodeState(3));
}

TEST(RezGridNodes, ExpandOneContractsTheOtherNodes) {
    auto G = Numbered(9);
    G->AddNode(1, 3);
    G->AddNode(4, 3);
    G->ContractAll();
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r4", "r7", "r8"}));
    G->CellNode()->SetExpandOne(true);
    G->ExpandNode(1);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r7", "r8"}));
    // Display row 4 is r4 only because the first node is open at this moment. Expanding it
    // contracts the first node in turn.
    G->ExpandNode(4);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r4", "r5", "r6", "r7", "r8"}));
    EXPECT_TRUE(G->GetNodeState(1));
    // With r2 and r3 hidden again, the second node has moved up from display row 4 to 2.
    EXPECT_FALSE(G->GetNodeState(2));
    // ExpandAll opens both nodes even while the expand-one setting is on.
    G->ExpandAll();
    EXPECT_EQ(G->NumHiddenRows(), 0);
    EXPECT_FALSE(G->GetNodeState(1));
}

TEST(RezGridNodes, InNodeRectCoversTheLevelsIndent) {
    auto G = Numbered(8);
    G->AddNode(1, 6);
    G->AddNode(2, 2);   // level 2
    ASSERT_EQ(G->GetNodeLevel(2), 2);
    // Level 2 with an indent of 12 covers the strip between 12 and 24, and both borders miss: 13
    // and 23 are the outermost hits.
    const struct {
        int X;
        bool In;
    } Cases[] = {{12, false}, {13, true}, {18, true}, {23, true}, {24, false}};
    for (auto C : Cases) EXPECT_EQ(G->InNodeRect(2, C.X), C.In) << C.X;
    EXPECT_TRUE(G->InNodeRect(1, 5));
    EXPECT_FALSE(G->InNodeRect(1, 13));
}

TEST(RezGridNodes, InNodeRectRightToLeftCountsFromTheRightEdge) {
    auto G = Numbered(4);
    G->SetBounds(0, 0, 300, 400);   // every row visible: no scroll bar counted
    G->AddNode(1, 3);
    G->SetGridOrientation(true);
    // Level 1 with indent 12: 300-2-12 = 286 <= x < 300.
    EXPECT_FALSE(G->InNodeRect(1, 285));
    EXPECT_TRUE(G->InNodeRect(1, 286));
    EXPECT_TRUE(G->InNodeRect(1, 299));
    EXPECT_FALSE(G->InNodeRect(1, 300));
}

TEST(RezGridNodes, RemoveNodeAndRemoveAllNodesShowEveryRowAgain) {
    auto G = Numbered(10);
    G->AddNode(1, 6);
    G->AddNode(3, 3);
    G->AddNode(7, 2);
    G->ContractNode(3);
    G->ContractNode(7);
    G->RemoveNode(7);
    EXPECT_EQ(G->NodeCount(), 2);
    EXPECT_FALSE(G->IsNode(7));
    EXPECT_EQ(Level(*G, 8), 0);
    // GetCellsEx takes real rows, where GetCellEx takes display rows, so r7 and r8 are found at 7
    // and 8 whatever the contracted node above them hides.
    EXPECT_EQ(G->GetCellsEx(1, 7), "r7");
    EXPECT_EQ(G->GetCellsEx(1, 8), "r8");
    EXPECT_FALSE(G->IsHiddenRow(8));
    G->RemoveAllNodes();
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
    EXPECT_EQ(G->NumHiddenRows(), 0);
    EXPECT_FALSE(G->IsNode(1));
    // The inner node went with the outer one's block.
    EXPECT_FALSE(G->IsNode(3));
    EXPECT_FALSE(G->HasNodes());
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(Level(*G, r), 0) << r;
    G->Clear();
    EXPECT_EQ(G->NumHiddenRows(), 0);
}

TEST(RezGridNodes, ChildRowsGrowAndShrinkTheirAncestors) {
    auto G = Numbered(9);
    G->AddNode(1, 6);
    G->AddNode(3, 3);
    // The empty row goes in at 4 and pushes r4 to 5. Both enclosing nodes have to grow, the inner
    // one from 3 to 4 and the outer one from 6 to 7, or r6 would drop out of the outer block.
    G->InsertChildRow(4, 0);   // inside the inner node
    EXPECT_EQ(G->RowCount(), 10);
    EXPECT_EQ(G->GetNodeSpan(3), 4);
    EXPECT_EQ(G->GetNodeSpan(1), 7);
    EXPECT_EQ(G->GetSubNodeCount(3), 1);
    EXPECT_EQ(G->GetSubNodeCount(1), 1);
    EXPECT_EQ(Level(*G, 4), 2);
    EXPECT_EQ(G->GetCellEx(1, 4), "");
    EXPECT_EQ(G->GetCellEx(1, 5), "r4");
    EXPECT_EQ(G->GetParentRow(7), 1);   // r6 stays in the outer node
    // A node row gives its content to the new first child.
    G->InsertChildRow(3, 0);
    EXPECT_EQ(G->GetNodeSpan(3), 5);
    EXPECT_EQ(G->GetCellEx(1, 3), "");
    EXPECT_EQ(G->GetCellEx(1, 4), "r3");
    EXPECT_TRUE(G->IsNode(3));
    // Rows 4 and 5 now hold r3 and the empty row inserted first. The first call removes r3, the
    // second the empty row that moved up to 4, so the node row stays without text.
    G->RemoveChildRow(4);
    G->RemoveChildRow(4);
    EXPECT_EQ(G->GetNodeSpan(3), 3);
    EXPECT_EQ(G->GetNodeSpan(1), 6);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "", "r4", "r5", "r6", "r7", "r8"}));
}

TEST(RezGridNodes, NormalRowsBesideNodesKeepHiddenChildrenInPlace) {
    auto G = Numbered(8);
    G->AddNode(3, 3);
    G->ContractNode(3);
    // The insertion lies above a contracted node, which moves from 3 to 4. Its hidden rows must
    // move along, or expanding it would put r4 and r5 back in the wrong place.
    G->InsertNormalRow(1);
    EXPECT_EQ(G->GetNodeSpan(4), 3);
    G->ExpandNode(4);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"", "r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
    G->RemoveNormalRow(1);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
}

// The data model inserts and deletes through the node operations once the
// table has nodes.
TEST(RezGridNodes, DoInsertRowInsideANodeAddsAChild) {
    auto G = Numbered(6);
    G->AddNode(1, 3);
    // Row 2 lies in the block of rows 1 to 3, so the new row counts as a child and the span
    // becomes 4. Deleting it again takes the span back to 3.
    G->DoInsertRow(2);
    EXPECT_EQ(G->GetNodeSpan(1), 4);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "", "r2", "r3", "r4", "r5"}));
    G->DoDeleteRow(2);
    EXPECT_EQ(G->GetNodeSpan(1), 3);
    EXPECT_EQ(Column1(*G), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
}

TEST(RezGridNodes, ContractAllAndExpandAllOnALargeTableAreLinear) {
    const int Rows = 100001;
    auto G = NewTable(3, Rows);
    // 100000 rows below row 0 make 1000 nodes of 100 rows each, starting at 1, 101, 201 and so on.
    // Contracted, row 0 and the 1000 node rows remain.
    for (int r = 1; r < Rows; r += 100) G->AddNode(r, 100);
    G->ContractAll();
    EXPECT_EQ(G->RowCount(), 1 + 1000);
    G->ExpandAll();
    EXPECT_EQ(G->RowCount(), Rows);
    EXPECT_EQ(G->NumHiddenRows(), 0);
}

}  // namespace rez_grid_nodes_test
