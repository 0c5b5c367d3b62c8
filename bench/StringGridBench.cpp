// The string grid's cell store: filling and reading a million cells, and
// row and column moves on a 100,000-row grid. Inserting or deleting a row
// moves row handles, so its cost follows the rows, not the columns.
#include "Grids.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
class TBenchGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    using TCustomGrid::DeleteRow;
    using TCustomGrid::MoveColumn;
    using TCustomGrid::MoveRow;
};

std::unique_ptr<TBenchGrid> FilledGrid(int Cols, int Rows)
{
    auto grid = std::make_unique<TBenchGrid>(nullptr);
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            grid->SetCells(c, r, std::to_string(r * Cols + c));
    return grid;
}

std::size_t ReadAll(const TStringGrid& Grid)
{
    std::size_t total = 0;
    for (int r = 0; r < Grid.RowCount(); ++r)
        for (int c = 0; c < Grid.ColCount(); ++c)
            total += Grid.Cells(c, r).size();
    return total;
}

void BM_FillAndReadMillionCells(benchmark::State& state)
{
    const int cols = 10, rows = 100000;
    for (auto _ : state) {
        auto grid = FilledGrid(cols, rows);
        benchmark::DoNotOptimize(ReadAll(*grid));
    }
    state.SetItemsProcessed(state.iterations() * cols * rows);
}
BENCHMARK(BM_FillAndReadMillionCells)->Unit(benchmark::kMillisecond);

// Writing and reading every cell of a grid that already holds them: the
// store's own cost, without the first touch of fresh memory.
void BM_RewriteAndReadMillionCells(benchmark::State& state)
{
    const int cols = 10, rows = 100000;
    auto grid = FilledGrid(cols, rows);
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid->SetCells(c, r, std::to_string(r + c));
        benchmark::DoNotOptimize(ReadAll(*grid));
    }
    state.SetItemsProcessed(state.iterations() * cols * rows);
}
BENCHMARK(BM_RewriteAndReadMillionCells)->Unit(benchmark::kMillisecond);

// The same texts in one flat vector: what the memory alone costs on this machine.
void BM_FlatVectorBaseline(benchmark::State& state)
{
    const int cells = 1000000;
    for (auto _ : state) {
        std::vector<std::string> texts(cells);
        for (int i = 0; i < cells; ++i)
            texts[i] = std::to_string(i);
        std::size_t total = 0;
        for (const std::string& t : texts)
            total += t.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_FlatVectorBaseline)->Unit(benchmark::kMillisecond);

// Inserts a row below the fixed row (count + 1, then the new last row moves
// to the top) and deletes it again. Args: columns, rows. Ten times the
// columns should cost the same, ten times the rows ten times as much.
void BM_InsertDeleteTopRow(benchmark::State& state)
{
    const int cols = int(state.range(0)), rows = int(state.range(1));
    auto grid = FilledGrid(cols, rows);
    for (auto _ : state) {
        grid->SetRowCount(grid->RowCount() + 1);
        grid->MoveRow(grid->RowCount() - 1, 1);
        grid->DeleteRow(1);
    }
    benchmark::DoNotOptimize(grid->Cells(0, 1));
}
BENCHMARK(BM_InsertDeleteTopRow)
    ->Args({10, 100000})
    ->Args({100, 100000})
    ->Args({10, 10000})
    ->Unit(benchmark::kMicrosecond);

void BM_MoveColumn(benchmark::State& state)
{
    const int cols = 10, rows = 100000;
    auto grid = FilledGrid(cols, rows);
    for (auto _ : state) {
        grid->MoveColumn(1, cols - 1);
        grid->MoveColumn(cols - 1, 1);
    }
    benchmark::DoNotOptimize(grid->Cells(1, 1));
}
BENCHMARK(BM_MoveColumn)->Unit(benchmark::kMillisecond);
}  // namespace
