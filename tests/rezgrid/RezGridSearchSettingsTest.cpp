// The search bar's settings: defaults, change notifications, copying and the
// colours the table's style presets and theme schemes give it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "RezGrid.h"

namespace rez_grid_search_settings_test {

namespace {

// Watch replaces the handler the footer had and captures this, so the counter must stay at the
// same address and outlive any change the footer may still announce. Sender keeps the argument of
// the latest call only, while Count adds up all calls.
struct Counter {
    int Count = 0;
    TObject* Sender = nullptr;
    void Watch(TSearchFooter& F) {
        F.OnChange = [this](TObject* S) {
            ++Count;
            Sender = S;
        };
    }
};

}  // namespace

TEST(SearchFooterSettings, Defaults) {
    // The footer is built without a table, so these are the values of the class itself and not of
    // a style or theme applied later.
    TSearchFooter F;
    EXPECT_TRUE(F.AutoSearch());
    EXPECT_EQ(F.Color(), clWhite);
    EXPECT_EQ(F.ColorTo(), clBtnFace);
    EXPECT_EQ(F.FindNextCaption(), "Find &next");
    EXPECT_EQ(F.FindPrevCaption(), "Find &previous");
    EXPECT_EQ(F.HighLightCaption(), "Highlight");
    EXPECT_EQ(F.HintClose(), "Close");
    EXPECT_EQ(F.HintFindNext(), "Find next occurence");
    EXPECT_EQ(F.HintFindPrev(), "Find previous occurence");
    EXPECT_EQ(F.HintHighlight(), "Highlight occurences");
    EXPECT_EQ(F.MatchCaseCaption(), "Match case");
    EXPECT_FALSE(F.SearchActiveColumnOnly());
    EXPECT_EQ(F.SearchColumn(), -1);
    EXPECT_FALSE(F.SearchMatchStart());
    // The flags are joined, so a failure here tells that one of them is off but not which one.
    EXPECT_TRUE(F.ShowClose() && F.ShowFindNext() && F.ShowFindPrev() && F.ShowHighLight() && F.ShowMatchCase());
    EXPECT_FALSE(F.Visible());
    EXPECT_FALSE(F.AutoThemeAdapt());
    ASSERT_NE(F.Font(), nullptr);
}

// Plain setters fire even when the value stays; the five switches only on a change.
TEST(SearchFooterSettings, EverySetterFiresOnChange) {
    // Set writes a value the footer already holds, so a setter that compares old and new stays
    // silent. FiresOnSameValue says which of the two kinds of setter the row expects.
    struct Case {
        const char* Name;
        std::function<void(TSearchFooter&)> Set;
        bool FiresOnSameValue;
    };
    // Some rows read the current value back and others pass the default as a literal. If a default
    // changes, the literal must follow: with Visible true by default, SetVisible(false) would be a
    // real change, count 1 and fail its row, which expects 0.
    const std::vector<Case> Cases = {
        {"AutoSearch", [](TSearchFooter& F) { F.SetAutoSearch(F.AutoSearch()); }, true},
        {"Color", [](TSearchFooter& F) { F.SetColor(F.Color()); }, true},
        {"ColorTo", [](TSearchFooter& F) { F.SetColorTo(F.ColorTo()); }, true},
        {"FindNextCaption", [](TSearchFooter& F) { F.SetFindNextCaption(F.FindNextCaption()); }, true},
        {"FindPrevCaption", [](TSearchFooter& F) { F.SetFindPrevCaption(F.FindPrevCaption()); }, true},
        {"HighLightCaption", [](TSearchFooter& F) { F.SetHighLightCaption(F.HighLightCaption()); }, true},
        {"HintClose", [](TSearchFooter& F) { F.SetHintClose(F.HintClose()); }, true},
        {"HintFindNext", [](TSearchFooter& F) { F.SetHintFindNext(F.HintFindNext()); }, true},
        {"HintFindPrev", [](TSearchFooter& F) { F.SetHintFindPrev(F.HintFindPrev()); }, true},
        {"HintHighlight", [](TSearchFooter& F) { F.SetHintHighlight(F.HintHighlight()); }, true},
        {"MatchCaseCaption", [](TSearchFooter& F) { F.SetMatchCaseCaption(F.MatchCaseCaption()); }, true},
        {"SearchActiveColumnOnly", [](TSearchFooter& F) { F.SetSearchActiveColumnOnly(false); }, true},
        {"SearchColumn", [](TSearchFooter& F) { F.SetSearchColumn(-1); }, true},
        {"SearchMatchStart", [](TSearchFooter& F) { F.SetSearchMatchStart(false); }, true},
        {"ShowClose", [](TSearchFooter& F) { F.SetShowClose(true); }, true},
        {"Font", [](TSearchFooter& F) { F.SetFont(F.Font()); }, true},
        {"AutoThemeAdapt", [](TSearchFooter& F) { F.SetAutoThemeAdapt(false); }, true},
        {"ShowFindNext", [](TSearchFooter& F) { F.SetShowFindNext(true); }, false},
        {"ShowFindPrev", [](TSearchFooter& F) { F.SetShowFindPrev(true); }, false},
        {"ShowHighLight", [](TSearchFooter& F) { F.SetShowHighLight(true); }, false},
        {"ShowMatchCase", [](TSearchFooter& F) { F.SetShowMatchCase(true); }, false},
        {"Visible", [](TSearchFooter& F) { F.SetVisible(false); }, false},
    };
    for (const Case& C : Cases) {
        // A fresh footer and counter for each row keep one setter's effect out of the next count.
        TSearchFooter F;
        Counter N;
        N.Watch(F);
        C.Set(F);
        // The count must match exactly, so a setter that announced twice fails as well. Color
        // expects 1 and Visible expects 0.
        EXPECT_EQ(N.Count, C.FiresOnSameValue ? 1 : 0) << C.Name;
        // Sender stays null in the silent rows, so it is compared only after a call. It must be
        // the footer itself, not one of its parts such as the font.
        if (N.Count) EXPECT_EQ(N.Sender, &F) << C.Name;
    }
    // The switches do fire on a real change.
    TSearchFooter F;
    Counter N;
    N.Watch(F);
    // Each of these five calls moves a switch off its default, Visible from false to true and the
    // others from true to false, which makes five notifications.
    F.SetVisible(true);
    F.SetShowFindNext(false);
    F.SetShowFindPrev(false);
    F.SetShowHighLight(false);
    F.SetShowMatchCase(false);
    EXPECT_EQ(N.Count, 5);
    EXPECT_TRUE(F.Visible());
    EXPECT_FALSE(F.ShowMatchCase());
}

TEST(SearchFooterSettings, FontIsAssignedIntoTheOwnedOne) {
    TSearchFooter F;
    // The pointer is taken before SetFont so the check below can tell copying into the existing
    // font from swapping the object.
    TFont* Own = F.Font();
    TFont Other;
    Other.SetName("ＭＳ Ｐゴシック");
    Other.SetHeight(-12);
    F.SetFont(&Other);
    EXPECT_EQ(F.Font(), Own);
    EXPECT_EQ(F.Font()->Name(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(F.Font()->Height(), -12);
    // Renaming the source afterwards shows that the footer kept its own copy of the name and does
    // not look through to Other.
    Other.SetName("Tahoma");
    EXPECT_EQ(F.Font()->Name(), "ＭＳ Ｐゴシック");
}

TEST(SearchFooterSettings, AssignCopiesAllButAutoSearchAndFiresNothing) {
    TSearchFooter From;
    // The settings from here to Visible get values other than their defaults, so one that Assign
    // left out would show up in To as a default.
    From.SetAutoSearch(false);
    From.SetColor(0x010203);
    From.SetColorTo(clNone);
    From.SetFindNextCaption("次を検索");
    From.SetFindPrevCaption("前を検索");
    From.SetHighLightCaption("強調");
    From.SetHintClose("閉じる");
    From.SetHintFindNext("hn");
    From.SetHintFindPrev("hp");
    From.SetHintHighlight("hh");
    From.SetMatchCaseCaption("大文字小文字");
    From.SetSearchActiveColumnOnly(true);
    From.SetSearchColumn(3);
    From.SetSearchMatchStart(true);
    From.SetShowClose(false);
    From.SetShowFindNext(false);
    From.SetShowFindPrev(false);
    From.SetShowHighLight(false);
    From.SetShowMatchCase(false);
    From.SetVisible(true);
    // The font is edited in place through the getter, without SetFont.
    From.Font()->SetName("ＭＳ Ｐゴシック");
    bool FromHandler = false;
    // This handler is here to prove it is not copied: if Assign took over OnChange, the call on To
    // below would set FromHandler.
    From.OnChange = [&](TObject*) { FromHandler = true; };

    TSearchFooter To;
    Counter N;
    // The counter has to be attached before Assign, otherwise a notification sent during the copy
    // would go unseen.
    N.Watch(To);
    To.Assign(&From);
    // Plain setters announce even an unchanged value, so an Assign built on them would count here.
    // It has to store the values without notifying.
    EXPECT_EQ(N.Count, 0);
    // An assertion, because the next line calls the handler and must not run if Assign emptied it.
    ASSERT_TRUE(To.OnChange);
    To.OnChange(&To);   // still ours, not the source's
    EXPECT_FALSE(FromHandler);
    // The source holds false, so true here means the target kept its own value.
    EXPECT_TRUE(To.AutoSearch());
    EXPECT_EQ(To.Color(), TColor(0x010203));
    EXPECT_EQ(To.ColorTo(), clNone);
    EXPECT_EQ(To.FindNextCaption(), "次を検索");
    EXPECT_EQ(To.FindPrevCaption(), "前を検索");
    EXPECT_EQ(To.HighLightCaption(), "強調");
    EXPECT_EQ(To.HintClose(), "閉じる");
    EXPECT_EQ(To.HintFindNext(), "hn");
    EXPECT_EQ(To.HintFindPrev(), "hp");
    EXPECT_EQ(To.HintHighlight(), "hh");
    EXPECT_EQ(To.MatchCaseCaption(), "大文字小文字");
    EXPECT_TRUE(To.SearchActiveColumnOnly());
    EXPECT_EQ(To.SearchColumn(), 3);
    EXPECT_TRUE(To.SearchMatchStart());
    EXPECT_FALSE(To.ShowClose() || To.ShowFindNext() || To.ShowFindPrev() || To.ShowHighLight() ||
                 To.ShowMatchCase());
    EXPECT_TRUE(To.Visible());
    EXPECT_EQ(To.Font()->Name(), "ＭＳ Ｐゴシック");
    // The name was copied but the font objects stay separate, one for each footer.
    EXPECT_NE(To.Font(), From.Font());
    // Something else is no source.
    TFont NotFooter;
    // A source of another class has to be ignored without an exception, which would fail the test,
    // and without resetting what was copied before.
    To.Assign(&NotFooter);
    EXPECT_EQ(To.Color(), TColor(0x010203));
}

TEST(SearchFooterSettings, TableOwnsOneAndPassesTheThemeFlag) {
    TForm Form(nullptr);
    // The form is the owner and frees the table when it goes out of scope, so nothing here deletes
    // it.
    auto* G = new TRezUzevirOraz(&Form);
    ASSERT_NE(G->SearchFooter(), nullptr);
    EXPECT_FALSE(G->SearchFooter()->Visible());
    // The table has a visibility flag of its own next to the footer's, and both start out false.
    EXPECT_FALSE(G->SearchFooterVisible());
    G->SetAutoThemeAdapt(true);
    EXPECT_TRUE(G->SearchFooter()->AutoThemeAdapt());
    // Switching back off matters too: a table that only passed on true would leave the footer's
    // flag set.
    G->SetAutoThemeAdapt(false);
    EXPECT_FALSE(G->SearchFooter()->AutoThemeAdapt());

    TSearchFooter S;
    S.SetColor(0x0A0B0C);
    // S lives on the stack, so the table must copy its values into the footer it owns. Keeping the
    // pointer would leave it dangling after the test.
    G->SetSearchFooter(&S);
    EXPECT_EQ(G->SearchFooter()->Color(), TColor(0x0A0B0C));
    EXPECT_NE(G->SearchFooter(), &S);
}

TEST(SearchFooterSettings, StylesAndSchemesColourTheBar) {
    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz&)> Apply;
        TColor From, To;
    };
    // TColor literals are written blue, green, red: 0xFCE1CB is blue FC, green E1, red CB, a light
    // blue. Office2003Blue and xpBlue expect the same pair, and so do WindowsXP and WindowsVista.
    const std::vector<Case> Cases = {
        {"Office2003Blue", [](TRezUzevirOraz& G) { G.SetStyle(gsOffice2003Blue); }, 0xFCE1CB, 0xE0A57D},
        {"Office2003Classic", [](TRezUzevirOraz& G) { G.SetStyle(gsOffice2003Classic); }, 0xFFFFFF, 0xD8D5D4},
        {"Office2007Luna", [](TRezUzevirOraz& G) { G.SetStyle(gsOffice2007Luna); }, 0xFFEFE3, 0xFFD2AF},
        {"Office2007Obsidian", [](TRezUzevirOraz& G) { G.SetStyle(gsOffice2007Obsidian); }, 0xF2F1F0, 0xC9C2BD},
        {"WindowsXP", [](TRezUzevirOraz& G) { G.SetStyle(gsWindowsXP); }, clBtnFace, clBtnFace},
        {"Whidbey", [](TRezUzevirOraz& G) { G.SetStyle(gsWhidbey); }, 0xEBEEEF, 0x7E9898},
        {"Office2007Silver", [](TRezUzevirOraz& G) { G.SetStyle(gsOffice2007Silver); }, 0xEEEEEE, 0xC1C1C1},
        {"WindowsVista", [](TRezUzevirOraz& G) { G.SetStyle(gsWindowsVista); }, clBtnFace, clBtnFace},
        {"xpBlue", [](TRezUzevirOraz& G) { G.SetTheme(xpBlue); }, 0xFCE1CB, 0xE0A57D},
        {"xpGreen", [](TRezUzevirOraz& G) { G.SetTheme(xpGreen); }, 0xCFF0EA, 0x8CC0B1},
        {"vistaAero takes the gray pair", [](TRezUzevirOraz& G) { G.SetTheme(vistaAero); }, 0xECE2E1, 0xB39698},
        {"xpNone", [](TRezUzevirOraz& G) { G.SetTheme(xpNone); }, 0xFFFFFF, 0xFFD9B3},
    };
    TForm Form(nullptr);
    auto* G = new TRezUzevirOraz(&Form);
    for (const Case& C : Cases) {
        // One table serves all rows, so both colours are first set to values no row expects. A
        // style that wrote just one of them would leave 0x123456 or 0x654321 behind and fail.
        G->SearchFooter()->SetColor(0x123456);
        G->SearchFooter()->SetColorTo(0x654321);
        C.Apply(*G);
        EXPECT_EQ(G->SearchFooter()->Color(), C.From) << C.Name;
        EXPECT_EQ(G->SearchFooter()->ColorTo(), C.To) << C.Name;
    }
    // A custom style leaves the bar alone.
    G->SearchFooter()->SetColor(0x123456);
    // The colour was set just before, so a custom style that wrote any preset would replace it.
    G->SetStyle(gsCustom);
    EXPECT_EQ(G->SearchFooter()->Color(), TColor(0x123456));
}

}  // namespace rez_grid_search_settings_test
