/*
 * Text helpers for the workbook code: column letters, file lookup, number reading, case folding,
 * replacement outside quotes and date parsing. Case folding keeps byte lengths, which the
 * replacement relies on to use one position in two strings. For dates, the format text gives the
 * field order, a cursor class walks the input, and the entry function reports the value with a
 * matching cell format. Separators and AM/PM marks come from the shared FormatSettings(), so
 * results follow its current contents.
 */
#include "UWbMessages.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include "CodePage.h"

// Columns count from 1 and there is no zero digit, hence the Col - 1 in both parts. Column 27
// gives 26 / 26 = 1, "A", and 26 % 26 = 0, another "A": "AA". Column 702 gives "ZZ".
std::string EncodeColumn(Integer Col) {
    if (Col < 1) return "";
    if (Col <= 26) return std::string(1, static_cast<char>(64 + Col));
    return EncodeColumn((Col - 1) / 26) + static_cast<char>(65 + (Col - 1) % 26);
}

std::string SearchPathStr(const std::string& FileName) {
    namespace fs = std::filesystem;
    std::vector<std::string> Candidates{FileName};
    // The default extension only completes a name that has none of its own.
    if (!fs::path(FileName).has_extension()) Candidates.push_back(FileName + ".xls");
    for (const std::string& Candidate : Candidates) {
        std::error_code Ec;
        // With the error code overload, a path that cannot be examined counts as no match instead
        // of throwing, so the next candidate still gets its turn.
        if (!Candidate.empty() && fs::is_regular_file(fs::path(Candidate), Ec))
            return fs::absolute(fs::path(Candidate), Ec).lexically_normal().string();
    }
    throw EExcelException(ErrCantFindFile, {FileName});
}

bool TryStrToFloatInvariant(const std::string& S, double& Value) {
    std::size_t B = 0, E = S.size();
    while (B < E && S[B] == ' ') ++B;
    while (E > B && S[E - 1] == ' ') --E;
    const bool Plus = B < E && S[B] == '+';
    if (Plus) ++B;
    // from_chars reads a minus of its own: "+-5" is no number.
    if (B == E || (Plus && S[B] == '-')) return false;
    // from_chars also reads "inf" and "nan", which are no numbers here.
    for (std::size_t i = B; i < E; ++i) {
        const char C = S[i];
        if (!((C >= '0' && C <= '9') || C == '.' || C == 'e' || C == 'E' || C == '+' || C == '-'))
            return false;
    }
    double V = 0;
    const auto [Ptr, Ec] = std::from_chars(S.data() + B, S.data() + E, V);
    // Reading must reach the end of the trimmed text: "1.5-2" passes the character test but stops
    // at the second minus and is refused. Value is written only on success.
    if (Ec != std::errc() || Ptr != S.data() + E || !std::isfinite(V)) return false;
    Value = V;
    return true;
}

void GetLocaleFormatSettings(Integer, TFormatSettings&) {}
void EnsureAMPM(TFormatSettings&) {}
// Returns the shared settings themselves, so a change made through this reference also affects the
// parsing functions here.
TFormatSettings& GetDefaultLocaleFormatSettings() { return FormatSettings(); }

namespace {

char32_t UpperChar(char32_t C) {
    if (C >= U'a' && C <= U'z') return C - 32;
    if (C < 0x80) return C;
    // 0xF7 is the division sign, which sits among the lower case letters.
    if ((C >= 0xE0 && C <= 0xFE && C != 0xF7)) return C - 32;           // Latin-1
    if (C >= 0x100 && C <= 0x17F) {                                      // Latin Extended-A
        // These have no capital directly before them, so the pairing rule below would turn them
        // into unrelated letters.
        if (C == 0x131 || C == 0x138 || C == 0x149 || C == 0x17F) return C;
        // Capitals and small letters alternate, but in these two stretches the capital is the odd
        // code: 0x13A becomes 0x139, while elsewhere 0x101 becomes 0x100.
        const bool EvenIsLower = (C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E);
        if (EvenIsLower) return (C % 2 == 0) ? C - 1 : C;
        return (C % 2 == 1) ? C - 1 : C;
    }
    // 0x3C2 is the final sigma; 32 below it there is no letter.
    if (C >= 0x3B1 && C <= 0x3C9 && C != 0x3C2) return C - 32;          // Greek
    if (C >= 0x430 && C <= 0x44F) return C - 32;                         // Cyrillic
    if (C >= 0x450 && C <= 0x45F) return C - 80;
    if (C >= 0xFF41 && C <= 0xFF5A) return C - 32;                       // full-width Latin
    return C;
}

std::size_t Utf8Width(char32_t C) { return C < 0x80 ? 1 : C < 0x800 ? 2 : C < 0x10000 ? 3 : 4; }

}  // namespace

std::string WideUpperCase98(const std::string& S) {
    std::string Out;
    Out.reserve(S.size());
    std::size_t Pos = 0;
    while (Pos < S.size()) {
        const std::size_t Start = Pos;
        char32_t C = 0;
        if (!Utf8Decode(S, Pos, C)) {
            // Bytes that do not decode are copied unchanged, so damaged text keeps its length too.
            Out.append(S, Start, Pos - Start);
            continue;
        }
        const char32_t U = UpperChar(C);
        // A capital that needs a different number of bytes is not used and the original stays.
        // StringReplaceSkipQuotes would otherwise cut at wrong positions.
        if (Utf8Width(U) == Pos - Start)
            Utf8Append(Out, U);
        else
            Out.append(S, Start, Pos - Start);
    }
    return Out;
}

// Positions count from 1, for Start as well as the result, and -1 means not found. Looking for "b"
// in "abcb" from 3 gives 4.
Integer PosEx(const std::string& Part, const std::string& S, Integer Start) {
    if (Part.empty() || Start < 1 || static_cast<std::size_t>(Start) > S.size()) return -1;
    const std::size_t Found = S.find(Part, static_cast<std::size_t>(Start - 1));
    return Found == std::string::npos ? -1 : static_cast<Integer>(Found + 1);
}

std::string StringReplaceSkipQuotes(const std::string& S, const std::string& OldPattern,
                                    const std::string& NewPattern) {
    if (OldPattern.empty()) return S;
    // Upper-casing keeps byte lengths, so positions in Upper are positions in S.
    const std::string Upper = WideUpperCase98(S);
    const std::string UpperOld = WideUpperCase98(OldPattern);
    std::string Out;
    Out.reserve(S.size());
    bool InQuotes = false;
    std::size_t i = 0;
    while (i < S.size()) {
        // Quotes are handled before matching, so a pattern that begins with a quote is never
        // found. A doubled quote inside a quoted part flips the state twice and leaves it as it
        // was.
        if (S[i] == '"') {
            InQuotes = !InQuotes;
            Out += S[i++];
            continue;
        }
        if (!InQuotes && Upper.compare(i, UpperOld.size(), UpperOld) == 0) {
            Out += NewPattern;
            // Only the position in S advances, so the inserted text is not searched again and a
            // replacement containing the pattern cannot loop.
            i += UpperOld.size();
            continue;
        }
        Out += S[i++];
    }
    return Out;
}

std::string RemoveThousandSeparators(const std::string& S) {
    const char D = FormatSettings().DecimalSeparator;
    const char T = FormatSettings().ThousandSeparator;
    const std::size_t DPos = S.find(D);
    // A thousand separator after the decimal one is no grouping, so the text goes back unchanged,
    // separators included.
    if (DPos != std::string::npos && S.find(T, DPos) != std::string::npos) return S;
    if (!S.empty() && S[0] == T) return S;
    const Int64 L = static_cast<Int64>(DPos == std::string::npos ? S.size() : DPos);
    // Walks left from the end of the integer part in steps of four, P counting from 1. "1,234,567"
    // has L = 9, so positions 6 and 2 are checked and both hold a separator. A minus is accepted
    // too, as in "-123", where P is 1.
    for (Int64 P = L - 3; P > 0; P -= 4) {
        const char C = S[static_cast<std::size_t>(P - 1)];
        if (C != T && C != '-') return S;
    }
    std::string Out;
    Out.reserve(S.size());
    for (char C : S)
        if (C != T) Out += C;
    return Out;
}

// ---- Dates ------------------------------------------------------------------------

namespace {

// A cursor over the text being parsed. The reading methods move it past what they accept; after a
// failed sequence the caller must restore the position with SetPos before trying something else.
class TDateTextReader {
public:
    explicit TDateTextReader(const std::string& S) : FS(S) {}

    bool AtEnd() const { return FPos >= FS.size(); }
    char Peek() const { return FS[FPos]; }
    std::size_t Pos() const { return FPos; }
    void SetPos(std::size_t P) { FPos = P; }

    void SkipBlanks() {
        while (FPos < FS.size() && FS[FPos] == ' ') ++FPos;
    }

    // 1..MaxDigits decimal digits.
    bool Number(int MaxDigits, int& Value, int& Digits) {
        Value = 0;
        Digits = 0;
        while (FPos < FS.size() && FS[FPos] >= '0' && FS[FPos] <= '9') {
            // Too many digits is a failure, not a stop: the position then stays behind the digits
            // already taken.
            if (++Digits > MaxDigits) return false;
            Value = Value * 10 + (FS[FPos++] - '0');
        }
        return Digits > 0;
    }

    bool Char(char C) {
        if (FPos < FS.size() && FS[FPos] == C) {
            ++FPos;
            return true;
        }
        return false;
    }

    // Skips Word (ASCII letters compared without case) when it stands here.
    bool Word(const std::string& W) {
        // An empty word never matches, so a locale without AM/PM marks does not make every time
        // look marked.
        if (W.empty() || FS.size() - FPos < W.size()) return false;
        for (std::size_t i = 0; i < W.size(); ++i) {
            char A = FS[FPos + i], B = W[i];
            if (A >= 'a' && A <= 'z') A -= 32;
            if (B >= 'a' && B <= 'z') B -= 32;
            if (A != B) return false;
        }
        FPos += W.size();
        return true;
    }

private:
    // A reference, so the string must outlive the reader.
    const std::string& FS;
    std::size_t FPos = 0;
};

// 0 none, 1 AM, 2 PM.
int ReadAmPm(TDateTextReader& R) {
    const TFormatSettings& FS = FormatSettings();
    if (R.Word("AM") || R.Word(FS.TimeAMString)) return 1;
    if (R.Word("PM") || R.Word(FS.TimePMString)) return 2;
    return 0;
}

// h:mm or h:mm:ss, with an AM/PM mark before or after.
bool ReadTime(TDateTextReader& R, double& Time) {
    int AmPm = ReadAmPm(R);
    if (AmPm) R.SkipBlanks();
    int H = 0, M = 0, Sec = 0, Digits = 0;
    if (!R.Number(2, H, Digits) || !R.Char(':') || !R.Number(2, M, Digits)) return false;
    // Once a second colon is read, seconds are required: "10:30:" fails.
    if (R.Char(':') && !R.Number(2, Sec, Digits)) return false;
    if (!AmPm) {
        const std::size_t Before = R.Pos();
        R.SkipBlanks();
        AmPm = ReadAmPm(R);
        if (!AmPm) R.SetPos(Before);
    }
    // On the 12-hour clock 12 counts as 0 before the afternoon is added: 12 AM gives 0, 12 PM
    // gives 12 and 3 PM gives 15.
    if (AmPm) {
        if (H > 12) return false;
        if (H == 12) H = 0;
        if (AmPm == 2) H += 12;
    }
    if (H > 23 || M > 59 || Sec > 59) return false;
    // The result is a fraction of a day: 18:00 is 64800 / 86400 = 0.75.
    Time = (H * 3600.0 + M * 60.0 + Sec) / 86400.0;
    return true;
}

// Order of year, month and day in a date format: e.g. "ymd".
std::string DateOrder(const std::string& Fmt) {
    std::string Order;
    char Quote = 0;
    for (char C : Fmt) {
        if (Quote) {
            if (C == Quote) Quote = 0;
            continue;
        }
        if (C == '"' || C == '\'') {
            Quote = C;
            continue;
        }
        if (C >= 'A' && C <= 'Z') C += 32;
        // Only the first occurrence of each letter counts, so "dd/mm/yyyy" gives "dmy". Quoted
        // text is skipped above, and a format lacking one of the three falls back to "ymd".
        if ((C == 'y' || C == 'm' || C == 'd') && Order.find(C) == std::string::npos) Order += C;
    }
    return Order.size() == 3 ? Order : "ymd";
}

bool ReadDate(TDateTextReader& R, const std::string& Order, double& Date) {
    const char LocaleSep = FormatSettings().DateSeparator;
    int Parts[3] = {0, 0, 0};
    int YearDigits = 0;
    char Sep = 0;  // both separators must be the same character
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (R.AtEnd()) return false;
            const char C = R.Peek();
            if (!(C == '/' || C == '-' || C == '.' || C == LocaleSep) || (Sep && C != Sep)) return false;
            Sep = C;
            R.Char(C);
        }
        int Digits = 0;
        if (!R.Number(Order[i] == 'y' ? 4 : 2, Parts[i], Digits)) return false;
        if (Order[i] == 'y') YearDigits = Digits;
    }
    int Y = 0, M = 0, D = 0;
    for (int i = 0; i < 3; ++i) (Order[i] == 'y' ? Y : Order[i] == 'm' ? M : D) = Parts[i];
    // The digits typed decide, not the value: "29" becomes 2029 and "30" becomes 1930, but "0029"
    // stays year 29.
    if (YearDigits <= 2) Y += Y < 30 ? 2000 : 1900;
    TDateTime Value = 0;
    if (Y < 1 || !TryEncodeDate(static_cast<Word>(Y), static_cast<Word>(M), static_cast<Word>(D), Value))
        return false;
    Date = Value;
    return true;
}

bool ParseDateTimeText(const std::string& S, const std::string& Order, TDateTime& Value) {
    TDateTextReader R(S);
    R.SkipBlanks();
    double Date = 0, Time = 0;
    const std::size_t Start = R.Pos();
    bool GotDate = ReadDate(R, Order, Date);
    if (GotDate) {
        const std::size_t AfterDate = R.Pos();
        R.SkipBlanks();
        // A time needs at least one blank after the date. If none can be read, the position
        // returns to the end of the date and the check below refuses whatever is left over.
        if (R.AtEnd() || R.Pos() == AfterDate || !ReadTime(R, Time)) R.SetPos(AfterDate);
    } else {
        R.SetPos(Start);
        if (!ReadTime(R, Time)) return false;
    }
    R.SkipBlanks();
    if (!R.AtEnd()) return false;
    // Before day 0 the time fraction of a TDateTime still counts away from zero: 6:00 on day -2 is
    // -2.25, not -1.75.
    Value = Date < 0 ? Date - Time : Date + Time;
    return true;
}

// "AMPM" outside quotes becomes "AM/PM": the number-format spelling.
std::string TimeFormatForCells(const std::string& Fmt) {
    std::string Out;
    char Quote = 0;
    for (std::size_t i = 0; i < Fmt.size(); ++i) {
        const char C = Fmt[i];
        if (Quote) {
            if (C == Quote) Quote = 0;
        } else if (C == '"' || C == '\'') {
            Quote = C;
        } else if (UpperCase(Fmt.substr(i, 4)) == "AMPM") {
            Out += "AM/PM";
            // Together with the loop's own step this passes the four letters just replaced.
            i += 3;
            continue;
        }
        Out += C;
    }
    return Out;
}

}  // namespace

bool WbTryStrToDateTime(const std::string& S, TDateTime& Value, std::string& Format, bool& HasDate,
                        bool& HasTime, const std::string& DateFormat, const std::string& TimeFormat) {
    const TFormatSettings& FS = FormatSettings();
    const std::string DateFmt = DateFormat.empty() ? FS.ShortDateFormat : DateFormat;
    const std::string TimeFmt = TimeFormat.empty() ? TimeFormatForCells(FS.ShortTimeFormat) : TimeFormat;
    HasDate = false;
    HasTime = false;
    Format.clear();
    if (!ParseDateTimeText(S, DateOrder(DateFmt), Value)) return false;

    auto Contains = [&S](char C) { return S.find(C) != std::string::npos; };
    // A time alone is below 1, so the whole-day test keeps dots in a mark such as "a.m." from
    // making it a date. Value is already written here, so callers must go by the return value.
    HasDate = (Contains('.') || Contains('/') || Contains('-') || Contains(FS.DateSeparator)) &&
              std::trunc(Value) >= 1;
    HasTime = Contains(':') || Contains(FS.TimeSeparator);
    if (!HasDate && !HasTime) return false;
    if (HasDate) Format = DateFmt;
    if (HasTime) Format += (HasDate ? " " : "") + TimeFmt;
    return true;
}

std::string TryFormatDateTime(const std::string& Fmt, TDateTime Value) {
    return FormatDateTime(Fmt, Value);
}

std::string TryFormatDateTime1904(const std::string& Fmt, TDateTime Value, bool Dates1904) {
    // The same day has a serial number 1462 lower in the 1904 date system, so it is raised to the
    // 1900 count before formatting.
    return FormatDateTime(Fmt, Dates1904 ? Value + 1462 : Value);
}

// Moves all four edges and keeps the size; nothing is clamped, so the caller must keep the result
// within the sheet.
TXlsCellRange OffsetRange(const TXlsCellRange& Range, Integer Rows, Integer Cols) {
    TXlsCellRange R = Range;
    R.Top += Rows;
    R.Bottom += Rows;
    R.Left += Cols;
    R.Right += Cols;
    return R;
}

void InitializeNamedRange(TXlsNamedRange& Range) { Range = TXlsNamedRange(); }
