// A table's scroll bars in a real window: the proportional thumb dragged
// with the mouse and its position hint, the flat bars' colour and width,
// the hint window as a frameless top-level window, and a stretched column
// that leaves no background beside it.
#include <QDir>
#include <QStyle>
#include <QStyleOptionSlider>
#include <memory>
#include <vector>

#include "CommCtrl.h"
#include "Graphics_Qt.h"
#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_rez_grid_scroll_test {

namespace {

// Drives a grid, or a bare hint window, through Qt mouse events and setters, then compares what
// the control reports with the geometry of the Qt widgets and with pixels grabbed from them. The
// drag test uses this subclass, which logs scroll codes on their way into the grid; the other grid
// tests use the plain class. Tests that measure scroll bars show the form first, because the thumb
// and groove are read from live widgets. The last test shows no window: it swaps in a bitmap
// canvas and sends WM_PAINT itself.
class TScrollLoggedGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    std::vector<int> Codes;   // SB_* of every WM_VSCROLL

protected:
    // The code is logged before the base class acts on it, so Codes keeps the order of arrival
    // even if handling one message sends another.
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_VSCROLL) Codes.push_back(int(LOWORD(Message.WParam)));
        TRezUzevirOraz::Dispatch(Message);
    }
};

// The thumb's length as the style draws a page of that share of the range.
double ExpectedThumb(QScrollBar* Bar, const SCROLLINFO& Info) {
    const QRect Groove = ScrollBarPart(Bar, QStyle::SC_ScrollBarGroove);
    // nMin and nMax both belong to the range, hence the + 1: a page of 33 in 0..159 is 33 / 160,
    // about 21% of the groove.
    const double Share = double(Info.nPage) / double(Info.nMax - Info.nMin + 1);
    QStyleOptionSlider Opt;
    Opt.initFrom(Bar);
    const int Min = Bar->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, &Opt, Bar);
    // A very small share would give a thumb too short to grab, so the style's minimum takes over:
    // 1% of a 400 pixel groove is 4 pixels, and a larger Min wins.
    return std::max(Groove.height() * Share, double(Min));
}

}  // namespace

using QtRezGridScroll = QtHostTest;

TEST_F(QtRezGridScroll, DraggingTheProportionalThumbTracksShowsTheHintAndEnds) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    auto* grid = new TScrollLoggedGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 620, 460);
    grid->SetColCount(6);
    grid->SetRowCount(100000);
    grid->SetScrollProportional(true);
    grid->SetScrollHints(shVertical);
    for (int r = 1; r < 40; ++r) grid->SetCells(1, r, std::to_string(r));
    ShowActive(form.get());
    QScrollBar* bar = QtPeerOf(grid)->ScrollBar(SB_VERT);
    ASSERT_TRUE(bar->isVisible());
    SCROLLINFO info;
    // fMask selects the fields to be filled in, so it has to be set before the call.
    info.fMask = SIF_ALL;
    grid->GetScrollInfo(SB_VERT, info);
    // The bar shows what the table set: tops 0..nMax - nPage + 1 = 127.
    EXPECT_EQ(bar->maximum(), info.nMax - int(info.nPage) + 1);
    EXPECT_EQ(bar->maximum(), 127);
    EXPECT_EQ(bar->pageStep(), int(info.nPage));
    EXPECT_NEAR(ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).height(), ExpectedThumb(bar, info), 2.0);

    // Taken once, before the press: the thumb moves during the drag, and every later point is an
    // offset from this one.
    const QPoint from = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    // Emptied right before the press, so that front() is the first code of the drag and not one
    // left from showing the form.
    grid->Codes.clear();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    std::vector<std::string> captions;
    THintWindow* hint = nullptr;
    // Runs for 40, 80, 120, 160 and 200, which gives the five captions counted below.
    for (int dy = 40; dy <= 200; dy += 40) {
        QTest::mouseMove(bar, from + QPoint(0, dy));
        hint = grid->ScrollHintWindow();
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->Visible());
        captions.push_back(hint->Caption());
        TPoint mouse;
        GetCursorPos(mouse);
        // The hint sits 10 pixels right of the mouse but is held inside the screen. On a screen
        // 1920 wide, a hint of width 80 with the mouse at 1900 goes to 1840, not 1910.
        EXPECT_EQ(hint->Left(), std::min(mouse.X + 10, Screen->Width() - hint->Width()));
    }
    QWidget* hintWidget = WindowWidgetOf(hint);
    ASSERT_NE(hintWidget, nullptr);
    EXPECT_TRUE(hintWidget->isVisible());
    EXPECT_TRUE(hintWidget->windowFlags() & Qt::FramelessWindowHint);
    // Both pictures are taken while the button is still down, because the release hides the hint.
    const QImage shot = WindowWidgetOf(form.get())->grab().toImage();
    ASSERT_TRUE(shot.save(QtOutputDir() + "/rezgrid_proportional_thumb.png"));
    ASSERT_TRUE(hintWidget->grab().toImage().save(QtOutputDir() + "/rezgrid_scroll_hint.png"));
    // Released where the last move ended, so the release itself adds no further distance.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 200));

    // Stops the test here on an empty log, where front() and back() would be undefined.
    ASSERT_GE(grid->Codes.size(), 3u);
    EXPECT_EQ(grid->Codes.front(), SB_THUMBTRACK);
    EXPECT_EQ(grid->Codes.back(), SB_ENDSCROLL);
    // The hint followed the thumb down the rows, and went with the end.
    ASSERT_EQ(captions.size(), 5u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(captions.front().rfind("Row : ", 0), 0u);
    EXPECT_NE(captions.front(), captions.back());
    // The pointer from the last step is used again here: the end of the drag hides the window and
    // the object stays.
    EXPECT_FALSE(hint->Visible());
    // Spread over 127 steps of the bar, 100,000 rows are nearly 800 rows a step, so a drag of 200
    // pixels passes row 1000 easily.
    EXPECT_GT(grid->TopRow(), 1000);
}

TEST_F(QtRezGridScroll, ThumbOfAFifthVisibleCoversAFifthOfTheTrack) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 420, 460);
    auto* grid = new TRezUzevirOraz(form.get());
    grid->SetParent(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetScrollBars(ssVertical);
    // With no border, no grid lines and no horizontal bar, the height of 420 holds exactly 21 rows
    // of 20: the fixed row and 20 of the 100 that scroll.
    grid->SetGridLineWidth(0);
    grid->SetBounds(0, 0, 400, 420);
    grid->SetFixedRowHeight(20);
    grid->SetRowCount(101);
    for (int r = 0; r < 101; ++r) grid->SetRowHeights(r, 20);
    grid->SetScrollProportional(true);
    ShowActive(form.get());
    QScrollBar* bar = QtPeerOf(grid)->ScrollBar(SB_VERT);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    grid->GetScrollInfo(SB_VERT, info);
    ASSERT_EQ(info.nMax, 159);
    ASSERT_EQ(int(info.nPage), 33);
    const double groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove).height();
    // The tolerance is a share of the groove, not pixels: the thumb may cover 0.186 to 0.226 of
    // it.
    EXPECT_NEAR(ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).height() / groove, 33.0 / 160.0, 0.02);
    // Rows 81 to 100 are the last 20, so this is the lowest top row. The bar must then stand at
    // its maximum, 159 - 33 + 1 = 127, with the thumb touching the end of the groove.
    grid->SetTopRow(81);
    EXPECT_EQ(bar->value(), 127);
    EXPECT_EQ(ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).bottom(), ScrollBarPart(bar, QStyle::SC_ScrollBarGroove).bottom());
}

TEST_F(QtRezGridScroll, FlatBarShowsTheScrollColourAtTheScrollWidth) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 440, 320);
    auto* grid = new TRezUzevirOraz(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 420, 300);
    grid->SetRowCount(200);
    grid->SetColCount(20);
    ShowActive(form.get());
    // Measured with the normal bars still in place, as the base for the gain checked below.
    const int client = grid->ClientWidth();
    // TColor keeps red in the low byte, so this is red CC, green 66, blue 33. FromQRgb brings Qt's
    // pixels into the same order before they are compared.
    const TColor colour = TColor(0x3366CC);
    grid->SetScrollColor(colour);
    grid->SetScrollWidth(10);
    grid->SetScrollType(ssFlat);
    QApplication::processEvents();
    QScrollBar* bar = QtPeerOf(grid)->ScrollBar(SB_VERT);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), 10);
    EXPECT_EQ(QtPeerOf(grid)->ScrollBar(SB_HORZ)->height(), 10);
    // The client area gains what the bar gives up: the normal bar is 17 wide, the flat one 10.
    EXPECT_EQ(grid->ClientWidth(), client + 7);
    EXPECT_EQ(ClientOf(grid)->width(), grid->ClientWidth());

    // The track below the thumb (at the top) and above the lower arrow.
    const QImage pixels = bar->grab().toImage();
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    // The arrow is taken to be as high as the bar is wide, 10. With a bar 280 high and a thumb
    // ending at 60, y is (60 + 280 - 10) / 2 = 165, in the open track.
    const int y = (thumb.bottom() + bar->height() - 10) / 2;
    EXPECT_EQ(FromQRgb(pixels.pixel(5, y)), colour);
    ASSERT_TRUE(WindowWidgetOf(form.get())->grab().toImage().save(QtOutputDir() + "/rezgrid_flat_bars.png"));

    grid->SetScrollType(ssNormal);
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_NE(FromQRgb(bar->grab().toImage().pixel(5, y)), colour);
}

TEST_F(QtRezGridScroll, HintWindowIsAFramelessTopLevelWindowUntilReleased) {
    THintWindow hint(nullptr);
    TRect r = hint.CalcHintRect(100, "Row : 12", nullptr);
    OffsetRect(r, 200, 150);
    hint.ActivateHint(r, "Row : 12");
    QWidget* w = WindowWidgetOf(&hint);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->pos(), QPoint(200, 150));
    // The window is 4 pixels taller than the rectangle handed to ActivateHint, while the width is
    // kept.
    EXPECT_EQ(w->size(), QSize(r.Width(), r.Height() + 4));
    // Painted in the hint colour, with its text.
    ASSERT_TRUE(WaitFor([&] { return QtPeerOf(&hint)->BackBuffer().pixel(w->width() - 3, 2) != 0; }));
    const QImage shown = ClientOf(&hint)->grab().toImage();
    EXPECT_EQ(FromQRgb(shown.pixel(shown.width() - 3, shown.height() - 3)), ColorToRGB(clInfoBk));
    int text = 0;
    // The outer 2 pixels are skipped so that a frame is not counted as text.
    for (int x = 2; x < shown.width() - 2; ++x)
        for (int yy = 2; yy < shown.height() - 2; ++yy) text += FromQRgb(shown.pixel(x, yy)) != ColorToRGB(clInfoBk);
    EXPECT_GT(text, 20);

    hint.ReleaseHandle();
    EXPECT_EQ(WindowWidgetOf(&hint), nullptr);
}

TEST_F(QtRezGridScroll, StretchedLastColumnLeavesNoBackgroundStrip) {
    // Each call builds its own form, so the two runs share nothing but the settings. Three columns
    // of 64 fill 192 of the 300 pixels, which leaves 108 free unless the last one stretches.
    auto paint = [](bool Stretch) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 300);
        auto* grid = new TRezUzevirOraz(&form);
        grid->SetParent(&form);
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDefaultColWidth(64);
        grid->SetColCount(3);
        grid->SetRowCount(5);
        grid->BackGround()->SetDisplay(bdGradientHorz);
        grid->BackGround()->SetColor(clRed);
        grid->BackGround()->SetColorTo(clLime);
        grid->ColumnSize()->SetStretch(Stretch);
        // Normal cells with a colour of their own keep it; without one they
        // would show their slice of the gradient.
        for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
            for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) grid->SetColors(c, r, clWindow);
        auto canvas = std::make_unique<TBitmapCanvas>(grid->ClientWidth(), grid->ClientHeight());
        // The grid takes over the canvas in SetCanvas, so a plain pointer is kept to read the
        // pixels while the grid is still alive.
        TBitmapCanvas* c = canvas.get();
        grid->SetCanvas(std::move(canvas));
        grid->Perform(WM_PAINT);
        // The column right of the cells, halfway down the second row.
        return std::vector<TColor>{c->Pixels(grid->ClientWidth() - 3, 30), c->Pixels(grid->ClientWidth() - 3, 50)};
    };
    auto isBackground = [](TColor C) {
        const int r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
        // Red to lime keeps blue at 0 and red plus green near 255, while white fails on its blue.
        // The exact middle, about 127 each, fails too, so this suits samples near an end: 3 pixels
        // from the right edge green is about 252.
        return b < 64 && r + g > 200 && (r > 150 || g > 150);
    };
    // The unstretched run proves that the sampled points do see the background; without it the
    // second loop could pass on badly placed points.
    for (TColor C : paint(false)) EXPECT_TRUE(isBackground(C)) << std::hex << C;
    for (TColor C : paint(true)) EXPECT_FALSE(isBackground(C)) << std::hex << C;
}

}  // namespace qt_rez_grid_scroll_test
