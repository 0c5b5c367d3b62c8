// The step tables of the main window worked with the mouse and the keyboard
// on a real X server under a window manager (xdotool), as a person works
// them: which cell a click opens, where the focus stands after a refused
// entry, and what a person reads in the cells and their hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "GridEditors.h"
#include "Main.h"
#include "MainWindowOnScreen.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "support/RealInput.h"

namespace step_tables_under_x_test {

using realinput::WaitFor;

class StepTablesUnderX : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override {
        TMainWindowUnderWm::SetUp();
        Form1 = f;
    }
    void TearDown() override {
        Form1 = nullptr;
        TMainWindowUnderWm::TearDown();
    }

    // A click at a point of a table's client area.
    void ClickAt(TRezUzevirOraz* Table, int X, int Y) {
        QWidget* w = ClientWidgetOf(Table);
        ASSERT_NE(w, nullptr);
        Click(w->mapToGlobal(QPoint(X, Y)));
    }

    // A click in column 1 of place row Row, on its upper (Half 0) or lower row.
    void ClickPlace(TRezUzevirOraz* Parts, int Row, int Half) {
        const TRect x = Parts->CellRect(1, Row);
        const TRect y = Parts->CellRect(2, Row + Half);
        ClickAt(Parts, (x.Left + x.Right) / 2, (y.Top + y.Bottom) / 2);
    }
    // The place cell made current by a click and opened by the next, as a
    // person opens a cell of these tables.
    void OpenPlace(TRezUzevirOraz* Parts, int Row, int Half) {
        const auto open = [&] { return Parts->EditorMode() && Parts->Col() == 1 && Parts->Row() == Row; };
        ClickPlace(Parts, Row, Half);
        ASSERT_TRUE(WaitFor([&] { return Parts->Col() == 1 && Parts->Row() == Row; }, 10000))
            << Parts->Col() << "," << Parts->Row();
        if (!open())
            ClickPlace(Parts, Row, Half);   // spaced by the fixture as two clicks, not a double-click
        ASSERT_TRUE(WaitFor(open, 10000)) << Parts->Col() << "," << Parts->Row() << " editor " << Parts->EditorMode();
    }
    static std::string EditorText(TRezUzevirOraz* Table) {
        TInplaceEdit* editor = Table->InplaceEditor();
        return editor ? editor->Text() : std::string();
    }

};

// Every 設置場所 cell of both local-parts tables, clicked on its lower and on
// its upper row, opens its editor as the other cells of the table open: a
// click makes it current, the next click opens it. Opened from the lower
// row and left with Esc, from the upper row and typed into, and from the
// lower row again, where the editor shows what was typed.
TEST_F(StepTablesUnderX, ThePlaceCellsOpenOnTheClickWhicheverRowOfThePairItLandsOn) {
    At("局所換気部材");
    f->InitLocalPartsStep(true);
    Handled();
    const int places[] = {3, 7, 5, 1, 9};
    for (TRezUzevirOraz* parts : {f->RezUzevirOraz14, f->RezUzevirOraz13}) {
        SCOPED_TRACE(parts->Name());
        for (int r : places) {
            SCOPED_TRACE("lower row of " + std::to_string(r));
            ASSERT_NO_FATAL_FAILURE(OpenPlace(parts, r, 1));
            realinput::Key("Escape");
            ASSERT_TRUE(WaitFor([&] { return !parts->EditorMode(); }, 10000));
        }
        for (int r : places) {
            SCOPED_TRACE("upper row of " + std::to_string(r));
            ASSERT_NO_FATAL_FAILURE(OpenPlace(parts, r, 0));
            ASSERT_TRUE(realinput::Type("place" + std::to_string(r)));
        }
        for (int r : places) {
            SCOPED_TRACE("lower row of " + std::to_string(r) + " again");
            ASSERT_NO_FATAL_FAILURE(OpenPlace(parts, r, 1));
            EXPECT_EQ(EditorText(parts), "place" + std::to_string(r));
            realinput::Key("Escape");
            ASSERT_TRUE(WaitFor([&] { return !parts->EditorMode(); }, 10000));
        }
        for (int r : places) EXPECT_EQ(parts->GetCellEx(1, r), "place" + std::to_string(r)) << r;
    }
    SaveScreen("local_parts_places_typed.png");
}

// A room name the master does not hold, typed into the first row and
// entered: the real error box, answered with a click on OK, and then the
// same cell current, its editor open on the text of before, and the
// keyboard in the table again (neither a button of the window nor the row
// below).
TEST_F(StepTablesUnderX, ARefusedRoomNameKeepsItsCellAndTheKeyboard) {
    SetMessageBoxService(previousBoxes);   // the desktop's own boxes
    At("住宅情報");
    f->InitHouseStep(true);
    Handled();
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    const TRect cell = rooms->CellRect(1, 1);
    ClickAt(rooms, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return rooms->Col() == 1 && rooms->Row() == 1; }, 10000));
    // A list the click dropped is closed, the cell left as it is.
    for (int i = 0; i < 2 && rooms->GridCombo()->Visible(); ++i) {
        Keys({"Escape"});
    }
    ASSERT_TRUE(WaitFor([&] { return !rooms->GridCombo()->Visible() && rooms->Focused(); }, 10000));

    ASSERT_TRUE(realinput::Type("zzz"));
    ASSERT_TRUE(WaitFor([&] { return rooms->GridCombo()->Visible() && rooms->GridCombo()->Text() == "zzz"; }, 10000))
        << rooms->GridCombo()->Text();
    // The list that typing dropped closed, the typed text kept in the edit.
    QComboBox* native = qobject_cast<QComboBox*>(NativeWidgetOf(rooms->GridCombo()));
    ASSERT_NE(native, nullptr);
    if (native->view()->isVisible()) {
        realinput::Key("Escape");
        ASSERT_TRUE(WaitFor([&] { return !native->view()->isVisible(); }, 10000));
    }
    ASSERT_EQ(rooms->GridCombo()->Text(), "zzz");
    // The box runs its own loop: a timer in it clicks OK once the box shows.
    std::string shown;
    bool answered = false;
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* ok = nullptr;   // the box's one button
        if (box)
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->isVisible() && !ok) ok = b;
        if (answered || !ok || !ok->isVisible()) return;
        answered = true;
        shown = box->text().toStdString();
        SaveScreen("house_room_name_refused_box.png");
        const QPoint at = ok->mapToGlobal(ok->rect().center());
        realinput::Click(at.x(), at.y());
    });
    answer.start();
    ASSERT_TRUE(realinput::Key("Return"));
    ASSERT_TRUE(WaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 20000))
        << rooms->GetCellEx(1, 1) << " at " << rooms->Col() << "," << rooms->Row() << " combo "
        << rooms->GridCombo()->Visible() << " " << rooms->GridCombo()->Text();
    answer.stop();
    EXPECT_NE(shown.find("マスタに登録されていない"), std::string::npos) << shown;

    QWidget* table = ClientWidgetOf(rooms);
    const auto inTable = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == table || table->isAncestorOf(focus));
    };
    const auto settled = [&] {
        return inTable() && rooms->Row() == 1 && rooms->Col() == 1 && rooms->GridCombo()->Visible();
    };
    WaitFor(settled, 10000);
    SaveScreen("house_room_name_refused_after_ok.png");
    EXPECT_EQ(rooms->Row(), 1);
    EXPECT_EQ(rooms->Col(), 1);
    EXPECT_TRUE(inTable()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                            : "no focus");
    EXPECT_TRUE(rooms->GridCombo()->Visible());
    EXPECT_EQ(rooms->GetCellEx(1, 1), "");
    EXPECT_EQ(rooms->GetCellEx(1, 2), "");
}

}  // namespace step_tables_under_x_test
