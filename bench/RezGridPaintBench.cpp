// A 100,000 x 20 table filling a 1280 x 1024 window of the Qt host, set up
// as the application's tables are (banded rows, owner colour, alignment and
// float-format events): a full repaint (WM_PAINT into the back buffer and
// the copy to the screen) in frames per second, with glXP and with glSoft
// headers, and with a check-box column and a progress column on every row.
// The string grid of the same size is the figure to compare with.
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
#include "RezGrid.h"

namespace {

constexpr int Cols = 20;
constexpr int Rows = 100000;

void Fill(TStringGrid* Grid) {
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            Grid->SetCells(c, r, r == 0 ? "列" + std::to_string(c)
                                        : c % 3 == 2 ? std::to_string(r * 7 + c) + ".5"
                                                     : std::to_string(r * 7 + c) + " 居室");
}

void Events(TRezUzevirOraz* G) {
    G->Bands()->SetActive(true);
    G->OnGetCellColor = [](TObject*, int ARow, int ACol, TGridDrawState, TBrush* B, TFont* F) {
        if (ARow > 0 && ACol == 4) B->SetColor(0xE8FFFE);
        if (ARow > 0 && ACol == 5 && ARow % 7 == 0) F->SetColor(clRed);
    };
    G->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& HA, TVAlignment&) {
        if (ARow > 0 && ACol % 3 == 2) HA = taRightJustify;
        if (ARow == 0) HA = taCenter;
    };
    G->OnGetFloatFormat = [](TObject*, int ACol, int, bool& IsFloat, std::string&) { IsFloat = ACol % 3 == 2; };
}

struct TShown {
    std::unique_ptr<TForm> Form;
    TStringGrid* Grid = nullptr;

    // 0: string grid, 1: glXP table, 2: glSoft table, 3: glXP table with check boxes and progress bars
    explicit TShown(int Kind) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartQtHost();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1280, 1024);
        if (Kind == 0) {
            Grid = new TStringGrid(Form.get());
        } else {
            auto* T = new TRezUzevirOraz(Form.get());
            T->SetLook(Kind == 2 ? glSoft : glXP);
            Events(T);
            Grid = T;
        }
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1280, 1024);
        Fill(Grid);
        if (Kind == 3) {
            auto* T = static_cast<TRezUzevirOraz*>(Grid);
            T->AddCheckBoxColumn(1, false, false);
            for (int r = 1; r < Rows; ++r) {
                T->SetCheckBoxState(1, r, r % 3 == 0);
                T->AddProgress(2, r, clGreen, clBlack);
                T->SetCells(2, r, std::to_string(r % 101));
            }
        }
        Form->Show();
        QWidget* window = WindowWidgetOf(Form.get());
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!ClientWidgetOf(Grid)->isVisible()) std::abort();
        ClientWidgetOf(Grid)->repaint();
    }
};

TShown& Shown(int Kind) {
    static TShown* shown[4] = {};
    if (!shown[Kind]) {
        // One window at a time on the screen.
        for (TShown*& s : shown)
            if (s) s->Form->Hide();
        shown[Kind] = new TShown(Kind);
    }
    shown[Kind]->Form->Show();
    return *shown[Kind];
}

void Repaint(benchmark::State& State, int Kind) {
    TStringGrid* grid = Shown(Kind).Grid;
    QWidget* client = ClientWidgetOf(grid);
    for (auto _ : State) {
        grid->Invalidate();
        grid->Update();      // WM_PAINT into the back buffer
        client->repaint();   // the copy to the screen
    }
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["visible_cells"] = grid->VisibleColCount() * grid->VisibleRowCount();
}

void BM_StringGridRepaint(benchmark::State& State) { Repaint(State, 0); }
void BM_TableXPRepaint(benchmark::State& State) { Repaint(State, 1); }
void BM_TableSoftRepaint(benchmark::State& State) { Repaint(State, 2); }
void BM_TableCheckProgressRepaint(benchmark::State& State) { Repaint(State, 3); }
BENCHMARK(BM_StringGridRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableXPRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSoftRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCheckProgressRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
