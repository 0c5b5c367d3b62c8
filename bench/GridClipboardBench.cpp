// Copy and paste of 100,000 x 10 cells between two tables through the
// clipboard: as tabbed text and as cell streams with their properties. The
// text benchmarks carry the seconds Python takes to split the same text into
// rows and fields (counter python_s).
#include "Clipbrd.h"
#include "RezGrid.h"
#include "RoomTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 10;

std::unique_ptr<TRezUzevirOraz> Source(bool Cells) {
    auto G = RoomTable(Rows, Cols);
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    // A few looks, as a real table has them.
    for (int r = 0; r < Rows; r += 7) G->SetColors(2, r, clYellow);
    G->Navigation()->SetAllowFmtClipboard(Cells);
    G->SetSelectionEx({0, 0, Cols - 1, Rows - 1});
    return G;
}

std::unique_ptr<TRezUzevirOraz> Target(bool Cells) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(2);
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    G->SetOptions(G->Options() << goEditing);
    G->Navigation()->SetAllowFmtClipboard(Cells);
    G->SetSelectionEx({0, 0, 0, 0});
    return G;
}

// Seconds Python takes to split the text into rows of fields; -1 when it cannot run.
double PythonSplit(const std::string& Text) {
    const std::string Name =
        (std::filesystem::temp_directory_path() / ("gridclipboardbench-" + std::to_string(::getpid()) + ".tsv"))
            .string();
    std::ofstream(Name, std::ios::binary) << Text;
    const std::string Command =
        "/usr/bin/python3 -c \"import sys, time\n"
        "data = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
        "t = time.perf_counter()\n"
        "rows = [line.split('\\t') for line in data.split('\\r\\n')]\n"
        "print(time.perf_counter() - t)\" '" + Name + "' 2>/dev/null";
    FILE* P = popen(Command.c_str(), "r");
    double Seconds = -1;
    if (P) {
        if (std::fscanf(P, "%lf", &Seconds) != 1) Seconds = -1;
        pclose(P);
    }
    std::remove(Name.c_str());
    return Seconds;
}

// What the clipboard holds pasted into a new target each round; making and
// freeing the target are not timed.
void PasteIntoNewTargets(benchmark::State& State, bool Cells) {
    for (auto _ : State) {
        State.PauseTiming();
        auto G = Target(Cells);
        State.ResumeTiming();
        G->PasteSelectionFromClipboard();
        benchmark::DoNotOptimize(G->RowCount());
        State.PauseTiming();
        G.reset();
        State.ResumeTiming();
    }
}

void BM_CopyAsText(benchmark::State& State) {
    auto G = Source(false);
    for (auto _ : State) G->CopySelectionToClipboard();
    const std::string Text = Clipboard().AsText();
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
    State.counters["python_s"] = PythonSplit(Text);
}
BENCHMARK(BM_CopyAsText)->Unit(benchmark::kMillisecond);

void BM_PasteText(benchmark::State& State) {
    Source(false)->CopySelectionToClipboard();
    const std::string Text = Clipboard().AsText();
    PasteIntoNewTargets(State, false);
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
    State.counters["python_s"] = PythonSplit(Text);
}
BENCHMARK(BM_PasteText)->Unit(benchmark::kMillisecond);

void BM_CopyCells(benchmark::State& State) {
    auto G = Source(true);
    for (auto _ : State) G->CopySelectionToClipboard();
    State.SetBytesProcessed(State.iterations() *
                            static_cast<int64_t>(Clipboard().GetAsBytes(CF_GRIDCELLS).size()));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
}
BENCHMARK(BM_CopyCells)->Unit(benchmark::kMillisecond);

void BM_PasteCells(benchmark::State& State) {
    Source(true)->CopySelectionToClipboard();
    const std::size_t Size = Clipboard().GetAsBytes(CF_GRIDCELLS).size();
    PasteIntoNewTargets(State, true);
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Size));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
}
BENCHMARK(BM_PasteCells)->Unit(benchmark::kMillisecond);

}  // namespace
