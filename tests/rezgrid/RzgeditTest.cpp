// The edit-button and unit edit-button: typing, F4 and clicks, the unit
// pop-up, the layout of the text area and the button's looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clipbrd.h"
#include "EditorControlsUtil.h"
#include "Menus.h"
#include "Rzgedit.h"
#include "Rzgspin.h"

namespace rzgedit_test {

namespace {

struct TClicks {
    std::vector<TObject*> Senders;
    void Attach(TZudEditBtn* E)
    {
        E->OnClickBtn = [this](TObject* Sender) { Senders.push_back(Sender); };
    }
};

// Scripts the modal pop-up: answers Choice and remembers what was shown.
struct TScriptedPopup {
    int Choice = 0;
    std::vector<std::string> Shown;
    TPoint At{-1, -1};
    TScriptedPopup()
    {
        TPopupMenu::ModalPopup() = [this](TPopupMenu* Menu, TPoint P) {
            Shown.clear();
            for (int i = 0; i < Menu->Items()->Count(); ++i)
                Shown.push_back(Menu->Items()->Items(i)->Caption());
            At = P;
            return Choice;
        };
    }
    ~TScriptedPopup() { TPopupMenu::ModalPopup() = nullptr; }
};

}  // namespace

TEST(ZudEditBtn, StartsAtZeroWithTheButtonInsideTheRightEdge)
{
    TEditorHost h;
    auto* e = h.Add(new TZudEditBtn(h.Form.get()), 10, 10, 120, 24);
    EXPECT_EQ(e->Text(), "0");
    EXPECT_EQ(e->ButtonWidth(), 0);
    EXPECT_EQ(e->Button()->Width(), 18);
    EXPECT_TRUE(e->WindowStyle() & ES_MULTILINE);
    EXPECT_TRUE(e->WindowStyle() & WS_CLIPCHILDREN);
    EXPECT_FALSE(e->WindowStyle() & ES_RIGHT);
    // Single border with 3-D: five pixels in from the outer right and bottom edges.
    EXPECT_EQ(e->Button()->BoundsRect(), Rect(120 - 18 - 5, 0, 120 - 5, 24 - 5));
    // The holder's speed button fills it.
    EXPECT_EQ(e->Button()->SpeedButton()->BoundsRect(), Rect(0, 0, 18, 19));

    e->SetButtonWidth(22);
    EXPECT_EQ(e->ButtonWidth(), 22);
    e->SetWidth(130);
    EXPECT_EQ(e->Button()->BoundsRect(), Rect(130 - 22 - 5, 0, 130 - 5, 19));

    struct Case {
        TBorderStyle Border;
        bool Ctl3D;
        TRect Expected;
    };
    const Case cases[] = {
        {bsNone, true, Rect(140 - 22 - 1, 0, 140 - 1, 24 - 1)},
        {bsSingle, false, Rect(140 - 22, 1, 140, 1 + 24 - 3)},
    };
    for (const Case& c : cases) {
        e->SetBorderStyle(c.Border);
        e->SetCtl3D(c.Ctl3D);
        e->SetBounds(10, 10, 140, 24);
        e->SetWidth(141);
        e->SetWidth(140);
        EXPECT_EQ(e->Button()->BoundsRect(), c.Expected) << int(c.Border) << c.Ctl3D;
    }
    // Made at its default size, the window places the button too.
    auto* fresh = new TZudEditBtn(h.Form.get());
    fresh->SetParent(h.Form.get());
    fresh->HandleNeeded();
    EXPECT_EQ(fresh->Button()->Left(), fresh->Width() - 18 - 5);
    auto* spin = new TZudSpinEdit(h.Form.get());
    spin->SetParent(h.Form.get());
    spin->HandleNeeded();
    EXPECT_EQ(spin->Button()->Left(), spin->Width() - 15 - 5);
    // Too low a height is raised to what the font needs.
    e->SetHeight(3);
    EXPECT_GT(e->Height(), 3);
}

TEST(ZudEditBtn, ALockedEditorDropsTypingPasteAndCutButF4StillClicks)
{
    TEditorHost h;
    auto* e = h.Add(new TZudEditBtn(h.Form.get()));
    TClicks clicks;
    clicks.Attach(e);
    int keyPresses = 0;
    e->OnKeyPress = [&](TObject*, wchar_t&) { ++keyPresses; };

    e->SetEditorEnabled(false);
    e->SelectAll();
    e->Perform(WM_CHAR, 'a', 0);
    e->Perform(WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(keyPresses, 0);
    EXPECT_EQ(e->Text(), "0");
    Clipboard().SetAsText("99");
    e->Perform(WM_PASTE);
    e->Perform(WM_CUT);
    EXPECT_EQ(e->Text(), "0");

    e->Perform(WM_KEYDOWN, VK_F4, 0);
    ASSERT_EQ(clicks.Senders.size(), 1u);
    EXPECT_EQ(clicks.Senders[0], e);

    // Unlocked, the same keys type and paste; read-only still refuses the paste.
    e->SetEditorEnabled(true);
    e->SelectAll();
    e->Perform(WM_CHAR, '7', 0);
    EXPECT_EQ(keyPresses, 1);
    EXPECT_EQ(e->Text(), "7");
    e->Perform(WM_PASTE);
    EXPECT_EQ(e->Text(), "799");
    e->SetReadOnly(true);
    e->Perform(WM_PASTE);
    EXPECT_EQ(e->Text(), "799");
    e->SetReadOnly(false);
    // Enter reaches OnKeyPress but never breaks the one-line value.
    e->Perform(WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(keyPresses, 2);
    EXPECT_EQ(e->Text(), "799");
    // A handler that takes F4 keeps the button from being clicked.
    e->OnKeyDown = [](TObject*, Word& Key, TShiftState) { Key = 0; };
    e->Perform(WM_KEYDOWN, VK_F4, 0);
    EXPECT_EQ(clicks.Senders.size(), 1u);
}

TEST(ZudEditBtn, AClickOnTheButtonReportsTheHolderAndFocusesTheEdit)
{
    TEditorHost h;
    auto* other = h.Add(new TEdit(h.Form.get()), 10, 60);
    auto* e = h.Add(new TZudEditBtn(h.Form.get()));
    TClicks clicks;
    clicks.Attach(e);
    other->SetFocus();
    ASSERT_FALSE(e->Focused());

    TZudEditButton* holder = e->Button();
    const LPARAM at = MAKELPARAM(5, 5);
    holder->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_TRUE(clicks.Senders.empty());   // on the release, not the press
    holder->Perform(WM_LBUTTONUP, 0, at);
    ASSERT_EQ(clicks.Senders.size(), 1u);
    EXPECT_EQ(clicks.Senders[0], holder);
    EXPECT_TRUE(e->Focused());
    // A right click is no click.
    holder->Perform(WM_RBUTTONDOWN, MK_RBUTTON, at);
    holder->Perform(WM_RBUTTONUP, 0, at);
    EXPECT_EQ(clicks.Senders.size(), 1u);
}

TEST(ZudEditBtn, TheTextAreaLeavesRoomForTheButtonAndTheUnit)
{
    TEditorHost h;
    auto* e = h.Add(new TZudUnitEditBtn(h.Form.get()), 10, 10, 150, 24);
    const int cw = e->ClientWidth(), ch = e->ClientHeight();
    const int bw = e->Button()->Width();
    struct Case {
        int UnitSpace;
        TRect Expected;
    };
    const Case cases[] = {
        {20, Rect(1, 1, cw - bw - 3 - 20 - 3, ch + 1)},
        {0, Rect(1, 1, cw - bw - 3, ch + 1)},
        {1, Rect(1, 1, cw - bw - 3 - 1 - 3, ch + 1)},
    };
    for (const Case& c : cases) {
        e->SetUnitSpace(c.UnitSpace);
        EXPECT_EQ(e->EditRect(), c.Expected) << c.UnitSpace;
    }
    // A resize lays the text out again; without a border it starts two pixels in.
    e->SetUnitSpace(20);
    e->SetBorderStyle(bsNone);
    e->SetWidth(160);
    EXPECT_EQ(e->EditRect(), Rect(2, 2, e->ClientWidth() - bw - 3 - 23, e->ClientHeight() + 1));
    // The plain edit-button keeps no unit space.
    auto* plain = h.Add(new TZudEditBtn(h.Form.get()), 10, 60, 150, 24);
    EXPECT_EQ(plain->EditRect().Right, plain->ClientWidth() - plain->Button()->Width() - 3);
}

TEST(ZudUnitEditBtn, ThePopupOfUnitsSetsTheChosenUnitOnly)
{
    TEditorHost h;
    auto* e = h.Add(new TZudUnitEditBtn(h.Form.get()), 10, 10, 150, 24);
    EXPECT_TRUE(e->RightAlign());
    EXPECT_TRUE(e->WindowStyle() & ES_RIGHT);
    EXPECT_EQ(e->UnitSpace(), 20);
    TClicks clicks;
    clicks.Attach(e);
    TScriptedPopup popup;

    // No units: an empty pop-up, nothing chosen.
    e->SetUnitID("m");
    e->Perform(WM_KEYDOWN, VK_F4, 0);
    EXPECT_TRUE(popup.Shown.empty());
    EXPECT_EQ(e->UnitID(), "m");

    TStringList units;
    for (const char* u : {"mm", "m", "m3/h"})
        units.Add(u);
    e->SetUnits(&units);
    e->SetUnits(nullptr);   // ignored
    popup.Choice = 3;
    e->Perform(WM_KEYDOWN, VK_F4, 0);
    EXPECT_EQ(popup.Shown, (std::vector<std::string>{"mm", "m", "m3/h"}));
    EXPECT_EQ(e->UnitID(), "m3/h");
    const TPoint origin = e->ClientOrigin();
    EXPECT_EQ(popup.At, Point(origin.X + e->ClientWidth() - 15, origin.Y + e->ClientHeight()));

    // A click of the button pops it up too; dismissing it changes nothing.
    popup.Choice = 0;
    const LPARAM at = MAKELPARAM(3, 3);
    e->Button()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    e->Button()->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(popup.Shown.size(), 3u);
    EXPECT_EQ(e->UnitID(), "m3/h");
    popup.Choice = 2;
    e->Button()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    e->Button()->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(e->UnitID(), "m");
    EXPECT_TRUE(clicks.Senders.empty());

    // Commands that are not a unit's: an edit change, an id past the list.
    e->Perform(WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0);
    e->Perform(WM_COMMAND, MAKEWPARAM(4, 0), 0);
    EXPECT_EQ(e->UnitID(), "m");
}

TEST(ZudUnitEditBtn, PaintsTheUnitBesideTheValue)
{
    TEditorHost h;
    auto* e = h.Add(new TZudUnitEditBtn(h.Form.get()), 10, 10, 150, 24);
    e->SetUnitID("m3/h");
    TRecordingCanvas* c = TEditorHost::ClientOf(e);
    c->ClearLog();
    e->Perform(WM_PAINT);
    const auto texts = c->LogOf("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    const int left = e->ClientWidth() - e->Button()->Width() - 3 - 20;
    const std::string where = "DrawText(\"m3/h\",(" + std::to_string(left) + ",2," + std::to_string(left + 20) + "," +
                              std::to_string(e->ClientHeight()) + ")";
    EXPECT_EQ(texts[0].rfind(where, 0), 0u) << texts[0];

    // The plain edit-button paints nothing of its own.
    auto* plain = h.Add(new TZudEditBtn(h.Form.get()), 10, 60, 150, 24);
    TEditorHost::ClientOf(plain)->ClearLog();
    plain->Perform(WM_PAINT);
    EXPECT_TRUE(TEditorHost::ClientOf(plain)->LogOf("DrawText").empty());
}

TEST(RezSpeedButton, DrawsThemedClassicOrFlatAndShiftsWhenDown)
{
    TEditorHost h;
    auto* e = h.Add(new TZudEditBtn(h.Form.get()));
    e->SetButtonCaption("...");
    TRezSpeedButton* b = e->Button()->SpeedButton();
    auto paint = [&](bool Down) {
        if (Down)
            b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        auto log = PaintLog(b);
        if (Down)
            b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
        return log;
    };
    const auto has = LogHas;
    const int w = b->Width(), hgt = b->Height();
    const std::string whole = "(0,0," + std::to_string(w) + "," + std::to_string(hgt) + ")";

    auto classic = paint(false);
    EXPECT_TRUE(has(classic, "DrawFrameControl(" + whole + ",4,$2010)"));
    EXPECT_TRUE(has(classic, "DrawText(\"...\",(2,2,")) << classic.back();
    auto pushed = paint(true);
    EXPECT_TRUE(has(pushed, "DrawFrameControl(" + whole + ",4,$2210)"));
    EXPECT_TRUE(has(pushed, "DrawText(\"...\",(3,3,"));

    e->Button()->SetFlat(true);
    EXPECT_TRUE(b->Flat());
    auto flat = paint(false);
    EXPECT_TRUE(has(flat, "DrawEdge(" + whole + ",$4,$80F)"));
    EXPECT_TRUE(has(flat, "DrawText(\"...\",(1,1,"));
    auto flatDown = paint(true);
    EXPECT_TRUE(has(flatDown, "DrawEdge(" + whole + ",$2,$80F)"));

    e->SetIsWinXP(true);
    EXPECT_TRUE(b->IsWinXP());
    auto themed = paint(false);
    EXPECT_FALSE(has(themed, "DrawEdge"));
    EXPECT_FALSE(has(themed, "DrawFrameControl"));
    // The theme's push-button face: its frame in the normal state's colour.
    EXPECT_TRUE(has(themed, "FrameRect" + whole + " brush=$00F2BEA8"));
    b->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(b->Hot());
    auto hot = paint(false);
    EXPECT_TRUE(has(hot, "FrameRect" + whole + " brush=$00EEB49C"));
    b->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(b->Hot());
}

}  // namespace rzgedit_test
