// Style presets, theme colour schemes and the binding of the theme library.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Forms.h"
#include "RezGrid.h"
#include "UxTheme.h"
#include "VezUvudeDA.h"
#include "VozIDOZ.h"
#include "Windows.h"

namespace rez_grid_styles_test {

namespace {

// The using lines only widen access. Nothing is overridden, so the tests run the table's own code.
class TProbeGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::DrawCellGraphic;
    using TRezUzevirOraz::FIsThemed;
    using TRezUzevirOraz::FIsVista;
    using TRezUzevirOraz::FLookGradHoverFrom;
};

// Platform facts, theme library and window peer factory are shared by the whole program. Tests
// change them freely, and TearDown must put them back for whatever test runs next.
class Styles : public ::testing::Test {
protected:
    // The factory is replaced before the form exists, so that windows of the form and its tables
    // get recording peers. The call returns the former factory, which TearDown needs.
    void SetUp() override {
        FOld = SetWindowPeerFactory(
            [](TWinControl* C) -> std::unique_ptr<TWindowPeer> { return std::make_unique<TRecordingWindowPeer>(C); });
        Form = std::make_unique<TForm>(nullptr);
    }
    // The form goes first and takes the tables it owns with it, while the peer factory they were
    // made under is still set. Facts and library are reset before the new binding, so that it sees
    // the defaults and not the last test's values.
    void TearDown() override {
        Form.reset();
        SetWindowPeerFactory(FOld);
        ResetPlatformFacts();
        ResetThemeLibrary();
        UnbindThemeLibrary();
        BindThemeLibrary();
    }
    // A table made, and its window created, under the current facts.
    TProbeGrid* NewGrid() {
        // Tests set the facts first and then call this: a library bound earlier would still
        // reflect the old facts.
        UnbindThemeLibrary();
        BindThemeLibrary();
        // The form owns the table, so a test need not delete it but may do so early.
        auto* G = new TProbeGrid(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 200, 100);
        Form->Show();
        return G;
    }
    std::unique_ptr<TForm> Form;

private:
    TWindowPeerFactory FOld;
};

TEST_F(Styles, PresetsWriteTheirColourSet) {
    // Colours are written blue, green, red: 0xFCE1CB is red 203, green 225, blue 252. A Sel of
    // clNone stands for a preset that leaves the selection colour as it was.
    struct Row {
        DIruDozaVodiv Style;
        TColor From, To, Active, ActiveTo, LookFrom, LookTo, Line, FixedLine, Sel;
    } Rows[] = {
        {gsOffice2003Blue, 0xFCE1CB, 0xE0A57D, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D, 0xC0C0C0, 0x808080, clNone},
        {gsOffice2003Silver, 0xECE2E1, 0xB39698, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, 0xC0C0C0, 0x808080, clNone},
        {gsOffice2003Olive, 0xCFF0EA, 0x8CC0B1, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1, 0xC0C0C0, 0x808080, clNone},
        {gsOffice2003Classic, 0xFFFFFF, 0xCCD4D8, 0xD8D5D4, 0xD8D5D4, clNone, clNone, 0xC0C0C0, 0x808080, clNone},
        {gsOffice2007Luna, 0xFBF9F6, 0xE8DBD2, 0x9DD8F9, 0x5EC1F1, 0xFBF9F6, 0xE8DBD2, 0xE5D7D0, 0x808080, 0x5EC1F1},
        {gsOffice2007Obsidian, 0xF7F7F7, 0xDEDEDE, 0x9DD8F9, 0x5EC1F1, 0xF7F7F7, 0xDEDEDE, 0xE5D7D0, 0x808080,
         0x5EC1F1},
        {gsWindowsXP, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clNone, clNone, 0xC0C0C0, 0x808080, clHighlight},
        {gsWhidbey, 0xFFFFFF, clBtnFace, 0x94E6FB, 0x1595EE, clNone, clNone, 0xC0C0C0, 0x808080, clHighlight},
        {gsOffice2007Silver, 0xF3F3F1, 0xCAC9C8, 0x99CCFF, 0x699CFF, 0xF3F3F1, 0xCAC9C8, 0xE5D7D0, 0x808080, 0x95C7F5},
    };
    TProbeGrid* G = NewGrid();
    for (const Row& R : Rows) {
        // These values appear in no preset. They are set anew before each style, so a colour that
        // the preset leaves alone can be told from one it writes.
        G->SetSelectionColor(0x123456);
        G->SetSelectionTextColor(0x654321);
        G->SetLookGradMirrorFrom(0x111111);
        G->SetStyle(R.Style);
        EXPECT_EQ(G->LookGradFrom(), R.From) << R.Style;
        EXPECT_EQ(G->LookGradTo(), R.To) << R.Style;
        EXPECT_EQ(G->ActiveCellColor(), R.Active) << R.Style;
        EXPECT_EQ(G->ActiveCellColorTo(), R.ActiveTo) << R.Style;
        EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), R.LookFrom) << R.Style;
        EXPECT_EQ(G->ControlLook()->FixedGradientTo(), R.LookTo) << R.Style;
        EXPECT_EQ(G->GridLineColor(), R.Line) << R.Style;
        EXPECT_EQ(G->GridFixedLineColor(), R.FixedLine) << R.Style;
        EXPECT_EQ(G->SelectionColor(), R.Sel == clNone ? TColor(0x123456) : R.Sel) << R.Style;
        EXPECT_EQ(G->SelectionTextColor(), TColor(0)) << R.Style;
        // Silver is the one preset here that does not write the mirror colours; the others clear
        // them to clNone.
        EXPECT_EQ(G->LookGradMirrorFrom(), R.Style == gsOffice2007Silver ? TColor(0x111111) : clNone) << R.Style;
    }

    // gsCustom only blackens the selection text.
    G->SetStyle(gsOffice2003Blue);
    G->SetSelectionTextColor(0x654321);
    G->SetStyle(gsCustom);
    EXPECT_EQ(G->SelectionTextColor(), TColor(0));
    EXPECT_EQ(G->LookGradFrom(), TColor(0xFCE1CB));
    // The component style leads to the same colours as the olive preset in the table above.
    G->SetComponentStyle(tsOffice2003Olive);
    EXPECT_EQ(G->LookGradFrom(), TColor(0xCFF0EA));
}

TEST_F(Styles, VistaPresetKeepsTheGridsWhiteGradientBehindAnEmptyPublishedPair) {
    TProbeGrid* G = NewGrid();
    G->SetStyle(gsWindowsVista);
    // The look's published colours and the grid's own are two sets. A clNone in the look is not
    // passed on, which lets the pair read as empty while the grid keeps painting from white.
    EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), clNone);
    EXPECT_EQ(G->ControlLook()->FixedGradientTo(), clNone);
    EXPECT_EQ(G->LookGradFrom(), TColor(0xFFFFFF));
    EXPECT_EQ(G->LookGradTo(), TColor(0xFFFFFF));
    EXPECT_EQ(G->LookGradMirrorFrom(), TColor(0xFAF8F7));
    EXPECT_EQ(G->ControlLook()->FixedGradientMirrorTo(), TColor(0xF4F2F1));
    EXPECT_EQ(G->ControlLook()->FixedGradientDownBorder(), TColor(0xAE904F));
    EXPECT_EQ(G->SortSettings()->HeaderMirrorColorTo(), TColor(0xF6ECD8));
    EXPECT_EQ(G->ActiveCellColor(), clBtnFace);
    EXPECT_EQ(G->SelectionColor(), TColor(0xEACAB6));
    EXPECT_EQ(G->SelectionTextColor(), TColor(0xFFFFFF));
    EXPECT_EQ(G->GridFixedLineColor(), TColor(0xD4D2D1));
    // Silver after Vista keeps the mirror half.
    G->SetStyle(gsOffice2007Silver);
    EXPECT_EQ(G->LookGradMirrorFrom(), TColor(0xFAF8F7));
    EXPECT_EQ(G->LookGradMirrorTo(), TColor(0xF4F2F1));
}

TEST_F(Styles, ControlLookPassesColoursOnAsRgbAndLeavesThemForClNone) {
    TProbeGrid* G = NewGrid();
    G->ControlLook()->SetFixedGradientFrom(clBtnFace);
    // A system colour is turned into a plain RGB value on its way to the grid, so the two sides
    // are compared after conversion.
    EXPECT_EQ(G->LookGradFrom(), ColorToRGB(clBtnFace));
    G->ControlLook()->SetFixedGradientFrom(clNone);
    // The look itself now reads clNone, but the grid keeps the last real colour it was given.
    EXPECT_EQ(G->LookGradFrom(), ColorToRGB(clBtnFace));
    EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), clNone);
    G->ControlLook()->SetFixedGradientHoverFrom(0x010203);
    EXPECT_EQ(G->FLookGradHoverFrom, TColor(0x010203));
    G->ControlLook()->SetFixedGradientHoverFrom(clNone);
    EXPECT_EQ(G->FLookGradHoverFrom, TColor(0x010203));
}

TEST_F(Styles, SchemesFromTheRunningTheme) {
    struct Case {
        DWORD Major, Minor;
        bool Library, Active;
        const char* Colour;
        TXPColorScheme Want;
        bool Themed;
    } Cases[] = {
        {6, 0, true, true, "NormalColor", vistaAero, true},
        {5, 1, true, true, "NormalColor", xpBlue, true},
        {5, 1, true, true, "HomeStead", xpGreen, true},
        {5, 1, true, true, "Metallic", xpGray, true},
        {5, 1, true, true, "normalcolor", xpNone, true},   // compared exactly
        {5, 1, true, false, "NormalColor", xpNone, false},  // themes switched off
        {5, 1, false, true, "NormalColor", xpNone, false},  // no theme library
        {5, 0, true, true, "NormalColor", xpNone, false},   // before XP
    };
    // The facts must be in place before NewGrid, which binds the library anew and makes the table
    // under them.
    for (const Case& C : Cases) {
        PlatformFacts().MajorVersion = C.Major;
        PlatformFacts().MinorVersion = C.Minor;
        PlatformFacts().ThemeLibrary = C.Library;
        PlatformFacts().ThemeActive = C.Active;
        PlatformFacts().ThemeColorScheme = C.Colour;
        TProbeGrid* G = NewGrid();
        EXPECT_EQ(G->GetThemeColorScheme(), C.Want) << C.Major << "." << C.Minor << " " << C.Colour;
        EXPECT_EQ(G->IsThemed(), C.Themed) << C.Major << "." << C.Minor << " " << C.Colour;
        // This flag follows the major version alone, unlike IsThemed, which also needs the library
        // and an active theme.
        EXPECT_EQ(G->FIsVista, C.Major >= 6);
        G->ThemeAdapt();
        if (C.Want == xpGreen) EXPECT_EQ(G->LookGradFrom(), TColor(0xCFF0EA));
        if (C.Want == xpNone) EXPECT_EQ(G->ActiveCellColorTo(), TColor(0xFFD9B3));
        // Check boxes in the theme look fall back to the classic control.
        if (!C.Themed) {
            // The theme look is requested although no theme can be used, which forces the drawing
            // code to choose its fallback.
            G->ControlLook()->SetControlStyle(csTheme);
            G->AddCheckBox(1, 1, true, false);
            TRecordingCanvas Rec(200, 100);
            TCellPaintInfo I;
            // No column is hidden, so display and real column are the same.
            I.Col = I.RealCol = I.Row = 1;
            I.Graphic = G->GetCellGraphic(1, 1);
            I.GraphicWidth = I.GraphicHeight = 15;
            G->DrawCellGraphic(&Rec, TRect(0, 0, 60, 20), I);
            // Exactly one call is expected: the box must be drawn by the classic Windows routine,
            // and only once.
            EXPECT_EQ(Rec.LogOf("DrawFrameControl").size(), 1u) << C.Colour;
        }
        // The table is dropped here, so that the next case does not change the facts under a table
        // still on the form.
        delete G;
    }
}

TEST_F(Styles, SchemesSetColoursWithoutTouchingLines) {
    TProbeGrid* G = NewGrid();
    // An unusual line colour is set first. Unlike the style presets, which write it, both schemes
    // below must leave it alone.
    G->SetGridLineColor(0x010101);
    G->SetTheme(vistaAero);
    EXPECT_EQ(G->LookGradMirrorFrom(), TColor(0xFAF8F7));
    EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), TColor(0xFFFFFF));
    EXPECT_EQ(G->ActiveCellColor(), TColor(0x94E6FB));
    G->SetTheme(xpNone);
    EXPECT_EQ(G->LookGradTo(), clBtnFace);
    EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), clNone);
    EXPECT_EQ(G->LookGradMirrorFrom(), clNone);
    EXPECT_EQ(G->GridLineColor(), TColor(0x010101));
    // The platform answers "Vista or later": adapting gives the Aero colours.
    G->ThemeAdapt();
    EXPECT_EQ(G->LookGradMirrorTo(), TColor(0xF4F2F1));
}

TEST_F(Styles, ThemeChangeMessageTakesTheNewThemeOnlyWhenAdapting) {
    TProbeGrid* G = NewGrid();
    for (bool Adapt : {false, true}) {
        SCOPED_TRACE(Adapt ? "adapting" : "not adapting");
        G->SetAutoThemeAdapt(Adapt);
        // This clears the mirror colours, and the assertion below makes sure of it; otherwise
        // colours left from before could pass for the message's effect.
        G->SetTheme(xpNone);
        ASSERT_EQ(G->LookGradMirrorTo(), clNone);
        // Perform hands the message straight to the control, so the result can be checked at once.
        // Under the default facts an adapting table takes the Aero colours.
        G->Perform(WM_THEMECHANGED);
        EXPECT_EQ(G->LookGradMirrorTo(), Adapt ? TColor(0xF4F2F1) : clNone);
    }
}

// A library that lacks one function the tables call is no library at all.
TEST_F(Styles, ThemeLibraryMissingAFunctionCountsAsAbsent) {
    int Calls = 0;
    // The lookup holds Calls by reference and must not run once this test has returned;
    // ResetThemeLibrary replaces it before the next binding.
    SetThemeLibrary([&](const std::string& Name) -> TThemeProc {
        ++Calls;
        if (Name == "GetCurrentThemeName") return nullptr;
        return reinterpret_cast<TThemeProc>(&::IsThemeActive);   // never called
    });
    // Version 5.1 is new enough for themes, so the missing function alone is what makes the
    // library count as absent.
    PlatformFacts().MajorVersion = 5;
    PlatformFacts().MinorVersion = 1;
    TProbeGrid* G = nullptr;
    ASSERT_NO_THROW(G = NewGrid());
    EXPECT_GT(Calls, 0);
    EXPECT_FALSE(ThemeLibraryLoaded());
    // This function was found by the lookup, yet its pointer is empty too: binding takes all
    // functions or none, and no caller meets a half-filled set.
    EXPECT_EQ(ThemeFunctions().OpenThemeData, nullptr);
    EXPECT_FALSE(G->IsThemed());
    EXPECT_EQ(G->GetThemeColorScheme(), xpNone);

    // Start and end are counted: only the last end unbinds.
    ResetThemeLibrary();
    BindThemeLibrary();
    VozIDOZStart();   // a second unit's start, after the program's own
    VozIDOZEnd();
    // The second start and its end cancel out, which leaves the binding made just before them.
    EXPECT_TRUE(ThemeLibraryLoaded()) << "the program's start still holds the library";
    EXPECT_TRUE(IsVista() == (PlatformFacts().MajorVersion >= 6));
}

}  // namespace

}  // namespace rez_grid_styles_test
