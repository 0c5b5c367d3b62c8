// A sheet with 5,000 comments and 500 pictures: loading, saving, a row
// inserted at the top (every shape moves) and one row height changed (every
// fixed shape is placed again), at 1/2/4/8 times the shapes to show the cost
// grows with them in step; xlrd loading the same books in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Classes.h"
#include "UExcelRecords.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"

namespace {

std::string Png(unsigned Seed)
{
    // A tiny valid-looking PNG body: distinct bytes give distinct store entries.
    std::string s = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 64; i++) s += static_cast<char>((Seed * 131 + i * 17) & 0xFF);
    s += std::to_string(Seed);
    return s;
}

TImageProperties Box(Integer Row, Integer Col)
{
    TImageProperties p;
    p.Row1 = Row;
    p.Col1 = Col;
    p.Row2 = Row + 3;
    p.Col2 = Col + 2;
    p.dx2 = 300;
    p.dy2 = 100;
    return p;
}

// The book's bytes with Scale times 5,000 comments and 500 pictures.
const std::string& BookBytes(int Scale)
{
    static std::string cache[9];
    std::string& bytes = cache[Scale];
    if (!bytes.empty()) return bytes;
    TXLSFile f(nullptr);
    f.Connect();
    f.NewFile(1);
    for (int i = 0; i < 500 * Scale; i++)
        f.AddImage(Png(i), xli_Png, Box(2 + 10 * i, 1 + i % 50), i % 2 ? at_MoveAndResize : at_DontMoveAndDontResize);
    for (int i = 0; i < 5000 * Scale; i++)
        f.SetCellComment(2 + i, 1 + i % 20, "comment " + std::to_string(i), Box(1 + i, 3 + i % 20));
    TMemoryStream s;
    f.Save(true, "", nullptr, nullptr, &s);
    bytes.assign(static_cast<const char*>(s.Memory()), s.Size());
    return bytes;
}

std::unique_ptr<TXLSFile> Open(const std::string& Bytes)
{
    auto f = std::make_unique<TXLSFile>(nullptr);
    f->Connect();
    TMemoryStream s;
    s.Write(Bytes.data(), static_cast<Int64>(Bytes.size()));
    s.SetPosition(0);
    f->LoadFromStream(s);
    return f;
}

void BM_Load(benchmark::State& State)
{
    const std::string& bytes = BookBytes(static_cast<int>(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(Open(bytes));
    State.counters["shapes"] = 5500.0 * State.range(0);
}
BENCHMARK(BM_Load)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& State)
{
    auto f = Open(BookBytes(static_cast<int>(State.range(0))));
    for (auto _ : State) {
        TMemoryStream s;
        f->Save(true, "", nullptr, nullptr, &s);
        benchmark::DoNotOptimize(s.Size());
    }
    State.counters["shapes"] = 5500.0 * State.range(0);
}
BENCHMARK(BM_Save)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_InsertRowAtTop(benchmark::State& State)
{
    auto f = Open(BookBytes(static_cast<int>(State.range(0))));
    for (auto _ : State) f->InsertAndCopyRows(1, 1, 1, 1, false);  // row 1 holds nothing
    State.counters["shapes"] = 5500.0 * State.range(0);
}
BENCHMARK(BM_InsertRowAtTop)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_ChangeOneRowHeight(benchmark::State& State)
{
    auto f = Open(BookBytes(static_cast<int>(State.range(0))));
    Integer h = 300;
    for (auto _ : State) f->SetRowHeight(1, h = h == 300 ? 600 : 300);
    State.counters["shapes"] = 5500.0 * State.range(0);
}
BENCHMARK(BM_ChangeOneRowHeight)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// One picture placed far down the sheet (row 60,000) by a single call,
// on the 5,000-comment book. Kept: the running sums of row heights carry over
// from call to call. After a height change: a row height changes before each
// call, so every call sums the rows again (what every call cost before the
// sums were kept).
void BM_OneAnchorFarDown(benchmark::State& State)
{
    auto f = Open(BookBytes(1));
    const bool changeHeights = State.range(0) != 0;
    Integer h = 300;
    for (auto _ : State) {
        if (changeHeights) {
            State.PauseTiming();
            // Straight to the sheet: the workbook file would place every shape again.
            f->GetTWorkbook()->GetWorkSheets(0)->SetRowHeight(64999, h = h == 300 ? 600 : 300);
            State.ResumeTiming();
        }
        f->AssignPictureProperties(0, 0, Box(60000, 3), at_DontMoveAndDontResize);
    }
    State.SetLabel(changeHeights ? "after a height change" : "kept");
}
BENCHMARK(BM_OneAnchorFarDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// xlrd (formatting_info=True, which reads the notes) on the same book, timed inside Python.
void BM_LoadXlrdPeer(benchmark::State& State)
{
    const std::string& bytes = BookBytes(static_cast<int>(State.range(0)));
    char name[] = "/tmp/drawingbench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        State.SkipWithError("cannot write the book");
        return;
    }
    close(fd);
    const std::string cmd = std::string("/usr/bin/python3 -c \"import sys,time,xlrd\nt=time.perf_counter()\n"
                                        "xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                        "print(time.perf_counter()-t)\" ") + name;
    for (auto _ : State) {
        FILE* p = popen(cmd.c_str(), "r");
        double seconds = 0;
        if (!p || fscanf(p, "%lf", &seconds) != 1) {
            State.SkipWithError("xlrd did not run");
            if (p) pclose(p);
            break;
        }
        pclose(p);
        State.SetIterationTime(seconds);
    }
    unlink(name);
}
BENCHMARK(BM_LoadXlrdPeer)->Arg(1)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
