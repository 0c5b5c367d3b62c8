// Mutated drawing-group and sheet-drawing bytes (fixed seed) end in the
// engine's own errors: no crash, no hang, and no buffer larger than the bytes
// that really came in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "EscherSupport.h"
#include "UExcelRecords.h"

using namespace escher;
using recordbytes::Records;
using recordbytes::WorkbookStream;

// The largest single allocation while tracking is on.
namespace {
// Both are atomic because the replaced operators below serve the whole test program, whichever
// thread allocates.
std::atomic<bool> Tracking{false};
std::atomic<size_t> Largest{0};
}  // namespace

// Replacing the global operator lets the tests see the size of each request made through it,
// inside the engine or the standard library. It must not allocate through new itself, or it would
// recurse.
void* operator new(size_t n)
{
    if (Tracking.load(std::memory_order_relaxed) && n > Largest.load(std::memory_order_relaxed)) Largest = n;
    // malloc may return null for zero bytes, but new must return a pointer, so at least one byte
    // is requested.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n)
{
    return operator new(n);
}
// The nothrow forms report failure as null instead of throwing. They are replaced as well so that
// their memory also comes from malloc and matches the free in the delete operators.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

// Tracking lasts as long as this object, also when the scope is left by an exception. The maximum
// is cleared before tracking starts, so each round is measured alone.
struct TTrack {
    TTrack()
    {
        Largest = 0;
        Tracking = true;
    }
    ~TTrack() { Tracking = false; }
};

Bytes Mutate(Bytes B, std::mt19937& Rng)
{
    // The kind is drawn once, so one call applies the same sort of damage one to four times.
    const int kind = Rng() % 4;
    const int flips = 1 + Rng() % 4;
    for (int i = 0; i < flips && !B.empty(); i++) {
        const size_t at = Rng() % B.size();
        switch (kind) {
        case 0: B[at] = static_cast<Byte>(Rng()); break;          // any byte
        case 1: B[at] ^= static_cast<Byte>(1u << (Rng() % 8)); break;  // one bit
        case 2: B[at] = (Rng() % 2) ? 0xFF : 0x00; break;          // extremes, sizes mostly
        // The index is below the size, so a cut always shortens the data and can empty it, which
        // ends the loop. No kind makes data longer, so a mutated record still fits the 16-bit size
        // in Biffs.
        default: B.resize(at); break;                                   // cut short
        }
    }
    return B;
}

// Writes records as BIFF bytes (each must fit a record).
Bytes Biffs(const std::vector<recordbytes::TRec>& Recs)
{
    Bytes out;
    for (const auto& r : Recs) {
        Bytes h(4);
        SetWord(h, 0, r.Id);
        SetWord(h, 2, static_cast<Word>(r.Data.size()));
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), r.Data.begin(), r.Data.end());
    }
    return out;
}

std::string FuzzBook()
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/drawing_pictures.xls";
}

}  // namespace

TEST(EscherFuzz, MutatedDrawingGroupsFailCleanly)
{
    std::vector<recordbytes::TRec> group;
    for (const auto& r : Records(WorkbookStream(FuzzBook()))) {
        // A CONTINUE counts only once the group has begun, since other records use them too. The
        // first other record ends the run.
        if (r.Id == 0x00EB || (r.Id == 0x003C && !group.empty())) group.push_back(r);
        else if (!group.empty()) break;
    }
    // The rounds below use recs[0] as the group record and recs[1] as its CONTINUE.
    ASSERT_EQ(group.size(), 2u);
    // With a fixed seed the round number in a failure message is enough to repeat the case.
    std::mt19937 rng(2026);
    int loaded = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<recordbytes::TRec> recs = group;
        auto& victim = recs[rng() % recs.size()];
        victim.Data = Mutate(victim.Data, rng);
        const Bytes bytes = Biffs(recs);
        TMemoryStream s;
        s.Write(bytes.data(), static_cast<Int64>(bytes.size()));
        s.SetPosition(4);
        // Tracking starts after the input is built, so the buffers of the test's own setup do not
        // count.
        TTrack track;
        try {
            // The record as the reader hands it over: its CONTINUE records attached.
            auto first = std::make_unique<TDrawingGroupRecord>(0x00EB, recs[0].Data);
            first->AddContinue(std::make_unique<TContinueRecord>(xlr::CONTINUE, recs[1].Data));
            // The CONTINUE is already attached to the first record, so the stream stands at its
            // end and gives the loader nothing more.
            s.SetPosition(static_cast<Int64>(bytes.size()));
            TDrawingGroup g;
            g.LoadFromStream(s, std::move(first));
            TMemoryStream out;
            g.SaveToStream(out);
            EXPECT_EQ(out.Size(), g.TotalSize());
            loaded++;
        } catch (const EExcelException&) {
        }
        // The factor 2 leaves room for buffers that double as they grow, and 64 KB for fixed ones.
        // A buffer sized by a mutated length field would go past it.
        ASSERT_LT(Largest.load(), 2 * bytes.size() + 65536) << "round " << round;
    }
    EXPECT_GT(loaded, 0);  // some mutations hit bytes that do not matter
}

TEST(EscherFuzz, MutatedSheetDrawingsFailCleanly)
{
    const Bytes stream = WorkbookStream(FuzzBook());
    // The workbook is loaded undamaged, once, because the mutated sheets need an intact picture
    // store to look up their entries.
    TWorkbook wb;
    {
        TMemoryStream s;
        s.Write(stream.data(), static_cast<Int64>(stream.size()));
        s.SetPosition(0);
        wb.LoadFromStream(s);
    }
    // The first sheet's drawing: MSODRAWING and OBJ records up to the sheet's end.
    std::vector<recordbytes::TRec> drawing;
    int bofs = 0;
    for (const auto& r : Records(stream)) {
        if (r.Id == 0x0809) bofs++;
        // The first BOF opens the workbook globals and the second the first sheet. Later ones
        // raise the count past 2, so records behind them are not collected.
        if (bofs != 2) continue;
        if (r.Id == 0x00EC || r.Id == 0x005D) drawing.push_back(r);
        else if (!drawing.empty()) break;
    }
    ASSERT_GT(drawing.size(), 4u);
    std::mt19937 rng(177);
    int loaded = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<recordbytes::TRec> recs = drawing;
        // Mostly drawing bytes; sometimes an OBJ swapped out for a drawing record.
        auto& victim = recs[rng() % recs.size()];
        // The swap keeps the OBJ bytes and changes the id alone, so the loader meets drawing data
        // that makes no sense where it expects an object.
        if (victim.Id == 0x005D && rng() % 4 == 0) victim.Id = 0x00EC;
        else victim.Data = Mutate(victim.Data, rng);
        const Bytes bytes = Biffs(recs);
        TMemoryStream s;
        s.Write(bytes.data(), static_cast<Int64>(bytes.size()));
        s.SetPosition(0);
        TTrack track;
        try {
            TSheetTree tree;
            // Next takes the first record off the stream, and Load reads the ones after it from
            // there.
            tree.Load(wb.Globals().DrawingGroup().GetRecordCache(), s, TSheetTree::Next(s));
            std::int32_t announced = 0;
            const Bytes out = SaveTree(*tree.Root, 0x00EC, &announced);
            EXPECT_EQ(static_cast<size_t>(announced), out.size());
            loaded++;
        } catch (const EExcelException&) {
        }
        ASSERT_LT(Largest.load(), 2 * bytes.size() + 65536) << "round " << round;
    }
    EXPECT_GT(loaded, 0);
}
