// TRezUzevirOraz: the text of a cell (plain, markup, rich and wide text),
// its measurement for sizing, and the sort indicator beside it.
#include "RezGrid.h"

#include <algorithm>
#include <cmath>

#include "CodePage.h"
#include "ComCtrls.h"
#include "Reveduz.h"
#include "RichText.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// DrawCellText takes a cell's colours and state from a TCellPaintInfo, settles the text and its
// kind, lays down the background and outline, then draws the text in the branch for that kind.
// GetCellTextSize settles text and kind in the same way, so that measuring follows painting. Text
// is drawn inside a TMirroredText scope, which changes the canvas only under right-to-left layout
// and restores it on leaving. The sort indicator comes after the text because its place can depend
// on the measured text width. The methods share the canvas, so most branches restore the font,
// brush or mode they change.
unsigned AlignFlag(TAlignment A) { return A == taRightJustify ? DT_RIGHT : A == taCenter ? DT_CENTER : DT_LEFT; }
// Windows applies DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so text drawn over
// several lines starts at the top whatever is chosen here.
unsigned VAlignFlag(TVAlignment V) { return V == vtaCenter ? DT_VCENTER : V == vtaBottom ? DT_BOTTOM : DT_TOP; }

void TextLine(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}


// Around one text call under right-to-left layout: the rectangle is mirrored
// about the client width and the canvas mirrored with it, so the text stays in
// its cell but aligns to the cell's other edge. Footer cells arrive mirrored
// already and only give back their margins.
class TMirroredText {
public:
    // Subtracting from the client width turns the edges round, so the swap is needed to get Left
    // below Right again. With a client width of 400, a cell from 50 to 150 becomes 350 to 250, and
    // 250 to 350 after the swap. In left-to-right layout FOn stays false and the rectangle is used
    // as given.
    TMirroredText(TRezUzevirOraz* G, TCanvas* C, const TRect& R) : FGrid(G), FCanvas(C), FRect(R) {
        if (!G->UseRightToLeftAlignment()) return;
        FOn = true;
        if (G->FooterPainting()) {
            FRect.Left -= G->XYOffset().X;
            FRect.Right += G->XYOffset().X;
        } else {
            FRect.Left = G->ClientWidth() - R.Left;
            FRect.Right = G->ClientWidth() - R.Right;
        }
        std::swap(FRect.Left, FRect.Right);
        // Both old states are read before either is changed, since the destructor has nothing else
        // to restore from.
        FWasRightToLeft = G->GridRightToLeft();
        FLayout = C->Layout();
        // The grid's own canvas is turned through the grid's orientation, another canvas through
        // its layout bits. The destructor repeats this test to undo the matching one.
        if (C == G->Canvas()) G->SetGridOrientation(true);
        else C->SetLayout(FLayout | LAYOUT_RTL);
    }
    ~TMirroredText() {
        if (!FOn) return;
        if (FCanvas == FGrid->Canvas()) FGrid->SetGridOrientation(FWasRightToLeft);
        else FCanvas->SetLayout(FLayout);
    }
    // A copy would restore the canvas a second time when it is destroyed.
    TMirroredText(const TMirroredText&) = delete;
    TMirroredText& operator=(const TMirroredText&) = delete;
    // The rectangle to draw into.
    TRect& Rect() { return FRect; }

private:
    TRezUzevirOraz* FGrid;
    TCanvas* FCanvas;
    TRect FRect;
    bool FOn = false, FWasRightToLeft = false;
    unsigned FLayout = 0;
};

}  // namespace

// ---- The text painter -------------------------------------------------------------------------

bool TRezUzevirOraz::HasSortIndicator(int ACol, int ARow) {
    const TSortSettings& S = *FSortSettings;
    // The sort column and the sort indexes count real columns, while the fixed-column test below
    // takes the column as shown.
    const int RC = RemapCol(ACol);
    // A table of two rows or fewer gets no indicator, nor does one without fixed rows. The column
    // counts as sorted if it is the sort column or is in the index list.
    return S.Show() && ARow == S.Row() && RowCount() > 2 &&
           (RC == S.Column() || FSortIndexes->FindIndex(RC) >= 0) && FixedRows() > 0 &&
           (ACol >= FixedCols() || S.FixedCols());
}

void TRezUzevirOraz::CellSortIndicator(TCanvas* C, int ACol, int X, const TRect& R, TVAlignment VA) {
    const int RC = RemapCol(ACol);
    // FindIndex gives the place in the list of sort columns. The first one, and a column outside
    // the list, pass; later ones need IndexShow.
    if (FSortIndexes->FindIndex(RC) >= 1 && !FSortSettings->IndexShow()) return;
    const int Y = VA == vtaTop ? R.Top + 8 : VA == vtaBottom ? R.Bottom - 8 : R.Top + (R.Bottom - R.Top) / 2;
    DrawSortIndicator(C, RC, X, Y);
}

// R is a copy and may be narrowed freely. Info also carries results back: TextWidth stays 0 unless
// markup is drawn, or plain text beside a graphic, and is then the measured width plus 2.
void TRezUzevirOraz::DrawCellText(TCanvas* C, TRect R, TCellPaintInfo& Info) {
    const TGridDrawState S = Info.State;
    const int ACol = Info.Col, RC = Info.RealCol, ARow = Info.Row;
    const bool Fixed = S.Contains(gdFixed);
    Info.TextAlign = Info.HAlign;
    Info.TextWidth = 0;

    // 1-2: the colours of selected text.
    TColor Link = FURLColor;
    // Row selection leaves out the fixed columns at both sides, so they keep their own colours in
    // a selected row.
    const bool RowSelected = Options().Contains(goRowSelect) && GetRowSelect(ARow) && ACol >= FixedCols() &&
                             ACol < ColCount() - FFixedRightCols;
    // The focused cell counts as selected only with goDrawFocusSelected, and a fixed cell not at
    // all.
    const bool Selected = (S.Contains(gdSelected) || RowSelected) &&
                          (!S.Contains(gdFocused) || Options().Contains(goDrawFocusSelected)) && !Fixed;
    if (Selected) {
        if (ShowSelection()) {
            // clNone means no colour of its own: the brush or font then keeps what the caller set.
            if (SelectionColor() != clNone) C->Brush()->SetColor(SelectionColor());
            if (SelectionTextColor() != clNone) C->Font()->SetColor(SelectionTextColor());
            Link = SelectionTextColor();
        } else if (!Focused() || HasCheckBox(RC, ARow)) {
            C->Brush()->SetColor(Info.NormalBrush);
            C->Font()->SetColor(Info.NormalFontColor);
            Link = FURLColor;
        }
    }

    // 3-4: the text as shown and its kind.
    std::string Text = GetFormattedCell(RC, ARow);
    TTextType Kind = TextType(Text, FEnableHTML);
    // The result may itself be markup or rich text, so its kind is looked up again before a branch
    // is chosen.
    if (Kind == ttFormula) {
        Text = CalcCell(RC, ARow);
        Kind = TextType(Text, FEnableHTML);
        if (Kind == ttFormula) Kind = ttText;   // a result is never calculated again
    }
    int ErrPos = 0, ErrLen = 0;
    // Zero length is what keeps the error lines from being drawn further down, so both values are
    // cleared when there is no marker.
    if (!GetMarker(RC, ARow, ErrPos, ErrLen)) ErrPos = ErrLen = 0;
    bool Password = false;
    GetCellPassword(RC, ARow, Password);
    if (Password) StringToPassword(Text, FPasswordChar);

    // 5: the filter glyph of the header.
    const bool Filter = ARow == 0 && GetFilter(RC);
    if (Filter) {
        try {
            DrawBitmapResourceTransp(C, FixedColor(), TRect(R.Right - 16, R.Top, R.Right, R.Bottom), "RZGFILT");
        } catch (const Exception&) {
            // A missing glyph leaves the header plain.
        }
    }

    // 6: disjunct selection shows the owner's colours on unmarked cells.
    if (!Fixed && !FMouseSelect &&
        ((FMouseActions->DisjunctRowSelect() && !GetRowSelect(ARow)) ||
         (FMouseActions->DisjunctColSelect() && !GetColSelect(ACol)))) {
        Link = FURLColor;
        // The grid's colours go in first because GetCellColor is handed the brush and font to
        // change. Without this it would start from the selection colours set above.
        C->Brush()->SetColor(Color());
        C->Font()->SetColor(Font()->Color());
        GetCellColor(RC, ARow, S, C->Brush(), C->Font());
    }

    // 7: the wallpaper or the gradient slice under cells without a colour of their own.
    const TBackGroundCells Cells = FBackGround->Cells();
    // bcAll admits every cell and bcFixed only fixed ones. With any other value the second test
    // holds only for cells that are not fixed.
    const bool Admitted = Cells == bcAll || (Cells == bcFixed) == Fixed;
    // A visible selection must not be painted over by the wallpaper or gradient.
    const bool ShownSelected = Selected && ShowSelection();
    const bool OwnColor = GetColors(RC, ARow) != clNone;
    if (Admitted && !ShownSelected) {
        const TBackGroundDisplay D = FBackGround->Display();
        if (D == bdGradientHorz || D == bdGradientVert) {
            const bool Control = Info.Graphic && (Info.Graphic->CellType == ctCheckBox ||
                                                  Info.Graphic->CellType == ctDataCheckBox ||
                                                  Info.Graphic->CellType == ctRadio ||
                                                  Info.Graphic->CellType == ctButton);
            // Check boxes, radio buttons and buttons get the gradient even in a cell with its own
            // colour; other cells with a colour keep it.
            if (!OwnColor || Control) DrawCellBackGroundGradient(C, R);
        } else if (!FBackGround->Bitmap()->Empty() && !OwnColor) {
            if (D == bdTile) DrawCellWallPaperTile(C, ACol, ARow, R);
            else DrawCellWallPaperFixed(C, R);
        }
    }

    // 8: the outline of the selected range.
    const TGridRect Sel = Selection();
    if (FSelectionRectangle && !Fixed && IsInGridRect(TRect(Sel.Left, Sel.Top, Sel.Right, Sel.Bottom), ACol, ARow)) {
        // The resizer below fills with black, so the brush colour is kept for the text branches
        // that follow.
        const TColor OldBrush = C->Brush()->Color();
        const int GW = GridLineWidth();
        C->Pen()->SetColor(clBlack);
        C->Pen()->SetWidth(2);
        // Each cell draws only the sides it shares with the range's border, and the outline comes
        // together cell by cell. For columns 2 to 4 in row 3 alone, the cell in column 2 draws
        // left, top and bottom. GW carries the lines over the grid line.
        if (ACol == Sel.Left) TextLine(C, R.Left, R.Top, R.Left, R.Bottom + GW);
        if (ACol == Sel.Right) TextLine(C, R.Right + GW - 1, R.Top, R.Right + GW - 1, R.Bottom + GW);
        if (ARow == Sel.Top) TextLine(C, R.Left, R.Top, R.Right + GW, R.Top);
        if (ARow == Sel.Bottom) TextLine(C, R.Left, R.Bottom + GW - 1, R.Right + GW, R.Bottom + GW - 1);
        if (FSelectionResizer && ACol == Sel.Right && ARow == Sel.Bottom) {
            C->Brush()->SetColor(clBlack);
            // With a grid line of 1 the handle is 5 by 5 pixels, from 4 inside the cell to the
            // outer edge of the line.
            C->FillRect(TRect(R.Right - 4, R.Bottom - 4, R.Right + GW, R.Bottom + GW));
        }
        C->Brush()->SetColor(OldBrush);
        C->Pen()->SetWidth(1);
    }

    // Background and outline are already down, so an empty cell still shows them. It gets no sort
    // indicator here.
    if (!Info.DrawText || Text.empty()) return;

    // 9: margins and the room of the graphic and the node indent.
    const TRect Cell = R;
    // The margins come off R only. Cell keeps the full rectangle, which the rich text fill and the
    // plain text indicator need.
    R.Left += XYOffset().X;
    R.Right -= XYOffset().X;
    R.Top += XYOffset().Y;
    switch (Info.GraphicHAlign) {
    case haBeforeText: R.Left += Info.GraphicWidth; break;
    case haAfterText: R.Right -= Info.GraphicWidth; break;
    default: break;
    }
    if (Info.Graphic) {
        if (Info.GraphicVAlign == vaAboveText) R.Top += Info.GraphicHeight;
        else if (Info.GraphicVAlign == vaUnderText) R.Bottom -= Info.GraphicHeight;
    }
    // Used only to place the indicator after left-aligned text, which the graphic has pushed to
    // the right.
    const int GraphicIndent = Info.Graphic && (Info.GraphicHAlign == haLeft ||
                                               (Info.GraphicHAlign == haBeforeText && Info.HAlign == taLeftJustify))
                                  ? Info.GraphicWidth
                                  : 0;
    // Only rows beneath a node are indented, and only in real column 0; the node's own row stays
    // at the margin.
    if (RC == 0 && HasNodes() && !IsNode(ARow)) R.Left += NodeIndent(ARow);
    const bool Sorted = HasSortIndicator(ACol, ARow);

    switch (Kind) {
    case ttHTML: {
        if (Filter) R.Right -= 18;
        R.Left -= 1;
        // These 10 pixels are where the indicator goes after the text is drawn, at R.Right + 2.
        if (Sorted) R.Right -= 10;
        THTMLDrawArgs A;
        A.Canvas = C;
        A.Text = Text;
        A.Images = FGridImages;
        A.PictureContainer = FPictureContainer;
        A.PictureCache = FPictureCache.get();
        A.FocusAnchorIndex = -1;
        A.HoverAnchorIndex = 0;
        A.ShadowOffset = 1;
        A.BlinkOn = FBlinkOn;
        A.UnderlineOnHoverOnly = false;
        // Enhanced text size turns wrapping off; GetCellTextSize sets the same value, so the
        // measured size matches what is drawn.
        A.WordWrap = !FEnhTextSize;
        A.PrintScale = 0;
        A.AnchorColor = Link;
        A.HoverBackColor = clNone;
        A.HoverTextColor = clNone;
        A.ShadowColor = TColor(0x808080);
        A.WindowHandle = unsigned(reinterpret_cast<std::uintptr_t>(WindowHandle()));
        {
            TMirroredText M(this, C, R);
            A.Bounds = M.Rect();
            A.HitX = A.Bounds.Left;
            A.HitY = A.Bounds.Top;
            HTMLDrawEx(A);
        }
        Info.TextWidth = A.TextWidth + 2;
        if (Sorted) CellSortIndicator(C, ACol, R.Right + 2, R, Info.VAlign);
        break;
    }
    case ttRTF: {
        const TColor FontColor = C->Font()->Color();
        C->Pen()->SetColor(C->Brush()->Color());
        // The fill covers the margins too. It is left out for a selected cell without the focus
        // when the selection has no colour.
        if (!(S.Contains(gdSelected) && !S.Contains(gdFocused) && SelectionColor() == clNone)) C->FillRect(Cell);
        C->Brush()->SetStyle(bsClear);
        {
            TMirroredText M(this, C, Cell);
            // RTFPaint takes off the margins itself, so it gets Cell and not R, whose margins are
            // already gone.
            RTFPaint(RC, ARow, C, M.Rect());
        }
        C->Brush()->SetStyle(bsSolid);
        C->Font()->SetColor(FontColor);
        break;
    }
    case ttUnicode: {
        const std::string Wide = Utf16ToUtf8(DecodeWideStr(Text));
        if (Sorted) R.Right -= 10;
        unsigned Flags = VAlignFlag(Info.VAlign) | AlignFlag(Info.HAlign);
        // One line needs both word wrap and multiline cells off; either one being on selects
        // wrapping.
        Flags |= !Info.WordWrap && !FMultilinecells ? DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS
                                                    : DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
        const TBrushStyle Old = C->Brush()->Style();
        C->Brush()->SetStyle(bsClear);
        {
            TMirroredText M(this, C, R);
            C->DrawTextEx(Wide, M.Rect(), Flags, nullptr);
        }
        C->Brush()->SetStyle(Old);
        if (Sorted) CellSortIndicator(C, ACol, R.Right + 3, R, Info.VAlign);
        break;
    }
    default: {
        // 13: plain text and a formula's result.
        const TSortSettings& SS = *FSortSettings;
        const bool SortCol = RC == SS.Column() || FSortIndexes->FindIndex(RC) >= 0;
        // Centred text also gets SortRoom on its left below, so a centred sort header in row 0
        // starts 10 + 14 = 24 pixels further in.
        if (Info.HAlign == taCenter && SS.Show() && ARow == SS.Row() && SortCol) R.Left += 10;
        const int SortRoom = ARow == 0 && SortCol && SS.Show() ? 14 : 0;
        TFont Saved;
        // URL styling changes the canvas font, so a copy is kept and assigned back once the text
        // is drawn.
        Saved.Assign(*C->Font());
        // The stored text decides whether this is a link, not the formatted text that is shown.
        if (FURLShow && IsURL(GetCellEx(RC, ARow))) {
            if (!FURLFull) StripURLProtocol(Text);
            TFontStyles St = C->Font()->Style();
            St << fsUnderline;
            C->Font()->SetStyle(St);
            C->Font()->SetColor(Link);
        }
        unsigned Flags = DT_EDITCONTROL;
        if (LinesInText(Text, FMultilinecells) == 1 && !Info.WordWrap) {
            while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
            // This replaces DT_EDITCONTROL instead of adding to it, as that flag is for text of
            // several lines. Trailing line breaks are cut first, since they would otherwise be
            // part of the single line.
            Flags = FEnhTextSize ? DT_SINGLELINE | DT_END_ELLIPSIS : DT_SINGLELINE;
        }
        if (Info.WordWrap && FEnhTextSize && !FMultilinecells) Flags |= DT_END_ELLIPSIS;
        Flags |= DT_NOPREFIX | DT_EXPANDTABS | (Info.WordWrap ? DT_WORDBREAK : 0u) | AlignFlag(Info.HAlign) |
                 VAlignFlag(Info.VAlign);
        if (!Info.WordWrap && !FMultilinecells) Flags |= DT_SINGLELINE;   // the word-wrap value
        if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
        // A transparent background keeps the wallpaper or gradient visible between the letters.
        const int OldMode = C->SetBkMode(TRANSPARENT);
        // Room is given up on the side where the indicator will stand: right of left-aligned text,
        // left of any other.
        if (Info.HAlign == taLeftJustify) R.Right -= SortRoom;
        else R.Left += SortRoom;
        if (Filter) R.Right -= 16;
        int TextW = 0;
        {
            TMirroredText M(this, C, R);
            if (Info.Graphic || Sorted) {
                // DT_CALCRECT draws nothing and overwrites the rectangle with the text's size, so
                // it works on a copy. The drawing call below takes its own copy, and the error
                // lines still get the full rectangle.
                TRect E = M.Rect();
                C->DrawTextEx(Text, E, Flags | DT_CALCRECT, nullptr);
                TextW = E.Right - E.Left;
                if (Info.Graphic) Info.TextWidth = TextW + 2;
            }
            TRect T = M.Rect();
            C->DrawTextEx(Text, T, Flags, nullptr);
            if (ErrLen > 0 && ErrPos >= 0 && (!Info.Graphic || Info.Graphic->CellType == ctEmpty)) {
                // A marker that reaches past the text is cut at its end.
                const int N = int(Text.size());
                // For a text of 10 bytes, a marker at 7 with length 6 is cut to 3; one that starts
                // at 10 or later is not drawn.
                if (ErrPos < N)
                    DrawErrorLines(this, C, Text, M.Rect(), ErrPos, std::min(ErrLen, N - ErrPos),
                                   C->TextHeight("hg"));
            }
        }
        C->SetBkMode(OldMode);
        C->Font()->Assign(Saved);
        if (Sorted) {
            // On the whole cell, less the filter glyph.
            const TRect S(Cell.Left, Cell.Top, Filter ? Cell.Right - 16 : Cell.Right, Cell.Bottom);
            // The width is capped so that long text cannot push the indicator out of the cell. In
            // a cell from 0 to 100 without a graphic, left-aligned text 40 wide puts it at 50, and
            // text 200 wide counts as 84 and puts it at 94.
            const int W = std::max(0, std::min(TextW, S.Right - S.Left - 16));
            const int X = Info.HAlign == taRightJustify ? S.Right - W - 10
                          : Info.HAlign == taCenter     ? S.Left + 8
                                                        : S.Left + W + 10 + GraphicIndent;
            CellSortIndicator(C, ACol, X, S, Info.VAlign);
        }
        break;
    }
    }
}

// ---- Measuring ----------------------------------------------------------------------------------

TSize TRezUzevirOraz::GetCellTextSize(int ACol, int ARow, bool WithWrap) {
    TCanvas* C = Canvas();
    std::string Text = GetFormattedCell(ACol, ARow);
    TTextType Kind = TextType(Text, FEnableHTML);
    // ACol is a real column here, while column widths, the visual properties and the editor's
    // position go by the shown one.
    const int DC = RemapColInv(ACol);
    TGridDrawState St;
    TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = FWordWrap;
    TCellGradientDirection GD = GradientVertical;
    TBrush Brush;
    Brush.Assign(*C->Brush());
    // The brush is a copy, so the canvas keeps its own. The font is the canvas's, because the
    // measuring calls below use it, and the zoom is added once the cell's size is known.
    GetVisualProperties(DC, ARow, St, false, true, true, &Brush, ColorTo, Mirror, MirrorTo, C->Font(), HA, VA, WW, GD);
    C->Font()->SetSize(C->Font()->Size() + FZoom);
    if (Kind == ttFormula) {
        Text = CalcCell(ACol, ARow);
        Kind = TextType(Text, FEnableHTML);
        if (Kind == ttFormula) Kind = ttText;
    }
    const TPoint Off = XYOffset();
    // A shown column outside the table is clamped to the nearest one: with 5 columns, 7 takes the
    // width of column 4. A row outside the table leaves the height at 0.
    TRect Cell(0, 0, ColWidths(std::clamp(DC, 0, std::max(0, ColCount() - 1))), 0);
    if (ARow >= 0 && ARow < RowCount()) Cell.Bottom = RowHeights(ARow);
    TSize Size(0, 0);
    // An empty cell measures as its margins alone and is never turned for rotation.
    if (Text.empty()) return TSize(2 * Off.X, 2 * Off.Y);

    switch (Kind) {
    case ttHTML: {
        THTMLDrawArgs A;
        A.Canvas = C;
        A.Text = Text;
        A.Bounds = TRect(Cell.Left + Off.X, Cell.Top + Off.Y, Cell.Right - Off.X, Cell.Bottom - Off.Y);
        A.Images = FGridImages;
        A.PictureContainer = FPictureContainer;
        A.PictureCache = FPictureCache.get();
        A.MeasureOnly = true;
        A.WordWrap = !FEnhTextSize;
        A.AnchorColor = FURLColor;
        HTMLDrawEx(A);
        Size = TSize(A.TextWidth + 2 + 2 * Off.X, A.TextHeight + 2 + 2 * Off.Y);
        break;
    }
    case ttRTF: {
        // The page is 1048576 pixels each way, so the runs are not broken at the cell's width,
        // whatever WithWrap says.
        const TSize E = RtfLayRuns(C, RtfReadRuns(Text), TRect(0, 0, 1 << 20, 1 << 20), false, clNone);
        Size = TSize(E.cx + 2 * Off.X, E.cy + 2 * Off.Y);
        break;
    }
    case ttUnicode: {
        TRect R(Cell.Left + Off.X, 0, Cell.Right - Off.X, 0);
        const unsigned Flags = !FWordWrap && !FMultilinecells ? 0xC20u : 0xC10u;
        const int H = C->DrawTextEx(Utf16ToUtf8(DecodeWideStr(Text)), R, Flags, nullptr);
        Size = TSize(R.Right - R.Left + 2 * Off.X, H);
        break;
    }
    default:
        if (!WithWrap) {
            std::string Rest = Text, Line;
            int Lines = 0, W = 0;
            do {
                GetNextLine(Rest, FMultilinecells, Line);
                if (FURLShow && !FURLFull && IsURL(Line)) StripURLProtocol(Line);
                // The widest line sets the width and the number of lines the height: three lines
                // of 16 pixels with a vertical margin of 2 give 52.
                W = std::max(W, C->TextWidth(Line) + 2 * Off.X);
                ++Lines;
            } while (!Rest.empty());
            Size = TSize(W, Lines * C->TextHeight("gh") + 2 * Off.Y);
        } else {
            TRect R(Cell.Left + 2 + Off.X, Cell.Top + 2 + Off.Y, Cell.Right - 2 - Off.X, Cell.Bottom - 2 - Off.Y);
            // While this cell is being edited, a line break at the end has opened a new empty
            // line. The extra letter makes that line count in the height.
            if (EditorMode() && Col() == DC && Row() == ARow && !Text.empty() && Text.back() == '\n') Text += "w";
            // DT_CALCRECT keeps the width as the wrapping limit and moves the bottom edge to fit
            // the wrapped text.
            C->DrawTextEx(Text, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL, nullptr);
            Size = TSize(R.Right - R.Left + 2 * Off.X, R.Bottom - R.Top + 2 * Off.Y);
        }
        break;
    }
    int Angle = 0;
    if (IsRotated(ACol, ARow, Angle)) {
        // The size of the upright box around the turned text, plus 12 pixels each way. Text of 80
        // by 20 at 90 degrees gives 20 by 80, so 32 by 92 is returned.
        const double A = Angle * M_PI / 180.0;
        const double W = Size.cx, H = Size.cy;
        const double BW = std::fabs(W * std::cos(A)) + std::fabs(H * std::sin(A));
        const double BH = std::fabs(W * std::sin(A)) + std::fabs(H * std::cos(A));
        Size = TSize(int(std::lround(BW)) + 12, int(std::lround(BH)) + 12);
    }
    return Size;
}

// ---- Rich text ----------------------------------------------------------------------------------

void TRezUzevirOraz::RTFPaint(int ACol, int ARow, TCanvas* Canvas, const TRect& R) {
    const std::vector<TRtfRun> Runs = RtfReadRuns(GetCellEx(ACol, ARow));
    const int DC = RemapColInv(ACol);
    const TGridRect Sel = Selection();
    // The focused cell of a focused grid is left out unless goDrawFocusSelected is set. With
    // disjunct rows or columns this range test is replaced by the marks below.
    bool Selected = IsInGridRect(TRect(Sel.Left, Sel.Top, Sel.Right, Sel.Bottom), DC, ARow) &&
                    !(DC == Col() && ARow == Row() && Focused() && !Options().Contains(goDrawFocusSelected)) &&
                    !FMouseActions->DisjunctRowSelect();
    if (FMouseActions->DisjunctRowSelect()) {
        // Persistent row selection needs the row mapped back through RemapRowInv before its mark
        // is looked up.
        const int RR = FMouseActions->RowSelectPersistent() ? RemapRowInv(ARow) : ARow;
        Selected = GetRowSelect(RR);
    } else if (FMouseActions->DisjunctColSelect()) {
        Selected = GetColSelect(DC);
    }
    // The selection's text colour is the screen's: a page printed keeps the text's own colours.
    const bool Printing = FPrintMapMode == MM_LOMETRIC;
    // clNone lets every run keep its own colour.
    const TColor Force = Selected && !FSelectionRTFKeep && !Printing ? SelectionTextColor() : clNone;
    // The margins in the device's pixels.
    const int Dpi = Printing ? FPrintDpi : Canvas->Font()->PixelsPerInch() > 0 ? Canvas->Font()->PixelsPerInch() : 96;
    // Margins are given for 96 dots per inch: 4 becomes 6 at 144.
    const TPoint Off(MulDiv(XYOffset().X, Dpi, 96), MulDiv(XYOffset().Y, Dpi, 96));
    const TRect Page(R.Left + Off.X, R.Top + Off.Y, R.Right - Off.X, R.Bottom - Off.Y);
    const TRect Clip = Canvas->ClipRect();
    // Runs that do not fit are cut at the cell's edge instead of running into the neighbours. The
    // old clip is put back afterwards, or later cells would be cut to this one.
    Canvas->IntersectClipRect(R);
    RtfLayRuns(Canvas, Runs, Page, true, Force);
    Canvas->SelectClipRect(Clip);
}
