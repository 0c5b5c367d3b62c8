#include "SysUtils.h"

#include <gtest/gtest.h>

TEST(Exceptions, CarryTheirMessageAndClass)
{
    try {
        throw EFOpenError("Cannot open file \"x\"");
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"x\"");
    }
    EXPECT_THROW(Abort(), EAbort);
}

TEST(FormatSettings, AreTheFixedJapaneseDefaults)
{
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, '.');
    EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
    EXPECT_EQ(fs.TimeAMString, "午前");
}
