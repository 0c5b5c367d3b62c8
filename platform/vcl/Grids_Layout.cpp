// Counts, sizes, the current cell and selection, scrolling and cell geometry.
#include "Grids.h"

#include <algorithm>

namespace {
// Marked noreturn so that callers can use it as a plain guard: code after the check may rely on
// the index being in range.
[[noreturn]] void IndexError()
{
    throw EInvalidGridOperation("Grid index out of range");
}

// Turns two opposite corners, given in either order, into an inclusive cell rectangle. Corners
// {4,1} and {2,3} give {2,1,4,3}.
TGridRect NormalRect(const TGridCoord& A, const TGridCoord& B)
{
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// Moves CellPos along with a column or row that travels From -> To.
void MoveAdjust(int& CellPos, int FromIndex, int ToIndex)
{
    if (CellPos == FromIndex) {
        CellPos = ToIndex;
        return;
    }
    // The cells between the two ends shift by one to fill the gap. Moving 1 to 4 turns 2, 3 and 4
    // into 1, 2 and 3; moving 4 to 1 turns 1, 2 and 3 into 2, 3 and 4. Positions outside the span,
    // negative ones included, keep their value.
    const int lo = std::min(FromIndex, ToIndex);
    const int hi = std::max(FromIndex, ToIndex);
    if (CellPos >= lo && CellPos <= hi)
        CellPos += FromIndex > ToIndex ? 1 : -1;
}
}  // namespace

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
    FOptions = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    FHorz.SetDefaultSize(64);
    FVert.SetDefaultSize(24);
    FHorz.SetCount(5);
    FVert.SetCount(5);
    // The axis counts were set directly, not through ChangeSize, so the tab stop list must be
    // given the matching length by hand.
    FTabStops.assign(5, true);
    FHorz.Fixed = 1;
    FVert.Fixed = 1;
    SyncLineWidths();
    SetParentColor(false);
    SetColor(clWindow);
    SetBorderStyle(bsSingle);
    SetTabStop(true);
    // Needs the counts, fixed counts and options set above, since it derives the first cell,
    // current cell and anchor from them.
    Initialize();
    // With the defaults this is 5 * 64 = 320 wide and 5 * 24 = 120 high; grid lines are not added
    // in.
    SetBounds(Left(), Top(), ColCount() * DefaultColWidth(), RowCount() * DefaultRowHeight());
}

TCustomGrid::~TCustomGrid()
{
    // The window goes while the members still exist, because they are destroyed after this body
    // ends. Anything the teardown calls back into can still use the axes.
    DestroyHandle();
}

void TCustomGrid::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Until the handle exists UpdateScrollRange can do no more than clamp the scroll position, so
    // the bars have to be worked out here.
    UpdateScrollRange();
}

// Sends the view, current cell and anchor back to the first cell past the fixed ones. It requests
// no repaint and leaves the scroll bars alone, so the fixed count setters do both afterwards.
void TCustomGrid::Initialize()
{
    FHorz.First = FHorz.Fixed;
    FVert.First = FVert.Fixed;
    FCurrent = {FHorz.Fixed, FVert.Fixed};
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = ColCount() - 1;
}

// An axis reserves room for lines if either its fixed or its normal line option is set; the width
// drops to 0 when both are off. The axes hold their own copy, so this must run after a change to
// FOptions or FGridLineWidth.
void TCustomGrid::SyncLineWidths()
{
    FHorz.LineWidth = (FOptions * TGridOptions{goFixedVertLine, goVertLine}).Empty() ? 0 : FGridLineWidth;
    FVert.LineWidth = (FOptions * TGridOptions{goFixedHorzLine, goHorzLine}).Empty() ? 0 : FGridLineWidth;
}

// ---- Counts and sizes -----------------------------------------------------------------

void TCustomGrid::SetColCount(int Value)
{
    if (Value == ColCount())
        return;
    if (Value > MaxGridCols)
        IndexError();
    // Zero and negative counts become 1, so a grid keeps at least one column.
    Value = std::max(Value, 1);
    // The fixed count has to shrink first to stay below the new count: with 3 fixed columns, a new
    // count of 2 leaves 1 fixed. SetFixedCols still checks against the old, larger count here, and
    // it also resets the current cell and view.
    if (Value <= FixedCols())
        SetFixedCols(Value - 1);
    ChangeSize(Value, RowCount());
}

void TCustomGrid::SetRowCount(int Value)
{
    if (Value == RowCount())
        return;
    if (Value > MaxGridRows)
        IndexError();
    Value = std::max(Value, 1);
    // Same order as for columns: fixed rows give way before the count drops, which resets the
    // current cell and the view.
    if (Value <= FixedRows())
        SetFixedRows(Value - 1);
    ChangeSize(ColCount(), Value);
}

void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount)
{
    const int oldCols = ColCount();
    const int oldRows = RowCount();
    // Done while the old counts are still in force, so that the editor is closed before its cell
    // disappears.
    if (FInplaceEdit && (FInplaceCol >= NewColCount || FInplaceRow >= NewRowCount))
        HideEditor();
    FHorz.SetCount(NewColCount);
    FVert.SetCount(NewRowCount);
    // Keeps the list as long as the column count, which SetTabStops and MoveColumn rely on when
    // they index it. Added columns start as tab stops.
    FTabStops.resize(NewColCount, true);
    FHorz.Fixed = std::min(FHorz.Fixed, NewColCount - 1);
    FVert.Fixed = std::min(FVert.Fixed, NewRowCount - 1);
    // The hook receives the old counts and runs once the new ones are in place, so an override can
    // compare both. The current cell and anchor are not yet clamped at this point.
    SizeChanged(oldCols, oldRows);
    // The current cell and selection stay on cells that exist.
    const TGridRect oldSel = Selection();
    // The lower bound also pulls a position out of the fixed cells. With 1 fixed column and 3
    // columns left, 4 becomes 2 and 0 becomes 1.
    auto clampX = [&](int& x) { x = std::clamp(x, std::min(FixedCols(), NewColCount - 1), NewColCount - 1); };
    auto clampY = [&](int& y) { y = std::clamp(y, std::min(FixedRows(), NewRowCount - 1), NewRowCount - 1); };
    clampX(FCurrent.X);
    clampY(FCurrent.Y);
    clampX(FAnchor.X);
    clampY(FAnchor.Y);
    // In row select mode the anchor marks the right end of the row, so it must follow the last
    // column when the grid grows as well.
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = NewColCount - 1;
    if (!(Selection() == oldSel))
        SelectionMoved(oldSel);
    InvalidateGrid();
    // The first scrolled cell may still lie past the new end; this call brings it back in range.
    UpdateScrollRange();
}

// Does nothing by default; ChangeSize calls it with the previous column and row counts.
void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::SetFixedCols(int Value)
{
    if (Value == FixedCols())
        return;
    if (Value < 0)
        IndexError();
    // At least one column must remain scrollable, because Initialize places the current cell at
    // index Fixed.
    if (Value >= ColCount())
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    FHorz.Fixed = Value;
    // Resets the current cell, selection and scroll position on both axes, not just horizontally.
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(int Value)
{
    if (Value == FixedRows())
        return;
    if (Value < 0)
        IndexError();
    if (Value >= RowCount())
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    FVert.Fixed = Value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetDefaultColWidth(int Value)
{
    FHorz.SetDefaultSize(Value);
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
    FVert.SetDefaultSize(Value);
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetColWidths(int Index, int Value)
{
    if (Index < 0 || Index >= ColCount())
        IndexError();
    if (FHorz.Size(Index) == Value)
        return;
    FHorz.SetSize(Index, Value);
    InvalidateGrid();
    ColWidthsChanged();
}

void TCustomGrid::StepRowHeights(int Step)
{
    bool Changed = false;
    for (int r = 0; r < RowCount(); ++r) {
        const int H = FVert.Size(r);
        // Rows of height 0 keep it, and a step that would bring a row to 0 or below skips that
        // row. With a step of -4, a row of 24 becomes 20 while a row of 3 stays as it is.
        if (H > 0 && H + Step > 0 && Step != 0) {
            FVert.SetSize(r, H + Step);
            Changed = true;
        }
    }
    if (!Changed)
        return;
    // One repaint and one notification cover the whole loop, however many rows changed.
    InvalidateGrid();
    RowHeightsChanged();
}

void TCustomGrid::SetRowHeights(int Index, int Value)
{
    if (Index < 0 || Index >= RowCount())
        IndexError();
    if (FVert.Size(Index) == Value)
        return;
    FVert.SetSize(Index, Value);
    InvalidateGrid();
    RowHeightsChanged();
}

void TCustomGrid::ColWidthsChanged()
{
    // Comes before the editor update because it may change the first visible column, and with it
    // the place of the edited cell.
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

bool TCustomGrid::TabStops(int Index) const
{
    // An index outside the list reads as a tab stop, whereas SetTabStops throws for such an index.
    return Index >= 0 && Index < int(FTabStops.size()) ? bool(FTabStops[Index]) : true;
}

void TCustomGrid::SetTabStops(int Index, bool Value)
{
    if (Index < 0 || Index >= ColCount())
        IndexError();
    FTabStops[Index] = Value;
}

void TCustomGrid::SetGridLineWidth(int Value)
{
    if (Value == FGridLineWidth)
        return;
    FGridLineWidth = std::max(Value, 0);
    SyncLineWidths();
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    // Must be compared before FOptions is overwritten, or the switch out of row selection would go
    // unnoticed.
    const bool rowSelectChanged = Value.Contains(goRowSelect) != FOptions.Contains(goRowSelect);
    FOptions = Value;
    SyncLineWidths();
    // Row selection spans from the first column past the fixed ones to the last one; the rows of
    // the current cell and anchor are kept.
    if (FOptions.Contains(goRowSelect)) {
        FCurrent.X = FixedCols();
        FAnchor.X = ColCount() - 1;
    } else if (rowSelectChanged) {
        // Leaving row selection shrinks the selection to the current cell, which sits in the first
        // column past the fixed ones.
        FAnchor = FCurrent;
    }
    if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect))
        HideEditor();
    else if (FOptions.Contains(goAlwaysShowEditor))
        SetEditorMode(true);
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars)
        return;
    FScrollBars = Value;
    // Bars that the new style rules out are hidden here; UpdateScrollRange then decides whether
    // the permitted ones are needed.
    if (HandleAllocated()) {
        if (Value == ssNone || Value == ssVertical)
            ShowScrollBar(SB_HORZ, false);
        if (Value == ssNone || Value == ssHorizontal)
            ShowScrollBar(SB_VERT, false);
    }
    UpdateScrollRange();
}

void TCustomGrid::ChangeScale(int M, int D)
{
    TCustomControl::ChangeScale(M, D);
    if (M == D || D == 0)
        return;
    // Scaled sizes are gathered before the defaults change, so the result does not depend on what
    // SetDefaultSize does to individual sizes. Going from 96 to 120, a width of 64 becomes 80 and
    // a height of 24 becomes 30.
    std::vector<int> widths(ColCount()), heights(RowCount());
    for (int i = 0; i < ColCount(); ++i)
        widths[i] = MulDiv(ColWidths(i), M, D);
    for (int i = 0; i < RowCount(); ++i)
        heights[i] = MulDiv(RowHeights(i), M, D);
    FHorz.SetDefaultSize(MulDiv(DefaultColWidth(), M, D));
    FVert.SetDefaultSize(MulDiv(DefaultRowHeight(), M, D));
    // Written straight to the axis instead of through SetColWidths, which would repaint and notify
    // for each changed column.
    for (int i = 0; i < ColCount(); ++i)
        FHorz.SetSize(i, widths[i]);
    for (int i = 0; i < RowCount(); ++i)
        FVert.SetSize(i, heights[i]);
    InvalidateGrid();
    UpdateScrollRange();
}

// ---- Current cell and selection ------------------------------------------------------------

TGridRect TCustomGrid::Selection() const
{
    return NormalRect(FCurrent, FAnchor);
}

void TCustomGrid::SetSelection(const TGridRect& Value)
{
    const TGridRect oldSel = Selection();
    auto cx = [&](int x) { return std::clamp(x, 0, ColCount() - 1); };
    auto cy = [&](int y) { return std::clamp(y, 0, RowCount() - 1); };
    // The anchor takes the top left corner and the current cell the bottom right one. Indexes are
    // clamped rather than rejected, fixed cells are allowed, and neither SelectCell nor scrolling
    // is involved.
    FAnchor = {cx(Value.Left), cy(Value.Top)};
    FCurrent = {cx(Value.Right), cy(Value.Bottom)};
    SelectionMoved(oldSel);
}

void TCustomGrid::SetCol(int Value)
{
    if (Value != Col())
        FocusCell(Value, Row(), true);
}

void TCustomGrid::SetRow(int Value)
{
    if (Value != Row())
        FocusCell(Col(), Value, true);
}

// Accepts every cell by default. A false result makes MoveCurrent return before it changes
// anything.
bool TCustomGrid::SelectCell(int, int)
{
    return true;
}

// The editor update and Click follow even when SelectCell refuses the cell; an index out of range
// throws before either of them.
void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        IndexError();
    if (!SelectCell(ACol, ARow))
        return;
    // Taken before FCurrent and FAnchor change, so that the cells losing the selection can be
    // repainted too.
    const TGridRect oldSel = Selection();
    FCurrent = {ACol, ARow};
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    // Leaving the anchor behind is what extends a selection: anchor {1,1} and a move to {3,4}
    // select everything between. Without goRangeSelect the anchor follows regardless of
    // MoveAnchor.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.Contains(goRowSelect))
            FAnchor.X = ColCount() - 1;
    }
    // The requested column is dropped in row select mode. As this precedes ClampInView, showing
    // the cell also scrolls back to the first column past the fixed ones.
    if (FOptions.Contains(goRowSelect))
        FCurrent.X = FixedCols();
    if (Show)
        ClampInView(FCurrent);
    // Runs after scrolling, since the rectangles to repaint are computed from the current first
    // cells.
    SelectionMoved(oldSel);
}

// Repaints the old and the new area, because cells leaving the selection change their look as much
// as those entering it.
void TCustomGrid::SelectionMoved(const TGridRect& OldSel)
{
    if (!HandleAllocated())
        return;
    InvalidateGridRect(OldSel);
    InvalidateGridRect(Selection());
}

// ---- Scrolling ---------------------------------------------------------------------------------

void TCustomGrid::SetLeftCol(int Value)
{
    // The upper bound is raised to the fixed count so that the clamp range stays valid when there
    // is nothing to scroll.
    Value = std::clamp(Value, FixedCols(), std::max(FHorz.MaxFirst(ClientWidth()), FixedCols()));
    if (Value != LeftCol())
        MoveTopLeft(Value, TopRow());
}

void TCustomGrid::SetTopRow(int Value)
{
    Value = std::clamp(Value, FixedRows(), std::max(FVert.MaxFirst(ClientHeight()), FixedRows()));
    if (Value != TopRow())
        MoveTopLeft(LeftCol(), Value);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop)
{
    // Without this early return an unchanged position would still cause a full repaint and
    // notification.
    if (ALeft == FHorz.First && ATop == FVert.First)
        return;
    const TGridCoord old{FHorz.First, FVert.First};
    // Both axes are stored before the notification, so TopLeftMoved and what it calls see the
    // final position.
    FHorz.First = ALeft;
    FVert.First = ATop;
    TopLeftMoved(old);
}

void TCustomGrid::TopLeftMoved(const TGridCoord&)
{
    InvalidateGrid();
    UpdateScrollPos();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged()
{
    // The editor has to follow its cell when the view scrolls. If the current cell is scrolled out
    // of view, CellRect gives an empty rectangle.
    if (FEditorMode && FInplaceEdit)
        FInplaceEdit->Move(CellRect(Col(), Row()));
}

void TCustomGrid::ClampInView(const TGridCoord& Coord)
{
    const int w = ClientWidth();
    const int h = ClientHeight();
    int left = LeftCol();
    int top = TopRow();
    // Fixed cells do not scroll, so a coordinate among them leaves this axis alone. Otherwise a
    // column left of the view becomes the first one, and one past the last fully visible column
    // gets the first column that MaxFirst yields for it.
    if (Coord.X >= FixedCols()) {
        if (Coord.X < left)
            left = Coord.X;
        else if (Coord.X > FHorz.LastFullVisible(w))
            left = FHorz.MaxFirst(w, Coord.X);
    }
    if (Coord.Y >= FixedRows()) {
        if (Coord.Y < top)
            top = Coord.Y;
        else if (Coord.Y > FVert.LastFullVisible(h))
            top = FVert.MaxFirst(h, Coord.Y);
    }
    // One call for both axes, so a diagonal move scrolls and repaints once.
    MoveTopLeft(left, top);
}

int TCustomGrid::VisibleColCount()
{
    return FHorz.VisibleCount(ClientWidth());
}

int TCustomGrid::VisibleRowCount()
{
    return FVert.VisibleCount(ClientHeight());
}

int TCustomGrid::GridWidth()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // This is the right edge of what is shown, starting at the first scrolled column and limited
    // to the client width, not the sum of the column widths.
    return info.Horz.GridBoundary;
}

int TCustomGrid::GridHeight()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.GridBoundary;
}

void TCustomGrid::UpdateScrollRange()
{
    if (!HandleAllocated()) {
        // A grid without a window still scrolls: fewer cells must not leave
        // TopRow or LeftCol past the end.
        ClampTopLeft();
        return;
    }
    // Showing a bar narrows the client area, which may call for the other one.
    for (int pass = 0; pass < 2; ++pass) {
        // A bar needs a style that permits it, and either cells that do not fit or a KeepScrollBar
        // request. Both answers are computed before either bar changes, so the second pass picks
        // up the new client size.
        const bool vert = (FScrollBars == ssVertical || FScrollBars == ssBoth) &&
                          (FVert.MaxFirst(ClientHeight()) > FixedRows() || KeepScrollBar(SB_VERT));
        const bool horz = (FScrollBars == ssHorizontal || FScrollBars == ssBoth) &&
                          (FHorz.MaxFirst(ClientWidth()) > FixedCols() || KeepScrollBar(SB_HORZ));
        if (vert != VertScrollBarVisible())
            ShowScrollBar(SB_VERT, vert);
        if (horz != HorzScrollBarVisible())
            ShowScrollBar(SB_HORZ, horz);
    }
    // The range is the same for any cell count; UpdateScrollPos and ModifyScrollBar convert
    // between 0..127 and cell indexes.
    if (VertScrollBarVisible())
        SetScrollRange(SB_VERT, 0, 127);
    if (HorzScrollBarVisible())
        SetScrollRange(SB_HORZ, 0, 127);
    // Comes last because showing or hiding a bar changes the client size from which the limits are
    // computed.
    ClampTopLeft();
}

void TCustomGrid::ClampTopLeft()
{
    // What scrolled in stays in range when the client grew or cells went away.
    const int maxLeft = std::max(FHorz.MaxFirst(ClientWidth()), FixedCols());
    const int maxTop = std::max(FVert.MaxFirst(ClientHeight()), FixedRows());
    // MoveTopLeft already updates the thumb through TopLeftMoved, so the other branch does it
    // itself for an unchanged position, whose limits may have moved.
    if (LeftCol() > maxLeft || TopRow() > maxTop)
        MoveTopLeft(std::min(LeftCol(), maxLeft), std::min(TopRow(), maxTop));
    else
        UpdateScrollPos();
}

void TCustomGrid::UpdateScrollPos()
{
    if (!HandleAllocated())
        return;
    auto pos = [](int first, int fixed, int maxFirst) {
        // With 1 fixed row, a maximum of 11 and row 6 on top, this is 5 * 127 / 10, rounded to 64.
        // Nothing to scroll gives 0 and avoids a zero divisor.
        return maxFirst > fixed ? MulDiv(first - fixed, 127, maxFirst - fixed) : 0;
    };
    if (VertScrollBarVisible())
        SetScrollPos(SB_VERT, pos(TopRow(), FixedRows(), FVert.MaxFirst(ClientHeight())));
    if (HorzScrollBarVisible())
        SetScrollPos(SB_HORZ, pos(LeftCol(), FixedCols(), FHorz.MaxFirst(ClientWidth())));
}

void TCustomGrid::ModifyScrollBar(int Bar, int ScrollCode, int Pos)
{
    const bool vert = Bar == SB_VERT;
    TGridAxis& axis = vert ? FVert : FHorz;
    const int extent = vert ? ClientHeight() : ClientWidth();
    const int maxFirst = std::max(axis.MaxFirst(extent), axis.Fixed);
    // At least 1, so that paging still advances when not even one cell fits.
    const int page = std::max(axis.VisibleCount(extent), 1);
    // The cases below may step past either end of this copy; the clamp after the switch corrects
    // it.
    int first = axis.First;
    switch (ScrollCode) {
    case SB_LINEUP:
        --first;
        break;
    case SB_LINEDOWN:
        ++first;
        break;
    case SB_PAGEUP:
        first -= page;
        break;
    case SB_PAGEDOWN:
        first += page;
        break;
    case SB_THUMBTRACK:
        // Without goThumbTracking the view stays put during the drag and moves when
        // SB_THUMBPOSITION arrives.
        if (!FOptions.Contains(goThumbTracking))
            return;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        // Reverses the conversion in UpdateScrollPos: with 1 fixed cell and a maximum of 11,
        // position 64 gives 1 + 5 = 6.
        first = axis.Fixed + MulDiv(std::clamp(Pos, 0, 127), maxFirst - axis.Fixed, 127);
        break;
    case SB_TOP:
        first = axis.Fixed;
        break;
    case SB_BOTTOM:
        first = maxFirst;
        break;
    default:
        return;
    }
    first = std::clamp(first, axis.Fixed, maxFirst);
    if (vert)
        MoveTopLeft(LeftCol(), first);
    else
        MoveTopLeft(first, TopRow());
}

// ---- Geometry ----------------------------------------------------------------------------------

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo)
{
    auto fill = [](const TGridAxis& a, int extent, TGridAxisDrawInfo& info) {
        info.EffectiveLineWidth = a.LineWidth;
        info.FixedBoundary = a.FixedBoundary();
        info.GridExtent = extent;
        info.FixedCellCount = a.Fixed;
        info.FirstGridCell = a.First;
        info.GridCellCount = a.Count();
        int boundary = info.FixedBoundary;
        // Starting values for the case where no scrolled cell fits: the first one is still
        // reported as last fully visible, while the boundary stays at the fixed cells.
        info.LastFullVisibleCell = a.First;
        info.FullVisBoundary = boundary;
        for (int i = a.First; i < a.Count(); ++i) {
            boundary += a.Size(i) + a.LineWidth;
            // A cell counts as fully visible even if the line after it falls outside. With extent
            // 194 and line width 1, a cell ending at 195 including its line still counts, and one
            // ending at 260 stops the loop.
            if (boundary > extent + a.LineWidth) {
                boundary = extent;
                break;
            }
            info.LastFullVisibleCell = i;
            info.FullVisBoundary = boundary;
        }
        // Cuts off a last line that the test above let pass the extent: 195 becomes 194.
        info.GridBoundary = std::min(boundary, extent);
    };
    fill(FHorz, ClientWidth(), DrawInfo.Horz);
    fill(FVert, ClientHeight(), DrawInfo.Vert);
}

TRect TCustomGrid::CellRect(int ACol, int ARow)
{
    return BoxRect(ACol, ARow, ACol, ARow);
}

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom)
{
    // The visible part of one axis range: the first and last cell shown.
    auto range = [](const TGridAxis& a, int lo, int hi, int extent, int& start, int& end) {
        // Indexes outside the grid are cut off rather than rejected, so callers may pass a range
        // that is partly stale.
        lo = std::max(lo, 0);
        hi = std::min(hi, a.Count() - 1);
        if (lo > hi)
            return false;
        int s = 0, e = 0, first = -1, last = -1;
        // first shown: a fixed cell, else the first scrolled one at or after First
        if (lo < a.Fixed)
            first = lo;
        else if (std::max(lo, a.First) <= hi)
            first = std::max(lo, a.First);
        // Fails if the range lies wholly among cells scrolled out of view, or if its first
        // candidate has no visible span.
        if (first < 0 || !a.CellSpan(first, extent, s, e))
            return false;
        start = s;
        end = e;
        if (hi >= a.Fixed && hi >= a.First) {
            // One past the last fully visible cell may still be partly shown. The loop steps back
            // until a cell has a span.
            last = std::min(hi, a.LastFullVisible(extent) + 1);
            while (last > first && !a.CellSpan(last, extent, s, e))
                --last;
        } else {
            // The range ends among the fixed cells, or its scrolled part lies before First. With 1
            // fixed column and First at 4, the range 0 to 2 covers just column 0.
            last = std::min(hi, a.Fixed - 1);
        }
        if (last > first && a.CellSpan(last, extent, s, e))
            end = e;
        return true;
    };
    int l = 0, r = 0, t = 0, b = 0;
    // A box hidden on one axis is not visible at all, so the result is an empty rectangle.
    if (!range(FHorz, ALeft, ARight, ClientWidth(), l, r) || !range(FVert, ATop, ABottom, ClientHeight(), t, b))
        return TRect();
    return Rect(l, t, r, b);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y)
{
    return {FHorz.CellAt(X, ClientWidth()), FVert.CellAt(Y, ClientHeight())};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow)
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// Adds up sizes without clipping to the client area, so the result may lie beyond it. Fixed cells
// count from 0 and others from the fixed boundary: with First at 3, index 5 adds cells 3 and 4. An
// index between Fixed and First yields the fixed boundary itself.
int TCustomGrid::PixelStart(const TGridAxis& Axis, int Index) const
{
    int pos = 0;
    if (Index < Axis.Fixed) {
        for (int i = 0; i < Index; ++i)
            pos += Axis.Size(i) + Axis.LineWidth;
        return pos;
    }
    pos = Axis.FixedBoundary();
    for (int i = Axis.First; i < Index; ++i)
        pos += Axis.Size(i) + Axis.LineWidth;
    return pos;
}

// ---- Repaint requests --------------------------------------------------------------------------

void TCustomGrid::InvalidateGridRect(const TGridRect& Rect)
{
    if (!HandleAllocated())
        return;
    TRect r = BoxRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    if (!IsRectEmpty(r)) {
        // the lines after the cells belong to them, as far as the client area reaches
        r.Right = std::min(r.Right + FHorz.LineWidth, ClientWidth());
        r.Bottom = std::min(r.Bottom + FVert.LineWidth, ClientHeight());
        InvalidateRect(r, false);
    }
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
    InvalidateGridRect({ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateRow(int ARow)
{
    // Spans the fixed columns as well; BoxRect reduces the range to what is shown.
    InvalidateGridRect({0, ARow, ColCount() - 1, ARow});
}

void TCustomGrid::InvalidateCol(int ACol)
{
    InvalidateGridRect({ACol, 0, ACol, RowCount() - 1});
}

void TCustomGrid::InvalidateGrid()
{
    Invalidate();
}

// ---- Moving and deleting ----------------------------------------------------------------------

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount())
        IndexError();
    if (FromIndex == ToIndex)
        return;
    FHorz.MoveSize(FromIndex, ToIndex);
    // Copied out first, because erasing the entry destroys it.
    const bool stop = FTabStops[FromIndex];
    FTabStops.erase(FTabStops.begin() + FromIndex);
    // After the erase, inserting at ToIndex is right in both directions: a, b, c, d with 1 moved
    // to 3 becomes a, c, d and then a, c, d, b.
    FTabStops.insert(FTabStops.begin() + ToIndex, stop);
    // The current cell, anchor and editor stay with the column they were on, not with the index.
    MoveAdjust(FCurrent.X, FromIndex, ToIndex);
    MoveAdjust(FAnchor.X, FromIndex, ToIndex);
    MoveAdjust(FInplaceCol, FromIndex, ToIndex);
    // The hook runs once sizes, tab stops and positions are rearranged, and receives the indexes
    // as they were passed in.
    ColumnMoved(FromIndex, ToIndex);
    InvalidateGrid();
    ColWidthsChanged();
}

// Dest[j] is the new index of column j, so {2,0,1} sends column 0 to 2 and a current column of 1
// to 0. Dest must hold each column index exactly once, as its entries are used as indexes
// unchecked. The caller has to request the repaint and scroll update.
void TCustomGrid::PermuteColumnLayout(const std::vector<int>& Dest)
{
    FHorz.PermuteSizes(Dest);
    std::vector<bool> Stops(FTabStops.size());
    for (std::size_t j = 0; j < Dest.size() && j < FTabStops.size(); ++j)
        Stops[std::size_t(Dest[j])] = FTabStops[j];
    FTabStops.swap(Stops);
    // Positions outside Dest, such as a negative one, are left as they are.
    for (int* Pos : {&FCurrent.X, &FAnchor.X, &FInplaceCol})
        if (*Pos >= 0 && *Pos < int(Dest.size()))
            *Pos = Dest[std::size_t(*Pos)];
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount())
        IndexError();
    if (FromIndex == ToIndex)
        return;
    FVert.MoveSize(FromIndex, ToIndex);
    MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
    MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
    // The editor's row is adjusted before RowMoved and RowHeightsChanged run, so both find it
    // pointing at the moved row.
    MoveAdjust(FInplaceRow, FromIndex, ToIndex);
    RowMoved(FromIndex, ToIndex);
    InvalidateGrid();
    RowHeightsChanged();
}

void TCustomGrid::ColumnMoved(int, int) {}

void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::DeleteRow(int ARow)
{
    // Moving the row to the end lets the count drop remove it, and the rows after it close up in
    // order. MoveRow also throws for a bad index before anything changes.
    MoveRow(ARow, RowCount() - 1);
    // A grid with a single row keeps it, since SetRowCount raises 0 to 1. With 2 rows of which 1
    // is fixed, the remaining row stops being fixed.
    SetRowCount(RowCount() - 1);
}

void TCustomGrid::DeleteColumn(int ACol)
{
    MoveColumn(ACol, ColCount() - 1);
    // Reducing the count also trims the tab stop that MoveColumn carried to the end of the list.
    SetColCount(ColCount() - 1);
}
