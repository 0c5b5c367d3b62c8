// A quick pick through the X server under openbox: a press, a drag onto an
// item of the list that press dropped and a release within 200 ms take the
// item, in a table's combo cell and in a form's own combo alike; a click made
// at once after Return closed a list lands where it was made.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "Windows.h"
#include "XvfbShots.h"
#include "support/RealInput.h"

namespace quick_combo_pick_under_xvfb_test {

namespace ri = realinput;

namespace {

// openbox managing the screen, its desktop as xdotool sees it.
bool DesktopReady() {
    static const bool Ready =
        WindowManagerReady() && ri::WaitFor([] { return ri::Run({"xdotool", "get_desktop"}).Code == 0; }, 10000);
    return Ready;
}

std::string N(int V) { return std::to_string(V); }

// Press at From, the pointer onto To, release: the release comes 200 ms
// after the press, all in one xdotool call so that the timing holds under load.
bool QuickDrag(const QPoint& From, const QPoint& To) {
    return ri::Run({"xdotool", "mousemove", N(From.x()), N(From.y()), "mousedown", "1", "sleep", "0.1", "mousemove",
                    N(To.x()), N(To.y()), "sleep", "0.1", "mouseup", "1"})
               .Code == 0;
}

bool ListOpen(QComboBox* C) { return C && C->view()->isVisible(); }

// Where item Index of the open list is on the screen.
QPoint ItemAt(QComboBox* C, int Index) {
    QAbstractItemView* List = C->view();
    return List->viewport()->mapToGlobal(List->visualRect(C->model()->index(Index, 0)).center());
}

}  // namespace

class QuickComboPickUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X server (ctest starts Xvfb)";
        const std::string Missing = ri::Missing();
        ASSERT_TRUE(Missing.empty()) << Missing;
        ri::Pump() = PumpOnce;
        ASSERT_TRUE(DesktopReady());
        TTableForm T = NewTableForm();
        Form = std::move(T.Form);
        Grid = T.Grid;
        Grid->SetRowCount(20);
        Grid->SetColWidths(2, 140);
        Grid->MouseActions()->SetDirectComboDrop(true);
        Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (ACol != 2) return;
            E = edComboList;
            Grid->ClearComboString();
            for (const std::string& S : Items) Grid->AddComboString(S);
        };
        // A form's own combo below the table.
        Form->SetBounds(60, 60, 520, 360);
        Box = new TComboBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetStyle(csDropDownList);
        Box->SetBounds(10, 300, 160, 24);
        for (const std::string& S : Items) Box->Items()->Add(S);
        Box->SetItemIndex(0);
        ASSERT_NO_FATAL_FAILURE(ShowActive(Form.get(), Window));
        ASSERT_TRUE(ri::WaitFor([&] { return Window->geometry().top() > Window->frameGeometry().top(); }, 10000))
            << "no window manager frame";
    }
    void TearDown() override {
        Form.reset();
        ri::Pump() = nullptr;
    }
    QPoint At(int Col, int Row) const {
        const TRect R = Grid->CellRect(Col, Row);
        return ClientWidgetOf(Grid)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    }
    QComboBox* NativeOf(TComboBox* C) const { return qobject_cast<QComboBox*>(NativeWidgetOf(C)); }
    // A click, or a quick drag, far enough after the last not to make a double-click.
    bool Click(const QPoint& P) { return Apart([&] { return ri::Click(P.x(), P.y()); }); }
    bool Drag(const QPoint& From, const QPoint& To) { return Apart([&] { return QuickDrag(From, To); }); }
    bool Apart(const std::function<bool()>& Input) {
        const int Gap = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        if (Last.isValid() && Last.elapsed() < Gap) ri::Idle(int(Gap - Last.elapsed()));
        const bool Ok = Input();
        Last.start();
        return Ok;
    }

    // The form's combo clicked open and its second item moved onto; then
    // Return and a click at Point reach the X server while the list still
    // holds the pointer, nothing of ours running until both are there.
    void ReturnAndClickAtOnce(const QPoint& Point) {
        QComboBox* Native = NativeOf(Box);
        ASSERT_NE(Native, nullptr);
        ASSERT_TRUE(Click(Native->mapToGlobal(Native->rect().center())));
        ASSERT_TRUE(ri::WaitFor([&] { return ListOpen(Native); }, 10000)) << "a click left no list open";
        ASSERT_TRUE(ri::Key("Down"));
        ASSERT_TRUE(ri::WaitFor([&] { return Native->view()->currentIndex().row() == 1; }, 10000));
        const std::function<void()> Pump = ri::Pump();
        ri::Pump() = nullptr;
        const bool Sent =
            ri::Run({"xdotool", "key", "Return", "mousemove", N(Point.x()), N(Point.y()), "click", "1"}).Code == 0;
        ri::Pump() = Pump;
        ASSERT_TRUE(Sent);
        EXPECT_TRUE(ri::WaitFor([&] { return !ListOpen(Native) && Box->ItemIndex() == 1; }, 10000))
            << "Return took no item: list open " << ListOpen(Native) << ", item " << Box->ItemIndex();
    }

    const std::vector<std::string> Items{"1階", "2階", "3階", "ロフト"};
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;
    TComboBox* Box = nullptr;   // owned by the form
    QWidget* Window = nullptr;
    QElapsedTimer Last;
};

// The current combo cell pressed, the pointer dragged onto the second item
// and let go 200 ms after the press: the item is taken, and Enter stores it.
TEST_F(QuickComboPickUnderXvfb, AQuickDragOntoAnItemPicksIt) {
    // The cell made current; its list opened once and closed to learn where
    // its items lie (the same place on every opening).
    ASSERT_TRUE(Click(At(2, 3)));
    ASSERT_TRUE(ri::WaitFor([&] { return Grid->Col() == 2 && Grid->Row() == 3; }, 10000));
    ASSERT_TRUE(Click(At(2, 3)));
    QComboBox* Native = nullptr;
    ASSERT_TRUE(ri::WaitFor([&] { return (Native = NativeOf(Grid->GridCombo())) && ListOpen(Native); }, 10000));
    const QPoint Second = ItemAt(Native, 1);
    ASSERT_TRUE(ri::Key("Escape"));
    ASSERT_TRUE(ri::WaitFor([&] { return !ListOpen(Native); }, 10000));
    ASSERT_TRUE(ri::Key("Escape"));
    ASSERT_TRUE(ri::WaitFor([&] { return !Grid->GridCombo()->Visible(); }, 10000));
    ASSERT_EQ(Grid->Cells(2, 3), "");

    ASSERT_TRUE(Drag(At(2, 3), Second));
    EXPECT_TRUE(ri::WaitFor([&] { return !ListOpen(Native) && Grid->GridCombo()->Text() == "2階"; }, 10000))
        << "list open: " << ListOpen(Native) << ", text: " << Grid->GridCombo()->Text();
    ASSERT_TRUE(ri::Key("Return"));
    EXPECT_TRUE(ri::WaitFor([&] { return Grid->Cells(2, 3) == "2階"; }, 10000)) << Grid->Cells(2, 3);
}

// A form's own combo: the press on it drops its list, a quick drag onto the
// second item picks it; a plain click leaves the list open, as Qt's combo does.
TEST_F(QuickComboPickUnderXvfb, AFormsComboTakesAQuickDragAndStaysOpenOnAClick) {
    QComboBox* Native = NativeOf(Box);
    ASSERT_NE(Native, nullptr);
    const QPoint On = Native->mapToGlobal(Native->rect().center());
    ASSERT_TRUE(Click(On));
    ASSERT_TRUE(ri::WaitFor([&] { return ListOpen(Native); }, 10000)) << "a click left no list open";
    const QPoint Second = ItemAt(Native, 1);
    ASSERT_TRUE(ri::Key("Escape"));
    ASSERT_TRUE(ri::WaitFor([&] { return !ListOpen(Native); }, 10000));
    ASSERT_EQ(Box->ItemIndex(), 0);

    ASSERT_TRUE(Drag(On, Second));
    EXPECT_TRUE(ri::WaitFor([&] { return !ListOpen(Native) && Box->ItemIndex() == 1; }, 10000))
        << "list open: " << ListOpen(Native) << ", item: " << Box->ItemIndex();
}

// A person on a slow machine: Return picks the second item of the form's
// open list and a click follows before the program has read either. The
// click lands where it was made, a table's cell or a text field, and the
// keys that follow go where it put the focus, not to the combo.
TEST_F(QuickComboPickUnderXvfb, AClickAtOnceAfterReturnClosedAListSelectsTheCellItLandsOn) {
    ASSERT_NO_FATAL_FAILURE(ReturnAndClickAtOnce(At(1, 3)));
    EXPECT_TRUE(ri::WaitFor([&] { return Grid->Row() == 3 && Grid->Col() == 1; }, 10000))
        << "cell " << Grid->Col() << "," << Grid->Row();
    ASSERT_TRUE(ri::Key("Down"));
    EXPECT_TRUE(ri::WaitFor([&] { return Grid->Row() == 4; }, 10000))
        << "row " << Grid->Row() << ", combo item " << Box->ItemIndex();
    EXPECT_EQ(Box->ItemIndex(), 1);
}

TEST_F(QuickComboPickUnderXvfb, AClickAtOnceAfterReturnClosedAListTakesTheTextFieldsTyping) {
    auto* Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(200, 300, 120, 24);
    QWidget* Native = NativeWidgetOf(Edit);
    ASSERT_NE(Native, nullptr);
    ASSERT_TRUE(ri::WaitFor([&] { return Native->isVisible(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(ReturnAndClickAtOnce(Native->mapToGlobal(Native->rect().center())));
    ASSERT_TRUE(ri::Type("ab"));
    EXPECT_TRUE(ri::WaitFor([&] { return Edit->Text() == "ab"; }, 10000))
        << "text \"" << Edit->Text() << "\", combo item " << Box->ItemIndex();
    EXPECT_EQ(Box->ItemIndex(), 1);
}

}  // namespace quick_combo_pick_under_xvfb_test
