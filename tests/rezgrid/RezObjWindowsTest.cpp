/*
 * Drives the arrow window, the popup button and the grid button the way a running program would,
 * through setters and window messages, and then checks what came of it. Results are read in three
 * places: the state of the control, the calls logged by its recording peer, and the canvas, which
 * is either real pixels or a log of drawing calls. The canvas has to be put in before WM_PAINT is
 * sent. Windows version and theme come from facts shared by the whole process, so tests that
 * change them have to put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Reveduz.h"
#include "RezObj.h"
#include "UxTheme.h"

namespace rez_obj_windows_test {

namespace {

// A form whose controls get recording peers; platform facts restored after.
struct Fixture {
    // Members are set up in the order they are declared, so the recording factory is in place
    // before the form exists. Keep this one first; it also holds the earlier factory for the
    // destructor.
    TWindowPeerFactory previous = SetWindowPeerFactory(
        [](TWinControl* c) { return std::make_unique<TRecordingWindowPeer>(c); });
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);

    Fixture() { form->SetBounds(0, 0, 400, 300); }
    ~Fixture()
    {
        // The form goes first, and the controls it owns go with it, while the recording factory is
        // still in place. Left to the member's own destruction, it would go only after the factory
        // had been switched back.
        form.reset();
        SetWindowPeerFactory(previous);
        ResetPlatformFacts();
    }
    // The form owns the button, so tests never delete it. It is 40 x 20 at the origin: a mouse
    // point of 5,5 is inside, 60,5 is outside. Group 0 means no group.
    TRezGridButton* Button(int GroupIndex = 0)
    {
        auto* b = new TRezGridButton(form.get());
        b->SetParent(form.get());
        b->SetBounds(0, 0, 40, 20);
        b->SetGroupIndex(GroupIndex);
        return b;
    }
};

std::string PolygonText(const std::vector<TPoint>& Points)
{
    // Builds the same text the peer logs for a region, such as "SetWindowRgn (5,0) (10,5)", so
    // that a log line can be compared as a whole.
    std::string s = "SetWindowRgn";
    for (const TPoint& p : Points)
        s += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    return s;
}

TEST(ArrowWindow, RegionIsTheArrowOfItsDirection)
{
    struct Case {
        TArrowDirection direction;
        std::vector<TPoint> points;
    };
    // The points run round the outline. For arrUp: the tip at 5,0, the right end of the head at
    // 10,5, the shaft from 7,5 down to 7,9, across to 3,9, and back up to the left end of the head
    // at 0,5.
    const Case cases[] = {
        {arrUp, {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}}},
        {arrDown, {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}}},
        {arrLeft, {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}}},
        {arrRight, {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto* arrow = new TArrowWindow(f.form.get(), c.direction);
        EXPECT_EQ(arrow->Parent(), f.form.get());
        EXPECT_FALSE(arrow->Visible());
        EXPECT_EQ(arrow->Color(), clLime);
        EXPECT_EQ(TArrowWindow::ArrowPolygon(c.direction), c.points);
        // The region is set when the window handle is made. The log must hold exactly one such
        // call, with the points of this direction.
        arrow->HandleNeeded();
        auto& peer = dynamic_cast<TRecordingWindowPeer&>(*arrow->Peer());
        EXPECT_EQ(peer.LogOf("SetWindowRgn"), std::vector<std::string>{PolygonText(c.points)});
    }
}

TEST(ArrowWindow, PaintFillsWithItsColour)
{
    Fixture f;
    auto* arrow = new TArrowWindow(f.form.get(), arrDown);
    arrow->SetBounds(0, 0, 10, 9);
    arrow->SetCanvas(std::make_unique<TBitmapCanvas>(10, 9, clWhite));
    arrow->Perform(WM_PAINT);
    auto& c = *arrow->Canvas();
    // Both corners lie outside the arrow's outline and are still lime: painting fills the whole
    // rectangle and leaves the shape to the window region.
    EXPECT_EQ(c.Pixels(0, 0), clLime);
    EXPECT_EQ(c.Pixels(9, 8), clLime);
}

TEST(PopupButton, TopMostDisabledAndPaintsItsGradient)
{
    Fixture f;
    auto* popup = new TPopupButton(f.form.get());
    popup->SetParent(f.form.get());
    EXPECT_TRUE(popup->Flat());
    EXPECT_EQ(popup->GradFrom(), clNone);
    EXPECT_EQ(popup->GradTo(), clNone);
    EXPECT_EQ(popup->Color(), clBtnFace);
    EXPECT_FALSE(popup->Enabled());
    popup->HandleNeeded();
    // Making the handle asks once for a place above the other windows.
    EXPECT_EQ(dynamic_cast<TRecordingWindowPeer&>(*popup->Peer()).LogOf("SetTopMost").size(), 1u);

    popup->SetBounds(0, 0, 30, 20);
    EXPECT_EQ(popup->ClientRect(), Rect(0, 0, 28, 18));   // inside a one-pixel border
    popup->SetCanvas(std::make_unique<TBitmapCanvas>(30, 20, clWhite));
    // Both ends of each gradient get the same colour, so each part is solid and the checks do not
    // depend on how the steps are worked out.
    popup->SetGradFrom(clRed);
    popup->SetGradTo(clRed);
    popup->SetGradMirrorFrom(clBlue);
    popup->SetGradMirrorTo(clBlue);
    popup->Perform(WM_PAINT);
    EXPECT_EQ(popup->Canvas()->Pixels(2, 2), clRed);
    const TRect client = popup->ClientRect();
    // The client area is 18 high, so this reads row 16. The mirror gradient fills the lower part,
    // the main one the upper part.
    EXPECT_EQ(popup->Canvas()->Pixels(2, client.Bottom - 2), clBlue);
}

TEST(PopupButton, RaisedPopupHasAGreyFrameRoundItsGradient)
{
    Fixture f;
    auto* popup = new TPopupButton(f.form.get());
    popup->SetBounds(0, 0, 30, 20);
    const TRect client = popup->ClientRect();
    popup->SetCanvas(std::make_unique<TBitmapCanvas>(30, 20, clWhite));
    popup->SetGradFrom(clRed);
    popup->SetGradTo(clRed);
    // Flat comes first, then raised, on the same canvas, so the second paint must really draw the
    // frame over the red. Client width is 28 and height 18: the edge points are column 27 and row
    // 17, and one pixel further in, at 26,16, the gradient must show again.
    for (bool flat : {true, false}) {
        popup->SetFlat(flat);
        popup->Perform(WM_PAINT);
        const TCanvas& c = *popup->Canvas();
        const TColor edge = flat ? clRed : TColor(8421504);
        for (TPoint p : {Point(0, 0), Point(client.Right - 1, 5), Point(5, client.Bottom - 1), Point(5, 0)})
            EXPECT_EQ(c.Pixels(p.X, p.Y), edge) << flat << " " << p.X << "," << p.Y;
        EXPECT_EQ(c.Pixels(1, 1), clRed) << flat;
        EXPECT_EQ(c.Pixels(client.Right - 2, client.Bottom - 2), clRed) << flat;
    }
}

TEST(PopupButton, CaptionCentredAndMarkupDrawnAsMarkup)
{
    Fixture f;
    auto* popup = new TPopupButton(f.form.get());
    popup->SetBounds(0, 0, 60, 20);
    auto recording = std::make_unique<TRecordingCanvas>(60, 20);
    // The popup takes over the canvas, so a plain pointer is kept for reading the log. It is good
    // only while the popup holds that canvas.
    TRecordingCanvas* log = recording.get();
    popup->SetCanvas(std::move(recording));
    popup->SetCaption("Name");
    popup->Perform(WM_PAINT);
    auto lines = log->LogOf("DrawText");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Name\""), std::string::npos) << lines[0];

    // Each run of the markup in its own style, the tags not shown.
    log->ClearLog();
    popup->SetCaption("<b>Sort</b> up");
    popup->Perform(WM_PAINT);
    lines = log->LogOf("DrawText");
    // The markup gives two runs, "Sort" in bold and " up" with no style. The space belongs to the
    // second run and must not be lost.
    ASSERT_EQ(lines.size(), 2u);
    // A backward search that starts at position 0 can match only there, so this asks whether the
    // line begins with the text.
    EXPECT_EQ(lines[0].rfind("DrawText(\"Sort\"", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("[fsBold]"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("DrawText(\" up\"", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",[]"), std::string::npos) << lines[1];
}

TEST(PlatformLook, WindowsXPTestAndColourScheme)
{
    struct Case {
        DWORD major, minor;
        bool themed;
        const char* scheme;
        bool xp;
        int expect;
    };
    // The version test means 5.1 or later, compared as a pair: 10.0 passes though its minor number
    // is 0, and 4.9 fails though its minor number is high. The scheme number is 1, 2 or 3 for the
    // three known names. It is 0 for another name, without an active theme, or on a version that
    // is too old.
    const Case cases[] = {
        {6, 0, true, "NormalColor", true, 1}, {5, 1, true, "HomeStead", true, 2},
        {10, 0, true, "Metallic", true, 3},   {6, 1, true, "Royale", true, 0},
        {6, 0, false, "NormalColor", true, 0}, {5, 0, true, "NormalColor", false, 0},
        {4, 9, true, "Metallic", false, 0},
    };
    for (const Case& c : cases) {
        PlatformFacts().MajorVersion = c.major;
        PlatformFacts().MinorVersion = c.minor;
        PlatformFacts().ThemeActive = c.themed;
        PlatformFacts().ThemeColorScheme = c.scheme;
        EXPECT_EQ(IsWinXP(), c.xp) << c.major << "." << c.minor;
        EXPECT_EQ(GetXPColorScheme(), c.expect) << c.scheme;
    }
    // There is no fixture in this test to put the facts back, so it does so itself; otherwise the
    // last case would reach the tests that follow.
    ResetPlatformFacts();
}

TEST(RezGridButton, DefaultsOfANewButton)
{
    Fixture f;
    TRezGridButton* b = f.Button();
    EXPECT_FALSE(b->AllowAllUp());
    EXPECT_EQ(b->Color(), clBtnFace);
    EXPECT_EQ(b->ColorChecked(), 8421504);
    // For a button with no look set, the border colours and the second gradient colours are all
    // clNone.
    for (TColor c : {b->BorderColor(), b->BorderDownColor(), b->BorderHotColor(), b->ColorTo(), b->ColorDownTo(),
                     b->ColorHotTo(), b->ColorCheckedTo()})
        EXPECT_EQ(c, clNone);
    EXPECT_EQ(b->GroupIndex(), 0);
    EXPECT_FALSE(b->Down());
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(b->Layout(), blGlyphLeft);
    // With -1 there is no fixed margin and the content is centred, as the layout test below relies
    // on.
    EXPECT_EQ(b->Margin(), -1);
    EXPECT_EQ(b->Spacing(), 4);
    EXPECT_FALSE(b->Rounded());
    EXPECT_TRUE(b->Shaded());
    EXPECT_TRUE(b->ShowCaption());
    EXPECT_EQ(b->Style(), tasButton);
    EXPECT_TRUE(b->Enabled());
}

TEST(RezGridButton, SetLookColourTable)
{
    struct Case {
        int look;
        TColor color, colorTo, hot, hotTo, down, downTo, checked, checkedTo, borderDown, borderHot;
        bool rounded;
    };
    // Looks 2, 3 and 4 differ only in their first two colours. Look 0 is the only rounded one.
    // Where a second colour is clNone there is no gradient end for that state.
    const Case cases[] = {
        {0, 15593969, 14674923, 16448764, 15068397, 14739175, 14213345, 16777215, clNone, 11507834, 12832462, true},
        {1, clBtnFace, clNone, 15651521, clNone, 14857624, clNone, 15263457, clNone, 12937777, 12937777, false},
        {2, 16640730, 14986888, 13432063, 9556223, 5149182, 9360383, 9360383, 5615103, 0, 0, false},
        {3, 13627626, 9224369, 13432063, 9556223, 5149182, 9360383, 9360383, 5615103, 0, 0, false},
        {4, 15524577, 11769496, 13432063, 9556223, 5149182, 9360383, 9360383, 5615103, 0, 0, false},
        {5, clBtnFace, clNone, clBtnFace, clNone, 14210002, clNone, 13289415, clNone, clNone, clNone, false},
        {6, 13303807, 10944511, 11071741, 8186364, 5103867, 8055292, 11921138, 10280429, 8421504, 8421504, false},
    };
    Fixture f;
    for (const Case& c : cases) {
        TRezGridButton* b = f.Button();
        // Border colour, flat and rounded are first set to the opposite of what the look should
        // give, so a value that SetLook forgot would show.
        b->SetBorderColor(clRed);
        b->SetFlat(false);
        b->SetRounded(!c.rounded);
        b->SetLook(c.look);
        EXPECT_EQ(b->Color(), c.color) << c.look;
        EXPECT_EQ(b->ColorTo(), c.colorTo) << c.look;
        EXPECT_EQ(b->ColorHot(), c.hot) << c.look;
        EXPECT_EQ(b->ColorHotTo(), c.hotTo) << c.look;
        EXPECT_EQ(b->ColorDown(), c.down) << c.look;
        EXPECT_EQ(b->ColorDownTo(), c.downTo) << c.look;
        EXPECT_EQ(b->ColorChecked(), c.checked) << c.look;
        EXPECT_EQ(b->ColorCheckedTo(), c.checkedTo) << c.look;
        EXPECT_EQ(b->BorderDownColor(), c.borderDown) << c.look;
        EXPECT_EQ(b->BorderHotColor(), c.borderHot) << c.look;
        EXPECT_EQ(b->Rounded(), c.rounded) << c.look;
        EXPECT_EQ(b->BorderColor(), clNone) << c.look;
        EXPECT_TRUE(b->Flat()) << c.look;
    }
    TRezGridButton* b = f.Button();
    b->SetLook(2);
    // A number outside the table is ignored: the colour of look 2 stays.
    b->SetLook(7);  // no such look
    EXPECT_EQ(b->Color(), 16640730);
}

TEST(RezGridButton, ThemeAdaptFollowsTheColourScheme)
{
    struct Case {
        const char* scheme;
        bool themed;
        TColor color;
    };
    // The first three colours are those of looks 2, 3 and 4 in the table above. An unknown scheme,
    // or a known one while no theme is active, gives clBtnFace.
    const Case cases[] = {
        {"NormalColor", true, 16640730}, {"HomeStead", true, 13627626}, {"Metallic", true, 15524577},
        {"Royale", true, clBtnFace},     {"NormalColor", false, clBtnFace},
    };
    Fixture f;
    for (const Case& c : cases) {
        PlatformFacts().ThemeColorScheme = c.scheme;
        PlatformFacts().ThemeActive = c.themed;
        TRezGridButton* b = f.Button();
        // A new button is clBtnFace already, so it is made red first; otherwise the last two cases
        // would pass even if nothing was adapted.
        b->SetColor(clRed);
        b->SetAutoThemeAdapt(true);
        EXPECT_EQ(b->Color(), c.color) << c.scheme;
    }
    // A theme change re-adapts only while AutoThemeAdapt is set.
    PlatformFacts().ThemeColorScheme = "NormalColor";
    PlatformFacts().ThemeActive = true;
    TRezGridButton* adapting = f.Button();
    TRezGridButton* fixed = f.Button();
    adapting->SetAutoThemeAdapt(true);
    fixed->SetColor(clRed);
    PlatformFacts().ThemeColorScheme = "Metallic";
    // Changing the facts alone does not touch a button; message 794 tells it to look again. The
    // adapting one goes from the NormalColor to the Metallic colour.
    adapting->Perform(794);
    fixed->Perform(794);
    EXPECT_EQ(adapting->Color(), 15524577);
    EXPECT_EQ(fixed->Color(), clRed);
}

TEST(RezGridButton, GroupKeepsOneButtonDown)
{
    Fixture f;
    TRezGridButton* a = f.Button(1);
    TRezGridButton* b = f.Button(1);
    TRezGridButton* other = f.Button(2);
    a->SetDown(true);
    other->SetDown(true);
    // Pressing one button of a group lets up the one that was down. Group 1 and group 2 have the
    // same parent, so the group number must be compared.
    b->SetDown(true);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(other->Down());  // another group

    b->SetDown(false);  // the last one down cannot go up
    EXPECT_TRUE(b->Down());

    a->SetAllowAllUp(true);  // shared with the group
    EXPECT_TRUE(b->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp());
    // The same call that was refused above works now, because the setting made on the other button
    // reached this one.
    b->SetDown(false);
    EXPECT_FALSE(b->Down());
}

TEST(RezGridButton, UngroupedButtonsSpringBackUnlessCheckStyle)
{
    Fixture f;
    TRezGridButton* plain = f.Button();
    // Outside a group, a tasButton cannot stay down: the request is dropped at once. The tasCheck
    // style below is what allows it.
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());

    TRezGridButton* check = f.Button();
    check->SetStyle(tasCheck);
    check->SetDown(true);
    EXPECT_TRUE(check->Down());
    check->SetDown(false);
    EXPECT_FALSE(check->Down());
    // Clicking toggles it.
    check->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // The state changes with a full click, a press and a release both inside the button.
    check->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(check->Down());
    check->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    check->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(check->Down());
}

TEST(RezGridButton, MouseTrackingClicksAndEvents)
{
    Fixture f;
    TRezGridButton* b = f.Button(1);
    TRezGridButton* sibling = f.Button(1);
    // The sibling starts down, so the click on the first button must also let it up.
    sibling->SetDown(true);
    std::string log;
    // The handler logs Down as it is when the event fires. The expected click(1) shows that the
    // new state is set before OnClick is called.
    b->OnClick = [&](TObject*) { log += "click(" + std::to_string(b->Down()) + ");"; };
    b->OnDblClick = [&](TObject*) { log += "dbl;"; };
    b->OnMouseEnter = [&](TObject*) { log += "enter;"; };
    b->OnMouseLeave = [&](TObject*) { log += "leave;"; };

    b->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(b->MouseInControl());
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(b->State(), rbsDown);
    // While the mouse button is held, leaving shows the button up again, and coming back shows it
    // pressed. Only the release decides whether it was a click.
    b->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(b->State(), rbsUp);
    b->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
    EXPECT_EQ(b->State(), rbsDown);
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(sibling->Down());
    // A grouped button that was clicked rests in rbsExclusive, not rbsUp, because it stays down.
    EXPECT_EQ(b->State(), rbsExclusive);

    // Released outside: no click.
    sibling->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    sibling->Perform(WM_LBUTTONUP, 0, MAKELPARAM(80, 5));
    EXPECT_FALSE(sibling->Down());

    // The button is already down, so the double click is reported, and the release that ends it
    // counts as one more click. It cannot go up, being the last one down in its group, so the
    // second entry is click(1) too.
    b->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    b->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(b->MouseInControl());
    EXPECT_EQ(log, "enter;click(1);dbl;click(1);leave;");

    // Not down: a double click is not reported.
    log.clear();
    TRezGridButton* up = f.Button();
    // Takes over the same handler, which writes to the same log, so an unwanted call would leave
    // "dbl;" there.
    up->OnDblClick = b->OnDblClick;
    up->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(log, "");
}

TEST(RezGridButton, DropDownAndAccelerator)
{
    Fixture f;
    TRezGridButton* b = f.Button();
    int dropped = 0, clicked = 0;
    b->OnDropDown = [&](TObject*) { ++dropped; };
    b->OnClick = [&](TObject*) { ++clicked; };
    // As a drop-down button, a press and release calls OnDropDown in place of OnClick.
    b->SetDropDownButton(true);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(clicked, 0);

    // The drop-down menu pops up below the button; a freed menu is forgotten.
    auto* menu = new TPopupMenu(nullptr);
    b->SetDropDownMenu(menu);
    b->SetBounds(30, 40, 50, 20);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The button is 20 high, so 0,20 in its own coordinates is its lower left corner. The menu
    // must open there, in screen coordinates, and OnDropDown is called as well.
    EXPECT_EQ(menu->PopupPoint(), b->ClientToScreen(Point(0, 20)));
    EXPECT_EQ(dropped, 2);
    delete menu;
    // The button must drop its pointer when the menu dies; the next click would otherwise use a
    // freed object. That click still calls OnDropDown, which makes three.
    EXPECT_EQ(b->DropDownMenu(), nullptr);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(dropped, 3);

    b->SetCaption("&Find");
    // The letter after the & is matched without regard to case. The result 1 says the key was
    // used, 0 passes it on.
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'f'), 1);
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x'), 0);
    // A doubled & stands for the character itself and marks no letter, so b is not an accelerator
    // here.
    b->SetCaption("A&&B");
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'b'), 0);
    // The one click comes from the f key: the accelerator calls OnClick even on a drop-down
    // button.
    EXPECT_EQ(clicked, 1);
}

TEST(RezGridButton, PaintsTheColoursOfItsState)
{
    Fixture f;
    TRezGridButton* b = f.Button(1);
    b->SetLook(1);
    b->SetCanvas(std::make_unique<TBitmapCanvas>(40, 20, clBlack));
    // Paints afresh and reads a point near the left edge at half height, inside the border and
    // clear of any content. The canvas starts black, so an area left unpainted would be noticed.
    auto middle = [&] {
        b->Perform(WM_PAINT);
        return b->Canvas()->Pixels(2, 10);
    };
    EXPECT_EQ(middle(), ColorToRGB(clBtnFace));
    b->Perform(CM_MOUSEENTER);
    EXPECT_EQ(middle(), 15651521);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(middle(), 14857624);
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The mouse is still over the button, so this also shows that the checked colour wins over the
    // hot one. All colours here are those of look 1 in the table.
    EXPECT_EQ(middle(), 15263457);  // checked
    EXPECT_EQ(b->Canvas()->Pixels(0, 10), 12937777);  // the down border
}

TEST(RezGridButton, LayoutPlacesGlyphAndCaption)
{
    Fixture f;
    TRezGridButton* b = f.Button();
    b->SetBounds(0, 0, 100, 30);
    TBitmap glyph(16, 16);
    b->SetGlyph(&glyph);
    TPoint g;
    TRect t;
    // For the glyph alone: (100 - 16) / 2 = 42 across and (30 - 16) / 2 = 7 down.
    b->CalcButtonLayout(Rect(0, 0, 100, 30), g, t);
    // A glyph alone is centred; with a caption both are, as one block 4 pixels apart.
    EXPECT_EQ(g.X, 42);
    EXPECT_EQ(g.Y, 7);
    b->SetCaption("Go");
    b->CalcButtonLayout(Rect(0, 0, 100, 30), g, t);
    // Without a real text width the sums below would prove little about the caption.
    ASSERT_GT(t.Width(), 0);
    // The block is glyph, gap and text, and an odd rest is rounded up. With a text 15 wide the
    // block is 35, so the glyph starts at (65 + 1) / 2 = 33 and the text at 53.
    EXPECT_EQ(g.X, (100 - (16 + 4 + t.Width()) + 1) / 2);
    EXPECT_EQ(t.Left, g.X + 16 + 4);

    b->SetLayout(blGlyphRight);
    b->SetMargin(3);
    b->CalcButtonLayout(Rect(0, 0, 100, 30), g, t);
    // A set margin replaces the centring and counts from the glyph's side: the glyph starts at 81
    // and the text ends at 77, 4 pixels before it.
    EXPECT_EQ(g.X, 100 - 3 - 16);
    EXPECT_EQ(t.Right, g.X - 4);

    b->SetLayout(blGlyphTop);
    b->CalcButtonLayout(Rect(0, 0, 100, 30), g, t);
    // The margin now counts from the top: the glyph starts at 3 and the text at 23.
    EXPECT_EQ(g.Y, 3);
    EXPECT_EQ(t.Top, 3 + 16 + 4);
}

TEST(RezGridButton, GenerateShadeKeepsTheTransparentPixels)
{
    // Top-left pixel white = transparent; one red and one blue pixel.
    TBitmap glyph(3, 2);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(Rect(0, 0, 3, 2));
    glyph.SetPixel(1, 0, clRed);
    glyph.SetPixel(2, 1, clBlue);
    struct Case {
        TColor shade;
    };
    // The second shade is the glyph's transparent colour itself: the shade must still show.
    const Case cases[] = {{8421504}, {clWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shade);
        std::unique_ptr<TBitmap> shade = TRezGridButton::GenerateShade(glyph, c.shade);
        ASSERT_EQ(shade->Width(), 3);
        ASSERT_EQ(shade->Height(), 2);
        // Lime is in neither the glyph nor the shades, so wherever it shows after the drawing, the
        // shade was transparent.
        TBitmapCanvas canvas(3, 2, clLime);
        shade->SetTransparent(true);
        canvas.Draw(0, 0, shade.get());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Only the places of the red and the blue pixel are solid. Both must come out in
                // the one shade colour, whatever their own colour was.
                const bool solid = (x == 1 && y == 0) || (x == 2 && y == 1);
                EXPECT_EQ(canvas.Pixels(x, y), solid ? ColorToRGB(c.shade) : ColorToRGB(clLime)) << x << "," << y;
            }
    }
}

// A look-1 button painting on pixels, with a 4 x 4 glyph: white (transparent)
// round a red square at 1..2; Pixel reads the canvas relative to the glyph.
struct GlyphButton {
    TRezGridButton* b;
    TPoint g;

    explicit GlyphButton(Fixture& F) : b(F.Button())
    {
        b->SetLook(1);
        TBitmap glyph(4, 4);
        glyph.Canvas()->Brush()->SetColor(clWhite);
        glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
        glyph.Canvas()->Brush()->SetColor(clRed);
        glyph.Canvas()->FillRect(Rect(1, 1, 3, 3));
        b->SetGlyph(&glyph);
        b->SetCanvas(std::make_unique<TBitmapCanvas>(40, 20, clBlack));
        TRect t;
        // The glyph's place is worked out once, here. A test that changes the size, glyph size,
        // caption or layout later must work it out again, or Pixel reads the wrong spot.
        b->CalcButtonLayout(b->ClientRect(), g, t);
    }
    // Offsets may be negative or past the glyph, which lets tests look at the background round it.
    TColor Pixel(int Dx, int Dy) const { return b->Canvas()->Pixels(g.X + Dx, g.Y + Dy); }
};

TEST(RezGridButton, HotShadedGlyphRisesOverItsShade)
{
    Fixture f;
    GlyphButton gb(f);
    TRezGridButton* b = gb.b;
    auto px = [&](int dx, int dy) { return gb.Pixel(dx, dy); };
    // The shade is the hot background made darker, not a fixed colour.
    const TColor red = ColorToRGB(clRed), hot = 15651521, shade = DarkenColor(hot);

    b->Perform(WM_PAINT);  // not hot: glyph in place, no shade
    EXPECT_EQ(px(1, 1), red);
    EXPECT_EQ(px(2, 2), red);
    EXPECT_EQ(px(3, 3), ColorToRGB(clBtnFace));

    b->Perform(CM_MOUSEENTER);
    b->Perform(WM_PAINT);  // hot: the glyph one pixel up-left, its shade one down-right
    EXPECT_EQ(px(0, 0), red);
    EXPECT_EQ(px(1, 1), red);
    // The red square sits at 1 to 2 in the glyph. Raised, it covers 0 to 1, and its shade covers 2
    // to 3. Where the two would overlap, at 1,1, the glyph is on top.
    EXPECT_EQ(px(2, 2), shade);
    EXPECT_EQ(px(3, 3), shade);
    EXPECT_EQ(px(-1, -1), hot);
    EXPECT_EQ(px(4, 4), hot);

    b->SetShaded(false);
    b->Perform(WM_PAINT);
    // Without shading the hot glyph stays in place, at 1 to 2, and 3,3 shows the hot background
    // again.
    EXPECT_EQ(px(1, 1), red);
    EXPECT_EQ(px(2, 2), red);
    EXPECT_EQ(px(3, 3), hot);

    // Pressed, the glyph sinks and is not shaded.
    b->SetShaded(true);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    b->Perform(WM_PAINT);
    // Pressed, the square moves one pixel down and right to 2 to 3, and 4,4 shows the down colour
    // of look 1.
    EXPECT_EQ(px(2, 2), red);
    EXPECT_EQ(px(3, 3), red);
    EXPECT_EQ(px(4, 4), 14857624);
}

TEST(RezGridButton, DisabledGlyphIsEmbossedUnlessItHasItsOwn)
{
    Fixture f;
    GlyphButton gb(f);
    TRezGridButton* b = gb.b;
    auto px = [&](int dx, int dy) { return gb.Pixel(dx, dy); };
    b->SetEnabled(false);

    b->Perform(WM_PAINT);
    EXPECT_EQ(px(1, 1), ColorToRGB(clBtnShadow));
    // The emboss is a shadow copy at 1 to 2 and a highlight copy one pixel down-right at 2 to 3.
    // At 2,2 both apply and the shadow must be the one that shows.
    EXPECT_EQ(px(2, 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(px(3, 3), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(px(0, 0), ColorToRGB(clBtnFace));

    TBitmap own(4, 4);
    own.Canvas()->Brush()->SetColor(clWhite);
    own.Canvas()->FillRect(Rect(0, 0, 4, 4));
    // One blue pixel on white, so the two bitmaps differ at 2,2: red in the normal glyph,
    // transparent in this one.
    own.SetPixel(1, 1, clBlue);
    b->SetGlyphDisabled(&own);
    b->Perform(WM_PAINT);
    EXPECT_EQ(px(1, 1), ColorToRGB(clBlue));
    // The plain face colour shows that the disabled glyph is drawn as it is, with no emboss of the
    // normal glyph under it.
    EXPECT_EQ(px(2, 2), ColorToRGB(clBtnFace));
}

}  // namespace

}  // namespace rez_obj_windows_test
