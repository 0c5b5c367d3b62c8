// The main window on an X server under a window manager with a real input
// method (ibus with anthy, in hiragana) on a D-Bus session of the test
// program's own, and the input method's events as the widgets get them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPointer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "MainWindowOnScreen.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "support/InputMethodSession.h"
#include "support/RealInput.h"

namespace input_method_under_x {

// The input method's events as the widgets get them: the pre-edit text
// shown and the text committed, and the widget each went to.
class TInputMethodLog : public QObject {
public:
    TInputMethodLog() { qApp->installEventFilter(this); }
    ~TInputMethodLog() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::InputMethod) {
            const auto* e = static_cast<QInputMethodEvent*>(Event);
            FEntries.push_back({Watched, Watched->metaObject()->className(), e->preeditString().toStdString(),
                                e->commitString().toStdString()});
        }
        return false;
    }
    // The pre-edit Widget shows now: the last that it or a widget inside
    // it was given.
    std::string PreeditOf(QWidget* Widget) const
    {
        for (auto e = FEntries.rbegin(); e != FEntries.rend(); ++e) {
            auto* to = qobject_cast<QWidget*>(e->To.data());
            if (to && (to == Widget || Widget->isAncestorOf(to))) return e->Preedit;
        }
        return std::string();
    }
    // The pre-edit shown now, wherever it went.
    std::string LastPreedit() const { return FEntries.empty() ? std::string() : FEntries.back().Preedit; }
    // Every event so far, for a failure's message.
    std::string Text() const
    {
        std::string s;
        for (const TEntry& e : FEntries)
            s += std::string("\n  ") + e.Class + " pre-edit \"" + e.Preedit + "\" commit \"" + e.Commit + "\"";
        return s.empty() ? " none" : s;
    }

private:
    struct TEntry {
        QPointer<QObject> To;
        std::string Class, Preedit, Commit;
    };
    std::vector<TEntry> FEntries;
};

// The one input method of the test program, started before Qt, which
// connects to it once, and ended with the program.
inline inputmethod::TSession* Session = nullptr;

class InputMethodUnderX : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override
    {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (!platform || std::string(platform) != "xcb")
            GTEST_SKIP() << "runs on an X server (ctest starts it under Xvfb)";
        if (!Session) {
            ASSERT_EQ(QCoreApplication::instance(), nullptr)
                << "Qt started before the input method: run the test in a process of its own, as ctest does";
            static inputmethod::TSession session;
            Session = &session;
        }
        ASSERT_TRUE(Session->Ready()) << Session->Error() << " (tools/test-packages.txt)";
        TMainWindowUnderWm::SetUp();
        if (HasFatalFailure()) return;
        Form1 = f;
        log = std::make_unique<TInputMethodLog>();
    }
    void TearDown() override
    {
        log.reset();
        Form1 = nullptr;
        TMainWindowUnderWm::TearDown();
    }

    // The native widget of a standard control.
    static QWidget* Native(TWinControl* Control) { return NativeWidgetOf(Control); }
    // The table's combo editor as it shows on the screen.
    static QComboBox* Combo(TRezUzevirOraz* Table)
    {
        return qobject_cast<QComboBox*>(NativeWidgetOf(Table->GridCombo()));
    }

    // The input method switched to hiragana in an empty text field, as a
    // person does (Ctrl+J, unless a test before left it on), seen in the
    // pre-edit of a letter typed there, which Escape then takes back: the
    // field stays as it was.
    void Hiragana(TEdit* Field)
    {
        QWidget* w = Native(Field);
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(w->mapToGlobal(w->rect().center())));
        ASSERT_TRUE(Until([&] { return w->hasFocus(); })) << "the field has no keyboard";
        ASSERT_NO_FATAL_FAILURE(Type("a"));
        ASSERT_TRUE(Until([&] { return log->PreeditOf(w) == "あ" || Field->Text() == "a"; })) << log->Text();
        if (Field->Text() == "a") {
            ASSERT_NO_FATAL_FAILURE(Keys({"BackSpace"}));
            ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+j"}));
            ASSERT_NO_FATAL_FAILURE(Type("a"));
            ASSERT_TRUE(Until([&] { return log->PreeditOf(w) == "あ"; })) << "no hiragana:" << log->Text();
        }
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return log->PreeditOf(w).empty(); })) << log->Text();
        ASSERT_EQ(Field->Text(), "");
    }

    // Romaji typed on cell Col, Row of Table made current by a click (its
    // editor closed), as the word Reading, then Space: the cell's editor
    // opens showing the pre-edit, then the conversion Word; Return commits
    // it, and the editor holds the word.
    void TypeWord(TRezUzevirOraz* Table, int Col, int Row, const std::string& Romaji, const std::string& Reading,
                  const std::string& Word)
    {
        const TRect cell = Table->CellRect(Col, Row);
        ASSERT_NO_FATAL_FAILURE(ClickAt(ClientWidgetOf(Table), QPoint((cell.Left + cell.Right) / 2,
                                                                       (cell.Top + cell.Bottom) / 2)));
        ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row; }))
            << Table->Col() << "," << Table->Row();
        // A list the click dropped is closed, the cell left as it is.
        for (int i = 0; i < 2 && Table->GridCombo()->Visible(); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !Table->GridCombo()->Visible() && Table->Focused(); }));

        ASSERT_NO_FATAL_FAILURE(Type(Romaji));
        const auto shows = [&](const std::string& Preedit) {
            QComboBox* combo = Combo(Table);
            return Table->GridCombo()->Visible() && combo && combo->isVisible() && combo->hasFocus() &&
                   log->PreeditOf(combo) == Preedit;
        };
        EXPECT_TRUE(Until([&] { return shows(Reading); }))
            << "the editor " << (Table->GridCombo()->Visible() ? "holds \"" + Table->GridCombo()->Text() + "\"" : "is closed")
            << "; the input method's events:" << log->Text();
        ASSERT_NO_FATAL_FAILURE(Keys({"space"}));
        EXPECT_TRUE(Until([&] { return shows(Word); })) << log->Text();
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return Table->GridCombo()->Visible() && Table->GridCombo()->Text() == Word; }))
            << "the editor " << (Table->GridCombo()->Visible() ? "holds \"" + Table->GridCombo()->Text() + "\"" : "is closed")
            << "; the input method's events:" << log->Text();
        // The list the typing dropped closed, the word kept in the edit.
        QComboBox* combo = Combo(Table);
        ASSERT_NE(combo, nullptr);
        if (combo->view()->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !combo->view()->isVisible(); }));
        }
    }

    std::unique_ptr<TInputMethodLog> log;
};

}  // namespace input_method_under_x
