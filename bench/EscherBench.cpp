// MD5 throughput next to Python's hashlib on the same machine in the same
// run; loading and saving a drawing group of 1,000 picture entries; adding
// 1,000 distinct pictures to a store.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "UEscherRecords.h"
#include "UXlsEscher.h"
#include "UXlsMd5.h"

namespace {

// 64 << 20 is 67,108,864 bytes; both MD5 benchmarks hash this much, so their rates compare
// directly.
constexpr Int64 Md5Bytes = 64 << 20;

// The generator is seeded explicitly, so a given size and seed yield the same bytes in every run.
// Each byte keeps the low eight bits of one draw.
std::string Noise(size_t Size, unsigned Seed)
{
    std::mt19937 rng(Seed);
    std::string s(Size, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

void BM_Md5(benchmark::State& State)
{
    const std::string data = Noise(Md5Bytes, 1);
    for (auto _ : State) {
        TMd5Stream md5;
        md5.Write(data.data(), Md5Bytes);
        benchmark::DoNotOptimize(md5.GetDigest());
    }
    State.SetBytesProcessed(State.iterations() * Md5Bytes);
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

// hashlib timed inside Python over the same number of bytes.
void BM_Md5HashlibPeer(benchmark::State& State)
{
    // The script sits inside double quotes on a shell command line, so it must contain no double
    // quote, dollar sign or backtick of its own. Its line breaks separate the Python statements.
    // The clock starts after os.urandom has made the data, leaving interpreter start-up and data
    // generation out of the printed seconds.
    const std::string cmd = "/usr/bin/python3 -c \"import hashlib,os,time\nb=os.urandom(" +
                            std::to_string(Md5Bytes) +
                            ")\nt=time.perf_counter()\nhashlib.md5(b).digest()\nprint(time.perf_counter()-t)\"";
    for (auto _ : State) {
        FILE* p = popen(cmd.c_str(), "r");
        double seconds = 0;
        if (!p || fscanf(p, "%lf", &seconds) != 1) {
            State.SkipWithError("python3 hashlib did not run");
            if (p) pclose(p);
            return;
        }
        pclose(p);
        // The time Python printed replaces the loop's own clock, which would also count starting
        // the process. This takes effect only with UseManualTime in the registration below.
        State.SetIterationTime(seconds);
    }
    State.SetBytesProcessed(State.iterations() * Md5Bytes);
}
BENCHMARK(BM_Md5HashlibPeer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Count distinct pictures of 2 KB each.
std::vector<std::string> Pictures(Integer Count, unsigned Seed)
{
    std::vector<std::string> out;
    // Consecutive seeds give each picture its own contents: Seed 100 with Count 1000 uses seeds
    // 100 to 1099.
    for (Integer i = 0; i < Count; i++) out.push_back(Noise(2048, Seed + i));
    return out;
}

void AddPictures(TDrawingGroup& Group, const std::vector<std::string>& Pics)
{
    TEscherDwgCache none;
    // This record serves only as the way to AddImg, which puts the pictures into the group's
    // record cache. The empty drawing cache is declared before it because the record is given its
    // address.
    TEscherOPTRecord probe({0x0003, esc::Opt, 0}, Group.GetRecordCache(), &none, nullptr);
    for (const std::string& p : Pics) probe.AddImg(p, xli_Png);
}

std::string SavedGroup(Integer Count)
{
    TDrawingGroup group;
    // The drawing group is set up before any picture is added, an order the other benchmarks here
    // keep as well.
    group.EnsureDwgGroup();
    AddPictures(group, Pictures(Count, 100));
    TMemoryStream s;
    group.SaveToStream(s);
    // The bytes are copied out before the stream is destroyed, with an explicit length because the
    // picture noise can contain zero bytes.
    return std::string(static_cast<const char*>(s.Memory()), s.Size());
}

void BM_LoadGroupOf1000Entries(benchmark::State& State)
{
    const std::string bytes = SavedGroup(1000);
    TMemoryStream s;
    s.Write(bytes.data(), static_cast<Int64>(bytes.size()));
    for (auto _ : State) {
        // Each pass reads the same saved bytes again, so the stream goes back to the start. The
        // four header bytes are read by hand, then LoadRecord gets them as two words.
        s.SetPosition(0);
        Byte h[4];
        s.Read(h, 4);
        std::unique_ptr<TBaseRecord> rec = LoadRecord(s, {GetWord(h, 0), GetWord(h, 2)});
        // After a successful cast, rec and first both own the same object until rec.release()
        // runs, so nothing may return or throw in between. When the cast fails, first is empty and
        // rec still frees the record.
        std::unique_ptr<TDrawingGroupRecord> first(dynamic_cast<TDrawingGroupRecord*>(rec.get()));
        if (!first) {
            State.SkipWithError("not a drawing group record");
            return;
        }
        rec.release();
        TDrawingGroup group;
        // The group receives the first record, already read, by move, together with the stream to
        // continue from.
        group.LoadFromStream(s, std::move(first));
        benchmark::DoNotOptimize(group.Root());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<Int64>(bytes.size()));
}
BENCHMARK(BM_LoadGroupOf1000Entries)->Unit(benchmark::kMillisecond);

void BM_SaveGroupOf1000Entries(benchmark::State& State)
{
    TDrawingGroup group;
    group.EnsureDwgGroup();
    // The group is filled once before the loop; each pass only writes it to a new stream.
    AddPictures(group, Pictures(1000, 100));
    for (auto _ : State) {
        TMemoryStream s;
        group.SaveToStream(s);
        benchmark::DoNotOptimize(s.Size());
    }
    State.SetBytesProcessed(State.iterations() * group.TotalSize());
}
BENCHMARK(BM_SaveGroupOf1000Entries)->Unit(benchmark::kMillisecond);

void BM_Add1000DistinctPictures(benchmark::State& State)
{
    const std::vector<std::string> pics = Pictures(1000, 5000);
    for (auto _ : State) {
        // A new group for each pass keeps the pictures new to the store; in a reused group, the
        // second pass would add the same thousand again.
        TDrawingGroup group;
        group.EnsureDwgGroup();
        AddPictures(group, pics);
        benchmark::DoNotOptimize(group.GetRecordCache()->BStore->EntryCount());
    }
}
BENCHMARK(BM_Add1000DistinctPictures)->Unit(benchmark::kMillisecond);

}  // namespace
