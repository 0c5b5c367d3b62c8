// Recalculation at volume: a sheet of 100,000 formulas, half a running total
// (each row needs the row above: one long chain) and half a sum over the ten
// values up to the row (ranges), computed again from the tokens and stored
// with the formulas. "per_formula" is the time of one formula. The peer, in
// the same run: LibreOffice headless opening the same sheet saved without
// results (so it must compute every formula) and writing it as text, less
// its time for an empty book ("peer_ms").
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"
#include "OfficePeer.h"

namespace {

constexpr int Rows = 50000;

namespace fs = std::filesystem;

fs::path WorkDir()
{
    static const fs::path dir = [] {
        char pattern[] = "/tmp/wendolax-evalbench-XXXXXX";
        return fs::path(mkdtemp(pattern));
    }();
    return dir;
}

// LibreOffice (the tests' office, kept running between calls) converting
// File to text: seconds, negative when it failed.
double Convert(const fs::path& File)
{
    return benchpeer::OfficeConvert(WorkDir() / "office", "csv", WorkDir(), {File.string()});
}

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

    // The peer: the same sheet with no results stored, against an empty book.
    for (Integer s = 0; s < file->GetTWorkbook()->Sheets().Count(); s++)
        file->GetTWorkbook()->Sheets().Items(s)->ClearFormulaResults();
    file->SetInvalidateFormulas(false);
    file->Save(true, (WorkDir() / "formulas.xls").string(), nullptr, nullptr, nullptr);
    TXLSFile empty(nullptr, true);
    empty.Connect();
    empty.NewFile(1);
    empty.Save(true, (WorkDir() / "empty.xls").string(), nullptr, nullptr, nullptr);
    Convert(WorkDir() / "empty.xls");  // the first call starts the office
    // The empty book's time is taken off: what is left is the computing alone.
    const double base = Convert(WorkDir() / "empty.xls"), full = Convert(WorkDir() / "formulas.xls");
    benchpeer::OfficeStop(WorkDir() / "office");
    // The last running total: 1..50000 mod 97 summed; LibreOffice must have computed it.
    std::ifstream csv(WorkDir() / "formulas.csv");
    std::string line, last;
    while (std::getline(csv, line)) last = line;
    long long total = 0;
    for (int r = 1; r <= Rows; r++) total += r % 97;
    const bool computedByPeer = last.find("," + std::to_string(total) + ",") != std::string::npos;
    State.counters["peer_ms"] = base > 0 && full > 0 && computedByPeer ? (full - base) * 1000 : -1;
    fs::remove_all(WorkDir());
}
BENCHMARK(BM_RecalcHundredThousandFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

// One value at the end of the sheet changed: the workbook's own evaluator
// computes again only the formulas that read it (the last running total and
// the sums whose ten rows hold it), not the 100,000.
void BM_OneChangeInAHundredThousandFormulas(benchmark::State& State)
{
    auto file = MakeBook();
    file->SetActiveSheet(1);
    xlseval::TEvaluator& evaluator = file->Evaluator();
    evaluator.Recalc();
    double v = 0;
    Integer computed = 0;
    for (auto _ : State) {
        file->SetCellValue(Rows - 5, 1, v++);
        computed = evaluator.Recalc();
    }
    State.counters["recomputed"] = static_cast<double>(computed);
}
BENCHMARK(BM_OneChangeInAHundredThousandFormulas)->Unit(benchmark::kMicrosecond);

}  // namespace
