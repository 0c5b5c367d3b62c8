// Supply-fan step through the test driver: listing, row airflows, totals,
// warnings, "次へ", the redesign question and the mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ComCtrls.h"
#include "JobDriver.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace supply_fan_step_test {

using namespace jobdriver;

namespace {

const std::string Redesign =
    "設計済みのデータを変更する場合、給気ファン設計から再設計する必要があります。\n"
    "再設計を行う場合、給気ファン設計以降に入力したデータがすべてクリアされます。\n"
    "再設計を行ってもよろしいですか?";
const std::string DuctQuestion = "ダクトの設計を行いますか?";

class SupplyFanStep : public ::testing::Test {
protected:
    explicit SupplyFanStep(const TMasterFixture& Masters = SmallHouseMasters()) : job(Masters), f(job.Form())
    {
        SetRooms(f, SmallHouseRooms(), 0.5);
    }

    TRezUzevirOraz* Fans() { return f.RezUzevirOraz5; }
    std::string Cell(int c, int r) { return Fans()->GetCellEx(c, r); }
    std::string Designed() { return f.RezUzevirOraz4->GetCellEx(1, 1); }
    // Fan and hood of a data row, through the table's events.
    void Design(int row, const std::string& fan, const std::string& hood)
    {
        ASSERT_TRUE(EditCell(Fans(), 3, row, fan).Valid);
        ASSERT_TRUE(EditCell(Fans(), 4, row, hood).Valid);
    }
    // The small house designed with one unit per room: S 40 of R 52.5.
    void DesignSmallHouse()
    {
        EnterSupplyFanStep(f);
        ASSERT_TRUE(ChooseInCombo(f.ComboBox4, "シリーズ1"));
        Design(2, "給気ファンA", "フードA");
        Design(3, "給気ファンA", "フードA");
    }
    // Marker text in every later table, hidden columns included.
    void MarkLaterTables()
    {
        for (TRezUzevirOraz* t : {f.RezUzevirOraz6, f.RezUzevirOraz8, f.RezUzevirOraz10, f.RezUzevirOraz11,
                                  f.RezUzevirOraz12, f.RezUzevirOraz13, f.RezUzevirOraz14, f.RezUzevirOraz34}) {
            if (t->GetRowCountEx() < 5)
                t->SetRowCountEx(5);
            for (int r = 0; r < t->GetRowCountEx(); ++r)
                for (int c = 0; c < t->GetColCountEx(); ++c)
                    t->SetCellEx(c, r, "m");
        }
    }
    static bool Marked(TRezUzevirOraz* t, int c, int r) { return t->GetCellEx(c, r) == "m"; }

    TJobDriver job;
    TForm1& f;
};

}  // namespace

TEST_F(SupplyFanStep, ListsTheVentilatedHabitableRoomsButNotDkRooms)
{
    EnterSupplyFanStep(f);
    ASSERT_EQ(Fans()->GetRowCountEx(), 4);  // two header rows, リビング and 寝室
    EXPECT_EQ(Cell(0, 2), "1階");
    EXPECT_EQ(Cell(1, 2), "リビング");
    EXPECT_EQ(Cell(2, 2), "50");
    EXPECT_EQ(Cell(10, 2), "20");
    EXPECT_EQ(Cell(6, 2), "○");
    EXPECT_EQ(Cell(7, 2), "");
    EXPECT_EQ(Cell(1, 3), "寝室");
    EXPECT_EQ(Cell(0, 3), "2階");
    EXPECT_EQ(f.FCurrentStep, 2);
    EXPECT_TRUE(f.TabSheet3->TabVisible());
    EXPECT_FALSE(f.Button3->Enabled());
    // The page's headers and the required volume, rounded to two decimals.
    EXPECT_EQ(Fans()->GetCellEx(6, 1), "常時換気");
    EXPECT_EQ(Fans()->GetCellEx(7, 1), "弱");
    EXPECT_EQ(f.RezUzevirOraz4->GetCellEx(1, 0), "52.50 m3/h");
    EXPECT_EQ(Fans()->GetColCountEx(), 8);  // 8, 9 and 10 hidden
}

TEST_F(SupplyFanStep, SmallHouseTotalsAgainstTheRequiredVolume)
{
    DesignSmallHouse();
    EXPECT_EQ(Cell(8, 2), "20");
    EXPECT_EQ(Cell(9, 2), "20");
    EXPECT_EQ(Designed(), "40 m3/h");
    EXPECT_DOUBLE_EQ(f.FDesignSupplyVolume, 40);
    EXPECT_DOUBLE_EQ(f.FSupplyFanVolume, 40);
    EXPECT_TRUE(f.FAllRoomsHaveSupplyFan);
    EXPECT_FALSE(f.Label45->Visible());
    EXPECT_TRUE(f.Label43->Visible());
    EXPECT_TRUE(f.Label44->Visible());
    EXPECT_FALSE(f.Button3->Enabled());

    // The 追加 list of リビング: 12.5 short of 20 m3/h units.
    EXPECT_EQ(OpenEditor(Fans(), 5, 2).Items, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(EditCell(Fans(), 5, 2, "1").Text, "1");
    EXPECT_EQ(Cell(9, 2), "40");
    EXPECT_EQ(Designed(), "60 m3/h");
    EXPECT_TRUE(f.Button3->Enabled());
    EXPECT_FALSE(f.Label43->Visible());
    EXPECT_FALSE(f.Label44->Visible());

    // 寝室 on weak operation: 12 m3/h, S 52 is short again.
    EditCell(Fans(), 7, 3, "○");
    EXPECT_EQ(Cell(6, 3), "");
    EXPECT_EQ(Cell(8, 3), "12");
    EXPECT_EQ(Designed(), "52 m3/h");
    EXPECT_FALSE(f.Button3->Enabled());
    EXPECT_TRUE(f.Label43->Visible());
    // Back to continuous operation.
    EditCell(Fans(), 7, 3, " ");
    EXPECT_EQ(Cell(6, 3), "○");
    EXPECT_EQ(Designed(), "60 m3/h");
}

TEST_F(SupplyFanStep, WeakOperationAndFrequencyChooseTheAirflowColumn)
{
    struct Case {
        int frequency;
        const char* weak;
        const char* airflow;
    } cases[] = {{0, "", "20"}, {1, "", "22"}, {0, "○", "12"}, {1, "○", "13"}};
    for (const Case& c : cases) {
        f.FFrequencyFlag = c.frequency;
        EnterSupplyFanStep(f);
        ASSERT_TRUE(ChooseInCombo(f.ComboBox4, "シリーズ1"));
        Design(2, "給気ファンA", "フードA");
        if (*c.weak)
            EditCell(Fans(), 7, 2, c.weak);
        EXPECT_EQ(Cell(8, 2), c.airflow) << c.frequency << " " << c.weak;
    }
}

TEST_F(SupplyFanStep, EditorListsAndPermissions)
{
    EnterSupplyFanStep(f);
    ChooseInCombo(f.ComboBox4, "シリーズ1");
    // Active FS1 and FS5 fans; supply hoods of the series, the exhaust-only one left out.
    EXPECT_EQ(OpenEditor(Fans(), 3, 2).Items, (std::vector<std::string>{"給気ファンA", "給気ファンB"}));
    EXPECT_EQ(OpenEditor(Fans(), 3, 2).Kind, edComboEdit);
    EXPECT_EQ(OpenEditor(Fans(), 4, 2).Items, (std::vector<std::string>{"フードA", "フードB"}));
    // The in-place combo as wide as the column, its list as the widest item + 6.
    EXPECT_EQ(f.FCellComboWidth, Fans()->ColWidths(4));
    TCanvas* canvas = Fans()->Canvas();
    EXPECT_EQ(f.FCellComboDroppedWidth, std::max(canvas->TextWidth("フードA"), canvas->TextWidth("フードB")) + 6);
    EXPECT_EQ(OpenEditor(Fans(), 7, 2).Items, (std::vector<std::string>{"○", " "}));
    // Not every room has a fan: the 追加 list is "0" alone.
    EXPECT_EQ(OpenEditor(Fans(), 5, 2).Items, std::vector<std::string>{"0"});
    EXPECT_EQ(OpenEditor(Fans(), 2, 2).Kind, edNormal);
    for (int c : {0, 1, 2, 6, 8})
        EXPECT_FALSE(EditCell(Fans(), c, 2, "x").Opened) << c;
    EXPECT_EQ(Cell(2, 2), "50");
    // The series list: offered and active series only.
    EXPECT_EQ(ComboItems(f.ComboBox4), (std::vector<std::string>{"シリーズ1", "シリーズ2"}));
    EXPECT_GT(f.ComboBox4->DroppedWidth(), 6);
    std::string format = "%.2f";
    bool isFloat = true;
    f.RezUzevirOraz5GetFloatFormat(Fans(), 5, 2, isFloat, format);
    EXPECT_EQ(format, "%d");
    // The volume as the person writes it, not 50.000000.
    EXPECT_EQ(Fans()->GetFormattedCell(2, 2), "50");
}

TEST_F(SupplyFanStep, AutomaticInputGivesTheFirstSupplyFanAndTheFirstSupplyHood)
{
    f.FAutoInputFlag = true;
    EnterSupplyFanStep(f);
    EXPECT_EQ(Cell(3, 2), "給気ファンA");
    EXPECT_EQ(Cell(3, 3), "給気ファンA");
    EXPECT_EQ(Cell(8, 2), "");  // no hood yet, nothing computed
    // The series' first hood is exhaust-only; the rows get the first supply hood.
    ChooseInCombo(f.ComboBox4, "シリーズ1");
    EXPECT_EQ(f.FHoodSeriesCode, "S1");
    EXPECT_EQ(Cell(4, 2), "フードA");
    EXPECT_EQ(Cell(4, 3), "フードA");
    EXPECT_EQ(Designed(), "40 m3/h");
}

TEST_F(SupplyFanStep, EmptiedFanOrMissingPairShowsTheWarningAndDisablesNext)
{
    DesignSmallHouse();
    EditCell(Fans(), 5, 2, "1");
    ASSERT_TRUE(f.Button3->Enabled());

    EditCell(Fans(), 3, 2, "");
    EXPECT_EQ(Cell(8, 2), "");
    EXPECT_EQ(Cell(9, 2), "");
    EXPECT_EQ(Designed(), "20 m3/h");
    EXPECT_FALSE(f.FAllRoomsHaveSupplyFan);
    EXPECT_TRUE(f.Label45->Visible());
    EXPECT_FALSE(f.Button3->Enabled());

    // A pair the airflow master lacks: no airflow, the room is not designed.
    Design(2, "給気ファンB", "フードB");
    EXPECT_EQ(Cell(8, 2), "");
    EXPECT_EQ(Cell(9, 2), "0");
    EXPECT_TRUE(f.Label45->Visible());
    EXPECT_FALSE(f.Button3->Enabled());
    EXPECT_EQ(OpenEditor(Fans(), 5, 3).Items, std::vector<std::string>{"0"});

    Design(2, "給気ファンB", "フードA");  // 2 × 30 + 20
    EXPECT_FALSE(f.Label45->Visible());
    EXPECT_EQ(Designed(), "80 m3/h");
    EXPECT_TRUE(f.Button3->Enabled());
}

TEST_F(SupplyFanStep, HabitableRoomOutsideTheVentilatedRangeDoesNotBlockNext)
{
    std::vector<TRoom> rooms = SmallHouseRooms();
    rooms[5].Habitable = true;  // 納戸, not ventilated
    SetRooms(f, rooms, 0.5);
    DesignSmallHouse();
    EXPECT_EQ(Fans()->GetRowCountEx(), 4);
    EditCell(Fans(), 5, 2, "1");
    EXPECT_TRUE(f.FAllRoomsHaveSupplyFan);
    EXPECT_FALSE(f.Label45->Visible());
    EXPECT_TRUE(f.Button3->Enabled());
}

TEST_F(SupplyFanStep, AdditionalUnitsAreWholeNumbersUpTo99)
{
    DesignSmallHouse();
    const std::string refused = Cell(0, 2) + " " + Cell(1, 2) + "の追加には0から99までの台数を入力してください。";
    for (const char* bad : {"-1", "\xEF\xBC\x8D\xEF\xBC\x91" /* －１ */, "1.5", "a", "+1", "100", "1000",
                            "99999999", "1e3", "1\t1"}) {
        job.Boxes.Forget();
        const TEditResult r = EditCell(Fans(), 5, 2, bad);
        EXPECT_FALSE(r.Valid) << bad;
        EXPECT_EQ(r.Text, "") << bad;
        EXPECT_EQ(job.Boxes.Texts(), std::vector<std::string>{refused}) << bad;
        ASSERT_EQ(job.Boxes.Boxes.size(), 1u) << bad;
        EXPECT_EQ(job.Boxes.Boxes[0].Caption, "エラー") << bad;
    }
    EXPECT_EQ(Designed(), "40 m3/h");
    EXPECT_DOUBLE_EQ(f.FDesignSupplyVolume, 40);
    job.Boxes.Forget();
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "1").Valid);
    EXPECT_EQ(Designed(), "60 m3/h");
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "").Valid);
    EXPECT_EQ(Designed(), "40 m3/h");
    // The most a room takes when typed, far past its list.
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "99").Valid);
    EXPECT_EQ(Cell(9, 2), "2000");  // 100 × 20
    EXPECT_EQ(Designed(), "2020 m3/h");
    // As a text editor's line or Calc's full-width digits copy a count.
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "1\r\n").Valid);
    EXPECT_EQ(Cell(5, 2), "1");
    EXPECT_EQ(Designed(), "60 m3/h");
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "\xEF\xBC\x93\n").Valid);   // ３
    EXPECT_EQ(Cell(5, 2), "3");
    EXPECT_EQ(Designed(), "100 m3/h");
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "\xEF\xBC\x90").Valid);   // ０
    EXPECT_EQ(Cell(5, 2), "0");
    EXPECT_EQ(Designed(), "40 m3/h");
    EXPECT_EQ(job.Boxes.Texts(), std::vector<std::string>{});
    // At a later step a refused count says why and asks nothing more.
    f.FCurrentStep = 5;
    job.Boxes.Forget();
    EXPECT_FALSE(EditCell(Fans(), 5, 2, "-1").Valid);
    EXPECT_EQ(job.Boxes.Texts(), std::vector<std::string>{refused});
}

// A count typed past the cell's list, whatever the list is at the time, is
// the room's: its airflow, the totals and "次へ" follow, and the list the
// cell offers stays what the shortfall asks for. Past 99 the count is
// refused naming the room, and the totals stay.
TEST_F(SupplyFanStep, ACountAboveTheListIsTakenAndTheListStays)
{
    struct Case {
        const char* Name;
        std::function<void()> Setup;
        int Row;
        std::vector<std::string> Offered;
        std::string Typed;
        double Airflow, Designed;   // the row's and the total after the count
        bool Next;
    };
    const Case cases[] = {
        // 12.5 short of 20 m³/h units.
        {"one short", [] {}, 2, {"0", "1"}, "2", 60, 80, true},
        // リビング at 1 already covers the need.
        {"need covered", [this] { EditCell(Fans(), 5, 2, "1"); }, 3, {"0"}, "1", 40, 80, true},
        // No list beyond "0" until every room has its fan.
        {"room without a fan", [this] { EditCell(Fans(), 3, 3, ""); }, 2, {"0"}, "1", 40, 40, false},
        // 寝室 weak (12): 20.5 short.
        {"other room weak", [this] { EditCell(Fans(), 7, 3, "○"); }, 2, {"0", "1", "2"}, "3", 80, 92, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DesignSmallHouse();
        c.Setup();
        ASSERT_EQ(OpenEditor(Fans(), 5, c.Row).Items, c.Offered);
        job.Boxes.Forget();
        const TEditResult r = EditCell(Fans(), 5, c.Row, c.Typed);
        EXPECT_TRUE(r.Valid);
        EXPECT_EQ(r.Text, c.Typed);
        EXPECT_EQ(job.Boxes.Texts(), std::vector<std::string>{});
        EXPECT_EQ(Cell(9, c.Row), FloatToStr(c.Airflow));
        EXPECT_EQ(Designed(), FloatToStr(c.Designed) + " m3/h");
        EXPECT_DOUBLE_EQ(f.FDesignSupplyVolume, c.Designed);
        EXPECT_DOUBLE_EQ(f.FSupplyFanVolume, c.Designed);
        EXPECT_EQ(f.Button3->Enabled(), c.Next);
        EXPECT_EQ(OpenEditor(Fans(), 5, c.Row).Items, c.Offered);

        // Past 99: refused, naming the room; the count and totals stay.
        const TEditResult past = EditCell(Fans(), 5, c.Row, "99999999");
        EXPECT_FALSE(past.Valid);
        EXPECT_EQ(past.Text, c.Typed);
        EXPECT_EQ(job.Boxes.Texts(), std::vector<std::string>{Cell(0, c.Row) + " " + Cell(1, c.Row) +
                                                              "の追加には0から99までの台数を入力してください。"});
        EXPECT_EQ(Cell(9, c.Row), FloatToStr(c.Airflow));
        EXPECT_DOUBLE_EQ(f.FDesignSupplyVolume, c.Designed);
        EXPECT_EQ(f.Button3->Enabled(), c.Next);
    }
}

namespace {

class SupplyFanZeroAirflow : public SupplyFanStep {
protected:
    static TMasterFixture Masters()
    {
        TMasterFixture m = SmallHouseMasters();
        m.Airflows.Rows[0] = {{0, "F1"}, {3, "H1"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}};
        return m;
    }
    SupplyFanZeroAirflow() : SupplyFanStep(Masters()) {}
};

// F1 with H1 gives 0.5 m³/h a unit: a list longer than a typed count may be.
class SupplyFanTinyAirflow : public SupplyFanStep {
protected:
    static TMasterFixture Masters()
    {
        TMasterFixture m = SmallHouseMasters();
        m.Airflows.Rows[0] = {{0, "F1"}, {3, "H1"}, {6, "0.5"}, {7, "0.5"}, {8, "0.5"}, {9, "0.5"}};
        return m;
    }
    SupplyFanTinyAirflow() : SupplyFanStep(Masters()) {}
};

}  // namespace

// Whatever the list offers is taken, also past 99; one more is refused
// naming what the list offers.
TEST_F(SupplyFanTinyAirflow, ACountTheListOffersIsTakenPast99)
{
    DesignSmallHouse();
    const std::vector<std::string> offered = OpenEditor(Fans(), 5, 2).Items;
    ASSERT_EQ(offered.size(), 104u);  // 0 to 103: 52.5 − 1 short, in 0.5 m³/h units
    EXPECT_EQ(offered.back(), "103");
    EXPECT_TRUE(EditCell(Fans(), 5, 2, "103").Valid);
    EXPECT_EQ(Cell(9, 2), "52");
    EXPECT_EQ(Designed(), "52.5 m3/h");
    job.Boxes.Forget();
    EXPECT_FALSE(EditCell(Fans(), 5, 2, "104").Valid);
    EXPECT_EQ(job.Boxes.Texts(),
              std::vector<std::string>{Cell(0, 2) + " " + Cell(1, 2) + "の追加には0から103までの台数を入力してください。"});
    EXPECT_EQ(Cell(5, 2), "103");
}

TEST_F(SupplyFanZeroAirflow, UnitAirflowOfZeroOffersNoExtraUnits)
{
    DesignSmallHouse();
    EXPECT_TRUE(f.FAllRoomsHaveSupplyFan);
    EXPECT_EQ(Designed(), "0 m3/h");
    EXPECT_EQ(OpenEditor(Fans(), 5, 2).Items, std::vector<std::string>{"0"});
}

TEST_F(SupplyFanStep, NextAsksForDuctsAndClearsTheLaterTablesWhateverTheAnswer)
{
    DesignSmallHouse();
    EditCell(Fans(), 5, 2, "1");
    f.FPriceExcludedItems.Add("old");
    f.FHasPriceExcluded = true;
    f.FDuctExhaustVolume = 5;
    f.FDesignExhaustVolume = 7;
    f.FSupplyFanDeleted = true;
    MarkLaterTables();
    job.Boxes.Answer(DuctQuestion, IDNO);
    f.Button3Click(f.Button3);

    ASSERT_EQ(job.Boxes.Boxes.size(), 1u);
    EXPECT_EQ(job.Boxes.Boxes[0].Text, DuctQuestion);
    EXPECT_EQ(job.Boxes.Boxes[0].Caption, "確認");
    EXPECT_EQ(job.Boxes.Boxes[0].Style, UINT(MB_YESNO | MB_ICONQUESTION));
    // Every later table from its first data cell; the supply-fan table kept.
    EXPECT_TRUE(Marked(f.RezUzevirOraz6, 0, 0));
    EXPECT_FALSE(Marked(f.RezUzevirOraz6, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz8, 0, 1));
    EXPECT_TRUE(Marked(f.RezUzevirOraz10, 0, 2));
    EXPECT_FALSE(Marked(f.RezUzevirOraz10, 0, 3));
    EXPECT_FALSE(Marked(f.RezUzevirOraz11, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz12, 0, 1));
    EXPECT_TRUE(Marked(f.RezUzevirOraz13, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz13, 1, 1));
    EXPECT_TRUE(Marked(f.RezUzevirOraz14, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz14, 1, 1));
    EXPECT_EQ(f.RezUzevirOraz34->GetRowCountEx(), 2);
    EXPECT_FALSE(Marked(f.RezUzevirOraz34, 0, 1));
    EXPECT_FALSE(f.RezUzevirOraz34->Visible());
    EXPECT_EQ(Cell(3, 2), "給気ファンA");
    EXPECT_EQ(f.FDuctExhaustVolume, 0);
    EXPECT_EQ(f.FDesignExhaustVolume, 0);
    EXPECT_FALSE(f.FSupplyFanDeleted);
    EXPECT_FALSE(f.FHasPriceExcluded);
    EXPECT_EQ(f.FPriceExcludedItems.Count(), 0);
    EXPECT_EQ(f.FSupplyHoodSeriesIndex, 0);
    // No: the exhaust-fan step.
    EXPECT_EQ(f.FStepHistory.Strings(f.FStepHistory.Count() - 1), "排気ファン設計");
    EXPECT_EQ(f.FStepHistory.Count(), 4);
    EXPECT_EQ(f.FCurrentStep, 5);
    EXPECT_FALSE(f.TabSheet3->TabVisible());
    EXPECT_TRUE(f.TabSheet6->TabVisible());
}

TEST_F(SupplyFanStep, PriceExcludedProductsAreNoted)
{
    TMasterFixture m = SmallHouseMasters();
    m.Fans.Rows[0].push_back({24, "○"});
    m.Hoods.Rows[1].push_back({12, "○"});
    LoadMasters(f, m);
    DesignSmallHouse();
    EditCell(Fans(), 5, 2, "1");
    f.Button3Click(f.Button3);
    EXPECT_TRUE(f.FHasPriceExcluded);
    ASSERT_EQ(f.FPriceExcludedItems.Count(), 2);
    EXPECT_EQ(f.FPriceExcludedItems.Strings(0), "給気ファンA");
    EXPECT_EQ(f.FPriceExcludedItems.Strings(1), "フードA");
}

TEST_F(SupplyFanStep, RedesignQuestionOnALaterStep)
{
    DesignSmallHouse();
    EditCell(Fans(), 5, 2, "1");
    job.Boxes.Answer(DuctQuestion, IDYES);
    f.Button3Click(f.Button3);
    ASSERT_EQ(f.FCurrentStep, 4);
    f.GoToStep("給気ファン設計");
    MarkLaterTables();
    job.Boxes.Forget();

    // No: the edit is refused and nothing is cleared.
    job.Boxes.Answer(Redesign, IDNO);
    TEditResult r = EditCell(Fans(), 5, 2, "0");
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(r.Text, "1");
    ASSERT_EQ(job.Boxes.Boxes.size(), 1u);
    EXPECT_EQ(job.Boxes.Boxes[0].Text, Redesign);
    EXPECT_EQ(job.Boxes.Boxes[0].Caption, "確認");
    EXPECT_EQ(job.Boxes.Boxes[0].Style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(Marked(f.RezUzevirOraz8, 0, 1));
    EXPECT_EQ(f.FCurrentStep, 4);

    // No on the series: the saved index comes back.
    ChooseInCombo(f.ComboBox4, "シリーズ2");
    EXPECT_EQ(f.ComboBox4->ItemIndex(), 0);
    EXPECT_TRUE(Marked(f.RezUzevirOraz8, 0, 1));

    // Yes: the later tables (the inlet table too) cleared, the step current again.
    job.Boxes.Answer(Redesign, IDYES);
    r = EditCell(Fans(), 5, 2, "0");
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(Designed(), "40 m3/h");
    EXPECT_EQ(f.FCurrentStep, 2);
    EXPECT_EQ(f.FStepHistory.Count(), 3);
    EXPECT_FALSE(Marked(f.RezUzevirOraz6, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz8, 0, 1));
    EXPECT_TRUE(Marked(f.RezUzevirOraz10, 0, 2));
    EXPECT_FALSE(Marked(f.RezUzevirOraz10, 0, 3));
    EXPECT_TRUE(Marked(f.RezUzevirOraz13, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz13, 1, 1));
    // Now current: further changes ask nothing.
    const std::size_t asked = job.Boxes.Boxes.size();
    EditCell(Fans(), 5, 2, "1");
    EXPECT_EQ(job.Boxes.Boxes.size(), asked);
}

TEST_F(SupplyFanStep, SeriesChangeOnALaterStepKeepsTheInletTable)
{
    DesignSmallHouse();
    EditCell(Fans(), 5, 2, "1");
    job.Boxes.Answer(DuctQuestion, IDNO);
    f.Button3Click(f.Button3);
    f.GoToStep("給気ファン設計");
    MarkLaterTables();
    job.Boxes.Answer(Redesign, IDYES);
    ChooseInCombo(f.ComboBox4, "シリーズ2");
    EXPECT_EQ(f.FCurrentStep, 2);
    EXPECT_EQ(f.FHoodSeriesCode, "S2");
    EXPECT_TRUE(Marked(f.RezUzevirOraz6, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz8, 0, 1));
    EXPECT_FALSE(Marked(f.RezUzevirOraz12, 0, 1));
}

TEST_F(SupplyFanStep, SeriesListKeepsTheChoiceByItsText)
{
    EnterSupplyFanStep(f);
    ChooseInCombo(f.ComboBox4, "シリーズ2");
    EXPECT_EQ(f.FHoodSeriesCode, "S2");
    // シリーズ1 withdrawn: シリーズ2 stays chosen at its new place.
    f.RezUzevirOraz17->SetCellEx(7, 1, "");
    f.ComboBox4->UserDropDown();
    EXPECT_EQ(ComboItems(f.ComboBox4), std::vector<std::string>{"シリーズ2"});
    EXPECT_EQ(f.ComboBox4->ItemIndex(), 0);
    // Withdrawn too: nothing is chosen; the empty text meets the master's
    // trailing empty row, so the series code goes as well.
    f.RezUzevirOraz17->SetCellEx(2, 2, "");
    f.ComboBox4->UserDropDown();
    EXPECT_EQ(f.ComboBox4->ItemIndex(), -1);
    f.ComboBox4->OnExit(f.ComboBox4);
    EXPECT_EQ(f.FHoodSeriesCode, "");
    EXPECT_TRUE(OpenEditor(Fans(), 4, 2).Items.empty());
}

}  // namespace supply_fan_step_test
