// The table's HTML and XML exports with 100,000 x 10 cells: SaveToHTMLString,
// SaveToXML and LoadFromXML, beside Python's xml.etree parsing the same XML
// file (counter python_s). The cells have a few looks only, so the HTML style
// list stays short however many cells share it.
#include "RezGrid.h"
#include "RoomTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 10;

std::unique_ptr<TRezUzevirOraz> Table() {
    auto G = RoomTable(Rows, Cols);
    for (int r = 1; r < Rows; r += 7) G->SetFontStyles(2, r, TFontStyles{fsBold});
    for (int r = 1; r < Rows; r += 5) G->SetColors(3, r, clYellow);
    return G;
}

std::string TempName(const char* Suffix) {
    return (std::filesystem::temp_directory_path() / ("gridexportsbench-" + std::to_string(::getpid()) + Suffix))
        .string();
}

// Seconds Python's xml.etree takes to parse File and visit every cell; -1 when it cannot run.
double PythonParse(const std::string& File) {
    const std::string Command =
        "/usr/bin/python3 -c \"import sys, time, xml.etree.ElementTree as ET\n"
        "t = time.perf_counter()\n"
        "n = sum(len(c.text or '') for row in ET.parse(sys.argv[1]).getroot() for c in row)\n"
        "print(time.perf_counter() - t)\" '" + File + "' 2>/dev/null";
    FILE* P = popen(Command.c_str(), "r");
    if (!P) return -1;
    double Seconds = -1;
    if (std::fscanf(P, "%lf", &Seconds) != 1) Seconds = -1;
    pclose(P);
    return Seconds;
}

void BM_SaveToHTMLString(benchmark::State& State) {
    auto G = Table();
    std::size_t Size = 0;
    for (auto _ : State) Size = G->SaveToHTMLString().size();
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Size));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
}
BENCHMARK(BM_SaveToHTMLString)->Unit(benchmark::kMillisecond);

void BM_SaveToXML(benchmark::State& State) {
    auto G = Table();
    G->SetHTMLCharSet("UTF-8");
    const std::string Name = TempName(".xml");
    for (auto _ : State) G->SaveToXML(Name, "list", "row", nullptr, false);
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Name)));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
    std::remove(Name.c_str());
}
BENCHMARK(BM_SaveToXML)->Unit(benchmark::kMillisecond);

void BM_LoadFromXML(benchmark::State& State) {
    const std::string Name = TempName(".xml");
    {
        auto G = Table();
        G->SetHTMLCharSet("UTF-8");
        G->SaveToXML(Name, "list", "row", nullptr, false);
    }
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    for (auto _ : State) {
        G->LoadFromXML(Name, false);
        benchmark::DoNotOptimize(G->RowCount());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Name)));
    State.SetItemsProcessed(State.iterations() * int64_t(Rows) * Cols);
    State.counters["python_s"] = PythonParse(Name);
    std::remove(Name.c_str());
}
BENCHMARK(BM_LoadFromXML)->Unit(benchmark::kMillisecond);

}  // namespace
