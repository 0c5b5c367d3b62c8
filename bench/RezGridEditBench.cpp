// Opening and closing a cell's combo editor on a table of 10,000 and
// 100,000 rows in the offscreen Qt host: its cost should not follow the rows.
// Opening a combo editor of 5,000 items and typing three characters ahead:
// below a frame (16 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ShownTable.h"
#include "Windows.h"

namespace {

// The table is built once per row count outside the timed loop, so an iteration measures only
// showing and hiding the editor and the messages these post.
void BM_ComboEditorOpenClose(benchmark::State& State) {
    const int Rows = static_cast<int>(State.range(0));
    TShownTable T(6, Rows, [Rows](TRezUzevirOraz* G) {
        G->SetOptions(G->Options() << goEditing);
        G->MouseActions()->SetDirectComboDrop(true);
        G->BeginUpdate();
        for (int r = 1; r < Rows; ++r) G->SetGridCell(2, r, r % 2 ? "beta" : "alpha");
        G->EndUpdate();
        // The table calls this to learn a cell's editor; columns other than 2 leave E as it came.
        // The list is refilled on each call, so without the clear the four items would pile up.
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
    // The middle row, 5,000 of 10,000, so a cost that grows with the rows above the cell would
    // show.
    G->FocusCell(2, Rows / 2);
    for (auto _ : State) {
        G->ShowInplaceEdit();
        G->HideInplaceEdit();
        // Drained inside the timing, so work put off by posted messages is counted and does not
        // pile up into later iterations.
        while (DeliverPostedMessage()) {
        }
    }
    if (!G->GridCombo() || G->EditControlShown()) State.SkipWithError("the combo stayed open");
    State.SetComplexityN(Rows);
}
BENCHMARK(BM_ComboEditorOpenClose)->Arg(10000)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The editor of 5,000 items opened, "itm" typed ahead to the last item, closed.
void BM_ComboEditorTypeAhead(benchmark::State& State) {
    // Declared before the table because the handler holds it by reference and must not outlive it.
    std::vector<std::string> Items;
    for (int i = 0; i < 4999; ++i) Items.push_back("item " + std::to_string(i));
    // Item 5,000 differs from the others only at its third letter: "it" still fits "item 0", and
    // only "itm" singles out the last.
    Items.push_back("itm last");
    TShownTable T(4, 20, [&Items](TRezUzevirOraz* G) {
        G->SetOptions(G->Options() << goEditing);
        G->MouseActions()->SetDirectComboDrop(true);
        G->SetLookup(true);
        G->OnGetEditorType = [&Items](TObject* Sender, int ACol, int, TEditorType& E) {
            if (ACol != 2) return;
            auto* Grid = static_cast<TRezUzevirOraz*>(Sender);
            E = edComboEdit;
            Grid->ClearComboString();
            for (const std::string& S : Items) Grid->AddComboString(S);
        };
    });
    TRezUzevirOraz* G = T.Grid;
    G->SetFocus();
    G->FocusCell(2, 5);
    // Taken once before the first opening, so every iteration relies on the table keeping this
    // same combo.
    TGridCombo* C = G->GridCombo();
    std::string Last;
    for (auto _ : State) {
        G->ShowInplaceEdit();
        std::string Typed;
        for (char Ch : std::string("itm")) {
            Typed += Ch;
            // Key messages carry virtual key codes, which for letters are the capitals: 'i' goes
            // in as 'I' (73). The edited text is reported between press and release, growing "i",
            // "it", "itm".
            C->Perform(WM_KEYDOWN, WPARAM(Ch - 'a' + 'A'), 0);
            C->UserEdited(Typed);
            C->Perform(WM_KEYUP, WPARAM(Ch - 'a' + 'A'), 0);
        }
        // Read before Escape, while the completed text is still in the open editor.
        Last = C->Text();
        C->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
        while (DeliverPostedMessage()) {
        }
    }
    if (Last != "itm last" || G->EditControlShown()) State.SkipWithError("the type-ahead missed the item");
}
BENCHMARK(BM_ComboEditorTypeAhead)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
