// Cell text of a 100,000 x 20 table in a 1280 x 1024 window of the Qt host
// with end ellipses on: a full repaint in frames per second with plain text
// only and with every tenth column wrapped, and AutoSizeColumns over all rows
// in microseconds per cell.
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>

#include "ShownTable.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

TShownTable& Shown() {
    static TShownTable* S = new TShownTable(Cols, Rows, [](TRezUzevirOraz* G) {
        G->SetEnhTextSize(getenv("BENCH_NO_ELLIPSIS") == nullptr);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                G->SetCellEx(c, r, c % 3 == 2 ? std::to_string(r * 7 + c) + ".5"
                                              : "換気 " + std::to_string(r * 7 + c) + " long enough to wrap here");
    });
    return *S;
}

void Repaint(benchmark::State& State, bool Wrapped) {
    TRezUzevirOraz* G = Shown().Grid;
    G->OnGetWordWrap = [Wrapped](TObject*, int ACol, int, bool& WW) { WW = Wrapped && ACol % 10 == 1; };
    G->SetWordWrap(false);
    QWidget* client = ClientWidgetOf(G);
    for (auto _ : State) {
        G->Invalidate();
        G->Update();
        client->repaint();
    }
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_TextRepaintPlain(benchmark::State& State) { Repaint(State, false); }
void BM_TextRepaintWrapped(benchmark::State& State) { Repaint(State, true); }

void BM_AutoSizeColumns(benchmark::State& State) {
    TRezUzevirOraz* G = Shown().Grid;
    double Seconds = 0;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        G->AutoSizeColumns(false, 0);
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    }
    State.counters["us_per_cell"] = Seconds * 1e6 / (double(State.iterations()) * Rows * Cols);
}

BENCHMARK(BM_TextRepaintPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRepaintWrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
