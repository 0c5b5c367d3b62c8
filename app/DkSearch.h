// How many units of which DK fans give a room its airflow, and the breakdown
// text "code:n," that carries the choice from the DK table to the totals.
#pragma once

#include <string>
#include <vector>

namespace DkSearch {

// Each fan takes 0 to this many units.
constexpr int MaxUnitsPerFan = 5;

struct TChoice {
    bool Found = false;       // some vector reaches the requirement
    std::vector<int> Counts;  // one count per fan, all 0 when not found
    int Units = 0;
    double Airflow = 0;       // Σ count × unit airflow, summed from fan 0
};

// Among every count vector (each count 0..5) whose airflow reaches Required:
// the fewest units, then the least airflow, then the first in odometer order
// with fan 0 turning fastest. With no fan only a requirement of 0 or less is
// met (by zero units). Unit airflows may be any numbers.
TChoice Choose(const std::vector<double>& UnitAirflows, double Required);

// "code:n," for every fan in order, zero counts included; empty for no fan.
std::string BreakdownText(const std::vector<std::string>& Codes, const std::vector<int>& Counts);

struct TBreakdownEntry {
    std::string Code;  // the text before the first ":" (all of it when none)
    int Count = 0;     // the one character after that ":", 0 when not a digit
};

// The entries of a breakdown text, one per ","; text after the last "," is
// not an entry.
std::vector<TBreakdownEntry> SplitBreakdown(const std::string& Text);

}  // namespace DkSearch
