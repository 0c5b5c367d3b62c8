// TRezUzevirOraz: rows and columns marked one by one, the per-row modified
// mark, moving the current cell, and cells read and written as dates.
#include "RezGrid.h"

#include <algorithm>
#include <cstdlib>

#include "RezObj.h"
#include "SysUtils.h"

namespace {

// Keeps marks for single rows and columns as one byte each, in vectors that this helper grows on
// demand, so an index never touched reads as unmarked. Row marks are mirrored in FSelectedRowList,
// and SetRowSelect and ClearRowSelect change both together. With disjunct selection off, the row
// methods work on the grid's ordinary selection instead. Callers check for a negative index first,
// and the returned reference holds only until the vector grows again.
unsigned char& Flag(std::vector<unsigned char>& Flags, int Index) {
    if (int(Flags.size()) <= Index) Flags.resize(std::size_t(Index) + 1, 0);
    return Flags[std::size_t(Index)];
}

}  // namespace

// ---- Rows ----------------------------------------------------------------------------------

bool TRezUzevirOraz::GetRowSelect(int ARow) {
    // Hidden rows count too: with 10 rows in the table and 3 hidden, 0 to 12 are valid.
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) throw EZozUruvIrado("Invalid row accessed");
    if (FMouseActions->DisjunctRowSelect()) return Flag(FRowSelect, ARow) != 0;
    // A selection may run upwards, with Top below Bottom, hence the min and max.
    const TGridRect S = Selection();
    return ARow >= std::min(S.Top, S.Bottom) && ARow <= std::max(S.Top, S.Bottom);
}

// OnRowDisjunctSelect may refuse the change through Allow. OnRowDisjunctSelected follows every
// accepted call, even one that leaves the state as it was.
void TRezUzevirOraz::SetRowSelect(int ARow, bool State) {
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) throw EZozUruvIrado("Invalid row accessed");
    bool Allow = true;
    if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, ARow, State, Allow);
    if (!Allow) return;
    // Fetched only after the handler has run: a handler that marks a higher row can grow the
    // vector, and an earlier reference would dangle.
    unsigned char& F = Flag(FRowSelect, ARow);
    if (State) {
        if (!F) RepaintRow(ARow);
        F = 1;
        // Marking a row twice must not list it twice.
        if (!FSelectedRowList->HasValue(ARow)) FSelectedRowList->Add(ARow);
    } else {
        if (F) RepaintRow(ARow);
        F = 0;
        FSelectedRowList->DeleteValue(ARow);
    }
    if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

void TRezUzevirOraz::SelectRows(int ARow, int ACount) {
    if (!FMouseActions->DisjunctRowSelect()) {
        // Row 3 with a count of 4 selects rows 3 to 6, from the first scrolling column to the
        // last.
        SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow + ACount - 1});
        return;
    }
    // Only the start is clipped, not the end: row -2 with a count of 5 marks rows 0, 1 and 2.
    for (int r = std::max(ARow, 0); r < ARow + ACount; ++r) {
        // Persistent marks are stored under the number RemapRowInv gives, the others under the
        // row's present place.
        const int Real = FMouseActions->RowSelectPersistent() ? RemapRowInv(r) : r;
        if (Real < RowCount()) SetRowSelect(Real, true);
    }
}

void TRezUzevirOraz::UnSelectRows(int ARow, int ACount) {
    if (!FMouseActions->DisjunctRowSelect()) return;
    for (int r = std::max(ARow, 0); r < ARow + ACount; ++r) {
        const int Real = FMouseActions->RowSelectPersistent() ? RemapRowInv(r) : r;
        if (Real < RowCount()) SetRowSelect(Real, false);
    }
}

// Clears without asking or telling the row events, unlike unmarking through SetRowSelect.
void TRezUzevirOraz::ClearRowSelect() {
    for (std::size_t r = 0; r < FRowSelect.size(); ++r) {
        if (!FRowSelect[r]) continue;
        RepaintRow(int(r));
        FRowSelect[r] = 0;
    }
    FSelectedRowList->Clear();
}

// With All, rows outside the selection lose their marks; without it, the selected rows are added
// to those already marked. Each row goes through SetRowSelect, so its events fire row by row.
void TRezUzevirOraz::SelectToRowSelect(bool All) {
    const TGridRect S = Selection();
    const int Top = std::min(S.Top, S.Bottom), Bottom = std::max(S.Top, S.Bottom);
    for (int r = FixedRows(); r < RowCount(); ++r) {
        const bool Inside = r >= Top && r <= Bottom;
        if (!All && !Inside) continue;
        SetRowSelect(FMouseActions->RowSelectPersistent() ? RemapRowInv(r) : r, Inside);
    }
}

int TRezUzevirOraz::GetRowSelectCount() {
    if (FMouseActions->DisjunctRowSelect()) return int(std::count(FRowSelect.begin(), FRowSelect.end(), 1));
    const TGridRect S = Selection();
    // Top 7 and Bottom 4 give 3 + 1 = 4 rows.
    return std::abs(S.Bottom - S.Top) + 1;
}

// ---- Columns -------------------------------------------------------------------------------

bool TRezUzevirOraz::GetColSelect(int ACol) {
    if (ACol < 0 || ACol >= ColCount()) throw EZozUruvIrado("Invalid column accessed");
    return Flag(FColSelect, ACol) != 0;
}

// Columns have neither events nor a list beside the flags, so the flag is the whole state.
void TRezUzevirOraz::SetColSelect(int ACol, bool State) {
    if (ACol < 0 || ACol >= ColCount()) throw EZozUruvIrado("Invalid column accessed");
    unsigned char& F = Flag(FColSelect, ACol);
    if ((F != 0) != State) RepaintCol(ACol);
    F = State ? 1 : 0;
}

void TRezUzevirOraz::SelectCols(int ACol, int ACount) {
    if (!FMouseActions->DisjunctColSelect()) {
        SetSelection(TGridRect{ACol, FixedRows(), ACol + ACount - 1, RowCount() - 1});
        return;
    }
    // Columns beyond either end are skipped, as SetColSelect would throw for them.
    for (int c = std::max(ACol, 0); c < ACol + ACount && c < ColCount(); ++c) SetColSelect(c, true);
}

void TRezUzevirOraz::UnSelectCols(int ACol, int ACount) {
    if (!FMouseActions->DisjunctColSelect()) return;
    for (int c = std::max(ACol, 0); c < ACol + ACount && c < ColCount(); ++c) SetColSelect(c, false);
}

void TRezUzevirOraz::ClearColSelect() {
    for (std::size_t c = 0; c < FColSelect.size(); ++c) {
        if (!FColSelect[c]) continue;
        RepaintCol(int(c));
        FColSelect[c] = 0;
    }
}

// The column counterpart of SelectToRowSelect, with the same meaning of All; fixed columns are
// never touched.
void TRezUzevirOraz::SelectToColSelect(bool All) {
    const TGridRect S = Selection();
    const int Left = std::min(S.Left, S.Right), Right = std::max(S.Left, S.Right);
    for (int c = FixedCols(); c < ColCount(); ++c) {
        const bool Inside = c >= Left && c <= Right;
        if (All || Inside) SetColSelect(c, Inside);
    }
}

// Counts marks even with disjunct column selection off, where GetRowSelectCount would measure the
// selection.
int TRezUzevirOraz::GetColSelectCount() { return int(std::count(FColSelect.begin(), FColSelect.end(), 1)); }

// ---- Current cell and range ----------------------------------------------------------------

void TRezUzevirOraz::SelectRange(int FromCol, int ToCol, int FromRow, int ToRow) {
    // The range is set last, because moving the current cell reduces the selection to that cell.
    SetRow(ToRow);
    SetCol(ToCol);
    SetSelection(TGridRect{FromCol, FromRow, ToCol, ToRow});
}

void TRezUzevirOraz::FocusCell(int ACol, int ARow) { TCustomGrid::FocusCell(ACol, ARow, true); }

// ---- Modified rows -------------------------------------------------------------------------

int TRezUzevirOraz::ModifiedRowCount() {
    int N = 0;
    for (int i = 0; i < FModifiedRows->Count(); ++i)
        if (FModifiedRows->GetInteger(i) == 1) ++N;
    return N;
}

// The list grows only as far as rows have been set, so a row past its end is simply unmodified,
// and a negative one is no error here.
bool TRezUzevirOraz::GetRowModified(int ARow) {
    return ARow >= 0 && ARow < FModifiedRows->Count() && FModifiedRows->GetInteger(ARow) == 1;
}

void TRezUzevirOraz::SetRowModified(int ARow, bool Value) {
    // The list has one entry per row: a row outside the table would write
    // before it or grow it without bound.
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) throw EZozUruvIrado("Invalid row accessed");
    while (FModifiedRows->Count() <= ARow) FModifiedRows->Add(0);
    // The entry exists by now: for row 5 and a list of 2, four zeros were added.
    FModifiedRows->SetInteger(ARow, Value ? 1 : 0);
    RepaintCell(0, ARow);
}

// ---- Dates and times -----------------------------------------------------------------------

TDateTime TRezUzevirOraz::GetDates(int ACol, int ARow) { return StrToDate(Cells(ACol, ARow)); }

void TRezUzevirOraz::SetDates(int ACol, int ARow, TDateTime Value) {
    // The workbook import relies on empty text for dates of 0 or below.
    SetCellEx(ACol, ARow, Value <= 0 && !FShowNullDates ? std::string() : DateToStr(Value));
}

TDateTime TRezUzevirOraz::GetTimes(int ACol, int ARow) { return StrToTime(Cells(ACol, ARow)); }

// The cell keeps only the text, so the date part of Value is lost.
void TRezUzevirOraz::SetTimes(int ACol, int ARow, TDateTime Value) { SetCellEx(ACol, ARow, TimeToStr(Value)); }
