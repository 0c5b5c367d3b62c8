// TRezUzevirOraz: grouping rows by the values of a column into nodes, with
// optional summary rows, a second level of sub-groups, and calculations
// over each group's children.
#include "RezGrid.h"

#include <algorithm>
#include <vector>

#include "SysUtils.h"

namespace {

void ApplyRowColors(TRezUzevirOraz& G, int ARow, TColor Color, TColor ColorTo, TColor TextColor) {
    if (Color != clNone) G.SetRowColor(ARow, Color);
    if (ColorTo != clNone) G.SetRowColorTo(ARow, ColorTo);
    if (TextColor != clNone) G.SetRowFontColor(ARow, TextColor);
}

// Only the colours whose setting is set were given, so only those go.
void ResetRowColors(TRezUzevirOraz& G, int ARow, TColor Color, TColor ColorTo, TColor TextColor) {
    if (Color != clNone) G.SetRowColor(ARow, clNone);
    if (ColorTo != clNone) G.SetRowColorTo(ARow, clNone);
    if (TextColor != clNone) G.SetRowFontColor(ARow, clNone);
}

void ApplyCellColors(TRezUzevirOraz& G, int ACol, int ARow, TColor Color, TColor ColorTo, TColor TextColor) {
    if (Color != clNone) G.SetColors(ACol, ARow, Color);
    if (ColorTo != clNone) G.SetColorsTo(ACol, ARow, ColorTo);
    if (TextColor != clNone) G.SetFontColors(ACol, ARow, TextColor);
}

}  // namespace

// ---- Many rows at once ---------------------------------------------------------------------------

// Empty rows at the given places of the result (ascending), moving every
// other row once. Hidden rows, cell controls and modified-row flags are
// kept in step by inserting one row at a time instead.
void TRezUzevirOraz::InsertEmptyRows(const std::vector<int>& Positions) {
    if (Positions.empty()) return;
    if (NumHiddenRows() > 0 || FCellControls->Count() > 0 || FShowModified->Enabled()) {
        for (int P : Positions) InsertRows(P, 1, true);
        return;
    }
    const int N = int(Positions.size());
    for (int k = 0; k < N; ++k) SplitBlocksCutByRows(Positions[k] - k, Positions[k] - k, false);
    const int OldCount = RowCount();
    const int LastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    BeginUpdate();
    SetStoreRowCount(OldCount + N);
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    int Src = OldCount - 1, K = N - 1;
    for (int Dst = RowCount() - 1; Dst >= 0 && K >= 0; --Dst) {
        if (Positions[K] == Dst) {
            // What lies here was parked past the old last row or moved out already.
            EmptyRow(Dst);
            SetRowHeights(Dst, DefaultRowHeight());
            --K;
        } else {
            FStore.SwapRows(Dst, Src);
            SetRowHeights(Dst, RowHeights(Src));
            --Src;
        }
    }
    if (ColCount() > 0) SetColWidths(ColCount() - 1, LastWidth);
    EndUpdate();
    CellsChanged(Rect(0, Positions[0], ColCount() - 1, RowCount() - 1));
}

// Removes the given display rows (ascending) as removing them one by one
// would, moving every other row once.
void TRezUzevirOraz::RemoveRowsAt(const std::vector<int>& Rows, bool Child) {
    if (Rows.empty()) return;
    if (NumHiddenRows() > 0) {
        // Hidden rows keep their places between the rows around them.
        for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) {
            if (!Child) {
                RemoveRows(*It, 1);
                continue;
            }
            RemoveRowsInternal(*It, 1);
            --FMaxRowCount;
        }
        return;
    }
    const int N = int(Rows.size()), Count = RowCount();
    for (int R : Rows) SplitBlocksCutByRows(R, R, true);
    // With no hidden row the display rows are the real ones.
    if (FCellControls->Count() > 0) CellControlRowsRemoved(Rows);
    const int AllCols = GetAllColCount();
    for (int R : Rows) ClearPropRect(0, R, AllCols - 1, R);
    const int LastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    BeginUpdate();
    const int SavedTop = TopRow(), SavedRow = Row();
    if (!Child && FShowModified->Enabled()) {
        const int M = FModifiedRows->Count();
        int K = 0, Dst = 0;
        for (int i = 0; i < M; ++i) {
            if (K < N && Rows[K] == i) {
                ++K;
                continue;
            }
            FModifiedRows->SetInteger(Dst++, FModifiedRows->GetInteger(i));
        }
        while (FModifiedRows->Count() > Dst) FModifiedRows->Delete(FModifiedRows->Count() - 1);
    }
    // Rows to go gather past the kept ones, as one row's removal parks it.
    int K = 0, Dst = Rows[0];
    for (int Src = Rows[0]; Src < Count; ++Src) {
        if (K < N && Rows[K] == Src) {
            ++K;
            continue;
        }
        FStore.SwapRows(Dst, Src);
        SetRowHeights(Dst, RowHeights(Src));
        ++Dst;
    }
    for (int r = Dst; r < Count; ++r) EmptyRow(r);
    SetStoreRowCount(Count - N);
    FMaxRowCount -= N;
    KeepCurrentRow(SavedRow, SavedTop);
    if (ColCount() > 0) SetColWidths(ColCount() - 1, LastWidth);
    EndUpdate();
    CellsChanged(Rect(0, Rows[0], ColCount() - 1, Count - 1));
    if (Child) {
        if (RowCount() > 0 && RowCount() - 1 <= TopRow()) SetTopRow(std::max(FixedRows(), RowCount() - 1));
        CellControlsUpdate();
        return;
    }
    const int V = VisibleRowCount();
    if (TopRow() >= RowCount() - V + FixedRows() - 2 && RowCount() - V - 1 > 0)
        SetTopRow(std::max(FixedRows(), RowCount() - V + FixedRows() - 2));
    CellControlsUpdate();
    if (SearchFooterVisible()) AlignSearchPanel();
}

// ---- Grouping --------------------------------------------------------------------------------------

void TRezUzevirOraz::SetGroupColumn(int Value) {
    if (Value == -1) UnGroup();
    else if (Value > 0) Group(Value);
}

void TRezUzevirOraz::Group(int ACol) {
    if (ACol < FixedCols()) return;
    if (FGroupColumn > 0) UnGroup();
    if (RowCount() - FixedRows() - FixedFooters() <= 0 || ACol >= GetAllColCount()) return;
    BeginUpdate();
    FGroupColumn = ACol;
    FGroupColWidth = GetAllColWidths(ACol);
    FGroupColHeader = FixedRows() > 0 ? GetGridCell(ACol, 0) : std::string();
    FGroupColFooter = FixedFooters() > 0 ? GetGridCell(ACol, RowCount() - 1) : std::string();
    if (FSortSettings->AutoSortForGrouping()) {
        FSortSettings->SetColumn(ACol);
        try {
            QSort();
        } catch (...) {
            FGroupColumn = -1;
            EndUpdate();
            throw;
        }
    }
    const int HeaderCol = ACol == 1 ? 2 : 1;
    const bool Summary = FGrouping->Summary();

    // Runs of equal values; rows at the top with an empty value stay outside.
    struct TRun {
        int First, Count;
        std::string Value;
    };
    std::vector<TRun> Runs;
    std::string Prev;
    const int First = FixedRows(), Last = RowCount() - 1 - FixedFooters();
    for (int r = First; r <= Last; ++r) {
        std::string V = GetCellEx(ACol, r);
        if (V != Prev) Runs.push_back({r, 0, V});
        if (!Runs.empty()) ++Runs.back().Count;
        Prev = std::move(V);
    }
    // Places of the node and summary rows in the grouped table.
    std::vector<int> Inserted, Heads, Sums;
    int Added = 0;
    for (const TRun& R : Runs) {
        Heads.push_back(R.First + Added);
        Inserted.push_back(R.First + Added++);
        if (Summary) {
            Sums.push_back(R.First + R.Count + Added);
            Inserted.push_back(R.First + R.Count + Added++);
        }
    }
    InsertEmptyRows(Inserted);
    for (size_t g = 0; g < Runs.size(); ++g) {
        const int H = Heads[g];
        SetGridCell(HeaderCol, H, Runs[g].Value);
        AddNode(RemapRowInv(H), Runs[g].Count + 1);
        if (!FGrouping->MergeHeader())
            ApplyRowColors(*this, H, FGrouping->HeaderColor(), FGrouping->HeaderColorTo(), FGrouping->HeaderTextColor());
        if (Summary) {
            AddSummary(RemapRowInv(Sums[g]));
            if (!FGrouping->MergeSummary())
                ApplyRowColors(*this, Sums[g], FGrouping->SummaryColor(), FGrouping->SummaryColorTo(),
                               FGrouping->SummaryTextColor());
        }
    }
    RemoveCols(ACol, 1);
    const bool MergeSums = FGrouping->MergeSummary() && Summary;
    if (FGrouping->MergeHeader() || MergeSums) {
        for (int r = FixedRows(); r < RowCount(); ++r) {
            if (FGrouping->MergeHeader() && IsNode(r)) {
                MergeCells(1, r, ColCount() - 1, 1);
                ApplyCellColors(*this, 1, r, FGrouping->HeaderColor(), FGrouping->HeaderColorTo(),
                                FGrouping->HeaderTextColor());
            } else if (MergeSums && IsSummary(r)) {
                MergeCells(1, r, ColCount() - 1, 1);
                ApplyCellColors(*this, 1, r, FGrouping->SummaryColor(), FGrouping->SummaryColorTo(),
                                FGrouping->SummaryTextColor());
            }
        }
    }
    if (FixedRows() < RowCount()) SetRow(FixedRows());
    EndUpdate();
}

void TRezUzevirOraz::UnGroup() {
    if (FGroupColumn <= 0) return;
    ExpandAll();
    const int HeaderCol = FGroupColumn == 1 ? 2 : 1;
    InsertCols(FGroupColumn, 1);
    SetAllColWidths(FGroupColumn, FGroupColWidth);
    if (FixedRows() > 0) SetGridCell(FGroupColumn, 0, FGroupColHeader);
    if (FixedFooters() > 0) SetGridCell(FGroupColumn, RowCount() - 1, FGroupColFooter);
    BeginUpdate();
    // The walk runs over the rows as they stand; node and summary rows all
    // go together at the end. Meanwhile a place is counted as if the rows
    // to go above it were gone: Passed of them above the walk, and summary
    // rows marked below it (Pending, ascending, a few at a time).
    const bool Summary = FGrouping->Summary();
    const int Count = RowCount(), Footers = FixedFooters();
    std::vector<int> Gone, Pending;
    int Passed = 0;
    const auto Orig = [&](int Place) {
        int R = Place + Passed;
        for (int P : Pending) {
            if (P > R) break;
            ++R;
        }
        return R;
    };
    std::string Value;
    for (int R = FixedRows(); R < Count; ++R) {
        if (!Pending.empty() && Pending.front() == R) {
            Gone.push_back(R);
            Pending.erase(Pending.begin());
            ++Passed;
            continue;
        }
        const int Place = R - Passed;
        int Rows = Count - Passed - int(Pending.size());
        if (Place > Rows - 1 - Footers) break;
        TCellGraphic* G = NodeGraphic(R);
        if (!G) {
            SetGridCell(FGroupColumn, R, Value);
            continue;
        }
        if (Summary && Place + G->NodeSpan < Rows) {
            const int S = Orig(Place + G->NodeSpan);
            if (IsSummary(S)) {
                if (FGrouping->MergeSummary()) SplitCells(1, S);
                else
                    ResetRowColors(*this, S, FGrouping->SummaryColor(), FGrouping->SummaryColorTo(),
                                   FGrouping->SummaryTextColor());
                ClearPropCell(0, S);
                Pending.insert(std::upper_bound(Pending.begin(), Pending.end(), S), S);
                --Rows;
            }
        }
        Value = GetGridCell(HeaderCol, R);
        // The node goes: its rows' levels down by one.
        int Span = G->NodeSpan;
        if (Span <= 0) {
            Span = 1;
            while (Place + Span < Rows && !NodeGraphic(Orig(Place + Span))) ++Span;
        }
        for (int k = 0; k < Span && Place + k < Rows; ++k)
            if (TCellProperties* P = Props(0, Orig(Place + k))) P->SetNodeLevel(std::max(P->NodeLevel() - 1, 0));
        Props(0, R)->SetGraphicObject(nullptr);
        delete G;
        FNodeCount = std::max(FNodeCount - 1, 0);
        ClearPropCell(0, R);
        if (FGrouping->MergeHeader()) SplitCells(1, R);
        else ResetRowColors(*this, R, FGrouping->HeaderColor(), FGrouping->HeaderColorTo(), FGrouping->HeaderTextColor());
        Gone.push_back(R);
        ++Passed;
    }
    Gone.insert(Gone.end(), Pending.begin(), Pending.end());
    RemoveRowsAt(Gone, false);
    FGroupColumn = -1;
    EndUpdate();
    Invalidate();
}

// ---- Sub-groups ------------------------------------------------------------------------------------

void TRezUzevirOraz::SubGroupNode(int Head, int Span, int ACol) {
    AddNode(RemapRowInv(Head), Span);
    if (TCellGraphic* G = NodeGraphic(Head)) G->NodeTag = ACol;
}

void TRezUzevirOraz::SubGroupColour(int Head, int HeaderCol) {
    if (FGrouping->MergeHeader()) {
        MergeCells(HeaderCol, Head, ColCount() - HeaderCol, 1);
        ApplyCellColors(*this, HeaderCol, Head, FGrouping->HeaderColor(), FGrouping->HeaderColorTo(),
                        FGrouping->HeaderTextColor());
    } else {
        ApplyRowColors(*this, Head, FGrouping->HeaderColor(), FGrouping->HeaderColorTo(), FGrouping->HeaderTextColor());
    }
}

// A header row opens before each row whose value differs from the row
// above and before the first row under a node or summary row; the other
// rows' values go. The headers all go in at once, and each node around
// them grows by the headers inside it. Where one inserted row does more
// than that (hidden rows, contracted nodes, spans up to the next node,
// nodes not nested as their levels say, ExpandOne), the answer is false
// and nothing has changed.
bool TRezUzevirOraz::SubGroupInOnePass(int ACol, int& R, int& Header) {
    if (NumHiddenRows() > 0 || FCellNode->ExpandOne()) return false;
    const int First = FixedRows(), End = RowCount() - FixedFooters();
    struct TOpenNode {
        int End, Level, Added;
        TCellGraphic* G;
    };
    struct THead {
        int Before;   // the row it goes in above, as the rows stand now
        int Level;    // the enclosing node's level, -1 for none
        int Rows;     // rows of its group
        std::string Value;
    };
    std::vector<TOpenNode> Open, Passed;
    std::vector<THead> Heads;
    std::vector<int> Cleared;
    // Open holds the nodes around row o, innermost last.
    const auto Reach = [&](int o) {
        while (!Open.empty() && Open.back().End <= o) {
            Passed.push_back(Open.back());
            Open.pop_back();
        }
        TCellGraphic* G = NodeGraphic(o);
        if (!G) return true;
        const int Level = Props(0, o)->NodeLevel(), NodeEnd = o + G->NodeSpan;
        if (G->NodeSpan <= 0 || G->NodeContracted || Level != int(Open.size()) + 1 ||
            (!Open.empty() && NodeEnd > Open.back().End))
            return false;
        Open.push_back({NodeEnd, Level, 0, G});
        return true;
    };
    if (First < End && !Reach(First)) return false;
    int MarkedHead = -1;   // a node or summary row below the last header
    bool Opening = First < RowCount() && (IsNode(First) || IsSummary(First));
    std::string Prev;
    for (int o = First + 1; o < End; ++o) {
        if (!Reach(o)) return false;
        if (IsNode(o) || IsSummary(o)) {
            MarkedHead = o;
            Opening = true;
            Prev.clear();
            continue;
        }
        std::string V = GetGridCell(ACol, o);
        if (V != Prev || Opening) {
            Heads.push_back({o, Open.empty() ? -1 : Open.back().Level, 0, V});
            for (TOpenNode& N : Open) ++N.Added;
            MarkedHead = -1;
        }
        Opening = false;
        if (MarkedHead < 0 && !Heads.empty()) ++Heads.back().Rows;
        Cleared.push_back(o);
        Prev = std::move(V);
    }
    // Nothing has changed before here.
    for (int o : Cleared) SetGridCell(ACol, o, "");
    std::vector<int> Places;
    for (size_t k = 0; k < Heads.size(); ++k) Places.push_back(Heads[k].Before + int(k));
    InsertEmptyRows(Places);
    Passed.insert(Passed.end(), Open.begin(), Open.end());
    for (const TOpenNode& N : Passed) {
        N.G->NodeSpan += N.Added;
        N.G->NodeSubCount += N.Added;
    }
    const int HeaderCol = ACol + 1;
    for (size_t k = 0; k < Heads.size(); ++k) {
        const int H = Places[k];
        if (Heads[k].Level >= 0) GetCellProperties(0, H)->SetNodeLevel(Heads[k].Level);
        SetGridCell(HeaderCol, H, Heads[k].Value);
        SubGroupColour(H, HeaderCol);
        // The last header's group is closed by SubGroup, unless a node or summary row closed it.
        if (k + 1 < Heads.size() || MarkedHead >= 0) SubGroupNode(H, Heads[k].Rows + 1, ACol);
    }
    R = std::max(End, First + 1) + int(Heads.size());
    if (MarkedHead >= 0) Header = MarkedHead + int(Heads.size());
    else Header = Heads.empty() ? -1 : Places.back();
    return true;
}

// The same walk a row at a time, for the tables SubGroupInOnePass leaves.
void TRezUzevirOraz::SubGroupRowByRow(int ACol, int& R, int& Header) {
    const int HeaderCol = ACol + 1;
    const auto Marked = [this](int Row) { return IsNode(Row) || IsSummary(Row); };
    std::string Prev;
    R = FixedRows() + 1;
    Header = -1;
    // Set when the row comes right below a node or summary row: it opens a
    // sub-group even with an empty value, so the walk always moves on.
    bool Open = false;
    while (R < RowCount() - FixedFooters()) {
        const std::string V = GetGridCell(ACol, R);
        const bool Skip = V == Prev && !Marked(R) && !Open;
        Open = false;
        if (!Skip) {
            if (Header >= 0 && !Marked(Header)) SubGroupNode(Header, R - Header, ACol);
            if (!Marked(R)) {
                InsertChildRow(RemapRowInv(R), 0);
                SetGridCell(HeaderCol, R, V);
                SubGroupColour(R, HeaderCol);
            }
            Header = R;
            ++R;
        }
        if (R < RowCount() && !Marked(R - 1)) {
            Prev = GetGridCell(ACol, R);
            SetGridCell(ACol, R, "");
            ++R;
        } else {
            Prev.clear();
            Open = true;
        }
    }
}

void TRezUzevirOraz::SubGroup(int ACol) {
    if (ACol < FixedCols() || ACol + 1 >= GetAllColCount()) return;
    BeginUpdate();
    FGroupColumn = ACol;
    FGroupColWidth = GetAllColWidths(ACol);
    FGroupColHeader = FixedRows() > 0 ? GetGridCell(ACol, 0) : std::string();
    FGroupColFooter = FixedFooters() > 0 ? GetGridCell(ACol, RowCount() - 1) : std::string();
    const int HeaderCol = ACol + 1;
    const auto Marked = [this](int Row) { return IsNode(Row) || IsSummary(Row); };
    // Where the walk ended, and the last header or node or summary row it met.
    int R = 0, Header = -1;
    if (!SubGroupInOnePass(ACol, R, Header)) SubGroupRowByRow(ACol, R, Header);
    if (Header < 0 || !IsSummary(Header)) {
        if (Header < 0) {
            InsertChildRow(RemapRowInv(R), 0);
            SubGroupNode(R, 2, ACol);
            if (R + 1 < RowCount()) {
                SetGridCell(HeaderCol, R, GetGridCell(ACol, R + 1));
                SetGridCell(ACol, R + 1, "");
            }
        } else if (!IsNode(Header)) {
            SubGroupNode(Header, R - Header, ACol);
            SubGroupColour(Header, HeaderCol);
        }
        if (R - 1 >= 0 && R - 1 < RowCount() && !Marked(R - 1)) SetGridCell(ACol, R - 1, "");
    }
    if (FGrouping->Summary()) {
        InsertRows(R, 1, true);
        AddSummary(RemapRowInv(R));
        if (FGrouping->MergeSummary()) {
            MergeCells(HeaderCol, R, ColCount() - HeaderCol, 1);
            ApplyCellColors(*this, HeaderCol, R, FGrouping->SummaryColor(), FGrouping->SummaryColorTo(),
                            FGrouping->SummaryTextColor());
        } else {
            ApplyRowColors(*this, R, FGrouping->SummaryColor(), FGrouping->SummaryColorTo(),
                           FGrouping->SummaryTextColor());
        }
    }
    if (FixedRows() < RowCount()) SetRow(FixedRows());
    EndUpdate();
}

void TRezUzevirOraz::SubUnGroup(int ACol) {
    ExpandAll();
    // The tagged node rows all go together at the end; Passed of them lie
    // above the walk. Open holds the node rows above the walk that stay,
    // nearest last, to find the parents whose spans lose a row.
    struct TOpen {
        int Place;
        TCellProperties* P;
        TCellGraphic* G;
    };
    std::vector<TOpen> Open;
    std::vector<int> Gone;
    int Passed = 0;
    const int Count = RowCount(), Last = Count - 1 - FixedFooters();
    std::string Value;
    for (int R = FixedRows(); R <= Last; ++R) {
        const int Place = R - Passed;
        TCellGraphic* G = NodeGraphic(R);
        if (!G) {
            SetGridCell(ACol, R, Value);
            continue;
        }
        if (G->NodeTag != ACol) {
            Open.push_back({Place, Props(0, R), G});
            continue;
        }
        Value = GetGridCell(ACol + 1, R);
        int Span = G->NodeSpan;
        if (Span <= 0) {
            Span = 1;
            while (R + Span < Count && !NodeGraphic(R + Span)) ++Span;
        }
        for (int r = R; r < R + Span && r < Count; ++r)
            if (TCellProperties* P = Props(0, r)) P->SetNodeLevel(std::max(P->NodeLevel() - 1, 0));
        Props(0, R)->SetGraphicObject(nullptr);
        delete G;
        FNodeCount = std::max(FNodeCount - 1, 0);
        if (FGrouping->MergeHeader()) SplitCells(ACol + 1, R);
        else ResetRowColors(*this, R, FGrouping->HeaderColor(), FGrouping->HeaderColorTo(), FGrouping->HeaderTextColor());
        // The parent is the nearest node above that reaches this row (or
        // runs to the next node); its own parents above it lose the row too.
        int Up = -1;
        if (FNodeCount > 0)
            while (!Open.empty()) {
                const TOpen& E = Open.back();
                if (E.G->NodeSpan <= 0 || E.Place + E.G->NodeSpan > Place) {
                    Up = int(Open.size()) - 1;
                    break;
                }
                Open.pop_back();
            }
        while (Up >= 0) {
            TOpen& E = Open[size_t(Up)];
            if (E.G->NodeSpan > 1) {
                --E.G->NodeSpan;
                --E.G->NodeSubCount;
            }
            const int Level = E.P->NodeLevel();
            if (Level < 2) break;
            int Next = Up - 1;
            while (Next >= 0 && (Open[size_t(Next)].P->NodeLevel() >= Level || Open[size_t(Next)].G->NodeSpan <= 0 ||
                                 Open[size_t(Next)].Place + Open[size_t(Next)].G->NodeSpan <= E.Place))
                --Next;
            Up = Next;
        }
        Gone.push_back(R);
        ++Passed;
    }
    RemoveRowsAt(Gone, true);
}

// ---- Group calculations -----------------------------------------------------------------------------

void TRezUzevirOraz::GroupCalc(int ACol, int Kind) {
    int R = FixedRows();
    while (R < RowCount()) {
        if (!IsNode(R) || GetNodeState(R)) {
            ++R;
            continue;
        }
        // A span of 0 reaches the next node row, as everywhere else.
        const int End = NodeEnd(R);
        const int Target = FGrouping->Summary() ? End : R;
        if (Target < RowCount()) {
            switch (Kind) {
                case 1: SetFloats(ACol, Target, ColumnSum(ACol, R + 1, End - 1)); break;
                case 2: SetFloats(ACol, Target, ColumnAvg(ACol, R + 1, End - 1)); break;
                case 3: SetFloats(ACol, Target, ColumnMin(ACol, R + 1, End - 1)); break;
                case 4: SetFloats(ACol, Target, ColumnMax(ACol, R + 1, End - 1)); break;
                case 5: SetInts(ACol, Target, End - 1 - R); break;
                case 6: SetFloats(ACol, Target, ColumnCustomCalc(ACol, R + 1, End - 1)); break;
                default: break;
            }
        }
        R = std::max(End, R + 1);
    }
}
