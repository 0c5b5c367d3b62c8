// Grouping a table and taking the grouping off again: UnGroup beside Group
// of the same table in the same run ("group_s", "ungroup_s"), for 1,000,
// 10,000 and 50,000 groups, with and without summary rows, at two table
// sizes, so that the time can be seen to follow the rows. SubGroup is
// timed beside the Group of the same rows, and SubUnGroup beside SubGroup.
// "restored" is 1 when the ungrouped table holds its rows as the sort for
// grouping left them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "RezGrid.h"

namespace {

double Since(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// Column 1 the group value, column 2 a sub-group value, column 3 the row's
// number. Spread: the group values are scattered over the rows (the
// sort for grouping gathers them); else they come in blocks, and the
// sub-group value changes every SubRun rows.
std::unique_ptr<TRezUzevirOraz> Table(int Rows, int Groups, bool Spread, int SubRun = 1) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(4);
    G->SetRowCount(Rows + 1);
    for (int r = 1; r <= Rows; ++r) {
        const int K = Spread ? int((long long)r * 7919 % Groups) : int((long long)(r - 1) * Groups / Rows);
        G->SetCellEx(1, r, "g" + std::to_string(100000 + K));
        G->SetCellEx(2, r, "s" + std::to_string((r - 1) / SubRun));
        G->SetCellEx(3, r, std::to_string(r));
    }
    return G;
}

void BM_GroupThenUnGroup(benchmark::State& State) {
    const int Rows = int(State.range(0)), Groups = int(State.range(1));
    const bool Summary = State.range(2) != 0;
    double Group = 0, UnGroup = 0;
    bool Restored = true;
    for (auto _ : State) {
        auto G = Table(Rows, Groups, true);
        G->Grouping()->SetSummary(Summary);
        auto T0 = std::chrono::steady_clock::now();
        G->Group(1);
        Group = Since(T0);
        const int Grouped = G->RowCount();
        T0 = std::chrono::steady_clock::now();
        G->UnGroup();
        UnGroup = Since(T0);
        State.SetIterationTime(UnGroup);
        Restored = Grouped == Rows + 1 + Groups * (Summary ? 2 : 1) && G->RowCount() == Rows + 1 &&
                   !G->HasNodes() && G->GetCellEx(1, 1) == "g100000" &&
                   G->GetCellEx(1, Rows) == "g" + std::to_string(100000 + Groups - 1);
    }
    State.counters["group_s"] = Group;
    State.counters["ungroup_s"] = UnGroup;
    State.counters["ungroup_per_group"] = Group > 0 ? UnGroup / Group : 0;
    State.counters["restored"] = Restored;
}
BENCHMARK(BM_GroupThenUnGroup)
    ->ArgNames({"rows", "groups", "summary"})
    ->ArgsProduct({{100000, 200000}, {1000, 10000, 50000}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Sub-groups of SubRun rows inside 1,000 groups: SubGroup beside the Group
// of the same rows before it ("subgroup_per_group"), then SubUnGroup.
void BM_SubGroupThenSubUnGroup(benchmark::State& State) {
    const int Rows = int(State.range(0)), SubRun = int(State.range(1));
    double Group = 0, Sub = 0, SubUn = 0;
    bool Restored = true;
    for (auto _ : State) {
        auto G = Table(Rows, 1000, false, SubRun);
        G->SortSettings()->SetAutoSortForGrouping(false);
        auto T0 = std::chrono::steady_clock::now();
        G->Group(1);   // columns now: 1 sub-group value, 2 number
        Group = Since(T0);
        const int Grouped = G->RowCount();
        T0 = std::chrono::steady_clock::now();
        G->SubGroup(1);
        Sub = Since(T0);
        T0 = std::chrono::steady_clock::now();
        G->SubUnGroup(1);
        SubUn = Since(T0);
        State.SetIterationTime(SubUn);
        Restored = G->RowCount() == Grouped && G->NodeCount() == 1000;
    }
    State.counters["group_s"] = Group;
    State.counters["subgroup_s"] = Sub;
    State.counters["subgroup_per_group"] = Group > 0 ? Sub / Group : 0;
    State.counters["subungroup_s"] = SubUn;
    State.counters["restored"] = Restored;
}
BENCHMARK(BM_SubGroupThenSubUnGroup)
    ->ArgNames({"rows", "subrun"})
    ->ArgsProduct({{20000, 40000, 80000}, {5}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
