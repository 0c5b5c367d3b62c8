// TRezUzevirOraz: hiding the normal rows that fail the Filter conditions.
#include "RezGrid.h"

#include <cmath>

#include "CodePage.h"
#include "Reveduz.h"

namespace {

// The text without Prefix at its start and Suffix at its end; a suffix
// counts only where it first occurs.
void TrimAffixes(std::string& Text, const std::string& Prefix, const std::string& Suffix) {
    // A text shorter than the prefix compares unequal and stays whole. The suffix is then sought
    // in what is left.
    if (!Prefix.empty() && Text.compare(0, Prefix.size(), Prefix) == 0) Text.erase(0, Prefix.size());
    if (!Suffix.empty()) {
        // With the suffix "kg", "5 kg" becomes "5 ", but "kg 5 kg" stays, since the first hit is
        // at 0.
        const std::size_t P = Text.find(Suffix);
        if (P != std::string::npos && P + Suffix.size() == Text.size()) Text.erase(P);
    }
}

}  // namespace

// Folds the conditions from left to right without precedence, so A, OR B, AND C means (A or B) and
// C. With no condition the row passes, unless OnCustomFilter decides otherwise.
bool TRezUzevirOraz::MatchFilter(int ARow) {
    bool Result = true;
    for (int i = 0; i < FFilter->Count(); ++i) {
        const TFilterData* F = FFilter->Items(i);
        const int C = F->Column();
        std::string Text;
        switch (F->Data()) {
            case fcVirtual: Text = GetCellEx(C, ARow); break;
            case fcNormal: Text = GetGridCell(C, ARow); break;
            case fcStripHTML: Text = GetStrippedCell(C, ARow); break;
            case fcCalculated: Text = CalcCell(C, ARow); break;
        }
        // Decoded before the affixes are cut, so that they and the condition meet the readable
        // text.
        if (Text.find("|\\") != std::string::npos) Text = Utf16ToUtf8(DecodeWideStr(Text));
        TrimAffixes(Text, F->Prefix(), F->Suffix());
        bool Match = false;
        try {
            Match = MatchStrEx(F->Condition(), Text, F->CaseSensitive());
        } catch (...) {
            Match = false;   // a condition the matcher cannot read passes nothing
        }
        switch (F->Operation()) {
            case foSHORT: Result = Match; break;
            case foNONE: Result = Match; break;
            case foAND: Result = Result && Match; break;
            case foXOR: Result = Result != Match; break;
            case foOR: Result = Result || Match; break;
        }
        // Stands outside the switch so that it leaves the loop: a failed foSHORT condition ends
        // the evaluation with false.
        if (F->Operation() == foSHORT && !Match) break;
    }
    // Runs after an early end too, so the handler has the last word on each row.
    if (OnCustomFilter) OnCustomFilter(this, ARow, Result);
    return Result;
}

void TRezUzevirOraz::FilterRow(int ARow) {
    if (!MatchFilter(ARow)) HideRow(RemapRowInv(ARow));
}

void TRezUzevirOraz::ApplyFilter() {
    const int First = FixedRows(), Last = RowCount() - FixedFooters() - 1;
    const int N = Last - First + 1;
    // Rows are collected first and hidden together; hiding inside the loop would shift the indexes
    // still to be tested.
    TIntList Failing(0, 0);
    short Percent = 0;
    for (int r = First; r <= Last; ++r) {
        if (!MatchFilter(r)) Failing.Add(r);
        if (OnFilterProgress && N > 0) {
            // With 8 rows, the third gives 37.5, reported as 38.
            Percent = short(std::lround((r - First + 1) * 100.0 / N));
            OnFilterProgress(this, Percent);
        }
    }
    HideRowList(&Failing);
    if (OnFilterProgress && N > 0) OnFilterProgress(this, Percent);
}

void TRezUzevirOraz::SetFilterActive(bool Value) {
    if (Value != FFilterActive) {
        FFilterActive = Value;
        if (Value) {
            // Kept so that switching the filter off can put back the number of fixed rows.
            FFilterFixedRows = FixedRows();
            BeginUpdate();
            ApplyFilter();
            EndUpdate();
            FSelectionHidden = false;
        } else {
            UnHideRowList();
            if (FFilterFixedRows < RowCount()) SetFixedRows(FFilterFixedRows);
            if (FSelectionHidden) UnHideSelection();
        }
    }
    CalcFooter(-1);
}
