// The main window's tables worked as a person works them: on a real X server
// under a window manager, every click and key sent through xdotool, the
// cells read back afterwards and the screen saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "GridEditors.h"
#include "MainWindowOnScreen.h"
#include "support/RealInput.h"

namespace tables_under_x_test {

using realinput::WaitFor;

// Qt's events and the posted messages they lead to, for Ms milliseconds.
void Pump(int Ms) { realinput::Idle(Ms); }

// Keys by their X names, one after another ("Return", "ctrl+a", "shift+Tab").
void Keys(const std::vector<std::string>& Names) {
    ASSERT_TRUE(realinput::Key(Names));
    Pump(150);
}

void Type(const std::string& Text) {
    ASSERT_TRUE(realinput::Type(Text));
    Pump(150);
}

class TablesUnderX : public main_window_on_screen::TMainWindowOnScreen {
protected:
    void SetUp() override {
        StartQtHost();
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "runs on an X server (ctest starts it under Xvfb)";
        const std::string missing = realinput::Missing();
        if (!missing.empty()) GTEST_SKIP() << "missing:" << missing;
        realinput::Pump() = [] {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            while (DeliverPostedMessage()) {
            }
        };
        wm = std::make_unique<realinput::TWindowManager>();
        ASSERT_TRUE(wm->Ready());
        TMainWindowOnScreen::SetUp();
        // Framed by the window manager and settled where it was put.
        ASSERT_TRUE(WaitFor([&] { return window->geometry().top() > window->frameGeometry().top(); }, 10000));
        Pump(300);
    }
    void TearDown() override {
        TMainWindowOnScreen::TearDown();
        wm.reset();
        realinput::Pump() = nullptr;
    }

    // A click in the middle of a cell (a display column).
    void ClickCell(TRezUzevirOraz* Table, int Col, int Row) {
        QWidget* w = ClientWidgetOf(Table);
        ASSERT_NE(w, nullptr);
        const TRect r = Table->CellRect(Col, Row);
        const QPoint g = w->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        ASSERT_TRUE(realinput::Click(g.x(), g.y()));
        Pump(150);
    }
    // The cell made current by a click, then the click that opens its editor.
    void OpenByClicks(TRezUzevirOraz* Table, int Col, int Row) {
        ClickCell(Table, Col, Row);
        if (!Table->GridCombo()->Visible()) {
            Pump(QApplication::doubleClickInterval() + 100);   // two clicks, not a double-click
            ClickCell(Table, Col, Row);
        }
        ASSERT_TRUE(WaitFor([&] { return Table->GridCombo()->Visible(); }, 3000))
            << Table->Col() << "," << Table->Row();
        Pump(200);
    }

    // Rooms on the house page that the supply-fan page designs.
    void HouseWithRooms() {
        TRezUzevirOraz* house = f->RezUzevirOraz3;
        const std::vector<std::vector<std::string>> rooms{{"1階", "洋室1", "2.4", "10", "24"},
                                                          {"1階", "洋室2", "2.4", "12", "28.8"}};
        for (int i = 0; i < int(rooms.size()); ++i) {
            for (int c = 0; c < 5; ++c) house->SetCellEx(c, i + 1, rooms[i][c]);
            house->SetCellEx(5, i + 1, "○");
            house->SetCellEx(6, i + 1, "○");
        }
    }
    void AtSupplyFans() {
        HouseWithRooms();
        f->FStepHistory.Clear();
        for (const char* step : {"顧客情報", "住宅情報", "給気ファン設計"}) f->FStepHistory.Add(step);
        f->UpdateStepButtons();
        f->InitSupplyFanStep(true);
        Pump(300);
    }

    std::unique_ptr<realinput::TWindowManager> wm;
};

// No hood series chosen: the hood cell's list is empty, whichever combo
// cell was open before, and nothing is stored into it by the keys that pick
// or leave.
TEST_F(TablesUnderX, AHoodCellWithoutASeriesOffersAndStoresNothing) {
    AtSupplyFans();
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    ASSERT_TRUE(f->FHoodSeriesCode.empty());
    const int weak = fans->DisplColIndex(7), hood = fans->DisplColIndex(4);

    // The 弱 cell's list holds "○"; it is left as it was.
    OpenByClicks(fans, weak, 2);
    EXPECT_GT(fans->GridCombo()->Items()->Count(), 0);
    Keys({"Escape", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return !fans->GridCombo()->Visible(); }, 3000));

    OpenByClicks(fans, hood, 2);
    EXPECT_EQ(fans->GridCombo()->Items()->Count(), 0);
    SaveScreen("supply_hood_without_series.png");
    Keys({"alt+Down", "Down", "Return"});
    Keys({"Return"});
    Pump(300);
    EXPECT_EQ(fans->GetCellEx(4, 2), "");
    EXPECT_EQ(fans->GetCellEx(7, 2), "");
    EXPECT_FALSE(f->Button3->Enabled());
}

}  // namespace tables_under_x_test
