// Memory for big buffers and stores. Blocks of 2 MiB and more are mapped on
// their own and asked to be huge pages: touching fresh memory 4 KiB at a time
// costs far more than the work done on it (a fault per page), and a table of
// a million rows touches hundreds of megabytes.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

constexpr std::size_t LargeBlockMinimum = std::size_t{2} << 20;

// Bytes of memory; std::bad_alloc when there is none. FreeLarge takes the
// same size back.
void* AllocateLarge(std::size_t Bytes);
void FreeLarge(void* P, std::size_t Bytes) noexcept;

// For containers that may grow big (row handles, line lists, file bytes).
template <class T>
struct TLargeAllocator {
    using value_type = T;
    TLargeAllocator() = default;
    template <class U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t N) { return static_cast<T*>(AllocateLarge(N * sizeof(T))); }
    void deallocate(T* P, std::size_t N) noexcept { FreeLarge(P, N * sizeof(T)); }
    template <class U>
    bool operator==(const TLargeAllocator<U>&) const noexcept { return true; }
};

// Bytes of a given room, not cleared: pages never written are never taken.
class TLargeBuffer {
public:
    TLargeBuffer() = default;
    explicit TLargeBuffer(std::size_t Room) : FData(static_cast<char*>(AllocateLarge(Room))), FRoom(Room) {}
    TLargeBuffer(TLargeBuffer&& Other) noexcept
        : FData(std::exchange(Other.FData, nullptr)), FRoom(std::exchange(Other.FRoom, 0)) {}
    TLargeBuffer& operator=(TLargeBuffer&& Other) noexcept {
        if (this != &Other) {
            FreeLarge(FData, FRoom);
            FData = std::exchange(Other.FData, nullptr);
            FRoom = std::exchange(Other.FRoom, 0);
        }
        return *this;
    }
    ~TLargeBuffer() { FreeLarge(FData, FRoom); }

    char* Data() const { return FData; }
    std::size_t Room() const { return FRoom; }

private:
    char* FData = nullptr;
    std::size_t FRoom = 0;
};
