// Moving a column of a table of up to a million rows (the cells of every row
// move, so it should grow linearly with the rows), and counting the selected
// cells of a 1,000 x 10 selection.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "RezGrid.h"

namespace {

std::unique_ptr<TRezUzevirOraz> Filled(int Cols, int Rows) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    G->BeginUpdate();
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) G->SetGridCell(c, r, std::to_string(r) + "-" + std::to_string(c));
    G->EndUpdate();
    G->SortSettings()->SetColumn(4);
    return G;
}

// One move per iteration; moving back and forth keeps the table as it was.
void BM_MoveColumn(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    auto G = Filled(10, Rows);
    bool Back = false;
    for (auto _ : State) {
        if (Back)
            G->MoveColumn(7, 2);
        else
            G->MoveColumn(2, 7);
        Back = !Back;
    }
    State.SetComplexityN(Rows);
}
BENCHMARK(BM_MoveColumn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SelectedCellsCount(benchmark::State& State) {
    auto G = Filled(11, 1001);
    G->SetSelection(TGridRect{1, 1, 10, 1000});
    for (auto _ : State) benchmark::DoNotOptimize(G->GetSelectedCellsCount());
}
BENCHMARK(BM_SelectedCellsCount)->Unit(benchmark::kMillisecond);

}  // namespace
