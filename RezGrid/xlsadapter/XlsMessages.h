// The workbook engine's message table, its exception class, the record header
// and the small byte-level helpers that every record reader shares.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "SysUtils.h"

// Every text the engine raises, the record layer's (this unit) and the workbook
// interface's (UWbMessages) alike, so that one exception type can say which
// message it carries without comparing strings.
enum TXlsMessageId : int {
    // record layer
    ErrFileIsNotXLS,
    ErrExcelInvalid,
    ErrCantWrite,
    ErrStreamNotFound,
    ErrWrongExcelRecord,
    ErrBadToken,
    ErrBadFormula,
    ErrReadingRecord,
    ErrInvalidVersion,
    ErrTooManyEntries,
    ErrSectionNotLoaded,
    ErrInvalidContinue,
    ErrInvalidCF,
    ErrDuplicatedSheetName,
    ErrDupRow,
    ErrRowMissing,
    ErrBadCopyRows,
    ErrInvalidSheetNo,
    ErrEscherNotLoaded,
    ErrLoadingEscher,
    ErrBStroreDuplicated,
    ErrDgDuplicated,
    ErrDggDuplicated,
    ErrsolverDuplicated,
    ErrChangingEscher,
    ErrInternal,
    ErrCantCopyPictFmla,
    ErrInvalidErrStr,
    ErrInvalidCellValue,
    ErrCantWriteToFile,
    ErrShrFmlaNotFound,
    ErrInvalidStrLenLength,
    ErrInvalidStringRecord,
    ErrNotImplemented,
    ErrTooManyPageBreaks,
    ErrInvalidRow,
    ErrInvalidCol,
    ErrXlsIndexOutBounds,
    ErrFileIsPasswordProtected,
    ErrHiddenSheetSelected,
    ErrNoSheetVisible,
    ErrCantDeleteSheetWithMacros,
    // formula text
    ErrNotAString,
    ErrUnexpectedEof,
    ErrUnexpectedChar,
    ErrUnterminatedString,
    ErrMissingParen,
    ErrFormulaTooLong,
    ErrUnexpectedId,
    ErrFunctionNotFound,
    ErrInvalidNumberOfParams,
    ErrFormulaStart,
    ErrInvalidSheet,
    ErrArrayFormulasUnsupported,
    ErrStringStackEmpty,
    ErrWhiteSpaceStackEmpty,
    // workbook interface (UWbMessages)
    ErrIndexOutBounds,
    ErrCantFindFile,
    ErrNoOpenFile,
    ErrNoRezStrGrid,
    ErrInvalidSheetName,
    ErrInvalidNameForARange,
    ErrBadName,
    ErrBadCF,
    ErrBadChartFormula,
    ErrFormulaInvalid,
    ErrNeedPngImage,
    ErrUnsupportedDrawingRecord,
    XlsMessageCount  // not a message
};

// The text of a message as shipped, placeholders unfilled ("%s", "%d", "%x",
// "%2x"). Looked up at each use so a translated table can stand in later.
const std::string& XlsMessageText(TXlsMessageId Id);

// The message filled with Format; the arguments follow the placeholders in order.
std::string XlsFormatMessage(TXlsMessageId Id, const std::vector<TVarRec>& Args = {});

// Every engine error. MessageId() tells which message it carries; Message() is
// the filled text a user sees.
class EExcelException : public Exception {
public:
    explicit EExcelException(TXlsMessageId Id, const std::vector<TVarRec>& Args = {})
        : Exception(XlsFormatMessage(Id, Args)), FMessageId(Id) {}
    TXlsMessageId MessageId() const noexcept { return FMessageId; }

private:
    TXlsMessageId FMessageId;
};

// Fixed words written into or read from workbooks; not translated, since files
// depend on them.
inline constexpr const char* WorkbookStrS = "Workbook";   // main stream of the compound file
inline constexpr const char* BaseSheetName = "Sheet";
inline constexpr const char* xlerr_Null = "#NULL!";
inline constexpr const char* xlerr_Div0 = "#DIV/0!";
inline constexpr const char* xlerr_Value = "#VALUE!";
inline constexpr const char* xlerr_Ref = "#REF!";
inline constexpr const char* xlerr_Name = "#NAME?";
inline constexpr const char* xlerr_Num = "#NUM!";
inline constexpr const char* xlerr_NA = "#N/A";

// The BIFF record header: record id, then the size of the data that follows.
struct TRecordHeader {
    Word Id = 0;
    Word Size = 0;
};

class TNameRecordList;

// What sheet insertion, copying and deletion hand to records and formulas.
struct TSheetInfo {
    Integer InsSheet = 0;      // the sheet being inserted or changed
    Integer FormulaSheet = 0;  // the sheet whose formulas are being rewritten
    // External-reference index -> sheet (or -1), and sheet -> index; empty when
    // the walk has no references to map.
    std::function<Integer(Integer)> GetSheet;
    std::function<Integer(Integer)> SetSheet;
    // True when an external-reference index points into this workbook, so a
    // NameX token through it names one of this workbook's names.
    std::function<bool(Integer)> IsLocalIxti;
    TNameRecordList* Names = nullptr;  // borrowed; may be null
};

// ---- Record data ------------------------------------------------------------
// Positions are 0-based; words are little-endian. A read or write that does not
// fit in the data raises ErrExcelInvalid instead of touching memory outside it.

using WideString = std::u16string;

// Inline: every cell read and written asks for its row and column this way.
[[noreturn]] void ThrowOutsideRecordData();  // raises ErrExcelInvalid
inline bool FitsRecordData(std::size_t Size, Int64 Pos, Int64 Count)
{
    return Pos >= 0 && static_cast<std::uint64_t>(Pos) <= Size &&
           static_cast<std::uint64_t>(Count) <= Size - static_cast<std::uint64_t>(Pos);
}
inline Word GetWord(std::span<const Byte> Data, Int64 Pos)
{
    if (!FitsRecordData(Data.size(), Pos, 2)) ThrowOutsideRecordData();
    return static_cast<Word>(Data[Pos] | (Data[Pos + 1] << 8));
}
inline std::uint32_t GetLongWord(std::span<const Byte> Data, Int64 Pos)
{
    if (!FitsRecordData(Data.size(), Pos, 4)) ThrowOutsideRecordData();
    return static_cast<std::uint32_t>(Data[Pos]) | (static_cast<std::uint32_t>(Data[Pos + 1]) << 8) |
           (static_cast<std::uint32_t>(Data[Pos + 2]) << 16) | (static_cast<std::uint32_t>(Data[Pos + 3]) << 24);
}
inline void SetWord(std::span<Byte> Data, Int64 Pos, Word Value)
{
    if (!FitsRecordData(Data.size(), Pos, 2)) ThrowOutsideRecordData();
    Data[Pos] = static_cast<Byte>(Value);
    Data[Pos + 1] = static_cast<Byte>(Value >> 8);
}
inline void SetLongWord(std::span<Byte> Data, Int64 Pos, std::uint32_t Value)
{
    if (!FitsRecordData(Data.size(), Pos, 4)) ThrowOutsideRecordData();
    for (int i = 0; i < 4; ++i) Data[Pos + i] = static_cast<Byte>(Value >> (8 * i));
}

// Add Offset to the counter stored there; a result below 0, above Max or beyond
// what the field holds raises ErrTooManyEntries and leaves the data as it was.
void IncWord(std::span<Byte> Data, Int64 Pos, Int64 Offset, Int64 Max);
void IncByte(std::span<Byte> Data, Int64 Pos, Int64 Offset, Int64 Max);
// Wraps at 32 bits without a check.
void IncLongWord(std::span<Byte> Data, Int64 Pos, Int64 Offset);
// W += Offset; a sum above Max (or 65535) or below 0 raises ErrTooManyEntries,
// W unchanged.
void IncMax(Word& W, Int64 Offset, Int64 Max);
// W += Offset, clamped to Min..Max.
void IncMaxMin(Word& W, Int64 Offset, Int64 Max, Int64 Min);

// Total byte size of the BIFF8 string at Pos: its count (a byte, a word when
// Is16BitLen, or none when UseExtStrLen gives ExtStrLen), option byte, run
// count, extended-block size, characters, runs and extended block.
Int64 GetStrLen(bool Is16BitLen, std::span<const Byte> Data, Int64 Pos, bool UseExtStrLen,
                Word ExtStrLen);
// Reads the characters of that string (8-bit ones become the code units of the
// same value) and its total size; runs and extended block are skipped.
void GetSimpleString(bool Is16BitLen, std::span<const Byte> Data, Int64 Pos, bool UseExtStrLen,
                     Word ExtStrLen, WideString& St, Int64& StSize);

bool IsWide(const WideString& W);                               // any unit >= 256
std::string WideStringToStringNoCodePage(const WideString& W);  // low byte of each unit
WideString StringToWideStringNoCodePage(const std::string& S);  // each byte one unit
// One byte per character from Pos: the unit when below 256, else '?'.
void CompressBestUnicode(const WideString& W, std::span<Byte> Data, Int64 Pos);
