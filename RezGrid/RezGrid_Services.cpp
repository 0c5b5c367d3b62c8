// TRezUzevirOraz: the small services the data model relies on: change
// notification and text measures.
#include "RezGrid.h"

#include <algorithm>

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

void TRezUzevirOraz::FloatFooterUpdate() { CalcFooter(-1); }

namespace {

int Utf8Length(const std::string& S, std::size_t From, std::size_t To) {
    int N = 0;
    for (std::size_t i = From; i < To; ++i)
        if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80) ++N;
    return N;
}

// Characters of the longest line; lines end at CR LF or LF.
int LongestLine(const std::string& S) {
    int Longest = 0;
    std::size_t Start = 0;
    while (true) {
        std::size_t End = S.find('\n', Start);
        const bool Last = End == std::string::npos;
        std::size_t LineEnd = Last ? S.size() : End;
        if (LineEnd > Start && S[LineEnd - 1] == '\r') --LineEnd;
        Longest = std::max(Longest, Utf8Length(S, Start, LineEnd));
        if (Last) return Longest;
        Start = End + 1;
    }
}

}  // namespace

int TRezUzevirOraz::MaxCharsInCol(int ACol) {
    int Result = 0;
    for (int r = 0; r < RowCount(); ++r) Result = std::max(Result, LongestLine(GetCellEx(ACol, r)));
    return Result;
}

int TRezUzevirOraz::MaxLinesInRow(int ARow) {
    int Result = 1;
    for (int c = 0; c < ColCount(); ++c) Result = std::max(Result, LinesInText(GetCellEx(c, ARow), true));
    return Result;
}
