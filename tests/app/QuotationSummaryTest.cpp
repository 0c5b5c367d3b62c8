// The design summary and the DK room table as statements, from step and
// totals tables filled by the test.
#include <gtest/gtest.h>

#include "QuoteFixture.h"
#include "SysUtils.h"

namespace quotation_summary_test {

using namespace quotefixture;
using namespace quotation;
using Strings = std::vector<std::string>;
using Cells = std::vector<std::vector<std::string>>;

namespace {

// Rows of cells from column 0, starting at row First; the table ends after them.
void FillRows(TRezUzevirOraz* Table, int First, const Cells& Rows, int Spare = 0)
{
    Table->SetRowCount(First + static_cast<int>(Rows.size()) + Spare);
    Table->ClearRect(0, First, Table->GetAllColCount() - 1, Table->RowCount() - 1);
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Rows[r].size(); ++c)
            Table->SetCellEx(static_cast<int>(c), First + static_cast<int>(r), Rows[r][c]);
}

// The combination table keeps no spare row.
void FillCombos(TRezUzevirOraz* Table, const Cells& Rows)
{
    FillTotals(Table, Rows);
    Table->SetRowCount(static_cast<int>(Rows.size()) + 1);
}

// A supply-fan row: floor, room, hood, extra units, floor area.
std::vector<std::string> Fan(const std::string& Floor, const std::string& Room, const std::string& Hood,
                             const std::string& Extra, const std::string& Area)
{
    return {Floor, Room, "", "給気ファンA", Hood, Extra, "○", "", "20", "20", Area};
}

// A DK row: floor, room, airflow of the fans, required airflow.
std::vector<std::string> Dk(const std::string& Floor, const std::string& Room, const std::string& Hood = "DKフードA",
                            const std::string& Airflow = "140", const std::string& Required = "120")
{
    return {Floor, Room, "DK", Hood, "", Airflow, Required, "2"};
}

class QuoteSummary : public ::testing::Test {
protected:
    jobdriver::TJobDriver Job{QuoteMasters()};
    TForm1& F = Job.Form();
    TPlan Plan;

    void SetUp() override
    {
        F.ClearTotals();
        F.FStepHistory.Clear();
        for (const char* s : {"顧客情報", "住宅情報", "給気ファン設計"}) F.FStepHistory.Add(s);
        FillRows(F.RezUzevirOraz3, 1, {{"1階", "キッチン", "2.5", "8", "20"}, {"2階", "キッチン", "2.5", "12", "30"},
                                       {"1階", "納戸", "2.5", "4", "0"}, {"1階", "書斎", "2.5", "4", ""}});
    }
    void ThroughDk() { F.FStepHistory.Add("DKファン設計"); }
    std::map<std::string, std::string> Summary()
    {
        Plan.clear();
        PlanSummary(F, Plan);
        return Puts(Plan);
    }
    std::map<std::string, std::string> DkRooms()
    {
        Plan.clear();
        PlanDkRooms(F, Plan);
        return Puts(Plan);
    }
    static std::string Q(const std::string& Cell) { return "見積シート!" + Cell; }
    bool Has(const std::string& Line) const
    {
        const Strings lines = Lines(Plan);
        return std::find(lines.begin(), lines.end(), Line) != lines.end();
    }
    // The values put into a column of the quotation sheet, rows From..To ("" where none).
    static Strings Column(std::map<std::string, std::string>& P, const std::string& Col, int From, int To)
    {
        Strings out;
        for (int r = From; r <= To; ++r) {
            auto it = P.find(Q(Col + std::to_string(r)));
            out.push_back(it == P.end() ? "" : it->second);
        }
        return out;
    }
};

TEST(QuoteSummaryFigures, MonthlyElectricityInExtendedPrecision)
{
    struct {
        double Watts;
        int Price;
        double Yen;
    } cases[] = {{100, 27, 1944}, {200, 27, 3888}, {101, 27, 1964}, {55, 27, 1070}, {31, 27, 603}, {0, 27, 0}, {100, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthlyElectricity(c.Watts, c.Price), c.Yen) << c.Watts << " W at " << c.Price;
    // The product in double falls just above the whole number.
    EXPECT_GT(0.001 * 100 * 24 * 30 * 27, 1944.0);
}

TEST(QuoteSummaryFigures, NumberTexts)
{
    EXPECT_EQ(NumberOf(""), 0);
    EXPECT_EQ(NumberOf(" 2.5 "), 2.5L);
    EXPECT_THROW(NumberOf("abc"), EConvertError);
}

TEST_F(QuoteSummary, PowerElectricityFrequencyAndPrice)
{
    F.FElectricPrice = 27;
    struct {
        int Frequency;
        Cells Supply;
        double Before;
        std::string J71, J73, E77;
    } cases[] = {
        {0, {{"F1", "40"}, {"F1", "40"}}, 20, "100", "1944", "50"},
        {1, {{"F1", "12.5"}, {"F1", ""}}, 0, "12.5", "243", "60"},
        {2, {}, 55, "55", "1070", ""},
    };
    for (const auto& c : cases) {
        F.ClearTotals();
        if (!c.Supply.empty()) FillTotals(F.RezUzevirOraz28, c.Supply);
        F.FFrequencyFlag = c.Frequency;
        F.FTotalPower = c.Before;  // the exhaust and DK fans' power from the item table
        auto p = Summary();
        EXPECT_EQ(p[Q("J71")], c.J71);
        EXPECT_EQ(p[Q("J73")], c.J73);
        EXPECT_EQ(p.count(Q("E77")) ? p[Q("E77")] : "", c.E77);
        EXPECT_EQ(p[Q("A74")], "※電気代目安単価27円/kWh(税込)");
    }
    FillTotals(F.RezUzevirOraz28, {{"F1", "abc"}});
    EXPECT_THROW(Summary(), EConvertError);
}

TEST_F(QuoteSummary, AirflowBoxesThreeToABand)
{
    FillCombos(F.RezUzevirOraz33, {{"E1,H2", "50"}, {"D2,DH", "71"}, {"e1,h2", "50"}, {"F1,H1", "20"},
                                   {"E2,HX", ""}, {"NOCOMMA", "9"}});
    auto p = Summary();
    const Strings got{p[Q("A78")] + "/" + p[Q("A79")] + "/" + p[Q("L79")],
                      p[Q("R78")] + "/" + p[Q("R79")] + "/" + p[Q("AC79")],
                      p[Q("AI78")] + "/" + p[Q("AI79")] + "/" + p[Q("AT79")],
                      p[Q("A80")] + "/" + p[Q("A81")] + "/" + p[Q("L81")],
                      p[Q("R80")] + "/" + p[Q("R81")] + "/" + p[Q("AC81")]};
    EXPECT_EQ(got, (Strings{"排気ファンA/フードB/50 m3/h", "DKファンB/DKフードA/71 m3/h", "給気ファンA/フードA/20 m3/h",
                            "排気ファンB/除外フード/ m3/h", "//9 m3/h"}));
    EXPECT_EQ(p.count(Q("AI80")), 0u);
    EXPECT_EQ(F.FQuoteCodeList.Count(), 5);
    EXPECT_EQ(AirflowBoxCount(F), 5);
    // The frame of the fourth box.
    for (const char* line : {"range 見積シート!A80:Q80", "range 見積シート!A80:A81", "range 見積シート!Q80:Q81",
                             "range 見積シート!A81:Q81", "range 見積シート!AI78:AY78"})
        EXPECT_TRUE(Has(line)) << line;
}

TEST_F(QuoteSummary, RoomsByFloorForEachSystemType)
{
    // Supply fans from row 2; 2階 between two 1階 rooms, a 3階 room, no floor.
    FillRows(F.RezUzevirOraz5, 2, {Fan("1階", "リビング", "フードA", "1", "20"), Fan("2階", "寝室", "フードB", "", "16"),
                                   Fan("1階", "和室", "フードA", "x", "10"), Fan("", "物置", "フードA", "", "1"),
                                   Fan("3階", "子供室", "フードB", "2", "9")});
    // Inlets from row 1: floor, room, -, hood, inlet, count, area; no 2階.
    FillRows(F.RezUzevirOraz6, 1, {{"3階", "屋根裏", "", "フードB", "給気口A", "1", "6"},
                                   {"1階", "リビング", "", "フードA", "給気口A", "2", "20"}});
    struct {
        int Type;
        std::string Title;
        Strings Floors, Rooms, Areas, Counts, Hoods;
    } cases[] = {
        {0, "給気ファン", {"1階", "", "2階", "3階"}, {"リビング", "和室", "寝室", "子供室"}, {"20", "10", "16", "9"},
         {"2", "1", "1", "3"}, {"フードA", "フードA", "フードB", "フードB"}},
        {2, "給気ファン", {"1階", "", "2階", "3階"}, {"リビング", "和室", "寝室", "子供室"}, {"20", "10", "16", "9"},
         {"2", "1", "1", "3"}, {"フードA", "フードA", "フードB", "フードB"}},
        {4, "給気口", {"1階", "3階", "", ""}, {"リビング", "屋根裏", "", ""}, {"20", "6", "", ""},
         {"2", "1", "", ""}, {"フードA", "フードB", "", ""}},
        {3, "給気ファン", {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        F.FPlanTypeFlag = c.Type;
        auto p = Summary();
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(p[Q("AD43")], "【全室換気タイプ】各居室に取り付ける" + c.Title + "の数量とその部屋で使うフードの種類");
        EXPECT_EQ(Column(p, "AD", 45, 48), c.Floors);
        EXPECT_EQ(Column(p, "AG", 45, 48), c.Rooms);
        EXPECT_EQ(Column(p, "AK", 45, 48), c.Areas);
        EXPECT_EQ(Column(p, "AO", 45, 48), c.Counts);
        EXPECT_EQ(Column(p, "AR", 45, 48), c.Hoods);
        EXPECT_EQ(Column(p, "AG", 49, 49), Strings{""});
        EXPECT_EQ(SummaryRoomRows(F), c.Type == 4 ? 2 : c.Type == 3 ? 0 : 4);
    }
    // Type 3 draws no frame; the others close each floor and the frame.
    EXPECT_FALSE(Has("range 見積シート!AG45:AG44"));
    F.FPlanTypeFlag = 0;
    Summary();
    for (const char* line : {"range 見積シート!AD45:AD46", "range 見積シート!AD46:BC46", "range 見積シート!AD48:BC48",
                             "range 見積シート!AG45:AG48", "range 見積シート!BC45:BC48"})
        EXPECT_TRUE(Has(line)) << line;
}

TEST_F(QuoteSummary, DkRowsOnlyAfterTheDkStepWithTheirAirChanges)
{
    FillRows(F.RezUzevirOraz12, 1, {Dk("1階", "キッチン", "DKフードA", "140", "120"), Dk("2階", "キッチン", "DKフードA", "100", "90"),
                                    Dk("1階", "納戸"), Dk("1階", "書斎"), Dk("1階", "離れ"), {"1階", ""}, Dk("1階", "後")});
    auto p = Summary();
    EXPECT_EQ(p.count(Q("A60")), 0u);
    EXPECT_EQ(DkRowCount(F), 0);

    ThroughDk();
    for (int type : {3, 0}) {
        F.FPlanTypeFlag = type;
        p = Summary();
        const int first = type == 3 ? 1 : 2;
        EXPECT_EQ(Column(p, "A", 60, 65), (Strings{std::to_string(first), std::to_string(first + 1),
                                                   std::to_string(first + 2), std::to_string(first + 3),
                                                   std::to_string(first + 4), ""}));
    }
    EXPECT_EQ(Column(p, "D", 60, 64), (Strings{"キッチン", "キッチン", "納戸", "書斎", "離れ"}));
    EXPECT_EQ(Column(p, "K", 60, 61), (Strings{"120", "90"}));
    EXPECT_EQ(Column(p, "Q", 60, 61), (Strings{"140", "100"}));
    // 140 / 20 and 100 / 30 in extended precision; a volume of 0, an empty
    // volume and a room missing from the house table give no figure.
    EXPECT_EQ(Column(p, "W", 60, 64), (Strings{"7", FloatToStr(100.0L / 30.0L), "", "", ""}));
    EXPECT_EQ(FloatToStr(100.0L / 30.0L), "3.33333333333333");
    EXPECT_EQ(DkRowCount(F), 5);
    for (const char* line : {"range 見積シート!A60:AB60", "range 見積シート!D60:D64", "range 見積シート!A64:AB64",
                             "range 見積シート!AB60:AB64"})
        EXPECT_TRUE(Has(line)) << line;

    F.RezUzevirOraz3->SetCellEx(4, 1, "abc");
    EXPECT_THROW(Summary(), EConvertError);
}

TEST_F(QuoteSummary, DkRoomTableGroupsFansByRoom)
{
    // Two units of D2 and one of D1 in the 1階 kitchen; one D1 in the 2階
    // kitchen, its code in another case; the 1階 kitchen repeated (nothing of
    // its own); a room without units (no group); a row after the end.
    FillRows(F.RezUzevirOraz12, 1, {Dk("1階", "キッチン"), Dk("2階", "キッチン", "不明フード"), Dk("1階", "キッチン"),
                                    Dk("1階", "食堂"), Dk("1階", "居間"), {}, Dk("1階", "後")});
    FillTotals(F.RezUzevirOraz30, {{"D2", "1階キッチン"}, {"D1", "1階キッチン"}, {"d2", "1階キッチン"},
                                   {"d1", "2階キッチン"}, {"ZZ", "1階居間"}});
    auto p = DkRooms();
    EXPECT_TRUE(p.empty());

    ThroughDk();
    F.FPlanTypeFlag = 1;
    p = DkRooms();
    EXPECT_EQ(p[Q("A95")], "【居室換気タイプ】　同時給排型・熱交換換気扇設置室に取り付けるファンとフードの種類");
    EXPECT_EQ((Strings{p[Q("A96")], p[Q("D96")], p[Q("M96")], p[Q("AG96")], p[Q("AX96")]}),
              (Strings{"エリア", "室名", "ファンの種類", "フードの種類", "数量"}));
    EXPECT_EQ(Column(p, "A", 97, 101), (Strings{"2", "", "3", "6", ""}));
    EXPECT_EQ(Column(p, "D", 97, 101), (Strings{"キッチン", "", "キッチン", "居間", ""}));
    EXPECT_EQ(Column(p, "M", 97, 100), (Strings{"DKファンB DK2", "DKファンA DK1", "DKファンA DK1", " "}));
    EXPECT_EQ(Column(p, "AG", 97, 100), (Strings{"DKフードA DHP", "DKフードA DHP", "不明フード ", "DKフードA DHP"}));
    EXPECT_EQ(Column(p, "AX", 97, 100), (Strings{"2", "1", "1", "1"}));
    for (const char* line : {"range 見積シート!A97:A98", "range 見積シート!D97:D98", "range 見積シート!A99:A99",
                             "range 見積シート!D100:D100", "range 見積シート!A100:BA100", "range 見積シート!AX96:AX100",
                             "range 見積シート!A100:BA100", "set ShrinkToFit = False", "subset FontStyle = 太字",
                             "subset Color = 10092543"})
        EXPECT_TRUE(Has(line)) << line;
    // The repeated and the empty room: no group that runs backwards.
    EXPECT_FALSE(Has("range 見積シート!A100:A99"));
    EXPECT_FALSE(Has("range 見積シート!D100:D99"));

    F.FPlanTypeFlag = 3;
    p = DkRooms();
    EXPECT_EQ(Column(p, "A", 97, 100), (Strings{"1", "", "2", "5"}));

    // An empty DK row meets only the totals' spare row: no line of its own.
    FillRows(F.RezUzevirOraz12, 1, {{}});
    p = DkRooms();
    EXPECT_EQ(Column(p, "M", 97, 97), Strings{""});
    EXPECT_EQ(Column(p, "A", 97, 97), Strings{""});
}

TEST_F(QuoteSummary, RoomCheckAddsTheSummaryLimits)
{
    F.FPlanTypeFlag = 0;
    Cells rooms, dk, combos;
    for (int i = 0; i < 34; ++i) rooms.push_back(Fan("1階", "室" + std::to_string(i), "フードA", "", "5"));
    for (int i = 0; i < 12; ++i) dk.push_back(Dk("1階", "DK" + std::to_string(i)));
    for (int i = 0; i < 25; ++i) combos.push_back({"X" + std::to_string(i) + ",H1", "10"});
    FillRows(F.RezUzevirOraz5, 2, Cells(rooms.begin(), rooms.end() - 1));
    FillRows(F.RezUzevirOraz12, 1, Cells(dk.begin(), dk.end() - 1), 1);
    FillCombos(F.RezUzevirOraz33, Cells(combos.begin(), combos.end() - 1));
    ThroughDk();
    EXPECT_TRUE(CheckRoom(F).empty());  // 33 rooms, 11 DK rows, 24 boxes fit

    FillRows(F.RezUzevirOraz5, 2, rooms);
    FillRows(F.RezUzevirOraz12, 1, dk, 1);
    FillCombos(F.RezUzevirOraz33, combos);
    const auto s = CheckRoom(F);
    EXPECT_EQ(RoomMessage(s), "見積書の行数が足りないため作成できません。\n"
                              "換気設計の居室: 34行（最大33行）\n"
                              "同時給排型の居室: 12行（最大11行）\n"
                              "ファンとフードの組合せ: 25個（最大24個）\n");
    // Without the DK room table the boxes may go on; no DK rows either.
    F.FStepHistory.Delete(F.FStepHistory.IndexOf("DKファン設計"));
    ASSERT_EQ(CheckRoom(F).size(), 1u);
    EXPECT_EQ(CheckRoom(F)[0].Lines, 34);
}

}  // namespace

}  // namespace quotation_summary_test
