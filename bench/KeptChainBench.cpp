// A kept result behind a chain that reads a range: N formula cells in a
// chain, each reading the one before it plus SUM over N formula cells / 1000,
// and at its end a function the engine lacks (DATESTRING), whose result the
// file holds and which is kept while nothing it depends on changes. N is
// 20,000 (one column of each) and 100,000 (rows of two cells, 50,000 rows:
// the chain runs along each row, then down). Each run, in a child process of
// its own, opens the book, sets a cell nothing reads and saves it (the save
// computes every formula and checks what the kept result depends on); or
// opens it and asks for the kept result first, so the chain is ordered from
// its end. Its wall time is the benchmark's time, "peak_MB" its peak
// resident memory and "cells" the formula cells the ordering and the check
// met in what formulas read. The books are written by this engine on first
// use (in the temporary folder) and read back, so the kept result is one
// read from a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "ChildRun.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"

namespace fs = std::filesystem;

namespace {

constexpr Integer MaxRows = 50000;

fs::path WorkDir()
{
    const fs::path dir = fs::temp_directory_path() / "wendolax-keptchain";
    fs::create_directories(dir);
    return dir;
}

std::string ColumnName(Integer Col)  // from 1
{
    std::string s;
    for (Integer c = Col; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

std::string Cell(Integer Row, Integer Col) { return ColumnName(Col) + std::to_string(Row); }

// The shape of the book of N cells: Width columns of Rows rows each for the
// numbers (from column 1), the formulas the sum reads (=number*2) and the
// chain; the kept result below the chain's last row.
struct TShape {
    Integer Rows, Width;
    explicit TShape(Integer N) : Rows(N < MaxRows ? N : MaxRows), Width((N + MaxRows - 1) / MaxRows) {}
    Integer Summed(Integer B) const { return Width + 1 + B; }
    Integer Chain(Integer B) const { return 2 * Width + 1 + B; }
    Integer KeptRow() const { return Rows + 1; }
};

// The book of N cells, written once; empty when that failed.
std::string Book(Integer N)
{
    const fs::path xls = WorkDir() / ("chain" + std::to_string(N) + ".xls");
    if (fs::exists(xls)) return xls.string();
    const TShape shape(N);
    const std::string sum = "SUM($" + ColumnName(shape.Summed(0)) + "$1:$" +
                            ColumnName(shape.Summed(shape.Width - 1)) + "$" + std::to_string(shape.Rows) + ")/1000";
    try {
        TXLSFile file(nullptr);
        file.Connect();
        file.NewFile(1);
        file.SetActiveSheet(1);
        for (Integer r = 1; r <= shape.Rows; r++)
            for (Integer b = 0; b < shape.Width; b++) {
                file.SetCellValue(r, b + 1, Variant(static_cast<double>(r + b * shape.Rows)));
                file.SetCellFormula(r, shape.Summed(b), "=" + Cell(r, b + 1) + "*2");
                const std::string before = b > 0       ? Cell(r, shape.Chain(b - 1))
                                           : r > 1     ? Cell(r - 1, shape.Chain(shape.Width - 1))
                                                       : Cell(1, shape.Summed(0));
                file.SetCellFormula(r, shape.Chain(b), "=" + before + "+" + sum);
            }
        file.SetCellFormula(shape.KeptRow(), shape.Chain(shape.Width - 1),
                            "=DATESTRING(" + Cell(shape.Rows, shape.Chain(shape.Width - 1)) + ")");
        const fs::path part = WorkDir() / ("chain" + std::to_string(N) + ".part.xls");
        file.Save(true, part.string(), nullptr, nullptr, nullptr);
        fs::rename(part, xls);
    } catch (const Exception& E) {
        std::fprintf(stderr, "chain of %d: %s\n", N, E.Message().c_str());
        return "";
    }
    return xls.string();
}

struct TOutcome {
    benchchild::TRun Run;
    long long Cells = -1;
};

// Opens Book and runs Work on it in a child process; Work gives the evaluator it used.
TOutcome InChild(const std::string& Book, const std::function<xlseval::TEvaluator&(TXLSFile&)>& Work)
{
    TOutcome outcome;
    outcome.Run = benchchild::InChildFigure(
        [&]() -> long long {
            try {
                TXLSFile file(nullptr);
                file.Connect();
                file.OpenFile(Book);
                file.SetActiveSheet(1);
                return Work(file).AreaCellsVisited();
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s: %s\n", Book.c_str(), E.Message().c_str());
                throw;
            }
        },
        outcome.Cells);
    return outcome;
}

void Run(benchmark::State& State, const std::function<xlseval::TEvaluator&(TXLSFile&)>& Work)
{
    const std::string book = Book(static_cast<Integer>(State.range(0)));
    if (book.empty()) {
        State.SkipWithError("the book was not written");
        for (auto _ : State) {
        }
        return;
    }
    TOutcome outcome;
    for (auto _ : State) {
        outcome = InChild(book, Work);
        State.SetIterationTime(outcome.Run.Seconds);
    }
    benchchild::ReportRun(State, outcome.Run, "the run");
    State.counters["cells"] = static_cast<double>(outcome.Cells);
}

void BM_EditAndSaveKeptChain(benchmark::State& State)
{
    Run(State, [](TXLSFile& File) -> xlseval::TEvaluator& {
        File.SetCellValue(1, 250, Variant(std::string("note")));
        const fs::path saved = WorkDir() / ("saved" + std::to_string(getpid()) + ".xls");
        File.Save(true, saved.string(), nullptr, nullptr, nullptr);
        fs::remove(saved);
        return File.Evaluator();
    });
}
BENCHMARK(BM_EditAndSaveKeptChain)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeptResultOfAChainAskedFirst(benchmark::State& State)
{
    const TShape shape(static_cast<Integer>(State.range(0)));
    Run(State, [&](TXLSFile& File) -> xlseval::TEvaluator& {
        xlseval::TEvaluator& e = File.Evaluator();
        e.CellValue(0, shape.KeptRow() - 1, shape.Chain(shape.Width - 1) - 1);
        return e;
    });
}
BENCHMARK(BM_KeptResultOfAChainAskedFirst)
    ->Arg(20000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
