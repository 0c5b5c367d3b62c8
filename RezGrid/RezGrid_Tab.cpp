// Tab and Shift+Tab through the cells that can be edited, and the hooks the
// in-place text editor calls with its keys.
#include <algorithm>

#include "RezGrid.h"
#include "RezGrid_EditControls.h"
#include "Windows.h"

// Moves the current cell for Tab and Shift+Tab. TabEdit repeats TabStep until it reaches a cell
// that will do, a key handler takes the key, or no further progress is possible. TabStep makes one
// move and answers Stop, Check or Again: finished, let TabEdit test the cell, or step once more.
// The direction setting decides whether a move goes along the row or down the column, and merged
// cells are passed as one. Columns here are displayed ones and are remapped where editability or
// merging is asked for.
bool TRezUzevirOraz::TabCellEditable(int ACol, int ARow) {
    if (Options().Contains(goEditing)) return IsEditable(RemapCol(ACol), ARow);
    return !IsFixed(ACol, ARow);
}

// Gives the first or last column of the row that Tab may enter, or -1 when there is none or the
// row lies outside the grid.
int TRezUzevirOraz::TabEditableCol(int ARow, bool First) {
    if (ARow < 0 || ARow >= RowCount()) return -1;
    if (First) {
        for (int c = 0; c < ColCount(); ++c)
            if (TabCellEditable(c, ARow)) return c;
    } else {
        for (int c = ColCount() - 1; c >= 0; --c)
            if (TabCellEditable(c, ARow)) return c;
    }
    return -1;
}

// The key is posted, not sent, so it waits in the queue until the handling of this one is over.
void TRezUzevirOraz::TabPostToParent() {
    // The parent form moves the focus on to its next control.
    if (Parent() && FNavigation->TabToNextAtEnd()) PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
}

// Goes to the first row below the fixed ones; the caller sets the column.
void TRezUzevirOraz::TabToNextRowAtEnd() { SetRow(FixedRows()); }

TRezUzevirOraz::TTabStepEnd TRezUzevirOraz::TabStep(bool goBack) {
    if (OnKeyDown) {
        Word Key = VK_TAB;
        OnKeyDown(this, Key, goBack ? TShiftState{ssShift} : TShiftState{});
        // A handler that changes the key has dealt with it, and the current cell stays where it
        // is.
        if (Key != VK_TAB) return TTabStepEnd::Stop;
    }
    const int LastDataRow = RowCount() - FixedFooters() - 1;
    const int FirstCol = FixedColsVis();
    // With 10 columns and 2 fixed on the right this is 8, so 7 is the last column a move may end
    // on.
    const int RightBound = ColCount() - NumFixedRightVis();   // first right-hand fixed column
    auto SelectSingle = [this](int C, int R) { SetSelection(TGridRect{C, R, C, R}); };

    if (goBack && FNavigation->TabAdvanceDirection() == adTopBottom) {
        if (Row() <= FixedRows()) {
            SetRow(LastDataRow);
            SetCol(Col() <= FirstCol ? RightBound - 1 : Col() - 1);
        } else {
            SetRow(Row() - 1);
        }
        return TTabStepEnd::Check;
    }

    if (goBack) {
        if (Col() <= FirstCol) {
            const int Target = Row() <= FixedRows() ? LastDataRow : Row() - 1;
            int C = RightBound - 1;
            while (C >= FixedCols() && !TabCellEditable(C, Target)) --C;
            // A row without an editable cell still leaves the column a normal one.
            if (C < FixedCols()) C = std::max(RightBound - 1, FixedCols());
            SetCol(C);
            SetRow(Target);
            return TTabStepEnd::Check;
        }
        // Walks left past cells that cannot be edited and the covered parts of merged cells.
        for (int C = Col() - 1; C >= FirstCol; --C) {
            if (!TabCellEditable(C, Row()) || !IsBaseCell(RemapCol(C), Row())) continue;
            SetCol(C);
            return TTabStepEnd::Check;
        }
        const int Target = Row() <= FixedRows() ? LastDataRow : Row() - 1;
        const int C = TabEditableCol(Target, false);
        if (C >= 0) SelectSingle(C, Target);
        const TPoint B = BaseCell(RemapCol(Col()), Row());
        // The move may have ended inside a merged cell; its base cell is selected instead.
        // BaseCell gives a real column, hence the way back through RemapColInv.
        if (!IsBaseCell(RemapCol(Col()), Row())) SelectSingle(RemapColInv(B.X), B.Y);
        return TTabStepEnd::Check;
    }

    // Counts the cells covered beyond the current one. With Span.X 2 in column 3, columns 3 to 5
    // are one cell and the next candidate is column 6.
    const TPoint Span = CellSpan(RemapCol(Col()), Row());
    if (FNavigation->TabAdvanceDirection() == adTopBottom) {
        const int SpanRows = std::max(Span.Y, 0);
        if (Row() + SpanRows + 1 >= RowCount() - FixedFooters()) {
            TabToNextRowAtEnd();
            if (Col() >= RightBound - 1) {
                SetCol(FirstCol);
                TabPostToParent();
            } else {
                SetCol(Col() + 1);
            }
        } else {
            SetRow(Row() + SpanRows + 1);
        }
        return TTabStepEnd::Check;
    }

    const int SpanCols = std::max(Span.X, 0);
    if (Col() + SpanCols + 1 >= RightBound) {
        if (Row() >= LastDataRow) {
            bool Appended = false;
            // A new row is added only when Tab is not meant to leave the grid at its end, and
            // QueryAddRow can still refuse it.
            if (!FNavigation->TabToNextAtEnd() && FNavigation->AdvanceInsert()) {
                bool CanAdd = true;
                QueryAddRow(CanAdd);
                if (CanAdd) {
                    if (FFloatingFooter->Visible()) {
                        // The new row goes in above the footer row.
                        InsertRows(RowCount() - 1, 1, true);
                        // With 10 rows and the footer in row 9, the insertion makes 11 rows; the
                        // new one is row 9, that is RowCount - 2.
                        SetRow(RowCount() - 2);
                    } else {
                        SetRowCount(RowCount() + 1);
                        SetRow(RowCount() - 1);
                    }
                    if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - 1 - FixedFooters());
                    Appended = true;
                }
            }
            if (!Appended) TabToNextRowAtEnd();
            SetCol(FixedCols());
            // Posts nothing after a row was added, since that requires TabToNextAtEnd to be off.
            TabPostToParent();
            return TTabStepEnd::Check;
        }
        for (int C = FirstCol; C < ColCount(); ++C) {
            if (IsBaseCell(RemapCol(C), Row() + 1) && TabCellEditable(C, Row() + 1)) {
                SetCol(C);
                SetRow(Row() + 1);
                return TTabStepEnd::Check;
            }
        }
        SetCol(FixedCols());
        SetRow(Row() + 1);
        // The next row has no suitable cell, so the search goes on from its start.
        return TTabStepEnd::Again;
    }

    int Candidate = Col() + SpanCols + 1;
    while (Candidate < RightBound && !TabCellEditable(Candidate, Row())) ++Candidate;
    if (Candidate < RightBound) {
        SetCol(Candidate);
        // Landing on a covered part of a merged cell asks for another step.
        return IsBaseCell(RemapCol(Col()), Row()) ? TTabStepEnd::Check : TTabStepEnd::Again;
    }

    // Nothing editable further right: on to the next row, the grid moving
    // the current cell itself.
    TRestoreFlag Internal(FInternalSelect, true);
    if (Row() >= LastDataRow) {
        const int C = TabEditableCol(FixedRows(), true);
        if (C >= 0) SelectSingle(C, FixedRows());
        TabPostToParent();
    } else {
        // C is -1 when the next row has no editable cell; the handlers get that value, while the
        // move itself falls back to the first normal column.
        const int C = TabEditableCol(Row() + 1, true);
        bool Allow = true;
        if (OnRowChanging) OnRowChanging(this, Row(), Row() + 1, Allow);
        if (OnCellChanging) OnCellChanging(this, Row(), Col(), Row() + 1, C, Allow);
        if (OnColChanging) OnColChanging(this, Col(), C, Allow);
        // If the handlers refuse, the cell stays, which TabEdit sees as no progress should it need
        // to go on.
        if (Allow) {
            SetCol(C >= 0 ? C : FixedCols());
            SetRow(Row() + 1);
        }
    }
    return TTabStepEnd::Check;
}

// Takes the cell it starts from as the place to return to when the search fails.
void TRezUzevirOraz::TabEdit(bool goBack) {
    const TGridCoord Start{Col(), Row()};
    // Each step moves on by at least a cell, so a grid without an editable
    // cell is done after one pass over its cells.
    const long long MaxSteps = static_cast<long long>(ColCount()) * RowCount() + 2;
    for (long long Step = 0;; ++Step) {
        const TGridCoord Before{Col(), Row()};
        const int RowsBefore = RowCount();
        const TTabStepEnd End = TabStep(goBack);
        if (End == TTabStepEnd::Stop) return;
        const bool Again = End == TTabStepEnd::Again ||
                           (Options().Contains(goEditing) && !IsEditable(RemapCol(Col()), Row()));
        if (!Again) break;
        const TGridCoord Now{Col(), Row()};
        // A step that added a row counts as progress even if the position reads the same.
        const bool Stuck = Now == Before && RowCount() == RowsBefore;
        if (Stuck || Now == Start || Step >= MaxSteps) {
            // Goes back to the starting cell, provided it still lies inside the grid.
            if (!(Now == Start) && Start.X < ColCount() && Start.Y < RowCount()) {
                TRestoreFlag Internal(FInternalSelect, true);
                SetSelection(TGridRect{Start.X, Start.Y, Start.X, Start.Y});
            }
            return;
        }
    }
    if (FNavigation->AlwaysEdit() && CanFocus()) SetFocus();
}

void TRezUzevirOraz::Edit_WMKeyDown(TWMKey&) {}

// Empty, so the key goes on unchanged.
void TRezUzevirOraz::EditKeyDown(Word&, TShiftState) {}
