// A sheet with N comments, N/10 pictures and N/5 hyperlinks (N = 1,250, 2,500,
// 5,000): building it through the workbook file, opening it, saving it,
// inserting a row at the top (every note, link and shape moves) and changing
// one row height (every anchor gets its coordinates back). The three sizes
// show whether the cost grows linearly with the shapes. The peer figure is
// python3-xlrd opening the same file with formatting_info (it reads every
// note and link), timed inside Python so its start-up is left out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "XLSAdapter.h"

namespace {

constexpr Integer CommentsPerRow = 10;

// A 2x2 PNG.
std::string Png()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A,
        0x73, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x60, 0x88, 0x0A,
        0x60, 0x88, 0x62, 0x60, 0x08, 0x88, 0x0A, 0x08, 0x88, 0x02, 0x00, 0x0E, 0xBE, 0x02, 0xA9, 0x7B,
        0x52, 0xFA, 0xAB, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string TempPath(Integer Comments)
{
    return (std::filesystem::temp_directory_path() / ("notes_links_bench_" + std::to_string(Comments) + ".xls"))
        .string();
}

void Build(TXLSFile& File, Integer Comments)
{
    File.NewFile(1);
    File.SetActiveSheet(1);
    const std::string png = Png();
    for (Integer i = 0; i < Comments; i++) {
        const Integer row = 2 + i / CommentsPerRow, col = 1 + i % CommentsPerRow;
        TImageProperties box;
        box.Col1 = col + 1;
        box.Row1 = row;
        box.Col2 = col + 3;
        box.Row2 = row + 3;
        File.SetCellComment(row, col, "comment " + std::to_string(i), box);
        if (i % 10 == 0) {
            TImageProperties pic;
            pic.Col1 = 12 + i / 10 % 5;
            pic.Row1 = row;
            pic.Col2 = pic.Col1 + 1;
            pic.Row2 = row + 2;
            File.AddImage(png, xli_Png, pic, at_MoveAndResize);
        }
        if (i % 5 == 0) {
            THyperLink link;
            link.Target = "http://example.com/" + std::to_string(i);
            File.AddHyperLink(TXlsCellRange{col, row, col, row}, link);
        }
    }
}

void EnsureFile(Integer Comments)
{
    const std::string name = TempPath(Comments);
    if (std::filesystem::exists(name)) return;
    TXLSFile file(nullptr, true);
    file.Connect();
    Build(file, Comments);
    file.Save(true, name, nullptr, nullptr, nullptr);
}

void BM_Build(benchmark::State& State)
{
    for (auto _ : State) {
        TXLSFile file(nullptr, true);
        file.Connect();
        Build(file, State.range(0));
    }
}
BENCHMARK(BM_Build)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& State)
{
    EnsureFile(State.range(0));
    for (auto _ : State) {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(TempPath(State.range(0)));
        benchmark::DoNotOptimize(file.HyperLinkCount());
    }
}
BENCHMARK(BM_Load)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_XlrdLoadPeer(benchmark::State& State)
{
    EnsureFile(State.range(0));
    const std::string cmd =
        "/usr/bin/python3 -c \"import sys,time,xlrd; t=time.perf_counter(); "
        "b=xlrd.open_workbook(sys.argv[1], formatting_info=True); s=b.sheet_by_index(0); "
        "n=len(s.cell_note_map)+len(s.hyperlink_list); print(time.perf_counter()-t)\" " +
        TempPath(State.range(0));
    for (auto _ : State) {
        FILE* p = popen(cmd.c_str(), "r");
        double seconds = -1;
        if (!p || std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
        if (p) pclose(p);
        if (seconds < 0) {
            State.SkipWithError("python3-xlrd failed");
            return;
        }
        State.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_XlrdLoadPeer)->Arg(1250)->Arg(2500)->Arg(5000)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& State)
{
    EnsureFile(State.range(0));
    TXLSFile file(nullptr, true);
    file.Connect();
    file.OpenFile(TempPath(State.range(0)));
    const std::string out = TempPath(State.range(0)) + ".out.xls";
    for (auto _ : State) file.Save(false, out, nullptr, nullptr, nullptr);
    std::filesystem::remove(out);
}
BENCHMARK(BM_Save)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_InsertRowAtTop(benchmark::State& State)
{
    EnsureFile(State.range(0));
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(TempPath(State.range(0)));
    file.SetActiveSheet(1);
    // Row 1 holds no comment: copying it to row 1 inserts an empty row above everything.
    for (auto _ : State) file.InsertAndCopyRows(1, 1, 1, 1, false);
}
BENCHMARK(BM_InsertRowAtTop)->Arg(1250)->Arg(2500)->Arg(5000)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ChangeOneRowHeight(benchmark::State& State)
{
    EnsureFile(State.range(0));
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(TempPath(State.range(0)));
    file.SetActiveSheet(1);
    Integer height = 300;
    for (auto _ : State) {
        file.SetRowHeight(1, height);
        height = height == 300 ? 600 : 300;
    }
}
BENCHMARK(BM_ChangeOneRowHeight)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
