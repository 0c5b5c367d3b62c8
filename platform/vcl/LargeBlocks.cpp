#include "LargeBlocks.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t Bytes) { return (Bytes + HugePage - 1) & ~(HugePage - 1); }

}  // namespace

void* AllocateLarge(std::size_t Bytes) {
    if (Bytes < LargeBlockMinimum) return ::operator new(Bytes == 0 ? 1 : Bytes);
    const std::size_t size = Rounded(Bytes);
    if (size < Bytes) throw std::bad_alloc();
    // Mapped one huge page larger, then cut to a boundary, so that every
    // page of the block can be a huge one.
    void* raw = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~(std::uintptr_t{HugePage} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + HugePage;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, size, MADV_HUGEPAGE);   // a hint: without it the block still works
#endif
    return block;
}

void FreeLarge(void* P, std::size_t Bytes) noexcept {
    if (!P) return;
    if (Bytes < LargeBlockMinimum) {
        ::operator delete(P);
        return;
    }
    munmap(P, Rounded(Bytes));
}
