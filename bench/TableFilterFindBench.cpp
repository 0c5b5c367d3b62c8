// Filtering, finding and highlighting in a 1,000,000-row table of 4 columns
// (row number, word, integer, word with a needle in every 1,000th row).
//   - FilterActive on and off with two conditions joined (a wildcard on the
//     word, a comparison on the integer), beside the same predicate as a
//     Python list comprehension over the rows it has read ("python_s") and as
//     awk over the TSV ("awk_s", reading its file included); the rows kept
//     must be as many as the peers keep ("same_rows" 1). The same at a
//     quarter of the rows shows the hiding and showing grow linearly
//     ("on_ratio", "off_ratio": time at 1,000,000 over time at 250,000).
//   - FindFirst and FindNext through every cell that is the needle
//     ("find_s", "matches" 1,000).
//   - HilightInGrid of the needle over the normal cells ("hilight_s").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "RezGrid.h"

namespace fs = std::filesystem;

namespace {

constexpr int Rows = 1000000;
const std::string Needle = "needle";

double Since(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

struct TData {
    std::vector<std::string> Words, Ints, Tags;
};

const TData& Data() {
    static const TData D = [] {
        TData D;
        std::mt19937 Rng(20261213);
        std::uniform_int_distribution<int> Num(0, 1000000), Len(3, 9), Letter('a', 'z');
        auto Word = [&] {
            std::string W(Len(Rng), 'a');
            for (char& C : W) C = char(Letter(Rng));
            return W;
        };
        for (int i = 0; i < Rows; ++i) {
            D.Words.push_back(Word());
            D.Ints.push_back(std::to_string(Num(Rng)));
            // Other tags end with "x": only the needles equal the needle.
            D.Tags.push_back(i % 1000 == 500 ? Needle : Word() + "x");
        }
        return D;
    }();
    return D;
}

std::unique_ptr<TRezUzevirOraz> Table(int N) {
    const TData& D = Data();
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(4);
    G->SetRowCount(N + 1);
    for (int r = 1; r <= N; ++r) {
        G->SetCellEx(0, r, std::to_string(r));
        G->SetCellEx(1, r, D.Words[r - 1]);
        G->SetCellEx(2, r, D.Ints[r - 1]);
        G->SetCellEx(3, r, D.Tags[r - 1]);
    }
    TFilterData* Word = G->Filter()->Add();
    Word->SetColumn(1);
    Word->SetCondition("b*");
    TFilterData* Number = G->Filter()->Add();
    Number->SetColumn(2);
    Number->SetCondition(">500000");
    return G;
}

// Seconds of FilterActive on and off; the rows shown while on.
void OnOff(TRezUzevirOraz& G, double& On, double& Off, int& Kept) {
    auto T0 = std::chrono::steady_clock::now();
    G.SetFilterActive(true);
    On = Since(T0);
    Kept = G.RowCount() - G.FixedRows();
    T0 = std::chrono::steady_clock::now();
    G.SetFilterActive(false);
    Off = Since(T0);
}

int ReadInt(const fs::path& P) {
    std::ifstream In(P);
    int V = -1;
    In >> V;
    return V;
}

void BM_FilterOnOff(benchmark::State& State) {
    const fs::path Dir = fs::temp_directory_path() / ("table_filter_bench_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    const TData& D = Data();
    {
        std::ofstream Out(Dir / "rows.tsv");
        for (int i = 0; i < Rows; ++i)
            Out << i + 1 << '\t' << D.Words[i] << '\t' << D.Ints[i] << '\t' << D.Tags[i] << '\n';
    }
    auto Quarter = Table(Rows / 4);
    double QOn = 0, QOff = 0;
    int QKept = 0;
    OnOff(*Quarter, QOn, QOff, QKept);
    Quarter.reset();
    auto G = Table(Rows);
    double On = 0, Off = 0;
    int Kept = 0;
    for (auto _ : State) {
        OnOff(*G, On, Off, Kept);
        State.SetIterationTime(On + Off);
    }
    const bool Back = G->RowCount() == Rows + 1 && G->GetCellEx(0, Rows) == std::to_string(Rows);

    const std::string Tsv = (Dir / "rows.tsv").string();
    const auto T0 = std::chrono::steady_clock::now();
    const int AwkRc = std::system(("awk -F'\\t' '$2 ~ /^b/ && $3 > 500000 {n++} END {print n+0}' " + Tsv + " > " +
                                   (Dir / "awk.txt").string()).c_str());
    const double AwkS = AwkRc == 0 ? Since(T0) : -1;
    const int AwkKept = ReadInt(Dir / "awk.txt");
    double PyS = -1;
    int PyKept = -1;
    const std::string Py = std::string("/usr/bin/python3 ") + WENDOLAX_BENCH_DIR + "/table_filter_peer.py " + Tsv +
                           " > " + (Dir / "py.txt").string();
    if (std::system(Py.c_str()) == 0) {
        std::ifstream In(Dir / "py.txt");
        In >> PyKept >> PyS;
    }
    fs::remove_all(Dir);

    State.counters["on_s"] = On;
    State.counters["off_s"] = Off;
    State.counters["kept"] = Kept;
    State.counters["back"] = Back;
    State.counters["on_ratio"] = QOn > 0 ? On / QOn : 0;
    State.counters["off_ratio"] = QOff > 0 ? Off / QOff : 0;
    State.counters["python_s"] = PyS;
    State.counters["awk_s"] = AwkS;
    State.counters["same_rows"] = Kept == PyKept && Kept == AwkKept;
}
BENCHMARK(BM_FilterOnOff)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_FindEveryMatch(benchmark::State& State) {
    auto G = Table(Rows);
    int Matches = 0;
    double Find = 0;
    for (auto _ : State) {
        Matches = 0;
        const auto T0 = std::chrono::steady_clock::now();
        for (TPoint P = G->FindFirst(Needle, {fnMatchCase, fnMatchFull}); P.X >= 0; P = G->FindNext()) ++Matches;
        Find = Since(T0);
        State.SetIterationTime(Find);
    }
    State.counters["find_s"] = Find;
    State.counters["matches"] = Matches;
}
BENCHMARK(BM_FindEveryMatch)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_HilightInGrid(benchmark::State& State) {
    auto G = Table(Rows);
    double Hilight = 0;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        G->HilightInGrid(false, false, Needle);
        Hilight = Since(T0);
        State.SetIterationTime(Hilight);
    }
    State.counters["hilight_s"] = Hilight;
    State.counters["marked"] = G->GetCellEx(3, 501) == "<hi>" + Needle + "</hi>";
}
BENCHMARK(BM_HilightInGrid)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
