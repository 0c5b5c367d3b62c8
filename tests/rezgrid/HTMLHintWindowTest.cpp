// The HTML hint window: its size from the laid-out markup, its place on the
// screen, wrapped long hints, wide-text hints and the application's switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HTMLHintWindow.h"
#include "Reveduz.h"
#include "RezGrid.h"

namespace html_hint_window_test {

namespace {

// A hint window measuring and painting on a bitmap.
struct THint {
    std::unique_ptr<THTMLHintWindow> W = std::make_unique<THTMLHintWindow>(nullptr);
    // The window owns the canvas; this pointer is taken before the move and is good only while W
    // lives.
    TBitmapCanvas* C = nullptr;
    THint() {
        // The canvas is wider than the 1008 pixels of text plus margins, and its fuchsia ground
        // cannot be mistaken for black ink.
        auto Owned = std::make_unique<TBitmapCanvas>(1100, 600, clFuchsia);
        C = Owned.get();
        W->SetCanvas(std::move(Owned));
    }
    // Width of Text in the hint's font, bold or not.
    int TextWidth(const std::string& Text, bool Bold) {
        // Measures on a canvas of its own, so the hint's font is left alone. Bold is set after
        // Assign, which copies the style as well.
        TBitmapCanvas M(10, 10);
        M.Font()->Assign(*W->Font());
        if (Bold) M.Font()->SetStyle(TFontStyles{fsBold});
        return M.TextWidth(Text);
    }
};

TEST(HTMLHintWindow, OneBoldWordIsThatWordsWidthPlus16ByItsHeightPlus4) {
    THint H;
    // The result is the bare text, with 1008 as the greatest width; ActivateHint adds the margins
    // of 16 and 4.
    const TRect Calc = H.W->CalcHintRect(1008, "<B>Word</B>", nullptr);
    EXPECT_EQ(Calc.Left, 0);
    EXPECT_EQ(Calc.Top, 0);
    EXPECT_EQ(Calc.Right, H.TextWidth("Word", true));
    EXPECT_GT(Calc.Right, H.TextWidth("Word", false)) << "measured bold";

    // The rectangle is empty: only its corner counts, and the size comes from the markup.
    H.W->ActivateHint(TRect(100, 200, 100, 200), "<B>Word</B>");
    EXPECT_EQ(H.W->Caption(), "<B>Word</B>");
    EXPECT_EQ(H.W->Left(), 100);
    EXPECT_EQ(H.W->Top(), 200);
    EXPECT_EQ(H.W->Width(), Calc.Right + 16);
    EXPECT_EQ(H.W->Height(), Calc.Bottom + 4);
    EXPECT_EQ(H.W->TextWidth(), Calc.Right);
    EXPECT_EQ(H.W->TextHeight(), Calc.Bottom);
    EXPECT_TRUE(H.W->Visible());

    // A new text repaints the window and keeps its size.
    H.W->SetCaption("<B>A much longer text than before</B>");
    EXPECT_EQ(H.W->Width(), Calc.Right + 16);
}

TEST(HTMLHintWindow, AHintPastTheScreensRightOrBottomEdgeLiesTwoPixelsInside) {
    // On a screen 1920 wide, a hint 100 wide that starts at 1900 is moved to 1920 - 100 - 2 =
    // 1818, so it ends two pixels before the edge. The two directions are corrected separately.
    const int ScreenW = GetSystemMetrics(SM_CXVIRTUALSCREEN), ScreenH = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    struct Case {
        const char* Name;
        TPoint At;
        bool MovesLeft, MovesUp;
    };
    const Case Cases[] = {
        {"inside", Point(ScreenW - 300, ScreenH - 200), false, false},
        {"past the right edge", Point(ScreenW - 20, 300), true, false},
        {"past the bottom", Point(300, ScreenH - 5), false, true},
        {"past both", Point(ScreenW - 1, ScreenH - 1), true, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        THint H;
        H.W->ActivateHint(TRect(C.At.X, C.At.Y, C.At.X, C.At.Y), "<B>Word</B> and more");
        const int W = H.W->TextWidth() + 16, Hgt = H.W->TextHeight() + 4;
        EXPECT_EQ(H.W->Width(), W);
        EXPECT_EQ(H.W->Height(), Hgt);
        EXPECT_EQ(H.W->Left(), C.MovesLeft ? ScreenW - W - 2 : C.At.X);
        EXPECT_EQ(H.W->Top(), C.MovesUp ? ScreenH - 2 - Hgt : C.At.Y);
    }
}

TEST(HTMLHintWindow, ALongHintWrapsWithin1008PixelsAndIsDrawnWhole) {
    THint H;
    std::string Text;
    for (int i = 0; i < 60; ++i) Text += "word" + std::to_string(i) + " ";
    Text += "<B>LAST</B>";
    H.W->ActivateHint(TRect(10, 10, 10, 10), Text);
    const int Line = H.C->TextHeight("Wg");
    EXPECT_LE(H.W->TextWidth(), 1008);
    EXPECT_GE(H.W->TextHeight(), 2 * Line) << "wrapped into lines";
    H.W->Perform(WM_PAINT);
    // The last line holds ink: the hint is not cut at its first line.
    const TRect R = H.W->ClientRect();
    // The text is centred in the client area, so its top is half of the spare height below the
    // client's top.
    const int Top = R.Top + (R.Height() - H.W->TextHeight()) / 2;
    int Ink = 0;
    // Looks for pure black in the rows of the last line only, leaving out four pixels at each side
    // to keep clear of the border.
    for (int y = Top + H.W->TextHeight() - Line; y < Top + H.W->TextHeight(); ++y)
        for (int x = R.Left + 4; x < R.Right - 4; ++x) Ink += ColorToRGB(H.C->Pixels(x, y)) == 0;
    EXPECT_GT(Ink, 10);
}

TEST(HTMLHintWindow, AWideTextHintIsMeasuredAndDrawnAsOneLineWithMargins8By4) {
    THint H;
    // EncodeWideStr packs the wide text into an ordinary hint string, and WideCaption gives it
    // back. The side margin is 8 here, not the 16 of markup.
    const std::u16string Wide = u"換気扇の説明";
    H.W->ActivateHint(TRect(50, 60, 50, 60), EncodeWideStr(Wide));
    EXPECT_EQ(H.W->WideCaption(), Wide);
    EXPECT_EQ(H.W->Width(), H.W->TextWidth() + 8);
    EXPECT_EQ(H.W->Height(), H.W->TextHeight() + 4);
    // Six full-width characters on one line are about six heights wide, well over 2.5. Broken into
    // two lines of three they would be 3 wide against a bound of 5, and the check would fail.
    EXPECT_GT(H.W->TextWidth(), 5 * H.W->TextHeight() / 2) << "six characters on one line";
    // An ordinary hint afterwards must clear the wide text of the one before.
    H.W->ActivateHint(TRect(50, 60, 50, 60), "<B>plain</B>");
    EXPECT_TRUE(H.W->WideCaption().empty());
}

TEST(HTMLHintWindow, UseHTMLHintsChoosesTheApplicationsHintWindowClass) {
    // HintWindowClass belongs to the whole application, so it is saved here and put back at the
    // end.
    const THintWindowClass Saved = HintWindowClass;
    TRezUzevirOraz Grid(nullptr);
    // On, off and on again, so that switching is checked in both directions.
    for (bool On : {true, false, true}) {
        Grid.SetUseHTMLHints(On);
        EXPECT_EQ(Grid.UseHTMLHints(), On);
        std::unique_ptr<THintWindow> W(HintWindowClass(nullptr));
        ASSERT_NE(W, nullptr);
        EXPECT_EQ(dynamic_cast<THTMLHintWindow*>(W.get()) != nullptr, On);
    }
    HintWindowClass = Saved;
}

}  // namespace

}  // namespace html_hint_window_test
