// The DK-fan step through the job driver: the rows the step lists, the
// kind, hood and colour lists, each row's search with its failures, the
// completeness, the redesign question and the ways "次へ" goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComCtrls.h"
#include "ExhaustDriver.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace dk_fan_step_test {

using namespace jobdriver;

namespace {

const std::string Kind1 = "同時給排型換気扇";   // DK1, colours
const std::string Kind2 = "熱交換型換気扇";     // DK2, no colour
const std::string Kind4 = "高気密型換気扇";     // DK4, colours
const std::string Hood1 = "DKフード1";
const std::string Hood2 = "DKフード2";
const std::string LocalQuestion = "局所換気部材の設計を行いますか?";
const std::string NoCombination =
    "必要換気量を満たすファンの組み合わせがありません。\nファン種別・フード・色を確認してください。";
const std::string Mismatch = "[ファン]数と[ファン+フード組合せ]数が一致しません。\n風量マスタデータを確認してください。";

TMasterFixture DkMasters()
{
    TMasterFixture m = ExhaustHouseMasters();
    AddDkMasters(m);
    return m;
}

// The small house at rate 0.5 (キッチン 20 m³ the DK room; type 3 takes
// リビング 50, キッチン 20 and 寝室 40 m³), the DK step entered afresh.
struct TDk {
    TJobDriver job{DkMasters()};
    TForm1& f = job.Form();
    TRezUzevirOraz* dk = f.RezUzevirOraz12;
    explicit TDk(int type = 0)
    {
        f.FPlanTypeFlag = type;
        SetRooms(f, SmallHouseRooms(), 0.5);
        f.FStepHistory.Clear();
        for (const char* step : {"顧客情報", "住宅情報", "DKファン設計"})
            f.FStepHistory.Add(step);
        f.InitDkFanStep(true);
        f.TabSheet8Show(f.TabSheet8);
    }
    // Kind, hood and (unless empty) colour of a row, as the user picks them.
    void Choose(int row, const std::string& kind, const std::string& hood, const std::string& colour = "")
    {
        EditCell(dk, 2, row, kind);
        EditCell(dk, 3, row, hood);
        if (!colour.empty())
            EditCell(dk, 4, row, colour);
    }
    std::vector<std::string> Result(int row) const
    {
        return {dk->GetCellEx(5, row), dk->GetCellEx(7, row), dk->GetCellEx(12, row)};
    }
};

using TCells = std::vector<std::string>;

}  // namespace

TEST(DkFanStep, FreshEntryListsTheDkRoomsWithTheirRequirement)
{
    const struct {
        int Type;
        std::vector<TCells> Rows;  // floor, room, requirement, height, area, volume
    } cases[] = {
        {0, {{"1階", "キッチン", "10", "2.5", "8", "20"}}},
        {3,
         {{"1階", "リビング", "25", "2.5", "20", "50"},
          {"1階", "キッチン", "10", "2.5", "8", "20"},
          {"2階", "寝室", "20", "2.5", "16", "40"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        TDk d(c.Type);
        ASSERT_EQ(d.dk->GetRowCountEx(), static_cast<int>(c.Rows.size()) + 1);
        for (std::size_t i = 0; i < c.Rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            EXPECT_EQ((TCells{d.dk->GetCellEx(0, r), d.dk->GetCellEx(1, r), d.dk->GetCellEx(6, r),
                              d.dk->GetCellEx(8, r), d.dk->GetCellEx(9, r), d.dk->GetCellEx(10, r)}),
                      c.Rows[i]);
        }
        EXPECT_EQ(d.f.FCurrentStep, 7);
        EXPECT_FALSE(d.f.Button9->Enabled());
        EXPECT_TRUE(d.f.TabSheet8->TabVisible());
        // Only the room and the three choices are shown.
        EXPECT_EQ(d.dk->ColCount(), 5);
        EXPECT_EQ(d.dk->GetAllColCount(), 14);
    }
}

TEST(DkFanStep, AFreshEntryRebuildsTheTableTheBarKeepsIt)
{
    TDk d(3);
    d.Choose(1, Kind1, Hood1);
    ASSERT_EQ(d.dk->GetCellEx(5, 1), "30");

    d.f.InitDkFanStep(false);
    EXPECT_EQ(d.dk->GetCellEx(5, 1), "30");
    EXPECT_EQ(d.dk->GetRowCountEx(), 4);

    // Without DK rooms one empty row remains and the step cannot be completed.
    d.f.FPlanTypeFlag = 0;
    d.f.RezUzevirOraz3->SetCellEx(7, 2, "");
    d.f.InitDkFanStep(true);
    EXPECT_EQ(d.dk->GetRowCountEx(), 2);
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(d.dk->GetCellEx(c, 1), "") << c;
    EXPECT_FALSE(d.f.IsDkDesignComplete());
}

TEST(DkFanStep, VolumeAndRateAreConvertedStrictly)
{
    {
        TDk d;
        d.f.RezUzevirOraz3->SetCellEx(4, 2, "20m3");
        EXPECT_THROW(d.f.InitDkFanStep(true), EConvertError);
    }
    {
        TDk d;
        d.f.ComboBox2->SetItemIndex(-1);
        EXPECT_THROW(d.f.InitDkFanStep(true), EConvertError);
    }
    {
        // Through the house step's "次へ" the error reaches the application's display.
        TDk d;
        d.f.FPlanTypeFlag = 3;
        d.f.FCurrentStep = 1;
        d.f.ComboBox2->SetItemIndex(-1);
        d.job.Boxes.Forget();
        d.f.Button2->OnClick(d.f.Button2);
        ASSERT_FALSE(d.job.Boxes.Boxes.empty());
        EXPECT_EQ(d.job.Boxes.Boxes.back().Text, "'' is not a valid floating point value.");
        EXPECT_EQ(d.job.Boxes.Boxes.back().Style, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    }
}

TEST(DkFanStep, EditingPermissionAndLists)
{
    TDk d;
    bool can = true;
    for (int c = 0; c < 14; ++c) {
        can = true;
        d.dk->OnCanEditCell(d.dk, 1, c, can);
        EXPECT_EQ(can, c == 2 || c == 3 || c == 4) << c;
    }
    can = true;
    d.dk->OnCanEditCell(d.dk, 0, 2, can);
    EXPECT_FALSE(can);

    // Kinds with an active fan, in master order; hoods of the offered series.
    const TEditorInfo kinds = OpenEditor(d.dk, 2, 1);
    EXPECT_EQ(kinds.Kind, edComboEdit);
    EXPECT_EQ(kinds.Items, (TCells{Kind1, Kind2, Kind4}));
    // The open combo takes the column's width; its list is wider than the margin.
    EXPECT_EQ(d.f.FCellComboWidth, 220);
    EXPECT_GT(d.f.FCellComboDroppedWidth, 6);
    EXPECT_EQ(OpenEditor(d.dk, 3, 1).Items, (TCells{Hood1, Hood2}));
    EXPECT_EQ(OpenEditor(d.dk, 0, 1).Kind, edNormal);

    // Colours: first met, inactive fans too; "-" for a kind without colours.
    const struct {
        std::string Kind;
        TCells Colours;
    } cases[] = {
        {Kind1, {"ホワイト", "ブラック", "レッド"}},
        {Kind4, {"ホワイト", "ブラック"}},
        {Kind2, {"-"}},
        {"なにか", {}},
    };
    for (const auto& c : cases) {
        d.dk->SetCellEx(2, 1, c.Kind);
        EXPECT_EQ(OpenEditor(d.dk, 4, 1).Items, c.Colours) << c.Kind;
    }
}

TEST(DkFanStep, TheKindSetsTheColourAndTheHoodStartsTheSearch)
{
    TDk d;
    EditCell(d.dk, 2, 1, Kind1);
    EXPECT_EQ(d.dk->GetCellEx(4, 1), "ホワイト");
    EXPECT_EQ(d.dk->GetCellEx(5, 1), "");   // no hood, no search
    EditCell(d.dk, 2, 1, Kind2);
    EXPECT_EQ(d.dk->GetCellEx(4, 1), "-");
    EXPECT_TRUE(d.job.Boxes.Boxes.empty());
    // A kind the list does not offer is refused, the row as it was.
    EXPECT_FALSE(EditCell(d.dk, 2, 1, "なにか").Valid);
    EXPECT_EQ(d.dk->GetCellEx(2, 1), Kind2);
    EXPECT_EQ(d.dk->GetCellEx(4, 1), "-");
    EXPECT_EQ(d.job.Boxes.Texts(), std::vector<std::string>{"1階 キッチンの使用するファンは一覧から選択してください。"});
    d.job.Boxes.Forget();

    EditCell(d.dk, 2, 1, Kind1);
    EditCell(d.dk, 3, 1, Hood1);
    EXPECT_EQ(d.Result(1), (TCells{"30", "1", "D1:1,D2:0,"}));
    EXPECT_TRUE(d.f.Button9->Enabled());
    // A colour of its own: only that colour's fans.
    EditCell(d.dk, 4, 1, "ブラック");
    EXPECT_EQ(d.Result(1), (TCells{"45", "1", "D3:1,"}));
    // "ホワイト" takes the fans without a colour and those named so.
    d.Choose(1, Kind4, Hood1, "ホワイト");
    EXPECT_EQ(d.Result(1), (TCells{"40", "1", "E1:1,E2:0,"}));
    // At 60 Hz the other airflow column.
    d.f.FFrequencyFlag = 1;
    d.dk->SetCellEx(6, 1, "50");
    EditCell(d.dk, 2, 1, Kind2);
    EXPECT_EQ(d.Result(1), (TCells{"88", "1", "X1:1,"}));
    EXPECT_TRUE(d.job.Boxes.Boxes.empty());
}

TEST(DkFanStep, SearchResultsByRequirement)
{
    const struct {
        std::string Required;
        TCells Result;
    } cases[] = {
        {"30", {"30", "1", "D1:1,D2:0,"}},       // equality is enough
        {"31", {"60", "1", "D1:0,D2:1,"}},       // one larger unit before two small
        {"61", {"90", "2", "D1:1,D2:1,"}},
        {"450", {"450", "10", "D1:5,D2:5,"}},
        {"0", {"0", "0", "D1:0,D2:0,"}},         // nothing needed, nothing installed
        {"12.5 m3/h", {"30", "1", "D1:1,D2:0,"}},  // the number at the start
    };
    for (const auto& c : cases) {
        TDk d;
        d.dk->SetCellEx(6, 1, c.Required);
        d.Choose(1, Kind1, Hood1);
        EXPECT_EQ(d.Result(1), c.Result) << c.Required;
        EXPECT_TRUE(d.f.Button9->Enabled()) << c.Required;
        EXPECT_TRUE(d.job.Boxes.Boxes.empty()) << c.Required;
        EXPECT_EQ(d.f.RezUzevirOraz37->GetRowCountEx(), 2);
    }
}

TEST(DkFanStep, AFailedSearchEmptiesTheEditedCellAndLeavesTheRow)
{
    const struct {
        const char* What;
        std::string Kind, Hood, Colour, Required;
        int EditedCol;
        std::string Text;
        TMessageBoxKind Box;
    } cases[] = {
        {"kind not in the master", "ない種別", Hood2, "", "10", 3, "ファン種別CDの読み込みに失敗しました",
         mkMessageDialog},
        {"a pair listed twice", Kind1, Hood2, "", "10", 3, Mismatch, mkMessageBox},
        {"a pair missing", Kind1, Hood2, "ブラック", "10", 4, Mismatch, mkMessageBox},
        {"more than five units of each", Kind1, Hood1, "", "451", 3, NoCombination, mkMessageBox},
        {"no active fan of the colour", Kind1, Hood1, "レッド", "10", 4, NoCombination, mkMessageBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDk d;
        // A finished row first: a failure leaves its figures as they were.
        d.Choose(1, Kind1, Hood1);
        ASSERT_TRUE(d.f.Button9->Enabled());
        d.dk->SetCellEx(6, 1, c.Required);
        d.dk->SetCellEx(2, 1, c.Kind);
        d.dk->SetCellEx(3, 1, c.Hood);
        d.dk->SetCellEx(c.EditedCol, 1, "");  // the user's choice is new text
        d.job.Boxes.Forget();
        const std::string value = c.EditedCol == 3 ? c.Hood : c.Colour;
        const TEditResult edit = EditCell(d.dk, c.EditedCol, 1, value);
        EXPECT_TRUE(edit.Valid);
        EXPECT_EQ(edit.Text, "");
        ASSERT_EQ(d.job.Boxes.Boxes.size(), 1u);
        const TJobMessageBoxes::TBox& box = d.job.Boxes.Boxes[0];
        EXPECT_EQ(box.Text, c.Text);
        if (c.Box == mkMessageBox) {
            EXPECT_EQ(box.Caption, "確認");
            EXPECT_EQ(box.Style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        }
        EXPECT_EQ(d.Result(1), (TCells{"30", "1", "D1:1,D2:0,"}));
        EXPECT_FALSE(d.f.FDkDesignComplete);
        EXPECT_FALSE(d.f.Button9->Enabled());
    }
    // A hood the master lacks is no item of the hood list: refused before
    // any search, the finished row as it was.
    TDk d;
    d.Choose(1, Kind1, Hood1);
    d.job.Boxes.Forget();
    EXPECT_FALSE(EditCell(d.dk, 3, 1, "ないフード").Valid);
    EXPECT_EQ(d.dk->GetCellEx(3, 1), Hood1);
    EXPECT_EQ(d.Result(1), (TCells{"30", "1", "D1:1,D2:0,"}));
    EXPECT_TRUE(d.f.Button9->Enabled());
    EXPECT_EQ(d.job.Boxes.Texts(),
              std::vector<std::string>{"1階 キッチンの使用するDKファン専用フードは一覧から選択してください。"});
}

TEST(DkFanStep, CompleteWhenEveryRowIsChosen)
{
    TDk d(3);
    d.Choose(1, Kind1, Hood1);
    d.Choose(2, Kind2, Hood1);
    EXPECT_FALSE(d.f.Button9->Enabled());
    d.Choose(3, Kind1, Hood1);
    EXPECT_TRUE(d.f.Button9->Enabled());
    EXPECT_TRUE(d.f.IsDkDesignComplete());
    // Each of the five columns counts, whatever the row.
    for (int c : {2, 3, 4, 5, 6}) {
        const std::string kept = d.dk->GetCellEx(c, 2);
        d.dk->SetCellEx(c, 2, "");
        EXPECT_FALSE(d.f.IsDkDesignComplete()) << c;
        d.dk->OnEditCellDone(d.dk, c, 2);
        EXPECT_FALSE(d.f.Button9->Enabled()) << c;
        d.dk->SetCellEx(c, 2, kept);
    }
    d.dk->OnEditCellDone(d.dk, 2, 2);
    EXPECT_TRUE(d.f.Button9->Enabled());
}

TEST(DkFanStep, ALaterStepAsksBeforeTheChange)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        TDk d;
        d.Choose(1, Kind1, Hood1);
        d.f.FStepHistory.Add("局所換気部材");
        d.f.FCurrentStep = 8;
        d.f.RezUzevirOraz13->SetCellEx(0, 1, "keep");
        d.f.RezUzevirOraz13->SetCellEx(1, 1, "x");
        d.f.RezUzevirOraz14->SetCellEx(2, 1, "x");
        d.job.Boxes.Answer("DKファン設計から再設計", answer);
        const TEditResult edit = EditCell(d.dk, 4, 1, "ブラック");
        ASSERT_EQ(d.job.Boxes.Boxes.size(), 1u);
        EXPECT_EQ(d.job.Boxes.Boxes[0].Text,
                  "設計済みのデータを変更する場合、DKファン設計から再設計する必要があります。\n再設計を行う場合、"
                  "DKファン設計以降に入力したデータがすべてクリアされます。\n再設計を行ってもよろしいですか?");
        EXPECT_EQ(d.f.RezUzevirOraz13->GetCellEx(0, 1), "keep");
        if (answer == IDNO) {
            EXPECT_FALSE(edit.Valid);
            EXPECT_EQ(edit.Text, "ホワイト");
            EXPECT_EQ(d.f.FCurrentStep, 8);
            EXPECT_EQ(d.f.FStepHistory.Count(), 4);
            EXPECT_EQ(d.f.RezUzevirOraz13->GetCellEx(1, 1), "x");
            EXPECT_EQ(d.Result(1), (TCells{"30", "1", "D1:1,D2:0,"}));
        } else {
            EXPECT_EQ(edit.Text, "ブラック");
            EXPECT_EQ(d.f.FCurrentStep, 7);
            EXPECT_EQ(d.f.FStepHistory.Count(), 3);
            EXPECT_EQ(d.f.RezUzevirOraz13->GetCellEx(1, 1), "");
            EXPECT_EQ(d.f.RezUzevirOraz14->GetCellEx(2, 1), "");
            EXPECT_EQ(d.Result(1), (TCells{"45", "1", "D3:1,"}));
        }
    }
}

TEST(DkFanStep, NextNotesLeftOutPricesOnceAndKeepsTheEarlierSteps)
{
    TDk d(3);
    // Noted by an earlier step before this one was entered.
    d.f.FHasPriceExcluded = true;
    d.f.FPriceExcludedItems.Add("給気ファンA");
    d.f.InitDkFanStep(true);
    d.Choose(1, Kind2, Hood2);  // no X1 with HD2: a failure, the hood stays empty
    d.Choose(1, Kind2, Hood1);
    d.Choose(2, Kind1, Hood1);
    d.Choose(3, Kind1, Hood1);
    // Written by hand: an uncounted fan and a counted one, both left out of
    // the price, and the hood left out of the price.
    d.dk->SetCellEx(12, 2, "E3:0,X1:2,");
    d.dk->SetCellEx(3, 3, Hood2);
    ASSERT_TRUE(d.f.Button9->Enabled());
    d.f.RezUzevirOraz13->SetCellEx(1, 1, "x");
    d.job.Boxes.Forget();
    d.job.Boxes.Answer(LocalQuestion, IDYES);
    d.f.Button9->OnClick(d.f.Button9);
    EXPECT_EQ(d.job.Boxes.Texts(), TCells{LocalQuestion});
    std::vector<std::string> noted;
    for (int i = 0; i < d.f.FPriceExcludedItems.Count(); ++i)
        noted.push_back(d.f.FPriceExcludedItems.Strings(i));
    EXPECT_EQ(noted, (TCells{"給気ファンA", "熱交換ファンX1", "DKフード2"}));
    EXPECT_TRUE(d.f.FHasPriceExcluded);
    EXPECT_EQ(d.f.RezUzevirOraz13->GetCellEx(1, 1), "");
    // On to the local parts.
    EXPECT_EQ(d.f.FCurrentStep, 8);
    EXPECT_FALSE(d.f.TabSheet8->TabVisible());
    EXPECT_EQ(d.f.FStepHistory.Strings(d.f.FStepHistory.Count() - 1), "局所換気部材");
    EXPECT_EQ(d.f.FStepHistory.Count(), 4);

    // Back through the bar and on again: the history is cut first, the names stay once.
    d.f.InitDkFanStep(false);
    d.f.Button9->OnClick(d.f.Button9);
    EXPECT_EQ(d.f.FStepHistory.Count(), 4);
    EXPECT_EQ(d.f.FPriceExcludedItems.Count(), 3);
    // DK choices changed: their former notes go, the earlier step's stays.
    for (int r : {1, 2})
        d.dk->SetCellEx(12, r, "D1:1,");
    d.dk->SetCellEx(3, 3, Hood1);
    d.f.Button9->OnClick(d.f.Button9);
    noted.clear();
    for (int i = 0; i < d.f.FPriceExcludedItems.Count(); ++i)
        noted.push_back(d.f.FPriceExcludedItems.Strings(i));
    EXPECT_EQ(noted, TCells{"給気ファンA"});
    EXPECT_TRUE(d.f.FHasPriceExcluded);
}

TEST(DkFanStep, NextWithoutLocalPartsGoesToTheQuotation)
{
    TDk d;
    d.Choose(1, Kind1, Hood1);
    d.f.FLocalPartsQuoted = true;
    d.job.Boxes.Answer(LocalQuestion, IDNO);
    d.f.Button9->OnClick(d.f.Button9);
    const TCells texts = d.job.Boxes.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), LocalQuestion), texts.end());
    // The quotation is made without the local parts (its writer needs the
    // spreadsheet server, which the test does not give).
    EXPECT_FALSE(d.f.FLocalPartsQuoted);
    EXPECT_NE(d.f.FCurrentStep, 8);
    EXPECT_EQ(d.f.FStepHistory.Count(), 3);
}

// ---- Scripted jobs ---------------------------------------------------------------------

TEST(DkFanJob, TypeZeroThroughTheExhaustStep)
{
    TJobDriver job(DkMasters());
    TForm1& f = job.Form();
    EnterExhaustFanStep(f, 0, 60);
    ChooseExhaustFans(f);
    EditCell(f.RezUzevirOraz10, 5, 3, "1階トイレ");
    EditCell(f.RezUzevirOraz10, 5, 4, "1階浴室");
    ASSERT_TRUE(f.Button7->Enabled());
    f.Button7->OnClick(f.Button7);
    ASSERT_EQ(f.FCurrentStep, 7);
    f.TabSheet8Show(f.TabSheet8);

    TRezUzevirOraz* dk = f.RezUzevirOraz12;
    ASSERT_EQ(dk->GetRowCountEx(), 2);
    EXPECT_EQ(dk->GetCellEx(1, 1), "キッチン");
    EXPECT_EQ(dk->GetCellEx(6, 1), "10");
    EditCell(dk, 2, 1, Kind1);
    EditCell(dk, 3, 1, Hood1);
    EXPECT_EQ(dk->GetCellEx(5, 1), "30");
    EXPECT_EQ(dk->GetCellEx(7, 1), "1");
    EXPECT_EQ(dk->GetCellEx(12, 1), "D1:1,D2:0,");
    EXPECT_TRUE(f.Button9->Enabled());

    job.Boxes.Answer(LocalQuestion, IDYES);
    f.Button9->OnClick(f.Button9);
    EXPECT_EQ(f.FCurrentStep, 8);
    EXPECT_EQ(f.FStepHistory.Strings(f.FStepHistory.Count() - 1), "局所換気部材");
}

TEST(DkFanJob, TypeThreeWithTwoHabitableRooms)
{
    TJobDriver job(DkMasters());
    TForm1& f = job.Form();
    f.FPlanTypeFlag = 3;
    SetRooms(f,
             {{"1階", "リビング", 2.5, 20, true, true, false},
              {"1階", "トイレ", 2.5, 2, true, false, false},
              {"2階", "寝室", 2.4, 10, true, true, false}},
             0.5);
    EnterDkFanStep(f);
    TRezUzevirOraz* dk = f.RezUzevirOraz12;
    ASSERT_EQ(dk->GetRowCountEx(), 3);
    EXPECT_EQ(dk->GetCellEx(1, 1), "リビング");
    EXPECT_EQ(dk->GetCellEx(6, 1), "25");
    EXPECT_EQ(dk->GetCellEx(1, 2), "寝室");
    // 2.4 × 10 in single precision, × 0.5.
    EXPECT_EQ(dk->GetCellEx(6, 2), FloatToStr(StrToFloat(dk->GetCellEx(10, 2)) * 0.5));
    EXPECT_EQ(dk->ColCount(), 5);

    EditCell(dk, 2, 1, Kind1);
    EditCell(dk, 3, 1, Hood1);
    EXPECT_FALSE(f.Button9->Enabled());
    EditCell(dk, 2, 2, Kind2);
    EditCell(dk, 3, 2, Hood1);
    EXPECT_EQ((TCells{dk->GetCellEx(5, 1), dk->GetCellEx(7, 1), dk->GetCellEx(12, 1)}),
              (TCells{"30", "1", "D1:1,D2:0,"}));
    EXPECT_EQ((TCells{dk->GetCellEx(4, 2), dk->GetCellEx(5, 2), dk->GetCellEx(7, 2), dk->GetCellEx(12, 2)}),
              (TCells{"-", "80", "1", "X1:1,"}));
    EXPECT_TRUE(f.Button9->Enabled());

    job.Boxes.Answer(LocalQuestion, IDYES);
    f.Button9->OnClick(f.Button9);
    EXPECT_EQ(f.FCurrentStep, 8);
    EXPECT_EQ(f.FStepHistory.Count(), 4);
    // The fan left out of the price is noted for the quotation.
    EXPECT_EQ(f.FPriceExcludedItems.IndexOf("熱交換ファンX1"), 0);
}

}  // namespace dk_fan_step_test
