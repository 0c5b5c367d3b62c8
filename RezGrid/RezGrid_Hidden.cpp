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

// One pass from the bottom: each old row moves down once, and each item
// lands at its display position, its real index less the rows still hidden
// before it. Visible rows inside the range stay where they are.
void TRezUzevirOraz::ShowHiddenItems(int First, int Last) {
    const int N = Last - First + 1;
    if (First < 0 || N <= 0 || Last >= FHiddenRowList->Count()) return;
    BeginUpdate();
    const int OldCount = RowCount();
    const int AllCols = GetAllColCount();
    SetStoreRowCount(OldCount + N);
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    std::vector<int> Shown;
    Shown.reserve(N);
    int Src = OldCount - 1;
    for (int Dst = RowCount() - 1, K = Last; K >= First; --Dst) {
        TGridItem* Item = HiddenItem(K);
        if (Src < 0 || Item->Idx() - First >= Dst) {
            // What the moves left here is a row already moved down or one
            // parked past the old count.
            EmptyRow(Dst);
            TStringList* Items = Item->Items();
            const int Cols = std::min(Items->Count(), AllCols);
            for (int c = 0; c < Cols; ++c) {
                SetGridCell(c, Dst, Items->Strings(c));
                SetGridObject(c, Dst, Items->Objects(c));
            }
            SetRowHeights(Dst, Item->Height());
            Shown.push_back(Item->Idx());
            --K;
        } else {
            FStore.SwapRows(Dst, Src);
            SetRowHeights(Dst, RowHeights(Src));
            --Src;
        }
    }
    if (First == 0 && Last == FHiddenRowList->Count() - 1) {
        FHiddenRowList->Clear();
    } else {
        for (int i = Last; i >= First; --i) FHiddenRowList->Delete(i);
    }
    std::reverse(Shown.begin(), Shown.end());
    if (FCellControls->Count() > 0) ShowCellControlRows(Shown, true);
    EndUpdate();
    InvalidateGrid();
    CellControlsUpdate();
}

void TRezUzevirOraz::UnHideRows(int AFrom, int ATo) {
    if (!IsHiddenRow(AFrom) || ATo < AFrom) return;
    const int First = HiddenRowPos(AFrom);
    int Last = First;
    while (Last + 1 < FHiddenRowList->Count() && HiddenItem(Last + 1)->Idx() <= ATo) ++Last;
    ShowHiddenItems(First, Last);
}

void TRezUzevirOraz::UnHideRowsAll() { ShowHiddenItems(0, FHiddenRowList->Count() - 1); }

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
    std::vector<int> Rows;
    for (int i = 0; i < List->Count(); ++i) {
        const int d = List->GetInteger(i);
        if (d >= 0 && d < RowCount()) Rows.push_back(d);
    }
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    if (Rows.empty()) return;
    // Real indices are taken before any row leaves, in one walk along the
    // hidden rows: both lists ascend.
    std::vector<int> Real;
    Real.reserve(Rows.size());
    const int Hidden = FHiddenRowList->Count();
    int K = 0;
    for (int d : Rows) {
        while (K < Hidden && HiddenItem(K)->Idx() <= d + K) ++K;
        Real.push_back(d + K);
    }
    BeginUpdate();
    const int SavedRow = Row(), SavedTop = TopRow();
    const int AllCols = GetAllColCount();
    auto Fill = [&](TGridItem* Item, size_t i) {
        for (int c = 0; c < AllCols; ++c) Item->Items()->AddObject(GetGridCell(c, Rows[i]), GetGridObject(c, Rows[i]));
        Item->SetIdx(Real[i]);
        Item->SetHeight(RowHeights(Rows[i]));
    };
    if (Hidden == 0 || HiddenItem(Hidden - 1)->Idx() < Real[0]) {
        for (size_t i = 0; i < Rows.size(); ++i) Fill(static_cast<TGridItem*>(FHiddenRowList->Add()), i);
    } else {
        // The old items leave from the back and come back merged with the
        // new ones, so that the list stays in index order at linear cost.
        std::vector<std::unique_ptr<TGridItem>> Old(Hidden);
        for (int i = Hidden - 1; i >= 0; --i) {
            TGridItem* Item = HiddenItem(i);
            Item->SetCollection(nullptr);
            Old[i].reset(Item);
        }
        std::vector<std::unique_ptr<TGridItem>> New(Rows.size());
        for (size_t i = 0; i < Rows.size(); ++i) {
            New[i] = std::make_unique<TGridItem>(nullptr);
            Fill(New[i].get(), i);
        }
        size_t a = 0, b = 0;
        while (a < Old.size() || b < New.size()) {
            auto& Next = b == New.size() || (a < Old.size() && Old[a]->Idx() < New[b]->Idx()) ? Old[a++] : New[b++];
            Next->SetCollection(FHiddenRowList.get());
            Next.release();
        }
    }
    if (FCellControls->Count() > 0) ShowCellControlRows(Real, false);
    // One compaction pass: the remaining rows move up over the listed ones.
    const int OldCount = RowCount();
    int W = Rows[0];
    for (int r = Rows[0], j = 0; r < OldCount; ++r) {
        if (j < int(Rows.size()) && Rows[j] == r) {
            ++j;
            continue;
        }
        FStore.SwapRows(W, r);
        SetRowHeights(W, RowHeights(r));
        ++W;
    }
    // The listed rows live on in their items.
    for (int r = W; r < OldCount; ++r) EmptyRow(r);
    SetStoreRowCount(W);
    KeepCurrentRow(SavedRow, SavedTop);
    EndUpdate();
    CellsChanged(Rect(0, Rows[0], ColCount() - 1, OldCount));
    CellControlsUpdate();
}

void TRezUzevirOraz::HideRowsBySelection(bool Selected) {
    // Flags are read before anything is hidden: hiding moves the current
    // cell, and with it a selection the flags may be taken from.
    TIntList Rows(0, 0);
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (GetRowSelect(r) == Selected) Rows.Add(r);
    HideRowList(&Rows);
}
