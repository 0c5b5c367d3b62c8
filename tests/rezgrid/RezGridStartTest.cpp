// The table unit's start: the ids all tables share, the counted start and
// end, the OLE start and its failure, the common-controls test.
#include <gtest/gtest.h>

#include <memory>

#include "Clipbrd.h"
#include "Ole2.h"
#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_start_test {

namespace {

// Takes the unit down to not started and gives the test's caller its starts back.
class RezGridUnitStart : public ::testing::Test {
protected:
    void SetUp() override {
        FKept = RezGridInitCount();
        while (RezGridInitCount() > 0) RezGridFinalization();
    }
    void TearDown() override {
        FailNextOleInitialize(S_OK);
        while (RezGridInitCount() > 0) RezGridFinalization();
        for (int i = 0; i < FKept; ++i) RezGridInitialization();
    }

private:
    int FKept = 0;
};

}  // namespace

TEST(RezGridStart, TablesShareTheIdsTheRegistriesGiveForTheNames) {
    auto A = std::make_unique<TRezUzevirOraz>(nullptr);
    const Word Cells = CF_GRIDCELLS, Done = WM_GRIDEDITDONE;
    auto B = std::make_unique<TRezUzevirOraz>(nullptr);
    EXPECT_GE(RezGridInitCount(), 1);
    EXPECT_EQ(CF_GRIDCELLS, Cells);
    EXPECT_EQ(WM_GRIDEDITDONE, Done);
    EXPECT_GE(CF_GRIDCELLS, 0xC000);
    EXPECT_GE(WM_GRIDEDITDONE, 0xC000);
    EXPECT_EQ(CF_GRIDCELLS, RegisterClipboardFormat("TRezUzevirOraz Cells"));
    EXPECT_EQ(WM_GRIDEDITDONE, RegisterWindowMessage("GRIDEDITDONE"));
    EXPECT_EQ(CF_RTF, RegisterClipboardFormat("Rich Text Format"));
    EXPECT_EQ(CF_GRIDCOL, RegisterClipboardFormat("Grid Column"));
    EXPECT_EQ(CF_URL, RegisterClipboardFormat("UniformResourceLocator"));
    EXPECT_EQ(ClipboardFormatName(CF_GRIDCELLS), "TRezUzevirOraz Cells");
    // Four different formats.
    const Word All[] = {CF_GRIDCELLS, CF_RTF, CF_GRIDCOL, CF_URL};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(All[i], All[j]);
    EXPECT_TRUE(ComCtrlOk);
}

TEST_F(RezGridUnitStart, StartsOnceAndEndsWithTheLastEnd) {
    const int Ole = OleStartCount();
    GridHintText = "left over";
    RezGridInitialization();
    EXPECT_EQ(OleStartCount(), Ole + 1);
    RezGridInitialization();   // a second start does nothing
    EXPECT_EQ(RezGridInitCount(), 2);
    EXPECT_EQ(OleStartCount(), Ole + 1);
    RezGridFinalization();     // early: the other start still holds the unit
    EXPECT_EQ(OleStartCount(), Ole + 1);
    EXPECT_EQ(GridHintText, "left over");
    RezGridFinalization();
    EXPECT_EQ(RezGridInitCount(), 0);
    EXPECT_EQ(OleStartCount(), Ole);
    EXPECT_EQ(GridHintText, "");
    RezGridFinalization();     // an end without a start
    EXPECT_EQ(RezGridInitCount(), 0);
    EXPECT_EQ(OleStartCount(), Ole);
}

TEST_F(RezGridUnitStart, AFailedOleStartRaisesAndLeavesTheUnitUnstarted) {
    const int Ole = OleStartCount();
    FailNextOleInitialize(E_FAIL);
    try {
        RezGridInitialization();
        FAIL() << "no exception";
    } catch (const EAssertionFailed& E) {
        EXPECT_EQ(E.Message(), "OleInitialize failed ($80004005)");
    }
    EXPECT_EQ(RezGridInitCount(), 0);
    EXPECT_EQ(OleStartCount(), Ole);
    // The next start works, and a new table starts the unit by itself.
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    EXPECT_EQ(RezGridInitCount(), 1);
    EXPECT_EQ(OleStartCount(), Ole + 1);
}

TEST(RezGridStart, CommonControlsFrom470) {
    const struct {
        int Major, Minor;
        bool Ok;
    } Cases[] = {{4, 0, false}, {4, 69, false}, {4, 70, true}, {4, 71, true}, {5, 0, true}, {6, 0, true}};
    for (const auto& C : Cases)
        EXPECT_EQ(ComCtrlVersionOk(C.Major << 16 | C.Minor), C.Ok) << C.Major << "." << C.Minor;
    EXPECT_FALSE(ComCtrlVersionOk(-1));   // no file or no version
}

}  // namespace rez_grid_start_test
