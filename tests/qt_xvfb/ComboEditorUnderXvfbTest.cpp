// A table's combo cells edited with real keys and clicks on a real X server:
// a pick from the dropped list and the Enter after it, the caret placed where
// the click fell, typing ahead through the native edit.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "Windows.h"
#include "XvfbShots.h"

namespace combo_editor_under_xvfb_test {

namespace {

// A table whose column 2 holds combo cells of kind Kind; the editing events
// go to Log.
struct TComboTable {
    TComboTable() {
        TTableForm Table = NewTableForm();
        Form = std::move(Table.Form);
        Grid = Table.Grid;
        Grid->SetRowCount(8);
        Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (ACol != 2) return;
            E = Kind;
            Grid->ClearComboString();
            for (const std::string& S : Items) Grid->AddComboString(S);
        };
        Grid->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool&) {
            Log.push_back("CellValidate " + std::to_string(C) + "," + std::to_string(R) + " " + V);
        };
        Grid->OnComboCloseUp = [this](TObject*, int, int) { Log.push_back("ComboCloseUp"); };
        Grid->OnEditCellDone = [this](TObject*, int C, int R) {
            Log.push_back("EditCellDone " + std::to_string(C) + "," + std::to_string(R));
        };
    }
    void Show() { ASSERT_NO_FATAL_FAILURE(ShowActive(Form.get(), Window)); }
    // What the input set off, posted work included, is done.
    void Settle() { ASSERT_TRUE(Synced(Window)); }
    void Click(int Col, int Row, int X = -1) {
        const TRect R = Grid->CellRect(Col, Row);
        const QPoint At(X < 0 ? (R.Left + R.Right) / 2 : R.Left + X, (R.Top + R.Bottom) / 2);
        // The pointer too: the editor asks where it is when it takes the focus.
        QCursor::setPos(ClientWidgetOf(Grid)->mapToGlobal(At));
        QTest::mouseClick(ClientWidgetOf(Grid), Qt::LeftButton, Qt::NoModifier, At);
        ASSERT_NO_FATAL_FAILURE(Settle());
    }
    QComboBox* Native() const { return qobject_cast<QComboBox*>(NativeWidgetOf(Grid->GridCombo())); }
    // A key as the person gives it: to whichever widget has Qt's focus.
    void Press(Qt::Key Key) {
        QWidget* To = QApplication::focusWidget();
        ASSERT_NE(To, nullptr);
        QTest::keyClick(To, Key);
        ASSERT_NO_FATAL_FAILURE(Settle());
    }

    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;
    QWidget* Window = nullptr;
    TEditorType Kind = edComboList;
    std::vector<std::string> Items{"洋室1", "洋室2", "和室"};
    std::vector<std::string> Log;
};

}  // namespace

TEST(ComboEditorUnderXvfb, EnterAfterAPickFromTheDroppedListEndsTheEdit) {
    for (TEditorType Kind : {edComboList, edComboEdit}) {
        SCOPED_TRACE(int(Kind));
        TComboTable T;
        T.Kind = Kind;
        T.Grid->MouseActions()->SetDirectComboDrop(true);
        T.Grid->Navigation()->SetAdvanceOnEnter(true);
        ASSERT_NO_FATAL_FAILURE(T.Show());
        ASSERT_NO_FATAL_FAILURE(T.Click(2, 3));
        if (!T.Grid->GridCombo()->Visible()) ASSERT_NO_FATAL_FAILURE(T.Click(2, 3));
        TGridCombo* Combo = T.Grid->GridCombo();
        ASSERT_TRUE(Combo->Visible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return T.Native() && T.Native()->view()->isVisible(); }, realinput::LongWait));
        T.Log.clear();

        // Down to the second item in the open list, chosen with Enter.
        QAbstractItemView* List = T.Native()->view();
        List->setCurrentIndex(T.Native()->model()->index(1, 0));
        QTest::keyClick(List, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(T.Settle());

        ASSERT_FALSE(List->isVisible());
        EXPECT_EQ(Combo->Text(), "洋室2");
        EXPECT_TRUE(Combo->Visible());
        // The combo keeps the keyboard: its widget, or its edit part, has Qt's focus.
        QWidget* Focus = QApplication::focusWidget();
        EXPECT_TRUE(Focus == T.Native() || (Focus && Focus->parentWidget() == T.Native()))
            << (Focus ? Focus->metaObject()->className() : "none");

        // The person's Enter ends the edit through validation and moves on.
        ASSERT_NO_FATAL_FAILURE(T.Press(Qt::Key_Return));
        EXPECT_FALSE(Combo->Visible());
        EXPECT_EQ(T.Grid->Cells(2, 3), "洋室2");
        EXPECT_EQ(T.Grid->Col(), 3);
        EXPECT_EQ(T.Grid->Row(), 3);
        EXPECT_EQ(T.Log, (std::vector<std::string>{"ComboCloseUp", "CellValidate 2,3 洋室2", "EditCellDone 2,3"}));
    }
}

TEST(ComboEditorUnderXvfb, TheCaretGoesToTheClickAndTypingCompletesInTheEdit) {
    TComboTable T;
    T.Kind = edComboEdit;
    T.Items = {"apple", "apricot", "banana"};
    T.Grid->SetColWidths(2, 160);
    T.Grid->MouseActions()->SetCaretPositioning(true);
    T.Grid->SetLookup(true);
    T.Grid->SetCells(2, 3, "banana");
    ASSERT_NO_FATAL_FAILURE(T.Show());
    // Over the fourth letter: the caret lands inside the word, not at an end.
    const int X = ComboEditTextLeft + FontTextMeasurer().TextWidth(*T.Grid->GridCombo()->Font(), "ban") + 1;
    ASSERT_NO_FATAL_FAILURE(T.Click(2, 3, X));
    if (!T.Grid->GridCombo()->Visible()) ASSERT_NO_FATAL_FAILURE(T.Click(2, 3, X));
    TGridCombo* Combo = T.Grid->GridCombo();
    ASSERT_TRUE(Combo->Visible());
    ASSERT_NE(T.Native(), nullptr);
    QLineEdit* Line = T.Native()->lineEdit();
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Combo->SelStart(), 3);
    EXPECT_EQ(Combo->SelLength(), 0);
    EXPECT_EQ(Line->cursorPosition(), 3);
    EXPECT_FALSE(Line->hasSelectedText());

    // Emptied with Backspace (which never completes), then typed ahead.
    ASSERT_NO_FATAL_FAILURE(T.Press(Qt::Key_End));
    for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(T.Press(Qt::Key_Backspace));
    EXPECT_EQ(Combo->Text(), "");
    for (Qt::Key K : {Qt::Key_A, Qt::Key_P, Qt::Key_R}) ASSERT_NO_FATAL_FAILURE(T.Press(K));
    EXPECT_EQ(Combo->Text(), "apricot");
    EXPECT_EQ(Line->text(), "apricot");
    EXPECT_EQ(Line->selectedText(), "icot");
    EXPECT_EQ(Combo->ItemIndex(), 1);
    T.Log.clear();
    ASSERT_NO_FATAL_FAILURE(T.Press(Qt::Key_Return));
    EXPECT_FALSE(Combo->Visible());
    EXPECT_EQ(T.Grid->Cells(2, 3), "apricot");
    EXPECT_EQ(T.Log, (std::vector<std::string>{"CellValidate 2,3 apricot", "EditCellDone 2,3"}));
}

}  // namespace combo_editor_under_xvfb_test
