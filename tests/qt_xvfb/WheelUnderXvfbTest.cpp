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
    ASSERT_EQ(realinput::Missing(), "");
    realinput::TWindowManager Wm;
    ASSERT_TRUE(Wm.Ready());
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
    QWidget* Window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(T.Form.get(), Window));
    realinput::Pump() = [] { QApplication::processEvents(); };
    // Framed and standing still: the pointer's place is taken from there.
    ASSERT_TRUE(realinput::WaitUntilSteady(
        [&] { return std::make_pair(Window->geometry(), Window->frameGeometry()); },
        [](const auto& G) { return G.first.top() > G.second.top(); }, realinput::LongWait));
    G->SetFocus();
    G->SetRow(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowLook(ScreenShot(), G, 2).first == 36; }, realinput::LongWait));

    // The pointer over the table's cells, one notch down and one up.
    const TRect Cell = G->CellRect(2, 4);
    const QPoint At = ClientWidgetOf(G)->mapToGlobal(QPoint(Cell.Left + 20, Cell.Top + 5));
    struct Notch {
        int Button, From, To;
    };
    for (const Notch& N : {Notch{5, 2, 5}, Notch{4, 5, 2}}) {
        SCOPED_TRACE(N.Button);
        ASSERT_TRUE(realinput::Click(At.x(), At.y(), N.Button));
        ASSERT_TRUE(realinput::Sync(Window->winId()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return G->Row() == N.To; }, realinput::LongWait)) << G->Row();
        // The screen once it shows the new row.
        QImage Shot;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            Shot = ScreenShot();
            const auto Old = RowLook(Shot, G, N.From), New = RowLook(Shot, G, N.To);
            return Old.first == 0 && New.first == 36 && Old.second == ColorToRGB(G->Color()) && New.second == Band;
        }, realinput::LongWait));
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
