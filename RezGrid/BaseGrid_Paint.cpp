// TBaseGrid: cell geometry, painting of merged blocks, and the keys and
// wheel around merged cells.
#include "BaseGrid.h"

#include <algorithm>

#include "Reveduz.h"
#include "Windows.h"

// ---- Geometry ---------------------------------------------------------------------------

TRect TBaseGrid::GetCellRect(int ACol, int ARow) {
    // The position is summed from widths and heights, so a cell scrolled out of view still gets a
    // rectangle, even at negative coordinates. CellRect needs that for a block whose base is
    // scrolled away.
    int X = 0, Y = 0;
    for (int c = 0; c < ACol; ++c) X += ColWidths(c);
    for (int r = 0; r < ARow; ++r) Y += RowHeights(r);
    TRect R(X, Y, X + ColWidths(ACol), Y + RowHeights(ARow));
    if (ACol >= TStringGrid::FixedCols() || ARow >= TStringGrid::FixedRows()) {
        // A scrolling cell is moved by the distance between where the first visible cell stands
        // and where the plain sum puts it. With one fixed column, columns 50 wide, LeftCol 3 and
        // that column standing at 50, Scrolled is 150 and the shift -100: column 2 goes from 100
        // to 0, under the fixed column. Each direction is shifted on its own, so a cell in a fixed
        // row still follows the horizontal scroll.
        const TRect Origin = TStringGrid::CellRect(LeftCol(), TopRow());
        if (ACol >= TStringGrid::FixedCols()) {
            int Scrolled = 0;
            for (int c = 0; c < LeftCol(); ++c) Scrolled += ColWidths(c);
            R.Left += Origin.Left - Scrolled;
            R.Right += Origin.Left - Scrolled;
        }
        if (ARow >= TStringGrid::FixedRows()) {
            int Scrolled = 0;
            for (int r = 0; r < TopRow(); ++r) Scrolled += RowHeights(r);
            R.Top += Origin.Top - Scrolled;
            R.Bottom += Origin.Top - Scrolled;
        }
    }
    return R;
}

// For a cell of a merged block this is the rectangle of the whole block, whichever of its cells is
// asked for; RepaintCell and DrawCell depend on that.
TRect TBaseGrid::CellRect(int ACol, int ARow) {
    const TCellProperties* P = Props(ACol, ARow);
    if (!P || (P->FCellSpanX == -1 && P->FCellSpanY == -1)) {
        if (P && P->FControl) return GetCellRect(ACol, ARow);
        const TRect R = TStringGrid::CellRect(ACol, ARow);
        return TRect(R.Left, R.Top, R.Left + ColWidths(ACol), R.Top + RowHeights(ARow));
    }
    const TPoint B = BaseCell(ACol, ARow);
    const TPoint S = CellSpan(B.X, B.Y);
    // Spans count the cells beyond the base: base (2, 3) with span (1, 2) covers columns 2 to 3
    // and rows 3 to 5. A negative span counts as none.
    int sx = std::max(S.X, 0), sy = std::max(S.Y, 0);
    // Rows or columns hidden from under a block leave its last cells to
    // others: it covers only what still belongs to it.
    while (sy > 0 && !(BaseCell(B.X, B.Y + sy) == B)) --sy;
    while (sx > 0 && !(BaseCell(B.X + sx, B.Y) == B)) --sx;
    const TRect First = GetCellRect(B.X, B.Y);
    const TRect Last = GetCellRect(B.X + sx, B.Y + sy);
    // Last can lie left of or above First when the base is a fixed cell and the end has scrolled
    // under it, hence the minimum and maximum.
    return TRect(std::min(First.Left, Last.Left), std::min(First.Top, Last.Top),
                 std::max(First.Right, Last.Right), std::max(First.Bottom, Last.Bottom));
}

TPoint TBaseGrid::CellSize(int ACol, int ARow) {
    const TRect R = CellRect(ACol, ARow);
    return TPoint(R.Right - R.Left, R.Bottom - R.Top);
}

void TBaseGrid::RepaintCell(int ACol, int ARow) {
    if (HandleAllocated()) InvalidateRect(CellRect(ACol, ARow), true);
}

int TBaseGrid::FixedColsWidth() const {
    int W = 0;
    for (int c = 0; c < TStringGrid::FixedCols(); ++c) W += ColWidths(c);
    return W;
}

int TBaseGrid::FixedRowsHeight() const {
    int H = 0;
    for (int r = 0; r < TStringGrid::FixedRows(); ++r) H += RowHeights(r);
    return H;
}

void TBaseGrid::RepaintFixedMergedCols() {
    // One column more than the visible count takes in a partly shown one: LeftCol 3 with 5 visible
    // gives columns 3 to 8, cut at the last column.
    const int Last = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
    for (int r = 0; r < TStringGrid::FixedRows(); ++r)
        for (int c = LeftCol(); c <= Last; ++c)
            if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedMergedRows() {
    const int Last = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
    for (int c = 0; c < TStringGrid::FixedCols(); ++c)
        for (int r = TopRow(); r <= Last; ++r)
            if (IsMergedCell(c, r)) RepaintCell(c, r);
}

// A block in the fixed cells that reaches over scrolling ones changes its rectangle as the grid
// scrolls, so it is invalidated after the library has handled the move.
void TBaseGrid::TopLeftChanged() {
    TStringGrid::TopLeftChanged();
    RepaintFixedMergedCols();
    RepaintFixedMergedRows();
}

bool TBaseGrid::IsSelected(int ACol, int ARow) const {
    const TGridRect S = Selection();
    if (ACol >= S.Left && ACol <= S.Right && ARow >= S.Top && ARow <= S.Bottom) return true;
    if (!IsMergedCell(ACol, ARow)) return false;
    // A block also counts as selected when the current cell is anywhere inside it. For a block
    // over columns 2 to 4 with the current cell on column 2, its column 4 answers true although
    // the selection does not reach it.
    const TRect F = FullCell(ACol, ARow);
    return Col() >= F.Left && Col() <= F.Right && Row() >= F.Top && Row() <= F.Bottom;
}

// Puts the current cell on the base of its block. The key and wheel handlers end with it, since a
// step of the library can land inside a block.
void TBaseGrid::SelectBaseCell() {
    if (!Props(Col(), Row())) return;
    const TPoint B = BaseCell(Col(), Row());
    if (B.X != Col() || B.Y != Row()) TCustomGrid::FocusCell(B.X, B.Y, true);
}

void TBaseGrid::SetGridOrientation(bool RightToLeft) {
    FRightToLeft = RightToLeft;
    Canvas()->SetLayout(RightToLeft ? LAYOUT_RTL : 0);
}

// ---- Painting ---------------------------------------------------------------------------

void TBaseGrid::Paint() {
    // A pass broken off by an owner's event still ends, or the blocks it
    // stamped would be skipped by the next one.
    try {
        TStringGrid::Paint();
    } catch (...) {
        ++FPaintPass;
        throw;
    }
    // Stamps equal to the old number become stale at once, so no cell has to be reset between
    // paints.
    ++FPaintPass;
}

void TBaseGrid::DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect R, TGridDrawState) {
    std::string Text = GetCellEx(ACol, ARow);
    ACanvas->DrawText(Text, R, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TBaseGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TCanvas* C = Canvas();
    if (FFooterLastRow && ARow == RowCount() - 1) {
        // The footer draws that row.
        C->Brush()->SetColor(Color());
        C->Pen()->SetColor(Color());
        C->FillRect(ARect);
        return;
    }

    int bc, br;
    // The base may be scrolled out of view and get no call of its own, so the first cell of the
    // block to be painted draws it. With base (2, 3) hidden and (3, 3) shown, DrawCell(3, 3) calls
    // DrawCell(2, 3), which stamps the base; later cells of the block then return. The block is
    // drawn in the rectangle from CellRect, not in ARect.
    if (!IsBaseCellEx(ACol, ARow, bc, br)) {
        // A cell inside a block: draw the block from its base, once per paint.
        TCellProperties* BP = Props(bc, br);
        if (BP && BP->FPaintStamp != FPaintPass) DrawCell(bc, br, ARect, AState);
        return;
    }
    if (TCellProperties* P = Props(ACol, ARow); P && IsMergedCell(ACol, ARow)) {
        if (P->FPaintStamp == FPaintPass) return;
        P->FPaintStamp = FPaintPass;
    }

    TGridDrawState State = AState;
    if (IsFixed(ACol, ARow)) {
        // A fixed cell is drawn as fixed and not selected, even where the library's state says
        // otherwise.
        State << gdFixed;
        State >> gdSelected;
    }
    const bool Fixed = State.Contains(gdFixed);
    TRect R = CellRect(ACol, ARow);

    // A block reaching under the fixed cells must not paint over them.
    const int FCW = FixedColsWidth(), FRH = FixedRowsHeight();
    const bool ClipX = ACol >= TStringGrid::FixedCols() && R.Left < FCW;
    const bool ClipY = ARow >= TStringGrid::FixedRows() && R.Top < FRH;
    // Within whatever part of the window is being painted; put back even
    // when an owner's event raises.
    struct TClipGuard {
        // Filled by position at the declaration of Guard, so the order of these fields matters.
        // Old is read before the clip is narrowed.
        TCanvas* C;
        bool On;
        TRect Old;
        bool Whole;
        ~TClipGuard() {
            if (!On) return;
            if (Whole) C->ResetClip();
            else C->SelectClipRect(Old);
        }
    } Guard{C, ClipX || ClipY, C->ClipRect(), false};
    if (Guard.On) {
        Guard.Whole = Guard.Old == TRect(0, 0, C->Size().cx, C->Size().cy);
        C->IntersectClipRect(TRect(FCW, FRH, ClientWidth(), ClientHeight()));
    }

    C->Pen()->SetWidth(1);
    C->SetFont(Font());
    TBrush* B = C->Brush();
    B->SetStyle(bsSolid);
    B->SetColor(Color());
    TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = FCellWordWrap;
    TCellGradientDirection GD = GradientVertical;
    GetVisualProperties(ACol, ARow, State, false, true, true, B, ColorTo, MirrorColor, MirrorColorTo, C->Font(),
                        HA, VA, WW, GD);
    // No selection colour: the system's, as long as the grid has no focus.
    if (B->Color() == clNone)
        B->SetColor(State.Contains(gdSelected) && !State.Contains(gdFocused) ? clHighlight : Color());
    // The active row's colour replaces what the properties gave, in fixed cells of that row too;
    // the current cell escapes it while the selection is shown.
    if (FActiveRowShow && ARow == Row() && !(ACol == Col() && FShowSelection)) B->SetColor(FActiveRowColor);
    // Kept so that the brush can be set back to it after a gradient, before DrawGridCell uses the
    // canvas.
    const TColor Fill = B->Color();
    C->Pen()->SetColor(Fill);
    if (ColorTo == clNone)
        C->FillRect(R);
    else if (MirrorColorTo == clNone)
        DrawGradient(C, Fill, ColorTo, 64, R, GD == GradientHorizontal);
    else
        DrawVistaGradient(C, R, Fill, ColorTo, MirrorColor, MirrorColorTo, true, clNone, false, true);
    B->SetColor(Fill);

    const TGridOptions O = Options();
    const int LW = Fixed ? 1 : FGridLineWidth;
    if (LW > 0) {
        C->Pen()->SetColor(Fixed ? FGridFixedLineColor : FGridLineColor);
        C->Pen()->SetWidth(LW);
        // The pen is centred on its line, so the offset keeps the line inside the cell: width 1
        // gives 1, width 3 gives 2 and covers the last three pixels before the edge.
        const int Off = Fixed ? 1 : (LW + 1) / 2;
        if (O.Contains(Fixed ? goFixedHorzLine : goHorzLine) && !(ACol == 0 && HasNodes())) {
            // LineTo leaves out its end point, hence the added 1: with width 1 the line runs from
            // Left to Right - 1.
            C->MoveTo(R.Left - Off + 1, R.Bottom - Off);
            C->LineTo(R.Right - Off + 1, R.Bottom - Off);
        }
        if (O.Contains(Fixed ? goFixedVertLine : goVertLine)) {
            const int X = R.Right - Off + (FRightToLeft ? 1 : 0);
            C->MoveTo(X, R.Bottom - Off);
            C->LineTo(X, R.Top - Off);
        }
        C->Pen()->SetWidth(1);
    }
    InflateRect(R, -LW, -LW);
    DrawGridCell(C, ACol, ARow, R, State);
}

bool TBaseGrid::SelectCell(int ACol, int ARow) {
    const bool Result = TStringGrid::SelectCell(ACol, ARow);
    if (Result) {
        // Col and Row still name the cell being left, so old and new are both repainted, as whole
        // blocks where merged.
        RepaintCell(Col(), Row());
        RepaintCell(ACol, ARow);
    }
    return Result;
}

// ---- Keys and wheel ---------------------------------------------------------------------

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift) {
    const int C = Col(), R = Row();
    // With the view at the end, Page Down goes to the row above the footer. For 20 rows, 1 fixed,
    // TopRow 10 and 10 visible, 10 + 10 - 1 is 19, so row 18 is set before the library handles the
    // key.
    if (Key == VK_NEXT && FFooterLastRow && RowCount() > 1 &&
        VisibleRowCount() + TopRow() - TStringGrid::FixedRows() == RowCount() - 1)
        SetRow(RowCount() - 2);

    if (const TCellProperties* P = Props(C, R); P && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP ||
                                                      Key == VK_DOWN)) {
        const TPoint B = BaseCell(C, R);
        const TPoint S = CellSpan(B.X, B.Y);
        const int sx = std::max(S.X, 0), sy = std::max(S.Y, 0);
        switch (Key) {
            // The library steps on from the current column, so that is first put on the block's
            // last one: base 2 with span 2 goes to 4, and the step ends on 5.
            case VK_RIGHT:
                if (B.X + sx >= C && C < ColCount() - 1 && B.X < ColCount() - 1 && B.X + sx < ColCount())
                    SetCol(B.X + sx);
                break;
            case VK_DOWN:
                if (B.Y + sy >= R && R < RowCount() - 1 && B.Y < RowCount() - 1) SetRow(B.Y + sy);
                break;
            // From inside a block, land on the cell just before it: the
            // class library's step moves one on from the block's first cell.
            case VK_LEFT:
                if (C > B.X && C > TStringGrid::FixedCols() && B.X > 0)
                    SetCol(std::max(B.X, TStringGrid::FixedCols()));
                break;
            case VK_UP:
                if (R > B.Y && R > TStringGrid::FixedRows() && B.Y > 0)
                    SetRow(std::max(B.Y, TStringGrid::FixedRows()));
                break;
        }
    }
    TStringGrid::KeyDown(Key, Shift);
    SelectBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    const bool Result = TStringGrid::DoMouseWheelDown(Shift, MousePos);
    // The current row can still be too low with a footer: TopRow 5, 10 visible and row 16 give 11,
    // over 10, so the view moves down one more row.
    if (FFooterLastRow && Row() - TopRow() > VisibleRowCount() && Row() < RowCount() - 1)
        SetTopRow(TopRow() + 1);
    SelectBaseCell();
    return Result;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    const bool Result = TStringGrid::DoMouseWheelUp(Shift, MousePos);
    SelectBaseCell();
    return Result;
}

void TBaseGrid::ChangeScale(int M, int D) {
    TStringGrid::ChangeScale(M, D);
    // MulDiv rounds to the nearest: 18 scaled from 96 to 120 is 22.5 and becomes 23. A zero
    // divisor leaves the height alone.
    if (D != 0) TStringGrid::SetDefaultRowHeight(MulDiv(TStringGrid::DefaultRowHeight(), M, D));
}
