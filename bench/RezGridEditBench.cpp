// Opening and closing a cell's combo editor on a table of 10,000 and
// 100,000 rows in the offscreen Qt host: its cost should not follow the rows.
#include <benchmark/benchmark.h>

#include <string>

#include "ShownTable.h"
#include "Windows.h"

namespace {

void BM_ComboEditorOpenClose(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    TShownTable T(6, Rows, [Rows](TRezUzevirOraz* G) {
        G->SetOptions(G->Options() << goEditing);
        G->MouseActions()->SetDirectComboDrop(true);
        G->BeginUpdate();
        for (int r = 1; r < Rows; ++r) G->SetGridCell(2, r, r % 2 ? "beta" : "alpha");
        G->EndUpdate();
        G->OnGetEditorType = [](TObject* Sender, int ACol, int, TEditorType& E) {
            if (ACol != 2) return;
            auto* Grid = static_cast<TRezUzevirOraz*>(Sender);
            E = edComboList;
            Grid->ClearComboString();
            for (const char* S : {"alpha", "beta", "gamma", "delta"}) Grid->AddComboString(S);
        };
    });
    TRezUzevirOraz* G = T.Grid;
    G->SetFocus();
    G->FocusCell(2, Rows / 2);
    for (auto _ : State) {
        G->ShowInplaceEdit();
        G->HideInplaceEdit();
        while (DeliverPostedMessage()) {
        }
    }
    if (!G->GridCombo() || G->EditControlShown()) State.SkipWithError("the combo stayed open");
    State.SetComplexityN(Rows);
}
BENCHMARK(BM_ComboEditorOpenClose)->Arg(10000)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
