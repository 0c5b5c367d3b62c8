// The pressure-loss calculator driven as the duct step drives it: through the
// in-process spreadsheet server, late-bound, with the calls and scans of the
// airflow calculation in their order, the formulas computed by the engine.
// Its answers must equal the ones worked out independently (and the ones
// LibreOffice gives, tested beside).
#include <gtest/gtest.h>

#include "ComObj.h"
#include "SampleCalculator.h"
#include "SampleSupport.h"
#include "SysUtils.h"
#include "Variants.h"
#include "XlsAutomation.h"

namespace sample_calculator_automation_test {

using namespace sample;

namespace {

std::string Text(const Variant& V) { return VarToStr(V); }

// One duct row through the calculator; every value is written as text.
std::string CalcDuctAirflow(const std::string& File, const TInputs& In)
{
    Variant excel = CreateOleObject("Excel.Application");
    std::string result;
    try {
        Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", File);
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant calc = sheets.OleFunction("item", "圧力損失計算表");
        Variant work = sheets.OleFunction("item", "圧力損失実計算");
        auto put = [&](const Variant& Sheet, const std::string& Cell, const std::string& Value) {
            Sheet.OlePropertyGet("Range", Cell).OlePropertySet("Value", Value);
        };
        put(calc, "E3", "塩ビ管");
        put(calc, "F4", "3");
        put(calc, "F5", FloatToStr(In.Length));
        put(calc, "E6", "1階 トイレ");
        put(calc, "K4", "丸型フード");
        put(calc, "K5", "パイプファン");
        put(calc, "B10", FloatToStr(In.Hood));
        put(calc, "K6", FloatToStr(In.Wall));
        put(calc, "B17", FloatToStr(In.Length));
        put(calc, "B18", FloatToStr(In.Diameter));
        put(calc, "B19", FloatToStr(In.Bends));
        put(calc, "K65", "H001");
        put(calc, "K66", "丸型フード");
        put(calc, "O65", "1.5");
        put(calc, "P65", "20");
        put(calc, "A27", "パイプファン");
        if (In.Fan)
            for (int i = 2; i <= 23; i++)
                calc.OlePropertyGet("Cells", 27, i).OlePropertySet("Value", FloatToStr(In.Fan(10.0 * (i - 2))));

        // First scan over the points, B to X.
        double phit = 0, pleft = 0;
        std::string qleft;
        for (int i = 2; i <= 24; i++) {
            if (Text(work.OlePropertyGet("Cells", 28, i).OlePropertyGet("Value")) != "TRUE") continue;
            phit = StrToFloat(Text(work.OlePropertyGet("Cells", 27, i).OlePropertyGet("Value")));
            pleft = StrToFloat(Text(work.OlePropertyGet("Cells", 27, i - 1).OlePropertyGet("Value")));
            qleft = Text(work.OlePropertyGet("Cells", 26, i - 1).OlePropertyGet("Value"));
            break;
        }
        put(work, "AA9", qleft);
        put(work, "AA27", FloatToStr(pleft));
        put(work, "AA29", FloatToStr((pleft - phit) * 0.1));
        // Second scan in 1 m³/h steps, AB to AL.
        for (int j = 0; j <= 10; j++) {
            if (Text(work.OlePropertyGet("Cells", 28, ColOf("AB") + j).OlePropertyGet("Value")) != "TRUE") continue;
            result = Text(work.OlePropertyGet("Cells", 26, ColOf("AA") + j).OlePropertyGet("Value"));
            put(calc, "B35", result);
            break;
        }
        EXPECT_EQ(Text(calc.OlePropertyGet("Range", "B35").OlePropertyGet("Value")), result);
    } catch (const EOleException& e) {
        ADD_FAILURE() << "automation failed: " << e.Message();
    }
    excel.OlePropertySet("DisplayAlerts", false);
    excel.OleProcedure("Quit");
    return result;
}

}  // namespace

TEST(SampleCalculatorAutomation, TheServerAnswersAsTheScansExpect)
{
    RegisterXlsAutomationServer();
    SetOleServersAbsent(false);
    TTempDir dir;
    const std::string file = dir / "圧力損失計算表.xls";
    fs::copy_file(Made(CalcFile), file);
    const std::string before = ReadBytes(file);
    for (const auto& c : CalcCases()) {
        SCOPED_TRACE(c.Name);
        const std::string want = Expected(c.In);
        if (*c.Want) {
            EXPECT_EQ(want, c.Want);
        }
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(CalcDuctAirflow(file, c.In), want);
    }
    // The workbook is never saved.
    EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace sample_calculator_automation_test
