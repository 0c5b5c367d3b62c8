// The class library's small sets ("set of" an enumeration): options, shift
// states, font styles. Elements are enumeration values MinEl..MaxEl (at most 64).
#pragma once

#include <cstdint>
#include <initializer_list>

// Keeps a set of enumeration values in one 64-bit word, with bit 0 standing for MinEl. The shift
// operators add and remove single elements, the arithmetic operators combine whole sets through
// FromBits, and both work on FBits. No bit outside MinEl..MaxEl is ever set, so the defaulted
// equality can compare the words directly.
template <class T, int MinEl, int MaxEl>
class Set {
    static_assert(MinEl >= 0 && MaxEl >= MinEl && MaxEl - MinEl < 64, "a set holds at most 64 elements");

public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<T> Elements)
    {
        for (T e : Elements)
            *this << e;
    }

    constexpr Set& operator<<(T E)
    {
        // An element outside the range is ignored without an error.
        if (InRange(E))
            FBits |= Bit(E);
        return *this;
    }
    constexpr Set& operator>>(T E)
    {
        if (InRange(E))
            FBits &= ~Bit(E);
        return *this;
    }
    constexpr bool Contains(T E) const { return InRange(E) && (FBits & Bit(E)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr Set& Clear()
    {
        FBits = 0;
        return *this;
    }

    constexpr Set operator+(const Set& S) const { return FromBits(FBits | S.FBits); }   // union
    constexpr Set operator*(const Set& S) const { return FromBits(FBits & S.FBits); }   // intersection
    constexpr Set operator-(const Set& S) const { return FromBits(FBits & ~S.FBits); }  // difference
    constexpr Set& operator+=(const Set& S) { return *this = *this + S; }
    constexpr Set& operator*=(const Set& S) { return *this = *this * S; }
    constexpr Set& operator-=(const Set& S) { return *this = *this - S; }
    friend constexpr bool operator==(const Set&, const Set&) = default;

    // Bit i stands for element MinEl + i.
    constexpr std::uint64_t ToBits() const { return FBits; }
    static constexpr Set FromBits(std::uint64_t Bits)
    {
        Set s;
        // Drops bits beyond MaxEl, which Contains would deny but Empty and == would still see.
        s.FBits = Bits & Mask();
        return s;
    }

private:
    static constexpr bool InRange(T E) { return int(E) >= MinEl && int(E) <= MaxEl; }
    // Valid only after InRange: a shift count below 0 or above 63 is undefined.
    static constexpr std::uint64_t Bit(T E) { return std::uint64_t(1) << (int(E) - MinEl); }
    static constexpr std::uint64_t Mask()
    {
        // With 64 elements the shift count would be 64, which is undefined, hence the separate
        // case; MinEl 0 and MaxEl 2 give (1 << 3) - 1 = 7.
        return MaxEl - MinEl == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (MaxEl - MinEl + 1)) - 1;
    }
    std::uint64_t FBits = 0;
};
