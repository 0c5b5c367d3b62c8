// Painting into the back buffer, and the grid driven through real widgets:
// clicks, scroll bars and a pixel-exact screenshot.
#include <QStyle>
#include <QStyleOptionSlider>
#include <memory>

#include "Graphics_Qt.h"
#include "Grids.h"
#include "QtTestUtil.h"

namespace qt_paint_test {

namespace {

// Drives grids and probe controls through real widgets and checks both directions: painting is
// read back from grabbed images or the back buffer, and user actions are checked by the messages
// and state they leave. This grid puts a logger in front of its own window procedure, so scroll
// messages can be read back in order of arrival. Where messages matter, the log is cleared or its
// paint count noted just before the action under test.
class TLoggedGrid : public TStringGrid {
public:
    explicit TLoggedGrid(TComponent* AOwner) : TStringGrid(AOwner)
    {
        // The previous handler is copied before WindowProc is replaced; a lambda that called
        // WindowProc itself would recurse without end.
        auto inner = WindowProc;
        WindowProc = [this, inner](TMessage& M) {
            // Logged before it is handled, so the entry holds the message as it arrived, and
            // messages sent during handling come after it.
            Log.push_back(M);
            inner(M);
        };
    }
    std::vector<TMessage> Log;
};

// Row 0 gets header texts, the other cells column * 1000 + row: column 3, row 5 holds "3005". With
// up to 1000 rows no two of these numbers are equal.
void Fill(TStringGrid* G, int Cols, int Rows)
{
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            G->SetCells(c, r, r == 0 ? "列" + std::to_string(c) : std::to_string(c * 1000 + r));
}

}  // namespace

using QtPaint = QtHostTest;

TEST_F(QtPaint, AShownGridLooksExactlyLikeTheSameGridOnAnOffscreenCanvas)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 760, 820);
    auto* shown = new TStringGrid(form.get());
    shown->SetParent(form.get());
    shown->SetBounds(4, 4, 740, 800);
    Fill(shown, 10, 30);
    // The selection is set on both grids alike, since the selected cell may be painted differently
    // from the rest.
    shown->SetCol(2);
    shown->SetRow(3);
    ShowActive(form.get());

    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 760, 820);
    auto* headless = new TStringGrid(other.get());
    headless->SetParent(other.get());
    headless->SetBounds(4, 4, 740, 800);
    Fill(headless, 10, 30);
    headless->SetCol(2);
    headless->SetRow(3);
    // Without a window handle the expected picture can't have come from a widget.
    ASSERT_FALSE(headless->HandleAllocated());
    // Equal client sizes come first: the canvas takes its size from the headless grid and is later
    // compared point for point with the window.
    ASSERT_EQ(headless->ClientWidth(), shown->ClientWidth());
    ASSERT_EQ(headless->ClientHeight(), shown->ClientHeight());
    auto canvas = std::make_unique<TBitmapCanvas>(headless->ClientWidth(), headless->ClientHeight());
    TBitmapCanvas* expected = canvas.get();
    headless->SetCanvas(std::move(canvas));
    headless->Perform(WM_PAINT);

    const QImage screen = ClientOf(shown)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.width(), expected->Size().cx);
    ASSERT_EQ(screen.height(), expected->Size().cy);
    // Differences are counted, not asserted one by one, so a failure reports how much of the
    // picture is off.
    int differing = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (FromQRgb(screen.pixel(x, y)) != expected->Pixels(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
    // Something was drawn at all: header text is dark on the button face.
    EXPECT_NE(expected->Pixels(2, 2), expected->Pixels(100, 100));
}

TEST_F(QtPaint, DrawingOutsidePaintReachesTheScreen)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    auto* probe = new TProbe(form.get());
    probe->SetParent(form.get());
    probe->SetBounds(0, 0, 120, 60);
    ShowActive(form.get());
    ASSERT_TRUE(WaitFor([&] { return !probe->Of({WM_PAINT}).empty(); }));
    // The baseline for the last check: drawing, running the event loop and grabbing must add no
    // WM_PAINT, so the line has to come from what was drawn directly.
    const std::size_t paints = probe->Of({WM_PAINT}).size();

    // An XOR line as a sizing handler draws it, then no repaint asked for.
    TCanvas* c = probe->Canvas();
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    // The line runs the full height of the probe at x = 50. The pixel at (50, 30) lies on it, and
    // (40, 30) is the untouched background for comparison.
    c->MoveTo(50, 0);
    c->LineTo(50, 60);
    QApplication::processEvents();
    QImage shot = ClientOf(probe)->grab().toImage();
    EXPECT_EQ(shot.pixel(50, 30) & 0xFFFFFF, 0x000000u);   // white XOR white
    EXPECT_EQ(shot.pixel(40, 30) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(probe->Of({WM_PAINT}).size(), paints);
}

TEST_F(QtPaint, SetRedrawOffStopsPaintingUntilItIsOnAgain)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    auto* probe = new TProbe(form.get());
    probe->SetParent(form.get());
    probe->SetBounds(0, 0, 120, 60);
    ShowActive(form.get());
    ASSERT_TRUE(WaitFor([&] { return !probe->Of({WM_PAINT}).empty(); }));

    probe->Perform(WM_SETREDRAW, 0);
    EXPECT_FALSE(WindowWidgetOf(probe)->updatesEnabled());
    // The first paint is already in the log and would fail the empty check below.
    probe->Log.clear();
    probe->Repaint();
    // Gives a paint that was only postponed the chance to arrive, so an empty log means it was
    // held back.
    QApplication::processEvents();
    EXPECT_TRUE(probe->Of({WM_PAINT}).empty());

    probe->Perform(WM_SETREDRAW, 1);
    EXPECT_TRUE(WindowWidgetOf(probe)->updatesEnabled());
    // No events are processed between this call and the count, so a paint left waiting in the
    // queue would not be counted.
    probe->Repaint();
    EXPECT_EQ(probe->Of({WM_PAINT}).size(), 1u);   // Update paints at once
}

TEST_F(QtPaint, AClickOnAGridCellSelectsThatCell)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 700, 500);
    auto* grid = new TStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 680, 480);
    Fill(grid, 10, 30);
    ShowActive(form.get());
    // Column and row differ, so a handler that swapped them would select another cell and fail.
    const TRect cell = grid->CellRect(3, 5);
    QTest::mouseClick(ClientOf(grid), Qt::LeftButton, Qt::NoModifier,
                      QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_TRUE(grid->Focused());
}

TEST_F(QtPaint, DraggingTheThumbScrollsTheGrid)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 700, 500);
    auto* grid = new TLoggedGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 680, 480);
    Fill(grid, 10, 1000);
    ShowActive(form.get());
    ASSERT_TRUE(grid->VertScrollBarVisible());
    QScrollBar* bar = QtPeerOf(grid)->ScrollBar(SB_VERT);
    ASSERT_TRUE(bar->isVisible());
    // The bar runs over a fixed range of 0 to 127, not over the 1000 rows, so positions have to be
    // scaled both ways.
    EXPECT_EQ(bar->maximum(), 127);

    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    ASSERT_FALSE(thumb.isEmpty());
    const QPoint from = thumb.center();
    grid->Log.clear();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    // Ten moves of 20 pixels each, measured from the press point; the release repeats the last
    // position.
    for (int dy = 20; dy <= 200; dy += 20)
        QTest::mouseMove(bar, from + QPoint(0, dy));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 200));

    std::vector<int> codes;
    for (const TMessage& m : grid->Log)
        if (m.Msg == WM_VSCROLL)
            codes.push_back(int(LOWORD(m.WParam)));
    // Guards the index size() - 2 below and leaves room for one track, one position and one end
    // code.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    EXPECT_GT(grid->TopRow(), 100);
    // The bar shows the position the grid set.
    EXPECT_EQ(bar->value(), MulDiv(grid->TopRow() - 1, 127, 1000 - grid->VisibleRowCount() - 1));
}

TEST_F(QtPaint, ScrollBarArrowsArriveAsLineCodes)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 700, 500);
    auto* grid = new TLoggedGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 680, 480);
    Fill(grid, 10, 1000);
    ShowActive(form.get());
    QScrollBar* bar = QtPeerOf(grid)->ScrollBar(SB_VERT);
    grid->Log.clear();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    std::vector<int> codes;
    for (const TMessage& m : grid->Log)
        if (m.Msg == WM_VSCROLL)
            codes.push_back(int(LOWORD(m.WParam)));
    // The whole list is compared, so an extra code, such as an end of scroll, would fail too.
    EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, SB_PAGEDOWN}));
    // The top row starts at 1, the line step makes it 2 and the page step adds the visible rows:
    // with 20 visible, 1, 2, 22.
    EXPECT_EQ(grid->TopRow(), 2 + grid->VisibleRowCount());
}

TEST_F(QtPaint, AFormSizedByTheUserTakesTheSizeAndItsAlignedChildrenFollow)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* probe = new TProbe(form.get());
    probe->SetParent(form.get());
    probe->SetAlign(alClient);
    ShowActive(form.get());
    probe->Log.clear();
    // The native widget is resized, not the form, so the new size has to travel from Qt back into
    // the form and on to its aligned child.
    WindowWidgetOf(form.get())->resize(400, 260);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 260);
    EXPECT_EQ(probe->Width(), 400);
    EXPECT_EQ(probe->Height(), 260);
    const auto sizes = probe->Of({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    // Only the last WM_SIZE counts, since layout may pass through other sizes. The low word of
    // LParam is the width.
    EXPECT_EQ(LOWORD(std::uintptr_t(sizes.back().LParam)), 400u);
    EXPECT_EQ(ClientOf(probe)->size(), QSize(400, 260));
    // The buffer follows and all of it is painted again.
    ASSERT_TRUE(WaitFor([&] { return !probe->Of({WM_PAINT}).empty(); }));
    EXPECT_EQ(QtPeerOf(probe)->BackBuffer().size(), QSize(400, 260));
}

TEST_F(QtPaint, AChildOfAWindowWithoutAQtSideIsNeverShownOnItsOwn)
{
    // With no factory the form gets no Qt widget. The old factory is kept and put back before the
    // probe is created, so that the probe does get one and later tests are not affected.
    TWindowPeerFactory qt = SetWindowPeerFactory(nullptr);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    form->Show();   // a null peer
    SetWindowPeerFactory(qt);
    auto* probe = new TProbe(form.get());
    probe->SetParent(form.get());
    probe->SetBounds(0, 0, 50, 50);
    ASSERT_NE(WindowWidgetOf(probe), nullptr);
    // Hiding and showing again makes an explicit request to appear. Its parent has no widget to
    // hold it, so a visible probe would be a stray top-level window.
    probe->Hide();
    probe->Show();
    QApplication::processEvents();
    EXPECT_FALSE(WindowWidgetOf(probe)->isVisible());
}

}  // namespace qt_paint_test
