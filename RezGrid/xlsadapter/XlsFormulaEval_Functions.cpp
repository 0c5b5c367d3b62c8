// The evaluator's built-in functions, by function id.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <cwctype>
#include <locale.h>
#include <functional>

#include "CodePage.h"
#include "SysUtils.h"
#include "UWbMessages.h"
#include "UWbNumberFormat.h"
#include "Uxlsrowcolentries.h"
#include "XlsFormulaEval.h"
#include "XlsFormulaEval_Support.h"

namespace xlseval {

// Callers here read only the sign of the result: negative when A sorts before B, zero when they
// are equal, positive when A sorts after B.
int CompareValues(const TValue& A, const TValue& B);

namespace fn {

// Gives an argument one rectangular shape, so that the functions below can read a range, an array
// or a single value by row and column. On false, Out holds the error the formula should return. A
// range's cells are not read here; they are fetched later through G.At.
bool GridOf(TEvaluator& E, const TContext& C, const TValue& V, TGrid& G, TValue& Out)
{
    if (V.Kind == TValue::Error) {
        Out = V;
        return false;
    }
    if (V.Kind == TValue::Ref) {
        // A union of ranges or a range across several sheets has no single row and column count,
        // so it ends in #VALUE!. Index avoids this for a union by picking one area before it
        // calls.
        if (V.Areas.size() != 1 || V.Areas[0].Sheet1 != V.Areas[0].Sheet2) {
            Out = Err(errValue);
            return false;
        }
        G.IsRef = true;
        G.Area = V.Areas[0];
        G.Rows = G.Area.Row2 - G.Area.Row1 + 1;
        G.Cols = G.Area.Col2 - G.Area.Col1 + 1;
        return true;
    }
    if (V.Kind == TValue::Matrix) {
        // The grid points at the caller's matrix and does not copy it, so V must outlive G and
        // stay unchanged while G is read.
        G.Matrix = &V;
        G.Rows = V.Rows;
        G.Cols = V.Cols;
        return true;
    }
    G.Scalar = E.Deref(V, C);
    G.Rows = G.Cols = 1;
    return true;
}

// Every value of an argument: the cells of references (empty ones skipped)
// and the items of arrays with Direct false, a scalar argument with Direct
// true. F returns false to stop.
void ForEachValue(TEvaluator& E, const TValue& V, const std::function<bool(const TValue&, bool Direct)>& F)
{
    if (V.Kind == TValue::Ref) {
        for (const TArea& a : V.Areas)
            for (Integer s = a.Sheet1; s <= a.Sheet2; s++) {
                TCellList* cells = E.Cells(s);
                if (!cells) {
                    // A sheet without a cell list hands #REF! to F as if it were a cell's value. F
                    // decides whether that ends the walk: Numbers stops there, while COUNT passes
                    // over it and goes on to the next sheet.
                    if (!F(Err(errRef), false)) return;
                    continue;
                }
                // Rows past the sheet's last stored one are empty, so a whole-column reference
                // costs no more than the rows the sheet really has. Functions for which empty
                // cells matter, such as COUNTIF, must add those rows themselves.
                const Integer last = std::min<Integer>(a.Row2, cells->Count() - 1);
                for (Integer r = a.Row1; r <= last; r++) {
                    TCellRecordList* row = cells->Items(r);
                    if (!row) continue;
                    // The row's stored entries are walked instead of the columns of the area,
                    // which keeps a wide reference over a sparse row cheap. Entries outside the
                    // area's columns are passed over.
                    for (Integer i = 0; i < row->Count(); i++) {
                        const Integer col = row->Items(i)->GetColumn();
                        if (col < a.Col1 || col > a.Col2) continue;
                        const TValue v = E.CellValue(s, r, col);
                        if (IsBlank(v)) continue;
                        if (!F(v, false)) return;
                    }
                }
            }
        return;
    }
    if (V.Kind == TValue::Matrix) {
        for (const TValue& v : *V.Items)
            if (!F(v, false)) return;
        return;
    }
    // The scalar goes to F as it is, whether empty, missing or an error, so callers that treat an
    // omitted argument specially test for it before or inside F.
    F(V, true);
}

// Sum, product, count, minimum and maximum of the numbers of the arguments.
void Add(TStats& S, double X)
{
    S.Sum += X;
    S.Product *= X;
    S.Min = std::min(S.Min, X);
    S.Max = std::max(S.Max, X);
    // Count is what tells whether Min, Max and Product mean anything. With a count of 0 they hold
    // just their starting values, so MIN, MAX and PRODUCT test it and return 0.
    S.Count++;
}

bool Numbers(TCall& K, TStats& S, TValue& Out);

// A large range's numbers are counted once and shared with every formula that reads it.
bool SharedNumbers(TCall& K, const TValue& Arg, TStats& S, TValue& Out)
{
    // The result says whether the argument was dealt with here, not whether it was free of errors.
    // False sends Numbers on to walk the argument itself; true with an error in Out makes it stop.
    std::uint64_t key = 0;
    if (Arg.Kind != TValue::Ref || Arg.Areas.size() != 1 || !TEvaluator::Shareable(Arg.Areas[0], key)) return false;
    const TStats* known = K.E.FindRangeNumbers(key);
    TStats part;
    if (known) {
        part = *known;
    } else {
        ForEachValue(K.E, Arg, [&](const TValue& v, bool) {
            if (v.Kind == TValue::Error) {
                // The error is stored in the part that is kept, so later formulas over the same
                // range get the same error without another scan. The sums gathered before it are
                // never used, as the error is tested first.
                part.Error = v;
                return false;
            }
            // Booleans and text in a range are passed over, the same rule Numbers applies to
            // values that are not direct. The two must stay alike, or a sum would depend on
            // whether its range could be shared.
            if (v.Kind == TValue::Number) Add(part, v.Num);
            return true;
        });
        K.E.KeepRangeNumbers(key, Arg.Areas[0], part);
    }
    if (part.Error.IsError()) {
        Out = part.Error;
        return true;
    }
    // A range without numbers is merged too, so a fresh TStats has to be neutral: sum 0, product 1
    // and limits that the first number replaces. With 2 and 3 in the range and 4 already in S, the
    // sum becomes 9 and the count 3.
    S.Sum += part.Sum;
    S.Product *= part.Product;
    S.Min = std::min(S.Min, part.Min);
    S.Max = std::max(S.Max, part.Max);
    S.Count += part.Count;
    return true;
}

// Collects the numbers of all arguments into S for SUM, AVERAGE, MIN, MAX and PRODUCT. The first
// error ends the walk, and false is returned with that error in Out.
bool Numbers(TCall& K, TStats& S, TValue& Out)
{
    bool ok = true;
    for (const TValue& arg : K.A) {
        if (arg.Kind == TValue::Missing) continue;
        // Out is cleared for each argument because, after SharedNumbers returns true, an error in
        // Out is the sole sign of failure.
        Out = TValue();
        if (SharedNumbers(K, arg, S, Out)) {
            if (Out.IsError()) return false;
            continue;
        }
        ForEachValue(K.E, arg, [&](const TValue& v, bool direct) {
            double x = 0;
            if (v.Kind == TValue::Error) {
                Out = v;
                // The assignment does two jobs: it records the failure for the loop outside and
                // hands false to ForEachValue, which stops the walk.
                return ok = false;
            }
            // Booleans, numeric text and empty values count only when they are direct arguments.
            // AVERAGE("4",2) is 3, but a cell holding the text "4" is left out of both the sum and
            // the count. Direct text that is no number is #VALUE!.
            if (v.Kind == TValue::Number) x = v.Num;
            else if (direct && v.Kind == TValue::Boolean) x = v.Num;
            else if (direct && v.Kind == TValue::Text) {
                if (!TextNumber(v.Str, x)) {
                    Out = Err(errValue);
                    return ok = false;
                }
            } else if (direct && v.Kind == TValue::Empty) x = 0;
            else return true;
            Add(S, x);
            return true;
        });
        if (!ok) return false;
    }
    return true;
}

// Turns an overflow or an undefined result into #NUM!, so that no infinity or NaN gets into a cell
// or a later calculation. EXP(1000) ends here.
TValue Finite(double V) { return std::isfinite(V) ? TValue::Of(V) : Err(errNum); }

// Rounding as the spreadsheet does: to Digits decimals, half away from zero,
// after the scaled value is taken to 15 significant digits.
double RoundTo(double X, double Digits, TRoundMode Mode)
{
    // The digits are limited before the conversion to int, since converting a double outside the
    // range of int is undefined. The limits still lie past the exponent at which the power of ten
    // overflows, which the next test handles.
    const int n = static_cast<int>(std::clamp(std::trunc(Digits), -330.0, 330.0));
    const double p = std::pow(10.0, std::abs(n));
    // From 309 digits on the power of ten is infinite. That many decimals cannot change a double,
    // so X is returned as it is; rounding to that many places left of the point leaves 0.
    if (!std::isfinite(p) || p == 0) return n > 0 ? X : 0;
    double y = n >= 0 ? X * p : X / p;
    if (!std::isfinite(y)) return X;
    // Without this step, binary noise would decide ties. 1.005 times 100 is 100.49999999999999,
    // which would round to 1; taken to 15 digits it is 100.5, and the result is 1.01.
    y = Round15(y);
    const double a = std::fabs(y);
    // The modes work on the absolute value and the sign is put back after, so up means away from
    // zero and down means toward it: -2.5 gives -3 by halves, and -2.7 gives -2 when rounded down.
    double r = Mode == rmHalf ? std::floor(a + 0.5) : Mode == rmUp ? std::ceil(a) : std::floor(a);
    r = std::copysign(r, y);
    // Scaling uses a positive power of ten in both directions, because 0.01 has no exact double
    // while 100 has. With Digits -2, 1250 becomes 12.5, then 13, then 1300.
    return n >= 0 ? r / p : r * p;
}

// Wildcard text match, case folded: "*" any run, "?" one character, "~" quotes.
bool WildMatch(const std::u16string& P, size_t Pi, const std::u16string& S, size_t Si)
{
    while (Pi < P.size()) {
        const char16_t c = P[Pi];
        if (c == u'*') {
            // The run is tried at every length, starting with none and ending with the rest of the
            // text, which is why k may equal S.size(). For "a*c" and "abc" the run "" fails on "b"
            // and the run "b" succeeds.
            for (size_t k = Si; k <= S.size(); k++)
                if (WildMatch(P, Pi + 1, S, k)) return true;
            return false;
        }
        if (Si >= S.size()) return false;
        // After a tilde the next character is compared as it stands, so "~*" finds a star. A tilde
        // at the end of the pattern has nothing to quote and falls through to the plain
        // comparison.
        if (c == u'~' && Pi + 1 < P.size()) {
            if (P[Pi + 1] != S[Si]) return false;
            Pi += 2;
        } else {
            if (c != u'?' && c != S[Si]) return false;
            Pi++;
        }
        Si++;
    }
    // The pattern must cover the whole text; finding it inside a longer one takes stars on both
    // sides.
    return Si == S.size();
}

bool TextMatches(const std::string& Pattern, const std::string& Text)
{
    // Both sides are folded in the same way before the match, so WildMatch itself can compare
    // units directly. It works on UTF-16 units, and a question mark stands for one of them.
    return WildMatch(Utf8ToUtf16(WideUpperCase98(Pattern)), 0, Utf8ToUtf16(WideUpperCase98(Text)), 0);
}

bool SameKind(const TValue& A, const TValue& B)
{
    // The test is not symmetric. A, the value looked for, must be a number, text or boolean, while
    // a B that is neither text nor boolean is grouped with the numbers.
    auto k = [](const TValue& v) { return v.Kind == TValue::Boolean ? 2 : v.Kind == TValue::Text ? 1 : 0; };
    return (A.Kind == TValue::Number || A.Kind == TValue::Text || A.Kind == TValue::Boolean) && k(A) == k(B);
}

// The position (0-based) of V among N values read by At: exact (Type 0,
// wildcards in text), the last not greater (1, ascending) or the last not
// smaller (-1, descending); -1 when none.
// What an exact lookup compares: numbers to 15 digits, text without letter
// case; "" for values no lookup finds.
std::string LookupKey(const TValue& V)
{
    switch (V.Kind) {
    case TValue::Number: {
        double x = Round15(V.Num);
        if (x == 0) x = 0;  // -0 is 0
        // The leading letter keeps kinds apart, so the number 1, the text "1" and TRUE get
        // different keys. The bytes of the rounded double serve as the key, hence the explicit
        // length: they may contain zeros.
        return "N" + std::string(reinterpret_cast<const char*>(&x), sizeof x);
    }
    case TValue::Text: return "T" + WideUpperCase98(V.Str);
    case TValue::Boolean: return V.Num != 0 ? "B1" : "B0";
    default: return "";
    }
}

// An exact lookup down a long column: the column's first row of each value,
// found once and shared by the formulas that look there. -2 when the column
// cannot be looked up that way (a wildcard, a short or horizontal range).
Integer IndexedFind(TEvaluator& E, const TGrid& G, bool ByRow, const TValue& V, Integer Fixed, Integer Rows)
{
    // -2 tells Find to scan the cells itself. Rows is the number of used rows, not the height of
    // the range, so a whole-column reference to a short sheet is scanned as well.
    if (!ByRow || !G.IsRef || Rows < 64) return -2;
    // An index finds whole keys only, so text with wildcard characters has to be compared cell by
    // cell with TextMatches.
    if (V.Kind == TValue::Text && V.Str.find_first_of("*?~") != std::string::npos) return -2;
    const std::string wanted = LookupKey(V);
    if (wanted.empty()) return -2;
    TArea column = G.Area;
    // The index is kept for the one column searched, cut to the rows in use, and not for the whole
    // table. Lookups in tables of different widths can then share it if they search the same
    // column.
    column.Col1 = column.Col2 = G.Area.Col1 + Fixed;
    column.Row2 = G.Area.Row1 + Rows - 1;
    std::uint64_t key = 0;
    if (!TEvaluator::Shareable(column, key)) return -2;
    const TEvaluator::TLookupIndex* index = E.FindLookupIndex(key);
    if (!index) {
        TEvaluator::TLookupIndex built;
        for (Integer i = 0; i < Rows; i++) {
            const std::string k = LookupKey(G.At(E, i, Fixed));
            // try_emplace leaves an existing entry alone, so the first row of a repeated value
            // wins, as in the plain scan: for A, B, A the key of A leads to row 0.
            if (!k.empty()) built.try_emplace(k, i);
        }
        index = &E.KeepLookupIndex(key, column, std::move(built));
    }
    const auto it = index->find(wanted);
    // -1 means the index has shown that the value is absent. Find returns it at once, unlike -2,
    // which makes it scan.
    return it == index->end() ? -1 : it->second;
}

// Fixed is the line that is searched: a column offset when going down the rows, a row offset when
// going along the columns. The callers here leave it at 0, so lookups search the first column or
// row of the grid.
Integer Find(TEvaluator& E, const TGrid& G, bool ByRow, const TValue& V, int Type, Integer Fixed = 0)
{
    const Integer n = ByRow ? G.UsedRows(E) : G.Cols;
    if (Type == 0)
        if (const Integer at = IndexedFind(E, G, ByRow, V, Fixed, n); at != -2) return at;
    Integer found = -1;
    for (Integer i = 0; i < n; i++) {
        const TValue x = ByRow ? G.At(E, i, Fixed) : G.At(E, Fixed, i);
        if (Type == 0) {
            if (V.Kind == TValue::Text && x.Kind == TValue::Text) {
                if (TextMatches(V.Str, x.Str)) return i;
            } else if (SameKind(V, x) && CompareValues(x, V) == 0) {
                return i;
            }
            continue;
        }
        // When searching a sorted line, values that do not fall in with V are stepped over: a text
        // header above a column of numbers neither ends the search nor becomes its result.
        if (!SameKind(V, x)) continue;
        const int c = CompareValues(x, V);
        if (Type > 0) {
            // The scan relies on ascending order and stops at the first greater value. For 25 in
            // 10, 20, 30 it stops at 30 and returns position 1. Among equal values the last is
            // returned, whereas an exact search returns the first.
            if (c > 0) break;
            found = i;
        } else {
            // The mirror case for descending order: for 15 in 30, 20, 10 it stops at 10 and
            // returns position 1, the smallest value that is not below 15.
            if (c < 0) break;
            found = i;
        }
    }
    return found;
}

// A criterion of SUMIF and COUNTIF: an operator and an operand.
struct TCriterion {
    std::string Op = "=";
    TValue Operand;
    // A number given as text also matches cells holding that text ("5" finds "5").
    std::string NumberText;

    // Splits a criterion such as ">=5" into the operator ">=" and the number 5. A criterion that
    // is not text has no operator and is compared for equality.
    explicit TCriterion(const TValue& V)
    {
        Operand = V;
        if (V.Kind != TValue::Text) return;
        std::string s = V.Str;
        // The two-character operators must come first. With "<" tried before "<=", the criterion
        // "<=5" would be read as less than the text "=5".
        for (const char* op : {"<=", ">=", "<>", "<", ">", "="})
            if (s.rfind(op, 0) == 0) {
                Op = op;
                s = s.substr(std::string(op).size());
                break;
            }
        double x = 0;
        if (TextNumber(s, x)) {
            Operand = TValue::Of(x);
            NumberText = WideUpperCase98(s);
        }
        else if (WideUpperCase98(s) == "TRUE" || WideUpperCase98(s) == "FALSE") Operand = TValue::OfBool(WideUpperCase98(s) == "TRUE");
        else Operand = TValue::OfText(s);
    }

    bool Matches(const TValue& X) const
    {
        // With nothing after the operator, the criterion asks about emptiness: "=" accepts blank
        // cells and "<>" the others. This has to come before the next test, which would turn blank
        // cells away from "=".
        if (Operand.Kind == TValue::Text && Operand.Str.empty()) {
            if (Op == "=") return IsBlank(X);
            if (Op == "<>") return !IsBlank(X);
        }
        // Blank and error cells satisfy just "<>", so "<5" does not take an empty cell for 0, and
        // an error in the criteria range does not make the whole function fail.
        if (X.Kind == TValue::Error || IsBlank(X)) return Op == "<>";
        if (Operand.Kind == TValue::Text && X.Kind == TValue::Text && (Op == "=" || Op == "<>"))
            return TextMatches(Operand.Str, X.Str) == (Op == "=");
        if (!NumberText.empty() && X.Kind == TValue::Text && (Op == "=" || Op == "<>"))
            return (WideUpperCase98(X.Str) == NumberText) == (Op == "=");
        // Values of different kinds are unequal but have no order: text in a column of numbers
        // meets "<>5", but neither "<5" nor ">5".
        if (!SameKind(Operand, X)) return Op == "<>";
        const int c = CompareValues(X, Operand);
        if (Op == "=") return c == 0;
        if (Op == "<>") return c != 0;
        if (Op == "<") return c < 0;
        if (Op == "<=") return c <= 0;
        if (Op == ">") return c > 0;
        return c >= 0;
    }
};

// A number with thousands separators: "1,000", "-12,345.5"; the groups after
// the first hold three digits each.
bool GroupedNumber(const std::string& S, double& X)
{
    // VALUE calls this after TextNumber has refused the text, so just the forms with separators
    // matter here. Blanks around the number are cut off first, and text of blanks alone is
    // refused.
    const size_t first = S.find_first_not_of(' '), last = S.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string t = S.substr(first, last - first + 1);
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    const size_t point = std::min(t.find('.'), t.size());
    std::string plain = t.substr(0, i);
    size_t digits = 0;
    bool grouped = false;
    for (; i < point; i++) {
        if (t[i] == ',') {
            // A comma must follow one to three digits in the first group and exactly three in
            // later ones. "1,000" passes with one digit before the comma, while "1000,000" fails
            // with four.
            if (digits == 0 || (grouped && digits != 3) || (!grouped && digits > 3)) return false;
            grouped = true;
            digits = 0;
            continue;
        }
        if (t[i] < '0' || t[i] > '9') return false;
        plain += t[i];
        digits++;
    }
    // The last group is not followed by a comma and is checked here, which refuses "1,00". For
    // "-12,345.5" the text handed on is "-12345" with ".5" added.
    if (!grouped || digits != 3) return false;
    return TextNumber(plain + t.substr(point), X);
}

// Days from 1899-12-30 in the proleptic calendar.
long DaysFromCivil(long Y, long M, long D)
{
    // January and February are counted with the year before, so the year starts in March and a
    // leap day is its last day. The lengths of the months before it then follow one formula for
    // leap and common years.
    Y -= M <= 2;
    const long era = (Y >= 0 ? Y : Y - 399) / 400;
    const long yoe = Y - era * 400;
    const long doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 the first two terms add up to 719468,
    // which the subtraction takes to 0, leaving 25569 as the day number.
    return era * 146097 + doe - 719468 + 25569;
}

void CivilFromDays(long Z, long& Y, long& M, long& D)
{
    // Undoes DaysFromCivil step by step: first the same shift back, then the era, the year in it
    // and the day of the year that starts in March.
    Z += 719468 - 25569;
    const long era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const long doe = Z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March as 0, so 10 and 11 are January and February. They belong to
    // the next calendar year, which is why the last line adds 1 to the year for them.
    const long mp = (5 * doy + 2) / 153;
    D = doy - (153 * mp + 2) / 5 + 1;
    M = mp + (mp < 10 ? 3 : -9);
    Y = yoe + era * 400 + (M <= 2);
}

// Serial numbers keep the 1900 calendar's 29 February (serial 60).
double DateSerial(long Y, long M, long D)
{
    // Short years count from 1900, so 99 means 1999. The rule holds for every year below 1900,
    // which makes 1899 the year 3799.
    if (Y < 1900) Y += 1900;
    // Months outside 1 to 12 are carried into the year. Division in C++ rounds toward zero, so
    // negative remainders need one year more taken off: month 14 of 2020 is February 2021, and
    // month 0 is December 2019.
    Y += (M - 1) / 12 - ((M - 1) % 12 < 0 ? 1 : 0);
    M = ((M - 1) % 12 + 12) % 12 + 1;
    // The day is added after the first of the month is found, so it may lie outside the month: day
    // 0 is the last day of the month before, which MonthsLater relies on.
    const long days = DaysFromCivil(Y, M, 1) + D - 1;
    // Dates before March 1900 move down by one to make room for serial 60. 1900-01-01 is 2 days
    // after the base and becomes 1, 28 February becomes 59, and 1 March stays 61.
    return days < 61 ? days - 1 : days;
}

bool SerialDate(double Serial, long& Y, long& M, long& D)
{
    // The upper limit is 9999-12-31, the last day with a four-digit year. Serials outside the
    // range make the callers return #NUM!.
    if (Serial < 0 || Serial > 2958465) return false;
    const long s = static_cast<long>(std::floor(Serial));
    // Serial 60 is a day that the real calendar lacks, so it cannot go through CivilFromDays.
    // Smaller serials are moved up by one, undoing the shift in DateSerial: 59 becomes 60 days,
    // which is 28 February 1900.
    if (s == 60) {
        Y = 1900, M = 2, D = 29;
        return true;
    }
    CivilFromDays(s < 60 ? s + 1 : s, Y, M, D);
    return true;
}

double NowSerial(bool WithTime)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    double d = DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    // The time of day is the fraction of the serial: 18:00 is 64800 of 86400 seconds, or 0.75.
    // Both date and time are local.
    if (WithTime) d += (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
    return d;
}

TValue Lookup(TCall& K, bool Vertical)
{
    TValue out;
    const TValue v = K.Value(0);
    if (v.IsError()) return v;
    TGrid g;
    if (!GridOf(K.E, K.C, K.A[1], g, out)) return out;
    double index = 0;
    if (!K.Num(2, index, out)) return out;
    bool approx = true;
    if (K.Given(3) && !K.Bool(3, approx, out)) return out;
    const Integer n = static_cast<Integer>(std::trunc(index));
    // The index is checked before the search, so a wrong one gives its own error even when the
    // value would not be found: below 1 is #VALUE!, past the table's edge is #REF!.
    if (n < 1) return Err(errValue);
    if (n > (Vertical ? g.Cols : g.Rows)) return Err(errRef);
    // The first column or row is searched, by default for the last entry not greater than the
    // value, which needs ascending order. A false fourth argument asks for an exact match.
    const Integer at = Find(K.E, g, Vertical, v, approx ? 1 : 0);
    if (at < 0) return Err(errNA);
    return Vertical ? g.At(K.E, at, n - 1) : g.At(K.E, n - 1, at);
}

TValue Index(TCall& K)
{
    TValue out;
    double r = 0, c = 0;
    if (!K.Num(1, r, out)) return out;
    if (K.Given(2) && !K.Num(2, c, out)) return out;
    // Over a union of ranges the fourth argument picks the range, the first by default.
    TValue source = K.A[0];
    if (K.Given(3) || (source.Kind == TValue::Ref && source.Areas.size() > 1)) {
        double n = 1;
        if (K.Given(3) && !K.Num(3, n, out)) return out;
        const Integer area = static_cast<Integer>(std::trunc(n));
        const Integer areas = source.Kind == TValue::Ref ? static_cast<Integer>(source.Areas.size()) : 1;
        if (area < 1 || area > areas) return Err(errRef);
        // From here on the source is one area, which is what GridOf accepts. An array or a single
        // value counts as one area, so any number but 1 is #REF! for it.
        if (source.Kind == TValue::Ref) source = TValue::OfArea(source.Areas[area - 1]);
    }
    TGrid g;
    if (!GridOf(K.E, K.C, source, g, out)) return out;
    Integer row = static_cast<Integer>(std::trunc(r)), col = static_cast<Integer>(std::trunc(c));
    // One row: a single index counts along it.
    if (g.Rows == 1 && !K.Given(2)) {
        // With one row and no column argument, the second argument is a position along the row:
        // INDEX(A1:E1,3) turns from row 3 into row 1, column 3, which is C1.
        col = row;
        row = 1;
    }
    if (g.Cols == 1 && !K.Given(2)) col = 1;
    if (row < 0 || col < 0 || row > g.Rows || col > g.Cols) return Err(errRef);
    // A range gives back a reference and not a value, so the result can be used where a range is
    // needed. An index of 0 keeps that whole dimension: INDEX(B2:D10,0,2) is C2:C10.
    if (g.IsRef) {
        TArea a = g.Area;
        if (row > 0) a.Row1 = a.Row2 = g.Area.Row1 + row - 1;
        if (col > 0) a.Col1 = a.Col2 = g.Area.Col1 + col - 1;
        return TValue::OfArea(a);
    }
    if (row == 0 || col == 0) {
        if (g.Rows * g.Cols == 1) return g.At(K.E, 0, 0);
        return Err(errValue);
    }
    return g.At(K.E, row - 1, col - 1);
}

TValue SumProduct(TCall& K)
{
    TValue out;
    std::vector<TGrid> grids(K.A.size());
    for (size_t i = 0; i < K.A.size(); i++) {
        if (!GridOf(K.E, K.C, K.A[i], grids[i], out)) return out;
        // All arguments must have the shape of the first one, because one row and column pair is
        // used to read them all.
        if (grids[i].Rows != grids[0].Rows || grids[i].Cols != grids[0].Cols) return Err(errValue);
    }
    double sum = 0;
    // Rows past the used part of the first range are empty there, so their products would be 0 and
    // add nothing.
    const Integer rows = grids.empty() ? 0 : grids[0].UsedRows(K.E);
    for (Integer r = 0; r < rows; r++)
        for (Integer c = 0; c < grids[0].Cols; c++) {
            double p = 1;
            for (const TGrid& g : grids) {
                const TValue v = g.At(K.E, r, c);
                if (v.IsError()) return v;
                // What is not a number counts as 0, booleans and numeric text included, so
                // comparisons have to be turned into numbers before they can act as conditions
                // here.
                p *= v.Kind == TValue::Number ? v.Num : 0;
            }
            sum += p;
        }
    return Finite(sum);
}

// The database functions: the values of one field of the records (rows under
// the header row) that a criteria range accepts, given to the function Of
// that counts, sums or averages them. A criteria row's conditions all hold
// (an empty one holds always); any row of them accepts a record.
TValue Database(TCall& K, Integer Of, bool Get)
{
    TValue out;
    TGrid db, criteria;
    if (!GridOf(K.E, K.C, K.A[0], db, out) || !GridOf(K.E, K.C, K.A[2], criteria, out)) return out;
    if (db.Rows < 1 || criteria.Rows < 1) return Err(errValue);
    // Finds the database column with a given heading, without regard to letter case; numeric
    // headings are compared by their text. The first match wins and -1 means none.
    auto header = [&](const TValue& Name) -> Integer {
        const std::string wanted = WideUpperCase98(Name.Kind == TValue::Text ? Name.Str : NumberText(Name.Num));
        for (Integer c = 0; c < db.Cols; c++) {
            const TValue h = db.At(K.E, 0, c);
            if ((h.Kind == TValue::Text ? WideUpperCase98(h.Str) : NumberText(h.Num)) == wanted) return c;
        }
        return -1;
    };
    const TValue fieldArg = K.Value(1);
    if (fieldArg.IsError()) return fieldArg;
    Integer field = -1;
    // The field is given by its position, counted from 1, or by its heading. A value of another
    // kind leaves -1, which the range check turns into #VALUE!.
    if (fieldArg.Kind == TValue::Number) field = static_cast<Integer>(std::trunc(fieldArg.Num)) - 1;
    else if (fieldArg.Kind == TValue::Text) field = header(fieldArg);
    if (field < 0 || field >= db.Cols) return Err(errValue);
    // Each criteria row: (database column, criterion) pairs.
    std::vector<std::vector<std::pair<Integer, TCriterion>>> rows;
    for (Integer r = 1; r < criteria.Rows; r++) {
        std::vector<std::pair<Integer, TCriterion>> row;
        for (Integer c = 0; c < criteria.Cols; c++) {
            const TValue cond = criteria.At(K.E, r, c);
            // Empty conditions are skipped before their heading is looked up, so an unused
            // criteria column may have a heading the database lacks. The same heading may appear
            // twice, as for ">=18" and "<65" on one field.
            if (IsBlank(cond)) continue;
            const Integer col = header(criteria.At(K.E, 0, c));
            if (col < 0) return Err(errValue);
            row.emplace_back(col, TCriterion(cond));
        }
        // A row without conditions is kept as an empty list, and all_of over an empty list is
        // true, so it accepts every record. A criteria range that is just a header row adds no
        // list, and any_of then accepts none.
        rows.push_back(std::move(row));
    }
    TValue found;
    found.Kind = TValue::Matrix;
    found.Items = std::make_shared<std::vector<TValue>>();
    const Integer used = db.UsedRows(K.E);
    for (Integer r = 1; r < used; r++) {
        const bool accepted = std::any_of(rows.begin(), rows.end(), [&](const auto& Row) {
            return std::all_of(Row.begin(), Row.end(),
                               [&](const auto& P) { return P.second.Matches(db.At(K.E, r, P.first)); });
        });
        if (!accepted) continue;
        const TValue v = db.At(K.E, r, field);
        if (!IsBlank(v)) found.Items->push_back(v);
    }
    // The values travel as a one-row array and are therefore not direct arguments to the function
    // that is called: DSUM passes over text that looks like a number, just as SUM does for cells.
    found.Rows = 1;
    found.Cols = static_cast<Integer>(found.Items->size());
    // DGET wants exactly one value: none is #VALUE! and more than one is #NUM!. Blank fields were
    // left out above, so an accepted record with an empty field does not count.
    if (Get) {
        if (found.Items->empty()) return Err(errValue);
        return found.Items->size() > 1 ? Err(errNum) : (*found.Items)[0];
    }
    std::vector<TValue> args{found};
    bool known = false;
    return CallFunction(K.E, K.C, Of, args, known);
}

TValue CountOrSumIf(TCall& K, bool Sum)
{
    TValue out;
    TGrid range, sums;
    if (!GridOf(K.E, K.C, K.A[0], range, out)) return out;
    if (Sum && K.Given(2)) {
        if (!GridOf(K.E, K.C, K.A[2], sums, out)) return out;
        // The sum range takes the criteria range's shape from its first cell.
        if (sums.IsRef) {
            // Only the first cell of the sum range matters. With A1:A10 as the criteria range and
            // C1 as the sum range, C1:C10 is added up. An array cannot be stretched like this and
            // must already have the right shape.
            sums.Area.Row2 = sums.Area.Row1 + range.Rows - 1;
            sums.Area.Col2 = sums.Area.Col1 + range.Cols - 1;
            sums.Rows = range.Rows;
            sums.Cols = range.Cols;
        } else if (sums.Rows != range.Rows || sums.Cols != range.Cols) {
            return Err(errValue);
        }
    } else {
        sums = range;
    }
    const TValue crit = K.Value(1);
    if (crit.IsError()) return crit;
    const TCriterion criterion(crit);
    const Integer used = range.UsedRows(K.E);
    double total = 0;
    for (Integer r = 0; r < used; r++)
        for (Integer c = 0; c < range.Cols; c++) {
            if (!criterion.Matches(range.At(K.E, r, c))) continue;
            if (!Sum) {
                total++;
                continue;
            }
            const TValue v = sums.At(K.E, r, c);
            // An error in the sum range matters only beside a cell that meets the criterion; the
            // others are never read.
            if (v.IsError()) return v;
            if (v.Kind == TValue::Number) total += v.Num;
        }
    // Rows below the sheet's last one are empty cells.
    if (!Sum && used < range.Rows && criterion.Matches(TValue()))
        total += static_cast<double>(range.Rows - used) * range.Cols;
    return TValue::Of(total);
}

std::u16string Wide(const std::string& S) { return Utf8ToUtf16(S); }

// Letters in upper or lower case by the Unicode tables (through the C library's
// UTF-8 locale; without one, only ASCII letters change).
std::u16string CaseMapped(const std::u16string& S, bool Upper)
{
    // The locale is created once, on the first call, and kept while the program runs. newlocale
    // returns null when the system has no such locale, and the ASCII branch below covers that.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    std::u16string out = S;
    for (char16_t& c : out) {
        // Half of a surrogate pair is no letter by itself, so characters outside the 16-bit range
        // keep their case.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const wint_t w = c;
        const wint_t m = utf8 ? (Upper ? towupper_l(w, utf8) : towlower_l(w, utf8))
                              : (w < 0x80 ? (Upper ? towupper(w) : towlower(w)) : w);
        // A mapping that does not fit in one unit is dropped and the letter stays as it was, so
        // the text keeps its length.
        if (m <= 0xFFFF && !(m >= 0xD800 && m <= 0xDFFF)) c = static_cast<char16_t>(m);
    }
    return out;
}
std::string Narrow(const std::u16string& S) { return Utf16ToUtf8(S); }

TValue TextFunction(TCall& K, Integer Id)
{
    TValue out;
    bool ok = true;
    const std::u16string s = Wide(K.Text(0, out, ok));
    if (!ok) return out;
    // Reads an optional count: the default when it is not given, otherwise the number without its
    // fraction. On false the error is already in out.
    auto count = [&](Integer I, double Default, double& N) {
        if (!K.Given(I)) {
            N = Default;
            return true;
        }
        if (!K.Num(I, N, out)) return false;
        N = std::trunc(N);
        return true;
    };
    double a = 0, b = 0;
    switch (Id) {
    // Lengths and positions here are in UTF-16 units, not in the bytes of the stored UTF-8 text.
    case 32: return TValue::Of(static_cast<double>(s.size()));
    case 115:
    case 116:
        if (!count(1, 1, a)) return out;
        if (a < 0) return Err(errValue);
        // Asking for more characters than there are gives the whole text. The limit also keeps the
        // subtraction for the right end from going below zero.
        a = std::min<double>(a, s.size());
        return TValue::OfText(Narrow(Id == 115 ? s.substr(0, static_cast<size_t>(a))
                                               : s.substr(s.size() - static_cast<size_t>(a))));
    case 31:
        if (!count(1, 1, a) || !count(2, 0, b)) return out;
        if (a < 1 || b < 0) return Err(errValue);
        // This test must come before substr, which throws when its start lies past the end. A
        // length that reaches too far needs no test, as substr cuts it off.
        if (a > s.size()) return TValue::OfText("");
        return TValue::OfText(Narrow(s.substr(static_cast<size_t>(a) - 1, static_cast<size_t>(b))));
    case 118: {
        std::u16string t;
        for (char16_t c : s) {
            // A space is dropped at the start and after another space, so runs shrink to one: "  a
            // b " becomes "a b ", and the loop that follows removes the space left at the end.
            if (c == u' ' && (t.empty() || t.back() == u' ')) continue;
            t += c;
        }
        while (!t.empty() && t.back() == u' ') t.pop_back();
        return TValue::OfText(Narrow(t));
    }
    case 112: return TValue::OfText(Narrow(CaseMapped(s, false)));
    case 113: return TValue::OfText(Narrow(CaseMapped(s, true)));
    default: return Err(errValue);
    }
}

TValue Format(TCall& K, Integer Id)
{
    TValue out;
    double x = 0;
    TColor color{};
    if (const TValue v = K.Value(0); Id == 48 && v.Kind == TValue::Text && !TextNumber(v.Str, x)) {
        // Text that is no number goes through the format's text section, or stays as it is.
        bool ok = true;
        const std::string format = K.Text(1, out, ok);
        if (!ok) return out;
        try {
            return TValue::OfText(XlsFormatValue(Variant(v.Str), format, color));
        } catch (const Exception&) {
            // The formatter reports a format it cannot use by an exception, which must become an
            // error value here and not escape from the evaluation of a cell.
            return Err(errValue);
        }
    }
    if (!K.Num(0, x, out)) return out;
    std::string format;
    if (Id == 48) {
        bool ok = true;
        format = K.Text(1, out, ok);
        if (!ok) return out;
    } else {
        double digits = 2;
        bool noCommas = false;
        if (K.Given(1) && !K.Num(1, digits, out)) return out;
        if (K.Given(2) && !K.Bool(2, noCommas, out)) return out;
        digits = std::trunc(digits);
        if (digits > 127) return Err(errValue);
        // The number is rounded before it is formatted, so ties follow the rules of RoundTo.
        // Negative digits work too: 1234.5 with -2 becomes 1200 and is shown without decimals as
        // "1,200".
        x = RoundTo(x, digits, rmHalf);
        format = noCommas ? "0" : "#,##0";
        if (digits > 0) format += "." + std::string(static_cast<size_t>(digits), '0');
    }
    try {
        return TValue::OfText(XlsFormatValue(Variant(x), format, color));
    } catch (const Exception&) {
        return Err(errValue);
    }
}


// SUMIFS, COUNTIFS and AVERAGEIFS: the cells where every criteria range meets
// its criterion; every range has the shape of the first one.
TValue MultiIf(TCall& K, bool Count, bool Average)
{
    TValue out;
    // The criteria pairs start at the first argument when counting, and after the range of values
    // otherwise. What follows must be whole pairs, at least one of them.
    const Integer first = Count ? 0 : 1;
    if (K.Count() < first + 2 || (K.Count() - first) % 2 != 0) return Err(errValue);
    TGrid values;
    if (!Count && !GridOf(K.E, K.C, K.A[0], values, out)) return out;
    std::vector<TGrid> ranges;
    std::vector<TCriterion> criteria;
    for (Integer i = first; i < K.Count(); i += 2) {
        TGrid g;
        if (!GridOf(K.E, K.C, K.A[i], g, out)) return out;
        const TValue crit = K.Value(i + 1);
        if (crit.IsError()) return crit;
        ranges.push_back(g);
        criteria.emplace_back(crit);
    }
    const TGrid& shape = Count ? ranges[0] : values;
    Integer used = Count ? 0 : values.UsedRows(K.E);
    for (const TGrid& g : ranges) {
        if (g.Rows != shape.Rows || g.Cols != shape.Cols) return Err(errValue);
        // The ranges may lie on sheets of different lengths, so the longest used part sets the
        // number of rows to visit.
        used = std::max(used, g.UsedRows(K.E));
    }
    auto meets = [&](Integer R, Integer C) {
        for (size_t i = 0; i < ranges.size(); i++)
            if (!criteria[i].Matches(ranges[i].At(K.E, R, C))) return false;
        return true;
    };
    double total = 0, n = 0;
    for (Integer r = 0; r < used; r++)
        for (Integer c = 0; c < shape.Cols; c++) {
            if (!meets(r, c)) continue;
            if (Count) {
                n++;
                continue;
            }
            const TValue v = values.At(K.E, r, c);
            if (v.IsError()) return v;
            // Cells that are not numbers are left out of n as well, so AVERAGEIFS divides by the
            // count of numbers and not by the count of matching rows.
            if (v.Kind != TValue::Number) continue;
            total += v.Num;
            n++;
        }
    // Rows below the sheet's last one are empty cells.
    if (Count && used < shape.Rows &&
        std::all_of(criteria.begin(), criteria.end(), [](const TCriterion& T) { return T.Matches(TValue()); }))
        n += static_cast<double>(shape.Rows - used) * shape.Cols;
    if (Average) return n == 0 ? Err(errDiv0) : TValue::Of(total / n);
    return TValue::Of(Count ? n : total);
}

// AVERAGEIF: as SUMIF, the numbers averaged.
TValue AverageIf(TCall& K)
{
    TValue out;
    TGrid range, values;
    if (K.Count() < 2 || K.Count() > 3) return Err(errValue);
    if (!GridOf(K.E, K.C, K.A[0], range, out)) return out;
    if (K.Given(2)) {
        if (!GridOf(K.E, K.C, K.A[2], values, out)) return out;
        // The average range takes the criteria range's shape from its first cell.
        if (values.IsRef) {
            values.Area.Row2 = values.Area.Row1 + range.Rows - 1;
            values.Area.Col2 = values.Area.Col1 + range.Cols - 1;
            values.Rows = range.Rows;
            values.Cols = range.Cols;
        } else if (values.Rows != range.Rows || values.Cols != range.Cols) {
            return Err(errValue);
        }
    } else {
        values = range;
    }
    const TValue crit = K.Value(1);
    if (crit.IsError()) return crit;
    const TCriterion criterion(crit);
    const Integer used = range.UsedRows(K.E);
    double total = 0, n = 0;
    for (Integer r = 0; r < used; r++)
        for (Integer c = 0; c < range.Cols; c++) {
            if (!criterion.Matches(range.At(K.E, r, c))) continue;
            const TValue v = values.At(K.E, r, c);
            if (v.IsError()) return v;
            if (v.Kind != TValue::Number) continue;
            total += v.Num;
            n++;
        }
    // n counts the matching cells that hold numbers. If there are none, even when the criterion
    // was met by text, there is nothing to average and the result is #DIV/0!.
    return n == 0 ? Err(errDiv0) : TValue::Of(total / n);
}

// GCD and LCM of whole non-negative numbers, from values and ranges alike.
// In doubles, as the peers compute them: an LCM past 2^53 is rounded, not refused.
TValue GcdOrLcm(TCall& K, bool Lcm)
{
    // Each start value leaves the first number as it is: the GCD of 0 and v is v, and the LCM of 1
    // and v is v.
    double result = Lcm ? 1 : 0;
    TValue out;
    bool failed = false;
    // Euclid's method; fmod is exact for doubles, so no error builds up. For 12 and 18 the pairs
    // are (18,12), (12,6) and (6,0), which gives 6.
    auto gcd = [](double A, double B) {
        while (B != 0) {
            const double t = std::fmod(A, B);
            A = B;
            B = t;
        }
        return A;
    };
    for (Integer i = 0; i < K.Count() && !failed; i++) {
        if (K.A[i].Kind == TValue::Missing) continue;
        ForEachValue(K.E, K.A[i], [&](const TValue& V, bool Direct) {
            double x = 0;
            if (V.IsError()) out = V;
            else if (V.Kind == TValue::Number) x = V.Num;
            else if (!(Direct && V.Kind == TValue::Text && TextNumber(V.Str, x))) out = Err(errValue);
            // An empty out means that nothing has failed so far. The range is tested before the
            // fraction is cut off, so -0.5 is refused and not taken as 0.
            if (out.Kind == TValue::Empty && (x < 0 || x >= 9007199254740992.0)) out = Err(errNum);
            if (out.Kind != TValue::Empty) {
                failed = true;
                return false;
            }
            const double v = std::trunc(x);
            if (!Lcm) result = gcd(result, v);
            else if (v == 0 || result == 0) result = 0;
            else result = result / gcd(result, v) * v;
            return true;
        });
    }
    if (failed) return out;
    return Finite(result);
}

// EDATE (the same day Months later, or the month's last) and EOMONTH (the
// last day of the month Months later).
TValue MonthsLater(TCall& K, bool EndOfMonth)
{
    double start = 0, months = 0;
    TValue out;
    if (!K.Num(0, start, out) || !K.Num(1, months, out)) return out;
    long y = 0, m = 0, d = 0;
    if (!SerialDate(std::trunc(start), y, m, d)) return Err(errNum);
    months = std::trunc(months);
    // The limit keeps the conversion to long and the date arithmetic within range; real results
    // are checked again below.
    if (std::abs(months) > 120000) return Err(errNum);
    const long to = m + static_cast<long>(months);
    // Day 0 of the following month is the last day of the target month, whatever its length.
    // DateSerial carries a month number outside 1 to 12 into the year.
    const double last = DateSerial(y, to + 1, 0);
    // For EDATE the smaller serial wins. One month after 31 January 2023, the day 31 would run on
    // to 3 March, so the month's last day, 28 February, is taken.
    const double r = EndOfMonth ? last : std::min(DateSerial(y, to, d), last);
    if (r < 0 || r > 2958465) return Err(errNum);
    return TValue::Of(r);
}

}  // namespace fn

using namespace fn;

// Runs the function with the given id on arguments that are already evaluated. References arrive
// unread, so each case decides how to read them, mostly through TCall, GridOf or ForEachValue.
// Errors come back as values, and Known says whether the id has a function at all.
TValue CallFunction(TEvaluator& E, const TContext& C, Integer FuncId, std::vector<TValue>& Args, bool& Known)
{
    TCall k{E, C, Args};
    TValue out;
    double x = 0, y = 0;
    bool b = false;
    Known = true;
    switch (FuncId) {
    case 0: {  // COUNT
        double n = 0;
        for (const TValue& arg : Args)
            ForEachValue(E, arg, [&](const TValue& v, bool direct) {
                double d = 0;
                const TValue s = direct ? E.Deref(v, C) : v;
                // Numbers count wherever they stand; booleans and numeric text count only as
                // direct arguments. Errors are not passed on, they are just not counted.
                if (s.Kind == TValue::Number || (direct && s.Kind == TValue::Boolean) ||
                    (direct && s.Kind == TValue::Text && TextNumber(s.Str, d)))
                    n++;
                return true;
            });
        return TValue::Of(n);
    }
    case 169: {  // COUNTA
        double n = 0;
        for (const TValue& arg : Args) {
            if (arg.Kind == TValue::Missing) continue;
            ForEachValue(E, arg, [&](const TValue& v, bool direct) {
                if (!(direct && IsBlank(E.Deref(v, C)) && v.Kind == TValue::Ref)) n++;
                return true;
            });
        }
        return TValue::Of(n);
    }
    case 1: {  // IF
        if (!k.Bool(0, b, out)) return out;
        // The chosen branch is returned as it is, so a reference stays a reference. A branch left
        // empty gives 0, as in IF(A1,1,), whereas one that is not written at all gives FALSE.
        if (b) return Args.size() > 1 && Args[1].Kind != TValue::Missing ? Args[1] : TValue::Of(0);
        if (Args.size() < 3) return TValue::OfBool(false);
        return Args[2].Kind == TValue::Missing ? TValue::Of(0) : Args[2];
    }
    case 2: return TValue::OfBool(k.Value(0).Kind == TValue::Error && k.Value(0).Err == errNA);  // ISNA
    case 3: return TValue::OfBool(k.Value(0).Kind == TValue::Error);  // ISERROR
    case 4:  // SUM
    case 5:  // AVERAGE
    case 6:  // MIN
    case 7:  // MAX
    case 183: {  // PRODUCT
        TStats s;
        if (!Numbers(k, s, out)) return out;
        switch (FuncId) {
        case 4: return Finite(s.Sum);
        case 5: return s.Count ? Finite(s.Sum / s.Count) : Err(errDiv0);
        case 6: return TValue::Of(s.Count ? s.Min : 0);
        case 7: return TValue::Of(s.Count ? s.Max : 0);
        default: return s.Count ? Finite(s.Product) : TValue::Of(0);
        }
    }
    case 8:  // ROW
    case 9: {  // COLUMN
        // Without an argument the answer is the place of the formula's own cell. Rows and columns
        // are counted from 0 inside, hence the 1 that is added here and below.
        if (Args.empty() || Args[0].Kind == TValue::Missing) return TValue::Of((FuncId == 8 ? C.Row : C.Col) + 1.0);
        if (Args[0].Kind != TValue::Ref) return Args[0].IsError() ? Args[0] : Err(errValue);
        const TArea& a = Args[0].Areas[0];
        return TValue::Of((FuncId == 8 ? a.Row1 : a.Col1) + 1.0);
    }
    case 10: return Err(errNA);
    case 14:  // FIXED
    case 48: return Format(k, FuncId);  // TEXT
    case 19: return TValue::Of(M_PI);
    case 20: return k.Unary([](double v) { return v < 0 ? Err(errNum) : TValue::Of(std::sqrt(v)); });
    case 21: return k.Unary([](double v) { return Finite(std::exp(v)); });
    case 22: return k.Unary([](double v) { return v <= 0 ? Err(errNum) : TValue::Of(std::log(v)); });
    case 23: return k.Unary([](double v) { return v <= 0 ? Err(errNum) : TValue::Of(std::log10(v)); });
    case 109: {  // LOG
        // The base is 10 when it is left out. A base of 1 would divide by log(1), which is 0, so
        // it gets its own error.
        y = 10;
        if (!k.Num(0, x, out) || (k.Given(1) && !k.Num(1, y, out))) return out;
        if (x <= 0 || y <= 0) return Err(errNum);
        if (y == 1) return Err(errDiv0);
        return Finite(std::log(x) / std::log(y));
    }
    case 24: return k.Unary([](double v) { return TValue::Of(std::fabs(v)); });
    case 25: return k.Unary([](double v) { return TValue::Of(std::floor(v)); });
    case 26: return k.Unary([](double v) { return TValue::Of(v > 0 ? 1 : v < 0 ? -1 : 0); });
    case 27: return k.Binary([](double v, double d) { return Finite(RoundTo(v, d, rmHalf)); });
    case 212: return k.Binary([](double v, double d) { return Finite(RoundTo(v, d, rmUp)); });
    case 213: return k.Binary([](double v, double d) { return Finite(RoundTo(v, d, rmDown)); });
    case 197: {  // TRUNC
        if (!k.Num(0, x, out) || (k.Given(1) && !k.Num(1, y, out))) return out;
        return Finite(RoundTo(x, y, rmDown));
    }
    case 39:  // MOD
        return k.Binary([](double n, double d) {
            if (d == 0) return Err(errDiv0);
            // The exact remainder of the two doubles, with the divisor's sign:
            // no rounding of the quotient, so large numbers keep their last digits.
            double r = std::fmod(n, d);
            // fmod takes the sign of the number, but the result must take the divisor's. For -3
            // and 2 the remainder -1 becomes 1, and for 3 and -2 the remainder 1 becomes -1.
            if (r != 0 && (r < 0) != (d < 0)) r += d;
            return Finite(r);
        });
    case 337:  // POWER
        return k.Binary([](double a, double p) {
            if (a == 0 && p < 0) return Err(errDiv0);
            if (a == 0 && p == 0) return Err(errNum);
            return Finite(std::pow(a, p));
        });
    case 288:  // CEILING
    case 285:  // FLOOR
        return k.Binary([&](double v, double s) {
            if (s == 0) return FuncId == 288 ? TValue::Of(0) : Err(errDiv0);
            if (v > 0 && s < 0) return Err(errNum);
            // 0.3 / 0.1 is slightly below 3 in doubles, and without the rounding FLOOR would come
            // out one step too low. The quotient is signed, so -7 with step 2 gives -6 for CEILING
            // and -8 for FLOOR.
            const double q = Round15(v / s);
            return Finite((FuncId == 288 ? std::ceil(q) : std::floor(q)) * s);
        });
    case 28: {  // LOOKUP
        const TValue v = k.Value(0);
        if (v.IsError()) return v;
        TGrid g, res;
        if (!GridOf(E, C, Args[1], g, out)) return out;
        // With a separate result range the search follows the direction of its own range. Without
        // one, the longer side is searched, rows if both are equal, and the result comes from the
        // last column or row.
        const bool byRow = Args.size() > 2 ? g.Cols == 1 : g.Rows >= g.Cols;
        const Integer at = Find(E, g, byRow, v, 1);
        if (at < 0) return Err(errNA);
        if (Args.size() < 3) return byRow ? g.At(E, at, g.Cols - 1) : g.At(E, g.Rows - 1, at);
        if (!GridOf(E, C, Args[2], res, out)) return out;
        if (res.Cols == 1) return at < res.Rows ? res.At(E, at, 0) : Err(errNA);
        return at < res.Cols ? res.At(E, 0, at) : Err(errNA);
    }
    case 29: return Index(k);
    case 31: case 32: case 112: case 113: case 115: case 116: case 118: return TextFunction(k, FuncId);
    case 33: {  // VALUE
        const TValue v = k.Value(0);
        if (v.IsError()) return v;
        if (v.Kind == TValue::Number) return v;
        // Plain numbers are tried before the grouped form, because GroupedNumber refuses a number
        // without separators.
        if (v.Kind == TValue::Text && (TextNumber(v.Str, x) || GroupedNumber(v.Str, x))) return TValue::Of(x);
        if (IsBlank(v)) return TValue::Of(0);
        return Err(errValue);
    }
    case 34: return TValue::OfBool(true);
    case 35: return TValue::OfBool(false);
    case 36:  // AND
    case 37: {  // OR
        // any records whether a logical value was seen at all; without one, as over a range of
        // text, the result is #VALUE!. The walk does not stop once the result is settled, since a
        // later error still has to be returned.
        bool any = false, result = FuncId == 36;
        for (const TValue& arg : Args) {
            bool ok = true;
            ForEachValue(E, arg, [&](const TValue& raw, bool direct) {
                const TValue v = direct ? E.Deref(raw, C) : raw;
                bool t = false;
                if (v.Kind == TValue::Error) {
                    out = v;
                    return ok = false;
                }
                if (v.Kind == TValue::Number || v.Kind == TValue::Boolean) t = v.Num != 0;
                else if (direct && v.Kind == TValue::Text) {
                    const std::string u = WideUpperCase98(v.Str);
                    if (u != "TRUE" && u != "FALSE") {
                        out = Err(errValue);
                        return ok = false;
                    }
                    t = u == "TRUE";
                } else if (direct && IsBlank(v) && raw.Kind != TValue::Ref) {
                    t = false;
                } else {
                    return true;
                }
                any = true;
                result = FuncId == 36 ? result && t : result || t;
                return true;
            });
            if (!ok) return out;
        }
        return any ? TValue::OfBool(result) : Err(errValue);
    }
    case 38: return k.Bool(0, b, out) ? TValue::OfBool(!b) : out;  // NOT
    case 64: {  // MATCH
        const TValue v = k.Value(0);
        if (v.IsError()) return v;
        double type = 1;
        if (k.Given(2) && !k.Num(2, type, out)) return out;
        TGrid g;
        if (!GridOf(E, C, Args[1], g, out)) return out;
        // The search needs a single row or column; for a block of cells there is no single
        // position to return.
        if (g.Rows > 1 && g.Cols > 1) return Err(errNA);
        const int t = type > 0 ? 1 : type < 0 ? -1 : 0;
        const Integer at = Find(E, g, g.Cols == 1, v, t);
        return at < 0 ? Err(errNA) : TValue::Of(at + 1.0);
    }
    case 65: {  // DATE
        double d = 0;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, d, out)) return out;
        x = std::trunc(x);
        // Only the year is checked here. Months and days outside their usual ranges are carried
        // over by DateSerial, so DATE(2021,14,1) is 1 February 2022.
        if (x < 0 || x >= 10000) return Err(errNum);
        const double s = DateSerial(static_cast<long>(x), static_cast<long>(std::trunc(y)), static_cast<long>(std::trunc(d)));
        return s < 0 ? Err(errNum) : TValue::Of(s);
    }
    case 67: case 68: case 69: {  // DAY, MONTH, YEAR
        if (!k.Num(0, x, out)) return out;
        long yy = 0, mm = 0, dd = 0;
        if (!SerialDate(x, yy, mm, dd)) return Err(errNum);
        return TValue::Of(static_cast<double>(FuncId == 67 ? dd : FuncId == 68 ? mm : yy));
    }
    // The current time changes without a change in any cell, so the evaluator has to be told that
    // this result is volatile.
    case 74: E.NoteVolatile(); return TValue::Of(NowSerial(true));
    case 221: E.NoteVolatile(); return TValue::Of(NowSerial(false));
    case 100: {  // CHOOSE
        if (!k.Num(0, x, out)) return out;
        const Integer i = static_cast<Integer>(std::trunc(x));
        // The index is itself argument 0, so the choices start at 1 and the index can be used on
        // Args directly.
        if (i < 1 || i >= static_cast<Integer>(Args.size())) return Err(errValue);
        return Args[i].Kind == TValue::Missing ? TValue::Of(0) : Args[i];
    }
    case 101: return Lookup(k, false);
    case 102: return Lookup(k, true);
    case 127: return TValue::OfBool(k.Value(0).Kind == TValue::Text);
    case 128: return TValue::OfBool(k.Value(0).Kind == TValue::Number);
    case 129: return TValue::OfBool(k.Value(0).Kind == TValue::Empty);
    case 228: return SumProduct(k);
    case 336: {  // CONCATENATE
        std::string s;
        for (Integer i = 0; i < k.Count(); i++) {
            bool ok = true;
            s += k.Text(i, out, ok);
            if (!ok) return out;
        }
        return TValue::OfText(s);
    }
    // The second argument is the id of the function that is run on the values found, as 4 for SUM
    // and 0 for COUNT. DGET passes 0 too, but returns before it is used.
    case 40: return Database(k, 0, false);     // DCOUNT
    case 41: return Database(k, 4, false);     // DSUM
    case 42: return Database(k, 5, false);     // DAVERAGE
    case 43: return Database(k, 6, false);     // DMIN
    case 44: return Database(k, 7, false);     // DMAX
    case 45: return Database(k, 12, false);    // DSTDEV
    case 47: return Database(k, 46, false);    // DVAR
    case 189: return Database(k, 183, false);  // DPRODUCT
    case 195: return Database(k, 193, false);  // DSTDEVP
    case 196: return Database(k, 194, false);  // DVARP
    case 199: return Database(k, 169, false);  // DCOUNTA
    case 235: return Database(k, 0, true);     // DGET
    case 345: return CountOrSumIf(k, true);
    case 346: return CountOrSumIf(k, false);
    // Ids without a case here go on to the library functions, which may clear Known.
    default: return CallLibraryFunction(E, C, FuncId, Args, Known);
    }
}

// IFERROR and the like come as add-in functions in this file format.
TValue CallAddIn(TEvaluator& E, const TContext& C, const std::string& Name, std::vector<TValue>& Args, bool& Known)
{
    std::string n = WideUpperCase98(Name);
    // Newer functions are stored with this prefix; it is cut off so that both spellings reach the
    // same code.
    if (n.rfind("_XLFN.", 0) == 0) n = n.substr(6);
    Known = true;
    if ((n == "IFERROR" || n == "IFNA") && Args.size() == 2) {
        const TValue v = E.Deref(Args[0], C);
        if (v.IsError() && (n == "IFERROR" || v.Err == errNA))
            return Args[1].Kind == TValue::Missing ? TValue::Of(0) : Args[1];
        // The dereferenced value serves for the test alone. The argument itself is returned, so a
        // reference stays one.
        return Args[0];
    }
    TCall k{E, C, Args};
    const Integer argc = static_cast<Integer>(Args.size());
    if ((n == "ISEVEN" || n == "ISODD") && argc == 1) {
        double x = 0;
        TValue out;
        if (!k.Num(0, x, out)) return out;
        // The fraction is dropped first, so 2.7 is even. A negative odd number leaves -1, which is
        // not 0 either, so the test holds for both signs.
        const bool even = std::fmod(std::trunc(x), 2.0) == 0;
        return TValue::OfBool(even == (n == "ISEVEN"));
    }
    if (n == "SUMIFS") return MultiIf(k, false, false);
    if (n == "COUNTIFS") return MultiIf(k, true, false);
    if (n == "AVERAGEIFS") return MultiIf(k, false, true);
    if (n == "AVERAGEIF") return AverageIf(k);
    if ((n == "EDATE" || n == "EOMONTH") && argc == 2) return MonthsLater(k, n == "EOMONTH");
    if (n == "MROUND" && argc == 2)
        return k.Binary([](double X, double M) {
            if (M == 0) return TValue::Of(0);
            if ((X > 0 && M < 0) || (X < 0 && M > 0)) return Err(errNum);
            // Takes the nearest multiple, with halves going away from zero: 10 and 3 give 3.33,
            // then 3, then 9, while 7.5 and 5 give 1.5, then 2, then 10. The number and the step
            // must not differ in sign.
            return Finite(Round15(std::round(Round15(X / M)) * M));
        });
    if (n == "QUOTIENT" && argc == 2)
        return k.Binary([](double X, double D) { return D == 0 ? Err(errDiv0) : Finite(std::trunc(X / D)); });
    if ((n == "GCD" || n == "LCM") && argc >= 1) return GcdOrLcm(k, n == "LCM");
    // Functions of the table written as add-ins by newer programs (ERROR.TYPE).
    if (const Integer id = FindFunction(Utf8ToUtf16(n)); id >= 0) return CallFunction(E, C, id, Args, Known);
    // A name found nowhere gives #NAME?, and the cleared flag lets the caller tell it apart from
    // an error that a known function returned.
    Known = false;
    return Err(errName);
}

}  // namespace xlseval
