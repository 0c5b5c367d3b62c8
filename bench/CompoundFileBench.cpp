// Reading and writing a 50 MB compound file: one large stream beside a few
// small ones, moved in record-sized pieces; and a workbook's storage written
// into a memory stream at growing sizes (the cost should grow with the size).
#include "CompoundFile.h"
#include "WOLE2Stream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr std::size_t TotalSize = 50u << 20;
constexpr std::size_t Piece = 8224;  // a record with its CONTINUE headers

std::unique_ptr<TCompoundFile> MakeFile()
{
    std::vector<std::uint8_t> Chunk(Piece);
    for (std::size_t I = 0; I < Piece; ++I) Chunk[I] = static_cast<std::uint8_t>(I * 31);
    auto File = TCompoundFile::Create();
    auto Stream = File->Root().CreateStream(u"Workbook");
    for (std::size_t Done = 0; Done < TotalSize; Done += Piece)
        Stream->Write(Chunk.data(), std::min(Piece, TotalSize - Done));
    File->Root().CreateStream(u"\x05SummaryInformation")->Write(Chunk.data(), 400);
    File->Root().CreateStorage(u"Kept").CreateStream(u"Data")->Write(Chunk.data(), 3000);
    return File;
}

std::string TempPath() { return (std::filesystem::temp_directory_path() / "cfb_bench.xls").string(); }

void BM_WriteInMemory(benchmark::State& State)
{
    for (auto _ : State) benchmark::DoNotOptimize(MakeFile()->SaveToBytes());
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * TotalSize));
}

void BM_WriteToDisk(benchmark::State& State)
{
    for (auto _ : State) MakeFile()->SaveToFile(TempPath(), true);
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * TotalSize));
    std::remove(TempPath().c_str());
}

void BM_ReadFromDisk(benchmark::State& State)
{
    MakeFile()->SaveToFile(TempPath(), true);
    std::vector<std::uint8_t> Buffer(Piece);
    for (auto _ : State) {
        auto File = TCompoundFile::OpenFile(TempPath());
        auto Stream = File->Root().OpenStream(u"Workbook");
        while (Stream->Read(Buffer.data(), Buffer.size()) > 0) {
        }
        benchmark::DoNotOptimize(Buffer.data());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * TotalSize));
    std::remove(TempPath().c_str());
}

// As a workbook save into a memory stream: the storage, its Workbook stream
// written record by record, then Close.
void BM_StorageToMemoryStream(benchmark::State& State)
{
    const std::size_t Size = static_cast<std::size_t>(State.range(0)) << 20;
    std::vector<std::uint8_t> Chunk(Piece);
    for (std::size_t I = 0; I < Piece; ++I) Chunk[I] = static_cast<std::uint8_t>(I * 31);
    for (auto _ : State) {
        TMemoryStream Out;
        TOle2Storage Storage("", Ole2_Write, true, &Out);
        {
            TOle2Stream Workbook(&Storage, u"Workbook");
            for (std::size_t Done = 0; Done < Size; Done += Piece)
                Workbook.WriteBuffer(Chunk.data(), static_cast<Int64>(std::min(Piece, Size - Done)));
        }
        Storage.Close();
        benchmark::DoNotOptimize(Out.Memory());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Size));
}

}  // namespace

BENCHMARK(BM_StorageToMemoryStream)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteToDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFromDisk)->Unit(benchmark::kMillisecond);
