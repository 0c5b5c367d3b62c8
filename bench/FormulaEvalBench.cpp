// Recalculation at volume: a sheet of 100,000 formulas, half a running total
// (each row needs the row above: one long chain) and half a sum over the ten
// values up to the row (ranges), computed again from the tokens and stored
// with the formulas; the same kind of sheet with 45,440 formulas; and sheets
// whose every row holds =SUM(A:A)+VLOOKUP(k,A:B,1,FALSE) over whole columns,
// at 1,000, 4,000 and 16,000 rows (the cost per formula stays flat: it grows with the
// used rows, not with the sheet's 65,536). "per_formula" is the time of one
// formula. The peer, in the same run: LibreOffice headless opening the same
// sheet saved without results (so it must compute every formula) and writing
// it as text, less its time for an empty book, so that neither its start-up
// (the office is started before and kept running) nor its loading and saving
// of a book counts ("peer_ms").
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"
#include "OfficePeer.h"

namespace {

constexpr int Rows = 50000;  // the long-chain sheet: 100,000 formulas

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

std::unique_ptr<TXLSFile> MakeBook(int Rows = ::Rows)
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

// Whole columns: A = the row's number, B = its double, C = the formula.
std::unique_ptr<TXLSFile> MakeWholeColumnBook(int Rows)
{
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    file->NewFile(1);
    file->SetActiveSheet(1);
    for (int r = 1; r <= Rows; r++) {
        file->SetCellValue(r, 1, static_cast<double>(r));
        file->SetCellValue(r, 2, static_cast<double>(2 * r));
        file->SetCellFormula(r, 3, "=SUM(A:A)+VLOOKUP(" + std::to_string((r * 7919) % Rows + 1) + ",A:B,1,FALSE)");
    }
    return file;
}

// Our recalculation of File, timed by the loop, then LibreOffice's of the
// same sheet; Expected is a text LibreOffice's CSV must hold, to know it computed.
void Measure(benchmark::State& State, TXLSFile& File, Integer Formulas, const std::string& Expected)
{
    fs::create_directories(WorkDir());
    xlseval::TEvaluator evaluator(*File.GetTWorkbook());
    Integer computed = 0;
    for (auto _ : State) computed = evaluator.RecalcAll();
    if (computed != Formulas) State.SkipWithError("not every formula was computed");
    // Seconds per formula, shown with its unit prefix.
    State.counters["per_formula"] = benchmark::Counter(
        static_cast<double>(computed), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    // The peer: the same sheet with no results stored, against an empty book.
    for (Integer s = 0; s < File.GetTWorkbook()->Sheets().Count(); s++)
        File.GetTWorkbook()->Sheets().Items(s)->ClearFormulaResults();
    File.SetInvalidateFormulas(false);
    File.Save(true, (WorkDir() / "formulas.xls").string(), nullptr, nullptr, nullptr);
    TXLSFile empty(nullptr, true);
    empty.Connect();
    empty.NewFile(1);
    empty.Save(true, (WorkDir() / "empty.xls").string(), nullptr, nullptr, nullptr);
    Convert(WorkDir() / "empty.xls");  // the first call starts the office
    // The empty book's time is taken off: what is left is the computing alone.
    const double base = Convert(WorkDir() / "empty.xls"), full = Convert(WorkDir() / "formulas.xls");
    benchpeer::OfficeStop(WorkDir() / "office");
    std::ifstream csv(WorkDir() / "formulas.csv");
    const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    const bool computedByPeer = text.find(Expected) != std::string::npos;
    State.counters["peer_ms"] = base > 0 && full > 0 && computedByPeer ? (full - base) * 1000 : -1;
    fs::remove_all(WorkDir());
}

// The last running total of a sheet of Rows rows: 1..Rows mod 97 summed.
std::string LastTotal(int Rows)
{
    long long total = 0;
    for (int r = 1; r <= Rows; r++) total += r % 97;
    return "," + std::to_string(total) + ",";
}

void BM_RecalcHundredThousandFormulas(benchmark::State& State)
{
    auto file = MakeBook();
    Measure(State, *file, 2 * Rows, LastTotal(Rows));
}
BENCHMARK(BM_RecalcHundredThousandFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Recalc45440Formulas(benchmark::State& State)
{
    constexpr int rows = 22720;
    auto file = MakeBook(rows);
    Measure(State, *file, 2 * rows, LastTotal(rows));
}
BENCHMARK(BM_Recalc45440Formulas)->Unit(benchmark::kMillisecond)->Iterations(5);

// Rows formulas over whole columns; the sum of 1..Rows plus the key found.
void BM_RecalcWholeColumnFormulas(benchmark::State& State)
{
    const int rows = static_cast<int>(State.range(0));
    auto file = MakeWholeColumnBook(rows);
    const long long sum = static_cast<long long>(rows) * (rows + 1) / 2;
    // Row 1 looks up 7919 % rows + 1.
    Measure(State, *file, rows, std::to_string(sum + 7919 % rows + 1));
}
BENCHMARK(BM_RecalcWholeColumnFormulas)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
