// The DK-fan combination search against worked tables and a plain enumeration
// of every count vector, and the breakdown text both ways.
#include <gtest/gtest.h>

#include <random>

#include "DkSearch.h"

namespace dk_search_test {

using DkSearch::Choose;
using DkSearch::TChoice;

namespace {

// Every vector in odometer order (fan 0 fastest): fewest units, then least
// airflow, the first of equals kept.
TChoice Enumerate(const std::vector<double>& Q, double Required)
{
    // The result starts with one zero per fan, so a requirement no vector meets returns zero
    // counts of full length, which the comparison with Choose checks too.
    const std::size_t n = Q.size();
    TChoice best;
    best.Counts.assign(n, 0);
    std::vector<int> k(n, 0);
    // The body runs before the exit test, so a table with no fans still tries its single empty
    // vector: airflow 0 meets a requirement of 0 but not one of 10.
    for (;;) {
        double airflow = 0;
        int units = 0;
        // The sum is built from fan 0 upward. The order matters because floating-point addition
        // rounds differently in another order, and the random test compares this airflow exactly.
        for (std::size_t i = 0; i < n; ++i) {
            if (k[i] != 0)
                airflow += k[i] * Q[i];
            units += k[i];
        }
        // Both comparisons with the best are strict, so a later vector that equals it in units and
        // airflow never replaces it. For {100, 100} and 100, {1, 0} is met before {0, 1} and
        // stays.
        if (airflow >= Required &&
            (!best.Found || units < best.Units || (units == best.Units && airflow < best.Airflow))) {
            best.Found = true;
            best.Units = units;
            best.Airflow = airflow;
            best.Counts = k;
        }
        // Adds one with carry: each fan already at the maximum goes back to 0 and the next one is
        // raised. With a maximum of 5, {5, 0} is followed by {0, 1}.
        std::size_t i = 0;
        while (i < n && k[i] == DkSearch::MaxUnitsPerFan)
            k[i++] = 0;
        // The carry ran past the last fan, so the vector just tried had each fan at its maximum.
        if (i == n)
            break;
        ++k[i];
    }
    return best;
}

}  // namespace

TEST(DkSearch, WorkedTables)
{
    const struct {
        const char* What;
        std::vector<double> Q;
        double Required;
        bool Found;
        std::vector<int> Counts;
        double Airflow;
    } cases[] = {
        {"one larger unit, not three small ones", {100, 300}, 250, true, {0, 1}, 300},
        {"two units, not four", {100, 300}, 350, true, {1, 1}, 400},
        {"pair", {150, 80}, 200, true, {1, 1}, 230},
        {"equal is enough", {100, 300}, 300, true, {0, 1}, 300},
        {"equal with two units", {50}, 100, true, {2}, 100},
        {"exact least airflow, no truncation", {100.8, 100.5}, 100, true, {0, 1}, 100.5},
        {"equal airflows: first in odometer order", {100, 100}, 100, true, {1, 0}, 100},
        {"fan 0 turns fastest", {50, 50, 100}, 150, true, {1, 0, 1}, 150},
        {"ties among three", {40, 80, 80}, 160, true, {0, 2, 0}, 160},
        {"beyond the old cap", {3000, 2000}, 12000, true, {4, 0}, 12000},
        {"more than five units needed", {120}, 700, false, {0}, 0},
        {"no fan", {}, 10, false, {}, 0},
        {"no fan, nothing required", {}, 0, true, {}, 0},
        {"nothing required", {100, 300}, 0, true, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        const TChoice got = Choose(c.Q, c.Required);
        EXPECT_EQ(got.Found, c.Found) << c.What;
        EXPECT_EQ(got.Counts, c.Counts) << c.What;
        EXPECT_DOUBLE_EQ(got.Airflow, c.Airflow) << c.What;
        int units = 0;
        // The expected unit count is derived from the expected counts, so a table row cannot
        // contradict itself.
        for (int k : c.Counts)
            units += k;
        EXPECT_EQ(got.Units, units) << c.What;
    }
}

TEST(DkSearch, AgreesWithEveryVectorEnumerated)
{
    // The seed is fixed, and values are taken by remainder rather than through a library
    // distribution, so a failing table comes back on the next run.
    std::mt19937 random(20261212);
    // Airflows that tie and that meet in sums only up to rounding (0.1 + 0.2).
    const std::vector<double> airflows = {0.1, 0.2, 0.3, 10, 20, 25, 30, 50, 60, 75, 80, 100, 100.5, 100.8, 120, 150, 300};
    for (int table = 0; table < 600; ++table) {
        // Zero to six fans. With up to five units each, that is at most 6^6 = 46656 vectors per
        // table, which the enumeration can still walk 600 times.
        const int n = static_cast<int>(random() % 7);
        std::vector<double> q;
        for (int i = 0; i < n; ++i)
            q.push_back(airflows[random() % airflows.size()]);
        double required;
        switch (random() % 4) {
        case 0:  // a sum some vector reaches exactly
            // Units of 0 to 5 per fan are added in the enumeration's fan order, so the sum rounds
            // the same way and tests the "equal is enough" edge.
            required = 0;
            for (double v : q)
                required += static_cast<int>(random() % 6) * v;
            break;
        case 1:
            // Tenths from 0 to 29.9, the range where the small airflows 0.1, 0.2 and 0.3 matter.
            required = static_cast<int>(random() % 300) / 10.0;
            break;
        default:
            required = static_cast<int>(random() % 2000);
        }
        const TChoice want = Enumerate(q, required);
        const TChoice got = Choose(q, required);
        std::string where = "required " + std::to_string(required) + " airflows";
        for (double v : q)
            where += " " + std::to_string(v);
        ASSERT_EQ(got.Found, want.Found) << where;
        ASSERT_EQ(got.Counts, want.Counts) << where;
        ASSERT_EQ(got.Units, want.Units) << where;
        // Exact equality, not nearness: a search that added the same units in another order could
        // differ in the last bit and fail here.
        ASSERT_EQ(got.Airflow, want.Airflow) << where;
    }
}

TEST(DkSearch, ManyFansAnswerWithoutWalkingEveryVector)
{
    // Twelve fans are 2 × 10^9 vectors; twenty with an unreachable
    // requirement are 3.6 × 10^15.
    std::vector<double> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back(10.0 * i);
    const TChoice got = Choose(twelve, 1000);
    ASSERT_TRUE(got.Found);
    EXPECT_EQ(got.Units, 9);   // 8 units give at most 5 × 120 + 3 × 110
    EXPECT_EQ(got.Airflow, 1000);

    // Twenty fans of 10 with five units each reach 1000, one short of the requirement.
    const TChoice none = Choose(std::vector<double>(20, 10), 1001);
    EXPECT_FALSE(none.Found);
    EXPECT_EQ(none.Counts, std::vector<int>(20, 0));
}

TEST(DkSearch, BreakdownText)
{
    EXPECT_EQ(DkSearch::BreakdownText({"D1", "D2"}, {1, 0}), "D1:1,D2:0,");
    EXPECT_EQ(DkSearch::BreakdownText({}, {}), "");

    const struct {
        const char* Text;
        std::vector<std::pair<std::string, int>> Entries;
    } cases[] = {
        {"D1:1,D2:0,", {{"D1", 1}, {"D2", 0}}},
        {"D1:5,", {{"D1", 5}}},
        {"", {}},
        {"D1:3", {}},                              // no "," no entry
        {"A:x,B:2,tail", {{"A", 0}, {"B", 2}}},    // not a digit counts 0
        {"A:,", {{"A", 0}}},
        {"A:12,", {{"A", 1}}},                     // one character only
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, int>> got;
        for (const auto& e : DkSearch::SplitBreakdown(c.Text))
            got.emplace_back(e.Code, e.Count);
        EXPECT_EQ(got, c.Entries) << c.Text;
    }
}

}  // namespace dk_search_test
