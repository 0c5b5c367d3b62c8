// Routes through the step bar from a finished job of the sample house: a page
// only looked at, a change refused on a page gone back to, a "次へ" whose
// question keeps the person on its page, and changes accepted there. Each
// route ends in a quotation, which must be the quotation of the job the pages
// show, cell for cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SampleJobSteps.h"

namespace step_bar_routes_test {

using namespace samplejob;

namespace {

const char* const NoTickQuestion = "設計にチェックが入っていません。";
const char* const AgainQuestion = "もう一度排気ファンの設計をおこないますか?";
const char* const Redesign = "再設計を行ってもよろしいですか?";
const char* const Removal = "給気ファン削除";
const char* const Local = "局所換気部材";

// A job of the sample house with a DK kitchen, to its local parts and quotation.
struct TJob {
    int Type = 0;                 // 0 first class, 4 third class
    bool Duct = false;            // the duct page, with 浴室's duct
    bool Ticked = true;           // that duct ticked
    std::string ExhaustHood = "兼用深型フード100";
    bool RoomLeft = false;        // every up unit in 浴室: トイレ and 洗面所 kept without one
    bool Removal = true;          // a supply fan's removal offered (and taken)
};

// Type 0 with 浴室's duct.
const TJob Full{0, true, true, "兼用深型フード100", false, true};
// Type 0 without a duct.
const TJob Plain{0, false, true, "兼用深型フード100", false, true};
// Type 0 without a duct under the square hood, which comes in colours; no removal is offered.
const TJob Square{0, false, true, "角型排気フード100", false, false};
// Type 4: supply inlets.
const TJob Inlets{4, false, true, "兼用深型フード100", false, false};
// Type 0 with the duct page unticked and private rooms left without an exhaust fan.
const TJob Loose{0, true, false, "兼用深型フード100", true, true};

// The job with its duct ticked or not and another exhaust hood.
TJob With(TJob J, bool Ticked, const char* Hood)
{
    J.Ticked = Ticked;
    J.ExhaustHood = Hood;
    return J;
}

std::vector<TRoom> Rooms()
{
    std::vector<TRoom> rooms = House();
    rooms.push_back({"1階", "キッチン", 2.4, 8, true, false, true});
    return rooms;
}

// The texts of the design tables and figures the quotation is made of.
std::vector<std::string> PagesOf(TForm1& F)
{
    std::vector<std::string> out;
    const std::pair<const char*, TRezUzevirOraz*> tables[] = {
        {"supply", F.RezUzevirOraz5},   {"inlets", F.RezUzevirOraz6},  {"duct", F.RezUzevirOraz8},
        {"exhaust", F.RezUzevirOraz10}, {"removal", F.RezUzevirOraz11}, {"dk", F.RezUzevirOraz12},
        {"parts150", F.RezUzevirOraz13}, {"parts100", F.RezUzevirOraz14}, {"airflow", F.RezUzevirOraz9},
        {"supplied", F.RezUzevirOraz4}};
    for (const auto& [name, table] : tables)
        for (int r = 0; r < table->GetRowCountEx(); ++r)
            for (int c = 0; c < table->GetAllColCount(); ++c)
                out.push_back(std::string(name) + " R" + std::to_string(r) + "C" + std::to_string(c) + " " +
                              table->GetCellEx(c, r));
    for (TComboBox* combo : {F.ComboBox4, F.ComboBox5, F.ComboBox6, F.ComboBox7, F.ComboBox8, F.ComboBox9,
                             F.ComboBox10, F.ComboBox14})
        out.push_back(combo->Name() + " " + combo->Text());
    out.push_back("figures E " + FloatToStr(F.FDesignExhaustVolume) + " D " + FloatToStr(F.FDuctExhaustVolume) +
                  " S " + FloatToStr(F.FDesignSupplyVolume));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

class StepBarRoutes : public SampleJobSteps {
public:
    void SetUp() override
    {
        SampleJobSteps::SetUp();
        quotation::QuoteClock = [] { return 46000.0; };  // one day for every quotation
        Boxes.Answer(Redesign, IDNO);
    }

    // The job from the customer page to its quotation, the window back on the
    // customer page.
    void Job(const TJob& J, std::string& Quote)
    {
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(Customer(J.Type, false, 0, 0, Rooms()));
        Boxes.Answer(DuctQuestion, J.Duct ? IDYES : IDNO);
        Boxes.Answer(NoTickQuestion, IDYES);
        if (J.Type == 4)
            ASSERT_NO_FATAL_FAILURE(SupplyInlets("フィルター付給気フード100"));
        else
            ASSERT_NO_FATAL_FAILURE(SupplyFans(2, "給気ファン100", "フィルター付給気フード100"));
        if (J.Duct) ASSERT_NO_FATAL_FAILURE(BathDuct(J.Ticked));
        ASSERT_NO_FATAL_FAILURE(ExhaustChoices(J.ExhaustHood));
        ASSERT_NO_FATAL_FAILURE(ExhaustOn(J, Quote));
    }

    // The exhaust page's hood, its colour (white where it has one) and the up model.
    void ExhaustChoices(const std::string& Hood)
    {
        TForm1& F = *Form;
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, Hood));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト") || ChooseInCombo(F.ComboBox8, "-"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
    }

    // From the exhaust page with its hood and models chosen: rooms, "次へ",
    // the removal when offered, the kitchen's DK fan, one local part, the quotation.
    void ExhaustOn(const TJob& J, std::string& Quote)
    {
        TForm1& F = *Form;
        const std::size_t before = Launcher.Opened.size();
        // 浴室 has its duct where the job has one.
        if (J.RoomLeft)
            ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階浴室", "1階浴室", "1階浴室", "1階浴室"}));
        else
            ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階トイレ", "1階洗面所", "1階浴室", "1階浴室"}));
        Boxes.Answer(RoomQuestion, IDNO);
        Boxes.Answer(AgainQuestion, IDNO);
        Boxes.Answer(RemovalQuestion, IDYES);
        Boxes.Answer(LocalQuestion, IDYES);
        F.Button7->Click();
        ASSERT_EQ(F.PageControl1->ActivePage() == F.TabSheet7, J.Removal) << ::testing::PrintToString(Boxes.Texts());
        if (J.Removal) {
            TRezUzevirOraz* removal = F.RezUzevirOraz11;
            ASSERT_EQ(removal->GetCellEx(1, 1), "リビング");
            ASSERT_TRUE(EditCell(removal, 6, 1, Circle).Valid);
            F.Button8->Click();
        }
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet8) << ::testing::PrintToString(Boxes.Texts());
        ASSERT_NO_FATAL_FAILURE(DkRoom("キッチン"));
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet9);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox12, "標準フードシリーズ"));
        ASSERT_TRUE(EditCell(F.RezUzevirOraz14, 1, 1, "台所").Valid);
        ASSERT_TRUE(EditCell(F.RezUzevirOraz14, 3, 1, "角型排気フード100").Valid);
        ASSERT_NE(F.RezUzevirOraz14->GetCellEx(6, 1), "");
        F.Button17->Click();
        ASSERT_NO_FATAL_FAILURE(Quoted(before, Quote));
    }

    // Ahead through the bar to the last step and its "見積作成".
    void Forward(std::string& Quote)
    {
        const std::size_t before = Launcher.Opened.size();
        ClickBar(*Form, Local);
        Form->Button17->Click();
        ASSERT_NO_FATAL_FAILURE(Quoted(before, Quote));
    }

    void Quoted(std::size_t Before, std::string& Quote)
    {
        ASSERT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet1) << ::testing::PrintToString(Boxes.Texts());
        ASSERT_EQ(Launcher.Opened.size(), Before + 1) << ::testing::PrintToString(Boxes.Texts());
        Quote = Launcher.Opened.back();
    }

    void Answer(const char* Question, int Button) { Boxes.Answer(Question, Button); }
    std::string Asked() const { return ::testing::PrintToString(Boxes.Texts()); }

    void ExpectSameQuotation(const std::string& Route, const std::string& Job)
    {
        const std::vector<std::string> a = Cells(Job), b = Cells(Route);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(Missing(b, a), std::vector<std::string>{})
            << "only after the route; total " << Total(b) << " against " << Total(a);
        EXPECT_EQ(Missing(a, b), std::vector<std::string>{}) << "only in the job's own";
    }

    // The quotation sheet's total (AS10) among a workbook's cells.
    static std::string Total(const std::vector<std::string>& Cells)
    {
        const std::string at = "見積シート!R10C45 ";
        for (const std::string& cell : Cells)
            if (cell.compare(0, at.size(), at) == 0) return cell.substr(at.size());
        return "none";
    }
};

// ---- A page looked at, a change refused, a "次へ" that stays -------------------------

// A route from the finished job that must leave the job as it was.
struct TKeptCase {
    const char* Name;
    TJob Job;
    std::function<void(StepBarRoutes&, TForm1&)> Route;
};

void PrintTo(const TKeptCase& Case, std::ostream* Out) { *Out << Case.Name; }

class KeptRoute : public StepBarRoutes, public ::testing::WithParamInterface<TKeptCase> {};

TEST_P(KeptRoute, QuotesTheJobAsItWas)
{
    const TKeptCase& c = GetParam();
    std::string own, after;
    ASSERT_NO_FATAL_FAILURE(Job(c.Job, own));
    const std::vector<std::string> pages = PagesOf(*Form);
    Boxes.Forget();
    ASSERT_NO_FATAL_FAILURE(c.Route(*this, *Form));
    const std::vector<std::string> now = PagesOf(*Form);
    EXPECT_EQ(Missing(now, pages), std::vector<std::string>{}) << "on the pages only after the route";
    EXPECT_EQ(Missing(pages, now), std::vector<std::string>{}) << "on the pages only before the route";
    ASSERT_NO_FATAL_FAILURE(Forward(after));
    ExpectSameQuotation(after, own);
}

// Goes back to the step through the bar.
std::function<void(StepBarRoutes&, TForm1&)> Look(const char* Step)
{
    return [Step](StepBarRoutes&, TForm1& F) { ClickBar(F, Step); };
}

// Goes back to the step and chooses the item in the combo, the redesign question answered no.
std::function<void(StepBarRoutes&, TForm1&)> Refuse(const char* Step, TComboBox* TForm1::*Combo, const char* Item)
{
    return [Step, Combo, Item](StepBarRoutes&, TForm1& F) {
        ClickBar(F, Step);
        const bool offered = ChooseInCombo(F.*Combo, Item);
        // An empty item: the list opened and closed again without a choice.
        EXPECT_EQ(offered, *Item != 0) << Item << " in " << ::testing::PrintToString(ComboItems(F.*Combo));
    };
}

const TKeptCase LookedAt[] = {
    {"Customer", Full, Look("顧客情報")},
    {"House", Full, Look("住宅情報")},
    {"SupplyFans", Full, Look("給気ファン設計")},
    {"Duct", Full, Look("ダクト設計")},
    {"ExhaustFans", Full, Look("排気ファン設計")},
    {"SupplyFanRemoval", Full, Look(Removal)},
    {"DkFans", Full, Look("DKファン設計")},
    {"SupplyInlets", Inlets, Look("給気口設計")},
};
INSTANTIATE_TEST_SUITE_P(LookedAt, KeptRoute, ::testing::ValuesIn(LookedAt),
                         [](const ::testing::TestParamInfo<TKeptCase>& Info) { return std::string(Info.param.Name); });

const TKeptCase Refused[] = {
    // The series list opened and closed again without a choice.
    {"SupplySeriesListClosed", Full, Refuse("給気ファン設計", &TForm1::ComboBox4, "")},
    {"SupplySeriesChanged", Full, Refuse("給気ファン設計", &TForm1::ComboBox4, "ステンレスフードシリーズ")},
    {"InletSeriesListClosed", Inlets, Refuse("給気口設計", &TForm1::ComboBox5, "")},
    {"InletSeriesChanged", Inlets, Refuse("給気口設計", &TForm1::ComboBox5, "ステンレスフードシリーズ")},
    {"DuctHood", Full, Refuse("ダクト設計", &TForm1::ComboBox6, "兼用深型フード100")},
    {"ExhaustHood", Plain, Refuse("排気ファン設計", &TForm1::ComboBox7, "角型排気フード100")},
    {"SameUpModel", Plain, Refuse("排気ファン設計", &TForm1::ComboBox10, "排気ファン80スイッチ無")},
    {"LargeModel", Plain, Refuse("排気ファン設計", &TForm1::ComboBox9, "排気ファン100スイッチ無")},
    {"HoodColour", Square, Refuse("排気ファン設計", &TForm1::ComboBox8, "シルバー")},
    {"DkKind", Full,
     [](StepBarRoutes&, TForm1& F) {
         ClickBar(F, "DKファン設計");
         EXPECT_FALSE(EditCell(F.RezUzevirOraz12, 2, 1, "熱交換型換気扇").Valid);
     }},
};
INSTANTIATE_TEST_SUITE_P(Refused, KeptRoute, ::testing::ValuesIn(Refused),
                         [](const ::testing::TestParamInfo<TKeptCase>& Info) { return std::string(Info.param.Name); });

const TKeptCase StaysOnItsPage[] = {
    {"DuctWithoutATick", Loose,
     [](StepBarRoutes& T, TForm1& F) {
         ClickBar(F, "ダクト設計");
         T.Answer(NoTickQuestion, IDNO);
         F.Button6->Click();
         EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet5);
         EXPECT_NE(T.Asked().find(NoTickQuestion), std::string::npos);
     }},
    {"ExhaustRoomsLeft", Loose,
     [](StepBarRoutes& T, TForm1& F) {
         ClickBar(F, "排気ファン設計");
         T.Answer(RoomQuestion, IDNO);
         T.Answer(AgainQuestion, IDYES);
         F.Button7->Click();
         EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet6);
         EXPECT_NE(T.Asked().find(AgainQuestion), std::string::npos);
     }},
};
INSTANTIATE_TEST_SUITE_P(StaysOnItsPage, KeptRoute, ::testing::ValuesIn(StaysOnItsPage),
                         [](const ::testing::TestParamInfo<TKeptCase>& Info) { return std::string(Info.param.Name); });

// ---- Changes made on a page gone back to --------------------------------------------

// A change accepted on a finished job's page and the job carried on from it,
// against the job it ends as, made on a fresh start.
struct TChangedCase {
    const char* Name;
    TJob Job;
    TJob Ends;
    std::function<void(StepBarRoutes&, TForm1&, std::string&)> Route;
};

void PrintTo(const TChangedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ChangedRoute : public StepBarRoutes, public ::testing::WithParamInterface<TChangedCase> {};

TEST_P(ChangedRoute, QuotesTheJobItEndsAs)
{
    const TChangedCase& c = GetParam();
    std::string own, after, fresh;
    ASSERT_NO_FATAL_FAILURE(Job(c.Job, own));
    Boxes.Answer(Redesign, IDYES);
    ASSERT_NO_FATAL_FAILURE(c.Route(*this, *Form, after));
    StartProgram();
    Boxes.Answer(Redesign, IDNO);
    ASSERT_NO_FATAL_FAILURE(Job(c.Ends, fresh));
    ExpectSameQuotation(after, fresh);
}

const TChangedCase Changed[] = {
    // 浴室's duct fan, whose price is left out of the total, is gone.
    {"DuctUnticked", Full, With(Full, false, "兼用深型フード100"),
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "ダクト設計");
         TRezUzevirOraz* duct = F.RezUzevirOraz8;
         for (int r = 1; r < duct->RowCount(); ++r)
             if (F.DuctRowTicked(r)) {
                 duct->SetCheckBoxState(0, r, false);
                 duct->OnCheckBoxClick(duct, 0, r, false);
             }
         F.Button6->Click();
         ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6);
         ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices("兼用深型フード100"));
         T.ExhaustOn(With(Full, false, "兼用深型フード100"), Quote);
     }},
    // The exhaust hood whose price is left out of the total gives way to another.
    {"ExhaustHoodChanged", Full, With(Full, true, "角型排気フード100"),
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "排気ファン設計");
         ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices("角型排気フード100"));
         T.ExhaustOn(With(Full, true, "角型排気フード100"), Quote);
     }},
};
INSTANTIATE_TEST_SUITE_P(Changed, ChangedRoute, ::testing::ValuesIn(Changed),
                         [](const ::testing::TestParamInfo<TChangedCase>& Info) { return std::string(Info.param.Name); });

}  // namespace step_bar_routes_test
