// The record pool: record objects of up to 128 bytes are cut from 2 MiB
// slabs and reused through one free list per size. A heap block per record
// cost a malloc header each and most of the time of loading a large sheet;
// a slab is asked to be one huge page, so that filling it takes one page
// fault instead of 512.
// Slabs live as long as the program, so a block freed by any thread can be
// handed out again by it. Under the address sanitizer records use the heap,
// so that it still sees every use after free.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

#include "Uxlsbaserecords.h"

#if defined(__SANITIZE_ADDRESS__)
#define WENDOLAX_RECORD_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WENDOLAX_RECORD_POOL 0
#endif
#endif
#ifndef WENDOLAX_RECORD_POOL
#define WENDOLAX_RECORD_POOL 1
#endif

namespace {

constexpr std::size_t Granule = 8;
constexpr std::size_t MaxPooled = 128;
constexpr std::size_t SlabSize = 2 * 1024 * 1024;

struct TFreeBlock {
    TFreeBlock* Next;
};

#if WENDOLAX_RECORD_POOL
// One workbook after another: the blocks the last one freed (its file image,
// its packed cells and rows) are taken again from the heap instead of going
// back to the system and being faulted in afresh. Blocks up to the C library's
// own ceiling for mapped ones come from the heap, and up to 64 MiB of free
// heap stays with the program.
[[maybe_unused]] const bool HeapKeptBetweenWorkbooks = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
}();
#endif

class TRecordPool {
public:
    void* Allocate(std::size_t Size)
    {
        const std::size_t cls = (Size + Granule - 1) / Granule;
        if (TFreeBlock* block = FFree[cls]) {
            FFree[cls] = block->Next;
            return block;
        }
        const std::size_t bytes = cls * Granule;
        if (FLeft < bytes) NewSlab();
        void* block = FNext;
        FNext += bytes;
        FLeft -= bytes;
        return block;
    }

    void Release(void* Block, std::size_t Size)
    {
        const std::size_t cls = (Size + Granule - 1) / Granule;
        auto* block = static_cast<TFreeBlock*>(Block);
        block->Next = FFree[cls];
        FFree[cls] = block;
    }

private:
    void NewSlab()
    {
        // The rest of the old slab goes to the free lists rather than being lost.
        while (FLeft >= Granule) {
            const std::size_t bytes = std::min(FLeft / Granule, MaxPooled / Granule) * Granule;
            Release(FNext, bytes);
            FNext += bytes;
            FLeft -= bytes;
        }
        void* slab = nullptr;
        if (posix_memalign(&slab, SlabSize, SlabSize) != 0) throw std::bad_alloc();
        madvise(slab, SlabSize, MADV_HUGEPAGE);  // a hint; without it the slab is still good
        FNext = static_cast<char*>(slab);
        FLeft = SlabSize;
    }

    TFreeBlock* FFree[MaxPooled / Granule + 1] = {};
    char* FNext = nullptr;
    std::size_t FLeft = 0;
};

TRecordPool& Pool()
{
    thread_local TRecordPool pool;
    return pool;
}

}  // namespace

void* TBaseRecord::operator new(std::size_t Size)
{
    if (!WENDOLAX_RECORD_POOL || Size > MaxPooled) return ::operator new(Size);
    return Pool().Allocate(Size);
}

void TBaseRecord::operator delete(void* Block, std::size_t Size) noexcept
{
    if (!Block) return;
    if (!WENDOLAX_RECORD_POOL || Size > MaxPooled) return ::operator delete(Block);
    Pool().Release(Block, Size);
}
