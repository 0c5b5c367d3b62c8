// The master-workbook sized file: 4 sheets x 60,000 rows x 10 columns of
// Japanese text, floats and integers (about 41.6 MB, written by python3-xlwt
// into a temporary folder on first use). Each benchmark runs our work and the
// peer's in child processes of the same run and reports both: wall time
// (ours as the benchmark's time, the peer's as "peer_s"), "peer_per_ours"
// (above 1 means we are faster) and the peak resident memory of each process.
//
//   open + read every cell value   vs python3-xlrd open_workbook + row_values, and
//                                     (CPU time, peak) FreeXL's C reader where installed
//   open + save unchanged          vs LibreOffice headless xls -> xls (through the
//                                     tests' office: its start-up and the conversion,
//                                     as the one soffice run they used to be)
//   write the workbook from nothing vs python3-xlwt (the generator itself)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#ifdef WENDOLAX_HAVE_FREEXL
#include <freexl.h>
#endif

#include "ChildRun.h"
#include "OfficePeer.h"
#include "XLSAdapter.h"

namespace fs = std::filesystem;

namespace {

using benchchild::InChild;
using benchchild::TRun;

fs::path WorkDir()
{
    const fs::path dir = fs::temp_directory_path() / "wendolax-bigbench";
    fs::create_directories(dir);
    return dir;
}

TRun Spawn(std::vector<std::string> Args, const std::string& Home = "")
{
    return InChild([&] {
        if (!Home.empty()) setenv("HOME", Home.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : Args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (freopen("/dev/null", "w", stdout)) {}
        execvp(argv[0], argv.data());
        _exit(127);
    });
}

std::string Peers() { return std::string(WENDOLAX_BENCH_DIR) + "/big_workbook_peers.py"; }

std::string BigFile()
{
    const fs::path file = WorkDir() / "big.xls";
    if (!fs::exists(file)) Spawn({"/usr/bin/python3", Peers(), "write", file.string()});
    return file.string();
}

void Report(benchmark::State& State, const TRun& Ours, const TRun& Peer)
{
    if (!Ours.Ok) State.SkipWithError("our run failed");
    State.SetIterationTime(Ours.Seconds);
    State.counters["peak_MB"] = Ours.PeakMB;
    State.counters["peer_s"] = Peer.Ok ? Peer.Seconds : 0;
    State.counters["peer_peak_MB"] = Peer.Ok ? Peer.PeakMB : 0;
    State.counters["peer_per_ours"] = Peer.Ok ? Peer.Seconds / Ours.Seconds : 0;
}

#ifdef WENDOLAX_HAVE_FREEXL
// FreeXL opening the file and reading every cell's value, as we do.
TRun FreeXLReadsEveryCell(const std::string& File)
{
    return InChild([&] {
        const void* handle = nullptr;
        if (freexl_open(File.c_str(), &handle) != FREEXL_OK) throw std::runtime_error("freexl_open");
        unsigned sheets = 0, rows = 0;
        unsigned short cols = 0;
        long cells = 0;
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
        for (unsigned s = 0; s < sheets; s++) {
            freexl_select_active_worksheet(handle, static_cast<unsigned short>(s));
            freexl_worksheet_dimensions(handle, &rows, &cols);
            for (unsigned r = 0; r < rows; r++)
                for (unsigned short c = 0; c < cols; c++) {
                    FreeXL_CellValue value;
                    if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK && value.type != FREEXL_CELL_NULL)
                        cells++;
                }
        }
        freexl_close(handle);
        if (cells != 4 * 60000 * 10) throw std::runtime_error("cells missing");
    });
}
#endif

void BM_OpenAndReadEveryCell(benchmark::State& State)
{
    const std::string file = BigFile();
    for (auto _ : State) {
        const TRun ours = InChild([&] {
            TXLSFile book(nullptr);
            book.Connect();
            book.OpenFile(file);
            Integer cells = 0;
            for (Integer s = 1; s <= book.SheetCount(); s++) {
                book.SetActiveSheet(s);
                // Both bounds walk the sheet's rows: asked once per sheet.
                const Integer rows = book.MaxRow(), cols = book.MaxCol();
                for (Integer r = 1; r <= rows; r++)
                    for (Integer c = 1; c <= cols; c++)
                        if (!VarIsEmpty(book.GetCellValue(r, c))) cells++;
            }
            if (cells != 4 * 60000 * 10) throw std::runtime_error("cells missing");
        });
        Report(State, ours, Spawn({"/usr/bin/python3", Peers(), "read", file}));
        State.counters["cpu_s"] = ours.CpuSeconds;
#ifdef WENDOLAX_HAVE_FREEXL
        // CPU time of the C reader and ours, the same file, one after the other.
        const TRun freexl = FreeXLReadsEveryCell(file);
        State.counters["freexl_cpu_s"] = freexl.Ok ? freexl.CpuSeconds : 0;
        State.counters["freexl_peak_MB"] = freexl.Ok ? freexl.PeakMB : 0;
        State.counters["freexl_cpu_per_ours"] = freexl.Ok ? freexl.CpuSeconds / ours.CpuSeconds : 0;
#endif
    }
}
BENCHMARK(BM_OpenAndReadEveryCell)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void OpenOnly(const std::string& File)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(File);
}

// A one-cell workbook: opening it shows the part of the peak that does not
// grow with the file (the program, its libraries, the benchmark process).
std::string TinyFile()
{
    const fs::path file = WorkDir() / "tiny.xls";
    if (!fs::exists(file))
        InChild([&] {
            TXLSFile book(nullptr, true);
            book.Connect();
            book.NewFile(1);
            book.SetCellValue(1, 1, 1.0);
            book.Save(true, file.string(), nullptr, nullptr, nullptr);
        });
    return file.string();
}

void BM_OpenOnly(benchmark::State& State)
{
    const std::string file = BigFile(), tiny = TinyFile();
    for (auto _ : State) {
        const TRun ours = InChild([&] { OpenOnly(file); });
        Report(State, ours, TRun{});
        const TRun small = InChild([&] { OpenOnly(tiny); });
        State.counters["tiny_peak_MB"] = small.Ok ? small.PeakMB : 0;
        State.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1024 * 1024);
    }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_OpenAndSaveUnchanged(benchmark::State& State)
{
    const std::string file = BigFile();
    const fs::path outDir = WorkDir() / "saved";
    fs::create_directories(outDir);
    for (auto _ : State) {
        const TRun ours = InChild([&] {
            TXLSFile book(nullptr, true);
            book.Connect();
            book.OpenFile(file);
            book.Save(true, (outDir / "ours.xls").string(), nullptr, nullptr, nullptr);
        });
        const fs::path office = WorkDir() / "office";
        const benchpeer::TOfficeRun lo = benchpeer::OfficeTimed(office, "xls", outDir, {file});
        benchpeer::OfficeStop(office);
        TRun peer;
        peer.Ok = lo.Ok;
        peer.Seconds = lo.StartS + lo.ConvertS;
        peer.PeakMB = lo.PeakMB;
        Report(State, ours, peer);
        State.counters["peer_start_s"] = lo.Ok ? lo.StartS : 0;
    }
}
BENCHMARK(BM_OpenAndSaveUnchanged)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_WriteFromScratch(benchmark::State& State)
{
    const fs::path out = WorkDir() / "written.xls";
    for (auto _ : State) {
        const TRun ours = InChild([&] {
            const char* const names[] = {"リビング", "キッチン", "トイレ", "浴室", "寝室", "納戸", "ホール", "玄関"};
            std::mt19937 random(1);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            TXLSFile book(nullptr, true);
            book.Connect();
            book.NewFile(4);
            for (Integer s = 1; s <= 4; s++) {
                book.SetActiveSheet(s);
                for (Integer r = 0; r < 60000; r++)
                    for (Integer c = 0; c < 10; c++) {
                        if (c % 3 == 0)
                            book.SetCellValue(r + 1, c + 1, std::string(names[(r + c) % 8]) + std::to_string(r % 97));
                        else if (c % 3 == 1)
                            book.SetCellValue(r + 1, c + 1, unit(random) * 1000);
                        else
                            book.SetCellValue(r + 1, c + 1, r * 10 + c);
                    }
            }
            book.Save(true, out.string(), nullptr, nullptr, nullptr);
        });
        Report(State, ours, Spawn({"/usr/bin/python3", Peers(), "write", (WorkDir() / "xlwt.xls").string()}));
    }
}
BENCHMARK(BM_WriteFromScratch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
