// Table import and export of 100,000 rows by 10 columns (two sheets of 50,000
// rows, since a sheet holds at most 65,536): text, numbers and dates. The same
// file read by python3-xlrd in the same run gives the ratio counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "XLSAdapter.h"

namespace {

constexpr Integer Sheets = 2;
constexpr Integer Rows = 50000;  // per sheet
constexpr Integer Cols = 10;

std::string TempPath(const char* Name) { return (std::filesystem::temp_directory_path() / Name).string(); }

void WriteSource(const std::string& Name)
{
    TXLSFile file(nullptr, true);
    file.Connect();
    file.NewFile(Sheets);
    TWbFormat dateFormat = file.GetFormatList(15);
    dateFormat.Format = "yyyy/mm/dd";
    const Integer dateXf = file.AddFormat(dateFormat);
    for (Integer s = 1; s <= Sheets; s++) {
        file.SetActiveSheet(s);
        for (Integer r = 1; r <= Rows; r++)
            for (Integer c = 1; c <= Cols; c++) {
                if (c % 3 == 0) file.SetCellValue(r, c, std::string("室") + std::to_string(r % 1000));
                else if (c % 3 == 1) file.SetCellValue(r, c, r * 0.5 + c);
                else file.SetCellValueX(r, c, TXlsCellValue{Variant(40000.0 + r % 3000), dateXf});
            }
    }
    file.Save(true, Name, nullptr, nullptr, nullptr);
}

const std::string& Source()
{
    static const std::string name = [] {
        const std::string n = TempPath("grid_excel_bench.xls");
        WriteSource(n);
        return n;
    }();
    return name;
}

double OurImportSeconds = 0;

void BM_ImportTwoSheets(benchmark::State& State)
{
    const std::string& name = Source();
    double total = 0;
    int iterations = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        for (int s = 1; s <= Sheets; s++) {
            auto table = std::make_unique<TRezUzevirOraz>(nullptr);
            TRezGridExcelIO io(nullptr);
            io.SetRezUzevirOraz(table.get());
            io.XLSImport(name, s);
            benchmark::DoNotOptimize(table->RowCount());
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        iterations++;
    }
    OurImportSeconds = total / iterations;
}
BENCHMARK(BM_ImportTwoSheets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportTwoSheets(benchmark::State& State)
{
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    table->SetColCount(Cols + 1);
    table->SetRowCount(Rows + 1);
    for (int r = 1; r <= Rows; r++)
        for (int c = 1; c <= Cols; c++)
            table->SetCellEx(c, r, c % 3 == 0   ? "室" + std::to_string(r % 1000)
                                   : c % 3 == 1 ? std::to_string(r) + ".5"
                                                : "2020/01/" + std::to_string(1 + r % 28));
    const std::string out = TempPath("grid_excel_bench_out.xls");
    for (auto _ : State) {
        std::filesystem::remove(out);
        TRezGridExcelIO io(nullptr);
        io.SetRezUzevirOraz(table.get());
        io.XLSExport(out, "One", -1, 1, InsertInSheet_Clear);
        io.XLSExport(out, "Two", -1, 1, InsertInSheet_Clear);
    }
}
BENCHMARK(BM_ExportTwoSheets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XlrdReadSameFile(benchmark::State& State)
{
    const std::string cmd = "/usr/bin/python3 -c \"import xlrd,sys; b=xlrd.open_workbook(sys.argv[1], formatting_info=True); "
                            "n=sum(1 for s in b.sheets() for r in range(s.nrows) for c in range(s.ncols) if s.cell_value(r,c)!='')\" " +
                            Source();
    double total = 0;
    int iterations = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            State.SkipWithError("python3-xlrd failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        State.SetIterationTime(seconds);
        total += seconds;
        iterations++;
    }
    if (OurImportSeconds > 0) State.counters["xlrd_to_ours"] = (total / iterations) / OurImportSeconds;
}
BENCHMARK(BM_XlrdReadSameFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace
