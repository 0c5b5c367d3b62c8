// A table's balloon tooltip and hints in real windows: where they show, that
// they take nothing from the active window, and what their pixels are.
#include <QHelpEvent>
#include <memory>
#include <string>

#include "CommCtrl.h"
#include "Graphics_Qt.h"
#include "HTMLHintWindow.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "support/BalloonGrid.h"

namespace qt_rez_grid_hints_test {

namespace {

// Pixels of exactly Colour in the rows [Top, Bottom) of Image.
int CountColour(const QImage& Image, TColor Colour, int Top, int Bottom) {
    // The rows are cut to the image, so a range beyond it is harmless and an empty one gives 0.
    // Only exact matches count; the blended edge pixels of smoothed text do not.
    int N = 0;
    for (int y = std::max(Top, 0); y < std::min(Bottom, Image.height()); ++y)
        for (int x = 0; x < Image.width(); ++x) N += FromQRgb(Image.pixel(x, y)) == Colour;
    return N;
}

// A form with a table on it, laid out but not yet shown: each test sets its hints first and then
// calls ShowActive. The form owns the table, so Grid is valid as long as Form is.
struct TShownGrid {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TBalloonGrid* Grid = nullptr;
    TShownGrid() {
        Form->SetBounds(40, 40, 500, 300);
        Grid = new TBalloonGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 480, 260);
        Grid->SetColCount(5);
        Grid->SetRowCount(10);
        Grid->SetDefaultColWidth(80);
        Grid->SetCells(2, 3, "保存");
    }
};

}  // namespace

using QtRezGridHints = QtHostTest;

TEST_F(QtRezGridHints, ABalloonOverACellShowsTitleIconAndBodyInItsColoursWithoutTakingTheFocus) {
    TShownGrid S;
    ShowActive(S.Form.get());
    S.Grid->SetFocus();
    // The balloon's window has to exist before its handle can be asked for and sent the messages
    // below.
    S.Grid->CreateToolTip();
    S.Grid->AddToolTip(TTI_INFO, "", "確認");
    const HWND Tip = S.Grid->ToolTipHandle();
    constexpr TColor Text = TColor(0x800000), Back = TColor(0xE0FFFF);   // navy on light yellow
    SendMessage(Tip, TTM_SETTIPTEXTCOLOR, Text, 0);
    SendMessage(Tip, TTM_SETTIPBKCOLOR, Back, 0);
    // A delay of 100 milliseconds before the balloon shows keeps the wait short.
    SendMessage(Tip, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
    auto* T = dynamic_cast<TToolTipWindow*>(FindControl(Tip));
    ASSERT_NE(T, nullptr);
    QWidget* Window = WindowWidgetOf(T);
    ASSERT_NE(Window, nullptr);
    // Remembered before the balloon appears, to be compared with the active window afterwards.
    QWidget* Active = QApplication::activeWindow();

    const TRect Cell = S.Grid->CellRect(2, 3);
    const QPoint At(Cell.Left + 20, Cell.Top + 8);
    QTest::mouseMove(ClientOf(S.Grid), At);
    // A second move, one pixel on, because a move to an unchanged place may bring no event.
    QTest::mouseMove(ClientOf(S.Grid), At + QPoint(1, 0));
    ASSERT_TRUE(WaitFor([&] { return T->TipShown() && Window->isVisible(); }));
    EXPECT_EQ(T->TipText(), S.Grid->Body);

    EXPECT_TRUE(Window->isWindow());
    EXPECT_TRUE(Window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(Window->testAttribute(Qt::WA_ShowWithoutActivating));
    // Gives a late activation the chance to happen before the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), Active);
    EXPECT_EQ(GetFocus(), S.Grid->WindowHandle());
    // Below the pointer.
    const QPoint Mouse = ClientOf(S.Grid)->mapToGlobal(At);
    EXPECT_GT(Window->y(), Mouse.y());

    // Draws the balloon afresh, so that the back buffer read next holds its current picture.
    T->Repaint();
    const QImage Shot = QtPeerOf(T)->BackBuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(Shot.save(QtOutputDir() + "/rezgrid_balloon.png"));
    ASSERT_TRUE(WindowWidgetOf(S.Form.get())->grab().toImage().save(QtOutputDir() + "/rezgrid_balloon_form.png"));
    // Stem 12 and padding 8 above the title row; the text below it.
    const int TitleTop = 20, TitleBottom = 36;
    // More than half of the pixels must have the background colour, which shows that the colour
    // sent by message was used for the fill.
    EXPECT_GT(CountColour(Shot, Back, 0, Shot.height()), Shot.width() * Shot.height() / 2);
    EXPECT_GT(CountColour(Shot, Text, TitleTop, TitleBottom), 10) << "the title";
    EXPECT_GT(CountColour(Shot, Text, TitleBottom + 2, Shot.height() - 2), 10) << "the body";
    // The information icon sits left of the title, in colours of its own.
    int IconPixels = 0;
    // A box of 16 by 16 pixels, x 8 to 23 and y 20 to 35. Pixels in the text colour are left out,
    // so letters of the title could not pass for an icon.
    for (int y = TitleTop; y < TitleBottom; ++y)
        for (int x = 8; x < 24; ++x) {
            const TColor C = FromQRgb(Shot.pixel(x, y));
            IconPixels += C != Back && C != Text;
        }
    EXPECT_GT(IconPixels, 20);

    // The balloon must be hidden as soon as the message returns, with no events handled in
    // between. Destroying it then ends the handle, and T is not used after that.
    SendMessage(Tip, TTM_POP, 0, 0);
    EXPECT_FALSE(Window->isVisible());
    S.Grid->DestroyToolTip();
    EXPECT_FALSE(IsWindow(Tip));
}

TEST_F(QtRezGridHints, WithHTMLHintsTheApplicationsHintDrawsTheMarkup) {
    // The hint class is shared by the whole program, so it is kept here and put back at the end.
    const THintWindowClass Saved = HintWindowClass;
    TShownGrid S;
    S.Grid->SetUseHTMLHints(true);
    // The part before the bar is the short hint for the popup, the part after it the long one.
    S.Grid->SetHint("<B>保存</B>する値|説明");
    S.Grid->SetShowHint(true);
    ShowActive(S.Form.get());
    QWidget* Client = ClientOf(S.Grid);
    const QPoint At(100, 70);
    // Sending the tooltip event directly saves waiting for the mouse to rest. It carries the same
    // point twice, within the widget and on the screen.
    QHelpEvent Tip(QEvent::ToolTip, At, Client->mapToGlobal(At));
    QApplication::sendEvent(Client, &Tip);
    auto* H = dynamic_cast<THTMLHintWindow*>(Application->HintWindow());
    ASSERT_NE(H, nullptr);
    QWidget* Window = WindowWidgetOf(H);
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window adds fixed margins to its measured text: a text of 100 by 15 would give a window
    // of 116 by 19.
    EXPECT_EQ(H->Width(), H->TextWidth() + 16);
    EXPECT_EQ(H->Height(), H->TextHeight() + 4);
    EXPECT_GT(H->Top(), Client->mapToGlobal(At).y());

    H->Repaint();
    const QImage Shot = QtPeerOf(H)->BackBuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(Shot.save(QtOutputDir() + "/rezgrid_html_hint.png"));
    // These are system colour numbers and must be turned into real colours before they can equal a
    // pixel.
    const TColor Back = ColorToRGB(clInfoBk), Ink = ColorToRGB(clInfoText);
    EXPECT_GT(CountColour(Shot, Back, 0, Shot.height()), Shot.width() * Shot.height() / 2);
    EXPECT_GT(CountColour(Shot, Ink, 0, Shot.height()), 20) << "the text";

    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Client, &Leave);
    EXPECT_FALSE(Window->isVisible());
    S.Grid->SetUseHTMLHints(false);
    // Put back last, so the saved class stands whatever switching the HTML hints off has set.
    HintWindowClass = Saved;
}
}  // namespace qt_rez_grid_hints_test
