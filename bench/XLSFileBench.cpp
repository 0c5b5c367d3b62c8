// A 100,000-row by 10-column workbook (two sheets of 50,000 rows, since a
// sheet holds at most 65,536): written through the workbook file,
// opened and read cell by cell, and the same file read by python3-xlrd for
// comparison (the xlrd run is timed as one iteration; see the ratio counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "XLSAdapter.h"

namespace {

// Times writing a workbook of two sheets through TXLSFile, opening it and reading its cells back,
// and the same read done by a python3 child process. All three benchmarks share one file at a
// fixed path in the temporary directory, and both readers write it themselves when it does not
// exist, so either can run alone. The read benchmark leaves its mean time in OurReadSeconds for
// the xlrd benchmark to divide by, so it has to be registered first for the ratio to appear.
constexpr Integer Sheets = 2;
constexpr Integer Rows = 50000;  // per sheet
constexpr Integer Cols = 10;

std::string TempPath() { return (std::filesystem::temp_directory_path() / "xlsfile_bench.xls").string(); }

void Fill(TXLSFile& File)
{
    for (Integer r = 1; r <= Rows; r++)
        for (Integer c = 1; c <= Cols; c++) {
            // Columns 3, 6 and 9 hold text and the other seven numbers: row 2, column 1 gets 2 *
            // 0.5 + 1 = 2. The text repeats every 1000 rows, so a sheet has 1000 distinct strings.
            if (c % 3 == 0) File.SetCellValue(r, c, std::string("r") + std::to_string(r % 1000));
            else File.SetCellValue(r, c, r * 0.5 + c);
        }
}

void WriteFile(const std::string& Name)
{
    TXLSFile file(nullptr, true);
    file.Connect();
    file.NewFile(Sheets);
    for (Integer s = 1; s <= Sheets; s++) {
        file.SetActiveSheet(s);
        Fill(file);
    }
    file.Save(true, Name, nullptr, nullptr, nullptr);
}

double OurReadSeconds = 0;

void BM_WriteWorkbook(benchmark::State& State)
{
    const std::string name = TempPath();
    for (auto _ : State) WriteFile(name);
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadEveryCell(benchmark::State& State)
{
    const std::string name = TempPath();
    // An existing file is reused as it stands, so a change to Fill or the sizes shows here only
    // after the file has been written again.
    if (!std::filesystem::exists(name)) WriteFile(name);
    double total = 0;
    Integer iterations = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(name);
        Integer cells = 0;
        for (Integer s = 1; s <= file.SheetCount(); s++) {
            file.SetActiveSheet(s);
            for (Integer r = 1; r <= file.MaxRow(); r++)
                for (Integer c = 1; c <= Cols; c++)
                    if (!VarIsEmpty(file.GetCellValue(r, c))) cells++;
        }
        benchmark::DoNotOptimize(cells);
        // Taken before the file object is destroyed, so this mean leaves out the teardown that the
        // benchmark's own timer includes.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        iterations++;
    }
    OurReadSeconds = total / iterations;
}
BENCHMARK(BM_OpenAndReadEveryCell)->Unit(benchmark::kMillisecond);

// python3-xlrd opening the same file and reading every cell value.
void BM_XlrdOpenAndReadEveryCell(benchmark::State& State)
{
    const std::string name = TempPath();
    if (!std::filesystem::exists(name)) WriteFile(name);
    const std::string cmd = "/usr/bin/python3 -c \"import xlrd,sys; b=xlrd.open_workbook(sys.argv[1]); "
                            "n=sum(1 for s in b.sheets() for r in range(s.nrows) for c in range(s.ncols) if s.cell_value(r,c)!='')\" " +
                            name;
    double total = 0;
    Integer iterations = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            State.SkipWithError("python3-xlrd failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The reported time is the wall time of the whole child process, interpreter start
        // included.
        State.SetIterationTime(seconds);
        total += seconds;
        iterations++;
    }
    // Left out while OurReadSeconds is still 0, as when a filter skips the read benchmark. 6 s
    // against 2 s gives 3.
    if (OurReadSeconds > 0) State.counters["xlrd_to_ours"] = (total / iterations) / OurReadSeconds;
}
BENCHMARK(BM_XlrdOpenAndReadEveryCell)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace
