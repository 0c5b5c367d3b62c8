// Every kind of cell graphic in one shown table, in each check-box look: the
// window shows exactly what the same table paints offscreen.
#include <QDir>
#include <memory>

#include "Graphics_Qt.h"
#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_cell_graphic_gallery_test {

namespace {

// Two grids are filled alike, one on a shown form and one painting into a bitmap canvas, and must
// match pixel for pixel in every control style. The test steps both through the styles together,
// repaints each, compares, and saves the screen's picture. Radio and Picture are passed to both
// grids by pointer and are declared before the forms, so they outlive them.
TRezUzevirOraz* NewGallery(TForm* Form, TStringList* Radio, TBitmap* Picture) {
    auto* G = new TRezUzevirOraz(Form);
    G->SetParent(Form);
    G->SetBounds(4, 4, 620, 300);
    G->SetColCount(5);
    G->SetRowCount(7);
    G->SetDefaultColWidth(120);
    G->SetDefaultRowHeight(36);
    // Row 2 refuses editing, so the gallery has cells of both sorts.
    G->OnCanEditCell = [](TObject*, int ARow, int, bool& Can) { Can = ARow != 2; };
    for (int r = 1; r < 7; ++r) G->AddCheckBox(1, r, r % 2 == 1, false);
    G->SetCellEx(1, 1, "checked");
    G->AddRadio(2, 1, 1, 1, Radio);
    G->AddRadio(2, 3, 0, 0, Radio);
    G->AddProgress(3, 1, clGreen, clBlack);
    // The bar takes no figure in its call, so the cell's text carries it; the pie below gets its
    // 70 as an argument.
    G->SetCellEx(3, 1, "50");
    G->AddProgressPie(3, 2, clBlue, 70);
    G->AddRangeIndicator(3, 3, 10, clRed, clGreen, true);
    G->SetCellEx(3, 3, "-4");
    G->AddRezProgress(3, 4, 0, 200);
    G->SetCellEx(3, 4, "150");
    G->AddComment(4, 1, "note");
    G->AddButton(4, 2, 60, 20, "Go", haCenter, vaCenter);
    G->AddBitmap(4, 3, Picture, true, haRight, vaCenter);
    G->AddRotated(4, 4, 90, "up");
    G->AddNode(5, 2);
    return G;
}

}  // namespace

using QtCellGraphics = QtHostTest;

TEST_F(QtCellGraphics, TheGalleryOnScreenEqualsItsOffscreenPaintInEveryLook) {
    TStringList Radio;
    Radio.Add("A");
    Radio.Add("B");
    TBitmap Picture(16, 12);
    Picture.Canvas()->Brush()->SetColor(clFuchsia);
    Picture.Canvas()->FillRect(TRect(0, 0, 16, 12));
    Picture.Canvas()->Brush()->SetColor(clNavy);
    // Leaves a fuchsia border 3 pixels wide on every side of the 16 by 12 picture.
    Picture.Canvas()->FillRect(TRect(3, 3, 13, 9));

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 320);
    TRezUzevirOraz* shown = NewGallery(form.get(), &Radio, &Picture);
    ShowActive(form.get());
    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 640, 320);
    TRezUzevirOraz* headless = NewGallery(other.get(), &Radio, &Picture);
    auto canvas = std::make_unique<TBitmapCanvas>(headless->ClientWidth(), headless->ClientHeight());
    // Taken before the move below, which hands the canvas to the grid; the pointer serves only
    // while the grid keeps that canvas.
    TBitmapCanvas* expected = canvas.get();
    headless->SetCanvas(std::move(canvas));

    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    const char* Names[] = {"classic", "flat", "winxp", "borland", "duz", "glyph", "theme"};
    // The style's value indexes Names, so the names must follow the order of the enum, with one
    // for each style.
    for (int S = csClassic; S <= csTheme; ++S) {
        shown->ControlLook()->SetControlStyle(TControlLookStyle(S));
        headless->ControlLook()->SetControlStyle(TControlLookStyle(S));
        // Update makes the pending repaint happen now, before the window is grabbed.
        shown->Invalidate();
        shown->Update();
        headless->Perform(WM_PAINT);
        const QImage screen = ClientOf(shown)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.width(), expected->Size().cx);
        // No pixel may differ. Being an EXPECT, a mismatch still lets the picture below be saved
        // for a look.
        EXPECT_EQ(Differing(screen, *expected), 0) << Names[S];
        ASSERT_TRUE(screen.save(dir + "/cell_graphics_" + Names[S] + ".png"));
    }
}

}  // namespace qt_cell_graphic_gallery_test
