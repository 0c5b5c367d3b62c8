// One word-wrapped cell holding a long text (plain words, or one word that an
// edit control cuts per character) in a 200-pixel column of a shown table:
// one repaint of the window, and the cell's text size as row autosizing asks
// for it. Milliseconds per call at 100 KB and 200 KB: the figures must grow
// no faster than the text.
#include <QWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "QtPeer.h"
#include "ShownTable.h"

namespace {

std::string Words(std::size_t Bytes) {
    std::string S;
    while (S.size() < Bytes) S += "ventilation 換気 ";
    return S;
}

TShownTable& Shown() {
    static TShownTable* shown = new TShownTable(4, 10, [](TRezUzevirOraz* Grid) {
        Grid->SetWordWrap(true);
        Grid->SetColWidths(1, 200);
        Grid->SetRowHeights(1, 600);
    });
    return *shown;
}

void BM_RepaintLongCell(benchmark::State& State) {
    TRezUzevirOraz* Grid = Shown().Grid;
    Grid->SetCells(1, 1, Words(static_cast<std::size_t>(State.range(0)) * 1024));
    QWidget* client = ClientWidgetOf(Grid);
    for (auto _ : State) {
        Grid->Invalidate();
        Grid->Update();
        client->repaint();
    }
}
BENCHMARK(BM_RepaintLongCell)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LongCellTextSize(benchmark::State& State) {
    TRezUzevirOraz* Grid = Shown().Grid;
    Grid->SetCells(1, 1, Words(static_cast<std::size_t>(State.range(0)) * 1024));
    for (auto _ : State) benchmark::DoNotOptimize(Grid->GetCellTextSize(1, 1, true));
}
BENCHMARK(BM_LongCellTextSize)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// An edit control's wrapping of one 100 KB word: a line per few characters.
void BM_WrapOneLongWord(benchmark::State& State) {
    TBitmapCanvas Canvas(10, 10);
    const std::string Word(static_cast<std::size_t>(State.range(0)) * 1024, 'w');
    for (auto _ : State) {
        TRect R = Rect(0, 0, 200, 0);
        benchmark::DoNotOptimize(Canvas.DrawText(Word, R, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT));
    }
}
BENCHMARK(BM_WrapOneLongWord)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
