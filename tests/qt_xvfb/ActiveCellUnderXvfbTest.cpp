// The active-cell look on a real X server under a window manager: the fixed
// cell at the left of the current row is drawn in the active colour, and
// after Down or a wheel notch the screen shows it on the new row alone,
// without anything else repainting the table.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <utility>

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
    }, realinput::LongWait);
    return Shot;
}

}  // namespace

TEST(ActiveCellUnderXvfb, TheRedFixedCellFollowsTheCurrentRowOnDownAndTheWheel) {
    ASSERT_EQ(realinput::Missing(), "");
    // Ready before the form shows: openbox drops the windows mapped in its first moments.
    realinput::TWindowManager Wm;
    ASSERT_TRUE(Wm.Ready()) << "openbox did not start";
    TTableForm T = NewTableForm();
    TRezUzevirOraz* G = T.Grid;
    G->SetOptions(G->Options() >> goEditing);
    G->SetRowCount(60);
    for (int r = 1; r < 60; ++r) G->SetCells(1, r, std::to_string(r));
    G->SetActiveCellColor(clRed);
    G->SetActiveCellColorTo(clRed);
    G->SetActiveCellShow(true);
    QWidget* Window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(T.Form.get(), Window));
    realinput::Pump() = [] { QApplication::processEvents(); };
    // Framed and standing still where the window manager put it: the clicks' places are taken from there.
    ASSERT_TRUE(realinput::WaitUntilSteady(
        [&] { return std::make_pair(Window->geometry(), Window->frameGeometry()); },
        [](const auto& Now) { return Now.first.top() > Now.second.top(); }, realinput::LongWait))
        << "the window was not framed and still within 20 s";
    // A click on row 2 gives the window the keyboard, as a person's does.
    const TRect First = G->CellRect(2, 2);
    const QPoint FirstAt = ClientWidgetOf(G)->mapToGlobal(QPoint(First.Left + 20, First.Top + 5));
    ASSERT_TRUE(realinput::Click(FirstAt.x(), FirstAt.y()));
    ASSERT_TRUE(Synced(Window)) << "no answer to the ping after the click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return G->Focused() && G->Row() == 2; }, realinput::LongWait))
        << "waited 20 s for the clicked table to take the keyboard on row 2; focused " << G->Focused() << ", row "
        << G->Row();
    G->Invalidate();
    double Share = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (Share = RedShare(Screen(), G, 2)) > 0.9; }, realinput::LongWait))
        << "waited 20 s for the red cell on row 2; " << Share << " of it red";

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
        ASSERT_TRUE(Synced(Window)) << "no answer to the ping after the " << Name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return G->Row() == M.To; }, realinput::LongWait))
            << "waited 20 s for row " << M.To << "; the row is " << G->Row();
        const QImage Shot = WaitForActiveRow(G, M.From, M.To);
        EXPECT_FALSE(SavedShot(Shot, ("active_cell_" + std::to_string(M.To) + "_from_" + std::to_string(M.From) +
                                      ".png").c_str()).isEmpty());
        EXPECT_LT(RedShare(Shot, G, M.From), 0.1) << "the red cell left on the old row";
        EXPECT_GT(RedShare(Shot, G, M.To), 0.9) << "no red cell on the new row";
    }
    realinput::Pump() = nullptr;
}

}  // namespace active_cell_under_xvfb_test
