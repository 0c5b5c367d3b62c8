#include <gtest/gtest.h>

#include "Uxlspictures.h"

namespace {

TEST(MetafileHeader, ChecksumIsTheXorOfTheWordsBeforeIt) {
    TMetafileHeader H;
    H.Key = 0x9AC6CDD7;  // the placeable-metafile key
    H.Left = 0;
    H.Top = 0;
    H.Right = 1000;
    H.Bottom = -2;
    H.Inch = 1440;
    H.CheckSum = 0xFFFF;  // not part of the sum
    const Word Expected = 0xCDD7 ^ 0x9AC6 ^ 1000 ^ 0xFFFE ^ 1440;
    EXPECT_EQ(ComputeAldusChecksum(H), Expected);
    H.Reserved = 0x00010002;
    EXPECT_EQ(ComputeAldusChecksum(H), Expected ^ 0x0002 ^ 0x0001);
    H.Handle = 0x1234;
    EXPECT_EQ(ComputeAldusChecksum(H), Expected ^ 0x0003 ^ 0x1234);
}

}  // namespace
