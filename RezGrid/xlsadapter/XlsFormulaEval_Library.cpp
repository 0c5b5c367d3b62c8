// The evaluator's further built-in functions: trigonometry, statistics and
// distributions, text, dates and times, references, finance and matrices.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <numeric>
#include <random>

#include "CodePage.h"
#include "UWbMessages.h"
#include "XlsFormulaEval.h"
#include "XlsFormulaEval_Support.h"

namespace xlseval {

using namespace fn;

namespace {

// ---- numbers of the arguments -------------------------------------------------------

// The numbers of the arguments in order, as the statistics read them: numbers
// of ranges, scalars coerced. With Text, text and Booleans in ranges count
// (text as 0) as the "A" functions want.
bool Collect(TCall& K, std::vector<double>& Out, TValue& Error, bool Text = false, Integer From = 0)
{
    // ok goes false at the first error and nothing sets it back, so one error in the data fails
    // the whole collection, with that error left in Error. Numbers already put in Out stay there,
    // which is why callers must not use Out after a false result.
    bool ok = true;
    for (Integer i = From; i < K.Count(); i++) {
        const TValue& arg = K.A[i];
        if (arg.Kind == TValue::Missing) continue;
        ForEachValue(K.E, arg, [&](const TValue& raw, bool direct) {
            // Values given directly are resolved first, so v is what gets tested while raw still
            // tells whether a reference stood in the argument. The branches below need both.
            const TValue v = direct ? K.E.Deref(raw, K.C) : raw;
            if (v.Kind == TValue::Error) {
                Error = v;
                return ok = false;
            }
            if (v.Kind == TValue::Number) {
                Out.push_back(v.Num);
            } else if (v.Kind == TValue::Boolean) {
                if (direct || Text) Out.push_back(v.Num);
            } else if (v.Kind == TValue::Text) {
                double x = 0;
                // Text typed as an argument, such as "3", must read as a number or the call fails
                // with #VALUE!. Text reached through a reference is skipped, or counts as 0 for
                // the "A" functions.
                if (direct && raw.Kind != TValue::Ref) {
                    if (!TextNumber(v.Str, x)) {
                        Error = Err(errValue);
                        return ok = false;
                    }
                    Out.push_back(x);
                } else if (Text) {
                    Out.push_back(0);
                }
            } else if (direct && raw.Kind != TValue::Ref && IsBlank(v)) {
                Out.push_back(0);
            }
            return true;
        });
        if (!ok) return false;
    }
    return true;
}

// The numbers of one array argument, position by position; Missing where a
// position holds no number.
bool Positions(TCall& K, Integer I, std::vector<TValue>& Out, Integer& Rows, Integer& Cols, TValue& Error)
{
    TGrid g;
    if (!GridOf(K.E, K.C, K.A[I], g, Error)) return false;
    Rows = g.Rows;
    Cols = g.Cols;
    // Reading stops at the used rows, but Out has already been sized for the full grid. Positions
    // below keep a default TValue, so the index r * Cols + c works for the whole Rows by Cols
    // shape.
    const Integer used = g.UsedRows(K.E);
    Out.assign(static_cast<size_t>(g.Rows) * g.Cols, TValue());
    for (Integer r = 0; r < used; r++)
        for (Integer c = 0; c < g.Cols; c++) {
            const TValue v = g.At(K.E, r, c);
            // An error at a position within the used rows fails the call. Text and Booleans are
            // stored as they are, so callers have to test Kind before they read Num.
            if (v.IsError()) {
                Error = v;
                return false;
            }
            Out[static_cast<size_t>(r) * g.Cols + c] = v;
        }
    return true;
}

// Pairs of numbers at the same positions of two arrays of one size.
bool Pairs(TCall& K, Integer I, Integer J, std::vector<double>& X, std::vector<double>& Y, TValue& Error)
{
    std::vector<TValue> a, b;
    Integer ra = 0, ca = 0, rb = 0, cb = 0;
    if (!Positions(K, I, a, ra, ca, Error) || !Positions(K, J, b, rb, cb, Error)) return false;
    // Just the total counts are compared, so a row of 6 can pair with a column of 6. Items are
    // then matched in row order. CHITEST needs equal shapes and checks them itself.
    if (a.size() != b.size()) {
        Error = Err(errNA);
        return false;
    }
    // A position counts when both sides hold a number. With X = {1, text, 3} and Y = {4, 5, 6} the
    // pairs are (1, 4) and (3, 6). Both outputs grow together and stay equally long, but may end
    // up empty with the result still true.
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].Kind == TValue::Number && b[i].Kind == TValue::Number) {
            X.push_back(a[i].Num);
            Y.push_back(b[i].Num);
        }
    return true;
}

// V must hold at least one number: an empty one divides 0 by 0 and gives NaN. Callers turn the
// empty case into a worksheet error before they come here.
double Mean(const std::vector<double>& V) { return std::accumulate(V.begin(), V.end(), 0.0) / V.size(); }

// The sum of squared distances from the mean, not yet divided, so that callers choose the divisor:
// n for a population, n - 1 for a sample. {1, 2, 3} has mean 2 and gives 1 + 0 + 1 = 2.
double SquaredDeviations(const std::vector<double>& V)
{
    const double m = Mean(V);
    double s = 0;
    for (double x : V) s += (x - m) * (x - m);
    return s;
}

// The P-th fraction of sorted values, between neighbours.
double Percentile(std::vector<double> V, double P)
{
    // V is a copy, so the caller's order survives the sort. V must not be empty, because size() -
    // 1 would wrap around, and P must lie in 0..1.
    std::sort(V.begin(), V.end());
    // The place is counted from 0 over size - 1 gaps. For {1, 2, 3, 4} and P = 0.25 it is 0.75, so
    // the result lies three quarters of the way from 1 to 2: 1.75. At P = 1 there is no right
    // neighbour and the last value is returned.
    const double at = P * (V.size() - 1);
    const size_t i = static_cast<size_t>(std::floor(at));
    if (i + 1 >= V.size()) return V.back();
    return V[i] + (at - i) * (V[i + 1] - V[i]);
}

// ---- distributions ------------------------------------------------------------------

double NormalCdf(double Z) { return 0.5 * std::erfc(-Z / std::sqrt(2.0)); }

// The inverse of the standard normal distribution: a rational first guess
// refined by Newton steps on erfc.
double NormalInverse(double P)
{
    // Coefficients of the rational guess: a and b serve the middle of the range, c and d the two
    // tails. P must be strictly between 0 and 1, since the tails take the logarithm of P or of 1 -
    // P.
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                               1.383577518672690e+02, -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01, -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00, 2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    double x;
    if (P < 0.02425) {
        const double q = std::sqrt(-2 * std::log(P));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else if (P > 1 - 0.02425) {
        // The upper tail mirrors the lower one: the same fraction in 1 - P with its sign turned. P
        // = 0.975 is still below the limit of 0.97575 and takes the middle branch, ending near
        // 1.96.
        const double q = std::sqrt(-2 * std::log(1 - P));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else {
        const double q = P - 0.5, r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    }
    for (int i = 0; i < 3; i++) {
        const double e = NormalCdf(x) - P;
        // The error in probability divided by the normal density at x, which turns it into a
        // distance along x. The divisor 1 + x * u / 2 in the next step adds the curvature term, so
        // three rounds are enough from this close a guess.
        const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
        x = x - u / (1 + x * u / 2);
    }
    return x;
}

// The regularised lower incomplete gamma function P(A, X).
double GammaP(double A, double X)
{
    if (X <= 0) return 0;
    // The logarithm of X^A * e^-X / Gamma(A), the factor common to both branches. Working in
    // logarithms keeps large A and X from overflowing before the parts cancel.
    const double lead = A * std::log(X) - X - std::lgamma(A);
    // Below A + 1 the power series for P converges quickly; above it the continued fraction for Q
    // = 1 - P does. For A = 1, X = 1 the series sums to e - 1, and times e^-1 that is 0.632. In
    // the other branch X + 1 - A is at least 2, so its first division cannot be by zero.
    if (X < A + 1) {
        double sum = 1 / A, term = sum;
        for (int n = 1; n < 10000 && std::fabs(term) > std::fabs(sum) * 1e-16; n++) {
            term *= X / (A + n);
            sum += term;
        }
        return sum * std::exp(lead);
    }
    // Lentz's continued fraction for Q.
    double b = X + 1 - A, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 10000; i++) {
        const double an = -i * (i - A);
        b += 2;
        d = an * d + b;
        // Lentz's method divides by d and c in turn. A value that has shrunk to nearly 0 is
        // replaced by a tiny one, so that the next division stays finite. BetaFraction does the
        // same.
        if (std::fabs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16) break;
    }
    return 1 - std::exp(lead) * h;
}

// The continued fraction of the incomplete beta function, by the same method as in GammaP. One
// pass applies two terms, the even and the odd one, and multiplies h by the correction of each.
// For A = B = 1, X = 0.25 it starts at 1 / 0.75 and stays at 4/3.
double BetaFraction(double A, double B, double X)
{
    double c = 1, d = 1 - (A + B) * X / (A + 1);
    if (std::fabs(d) < 1e-300) d = 1e-300;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < 10000; m++) {
        const double m2 = 2.0 * m;
        double aa = m * (B - m) * X / ((A + m2 - 1) * (A + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < 1e-300) d = 1e-300;
        c = 1 + aa / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        h *= d * c;
        // The odd term of this pass. It has to use the d and c that the even term just left, so
        // the two halves cannot change places. The test for the end looks at this second
        // correction.
        aa = -(A + m) * (A + B + m) * X / ((A + m2) * (A + m2 + 1));
        d = 1 + aa * d;
        if (std::fabs(d) < 1e-300) d = 1e-300;
        c = 1 + aa / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16) break;
    }
    return h;
}

// The regularised incomplete beta function I_X(A, B).
double BetaI(double A, double B, double X)
{
    // Both ends are answered directly, as the logarithms of X and of 1 - X in the front factor
    // would be infinite there.
    if (X <= 0) return 0;
    if (X >= 1) return 1;
    const double front =
        std::exp(std::lgamma(A + B) - std::lgamma(A) - std::lgamma(B) + A * std::log(X) + B * std::log1p(-X));
    // The fraction converges quickly when X is below this limit. Otherwise the symmetry I_X(A, B)
    // = 1 - I_(1-X)(B, A) is used, and front is the same for both forms. For A = B = 1, X = 0.25
    // the limit is 0.5, front is 0.1875, and 0.1875 * 4/3 = 0.25.
    if (X < (A + 1) / (A + B + 2)) return front * BetaFraction(A, B, X) / A;
    return 1 - front * BetaFraction(B, A, 1 - X) / B;
}

// X with Cdf(X) = P for an increasing Cdf on [Low, High].
double Inverse(const std::function<double(double)>& Cdf, double P, double Low, double High)
{
    while (Cdf(High) < P && High < 1e300) High *= 2;
    // Plain halving, which needs just that Cdf rises and that the answer lies between Low and
    // High. High was doubled above until it covers P, so callers may pass a rough upper end; Low
    // is not widened.
    for (int i = 0; i < 200; i++) {
        const double mid = (Low + High) / 2;
        (Cdf(mid) < P ? Low : High) = mid;
        // The width allowed is relative for large results and 1e-15 absolute for those below 1. It
        // ends the search early, and 200 rounds bound it otherwise.
        if (High - Low <= 1e-15 * std::max(1.0, std::fabs(mid))) break;
    }
    return (Low + High) / 2;
}

// The logarithm of "N choose K" by way of lgamma, so that large N does not overflow as factorials
// would. K must lie in 0..N. LogCombin(5, 2) is log(120 / (2 * 6)) = log(10).
double LogCombin(double N, double K) { return std::lgamma(N + 1) - std::lgamma(K + 1) - std::lgamma(N - K + 1); }

// The chance of exactly K successes in N trials, from the logarithm of its product. P of 0 and 1
// are answered first, because 0 * log(0) would be NaN. K = 1, N = 3, P = 0.5 gives 3 * 0.125 =
// 0.375.
double BinomialPmf(double K, double N, double P)
{
    if (P == 0) return K == 0 ? 1 : 0;
    if (P == 1) return K == N ? 1 : 0;
    return std::exp(LogCombin(N, K) + K * std::log(P) + (N - K) * std::log1p(-P));
}

// Adds the chances for 0 up to K, so the time grows with K. Rounding can push the sum slightly
// over 1, hence the limit at the end.
double BinomialCdf(double K, double N, double P)
{
    double s = 0;
    for (double i = 0; i <= K; i++) s += BinomialPmf(i, N, P);
    return std::min(s, 1.0);
}

// ---- finance ------------------------------------------------------------------------

// Future value of Pv and Pmt over Nper periods at Rate (Type 1: payments at the start).
double FutureValue(double Rate, double Nper, double Pmt, double Pv, double Type)
{
    // The general form divides by Rate, so a zero rate is a case of its own, where money simply
    // adds up.
    if (Rate == 0) return -(Pv + Pmt * Nper);
    const double g = std::pow(1 + Rate, Nper);
    // Money paid and money received have opposite signs. At 10% over 2 periods with Pmt -100 and
    // Pv 0, g is 1.21 and the result is 100 * 0.21 / 0.1 = 210. With Type 1 one more period of
    // interest makes it 231.
    return -(Pv * g + Pmt * (1 + Rate * Type) * (g - 1) / Rate);
}

// FutureValue solved for Pmt, with the same signs. A loan of 1000 at 10% over 2 periods gives
// -(1210 * 0.1 / 0.21), about -576.19. Nper must not be 0, or both branches divide by zero; PMT,
// IPMT and PPMT refuse that before calling.
double Payment(double Rate, double Nper, double Pv, double Fv, double Type)
{
    if (Rate == 0) return -(Pv + Fv) / Nper;
    const double g = std::pow(1 + Rate, Nper);
    return -(Pv * g + Fv) * Rate / ((1 + Rate * Type) * (g - 1));
}

// Interest is the rate on the balance left after Per - 1 payments, which FutureValue gives with
// the sign already turned. In period 1 of a loan of 1000 at 10% the balance is -1000 and the
// interest -100.
double InterestPayment(double Rate, double Per, double Nper, double Pv, double Fv, double Type)
{
    const double pmt = Payment(Rate, Nper, Pv, Fv, Type);
    // A first payment made at the very start comes before a period has passed, so it carries no
    // interest.
    if (Per == 1 && Type == 1) return 0;
    double ipmt = FutureValue(Rate, Per - 1, pmt, Pv, Type) * Rate;
    // Payments at the start fall one period earlier, while FutureValue has already grown the
    // balance to the end of the period. Dividing by 1 + Rate takes that growth back out.
    if (Type == 1) ipmt /= 1 + Rate;
    return ipmt;
}

// One period of the declining balance: what Value loses at Rate, not going below Salvage.
double DecliningStep(double& Value, double Rate, double Salvage)
{
    // Value is lowered in place, so repeated calls walk through the schedule period by period.
    // Once Value has come down to Salvage the step is 0. With Value 120, Rate 0.4 and Salvage 100
    // it is 20, not 48.
    const double dep = std::min(Value * Rate, std::max(Value - Salvage, 0.0));
    Value -= dep;
    return dep;
}

// Depreciation of one period by the declining balance at Factor.
double DecliningBalance(double Cost, double Salvage, double Life, double Period, double Factor)
{
    // The limit of 1 keeps a Factor larger than Life from writing off more than the whole value in
    // one period.
    const double rate = std::min(Factor / Life, 1.0);
    double value = Cost, dep = 0;
    // Walks from the first period, since a step depends on the value the earlier ones left. Cost
    // 1000, Life 5 and Factor 2 give 400, 240, 144, and Period 3 returns 144.
    for (double p = 1; p <= Period; p++) dep = DecliningStep(value, rate, Salvage);
    return dep;
}

// More periods than a depreciation walks through: only a mistake asks for them.
constexpr double MaxPeriods = 1e6;

// Depreciation over the first Periods periods (the last may be a part of one)
// of Cost with Remaining of Life's periods left: the declining balance at
// Factor until the straight line over what remains gives more. More than
// MaxPeriods give NaN.
double SwitchingBalance(double Cost, double Salvage, double Life, double Remaining, double Periods, double Factor)
{
    const double whole = std::ceil(Periods);
    if (whole > MaxPeriods) return std::nan("");
    const double rate = std::min(Factor / Life, 1.0);
    double total = 0, value = Cost, left = Cost - Salvage, straight = 0;
    bool switched = false;
    for (double p = 1; p <= whole; p++) {
        double dep = straight;
        if (!switched) {
            const double declining = DecliningStep(value, rate, Salvage);
            // What is left to write off, spread evenly over the periods that remain. For cost
            // 1000, salvage 0, life 5, factor 2 it is 200, 150, 120, 108 against declining steps
            // of 400, 240, 144, 86.4, so the switch comes in period 4.
            straight = left / (Remaining - (p - 1));
            if (straight > declining) {
                dep = straight;
                // The switch is final. straight keeps its value from here on, because an even
                // share of the rest stays the same in the periods that follow: 108 in period 4 and
                // again in period 5, for a total of 1000.
                switched = true;
            } else {
                dep = declining;
                left -= declining;
            }
        }
        // The last period counts for the part of it asked for. With Periods = 2.25, whole is 3 and
        // the share is 0.25; with a whole number the share is 1.
        if (p == whole) dep *= Periods + 1 - whole;
        total += dep;
    }
    return total;
}

// VDB: the depreciation from Start to End. A part of a period at either end
// is that share of its period's depreciation, the schedule starting again
// from the value at the beginning of that period.
double VariableBalance(double Cost, double Salvage, double Life, double Start, double End, double Factor,
                       bool NoSwitch)
{
    const double first = std::floor(Start), last = std::ceil(End);
    if (NoSwitch) {
        if (last > MaxPeriods) return std::nan("");
        const double rate = std::min(Factor / Life, 1.0);
        double value = Cost, total = 0;
        // Periods before first are walked too, though not added, because DecliningStep has to
        // bring value down to where the wanted span begins.
        for (double p = 1; p <= last; p++) {
            double dep = DecliningStep(value, rate, Salvage);
            if (p <= first) continue;
            // The first period counts from Start, and just to End when both fall inside it: 1.2 to
            // 1.6 gives a share of 0.4. For 0.5 to 2.25 the shares are 0.5, 1 and 0.25.
            if (p == first + 1) dep *= std::min(End, first + 1) - Start;
            else if (p == last) dep *= End + 1 - last;
            total += dep;
        }
        return total;
    }
    // Depreciation over Periods periods that begin after From. The first call finds the value left
    // at From, and the second starts a new schedule from it. Life still sets the rate, while Life
    // - From is what the straight line is spread over.
    auto schedule = [&](double From, double Periods) {
        const double rest = Cost - SwitchingBalance(Cost, Salvage, Life, Life, From, Factor);
        return SwitchingBalance(rest, Salvage, Life, Life - From, Periods, Factor);
    };
    // Takes the whole periods around the span first, then removes the unused parts at the two
    // ends. If Start and End are the same 0.5, that is one period less half of it less half of it,
    // so 0.
    double total = schedule(first, last - first);
    if (Start != first) total -= (Start - first) * schedule(first, 1);
    if (End != last) total -= (last - End) * schedule(last - 1, 1);
    return total;
}

// ---- half- and full-width forms --------------------------------------------------------

// The full-width form of each half-width katakana and sign from U+FF61 on.
constexpr char16_t HalfKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
// HalfKana is indexed by the distance from HalfBase. Its 63 entries end at U+FF9F, so the last two
// are the marks that HalfVoiced and HalfSemiVoiced name. Changing the order of the table breaks
// both directions of the conversion.
constexpr char16_t HalfBase = 0xFF61, HalfVoiced = 0xFF9E, HalfSemiVoiced = 0xFF9F;
// Katakana whose voiced form is the next code; the last five take the semi-voiced mark too (two on).
constexpr std::u16string_view Voiceable = u"カキクケコサシスセソタチツテトハヒフヘホ";
// Tells whether C + 1 is the voiced form of C. カ (U+30AB) is in the list, and ガ is U+30AC. ウ and ワ
// are not, as their voiced forms lie elsewhere.
bool IsVoiceable(char16_t C) { return Voiceable.find(C) != Voiceable.npos; }
// The first test must stay: find gives npos for a character outside the list, and npos would pass
// the comparison with the last five places.
bool IsSemiVoiceable(char16_t C) { return IsVoiceable(C) && Voiceable.find(C) >= Voiceable.size() - 5; }
// ワ, ヰ, ヱ and ヲ eight codes on are their voiced forms ヷ..ヺ.
constexpr char16_t VoicedWa = 0x30F7, VoicedWo = 0x30FA, KatakanaU = 0x30A6, KatakanaVu = 0x30F4;

// Searches the table backwards from value to place. 0 means there is no half-width form, and
// callers use the result directly as a condition.
char16_t HalfOf(char16_t Full)
{
    for (size_t i = 0; i < std::size(HalfKana); i++)
        if (HalfKana[i] == Full) return static_cast<char16_t>(HalfBase + i);
    return 0;
}

// ASC: full-width Latin letters, digits, signs and katakana to their
// half-width forms, a voiced katakana as the plain one and its mark.
std::u16string HalfWidth(const std::u16string& S)
{
    std::u16string out;
    for (const char16_t c : S) {
        if (c >= 0xFF01 && c <= 0xFF5E) {
            // The full-width forms of the printable ASCII signs lie in the same order, 0xFEE0
            // higher: U+FF21 becomes U+0041, the letter A.
            out += static_cast<char16_t>(c - 0xFEE0);
            continue;
        }
        switch (c) {
        case 0xFFE5: out += u'\\'; continue;   // the yen sign is the backslash's full-width form
        case 0x2018: out += u'`'; continue;
        case 0x2019: out += u'\''; continue;
        case 0x201D: out += u'"'; continue;
        case 0x2015: out += u'\xFF70'; continue;  // the dash reads as the long vowel mark
        default: break;
        }
        // A character with a half-width form of its own is done at once. The branches after it
        // take a voiced one apart: ガ (U+30AC) has no entry, one code back is カ, so it becomes
        // U+FF76 and the mark U+FF9E. The result can thus be longer than S.
        if (const char16_t h = HalfOf(c)) {
            out += h;
        } else if (const char16_t plain = static_cast<char16_t>(c - 1); IsVoiceable(plain)) {
            out += HalfOf(plain), out += HalfVoiced;
        } else if (const char16_t plain2 = static_cast<char16_t>(c - 2); IsSemiVoiceable(plain2)) {
            // The semi-voiced form lies two codes after the plain one: パ (U+30D1) leads back to ハ
            // (U+30CF) and comes out as U+FF8A and U+FF9F.
            out += HalfOf(plain2), out += HalfSemiVoiced;
        } else if (c == KatakanaVu) {
            out += HalfOf(KatakanaU), out += HalfVoiced;
        } else if (c >= VoicedWa && c <= VoicedWo) {
            // ワ and ヲ have half-width forms, ヰ and ヱ do not. For those two HalfOf gives 0 and the
            // full-width letter is kept in front of the half-width mark.
            const char16_t base = static_cast<char16_t>(c - 8), half = HalfOf(base);
            out += half ? half : base, out += HalfVoiced;
        } else {
            out += c;
        }
    }
    return out;
}

// DBSC: the other way; a half-width katakana and its mark make one voiced
// katakana where one exists (ｳﾞ stays two: ウ and ゛). Spaces stay as they are.
std::u16string FullWidth(const std::u16string& S)
{
    std::u16string out;
    for (size_t i = 0; i < S.size(); i++) {
        const char16_t c = S[i];
        // Control characters, the space and U+007F stay outside this range. The four signs in the
        // switch get typographic or currency forms, matching what HalfWidth turns back.
        if (c > 0x20 && c < 0x7F) {
            switch (c) {
            case u'"': out += u'\x201D'; break;
            case u'\'': out += u'\x2019'; break;
            case u'\\': out += u'\xFFE5'; break;
            case u'`': out += u'\x2018'; break;
            default: out += static_cast<char16_t>(c + 0xFEE0);
            }
        } else if (c >= HalfBase && c < HalfBase + std::size(HalfKana)) {
            char16_t f = HalfKana[c - HalfBase];
            // 0 stands for "nothing follows" at the end of the text and equals neither mark, so
            // the tests below need no check of their own.
            const char16_t next = i + 1 < S.size() ? S[i + 1] : 0;
            // A letter and its mark become one character, and i++ skips the mark so that it is not
            // converted again by itself. ｶ and ﾞ give ガ, one code on. ワ and ヲ go eight codes on,
            // and a semi-voiced form two.
            if (next == HalfVoiced && IsVoiceable(f)) f++, i++;
            else if (next == HalfVoiced && (f == 0x30EF || f == 0x30F2)) f += 8, i++;
            else if (next == HalfSemiVoiced && IsSemiVoiceable(f)) f += 2, i++;
            // A mark that the letter before it cannot take has not been skipped, so the next round
            // turns it into its full-width sign.
            out += f;
        } else {
            out += c;
        }
    }
    return out;
}

// ---- text ---------------------------------------------------------------------------

locale_t Utf8()
{
    // Made on the first call and kept from then on. newlocale gives null when the system has no
    // such locale, and IsLetter then asks the current C locale instead.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return utf8;
}

// Takes one UTF-16 unit at a time. Halves of a surrogate pair are not letters, so characters
// beyond U+FFFF separate words for PROPER.
bool IsLetter(char16_t C)
{
    if (C >= 0xD800 && C <= 0xDFFF) return false;
    return Utf8() ? iswalpha_l(C, Utf8()) != 0 : std::iswalpha(C) != 0;
}

// Takes the largest value that fits until nothing is left. Pairs such as CM and IV stand in the
// table as values of their own, so no numeral repeats four times: 1994 gives M, CM, XC, IV. 0
// gives an empty string.
std::string RomanNumeral(Integer N)
{
    static const std::pair<Integer, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                            {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                            {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                            {1, "I"}};
    std::string s;
    for (const auto& [v, t] : parts)
        while (N >= v) {
            s += t;
            N -= v;
        }
    return s;
}

// ---- matrices -----------------------------------------------------------------------

bool SquareMatrix(TCall& K, std::vector<double>& M, Integer& N, TValue& Error)
{
    std::vector<TValue> v;
    Integer rows = 0, cols = 0;
    if (!Positions(K, 0, v, rows, cols, Error)) return false;
    if (rows != cols) {
        Error = Err(errValue);
        return false;
    }
    N = rows;
    for (const TValue& x : v) {
        // A blank, text or Boolean in the matrix makes the whole call fail with #VALUE!, since
        // elimination needs a number at every place. M is appended to in row order, so it must
        // come in empty.
        if (x.Kind != TValue::Number) {
            Error = Err(errValue);
            return false;
        }
        M.push_back(x.Num);
    }
    return true;
}

// Gaussian elimination with partial pivoting: the determinant, and the inverse when Inverse is given.
double Eliminate(std::vector<double> M, Integer N, std::vector<double>* Inverse)
{
    std::vector<double> inv(static_cast<size_t>(N) * N, 0);
    // inv starts as the identity matrix and goes through the same row steps as M. When M has
    // become the identity, inv holds the inverse.
    for (Integer i = 0; i < N; i++) inv[i * N + i] = 1;
    double det = 1;
    for (Integer c = 0; c < N; c++) {
        // The row with the largest item in this column becomes the pivot, which keeps rounding
        // errors small and avoids dividing by a 0 where another row would do.
        Integer p = c;
        for (Integer r = c + 1; r < N; r++)
            if (std::fabs(M[r * N + c]) > std::fabs(M[p * N + c])) p = r;
        // With no pivot left the matrix is singular. This leaves before *Inverse is set, so a
        // caller must test the result for 0 before it reads the inverse.
        if (M[p * N + c] == 0) return 0;
        if (p != c) {
            for (Integer k = 0; k < N; k++) {
                std::swap(M[p * N + k], M[c * N + k]);
                std::swap(inv[p * N + k], inv[c * N + k]);
            }
            // Swapping two rows turns the sign of the determinant. For {0, 1; 2, 3} the swap gives
            // -1, the pivots are 2 and 1, and the result is -2.
            det = -det;
        }
        // Copied before the loop, because that loop sets this very item to 1 and would divide the
        // rest of the row by the wrong number. f below is copied for the same reason.
        const double pivot = M[c * N + c];
        det *= pivot;
        for (Integer k = 0; k < N; k++) {
            M[c * N + k] /= pivot;
            inv[c * N + k] /= pivot;
        }
        // Rows above the pivot are cleared as well as those below it. That is why no back
        // substitution follows and inv is finished when the loop ends.
        for (Integer r = 0; r < N; r++) {
            if (r == c) continue;
            const double f = M[r * N + c];
            if (f == 0) continue;
            for (Integer k = 0; k < N; k++) {
                M[r * N + k] -= f * M[c * N + k];
                inv[r * N + k] -= f * inv[c * N + k];
            }
        }
    }
    if (Inverse) *Inverse = std::move(inv);
    return det;
}

// Wraps numbers in row order as an array value. V has to hold Rows * Cols of them, since the shape
// is not checked here. Each one passes through Finite on its own, so the items are treated one by
// one, not the array as a whole.
TValue MatrixOf(Integer Rows, Integer Cols, const std::vector<double>& V)
{
    TValue m;
    m.Kind = TValue::Matrix;
    m.Rows = Rows;
    m.Cols = Cols;
    m.Items = std::make_shared<std::vector<TValue>>();
    for (double x : V) m.Items->push_back(Finite(x));
    return m;
}

// ---- dates --------------------------------------------------------------------------

Integer LastDay(long Y, long M)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February has 29 days in 2024 and 2000 but 28 in 2100. M must be 1 to 12, as it indexes the
    // table directly.
    if (M == 2 && ((Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0)) return 29;
    return days[M - 1];
}

// "2024-01-15", "2024/1/15": the date's serial number.
bool ParseDate(const std::string& S, double& Serial)
{
    long y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    // %n stores how far the scan came and does not count among the five fields. Comparing it with
    // the length rejects trailing text, and s1 == s2 rejects mixed signs such as 2024-1/15.
    if (std::sscanf(S.c_str(), " %ld%c%ld%c%ld %n", &y, &s1, &m, &s2, &d, &used) != 5 ||
        used != static_cast<int>(S.size()) || s1 != s2 || (s1 != '-' && s1 != '/'))
        return false;
    // Years are written in full, so "24-1-15" is not a date here. The month is tested before
    // LastDay is called, because that function indexes a table with it.
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > LastDay(y, m)) return false;
    Serial = DateSerial(y, m, d);
    return true;
}

// "13:45", "1:45:30 PM": the fraction of a day.
bool ParseTime(const std::string& S, double& Fraction)
{
    long h = 0, m = 0;
    double s = 0;
    char suffix[3] = {};
    int used = 0;
    const std::string t = WideUpperCase98(S);
    const int n = std::sscanf(t.c_str(), " %ld:%ld:%lf %2[APM] %n", &h, &m, &s, suffix, &used);
    if (n < 3) {
        used = 0;
        s = 0;
        suffix[0] = 0;
        if (std::sscanf(t.c_str(), " %ld:%ld %2[APM] %n", &h, &m, suffix, &used) < 2) return false;
        // The scan before reaches its %n just when a suffix matched. For "13:45" it leaves used at
        // 0, so the text is scanned again without a suffix to learn where it ends.
        if (used == 0) std::sscanf(t.c_str(), " %ld:%ld %n", &h, &m, &used);
    }
    if (used != static_cast<int>(t.size())) return false;
    const std::string ampm = suffix;
    if (!ampm.empty()) {
        if ((ampm != "AM" && ampm != "PM") || h < 1 || h > 12) return false;
        // On the 12-hour clock 12 stands for 0: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
        h = h % 12 + (ampm == "PM" ? 12 : 0);
    }
    if (h < 0 || m < 0 || m > 59 || s < 0 || s >= 60) return false;
    // Hours over 24 wrap around, as a time holds just the part of a day: "36:00" is 1.5 days and
    // gives 0.5.
    Fraction = std::fmod((h * 3600 + m * 60 + s) / 86400.0, 1.0);
    return true;
}

// Bytes of a character where wide characters take two (the B functions).
Integer ByteWidth(char16_t C) { return C < 0x0100 || (C >= 0xFF61 && C <= 0xFF9F) ? 1 : 2; }

// The characters that the first Bytes bytes of S hold whole.
size_t CharsInBytes(const std::u16string& S, double Bytes, size_t From = 0)
{
    // A wide character that would go past the limit is left out whole. In "aあb" 2 bytes hold one
    // character and 3 bytes hold two. The result counts from From, not from the start of S, and is
    // 0 when Bytes is 0 or less.
    size_t i = From;
    for (double used = 0; i < S.size() && used + ByteWidth(S[i]) <= Bytes; i++) used += ByteWidth(S[i]);
    return i - From;
}

// The opposite of CharsInBytes: the width of the first Chars characters, stopping at the end of S.
// FINDB uses both to get from bytes to characters and back.
double BytesOf(const std::u16string& S, size_t Chars)
{
    double n = 0;
    for (size_t i = 0; i < Chars && i < S.size(); i++) n += ByteWidth(S[i]);
    return n;
}

// Least squares of Y on X: slope and intercept (through the origin without Const).
bool LeastSquares(const std::vector<double>& X, const std::vector<double>& Y, bool Const, double& Slope,
                  double& Intercept)
{
    const double n = static_cast<double>(X.size());
    if (n < 1) return false;
    // Without Const both means are taken as 0, so the sums below run about the origin and the
    // intercept comes out as 0.
    const double mx = Const ? Mean(X) : 0, my = Const ? Mean(Y) : 0;
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < X.size(); i++) {
        sxy += (X[i] - mx) * (Y[i] - my);
        sxx += (X[i] - mx) * (X[i] - mx);
    }
    // The values of X are all equal, so no slope exists. With Const this also covers a single
    // point. Callers turn false into #DIV/0!.
    if (sxx == 0) return false;
    Slope = sxy / sxx;
    Intercept = my - Slope * mx;
    return true;
}

}  // namespace

// Col counts from 1. There is no zero digit in this numbering, hence the - 1 in both places: 26
// gives Z, and 27 gives A, then (27 - 1) / 26 = 1 and another A. 0 gives an empty string.
std::string fn::ColumnLetters(Integer Col)
{
    std::string s;
    for (Integer c = Col; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// A name with one of these signs is put in quotes, and quotes inside it are doubled: It's becomes
// 'It''s'!. The search moves on by 2 to step over the pair it just made, or it would find the same
// quote without end. A quote is itself in the list, so a doubled name is also a quoted one.
std::string fn::SheetPrefix(const std::string& Sheet)
{
    const bool quote = Sheet.find_first_of(" !'-+()&,;") != std::string::npos;
    std::string q = Sheet;
    for (size_t i = 0; (i = q.find('\'', i)) != std::string::npos; i += 2) q.insert(i, "'");
    return (quote ? "'" + q + "'" : Sheet) + "!";
}

// Computes one built-in function, chosen by its number in the file format. Cases read their
// arguments through k into x, y, z, w and v, and return out as soon as a read fails, since the
// failing helper has left the error there. Known is true for the cases here; other numbers go to
// CallInfoFunction, which gets Known to answer for itself.
TValue CallLibraryFunction(TEvaluator& E, const TContext& C, Integer FuncId, std::vector<TValue>& Args, bool& Known)
{
    TCall k{E, C, Args};
    TValue out;
    double x = 0, y = 0, z = 0, w = 0;
    bool b = false;
    Known = true;
    // Numbers of the arguments for the statistics; false leaves the error in out.
    std::vector<double> v;
    // Collect appends to v, and v is shared by the whole function, so a case fills it once.
    auto numbers = [&](bool Text = false, Integer From = 0) { return Collect(k, v, out, Text, From); };
    auto text = [&](Integer I, std::string& S) {
        bool ok = true;
        S = k.Text(I, out, ok);
        return ok;
    };
    // An argument that is not given takes the default. One that is given but cannot be read as a
    // number is an error, not the default.
    auto optional = [&](Integer I, double Default, double& X) {
        if (!k.Given(I)) {
            X = Default;
            return true;
        }
        return k.Num(I, X, out);
    };
    switch (FuncId) {
    // ---- trigonometry and rounding
    case 15: return k.Unary([](double a) { return Finite(std::sin(a)); });
    case 16: return k.Unary([](double a) { return Finite(std::cos(a)); });
    case 17: return k.Unary([](double a) { return Finite(std::tan(a)); });
    case 18: return k.Unary([](double a) { return TValue::Of(std::atan(a)); });
    case 98: return k.Unary([](double a) { return std::fabs(a) > 1 ? Err(errNum) : TValue::Of(std::asin(a)); });
    case 99: return k.Unary([](double a) { return std::fabs(a) > 1 ? Err(errNum) : TValue::Of(std::acos(a)); });
    case 97:  // ATAN2(x, y)
        // std::atan2 takes y first, while the worksheet function takes x first, hence the
        // exchanged order. The origin has no angle and gives #DIV/0!.
        return k.Binary([](double a, double c) { return a == 0 && c == 0 ? Err(errDiv0) : TValue::Of(std::atan2(c, a)); });
    case 229: return k.Unary([](double a) { return Finite(std::sinh(a)); });
    case 230: return k.Unary([](double a) { return Finite(std::cosh(a)); });
    case 231: return k.Unary([](double a) { return TValue::Of(std::tanh(a)); });
    case 232: return k.Unary([](double a) { return TValue::Of(std::asinh(a)); });
    case 233: return k.Unary([](double a) { return a < 1 ? Err(errNum) : TValue::Of(std::acosh(a)); });
    case 234: return k.Unary([](double a) { return std::fabs(a) >= 1 ? Err(errNum) : TValue::Of(std::atanh(a)); });
    case 342: return k.Unary([](double a) { return TValue::Of(a * M_PI / 180); });
    case 343: return k.Unary([](double a) { return TValue::Of(a * 180 / M_PI); });
    case 279:  // EVEN
        // Rounds away from zero: half the size is rounded up and doubled, then the sign is put
        // back. -3 gives 2 * 2 and so -4, and 2 stays 2.
        return k.Unary([](double a) { return Finite(std::copysign(std::ceil(std::fabs(a) / 2) * 2, a)); });
    case 298:  // ODD
        return k.Unary([](double a) {
            const double u = std::ceil(std::fabs(a));
            // An even size goes one further, so 1.5 gives 2 and then 3, and -2 gives -3. 0 becomes
            // 1, with a plus sign even when it is a negative zero.
            return Finite(std::copysign(std::fmod(u, 2) == 0 ? u + 1 : u, a == 0 ? 1 : a));
        });
    case 184:  // FACT
        return k.Unary([](double a) {
            if (a < 0) return Err(errNum);
            double f = 1;
            for (double i = 2; i <= std::trunc(a); i++) f *= i;
            return Finite(f);
        });
    case 276:  // COMBIN
    case 299:  // PERMUT
        return k.Binary([&](double n, double r) {
            n = std::trunc(n);
            r = std::trunc(r);
            if (n < 0 || r < 0 || r > n || (FuncId == 299 && n == 0)) return Err(errNum);
            double p = 1;
            // COMBIN divides as it goes, which keeps the product small: 5 over 2 is 5 / 1 * 4 / 2
            // = 10. PERMUT just multiplies, 5 * 4 = 20. Rounding at the end removes what the
            // divisions left behind.
            for (double i = 0; i < r; i++) p *= FuncId == 299 ? n - i : (n - i) / (i + 1);
            return Finite(std::round(p));
        });
    case 63: {  // RAND
        E.NoteVolatile();
        // One generator for the process, seeded on first use, so repeated calls continue a single
        // sequence. The results lie from 0 up to but not including 1.
        static std::mt19937_64 random{std::random_device{}()};
        return TValue::Of(std::uniform_real_distribution<double>(0, 1)(random));
    }

    // ---- information
    case 126: {  // ISERR
        const TValue a = k.Value(0);
        return TValue::OfBool(a.IsError() && a.Err != errNA);
    }
    case 198: return TValue::OfBool(k.Value(0).Kind == TValue::Boolean);
    case 190: return TValue::OfBool(k.Value(0).Kind != TValue::Text);
    // Asks about the argument as it was passed, not about the value in the cell it points to.
    case 105: return TValue::OfBool(!Args.empty() && Args[0].Kind == TValue::Ref);
    case 131: {  // N
        const TValue a = k.Value(0);
        if (a.IsError()) return a;
        return TValue::Of(a.Kind == TValue::Number || a.Kind == TValue::Boolean ? a.Num : 0);
    }
    case 130: {  // T
        const TValue a = k.Value(0);
        if (a.IsError()) return a;
        return TValue::OfText(a.Kind == TValue::Text ? a.Str : "");
    }
    case 86: {  // TYPE
        if (!Args.empty() && IsArrayValue(Args[0])) return TValue::Of(64);
        const TValue a = k.Value(0);
        switch (a.Kind) {
        case TValue::Text: return TValue::Of(2);
        case TValue::Boolean: return TValue::Of(4);
        case TValue::Error: return TValue::Of(16);
        default: return TValue::Of(1);
        }
    }
    case 261: {  // ERROR.TYPE
        const TValue a = k.Value(0);
        if (!a.IsError()) return Err(errNA);
        // The place in this list is the result: #NULL! is 1 and #N/A is 7. A value that is no
        // error gives #N/A.
        const Byte codes[] = {errNull, errDiv0, errValue, errRef, errName, errNum, errNA};
        for (int i = 0; i < 7; i++)
            if (codes[i] == a.Err) return TValue::Of(i + 1);
        return Err(errNA);
    }

    // ---- text
    case 30: {  // REPT
        std::string s;
        if (!text(0, s) || !k.Num(1, x, out)) return out;
        x = std::trunc(x);
        // The limit counts UTF-16 units and is tested before the text is built. 5 characters 10000
        // times would be 50000 and give #VALUE!.
        if (x < 0 || Wide(s).size() * x > 32767) return Err(errValue);
        std::string r;
        for (Integer i = 0; i < static_cast<Integer>(x); i++) r += s;
        return TValue::OfText(r);
    }
    case 111:  // CHAR
        return k.Unary([](double a) {
            const Integer n = static_cast<Integer>(std::trunc(a));
            if (n < 1 || n > 255) return Err(errValue);
            return TValue::OfText(Narrow(std::u16string(1, static_cast<char16_t>(n))));
        });
    case 121: {  // CODE
        std::string s;
        if (!text(0, s)) return out;
        const std::u16string u = Wide(s);
        if (u.empty()) return Err(errValue);
        return TValue::Of(u[0]);
    }
    case 117: {  // EXACT
        std::string a, c;
        if (!text(0, a) || !text(1, c)) return out;
        return TValue::OfBool(a == c);
    }
    case 162: {  // CLEAN
        std::string s;
        if (!text(0, s)) return out;
        // The cast keeps bytes from 0x80 up from being taken as negative, which would remove parts
        // of characters outside ASCII.
        std::erase_if(s, [](char ch) { return static_cast<unsigned char>(ch) < 32; });
        return TValue::OfText(s);
    }
    case 114: {  // PROPER
        std::string s;
        if (!text(0, s)) return out;
        std::u16string u = Wide(s);
        // Both versions are read with u's own indexes, so case mapping has to keep the length. A
        // letter is made large when no letter stands before it, so "o'neil 2nd" becomes "O'Neil
        // 2Nd".
        const std::u16string upper = CaseMapped(u, true), lower = CaseMapped(u, false);
        bool after = false;
        for (size_t i = 0; i < u.size(); i++) {
            const bool letter = IsLetter(u[i]);
            u[i] = letter && !after ? upper[i] : lower[i];
            after = letter;
        }
        return TValue::OfText(Narrow(u));
    }
    case 124:  // FIND
    case 82: {  // SEARCH
        std::string what, within;
        if (!text(0, what) || !text(1, within) || !optional(2, 1, x)) return out;
        const std::u16string w = Wide(within), f = Wide(what);
        const Integer start = static_cast<Integer>(std::trunc(x));
        // An empty search text may start one place past the end and is found right there. Other
        // searches must start inside the text.
        if (start < 1 || start > static_cast<Integer>(w.size()) + (f.empty() ? 1 : 0)) return Err(errValue);
        for (size_t i = static_cast<size_t>(start - 1); i <= w.size(); i++) {
            // FIND compares the characters exactly. SEARCH asks whether the rest of the text
            // matches the pattern followed by anything, which means that it begins with the
            // pattern.
            if (FuncId == 124 ? w.compare(i, f.size(), f) == 0
                              : TextMatches(what + "*", Narrow(w.substr(i))))
                return TValue::Of(i + 1.0);
            // For FIND the rest is now too short to hold the text. SEARCH has to go on, as the
            // length of a pattern does not tell how much it matches.
            if (FuncId == 124 && i + f.size() > w.size()) break;
        }
        return Err(errValue);
    }
    case 119: {  // REPLACE
        std::string s, with;
        if (!text(0, s) || !k.Num(1, x, out) || !k.Num(2, y, out) || !text(3, with)) return out;
        x = std::trunc(x);
        y = std::trunc(y);
        if (x < 1 || y < 0) return Err(errValue);
        std::u16string u = Wide(s);
        // A start past the end is moved to the end, so the new text is appended, and the count is
        // cut to what is left. "abcdef" with 3, 2 and "X" gives "abXef".
        const size_t at = std::min<size_t>(static_cast<size_t>(x - 1), u.size());
        u.replace(at, std::min<size_t>(static_cast<size_t>(y), u.size() - at), Wide(with));
        return TValue::OfText(Narrow(u));
    }
    case 120: {  // SUBSTITUTE
        std::string s, old, with;
        if (!text(0, s) || !text(1, old) || !text(2, with)) return out;
        // 0 means that every match is replaced. A given number must be at least 1, so it cannot be
        // mistaken for this.
        double nth = 0;
        if (k.Given(3)) {
            if (!k.Num(3, nth, out)) return out;
            nth = std::trunc(nth);
            if (nth < 1) return Err(errValue);
        }
        // An empty text is found at every place without moving forward, so the loop below would
        // not end.
        if (old.empty()) return TValue::OfText(s);
        std::string r;
        size_t from = 0;
        for (Integer found = 1;; found++) {
            const size_t at = s.find(old, from);
            if (at == std::string::npos) break;
            r += s.substr(from, at - from);
            // Matches other than the wanted one are copied back unchanged. "a-b-c" with "-", "+"
            // and 2 gives "a-b+c". The search goes on behind the match in s, so inserted text is
            // not searched again.
            r += nth == 0 || found == nth ? with : old;
            from = at + old.size();
        }
        return TValue::OfText(r + s.substr(from));
    }
    case 13:    // DOLLAR
    case 204: {  // USDOLLAR
        if (!k.Num(0, x, out) || !optional(1, 2, y)) return out;
        y = std::trunc(y);
        if (y > 127) return Err(errValue);
        // Rounding comes first and the sign is read from the rounded number, so -0.001 shows as
        // $0.00 without brackets. The size is then formatted by function 48, and a negative amount
        // gets brackets in place of a minus.
        const double r = RoundTo(x, y, rmHalf);
        std::string digits = y > 0 ? "." + std::string(static_cast<size_t>(y), '0') : "";
        const std::vector<TValue> formatted{TValue::Of(std::fabs(r)), TValue::OfText("#,##0" + digits)};
        std::vector<TValue> args = formatted;
        bool known = false;
        const TValue t = CallFunction(E, C, 48, args, known);
        if (t.IsError()) return t;
        return TValue::OfText(r < 0 ? "($" + t.Str + ")" : "$" + t.Str);
    }
    case 354: {  // ROMAN
        if (!k.Num(0, x, out) || !optional(1, 0, y)) return out;
        x = std::trunc(x);
        // Just the classic form, 0, is computed; other forms give #VALUE!. 0 itself gives an empty
        // text.
        if (x < 0 || x > 3999 || std::trunc(y) != 0) return Err(errValue);
        return TValue::OfText(RomanNumeral(static_cast<Integer>(x)));
    }
    case 359: {  // HYPERLINK: the name shown, else the link
        const TValue shown = k.Given(1) ? k.Value(1) : k.Value(0);
        return shown.IsError() || shown.Kind != TValue::Empty ? shown : TValue::Of(0);
    }
    case 360: {  // PHONETIC: the cell's text, without a reading kept
        const TValue a = k.Value(0);
        return a.IsError() ? a : TValue::OfText(a.Kind == TValue::Text ? a.Str : "");
    }
    case 211: {  // LENB: two bytes for each character beyond Latin and the half-width forms
        std::string s;
        if (!text(0, s)) return out;
        double n = 0;
        for (char16_t ch : Wide(s)) n += ch < 0x0100 || (ch >= 0xFF61 && ch <= 0xFF9F) ? 1 : 2;
        return TValue::Of(n);
    }

    // ---- dates and times
    case 66: {  // TIME
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        // The parts are added before the sign is tested, so TIME(1, -30, 0) is half an hour. Whole
        // days are dropped: 25 hours give 1 / 24.
        const double seconds = std::trunc(x) * 3600 + std::trunc(y) * 60 + std::trunc(z);
        if (seconds < 0) return Err(errNum);
        return TValue::Of(std::fmod(seconds, 86400) / 86400);
    }
    case 71: case 72: case 73: {  // HOUR, MINUTE, SECOND
        if (!k.Num(0, x, out)) return out;
        if (x < 0) return Err(errNum);
        // Rounded to whole seconds before it is split, so that a time a hair under noon reads as
        // 12:00:00 and not 11:59:59. The remainder below turns a full 86400 into 0, so 0.999999 is
        // hour 0.
        const double seconds = std::round((x - std::floor(x)) * 86400);
        const double s = std::fmod(seconds, 86400);
        return TValue::Of(FuncId == 71 ? std::floor(s / 3600) : FuncId == 72 ? std::fmod(std::floor(s / 60), 60)
                                                                              : std::fmod(s, 60));
    }
    case 70: {  // WEEKDAY
        if (!k.Num(0, x, out) || !optional(1, 1, y)) return out;
        if (x < 0) return Err(errNum);
        const long d = static_cast<long>(std::floor(x));
        switch (static_cast<Integer>(std::trunc(y))) {
        // Serial 1 counts as a Sunday: type 1 gives (1 + 6) % 7 + 1 = 1. Type 2 starts the week on
        // Monday and gives 7, and type 3 does the same from 0 and gives 6.
        case 1: return TValue::Of((d + 6) % 7 + 1);
        case 2: return TValue::Of((d + 5) % 7 + 1);
        case 3: return TValue::Of((d + 5) % 7);
        default: return Err(errNum);
        }
    }
    case 220: {  // DAYS360
        if (!k.Num(0, x, out) || !k.Num(1, y, out)) return out;
        if (k.Given(2) && !k.Bool(2, b, out)) return out;
        long y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
        if (!SerialDate(x, y1, m1, d1) || !SerialDate(y, y2, m2, d2)) return Err(errNum);
        if (b) {
            d1 = std::min(d1, 30L);
            d2 = std::min(d2, 30L);
        } else {
            // The start day must be settled first, because the end day moves to 30 just when the
            // start day is 30 by then. January 30 to March 31 is 60 days, January 29 to March 31
            // is 62.
            if (d1 == 31 || (m1 == 2 && d1 == LastDay(y1, 2))) d1 = 30;
            if (d2 == 31 && d1 == 30) d2 = 30;
        }
        return TValue::Of((y2 - y1) * 360.0 + (m2 - m1) * 30.0 + (d2 - d1));
    }
    case 140:  // DATEVALUE
    case 141: {  // TIMEVALUE
        std::string s;
        if (!text(0, s)) return out;
        double t = 0;
        if (FuncId == 140 ? ParseDate(s, t) : ParseTime(s, t)) return TValue::Of(t);
        return Err(errValue);
    }

    // ---- references
    case 76:  // ROWS
    case 77: {  // COLUMNS
        const TValue& a = Args[0];
        if (a.Kind == TValue::Error) return a;
        if (a.Kind == TValue::Ref) {
            if (a.Areas.size() != 1) return Err(errRef);
            const TArea& r = a.Areas[0];
            return TValue::Of(FuncId == 76 ? r.Row2 - r.Row1 + 1.0 : r.Col2 - r.Col1 + 1.0);
        }
        if (a.Kind == TValue::Matrix) return TValue::Of(FuncId == 76 ? a.Rows : a.Cols);
        return TValue::Of(1);
    }
    case 75:  // AREAS
        if (Args[0].Kind != TValue::Ref) return Args[0].IsError() ? Args[0] : Err(errValue);
        return TValue::Of(static_cast<double>(Args[0].Areas.size()));
    case 78: {  // OFFSET
        E.NoteVolatile();
        const TValue& a = Args[0];
        if (a.IsError()) return a;
        if (a.Kind != TValue::Ref || a.Areas.size() != 1) return Err(errValue);
        TArea r = a.Areas[0];
        // A height or width that is not given is that of the reference itself, which is why r must
        // still be unchanged here.
        if (!k.Num(1, x, out) || !k.Num(2, y, out) || !optional(3, r.Row2 - r.Row1 + 1, z) ||
            !optional(4, r.Col2 - r.Col1 + 1, w))
            return out;
        z = std::trunc(z);
        w = std::trunc(w);
        if (z < 1 || w < 1) return Err(errRef);
        // The new corner is worked out in double and tested against the sheet, whose rows and
        // columns count from 0 to 65535 and 255, before it is turned into integers.
        const double r1 = r.Row1 + std::trunc(x), c1 = r.Col1 + std::trunc(y);
        if (r1 < 0 || c1 < 0 || r1 + z - 1 > 65535 || c1 + w - 1 > 255) return Err(errRef);
        r.Row1 = static_cast<Integer>(r1);
        r.Col1 = static_cast<Integer>(c1);
        // The far corner is counted from the new near one, so Row1 and Col1 have to be set before
        // this.
        r.Row2 = r.Row1 + static_cast<Integer>(z) - 1;
        r.Col2 = r.Col1 + static_cast<Integer>(w) - 1;
        return TValue::OfArea(r);
    }
    case 148: {  // INDIRECT
        E.NoteVolatile();
        std::string s;
        if (!text(0, s)) return out;
        bool a1 = true;
        if (k.Given(1) && !k.Bool(1, a1, out)) return out;
        TArea r;
        // The text is tried as a cell address first and then as a defined name. If it is neither,
        // the result is #REF!.
        if (E.ReferenceOfText(s, a1, C, r)) return TValue::OfArea(r);
        TValue named;
        return E.ReferenceOfName(s, C, named) ? named : Err(errRef);
    }
    case 219: {  // ADDRESS
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !optional(2, 1, z)) return out;
        bool a1 = true;
        if (k.Given(3) && !k.Bool(3, a1, out)) return out;
        std::string sheet;
        if (k.Given(4) && !text(4, sheet)) return out;
        const Integer row = static_cast<Integer>(std::trunc(x)), col = static_cast<Integer>(std::trunc(y));
        const Integer mode = static_cast<Integer>(std::trunc(z));
        if (row < 1 || col < 1 || row > 65536 || col > 256 || mode < 1 || mode > 4) return Err(errValue);
        // Mode 1 fixes both parts, 2 the row, 3 the column and 4 neither. ADDRESS(2, 3, 2) gives
        // C$2, or R2C[3] in the other style.
        const bool rowAbs = mode == 1 || mode == 2, colAbs = mode == 1 || mode == 3;
        std::string s;
        if (a1) {
            s = (colAbs ? "$" : "") + ColumnLetters(col) + (rowAbs ? "$" : "") + std::to_string(row);
        } else {
            s = rowAbs ? "R" + std::to_string(row) : "R[" + std::to_string(row) + "]";
            s += colAbs ? "C" + std::to_string(col) : "C[" + std::to_string(col) + "]";
        }
        if (!sheet.empty()) s = SheetPrefix(sheet) + s;
        return TValue::OfText(s);
    }
    case 83: {  // TRANSPOSE
        TGrid g;
        if (!GridOf(E, C, Args[0], g, out)) return out;
        TValue m;
        m.Kind = TValue::Matrix;
        m.Rows = g.Cols;
        m.Cols = g.Rows;
        m.Items = std::make_shared<std::vector<TValue>>();
        for (Integer r = 0; r < m.Rows; r++)
            for (Integer c = 0; c < m.Cols; c++) {
                // r and c run over the result, so they change places when the source is read.
                // Blank cells become 0. The loop covers the whole grid, not just its used rows.
                TValue item = g.At(E, c, r);
                if (item.Kind == TValue::Empty) item = TValue::Of(0);
                m.Items->push_back(item);
            }
        return m;
    }
    case 347: {  // COUNTBLANK
        TGrid g;
        if (!GridOf(E, C, Args[0], g, out)) return out;
        // Starts with all cells as blank and takes off those that are not. Rows below the used
        // part thus count without being read. Empty text counts as blank too.
        double blank = static_cast<double>(g.Rows) * g.Cols;
        const Integer used = g.UsedRows(E);
        for (Integer r = 0; r < used; r++)
            for (Integer c = 0; c < g.Cols; c++) {
                const TValue a = g.At(E, r, c);
                if (!IsBlank(a) && !(a.Kind == TValue::Text && a.Str.empty())) blank--;
            }
        return TValue::Of(blank);
    }
    case 344: {  // SUBTOTAL
        if (!k.Num(0, x, out)) return out;
        Integer f = static_cast<Integer>(std::trunc(x));
        // 101 to 111 choose the same functions as 1 to 11. The number then picks from ids: 9 gives
        // ids[8] = 4, the sum, and the other arguments go there unchanged.
        if (f > 100) f -= 100;
        static const Integer ids[] = {5, 0, 169, 7, 6, 183, 12, 193, 4, 46, 194};
        if (f < 1 || f > 11) return Err(errValue);
        std::vector<TValue> rest(Args.begin() + 1, Args.end());
        bool known = false;
        return CallFunction(E, C, ids[f - 1], rest, known);
    }

    // ---- statistics
    case 227: {  // MEDIAN
        if (!numbers()) return out;
        if (v.empty()) return Err(errNum);
        return TValue::Of(Percentile(v, 0.5));
    }
    case 12: case 193: case 46: case 194:  // STDEV, STDEVP, VAR, VARP
    case 366: case 364: case 367: case 365: {  // their "A" forms
        const bool a = FuncId >= 364;
        if (!numbers(a)) return out;
        const bool population = FuncId == 193 || FuncId == 194 || FuncId == 364 || FuncId == 365;
        const bool deviation = FuncId == 12 || FuncId == 193 || FuncId == 366 || FuncId == 364;
        // A sample needs two values because it divides by n - 1. A population may have one, whose
        // variance is 0.
        if (v.size() < (population ? 1u : 2u)) return Err(errDiv0);
        const double var = SquaredDeviations(v) / (v.size() - (population ? 0 : 1));
        return TValue::Of(deviation ? std::sqrt(var) : var);
    }
    case 361: case 362: case 363: {  // AVERAGEA, MAXA, MINA
        if (!numbers(true)) return out;
        // Without data the average has nothing to divide by, while the largest and the smallest
        // value are 0.
        if (v.empty()) return FuncId == 361 ? Err(errDiv0) : TValue::Of(0);
        if (FuncId == 361) return TValue::Of(Mean(v));
        return TValue::Of(FuncId == 362 ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end()));
    }
    case 318: {  // DEVSQ
        if (!numbers()) return out;
        return v.empty() ? Err(errNum) : TValue::Of(SquaredDeviations(v));
    }
    case 269: {  // AVEDEV
        if (!numbers()) return out;
        if (v.empty()) return Err(errNum);
        const double m = Mean(v);
        double s = 0;
        for (double a : v) s += std::fabs(a - m);
        return TValue::Of(s / v.size());
    }
    case 319: case 320: {  // GEOMEAN, HARMEAN
        if (!numbers()) return out;
        if (v.empty()) return Err(errNum);
        double s = 0;
        for (double a : v) {
            if (a <= 0) return Err(errNum);
            // Adding logarithms keeps the geometric mean from overflowing as a plain product
            // would. For {2, 8} it is 4, and the harmonic mean is 2 / (0.5 + 0.125) = 3.2. Values
            // of 0 or less fit neither.
            s += FuncId == 319 ? std::log(a) : 1 / a;
        }
        return TValue::Of(FuncId == 319 ? std::exp(s / v.size()) : v.size() / s);
    }
    case 321: {  // SUMSQ
        if (!numbers()) return out;
        double s = 0;
        for (double a : v) s += a * a;
        return Finite(s);
    }
    case 322: case 323: {  // KURT, SKEW
        if (!numbers()) return out;
        const double n = static_cast<double>(v.size());
        // The corrections below divide by n - 3 for KURT and by n - 2 for SKEW, so fewer values
        // than this cannot be used.
        if (n < (FuncId == 322 ? 4 : 3)) return Err(errDiv0);
        const double m = Mean(v), sd = std::sqrt(SquaredDeviations(v) / (n - 1));
        if (sd == 0) return Err(errDiv0);
        double s = 0;
        for (double a : v) s += std::pow((a - m) / sd, FuncId == 322 ? 4 : 3);
        if (FuncId == 323) return TValue::Of(n / ((n - 1) * (n - 2)) * s);
        return TValue::Of(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * s - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
    }
    case 325: case 326: {  // LARGE, SMALL
        // A call with the first argument alone, so that Collect does not take the rank for one
        // more number of the data. The cases below that use first, second or third do it for the
        // same reason.
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out)) return out;
        if (!k.Num(1, x, out)) return out;
        // A part of a rank counts as the next whole one, so 1.2 asks for the second value. With
        // the values sorted upwards, LARGE counts from the end and SMALL from the start.
        const double n = std::ceil(x);
        if (v.empty() || n < 1 || n > v.size()) return Err(errNum);
        std::sort(v.begin(), v.end());
        return TValue::Of(FuncId == 326 ? v[static_cast<size_t>(n) - 1] : v[v.size() - static_cast<size_t>(n)]);
    }
    case 327: case 328: {  // QUARTILE, PERCENTILE
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out) || !k.Num(1, x, out)) return out;
        if (FuncId == 327) {
            x = std::trunc(x);
            if (x < 0 || x > 4) return Err(errNum);
            x /= 4;
        }
        if (v.empty() || x < 0 || x > 1) return Err(errNum);
        return TValue::Of(Percentile(v, x));
    }
    case 330: {  // MODE
        if (!numbers()) return out;
        double best = 0;
        // Starting at 1 means that a value must occur twice to win, and without a repeat the
        // result is #N/A. On a tie the value met first stays: {3, 1, 1, 3} gives 3.
        size_t bestCount = 1;
        for (size_t i = 0; i < v.size(); i++) {
            const size_t n = static_cast<size_t>(std::count(v.begin(), v.end(), v[i]));
            if (n > bestCount) {
                bestCount = n;
                best = v[i];
            }
        }
        return bestCount > 1 ? TValue::Of(best) : Err(errNA);
    }
    case 331: {  // TRIMMEAN
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out) || !k.Num(1, x, out)) return out;
        if (v.empty() || x < 0 || x >= 1) return Err(errNum);
        std::sort(v.begin(), v.end());
        // Half the share goes from each end, rounded down: 10 values at 0.3 lose one at each end.
        // As x is below 1, at least one value is kept for the mean.
        const size_t cut = static_cast<size_t>(std::floor(v.size() * x / 2));
        const std::vector<double> kept(v.begin() + static_cast<long>(cut), v.end() - static_cast<long>(cut));
        return TValue::Of(Mean(kept));
    }
    case 216: {  // RANK
        if (!k.Num(0, x, out)) return out;
        std::vector<TValue> second(1, Args[1]);
        TCall one{E, C, second};
        if (!Collect(one, v, out) || !optional(2, 0, y)) return out;
        // x has to be one of the values, exactly. Its rank is 1 and the number of values ahead of
        // it, so equal values share a rank and the next one is skipped: in {5, 5, 3} the 3 is
        // third.
        if (std::find(v.begin(), v.end(), x) == v.end()) return Err(errNA);
        double rank = 1;
        for (double a : v) rank += y == 0 ? a > x : a < x;
        return TValue::Of(rank);
    }
    case 303: case 304: case 305:  // SUMXMY2, SUMX2MY2, SUMX2PY2
    case 307: case 312: case 308:  // CORREL, PEARSON, COVAR
    case 311: case 315: case 313: case 314: {  // INTERCEPT, SLOPE, RSQ, STEYX
        std::vector<double> xs, ys;
        // The regressions take the known ys first.
        if (!Pairs(k, 0, 1, xs, ys, out)) return out;
        double s = 0;
        // These three need no means. They are computed before the exchange below, because x² - y²
        // depends on which array came first.
        if (FuncId <= 305) {
            for (size_t i = 0; i < xs.size(); i++)
                s += FuncId == 303 ? (xs[i] - ys[i]) * (xs[i] - ys[i])
                     : FuncId == 304 ? xs[i] * xs[i] - ys[i] * ys[i]
                                     : xs[i] * xs[i] + ys[i] * ys[i];
            return xs.empty() ? Err(errNA) : TValue::Of(s);
        }
        // The regressions get their ys first, so Pairs has put them in xs. After the exchange xs
        // is the independent side, as the formulas below expect.
        if (FuncId == 311 || FuncId == 315 || FuncId == 313 || FuncId == 314) std::swap(xs, ys);
        const double n = static_cast<double>(xs.size());
        if (n < 1) return Err(errDiv0);
        const double mx = Mean(xs), my = Mean(ys);
        double sxy = 0, sxx = 0, syy = 0;
        for (size_t i = 0; i < xs.size(); i++) {
            sxy += (xs[i] - mx) * (ys[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
            syy += (ys[i] - my) * (ys[i] - my);
        }
        switch (FuncId) {
        case 308: return TValue::Of(sxy / n);
        case 307:
        case 312:
        case 313: {
            if (sxx == 0 || syy == 0) return Err(errDiv0);
            const double r = sxy / std::sqrt(sxx * syy);
            return TValue::Of(FuncId == 313 ? r * r : r);
        }
        case 315: return sxx == 0 ? Err(errDiv0) : TValue::Of(sxy / sxx);
        case 311: return sxx == 0 ? Err(errDiv0) : TValue::Of(my - sxy / sxx * mx);
        default:
            // The spread around the line divides by n - 2, so two points are not enough.
            if (n < 3 || sxx == 0) return Err(errDiv0);
            return TValue::Of(std::sqrt((syy - sxy * sxy / sxx) / (n - 2)));
        }
    }
    case 309: {  // FORECAST(x, known ys, known xs)
        if (!k.Num(0, z, out)) return out;
        std::vector<double> xs, ys;
        // The known xs are the third argument and the ys the second, so they are asked for in that
        // order and need no exchange afterwards.
        if (!Pairs(k, 2, 1, xs, ys, out)) return out;
        if (xs.empty()) return Err(errDiv0);
        const double mx = Mean(xs), my = Mean(ys);
        double sxy = 0, sxx = 0;
        for (size_t i = 0; i < xs.size(); i++) {
            sxy += (xs[i] - mx) * (ys[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
        }
        if (sxx == 0) return Err(errDiv0);
        // The line runs through both means, so the slope applies to the distance from mx and the
        // intercept need not be computed.
        return TValue::Of(my + sxy / sxx * (z - mx));
    }

    // ---- distributions
    case 294: return k.Unary([](double a) { return TValue::Of(NormalCdf(a)); });
    case 293: {  // NORMDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Bool(3, b, out)) return out;
        if (z <= 0) return Err(errNum);
        const double u = (x - y) / z;
        return TValue::Of(b ? NormalCdf(u) : std::exp(-u * u / 2) / (z * std::sqrt(2 * M_PI)));
    }
    case 296: return k.Unary([](double p) { return p <= 0 || p >= 1 ? Err(errNum) : TValue::Of(NormalInverse(p)); });
    case 295: case 291: {  // NORMINV, LOGINV
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        if (x <= 0 || x >= 1 || z <= 0) return Err(errNum);
        // A standard normal value is stretched by the deviation and moved by the mean. LOGINV
        // takes the exponential of that same number.
        const double q = y + z * NormalInverse(x);
        return FuncId == 295 ? TValue::Of(q) : Finite(std::exp(q));
    }
    case 290: {  // LOGNORMDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        if (x <= 0 || z <= 0) return Err(errNum);
        return TValue::Of(NormalCdf((std::log(x) - y) / z));
    }
    case 297: {  // STANDARDIZE
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        return z <= 0 ? Err(errNum) : TValue::Of((x - y) / z);
    }
    case 280: {  // EXPONDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Bool(2, b, out)) return out;
        if (x < 0 || y <= 0) return Err(errNum);
        // expm1 keeps its digits when y * x is tiny, where 1 - exp(...) would cancel them.
        return TValue::Of(b ? -std::expm1(-y * x) : y * std::exp(-y * x));
    }
    case 300: {  // POISSON
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Bool(2, b, out)) return out;
        x = std::trunc(x);
        if (x < 0 || y < 0) return Err(errNum);
        if (!b) return TValue::Of(std::exp(x * std::log(y) - y - std::lgamma(x + 1)));
        // The chance of at most x events equals the upper gamma tail with x + 1, so no sum is
        // needed. For x = 0 and y = 1 it is 1 - 0.632 = 0.368.
        return TValue::Of(y == 0 ? 1 : 1 - GammaP(x + 1, y));
    }
    case 273: {  // BINOMDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Bool(3, b, out)) return out;
        x = std::trunc(x);
        y = std::trunc(y);
        if (x < 0 || x > y || z < 0 || z > 1) return Err(errNum);
        return TValue::Of(b ? BinomialCdf(x, y, z) : BinomialPmf(x, y, z));
    }
    case 278: {  // CRITBINOM
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        x = std::trunc(x);
        if (x < 0 || y < 0 || y > 1 || z <= 0 || z >= 1) return Err(errNum);
        double s = 0;
        for (double i = 0; i <= x; i++) {
            s += BinomialPmf(i, x, y);
            // Finds the first count whose summed chance reaches z. The small allowance keeps a
            // rounding error in the sum from pushing the answer one further. With 2 trials at 0.5
            // and z = 0.75 the sums are 0.25 and 0.75, so the result is 1.
            if (s >= z * (1 - 1e-15)) return TValue::Of(i);
        }
        return TValue::Of(x);
    }
    case 292: {  // NEGBINOMDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        x = std::trunc(x);
        y = std::trunc(y);
        if (x < 0 || y < 1 || z < 0 || z > 1) return Err(errNum);
        // x failures before success number y: the last trial is a success, so y - 1 successes
        // spread over the x + y - 1 trials before it. One failure before the first success at 0.5
        // gives 0.25.
        return TValue::Of(std::exp(LogCombin(x + y - 1, y - 1) + y * std::log(z) + x * std::log1p(-z)));
    }
    case 289: {  // HYPGEOMDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out)) return out;
        x = std::trunc(x), y = std::trunc(y), z = std::trunc(z), w = std::trunc(w);
        // The sample of y out of w must be able to hold x of the z marked items, and the other y -
        // x must fit among the w - z unmarked ones. These limits also keep the arguments of
        // LogCombin in range. (1, 2, 2, 4) gives 2 * 2 / 6.
        if (x < 0 || y < x || z < x || w < y || w < z || y - x > w - z) return Err(errNum);
        return TValue::Of(std::exp(LogCombin(z, x) + LogCombin(w - z, y - x) - LogCombin(w, y)));
    }
    case 283: return k.Unary([](double a) { return std::fabs(a) >= 1 ? Err(errNum) : TValue::Of(std::atanh(a)); });
    case 284: return k.Unary([](double a) { return TValue::Of(std::tanh(a)); });
    case 271: return k.Unary([](double a) { return a <= 0 ? Err(errNum) : TValue::Of(std::lgamma(a)); });
    case 302: {  // WEIBULL
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Bool(3, b, out)) return out;
        if (x < 0 || y <= 0 || z <= 0) return Err(errNum);
        const double e = std::exp(-std::pow(x / z, y));
        return TValue::Of(b ? 1 - e : y / std::pow(z, y) * std::pow(x, y - 1) * e);
    }
    case 277: {  // CONFIDENCE
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        z = std::trunc(z);
        if (x <= 0 || x >= 1 || y <= 0 || z < 1) return Err(errNum);
        // x is split over both tails. For x = 0.05 the factor is NormalInverse(0.975), about 1.96,
        // times the standard error.
        return TValue::Of(NormalInverse(1 - x / 2) * y / std::sqrt(z));
    }
    case 286: {  // GAMMADIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Bool(3, b, out)) return out;
        if (x < 0 || y <= 0 || z <= 0) return Err(errNum);
        if (b) return TValue::Of(GammaP(y, x / z));
        return TValue::Of(std::exp((y - 1) * std::log(x) - x / z - std::lgamma(y) - y * std::log(z)));
    }
    case 287: {  // GAMMAINV
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        if (x < 0 || x >= 1 || y <= 0 || z <= 0) return Err(errNum);
        if (x == 0) return TValue::Of(0);
        // The mean, y * z, is just a first upper end; Inverse doubles it when the answer lies
        // higher.
        return TValue::Of(Inverse([&](double t) { return GammaP(y, t / z); }, x, 0, std::max(1.0, y * z)));
    }
    case 274: {  // CHIDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out)) return out;
        y = std::trunc(y);
        if (x < 0 || y < 1) return Err(errNum);
        return TValue::Of(1 - GammaP(y / 2, x / 2));
    }
    case 275: {  // CHIINV
        if (!k.Num(0, x, out) || !k.Num(1, y, out)) return out;
        y = std::trunc(y);
        if (x <= 0 || x > 1 || y < 1) return Err(errNum);
        // x is the area to the right, while Inverse wants a rising function, so it searches for 1
        // - x on the left side.
        return TValue::Of(Inverse([&](double t) { return GammaP(y / 2, t / 2); }, 1 - x, 0, std::max(1.0, y)));
    }
    case 301: {  // TDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        y = std::trunc(y);
        z = std::trunc(z);
        if (x < 0 || y < 1 || (z != 1 && z != 2)) return Err(errNum);
        // The beta value is the area of both tails together, so one tail is half of it. At x = 0
        // its last argument is 1, which gives 1 for two tails and 0.5 for one.
        return TValue::Of(z * 0.5 * BetaI(y / 2, 0.5, y / (y + x * x)));
    }
    case 332: {  // TINV: two-tailed
        if (!k.Num(0, x, out) || !k.Num(1, y, out)) return out;
        y = std::trunc(y);
        if (x <= 0 || x > 1 || y < 1) return Err(errNum);
        return TValue::Of(Inverse([&](double t) { return 1 - BetaI(y / 2, 0.5, y / (y + t * t)); }, 1 - x, 0, 10));
    }
    case 281: {  // FDIST
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        y = std::trunc(y);
        z = std::trunc(z);
        if (x < 0 || y < 1 || z < 1) return Err(errNum);
        // The upper tail: z / (z + y * x) falls from 1 towards 0 as x grows, so x = 0 gives 1.
        // FINV searches one minus this, which rises as Inverse needs.
        return TValue::Of(BetaI(z / 2, y / 2, z / (z + y * x)));
    }
    case 282: {  // FINV
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        y = std::trunc(y);
        z = std::trunc(z);
        if (x <= 0 || x > 1 || y < 1 || z < 1) return Err(errNum);
        return TValue::Of(Inverse([&](double t) { return 1 - BetaI(z / 2, y / 2, z / (z + y * t)); }, 1 - x, 0, 10));
    }
    case 270:  // BETADIST
    case 272: {  // BETAINV
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        double lo = 0, hi = 1;
        if (!optional(3, 0, lo) || !optional(4, 1, hi)) return out;
        if (y <= 0 || z <= 0 || lo >= hi) return Err(errNum);
        if (FuncId == 270) {
            if (x < lo || x > hi) return Err(errNum);
            // x is moved from lo..hi to 0..1, where BetaI works. BETAINV searches in 0..1 and
            // moves its answer back.
            return TValue::Of(BetaI(y, z, (x - lo) / (hi - lo)));
        }
        if (x <= 0 || x > 1) return Err(errNum);
        return TValue::Of(lo + (hi - lo) * Inverse([&](double t) { return BetaI(y, z, t); }, x, 0, 1));
    }

    // ---- finance
    case 56: case 57: case 59: case 58: {  // PV, FV, PMT, NPER
        double type = 0;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !optional(3, 0, w) || !optional(4, 0, type))
            return out;
        // Anything other than 0 counts as payments at the start, so that the formulas can multiply
        // by a plain 0 or 1.
        type = type != 0 ? 1 : 0;
        switch (FuncId) {
        case 57: return Finite(FutureValue(x, y, z, w, type));
        case 59: return y == 0 ? Err(errNum) : Finite(Payment(x, y, z, w, type));
        case 56:  // PV(rate, nper, pmt, fv)
            if (x == 0) return Finite(-(w + z * y));
            // FutureValue solved for the present value. 2 payments of -100 at 10% give 210 / 1.21,
            // about 173.55.
            return Finite(-(w + z * (1 + x * type) * (std::pow(1 + x, y) - 1) / x) / std::pow(1 + x, y));
        default: {  // NPER(rate, pmt, pv, fv)
            if (x == 0) return y == 0 ? Err(errNum) : Finite(-(z + w) / y);
            const double a = y * (1 + x * type) / x;
            // The quotient is the growth (1 + x) to the power of the number of periods. At 10%
            // with payments of -100 and a present value of 173.55, a is -1000 and the quotient
            // 1.21, so 2 periods. At 0 or below no number of periods reaches the goal.
            if ((a - w) / (a + z) <= 0) return Err(errNum);
            return Finite(std::log((a - w) / (a + z)) / std::log1p(x));
        }
        }
    }
    case 167: case 168: {  // IPMT, PPMT
        double fv = 0, type = 0;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out) || !optional(4, 0, fv) ||
            !optional(5, 0, type))
            return out;
        type = type != 0 ? 1 : 0;
        if (y < 1 || y > z) return Err(errNum);
        const double ipmt = InterestPayment(x, y, z, w, fv, type);
        return Finite(FuncId == 167 ? ipmt : Payment(x, z, w, fv, type) - ipmt);
    }
    case 11: {  // NPV
        if (!k.Num(0, x, out)) return out;
        if (!numbers(false, 1)) return out;
        double s = 0;
        // The first amount is already one period away, hence i + 1: 110 at 10% is worth 100.
        for (size_t i = 0; i < v.size(); i++) s += v[i] / std::pow(1 + x, i + 1.0);
        return Finite(s);
    }
    case 62: {  // IRR
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out) || !optional(1, 0.1, x)) return out;
        double r = x;
        // Newton's method: f is the present value at rate r and d its slope. {-100, 110} has f = 0
        // at the default guess of 0.1 and returns it at once. If the slope is 0, or 100 steps do
        // not settle, the result is #NUM!.
        for (int i = 0; i < 100; i++) {
            double f = 0, d = 0;
            for (size_t t = 0; t < v.size(); t++) {
                f += v[t] / std::pow(1 + r, static_cast<double>(t));
                d -= t * v[t] / std::pow(1 + r, t + 1.0);
            }
            if (d == 0) break;
            const double next = r - f / d;
            if (std::fabs(next - r) < 1e-12) return Finite(next);
            r = next;
        }
        return Err(errNum);
    }
    case 60: {  // RATE(nper, pmt, pv, fv, type, guess)
        double fv = 0, type = 0, guess = 0.1;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !optional(3, 0, fv) ||
            !optional(4, 0, type) || !optional(5, 0.1, guess))
            return out;
        type = type != 0 ? 1 : 0;
        double r = guess;
        // Zero where the payments and the present value reach the future value.
        auto f = [&](double R) { return FutureValue(R, x, y, z, type) - fv; };
        for (int i = 0; i < 200; i++) {
            // The slope is measured by a small step to both sides. The step grows with r but has a
            // lower limit, so it does not vanish when r comes near 0.
            const double h = std::max(1e-7, std::fabs(r) * 1e-7);
            const double d = (f(r + h) - f(r - h)) / (2 * h);
            if (d == 0 || !std::isfinite(d)) break;
            const double next = r - f(r) / d;
            if (std::fabs(next - r) < 1e-12) return Finite(next);
            r = next;
        }
        return Err(errNum);
    }
    case 61: {  // MIRR
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out) || !k.Num(1, x, out) || !k.Num(2, y, out)) return out;
        const double n = static_cast<double>(v.size());
        double pos = 0, neg = 0;
        for (size_t t = 0; t < v.size(); t++) {
            // Income is carried forward to the last period at the second rate, and spending is
            // brought back to the start at the first. {-100, 110} gives 110 / 100 over one period,
            // so 0.1. Both kinds must occur, or there is nothing to compare.
            if (v[t] > 0) pos += v[t] * std::pow(1 + y, n - 1 - t);
            else neg += v[t] / std::pow(1 + x, static_cast<double>(t));
        }
        if (pos == 0 || neg == 0 || n < 2) return Err(errDiv0);
        return Finite(std::pow(-pos / neg, 1 / (n - 1)) - 1);
    }
    case 142: {  // SLN
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out)) return out;
        return z == 0 ? Err(errDiv0) : TValue::Of((x - y) / z);
    }
    case 143: {  // SYD
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out)) return out;
        if (z <= 0 || w <= 0 || w > z) return Err(errNum);
        // A period's share is the number of periods still to go, over the sum 1 + 2 + ... + z.
        // From 1000 to 100 over 5 periods the first takes 900 * 5 / 15 = 300.
        return TValue::Of((x - y) * (z - w + 1) * 2 / (z * (z + 1)));
    }
    case 144: {  // DDB
        double factor = 2;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out) ||
            !optional(4, 2, factor))
            return out;
        if (x < 0 || y < 0 || z <= 0 || w <= 0 || w > z || factor <= 0) return Err(errNum);
        return TValue::Of(DecliningBalance(x, y, z, w, factor));
    }
    case 222: {  // VDB(cost, salvage, life, start, end, factor, no_switch)
        double end = 0, factor = 2;
        bool noSwitch = false;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out) ||
            !k.Num(4, end, out) || !optional(5, 2, factor) || (k.Given(6) && !k.Bool(6, noSwitch, out)))
            return out;
        if (w < 0 || end < w || end > z || x < 0 || y > x || factor <= 0) return Err(errNum);
        return Finite(VariableBalance(x, y, z, w, end, factor, noSwitch));
    }
    case 350: {  // ISPMT
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out)) return out;
        return z == 0 ? Err(errDiv0) : TValue::Of(w * x * (y / z - 1));
    }

    // ---- matrices
    case 163:  // MDETERM
    case 164: {  // MINVERSE
        std::vector<double> m;
        Integer n = 0;
        if (!SquareMatrix(k, m, n, out)) return out;
        std::vector<double> inverse;
        // The inverse is asked for by MINVERSE alone. A determinant of 0 leaves it empty, so that
        // test has to come before MatrixOf.
        const double det = Eliminate(m, n, FuncId == 164 ? &inverse : nullptr);
        if (FuncId == 163) return TValue::Of(det);
        if (det == 0) return Err(errNum);
        return MatrixOf(n, n, inverse);
    }
    case 165: {  // MMULT
        std::vector<TValue> a, c;
        Integer ra = 0, ca = 0, rc = 0, cc = 0;
        if (!Positions(k, 0, a, ra, ca, out) || !Positions(k, 1, c, rc, cc, out)) return out;
        // The columns of the first array must match the rows of the second; the result has the
        // rows of the first and the columns of the second. Items are checked before the product
        // because it reads Num without looking at Kind.
        if (ca != rc) return Err(errValue);
        for (const auto* m : {&a, &c})
            for (const TValue& item : *m)
                if (item.Kind != TValue::Number) return Err(errValue);
        std::vector<double> r(static_cast<size_t>(ra) * cc, 0);
        for (Integer i = 0; i < ra; i++)
            for (Integer j = 0; j < cc; j++)
                for (Integer t = 0; t < ca; t++) r[i * cc + j] += a[i * ca + t].Num * c[t * cc + j].Num;
        return MatrixOf(ra, cc, r);
    }
    // ---- byte-counting text
    case 208: case 209: case 210: {  // LEFTB, RIGHTB, MIDB
        std::string t;
        if (!text(0, t)) return out;
        const std::u16string u = Wide(t);
        if (FuncId == 210) {
            if (!k.Num(1, x, out) || !k.Num(2, y, out)) return out;
            x = std::trunc(x), y = std::trunc(y);
            if (x < 1 || y < 0) return Err(errValue);
            // x - 1 bytes are passed over first and the length is then measured from that
            // character, so both limits fall between characters and not inside a wide one.
            const size_t from = CharsInBytes(u, x - 1);
            return TValue::OfText(Narrow(u.substr(from, CharsInBytes(u, y, from))));
        }
        if (!optional(1, 1, x)) return out;
        x = std::trunc(x);
        if (x < 0) return Err(errValue);
        if (FuncId == 208) return TValue::OfText(Narrow(u.substr(0, CharsInBytes(u, x))));
        size_t n = 0;
        // Counts from the end. A wide character that does not fit whole stops it, so 1 byte from
        // the right of "aあ" is an empty text.
        for (double used = 0; n < u.size() && used + ByteWidth(u[u.size() - 1 - n]) <= x; n++)
            used += ByteWidth(u[u.size() - 1 - n]);
        return TValue::OfText(Narrow(u.substr(u.size() - n)));
    }
    case 205: case 206: {  // FINDB, SEARCHB
        std::vector<TValue> args = Args;
        bool ok = true;
        const std::string within = k.Text(1, out, ok);
        if (!ok) return out;
        const std::u16string u = Wide(within);
        if (k.Given(2)) {
            if (!k.Num(2, x, out)) return out;
            // The start is turned from bytes into a character position in a copy of the arguments,
            // and the search is left to FIND or SEARCH. The answer is turned back below: b in "あb"
            // is character 2, so byte 2 + 1 = 3.
            args[2] = TValue::Of(CharsInBytes(u, std::trunc(x) - 1) + 1.0);
        }
        bool known = false;
        const TValue at = CallFunction(E, C, FuncId == 205 ? 124 : 82, args, known);
        if (at.Kind != TValue::Number) return at;
        return TValue::Of(BytesOf(u, static_cast<size_t>(at.Num) - 1) + 1);
    }
    case 207: {  // REPLACEB
        std::string t, with;
        if (!text(0, t) || !k.Num(1, x, out) || !k.Num(2, y, out) || !text(3, with)) return out;
        x = std::trunc(x), y = std::trunc(y);
        if (x < 1 || y < 0) return Err(errValue);
        std::u16string u = Wide(t);
        const size_t from = CharsInBytes(u, x - 1);
        u.replace(from, CharsInBytes(u, y, from), Wide(with));
        return TValue::OfText(Narrow(u));
    }
    case 214: case 215: {  // ASC, DBSC
        std::string t;
        if (!text(0, t)) return out;
        return TValue::OfText(Narrow(FuncId == 214 ? HalfWidth(Wide(t)) : FullWidth(Wide(t))));
    }
    case 351: {  // DATEDIF
        std::string unit;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !text(2, unit)) return out;
        x = std::floor(x), y = std::floor(y);
        long y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
        if (x > y || !SerialDate(x, y1, m1, d1) || !SerialDate(y, y2, m2, d2)) return Err(errNum);
        unit = WideUpperCase98(unit);
        // Months count when complete, so one is taken off if the day of the month has not been
        // reached. January 15 to March 10 is 1 month.
        const long months = (y2 - y1) * 12 + (m2 - m1) - (d2 < d1 ? 1 : 0);
        if (unit == "D") return TValue::Of(y - x);
        if (unit == "M") return TValue::Of(months);
        if (unit == "Y") return TValue::Of(months / 12);
        if (unit == "YM") return TValue::Of(months % 12);
        if (unit == "MD") {
            if (d2 >= d1) return TValue::Of(d2 - d1);
            // The days are borrowed from the month before the end date, which for January is
            // December of the year before.
            const long pm = m2 == 1 ? 12 : m2 - 1, py = m2 == 1 ? y2 - 1 : y2;
            return TValue::Of(LastDay(py, pm) - d1 + d2);
        }
        if (unit == "YD") {
            // The start is moved into the year of the end, with February 29 cut to the 28th where
            // needed. If it then lies after the end, the year before is used: November 1 2023 to
            // February 1 2024 gives 92 days.
            double from = DateSerial(y2, m1, std::min<long>(d1, LastDay(y2, m1)));
            if (from > y) from = DateSerial(y2 - 1, m1, std::min<long>(d1, LastDay(y2 - 1, m1)));
            return TValue::Of(y - from);
        }
        return Err(errNum);
    }
    case 252: {  // FREQUENCY
        std::vector<double> bins;
        std::vector<TValue> first(1, Args[0]), second(1, Args[1]);
        TCall data{E, C, first}, edges{E, C, second};
        if (!Collect(data, v, out) || !Collect(edges, bins, out)) return out;
        std::vector<size_t> order(bins.size());
        std::iota(order.begin(), order.end(), 0);
        // The bins are searched in rising order through their indexes, while the counts stay in
        // the order the bins were given. With bins {10, 5} the value 7 passes 5, stops at 10 and
        // adds to the first count.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t c) { return bins[a] < bins[c]; });
        std::vector<double> counts(bins.size() + 1, 0);
        for (double d : v) {
            size_t i = 0;
            while (i < order.size() && d > bins[order[i]]) i++;
            // A value equal to a bin belongs to that bin. The one extra count at the end takes the
            // values above all bins.
            counts[i < order.size() ? order[i] : bins.size()]++;
        }
        return MatrixOf(static_cast<Integer>(counts.size()), 1, counts);
    }
    case 329: {  // PERCENTRANK
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out) || !k.Num(1, x, out) || !optional(2, 3, y)) return out;
        y = std::trunc(y);
        if (v.empty() || y < 1) return Err(errNum);
        std::sort(v.begin(), v.end());
        if (x < v.front() || x > v.back()) return Err(errNA);
        double rank = 1;
        if (v.size() > 1) {
            // The number of values smaller than x. As x lies between the first and the last value,
            // this is a valid index, and it is at least 1 when x is not itself a value.
            const size_t below = static_cast<size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
            if (v[below] == x) {
                rank = below / (v.size() - 1.0);
            } else {
                const double lo = (below - 1) / (v.size() - 1.0), hi = below / (v.size() - 1.0);
                // Between two values the rank is taken in proportion. In {1, 2, 3, 4, 5} the value
                // 3 has rank 0.5, and 2.5 lies halfway from 0.25 to 0.5, so 0.375.
                rank = lo + (hi - lo) * (x - v[below - 1]) / (v[below] - v[below - 1]);
            }
        }
        const double p = std::pow(10.0, y);
        // Digits beyond y are cut off, not rounded. The small addition keeps a product such as
        // 299.9999999999 from being cut to 299.
        return TValue::Of(std::floor(rank * p + 1e-9) / p);
    }
    case 324: {  // ZTEST
        std::vector<TValue> first(1, Args[0]);
        TCall one{E, C, first};
        if (!Collect(one, v, out) || !k.Num(1, x, out)) return out;
        if (v.size() < 2) return Err(errDiv0);
        // The deviation of the sample serves unless one is given. Two values are needed in both
        // cases.
        double sigma = std::sqrt(SquaredDeviations(v) / (v.size() - 1));
        if (k.Given(2) && !k.Num(2, sigma, out)) return out;
        if (sigma <= 0) return Err(errDiv0);
        return TValue::Of(1 - NormalCdf((Mean(v) - x) / (sigma / std::sqrt(static_cast<double>(v.size())))));
    }
    case 316: {  // TTEST
        std::vector<double> xs, ys;
        if (!k.Num(2, z, out) || !k.Num(3, w, out)) return out;
        z = std::trunc(z), w = std::trunc(w);
        if ((z != 1 && z != 2) || w < 1 || w > 3) return Err(errNum);
        double t = 0, df = 0;
        // Type 1 compares pairs through their differences, type 2 assumes one common variance and
        // type 3 lets them differ. Types 2 and 3 collect each array by itself, so the two may have
        // different lengths.
        if (w == 1) {
            if (!Pairs(k, 0, 1, xs, ys, out)) return out;
            std::vector<double> d;
            for (size_t i = 0; i < xs.size(); i++) d.push_back(xs[i] - ys[i]);
            if (d.size() < 2) return Err(errDiv0);
            const double sd = std::sqrt(SquaredDeviations(d) / (d.size() - 1));
            if (sd == 0) return Err(errDiv0);
            t = Mean(d) / (sd / std::sqrt(static_cast<double>(d.size())));
            df = d.size() - 1.0;
        } else {
            std::vector<TValue> first(1, Args[0]), second(1, Args[1]);
            TCall a{E, C, first}, c{E, C, second};
            if (!Collect(a, xs, out) || !Collect(c, ys, out)) return out;
            const double n1 = static_cast<double>(xs.size()), n2 = static_cast<double>(ys.size());
            if (n1 < 2 || n2 < 2) return Err(errDiv0);
            const double v1 = SquaredDeviations(xs) / (n1 - 1), v2 = SquaredDeviations(ys) / (n2 - 1);
            if (w == 2) {
                df = n1 + n2 - 2;
                const double pooled = ((n1 - 1) * v1 + (n2 - 1) * v2) / df;
                t = (Mean(xs) - Mean(ys)) / std::sqrt(pooled * (1 / n1 + 1 / n2));
            } else {
                const double s = v1 / n1 + v2 / n2;
                t = (Mean(xs) - Mean(ys)) / std::sqrt(s);
                // With unequal variances the degrees of freedom are estimated from both, and the
                // result is usually no whole number. BetaI accepts that.
                df = s * s / ((v1 / n1) * (v1 / n1) / (n1 - 1) + (v2 / n2) * (v2 / n2) / (n2 - 1));
            }
        }
        // Two arrays without any spread divide by 0, which shows here as an infinite or undefined
        // t.
        if (!std::isfinite(t)) return Err(errDiv0);
        // The same tail area as in TDIST. t enters squared, so it does not matter which array has
        // the larger mean.
        return TValue::Of(z * 0.5 * BetaI(df / 2, 0.5, df / (df + t * t)));
    }
    case 310: {  // FTEST
        std::vector<double> xs, ys;
        std::vector<TValue> first(1, Args[0]), second(1, Args[1]);
        TCall a{E, C, first}, c{E, C, second};
        if (!Collect(a, xs, out) || !Collect(c, ys, out)) return out;
        if (xs.size() < 2 || ys.size() < 2) return Err(errDiv0);
        const double d1 = xs.size() - 1.0, d2 = ys.size() - 1.0;
        const double v1 = SquaredDeviations(xs) / d1, v2 = SquaredDeviations(ys) / d2;
        if (v1 == 0 || v2 == 0) return Err(errDiv0);
        const double upper = BetaI(d2 / 2, d1 / 2, d2 / (d2 + d1 * (v1 / v2)));
        // The smaller of the two tails is doubled, so the order of the arrays has no effect. Equal
        // variances in equally long arrays give 0.5 and so 1.
        return TValue::Of(std::min(1.0, 2 * std::min(upper, 1 - upper)));
    }
    case 306: {  // CHITEST
        std::vector<TValue> a, c;
        Integer ra = 0, ca = 0, rc = 0, cc = 0;
        if (!Positions(k, 0, a, ra, ca, out) || !Positions(k, 1, c, rc, cc, out)) return out;
        if (ra != rc || ca != cc || a.size() < 2) return Err(errNA);
        double chi = 0;
        for (size_t i = 0; i < a.size(); i++) {
            if (a[i].Kind != TValue::Number || c[i].Kind != TValue::Number) continue;
            if (c[i].Num == 0) return Err(errDiv0);
            chi += (a[i].Num - c[i].Num) * (a[i].Num - c[i].Num) / c[i].Num;
        }
        // A table loses one degree for its rows and one for its columns: 2 by 3 gives 1 * 2 = 2. A
        // single row or column has one less than its items.
        const double df = ra > 1 && ca > 1 ? (ra - 1.0) * (ca - 1.0) : a.size() - 1.0;
        return TValue::Of(1 - GammaP(df / 2, chi / 2));
    }
    case 317: {  // PROB
        std::vector<double> xs, ps;
        if (!Pairs(k, 0, 1, xs, ps, out) || !k.Num(2, z, out)) return out;
        // Without an upper limit the range is the single value z.
        w = z;
        if (k.Given(3) && !k.Num(3, w, out)) return out;
        double total = 0, in = 0;
        for (size_t i = 0; i < xs.size(); i++) {
            if (ps[i] < 0 || ps[i] > 1) return Err(errNum);
            total += ps[i];
            if (xs[i] >= z && xs[i] <= w) in += ps[i];
        }
        // The chances must add up to 1, apart from rounding. They are summed over all pairs, not
        // just those in the range.
        if (std::fabs(total - 1) > 1e-7) return Err(errNum);
        return TValue::Of(in);
    }
    case 247: {  // DB
        double month = 12;
        if (!k.Num(0, x, out) || !k.Num(1, y, out) || !k.Num(2, z, out) || !k.Num(3, w, out) ||
            !optional(4, 12, month))
            return out;
        month = std::trunc(month);
        // When the first year is not a full one, the months it lacks form one more period at the
        // end, so w may then be z + 1.
        if (x < 0 || y < 0 || z <= 0 || w <= 0 || month < 1 || month > 12 || w > z + (month < 12 ? 1 : 0))
            return Err(errNum);
        if (x == 0) return TValue::Of(0);
        // The rate is rounded to three places before it is used. From 1000000 to 100000 over 6
        // periods it is 0.319, and a first year of 7 months takes 186083.33. A cost of 0 has been
        // answered above, as it would divide by zero here.
        const double rate = std::round((1 - std::pow(y / x, 1 / z)) * 1000) / 1000;
        double total = x * rate * month / 12, dep = total;
        for (double p = 2; p <= w; p++) {
            // The added last period gets just the months missing from the first year. The others
            // take the rate from what is still left.
            dep = p == z + 1 ? (x - total) * rate * (12 - month) / 12 : (x - total) * rate;
            total += dep;
        }
        return TValue::Of(dep);
    }
    case 50: case 52:  // TREND, GROWTH
    case 49: case 51: {  // LINEST, LOGEST
        std::vector<double> xs, ys;
        bool constant = true;
        const bool logarithmic = FuncId == 52 || FuncId == 51;
        // TREND and GROWTH have the new xs as third argument, which moves the constant one place
        // on.
        const Integer constAt = FuncId == 49 || FuncId == 51 ? 2 : 3;
        if (k.Given(constAt) && !k.Bool(constAt, constant, out)) return out;
        std::vector<TValue> known(Args.begin(), Args.begin() + 1);
        if (k.Given(1)) {
            if (!Pairs(k, 0, 1, ys, xs, out)) return out;
        } else {
            TCall one{E, C, known};
            if (!Collect(one, ys, out)) return out;
            // Without known xs the ys are numbered 1, 2, 3 and so on.
            for (size_t i = 0; i < ys.size(); i++) xs.push_back(i + 1.0);
        }
        if (logarithmic)
            for (double& a : ys) {
                if (a <= 0) return Err(errNum);
                // The growth curve becomes a straight line in the logarithm of y, which needs
                // positive values. LOGEST and GROWTH take the exponential again at the end.
                a = std::log(a);
            }
        double slope = 0, intercept = 0;
        if (!LeastSquares(xs, ys, constant, slope, intercept)) return Err(errDiv0);
        if (FuncId == 49) return MatrixOf(1, 2, {slope, intercept});
        if (FuncId == 51) return MatrixOf(1, 2, {std::exp(slope), std::exp(intercept)});
        std::vector<double> at;
        if (k.Given(2)) {
            std::vector<TValue> third(1, Args[2]);
            TCall one{E, C, third};
            if (!Collect(one, at, out)) return out;
        } else {
            // Without new xs the curve is evaluated at the known ones. The results replace them in
            // at, one for each, and come back as a single column.
            at = xs;
        }
        for (double& a : at) a = logarithmic ? std::exp(intercept + slope * a) : intercept + slope * a;
        return MatrixOf(static_cast<Integer>(at.size()), 1, at);
    }
    // Numbers without a case here are passed on together with Known, so the next function decides
    // whether the call is known.
    default: return CallInfoFunction(E, C, FuncId, Args, Known);
    }
}

}  // namespace xlseval
