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

    size_type size() const noexcept { return FSize; }
    bool empty() const noexcept { return FSize == 0; }
    size_type capacity() const noexcept { return FCapacity ? FCapacity : InlineCapacity; }
    Byte* data() noexcept { return FCapacity ? FHeap : FInline; }
    const Byte* data() const noexcept { return FCapacity ? FHeap : FInline; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + FSize; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + FSize; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    Byte& operator[](size_type I) noexcept { return data()[I]; }
    const Byte& operator[](size_type I) const noexcept { return data()[I]; }
    Byte& front() noexcept { return data()[0]; }
    const Byte& front() const noexcept { return data()[0]; }
    Byte& back() noexcept { return data()[FSize - 1]; }
    const Byte& back() const noexcept { return data()[FSize - 1]; }

    void reserve(size_type Count)
    {
        if (Count <= capacity()) return;
        Byte* grown = static_cast<Byte*>(std::malloc(Count));
        if (!grown) throw std::bad_alloc();
        std::memcpy(grown, data(), FSize);
        Release();
        FHeap = grown;
        FCapacity = static_cast<std::uint32_t>(Count);
    }
    void resize(size_type Count) { resize(Count, 0); }
    void resize(size_type Count, Byte Value)
    {
        if (Count > FSize) {
            Grow(Count);
            std::memset(data() + FSize, Value, Count - FSize);
        }
        FSize = static_cast<std::uint32_t>(Count);
    }
    void clear() noexcept { FSize = 0; }
    void shrink_to_fit() {}
    void push_back(Byte Value)
    {
        Grow(FSize + 1);
        data()[FSize++] = Value;
    }
    void pop_back() noexcept { FSize--; }

    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It First, It Last)
    {
        const size_type n = static_cast<size_type>(std::distance(First, Last));
        if (n > capacity()) {
            TRecordData fresh;
            fresh.reserve(n);
            std::copy(First, Last, fresh.data());
            fresh.FSize = static_cast<std::uint32_t>(n);
            *this = std::move(fresh);  // First may point into this
            return;
        }
        std::copy(First, Last, data());
        FSize = static_cast<std::uint32_t>(n);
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
        std::memmove(data() + at, data() + at + n, FSize - at - n);
        FSize -= static_cast<std::uint32_t>(n);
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
        Grow(FSize + Count);
        std::memmove(data() + At + Count, data() + At, FSize - At);
        FSize += static_cast<std::uint32_t>(Count);
    }
    iterator InsertBytes(const_iterator Pos, const Byte* Bytes, size_type Count)
    {
        const size_type at = static_cast<size_type>(Pos - begin());
        OpenGap(at, Count);
        if (Count) std::memcpy(data() + at, Bytes, Count);
        return data() + at;
    }
    void Release() noexcept
    {
        if (FCapacity) std::free(FHeap);
        FCapacity = 0;
    }
    void TakeFrom(TRecordData& Other) noexcept
    {
        FSize = Other.FSize;
        FCapacity = Other.FCapacity;
        if (FCapacity)
            FHeap = Other.FHeap;
        else
            std::memcpy(FInline, Other.FInline, FSize);
        Other.FCapacity = 0;
        Other.FSize = 0;
    }

    union {
        Byte* FHeap;                   // while FCapacity is not 0
        Byte FInline[InlineCapacity];  // while it is
    };
    std::uint32_t FSize = 0;
    std::uint32_t FCapacity = 0;
};
