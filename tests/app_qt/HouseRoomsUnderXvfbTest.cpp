// The house page's room table on the real main window, on an X server under
// a window manager, worked with xdotool's clicks and keys only: a click on a
// floor cell leaves its list open, and the key that opens a floor cell is
// its first character, with the list on the floor that starts with it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

#include <string>

#include "MainWindowOnScreen.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "support/RealInput.h"

namespace house_rooms_under_xvfb_test {

namespace ri = realinput;
using main_window_on_screen::Settle;

// One openbox for the test program, managing windows once it keeps a
// desktop: a second one started later would find the first one's marks on
// the root window and seem ready at once.
bool WindowManagerReady() {
    static ri::TWindowManager wm;
    static const bool ready =
        wm.Ready() && ri::WaitFor([] { return ri::Run({"xdotool", "get_desktop"}).Code == 0; }, 10000);
    return ready;
}

class HouseRoomsUnderXvfb : public main_window_on_screen::TMainWindowOnScreen {
protected:
    void SetUp() override {
        StartQtHost();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs on an X server (ctest starts it under Xvfb)";
        if (!ri::Have("openbox") || !ri::Have("xdotool")) GTEST_SKIP() << "openbox or xdotool missing";
        ri::Pump() = [] {
            QApplication::processEvents();
            while (DeliverPostedMessage()) {
            }
        };
        ASSERT_TRUE(WindowManagerReady());
        TMainWindowOnScreen::SetUp();
        ASSERT_TRUE(ri::WaitFor([&] { return window->geometry().top() > window->frameGeometry().top(); }, 5000))
            << "no window manager frame";
        At("住宅情報");
        f->InitHouseStep(true);
        Settle();
        rooms = f->RezUzevirOraz3;
    }
    void TearDown() override {
        TMainWindowOnScreen::TearDown();
        ri::Pump() = nullptr;
    }

    QPoint CellAt(int Col, int Row) const {
        const TRect R = rooms->CellRect(Col, Row);
        return ClientWidgetOf(rooms)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    }
    // A person's click, far enough from the last one not to be a double-click.
    bool Click(const QPoint& P) {
        const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        if (lastClick.isValid() && lastClick.elapsed() < apart) ri::Idle(int(apart - lastClick.elapsed()));
        // One xdotool call: its --sync wait for the pointer can take seconds.
        const bool ok =
            ri::Run({"xdotool", "mousemove", std::to_string(P.x()), std::to_string(P.y()), "click", "1"}).Code == 0;
        lastClick.start();
        ri::Idle(300);
        return ok;
    }
    QComboBox* Native() const { return qobject_cast<QComboBox*>(NativeWidgetOf(rooms->GridCombo())); }
    bool ListOpen() const { return Native() && Native()->view()->isVisible(); }

    TRezUzevirOraz* rooms = nullptr;
    QElapsedTimer lastClick;
};

TEST_F(HouseRoomsUnderXvfb, OneClickOnAFloorCellLeavesItsListOpen) {
    // The first click may only make the cell current.
    ASSERT_TRUE(Click(CellAt(0, 1)));
    if (!rooms->GridCombo()->Visible()) ASSERT_TRUE(Click(CellAt(0, 1)));
    ASSERT_TRUE(ri::WaitFor([&] { return rooms->GridCombo()->Visible(); }, 3000));
    ri::Idle(400);
    EXPECT_TRUE(ListOpen());
    EXPECT_TRUE(rooms->GridCombo()->DroppedDown());
    SaveScreen("house_floor_list_after_one_click.png");
}

TEST_F(HouseRoomsUnderXvfb, TheKeyThatOpensAFloorCellIsItsFirstCharacter) {
    // The room-name cell of the first row made current, then Left to its floor.
    ASSERT_TRUE(Click(CellAt(1, 1)));
    if (rooms->GridCombo()->Visible()) {
        ASSERT_TRUE(ri::Key("Escape"));
        ri::Idle(200);
        ASSERT_TRUE(ri::Key("Escape"));
        ri::Idle(200);
    }
    ASSERT_TRUE(ri::Key("Left"));
    ri::Idle(200);
    ASSERT_EQ(rooms->Col(), 0);
    ASSERT_EQ(rooms->Row(), 1);
    ASSERT_FALSE(rooms->GridCombo()->Visible());

    ASSERT_TRUE(ri::Type("2"));
    ASSERT_TRUE(ri::WaitFor([&] { return rooms->GridCombo()->Visible(); }, 3000));
    ri::Idle(300);
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(rooms->GridCombo()->Text().substr(0, 1), "2") << rooms->GridCombo()->Text();
    EXPECT_EQ(Native()->lineEdit()->text().left(1).toStdString(), "2");
    EXPECT_TRUE(ListOpen());
    EXPECT_EQ(Native()->view()->currentIndex().row(), Native()->findText("2階"));
    SaveScreen("house_floor_typed_2.png");

    // Enter takes the floor the list shows.
    ASSERT_TRUE(ri::Key("Return"));
    ri::Idle(300);
    EXPECT_EQ(rooms->GridCombo()->Text(), "2階");
}

}  // namespace house_rooms_under_xvfb_test
