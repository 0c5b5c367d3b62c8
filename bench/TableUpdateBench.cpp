// Work a table does once per update rather than once per row, beside the
// same work without it in the same run, at two sizes:
//   - a zoom notch (Zoom(3), as Ctrl+wheel gives it) over every row, beside
//     setting one row's height ("zoom_s", "one_height_s");
//   - adding rows one at a time (RowCount + 1) inside BeginUpdate / EndUpdate with
//     proportional thumbs on ("add_s"), beside the same with them off
//     ("add_plain_s").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "RezGrid.h"

namespace {

double Since(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

void BM_ZoomNotch(benchmark::State& State) {
    const int Rows = int(State.range(0));
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(5);
    G->SetRowCount(Rows);
    G->SetScrollProportional(true);
    double Zoom = 0;
    int Step = 3;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        G->Zoom(Step);
        Zoom = Since(T0);
        State.SetIterationTime(Zoom);
        Step = -Step;
    }
    const auto T1 = std::chrono::steady_clock::now();
    G->SetRowHeights(Rows / 2, G->RowHeights(Rows / 2) + 1);
    State.counters["zoom_s"] = Zoom;
    State.counters["one_height_s"] = Since(T1);
    State.counters["height"] = G->RowHeights(1);
}
BENCHMARK(BM_ZoomNotch)->ArgName("rows")->Arg(500000)->Arg(1000000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

double AddRows(int Rows, bool Proportional) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(5);
    G->SetRowCount(2);
    G->SetScrollProportional(Proportional);
    const auto T0 = std::chrono::steady_clock::now();
    G->BeginUpdate();
    for (int r = 0; r < Rows; ++r) {
        G->SetRowCount(G->RowCount() + 1);
        G->SetCellEx(1, G->RowCount() - 1, "r");
    }
    G->EndUpdate();
    return Since(T0);
}

void BM_AddRowsOneByOne(benchmark::State& State) {
    const int Rows = int(State.range(0));
    double Add = 0, Plain = 0;
    for (auto _ : State) {
        Add = AddRows(Rows, true);
        Plain = AddRows(Rows, false);
        State.SetIterationTime(Add);
    }
    State.counters["add_s"] = Add;
    State.counters["add_plain_s"] = Plain;
}
BENCHMARK(BM_AddRowsOneByOne)->ArgName("rows")->Arg(10000)->Arg(20000)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
