// TRezUzevirOraz: row and column counts, fixed cells, sizes and the
// properties whose setters repaint or re-lay the table.
#include "RezGrid.h"

#include <algorithm>

#include "GridEditors.h"
#include "Windows.h"

// ---- Counts ---------------------------------------------------------------------------------

// Lowering the count neither clears nor frees anything: rows beyond it keep
// their texts and records and show again when it rises.
void TRezUzevirOraz::SetRowCountEx(int Value) {
    // Taken before the count changes, because the footer move below needs the row the footer is
    // leaving.
    const int Old = TBaseGrid::RowCount();
    // The fixed row that FixedRowAlways keeps counts as the table's only row.
    if (Old <= FixedRows() && FFixedRowAlways) UnHideSelection();
    TBaseGrid::SetRowCount(Value);
    // Puts back the fixed rows that a shorter table could not hold. The test is strict so that at
    // least one ordinary row remains: with 2 remembered, a count of 3 restores them and a count of
    // 2 does not.
    if (Value > FRestoreFixedRows && FFixedRowAlways) TBaseGrid::SetFixedRows(FRestoreFixedRows);
    // A high-water mark that never falls here, so it still covers the rows a lower count has put
    // out of sight.
    FMaxRowCount = std::max(FMaxRowCount, Value);
    // The class library keeps at least one row; that row shows display text.
    FLastRowCount = TBaseGrid::RowCount();
    UpdateFooter();
    UpdateVScroller();
    UpdateHScroller();
    UpdateScrollBars(false);

    if (FFloatingFooter->Visible() && Value != Old && Old > 0 && Value > 0) {
        // The footer row stays the last row.
        const int From = Old - 1, To = Value - 1;
        // FMaxColCount brings in columns beyond a count that has since been lowered, whose footer
        // cells must move too.
        const int Cols = std::max(GetAllColCount(), FMaxColCount);
        // Every cell moves, also those of hidden columns that clearing keeps.
        for (int c = 0; c < Cols; ++c) {
            // Going from 10 rows to 12, From is 9 and To is 11: each cell of row 9 is written to
            // row 11 and then emptied.
            SetGridCell(c, To, GetGridCell(c, From));
            PutSlot(c, To, GetGridObject(c, From), true);
            SetGridCell(c, From, "");
            // Emptied before ClearRows runs, so that clearing the old row does not meet an object
            // that now belongs to the footer's new row.
            PutSlot(c, From, nullptr, false);
        }
        // While this is set, WMSetFocus does not reopen an existing in-place editor, so a focus
        // change during the clearing starts no edit.
        FMovingCells = true;
        ClearRows(From, 1);
        FMovingCells = false;
        CalcFooter(-1);
    }
}

void TRezUzevirOraz::SetColCountEx(int Value) {
    TBaseGrid::SetColCount(Value);
    if (Value > FRestoreFixedCols && FFixedColAlways) TBaseGrid::SetFixedCols(FRestoreFixedCols);
    FMaxColCount = std::max(FMaxColCount, Value);
    UpdateFooter();
    SetBounds(Left(), Top(), Width(), Height());
    UpdateVScroller();
    UpdateHScroller();
    UpdateScrollBars(false);
}

int TRezUzevirOraz::GetFixedRowsEx() const {
    const int Value = TBaseGrid::FixedRows();
    // The base class can hold 0 while the table still counts its single row as fixed, so callers
    // see 1 here. Code that needs the stored number asks TBaseGrid directly.
    return Value == 0 && FFixedRowAlways ? 1 : Value;
}

void TRezUzevirOraz::SetFixedRowsEx(int Value) {
    // With one row and Value 1 the base class gets 0, GetFixedRowsEx still answers 1, and
    // FRestoreFixedRows keeps the 1, which SetRowCountEx applies once the table has more rows.
    if (FFixedRowAlways && Value >= RowCount())
        TBaseGrid::SetFixedRows(RowCount() - 1);
    else
        TBaseGrid::SetFixedRows(Value);
    // Remembers the number asked for, not the reduced one. Loading leaves the remembered number
    // alone.
    if (!ComponentState().Contains(csLoading)) FRestoreFixedRows = Value;
}

int TRezUzevirOraz::GetFixedColsEx() const {
    const int Value = TBaseGrid::FixedCols();
    return Value == 0 && FFixedColAlways ? 1 : Value;
}

void TRezUzevirOraz::SetFixedColsEx(int Value) {
    TBaseGrid::SetFixedCols(Value);
    if (!ComponentState().Contains(csLoading)) FRestoreFixedCols = Value;
}

void TRezUzevirOraz::SetFixedColWidth(int Value) {
    if (ComponentState().Contains(csLoading) || Value == DefaultColWidth()) return;
    for (int c = 0; c < TBaseGrid::FixedCols(); ++c) SetColWidths(c, Value);
}

void TRezUzevirOraz::SetFixedRowHeight(int Value) {
    // Stored ahead of the loading check, so a height read while loading is kept although no row is
    // resized yet.
    FFixedRowHeight = Value;
    if (ComponentState().Contains(csLoading)) return;
    if (Value != TBaseGrid::DefaultRowHeight()) {
        for (int r = 0; r < TBaseGrid::FixedRows(); ++r) SetRowHeights(r, Value);
    } else {
        // A height equal to the default goes through the default's own setter, which also hands it
        // to the floating footer.
        SetDefRowHeightEx(Value);
    }
}

void TRezUzevirOraz::SetDefRowHeightEx(int Value) {
    TBaseGrid::SetDefaultRowHeight(Value);
    // Only in the designer does the fixed row height follow the default; at run time it keeps its
    // own value.
    if (ComponentState().Contains(csDesigning)) FFixedRowHeight = Value;
    FFloatingFooter->SetHeight(Value);
}

void TRezUzevirOraz::SetFixedFooters(int Value) {
    FFixedFooters = Value;
    Invalidate();
}

void TRezUzevirOraz::SetFixedRightCols(int Value) {
    FFixedRightCols = Value;
    Invalidate();
}

// ---- Look and behaviour setters ---------------------------------------------------------------

void TRezUzevirOraz::SetWordWrapEx(bool Value) {
    FCellWordWrap = Value;
    FWordWrap = Value;
    // The cast gives null both when there is no editor and when it is of another class; then only
    // the two flags change.
    if (auto* E = dynamic_cast<TVirIvidaziDuzi*>(InplaceEditor())) E->SetWordWrap(Value);
    // Under the update lock the request is left out, as the last EndUpdate of a visible grid
    // invalidates the whole client area.
    if (FUpdateCount == 0) Invalidate();
}

void TRezUzevirOraz::SetVAlignment(TVAlignment Value) {
    FVAlignment = Value;
    FVAlign = Value == vtaCenter ? DT_VCENTER : Value == vtaBottom ? DT_BOTTOM : DT_TOP;
    if (FUpdateCount == 0) Invalidate();
}

namespace {

// Stores a changed value and repaints.
template <typename T>
bool StoreChanged(T& Field, const T& Value) {
    // An equal value returns false and spares the caller a repaint. On true the caller has to
    // invalidate, since nothing is repainted here.
    if (Field == Value) return false;
    Field = Value;
    return true;
}

}  // namespace

void TRezUzevirOraz::SetShowSelection(bool Value) {
    if (StoreChanged(FShowSelection, Value)) Invalidate();
}

void TRezUzevirOraz::SetFlat(bool Value) {
    // StoreChanged must stay the left operand: it then stores the value during loading too, and
    // only the repaint is skipped.
    if (StoreChanged(FFlat, Value) && !ComponentState().Contains(csLoading)) Invalidate();
}

void TRezUzevirOraz::SetSelectionColor(TColor Value) {
    if (StoreChanged(FSelectionColor, Value)) Invalidate();
}

void TRezUzevirOraz::SetSelectionColorTo(TColor Value) {
    if (StoreChanged(FSelectionColorTo, Value)) Invalidate();
}

void TRezUzevirOraz::SetSelectionMirrorColor(TColor Value) {
    if (StoreChanged(FSelectionMirrorColor, Value)) Invalidate();
}

void TRezUzevirOraz::SetSelectionMirrorColorTo(TColor Value) {
    if (StoreChanged(FSelectionMirrorColorTo, Value)) Invalidate();
}

void TRezUzevirOraz::SetSelectionTextColor(TColor Value) {
    if (StoreChanged(FSelectionTextColor, Value)) Invalidate();
}

void TRezUzevirOraz::SetSelectionRectangle(bool Value) {
    if (StoreChanged(FSelectionRectangle, Value)) Invalidate();
}

void TRezUzevirOraz::SetSelectionResizer(bool Value) {
    if (StoreChanged(FSelectionResizer, Value)) Invalidate();
}

void TRezUzevirOraz::SetMaxEditLength(int Value) {
    FMaxEditLength = Value;
    // Without an editor the limit just stays in the field.
    if (TInplaceEdit* Editor = GetInplaceEditor()) Editor->SetMaxLength(Value);
}

void TRezUzevirOraz::SetAutoSize(bool Value) {
    FAutoSize = Value;
    // Only switching on sizes the columns; switching off leaves the widths as they are.
    if (Value) AutoSizeColumns(false, 10);
}

void TRezUzevirOraz::SetSelectionEx(const TGridRect& Value) {
    TBaseGrid::SetSelection(Value);
    if (FActiveCellShow) {
        RepaintRow(0);
        InvalidateCol(0);
    }
}

void TRezUzevirOraz::SetScrollBarAlways(TScrollBarAlways Value) {
    FScrollBarAlways = Value;
    UpdateScrollBars(true);
}

void TRezUzevirOraz::SetLook(TGridLook Value) {
    // Assigning the current look again must not reset gradient colours that were changed since.
    if (FLook == Value) return;
    FLook = Value;
    if (Value != glVista) {
        // The control look keeps the pair the other way round; its setters
        // pass colours on to the table, so the table's own come last.
        FControlLook->SetFixedGradientFrom(clBtnFace);
        FControlLook->SetFixedGradientTo(clWhite);
        FControlLook->SetFixedGradientMirrorFrom(clNone);
        FControlLook->SetFixedGradientMirrorTo(clNone);
        // Written straight to the fields, because the four setters would each invalidate; the
        // single Invalidate at the end serves them all.
        FLookGradFrom = clWhite;
        FLookGradTo = clBtnFace;
        FLookGradMirrorFrom = clNone;
        FLookGradMirrorTo = clNone;
        SetGridFixedLineColor(clGray);
    } else {
        SetStyle(10);
    }
    Invalidate();
    if (!ComponentState().Contains(csLoading)) UpdateFooter();
}

void TRezUzevirOraz::SetURLColor(TColor Value) {
    FURLColor = Value;
    // The colour matters only while URLs are shown, so otherwise no repaint is requested.
    if (FURLShow) Invalidate();
}

void TRezUzevirOraz::SetURLShow(bool Value) {
    FURLShow = Value;
    Invalidate();
}

void TRezUzevirOraz::SetURLFull(bool Value) {
    FURLFull = Value;
    if (FURLShow) Invalidate();
}

// This setter and the three after it change only the table's own colours; nothing is passed back
// to FControlLook.
void TRezUzevirOraz::SetLookGradFrom(TColor Value) {
    FLookGradFrom = Value;
    Invalidate();
}

void TRezUzevirOraz::SetLookGradTo(TColor Value) {
    FLookGradTo = Value;
    Invalidate();
}

void TRezUzevirOraz::SetLookGradMirrorFrom(TColor Value) {
    FLookGradMirrorFrom = Value;
    Invalidate();
}

void TRezUzevirOraz::SetLookGradMirrorTo(TColor Value) {
    FLookGradMirrorTo = Value;
    Invalidate();
}
