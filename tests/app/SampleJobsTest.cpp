// One small house on the sample master for every choice of the customer
// page (system type, body switch, up-fan type, frequency), driven through
// the design steps to a written quotation: the sample offers an up fan of
// the chosen type for every choice, so no job stops on the exhaust step.
// Then each system type's job written after a job of another type, against
// the same job on a fresh start.
#include <gtest/gtest.h>

#include <tuple>

#include "SampleJobSteps.h"

namespace sample_jobs_test {

using namespace samplejob;

// System type (customer page item), body switch, up type (0 medium, 1 large), frequency (0 50 Hz, 1 60 Hz).
using TChoice = std::tuple<int, bool, int, int>;

class SampleJob : public SampleJobSteps, public ::testing::WithParamInterface<TChoice> {};

TEST_P(SampleJob, ReachesAWrittenQuotation)
{
    const auto [type, withSwitch, upType, frequency] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Customer(type, withSwitch, upType, frequency));
    std::string model;
    if (type == 3) {
        ASSERT_NO_FATAL_FAILURE(DkFans());
    } else {
        if (type == 4) ASSERT_NO_FATAL_FAILURE(SupplyInlets());
        else ASSERT_NO_FATAL_FAILURE(SupplyFans());
        model = UpFan(withSwitch, upType);
        ASSERT_NO_FATAL_FAILURE(ExhaustFans(model));
    }
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet1) << ::testing::PrintToString(Boxes.Texts());
    ASSERT_EQ(Launcher.Opened.size(), 1u) << ::testing::PrintToString(Boxes.Texts());
    const std::string quote = Launcher.Opened[0];
    ASSERT_TRUE(fs::exists(quote)) << quote;
    const std::vector<std::string> texts = Texts(quote);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "見本様邸"), texts.end());
    if (!model.empty()) {
        const bool named = std::any_of(texts.begin(), texts.end(),
                                       [&](const std::string& t) { return t.find(model) != std::string::npos; });
        EXPECT_TRUE(named) << model << " is not on the quotation";
    }
}

std::string ChoiceName(const ::testing::TestParamInfo<TChoice>& Info)
{
    const auto [type, withSwitch, upType, frequency] = Info.param;
    return std::string(withSwitch ? "Switch" : "NoSwitch") + (upType == 0 ? "Medium" : "Large") +
           (frequency == 0 ? "50Hz" : "60Hz");
}

// A suite for each system type, so that each runs in a process of its own.
#define WENDOLAX_SAMPLE_JOBS(N)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Type##N, SampleJob,                                                            \
                             ::testing::Combine(::testing::Values(N), ::testing::Bool(),                    \
                                                ::testing::Values(0, 1), ::testing::Values(0, 1)),          \
                             ChoiceName)
WENDOLAX_SAMPLE_JOBS(0);
WENDOLAX_SAMPLE_JOBS(1);
WENDOLAX_SAMPLE_JOBS(2);
WENDOLAX_SAMPLE_JOBS(3);
WENDOLAX_SAMPLE_JOBS(4);
#undef WENDOLAX_SAMPLE_JOBS

// A job written after a job of another system type, in the same run of the
// program (the type chosen anew on the customer page), and the same job on a
// fresh start.
struct TAfterCase {
    const char* Name;
    int Before;  // system type of the job before
    int Type;
    bool Ducted;  // the job before has a duct
};

void PrintTo(const TAfterCase& Case, std::ostream* Out) { *Out << Case.Name; }

class JobAfterAnother : public SampleJobSteps, public ::testing::WithParamInterface<TAfterCase> {};

// What a quotation shows depends on its own job alone: the one written after
// another job is the same as the fresh start's, cell for cell. A DK-only job
// passes by the supply, exhaust and duct steps, where the exhaust figures of
// the job before were reset.
TEST_P(JobAfterAnother, GivesTheQuotationOfAFreshStart)
{
    const TAfterCase& c = GetParam();
    quotation::QuoteClock = [] { return 46000.0; };   // one day for every quotation
    std::string fresh, before, after;
    ASSERT_NO_FATAL_FAILURE(WholeJob(c.Type, fresh));
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(WholeJob(c.Before, before, c.Ducted));
    ASSERT_NO_FATAL_FAILURE(SwitchType(c.Type));
    ASSERT_NO_FATAL_FAILURE(WholeJob(c.Type, after));
    const std::vector<std::string> a = Cells(fresh), b = Cells(after);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Missing(b, a), std::vector<std::string>{}) << "only after the other job";
    EXPECT_EQ(Missing(a, b), std::vector<std::string>{}) << "only on a fresh start";
}

// What the page shown holds: its tables' cells, labels, buttons and boxes,
// sorted; and the figures the steps keep.
std::vector<std::string> ShownPage(TForm1& F)
{
    TTabSheet* page = F.PageControl1->ActivePage();
    const auto onPage = [&](TControl* C) {
        for (TWinControl* p = C->Parent(); p; p = p->Parent())
            if (p == page) return true;
        return false;
    };
    std::vector<std::string> out{std::string("page ") + page->Caption()};
    const std::vector<std::string> all = PageState(F);
    for (int i = 0; i < F.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(F.Components(i));
        if (!control || !onPage(control)) continue;
        // PageState's lines of the control: they start with its name.
        const std::string name = control->Name() + " ";
        for (const std::string& line : all)
            if (line.compare(0, name.size(), name) == 0) out.push_back(line);
    }
    for (const std::string& line : all)
        if (line.compare(0, 8, "current ") == 0) out.push_back(line);
    std::sort(out.begin(), out.end());
    return out;
}

// Each page of the job after another shows what it shows on a fresh start,
// as it opens and once its hood series is chosen: none of the job before's
// figures.
TEST_P(JobAfterAnother, ShowsEachPageAsOnAFreshStart)
{
    const TAfterCase& c = GetParam();
    std::vector<std::vector<std::string>> fresh, after;
    std::vector<std::vector<std::string>>* shots = nullptr;
    OnSeen = [&] {
        if (shots) shots->push_back(ShownPage(*Form));
    };
    std::string quote;
    shots = &fresh;
    ASSERT_NO_FATAL_FAILURE(WholeJob(c.Type, quote));
    StartProgram();
    shots = nullptr;
    ASSERT_NO_FATAL_FAILURE(WholeJob(c.Before, quote, c.Ducted));
    ASSERT_NO_FATAL_FAILURE(SwitchType(c.Type));
    shots = &after;
    ASSERT_NO_FATAL_FAILURE(WholeJob(c.Type, quote));
    ASSERT_EQ(after.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE("page shown " + std::to_string(i));
        EXPECT_EQ(Missing(after[i], fresh[i]), std::vector<std::string>{}) << "only after the other job";
        EXPECT_EQ(Missing(fresh[i], after[i]), std::vector<std::string>{}) << "only on a fresh start";
    }
}

const TAfterCase AfterCases[] = {
    {"DkOnlyAfterFirstClass", 0, 3, true},
    {"FirstClassAfterDkOnly", 3, 0, false},
    {"PositivePressureAfterThirdClass", 4, 1, true},
    {"BothAboveRequiredAfterDkOnly", 3, 2, false},
    {"ThirdClassAfterBothAboveRequired", 2, 4, false},
    {"BothAboveRequiredAfterFirstClass", 0, 2, false},
};
INSTANTIATE_TEST_SUITE_P(Types, JobAfterAnother, ::testing::ValuesIn(AfterCases),
                         [](const ::testing::TestParamInfo<TAfterCase>& Info) { return std::string(Info.param.Name); });

// The quantity 見積シート gives the product of that name, empty when not listed.
std::string QuotedQuantity(const std::string& File, const std::string& Name)
{
    std::string quantity;
    ReadSheets(File, [&](TXLSFile& book) {
        if (book.GetActiveSheetName() != "見積シート") return;
        for (int r = 1; r <= 120; ++r)
            if (VarToStr(book.GetCellValue(r, 5)) == Name) quantity = VarToStr(book.GetCellValue(r, 34));  // E, AH
    });
    return quantity;
}

class ExtraSupplyUnit : public SampleJobSteps {};

// A count typed into 追加 past its list, which offers "0" and "1" (one more
// 40 m³/h unit covers リビング's shortfall), is the room's: the list stays,
// the quotation lists the three units, and the exhaust step's "次へ" offers
// a surplus one back through the removal step, whose choice leaves two.
TEST_F(ExtraSupplyUnit, TypedPastTheListIsQuotedAndOfferedBack)
{
    quotation::QuoteClock = [] { return 46000.0; };
    TForm1& F = *Form;
    const std::string fan = "給気ファン100";
    ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
    EnterSupplyFanStep(F);
    ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準フードシリーズ"));
    TRezUzevirOraz* fans = F.RezUzevirOraz5;
    ASSERT_TRUE(EditCell(fans, 3, 2, fan).Valid);
    ASSERT_TRUE(EditCell(fans, 4, 2, "丸型給気フード100").Valid);
    const double unit = F.FDesignSupplyVolume;
    const std::vector<std::string> offered{"0", "1"};
    ASSERT_EQ(OpenEditor(fans, 5, 2).Items, offered);
    Boxes.Forget();
    ASSERT_TRUE(TypeAddedUnits(F, {{2, 2}})) << ::testing::PrintToString(Boxes.Texts());
    EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(F.FDesignSupplyVolume, 3 * unit);
    EXPECT_EQ(OpenEditor(fans, 5, 2).Items, offered);
    ASSERT_TRUE(F.Button3->Enabled());
    F.Button3->Click();
    ASSERT_EQ(F.FCurrentStep, 5);

    // The removal declined: the three units on the quotation.
    const std::size_t before = Launcher.Opened.size();
    Boxes.Forget();
    // The up units the supply asks for, each in a room of the three.
    ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "角型排気フード100"));
    ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト"));
    ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
    ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階トイレ", "1階浴室", "1階洗面所", "1階トイレ", "1階浴室", "1階洗面所"}));
    F.Button7->Click();
    const std::vector<std::string> asked = Boxes.Texts();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                            [](const std::string& t) { return t.find(RemovalQuestion) != std::string::npos; }))
        << ::testing::PrintToString(asked);
    ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(asked);
    EXPECT_EQ(QuotedQuantity(Launcher.Opened.back(), fan), "3");

    // Taken: the removal step lists リビング with one unit's airflow to give back.
    ClickBar(F, "排気ファン設計");
    Boxes.Answer(RemovalQuestion, IDYES);
    F.Button7->Click();
    ASSERT_EQ(F.FCurrentStep, 6) << ::testing::PrintToString(Boxes.Texts());
    TRezUzevirOraz* removal = F.RezUzevirOraz11;
    ASSERT_EQ(removal->GetRowCountEx(), 2);
    EXPECT_EQ(removal->GetCellEx(1, 1), "リビング");
    EXPECT_EQ(removal->GetCellEx(3, 1), fan);
    EXPECT_EQ(removal->GetCellEx(5, 1), FloatToStr(unit));
    const std::vector<std::string> choices = OpenEditor(removal, 6, 1).Items;
    ASSERT_FALSE(choices.empty());
    removal->OnComboChange(removal, 6, 1, 0, choices[0]);
    ASSERT_TRUE(EditCell(removal, 6, 1, choices[0]).Valid);
    ASSERT_TRUE(F.Button8->Enabled());
    F.Button8->Click();
    EXPECT_EQ(fans->GetCellEx(5, 2), "1");
    ASSERT_EQ(Launcher.Opened.size(), before + 2) << ::testing::PrintToString(Boxes.Texts());
    EXPECT_EQ(QuotedQuantity(Launcher.Opened.back(), fan), "2");
}

// A DK-only job whose room needs 60 m³/h: two fans of 同時給排型換気扇
// (DK-100W and DK-50W, 67 m³/h) or one 熱交換型換気扇 (HX-100, 70 m³/h);
// with リビング at 34 m² one DK-100W (45 m³/h for 40.8).
class DkQuotationAfterTwoUnits : public SampleJobSteps, public ::testing::WithParamInterface<bool> {
protected:
    void DkJob(double LivingArea, const std::string& Kind, std::string& Quote)
    {
        std::vector<TRoom> rooms = SampleHouseRooms();
        rooms[0].Area = LivingArea;
        const std::size_t before = Launcher.Opened.size();
        ASSERT_NO_FATAL_FAILURE(Customer(3, false, 0, 0, rooms));
        EnterDkFanStep(*Form);
        ASSERT_NO_FATAL_FAILURE(DkRoom("リビング", Kind));
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        Quote = Launcher.Opened.back();
    }
    // The finished job's DK room given another kind through the bar and quoted again.
    void OtherKind(const std::string& Kind, std::string& Quote)
    {
        TForm1& F = *Form;
        const std::size_t before = Launcher.Opened.size();
        ClickBar(F, "DKファン設計");
        Boxes.Answer("DKファン設計から再設計", IDYES);
        ASSERT_TRUE(EditCell(F.RezUzevirOraz12, 2, 1, Kind).Valid);
        ASSERT_EQ(F.RezUzevirOraz12->GetCellEx(7, 1), "1");
        auto* next = dynamic_cast<TButton*>(F.FindComponent("Button9"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->Enabled());
        next->Click();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        Quote = Launcher.Opened.back();
    }
};

bool Shows(const std::vector<std::string>& Texts, const std::string& Part)
{
    return std::any_of(Texts.begin(), Texts.end(), [&](const std::string& t) { return t.find(Part) != std::string::npos; });
}

// The quotation after one whose DK room had two units reads only its own
// job's units: for a new customer in the same run (one unit in the room of
// the same floor and name) and within the job (another kind chosen through
// the bar), it is the fresh start's quotation, cell for cell.
TEST_P(DkQuotationAfterTwoUnits, GivesTheQuotationOfAFreshStart)
{
    const bool sameJob = GetParam();
    const std::string kind = sameJob ? "熱交換型換気扇" : "同時給排型換気扇";
    const double area = sameJob ? 50 : 34;
    quotation::QuoteClock = [] { return 46000.0; };
    std::string fresh, before, after;
    ASSERT_NO_FATAL_FAILURE(DkJob(area, kind, fresh));
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(DkJob(50, "同時給排型換気扇", before));
    const std::vector<std::string> first = Texts(before);
    ASSERT_TRUE(Shows(first, "DK-100W") && Shows(first, "DK-50W")) << "the first room has two units";
    if (sameJob)
        ASSERT_NO_FATAL_FAILURE(OtherKind(kind, after));
    else
        ASSERT_NO_FATAL_FAILURE(DkJob(area, kind, after));
    EXPECT_FALSE(Shows(Texts(after), "DK-50W"));
    const std::vector<std::string> a = Cells(fresh), b = Cells(after);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Missing(b, a), std::vector<std::string>{}) << "only after the two units";
    EXPECT_EQ(Missing(a, b), std::vector<std::string>{}) << "only on a fresh start";
}

INSTANTIATE_TEST_SUITE_P(Routes, DkQuotationAfterTwoUnits, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return std::string(Info.param ? "OtherKindThroughTheBar" : "NewCustomer");
                         });

}  // namespace sample_jobs_test
