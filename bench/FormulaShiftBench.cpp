// A sheet of filled-down formulas (two per row, relative and mixed
// references) loaded from a saved workbook, then a row inserted and deleted
// at its top, which rewrites every formula. Run at 25,000, 50,000 and 65,000
// rows (a sheet holds at most 65,536): the times should grow linearly with
// the number of formulas.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "XLSAdapter.h"

namespace {

TMemoryStream& SavedBook(Integer Rows)
{
    static std::map<Integer, std::unique_ptr<TMemoryStream>> books;
    auto& saved = books[Rows];
    if (saved) return *saved;
    TXLSFile file(nullptr);
    file.Connect();
    file.NewFile(1);
    file.SetActiveSheet(1);
    for (Integer r = 1; r <= Rows; r++) {
        const std::string n = std::to_string(r);
        file.SetCellValue(r, 1, Variant(double(r)));
        file.SetCellFormula(r, 2, "=A" + n + "*2+$A$1");
        file.SetCellFormula(r, 3, "=SUM(A$1:A" + n + ")");
    }
    saved = std::make_unique<TMemoryStream>();
    file.Save(true, "", nullptr, nullptr, saved.get());
    return *saved;
}

void Load(TXLSFile& File, Integer Rows)
{
    TMemoryStream& saved = SavedBook(Rows);
    saved.SetPosition(0);
    File.Connect();
    File.LoadFromStream(saved);
    File.SetActiveSheet(1);
}

void BM_LoadFilledDownFormulas(benchmark::State& State)
{
    const Integer rows = static_cast<Integer>(State.range(0));
    SavedBook(rows);
    for (auto _ : State) {
        TXLSFile file(nullptr);
        Load(file, rows);
    }
    State.counters["formulas"] = double(rows) * 2;
}

void BM_InsertAndDeleteTopRow(benchmark::State& State)
{
    const Integer rows = static_cast<Integer>(State.range(0));
    TXLSFile file(nullptr);
    Load(file, rows);
    for (auto _ : State) {
        file.InsertAndCopyRows(1, 1, 1, 1, false);
        file.DeleteRows(1, 1);
    }
    State.counters["formulas"] = double(rows) * 2;
}

}  // namespace

BENCHMARK(BM_LoadFilledDownFormulas)->Arg(25000)->Arg(50000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndDeleteTopRow)->Arg(25000)->Arg(50000)->Arg(65000)->Unit(benchmark::kMillisecond);
