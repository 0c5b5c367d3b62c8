// The pressure-loss calculator template: its sheets and points, and its
// answers when LibreOffice recalculates it, driven by the two scans the duct
// step runs (inputs written as text, the first scan's findings written back,
// the second scan's answer read), against answers this test computes itself.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "SampleCalculator.h"
#include "SampleSupport.h"
#include "SysUtils.h"
#include "XLSAdapter.h"

namespace sample_calculator_test {

using namespace sample;

namespace {

// The working sheet as LibreOffice computes it: row -> cells.
std::map<int, std::vector<std::string>> Recalculated(const std::string& File)
{
    int code = 0;
    const std::string out = Peer("sheets " + Quoted(File), code);
    EXPECT_EQ(code, 0) << out;
    // LibreOffice opens both sheets.
    EXPECT_NE(out.find("-圧力損失計算表.csv\t"), std::string::npos) << out;
    EXPECT_NE(out.find("-圧力損失実計算.csv\t"), std::string::npos) << out;
    std::map<int, std::vector<std::string>> rows;
    bool in = false;
    int row = 0;
    for (const auto& line : Lines(out)) {
        // An F line opens the output of one sheet and carries its file name; the L lines after it
        // are that sheet's rows. The row count restarts with each sheet.
        if (line.rfind("F\t", 0) == 0) {
            in = line.find("圧力損失実計算") != std::string::npos;
            row = 0;
            continue;
        }
        if (!in || line.rfind("L\t", 0) != 0) continue;
        // Counting before storing makes the keys start at 1, like the spreadsheet's own rows.
        rows[++row] = Split(line.substr(2), ',');
    }
    return rows;
}

std::string CellOf(const std::map<int, std::vector<std::string>>& Rows, int Row, int Col)
{
    const auto it = Rows.find(Row);
    // Row and Col count from 1. A missing row or a line with too few cells reads as empty, so
    // scans can run past the data without a check.
    if (it == Rows.end() || Col > static_cast<int>(it->second.size())) return "";
    std::string s = it->second[Col - 1];
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

void Put(TXLSFile& Book, int Sheet, const std::string& Cell, const std::string& Text)
{
    Book.SetActiveSheet(Sheet);
    // Splits the address where the letters end: AA27 gives column AA, which is 27, and row 27. The
    // letters must be capitals, as ColOf counts from A.
    const auto digit = Cell.find_first_of("0123456789");
    Book.SetCellValue(std::stoi(Cell.substr(digit)), ColOf(Cell.substr(0, digit)), Variant(Text));
}

// Runs the duct step's two scans on the template through LibreOffice.
std::string RunCalculator(const TInputs& In, const std::string& Dir)
{
    const std::string first = Dir + "/first.xls", second = Dir + "/second.xls";
    {
        // The block ends the workbook's life before LibreOffice opens the saved file.
        TXLSFile book(nullptr, true);
        book.Connect();
        book.OpenFile(Made(CalcFile));
        const std::pair<const char*, double> inputs[] = {
            {"B10", In.Hood}, {"K6", In.Wall}, {"B17", In.Length}, {"B18", In.Diameter}, {"B19", In.Bends}};
        for (const auto& [cell, v] : inputs) Put(book, 1, cell, FloatToStr(v));
        // Columns B to W take the fan's pressure at 0, 10 and so on up to 210. Without a fan curve
        // the row stays empty.
        if (In.Fan)
            for (int i = 2; i <= 23; i++) Put(book, 1, ColName(i) + "27", FloatToStr(In.Fan(10.0 * (i - 2))));
        book.Save(true, first, nullptr, nullptr, nullptr);
    }
    auto rows = Recalculated(first);
    int hit = 0;
    // Stops at the first TRUE from B to X. In the worked example the duct's loss first reaches the
    // fan's pressure at 130, which is column O.
    for (int i = 2; i <= 24 && !hit; i++)
        if (CellOf(rows, 28, i) == "TRUE") hit = i;
    EXPECT_NE(hit, 0) << "first scan found nothing";
    if (!hit) return "";
    // The column to the left is the last point the fan still beat: 43.75 Pa at 120, against about
    // 33.98 at 130. That makes the step written to AA29 about 0.977 Pa.
    const double phit = StrToFloat(CellOf(rows, 27, hit)), pleft = StrToFloat(CellOf(rows, 27, hit - 1));
    const std::string qleft = CellOf(rows, 26, hit - 1);
    {
        TXLSFile book(nullptr, true);
        book.Connect();
        book.OpenFile(first);
        Put(book, 2, "AA9", qleft);
        Put(book, 2, "AA27", FloatToStr(pleft));
        Put(book, 2, "AA29", FloatToStr((pleft - phit) * 0.1));
        book.Save(true, second, nullptr, nullptr, nullptr);
    }
    rows = Recalculated(second);
    // The answer again sits one column left of the hit. In the worked example the loss passes the
    // line at 124, so 123 is returned.
    for (int j = 0; j <= 10; j++)
        if (CellOf(rows, 28, ColOf("AB") + j) == "TRUE") return CellOf(rows, 26, ColOf("AA") + j);
    return "";
}

}  // namespace

TEST(SampleCalculator, TwoSheetsWithTheFanCurvePointsOfTheMaster)
{
    const TDump calc = DumpBook(Made(CalcFile));
    ASSERT_EQ(calc.Sheets.size(), 2u);
    EXPECT_EQ(calc.Sheets[0].Name, "圧力損失計算表");
    EXPECT_EQ(calc.Sheets[1].Name, "圧力損失実計算");
    const TDump master = DumpBook(Made("MasterData/Wendolax_Master.xls"));
    ASSERT_EQ(master.Sheets.size(), 10u);
    for (int i = 0; i < 22; i++) {
        const auto* point = calc.Sheets[0].Valued(26, 2 + i);
        const auto* header = master.Sheets[8].Valued(1, 3 + i);
        // Asserted because both pointers are dereferenced next.
        ASSERT_TRUE(point && header) << i;
        // Compared as numbers, so a different spelling of the same point does not matter.
        EXPECT_EQ(std::stod(point->Value), std::stod(header->Value)) << i;
        EXPECT_EQ(calc.Sheets[0].Valued(27, 2 + i), nullptr) << "the fan curve row stays empty";
    }
    // The first point must not be a hit: the scan reads the column to the left, and column A holds
    // no point.
    const auto* never = calc.Sheets[1].Valued(28, 2);
    ASSERT_NE(never, nullptr);
    EXPECT_EQ(never->Value, "FALSE");
}

TEST(SampleCalculator, LibreOfficeAnswersAsTheScansExpect)
{
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    for (const auto& c : CalcCases()) {
        SCOPED_TRACE(c.Name);
        // A new directory for each case, because the two workbooks have fixed names.
        TTempDir dir;
        const std::string want = Expected(c.In);
        if (*c.Want) {
            EXPECT_EQ(want, c.Want);
        }
        EXPECT_EQ(RunCalculator(c.In, dir.Path()), want);
        EXPECT_FALSE(want.empty());
    }
}

}  // namespace sample_calculator_test
