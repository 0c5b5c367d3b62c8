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
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "GridEditors.h"
#include "MainWindowOnScreen.h"
#include "support/RealInput.h"

namespace tables_under_x_test {

using main_window_on_screen::Drain;

class TablesUnderX : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override {
        TMainWindowUnderWm::SetUp();
        Form1 = f;   // as the program names its main window, for the dialogs
    }
    void TearDown() override {
        Form1 = nullptr;
        TMainWindowUnderWm::TearDown();
    }

    // A click in the middle of a cell (a display column), which makes it the
    // current cell.
    void ClickCell(TRezUzevirOraz* Table, int Col, int Row) {
        QWidget* w = ClientWidgetOf(Table);
        ASSERT_NE(w, nullptr);
        const TRect r = Table->CellRect(Col, Row);
        ASSERT_NO_FATAL_FAILURE(Click(w->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))));
        ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row; }))
            << Table->Col() << "," << Table->Row();
    }
    // The cell made current by a click, then the click that opens its editor
    // with its list dropped.
    void OpenByClicks(TRezUzevirOraz* Table, int Col, int Row) {
        ASSERT_NO_FATAL_FAILURE(ClickCell(Table, Col, Row));
        if (!Table->GridCombo()->Visible()) ASSERT_NO_FATAL_FAILURE(ClickCell(Table, Col, Row));
        ASSERT_TRUE(Until([&] { return Table->GridCombo()->Visible() && ListShown(Table); }))
            << "editor " << Table->GridCombo()->Visible();
    }
    static QComboBox* Native(TRezUzevirOraz* Table) {
        return qobject_cast<QComboBox*>(NativeWidgetOf(Table->GridCombo()));
    }
    // The combo's list on the screen (an empty list drops nothing).
    static bool ListShown(TRezUzevirOraz* Table) {
        QComboBox* native = Native(Table);
        return Table->GridCombo()->Items()->Count() == 0 || (native && native->view()->isVisible());
    }
    // The text in the table's text editor, empty when none is open.
    static std::string Editing(TRezUzevirOraz* Table) {
        TInplaceEdit* editor = Table->InplaceEditor();
        return editor && Table->EditorMode() ? editor->Text() : std::string();
    }
    static bool AllSelected(TRezUzevirOraz* Table) {
        TInplaceEdit* editor = Table->InplaceEditor();
        return editor && Table->EditorMode() && !editor->Text().empty() && editor->SelStart() == 0 &&
               editor->SelLength() == int(editor->Text().size());
    }
    static bool ListClosed(TRezUzevirOraz* Table) {
        QComboBox* native = Native(Table);
        return !Table->GridCombo()->DroppedDown() && (!native || !native->view()->isVisible());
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
        Drain();
    }
};

// No hood series chosen: the hood cell's list is empty, whichever combo
// cell was open before, and nothing is stored into it by the keys that pick
// or leave.
TEST_F(TablesUnderX, AHoodCellWithoutASeriesOffersAndStoresNothing) {
    AtSupplyFans();
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    ASSERT_TRUE(f->FHoodSeriesCode.empty());
    const int weak = fans->DisplColIndex(7), hood = fans->DisplColIndex(4);
    TGridCombo* combo = fans->GridCombo();

    // The 弱 cell's list holds "○"; it is left as it was: Escape closes the
    // list, the next one the editor.
    ASSERT_NO_FATAL_FAILURE(OpenByClicks(fans, weak, 2));
    EXPECT_GT(combo->Items()->Count(), 0);
    ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    ASSERT_TRUE(Until([&] { return ListClosed(fans); })) << "Escape left the list open";
    ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    ASSERT_TRUE(Until([&] { return !combo->Visible(); })) << "the second Escape left the editor open";

    // The hood cell's list is empty: Alt+Down and Down find nothing, Return
    // ends the edit with nothing stored, and so does the next Return.
    ASSERT_NO_FATAL_FAILURE(OpenByClicks(fans, hood, 2));
    EXPECT_EQ(combo->Items()->Count(), 0);
    SaveScreen("supply_hood_without_series.png");
    ASSERT_NO_FATAL_FAILURE(Keys({"alt+Down"}));
    ASSERT_NO_FATAL_FAILURE(Keys({"Down"}));
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return !combo->Visible(); })) << "Return left the editor open";
    EXPECT_EQ(fans->GetCellEx(4, 2), "");
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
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
    Drain();
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    rooms->SetCellEx(0, 1, "1階");
    rooms->SetCellEx(1, 1, "洋室1");
    rooms->SetCellEx(2, 1, "2.5");
    ASSERT_NO_FATAL_FAILURE(ClickCell(rooms, 3, 1));

    ASSERT_NO_FATAL_FAILURE(Type("12"));
    ASSERT_TRUE(Until([&] { return Editing(rooms) == "12"; })) << Editing(rooms);
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return rooms->GetCellEx(3, 1) == "12"; })) << rooms->GetCellEx(3, 1);
    EXPECT_EQ(rooms->GetCellEx(4, 1), TForm1::RoomVolumeText("2.5", "12"));
    EXPECT_EQ(rooms->Row(), 1);
    EXPECT_TRUE(boxes.Shown.empty());

    // The next typing replaces the stored value and Enter stores it.
    ASSERT_NO_FATAL_FAILURE(Type("13"));
    ASSERT_TRUE(Until([&] { return Editing(rooms) == "13"; })) << Editing(rooms);
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return rooms->GetCellEx(3, 1) == "13"; })) << rooms->GetCellEx(3, 1);
    EXPECT_EQ(rooms->GetCellEx(4, 1), TForm1::RoomVolumeText("2.5", "13"));

    // Esc after the stored value: that value, never the empty cell of before.
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Until([&] { return AllSelected(rooms); }));
    ASSERT_NO_FATAL_FAILURE(Type("99"));
    ASSERT_TRUE(Until([&] { return Editing(rooms) == "99"; })) << Editing(rooms);
    SaveScreen("house_area_before_escape.png");
    ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    ASSERT_TRUE(Until([&] { return Editing(rooms) != "99"; })) << "Escape left the typing";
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
    Drain();
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    ASSERT_NO_FATAL_FAILURE(ClickCell(heights, 1, 1));

    for (const char* height : {"2.5", "2.6"}) {
        ASSERT_NO_FATAL_FAILURE(Type(height));
        ASSERT_TRUE(Until([&] { return Editing(heights) == height; })) << Editing(heights);
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        ASSERT_TRUE(Until([&] { return heights->GetCellEx(1, 1) == height; })) << heights->GetCellEx(1, 1);
    }

    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Until([&] { return AllSelected(heights); }));
    ASSERT_NO_FATAL_FAILURE(Type("2.7"));
    ASSERT_TRUE(Until([&] { return Editing(heights) == "2.7"; })) << Editing(heights);
    ASSERT_NO_FATAL_FAILURE(Keys({"Tab"}));
    ASSERT_TRUE(Until([&] { return !heights->Focused(); })) << "Tab stayed in the table";
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.7");
    EXPECT_FALSE(heights->EditorMode());
    SaveScreen("house_heights_after_tab.png");

    // Shift+Tab the same way back: the second floor's height typed is stored.
    ASSERT_NO_FATAL_FAILURE(ClickCell(heights, 2, 1));
    ASSERT_TRUE(Until([&] { return heights->Focused(); }));
    ASSERT_NO_FATAL_FAILURE(Type("2.8"));
    ASSERT_TRUE(Until([&] { return Editing(heights) == "2.8"; })) << Editing(heights);
    ASSERT_NO_FATAL_FAILURE(Keys({"shift+Tab"}));
    ASSERT_TRUE(Until([&] { return !heights->Focused(); })) << "Shift+Tab stayed in the table";
    EXPECT_EQ(heights->GetCellEx(2, 1), "2.8");
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.7");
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
    ASSERT_NO_FATAL_FAILURE(ClickAt(series, series->rect().center()));
    QAbstractItemView* list = series->view();
    ASSERT_TRUE(Until([&] { return list->isVisible(); })) << "the click drops the list";
    const int index = series->findText("標準フードシリーズ");
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(ClickAt(list->viewport(), list->visualRect(series->model()->index(index, 0)).center()));
    ASSERT_TRUE(Until([&] { return !list->isVisible() && f->ComboBox4->Text() == "標準フードシリーズ"; }))
        << f->ComboBox4->Text();

    // 設定 → 一般設定, and the dialog's Cancel clicked once it shows where the
    // window manager put it (the dialog runs its own loop inside the click).
    QMenuBar* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* settings = nullptr;
    for (QAction* a : bar->actions())
        if (a->text().contains("設定")) settings = a;
    ASSERT_NE(settings, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickAt(bar, bar->actionGeometry(settings).center()));
    ASSERT_TRUE(Until([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* general = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().contains("一般設定")) general = a;
    ASSERT_NE(general, nullptr);
    bool busy = false, cancelled = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (busy || cancelled || !dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        busy = true;
        const realinput::TArea placed = realinput::Geometry(dialog->winId());
        QPushButton* cancel = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Cancel" && b->isVisible()) cancel = b;
        if (cancel && placed.X == dialog->geometry().x() && placed.Y == dialog->geometry().y()) {
            cancelled = true;
            SaveScreen("supply_series_settings_dialog.png");
            const QPoint g = cancel->mapToGlobal(cancel->rect().center());
            realinput::Run({"xdotool", "mousemove", std::to_string(g.x()), std::to_string(g.y()), "click", "1"});
        }
        busy = false;
    });
    closer.start();
    ASSERT_NO_FATAL_FAILURE(ClickAt(menu, menu->actionGeometry(general).center()));
    ASSERT_TRUE(Until([&] { return cancelled && !QApplication::activeModalWidget(); })) << "the dialog stays";
    closer.stop();

    // A hood cell clicked: the series is the one picked, every row has its hood.
    const int hood = fans->DisplColIndex(4);
    ASSERT_NO_FATAL_FAILURE(ClickCell(fans, hood, 2));
    const auto filled = [&] {
        const std::vector<std::string> hoods = f->SupplyHoodNames();
        if (f->FHoodSeriesCode.empty() || hoods.empty()) return false;
        for (int r = 2; r < fans->RowCount(); ++r)
            if (fans->GetCellEx(4, r) != hoods.front()) return false;
        return true;
    };
    ASSERT_TRUE(Until(filled)) << "series " << f->FHoodSeriesCode;
    const std::vector<std::string> hoods = f->SupplyHoodNames();
    for (int r = 2; r < fans->RowCount(); ++r) EXPECT_EQ(fans->GetCellEx(4, r), hoods.front()) << "row " << r;
    SaveScreen("supply_series_after_dialog.png");
}

}  // namespace tables_under_x_test
