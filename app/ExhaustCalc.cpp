/*
 * Plans and rebalances exhaust fan units in a copied table so that their summed airflow meets a
 * target derived from the plan type, S, R and D. The band helpers feed both PlaceUpFans, which
 * fills the up group from the first data row, and AutoCalcExhaustFans, which trades up units
 * against the group just edited. The caller owns the table, the plan and the sensor airflow
 * carried between calls; nothing is remembered here. The hand-unit functions lift units and rooms
 * out of the table and match them back by cell and model, so a table can be rebuilt without losing
 * its rooms.
 */
#include "ExhaustCalc.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "SupplyCalc.h"
#include "SysUtils.h"

namespace ExhaustCalc {

namespace {

// Gives the accessors that return a reference something to refer to when there is no cell or
// model; a temporary string would dangle.
const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

std::string Fixed2(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.2f", value);
    return buffer;
}

// The upper bound of the band; none for type 4 and the types without a band.
double UpperBound(const TPlan& plan)
{
    // With S = 150, types 0 and 2 give 180 and type 1 gives 150. Infinity lets a comparison
    // against the bound pass for the other types.
    switch (plan.PlanType) {
    case 0:
    case 2:
        return plan.S + BandWidth;
    case 1:
        return plan.S;
    default:
        return std::numeric_limits<double>::infinity();
    }
}

// The lower bound is the stricter of two demands: S = 150, R = 200, D = 50 gives 120 by supply and
// 150 by need, so 150 holds.
double Type2Lower(const TPlan& plan)
{
    const double bySupply = plan.S - BandWidth;
    const double byNeed = plan.R - plan.D;
    return bySupply > byNeed ? bySupply : byNeed;
}

// Empties the group's room, select and model cells from row on.
void ClearGroupFrom(TTable& table, int selectCol, int row)
{
    for (int r = row; r < table.RowCount(); ++r)
        table.ClearCells(selectCol - 1, selectCol + 1, r);
}

// The room cell is left as it is, so a room already entered stays beside the unit placed again.
void PlaceUnit(TTable& table, int selectCol, int row, const std::string& model)
{
    table.SetCell(selectCol, row, Mark);
    table.SetCell(selectCol + 1, row, model);
}

// A unit of the edited group: the sensor model alone, or select and model.
void AddGroupUnit(TTable& table, int col, int row, const std::string& model)
{
    if (col == SensorModel)
        table.SetCell(SensorModel, row, model);
    else
        PlaceUnit(table, col, row, model);
}

// Unlike ClearGroupFrom, this keeps the room cell.
void ClearGroupUnit(TTable& table, int col, int row)
{
    if (col == SensorModel)
        table.ClearCells(SensorModel, SensorModel, row);
    else
        table.ClearCells(col, col + 1, row);
}

}  // namespace

// ---- Table ----

TTable::TTable(int rowCount) : FRows(rowCount < MinRowCount ? MinRowCount : rowCount) {}

const std::string& TTable::Cell(int col, int row) const
{
    if (col < 0 || col >= ColCount || row < 0 || row >= RowCount())
        return EmptyText();
    return FRows[row][col];
}

void TTable::SetCell(int col, int row, const std::string& text)
{
    if (col < 0 || col >= ColCount || row < 0)
        return;
    // Growing the table moves its rows, so references obtained earlier from Cell no longer hold;
    // callers that write while using a cell's text need their own copy.
    if (row >= RowCount())
        FRows.resize(row + 1);
    FRows[row][col] = text;
}

void TTable::ClearCells(int firstCol, int lastCol, int row)
{
    // Rows outside the table are ignored and columns are checked one by one, so a range may reach
    // past either edge.
    if (row < 0 || row >= RowCount())
        return;
    for (int c = firstCol; c <= lastCol; ++c)
        if (c >= 0 && c < ColCount)
            FRows[row][c].clear();
}

double TPlan::GroupAirflow(int selectCol) const
{
    // The sensor column has no airflow in the plan and yields 0; callers take it from the sensor
    // lookup instead.
    switch (selectCol) {
    case LargeSelect: return Large;
    case MediumSelect: return Medium;
    case SmallSelect: return Small;
    default: return 0;
    }
}

const std::string& TPlan::GroupModel(int selectCol) const
{
    switch (selectCol) {
    case LargeSelect: return LargeModel;
    case MediumSelect: return MediumModel;
    case SmallSelect: return SmallModel;
    default: return EmptyText();
    }
}

// ---- Target band ----

std::string BandText(double Upper, double Lower)
{
    return Fixed2(Upper) + " m3/h ～ " + Fixed2(Lower) + " m3/h";
}

// A type without a band keeps the defaults: empty text, lower bound 0 and designable.
TBand TargetBand(const TPlan& plan)
{
    TBand band;
    const double S = plan.S;
    switch (plan.PlanType) {
    case 0:
        band.Lower = S - BandWidth;
        band.Text = BandText(S + BandWidth, band.Lower);
        // S = 20 gives a lower bound of -10, so the plan is not designable; S = 30 gives exactly 0
        // and passes.
        band.Designable = band.Lower >= 0.0;
        break;
    case 1:
        band.Lower = S - BandWidth;
        band.Text = BandText(S, band.Lower);
        break;
    case 2:
        band.Lower = Type2Lower(plan);
        band.Text = BandText(S + BandWidth, band.Lower);
        band.Designable = band.Lower >= 0.0;
        break;
    // This type has a minimum and no upper limit, so the text holds a single figure.
    case 4:
        band.Lower = plan.R - plan.D;
        band.Text = Fixed2(band.Lower) + " m3/h";
        band.Designable = band.Lower >= 0.0;
        break;
    default:
        break;
    }
    return band;
}

// ---- Cost plan ----

TPlaceResult PlaceUpFans(TTable& table, const TPlan& plan, int group)
{
    TPlaceResult result;
    const int p = group == 1 ? LargeSelect : MediumSelect;
    const double u = group == 1 ? plan.Large : plan.Medium;
    const std::string& model = group == 1 ? plan.LargeModel : plan.MediumModel;
    const int type = plan.PlanType;
    const bool planned = type == 0 || type == 1 || type == 2 || type == 4;
    // Writing the test as !(u > 0.0) also turns away NaN. A zero airflow would never bring the
    // loops below nearer to their target.
    if (!planned || !(u > 0.0) || model.empty()) {
        result.Outcome = TPlaceOutcome::NotPlaced;
        return result;
    }
    const int firstRow = FirstDataRow - 1;   // unit n goes into row n + 2

    // Counts up until the total reaches the need: u = 100 and a need of 250 give 3 units and 300.
    // One unit is placed even when the need is zero or negative, because placing comes before the
    // test.
    if (type == 4) {
        const double need = plan.R - plan.D;
        int n = 1;
        PlaceUnit(table, p, n + firstRow, model);
        while (n * u < need) {
            // At the limit with the need still unmet, the last unit is removed again, so the
            // reported count and airflow match the units left in the table.
            if (n >= MaxUnits) {
                table.ClearCells(p, p + 1, n + firstRow);
                ClearGroupFrom(table, p, n + firstRow);
                result.Outcome = TPlaceOutcome::Failed;
                result.Units = n - 1;
                result.E = (n - 1) * u;
                return result;
            }
            ++n;
            PlaceUnit(table, p, n + firstRow, model);
        }
        // An earlier, longer plan may have left units further down; their rooms are emptied with
        // them.
        ClearGroupFrom(table, p, n + firstRow + 1);
        result.Units = n;
        result.E = n * u;
        return result;
    }

    const double U = UpperBound(plan);
    const double L = type == 2 ? Type2Lower(plan) : plan.S - BandWidth;
    // Tested before anything is written, so a refusal leaves the previous contents of the table in
    // place. It also guarantees that the first unit below cannot overshoot.
    if (u > U) {
        result.Outcome = TPlaceOutcome::Refused;
        return result;
    }
    // The lower bound must be exceeded, not just met. For type 0 with S = 150 and u = 60, two
    // units give 120 and do not end the count; three give 180, which is still within the upper
    // bound. Type 2 may also end on reaching R.
    auto ends = [&](int n) {
        const double total = n * u;
        return total > L || (type == 2 && total >= plan.R);
    };
    int n = 1;
    PlaceUnit(table, p, n + firstRow, model);
    while (!ends(n)) {
        ++n;
        PlaceUnit(table, p, n + firstRow, model);
        // The unit that overshoots is removed and the ones before it stay. Type 1 with S = 150 and
        // u = 80 goes from 80 to 160, past 150, and fails with 1 unit and 80.
        if (n * u > U || n > MaxUnits) {
            ClearGroupFrom(table, p, n + firstRow);
            result.Outcome = TPlaceOutcome::Failed;
            result.Units = n - 1;
            result.E = (n - 1) * u;
            return result;
        }
    }
    ClearGroupFrom(table, p, n + firstRow + 1);
    result.Units = n;
    result.E = n * u;
    return result;
}

// ---- Totals ----

TSum SumTable(const TTable& table, const TPlan& plan, const TSensorAirflows& sensor)
{
    TSum sum;
    for (int r = FirstDataRow; r < table.RowCount(); ++r) {
        const std::string& model = table.Cell(SensorModel, r);
        if (!model.empty() && sensor) {
            // A model may have several airflow rows and each one is added. A model for which the
            // lookup returns nothing adds nothing, and its missing room is not noticed either.
            for (double airflow : sensor(model)) {
                sum.A += airflow;
                sum.SensorRead = true;
                sum.LastSensor = airflow;
                if (table.Cell(0, r).empty())
                    sum.EveryUnitHasRoom = false;
            }
        }
        for (int select : {LargeSelect, MediumSelect, SmallSelect}) {
            if (!table.Selected(select, r))
                continue;
            // The airflow comes from the plan's model for the group, not from the model text in
            // the row; Figures looks up the row's own model instead.
            sum.A += plan.GroupAirflow(select);
            if (table.Cell(select - 1, r).empty())
                sum.EveryUnitHasRoom = false;
        }
    }
    return sum;
}

// Both ends of the band count as inside for types 0 to 2, while type 4 needs strictly more than R
// - D. Only type 4 reads A; the others read E.
bool InBand(const TPlan& plan, double E, double A)
{
    const double S = plan.S;
    switch (plan.PlanType) {
    case 0: return S - BandWidth <= E && E <= S + BandWidth;
    case 1: return S - BandWidth <= E && E <= S;
    case 2: return Type2Lower(plan) <= E && E <= S + BandWidth;
    case 4: return A > plan.R - plan.D;
    default: return false;
    }
}

// Both labels can show at once; the button needs neither of them.
TTotalsDisplay TotalsDisplay(bool inBand, bool everyUnitHasRoom)
{
    TTotalsDisplay display;
    display.Label12 = !inBand;
    display.Label13 = !everyUnitHasRoom;
    display.Button7 = inBand && everyUnitHasRoom;
    return display;
}

// ---- Rebalancing ----

TRebalanceResult AutoCalcExhaustFans(TTable& table, const TPlan& plan, bool upFanPlanFailed,
                                     double& fanUnitAirflow, int col, int row,
                                     const TSensorAirflows& sensor)
{
    TRebalanceResult result;
    const TSum sum = SumTable(table, plan, sensor);
    // Must come before a is chosen below, since a sensor edit uses the airflow just read. Without
    // a reading the caller's earlier value stays.
    if (sum.SensorRead)
        fanUnitAirflow = sum.LastSensor;
    double A = sum.A;
    const double a = col == SensorModel ? fanUnitAirflow : plan.GroupAirflow(col);
    // Copied rather than referenced, because adding units can grow the table and move the cell it
    // comes from.
    const std::string model = col == SensorModel ? table.Cell(SensorModel, row) : plan.GroupModel(col);

    const int p = plan.UpSelect();
    const double v = plan.UpAirflow();
    const std::string& upModel = plan.UpModel();
    // Row of the lowest selected up unit, or the row above the data when there is none. The steps
    // below move it one row per unit, so they rely on the up units standing in consecutive rows.
    int last = FirstDataRow - 1;
    for (int r = FirstDataRow - 1; r < table.RowCount(); ++r)
        if (table.Selected(p, r))
            last = r;

    // A is captured by reference, so each exit reports the running total at that moment, including
    // changes made before giving up.
    auto finish = [&](TRebalanceOutcome outcome, bool rounded = false) {
        result.Outcome = outcome;
        result.A = A;
        result.RoundedText = rounded;
        return result;
    };

    const int type = plan.PlanType;
    const double S = plan.S;
    const double need = plan.R - plan.D;
    if (type == 0 || type == 1 || type == 2) {
        const double U = UpperBound(plan);
        // Decides whether the edited group must refill what a removed up unit left open. For type
        // 2 missing either limit is enough, and for type 1 a failed up-fan plan stops the
        // refilling.
        auto below1 = [&] {
            switch (type) {
            case 0: return A < S - BandWidth;
            case 1: return A < S - BandWidth && !upFanPlanFailed;
            default: return A < need || A < S - BandWidth;
            }
        };
        // Stricter than the first test for type 2: up units are added only while the total misses
        // both limits.
        auto below2 = [&] {
            if (type == 2)
                return A < need && A < S - BandWidth;
            return A < S - BandWidth;
        };

        // Phase 1: up units give way to the user's group.
        int added = 0;
        // Type 0 with S = 150 has the band 120 to 180. One up unit of 150 and an edited unit of 40
        // make 190; removing the up unit leaves 40, and two more units of 40 bring it to 120,
        // which ends both loops.
        while (A > U && last >= FirstDataRow) {
            table.ClearCells(p - 1, p + 1, last);
            A -= v;
            --last;
            while (below1()) {
                // Without a positive airflow and a model the total could not rise, and the unit
                // limit stops a very small airflow from looping on.
                if (!(a > 0.0) || model.empty() || added >= MaxUnits)
                    return finish(TRebalanceOutcome::Label19);
                AddGroupUnit(table, col, row + 1, model);
                ++row;
                A += a;
                ++added;
            }
        }
        // No up unit is left to give way, so one unit of the edited group is taken back. row has
        // moved along with any additions, so it names the lowest of them, or the edited row
        // itself.
        if (A > U) {
            --row;
            ClearGroupUnit(table, col, row + 1);
            A -= a;
            return finish(TRebalanceOutcome::Label19, type == 0);
        }

        // Phase 2: over the band takes back the others, below it adds up units.
        for (;;) {
            // Phase 1 leaves the total at or below the upper bound, so this branch runs only after
            // an up unit was added below. With a band of 120 to 180, a total of 110 plus an up
            // unit of 90 makes 200, and taking back a small unit of 50 settles it at 150. Each
            // pass removes one unit, so the exchange comes to an end.
            if (A > U) {
                bool taken = false;
                // Small units go first, then the larger groups, each from the top row down; the up
                // group is skipped because it is the one being filled.
                for (int select : {SmallSelect, MediumSelect, LargeSelect}) {
                    if (select == p)
                        continue;
                    for (int r = FirstDataRow; r < table.RowCount() && !taken; ++r) {
                        if (table.Selected(select, r)) {
                            table.ClearCells(select - 1, select + 1, r);
                            A -= plan.GroupAirflow(select);
                            taken = true;
                        }
                    }
                    if (taken)
                        break;
                }
                if (!taken) {
                    // Sensor fans are touched only when no other group has a unit left, starting
                    // from the lowest row.
                    for (int r = table.RowCount() - 1; r >= FirstDataRow; --r) {
                        if (!table.Cell(SensorModel, r).empty()) {
                            table.ClearCells(0, SensorModel, r);
                            A -= fanUnitAirflow;
                            taken = true;
                            break;
                        }
                    }
                }
                if (!taken)
                    return finish(TRebalanceOutcome::Error);
            } else if (below2()) {
                // The rows up to last stand for the number of up units, which keeps the group
                // within the unit limit.
                if (!(v > 0.0) || upModel.empty() || last - (FirstDataRow - 1) >= MaxUnits)
                    return finish(TRebalanceOutcome::Label19);
                PlaceUnit(table, p, last + 1, upModel);
                A += v;
                ++last;
                // When the up-fan plan had already failed, an overshooting up unit is undone and
                // the search stops, instead of taking back units of other groups to make space.
                if (upFanPlanFailed && A > U) {
                    table.ClearCells(p - 1, p + 1, last);
                    --last;
                    A -= v;
                    return finish(TRebalanceOutcome::Label19);
                }
            } else {
                break;
            }
        }
    } else if (type == 4) {
        int n = 0;
        for (int r = FirstDataRow; r < table.RowCount(); ++r)
            if (!table.Cell(p, r).empty())
                ++n;
        // From here last means the next free row rather than the last used one: with two up units
        // in rows 3 and 4 it becomes 5, and with none it is 3.
        if (need >= A) {
            last = n + FirstDataRow;
        } else {
            // Drops surplus up units while the rest still exceeds the need. A need of 200, a total
            // of 380 and units of 80 go to 300 and 220, then stop because 140 would fall short.
            for (int i = 0; i < n && last >= FirstDataRow; ++i) {
                if (A - v > need) {
                    A -= v;
                    table.ClearCells(p - 1, p + 1, last);
                    --last;
                }
            }
        }
        int added = 0;
        // Runs only when the total started below the need; trimming leaves it above. A need of 200
        // and a total of 150 with units of 80 take one unit and end at 230.
        while (need > A) {
            if (!(v > 0.0) || upModel.empty() || added >= MaxUnits)
                return finish(TRebalanceOutcome::Label19);
            PlaceUnit(table, p, last, upModel);
            A += v;
            ++last;
            ++added;
        }
    }
    // Types without a rule of their own arrive here with the table untouched and the plain sum.
    return finish(TRebalanceOutcome::Done);
}

// ---- The page's figures ----

TFigures Figures(const TTable& table, const TPlan& plan, const TSensorAirflows& airflows)
{
    TFigures figures;
    for (int r = FirstDataRow; r < table.RowCount(); ++r) {
        const std::string& sensor = table.Cell(SensorModel, r);
        if (!sensor.empty() && airflows) {
            for (double airflow : airflows(sensor)) {
                figures.E += airflow;
                if (table.Cell(0, r).empty())
                    figures.EveryUnitHasRoom = false;
            }
        }
        for (int select : {LargeSelect, MediumSelect, SmallSelect}) {
            if (!table.Selected(select, r))
                continue;
            // Without a lookup the airflow stays at zero, but the rooms of the selected units are
            // still checked.
            if (airflows) {
                const std::vector<double> unit = airflows(table.Cell(select + 1, r));
                // When a model has several airflows, a selected unit counts with the last one,
                // whereas a sensor fan above counts with each.
                if (!unit.empty())
                    figures.E += unit.back();
            }
            if (table.Cell(select - 1, r).empty())
                figures.EveryUnitHasRoom = false;
        }
    }
    // The table's own sum serves as both arguments, so type 4 is judged by the same figure as the
    // other types.
    figures.InBand = InBand(plan, figures.E, figures.E);
    return figures;
}

std::string DesignedAirflowText(double E)
{
    return FloatToStr(E) + " m3/h";
}

// ---- Units typed by hand ----

std::vector<THandUnit> TakeUnitsOut(TTable& table, const TPlan& plan)
{
    std::vector<THandUnit> units;
    const int p = plan.UpSelect();
    for (int r = FirstDataRow; r < table.RowCount(); ++r) {
        if (!table.Cell(SensorModel, r).empty()) {
            // The texts are copied into the list before the cells are emptied; the order of these
            // two steps matters.
            units.push_back({SensorModel, r, table.Cell(SensorModel, r), table.Cell(0, r)});
            table.ClearCells(0, SensorModel, r);
        }
        for (int select : {LargeSelect, MediumSelect, SmallSelect}) {
            if (select == p) {
                table.ClearCells(p, p + 1, r);
            } else if (table.Selected(select, r)) {
                units.push_back({select, r, table.Cell(select + 1, r), table.Cell(select - 1, r)});
                table.ClearCells(select - 1, select + 1, r);
            }
        }
    }
    return units;
}

// The outer loop runs over the typed places, so the result follows typing order rather than table
// order. A place with no unit in the list is passed over.
void KeepTypedUnits(std::vector<THandUnit>& units, const std::vector<TUnitPlace>& typed)
{
    std::vector<THandUnit> kept;
    for (const TUnitPlace& place : typed)
        for (const THandUnit& unit : units)
            if (TUnitPlace{unit.Col, unit.Row} == place)
                kept.push_back(unit);
    units = std::move(kept);
}

void DropRoomsWithoutUnit(TTable& table)
{
    // Belongs after the up units are placed again: TakeUnitsOut leaves their rooms standing
    // without a unit, and this would empty them.
    for (int r = FirstDataRow; r < table.RowCount(); ++r) {
        if (table.Cell(SensorModel, r).empty())
            table.ClearCells(0, 0, r);
        for (int select : {LargeSelect, MediumSelect, SmallSelect})
            if (!table.Selected(select, r))
                table.ClearCells(select - 1, select - 1, r);
    }
}

// Taken before a table is rebuilt, the list lets GiveRoomsBack restore the rooms afterwards.
std::vector<THandUnit> UnitsWithRooms(const TTable& table)
{
    std::vector<THandUnit> units;
    for (int r = FirstDataRow; r < table.RowCount(); ++r) {
        if (!table.Cell(SensorModel, r).empty() && !table.Cell(0, r).empty())
            units.push_back({SensorModel, r, table.Cell(SensorModel, r), table.Cell(0, r)});
        for (int select : {LargeSelect, MediumSelect, SmallSelect})
            if (table.Selected(select, r) && !table.Cell(select - 1, r).empty())
                units.push_back({select, r, table.Cell(select + 1, r), table.Cell(select - 1, r)});
    }
    return units;
}

void GiveRoomsBack(TTable& table, const std::vector<THandUnit>& units)
{
    for (const THandUnit& unit : units) {
        const int c = unit.Col, r = unit.Row;
        // The model must match as well as the cell, so a room does not pass to a different fan
        // that now stands there. For a sensor fan the model cell itself shows that the unit is
        // present.
        const bool held = c == SensorModel ? table.Cell(c, r) == unit.Model
                                           : table.Selected(c, r) && table.Cell(c + 1, r) == unit.Model;
        // A room already in the cell wins over the remembered one.
        if (held && table.Cell(c - 1, r).empty())
            table.SetCell(c - 1, r, unit.Room);
    }
}

double UpUnitsAirflow(const TTable& table, const TPlan& plan)
{
    int units = 0;
    for (int r = FirstDataRow; r < table.RowCount(); ++r)
        if (table.Selected(plan.UpSelect(), r))
            ++units;
    return plan.UpAirflow() * units;
}

// A unit no larger than the up units' airflow fits for every type, since it can take their place
// without raising the total. A larger one is tested as if the up units had all given way: type 0
// with S = 150, E = 170 and T = 100 accepts 110, which makes 180, and refuses 111.
bool UnitFits(const TPlan& plan, double E, double T, double u)
{
    if (u <= T)
        return true;
    const double after = E - T + u;
    switch (plan.PlanType) {
    case 0:
    case 2: return after <= plan.S + BandWidth;
    case 1: return after <= plan.S;
    default: return false;
    }
}

bool SensorFanFits(const TPlan& plan, double E, double T, double d)
{
    // The fourth type takes a sensor fan only while the total stays above R.
    if (plan.PlanType == 4)
        return d <= T || E - T + d > plan.R;
    return UnitFits(plan, E, T, d);
}

// ---- Supply-fan removal test ----

bool SumSupplyAirflow(const TPlan& plan, double E, const std::vector<TSupplyRow>& rows)
{
    // The test applies to type 0 alone and needs the exhaust to cover R already.
    if (!(E >= plan.R) || plan.PlanType != 0)
        return false;
    bool removable = false;
    // Each row is tried on its own against the full supply, not added to the rows before it. With
    // S = 300 and E = 250, a fan of 50 leaves 250, within 220 to 280, and counts as removable; one
    // of 100 leaves 200 and does not.
    for (const TSupplyRow& row : rows) {
        if (row.Units.empty() || row.Units == "0")
            continue;
        const double u = SupplyCalc::AirflowValue(row.Airflow);
        const double left = plan.S - u;
        if (E - BandWidth <= left && left <= E + BandWidth)
            removable = true;
    }
    return removable;
}

// ---- Rooms without an exhaust fan ----

std::pair<std::string, std::string> SplitRoomEntry(const std::string& entry)
{
    // The comparison covers the whole floor text, so an entry shorter than it does not match. An
    // entry holding just the floor gives an empty room name.
    for (const char* floor : {"1階", "2階", "3階"}) {
        const std::string text = floor;
        if (entry.compare(0, text.size(), text) == 0)
            return {text, entry.substr(text.size())};
    }
    return {std::string(), entry};
}

// The room list is taken by value, so the removals work on a private copy and the order of the
// remaining entries is kept.
std::vector<std::string> RoomsWithoutExhaust(std::vector<std::string> rooms,
                                             const std::vector<std::string>& ductRooms,
                                             const std::vector<std::string>& exhaustRooms,
                                             const std::function<bool(const std::string& room)>& droppable)
{
    // One key removes one entry: a room listed twice and used once stays in the list once.
    // Returning right after the erase also avoids using the iterator it invalidated.
    auto removeFirst = [&](const std::string& key) {
        for (auto it = rooms.begin(); it != rooms.end(); ++it) {
            if (*it == key) {
                rooms.erase(it);
                return;
            }
        }
    };
    for (const std::string& key : ductRooms)
        removeFirst(key);
    // Room cells may be empty and must not use up an entry.
    for (const std::string& key : exhaustRooms)
        if (!key.empty())
            removeFirst(key);
    std::vector<std::string> left;
    for (const std::string& entry : rooms) {
        // The test gets the room name without its floor; with no function given, nothing is
        // dropped.
        if (droppable && droppable(SplitRoomEntry(entry).second))
            continue;
        left.push_back(entry);
    }
    return left;
}

}  // namespace ExhaustCalc
