// The table's text files at full size: 1,000,000 rows x 10 columns of
// Japanese and numeric text (about 51 MB of CP932 CSV), and a column
// inserted into and removed from a 1,000,000-row table. Each task runs in a
// child process of its own, so "peak_MB" is that task's peak memory
// ("base_MB" the same table without the task). Beside ours, in the same run:
//   - Python's csv module writing / reading the same rows as cp932 ("peer_s",
//     "peer_per_ours" above 1 means we are faster);
//   - a plain C++ join-and-write (split-and-read) of the same bytes with the
//     same CP932 conversion, as the floor ("plain_s", "ours_per_plain");
//   - for the save, the time our flush to the disk before the rename takes
//     ("flush_s": the safe save of the same bytes less a plain write), which
//     the peer does not do.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int Rows = 1000000;
constexpr int Cols = 10;

struct TRun {
    double Seconds = 0;
    double PeakMB = 0;
    bool Ok = false;
};

// Runs Child in a process of its own; Timed is the part of it that is measured.
TRun InChild(const std::function<void(std::function<void(const std::function<void()>&)>)>& Child)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        int code = 0;
        double seconds = 0;
        try {
            Child([&](const std::function<void()>& Work) {
                const auto start = std::chrono::steady_clock::now();
                Work();
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
        } catch (...) {
            code = 1;
        }
        if (write(pipeFd[1], &seconds, sizeof seconds) != sizeof seconds) code = 2;
        _exit(code);
    }
    close(pipeFd[1]);
    TRun run;
    if (read(pipeFd[0], &run.Seconds, sizeof run.Seconds) != sizeof run.Seconds) run.Seconds = 0;
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.PeakMB = usage.ru_maxrss / 1024.0;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The peer times its own work (the rows it writes are made before); its
// process's peak memory comes from the system.
TRun Python(const std::string& Mode, const std::string& File)
{
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl("/usr/bin/python3", "python3", (std::string(WENDOLAX_BENCH_DIR) + "/table_text_peers.py").c_str(),
              Mode.c_str(), File.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TRun run;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty();
    if (run.Ok) run.Seconds = std::stod(text);
    run.PeakMB = usage.ru_maxrss / 1024.0;
    return run;
}

fs::path WorkDir()
{
    const fs::path dir = fs::temp_directory_path() / "wendolax-tabletext";
    fs::create_directories(dir);
    return dir;
}

// Cell (c, r) of the test table; the Python peer makes the same texts.
std::string CellText(int c, int r)
{
    static const char* const names[] = {"リビング", "キッチン", "トイレ", "浴室", "寝室", "納戸", "ホール", "玄関"};
    switch (c) {
    case 0: return std::string(names[r % 8]) + std::to_string(r % 97);
    case 1: return std::to_string(r % 3 + 1) + "F";
    case 2: return std::to_string(r);
    case 3: return std::to_string(r % 40) + ".5";
    case 4: return r % 2 ? "○" : "";
    case 5: return "2.4";
    case 6: return std::to_string(r * 7 % 1000) + ".25";
    case 7: return r % 5 ? "給気" : "排気";
    case 8: return std::to_string(r % 13);
    default: return "φ100";
    }
}

std::unique_ptr<TRezUzevirOraz> BigTable()
{
    auto g = std::make_unique<TRezUzevirOraz>(nullptr);
    g->SetColCount(Cols);
    g->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) g->SetGridCell(c, r, CellText(c, r));
    return g;
}

std::string CsvFile()
{
    const fs::path file = WorkDir() / "table.csv";
    if (!fs::exists(file)) InChild([&](auto) { BigTable()->SaveToCSV(file.string()); });
    return file.string();
}

void Report(benchmark::State& State, const TRun& Ours, const TRun& Peer, const TRun& Plain, const TRun& Base)
{
    if (!Ours.Ok) State.SkipWithError("our run failed");
    State.SetIterationTime(Ours.Seconds);
    State.counters["peak_MB"] = Ours.PeakMB;
    if (Base.Ok) State.counters["base_MB"] = Base.PeakMB;
    if (Peer.Ok) {
        State.counters["peer_s"] = Peer.Seconds;
        State.counters["peer_per_ours"] = Peer.Seconds / Ours.Seconds;
    }
    if (Plain.Ok) {
        State.counters["plain_s"] = Plain.Seconds;
        State.counters["ours_per_plain"] = Ours.Seconds / Plain.Seconds;
    }
}

void BM_SaveToCSV(benchmark::State& State)
{
    const std::string out = (WorkDir() / "saved.csv").string();
    for (auto _ : State) {
        const TRun ours = InChild([&](auto Timed) {
            auto g = BigTable();
            Timed([&] { g->SaveToCSV(out); });
        });
        // The floor: the same texts joined with commas and line ends, converted and saved.
        const TRun plain = InChild([&](auto Timed) {
            std::vector<std::string> cells;
            cells.reserve(size_t(Rows) * Cols);
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < Cols; ++c) cells.push_back(CellText(c, r));
            Timed([&] {
                std::string text;
                for (int r = 0; r < Rows; ++r) {
                    for (int c = 0; c < Cols; ++c) {
                        if (c) text += ',';
                        text += cells[size_t(r) * Cols + c];
                    }
                    text += "\r\n";
                }
                SafeSaveBytes(out + ".plain", Utf8ToCp932(text));
            });
        });
        // The flush to the disk that our save does and the peer's does not:
        // the saved bytes written through the safe save, less a plain write.
        const TRun unsynced = InChild([&](auto Timed) {
            const std::string bytes = ReadFileBytes(out);
            Timed([&] { std::ofstream(out + ".nosync", std::ios::binary) << bytes; });
        });
        const TRun synced = InChild([&](auto Timed) {
            const std::string bytes = ReadFileBytes(out);
            Timed([&] { SafeSaveBytes(out + ".synced", bytes); });
        });
        Report(State, ours, Python("write", out + ".py"), plain, TRun{});
        if (unsynced.Ok && synced.Ok) State.counters["flush_s"] = synced.Seconds - unsynced.Seconds;
    }
}
BENCHMARK(BM_SaveToCSV)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LoadFromCSV(benchmark::State& State)
{
    const std::string file = CsvFile();
    for (auto _ : State) {
        const TRun ours = InChild([&](auto Timed) {
            auto g = std::make_unique<TRezUzevirOraz>(nullptr);
            Timed([&] { g->LoadFromCSV(file, 0); });
            if (g->RowCount() < Rows) throw std::runtime_error("rows missing");
        });
        // The floor: the file read, converted and split into one string per cell.
        const TRun plain = InChild([&](auto Timed) {
            Timed([&] {
                const std::string text = Cp932ToUtf8(ReadFileBytes(file));
                std::vector<std::string> cells;
                cells.reserve(size_t(Rows) * Cols + Cols);
                std::string_view rest(text);
                while (!rest.empty()) {
                    const size_t end = rest.find("\r\n");
                    std::string_view line = rest.substr(0, end);
                    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
                    for (size_t p = 0;;) {
                        const size_t comma = line.find(',', p);
                        cells.emplace_back(line.substr(p, comma - p));
                        if (comma == std::string_view::npos) break;
                        p = comma + 1;
                    }
                }
                benchmark::DoNotOptimize(cells.data());
            });
        });
        Report(State, ours, Python("read", file), plain, TRun{});
    }
}
BENCHMARK(BM_LoadFromCSV)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Columns in, one after another, and out again on a 1,000,000-row table:
// peak memory beside the table alone.
void ColumnsInAndOut(benchmark::State& State, int Count)
{
    for (auto _ : State) {
        const TRun base = InChild([&](auto) { BigTable(); });
        const TRun ours = InChild([&](auto Timed) {
            auto g = BigTable();
            Timed([&] {
                for (int i = 0; i < Count; ++i) g->InsertCols(1 + 2 * i, 1);
                for (int i = Count - 1; i >= 0; --i) g->RemoveCols(1 + 2 * i, 1);
            });
            if (g->ColCount() != Cols || g->GetGridCell(9, Rows - 1) != CellText(9, Rows - 1))
                throw std::runtime_error("columns not back as they were");
        });
        Report(State, ours, TRun{}, TRun{}, base);
    }
}

// One column fits the room each row keeps spare.
void BM_InsertAndRemoveColumn(benchmark::State& State) { ColumnsInAndOut(State, 1); }
BENCHMARK(BM_InsertAndRemoveColumn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The second and third no longer do.
void BM_InsertAndRemoveThreeColumns(benchmark::State& State) { ColumnsInAndOut(State, 3); }
BENCHMARK(BM_InsertAndRemoveThreeColumns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
