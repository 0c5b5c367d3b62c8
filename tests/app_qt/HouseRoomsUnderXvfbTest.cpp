// The house page's room table on the real main window, on an X server under
// a window manager, worked with xdotool's clicks and keys only: a click on a
// floor cell leaves its list open, and the key that opens a floor cell is
// its first character, with the list on the floor that starts with it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <string>

#include "MainWindowOnScreen.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "support/RealInput.h"

namespace house_rooms_under_xvfb_test {

class HouseRoomsUnderXvfb : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override {
        TMainWindowUnderWm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        At("住宅情報");
        f->InitHouseStep(true);
        main_window_on_screen::Drain();
        rooms = f->RezUzevirOraz3;
    }

    // A click in the middle of a cell; it becomes the current cell.
    void ClickCell(int Col, int Row) {
        const TRect R = rooms->CellRect(Col, Row);
        ASSERT_NO_FATAL_FAILURE(
            Click(ClientWidgetOf(rooms)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2))));
        ASSERT_TRUE(Until([&] { return rooms->Col() == Col && rooms->Row() == Row; }))
            << rooms->Col() << "," << rooms->Row();
    }
    QComboBox* Native() const { return qobject_cast<QComboBox*>(NativeWidgetOf(rooms->GridCombo())); }
    bool ListOpen() const { return Native() && Native()->view()->isVisible(); }

    TRezUzevirOraz* rooms = nullptr;
};

TEST_F(HouseRoomsUnderXvfb, OneClickOnAFloorCellLeavesItsListOpen) {
    // The first click may only make the cell current.
    ASSERT_NO_FATAL_FAILURE(ClickCell(0, 1));
    if (!rooms->GridCombo()->Visible()) ASSERT_NO_FATAL_FAILURE(ClickCell(0, 1));
    // The click and the release after it handled: the list dropped stays.
    ASSERT_TRUE(Until([&] { return rooms->GridCombo()->Visible() && ListOpen(); })) << "no list after the click";
    ASSERT_NO_FATAL_FAILURE(Handled());
    EXPECT_TRUE(ListOpen());
    EXPECT_TRUE(rooms->GridCombo()->DroppedDown());
    SaveScreen("house_floor_list_after_one_click.png");
}

TEST_F(HouseRoomsUnderXvfb, TheKeyThatOpensAFloorCellIsItsFirstCharacter) {
    // The room-name cell of the first row made current, then Left to its floor.
    ASSERT_NO_FATAL_FAILURE(ClickCell(1, 1));
    if (rooms->GridCombo()->Visible()) {
        if (ListOpen()) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !ListOpen() && !rooms->GridCombo()->DroppedDown(); }))
                << "Escape left the list open";
        }
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !rooms->GridCombo()->Visible(); })) << "Escape left the editor open";
    }
    ASSERT_NO_FATAL_FAILURE(Keys({"Left"}));
    ASSERT_TRUE(Until([&] { return rooms->Col() == 0; })) << rooms->Col();
    ASSERT_EQ(rooms->Row(), 1);
    ASSERT_FALSE(rooms->GridCombo()->Visible());

    ASSERT_NO_FATAL_FAILURE(Type("2"));
    ASSERT_TRUE(Until([&] { return rooms->GridCombo()->Visible() && ListOpen(); })) << "2 opens no list";
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(rooms->GridCombo()->Text().substr(0, 1), "2") << rooms->GridCombo()->Text();
    EXPECT_EQ(Native()->lineEdit()->text().left(1).toStdString(), "2");
    EXPECT_EQ(Native()->view()->currentIndex().row(), Native()->findText("2階"));
    SaveScreen("house_floor_typed_2.png");

    // Enter takes the floor the list shows.
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return !ListOpen(); })) << "Return left the list open";
    EXPECT_EQ(rooms->GridCombo()->Text(), "2階");
}

}  // namespace house_rooms_under_xvfb_test
