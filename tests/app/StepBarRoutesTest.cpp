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
    int Type = 0;                 // 0 first class, 1 positive pressure, 2 both above the need, 4 third class
    bool Duct = false;            // the duct page, with 浴室's duct
    bool Ticked = true;           // that duct ticked
    std::string ExhaustHood = "兼用深型フード100";
    bool RoomLeft = false;        // every up unit in 浴室: トイレ and 洗面所 kept without one
    bool Removal = true;          // yes to a supply fan's removal when offered
    int Added = 2;                // リビング's supply fans beyond the first
    // The exhaust page's other choices, in the order a person makes them:
    // the colour (empty: white where the hood has colours), the medium model
    // that places the up units, a sensor fan in トイレ typed before the large
    // model (1), after every model (2) or before the medium model (3), a
    // large model, the first up unit's room.
    std::string Colour;
    int Sensor = 0;
    std::string SensorModel;      // the sensor fan, the first offered when empty
    int SensorRow = 3;            // its row
    std::string Large;
    bool Small = false;           // the first small model offered, after the others
    bool SmallUnit = false;       // with Small: its unit typed into a free row, in 浴室
    std::string FirstRoom;
    bool Exclude = false;         // はい to excluding the rooms left without a fan
};

// Type 0 with 浴室's duct.
const TJob Full{.Type = 0, .Duct = true, .Removal = true};
// Type 0 without a duct.
const TJob Plain{.Type = 0, .Duct = false, .Removal = true};
// Type 0 without a duct under the square hood, which comes in colours; no removal is taken.
const TJob Square{.Type = 0, .Duct = false, .ExhaustHood = "角型排気フード100", .Removal = false};
// Type 4: supply inlets.
const TJob Inlets{.Type = 4, .Duct = false, .Removal = false};
// Type 0 with the duct page unticked and private rooms left without an exhaust fan.
const TJob Loose{.Type = 0, .Duct = true, .Ticked = false, .RoomLeft = true, .Removal = true};

// The job with its duct ticked or not and another exhaust hood.
TJob With(TJob J, bool Ticked, const char* Hood)
{
    J.Ticked = Ticked;
    J.ExhaustHood = Hood;
    return J;
}

// The job with one of its fields set, as the end of a route.
template <class T>
TJob With(TJob J, T TJob::*Field, T Value)
{
    J.*Field = Value;
    return J;
}

std::vector<TRoom> Rooms()
{
    std::vector<TRoom> rooms = SampleHouseRooms();
    rooms.push_back({"1階", "キッチン", 2.4, 8, true, false, true});
    return rooms;
}

// The first row of the table with an up unit placed.
int FirstUnitRow(TForm1& F)
{
    TRezUzevirOraz* fans = F.RezUzevirOraz10;
    for (int r = 3; r < fans->GetRowCountEx(); ++r)
        if (fans->GetCellEx(6, r) == Circle) return r;
    return -1;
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
        ASSERT_NO_FATAL_FAILURE(Customer(J.Type, false, 0, 0, Rooms()));
        ASSERT_NO_FATAL_FAILURE(Design(J, Quote));
    }

    // From the house page on: its "次へ", the supply page, the duct and on.
    void Design(const TJob& J, std::string& Quote)
    {
        Boxes.Answer(DuctQuestion, J.Duct ? IDYES : IDNO);
        Boxes.Answer(NoTickQuestion, IDYES);
        if (J.Type == 4)
            ASSERT_NO_FATAL_FAILURE(SupplyInlets("フィルター付給気フード100"));
        else
            ASSERT_NO_FATAL_FAILURE(SupplyFans(J.Added, "給気ファン100", "フィルター付給気フード100"));
        if (J.Duct) ASSERT_NO_FATAL_FAILURE(BathDuct(J.Ticked));
        ASSERT_NO_FATAL_FAILURE(ExhaustChoices(J));
        ASSERT_NO_FATAL_FAILURE(ExhaustOn(J, Quote));
    }

    // The exhaust page's hood, its colour (white where it has one), the up
    // models and the sensor fan, in a person's order.
    void ExhaustChoices(const TJob& J)
    {
        TForm1& F = *Form;
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, J.ExhaustHood));
        ExpectExhaustFigures(F, "the hood");
        if (!J.Colour.empty())
            ASSERT_TRUE(ChooseInCombo(F.ComboBox8, J.Colour)) << ::testing::PrintToString(ComboItems(F.ComboBox8));
        else
            ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト") || ChooseInCombo(F.ComboBox8, "-"));
        ExpectExhaustFigures(F, "the colour");
        if (J.Sensor == 3) ASSERT_NO_FATAL_FAILURE(SensorFan(J));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
        ExpectExhaustFigures(F, "the medium model");
        if (J.Sensor == 1) ASSERT_NO_FATAL_FAILURE(SensorFan(J));
        if (!J.Large.empty()) ASSERT_TRUE(ChooseInCombo(F.ComboBox9, J.Large));
        ExpectExhaustFigures(F, "the large model");
        if (J.Small) ASSERT_NO_FATAL_FAILURE(SmallModel());
        if (J.SmallUnit) ASSERT_NO_FATAL_FAILURE(SmallUnit());
        if (J.Sensor == 2) ASSERT_NO_FATAL_FAILURE(SensorFan(J));
    }

    // The first small model the page offers.
    void SmallModel()
    {
        TComboBox* small = Form->ComboBox14;
        small->UserDropDown();
        small->UserCloseUp();
        const std::vector<std::string> offered = ComboItems(small);
        ASSERT_FALSE(offered.empty());
        ASSERT_TRUE(ChooseInCombo(small, offered.front()));
        ExpectExhaustFigures(*Form, "the small model");
    }

    // ○ in the small column of the first row holding no unit, the unit in 浴室.
    void SmallUnit()
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        int row = 3;
        while (row < fans->GetRowCountEx() && (!fans->GetCellEx(1, row).empty() || fans->GetCellEx(3, row) == Circle ||
                                               fans->GetCellEx(6, row) == Circle))
            ++row;
        const std::vector<std::string> offered = OpenEditor(fans, 9, row).Items;
        if (std::find(offered.begin(), offered.end(), Circle) == offered.end()) {
            // Where its list offers none (third class), ○ typed is refused and nothing changes.
            const std::vector<std::string> before = PageState(*Form);
            ASSERT_FALSE(EditCell(fans, 9, row, Circle).Valid);
            ASSERT_EQ(PageState(*Form), before);
            ExpectExhaustFigures(*Form, "the small unit refused");
            return;
        }
        ASSERT_TRUE(EditCell(fans, 9, row, Circle).Valid) << Asked();
        ASSERT_EQ(fans->GetCellEx(9, row), Circle);
        ExpectExhaustFigures(*Form, "the small unit");
        ASSERT_TRUE(EditCell(fans, 8, row, "1階浴室").Valid);
        ExpectExhaustFigures(*Form, "the small unit's room");
    }

    // The job's sensor fan (the first the page offers unless told) typed
    // into its row, in トイレ.
    void SensorFan(const TJob& J)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        const int row = J.SensorRow;
        const std::vector<std::string> offered = OpenEditor(fans, 1, row).Items;
        ASSERT_FALSE(offered.empty());
        const std::string model = J.SensorModel.empty() ? offered.front() : J.SensorModel;
        ASSERT_TRUE(EditCell(fans, 1, row, model).Valid) << Asked();
        ExpectExhaustFigures(*Form, "the sensor fan");
        ASSERT_EQ(fans->GetCellEx(1, row), model);
        ASSERT_TRUE(EditCell(fans, 0, row, "1階トイレ").Valid);
        ExpectExhaustFigures(*Form, "the sensor fan's room");
    }

    // From the exhaust page with its hood and models chosen: rooms, "次へ",
    // the removal when offered, the kitchen's DK fan, one local part, the quotation.
    void ExhaustOn(const TJob& J, std::string& Quote)
    {
        TForm1& F = *Form;
        const std::size_t before = Launcher.Opened.size();
        Boxes.Forget();
        // Only a page being designed plans: a look through the bar shows the job as it was.
        if (F.FCurrentStep == 5)
            ExhaustFigures = "band " + F.RezUzevirOraz9->GetCellEx(1, 0) + " S " + FloatToStr(F.FDesignSupplyVolume) +
                             " D " + FloatToStr(F.FDuctExhaustVolume) + " R " + FloatToStr(F.FRequiredVolume);
        // 浴室 has its duct where the job has one.
        std::vector<std::string> rooms = {"1階トイレ", "1階洗面所", "1階浴室", "1階浴室"};
        if (J.RoomLeft) rooms = {"1階浴室", "1階浴室", "1階浴室", "1階浴室"};
        if (!J.FirstRoom.empty()) rooms.front() = J.FirstRoom;
        ExpectExhaustFigures(F, "the exhaust page's choices");
        // A sensor or small unit may leave no up unit to place.
        if ((J.Sensor || J.SmallUnit) && FirstUnitRow(F) < 0)
            ASSERT_TRUE(F.Button7->Enabled()) << "design " << F.FDesignExhaustVolume;
        else
            ASSERT_NO_FATAL_FAILURE(ExhaustRooms(rooms));
        ExpectExhaustFigures(F, "the rooms");
        Boxes.Answer(RoomQuestion, J.Exclude ? IDYES : IDNO);
        Boxes.Answer(AgainQuestion, IDNO);
        Boxes.Answer(RemovalQuestion, J.Removal ? IDYES : IDNO);
        Boxes.Answer(LocalQuestion, IDYES);
        F.Button7->Click();
        RemovalOffered = Asked().find(RemovalQuestion) != std::string::npos;
        ASSERT_EQ(F.PageControl1->ActivePage() == F.TabSheet7, RemovalOffered && J.Removal) << Asked();
        ASSERT_NO_FATAL_FAILURE(LaterSteps(before, Quote));
    }

    // From the removal page, where shown, on: リビング's unit, the kitchen's
    // DK fan, one local part, the quotation.
    void LaterSteps(std::size_t Before, std::string& Quote)
    {
        TForm1& F = *Form;
        if (F.PageControl1->ActivePage() == F.TabSheet7) {
            TRezUzevirOraz* removal = F.RezUzevirOraz11;
            ASSERT_EQ(removal->GetCellEx(1, 1), "リビング");
            ASSERT_TRUE(EditCell(removal, 6, 1, Circle).Valid);
            F.Button8->Click();
        }
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet8) << Asked();
        ASSERT_NO_FATAL_FAILURE(DkRoom("キッチン"));
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet9);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox12, "標準フードシリーズ"));
        ASSERT_TRUE(EditCell(F.RezUzevirOraz14, 1, 1, "台所").Valid);
        ASSERT_TRUE(EditCell(F.RezUzevirOraz14, 3, 1, "角型排気フード100").Valid);
        ASSERT_NE(F.RezUzevirOraz14->GetCellEx(6, 1), "");
        F.Button17->Click();
        ASSERT_NO_FATAL_FAILURE(Quoted(Before, Quote));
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

    using SampleJobSteps::BathDuct;
    using SampleJobSteps::Boxes;
    std::size_t Quotes() const { return Launcher.Opened.size(); }

    bool RemovalOffered = false;  // by the last "次へ" of the exhaust page
    std::string ExhaustFigures;   // what that page planned with and showed before its rooms

    void Answer(const char* Question, int Button) { Boxes.Answer(Question, Button); }
    std::string Asked() const { return ::testing::PrintToString(Boxes.Texts()); }
};

// The sensor fan and large model of the job's exhaust page typed in after the
// finished job; a "○" then typed where the large list offers none (the
// sensor fan took the room) is refused before it moves an up unit.
TJob SensorThenLarge()
{
    TJob j = Full;
    j.Sensor = 1;
    j.SensorModel = "センサー付排気ファン100";
    j.SensorRow = 5;
    j.Large = "排気ファン100スイッチ無";
    return j;
}

// The one sensor fan the route ends with, typed after the models.
TJob SensorOfRowFour()
{
    TJob j = Full;
    j.Sensor = 2;
    j.SensorModel = "排気ファン100スイッチ無";
    j.SensorRow = 4;
    return j;
}

// The sensor fan of 58 in row 4 leaves one up unit of the two: 92 m3/h.
TJob SensorBesideOneUpUnit()
{
    TJob j = SensorOfRowFour();
    j.SensorModel = "センサー付排気ファン100";
    return j;
}

const char* const MoreFans = "これ以上排気ファンを増設する事はできません。";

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
    // A sensor fan over the limit is refused before the redesign question:
    // none is asked, and はい could not discard the later steps.
    {"SensorFanOverTheLimit", SensorBesideOneUpUnit(),
     [](StepBarRoutes& T, TForm1& F) {
         ClickBar(F, "排気ファン設計");
         const int step = F.FCurrentStep;
         T.Answer(Redesign, IDYES);
         EXPECT_FALSE(EditCell(F.RezUzevirOraz10, 1, 5, "排気ファン100スイッチ無").Valid);
         EXPECT_EQ(T.Boxes.Texts(), std::vector<std::string>{MoreFans});
         EXPECT_EQ(F.FCurrentStep, step);
     }},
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
    std::string Name;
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
    ExhaustFigures.clear();
    ASSERT_NO_FATAL_FAILURE(c.Route(*this, *Form, after));
    const std::string routeFigures = ExhaustFigures;
    const bool routeOffered = RemovalOffered;
    StartProgram();
    Boxes.Answer(Redesign, IDNO);
    ASSERT_NO_FATAL_FAILURE(Job(c.Ends, fresh));
    // The exhaust page planned with and showed the fresh job's figures, and
    // its "次へ" offered the removal as the fresh job's did.
    if (!routeFigures.empty()) EXPECT_EQ(routeFigures, ExhaustFigures);
    EXPECT_EQ(routeOffered, RemovalOffered);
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
         ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices(With(Full, false, "兼用深型フード100")));
         T.ExhaustOn(With(Full, false, "兼用深型フード100"), Quote);
     }},
    // 浴室's duct ticked afresh: its fan is noted before the hood the
    // exhaust page noted, as on a fresh job.
    {"DuctTicked", With(Full, false, "兼用深型フード100"), Full,
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "ダクト設計");
         TRezUzevirOraz* duct = F.RezUzevirOraz8;
         for (int r = 1; r < duct->RowCount(); ++r)
             if (duct->GetCellEx(2, r) == "浴室") {
                 duct->SetCheckBoxState(0, r, true);
                 duct->OnCheckBoxClick(duct, 0, r, true);
             }
         F.Button6->Click();
         ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6);
         ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices(Full));
         T.ExhaustOn(Full, Quote);
     }},
    // The exhaust hood whose price is left out of the total gives way to another.
    {"ExhaustHoodChanged", Full, With(Full, true, "角型排気フード100"),
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "排気ファン設計");
         ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices(With(Full, true, "角型排気フード100")));
         T.ExhaustOn(With(Full, true, "角型排気フード100"), Quote);
     }},
    // The white square hood gives way to one without colours: the colour box
    // shows the "-" a fresh job's shows, and the coloured supply hood keeps
    // the colour a fresh job's gets.
    {"ExhaustHoodWithoutColours", Square, Plain,
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "排気ファン設計");
         ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "兼用深型フード100"));
         EXPECT_EQ(ComboItems(F.ComboBox8), std::vector<std::string>{"-"});
         EXPECT_EQ(F.ComboBox8->Text(), "-");
         ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
         T.ExhaustOn(Plain, Quote);
     }},
};
const TChangedCase Exhaust[] = {
    // A fan typed into row 5 after a click on row 4's sensor cell is judged
    // against the empty cell it goes into: 92 − 34 + 53 is above 101, and
    // the fan is refused as a fresh job refuses it, the page as it was.
    {"ASensorFanIsJudgedAgainstItsOwnCell", Full, SensorBesideOneUpUnit(),
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "排気ファン設計");
         TRezUzevirOraz* fans = F.RezUzevirOraz10;
         fans->OnClickCell(fans, 4, 1);
         ASSERT_TRUE(EditCell(fans, 1, 4, "センサー付排気ファン100").Valid) << T.Asked();
         ASSERT_EQ(F.FCurrentStep, 5);
         ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), "92 m3/h");
         fans->OnClickCell(fans, 4, 1);
         const std::vector<std::string> before = PageState(F);
         T.Boxes.Forget();
         EXPECT_FALSE(EditCell(fans, 1, 5, "排気ファン100スイッチ無").Valid);
         EXPECT_EQ(T.Boxes.Texts(), std::vector<std::string>{MoreFans});
         EXPECT_EQ(PageState(F), before);
         ASSERT_TRUE(EditCell(fans, 0, 4, "1階トイレ").Valid);
         T.ExhaustOn(SensorBesideOneUpUnit(), Quote);
     }},
    {"ARefusedUnitMovesNoUpUnit", Full, SensorThenLarge(),
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "排気ファン設計");
         TRezUzevirOraz* fans = F.RezUzevirOraz10;
         ASSERT_TRUE(EditCell(fans, 1, 5, "センサー付排気ファン100").Valid) << T.Asked();
         ASSERT_EQ(F.FCurrentStep, 5);
         ASSERT_TRUE(EditCell(fans, 0, 5, "1階トイレ").Valid);
         ASSERT_TRUE(ChooseInCombo(F.ComboBox9, "排気ファン100スイッチ無"));
         ASSERT_EQ(OpenEditor(fans, 3, 8).Items, std::vector<std::string>{""});
         const std::vector<std::string> before = PageState(F);
         EXPECT_FALSE(EditCell(fans, 3, 8, Circle).Valid);
         EXPECT_EQ(PageState(F), before);
         T.ExhaustOn(SensorThenLarge(), Quote);
     }},
    // A second sensor fan typed and taken out again gives back the up unit
    // its typing took: the page is the one sensor fan's.
    {"ATypedUnitTakenOutGivesBackItsUpUnit", Full, SensorOfRowFour(),
     [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
         ClickBar(F, "排気ファン設計");
         TRezUzevirOraz* fans = F.RezUzevirOraz10;
         ASSERT_TRUE(EditCell(fans, 1, 4, "排気ファン100スイッチ無").Valid) << T.Asked();
         ASSERT_EQ(F.FCurrentStep, 5);
         ASSERT_TRUE(EditCell(fans, 0, 4, "1階トイレ").Valid);
         const std::string oneFan = F.RezUzevirOraz9->GetCellEx(1, 1);
         ASSERT_TRUE(EditCell(fans, 1, 3, "排気ファン80スイッチ無").Valid) << T.Asked();
         ASSERT_TRUE(EditCell(fans, 1, 3, "").Valid);
         EXPECT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), oneFan);
         T.ExhaustOn(SensorOfRowFour(), Quote);
     }},
};
INSTANTIATE_TEST_SUITE_P(Exhaust, ChangedRoute, ::testing::ValuesIn(Exhaust),
                         [](const ::testing::TestParamInfo<TChangedCase>& Info) { return Info.param.Name; });

INSTANTIATE_TEST_SUITE_P(Changed, ChangedRoute, ::testing::ValuesIn(Changed),
                         [](const ::testing::TestParamInfo<TChangedCase>& Info) { return Info.param.Name; });

// ---- Every accepted change, from finished jobs of each system type ----------------------

using TRoute = std::function<void(StepBarRoutes&, TForm1&, std::string&)>;
using TChange = std::function<void(StepBarRoutes&, TForm1&)>;

// A finished job the routes start from, and whether its removal took a unit.
struct TStart {
    const char* Name;
    TJob Job;
    bool Removed;
};

TJob JobOf(int Type, bool Duct, const char* Hood = "兼用深型フード100")
{
    TJob j;
    j.Type = Type;
    j.Duct = Duct;
    j.ExhaustHood = Hood;
    return j;
}

const TStart Starts[] = {
    {"FirstDuctRemoved", Full, true},
    {"FirstRemoved", Plain, true},
    {"FirstSquare", JobOf(0, false, "角型排気フード100"), false},
    {"Positive", JobOf(1, false), false},
    {"PositiveDuct", JobOf(1, true), false},
    // Up units are planned to the required airflow: with one supply fan less
    // that is inside the band.
    {"BothAbove", With(JobOf(2, false), &TJob::Added, 1), false},
    {"BothAboveDuct", With(JobOf(2, true), &TJob::Added, 1), false},
    {"Third", JobOf(4, false), false},
    {"ThirdDuct", JobOf(4, true), false},
};

// Back to the exhaust page, one change there (the redesign question answered yes), then on.
TRoute OnExhaustPage(TChange Change, TJob Ends)
{
    return [Change, Ends](StepBarRoutes& T, TForm1& F, std::string& Quote) {
        ClickBar(F, "排気ファン設計");
        ExpectExhaustFigures(F, "the page shown again");
        ASSERT_NO_FATAL_FAILURE(Change(T, F));
        ExpectExhaustFigures(F, "the change");
        ASSERT_EQ(F.FCurrentStep, 5) << T.Asked();
        T.ExhaustOn(Ends, Quote);
    };
}

TChange Choose(TComboBox* TForm1::*Combo, std::string Item)
{
    return [Combo, Item](StepBarRoutes&, TForm1& F) {
        ASSERT_TRUE(ChooseInCombo(F.*Combo, Item)) << Item;
    };
}

// Back to the supply page (fans or inlets), a change there if any, and its
// "次へ", the duct question answered; the duct, when asked for, and the
// exhaust page made anew.
TRoute SupplyNext(TJob Ends, bool ExhaustNextFirst, TChange Change = nullptr)
{
    return [Ends, ExhaustNextFirst, Change](StepBarRoutes& T, TForm1& F, std::string& Quote) {
        if (ExhaustNextFirst) {
            ClickBar(F, "排気ファン設計");
            T.Answer(RemovalQuestion, IDYES);
            T.Answer(LocalQuestion, IDYES);
            F.Button7->Click();
            ASSERT_NE(F.PageControl1->ActivePage(), F.TabSheet6) << T.Asked();
        }
        ClickBar(F, Ends.Type == 4 ? "給気口設計" : "給気ファン設計");
        if (Change) ASSERT_NO_FATAL_FAILURE(Change(T, F));
        T.Answer(DuctQuestion, Ends.Duct ? IDYES : IDNO);
        (Ends.Type == 4 ? F.Button4 : F.Button3)->Click();
        if (Ends.Duct) ASSERT_NO_FATAL_FAILURE(T.BathDuct(Ends.Ticked));
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6) << T.Asked();
        ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices(Ends));
        T.ExhaustOn(Ends, Quote);
    };
}

std::vector<TChangedCase> RoutesFrom(const TStart& S)
{
    const TJob& j = S.Job;
    const std::string name = S.Name;
    const bool coloured = j.ExhaustHood == "角型排気フード100";
    std::vector<TChangedCase> out;
    auto add = [&](const char* Route, TJob Ends, TRoute R) { out.push_back({name + "_" + Route, j, Ends, R}); };

    // Every change on the exhaust page, accepted.
    const char* other = coloured ? "兼用深型フード100" : "角型排気フード100";
    add("Hood", With(j, &TJob::ExhaustHood, std::string(other)),
        OnExhaustPage(
            [other](StepBarRoutes&, TForm1& F) {
                ASSERT_TRUE(ChooseInCombo(F.ComboBox7, other));
                ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト") || ChooseInCombo(F.ComboBox8, "-"));
            },
            With(j, &TJob::ExhaustHood, std::string(other))));
    const std::string colour = coloured ? "シルバー" : "-";
    add("Colour", With(j, &TJob::Colour, colour),
        OnExhaustPage(Choose(&TForm1::ComboBox8, colour), With(j, &TJob::Colour, colour)));
    add("MediumAgain", j, OnExhaustPage(Choose(&TForm1::ComboBox10, UpFan(false, 0)), j));
    const std::string large = UpFan(false, 1);
    add("Large", With(j, &TJob::Large, large),
        OnExhaustPage(Choose(&TForm1::ComboBox9, large), With(j, &TJob::Large, large)));
    add("Small", With(j, &TJob::Small, true),
        OnExhaustPage([](StepBarRoutes& T, TForm1&) { T.SmallModel(); }, With(j, &TJob::Small, true)));
    // A price-excluded small unit noted before the hood the first "次へ" noted alone.
    const TJob smallUnit = With(With(j, &TJob::Small, true), &TJob::SmallUnit, true);
    add("SmallUnit", smallUnit, OnExhaustPage(
                                    [](StepBarRoutes& T, TForm1&) {
                                        T.SmallModel();
                                        T.SmallUnit();
                                    },
                                    smallUnit));
    const std::string bath = "1階浴室";
    add("RoomCell", With(j, &TJob::FirstRoom, bath),
        OnExhaustPage(
            [bath](StepBarRoutes&, TForm1& F) {
                const int row = FirstUnitRow(F);
                ASSERT_GT(row, 0);
                ASSERT_TRUE(EditCell(F.RezUzevirOraz10, 5, row, bath).Valid);
            },
            With(j, &TJob::FirstRoom, bath)));
    add("SensorAfterTheModel", With(j, &TJob::Sensor, 2),
        OnExhaustPage([j](StepBarRoutes& T, TForm1&) { T.SensorFan(j); }, With(j, &TJob::Sensor, 2)));
    add("SensorBeforeTheModel", With(With(j, &TJob::Sensor, 1), &TJob::Large, large),
        OnExhaustPage(
            [j](StepBarRoutes& T, TForm1& F) {
                ASSERT_NO_FATAL_FAILURE(T.SensorFan(j));
                ASSERT_TRUE(ChooseInCombo(F.ComboBox9, UpFan(false, 1)));
            },
            With(With(j, &TJob::Sensor, 1), &TJob::Large, large)));
    add("SensorBeforeTheMediumModel", With(j, &TJob::Sensor, 3),
        OnExhaustPage(
            [j](StepBarRoutes& T, TForm1& F) {
                ASSERT_NO_FATAL_FAILURE(T.SensorFan(j));
                ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
            },
            With(j, &TJob::Sensor, 3)));

    // Every "次へ" of an earlier page, answered so as to drop or rebuild a later step.
    const TJob ducted = With(With(j, &TJob::Duct, true), &TJob::Ticked, true);
    add("SupplyNextWithoutDuct", With(j, &TJob::Duct, false), SupplyNext(With(j, &TJob::Duct, false), false));
    add("ExhaustNextThenSupplyWithoutDuct", With(j, &TJob::Duct, false),
        SupplyNext(With(j, &TJob::Duct, false), true));
    add("SupplyNextWithDuct", ducted, SupplyNext(ducted, false));
    if (S.Removed) {
        // リビング's count, which shows the unit removed, typed as the job has
        // it: the edit asks the redesign question, the cut gives the unit
        // back once, and the cell keeps what was typed.
        add("SupplyUnitsTyped", j, SupplyNext(j, false, [j](StepBarRoutes& T, TForm1& F) {
                const std::string count = std::to_string(j.Added);
                ASSERT_NE(F.RezUzevirOraz5->GetCellEx(5, 2), count);
                ASSERT_TRUE(TypeAddedUnits(F, {{2, j.Added}}));
                ASSERT_EQ(F.FCurrentStep, 2) << T.Asked();
                ASSERT_EQ(F.RezUzevirOraz5->GetCellEx(5, 2), count);
            }));
    }
    add("HouseNext", j, [j](StepBarRoutes& T, TForm1& F, std::string& Quote) {
        ClickBar(F, "住宅情報");
        T.Design(j, Quote);
    });
    if (j.Duct) {
        add("DuctNext", j, [j](StepBarRoutes& T, TForm1& F, std::string& Quote) {
            ClickBar(F, "ダクト設計");
            F.Button6->Click();
            ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6) << T.Asked();
            ASSERT_NO_FATAL_FAILURE(T.ExhaustChoices(j));
            T.ExhaustOn(j, Quote);
        });
    }
    add("ExhaustNext", j, [j](StepBarRoutes& T, TForm1& F, std::string& Quote) {
        ClickBar(F, "排気ファン設計");
        T.ExhaustOn(j, Quote);
    });
    if (S.Removed) {
        add("RemovalNext", j, [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
            ClickBar(F, Removal);
            T.LaterSteps(T.Quotes(), Quote);
        });
    }
    add("DkNext", j, [](StepBarRoutes& T, TForm1& F, std::string& Quote) {
        ClickBar(F, "DKファン設計");
        T.LaterSteps(T.Quotes(), Quote);
    });
    return out;
}

// The routes from the starts of one system type: a suite each, so that they run side by side.
std::vector<TChangedCase> EveryRoute(int Type)
{
    std::vector<TChangedCase> out;
    for (const TStart& s : Starts)
        if (s.Job.Type == Type)
            for (TChangedCase& c : RoutesFrom(s)) out.push_back(std::move(c));
    return out;
}

std::string RouteName(const ::testing::TestParamInfo<TChangedCase>& Info) { return Info.param.Name; }

INSTANTIATE_TEST_SUITE_P(FirstClass, ChangedRoute, ::testing::ValuesIn(EveryRoute(0)), RouteName);
INSTANTIATE_TEST_SUITE_P(PositivePressure, ChangedRoute, ::testing::ValuesIn(EveryRoute(1)), RouteName);
INSTANTIATE_TEST_SUITE_P(BothAbove, ChangedRoute, ::testing::ValuesIn(EveryRoute(2)), RouteName);
INSTANTIATE_TEST_SUITE_P(ThirdClass, ChangedRoute, ::testing::ValuesIn(EveryRoute(4)), RouteName);

// The starts of the table are the jobs they say: a supply fan removed or not.
TEST_F(StepBarRoutes, TheRouteTableStartsFromJobsWithAndWithoutARemovedSupplyFan)
{
    for (const TStart& s : Starts) {
        std::string quote;
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(Job(s.Job, quote)) << s.Name;
        EXPECT_EQ(Form->FSupplyFanDeleted, s.Removed) << s.Name;
    }
}

// After はい to excluding the rooms left without a fan, the exhaust page
// names the required airflow the quotation uses.
TEST_F(StepBarRoutes, AnExclusionShowsTheRequiredAirflowTheQuotationUses)
{
    TJob j = JobOf(4, false);
    j.RoomLeft = true;
    j.Exclude = true;
    std::string quote;
    ASSERT_NO_FATAL_FAILURE(Job(j, quote));
    ASSERT_NE(Asked().find(RoomQuestion), std::string::npos);
    std::string required;
    ReadSheets(quote, [&](TXLSFile& book) {
        if (book.GetActiveSheetName() == "見積シート") required = VarToStr(book.GetCellValue(53, 9));
    });
    ASSERT_NE(required, "");
    ClickBar(*Form, "排気ファン設計");
    const std::string shown = Form->RezUzevirOraz9->GetCellEx(1, 0);
    EXPECT_NEAR(StrToFloat(shown.substr(0, shown.find(' '))), StrToFloat(required), 0.005)
        << "shown " << shown << ", quoted " << required;
}

}  // namespace step_bar_routes_test
