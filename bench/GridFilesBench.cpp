// The table's own text file and its cell stream file, saved and loaded with
// 100,000 x 10 cells, beside Python's csv module on the same texts
// (grid_files_peer.py, counter python_s), and the cost of letting messages
// run after every line of a load (BM_ProcessMessagesPerLine: the same number
// of calls with nothing queued).
#include "Forms.h"
#include "RezGrid.h"
#include "RoomTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 10;

std::unique_ptr<TRezUzevirOraz> Table() { return RoomTable(Rows, Cols); }

std::string TempName(const char* Suffix) {
    return (std::filesystem::temp_directory_path() / ("gridfilesbench-" + std::to_string(::getpid()) + Suffix))
        .string();
}

// Seconds the peer reports for Mode on File; -1 when it cannot run.
double Python(const std::string& Mode, const std::string& File) {
    const std::string Command = "/usr/bin/python3 " + std::string(WENDOLAX_BENCH_DIR) + "/grid_files_peer.py " + Mode +
                                " '" + File + "' 2>/dev/null";
    FILE* P = popen(Command.c_str(), "r");
    if (!P) return -1;
    double Seconds = -1;
    if (std::fscanf(P, "%lf", &Seconds) != 1) Seconds = -1;
    pclose(P);
    return Seconds;
}

void Report(benchmark::State& State, const std::string& File, double PythonSeconds) {
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(File)));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
    State.counters["python_s"] = PythonSeconds;
}

void BM_SaveToFile(benchmark::State& State) {
    auto G = Table();
    const std::string Name = TempName(".txt");
    for (auto _ : State) G->SaveToFile(Name);
    Report(State, Name, Python("write", Name + ".csv"));
    std::remove(Name.c_str());
    std::remove((Name + ".csv").c_str());
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& State) {
    const std::string Name = TempName(".txt");
    Table()->SaveToFile(Name);
    Python("write", Name + ".csv");
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    for (auto _ : State) {
        G->LoadFromFile(Name);
        benchmark::DoNotOptimize(G->RowCount());
    }
    Report(State, Name, Python("read", Name + ".csv"));
    std::remove(Name.c_str());
    std::remove((Name + ".csv").c_str());
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

// One call per cell line of BM_LoadFromFile.
void BM_ProcessMessagesPerLine(benchmark::State& State) {
    for (auto _ : State)
        for (int i = 0; i < Rows * Cols; ++i) Application->ProcessMessages();
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
}
BENCHMARK(BM_ProcessMessagesPerLine)->Unit(benchmark::kMillisecond);

void BM_SaveToBinFile(benchmark::State& State) {
    auto G = Table();
    const std::string Name = TempName(".bin");
    for (auto _ : State) G->SaveToBinFile(Name);
    Report(State, Name, Python("write", Name + ".csv"));
    std::remove(Name.c_str());
    std::remove((Name + ".csv").c_str());
}
BENCHMARK(BM_SaveToBinFile)->Unit(benchmark::kMillisecond);

void BM_LoadFromBinFile(benchmark::State& State) {
    const std::string Name = TempName(".bin");
    Table()->SaveToBinFile(Name);
    Python("write", Name + ".csv");
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    for (auto _ : State) {
        G->LoadFromBinFile(Name);
        benchmark::DoNotOptimize(G->RowCount());
    }
    Report(State, Name, Python("read", Name + ".csv"));
    std::remove(Name.c_str());
    std::remove((Name + ".csv").c_str());
}
BENCHMARK(BM_LoadFromBinFile)->Unit(benchmark::kMillisecond);

}  // namespace
