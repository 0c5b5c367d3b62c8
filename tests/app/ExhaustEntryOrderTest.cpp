// The exhaust page entered in every order: the same hood, colour, up model
// and units typed by hand, in any order and with a hood change after them,
// on a fresh page, on a page made anew by the duct or supply page's "次へ" of
// a finished job, and on the second job of a run. After every action the
// page's 設計換気量 is the sum of the units its table holds and no row holds
// ○ without a model; the quotation is the one the fresh order writes (hood,
// colour and models first, units after), cell for cell, and a unit that
// order refuses is refused with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SampleJobSteps.h"

namespace exhaust_entry_order_test {

using namespace samplejob;

namespace {

const char* const Square = "角型排気フード100";   // comes in colours
const char* const Deep = "兼用深型フード100";     // without colours: "-"
const char* const SmallModel = "排気ファン100スイッチ兼用";
const char* const Refusal = "これ以上排気ファンを増設する事はできません。";
const char* const AgainQuestion = "もう一度排気ファンの設計をおこないますか?";
const std::string RoomsToGive[] = {"1階トイレ", "1階浴室", "1階洗面所"};

// A unit typed by hand: 'S' a sensor fan model typed into the sensor column,
// 's' ○ in the small column after its model, 'L' ○ in the large column after
// its model, 'l' ○ in the large column with its box opened and closed but no
// model chosen, then the model and ○ again.
struct TUnit {
    char Kind;
    const char* Model = nullptr;  // the sensor fan's
};

const char* const DuctFan = "排気ファン100スイッチ兼用";
// 浴室's duct with this fan exhausts more than the house needs: the page has
// no band to design for and its model boxes are disabled.
const char* const CoveringDuctFan = "排気ファン150ダクト用";

// The entries a route ends with.
struct TEntries {
    const char* Name;
    const char* Hood;
    const char* Colour;  // "-" for a hood without colours: no colour step
    std::vector<TUnit> Units;
    // Chosen first, then changed to Hood after the units (step X).
    const char* FirstHood = nullptr;
    const char* FirstColour = "-";
    // 浴室's duct fan of the jobs these entries are made on: no up model step.
    const char* Covering = nullptr;
    int UpType = 0;      // 1: the large model places the up units
    int TakenOut = -1;   // the unit taken out again after every entry
    int Added = 0;       // リビング's supply units more: a page of more units
    // The one order of the route, where the rooms are given (R) before a
    // later entry: a unit, or B, the model of the box that places no up
    // unit. The fresh order is the same without R, its rooms at the end.
    const char* Order = nullptr;
};

// Sets typed on every way to the page (Again) or on a fresh page only.
// Hoods with colours add a colour step, so sets of two units use the hood
// without colours, except where the hood changes.
struct TEntrySet {
    TEntries Entries;
    bool Again;
};

const TEntrySet Entries[] = {
    {{"Sensor", Square, "シルバー", {{'S', "センサー付排気ファン100"}}}, true},
    {{"Small", Square, "シルバー", {{'s'}}}, true},
    {{"LargeBeforeItsModel", Square, "シルバー", {{'l'}}}, true},
    {{"TwoSensors", Deep, "-", {{'S', "排気ファン100スイッチ無"}, {'S', "センサー付排気ファン100"}}}, true},
    {{"SmallThenSquare", Square, "シルバー", {{'s'}}, Deep}, true},
    {{"SensorThenDeep", Deep, "-", {{'S', SmallModel}}, Square, "ホワイト"}, true},
    {{"SmallSensor", Deep, "-", {{'s'}, {'S', "センサー付排気ファン100"}}}, false},
    {{"SensorLargeBeforeItsModel", Deep, "-", {{'S', "センサー付排気ファン100"}, {'l'}}}, false},
    {{"SmallSensorThenSquare", Square, "シルバー", {{'s'}, {'S', "センサー付排気ファン100"}}, Deep}, false},
    {{"SensorBesideACoveringDuct", Square, "シルバー", {{'S', "センサー付排気ファン100"}}, nullptr, "-", CoveringDuctFan},
     true},
    // 浴室's duct and no up model ever chosen: the sensor fan is judged when
    // the hood comes, whatever the page waits for.
    {{"SensorWithoutAnUpModel", Square, "ホワイト", {{'S', "排気ファン80スイッチ無"}}, nullptr, "-", DuctFan}, true},
    // One large up unit of 53: a unit of 36 takes its place in the narrow
    // band of positive pressure, and the page places a second one below it.
    // Taken out, the unit goes with the one its typing placed.
    {{"SensorTakenOut", Deep, "-", {{'S', SmallModel}}, nullptr, "-", nullptr, 1, 0}, false},
    {{"SmallTakenOut", Deep, "-", {{'s'}}, nullptr, "-", nullptr, 1, 0}, false},
    // Positive pressure at 50 Hz with two supply units more: a sensor fan of
    // 34 typed beside the large up units of 53, and the page places two more
    // below it. The rooms given to them stay through a new plan that places
    // them again: the other box's model, a unit typed and taken out again,
    // or another sensor fan typed over the first one the page placed.
    {{"RoomsThenTheOtherBox", Deep, "-", {{'S', "排気ファン80スイッチ無"}}, nullptr, "-", nullptr, 1, -1, 2, "HMaRB"},
     false},
    {{"RoomsThenASmallUnitTakenOut", Deep, "-", {{'S', "排気ファン80スイッチ無"}, {'s'}}, nullptr, "-", nullptr, 1, 1, 2,
      "HMabR"},
     false},
    {{"RoomsThenAPlacedUnitTypedOver", Deep, "-", {{'S', "排気ファン80スイッチ無"}, {'S', SmallModel}}, nullptr, "-",
      nullptr, 1, -1, 2, "HMaRb"},
     false},
};

// How the exhaust page is reached.
enum class TPage {
    Fresh,       // a new job's supply (or inlet) page "次へ"
    FreshDuct,   // a new job's duct page "次へ"
    DuctNext,    // a finished job with a duct: the duct page's "次へ"
    SupplyNext,  // a finished job with a duct: the supply page's "次へ", いいえ to the duct
    SecondJob,   // a job after a finished one at the other frequency in the same run
};

const char* PageName(TPage Page)
{
    switch (Page) {
    case TPage::Fresh: return "Fresh";
    case TPage::FreshDuct: return "FreshDuct";
    case TPage::DuctNext: return "DuctNext";
    case TPage::SupplyNext: return "SupplyNext";
    default: return "SecondJob";
    }
}

// One route: the job, how its exhaust page is reached, the entries and their
// order: H hood (the first hood where it changes), C its colour, M the up
// model, a and b the units, X the hood change with its colour.
struct TCase {
    int Type;
    int Frequency;
    TPage Page;
    const TEntries* Entries;
    std::string Order;
    std::string Name;
};

void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The order a fresh job is designed in: hood, colour, model, the units (in
// their own order unless told); a route of one order less its rooms and the
// units not told.
std::string FreshOrder(const TEntries& E, std::optional<std::string> Units = std::nullopt)
{
    if (E.Order) {
        std::string order;
        for (char s : std::string(E.Order))
            if (s != 'R' && (s < 'a' || !Units || Units->find(s) != std::string::npos)) order += s;
        return order;
    }
    if (!Units) {
        Units.emplace();
        for (std::size_t u = 0; u < E.Units.size(); ++u) *Units += char('a' + u);
    }
    return std::string("H") + (std::string(E.Colour) == "-" ? "" : "C") + (E.Covering ? "" : "M") + *Units;
}

// Every order of the steps in which the colour follows its hood; the hood
// change last. Again: only those that type a unit before the hood or the
// model, whose figures the page's earlier state could change, and the fresh
// order.
std::vector<std::string> Orders(const TEntries& E, bool Again)
{
    if (E.Order) return {E.Order};
    const char* colour = E.FirstHood ? E.FirstColour : E.Colour;
    std::string steps = std::string("H") + (std::string(colour) == "-" ? "" : "C") + (E.Covering ? "" : "M");
    for (std::size_t u = 0; u < E.Units.size(); ++u) steps += char('a' + u);
    std::sort(steps.begin(), steps.end());
    std::vector<std::string> out;
    do {
        // The units keep their order: the later one gives way where both do not fit.
        if (steps.find('C') < steps.find('H') || steps.find('b') < steps.find('a')) continue;
        const std::size_t first = std::min(steps.find('a'), steps.find('b'));
        const bool early = first < steps.find('H') || (!E.Covering && first < steps.find('M'));
        if (Again && !early && steps != FreshOrder(E)) continue;
        out.push_back(steps + (E.FirstHood ? "X" : ""));
    } while (std::next_permutation(steps.begin(), steps.end()));
    return out;
}

// What a route ended with: the quotation's cells and the page as "次へ" found it.
struct TOutcome {
    std::vector<std::string> Cells;
    std::string Page;
    std::string Log;       // the units refused when typed
    std::string Units;     // the units by their last typing, a person's order of them
    bool Next = false;     // "次へ" enabled, the quotation written
    bool Refused = false;  // the refusal was shown
};

// The fresh orders' outcomes, by job and entries, made once a process.
std::map<std::string, TOutcome>& FreshOutcomes()
{
    static std::map<std::string, TOutcome> outcomes;
    return outcomes;
}

}  // namespace

class ExhaustEntryOrder : public SampleJobSteps, public ::testing::WithParamInterface<TCase> {
protected:
    void SetUp() override
    {
        SampleJobSteps::SetUp();
        quotation::QuoteClock = [] { return 46000.0; };  // one day for every quotation
        Boxes.Answer(CustomerRedesign, IDYES);
    }

    // The supply (or inlet) page, and 浴室's duct with the fan when one is given.
    void Supply(int Type, const char* Fan, int Added = 0)
    {
        Boxes.Answer(DuctQuestion, Fan ? IDYES : IDNO);
        if (Type == 4) ASSERT_NO_FATAL_FAILURE(SupplyInlets());
        else ASSERT_NO_FATAL_FAILURE(SupplyFans(Added));
        if (Fan) ASSERT_NO_FATAL_FAILURE(BathDuct(true, Fan));
        ASSERT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet6) << Asked();
    }

    // A finished job with 浴室's duct whose exhaust page chose the other
    // hood, the up model and the large and small models, so that every unit
    // airflow of the page is another than the route's (a page without a band
    // only its hood and colour).
    void FinishedJob(int Type, int Frequency, const char* Hood, const char* Fan)
    {
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(Customer(Type, false, 0, Frequency));
        ASSERT_NO_FATAL_FAILURE(Supply(Type, Fan));
        const char* other = std::string(Hood) == Square ? Deep : Square;
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, other));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト") || ChooseInCombo(F.ComboBox8, "-"));
        if (F.FExhaustDesignable) {
            ASSERT_TRUE(ChooseInCombo(F.ComboBox9, UpFan(false, 1)));
            ASSERT_TRUE(ChooseInCombo(F.ComboBox14, SmallModel));
            ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
            // Above the band a single unit is not placed, and the page lets the job go on.
            if (F.RezUzevirOraz10->GetCellEx(6, 3) == Circle) ASSERT_NO_FATAL_FAILURE(ExhaustRooms());
        }
        // The rooms left without a fan stay in the job: the route's page plans with the house's airflow.
        Boxes.Answer(RoomQuestion, IDNO);
        Boxes.Answer(AgainQuestion, IDNO);
        const std::size_t before = Launcher.Opened.size();
        F.Button7->Click();
        Boxes.Answer(RoomQuestion, IDYES);
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet1) << Asked();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << Asked();
    }

    // The exhaust page of the case's job, reached as the case says.
    void Reach(const TCase& C)
    {
        TForm1& F = *Form;
        const char* hood = C.Entries->FirstHood ? C.Entries->FirstHood : C.Entries->Hood;
        const char* fan = C.Entries->Covering ? C.Entries->Covering : DuctFan;
        switch (C.Page) {
        case TPage::Fresh:
        case TPage::FreshDuct:
            ASSERT_NO_FATAL_FAILURE(Customer(C.Type, false, C.Entries->UpType, C.Frequency));
            ASSERT_NO_FATAL_FAILURE(Supply(C.Type, C.Page == TPage::FreshDuct ? fan : nullptr, C.Entries->Added));
            break;
        case TPage::DuctNext:
            ASSERT_NO_FATAL_FAILURE(FinishedJob(C.Type, C.Frequency, hood, fan));
            ClickBar(F, "ダクト設計");
            F.Button6->Click();
            break;
        case TPage::SupplyNext:
            ASSERT_NO_FATAL_FAILURE(FinishedJob(C.Type, C.Frequency, hood, fan));
            ClickBar(F, C.Type == 4 ? "給気口設計" : "給気ファン設計");
            Boxes.Answer(DuctQuestion, IDNO);
            (C.Type == 4 ? F.Button4 : F.Button3)->Click();
            break;
        case TPage::SecondJob:
            ASSERT_NO_FATAL_FAILURE(FinishedJob(C.Type, 1 - C.Frequency, hood, fan));
            ASSERT_NO_FATAL_FAILURE(Customer(C.Type, false, 0, C.Frequency));
            ASSERT_NO_FATAL_FAILURE(Supply(C.Type, nullptr));
            break;
        }
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6) << Asked();
    }

    // ○ typed into the select column as a person does: the cell clicked, its
    // list opened, ○ chosen when the list offers it.
    // False when it is not offered or refused.
    bool Mark(int Col, int Row, const std::string& Action)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        fans->OnClickCell(fans, Row, Col);
        const std::vector<std::string> offered = OpenEditor(fans, Col, Row).Items;
        if (std::find(offered.begin(), offered.end(), Circle) == offered.end()) {
            Log += Action + " not offered; ";
            return false;
        }
        if (EditCell(fans, Col, Row, Circle).Valid) return true;
        Log += Action + " refused; ";
        return false;
    }

    void Check(const std::string& Action)
    {
        const std::string faults = ExhaustFiguresFault(*Form);
        if (!faults.empty() && Faults.size() < 6) Faults.push_back("after " + Action + ": " + faults);
    }

    // One step of an order; each action in it is checked.
    void Step(const TEntries& E, char S)
    {
        TForm1& F = *Form;
        auto choose = [&](TComboBox* Combo, const std::string& Item, const std::string& Action) {
            ASSERT_TRUE(ChooseInCombo(Combo, Item)) << Item << " in " << ::testing::PrintToString(ComboItems(Combo));
            Check(Action);
        };
        switch (S) {
        case 'H': return choose(F.ComboBox7, E.FirstHood ? E.FirstHood : E.Hood, "the hood");
        case 'C': return choose(F.ComboBox8, E.FirstHood ? E.FirstColour : E.Colour, "the colour");
        case 'M': return choose(E.UpType ? F.ComboBox9 : F.ComboBox10, UpFan(false, E.UpType), "the up model");
        case 'B':
            return choose(E.UpType ? F.ComboBox10 : F.ComboBox9, UpFan(false, 1 - E.UpType), "the other box's model");
        case 'R': return Rooms(false);
        case 'X':
            ASSERT_NO_FATAL_FAILURE(choose(F.ComboBox7, E.Hood, "the hood change"));
            if (std::string(E.Colour) != "-") ASSERT_NO_FATAL_FAILURE(choose(F.ComboBox8, E.Colour, "its colour"));
            return;
        default: return Unit(E, S - 'a', false);
        }
    }

    // The row a unit is typed into: sensor fans from row 3, small units from
    // row 5, large ones from row 8, each below the one typed before it.
    static int UnitRow(const TEntries& E, int Index)
    {
        auto group = [](char Kind) { return Kind == 'l' ? 'L' : Kind; };
        int row = group(E.Units.at(Index).Kind) == 'S' ? 3 : group(E.Units.at(Index).Kind) == 's' ? 5 : 8;
        for (int u = 0; u < Index; ++u) row += group(E.Units.at(u).Kind) == group(E.Units.at(Index).Kind);
        return row;
    }

    // A unit typed, with its model chosen first for ○; Again: typed once more
    // after it was refused, the model already chosen.
    void Unit(const TEntries& E, int Index, bool Again)
    {
        TForm1& F = *Form;
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        const TUnit& unit = E.Units.at(Index);
        const int row = UnitRow(E, Index);
        const std::string name = std::string("unit ") + char('a' + Index) + (Again ? " again" : "");
        Typed += char('a' + Index);
        if (unit.Kind == 'S') {
            fans->OnClickCell(fans, row, 1);
            const std::vector<std::string> offered = OpenEditor(fans, 1, row).Items;
            ASSERT_NE(std::find(offered.begin(), offered.end(), unit.Model), offered.end())
                << unit.Model << " in " << ::testing::PrintToString(offered);
            Left[Index] = !EditCell(fans, 1, row, unit.Model).Valid;
            if (Left[Index]) Log += name + " refused; ";
            return Check(name + " (" + unit.Model + " in row " + std::to_string(row) + ")");
        }
        const bool small = unit.Kind == 's';
        const int col = small ? 9 : 3;
        const std::string at = name + (small ? " (○ small, row " : " (○ large, row ") + std::to_string(row) + ")";
        if (!Again && unit.Kind == 'l') {
            F.ComboBox9->UserDropDown();
            F.ComboBox9->UserCloseUp();
            Mark(col, row, name + " before its model");
            Check(at + " before its model");
        }
        if (!Again) {
            ASSERT_TRUE(ChooseInCombo(small ? F.ComboBox14 : F.ComboBox9, small ? SmallModel : UpFan(false, 1)));
            Check(name + (small ? "'s small model" : "'s large model"));
        }
        Left[Index] = fans->GetCellEx(col, row) != Circle && !Mark(col, row, name);
        Check(at);
    }

    // The entries in the order, then a room for every unit, "次へ" and the
    // quotation it writes, unless "次へ" stays disabled.
    void Route(const TEntries& E, const std::string& Order, TOutcome& Out)
    {
        TForm1& F = *Form;
        Boxes.Forget();
        Faults.clear();
        Log.clear();
        Typed.clear();
        Given.clear();
        Left.assign(E.Units.size(), false);
        Check("reaching the page");
        // A person refused a unit before the page could take it types it
        // again after each later choice of hood, colour or model, and at the end.
        auto again = [&] {
            for (std::size_t u = 0; u < E.Units.size(); ++u)
                if (Left[u]) ASSERT_NO_FATAL_FAILURE(Unit(E, int(u), true));
        };
        for (char s : Order) {
            ASSERT_NO_FATAL_FAILURE(Step(E, s));
            if (s < 'a') {
                // A unit the page was told to leave out is typed again too.
                NoteLeftOut(E);
                ASSERT_NO_FATAL_FAILURE(again());
            }
        }
        ASSERT_NO_FATAL_FAILURE(again());
        if (E.TakenOut >= 0) ASSERT_NO_FATAL_FAILURE(TakeOut(E, E.TakenOut));
        const std::vector<std::string> shown = Boxes.Texts();
        Out.Refused = std::any_of(shown.begin(), shown.end(),
                                  [](const std::string& t) { return t.find(Refusal) != std::string::npos; });
        Rooms(true);
        Out.Page = Describe();
        Out.Log = Log;
        Out.Units.clear();
        for (std::size_t t = 0; t < Typed.size(); ++t)
            if (Typed.find(Typed[t], t + 1) == std::string::npos) Out.Units += Typed[t];
        Out.Next = F.Button7->Enabled();
        if (!Out.Next) return;
        const std::size_t before = Launcher.Opened.size();
        F.Button7->Click();
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet1) << Asked();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << Asked();
        Out.Cells = Cells(Launcher.Opened.back());
    }

    // A room for every unit, in table order, chosen by the unit's cell: the
    // room given early and the one the fresh order gives at the end are the
    // same. At the end, a unit given its room earlier is not given it again:
    // the page keeps it beside the same model in the same cell.
    void Rooms(bool AtTheEnd)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        for (int r = 3; r < fans->GetRowCountEx(); ++r)
            for (int unit : {1, 3, 6, 9}) {
                const bool held = unit == 1 ? !fans->GetCellEx(1, r).empty() : fans->GetCellEx(unit, r) == Circle;
                if (!held) continue;
                const std::string room = RoomsToGive[(r + unit) % std::size(RoomsToGive)];
                const std::string model = fans->GetCellEx(unit == 1 ? 1 : unit + 1, r);
                const auto earlier = Given.find({unit, r});
                if (AtTheEnd && earlier != Given.end() && earlier->second == model) continue;
                if (fans->GetCellEx(unit - 1, r) != room) EditCell(fans, unit - 1, r, room);
                if (!AtTheEnd) Given[{unit, r}] = model;
                Check("the room of row " + std::to_string(r) + " column " + std::to_string(unit));
            }
    }

    // The unit's cell emptied, where the page holds it; it is no longer one
    // of the person's units.
    void TakeOut(const TEntries& E, int Index)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        const int col = E.Units.at(Index).Kind == 'S' ? 1 : E.Units.at(Index).Kind == 's' ? 9 : 3;
        const int row = UnitRow(E, Index);
        if (!fans->GetCellEx(col, row).empty()) {
            fans->OnClickCell(fans, row, col);
            EXPECT_TRUE(EditCell(fans, col, row, "").Valid);
        }
        std::erase(Typed, char('a' + Index));
        Left[Index] = false;
        Check(std::string("unit ") + char('a' + Index) + " taken out");
    }

    // Marks the units typed so far that the page no longer holds.
    void NoteLeftOut(const TEntries& E)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        for (std::size_t u = 0; u < E.Units.size(); ++u) {
            if (Left[u] || Typed.find(char('a' + u)) == std::string::npos) continue;
            const TUnit& unit = E.Units[u];
            const int row = UnitRow(E, int(u));
            const bool held = unit.Kind == 'S' ? fans->GetCellEx(1, row) == unit.Model
                                               : fans->GetCellEx(unit.Kind == 's' ? 9 : 3, row) == Circle;
            if (!held) {
                Left[u] = true;
                Log += std::string("unit ") + char('a' + u) + " left out; ";
            }
        }
    }

    // The table's units and the page's figure, in a line.
    std::string Describe()
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        std::string out;
        for (int r = 3; r < fans->GetRowCountEx(); ++r) {
            if (!fans->GetCellEx(1, r).empty()) out += "sensor " + fans->GetCellEx(1, r) + " r" + std::to_string(r) + ", ";
            const std::pair<int, const char*> groups[] = {{3, "large"}, {6, "medium"}, {9, "small"}};
            for (const auto& [select, group] : groups)
                if (fans->GetCellEx(select, r) == Circle)
                    out += std::string(group) + " " + fans->GetCellEx(select + 1, r) + " r" + std::to_string(r) + ", ";
        }
        return out + "設計換気量 " + Form->RezUzevirOraz9->GetCellEx(1, 1) + ", band " +
               Form->RezUzevirOraz9->GetCellEx(1, 0);
    }

    // The fresh order's outcome on the job the case's quotation must equal.
    // A unit typed again after another one comes after it, as in a fresh order of Units.
    void Fresh(const TCase& C, const std::string& Units, const TOutcome*& Out)
    {
        const bool duct = C.Page == TPage::DuctNext || C.Page == TPage::FreshDuct;
        const char* fan = !duct ? nullptr : C.Entries->Covering ? C.Entries->Covering : DuctFan;
        const std::string key = std::to_string(C.Type) + "/" + std::to_string(C.Frequency) + "/" +
                                (fan ? fan : "") + "/" + C.Entries->Name + "/" + Units;
        auto found = FreshOutcomes().find(key);
        if (found == FreshOutcomes().end()) {
            StartProgram();
            ASSERT_NO_FATAL_FAILURE(Customer(C.Type, false, C.Entries->UpType, C.Frequency));
            ASSERT_NO_FATAL_FAILURE(Supply(C.Type, fan, C.Entries->Added));
            TEntries plain = *C.Entries;
            plain.FirstHood = nullptr;
            plain.TakenOut = -1;
            for (TUnit& unit : plain.Units)
                if (unit.Kind == 'l') unit.Kind = 'L';
            TOutcome outcome;
            ASSERT_NO_FATAL_FAILURE(Route(plain, FreshOrder(plain, Units), outcome));
            EXPECT_TRUE(Faults.empty()) << "in the fresh order: " << Joined(Faults);
            found = FreshOutcomes().emplace(key, outcome).first;
        }
        Out = &found->second;
    }

    std::string Asked() const { return ::testing::PrintToString(Boxes.Texts()); }

    static std::string Joined(const std::vector<std::string>& Lines)
    {
        std::string out;
        for (const std::string& line : Lines) out += "\n  " + line;
        return out;
    }

    std::vector<std::string> Faults;  // of the page's figures, after each action
    std::string Log;                  // the units not offered or refused
    std::vector<bool> Left;           // by unit: refused when last typed
    std::string Typed;                // the units in the order typed, again included
    std::map<std::pair<int, int>, std::string> Given;  // by unit cell: the model given its room early
};

TEST_P(ExhaustEntryOrder, EndsAsTheFreshOrder)
{
    const TCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Reach(c));
    TOutcome route;
    ASSERT_NO_FATAL_FAILURE(Route(*c.Entries, c.Order, route));
    EXPECT_TRUE(Faults.empty()) << Joined(Faults);
    const TOutcome* fresh = nullptr;
    ASSERT_NO_FATAL_FAILURE(Fresh(c, route.Units, fresh));
    const std::string pages = "\nroute: " + route.Page + "; " + route.Log + "\nfresh order: " + fresh->Page + "; " + fresh->Log;
    if (fresh->Refused) EXPECT_TRUE(route.Refused) << "the fresh order refuses a unit with 「" << Refusal << "」" << pages;
    // Entries a fresh job cannot go on with leave the page as the fresh order does.
    if (!fresh->Next) {
        EXPECT_FALSE(route.Next) << "次へ is enabled where the fresh order leaves it disabled" << pages;
        EXPECT_EQ(route.Page, fresh->Page);
        return;
    }
    ASSERT_TRUE(route.Next) << "次へ stays disabled" << pages;
    const std::vector<std::string> routes = Missing(route.Cells, fresh->Cells, 8), freshs = Missing(fresh->Cells, route.Cells, 8);
    EXPECT_TRUE(routes.empty() && freshs.empty())
        << "the quotation differs: total " << Total(route.Cells) << " against " << Total(fresh->Cells) << pages
        << "\nonly in the route's:" << Joined(routes) << "\nonly in the fresh order's:" << Joined(freshs);
}

namespace {

// Every order of every entry set on the way to the page, for the job of the
// type and frequency. A page made anew after a finished job (Again) takes
// the sets marked so, a fresh page every set of the number of units.
std::vector<TCase> Cases(int Type, int Frequency, TPage Page, std::size_t Units = 0)
{
    const bool again = Page != TPage::Fresh;
    std::vector<TCase> out;
    for (const TEntrySet& set : Entries) {
        const TEntries& e = set.Entries;
        if (again && !set.Again) continue;
        if (Units && e.Units.size() != Units) continue;
        // A duct covering the need is made on the duct page: fresh or again.
        TPage page = Page;
        if (e.Covering && Page == TPage::Fresh) page = TPage::FreshDuct;
        if (e.Covering && page != TPage::FreshDuct && page != TPage::DuctNext) continue;
        for (const std::string& order : Orders(e, again))
            out.push_back({Type, Frequency, page, &e, order, std::string(PageName(page)) + "_" + e.Name + "_" + order});
    }
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& Info) { return Info.param.Name; }

}  // namespace

// A suite for each system type, frequency and way to the page, so that they run side by side.
#define WENDOLAX_ENTRY_ORDERS(Name, Type, Hz, Frequency)                                                           \
    INSTANTIATE_TEST_SUITE_P(Name##Hz##OneUnit, ExhaustEntryOrder,                                                 \
                             ::testing::ValuesIn(Cases(Type, Frequency, TPage::Fresh, 1)), CaseName);              \
    INSTANTIATE_TEST_SUITE_P(Name##Hz##TwoUnits, ExhaustEntryOrder,                                                \
                             ::testing::ValuesIn(Cases(Type, Frequency, TPage::Fresh, 2)), CaseName);              \
    INSTANTIATE_TEST_SUITE_P(Name##Hz##DuctNext, ExhaustEntryOrder,                                                \
                             ::testing::ValuesIn(Cases(Type, Frequency, TPage::DuctNext)), CaseName);              \
    INSTANTIATE_TEST_SUITE_P(Name##Hz##SupplyNext, ExhaustEntryOrder,                                              \
                             ::testing::ValuesIn(Cases(Type, Frequency, TPage::SupplyNext)), CaseName);            \
    INSTANTIATE_TEST_SUITE_P(Name##Hz##SecondJob, ExhaustEntryOrder,                                               \
                             ::testing::ValuesIn(Cases(Type, Frequency, TPage::SecondJob)), CaseName)
WENDOLAX_ENTRY_ORDERS(FirstClass, 0, 50Hz, 0);
WENDOLAX_ENTRY_ORDERS(FirstClass, 0, 60Hz, 1);
WENDOLAX_ENTRY_ORDERS(PositivePressure, 1, 50Hz, 0);
WENDOLAX_ENTRY_ORDERS(PositivePressure, 1, 60Hz, 1);
WENDOLAX_ENTRY_ORDERS(BothAbove, 2, 50Hz, 0);
WENDOLAX_ENTRY_ORDERS(BothAbove, 2, 60Hz, 1);
WENDOLAX_ENTRY_ORDERS(ThirdClass, 4, 50Hz, 0);
WENDOLAX_ENTRY_ORDERS(ThirdClass, 4, 60Hz, 1);
#undef WENDOLAX_ENTRY_ORDERS

}  // namespace exhaust_entry_order_test
