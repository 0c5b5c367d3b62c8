// A shown table under the update lock, its flat frame over the window
// border, the program's own cursors and the keypad's decimal key.
#include <QDir>
#include <memory>

#include "Graphics_Qt.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "SysUtils.h"

namespace qt_rez_grid_display_test {

namespace {

// Counts its paints and then draws as the table does, so a test can tell how often the window was
// painted without changing the picture.
class TCountingTable : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        TRezUzevirOraz::Paint();
    }
};

TCountingTable* NewTable(TForm* Form) {
    // The form is the owner and frees the table; callers keep a plain pointer that is good as long
    // as the form lives.
    auto* G = new TCountingTable(Form);
    G->SetParent(Form);
    G->SetBounds(4, 4, 420, 260);
    G->SetBorderStyle(bsSingle);
    G->SetLook(glXP);
    G->SetColCount(6);
    G->SetRowCount(9);
    return G;
}

// Ten thousand writes over the 40 cells that the window shows whole.
void Fill(TRezUzevirOraz* G) {
    // The target repeats every 40 writes, columns 1 to 5 and rows 1 to 8, so the last 40 values
    // stay: cell (1, 1) ends as 9960 and cell (5, 8) as 9999.
    for (int i = 0; i < 10000; ++i) G->SetCells(1 + i % 5, 1 + (i / 5) % 8, std::to_string(i));
}

}  // namespace

using QtRezGridDisplay = QtHostTest;

TEST_F(QtRezGridDisplay, TenThousandWritesUnderTheLockPaintOnceAndShowTheOffscreenPicture) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 440, 280);
    TCountingTable* shown = NewTable(form.get());
    ShowActive(form.get());
    QApplication::processEvents();
    // Showing the form has already painted the table, so the count starts again from here.
    shown->Paints = 0;
    shown->BeginUpdate();
    Fill(shown);
    // A paint that slipped past the lock would be delivered here and counted.
    QApplication::processEvents();
    EXPECT_EQ(shown->Paints, 0);
    shown->EndUpdate();
    ASSERT_TRUE(WaitFor([&] { return shown->Paints > 0; }));
    // A second paint would come shortly after the first; without this pause the check for exactly
    // one could pass too early.
    QTest::qWait(50);
    EXPECT_EQ(shown->Paints, 1);

    // The reference: the same table on a form that is not shown, filled without the lock and
    // painted into a bitmap by a direct WM_PAINT.
    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 440, 280);
    TCountingTable* headless = NewTable(other.get());
    Fill(headless);
    auto canvas = std::make_unique<TBitmapCanvas>(headless->ClientWidth(), headless->ClientHeight());
    // The table takes the canvas by move, so a plain pointer is kept for reading the picture
    // afterwards.
    TBitmapCanvas* expected = canvas.get();
    headless->SetCanvas(std::move(canvas));
    headless->Perform(WM_PAINT);

    EXPECT_EQ(ScreenPixelsDiffering(ClientOf(shown), *expected), 0);
    const QImage screen = ClientOf(shown)->grab().toImage();
    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    ASSERT_TRUE(screen.save(dir + "/rezgrid_after_update_lock.png"));
}

TEST_F(QtRezGridDisplay, ThemedTableDrawsItsFlatFrameOverTheBorder) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 440, 280);
    // A form colour unlike the frame's, so that the checks below can tell the line from what lies
    // around it.
    form->SetColor(TColor(0x336699));
    TCountingTable* grid = NewTable(form.get());
    ShowActive(form.get());
    QWidget* window = WindowWidgetOf(grid);
    const int H = grid->Height();
    auto Frame = [&] {
        window->repaint();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage shot = Frame();
    // The frame's line is one pixel in, and the outermost pixel shows the form. TColor keeps blue
    // in its high byte, so 0xB99D7F is red 7F, green 9D, blue B9.
    EXPECT_EQ(FromQRgb(shot.pixel(1, H / 2)), TColor(0xB99D7F));
    EXPECT_EQ(FromQRgb(shot.pixel(0, H / 2)), TColor(0x336699));
    EXPECT_EQ(FromQRgb(shot.pixel(grid->Width() - 2, H / 2)), TColor(0xB99D7F));

    // Classic or flat: the host's own border stays.
    for (bool Flat : {false, true}) {
        // The second round keeps glXP, the look that drew the frame above, so there SetFlat alone
        // must make the difference.
        grid->SetLook(Flat ? glXP : glClassic);
        grid->SetFlat(Flat);
        shot = Frame();
        EXPECT_NE(FromQRgb(shot.pixel(1, H / 2)), TColor(0xB99D7F)) << Flat;
        EXPECT_NE(FromQRgb(shot.pixel(0, H / 2)), TColor(0x336699)) << Flat;
    }
}

TEST_F(QtRezGridDisplay, TheProgramsCursorsArePicturesWithHotSpots) {
    for (TCursor C : {TCursor(8010), TCursor(8011), TCursor(8012), TCursor(8014)}) {
        const QCursor Q = QtCursorOf(C);
        EXPECT_EQ(Q.shape(), Qt::BitmapCursor) << C;
        EXPECT_FALSE(Q.pixmap().isNull()) << C;
    }
    EXPECT_EQ(QtCursorOf(8011).hotSpot(), QPoint(15, 26));
    EXPECT_EQ(QtCursorOf(crHSplit).shape(), Qt::SizeHorCursor);
}

TEST_F(QtRezGridDisplay, TheKeypadPeriodTypesTheLocalesSeparator) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 440, 280);
    TCountingTable* grid = NewTable(form.get());
    grid->SetExcelStyleDecimalSeparator(true);
    std::vector<wchar_t> Pressed;
    // Each character is noted as the table passes it on, before it is cleared.
    grid->OnKeyPress = [&](TObject*, wchar_t& K) {
        Pressed.push_back(K);
        K = 0;   // no editor for this test
    };
    ShowActive(form.get());
    grid->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return grid->Focused(); }));
    // The separator is shared by the whole program. No fatal check stands between the change and
    // the line that puts the old one back.
    const char Old = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = ',';
    grid->SetOptions(grid->Options() << goEditing);
    // The same key twice, with the keypad modifier as the one difference: the first must arrive as
    // a comma, the second stay a period.
    QTest::keyClick(ClientOf(grid), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(ClientOf(grid), Qt::Key_Period);
    FormatSettings().DecimalSeparator = Old;
    EXPECT_EQ(Pressed, (std::vector<wchar_t>{L',', L'.'}));
}

}  // namespace qt_rez_grid_display_test
