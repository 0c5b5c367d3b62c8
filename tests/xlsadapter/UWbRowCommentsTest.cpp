// The row index of comments and pictures.
#include <gtest/gtest.h>

#include <vector>

#include "UWbRowComments.h"
#include "XlsMessages.h"

namespace u_wb_row_comments_test {

namespace {

// Copies the positions of one row out of the index so that a whole row compares in one step; a row
// without positions gives an empty vector.
std::vector<Integer> Positions(const TRowComments& C, Integer Row)
{
    std::vector<Integer> out;
    const TCommentRowPos& p = C.GetItems(Row);
    for (Integer i = 0; i < p.Count(); i++) out.push_back(p.GetItems(i));
    return out;
}

}  // namespace

TEST(RowComments, PositionsPerRowStayDense)
{
    TRowComments c;
    c.Add(5, 0);
    c.Add(2, 1);
    c.Add(5, 2);
    EXPECT_EQ(Positions(c, 2), (std::vector<Integer>{1}));
    EXPECT_EQ(Positions(c, 5), (std::vector<Integer>{0, 2}));
    Integer index = 0;
    EXPECT_TRUE(c.Find(5, index));
    EXPECT_EQ(index, 1);  // rows in ascending order

    // Taking out position 0 moves the later ones down: 1 becomes 0 in row 2, and 2 becomes 1 in
    // row 5.
    c.Delete(5, 0);
    EXPECT_EQ(Positions(c, 2), (std::vector<Integer>{0}));
    EXPECT_EQ(Positions(c, 5), (std::vector<Integer>{1}));

    EXPECT_EQ(c.GetItems(7).Count(), 0);
    c.Delete(7, 0);  // a row without positions: nothing happens
    EXPECT_EQ(Positions(c, 5), (std::vector<Integer>{1}));
    // Row 5 holds a single position by now, so 3 is out of range.
    EXPECT_THROW(c.Delete(5, 3), EExcelException);
}

}  // namespace u_wb_row_comments_test
