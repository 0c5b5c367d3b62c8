// Arithmetic of the exhaust-fan step on a copy of the exhaust table: the
// target band, the cost plan of up-fan units, the rebalancing after a unit
// added by hand, the checks. The page copies the table in and out, looks the
// airflows up and shows the outcome.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ExhaustCalc {

constexpr double BandWidth = 30.0;  // m³/h around the supply airflow
constexpr int FirstDataRow = 3;
constexpr int MinRowCount = 15;     // the table as laid out
constexpr int ColCount = 11;
// A plan or rebalancing never writes more units than this: a tiny unit
// airflow must not grow the table without end.
constexpr int MaxUnits = 999;

// Select columns of the groups; the room is one left, the model one right.
constexpr int LargeSelect = 3;
constexpr int MediumSelect = 6;
constexpr int SmallSelect = 9;
constexpr int SensorModel = 1;     // sensor fans: room 0, model 1
constexpr char Mark[] = "○";

// The exhaust table's cells, rows counted as in the table (0..2 headers).
class TTable {
public:
    explicit TTable(int rowCount = MinRowCount);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Empty text outside the table.
    const std::string& Cell(int col, int row) const;
    // Writing below the last row first adds rows.
    void SetCell(int col, int row, const std::string& text);
    void ClearCells(int firstCol, int lastCol, int row);
    bool Selected(int selectCol, int row) const { return Cell(selectCol, row) == Mark; }

private:
    std::vector<std::array<std::string, ColCount>> FRows;
};

// The job's numbers and the chosen up-fan models.
struct TPlan {
    int PlanType = 0;      // FPlanTypeFlag
    int FanUpType = 0;     // 0 medium up, 1 large up
    double S = 0;          // FDesignSupplyVolume
    double R = 0;          // FRequiredVolume
    double D = 0;          // FDuctExhaustVolume
    double Large = 0, Medium = 0, Small = 0;   // unit airflows
    std::string LargeModel, MediumModel, SmallModel;

    int UpSelect() const { return FanUpType == 1 ? LargeSelect : MediumSelect; }
    double UpAirflow() const { return FanUpType == 1 ? Large : Medium; }
    const std::string& UpModel() const { return FanUpType == 1 ? LargeModel : MediumModel; }
    double GroupAirflow(int selectCol) const;
    const std::string& GroupModel(int selectCol) const;
};

// Every airflow-master airflow of a sensor fan model with the chosen hood, in
// master order (none when the pair is missing).
using TSensorAirflows = std::function<std::vector<double>(const std::string& model)>;

// ---- Target band ----
struct TBand {
    std::string Text;      // "%0.2f" numbers with " m3/h ～ "
    double Lower = 0;
    bool Designable = true;   // false when a tested lower value is negative
};
TBand TargetBand(const TPlan& plan);
// A band's text from its upper to its lower airflow ("%0.2f m3/h ～ %0.2f m3/h").
std::string BandText(double Upper, double Lower);

// ---- Cost plan ----
enum class TPlaceOutcome {
    Placed,     // E = n·u
    Refused,    // one unit above the upper bound; nothing placed
    Failed,     // the band overshot; E = (n − 1)·u
    NotPlaced,  // no positive unit airflow, or a type without a plan; nothing placed
};
struct TPlaceResult {
    TPlaceOutcome Outcome = TPlaceOutcome::Placed;
    int Units = 0;
    double E = 0;   // the up units' n·u, meaningful for Placed and Failed
};
// group 1 large, 2 medium. Empties the group's cells below the last unit.
TPlaceResult PlaceUpFans(TTable& table, const TPlan& plan, int group);

// ---- Totals ----
struct TSum {
    double A = 0;
    bool EveryUnitHasRoom = true;
    bool SensorRead = false;
    double LastSensor = 0;   // the last sensor airflow read (FFanUnitAirflow)
};
TSum SumTable(const TTable& table, const TPlan& plan, const TSensorAirflows& sensor);

// E against the band of the type; type 4 tests the table's own sum A.
bool InBand(const TPlan& plan, double E, double A);

struct TTotalsDisplay {
    bool Label12 = false;   // outside the band
    bool Label13 = false;   // a unit without a room
    bool Button7 = false;
};
TTotalsDisplay TotalsDisplay(bool inBand, bool everyUnitHasRoom);

// ---- Rebalancing after a unit added by hand ----
enum class TRebalanceOutcome {
    Done,      // Label19 hidden
    Label19,   // no automatic count; E = A
    Error,     // nothing left to take back; E unchanged
};
struct TRebalanceResult {
    TRebalanceOutcome Outcome = TRebalanceOutcome::Done;
    double A = 0;
    bool RoundedText = false;  // the type-0 text rounded to one decimal
};
// col 1 sensor, 3/6/9 large/medium/small; row the edited row. upFanPlanFailed
// is FUpFanPlanFailed; fanUnitAirflow (FFanUnitAirflow) is updated by the sum.
TRebalanceResult AutoCalcExhaustFans(TTable& table, const TPlan& plan, bool upFanPlanFailed,
                                     double& fanUnitAirflow, int col, int row,
                                     const TSensorAirflows& sensor);

// ---- The page's figures ----
// What the page shows of its table after any change: the designed airflow
// is the sum of the units the table holds, so no order of entry can leave
// it at another figure.
struct TFigures {
    double E = 0;
    bool EveryUnitHasRoom = true;
    bool InBand = false;
};
// Sensor fans at every airflow row of their model, as the rebalancing sums
// them; a "○" at the airflow of the model beside it. airflows gives a
// model's airflows with the page's hood.
TFigures Figures(const TTable& table, const TPlan& plan, const TSensorAirflows& airflows);
// 設計換気量 as the page shows it, whoever computed it: "162 m3/h".
std::string DesignedAirflowText(double E);

// ---- Units typed by hand ----
// A sensor fan (Col 1) or a "○" of a box beside the up group (Col 3, 6, 9).
struct THandUnit {
    int Col = 0;
    int Row = 0;
    std::string Model;
    std::string Room;
};
// Takes the units typed by hand out of the table, in table order (rows down,
// columns across), and the up group's units with them; the up group's rooms
// stay for the units placed again.
std::vector<THandUnit> TakeUnitsOut(TTable& table, const TPlan& plan);
// A unit's cell: column 1 for a sensor fan, the select column for a "○".
using TUnitPlace = std::pair<int, int>;   // column, row
// The units typed by hand, in the order they were typed (Typed, earliest
// first); the units the rebalancing placed are left out.
void KeepTypedUnits(std::vector<THandUnit>& units, const std::vector<TUnitPlace>& typed);
// Empties each room cell with no unit beside it.
void DropRoomsWithoutUnit(TTable& table);
// Every unit the table holds with a room beside it, the up group's and the
// rebalancing's included, in table order.
std::vector<THandUnit> UnitsWithRooms(const TTable& table);
// Each unit's room beside the unit of the same model the table holds again
// in the same cell, where that cell's room is empty.
void GiveRoomsBack(TTable& table, const std::vector<THandUnit>& units);
// The airflow of the up units the table holds (T).
double UpUnitsAirflow(const TTable& table, const TPlan& plan);
// Whether a sensor fan that changes the design by d may be typed, the
// design being E and the up units T.
bool SensorFanFits(const TPlan& plan, double E, double T, double d);
// Whether a select column's list offers "○" for a unit of airflow u.
bool UnitFits(const TPlan& plan, double E, double T, double u);

// ---- Supply-fan removal test ----
struct TSupplyRow {
    std::string Units;      // column 5
    std::string Airflow;    // column 8
};
bool SumSupplyAirflow(const TPlan& plan, double E, const std::vector<TSupplyRow>& rows);

// ---- Rooms without an exhaust fan ----
// "1階トイレ" → ("1階", "トイレ"); an entry without a floor text gives ("", entry).
std::pair<std::string, std::string> SplitRoomEntry(const std::string& entry);
// The list less the duct rooms and the exhaust table's room cells (first
// match each), less the rooms the master names as not private.
std::vector<std::string> RoomsWithoutExhaust(std::vector<std::string> rooms,
                                             const std::vector<std::string>& ductRooms,
                                             const std::vector<std::string>& exhaustRooms,
                                             const std::function<bool(const std::string& room)>& droppable);

}  // namespace ExhaustCalc
