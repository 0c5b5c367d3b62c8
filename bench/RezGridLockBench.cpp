// A 100,000 x 20 table in a 1280 x 1024 window of the Qt host: all cells
// written inside one update lock followed by the single repaint its release
// asks for (ms), and the repaint of one cell against a full repaint.
#include <QWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "ShownTable.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

struct TShown : TShownTable {
    TShown() : TShownTable(Cols, Rows) { Fill(0); }
    void Fill(int Round) {
        Grid->BeginUpdate();
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) Grid->SetCells(c, r, std::to_string(r * 7 + c + Round) + " 居室");
        Grid->EndUpdate();
    }
};

TShown& Shown() {
    static TShown* shown = new TShown();
    return *shown;
}

// Every cell written under one lock, then the one repaint of the view.
void BM_FillUnderLockThenRepaint(benchmark::State& State) {
    TShown& S = Shown();
    QWidget* client = ClientWidgetOf(S.Grid);
    int Round = 0;
    for (auto _ : State) {
        S.Fill(++Round);
        S.Grid->Update();    // WM_PAINT into the back buffer
        client->repaint();   // the copy to the screen
    }
    State.counters["cells"] = double(Rows) * Cols;
}

void BM_RepaintOneCell(benchmark::State& State) {
    TShown& S = Shown();
    QWidget* client = ClientWidgetOf(S.Grid);
    for (auto _ : State) {
        S.Grid->RepaintCell(5, 12);
        S.Grid->Update();
        client->repaint();
    }
}

void BM_RepaintWholeView(benchmark::State& State) {
    TShown& S = Shown();
    QWidget* client = ClientWidgetOf(S.Grid);
    for (auto _ : State) {
        S.Grid->Invalidate();
        S.Grid->Update();
        client->repaint();
    }
    State.counters["visible_cells"] = S.Grid->VisibleColCount() * S.Grid->VisibleRowCount();
}

BENCHMARK(BM_FillUnderLockThenRepaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepaintOneCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWholeView)->Unit(benchmark::kMillisecond);

}  // namespace
