// The local ventilation parts tables' rules over the masters: the lists their
// editors offer and what a row shows for the item and colour it names.
#pragma once

#include <string>
#include <vector>

class TRezUzevirOraz;

namespace LocalParts {

// The masters the rows are filled from.
struct TMasters {
    TRezUzevirOraz* Fans = nullptr;     // ファンマスタ
    TRezUzevirOraz* Hoods = nullptr;    // フードマスタ
    TRezUzevirOraz* Colours = nullptr;  // 色マスタ
};

// Rows 1..10 form five places: the odd row the outdoor side, the even row the indoor side.
constexpr int FirstRow = 1;
constexpr int LastRow = 10;
bool IsOutdoorRow(int Row);
bool IsIndoorRow(int Row);

// Text of a row's colour cell, code and price after filling.
struct TFilledRow {
    std::string Colour;  // column 4
    std::string Code;    // column 5
    std::string Price;   // column 6
};

// Fills an outdoor row from the hood named Name, or an indoor row from the fan
// master product named Name; Colour is the row's colour cell as it stands
// (kept wherever the rules leave it).
TFilledRow FillRow(const TMasters& Masters, int Row, const std::string& Name, const std::string& Colour);

// The hood master row whose display name is Name (any letter case, first
// match), or -1.
int FindHood(TRezUzevirOraz& Hoods, const std::string& Name);

// Display names of the hoods of the series, in master order; none for an
// empty series code.
std::vector<std::string> HoodNames(TRezUzevirOraz& Hoods, const std::string& SeriesCode);
// Product names of the active fan master rows flagged in FlagCol (19 for
// 150φ, 18 for 100φ).
std::vector<std::string> IndoorNames(TRezUzevirOraz& Fans, int FlagCol);
// The colour list of the hood named Name: kind "3" the offered colours, kind
// "2" the fixed ones, other kinds " - ", an unknown hood nothing.
std::vector<std::string> ColourItems(const TMasters& Masters, const std::string& Name);
// Every code a row can show: each hood in each colour its list offers, each
// fan of the fan master.
std::vector<std::string> AllCodes(const TMasters& Masters);
// Series names of the active hood series flagged in FlagCol (6 for 150φ, 5 for 100φ).
std::vector<std::string> SeriesNames(TRezUzevirOraz& Series, int FlagCol);

}  // namespace LocalParts
