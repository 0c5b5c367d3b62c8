// The left button coming up, the double click, the right button and the
// click inside a radio group.
#include <algorithm>
#include <cstdlib>

#include "Forms.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

// Press state is cleared first, then each action that could be in progress is finished in turn:
// sizing, a held button, a postponed selection, a row or column move. Only then does the base
// class get the message, and a plain click goes on to MouseReleaseSort. The order matters, because
// an early return skips everything below it.
void TRezUzevirOraz::WMLButtonUp(TMessage& Message) {
    // The casts to short keep the sign. With the mouse captured, the release can lie left of or
    // above the window, and an unsigned 16-bit value would turn -5 into 65531.
    const int X = static_cast<short>(LOWORD(Message.LParam)), Y = static_cast<short>(HIWORD(Message.LParam));
    FColRowMoved = false;
    FColsResized = false;
    FMouseSelect = false;
    FClickFlag = false;
    FFixedCellDown = false;
    FMouseCursorKind = 0;
    if (FHTMLButtonDown) {
        FHTMLButtonDown = false;
        RepaintCell(RemapColInv(FControlCol), FControlRow);
    }
    if (FLook == glListView) Invalidate();
    FSelectAnchor = -1;
    if (!ComponentState().Contains(csDesigning))
        for (TArrowWindow* A : FMoveArrows)
            if (A) A->SetVisible(false);

    // FSizingFixedCol is clamped to an existing column; the inner max keeps the upper bound at 0
    // for a grid with no columns, as std::clamp needs its bounds in order. The new width is the
    // distance from the column's left edge to the release: with columns 0 and 1 at 60 and 80 wide,
    // releasing column 2 at X = 200 gives 200 - 140 = 60.
    if (FColSizeDown) {
        FColSizeZone = false;
        FColSizeDown = false;
        DrawSizingLine(FColSizePos);
        const int C = std::clamp(FSizingFixedCol, 0, std::max(ColCount() - 1, 0));
        int Left = 0;
        for (int i = 0; i < C; ++i) Left += ColWidths(i);
        // A release left of the column would give it a negative width.
        int W = std::max(X - Left, 0);
        SetColWidths(C, W);
        if (OnEndColumnSize) OnEndColumnSize(this, C);
        // The width is already applied when the handler runs. It is set a second time only if the
        // handler changed W, and a negative answer becomes 0.
        if (OnUpdateColumnSize) {
            const int Old = W;
            OnUpdateColumnSize(this, C, W);
            if (W != Old) SetColWidths(C, std::max(W, 0));
        }
    }
    if (FRowSizeDown) {
        FRowSizeZone = false;
        FRowSizeDown = false;
        DrawSizingLineR(FRowSizePos);
        const int R = std::clamp(FSizingFixedRow, 0, std::max(RowCount() - 1, 0));
        int Top = 0;
        for (int i = 0; i < R; ++i) Top += RowHeights(i);
        SetRowHeights(R, std::max(Y - Top, 0));
        if (OnEndRowSize) OnEndRowSize(this, R);
    }
    if (FFixedButtonDown) {
        if (HandleAllocated()) {
            TRect E = FFixedButtonRect;
            DrawEdge(Canvas(), E, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
            E = FFixedButtonRect;
            DrawEdge(Canvas(), E, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        }
        FFixedButtonDown = false;
        RepaintCell(FPressedCell.X, FPressedCell.Y);
        // Clearing the pressed cell here also keeps the button block further down from treating
        // the same release as a click on a cell button.
        FPressedCell = {-1, -1};
    }

    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    const bool OnCell = ACol >= 0 && ARow >= 0;
    const int RealCol = OnCell ? RemapCol(ACol) : -1;

    if (FPressedCell.X >= 0 && FPressedCell.Y >= 0) {
        // Held keeps the pressed cell, so OnButtonClick reports where the button went down, even
        // if the release is over another cell. The release counts only over a cell, and then only
        // if disabled buttons have no special look, the cell under the mouse is editable, or the
        // held cell is fixed.
        const TPoint Held = FPressedCell;
        const bool Counts = OnCell && (FControlLook->NoDisabledButtonLook() || IsEditable(ACol, ARow) ||
                                       Held.X < FixedCols() || Held.Y < FixedRows());
        // A release that does not count still lets the button come up.
        if (!Counts || !IsNode(Held.Y)) PushButton(Held.X, Held.Y, false);
        if (Counts && OnButtonClick) OnButtonClick(this, Held.X, Held.Y);
        FPressedCell = {-1, -1};
        SetMouseCapture(false);
    }
    if (FScrollHintShown && FScrollHintWindow &&
        (ComponentState().Contains(csDesigning) || FHintShowSizing)) {
        FScrollHintWindow->ReleaseHandle();
        FScrollHintShown = false;
    }
    // A release over a cell button ends here, so OnClick, the selection changes, the base class
    // handling and sorting are all skipped.
    if (OnCell && !FSelectOnlyPress && HasButton(RealCol, ARow) && PtInRect(ButtonRect(ACol, ARow), Point(X, Y)))
        return;

    // The split cursor over a fixed row means this release ends a column sizing, which must not be
    // reported as a click.
    const bool SizingEnd = OnCell && ARow < FixedRows() && Options().Contains(goColSizing) &&
                           Screen->Cursor() == crHSplit;
    // With goEditing on, a release over a data cell does not raise OnClick from here.
    if (OnClick && !SizingEnd &&
        !(OnCell && ARow >= FixedRows() && ACol >= FixedCols() && Options().Contains(goEditing)))
        OnClick(this);
    if (FGridState == gsSelecting) {
        FGridState = gsNormal;
        Click();
    }

    // The flag still being set means no drag took over from the press, so the selection is made
    // now. In disjunct row mode with OLE drag source on, Ctrl toggles the row and returns at once;
    // going on would let the disjunct block below change the row selection again.
    if (FDragPending) {
        FDragPending = false;
        if (OnCell && ACol >= FixedCols() && ARow >= FixedRows()) {
            bool Done = false;
            if (FMouseActions->DisjunctRowSelect() && FDragDropSettings->OleDropSource()) {
                // GetKeyState sets the high bit while a key is down, so a value of zero or more
                // means Ctrl is up.
                if (GetKeyState(VK_CONTROL) >= 0) {
                    ClearRowSelect();
                } else {
                    SetRowSelect(ARow, !GetRowSelect(ARow));
                    Done = true;
                }
            }
            if (Done) return;
            // The row indicator is painted in column 0 of the current row. SetSelection can change
            // that row, so column 0 is repainted once for the old row and once for the new one.
            const bool Indicator = !FRowIndicator->Empty() && FixedCols() > 0;
            if (Indicator) RepaintCell(0, Row());
            if (Options().Contains(goRowSelect))
                SetSelection({FixedCols(), ARow, ColCount() - 1, ARow});
            else
                SetSelection({ACol, ARow, ACol, ARow});
            if (Indicator) RepaintCell(0, Row());
        }
    }
    if (FMouseActions->DisjunctRowSelect()) {
        if (!(ACol == 0 && OnCell && IsNode(ARow))) SelectToRowSelect(false);
        if (OnCell && ARow >= FixedRows() && FDisjunctWasSelected) {
            // With persistent row selection the index goes through RemapRowInv first; otherwise
            // the grid row is used as it is.
            const int RowIdx = FMouseActions->RowSelectPersistent() ? RemapRowInv(ARow) : ARow;
            SetRowSelect(RowIdx, false);   // a Ctrl-click takes a selected row out
        }
        FDisjunctWasSelected = false;
    }
    // Clicking a node row outside column 0 selects its group when GetNodeState is false. The span
    // includes the node row: row 5 with a span of 4 selects rows 5 to 8, cut off at the last row.
    // In disjunct mode only rows 6 to 8 are added here.
    if (OnCell && ACol > 0 && IsNode(ARow) && FGrouping->AutoSelectGroup() && !GetNodeState(ARow)) {
        const int Span = GetNodeSpan(ARow);
        if (!FMouseActions->DisjunctRowSelect()) {
            SetSelection({FixedCols(), ARow, ColCount() - 1, std::min(ARow + Span - 1, RowCount() - 1)});
        } else {
            for (int r = ARow + 1; r < ARow + Span && r < RowCount(); ++r) SetRowSelect(r, true);
        }
    }
    if (FMouseActions->DisjunctColSelect()) {
        SelectToColSelect(false);
        if (OnCell && ACol >= FixedCols() && FDisjunctWasSelected) SetColSelect(ACol, false);
        FDisjunctWasSelected = false;
    }

    bool MoveEnded = false;
    // The cursor is read before it is reset to crDefault, because it carries the verdict on the
    // drop: crDrag performs the move, while crNoDrop only repaints the header row or column.
    const TCursor ScreenCursor = Screen->Cursor();
    if ((ScreenCursor == crDrag || ScreenCursor == crNoDrop) &&
        (FGridState == gsRowMoving || FGridState == gsColMoving) && FEnhRowColMove) {
        if (FPopupButton) FPopupButton->SetVisible(false);
        Screen->SetCursor(crDefault);
        const bool Columns = FGridState == gsColMoving;
        if (ScreenCursor == crDrag) {
            if (Columns && FHeaderClickIndex >= 0 && ACol >= FixedCols() && ACol != FHeaderClickIndex)
                MoveColumn(FHeaderClickIndex, ACol);
            else if (!Columns && FHeaderClickIndex >= 0 && ARow >= FixedRows() && ARow != FHeaderClickIndex)
                MoveRow(FHeaderClickIndex, ARow);
        } else if (Columns) {
            RepaintRow(0);
        } else {
            RepaintCol(0);
        }
        if (HandleAllocated()) ::KillTimer(WindowHandle(), 1);
        // The class library must not move it a second time.
        Perform(WM_CANCELMODE, 0, 0);
        // MouseReleaseSort takes this flag and refuses to sort, as a drop on the header row would
        // otherwise also count as a header click.
        MoveEnded = true;
    }

    TBaseGrid::Dispatch(Message);
    if (FGridState == gsSelecting) FGridState = gsNormal;

    // The clipboard content is pasted into the resized selection, with FEditAllowed raised just
    // for the paste. Both flags are dropped before an exception goes on, otherwise the grid would
    // stay in resizing mode. OnSelectionResized is raised only after a paste that did not throw.
    if (FSelectionResizing) {
        const TGridRect Source = FResizeSourceRect;
        if (OnSelectionResize) OnSelectionResize(this, Source, Selection());
        FEditAllowed = true;
        try {
            PasteSelectionFromClipboard();
        } catch (...) {
            FSelectionResizing = false;
            FEditAllowed = false;
            throw;
        }
        FSelectionResizing = false;
        FEditAllowed = false;
        if (OnSelectionResized) OnSelectionResized(this, Source, Selection());
    }
    // Both flags were cleared on entry, so a set one was raised while this release was handled,
    // and the release then belongs to a move or resize instead of a click.
    if (FColRowMoved || FColsResized) return;
    // This also gates the check box and radio events, since MouseReleaseSort raises them: in fixed
    // columns they come only when sorting by fixed columns is on.
    if (!OnCell || !(ACol >= FixedCols() || FSortSettings->FixedCols())) return;
    MouseReleaseSort(ACol, ARow, X, Y, KeysToShiftState(static_cast<int>(Message.WParam)), MoveEnded);
}

// ACol is the displayed column, used for rectangles and repainting; RealCol is the remapped one,
// used for cell content, events and sort settings. Mixing them goes wrong once the two numberings
// differ.
void TRezUzevirOraz::MouseReleaseSort(int ACol, int ARow, int X, int Y, TShiftState Shift, bool MoveEnded) {
    const int RealCol = RemapCol(ACol);
    if (!FSelectOnlyPress && HasCheckBox(RealCol, ARow)) {
        bool State = false;
        GetCheckBoxState(RealCol, RealRowIndex(ARow), State);
        if (OnCheckBoxMouseUp) OnCheckBoxMouseUp(this, RealCol, ARow, State);
    }
    if (!FSelectOnlyPress && IsRadio(RealCol, ARow)) {
        int Idx = -1;
        GetRadioIdx(RealCol, ARow, Idx);
        if (OnRadioMouseUp) OnRadioMouseUp(this, RealCol, ARow, Idx);
    }
    // WMLButtonDblClk sets this flag when a double click hits a column border. The button release
    // that follows consumes it here, so that the border click does not sort.
    if (FDblClickSized) {
        FDblClickSized = false;
        return;
    }
    const TRect R = TBaseGrid::CellRect(ACol, ARow);
    // Three pixels either side of a border belong to sizing. For a column from 100 to 180, X = 103
    // is ignored and X = 104 can sort.
    if (ARow == 0 && (std::abs(X - R.Left) <= 3 || std::abs(X - R.Right) <= 3) && Options().Contains(goColSizing))
        return;
    if (!FControlLook->FixedDropDownButton() && X > R.Right - 16 && GetFilter(ACol)) return;
    // The press position is turned back into a cell, because a sort needs both press and release
    // in the sort row. Dragging from a data cell up to the header does not sort.
    int PressCol = -1, PressRow = -1;
    MouseToCell(FMouseDownPos.X, FMouseDownPos.Y, PressCol, PressRow);
    const int SortRow = FSortSettings->Row();
    const bool Sorting = ARow == SortRow && PressRow == SortRow && FixedRows() > 0 &&
                         !IsInCheckBox(RealCol, ARow, X, Y) && FSortSettings->Show() && !MoveEnded &&
                         RowCount() > 2;
    if (!Sorting) return;
    // An ignored column starts out refused, but OnCanSort has the last word and can allow it or
    // veto any other.
    bool DoSort = !IsIgnoredColumn(RealCol);
    if (OnCanSort) OnCanSort(this, RealCol, DoSort);
    if (!DoSort) {
        RepaintCell(ACol, SortRow);
        return;
    }
    HideInplaceEdit();
    // The cross reference must have one entry per row, so it is rebuilt when the row count no
    // longer matches.
    if (FSortXRef->Count() != RowCount()) InitSortXRef();
    // Merged cells are split before rows change places and merged again after the sort, when equal
    // neighbours may have changed.
    if (FSortSettings->AutoColumnMerge()) UndoColumnMerge();
    const bool Keep = FNavigation->KeepHorizScroll() && Options().Contains(goRowSelect);
    const int OldLeft = LeftCol();
    // Runs one sort and stores its duration in FSortTime. With Keep on, the left column is put
    // back before EndUpdate, on the exception path too, so BeginUpdate never stays unbalanced. The
    // unsigned subtraction stays right when the tick counter wraps.
    auto Run = [&](auto&& Sort) {
        if (Keep) BeginUpdate();
        const unsigned Start = GetTickCount();
        try {
            Sort();
        } catch (...) {
            if (Keep) {
                SetLeftCol(OldLeft);
                EndUpdate();
            }
            throw;
        }
        FSortTime = GetTickCount() - Start;
        if (Keep) {
            SetLeftCol(OldLeft);
            EndUpdate();
        }
    };
    if (!FSortSettings->IndexShow()) {
        bool UnSort = false;
        if (FSortSettings->Column() == RealCol) {
            const TSortDirection Before = FSortSettings->Direction();
            FSortSettings->SetDirection(Before == sdAscending ? sdDescending : sdAscending);
            // With an ascending initial direction and UndoSort on, a new column sorts ascending,
            // the second click sorts descending, and the third finds a direction other than the
            // initial one and calls QUnSort. A grid with nodes takes the group sort instead.
            if (Before != FSortSettings->InitSortDirection() && FSortSettings->UndoSort()) UnSort = true;
        } else {
            FSortSettings->SetDirection(FSortSettings->InitSortDirection());
            FSortSettings->SetColumn(RealCol);
        }
        Run([&] {
            if (FNodeCount > 0)
                QSortGroup();
            else if (UnSort)
                QUnSort();
            else
                QSort();
        });
    } else {
        TSortIndexList* L = FSortIndexes.get();
        const bool Ascending = FSortSettings->InitSortDirection() == sdAscending;
        // Shift extends the sort: with column 2 in the list, Shift-click on 5 keeps both, and
        // another Shift-click on 5 toggles it. A plain click on 5 leaves only 5 in the list, and
        // repeating it toggles the direction.
        if (Shift.Contains(ssShift)) {
            if (L->FindIndex(RealCol) >= 0)
                L->ToggleIndex(RealCol);
            else
                L->AddIndex(RealCol, Ascending);
        } else if (L->Count() == 1 && L->GetSortColumns(0) == RealCol) {
            L->ToggleIndex(RealCol);
        } else {
            L->Clear();
            L->AddIndex(RealCol, Ascending);
        }
        Run([&] {
            if (FNodeCount > 0)
                QSortGroupIndexed();
            else
                QSortIndexed();
        });
        FSortSettings->SetColumn(L->Count() > 0 ? L->GetSortColumns(0) : -1);
    }
    if (FSortSettings->AutoColumnMerge()) ApplyColumnMerge();
    if (OnClickSort) OnClickSort(this, FSortSettings->Column());
}

// A hit on a column border autosizes and stops there. Any other cell goes through the base class
// and OnDblClickCell before an editor is opened, so the handler runs first.
void TRezUzevirOraz::WMLButtonDblClk(TMessage& Message) {
    const int X = static_cast<short>(LOWORD(Message.LParam)), Y = static_cast<short>(HIWORD(Message.LParam));
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    const bool RangeEdit = FMouseActions->RangeSelectAndEdit();
    if (RangeEdit) FInternalSelect = true;
    // The destructor resets FInternalSelect on every way out, including the early returns and
    // exceptions.
    struct TClearInternal {
        TRezUzevirOraz* G;
        ~TClearInternal() { G->FInternalSelect = false; }
    } Clear{this};
    // Outside the columns, the last column's header cell stands in. A point beyond its right edge
    // makes R.Right - X negative, so the border test below holds and the last column can be
    // autosized from there.
    if (ACol < 0) {
        if (FFixedRowAlways) {
            TBaseGrid::Dispatch(Message);
            return;
        }
        ACol = ColCount() - 1;
        ARow = 0;
    }
    if (ARow < 0) {
        TBaseGrid::Dispatch(Message);
        return;
    }
    const TRect R = TBaseGrid::CellRect(ACol, ARow);
    if (ARow < FixedRows() && Options().Contains(goColSizing) && FMouseActions->AutoSizeColOnDblClick()) {
        int Sized = -1;
        // The first four pixels of a column belong to the border of the one before it: if column 3
        // starts at 200, X = 202 sizes column 2. Fixed columns are never picked.
        if (X - R.Left < 4 && ACol - 1 >= FixedCols())
            Sized = ACol - 1;
        else if (R.Right - X < 4 && ACol >= FixedCols())
            Sized = ACol;
        if (Sized >= 0) {
            // Set before the handler is asked, so even a refused autosize keeps the coming release
            // from sorting.
            FDblClickSized = true;
            bool Allow = true;
            if (OnColumnSize) OnColumnSize(this, Sized, Allow);
            if (Allow) {
                AutoSizeCol(Sized);
                if (OnEndColumnSize) OnEndColumnSize(this, Sized);
            }
            return;
        }
    }
    const int RealCol = RemapCol(ACol);
    if (HasButton(RealCol, ARow) && PtInRect(ButtonRect(ACol, ARow), Point(X, Y))) return;
    TBaseGrid::Dispatch(Message);
    // The row comes first here, unlike in most of the column and row events above.
    if (OnDblClickCell) OnDblClickCell(this, ARow, ACol);
    if (FMouseActions->EditOnDblClickOnly()) {
        // The setting is on only while the editor is being opened, and its earlier value comes
        // back on both paths. goEditing, in contrast, stays in Options.
        FMouseActions->SetRangeSelectAndEdit(true);
        try {
            if (IsEditable(ACol, ARow)) {
                SetOptions(Options() << goEditing);
                InitValidate(ACol, ARow);
                ShowInplaceEdit();
            }
        } catch (...) {
            FMouseActions->SetRangeSelectAndEdit(RangeEdit);
            throw;
        }
        FMouseActions->SetRangeSelectAndEdit(RangeEdit);
    } else if (RangeEdit && ACol < ColCount() && ARow < RowCount() && IsEditable(ACol, ARow)) {
        SetOptions(Options() << goEditing);
        // For a merged cell the press has to land in its base cell. BaseCell works in real
        // columns, so the result is mapped back to a displayed one before its rectangle is taken.
        // The made-up press lies four pixels inside that corner.
        const TPoint B0 = BaseCell(RealCol, ARow);
        const TRect BR = TBaseGrid::CellRect(RemapColInv(B0.X), B0.Y);
        TMessage Press{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(BR.Left + 4, BR.Top + 4), 0};
        FInternalSelect = false;
        WMLButtonDown(Press);
    }
    FInternalSelect = false;
    if (ARow < FixedRows() && FMouseActions->FixedRowsEdit() == fceDblClick)
        StartFixedEdit(ACol, ARow);
    else if (ACol < FixedCols() && FMouseActions->FixedColsEdit() == fceDblClick)
        StartFixedEdit(ACol, ARow);
}

void TRezUzevirOraz::StartFixedEdit(int ACol, int ARow) {
    // An edit already open in a fixed cell has to close first; if it refuses, no new one starts.
    if (!StopFixedEdit()) return;
    bool ReadOnly = false;
    GetCellReadOnly(RemapCol(ACol), ARow, ReadOnly);
    if (ReadOnly) return;
    TRect R = TBaseGrid::CellRect(ACol, ARow);
    InflateRect(R, -1, -1);
    ShowFixedEdit(ACol, ARow, R, GetCellEx(RemapCol(ACol), ARow));
}

void TRezUzevirOraz::WMRButtonDown(TMessage& Message) {
    const int X = static_cast<short>(LOWORD(Message.LParam)), Y = static_cast<short>(HIWORD(Message.LParam));
    TBaseGrid::Dispatch(Message);
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    if (FMouseActions->SelectOnRightClick() && ACol >= 0 && ARow >= 0 && !IsFixed(ACol, ARow) &&
        ACol >= FixedCols() && ARow >= FixedRows()) {
        // A click inside the selection leaves it as it is. Otherwise the current cell moves to the
        // base cell of a merged range, with the horizontal scroll position restored if
        // KeepHorizScroll is on.
        if (IsSelected(ACol, ARow)) {
            bool CanSelect = true;
            if (OnSelectCell) OnSelectCell(this, ACol, ARow, CanSelect);
        } else {
            const TPoint B0 = BaseCell(RemapCol(ACol), ARow);
            const int BC = RemapColInv(B0.X), BRow = B0.Y;
            const bool Keep = FNavigation->KeepHorizScroll();
            const int OldLeft = LeftCol();
            if (Keep) BeginUpdate();
            try {
                MoveCurrent(BC, BRow, true, true);
            } catch (...) {
                if (Keep) {
                    SetLeftCol(OldLeft);
                    EndUpdate();
                }
                throw;
            }
            if (Keep) {
                SetLeftCol(OldLeft);
                EndUpdate();
            }
        }
        if (FMouseActions->DisjunctRowSelect()) {
            if (GetKeyState(VK_CONTROL) < 0) {
                // Ctrl toggles the row. Without Ctrl, a popup menu and several selected rows keep
                // the selection if the clicked row is part of it, so the menu can apply to all of
                // them; a click on another row selects that row alone.
                SetRowSelect(ARow, !GetRowSelect(ARow));
            } else if (GetRowSelectCount() > 1 && PopupMenu()) {
                if (!GetRowSelect(ARow)) {
                    ClearRowSelect();
                    SetRowSelect(ARow, true);
                }
            } else {
                ClearRowSelect();
                SetRowSelect(ARow, true);
            }
        }
    }
    // This is raised outside the cell checks, so a handler must be ready for negative indexes.
    if (OnRightClickCell) OnRightClickCell(this, ARow, ACol);
    if (FURLShow && FURLEdit && ACol >= 0 && ARow >= 0 && IsURL(GetCellEx(RemapCol(ACol), ARow))) {
        MoveCurrent(ACol, ARow, true, true);
        TBaseGrid::ShowEditor();
    }
}

void TRezUzevirOraz::WMRButtonUp(TMessage& Message) {
    // While a row or column move is running the base class does not see the release, which would
    // otherwise reach the default handling that asks for a context menu.
    if (EnhancedMoveRunning()) {
        Message.Result = 0;
        return;
    }
    TBaseGrid::Dispatch(Message);
}

// ACol is a real column, and X and Y count from the top left corner of the cell. The chosen option
// is worked out from text sizes, so it must follow the same layout as the drawing.
void TRezUzevirOraz::HandleRadioClick(int ACol, int ARow, int X, int Y) {
    TCanvas* C = Canvas();
    // Loads the cell's font into the canvas, since TextHeight and TextWidth below measure with it.
    GetCellColor(ACol, ARow, {}, C->Brush(), C->Font());
    const TPoint B = BaseCell(ACol, ARow);
    ACol = B.X;
    ARow = B.Y;
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G) return;
    const int DisplCol = RemapColInv(ACol);
    if (!IsFixed(DisplCol, ARow) && (DisplCol != Col() || ARow != Row()) && DisplCol < ColCount() &&
        ARow < RowCount())
        MoveCurrent(DisplCol, ARow, true, true);
    const TControlLookStyle Style = FControlLook->ControlStyle();
    const int Size = (Style == csClassic || Style == csFlat) ? FControlLook->RadioSize() : 16;
    TStrings* Items = dynamic_cast<TStrings*>(G->CellObject());
    // Without a string list, CellAngle holds the number of options.
    const int Count = Items ? Items->Count() : G->CellAngle;
    int Hit = -1;
    if (!G->CellBoolean || !Items) {
        // Options are stacked in rows of equal height. With H = 16, Y = 20 falls between 16 and 32
        // and hits option 1; a point exactly on a boundary hits none.
        const int H = std::max(Size, C->TextHeight("gh"));
        for (int i = 0; i < Count && H > 0; ++i)
            if (Y > i * H && Y < (i + 1) * H) Hit = i;
    } else {
        // Side by side, each option is as wide as its text plus the button. Texts of 30 and 40
        // with Size 16 cover 0 to 46 and 46 to 102, so X = 60 hits option 1.
        int Left = 0;
        for (int i = 0; i < Count; ++i) {
            const int W = C->TextWidth(Items->Strings(i)) + Size;
            if (X > Left && X < Left + W) Hit = i;
            Left += W;
        }
    }
    if (Hit < 0) return;
    // A CellIndex of -1 means the choice is stored as the cell's text; any other value means the
    // index itself holds it.
    if (G->CellIndex == -1) {
        if (Items) SetCellEx(ACol, ARow, Items->Strings(Hit));
    } else {
        G->CellIndex = Hit;
    }
    SetCellEx(ACol, ARow, GetCellEx(ACol, ARow));
    RepaintCell(DisplCol, ARow);
    // This event gets the displayed column, whereas OnRadioMouseUp gets the real one.
    if (OnRadioClick) OnRadioClick(this, DisplCol, ARow, Hit);
}
