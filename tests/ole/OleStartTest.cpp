// The process's OLE start: nested starts, unbalanced ends, injected failures.
#include <gtest/gtest.h>

#include "Ole2.h"

namespace ole_start_test {

TEST(OleStart, NestedStartsEndWithTheirLastEnd) {
    // Counts are compared with this value because other tests in the process may have left starts
    // open.
    const int Before = OleStartCount();
    EXPECT_EQ(OleInitialize(nullptr), Before == 0 ? S_OK : S_FALSE);
    // S_FALSE is still a success and needs its own OleUninitialize: from 0, two starts give 2 and
    // two ends give 0 again.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(OleStartCount(), Before + 2);
    int Reserved = 0;
    EXPECT_EQ(OleInitialize(&Reserved), E_INVALIDARG);
    EXPECT_EQ(OleStartCount(), Before + 2);
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(OleStartCount(), Before);
    while (OleStartCount() > 0) OleUninitialize();
    OleUninitialize();   // nothing to end
    // The surplus end must not take the count below zero, or the next start would not answer S_OK.
    EXPECT_EQ(OleStartCount(), 0);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
}

TEST(OleStart, AnInjectedFailureAnswersOnceAndStartsNothing) {
    const int Before = OleStartCount();
    FailNextOleInitialize(E_FAIL);
    EXPECT_EQ(OleInitialize(nullptr), E_FAIL);
    EXPECT_EQ(OleStartCount(), Before);
    EXPECT_EQ(OleInitialize(nullptr), Before == 0 ? S_OK : S_FALSE);
    OleUninitialize();
    // Taking a pending failure back.
    FailNextOleInitialize(CO_E_NOTINITIALIZED);
    // S_OK replaces the failure still pending.
    FailNextOleInitialize(S_OK);
    // Accepts both S_OK and S_FALSE, depending on earlier starts.
    EXPECT_GE(OleInitialize(nullptr), 0);
    OleUninitialize();
    EXPECT_EQ(OleStartCount(), Before);
}

}  // namespace ole_start_test
