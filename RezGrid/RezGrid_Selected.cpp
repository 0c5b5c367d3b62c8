// TRezUzevirOraz: which cells and rows are selected, through the rectangular
// selection or the disjunct lists, and setting single disjunct cells.
#include <algorithm>
#include <cstdlib>

#include "RezGrid.h"

// ---- The disjunct cell list -------------------------------------------------------------------

bool TSelectedCellList::Add(int ACol, int ARow) {
    if (!FKeys.insert(Key(ACol, ARow)).second) return false;
    FItems.push_back(TGridCoord{ACol, ARow});
    return true;
}

bool TSelectedCellList::Remove(int ACol, int ARow) {
    if (FKeys.erase(Key(ACol, ARow)) == 0) return false;
    FItems.erase(std::find(FItems.begin(), FItems.end(), TGridCoord{ACol, ARow}));
    return true;
}

void TSelectedCellList::Clear() {
    FItems.clear();
    FKeys.clear();
}

// ---- Queries of the table ---------------------------------------------------------------------

void TRezUzevirOraz::InvalidateGridRect(const TGridRect& R) {
    if (!HandleAllocated()) return;
    TRect U;
    UnionRect(U, TBaseGrid::CellRect(R.Left, R.Top), TBaseGrid::CellRect(R.Right, R.Bottom));
    if (!IsRectEmpty(U)) InvalidateRect(U, false);
}

void TRezUzevirOraz::ClearModifiedRows() {
    FModifiedRows->Clear();
    Invalidate();
}

void TRezUzevirOraz::ClearSelectedCells() {
    SetSelection(TGridRect{FixedCols(), FixedRows(), FixedCols(), FixedRows()});
    FSelectedCells->Clear();
    Invalidate();
}

TGridCoord TRezUzevirOraz::GetSelectedCell(int Index) {
    if (Index < 0 || Index >= FSelectedCells->Count()) return TGridCoord{-1, -1};
    return FSelectedCells->Items(Index);
}

int TRezUzevirOraz::GetSelectedCellsCount() {
    if (!FMouseActions->DisjunctCellSelect()) FSelectedCells->Clear();
    const TGridRect S = GetSelectionEx();
    if (S.Left == S.Right && S.Top == S.Bottom) {
        FSelectedCells->Add(Col(), Row());
    } else {
        for (int c = S.Left; c <= S.Right; ++c)
            for (int r = S.Top; r <= S.Bottom; ++r) FSelectedCells->Add(c, r);
    }
    return FSelectedCells->Count();
}

bool TRezUzevirOraz::GetSelectedCells(int ACol, int ARow) {
    if (FMouseActions->DisjunctCellSelect()) return FSelectedCells->Contains(ACol, ARow);
    const TGridRect S = GetSelectionEx();
    return ACol >= S.Left && ACol <= S.Right && ARow >= S.Top && ARow <= S.Bottom;
}

void TRezUzevirOraz::SetSelectedCells(int ACol, int ARow, bool Value) {
    if (ACol < 0 || ARow < 0) return;
    const bool Changed = Value ? FSelectedCells->Add(ACol, ARow) : FSelectedCells->Remove(ACol, ARow);
    if (Changed) RepaintCell(ACol, ARow);
}

int TRezUzevirOraz::GetSelectedRowCount() {
    if (FMouseActions->DisjunctRowSelect()) return FSelectedRowList->Count();
    const TGridRect S = GetSelectionEx();
    const int L = S.Left, T = S.Top, B = S.Bottom;
    // A merged block at the top or bottom edge adds the rows it reaches
    // below that edge; counted from the edge cell, not from the block's
    // first row, so a bottom edge inside a block is not counted twice.
    if (IsMergedCell(L, T) && T + CellExt(L, T).Y > B) return CellExt(L, T).Y + 1;
    if (IsMergedCell(L, B)) return std::abs(T - B) + CellExt(L, B).Y + 1;
    return std::abs(T - B) + 1;
}

int TRezUzevirOraz::GetSelectedRow(int Index) {
    if (Index < 0) return -1;
    if (FMouseActions->DisjunctRowSelect())
        return Index < FSelectedRowList->Count() ? FSelectedRowList->GetInteger(Index) : -1;
    const TGridRect S = GetSelectionEx();
    const int First = std::min(S.Top, S.Bottom), Last = std::max(S.Top, S.Bottom);
    return First + Index <= Last ? First + Index : -1;
}
