/*
 * Builds the main form directly through its constructor and checks three things it is expected to
 * provide: zero, false or empty starting values, hidden and work tables that can be found by name,
 * and the list of column letters. The tests share no state, since each makes its own form and
 * drops it at the end. No page, dialog or settings file is involved. The tables of names and
 * values let one loop check many members and still name the one that fails.
 */
#include "Main.h"

#include <gtest/gtest.h>

#include <memory>

namespace main_state_test {

namespace {

TEST(MainState, EveryMemberStartsAtZeroFalseOrEmpty)
{
    // The constructor alone runs here, so the values read below are those it leaves and not ones a
    // later start-up step has filled in.
    auto form = std::make_unique<TForm1>(nullptr);
    const TForm1& f = *form;

    // Integers and doubles are widened to double so that one loop can compare them all; zero is
    // exact in both types.
    const struct {
        const char* Name;
        double Value;
    } numbers[] = {
        {"FFrequencyFlag", double(f.FFrequencyFlag)}, {"FVentilation", f.FVentilation},
        {"FPlanTypeFlag", double(f.FPlanTypeFlag)}, {"FFanUpType", double(f.FFanUpType)},
        {"FAirPocketFlag", double(f.FAirPocketFlag)}, {"FElectricPrice", double(f.FElectricPrice)},
        {"FNeedAirCount[0]", f.FNeedAirCount[0]}, {"FNeedAirCount[3]", f.FNeedAirCount[3]},
        {"FCurrentStep", double(f.FCurrentStep)}, {"FTotalVolume", f.FTotalVolume},
        {"FExcludedVolume", f.FExcludedVolume}, {"FTargetVolume", f.FTargetVolume},
        {"FDkVolume", f.FDkVolume}, {"FRequiredVolume", f.FRequiredVolume},
        {"FDesignSupplyVolume", f.FDesignSupplyVolume}, {"FSupplyFanVolume", f.FSupplyFanVolume},
        {"FDesignExhaustVolume", f.FDesignExhaustVolume}, {"FDuctExhaustVolume", f.FDuctExhaustVolume},
        {"FQuoteSupplyVolume", f.FQuoteSupplyVolume}, {"FTotalPower", f.FTotalPower},
        {"FSupplyHoodSeriesIndex", double(f.FSupplyHoodSeriesIndex)},
        {"FInletHoodSeriesIndex", double(f.FInletHoodSeriesIndex)}, {"FDuctHoodIndex", double(f.FDuctHoodIndex)},
        {"FDuctDiameterIndex", double(f.FDuctDiameterIndex)}, {"FHoodTypeIndex", double(f.FHoodTypeIndex)},
        {"FHoodColorIndex", double(f.FHoodColorIndex)}, {"FLargeFanIndex", double(f.FLargeFanIndex)},
        {"FMediumFanIndex", double(f.FMediumFanIndex)}, {"FSmallFanIndex", double(f.FSmallFanIndex)},
        {"FExhaustTotalRows", double(f.FExhaustTotalRows)}, {"FSupplyTotalRows", double(f.FSupplyTotalRows)},
        {"FHoodTotalRows", double(f.FHoodTotalRows)}, {"FDkFanTotalRows", double(f.FDkFanTotalRows)},
        {"FDkHoodTotalRows", double(f.FDkHoodTotalRows)}, {"FInletTotalRows", double(f.FInletTotalRows)},
        {"FComboTotalRows", double(f.FComboTotalRows)}, {"FFilterTotalRows", double(f.FFilterTotalRows)},
    };
    // EXPECT rather than ASSERT, so one run reports every member that is wrong.
    for (const auto& n : numbers)
        EXPECT_EQ(n.Value, 0) << n.Name;

    const struct {
        const char* Name;
        bool Value;
    } flags[] = {
        {"FFanSwitch", f.FFanSwitch}, {"FAutoInputFlag", f.FAutoInputFlag},
        {"FAutoPrintSaveFlag", f.FAutoPrintSaveFlag}, {"FSupplyFanDeleted", f.FSupplyFanDeleted},
        {"FHasDkRooms", f.FHasDkRooms}, {"FLocalPartsQuoted", f.FLocalPartsQuoted},
        {"FHasPriceExcluded", f.FHasPriceExcluded},
    };
    for (const auto& b : flags)
        EXPECT_FALSE(b.Value) << b.Name;

    EXPECT_EQ(f.FMasterDirectory, "");
    EXPECT_EQ(f.FPrintFileDirectory, "");
    EXPECT_EQ(f.FMasterPassword, "");
    EXPECT_EQ(f.FQuoteStamp, "");
    for (const std::string& line : f.FMasterMemo)
        EXPECT_EQ(line, "");

    // Held by address, so the form's own lists are examined and none is copied.
    const TStringList* lists[] = {&f.FStepHistory, &f.FColumnLetters, &f.FPriceExcludedItems,
                                  &f.FRoomNameList, &f.FExhaustRoomList, &f.FDkFanCodes,
                                  &f.FDkFanAirflows, &f.FDkCounts, &f.FDkBestCounts,
                                  &f.FDkBreakdownCodes, &f.FDkBreakdownCounts, &f.FQuoteCodeList};
    for (const TStringList* list : lists)
        EXPECT_EQ(list->Count(), 0);
}

TEST(MainState, HiddenAndWorkTablesBelongToTheForm)
{
    auto form = std::make_unique<TForm1>(nullptr);
    const char* names[] = {"RezUzevirOraz15", "RezUzevirOraz16", "RezUzevirOraz17", "RezUzevirOraz18",
                           "RezUzevirOraz19", "RezUzevirOraz20", "RezUzevirOraz22", "RezUzevirOraz23",
                           "RezUzevirOraz25", "RezUzevirOraz26", "RezUzevirOraz35", "RezUzevirOraz27",
                           "RezUzevirOraz28", "RezUzevirOraz29", "RezUzevirOraz30", "RezUzevirOraz31",
                           "RezUzevirOraz32", "RezUzevirOraz33", "RezUzevirOraz36", "RezUzevirOraz24",
                           "RezUzevirOraz34", "RezUzevirOraz37"};
    for (const char* name : names) {
        TComponent* c = form->FindComponent(name);
        // A dynamic_cast of a null pointer gives null, so a missing name and a component of
        // another class both fail here.
        EXPECT_NE(dynamic_cast<TRezUzevirOraz*>(c), nullptr) << name;
    }
    // Finding a name does not show that the member points at that component; this is tested for
    // two of the tables.
    EXPECT_EQ(form->FindComponent("RezUzevirOraz15"), form->RezUzevirOraz15);
    EXPECT_EQ(form->FindComponent("RezUzevirOraz37"), form->RezUzevirOraz37);
}

TEST(MainState, ColumnLettersSkipZ)
{
    TForm1 form(nullptr);
    form.FillColumnLetters();
    form.FillColumnLetters();  // filling again does not add to the list
    const TStringList& letters = form.FColumnLetters;
    // Index 0 is the blank, 1 to 25 are A to Y, and AA starts at 26, so AN is 26 + 13 = 39, the
    // last of 40 entries. ASSERT stops the test before the lookups below if the count differs.
    ASSERT_EQ(letters.Count(), 40);
    const struct {
        int Index;
        const char* Entry;
    } cases[] = {{0, " "}, {1, "A"}, {2, "B"}, {24, "X"}, {25, "Y"}, {26, "AA"}, {27, "AB"}, {38, "AM"}, {39, "AN"}};
    for (const auto& c : cases)
        EXPECT_EQ(letters.Strings(c.Index), c.Entry) << c.Index;
    EXPECT_EQ(letters.IndexOf("Z"), -1);
    // The index is the letter's place in the alphabet: 1 gives A and 25 gives Y.
    for (int i = 1; i < 26; ++i)
        EXPECT_EQ(letters.Strings(i), std::string(1, char('A' + i - 1)));
}

}  // namespace

}  // namespace main_state_test
