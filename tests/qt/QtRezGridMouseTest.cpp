// A header dragged across a shown table: the drag window with the header's
// caption and the two arrows over the target border are real windows while
// the move runs, saved together as a screenshot, and gone after the release.
#include <QDir>
#include <QPainter>
#include <memory>

#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_rez_grid_mouse_test {

using QtRezGridMouse = QtHostTest;

TEST_F(QtRezGridMouse, ColumnMoveShowsItsDragWindowAndArrows) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("列の移動");
    form->SetBounds(100, 100, 460, 220);
    auto* G = new TRezUzevirOraz(form.get());
    G->SetParent(form.get());
    G->SetBounds(8, 8, 430, 180);
    G->SetColCount(6);
    G->SetRowCount(7);
    G->SetDefaultColWidth(70);
    TGridOptions O = G->Options();
    O << goColMoving;
    G->SetOptions(O);
    const char* Heads[] = {"", "部屋", "階", "風量", "方式", "備考"};
    for (int c = 0; c < 6; ++c) G->SetCells(c, 0, Heads[c]);
    for (int r = 1; r < 7; ++r)
        for (int c = 1; c < 6; ++c) G->SetCells(c, r, std::to_string(r * 10 + c));
    ShowActive(form.get());
    G->SetFocus();

    auto At = [](int X, int Y) { return MAKELPARAM(static_cast<unsigned short>(X), static_cast<unsigned short>(Y)); };
    const TRect From = G->CellRect(1, 0), To = G->CellRect(3, 0);
    const int Y = (From.Top + From.Bottom) / 2;
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(From.Left + 20, Y));
    for (int X = From.Left + 26; X <= To.Left + 30; X += 12) G->Perform(WM_MOUSEMOVE, MK_LBUTTON, At(X, Y + 4));
    QApplication::processEvents();

    TPopupButton* Drag = G->PopupButton();
    ASSERT_NE(Drag, nullptr);
    QWidget* DragWidget = WindowWidgetOf(Drag);
    QWidget* Below = WindowWidgetOf(G->MoveArrow(0));
    QWidget* Above = WindowWidgetOf(G->MoveArrow(1));
    ASSERT_NE(DragWidget, nullptr);
    ASSERT_NE(Below, nullptr);
    ASSERT_NE(Above, nullptr);
    ASSERT_TRUE(WaitFor([&] { return DragWidget->isVisible() && Below->isVisible() && Above->isVisible(); }));
    QWidget* Window = WindowWidgetOf(form.get());
    // The arrows point at the right edge of the target column's header.
    const TPoint Edge = G->ClientToScreen(Point(To.Right, To.Bottom));
    EXPECT_NEAR(Below->geometry().center().x(), Edge.X, 8);
    EXPECT_NEAR(Below->geometry().top(), Edge.Y, 2);
    EXPECT_LT(Above->geometry().bottom(), Below->geometry().top());

    // The window and the three popups drawn where the screen shows them.
    const QPoint Origin = Window->mapToGlobal(QPoint(0, 0));
    QImage Shot = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    {
        QPainter P(&Shot);
        P.drawImage(DragWidget->mapToGlobal(QPoint(0, 0)) - Origin, DragWidget->grab().toImage());
        // An arrow's window is cut to its outline where the platform can.
        for (int i : {0, 1}) {
            QWidget* W = i == 0 ? Below : Above;
            const QPoint At = W->mapToGlobal(QPoint(0, 0)) - Origin;
            QPolygon Outline;
            for (const TPoint& Pt : TArrowWindow::ArrowPolygon(G->MoveArrow(i)->Direction())) Outline << QPoint(Pt.X, Pt.Y) + At;
            P.setClipRegion(QRegion(Outline));
            P.drawImage(At, W->grab().toImage());
        }
    }
    const QString Dir = QtOutputDir();
    ASSERT_TRUE(Shot.save(Dir + "/table-column-move.png"));
    // The caption is drawn: the drag window is not one flat colour.
    const QImage DragImage = DragWidget->grab().toImage();
    bool Varied = false;
    for (int x = 0; x < DragImage.width() && !Varied; ++x)
        for (int y = 0; y < DragImage.height() && !Varied; ++y) Varied = DragImage.pixel(x, y) != DragImage.pixel(0, 0);
    EXPECT_TRUE(Varied);

    G->Perform(WM_LBUTTONUP, 0, At(To.Left + 30, Y + 4));
    QApplication::processEvents();
    EXPECT_FALSE(DragWidget->isVisible());
    EXPECT_FALSE(Below->isVisible());
    EXPECT_FALSE(Above->isVisible());
    EXPECT_EQ(G->Cells(3, 0), "部屋");
    EXPECT_EQ(G->Cells(1, 0), "階");
}

}  // namespace qt_rez_grid_mouse_test
