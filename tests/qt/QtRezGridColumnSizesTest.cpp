// Column widths a person drags in a real window are kept by a table with
// ColumnSize.Save and come back when the window is made again.
#include <memory>
#include <string>

#include "QtTestUtil.h"
#include "RezGrid.h"
#include "support/PeerTools.h"

namespace qt_rez_grid_column_sizes_test {

namespace {

struct TSizedForm {
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;
};

TSizedForm MakeForm(const std::string& IniFile) {
    TSizedForm S;
    S.Form = std::make_unique<TForm>(nullptr);
    S.Form->SetBounds(0, 0, 500, 300);
    S.Grid = new TRezUzevirOraz(S.Form.get());
    S.Grid->SetColCount(4);
    S.Grid->SetRowCount(5);
    S.Grid->SetOptions(S.Grid->Options() + TGridOptions{goColSizing});
    S.Grid->ColumnSize()->SetLocation(clIniFile);
    S.Grid->ColumnSize()->SetKey(IniFile);
    S.Grid->ColumnSize()->SetSection("Sizes");
    S.Grid->ColumnSize()->SetSave(true);
    S.Grid->SetParent(S.Form.get());
    S.Grid->SetBounds(0, 0, 480, 280);
    return S;
}

}  // namespace

using QtRezGridColumnSizes = QtHostTest;

TEST_F(QtRezGridColumnSizes, DraggedWidthsComeBackInANewWindow) {
    peer::TempDir Dir;
    const std::string Ini = Dir.File("sizes.ini");
    int Dragged = 0;
    {
        TSizedForm S = MakeForm(Ini);
        ShowActive(S.Form.get());
        const int Before = S.Grid->ColWidths(2);
        // The line at the right end of column 2 in the fixed row, 35 pixels to the right.
        const TRect Cell = S.Grid->CellRect(2, 0);
        const QPoint From(Cell.Right, (Cell.Top + Cell.Bottom) / 2);
        QWidget* Client = ClientOf(S.Grid);
        QTest::mousePress(Client, Qt::LeftButton, Qt::NoModifier, From);
        for (int dx = 5; dx <= 35; dx += 5) QTest::mouseMove(Client, From + QPoint(dx, 0));
        QTest::mouseRelease(Client, Qt::LeftButton, Qt::NoModifier, From + QPoint(35, 0));
        Dragged = S.Grid->ColWidths(2);
        ASSERT_NEAR(Dragged, Before + 35, 2);
    }   // the window and the table go; the widths are saved

    TSizedForm S = MakeForm(Ini);
    EXPECT_EQ(S.Grid->ColWidths(2), S.Grid->DefaultColWidth());
    ShowActive(S.Form.get());
    EXPECT_EQ(S.Grid->ColWidths(2), Dragged);
    EXPECT_EQ(S.Grid->ColWidths(1), S.Grid->DefaultColWidth());
}

}  // namespace qt_rez_grid_column_sizes_test
