// The duct step's arithmetic and the reading of the calculator's answer.
#include "DuctCalc.h"

#include <algorithm>
#include <cctype>

#include "SysUtils.h"

namespace ductcalc {

std::optional<double> BendCoefficient(const std::string& Ratio)
{
    // The match is on the exact text, not the number: "1.0" gives 0.22, while "1" or "1.00" gives
    // nothing.
    static const std::pair<const char*, double> table[] = {
        {"0.5", 0.71}, {"0.75", 0.33}, {"1.0", 0.22}, {"1.5", 0.15}, {"2.1", 0.13}};
    for (const auto& [text, value] : table)
        if (Ratio == text)
            return value;
    return std::nullopt;
}

double BendLoss(const std::string& Elbows, const std::string& Ratio)
{
    // Three elbows at "0.75" give 3 × 0.33 = 0.99; a blank elbow count gives 0.
    return StrToIntDef(Elbows, 0) * BendCoefficient(Ratio).value_or(0.0);
}

std::string LengthProblem(const std::string& Text)
{
    double value = 0;
    if (Text.empty() || (TryStrToFloat(Text, value) && value > 0 && value <= MaxLength))
        return "";
    return "ダクト長には0より大きく" + FloatToStr(MaxLength) + "以下の数値(m)を入力してください。";
}

std::string ElbowsProblem(const std::string& Text)
{
    // At most nine digits keeps std::stoi below within the range of int, so a longer text is
    // refused instead of throwing. Signs and decimal points fail the digit test.
    const bool digits = !Text.empty() && Text.size() <= 9 &&
                        std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (Text.empty() || (digits && std::stoi(Text) <= MaxElbows))
        return "";
    return "エルボ数には0から" + std::to_string(MaxElbows) + "までの整数を入力してください。";
}

bool RowComplete(const std::vector<std::string>& Cells)
{
    // Column 0 is not checked, so columns 1 to 7 need at least eight cells; this test also keeps
    // the iterators below in range.
    if (Cells.size() < 8)
        return false;
    return std::all_of(Cells.begin() + 1, Cells.begin() + 8, [](const std::string& s) { return !s.empty(); });
}

std::string NothingToShow(const std::vector<std::vector<std::string>>& TickedRows)
{
    if (TickedRows.empty())
        return "設計にチェックが入っていません。\n圧力損失計算表を作成するダクトの行にチェックを入れてください。";
    // One incomplete row spoils the whole workbook, complete rows beside it or not.
    const auto incomplete = std::find_if_not(TickedRows.begin(), TickedRows.end(), RowComplete);
    if (incomplete == TickedRows.end())
        return "";
    static const char* const names[] = {"階", "居室名", "ダクト長", "エルボ数", "排気ファン機種", "円管の曲管", "ダクト内壁"};
    const std::vector<std::string>& row = *incomplete;
    // A row can count as incomplete because it is too short; the columns it lacks then read as
    // empty and are named as missing.
    const auto cell = [&row](int Col) { return Col < int(row.size()) ? row[Col] : std::string(); };
    std::string missing;
    for (int c = 1; c <= 7; c++)
        if (cell(c).empty())
            missing += (missing.empty() ? "" : "・") + std::string(names[c - 1]);
    return cell(1) + " " + cell(2) + "の" + missing + "が入力されていません。\n入力内容を確認してください。";
}

TDuctInputs MakeDuctInputs(const std::string& Length, const std::string& Elbows, const std::string& Ratio,
                           const std::string* HoodLossText, const std::string* WallText, int DiameterIndex)
{
    TDuctInputs in;
    // A null pointer gives 0, but a text that was found and is empty still goes to StrToFloat and
    // raises.
    in.HoodLoss = HoodLossText ? StrToFloat(*HoodLossText) : 0;
    in.WallFactor = WallText ? StrToFloat(*WallText) : 0;
    in.Length = StrToFloat(Length);
    // Index 1 selects 0.15; any other index, -1 included, gives 0.1.
    in.Diameter = DiameterIndex == 1 ? 0.15 : 0.1;
    in.BendLoss = BendLoss(Elbows, Ratio);
    return in;
}

std::string TrimCodeForCalc(const std::string& Code)
{
    // Takes off a single hyphen, so "AB--" becomes "AB-".
    if (!Code.empty() && Code.back() == '-')
        return Code.substr(0, Code.size() - 1);
    return Code;
}

std::string TrimCodeForSheet(const std::string& Code)
{
    // "AB-1" becomes "AB", while "AB-12" stays whole because its hyphen is third from the end.
    if (Code.size() >= 2 && Code[Code.size() - 2] == '-')
        return Code.substr(0, Code.size() - 2);
    return Code;
}

std::optional<TCoarseHit> CoarseScan(const TCellText& Read)
{
    for (int i = 2; i <= 24; i++) {
        if (Read(28, i) != "TRUE")
            continue;
        TCoarseHit hit;
        hit.Col = i;
        // The neighbouring cells are read only after a hit, and a row 27 text that is not a number
        // raises here. A hit in column B takes its left values from column A.
        hit.Phit = StrToFloat(Read(27, i));
        hit.Pleft = StrToFloat(Read(27, i - 1));
        hit.Qleft = Read(26, i - 1);
        return hit;
    }
    return std::nullopt;
}

std::optional<std::string> FineScan(const TCellText& Read)
{
    const int ab = 28;  // column AB
    // Columns 28 to 38 are tried; a hit at j = 0 returns the text from column 27, just left of the
    // scanned range.
    for (int j = 0; j <= 10; j++)
        if (Read(28, ab + j) == "TRUE")
            return Read(26, ab + j - 1);
    return std::nullopt;
}

namespace {

// UTF-8 text split into its characters.
std::vector<std::string> Characters(const std::string& Text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < Text.size();) {
        const unsigned char c = Text[i];
        // The lead byte gives the length, for example 3 for 0xE5. The cap on the next line keeps a
        // character cut off at the end of the text from running past it.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n = std::min(n, Text.size() - i);
        out.push_back(Text.substr(i, n));
        i += n;
    }
    return out;
}

// Characters beyond the basic plane take two places in a sheet name.
int Width(const std::vector<std::string>& Chars)
{
    int w = 0;
    for (const auto& c : Chars) w += c.size() == 4 ? 2 : 1;
    return w;
}

std::string Lower(std::string S)
{
    // The cast matters because std::tolower is undefined for negative values, which the bytes of
    // Japanese text can be as plain char.
    for (char& c : S) c = char(std::tolower(static_cast<unsigned char>(c)));
    return S;
}

}  // namespace

std::string CopySheetName(const std::string& Floor, const std::string& Room, const std::vector<std::string>& Existing)
{
    std::vector<std::string> base = Characters(Floor + Room);
    for (auto& c : base)
        if (c.size() == 1 && std::string(":\\/?*[]").find(c[0]) != std::string::npos)
            c = "_";
    const int suffixWidth = Width(Characters(CopySheetSuffix));
    auto taken = [&](const std::string& Name) {
        const std::string low = Lower(Name);
        return std::any_of(Existing.begin(), Existing.end(), [&](const std::string& e) { return Lower(e) == low; });
    };
    // Each pass starts again from the full base, so a longer mark shortens it only as far as
    // needed. The suffix is 8 wide, leaving 23 places for the base, or 19 once " (2)" is added.
    // Whole characters are removed, so no UTF-8 sequence is split, and mark and suffix are never
    // cut. The loop ends because each number gives a different name and Existing is finite.
    for (int n = 1;; n++) {
        const std::string mark = n == 1 ? "" : " (" + std::to_string(n) + ")";
        std::vector<std::string> chars = base;
        while (!chars.empty() && Width(chars) + int(mark.size()) + suffixWidth > 31) chars.pop_back();
        std::string name;
        for (const auto& c : chars) name += c;
        name += mark + CopySheetSuffix;
        if (!taken(name))
            return name;
    }
}

}  // namespace ductcalc
