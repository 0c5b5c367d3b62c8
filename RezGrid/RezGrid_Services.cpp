// TRezUzevirOraz: the small services the data model relies on: change
// notification and text measures.
#include "RezGrid.h"

#include <algorithm>

#include "CodePage.h"
#include "Reveduz.h"

void TRezUzevirOraz::RegisterNotifier(TGridChangeNotifier* Notifier) {
    if (std::find(FNotifiers.begin(), FNotifiers.end(), Notifier) == FNotifiers.end())
        FNotifiers.push_back(Notifier);
}

void TRezUzevirOraz::UnRegisterNotifier(TGridChangeNotifier* Notifier) {
    FNotifiers.erase(std::remove(FNotifiers.begin(), FNotifiers.end(), Notifier), FNotifiers.end());
}

void TRezUzevirOraz::CellsChanged(const TRect& R) {
    if (OnCellsChanged) OnCellsChanged(this, R);
    // A notifier may unregister itself while it is told.
    const std::vector<TGridChangeNotifier*> Notifiers = FNotifiers;
    for (TGridChangeNotifier* N : Notifiers) N->CellsChanged(R);
    CalcFooter(-1);
}

void TRezUzevirOraz::CellsLoaded() { CalcFooter(-1); }

void TRezUzevirOraz::FloatFooterUpdate() {
    CalcFooter(-1);
    UpdateFooter();
}

int TRezUzevirOraz::MaxCharsInCol(int ACol) {
    std::size_t Result = 0;
    std::string Line;
    for (int r = 0; r < RowCount(); ++r) {
        std::string S = SaveCell(ACol, r);
        do {
            GetNextLine(S, FMultilinecells, Line);
            Result = std::max(Result, Utf8Length(Line));
        } while (!S.empty());
    }
    return static_cast<int>(Result);
}

// Lines of the tallest cell of the row, over the visible columns; 1 unless
// cells are multi-line.
int TRezUzevirOraz::MaxLinesInRow(int ARow) {
    int Result = 1;
    if (!FMultilinecells) return Result;
    for (int c = 0; c < ColCount(); ++c)
        Result = std::max(Result, LinesInText(GetCellEx(RemapCol(c), ARow), FMultilinecells));
    return Result;
}

int TRezUzevirOraz::MaxLinesInGrid() {
    int Result = 1;
    if (!FMultilinecells || ColCount() == 0) return Result;
    for (int r = 0; r < RowCount(); ++r) Result = std::max(Result, MaxLinesInRow(r));
    return Result;
}
