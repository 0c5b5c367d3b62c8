// A table's balloon tooltip and HTML hint on a real X server: shown over the
// table where the mouse rests, and read back from the screen.
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "CommCtrl.h"
#include "Forms.h"
#include "Graphics_Qt.h"
#include "HTMLHintWindow.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "XvfbShots.h"
#include "support/BalloonGrid.h"

namespace hints_under_xvfb_test {

namespace {

int CountColour(const QImage& Image, const QRect& Area, TColor Colour) {
    int N = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            N += Image.rect().contains(x, y) && FromQRgb(Image.pixel(x, y)) == Colour;
    return N;
}

}  // namespace

TEST(QtHintsUnderXvfb, ABalloonAndAnHTMLHintOverATableShowOnTheScreen) {
    const THintWindowClass SavedClass = HintWindowClass;
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetCaption("ウェンドラ");
    Form->SetBounds(60, 60, 520, 320);
    auto* Grid = new TBalloonGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 500, 280);
    Grid->SetColCount(5);
    Grid->SetRowCount(10);
    Grid->SetDefaultColWidth(90);
    Grid->SetCells(2, 3, "保存");
    QWidget* Window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(Form.get(), Window));

    Grid->CreateToolTip();
    Grid->AddToolTip(TTI_INFO, "", "確認");
    const HWND Tip = Grid->ToolTipHandle();
    constexpr TColor Text = TColor(0x800000), Back = TColor(0xE0FFFF);
    SendMessage(Tip, TTM_SETTIPTEXTCOLOR, Text, 0);
    SendMessage(Tip, TTM_SETTIPBKCOLOR, Back, 0);
    SendMessage(Tip, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
    auto* T = dynamic_cast<TToolTipWindow*>(FindControl(Tip));
    ASSERT_NE(T, nullptr);
    QWidget* Client = ClientWidgetOf(Grid);
    const TRect Cell = Grid->CellRect(2, 3);
    const QPoint At(Cell.Left + 20, Cell.Top + 8);
    QTest::mouseMove(Client, At);
    QTest::mouseMove(Client, At + QPoint(1, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return T->TipShown() && WindowWidgetOf(T)->isVisible(); }, realinput::LongWait));
    ASSERT_TRUE(Synced(Window));

    // Stem 12 and padding 8 above the title row, the text below it.
    const QRect Balloon(T->Left(), T->Top(), T->Width(), T->Height());
    const QRect Title(Balloon.left(), Balloon.top() + 20, Balloon.width(), 16);
    const QRect Body(Balloon.left(), Balloon.top() + 38, Balloon.width(), Balloon.height() - 40);
    QImage Shot;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        Shot = ScreenNow();
        return CountColour(Shot, Balloon, Back) > Balloon.width() * Balloon.height() / 3 &&
               CountColour(Shot, Title, Text) > 10 && CountColour(Shot, Body, Text) > 10;
    }, realinput::LongWait));
    EXPECT_FALSE(SavedShot(Shot, "balloon.png").isEmpty());
    EXPECT_GT(CountColour(Shot, Balloon, Back), Balloon.width() * Balloon.height() / 3);
    EXPECT_GT(CountColour(Shot, Title, Text), 10) << "the title";
    EXPECT_GT(CountColour(Shot, Body, Text), 10) << "the body";
    // The balloon lies below the pointer and over the table.
    EXPECT_GT(Balloon.top(), Client->mapToGlobal(At).y());
    SendMessage(Tip, TTM_POP, 0, 0);
    EXPECT_FALSE(WindowWidgetOf(T)->isVisible());
    // Popped, it would come back while the mouse rests: gone for the hint.
    Grid->DestroyToolTip();

    Grid->SetUseHTMLHints(true);
    Grid->SetHint("<B>保存</B>する値");
    Grid->SetShowHint(true);
    QHelpEvent Help(QEvent::ToolTip, At, Client->mapToGlobal(At));
    QApplication::sendEvent(Client, &Help);
    // Qt's own tooltip wake-up may show the hint again while we wait, which
    // replaces the application's hint window: always ask for the current one.
    const auto ShownHint = [] {
        auto* W = dynamic_cast<THTMLHintWindow*>(Application->HintWindow());
        QWidget* Widget = W ? WindowWidgetOf(W) : nullptr;
        return Widget && Widget->isVisible() && Widget->windowHandle() && Widget->windowHandle()->isExposed()
                   ? W
                   : nullptr;
    };
    // The screen showing the hint that is shown now.
    THTMLHintWindow* H = nullptr;
    QRect HintArea;
    QImage HintShot;
    const auto Drawn = [&] {
        return CountColour(HintShot, HintArea, ColorToRGB(clInfoBk)) > HintArea.width() * HintArea.height() / 2 &&
               CountColour(HintShot, HintArea, ColorToRGB(clInfoText)) > 10;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] {
        if (!(H = ShownHint())) return false;
        HintArea = QRect(H->Left(), H->Top(), H->Width(), H->Height());
        HintShot = ScreenNow();
        return Drawn();
    }, realinput::LongWait));
    ASSERT_NE(H, nullptr) << "no hint shown";
    EXPECT_FALSE(SavedShot(HintShot, "html_hint.png").isEmpty());
    EXPECT_GT(CountColour(HintShot, HintArea, ColorToRGB(clInfoBk)), HintArea.width() * HintArea.height() / 2);
    EXPECT_GT(CountColour(HintShot, HintArea, ColorToRGB(clInfoText)), 10);
    Application->CancelHint();
    Grid->SetUseHTMLHints(false);
    HintWindowClass = SavedClass;
}

}  // namespace hints_under_xvfb_test
