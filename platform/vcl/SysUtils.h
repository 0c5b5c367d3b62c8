// System and SysUtils routines of the class library, with the fixed Japanese
// locale of this build. Strings are UTF-8.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

using Integer = int;
using Cardinal = unsigned int;
using Int64 = std::int64_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using TDateTime = double;  // days since 1899-12-30, time as the fraction

// Root of the class library's object hierarchy: list slots, Sender arguments
// and owner trees hold TObject pointers.
class TObject {
public:
    virtual ~TObject() = default;
};

// ---- Exceptions --------------------------------------------------------

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    ~Exception() override = default;
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define VCL_EXCEPTION(Name, Base)         \
    class Name : public Base {            \
    public:                               \
        using Base::Base;                 \
    }

VCL_EXCEPTION(EAbort, Exception);
VCL_EXCEPTION(EConvertError, Exception);
VCL_EXCEPTION(EOutOfMemory, Exception);
VCL_EXCEPTION(EOutOfResources, EOutOfMemory);  // the window system refused a resource or an item
VCL_EXCEPTION(EInOutError, Exception);
VCL_EXCEPTION(EListError, Exception);
VCL_EXCEPTION(EStringListError, Exception);
VCL_EXCEPTION(EStreamError, Exception);
VCL_EXCEPTION(EFileStreamError, EStreamError);
VCL_EXCEPTION(EFOpenError, EFileStreamError);
VCL_EXCEPTION(EFCreateError, EFileStreamError);
VCL_EXCEPTION(EReadError, EStreamError);
VCL_EXCEPTION(EWriteError, EStreamError);
VCL_EXCEPTION(EMathError, Exception);
VCL_EXCEPTION(EZeroDivide, EMathError);
VCL_EXCEPTION(EInvalidOp, EMathError);
// A broken internal state that the code checks for; the message says which.
VCL_EXCEPTION(EAssertionFailed, Exception);
inline void Assert(bool Condition, const std::string& Message)
{
    if (!Condition) throw EAssertionFailed(Message);
}
VCL_EXCEPTION(EOverflow, EMathError);
VCL_EXCEPTION(ERangeError, Exception);
VCL_EXCEPTION(EIntOverflow, Exception);
VCL_EXCEPTION(EInvalidCast, Exception);
VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EVariantError, Exception);
VCL_EXCEPTION(EAbstractError, Exception);  // a virtual method that the object does not provide
VCL_EXCEPTION(ECodePageError, Exception);  // text that the target code page cannot hold

// Raises EAbort "Operation aborted": the class library's silent exception.
[[noreturn]] void Abort();

// ---- Locale --------------------------------------------------------------

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ',';
    std::string ShortDateFormat = "yyyy/mm/dd";
    std::string LongDateFormat = "yyyy'年'm'月'd'日'";
    std::string ShortTimeFormat = "h:mm";
    std::string LongTimeFormat = "h:mm:ss";
    std::string TimeAMString = "午前";
    std::string TimePMString = "午後";
    std::string CurrencyString = "¥";
    Byte CurrencyFormat = 0;     // "¥1"
    Byte NegCurrFormat = 1;      // "-¥1"
    Byte CurrencyDecimals = 0;
    std::string ShortMonthNames[12] = {"1月", "2月", "3月", "4月", "5月", "6月",
                                       "7月", "8月", "9月", "10月", "11月", "12月"};
    std::string LongMonthNames[12] = {"1月", "2月", "3月", "4月", "5月", "6月",
                                      "7月", "8月", "9月", "10月", "11月", "12月"};
    std::string ShortDayNames[7] = {"日", "月", "火", "水", "木", "金", "土"};  // from Sunday
    std::string LongDayNames[7] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                   "木曜日", "金曜日", "土曜日"};
    int TwoDigitYearCenturyWindow = 50;  // "24" read as a year lies within 50 years of now
};

// The process-wide settings: the fixed Japanese defaults (tests may change a copy).
TFormatSettings& FormatSettings();

// ---- Format ---------------------------------------------------------------

// One argument of Format, as the class library's "array of const".
struct TVarRec {
    enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtChar, vtBoolean, vtPointer };
    Kind VType;
    Int64 VInt64 = 0;
    long double VExtended = 0;
    std::string VString;
    const void* VPointer = nullptr;

    TVarRec(int v) : VType(vtInteger), VInt64(v) {}
    TVarRec(unsigned v) : VType(vtInt64), VInt64(v) {}
    TVarRec(long v) : VType(vtInt64), VInt64(v) {}
    TVarRec(long long v) : VType(vtInt64), VInt64(v) {}
    TVarRec(unsigned long v) : VType(vtInt64), VInt64(static_cast<Int64>(v)) {}
    TVarRec(unsigned long long v) : VType(vtInt64), VInt64(static_cast<Int64>(v)) {}
    TVarRec(double v) : VType(vtExtended), VExtended(v) {}
    TVarRec(float v) : VType(vtExtended), VExtended(v) {}
    TVarRec(long double v) : VType(vtExtended), VExtended(v) {}
    TVarRec(const char* v) : VType(vtString), VString(v ? v : "") {}
    TVarRec(std::string v) : VType(vtString), VString(std::move(v)) {}
    TVarRec(char v) : VType(vtChar), VString(1, v) {}
    TVarRec(bool v) : VType(vtBoolean), VInt64(v) {}
    TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
};

// Format("%d of %s", {3, "x"}): %d %u %s %x %e %f %g %n %m %p with index
// ("%1:s"), "-" flag, width and precision ("*" takes an argument). An argument of
// the wrong kind, a missing argument or a bad specifier raise EConvertError.
// Width and %s precision count characters, not bytes. A leading "0" in the width
// is part of the width (pads with blanks); zero-padding of integers is "%.8d".
// Precision of %f and %n is decimals: %n defaults to 2, %f to 6 ("%02f" shows
// 25.2000007629395 as 25.200001); %e and %g take significant digits (default 15).
// Floats are rounded half away from zero on their 18-digit decimal form, so
// Format("%.2f", {2.675}) is "2.67": the double nearest 2.675 lies below it.
std::string Format(const std::string& Fmt, std::initializer_list<TVarRec> Args);
std::string Format(const std::string& Fmt, const std::vector<TVarRec>& Args);

// ---- Numbers and text -------------------------------------------------------

std::string IntToStr(Int64 Value);
std::string IntToHex(Int64 Value, int Digits);
// Leading blanks, a sign, decimal digits or hex after "$" or "0x"; nothing may
// follow. Decimal values must fit 32 bits; hex may fill them ("$FFFFFFFF" is -1).
int StrToInt(const std::string& S);                 // EConvertError "'%s' is not a valid integer value"
int StrToIntDef(const std::string& S, int Default);
bool TryStrToInt(const std::string& S, int& Value);
Int64 StrToInt64(const std::string& S);
Int64 StrToInt64Def(const std::string& S, Int64 Default);
bool TryStrToInt64(const std::string& S, Int64& Value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Blanks around, a sign, digits with the locale decimal separator, an optional
// exponent; no thousands separators.
double StrToFloat(const std::string& S);            // EConvertError "'%s' is not a valid floating point value"
double StrToFloatDef(const std::string& S, double Default);
bool TryStrToFloat(const std::string& S, double& Value);
bool TryStrToFloat(const std::string& S, long double& Value);
std::string FloatToStr(long double Value);          // 15 significant digits, general form: "1E20"
// Precision = significant digits (at most 18); Digits = decimals for ffFixed,
// ffNumber, ffCurrency, minimum exponent digits (0-4) for ffGeneral, ffExponent.
// ffGeneral is fixed unless the integer part needs more than Precision digits
// or the value is below 0.00001; its exponent has no "+" ("1E20").
std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits);
// Pictures: 0 # . , E+00 E-00 'literal' "literal", up to three sections
// "positive;negative;zero" (an empty section falls back to the first). An
// empty first section, or a value with more than 18 integer digits under a
// picture without exponent, gives FloatToStr's general form.
std::string FormatFloat(const std::string& Picture, long double Value);
bool StrToBool(const std::string& S);
std::string BoolToStr(bool B, bool UseBoolStrs = false);

int Round(long double X);        // half to even; EIntOverflow beyond int
Int64 Round64(long double X);
Int64 Trunc(long double X);
long double Frac(long double X);
long double Int(long double X);

std::string Trim(const std::string& S);             // drops control characters and blanks
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);
std::string UpperCase(const std::string& S);        // ASCII letters only
std::string LowerCase(const std::string& S);
std::string AnsiUpperCase(const std::string& S);    // also full-width Latin letters
std::string AnsiLowerCase(const std::string& S);
int CompareStr(const std::string& S1, const std::string& S2);
int CompareText(const std::string& S1, const std::string& S2);   // ASCII case folded
// The Ansi comparisons order text by code point (the byte order of UTF-8);
// AnsiCompareText first folds ASCII and full-width Latin letters to upper case.
int AnsiCompareStr(const std::string& S1, const std::string& S2);
int AnsiCompareText(const std::string& S1, const std::string& S2);
bool SameText(const std::string& S1, const std::string& S2);
bool AnsiSameText(const std::string& S1, const std::string& S2);
std::string StringOfChar(char C, int Count);
std::string QuotedStr(const std::string& S);
std::string AnsiQuotedStr(const std::string& S, char Quote);
std::string AnsiDequotedStr(const std::string& S, char Quote);
std::string StringReplace(const std::string& S, const std::string& OldPattern,
                          const std::string& NewPattern, bool ReplaceAll, bool IgnoreCase);
// Every line break (CR LF, LF CR, a lone CR or a lone LF) becomes CR LF.
std::string AdjustLineBreaks(const std::string& S);
// 1-based byte positions in the UTF-8 text, as the class library counts them;
// Pos gives 0 when absent. Copy clips Index and Count to the string.
int Pos(const std::string& SubStr, const std::string& S);
std::string Copy(const std::string& S, int Index, int Count);

// ---- Dates and times ------------------------------------------------------------

TDateTime EncodeDate(Word Year, Word Month, Word Day);   // EConvertError on an invalid date
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
int DayOfWeek(TDateTime Date);                      // 1 = Sunday
bool IsLeapYear(Word Year);
int DaysInAMonth(Word Year, Word Month);
TDateTime IncMonth(TDateTime Date, int NumberOfMonths = 1);
TDateTime Date();
TDateTime Time();
TDateTime Now();
// Tokens, any letter case: yy yyyy m mm mmm mmmm d dd ddd dddd ddddd dddddd
// h hh n nn s ss z zzz t tt c am/pm a/p ampm, "/" and ":" as the locale's
// separators, 'text' and "text" literal. m or mm right after an hour is the
// minute; an AM/PM token anywhere puts the hours on the 12-hour clock.
std::string FormatDateTime(const std::string& Format, TDateTime DateTime);
std::string DateToStr(TDateTime Date);
std::string TimeToStr(TDateTime Time);
std::string DateTimeToStr(TDateTime DateTime);
// Strict: "y/m/d" (or "m/d" in the current year) in the order and with the
// separator of ShortDateFormat; time "h:m[:s[.z]]" with an optional AM/PM string.
// EConvertError "'%s' is not a valid date" / "time" / "date and time".
TDateTime StrToDate(const std::string& S);
TDateTime StrToTime(const std::string& S);
TDateTime StrToDateTime(const std::string& S);
bool TryStrToDate(const std::string& S, TDateTime& Value);
bool TryStrToTime(const std::string& S, TDateTime& Value);
bool TryStrToDateTime(const std::string& S, TDateTime& Value);

// ---- Files ------------------------------------------------------------------------

constexpr char PathDelim = '/';
std::string ExtractFilePath(const std::string& FileName);   // with the trailing delimiter
std::string ExtractFileDir(const std::string& FileName);    // without it
std::string ExtractFileName(const std::string& FileName);
std::string ExtractFileExt(const std::string& FileName);    // with the dot
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);
std::string IncludeTrailingPathDelimiter(const std::string& S);
std::string ExcludeTrailingPathDelimiter(const std::string& S);
std::string ExpandFileName(const std::string& FileName);
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Directory);
// A and B name one file or folder as the file system has it: through links,
// ".." and a letter case a folding file system ignores. Names not there yet
// are the same name in the same folder; one there and one not are two.
bool SameFile(const std::string& A, const std::string& B);
bool ForceDirectories(const std::string& Dir);
bool DeleteFile(const std::string& FileName);
bool RenameFile(const std::string& OldName, const std::string& NewName);  // replaces NewName
std::string GetCurrentDir();
// The folder of the running program, with a trailing delimiter.
std::string ExecutableDir();
