// TRezUzevirOraz: painting one cell in layers over the frame the base grid
// drew (background and grid lines): the fixed-cell look, markers, the text,
// borders and edges, node lines, the cell graphic, the owner's drawing and
// the focus rectangle.
#include "RezGrid.h"

#include "Reveduz.h"
#include "UxTheme.h"
#include "Windows.h"

namespace {

// LineTo stops one pixel short of its end point but leaves the pen there, and DrawNodeLines relies
// on that to carry a stroke further down.
void PaintLine(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

}  // namespace

// The base grid paints first, and through it the cells. The editor frame and the background go on
// top, so neither can move ahead of the base call without being painted over.
void TRezUzevirOraz::Paint() {
    TCanvas* C = Canvas();
    C->Pen()->SetStyle(psSolid);
    TBaseGrid::Paint();
    if (FEditCached) {
        // The cached editor sits inside the current cell's lines.
        const TGridOptions O = Options();
        // One kind of grid line is enough for the frame to take the line colour. With neither
        // kind, or a line width of 0, it takes the grid's own colour and so does not stand out.
        TColor Frame = GridLineWidth() > 0 ? GridLineColor() : Color();
        if (!O.Contains(goHorzLine) && !O.Contains(goVertLine)) Frame = Color();
        C->Pen()->SetColor(Frame);
        const TBrushStyle Style = C->Brush()->Style();
        // A clear brush makes Rectangle draw its outline alone. With the current brush it would
        // fill the cell. The old style comes back afterwards for later painting.
        C->Brush()->SetStyle(bsClear);
        C->Rectangle(CellRect(Col(), Row()));
        C->Brush()->SetStyle(Style);
    }
    C->Pen()->SetColor(clBlack);
    if (!FBackGround->Bitmap()->Empty() || FBackGround->ColorTo() != clNone) PaintBackground();
}

void TRezUzevirOraz::SetRowIndicator(const TBitmap* Value) {
    // Assign works on the grid's own bitmap object through a dereferenced pointer, so Value must
    // not be null; an empty bitmap switches the indicator off in DrawGridCell.
    FRowIndicator->Assign(*Value);
    RepaintCell(0, Row());
}

void TRezUzevirOraz::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TBaseGrid::DrawCell(ACol, ARow, ARect, AState);
}

// R comes by value and is narrowed and widened on the way, each layer taking the room the earlier
// ones left. ACol is the column's place on screen and decides what depends on position. RC, its
// remapped counterpart, looks up the graphic, buttons, borders and owner events.
void TRezUzevirOraz::DrawGridCell(TCanvas* C, int ACol, int ARow, TRect R, TGridDrawState AState) {
    const bool Fixed = IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
    const bool Looks = !FFlat;
    TCellPaintInfo I;
    I.Col = ACol;
    I.Row = ARow;
    I.MultiLine = FMultilinecells;
    SetCtl3D(!FFlat);
    I.RealCol = RemapCol(ACol);
    const int RC = I.RealCol;

    // The look of the cell settles the canvas brush and font.
    TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
    TCellGradientDirection GD = GradientVertical;
    I.WordWrap = FWordWrap;
    GetVisualProperties(ACol, ARow, AState, false, false, true, C->Brush(), ColorTo, MirrorColor, MirrorColorTo,
                        C->Font(), I.HAlign, I.VAlign, I.WordWrap, GD);
    I.Graphic = GetGraphicDetails(RC, ARow, I.GraphicWidth, I.GraphicHeight, I.DrawText, I.GraphicHAlign,
                                  I.GraphicVAlign);
    // In a node row the graphic's width is replaced by room for the tree, so this must follow
    // GetGraphicDetails. Level 2 gives 12 * 2 + 4 = 28 pixels.
    if (RC == 0 && IsNode(ARow)) I.GraphicWidth = 12 * GetNodeLevel(ARow) + 4;
    if (AState.Contains(gdSelected) && !AState.Contains(gdFocused) && FSelectionColor == clNone)
        C->Brush()->SetColor(clHighlight);
    // The zoom is added to the size that the visual properties settled, so it has to come after
    // that call.
    C->Font()->SetSize(C->Font()->Size() + FZoom);
    I.State = AState;
    // These two colours are the reference for the rest of the method: the layers below change
    // brush and font freely, and the colours are put back from here before the next one.
    I.NormalBrush = C->Brush()->Color();
    I.NormalFontColor = C->Font()->Color();

    // Borders and edges belong to the whole cell: the drop-down part and
    // the buttons give their room back after the text.
    const int Right = R.Right;
    if (Fixed && Looks) {
        // The gradient takes R by reference and may cut 16 pixels off its right side for a
        // drop-down button, which keeps the text clear of it. The saved Right undoes this later.
        if (FLook == glDUZ || FLook == glXP || FLook == glVista) DrawFixedGradient(C, ACol, ARow, R);
        else if (FLook == glListView) DrawListViewHeader(C, ACol, ARow, R);
    }
    C->Brush()->SetColor(I.NormalBrush);
    C->Brush()->SetStyle(bsSolid);

    // The row indicator pushes the text right until the borders are drawn.
    int IndicatorShift = 0;
    if (RC == 0 && ARow == Row() && FixedCols() > 0 && !FRowIndicator->Empty()) {
        const int W = FRowIndicator->Width(), H = FRowIndicator->Height();
        int Y = R.Top;
        // Centring splits the spare height: a 12 pixel bitmap in a cell from 100 to 120 starts at
        // 100 + (20 - 12) / 2 = 104.
        if (FVAlignment == vtaCenter) Y = R.Top + (R.Bottom - R.Top - H) / 2;
        else if (FVAlignment == vtaBottom) Y = R.Bottom - H;
        DrawBitmapTransp(C, FRowIndicator.get(), I.NormalBrush, TRect(R.Left + 2, Y, R.Left + 2 + W, Y + H));
        IndicatorShift = W + 2;
        R.Left += IndicatorShift;
    }

    // The mark for a modified row is a bar 4 pixels wide at the right edge of the first column,
    // with pen and brush in one colour so that no outline shows.
    if (ACol == 0 && FShowModified->Enabled() && GetRowModified(ARow)) {
        C->Brush()->SetColor(FShowModified->Color());
        C->Pen()->SetColor(FShowModified->Color());
        C->Rectangle(R.Right - 4, R.Top, R.Right, R.Bottom);
        C->Brush()->SetColor(I.NormalBrush);
    }

    // Each button that stays visible takes 16 pixels from the right, the second beside the first.
    // With R.Right at 100 the combo button covers 84 to 100, a spin button then 68 to 84, and the
    // text ends at 68.
    if (!Fixed && FControlLook->DropDownAlwaysVisible() && HasCombo(RC, ARow)) {
        DrawComboButton(C, WindowHandle(), TRect(R.Right - 16, R.Top, R.Right, R.Bottom), false, false);
        R.Right -= 16;
    }
    if (!Fixed && FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(RC, ARow)) {
        DrawSpinButtons(C, WindowHandle(), TRect(R.Right - 16, R.Top, R.Right, R.Bottom), false, false);
        R.Right -= 16;
    }
    C->Brush()->SetColor(I.NormalBrush);
    C->Font()->SetColor(I.NormalFontColor);

    DrawCellText(C, R, I);

    R.Right = Right;
    C->Brush()->SetColor(I.NormalBrush);
    C->Font()->SetColor(I.NormalFontColor);
    // From here on R reaches one pixel over the cell on each side, onto the surrounding lines:
    // (10, 10, 50, 30) becomes (9, 9, 51, 31). The later layers count from this larger rectangle.
    InflateRect(R, 1, 1);
    DrawCellBorders(C, RC, ARow, R);
    R.Left -= IndicatorShift;

    DrawFixedEdges(C, ACol, R, Fixed);
    if (RC == 0 && ARow >= FixedRows() && HasNodes() && FCellNode->ShowTree()) DrawNodeLines(C, ARow, R);
    if (I.Graphic) DrawCellGraphic(C, R, I);

    if (OnDrawCell) {
        // The owner gets the cell without its lines. With a line width of 1, (9, 9, 51, 31) goes
        // back to (10, 10, 50, 30).
        const TRect Own(R.Left + 1, R.Top + 1, R.Right - GridLineWidth(), R.Bottom - GridLineWidth());
        OnDrawCell(this, RC, ARow, Own, AState);
    }
    // This event receives the widened rectangle. The closing false marks screen painting;
    // PrintCellText raises the same event with true.
    if (OnCustomCellDraw) OnCustomCellDraw(this, C, RC, ARow, AState, R, false);

    // Comparing base cells lets a merged cell show the focus when the current cell is any part of
    // it. Row selection has no single focused cell to mark, so it is left out.
    if (!FHideFocusRect && BaseCell(Col(), Row()) == BaseCell(ACol, ARow) && Focused() &&
        !Options().Contains(goRowSelect)) {
        InflateRect(R, GridLineWidth() - 1, GridLineWidth() - 1);
        --R.Right;
        --R.Bottom;
        C->DrawFocusRect(R);
    }
}

// ---- Fixed-cell looks -------------------------------------------------------------------------

void TRezUzevirOraz::DrawFixedGradient(TCanvas* C, int ACol, int ARow, TRect& R) {
    TRect G = R;
    if (FLook == glVista) {
        --G.Left;
        --G.Top;
        --G.Bottom;
    }
    const bool ColDrag = FGridState == gsColMoving;
    // While a column is dragged, the moved column is the hot one, whatever the mouse is over.
    // Otherwise it is the hovered cell. At design time nothing is hot.
    const bool Hot = !ComponentState().Contains(csDesigning) && HoverFixedCell(ACol, ARow) &&
                     (ColDrag ? ACol == MoveIndex() : ACol == FHoverFixedCol && ARow == FHoverFixedRow);
    const auto Draw = [&](const TRect& Where, bool Down) {
        if (Down)
            DrawVistaGradient(C, Where, FLookGradDownFrom, FLookGradDownTo, FLookGradDownMirrorFrom,
                              FLookGradDownMirrorTo, true, FLookGradDownBorder, false, true);
        else
            DrawVistaGradient(C, Where, FLookGradHoverFrom, FLookGradHoverTo, FLookGradHoverMirrorFrom,
                              FLookGradHoverMirrorTo, true, FLookGradHoverBorder, false, true);
    };
    const bool DropDown = FControlLook->FixedDropDownButton();
    if (Hot) {
        ++G.Right;
        ++G.Bottom;
        const bool Down = FFixedCellDown || ColDrag;
        // With a drop-down part, one of the two areas shows pressed and the other hovered. The
        // part is the last 16 pixels: with G.Right at 101 it covers 85 to 101.
        if (Down && DropDown) {
            Draw(TRect(G.Right - 16, G.Top, G.Right, G.Bottom), FFixedDropDownDown);
            Draw(TRect(G.Left, G.Top, G.Right - 16, G.Bottom), !FFixedDropDownDown);
        } else {
            Draw(G, Down);
        }
        if (DropDown) {
            C->Pen()->SetColor(FFixedCellDown ? FLookGradDownBorder : FLookGradHoverBorder);
            PaintLine(C, G.Right - 16, G.Top, G.Right - 16, G.Bottom);
            DrawTriangle(C, G.Right - 8, G.Top + 8, clBlack);
            // This narrows the caller's rectangle, so that the cell's text stays off the button.
            R.Right -= 16;
        }
        return;
    }
    // The headings of the current cell are marked in the innermost fixed column and row. With one
    // of each, these are cells (0, Row()) and (Col(), 0). This look wins over the sorted one.
    const bool Active = FActiveCellShow && ((ACol == FixedCols() - 1 && ARow == Row()) ||
                                            (ARow == FixedRows() - 1 && ACol == Col()));
    const TSortSettings& S = *FSortSettings;
    // A sort column of -1 or a header colour of clNone means no sorted look. A sorted column among
    // the fixed ones needs the FixedCols setting too.
    const bool Sorted = S.Column() != -1 && S.HeaderColor() != clNone && ACol == S.Column() &&
                        ARow == FixedRows() - 1 && (ACol >= FixedCols() || S.FixedCols());
    if (Active)
        DrawVistaGradient(C, G, FActiveCellColor, FActiveCellColorTo, clNone, clNone, true, clNone, false, true);
    else if (Sorted)
        DrawVistaGradient(C, G, S.HeaderColor(), S.HeaderColorTo(), S.HeaderMirrorColor(), S.HeaderMirrorColorTo(),
                          true, clNone, false, true);
    else
        DrawVistaGradient(C, G, FLookGradFrom, FLookGradTo, FLookGradMirrorFrom, FLookGradMirrorTo, true,
                          FLook == glVista ? clWhite : clNone, true, true);
}

void TRezUzevirOraz::DrawListViewHeader(TCanvas* C, int ACol, int ARow, const TRect& R) {
    if (FIsThemed) {
        // A null handle means the theme has no header data, and control falls through to the plain
        // button-face rectangle below. An opened handle must be closed before returning.
        if (HTHEME Theme = OpenThemeData(WindowHandle(), "header")) {
            TRect G = R;
            InflateRect(G, 1, 1);
            const bool Over = ACol == FListViewHoverCol && ARow == FListViewHoverRow;
            DrawThemeBackground(Theme, C, HP_HEADERITEM, Over && FFixedCellDown ? HIS_PRESSED : Over ? HIS_HOT : HIS_NORMAL, G);
            CloseThemeData(Theme);
            C->Pen()->SetColor(clWhite);
            PaintLine(C, G.Left, G.Top, G.Right, G.Top);
            return;
        }
    }
    C->Brush()->SetColor(clBtnFace);
    C->Pen()->SetColor(clWhite);
    C->Rectangle(R);
}

void TRezUzevirOraz::DrawFixedEdges(TCanvas* C, int ACol, TRect R, bool Fixed) {
    const TGridOptions O = Options();
    if (Fixed && !FFlat && FLook == glClassic) {
        // DrawEdge works on a copy, so R still holds the cell's own edges for the black line that
        // follows.
        TRect E = R;
        C->DrawEdge(E, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        E = R;
        C->DrawEdge(E, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
        C->Pen()->SetColor(clBlack);
        C->MoveTo(R.Right - 1, R.Top);
        C->LineTo(R.Right - 1, R.Bottom - 1);
        C->LineTo(R.Left - 1, R.Bottom - 1);
    } else if (Fixed && !FFlat && (FLook == glDUZ || FLook == glXP || FLook == glSoft)) {
        InflateRect(R, 1, 1);
        --R.Bottom;
        const TColor Dark = DarkenColor(FixedColor());
        if (O.Contains(goFixedHorzLine)) {
            C->Pen()->SetColor(Dark);
            PaintLine(C, R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
            C->Pen()->SetColor(clWhite);
            C->MoveTo(R.Right, R.Top + 1);
            C->LineTo(R.Left + 1, R.Top + 1);
            C->LineTo(R.Left + 1, R.Bottom - 1);
        }
        if (FLook == glSoft && O.Contains(goFixedVertLine)) {
            C->Pen()->SetColor(Dark);
            PaintLine(C, R.Right - 2, R.Top, R.Right - 2, R.Bottom - 1);
            C->Pen()->SetColor(clWhite);
            PaintLine(C, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
        }
    }
    // The columns fixed at the right get a gray frame in the flat looks. With 10 columns and
    // FFixedRightCols at 2 these are columns 8 and 9.
    if (FFixedRightCols > 0 && ACol >= ColCount() - FFixedRightCols && FFlat && FLook != glClassic) {
        C->Pen()->SetColor(clGray);
        C->Pen()->SetWidth(1);
        if (O.Contains(goFixedHorzLine)) {
            PaintLine(C, R.Left - 1, R.Top - 1, R.Right + 1, R.Top - 1);
            PaintLine(C, R.Left - 1, R.Bottom + 1, R.Right + 1, R.Bottom + 1);
        }
        if (O.Contains(goFixedVertLine)) {
            PaintLine(C, R.Left - 1, R.Top - 1, R.Left - 1, R.Bottom + 1);
            PaintLine(C, R.Right + 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
        }
    }
}

// ---- Node tree lines --------------------------------------------------------------------------

void TRezUzevirOraz::DrawNodeLines(TCanvas* C, int ARow, const TRect& R) {
    const int Indent = FCellNode->NodeIndent();
    C->Pen()->SetColor(FCellNode->TreeColor());
    C->Pen()->SetWidth(1);
    const int Left = NodeIndent(ARow);
    // X is the middle of the node's own indent step, 2 pixels to the right. With Left at 24 and
    // Indent at 12 it is 24 - 12 + 2 + 6 = 20.
    const int X = Left - Indent + 2 + Indent / 2;
    const int Mid = R.Top + (R.Bottom - R.Top) / 2;
    const int Level = GetNodeLevel(ARow);
    // The full tree's stroke runs on to the cell's right edge, not past it.
    if (Level > 0) PaintLine(C, X, Mid, FCellNode->ShowTreeFull() ? R.Right : Left + 4, Mid);
    switch (GetNodeSpanType(ARow)) {
    case 1: PaintLine(C, X, R.Top, X, Mid); break;
    // Strokes that go on to the next row run 4 pixels below the cell, so that they can meet the
    // next row's stroke across the line between them.
    case 2: PaintLine(C, X, R.Top, X, R.Bottom + 4); break;
    default: break;
    }
    for (int i = 1; i <= Level; ++i) {
        const int Xi = X - i * Indent;
        PaintLine(C, Xi, R.Top, Xi, Mid);
        // LineTo goes on from (Xi, Mid), where PaintLine left the pen. If the next row has level
        // 0, or there is none, the branch ends here and its levels are joined by short strokes at
        // mid height.
        if (ARow < RowCount() - 1 && GetNodeLevel(ARow + 1) != 0) C->LineTo(Xi, R.Bottom + 4);
        else if (Level > i) PaintLine(C, Xi, Mid, Xi + Indent, Mid);
    }
    C->Pen()->SetStyle(psSolid);
}
