// The bytes of one record. Most records of a sheet are cells of 6 to 20
// bytes: those are held inside the record object instead of one heap block
// each, which was a quarter of the load time and a third of its memory.
// The interface is the part of std::vector<Byte> the engine uses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <span>
#include <vector>

#include "Classes.h"

// The leak checker only finds pointers on 8-byte boundaries: under the
// address sanitizer the heap block's pointer is kept on one, at the cost of 8
// bytes per record.
#if defined(__SANITIZE_ADDRESS__)
#define WENDOLAX_RECORD_DATA_ALIGN 8
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WENDOLAX_RECORD_DATA_ALIGN 8
#endif
#endif
#ifndef WENDOLAX_RECORD_DATA_ALIGN
#define WENDOLAX_RECORD_DATA_ALIGN 4
#endif

class TRecordData {
public:
    using value_type = Byte;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Byte&;
    using const_reference = const Byte&;
    using pointer = Byte*;
    using const_pointer = const Byte*;
    using iterator = Byte*;
    using const_iterator = const Byte*;

    // Fits every cell but a formula: a number (14 bytes), RK, label or Boolean.
    static constexpr size_type InlineCapacity = 16;

    TRecordData() noexcept = default;
    explicit TRecordData(size_type Count) { resize(Count); }
    TRecordData(size_type Count, Byte Value) { resize(Count, Value); }
    TRecordData(std::initializer_list<Byte> Bytes) { assign(Bytes.begin(), Bytes.end()); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    TRecordData(It First, It Last) { assign(First, Last); }
    TRecordData(const std::vector<Byte>& Bytes) { assign(Bytes.begin(), Bytes.end()); }
    TRecordData(const TRecordData& Other) { assign(Other.begin(), Other.end()); }
    TRecordData(TRecordData&& Other) noexcept { TakeFrom(Other); }
    ~TRecordData() { Release(); }

    TRecordData& operator=(const TRecordData& Other)
    {
        if (this != &Other) assign(Other.begin(), Other.end());
        return *this;
    }
    TRecordData& operator=(TRecordData&& Other) noexcept
    {
        if (this != &Other) {
            Release();
            TakeFrom(Other);
        }
        return *this;
    }
    TRecordData& operator=(const std::vector<Byte>& Bytes)
    {
        assign(Bytes.begin(), Bytes.end());
        return *this;
    }
    TRecordData& operator=(std::initializer_list<Byte> Bytes)
    {
        assign(Bytes.begin(), Bytes.end());
        return *this;
    }
    operator std::vector<Byte>() const { return std::vector<Byte>(begin(), end()); }
    operator std::span<const Byte>() const noexcept { return {data(), size()}; }
    operator std::span<Byte>() noexcept { return {data(), size()}; }

    size_type size() const noexcept { return FSize & SizeMask; }
    bool empty() const noexcept { return size() == 0; }
    size_type capacity() const noexcept { return OnHeap() ? HeapCapacity() : InlineCapacity; }
    Byte* data() noexcept { return OnHeap() ? HeapBlock() : FBytes; }
    const Byte* data() const noexcept { return OnHeap() ? HeapBlock() : FBytes; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    Byte& operator[](size_type I) noexcept { return data()[I]; }
    const Byte& operator[](size_type I) const noexcept { return data()[I]; }
    Byte& front() noexcept { return data()[0]; }
    const Byte& front() const noexcept { return data()[0]; }
    Byte& back() noexcept { return data()[size() - 1]; }
    const Byte& back() const noexcept { return data()[size() - 1]; }

    void reserve(size_type Count)
    {
        if (Count <= capacity()) return;
        if (Count > SizeMask) throw std::bad_alloc();
        Byte* grown = static_cast<Byte*>(std::malloc(Count));
        if (!grown) throw std::bad_alloc();
        const size_type n = size();
        std::memcpy(grown, data(), n);
        Release();
        std::memcpy(FBytes, &grown, sizeof grown);
        const auto cap = static_cast<std::uint32_t>(Count);
        std::memcpy(FBytes + sizeof grown, &cap, sizeof cap);
        FSize = static_cast<std::uint32_t>(n) | HeapBit;
    }
    void resize(size_type Count) { resize(Count, 0); }
    void resize(size_type Count, Byte Value)
    {
        if (Count > size()) {
            Grow(Count);
            std::memset(data() + size(), Value, Count - size());
        }
        SetSize(Count);
    }
    void clear() noexcept { SetSize(0); }
    void shrink_to_fit() {}
    void push_back(Byte Value)
    {
        const size_type n = size();
        Grow(n + 1);
        data()[n] = Value;
        SetSize(n + 1);
    }
    void pop_back() noexcept { SetSize(size() - 1); }

    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It First, It Last)
    {
        const size_type n = static_cast<size_type>(std::distance(First, Last));
        if (n > capacity()) {
            TRecordData fresh;
            fresh.reserve(n);
            std::copy(First, Last, fresh.data());
            fresh.SetSize(n);
            *this = std::move(fresh);  // First may point into this
            return;
        }
        std::copy(First, Last, data());
        SetSize(n);
    }
    void assign(size_type Count, Byte Value)
    {
        clear();
        resize(Count, Value);
    }

    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    iterator insert(const_iterator Pos, It First, It Last)
    {
        // Copied out first: the range may lie in this buffer.
        const std::vector<Byte> bytes(First, Last);
        return InsertBytes(Pos, bytes.data(), bytes.size());
    }
    iterator insert(const_iterator Pos, size_type Count, Byte Value)
    {
        const size_type at = static_cast<size_type>(Pos - begin());
        OpenGap(at, Count);
        std::memset(data() + at, Value, Count);
        return data() + at;
    }
    iterator insert(const_iterator Pos, Byte Value) { return insert(Pos, 1, Value); }
    iterator insert(const_iterator Pos, std::initializer_list<Byte> Bytes)
    {
        return InsertBytes(Pos, Bytes.begin(), Bytes.size());
    }
    iterator erase(const_iterator First, const_iterator Last) noexcept
    {
        const size_type at = static_cast<size_type>(First - begin());
        const size_type n = static_cast<size_type>(Last - First);
        std::memmove(data() + at, data() + at + n, size() - at - n);
        SetSize(size() - n);
        return data() + at;
    }
    iterator erase(const_iterator Pos) noexcept { return erase(Pos, Pos + 1); }

    friend bool operator==(const TRecordData& A, const TRecordData& B) noexcept
    {
        return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin());
    }
    friend bool operator==(const TRecordData& A, const std::vector<Byte>& B) noexcept
    {
        return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin());
    }

private:
    void Grow(size_type Count)
    {
        if (Count > capacity()) reserve(std::max<size_type>(Count, 2 * capacity()));
    }
    void OpenGap(size_type At, size_type Count)
    {
        const size_type n = size();
        Grow(n + Count);
        std::memmove(data() + At + Count, data() + At, n - At);
        SetSize(n + Count);
    }
    iterator InsertBytes(const_iterator Pos, const Byte* Bytes, size_type Count)
    {
        const size_type at = static_cast<size_type>(Pos - begin());
        OpenGap(at, Count);
        if (Count) std::memcpy(data() + at, Bytes, Count);
        return data() + at;
    }
    static constexpr std::size_t FBytesAlignment = WENDOLAX_RECORD_DATA_ALIGN;
    static constexpr std::uint32_t HeapBit = 0x80000000u;
    static constexpr std::uint32_t SizeMask = 0x7FFFFFFFu;

    bool OnHeap() const noexcept { return FSize & HeapBit; }
    Byte* HeapBlock() const noexcept
    {
        Byte* block;
        std::memcpy(&block, FBytes, sizeof block);
        return block;
    }
    size_type HeapCapacity() const noexcept
    {
        std::uint32_t cap;
        std::memcpy(&cap, FBytes + sizeof(Byte*), sizeof cap);
        return cap;
    }
    void SetSize(size_type Count) noexcept { FSize = static_cast<std::uint32_t>(Count) | (FSize & HeapBit); }
    // GCC follows inline bytes into the heap branch it cannot rule out and
    // warns; only a block this class allocated ever reaches free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
    void Release() noexcept
    {
        if (OnHeap()) std::free(HeapBlock());
        FSize &= SizeMask;
    }
#pragma GCC diagnostic pop
    void TakeFrom(TRecordData& Other) noexcept
    {
        // Inline bytes, or the heap block's pointer and capacity: the same copy.
        std::memcpy(FBytes, Other.FBytes, sizeof FBytes);
        FSize = Other.FSize;
        Other.FSize = 0;
    }

    // The bytes themselves while they fit (no heap bit), else the heap
    // block's pointer and capacity: a cell record is 8 bytes smaller than with
    // a separate pointer and capacity.
    alignas(FBytesAlignment) Byte FBytes[InlineCapacity];
    std::uint32_t FSize = 0;  // size, and HeapBit while the bytes are on the heap
};
