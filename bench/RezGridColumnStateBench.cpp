// Applying a column layout line to a 500-column table in creation order:
// widths only, and widths with every column reordered (reversed: the worst
// case, about 1,000 single-column moves) and every third column hidden. The
// table has 5 empty rows or 100 filled ones, whose cells move with their
// columns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RezGrid.h"

namespace {

constexpr int StateCols = 500;

std::unique_ptr<TRezUzevirOraz> StateTable(int FilledRows, int Cols = StateCols) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(std::max(FilledRows, 5));
    for (int r = 0; r < FilledRows; ++r)
        for (int c = 0; c < G->ColCount(); ++c) G->SetGridCell(c, r, std::to_string(c));
    return G;
}

std::string StateLine(bool Reordered, int Cols = StateCols) {
    std::string Widths, Order, Shown;
    for (int i = 0; i < Cols; ++i) {
        const std::string Sep = i ? "," : "";
        Widths += Sep + std::to_string(20 + i % 50);
        Order += Sep + std::to_string(Reordered ? Cols - 1 - i : i);
        Shown += Sep + (Reordered && i % 3 == 0 ? "0" : "1");
    }
    return std::to_string(Cols) + "#" + Widths + "#" + Order + "#" + Shown;
}

void BM_StringToColumnStates(benchmark::State& State) {
    const std::string Line = StateLine(State.range(0) != 0);
    for (auto _ : State) {
        State.PauseTiming();
        auto G = StateTable(static_cast<int>(State.range(1)));
        State.ResumeTiming();
        G->StringToColumnStates(Line);
        benchmark::DoNotOptimize(G->ColCount());
        State.PauseTiming();
        G.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_StringToColumnStates)
    ->ArgNames({"reordered", "filled_rows"})
    ->ArgsProduct({{0, 1}, {0, 100}})
    ->Unit(benchmark::kMillisecond);

void BM_ColumnStatesToString(benchmark::State& State) {
    auto G = StateTable(0);
    G->StringToColumnStates(StateLine(true));
    for (auto _ : State) benchmark::DoNotOptimize(G->ColumnStatesToString());
}
BENCHMARK(BM_ColumnStatesToString)->Unit(benchmark::kMillisecond);

// The widest tables: every column reordered (reversed), 5 empty rows.
void BM_WideColumnStates(benchmark::State& State) {
    const int Cols = static_cast<int>(State.range(0));
    const std::string Line = StateLine(true, Cols);
    for (auto _ : State) {
        State.PauseTiming();
        auto G = StateTable(0, Cols);
        State.ResumeTiming();
        G->StringToColumnStates(Line);
        benchmark::DoNotOptimize(G->ColumnStatesToString());
        State.PauseTiming();
        G.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_WideColumnStates)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
