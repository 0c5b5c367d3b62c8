// Something dragged over a shown 1,000,000 x 10 table: one drag-over call as
// the window system makes it per mouse move, over the first row below the
// view (the table scrolls one row and the row arrow follows) and over a cell
// in the middle (arrow only). Microseconds per move; neither may grow with
// the row count.
#include <benchmark/benchmark.h>

#include "DragDrop.h"
#include "ShownTable.h"

namespace {

constexpr int Rows = 1000000;

TShownTable& Shown() {
    static TShownTable* shown = new TShownTable(10, Rows, [](TRezUzevirOraz* Grid) {
        Grid->SetOptions(Grid->Options() << goEditing);
        Grid->DragDropSettings()->SetOleDropTarget(true);
    });
    return *shown;
}

// A data object offering plain text, as another program's drag would.
TComPtr<IDataObject> TextOffer() {
    auto* D = new TBlockDataObject;
    D->Add(1, {'x', 0});
    return TComPtr<IDataObject>(D);
}

POINTL ScreenPoint(TRezUzevirOraz* G, int X, int Y) {
    const TPoint P = G->ClientToScreen(TPoint(X, Y));
    return {P.X, P.Y};
}

void BM_DragOverWithAutoScroll(benchmark::State& State) {
    TRezUzevirOraz* G = Shown().Grid;
    IDropTarget* T = RegisteredDropTarget(G->WindowHandle());
    TComPtr<IDataObject> Data = TextOffer();
    DWORD E = DROPEFFECT_COPY;
    G->SetTopRow(1);
    // Just below the last whole row: the first row under the view.
    const TRect Last = G->CellRect(2, G->TopRow() + G->VisibleRowCount() - 1);
    const POINTL P = ScreenPoint(G, Last.Left + 5, Last.Bottom + 2);
    T->DragEnter(Data.Get(), MK_LBUTTON, P, &E);
    for (auto _ : State) {
        if (G->TopRow() + G->VisibleRowCount() >= Rows - 1) G->SetTopRow(1);
        E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        T->DragOver(MK_LBUTTON, P, &E);
        benchmark::DoNotOptimize(E);
    }
    T->DragLeave();
    State.counters["top_row"] = G->TopRow();
}

void BM_DragOverMiddleCell(benchmark::State& State) {
    TRezUzevirOraz* G = Shown().Grid;
    IDropTarget* T = RegisteredDropTarget(G->WindowHandle());
    TComPtr<IDataObject> Data = TextOffer();
    G->SetTopRow(Rows / 2);
    const TRect R = G->CellRect(3, G->TopRow() + 5);
    const POINTL P = ScreenPoint(G, R.Left + 3, R.Top + 3);
    DWORD E = DROPEFFECT_COPY;
    T->DragEnter(Data.Get(), MK_LBUTTON, P, &E);
    for (auto _ : State) {
        E = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        T->DragOver(MK_LBUTTON, P, &E);
        benchmark::DoNotOptimize(E);
    }
    T->DragLeave();
}

BENCHMARK(BM_DragOverWithAutoScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragOverMiddleCell)->Unit(benchmark::kMicrosecond);

}  // namespace
