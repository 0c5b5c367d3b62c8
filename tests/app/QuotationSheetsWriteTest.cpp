// The local-parts and equipment sheets in the handed-over workbook, read
// back by xlrd and by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "EquipmentFixture.h"
#include "ShellAPI.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "vcl/TempFolder.h"

namespace quotation_sheets_write_test {

using namespace equipmentfixture;
namespace fs = std::filesystem;

namespace {


// Writes quotations from a filled form, then opens the finished workbook with two independent
// readers and compares cells of the equipment and local-parts sheets. The fixture prepares form,
// folders and launcher; a test fills the steps and starts the quotation, and Shown hands back the
// file the launcher received. Xlrd reads the stored values from that file, while LibreSheets,
// CsvFields and CsvCell give the texts LibreOffice displays. The last test covers the failing
// road, where no file may remain. The clock is pinned to this one day because the equipment sheet
// prints the date, expected as 2027年01月05日.
double FixedDay() { return EncodeDate(2027, 1, 5); }

// One CSV line into its fields (quotes as LibreOffice writes them).
Strings CsvFields(const std::string& Line)
{
    // Starts with one empty field, so an empty line gives one field, and a trailing comma gives an
    // empty last one. The quote state begins afresh with each call, so a field must end on the
    // line where it starts.
    Strings out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < Line.size(); ++i) {
        const char c = Line[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote character; the extra step
            // of i keeps its second half from closing the field. A comma inside quotes stays text,
            // so "26,000" remains one field.
            if (c == '"' && i + 1 < Line.size() && Line[i + 1] == '"') out.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else out.back() += c;
        } else if (c == '"') quoted = true;
        else if (c == ',') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// "AB12" → the cell of a CSV file's rows, "" when beyond them.
std::string CsvCell(const std::vector<Strings>& Rows, const std::string& Cell)
{
    int col = 0;
    std::size_t i = 0;
    // Letters count in base 26 with A as 1, not 0: AJ gives 1 * 26 + 10 = 36. Only capitals work
    // out this way.
    for (; i < Cell.size() && std::isalpha(static_cast<unsigned char>(Cell[i])); ++i) col = col * 26 + Cell[i] - 'A' + 1;
    const int row = std::stoi(Cell.substr(i));
    // Row and column count from 1. A row can hold fewer fields than the column asked for, so its
    // own length is tested, after the row itself is known to exist.
    if (row > static_cast<int>(Rows.size()) || col > static_cast<int>(Rows[row - 1].size())) return "";
    return Rows[row - 1][col - 1];
}

class QuotationSheetsWrite : public ::testing::Test {
protected:
    // Members are built in the order they are declared: F needs Job, and the references below need
    // Out, so neither may move above its source.
    jobdriver::TJobDriver Job{SheetMasters()};
    TForm1& F = Job.Form();
    quotefixture::TQuoteSurroundings Out;
    TempFolder& Folder = Out.Folder;
    TRecordingLauncher& Launcher = Out.Launcher;
    TScriptedFileDialogs& Dialogs = Out.Dialogs;

    void SetUp() override
    {
        RegisterXlsAutomationServer();
        F.FPrintFileDirectory = Folder.File("templates");
        quotation::QuoteClock = FixedDay;
        // With this flag off no Save As dialog comes up, and the workbook goes straight to the
        // documents folder.
        F.FAutoPrintSaveFlag = false;
        ClearJob(F);
    }

    // The local-parts step as a user fills it: a 150φ place with its
    // outdoor hood and indoor part, a 100φ place with an outdoor hood.
    void FillLocalPartsStep()
    {
        // The ASSERT macros return from the function they stand in, so this helper has to stay
        // void.
        F.InitLocalPartsStep(true);
        ASSERT_TRUE(jobdriver::ChooseInCombo(F.ComboBox11, "局所シリーズ"));
        ASSERT_TRUE(jobdriver::ChooseInCombo(F.ComboBox12, "局所シリーズ"));
        jobdriver::EditCell(F.RezUzevirOraz13, 1, 1, "台所");
        jobdriver::EditCell(F.RezUzevirOraz13, 3, 1, "屋外フード");
        jobdriver::EditCell(F.RezUzevirOraz13, 3, 2, "局所部材");
        jobdriver::EditCell(F.RezUzevirOraz14, 1, 3, "浴室");
        jobdriver::EditCell(F.RezUzevirOraz14, 3, 3, "屋外フード");
        // The prices were never typed in; the form derived them from the choices above. Checking
        // them here separates a failed lookup from a fault in writing the sheet.
        ASSERT_EQ(F.RezUzevirOraz13->GetCellEx(6, 1), "1200.7");
        ASSERT_EQ(F.RezUzevirOraz13->GetCellEx(6, 2), "300.6");
    }

    // Uses EXPECT, since ASSERT cannot stand in a function that returns a value. With nothing
    // opened the result is empty, which callers must test before reading the file.
    std::string Shown()
    {
        EXPECT_TRUE(Job.Boxes.Boxes.empty()) << (Job.Boxes.Boxes.empty() ? "" : Job.Boxes.Boxes[0].Text);
        EXPECT_EQ(Launcher.Opened.size(), 1u);
        return Launcher.Opened.empty() ? std::string() : Launcher.Opened.back();
    }

    // xlrd's values of the cells ("sheet!cell"), integral numbers without
    // a fraction, and each sheet's visibility as "sheet!visible".
    std::map<std::string, std::string> Xlrd(const std::string& File, const Strings& Cells)
    {
        // The script prints one "name, tab, value" line per sheet and per cell. Cells outside the
        // sheet's used range print as empty instead of raising an error, and a float such as 50.0
        // prints as 50.
        TempFolder::Write(Folder.File("read.py"),
            "import sys, xlrd\n"
            "b = xlrd.open_workbook(sys.argv[1])\n"
            "for s in b.sheets(): print('%s!visible\\t%d' % (s.name, 1 - s.visibility))\n"
            "for a in sys.argv[2:]:\n"
            "    name, c = a.split('!')\n"
            "    s = b.sheet_by_name(name)\n"
            "    col = 0\n"
            "    for ch in ''.join(ch for ch in c if ch.isalpha()): col = col * 26 + ord(ch) - 64\n"
            "    r = int(''.join(ch for ch in c if ch.isdigit())) - 1\n"
            "    v = s.cell_value(r, col - 1) if r < s.nrows and col - 1 < s.ncols else ''\n"
            "    if isinstance(v, float): v = repr(int(v)) if v == int(v) else repr(v)\n"
            "    print('%s\\t%s' % (a, v))\n");
        std::string args = peer::Quote(File);
        for (const auto& c : Cells) args += " " + peer::Quote(c);
        int code = 0;
        const std::string out = peer::Python(Folder.File("read.py"), args, code);
        EXPECT_EQ(code, 0) << out;
        std::map<std::string, std::string> values;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // Output without a tab is no value line and is passed over. A cell that was not
            // reported later reads as "" through the map's operator[].
            const auto tab = line.find('\t');
            if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return values;
    }

    // LibreOffice's CSV of the sheets, values as shown, from one conversion.
    std::map<std::string, std::vector<Strings>> LibreSheets(const std::string& File, const Strings& Sheets)
    {
        peer::TempDir out;
        int code = 0;
        // In the filter options 44 and 34 are the comma and the double quote that CsvFields splits
        // on, and the closing -1 exports every sheet to a CSV of its own, named from the
        // workbook's stem and the sheet as rebuilt below.
        const std::string log = peer::Convert(
            File, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1", out.Path(), code);
        EXPECT_EQ(code, 0) << log;
        std::map<std::string, std::vector<Strings>> sheets;
        for (const std::string& sheet : Sheets) {
            const std::string csv = out.File(fs::path(File).stem().string() + "-" + sheet + ".csv");
            std::ifstream in(csv);
            EXPECT_TRUE(in.good()) << csv << "\n" << log;
            for (std::string line; std::getline(in, line);) sheets[sheet].push_back(CsvFields(line));
        }
        return sheets;
    }
};

TEST_F(QuotationSheetsWrite, TheSmallHouseReadsBackInXlrdAndLibreOffice)
{
    SmallHouse(F);
    FillLocalPartsStep();
    // Set by hand because WriteQuotation is called directly here; the local-parts sheet is
    // expected to be visible with it.
    F.FLocalPartsQuoted = true;
    F.WriteQuotation();
    const std::string file = Shown();
    ASSERT_FALSE(file.empty());

    // Sheet, cell, value: texts as written; H64 as the engine computes the
    // quotation sheet's reference to it.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"機材選定表", "A1", "(第1種換気方式)"}, {"機材選定表", "B48", "エリア1合計"},
        {"機材選定表", "W2", "2027年01月05日"}, {"機材選定表", "G5", "0.5回/h"},
        {"機材選定表", "P1", "山田工務店"}, {"機材選定表", "P2", "山田様邸"},
        {"機材選定表", "C8", "リビング"}, {"機材選定表", "F8", "50"}, {"機材選定表", "I8", "25"},
        {"機材選定表", "K8", "FS1"}, {"機材選定表", "M8", "2"}, {"機材選定表", "W8", "26000"},
        {"機材選定表", "C9", "トイレ"}, {"機材選定表", "P9", "MS1"}, {"機材選定表", "S9", "25"},
        {"機材選定表", "W9", "10500"}, {"機材選定表", "W10", "10500"},
        {"機材選定表", "C23", "寝室"}, {"機材選定表", "W23", "13000"}, {"機材選定表", "H24", "-"},
        {"機材選定表", "C49", "キッチン"}, {"機材選定表", "W49", "25000"},
        {"機材選定表", "E63", "計画換気量(給気)"}, {"機材選定表", "H62", "52.5"}, {"機材選定表", "H63", "60"},
        {"機材選定表", "H64", "0.571428571428571"}, {"機材選定表", "M62", "10"}, {"機材選定表", "M63", "30"},
        {"局所換気部材", "H21", "台所"}, {"局所換気部材", "Q21", "屋外フード"}, {"局所換気部材", "AJ21", "LHS"},
        {"局所換気部材", "AV21", "1200.7"}, {"局所換気部材", "Q22", "局所部材"}, {"局所換気部材", "AJ22", "LPS"},
        {"局所換気部材", "AV22", "300.6"}, {"局所換気部材", "H37", "浴室"}, {"局所換気部材", "AV37", "1200.7"},
        {"局所換気部材", "AU6", "2700"}, {"局所換気部材", "AU46", "2700"},
    };
    Strings cells;
    for (const auto& [sheet, cell, value] : expected) cells.push_back(sheet + "!" + cell);
    cells.push_back("機材選定表!M64");
    cells.push_back("見積シート!I56");
    auto x = Xlrd(file, cells);
    for (const auto& [sheet, cell, value] : expected) EXPECT_EQ(x[sheet + "!" + cell], value) << "xlrd " << sheet << "!" << cell;
    EXPECT_EQ(x["局所換気部材!visible"], "1");
    // M63 is 30 and M62 is 10, so 30 / (10 / 0.5) = 30 / 20 = 1.5.
    EXPECT_EQ(x["機材選定表!M64"], "1.5");  // =M63/(M62/0.5), computed by the engine
    // Compares seven decimals only, leaving the last digits of the floating-point result open.
    EXPECT_EQ(x["見積シート!I56"].substr(0, 9), "0.5714285");

    // Stands after the xlrd checks so that they still run where LibreOffice is absent; the skip
    // leaves the test at this point.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    auto sheets = LibreSheets(file, {"機材選定表", "局所換気部材"});
    // LibreOffice shows the figures in the template's formats: yen with
    // separators and no fraction, measures with two places, airflows with one.
    const std::map<std::string, std::string> shown = {
        {"機材選定表!F8", "50.00"},     {"機材選定表!I8", "25.0"},     {"機材選定表!W8", "26,000"},
        {"機材選定表!S9", "25.0"},      {"機材選定表!W9", "10,500"},   {"機材選定表!W10", "10,500"},
        {"機材選定表!W23", "13,000"},   {"機材選定表!W49", "25,000"},  {"機材選定表!H62", "52.5"},
        {"機材選定表!H63", "60.0"},     {"機材選定表!H64", "0.57"},    {"機材選定表!M62", "10.0"},
        {"機材選定表!M63", "30.0"},     {"局所換気部材!AV21", "1,201"}, {"局所換気部材!AV22", "301"},
        {"局所換気部材!AV37", "1,201"}, {"局所換気部材!AU6", "2,700"}, {"局所換気部材!AU46", "2,700"}};
    for (const auto& [sheet, cell, value] : expected) {
        const auto s = shown.find(sheet + "!" + cell);
        // A cell listed in shown is compared with its formatted text, any other with the stored
        // value: AV21 holds 1200.7 but displays 1,201.
        EXPECT_EQ(CsvCell(sheets[sheet], cell), s == shown.end() ? value : s->second) << "LibreOffice " << sheet << "!" << cell;
    }
    EXPECT_EQ(CsvCell(sheets["機材選定表"], "M64"), "1.50");
}

TEST_F(QuotationSheetsWrite, TheLocalPartsStepEndsInItsSheetShownAndFilled)
{
    F.FPlanTypeFlag = 0;
    jobdriver::SetRooms(F, {{"1階", "トイレ", 2.5, 2, true, false, false}}, 0.5);
    for (const char* step : {"顧客情報", "住宅情報", "局所換気部材"}) F.FStepHistory.Add(step);
    F.UpdateStepButtons();
    FillLocalPartsStep();
    // Goes through the step's own button instead of WriteQuotation, and the test does not set
    // FLocalPartsQuoted, so the visible sheet checked below has to come from the click.
    F.Button17Click(F.Button17);
    const std::string file = Shown();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet1);
    auto x = Xlrd(file, {"局所換気部材!H21", "局所換気部材!AJ22", "局所換気部材!AU6", "局所換気部材!AU46",
                         "機材選定表!C8", "機材選定表!H8"});
    EXPECT_EQ(x["局所換気部材!visible"], "1");
    EXPECT_EQ(x["局所換気部材!H21"], "台所");
    EXPECT_EQ(x["局所換気部材!AJ22"], "LPS");
    // Not the plain sum of the three prices: 1200.7 + 300.6 + 1200.7 is 2702.0, while 2700 is
    // expected here and in AU46.
    EXPECT_EQ(x["局所換気部材!AU6"], "2700");
    EXPECT_EQ(x["局所換気部材!AU46"], "2700");
    EXPECT_EQ(x["機材選定表!C8"], "トイレ");
    EXPECT_EQ(x["機材選定表!H8"], "○");
}

TEST_F(QuotationSheetsWrite, APriceThatIsNoNumberEndsTheQuotationThroughTheFailure)
{
    SmallHouse(F);
    FillLocalPartsStep();
    // Column 6 holds the prices. Row 4 is one the step left unfilled, yet its text must still stop
    // the quotation. Changed after the step is filled, so that this cell is the difference from
    // the first test's input.
    F.RezUzevirOraz14->SetCellEx(6, 4, "abc");
    F.FLocalPartsQuoted = true;
    F.WriteQuotation();
    // Fatal, because the lines below index the first box.
    ASSERT_EQ(Job.Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Job.Boxes.Boxes[0].Text, "Excel転送エラー");
    EXPECT_EQ(Job.Boxes.Boxes[0].Caption, "確認");
    EXPECT_TRUE(Launcher.Opened.empty());
    // The failed attempt must leave no workbook behind, not even a partly written one.
    EXPECT_TRUE(fs::is_empty(Folder.File("docs")));
}

}  // namespace

}  // namespace quotation_sheets_write_test
