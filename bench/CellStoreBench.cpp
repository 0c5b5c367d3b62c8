// The sheet cell store: filling a sheet cell by cell and writing its cell
// block. Both should grow linearly with the number of cells.
#include <benchmark/benchmark.h>

#include <string>

#include "Classes.h"
#include "Uxlsrowcolentries.h"

namespace {

void FillSheet(TCells& Cells, Integer Rows)
{
    for (Integer r = 0; r < Rows; r++)
        for (Integer c = 0; c < 10; c++)
            Cells.CellList().SetValue(r, c, TXlsCellValue{c % 3 ? Variant(r * 0.5 + c) : Variant("t" + std::to_string(r % 5000)), -1});
}

void BM_SetValues(benchmark::State& State)
{
    for (auto _ : State) {
        TSST sst;
        TColInfoList cols;
        TCells cells(&sst, &cols);
        FillSheet(cells, static_cast<Integer>(State.range(0)));
        benchmark::DoNotOptimize(cells.RowList().Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0) * 10);
}
BENCHMARK(BM_SetValues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveCellBlock(benchmark::State& State)
{
    TSST sst;
    TColInfoList cols;
    TCells cells(&sst, &cols);
    FillSheet(cells, static_cast<Integer>(State.range(0)));
    for (auto _ : State) {
        TMemoryStream s;
        cells.SaveToStream(s, false);
        benchmark::DoNotOptimize(s.Size());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0) * 10);
}
BENCHMARK(BM_SaveCellBlock)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
