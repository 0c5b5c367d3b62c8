/*
 * Checks the exception classes through handlers for their base types, and the defaults held by the
 * shared format settings.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace sys_utils_test {

TEST(Exceptions, CarryTheirMessageAndClass)
{
    // Catching by the base type tests the derivation as well as the message; with another base the
    // exception would escape the handler.
    try {
        throw EFOpenError("Cannot open file \"x\"");
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"x\"");
    }
    try {
        Abort();
        FAIL() << "Abort returned";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message(), "Operation aborted");
    }
    // A refused list item is caught where an out-of-memory error is expected.
    try {
        throw EOutOfResources("行を挿入できません");
    } catch (const EOutOfMemory& e) {
        EXPECT_EQ(e.Message(), "行を挿入できません");
    }
}

TEST(FormatSettings, AreTheFixedJapaneseDefaults)
{
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, '.');
    EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
    EXPECT_EQ(fs.TimeAMString, "午前");
}

}  // namespace sys_utils_test
