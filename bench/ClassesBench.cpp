// String lists and code-page conversion at the sizes of master tables and
// room lists.
#include "Classes.h"
#include "CodePage.h"

#include <benchmark/benchmark.h>

namespace {

// Multiplying by 7919 modulo the prime 100003 scatters the keys without repeating one for i from 0
// to 100002: 1 gives 7919 and 13 gives 2944. The product must fit an int, so i may not exceed
// 271,181.
std::string Key(int i) { return "部屋" + std::to_string((i * 7919) % 100003); }

void SortedAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(dupAccept);
        for (int i = 0; i < n; ++i) list.Add(Key(i));
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(SortedAdd)->Arg(1000)->Arg(20000);

void SortedFind(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TStringList list;
    list.SetSorted(true);
    for (int i = 0; i < n; ++i) list.Add(Key(i));
    int i = 0;
    // The counter wraps at n, so every lookup is for a key that was added. Building the key string
    // is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(list.IndexOf(Key(i++ % n)));
}
BENCHMARK(SortedFind)->Arg(20000);

void AddThenDeleteFront(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TStringList list;
        // This list stays unsorted, unlike the two above; filling it is timed together with
        // emptying it.
        for (int i = 0; i < n; ++i) list.Add(Key(i));
        while (list.Count() > 0) list.Delete(0);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AddThenDeleteFront)->Arg(20000);

void Cp932RoundTrip(benchmark::State& state) {
    std::string text;
    while (text.size() < 1 << 20) text += "居間,2.4,12.5,○,ｷｯﾁﾝ\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(Cp932ToUtf8(Utf8ToCp932(text)));
    // The rate counts the UTF-8 size once per pass, although the text is converted both ways.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(Cp932RoundTrip);

}  // namespace
