// TRezUzevirOraz: highlight and mark tags around matches in cell texts,
// and the cell checker run over ranges of cells.
#include "RezGrid.h"

#include "Rzgcheck.h"
#include "Zezedozo.h"

namespace {

// Both kinds of tag are written into the cell text itself. Because the names differ, highlights
// can be removed while marks stay, and the other way round.
const std::string HiTag = "hi";
const std::string MarkTag = "e";

}  // namespace

// ---- Ranges ----------------------------------------------------------------------------------

std::vector<int> TRezUzevirOraz::RangeColumns(int From, int To, bool Hidden) {
    std::vector<int> Cols;
    // Two numberings meet here. Without Hidden, the bounds are display columns and each is mapped
    // to its stored column. With Hidden, stored columns are listed directly and the end moves out
    // by the number hidden: display columns 1 to 5 with 2 hidden become stored columns 1 to 7.
    if (Hidden) To += NumHiddenColumns();
    for (int c = std::max(From, 0); c <= To; ++c) Cols.push_back(Hidden ? c : RemapCol(c));
    return Cols;
}

TGridRect TRezUzevirOraz::WholeRange(bool DoFixed) {
    // Bounds are inclusive, hence the -1. With 10 columns, 1 fixed on the left and 1 on the right,
    // the normal range is 1 to 8. A grid of fixed rows only gives a bottom above its top, which
    // RewriteCells treats as empty.
    if (DoFixed) return TGridRect{0, 0, ColCount() - 1, RowCount() - 1};
    return TGridRect{FixedCols(), FixedRows(), ColCount() - 1 - FixedRightCols(), RowCount() - 1 - FixedFooters()};
}

// The one path by which tags get into cells or out of them. Cols holds stored column numbers, so
// display columns must go through RangeColumns first; they are not checked against the column
// count here. Rows are cut to the grid, so a row outside it changes nothing.
void TRezUzevirOraz::RewriteCells(const std::vector<int>& Cols, int FromRow, int ToRow,
                                  const std::function<std::string(const std::string&)>& Rewrite) {
    if (ToRow < FromRow || Cols.empty()) return;
    for (int r = std::max(FromRow, 0); r <= ToRow && r < RowCount(); ++r) {
        for (int c : Cols) {
            const std::string Old = GetCellEx(c, r);
            std::string New = Rewrite(Old);
            // A cell without a match keeps its stored text as it is.
            if (New != Old) SetCellEx(c, r, New);
        }
    }
}

// ---- Text --------------------------------------------------------------------------------------

std::string TRezUzevirOraz::HilightText(bool CaseSensitive, const std::string& Text, const std::string& Search) {
    // Works on the given string alone and touches no cell.
    return HiLight(Text, Search, HiTag, CaseSensitive);
}

std::string TRezUzevirOraz::MarkText(bool CaseSensitive, const std::string& Text, const std::string& Search) {
    return HiLight(Text, Search, MarkTag, CaseSensitive);
}

std::string TRezUzevirOraz::UnHilightText(const std::string& Text) { return UnHiLight(Text, HiTag); }

std::string TRezUzevirOraz::UnMarkText(const std::string& Text) { return UnHiLight(Text, MarkTag); }

// ---- Cells ---------------------------------------------------------------------------------------

void TRezUzevirOraz::MarkCells(const std::string& Text, const std::string& Tag, bool CaseSensitive, int FromCol,
                               int FromRow, int ToCol, int ToRow) {
    // The bounds are display columns, so hidden columns inside the range are passed over.
    RewriteCells(RangeColumns(FromCol, ToCol, false), FromRow, ToRow,
                 [&](const std::string& S) { return HiLight(S, Text, Tag, CaseSensitive); });
}

void TRezUzevirOraz::UnMarkCells(const std::string& Tag, int FromCol, int FromRow, int ToCol, int ToRow) {
    // Tag has to be the one given to MarkCells; other tags stay in the text.
    RewriteCells(RangeColumns(FromCol, ToCol, false), FromRow, ToRow,
                 [&](const std::string& S) { return UnHiLight(S, Tag); });
}

void TRezUzevirOraz::HilightInCell(bool CaseSensitive, int ACol, int ARow, const std::string& Search) {
    // ACol is used as a stored column, without mapping, as in the other methods for a single cell
    // or column.
    RewriteCells({ACol}, ARow, ARow, [&](const std::string& S) { return HiLight(S, Search, HiTag, CaseSensitive); });
}

void TRezUzevirOraz::MarkInCell(bool CaseSensitive, int ACol, int ARow, const std::string& Search) {
    RewriteCells({ACol}, ARow, ARow, [&](const std::string& S) { return HiLight(S, Search, MarkTag, CaseSensitive); });
}

void TRezUzevirOraz::UnHilightInCell(int ACol, int ARow) {
    RewriteCells({ACol}, ARow, ARow, [](const std::string& S) { return UnHiLight(S, HiTag); });
}

void TRezUzevirOraz::UnMarkInCell(int ACol, int ARow) {
    RewriteCells({ACol}, ARow, ARow, [](const std::string& S) { return UnHiLight(S, MarkTag); });
}

// ---- Columns, rows and the grid ----------------------------------------------------------------
// Only the removal over rows and the grid, and the highlight of the normal
// grid, reach the hidden columns.

void TRezUzevirOraz::HilightInCol(bool DoFixed, bool CaseSensitive, int ACol, const std::string& Search) {
    const TGridRect R = WholeRange(DoFixed);
    // Only the rows of the range are used: DoFixed decides about fixed rows and footers, while
    // ACol is processed even if it is a fixed column.
    RewriteCells({ACol}, R.Top, R.Bottom,
                 [&](const std::string& S) { return HiLight(S, Search, HiTag, CaseSensitive); });
}

void TRezUzevirOraz::MarkInCol(bool DoFixed, bool CaseSensitive, int ACol, const std::string& Search) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells({ACol}, R.Top, R.Bottom,
                 [&](const std::string& S) { return HiLight(S, Search, MarkTag, CaseSensitive); });
}

void TRezUzevirOraz::UnHilightInCol(bool DoFixed, int ACol) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells({ACol}, R.Top, R.Bottom, [](const std::string& S) { return UnHiLight(S, HiTag); });
}

void TRezUzevirOraz::UnMarkInCol(bool DoFixed, int ACol) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells({ACol}, R.Top, R.Bottom, [](const std::string& S) { return UnHiLight(S, MarkTag); });
}

void TRezUzevirOraz::HilightInRow(bool DoFixed, bool CaseSensitive, int ARow, const std::string& Search) {
    const TGridRect R = WholeRange(DoFixed);
    // Here DoFixed decides only about the columns; ARow is taken as given, even if it is a fixed
    // row.
    RewriteCells(RangeColumns(R.Left, R.Right, false), ARow, ARow,
                 [&](const std::string& S) { return HiLight(S, Search, HiTag, CaseSensitive); });
}

void TRezUzevirOraz::MarkInRow(bool DoFixed, bool CaseSensitive, int ARow, const std::string& Search) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells(RangeColumns(R.Left, R.Right, false), ARow, ARow,
                 [&](const std::string& S) { return HiLight(S, Search, MarkTag, CaseSensitive); });
}

void TRezUzevirOraz::UnHilightInRow(bool DoFixed, int ARow) {
    const TGridRect R = WholeRange(DoFixed);
    // Hidden columns are included, because a column may have been highlighted before it was hidden
    // and would show old tags on its return.
    RewriteCells(RangeColumns(R.Left, R.Right, true), ARow, ARow,
                 [](const std::string& S) { return UnHiLight(S, HiTag); });
}

void TRezUzevirOraz::UnMarkInRow(bool DoFixed, int ARow) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells(RangeColumns(R.Left, R.Right, true), ARow, ARow,
                 [](const std::string& S) { return UnHiLight(S, MarkTag); });
}

void TRezUzevirOraz::HilightInGrid(bool DoFixed, bool CaseSensitive, const std::string& Search) {
    const TGridRect R = WholeRange(DoFixed);
    // With fixed cells included, the highlight goes to the visible columns only; without them it
    // also reaches the hidden ones.
    RewriteCells(RangeColumns(R.Left, R.Right, !DoFixed), R.Top, R.Bottom,
                 [&](const std::string& S) { return HiLight(S, Search, HiTag, CaseSensitive); });
}

void TRezUzevirOraz::MarkInGrid(bool DoFixed, bool CaseSensitive, const std::string& Search) {
    const TGridRect R = WholeRange(DoFixed);
    // Marks, unlike highlights, are set in visible columns whatever DoFixed says.
    RewriteCells(RangeColumns(R.Left, R.Right, false), R.Top, R.Bottom,
                 [&](const std::string& S) { return HiLight(S, Search, MarkTag, CaseSensitive); });
}

void TRezUzevirOraz::UnHilightInGrid(bool DoFixed) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells(RangeColumns(R.Left, R.Right, true), R.Top, R.Bottom,
                 [](const std::string& S) { return UnHiLight(S, HiTag); });
}

void TRezUzevirOraz::UnMarkInGrid(bool DoFixed) {
    const TGridRect R = WholeRange(DoFixed);
    RewriteCells(RangeColumns(R.Left, R.Right, true), R.Top, R.Bottom,
                 [](const std::string& S) { return UnHiLight(S, MarkTag); });
}

// ---- Cell checker --------------------------------------------------------------------------------

void TRezUzevirOraz::SetCellChecker(TRezUzevirOrazCheck* Value) {
    // Setting the same checker again leaves its registration alone. On a change the old one is
    // released before the new one is asked to report its end.
    if (Value == FCellChecker) return;
    if (FCellChecker) FCellChecker->RemoveFreeNotification(this);
    FCellChecker = Value;
    if (Value) Value->FreeNotification(this);
}

bool TRezUzevirOraz::CheckCell(int ACol, int ARow) {
    // Without a checker nothing can be objected to, so the cell counts as unchanged.
    if (!FCellChecker) return true;
    const std::string Read = GetCellEx(ACol, ARow);
    if (FCellChecker->GotoCell()) {
        // ACol is a stored column while FocusCell wants a display column. If the mapping falls
        // outside the grid, the focus stays where it is and the text is checked all the same.
        const int C = RemapColInv(ACol);
        if (C >= 0 && C < ColCount() && ARow >= 0 && ARow < RowCount()) FocusCell(C, ARow);
    }
    std::string Result = Read;
    if (FCellChecker->UseCorrect()) Result = FCellChecker->Correct(ACol, ARow, Read);
    // Both are given the text read; the marked text wins.
    if (FCellChecker->UseMarkError()) Result = FCellChecker->MarkError(ACol, ARow, Read);
    SetCellEx(ACol, ARow, Result);
    // True means the text came through unchanged. If "teh" is read and corrected to "the", the
    // cell holds "the" and the result is false.
    return Result == Read;
}

bool TRezUzevirOraz::CheckCells(int FromCol, int FromRow, int ToCol, int ToRow) {
    if (!FCellChecker) return true;
    // Kept locally so that StopCheck reaches the checker that was started, even if the property is
    // changed during the run.
    TRezUzevirOrazCheck* Checker = FCellChecker;
    Checker->StartCheck();
    // Remembered because CheckCell moves the focus from cell to cell when GotoCell is set.
    const int SavedCol = Col(), SavedRow = Row();
    bool Unchanged = true;
    // The mapping to stored columns happens here, once; CheckCell expects them already mapped.
    const std::vector<int> Cols = RangeColumns(FromCol, ToCol, false);
    for (int r = std::max(FromRow, 0); r <= ToRow && r < RowCount(); ++r)
        for (int c : Cols)
            if (!CheckCell(c, r)) Unchanged = false;
    // Reached only after the whole range: a changed cell clears the result but does not stop the
    // loop.
    Checker->StopCheck();
    // The focus goes back only if the checker moved it, and only if the old position still lies
    // within the grid.
    if (Checker->GotoCell() && SavedCol < ColCount() && SavedRow < RowCount()) FocusCell(SavedCol, SavedRow);
    return Unchanged;
}

bool TRezUzevirOraz::CheckCol(bool DoFixed, int ACol) {
    const TGridRect R = WholeRange(DoFixed);
    // The column as stored, like a single cell.
    const int C = RemapColInv(ACol);
    // CheckCells maps its columns itself, so it must get the display column; passing ACol would
    // map it twice and check another column when some are hidden.
    return CheckCells(C, R.Top, C, R.Bottom);
}

bool TRezUzevirOraz::CheckRow(bool DoFixed, int ARow) {
    const TGridRect R = WholeRange(DoFixed);
    // DoFixed widens only the columns; ARow is checked even if it is a fixed row.
    return CheckCells(R.Left, ARow, R.Right, ARow);
}

bool TRezUzevirOraz::CheckGrid(bool DoFixed) {
    const TGridRect R = WholeRange(DoFixed);
    // Covers the visible columns only, since CheckCells leaves hidden ones out.
    return CheckCells(R.Left, R.Top, R.Right, R.Bottom);
}
