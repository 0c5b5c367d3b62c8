// A table's combo cells typed into on real widgets: an input method's commit
// of a word on a selected cell reaches the editor whole, as it reaches a
// text cell; Enter and Tab in the list that dropped with the editor take
// what the person typed or the item the list shows chosen.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_rez_grid_combo_input_test {

namespace {

// A table whose column 1 holds combo cells, their list dropping with the
// editor when Dropped (as the step pages have it), and column 2 text cells.
struct TComboTable {
    explicit TComboTable(bool Dropped)
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(100, 100, 420, 260);
        Grid = new TRezUzevirOraz(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(8, 8, 400, 240);
        Grid->SetColCount(4);
        Grid->SetRowCount(8);
        Grid->SetDefaultRowHeight(22);
        Grid->SetOptions(Grid->Options() << goEditing);
        Grid->MouseActions()->SetDirectComboDrop(Dropped);
        Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (ACol != 1)
                return;
            E = edComboEdit;
            Grid->ClearComboString();
            for (const char* Item : {"0", "洋室", "wc-100"})
                Grid->AddComboString(Item);
        };
    }
    // What the cell's open editor holds, as the control and as its widget show it.
    std::string EditorText(int Col) const
    {
        if (Col == 1)
            return Grid->GridCombo()->Visible() ? Grid->GridCombo()->Text() : "(no editor)";
        TInplaceEdit* Editor = Grid->InplaceEditor();
        return Editor && Grid->EditorMode() ? Editor->Text() : "(no editor)";
    }
    std::string WidgetText(int Col) const
    {
        if (Col == 1) {
            auto* Native = qobject_cast<QComboBox*>(NativeWidgetOf(Grid->GridCombo()));
            return Native && Native->lineEdit() ? Native->lineEdit()->text().toStdString() : "(no widget)";
        }
        auto* Line = qobject_cast<QLineEdit*>(NativeWidgetOf(Grid->InplaceEditor()));
        return Line ? Line->text().toStdString() : "(no widget)";
    }

    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;
};

// The commit as the host gets it from an input method: one event, the whole word.
void Commit(QWidget* To, const char* Text)
{
    QInputMethodEvent Event;
    Event.setCommitString(QString::fromUtf8(Text));
    QApplication::sendEvent(To, &Event);
}

// A word as an input method writes it: its pre-edit growing key by key,
// then the commit, each to the object that has the keyboard at that moment.
void Compose(const std::vector<const char*>& Preedits, const char* Word, const std::function<void()>& AfterFirst)
{
    for (const char* Preedit : Preedits) {
        QInputMethodEvent Event(QString::fromUtf8(Preedit), {});
        QApplication::sendEvent(QApplication::focusObject(), &Event);
        if (Preedit == Preedits.front()) AfterFirst();
    }
    QInputMethodEvent Event;
    Event.setCommitString(QString::fromUtf8(Word));
    QApplication::sendEvent(QApplication::focusObject(), &Event);
}

}  // namespace

class QtRezGridComboInput : public QtHostTest {};

// An input method's word begun on a selected cell, its editor closed: the
// first pre-edit opens the editor, which takes the keyboard (the pre-edit
// and the rest of the word go there) with the cell's text replaced and its
// list closed, and the commit leaves the word whole in it. Then the same on
// the next row: the table takes the next word the same way.
TEST_F(QtRezGridComboInput, AWordComposedOnASelectedCellShowsAndArrivesInItsEditor)
{
    const std::vector<const char*> Preedits = {"s", "せ", "せn", "せんm", "せんめ", "せんめn", "せんめんj", "せんめんじょ",
                                               "洗面所"};
    for (const bool Dropped : {false, true}) {
        TComboTable T(Dropped);
        ShowActive(T.Form.get());
        for (const int Col : {1, 2}) {
            for (const int Row : {1, 2}) {
                SCOPED_TRACE(std::string(Col == 1 ? "combo" : "text") + (Dropped ? " dropped" : "") + " row " +
                             std::to_string(Row));
                T.Grid->SetCells(Col, Row, "old");
                T.Grid->SetFocus();
                T.Grid->FocusCell(Col, Row);
                ASSERT_TRUE(WaitFor([&] { return T.Grid->Focused() && !T.Grid->GridCombo()->Visible(); }));
                Compose(Preedits, "洗面所", [&] {
                    auto* Combo = qobject_cast<QComboBox*>(NativeWidgetOf(T.Grid->GridCombo()));
                    QWidget* Edit = Col == 1 ? Combo : NativeWidgetOf(T.Grid->InplaceEditor());
                    EXPECT_TRUE(Edit && Edit->isVisible() && QApplication::focusObject() == Edit)
                        << "the keyboard is at "
                        << (QApplication::focusObject() ? QApplication::focusObject()->metaObject()->className() : "none");
                    EXPECT_EQ(T.WidgetText(Col), "") << "the cell's text stays before the word";
                    EXPECT_FALSE(Combo && Combo->view()->isVisible()) << "the list dropped under the word";
                });
                EXPECT_TRUE(WaitFor([&] { return T.EditorText(Col) == "洗面所" && T.WidgetText(Col) == "洗面所"; }))
                    << "the editor holds \"" << T.EditorText(Col) << "\", its widget shows \"" << T.WidgetText(Col)
                    << "\"";
                T.Grid->HideInplaceEdit();
                EXPECT_EQ(T.Grid->GetCellEx(Col, Row), "洗面所");
            }
        }
    }
}

// A word committed on a selected cell, its editor not yet open: the
// editor opens with every character in order, a character beyond 16 bits
// whole; a combo cell as a text cell, with its list dropped or not. One
// character alone opens the editor as before.
TEST_F(QtRezGridComboInput, AWordCommittedOnASelectedCellReachesItsEditorWhole)
{
    const char* const Words[] = {"洗面所", "和室", "ab", "\xF0\xA0\xAE\xB7野" /* 𠮷野 */, "フ", "x"};
    for (const bool Dropped : {false, true}) {
        TComboTable T(Dropped);
        ShowActive(T.Form.get());
        for (const int Col : {1, 2}) {
            int Row = 1;
            for (const char* Word : Words) {
                SCOPED_TRACE(std::string(Col == 1 ? "combo" : "text") + (Dropped ? " dropped " : " ") + Word);
                T.Grid->SetFocus();
                T.Grid->FocusCell(Col, Row);
                ASSERT_TRUE(WaitFor([&] { return T.Grid->Focused() && !T.Grid->GridCombo()->Visible(); }));
                Commit(ClientOf(T.Grid), Word);
                EXPECT_TRUE(WaitFor([&] { return T.EditorText(Col) == Word && T.WidgetText(Col) == Word; }))
                    << "the editor holds \"" << T.EditorText(Col) << "\", its widget shows \"" << T.WidgetText(Col)
                    << "\"";
                T.Grid->HideInplaceEdit();
                EXPECT_EQ(T.Grid->GetCellEx(Col, Row), Word);
                ++Row;
            }
        }
    }
}

// The list dropped with the editor and text typed into it, then Enter or
// Tab to whichever widget has the keyboard, as a person presses them. Typed
// text no item starts with is confirmed: the cell takes it and the edit
// ends. Text an item starts with shows that item chosen, and so does a move
// in the list: Enter takes the item into the edit, Tab takes it and ends
// the edit.
TEST_F(QtRezGridComboInput, EnterAndTabInTheOpenListTakeTheTypedTextOrTheItemShown)
{
    struct TCase {
        const char* Name;
        const char* Typed;
        bool Moved;            // then moved onto the first item in the list
        Qt::Key Key;
        const char* Editor;    // the editor's text after the key; empty: the edit ended
        const char* Stored;
    };
    const TCase Cases[] = {
        {"none starts with it, Enter", "12", false, Qt::Key_Return, "", "12"},
        {"none starts with it, Tab", "12", false, Qt::Key_Tab, "", "12"},
        {"an item starts with it, Enter", "wc", false, Qt::Key_Return, "wc-100", "old"},
        {"an item starts with it, Tab", "wc", false, Qt::Key_Tab, "", "wc-100"},
        {"moved in the list, Enter", "12", true, Qt::Key_Return, "0", "old"},
        {"moved in the list, Tab", "12", true, Qt::Key_Tab, "", "0"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TComboTable T(true);
        T.Grid->SetOptions(T.Grid->Options() << goTabs);
        T.Grid->SetCells(1, 2, "old");
        ShowActive(T.Form.get());
        T.Grid->SetFocus();
        T.Grid->FocusCell(1, 2);
        T.Grid->ShowInplaceEdit();
        auto* Native = qobject_cast<QComboBox*>(NativeWidgetOf(T.Grid->GridCombo()));
        ASSERT_NE(Native, nullptr);
        ASSERT_TRUE(WaitFor([&] { return Native->view()->isVisible() && QApplication::focusWidget(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(C.Typed));
        ASSERT_TRUE(WaitFor([&] { return T.Grid->GridCombo()->Text() == C.Typed; })) << T.Grid->GridCombo()->Text();
        ASSERT_TRUE(Native->view()->isVisible());
        if (C.Moved)
            Native->view()->setCurrentIndex(Native->model()->index(0, 0));

        QTest::keyClick(QApplication::focusWidget(), C.Key);
        EXPECT_TRUE(WaitFor([&] { return !Native->view()->isVisible(); })) << "the list stays open";
        EXPECT_EQ(T.Grid->GridCombo()->Visible() ? T.Grid->GridCombo()->Text() : "", C.Editor);
        EXPECT_EQ(T.Grid->Cells(1, 2), C.Stored);
    }
}

}  // namespace qt_rez_grid_combo_input_test
