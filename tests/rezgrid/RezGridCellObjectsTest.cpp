// Cell decorations: check boxes with their data texts, states and toggling,
// radio groups, comments, buttons, progress bars, pictures and the graphic
// record itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"

namespace {

std::unique_ptr<TRezUzevirOraz> NewTable(int Cols = 5, int Rows = 5) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    return G;
}

}  // namespace

// ---- Check boxes -----------------------------------------------------------------------------

TEST(RezGridCheckBox, DataCheckBoxWritesAndReadsTheCheckTexts) {
    auto G = NewTable();
    G->AddCheckBox(1, 2, true, true);
    EXPECT_EQ(G->Cells(1, 2), "Y");
    EXPECT_EQ(G->GetCellType(1, 2), ctDataCheckBox);
    bool State = false;
    ASSERT_TRUE(G->GetCheckBoxState(1, 2, State));
    EXPECT_TRUE(State);
    G->SetCells(1, 2, "N");
    ASSERT_TRUE(G->GetCheckBoxState(1, 2, State));
    EXPECT_FALSE(State);
    // Only the exact true text counts.
    G->SetCells(1, 2, "y");
    EXPECT_FALSE(G->IsChecked(1, 2));
    G->AddCheckBox(2, 2, false, true);
    EXPECT_EQ(G->Cells(2, 2), "N");
}

TEST(RezGridCheckBox, PlainCheckBoxKeepsItsStateInTheGraphic) {
    auto G = NewTable();
    G->SetCells(1, 1, "text");
    G->AddCheckBox(1, 1, true, false);
    EXPECT_EQ(G->Cells(1, 1), "text");
    EXPECT_EQ(G->GetCellType(1, 1), ctCheckBox);
    EXPECT_TRUE(G->IsChecked(1, 1));
    EXPECT_TRUE(G->SetCheckBoxState(1, 1, false));
    EXPECT_FALSE(G->IsChecked(1, 1));
    EXPECT_EQ(G->Cells(1, 1), "text");
    // An empty cell stays empty although the graphic needs a record.
    G->AddCheckBox(2, 1, false, false);
    EXPECT_EQ(G->GetGridCell(2, 1), "");
}

TEST(RezGridCheckBox, GraphicFollowsTheTableVerticalAlignment) {
    struct Case {
        TVAlignment Table;
        TCellVAlign Want;
    };
    const Case cases[] = {{vtaTop, vaTop}, {vtaCenter, vaCenter}, {vtaBottom, vaBottom}};
    for (const Case& c : cases) {
        auto G = NewTable();
        G->SetVAlignment(c.Table);
        G->AddCheckBox(1, 1, false, true);
        const TCellGraphic* Gr = G->GetCellGraphic(1, 1);
        ASSERT_NE(Gr, nullptr);
        EXPECT_EQ(Gr->CellVAlign, c.Want);
        EXPECT_EQ(Gr->CellHAlign, haBeforeText);
        EXPECT_TRUE(Gr->CellTransparent);
    }
}

TEST(RezGridCheckBox, OutsideTheTableIsAnInvalidCell) {
    auto G = NewTable(5, 5);
    G->HideRow(2);   // 4 display rows, 5 real rows
    struct Case {
        int Col, Row;
    };
    const Case cases[] = {{1, 5}, {5, 1}, {-1, 1}, {1, -1}};
    for (const Case& c : cases) {
        try {
            G->AddCheckBox(c.Col, c.Row, true, true);
            ADD_FAILURE() << c.Col << "," << c.Row << " accepted";
        } catch (const EZozUruvIrado&) {
            ADD_FAILURE() << "not a general exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "Invalid cell");
        }
    }
    // Nothing reached the store's parked rows beyond the count.
    EXPECT_EQ(G->GetGraphicObjectEx(1, 5), nullptr);
    EXPECT_EQ(G->GetGraphicObjectEx(1, 4), nullptr);
}

TEST(RezGridCheckBox, RealRowsOnceRowsAreHidden) {
    auto G = NewTable(3, 6);
    G->HideRow(2);
    // Real row 4 is display row 3; the last real row 5 is accepted.
    G->AddCheckBox(1, 4, true, true);
    G->AddCheckBox(1, 5, false, true);
    EXPECT_EQ(G->GetCellsEx(1, 4), "Y");
    EXPECT_EQ(G->Cells(1, 3), "Y");
    EXPECT_EQ(G->GetCellType(1, 3), ctDataCheckBox);
    // A hidden real row gets its check box in the hidden row's record.
    G->AddCheckBox(1, 2, false, false);
    bool State = true;
    ASSERT_TRUE(G->GetCheckBoxState(1, 2, State));
    EXPECT_FALSE(State);
    ASSERT_TRUE(G->SetCheckBoxState(1, 2, true));
    ASSERT_TRUE(G->SetCheckBoxState(1, 5, true));
    EXPECT_EQ(G->GetCellsEx(1, 5), "Y");
    G->UnHideRow(2);
    EXPECT_EQ(G->GetCellType(1, 2), ctCheckBox);
    EXPECT_TRUE(G->IsChecked(1, 2));
    EXPECT_EQ(G->Cells(1, 5), "Y");
}

TEST(RezGridCheckBox, NoCheckBoxReportsFalseAndChangesNothing) {
    auto G = NewTable();
    G->SetCells(1, 1, "N");
    G->AddComment(2, 1, "note");
    bool State = true;
    EXPECT_FALSE(G->SetCheckBoxState(1, 1, true));
    EXPECT_FALSE(G->SetCheckBoxState(2, 1, true));
    EXPECT_FALSE(G->GetCheckBoxState(1, 1, State));
    EXPECT_TRUE(State);
    EXPECT_EQ(G->Cells(1, 1), "N");
    EXPECT_FALSE(G->HasCellProperties(1, 1));
    EXPECT_FALSE(G->ToggleCheck(1, 1, false));
    EXPECT_FALSE(G->ToggleCheck(2, 1, false));
}
