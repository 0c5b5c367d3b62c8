// Page Down through a 1,000,000-row table in a 1280 x 1024 window of the Qt
// host: each key goes in as Qt's key press and release on the table's
// window, through the table's key map, and the view is painted and shown.
// One key at a time (keys per second, target 60) and the whole walk from the
// first row to the last. And a key's release after Ctrl+A has selected every
// cell of a table of 10 columns (target: 16 ms per release with the view
// painted, at 1,000,000 rows).
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

#include "ShownTable.h"

namespace {

constexpr int Cols = 6;
constexpr int Rows = 1000000;

struct TShown : TShownTable {
    TShown()
        : TShownTable(Cols, 1, [](TRezUzevirOraz* Grid) { FillNumberedRooms(Grid, Rows, 1, 2); }) {
        // Keys reach only the focused window of the active one.
        WindowWidgetOf(Form.get())->activateWindow();
        Grid->SetFocus();
        QWidget* Client = ClientWidgetOf(Grid);
        for (int i = 0; i < 200 && QApplication::focusWidget() != Client; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (QApplication::focusWidget() != Client) std::abort();
    }
};

TShown& Shown() {
    static TShown* shown = new TShown();
    return *shown;
}

void PressKey(QWidget* Client, int Key) {
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Client, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Client, &Release);
}

void PageDownAndShow(TShown& S, QWidget* Client) {
    PressKey(Client, Qt::Key_PageDown);
    S.Grid->Update();
    Client->repaint();
}

void BM_PageDownKeyWithRepaint(benchmark::State& State) {
    TShown& S = Shown();
    QWidget* client = ClientWidgetOf(S.Grid);
    S.Grid->FocusCell(1, 1);
    for (auto _ : State) {
        if (S.Grid->Row() >= Rows - 1) S.Grid->FocusCell(1, 1);
        PageDownAndShow(S, client);
    }
    State.counters["keys_per_s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["visible_rows"] = S.Grid->VisibleRowCount();
}

// Every Page Down from row 1 until the last row is current.
void BM_PageDownTopToBottom(benchmark::State& State) {
    TShown& S = Shown();
    QWidget* client = ClientWidgetOf(S.Grid);
    long long Keys = 0;
    double Seconds = 0;
    for (auto _ : State) {
        S.Grid->FocusCell(1, 1);
        const auto Start = std::chrono::steady_clock::now();
        while (S.Grid->Row() < Rows - 1) {
            const int Before = S.Grid->Row();
            PageDownAndShow(S, client);
            ++Keys;
            if (S.Grid->Row() == Before) {
                State.SkipWithError("Page Down did not move");
                break;
            }
        }
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }
    State.counters["keys"] = double(Keys) / double(State.iterations());
    State.counters["us_per_key"] = Keys ? Seconds * 1e6 / double(Keys) : 0;
    State.counters["keys_per_s"] = Seconds > 0 ? double(Keys) / Seconds : 0;
}

// The release of a key (Shift) while all of a table of State.range(0) rows x
// 10 columns is selected, then the view painted and shown.
void BM_KeyReleaseAfterSelectAll(benchmark::State& State) {
    const int rows = int(State.range(0));
    TShownTable table(10, 1, [rows](TRezUzevirOraz* Grid) {
        FillNumberedRooms(Grid, rows, 1, 2);
        Grid->SetFixedCols(1);
        Grid->SetFixedRows(1);
        Grid->SetOptions(Grid->Options() << goRangeSelect);
    });
    WindowWidgetOf(table.Form.get())->activateWindow();
    table.Grid->SetFocus();
    QWidget* client = ClientWidgetOf(table.Grid);
    for (int i = 0; i < 200 && QApplication::focusWidget() != client; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(client, &press);
    QKeyEvent releaseA(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(client, &releaseA);
    const TGridRect all = table.Grid->Selection();
    if (all.Bottom != rows - 1 || all.Right != 9 || all.Top != 1) {
        State.SkipWithError("Ctrl+A did not select every cell");
        return;
    }
    for (auto _ : State) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &release);
        table.Grid->Update();
        client->repaint();
    }
    State.counters["selected_cells"] = double(all.Right - all.Left + 1) * double(all.Bottom - all.Top + 1);
}

BENCHMARK(BM_PageDownKeyWithRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyReleaseAfterSelectAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDownTopToBottom)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
