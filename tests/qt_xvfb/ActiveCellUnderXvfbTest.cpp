// The active-cell look on a real X server under a window manager: the fixed
// cell at the left of the current row is drawn in the active colour, and
// after Down or a wheel notch the screen shows it on the new row alone,
// without anything else repainting the table.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "Forms.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "XvfbShots.h"
#include "support/RealInput.h"

namespace active_cell_under_xvfb_test {

namespace {

QImage Screen() {
    QApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of the fixed cell at the left of ARow that the screen shows red.
double RedShare(const QImage& Shot, TRezUzevirOraz* Grid, int ARow) {
    const QPoint Origin = ClientWidgetOf(Grid)->mapToGlobal(QPoint(0, 0));
    const TRect R = Grid->CellRect(0, ARow);
    int Red = 0, All = 0;
    for (int y = R.Top + 2; y < R.Bottom - 2; ++y)
        for (int x = R.Left + 2; x < R.Right - 2; ++x) {
            const QRgb P = Shot.pixel(Origin.x() + x, Origin.y() + y);
            Red += qRed(P) > 200 && qGreen(P) < 60 && qBlue(P) < 60;
            ++All;
        }
    return All ? double(Red) / All : 0;
}

// The screen once the red cell stands on row To and not on row From, or
// the last one taken when that never comes.
QImage WaitForActiveRow(TRezUzevirOraz* Grid, int From, int To) {
    QImage Shot;
    QTest::qWaitFor([&] {
        Shot = Screen();
        return RedShare(Shot, Grid, To) > 0.9 && RedShare(Shot, Grid, From) < 0.1;
    }, 15000);
    return Shot;
}

}  // namespace

TEST(ActiveCellUnderXvfb, TheRedFixedCellFollowsTheCurrentRowOnDownAndTheWheel) {
    for (const char* Tool : {"openbox", "xdotool"}) ASSERT_TRUE(realinput::Have(Tool)) << Tool << " missing";
    realinput::TChild Wm({"openbox", "--sm-disable"});
    ASSERT_TRUE(Wm.Started());
    TTableForm T = NewTableForm();
    TRezUzevirOraz* G = T.Grid;
    G->SetOptions(G->Options() >> goEditing);
    G->SetRowCount(60);
    for (int r = 1; r < 60; ++r) G->SetCells(1, r, std::to_string(r));
    G->SetActiveCellColor(clRed);
    G->SetActiveCellColorTo(clRed);
    G->SetActiveCellShow(true);
    T.Form->Show();
    QWidget* Window = WindowWidgetOf(T.Form.get());
    ASSERT_NE(Window, nullptr);
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, 30000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window, 30000));
    realinput::Pump() = [] { QApplication::processEvents(); };
    // Framed by the window manager and settled where it put the window.
    ASSERT_TRUE(realinput::WaitFor([&] { return Window->geometry().top() > Window->frameGeometry().top(); }, 30000));
    QPoint Placed = Window->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(realinput::WaitFor([&] {
        const QPoint Now = Window->mapToGlobal(QPoint(0, 0));
        const bool Still = Now == Placed;
        Placed = Now;
        return Still;
    }, 30000));
    // A click on row 2 gives the window the keyboard, as a person's does.
    const TRect First = G->CellRect(2, 2);
    const QPoint FirstAt = ClientWidgetOf(G)->mapToGlobal(QPoint(First.Left + 20, First.Top + 5));
    ASSERT_TRUE(realinput::Click(FirstAt.x(), FirstAt.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->Focused() && G->Row() == 2; }, 20000)) << G->Row();
    G->Invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RedShare(Screen(), G, 2) > 0.9; }, 20000));

    // Down from the keyboard, then a notch down and one up over the cells.
    const TRect Cell = G->CellRect(2, 4);
    const QPoint At = ClientWidgetOf(G)->mapToGlobal(QPoint(Cell.Left + 20, Cell.Top + 5));
    struct TMove {
        const char* Name;
        int From, To;
    };
    for (const TMove& M : {TMove{"Down", 2, 3}, TMove{"wheel down", 3, 6}, TMove{"wheel up", 6, 3}}) {
        SCOPED_TRACE(M.Name);
        const std::string Name = M.Name;
        if (Name == "Down")
            ASSERT_TRUE(realinput::Key("Down"));
        else
            ASSERT_TRUE(realinput::Click(At.x(), At.y(), Name == "wheel down" ? 5 : 4));
        ASSERT_TRUE(QTest::qWaitFor([&] { return G->Row() == M.To; }, 20000)) << G->Row();
        const QImage Shot = WaitForActiveRow(G, M.From, M.To);
        EXPECT_FALSE(SavedShot(Shot, ("active_cell_" + std::to_string(M.To) + "_from_" + std::to_string(M.From) +
                                      ".png").c_str()).isEmpty());
        EXPECT_LT(RedShare(Shot, G, M.From), 0.1) << "the red cell left on the old row";
        EXPECT_GT(RedShare(Shot, G, M.To), 0.9) << "no red cell on the new row";
    }
    realinput::Pump() = nullptr;
}

}  // namespace active_cell_under_xvfb_test
