// Typing into a numeric cell through the table's text editor, each key
// written back into the cell as it is typed, in tables of 1,000 and 100,000
// rows: the time per key must not grow with the rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "GridEditors.h"
#include "ShownTable.h"
#include "Windows.h"

namespace {

// Builds a shown table once, then in each iteration opens the editor on a cell in the middle row,
// clears it and sends a key-down, character and key-up message per digit. With the clock paused,
// the cell is checked, the editor hidden and the row number put back, so that the next iteration
// starts from the same state.
constexpr int KeysPerEdit = 1000;

void BM_TypeIntoNumericCell(benchmark::State& State) {
    const int Rows = int(State.range(0));
    TShownTable T(6, Rows, [](TRezUzevirOraz* G) {
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        G->SetOptions(G->Options() << goEditing);
        G->SetDefaultEditor(edNumeric);
        for (int r = 1; r < G->RowCount(); ++r) G->SetCells(2, r, std::to_string(r));
    });
    TRezUzevirOraz* G = T.Grid;
    G->SetFocus();
    std::size_t Writes = 0;
    // Counts writes over all iterations; divided by the keys typed, it gives writes_per_key.
    G->OnSetEditText = [&Writes](TObject*, int, int, const std::string&) { ++Writes; };
    const int Row = Rows / 2;
    for (auto _ : State) {
        G->FocusCell(2, Row);
        G->ShowInplaceEdit();
        auto* E = dynamic_cast<TVirIvidaziDuzi*>(G->InplaceEditor());
        if (!E || !E->Visible()) {
            State.SkipWithError("the text editor did not open");
            break;
        }
        E->SetText("");
        for (int k = 0; k < KeysPerEdit; ++k) {
            // Digit key codes equal their ASCII codes, so one value serves all three messages.
            const WPARAM Digit = WPARAM('0' + k % 10);
            E->Perform(WM_KEYDOWN, Digit, 0);
            E->Perform(WM_CHAR, Digit, 0);
            E->Perform(WM_KEYUP, Digit, 0);
        }
        State.PauseTiming();
        // Every key adds one digit to an emptied cell, so 1,000 keys must leave 1,000 characters.
        if (G->Cells(2, Row).size() != std::size_t(KeysPerEdit)) State.SkipWithError("the cell missed keys");
        G->HideInplaceEdit();
        G->SetCells(2, Row, std::to_string(Row));
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    State.counters["keys"] = benchmark::Counter(double(KeysPerEdit) * double(State.iterations()));
    // Inverting the rate gives time per key: 1,000 keys in 0.02 s is 0.001 / 0.02 = 0.05, inverted
    // 20 microseconds.
    State.counters["us_per_key"] = benchmark::Counter(double(KeysPerEdit) * double(State.iterations()) / 1e6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // At least 1 iteration is assumed, so that a run skipped at once doesn't divide by zero.
    State.counters["writes_per_key"] =
        benchmark::Counter(double(Writes) / (double(KeysPerEdit) * double(std::max<benchmark::IterationCount>(1, State.iterations()))));
}
BENCHMARK(BM_TypeIntoNumericCell)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
