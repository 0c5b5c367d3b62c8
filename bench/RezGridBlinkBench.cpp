// One tick of the table's timer with blinking cells on: a 100,000 x 20
// table in a 1280 x 1024 window, 1% of its cells carrying a blink tag. The
// tick scans the shown cells and asks repaints of the tagged ones (µs); it
// must stay far below the 500 ms between ticks so that input never waits.
#include <benchmark/benchmark.h>
#include <string>

#include "ShownTable.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

struct TShown : TShownTable {
    TShown()
        : TShownTable(Cols, Rows, [](TRezUzevirOraz* G) {
              G->BeginUpdate();
              for (int r = 0; r < Rows; ++r)
                  for (int c = 0; c < Cols; ++c)
                      G->SetCells(c, r, (r * Cols + c) % 100 == 37 ? "<BLINK>" + std::to_string(r) + "</BLINK>"
                                                                     : std::to_string(r * 7 + c) + " 居室");
              G->EndUpdate();
              G->SetEnableBlink(true);
          }) {}
};

TShown& Shown() {
    static TShown* shown = new TShown();
    return *shown;
}

void BM_BlinkTick(benchmark::State& State) {
    TShown& S = Shown();
    S.Grid->SetTopRow(50000);
    for (auto _ : State) S.Grid->Perform(WM_TIMER, 111);
    State.counters["shown cells"] = double(S.Grid->VisibleRowCount() + 1) * (S.Grid->VisibleColCount() + 1);
}
BENCHMARK(BM_BlinkTick)->Unit(benchmark::kMicrosecond);

}  // namespace
