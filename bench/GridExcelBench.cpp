// Table import and export of 100,000 rows by 10 columns (two sheets of 50,000
// rows, since a sheet holds at most 65,536): text, numbers and dates. The same
// file read by python3-xlrd in the same run gives the ratio counter.
// Then the format lookup: one export of 20,000 cells carrying 100 to 3,000
// distinct looks, and the engine's AddFormat alone, against python3-xlwt
// writing the same cells and styles in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "XLSAdapter.h"

namespace {

// Times table import and export, then format creation with many distinct looks. Source writes one
// workbook on first use, and both the import benchmark and the xlrd benchmark read it. The import
// leaves its mean time in OurImportSeconds for the xlrd ratio, so it has to stay registered ahead
// of xlrd. In the second half LookOf gives the table export and the direct AddFormat loop the same
// sequence of looks, so their results can be set side by side.
constexpr Integer Sheets = 2;
constexpr Integer Rows = 50000;  // per sheet
constexpr Integer Cols = 10;

std::string TempPath(const char* Name) { return (std::filesystem::temp_directory_path() / Name).string(); }

// Columns 3, 6 and 9 hold text, columns 1, 4, 7 and 10 numbers, and columns 2, 5 and 8 dates.
// AddFormat comes before the cells because each date cell carries the index it returns.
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
                // The row number modulo 1000 leaves 1,000 distinct texts, repeated down the column
                // and on both sheets.
                if (c % 3 == 0) file.SetCellValue(r, c, std::string("室") + std::to_string(r % 1000));
                else if (c % 3 == 1) file.SetCellValue(r, c, r * 0.5 + c);
                else file.SetCellValueX(r, c, TXlsCellValue{Variant(40000.0 + r % 3000), dateXf});
            }
    }
    file.Save(true, Name, nullptr, nullptr, nullptr);
}

const std::string& Source()
{
    // A static local runs the writer once per process, and later calls just return the name.
    static const std::string name = [] {
        const std::string n = TempPath("grid_excel_bench.xls");
        WriteSource(n);
        return n;
    }();
    return name;
}

// Mean seconds for importing both sheets once. It stays 0 when the import benchmark has not run,
// for example when a filter leaves it out, and the ratio counter is then omitted.
double OurImportSeconds = 0;

void BM_ImportTwoSheets(benchmark::State& State)
{
    // Fetched before the loop so that writing the workbook is not timed.
    const std::string& name = Source();
    double total = 0;
    int iterations = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        for (int s = 1; s <= Sheets; s++) {
            // A new table and importer for each sheet, both inside the timed span. The table is
            // declared first, so the importer that refers to it is destroyed before it.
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
    // One extra column and row, because the cells filled below start at index 1.
    table->SetColCount(Cols + 1);
    table->SetRowCount(Rows + 1);
    // All values go in as strings. Row 30 gives 室30, 30.5 or 2020/01/03 depending on the column;
    // the day stays within 1 to 28, so every date exists.
    for (int r = 1; r <= Rows; r++)
        for (int c = 1; c <= Cols; c++)
            table->SetCellEx(c, r, c % 3 == 0   ? "室" + std::to_string(r % 1000)
                                   : c % 3 == 1 ? std::to_string(r) + ".5"
                                                : "2020/01/" + std::to_string(1 + r % 28));
    const std::string out = TempPath("grid_excel_bench_out.xls");
    for (auto _ : State) {
        // Each round starts without an output file, so the first export begins from nothing and
        // the second meets the file the first one left.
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
    // Building the command calls Source, so the workbook exists even when this benchmark runs
    // alone. The sum reads every cell value, and formatting_info makes xlrd load the formats too.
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
        // The work happens in a child process, so the wall time measured here is handed over as
        // manual time. It includes starting Python and importing xlrd.
        State.SetIterationTime(seconds);
        total += seconds;
        iterations++;
    }
    // Above 1 means our import is faster: 3 s against 0.5 s gives 6.
    if (OurImportSeconds > 0) State.counters["xlrd_to_ours"] = (total / iterations) / OurImportSeconds;
}
BENCHMARK(BM_XlrdReadSameFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);


// ---- the format lookup ------------------------------------------------------------------------

constexpr int LookCells = 20000;
constexpr int LookCols = 10;

// The look of cell k among Looks: fill and font colour from the palette, bold
// on the second half of the pairs.
struct TLook {
    int Fill, Font;
    bool Bold;
};
// Fill changes fastest, then font, then bold. With 1000 looks, cell 1056 gives i = 56, so fill 2,
// font 2 and not bold. There are 55 * 55 = 3025 colour pairs, so bold first appears at i = 3025,
// above the largest argument of 3000 used here.
TLook LookOf(int k, int Looks)
{
    const int i = k % Looks;
    return {1 + i % 55, 1 + (i / 55) % 55, (i / 3025) % 2 == 1};
}

const std::vector<TColor>& DefaultPalette()
{
    static const std::vector<TColor> palette = [] {
        TXLSFile f(nullptr, true);
        f.Connect();
        f.NewFile(1);
        // One slot more than the 56 colours, so the palette's 1-based indexes can be used
        // directly; slot 0 is left at its default.
        std::vector<TColor> p(57);
        for (int i = 1; i <= 56; i++) p[i] = f.GetColorPalette(i);
        return p;
    }();
    return palette;
}

// Computes each cell's look from its position instead of storing it, so the number of distinct
// looks is set by one constructor argument.
class TLookTable : public TRezUzevirOraz {
public:
    explicit TLookTable(int Looks) : TRezUzevirOraz(nullptr), FLooks(Looks) {}
    void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                             TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                             TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                             TCellGradientDirection& GD) override
    {
        // The inherited call fills in all the properties first; the three setters below then
        // replace fill, font colour and style. In the other order the inherited values could
        // overwrite the look.
        TRezUzevirOraz::GetVisualProperties(ACol, ARow, AState, Print, Select, Remap, ABrush, AColorTo, AMirrorColor,
                                            AMirrorColorTo, AFont, HA, VA, WW, GD);
        // Numbers the cells row by row from column 1, row 1: column 5 of row 3 is (3 - 1) * 10 + 5
        // - 1 = 24. The AddFormat loop counts k the same way.
        const TLook look = LookOf((ARow - 1) * LookCols + ACol - 1, FLooks);
        ABrush->SetColor(DefaultPalette()[look.Fill]);
        AFont->SetColor(DefaultPalette()[look.Font]);
        AFont->SetStyle(look.Bold ? TFontStyles() << fsBold : TFontStyles());
    }

private:
    int FLooks;
};

void BM_ExportDistinctLooks(benchmark::State& State)
{
    const int looks = static_cast<int>(State.range(0));
    TLookTable table(looks);
    table.SetColCount(LookCols + 1);
    table.SetRowCount(LookCells / LookCols + 1);
    for (int r = 1; r <= LookCells / LookCols; r++)
        for (int c = 1; c <= LookCols; c++) table.SetCellEx(c, r, "室" + std::to_string(r));
    const std::string out = TempPath("grid_excel_bench_looks.xls");
    Integer formats = 0;
    for (auto _ : State) {
        std::filesystem::remove(out);
        TRezGridExcelIO io(nullptr);
        io.SetRezUzevirOraz(&table);
        io.XLSExport(out, "Looks", -1, 1, InsertInSheet_Clear);
        // Reopening the file to count its formats is a check, so the clock is stopped for it.
        State.PauseTiming();
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(out);
        formats = check.FormatListCount();
        State.ResumeTiming();
    }
    // Taken from the last round. Compared with the number of looks asked for, it shows how many
    // separate formats the export wrote.
    State.counters["xf_records"] = static_cast<double>(formats);
}
BENCHMARK(BM_ExportDistinctLooks)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's lookup alone: every cell asks AddFormat for its look.
void BM_AddFormatDistinct(benchmark::State& State)
{
    const int looks = static_cast<int>(State.range(0));
    for (auto _ : State) {
        // A new workbook each round keeps the formats added in one round from being found in the
        // next. Its creation is part of the measured time.
        TXLSFile f(nullptr, true);
        f.Connect();
        f.NewFile(1);
        const TWbFormat base = f.GetFormatList(15);
        // With 100 looks each one is requested 200 times, so most calls repeat an earlier format;
        // with 3000 each comes up only six or seven times.
        for (int k = 0; k < LookCells; k++) {
            const TLook look = LookOf(k, looks);
            // Starting from a fresh copy of base keeps a bold style set for one cell from carrying
            // over to the next.
            TWbFormat format = base;
            format.FillPattern.Pattern = 2;
            format.FillPattern.FgColorIndex = look.Fill;
            format.Font.ColorIndex = look.Font;
            if (look.Bold) format.Font.Style << flsBold;
            benchmark::DoNotOptimize(f.AddFormat(format));
        }
    }
}
BENCHMARK(BM_AddFormatDistinct)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

// python3-xlwt writing the same 20,000 cells with the same number of styles.
void BM_XlwtDistinctLooks(benchmark::State& State)
{
    const int looks = static_cast<int>(State.range(0));
    const std::string out = TempPath("grid_excel_bench_xlwt.xls");
    // The script takes the output path, cell count, column count and number of looks, in that
    // order.
    const std::string cmd = "/usr/bin/python3 " WENDOLAX_BENCH_DIR "/grid_looks_xlwt.py " + out + " " +
                            std::to_string(LookCells) + " " + std::to_string(LookCols) + " " + std::to_string(looks);
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            State.SkipWithError("python3-xlwt failed");
            return;
        }
        State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_XlwtDistinctLooks)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
