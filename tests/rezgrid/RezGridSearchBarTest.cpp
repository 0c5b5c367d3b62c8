// The search bar under a table: its panel's layout and look, typing into its
// edit, the find buttons, the highlight toggle, Return, closing, and keeping
// the current row clear of the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"
#include "RezGrid.h"
#include "RezObj.h"
#include "Windows.h"

namespace rez_grid_search_bar_test {

namespace {

// One call of OnSearchFooterAction. The defaulted comparison covers all the fields, so comparing
// vectors of these checks the number and order of the reports as well as their contents.
struct TAction {
    std::string Value;
    // Both are -1 when the search found nothing.
    int Col, Row;
    TSearchAction Kind;
    bool operator==(const TAction&) const = default;
};

// A table of 4 columns and 8 rows, one fixed of each. Column-wise the first
// "東京" is (1,3); row-wise it would be (2,1).
class Bar : public ::testing::Test {
protected:
    // Every test starts at (3,6), an empty cell no search ends on, so a cell that did not move can
    // be told from one the search chose. The handler is set before the bar is shown.
    void SetUp() override {
        G = std::make_unique<TRezUzevirOraz>(nullptr);
        G->SetColCount(4);
        G->SetRowCount(8);
        // Indexed by row and then column, while SetCells and Cells take the column first. The
        // fixed cells (1,0) and (0,1) hold "東京" on purpose: a search that reached them would stop
        // there instead of at (1,3).
        const char* Cells[8][4] = {
            {"", "東京列", "列2", "列3"},
            {"東京", "大阪", "東京都", "x"},
            {"", "名古屋", "", "TOKYO"},
            {"", "東京タワー", "", ""},
            {"", "京都", "tokyo", ""},
            {"", "", "", "東京駅"},
            {"", "", "", ""},
            {"", "", "", ""},
        };
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 4; ++c) G->SetCells(c, r, Cells[r][c]);
        G->FocusCell(3, 6);
        G->OnSearchFooterAction = [this](TObject*, const std::string& V, int C, int R, TSearchAction A) {
            Actions.push_back({V, C, R, A});
        };
        G->SearchFooter()->SetVisible(true);
        P = G->SearchPanel();
        ASSERT_NE(P, nullptr);
    }
    // Replaces the whole text in one change, so one call leads to at most one search and one
    // report, however long the text is.
    void Type(const std::string& Text) { P->EditControl()->SetText(Text); }
    // Press and release both fall at (4,4), which lies inside even the 14 x 14 close button. A
    // release outside the button would not count as a click.
    static void Click(TControl* C) {
        C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        C->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    // X is the column and Y the row, the same order as in TAction.
    TPoint Current() const { return TPoint(G->Col(), G->Row()); }

public:   // the cases of a table reach them too
    // A lambda in a derived test may not reach a protected member through a plain Bar&, hence the
    // public access.
    std::unique_ptr<TRezUzevirOraz> G;
    // The panel belongs to the table, so this pointer is good only as long as G holds the same
    // table. SetUp fetches it anew.
    TSearchPanel* P = nullptr;
    // SetUp does not empty this. A test that compares it clears it just before the step it looks
    // at.
    std::vector<TAction> Actions;
};

}  // namespace

// ---- The panel -----------------------------------------------------------------------------

TEST(SearchBarPanel, ANewTableHasItHiddenAndZeroHigh) {
    // Made without the fixture, whose SetUp already shows the bar.
    TRezUzevirOraz G(nullptr);
    TSearchPanel* P = G.SearchPanel();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Owner(), &G);
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(P->Height(), 0);
    EXPECT_EQ(P->Align(), alBottom);
    G.SearchFooter()->SetVisible(true);
    EXPECT_TRUE(P->Visible());
    EXPECT_EQ(P->Height(), 32);
    EXPECT_EQ(P->EditControl()->Height(), 21);
    // Hiding must take the height back to 0 as well, not just clear the visible flag.
    G.SearchFooter()->SetVisible(false);
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(P->Height(), 0);
}

TEST_F(Bar, ControlsSitAtTheirPlaces) {
    struct Case {
        const char* Name;
        TControl* Control;
        TRect Want;   // left, top, width, height
    };
    // From the edit on, each control starts 5 pixels after the one before it ends: 25 + 110 + 5 =
    // 140, 140 + 90 + 5 = 235, then 330 and 425. The width of the match-case box is read from the
    // control itself, so only its place and height are fixed here.
    const Case Cases[] = {
        {"close", P->CloseButton(), TRect(5, 7, 14, 14)},
        {"edit", P->EditControl(), TRect(25, 6, 110, 21)},
        {"find next", P->ForwardButton(), TRect(140, 5, 90, 23)},
        {"find previous", P->BackwardButton(), TRect(235, 5, 90, 23)},
        {"highlight", P->HighlightButton(), TRect(330, 5, 90, 23)},
        {"match case", P->MatchCase(), TRect(425, 8, P->MatchCase()->Width(), 17)},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.Control->Left(), C.Want.Left) << C.Name;
        EXPECT_EQ(C.Control->Top(), C.Want.Top) << C.Name;
        EXPECT_EQ(C.Control->Width(), C.Want.Right) << C.Name;
        EXPECT_EQ(C.Control->Height(), C.Want.Bottom) << C.Name;
        EXPECT_TRUE(C.Control->Visible()) << C.Name;
    }
    EXPECT_EQ(P->HighlightButton()->Style(), tasCheck);
    EXPECT_TRUE(P->CloseButton()->Caption().empty());
}

// Each setting is made on the footer object and read back from the panel's controls, with the bar
// already shown. No repaint or second showing is needed in between.
TEST_F(Bar, SettingsReachThePanel) {
    TSearchFooter* F = G->SearchFooter();
    F->SetFindNextCaption("次へ");
    F->SetFindPrevCaption("前へ");
    F->SetHighLightCaption("強調");
    F->SetMatchCaseCaption("大小区別");
    F->SetHintFindNext("");
    F->SetHintClose("閉じる");
    F->SetColor(0x102030);
    F->SetColorTo(clNone);
    TFont Font;
    Font.SetName("ＭＳ Ｐゴシック");
    Font.SetHeight(-12);
    // Bold tells the buttons apart below: the find button takes the whole font, the highlight
    // toggle takes name and height but not the style.
    Font.SetStyle(TFontStyles{fsBold});
    F->SetFont(&Font);
    EXPECT_EQ(P->ForwardButton()->Caption(), "次へ");
    EXPECT_EQ(P->BackwardButton()->Caption(), "前へ");
    EXPECT_EQ(P->HighlightButton()->Caption(), "強調");
    EXPECT_EQ(P->MatchCase()->Caption(), "大小区別");
    EXPECT_FALSE(P->ForwardButton()->ShowHint());   // no hint text, no hint
    EXPECT_EQ(P->CloseButton()->Hint(), "閉じる");
    EXPECT_TRUE(P->CloseButton()->ShowHint());
    // This hint was not set above, so the default text is still there. It is compared letter by
    // letter.
    EXPECT_EQ(P->BackwardButton()->Hint(), "Find previous occurence");
    EXPECT_TRUE(P->HighlightButton()->ShowHint());
    EXPECT_EQ(P->Color(), TColor(0x102030));
    EXPECT_EQ(P->ColorTo(), clNone);
    EXPECT_EQ(P->Font()->Name(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(P->ForwardButton()->Font()->Name(), "ＭＳ Ｐゴシック");
    EXPECT_TRUE(P->ForwardButton()->Font()->Style().Contains(fsBold));
    EXPECT_EQ(P->HighlightButton()->Font()->Name(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(P->HighlightButton()->Font()->Height(), -12);
    EXPECT_TRUE(P->HighlightButton()->Font()->Style().Empty());

    // Hidden controls: no height; the match-case box moves into the toggle's place.
    F->SetShowHighLight(false);
    F->SetShowFindPrev(false);
    F->SetShowMatchCase(false);
    F->SetShowClose(false);
    EXPECT_FALSE(P->HighlightButton()->Visible());
    EXPECT_EQ(P->HighlightButton()->Height(), 0);
    EXPECT_EQ(P->BackwardButton()->Height(), 0);
    EXPECT_EQ(P->ForwardButton()->Height(), 23);
    EXPECT_FALSE(P->MatchCase()->Visible());
    EXPECT_EQ(P->MatchCase()->Height(), 0);
    // The place is worked out even while the box itself is hidden: with the toggle gone it takes
    // the toggle's left edge, 330, instead of 330 + 90 + 5 = 425.
    EXPECT_EQ(P->MatchCase()->Left(), 330);
    EXPECT_FALSE(P->CloseButton()->Visible());
    F->SetShowHighLight(true);
    F->SetShowMatchCase(true);
    EXPECT_EQ(P->MatchCase()->Left(), 425);
    EXPECT_EQ(P->MatchCase()->Height(), 17);
}

// Theme adaption wins over the control style: with it on, the buttons are flat and adapting
// whatever the style. With it off, csFlat gives flat buttons, csWinXP the XP look and csClassic
// neither.
TEST_F(Bar, ButtonLookFollowsTheControlStyleAndTheTheme) {
    struct Case {
        TControlLookStyle Style;
        bool Adapt;
        bool Flat, XP, ThemeAdapt;
    };
    const Case Cases[] = {
        {csFlat, false, true, false, false},
        {csWinXP, false, false, true, false},
        {csClassic, false, false, false, false},
        {csWinXP, true, true, false, true},   // adapting keeps them flat
        {csClassic, true, true, false, true},
    };
    for (const Case& C : Cases) {
        // A new table for each case, so no look is carried over from the case before.
        TRezUzevirOraz T(nullptr);
        T.ControlLook()->SetControlStyle(C.Style);
        T.SetAutoThemeAdapt(C.Adapt);
        T.SearchFooter()->SetVisible(true);
        for (TRezGridButton* B : {T.SearchPanel()->ForwardButton(), T.SearchPanel()->BackwardButton(),
                                  T.SearchPanel()->HighlightButton()}) {
            EXPECT_EQ(B->Flat(), C.Flat) << C.Style << C.Adapt;
            EXPECT_EQ(B->AutoXPStyle(), C.XP) << C.Style << C.Adapt;
            EXPECT_EQ(B->AutoThemeAdapt(), C.ThemeAdapt) << C.Style << C.Adapt;
        }
    }
}

// ---- Typing ---------------------------------------------------------------------------------

TEST_F(Bar, TypingFindsColumnWiseFromTheTopLeftAndTurnsRedOnAMiss) {
    // Each change searches again from the first scrolling cell, not from the current one. For
    // "東京都" column 1 has no match, so the search goes on to column 2 and stops at (2,1). A miss is
    // still reported, with -1 for column and row, while an empty text starts no search, reports
    // nothing and clears the red.
    struct Step {
        const char* Text;
        TPoint Cell;          // the current cell afterwards
        TColor EditColor;
        std::vector<TAction> Reported;
    };
    const Step Steps[] = {
        {"東", TPoint(1, 3), clWindow, {{"東", 1, 3, saFindFirst}}},
        {"東京", TPoint(1, 3), clWindow, {{"東京", 1, 3, saFindFirst}}},
        {"東京都", TPoint(2, 1), clWindow, {{"東京都", 2, 1, saFindFirst}}},
        {"東京都x", TPoint(2, 1), clRed, {{"東京都x", -1, -1, saFindFirst}}},   // the cell stays
        {"", TPoint(2, 1), clWindow, {}},
        // "TOKYO" (3,2) lies earlier by rows, "tokyo" (2,4) by columns.
        {"TOKYO", TPoint(2, 4), clWindow, {{"TOKYO", 2, 4, saFindFirst}}},
    };
    for (const Step& S : Steps) {
        // Emptied before each step, so a second report for the same change would show up as a
        // difference.
        Actions.clear();
        Type(S.Text);
        EXPECT_EQ(Current(), S.Cell) << S.Text;
        EXPECT_EQ(P->EditControl()->Color(), S.EditColor) << S.Text;
        EXPECT_EQ(Actions, S.Reported) << S.Text;
    }
    // The fixed row and column are not searched.
    Type("東京列");
    // "東京列" stands only in the fixed row, at (1,0), so the miss shows that this row was left out.
    EXPECT_EQ(P->EditControl()->Color(), clRed);
}

TEST_F(Bar, TheSearchButtonsAreEnabledExactlyWhileTheEditHoldsText) {
    // A table whose edit was never typed into must start with the buttons disabled, not just reach
    // that state on a change.
    TRezUzevirOraz Fresh(nullptr);
    TSearchPanel* N = Fresh.SearchPanel();
    EXPECT_FALSE(N->ForwardButton()->Enabled());
    EXPECT_FALSE(N->BackwardButton()->Enabled());
    EXPECT_FALSE(N->HighlightButton()->Enabled());
    // The texts alternate so that the buttons are seen going both ways, twice.
    for (const char* Text : {"a", "", "東", ""}) {
        Type(Text);
        // Looking at the first byte is enough, also for a character of several bytes.
        const bool Any = *Text != '\0';
        EXPECT_EQ(P->ForwardButton()->Enabled(), Any) << Text;
        EXPECT_EQ(P->BackwardButton()->Enabled(), Any) << Text;
        EXPECT_EQ(P->HighlightButton()->Enabled(), Any) << Text;
        EXPECT_TRUE(P->CloseButton()->Enabled()) << Text;
    }
}

TEST_F(Bar, TheOwnerMayTakeOverTheSearchAndAutoSearchOffTypesOnly) {
    std::vector<std::string> Seen;
    bool Default = false;
    // The handler gets the table as sender, not the edit, and finds DefaultSearch already true.
    // Leaving it alone keeps the built-in search; setting it to false stops both the search and
    // its report.
    G->OnSearchEditChange = [&](TObject* S, const std::string& V, bool& DefaultSearch) {
        EXPECT_EQ(S, G.get());
        EXPECT_TRUE(DefaultSearch);
        Seen.push_back(V);
        DefaultSearch = Default;
    };
    Type("東京");
    EXPECT_EQ(Seen, std::vector<std::string>{"東京"});
    EXPECT_EQ(Current(), TPoint(3, 6));
    EXPECT_TRUE(Actions.empty());

    // The handler now allows the search, so from here on it is AutoSearch alone that holds it
    // back.
    Default = true;
    G->SearchFooter()->SetAutoSearch(false);
    Type("大阪");
    EXPECT_EQ(Current(), TPoint(3, 6));
    EXPECT_TRUE(Actions.empty());
    G->SearchFooter()->SetAutoSearch(true);
    Type("大");
    EXPECT_EQ(Current(), TPoint(1, 1));
}

// ---- Find next and previous ---------------------------------------------------------------

TEST_F(Bar, ButtonsStepThroughTheMatchesAndStartOverAfterTheLast) {
    Type("東京");   // (1,3)
    ASSERT_EQ(Current(), TPoint(1, 3));
    Actions.clear();
    struct Press {
        TRezGridButton* Button;
        TPoint Want;   // (-1,-1): nothing found, the cell stays
    };
    // By columns the matches are (1,3), (2,1) and (3,5). Running off either end gives one miss,
    // and only the next press wraps: forward to the first match, backward to the last. The miss
    // going backward therefore comes at (1,3), and the press after it lands on (3,5).
    const std::vector<Press> Presses = {
        {P->ForwardButton(), TPoint(2, 1)},
        {P->ForwardButton(), TPoint(3, 5)},
        {P->ForwardButton(), TPoint(-1, -1)},
        {P->ForwardButton(), TPoint(1, 3)},   // from the first cell again
        {P->BackwardButton(), TPoint(-1, -1)},
        {P->BackwardButton(), TPoint(3, 5)},
        {P->BackwardButton(), TPoint(2, 1)},
    };
    TPoint Cell = Current();
    for (const Press& B : Presses) {
        Actions.clear();
        Click(B.Button);
        // After a miss the expected cell stays the one of the last hit, while the report checked
        // below carries (-1,-1).
        if (B.Want.X >= 0) Cell = B.Want;
        EXPECT_EQ(Current(), Cell);
        const TSearchAction Kind = B.Button == P->ForwardButton() ? saFindNext : saFindPrevious;
        EXPECT_EQ(Actions, (std::vector<TAction>{{"東京", B.Want.X, B.Want.Y, Kind}}));
    }
    EXPECT_EQ(P->EditControl()->Color(), clWindow);
}

TEST_F(Bar, WithoutAutoSearchTwoPressesStepToTheSecondMatchAndNewTextRestarts) {
    G->SearchFooter()->SetAutoSearch(false);
    struct Step {
        const char* Text;   // typed before the press
        TPoint Want;
    };
    // "大阪" at (1,1) lies before (2,1) in column order. A search that went on from the current cell
    // would miss it, so finding it proves that new text starts over.
    const Step Steps[] = {
        {"東京", TPoint(1, 3)},
        {nullptr, TPoint(2, 1)},
        {"大阪", TPoint(1, 1)},   // restarted
        {"東京", TPoint(1, 3)},
        {nullptr, TPoint(2, 1)},
    };
    for (const Step& S : Steps) {
        // A null text leaves the edit untouched. Setting the same text again could count as a
        // change and restart the search.
        if (S.Text) Type(S.Text);
        Click(P->ForwardButton());
        EXPECT_EQ(Current(), S.Want) << (S.Text ? S.Text : "(again)");
    }
}

TEST_F(Bar, OptionsNarrowTheSearch) {
    struct Case {
        const char* Name;
        std::function<void(Bar&)> Set;
        const char* Text;
        TPoint Want;   // (-1,-1): red edit
    };
    // "京" is also inside "東京タワー" at (1,3), so only matching at the start leads to "京都" at (1,4).
    // With case ignored "tokyo" at (2,4) comes first by columns; with case matched it is skipped
    // for (3,2), and "Tokyo" fits neither. Column 4 equals the column count, so it is out of range
    // and the whole grid is searched.
    const std::vector<Case> Cases = {
        {"whole grid", [](Bar&) {}, "東京", TPoint(1, 3)},
        {"search column 2", [](Bar& B) { B.G->SearchFooter()->SetSearchColumn(2); }, "東京", TPoint(2, 1)},
        {"search column 3", [](Bar& B) { B.G->SearchFooter()->SetSearchColumn(3); }, "東京", TPoint(3, 5)},
        {"column = count ignored", [](Bar& B) { B.G->SearchFooter()->SetSearchColumn(4); }, "東京", TPoint(1, 3)},
        {"column beyond ignored", [](Bar& B) { B.G->SearchFooter()->SetSearchColumn(40); }, "東京", TPoint(1, 3)},
        {"active column only",
         [](Bar& B) {
             // The active column is taken from the current cell, so the focus has to move to
             // column 3 before the text is typed.
             B.G->FocusCell(3, 1);
             B.G->SearchFooter()->SetSearchActiveColumnOnly(true);
         },
         "東京", TPoint(3, 5)},
        {"match start", [](Bar& B) { B.G->SearchFooter()->SetSearchMatchStart(true); }, "京", TPoint(1, 4)},
        {"match case", [](Bar& B) { B.P->MatchCase()->SetChecked(true); }, "TOKYO", TPoint(3, 2)},
        {"case ignored", [](Bar&) {}, "TOKYO", TPoint(2, 4)},
        {"match case miss", [](Bar& B) { B.P->MatchCase()->SetChecked(true); }, "Tokyo", TPoint(-1, -1)},
    };
    for (const Case& C : Cases) {
        // Builds a new table inside the same test, so that an option set by one case cannot reach
        // the next. SetUp replaces G and P, which makes pointers kept from an earlier case
        // invalid.
        TearDown();
        SetUp();
        // The option must be in place first, because the text change below runs the search at
        // once.
        C.Set(*this);
        Type(C.Text);
        if (C.Want.X < 0) {
            EXPECT_EQ(P->EditControl()->Color(), clRed) << C.Name;
        } else {
            EXPECT_EQ(Current(), C.Want) << C.Name;
        }
    }
}

// ---- Return ---------------------------------------------------------------------------------

TEST_F(Bar, ReturnFindsNextWithoutABeepOrALineBreak) {
    Type("東京");
    TRetEdit* E = P->EditControl();
    std::vector<wchar_t> Pressed;
    E->OnKeyPress = [&](TObject*, wchar_t& Key) { Pressed.push_back(Key); };
    // Asking for all keys keeps a surrounding dialog from taking Return for its default button.
    EXPECT_NE(E->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
    // The count runs on across tests, so it is compared with its value here rather than with 0.
    const unsigned Beeps = MessageBeepCount();
    Actions.clear();
    EXPECT_NE(E->Perform(WM_KEYDOWN, VK_RETURN, 1), 0);
    EXPECT_EQ(E->Perform(WM_CHAR, VK_RETURN, 1), 0);
    EXPECT_EQ(Current(), TPoint(2, 1));
    // Key down and character are two messages, but together they may step only once. A search on
    // both would end at (3,5) with two reports.
    EXPECT_EQ(Actions, (std::vector<TAction>{{"東京", 2, 1, saFindNext}}));
    EXPECT_EQ(E->Text(), "東京");
    // The owner's handler still sees Return, exactly once, although the edit does not insert it.
    EXPECT_EQ(Pressed, std::vector<wchar_t>{L'\r'});
    EXPECT_EQ(MessageBeepCount(), Beeps);
    // Other keys take the normal way.
    E->SetSelStart(2);
    // The caret was put behind the second character, so this makes "東京都". The change searches as
    // usual and finds (2,1), which is already the current cell.
    E->Perform(WM_CHAR, L'都', 0);
    EXPECT_EQ(E->Text(), "東京都");
    EXPECT_EQ(Current(), TPoint(2, 1));
}

// ---- Highlighting and closing --------------------------------------------------------------

TEST_F(Bar, TheToggleHighlightsEachChangeAndHidingTheBarRemovesIt) {
    Type("京");
    Click(P->HighlightButton());
    ASSERT_TRUE(P->HighlightDown());
    EXPECT_EQ(G->Cells(1, 3), "東<hi>京</hi>タワー");
    EXPECT_EQ(G->Cells(1, 4), "<hi>京</hi>都");
    EXPECT_EQ(G->Cells(1, 0), "東京列");   // fixed cells stay
    EXPECT_EQ(G->Cells(0, 1), "東京");

    // Each change highlights the new text only; the tags do not hide matches.
    Type("東京");
    EXPECT_EQ(Current(), TPoint(1, 3));
    EXPECT_EQ(G->Cells(1, 3), "<hi>東京</hi>タワー");
    // This cell matched "京" but not "東京", so it must be back to its bare text.
    EXPECT_EQ(G->Cells(1, 4), "京都");
    EXPECT_EQ(G->Cells(3, 5), "<hi>東京</hi>駅");
    // Stepping has to see through the tags too, since the next match at (2,1) is tagged by now.
    Click(P->ForwardButton());
    EXPECT_EQ(Current(), TPoint(2, 1));

    // A miss clears them.
    Type("東京x");
    EXPECT_EQ(G->Cells(1, 3), "東京タワー");
    Type("東京");
    EXPECT_EQ(G->Cells(1, 3), "<hi>東京</hi>タワー");

    // The toggle up removes them; down again puts them back.
    Click(P->HighlightButton());
    EXPECT_FALSE(P->HighlightDown());
    EXPECT_EQ(G->Cells(2, 1), "東京都");
    Click(P->HighlightButton());
    // The toggle going down marks the text already in the edit; nothing needs to be typed again.
    EXPECT_EQ(G->Cells(2, 1), "<hi>東京</hi>都");

    // The toggle is still down here, so hiding the bar has to remove the tags by itself.
    G->SearchFooter()->SetVisible(false);
    EXPECT_EQ(G->Cells(2, 1), "東京都");
    EXPECT_EQ(G->Cells(3, 5), "東京駅");
}

// The close event comes first, while the bar still counts as visible, and comes once. Only then is
// the bar hidden, and the highlighting goes with it.
TEST_F(Bar, TheCloseButtonTellsTheOwnerThenHidesTheBar) {
    Type("東京");
    Click(P->HighlightButton());
    std::vector<std::string> Log;
    G->OnSearchFooterClose = [&](TObject* S) {
        EXPECT_EQ(S, G.get());
        Log.push_back(G->SearchFooter()->Visible() ? "close while shown" : "close after");
    };
    Click(P->CloseButton());
    EXPECT_EQ(Log, std::vector<std::string>{"close while shown"});
    EXPECT_FALSE(G->SearchFooter()->Visible());
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(P->Height(), 0);
    EXPECT_EQ(G->Cells(1, 3), "東京タワー");
}

// ---- Bad input -----------------------------------------------------------------------------

TEST_F(Bar, LongAndMarkupLikeTextsLeaveTheCellsAsTheyWere) {
    // These cells hold angle brackets of their own. Taking out the highlight tags must not take
    // those along.
    G->SetCells(1, 6, "1 < 2 > 0");
    G->SetCells(2, 6, "<<>>");
    G->SetCells(1, 7, std::string(10000, 'a'));
    std::vector<std::string> Before;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) Before.push_back(G->Cells(c, r));

    Type(std::string(10000, 'a'));
    EXPECT_EQ(Current(), TPoint(1, 7));
    // One character longer than the longest cell, so nothing can match and the edit turns red.
    Type(std::string(10001, 'a'));
    EXPECT_EQ(P->EditControl()->Color(), clRed);

    Type("<");
    Click(P->HighlightButton());
    EXPECT_EQ(Current(), TPoint(1, 6));
    // The toggle is down, so each text adds and removes tags in turn, including texts that look
    // like the tags themselves.
    for (const char* Text : {">", "<>", "< 2 >", "<hi>", "</hi>", "&lt;"}) Type(Text);
    Click(P->HighlightButton());
    std::vector<std::string> After;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) After.push_back(G->Cells(c, r));
    // With the toggle up again every cell, fixed ones included, must equal the snapshot taken
    // before the first search.
    EXPECT_EQ(After, Before);
}

// ---- Keeping the current row clear of the bar ----------------------------------------------

TEST(SearchBarRows, TheTopRowMovesByTwoAtMostAndNeverPastTheLastTopRow) {
    struct Case {
        const char* Name;
        int MatchRow;   // where the only match sits
        int Top;        // top row before typing
        int WantTop;    // -1: the last top row
    };
    // Measures how many rows a table of default size shows, so the cases do not depend on a fixed
    // number.
    TRezUzevirOraz Probe(nullptr);
    Probe.SetRowCount(100);
    const int Visible = Probe.VisibleRowCount();
    // With more than 4 visible rows, the line above the last one lies below row 3, so the cases
    // stay distinct.
    ASSERT_GT(Visible, 4);
    const int LastTop = 100 - Visible;
    // If 10 rows were visible, top row 1 would show rows 1 to 10. A match in row 10 moves the top
    // to 3, leaving two lines below it, while row 9 moves nothing. Row 99 needs top row 90 to be
    // seen at all, and since that is the last top row the two extra lines are not added.
    const Case Cases[] = {
        {"well above the bar", 3, 1, 1},
        {"on the last visible line", Visible, 1, 3},
        {"on the line above it", Visible - 1, 1, 1},
        {"the last row", 99, 1, LastTop},
        {"one before the last", 98, LastTop, LastTop},
    };
    for (const Case& C : Cases) {
        TRezUzevirOraz G(nullptr);
        G.SetColCount(3);
        G.SetRowCount(100);
        G.SetCells(1, C.MatchRow, "目印");
        G.SearchFooter()->SetVisible(true);
        // Set before typing, because the text change both moves to the match and adjusts the top
        // row.
        G.SetTopRow(C.Top);
        G.SearchPanel()->EditControl()->SetText("目印");
        EXPECT_EQ(G.Row(), C.MatchRow) << C.Name;
        EXPECT_EQ(G.TopRow(), C.WantTop) << C.Name;
        EXPECT_LE(G.TopRow(), LastTop) << C.Name;
    }
}

// ---- Copies and edits ----------------------------------------------------------------------

TEST(SearchBarCopy, ACopiedTableShowsTheCopiedBar) {
    TRezUzevirOraz From(nullptr), To(nullptr);
    From.SearchFooter()->SetVisible(true);
    From.SearchFooter()->SetFindNextCaption("次");
    // The copy has to reach the target's own panel as well, which until now was hidden and zero
    // high.
    To.Assign(&From);
    EXPECT_TRUE(To.SearchFooter()->Visible());
    EXPECT_TRUE(To.SearchPanel()->Visible());
    EXPECT_EQ(To.SearchPanel()->Height(), 32);
    EXPECT_EQ(To.SearchPanel()->ForwardButton()->Caption(), "次");
}

// ---- Painting ------------------------------------------------------------------------------

TEST_F(Bar, ThePanelPaintsA32StepGradientOrItsPlainColour) {
    // Made wide enough that x 480 lies to the right of the match-case box, which starts at 425.
    P->SetBounds(0, 0, 500, 32);
    auto Own = std::make_unique<TBitmapCanvas>(500, 32);
    // The panel takes over the canvas below, so a plain pointer is kept for reading pixels. It is
    // good until the panel gets another canvas.
    TBitmapCanvas* S = Own.get();
    P->SetCanvas(std::move(Own));
    G->SearchFooter()->SetColor(0x000000);
    G->SearchFooter()->SetColorTo(0xF8F8F8);
    P->Perform(WM_PAINT);
    // Bands of one pixel: row y has from + y * (to - from) / 32, rounded; x 480 is clear of the controls.
    for (int y : {0, 1, 16, 31}) {
        // 0xF8 is 248, a step of 7.75 a row: 0 for row 0, 8 for row 1, 124 for row 16 and 240 for
        // row 31. The last row stops one step short of the end colour.
        const int V = int(std::lround(y * 0xF8 / 32.0));
        EXPECT_EQ(S->Pixels(480, y), TColor(RGB(V, V, V))) << y;
    }
    // Without an end colour the panel is filled with the plain one, so its first and last rows
    // must be equal.
    G->SearchFooter()->SetColorTo(clNone);
    G->SearchFooter()->SetColor(0x3060C0);
    P->Perform(WM_PAINT);
    for (int y : {0, 31}) EXPECT_EQ(S->Pixels(480, y), TColor(0x3060C0)) << y;
}

TEST_F(Bar, ButtonsShowTheGlyphOfTheirState) {
    // The close glyph fills the 14 x 14 button: a cross, on a red square when hot or down.
    TRezGridButton* Close = P->CloseButton();
    // Paints on a new canvas each time, filled with fuchsia so that a pixel left unpainted would
    // show. It returns one pixel on the cross, (6,6), and one beside it on the square, (2,6).
    auto PaintClose = [&] {
        auto Own = std::make_unique<TBitmapCanvas>(14, 14, clFuchsia);
        TBitmapCanvas* S = Own.get();
        Close->SetCanvas(std::move(Own));
        Close->Perform(WM_PAINT);
        return std::pair{S->Pixels(6, 6), S->Pixels(2, 6)};
    };
    const auto Normal = PaintClose();
    EXPECT_EQ(Normal.first, TColor(RGB(0x50, 0x50, 0x50)));
    // The message alone makes the button hot; the mouse pointer is not moved.
    Close->Perform(CM_MOUSEENTER);
    const auto Hot = PaintClose();
    EXPECT_EQ(Hot.first, clWhite);
    EXPECT_EQ(Hot.second, TColor(RGB(0xE8, 0x60, 0x50)));
    Close->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    const auto Down = PaintClose();
    EXPECT_EQ(Down.second, TColor(RGB(0xA0, 0x28, 0x20)));
    Close->Perform(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));   // released outside: no click

    // The arrows: green while the edit holds text, grey while it is empty.
    struct Case {
        TRezGridButton* Button;
        int BodyY;   // a row of the arrow's body inside the 16 x 16 glyph
    };
    // The two arrows mirror each other in the 16 rows of the glyph, so row 8 of one corresponds to
    // row 7 of the other.
    for (const Case& C : {Case{P->ForwardButton(), 8}, Case{P->BackwardButton(), 7}}) {
        for (const char* Text : {"", "x"}) {
            Type(Text);
            auto Own = std::make_unique<TBitmapCanvas>(90, 23);
            TBitmapCanvas* S = Own.get();
            C.Button->SetCanvas(std::move(Own));
            TPoint At;
            TRect TextBounds;
            // Asks the button where it puts the glyph, so the pixel read below does not depend on
            // the caption's width.
            C.Button->CalcButtonLayout(C.Button->ClientRect(), At, TextBounds);
            C.Button->Perform(WM_PAINT);
            const TColor Want = *Text ? TColor(RGB(0x40, 0xA0, 0x40)) : TColor(RGB(0xD0, 0xD0, 0xD0));
            EXPECT_EQ(S->Pixels(At.X + 7, At.Y + C.BodyY), Want) << C.Button->Caption() << " '" << Text << "'";
            // In whole numbers this means that the glyph's right edge, At.X + 16, may touch the
            // caption's left edge but not pass it.
            EXPECT_LT(At.X + 16, TextBounds.Left + 1) << "the glyph sits left of the caption";
        }
    }
}

}  // namespace rez_grid_search_bar_test
