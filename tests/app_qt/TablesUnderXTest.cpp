// The main window's tables, and the tables of the dialogs of its menu,
// worked as a person works them: on a real X server under a window manager,
// every click and key sent through xdotool, the cells read back afterwards
// and the screen saved.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "GridEditors.h"
#include "MainWindowOnScreen.h"
#include "RoomMasterUnit.h"
#include "SetUp.h"
#include "support/RealInput.h"
#include "vcl/TempFolder.h"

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
    // The menu Menu of the main window, then its item Item clicked, as a
    // person does. The dialog it opens runs its own loop: InDialog runs
    // there every 20 ms once the dialog is active where the window manager
    // put it, until it sets Done; back once the dialog is gone.
    void ThroughMenu(const char* Menu, const char* Item,
                     const std::function<void(QWidget* Dialog, bool& Done)>& InDialog) {
        QMenuBar* bar = window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QAction* top = nullptr;
        for (QAction* a : bar->actions())
            if (a->text().contains(Menu)) top = a;
        ASSERT_NE(top, nullptr) << Menu;
        ASSERT_NO_FATAL_FAILURE(ClickAt(bar, bar->actionGeometry(top).center()));
        ASSERT_TRUE(Until([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().contains(Item)) item = a;
        ASSERT_NE(item, nullptr) << Item;
        bool busy = false, done = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (busy || done || !dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
            busy = true;
            const realinput::TArea placed = realinput::Geometry(dialog->winId());
            if (placed.X == dialog->geometry().x() && placed.Y == dialog->geometry().y()) InDialog(dialog, done);
            busy = false;
        });
        driver.start();
        // The click only sent: the dialog's loop runs inside the wait below,
        // which looks at its end however long the dialog took.
        const std::function<void()> pump = std::exchange(realinput::Pump(), nullptr);
        SendClick(menu->mapToGlobal(menu->actionGeometry(item).center()));
        realinput::Pump() = pump;
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Until([&] { return done && !QApplication::activeModalWidget(); })) << "the dialog stays";
    }
    // The button Caption of Dialog clicked (the test waits for its effect).
    void ClickButton(QWidget* Dialog, const char* Caption) {
        for (QPushButton* b : Dialog->findChildren<QPushButton*>())
            if (b->text() == Caption && b->isVisible())
                return SendClick(b->mapToGlobal(b->rect().center()));
        ADD_FAILURE() << "no button " << Caption;
    }

    // One step of a person's work in a dialog: tried every 20 ms until Done
    // holds (Done acts once it does).
    struct TStep {
        const char* What;
        std::function<bool(QWidget* Dialog)> Done;
    };
    // 設定 → 居室マスタ設定, Steps one after the other in its loop, then
    // Cancel. A step not done within the long wait ends the run: Failed
    // names it and the screen is saved as Shot.
    void InRoomMaster(const std::vector<TStep>& Steps, const std::string& Shot, std::string& Failed) {
        std::size_t step = 0;
        QElapsedTimer since;   // from the step's start
        ASSERT_NO_FATAL_FAILURE(ThroughMenu("設定", "居室マスタ設定", [&](QWidget* dialog, bool& done) {
            if (!since.isValid()) since.start();
            if (Steps[step].Done(dialog)) {
                ++step;
                since.restart();
            } else if (since.elapsed() > realinput::LongWait) {
                Failed = std::string("never: ") + Steps[step].What;
                SaveScreen(Shot);
                step = Steps.size();
            }
            if (step == Steps.size()) {
                done = true;
                ClickButton(dialog, "Cancel");
            }
        }));
    }
    static TRezUzevirOraz* MasterRooms() { return Form3 ? Form3->RezUzevirOraz1 : nullptr; }
    static TVirIvidaziDuzi* MasterEditor() {
        return MasterRooms() ? dynamic_cast<TVirIvidaziDuzi*>(MasterRooms()->InplaceEditor()) : nullptr;
    }
    // The steps that paste Text into the 室名 cell of the first row without
    // one (Row) through its editor: the cell clicked, F2, ctrl+v.
    std::vector<TStep> PasteAsFirstFreeName(const std::string& Text, int& Row) {
        return {
            {"rooms loaded",
             [&Row, this](QWidget*) {
                 TRezUzevirOraz* rooms = MasterRooms();
                 if (!rooms || rooms->Cells(0, 1).empty()) return false;
                 Row = 1;
                 while (Row < rooms->RowCount() && !rooms->Cells(0, Row).empty()) ++Row;
                 const TRect r = rooms->CellRect(0, Row);
                 SendClick(ClientWidgetOf(rooms)->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
                 return true;
             }},
            {"cell made current",
             [&Row, Text, this](QWidget*) {
                 if (MasterRooms()->Col() != 0 || MasterRooms()->Row() != Row) return false;
                 QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
                 Keys({"F2"});
                 return true;
             }},
            {"editor opened",
             [this](QWidget*) {
                 QWidget* edit = MasterEditor() ? NativeWidgetOf(MasterEditor()) : nullptr;
                 if (!MasterRooms()->EditorMode() || !edit || !edit->isVisible() || !edit->hasFocus()) return false;
                 Keys({"ctrl+v"});
                 return true;
             }},
            {"text pasted", [Text](QWidget*) { return MasterEditor()->Text() == Text; }},
        };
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

    // 設定 → 一般設定, and the dialog's Cancel clicked.
    ASSERT_NO_FATAL_FAILURE(ThroughMenu("設定", "一般設定", [&](QWidget* dialog, bool& done) {
        done = true;
        SaveScreen("supply_series_settings_dialog.png");
        ClickButton(dialog, "Cancel");
    }));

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

namespace {

// How far across the widget's area of the screen its ink reaches, in
// pixels from its first inked column to its last: 0 for none.
int InkSpan(QWidget* Widget) {
    const QPoint at = Widget->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), Widget->width(), Widget->height()).toImage();
    std::map<int, int> grays;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++grays[qGray(shot.pixel(x, y))];
    const int ground = std::max_element(grays.begin(), grays.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (std::abs(qGray(shot.pixel(x, y)) - ground) > 90) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace

// A room name longer than its cell pasted into an empty 室名 cell of
// 設定 → 居室マスタ設定: the editor shows the name along its one line, not
// the last character that a wrap onto a hidden second line leaves in sight;
// Enter stores it. Each step waits for the one before, within one deadline.
TEST_F(TablesUnderX, ALongRoomNamePastedIntoTheRoomMasterShowsInItsEditor) {
    const std::string name = "ウォークインクローゼット";
    std::string failed;
    int row = -1, span = 0, width = 0;
    std::vector<TStep> steps = PasteAsFirstFreeName(name, row);
    steps.push_back({"name shown along the editor", [&](QWidget*) {
                         QWidget* edit = NativeWidgetOf(MasterEditor());
                         width = edit->width();
                         span = InkSpan(edit);
                         if (span < width / 2) return false;
                         SaveScreen("room_master_long_name.png");
                         Keys({"Return"});
                         return true;
                     }});
    steps.push_back({"name stored", [&](QWidget*) { return MasterRooms()->Cells(0, row) == name; }});
    ASSERT_NO_FATAL_FAILURE(InRoomMaster(steps, "room_master_long_name.png", failed));
    EXPECT_EQ(failed, "") << "the editor's ink spans " << span << " of " << width << " pixels";
    EXPECT_GE(span, width / 2);
}

// A 3 × 3 block copied in Calc and pasted into a room name's editor: the
// cell takes it (less its last line end), but OK refuses it naming its row
// and the master workbook stays as it was.
TEST_F(TablesUnderX, ABlockPastedAsARoomNameIsRefusedAtOKAndTheMasterStays) {
    const std::string block = "洋室\t○\t○\n和室\t○\t○\n納戸\t \t \n";
    const std::string stored = "洋室\t○\t○\n和室\t○\t○\n納戸";
    const std::string master = dir.File("MasterData/Wendolax_Master.xls");
    const std::string original = TempFolder::Read(master);
    ASSERT_FALSE(original.empty());
    std::string failed;
    int row = -1;
    std::vector<TStep> steps = PasteAsFirstFreeName(block, row);
    steps.push_back({"block taken by Enter", [&](QWidget*) {
                         Keys({"Return"});
                         return true;
                     }});
    steps.push_back({"block stored", [&](QWidget* Dialog) {
                         if (MasterRooms()->Cells(0, row) != stored) return false;
                         boxes.Reset();
                         boxes.Script(IDYES);
                         ClickButton(Dialog, "OK");
                         return true;
                     }});
    steps.push_back({"OK refused", [&](QWidget*) {
                         if (boxes.Shown.size() < 2) return false;
                         SaveScreen("room_master_block_refused.png");
                         return true;
                     }});
    ASSERT_NO_FATAL_FAILURE(InRoomMaster(steps, "room_master_block_refused.png", failed));
    EXPECT_EQ(failed, "");
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[0].Request.Text, "変更を保存しますか?");
    EXPECT_EQ(boxes.Shown[1].Request.Text, std::to_string(row) +
                                               "行目の室名にタブか改行が含まれています。\n"
                                               "室名を直してから「OK」を押してください。");
    EXPECT_EQ(TempFolder::Read(master), original) << "nothing reached the master";
}

// A room's name typed over with blanks in 設定 → 居室マスタ設定 (寝室, the
// fifth room): the cell keeps the blanks, OK refuses them naming the row as
// the person counts the rooms, and the master workbook stays as it was.
TEST_F(TablesUnderX, ANameTypedAsBlanksIsRefusedAtOKAndTheMasterStays) {
    const std::string master = dir.File("MasterData/Wendolax_Master.xls");
    const std::string original = TempFolder::Read(master);
    ASSERT_FALSE(original.empty());
    const int row = 5;
    std::string failed, seen;
    const std::vector<TStep> steps = {
        {"rooms loaded",
         [&](QWidget*) {
             TRezUzevirOraz* rooms = MasterRooms();
             if (!rooms || rooms->Cells(0, row) != "寝室") return false;
             const TRect r = rooms->CellRect(0, row);
             SendClick(ClientWidgetOf(rooms)->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
             return true;
         }},
        {"cell made current",
         [&](QWidget*) {
             if (MasterRooms()->Col() != 0 || MasterRooms()->Row() != row) return false;
             Keys({"F2"});
             return true;
         }},
        {"editor opened",
         [&](QWidget*) {
             QWidget* edit = MasterEditor() ? NativeWidgetOf(MasterEditor()) : nullptr;
             if (!MasterRooms()->EditorMode() || !edit || !edit->isVisible() || !edit->hasFocus()) return false;
             Keys({"ctrl+a", "space", "space", "space"});
             return true;
         }},
        {"blanks typed",
         [&](QWidget*) {
             if (MasterEditor()->Text() != "   ") return false;
             Keys({"Return"});
             return true;
         }},
        {"blanks stored",
         [&](QWidget* Dialog) {
             seen = MasterRooms()->Cells(0, row);
             if (seen != "   ") return false;
             boxes.Reset();
             boxes.Script(IDYES);
             ClickButton(Dialog, "OK");
             return true;
         }},
        {"OK refused",
         [&](QWidget*) {
             if (boxes.Shown.size() < 2) return false;
             SaveScreen("room_master_blanks_refused.png");
             return true;
         }},
    };
    ASSERT_NO_FATAL_FAILURE(InRoomMaster(steps, "room_master_blanks_refused.png", failed));
    EXPECT_EQ(failed, "") << "the name cell held \"" << seen << "\"";
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[1].Request.Text, "5行目の室名が空白だけです。\n室名を直してから「OK」を押してください。");
    EXPECT_EQ(TempFolder::Read(master), original) << "nothing reached the master";
}

// 設定 → 管理者設定 with the password typed, 1e308 typed into the first
// 必要換気回数 and OK clicked: the rate is refused naming the row and the
// bound, and Cancel leaves the rates and the settings file as they were.
TEST_F(TablesUnderX, AnAirChangeRateBeyondTheBoundIsRefusedInTheAdminSettings) {
    const std::string ini = dir.File("Wendolax.ini");
    const std::string original = TempFolder::Read(ini);
    const std::array<double, 4> rates = f->FNeedAirCount;
    const std::vector<TStep> steps = {
        {"password typed", [&](QWidget* Dialog) {
             if (Dialog->windowTitle() != "管理者パスワード確認") return false;
             Type(f->FMasterPassword);
             ClickButton(Dialog, "OK");
             return true;
         }},
        {"settings shown", [&](QWidget* Dialog) {
             if (Dialog->windowTitle() != "管理者設定" || !Form2) return false;
             TRezUzevirOraz* grid = Form2->RezUzevirOraz1;
             const TRect r = grid->CellRect(1, 1);
             SendClick(ClientWidgetOf(grid)->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
             return true;
         }},
        {"rate cell made current", [&](QWidget*) {
             TRezUzevirOraz* grid = Form2->RezUzevirOraz1;
             if (grid->Col() != 1 || grid->Row() != 1) return false;
             Keys({"F2", "ctrl+a"});
             Type("1e308");
             Keys({"Return"});
             return true;
         }},
        {"rate stored in its cell", [&](QWidget* Dialog) {
             if (Form2->RezUzevirOraz1->Cells(1, 1) != "1e308") return false;
             boxes.Reset();
             boxes.Script(IDOK);   // 変更内容を保存しますか?
             ClickButton(Dialog, "OK");
             return true;
         }},
        {"OK refused", [&](QWidget*) {
             if (boxes.Shown.size() < 2) return false;
             SaveScreen("admin_rate_refused.png");
             return true;
         }},
    };
    std::size_t step = 0;
    std::string failed;
    QElapsedTimer since;
    // Not stopped at a dialog that a taken rate closed: what it stored is told below.
    ThroughMenu("設定", "管理者設定", [&](QWidget* dialog, bool& done) {
        if (!since.isValid()) since.start();
        if (steps[step].Done(dialog)) {
            ++step;
            since.restart();
        } else if (since.elapsed() > realinput::LongWait) {
            failed = std::string("never: ") + steps[step].What;
            SaveScreen("admin_rate_refused.png");
            step = steps.size();
        }
        if (step == steps.size()) {
            done = true;
            ClickButton(dialog, "Cancel");
        }
    });
    EXPECT_EQ(failed, "");
    EXPECT_EQ(f->FNeedAirCount, rates);
    EXPECT_EQ(TempFolder::Read(ini), original) << "nothing reached the settings file";
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[1].Request.Text, "必要換気回数の1行目には0より大きく100以下の数値(回/h)を入力してください。");
}

}  // namespace tables_under_x_test
