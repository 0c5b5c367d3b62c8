// The tabbed sheet host: sheets stored and restored on every switch, the
// tabs in step with the sheets, the change veto, inserting and removing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "RezGridWorkbook.h"
#include "Tabs.h"

namespace rez_grid_workbook_test {

namespace {

std::vector<std::string> TabCaptions(TRezGridWorkbook& W) {
    std::vector<std::string> Out;
    for (int i = 0; i < W.TabSet()->Tabs()->Count(); ++i) Out.push_back(W.TabSet()->Tabs()->Strings(i));
    return Out;
}

std::vector<std::string> SheetNames(TRezGridWorkbook& W) {
    std::vector<std::string> Out;
    for (int i = 0; i < W.SheetCount(); ++i) Out.push_back(W.SheetName(i));
    return Out;
}

using TNames = std::vector<std::string>;

}  // namespace

TEST(Workbook, StartsWithThreeSheetsAndItsOwnTable) {
    TRezGridWorkbook W(nullptr);
    EXPECT_EQ(W.Width(), 320);
    EXPECT_EQ(W.Height(), 150);
    EXPECT_EQ(SheetNames(W), (TNames{"Sheet 1", "Sheet 2", "Sheet 3"}));
    EXPECT_EQ(W.ActiveSheet(), 0);
    TRezUzevirOraz* G = W.Grid();
    ASSERT_NE(G, nullptr);
    EXPECT_TRUE(W.GridCreated());
    EXPECT_EQ(G->Owner(), &W);
    EXPECT_EQ(G->Parent(), &W);
    EXPECT_EQ(G->Name(), "WorkBookGrid0");
    EXPECT_EQ(G->Align(), alClient);
    EXPECT_TRUE(G->Options().Contains(goEditing));
    ASSERT_NE(W.TabSet(), nullptr);
    EXPECT_EQ(W.TabSet()->Align(), alBottom);
    EXPECT_EQ(TabCaptions(W), SheetNames(W));
    EXPECT_EQ(W.TabSet()->TabIndex(), 0);
    EXPECT_EQ(W.Version(), "1.0.0.0");

    // Renaming, adding and the tab look reach the tabs.
    W.Sheets()->GetItem(1)->SetName("部屋");
    W.AddSheet("Fans");
    EXPECT_EQ(TabCaptions(W), (TNames{"Sheet 1", "部屋", "Sheet 3", "Fans"}));
    EXPECT_EQ(W.ActiveSheet(), 3);
    EXPECT_EQ(W.TabSet()->TabIndex(), 3);
    W.TabLook()->SetSelectColor(clYellow);
    W.TabLook()->SetBackgroundColor(clNavy);
    W.TabLook()->Font()->SetSize(14);
    EXPECT_EQ(W.TabSet()->SelectedColor(), clYellow);
    EXPECT_EQ(W.TabSet()->BackgroundColor(), clNavy);
    EXPECT_EQ(W.TabSet()->Font()->Size(), 14);
}

// Leaving a sheet keeps its cells and view; entering a never-filled sheet
// gives a new table of the workbook's defaults.
TEST(Workbook, SwitchingStoresAndRestoresEachSheet) {
    TRezGridWorkbook W(nullptr);
    TRezUzevirOraz* G = W.Grid();
    const int Cols = G->ColCount(), Rows = G->RowCount(), Width = G->DefaultColWidth();
    G->SetColCount(8);
    G->SetRowCount(40);
    G->SetCells(1, 1, "first");
    G->SetCells(7, 39, "last");
    G->SetColors(2, 3, clRed);
    G->SetColWidths(7, 91);   // the last column's width too
    G->SetRowHeights(39, 44);
    G->SetCol(3);
    G->SetRow(30);
    G->SetTopRow(20);
    G->SortSettings()->SetColumn(2);
    G->AddNode(5, 3);
    G->ContractNode(5);
    ASSERT_EQ(G->RowCount(), 38);

    W.SetActiveSheet(1);
    EXPECT_EQ(W.ActiveSheet(), 1);
    EXPECT_EQ(W.TabSet()->TabIndex(), 1);
    EXPECT_EQ(G->ColCount(), Cols);
    EXPECT_EQ(G->RowCount(), Rows);
    EXPECT_EQ(G->Cells(1, 1), "");
    EXPECT_EQ(G->ColWidths(Cols - 1), Width);
    EXPECT_EQ(G->Col(), G->FixedCols());
    EXPECT_EQ(G->Row(), G->FixedRows());
    EXPECT_EQ(G->NodeCount(), 0);
    G->SetCells(1, 1, "second");

    W.SetActiveSheet(0);
    EXPECT_EQ(G->ColCount(), 8);
    EXPECT_EQ(G->RowCount(), 40);   // the node came back expanded
    EXPECT_EQ(G->Cells(1, 1), "first");
    EXPECT_EQ(G->Cells(7, 39), "last");
    EXPECT_EQ(G->Colors(2, 3), clRed);
    EXPECT_EQ(G->ColWidths(7), 91);
    EXPECT_EQ(G->RowHeights(39), 44);
    EXPECT_EQ(G->Col(), 3);
    EXPECT_EQ(G->TopRow(), 20);
    EXPECT_EQ(G->SortSettings()->Column(), 2);
    EXPECT_EQ(G->NodeCount(), 1);
    EXPECT_TRUE(G->IsNode(5));
    EXPECT_FALSE(G->GetNodeState(5));

    W.SetActiveSheet(1);
    EXPECT_EQ(G->Cells(1, 1), "second");
}

TEST(Workbook, SetActiveSheetOutsideTheSheetsDoesNothing) {
    TRezGridWorkbook W(nullptr);
    W.Grid()->SetCells(1, 1, "stays");
    for (const int Index : {0, -1, 3, 99}) {
        SCOPED_TRACE(Index);
        W.SetActiveSheet(Index);
        EXPECT_EQ(W.ActiveSheet(), 0);
        EXPECT_EQ(W.Grid()->Cells(1, 1), "stays");
        EXPECT_EQ(W.Sheets()->GetItem(0)->Cells()->Size(), 0);   // nothing stored
    }
}

// A click on a tab asks OnSheetChange first; a refusal keeps the sheet and its tab.
TEST(Workbook, SheetChangeMayRefuseTheTab) {
    TRezGridWorkbook W(nullptr);
    W.Grid()->SetCells(1, 1, "zero");
    bool Allow = false;
    std::vector<int> Asked;
    W.OnSheetChange = [&](TObject* Sender, int NewSheet, bool& AllowChange) {
        EXPECT_EQ(Sender, &W);
        Asked.push_back(NewSheet);
        AllowChange = Allow;
    };
    W.TabSet()->UserSelectTab(2);
    EXPECT_EQ(Asked, (std::vector<int>{2}));
    EXPECT_EQ(W.ActiveSheet(), 0);
    EXPECT_EQ(W.TabSet()->TabIndex(), 0);
    EXPECT_EQ(W.Grid()->Cells(1, 1), "zero");
    Allow = true;
    W.TabSet()->UserSelectTab(2);
    EXPECT_EQ(W.ActiveSheet(), 2);
    EXPECT_EQ(W.TabSet()->TabIndex(), 2);
    EXPECT_EQ(W.Grid()->Cells(1, 1), "");
    // Switching in code asks nobody.
    W.SetActiveSheet(0);
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_EQ(W.Grid()->Cells(1, 1), "zero");
}

TEST(Workbook, InsertingAndRemovingSheets) {
    TRezGridWorkbook W(nullptr);
    W.Grid()->SetCells(1, 1, "zero");
    W.InsertSheet(3, "at the count");   // AddSheet appends; this does nothing
    W.InsertSheet(-1, "before");
    EXPECT_EQ(W.SheetCount(), 3);
    EXPECT_EQ(W.ActiveSheet(), 0);

    W.InsertSheet(0, "new");
    EXPECT_EQ(SheetNames(W), (TNames{"new", "Sheet 1", "Sheet 2", "Sheet 3"}));
    EXPECT_EQ(TabCaptions(W), SheetNames(W));
    EXPECT_EQ(W.ActiveSheet(), 0);
    EXPECT_EQ(W.Grid()->Cells(1, 1), "");
    W.SetActiveSheet(1);
    EXPECT_EQ(W.Grid()->Cells(1, 1), "zero");   // stored before the insert moved it

    W.Grid()->SetCells(1, 1, "one");
    W.SetActiveSheet(2);
    W.RemoveSheet(1);
    EXPECT_EQ(SheetNames(W), (TNames{"new", "Sheet 2", "Sheet 3"}));
    EXPECT_EQ(TabCaptions(W), SheetNames(W));
    EXPECT_EQ(W.ActiveSheet(), 0);
    EXPECT_EQ(W.TabSet()->TabIndex(), 0);

    W.ClearSheets();
    EXPECT_EQ(W.SheetCount(), 0);
    EXPECT_EQ(W.ActiveSheet(), -1);
    EXPECT_EQ(W.TabSet()->Tabs()->Count(), 0);
    W.RemoveSheet(0);   // nothing left to remove
    W.AddSheet("again");
    EXPECT_EQ(W.ActiveSheet(), 0);
    EXPECT_EQ(TabCaptions(W), (TNames{"again"}));
}

// A table placed on the workbook by the form is the one it uses; the form frees it.
TEST(Workbook, UsesATableFoundAmongItsChildren) {
    TRezGridWorkbook W(nullptr);
    auto Own = std::make_unique<TRezUzevirOraz>(nullptr);
    Own->SetParent(&W);
    Own->SetColCount(3);
    EXPECT_EQ(W.Grid(), Own.get());
    EXPECT_FALSE(W.GridCreated());
    Own->SetCells(1, 1, "x");
    W.SetActiveSheet(1);
    EXPECT_EQ(Own->ColCount(), 3);   // the defaults for new sheets are its own
    Own.reset();
    ASSERT_NE(W.Grid(), nullptr);   // forgotten, and a new one made
    EXPECT_EQ(W.Grid()->Parent(), &W);
    EXPECT_TRUE(W.GridCreated());
}

}  // namespace rez_grid_workbook_test
