// Arithmetic of the supply-fan and supply-inlet steps.
#include "SupplyCalc.h"

#include <climits>
#include <cmath>

#include "SysUtils.h"

namespace SupplyCalc {

double OthersAirflow(double designTotal, double rowAirflow, double unitAirflow)
{
    // With a total of 500, a row of 300 and a unit of 100, the row's two extra units drop out and
    // 300 remains.
    return designTotal - (rowAirflow - unitAirflow);
}

int AdditionalUnitsBound(double required, double others, double unitAirflow)
{
    // The negated test also turns away NaN, so the division and fmod below get a finite, positive
    // divisor.
    if (!(unitAirflow > 0) || !std::isfinite(unitAirflow))
        return 0;
    const double shortfall = required - others;
    if (!(shortfall > 0))
        return 0;
    const double quotient = shortfall / unitAirflow;
    // Must precede the cast: a quotient outside int range, infinity included, has no defined
    // conversion.
    if (!(quotient < MaxAdditionalUnits))
        return MaxAdditionalUnits;
    int n = static_cast<int>(quotient);  // toward zero
    // Any remainder needs one more unit: a shortfall of 250 with units of 100 gives 2, then 3.
    if (std::fmod(shortfall, unitAirflow) != 0)
        ++n;
    return n < MaxAdditionalUnits ? n : MaxAdditionalUnits;
}

std::vector<std::string> AdditionalUnitsItems(int bound)
{
    std::vector<std::string> items{"0"};
    for (int i = 1; i <= bound; ++i)
        items.push_back(IntToStr(i));
    return items;
}

bool IsAdditionalUnitsText(const std::string& text)
{
    if (text.empty())
        return true;
    if (text.size() > 9)  // keeps the count inside an int
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int AdditionalUnits(const std::string& cell)
{
    int value = 0;
    if (!TryStrToInt(cell, value) || value < 0)
        return 0;
    return value;
}

double RowAirflow(int additionalUnits, double unitAirflow)
{
    // Widened before adding 1, so even the largest int cannot overflow.
    return (static_cast<double>(additionalUnits) + 1) * unitAirflow;
}

double AirflowValue(const std::string& cell)
{
    double value = 0;
    if (cell.empty() || !TryStrToFloat(cell, value) || !std::isfinite(value))
        return 0;
    return value;
}

bool SupplyIsEnough(double required, double designed)
{
    return designed > required;
}

std::optional<int> InletCount(double volume, bool singleInlet, int rule)
{
    // Decided before the volume is checked, so an unusable volume still gives 1 here.
    if (rule != 2 || singleInlet)
        return 1;
    if (!std::isfinite(volume) || volume < 0)
        return std::nullopt;
    const double estimate = std::ceil(volume / InletVolume);
    // Keeps the cast in range and leaves room for the ++n below.
    if (!(estimate < INT_MAX - 1))
        return std::nullopt;
    int n = estimate < 1 ? 1 : static_cast<int>(estimate);
    // The division may be a hair off; the product decides, taken in double.
    while (static_cast<double>(n) * InletVolume < volume)
        ++n;
    // Drops an inlet while one fewer still covers the volume: 83.2 stays at 2, 83.3 needs 3.
    while (n > 1 && static_cast<double>(n - 1) * InletVolume >= volume)
        --n;
    return n;
}

}  // namespace SupplyCalc
