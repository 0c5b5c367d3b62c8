// The main window's tables worked as a person works them: on a real X server
// under a window manager, every click and key sent through xdotool, the
// cells read back afterwards and the screen saved.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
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
        Form1 = f;   // as the program names its main window, for the dialogs
        // Framed by the window manager and settled where it was put.
        ASSERT_TRUE(WaitFor([&] { return window->geometry().top() > window->frameGeometry().top(); }, 10000));
        Pump(300);
    }
    void TearDown() override {
        Form1 = nullptr;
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

    // A click at Local of Widget, where the pointer really is on the screen.
    static void ClickAt(QWidget* Widget, QPoint Local) {
        const QPoint g = Widget->mapToGlobal(Local);
        ASSERT_TRUE(realinput::Click(g.x(), g.y()));
        Pump(150);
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

// A room's floor area typed and stored with Enter: the editor stays on the
// cell with its whole text selected, so the next typing replaces the value;
// Esc after a stored value puts back that value, and the volume stays its
// product with the height.
TEST_F(TablesUnderX, EnterStoresTheAreaAndEscKeepsWhatEnterStored) {
    At("住宅情報");
    f->InitHouseStep(true);
    Pump(200);
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    rooms->SetCellEx(0, 1, "1階");
    rooms->SetCellEx(1, 1, "洋室1");
    rooms->SetCellEx(2, 1, "2.5");
    ClickCell(rooms, 3, 1);
    ASSERT_TRUE(WaitFor([&] { return rooms->Col() == 3 && rooms->Row() == 1; }, 3000));

    Type("12");
    Keys({"Return"});
    EXPECT_EQ(rooms->GetCellEx(3, 1), "12");
    EXPECT_EQ(rooms->GetCellEx(4, 1), TForm1::RoomVolumeText("2.5", "12"));
    EXPECT_EQ(rooms->Row(), 1);
    EXPECT_TRUE(boxes.Shown.empty());

    // The next typing replaces the stored value and Enter stores it.
    Type("13");
    Keys({"Return"});
    EXPECT_EQ(rooms->GetCellEx(3, 1), "13");
    EXPECT_EQ(rooms->GetCellEx(4, 1), TForm1::RoomVolumeText("2.5", "13"));

    // Esc after the stored value: that value, never the empty cell of before.
    Keys({"ctrl+a"});
    Type("99");
    SaveScreen("house_area_before_escape.png");
    Keys({"Escape"});
    EXPECT_EQ(rooms->GetCellEx(3, 1), "13");
    EXPECT_EQ(rooms->GetCellEx(4, 1), TForm1::RoomVolumeText("2.5", "13"));
    EXPECT_TRUE(boxes.Shown.empty());
}

// The ceiling-height table: Enter stores the height and selects it, so the
// next height typed replaces it; Tab and Shift+Tab leave the table (it takes
// no Tab) with the typed height stored.
TEST_F(TablesUnderX, CeilingHeightsTakeEnterAndTabAsTheTableSays) {
    At("住宅情報");
    f->InitHouseStep(true);
    Pump(200);
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    ClickCell(heights, 1, 1);
    ASSERT_TRUE(WaitFor([&] { return heights->Col() == 1 && heights->Row() == 1; }, 3000));

    Type("2.5");
    Keys({"Return"});
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.5");
    Type("2.6");
    Keys({"Return"});
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.6");

    Keys({"ctrl+a"});
    Type("2.7");
    Keys({"Tab"});
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.7");
    EXPECT_FALSE(heights->Focused());
    EXPECT_FALSE(heights->EditorMode());
    SaveScreen("house_heights_after_tab.png");

    // Shift+Tab the same way back: the second floor's height typed is stored.
    ClickCell(heights, 2, 1);
    ASSERT_TRUE(WaitFor([&] { return heights->Focused() && heights->Col() == 2; }, 3000));
    Type("2.8");
    Keys({"shift+Tab"});
    EXPECT_EQ(heights->GetCellEx(2, 1), "2.8");
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.7");
    EXPECT_FALSE(heights->Focused());
    EXPECT_FALSE(heights->EditorMode());
    EXPECT_TRUE(boxes.Shown.empty());
}

// A hood series picked with the mouse, then a dialog opened from the menu and
// cancelled: the series is applied all the same, and a click on a hood cell
// finds the rows' hoods filled (the sample settings fill them).
TEST_F(TablesUnderX, AHoodSeriesPickedBeforeADialogIsApplied) {
    AtSupplyFans();
    ASSERT_TRUE(f->FAutoInputFlag);
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    QComboBox* series = qobject_cast<QComboBox*>(WindowWidgetOf(f->ComboBox4));
    if (!series) series = WindowWidgetOf(f->ComboBox4)->findChild<QComboBox*>();
    ASSERT_NE(series, nullptr);

    // The list dropped by a click, 標準フードシリーズ clicked in it.
    ClickAt(series, series->rect().center());
    ASSERT_TRUE(WaitFor([&] { return series->view()->isVisible(); }, 3000));
    const int index = series->findText("標準フードシリーズ");
    ASSERT_GE(index, 0);
    QAbstractItemView* list = series->view();
    ClickAt(list->viewport(), list->visualRect(series->model()->index(index, 0)).center());
    ASSERT_TRUE(WaitFor([&] { return !list->isVisible(); }, 3000));
    ASSERT_EQ(f->ComboBox4->Text(), "標準フードシリーズ");

    // 設定 → 一般設定, and the dialog's Cancel clicked once it shows.
    QMenuBar* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* settings = nullptr;
    for (QAction* a : bar->actions())
        if (a->text().contains("設定")) settings = a;
    ASSERT_NE(settings, nullptr);
    ClickAt(bar, bar->actionGeometry(settings).center());
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* general = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().contains("一般設定")) general = a;
    ASSERT_NE(general, nullptr);
    bool cancelled = false;
    QTimer closer;
    closer.setInterval(100);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || cancelled || !dialog->isVisible()) return;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Cancel" && b->isVisible()) {
                cancelled = true;
                SaveScreen("supply_series_settings_dialog.png");
                const QPoint g = b->mapToGlobal(b->rect().center());
                realinput::Click(g.x(), g.y());
                return;
            }
    });
    closer.start();
    ClickAt(menu, menu->actionGeometry(general).center());
    ASSERT_TRUE(WaitFor([&] { return cancelled && !QApplication::activeModalWidget(); }, 10000));
    closer.stop();
    Pump(300);

    // A hood cell clicked: the series is the one picked, every row has its hood.
    const int hood = fans->DisplColIndex(4);
    ClickCell(fans, hood, 2);
    Pump(300);
    EXPECT_FALSE(f->FHoodSeriesCode.empty());
    const std::vector<std::string> hoods = f->SupplyHoodNames();
    ASSERT_FALSE(hoods.empty());
    for (int r = 2; r < fans->RowCount(); ++r) EXPECT_EQ(fans->GetCellEx(4, r), hoods.front()) << "row " << r;
    SaveScreen("supply_series_after_dialog.png");
}

}  // namespace tables_under_x_test
