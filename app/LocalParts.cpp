/*
 * Works out from the master tables what the local parts editors offer and what a chosen item
 * shows. A series code leads to hood names, a hood name to its colours, and name and colour
 * together to code and price in FillRow. AllCodes runs the same path over whole masters. No state
 * is kept between calls.
 */
#include "LocalParts.h"

#include "QuotationPlan.h"
#include "RezGrid.h"

namespace LocalParts {

namespace {

const char* const Circle = "○";
const char* const MadeToOrder = " [受20]";

int FindIn(TRezUzevirOraz& Table, int Col, const std::string& Text)
{
    // An empty text must not reach the search: the master tables end with an empty row, which it
    // could match.
    return Text.empty() ? -1 : Table.Cols(Col)->IndexOf(Text);
}

}  // namespace

bool IsOutdoorRow(int Row) { return Row >= FirstRow && Row <= LastRow && Row % 2 == 1; }
bool IsIndoorRow(int Row) { return Row >= FirstRow && Row <= LastRow && Row % 2 == 0; }

int FindHood(TRezUzevirOraz& Hoods, const std::string& Name) { return FindIn(Hoods, 3, Name); }

TFilledRow FillRow(const TMasters& M, int Row, const std::string& Name, const std::string& Colour)
{
    TFilledRow out;
    out.Colour = Colour;
    // Any row that is not outdoor takes the fan path, rows outside 1 to 10 too. The colour passes
    // through unchanged, and an unknown fan leaves code and price empty.
    if (!IsOutdoorRow(Row)) {
        const int fan = FindIn(*M.Fans, 2, Name);
        if (fan >= 0) {
            out.Code = M.Fans->GetCellEx(1, fan);
            out.Price = M.Fans->GetCellEx(8, fan);
        }
        return out;
    }
    const int hood = FindHood(*M.Hoods, Name);
    if (hood < 0)
        return out;
    TRezUzevirOraz& hoods = *M.Hoods;
    TRezUzevirOraz& colours = *M.Colours;
    const std::string kind = hoods.GetCellEx(7, hood);
    bool made = hoods.GetCellEx(6, hood) == Circle;
    std::string suffix;
    // Kind "3" needs a known colour: its column 2 completes the product code, and the
    // made-to-order mark stays only when hood and colour are both flagged. A flagged hood in an
    // unflagged colour gets no " [受20]".
    if (kind == "3") {
        const int colour = FindIn(colours, 1, Colour);
        if (colour < 0)
            return out;
        suffix = colours.GetCellEx(2, colour);
        made = made && colours.GetCellEx(7, colour) == Circle;
    } else if (kind == "2") {
        // The fixed colour: the last row flagged as offered and fixed.
        for (int r = 0; r < colours.GetRowCountEx(); ++r)
            if (colours.GetCellEx(6, r) == Circle && colours.GetCellEx(8, r) == Circle)
                out.Colour = colours.GetCellEx(1, r);
    } else {
        out.Colour = " - ";
    }
    out.Code = quotation::HoodProductCode(&hoods, hood, suffix) + (made ? MadeToOrder : "");
    out.Price = hoods.GetCellEx(5, hood);
    return out;
}

std::vector<std::string> HoodNames(TRezUzevirOraz& Hoods, const std::string& SeriesCode)
{
    std::vector<std::string> names;
    // A blank code would match the empty last row and offer an empty name.
    if (SeriesCode.empty())
        return names;
    for (int r = 1; r < Hoods.GetRowCountEx(); ++r)
        if (Hoods.GetCellEx(1, r) == SeriesCode)
            names.push_back(Hoods.GetCellEx(3, r));
    return names;
}

std::vector<std::string> IndoorNames(TRezUzevirOraz& Fans, int FlagCol)
{
    std::vector<std::string> names;
    for (int r = 1; r < Fans.GetRowCountEx(); ++r)
        if (Fans.GetCellEx(FlagCol, r) == Circle && Fans.GetCellEx(11, r) == Circle)
            names.push_back(Fans.GetCellEx(2, r));
    return names;
}

std::vector<std::string> ColourItems(const TMasters& M, const std::string& Name)
{
    const int hood = FindHood(*M.Hoods, Name);
    if (hood < 0)
        return {};
    const std::string kind = M.Hoods->GetCellEx(7, hood);
    if (kind != "3" && kind != "2")
        return {" - "};
    const int flag = kind == "3" ? 6 : 8;
    std::vector<std::string> items;
    TRezUzevirOraz& colours = *M.Colours;
    for (int r = 1; r < colours.GetRowCountEx(); ++r)
        if (colours.GetCellEx(flag, r) == Circle)
            items.push_back(colours.GetCellEx(1, r));
    return items;
}

std::vector<std::string> AllCodes(const TMasters& M)
{
    std::vector<std::string> codes;
    const auto add = [&codes](const std::string& code) {
        if (!code.empty())
            codes.push_back(code);
    };
    for (int r = 1; r < M.Hoods->GetRowCountEx(); ++r) {
        const std::string hood = M.Hoods->GetCellEx(3, r);
        // FirstRow is 1, odd, so FillRow takes the hood path; FirstRow + 1 below takes the fan
        // path. A hood without a name has no colour items and adds nothing.
        for (const std::string& colour : ColourItems(M, hood))
            add(FillRow(M, FirstRow, hood, colour).Code);
    }
    for (int r = 1; r < M.Fans->GetRowCountEx(); ++r)
        add(FillRow(M, FirstRow + 1, M.Fans->GetCellEx(2, r), "").Code);
    return codes;
}

std::vector<std::string> SeriesNames(TRezUzevirOraz& Series, int FlagCol)
{
    std::vector<std::string> names;
    // Row 0 holds the sheet's first line, so the search begins at 1; a series needs both column 7
    // and the diameter column flagged.
    for (int r = 1; r < Series.GetRowCountEx(); ++r)
        if (Series.GetCellEx(7, r) == Circle && Series.GetCellEx(FlagCol, r) == Circle)
            names.push_back(Series.GetCellEx(1, r));
    return names;
}

}  // namespace LocalParts
