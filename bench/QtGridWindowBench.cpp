// A 100,000 x 20 string grid filling a 1280 x 1024 window of the Qt host:
// a full repaint (WM_PAINT into the back buffer and the copy to the screen)
// and a page of scrolling with its repaint, in frames per second. The same
// grid painted on a plain offscreen canvas is the reference.
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

#include "Forms.h"
#include "Grids.h"
#include "QtHost.h"
#include "QtPeer.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

void Fill(TStringGrid* Grid)
{
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            Grid->SetCells(c, r, r == 0 ? "列" + std::to_string(c) : std::to_string(r * 7 + c) + " 居室");
}

struct TShownGrid {
    std::unique_ptr<TForm> Form;
    TStringGrid* Grid = nullptr;

    TShownGrid()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartQtHost();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1280, 1024);
        Grid = new TStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1280, 1024);
        Fill(Grid);
        Form->Show();
        QWidget* window = WindowWidgetOf(Form.get());
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!ClientWidgetOf(Grid)->isVisible())
            std::abort();
        ClientWidgetOf(Grid)->repaint();
    }
};

TShownGrid& Shown()
{
    static TShownGrid shown;
    return shown;
}

void BM_RepaintFullWindow(benchmark::State& State)
{
    TStringGrid* grid = Shown().Grid;
    QWidget* client = ClientWidgetOf(grid);
    for (auto _ : State) {
        grid->Invalidate();
        grid->Update();      // WM_PAINT into the back buffer
        client->repaint();   // the copy to the screen
    }
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["visible_cells"] = grid->VisibleColCount() * grid->VisibleRowCount();
}
BENCHMARK(BM_RepaintFullWindow)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePageAndRepaint(benchmark::State& State)
{
    TStringGrid* grid = Shown().Grid;
    QWidget* client = ClientWidgetOf(grid);
    grid->SetTopRow(1);
    for (auto _ : State) {
        if (grid->TopRow() + 2 * grid->VisibleRowCount() >= Rows)
            grid->SetTopRow(1);
        grid->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
        grid->Update();
        client->repaint();
    }
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollOnePageAndRepaint)->Unit(benchmark::kMillisecond);

// The reference: the same grid painted headless on a canvas of the client size.
void BM_ReferencePaintOnOffscreenCanvas(benchmark::State& State)
{
    Shown();   // the same fonts and application object
    TForm form(nullptr);
    form.SetBounds(0, 0, 1280, 1024);
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 1280, 1024);
    Fill(grid);
    grid->SetCanvas(std::make_unique<TBitmapCanvas>(grid->ClientWidth(), grid->ClientHeight()));
    for (auto _ : State)
        grid->Perform(WM_PAINT);
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferencePaintOnOffscreenCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
