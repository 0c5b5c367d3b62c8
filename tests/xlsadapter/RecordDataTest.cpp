/*
 * Checks the record byte buffer against std::vector, which acts as the reference. One test applies
 * the same pseudo-random edits to both and compares them after each step, so a failure shows up at
 * the edit that caused it. The other test looks at storage instead of contents: where short data
 * lives, and what a move does to the heap block and to the source.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "RecordData.h"

namespace record_data_test {

namespace {

using Bytes = std::vector<Byte>;

// The ASSERT macros return from this helper only, so the calling loop carries on after a mismatch;
// the step number in the message tells the first bad edit from those that follow it.
void ExpectSame(const TRecordData& Ours, const Bytes& Expected, int Step)
{
    ASSERT_EQ(Ours.size(), Expected.size()) << "step " << Step;
    ASSERT_TRUE(Ours == Expected) << "step " << Step;
}

// Random edits applied to a record's bytes and to a plain vector must agree,
// across the move from the inline bytes to the heap and back through copies,
// including ranges taken from the buffer itself.
TEST(RecordData, RandomEditsAgreeWithAVector)
{
    // The fixed seed gives the same sequence of edits on each run, so a failing step can be
    // reached again.
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; trial++) {
        TRecordData ours;
        Bytes expected;
        for (int step = 0; step < 60; step++) {
            const size_t size = expected.size();
            // The position may equal size, so inserts at the very end are covered too; an empty
            // buffer leaves only 0.
            const size_t at = size ? random() % (size + 1) : 0;
            const Byte value = static_cast<Byte>(random());
            switch (random() % 9) {
            case 0:
                ours.push_back(value);
                expected.push_back(value);
                break;
            case 1: {
                const size_t n = random() % 40;
                ours.resize(n, value);
                expected.resize(n, value);
                break;
            }
            case 2: {
                const size_t n = random() % 5;
                ours.insert(ours.begin() + at, n, value);
                expected.insert(expected.begin() + at, n, value);
                break;
            }
            case 3:
                if (size) {  // a range of itself, inserted into itself
                    // The range may be empty or reach the end: with size 5 and from 3, to falls in
                    // 3..5.
                    const size_t from = random() % size, to = from + random() % (size - from + 1);
                    ours.insert(ours.begin() + at, ours.begin() + from, ours.begin() + to);
                    // The reference goes through a copy because std::vector does not allow
                    // inserting a range of its own elements.
                    const Bytes copy(expected.begin() + from, expected.begin() + to);
                    expected.insert(expected.begin() + at, copy.begin(), copy.end());
                }
                break;
            case 4:
                if (size) {
                    const size_t to = at + random() % (size - at + 1);
                    ours.erase(ours.begin() + at, ours.begin() + to);
                    expected.erase(expected.begin() + at, expected.begin() + to);
                }
                break;
            case 5: {  // copy and move round trips keep the bytes
                TRecordData copy = ours;
                TRecordData moved = std::move(copy);
                ours = std::move(moved);
                break;
            }
            case 6:
                if (size) {  // assign from a part of itself
                    const size_t from = random() % size;
                    ours.assign(ours.begin() + from, ours.end());
                    expected.assign(expected.begin() + from, expected.end());
                }
                break;
            case 7:
                if (size) {
                    // Since at can equal size, the remainder keeps the index valid; that case
                    // wraps to the first byte.
                    ours[at % size] = value;
                    expected[at % size] = value;
                }
                break;
            default: {
                const Bytes longer(random() % 64, value);
                ours = longer;
                expected = longer;
            }
            }
            ExpectSame(ours, expected, step);
        }
    }
}

TEST(RecordData, SmallContentsStayInsideAndMovedFromIsEmpty)
{
    TRecordData cell(14, 0xAB);  // a number cell's bytes
    EXPECT_EQ(cell.capacity(), TRecordData::InlineCapacity);
    const Byte* inside = cell.data();
    // The data pointer must lie within the object's own footprint, which shows that no heap block
    // is used.
    EXPECT_TRUE(inside >= reinterpret_cast<const Byte*>(&cell) &&
                inside < reinterpret_cast<const Byte*>(&cell) + sizeof cell);

    TRecordData big(8224, 1);
    const Byte* heap = big.data();
    TRecordData taken = std::move(big);
    EXPECT_EQ(taken.data(), heap);  // the heap block moves, no copy
    EXPECT_TRUE(big.empty());
    EXPECT_EQ(Bytes(taken), Bytes(8224, 1));
}

}  // namespace

}  // namespace record_data_test
