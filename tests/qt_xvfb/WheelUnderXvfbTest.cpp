// The mouse wheel over a table on a real X server under a window manager:
// xdotool's wheel buttons move the current row, and the row indicator and
// the active row's band follow it on the screen.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Forms.h"
#include "Graphics_Qt.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "XvfbShots.h"
#include "support/RealInput.h"

namespace wheel_under_xvfb_test {

namespace {

constexpr TColor Band = TColor(0x80FF80);

// Red pixels in column 0 of a row, and the colour inside column 3 of it, on the screen.
std::pair<int, TColor> RowLook(const QImage& Screen, TRezUzevirOraz* Grid, int ARow) {
    const QPoint Origin = ClientWidgetOf(Grid)->mapToGlobal(QPoint(0, 0));
    const TRect R = Grid->CellRect(0, ARow);
    int Red = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) Red += FromQRgb(Screen.pixel(Origin.x() + x, Origin.y() + y)) == clRed;
    const TRect B = Grid->CellRect(3, ARow);
    return {Red, FromQRgb(Screen.pixel(Origin.x() + B.Left + 40, Origin.y() + B.Top + 3))};
}

QImage ScreenShot() {
    QApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(WheelUnderXvfb, ANotchMovesTheRowIndicatorAndTheActiveRowBand) {
    if (!realinput::Have("openbox") || !realinput::Have("xdotool")) GTEST_SKIP() << "openbox or xdotool missing";
    // Started as the form is shown, as the window-manager test does: it takes
    // the form over while the test waits for it.
    realinput::TChild Wm({"openbox", "--sm-disable"});
    ASSERT_TRUE(Wm.Started());
    TTableForm T = NewTableForm();
    TRezUzevirOraz* G = T.Grid;
    G->SetOptions(G->Options() >> goEditing);
    G->SetRowCount(60);
    for (int r = 1; r < 60; ++r) G->SetCells(1, r, std::to_string(r));
    TBitmap Glyph(10, 10);
    Glyph.Canvas()->Brush()->SetColor(clFuchsia);
    Glyph.Canvas()->FillRect(TRect(0, 0, 10, 10));
    Glyph.Canvas()->Brush()->SetColor(clRed);
    Glyph.Canvas()->FillRect(TRect(2, 2, 8, 8));
    G->SetRowIndicator(&Glyph);
    G->SetActiveRowShow(true);
    G->SetActiveRowColor(Band);
    // As ShowActive, with room for a busy machine.
    T.Form->Show();
    QWidget* Window = WindowWidgetOf(T.Form.get());
    ASSERT_NE(Window, nullptr);
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, 30000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window, 30000));
    realinput::Pump() = [] { QApplication::processEvents(); };
    G->SetFocus();
    G->SetRow(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowLook(ScreenShot(), G, 2).first == 36; }, 20000));

    // The pointer over the table's cells, one notch down and one up.
    const TRect Cell = G->CellRect(2, 4);
    const QPoint At = ClientWidgetOf(G)->mapToGlobal(QPoint(Cell.Left + 20, Cell.Top + 5));
    struct Notch {
        int Button, From, To;
    };
    for (const Notch& N : {Notch{5, 2, 5}, Notch{4, 5, 2}}) {
        SCOPED_TRACE(N.Button);
        ASSERT_TRUE(realinput::Click(At.x(), At.y(), N.Button));
        ASSERT_TRUE(QTest::qWaitFor([&] { return G->Row() == N.To; }, 20000)) << G->Row();
        // The screen once it shows the new row (or after a while, when it never does).
        QImage Shot;
        QTest::qWaitFor([&] {
            Shot = ScreenShot();
            return RowLook(Shot, G, N.To).first == 36 && RowLook(Shot, G, N.From).first == 0;
        }, 10000);
        EXPECT_FALSE(SavedShot(Shot, N.Button == 5 ? "wheel_down.png" : "wheel_up.png").isEmpty());
        const auto Old = RowLook(Shot, G, N.From), New = RowLook(Shot, G, N.To);
        EXPECT_EQ(Old.first, 0) << "the indicator left on the old row";
        EXPECT_EQ(New.first, 36) << "no indicator on the new row";
        EXPECT_EQ(Old.second, ColorToRGB(G->Color())) << "the band left on the old row";
        EXPECT_EQ(New.second, Band);
    }
    realinput::Pump() = nullptr;
}

}  // namespace wheel_under_xvfb_test
