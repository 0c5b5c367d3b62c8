// The vocabulary of formulas: the texts formula text is made of, the BIFF8
// token ids with their operand classes and sizes, error codes, the built-in
// function table and the conversions between numbers and formula text. The
// parser, the writer, the reference walk and the evaluator share it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "XlsMessages.h"

// ---- Texts of formula text ---------------------------------------------------
// Fixed whatever the locale: "." inside numbers, "," between arguments.

inline constexpr std::u16string_view fmStartFormula = u"=";
inline constexpr std::u16string_view fmErrStart = u"#";
inline constexpr std::u16string_view fmTrue = u"TRUE";
inline constexpr std::u16string_view fmFalse = u"FALSE";
inline constexpr std::u16string_view fmFormulaDecimal = u".";
inline constexpr std::u16string_view fmFormulaThousands = u",";
inline constexpr std::u16string_view fmFunctionSep = u",";
inline constexpr std::u16string_view fmUnion = u",";
inline constexpr std::u16string_view fmIntersect = u" ";
inline constexpr std::u16string_view fmSingleQuote = u"'";
inline constexpr std::u16string_view fmOpenArray = u"{";
inline constexpr std::u16string_view fmCloseArray = u"}";
inline constexpr std::u16string_view fmOpenParen = u"(";
inline constexpr std::u16string_view fmCloseParen = u")";
inline constexpr std::u16string_view fmArrayRowSep = u";";
inline constexpr std::u16string_view fmArrayColSep = u",";
inline constexpr std::u16string_view fmAbsoluteRef = u"$";
inline constexpr std::u16string_view fmRangeSep = u":";
inline constexpr std::u16string_view fmExternalRef = u"!";
inline constexpr std::u16string_view fmWorkbookOpen = u"[";
inline constexpr std::u16string_view fmWorkbookClose = u"]";
inline constexpr std::u16string_view fmTableText = u"TABLE";
inline constexpr std::u16string_view fmPlus = u"+";
inline constexpr std::u16string_view fmMinus = u"-";
inline constexpr std::u16string_view fmMul = u"*";
inline constexpr std::u16string_view fmDiv = u"/";
inline constexpr std::u16string_view fmPower = u"^";
inline constexpr std::u16string_view fmPercent = u"%";
inline constexpr std::u16string_view fmStr = u"\"";
inline constexpr std::u16string_view fmAnd = u"&";
inline constexpr std::u16string_view fmLT = u"<";
inline constexpr std::u16string_view fmLE = u"<=";
inline constexpr std::u16string_view fmEQ = u"=";
inline constexpr std::u16string_view fmGE = u">=";
inline constexpr std::u16string_view fmGT = u">";
inline constexpr std::u16string_view fmNE = u"<>";

inline constexpr std::u16string_view fmErrNull = u"#NULL!";
inline constexpr std::u16string_view fmErrDiv0 = u"#DIV/0!";
inline constexpr std::u16string_view fmErrValue = u"#VALUE!";
inline constexpr std::u16string_view fmErrRef = u"#REF!";
inline constexpr std::u16string_view fmErrName = u"#NAME?";
inline constexpr std::u16string_view fmErrNum = u"#NUM!";
inline constexpr std::u16string_view fmErrNA = u"#N/A";
inline constexpr std::u16string_view fmErrUnknown = u"#XLSENGINE_UNKNOWN";

// ---- Tokens -----------------------------------------------------------------
// Ids of the reference class; the value class adds 0x20, the array class 0x40.

namespace ptg {
inline constexpr Byte Exp = 0x01;
inline constexpr Byte Tbl = 0x02;
inline constexpr Byte Add = 0x03;
inline constexpr Byte Sub = 0x04;
inline constexpr Byte Mul = 0x05;
inline constexpr Byte Div = 0x06;
inline constexpr Byte Power = 0x07;
inline constexpr Byte Concat = 0x08;
inline constexpr Byte LT = 0x09;
inline constexpr Byte LE = 0x0A;
inline constexpr Byte EQ = 0x0B;
inline constexpr Byte GE = 0x0C;
inline constexpr Byte GT = 0x0D;
inline constexpr Byte NE = 0x0E;
inline constexpr Byte Isect = 0x0F;
inline constexpr Byte Union = 0x10;
inline constexpr Byte Range = 0x11;
inline constexpr Byte Uplus = 0x12;
inline constexpr Byte Uminus = 0x13;
inline constexpr Byte Percent = 0x14;
inline constexpr Byte Paren = 0x15;
inline constexpr Byte MissArg = 0x16;
inline constexpr Byte Str = 0x17;
inline constexpr Byte Attr = 0x19;
inline constexpr Byte Err = 0x1C;
inline constexpr Byte Bool = 0x1D;
inline constexpr Byte Int = 0x1E;
inline constexpr Byte Num = 0x1F;
inline constexpr Byte Array = 0x20;
inline constexpr Byte Func = 0x21;
inline constexpr Byte FuncVar = 0x22;
inline constexpr Byte Name = 0x23;
inline constexpr Byte Ref = 0x24;
inline constexpr Byte Area = 0x25;
inline constexpr Byte MemArea = 0x26;
inline constexpr Byte MemErr = 0x27;
inline constexpr Byte MemNoMem = 0x28;
inline constexpr Byte MemFunc = 0x29;
inline constexpr Byte RefErr = 0x2A;
inline constexpr Byte AreaErr = 0x2B;
inline constexpr Byte RefN = 0x2C;
inline constexpr Byte AreaN = 0x2D;
inline constexpr Byte MemAreaN = 0x2E;
inline constexpr Byte MemNoMemN = 0x2F;
inline constexpr Byte NameX = 0x39;
inline constexpr Byte Ref3d = 0x3A;
inline constexpr Byte Area3d = 0x3B;
inline constexpr Byte RefErr3d = 0x3C;
inline constexpr Byte AreaErr3d = 0x3D;

// Attr option bits.
inline constexpr Byte AttrVolatile = 0x01;
inline constexpr Byte AttrIf = 0x02;
inline constexpr Byte AttrChoose = 0x04;
inline constexpr Byte AttrSkip = 0x08;
inline constexpr Byte AttrSum = 0x10;
inline constexpr Byte AttrSpace = 0x40;
}  // namespace ptg

// Operand class of a token or of a function's result.
enum TFmReturnType { fmValue, fmRef, fmArray };

// The class bits of a token id: 0x20 reference, 0x40 value, 0x60 array; 0 for
// ids below 0x20, which take no class.
inline Byte TokenClass(Byte Id) { return Id >= 0x20 && Id < 0x80 ? Id & 0x60 : 0; }
inline Byte ClassBits(TFmReturnType Type) { return Type == fmValue ? 0x40 : Type == fmArray ? 0x60 : 0x20; }
// The id folded to the reference class (0x44 and 0x64 give 0x24); ids from
// 0x80 up stay as they are and are refused by every reader.
inline Byte BaseTokenId(Byte Id) { return Id >= 0x40 && Id < 0x80 ? ((Id | 0x20) & 0x3F) : Id; }

// Bytes of the token at Pos, its id included, for a token array that ends at
// End (the counted token bytes). An unlisted id, or a token that runs past End
// or past the data, raises "Error reading formula, Token Id: 0x%2x is not
// supported" with the id. The one table of sizes: everything that steps
// through tokens uses it.
Integer FormulaTokenSize(std::span<const Byte> Data, Integer Pos, Integer End);

// Bytes of the extra data an Array token (its constant) or a MemArea token
// (its area list) owns at Pos; data running past the end raises as above with
// the token's id, an array value of an unlisted type with the type byte.
Integer ArrayConstantSize(std::span<const Byte> Data, Integer Pos, Byte TokenId);
Integer MemAreaDataSize(std::span<const Byte> Data, Integer Pos, Byte TokenId);

// ---- Error codes --------------------------------------------------------------

// "#NULL!" ... "#N/A"; other codes give "#XLSENGINE_UNKNOWN".
std::u16string_view ErrCodeToText(Byte Code);
// The code of an error literal (exact, upper case); false for any other text.
bool ErrTextToCode(std::u16string_view Text, Byte& Code);

// ---- Built-in functions -------------------------------------------------------

struct TCellFunctionData {
    Integer Index;              // the function id; equals the entry's position
    std::u16string Name;        // upper case; placeholders "NotAFunction<id>"
    Integer MinArgCount;
    Integer MaxArgCount;
    bool Volatile;
    TFmReturnType ReturnType;
    std::u16string ParamType;   // "V", "R" or "A" per argument, the last repeated; "-" none

    // The class argument Index (0-based) is converted to.
    TFmReturnType ParamClass(Integer Index) const;
};

inline constexpr Integer FuncNameCount = 368;
// The table indexed by function id.
const std::array<TCellFunctionData, FuncNameCount>& FuncNameArray();
// The id of the function named exactly Name; -1 when none.
Integer FindFunction(std::u16string_view Name);

// ---- Numbers -------------------------------------------------------------------

// The general form with 15 significant digits and "." ("0.5", "1E20", "1E-6").
std::string FmFloatToStr(long double Value);
// Formula text to a number, "." as decimal point; text that is no number, or a
// number beyond a double, raises EConvertError.
long double FmStrToFloat(const std::string& Text);
