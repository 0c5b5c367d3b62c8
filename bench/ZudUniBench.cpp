// The Unicode combo's wide items as text and comma text, at sizes far past
// any list a table shows: the time per item should stay flat.
#include <benchmark/benchmark.h>

#include <memory>

#include "ZudUni.h"

namespace {

WideString Item(int i)
{
    // Every fourth item needs quotes in comma text.
    return (i % 4 == 0 ? u"換気 " : u"部屋") + Utf8ToUtf16(std::to_string(i));
}

WideString Lines(int N)
{
    WideString text;
    for (int i = 0; i < N; ++i)
        text += Item(i) + u"\r\n";
    return text;
}

struct TComboHost {
    std::unique_ptr<TRZGUniComboBox> Combo = std::make_unique<TRZGUniComboBox>(nullptr);
    TComboBoxStrings* Items() { return Combo->Items(); }
};

void SetText(benchmark::State& state)
{
    const int n = int(state.range(0));
    const WideString text = Lines(n);
    TComboHost host;
    for (auto _ : state)
        host.Items()->SetTextStr(text);
    state.SetComplexityN(n);
}
BENCHMARK(SetText)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

void GetText(benchmark::State& state)
{
    const int n = int(state.range(0));
    TComboHost host;
    host.Items()->SetTextStr(Lines(n));
    for (auto _ : state)
        benchmark::DoNotOptimize(host.Items()->Text());
    state.SetComplexityN(n);
}
BENCHMARK(GetText)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

void CommaTextBothWays(benchmark::State& state)
{
    const int n = int(state.range(0));
    TComboHost host;
    host.Items()->SetTextStr(Lines(n));
    for (auto _ : state) {
        const WideString comma = host.Items()->CommaText();
        host.Items()->SetCommaText(comma);
    }
    state.SetComplexityN(n);
}
BENCHMARK(CommaTextBothWays)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace
