// TRezUzevirOraz: the stretched column, what follows size changes of the
// control, the columns and the rows, and the auto-scroll while something is
// dragged near the table's borders.
#include "RezGrid.h"

#include <cmath>

#include "SysUtils.h"

namespace {

// Clears a flag when the scope ends, also by an exception.
struct TFlagGuard {
    // Held by reference, so the guarded member has to outlive the guard. The destructor writes
    // false instead of the earlier value, so guards on one flag must not nest; StretchColumn and
    // WMSize test their flag before they create one.
    bool& Flag;
    explicit TFlagGuard(bool& F) : Flag(F) { Flag = true; }
    ~TFlagGuard() { Flag = false; }
};

}  // namespace

// ---- Stretching -----------------------------------------------------------------------------

void TRezUzevirOraz::StretchColumn(int ACol) {
    // ACol -1 stands for the last column. Any other index outside the grid throws, even when
    // stretching is switched off, because the range is tested first.
    const TComponentState S = ComponentState();
    if (S.Contains(csLoading) || S.Contains(csDestroying)) return;
    if (ACol == -1) ACol = ColCount() - 1;
    if (ACol < 0 || ACol >= ColCount()) throw Exception("Stretch column index out of range");
    if (ColCount() == 0 || !FColumnSize->Stretch() || FStretching) return;
    // Setting widths can lead back into ColWidthsChanged, which would stretch again; it skips that
    // while FStretching is set.
    TFlagGuard Guard(FStretching);
    if (ColCount() == 1) {
        SetColWidths(0, ClientWidth());
        return;
    }
    int Others = 0;
    for (int c = 0; c < ColCount(); ++c)
        if (c != ACol) Others += ColWidths(c);
    // The column takes what the others leave, less one pixel: a client width of 500 with 380 used
    // by the others gives 119. With no room left it falls back to the default width, but only
    // while the grid is not scrolled sideways; otherwise its width stays as it is.
    if (ClientWidth() > Others)
        SetColWidths(ACol, ClientWidth() - Others - 1);
    else if (LeftCol() == FixedCols())
        SetColWidths(ACol, DefaultColWidth());
    if (FFloatingFooter->Visible()) AlignFooterPanel();
}

// A configured index that is negative or past the end falls back to the last column: 7 in a grid
// of 5 columns gives 4. With no columns the result is -1.
int TRezUzevirOraz::StretchedColumn() const {
    const int Named = FColumnSize->StretchColumn();
    return Named >= 0 && Named < ColCount() ? Named : ColCount() - 1;
}

// Docking the panel again puts it back at the bottom edge after the columns changed size.
void TRezUzevirOraz::AlignFooterPanel() {
    FFooterPanel->SetAlign(alNone);
    FFooterPanel->SetAlign(alBottom);
}

// ---- Size changes ---------------------------------------------------------------------------

void TRezUzevirOraz::SizeChanged(int OldColCount, int OldRowCount) {
    const TComponentState S = ComponentState();
    if (!Parent() || S.Contains(csLoading) || S.Contains(csReading)) {
        TBaseGrid::SizeChanged(OldColCount, OldRowCount);
        return;
    }
    // Stretching comes before the inherited call and the scroll bar tests, so that these already
    // work with the final column widths.
    if (FColumnSize->Stretch()) StretchColumn(StretchedColumn());
    TBaseGrid::SizeChanged(OldColCount, OldRowCount);
    // Fixed rows are not part of the scrolled area and are added to the visible ones: 10 visible
    // and 1 fixed out of 20 rows show the bar, out of 11 they do not.
    FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
    UpdateVScrollBar();
    FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
    UpdateHScrollBar();
}

void TRezUzevirOraz::WMSize(TMessage& Message) {
    AlignSearchPanel();
    if (FOrigWidth > 0 && FColumnSize->SynchWithGrid()) {
        HideInplaceEdit();
        // Widths are scaled from the stored original sizes, not from the current ones, so rounding
        // losses don't add up over many resizes. With FOrigWidth 400 and a new width of 598 plus 2
        // for the border, the factor is 1.5 and an original 65 becomes 97, cut down from 97.5.
        const double Factor =
            double(LOWORD(std::uintptr_t(Message.LParam)) + (BorderStyle() == bsSingle ? 2 : 0)) / FOrigWidth;
        for (int c = 0; c < ColCount() && c < FOrigColSizes->Count(); ++c)
            SetColWidths(c, int(FOrigColSizes->GetInteger(c) * Factor));
    }
    bool Handled = false;
    if (FColumnSize->Stretch() && (FScrollBarAlways == saNone || FScrollBarAlways == saVert)) {
        const int SC = StretchedColumn();
        int Others = 0;
        for (int c = 0; c < ColCount(); ++c)
            if (c != SC) Others += ColWidths(c);
        if (Others < Width()) {
            StretchColumn(SC);
            Handled = true;
        }
        if (ScrollBarsInclude(SB_HORZ) && FScrollBarAlways == saNone) {
            const int Stretched = SC >= 0 && SC < ColCount() ? ColWidths(SC) : 0;
            const bool Show = Stretched + Others > ClientWidth();
            if (Show != HorzScrollBarVisible()) ShowScrollBar(SB_HORZ, Show);
        }
        if (ScrollBarsInclude(SB_VERT) && FScrollBarAlways == saNone) {
            const bool Show = RowCount() - FixedRows() > VisibleRowCount();
            if (Show != VertScrollBarVisible()) ShowScrollBar(SB_VERT, Show);
        }
        // After a stretch under saNone the bars have been settled above, so the message ends here
        // and does not reach TBaseGrid.
        if (Handled && FScrollBarAlways == saNone) return;
    }
    TBaseGrid::Dispatch(Message);
    // Showing or hiding a scroll bar changes the client area and can send another WM_SIZE from
    // within this one. The flag keeps that nested message from updating the bars again.
    if (Handled || FInWMSize) return;
    TFlagGuard Guard(FInWMSize);
    UpdateHScrollBar();
    UpdateVScrollBar();
    FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
    FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
    if ((FScrollBars == ssNone || FScrollBars == ssVertical) && HorzScrollBarVisible()) ShowScrollBar(SB_HORZ, false);
    if ((FScrollBars == ssNone || FScrollBars == ssHorizontal) && VertScrollBarVisible()) ShowScrollBar(SB_VERT, false);
}

// ---- Width and height changes ---------------------------------------------------------------

void TRezUzevirOraz::UpdateColSize(int ACol, int& AWidth) {
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TRezUzevirOraz::UpdateAutoColSize(int ACol, int& AWidth) {
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TRezUzevirOraz::ColWidthsChanged() {
    // A width changed from outside StretchColumn upsets the fit, so the stretched column is
    // computed anew.
    if (!FStretching && FColumnSize->Stretch()) StretchColumn(StretchedColumn());
    if (ComponentState().Contains(csDesigning) && FScrollHintWindow) FScrollHintWindow->ReleaseHandle();
    TBaseGrid::ColWidthsChanged();
    FColsResized = true;
    // Resizing one column scales all other non-fixed ones by the same ratio: from 100 to 150 the
    // factor is 1.5, and a column of 65 becomes 98. A starting width of 0 is excluded because it
    // is the divisor.
    if (FColSized && FMouseActions->AllColumnSize() && FSizingColWidth > 0 && FSizingCol >= 0 &&
        FSizingCol < ColCount()) {
        // Cleared so that nested calls caused by SetColWidths neither scale again nor raise the
        // end event. Such a call leaves the flag false, hence it is set again after the loop.
        FColSized = false;
        const double Factor = double(ColWidths(FSizingCol)) / FSizingColWidth;
        for (int c = FixedCols(); c < ColCount(); ++c)
            if (c != FSizingCol) SetColWidths(c, int(std::lround(ColWidths(c) * Factor)));
        FColSized = true;
    }
    if (FColSized && OnEndColumnSize) OnEndColumnSize(this, FSizingCol);
    if (FColSized && FSizingCol >= 0 && FSizingCol < ColCount()) {
        int W = ColWidths(FSizingCol);
        // The handler may correct the final width through W. The flag is cleared before the
        // correction is applied, so the handler is not asked about its own value.
        UpdateColSize(FSizingCol, W);
        if (W != ColWidths(FSizingCol)) {
            FColSized = false;
            SetColWidths(FSizingCol, W);
        }
    }
    if (FColSized) {
        FSizingCol = -1;
        FSizingRow = -1;
    }
    // The edit control lies over the current cell and has to follow its new bounds.
    if (FEditControl && FEditControlShown) {
        const TRect R = CellRect(Col(), Row());
        FEditControl->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    }
    FColSized = false;
    if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
    UpdateFooter();
    CellControlsUpdate();
    if (FColumnSize->Stretch() && FScrollProportional) UpdateVScroller();
}

void TRezUzevirOraz::RowHeightsChanged() {
    if (ComponentState().Contains(csDesigning) && FScrollHintWindow) FScrollHintWindow->ReleaseHandle();
    TBaseGrid::RowHeightsChanged();
    // Same scheme as for the columns in ColWidthsChanged: the flag is down during the loop and
    // restored for the end event, and fixed rows keep their height.
    if (FRowSized && FMouseActions->AllRowSize() && FSizingRowHeight > 0 && FSizingRow >= 0 &&
        FSizingRow < RowCount()) {
        FRowSized = false;
        const double Factor = double(RowHeights(FSizingRow)) / FSizingRowHeight;
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (r != FSizingRow) SetRowHeights(r, int(std::lround(RowHeights(r) * Factor)));
        FRowSized = true;
    }
    if (FRowSized && OnEndRowSize) OnEndRowSize(this, FSizingRow);
    if (FRowSized) {
        FSizingCol = -1;
        FSizingRow = -1;
    }
    FRowSized = false;
    if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
    CellControlsUpdate();
}

// ---- Drag auto-scroll -----------------------------------------------------------------------

void TRezUzevirOraz::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    // A timer that DragTimerProc retired can be freed here, since this is outside its tick.
    FSpentDragScrollTimer.reset();
    if (!FDragScrollOptions->Active()) {
        FDragScrollTimer.reset();
        TBaseGrid::DragOver(Source, X, Y, State, Accept);
        return;
    }
    const bool WasEmpty = FDragScrollDir.Empty();
    FDragScrollDir.Clear();
    if (State == dsDragEnter || State == dsDragMove) {
        const TDragScrollMargins* M = FDragScrollOptions->Margins();
        // Up is tested before down and left before right, so the first one wins if margins
        // overlap. The two axes are independent, and a corner scrolls both ways. With a height of
        // 300 and a bottom margin of 20, scrolling down starts at Y 281.
        if (Y < M->TopMargin())
            FDragScrollDir << dsdUp;
        else if (Y > Height() - M->BottomMargin())
            FDragScrollDir << dsdDown;
        if (X < M->LeftMargin())
            FDragScrollDir << dsdLeft;
        else if (X > Width() - M->RightMargin())
            FDragScrollDir << dsdRight;
    }
    if (!FDragScrollDir.Empty() && State != dsDragLeave) {
        // Negative delays are raised to 0, as the cast to unsigned would turn them into huge
        // intervals.
        const unsigned Initial = unsigned(std::max(FDragScrollOptions->Delays()->InitialDelay(), 0));
        if (!FDragScrollTimer) {
            // The table owns it: a table freed mid-drag takes its timer along.
            FDragScrollTimer = std::make_unique<TTimer>(nullptr);
            FDragScrollTimer->SetInterval(Initial);
            FDragScrollTimer->OnTimer = [this](TObject* Sender) { DragTimerProc(Sender); };
            FDragScrollTimer->SetEnabled(true);
        } else if (!WasEmpty) {
            // Moving on inside the margins brings back the initial delay in place of the repeat
            // delay set by a tick.
            FDragScrollTimer->SetInterval(Initial);
        }
    } else {
        // Leaving the margins or the table, or any state other than enter and move, ends the
        // scrolling.
        FDragScrollTimer.reset();
    }
    TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TRezUzevirOraz::DragTimerProc(TObject*) {
    if (!FDragScrollTimer) return;
    if (!FDragScrollOptions->Active()) {
        // Freed after this tick, not inside it.
        FDragScrollTimer->SetEnabled(false);
        FSpentDragScrollTimer = std::move(FDragScrollTimer);
        return;
    }
    // The first tick comes after the initial delay, the following ones after the repeat delay.
    FDragScrollTimer->SetInterval(unsigned(std::max(FDragScrollOptions->Delays()->RepeatDelay(), 0)));
    // The event gets this copy, so FDragScrollDir stays as the last DragOver set it.
    TDragScrollDirection D = FDragScrollDir;
    if (OnDragScroll) {
        bool CanScroll = true;
        OnDragScroll(this, TopRow(), LeftCol(), D, CanScroll);
        if (!CanScroll) return;
    }
    // Each tick moves one row or column per direction. Upwards it stops at the first non-fixed
    // row, downwards once the last row is in view: top row 11 with 9 visible rows out of 20 stays.
    if (D.Contains(dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    if (D.Contains(dsdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    if (D.Contains(dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    if (D.Contains(dsdRight) && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
}
