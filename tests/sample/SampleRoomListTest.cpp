// The sample room list: the file the house page's save button writes, and the
// room table the open button gets back from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "CodePage.h"
#include "RezGrid.h"
#include "SampleSupport.h"

namespace sample_room_list_test {

using namespace sample;

namespace {
const std::string Flag = "\xE2\x97\x8B";  // ○
}

TEST(SampleRoomList, SixtyLinesOfEightFieldsTheFirstEmpty)
{
    const std::string raw = ReadBytes(Made("居室設計履歴/サンプル.csv"));
    const auto lines = Lines(Cp932ToUtf8(raw));
    ASSERT_EQ(lines.size(), 60u);
    for (std::string line : lines) {
        // Lines splits at LF only, so the CR of a CR LF ending is still attached.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Split knows nothing of quotes: a comma inside a quoted field would count as a separator
        // and fail this check.
        EXPECT_EQ(Split(line, ',').size(), 8u) << line;
    }
    std::string first = lines[0];
    if (!first.empty() && first.back() == '\r') first.pop_back();
    // Fields may be quoted or bare, so an empty first line may consist of nothing but commas and
    // quotes.
    EXPECT_EQ(first.find_first_not_of(",\""), std::string::npos) << first;
    EXPECT_EQ(raw.find("\xE3\x83\xAA"), std::string::npos);  // CP932, no UTF-8 bytes of リ
}

TEST(SampleRoomList, LoadsIntoTheRoomTableWithMasterNamesFlagsAndVolumes)
{
    TTempDir dir;
    fs::copy_file(Made("居室設計履歴/サンプル.csv"), dir / "rooms.csv");
    auto grid = std::make_unique<TRezUzevirOraz>(nullptr);
    grid->SetFixedCols(0);
    grid->SetColCount(8);
    grid->SetRowCount(60);
    grid->LoadFromCSV(dir / "rooms.csv", grid->RowCount());
    ASSERT_EQ(grid->RowCount(), 60);
    ASSERT_EQ(grid->ColCount(), 8);
    // GetCellEx takes the column first and then the row, the reverse of the master table's
    // [row][column].
    for (int c = 0; c < 8; c++) EXPECT_EQ(grid->GetCellEx(c, 0), "") << c;

    const auto master = ReadSource("居室マスタ.tsv");
    // Searches from row 1, past the header, and returns a pointer into master, or nullptr for an
    // unknown name.
    auto masterRow = [&](const std::string& name) -> const std::vector<std::string>* {
        for (std::size_t r = 1; r < master.size(); r++)
            if (master[r][0] == name) return &master[r];
        return nullptr;
    };
    int rooms = 0, dk = 0, outside = 0;
    std::set<std::string> seen;
    for (int r = 1; r < 60; r++) {
        const std::string name = grid->GetCellEx(1, r);
        if (name.empty()) {
            for (int c = 0; c < 8; c++) EXPECT_EQ(grid->GetCellEx(c, r), "") << r;
            continue;
        }
        // Rooms counts those before this row: after a gap at row 5 the room in row 6 would compare
        // 5 with 6 and fail.
        EXPECT_EQ(rooms + 1, r) << "rooms stand without a gap";
        rooms++;
        SCOPED_TRACE(name);
        const auto* m = masterRow(name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ((*m)[4], Flag);  // offered in the room list
        const std::string floor = grid->GetCellEx(0, r);
        EXPECT_TRUE(floor == "1階" || floor == "2階");
        // A name may occur on both floors, but only once on each.
        EXPECT_TRUE(seen.insert(floor + name).second);
        // The two master columns are crossed over: grid column 5 takes master column 2, and grid
        // column 6 takes column 1.
        EXPECT_EQ(grid->GetCellEx(5, r), (*m)[2]);
        EXPECT_EQ(grid->GetCellEx(6, r), (*m)[1]);
        const float h = std::stof(grid->GetCellEx(2, r)), a = std::stof(grid->GetCellEx(3, r));
        const float v = h * a;  // single precision, as the house step computes it
        char text[64];
        // Fifteen digits of the widened float expose its rounding, so 2.4 by 10.5 reads
        // 25.2000007629395 and not 25.2.
        std::snprintf(text, sizeof text, "%.15g", static_cast<double>(v));
        EXPECT_EQ(grid->GetCellEx(4, r), text);
        dk += grid->GetCellEx(7, r) == Flag;
        outside += grid->GetCellEx(5, r) != Flag;
    }
    EXPECT_GE(rooms, 10);
    EXPECT_EQ(dk, 1);
    EXPECT_GE(outside, 1);
    bool single = false;  // the single-precision volume text of the house step
    for (int r = 1; r <= rooms; r++)
        if (grid->GetCellEx(2, r) == "2.4" && grid->GetCellEx(3, r) == "10.5") {
            // The loop above computes its expected text with the same arithmetic, so this fixed
            // text pins the result independently.
            EXPECT_EQ(grid->GetCellEx(4, r), "25.2000007629395");
            single = true;
        }
    // Fails if the sample has no room of height 2.4 and area 10.5, since the fixed text would then
    // go unchecked.
    EXPECT_TRUE(single);
}

}  // namespace sample_room_list_test
