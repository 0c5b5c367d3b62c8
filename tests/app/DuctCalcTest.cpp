// The duct step's arithmetic and the reading of the calculator's answer.
#include <gtest/gtest.h>

#include <map>

#include "DuctCalc.h"
#include "SysUtils.h"

namespace duct_calc_test {

using namespace ductcalc;

TEST(DuctCalc, BendLossOfEachRatioAndElbowCount)
{
    struct Case { const char* Elbows; const char* Ratio; double Want; };
    // The loss is the elbow count times the ratio's coefficient, as in 3 × 0.33 = 0.99. The ratio
    // is matched as text: "1.0" has a coefficient, while "1" and "0.50" give a loss of 0. An elbow
    // text that is empty or not whole also gives 0.
    const Case cases[] = {
        {"1", "0.5", 0.71}, {"1", "0.75", 0.33}, {"1", "1.0", 0.22}, {"1", "1.5", 0.15}, {"1", "2.1", 0.13},
        {"3", "0.75", 0.99}, {"", "0.75", 0}, {"2.5", "0.5", 0}, {"2", "1", 0}, {"2", "0.50", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Elbows) + " × " + c.Ratio);
        EXPECT_NEAR(BendLoss(c.Elbows, c.Ratio), c.Want, 1e-12);
    }
    // An unknown ratio has no coefficient at all here, whereas BendLoss turns the same case into
    // 0.
    EXPECT_FALSE(BendCoefficient("1").has_value());
    EXPECT_FALSE(BendCoefficient("").has_value());
    EXPECT_DOUBLE_EQ(*BendCoefficient("2.1"), 0.13);
}

TEST(DuctCalc, InputsFromTheRowAndTheMasters)
{
    const std::string hood = "1.5", wall = "0.02";
    // The hood loss and wall factor come as pointers to master texts, null when not found. The
    // last argument is the diameter's index: 0 gives 0.1 m and 1 gives 0.15 m.
    TDuctInputs in = MakeDuctInputs("5", "3", "0.75", &hood, &wall, 0);
    EXPECT_DOUBLE_EQ(in.HoodLoss, 1.5);
    EXPECT_DOUBLE_EQ(in.WallFactor, 0.02);
    EXPECT_DOUBLE_EQ(in.Length, 5);
    EXPECT_DOUBLE_EQ(in.Diameter, 0.1);
    EXPECT_NEAR(in.BendLoss, 0.99, 1e-12);
    // Masters not found give 0; the second diameter is 150φ.
    in = MakeDuctInputs("2.5", "", "0.5", nullptr, nullptr, 1);
    EXPECT_EQ(in.HoodLoss, 0);
    EXPECT_EQ(in.WallFactor, 0);
    EXPECT_DOUBLE_EQ(in.Length, 2.5);
    EXPECT_DOUBLE_EQ(in.Diameter, 0.15);
    // An empty elbow text counts as no bends and does not throw, unlike the texts below.
    EXPECT_EQ(in.BendLoss, 0);
    // Texts that are not numbers stop the calculation.
    const std::string bad = "abc";
    // The full-width digit is not converted at this level, so it has to be normalised before it
    // gets here.
    EXPECT_THROW(MakeDuctInputs("５", "1", "0.5", &hood, &wall, 0), EConvertError);
    EXPECT_THROW(MakeDuctInputs("5", "1", "0.5", &bad, &wall, 0), EConvertError);
    EXPECT_THROW(MakeDuctInputs("5", "1", "0.5", &hood, &bad, 0), EConvertError);

    // An empty answer means no problem. Empty input passes as well, because a missing value is for
    // the completeness check to find. The upper bound is inclusive: 1000 passes and 1000.5 does
    // not.
    for (const char* ok : {"", "5", "2.5", "0.75", "10", "1000"}) EXPECT_EQ(LengthProblem(ok), "") << ok;
    for (const char* no : {"abc", "5m", "1,5", "５", "0", "-3", "1e308", "99999999", "1000.5", "inf", "nan"})
        EXPECT_NE(LengthProblem(no), "") << no;
    // Only plain digits from 0 to 99 pass. Signs and hexadecimal forms such as "+2", "0x10" and
    // "$10" are refused.
    for (const char* ok : {"", "0", "3", "99"}) EXPECT_EQ(ElbowsProblem(ok), "") << ok;
    for (const char* no : {"100", "99999999", "9999999999", "-1", "1.5", "３", "+2", "0x10", "$10"})
        EXPECT_NE(ElbowsProblem(no), "") << no;
}

TEST(DuctCalc, RowCompletenessLooksAtColumnsOneToSeven)
{
    // Columns 0 and 8 are empty on purpose: neither the tick column nor the airflow column counts
    // towards completeness.
    std::vector<std::string> row = {"", "1階", "トイレ", "5", "3", "排気ファンA", "0.75", "塩ビ管", ""};
    EXPECT_TRUE(RowComplete(row));
    for (int c = 1; c <= 7; c++) {
        auto gap = row;
        gap[c].clear();
        EXPECT_FALSE(RowComplete(gap)) << c;
    }
    // A row shorter than eight columns is incomplete, and its absent columns must not be read.
    EXPECT_FALSE(RowComplete({"", "1階"}));
}

TEST(DuctCalc, NothingToShowNamesWhatTheFirstIncompleteTickedRowLacks)
{
    using TRows = std::vector<std::vector<std::string>>;
    const std::vector<std::string> full = {"", "1階", "トイレ", "5", "3", "排気ファンA", "0.75", "塩ビ管", "123"};
    // Copies the full row and empties the given columns: 3 is the length, 4 the elbows, 5 the fan,
    // 6 the bend ratio and 7 the wall. The order in which they are passed has no effect, so {7, 5}
    // must still be reported fan first.
    auto without = [&](std::vector<int> Cols) {
        auto row = full;
        for (int c : Cols) row[c].clear();
        return row;
    };
    const char* const check = "\n入力内容を確認してください。";
    struct Case { const char* Name; TRows Rows; std::string Want; };
    const Case cases[] = {
        {"nothing ticked", {},
         "設計にチェックが入っていません。\n圧力損失計算表を作成するダクトの行にチェックを入れてください。"},
        {"one complete", {full}, ""},
        // Any incomplete ticked row stops the workbook, complete rows beside it or not.
        {"a complete one after an incomplete one", {without({3}), full},
         std::string("1階 トイレのダクト長が入力されていません。") + check},
        {"an incomplete one after a complete one", {full, {"", "2階", "納戸", "5", "", "排気ファンA", "0.75", "塩ビ管"}},
         std::string("2階 納戸のエルボ数が入力されていません。") + check},
        {"complete but no airflow", {without({8})}, ""},
        {"the length", {without({3})}, std::string("1階 トイレのダクト長が入力されていません。") + check},
        {"the first row's, in column order", {without({7, 5}), without({3})},
         std::string("1階 トイレの排気ファン機種・ダクト内壁が入力されていません。") + check},
        {"every input", {without({3, 4, 5, 6, 7})},
         std::string("1階 トイレのダクト長・エルボ数・排気ファン機種・円管の曲管・ダクト内壁が入力されていません。") + check},
        {"a short row", {{"", "2階", "納戸", "5", "3"}},
         std::string("2階 納戸の排気ファン機種・円管の曲管・ダクト内壁が入力されていません。") + check},
    };
    for (const Case& c : cases) EXPECT_EQ(NothingToShow(c.Rows), c.Want) << c.Name;
}

TEST(DuctCalc, TheTwoCodeTrimmingRules)
{
    struct Case { const char* Code; const char* Calc; const char* Sheet; };
    // The two rules are not interchangeable. The calculation's drops a bare trailing "-" and keeps
    // "AB-W" whole; the sheet's cuts "AB-W" to "AB" and keeps the bare "-".
    const Case cases[] = {
        {"AB-", "AB", "AB-"}, {"AB-W", "AB-W", "AB"}, {"AB", "AB", "AB"}, {"", "", ""}, {"-", "", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimCodeForCalc(c.Code), c.Calc) << c.Code;
        EXPECT_EQ(TrimCodeForSheet(c.Code), c.Sheet) << c.Code;
    }
}

namespace {

// A working sheet of texts; every read is logged in order.
struct TSheet {
    // Keyed by row, then column, both counted from 1, so {28, 2} is cell B28.
    std::map<std::pair<int, int>, std::string> Cells;
    std::vector<std::pair<int, int>> Reads;
    // The returned reader holds a pointer to this sheet, so the sheet must outlive it. A cell that
    // was never set reads as an empty text.
    TCellText Reader()
    {
        return [this](int Row, int Col) {
            Reads.emplace_back(Row, Col);
            auto it = Cells.find({Row, Col});
            return it == Cells.end() ? std::string() : it->second;
        };
    }
};

}  // namespace

TEST(DuctCalc, CoarseScanTakesTheFirstTrue)
{
    TSheet s;
    // Row 26 holds airflows, row 27 pressures and row 28 the verdicts. Column 14 has pressure 100
    // − 70 = 30, and its left neighbour has airflow 110 and pressure 35.
    for (int c = 1; c <= 24; c++) {
        s.Cells[{26, c}] = FloatToStr(10.0 * (c - 2));
        s.Cells[{27, c}] = FloatToStr(100.0 - 5 * c);
        s.Cells[{28, c}] = "FALSE";
    }
    // A hit at column B reads column A as its left.
    s.Cells[{28, 2}] = "TRUE";
    auto hit = CoarseScan(s.Reader());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Col, 2);
    EXPECT_EQ(hit->Phit, 90);
    EXPECT_EQ(hit->Pleft, 95);
    // The airflow is handed back as the cell's text, while the two pressures are numbers.
    EXPECT_EQ(hit->Qleft, "-10");

    // A hit in the middle; later "TRUE"s and "True" are not looked at.
    s.Cells[{28, 2}] = "True";
    s.Cells[{28, 14}] = "TRUE";
    s.Cells[{28, 20}] = "TRUE";
    // Clears the first scan's reads so that the counts below cover the second scan alone.
    s.Reads.clear();
    hit = CoarseScan(s.Reader());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Col, 14);
    EXPECT_EQ(hit->Qleft, "110");
    EXPECT_EQ(hit->Pleft, 35);
    EXPECT_EQ(hit->Phit, 30);
    // Row 28 from B to the hit, then the hit's and its left neighbour's values.
    ASSERT_EQ(s.Reads.size(), 13u + 3u);
    EXPECT_EQ(s.Reads.front(), std::make_pair(28, 2));
    // Columns 2 to 14 make thirteen reads, at indices 0 to 12; the three value reads follow from
    // index 13.
    EXPECT_EQ(s.Reads[12], std::make_pair(28, 14));
    EXPECT_EQ(s.Reads[13], std::make_pair(27, 14));
    EXPECT_EQ(s.Reads[14], std::make_pair(27, 13));
    EXPECT_EQ(s.Reads[15], std::make_pair(26, 13));

    // No "TRUE" from B to X (Y is beyond the scan).
    s.Cells[{28, 14}] = s.Cells[{28, 20}] = "FALSE";
    s.Cells[{28, 25}] = "TRUE";
    EXPECT_FALSE(CoarseScan(s.Reader()));
}

TEST(DuctCalc, FineScanGivesTheAirflowLeftOfTheFirstTrue)
{
    TSheet s;
    // Columns AA to AM hold 120 to 132, one apart. A hit in column 32 therefore answers with
    // column 31's 120 + 31 − 27 = 124.
    for (int c = 27; c <= 39; c++) s.Cells[{26, c}] = std::to_string(120 + c - 27);
    // AB (28) hit → AA's text; AF (32) → AE's; nothing from AB to AL → none.
    s.Cells[{28, 28}] = "TRUE";
    EXPECT_EQ(FineScan(s.Reader()), "120");
    s.Cells[{28, 28}] = "FALSE";
    s.Cells[{28, 32}] = "TRUE";
    s.Cells[{28, 35}] = "TRUE";
    EXPECT_EQ(FineScan(s.Reader()), "124");
    s.Cells[{28, 32}] = s.Cells[{28, 35}] = "";
    s.Cells[{28, 39}] = "TRUE";  // AM: beyond the scan
    s.Reads.clear();
    EXPECT_FALSE(FineScan(s.Reader()));
    // Eleven reads are columns 28 to 38 of row 28; without a hit no airflow cell is read.
    EXPECT_EQ(s.Reads.size(), 11u);
    EXPECT_EQ(s.Reads.back(), std::make_pair(28, 38));
}

TEST(DuctCalc, CopySheetNamesAreValid)
{
    struct Case { const char* Floor; const char* Room; std::vector<std::string> Existing; const char* Want; };
    const Case cases[] = {
        {"1階", "トイレ", {}, "1階トイレ_圧力損失計算表"},
        {"1階", "トイレ", {"圧力損失計算表", "1階トイレ_圧力損失計算表"}, "1階トイレ (2)_圧力損失計算表"},
        {"1階", "トイレ", {"1階トイレ_圧力損失計算表", "1階トイレ (2)_圧力損失計算表"}, "1階トイレ (3)_圧力損失計算表"},
        {"1F", "wc", {"1f WC_圧力損失計算表"}, "1Fwc_圧力損失計算表"},
        {"1F", "wc", {"1FWC_圧力損失計算表"}, "1Fwc (2)_圧力損失計算表"},
        {"1階", "a:b\\c/d?e*f[g]h", {}, "1階a_b_c_d_e_f_g_h_圧力損失計算表"},
        // 23 characters of floor and room fit beside the suffix's 8.
        {"2階", "とても長い名前の部屋とても長い名前の部屋です", {}, "2階とても長い名前の部屋とても長い名前の部屋で_圧力損失計算表"},
        {"2階", "とても長い名前の部屋とても長い名前の部屋です",
         {"2階とても長い名前の部屋とても長い名前の部屋で_圧力損失計算表"}, "2階とても長い名前の部屋とても長い名前 (2)_圧力損失計算表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Floor) + c.Room);
        EXPECT_EQ(CopySheetName(c.Floor, c.Room, c.Existing), c.Want);
    }
}

}  // namespace duct_calc_test
