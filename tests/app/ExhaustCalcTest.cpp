// The exhaust step's arithmetic on a copy of the exhaust table.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ExhaustCalc.h"

namespace exhaust_calc_test {

using namespace ExhaustCalc;

namespace {

TPlan Plan(int type, double S, double R = 0, double D = 0)
{
    TPlan plan;
    plan.PlanType = type;
    plan.S = S;
    plan.R = R;
    plan.D = D;
    plan.LargeModel = "L1";
    plan.MediumModel = "M1";
    plan.SmallModel = "S1";
    return plan;
}

// Rows of the column holding "○", from row 3.
std::vector<int> MarkedRows(const TTable& table, int col)
{
    std::vector<int> rows;
    for (int r = FirstDataRow; r < table.RowCount(); ++r)
        if (table.Selected(col, r))
            rows.push_back(r);
    return rows;
}

std::vector<int> Rows(int first, int last)
{
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    return rows;
}

// Sensor models by name; a model missing from the map has no airflow row.
TSensorAirflows Sensors(std::map<std::string, std::vector<double>> airflows)
{
    return [airflows](const std::string& model) {
        auto it = airflows.find(model);
        return it == airflows.end() ? std::vector<double>{} : it->second;
    };
}

void PutUnits(TTable& table, int select, std::vector<int> rows, const std::string& model = "X")
{
    for (int r : rows) {
        table.SetCell(select - 1, r, "1階トイレ");
        table.SetCell(select, r, Mark);
        table.SetCell(select + 1, r, model);
    }
}

}  // namespace

TEST(ExhaustCalc, TargetBands)
{
    struct Case {
        int type;
        double S, R, D;
        std::string text;
        double lower;
        bool designable;
    } cases[] = {
        {0, 60, 52.5, 0, "90.00 m3/h ～ 30.00 m3/h", 30, true},
        {1, 60, 52.5, 0, "60.00 m3/h ～ 30.00 m3/h", 30, true},
        {2, 60, 52.5, 0, "90.00 m3/h ～ 52.50 m3/h", 52.5, true},   // R − D above S − 30
        {2, 100, 50, 0, "130.00 m3/h ～ 70.00 m3/h", 70, true},
        {4, 60, 52.5, 0, "52.50 m3/h", 52.5, true},
        {4, 60, 52.5, 20, "32.50 m3/h", 32.5, true},
        {0, 20, 0, 0, "50.00 m3/h ～ -10.00 m3/h", -10, false},
        {0, 30, 0, 0, "60.00 m3/h ～ 0.00 m3/h", 0, true},            // zero is designable
        {1, 20, 0, 0, "20.00 m3/h ～ -10.00 m3/h", -10, true},        // type 1 never stops here
        {2, 20, 10, 0, "50.00 m3/h ～ 10.00 m3/h", 10, true},
        {2, 20, 10, 20, "50.00 m3/h ～ -10.00 m3/h", -10, false},
        {4, 60, 10, 20, "-10.00 m3/h", -10, false},
    };
    for (const Case& c : cases) {
        const TBand band = TargetBand(Plan(c.type, c.S, c.R, c.D));
        EXPECT_EQ(band.Text, c.text) << c.type << " " << c.S;
        EXPECT_DOUBLE_EQ(band.Lower, c.lower) << c.type << " " << c.S;
        EXPECT_EQ(band.Designable, c.designable) << c.type << " " << c.S;
    }
}

TEST(ExhaustCalc, PlacementOutcomes)
{
    using O = TPlaceOutcome;
    struct Case {
        int type;
        double S, R, D, u;
        O outcome;
        int units;
        double E;
    } cases[] = {
        {0, 100, 0, 0, 25, O::Placed, 3, 75},     // the first total above 70
        {0, 100, 0, 0, 80, O::Placed, 1, 80},
        {0, 100, 0, 0, 65, O::Placed, 2, 130},    // equal to the upper bound
        {0, 100, 0, 0, 66, O::Failed, 1, 66},     // 132 overshoots 130
        {0, 100, 0, 0, 130, O::Placed, 1, 130},   // u = U accepted
        {0, 100, 0, 0, 130.5, O::Refused, 0, 0},
        {1, 60, 52.5, 0, 25, O::Placed, 2, 50},
        {1, 100, 0, 0, 100, O::Placed, 1, 100},
        {1, 100, 0, 0, 101, O::Refused, 0, 0},
        {1, 100, 0, 0, 60, O::Failed, 1, 60},
        {2, 60, 52.5, 0, 25, O::Placed, 3, 75},   // above R − D = 52.5
        {2, 100, 50, 60, 25, O::Placed, 2, 50},   // stops at n·u ≥ R before the lower value 70
        {4, 60, 52.5, 0, 25, O::Placed, 3, 75},
        {4, 60, 50, 0, 25, O::Placed, 2, 50},     // n·u = R − D is enough
        {4, 0, 200, 0, 25, O::Placed, 8, 200},    // no upper bound
        {4, 60, -10, 0, 25, O::Placed, 1, 25},    // one unit at least
    };
    for (const Case& c : cases) {
        TPlan plan = Plan(c.type, c.S, c.R, c.D);
        plan.Medium = c.u;
        TTable table;
        const TPlaceResult result = PlaceUpFans(table, plan, 2);
        const std::string where = std::to_string(c.type) + " S " + std::to_string(c.S) + " u " + std::to_string(c.u);
        EXPECT_EQ(result.Outcome, c.outcome) << where;
        if (c.outcome == O::Refused) {
            EXPECT_TRUE(MarkedRows(table, MediumSelect).empty()) << where;
            continue;
        }
        EXPECT_EQ(result.Units, c.units) << where;
        EXPECT_DOUBLE_EQ(result.E, c.E) << where;
        EXPECT_EQ(MarkedRows(table, MediumSelect), Rows(3, 2 + c.units)) << where;
        for (int r = 3; r < 3 + c.units; ++r)
            EXPECT_EQ(table.Cell(7, r), "M1") << where;
        EXPECT_EQ(table.Cell(7, 3 + c.units), "") << where;   // a failed unit is emptied again
        EXPECT_TRUE(MarkedRows(table, LargeSelect).empty()) << where;
    }
}

TEST(ExhaustCalc, PlacementOfTheLargeGroupUsesColumnsThreeAndFour)
{
    TPlan plan = Plan(0, 100);
    plan.FanUpType = 1;
    plan.Large = 25;
    TTable table;
    EXPECT_EQ(PlaceUpFans(table, plan, 1).Units, 3);
    EXPECT_EQ(MarkedRows(table, LargeSelect), Rows(3, 5));
    EXPECT_EQ(table.Cell(4, 5), "L1");
    EXPECT_TRUE(MarkedRows(table, MediumSelect).empty());
}

// A plan longer than the table's twelve data rows grows the table instead of
// writing beyond it.
TEST(ExhaustCalc, ALongPlanGrowsTheTable)
{
    TPlan plan = Plan(0, 400);
    plan.Medium = 25;
    TTable table;
    ASSERT_EQ(table.RowCount(), MinRowCount);
    const TPlaceResult result = PlaceUpFans(table, plan, 2);
    EXPECT_EQ(result.Outcome, TPlaceOutcome::Placed);
    EXPECT_EQ(result.Units, 15);
    EXPECT_DOUBLE_EQ(result.E, 375);
    EXPECT_EQ(table.RowCount(), 18);
    EXPECT_EQ(MarkedRows(table, MediumSelect), Rows(3, 17));
    EXPECT_EQ(table.Cell(7, 17), "M1");
    // Never below the table as laid out.
    EXPECT_EQ(TTable(3).RowCount(), MinRowCount);
}

// A shorter plan after a longer one leaves none of the earlier units (nor
// their rooms) for the totals to quote.
TEST(ExhaustCalc, AShorterPlanEmptiesTheUnitsOfTheEarlierOne)
{
    TPlan plan = Plan(0, 400);
    plan.Medium = 25;
    TTable table;
    PlaceUpFans(table, plan, 2);
    table.SetCell(5, 3, "1階トイレ");
    table.SetCell(5, 10, "1階浴室");
    table.SetCell(9, 10, Mark);   // another group stays as it is
    plan.S = 100;
    EXPECT_EQ(PlaceUpFans(table, plan, 2).Units, 3);
    EXPECT_EQ(MarkedRows(table, MediumSelect), Rows(3, 5));
    for (int r = 6; r < table.RowCount(); ++r) {
        EXPECT_EQ(table.Cell(5, r), "") << r;
        EXPECT_EQ(table.Cell(7, r), "") << r;
    }
    EXPECT_EQ(table.Cell(5, 3), "1階トイレ");
    EXPECT_EQ(table.Cell(9, 10), Mark);

    // A failed plan keeps only the units that stand.
    plan.Medium = 66;
    EXPECT_EQ(PlaceUpFans(table, plan, 2).Outcome, TPlaceOutcome::Failed);
    EXPECT_EQ(MarkedRows(table, MediumSelect), Rows(3, 3));
}

TEST(ExhaustCalc, AnAirflowThatIsNotPositivePlacesNothing)
{
    for (double u : {0.0, -25.0, std::nan("")}) {
        for (int type : {0, 1, 2, 4}) {
            TPlan plan = Plan(type, 100, 52.5);
            plan.Medium = u;
            TTable table;
            EXPECT_EQ(PlaceUpFans(table, plan, 2).Outcome, TPlaceOutcome::NotPlaced) << type << " " << u;
            EXPECT_TRUE(MarkedRows(table, MediumSelect).empty());
        }
    }
    TPlan dkOnly = Plan(3, 100);
    dkOnly.Medium = 25;
    TTable table;
    EXPECT_EQ(PlaceUpFans(table, dkOnly, 2).Outcome, TPlaceOutcome::NotPlaced);
}

TEST(ExhaustCalc, SumsAndRooms)
{
    TPlan plan = Plan(0, 100);
    plan.Large = 40;
    plan.Medium = 25;
    plan.Small = 10;
    const TSensorAirflows sensors = Sensors({{"SF", {12, 15}}, {"SG", {20}}});
    TTable table;
    PutUnits(table, MediumSelect, {3, 4});
    PutUnits(table, SmallSelect, {3});
    table.SetCell(0, 5, "1階トイレ");
    table.SetCell(1, 5, "SF");        // both airflow rows add to the sum
    table.SetCell(1, 6, "NONE");      // no airflow row: no room needed
    TSum sum = SumTable(table, plan, sensors);
    EXPECT_DOUBLE_EQ(sum.A, 25 + 25 + 10 + 12 + 15);
    EXPECT_TRUE(sum.EveryUnitHasRoom);
    EXPECT_TRUE(sum.SensorRead);
    EXPECT_DOUBLE_EQ(sum.LastSensor, 15);

    table.SetCell(1, 7, "SG");        // a sensor fan without a room
    sum = SumTable(table, plan, sensors);
    EXPECT_FALSE(sum.EveryUnitHasRoom);
    EXPECT_DOUBLE_EQ(sum.LastSensor, 20);
    table.SetCell(0, 7, "1階浴室");
    table.SetCell(8, 3, "");          // a small unit without a room
    EXPECT_FALSE(SumTable(table, plan, sensors).EveryUnitHasRoom);
}

// The page's figures count each unit at the model beside it, whatever the
// plan's airflows say: a "○" at its model's last airflow row, a sensor fan at
// every row, a model without a row at nothing.
TEST(ExhaustCalc, FiguresCountEachUnitAtItsModel)
{
    TPlan plan = Plan(0, 100);
    plan.Medium = 99;   // an airflow of another hood
    const TSensorAirflows airflows = Sensors({{"M1", {25}}, {"S1", {9, 10}}, {"SF", {12, 15}}});
    TTable table;
    PutUnits(table, MediumSelect, {3, 4}, "M1");
    PutUnits(table, SmallSelect, {3}, "S1");
    table.SetCell(0, 5, "1階トイレ");
    table.SetCell(1, 5, "SF");
    TFigures figures = Figures(table, plan, airflows);
    EXPECT_DOUBLE_EQ(figures.E, 25 + 25 + 10 + 12 + 15);
    EXPECT_TRUE(figures.EveryUnitHasRoom);
    EXPECT_TRUE(figures.InBand);   // 87 in 130 ～ 70
    PutUnits(table, LargeSelect, {6}, "L9");
    table.SetCell(2, 6, "");
    figures = Figures(table, plan, airflows);
    EXPECT_DOUBLE_EQ(figures.E, 87);
    EXPECT_FALSE(figures.EveryUnitHasRoom);
    PutUnits(table, MediumSelect, {5, 6, 7}, "M1");   // 162: above the band
    EXPECT_FALSE(Figures(table, plan, airflows).InBand);
    EXPECT_EQ(DesignedAirflowText(162), "162 m3/h");
    EXPECT_EQ(DesignedAirflowText(104.5), "104.5 m3/h");
}

// The units typed by hand come out of the table in table order with their
// rooms; the up group's units go too, their rooms stay until no unit is
// placed beside them.
TEST(ExhaustCalc, UnitsTakenOutOfTheTable)
{
    const TPlan plan = Plan(0, 100);   // medium up
    TTable table;
    PutUnits(table, MediumSelect, {3, 4}, "M1");
    PutUnits(table, LargeSelect, {3}, "L1");
    table.SetCell(1, 4, "SF");
    table.SetCell(0, 4, "1階浴室");
    PutUnits(table, SmallSelect, {5}, "S1");
    table.SetCell(8, 5, "");
    const std::vector<THandUnit> units = TakeUnitsOut(table, plan);
    ASSERT_EQ(units.size(), 3u);
    const struct {
        int Col, Row;
        const char* Model;
        const char* Room;
    } expected[] = {{LargeSelect, 3, "L1", "1階トイレ"}, {SensorModel, 4, "SF", "1階浴室"}, {SmallSelect, 5, "S1", ""}};
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].Col, expected[i].Col) << i;
        EXPECT_EQ(units[i].Row, expected[i].Row) << i;
        EXPECT_EQ(units[i].Model, expected[i].Model) << i;
        EXPECT_EQ(units[i].Room, expected[i].Room) << i;
    }
    for (int r = FirstDataRow; r < table.RowCount(); ++r)
        for (int c = 0; c < ColCount; ++c)
            EXPECT_EQ(table.Cell(c, r), c == MediumSelect - 1 && (r == 3 || r == 4) ? "1階トイレ" : "")
                << "R" << r << "C" << c;
    table.SetCell(MediumSelect, 3, Mark);
    table.SetCell(0, 6, "1階浴室");    // a room beside no sensor fan
    DropRoomsWithoutUnit(table);
    EXPECT_EQ(table.Cell(MediumSelect - 1, 3), "1階トイレ");
    EXPECT_EQ(table.Cell(MediumSelect - 1, 4), "");
    EXPECT_EQ(table.Cell(0, 6), "");
}

// The rooms a person gave go back beside the units a new plan places again
// in the same cell with the same model, whoever placed them; a cell that
// now holds another model, or none, gets none.
TEST(ExhaustCalc, RoomsGoBackOnlyToTheSameUnitInTheSameCell)
{
    TTable before;
    before.SetCell(1, 3, "SF");
    before.SetCell(0, 3, "2階洗面所");
    before.SetCell(1, 4, "SF");
    before.SetCell(0, 4, "2階玄関");
    before.SetCell(1, 5, "SF");   // no room given
    PutUnits(before, MediumSelect, {3, 6}, "M1");
    PutUnits(before, SmallSelect, {7}, "S1");
    const std::vector<THandUnit> rooms = UnitsWithRooms(before);
    ASSERT_EQ(rooms.size(), 5u);
    EXPECT_EQ(rooms[0].Room, "2階洗面所");
    EXPECT_EQ(rooms[1].Col, MediumSelect);

    TTable after;
    after.SetCell(1, 3, "SF");
    after.SetCell(1, 4, "SG");
    after.SetCell(1, 5, "SF");
    PutUnits(after, MediumSelect, {3, 6}, "M2");
    after.SetCell(MediumSelect + 1, 6, "M1");
    for (int r : {3, 6})
        after.SetCell(MediumSelect - 1, r, "");
    PutUnits(after, SmallSelect, {7}, "S1");
    after.SetCell(SmallSelect - 1, 7, "1階浴室");
    GiveRoomsBack(after, rooms);
    const struct {
        int Col, Row;
        const char* Room;
    } expected[] = {
        {0, 3, "2階洗面所"},                 // the same sensor fan again
        {0, 4, ""},                          // another model in its cell
        {0, 5, ""},                          // it had none
        {MediumSelect - 1, 3, ""},           // another model in the box
        {MediumSelect - 1, 6, "1階トイレ"},  // the same unit again
        {SmallSelect - 1, 7, "1階浴室"},     // a room given since stays
    };
    for (const auto& e : expected)
        EXPECT_EQ(after.Cell(e.Col, e.Row), e.Room) << "R" << e.Row << "C" << e.Col;
}

// A new plan types the units again in the order a person typed them; the
// rebalancing's own units, never typed, are left to the new plan.
TEST(ExhaustCalc, UnitsAreTypedAgainInTheirOrder)
{
    std::vector<THandUnit> units = {{SensorModel, 3, "A", ""}, {SensorModel, 4, "B", ""}, {SmallSelect, 4, "S1", ""},
                                    {SensorModel, 5, "A", ""}, {SmallSelect, 5, "S1", ""}};
    KeepTypedUnits(units, {{SmallSelect, 4}, {SensorModel, 4}, {SensorModel, 3}, {LargeSelect, 9}});
    std::vector<std::pair<int, int>> order;
    for (const THandUnit& unit : units)
        order.push_back({unit.Col, unit.Row});
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{SmallSelect, 4}, {SensorModel, 4}, {SensorModel, 3}}));
}

// A sensor fan within the up units' airflow always fits; above it, the
// design it leaves must stay under the type's limit (type 4: exceed R).
TEST(ExhaustCalc, SensorFanFitsTheTypesLimit)
{
    const struct {
        int Type;
        double E, T, d;
        bool Fits;
    } cases[] = {
        {0, 200, 50, 50, true},      // d ≤ T whatever E
        {0, 80, 30, 80, true},       // 130 = S + 30
        {0, 80, 30, 81, false},
        {2, 80, 30, 80, true},
        {1, 80, 30, 50, true},       // 100 = S
        {1, 80, 30, 51, false},
        {4, 40, 0, 13, true},        // 53 > R 52.5
        {4, 40, 0, 12, false},
        {3, 0, 0, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SensorFanFits(Plan(c.Type, 100, 52.5), c.E, c.T, c.d), c.Fits)
            << "type " << c.Type << " E " << c.E << " T " << c.T << " d " << c.d;
}

// A "○" the list offers: within the up units' airflow, or under the type's
// limit; type 4 only within the up units.
TEST(ExhaustCalc, UnitFitsTheTypesLimit)
{
    const struct {
        int Type;
        double E, T, u;
        bool Fits;
    } cases[] = {
        {0, 92, 34, 34, true}, {0, 92, 34, 53, false}, {0, 72, 34, 53, true},
        {1, 55, 30, 50, true}, {1, 55, 30, 51, false},   // S 75 the limit
        {4, 35, 35, 35, true}, {4, 35, 35, 37, false}, {4, 0, 0, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitFits(Plan(c.Type, 75, 52.5), c.E, c.T, c.u), c.Fits)
            << "type " << c.Type << " E " << c.E << " T " << c.T << " u " << c.u;
}

// Without an up model (an empty box) the rebalancing places no "○": a unit
// needs its model.
TEST(ExhaustCalc, NoUnitIsPlacedWithoutItsModel)
{
    for (int col : {SensorModel, SmallSelect}) {
        TPlan plan = Plan(0, 100);
        plan.Medium = 25;     // a unit airflow left from another design
        plan.MediumModel = "";
        plan.Small = 10;
        TTable table;
        if (col == SensorModel)
            table.SetCell(SensorModel, 3, "SF");
        else
            PutUnits(table, SmallSelect, {3}, "S1");
        double unit = 0;
        const TRebalanceResult result =
            AutoCalcExhaustFans(table, plan, false, unit, col, 3, Sensors({{"SF", {45}}}));
        EXPECT_EQ(result.Outcome, TRebalanceOutcome::Label19) << col;
        EXPECT_EQ(MarkedRows(table, MediumSelect), std::vector<int>{}) << col;
        EXPECT_EQ(PlaceUpFans(table, plan, 2).Outcome, TPlaceOutcome::NotPlaced) << col;
    }
}

TEST(ExhaustCalc, BandTestsIncludeTheirEndsButTypeFourIsStrict)
{
    struct Case {
        int type;
        double S, R, D, E, A;
        bool in;
    } cases[] = {
        {0, 100, 0, 0, 70, 0, true}, {0, 100, 0, 0, 130, 0, true},
        {0, 100, 0, 0, 69.99, 0, false}, {0, 100, 0, 0, 130.01, 0, false},
        {1, 100, 0, 0, 70, 0, true}, {1, 100, 0, 0, 100, 0, true}, {1, 100, 0, 0, 100.01, 0, false},
        {2, 100, 80, 0, 80, 0, true}, {2, 100, 80, 0, 79.99, 0, false}, {2, 100, 80, 0, 130, 0, true},
        {2, 100, 50, 0, 70, 0, true}, {2, 100, 50, 0, 69, 0, false},
        {4, 60, 52.5, 0, 100, 52.5, false},   // the table's own sum, strictly above
        {4, 60, 52.5, 0, 0, 52.51, true},
        {3, 60, 52.5, 0, 60, 60, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InBand(Plan(c.type, c.S, c.R, c.D), c.E, c.A), c.in) << c.type << " E " << c.E << " A " << c.A;
}

TEST(ExhaustCalc, TotalsDisplayRows)
{
    struct Case {
        bool in, rooms, label12, label13, button;
    } cases[] = {
        {true, true, false, false, true},
        {false, true, true, false, false},
        {true, false, false, true, false},
        {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        const TTotalsDisplay d = TotalsDisplay(c.in, c.rooms);
        EXPECT_EQ(d.Label12, c.label12);
        EXPECT_EQ(d.Label13, c.label13);
        EXPECT_EQ(d.Button7, c.button);
    }
}

// ---- Rebalancing ----

namespace {

struct TRun {
    TTable table;
    TPlan plan;
    double fan = 0;
    TRebalanceResult Go(int col, int row, bool failed = false, const TSensorAirflows& s = {})
    {
        return AutoCalcExhaustFans(table, plan, failed, fan, col, row, s);
    }
};

}  // namespace

TEST(ExhaustCalc, PhaseOneTakesUpUnitsBack)
{
    TRun run;
    run.plan = Plan(0, 100);   // band 70 .. 130
    run.plan.Medium = 25;
    run.plan.Small = 70;
    PutUnits(run.table, MediumSelect, {3, 4, 5});
    PutUnits(run.table, SmallSelect, {3});   // the user's unit: 145
    const TRebalanceResult r = run.Go(SmallSelect, 3);
    EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done);
    EXPECT_DOUBLE_EQ(r.A, 120);
    EXPECT_EQ(MarkedRows(run.table, MediumSelect), Rows(3, 4));
    EXPECT_EQ(run.table.Cell(5, 5), "");   // the room goes with the unit
}

TEST(ExhaustCalc, PhaseOneRefillsWithTheUsersGroupBelowTheBand)
{
    TRun run;
    run.plan = Plan(0, 100);
    run.plan.Medium = 65;
    run.plan.Small = 1;
    PutUnits(run.table, MediumSelect, {3, 4});
    PutUnits(run.table, SmallSelect, {3});   // 131: one up unit goes, 66 is short
    const TRebalanceResult r = run.Go(SmallSelect, 3);
    EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done);
    EXPECT_DOUBLE_EQ(r.A, 70);
    EXPECT_EQ(MarkedRows(run.table, MediumSelect), Rows(3, 3));
    EXPECT_EQ(MarkedRows(run.table, SmallSelect), Rows(3, 7));
    EXPECT_EQ(run.table.Cell(10, 7), "S1");
}

// Type 2 refills in phase 1 while A is below either lower value; phase 2
// only while below both. Each case ends differently under the other rule.
TEST(ExhaustCalc, TypeTwoPhaseOneRefillsBelowEitherLowerValue)
{
    struct Case {
        const char* name;
        double R, D, v;
        std::vector<int> mediums;
        double A;
        std::vector<int> smallsAfter, mediumsAfter;
    } cases[] = {
        // Band 70 .. 130. 140 → 80 after one up unit, below R − D 100 only.
        {"below R - D", 130, 30, 60, {3, 4}, 100, {3, 4}, {3}},
        // 150 → 20 after the only up unit; 40 is R − D, refilled on to S − 30.
        {"below S - 30", 60, 20, 130, {3}, 80, {3, 4, 5, 6}, {}},
    };
    for (const Case& c : cases) {
        TRun run;
        run.plan = Plan(2, 100, c.R, c.D);
        run.plan.Medium = c.v;
        run.plan.Small = 20;
        PutUnits(run.table, MediumSelect, c.mediums);
        PutUnits(run.table, SmallSelect, {3});   // the user's unit
        const TRebalanceResult r = run.Go(SmallSelect, 3);
        EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done) << c.name;
        EXPECT_DOUBLE_EQ(r.A, c.A) << c.name;
        EXPECT_EQ(MarkedRows(run.table, SmallSelect), c.smallsAfter) << c.name;
        EXPECT_EQ(MarkedRows(run.table, MediumSelect), c.mediumsAfter) << c.name;
        EXPECT_EQ(run.table.Cell(10, c.smallsAfter.back()), "S1") << c.name;
    }
}

TEST(ExhaustCalc, OnlySensorFansAboveTheBandGiveLabel19)
{
    TRun run;
    run.plan = Plan(0, 100);
    for (int r : {3, 4, 5}) {
        run.table.SetCell(0, r, "1階トイレ");
        run.table.SetCell(1, r, "SF");
    }
    const TRebalanceResult r = run.Go(SensorModel, 5, false, Sensors({{"SF", {50}}}));
    EXPECT_EQ(r.Outcome, TRebalanceOutcome::Label19);
    EXPECT_DOUBLE_EQ(r.A, 100);
    EXPECT_TRUE(r.RoundedText);   // type 0 shows it rounded
    EXPECT_DOUBLE_EQ(run.fan, 50);
    EXPECT_EQ(run.table.Cell(1, 5), "");
    EXPECT_EQ(run.table.Cell(1, 4), "SF");
}

TEST(ExhaustCalc, PhaseTwoRemovalOrder)
{
    // Each fixture sums below 70; the up unit then overshoots 130 and one
    // other unit is taken back.
    struct Case {
        const char* name;
        double v;
        std::vector<int> smalls, larges, sensors;
        std::vector<int> smallsAfter, largesAfter, sensorsAfter;
        double A;
    } cases[] = {
        {"topmost small", 92, {3, 4}, {5}, {3, 6}, {4}, {5}, {3, 6}, 127},
        {"then topmost large", 95, {}, {4, 5}, {3, 6}, {}, {5}, {3, 6}, 125},
        {"then bottom-most sensor", 90, {}, {}, {3, 6}, {}, {}, {3}, 115},
    };
    for (const Case& c : cases) {
        TRun run;
        run.plan = Plan(0, 100);
        run.plan.Medium = c.v;
        run.plan.Small = 5;
        run.plan.Large = 10;
        PutUnits(run.table, SmallSelect, c.smalls);
        PutUnits(run.table, LargeSelect, c.larges);
        for (int r : c.sensors) {
            run.table.SetCell(0, r, "1階トイレ");
            run.table.SetCell(1, r, "SF");
        }
        const double sensorAirflow = c.sensors.size() == 2 && c.larges.empty() ? 25 : 10;
        const TRebalanceResult r = run.Go(SmallSelect, 3, false, Sensors({{"SF", {sensorAirflow}}}));
        EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done) << c.name;
        EXPECT_DOUBLE_EQ(r.A, c.A) << c.name;
        EXPECT_EQ(MarkedRows(run.table, MediumSelect), Rows(3, 3)) << c.name;
        EXPECT_EQ(MarkedRows(run.table, SmallSelect), c.smallsAfter) << c.name;
        EXPECT_EQ(MarkedRows(run.table, LargeSelect), c.largesAfter) << c.name;
        std::vector<int> sensors;
        for (int r = 3; r < run.table.RowCount(); ++r)
            if (!run.table.Cell(1, r).empty())
                sensors.push_back(r);
        EXPECT_EQ(sensors, c.sensorsAfter) << c.name;
    }
}

TEST(ExhaustCalc, PhaseTwoWithNothingToTakeBackIsAnError)
{
    TRun run;
    run.plan = Plan(0, 100);
    run.plan.Medium = 140;
    const TRebalanceResult r = run.Go(SmallSelect, 3);
    EXPECT_EQ(r.Outcome, TRebalanceOutcome::Error);
}

TEST(ExhaustCalc, TypeOneRebalancingWhenTheUpPlanFailed)
{
    for (bool failed : {false, true}) {
        TRun run;
        run.plan = Plan(1, 100);   // band 70 .. 100
        run.plan.Medium = 60;
        run.plan.Small = 50;
        PutUnits(run.table, MediumSelect, {3});
        PutUnits(run.table, SmallSelect, {3});   // 110
        const TRebalanceResult r = run.Go(SmallSelect, 3, failed);
        if (failed) {
            // No refill with small units; the overshooting up unit is taken back.
            EXPECT_EQ(r.Outcome, TRebalanceOutcome::Label19);
            EXPECT_FALSE(r.RoundedText);
            EXPECT_DOUBLE_EQ(r.A, 50);
            EXPECT_TRUE(MarkedRows(run.table, MediumSelect).empty());
            EXPECT_EQ(MarkedRows(run.table, SmallSelect), Rows(3, 3));
        } else {
            EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done);
            EXPECT_DOUBLE_EQ(r.A, 100);
            EXPECT_TRUE(MarkedRows(run.table, MediumSelect).empty());
            EXPECT_EQ(MarkedRows(run.table, SmallSelect), Rows(3, 4));
        }
    }
}

TEST(ExhaustCalc, TypeFourRebalancing)
{
    {
        TRun run;   // a sensor fan makes two of three up units unneeded
        run.plan = Plan(4, 60, 52.5);
        run.plan.Medium = 25;
        PutUnits(run.table, MediumSelect, {3, 4, 5});
        run.table.SetCell(1, 3, "SF");
        const TRebalanceResult r = run.Go(SensorModel, 3, false, Sensors({{"SF", {30}}}));
        EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done);
        EXPECT_DOUBLE_EQ(r.A, 55);
        EXPECT_EQ(MarkedRows(run.table, MediumSelect), Rows(3, 3));
    }
    {
        TRun run;   // short of R − D: up units are added below the others
        run.plan = Plan(4, 60, 52.5);
        run.plan.Medium = 25;
        run.plan.Small = 10;
        PutUnits(run.table, MediumSelect, {3});
        PutUnits(run.table, SmallSelect, {3});
        const TRebalanceResult r = run.Go(SmallSelect, 3);
        EXPECT_EQ(r.Outcome, TRebalanceOutcome::Done);
        EXPECT_DOUBLE_EQ(r.A, 60);
        EXPECT_EQ(MarkedRows(run.table, MediumSelect), Rows(3, 4));
    }
}

// An up unit of no airflow would be added for ever; the rebalancing stops.
TEST(ExhaustCalc, RebalancingNeverAddsUnitsWithoutAirflow)
{
    for (int type : {0, 1, 2, 4}) {
        TRun run;
        run.plan = Plan(type, 100, 80);
        run.plan.Medium = 0;
        run.plan.Small = 10;
        PutUnits(run.table, SmallSelect, {3});
        const TRebalanceResult r = run.Go(SmallSelect, 3);
        EXPECT_EQ(r.Outcome, TRebalanceOutcome::Label19) << type;
        EXPECT_TRUE(MarkedRows(run.table, MediumSelect).empty()) << type;
    }
    // Phase 1 refilling with a group of no airflow.
    TRun run;
    run.plan = Plan(0, 100);
    run.plan.Medium = 100;
    run.plan.Small = 0;
    PutUnits(run.table, MediumSelect, {3});
    run.table.SetCell(1, 3, "SF");
    const TRebalanceResult r = run.Go(SmallSelect, 3, false, Sensors({{"SF", {40}}}));
    EXPECT_EQ(r.Outcome, TRebalanceOutcome::Label19);
    EXPECT_LT(run.table.RowCount(), 20);
}

TEST(ExhaustCalc, SupplyFanRemovalTest)
{
    struct Case {
        int type;
        double S, R, E;
        std::vector<TSupplyRow> rows;
        bool removable;
    } cases[] = {
        {0, 100, 60, 70, {{"1", "30"}}, true},
        {0, 100, 60, 60, {{"1", "30"}}, true},      // E = R
        {0, 100, 60, 59.9, {{"1", "30"}}, false},   // E below R
        {1, 100, 60, 70, {{"1", "30"}}, false},     // only type 0
        {0, 100, 60, 70, {{"0", "30"}, {"", "30"}}, false},
        {0, 100, 60, 70, {{"1", "0"}}, true},       // S − 0 = E + 30
        {0, 100, 60, 69, {{"1", "0"}}, false},
        {0, 100, 60, 70, {{"2", "80"}, {"1", "25"}}, true},
    };
    for (const Case& c : cases) {
        TPlan plan = Plan(c.type, c.S, c.R);
        EXPECT_EQ(SumSupplyAirflow(plan, c.E, c.rows), c.removable) << c.type << " E " << c.E;
    }
}

TEST(ExhaustCalc, RoomEntriesSplitByTheirFloorText)
{
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(SplitRoomEntry("1階トイレ"), P("1階", "トイレ"));
    EXPECT_EQ(SplitRoomEntry("2階納戸"), P("2階", "納戸"));
    EXPECT_EQ(SplitRoomEntry("3階"), P("3階", ""));
    EXPECT_EQ(SplitRoomEntry("トイレ"), P("", "トイレ"));
    EXPECT_EQ(SplitRoomEntry("1"), P("", "1"));

    const std::vector<std::string> left = RoomsWithoutExhaust(
        {"1階トイレ", "1階浴室", "2階納戸", "1階洗面所", "2階書斎", "2階トイレ"},
        {"1階浴室"}, {"1階トイレ", "", "2階トイレ"},
        [](const std::string& room) { return room == "洗面所"; });
    EXPECT_EQ(left, (std::vector<std::string>{"2階納戸", "2階書斎"}));
}

}  // namespace exhaust_calc_test
