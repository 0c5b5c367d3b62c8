// The search bar's incremental search on a 1,000,000-row table of 4 columns
// (row number, word, integer, word with a needle in every 1,000th row):
// "needle" typed one character at a time into the bar's edit, each change
// searching from the first cell as typing does.
//   - "per_char_us": microseconds per typed character, with the highlight
//     toggle up (arg 0: find, remove highlights) and down (arg 1: find,
//     remove and highlight every match anew).
//   - "findfirst_us": one FindFirst of the whole word with the same options,
//     the search alone; "found" 1 when the last character selected the first
//     needle (column 3, row 501).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "RezGrid.h"
#include "RezObj.h"

namespace {

constexpr int Rows = 1000000;
const std::string Needle = "needle";

double Since(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

std::unique_ptr<TRezUzevirOraz> Table() {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(4);
    G->SetRowCount(Rows + 1);
    for (int r = 1; r <= Rows; ++r) {
        // Scattered numbers written as words of digits and letters; no cell
        // but the needles holds an "e" after an "n".
        const long Mixed = long(r) * 7919 % 1000003;
        G->SetCellEx(0, r, std::to_string(r));
        G->SetCellEx(1, r, "k" + std::to_string(Mixed) + "n");
        G->SetCellEx(2, r, std::to_string(Mixed / 3));
        G->SetCellEx(3, r, r % 1000 == 501 ? Needle : "t" + std::to_string(Mixed % 977) + "e");
    }
    G->SearchFooter()->SetVisible(true);
    return G;
}

void BM_SearchBarTyping(benchmark::State& State) {
    static const std::unique_ptr<TRezUzevirOraz> G = Table();
    const bool Highlight = State.range(0) != 0;
    TSearchPanel* P = G->SearchPanel();
    P->HighlightButton()->SetDown(Highlight);
    double PerChar = 0;
    for (auto _ : State) {
        P->EditControl()->SetText("");
        G->FocusCell(1, 1);
        const auto T0 = std::chrono::steady_clock::now();
        for (std::size_t n = 1; n <= Needle.size(); ++n) P->EditControl()->SetText(Needle.substr(0, n));
        const double S = Since(T0);
        PerChar = S / double(Needle.size()) * 1e6;
        State.SetIterationTime(S);
    }
    const bool Found = G->Col() == 3 && G->Row() == 501;
    const TFindParams Params = Highlight ? TFindParams{fnAutoGoto, fnIgnoreHTMLTags} : TFindParams{fnAutoGoto};
    const auto T0 = std::chrono::steady_clock::now();
    G->FindFirst(Needle, Params);
    const double FindFirst = Since(T0) * 1e6;
    P->EditControl()->SetText("");
    State.counters["per_char_us"] = PerChar;
    State.counters["findfirst_us"] = FindFirst;
    State.counters["found"] = Found;
}
BENCHMARK(BM_SearchBarTyping)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
