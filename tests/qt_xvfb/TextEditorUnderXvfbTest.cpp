// A table's numeric cell typed into through its text editor on a real X
// server: the refused characters beep and stay out, Enter keeps the value and
// moves on; saved as a screenshot while the editor is open.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

#include "Forms.h"
#include "GridEditors.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "XvfbShots.h"
#include "Windows.h"

namespace text_editor_under_xvfb_test {

TEST(TextEditorUnderXvfb, ANumericCellTypedIntoKeepsOnlyItsCharacters) {
    const TTableForm Table = NewTableForm();
    TRezUzevirOraz* Grid = Table.Grid;
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
        if (ACol == 2) E = edNumeric;
    };
    std::vector<std::string> Validated;
    Grid->OnCellValidate = [&](TObject*, int, int, std::string& V, bool&) { Validated.push_back(V); };
    Grid->SetCells(2, 3, "7");
    QWidget* Window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(Table.Form.get(), Window));

    // A click on the cell, then typing: the first key opens the editor.
    QWidget* Client = ClientWidgetOf(Grid);
    const TRect Cell = Grid->CellRect(2, 3);
    QTest::mouseClick(Client, Qt::LeftButton, Qt::NoModifier, QPoint(Cell.Left + 20, Cell.Top + 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid->Col() == 2 && Grid->Row() == 3; }, realinput::LongWait));
    Grid->ShowInplaceEdit();
    auto* E = dynamic_cast<TVirIvidaziDuzi*>(Grid->InplaceEditor());
    ASSERT_NE(E, nullptr);
    QWidget* EditWidget = NativeWidgetOf(E);
    ASSERT_NE(EditWidget, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return EditWidget->isVisible() && EditWidget->hasFocus(); }, realinput::LongWait));
    QTest::keyClick(EditWidget, Qt::Key_End);
    const unsigned Beeps = MessageBeepCount();
    QTest::keyClicks(EditWidget, "12a-3");
    ASSERT_TRUE(Synced(Window));
    EXPECT_EQ(E->Text(), "7123");
    EXPECT_EQ(Grid->Cells(2, 3), "7123");
    EXPECT_EQ(MessageBeepCount() - Beeps, 2u);   // the letter and the minus after digits

    // Text on the cell, not one flat colour, once the screen shows it.
    const QRect OnScreen(EditWidget->mapToGlobal(QPoint(0, 0)), EditWidget->size());
    QImage Shot;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Colours(Shot = ScreenNow(), OnScreen) >= 2; }, realinput::LongWait));
    EXPECT_FALSE(SavedShot(Shot, "numeric_cell_typing.png").isEmpty());

    QTest::keyClick(EditWidget, Qt::Key_Return);
    ASSERT_TRUE(Synced(Window));
    EXPECT_EQ(Validated, (std::vector<std::string>{"7123"}));
    EXPECT_EQ(Grid->Cells(2, 3), "7123");
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), 3);
}

}  // namespace text_editor_under_xvfb_test
