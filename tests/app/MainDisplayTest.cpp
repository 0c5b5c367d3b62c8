#include "Main.h"

#include <gtest/gtest.h>

namespace main_display_test {

namespace {

constexpr TColor Entry = 0xFEFFE8;
constexpr TColor Number = 0xF0FFF0;
constexpr TColor None = clNone;

struct TLookCase {
    int Table;
    int Row;
    int Col;
    int FanUpType;
    const char* Text;
    bool Centred;
    TColor Tint;
};

// Rows of 20 unless the case says otherwise: the last row is 19.
constexpr int Rows = 20;

TEST(DisplayRules, AlignmentAndTintByTableRowColumnAndFanUpType)
{
    const TLookCase cases[] = {
        // Product tables of the customer page: the merged title column centred, no tint.
        {1, 0, 0, 0, "", true, None},
        {1, 3, 0, 0, "", true, None},
        {1, 0, 1, 0, "", false, None},
        {21, 2, 0, 0, "", true, None},
        {21, 2, 2, 0, "", false, None},
        // Ceiling heights: column 0 centred, the three heights tinted green.
        {2, 0, 0, 0, "", true, None},
        {2, 1, 0, 0, "", true, None},
        {2, 1, 1, 0, "", false, Number},
        {2, 1, 3, 0, "", false, Number},
        {2, 0, 1, 0, "", false, None},
        {2, 1, 4, 0, "", false, None},
        // Room table: header centred; entries blue, height and area green, volume never.
        {3, 0, 0, 0, "", true, None},
        {3, 0, 4, 0, "", true, None},
        {3, 1, 0, 0, "", false, Entry},
        {3, 1, 1, 0, "", false, Entry},
        {3, 5, 2, 0, "", false, Number},
        {3, 5, 3, 0, "", false, Number},
        {3, 1, 4, 0, "", false, None},
        {3, 59, 4, 1, "", false, None},
        {3, 1, 5, 0, "", false, Entry},
        {3, 1, 7, 0, "", false, Entry},
        // Supply fans: two header rows centred; rows 2 on tinted except 0, 1, 2, 6.
        {5, 0, 3, 0, "", true, None},
        {5, 1, 3, 0, "", true, None},
        {5, 1, 3, 0, "", true, None},
        {5, 2, 3, 0, "", false, Entry},
        {5, 2, 2, 0, "", false, None},
        {5, 2, 6, 0, "", false, None},
        {5, 2, 7, 0, "", false, Entry},
        {5, 2, 0, 0, "", false, None},
        // Supply inlets: columns 3 and 4 from row 1.
        {6, 1, 3, 0, "", false, Entry},
        {6, 1, 4, 0, "", false, Entry},
        {6, 0, 3, 0, "", false, None},
        {6, 1, 2, 0, "", false, None},
        // Ducts: header and column 0 centred; tints by column.
        {8, 0, 5, 0, "", true, None},
        {8, 7, 0, 0, "", true, Entry},
        {8, 7, 1, 0, "", false, None},
        {8, 1, 3, 0, "", false, Number},
        {8, 1, 4, 0, "", false, Number},
        {8, 1, 6, 0, "", false, Entry},
        {8, 0, 6, 0, "", true, None},
        // Exhaust fans: rows 0..2 centred; medium type tints 3, large type 6.
        {10, 2, 1, 0, "", true, None},
        {10, 3, 1, 0, "", false, Entry},
        {10, 0, 3, 0, "", true, Entry},
        {10, 1, 3, 0, "", true, Entry},
        {10, 4, 3, 0, "", false, Entry},
        {10, 4, 6, 0, "", false, None},
        {10, 4, 3, 1, "", false, None},
        {10, 4, 6, 1, "", false, Entry},
        {10, 4, 4, 0, "", false, None},
        {10, 4, 7, 1, "", false, None},
        {10, 4, 9, 1, "", false, Entry},
        {10, 4, 0, 2, "", false, None},
        {10, 4, 0, -1, "", false, None},
        {10, 2, 0, 0, "", true, None},
        {10, 2, 6, 1, "", true, None},
        {10, Rows - 1, 0, 0, "", false, None},
        {10, Rows - 1, 6, 1, "", false, None},
        // Removal: column 6 from row 1.
        {11, 0, 6, 0, "", true, None},
        {11, 1, 6, 0, "", false, Entry},
        {11, 1, 5, 0, "", false, None},
        // DK fans: "-" in the colour column centred, other texts not.
        {12, 0, 2, 0, "", true, None},
        {12, 3, 4, 0, "-", true, Entry},
        {12, 3, 4, 0, "ホワイト", false, Entry},
        {12, 3, 4, 0, " - ", false, Entry},
        {12, 3, 3, 0, "-", false, Entry},
        {12, 3, 5, 0, "", false, None},
        // Local parts: columns 0..4 centred; 1 and 3 tinted, 4 in odd rows 1..9.
        {13, 4, 4, 0, "", true, None},
        {13, 5, 4, 0, "", true, Entry},
        {13, 9, 4, 0, "", true, Entry},
        {13, 11, 4, 0, "", true, None},
        {13, 2, 1, 0, "", true, Entry},
        {13, 2, 5, 0, "", false, None},
        {14, 3, 3, 0, "", true, Entry},
        {14, 0, 3, 0, "", true, None},
        {14, 1, 4, 0, "", true, Entry},
        // Tables without rules.
        {4, 1, 1, 0, "", false, None},
        {15, 1, 1, 0, "-", false, None},
    };
    for (const TLookCase& c : cases) {
        SCOPED_TRACE("RezUzevirOraz" + std::to_string(c.Table) + " row " + std::to_string(c.Row) + " col " +
                     std::to_string(c.Col) + " up type " + std::to_string(c.FanUpType));
        EXPECT_EQ(TForm1::CellCentred(c.Table, c.Row, c.Col, c.Text), c.Centred);
        EXPECT_EQ(TForm1::CellTint(c.Table, c.Row, c.Col, Rows, c.FanUpType), c.Tint);
    }
}

TEST(DisplayRules, OnlyTheTwoLongDuctHeadersWrap)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(TForm1::CellWordWrap(8, row, col), row == 0 && (col == 6 || col == 7))
                << row << "," << col;
    EXPECT_FALSE(TForm1::CellWordWrap(3, 0, 6));
}

TEST(DisplayRules, ExhaustTintFollowsTheUpTypeAndSparesRowTwoAndTheLastRow)
{
    // Which columns are tinted in an ordinary row, per up type.
    auto tinted = [](int upType, int row, int rows) {
        std::string cols;
        for (int c = 0; c < 12; ++c)
            if (TForm1::CellTint(10, row, c, rows, upType) != clNone)
                cols += std::to_string(c) + " ";
        return cols;
    };
    EXPECT_EQ(tinted(0, 5, 8), "0 1 2 3 5 8 9 ");
    EXPECT_EQ(tinted(1, 5, 8), "0 1 2 5 6 8 9 ");
    EXPECT_EQ(tinted(2, 5, 8), "");
    EXPECT_EQ(tinted(0, 2, 8), "");
    EXPECT_EQ(tinted(1, 7, 8), "");
    // The last row moves with the count.
    EXPECT_EQ(tinted(0, 7, 9), "0 1 2 3 5 8 9 ");
}

} // namespace

}  // namespace main_display_test
