// Saving and loading a 100,000-row, 8-column room-list-like table as a CP932
// CSV file. Bytes per second are the file's size in CP932.
#include "RezGrid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Both benchmarks take their table from RoomTable and work on one temporary file. Saving
// overwrites that file in each iteration; loading writes it once before the clock starts, then
// reads it again and again into the same table. Each removes the file only after taking its size
// for the byte rate.
constexpr int Rows = 100000;
constexpr int Cols = 8;

std::unique_ptr<TRezUzevirOraz> RoomTable() {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    // The comma and the quotes in two of the names make the CSV code handle quoting on a third of
    // the rows.
    const char* Names[] = {"ポーチ", "リビング・ダイニング", "ソファ置場, 表", "書斎 \"北\"", "納戸", "洋室"};
    for (int r = 0; r < Rows; ++r) {
        G->SetGridCell(0, r, std::to_string(r % 3 + 1) + "F");
        G->SetGridCell(1, r, Names[r % 6]);
        G->SetGridCell(2, r, "2.4");
        G->SetGridCell(3, r, std::to_string(r % 40) + ".5");
        G->SetGridCell(4, r, r % 2 ? "○" : "");
        // Blank on every third row; with the column before it and the one after, row 0 and each
        // sixth row have three empty cells in succession.
        G->SetGridCell(5, r, r % 3 ? "○" : "");
        G->SetGridCell(6, r, "");
        G->SetGridCell(7, r, std::to_string(r * 2.4));
    }
    return G;
}

std::string TempName() {
    // The process number keeps runs going on at the same time out of each other's file.
    return (std::filesystem::temp_directory_path() / ("textfilesbench-" + std::to_string(::getpid()) + ".csv"))
        .string();
}

void BM_SaveToCSV(benchmark::State& State) {
    auto G = RoomTable();
    const std::string Name = TempName();
    for (auto _ : State) G->SaveToCSV(Name);
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Name)));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows));
    std::remove(Name.c_str());
}
BENCHMARK(BM_SaveToCSV)->Unit(benchmark::kMillisecond);

void BM_LoadFromCSV(benchmark::State& State) {
    const std::string Name = TempName();
    RoomTable()->SaveToCSV(Name);
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    for (auto _ : State) {
        G->LoadFromCSV(Name, 0);
        benchmark::DoNotOptimize(G->RowCount());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Name)));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows));
    std::remove(Name.c_str());
}
BENCHMARK(BM_LoadFromCSV)->Unit(benchmark::kMillisecond);

}  // namespace
