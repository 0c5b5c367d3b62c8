// Recalculation at volume: a sheet of 100,000 formulas, half a running total
// (each row needs the row above: one long chain) and half a sum over the ten
// values up to the row (ranges), computed again from the tokens and stored
// with the formulas. "per_formula" is the time of one formula.
#include <benchmark/benchmark.h>

#include <string>

#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"

namespace {

constexpr int Rows = 50000;

std::unique_ptr<TXLSFile> MakeBook()
{
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    file->NewFile(1);
    file->SetActiveSheet(1);
    for (int r = 1; r <= Rows; r++) {
        const std::string row = std::to_string(r);
        file->SetCellValue(r, 1, static_cast<double>(r % 97));
        file->SetCellFormula(r, 2, r == 1 ? "=A1" : "=B" + std::to_string(r - 1) + "+A" + row);
        file->SetCellFormula(r, 3, "=SUM(A" + std::to_string(std::max(1, r - 9)) + ":A" + row + ")");
    }
    return file;
}

void BM_RecalcHundredThousandFormulas(benchmark::State& State)
{
    auto file = MakeBook();
    xlseval::TEvaluator evaluator(*file->GetTWorkbook());
    Integer computed = 0;
    for (auto _ : State) computed = evaluator.RecalcAll();
    if (computed != 2 * Rows) State.SkipWithError("not every formula was computed");
    // Seconds per formula, shown with its unit prefix.
    State.counters["per_formula"] = benchmark::Counter(
        static_cast<double>(computed), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalcHundredThousandFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
