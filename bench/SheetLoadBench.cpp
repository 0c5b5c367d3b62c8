// Loading the fan master of a ten-sheet master-like workbook into a table
// through the in-process spreadsheet server, beside python3-xlrd opening the
// same file and reading the same sheet (timed inside Python, one run per
// iteration).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "OfficePeer.h"
#include "RezGrid.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"

namespace {

// Sheet s of the book takes entry s - 1. The first entry must stay equal to the name both
// benchmarks ask for.
const char* const SheetNames[] = {
    "ファンマスタ", "ファン種別マスタ", "フードシリーズマスタ", "フードマスタ", "風量マスタ",
    "居室マスタ",   "ダクトマスタ",     "色マスタ",             "ダクト用風量別ファン排気量50Hz",
    "ダクト用風量別ファン排気量60Hz"};

std::string MasterPath()
{
    return (std::filesystem::temp_directory_path() / "sheetload_bench_master.xls").string();
}

// Each sheet: a header row, then rows of codes, names, numbers and flags;
// the fan master has 300 rows of 25 columns, the others 120 of 24.
const std::string& Master()
{
    // Built on the first call only and then shared by both benchmarks. Each calls this before its
    // loop, so writing the book is never timed.
    static const std::string path = [] {
        const std::string p = MasterPath();
        std::filesystem::remove(p);
        TXLSFile f(nullptr);
        f.Connect();
        f.NewFile(10);
        for (int s = 1; s <= 10; s++) {
            f.SetActiveSheet(s);
            f.SetActiveSheetName(SheetNames[s - 1]);
            // The counts include the header: data fills rows 2 to 300 on the first sheet and 2 to
            // 120 on the others.
            const int rows = s == 1 ? 300 : 120, cols = s == 1 ? 25 : 24;
            for (int c = 1; c <= cols; c++) f.SetCellValue(1, c, "項目" + std::to_string(c));
            for (int r = 2; r <= rows; r++)
                for (int c = 1; c <= cols; c++) {
                    if (c == 1) f.SetCellValue(r, c, "F" + std::to_string(1000 + r));
                    else if (c == 3) f.SetCellValue(r, c, "換気扇 タイプ" + std::to_string(r));
                    else if (c % 4 == 0) f.SetCellValue(r, c, std::string(r % 3 ? "○" : ""));
                    else f.SetCellValue(r, c, double(r * 10 + c) / 4);
                }
        }
        f.Save(true, p, nullptr, nullptr, nullptr);
        return p;
    }();
    return path;
}

void BM_LoadFromXLSSheet(benchmark::State& State)
{
    RegisterXlsAutomationServer();
    const std::string& file = Master();
    TRezUzevirOraz table(nullptr);
    table.SetFixedCols(0);
    table.SetFixedRows(0);
    for (auto _ : State) {
        table.LoadFromXLSSheet(file, "ファンマスタ");
        // Row 299 counts from zero, the last of the sheet's 300 rows.
        benchmark::DoNotOptimize(table.Cells(2, 299));
    }
    State.counters["rows"] = table.RowCount();
    State.counters["cols"] = table.ColCount();
}
BENCHMARK(BM_LoadFromXLSSheet)->Unit(benchmark::kMillisecond);

void BM_PeerXlrdSheet(benchmark::State& State)
{
    const std::string& file = Master();
    // The clock starts after the imports, so interpreter start-up is left out, while opening the
    // book and turning each cell into a string count. Standard output carries just the seconds.
    const std::string cmd = "/usr/bin/python3 -c \"import sys,time,xlrd\n"
                            "t=time.perf_counter()\n"
                            "b=xlrd.open_workbook(sys.argv[1])\n"
                            "s=b.sheet_by_name('ファンマスタ')\n"
                            "v=[[str(s.cell_value(r,c)) for c in range(s.ncols)] for r in range(s.nrows)]\n"
                            "print(time.perf_counter()-t)\" '" +
                            file + "' 2>/dev/null";
    for (auto _ : State) {
        const double seconds = benchpeer::PeerSeconds(cmd);
        // A negative result means failure; the loop must be left after SkipWithError.
        if (seconds < 0) {
            State.SkipWithError("python3-xlrd did not run");
            break;
        }
        State.SetIterationTime(seconds);
    }
}
// Manual time makes the reported figure the seconds Python printed, not the cost of launching the
// process.
BENCHMARK(BM_PeerXlrdSheet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
