// The local-parts and equipment sheets as statements, read from design and
// totals tables filled by the test.
#include <gtest/gtest.h>

#include "EquipmentFixture.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace quotation_equipment_test {

using namespace quotefixture;
using namespace quotation;
using namespace equipmentfixture;

namespace {

class SheetPlan : public ::testing::Test {
protected:
    jobdriver::TJobDriver Job{SheetMasters()};
    TForm1& F = Job.Form();
    TPlan Plan;
    TEquipmentChoices Choices{"排気フード1", "排気フード1", "ホワイト"};

    void SetUp() override { ClearJob(F); }
    void Rate(const std::string& Text) { SetRate(F, Text); }
    static std::string S(const std::string& Cell) { return "機材選定表!" + Cell; }
    std::map<std::string, std::string> Equipment()
    {
        Plan.clear();
        PlanEquipment(F, Plan, Choices, EncodeDate(2027, 1, 5));
        return Puts(Plan);
    }
    std::map<std::string, std::string> LocalParts()
    {
        Plan.clear();
        PlanLocalParts(F, Plan);
        return Puts(Plan);
    }
    void Served(const Strings& Keys) { equipmentfixture::Served(F, Keys); }
    void Dk(const std::vector<Strings>& Rows) { equipmentfixture::Dk(F, Rows); }
    void SmallHouse() { equipmentfixture::SmallHouse(F); }
    void Duct(const std::string& Floor, const std::string& Room, bool Ticked, const std::string& Airflow)
    {
        TRezUzevirOraz* d = F.RezUzevirOraz8;
        int r = 1;
        while (r < d->RowCount() && !d->GetCellEx(2, r).empty()) ++r;
        if (r >= d->RowCount()) d->SetRowCount(r + 1);
        d->AddCheckBox(0, r, Ticked, false);
        d->SetCellEx(1, r, Floor);
        d->SetCellEx(2, r, Room);
        d->SetCellEx(5, r, "ダクトファン1");
        d->SetCellEx(8, r, Airflow);
    }
};

// ---- Local ventilation parts ----

TEST_F(SheetPlan, LocalPartsCopyBothTablesAndDropTheFractionAtEachAddition)
{
    TRezUzevirOraz* a = F.RezUzevirOraz13;
    TRezUzevirOraz* b = F.RezUzevirOraz14;
    a->SetCellEx(1, 1, "キッチン");
    a->SetCellEx(3, 1, "屋外フード");
    a->SetCellEx(5, 1, "HSC-W [受20]");
    a->SetCellEx(6, 1, "1200.7");
    a->SetCellEx(1, 2, "二行目");  // a second row's place is not written
    a->SetCellEx(3, 2, "部材");
    b->SetCellEx(1, 9, "浴室");
    b->SetCellEx(6, 10, "300.6");
    auto p = LocalParts();
    const auto L = [](const std::string& c) { return "局所換気部材!" + c; };
    EXPECT_EQ(p[L("H21")], "キッチン");
    EXPECT_EQ(p[L("Q21")], "屋外フード");
    EXPECT_EQ(p[L("AJ21")], "HSC-W [受20]");
    EXPECT_EQ(p[L("AV21")], "1200.7");
    EXPECT_EQ(p.count(L("H22")), 0u);
    EXPECT_EQ(p[L("Q22")], "部材");
    EXPECT_EQ(p[L("H43")], "浴室");
    EXPECT_EQ(p[L("AV44")], "300.6");
    // Every row of both tables gets its Q, AJ and AV, empty or not.
    for (int r : {21, 30, 35, 44})
        for (const char* c : {"Q", "AJ", "AV"}) EXPECT_EQ(p.count(L(c + std::to_string(r))), 1u) << c << r;
    EXPECT_EQ(p.count(L("Q31")), 0u);
    EXPECT_EQ(p.count(L("Q45")), 0u);
    for (int r : {21, 23, 25, 27, 29, 35, 37, 39, 41, 43}) EXPECT_EQ(p.count(L("H" + std::to_string(r))), 1u) << r;
    EXPECT_EQ(p[L("AU6")], "1500");
    EXPECT_EQ(p[L("AU46")], "1500");
    // The totals are the last two statements.
    EXPECT_EQ(Describe(Plan[Plan.size() - 2]), "put 局所換気部材!AU6 = 1500");

    SetUp();
    p = LocalParts();
    EXPECT_EQ(p[L("AU6")], "0");
    EXPECT_EQ(p[L("AU46")], "0");

    a->SetCellEx(6, 3, "abc");
    EXPECT_THROW(LocalParts(), EConvertError);
    a->SetCellEx(6, 3, "1e300");  // a number, but no price a total can hold
    EXPECT_THROW(LocalParts(), EConvertError);
}

// ---- Equipment selection sheet ----

TEST_F(SheetPlan, TheWorkedSmallHouse)
{
    SmallHouse();
    auto p = Equipment();
    const std::map<std::string, std::string> expected = {
        {"A1", "(第1種換気方式)"}, {"B48", "エリア1合計"}, {"W2", "2027年01月05日"}, {"G5", "0.5回/h"},
        {"P1", "山田工務店"}, {"P2", "山田様邸"}, {"A8", "1"},
        // リビング: two units of fan and hood.
        {"C8", "リビング"}, {"D8", "2.5"}, {"E8", "20"}, {"F8", "50"}, {"G8", "25"}, {"H8", "○"}, {"I8", "#25"},
        {"J8", "給気ファン1"}, {"K8", "FS1"}, {"L8", "20"}, {"M8", "2"}, {"N8", "40"}, {"T8", "給気フード1"},
        {"V8", "HS1"}, {"W8", "26000"},
        // トイレ and 浴室 on the exhaust design.
        {"C9", "トイレ"}, {"F9", "5"}, {"G9", "2.5"}, {"I9", "#2.5"}, {"O9", "排気ファン1"}, {"P9", "MS1"},
        {"Q9", "25"}, {"R9", "1"}, {"S9", "25"}, {"T9", "排気フード1"}, {"V9", "HSE"}, {"W9", "10500"},
        {"C10", "浴室"}, {"F10", "10"}, {"S10", "25"}, {"W10", "10500"},
        {"C23", "寝室"}, {"F23", "40"}, {"G23", "20"}, {"M23", "1"}, {"N23", "20"}, {"W23", "13000"},
        {"C24", "納戸"}, {"F24", "10"}, {"G24", "5"}, {"H24", "-"},
        // キッチン: the DK line and its area summary.
        {"C49", "キッチン"}, {"D49", "2.5"}, {"E49", "8"}, {"F49", "20"}, {"G49", "10"}, {"H49", "○"},
        {"I49", "10"}, {"J49", "K1"}, {"L49", "30"}, {"M49", "1"}, {"N49", "30"}, {"Q49", "30"}, {"R49", "1"},
        {"S49", "30"}, {"T49", "DKフード1"}, {"W49", "25000"},
        {"H62", "52.5"}, {"E63", "計画換気量(給気)"}, {"H63", "60"}, {"H64", "0.571428571428571"},
        {"M62", "10"}, {"M63", "30"}, {"M64", "=M63/(M62/0.5)"},
    };
    for (const auto& [cell, value] : expected) EXPECT_EQ(p[S(cell)], value) << cell;
    // A room not ventilated has no I; キッチン has no main row.
    EXPECT_EQ(p.count(S("I24")), 0u);
    EXPECT_EQ(p.count(S("C11")), 0u);
    EXPECT_EQ(p.count(S("A49")), 0u);
    // The last exhaust room's combinations stay in the list.
    EXPECT_EQ(F.FQuoteCodeList.Count(), 1);
    EXPECT_EQ(F.FQuoteCodeList.Strings(0), "M1,HE");
    // The DK line's cells in the sheet's order.
    Strings dk;
    for (const auto& op : Plan)
        if (op.From.size() > 2 && op.From.substr(op.From.size() - 2) == "49") dk.push_back(op.From);
    EXPECT_EQ(dk, (Strings{"C49", "D49", "E49", "F49", "G49", "H49", "I49", "J49", "L49", "Q49", "M49", "R49",
                           "N49", "S49", "T49", "W49"}));
}

TEST_F(SheetPlan, HeadBySystemType)
{
    SmallHouse();
    const struct {
        int Type;
        const char* A1;
        const char* B48;
    } cases[] = {{0, "(第1種換気方式)", "エリア1合計"}, {1, "(第1種換気方式)", "エリア1合計"},
                 {2, "(第1種換気方式)", "エリア1合計"}, {3, "(第1種換気方式)", "対象外合計"},
                 {4, "(第3種換気方式)", "エリア1合計"}};
    for (const auto& c : cases) {
        F.FPlanTypeFlag = c.Type;
        auto p = Equipment();
        EXPECT_EQ(p[S("A1")], c.A1) << c.Type;
        EXPECT_EQ(p[S("B48")], c.B48) << c.Type;
        EXPECT_EQ(Describe(Plan[0]), std::string("put 機材選定表!A1 = ") + c.A1);
    }
}

TEST_F(SheetPlan, InletsInTheThirdClassSystem)
{
    F.FPlanTypeFlag = 4;
    jobdriver::SetRooms(F, {{"1階", "リビング", 2.5, 20, true, true, false}}, 0.5);
    TRezUzevirOraz* t = F.RezUzevirOraz6;
    t->SetRowCount(3);
    for (int r : {1, 2})  // the last matching row counts
        for (auto [c, v] : std::vector<std::pair<int, std::string>>{
                 {0, "1階"}, {1, "リビング"}, {3, "色フード"}, {4, "給気口1"}, {5, r == 1 ? "1" : "2"}})
            t->SetCellEx(c, r, v);
    auto p = Equipment();
    EXPECT_EQ(p[S("J8")], "給気口1");
    EXPECT_EQ(p[S("K8")], "GS1");
    EXPECT_EQ(p[S("M8")], "2");
    EXPECT_EQ(p[S("T8")], "色フード");
    EXPECT_EQ(p[S("V8")], "HSC-W");  // colour kind 3 takes the colour's suffix
    EXPECT_EQ(p[S("W8")], "3400");   // 2 × (700 + 1000)
    EXPECT_EQ(p.count(S("L8")), 0u);
    EXPECT_EQ(p.count(S("N8")), 0u);
}

TEST_F(SheetPlan, ExhaustCombinationsFillTheFloorsExtraRowsUpwards)
{
    F.FPlanTypeFlag = 0;
    jobdriver::SetRooms(F, {{"1階", "トイレ", 2.5, 2, true, false, false},
                            {"2階", "洗面", 2.5, 4, true, false, false},
                            {"3階", "納戸", 2.5, 4, true, false, false}},
                        0.5);
    Served({"1階トイレ", "2階洗面", "3階納戸"});
    FillTotals(F.RezUzevirOraz33, {{"M1,HE", "25", "1階トイレ"},
                                   {"M2,HE", "30", "1階トイレ"},
                                   {"m1,he", "25", "1階トイレ"},  // the same combination in other letters
                                   {"M3,", "", "1階トイレ"},
                                   {"M2,HE", "30", "1階トイレ"},
                                   {"M1,HE", "25", "2階洗面"},
                                   {"M2,HE", "30", "2階洗面"},
                                   {"M1,HE", "25", "3階納戸"},
                                   {"M2,HE", "30", "3階納戸"}});
    auto p = Equipment();
    EXPECT_EQ(p[S("P8")], "MS1");
    EXPECT_EQ(p[S("W8")], "10500");
    EXPECT_EQ(p[S("C22")], "トイレ");
    EXPECT_EQ(p[S("P22")], "MS2");
    EXPECT_EQ(p[S("R22")], "2");
    EXPECT_EQ(p[S("S22")], "60");
    EXPECT_EQ(p[S("W22")], "23000");
    // Third: a fan without hood, no unit airflow.
    EXPECT_EQ(p[S("C21")], "トイレ");
    EXPECT_EQ(p[S("P21")], "MS3");
    EXPECT_EQ(p.count(S("V21")), 0u);
    EXPECT_EQ(p[S("Q21")], "");
    EXPECT_EQ(p[S("S21")], "0");
    EXPECT_EQ(p[S("W21")], "9500");
    EXPECT_EQ(p.count(S("C20")), 0u);
    EXPECT_EQ(p[S("P37")], "MS2");
    EXPECT_EQ(p[S("C37")], "洗面");
    EXPECT_EQ(p[S("P47")], "MS2");

    // A unit airflow that is no number ends the quotation.
    F.RezUzevirOraz33->SetCellEx(2, 1, "zz");
    EXPECT_THROW(Equipment(), EConvertError);
}

TEST_F(SheetPlan, DuctLinesOnAnExtraRowOrOnTheMainRow)
{
    F.FPlanTypeFlag = 0;
    jobdriver::SetRooms(F, {{"1階", "トイレ", 2.5, 2, true, false, false},
                            {"1階", "洗面", 2.5, 4, true, false, false},
                            {"1階", "浴室", 2.5, 4, true, false, false},
                            {"1階", "物入", 2.5, 4, true, false, false},
                            {"1階", "廊下", 2.5, 4, true, false, false}},
                        0.5);
    Served({"1階トイレ"});
    FillTotals(F.RezUzevirOraz33, {{"M1,HE", "25", "1階トイレ"}});
    Duct("1階", "トイレ", true, "40");   // served: the duct line goes to an extra row
    Duct("1階", "洗面", true, "35");     // only a duct: on its main row
    Duct("1階", "浴室", false, "35");    // unchecked: nothing
    Duct("1階", "物入", true, "");       // not designed: nothing
    Choices.DuctHood = "色フード";
    auto p = Equipment();
    EXPECT_EQ(p[S("P8")], "MS1");
    EXPECT_EQ(p[S("C22")], "トイレ");
    EXPECT_EQ(p[S("O22")], "ダクトファン1");
    EXPECT_EQ(p[S("P22")], "PS1");
    EXPECT_EQ(p[S("Q22")], "40");
    EXPECT_EQ(p[S("R22")], "1");
    EXPECT_EQ(p[S("S22")], "40");
    EXPECT_EQ(p[S("T22")], "色フード");
    EXPECT_EQ(p[S("V22")], "HSC-W");
    EXPECT_EQ(p[S("W22")], "16000");
    // 洗面's duct line on its main row; row 21 stays empty.
    EXPECT_EQ(p[S("O9")], "ダクトファン1");
    EXPECT_EQ(p[S("S9")], "35");
    EXPECT_EQ(p[S("W9")], "16000");
    EXPECT_EQ(p.count(S("C9")), 1u);
    for (const char* c : {"C", "O", "W"}) EXPECT_EQ(p.count(S(c + std::string("21"))), 0u) << c;
    for (int r : {10, 11, 12})
        for (const char* c : {"O", "W"}) EXPECT_EQ(p.count(S(c + std::to_string(r))), 0u) << c << r;

    // The suffix follows the colour kind on either row, as on the quotation sheet.
    Choices.DuctHood = "排気フード1";
    p = Equipment();
    EXPECT_EQ(p[S("V22")], "HSE");
    EXPECT_EQ(p[S("V9")], "HSE");
    EXPECT_EQ(p[S("W9")], "17500");
}

TEST_F(SheetPlan, PlannedAirflowAndRateOfAreaOne)
{
    SmallHouse();
    struct {
        double Design, Duct, Supply;
        const char* E63;
        const char* H63;
    } cases[] = {{50, 0, 60, "計画換気量(給気)", "60"},
                 {40, 20, 60, "計画換気量(排気)", "60"},   // equal: the exhaust
                 {50, 20, 60, "計画換気量(排気)", "70"}};
    for (const auto& c : cases) {
        F.FDesignExhaustVolume = c.Design;
        F.FDuctExhaustVolume = c.Duct;
        F.FQuoteSupplyVolume = c.Supply;
        auto p = Equipment();
        EXPECT_EQ(p[S("E63")], c.E63);
        EXPECT_EQ(p[S("H63")], c.H63);
    }
    // The ratio is computed in extended precision: 70 ÷ (52.5 ÷ 0.5).
    EXPECT_EQ(Equipment()[S("H64")], "0.666666666666667");

    // No ventilated volume: H64 is left out, the rest is written.
    F.FRequiredVolume = 0;
    auto p = Equipment();
    EXPECT_EQ(p.count(S("H64")), 0u);
    EXPECT_EQ(p[S("H62")], "0");
    EXPECT_EQ(p[S("H63")], "70");
    EXPECT_EQ(p[S("W49")], "25000");
    F.FRequiredVolume = 52.5;
    Rate("0");
    p = Equipment();
    EXPECT_EQ(p.count(S("H64")), 0u);
    EXPECT_EQ(p[S("G8")], "0");
    EXPECT_EQ(p[S("M64")], "=M63/(M62/0)");

    // Texts that are no numbers end the quotation.
    Rate("abc");
    EXPECT_THROW(Equipment(), EConvertError);
    Rate("0.5");
    F.RezUzevirOraz3->SetCellEx(4, 6, "x");  // 納戸, not ventilated, is still read
    EXPECT_THROW(Equipment(), EConvertError);
}

TEST_F(SheetPlan, DkSummariesRunAcrossAndDown)
{
    SmallHouse();
    std::vector<jobdriver::TRoom> rooms = jobdriver::SmallHouseRooms();
    for (const char* name : {"DK2", "DK3", "DK4", "DK5"}) rooms.push_back({"2階", name, 2.5, 8, true, true, true});
    jobdriver::SetRooms(F, rooms, 0.5);
    Dk({{"1階", "キッチン", "30", "10", "1"},
        {"2階", "DK2", "80", "20", "2"},
        {"2階", "DK3", "30.50", "10", "1"},
        {"2階", "DK4", "30", "10", "1"},
        {"2階", "DK5", "30", "10", "1"}});
    FillTotals(F.RezUzevirOraz30, {{"D1", "1階キッチン"}, {"D1", "2階DK2"}, {"D1", "2階DK2"}});
    auto p = Equipment();
    EXPECT_EQ(p[S("C50")], "DK2");
    EXPECT_EQ(p[S("W50")], "50000");  // two fans, two hoods
    EXPECT_EQ(p[S("W51")], "0");
    EXPECT_EQ(p[S("R62")], "20");
    EXPECT_EQ(p[S("R63")], "80");
    EXPECT_EQ(p[S("X63")], "30.5");   // as a number
    EXPECT_EQ(p[S("X64")], "=X63/(X62/0.5)");
    EXPECT_EQ(p[S("H66")], "10");     // the fourth DK room
    EXPECT_EQ(p[S("H68")], "=H67/(H66/0.5)");
    EXPECT_EQ(p[S("M66")], "10");
    EXPECT_EQ(p[S("H64")], "0.571428571428571");  // area 1 keeps H

    // DK fans only: column 6 marks the DK rooms; the first summary is in H.
    F.FPlanTypeFlag = 3;
    p = Equipment();
    EXPECT_EQ(p[S("A8")], "対象外");
    EXPECT_EQ(p[S("A49")], "1");
    EXPECT_EQ(p[S("A58")], "10");
    EXPECT_EQ(p.count(S("A59")), 0u);
    EXPECT_EQ(p[S("E63")], "計画換気量(給・排気)");
    EXPECT_EQ(p[S("H62")], "10");
    EXPECT_EQ(p[S("H63")], "30");
    EXPECT_EQ(p[S("H64")], "=H63/(H62/0.5)");
    EXPECT_EQ(p[S("X63")], "30");
    EXPECT_EQ(p[S("R63")], "30.50");  // unchanged text in this pass
    EXPECT_EQ(p[S("H66")], "10");
    EXPECT_EQ(p.count(S("M66")), 0u);
    // Non-DK rooms (column 6 empty): トイレ, 浴室, 納戸 on their main rows with "-".
    EXPECT_EQ(p[S("C8")], "トイレ");
    EXPECT_EQ(p[S("H8")], "-");
    EXPECT_EQ(p.count(S("I8")), 0u);
    EXPECT_EQ(p[S("C9")], "浴室");
    EXPECT_EQ(p[S("C23")], "納戸");
    EXPECT_EQ(p.count(S("C10")), 0u);
    EXPECT_EQ(p.count(S("E64")), 0u);
    // Two DK rooms of one name on two floors keep their own lines.
    EXPECT_EQ(p[S("C49")], "キッチン");
    EXPECT_EQ(p[S("M50")], "2");
}

TEST_F(SheetPlan, PricesThatAreNoIntegersCountAsNothing)
{
    SmallHouse();
    Served({"1階トイレ", "1階浴室"});
    FillTotals(F.RezUzevirOraz33, {{"F1,H1", "20", "1階リビング"},
                                   {"X1,HE", "25", "1階トイレ"},
                                   {"ZZ,HE", "25", "1階浴室"}});  // a fan the master does not know
    auto p = Equipment();
    EXPECT_EQ(p[S("W9")], "2500");
    EXPECT_EQ(p[S("P9")], "XS1");
    EXPECT_EQ(p.count(S("P10")), 0u);
    EXPECT_EQ(p[S("R10")], "0");  // ",HE" stands nowhere
    EXPECT_EQ(p[S("W10")], "0");
}

TEST_F(SheetPlan, RoomOnTheEquipmentSheetIsChecked)
{
    auto check = [&] {
        std::vector<std::string> out;
        for (const auto& s : CheckRoom(F)) out.push_back(s.What + " " + std::to_string(s.Lines) + "/" + std::to_string(s.Room));
        return out;
    };
    auto rooms = [](const char* Floor, int N, bool Dk = false) {
        std::vector<jobdriver::TRoom> out;
        for (int i = 0; i < N; ++i) out.push_back({Floor, "室" + std::to_string(i), 2.5, 4, true, false, Dk});
        return out;
    };
    F.FPlanTypeFlag = 0;
    auto house = rooms("1階", 15);
    auto more = rooms("3階", 10);
    house.insert(house.end(), more.begin(), more.end());
    jobdriver::SetRooms(F, house, 0.5);
    EXPECT_TRUE(check().empty());
    // Extra rows count: a second combination and a designed duct on 3階.
    Served({"3階室0"});
    FillTotals(F.RezUzevirOraz33, {{"M1,HE", "25", "3階室0"}, {"M2,HE", "25", "3階室0"}});
    EXPECT_EQ(check(), (Strings{"機材選定表(3階) 11/10"}));
    Duct("1階", "室3", false, "30");
    EXPECT_EQ(check().size(), 1u);
    Duct("1階", "室4", true, "30");
    EXPECT_EQ(check(), (Strings{"機材選定表(1階) 16/15", "機材選定表(3階) 11/10"}));
    EXPECT_EQ(RoomMessage(CheckRoom(F)),
              "見積書の行数が足りないため作成できません。\n機材選定表(1階): 16行（最大15行）\n機材選定表(3階): 11行（最大10行）\n");

    // DK lines: at most 13, in both kinds of system.
    SetUp();
    F.FPlanTypeFlag = 0;
    jobdriver::SetRooms(F, rooms("2階", 14, true), 0.5);
    std::vector<Strings> dk;
    for (int i = 0; i < 14; ++i) dk.push_back({"2階", "室" + std::to_string(i), "30", "10", "1"});
    Dk(dk);
    EXPECT_EQ(check(), (Strings{"機材選定表(DK) 14/13"}));
    F.RezUzevirOraz3->SetCellEx(7, 14, "");  // one room fewer
    EXPECT_TRUE(check().empty());
    F.FPlanTypeFlag = 3;
    EXPECT_EQ(check(), (Strings{"機材選定表(DK) 14/13"}));
    dk.pop_back();
    Dk(dk);
    EXPECT_TRUE(check().empty());
}

TEST_F(SheetPlan, ARoomOnAFloorWithoutRowsTakesNone)
{
    F.FPlanTypeFlag = 0;
    jobdriver::SetRooms(F, {{"4階", "屋根裏", 2.5, 4, true, false, false},
                            {"1階", "トイレ", 2.5, 2, true, false, false}},
                        0.5);
    Served({"4階屋根裏", "1階トイレ"});
    FillTotals(F.RezUzevirOraz33, {{"M1,HE", "25", "4階屋根裏"}, {"M2,HE", "30", "4階屋根裏"}, {"M1,HE", "25", "1階トイレ"}});
    auto p = Equipment();
    EXPECT_EQ(p[S("C8")], "トイレ");
    EXPECT_EQ(p[S("P8")], "MS1");
    for (const auto& [cell, value] : p) EXPECT_EQ(value.find("屋根裏"), std::string::npos) << cell;
    EXPECT_EQ(p.count(S("C22")), 0u);
    EXPECT_TRUE(CheckRoom(F).empty());
    // Its volume is still read.
    F.RezUzevirOraz3->SetCellEx(4, 1, "?");
    EXPECT_THROW(Equipment(), EConvertError);
}

}  // namespace

}  // namespace quotation_equipment_test
