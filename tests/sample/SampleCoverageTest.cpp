// The sample master carries each case the design steps branch on: for every
// category, flag and lookup an active row with it and one without, so a job
// run on the sample reaches both sides.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "SampleSupport.h"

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
