// The class library's "set of" an enumeration: a bit set over enumeration
// values 0..63.
#pragma once

#include <cstdint>
#include <initializer_list>

// Holds a set of enumeration values in one 64-bit word, value n in bit n, so union, difference and
// intersection are single bit operations. The plain operators return a new set; Include, Exclude
// and the compound forms change this one and return it for chaining.
template <typename E>
class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> Items) {
        for (E e : Items) FBits |= Bit(e);
    }

    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TEnumSet& Include(E e) { FBits |= Bit(e); return *this; }
    constexpr TEnumSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }

    constexpr TEnumSet operator+(TEnumSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TEnumSet operator*(TEnumSet o) const { return FromBits(FBits & o.FBits); }
    constexpr TEnumSet& operator+=(TEnumSet o) { FBits |= o.FBits; return *this; }
    constexpr TEnumSet& operator-=(TEnumSet o) { FBits &= ~o.FBits; return *this; }
    constexpr bool operator==(const TEnumSet&) const = default;

    constexpr std::uint64_t Bits() const { return FBits; }
    static constexpr TEnumSet FromBits(std::uint64_t Bits) {
        TEnumSet s;
        s.FBits = Bits;
        return s;
    }

private:
    // The one is widened before the shift so that values from 32 up work. The value must be below
    // 64, as a longer shift is undefined.
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t(1) << static_cast<unsigned>(e); }
    std::uint64_t FBits = 0;
};
