// Arithmetic of the supply-fan and supply-inlet steps on plain values: the
// handlers look up the masters and write the cells, these decide the numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SupplyCalc {

// The most units a list may offer: a tiny unit airflow must not make a list
// of millions of items or overflow the count.
constexpr int MaxAdditionalUnits = 999;

// The most units a 追加 cell takes when typed, unless its list offers more.
constexpr int MaxTypedAdditionalUnits = 99;

// Designed airflow of the other rooms: the total without this row's extra
// units (its first unit stays counted).
double OthersAirflow(double designTotal, double rowAirflow, double unitAirflow);

// The largest number of additional units the 追加 list offers: the shortfall
// (required - others) divided by the unit airflow, rounded up when positive.
// A unit airflow that is not a positive number gives 0.
int AdditionalUnitsBound(double required, double others, double unitAirflow);

// "0", then "1" .. "n".
std::vector<std::string> AdditionalUnitsItems(int bound);

// The count of additional units a 追加 cell holds: empty or not a whole
// number gives 0, and so does a negative number.
int AdditionalUnits(const std::string& cell);

// True when the text may stand in a 追加 cell: empty or a whole number from 0.
bool IsAdditionalUnitsText(const std::string& text);

// Airflow of a row: (additional units + 1) × the airflow of one unit.
double RowAirflow(int additionalUnits, double unitAirflow);

// The decimal value of an airflow cell; empty or not a number counts as 0.
double AirflowValue(const std::string& cell);

// The designed supply airflow is enough only when above the required volume.
bool SupplyIsEnough(double required, double designed);

// Room volume served by one inlet when counting by volume (m³).
constexpr double InletVolume = 41.6;

// Inlets of one room. Rule 2 counts one per started 41.6 m³ portion of the
// volume (at least 1); any other rule, and an inlet that takes no hood, gives
// 1. A volume that is negative, not finite or too large for a count gives no
// count (the row is incomplete).
std::optional<int> InletCount(double volume, bool singleInlet, int rule);

}  // namespace SupplyCalc
