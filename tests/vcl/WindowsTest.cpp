/*
 * The word macros are checked for packing two 16-bit halves into a message parameter and getting
 * them back.
 */
#include "Windows.h"

#include <gtest/gtest.h>

namespace windows_test {

TEST(MessageWords, PackAndUnpackSixteenBitHalves)
{
    // The mask turns -5 into FFFB, keeping its sign bits out of the upper half, which holds 300.
    const LPARAM lp = MAKELPARAM(unsigned(-5) & 0xFFFF, 300);
    EXPECT_EQ(short(LOWORD(lp)), -5);    // signed client coordinates survive
    EXPECT_EQ(HIWORD(lp), 300u);
    EXPECT_EQ(MAKEWPARAM(SB_THUMBTRACK, 77), WPARAM(5 | (77 << 16)));
}

}  // namespace windows_test
