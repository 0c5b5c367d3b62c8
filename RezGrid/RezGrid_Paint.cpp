// TRezUzevirOraz: the look of a cell (font, brush, alignment, wrapping) from
// the table, the cell's record and the owner's events, and the cell's text
// layer drawn with it.
#include "RezGrid.h"

#include "Reveduz.h"
#include "Windows.h"

namespace {

bool IsNumber(const std::string& Text) {
    const TAutoType T = IsType(Trim(Text));
    return T == atNumeric || T == atFloat || T == atScientific;
}

unsigned AlignFlags(TAlignment HA, TVAlignment VA) {
    unsigned F = HA == taRightJustify ? DT_RIGHT : HA == taCenter ? DT_CENTER : DT_LEFT;
    F |= VA == vtaCenter ? DT_VCENTER : VA == vtaBottom ? DT_BOTTOM : DT_TOP;
    return F;
}

}  // namespace

// ---- Visual properties ------------------------------------------------------------------------

void TRezUzevirOraz::GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select,
                                         bool Remap, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                                         TColor& MirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA,
                                         bool& WW, TCellGradientDirection& GD) {
    const bool Normal = ACol >= FixedCols() && ARow >= FixedRows();
    const int RC = Remap ? RemapCol(ACol) : ACol;
    const bool PrintFonts = Print && !FPrintSettings->UseDisplayFont();
    if (Normal) AFont->Assign(PrintFonts ? *FPrintSettings->Font() : *Font());
    else AFont->Assign(PrintFonts ? *FPrintSettings->FixedFont() : *FFixedFont);

    ABrush->SetColor(clNone);
    ColorTo = clNone;
    MirrorColor = clNone;
    MirrorColorTo = clNone;
    if (const TCellProperties* P = Props(RC, ARow)) {
        ABrush->SetColor(P->BrushColor());
        if (P->FontColor() != clNone) AFont->SetColor(P->FontColor());
        if (!P->FontStyle().Empty()) AFont->SetStyle(P->FontStyle());
        if (P->FontSize() != 0) AFont->SetSize(P->FontSize());
        if (!P->FontName().empty()) AFont->SetName(P->FontName());
        WW = P->WordWrap();
        ColorTo = P->BrushColorTo();
        GD = P->GradientDirection();
    }
    if (AState.Contains(gdSelected)) GD = GradientVertical;

    if (ABrush->Color() == clNone) {
        ABrush->SetColor(Color());
        const bool InRightCols = ACol >= ColCount() - FFixedRightCols;
        const bool InFooter = ARow >= RowCount() - FixedFooters();
        const int BandLength = FBands->PrimaryLength() + FBands->SecondaryLength();
        if (FBands->Active() && (!Print || FBands->Print()) && Normal &&
            ACol < ColCount() - FFixedRightCols + NumHiddenColumns() && !InFooter && BandLength >= 1) {
            const int k = (ARow - FixedRows()) % BandLength;
            ABrush->SetColor(k < FBands->PrimaryLength() ? FBands->PrimaryColor() : FBands->SecondaryColor());
        }
        if (!Normal || InRightCols || InFooter) ABrush->SetColor(FixedColor());
    }

    const bool Fixed = IsFixed(ACol, ARow) || !Normal;
    if (Fixed && !Print) {
        ABrush->SetColor(FixedColor());
        AFont->Assign(*FFixedFont);
        AState << gdFixed;
    }

    // The owner's colour has the last word on the cell's normal look.
    if (Print) GetCellPrintColor(RC, ARow, AState, ABrush, AFont);
    else GetCellColor(RC, ARow, AState, ABrush, AFont);

    const bool Disjunct = FMouseActions->DisjunctRowSelect() || FMouseActions->DisjunctColSelect();
    if (!Print && Select && FShowSelection && !Fixed && !Disjunct && IsSelected(ACol, ARow)) {
        ABrush->SetColor(FSelectionColor);
        ColorTo = FSelectionColorTo;
        MirrorColor = FSelectionMirrorColor;
        MirrorColorTo = FSelectionMirrorColorTo;
        if (FSelectionTextColor != clNone) AFont->SetColor(FSelectionTextColor);
        AState << gdSelected;
    }

    GetCellWordWrap(RC, ARow, WW);
    GetCellAlignments(RC, ARow, HA, VA);
}

void TRezUzevirOraz::GetCellAlignments(int ACol, int ARow, TAlignment& HA, TVAlignment& VA) {
    HA = taLeftJustify;
    VA = FVAlignment;
    bool Formula = false;
    if (FAutoNumAlign) {
        std::string Text = GetCellEx(ACol, ARow);
        Formula = !Text.empty() && Text[0] == '=';
        if (Formula || (Text.size() > 3 && Text.compare(0, 2, "|\\") == 0 && Text[3] == '='))
            Text = CalcCell(ACol, ARow);
        if (IsNumber(Text)) HA = taRightJustify;
    }
    if (const TCellProperties* P = Props(ACol, ARow); P && !(FAutoNumAlign && Formula)) HA = P->Alignment();
    GetCellAlign(ACol, ARow, HA, VA);
}

TAlignment TRezUzevirOraz::GetCellAlignment(int ACol, int ARow) {
    TAlignment HA;
    TVAlignment VA;
    GetCellAlignments(ACol, ARow, HA, VA);
    return HA;
}

std::string TRezUzevirOraz::GetFormattedCell(int ACol, int ARow) {
    const std::string Text = GetCellEx(ACol, ARow);
    if (!OnGetFloatFormat || !IsNumber(Text)) return Text;
    bool IsFloat = true;
    std::string Fmt = FFloatFormat;
    OnGetFloatFormat(this, ACol, ARow, IsFloat, Fmt);
    if (!IsFloat) return Text;
    // A format that does not fit the value leaves the stored text.
    try {
        if (Fmt.find('d') != std::string::npos) return Format(Fmt, {GetInts(ACol, ARow)});
        return Format(Fmt, {GetFloats(ACol, ARow)});
    } catch (const std::exception&) {
        return Text;
    }
}

// ---- Cell layers ------------------------------------------------------------------------------

void TRezUzevirOraz::DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect R, TGridDrawState AState) {
    const int RC = RemapCol(ACol);
    const bool Fixed = IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();

    TBrush ABrush;
    ABrush.SetColor(ACanvas->Brush()->Color());
    TFont AFont;
    AFont.Assign(*ACanvas->Font());
    TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = FCellWordWrap;
    TCellGradientDirection GD = GradientVertical;
    GetVisualProperties(ACol, ARow, AState, false, false, true, &ABrush, ColorTo, MirrorColor, MirrorColorTo,
                        &AFont, HA, VA, WW, GD);
    if (AState.Contains(gdSelected) && !AState.Contains(gdFocused) && FSelectionColor == clNone)
        ABrush.SetColor(clHighlight);
    AFont.SetSize(AFont.Size() + FZoom);
    const TColor NormalBrush = ABrush.Color(), NormalFont = AFont.Color();

    // Selected text; the frame has already filled the selected background.
    if (AState.Contains(gdSelected) && (!AState.Contains(gdFocused) || Options().Contains(goDrawFocusSelected)) &&
        !Fixed && FShowSelection) {
        if (FSelectionColor != clNone) ABrush.SetColor(FSelectionColor);
        if (FSelectionTextColor != clNone) AFont.SetColor(FSelectionTextColor);
    }
    ACanvas->SetBrush(&ABrush);
    ACanvas->SetFont(&AFont);

    std::string Text = GetFormattedCell(RC, ARow);
    if (!Text.empty()) {
        TRect TR = R;
        TR.Left += FXYOffset.X;
        TR.Right -= FXYOffset.X;
        TR.Top += FXYOffset.Y;
        unsigned Flags = DT_EDITCONTROL;
        const bool OneLine = Text.find('\n') == std::string::npos || !FMultilinecells;
        if (OneLine && !WW) {
            while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
            Flags = DT_SINGLELINE;
        }
        Flags |= DT_NOPREFIX | DT_EXPANDTABS | (WW ? DT_WORDBREAK : 0) | AlignFlags(HA, VA);
        const int OldMode = ACanvas->SetBkMode(TRANSPARENT);
        ACanvas->DrawText(Text, TR, Flags);
        ACanvas->SetBkMode(OldMode);
    }

    ABrush.SetColor(NormalBrush);
    AFont.SetColor(NormalFont);
    ACanvas->SetBrush(&ABrush);
    ACanvas->SetFont(&AFont);
    if (GetCellGraphic(RC, ARow)) DrawCellGraphic(ACanvas, RC, ARow, R);
}
