// TRezUzevirOraz: the cell graphic drawn over a cell's text: placement
// beside the text, then check boxes, radio groups, images, progress bars,
// comment marks, buttons, node buttons and rotated text.
#include <cmath>
#include <map>
#include <memory>

#include "RezGrid.h"

#include "Reveduz.h"
#include "SysUtils.h"
#include "UxTheme.h"
#include "VozIDOZ.h"
#include "Windows.h"

// The program's glyph bitmaps, decoded on first use and kept: painting a
// long check-box column must not read files. Null when the file is missing.
const TBitmap* GridGlyph(const std::string& Name) {
    // The cache owns the bitmaps and nothing is erased from it, so a returned pointer stays good
    // across later calls; callers must not delete it.
    static std::map<std::string, std::unique_ptr<TBitmap>> Cache;
    auto It = Cache.find(Name);
    if (It == Cache.end()) {
        auto B = std::make_unique<TBitmap>();
        try {
            B->LoadFromResourceName(0, Name);
            B->SetTransparent(true);
        } catch (const Exception&) {
            // The null is stored below like a loaded bitmap, so a name that failed once is
            // answered from the cache and not looked up again at each paint.
            B.reset();
        }
        It = Cache.emplace(Name, std::move(B)).first;
    }
    return It->second.get();
}

namespace {

// Takes the null that GridGlyph returns for a missing glyph: the graphic is then simply left out.
void DrawGlyph(TCanvas* C, int X, int Y, const TBitmap* B) {
    if (B && !B->Empty()) C->Draw(X, Y, B);
}

void DrawTransparentAt(TCanvas* C, int X, int Y, const TBitmap* B) {
    if (!B || B->Empty()) return;
    // The source is const and may be shared, so the transparent flag is set on a private copy that
    // lives just for this draw.
    TBitmap Copy(*B);
    Copy.SetTransparent(true);
    C->Draw(X, Y, &Copy);
}

// Value kinds read numbers from cell texts the user may have typed anything
// into; painting shows such a cell as 0 instead of failing.
double SafeFloat(TRezUzevirOraz& G, int ACol, int ARow) {
    try {
        const double V = G.GetFloats(ACol, ARow);
        // NaN and infinity become 0 as well. The result is later clamped and converted to a pixel
        // width, and a NaN would pass through std::clamp into an undefined conversion to int.
        return std::isfinite(V) ? V : 0;
    } catch (const Exception&) {
        return 0;
    }
}

// Reports a bad text in two ways: Value is 0 and the result is false. ctDataImage tests the result
// and draws no image, while the gauge and the range indicator ignore it and show 0.
bool SafeInt(TRezUzevirOraz& G, int ACol, int ARow, int& Value) {
    try {
        Value = G.GetInts(ACol, ARow);
        return true;
    } catch (const Exception&) {
        Value = 0;
        return false;
    }
}

// The theme through the bound library only; null without one.
HTHEME OpenTheme(HWND Wnd, const char* ClassName) {
    // The bound function pointer may itself be null, hence the test before the call. DrawTheme and
    // CloseTheme make no such test, so they may be called only with a handle that came back
    // non-null from here, and each such handle has to be closed once.
    const TThemeFunctions& F = ThemeFunctions();
    return F.OpenThemeData ? F.OpenThemeData(Wnd, ClassName) : nullptr;
}

void DrawTheme(HTHEME Theme, TCanvas* C, int Part, int State, const TRect& R) {
    ThemeFunctions().DrawThemeBackground(Theme, C, Part, State, R, nullptr);
}

void CloseTheme(HTHEME Theme) { ThemeFunctions().CloseThemeData(Theme); }

bool IsCheckType(TCellType T) {
    return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox;
}

int Half(int V) { return V / 2; }   // C++ division rounds toward zero, as the placement wants

}  // namespace

// Works in two stages. The alignments in Info and the measured graphic and text sizes first give a
// rectangle GL, GT, GR, GB; then the kind decides what is drawn there. Check kinds get a
// horizontal place of their own and return early, and several kinds, such as nodes and progress
// bars, ignore the rectangle and work from Cell.
void TRezUzevirOraz::DrawCellGraphic(TCanvas* C, const TRect& Cell, const TCellPaintInfo& Info) {
    TCellGraphic* G = Info.Graphic;
    if (!G) return;
    const TCellType Kind = G->CellType;
    TRect R = Cell;
    if (Kind != ctNode && Kind != ctProgress && Kind != ctRangeIndicator && Kind != ctXPProgress)
        InflateRect(R, -(XYOffset().X - 1), -(XYOffset().Y - 1));
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    const int GW = Info.GraphicWidth, GH = Info.GraphicHeight;
    int TW = Info.TextWidth;
    // Two pixels of space between text and graphic. A cell without text keeps 0, so its graphic is
    // not pushed aside by an empty gap.
    if (TW > 0) TW += 2;

    // GR has no meaning until a case sets it together with RightSet; otherwise it is derived after
    // the switch as GL + GW. A new case that fixes the right edge must set both.
    int GL = L + 1, GR = 0;
    bool RightSet = false;
    switch (Info.GraphicHAlign) {
    case haLeft: GL = L + 1; break;
    case haRight:
        GR = Rt - 1;
        GL = GR - GW;
        RightSet = true;
        break;
    // A graphic as wide as the area or wider starts at the left edge instead, so that its
    // beginning stays in view. With L = 10, Rt = 50 and GW = 16 it is centred at 10 + 12 = 22.
    case haCenter: GL = GW < Rt - L ? L + Half(Rt - L - GW) : L + 1; break;
    case haBeforeText:
        // Text and graphic are placed as one block with the graphic in front. With Rt = 100, TW =
        // 42 and GW = 16 the graphic covers 42 to 58 and the text's share begins at 58.
        if (Info.TextAlign == taRightJustify) GL = Rt - TW - GW;
        else if (Info.TextAlign == taCenter) GL = L + Half(Rt - L - TW - GW);
        else GL = L + 1;
        // Text and graphic together can be wider than the cell, which would put the graphic left
        // of it; it then goes to the left edge.
        if (GL < L) GL = L + 1;
        break;
    case haAfterText:
        if (Info.TextAlign == taRightJustify) {
            GR = Rt - 1;
            GL = GR - GW;
            RightSet = true;
        } else if (Info.TextAlign == taCenter) {
            // The block is centred and the graphic follows the text: with L = 0, Rt = 100, TW = 42
            // and GW = 16 it starts at 42 + 21 = 63 and ends at 79, leaving 21 pixels on both
            // sides.
            GL = L + TW + Half(Rt - L - TW - GW);
        } else {
            GL = L + TW;
        }
        // In the right-justified case GR keeps its place at Rt - 1, so a graphic too wide for the
        // cell gets a rectangle narrowed to the cell rather than one of width GW.
        if (GL < L) GL = L + 1;
        break;
    case haFull:
        GL = L;
        GR = Rt;
        RightSet = true;
        break;
    }
    if (!RightSet) GR = GL + GW;

    TCellVAlign VA = Info.GraphicVAlign;
    // A cell whose vertical alignment differs from the grid's takes its check box along with it.
    // Where the two agree, the alignment stored with the graphic holds.
    if (IsCheckType(Kind) && Info.VAlign != VAlignment())
        VA = Info.VAlign == vtaTop ? vaTop : Info.VAlign == vtaBottom ? vaBottom : vaCenter;
    int GT = T + 1, GB = 0;
    switch (VA) {
    case vaTop:
    case vaAboveText:
        GT = T + 1;
        GB = GT + GH;
        break;
    case vaBottom:
        GB = B - 1;
        GT = GB - GH;
        break;
    case vaCenter:
        GT = GH < B - T ? T + Half(B - T - GH) : T + 1;
        GB = GT + GH;
        break;
    case vaUnderText:
        // Flush with the bottom edge, without the one pixel that vaBottom leaves free.
        GT = B - GH;
        GB = B;
        break;
    case vaFull:
        GT = T;
        GB = B;
        break;
    }

    const int RC = Info.RealCol, Row = Info.Row;
    const bool Selected = Info.State.Contains(gdSelected) && !Info.State.Contains(gdFixed);

    if (IsCheckType(Kind)) {
        const bool Data = Kind != ctCheckBox;
        // Replaces the GL found above, because a check box follows the text alignment and not the
        // graphic's. Apart from ctCheckBox the kinds reserve no room for text. For ctCheckBox with
        // Rt = 100, TW = 42 and GW = 15 the box starts at 42, just before the text.
        if (Info.HAlign == taRightJustify) GL = Data ? Rt - GW - 1 : Rt - TW - GW - 1;
        else if (Info.HAlign == taCenter)
            GL = !Data && TW > 0 ? L - GW + Half(std::max(0, Rt - TW - L)) : L + Half(std::max(0, Rt - GW - L));
        else GL = L + 1;
        if (GL < L) GL = L + 1;
        GR = GL + GW;
        // Starts as true, so a cell that GetCellReadOnly leaves alone is drawn enabled.
        bool Enabled = true;
        GetCellReadOnly(RC, Row, Enabled);
        // Two kinds keep their state in the graphic. The others are checked when the cell's text
        // equals the text for true exactly, so an empty or unknown text shows as unchecked.
        const bool Checked = Kind == ctCheckBox || Kind == ctRowCheckBox
                                 ? G->CellBoolean
                                 : GetCellEx(RC, Row) == GetCheckTrue(RC, Row);
        DrawCellCheckBox(C, TRect(GL, GT, GR, GB), Checked, Enabled, FControlLook->ControlStyle());
        return;
    }

    // The cast gives null when no image list is set or the component is of another type; the image
    // kinds then draw nothing.
    auto* Images = dynamic_cast<TImageList*>(FGridImages);
    auto DrawImage = [&](int X, int Y, int Index) {
        // An index outside the list draws nothing rather than reading past it.
        if (Images && Index >= 0 && Index < Images->Count()) Images->Draw(C, X, Y, Index);
    };

    switch (Kind) {
    case ctBitmap: {
        const auto* Bmp = dynamic_cast<const TBitmap*>(G->CellObject());
        if (!Bmp || Bmp->Empty()) break;
        if (!G->CellTransparent) {
            C->Draw(GL, GT, Bmp);
            break;
        }
        // The bitmap is composed on a copy of the cell's background colour, so Back has to match
        // what was painted behind it, the selection colour included; otherwise a coloured block
        // would show round the picture.
        TColor Back = Info.NormalBrush;
        if (ShowSelection()) {
            // With disjunct row selection the list of selected rows decides, not the cell's
            // gdSelected state, and the fixed columns stay out of it.
            const bool Sel = FMouseActions->DisjunctRowSelect()
                                 ? FSelectedRowList->HasValue(Row) && Options().Contains(goRowSelect) &&
                                       Info.Col >= FixedCols()
                                 : Selected;
            if (Sel) Back = SelectionColor();
        }
        TBitmap Temp(GW, GH);
        Temp.Canvas()->Brush()->SetColor(Back);
        Temp.Canvas()->FillRect(TRect(0, 0, GW, GH));
        // The colour of the bitmap's top left pixel counts as the transparent one and is replaced
        // by Back wherever it occurs, also inside the picture.
        Temp.Canvas()->BrushCopy(TRect(0, 0, GW, GH), Bmp, TRect(0, 0, GW, GH), Bmp->Pixel(0, 0));
        C->CopyRect(TRect(GL, GT, GL + GW, GT + GH), Temp.Canvas(), TRect(0, 0, GW, GH));
        break;
    }
    case ctIcon:
        if (G->CellIcon()) C->Draw(GL, GT, G->CellIcon());
        break;
    case ctImageList: DrawImage(GL, GT, G->CellIndex); break;
    case ctImages:
        if (const auto* List = dynamic_cast<const TIntList*>(G->CellObject()); List && Images) {
            int X = GL, Y = GT;
            for (int i = 0; i < List->Count(); ++i) {
                DrawImage(X, Y, List->GetInteger(i));
                // The position moves on even when DrawImage skipped an index outside the list, so
                // such an entry leaves a gap and the later images keep their places.
                if (G->CellBoolean) X += Images->Width();
                else Y += Images->Height();
            }
        }
        break;
    case ctDataImage: {
        int V = 0;
        // CellIndex is the base to which the cell's number is added: a cell holding 3 with
        // CellIndex 10 shows image 13. A text that is no number shows none.
        if (SafeInt(*this, RC, Row, V)) DrawImage(GL, GT, V + G->CellIndex);
        break;
    }
    case ctPicture:
        if (const auto* Pic = dynamic_cast<const TPicture*>(G->CellObject()); Pic && Pic->Graphic()) {
            // For pictures CellAngle holds the stretch mode, not an angle. Each value but
            // noStretch fills the rectangle found above; noStretch keeps the picture's own size.
            if (G->CellAngle != noStretch) C->StretchDraw(TRect(GL, GT, GR, GB), Pic->Graphic());
            else C->Draw(GL, GT, Pic->Graphic());
        }
        break;
    case ctFilePicture:
        if (const auto* Pic = dynamic_cast<const TFilePicture*>(G->CellObject()))
            Pic->DrawPicture(C, TRect(GL, GT, GR, GB));
        break;
    case ctProgress: {
        const double V = SafeFloat(*this, RC, Row);
        const TControlLookStyle S = FControlLook->ControlStyle();
        // The themed bar needs all these conditions and a theme handle. If OpenTheme gives null,
        // control falls through to the bar drawn with the graphic's own colours below.
        if ((S == csWinXP || S == csTheme) && FIsThemed && FControlLook->ProgressXP()) {
            if (HTHEME Th = OpenTheme(WindowHandle(), "Progress")) {
                TRect Bar = Cell;
                InflateRect(Bar, -FControlLook->ProgressMarginX(), -FControlLook->ProgressMarginY());
                DrawTheme(Th, C, PP_BAR, 1, Bar);
                InflateRect(Bar, -2, -2);
                const double P = std::clamp(V, 0.0, 100.0);
                // The value is a percentage here, limited to 0 to 100: with 80 pixels inside the
                // frame, 25 fills 20 of them and 150 fills all 80. At 0 the chunk has no width and
                // is skipped.
                Bar.Right = Bar.Left + int(Round(P * Bar.Width() / 100));
                if (Bar.Right > Bar.Left) DrawTheme(Th, C, PP_CHUNK, 1, Bar);
                CloseTheme(Th);
                break;
            }
        }
        TRect Bar = Cell;
        InflateRect(Bar, -2, -2);
        DrawProgressLin(C, Bar, G->CellColor, G->CellTextColor, G->CellColorTo, G->CellTextColorTo, V,
                        G->CellErrFrom, G->CellErrLen, FControlLook->ProgressMarginX(),
                        FControlLook->ProgressMarginY(), G->CellText, FControlLook->ProgressBorderColor(), false);
        break;
    }
    case ctXPProgress: {
        TRect Bar = Cell;
        InflateRect(Bar, -FControlLook->ProgressMarginX(), -FControlLook->ProgressMarginY());
        const TGridProgressAppearance& A = *FProgressAppearance;
        TGaugeSettings S;
        // An uncompleted colour of clNone lets the cell's own background show as the empty part of
        // the gauge.
        S.Color = A.UnCompleteColor() != clNone ? A.UnCompleteColor() : Info.NormalBrush;
        S.BorderColor = A.BorderColor();
        S.ShowBorder = A.ShowBorder();
        S.Level0Color = A.Level0Color();
        S.Level0ColorTo = A.Level0ColorTo();
        S.Level1Color = A.Level1Color();
        S.Level1ColorTo = A.Level1ColorTo();
        S.Level2Color = A.Level2Color();
        S.Level2ColorTo = A.Level2ColorTo();
        S.Level3Color = A.Level3Color();
        S.Level3ColorTo = A.Level3ColorTo();
        S.Level1Perc = A.Level1Perc();
        S.Level2Perc = A.Level2Perc();
        S.Stacked = A.Stacked();
        S.ShowGradient = A.ShowGradient();
        S.CompletionSmooth = A.CompletionSmooth();
        S.ShowPercentage = A.ShowPercentage();
        S.Steps = A.Steps();
        S.FontColor = A.CompleteFontColor();
        int V = 0;
        SafeInt(*this, RC, Row, V);
        // A range that is empty or upside down draws an empty gauge.
        const int Min = G->CellErrFrom, Max = G->CellErrLen;
        const int P = Max > Min ? ProgressPercentage(V, Min, Max) : 0;
        DrawGauge(C, Bar, P, S);
        break;
    }
    // The pie takes a fixed 20 by 20 pixels from GL, GT, whatever graphic size was measured.
    case ctProgressPie: DrawProgressPie(C, TRect(GL, GT, GL + 20, GT + 20), G->CellColor, G->CellAngle, true); break;
    case ctRangeIndicator: {
        TRect Bar = Cell;
        InflateRect(Bar, -FControlLook->ProgressMarginX(), -FControlLook->ProgressMarginY());
        int V = 0;
        SafeInt(*this, RC, Row, V);
        DrawRangeIndicator(C, Bar, V, G->CellColorTo, G->CellColor, G->CellBoolean, G->CellAngle);
        break;
    }
    case ctComment: {
        // clNone in the control look switches the marks off altogether, even for a graphic that
        // brings its own colour. Otherwise CellAngle holds that colour, and clNone there means the
        // one from the control look.
        if (FControlLook->CommentColor() == clNone) break;
        const TColor Mark = TColor(G->CellAngle) != clNone ? TColor(G->CellAngle) : FControlLook->CommentColor();
        C->Brush()->SetColor(Mark);
        C->Pen()->SetColor(Mark);
        C->Polygon({TPoint(Rt - 7, T + 1), TPoint(Rt - 2, T + 1), TPoint(Rt - 2, T + 6)});
        // The canvas is shared with later painting, so the brush is not left in the colour of the
        // mark.
        C->Brush()->SetColor(Color());
        break;
    }
    case ctButton:
    case ctBitButton: DrawCellButton(C, Cell, TRect(GL, GT, GR, GB), *G, RC, Row); break;
    case ctNode: DrawCellNode(C, Cell, Info); break;
    case ctRadio: {
        bool Enabled = true;
        GetCellReadOnly(RC, Row, Enabled);
        TStrings* Items = GetRadioStrings(RC, Row);
        // Without a list of texts CellAngle gives the number of buttons. CellIndex names the
        // chosen one, with -1 telling DrawRadio to find it by the cell's text, and CellBoolean
        // lays the buttons side by side.
        const int Num = Items ? Items->Count() : G->CellAngle;
        DrawRadio(C, Cell, Num, G->CellIndex, G->CellBoolean, !Enabled, Items, Selected, RC, Row,
                  FControlLook->ControlStyle(), 1.0, false);
        break;
    }
    case ctRotated: DrawRotatedText(C, Cell, Info); break;
    default: break;
    }
}

// Centres a square of CheckSize in Area and draws it in the given style. Pen and brush are left as
// the style set them, so callers must not count on their earlier state.
void TRezUzevirOraz::DrawCellCheckBox(TCanvas* C, const TRect& Area, bool Checked, bool Enabled,
                                      TControlLookStyle Style) {
    const TControlLook& CL = *FControlLook;
    // Changes the look alone: a read-only cell is drawn as enabled but its own state is untouched.
    if (CL.NoDisabledCheckRadioLook() || CL.CheckAlwaysActive()) Enabled = true;
    if (Style == csTheme && !FIsThemed) Style = csClassic;
    const int S = CL.CheckSize();
    // Area may be smaller than the box, which then sticks out on both sides: 10 pixels of width
    // for a box of 15 give an offset of Half(-5) = -2.
    const int X = Area.Left + Half(Area.Right - Area.Left - S), Y = Area.Top + Half(Area.Bottom - Area.Top - S);
    const TRect Box(X, Y, X + S, Y + S);
    switch (Style) {
    case csClassic:
    case csFlat:
        DrawFrameControl(C, Box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (Checked ? DFCS_CHECKED : 0) | (Style == csFlat ? DFCS_FLAT : 0) |
                             (Enabled ? 0 : DFCS_INACTIVE));
        break;
    case csWinXP:
    case csDUZ: {
        static const char* const Names[2][4] = {{"RZGCHK01", "RZGCHK03", "RZGCHK02", "RZGCHK04"},
                                                {"RZGCHK05", "RZGCHK07", "RZGCHK06", "RZGCHK08"}};
        // The first index picks the style, the second runs checked, checked disabled, unchecked,
        // unchecked disabled. An unchecked disabled box in csDUZ is [0][3], RZGCHK04. The radio
        // names in DrawRadio are ordered differently, so the two index formulas cannot be
        // exchanged.
        DrawGlyph(C, X, Y, GridGlyph(Names[Style == csWinXP][(Checked ? 0 : 2) + (Enabled ? 0 : 1)]));
        break;
    }
    case csGlyph: DrawTransparentAt(C, X, Y, Checked ? CL.CheckedGlyph() : CL.UnCheckedGlyph()); break;
    case csBorland: {
        C->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
        C->Pen()->SetColor(clBtnFace);
        C->Pen()->SetWidth(1);
        C->Rectangle(Box);
        C->Pen()->SetColor(clBtnHighlight);
        C->MoveTo(Box.Left, Box.Bottom - 1);
        C->LineTo(Box.Left, Box.Top);
        C->LineTo(Box.Right - 1, Box.Top);
        // The pen changes colour in the middle of the path: the next LineTo goes on from the top
        // right corner, so these calls must keep their order for the light and dark edges to meet.
        C->Pen()->SetColor(clBtnShadow);
        C->LineTo(Box.Right - 1, Box.Bottom - 1);
        C->LineTo(Box.Left, Box.Bottom - 1);
        if (Checked) {
            C->Pen()->SetColor(Enabled ? CL.Color() : TColor(0x808080));
            // The mark is two strokes, each drawn twice one pixel apart for thickness. For a box
            // of 15 at 0, 0 the short stroke runs from (2, 7) to (2, 13) and the long one from
            // there to (13, 2).
            const int Tp = Box.Top - 1, Bt = Box.Bottom - 1, H = S / 2, Lf = Box.Left, Rg = Box.Right;
            C->MoveTo(Lf + 2, Tp + H + 1);
            C->LineTo(Lf + 2, Bt - 1);
            C->MoveTo(Lf + 3, Tp + H);
            C->LineTo(Lf + 3, Bt - 2);
            C->MoveTo(Lf + 2, Bt - 1);
            C->LineTo(Rg - 2, Tp + 3);
            C->MoveTo(Lf + 3, Bt - 1);
            C->LineTo(Rg - 1, Tp + 3);
        }
        break;
    }
    case csTheme:
        if (HTHEME Th = OpenTheme(WindowHandle(), "button")) {
            const int State = Checked ? (Enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                                      : (Enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
            DrawTheme(Th, C, BP_CHECKBOX, State, Box);
            CloseTheme(Th);
        } else {
            // Theming can be on and the handle still be missing; the classic box then stands in.
            DrawFrameControl(C, Box, DFC_BUTTON,
                             DFCS_BUTTONCHECK | (Checked ? DFCS_CHECKED : 0) | (Enabled ? 0 : DFCS_INACTIVE));
        }
        break;
    }
}

// Draws Num buttons side by side or one below the other, with texts when Items is given.
// Background mode and font colour are put back at the end, while pen and brush may stay changed.
void TRezUzevirOraz::DrawRadio(TCanvas* C, const TRect& R, int Num, int Idx, bool Horizontal, bool Disabled,
                               TStrings* Items, bool CellSelected, int ACol, int ARow, TControlLookStyle Style,
                               double Scale, bool Upward) {
    const TControlLook& CL = *FControlLook;
    if (CL.NoDisabledCheckRadioLook() || CL.RadioAlwaysActive()) Disabled = false;
    const int OldMode = C->SetBkMode(TRANSPARENT);
    if (Num <= 0) {
        C->SetBkMode(OldMode);
        return;
    }
    if (Style == csTheme && !FIsThemed) Style = csClassic;
    // These styles draw bitmaps and are laid out on a fixed pitch of 16 pixels; the others follow
    // RadioSize and the text height.
    const bool Bitmaps = Style == csDUZ || Style == csWinXP || Style == csGlyph;
    const TColor OldFont = C->Font()->Color();
    if (Items && CellSelected && ShowSelection() && SelectionTextColor() != clNone)
        C->Font()->SetColor(SelectionTextColor());
    // With Idx -1 the cell's text is the value and is compared with each item. If two items have
    // the same text, both show as on; without Items none does.
    const std::string CellText = Idx == -1 ? GetCellEx(ACol, ARow) : std::string();
    const int RS = CL.RadioSize();
    const int D = Upward ? -1 : 1;
    const int TextH = C->TextHeight("gh");
    int Before = 0;   // widths of the texts of the items before
    for (int i = 1; i <= Num; ++i) {
        // More buttons than texts: the extra buttons go without a text.
        const std::string Text = Items && i - 1 < Items->Count() ? Items->Strings(i - 1) : std::string();
        const bool On = Idx == -1 ? Items && Text == CellText : i - 1 == Idx;
        int X, Y, TX, TY;
        if (Bitmaps) {
            // Rows are at least 16 pixels apart, so the bitmaps do not overlap under a small font.
            const int H = std::max(16, TextH);
            if (Horizontal) {
                // Each button is moved by the buttons and texts before it: after texts of 30 and
                // 40 pixels the third one starts at R.Left + 2 + 32 + 70.
                X = R.Left + 2 + (i - 1) * 16 + Before;
                Y = R.Top + Half(R.Bottom - R.Top - 16);
            } else {
                // Without texts a column of buttons is centred in the cell instead of standing at
                // its left edge.
                X = Items ? R.Left + 2 : R.Left + Half(R.Right - R.Left - 16);
                Y = R.Top + 2 + (i - 1) * H * D;
            }
            TX = X + 16;
            TY = Y + 1;
        } else {
            if (Horizontal) {
                X = R.Left + 2 + (i - 1) * RS + Before;
                Y = R.Top + Half(R.Bottom - R.Top - RS);
                TX = X + int(Round(RS * Scale));
            } else {
                X = Items ? R.Left + 2 : R.Left + Half(R.Right - R.Left - RS);
                Y = R.Top + 2 + (i - 1) * TextH * D;
                TX = X + int(Round((RS + 4) * Scale));
            }
            TY = Y - 2;
        }
        const int Side = int(Round((Style == csFlat ? RS + 2 : RS) * Scale));
        const TRect Button(X, Y, X + Side, Y + Side);
        switch (Style) {
        case csClassic:
        case csFlat:
            DrawFrameControl(C, Button, DFC_BUTTON,
                             DFCS_BUTTONRADIO | (Style == csFlat ? DFCS_FLAT : 0) | (Disabled ? DFCS_INACTIVE : 0) |
                                 (On ? DFCS_CHECKED : 0));
            break;
        case csDUZ:
        case csWinXP: {
            static const char* const Names[2][4] = {{"RZGRAD01", "RZGRAD02", "RZGRAD03", "RZGRAD04"},
                                                    {"RZGRAD05", "RZGRAD06", "RZGRAD07", "RZGRAD08"}};
            // The second index runs on, off, on disabled, off disabled: an off, disabled button in
            // csWinXP is [1][3], RZGRAD08.
            DrawGlyph(C, X, Y, GridGlyph(Names[Style == csWinXP][(On ? 0 : 1) + (Disabled ? 2 : 0)]));
            break;
        }
        case csGlyph: DrawTransparentAt(C, X, Y, On ? CL.RadioOnGlyph() : CL.RadioOffGlyph()); break;
        case csBorland: {
            // A diamond of side 14: light from above when off, sunken when on.
            const int Cx = X + 7, Cy = Y + 7;
            C->Pen()->SetWidth(1);
            C->Pen()->SetColor(clBtnFace);
            C->Brush()->SetColor(clBtnFace);
            C->Polygon({TPoint(Cx, Y), TPoint(X + 14, Cy), TPoint(Cx, Y + 14), TPoint(X, Cy)});
            C->Pen()->SetColor(On ? clWhite : TColor(0x808080));
            C->MoveTo(X, Cy);
            C->LineTo(Cx, Y);
            C->LineTo(X + 14, Cy);
            // The pen stands at the right corner here, and the lower two edges continue from that
            // point in the other colour.
            C->Pen()->SetColor(On ? TColor(0x808080) : clWhite);
            C->LineTo(Cx, Y + 14);
            C->LineTo(X, Cy);
            if (On) {
                C->Brush()->SetColor(Disabled ? TColor(0x808080) : clBlack);
                C->Pen()->SetColor(Disabled ? TColor(0x808080) : clBlack);
                C->Polygon({TPoint(Cx, Cy - 3), TPoint(Cx + 3, Cy), TPoint(Cx, Cy + 3), TPoint(Cx - 3, Cy)});
            }
            break;
        }
        case csTheme:
            if (HTHEME Th = OpenTheme(WindowHandle(), "button")) {
                const int State = On ? (Disabled ? RBS_CHECKEDDISABLED : RBS_CHECKEDNORMAL)
                                     : (Disabled ? RBS_UNCHECKEDDISABLED : RBS_UNCHECKEDNORMAL);
                DrawTheme(Th, C, BP_RADIOBUTTON, State, Button);
                CloseTheme(Th);
            }
            break;
        }
        if (!Text.empty()) C->TextOut(TX, TY, Text);
        // Added after the item is placed, so that it moves the following buttons but not its own.
        Before += Items ? C->TextWidth(Text) : 0;
    }
    C->Font()->SetColor(OldFont);
    C->SetBkMode(OldMode);
}

void TRezUzevirOraz::DrawCellButton(TCanvas* C, const TRect& Cell, TRect Span, TCellGraphic& G, int RC, int Row) {
    // The mouse finds the button again through this offset (ButtonRect).
    G.CellValue = double(((Span.Top - Cell.Top) & 0xFFFF) << 16 | ((Span.Left - Cell.Left) & 0xFFFF));
    const TColor OldBk = C->SetBkColor(clBtnFace);
    bool Enabled = true;
    // With NoDisabledButtonLook the cell is not asked at all and the button is drawn enabled.
    if (!FControlLook->NoDisabledButtonLook()) GetCellReadOnly(RC, Row, Enabled);
    const bool Down = G.CellBoolean;
    // The theme state is asked at each paint, and the function pointer is tested before the call.
    // If a step fails, the handle is null and the classic push button is drawn.
    HTHEME Th = FIsThemed && ThemeFunctions().IsThemeActive && ThemeFunctions().IsThemeActive() ? OpenTheme(WindowHandle(), "button") : nullptr;
    if (Th) {
        DrawTheme(Th, C, BP_PUSHBUTTON, Enabled ? (Down ? PBS_PRESSED : PBS_NORMAL) : PBS_DISABLED, Span);
        CloseTheme(Th);
    } else {
        DrawFrameControl(C, Span, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (FControlLook->FlatButton() ? DFCS_FLAT : 0) | (Down ? DFCS_PUSHED : 0) |
                             (Enabled ? 0 : DFCS_INACTIVE));
    }
    // The content of a pressed button has one pixel less room on each side, which moves a bitmap
    // one pixel to the right.
    InflateRect(Span, Down ? -3 : -2, Down ? -3 : -2);
    if (G.CellType == ctBitButton) {
        if (const auto* Bmp = dynamic_cast<const TBitmap*>(G.CellObject()); Bmp && !Bmp->Empty()) {
            const int Y = Span.Top + Half(Span.Height() - Bmp->Height());
            DrawBitmapTransp(C, Bmp, clBtnFace, TRect(Span.Left, Y, Span.Left + Bmp->Width(), Y + Bmp->Height()));
            // The text is centred in what is left beside the bitmap, not in the whole button.
            Span.Left += Bmp->Width() + 2;
        }
    }
    const int OldMode = C->SetBkMode(TRANSPARENT);
    ::DrawText(C, G.CellText, Span, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    C->SetBkMode(OldMode);
    C->SetBkColor(OldBk);
}

void TRezUzevirOraz::DrawRotatedText(TCanvas* C, const TRect& Cell, const TCellPaintInfo& Info) {
    const std::string Text = GetCellEx(Info.RealCol, Info.Row);
    if (Text.empty()) return;
    // The text is laid out level on a bitmap and turned by the graphic's
    // angle pixel by pixel, so any canvas shows the same result.
    const TSize Ext = C->TextExtent(Text);
    if (Ext.cx <= 0 || Ext.cy <= 0) return;
    // The key marks the pixels to be left out, so it must differ from the text colour; otherwise
    // letters in that colour would vanish with the background.
    const TColor Key = Info.NormalFontColor == TColor(0xFF00FF) ? TColor(0xFE00FE) : TColor(0xFF00FF);
    TBitmap Level(Ext.cx, Ext.cy);
    TCanvas* LC = Level.Canvas();
    LC->Brush()->SetColor(Key);
    LC->FillRect(TRect(0, 0, Ext.cx, Ext.cy));
    LC->SetFont(C->Font());
    // With a clear brush the text is written without a background box, so the key colour stays
    // between the letters.
    LC->Brush()->SetStyle(bsClear);
    LC->TextOut(0, 0, Text);
    const double A = Info.Graphic->CellAngle * M_PI / 180.0, Cs = std::cos(A), Sn = std::sin(A);
    // Bounding box of the turned text (counter-clockwise, y down).
    const double Xs[4] = {0, Ext.cx * Cs, Ext.cx * Cs + Ext.cy * Sn, Ext.cy * Sn};
    const double Ys[4] = {0, -Ext.cx * Sn, -Ext.cx * Sn + Ext.cy * Cs, Ext.cy * Cs};
    // The corners turn about the text's top left, so coordinates can be negative and the minimum
    // is needed as an offset. At 90 degrees a text of 40 by 10 gives a box about 10 wide and 40
    // high that starts at y = -40.
    const double MinX = *std::min_element(Xs, Xs + 4), MaxX = *std::max_element(Xs, Xs + 4);
    const double MinY = *std::min_element(Ys, Ys + 4), MaxY = *std::max_element(Ys, Ys + 4);
    const int W = int(std::ceil(MaxX - MinX)), H = int(std::ceil(MaxY - MinY));
    if (W <= 0 || H <= 0 || W > MaxGraphicDimension || H > MaxGraphicDimension) return;
    TBitmap Turned(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Goes backwards from each target pixel to its source, which leaves no holes as
            // turning the source pixels forward could. The 0.5 aims at pixel centres: in the 90
            // degree example target (0, 39) gives Dx = 0.5, Dy = -0.5 and so source (0, 0), the
            // start of the text at the bottom.
            const double Dx = x + 0.5 + MinX, Dy = y + 0.5 + MinY;
            const int Sx = int(std::floor(Dx * Cs - Dy * Sn)), Sy = int(std::floor(Dx * Sn + Dy * Cs));
            // Pixels are taken over whole, without blending, so turning creates no mixed shades of
            // the key that would escape the transparency.
            Turned.SetPixel(x, y, Sx >= 0 && Sx < Ext.cx && Sy >= 0 && Sy < Ext.cy ? Level.Pixel(Sx, Sy) : Key);
        }
    Turned.SetTransparentMode(tmFixed);
    Turned.SetTransparentColor(Key);
    Turned.SetTransparent(true);
    TRect Clip = Cell;
    InflateRect(Clip, -2, -2);
    int X = Clip.Left, Y = Clip.Top;
    // The turned bitmap can be larger than the cell, and X or Y then lies outside it; the clipping
    // below keeps it off the neighbouring cells.
    if (Info.HAlign == taRightJustify) X = Clip.Right - W;
    else if (Info.HAlign == taCenter) X = Clip.Left + Half(Clip.Width() - W);
    if (Info.VAlign == vtaBottom) Y = Clip.Bottom - H;
    else if (Info.VAlign == vtaCenter) Y = Clip.Top + Half(Clip.Height() - H);
    const TRect OldClip = C->ClipRect();
    C->IntersectClipRect(Clip);
    C->Draw(X, Y, &Turned);
    C->SelectClipRect(OldClip);
}

void TRezUzevirOraz::DrawCellNode(TCanvas* C, const TRect& Cell, const TCellPaintInfo& Info) {
    const int Row = Info.Row;
    const TCellNode& N = *FCellNode;
    // The row's indent includes its own level, so one step is taken off to reach the left side of
    // that level's column: a row indent of 24 with a step of 12 starts 12 pixels into the cell.
    const int Left = Cell.Left + NodeIndent(Row) - N.NodeIndent();
    const bool Contracted = GetNodeState(Row);
    if (N.ShowTree() && Row >= FixedRows()) {
        const int X = Left + 2 + N.NodeIndent() / 2;
        C->Pen()->SetColor(N.TreeColor());
        C->Pen()->SetWidth(1);
        const int Own = NodeIndent(Row);
        // The line goes down only if the next row belongs to the tree. Below a contracted node
        // that row must also be at the same or a deeper level, so no line leads to a shallower
        // one. The RowCount test comes first to keep Row + 1 within the grid.
        if (Row + 1 < RowCount() && NodeIndent(Row + 1) > 0 && (!Contracted || NodeIndent(Row + 1) >= Own)) {
            C->MoveTo(X, Cell.Top + 6);
            C->LineTo(X, Cell.Bottom);
        }
        // Joins the upper part of the line to the row above when that row is at least as deep;
        // both parts meet 6 pixels below the cell's top.
        if (Row > FixedRows() && NodeIndent(Row - 1) >= Own) {
            C->MoveTo(X, Cell.Top);
            C->LineTo(X, Cell.Top + 6);
        }
    }
    // The button: 9 pixels square, centred on the tree line's column.
    const int BX = Left + 2 + N.NodeIndent() / 2 - 4, BY = Cell.Top + Half(Cell.Height() - 9);
    switch (N.NodeType()) {
    case cnLeaf:
    case cnXP: {
        const bool Leaf = N.NodeType() == cnLeaf;
        const TBitmap* B =
            GridGlyph(Leaf ? (Contracted ? "RZGLEAFCLOSE" : "RZGLEAFOPEN") : (Contracted ? "XPNODEC" : "XPNODEO"));
        if (B) {
            const int Y = Cell.Top + Half(Cell.Height() - B->Height());
            const int X = Left + 2 + N.NodeIndent() / 2 - B->Width() / 2;
            DrawBitmapTransp(C, B, Info.NormalBrush, TRect(X, Y, X + B->Width(), Y + B->Height()));
        }
        break;
    }
    case cnGlyph:
        // Both glyphs must be set: with one missing no button is drawn in either state, and the
        // plain box does not stand in.
        if (!N.ContractGlyph()->Empty() && !N.ExpandGlyph()->Empty()) {
            const TBitmap* B = Contracted ? N.ContractGlyph() : N.ExpandGlyph();
            DrawTransparentAt(C, BX, Cell.Top + Half(Cell.Height() - B->Height()), B);
        }
        break;
    case cnFlat:
    case cn3D: {
        if (N.NodeType() == cnFlat) {
            C->Brush()->SetColor(Info.NormalBrush);
            C->Pen()->SetColor(N.NodeColor());
            C->Rectangle(BX, BY, BX + 9, BY + 9);
        } else {
            // A grey frame round a raised (expanded) or sunken face in the node colour.
            C->Brush()->SetColor(N.Color());
            C->Pen()->SetColor(TColor(0x808080));
            C->Rectangle(BX, BY, BX + 9, BY + 9);
            TRect Face(BX + 1, BY + 1, BX + 8, BY + 8);
            DrawEdge(C, Face, Contracted ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        // Minus, and plus while contracted.
        C->Pen()->SetColor(N.NodeColor());
        // The strokes cross at BX + 4, BY + 4, the middle of the 9 pixel box, so plus and minus
        // share their horizontal bar.
        C->MoveTo(BX + 2, BY + 4);
        C->LineTo(BX + 7, BY + 4);
        if (Contracted) {
            C->MoveTo(BX + 4, BY + 2);
            C->LineTo(BX + 4, BY + 7);
        }
        C->Brush()->SetColor(Info.NormalBrush);
        break;
    }
    }
}
