// The sheet cell store: filling a sheet cell by cell and writing its cell
// block; the shared-string table read from and written to its records. All
// should grow linearly with the number of cells or strings.
#include <benchmark/benchmark.h>

#include <string>

#include "Classes.h"
#include "CodePage.h"
#include "Uxlsrowcolentries.h"

namespace {

// Ten cells go into each row from 0 up: columns 0, 3, 6 and 9 get text, the other six a number.
// Row 5001, for instance, gets "t1" in column 3 and 5001 * 0.5 + 4 = 2504.5 in column 4. The %
// 5000 caps the distinct texts at 5,000, so larger sheets mostly repeat strings.
void FillSheet(TCells& Cells, Integer Rows)
{
    for (Integer r = 0; r < Rows; r++)
        for (Integer c = 0; c < 10; c++)
            Cells.CellList().SetValue(r, c, TXlsCellValue{c % 3 ? Variant(r * 0.5 + c) : Variant("t" + std::to_string(r % 5000)), -1});
}

void BM_SetValues(benchmark::State& State)
{
    for (auto _ : State) {
        // Built anew on every pass so that SetValue fills an empty store each time; construction
        // and destruction are therefore timed too. The cells hold pointers to the table and the
        // column list, which are declared first and so destroyed last.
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
    // Filled once, outside the timed loop, so only the writing is measured.
    FillSheet(cells, static_cast<Integer>(State.range(0)));
    for (auto _ : State) {
        TMemoryStream s;
        cells.SaveToStream(s, false);
        benchmark::DoNotOptimize(s.Size());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0) * 10);
}
BENCHMARK(BM_SaveCellBlock)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// A shared-string table of N texts, written as SST with its CONTINUE records.
void WriteStrings(TMemoryStream& Out, Integer Count)
{
    TSST sst;
    // The running number makes every text different, so the table gets Count separate entries.
    for (Integer i = 0; i < Count; i++) sst.AddString(u"見積項目 " + Utf8ToUtf16(std::to_string(i)));
    sst.SaveToStream(Out);
}

void BM_LoadSharedStrings(benchmark::State& State)
{
    TMemoryStream written;
    WriteStrings(written, static_cast<Integer>(State.range(0)));
    for (auto _ : State) {
        // The stream is rewound past the four header bytes, because LoadRecord is handed the
        // header separately and reads on from the record's data.
        written.SetPosition(4);
        const auto* p = static_cast<const Byte*>(written.Memory());
        // The length is the little-endian word at bytes 2 and 3: 0x20 and 0x20 would give 0x2020,
        // or 8,224. It covers the first record only, not the CONTINUE records after it.
        auto record = LoadRecord(written, TRecordHeader{0x00FC, static_cast<Word>(p[2] | (p[3] << 8))});
        TSST sst;
        sst.Load(static_cast<const TSSTRecord&>(*record));
        sst.Sort();
        benchmark::DoNotOptimize(sst.Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LoadSharedStrings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveSharedStrings(benchmark::State& State)
{
    TSST sst;
    for (Integer i = 0; i < State.range(0); i++) sst.AddString(u"見積項目 " + Utf8ToUtf16(std::to_string(i)));
    for (auto _ : State) {
        TMemoryStream s;
        sst.SaveToStream(s);
        benchmark::DoNotOptimize(s.Size());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SaveSharedStrings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
