// TRezUzevirOraz: the small display and editing services the data model
// relies on: update bracket, repainting, date and time cells, change
// notification and text measures.
#include "RezGrid.h"

#include <algorithm>

#include "Reveduz.h"

void TRezUzevirOraz::BeginUpdate() {
    if (FUpdateCount == 0 && HandleAllocated()) Peer()->SetRedraw(false);
    ++FUpdateCount;
}

void TRezUzevirOraz::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    if (HandleAllocated()) {
        Peer()->SetRedraw(true);
        Invalidate();
        NCPaintProc();
    }
}

void TRezUzevirOraz::RepaintCell(int ACol, int ARow) {
    if (!HandleAllocated()) return;
    // A normal cell scrolled past the visible part needs no repaint.
    if (ACol >= TBaseGrid::FixedCols() && ACol > LeftCol() + VisibleColCount()) return;
    if (ARow >= TBaseGrid::FixedRows() && ARow > TopRow() + VisibleRowCount()) return;
    TBaseGrid::RepaintCell(ACol, ARow);
}

void TRezUzevirOraz::RepaintRow(int ARow) {
    if (!HandleAllocated()) return;
    const int Last = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
    InvalidateRect(BoxRect(0, ARow, Last, ARow), false);
}

void TRezUzevirOraz::SetDates(int ACol, int ARow, TDateTime Value) {
    SetCellEx(ACol, ARow, Value <= 0 && !FShowNullDates ? std::string() : DateToStr(Value));
}

void TRezUzevirOraz::SetTimes(int ACol, int ARow, TDateTime Value) { SetCellEx(ACol, ARow, TimeToStr(Value)); }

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
