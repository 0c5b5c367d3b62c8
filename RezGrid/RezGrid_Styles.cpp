// TRezUzevirOraz: style presets and the colour schemes of the running
// visual theme, each written as one set of colours.
#include "RezGrid.h"

#include "VozIDOZ.h"

namespace {

// Sets the colours of the grid, its control look and its search footer, either from a chosen style
// or from the running theme. SetStyle copies a row of the preset table or writes the Vista colours
// one by one, and then repaints. SetTheme does the like from its own smaller table of schemes but
// leaves selection and grid line colours as they are. ThemeAdapt joins the two theme methods: it
// asks for the current scheme and passes it to SetTheme. Both tables are indexed directly by the
// constant's value, so their rows must keep the order of the constants.
struct TPreset {
    TColor GradFrom, GradTo, Active, ActiveTo;
    bool LookCopies;   // ControlLook's gradient pair gets GradFrom / GradTo, else clNone
    TColor Footer, FooterTo;   // for the search footer
    TColor Line, FixedLine, Selection;
};

// gsOffice2003Blue .. gsOffice2007Silver; clNone in Selection: unchanged.
const TPreset Presets[] = {
    {0xFCE1CB, 0xE0A57D, 0x94E6FB, 0x1595EE, true, 0xFCE1CB, 0xE0A57D, 0xC0C0C0, 0x808080, clNone},
    {0xECE2E1, 0xB39698, 0x94E6FB, 0x1595EE, true, 0xECE2E1, 0xB39698, 0xC0C0C0, 0x808080, clNone},
    {0xCFF0EA, 0x8CC0B1, 0x94E6FB, 0x1595EE, true, 0xCFF0EA, 0x8CC0B1, 0xC0C0C0, 0x808080, clNone},
    {0xFFFFFF, 0xCCD4D8, 0xD8D5D4, 0xD8D5D4, false, 0xFFFFFF, 0xD8D5D4, 0xC0C0C0, 0x808080, clNone},
    {0xFBF9F6, 0xE8DBD2, 0x9DD8F9, 0x5EC1F1, true, 0xFFEFE3, 0xFFD2AF, 0xE5D7D0, 0x808080, 0x5EC1F1},
    {0xF7F7F7, 0xDEDEDE, 0x9DD8F9, 0x5EC1F1, true, 0xF2F1F0, 0xC9C2BD, 0xE5D7D0, 0x808080, 0x5EC1F1},
    {clBtnFace, clBtnFace, clBtnFace, clBtnFace, false, clBtnFace, clBtnFace, 0xC0C0C0, 0x808080, clHighlight},
    {0xFFFFFF, clBtnFace, 0x94E6FB, 0x1595EE, false, 0xEBEEEF, 0x7E9898, 0xC0C0C0, 0x808080, clHighlight},
    {},   // gsCustom
    {0xF3F3F1, 0xCAC9C8, 0x99CCFF, 0x699CFF, true, 0xEEEEEE, 0xC1C1C1, 0xE5D7D0, 0x808080, 0x95C7F5},
};

}  // namespace

// A style that is neither a preset nor gsWindowsVista, gsCustom among them, changes just the
// selection's text colour and repaints.
void TRezUzevirOraz::SetStyle(int Style) {
    // Comes first because the Vista branch replaces it with white further down.
    SetSelectionTextColor(0x000000);
    // gsCustom lies inside the range, but its table row is empty and there merely to keep the
    // later rows in place; without this test its zeros would be copied as colours.
    if (Style >= gsOffice2003Blue && Style <= gsOffice2007Silver && Style != gsCustom) {
        const TPreset& P = Presets[Style];
        FLookGradFrom = P.GradFrom;
        FLookGradTo = P.GradTo;
        // gsOffice2007Silver leaves the mirror pair as it was; the other presets clear it.
        if (Style != gsOffice2007Silver) FLookGradMirrorFrom = FLookGradMirrorTo = clNone;
        FActiveCellColor = P.Active;
        FActiveCellColorTo = P.ActiveTo;
        // The grid's own gradient fields are set in either case; LookCopies decides just whether
        // the control look shows the same pair or clNone.
        FControlLook->SetFixedGradientFrom(P.LookCopies ? P.GradFrom : clNone);
        FControlLook->SetFixedGradientTo(P.LookCopies ? P.GradTo : clNone);
        SetGridLineColor(P.Line);
        SetGridFixedLineColor(P.FixedLine);
        if (P.Selection != clNone) SetSelectionColor(P.Selection);
        FSearchFooter->SetColor(P.Footer);
        FSearchFooter->SetColorTo(P.FooterTo);
    } else if (Style == gsWindowsVista) {
        // The FLook fields are filled before the control look, which takes its fixed, mirror and
        // hover colours from them.
        FLookGradFrom = FLookGradTo = 0xFFFFFF;
        FLookGradMirrorFrom = 0xFAF8F7;
        FLookGradMirrorTo = 0xF4F2F1;
        FLookGradHoverFrom = FLookGradHoverTo = 0xFFF7E3;
        FLookGradHoverMirrorFrom = 0xFFEDBD;
        FLookGradHoverMirrorTo = 0xFBE7B7;
        FLookGradHoverBorder = 0xE3C993;
        TControlLook& CL = *FControlLook;
        // This pair is set back to clNone further down, while the mirror, hover and down colours
        // written here remain.
        CL.SetFixedGradientFrom(FLookGradFrom);
        CL.SetFixedGradientTo(FLookGradTo);
        CL.SetFixedGradientMirrorFrom(FLookGradMirrorFrom);
        CL.SetFixedGradientMirrorTo(FLookGradMirrorTo);
        CL.SetFixedGradientHoverFrom(FLookGradHoverFrom);
        CL.SetFixedGradientHoverTo(FLookGradHoverTo);
        CL.SetFixedGradientHoverMirrorFrom(FLookGradHoverMirrorFrom);
        CL.SetFixedGradientHoverMirrorTo(FLookGradHoverMirrorTo);
        CL.SetFixedGradientDownFrom(0xF9E4BC);
        CL.SetFixedGradientDownTo(0xF9E4BC);
        CL.SetFixedGradientDownMirrorFrom(0xF7D68D);
        CL.SetFixedGradientDownMirrorTo(0xF5D18A);
        CL.SetFixedGradientDownBorder(0xAE904F);
        FSortSettings->SetHeaderColor(0xFCF9F2);
        FSortSettings->SetHeaderColorTo(0xFCF9F2);
        FSortSettings->SetHeaderMirrorColor(0xF9F1E1);
        FSortSettings->SetHeaderMirrorColorTo(0xF6ECD8);
        FActiveCellColor = FActiveCellColorTo = clBtnFace;
        // The grid keeps its white gradient; the published pair reads clNone.
        CL.SetFixedGradientFrom(clNone);
        CL.SetFixedGradientTo(clNone);
        FSearchFooter->SetColor(clBtnFace);
        FSearchFooter->SetColorTo(clBtnFace);
        SetSelectionColor(0xEACAB6);
        SetSelectionTextColor(0xFFFFFF);
        SetGridLineColor(0xC0C0C0);
        SetGridFixedLineColor(0xD4D2D1);
    }
    Invalidate();
}

// Copies one scheme into the grid, the control look and the search footer. The mirror pair is
// written every time, so the colours of the Vista scheme do not linger after a change to another
// one.
void TRezUzevirOraz::SetTheme(TXPColorScheme Value) {
    struct TScheme {
        TColor From, To, MirrorFrom, MirrorTo, Active, ActiveTo;
        bool LookCopies;
        TColor Footer, FooterTo;
    };
    static const TScheme Schemes[] = {
        {0xFFFFFF, clBtnFace, clNone, clNone, 0xFFFFFF, 0xFFD9B3, false, 0xFFFFFF, 0xFFD9B3},   // xpNone
        {0xFCE1CB, 0xE0A57D, clNone, clNone, 0x94E6FB, 0x1595EE, true, 0xFCE1CB, 0xE0A57D},
        {0xCFF0EA, 0x8CC0B1, clNone, clNone, 0x94E6FB, 0x1595EE, true, 0xCFF0EA, 0x8CC0B1},
        {0xECE2E1, 0xB39698, clNone, clNone, 0x94E6FB, 0x1595EE, true, 0xECE2E1, 0xB39698},
        {0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1, 0x94E6FB, 0x1595EE, true, 0xECE2E1, 0xB39698},
    };
    // A value outside the enumeration's range falls back to the first row, xpNone. This also
    // covers GetThemeColorScheme, which casts a number to the type without checking it.
    const TScheme& S = Schemes[Value >= xpNone && Value <= vistaAero ? Value : xpNone];
    FLookGradFrom = S.From;
    FLookGradTo = S.To;
    FLookGradMirrorFrom = S.MirrorFrom;
    FLookGradMirrorTo = S.MirrorTo;
    FActiveCellColor = S.Active;
    FActiveCellColorTo = S.ActiveTo;
    // Straight into the published pair: a scheme does not repaint.
    FControlLook->FV.FixedGradientFrom = S.LookCopies ? S.From : clNone;
    FControlLook->FV.FixedGradientTo = S.LookCopies ? S.To : clNone;
    FSearchFooter->SetColor(S.Footer);
    FSearchFooter->SetColorTo(S.FooterTo);
}

// The Vista flag is tested first and decides alone; the XP colour name is asked for only when the
// theme library is loaded.
TXPColorScheme TRezUzevirOraz::GetThemeColorScheme() {
    if (FIsVista) return vistaAero;
    // The XP scheme by the theme's colour name; no library, no scheme.
    return ThemeLibraryLoaded() ? TXPColorScheme(GetXPColorScheme()) : xpNone;
}

// The scheme is read anew at each call and not stored.
void TRezUzevirOraz::ThemeAdapt() { SetTheme(GetThemeColorScheme()); }
