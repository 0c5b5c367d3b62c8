// Markup cells in a shown table: the window shows exactly what the same
// table paints offscreen, and a click's hit test finds the anchor that the
// window shows under the pointer.
#include <QDir>
#include <memory>

#include "Graphics_Qt.h"
#include "PictureContainer.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "Zezedozo.h"

namespace qt_markup_paint_test {

namespace {

// Builds the same markup table in a shown form and in one that is never shown, then compares the
// window's picture with the offscreen paint pixel by pixel. The window's picture is next searched
// for the red link, and the point found is passed to a hit test that has to return the link's
// address. One builder serves both tables, so contents, sizes and colours match.
TRezUzevirOraz* NewMarkupTable(TForm* Form) {
    auto* G = new TRezUzevirOraz(Form);
    G->SetParent(Form);
    G->SetBounds(4, 4, 620, 300);
    G->SetColCount(3);
    G->SetRowCount(5);
    G->SetDefaultColWidth(200);
    G->SetDefaultRowHeight(52);
    // The search for the link looks for this red, so another colour here needs other channel
    // limits there.
    G->SetURLColor(clRed);
    G->SetCellEx(1, 1, "<B>太字</B> and <I>italic</I> <FONT COLOR=\"#008000\" SIZE=\"4\">green</FONT>");
    G->SetCellEx(2, 1, "see <A HREF=\"http://example\">the link</A> &amp; &lt;more&gt;");
    G->SetCellEx(1, 2, "<P ALIGN=\"CENTER\">centred<BR><SH>shadow</SH> <E>error</E></P>");
    G->SetCellEx(2, 2, "<UL><LI>one<LI>two</UL>");
    G->SetCellEx(1, 3, "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\"> <I>check</I> "
                       "<CONTROL TYPE=\"COMBO\" ID=\"o\" VALUE=\"選択\" WIDTH=\"90\">");
    G->SetCellEx(2, 3, "<B>Go</B> <CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"text\" WIDTH=\"70\"> "
                       "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"OK\" WIDTH=\"50\">");
    G->SetCellEx(1, 4, "<FONT BGCOLOR=\"clYellow\">marked</FONT> <HI>high</HI> <S>gone</S> x<SUP>2</SUP>");
    G->SetCellEx(2, 4, "<R a=\"20\">tilted</R> <U>under</U> &copy;&euro;");
    return G;
}

}  // namespace

using QtMarkupPaint = QtHostTest;

TEST_F(QtMarkupPaint, ShownMarkupCellsEqualTheirOffscreenPaint) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 320);
    TRezUzevirOraz* shown = NewMarkupTable(form.get());
    ShowActive(form.get());
    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 640, 320);
    TRezUzevirOraz* headless = NewMarkupTable(other.get());
    auto canvas = std::make_unique<TBitmapCanvas>(headless->ClientWidth(), headless->ClientHeight());
    TBitmapCanvas* expected = canvas.get();
    // The table takes ownership of the canvas, so expected is a borrowed pointer that lasts only
    // as long as the table keeps it. The canvas has to be in place before WM_PAINT is performed.
    headless->SetCanvas(std::move(canvas));
    headless->Perform(WM_PAINT);

    EXPECT_EQ(ScreenPixelsDiffering(ClientOf(shown), *expected), 0);
    const QImage screen = ClientOf(shown)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    ASSERT_TRUE(screen.save(dir + "/markup_cells.png"));

    // Where the window shows the link in the link colour, the hit test answers it.
    const TRect Cell = shown->CellRect(2, 1);
    // -1 means not found and also keeps both loops running. The scan goes column by column, so it
    // ends at the topmost red pixel of the leftmost column that has one.
    int LinkX = -1, LinkY = -1;
    for (int x = Cell.Left; x < Cell.Right && LinkX < 0; ++x)
        for (int y = Cell.Top; y < Cell.Bottom && LinkX < 0; ++y) {
            const TColor c = FromQRgb(screen.pixel(x, y));
            // The limits leave room for smoothed glyph edges: pure red (255, 0, 0) passes, while
            // red blended half with white, about (255, 128, 128), does not.
            if (GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90) {
                LinkX = x;
                LinkY = y;
            }
        }
    ASSERT_GE(LinkX, 0);
    THTMLDrawArgs A;
    A.Canvas = shown->Canvas();
    A.Text = shown->Cells(2, 1);
    // The point was read from the window, so the text laid out here has to fall where the table
    // painted it.
    A.Bounds = TRect(Cell.Left + 1, Cell.Top + 2, Cell.Right - 2, Cell.Bottom - 2);
    A.HitTestOnly = true;
    // Two pixels in from the leftmost red pixel, to land inside the anchor and not on its edge.
    A.HitX = LinkX + 2;
    A.HitY = LinkY;
    A.Canvas->Font()->Assign(*shown->Font());
    EXPECT_TRUE(HTMLDrawEx(A));
    EXPECT_EQ(A.AnchorUnderPoint, "http://example");
}

}  // namespace qt_markup_paint_test
