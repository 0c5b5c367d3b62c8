/*
 * Checks panels, images, speed buttons, lists, bars, pages and timers without a real display.
 * Controls are set up in code, driven by messages sent to themselves or their parent, or by
 * methods that stand for the user's action, and then asked for their bounds, state and event
 * counts. Two things are shared beyond a single test: the window peer factory, which the painting
 * test replaces and puts back, and the message clock, which the timer tests move forward by hand.
 * Controls are mostly locals declared after their form or parent, so that they are destroyed
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace ext_ctrls_test {

// The controls have an owner but no parent, so the values come from their constructors and not
// from any layout.
TEST(ExtCtrls, Defaults)
{
    TForm form(nullptr);
    TPanel panel(&form);
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.BevelInner(), bvNone);
    EXPECT_EQ(panel.BevelWidth(), 1);
    EXPECT_EQ(panel.Alignment(), taCenter);
    EXPECT_TRUE(panel.ControlStyle().Contains(csAcceptsControls));
    TGroupBox group(&form);
    EXPECT_TRUE(group.ControlStyle().Contains(csAcceptsControls));
    TBevel bevel(&form);
    EXPECT_EQ(bevel.Shape(), bsBox);
    EXPECT_EQ(bevel.Style(), bsLowered);
    TImage image(&form);
    EXPECT_FALSE(image.Stretch());
    EXPECT_FALSE(image.Center());
    // The picture object exists from the start; what is missing is the graphic inside it. Callers
    // can therefore assign to Picture() without creating it.
    EXPECT_EQ(image.Picture()->Graphic(), nullptr);
    TSpeedButton speed(&form);
    EXPECT_FALSE(speed.Flat());
    EXPECT_FALSE(speed.Down());
    EXPECT_EQ(speed.NumGlyphs(), 1);
    EXPECT_TRUE(speed.Glyph()->Empty());
    TListBox list(&form);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_TRUE(list.TabStop());
    TStatusBar status(&form);
    // The bar aligns itself to the bottom. The next test relies on this and never sets its
    // alignment.
    EXPECT_EQ(status.Align(), alBottom);
    EXPECT_FALSE(status.SimplePanel());
    EXPECT_EQ(status.Panels()->Count(), 0);
    TProgressBar progress(&form);
    EXPECT_EQ(progress.Min(), 0);
    EXPECT_EQ(progress.Max(), 100);
    EXPECT_EQ(progress.Position(), 0);
    EXPECT_EQ(progress.Step(), 10);
}

TEST(ExtCtrls, BottomPanelAndStatusBarStackAlongTheBottomAndPanelChildrenStayInsideTheBevels)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TPageControl pages(&form);
    pages.SetParent(&form);
    // Aligned first but laid out last: a client-aligned control gets what the edges leave, so its
    // bottom meets the top of the panel added later.
    pages.SetAlign(alClient);
    TStatusBar status(&form);
    status.SetParent(&form);
    TPanel panel(&form);
    panel.SetParent(&form);
    // The height is set before the alignment, because a bottom-aligned control keeps its height
    // and has its width and position set for it.
    panel.SetHeight(50);
    panel.SetAlign(alBottom);
    const TRect client = form.ClientRect();
    // The status bar came first: it stays at the very bottom.
    EXPECT_EQ(status.Top() + status.Height(), client.Bottom);
    EXPECT_EQ(panel.Top() + panel.Height(), status.Top());
    EXPECT_EQ(panel.Width(), client.Width());
    EXPECT_EQ(pages.Top() + pages.Height(), panel.Top());

    TButton button(&form);
    button.SetParent(&panel);
    button.SetAlign(alClient);
    // The outer bevel of 1 pixel is taken off on all sides, so in a panel 50 high the button runs
    // from 1 to 49.
    EXPECT_EQ(button.BoundsRect(), TRect(1, 1, panel.Width() - 1, 49));
    panel.SetBevelInner(bvLowered);
    panel.SetPanelBorderWidth(2);
    // Outer bevel 1, inner bevel 1 and border 2 add up to 4, and 50 - 4 = 46 is the new bottom.
    // The button is moved by the setters themselves, with no layout call in the test.
    EXPECT_EQ(panel.BevelInset(), 4);
    EXPECT_EQ(button.BoundsRect(), TRect(4, 4, panel.Width() - 4, 46));
    panel.SetBevelOuter(bvNone);
    panel.SetBevelInner(bvNone);
    panel.SetPanelBorderWidth(0);
    EXPECT_EQ(button.BoundsRect(), TRect(0, 0, panel.Width(), 50));
}

TEST(ExtCtrls, ImagePlacesItsPictureAsStretchCenterAndProportionalSay)
{
    TImage image(nullptr);
    image.SetBounds(0, 0, 100, 50);
    // With no picture there is nothing to place, and the rectangle is empty.
    EXPECT_EQ(image.DestRect(), TRect(0, 0, 0, 0));
    TBitmap picture(40, 20);
    image.Picture()->Assign(&picture);
    struct Case {
        bool Stretch, Center, Proportional;
        int W, H;   // picture size
        TRect Expected;
    };
    // Centring halves the free space: (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15. The last case
    // shrinks 400x100 by 4 to 100x25, and (50 - 25) / 2 is cut to 12, so it runs from 12 to 37.
    const Case cases[] = {
        {false, false, false, 40, 20, TRect(0, 0, 40, 20)},
        {false, true, false, 40, 20, TRect(30, 15, 70, 35)},
        {true, false, false, 40, 20, TRect(0, 0, 100, 50)},
        {true, false, true, 40, 40, TRect(0, 0, 50, 50)},     // enlarged, aspect kept
        {false, false, true, 40, 20, TRect(0, 0, 40, 20)},    // small enough: as it is
        {false, true, true, 400, 100, TRect(0, 12, 100, 37)}, // too big: shrunk, centred
    };
    for (const Case& c : cases) {
        TBitmap p(c.W, c.H);
        image.Picture()->Assign(&p);
        // The image is reused, so all three switches are set for a case before the rectangle is
        // read; a forgotten one would carry over from the case before.
        image.SetStretch(c.Stretch);
        image.SetCenter(c.Center);
        image.SetProportional(c.Proportional);
        EXPECT_EQ(image.DestRect(), c.Expected) << c.Stretch << c.Center << c.Proportional << " " << c.W << "x" << c.H;
    }
    image.SetAutoSize(true);
    // The size is that of the last case's picture, 400x100. Its bitmap p was destroyed with the
    // loop, so the image has to hold the picture by itself.
    EXPECT_EQ(image.Width(), 400);
    EXPECT_EQ(image.Height(), 100);
}

// First ungrouped buttons through the mouse, then a group through Click, then a disabled button
// through both.
TEST(ExtCtrls, SpeedButtonClicksThroughItsParentAndGroupedButtonsStayDown)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(0, 0, 200, 100);
    TSpeedButton a(&form), b(&form);
    a.SetParent(&panel);
    b.SetParent(&panel);
    a.SetBounds(10, 10, 30, 30);
    b.SetBounds(50, 10, 30, 30);
    std::vector<std::string> clicks;
    a.OnClick = [&](TObject*) { clicks.push_back("a"); };
    b.OnClick = [&](TObject*) { clicks.push_back("b"); };

    // The panel's window gets the mouse and hands it to the button under it.
    panel.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    panel.Perform(WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    // Released outside the button: no click.
    panel.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(55, 15));
    panel.Perform(WM_LBUTTONUP, 0, MAKELPARAM(150, 80));
    EXPECT_EQ(clicks, std::vector<std::string>{"a"});
    EXPECT_FALSE(a.Down());   // not grouped: never stays down

    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    a.Click();
    EXPECT_TRUE(a.Down());
    b.Click();
    // Nothing was done to a directly: the click on b brings up the other button of the same group
    // and parent.
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(b.Down());
    b.Click();   // the down one stays down without AllowAllUp
    EXPECT_TRUE(b.Down());
    b.SetAllowAllUp(true);
    b.Click();
    EXPECT_FALSE(b.Down());

    a.SetEnabled(false);
    clicks.clear();
    // A disabled button ignores the call from code as well as the mouse, so the list cleared just
    // before stays empty.
    a.Click();
    panel.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    panel.Perform(WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    EXPECT_TRUE(clicks.empty());
}

TEST(ExtCtrls, SpeedButtonGlyphStripGivesTheImageOfEachState)
{
    TSpeedButton button(nullptr);
    EXPECT_EQ(button.StateGlyph(), nullptr);
    TBitmap strip(32, 16);
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(TRect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(TRect(16, 0, 32, 16));
    button.SetGlyph(&strip);
    // The number is worked out from the shape of the strip: 32 wide and 16 high makes two square
    // images.
    EXPECT_EQ(button.NumGlyphs(), 2);
    auto up = button.StateGlyph();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->Width(), 16);
    EXPECT_EQ(up->Pixel(5, 5), clRed);
    button.SetEnabled(false);
    // The second image of the strip is the disabled one, so the same pixel turns from red to blue.
    EXPECT_EQ(button.StateGlyph()->Pixel(5, 5), clBlue);
}

TEST(ExtCtrls, ListBoxCodeSetsNoClickAndTheUsersChoiceClicks)
{
    TForm form(nullptr);
    TListBox list(&form);
    list.SetParent(&form);
    list.SetBounds(0, 0, 100, 70);
    int clicks = 0;
    list.OnClick = [&](TObject*) { ++clicks; };
    for (int i = 0; i < 5; ++i) {
        // A missing line is appended, an existing one replaced.
        const std::string line = "line " + std::to_string(i);
        if (i < list.Items()->Count())
            list.Items()->SetStrings(i, line);
        else
            list.Items()->Add(line);
    }
    list.SetItemIndex(2);
    // An index out of range clears the choice made the line before and is not ignored. Neither
    // call counts as a click.
    list.SetItemIndex(9);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);

    // Rows are 13 high, so y = 16 is 3 pixels into the second row, item 1.
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 13 + 3));
    list.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 13 + 3));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    list.Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    list.Perform(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list.ItemIndex(), 4);
    // Five rows of 13 need 65 of the 70 pixels, so moving to the last item has no need to scroll.
    EXPECT_EQ(list.TopIndex(), 0);   // five lines fit
    list.Items()->Delete(4);
    // Deleting the chosen item leaves nothing chosen. This is no action of the user and adds no
    // click.
    EXPECT_EQ(list.ItemIndex(), -1);
    // Four items are left and end at 52, so y = 60 hits none of them. The count stays at 3: one
    // mouse click and two keys.
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 60));   // below the items: nothing
    list.UserSelect(7);   // out of range: ignored
    EXPECT_EQ(clicks, 3);
}

TEST(ExtCtrls, StatusBarShowsSimpleTextOrItsPanels)
{
    TStatusBar status(nullptr);
    status.SetBounds(0, 0, 300, 19);
    status.SetSimpleText("準備完了");
    EXPECT_EQ(status.SimpleText(), "準備完了");
    TStatusPanel* first = status.Panels()->Add();
    first->SetWidth(120);
    first->SetText("顧客情報");
    TStatusPanel* second = status.Panels()->Add();
    second->SetText("2");
    EXPECT_EQ(status.Panels()->Items(1)->Text(), "2");
    EXPECT_EQ(status.PanelRect(0), TRect(0, 0, 120, 19));
    // The second panel was given no width; as the last one it runs from 120 to the bar's right
    // edge at 300. An index with no panel gives an empty rectangle.
    EXPECT_EQ(status.PanelRect(1), TRect(120, 0, 300, 19));   // the last takes the rest
    EXPECT_EQ(status.PanelRect(5), TRect(0, 0, 0, 0));
}

TEST(ExtCtrls, ProgressBarKeepsPositionInRange)
{
    TProgressBar bar(nullptr);
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetMax(30);
    bar.StepIt();
    bar.StepIt();
    bar.StepIt();
    // Three steps of the default 10 land exactly on the maximum, which still counts as in range.
    // The step after that is the one that starts over.
    EXPECT_EQ(bar.Position(), 30);
    bar.StepIt();   // past the end: starts again
    EXPECT_LT(bar.Position(), 30);
    bar.SetPosition(25);
    bar.SetMin(28);
    // Raising Min above the position pulls the position up from 25 to 28. The limits and the
    // position are kept consistent after each setter.
    EXPECT_EQ(bar.Position(), 28);
    bar.SetMax(10);   // Max below Min pulls Min down
    // Max 10 is below Min 28, so Min comes down to 10 and the position, now in a range of one
    // value, follows.
    EXPECT_EQ(bar.Min(), 10);
    EXPECT_EQ(bar.Position(), 10);
}

TEST(ExtCtrls, ComboDroppedWidthMessageAndInputMethodSwitch)
{
    TForm form(nullptr);
    TComboBox combo(&form);
    combo.SetParent(&form);
    combo.SetWidth(100);
    // The message answers with the width now in force and not the one asked for, so a caller can
    // see that 50 became 100.
    EXPECT_EQ(SendMessage(combo.Handle(), CB_SETDROPPEDWIDTH, 250, 0), 250);
    EXPECT_EQ(combo.DroppedWidth(), 250);
    EXPECT_EQ(SendMessage(combo.Handle(), CB_SETDROPPEDWIDTH, 50, 0), 100);   // never narrower than the box
    EXPECT_EQ(SendMessage(combo.Handle(), CB_GETDROPPEDWIDTH, 0, 0), 100);

    TEdit edit(&form);
    edit.SetParent(&form);
    // The call returns the context that was attached before. The first time there is one; the
    // second time it has already been taken away, so the result is null.
    EXPECT_NE(ImmAssociateContext(edit.Handle(), nullptr), nullptr);
    EXPECT_TRUE(edit.ImeDisabled());
    EXPECT_EQ(ImmAssociateContext(edit.Handle(), nullptr), nullptr);
    EXPECT_EQ(ImmAssociateContext(combo.Handle(), nullptr), nullptr);   // not an edit
}

TEST(ExtCtrls, RichEditLinesAndTextFollowEachOther)
{
    TRichEdit rich(nullptr);
    int changes = 0;
    rich.OnChange = [&](TObject*) { ++changes; };
    // Three kinds of line break are mixed here. Each ends a line, and the final \r does not open
    // an empty fourth one.
    rich.SetText("一行目\r\n二行目\nthird\r");
    ASSERT_EQ(rich.Lines()->Count(), 3);
    EXPECT_EQ(rich.Lines()->Strings(1), "二行目");
    EXPECT_EQ(rich.Lines()->Strings(2), "third");
    rich.Lines()->SetStrings(2, "三行目");
    rich.Lines()->Add("四行目");
    // The lines are joined again with \r\n throughout, whatever breaks they came with, and none
    // follows the last line.
    EXPECT_EQ(rich.Text(), "一行目\r\n二行目\r\n三行目\r\n四行目");
    // Three writes so far, but two notifications. The Clear and the user's edit below add one more
    // between them.
    EXPECT_EQ(changes, 2);
    rich.Clear();
    EXPECT_EQ(rich.Lines()->Count(), 0);
    rich.UserEdited("a\r\nb");
    EXPECT_EQ(rich.Lines()->Count(), 2);
    EXPECT_EQ(changes, 3);
}

TEST(ExtCtrls, PagesSitBelowTheTabsOrFillTheFrameWithoutThem)
{
    TPageControl pages(nullptr);
    pages.SetBounds(0, 0, 300, 200);
    TTabSheet a(nullptr), b(nullptr);
    a.SetPageControl(&pages);
    b.SetPageControl(&pages);
    // The frame takes 4 pixels at the sides and bottom: 300 - 4 = 296 and 200 - 4 = 196. The tab
    // row and 2 more pixels come off the top.
    EXPECT_EQ(a.BoundsRect(), TRect(4, TPageControl::TabRowHeight + 2, 296, 196));
    a.SetTabVisible(false);
    EXPECT_EQ(a.Top(), TPageControl::TabRowHeight + 2);   // one tab left
    b.SetTabVisible(false);
    // With the last tab hidden the row goes away, and the page moves up to the frame's 4 pixels.
    EXPECT_EQ(a.BoundsRect(), TRect(4, 4, 296, 196));
    pages.SetActivePage(&b);   // placed as it comes on
    EXPECT_EQ(b.BoundsRect(), TRect(4, 4, 296, 196));
}

namespace {
// A window peer with a surface of its own, as a real window has.
class TSurfacePeer : public TNullWindowPeer {
public:
    // The surface has the size and colour that the test gives its form, so form coordinates can be
    // used as pixel coordinates.
    TSurfacePeer(TWinControl* Control) : TNullWindowPeer(Control), Surface(400, 300, clBtnFace) {}
    // The canvas is a member of the peer, so the pointer is good for as long as the peer lives.
    TCanvas* Canvas() override { return &Surface; }
    TBitmapCanvas Surface;
};
}  // namespace

TEST(ExtCtrls, WindowlessControlsPaintWhereTheySitOnTheirParentsWindow)
{
    // The factory is shared by the whole program. The old one is kept and put back at the end,
    // after the inner block has destroyed the form whose peer came from this one.
    auto previous = SetWindowPeerFactory([](TWinControl* C) { return std::make_unique<TSurfacePeer>(C); });
    {
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 300);
        form.SetColor(clBtnFace);
        TImage image(&form);
        image.SetParent(&form);
        // The image covers x 50 to 69 and y 40 to 49 on the form. Pixels 49 and 70 are therefore
        // the first ones outside it on either side.
        image.SetBounds(50, 40, 20, 10);
        TBitmap red(20, 10);
        red.Canvas()->Brush()->SetColor(clRed);
        red.Canvas()->FillRect(TRect(0, 0, 20, 10));
        image.Picture()->Assign(&red);
        form.Show();
        // The cast holds because the factory set above made this peer. The pointer belongs to the
        // form's window and must not be used after the block.
        auto* surface = &static_cast<TSurfacePeer*>(form.Peer())->Surface;
        form.Perform(WM_PAINT);
        EXPECT_EQ(surface->Pixels(55, 45), clRed);
        // clBtnFace names a system colour, while the surface holds real colour values, so it is
        // converted before comparing.
        EXPECT_EQ(surface->Pixels(49, 45), ColorToRGB(clBtnFace));
        EXPECT_EQ(surface->Pixels(70, 45), ColorToRGB(clBtnFace));
    }
    SetWindowPeerFactory(previous);
}

// ---- TTimer ---------------------------------------------------------------------------------

TEST(Timer, TicksEveryIntervalWhileEnabledAndARestartedPeriodBeginsAgain)
{
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    std::vector<DWORD> ticks;
    // The clock is shared and other tests may have moved it, so ticks are recorded relative to
    // this start.
    const DWORD start = TMessageClock::Now();
    timer->OnTimer = [&](TObject* Sender) {
        EXPECT_EQ(Sender, timer);
        ticks.push_back(TMessageClock::Now() - start);
    };
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000u);
    // 2500 ms hold two full periods of 1000. The half period left over is lost when the timer is
    // disabled.
    TMessageClock::Advance(2500);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 2000}));

    timer->SetEnabled(false);
    TMessageClock::Advance(3000);
    EXPECT_EQ(ticks.size(), 2u);
    timer->SetInterval(300);   // still disabled
    TMessageClock::Advance(1000);
    EXPECT_EQ(ticks.size(), 2u);
    timer->SetEnabled(true);
    TMessageClock::Advance(700);
    // The clock stands at 2500 + 3000 + 1000 = 6500 when the timer is enabled, so ticks come at
    // 6800 and 7100. The time spent disabled is not made up.
    EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 2000, 6800, 7100}));
    // The same interval set again starts the period over.
    TMessageClock::Advance(100);
    // The clock is at 7300 and the next tick was due at 7400. Starting over moves it to 7600,
    // which the steps of 299 and 1 hit exactly.
    timer->SetInterval(300);
    TMessageClock::Advance(299);
    EXPECT_EQ(ticks.size(), 4u);
    TMessageClock::Advance(1);
    EXPECT_EQ(ticks.back(), 7600u);
    // An interval of 0 stops the ticks although the timer is still enabled.
    timer->SetInterval(0);
    TMessageClock::Advance(2000);
    EXPECT_EQ(ticks.size(), 5u);
}

TEST(Timer, AHandlerThatFreesItsTimerEndsItsTicks)
{
    int ticks = 0;
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject* Sender) {
        ++ticks;
        // This has to be the last thing the handler does: the lambda is stored in the timer's
        // OnTimer and is destroyed with it, captures included.
        delete Sender;
    };
    TMessageClock::Advance(1000);
    // 1000 ms would hold ten ticks of 100. After the first one the clock must not touch the timer
    // again.
    EXPECT_EQ(ticks, 1);
    // Freed by its owner: no tick reaches the freed handler either.
    {
        TForm form(nullptr);
        auto* owned = new TTimer(&form);
        owned->SetInterval(50);
        // The form frees this timer at the end of the block, before the clock moves, so the count
        // stays at 1.
        owned->OnTimer = [&](TObject*) { ++ticks; };
    }
    TMessageClock::Advance(1000);
    EXPECT_EQ(ticks, 1);
}

}  // namespace ext_ctrls_test
