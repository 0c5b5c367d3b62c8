// A table's combo cells typed into on real widgets: an input method's commit
// of a word on a selected cell reaches the editor whole, as it reaches a
// text cell; a word cancelled closes only the editor it opened; a word on
// a fixed list chooses the item it names; Enter and Tab in the list that
// dropped with the editor take what the person typed or the item the list
// shows chosen.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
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
// editor when Dropped (as the step pages have it), column 2 text cells and
// column 3 a fixed list of colours, as the parts' colour column has it.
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
            if (ACol != 1 && ACol != 3)
                return;
            E = ACol == 1 ? edComboEdit : edComboList;
            Grid->ClearComboString();
            if (ACol == 1) {
                for (const char* Item : {"0", "洋室", "wc-100"})
                    Grid->AddComboString(Item);
            } else {
                for (const char* Item : {"ホワイト", "シルバー", "ブラック", "ブラウン", "SUSヘアライン"})
                    Grid->AddComboString(Item);
            }
        };
    }
    // What the cell's open editor holds, as the control and as its widget show it.
    std::string EditorText(int Col) const
    {
        if (Col != 2)
            return Grid->GridCombo()->Visible() ? Grid->GridCombo()->Text() : "(no editor)";
        TInplaceEdit* Editor = Grid->InplaceEditor();
        return Editor && Grid->EditorMode() ? Editor->Text() : "(no editor)";
    }
    std::string WidgetText(int Col) const
    {
        if (Col == 3) {
            auto* Native = qobject_cast<QComboBox*>(NativeWidgetOf(Grid->GridCombo()));
            return Native ? Native->currentText().toStdString() : "(no widget)";
        }
        if (Col == 1) {
            auto* Native = qobject_cast<QComboBox*>(NativeWidgetOf(Grid->GridCombo()));
            return Native && Native->lineEdit() ? Native->lineEdit()->text().toStdString() : "(no widget)";
        }
        auto* Line = qobject_cast<QLineEdit*>(NativeWidgetOf(Grid->InplaceEditor()));
        return Line ? Line->text().toStdString() : "(no widget)";
    }

    // The widget of the cell's editor, shown or not.
    QWidget* EditorWidget(int Col) const
    {
        return NativeWidgetOf(Col == 2 ? static_cast<TWinControl*>(Grid->InplaceEditor()) : Grid->GridCombo());
    }
    // Selects the cell, the table having the keyboard and no editor open.
    bool Select(int Col, int Row)
    {
        Grid->SetFocus();
        Grid->FocusCell(Col, Row);
        return WaitFor([&] { return Grid->Focused() && !Grid->EditorMode() && !Grid->GridCombo()->Visible(); });
    }

    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;
};

// A pre-edit, or with an empty one and nothing committed the word
// cancelled (Esc in the input method), to whatever has the keyboard.
void Preedit(const char* Text)
{
    QInputMethodEvent Event(QString::fromUtf8(Text), {});
    QApplication::sendEvent(QApplication::focusObject(), &Event);
}

// Whether what was queued so far has run: the cancel of a word acts once
// the widget has taken it.
bool Settled()
{
    bool Ran = false;
    QMetaObject::invokeMethod(qApp, [&Ran] { Ran = true; }, Qt::QueuedConnection);
    return WaitFor([&] { return Ran; });
}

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

// A word begun on a selected cell: the editor it opens takes the keyboard
// already shown and as a popup does, the only move on which Qt does not end
// the input method's word (an input method here would commit or drop it).
TEST_F(QtRezGridComboInput, TheEditorAWordOpensTakesTheKeyboardWithoutEndingTheWord)
{
    // The focus moves between widgets: who, in or out, why, shown.
    struct TFocusLog : QObject {
        std::vector<std::string> Moves;
        bool eventFilter(QObject* Object, QEvent* Event) override
        {
            auto* Widget = qobject_cast<QWidget*>(Object);
            if (Widget && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut)) {
                const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
                Moves.push_back(std::string(Widget->metaObject()->className()) +
                                (Event->type() == QEvent::FocusIn ? " in" : " out") +
                                (Reason == Qt::PopupFocusReason ? "" : " reason " + std::to_string(int(Reason))) +
                                (Widget->isVisible() ? "" : " hidden"));
            }
            return false;
        }
    };
    for (const bool Dropped : {false, true}) {
        for (const int Col : {1, 2}) {
            SCOPED_TRACE(std::string(Col == 1 ? "combo" : "text") + (Dropped ? " dropped" : ""));
            TComboTable T(Dropped);
            T.Grid->SetCells(Col, 2, "old");
            ShowActive(T.Form.get());
            ASSERT_TRUE(T.Select(Col, 2));
            TFocusLog Log;
            qApp->installEventFilter(&Log);
            Preedit("s");
            qApp->removeEventFilter(&Log);
            const std::string Editor = Col == 1 ? "QComboBox" : "QLineEdit";
            EXPECT_EQ(Log.Moves, (std::vector<std::string>{"QWidget out", Editor + " in"}));
            EXPECT_EQ(QApplication::focusObject(), T.EditorWidget(Col));
        }
    }
}

// A word begun and cancelled, nothing committed. In the editor the word
// opened the cancel closes it as Esc does, the cell as it was, and the
// table takes the next word as before. Once something was committed there
// it cancels that word alone; nor does it close an editor opened first,
// also in the widget of an editor an earlier word opened and left
// unfinished.
TEST_F(QtRezGridComboInput, AWordCancelledClosesOnlyTheEditorItOpened)
{
    enum TBefore { Nothing, AWordCommitted, F2, ShownInCode, AWordLeftThenF2 };
    struct TCase {
        const char* Name;
        int Col;
        bool Dropped;
        TBefore Before;
        const char* Editor;   // after the cancel
        const char* Stored;   // once the edit ends
    };
    const TCase Cases[] = {
        {"text cell", 2, false, Nothing, "(no editor)", "old"},
        {"combo cell", 1, false, Nothing, "(no editor)", "old"},
        {"combo cell, list dropping", 1, true, Nothing, "(no editor)", "old"},
        {"text cell, a word committed first", 2, false, AWordCommitted, "洗面所", "洗面所"},
        {"combo cell, a word committed first", 1, false, AWordCommitted, "洗面所", "洗面所"},
        {"combo cell, list dropping, a word committed first", 1, true, AWordCommitted, "洗面所", "洗面所"},
        {"text cell opened with F2", 2, false, F2, "old", "old"},
        {"combo cell opened with F2", 1, false, F2, "old", "old"},
        {"combo cell opened with F2, list dropping", 1, true, F2, "old", "old"},
        {"text cell opened in code", 2, false, ShownInCode, "old", "old"},
        {"combo cell opened in code", 1, false, ShownInCode, "old", "old"},
        {"text cell opened with F2 after a word left unfinished", 2, false, AWordLeftThenF2, "old", "old"},
        {"combo cell opened with F2 after a word left unfinished", 1, false, AWordLeftThenF2, "old", "old"},
    };
    const std::vector<const char*> Cancelled = {"w", "わ", "わs", "わし"};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TComboTable T(C.Dropped);
        T.Grid->SetCells(C.Col, 2, "old");
        ShowActive(T.Form.get());
        ASSERT_TRUE(T.Select(C.Col, 2));
        if (C.Before == AWordCommitted) {
            Compose({"s", "せ", "洗面所"}, "洗面所", [] {});
        } else if (C.Before == F2) {
            QTest::keyClick(ClientOf(T.Grid), Qt::Key_F2);
        } else if (C.Before == AWordLeftThenF2) {
            // On the row above, the same editor's widget.
            ASSERT_TRUE(T.Select(C.Col, 1));
            Preedit("w");
            ASSERT_NE(T.EditorText(C.Col), "(no editor)") << "the word opened no editor";
            T.Grid->HideInplaceEdit();
            ASSERT_TRUE(T.Select(C.Col, 2));
            QTest::keyClick(ClientOf(T.Grid), Qt::Key_F2);
        } else if (C.Before == ShownInCode) {
            T.Grid->ShowInplaceEdit();
        }
        if (C.Before != Nothing)
            ASSERT_TRUE(WaitFor([&] {
                QWidget* Editor = T.EditorWidget(C.Col);
                return Editor && Editor->isVisible() && QApplication::focusObject() == Editor;
            })) << "no editor has the keyboard";
        if (C.Before == F2 || C.Before == ShownInCode || C.Before == AWordLeftThenF2) {
            // Nothing selected: a pre-edit replaces selected text.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            ASSERT_EQ(T.EditorText(C.Col), C.Editor);
        }

        for (const char* Text : Cancelled)
            Preedit(Text);
        if (C.Before == Nothing)
            ASSERT_NE(T.EditorText(C.Col), "(no editor)") << "the word opened no editor";
        Preedit("");
        ASSERT_TRUE(Settled());

        EXPECT_EQ(T.EditorText(C.Col), C.Editor);
        QWidget* Editor = T.EditorWidget(C.Col);
        const bool Open = std::string(C.Editor) != "(no editor)";
        EXPECT_EQ(Editor && Editor->isVisible(), Open) << "the editor's widget";
        if (Open)
            EXPECT_EQ(T.WidgetText(C.Col), C.Editor);
        // A text cell follows its editor as it is typed into.
        if (C.Before != AWordCommitted)
            EXPECT_EQ(T.Grid->Cells(C.Col, 2), "old");
        if (!Open) {
            EXPECT_TRUE(T.Grid->Focused()) << "the keyboard is not back with the table";
            Compose({"w", "わ", "和室"}, "和室", [] {});
            EXPECT_TRUE(WaitFor([&] { return T.EditorText(C.Col) == "和室" && T.WidgetText(C.Col) == "和室"; }))
                << "the next word: the editor holds \"" << T.EditorText(C.Col) << "\", its widget shows \""
                << T.WidgetText(C.Col) << "\"";
            T.Grid->HideInplaceEdit();
            EXPECT_EQ(T.Grid->Cells(C.Col, 2), "和室");
        } else {
            T.Grid->HideInplaceEdit();
            EXPECT_EQ(T.Grid->Cells(C.Col, 2), C.Stored);
        }
    }
}

// A word committed on a fixed-list cell, its editor closed, as typed key by
// key: the item equal to it, else the first one it begins (letters in
// either case), shows chosen in the editor, its list not dropped, and
// Enter stores it while Esc leaves the cell as it was. A word naming no
// item opens nothing and leaves the cell, with a beep.
TEST_F(QtRezGridComboInput, AWordOnAFixedListChoosesTheItemItNames)
{
    struct TCase {
        const char* Name;
        const char* Cell;     // before
        std::vector<const char*> Preedits;
        const char* Word;
        bool Dropped;
        Qt::Key Key;          // ending the edit
        const char* Chosen;   // empty: no editor opened
        const char* Stored;
    };
    const std::vector<const char*> Brown = {"b", "ぶ", "ぶr", "ぶら", "ぶらう", "ぶらうn", "ぶらうん", "ブラウン"};
    const std::vector<const char*> Purple = {"m", "む", "むr", "むら", "むらさ", "むらさk", "むらさき", "紫"};
    const TCase Cases[] = {
        {"an item, after one of the same start", "シルバー", Brown, "ブラウン", false, Qt::Key_Return, "ブラウン", "ブラウン"},
        {"an item, list dropping", "シルバー", Brown, "ブラウン", true, Qt::Key_Return, "ブラウン", "ブラウン"},
        {"an item, then Esc", "シルバー", Brown, "ブラウン", false, Qt::Key_Escape, "ブラウン", "シルバー"},
        {"an item on an empty cell", "", Brown, "ブラウン", false, Qt::Key_Return, "ブラウン", "ブラウン"},
        {"an item on an empty cell, then Esc", "", Brown, "ブラウン", false, Qt::Key_Escape, "ブラウン", ""},
        {"the start of two items", "シルバー", {"b", "ぶ", "ぶr", "ぶら", "ブラ"}, "ブラ", false, Qt::Key_Return,
         "ブラック", "ブラック"},
        {"letters in another case", "シルバー", {"s", "su", "sus"}, "sus", false, Qt::Key_Return, "SUSヘアライン",
         "SUSヘアライン"},
        {"no item", "シルバー", Purple, "紫", false, Qt::Key_Return, "", "シルバー"},
        {"no item, list dropping", "シルバー", Purple, "紫", true, Qt::Key_Return, "", "シルバー"},
        {"no item on an empty cell", "", Purple, "紫", false, Qt::Key_Return, "", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TComboTable T(C.Dropped);
        std::vector<std::string> Changes;
        T.Grid->OnComboChange = [&](TObject*, int Col, int Row, int Index, const std::string& Item) {
            Changes.push_back(std::to_string(Col) + "," + std::to_string(Row) + " " + std::to_string(Index) + " " + Item);
        };
        T.Grid->SetCells(3, 2, C.Cell);
        ShowActive(T.Form.get());
        ASSERT_TRUE(T.Select(3, 2));
        const unsigned Beeps = MessageBeepCount();

        Compose(C.Preedits, C.Word, [] {});
        ASSERT_TRUE(Settled());
        auto* Native = qobject_cast<QComboBox*>(T.EditorWidget(3));
        if (*C.Chosen == 0) {
            EXPECT_EQ(T.EditorText(3), "(no editor)");
            EXPECT_FALSE(Native && Native->isVisible());
            EXPECT_TRUE(T.Grid->Focused());
            EXPECT_EQ(Changes, std::vector<std::string>{});
            EXPECT_EQ(MessageBeepCount(), Beeps + 1);
            EXPECT_EQ(T.Grid->Cells(3, 2), C.Stored);
            continue;
        }
        EXPECT_EQ(MessageBeepCount(), Beeps);
        const bool Open =
            WaitFor([&] { return Native && Native->isVisible() && QApplication::focusWidget() == Native; });
        EXPECT_TRUE(Open) << "the editor does not have the keyboard";
        if (!Open)
            continue;
        EXPECT_EQ(T.EditorText(3), C.Chosen);
        EXPECT_EQ(T.WidgetText(3), C.Chosen);
        EXPECT_FALSE(Native->view()->isVisible()) << "the list dropped";
        // Chosen once, last; an empty cell's editor first reports the item it opens on, as for a typed key.
        const int Index = T.Grid->GridCombo()->Items()->IndexOf(C.Chosen);
        const std::string Change = "3,2 " + std::to_string(Index) + " " + C.Chosen;
        EXPECT_EQ(std::count(Changes.begin(), Changes.end(), Change), 1);
        EXPECT_EQ(Changes.empty() ? "" : Changes.back(), Change);
        if (*C.Cell)
            EXPECT_EQ(Changes.size(), 1u);
        EXPECT_EQ(T.Grid->Cells(3, 2), C.Cell) << "stored before the edit ends";

        QTest::keyClick(QApplication::focusWidget(), C.Key);
        EXPECT_TRUE(WaitFor([&] { return !T.Grid->GridCombo()->Visible(); })) << "the edit goes on";
        EXPECT_EQ(T.Grid->Cells(3, 2), C.Stored);
    }
}

}  // namespace qt_rez_grid_combo_input_test
