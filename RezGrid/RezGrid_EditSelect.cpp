// Whether a cell may be edited, and whether the current cell may move.
#include "RezGrid.h"
#include "Windows.h"

namespace {

// A range test, so it rests on the order of TEditorType: a kind inserted between these two counts
// as wide.
bool IsWideEditor(TEditorType E) { return E >= edUniEdit && E <= edUniMemo; }

}  // namespace

// ACol is a real column here, while IsFixed takes a displayed one. One of the three switches is
// enough to go on, and a merged cell is judged by its base cell.
bool TRezUzevirOraz::IsEditable(int ACol, int ARow) {
    if (!Options().Contains(goEditing) && !FMouseActions->RangeSelectAndEdit() && !FEditAllowed) return false;
    const TPoint B = BaseCell(ACol, ARow);
    bool CanEdit = true;
    // Despite the name, the last argument means "may be edited": true lets the edit through.
    GetCellReadOnly(B.X, B.Y, CanEdit);
    bool Fixed = false;
    GetCellFixed(DisplColIndex(B.X), B.Y, Fixed);
    return CanEdit && !Fixed;
}

bool TRezUzevirOraz::IsFixed(int ACol, int ARow) {
    // The footer panel draws the last row in its own look.
    if (FFooterPainting) return false;
    // BaseCell works on real columns, so the column is remapped for it and converted back for the
    // comparisons below.
    const TPoint B = BaseCell(RemapCol(ACol), ARow);
    const int C = DisplColIndex(B.X), R = B.Y;
    // With 10 rows and 2 fixed footers, rows 8 and 9 are fixed. The right columns work alike, but
    // a column beyond the last one does not count.
    if (R >= RowCount() - FFixedFooters) return true;
    if (C >= ColCount() - FFixedRightCols && C < ColCount()) return true;
    bool Fixed = false;
    GetCellFixed(C, R, Fixed);
    return Fixed;
}

bool TRezUzevirOraz::IsPassword(int ACol, int ARow) {
    bool Password = false;
    GetCellPassword(ACol, ARow, Password);
    return Password;
}

void TRezUzevirOraz::Click() {
    TBaseGrid::Click();
    FEditStarted = false;
    InitValidate(Col(), Row());
}

// More than a question: on the way to its answer it scrolls, closes the editor, switches goEditing
// and raises the changing events. ACol is a displayed column. Until the base class is asked near
// the end, Col() and Row() normally still name the old cell.
bool TRezUzevirOraz::SelectCell(int ACol, int ARow) {
    // Internal selections and a grid without a parent pass without checks, events or scrolling.
    if (FInternalSelect || !Parent()) return true;
    bool Allow = true, Result = false;
    FSelectedCellText = GetCellEx(RemapCol(ACol), ARow);

    if (FFloatingFooter->Visible()) {
        const int FooterHeight = FFloatingFooter->Height();
        if (FFloatingFooter->FooterStyle() == fsFixedLastRow) {
            const int LastVisible = TopRow() + VisibleRowCount() - 1;
            if (ARow >= LastVisible) {
                // Scrolls so that ARow becomes the last visible row: row 20 with 10 visible rows
                // and 1 fixed row gives top row 11, which shows 11 to 20. The top row cannot go
                // above the fixed rows.
                SetTopRow(std::max(FixedRows(), ARow - VisibleRowCount() + FixedRows()));
                if (CellRect(ACol, ARow).Bottom > ClientHeight() - FooterHeight + 2 && ARow < RowCount() - 1)
                    SetTopRow(TopRow() + 1);
            }
            // In this style the footer stands for the last row, so that row cannot become current.
            if (ARow == RowCount() - 1) return false;
        } else {
            FFooterPanel->Invalidate();
            if (CellRect(ACol, ARow).Bottom > ClientHeight() - FooterHeight && ARow < RowCount())
                SetTopRow(TopRow() + 1);
        }
    }

    if (FSearchPanel && SearchFooterVisible()) {
        // The search bar covers the bottom rows: scroll until the cell shows,
        // as long as scrolling moves anything.
        const int Limit = ClientHeight() - FSearchPanel->Height() + 2;
        while (ARow >= 0 && ARow < RowCount() && TopRow() < RowCount() - 1 && CellRect(ACol, ARow).Bottom > Limit) {
            const int Top = TopRow();
            SetTopRow(Top + 1);
            if (TopRow() == Top) break;
        }
    }

    if (ACol >= 0 && ARow >= 0) {
        const TPoint B = BaseCell(ACol, ARow);
        // A cell covered by a merge hands over to its base cell. The answer is false because
        // FocusCell has dealt with the move itself. With goRangeSelect covered cells are accepted
        // as they are.
        if (B != TPoint{ACol, ARow} && !Options().Contains(goRangeSelect)) {
            FocusCell(B.X, B.Y);
            RepaintCell(B.X, B.Y);
            if (FMouseActions->DirectEdit() ||
                (FControlLook->DropDownAlwaysVisible() && HasCombo(RemapCol(B.X), B.Y)))
                ShowInplaceEdit();
            return false;
        }
        // The three events share one Allow, which is read after the last of them, so a refusal by
        // the first does not keep the others from running.
        if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, Allow);
        if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, Allow);
        if ((ACol != Col() || ARow != Row()) && !FAdvancing && OnCellChanging)
            OnCellChanging(this, Row(), Col(), ARow, ACol, Allow);
        if (ACol == 0 && FNodeCount > 0 && !Options().Contains(goRowSelect)) return false;
        if (!Allow) return false;
    }

    const TGridRect OldSel = Selection();
    const int OldCol = Col(), OldRow = Row();
    const int RC = RemapCol(ACol);
    std::string NewText = GetCellEx(RC, ARow);
    TInplaceEdit* Editor = InplaceEditor();
    // Taken now, since closing the editor further down can move the focus.
    const bool EditorFocused = Editor && Editor->Focused();
    auto SwitchEditing = [this](bool On) {
        FSkipInvalidate = true;
        TGridOptions O = Options();
        if (On)
            O << goEditing;
        else
            O >> goEditing;
        SetOptions(O);
    };

    const bool Editing = Options().Contains(goEditing);
    if (ACol >= 0 && ARow >= 0 && HasStaticEdit(RC, ARow)) {
        bool CanEdit = true;
        GetCellReadOnly(RC, ARow, CanEdit);
        FEditAllowed = !CanEdit && (Editing || FMouseActions->RangeSelectAndEdit());
        if (!Editing && !Options().Contains(goRowSelect) && CanEdit) SwitchEditing(true);
    } else if (ACol >= 0 && ARow >= 0) {
        // FEditAllowed remembers that editing was on while a read-only cell keeps goEditing off.
        // Moving from an editable to a read-only cell sets it and removes goEditing; on the next
        // editable cell it makes CanEdit start as true, and goEditing returns.
        bool CanEdit = Editing || FEditAllowed;
        GetCellReadOnly(RC, ARow, CanEdit);
        if (FMouseActions->EditOnDblClickOnly()) CanEdit = false;
        if (CanEdit) {
            FEditAllowed = false;
            if (!Editing) {
                if (!FEditCached) InitValidate(ACol, ARow);
                TGridOptions O = Options();
                O >> goRowSelect;
                SetOptions(O);
                SwitchEditing(true);
            }
        } else if (Editing) {
            FEditAllowed = true;
        }
        if (FEditCached) {
            HideInplaceEdit();
            // A refused value has reopened the editor on the old cell.
            if (FEditControlShown) return false;
            // Closing the editor has stored its value and may have changed this cell too, so its
            // text is read again for FRestoreText.
            NewText = GetCellEx(RC, ARow);
        }
        if (!CanEdit && Options().Contains(goEditing)) SwitchEditing(false);
    }

    if (FEditCached && !EditorFocused) {
        // A wide-text editor stored its text in the wide cell as it closed.
        const bool Valid = IsWideEditor(FEditorType) ? ValidateCellWide(GetWideCells(RemapCol(Col()), Row()))
                                                     : ValidateCell(GetCurrentCell());
        // The value being left is validated first; if it is refused, the base class is not asked
        // at all.
        Result = Valid && TBaseGrid::SelectCell(ACol, ARow);
    } else {
        Result = !IsFixed(ACol, ARow) && TBaseGrid::SelectCell(ACol, ARow);
    }

    if (!FRowIndicator->Empty() && FixedCols() > 0) {
        RepaintCell(0, OldRow);
        RepaintCell(0, ARow);
    }
    if (FActiveCellShow) {
        // The active look is on the fixed cells of the current row and column.
        UpdateActiveCells(OldCol, OldRow, ACol, ARow);
        if (OldSel.Left != OldCol && OldSel.Top != OldRow) UpdateActiveCells(OldSel.Left, OldSel.Top, ACol, ARow);
    }
    if (ActiveRowShow()) {
        RepaintRow(ARow);
        RepaintRow(OldSel.Top);
    }
    if (FSelectionRectangle) Invalidate();
    if (!ComponentState().Contains(csLoading)) {
        if (ARow != FPrevRow && OnRowUpdate) OnRowUpdate(this, FPrevRow, ARow);
        FPrevRow = ARow;
    }
    FRestoreText = NewText;
    return Result;
}
