// A sheet of filled-down formulas (two per row, relative and mixed
// references) loaded from a saved workbook, then a row inserted and deleted
// at its top, which rewrites every formula. Run at 25,000, 50,000 and 65,000
// rows (a sheet holds at most 65,536; 50,000 rows hold 100,000 formulas): the
// times should grow linearly with the number of formulas.
//
// The "FromLibreOffice" pair reads a workbook LibreOffice saved, where the
// filled-down formulas are shared formulas expanded into each cell at load,
// and reports LibreOffice's own figures for the same file from the same run
// (peer_load_ms, peer_insdel_ms: loading it, inserting and deleting an empty
// top row, timed inside LibreOffice through python3-uno; 0 when it failed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

namespace fs = std::filesystem;

fs::path WorkDir()
{
    const fs::path dir = fs::temp_directory_path() / "wendolax-formulabench";
    fs::create_directories(dir / "home");
    return dir;
}

std::string PeerCommand(const std::string& Args)
{
    return "HOME=" + (WorkDir() / "home").string() + " /usr/bin/python3 " + WENDOLAX_BENCH_DIR +
           "/formula_shift_peers.py " + Args;
}

// LibreOffice's save of Rows filled-down rows, made once and kept.
std::string OfficeBook(Integer Rows)
{
    const fs::path file = WorkDir() / ("filled_" + std::to_string(Rows) + ".xls");
    if (!fs::exists(file) && std::system(PeerCommand("make " + std::to_string(Rows) + " " + file.string() +
                                                     " >/dev/null 2>&1")
                                             .c_str()) != 0)
        return "";
    return file.string();
}

struct TPeerTimes {
    double LoadMs = 0, InsDelMs = 0;
};

TPeerTimes PeerTimes(const std::string& File)
{
    static std::map<std::string, TPeerTimes> done;
    if (auto it = done.find(File); it != done.end()) return it->second;
    TPeerTimes t;
    if (FILE* p = popen(PeerCommand("time " + File + " 2>/dev/null").c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf", &t.LoadMs, &t.InsDelMs) != 2) t = {};
        pclose(p);
    }
    return done[File] = t;
}

Integer FormulaCount(TXLSFile& File)
{
    Integer n = 0;
    for (Integer r = 1; r <= File.MaxRow(); r++)
        for (Integer c = 1; c <= 3; c++)
            if (!File.GetCellFormula(r, c).empty()) n++;
    return n;
}

void BM_LoadFilledDownFromLibreOffice(benchmark::State& State)
{
    const Integer rows = static_cast<Integer>(State.range(0));
    const std::string book = OfficeBook(rows);
    if (book.empty()) return State.SkipWithError("LibreOffice could not make the workbook");
    {
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(book);
        check.SetActiveSheet(1);
        if (FormulaCount(check) != 2 * rows) return State.SkipWithError("formulas missing");
    }
    for (auto _ : State) {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(book);
    }
    const TPeerTimes peer = PeerTimes(book);
    State.counters["formulas"] = double(rows) * 2;
    State.counters["peer_load_ms"] = peer.LoadMs;
}

void BM_InsertAndDeleteTopRowFromLibreOffice(benchmark::State& State)
{
    const Integer rows = static_cast<Integer>(State.range(0));
    const std::string book = OfficeBook(rows);
    if (book.empty()) return State.SkipWithError("LibreOffice could not make the workbook");
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(book);
    file.SetActiveSheet(1);
    for (auto _ : State) {
        // An empty row below the data copied to the top: an empty row inserted.
        file.InsertAndCopyRows(rows + 5, rows + 5, 1, 1, false);
        file.DeleteRows(1, 1);
    }
    const TPeerTimes peer = PeerTimes(book);
    State.counters["formulas"] = double(rows) * 2;
    State.counters["peer_insdel_ms"] = peer.InsDelMs;
}

}  // namespace

BENCHMARK(BM_LoadFilledDownFromLibreOffice)->Arg(25000)->Arg(50000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndDeleteTopRowFromLibreOffice)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(65000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilledDownFormulas)->Arg(25000)->Arg(50000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndDeleteTopRow)->Arg(25000)->Arg(50000)->Arg(65000)->Unit(benchmark::kMillisecond);
