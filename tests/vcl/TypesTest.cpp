/*
 * Rectangle intersection, union and hit testing are checked for one shared rule: right and bottom
 * edges lie outside the rectangle.
 */
#include "Types.h"

#include <gtest/gtest.h>

namespace types_test {

TEST(Rects, IntersectAndUnionFollowTheExclusiveEdges)
{
    struct Case {
        TRect a, b;
        bool meets;
        TRect common, both;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}, {0, 0, 20, 10}},   // touching edges do not meet
        {{0, 0, 10, 10}, {3, 3, 3, 8}, false, {}, {0, 0, 10, 10}},      // empty operand is ignored
    };
    for (const Case& c : cases) {
        TRect r;
        EXPECT_EQ(IntersectRect(r, c.a, c.b), c.meets);
        // When the two do not meet, the result must be a default rectangle, not a leftover of
        // either operand.
        EXPECT_EQ(r, c.common);
        EXPECT_TRUE(UnionRect(r, c.a, c.b));
        EXPECT_EQ(r, c.both);
    }
}

TEST(Rects, PointInsideExcludesRightAndBottom)
{
    // Bounds takes a width and a height: 10 + 5 and 20 + 5 give the corner 15, 25.
    const TRect r = Bounds(10, 20, 5, 5);
    EXPECT_EQ(r, Rect(10, 20, 15, 25));
    EXPECT_TRUE(PtInRect(r, Point(10, 20)));
    EXPECT_FALSE(PtInRect(r, Point(15, 22)));
    EXPECT_FALSE(PtInRect(r, Point(12, 25)));
}

}  // namespace types_test
