// The exhaust-fan step's page through the job driver: band, combos, the
// exhaust table's rules, the room check and every way "次へ" goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "ComCtrls.h"
#include "ComObj.h"
#include "ExhaustDriver.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace exhaust_fan_step_test {

using namespace jobdriver;

namespace {

const std::string Circle = "○";
const std::string MoreFans = "これ以上排気ファンを増設する事はできません。";
const std::string RoomQuestion = "を換気対象から除外しますか?";
const std::string AgainQuestion = "もう一度排気ファンの設計をおこないますか?";
const std::string RemovalQuestion = "給気ファンを削除しますか?";
const std::string LocalQuestion = "局所換気部材の設計を行いますか?";

std::vector<int> Units(TRezUzevirOraz* fans, int col)
{
    std::vector<int> rows;
    for (int r = 3; r < fans->GetRowCountEx(); ++r)
        if (fans->GetCellEx(col, r) == Circle)
            rows.push_back(r);
    return rows;
}

// The sensor fan typed into an empty row, as the page takes it.
bool TypeSensorFan(TForm1& f, int row, const std::string& model)
{
    f.RezUzevirOraz10->OnClickCell(f.RezUzevirOraz10, row, 1);
    return EditCell(f.RezUzevirOraz10, 1, row, model).Valid;
}

// The data rows of the exhaust table, cell by cell.
std::vector<std::string> DataCells(TRezUzevirOraz* fans)
{
    std::vector<std::string> cells;
    for (int r = 3; r < fans->GetRowCountEx(); ++r)
        for (int c = 0; c < 11; ++c)
            cells.push_back(fans->GetCellEx(c, r));
    return cells;
}

bool CanEdit(TRezUzevirOraz* fans, int col, int row)
{
    bool can = true;
    fans->OnCanEditCell(fans, row, col, can);
    return can;
}

// The small house, type 0 with S 60: two medium units (50 m³/h) placed.
struct TDesigned {
    TJobDriver job{ExhaustHouseMasters()};
    TForm1& f = job.Form();
    TRezUzevirOraz* fans = f.RezUzevirOraz10;
    explicit TDesigned(int type = 0, double S = 60, double D = 0)
    {
        EnterExhaustFanStep(f, type, S, D);
        ChooseExhaustFans(f);
    }
};

// What writing the quotation needs: the template in a temporary folder, the
// spreadsheet server and a launcher that records; put back when done.
struct TQuoteOutput {
    TempFolder folder;
    TRecordingLauncher launcher;
    TDesktopLauncher* previous = nullptr;
    TQuoteOutput()
    {
        std::filesystem::create_directories(folder.File("docs"));
        std::filesystem::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/印刷用雛形ファイル/ウェンドラ見積シート.xls",
                                   folder.File("ウェンドラ見積シート.xls"));
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        SetXlsAutomationDocumentsFolder(folder.File("docs"));
        previous = SetDesktopLauncher(&launcher);
    }
    ~TQuoteOutput()
    {
        SetDesktopLauncher(previous);
        SetXlsAutomationDocumentsFolder("");
    }
    // No DK step follows "次へ"; the quotation goes into the folder unprinted.
    void QuoteWithoutDk(TForm1& F)
    {
        F.FHasDkRooms = false;
        F.FAutoPrintSaveFlag = false;
        F.FPrintFileDirectory = folder.Path();
    }
};

}  // namespace

TEST(ExhaustFanStep, BandTexts)
{
    struct Case {
        int type;
        double S, D;
        std::string band;
        bool designable;
    } cases[] = {
        {0, 60, 0, "90.00 m3/h ～ 30.00 m3/h", true},
        {1, 60, 0, "60.00 m3/h ～ 30.00 m3/h", true},
        {2, 60, 0, "90.00 m3/h ～ 52.50 m3/h", true},   // R − D above S − 30
        {4, 60, 0, "52.50 m3/h", true},
        {0, 20, 0, "50.00 m3/h ～ -10.00 m3/h", false},
        {1, 20, 0, "20.00 m3/h ～ -10.00 m3/h", true},  // type 1 is never stopped
        {4, 60, 60, "-7.50 m3/h", false},
    };
    for (const Case& c : cases) {
        TJobDriver job(ExhaustHouseMasters());
        TForm1& f = job.Form();
        EnterExhaustFanStep(f, c.type, c.S, c.D);
        const std::string where = std::to_string(c.type) + " S " + std::to_string(c.S);
        EXPECT_EQ(f.RezUzevirOraz9->GetCellEx(1, 0), c.band) << where;
        EXPECT_EQ(f.FExhaustDesignable, c.designable) << where;
        EXPECT_EQ(f.Label58->Visible(), !c.designable) << where;
        EXPECT_EQ(f.Label59->Visible(), !c.designable) << where;
        EXPECT_EQ(f.Label12->Visible(), c.designable) << where;
        for (TComboBox* combo : {f.ComboBox9, f.ComboBox10, f.ComboBox14})
            EXPECT_EQ(combo->Enabled(), c.designable) << where;
        EXPECT_FALSE(f.Button7->Enabled()) << where;
        EXPECT_EQ(f.FCurrentStep, 5);
        EXPECT_TRUE(f.TabSheet6->TabVisible());
        if (!c.designable) {
            // Hood and colour are all the step then needs.
            ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "排気フードE"));
            EXPECT_TRUE(f.RezUzevirOraz10->GetCellEx(6, 3).empty()) << where;
            ASSERT_TRUE(ChooseInCombo(f.ComboBox8, "ブラック"));
            EXPECT_TRUE(f.Button7->Enabled()) << where;
        }
    }
}

TEST(ExhaustFanStep, HoodColourAndUpFanLists)
{
    TJobDriver job(ExhaustHouseMasters());
    TForm1& f = job.Form();
    EnterExhaustFanStep(f, 0, 60);
    f.ComboBox7->UserDropDown();
    EXPECT_EQ(ComboItems(f.ComboBox7), (std::vector<std::string>{"排気フードX", "フードB", "排気フードE", "排気フードF"}));
    f.ComboBox8->UserDropDown();
    EXPECT_TRUE(ComboItems(f.ComboBox8).empty());   // no hood yet
    ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "排気フードF"));   // cut at "+": HE's kind 3
    f.ComboBox8->UserDropDown();
    EXPECT_EQ(ComboItems(f.ComboBox8), (std::vector<std::string>{"ホワイト", "ブラック"}));
    ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "フードB"));   // no kind: "-"
    f.ComboBox8->UserDropDown();
    EXPECT_EQ(ComboItems(f.ComboBox8), (std::vector<std::string>{"-"}));

    f.ComboBox10->UserDropDown();
    EXPECT_EQ(ComboItems(f.ComboBox10), (std::vector<std::string>{"中風量ファンM1"}));
    EXPECT_TRUE(f.FMediumFanColEditable);
    f.FFanSwitch = true;
    f.ComboBox10->UserDropDown();
    EXPECT_EQ(ComboItems(f.ComboBox10), (std::vector<std::string>{"中風量ファンM1", "中風量ファン有SW"}));
    f.ComboBox9->UserDropDown();   // L1 has no switch
    EXPECT_EQ(ComboItems(f.ComboBox9), (std::vector<std::string>{"該当なし"}));
    EXPECT_EQ(f.ComboBox9->ItemIndex(), 0);
    EXPECT_FALSE(f.FLargeFanColEditable);
}

TEST(ExhaustFanStep, APairWithoutAirflowIsNamedAndPlacesNothing)
{
    TMasterFixture masters = ExhaustHouseMasters();
    for (auto& row : masters.Airflows.Rows)
        if (row[0].second == "M1" && row[1].second == "HE")
            row[2].second = "0";
    TJobDriver job(masters);
    TForm1& f = job.Form();
    EnterExhaustFanStep(f, 0, 60);
    ChooseExhaustFans(f);
    EXPECT_EQ(job.Boxes.Texts(), (std::vector<std::string>{
                                     "風量マスタにフードと中風量ファンの組み合わせが登録されていません。\n"
                                     "他の組み合わせを設定してください。"}));
    EXPECT_DOUBLE_EQ(f.FMediumFanAirflow, 0);
    EXPECT_TRUE(Units(f.RezUzevirOraz10, 6).empty());
}

TEST(ExhaustFanStep, SensorFanEdits)
{
    {
        TDesigned d;   // T = 50: 100 m³/h would bring E to 100 > 90
        d.fans->OnClickCell(d.fans, 3, 1);
        const TEditResult r = EditCell(d.fans, 1, 3, "センサーファンB");
        EXPECT_FALSE(r.Valid);
        EXPECT_EQ(r.Text, "");
        ASSERT_FALSE(d.job.Boxes.Boxes.empty());
        EXPECT_EQ(d.job.Boxes.Boxes.back().Text, MoreFans);
        EXPECT_EQ(d.job.Boxes.Boxes.back().Caption, "エラー");
        EXPECT_EQ(d.job.Boxes.Boxes.back().Style & MB_ICONSTOP, UINT(MB_ICONSTOP));
        EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 50);
    }
    {
        TDesigned d;   // 45 ≤ T: accepted, then one up unit gives way (95 > 90)
        d.fans->OnClickCell(d.fans, 3, 1);
        const TEditResult r = EditCell(d.fans, 1, 3, "センサーファンA");
        EXPECT_TRUE(r.Valid);
        EXPECT_EQ(r.Text, "センサーファンA");
        EXPECT_EQ(Units(d.fans, 6), (std::vector<int>{3}));
        EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 70);
        EXPECT_EQ(d.f.RezUzevirOraz9->GetCellEx(1, 1), "70 m3/h");
        // Removing the model empties its room and gives the up unit back.
        EditCell(d.fans, 0, 3, "1階トイレ");
        EXPECT_EQ(d.fans->GetCellEx(0, 3), "1階トイレ");
        d.fans->OnClickCell(d.fans, 3, 1);
        EXPECT_TRUE(EditCell(d.fans, 1, 3, "").Valid);
        EXPECT_EQ(d.fans->GetCellEx(0, 3), "");
        EXPECT_EQ(Units(d.fans, 6), (std::vector<int>{3, 4}));
        EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 50);
    }
}

// Type 4 takes a sensor fan above the up units only when E − T + d exceeds R.
TEST(ExhaustFanStep, TypeFourSensorFanMustExceedTheRequiredVolume)
{
    struct Case {
        double D;
        const char* model;
        bool accepted;
        double E;
    } cases[] = {
        // D 40: one up unit (25 ≥ 12.5), T 25.
        {40, "センサーファンA", false, 25},   // 45 > T, but 45 ≤ 52.5
        {40, "センサーファンB", true, 100},   // 100 > 52.5; the up unit gives way
        {0, "センサーファンA", true, 70},     // D 0: three up units, 45 ≤ T 75
    };
    for (const Case& c : cases) {
        TDesigned d(4, 0, c.D);
        const std::size_t before = d.job.Boxes.Texts().size();
        d.fans->OnClickCell(d.fans, 3, 1);
        const TEditResult r = EditCell(d.fans, 1, 3, c.model);
        EXPECT_EQ(r.Valid, c.accepted) << c.D << c.model;
        EXPECT_EQ(d.job.Boxes.Texts().size() - before, c.accepted ? 0u : 1u) << c.D << c.model;
        if (!c.accepted) {
            EXPECT_EQ(d.job.Boxes.Boxes.back().Text, MoreFans);
        }
        EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, c.E) << c.D << c.model;
    }
}

TEST(ExhaustFanStep, EditableCellsAndALargeUnitTakenBack)
{
    TDesigned d;
    EXPECT_EQ(Units(d.fans, 6), (std::vector<int>{3, 4}));
    EXPECT_EQ(d.fans->GetCellEx(7, 4), "中風量ファンM1");
    EXPECT_EQ(d.f.RezUzevirOraz9->GetCellEx(1, 1), "50 m3/h");
    // Medium up: its room column beside a unit, never its select column.
    EXPECT_TRUE(CanEdit(d.fans, 5, 3));
    EXPECT_FALSE(CanEdit(d.fans, 5, 5));   // no unit in the row
    EXPECT_FALSE(CanEdit(d.fans, 6, 3));
    EXPECT_FALSE(CanEdit(d.fans, 3, 3));   // large list not dropped yet
    EXPECT_FALSE(CanEdit(d.fans, 7, 3));
    EXPECT_EQ(OpenEditor(d.fans, 5, 3).Items, (std::vector<std::string>{"1階トイレ", "1階浴室"}));

    ASSERT_TRUE(ChooseInCombo(d.f.ComboBox9, "大風量ファンL1"));
    EXPECT_DOUBLE_EQ(d.f.FLargeFanAirflow, 50);
    EXPECT_TRUE(CanEdit(d.fans, 3, 5));
    EXPECT_FALSE(CanEdit(d.fans, 2, 5));   // a room only beside a unit
    EXPECT_EQ(OpenEditor(d.fans, 3, 5).Items, (std::vector<std::string>{Circle, ""}));
    EXPECT_TRUE(EditCell(d.fans, 3, 5, Circle).Valid);
    EXPECT_EQ(d.fans->GetCellEx(4, 5), "大風量ファンL1");
    EXPECT_EQ(Units(d.fans, 6), (std::vector<int>{3}));   // 100 > 90: one up unit back
    EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 75);
    EXPECT_TRUE(CanEdit(d.fans, 2, 5));
    EditCell(d.fans, 2, 5, "1階浴室");
    EXPECT_TRUE(EditCell(d.fans, 3, 5, "").Valid);
    EXPECT_EQ(d.fans->GetCellEx(2, 5), "");
    EXPECT_EQ(d.fans->GetCellEx(4, 5), "");
    EXPECT_EQ(Units(d.fans, 6), (std::vector<int>{3, 4}));
    EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 50);

    // Large up: its room column beside a unit only, its select column never.
    d.f.FFanUpType = 1;
    EXPECT_FALSE(CanEdit(d.fans, 2, 5));
    EXPECT_FALSE(CanEdit(d.fans, 3, 5));
}

// With no fan of the up type the person's choice (no medium fan here), a
// model picked in the large or small box places nothing by itself; its
// units go in by hand, "○" in the box's select column and a room beside
// it, until the design is in the band and "次へ" leads on.
TEST(ExhaustFanStep, WithoutAnUpFanUnitsOfTheOtherBoxesAreAddedByHand)
{
    const struct {
        double S;
        TComboBox* TForm1::*Box;
        std::string Model;
        int Select;
        int Units;   // by hand, each of the model's airflow
        double E;
    } cases[] = {
        {60, &TForm1::ComboBox9, "大風量ファンL1", 3, 1, 50},   // band 90 .. 30
        {100, &TForm1::ComboBox9, "大風量ファンL1", 3, 2, 100}, // band 130 .. 70
        {60, &TForm1::ComboBox14, "小風量ファンS1", 9, 3, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Model + " for S " + std::to_string(c.S));
        TMasterFixture masters = ExhaustHouseMasters();
        std::erase_if(masters.Fans.Rows, [](const TRow& row) { return row[0].second == "M1"; });
        TJobDriver job(masters);
        TForm1& f = job.Form();
        EnterExhaustFanStep(f, 0, c.S);
        ChooseExhaustFans(f, "該当なし");
        EXPECT_EQ(ComboItems(f.ComboBox10), (std::vector<std::string>{"該当なし"}));
        TRezUzevirOraz* fans = f.RezUzevirOraz10;
        ASSERT_TRUE(ChooseInCombo(f.*c.Box, c.Model));
        EXPECT_TRUE(Units(fans, c.Select).empty()) << "the up type is medium: nothing placed";
        EXPECT_FALSE(f.Button7->Enabled());
        const char* rooms[] = {"1階トイレ", "1階浴室", "1階トイレ"};
        for (int n = 0; n < c.Units; ++n) {
            const int row = 3 + n;
            ASSERT_TRUE(CanEdit(fans, c.Select, row));
            EXPECT_EQ(OpenEditor(fans, c.Select, row).Items, (std::vector<std::string>{Circle, ""}));
            ASSERT_TRUE(EditCell(fans, c.Select, row, Circle).Valid);
            EXPECT_EQ(fans->GetCellEx(c.Select + 1, row), c.Model);
            ASSERT_TRUE(CanEdit(fans, c.Select - 1, row));
            EditCell(fans, c.Select - 1, row, rooms[n]);
        }
        EXPECT_EQ(Units(fans, 6), std::vector<int>{}) << "no medium unit";
        EXPECT_DOUBLE_EQ(f.FDesignExhaustVolume, c.E);
        ASSERT_TRUE(f.Button7->Enabled());
        job.Boxes.Answer(RoomQuestion, IDYES);
        job.Boxes.Answer(RemovalQuestion, IDNO);
        f.Button7->OnClick(f.Button7);
        EXPECT_EQ(f.FCurrentStep, 7) << ::testing::PrintToString(job.Boxes.Texts());
    }
}

TEST(ExhaustFanStep, RoomCheckQuestions)
{
    for (int answer : {IDYES, IDNO}) {
        TDesigned d;
        // The customer step's rate takes the excluded room's share off R.
        if (d.f.ComboBox2->Items()->IndexOf("0.5") < 0)
            d.f.ComboBox2->Items()->Add("0.5");
        d.f.ComboBox2->SetItemIndex(d.f.ComboBox2->Items()->IndexOf("0.5"));
        EditCell(d.fans, 5, 3, "1階浴室");
        EditCell(d.fans, 5, 4, "1階浴室");
        ASSERT_TRUE(d.f.Button7->Enabled());
        d.job.Boxes.Forget();
        d.job.Boxes.Answer(RoomQuestion, answer);
        d.job.Boxes.Answer(AgainQuestion, IDYES);
        d.f.Button7->OnClick(d.f.Button7);
        ASSERT_FALSE(d.job.Boxes.Boxes.empty());
        EXPECT_EQ(d.job.Boxes.Boxes[0].Text,
                  "1階トイレに排気ファンが設計されていません。\n1階トイレを換気対象から除外しますか?");
        EXPECT_EQ(d.job.Boxes.Boxes[0].Caption, "確認");
        if (answer == IDYES) {
            EXPECT_EQ(d.f.RezUzevirOraz3->GetCellEx(5, 3), "");   // トイレ
            EXPECT_NEAR(d.f.FRequiredVolume, 50, 1e-4);
            EXPECT_NEAR(d.f.FExcludedVolume, 15, 1e-4);
            EXPECT_NEAR(d.f.FTargetVolume, 120, 1e-4);
            EXPECT_EQ(d.f.FCurrentStep, 7);   // on to the DK step
        } else {
            ASSERT_EQ(d.job.Boxes.Boxes.size(), 2u);
            EXPECT_EQ(d.job.Boxes.Boxes[1].Text, AgainQuestion);
            EXPECT_EQ(d.f.FCurrentStep, 5);   // stays to design again
            EXPECT_EQ(d.f.RezUzevirOraz3->GetCellEx(5, 3), Circle);
            d.job.Boxes.Answer(AgainQuestion, IDNO);
            d.f.Button7->OnClick(d.f.Button7);
            EXPECT_EQ(d.f.FCurrentStep, 7);   // left without excluding
            EXPECT_NEAR(d.f.FRequiredVolume, 52.5, 1e-4);
        }
    }
}

// A DK room gets a DK fan and was never in the required volume: the room
// check neither asks for it nor takes it off again, even beside a room of
// the same name that the check does take off.
TEST(ExhaustFanStep, ADkRoomIsLeftOutOfTheRoomCheck)
{
    const struct {
        const char* What;
        bool SecondToilet;    // a ventilated 1階トイレ of 3 m² without the DK mark as well
        double Required;      // after "次へ"
        std::vector<std::string> Asked;
    } cases[] = {
        {"DK toilet", false, 50, {}},
        {"DK toilet and a plain one", true, 50,
         {"1階トイレに排気ファンが設計されていません。\n1階トイレを換気対象から除外しますか?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDesigned d;
        std::vector<TRoom> rooms = SmallHouseRooms();
        rooms[2].Dk = true;   // トイレ, 2 m²: 5 m³ left out of R
        if (c.SecondToilet)
            rooms.push_back({"1階", "トイレ", 2.5, 3, true, false, false});
        SetRooms(d.f, rooms, 0.5);
        EditCell(d.fans, 5, 3, "1階浴室");
        EditCell(d.fans, 5, 4, "1階浴室");
        ASSERT_TRUE(d.f.Button7->Enabled());
        d.job.Boxes.Forget();
        d.job.Boxes.Answer(RoomQuestion, IDYES);
        d.f.Button7->OnClick(d.f.Button7);
        EXPECT_EQ(d.job.Boxes.Texts(), c.Asked);
        EXPECT_NEAR(d.f.FRequiredVolume, c.Required, 1e-4);
        EXPECT_EQ(d.f.RezUzevirOraz3->GetCellEx(5, 3), Circle) << "the DK toilet stays ventilated";
        ASSERT_EQ(d.f.FCurrentStep, 7);
        EXPECT_EQ(d.f.RezUzevirOraz12->GetCellEx(1, 2), "トイレ") << "the DK step takes it";
    }
}

// A toilet served only by a ticked duct row: the row counts for the room
// exactly when it counts on the quotation, that is when the pressure-loss
// calculation gave it an airflow.
TEST(ExhaustFanStep, RoomCheckCountsADuctRowOnlyWithItsAirflow)
{
    TQuoteOutput out;
    for (const char* airflow : {"", " ", "45"}) {
        TDesigned d;
        EditCell(d.fans, 5, 3, "1階浴室");
        EditCell(d.fans, 5, 4, "1階浴室");
        TRezUzevirOraz* ducts = d.f.RezUzevirOraz8;
        ducts->SetRowCount(2);
        ducts->AddCheckBox(0, 1, true, false);
        ducts->SetCellEx(1, 1, "1階");
        ducts->SetCellEx(2, 1, "トイレ");
        ducts->SetCellEx(5, 1, "排気ファンA");
        ducts->SetCellEx(8, 1, airflow);
        out.QuoteWithoutDk(d.f);
        d.job.Boxes.Answer(RoomQuestion, IDNO);
        d.job.Boxes.Answer(AgainQuestion, IDYES);
        d.job.Boxes.Answer(LocalQuestion, IDNO);
        ASSERT_TRUE(d.f.Button7->Enabled());
        d.f.Button7->OnClick(d.f.Button7);
        const std::vector<std::string> texts = d.job.Boxes.Texts();
        ASSERT_FALSE(texts.empty()) << '"' << airflow << '"';
        if (std::string(airflow) != "45") {
            EXPECT_EQ(texts[0], "1階トイレに排気ファンが設計されていません。\n1階トイレを換気対象から除外しますか?")
                << '"' << airflow << '"';
            EXPECT_EQ(d.f.FCurrentStep, 5);   // stays to design again
            continue;
        }
        EXPECT_EQ(texts, (std::vector<std::string>{LocalQuestion}));
        EXPECT_EQ(out.launcher.Opened.size(), 1u);
        // The duct fan heads the exhaust fans of the quotation, before the two up units.
        EXPECT_EQ(d.f.FExhaustTotalRows, 3);
        EXPECT_EQ(d.f.RezUzevirOraz27->GetCellEx(1, 1), "F20");
        EXPECT_EQ(d.f.RezUzevirOraz27->GetCellEx(1, 2), "M1");
    }
}

TEST(ExhaustFanStep, NextRoutes)
{
    auto designed = [](TDesigned& d) {
        EditCell(d.fans, 5, 3, "1階トイレ");
        EditCell(d.fans, 5, 4, "1階浴室");
        ASSERT_TRUE(d.f.Button7->Enabled());
    };
    {
        // Removal offered: E ≥ R and S − 20 within E ± 30.
        TDesigned d;
        designed(d);
        d.f.FRequiredVolume = 40;
        d.f.RezUzevirOraz5->SetRowCountEx(3);
        d.f.RezUzevirOraz5->SetCellEx(5, 2, "1");
        d.f.RezUzevirOraz5->SetCellEx(8, 2, "20");
        d.job.Boxes.Answer(RemovalQuestion, IDYES);
        d.f.Button7->OnClick(d.f.Button7);
        EXPECT_EQ(d.f.FCurrentStep, 6);
        EXPECT_TRUE(d.f.FSupplyFanDeletable);
        EXPECT_EQ(d.f.FStepHistory.Strings(d.f.FStepHistory.Count() - 1), "給気ファン削除");
        EXPECT_FALSE(d.f.TabSheet6->TabVisible());
        EXPECT_EQ(d.f.FMediumFanIndex, 0);
    }
    {
        // No removal, DK rooms: the DK step.
        TDesigned d;
        designed(d);
        d.f.Button7->OnClick(d.f.Button7);
        EXPECT_EQ(d.f.FCurrentStep, 7);
        EXPECT_EQ(d.f.FStepHistory.Strings(4), "DKファン設計");
        EXPECT_TRUE(d.job.Boxes.Boxes.empty() || d.job.Boxes.Texts().back() != LocalQuestion);
    }
    for (int answer : {IDYES, IDNO}) {
        TDesigned d;
        designed(d);
        d.f.FHasDkRooms = false;
        d.job.Boxes.Answer(LocalQuestion, answer);
        d.f.FLocalPartsQuoted = true;
        d.f.Button7->OnClick(d.f.Button7);
        const std::vector<std::string> texts = d.job.Boxes.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), LocalQuestion), texts.end());
        if (answer == IDYES) {
            EXPECT_EQ(texts.back(), LocalQuestion);
            EXPECT_EQ(d.f.FCurrentStep, 8);
            EXPECT_EQ(d.f.FStepHistory.Strings(4), "局所換気部材");
        } else {
            // The quotation is made without the local parts (its writer
            // needs the spreadsheet server, which the test does not give).
            EXPECT_FALSE(d.f.FLocalPartsQuoted);
            EXPECT_EQ(d.f.FStepHistory.Count(), 4);
            EXPECT_NE(d.f.FCurrentStep, 8);
        }
    }
}

// No local parts: the quotation is written without its local-parts sheet,
// handed to the desktop, and the window goes back to the customer step.
TEST(ExhaustFanStep, NoLocalPartsQuotesAndReturnsToTheCustomerStep)
{
    TQuoteOutput out;
    {
        TDesigned d;
        EditCell(d.fans, 5, 3, "1階トイレ");
        EditCell(d.fans, 5, 4, "1階浴室");
        out.QuoteWithoutDk(d.f);
        d.f.FLocalPartsQuoted = true;
        d.job.Boxes.Answer(LocalQuestion, IDNO);
        d.f.Button7->OnClick(d.f.Button7);
        EXPECT_EQ(d.job.Boxes.Texts(), (std::vector<std::string>{LocalQuestion}));
        EXPECT_FALSE(d.f.FLocalPartsQuoted);
        EXPECT_EQ(out.launcher.Opened.size(), 1u);
        EXPECT_EQ(d.f.PageControl1->ActivePage(), d.f.TabSheet1);
        EXPECT_FALSE(d.f.TabSheet6->TabVisible());
        EXPECT_EQ(d.f.RezUzevirOraz27->GetCellEx(1, 1), "M1");   // the two up units totalled
    }
}

// Back from the removal step: the duct exhaust is not added to E and S again,
// and the supply fan taken out is put back.
TEST(ExhaustFanStep, ReturnFromTheRemovalStep)
{
    TDesigned d;
    EditCell(d.fans, 5, 3, "1階トイレ");
    EditCell(d.fans, 5, 4, "1階浴室");
    d.f.FDuctExhaustVolume = 10;
    d.f.FCurrentStep = 6;
    d.f.FSupplyFanDeleted = true;
    TRezUzevirOraz* supply = d.f.RezUzevirOraz5;
    supply->SetRowCountEx(3);
    supply->SetCellEx(0, 2, "1階");
    supply->SetCellEx(1, 2, "リビング");
    supply->SetCellEx(5, 2, "0");
    supply->SetCellEx(8, 2, "20");
    TRezUzevirOraz* removal = d.f.RezUzevirOraz11;
    if (removal->GetRowCountEx() < 2)
        removal->SetRowCountEx(2);
    if (removal->GetColCountEx() < 7)
        removal->SetColCountEx(7);
    removal->SetCellEx(0, 1, "1階");
    removal->SetCellEx(1, 1, "リビング");
    removal->SetCellEx(6, 1, Circle);
    // The removal step remembers where it took the unit and the totals before.
    d.f.FRemovedSupplyFan = {"1階", "リビング", {2}, 60, 60, "60 m3/h"};
    d.f.Button7->OnClick(d.f.Button7);
    EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 50);
    EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 60);
    EXPECT_EQ(supply->GetCellEx(5, 2), "1");
    EXPECT_EQ(supply->GetCellEx(9, 2), "40");
    EXPECT_FALSE(d.f.FSupplyFanDeleted);
    EXPECT_EQ(removal->GetCellEx(6, 1), "");
}

TEST(ExhaustFanStep, ALongPlanGrowsTheTableAndANewStepShrinksIt)
{
    TDesigned d(0, 400);
    EXPECT_EQ(Units(d.fans, 6).size(), 15u);
    EXPECT_EQ(d.fans->GetRowCountEx(), 18);
    EXPECT_EQ(d.fans->GetCellEx(7, 17), "中風量ファンM1");
    EnterExhaustFanStep(d.f, 0, 60);
    EXPECT_EQ(d.fans->GetRowCountEx(), 15);
    EXPECT_TRUE(Units(d.fans, 6).empty());
    EXPECT_EQ(d.fans->GetCellEx(3, 2), "選択");
}

// ---- Scripted jobs on the small house -------------------------------------------------

TEST(ExhaustFanJob, TypeZero)
{
    TDesigned d(0, 60);
    EXPECT_EQ(d.f.RezUzevirOraz9->GetCellEx(1, 0), "90.00 m3/h ～ 30.00 m3/h");
    EXPECT_EQ(Units(d.fans, 6), (std::vector<int>{3, 4}));
    EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, 50);
    EXPECT_FALSE(d.f.Button7->Enabled());
    EXPECT_TRUE(d.f.Label13->Visible());
    EditCell(d.fans, 5, 3, "1階トイレ");
    EXPECT_FALSE(d.f.Button7->Enabled());
    EditCell(d.fans, 5, 4, "1階浴室");
    EXPECT_TRUE(d.f.Button7->Enabled());
    EXPECT_FALSE(d.f.Label12->Visible());
    EXPECT_FALSE(d.f.Label13->Visible());
    d.job.Boxes.Forget();
    d.f.Button7->OnClick(d.f.Button7);
    EXPECT_TRUE(d.job.Boxes.Boxes.empty());   // no room question, no removal (50 < R)
    EXPECT_EQ(d.f.FCurrentStep, 7);
    EXPECT_EQ(d.f.FStepHistory.Strings(4), "DKファン設計");
}

TEST(ExhaustFanJob, OtherTypes)
{
    struct Case {
        int type;
        std::string band;
        double E;
        std::vector<int> units;
    } cases[] = {
        {1, "60.00 m3/h ～ 30.00 m3/h", 50, {3, 4}},
        {2, "90.00 m3/h ～ 52.50 m3/h", 75, {3, 4, 5}},
        {4, "52.50 m3/h", 75, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        TDesigned d(c.type, 60);
        EXPECT_EQ(d.f.RezUzevirOraz9->GetCellEx(1, 0), c.band) << c.type;
        EXPECT_DOUBLE_EQ(d.f.FDesignExhaustVolume, c.E) << c.type;
        EXPECT_EQ(Units(d.fans, 6), c.units) << c.type;
        const char* rooms[] = {"1階トイレ", "1階浴室", "1階浴室"};
        for (std::size_t i = 0; i < c.units.size(); ++i)
            EditCell(d.fans, 5, c.units[i], rooms[i]);
        EXPECT_TRUE(d.f.Button7->Enabled()) << c.type;
    }
}

TEST(ExhaustFanStep, UpFanPlanOutcomes)
{
    {
        TDesigned d(1, 20);   // one 25 m³/h unit is above S = 20
        ASSERT_FALSE(d.job.Boxes.Boxes.empty());
        EXPECT_EQ(d.job.Boxes.Boxes.back().Text,
                  "規定の風量を超えてしまうため排気ファンを設計する事ができません。\n次へをクリックして先へ進んで下さい。");
        EXPECT_EQ(d.job.Boxes.Boxes.back().Caption, "警告");
        EXPECT_EQ(d.job.Boxes.Boxes.back().Style & MB_ICONINFORMATION, UINT(MB_ICONINFORMATION));
        EXPECT_TRUE(d.f.FExhaustShortfall);
        EXPECT_TRUE(d.f.Button7->Enabled());
        EXPECT_FALSE(d.f.Label12->Visible());
        EXPECT_TRUE(Units(d.fans, 6).empty());
    }
    {
        // Type 1, S 90, the large 50 m³/h up fan: 50 is short of 60, 100 is over 90.
        TJobDriver job(ExhaustHouseMasters());
        TForm1& f = job.Form();
        f.FFanUpType = 1;
        EnterExhaustFanStep(f, 1, 90);
        ChooseInCombo(f.ComboBox7, "排気フードE");
        ChooseInCombo(f.ComboBox9, "大風量ファンL1");
        ASSERT_FALSE(job.Boxes.Boxes.empty());
        EXPECT_EQ(job.Boxes.Boxes.back().Text, "タッチアップファンだけでは規定風量を満たす事ができません。\n"
                                               "タッチアップファン以外を追加設計してください。");
        EXPECT_EQ(job.Boxes.Boxes.back().Caption, "警告");
        EXPECT_TRUE(f.FUpFanPlanFailed);
        EXPECT_EQ(Units(f.RezUzevirOraz10, 3), (std::vector<int>{3}));
        EXPECT_EQ(f.RezUzevirOraz10->GetCellEx(4, 4), "");
        EXPECT_DOUBLE_EQ(f.FDesignExhaustVolume, 50);
        EXPECT_EQ(f.RezUzevirOraz9->GetCellEx(1, 1), "50 m3/h");
        EXPECT_TRUE(f.Label12->Visible());   // 50 is below the band
        EXPECT_FALSE(f.Button7->Enabled());
    }
}

// The design is every unit of the table, whatever was entered first: units
// entered before the up model are taken in as when entered after it, and the
// page ends as it does for the person who entered them after the model.
TEST(ExhaustFanStep, UnitsEnteredBeforeTheUpModelCount)
{
    const auto sensor = [](const char* model) {
        return [model](TForm1& f) { ASSERT_TRUE(TypeSensorFan(f, 3, model)); };
    };
    const std::function<void(TForm1&)> smallUnit = [](TForm1& f) {
        ASSERT_TRUE(ChooseInCombo(f.ComboBox14, "小風量ファンS1"));
        ASSERT_TRUE(EditCell(f.RezUzevirOraz10, 9, 3, Circle).Valid);
    };
    enum TWhen { BeforeHood, BeforeModel, AfterModel };
    const struct {
        const char* What;
        int Type;
        TWhen When;
        std::function<void(TForm1&)> Enter;
        std::vector<int> Units;   // the medium units of 25 left
        double E;
    } cases[] = {
        // Type 0, S 100: three up units; band 130 ～ 70.
        {"a sensor fan before the hood", 0, BeforeHood, sensor("センサーファンA"), {3, 4, 5}, 120},
        {"a sensor fan before the model", 0, BeforeModel, sensor("センサーファンA"), {3, 4, 5}, 120},
        // 75 + 100 is above the band: two up units give way.
        {"a sensor fan above the band", 0, BeforeModel, sensor("センサーファンB"), {3}, 125},
        {"a small unit by hand", 0, BeforeModel, smallUnit, {3, 4, 5}, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The page after the route: table, designed airflow, its text, labels, "次へ".
        const auto route = [&](TWhen when, std::vector<std::string>& page) {
            TJobDriver job(ExhaustHouseMasters());
            TForm1& f = job.Form();
            EnterExhaustFanStep(f, c.Type, c.Type == 4 ? 0 : 100);
            if (when == BeforeHood)
                ASSERT_NO_FATAL_FAILURE(c.Enter(f));
            ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "排気フードE"));
            ASSERT_TRUE(ChooseInCombo(f.ComboBox8, "ホワイト"));
            if (when == BeforeModel)
                ASSERT_NO_FATAL_FAILURE(c.Enter(f));
            ASSERT_TRUE(ChooseInCombo(f.ComboBox10, "中風量ファンM1"));
            if (when == AfterModel)
                ASSERT_NO_FATAL_FAILURE(c.Enter(f));
            if (when != AfterModel) {
                EXPECT_EQ(Units(f.RezUzevirOraz10, 6), c.Units);
                EXPECT_DOUBLE_EQ(f.FDesignExhaustVolume, c.E);
            }
            page = DataCells(f.RezUzevirOraz10);
            page.push_back("E " + FloatToStr(f.FDesignExhaustVolume) + " shown " + f.RezUzevirOraz9->GetCellEx(1, 1));
            for (TControl* control : std::initializer_list<TControl*>{f.Label12, f.Label13, f.Label19})
                page.push_back(control->Name() + (control->Visible() ? " shown" : " hidden"));
            page.push_back(f.Button7->Enabled() ? "next enabled" : "next disabled");
        };
        std::vector<std::string> before, after;
        ASSERT_NO_FATAL_FAILURE(route(c.When, before));
        ASSERT_NO_FATAL_FAILURE(route(AfterModel, after));
        EXPECT_EQ(before, after);
    }
}

// Type 4, R 52.5: the sensor fan's 45 does not exceed R without up units.
// Typed before the hood it is refused when the hood comes, as typed between
// hood and model, with its row named; typed after the model it takes the
// place of two up units (75 + 45 give way to 70).
TEST(ExhaustFanStep, AThirdClassSensorFanTheHoodAloneRefusesGoesWhenTheHoodComes)
{
    enum TWhen { BeforeHood, BeforeModel, AfterModel };
    const auto route = [](TWhen when, std::vector<std::string>& page, std::vector<std::string>& told) {
        TJobDriver job(ExhaustHouseMasters());
        TForm1& f = job.Form();
        EnterExhaustFanStep(f, 4, 0);
        TRezUzevirOraz* fans = f.RezUzevirOraz10;
        if (when == BeforeHood) {
            ASSERT_TRUE(EditCell(fans, 1, 3, "センサーファンA").Valid);
            ASSERT_TRUE(EditCell(fans, 0, 3, "1階トイレ").Valid);
        }
        ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "排気フードE"));
        ASSERT_TRUE(ChooseInCombo(f.ComboBox8, "ホワイト"));
        if (when == BeforeModel)
            EXPECT_FALSE(EditCell(fans, 1, 3, "センサーファンA").Valid);
        ASSERT_TRUE(ChooseInCombo(f.ComboBox10, "中風量ファンM1"));
        if (when == AfterModel)
            ASSERT_TRUE(EditCell(fans, 1, 3, "センサーファンA").Valid);
        page = DataCells(fans);
        page.push_back("E " + FloatToStr(f.FDesignExhaustVolume) + " " + (f.Button7->Enabled() ? "next" : "no next"));
        told = job.Boxes.Texts();
    };
    std::vector<std::string> page[3], told[3];
    for (TWhen when : {BeforeHood, BeforeModel, AfterModel})
        ASSERT_NO_FATAL_FAILURE(route(when, page[when], told[when]));
    EXPECT_EQ(told[BeforeHood], std::vector<std::string>{"1行目のセンサー付きファン「センサーファンA」（1階トイレ）を外しました。\n"
                                                         "これ以上排気ファンを増設する事はできません。"});
    EXPECT_EQ(told[BeforeModel], std::vector<std::string>{"これ以上排気ファンを増設する事はできません。"});
    EXPECT_TRUE(told[AfterModel].empty()) << ::testing::PrintToString(told[AfterModel]);
    EXPECT_EQ(page[BeforeHood], page[BeforeModel]);
    EXPECT_EQ(page[BeforeHood].back(), "E 75 no next");  // the up units still need their rooms
    EXPECT_EQ(page[AfterModel].back(), "E 70 no next");
}

// Back from a later step, a change asks first; No keeps everything.
TEST(ExhaustFanStep, RedesignQuestion)
{
    const std::string question = "設計済みのデータを変更する場合、排気ファン設計から再設計する必要があります。";
    for (int answer : {IDNO, IDYES}) {
        TDesigned d;
        EditCell(d.fans, 5, 3, "1階トイレ");
        d.f.FHoodTypeIndex = d.f.ComboBox7->ItemIndex();
        d.f.FStepHistory.Add("DKファン設計");
        d.f.FCurrentStep = 7;
        d.f.RezUzevirOraz12->SetCellEx(0, 1, "DK");
        d.job.Boxes.Forget();
        d.job.Boxes.Answer(question, answer);
        const TEditResult r = EditCell(d.fans, 5, 3, "1階浴室");
        ASSERT_EQ(d.job.Boxes.Boxes.size(), 1u);
        EXPECT_EQ(d.job.Boxes.Boxes[0].Caption, "確認");
        if (answer == IDNO) {
            EXPECT_FALSE(r.Valid);
            EXPECT_EQ(r.Text, "1階トイレ");
            EXPECT_EQ(d.f.FCurrentStep, 7);
            EXPECT_EQ(d.f.RezUzevirOraz12->GetCellEx(0, 1), "DK");
            // A combo put back to the saved choice.
            d.job.Boxes.Forget();
            ChooseInCombo(d.f.ComboBox7, "排気フードF");
            EXPECT_EQ(d.f.ComboBox7->Text(), "排気フードE");
        } else {
            EXPECT_TRUE(r.Valid);
            EXPECT_EQ(r.Text, "1階浴室");
            EXPECT_EQ(d.f.FCurrentStep, 5);
            EXPECT_EQ(d.f.FStepHistory.Count(), 4);
            EXPECT_EQ(d.f.RezUzevirOraz12->GetCellEx(0, 1), "");
        }
    }
}

// A model change the redesign question refused is put back before the change
// handler runs, which then leaves the design alone: no new plan over units
// set by hand, no message about another box's model.
TEST(ExhaustFanStep, ARefusedModelChangeLeavesTheDesignAsItWas)
{
    const std::string question = "設計済みのデータを変更する場合、排気ファン設計から再設計する必要があります。";
    const struct {
        const char* What;
        int UpType;
        TComboBox* TForm1::*Box;
        std::string Model;
        const char* LargeAirflow;  // L1's with the hood: "" as the masters have it
    } cases[] = {
        // The large up plan of two units, one given way to a sensor fan; a
        // second large model chosen.
        {"the large model of a large-up job", 1, &TForm1::ComboBox9, "大風量ファンL2", ""},
        // A large unit above the band: the plan refused with a box, which a
        // refused change does not bring back.
        {"the large model of a refused large-up plan", 1, &TForm1::ComboBox9, "大風量ファンL2", "150"},
        // The large model beside the medium up fan has no airflow with the hood.
        {"the small model", 0, &TForm1::ComboBox14, "小風量ファンS1", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TMasterFixture masters = ExhaustHouseMasters();
        if (*c.LargeAirflow)
            for (auto& row : masters.Airflows.Rows)
                if (row[0].second == "L1" && row[1].second == "HE")
                    row[2].second = c.LargeAirflow;
        masters.Fans.Rows.push_back(
            {{0, "L2"}, {2, "大風量ファンL2"}, {3, "FS2"}, {9, "○"}, {11, "○"}, {13, "0"}, {21, "○"}});
        masters.Airflows.Rows.push_back({{0, "L2"}, {3, "HE"}, {6, "70"}, {7, "75"}});
        TJobDriver job(masters);
        TForm1& f = job.Form();
        f.FFanUpType = c.UpType;
        EnterExhaustFanStep(f, 0, 100);
        ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "排気フードE"));
        ASSERT_TRUE(ChooseInCombo(f.ComboBox8, "ホワイト"));
        ASSERT_TRUE(ChooseInCombo(f.ComboBox9, "大風量ファンL1"));
        if (std::string(c.LargeAirflow) == "150") {
            ASSERT_EQ(job.Boxes.Texts().size(), 1u);
            EXPECT_NE(job.Boxes.Texts().back().find("規定の風量を超えてしまう"), std::string::npos);
        } else if (c.UpType == 1) {
            ASSERT_TRUE(TypeSensorFan(f, 3, "センサーファンA"));
            ASSERT_EQ(Units(f.RezUzevirOraz10, 3), (std::vector<int>{3}));
        } else {
            ASSERT_TRUE(ChooseInCombo(f.ComboBox10, "中風量ファンM1"));
        }
        // The step left for the DK step with its choices kept.
        f.FHoodTypeIndex = f.ComboBox7->ItemIndex();
        f.FHoodColorIndex = f.ComboBox8->ItemIndex();
        f.FLargeFanIndex = f.ComboBox9->ItemIndex();
        f.FMediumFanIndex = f.ComboBox10->ItemIndex();
        f.FSmallFanIndex = f.ComboBox14->ItemIndex();
        f.FCurrentStep = 7;
        const std::vector<std::string> before = DataCells(f.RezUzevirOraz10);
        const double E = f.FDesignExhaustVolume;
        job.Boxes.Forget();
        job.Boxes.Answer(question, IDNO);
        ASSERT_TRUE(ChooseInCombo(f.*c.Box, c.Model));
        EXPECT_EQ(job.Boxes.Texts().size(), 1u) << ::testing::PrintToString(job.Boxes.Texts());
        EXPECT_EQ(DataCells(f.RezUzevirOraz10), before);
        EXPECT_DOUBLE_EQ(f.FDesignExhaustVolume, E);
        EXPECT_EQ((f.*c.Box)->ItemIndex(), c.UpType == 1 ? f.FLargeFanIndex : f.FSmallFanIndex);
        EXPECT_EQ(f.FCurrentStep, 7);
    }
}

// A new plan that places fewer up units than the table held (another hood)
// empties the rooms of the rows it leaves without a unit; the units it keeps
// keep theirs.
TEST(ExhaustFanStep, APlanOfFewerUpUnitsEmptiesTheRoomsItLeaves)
{
    const struct {
        const char* What;
        const char* Airflow;    // M1's under 排気フードF
        std::vector<int> Units;
        double E;
    } cases[] = {
        {"one unit of 50", "50", {3}, 50},
        {"no unit, one above the band", "100", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TMasterFixture masters = ExhaustHouseMasters();
        for (auto& row : masters.Airflows.Rows)
            if (row[0].second == "M1" && row[1].second == "HF")
                row[2].second = c.Airflow;
        TJobDriver job(masters);
        TForm1& f = job.Form();
        EnterExhaustFanStep(f, 0, 60);
        ChooseExhaustFans(f);
        TRezUzevirOraz* fans = f.RezUzevirOraz10;
        ASSERT_EQ(Units(fans, 6), (std::vector<int>{3, 4}));
        const std::string rooms[] = {"1階トイレ", "1階浴室"};
        ASSERT_TRUE(EditCell(fans, 5, 3, rooms[0]).Valid);
        ASSERT_TRUE(EditCell(fans, 5, 4, rooms[1]).Valid);
        ASSERT_TRUE(ChooseInCombo(f.ComboBox7, "排気フードF"));
        EXPECT_EQ(Units(fans, 6), c.Units);
        for (int r : {3, 4}) {
            const bool kept = std::find(c.Units.begin(), c.Units.end(), r) != c.Units.end();
            EXPECT_EQ(fans->GetCellEx(5, r), kept ? rooms[r - 3] : "") << "row " << r;
        }
        EXPECT_DOUBLE_EQ(f.FDesignExhaustVolume, c.E);
    }
}

TEST(ExhaustFanStep, SensorFanList)
{
    TDesigned d;
    EXPECT_EQ(OpenEditor(d.fans, 1, 3).Items, (std::vector<std::string>{"センサーファンA", "センサーファンB"}));
    EXPECT_TRUE(d.f.FExhaustModelColEditable);
    d.f.FFanSwitch = true;   // SF1 has no switch
    EXPECT_EQ(OpenEditor(d.fans, 1, 3).Items, (std::vector<std::string>{"センサーファンB"}));
    // No room list beside an empty model cell.
    EXPECT_EQ(OpenEditor(d.fans, 0, 3).Kind, edNormal);
    EXPECT_EQ(OpenEditor(d.fans, 6, 3).Kind, edComboEdit);
}

}  // namespace exhaust_fan_step_test
