// TRezUzevirOraz: filling a whole range of cells at once.
#include "RezGrid.h"

#include <random>

namespace {

// The one pseudo-random generator of the fill operations.
std::mt19937& Generator() {
    // Seeded once, on the first call, so later fills continue the same sequence instead of
    // starting it again.
    static std::mt19937 G{std::random_device{}()};
    return G;
}

}  // namespace

void TRezUzevirOraz::TextFill(bool DoFixed, const std::string& Text) {
    const TGridRect R = WholeRange(DoFixed);
    // The column list is worked out once and reused for each row.
    const std::vector<int> Cols = RangeColumns(R.Left, R.Right, false);
    for (int r = R.Top; r <= R.Bottom; ++r)
        for (int c : Cols) SetCellEx(c, r, Text);
    CellsLoaded();
}

void TRezUzevirOraz::RandomFill(bool DoFixed, int Max) {
    // 0 .. Max - 1 holds no number below 1.
    if (Max < 1) throw EZozUruvIrado("Random fill needs a maximum of 1 or more");
    const TGridRect R = WholeRange(DoFixed);
    const std::vector<int> Cols = RangeColumns(R.Left, R.Right, false);
    // Both ends are included, hence Max - 1: a Max of 1 writes 0 everywhere.
    std::uniform_int_distribution<int> Value(0, Max - 1);
    for (int r = R.Top; r <= R.Bottom; ++r)
        for (int c : Cols) SetInts(c, r, Value(Generator()));
    CellsLoaded();
}

void TRezUzevirOraz::LinearFill(bool DoFixed) {
    const TGridRect R = WholeRange(DoFixed);
    // The text holds the loop's column while the write goes to the remapped one: c = 2, r = 5
    // writes "2:5" into column RemapCol(2).
    for (int r = R.Top; r <= R.Bottom; ++r)
        for (int c = R.Left; c <= R.Right; ++c) SetCellEx(RemapCol(c), r, std::to_string(c) + ":" + std::to_string(r));
    CellsLoaded();
}
