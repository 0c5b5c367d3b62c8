// A drawing group is saved as drawing-group records only, whatever its tree
// holds, so that the workbook it was read from opens again once saved.
#include <gtest/gtest.h>

#include <vector>

#include "UXlsEscher.h"

namespace drawing_group_save_test {

namespace {

std::vector<Byte> Saved(TDrawingGroup& Group)
{
    TMemoryStream out;
    Group.SaveToStream(out);
    const Byte* p = static_cast<const Byte*>(out.Memory());
    return std::vector<Byte>(p, p + out.Size());
}

}  // namespace

TEST(DrawingGroupSave, AClientTextBoxInTheGroupStaysInTheGroupRecord)
{
    // A group as LibreOffice writes it (drawing group, options, menu colours)
    // with an empty client text box before the options: only sheet drawings
    // have one, and there it ends a drawing record.
    const std::vector<Byte> tree = {
        0x0F, 0x00, 0x00, 0xF0, 0x5A, 0x00, 0x00, 0x00,  // group container, 90 bytes
        0x00, 0x00, 0x06, 0xF0, 0x18, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x0D, 0xF0, 0x00, 0x00, 0x00, 0x00,  // client text box
        0x33, 0x00, 0x0B, 0xF0, 0x12, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x08, 0x00, 0x08, 0x00, 0x81, 0x01,
        0x09, 0x00, 0x00, 0x08, 0xC0, 0x01, 0x40, 0x00, 0x00, 0x08,
        0x40, 0x00, 0x1E, 0xF1, 0x10, 0x00, 0x00, 0x00,  // menu colours
        0x0D, 0x00, 0x00, 0x08, 0x0C, 0x00, 0x00, 0x08, 0x17, 0x00, 0x00, 0x08, 0xF7, 0x00, 0x00, 0x10};
    TMemoryStream none;
    TDrawingGroup group;
    group.LoadFromStream(none, std::make_unique<TDrawingGroupRecord>(xlr::MSODRAWINGGROUP_, tree));
    const std::vector<Byte> saved = Saved(group);

    ASSERT_GE(saved.size(), 4u);
    for (std::size_t pos = 0; pos + 4 <= saved.size(); pos += 4 + (saved[pos + 2] | saved[pos + 3] << 8))
        EXPECT_EQ(saved[pos] | saved[pos + 1] << 8, xlr::MSODRAWINGGROUP_) << "record at " << pos;
    const std::size_t first = saved[2] | saved[3] << 8;
    ASSERT_EQ(saved.size(), 4 + first);  // one record: nothing to continue
    EXPECT_EQ(std::vector<Byte>(saved.begin() + 4, saved.end()), tree);

    TDrawingGroup again;
    again.LoadFromStream(none, std::make_unique<TDrawingGroupRecord>(xlr::MSODRAWINGGROUP_,
                                                                     std::vector<Byte>(saved.begin() + 4, saved.end())));
    EXPECT_EQ(Saved(again), saved);
}

}  // namespace drawing_group_save_test
