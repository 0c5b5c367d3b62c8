#include "GridStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace grid_store_test {

namespace {
// Column c of row r holds "c,r" for a 4 x 5 block.
TGridCellStore Block()
{
    TGridCellStore s;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            s.SetText(c, r, std::to_string(c) + "," + std::to_string(r));
    return s;
}

std::string Column(const TGridCellStore& s, int c, int rows)
{
    std::string out;
    for (int r = 0; r < rows; ++r)
        out += s.Text(c, r) + ";";
    return out;
}
}  // namespace

TEST(GridCellStore, UnwrittenCellsAreEmptyAndIndexesAreChecked)
{
    TGridCellStore s;
    TObject o;
    s.SetObject(2, 3, &o);
    EXPECT_EQ(s.Object(2, 3), &o);
    EXPECT_EQ(s.Text(2, 3), "");
    EXPECT_EQ(s.Text(7, 100), "");
    EXPECT_EQ(s.Object(0, 0), nullptr);
    EXPECT_EQ(s.Text(-1, 0), "");
    EXPECT_THROW(s.SetText(-1, 0, "x"), EInvalidGridOperation);
    EXPECT_THROW(s.SetText(0, MaxGridRows, "x"), EInvalidGridOperation);
    EXPECT_THROW(s.SetText(MaxGridCols, 0, "x"), EInvalidGridOperation);
    EXPECT_THROW(s.MoveRow(0, -1), EInvalidGridOperation);
}

TEST(GridCellStore, RowAndColumnMovesCarryTextAndObjects)
{
    struct Case {
        bool rows;
        int from, to;
        const char* col1;   // column 1 (or row 1 read across for column moves) afterwards
    };
    const Case cases[] = {
        {true, 0, 4, "1,1;1,2;1,3;1,4;1,0;"},
        {true, 4, 0, "1,4;1,0;1,1;1,2;1,3;"},
        {true, 1, 8, "1,0;1,2;1,3;1,4;;"},   // past the written rows: the row is parked at 8
        {false, 3, 0, "3,1;0,1;1,1;2,1;"},
        {false, 0, 2, "1,1;2,1;0,1;3,1;"},
    };
    for (const Case& c : cases) {
        TGridCellStore s = Block();
        if (c.rows) {
            s.MoveRow(c.from, c.to);
            EXPECT_EQ(Column(s, 1, 5), c.col1) << c.from << "->" << c.to;
        } else {
            s.MoveCol(c.from, c.to);
            std::string row;
            for (int col = 0; col < 4; ++col)
                row += s.Text(col, 1) + ";";
            EXPECT_EQ(row, c.col1) << c.from << "->" << c.to;
        }
    }
    TGridCellStore s = Block();
    s.MoveRow(1, 8);
    EXPECT_EQ(s.Text(1, 8), "1,1");
}

TEST(GridCellStore, SwapsExchangeWholeRowsAndColumns)
{
    TGridCellStore s = Block();
    TObject o;
    s.SetObject(0, 0, &o);
    s.SwapRows(0, 3);
    EXPECT_EQ(s.Object(0, 3), &o);
    EXPECT_EQ(s.Text(2, 0), "2,3");
    s.SwapCols(0, 6);
    EXPECT_EQ(s.Object(6, 3), &o);
    EXPECT_EQ(s.Text(6, 0), "0,3");
    EXPECT_EQ(s.Text(0, 0), "");
}

namespace {
// Ten cells of 20 pixels after two fixed ones of 30, one-pixel lines.
TGridAxis Axis()
{
    TGridAxis a;
    a.SetDefaultSize(20);
    a.SetCount(12);
    a.Fixed = 2;
    a.First = 2;
    a.LineWidth = 1;
    a.SetSize(0, 30);
    a.SetSize(1, 30);
    return a;
}
}  // namespace

TEST(GridAxis, VisibleCountFollowsClientAndFirstCell)
{
    struct Case {
        int first, client, visible, maxFirst;
    };
    const Case cases[] = {
        {2, 62 + 21 * 3, 3, 9},          // exactly three whole cells after the fixed ones
        {2, 62 + 21 * 3 - 2, 2, 10},     // the third is cut
        {10, 200, 2, 6},                 // all remaining cells fit
        {2, 10, 1, 11},                  // nothing fits: still one
    };
    for (const Case& c : cases) {
        TGridAxis a = Axis();
        a.First = c.first;
        EXPECT_EQ(a.VisibleCount(c.client), c.visible) << c.client;
        EXPECT_EQ(a.MaxFirst(c.client), c.maxFirst) << c.client;
    }
}

TEST(GridAxis, CellSpanAndCellAtFollowScrolling)
{
    TGridAxis a = Axis();
    a.First = 5;
    int s = 0, e = 0;
    EXPECT_TRUE(a.CellSpan(1, 100, s, e));
    EXPECT_EQ(s, 31);
    EXPECT_EQ(e, 61);
    EXPECT_FALSE(a.CellSpan(3, 100, s, e));   // scrolled away
    EXPECT_TRUE(a.CellSpan(5, 100, s, e));
    EXPECT_EQ(s, 62);
    EXPECT_EQ(e, 82);
    EXPECT_TRUE(a.CellSpan(6, 100, s, e));    // partly shown: clipped
    EXPECT_EQ(s, 83);
    EXPECT_EQ(e, 100);
    EXPECT_FALSE(a.CellSpan(7, 100, s, e));
    EXPECT_EQ(a.CellAt(0, 100), 0);
    EXPECT_EQ(a.CellAt(61, 100), 1);          // a line belongs to the cell before it
    EXPECT_EQ(a.CellAt(62, 100), 5);
    EXPECT_EQ(a.CellAt(99, 100), 6);
    EXPECT_EQ(a.CellAt(100, 100), -1);
    a.SetDefaultSize(10);                     // a new default resets every size
    EXPECT_EQ(a.Size(0), 10);
}

namespace {
// What the store should hold, kept the simple way.
using TModel = std::vector<std::vector<std::string>>;

std::string ModelText(const TModel& m, int c, int r)
{
    return r < int(m.size()) && c < int(m[r].size()) ? m[r][c] : std::string();
}

std::string& ModelSlot(TModel& m, int c, int r)
{
    if (r >= int(m.size()))
        m.resize(r + 1);
    if (c >= int(m[r].size()))
        m[r].resize(c + 1);
    return m[r][c];
}
}  // namespace

// Rows carved from the store's blocks: growing rows one cell at a time, over
// many blocks, with moves and swaps of rows and columns between, the store
// always holds what a plain table of strings holds.
TEST(GridCellStore, ManyRowsGrowAndMoveLikePlainStrings)
{
    TGridCellStore s;
    s.SetRowCapacityHint(3);
    TModel m;
    unsigned seed = 12345;
    const auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    const int rows = 3000;
    for (int step = 0; step < 40000; ++step) {
        const int op = next(20);
        const int r = next(rows), c = next(op < 2 ? 40 : 12);
        if (op < 14) {
            // Long texts as well as short ones, so that moves carry heap buffers.
            const std::string text = std::to_string(step) + (step % 7 ? "" : std::string(40, 'x'));
            s.SetText(c, r, text);
            ModelSlot(m, c, r) = text;
        } else if (op < 16) {
            const int to = next(rows);
            s.MoveRow(r, to);
            const int reach = std::max(r, to) + 1;
            if (std::min(r, to) < int(m.size())) {
                m.resize(std::max<int>(m.size(), reach));
                if (r < to)
                    std::rotate(m.begin() + r, m.begin() + r + 1, m.begin() + to + 1);
                else
                    std::rotate(m.begin() + to, m.begin() + r, m.begin() + r + 1);
            }
        } else if (op < 18) {
            const int to = next(12);
            s.MoveCol(c, to);
            for (auto& row : m) {
                if (int(row.size()) <= std::min(c, to))
                    continue;
                row.resize(std::max<int>(row.size(), std::max(c, to) + 1));
                if (c < to)
                    std::rotate(row.begin() + c, row.begin() + c + 1, row.begin() + to + 1);
                else
                    std::rotate(row.begin() + to, row.begin() + c, row.begin() + c + 1);
            }
        } else {
            const int other = next(rows);
            s.SwapRows(r, other);
            if (r != other && std::min(r, other) < int(m.size())) {
                m.resize(std::max<int>(m.size(), std::max(r, other) + 1));
                std::swap(m[r], m[other]);
            }
        }
    }
    TGridCellStore moved = std::move(s);
    int differences = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 40; ++c)
            if (moved.Text(c, r) != ModelText(m, c, r) && ++differences < 5)
                ADD_FAILURE() << c << "," << r << ": " << moved.Text(c, r) << " vs " << ModelText(m, c, r);
    EXPECT_EQ(differences, 0);
    moved.Clear();
    EXPECT_EQ(moved.Text(0, 0), "");
    moved.SetText(2, 2, "again");
    EXPECT_EQ(moved.Text(2, 2), "again");
}

}  // namespace grid_store_test
