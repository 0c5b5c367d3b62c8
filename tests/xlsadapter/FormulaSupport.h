// Helpers of the formula tests: a new workbook with named sheets, its cell
// lists, token bytes written as hex, and what an operation raised.
#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "UXlsEncodeFormula.h"
#include "UXlsFormulaParser.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"

namespace formula_test {

using Bytes = std::vector<Byte>;

// "1E 01 00" -> bytes.
inline Bytes Hex(const std::string& Text)
{
    Bytes out;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] == ' ') {
            i++;
            continue;
        }
        out.push_back(static_cast<Byte>(std::stoi(Text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

inline std::string ToHex(const Bytes& B)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (Byte b : B) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// A new workbook whose sheets carry the given names.
struct TFormulaBook {
    std::unique_ptr<TXLSFile> File;

    explicit TFormulaBook(const std::vector<std::string>& SheetNames = {"Sheet1", "Sheet2", "Sheet3"})
        : File(std::make_unique<TXLSFile>(nullptr))
    {
        File->Connect();
        File->NewFile(static_cast<Integer>(SheetNames.size()));
        // Through names of their own first, so no new name meets an old one.
        for (int pass = 0; pass < 2; pass++)
            for (size_t i = 0; i < SheetNames.size(); i++) {
                File->SetActiveSheet(static_cast<Integer>(i) + 1);
                File->SetActiveSheetName(pass == 0 ? "tmp" + std::to_string(i) : SheetNames[i]);
            }
        File->SetActiveSheet(1);
    }

    TWorkbook& Book() { return *File->GetTWorkbook(); }
    TCellList& Cells(Integer Sheet = 0)
    {
        return dynamic_cast<TWorkSheet&>(*Book().Sheets().Items(Sheet)).Cells().CellList();
    }
};

// Token bytes (without their count) of a parsed text.
inline Bytes ParseTokens(const std::string& Text, TCellList* Cells, TFmReturnType Type = fmValue)
{
    TParseString parser(Utf8ToUtf16(Text), Cells, Type);
    parser.Parse();
    return parser.Tokens();
}

// The text the writer makes of token bytes (the count is added here).
inline std::string WriteTokens(const Bytes& Tokens, const TCellList* Cells, const Bytes& Extra = {})
{
    Bytes data{static_cast<Byte>(Tokens.size()), static_cast<Byte>(Tokens.size() >> 8)};
    data.insert(data.end(), Tokens.begin(), Tokens.end());
    data.insert(data.end(), Extra.begin(), Extra.end());
    return Utf16ToUtf8(RPNToString(data, 2, Cells));
}

// The message of what F raised, "" when it raised nothing.
inline std::string Raised(const std::function<void()>& F)
{
    try {
        F();
    } catch (const Exception& E) {
        return E.Message();
    }
    return "";
}

// A computed number or error as the sheet shows it: "6", "#REF!".
inline std::string ValueText(const xlseval::TValue& V)
{
    return V.IsError() ? Utf16ToUtf8(std::u16string(ErrCodeToText(V.Err))) : xlseval::NumberText(V.Num);
}

// A cell's value as a reader shows it: TRUE and FALSE, whole numbers without
// a point, others to 17 digits, errors as their text.
inline std::string Shown(const Variant& V)
{
    switch (VarType(V) & varTypeMask) {
    case varBoolean: return V.AsBoolean() ? "TRUE" : "FALSE";
    case varEmpty: return "";
    case varOleStr:
    case varString: return V.AsString();
    default: {
        const double d = V.AsDouble();
        std::ostringstream s;
        if (d == std::trunc(d) && std::abs(d) < 1e15) s << static_cast<long long>(d);
        else s << std::setprecision(17) << d;
        return s.str();
    }
    }
}

// F saved to Path and read back by this engine, its first sheet active.
inline std::unique_ptr<TXLSFile> SavedAndReadBack(TXLSFile& F, const std::string& Path)
{
    F.Save(true, Path, nullptr, nullptr, nullptr);
    auto again = std::make_unique<TXLSFile>(nullptr);
    again->Connect();
    again->OpenFile(Path);
    again->SetActiveSheet(1);
    return again;
}

}  // namespace formula_test
