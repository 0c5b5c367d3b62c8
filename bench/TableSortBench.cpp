// Sorting a 1,000,000-row table of 4 columns (row number, random integer,
// ASCII word, date) on each data column with its sort style, then putting
// it back with QUnSort. Beside ours, in the same run and on the same keys:
//   - std::stable_sort over the keys already converted, as the floor
//     ("floor_s");
//   - "LC_ALL=C sort --parallel=1" on the key column written as TSV
//     ("coreutils_s", reading and writing its file included);
//   - Python's sorted() on the keys it has read ("python_s", the sort only).
// The key column must come out in the peers' order ("same_order" 1).
// Grouping 100,000 rows on 1,000 values and ContractAll / ExpandAll of the
// result are timed as well ("group_s", "contract_s", "expand_s").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "RezGrid.h"

namespace fs = std::filesystem;

namespace {

// TABLE_SORT_ROWS gives another size, to see the time follow the rows.
const int Rows = std::getenv("TABLE_SORT_ROWS") ? std::atoi(std::getenv("TABLE_SORT_ROWS")) : 1000000;

double Since(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

struct TData {
    std::vector<std::string> Ints, Words, Dates;
};

const TData& Data() {
    static const TData D = [] {
        TData D;
        std::mt19937 Rng(20261213);
        std::uniform_int_distribution<int> Num(-1000000, 1000000), Len(3, 10), Letter('a', 'z'),
            Year(1990, 2030), Month(1, 12), Day(1, 28);
        char Buf[16];
        for (int i = 0; i < Rows; ++i) {
            D.Ints.push_back(std::to_string(Num(Rng)));
            std::string W(Len(Rng), 'a');
            for (char& C : W) C = char(Letter(Rng));
            D.Words.push_back(W);
            std::snprintf(Buf, sizeof Buf, "%04d/%02d/%02d", Year(Rng), Month(Rng), Day(Rng));
            D.Dates.push_back(Buf);
        }
        return D;
    }();
    return D;
}

std::unique_ptr<TRezUzevirOraz> BigTable() {
    const TData& D = Data();
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(4);
    G->SetRowCount(Rows + 1);
    for (int r = 1; r <= Rows; ++r) {
        G->SetCellEx(0, r, std::to_string(r));
        G->SetCellEx(1, r, D.Ints[r - 1]);
        G->SetCellEx(2, r, D.Words[r - 1]);
        G->SetCellEx(3, r, D.Dates[r - 1]);
    }
    return G;
}

const std::vector<std::string>& Keys(int Col) {
    const TData& D = Data();
    return Col == 1 ? D.Ints : (Col == 2 ? D.Words : D.Dates);
}

// Key texts in the floor's order (stable sort of the converted keys).
std::vector<std::string> Floor(int Col, double& Seconds) {
    const auto& K = Keys(Col);
    std::vector<int> Idx(K.size());
    std::iota(Idx.begin(), Idx.end(), 0);
    std::vector<std::string> Out;
    if (Col == 1) {
        std::vector<long> V(K.size());
        for (size_t i = 0; i < K.size(); ++i) V[i] = std::stol(K[i]);
        const auto T0 = std::chrono::steady_clock::now();
        std::stable_sort(Idx.begin(), Idx.end(), [&](int a, int b) { return V[a] < V[b]; });
        Seconds = Since(T0);
    } else {
        const auto T0 = std::chrono::steady_clock::now();
        std::stable_sort(Idx.begin(), Idx.end(), [&](int a, int b) { return K[a] < K[b]; });
        Seconds = Since(T0);
    }
    for (int i : Idx) Out.push_back(K[i]);
    return Out;
}

std::vector<std::string> ReadLines(const fs::path& P) {
    std::vector<std::string> L;
    std::ifstream In(P);
    for (std::string S; std::getline(In, S);) L.push_back(S);
    return L;
}

// Runs a command, returning its seconds wall time.
double Timed(const std::string& Cmd) {
    const auto T0 = std::chrono::steady_clock::now();
    if (std::system(Cmd.c_str()) != 0) return -1;
    return Since(T0);
}

void BM_SortColumn(benchmark::State& State) {
    const int Col = int(State.range(0));
    const TSortStyle Style = Col == 1 ? ssNumeric : (Col == 2 ? ssAlphabetic : ssDate);
    const fs::path Dir = fs::temp_directory_path() / ("table_sort_bench_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    {
        std::ofstream Out(Dir / "keys.tsv");
        for (const auto& K : Keys(Col)) Out << K << '\n';
    }
    double FloorS = 0;
    const std::vector<std::string> Want = Floor(Col, FloorS);
    auto G = BigTable();
    G->OnGetFormat = [Style](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = Style; };
    double Ours = 0, UnSort = 0;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        G->Sort(Col, sdAscending);
        Ours = Since(T0);
        State.SetIterationTime(Ours);
    }
    bool Same = true;
    for (int r = 1; r <= Rows && Same; ++r) Same = G->GetGridCell(Col, r) == Want[r - 1];
    const auto T1 = std::chrono::steady_clock::now();
    G->QUnSort();
    UnSort = Since(T1);
    bool Back = G->GetGridCell(0, 1) == "1" && G->GetGridCell(0, Rows) == std::to_string(Rows);

    const std::string Key = Col == 1 ? " -k1,1n" : "";
    const double CoreS = Timed("LC_ALL=C sort --parallel=1 -s" + Key + " " + (Dir / "keys.tsv").string() + " > " +
                               (Dir / "sorted.tsv").string());
    const auto Core = ReadLines(Dir / "sorted.tsv");
    const std::string Py = std::string("/usr/bin/python3 ") + WENDOLAX_BENCH_DIR + "/table_sort_peer.py " +
                           (Col == 1 ? "int " : "str ") + (Dir / "keys.tsv").string() + " " +
                           (Dir / "py.tsv").string() + " > " + (Dir / "py_s.txt").string();
    double PyS = -1;
    if (std::system(Py.c_str()) == 0) PyS = std::stod(ReadLines(Dir / "py_s.txt").at(0));
    const auto PyOut = ReadLines(Dir / "py.tsv");
    fs::remove_all(Dir);

    State.counters["ours_s"] = Ours;
    State.counters["unsort_s"] = UnSort;
    State.counters["unsort_ok"] = Back;
    State.counters["floor_s"] = FloorS;
    State.counters["coreutils_s"] = CoreS;
    State.counters["python_s"] = PyS;
    State.counters["same_order"] = Same && Core == Want && PyOut == Want;
}
BENCHMARK(BM_SortColumn)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_GroupAndContract(benchmark::State& State) {
    const int N = 100000;
    double Group = 0, Contract = 0, Expand = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto G = std::make_unique<TRezUzevirOraz>(nullptr);
        G->SetColCount(3);
        G->SetRowCount(N + 1);
        for (int r = 1; r <= N; ++r) {
            G->SetCellEx(1, r, "g" + std::to_string((r * 7919) % 1000));
            G->SetCellEx(2, r, std::to_string(r));
        }
        State.ResumeTiming();
        auto T0 = std::chrono::steady_clock::now();
        G->Group(1);
        Group = Since(T0);
        T0 = std::chrono::steady_clock::now();
        G->ContractAll();
        Contract = Since(T0);
        T0 = std::chrono::steady_clock::now();
        G->ExpandAll();
        Expand = Since(T0);
        State.SetIterationTime(Group + Contract + Expand);
    }
    State.counters["group_s"] = Group;
    State.counters["contract_s"] = Contract;
    State.counters["expand_s"] = Expand;
}
BENCHMARK(BM_GroupAndContract)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
