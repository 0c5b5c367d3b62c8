// A table's spin editor on real widgets: opened over its cell, stepped by
// the page keys as a user presses them, and saved as a screenshot.
#include <QImage>
#include <memory>

#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "Windows.h"

namespace qt_grid_spin_editor_shot_test {

using QtGridSpinEditorShot = QtHostTest;

TEST_F(QtGridSpinEditorShot, ASpinEditorOpenOverItsCellTakesThePageKeys) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("スピン編集");
    form->SetBounds(100, 100, 420, 220);
    auto* G = new TRezUzevirOraz(form.get());
    G->SetParent(form.get());
    G->SetBounds(4, 4, 400, 180);
    G->SetColCount(4);
    G->SetRowCount(6);
    G->SetDefaultColWidth(90);
    G->SetDefaultRowHeight(24);
    G->SetOptions(G->Options() << goEditing);
    G->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
        if (ACol == 2) E = edSpinEdit;
    };
    std::vector<int> Steps;
    G->OnSpinClick = [&](TObject*, int, int, int Value, bool) { Steps.push_back(Value); };
    for (int r = 1; r < 6; ++r) G->SetCells(2, r, std::to_string(r * 10));
    G->SetCells(1, 2, "風量");
    ShowActive(form.get());
    G->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return G->Focused(); }));

    G->FocusCell(2, 2);
    G->ShowInplaceEdit();
    TGridSpin* Spin = G->GridSpin();
    ASSERT_TRUE(Spin->Visible());
    QWidget* Native = NativeWidgetOf(Spin);
    ASSERT_NE(Native, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Native->isVisible() && Native->hasFocus(); }));
    // Over the cell, one pixel short of its right and bottom edges.
    const TRect Cell = G->CellRect(2, 2);
    EXPECT_EQ(Spin->Left(), Cell.Left);
    EXPECT_EQ(Spin->Top(), Cell.Top);
    EXPECT_EQ(Spin->Width(), Cell.Width() - 1);

    QTest::keyClick(Native, Qt::Key_PageUp);
    QTest::keyClick(Native, Qt::Key_PageUp);
    ASSERT_TRUE(WaitFor([&] { return Spin->Value() == 22; }));
    EXPECT_EQ(Steps, (std::vector<int>{21, 22}));
    QApplication::processEvents();

    const QImage Shot = WindowWidgetOf(form.get())->grab().toImage();
    ASSERT_TRUE(Shot.save(QtOutputDir() + "/spin_editor_open.png"));

    // End jumps to the minimum; Enter stores it.
    QTest::keyClick(Native, Qt::Key_End);
    ASSERT_TRUE(WaitFor([&] { return Spin->Value() == 0; }));
    QTest::keyClick(Native, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !Spin->Visible(); }));
    EXPECT_EQ(G->Cells(2, 2), "0");
}

}  // namespace qt_grid_spin_editor_shot_test
