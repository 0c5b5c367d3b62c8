// Stripping and highlighting of cell texts, as the table's search, filter,
// save and spreadsheet export run them on every cell.
//   - 100,000 cell texts of mixed shape (plain numbers and words, Japanese,
//     bold and coloured markup, line breaks, form controls): "us_per_text".
//   - One text of 100 KB and one of 1 MB full of tags: the time per KB stays
//     flat when the work is linear. "Erasing" is stripping the way it was done
//     before (erasing each tag from the front of the text), for comparison.
//   - The XHTML export's well-formedness check on one element carrying
//     10,000 and 100,000 attributes (the larger a 1 MB cell): "us_per_KB"
//     grows by the caches only (about twice) when the check is linear; a
//     search per name made it grow tenfold.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Zezedozo.h"

namespace {

std::vector<std::string> MixedTexts(std::size_t N) {
    const char* Shapes[] = {
        "12345",
        "150",
        "ウェンドラ換気扇 VF-150",
        "居室",
        "<B>合計</B>",
        "<FONT color=\"clRed\">注意</FONT> 送風機<BR>2台",
        "supply fan A",
        "名前 <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"山田\" WIDTH=\"80\">",
        "<I>abc</I> &amp; <U>def</U>",
        "a < b",
    };
    std::mt19937 Rng(7);
    std::vector<std::string> Texts;
    Texts.reserve(N);
    for (std::size_t i = 0; i < N; ++i) Texts.push_back(Shapes[Rng() % std::size(Shapes)]);
    return Texts;
}

std::string BigText(std::size_t Bytes) {
    std::string S;
    while (S.size() < Bytes) S += "<B>日本</B>語 text<BR>";
    return S;
}

// Stripping by erasing each tag from the front of the text.
std::string StripByErasing(std::string S) {
    std::string Result;
    while (true) {
        const std::size_t Open = S.find('<');
        if (Open == std::string::npos) break;
        const std::size_t Close = S.find('>');
        if (Close == std::string::npos || Close < Open) break;
        Result.append(S, 0, Open);
        S.erase(0, Close + 1);
    }
    return Result + S;
}

void PerText(benchmark::State& State, std::size_t N) {
    State.counters["us_per_text"] =
        benchmark::Counter(static_cast<double>(N) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void BM_HTMLStripCells(benchmark::State& State) {
    const auto Texts = MixedTexts(100000);
    for (auto _ : State)
        for (const auto& T : Texts) benchmark::DoNotOptimize(HTMLStrip(T));
    PerText(State, Texts.size());
}
BENCHMARK(BM_HTMLStripCells)->Unit(benchmark::kMillisecond);

void BM_HiLightCells(benchmark::State& State) {
    const auto Texts = MixedTexts(100000);
    for (auto _ : State)
        for (const auto& T : Texts) benchmark::DoNotOptimize(HiLight(T, "a", "hi", false));
    PerText(State, Texts.size());
}
BENCHMARK(BM_HiLightCells)->Unit(benchmark::kMillisecond);

void PerKB(benchmark::State& State, std::size_t Bytes) {
    State.counters["us_per_KB"] = benchmark::Counter(static_cast<double>(Bytes) / 1024 * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_HTMLStripBig(benchmark::State& State) {
    const std::string S = BigText(static_cast<std::size_t>(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(HTMLStrip(S));
    PerKB(State, S.size());
}
BENCHMARK(BM_HTMLStripBig)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_HTMLStripBigErasing(benchmark::State& State) {
    const std::string S = BigText(static_cast<std::size_t>(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(StripByErasing(S));
    PerKB(State, S.size());
}
BENCHMARK(BM_HTMLStripBigErasing)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_HiLightBig(benchmark::State& State) {
    const std::string S = BigText(static_cast<std::size_t>(State.range(0)));
    for (auto _ : State) benchmark::DoNotOptimize(HiLight(S, "本", "hi", false));
    PerKB(State, S.size());
}
BENCHMARK(BM_HiLightBig)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_XmlFragmentAttributes(benchmark::State& State) {
    std::string S = "<b";
    for (int64_t i = 0; i < State.range(0); ++i) S += " a" + std::to_string(i) + "=\"v\"";
    S += ">x</b>";
    for (auto _ : State) benchmark::DoNotOptimize(IsXmlFragment(S));
    PerKB(State, S.size());
}
BENCHMARK(BM_XmlFragmentAttributes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
