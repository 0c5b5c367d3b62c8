// The workbook interface's value types and the engine's shared text, number,
// date and range routines. Its message ids live in XlsMessages' TXlsMessageId.
#pragma once

#include <cstdint>
#include <string>

#include "SysUtils.h"
#include "Variants.h"
#include "XlsMessages.h"

// Fixed words of the interface.
inline constexpr const char* TxtTrue = "TRUE";
inline constexpr const char* TxtFalse = "FALSE";
inline constexpr const char* XlsEngineVersion = "2.6.26";

// ---- Value types of the workbook interface ------------------------------------
// Rows and columns are 1-based here unless a type says otherwise.

// A cell's value (empty, number, Boolean, string, date as number, or an error
// text such as "#N/A") with its format; XF -1 means no format is given.
struct TXlsCellValue {
    Variant Value;
    Integer XF = -1;
};

struct TXlsCellRange {
    Integer Left = 0;    // first column
    Integer Top = 0;     // first row
    Integer Right = 0;   // last column
    Integer Bottom = 0;  // last row
};

struct TXlsNamedRange {
    std::string Name;
    std::string RangeFormula;
    Integer OptionFlags = 0;  // low 16 bits become the NAME record's option word
    Integer NameSheet = 0;    // 1-based; 0 or less: workbook-wide
};

// A picture's placement: offsets are fractions of the cell, 0..1024 across a
// column and 0..255 down a row.
struct TImageProperties {
    Integer Col1 = 0;
    Integer dx1 = 0;
    Integer Row1 = 0;
    Integer dy1 = 0;
    Integer Col2 = 0;
    Integer dx2 = 0;
    Integer Row2 = 0;
    Integer dy2 = 0;
    std::string FileName;  // not read by the engine's own operations
};

// Layout of the drawing layer's client anchor.
struct TClientAnchor {
    Word Flag = 0;
    Word Col1 = 0;
    Word Dx1 = 0;
    Word Row1 = 0;
    Word Dy1 = 0;
    Word Col2 = 0;
    Word Dx2 = 0;
    Word Row2 = 0;
    Word Dy2 = 0;
};

// One rich-text run: the first character it formats and its font.
struct TRTFRun {
    Word FirstChar = 0;
    Word FontIndex = 0;
};

enum TWbAnchorType { at_MoveAndResize, at_MoveAndDontResize, at_DontMoveAndDontResize };
enum TXlsImgTypes { xli_Emf, xli_Wmf, xli_Jpeg, xli_Png, xli_Bmp, xli_Unknown };
enum TXlsSheetVisible { sv_Visible, sv_Hidden, sv_VeryHidden };
enum THyperLinkType { hl_URL, hl_LocalFile, hl_UNC, hl_CurrentWorkbook };

struct THyperLink {
    THyperLinkType LinkType = hl_URL;
    std::string Description;
    std::string Frame;
    std::string Location;
    std::string Target;
    std::string ScreenTip;
};

// ---- Text, numbers and dates --------------------------------------------------

// Column letters of a 1-based column: 1 "A", 26 "Z", 27 "AA", 256 "IV"; "" below 1.
std::string EncodeColumn(Integer Col);

// The full path of FileName, tried as given and then, when the name has no
// extension, with ".xls" appended, relative to the current folder;
// ErrCantFindFile when none exists.
std::string SearchPathStr(const std::string& FileName);

// A number with "." as the decimal separator whatever the locale says; the whole
// text (blanks around it allowed) must convert.
bool TryStrToFloatInvariant(const std::string& S, double& Value);

// The engine renders every locale with the user's own settings: these keep
// their place in the flow but change nothing.
void GetLocaleFormatSettings(Integer LocaleId, TFormatSettings& Settings);
void EnsureAMPM(TFormatSettings& Settings);
// The engine's one shared settings record (the process-wide one).
TFormatSettings& GetDefaultLocaleFormatSettings();

// Upper case of letters beyond ASCII too (Latin-1, Latin Extended-A, Greek,
// Cyrillic, full-width Latin); the byte length never changes.
std::string WideUpperCase98(const std::string& S);

// First 1-based byte position at or after Start where Part occurs in S; -1 when
// none (also for an empty Part).
Integer PosEx(const std::string& Part, const std::string& S, Integer Start = 1);

// Replaces OldPattern (compared in upper case) by NewPattern outside double
// quotes; everything else is copied as it stands.
std::string StringReplaceSkipQuotes(const std::string& S, const std::string& OldPattern,
                                    const std::string& NewPattern);

// Drops the locale's thousand separators when they all stand at thousands places
// of the integer part; any other text comes back unchanged.
std::string RemoveThousandSeparators(const std::string& S);

// Reads a date ("y/m/d" in the order of the date format, with "/", "-" or "."),
// a time ("h:mm" or "h:mm:ss", with AM/PM or 午前/午後 before or after), or a date
// followed by a time. Format receives the date format, the time format, or both
// joined by a blank, for what the text held. Empty DateFormat / TimeFormat take
// the locale's short formats.
bool WbTryStrToDateTime(const std::string& S, TDateTime& Value, std::string& Format, bool& HasDate,
                        bool& HasTime, const std::string& DateFormat = "",
                        const std::string& TimeFormat = "");

std::string TryFormatDateTime(const std::string& Fmt, TDateTime Value);
// As TryFormatDateTime; a 1904-system serial is moved to the 1900 system first.
// Renders with the process-wide settings, which every engine copy equals.
std::string TryFormatDateTime1904(const std::string& Fmt, TDateTime Value, bool Dates1904);

TXlsCellRange OffsetRange(const TXlsCellRange& Range, Integer Rows, Integer Cols);
void InitializeNamedRange(TXlsNamedRange& Range);
