// TRezUzevirOraz: inserting, removing and clearing rows and columns, and
// merging runs of equal cells. Rows move with their texts, records and
// heights over every real column, hidden ones included; records are freed
// only by clearing.
#include "RezGrid.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "SysUtils.h"

namespace {

// A table being destroyed still has its cells cleared, but change notices and repainting are
// skipped by asking this first.
bool IsDying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

}  // namespace

// ---- Row moves -------------------------------------------------------------------------------

// Whole store rows trade places: texts and records of every column, hidden
// ones included, move as one handle, whatever the number of columns. Each
// slot still holds one reference to its record, so nothing is counted.
void TRezUzevirOraz::ShiftRowsUp(int ARow, int ACount, bool Heights) {
    const int N = RowCount();
    for (int r = ARow; r + ACount < N; ++r) {
        // Six rows with rows 1 and 2 removed: the swaps 1-3, 2-4 and 3-5 bring old rows 3, 4 and 5
        // to 1, 2 and 3, while the removed ones end up in 4 and 5. Going upwards through the
        // numbers keeps the remaining rows in order.
        FStore.SwapRows(r, r + ACount);
        // Heights are copied, not swapped; those of the last rows stay behind and drop out when
        // the caller lowers the count.
        if (Heights) SetRowHeights(r, RowHeights(r + ACount));
    }
    // The removed rows have gathered past the new last row.
    for (int r = std::max(ARow, N - ACount); r < N; ++r) EmptyRow(r);
}

// Walks the real columns, hidden ones too, so that a column shown later does not bring back cells
// of a removed row.
void TRezUzevirOraz::EmptyRow(int ARow) {
    const int AllCols = GetAllColCount();
    for (int c = 0; c < AllCols; ++c) {
        PutSlot(c, ARow, nullptr, false);
        SetGridCell(c, ARow, "");
    }
}

// Calls the base class setter directly, then reads the count back for FLastRowCount so that both
// agree. Moving the contents is left to the callers: before a decrease, after an increase.
void TRezUzevirOraz::SetStoreRowCount(int Value) {
    TBaseGrid::SetRowCount(Value);
    FLastRowCount = TBaseGrid::RowCount();
    UpdateScrollBars(false);
}

void TRezUzevirOraz::InsertStoreRows(int ARow, int ACount) {
    // Read before the row count changes and put back at the end, so the last column keeps its
    // width. Without columns there is no index to ask for.
    const int LastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    SetStoreRowCount(RowCount() + ACount);
    // Works from the bottom up, so that each height is read before it is overwritten. With four
    // rows and one inserted at 1, the swaps 4-3, 3-2 and 2-1 move old rows 1 to 3 down by one and
    // lift the parked row 4 into row 1.
    for (int r = RowCount() - 1; r >= ARow + ACount; --r) {
        FStore.SwapRows(r, r - ACount);
        SetRowHeights(r, RowHeights(r - ACount));
    }
    // What was parked past the old last row has come up into the new rows.
    for (int r = ARow; r < ARow + ACount; ++r) {
        EmptyRow(r);
        SetRowHeights(r, DefaultRowHeight());
    }
    if (ColCount() > 0) SetColWidths(ColCount() - 1, LastWidth);
    InvalidateGrid();
}

// A hidden row with k visible rows before it loses the removed rows among
// those k: a hidden row between removed rows moves up by fewer than all.
void TRezUzevirOraz::ShiftHiddenForRemoval(int ARow, int ACount) {
    for (int i = 0; i < FHiddenRowList->Count(); ++i) {
        TGridItem* Item = HiddenItem(i);
        const int Before = Item->Idx() - i;
        // Relies on the list being ordered by real row. Hidden real rows 2 and 5, display rows 1
        // and 2 removed (real 1 and 3): the first has 2 visible rows before it, loses 1 and
        // becomes 1; the second has 4, loses 2 and becomes 3.
        Item->SetIdx(Item->Idx() - std::clamp(Before - ARow, 0, ACount));
    }
}

void TRezUzevirOraz::KeepCurrentRow(int SavedRow, int SavedTop) {
    // Has to run after the row count was lowered, because the saved positions are tested against
    // the new count. Rows from Last onwards are fixed footers: with 10 rows and one footer, a
    // saved row 9 falls back to 8.
    const int Last = RowCount() - FFixedFooters;
    if (SavedRow < Last && SavedRow < RowCount()) {
        SetRowEx(SavedRow);
        if (SavedTop < RowCount() && SavedTop >= FixedRows()) SetTopRow(SavedTop);
    } else if (Last > FixedRows()) {
        SetRow(Last - 1);
    } else {
        // No normal row left: the selection is remembered for when rows return.
        HideSelection();
        FSelectionHidden = false;
    }
}

// ---- Merged blocks cut by moving rows and columns -------------------------------------------

void TRezUzevirOraz::SplitBlocksCutByRows(int First, int Last, bool PastLast) {
    // Without cell records there are no merged blocks, which saves the walk over the table.
    if (!FHasCellProps) return;
    First = std::max(First, 0);
    // For an insertion at the very end First equals the row count, so after this cut the loop has
    // nothing to visit.
    Last = std::min(Last, RowCount() - 1);
    const int AllCols = GetAllColCount();
    for (int r = First; r <= Last; ++r)
        for (int c = 0; c < AllCols; ++c) {
            if (!IsMergedCell(c, r)) continue;
            // A span counts the rows beyond the first: base row 3 with span 2 covers 3 to 5.
            // Removing rows 5 and 6 splits it, because it starts above the range. A block lying
            // wholly inside the range is left for the removal itself. For an insertion PastLast is
            // false, so a block starting exactly there moves down whole.
            const TPoint B = BaseCell(c, r);
            if (B.Y < First || (PastLast && B.Y + CellSpan(c, r).Y > Last)) SplitCells(B.X, B.Y);
        }
}

// Works in real columns, as InsertCols and RemoveCols do, so a block that reaches into a hidden
// column is found too.
void TRezUzevirOraz::SplitBlocksCutByCols(int First, int Last, bool PastLast) {
    if (!FHasCellProps) return;
    First = std::max(First, 0);
    Last = std::min(Last, GetAllColCount() - 1);
    for (int r = 0; r < RowCount(); ++r)
        for (int c = First; c <= Last; ++c) {
            if (!IsMergedCell(c, r)) continue;
            const TPoint B = BaseCell(c, r);
            if (B.X < First || (PastLast && B.X + CellSpan(c, r).X > Last)) SplitCells(B.X, B.Y);
        }
}

// ---- Controls placed in cells ------------------------------------------------------------------

// Real rows of the display rows ARow..ARow + ACount - 1, in one walk.
std::vector<int> TRezUzevirOraz::RealRowsOf(int ARow, int ACount) {
    std::vector<int> Rows;
    Rows.reserve(ACount);
    // Both positions come from the hidden row list as it stands, so ask before that list is
    // adjusted for a removal.
    int Real = RemapRowInv(ARow);
    int Pos = HiddenRowPos(Real);
    for (int k = 0; k < ACount; ++k, ++Real) {
        // A loop, because several hidden rows may follow each other. With real row 2 hidden, three
        // display rows from 1 give 1, 3 and 4. The result is ascending, as the binary searches on
        // it require.
        while (Pos < FHiddenRowList->Count() && HiddenItem(Pos)->Idx() == Real) {
            ++Pos;
            ++Real;
        }
        Rows.push_back(Real);
    }
    return Rows;
}

void TRezUzevirOraz::CellControlRowsRemoved(const std::vector<int>& RealRows) {
    // Runs backwards because RemoveControl takes an entry out of the list being walked.
    for (int i = FCellControls->Count() - 1; i >= 0; --i) {
        TControlItem* Item = FCellControls->GetControl(i);
        const auto It = std::lower_bound(RealRows.begin(), RealRows.end(), Item->Y);
        if (It != RealRows.end() && *It == Item->Y) {
            if (Item->Control) Item->Control->SetVisible(false);
            FCellControls->RemoveControl(i);
            if (FCellControlCount > 0) --FCellControlCount;
        } else {
            // The position found is the number of removed rows above the control. With 1, 3 and 4
            // removed, a control in row 6 moves to 3 and one in hidden row 2 moves to 1.
            Item->Y -= static_cast<int>(It - RealRows.begin());
        }
    }
}

void TRezUzevirOraz::CellControlRowsInserted(int RealRow, int ACount) {
    for (int i = 0; i < FCellControls->Count(); ++i) {
        TControlItem* Item = FCellControls->GetControl(i);
        // A control in the insertion row itself moves too, since its row is pushed down.
        if (Item->Y >= RealRow) Item->Y += ACount;
    }
}

void TRezUzevirOraz::CellControlColsRemoved(int ACol, int ACount) {
    for (int i = FCellControls->Count() - 1; i >= 0; --i) {
        TControlItem* Item = FCellControls->GetControl(i);
        // Removing columns 2 and 3 takes a control from 5 to 3, drops those in 2 and 3 and leaves
        // one in 1 alone. A dropped control is made invisible before its entry goes.
        if (Item->X >= ACol + ACount) {
            Item->X -= ACount;
        } else if (Item->X >= ACol) {
            if (Item->Control) Item->Control->SetVisible(false);
            FCellControls->RemoveControl(i);
            if (FCellControlCount > 0) --FCellControlCount;
        }
    }
}

void TRezUzevirOraz::CellControlColsInserted(int ACol, int ACount) {
    for (int i = 0; i < FCellControls->Count(); ++i) {
        TControlItem* Item = FCellControls->GetControl(i);
        if (Item->X >= ACol) Item->X += ACount;
    }
}

// Changes visibility only and keeps the entries, so the same rows can be shown again later.
// RealRows must be ascending, as RealRowsOf delivers it.
void TRezUzevirOraz::ShowCellControlRows(const std::vector<int>& RealRows, bool Visible) {
    for (int i = 0; i < FCellControls->Count(); ++i) {
        TControlItem* Item = FCellControls->GetControl(i);
        if (Item->Control && std::binary_search(RealRows.begin(), RealRows.end(), Item->Y))
            Item->Control->SetVisible(Visible);
    }
}

// ---- Insertion ---------------------------------------------------------------------------------

void TRezUzevirOraz::InsertRows(int ARow, int ACount, bool UpdateCellControls) {
    if (ACount < 1) return;
    // Refused before anything moves, so that the table stays as it was.
    if (ACount > MaxGridRows - RowCount()) throw EInvalidGridOperation("Grid index out of range");
    // A position outside the table is no error: a negative one inserts at the top, one past the
    // end appends.
    ARow = std::clamp(ARow, 0, RowCount());
    // Blocks are split while the rows still have their old numbers; after the shift the two halves
    // would lie apart.
    SplitBlocksCutByRows(ARow, ARow, false);
    // Controls follow their rows even when they are not re-placed now.
    if (FCellControls->Count() > 0) CellControlRowsInserted(RemapRowInv(ARow), ACount);
    // Hidden rows after the insertion point keep their place below the
    // rows they were hidden between.
    for (int i = 0; i < FHiddenRowList->Count(); ++i) {
        TGridItem* Item = HiddenItem(i);
        // The difference is the number of visible rows before the hidden one. A row hidden after
        // four visible rows stays put when the insertion is at 4 and moves down when it is at 3.
        if (Item->Idx() - i > ARow) Item->SetIdx(Item->Idx() + ACount);
    }
    InsertStoreRows(ARow, ACount);
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    // The flag list may be shorter than the table. It is not padded: the new rows get their zeros
    // only where flags from ARow onwards have to be pushed down.
    if (FShowModified->Enabled() && FModifiedRows->Count() > ARow)
        for (int i = 0; i < ACount; ++i) FModifiedRows->Insert(ARow, 0);
    if (UpdateCellControls) CellControlsUpdate();
    if (!IsDying(this)) CellsChanged(Rect(0, ARow, ColCount() - 1, ARow + ACount));
}

void TRezUzevirOraz::AddRow() {
    // A visible floating footer occupies the last row, so the new row goes in above it. With five
    // rows it is inserted at 4; the count is then 6 and the new row is the last but one.
    if (FloatingFooter()->Visible() && RowCount() > 0) {
        InsertRows(RowCount() - 1, 1, true);
        if (FloatingFooter()->FooterStyle() == fsFixedLastRow) ClearRows(RowCount() - 2, 1);
    } else {
        InsertRows(RowCount(), 1, true);
        ClearRows(RowCount() - 1, 1);
    }
}

void TRezUzevirOraz::InsertCols(int ACol, int ACount) {
    if (ACount < 1) return;
    if (ACount > MaxGridCols - GetAllColCount()) throw EInvalidGridOperation("Grid index out of range");
    ACol = std::clamp(ACol, 0, GetAllColCount());
    // Done before the count and the columns change, while the blocks can still be found under
    // their old numbers.
    SplitBlocksCutByCols(ACol, ACol, false);
    SetColCount(ColCount() + ACount);
    FStore.MakeRoomForCols(ACol, ACount);
    // Visible and hidden columns together; ACol is a real column as well.
    const int Last = ColCount() - 1 + FNumHidden;
    // Right to left, so that a source column is read before it is overwritten. With four columns
    // and one inserted at 1, the copies are 3 to 4, 2 to 3 and 1 to 2.
    for (int c = Last; c >= ACol + ACount; --c) {
        CopyCols(c, c - ACount);
        if (c < MaxVisibleCols - 1) {
            FVisibleCol[c] = FVisibleCol[c - ACount];
            FHiddenColWidths[c] = FHiddenColWidths[c - ACount];
        }
    }
    // Reset only now, because the loop above may have used these columns as its source.
    for (int c = ACol; c < ACol + ACount; ++c) {
        if (c < MaxVisibleCols - 1) FVisibleCol[c] = true;
        NilCol(c);
    }
    // Widths by display column: those right of the new columns move right.
    const int D0 = RemapColInv(ACol);
    // SetColWidths counts display columns, unlike the arrays above, so the widths need their own
    // move, again from the right. A hidden column takes no part in it.
    for (int d = ColCount() - 1; d >= D0 + ACount; --d) SetColWidths(d, ColWidths(d - ACount));
    for (int d = D0; d < D0 + ACount && d < ColCount(); ++d) SetColWidths(d, DefaultColWidth());
    // Hidden rows keep one text per real column.
    for (int i = 0; i < FHiddenRowList->Count(); ++i) {
        TStringList* Items = HiddenItem(i)->Items();
        // A hidden row with fewer texts than ACol is left as it is; one ending exactly there gets
        // the new texts appended.
        for (int k = 0; k < ACount && ACol <= Items->Count(); ++k) Items->InsertObject(ACol, "", nullptr);
    }
    if (FCellControls->Count() > 0) {
        CellControlColsInserted(ACol, ACount);
        CellControlsUpdate();
    }
}

// ---- Removal -----------------------------------------------------------------------------------

void TRezUzevirOraz::IRemoveRows(int ARow, int ACount, bool UpdateHidden) {
    // Serves both removing and hiding. Records are not cleared here; RemoveRowsInternal does that
    // first. UpdateHidden is false for hiding, where real row numbers do not change and the hidden
    // rows need no shift.
    if (ARow < 0 || ARow >= RowCount() || ACount < 1) return;
    ACount = std::min(ACount, RowCount() - ARow);
    // Taken before the rows move; KeepCurrentRow needs the position from before the removal.
    const int SavedRow = Row(), SavedTop = TopRow();
    const int LastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    // Hiding keeps the real rows, and with them the controls' rows.
    if (UpdateHidden && FCellControls->Count() > 0) CellControlRowsRemoved(RealRowsOf(ARow, ACount));
    BeginUpdate();
    if (UpdateHidden) ShiftHiddenForRemoval(ARow, ACount);
    ShiftRowsUp(ARow, ACount, true);
    SetStoreRowCount(RowCount() - ACount);
    KeepCurrentRow(SavedRow, SavedTop);
    if (ColCount() > 0) SetColWidths(ColCount() - 1, LastWidth);
    EndUpdate();
    CellsChanged(Rect(0, ARow, ColCount() - 1, ARow + ACount));
    // When the top row is now at or past the last row, the view goes back to the last row, though
    // not into the fixed rows.
    if (RowCount() > 0 && RowCount() - 1 <= TopRow()) SetTopRow(std::max(FixedRows(), RowCount() - 1));
    CellControlsUpdate();
}

void TRezUzevirOraz::RemoveRowsInternal(int ARow, int ACount) {
    if (ARow < 0 || ARow >= RowCount() || ACount < 1) return;
    ACount = std::min(ACount, RowCount() - ARow);
    SplitBlocksCutByRows(ARow, ARow + ACount - 1, true);
    // Has to precede the shift: afterwards the same row numbers belong to the rows that moved up.
    ClearPropRect(0, ARow, GetAllColCount() - 1, ARow + ACount - 1);
    IRemoveRows(ARow, ACount, true);
}

// Differs from RemoveRows in what it leaves in place: row heights keep their positions, and no
// ClearPropRect is run over the removed rows.
void TRezUzevirOraz::RemoveRowsEx(int ARow, int ACount) {
    if (ARow < 0 || ARow >= RowCount() || ACount < 1) return;
    ACount = std::min(ACount, RowCount() - ARow);
    SplitBlocksCutByRows(ARow, ARow + ACount - 1, true);
    const int SavedRow = Row(), SavedTop = TopRow();
    if (FCellControls->Count() > 0) CellControlRowsRemoved(RealRowsOf(ARow, ACount));
    BeginUpdate();
    ShiftRowsUp(ARow, ACount, false);   // heights stay where they are
    SetStoreRowCount(RowCount() - ACount);
    FMaxRowCount -= ACount;
    // A current row past the new end goes to the first normal row, not to the last one as in
    // KeepCurrentRow.
    if (SavedRow < RowCount()) {
        KeepCurrentRow(SavedRow, SavedTop);
    } else if (RowCount() > FixedRows()) {
        SetRow(FixedRows());
        SetTopRow(FixedRows());
    }
    EndUpdate();
    ShiftHiddenForRemoval(ARow, ACount);
    CellsChanged(Rect(0, ARow, ColCount() - 1, ARow + ACount));
    CellControlsUpdate();
}

// Beyond what RemoveRowsInternal does, this also drops the modified flags, lowers FMaxRowCount,
// pulls the view back and realigns the search panel.
void TRezUzevirOraz::RemoveRows(int ARow, int ACount) {
    if (ARow < 0 || ARow >= RowCount() || ACount < 1) return;
    // Only the rows that exist go; the count never drops by more.
    ACount = std::min(ACount, RowCount() - ARow);
    SplitBlocksCutByRows(ARow, ARow + ACount - 1, true);
    // Controls of the removed rows go with them; those below move up.
    if (FCellControls->Count() > 0) CellControlRowsRemoved(RealRowsOf(ARow, ACount));
    // Runs over the real columns and before any row moves, so that it meets the records of the
    // rows being removed.
    ClearPropRect(0, ARow, GetAllColCount() - 1, ARow + ACount - 1);
    const int LastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    BeginUpdate();
    const int SavedTop = TopRow(), SavedRow = Row();
    ShiftHiddenForRemoval(ARow, ACount);
    // Deletes at the same index each time because the later flags move up into it, and stops where
    // a shorter list ends.
    if (FShowModified->Enabled())
        for (int i = 0; i < ACount && ARow < FModifiedRows->Count(); ++i) FModifiedRows->Delete(ARow);
    ShiftRowsUp(ARow, ACount, true);
    SetStoreRowCount(RowCount() - ACount);
    FMaxRowCount -= ACount;
    KeepCurrentRow(SavedRow, SavedTop);
    if (ColCount() > 0) SetColWidths(ColCount() - 1, LastWidth);
    EndUpdate();
    CellsChanged(Rect(0, ARow, ColCount() - 1, ARow + ACount));
    const int V = VisibleRowCount();
    // Keeps the view from standing past the end. With 20 rows left, 10 visible and 1 fixed, the
    // limit is 20 - 10 + 1 - 2 = 9, and a top row of 12 goes back to 9.
    if (TopRow() >= RowCount() - V + FixedRows() - 2 && RowCount() - V - 1 > 0)
        SetTopRow(std::max(FixedRows(), RowCount() - V + FixedRows() - 2));
    CellControlsUpdate();
    if (SearchFooterVisible()) AlignSearchPanel();
}

void TRezUzevirOraz::RemoveCols(int ACol, int ACount) {
    const int AllCols = GetAllColCount();
    if (ACol < 0 || ACol >= AllCols || ACount < 1) return;
    ACount = std::min(ACount, AllCols - ACol);
    SplitBlocksCutByCols(ACol, ACol + ACount - 1, true);
    if (FCellControls->Count() > 0) CellControlColsRemoved(ACol, ACount);
    // Texts and records go while the columns still have their old numbers; the copies further down
    // would put other columns there.
    ClearCols(ACol, ACount);
    // Widths of the removed visible columns leave the display list.
    int Visible = 0;
    // Counted before the visibility flags move. Of three removed columns with one hidden, the
    // display loses two and FNumHidden drops by one.
    for (int c = ACol; c < ACol + ACount; ++c)
        if (!IsHiddenColumn(c)) ++Visible;
    const int D0 = RemapColInv(ACol);
    // Left to right, the reverse of InsertCols, since each width now comes from a column further
    // right that has not been written yet.
    for (int d = D0; d + Visible < ColCount(); ++d) SetColWidths(d, ColWidths(d + Visible));
    const int Hidden = ACount - Visible;
    for (int c = ACol; c < AllCols; ++c) {
        if (c + ACount < AllCols) {
            CopyCols(c, c + ACount);
        } else {
            NilCol(c);
        }
        if (c < MaxVisibleCols - 1) {
            // Places whose source would lie past the end of the arrays become visible with a
            // stored width of 0.
            const bool Inside = c + ACount < MaxVisibleCols - 1;
            FVisibleCol[c] = Inside ? FVisibleCol[c + ACount] : true;
            FHiddenColWidths[c] = Inside ? FHiddenColWidths[c + ACount] : 0;
        }
    }
    FNumHidden -= Hidden;
    for (int i = 0; i < FHiddenRowList->Count(); ++i) {
        TStringList* Items = HiddenItem(i)->Items();
        // The index stays the same because the texts behind it move up; a shorter row simply stops
        // early.
        for (int k = 0; k < ACount && ACol < Items->Count(); ++k) Items->Delete(ACol);
    }
    // One column is kept even if every visible one was removed.
    SetColCount(std::max(ColCount() - Visible, 1));
    CellsChanged(Rect(ACol, 0, ACol + ACount, RowCount() - 1));
    CellControlsUpdate();
}

// ---- Clearing ----------------------------------------------------------------------------------

// Columns are real columns. With FSaveHiddenCells the hidden columns keep
// their cells.
void TRezUzevirOraz::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) {
    const bool Dying = IsDying(this);
    ACol1 = std::max(ACol1, 0);
    ARow1 = std::max(ARow1, 0);
    // Nothing lies past the rows ever written or the columns ever counted:
    // a range reaching beyond them is cut there instead of walked.
    const int LastCol = std::min(ACol2, std::max(GetAllColCount(), FMaxColCount) - 1);
    // Goes by the rows the store holds, not by the row count, so parked rows can be cleared too.
    const int LastRow = std::min(ARow2, FStore.RowExtent() - 1);
    for (int r = ARow1; r <= LastRow; ++r)
        for (int c = ACol1; c <= LastCol; ++c) {
            if (FSaveHiddenCells && IsHiddenColumn(c)) continue;
            if (HasCellProperties(c, r)) {
                // While cells are being moved the slot is merely emptied; otherwise the record
                // goes through SetCellProperties.
                if (FMovingCells) {
                    SetGridCell(c, r, "");
                    PutSlot(c, r, nullptr, false);
                } else {
                    SetCellProperties(c, r, nullptr);
                }
            }
            // During destruction the texts are left alone, as setting them would only cause work
            // on a vanishing table.
            if (!Dying && !GetGridCell(c, r).empty()) {
                SetGridCell(c, r, "");
                // The text is stored under the real column, but painting needs the display one.
                // The extra repaint covers the case where hidden columns to the left make the two
                // differ.
                const int D = RemapColInv(c);
                if (D != c) RepaintCell(D, r);
            }
        }
    // Records may still live in hidden columns, hidden rows or rows parked
    // past the count, which show again when it rises.
    if (ACol1 == 0 && ARow1 == 0 && ACol2 >= std::max(GetAllColCount(), FMaxColCount) - 1 &&
        ARow2 >= std::max(RowCount(), FStore.RowExtent()) - 1 && !(FSaveHiddenCells && FNumHidden > 0) &&
        FHiddenRowList->Count() == 0)
        FHasCellProps = false;
    if (!Dying) CellsChanged(Rect(ACol1, ARow1, ACol2, ARow2));
}

void TRezUzevirOraz::Clear() {
    CheckNoFileLoad("clear the table");
    if (RowCount() < 1 || ColCount() < 1) return;
    if (!IsDying(this) && HasNodes()) RemoveAllNodes();
    // Adding the hidden columns turns the display count into the last real column, the numbering
    // ClearRect expects.
    ClearRect(0, 0, ColCount() - 1 + FNumHidden, RowCount() - 1);
}

void TRezUzevirOraz::ClearRows(int RowIndex, int RCount) {
    if (RowCount() < 1 || ColCount() < 1 || RCount < 1) return;
    ClearRect(0, RowIndex, ColCount() - 1 + FNumHidden, RowIndex + RCount - 1);
}

void TRezUzevirOraz::ClearCols(int ACol, int ACount) {
    if (RowCount() < 1 || ColCount() < 1 || ACount < 1) return;
    ClearRect(ACol, 0, ACol + ACount - 1, RowCount() - 1);
}

void TRezUzevirOraz::ClearNormalRows(int ARow, int ACount) {
    if (RowCount() < 1 || ColCount() < 1 || ACount < 1) return;
    // Leaves the fixed columns on both sides alone; the rows are taken as given, fixed ones
    // included.
    ClearRect(FixedCols(), ARow, ColCount() - 1 + FNumHidden - FFixedRightCols, ARow + ACount - 1);
}

void TRezUzevirOraz::ClearNormalCols(int ACol, int ACount) {
    if (RowCount() < 1 || ColCount() < 1 || ACount < 1) return;
    // The counterpart by columns: fixed rows and footers keep their contents, while ACol is taken
    // as given.
    ClearRect(ACol, FixedRows(), ACol + ACount - 1, RowCount() - 1 - FFixedFooters);
}

void TRezUzevirOraz::ClearNormalCells() {
    if (RowCount() < 1 || ColCount() < 1) return;
    // Nodes are removed only when there are no fixed columns.
    if (FixedCols() == 0 && HasNodes()) RemoveAllNodes();
    ClearRect(FixedCols(), FixedRows(), ColCount() - 1 + FNumHidden - FFixedRightCols,
              RowCount() - 1 - FFixedFooters);
}

// ---- Duplicates, merging and searching -------------------------------------------------------

void TRezUzevirOraz::RemoveDuplicates(int ACol, bool CaseSensitive) {
    if (ACol < 0 || ACol >= ColCount()) return;   // beyond the columns RemapCol would answer 0
    // The caller passes a display column, while GetCellEx reads by real column.
    const int C = RemapCol(ACol);
    BeginUpdate();
    // Texts met so far, so the first row with a text stays and later ones go, whether or not they
    // are neighbours.
    std::unordered_set<std::string> Seen;
    for (int r = FixedRows(); r < RowCount() - FFixedFooters;) {
        std::string T = GetCellEx(C, r);
        if (!CaseSensitive) T = AnsiUpperCase(T);
        if (!Seen.insert(T).second) {
            // The row number does not advance here, since the next row has moved into it. With A,
            // B, A, A in rows 1 to 4, row 3 is removed twice.
            RemoveRowsInternal(r, 1);
        } else {
            ++r;
        }
    }
    EndUpdate();
}

void TRezUzevirOraz::MergeColumnCells(int ACol, bool MergeAll) {
    if (ACol < 0 || ACol >= GetAllColCount()) return;   // no records past the table
    // Start and N describe the present run of equal cells. X, X, Y, Y, Y in rows 1 to 5 gives a
    // block of two at row 1 inside the loop and one of three at row 3 after it.
    int Start = FixedRows(), N = 1;
    const int Last = RowCount() - 1 - FFixedFooters;
    for (int r = FixedRows() + 1; r <= Last; ++r) {
        // Without MergeAll equal text is not enough; RowSpanIdentical has to agree for the two
        // rows as well.
        if (GetCellEx(ACol, r) == GetCellEx(ACol, r - 1) && (MergeAll || RowSpanIdentical(r, r - 1))) {
            ++N;
            continue;
        }
        if (N > 1) MergeCells(ACol, Start, 1, N);
        Start = r;
        N = 1;
    }
    // The last run has no differing cell after it to close it, so it is merged here.
    if (N > 1) MergeCells(ACol, Start, 1, N);
}

void TRezUzevirOraz::MergeRowCells(int ARow, bool MergeAll) {
    if (ARow < 0 || ARow >= RowCount()) return;
    int Start = FixedCols(), N = 1;
    // Fixed columns on either side take no part in a run.
    const int Last = ColCount() - 1 - FFixedRightCols;
    for (int c = FixedCols() + 1; c <= Last; ++c) {
        if (GetCellEx(c, ARow) == GetCellEx(c - 1, ARow) && (MergeAll || ColSpanIdentical(c, c - 1))) {
            ++N;
            continue;
        }
        // A run of one cell is marked unmerged explicitly.
        MergeCells(Start, ARow, N, 1);
        Start = c;
        N = 1;
    }
    if (N > 1) MergeCells(Start, ARow, N, 1);
}

void TRezUzevirOraz::SplitColumnCells(int ACol) {
    // The last normal row needs no visit of its own: a vertical block reaching it also covers the
    // row above.
    for (int r = 0; r < RowCount() - 1 - FFixedFooters;) {
        if (IsYMergedCell(ACol, r)) {
            const TPoint B = BaseCell(ACol, r);
            // Read before the split, which ends the span. Base row 3 with span 2 continues at row
            // 6.
            const int Next = B.Y + CellSpan(B.X, B.Y).Y + 1;
            SplitCells(B.X, B.Y);
            // Guarantees progress by at least one row, whatever the span says.
            r = std::max(Next, r + 1);
        } else {
            ++r;
        }
    }
}

void TRezUzevirOraz::SplitRowCells(int ARow) {
    for (int c = 0; c < ColCount() - 1 - FFixedRightCols;) {
        if (IsMergedCell(c, ARow)) {
            const TPoint B = BaseCell(c, ARow);
            // The same step sideways: the column after the block is worked out while the block
            // still exists.
            const int Next = B.X + CellSpan(B.X, B.Y).X + 1;
            SplitCells(B.X, B.Y);
            c = std::max(Next, c + 1);
        } else {
            ++c;
        }
    }
}

void TRezUzevirOraz::SplitAllCells() {
    if (!FHasCellProps) return;
    // Splitting only at the base cell handles each block once instead of once per covered cell.
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < GetAllColCount(); ++c)
            if (IsMergedCell(c, r) && IsBaseCell(c, r)) SplitCells(c, r);
}

void TRezUzevirOraz::MergeCols(int ACol1, int ACol2, const std::string& Separator) {
    const int AllCols = GetAllColCount();
    if (ACol1 < 0 || ACol2 < 0 || ACol1 >= AllCols || ACol2 >= AllCols || ACol1 == ACol2) return;
    // Starts below the fixed rows, so the heading of ACol1 stays and that of ACol2 is lost with
    // its column. Trim removes a blank separator when one side is empty: "Ann" and "" joined by a
    // space give "Ann".
    for (int r = FixedRows(); r < RowCount(); ++r)
        SetCellEx(ACol1, r, Trim(GetCellEx(ACol1, r) + Separator + GetCellEx(ACol2, r)));
    // Comes after the texts are joined, as it clears ACol2. If ACol2 lies left of ACol1, the
    // joined column ends up one place further left.
    RemoveCols(ACol2, 1);
}

// Searches row by row and stops at the first exact match. Without one, ACol and ARow keep the
// caller's values.
bool TRezUzevirOraz::IsCell(const std::string& Text, int& ACol, int& ARow) {
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (GetGridCell(c, r) == Text) {
                ACol = c;
                ARow = r;
                return true;
            }
    return false;
}

// Searching backwards from position 0 can only match at the start, so this is a prefix test; the
// same two characters further on do not count.
bool TRezUzevirOraz::IsWideCell(int ACol, int ARow) { return GetCellEx(ACol, ARow).rfind("|\\", 0) == 0; }

// ---- Removal and clearing by selection

void TRezUzevirOraz::RemoveSelectedRows() {
    BeginUpdate();
    if (MouseActions()->DisjunctRowSelect()) {
        // Flags first: each removal moves the rows, and the current cell, below it.
        std::vector<int> Rows;
        for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
            if (GetRowSelect(r)) Rows.push_back(r);
        // From the bottom up, so that the row numbers collected above stay valid while rows go.
        for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) RemoveRowsInternal(*It, 1);
    } else {
        // A copy of the selection, because each removal may move the current one. The bounds are
        // cut to the rows that exist.
        const TGridRect S = Selection();
        for (int r = std::min(S.Bottom, RowCount() - 1); r >= std::max(S.Top, 0); --r) RemoveRowsInternal(r, 1);
    }
    EndUpdate();
}

// Check boxes are asked by real row, so hidden rows above do not shift the
// answer onto the wrong row.
void TRezUzevirOraz::RemoveCheckedRows(int ACol, bool State) {
    BeginUpdate();
    // Runs upwards, so a removal only moves rows already examined.
    for (int r = RowCount() - 1; r >= FixedRows(); --r)
        if (IsChecked(ACol, RemapRowInv(r)) == State) RemoveRows(r, 1);
    EndUpdate();
}

void TRezUzevirOraz::RemoveUnSelectedRows() {
    // All flags are read before the first removal; afterwards they could no longer be matched to
    // these row numbers.
    std::vector<int> Rows;
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
        if (!GetRowSelect(r)) Rows.push_back(r);
    BeginUpdate();
    for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) RemoveRowsInternal(*It, 1);
    EndUpdate();
}

void TRezUzevirOraz::ClearSelection() {
    if (MouseActions()->DisjunctRowSelect()) {
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (GetRowSelect(r)) ClearRows(r, 1);
    } else if (MouseActions()->DisjunctColSelect()) {
        // Selection flags go by display column and ClearCols by real column, hence the conversion.
        for (int c = FixedCols(); c < ColCount(); ++c)
            if (GetColSelect(c)) ClearCols(RemapCol(c), 1);
    } else {
        // The selection counts display columns; a hidden column between two
        // selected ones was not selected, so each run of real columns goes alone.
        const TGridRect S = Selection();
        const int Right = std::min(S.Right, ColCount() - 1);
        for (int d = std::max(S.Left, 0); d <= Right;) {
            // With real column 2 hidden, display columns 1 to 3 are real 1, 3 and 4: the first
            // pass clears 1 alone, the second 3 to 4. The inner loop's condition advances d, so
            // the outer loop has no step of its own.
            const int First = RemapCol(d);
            int Last = First;
            while (++d <= Right && RemapCol(d) == Last + 1) ++Last;
            ClearRect(First, S.Top, Last, S.Bottom);
        }
    }
}
