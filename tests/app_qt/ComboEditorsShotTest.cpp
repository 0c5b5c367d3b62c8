// The room table's combo editor on the real main window: a click on a room
// name cell drops the room list, a room is chosen and Enter ends the edit
// through the page's validation; the screen with the list open is saved.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "ComObj.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "Windows.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "MainWindowOnScreen.h"

namespace combo_editors_shot_test {

namespace fs = std::filesystem;

using main_window_on_screen::Drain;

namespace {

// Waits for Condition, which the test then checks.
bool Until(const std::function<bool()>& Condition) {
    return QTest::qWaitFor([&] {
        Drain();
        return Condition();
    }, realinput::LongWait);
}

// A click in the middle of a cell of the table, as the user gives it: the
// cell is current afterwards.
void ClickCell(TRezUzevirOraz* Table, int Col, int Row) {
    QWidget* W = ClientWidgetOf(Table);
    ASSERT_NE(W, nullptr);
    const TRect R = Table->CellRect(Col, Row);
    QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row; }))
        << Table->Col() << "," << Table->Row();
}

int Colours(const QImage& Image) {
    std::set<QRgb> Seen;
    for (int y = 0; y < Image.height(); y += 2)
        for (int x = 0; x < Image.width(); x += 2) Seen.insert(Image.pixel(x, y));
    return int(Seen.size());
}

using ComboEditorsShot = main_window_on_screen::TMainWindowOnScreen;

// The native widget of a table's combo editor.
QComboBox* NativeCombo(TGridCombo* Combo) {
    QComboBox* native = qobject_cast<QComboBox*>(WindowWidgetOf(Combo));
    return native ? native : WindowWidgetOf(Combo)->findChild<QComboBox*>();
}

// The combo's editor over the cell with its list dropped and drawn.
void ListOpen(TGridCombo* Combo) {
    ASSERT_TRUE(Until([&] { return Combo->Visible(); })) << "no editor";
    QComboBox* native = NativeCombo(Combo);
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(Until([&] { return Combo->DroppedDown() && native->view()->isVisible(); })) << "no list";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(native->view()->window(), realinput::LongWait));
}

// Item Index picked in the open list with the keyboard, as the user does;
// the combo keeps Qt's keyboard focus after the list closes.
void PickInOpenList(TGridCombo* Combo, int Index) {
    QComboBox* native = NativeCombo(Combo);
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(native->view()->isVisible());
    native->view()->setCurrentIndex(native->model()->index(Index, 0));
    QTest::keyClick(native->view(), Qt::Key_Return);
    EXPECT_TRUE(Until([&] { return !Combo->DroppedDown() && !native->view()->isVisible(); })) << "the list stays";
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == native || (focus && focus->parentWidget() == native));
}

// Enter as the user presses it: to the widget with Qt's keyboard focus; it
// ends the edit.
void PressEnter(TGridCombo* Combo) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(Until([&] { return !Combo->Visible(); })) << "the editor stays";
}

}  // namespace

TEST_F(ComboEditorsShot, ARoomNameIsChosenFromTheDroppedList) {
    At("住宅情報");
    f->InitHouseStep(true);
    Drain();
    ASSERT_GE(f->FRoomNameList.IndexOf("洋室1"), 0);

    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    rooms->SetCellEx(0, 1, "2階");
    std::vector<std::string> validated;
    const TCellValidateEvent pageValidate = rooms->OnCellValidate;
    rooms->OnCellValidate = [&](TObject* S, int C, int R, std::string& V, bool& Ok) {
        validated.push_back(std::to_string(C) + "," + std::to_string(R) + " " + V);
        pageValidate(S, C, R, V, Ok);
    };

    ASSERT_NO_FATAL_FAILURE(ClickCell(rooms, 1, 1));
    if (!rooms->GridCombo()->Visible())   // the first click made it current
        ASSERT_NO_FATAL_FAILURE(ClickCell(rooms, 1, 1));
    TGridCombo* combo = rooms->GridCombo();
    ASSERT_NO_FATAL_FAILURE(ListOpen(combo)) << rooms->Col() << "," << rooms->Row() << " shown "
                                             << rooms->EditControlShown() << " focus " << rooms->Focused();
    EXPECT_EQ(combo->Width(), rooms->CellRect(1, 1).Width() - rooms->GridLineWidth());
    const int index = combo->Items()->IndexOf("洋室1");
    ASSERT_GE(index, 0);

    // The screen with the list open.
    const QImage screen = SaveScreen("house_room_list_open.png");
    if (QGuiApplication::platformName() == "xcb") EXPECT_GE(Colours(screen), 8);

    ASSERT_NO_FATAL_FAILURE(PickInOpenList(combo, index));
    EXPECT_EQ(combo->Text(), "洋室1");
    EXPECT_TRUE(combo->Visible());
    ASSERT_NO_FATAL_FAILURE(PressEnter(combo));

    EXPECT_EQ(rooms->GetCellEx(1, 1), "洋室1");
    EXPECT_EQ(validated, (std::vector<std::string>{"1,1 洋室1"}));
    // The page's Enter moves down the column.
    EXPECT_EQ(rooms->Col(), 1);
    EXPECT_EQ(rooms->Row(), 2);
    EXPECT_TRUE(boxes.Shown.empty());
}

// A click on a duct cell opens the combo over it, as wide as the column, with
// its list dropped as wide as the widest fan name + 6.
TEST_F(ComboEditorsShot, ADuctCellOpensTheComboAsWideAsItsColumn) {
    TRezUzevirOraz* house = f->RezUzevirOraz3;
    const std::vector<std::vector<std::string>> rooms{{"1階", "トイレ"}, {"1階", "浴室"}};
    for (int i = 0; i < int(rooms.size()); ++i) {
        house->SetCellEx(0, i + 1, rooms[i][0]);
        house->SetCellEx(1, i + 1, rooms[i][1]);
        house->SetCellEx(5, i + 1, "○");
    }
    f->FStepHistory.Clear();
    for (const char* step : {"顧客情報", "住宅情報", "ダクト設計"}) f->FStepHistory.Add(step);
    f->UpdateStepButtons();
    f->InitDuctStep(true);
    Drain();
    TRezUzevirOraz* duct = f->RezUzevirOraz8;
    ASSERT_GE(duct->RowCount(), 2);
    const int col = duct->DisplColIndex(5);   // the fan

    ASSERT_NO_FATAL_FAILURE(ClickCell(duct, col, 1));
    if (!duct->GridCombo()->Visible())   // the first click made it current
        ASSERT_NO_FATAL_FAILURE(ClickCell(duct, col, 1));
    TGridCombo* combo = duct->GridCombo();
    ASSERT_NO_FATAL_FAILURE(ListOpen(combo));
    ASSERT_GT(combo->Items()->Count(), 0);
    EXPECT_EQ(f->FDuctComboWidth, duct->GetAllColWidths(5));
    EXPECT_EQ(combo->Width(), duct->CellRect(col, 1).Width() - duct->GridLineWidth());
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), std::max(f->FDuctComboDroppedWidth, combo->Width()));
    QComboBox* native = qobject_cast<QComboBox*>(WindowWidgetOf(combo));
    if (!native) native = WindowWidgetOf(combo)->findChild<QComboBox*>();
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(native->view()->isVisible());
    EXPECT_GE(native->view()->width(), f->FDuctComboDroppedWidth);

    SaveScreen("duct_fan_list_open.png");

    // Escape closes the list, then the editor, leaving the cell as it was.
    QTest::keyClick(native->view(), Qt::Key_Escape);
    ASSERT_TRUE(Until([&] { return !combo->DroppedDown() && !native->view()->isVisible(); })) << "the list stays";
    combo->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    combo->Perform(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_TRUE(Until([&] { return !combo->Visible(); })) << "the editor stays";
    EXPECT_EQ(duct->GetCellEx(5, 1), "");
    EXPECT_TRUE(boxes.Shown.empty());
}

// On the local-parts page the 150φ series is chosen, a hood taken from the
// outdoor row's dropped list and its colour from the colour cell's list.
TEST_F(ComboEditorsShot, ALocalPartsRowTakesAHoodAndItsColourFromTheLists) {
    At("局所換気部材");
    f->InitLocalPartsStep(true);
    Drain();
    f->ComboBox11->OnDropDown(f->ComboBox11);
    ASSERT_GT(f->ComboBox11->Items()->Count(), 0);
    f->ComboBox11->SetItemIndex(0);
    f->ComboBox11->OnExit(f->ComboBox11);
    ASSERT_FALSE(f->FHoodSeries150Code.empty());

    TRezUzevirOraz* parts = f->RezUzevirOraz13;
    ASSERT_NO_FATAL_FAILURE(ClickCell(parts, 3, 1));
    if (!parts->GridCombo()->Visible()) ASSERT_NO_FATAL_FAILURE(ClickCell(parts, 3, 1));
    TGridCombo* combo = parts->GridCombo();
    ASSERT_NO_FATAL_FAILURE(ListOpen(combo));
    ASSERT_GT(combo->Items()->Count(), 0);
    const std::string hood = combo->Items()->Strings(combo->Items()->Count() - 1);
    SaveScreen("local_parts_hood_list_open.png");

    ASSERT_NO_FATAL_FAILURE(PickInOpenList(combo, combo->Items()->Count() - 1));
    EXPECT_EQ(combo->Text(), hood);
    ASSERT_NO_FATAL_FAILURE(PressEnter(combo));
    EXPECT_EQ(parts->GetCellEx(3, 1), hood);

    // The colour cell: a list of the colours the hood comes in.
    ASSERT_NO_FATAL_FAILURE(ClickCell(parts, 4, 1));
    if (!combo->Visible()) ASSERT_NO_FATAL_FAILURE(ClickCell(parts, 4, 1));
    ASSERT_NO_FATAL_FAILURE(ListOpen(combo));
    EXPECT_EQ(combo->Style(), csDropDownList);
    ASSERT_GT(combo->Items()->Count(), 0);
    const int last = combo->Items()->Count() - 1;
    const std::string colour = combo->Items()->Strings(last);
    const QImage screen = SaveScreen("local_parts_colour_list_open.png");
    if (QGuiApplication::platformName() == "xcb") EXPECT_GE(Colours(screen), 8);
    ASSERT_NO_FATAL_FAILURE(PickInOpenList(combo, last));
    ASSERT_NO_FATAL_FAILURE(PressEnter(combo));
    EXPECT_EQ(parts->GetCellEx(4, 1), colour);
    // The hood with its colour has its code and price.
    EXPECT_FALSE(parts->GetCellEx(5, 1).empty());
    EXPECT_FALSE(parts->GetCellEx(6, 1).empty());
    EXPECT_TRUE(boxes.Shown.empty());
}

}  // namespace combo_editors_shot_test
