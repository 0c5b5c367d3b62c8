// TRezUzevirOraz: hidden columns stay in the store and are skipped through
// the visibility table; hidden rows leave the store for the hidden-row list
// and come back from it.
#include "RezGrid.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int HideableCols = MaxVisibleCols - 1;

}  // namespace

TGridItem* TRezUzevirOraz::HiddenItem(int Index) const {
    return static_cast<TGridItem*>(FHiddenRowList->Items(Index));
}

// The list is kept sorted by Idx.
int TRezUzevirOraz::HiddenRowPos(int ARow) {
    int Lo = 0, Hi = FHiddenRowList->Count();
    while (Lo < Hi) {
        const int Mid = (Lo + Hi) / 2;
        if (HiddenItem(Mid)->Idx() < ARow) Lo = Mid + 1; else Hi = Mid;
    }
    return Lo;
}

// ---- Maps ------------------------------------------------------------------------------------

int TRezUzevirOraz::RemapColInv(int ACol) {
    if (ACol >= HideableCols || FNumHidden == 0 || ACol <= 0) return ACol;
    int Hidden = 0;
    for (int c = 0; c < ACol; ++c)
        if (!FVisibleCol[c]) ++Hidden;
    return ACol - Hidden;
}

// 0 for a display column past the last visible one below 512: callers that
// write must check the column first.
int TRezUzevirOraz::RemapCol(int ACol) {
    if (ACol >= HideableCols || FNumHidden == 0) return ACol;
    int Seen = 0;
    for (int c = 0; c < HideableCols; ++c) {
        if (!FVisibleCol[c]) continue;
        if (Seen == ACol) return c;
        ++Seen;
    }
    return 0;
}

int TRezUzevirOraz::RemapRow(int ARow) {
    if (FHiddenRowList->Count() == 0) return ARow;
    return ARow - HiddenRowPos(ARow);
}

int TRezUzevirOraz::RemapRowInv(int ARow) {
    // Every hidden row at or before the running real index pushes it on.
    int Real = ARow;
    const int N = FHiddenRowList->Count();
    for (int i = 0; i < N && HiddenItem(i)->Idx() <= Real; ++i) ++Real;
    return Real;
}

bool TRezUzevirOraz::IsHiddenColumn(int ACol) const {
    return ACol >= 0 && ACol < HideableCols && !FVisibleCol[ACol];
}

int TRezUzevirOraz::NumHiddenColumns() { return FNumHidden; }

int TRezUzevirOraz::NumHiddenRows() { return FHiddenRowList->Count(); }

bool TRezUzevirOraz::IsHiddenRow(int ARow) { return HiddenRow(ARow) != nullptr; }

TStringList* TRezUzevirOraz::HiddenRow(int ARow) {
    const int Pos = HiddenRowPos(ARow);
    if (Pos < FHiddenRowList->Count() && HiddenItem(Pos)->Idx() == ARow) return HiddenItem(Pos)->Items();
    return nullptr;
}

bool TRezUzevirOraz::IsIgnoredColumn(int ACol) { return FIgnoredColumns->HasValue(ACol); }

int TRezUzevirOraz::GetAllColWidths(int ACol) {
    if (IsHiddenColumn(ACol)) return FHiddenColWidths[ACol];
    return ColWidths(RemapColInv(ACol));
}

void TRezUzevirOraz::SetAllColWidths(int ACol, int Width) {
    if (ACol >= 0 && ACol < HideableCols) FHiddenColWidths[ACol] = static_cast<int16_t>(Width);
    if (!IsHiddenColumn(ACol)) {
        const int D = RemapColInv(ACol);
        if (D >= 0 && D < ColCount()) SetColWidths(D, Width);
    }
}

// ---- Access by real row --------------------------------------------------------------------

std::string TRezUzevirOraz::GetCellsEx(int ACol, int ARow) {
    if (TStringList* Items = HiddenRow(ARow)) {
        std::string Value = ACol >= 0 && ACol < Items->Count() ? Items->Strings(ACol) : std::string();
        GetDisplText(ACol, ARow, Value);
        return Value;
    }
    return GetCellEx(ACol, RemapRow(ARow));
}

void TRezUzevirOraz::SetCellsEx(int ACol, int ARow, const std::string& Value) {
    if (TStringList* Items = HiddenRow(ARow)) {
        if (ACol >= 0 && ACol < Items->Count()) Items->SetStrings(ACol, Value);
        return;
    }
    const int R = RemapRow(ARow);
    SetCellEx(ACol, R, Value);
    const int D = RemapColInv(ACol);
    if (D != ACol) RepaintCell(D, R);
}

std::string TRezUzevirOraz::GetGridCellsEx(int ACol, int ARow) {
    if (TStringList* Items = HiddenRow(ARow))
        return ACol >= 0 && ACol < Items->Count() ? Items->Strings(ACol) : std::string();
    return GetGridCell(ACol, RemapRow(ARow));
}

void TRezUzevirOraz::SetGridCellsEx(int ACol, int ARow, const std::string& Value) {
    if (TStringList* Items = HiddenRow(ARow)) {
        if (ACol >= 0 && ACol < Items->Count()) Items->SetStrings(ACol, Value);
        return;
    }
    SetGridCell(ACol, RemapRow(ARow), Value);
}

TObject* TRezUzevirOraz::GetAllGraphicsObject(int ACol, int ARow) {
    if (TStringList* Items = HiddenRow(ARow))
        return ACol >= 0 && ACol < Items->Count() ? Items->Objects(ACol) : nullptr;
    return GetGridObject(ACol, RemapRow(ARow));
}

TObject* TRezUzevirOraz::GetObjectsEx(int ACol, int ARow) {
    if (TStringList* Items = HiddenRow(ARow)) {
        const TCellProperties* P = ACol >= 0 && ACol < Items->Count() ? AsProps(Items->Objects(ACol)) : nullptr;
        return P ? P->CellObject() : nullptr;
    }
    return GetObjectEx(ACol, RemapRow(ARow));
}

void TRezUzevirOraz::SetObjectsEx(int ACol, int ARow, TObject* Obj) {
    TStringList* Items = HiddenRow(ARow);
    if (!Items) {
        SetObjectEx(ACol, RemapRow(ARow), Obj);
        return;
    }
    if (ACol < 0 || ACol >= Items->Count()) return;
    TCellProperties* P = AsProps(Items->Objects(ACol));
    if (!P) {
        // The slot must hold a record the grid owns, because it returns to
        // the store when the row is shown: pass it once through a slot
        // beyond the counts so that the grid takes it over.
        P = new TCellProperties(this, ACol, ARow);
        const int Spare = RowCount();
        TObject* Old = GetGridObject(0, Spare);
        PutSlot(0, Spare, P, false);
        PutSlot(0, Spare, Old, false);
        Items->SetObjects(ACol, P);
    }
    P->SetCellObject(Obj);
}

// ---- Hiding and showing columns ------------------------------------------------------------

void TRezUzevirOraz::HideColumns(int AFrom, int ATo) {
    HideInplaceEdit();
    for (int c = std::max(AFrom, 0); c <= ATo; ++c) {
        if (c >= HideableCols || c >= ColCount() + FNumHidden || ColCount() < 2) break;
        if (!FVisibleCol[c]) continue;
        const int D = RemapColInv(c);
        FHiddenColWidths[c] = static_cast<int16_t>(ColWidths(D));
        for (int k = D; k <= ColCount() - 2; ++k) SetColWidths(k, ColWidths(k + 1));
        ++FNumHidden;
        FVisibleCol[c] = false;
        SetColCount(ColCount() - 1);
    }
    Invalidate();
}

void TRezUzevirOraz::UnHideColumns(int AFrom, int ATo) {
    HideInplaceEdit();
    for (int c = std::max(AFrom, 0); c <= ATo && c < HideableCols; ++c) {
        if (FVisibleCol[c]) continue;
        --FNumHidden;
        FVisibleCol[c] = true;
        SetColCount(ColCount() + 1);
        const int D = RemapColInv(c);
        for (int k = ColCount() - 1; k > D; --k) SetColWidths(k, ColWidths(k - 1));
        SetColWidths(D, FHiddenColWidths[c]);
    }
    Invalidate();
}

// ---- Hiding and showing rows ---------------------------------------------------------------

void TRezUzevirOraz::HideRows(int AFrom, int ATo) {
    AFrom = std::max(AFrom, 0);
    if (ATo < AFrom) return;
    int K = HiddenRowPos(AFrom);
    const int D = AFrom - K;
    const int AllCols = GetAllColCount();
    int Count = 0;
    std::vector<int> Hidden;
    for (int r = AFrom; r <= ATo; ++r) {
        if (K < FHiddenRowList->Count() && HiddenItem(K)->Idx() == r) {
            ++K;   // already hidden: its item stays as it is
            continue;
        }
        const int Src = D + Count;   // the rows to hide follow one another in the store
        if (Src >= RowCount()) break;
        auto* Item = static_cast<TGridItem*>(FHiddenRowList->Insert(K++));
        for (int c = 0; c < AllCols; ++c) Item->Items()->AddObject(GetGridCell(c, Src), GetGridObject(c, Src));
        Item->SetIdx(r);
        Item->SetHeight(RowHeights(Src));
        Hidden.push_back(r);
        ++Count;
    }
    // Their controls stay listed at their real rows, out of sight.
    if (!Hidden.empty() && FCellControls->Count() > 0) ShowCellControlRows(Hidden, false);
    if (Count > 0) IRemoveRows(D, Count, false);
    CellControlsUpdate();
}

void TRezUzevirOraz::UnHideRows(int AFrom, int ATo) {
    if (!IsHiddenRow(AFrom)) return;
    std::vector<int> Shown;
    // Row by row, lowest first: each goes back to its own display position
    // (its real index less the rows still hidden above it), so visible rows
    // inside the range stay where they are.
    for (int Pos = HiddenRowPos(AFrom); Pos < FHiddenRowList->Count();) {
        TGridItem* Item = HiddenItem(Pos);
        if (Item->Idx() > ATo) break;
        const int D = Item->Idx() - Pos;
        InsertStoreRows(D, 1);
        TStringList* Items = Item->Items();
        const int Cols = std::min(Items->Count(), GetAllColCount());
        for (int c = 0; c < Cols; ++c) {
            SetGridCell(c, D, Items->Strings(c));
            SetGridObject(c, D, Items->Objects(c));
        }
        SetRowHeights(D, Item->Height());
        Shown.push_back(Item->Idx());
        FHiddenRowList->Delete(Pos);
    }
    if (FCellControls->Count() > 0) ShowCellControlRows(Shown, true);
    CellControlsUpdate();
}

void TRezUzevirOraz::UnHideRowsAll() {
    while (FHiddenRowList->Count() > 0) {
        const int First = HiddenItem(0)->Idx();
        int Last = First;
        for (int i = 1; i < FHiddenRowList->Count() && HiddenItem(i)->Idx() == Last + 1; ++i) ++Last;
        UnHideRows(First, Last);
    }
}

// ---- Save ranges -----------------------------------------------------------------------------

int TRezUzevirOraz::GetSaveStartCol() const { return FSaveFixedCells ? 0 : FixedCols(); }
int TRezUzevirOraz::GetSaveStartRow() const { return FSaveFixedCells ? 0 : FixedRows(); }
int TRezUzevirOraz::GetSaveEndCol() const {
    return FSaveFixedCells ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
}
int TRezUzevirOraz::GetSaveEndRow() const {
    return FSaveFixedCells ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
}
int TRezUzevirOraz::GetSaveColCount() const {
    return FSaveFixedCells ? ColCount() : ColCount() - FixedCols() - FFixedRightCols;
}
int TRezUzevirOraz::GetSaveRowCount() const {
    return FSaveFixedCells ? RowCount() : RowCount() - FixedRows() - FFixedFooters;
}

// ---- Hidden selection ------------------------------------------------------------------------

// The class library keeps its current cell on a cell that exists, so the
// selection cannot be parked outside the table: it is only remembered.
void TRezUzevirOraz::HideSelection() {
    FHiddenSelection = Selection();
    FSelectionHidden = true;
}

void TRezUzevirOraz::UnHideSelection() {
    FSelectionHidden = false;
    const TGridRect S = FHiddenSelection;
    const int FC = TBaseGrid::FixedCols(), FR = TBaseGrid::FixedRows();
    if (S.Left >= FC && S.Top >= FR && S.Right < ColCount() && S.Bottom < RowCount() && S.Left <= S.Right &&
        S.Top <= S.Bottom) {
        SetSelection(S);
        return;
    }
    // Only fixed columns (rows) left: the first one.
    const int C = FC < ColCount() ? FC : 0;
    const int R = FR < RowCount() ? FR : 0;
    SetSelection(TGridRect{C, R, C, R});
}

// ---- Other ways of hiding and showing rows

void TRezUzevirOraz::HideRowsEx(int AFrom, int ATo) {
    if (IsHiddenRow(AFrom)) return;
    // Hiding the same way as HideRows keeps the items in index order and
    // every other hidden row at its real index.
    HideRows(AFrom, ATo);
}

void TRezUzevirOraz::HideRowList(TIntList* List) {
    std::vector<int> Real;
    for (int i = 0; i < List->Count(); ++i) {
        const int d = List->GetInteger(i);
        if (d >= 0 && d < RowCount()) Real.push_back(RemapRowInv(d));
    }
    std::sort(Real.begin(), Real.end());
    Real.erase(std::unique(Real.begin(), Real.end()), Real.end());
    BeginUpdate();
    // Runs from the bottom up, so that the real rows above stay where they are.
    for (size_t End = Real.size(); End > 0;) {
        size_t Begin = End - 1;
        while (Begin > 0 && Real[Begin - 1] + 1 == Real[Begin]) --Begin;
        HideRows(Real[Begin], Real[End - 1]);
        End = Begin;
    }
    EndUpdate();
}

void TRezUzevirOraz::HideRowsBySelection(bool Selected) {
    // Flags are read before anything is hidden: hiding moves the current
    // cell, and with it a selection the flags may be taken from.
    std::vector<int> Real;
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (GetRowSelect(r) == Selected) Real.push_back(RemapRowInv(r));
    BeginUpdate();
    for (auto It = Real.rbegin(); It != Real.rend(); ++It) HideRows(*It, *It);
    EndUpdate();
}
