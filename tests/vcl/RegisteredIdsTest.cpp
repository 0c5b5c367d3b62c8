// The process-wide tables of registered names: a full table raises instead
// of answering 0, and names registered before stay answerable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Clipbrd.h"
#include "Windows.h"

namespace registered_ids_test {

namespace {

// Registers new names until the table refuses; the exit code says what went
// wrong (0 = every answer was a real id and the refusal an EOutOfResources).
template <class TRegister>
[[noreturn]] void FillUntilRefused(TRegister Register, const char* Prefix) {
    const unsigned Known = Register("kept before filling");
    unsigned Last = 0;
    for (int i = 0; i <= 0x4000; ++i) {
        try {
            Last = Register(Prefix + std::to_string(i));
        } catch (const EOutOfResources&) {
            // The table held 0x4000 names, the last one at 0xFFFF, and still answers for old ones.
            std::_Exit(Last == 0xFFFF && Register("kept before filling") == Known ? 0 : 3);
        }
        if (Last < 0xC000 || Last > 0xFFFF) std::_Exit(2);
    }
    std::_Exit(1);   // never refused
}

}  // namespace

TEST(RegisteredIdsDeathTest, AFullTableRaisesInsteadOfAnsweringZero) {
    EXPECT_EXIT(FillUntilRefused([](const std::string& N) { return unsigned(RegisterWindowMessage(N)); }, "msg "),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(FillUntilRefused([](const std::string& N) { return unsigned(RegisterClipboardFormat(N)); }, "fmt "),
                ::testing::ExitedWithCode(0), "");
}

TEST(RegisteredIds, ClipboardFormatsAnswerOncePerNameAndNothingForNoName) {
    const Word A = RegisterClipboardFormat("Grid test A");
    EXPECT_GE(A, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat("Grid test A"), A);
    EXPECT_NE(RegisterClipboardFormat("Grid test B"), A);
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
    EXPECT_EQ(ClipboardFormatName(A), "Grid test A");
}

}  // namespace registered_ids_test
