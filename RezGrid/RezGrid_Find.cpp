// TRezUzevirOraz: the cell search (Find and its variants) and the row
// lookup by prefix (Search).
#include "RezGrid.h"

#include "CodePage.h"
#include "Reveduz.h"
#include "Zezedozo.h"

namespace {

// The text `""` stands for an empty cell.
const std::string EmptyCellText = "\"\"";
// The UTF-16 twin of EmptyCellText. MatchCell compares the whole search text with either one, so
// quotes inside a longer text are searched for literally.
const std::u16string EmptyCellWide = u"\"\"";

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "añb" has 4 bytes and gives
// 3.
std::size_t CharCount(const std::string& S) {
    std::size_t N = 0;
    for (unsigned char C : S) N += (C & 0xC0) != 0x80;
    return N;
}

// The first Chars characters of S.
std::string FirstChars(const std::string& S, std::size_t Chars) {
    std::size_t i = 0;
    for (std::size_t Seen = 0; i < S.size(); ++i) {
        // Seen advances on lead bytes only, so the cut falls before a whole character. For "añb"
        // and 2 characters the loop stops at byte 3, the "b", and returns "añ".
        if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80 && Seen++ == Chars) break;
    }
    return S.substr(0, i);
}

}  // namespace

TPoint TRezUzevirOraz::Find(TPoint Start, const std::string& Text, TFindParams Params) {
    // FindNext passes FFindText itself as Text, so Text has to be read before FFindText is changed
    // in any other way. MatchCell upper-cases the cell text under the same option.
    FFindText = Params.Contains(fnMatchCase) ? Text : AnsiUpperCase(Text);
    // A wide text left from FindWide would otherwise still be checked by MatchCell, and a
    // left-over `""` would turn this search into one for empty cells.
    FFindWideText.clear();
    ExportNotification(esExportStart, -1);
    const TPoint Found = FindInt(Start, false, Params);
    ExportNotification(Found.X < 0 ? esExportDone : esExportFail, -1);
    return Found;
}

TPoint TRezUzevirOraz::FindWide(TPoint Start, const std::u16string& Text, TFindParams Params) {
    // The UTF-8 form is still needed: MatchCell uses it for the empty-cell mark and for regular
    // expressions, also in a wide search.
    const std::string Narrow = Utf16ToUtf8(Text);
    FFindText = Params.Contains(fnMatchCase) ? Narrow : AnsiUpperCase(Narrow);
    FFindWideText = Text;
    return FindInt(Start, true, Params);
}

TPoint TRezUzevirOraz::FindFirst(const std::string& Text, TFindParams Params) {
    // The position -1, -1 tells FindInt to begin at the corner of the range and to test that cell
    // too. Other starts are stepped past.
    FFindPos = Find(TPoint{-1, -1}, Text, Params);
    return FFindPos;
}

// A miss stores -1, -1, so the call after it starts again from the beginning of the range.
TPoint TRezUzevirOraz::FindNext() {
    // FFindText is stored upper-cased already where that matters.
    FFindPos = Find(FFindPos, FFindText, FFindParams);
    return FFindPos;
}

// Works in four stages: the options set the bounds, the start moves one cell on, the bounds are
// cut to the cells that exist, and the scan tests cells until one matches. Coordinates are
// displayed indexes unless fnIncludeHiddenColumns or fnIncludeHiddenRows makes that axis a real
// one.
TPoint TRezUzevirOraz::FindInt(TPoint Start, bool Wide, TFindParams P) {
    const TPoint None{-1, -1};
    // MatchCell and FindCellText read the options from this field, so it must be set before the
    // scan.
    FFindParams = P;
    if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() == FixedRows() || RowCount() == 0) return None;

    const bool Backward = P.Contains(fnBackward);
    int FirstCol, LastCol, FirstRow, LastRow;
    if (P.Contains(fnIncludeFixed)) {
        FirstCol = 0;
        LastCol = ColCount() - 1;
        FirstRow = 0;
        LastRow = RowCount() - 1;
    } else {
        FirstCol = FixedCols();
        LastCol = ColCount() - 1 - FixedRightCols();
        FirstRow = FixedRows();
        LastRow = RowCount() - 1 - FixedFooters();
    }
    if (P.Contains(fnSelectedCells)) {
        const TGridRect S = Selection();
        FirstCol = S.Left;
        FirstRow = S.Top;
        LastCol = S.Right;
        LastRow = S.Bottom;
    }
    // With 10 shown columns, 2 hidden and 1 fixed on the right, LastCol goes from 8 to 10.
    if (P.Contains(fnIncludeHiddenColumns)) LastCol += NumHiddenColumns();
    // Hidden rows are there to be read by real index only; without that
    // option rows past the row count do not exist.
    const bool RealRows = P.Contains(fnIncludeHiddenRows);
    if (RealRows) LastRow += NumHiddenRows();
    const int AllCols = P.Contains(fnIncludeHiddenColumns) ? GetAllColCount() : ColCount();
    const int AllRows = RealRows ? GetAllRowCount() : RowCount();

    // Restrictions narrow the bounds before the start steps on, so that
    // FindNext moves along the restricted row or column instead of
    // finding the same cell again.
    bool RowFixed = false, ColFixed = false;
    int OnlyRow = 0, OnlyCol = 0;
    if (P.Contains(fnFindInCurrentRow)) RowFixed = true, OnlyRow = Row();
    if (P.Contains(fnFindInPresetRow)) {
        // A preset row outside the grid has no cells to scan.
        if (FFindPresetRow < 0 || FFindPresetRow >= AllRows) return None;
        // Tested after the current row, so a preset row wins when both options are set.
        RowFixed = true, OnlyRow = FFindPresetRow;
    }
    if (P.Contains(fnFindInCurrentCol)) ColFixed = true, OnlyCol = Col();
    if (P.Contains(fnFindInPresetCol)) {
        if (FFindPresetCol < 0 || FFindPresetCol >= AllCols) return None;
        ColFixed = true, OnlyCol = FFindPresetCol;
    }
    if (RowFixed) FirstRow = LastRow = OnlyRow;
    if (ColFixed) FirstCol = LastCol = OnlyCol;

    int X, Y;
    const bool Rows = P.Contains(fnDirectionLeftRight);
    // A start that is not fresh may step just outside the bounds. With LastCol 5, going right from
    // (5, 3) gives X = 6: the inner loop finds nothing to do in row 3 and the outer one moves on
    // to row 4 at its first column. The other directions rely on the same effect.
    const bool Fresh = Start.X == -1 && Start.Y == -1;
    if (Fresh) {
        X = Backward ? LastCol : FirstCol;
        Y = Backward ? LastRow : FirstRow;
    } else if (Rows && !Backward) {
        if (Start.X <= LastCol) X = Start.X + 1, Y = Start.Y;
        else if (Start.Y <= LastRow) X = Start.X, Y = Start.Y + 1;
        else X = FirstCol, Y = FirstRow;
    } else if (Rows) {
        if (Start.X >= FirstCol) X = Start.X - 1, Y = Start.Y;
        else if (Start.Y >= FirstRow) X = Start.X, Y = Start.Y - 1;
        else X = LastCol, Y = LastRow;
    } else if (!Backward) {
        if (Start.Y <= LastRow) X = Start.X, Y = Start.Y + 1;
        else if (Start.X <= LastCol) X = Start.X + 1, Y = Start.Y;
        else X = FirstCol, Y = FirstRow;
    } else {
        if (Start.Y >= FirstRow) X = Start.X, Y = Start.Y - 1;
        else if (Start.X >= FirstCol) X = Start.X - 1, Y = Start.Y;
        else X = LastCol, Y = LastRow;
    }
    // A start in another row (column) begins in the restricted one.
    if (RowFixed && !Fresh && Start.Y != OnlyRow) Y = OnlyRow;
    if (ColFixed && !Fresh && Start.X != OnlyCol) X = OnlyCol;
    // Never past the cells that exist.
    FirstCol = std::max(FirstCol, 0);
    FirstRow = std::max(FirstRow, 0);
    // Only the bounds are cut, not X and Y; a start outside them makes the loop conditions fail
    // instead of reading a missing cell.
    LastCol = std::min(LastCol, AllCols - 1);
    LastRow = std::min(LastRow, AllRows - 1);

    const int Step = Backward ? -1 : 1;
    TPoint Found = None;
    // The export state is sent for each tested cell, not once per row, and before the cell is
    // compared.
    auto Test = [&](int C, int R) {
        ExportNotification(esExportNewRow, R);
        if (!MatchCell(C, R, Wide)) return false;
        Found = TPoint{C, R};
        return true;
    };
    if (Rows) {
        // C0 equals X in the first row only; later rows begin at this column. The break leaves
        // just the inner loop, so the outer condition looks at Found as well.
        const int RowFirstCol = P.Contains(fnFindInCurrentCol) ? Col() : (Backward ? LastCol : FirstCol);
        for (int R = Y, C0 = X; FirstRow <= R && R <= LastRow && Found.X < 0; R += Step, C0 = RowFirstCol)
            for (int C = C0; FirstCol <= C && C <= LastCol; C += Step)
                if (!IsIgnoredColumn(C) && Test(C, R)) break;
    } else {
        const int ColFirstRow = P.Contains(fnFindInCurrentRow) ? Row() : (Backward ? LastRow : FirstRow);
        for (int C = X, R0 = Y; FirstCol <= C && C <= LastCol && Found.X < 0; C += Step, R0 = ColFirstRow)
            for (int R = R0; FirstRow <= R && R <= LastRow; R += Step)
                if (Test(C, R)) break;
    }
    if (Found.X < 0) return None;
    // Stored here too, so that a hit of Find or FindWide called directly becomes the start for
    // FindNext.
    FFindPos = Found;
    if (!P.Contains(fnAutoGoto)) return Found;

    int TargetRow = Found.Y;
    if (RealRows) {
        // A row inside a closed node can be shown by opening the node; the next check sees whether
        // that was enough.
        if (NumHiddenRows() > 0 && IsHiddenRow(Found.Y) && HasNodes()) ExpandNodeHolding(Found.Y);
        // A row still hidden has no place to move to.
        if (IsHiddenRow(Found.Y)) return Found;
        TargetRow = DisplRowIndex(Found.Y);
    }
    int TargetCol = Found.X;
    // The focus needs a displayed column; for a hit in a hidden column it stays in the current
    // one.
    if (P.Contains(fnIncludeHiddenColumns)) TargetCol = IsHiddenColumn(Found.X) ? Col() : RemapColInv(Found.X);
    if (FMouseActions->DisjunctRowSelect()) {
        // The found row replaces the selected rows instead of joining them.
        ClearRowSelect();
        if (TargetRow >= 0 && TargetRow < RowCount()) SetRowSelect(TargetRow, true);
    } else if (TargetRow >= 0 && TargetRow < RowCount() && TargetCol >= 0 && TargetCol < ColCount()) {
        FocusCell(TargetCol, TargetRow);
    }
    return Found;
}

// Expands the innermost shown node whose block of real rows holds ARow.
void TRezUzevirOraz::ExpandNodeHolding(int ARow) {
    const int AllRows = GetAllRowCount();
    // Later holders overwrite earlier ones, which leaves the innermost. For row 18, a node at 10
    // with span 20 ends at 30 and holds it, then a node at 15 with span 5 ends at 20 and takes
    // over.
    int Holder = -1;
    for (int R = FixedRows(); R < RowCount(); ++R) {
        if (!IsNode(R)) continue;
        const int Real = RemapRowInv(R);
        // Nodes are met in rising real order, so none after this one can hold the row. A node at
        // ARow itself does not count as its holder.
        if (Real >= ARow) break;
        int End = AllRows;   // a span of 0 runs up to the next node
        if (GetNodeSpan(R) > 0) {
            End = Real + GetNodeSpan(R);
        } else {
            for (int N = R + 1; N < RowCount(); ++N)
                if (IsNode(N)) {
                    End = RemapRowInv(N);
                    break;
                }
        }
        if (ARow < End) Holder = Real;
    }
    if (Holder >= 0) ExpandNode(Holder);
}

std::string TRezUzevirOraz::FindCellText(int ACol, int ARow, bool& Exists) {
    const TFindParams P = FFindParams;
    const bool RealRows = P.Contains(fnIncludeHiddenRows);
    const int C = P.Contains(fnIncludeHiddenColumns) ? ACol : RemapCol(ACol);
    // Exists separates a missing cell from an empty one; without it a search for `""` would report
    // cells that are not there.
    Exists = ARow >= 0 && ARow < (RealRows ? GetAllRowCount() : RowCount()) && C >= 0 && C < GetAllColCount();
    if (!Exists) return std::string();
    return RealRows ? GetCellsEx(C, ARow) : GetCellEx(C, ARow);
}

bool TRezUzevirOraz::MatchCell(int ACol, int ARow, bool Wide) {
    const TFindParams P = FFindParams;
    bool Exists = false;
    std::string Text = FindCellText(ACol, ARow, Exists);
    if (!Exists) return false;
    if (!P.Contains(fnMatchCase)) Text = AnsiUpperCase(Text);
    if (P.Contains(fnIgnoreHTMLTags)) Text = HTMLStrip(Text);
    // Compared after the tags are stripped, so with fnIgnoreHTMLTags a cell of nothing but tags
    // counts as empty.
    if (FFindText == EmptyCellText) return Text.empty();

    std::u16string WText;
    if (Wide || FFindWideText == EmptyCellWide) {
        const int C = P.Contains(fnIncludeHiddenColumns) ? ACol : RemapCol(ACol);
        WText = P.Contains(fnIncludeHiddenRows) ? GetWideCellsEx(C, ARow) : GetWideCells(C, ARow);
    }
    if (FFindWideText == EmptyCellWide) return WText.empty();
    // Returns before the start and full tests, so fnMatchStart and fnMatchFull have no effect on a
    // regular expression.
    if (P.Contains(fnMatchRegular)) return MatchStrEx(FFindText, Text, P.Contains(fnMatchCase));

    std::size_t Pos;   // 1-based, 0 when absent
    if (Wide) {
        Pos = StrPosWide(FFindWideText, WText);
    } else {
        // std::string::find returns 0 for an empty text, which would match each cell; an empty
        // search text is made to match none.
        const std::size_t At = FFindText.empty() ? std::string::npos : Text.find(FFindText);
        Pos = At == std::string::npos ? 0 : At + 1;
    }
    if (P.Contains(fnMatchStart) ? Pos != 1 : Pos == 0) return false;
    if (P.Contains(fnMatchFull)) return Wide ? FFindWideText == WText : FFindText == Text;
    return true;
}

// Cell text is upper-cased but Prefix is not, so the caller has to pass it in upper case. An empty
// prefix matches the first normal row; no match gives -1.
int TRezUzevirOraz::Search(const std::string& Prefix) {
    if (RowCount() < 2) return -1;
    // The first normal column serves unless a sort is shown: then it is the sort column, or the
    // first sort index when indexes are shown and there is one.
    int Key = FixedCols();
    if (FSortSettings->Show()) {
        if (!FSortSettings->IndexShow()) Key = FSortSettings->Column();
        else if (FSortIndexes->Count() > 0) Key = FSortIndexes->GetSortColumns(0);
    }
    const std::size_t Chars = CharCount(Prefix);
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (AnsiUpperCase(FirstChars(GetStrippedCell(Key, r), Chars)) == Prefix) return r;
    return -1;
}
