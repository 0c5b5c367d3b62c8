// Cell text of a 100,000 x 20 table in a 1280 x 1024 window of the Qt host
// with end ellipses on: a full repaint in frames per second with plain text
// only and with every tenth column wrapped, and AutoSizeColumns over all rows
// in microseconds per cell.
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "Forms.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

struct TShown {
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;

    TShown() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartQtHost();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1280, 1024);
        Grid = new TRezUzevirOraz(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1280, 1024);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows);
        Grid->SetEnhTextSize(getenv("BENCH_NO_ELLIPSIS") == nullptr);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                Grid->SetCellEx(c, r, c % 3 == 2 ? std::to_string(r * 7 + c) + ".5"
                                                 : "換気 " + std::to_string(r * 7 + c) + " long enough to wrap here");
        Form->Show();
        QWidget* window = WindowWidgetOf(Form.get());
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!ClientWidgetOf(Grid)->isVisible()) std::abort();
    }
};

TShown& Shown() {
    static TShown* S = new TShown;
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
