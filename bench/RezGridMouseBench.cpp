// A mouse drag down the row headers of a 1,000,000-row table in a 1280 x 1024
// window of the Qt host: each move at the bottom edge scrolls one row and
// extends the row selection, then the view is painted. Microseconds per move
// event; a drag is 1,000 moves, after which the next one starts at the top.
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

#include "ShownTable.h"

namespace {

constexpr int Cols = 6;
constexpr int Rows = 1000000;
constexpr int MovesPerDrag = 1000;

struct TShown : TShownTable {
    TShown()
        : TShownTable(Cols, 2, [](TRezUzevirOraz* Grid) {
              Grid->BeginUpdate();
              Grid->SetRowCount(Rows);
              for (int r = 1; r < Rows; ++r) Grid->SetCells(1, r, std::to_string(r));
              Grid->EndUpdate();
              Grid->MouseActions()->SetRowSelect(true);
              TGridOptions O = Grid->Options();
              O << goRangeSelect;
              Grid->SetOptions(O);
          }) {}
};

TShown& Shown() {
    static TShown* shown = new TShown();
    return *shown;
}

LPARAM At(int X, int Y) { return MAKELPARAM(static_cast<unsigned short>(X), static_cast<unsigned short>(Y)); }

void StartDrag(TRezUzevirOraz* G) {
    G->SetTopRow(1);
    const TRect R = G->CellRect(0, 1);
    const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
    G->Perform(WM_MOUSEMOVE, 0, At(X, Y));
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(X, Y));
}

void EndDrag(TRezUzevirOraz* G, int Y) { G->Perform(WM_LBUTTONUP, 0, At(10, Y)); }

// Repaint: the view is painted after each move; without it only the
// handling of the move and the repaint requests it makes.
void RowDrag(benchmark::State& State, bool Repaint) {
    TShown& S = Shown();
    TRezUzevirOraz* G = S.Grid;
    QWidget* Client = ClientWidgetOf(G);
    const int EdgeY = G->ClientHeight() - 2;
    int Moves = 0;
    StartDrag(G);
    for (auto _ : State) {
        if (Moves == MovesPerDrag) {
            State.PauseTiming();
            EndDrag(G, EdgeY);
            // Every move scrolled a row and took it into the selection.
            if (G->Selection().Bottom - G->Selection().Top < MovesPerDrag - 1) std::abort();
            StartDrag(G);
            Moves = 0;
            State.ResumeTiming();
        }
        G->Perform(WM_MOUSEMOVE, MK_LBUTTON, At(10, EdgeY));
        if (Repaint) Client->repaint();
        ++Moves;
    }
    EndDrag(G, EdgeY);
    State.counters["rows_selected"] = G->Selection().Bottom - G->Selection().Top + 1;
    State.counters["top_row"] = G->TopRow();
}

void BM_RowDragMoveWithRepaint(benchmark::State& State) { RowDrag(State, true); }
void BM_RowDragMoveOnly(benchmark::State& State) { RowDrag(State, false); }

BENCHMARK(BM_RowDragMoveWithRepaint)->Unit(benchmark::kMicrosecond)->Iterations(3 * MovesPerDrag);
BENCHMARK(BM_RowDragMoveOnly)->Unit(benchmark::kMicrosecond)->Iterations(3 * MovesPerDrag);

}  // namespace
