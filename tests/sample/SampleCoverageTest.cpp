// The sample master carries each case the design steps branch on: for every
// category, flag and lookup an active row with it and one without, so a job
// run on the sample reaches both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "DkSearch.h"
#include "SampleSupport.h"

namespace sample_coverage_test {

using namespace sample;

namespace {

const std::string Flag = "\xE2\x97\x8B";     // ○
const std::string BigFlag = "\xE2\x97\xAF";  // ◯

using TRows = std::vector<std::vector<std::string>>;
using TPred = std::function<bool(const std::vector<std::string>&)>;

int Count(const TRows& T, const TPred& P)
{
    int n = 0;
    for (std::size_t r = 1; r < T.size(); r++) n += P(T[r]);
    return n;
}

const std::vector<std::string>* Row(const TRows& T, int Col, const std::string& Key)
{
    for (std::size_t r = 1; r < T.size(); r++)
        if (T[r][Col] == Key) return &T[r];
    return nullptr;
}

}  // namespace

TEST(SampleCoverage, FanMasterHasEveryCategoryAndBothSidesOfEveryFlag)
{
    const TRows fan = ReadSource("ファンマスタ.tsv");
    auto active = [](const std::vector<std::string>& r) { return r[11] == Flag; };
    for (const char* cat : {"FS1", "FS5", "FS9", "FS2", "FS6"})
        EXPECT_GT(Count(fan, [&](auto& r) { return active(r) && r[3] == cat; }), 0) << cat;
    EXPECT_GT(Count(fan, [&](auto& r) { return !active(r); }), 0);  // an inactive product
    // A "+" set product among the supply fans.
    EXPECT_GT(Count(fan, [&](auto& r) { return active(r) && r[3] == "FS1" && r[1].find('+') != std::string::npos; }), 0);
    // Exhaust fans: every switch type, with and without each list flag.
    auto exhaust = [&](auto& r) { return active(r) && (r[3] == "FS2" || r[3] == "FS6"); };
    for (const char* sw : {"0", "1", "2"})
        EXPECT_GT(Count(fan, [&](auto& r) { return exhaust(r) && r[9] == Flag && r[13] == sw; }), 0) << sw;
    for (int col : {9, 17, 21, 22, 23}) {
        EXPECT_GT(Count(fan, [&](auto& r) { return exhaust(r) && r[col] == Flag; }), 0) << col;
        EXPECT_GT(Count(fan, [&](auto& r) { return exhaust(r) && r[col] != Flag; }), 0) << col;
    }
    // Inlets with and without their own hood.
    EXPECT_GT(Count(fan, [&](auto& r) { return active(r) && r[3] == "FS9" && r[16] == Flag; }), 0);
    EXPECT_GT(Count(fan, [&](auto& r) { return active(r) && r[3] == "FS9" && r[16] != Flag; }), 0);
    // Local parts of both sizes, made to order and price-excluded products.
    for (int col : {18, 19, 20, 24}) {
        EXPECT_GT(Count(fan, [&](auto& r) { return active(r) && r[col] == Flag; }), 0) << col;
        EXPECT_GT(Count(fan, [&](auto& r) { return active(r) && r[col] != Flag; }), 0) << col;
    }
    // DK fans of two kinds, one kind with a colour choice; one fan with a body colour.
    const TRows kind = ReadSource("ファン種別マスタ.tsv");
    std::set<std::string> dkKindsInUse;
    bool colourKind = false, plainKind = false, bodyColour = false;
    for (std::size_t r = 1; r < fan.size(); r++) {
        const auto* k = Row(kind, 0, fan[r][3]);
        ASSERT_NE(k, nullptr) << fan[r][3];
        if (!active(fan[r]) || (*k)[2] != BigFlag) continue;
        dkKindsInUse.insert((*k)[0]);
        colourKind = colourKind || (*k)[3] == BigFlag;
        plainKind = plainKind || (*k)[3] != BigFlag;
        bodyColour = bodyColour || !fan[r][12].empty();
    }
    EXPECT_GE(dkKindsInUse.size(), 2u);
    EXPECT_TRUE(colourKind && plainKind && bodyColour);
    // A DK kind that no active fan carries is not offered.
    EXPECT_GT(Count(kind, [&](auto& k) {
        return k[2] == BigFlag && !Count(fan, [&](auto& r) { return active(r) && r[3] == k[0]; });
    }), 0);
    EXPECT_NE(Row(kind, 1, "排気ファン"), nullptr);
}

// The exhaust step lists the up fans of one airflow type that fit the body
// switch chosen on the customer page: every choice finds a fan of every
// type, and each such fan has an airflow with every exhaust hood offered.
TEST(SampleCoverage, EverySwitchChoiceOffersAnUpFanOfEveryTypeWithEveryExhaustHood)
{
    const TRows fan = ReadSource("ファンマスタ.tsv"), hood = ReadSource("フードマスタ.tsv"),
                series = ReadSource("フードシリーズマスタ.tsv"), air = ReadSource("風量マスタ.tsv");
    std::vector<std::string> exhaustHoods;
    for (std::size_t h = 1; h < hood.size(); h++) {
        const auto* s = Row(series, 0, hood[h][1]);
        if (s && (*s)[7] == Flag && (hood[h][4] == "2" || hood[h][4] == "3")) exhaustHoods.push_back(hood[h][0]);
    }
    ASSERT_GT(exhaustHoods.size(), 1u);
    for (bool withSwitch : {false, true})
        for (int col : {21, 22, 23}) {
            SCOPED_TRACE(std::string(withSwitch ? "switch" : "no switch") + ", column " + std::to_string(col));
            int listed = 0;
            for (std::size_t f = 1; f < fan.size(); f++) {
                const auto& r = fan[f];
                const bool fits = withSwitch ? (r[13] == "1" || r[13] == "2") : (r[13] == "0" || r[13] == "2");
                if (r[9] != Flag || r[11] != Flag || r[col] != Flag || !fits) continue;
                listed++;
                for (const std::string& h : exhaustHoods)
                    EXPECT_GT(Count(air, [&](auto& a) { return a[0] == r[0] && a[3] == h; }), 0) << r[0] << " " << h;
            }
            EXPECT_GT(listed, 0);
        }
}

TEST(SampleCoverage, HoodsColoursRoomsAndDuctsCoverTheirCases)
{
    const TRows hood = ReadSource("フードマスタ.tsv"), series = ReadSource("フードシリーズマスタ.tsv");
    auto offered = [&](auto& h) {
        const auto* s = Row(series, 0, h[1]);
        return s && (*s)[7] == Flag;
    };
    for (const char* use : {"1", "2", "3"})
        EXPECT_GT(Count(hood, [&](auto& h) { return offered(h) && h[4] == use; }), 0) << use;
    for (const char* kind : {"3", "2", ""})
        EXPECT_GT(Count(hood, [&](auto& h) { return offered(h) && h[7] == kind; }), 0) << "colour kind " << kind;
    for (int col : {6, 12}) {
        EXPECT_GT(Count(hood, [&](auto& h) { return offered(h) && h[col] == Flag; }), 0) << col;
        EXPECT_GT(Count(hood, [&](auto& h) { return offered(h) && h[col] != Flag; }), 0) << col;
    }
    EXPECT_GT(Count(hood, [&](auto& h) { return offered(h) && h[2].find('+') != std::string::npos; }), 0);
    for (int col : {2, 4, 5, 6}) EXPECT_GT(Count(series, [&](auto& s) { return s[7] == Flag && s[col] == Flag; }), 0) << col;
    EXPECT_GT(Count(series, [&](auto& s) { return s[7] != Flag; }), 0);

    const TRows colour = ReadSource("色マスタ.tsv");
    for (int col : {6, 7, 8}) {
        EXPECT_GT(Count(colour, [&](auto& c) { return c[col] == Flag; }), 0) << col;
        EXPECT_GT(Count(colour, [&](auto& c) { return c[col] != Flag; }), 0) << col;
    }
    EXPECT_NE(Row(colour, 1, "ホワイト"), nullptr);  // the default body colour

    const TRows room = ReadSource("居室マスタ.tsv");
    for (int col : {1, 2, 3, 4}) {
        EXPECT_GT(Count(room, [&](auto& r) { return r[col] == Flag; }), 0) << col;
        EXPECT_GT(Count(room, [&](auto& r) { return r[col] != Flag; }), 0) << col;
    }
    EXPECT_EQ((*Row(room, 0, "トイレ"))[3], Flag);
    EXPECT_EQ((*Row(room, 0, "洗面所"))[3], Flag);

    const TRows duct = ReadSource("ダクトマスタ.tsv");
    EXPECT_GT(Count(duct, [&](auto& d) { return d[3] == Flag; }), 0);
    EXPECT_GT(Count(duct, [&](auto& d) { return d[3] != Flag; }), 0);
}

TEST(SampleCoverage, AirflowAndFanCurvesLackExactlyOneCase)
{
    const TRows fan = ReadSource("ファンマスタ.tsv"), hood = ReadSource("フードマスタ.tsv"),
                series = ReadSource("フードシリーズマスタ.tsv"), air = ReadSource("風量マスタ.tsv");
    auto active = [](const std::vector<std::string>& r) { return r[11] == Flag; };
    auto has = [&](const std::string& f, const std::string& h) {
        return Count(air, [&](auto& a) { return a[0] == f && a[3] == h; }) > 0;
    };
    // Supply fans with the supply hoods of the series offered for them.
    int missing = 0, pairs = 0;
    for (std::size_t f = 1; f < fan.size(); f++) {
        if (!active(fan[f]) || (fan[f][3] != "FS1" && fan[f][3] != "FS5")) continue;
        for (std::size_t h = 1; h < hood.size(); h++) {
            const auto* s = Row(series, 0, hood[h][1]);
            if (!s || (*s)[2] != Flag || (*s)[7] != Flag || (hood[h][4] != "1" && hood[h][4] != "3")) continue;
            pairs++;
            missing += !has(fan[f][0], hood[h][0]);
        }
    }
    EXPECT_GT(pairs, 4);
    EXPECT_EQ(missing, 1);  // the pair the airflow master lacks

    // Duct-capable fans: all but one have a curve at both frequencies.
    for (const char* sheet : {"ダクト用風量別ファン排気量50Hz.tsv", "ダクト用風量別ファン排気量60Hz.tsv"}) {
        const TRows pq = ReadSource(sheet);
        int without = 0, duct = 0;
        for (std::size_t f = 1; f < fan.size(); f++) {
            if (!active(fan[f]) || (fan[f][3] != "FS2" && fan[f][3] != "FS6")) continue;
            duct++;
            without += Row(pq, 1, fan[f][0]) == nullptr;
        }
        EXPECT_GT(duct, 2) << sheet;
        EXPECT_EQ(without, 1) << sheet;
        for (std::size_t r = 1; r < pq.size(); r++) {  // pressures fall to 0
            EXPECT_EQ(pq[r].back(), "0") << sheet;
            for (std::size_t c = 3; c < pq[r].size(); c++) EXPECT_LE(std::stod(pq[r][c]), std::stod(pq[r][c - 1]));
        }
    }
}

// The DK search has a choice everywhere in the sample: each DK kind and body
// colour offers two active fans of different airflows with every DK hood.
// The sample's DK room needs more than the larger fan gives, and two
// different fans are its cheapest way there, which the search takes.
TEST(SampleCoverage, EveryDkKindAndColourOffersTwoFansAndTheSampleDkRoomTakesTwoKinds)
{
    const TRows fan = ReadSource("ファンマスタ.tsv"), kind = ReadSource("ファン種別マスタ.tsv"),
                hood = ReadSource("フードマスタ.tsv"), series = ReadSource("フードシリーズマスタ.tsv"),
                air = ReadSource("風量マスタ.tsv");
    std::vector<std::string> dkHoods;
    for (std::size_t h = 1; h < hood.size(); h++) {
        const auto* s = Row(series, 0, hood[h][1]);
        if (s && (*s)[4] == Flag && (*s)[7] == Flag) dkHoods.push_back(hood[h][0]);
    }
    ASSERT_FALSE(dkHoods.empty());
    // The fans the search takes for a kind, colour and hood: codes, 50 Hz airflows, prices.
    struct TCandidates {
        std::vector<std::string> Codes;
        std::vector<double> Airflows, Prices;
    };
    auto candidates = [&](const std::string& Kind, const std::string& Colour, const std::string& Hood) {
        TCandidates c;
        for (std::size_t f = 1; f < fan.size(); f++) {
            const auto& r = fan[f];
            if (r[3] != Kind || r[11] != Flag) continue;
            if (!(Colour == "ホワイト" && r[12].empty()) && r[12] != Colour) continue;
            int rows = 0;
            for (std::size_t a = 1; a < air.size(); a++)
                if (air[a][0] == r[0] && air[a][3] == Hood) {
                    rows++;
                    c.Airflows.push_back(std::stod(air[a][6]));
                }
            EXPECT_EQ(rows, 1) << r[0] << " with " << Hood;
            c.Codes.push_back(r[0]);
            c.Prices.push_back(std::stod(r[8]));
        }
        return c;
    };
    int groups = 0;
    for (std::size_t k = 1; k < kind.size(); k++) {
        if (kind[k][2] != BigFlag) continue;
        std::set<std::string> colours;
        for (std::size_t f = 1; f < fan.size(); f++)
            if (fan[f][3] == kind[k][0] && fan[f][11] == Flag) colours.insert(fan[f][12].empty() ? "ホワイト" : fan[f][12]);
        for (const std::string& colour : colours)
            for (const std::string& h : dkHoods) {
                const TCandidates c = candidates(kind[k][0], colour, h);
                SCOPED_TRACE(kind[k][1] + " " + colour + " " + h);
                ASSERT_GE(c.Codes.size(), 2u);
                ASSERT_EQ(c.Airflows.size(), c.Codes.size());
                EXPECT_NE(*std::min_element(c.Airflows.begin(), c.Airflows.end()),
                          *std::max_element(c.Airflows.begin(), c.Airflows.end()));
                groups++;
            }
    }
    EXPECT_GE(groups, 3 * static_cast<int>(dkHoods.size()));  // two colours of one kind, one of another

    // The sample's DK room at the settings' rate 0.5, with the white fans of
    // the first kind with a colour choice and each DK hood.
    const TRows rooms = ReadSource("居室設計履歴.tsv");
    const std::vector<std::string>* dk = nullptr;
    for (std::size_t r = 1; r < rooms.size(); r++)
        if (rooms[r][4] == Flag) dk = &rooms[r];
    ASSERT_NE(dk, nullptr);
    const float volume = std::stof((*dk)[2]) * std::stof((*dk)[3]);
    const double required = static_cast<double>(volume) * 0.5;
    const std::vector<std::string>* colourKind = nullptr;
    for (std::size_t k = kind.size() - 1; k >= 1; k--)
        if (kind[k][2] == BigFlag && kind[k][3] == BigFlag) colourKind = &kind[k];
    ASSERT_NE(colourKind, nullptr);
    for (const std::string& h : dkHoods) {
        SCOPED_TRACE(h);
        const TCandidates c = candidates((*colourKind)[0], "ホワイト", h);
        const DkSearch::TChoice choice = DkSearch::Choose(c.Airflows, required);
        ASSERT_TRUE(choice.Found);
        int kinds = 0;
        double price = 0;
        for (std::size_t i = 0; i < c.Codes.size(); i++) {
            kinds += choice.Counts[i] > 0;
            price += choice.Counts[i] * c.Prices[i];
        }
        EXPECT_EQ(kinds, 2) << "needed " << required;
        // No other count vector that reaches the requirement is cheaper.
        double cheapest = std::numeric_limits<double>::max();
        std::vector<int> counts(c.Codes.size(), 0);
        for (;;) {
            double flow = 0, cost = 0;
            for (std::size_t i = 0; i < counts.size(); i++) flow += counts[i] * c.Airflows[i], cost += counts[i] * c.Prices[i];
            if (flow >= required) cheapest = std::min(cheapest, cost);
            std::size_t i = 0;
            while (i < counts.size() && ++counts[i] > DkSearch::MaxUnitsPerFan) counts[i++] = 0;
            if (i == counts.size()) break;
        }
        EXPECT_EQ(price, cheapest);
    }
}

// The duct step's case of the sample house: 8.5 m of 100φ duct of the first
// duct material, four elbows of bend ratio 1.0 and an exhaust hood's 100φ
// loss. Where it meets the fan curve (linear between the points), the flow
// stays well under the fan's free airflow and under the airflow the fan gives
// with that hood and no duct.
TEST(SampleCoverage, FanCurvesGiveTheSampleDuctAFlowWellUnderTheFansOwn)
{
    const TRows duct = ReadSource("ダクトマスタ.tsv"), hood = ReadSource("フードマスタ.tsv"), air = ReadSource("風量マスタ.tsv");
    const double friction = std::stod(duct[1][2]);
    const double area = 3.14159265358979 * 0.1 * 0.1 / 4;
    const struct {
        const char* Sheet;
        int AirflowCol;
    } sheets[] = {{"ダクト用風量別ファン排気量50Hz.tsv", 6}, {"ダクト用風量別ファン排気量60Hz.tsv", 7}};
    int rated = 0;
    for (const auto& sheet : sheets) {
        const TRows pq = ReadSource(sheet.Sheet);
        for (std::size_t r = 1; r < pq.size(); r++) {
            const std::string& code = pq[r][1];
            // With each exhaust hood that has an airflow with this fan; with none, the first hood.
            std::vector<std::pair<double, double>> cases;  // hood's 100φ coefficient, airflow without duct
            for (std::size_t a = 1; a < air.size(); a++)
                if (air[a][0] == code)
                    if (const auto* h = Row(hood, 0, air[a][3]); h && (*h)[4] != "1")
                        cases.push_back({std::stod((*h)[8]), std::stod(air[a][sheet.AirflowCol])});
            if (cases.empty()) cases.push_back({std::stod(hood[1][8]), 0});
            for (const auto& [coefficient, own] : cases) {
                const double k = (friction * 8.5 / 0.1 + 4 * 0.22 + coefficient) * 0.6;
                auto loss = [&](double q) { return k * std::pow(q / 3600 / area, 2); };
                double meet = -1, free = -1;
                for (int i = 0; i < 22 && (meet < 0 || free < 0); i++) {
                    const double q = 10.0 * i, p = std::stod(pq[r][2 + i]);
                    if (free < 0 && p == 0) free = q;
                    if (meet < 0 && loss(q) >= p) {
                        const double q0 = q - 10, p0 = std::stod(pq[r][1 + i]);
                        // Between the points both lines are straight enough: where they cross.
                        const double dLoss = loss(q) - loss(q0), dFan = p - p0;
                        meet = q0 + 10 * (p0 - loss(q0)) / (dLoss - dFan);
                    }
                }
                SCOPED_TRACE(std::string(sheet.Sheet) + " " + code);
                ASSERT_GT(meet, 0);
                ASSERT_GT(free, 0);
                EXPECT_LT(meet, 0.8 * free);
                if (own > 0) {
                    EXPECT_LT(meet, own);
                    rated++;
                }
            }
        }
    }
    EXPECT_GE(rated, 4);
}

}  // namespace sample_coverage_test
