// A table whose floating footer sums a column, shown in a window: the panel
// sits under the cells, shows the sum and shows the new one after an edit.
#include <QDir>
#include <memory>

#include "Graphics_Qt.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "SysUtils.h"

namespace qt_rez_grid_footer_test {

namespace {

TFooterPanel* PanelOf(TRezUzevirOraz* G) {
    for (int i = 0; i < G->ComponentCount(); ++i)
        if (auto* P = dynamic_cast<TFooterPanel*>(G->Components(i))) return P;
    return nullptr;
}

// Dark pixels in the panel's picture between x0 and x1.
int InkIn(const QImage& Image, int X0, int X1) {
    int Ink = 0;
    for (int x = X0; x < X1 && x < Image.width(); ++x)
        for (int y = 2; y < Image.height() - 2; ++y) Ink += qGray(Image.pixel(x, y)) < 100;
    return Ink;
}

}  // namespace

using QtRezGridFooter = QtHostTest;

TEST_F(QtRezGridFooter, AVisibleFooterRowShowsTheColumnSumAndFollowsEdits) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 440, 280);
    auto* G = new TRezUzevirOraz(form.get());
    G->SetParent(form.get());
    G->SetBounds(4, 4, 420, 240);
    G->SetLook(glSoft);
    G->SetColCount(4);
    G->SetRowCount(6);
    G->SetDefaultColWidth(90);
    G->SetColWidths(0, 40);
    for (int c = 1; c < 4; ++c) G->SetCells(c, 0, "列" + std::to_string(c));
    for (int r = 1; r < 5; ++r) {
        G->SetCells(1, r, "部屋" + std::to_string(r));
        G->SetCells(2, r, std::to_string(r));
    }
    G->SetCells(1, 5, "合計");
    TFloatingFooter* F = G->FloatingFooter();
    F->SetVisible(true);
    F->SetColumnCalc(2, acSUM);
    F->SetBorderColor(clGray);
    ShowActive(form.get());

    TFooterPanel* P = PanelOf(G);
    ASSERT_NE(P, nullptr);
    QWidget* Panel = ClientOf(P);
    ASSERT_NE(Panel, nullptr);
    EXPECT_TRUE(Panel->isVisible());
    EXPECT_EQ(Panel->height(), 21);
    EXPECT_EQ(P->Top() + P->Height(), G->ClientHeight());
    EXPECT_EQ(G->FixedFooters(), 1);
    EXPECT_EQ(StrToFloat(G->Cells(2, 5)), 10.0);

    // The sum's column (x 130 to 220) has text, the empty last column none.
    QApplication::processEvents();
    const QImage Before = Panel->grab().toImage();
    EXPECT_GT(InkIn(Before, 131, 219), 5);
    EXPECT_EQ(InkIn(Before, 221, 309), 0);

    // An edit of a cell: the table hears of it as an edit tells it.
    G->SetCells(2, 1, "1001");
    G->CellsChanged(TRect(2, 1, 2, 1));
    EXPECT_EQ(StrToFloat(G->Cells(2, 5)), 1010.0);
    ASSERT_TRUE(WaitFor([&] { return Panel->grab().toImage() != Before; }));
    const QImage After = Panel->grab().toImage();
    EXPECT_GT(InkIn(After, 131, 219), InkIn(Before, 131, 219));   // "1010.00" is longer than "10.00"

    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    ASSERT_TRUE(WindowWidgetOf(form.get())->grab().toImage().save(dir + "/rezgrid_floating_footer.png"));
}

}  // namespace qt_rez_grid_footer_test
