/*
 * Exercises a set over a four-value enumeration: membership, insertion, removal, union,
 * intersection, difference and conversion to and from a bit mask.
 */
#include "SysSet.h"

#include <gtest/gtest.h>

namespace sys_set_test {

namespace {
enum TFruit { frApple, frPear, frPlum, frFig };
using TFruits = Set<TFruit, frApple, frFig>;
}  // namespace

TEST(Sets, AddRemoveAndSetAlgebra)
{
    TFruits a{frApple, frPlum};
    EXPECT_TRUE(a.Contains(frPlum));
    EXPECT_FALSE(a.Contains(frPear));
    a << frPear >> frApple;
    EXPECT_EQ(a, (TFruits{frPear, frPlum}));
    const TFruits b{frPlum, frFig};
    EXPECT_EQ(a + b, (TFruits{frPear, frPlum, frFig}));
    EXPECT_EQ(a * b, TFruits{frPlum});
    EXPECT_EQ(a - b, TFruits{frPear});
    EXPECT_TRUE((a - a).Empty());
    // A value outside the enumeration's range is never a member.
    a << TFruit(9);
    EXPECT_FALSE(a.Contains(TFruit(9)));
    // Four values need four bits, so the mask of all ones comes back as 0xF with the higher bits
    // dropped.
    EXPECT_EQ(TFruits::FromBits(~0ull).ToBits(), 0xFull);
}

}  // namespace sys_set_test
