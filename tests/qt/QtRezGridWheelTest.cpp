// The table's wheel, Ctrl+wheel zoom and middle-button panning from real Qt
// events: the notch's rows and its parts, the pan that follows the mouse on real timers
// and ends on a key, and the panning marker over a scrolled table.
#include <QCursor>
#include <QWheelEvent>
#include <memory>

#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_rez_grid_wheel_test {

namespace {

struct TWheelForm {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TRezUzevirOraz* Grid = nullptr;   // owned by the form

    TWheelForm() {
        Form->SetBounds(0, 0, 420, 320);
        Grid = new TRezUzevirOraz(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDefaultColWidth(60);
        Grid->SetDefaultRowHeight(20);
        Grid->SetColCount(5);
        Grid->SetRowCount(200);
        for (int r = 1; r < 200; ++r)
            for (int c = 1; c < 5; ++c) Grid->SetCells(c, r, std::to_string(r * 10 + c));
    }
};

void Wheel(QWidget* W, int Delta, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    const QPointF At(50, 50);
    QWheelEvent E(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &E);
}

}  // namespace

using QtRezGridWheel = QtHostTest;

TEST_F(QtRezGridWheel, ANotchMovesThreeRowsAndCtrlZooms) {
    TWheelForm F;
    ShowActive(F.Form.get());
    F.Grid->SetFocus();
    F.Grid->SetRow(5);
    QWidget* W = ClientOf(F.Grid);
    Wheel(W, -120);
    EXPECT_EQ(F.Grid->Row(), 8);
    Wheel(W, 120);
    EXPECT_EQ(F.Grid->Row(), 5);
    // A touch pad's small steps add up to notches.
    Wheel(W, -40);
    Wheel(W, -40);
    EXPECT_EQ(F.Grid->Row(), 5);
    Wheel(W, -40);
    EXPECT_EQ(F.Grid->Row(), 8);
    Wheel(W, -120, Qt::ControlModifier);
    EXPECT_EQ(F.Grid->ColWidths(1), 63);
    EXPECT_EQ(F.Grid->RowHeights(1), 23);
    EXPECT_EQ(F.Grid->Row(), 8);
}

// The row indicator and the active row's band follow the current row that
// a notch moves, in the pixels on the screen.
TEST_F(QtRezGridWheel, ANotchMovesTheRowIndicatorAndTheActiveRowBand) {
    TWheelForm F;
    TBitmap Glyph(10, 10);
    Glyph.Canvas()->Brush()->SetColor(clFuchsia);
    Glyph.Canvas()->FillRect(TRect(0, 0, 10, 10));
    Glyph.Canvas()->Brush()->SetColor(clRed);
    Glyph.Canvas()->FillRect(TRect(2, 2, 8, 8));
    F.Grid->SetRowIndicator(&Glyph);
    F.Grid->SetActiveRowShow(true);
    F.Grid->SetActiveRowColor(TColor(0x80FF80));
    ShowActive(F.Form.get());
    F.Grid->SetFocus();
    F.Grid->SetRow(5);
    QWidget* W = ClientOf(F.Grid);
    QApplication::processEvents();
    // Red pixels in column 0 of a row, and the colour inside column 3 of it.
    const auto Look = [&](int ARow) {
        const QImage Shot = W->grab().toImage();
        const TRect R = F.Grid->CellRect(0, ARow);
        int Red = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x) Red += FromQRgb(Shot.pixel(x, y)) == clRed;
        const TRect B = F.Grid->CellRect(3, ARow);
        return std::make_pair(Red, FromQRgb(Shot.pixel(B.Left + 40, B.Top + 3)));
    };
    ASSERT_EQ(Look(5).first, 36);
    Wheel(W, -120);
    ASSERT_EQ(F.Grid->Row(), 8);
    QApplication::processEvents();
    EXPECT_EQ(Look(5).first, 0) << "the indicator left on the old row";
    EXPECT_EQ(Look(8).first, 36) << "no indicator on the new row";
    EXPECT_EQ(Look(5).second, ColorToRGB(F.Grid->Color())) << "the band left on the old row";
    EXPECT_EQ(Look(8).second, TColor(0x80FF80));
}

TEST_F(QtRezGridWheel, TheMiddleButtonPansAfterTheMouseUntilAKey) {
    TWheelForm F;
    ShowActive(F.Form.get());
    F.Grid->SetFocus();
    F.Grid->SetTopRow(50);
    F.Grid->FocusCell(2, 55);
    QWidget* W = ClientOf(F.Grid);
    const QPoint Origin(150, 120);
    QCursor::setPos(W->mapToGlobal(Origin));
    QTest::mousePress(W, Qt::MiddleButton, Qt::NoModifier, Origin);
    QTest::mouseRelease(W, Qt::MiddleButton, Qt::NoModifier, Origin);
    ASSERT_TRUE(F.Grid->Panning());
    EXPECT_EQ(MouseCursor(), TCursor(8000));

    // At rest inside the dead zone: the marker stays where the press was.
    QTest::qWait(40);
    EXPECT_EQ(F.Grid->Row(), 55);
    // The marker's window paints when the event loop gets to it: on a busy machine later.
    const QPoint InShot = W->mapTo(WindowWidgetOf(F.Form.get()), Origin);
    QImage Shot;
    WaitFor([&] {
        Shot = WindowWidgetOf(F.Form.get())->grab().toImage();
        return QColor(Shot.pixel(InShot + QPoint(12, 12))) == QColor(Qt::black);
    });
    ASSERT_TRUE(Shot.save(QtOutputDir() + "/rezgrid_pan_marker.png"));
    EXPECT_EQ(F.Grid->Row(), 55);
    EXPECT_EQ(QColor(Shot.pixel(InShot + QPoint(12, 12))), QColor(Qt::black));   // the centre dot
    EXPECT_EQ(QColor(Shot.pixel(InShot + QPoint(0, 0))), QColor(Qt::white));     // the key colour's place

    // Below the origin the current row walks down on the timer.
    QCursor::setPos(W->mapToGlobal(Origin + QPoint(0, 80)));
    ASSERT_TRUE(WaitFor([&] { return F.Grid->Row() >= 60; }));
    EXPECT_EQ(MouseCursor(), TCursor(8001));
    QTest::keyClick(W, Qt::Key_Shift);
    EXPECT_FALSE(F.Grid->Panning());
    EXPECT_NE(MouseCursor(), TCursor(8001));
    const int Stopped = F.Grid->Row();
    QTest::qWait(50);
    EXPECT_EQ(F.Grid->Row(), Stopped);
}

}  // namespace qt_rez_grid_wheel_test
