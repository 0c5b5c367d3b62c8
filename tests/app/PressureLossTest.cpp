// A duct row's airflow through the calculator template, filled and read
// through the in-process spreadsheet server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ComCtrls.h"
#include "ComObj.h"
#include "DuctFixture.h"
#include "StdCtrls.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace pressure_loss_test {

namespace fs = std::filesystem;
using jobdriver::TJobDriver;

namespace {

// Reads the whole file in binary mode, so line ends stay as they are and two results compare byte
// for byte. A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PressureLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        // The switch outlives a single test, so it is reset both here and in TearDown; otherwise a
        // test that ends with servers absent would fail the next one.
        SetOleServersAbsent(false);
        fs::copy_file(ductfixture::Template(), Folder.File("圧力損失計算表.xls"));
        Before = Bytes(Folder.File("圧力損失計算表.xls"));
        F.FPrintFileDirectory = Folder.Path();  // no trailing separator
        // The items must exist before an index is selected, and the selection must stand before
        // TakeDuctHoodCode runs.
        F.ComboBox6->Items()->Add("排気フードX");
        F.ComboBox6->Items()->Add("排気フードY");
        F.ComboBox6->SetItemIndex(0);
        F.ComboBox13->SetItemIndex(0);
        F.TakeDuctHoodCode();
        Row({"1階", "トイレ", "5", "3", "排気ファンA", "0.75", "塩ビ管"});
    }
    void TearDown() override { SetOleServersAbsent(false); }

    // Fills row 1 from column 1 on, so Cols[0] lands in column 1 and column 0 is left alone. Cols
    // must hold at least seven texts, as the index is not checked.
    void Row(const std::vector<std::string>& Cols)
    {
        for (int c = 1; c <= 7; c++) F.RezUzevirOraz8->SetCellEx(c, 1, Cols[c - 1]);
    }
    // Runs both steps on row 1. Tests that change a field between preparing and calculating call
    // the two methods themselves.
    std::string Calc()
    {
        F.PrepareDuctPressureLoss(1);
        return F.CalcDuctAirflow(1);
    }

    TJobDriver Driver{ductfixture::Masters()};
    // Bound to the form inside Driver, so Driver has to be declared first.
    TForm1& F = Driver.Form();
    TempFolder Folder;
    std::string Before;
};

}  // namespace

TEST_F(PressureLoss, TheHandCheckedCaseAndItsVariants)
{
    EXPECT_EQ(F.FDuctHoodCode, "H0");
    // A fixed figure, independent of sample::Expected, which the later cases rely on.
    EXPECT_EQ(Calc(), "123");
    EXPECT_EQ(F.FDuctFanCode, "F20");
    EXPECT_NEAR(F.FBendLoss, 0.99, 1e-12);

    sample::TInputs in;
    in.Fan = sample::Curve(100, 160);
    // Has to match the third text of the row below, here "30".
    in.Length = 30;
    Row({"1階", "トイレ", "30", "3", "排気ファンA", "0.75", "塩ビ管"});
    EXPECT_EQ(Calc(), sample::Expected(in));

    // 60 Hz reads the other curve table.
    F.FFrequencyFlag = 1;
    // Back to the first case's length, so that only the fan curve differs from it.
    in.Length = 5;
    in.Fan = sample::Curve(110, 168);
    Row({"1階", "トイレ", "5", "3", "排気ファンA", "0.75", "塩ビ管"});
    EXPECT_EQ(Calc(), sample::Expected(in));
    F.FFrequencyFlag = 0;

    // A fan without a curve leaves the template's row 27.
    Row({"1階", "トイレ", "5", "3", "排気ファンB", "0.75", "塩ビ管"});
    EXPECT_EQ(Calc(), "0");
    EXPECT_EQ(F.FDuctFanCode, "F21");

    EXPECT_TRUE(Driver.Boxes.Boxes.empty());
    // The calculations must leave the template on disk unchanged.
    EXPECT_EQ(Bytes(Folder.File("圧力損失計算表.xls")), Before);
}

TEST_F(PressureLoss, NoHoodStartsNoServer)
{
    F.ComboBox6->SetItemIndex(-1);
    SetOleServersAbsent(true);  // a server started would report its failure
    EXPECT_EQ(F.CalcDuctAirflow(1), "");
    ASSERT_EQ(Driver.Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Driver.Boxes.Boxes[0].Text, "使用するフードが選択されていません。\nフードの種類を選択してください。");
    EXPECT_EQ(Driver.Boxes.Boxes[0].Caption, "エラー");
    EXPECT_EQ(Driver.Boxes.Boxes[0].Style, UINT(MB_OK | MB_ICONSTOP));
}

TEST_F(PressureLoss, ServerFailuresGiveEmptyText)
{
    // Prepared once while the server is available, so both failures below arise in
    // CalcDuctAirflow.
    F.PrepareDuctPressureLoss(1);
    SetOleServersAbsent(true);
    EXPECT_EQ(F.CalcDuctAirflow(1), "");
    SetOleServersAbsent(false);
    // A template that is not there.
    F.FPrintFileDirectory = Folder.File("nowhere");
    EXPECT_EQ(F.CalcDuctAirflow(1), "");
    // Boxes accumulate over the test: one for the absent server, one for the missing template.
    ASSERT_EQ(Driver.Boxes.Boxes.size(), 2u);
    for (const auto& box : Driver.Boxes.Boxes) {
        EXPECT_EQ(box.Text, "風量計算エラー");
        EXPECT_EQ(box.Caption, "確認");
        EXPECT_EQ(box.Style, UINT(MB_OK | MB_ICONSTOP));
    }
}

TEST_F(PressureLoss, NoOperatingPointGivesEmptyText)
{
    // A loss below zero everywhere: the fan beats the duct at every point.
    F.PrepareDuctPressureLoss(1);
    // Set after preparing; going through Calc() would prepare the row again first.
    F.FDuctHoodLoss = -100;
    EXPECT_EQ(F.CalcDuctAirflow(1), "");
    // Unlike a server failure, this empty result comes without a message.
    EXPECT_TRUE(Driver.Boxes.Boxes.empty());
}

}  // namespace pressure_loss_test
