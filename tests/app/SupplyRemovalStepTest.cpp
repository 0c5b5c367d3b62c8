// The supply-fan removal step on the small house: listing, the single choice,
// the unit taken off and given back, the ways on and the redesign question.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComCtrls.h"
#include "ExhaustDriver.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace supply_removal_step_test {

using namespace jobdriver;

namespace {

const std::string Circle = "○";
const std::string LocalQuestion = "局所換気部材の設計を行いますか?";
const std::string RemovalQuestion = "給気ファンを削除しますか?";
const std::string RedesignText = "設計済みのデータを変更する場合、給気ファン削除から再設計する必要があります。";

// The choice as the table raises it: the combo's change while the editor is
// open, then the edit itself.
TEditResult Choose(TRezUzevirOraz* Table, int Row, const std::string& Item)
{
    const TEditorInfo editor = OpenEditor(Table, 6, Row);
    const auto found = std::find(editor.Items.begin(), editor.Items.end(), Item);
    if (Table->OnComboChange)
        Table->OnComboChange(Table, 6, Row, static_cast<int>(found - editor.Items.begin()), Item);
    return EditCell(Table, 6, Row, Item);
}

// The small house with F1 + H1 (20 m³/h a unit) in リビング (row 2) and 寝室
// (row 3) with the given additional units typed (on continuous operation
// リビング's list offers 0 and 1), then the removal step entered from the
// exhaust step.
struct TRemoval {
    TJobDriver job{ExhaustHouseMasters()};
    TForm1& f = job.Form();
    TRezUzevirOraz* supply = f.RezUzevirOraz5;
    TRezUzevirOraz* removal = f.RezUzevirOraz11;
    TRemoval(const std::string& Living, const std::string& Bedroom)
    {
        f.FPlanTypeFlag = 0;
        SetRooms(f, SmallHouseRooms(), 0.5);
        EnterSupplyFanStep(f);
        ChooseInCombo(f.ComboBox4, "シリーズ1");
        for (int r : {2, 3}) {
            EditCell(supply, 3, r, "給気ファンA");
            EditCell(supply, 4, r, "フードA");
        }
        EXPECT_TRUE(TypeAddedUnits(f, {{2, std::stoi(Living)}, {3, std::stoi(Bedroom)}}));
        Enter();
    }
    void Enter()
    {
        f.FStepHistory.Clear();
        for (const char* step : {"顧客情報", "住宅情報", "給気ファン設計", "排気ファン設計", "給気ファン削除"})
            f.FStepHistory.Add(step);
        f.FCurrentStep = 5;
        f.InitSupplyFanDeleteStep(true);
        f.UpdateStepButtons();
    }
    void Next() { f.Button8->OnClick(f.Button8); }
};

}  // namespace

TEST(SupplyRemovalStep, ListsTheRoomsWithAdditionalUnits)
{
    TRemoval d("2", "0");
    EXPECT_EQ(d.f.FCurrentStep, 6);
    EXPECT_TRUE(d.f.TabSheet7->TabVisible());
    EXPECT_FALSE(d.f.Button8->Enabled());
    ASSERT_EQ(d.removal->GetRowCountEx(), 2);
    const std::vector<std::string> row = {"1階", "リビング", d.supply->GetCellEx(2, 2), "給気ファンA", "フードA", "20", ""};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(d.removal->GetCellEx(c, 1), row[c]) << c;
    EXPECT_EQ(d.removal->GetCellEx(6, 0), "選択");

    // Only the choice column of data rows is edited, with "○" and empty text.
    bool can = true;
    d.removal->OnCanEditCell(d.removal, 1, 5, can);
    EXPECT_FALSE(can);
    d.removal->OnCanEditCell(d.removal, 0, 6, can);
    EXPECT_FALSE(can);
    d.removal->OnCanEditCell(d.removal, 1, 6, can);
    EXPECT_TRUE(can);
    const TEditorInfo editor = OpenEditor(d.removal, 6, 1);
    EXPECT_EQ(editor.Kind, edComboEdit);
    EXPECT_EQ(editor.Items, (std::vector<std::string>{Circle, ""}));

    // A later reset lists the rooms anew.
    ASSERT_TRUE(TypeAddedUnits(d.f, {{3, 1}}));
    d.Enter();
    ASSERT_EQ(d.removal->GetRowCountEx(), 3);
    EXPECT_EQ(d.removal->GetCellEx(1, 2), "寝室");
}

TEST(SupplyRemovalStep, TheEmptyRowTakesNothing)
{
    for (bool deleted : {false, true}) {
        TRemoval d("0", "0");
        ASSERT_EQ(d.removal->GetRowCountEx(), 2);
        EXPECT_EQ(d.removal->GetCellEx(1, 1), "");
        EXPECT_FALSE(d.f.Button8->Enabled());
        Choose(d.removal, 1, Circle);
        EXPECT_TRUE(d.f.Button8->Enabled());
        d.f.FSupplyFanDeleted = deleted;
        d.f.FHasDkRooms = false;
        d.job.Boxes.Answer(LocalQuestion, IDYES);
        const std::string header = d.supply->GetCellEx(5, 1);
        d.Next();
        // A unit out before is given back first; the empty row takes none.
        EXPECT_FALSE(d.f.FSupplyFanDeleted);
        EXPECT_EQ(d.supply->GetCellEx(5, 1), header);  // the header rows are no room
        EXPECT_EQ(d.supply->GetCellEx(5, 2), "0");
        EXPECT_EQ(d.supply->GetCellEx(5, 3), "0");
        EXPECT_EQ(d.f.FCurrentStep, 8);
    }
}

TEST(SupplyRemovalStep, ASecondChoiceClearsTheFirst)
{
    TRemoval d("2", "1");
    ASSERT_EQ(d.removal->GetRowCountEx(), 3);
    Choose(d.removal, 1, Circle);
    EXPECT_EQ(d.removal->GetCellEx(6, 1), Circle);
    Choose(d.removal, 2, Circle);
    EXPECT_EQ(d.removal->GetCellEx(6, 1), "");
    EXPECT_EQ(d.removal->GetCellEx(6, 2), Circle);
    // The empty item changes nothing else.
    Choose(d.removal, 1, "");
    EXPECT_EQ(d.removal->GetCellEx(6, 2), Circle);

    d.Next();
    EXPECT_EQ(d.supply->GetCellEx(5, 2), "2");
    EXPECT_EQ(d.supply->GetCellEx(5, 3), "0");
    EXPECT_EQ(d.supply->GetCellEx(9, 3), "20");
}

TEST(SupplyRemovalStep, TakenAndGivenBackByNext)
{
    TRemoval d("2", "0");
    EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 80);
    Choose(d.removal, 1, Circle);
    ASSERT_TRUE(d.f.FHasDkRooms);
    d.Next();
    EXPECT_EQ(d.supply->GetCellEx(5, 2), "1");
    EXPECT_EQ(d.supply->GetCellEx(9, 2), "40");  // 2 × 20
    EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 60);
    EXPECT_TRUE(d.f.FSupplyFanDeleted);
    // DK rooms: on to the DK step without the local-parts question.
    EXPECT_EQ(d.f.FCurrentStep, 7);
    EXPECT_EQ(d.f.FStepHistory.Strings(d.f.FStepHistory.Count() - 1), "DKファン設計");
    const std::vector<std::string> asked = d.job.Boxes.Texts();
    EXPECT_EQ(std::find(asked.begin(), asked.end(), LocalQuestion), asked.end());
    EXPECT_FALSE(d.f.TabSheet7->TabVisible());

    // Looked at through the bar: the unit stays out, as the later steps count it.
    ClickBar(d.f, "給気ファン削除");
    EXPECT_TRUE(d.f.TabSheet7->TabVisible());
    EXPECT_EQ(d.supply->GetCellEx(5, 2), "1");
    EXPECT_EQ(d.supply->GetCellEx(9, 2), "40");
    EXPECT_TRUE(d.f.FSupplyFanDeleted);
    EXPECT_EQ(d.removal->GetCellEx(6, 1), Circle);
    EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 60);

    // "次へ" again: the unit given back and one off again, not two.
    d.Next();
    EXPECT_EQ(d.supply->GetCellEx(5, 2), "1");
    EXPECT_EQ(d.supply->GetCellEx(9, 2), "40");
    EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 60);

    // The choice taken back: "次へ" returns the unit and takes none.
    ClickBar(d.f, "給気ファン削除");
    d.job.Boxes.Answer(RedesignText, IDYES);
    ASSERT_TRUE(EditCell(d.removal, 6, 1, "").Valid);
    d.Next();
    EXPECT_EQ(d.supply->GetCellEx(5, 2), "2");
    EXPECT_EQ(d.supply->GetCellEx(9, 2), "60");  // 3 × 20
    EXPECT_FALSE(d.f.FSupplyFanDeleted);
    // The totals the exhaust step compares against are those before the removal.
    EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 80);
    EXPECT_EQ(d.f.RezUzevirOraz4->GetCellEx(1, 1), "80 m3/h");
}

// A count typed on the supply page once a unit was removed: the redesign
// question answered yes gives the unit back with the cut, and the row is
// designed with the count typed, not one more.
TEST(SupplyRemovalStep, ACountTypedAfterTheRemovalIsTheRowsCount)
{
    struct Case {
        const char* Typed;
        const char* Airflow;  // リビング's, 20 m³/h a unit
        double Designed;      // with 寝室's 20
    };
    const Case cases[] = {{"0", "20", 40}, {"3", "80", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        TRemoval d("2", "0");
        Choose(d.removal, 1, Circle);
        d.Next();
        ASSERT_EQ(d.supply->GetCellEx(5, 2), "1");
        ASSERT_DOUBLE_EQ(d.f.FDesignSupplyVolume, 60);
        ClickBar(d.f, "給気ファン設計");
        d.job.Boxes.Answer("給気ファン設計から再設計", IDYES);
        d.job.Boxes.Forget();
        const TEditResult typed = EditCell(d.supply, 5, 2, c.Typed);
        ASSERT_EQ(d.job.Boxes.Boxes.size(), 1u);
        EXPECT_TRUE(typed.Valid);
        EXPECT_EQ(d.f.FCurrentStep, 2);
        EXPECT_FALSE(d.f.FSupplyFanDeleted);
        EXPECT_EQ(d.supply->GetCellEx(5, 2), c.Typed);
        EXPECT_EQ(d.supply->GetCellEx(9, 2), c.Airflow);
        EXPECT_DOUBLE_EQ(d.f.FDesignSupplyVolume, c.Designed);
        EXPECT_EQ(d.f.RezUzevirOraz4->GetCellEx(1, 1), FloatToStr(c.Designed) + " m3/h");
    }
}

TEST(SupplyRemovalStep, WithoutDkRoomsTheLocalPartsQuestion)
{
    TRemoval d("1", "0");
    d.f.FHasDkRooms = false;
    Choose(d.removal, 1, Circle);
    d.job.Boxes.Answer(LocalQuestion, IDYES);
    d.Next();
    ASSERT_FALSE(d.job.Boxes.Boxes.empty());
    EXPECT_EQ(d.job.Boxes.Boxes.back().Text, LocalQuestion);
    EXPECT_EQ(d.job.Boxes.Boxes.back().Caption, "確認");
    EXPECT_EQ(d.f.FCurrentStep, 8);
    EXPECT_EQ(d.f.FStepHistory.Strings(d.f.FStepHistory.Count() - 1), "局所換気部材");
    EXPECT_EQ(d.f.FStepHistory.Count(), 6);
    EXPECT_EQ(d.supply->GetCellEx(5, 2), "0");
}

// A floor and room listed twice: a unit comes off only a row that has one to
// spare and goes back only to the rows it came off.
TEST(SupplyRemovalStep, ARoomListedTwice)
{
    struct Case {
        std::string first, second;       // 追加 of the two rows
        std::string firstTaken, secondTaken;
    } cases[] = {
        {"1", "0", "0", "0"},
        {"0", "1", "0", "0"},
        {"2", "1", "1", "0"},  // both rows lose one, as the room has both
    };
    for (const Case& c : cases) {
        TRemoval d(c.first, c.second);
        d.supply->SetCellEx(1, 3, "リビング");
        d.supply->SetCellEx(0, 3, "1階");
        d.Enter();
        const int row = d.removal->GetCellEx(1, 1) == "リビング" ? 1 : 2;
        Choose(d.removal, row, Circle);
        d.Next();
        const std::string where = c.first + "/" + c.second;
        EXPECT_EQ(d.supply->GetCellEx(5, 2), c.firstTaken) << where;
        EXPECT_EQ(d.supply->GetCellEx(5, 3), c.secondTaken) << where;
        // The choice taken back: "次へ" returns the unit to the rows it came off.
        ClickBar(d.f, "給気ファン削除");
        d.job.Boxes.Answer(RedesignText, IDYES);
        ASSERT_TRUE(EditCell(d.removal, 6, row, "").Valid) << where;
        d.Next();
        EXPECT_EQ(d.supply->GetCellEx(5, 2), c.first) << where;
        EXPECT_EQ(d.supply->GetCellEx(5, 3), c.second) << where;
        EXPECT_FALSE(d.f.FSupplyFanDeleted) << where;
    }
}

TEST(SupplyRemovalStep, ChangingAFinishedChoiceAsks)
{
    TRemoval d("2", "1");
    Choose(d.removal, 1, Circle);
    d.Next();
    ASSERT_EQ(d.f.FCurrentStep, 7);
    d.f.RezUzevirOraz13->SetCellEx(1, 1, "台所");
    ClickBar(d.f, "給気ファン削除");

    d.job.Boxes.Answer(RedesignText, IDNO);
    const TEditResult refused = Choose(d.removal, 2, Circle);
    EXPECT_FALSE(refused.Valid);
    EXPECT_EQ(refused.Text, "");
    EXPECT_EQ(d.removal->GetCellEx(6, 1), Circle);  // the room chosen before stays chosen
    EXPECT_EQ(d.f.FCurrentStep, 7);
    EXPECT_EQ(d.f.RezUzevirOraz13->GetCellEx(1, 1), "台所");
    ASSERT_FALSE(d.job.Boxes.Boxes.empty());
    EXPECT_EQ(d.job.Boxes.Boxes.back().Caption, "確認");

    d.job.Boxes.Answer(RedesignText, IDYES);
    const TEditResult accepted = Choose(d.removal, 2, Circle);
    EXPECT_TRUE(accepted.Valid);
    EXPECT_EQ(d.removal->GetCellEx(6, 1), "");
    EXPECT_EQ(d.f.FCurrentStep, 6);
    EXPECT_EQ(d.f.FStepHistory.Strings(d.f.FStepHistory.Count() - 1), "給気ファン削除");
    EXPECT_EQ(d.f.RezUzevirOraz13->GetCellEx(1, 1), "");
    // On the current step no question is asked.
    d.job.Boxes.Forget();
    EditCell(d.removal, 6, 2, "");
    EXPECT_TRUE(d.job.Boxes.Boxes.empty());
}

// ---- A scripted job of type 0 that offers the removal --------------------------------

TEST(SupplyRemovalJob, TakenAndGivenBackByTheExhaustStep)
{
    TJobDriver job{ExhaustHouseMasters()};
    TForm1& f = job.Form();
    f.FPlanTypeFlag = 0;
    SetRooms(f, SmallHouseRooms(), 0.5);  // R 52.5
    EnterSupplyFanStep(f);
    TRezUzevirOraz* supply = f.RezUzevirOraz5;
    ASSERT_TRUE(ChooseInCombo(f.ComboBox4, "シリーズ1"));
    for (int r : {2, 3}) {
        EditCell(supply, 3, r, "給気ファンA");
        EditCell(supply, 4, r, "フードA");
    }
    ASSERT_TRUE(TypeAddedUnits(f, {{2, 3}}));  // S = 4 × 20 + 20
    ASSERT_TRUE(f.Button3->Enabled());
    job.Boxes.Answer("ダクトの設計を行いますか?", IDNO);
    f.Button3->OnClick(f.Button3);
    ASSERT_EQ(f.FCurrentStep, 5);
    f.TabSheet6Show(f.TabSheet6);
    ChooseExhaustFans(f);
    EXPECT_DOUBLE_EQ(f.FDesignExhaustVolume, 75);  // E ≥ R, S − 20 within E ± 30
    TRezUzevirOraz* exhaust = f.RezUzevirOraz10;
    EditCell(exhaust, 5, 3, "1階トイレ");
    EditCell(exhaust, 5, 4, "1階浴室");
    EditCell(exhaust, 5, 5, "1階トイレ");
    ASSERT_TRUE(f.Button7->Enabled());

    job.Boxes.Answer(RemovalQuestion, IDYES);
    f.Button7->OnClick(f.Button7);
    ASSERT_EQ(f.FCurrentStep, 6);
    f.UpdateStepButtons();
    TRezUzevirOraz* removal = f.RezUzevirOraz11;
    ASSERT_EQ(removal->GetCellEx(1, 1), "リビング");
    EXPECT_EQ(removal->GetCellEx(5, 1), "20");
    Choose(removal, 1, Circle);
    f.Button8->OnClick(f.Button8);
    EXPECT_EQ(supply->GetCellEx(5, 2), "2");
    EXPECT_EQ(supply->GetCellEx(9, 2), "60");
    EXPECT_EQ(f.FCurrentStep, 7);
    EXPECT_EQ(f.FStepHistory.Strings(f.FStepHistory.Count() - 1), "DKファン設計");

    // Back to the exhaust step: its "次へ" gives the unit back and offers the
    // removal again on the full supply.
    ClickBar(f, "排気ファン設計");
    job.Boxes.Forget();
    job.Boxes.Answer(RemovalQuestion, IDNO);
    f.Button7->OnClick(f.Button7);
    EXPECT_EQ(supply->GetCellEx(5, 2), "3");
    EXPECT_EQ(supply->GetCellEx(9, 2), "80");
    EXPECT_FALSE(f.FSupplyFanDeleted);
    EXPECT_DOUBLE_EQ(f.FDesignSupplyVolume, 100);
    const std::vector<std::string> asked = job.Boxes.Texts();
    EXPECT_NE(std::find_if(asked.begin(), asked.end(),
                           [](const std::string& t) { return t.find(RemovalQuestion) != std::string::npos; }),
              asked.end());
    EXPECT_EQ(f.FCurrentStep, 7);
}

// The exhaust table changed after the removal clears the choice; the unit
// still comes back at the exhaust step's "次へ" instead of staying lost.
TEST(SupplyRemovalJob, TheUnitComesBackAfterTheChoiceWasCleared)
{
    TJobDriver job{ExhaustHouseMasters()};
    TForm1& f = job.Form();
    f.FPlanTypeFlag = 0;
    SetRooms(f, SmallHouseRooms(), 0.5);
    EnterSupplyFanStep(f);
    TRezUzevirOraz* supply = f.RezUzevirOraz5;
    ASSERT_TRUE(ChooseInCombo(f.ComboBox4, "シリーズ1"));
    for (int r : {2, 3}) {
        EditCell(supply, 3, r, "給気ファンA");
        EditCell(supply, 4, r, "フードA");
    }
    ASSERT_TRUE(TypeAddedUnits(f, {{2, 3}}));
    job.Boxes.Answer("ダクトの設計を行いますか?", IDNO);
    f.Button3->OnClick(f.Button3);
    f.TabSheet6Show(f.TabSheet6);
    ChooseExhaustFans(f);
    TRezUzevirOraz* exhaust = f.RezUzevirOraz10;
    EditCell(exhaust, 5, 3, "1階トイレ");
    EditCell(exhaust, 5, 4, "1階浴室");
    EditCell(exhaust, 5, 5, "1階トイレ");
    job.Boxes.Answer(RemovalQuestion, IDYES);
    f.Button7->OnClick(f.Button7);
    ASSERT_EQ(f.FCurrentStep, 6);
    Choose(f.RezUzevirOraz11, 1, Circle);
    f.Button8->OnClick(f.Button8);
    ASSERT_EQ(supply->GetCellEx(5, 2), "2");

    ClickBar(f, "排気ファン設計");
    job.Boxes.Answer("設計済みのデータを変更する場合、排気ファン設計から", IDYES);
    EXPECT_TRUE(EditCell(exhaust, 5, 5, "1階浴室").Valid);
    ASSERT_EQ(f.FCurrentStep, 5);
    EXPECT_EQ(f.RezUzevirOraz11->GetCellEx(6, 1), "");  // the choice is gone
    job.Boxes.Answer(RemovalQuestion, IDNO);
    f.Button7->OnClick(f.Button7);
    EXPECT_EQ(supply->GetCellEx(5, 2), "3");
    EXPECT_EQ(supply->GetCellEx(9, 2), "80");
    EXPECT_FALSE(f.FSupplyFanDeleted);
}

}  // namespace supply_removal_step_test
