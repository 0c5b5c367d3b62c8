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

const char* const Hood = "兼用深型フード100";   // up units of 34, the sensor fan 36
const char* const SensorFan = "排気ファン100スイッチ兼用";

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
    void TypeSensorFan()
    {
        TRezUzevirOraz* fans = Form->RezUzevirOraz10;
        fans->OnClickCell(fans, 3, 1);
        ASSERT_TRUE(EditCell(fans, 1, 3, SensorFan).Valid);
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
    // after the up model, to its quotation.
    void SensorJob(bool First, std::string& Quote)
    {
        TForm1& F = *Form;
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyFans());
        if (First)
            ASSERT_NO_FATAL_FAILURE(TypeSensorFan());
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, Hood));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "-"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
        if (!First)
            ASSERT_NO_FATAL_FAILURE(TypeSensorFan());
        EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, 104);
        ASSERT_NO_FATAL_FAILURE(On(Quote));
    }
};

// The sensor fan typed before the hood stays beside the two up units the
// model places for the supply of 75, 68 + 36 = 104 inside the band 105 ～ 45:
// the job quotes as the one that typed it after the model.
TEST_F(ExhaustFigures, ASensorFanTypedBeforeTheModelCountsAsOneTypedAfter)
{
    std::string first, after;
    ASSERT_NO_FATAL_FAILURE(SensorJob(true, first));
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(SensorJob(false, after));
    EXPECT_EQ(CellValue(first, "見積シート", 54, 9), "104");
    EXPECT_EQ(Missing(Cells(first), Cells(after)), std::vector<std::string>{});
    EXPECT_EQ(Missing(Cells(after), Cells(first)), std::vector<std::string>{});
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
