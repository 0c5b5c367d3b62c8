// The DK-fan combination search with eight fans of one kind and colour
// (1,679,616 count vectors), against the plain walk over every vector in
// odometer order that the search replaces ("EnumerateAll", same run). First
// argument: the requirement in m³/h, reachable with few units, with many, or
// not at all.
#include <benchmark/benchmark.h>

#include <vector>

#include "DkSearch.h"

namespace {

// Second argument 0: a spread of airflows; 1: close airflows, whose many
// vectors of one unit total differ little (the hardest for the bounds).
const std::vector<double> Spread = {35, 50, 80, 100, 120, 150, 200, 300};
const std::vector<double> Close = {97.5, 98, 99, 100, 101, 102.5, 103, 104};

const std::vector<double>& Fans(benchmark::State& State)
{
    return State.range(1) == 0 ? Spread : Close;
}

// Every vector; the fewest units, then the least airflow, the first kept.
std::vector<int> Enumerate(const std::vector<double>& Q, double Required)
{
    const std::size_t n = Q.size();
    std::vector<int> k(n, 0), best(n, 0);
    int bestUnits = -1;
    double bestAirflow = 0;
    for (;;) {
        double airflow = 0;
        int units = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (k[i] != 0)
                airflow += k[i] * Q[i];
            units += k[i];
        }
        if (airflow >= Required &&
            (bestUnits < 0 || units < bestUnits || (units == bestUnits && airflow < bestAirflow))) {
            bestUnits = units;
            bestAirflow = airflow;
            best = k;
        }
        std::size_t i = 0;
        while (i < n && k[i] == DkSearch::MaxUnitsPerFan)
            k[i++] = 0;
        if (i == n)
            break;
        ++k[i];
    }
    return best;
}

void Search(benchmark::State& State)
{
    const double required = static_cast<double>(State.range(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(DkSearch::Choose(Fans(State), required));
}

void EnumerateAll(benchmark::State& State)
{
    const double required = static_cast<double>(State.range(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(Enumerate(Fans(State), required));
}

}  // namespace

void Requirements(benchmark::internal::Benchmark* B)
{
    for (int required : {275, 3333, 5174, 99999})
        B->Args({required, 0});
    for (int required : {1001, 2001, 2899})
        B->Args({required, 1});
    B->Unit(benchmark::kMillisecond);
}

BENCHMARK(Search)->Apply(Requirements);
BENCHMARK(EnumerateAll)->Apply(Requirements);
