// The Unicode edit, memo and edit-button headless: wide text and selection,
// the key-press rule for characters above U+00FF, window recreation, the
// memo's style and the edit-button's keys and button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "EditorControlsUtil.h"
#include "Forms.h"
#include "ZudUni.h"

namespace zud_uni_controls_test {

namespace {

// A fresh form and edit for each test. Form must stay declared before Edit, because members are
// built in that order and Edit's initializer uses Form.get(). The handler captures this, so an
// instance has to stay where it was built.
struct TEditOnForm {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TZudUniEdit* Edit = new TZudUniEdit(Form.get());
    std::vector<int> Pressed;
    TEditOnForm()
    {
        Edit->SetParent(Form.get());
        Edit->HandleNeeded();
        Edit->OnKeyPress = [this](TObject*, wchar_t& Key) { Pressed.push_back(int(Key)); };
    }
};

TEST(ZudUniEdit, CharactersAboveLatin1ReachOnKeyPressAs255AndAreTypedAsThemselves)
{
    TEditOnForm e;
    for (char16_t c : u"日本") {
        // Looping over a literal also visits its terminating null, here as a third element, which
        // would otherwise be sent as a key.
        if (c)
            e.Edit->Perform(WM_CHAR, WPARAM(c), 0);
    }
    e.Edit->Perform(WM_CHAR, WPARAM(0xE9), 0);   // é stays itself
    // The handler sees 255 for both 日 and 本, so it cannot tell them apart, while 0xE9 fits in the
    // Latin-1 range and arrives unchanged.
    EXPECT_EQ(e.Pressed, (std::vector<int>{255, 255, 0xE9}));
    EXPECT_EQ(e.Edit->Text(), u"日本é");
}

TEST(ZudUniEdit, WhatTheKeyPressHandlerDoesWithTheStandIn)
{
    struct Case {
        const char* Name;
        wchar_t Replace;   // what the handler leaves in place of 255
        std::u16string Text;
    };
    const Case cases[] = {
        {"left at 255: the real character", 255, u"語"},
        {"cleared: nothing typed", 0, u""},
        {"replaced: the replacement typed", L'x', u"x"},
    };
    for (const Case& c : cases) {
        TEditOnForm e;
        // This takes the place of the fixture's handler. Only a Key of 255 is rewritten, so a
        // control that passed the real character through would ignore Replace and fail the last
        // two cases.
        e.Edit->OnKeyPress = [&](TObject*, wchar_t& Key) {
            if (Key == 255)
                Key = c.Replace;
        };
        e.Edit->Perform(WM_CHAR, WPARAM(u'語'), 0);
        EXPECT_EQ(e.Edit->Text(), c.Text) << c.Name;
    }
}

TEST(ZudUniEdit, WideTextAndSelection)
{
    TEditOnForm e;
    int changes = 0;
    e.Edit->OnChange = [&](TObject*) { ++changes; };
    e.Edit->SetText(u"日本𠮷語");
    EXPECT_EQ(changes, 1);
    e.Edit->SetText(u"日本𠮷語");   // the same text: no change
    EXPECT_EQ(changes, 1);
    // Positions count characters, not UTF-16 units: 𠮷 is a surrogate pair, yet start 1 with length
    // 2 selects 本𠮷, which is three units long.
    e.Edit->SetSelStart(1);
    e.Edit->SetSelLength(2);
    EXPECT_EQ(e.Edit->SelText(), u"本𠮷");
    e.Edit->SetSelText(u"ア");
    EXPECT_EQ(e.Edit->Text(), u"日ア語");
    // One more than before: replacing the selection reports a single change, and moving the
    // selection reports none.
    EXPECT_EQ(changes, 2);
    // The class library's own view of it is the same text in UTF-8.
    EXPECT_EQ(static_cast<TControl*>(e.Edit)->Text(), "日ア語");
}

TEST(ZudUniEdit, TextSurvivesANewWindowAndLivesWithoutOne)
{
    TEditOnForm e;
    e.Edit->SetText(u"換気扇");
    e.Edit->RecreateWnd();
    EXPECT_TRUE(e.Edit->HandleAllocated());
    EXPECT_EQ(e.Edit->Text(), u"換気扇");
    // From here the edit has no window, so SetText and Text must work on text kept in the control
    // itself.
    e.Edit->DestroyHandle();
    e.Edit->SetText(u"給気");
    EXPECT_EQ(e.Edit->Text(), u"給気");
    // Asking for the handle must yield a window again, and the text set while there was none has
    // to be in it.
    EXPECT_NE(e.Edit->Handle(), nullptr);
    EXPECT_EQ(e.Edit->Text(), u"給気");
}

// ---- Memo --------------------------------------------------------------------------------

class TTestMemo : public TZudUniMemo {
public:
    using TZudUniMemo::TZudUniMemo;
    using TZudUniCustomMemo::SetWantReturns;
    using TZudUniCustomMemo::SetWantTabs;
};

TEST(ZudUniMemo, StartsAsAWideNonWrappingMultiLineEdit)
{
    TForm form(nullptr);
    auto* memo = new TTestMemo(&form);
    memo->SetParent(&form);
    EXPECT_EQ(memo->Width(), 200);
    EXPECT_EQ(memo->Height(), 100);
    EXPECT_FALSE(memo->AutoSize());
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_EQ(memo->ScrollBars(), ssNone);
    EXPECT_EQ(memo->Font()->Charset(), 255);
    memo->HandleNeeded();
    DWORD style = memo->WindowStyle();
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_AUTOHSCROLL);
    EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));

    // Text goes in before the style changes so that the last check can show it survived them, line
    // break included.
    memo->SetText(u"一行目\r\n二行目");
    memo->SetWordWrap(true);
    memo->SetScrollBars(ssVertical);
    style = memo->WindowStyle();
    // Wrapping and automatic horizontal scrolling exclude each other, so switching word wrap on
    // has to remove this bit.
    EXPECT_FALSE(style & ES_AUTOHSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
    memo->SetScrollBars(ssBoth);
    // Both bits are compared against the full mask, since a plain truth test would pass with just
    // one scroll bar present.
    EXPECT_TRUE((memo->WindowStyle() & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(memo->Text(), u"一行目\r\n二行目");
}

TEST(ZudUniMemo, DialogCodeFollowsWantsTabsAndWantsReturns)
{
    struct Case {
        bool Tabs, Returns;
        bool WantTab, WantAllKeys;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, false, true},
        {true, true, true, true},
    };
    // Each row gets its own form and memo, so no flag carries over from the row before.
    for (const Case& c : cases) {
        TForm form(nullptr);
        auto* memo = new TTestMemo(&form);
        memo->SetParent(&form);
        memo->SetWantTabs(c.Tabs);
        memo->SetWantReturns(c.Returns);
        const LRESULT code = memo->Perform(WM_GETDLGCODE);
        EXPECT_EQ((code & DLGC_WANTTAB) != 0, c.WantTab) << c.Tabs << c.Returns;
        EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, c.WantAllKeys) << c.Tabs << c.Returns;
        // Characters are wanted in all four combinations, whatever the two flags say.
        EXPECT_TRUE(code & DLGC_WANTCHARS);
    }
}

// ---- Edit-button -----------------------------------------------------------------------

TEST(ZudUniEditBtn, StartsEmptyAndKeepsTheEditButtonsRulesOnWideText)
{
    TEditorHost h;
    auto* e = h.Add(new TZudUniEditBtn(h.Form.get()));
    EXPECT_EQ(e->Text(), u"");
    EXPECT_EQ(e->Font()->Charset(), 255);
    std::vector<TObject*> clicks;
    std::vector<int> pressed;
    e->OnClickBtn = [&](TObject* Sender) { clicks.push_back(Sender); };
    e->OnKeyPress = [&](TObject*, wchar_t& Key) { pressed.push_back(int(Key)); };

    e->Perform(WM_CHAR, WPARAM(u'風'), 0);
    e->Perform(WM_CHAR, WPARAM(u'量'), 0);
    EXPECT_EQ(e->Text(), u"風量");
    EXPECT_EQ(pressed, (std::vector<int>{255, 255}));
    e->SetSelStart(1);
    e->SetSelLength(1);
    EXPECT_EQ(e->SelText(), u"量");
    e->SetSelText(u"𠮷");
    EXPECT_EQ(e->Text(), u"風𠮷");

    // Locked: no typing and no key-press event, but F4 still clicks.
    e->SetEditorEnabled(false);
    e->Perform(WM_CHAR, WPARAM(u'量'), 0);
    EXPECT_EQ(e->Text(), u"風𠮷");
    // Still the two presses from before the lock; the handler must not run for the refused
    // character.
    EXPECT_EQ(pressed.size(), 2u);
    e->Perform(WM_KEYDOWN, VK_F4, 0);
    // The embedded button reports its holder.
    const LPARAM at = MAKELPARAM(5, 5);
    // A click takes both messages, press and then release, at a point inside the button.
    e->Button()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    e->Button()->Perform(WM_LBUTTONUP, 0, at);
    // The sender tells the two routes apart: F4 reports the edit itself, the mouse reports the
    // embedded button.
    EXPECT_EQ(clicks, (std::vector<TObject*>{e, e->Button()}));

    // The window is recreated while the control is still locked, and the text must come through
    // all the same.
    e->RecreateWnd();
    EXPECT_EQ(e->Text(), u"風𠮷");
}

}  // namespace

}  // namespace zud_uni_controls_test
