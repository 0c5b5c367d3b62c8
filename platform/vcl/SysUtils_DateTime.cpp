// Dates and times: days since 1899-12-30, the time of day as the fraction.
#include "SysUtils.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace {

// Converts between TDateTime values, calendar fields and text. Decoding passes through Split,
// which turns a value into a day count and milliseconds, and DaysToDate, which turns the day count
// into year, month and day; encoding goes back through CivilDays. FormatDateTime runs a format
// string through DateTimeWriter, while the StrTo functions read text with ReadDate and ReadTime
// and join the two parts with Compose. Separators, names and default formats come from
// FormatSettings() at the time of the call. The Try functions report bad input with false, and
// their throwing counterparts raise EConvertError.
constexpr long long MSecsPerDay = 86400000;
constexpr double MaxDateTime = 2958466.0;  // 9999-12-31 + 1

// Days from 0001-01-01 (day 1) of the proleptic Gregorian calendar.
long long CivilDays(int Year, int Month, int Day)
{
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long long y = Year - 1;
    // Counts 365 days for each full year before this one, adds the leap days among those years,
    // then the days before the month. For 1899-12-30 this gives 692770 + 474 - 18 + 4 + 334 + 30 =
    // 693594.
    long long days = y * 365 + y / 4 - y / 100 + y / 400 + before[Month - 1] + Day;
    // The leap day of the year itself counts only from March on, because the table holds the month
    // starts of a common year.
    if (Month > 2 && IsLeapYear(static_cast<Word>(Year)))
        ++days;
    return days;
}

// Distance between the two day counts: subtracting it from a CivilDays result gives the whole part
// of a TDateTime, and adding it goes back.
const long long DateDelta = CivilDays(1899, 12, 30);

// Whole days (toward zero) and milliseconds of the time of day; false when the
// value lies outside years 1-9999.
bool Split(TDateTime Value, long long& Days, long long& MSecs)
{
    // This test must come before llround, whose result is unspecified for NaN, infinity or a value
    // too large for long long. On this path Days and MSecs are not set, so callers must not read
    // them after false.
    if (!std::isfinite(Value) || std::fabs(Value) > MaxDateTime)
        return false;
    // Rounds to the nearest millisecond before splitting, so a time just short of midnight carries
    // into the day count instead of giving 24 hours. Taking the absolute value makes the fraction
    // count forward even before day 0: -1.25 gives 1 day and 21600000 ms, which becomes day -1 at
    // 06:00.
    const long long total = std::llround(std::fabs(static_cast<long double>(Value)) * MSecsPerDay);
    Days = total / MSecsPerDay;
    MSecs = total % MSecsPerDay;
    if (Value < 0)
        Days = -Days;
    return Days + DateDelta >= 1;
}

void DaysToDate(long long Days, Word& Year, Word& Month, Word& Day)
{
    long long serial = Days + DateDelta;  // 1 = 0001-01-01
    // 400-year cycles, then centuries, 4-year cycles and years.
    long long d = serial - 1;
    // 146097 is the number of days in 400 Gregorian years. Day 0 has d = 693593, which holds 4
    // such cycles, so y starts at 1601 and 109205 days remain.
    long long y = 1 + 400 * (d / 146097);
    d %= 146097;
    long long c = d / 36524;
    // The last century of a cycle has 36525 days, one more than the divisor. On its last day the
    // division gives 4, which would run into the next cycle, so it is held at 3.
    if (c == 4)
        c = 3;
    y += 100 * c;
    d -= c * 36524;
    y += 4 * (d / 1461);
    d %= 1461;
    long long n = d / 365;
    // The same holds for 31 December of a leap year: d is 1460 there and 1460 / 365 is 4, although
    // the day still belongs to the fourth year of the group.
    if (n == 4)
        n = 3;
    y += n;
    d -= n * 365;
    int m = 1;
    // d is now the zero-based day of the year, so the loop ends by December. For day 0 it starts
    // at 363, loses 334 for January to November, and leaves 29, which is 30 December.
    while (d >= DaysInAMonth(static_cast<Word>(y), static_cast<Word>(m))) {
        d -= DaysInAMonth(static_cast<Word>(y), static_cast<Word>(m));
        ++m;
    }
    Year = static_cast<Word>(y);
    Month = static_cast<Word>(m);
    Day = static_cast<Word>(d + 1);
}

TDateTime Compose(TDateTime Date, TDateTime Time)
{
    // Before day 0 the time has to move the value away from zero, matching how Split reads it: day
    // -1 at 06:00 is -1 - 0.25 = -1.25, whereas -0.75 would read as day 0 at 18:00.
    return Date >= 0 ? Date + Time : Date - Time;
}

}  // namespace

bool IsLeapYear(Word Year)
{
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInAMonth(Word Year, Word Month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 or 13 gives 0 days rather than reading outside the table.
    if (Month < 1 || Month > 12)
        return 0;
    return days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date)
{
    // The month is checked before DaysInAMonth is used as the limit for the day, and before
    // CivilDays indexes its table with it. On failure Date keeps its old value.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    Date = static_cast<TDateTime>(CivilDays(Year, Month, Day) - DateDelta);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day)
{
    TDateTime d;
    if (!TryEncodeDate(Year, Month, Day, d))
        throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time)
{
    // 24:00 and second 60 are refused, so an encoded time is always below 1.
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000)
        return false;
    // The double constants keep the sum and the division in floating point; integer division would
    // turn every time into 0. 06:00 gives 21600000 / 86400000 = 0.25.
    Time = ((Hour * 3600000.0) + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec)
{
    TDateTime t;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t))
        throw EConvertError("Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day)
{
    long long days, msecs;
    if (!Split(Date, days, msecs)) {
        // Three zeros mark a value outside the range. No valid date has year 0, so IncMonth can
        // detect the failure by testing the year alone.
        Year = Month = Day = 0;
        return;
    }
    DaysToDate(days, Year, Month, Day);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec)
{
    long long days, msecs;
    // An unusable value decodes as midnight; Split may have left msecs unset, so it has to be
    // assigned here.
    if (!Split(Time, days, msecs))
        msecs = 0;
    Hour = static_cast<Word>(msecs / 3600000);
    Min = static_cast<Word>(msecs / 60000 % 60);
    Sec = static_cast<Word>(msecs / 1000 % 60);
    MSec = static_cast<Word>(msecs % 1000);
}

int DayOfWeek(TDateTime Date)
{
    long long days, msecs;
    // 0 means no valid date; otherwise the result runs from 1 for Sunday to 7 for Saturday.
    if (!Split(Date, days, msecs))
        return 0;
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((days + DateDelta) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime Date, int NumberOfMonths)
{
    Word y, m, d;
    DecodeDate(Date, y, m, d);
    if (y == 0)
        throw EConvertError("Invalid argument to date encode");
    // Counts months from year 0, so that one division carries years in both directions. January
    // 2024 plus 1 is 24288 + 1 = 24289, which gives year 2024 and remainder 1, thus February.
    long long months = static_cast<long long>(y) * 12 + (m - 1) + NumberOfMonths;
    // 12 is January of year 1, the first month that can be encoded. Checking here, before the
    // narrowing to Word, keeps a large or negative count from wrapping into a valid year.
    if (months < 12 || months >= 10000LL * 12)
        throw EConvertError("Invalid argument to date encode");
    const auto year = static_cast<Word>(months / 12);
    const auto month = static_cast<Word>(months % 12 + 1);
    const int last = DaysInAMonth(year, month);
    // A day the target month lacks becomes its last day: 31 January 2024 plus one month is 29
    // February. Going back a month then gives 29 January, so the step can't always be undone.
    const TDateTime date = EncodeDate(year, month, d > last ? static_cast<Word>(last) : d);
    // The fraction is taken without its sign because Compose chooses the sign from the new date,
    // which may lie on the other side of day 0.
    return Compose(date, std::fabs(Date - std::trunc(Date)));
}

TDateTime Now()
{
    timeval tv;
    // Date and time come from one clock reading, so a midnight between two readings can't mix the
    // fields of different days.
    gettimeofday(&tv, nullptr);
    const time_t seconds = tv.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    // Plain addition is enough as long as the clock gives a date from day 0 on; the result is
    // local time. A leap second reported as 60 is lowered to 59, since EncodeTime would throw on
    // it.
    return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                      static_cast<Word>(local.tm_mday)) +
           EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                      static_cast<Word>(local.tm_sec > 59 ? 59 : local.tm_sec),
                      static_cast<Word>(tv.tv_usec / 1000));
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    // Both terms use the same reading; calling Now twice could subtract one day from another
    // around midnight.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

// ---- FormatDateTime ----------------------------------------------------------------

namespace {

char Upper(char c)
{
    // Changes ASCII letters only, whatever the C locale, and leaves the bytes of UTF-8 sequences
    // alone.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithText(const std::string& S, std::size_t At, const char* Word)
{
    // Only S is folded to upper case, so Word must be given in capitals. Text that ends before
    // Word does is no match.
    for (std::size_t k = 0; Word[k]; ++k)
        if (At + k >= S.size() || Upper(S[At + k]) != Word[k])
            return false;
    return true;
}

// Whether the format holds an AM/PM token outside quotes: the hour is then
// shown on the 12-hour clock, also when the marker comes first ("ampm h:mm").
bool TwelveHourClock(const std::string& Fmt)
{
    // Holds the quote character that opened the current literal, or 0 outside one. Only the same
    // character closes it, so an apostrophe inside double quotes is plain text.
    char quote = 0;
    for (std::size_t i = 0; i < Fmt.size(); ++i) {
        const char c = Fmt[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (StartsWithText(Fmt, i, "AM/PM") || StartsWithText(Fmt, i, "A/P") ||
                   StartsWithText(Fmt, i, "AMPM")) {
            return true;
        }
    }
    return false;
}

std::string TwoDigits(int v)
{
    std::string s = std::to_string(v);
    if (s.size() < 2)
        s.insert(s.begin(), '0');
    return s;
}

// Holds one decoded value and collects its formatted text. The value is split once in the
// constructor; Write only appends to FOut and can therefore call itself for nested formats.
class DateTimeWriter {
public:
    explicit DateTimeWriter(TDateTime Value)
    {
        long long days, msecs;
        // For a value outside the range the date fields and FDayOfWeek stay 0, which Write checks
        // before indexing the name tables.
        if (Split(Value, days, msecs)) {
            DaysToDate(days, FYear, FMonth, FDay);
            FDayOfWeek = DayOfWeek(Value);
        }
        DecodeTime(Value, FHour, FMin, FSec, FMSec);
    }

    void Write(const std::string& Fmt, int Depth)
    {
        // Nested locale formats ("c", "ddddd", "t") cannot recurse for ever.
        if (Depth > 2)
            return;
        const TFormatSettings& fs = FormatSettings();
        // The last letter token seen, needed to tell minutes from months. It belongs to one call,
        // so a nested format starts without it; separators and quoted text leave it unchanged,
        // which lets "hh:mm" work.
        char last = 0;
        std::size_t i = 0;
        while (i < Fmt.size()) {
            const char raw = Fmt[i];
            const char c = Upper(raw);
            std::size_t run = 1;
            // Repeated letters form one token regardless of case; for other characters the run
            // stays 1.
            if (c >= 'A' && c <= 'Z')
                while (i + run < Fmt.size() && Upper(Fmt[i + run]) == c)
                    ++run;
            switch (c) {
            case '\'':
            case '"': {
                const std::size_t close = Fmt.find(raw, i + 1);
                // Without a closing quote the literal extends to the end of the format. The
                // continue below skips the common advance, since i already points past the
                // literal.
                const std::size_t end = close == std::string::npos ? Fmt.size() : close;
                FOut.append(Fmt, i + 1, end - i - 1);
                i = end == Fmt.size() ? end : end + 1;
                continue;
            }
            case '/':
                FOut += fs.DateSeparator;
                break;
            case ':':
                FOut += fs.TimeSeparator;
                break;
            case 'C':
                Write(fs.ShortDateFormat, Depth + 1);
                // The time is left out when hour, minute and second are all 0; milliseconds are
                // not considered.
                if (FHour != 0 || FMin != 0 || FSec != 0) {
                    FOut += ' ';
                    Write(fs.LongTimeFormat, Depth + 1);
                }
                break;
            case 'Y':
                // One or two letters give the year within its century, more give at least four
                // digits: 2024 becomes "24" or "2024".
                FOut += run <= 2 ? TwoDigits(FYear % 100) : Pad(FYear, 4);
                break;
            case 'M':
                // One or two letters straight after an hour token mean minutes: "hh:mm" writes the
                // minute, "dd/mm" the month. Since last then becomes M, a further "mm" is a month
                // again.
                if (last == 'H' && run <= 2)
                    FOut += run == 1 ? std::to_string(FMin) : TwoDigits(FMin);
                else if (run == 1)
                    FOut += std::to_string(FMonth);
                else if (run == 2)
                    FOut += TwoDigits(FMonth);
                else if (FMonth >= 1)
                    FOut += run == 3 ? fs.ShortMonthNames[FMonth - 1] : fs.LongMonthNames[FMonth - 1];
                break;
            case 'D':
                if (run == 1)
                    FOut += std::to_string(FDay);
                else if (run == 2)
                    FOut += TwoDigits(FDay);
                else if (run <= 4 && FDayOfWeek >= 1)
                    FOut += run == 3 ? fs.ShortDayNames[FDayOfWeek - 1] : fs.LongDayNames[FDayOfWeek - 1];
                else if (run == 5)
                    Write(fs.ShortDateFormat, Depth + 1);
                else if (run > 5)
                    Write(fs.LongDateFormat, Depth + 1);
                break;
            case 'H': {
                int hour = FHour;
                // Looks at the format being written, not at the one that nested it. On the 12-hour
                // clock 0 and 12 both show as 12, and 13 shows as 1.
                if (TwelveHourClock(Fmt)) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                FOut += run == 1 ? std::to_string(hour) : TwoDigits(hour);
                break;
            }
            case 'N':
                FOut += run == 1 ? std::to_string(FMin) : TwoDigits(FMin);
                break;
            case 'S':
                FOut += run == 1 ? std::to_string(FSec) : TwoDigits(FSec);
                break;
            case 'Z':
                FOut += run == 1 ? std::to_string(FMSec) : Pad(FMSec, 3);
                break;
            case 'T':
                Write(run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, Depth + 1);
                break;
            case 'A':
                // The marker consists of different letters, so the run counted above doesn't cover
                // it; each branch sets run to the full token length. Letters that begin no marker
                // are copied as text.
                if (StartsWithText(Fmt, i, "AMPM")) {
                    FOut += FHour < 12 ? fs.TimeAMString : fs.TimePMString;
                    run = 4;
                } else if (StartsWithText(Fmt, i, "AM/PM")) {
                    FOut.append(Fmt, FHour < 12 ? i : i + 3, 2);  // in the letter case written
                    run = 5;
                } else if (StartsWithText(Fmt, i, "A/P")) {
                    // Picks the letter from the format itself, so "a/p" gives "a" or "p" and "A/P"
                    // gives capitals.
                    FOut += Fmt[FHour < 12 ? i : i + 2];
                    run = 3;
                } else {
                    FOut.append(Fmt, i, run);
                }
                break;
            default:
                FOut.append(Fmt, i, run);
                break;
            }
            if (c >= 'A' && c <= 'Z')
                last = c;
            i += run;
        }
    }

    std::string Result() const { return FOut; }

private:
    static std::string Pad(int v, std::size_t width)
    {
        std::string s = std::to_string(v);
        if (s.size() < width)
            s.insert(0, width - s.size(), '0');
        return s;
    }

    Word FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
    int FDayOfWeek = 0;
    std::string FOut;
};

}  // namespace

std::string FormatDateTime(const std::string& Format, TDateTime DateTime)
{
    DateTimeWriter writer(DateTime);
    // An empty format means "c", the short date followed by the time.
    writer.Write(Format.empty() ? std::string("c") : Format, 0);
    return writer.Result();
}

std::string DateToStr(TDateTime Date)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, Date);
}

std::string TimeToStr(TDateTime Time)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, Time);
}

std::string DateTimeToStr(TDateTime DateTime)
{
    return FormatDateTime("c", DateTime);
}

// ---- Reading dates and times -------------------------------------------------------

namespace {

bool ReadNumber(const std::string& S, std::size_t& i, int& Value, int& Digits)
{
    Value = 0;
    Digits = 0;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
        // Four digits at most, so the value stays below 10000 and fits the later casts to Word. On
        // failure i may already have moved.
        if (++Digits > 4)
            return false;
        Value = Value * 10 + (S[i++] - '0');
    }
    return Digits > 0;
}

void SkipBlanks(const std::string& S, std::size_t& i)
{
    while (i < S.size() && S[i] == ' ')
        ++i;
}

// Reads "a/b[/c]" in the order of ShortDateFormat from i; i ends after it.
bool ReadDate(const std::string& S, std::size_t& i, TDateTime& Value)
{
    const TFormatSettings& fs = FormatSettings();
    // The order of the first y, m and d of the short date format.
    std::string order;
    for (char c : fs.ShortDateFormat) {
        const char u = Upper(c);
        // Repeats of a letter are ignored, so "dd/mm/yyyy" gives "DMY". A format that lacks one of
        // the three falls back to year, month, day.
        if ((u == 'Y' || u == 'M' || u == 'D') && order.find(u) == std::string::npos)
            order += u;
    }
    if (order.size() != 3)
        order = "YMD";
    int n[3], digits[3], count = 0;
    while (count < 3) {
        if (count > 0) {
            if (i >= S.size() || S[i] != fs.DateSeparator)
                break;
            ++i;
        }
        // A separator must be followed by a number, so "1/2/" is refused rather than read as two
        // numbers.
        if (!ReadNumber(S, i, n[count], digits[count]))
            return false;
        ++count;
    }
    if (count < 2)
        return false;
    int year, month, day, yearDigits = 4;
    if (count == 3) {
        // The position of a letter in order is also the index of its number: with "DMY" the year
        // is n[2].
        const std::size_t y = order.find('Y'), m = order.find('M'), d = order.find('D');
        year = n[y];
        yearDigits = digits[y];
        month = n[m];
        day = n[d];
    } else {
        // Two numbers: month and day of the current year, in the order they have.
        Word cy, cm, cd;
        DecodeDate(::Date(), cy, cm, cd);
        year = cy;
        const bool monthFirst = order.find('M') < order.find('D');
        month = monthFirst ? n[0] : n[1];
        day = monthFirst ? n[1] : n[0];
    }
    // The digits typed decide, not the value: "05" gets a century, while "0005" stays year 5.
    if (yearDigits <= 2) {
        Word cy, cm, cd;
        DecodeDate(::Date(), cy, cm, cd);
        const int window = fs.TwoDigitYearCenturyWindow;
        const int start = cy - window;
        // Places the year in the hundred years beginning at start. With current year 2024 and a
        // window of 50, start is 1974: 80 becomes 1980, while 30 first becomes 1930, lies before
        // start and moves to 2030.
        year += start / 100 * 100;
        if (window > 0 && year < start)
            year += 100;
    }
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), Value);
}

// AM/PM marker at i (the locale's strings or "AM"/"PM"): 0 none, 1 AM, 2 PM.
int ReadAmPm(const std::string& S, std::size_t& i)
{
    const TFormatSettings& fs = FormatSettings();
    const std::pair<std::string, int> markers[] = {
        {fs.TimeAMString, 1}, {fs.TimePMString, 2}, {"AM", 1}, {"PM", 2}};
    for (const auto& [text, kind] : markers) {
        // An empty locale string would match at every position and report a marker that isn't
        // there, so it is skipped. i must not exceed S.size(), or the unsigned subtraction would
        // wrap.
        if (!text.empty() && S.size() - i >= text.size() && SameText(S.substr(i, text.size()), text)) {
            i += text.size();
            return kind;
        }
    }
    return 0;
}

// Reads "[AM] h:m[:s[.z]] [PM]" from i up to the end of S.
bool ReadTime(const std::string& S, std::size_t i, TDateTime& Value)
{
    const TFormatSettings& fs = FormatSettings();
    SkipBlanks(S, i);
    int ampm = ReadAmPm(S, i);
    SkipBlanks(S, i);
    int hour, minute, second = 0, msec = 0, digits;
    if (!ReadNumber(S, i, hour, digits) || i >= S.size() || S[i] != fs.TimeSeparator)
        return false;
    ++i;
    if (!ReadNumber(S, i, minute, digits))
        return false;
    if (i < S.size() && S[i] == fs.TimeSeparator) {
        ++i;
        if (!ReadNumber(S, i, second, digits))
            return false;
        if (i < S.size() && S[i] == fs.DecimalSeparator) {
            ++i;
            if (!ReadNumber(S, i, msec, digits) || digits > 3)
                return false;
            // Scales the fraction by the digits written: ".5" is 500 ms and ".05" is 50 ms.
            for (; digits < 3; ++digits)
                msec *= 10;
        }
    }
    SkipBlanks(S, i);
    // A marker is accepted on one side only; after a leading one, a trailing one stays unread and
    // fails the end check below.
    if (ampm == 0)
        ampm = ReadAmPm(S, i);
    SkipBlanks(S, i);
    if (i != S.size())
        return false;
    if (ampm != 0) {
        // With a marker, 12 AM becomes 0 and 12 PM becomes 12, while 1 PM becomes 13. Hours above
        // 12 are refused.
        if (hour > 12)
            return false;
        hour %= 12;
        if (ampm == 2)
            hour += 12;
    }
    return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), static_cast<Word>(second),
                         static_cast<Word>(msec), Value);
}

}  // namespace

bool TryStrToDate(const std::string& S, TDateTime& Value)
{
    std::size_t i = 0;
    SkipBlanks(S, i);
    TDateTime d;
    if (!ReadDate(S, i, d))
        return false;
    SkipBlanks(S, i);
    // Text after the date makes the whole string invalid, and Value is assigned only after this
    // check.
    if (i != S.size())
        return false;
    Value = d;
    return true;
}

bool TryStrToTime(const std::string& S, TDateTime& Value)
{
    return ReadTime(S, 0, Value);
}

bool TryStrToDateTime(const std::string& S, TDateTime& Value)
{
    std::size_t i = 0;
    SkipBlanks(S, i);
    TDateTime date;
    // Text that doesn't start with a date, such as "10:30", is tried as a time from its beginning,
    // which gives a value on day 0.
    if (!ReadDate(S, i, date))
        return TryStrToTime(S, Value);
    const std::size_t afterDate = i;
    SkipBlanks(S, i);
    if (i == S.size()) {
        Value = date;
        return true;
    }
    TDateTime time;
    // At least one blank must separate date and time; i equal to afterDate means none was skipped.
    if (i == afterDate || !ReadTime(S, i, time))
        return false;
    Value = Compose(date, time);
    return true;
}

TDateTime StrToDate(const std::string& S)
{
    TDateTime v;
    if (!TryStrToDate(S, v))
        throw EConvertError("'" + S + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const std::string& S)
{
    TDateTime v;
    if (!TryStrToTime(S, v))
        throw EConvertError("'" + S + "' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const std::string& S)
{
    TDateTime v;
    if (!TryStrToDateTime(S, v))
        throw EConvertError("'" + S + "' is not a valid date and time");
    return v;
}
