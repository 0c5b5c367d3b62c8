// The small house as one whole job: the window made on the job's own master
// workbook, settings and templates, every step driven through its handlers,
// the quotation read back by two programs that are not ours and compared,
// cell by cell, with the job computed by hand (SmallHouseQuotation.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "JobDriver.h"
#include "QuotePrint.h"
#include "SmallHouseQuotation.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace end_to_end_small_house {

namespace fs = std::filesystem;
using namespace jobdriver;
using namespace small_house_quotation;

namespace {

// The folder is only a source: SetUp copies it into a temporary directory, so a job edits the copy
// and a test may rename a template there without touching these files.
const std::string Files = WENDOLAX_SMALL_HOUSE;
const char* const QuoteTemplate = "印刷用雛形ファイル/ウェンドラ見積シート.xls";
const char* const CalcTemplate = "印刷用雛形ファイル/圧力損失計算表.xls";

// Reads in binary mode so that the template comparison is byte for byte. A file that cannot be
// opened gives an empty string, not an error; callers that need the file check that it exists.
std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Turns a zero-based column into its spreadsheet letters. There is no zero digit in this
// numbering, hence the shift to one-based and the C - 1 in each round: 25 becomes 26 and gives
// "Z", while 26 becomes 27, gives "A" with 1 left over, and ends as "AA".
std::string ColName(int C)
{
    std::string s;
    for (++C; C; C = (C - 1) / 26) s.insert(s.begin(), char('A' + (C - 1) % 26));
    return s;
}

// The rows of a CSV text (quoted fields may hold commas, quotes and newlines).
std::vector<std::vector<std::string>> ParseCsv(const std::string& Text)
{
    // Starts with one empty row so that rows.back() is valid from the first character, even for an
    // empty text.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one: in "a""b" the pair becomes
            // one literal quote and the field goes on. Testing the other way round would end the
            // field at the first of the two.
            if (c == '"' && i + 1 < Text.size() && Text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            rows.back().push_back(field), field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field), field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c, any = true;
        }
    }
    // Keeps a last line that has no newline. After a final comma the row is not empty, so its
    // empty last field is added too; after a final newline nothing is added and an empty last row
    // remains, which yields no cells.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    return rows;
}

// LibreOffice headless: every sheet to its own CSV file, values unformatted.
TBookView ReadWithLibreOffice(const std::string& File, const std::vector<std::string>& Sheets)
{
    TBookView view;
    peer::TempDir out;
    int code = 0;
    // 44 and 34 are the character codes of the comma and the double quote, the two marks ParseCsv
    // splits on. Changing them here means changing the parser as well.
    const std::string log = peer::Convert(
        File, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", out.Path(), code);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
    // conversion the loop still runs: a missing CSV reads as empty text and adds no cells to the
    // view.
    EXPECT_EQ(code, 0) << log;
    const std::string base = fs::path(File).stem().string();
    for (const std::string& sheet : Sheets) {
        const std::string csv = out.File(base + "-" + sheet + ".csv");
        EXPECT_TRUE(fs::exists(csv)) << csv << "\n" << log;
        const auto rows = ParseCsv(Bytes(csv));
        // Stores cells under their sheet address, so row index 18 in column index 0 becomes "A19".
        // Empty fields are left out, and an absent key therefore means an empty cell.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) view.Cells[sheet][ColName(int(c)) + std::to_string(r + 1)] = rows[r][c];
    }
    return view;
}

// Runs the window against a private copy of the program folder, with message boxes, file dialogs
// and the launcher replaced by recording or scripted objects. A test calls Start, scripts the save
// name, then runs the steps in page order, since each step relies on the page and tables the
// previous one left. The replacements are installed globally but live in the fixture, so TearDown
// has to put the earlier ones back.
class EndToEndSmallHouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        FPreviousBoxes = SetMessageBoxService(&Boxes);
        FPreviousLauncher = SetDesktopLauncher(&Launcher);
        FPreviousDialogs = SetFileDialogService(&Dialogs);
        Application->SetTitle("ウェンドラ簡易設計見積システム");
        fs::copy(Files, Program.Path(), fs::copy_options::recursive);
        fs::create_directories(Program.File("docs"));
        SetXlsAutomationDocumentsFolder(Program.File("docs"));
        TForm1::SetProgramFolder(Program.Path());
        // Taken before any window exists, as the reference for checking that a job leaves both
        // templates unchanged.
        for (const char* t : {QuoteTemplate, CalcTemplate}) Templates[t] = Bytes(Program.File(t));
        SaveAs = Program.File("見積/山田様邸見積.xls");
        // Only the folder is made. SaveAs itself must not exist yet, because the tests take its
        // presence as proof that the job saved it.
        fs::create_directories(Program.File("見積"));
    }
    void TearDown() override
    {
        // The window goes first, while the replaced services are still installed. The global
        // services are restored afterwards, before the fixture members they point to are
        // destroyed.
        Form.reset();
        Form1 = nullptr;
        TForm1::SetProgramFolder("");
        RegisterXlsAutomationServer();
        SetXlsAutomationDocumentsFolder("");
        SetOleServersAbsent(false);
        SetFileDialogService(FPreviousDialogs);
        SetDesktopLauncher(FPreviousLauncher);
        SetMessageBoxService(FPreviousBoxes);
    }

    // The window as the program makes it: constructor, OnCreate, shown.
    TForm1& Start()
    {
        // Form owns the window and Form1 only points to it, which is why TearDown clears both.
        Form.reset(NewForm<TForm1>(nullptr));
        Form1 = Form.get();
        Form->Show();
        Form->FormActivate(Form.get());
        return *Form;
    }

    void CustomerStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet1);
        F.Edit1->SetText("山田様邸");
        F.Edit2->SetText("東京都千代田区");
        F.Edit3->SetText("山田工務店");
        F.ComboBox1->SetItemIndex(0);   // 50 Hz
        // Chosen by its text, so the test does not depend on the order of the rates in the
        // settings. An absent rate gives index -1, which the next check catches.
        F.ComboBox2->SetItemIndex(F.ComboBox2->Items()->IndexOf("0.5"));
        ASSERT_GE(F.ComboBox2->ItemIndex(), 0) << "the settings offer the rate 0.5";
        F.ComboBox3->SetItemIndex(0);   // type 0
        F.RadioButton1->SetChecked(true);   // no body switch
        F.RadioButton3->SetChecked(true);   // medium up type
        F.Button1->Click();
        // FCurrentStep counts pages from zero, so 1 stands for TabSheet2.
        ASSERT_EQ(F.FCurrentStep, 1);
        EXPECT_FALSE(F.FFanSwitch);
        EXPECT_EQ(F.FFanUpType, 0);
        EXPECT_DOUBLE_EQ(F.FVentilation, 0.5);
    }

    void HouseStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet2);
        for (int floor = 1; floor <= 3; ++floor) EditCell(F.RezUzevirOraz2, floor, 1, "2.5");
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        const struct {
            const char* Floor;
            const char* Name;
            const char* Area;
            bool Dk;
        } entries[] = {
            {"1階", "リビング", "20", false}, {"1階", "キッチン", "8", true}, {"1階", "トイレ", "2", false},
            {"1階", "浴室", "4", false},     {"2階", "寝室", "16", false},   {"2階", "納戸", "4", false},
        };
        int row = 1;
        for (const auto& e : entries) {
            EXPECT_TRUE(EditCell(rooms, 1, row, e.Name).Valid) << e.Name;
            // The floor is typed only where the row does not already show it after the name has
            // been entered.
            if (rooms->GetCellEx(0, row) != e.Floor) {
                EXPECT_TRUE(EditCell(rooms, 0, row, e.Floor).Valid) << e.Name;
            }
            EXPECT_TRUE(EditCell(rooms, 3, row, e.Area).Valid) << e.Name;
            if (e.Dk) {
                EXPECT_TRUE(EditCell(rooms, 7, row, "○").Valid) << e.Name;
            }
            ++row;
        }
        // The master gives the flags: 納戸 is outside the ventilated range.
        EXPECT_EQ(rooms->GetCellEx(5, 6), "");
        EXPECT_EQ(rooms->GetCellEx(6, 1), "○");
        EXPECT_EQ(rooms->GetCellEx(4, 1), "50");
        F.Button2->Click();
        // The DK room and 納戸 do not count here: 20 + 2 + 4 + 16 = 42 m², times 2.5 m is 105 m³,
        // times the rate 0.5 is 52.5.
        EXPECT_DOUBLE_EQ(F.FRequiredVolume, 52.5);
        ASSERT_EQ(F.FCurrentStep, 2);
    }

    void SupplyStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet3);
        TRezUzevirOraz* fans = F.RezUzevirOraz5;
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準シリーズ"));
        ASSERT_EQ(fans->GetCellEx(1, 2), "リビング");
        ASSERT_EQ(fans->GetCellEx(1, 3), "寝室");
        EXPECT_EQ(fans->GetCellEx(3, 2), "給気ファン1");   // automatic input
        EXPECT_EQ(fans->GetCellEx(4, 3), "給気フード1");
        // One extra unit for リビング makes three supply fans of 20 each, 60 in all. The two automatic
        // ones would give 40, less than the required 52.5.
        EXPECT_TRUE(EditCell(fans, 5, 2, "1").Valid);
        ASSERT_TRUE(F.Button3->Enabled());
        // The answer must be ready before the click, because the question is asked while the
        // handler runs. No passes over two pages, from step 2 to step 5.
        Boxes.Answer(DuctQuestion, IDNO);
        F.Button3->Click();
        EXPECT_DOUBLE_EQ(F.FSupplyFanVolume, 60);
        EXPECT_DOUBLE_EQ(F.FDesignSupplyVolume, 60);
        ASSERT_EQ(F.FCurrentStep, 5);
    }

    void ExhaustStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6);
        EXPECT_EQ(F.RezUzevirOraz9->GetCellEx(1, 0), "90.00 m3/h ～ 30.00 m3/h");
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "排気フードE"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "-"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, "中風量ファンM1"));
        // Two units of 25 each, marked in rows 3 and 4 below. The sum of 50 lies inside the 90 to
        // 30 range shown above.
        EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, 50);
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        EXPECT_EQ(fans->GetCellEx(6, 3), "○");
        EXPECT_EQ(fans->GetCellEx(6, 4), "○");
        EXPECT_EQ(fans->GetCellEx(6, 5), "");
        EXPECT_FALSE(F.Button7->Enabled()) << "two units without rooms";
        // Each marked unit needs its room, written as floor and room name in one text. Button7
        // stays disabled until both are given.
        EditCell(fans, 5, 3, "1階トイレ");
        EditCell(fans, 5, 4, "1階浴室");
        ASSERT_TRUE(F.Button7->Enabled());
        F.Button7->Click();
        ASSERT_EQ(F.FCurrentStep, 7);
        EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet8);
    }

    // キッチン: kind and hood; the search takes D1 once. Then "次へ" and No
    // to the local parts: the quotation is written.
    void DkStep(TForm1& F)
    {
        TRezUzevirOraz* dk = F.RezUzevirOraz12;
        ASSERT_EQ(dk->GetCellEx(1, 1), "キッチン");
        EXPECT_TRUE(EditCell(dk, 2, 1, "DKファン").Valid);
        EXPECT_TRUE(EditCell(dk, 3, 1, "DKフード").Valid);
        EXPECT_EQ(dk->GetCellEx(4, 1), "-") << "a kind without colour choice";
        // Looked up by name; a missing component or one of another type gives a null pointer,
        // which the assertion stops before it is used.
        auto* next = dynamic_cast<TButton*>(F.FindComponent("Button9"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->Enabled());
        Boxes.Answer(LocalQuestion, IDNO);
        next->Click();
    }

    // A failed ASSERT leaves only the step it stands in, and the next step is still called. Each
    // step therefore opens with its own assertion on the page or the first table row.
    void WholeJob(TForm1& F)
    {
        CustomerStep(F);
        HouseStep(F);
        SupplyStep(F);
        ExhaustStep(F);
        DkStep(F);
    }

    std::vector<std::string> Texts() const { return Boxes.Texts(); }

    peer::TempDir Program;
    TJobMessageBoxes Boxes;
    TRecordingLauncher Launcher;
    TScriptedFileDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
    std::map<std::string, std::string> Templates;
    std::string SaveAs;

private:
    TMessageBoxService* FPreviousBoxes = nullptr;
    TDesktopLauncher* FPreviousLauncher = nullptr;
    TFileDialogService* FPreviousDialogs = nullptr;
};

}  // namespace

TEST_F(EndToEndSmallHouse, TheWholeJobAndItsQuotationReadByTwoPrograms)
{
    TForm1& f = Start();
    // The streamed text is evaluated only when the check fails, that is when there is at least one
    // message, so front() never meets an empty list.
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(f.FAutoInputFlag);
    EXPECT_TRUE(f.FAutoPrintSaveFlag);
    EXPECT_EQ(f.FElectricPrice, 27);
    // Must come before the job, since the save name is asked for while the last step writes the
    // quotation.
    Dialogs.Script(SaveAs);
    WholeJob(f);
    // Comparing the whole list also proves that no error or other message appeared on the way.
    EXPECT_EQ(Texts(), (std::vector<std::string>{DuctQuestion, LocalQuestion}));
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    for (const auto& [file, bytes] : Templates) EXPECT_EQ(Bytes(Program.File(file)), bytes) << file;
    ASSERT_FALSE(Launcher.Opened.empty());
    EXPECT_EQ(Launcher.Opened.back(), SaveAs) << "the shown window holds the saved file";
    ASSERT_TRUE(fs::exists(SaveAs));

    const TBookView xlrd = ReadWithXlrd(SaveAs);
    // In xlrd 0 is a visible sheet and 1 a hidden one. A sheet that is absent makes at() throw and
    // fails the test.
    EXPECT_EQ(xlrd.Visibility.at(Quote), 0);
    EXPECT_EQ(xlrd.Visibility.at(Selection), 0);
    EXPECT_EQ(xlrd.Visibility.at(Local), 1) << "no local parts quoted";
    EXPECT_NE(std::find(xlrd.Merges.begin(), xlrd.Merges.end(), std::string(Quote) + "!A19:A20"), xlrd.Merges.end());
    const std::string byXlrd = Differences("xlrd", xlrd, HandComputation());
    EXPECT_TRUE(byXlrd.empty()) << byXlrd;
    // Placed after the xlrd checks, so those still run, and their failures still count, on a
    // machine without LibreOffice.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is missing";
    const std::string byLibreOffice =
        Differences("LibreOffice", ReadWithLibreOffice(SaveAs, {Quote, Selection, Local}), HandComputation());
    EXPECT_TRUE(byLibreOffice.empty()) << byLibreOffice;
}

// On paper: every figure whole and in its format, every block label whole,
// no "###"; the quotation on one page, each other sheet on one.
TEST_F(EndToEndSmallHouse, PrintedByLibreOfficeEveryFigureShowsWholeOnOnePagePerSheet)
{
    if (!peer::HasLibreOffice() || !quoteprint::HasPdfTools()) GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    TForm1& f = Start();
    Dialogs.Script(SaveAs);
    WholeJob(f);
    ASSERT_TRUE(fs::exists(SaveAs));
    const quoteprint::TPrinted printed = quoteprint::Print(SaveAs, "small_house_quotation");
    ASSERT_TRUE(printed.Failure.empty()) << printed.Failure;
    // The local parts sheet is hidden in the workbook; the office prints it all the same.
    ASSERT_EQ(printed.Pages.size(), 3u);
    for (const std::string& page : printed.Pages) EXPECT_EQ(page.find("##"), std::string::npos) << page;
    const int quote = quoteprint::PageWith(printed, "御見積金額(税別)");
    ASSERT_EQ(quote, 0);
    const std::string& q = printed.Pages[0];
    // The total is the sum of the item lines: 3 × 10,000 + 3 × 3,000 + 2 × 8,000 + 2 × 2,500 +
    // 20,000 + 5,000 = 85,000. The air changes are 60 / 105 = 0.57, and for the DK room 30 / 20 =
    // 1.50.
    const std::string missing = quoteprint::Missing(
        q, {// Unit prices, quantities and amounts of the item lines, the total twice.
            "10,000", "30,000", "8,000", "16,000", "3,000", "9,000", "2,500", "5,000", "20,000", "85,000", "￥85,000",
            // Volumes, the rate, airflows and the air changes.
            "135.00", "10.00", "20.00", "0.50", "52.5", "50.0", "60.0", "0.57",
            // Floor areas, the DK room's airflows and changes, power and cost.
            "20.00", "16.00", "10.0", "30.0", "1.50", "31.0", "603", "wendolax1.30-"});
    EXPECT_TRUE(missing.empty()) << missing << q;
    for (const char* label : {"給気", "排気", "フード", "DKファン", "DKフード", "合計"})
        EXPECT_TRUE(quoteprint::StartsALine(q, label)) << label << "\n" << q;
    // The equipment sheet whole on its page, from the area column to the price and the fourth area.
    const int selection = quoteprint::PageWith(printed, "換気機材選定表");
    ASSERT_EQ(selection, 1);
    const std::string& s = printed.Pages[1];
    // 26,000 is リビング with two fans and two hoods, 2 × (10,000 + 3,000); 10,500 is one exhaust fan
    // with its hood, 8,000 + 2,500.
    const std::string sMissing = quoteprint::Missing(
        s, {"エリア1合計", "金額(円)", "エリア4", "エリア12", "26,000", "10,500", "2.50", "50.00", "25.0", "0.57", "1.50"});
    EXPECT_TRUE(sMissing.empty()) << sMissing << s;
    EXPECT_EQ(quoteprint::PageWith(printed, "局所⑩"), 2);
}

TEST_F(EndToEndSmallHouse, AMissingQuotationTemplateEndsOnTheCustomerStepWithoutAFile)
{
    // Moved after SetUp has read it and before the window starts. The steps still run to the end,
    // and the error comes only after both questions have been answered.
    fs::rename(Program.File(QuoteTemplate), Program.File("moved.xls"));
    TForm1& f = Start();
    Dialogs.Script(SaveAs);
    WholeJob(f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{DuctQuestion, LocalQuestion, "Excel転送エラー"}));
    EXPECT_EQ(Boxes.Boxes.back().Caption, "確認");
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    EXPECT_TRUE(Launcher.Opened.empty());
    // The failed transfer must leave nothing behind, neither a workbook in the documents folder
    // nor the file under the scripted name.
    EXPECT_TRUE(fs::is_empty(Program.File("docs")));
    EXPECT_FALSE(fs::exists(SaveAs));
}

}  // namespace end_to_end_small_house
