// The DK-fan combination search. Vectors are tried unit total by unit total,
// so the first total that reaches the requirement is the answer's; within it
// a depth-first walk from the last fan down visits vectors in odometer order
// (fan 0 fastest) and skips branches that bounds show can neither reach the
// requirement nor beat the best airflow. Whether a vector is taken is decided
// only on its airflow summed from fan 0, as a plain enumeration would sum it.
#include "DkSearch.h"

#include <algorithm>
#include <cmath>

namespace DkSearch {

namespace {

constexpr int K = MaxUnitsPerFan;

// count × airflow, exactly 0 for no unit (an infinite airflow left unused
// must not make the sum undefined).
double Term(int Count, double Airflow)
{
    return Count == 0 ? 0.0 : Count * Airflow;
}

// Highest and lowest airflow that fans 0..i give with exactly r units, for
// every i and r: they bound what the fans not yet chosen can add.
struct TBounds {
    int Width = 0;  // r runs 0..Width-1
    std::vector<double> High, Low;
    double HighOf(int i, int r) const { return High[static_cast<std::size_t>(i) * Width + r]; }
    double LowOf(int i, int r) const { return Low[static_cast<std::size_t>(i) * Width + r]; }
};

TBounds MakeBounds(const std::vector<double>& Q)
{
    const int n = static_cast<int>(Q.size());
    TBounds b;
    b.Width = K * n + 1;
    b.High.assign(static_cast<std::size_t>(n) * b.Width, 0.0);
    b.Low.assign(static_cast<std::size_t>(n) * b.Width, 0.0);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r <= K * (i + 1); ++r) {
            double high = 0, low = 0;
            bool first = true;
            for (int c = std::max(0, r - K * i); c <= std::min(K, r); ++c) {
                const double rest = i == 0 ? 0.0 : b.HighOf(i - 1, r - c);
                const double restLow = i == 0 ? 0.0 : b.LowOf(i - 1, r - c);
                const double h = Term(c, Q[i]) + rest;
                const double l = Term(c, Q[i]) + restLow;
                if (first || h > high)
                    high = h;
                if (first || l < low)
                    low = l;
                first = false;
            }
            b.High[static_cast<std::size_t>(i) * b.Width + r] = high;
            b.Low[static_cast<std::size_t>(i) * b.Width + r] = low;
        }
    return b;
}

}  // namespace

TChoice Choose(const std::vector<double>& Q, double Required)
{
    const int n = static_cast<int>(Q.size());
    TChoice best;
    best.Counts.assign(Q.size(), 0);
    if (n == 0) {
        best.Found = 0.0 >= Required;
        return best;
    }

    // Bounds are summed in another order than the exact airflow; the slack
    // keeps every skip on the safe side. Data the bounds cannot describe
    // (not finite) is searched without skipping.
    double scale = std::fabs(Required);
    for (double q : Q)
        scale += K * std::fabs(q);
    const bool prune = std::isfinite(scale) && !std::isnan(Required);
    const double slack = prune ? scale * 1e-9 : 0.0;
    const TBounds bounds = prune ? MakeBounds(Q) : TBounds{};

    std::vector<int> k(Q.size(), 0), rem(Q.size(), 0);
    std::vector<double> part(Q.size(), 0.0);
    for (int units = 0; units <= K * n; ++units) {
        if (prune && bounds.HighOf(n - 1, units) < Required - slack)
            continue;
        bool found = false;
        double bestAirflow = 0;
        int i = n - 1;
        rem[i] = units;
        part[i] = 0;
        k[i] = std::max(0, units - K * i) - 1;
        for (;;) {
            if (++k[i] > std::min(K, rem[i])) {
                k[i] = 0;
                if (i == n - 1)
                    break;
                ++i;
                continue;
            }
            if (i == 0) {
                double airflow = 0;
                for (int j = 0; j < n; ++j)
                    airflow += Term(k[j], Q[j]);
                if (airflow >= Required && (!found || airflow < bestAirflow)) {
                    found = true;
                    bestAirflow = airflow;
                    best.Counts = k;
                }
                continue;
            }
            const int left = rem[i] - k[i];
            const double sum = part[i] + Term(k[i], Q[i]);
            if (prune && (sum + bounds.HighOf(i - 1, left) < Required - slack ||
                          (found && sum + bounds.LowOf(i - 1, left) > bestAirflow + slack)))
                continue;
            --i;
            rem[i] = left;
            part[i] = sum;
            k[i] = std::max(0, left - K * i) - 1;
        }
        if (found) {
            best.Found = true;
            best.Units = units;
            best.Airflow = bestAirflow;
            return best;
        }
    }
    return best;
}

std::string BreakdownText(const std::vector<std::string>& Codes, const std::vector<int>& Counts)
{
    std::string text;
    for (std::size_t i = 0; i < Codes.size(); ++i) {
        text += Codes[i];
        text += ':';
        text += std::to_string(i < Counts.size() ? Counts[i] : 0);
        text += ',';
    }
    return text;
}

std::vector<TBreakdownEntry> SplitBreakdown(const std::string& Text)
{
    std::vector<TBreakdownEntry> entries;
    std::string text = Text;
    for (auto comma = text.find(','); comma != std::string::npos; comma = text.find(',')) {
        TBreakdownEntry entry;
        const auto colon = text.find(':');
        entry.Code = text.substr(0, colon);
        if (colon != std::string::npos && colon + 1 < text.size()) {
            const char c = text[colon + 1];
            entry.Count = c >= '0' && c <= '9' ? c - '0' : 0;
        }
        entries.push_back(std::move(entry));
        text.erase(0, comma + 1);
    }
    return entries;
}

}  // namespace DkSearch
