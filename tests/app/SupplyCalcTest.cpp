// The supply steps' arithmetic on plain values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SupplyCalc.h"

namespace supply_calc_test {

using namespace SupplyCalc;

namespace {

std::vector<std::string> ListFor(double required, double others, double unit)
{
    return AdditionalUnitsItems(AdditionalUnitsBound(required, others, unit));
}

}  // namespace

TEST(SupplyCalc, AdditionalUnitsList)
{
    using V = std::vector<std::string>;
    struct Case {
        double required, others, unit;
        V items;
    } cases[] = {
        {100, 60, 25, {"0", "1", "2"}},   // 40 / 25 = 1.6, rounded up
        {100, 50, 25, {"0", "1", "2"}},   // exact: no extra unit for a zero remainder
        {100, 100, 25, {"0"}},
        {100, 130, 25, {"0"}},
        {100, 60, 0, {"0"}},              // no division by a zero unit airflow
        {100, 60, -5, {"0"}},
        {100, 60, std::nan(""), {"0"}},
        {52.5, 40, 20, {"0", "1"}},       // the small house: 12.5 short of 20 m3/h units
        {52.5, 40, 12, {"0", "1", "2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListFor(c.required, c.others, c.unit), c.items)
            << c.required << " " << c.others << " " << c.unit;

    // The other rooms without this row's extra units, its first unit counted.
    EXPECT_DOUBLE_EQ(OthersAirflow(110, 75, 25), 60);
    // A tiny unit airflow gives a bounded list, not millions of items.
    EXPECT_EQ(AdditionalUnitsBound(1e9, 0, 1e-9), MaxAdditionalUnits);
    EXPECT_EQ(AdditionalUnitsBound(std::numeric_limits<double>::infinity(), 0, 20), MaxAdditionalUnits);
}

TEST(SupplyCalc, AdditionalUnitsCellText)
{
    struct Case {
        const char* text;
        bool accepted;
        int units;
    } cases[] = {
        {"", true, 0}, {"0", true, 0}, {"1", true, 1}, {"12", true, 12}, {"007", true, 7},
        {"-1", false, 0}, {"1.5", false, 0}, {"a", false, 0}, {" 1", false, 1}, {"+1", false, 1},
        {"１", false, 0}, {"9999999999", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAdditionalUnitsText(c.text), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(AdditionalUnits(c.text), c.units) << c.text;
        }
    }
    // Cells written by later steps are read the same way; a negative count is none.
    EXPECT_EQ(AdditionalUnits("-1"), 0);
    EXPECT_EQ(AdditionalUnits("x"), 0);
}

TEST(SupplyCalc, RowAirflowAndEnoughSupply)
{
    EXPECT_DOUBLE_EQ(RowAirflow(0, 20), 20);
    EXPECT_DOUBLE_EQ(RowAirflow(1, 20), 40);
    EXPECT_DOUBLE_EQ(RowAirflow(2, 12.5), 37.5);
    EXPECT_DOUBLE_EQ(AirflowValue(""), 0);
    EXPECT_DOUBLE_EQ(AirflowValue("abc"), 0);
    EXPECT_DOUBLE_EQ(AirflowValue("12.5"), 12.5);

    EXPECT_FALSE(SupplyIsEnough(52.5, 40));
    EXPECT_FALSE(SupplyIsEnough(52.5, 52.5));  // equal is short
    EXPECT_TRUE(SupplyIsEnough(52.5, 52.50001));
    EXPECT_TRUE(SupplyIsEnough(52.5, 60));
}

TEST(SupplyCalc, InletCounts)
{
    struct Case {
        double volume;
        bool single;
        int rule;
        std::optional<int> count;
    } cases[] = {
        {30, false, 2, 1},
        {41.6, false, 2, 1},
        {41.7, false, 2, 2},
        {50, false, 2, 2},
        {83.2, false, 2, 2},
        {90, false, 2, 3},
        {166.4, false, 2, 4},    // 4 × 41.6 exactly; subtraction left a hair over
        {457.6, false, 2, 11},   // 11 × 41.6; a long double product says 12
        {0, false, 2, 1},
        {500, true, 2, 1},       // an inlet without hood counts once
        {500, false, 1, 1},      // one per room
        {500, false, 0, 1},      // a hand-edited rule counts as one per room
        {500, false, 7, 1},
        {-1, false, 2, std::nullopt},
        {std::numeric_limits<double>::infinity(), false, 2, std::nullopt},
        {std::nan(""), false, 2, std::nullopt},
        {1e12, false, 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InletCount(c.volume, c.single, c.rule), c.count) << c.volume << " rule " << c.rule;

    // Every exact multiple up to 2000 portions gives its own count, the next hair more.
    for (int k = 1; k <= 2000; ++k) {
        const double v = k * InletVolume;
        ASSERT_EQ(InletCount(v, false, 2), k) << v;
        ASSERT_EQ(InletCount(std::nextafter(v, 1e300), false, 2), k + 1) << v;
    }
}

}  // namespace supply_calc_test
