// The exhaust step's figures on the quotation of the sample house: the
// designed exhaust airflow whatever the order the units were entered in, and
// the required airflow of a house with a DK room among its private rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleJobSteps.h"

namespace exhaust_figures_test {

using namespace samplejob;

namespace {

const char* const Hood = "兼用深型フード100";   // up units of 34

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
    std::vector<TRoom> rooms = House();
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

}  // namespace exhaust_figures_test
