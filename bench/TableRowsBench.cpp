// Removing and inserting rows near the top of a large table with hidden
// columns: every row below moves once, so the time follows the row count.
#include "RezGrid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// MixedHeights: every row a height of its own, so that each moved row
// changes a height.
std::unique_ptr<TRezUzevirOraz> FilledTable(int Rows, bool MixedHeights = false) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(8);
    G->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < 8; ++c) G->SetGridCell(c, r, std::to_string(r * 8 + c));
        if (MixedHeights) G->SetRowHeights(r, 18 + r % 13);
    }
    G->GetCellProperties(2, 10)->SetFontSize(12);
    G->HideColumn(3);
    G->HideColumn(5);
    return G;
}

void BM_RemoveThenInsertRowsNearTop(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    auto G = FilledTable(Rows);
    for (auto _ : State) {
        G->RemoveRows(5, 10);
        G->InsertRows(5, 10, false);
    }
    State.SetComplexityN(Rows);
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * 2);
}
BENCHMARK(BM_RemoveThenInsertRowsNearTop)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_RemoveThenInsertRowsNearTopMixedHeights(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    auto G = FilledTable(Rows, true);
    for (auto _ : State) {
        G->RemoveRows(5, 10);
        G->InsertRows(5, 10, false);
    }
    State.SetComplexityN(Rows);
}
BENCHMARK(BM_RemoveThenInsertRowsNearTopMixedHeights)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_HideThenShowRowNearTop(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    auto G = FilledTable(Rows);
    for (auto _ : State) {
        G->HideRow(3);
        G->UnHideRow(3);
    }
    State.SetComplexityN(Rows);
}
BENCHMARK(BM_HideThenShowRowNearTop)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// A filter hides every other row in one list and shows them all again: one
// pass over the rows each way.
void BM_HideEveryOtherRowThenShowAll(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    auto G = FilledTable(Rows);
    TIntList List(0, 0);
    for (int r = 1; r < Rows; r += 2) List.Add(r);
    for (auto _ : State) {
        G->HideRowList(&List);
        G->UnHideRowList();
    }
    State.SetComplexityN(Rows);
}
BENCHMARK(BM_HideEveryOtherRowThenShowAll)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
