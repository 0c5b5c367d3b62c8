// The exhaust step's figures on the quotation of the sample house: the
// designed exhaust airflow whatever the order the units were entered in, and
// the required airflow of a house with a DK room among its private rooms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SampleJobSteps.h"

namespace exhaust_figures_test {

using namespace samplejob;

namespace {

const char* const Hood = "兼用深型フード100";   // up units of 34
const char* const Square = "角型排気フード100";  // up units of 35
const char* const Sensor = "センサー付排気ファン100";   // 58, 59 under the square hood
const char* const SmallFan = "排気ファン100スイッチ兼用";  // 36, 37 under the square hood
const std::string MoreFans = "これ以上排気ファンを増設する事はできません。";
// A unit typed before a choice that the page's new plan leaves out, named.
std::string LeftOut(const std::string& Unit)
{
    return Unit + "を外しました。\n" + MoreFans;
}
const char* const Redesign = "再設計を行ってもよろしいですか?";

// A job of the sample house whose sensor fan is typed before the hood or
// after the up model.
struct TSensorCase {
    const char* Hood;
    const char* Colour;
    const char* Sensor;
    int Added;                 // リビング's supply fans beyond the first
    const char* SupplyFan;
    const char* SupplyHood;
    double E;                  // the designed exhaust airflow either way
};

// The value of one cell of the named sheet, as text.
std::string CellValue(const std::string& File, const std::string& Sheet, int Row, int Col)
{
    std::string value = "no sheet " + Sheet;
    ReadSheets(File, [&](TXLSFile& book) {
        if (book.GetActiveSheetName() == Sheet)
            value = VarToStr(book.GetCellValue(Row, Col));
    });
    return value;
}

}  // namespace

class ExhaustFigures : public SampleJobSteps {
protected:
    void SetUp() override
    {
        SampleJobSteps::SetUp();
        quotation::QuoteClock = [] { return 46000.0; };  // one day for every quotation
    }

    // The sensor fan typed into the exhaust table's first row.
    void TypeSensorFan(const std::string& Model)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        fans->OnClickCell(fans, 3, 1);
        ASSERT_TRUE(EditCell(fans, 1, 3, Model).Valid);
    }

    // The quotation the desktop got from "次へ" with every unit in a room.
    void On(std::string& Quote)
    {
        TForm1& F = *Form;
        const std::size_t before = Launcher.Opened.size();
        EditCell(F.RezUzevirOraz10, 0, 3, "1階浴室");
        ASSERT_NO_FATAL_FAILURE(ExhaustRooms());
        ASSERT_TRUE(F.Button7->Enabled()) << F.FDesignExhaustVolume;
        F.Button7->Click();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        Quote = Launcher.Opened.back();
    }

    // The sample house's job with the sensor fan typed before the hood or
    // after the up model, to its quotation; Table is the page as "次へ" found it.
    void SensorJob(const TSensorCase& C, bool First, std::string& Quote, std::vector<std::string>& Table)
    {
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyFans(C.Added, C.SupplyFan, C.SupplyHood));
        if (First)
            ASSERT_NO_FATAL_FAILURE(TypeSensorFan(C.Sensor));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, C.Hood));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, C.Colour));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
        if (!First)
            ASSERT_NO_FATAL_FAILURE(TypeSensorFan(C.Sensor));
        EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, C.E);
        Table = ExhaustPage();
        ASSERT_NO_FATAL_FAILURE(On(Quote));
    }

public:
    // The sensor fan typed into the row of the exhaust table, as a person
    // types it; false when the page refused it.
    bool TypeSensorAt(int Row, const std::string& Model)
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        fans->OnClickCell(fans, Row, 1);
        const bool valid = EditCell(fans, 1, Row, Model).Valid;
        ExpectExhaustFigures(*Form, Model + " typed in row " + std::to_string(Row));
        return valid;
    }

    // A choice in a box of the exhaust page, and the page's figures after it.
    void Choose(TComboBox* Combo, const std::string& Item)
    {
        ASSERT_TRUE(ChooseInCombo(Combo, Item)) << Item << " in " << ::testing::PrintToString(ComboItems(Combo));
        ExpectExhaustFigures(*Form, Item + " chosen");
    }

    // The first model the small box offers.
    std::string ChooseSmall()
    {
        TComboBox* small = Form->ComboBox14;
        small->UserDropDown();
        small->UserCloseUp();
        const std::vector<std::string> offered = ComboItems(small);
        if (offered.empty()) return std::string();
        Choose(small, offered.front());
        return offered.front();
    }

    // "○" picked from the select column's list of the row, when the list
    // offers it; false when it does not or the page refused it.
    bool PickUnit(int Col, int Row)
    {
        const std::vector<std::string> offered = OpenEditor(Form->RezUzevirOraz10, Col, Row).Items;
        if (std::find(offered.begin(), offered.end(), Circle) == offered.end()) return false;
        return TypeUnit(Col, Row);
    }

    // "○" typed in the select column of the row; false when refused.
    bool TypeUnit(int Col, int Row)
    {
        const bool valid = EditCell(Form->RezUzevirOraz10, Col, Row, Circle).Valid;
        ExpectExhaustFigures(*Form, "○ typed in R" + std::to_string(Row) + "C" + std::to_string(Col));
        return valid;
    }

    // A room for every unit of the table, in the page's order, then "次へ"
    // and the quotation the desktop got.
    void RoomsAndOn(std::string& Quote, const std::vector<std::string>& Rooms = {"1階トイレ", "1階洗面所", "1階浴室",
                                                                                "1階浴室", "1階浴室", "1階浴室"})
    {
        TForm1& F = *Form;
        const std::vector<std::string>& rooms = Rooms;
        std::size_t next = 0;
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        for (int r = 3; r < fans->GetRowCountEx(); ++r) {
            for (int c : {1, 3, 6, 9}) {
                const bool unit = c == 1 ? !fans->GetCellEx(1, r).empty() : fans->GetCellEx(c, r) == Circle;
                if (!unit) continue;
                ASSERT_LT(next, std::size(rooms));
                EditCell(fans, c - 1, r, rooms[next++]);
            }
        }
        ExpectExhaustFigures(F, "the rooms given");
        ASSERT_TRUE(F.Button7->Enabled()) << F.FDesignExhaustVolume << " band " << F.RezUzevirOraz9->GetCellEx(1, 0);
        const std::size_t before = Launcher.Opened.size();
        F.Button7->Click();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        Quote = Launcher.Opened.back();
    }

    // The refusals the page told of.
    std::vector<std::string> Refusals() const
    {
        std::vector<std::string> out;
        for (const auto& box : Boxes.Boxes)
            if (box.Caption == "エラー") out.push_back(box.Text);
        return out;
    }

protected:
    // The designed airflow's text and the exhaust table's data rows.
    std::vector<std::string> ExhaustPage() const
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        std::vector<std::string> cells{Form->RezUzevirOraz9->GetCellEx(1, 1)};
        for (int r = 3; r < fans->GetRowCountEx(); ++r)
            for (int c = 0; c < 11; ++c)
                cells.push_back(fans->GetCellEx(c, r));
        return cells;
    }
};

// The sensor fan typed before the hood stays beside the up units, and the
// page, the designed airflow and the quotation are those of the job that
// typed it after the model.
TEST_F(ExhaustFigures, ASensorFanTypedBeforeTheModelCountsAsOneTypedAfter)
{
    const TSensorCase cases[] = {
        // Two up units of 34 for the supply of 75 beside the fan of 36: 104, inside 105 ～ 45.
        {Hood, "-", "排気ファン100スイッチ兼用", 0, "給気ファン150大風量", "丸型給気フード100", 104},
        // Three up units of 35 for the supply of 108: the fan of 54 brings
        // them to 159, above 138 ～ 78, and one up unit gives way: 124.
        {"角型排気フード100", "シルバー", "排気ファン100スイッチ無", 2, "給気ファン100", "フィルター付給気フード100", 124},
    };
    for (const TSensorCase& c : cases) {
        SCOPED_TRACE(c.Hood);
        std::string first, after;
        std::vector<std::string> firstPage, afterPage;
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(SensorJob(c, true, first, firstPage));
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(SensorJob(c, false, after, afterPage));
        EXPECT_EQ(firstPage, afterPage);
        EXPECT_EQ(CellValue(first, "見積シート", 54, 9), FloatToStr(c.E));
        EXPECT_EQ(CellValue(first, "機材選定表", 63, 8), FloatToStr(c.E));
        EXPECT_EQ(Missing(Cells(first), Cells(after)), std::vector<std::string>{}) << "total " << CellValue(first, "見積シート", 10, 45);
        EXPECT_EQ(Missing(Cells(after), Cells(first)), std::vector<std::string>{}) << "total " << CellValue(after, "見積シート", 10, 45);
    }
}

// トイレ marked DK is a DK room: the room check does not offer to exclude it,
// and the required airflow stays the ventilated non-DK rooms' volume × 0.5.
TEST_F(ExhaustFigures, APrivateRoomMarkedDkKeepsTheRequiredAirflow)
{
    TForm1& F = *Form;
    std::vector<TRoom> rooms = SampleHouseRooms();
    rooms[1].Dk = true;   // トイレ
    ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0, rooms));
    const double required = F.FRequiredVolume;
    ASSERT_NO_FATAL_FAILURE(SupplyFans());
    ASSERT_TRUE(ChooseInCombo(F.ComboBox7, Hood));
    ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "-"));
    ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
    ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階浴室", "1階洗面所", "1階浴室"}));
    const std::size_t before = Launcher.Opened.size();
    Boxes.Forget();
    F.Button7->Click();
    EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{}) << "no room to exclude";
    ASSERT_NO_FATAL_FAILURE(DkRoom("トイレ"));
    ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
    const std::string quote = Launcher.Opened.back();
    EXPECT_EQ(CellValue(quote, "見積シート", 53, 9), FloatToStr(required));
    EXPECT_EQ(CellValue(quote, "機材選定表", 62, 8), FloatToStr(required));
}

// A fresh exhaust page, re-entered through the supply page's "次へ" or the
// next job's, counts nothing of the design before it: a sensor fan typed
// before the hood and the up model places no up unit at the old unit
// airflow and no "○" without a model, and the page shows what its table holds.
TEST_F(ExhaustFigures, AFreshPageCountsNothingOfTheDesignBefore)
{
    const struct {
        const char* Name;
        int Frequency;
        bool NextJob;
        double Sensor;   // its airflow under the deep hood
    } cases[] = {
        {"re-entered", 0, false, 58},
        {"re-entered at 60 Hz", 1, false, 63},
        {"the next job", 0, true, 58},
        {"the next job at 60 Hz", 1, true, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartProgram();
        TForm1& F = *Form;
        Boxes.Answer(Redesign, IDYES);
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, c.Frequency));
        ASSERT_NO_FATAL_FAILURE(SupplyFans());
        ASSERT_NO_FATAL_FAILURE(ExhaustFans(UpFan(false, 0)));
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet1) << ::testing::PrintToString(Boxes.Texts());
        if (c.NextJob) {
            ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, c.Frequency));
            ASSERT_NO_FATAL_FAILURE(SupplyFans());
        } else {
            ClickBar(F, "給気ファン設計");
            F.Button3->Click();
        }
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6) << ::testing::PrintToString(Boxes.Texts());
        ASSERT_TRUE(TypeSensorAt(3, Sensor));
        EXPECT_EQ(ExhaustPage().front(), "0 m3/h");
        EXPECT_TRUE(F.Label19->Visible());
        for (int r = 3; r < F.RezUzevirOraz10->GetRowCountEx(); ++r)
            for (int col : {3, 6, 9})
                EXPECT_EQ(F.RezUzevirOraz10->GetCellEx(col, r), "") << "R" << r << "C" << col;
        // The hood and colour alone: the sensor fan at the hood's airflow, no up unit.
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Hood));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "-"));
        EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, c.Sensor);
        EXPECT_EQ(ExhaustPage().front(), FloatToStr(c.Sensor) + " m3/h");
    }
}

// A sensor fan typed before the hood on a third-class page whose duct covers
// the need is refused when the hood comes, as a fresh page refuses it typed
// after the hood, with the same message: the page, its figures and the
// quotation are those of the fresh order.
TEST_F(ExhaustFigures, ASensorFanTheHoodRefusesIsRefusedWhicheverCameFirst)
{
    std::string quotes[2];
    std::vector<std::string> pages[2], refusals[2];
    for (int sensorFirst : {0, 1}) {
        SCOPED_TRACE(sensorFirst ? "the sensor fan before the hood" : "the hood first");
        StartProgram();
        TForm1& F = *Form;
        // R 70.56 at the rate 0.7: the sensor fan's 59 does not exceed it.
        ASSERT_NO_FATAL_FAILURE(Customer(4, false, 0, 0, SampleHouseRooms(), 0.7));
        Boxes.Answer(DuctQuestion, IDYES);
        ASSERT_NO_FATAL_FAILURE(SupplyInlets());
        ASSERT_NO_FATAL_FAILURE(BathDuct(true, "排気ファン150ダクト用"));
        Boxes.Answer(DuctQuestion, IDNO);
        // The duct's 148 m³/h leave no band: R − D is −77.44.
        ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 0), "-77.44 m3/h");
        ASSERT_TRUE(F.Label58->Visible());
        Boxes.Forget();
        if (sensorFirst) ASSERT_TRUE(TypeSensorAt(3, Sensor));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Square));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "シルバー"));
        if (!sensorFirst) EXPECT_FALSE(TypeSensorAt(3, Sensor));
        refusals[sensorFirst] = Refusals();
        pages[sensorFirst] = ExhaustPage();
        ASSERT_TRUE(F.Button7->Enabled());
        const std::size_t before = Launcher.Opened.size();
        F.Button7->Click();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        quotes[sensorFirst] = Launcher.Opened.back();
    }
    EXPECT_EQ(refusals[0], std::vector<std::string>{MoreFans});
    EXPECT_EQ(refusals[1], std::vector<std::string>{LeftOut(std::string("1行目のセンサー付きファン「") + Sensor + "」")});
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_EQ(CellValue(quotes[1], "見積シート", 54, 9), CellValue(quotes[0], "見積シート", 54, 9));
    EXPECT_EQ(CellValue(quotes[1], "機材選定表", 63, 8), CellValue(quotes[0], "機材選定表", 63, 8));
    EXPECT_EQ(Missing(Cells(quotes[1]), Cells(quotes[0])), std::vector<std::string>{});
    EXPECT_EQ(Missing(Cells(quotes[0]), Cells(quotes[1])), std::vector<std::string>{});
}

// Units of the small box and sensor fans typed before the hood or the up
// model, or before the hood changes, are counted at the hood the page ends
// with, take the up units' place and are refused as when typed after every
// choice: the page, the messages and the quotation are the fresh order's.
TEST_F(ExhaustFigures, UnitsTypedBeforeTheChoicesEndAsTypedAfterThem)
{
    using TSteps = std::function<void(ExhaustFigures&, TForm1&)>;
    const TSteps smallUnit = [](ExhaustFigures& T, TForm1&) {
        ASSERT_EQ(T.ChooseSmall(), SmallFan);
        ASSERT_TRUE(T.TypeUnit(9, 5));
    };
    const TSteps twoFans = [](ExhaustFigures& T, TForm1&) {
        T.TypeSensorAt(3, "排気ファン100スイッチ無");
        T.TypeSensorAt(4, Sensor);
    };
    const TSteps twoFansUpwards = [](ExhaustFigures& T, TForm1&) {
        T.TypeSensorAt(4, Sensor);
        T.TypeSensorAt(3, "排気ファン100スイッチ無");
    };
    // A sensor fan, then the large model and its unit in row 8.
    const TSteps sensorAndLarge = [](ExhaustFigures& T, TForm1& F) {
        T.TypeSensorAt(3, Sensor);
        ASSERT_NO_FATAL_FAILURE(T.Choose(F.ComboBox9, "排気ファン100スイッチ無"));
        T.PickUnit(3, 8);
    };
    const auto choices = [](const char* HoodName, const char* Colour) {
        return TSteps([HoodName, Colour](ExhaustFigures& T, TForm1& F) {
            ASSERT_NO_FATAL_FAILURE(T.Choose(F.ComboBox7, HoodName));
            ASSERT_NO_FATAL_FAILURE(T.Choose(F.ComboBox8, Colour));
        });
    };
    const TSteps medium = [](ExhaustFigures& T, TForm1& F) { ASSERT_NO_FATAL_FAILURE(T.Choose(F.ComboBox10, UpFan(false, 0))); };
    const struct {
        const char* Name;
        int Type;
        bool Duct;
        int Added;               // リビング's supply fans beyond the first
        std::vector<TSteps> Route, Fresh;
        double E;
        const char* SupplyFan = "給気ファン100";   // 36 m³/h with its hood
        const char* DuctFan = "排気ファン100スイッチ兼用";
        std::size_t Refused = 0;   // the fresh order's 「これ以上…」 boxes
        std::vector<std::string> Told = {};   // the route's, naming the units left out
    } cases[] = {
        // Positive pressure, 108 supplied: three up units of 35 and the small
        // unit of 37 are 142, above 108; one up unit gives way: 107.
        {"the small unit before the medium model and the hood", 1, false, 2,
         {smallUnit, medium, choices(Square, "シルバー")}, {choices(Square, "シルバー"), medium, smallUnit}, 107},
        // The same units first planned under the deep hood (36 and 34).
        {"the hood changed after the small unit", 1, false, 2,
         {choices(Hood, "-"), medium, smallUnit, choices(Square, "シルバー")},
         {choices(Square, "シルバー"), medium, smallUnit}, 107},
        // First class with 浴室's duct: the fan of 53 takes one up unit's
        // place (34 + 53) and the sensor fan of 58 is refused.
        {"two fans before the hood and the medium model", 0, true, 2, {twoFans, choices(Hood, "-"), medium},
         {choices(Hood, "-"), medium, twoFans}, 87, "給気ファン100", "排気ファン100スイッチ兼用", 1,
         {LeftOut(std::string("2行目のセンサー付きファン「") + Sensor + "」")}},
        // 72 supplied, two up units of 35: the sensor fan of 59 typed first
        // into the lower row takes one up unit's place (94); the fan of 54
        // typed after it into the row above is refused. Typed the other way
        // round the 54 would stay (89).
        {"two fans typed from the lower row up before the choices", 0, false, 1,
         {twoFansUpwards, choices(Square, "シルバー"), medium}, {choices(Square, "シルバー"), medium, twoFansUpwards}, 94,
         "給気ファン100", "排気ファン100スイッチ兼用", 1, {LeftOut("1行目のセンサー付きファン「排気ファン100スイッチ無」")}},
        // 75 supplied: the sensor fan of 58 takes one of the two up units'
        // place (92); the large unit of 53 would bring 111, above 105: a
        // fresh page's list does not offer it, and it goes.
        {"a sensor fan and a large unit before the hood", 0, false, 0,
         {sensorAndLarge, choices(Hood, "-"), medium}, {choices(Hood, "-"), medium, sensorAndLarge}, 92,
         "給気ファン150大風量", "排気ファン100スイッチ兼用", 0, {LeftOut("6行目の大風量タイプ「排気ファン100スイッチ無」")}},
        // The duct's 148 m³/h leave no band: the sensor fan typed before the
        // hood is refused when it comes, with the fresh page's message.
        {"a sensor fan before the hood on a page without a band", 0, true, 0,
         {[](ExhaustFigures& T, TForm1&) { T.TypeSensorAt(3, Sensor); }, choices(Square, "シルバー")},
         {choices(Square, "シルバー"), [](ExhaustFigures& T, TForm1&) { T.TypeSensorAt(3, Sensor); }}, 0,
         "給気ファン150大風量", "排気ファン150ダクト用", 1, {LeftOut(std::string("1行目のセンサー付きファン「") + Sensor + "」")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string quotes[2];
        std::vector<std::string> pages[2], refusals[2];
        for (int fresh : {0, 1}) {
            SCOPED_TRACE(fresh ? "the fresh order" : "the route");
            StartProgram();
            TForm1& F = *Form;
            ASSERT_NO_FATAL_FAILURE(Customer(c.Type, false, 0, 0));
            Boxes.Answer(DuctQuestion, c.Duct ? IDYES : IDNO);
            ASSERT_NO_FATAL_FAILURE(SupplyFans(c.Added, c.SupplyFan, "フィルター付給気フード100"));
            if (c.Duct) ASSERT_NO_FATAL_FAILURE(BathDuct(true, c.DuctFan));
            Boxes.Answer(DuctQuestion, IDNO);
            Boxes.Forget();
            for (const TSteps& step : fresh ? c.Fresh : c.Route) ASSERT_NO_FATAL_FAILURE(step(*this, F));
            EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, c.E);
            refusals[fresh] = Refusals();
            pages[fresh] = ExhaustPage();
            ASSERT_NO_FATAL_FAILURE(RoomsAndOn(quotes[fresh]));
        }
        EXPECT_EQ(refusals[1], std::vector<std::string>(c.Refused, MoreFans));
        EXPECT_EQ(refusals[0], c.Told);
        EXPECT_EQ(pages[0], pages[1]);
        EXPECT_EQ(CellValue(quotes[0], "見積シート", 54, 9), CellValue(quotes[1], "見積シート", 54, 9));
        EXPECT_EQ(Missing(Cells(quotes[0]), Cells(quotes[1])), std::vector<std::string>{});
        EXPECT_EQ(Missing(Cells(quotes[1]), Cells(quotes[0])), std::vector<std::string>{});
    }
}

// Rooms given with the units before the hood and model: a unit the hood's
// plan keeps keeps its room, one it leaves out goes with its room and is
// named, and a unit without a room keeps "次へ" disabled.
TEST_F(ExhaustFigures, RoomsGivenBeforeTheChoicesFollowTheirUnits)
{
    TForm1& F = *Form;
    ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
    ASSERT_NO_FATAL_FAILURE(SupplyFans(0, "給気ファン150大風量", "フィルター付給気フード100"));
    TRezUzevirOraz* fans = F.RezUzevirOraz10;
    ASSERT_TRUE(TypeSensorAt(3, Sensor));
    ASSERT_TRUE(EditCell(fans, 0, 3, "1階トイレ").Valid);
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox9, "排気ファン100スイッチ無"));
    ASSERT_TRUE(PickUnit(3, 8));
    ASSERT_TRUE(EditCell(fans, 2, 8, "1階浴室").Valid);
    Boxes.Forget();
    // 75 supplied: the sensor fan's 58 stays, the large unit's 53 would pass 105.
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Hood));
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "-"));
    EXPECT_EQ(Refusals(), std::vector<std::string>{LeftOut("6行目の大風量タイプ「排気ファン100スイッチ無」（1階浴室）")});
    EXPECT_EQ(fans->GetCellEx(1, 3), Sensor);
    EXPECT_EQ(fans->GetCellEx(0, 3), "1階トイレ");
    for (int c : {2, 3, 4}) EXPECT_EQ(fans->GetCellEx(c, 8), "") << c;
    EXPECT_FALSE(F.Label13->Visible());
    // The up unit the model places needs its room first.
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox10, UpFan(false, 0)));
    EXPECT_EQ(fans->GetCellEx(0, 3), "1階トイレ");
    EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, 92);
    EXPECT_TRUE(F.Label13->Visible());
    EXPECT_FALSE(F.Button7->Enabled());
    ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階洗面所"}));
    EXPECT_FALSE(F.Label13->Visible());
    // The sensor fan without its room: "次へ" waits for it.
    ASSERT_TRUE(EditCell(fans, 0, 3, "").Valid);
    EXPECT_TRUE(F.Label13->Visible());
    EXPECT_FALSE(F.Button7->Enabled());
    ASSERT_TRUE(EditCell(fans, 0, 3, "1階浴室").Valid);
    EXPECT_TRUE(F.Button7->Enabled());
}

// "○" typed in a box's column before its model is refused, naming the box;
// typed after the model it takes the model, as a fresh page's does.
TEST_F(ExhaustFigures, AUnitTypedBeforeItsModelIsRefused)
{
    TForm1& F = *Form;
    ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
    ASSERT_NO_FATAL_FAILURE(SupplyFans(2, "給気ファン100", "フィルター付給気フード100"));
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Square));
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "シルバー"));
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox10, UpFan(false, 0)));
    // The large box opened and closed again: its column takes input.
    F.ComboBox9->UserDropDown();
    F.ComboBox9->UserCloseUp();
    ASSERT_EQ(F.ComboBox9->Text(), "");
    TRezUzevirOraz* fans = F.RezUzevirOraz10;
    bool editable = false;
    fans->OnCanEditCell(fans, 8, 3, editable);
    ASSERT_TRUE(editable);
    EXPECT_EQ(OpenEditor(fans, 3, 8).Items, std::vector<std::string>{""});
    const std::vector<std::string> before = ExhaustPage();
    Boxes.Forget();
    EXPECT_FALSE(TypeUnit(3, 8));
    EXPECT_EQ(Refusals(), std::vector<std::string>{"6行目の大風量タイプの選択に「○」は入力できません。\n"
                                                   "大風量タイプのファン機種が選択されていません。\n"
                                                   "先に大風量タイプのファン機種を選択してください。"});
    EXPECT_EQ(ExhaustPage(), before);
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox9, "排気ファン100スイッチ無"));
    EXPECT_TRUE(TypeUnit(3, 8));
    EXPECT_EQ(fans->GetCellEx(4, 8), "排気ファン100スイッチ無");
}

// 設計換気量 reads in one form whoever wrote it: the plan, a unit typed by
// hand and taken in by the rebalancing, a hood changed under them.
TEST_F(ExhaustFigures, TheDesignedAirflowReadsInOneForm)
{
    TForm1& F = *Form;
    ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
    ASSERT_NO_FATAL_FAILURE(SupplyFans(2, "給気ファン100", "フィルター付給気フード100"));
    const std::function<void()> steps[] = {
        [&] { ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Square)); },
        [&] { ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "シルバー")); },
        [&] { ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox10, UpFan(false, 0))); },
        [&] { ASSERT_TRUE(TypeSensorAt(6, SmallFan)); },
        [&] { ASSERT_EQ(ChooseSmall(), SmallFan); },
        [&] { ASSERT_TRUE(TypeUnit(9, 7)); },
        [&] { ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Hood)); },
    };
    for (const auto& step : steps) {
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_EQ(F.RezUzevirOraz9->GetFormattedCell(1, 1), FloatToStr(F.FDesignExhaustVolume) + " m3/h");
    }
}

// ---- The cell an entry is judged by -------------------------------------------------

class ExhaustCellEntries : public ExhaustFigures {
protected:
    // 第1種 without switches, リビング's 給気ファン150大風量 under フィルター付給気フード100
    // (band 101 ～ 41), the deep hood and two up units of 34; a sensor fan of
    // 58 typed into row 3 leaves one up unit: 92 m3/h.
    void SensorBesideOneUpUnit(bool Typed = true)
    {
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyFans(0, "給気ファン150大風量", "フィルター付給気フード100"));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Hood));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "-"));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox10, UpFan(false, 0)));
        ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), "68 m3/h");
        if (!Typed) return;
        ASSERT_TRUE(TypeSensorAt(3, Sensor));
        ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), "92 m3/h");
    }

    // 60 Hz, 第1種(正圧) at 0.7 with body switches: six supply fans, 2階キッチン's
    // duct alone, the deep hood and the up model 排気ファン100スイッチ付, one unit
    // of 58 in the band 83 ～ 53.
    void PositivePressureJob(const std::string& SmallModel)
    {
        TForm1& F = *Form;
        const std::vector<TRoom> rooms = {
            {"1階", "子供室", 2.46, 28.7, true, true},   {"1階", "和室", 2.46, 27.4, true, true},
            {"1階", "ダイニング", 2.46, 13.5, true, true}, {"1階", "浴室", 2.46, 13.1, true, false},
            {"2階", "寝室", 2.39, 21.2, true, true},     {"2階", "子供室", 2.39, 4.3, true, true},
            {"2階", "洋室1", 2.39, 19.9, true, true},    {"2階", "キッチン", 2.39, 13.8, true, false},
            {"2階", "納戸", 2.39, 13.2, false, true}};
        ASSERT_NO_FATAL_FAILURE(Customer(1, true, 0, 1, rooms, 0.7));
        Boxes.Answer(DuctQuestion, IDYES);
        EnterSupplyFanStep(F);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準フードシリーズ"));
        const struct {
            const char *Floor, *Room, *Fan, *Hood;
            bool Weak;
        } supply[] = {
            {"1階", "子供室", "給気ファン100フィルター付", "丸型給気フード100", false},
            {"1階", "和室", "給気ファン100", "兼用深型フード100", true},
            {"1階", "ダイニング", "給気ファン100", "フィルター付給気フード100", false},
            {"2階", "寝室", "給気ファン100", "丸型給気フード100", true},
            {"2階", "子供室", "給気ファン100フィルター付", "フィルター付給気フード100", true},
            {"2階", "洋室1", "給気ファン100", "丸型給気フード100", false},
        };
        TRezUzevirOraz* fans = F.RezUzevirOraz5;
        int first = -1;
        for (const auto& room : supply) {
            int row = 2;
            while (row < fans->GetRowCountEx() && (fans->GetCellEx(0, row) != room.Floor || fans->GetCellEx(1, row) != room.Room))
                ++row;
            ASSERT_LT(row, fans->GetRowCountEx()) << room.Floor << room.Room;
            if (first < 0) first = row;
            ASSERT_TRUE(EditCell(fans, 3, row, room.Fan).Valid) << room.Room;
            ASSERT_TRUE(EditCell(fans, 4, row, room.Hood).Valid) << room.Room;
            if (room.Weak) ASSERT_TRUE(EditCell(fans, 7, row, Circle).Valid) << room.Room;
        }
        ASSERT_TRUE(TypeAddedUnits(F, {{first, 1}}));
        ASSERT_TRUE(F.Button3->Enabled()) << F.FDesignSupplyVolume << " for " << F.FRequiredVolume;
        F.Button3->Click();
        ASSERT_NO_FATAL_FAILURE(DuctRow("キッチン", "1.9", "5", "排気ファン150ダクト用", "0.75"));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox7, Hood));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox8, "-"));
        ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox10, "排気ファン100スイッチ付"));
        if (!SmallModel.empty()) ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox14, SmallModel));
        ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 0), "83.00 m3/h ～ 53.00 m3/h");
        ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), "58 m3/h");
    }
};

// A sensor fan is judged against the model its own cell held, however the
// cell was reached: after a click on another cell, a fan too many for the
// band is refused as the click on its own cell refuses it, and a smaller
// fan over the one the cell holds is taken. The quotation is the one of the
// fresh job of the entries the page kept.
TEST_F(ExhaustCellEntries, ASensorFanIsJudgedAgainstItsOwnCellHoweverReached)
{
    const struct {
        const char* Name;
        int FromRow, FromCol;   // the cell clicked last
        int Row;
        const char* Model;
        bool Taken;             // else refused: 92 − 34 + 53 = 111 > 101
        const char* Designed;
    } cases[] = {
        {"the row below, after the sensor fan's cell", 3, 1, 4, "排気ファン100スイッチ無", false, "92 m3/h"},
        {"the sensor fan's cell, after its empty room cell", 3, 0, 3, "排気ファン100スイッチ無", true, "87 m3/h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartProgram();
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(SensorBesideOneUpUnit());
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        const std::vector<std::string> before = PageState(F);
        Boxes.Forget();
        fans->OnClickCell(fans, c.FromRow, c.FromCol);
        EXPECT_EQ(EditCell(fans, 1, c.Row, c.Model).Valid, c.Taken);
        ExpectExhaustFigures(F, std::string(c.Model) + " typed");
        EXPECT_EQ(Refusals(), c.Taken ? std::vector<std::string>{} : std::vector<std::string>{MoreFans});
        EXPECT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), c.Designed);
        if (!c.Taken) EXPECT_EQ(PageState(F), before);
        std::string route, fresh;
        ASSERT_NO_FATAL_FAILURE(RoomsAndOn(route));

        StartProgram();
        ASSERT_NO_FATAL_FAILURE(SensorBesideOneUpUnit(!c.Taken));
        if (c.Taken) ASSERT_TRUE(TypeSensorAt(3, c.Model));
        EXPECT_EQ(Form->RezUzevirOraz9->GetCellEx(1, 1), c.Designed);
        ASSERT_NO_FATAL_FAILURE(RoomsAndOn(fresh));
        ExpectSameQuotation(route, fresh);
    }
}

// A unit typed into row 3 of the positive-pressure job takes the up unit's
// place, and the page places a second unit of its kind below it (82 m3/h).
// Taken out again, the unit goes with the one its typing placed: the page
// and the quotation are the fresh job's, one up unit of 58.
TEST_F(ExhaustCellEntries, AUnitTakenOutTakesTheUnitsItsTypingPlaced)
{
    const struct {
        const char* Name;
        int Col;
        const char* SmallModel;
    } cases[] = {
        {"a sensor fan", 1, ""},
        {"a small unit", 9, SmallFan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartProgram();
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(PositivePressureJob(c.SmallModel));
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        fans->OnClickCell(fans, 3, c.Col);
        ASSERT_TRUE(EditCell(fans, c.Col, 3, c.Col == 1 ? SmallFan : Circle).Valid) << ::testing::PrintToString(Boxes.Texts());
        ExpectExhaustFigures(F, "the unit typed");
        ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), "82 m3/h");
        ASSERT_EQ(fans->GetCellEx(c.Col, 4), c.Col == 1 ? SmallFan : Circle) << "no second unit placed";
        fans->OnClickCell(fans, 3, c.Col);
        ASSERT_TRUE(EditCell(fans, c.Col, 3, "").Valid);
        ExpectExhaustFigures(F, "the unit taken out");
        const std::vector<std::string> routePage = ExhaustPage();
        std::string route, fresh;
        ASSERT_NO_FATAL_FAILURE(RoomsAndOn(route, {"1階浴室", "1階浴室", "1階浴室"}));

        StartProgram();
        ASSERT_NO_FATAL_FAILURE(PositivePressureJob(c.SmallModel));
        EXPECT_EQ(routePage, ExhaustPage());
        ASSERT_NO_FATAL_FAILURE(RoomsAndOn(fresh, {"1階浴室"}));
        ExpectSameQuotation(route, fresh);
    }
}

// The unit a cell holds does not count against it: the large list of the
// row holding ○ offers ○, and ○ entered again with a blank or a line end
// changes nothing and asks nothing.
TEST_F(ExhaustCellEntries, TheUnitACellHoldsIsOfferedAndEnteredAgainUnchanged)
{
    TForm1& F = *Form;
    ASSERT_NO_FATAL_FAILURE(SensorBesideOneUpUnit(false));
    ASSERT_NO_FATAL_FAILURE(Choose(F.ComboBox9, "排気ファン100スイッチ無"));
    TRezUzevirOraz* fans = F.RezUzevirOraz10;
    ASSERT_TRUE(PickUnit(3, 8));
    ASSERT_EQ(F.RezUzevirOraz9->GetCellEx(1, 1), "87 m3/h");   // 68 + 53, one up unit given way
    EXPECT_EQ(OpenEditor(fans, 3, 8).Items, (std::vector<std::string>{Circle, ""}));
    for (const std::string typed : {Circle + " ", Circle + "\n", Circle + "\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(typed));
        const std::vector<std::string> before = PageState(F);
        Boxes.Forget();
        EXPECT_TRUE(EditCell(fans, 3, 8, typed).Valid);
        EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
        EXPECT_EQ(PageState(F), before);
    }
}

}  // namespace exhaust_figures_test
