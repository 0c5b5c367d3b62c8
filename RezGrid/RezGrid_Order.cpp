// Column order: which original column each position shows, moving columns
// and rows, and putting the columns back in their original order.
#include <algorithm>
#include <vector>

#include "RezGrid.h"
#include "Reveduz.h"

namespace {

std::vector<int> OrderList(const TIntList& L) {
    std::vector<int> V;
    for (int p = 0; p < L.Count(); ++p) V.push_back(L.GetInteger(p));
    return V;
}

// Where line V ends up when line From moves to To: the lines after From up
// to and including To shift one place back towards From.
int Follow(int V, int From, int To) {
    if (V == From) return To;
    if (From < To && V > From && V <= To) return V - 1;
    if (From > To && V >= To && V < From) return V + 1;
    return V;
}

// The column (row) of each control placed in a cell follows the move.
void FollowMove(TControlList& L, int TControlItem::*Line, int From, int To) {
    if (From == To) return;
    for (int i = 0; i < L.Count(); ++i) {
        int& V = L.GetControl(i)->*Line;
        V = Follow(V, From, To);
    }
}

}  // namespace

void TRezUzevirOraz::SetColumnOrder() {
    FColumnOrder->Clear();
    for (int c = 0; c < ColCount(); ++c) FColumnOrder->Add(c);
}

int TRezUzevirOraz::ColumnPosition(int ACol) {
    if (ColCount() < 1) return -1;
    for (int p = 0; p < FColumnOrder->Count(); ++p)
        if (FColumnOrder->GetInteger(p) == ACol) return p;
    return -1;
}

int TRezUzevirOraz::ColumnAtPosition(int APos) { return FColumnOrder->GetInteger(APos); }

void TRezUzevirOraz::MoveColumn(int FromIndex, int ToIndex) {
    if (FColumnOrder->Count() == 0) SetColumnOrder();
    // Controls keep real columns.
    const int RealFrom = RemapCol(FromIndex), RealTo = RemapCol(ToIndex);
    TCustomGrid::MoveColumn(FromIndex, ToIndex);
    FollowMove(*FCellControls, &TControlItem::X, RealFrom, RealTo);
    CellControlsUpdate();
}

void TRezUzevirOraz::ColumnMoved(int FromIndex, int ToIndex) {
    const int RF = RemapCol(FromIndex), RT = RemapCol(ToIndex);
    // The list may be shorter than the columns when columns were added since it was filled.
    if (FColumnOrder->Count() > std::max(RF, RT)) {
        const int Moved = FColumnOrder->GetInteger(RF);
        FColumnOrder->Delete(RF);
        FColumnOrder->Insert(RT, Moved);
    }
    if (FEnhRowColMove) FColRowMoved = true;
    FStore.MoveCol(RF, RT);
    // Hidden columns between the two move one place with their neighbours.
    // The tables end at the last column that can be hidden.
    const int Lo = std::min(RF, RT), Hi = std::min(std::max(RF, RT), MaxVisibleCols - 2);
    if (Lo <= Hi) {
        auto Rotate = [&](auto& Table) {
            if (RF < RT)
                std::rotate(Table.begin() + Lo, Table.begin() + Lo + 1, Table.begin() + Hi + 1);
            else
                std::rotate(Table.begin() + Lo, Table.begin() + Hi, Table.begin() + Hi + 1);
        };
        Rotate(FVisibleCol);
        Rotate(FHiddenColWidths);
        FVisibleCol[std::min(RT, Hi)] = true;   // a display column is visible
    }
    for (int i = 0; i < FHiddenRowList->Count(); ++i) {
        TStringList* Items = HiddenItem(i)->Items();
        if (std::max(RF, RT) < Items->Count()) Items->Move(RF, RT);
    }
    // With hidden columns the owner hears of the real columns.
    TCustomDrawGrid::ColumnMoved(RF, RT);

    // The sort stays on the column it was on.
    if (FSortSettings->Column() >= 0) FSortSettings->SetColumn(Follow(FSortSettings->Column(), RF, RT));
    if (FSortSettings->IndexShow())
        for (int i = 0; i < FSortIndexes->Count(); ++i)
            FSortIndexes->SetSortColumns(i, Follow(FSortIndexes->GetSortColumns(i), RF, RT));
    if (FFloatingFooter->Visible()) FFooterPanel->Invalidate();
}

bool TRezUzevirOraz::OntoFooterRow(int ToIndex) const {
    return FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow &&
           ToIndex == RowCount() - 1;
}

void TRezUzevirOraz::RowMoved(int FromIndex, int ToIndex) {
    if (FUndoingRowMove) return;
    if (OntoFooterRow(ToIndex)) {
        // A drag of the class library has moved the heights and the current
        // row already: the reverse move puts them back.
        FUndoingRowMove = true;
        try {
            TCustomGrid::MoveRow(ToIndex, FromIndex);
        } catch (...) {
            FUndoingRowMove = false;
            throw;
        }
        FUndoingRowMove = false;
        return;
    }
    // The owner hears of the move once, after everything moved.
    TMovedEvent Handler = std::move(OnRowMoved);
    OnRowMoved = nullptr;
    try {
        TBaseGrid::RowMoved(FromIndex, ToIndex);
    } catch (...) {
        OnRowMoved = std::move(Handler);
        throw;
    }
    OnRowMoved = std::move(Handler);
    if (FEnhRowColMove) FColRowMoved = true;
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TRezUzevirOraz::MoveRow(int FromIndex, int ToIndex) {
    if (OntoFooterRow(ToIndex)) return;
    // Controls keep real rows. The shown rows between move one place along
    // the display; hidden rows among them stay where they are.
    const int Lo = std::min(FromIndex, ToIndex), Hi = std::max(FromIndex, ToIndex);
    std::vector<int> Reals;
    if (FCellControls->Count() > 0 && Lo >= 0 && Hi < RowCount())
        for (int d = Lo; d <= Hi; ++d) Reals.push_back(RemapRowInv(d));
    TCustomGrid::MoveRow(FromIndex, ToIndex);
    for (int i = 0; i < FCellControls->Count() && !Reals.empty(); ++i) {
        int& Y = FCellControls->GetControl(i)->Y;
        const auto It = std::lower_bound(Reals.begin(), Reals.end(), Y);
        if (It == Reals.end() || *It != Y) continue;
        int d = Lo + static_cast<int>(It - Reals.begin());
        if (d == FromIndex) d = ToIndex;
        else d += FromIndex > ToIndex ? 1 : -1;
        Y = Reals[d - Lo];
    }
    CellControlsUpdate();
}

// With the list a whole arrangement of the columns, the moves that reset it
// end with the column at position j at position list[j]: that is done in one
// pass, when nothing else hears of each move (no owner event, no hidden
// columns or rows whose tables follow each move).
bool TRezUzevirOraz::PermuteToColumnOrder() {
    const int N = ColCount();
    if (FColumnOrder->Count() != N || OnColumnMoved || FNumHidden != 0 || FHiddenRowList->Count() != 0) return false;
    std::vector<int> Dest = OrderList(*FColumnOrder);
    std::vector<bool> Seen(static_cast<std::size_t>(N), false);
    bool Moves = false;
    for (int j = 0; j < N; ++j) {
        const int D = Dest[static_cast<std::size_t>(j)];
        if (D < 0 || D >= N || Seen[static_cast<std::size_t>(D)]) return false;
        Seen[static_cast<std::size_t>(D)] = true;
        Moves = Moves || D != j;
    }
    if (!Moves) return true;
    const auto Follow = [&Dest, N](int C) { return C >= 0 && C < N ? Dest[static_cast<std::size_t>(C)] : C; };
    PermuteColumnLayout(Dest);
    FStore.PermuteCols(Dest);
    SetColumnOrder();
    for (int i = 0; i < FCellControls->Count(); ++i) {
        int& X = FCellControls->GetControl(i)->X;
        X = Follow(X);
    }
    if (FEnhRowColMove) FColRowMoved = true;
    if (FSortSettings->Column() >= 0) FSortSettings->SetColumn(Follow(FSortSettings->Column()));
    if (FSortSettings->IndexShow())
        for (int i = 0; i < FSortIndexes->Count(); ++i)
            FSortIndexes->SetSortColumns(i, Follow(FSortIndexes->GetSortColumns(i)));
    if (FFloatingFooter->Visible()) FFooterPanel->Invalidate();
    CellControlsUpdate();
    InvalidateGrid();
    ColWidthsChanged();
    return true;
}

void TRezUzevirOraz::ResetColumnOrder() {
    if (FColumnOrder->Count() == 0) {
        SetColumnOrder();
        return;
    }
    if (PermuteToColumnOrder()) return;
    // A damaged list (duplicate entries) can keep "moving" a column onto an
    // equal one forever: a pass that leaves the list as it was ends the
    // reset, and the number of passes is bounded besides.
    const int Positions = std::min(ColCount(), FColumnOrder->Count());
    for (int Pass = 0; Pass <= 2 * Positions + 2; ++Pass) {
        const std::vector<int> Before = OrderList(*FColumnOrder);
        bool Moved = false;
        for (int p = 0; p < std::min(ColCount(), FColumnOrder->Count()); ++p) {
            const int Target = FColumnOrder->GetInteger(p);
            if (Target < p && Target >= 0) {
                MoveColumn(p, Target);
                Moved = true;
            }
        }
        if (!Moved || OrderList(*FColumnOrder) == Before) return;
    }
}

// ---- Current cell and wide texts

void TRezUzevirOraz::SetRowEx(int Value) {
    SetRow(Value);
    if (Row() != FPrevRow && OnRowUpdate) {
        OnRowUpdate(this, FPrevRow, Row());
        FPrevRow = Row();
    }
}

void TRezUzevirOraz::UpdateEditMode() { SelectCell(Col(), Row()); }

void TRezUzevirOraz::ScreenToCell(TPoint ScreenPoint, int& ACol, int& ARow) {
    const TPoint P = ScreenToClient(ScreenPoint);
    MouseToCell(P.X, P.Y, ACol, ARow);
}

std::u16string TRezUzevirOraz::GetWideCellsEx(int ACol, int ARow) { return DecodeWideStr(GetCellsEx(ACol, ARow)); }

void TRezUzevirOraz::SetWideCellsEx(int ACol, int ARow, const std::u16string& Value) {
    SetCellsEx(ACol, ARow, EncodeWideStr(Value));
}

std::u16string TRezUzevirOraz::GetWideCells(int ACol, int ARow) { return DecodeWideStr(GetCellEx(ACol, ARow)); }

void TRezUzevirOraz::SetWideCells(int ACol, int ARow, const std::u16string& Value) {
    SetGridCell(ACol, ARow, EncodeWideStr(Value));
}

bool TRezUzevirOraz::InSizeZone(int X, int Y) {
    int C = -1, R = -1;
    MouseToCell(X, Y, C, R);
    if (C < 0 || R < 0) return false;
    const TRect Cell = CellRect(C, R);
    bool Result = false;
    if (R <= FixedRows() && Options().Contains(goColSizing))
        Result = std::abs(X - Cell.Left) < 4 || std::abs(X - Cell.Right) < 4;
    if (C <= FixedCols() && Options().Contains(goRowSizing))
        Result = std::abs(Y - Cell.Top) < 4 || std::abs(Y - Cell.Bottom) < 4;
    return Result;
}

void TRezUzevirOraz::ScrollInView(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
    const int VisCols = std::max(VisibleColCount(), 1);
    const int VisRows = std::max(VisibleRowCount(), 1);
    if (ACol < LeftCol() || ACol >= LeftCol() + VisCols) {
        SetCol(ACol);
        SetLeftCol(std::max(FixedCols(), std::min(ACol - VisCols / 2, ColCount() - (VisCols - 1))));
    }
    if (ARow < TopRow() || ARow >= TopRow() + VisRows) {
        SetRowEx(ARow);
        SetTopRow(std::max(FixedRows(), std::min(ARow - VisRows / 2, RowCount() - (VisRows - 1))));
    }
}
