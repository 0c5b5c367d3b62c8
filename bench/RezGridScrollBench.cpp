// Scrolling a 100,000 x 20 table with proportional thumbs in a 1280 x 1024
// window of the Qt host: one page down with its repaint, as frames per
// second (target 60), and one proportional thumb computation over all rows.
#include <QWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "ShownTable.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

struct TShown : TShownTable {
    TShown()
        : TShownTable(Cols, 1, [](TRezUzevirOraz* Grid) {
              FillNumberedRooms(Grid, Rows, 0, Cols - 1);
              Grid->SetScrollProportional(true);
          }) {}
};

TShown& Shown() {
    static TShown* shown = new TShown();
    return *shown;
}

// SB_PAGEDOWN from the bar, the thumb moved, the view painted and shown;
// back to the top at the end.
void BM_PageDownWithRepaint(benchmark::State& State) {
    TShown& S = Shown();
    QWidget* client = ClientWidgetOf(S.Grid);
    S.Grid->SetTopRow(1);
    for (auto _ : State) {
        if (S.Grid->TopRow() + S.Grid->VisibleRowCount() >= Rows) S.Grid->SetTopRow(1);
        S.Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
        S.Grid->Update();
        client->repaint();
    }
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["visible_rows"] = S.Grid->VisibleRowCount();
}

void BM_UpdateVScroller(benchmark::State& State) {
    TShown& S = Shown();
    S.Grid->SetTopRow(Rows / 2);
    for (auto _ : State) S.Grid->UpdateVScroller();
    State.counters["rows"] = Rows;
}

BENCHMARK(BM_PageDownWithRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateVScroller)->Unit(benchmark::kMicrosecond);

}  // namespace
