// The small house as one whole job: the window made on the job's own master
// workbook, settings and templates, every step driven through its handlers,
// the quotation read back by two programs that are not ours and compared,
// cell by cell, with the job computed by hand.
//
// By hand: R = 0.5 × (50 + 5 + 10 + 40) = 52.5; S = 2·20 + 20 = 60; band
// 90 .. 30; up units of 25 → 2 (50 > 30), E = 50; キッチン needs
// 20 × 0.5 = 10 → D1 once (30).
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
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace end_to_end_small_house {

namespace fs = std::filesystem;
using namespace jobdriver;

namespace {

const std::string Files = WENDOLAX_SMALL_HOUSE;
const char* const QuoteTemplate = "印刷用雛形ファイル/ウェンドラ見積シート.xls";
const char* const CalcTemplate = "印刷用雛形ファイル/圧力損失計算表.xls";
const char* const DuctQuestion = "ダクトの設計を行いますか?";
const char* const LocalQuestion = "局所換気部材の設計を行いますか?";

std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The quotation read back ---------------------------------------------------------

// One workbook as a reader saw it: sheet → cell → value text; numbers as
// the reader wrote them.
struct TBookView {
    std::map<std::string, std::map<std::string, std::string>> Cells;
    std::map<std::string, int> Visibility;
    std::vector<std::string> Merges;   // "sheet!A19:A20"
};

std::string Unescape(const std::string& S)
{
    std::string out;
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] != '\\' || i + 1 == S.size()) {
            out += S[i];
            continue;
        }
        const char n = S[++i];
        out += n == 't' ? '\t' : n == 'r' ? '\r' : n == 'n' ? '\n' : n;
    }
    return out;
}

TBookView ReadWithXlrd(const std::string& File)
{
    int code = 0;
    const std::string out = peer::Python(std::string(WENDOLAX_SMALL_HOUSE_SOURCES) + "/quote_cells.py", peer::Quote(File), code);
    EXPECT_EQ(code, 0) << out;
    TBookView view;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (;;) {
            const auto tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (f[0] == "sheet" && f.size() == 3) view.Visibility[f[1]] = std::stoi(f[2]);
        else if (f[0] == "merge" && f.size() == 3) view.Merges.push_back(f[1] + "!" + f[2]);
        else if (f[0] == "cell" && f.size() == 5) view.Cells[f[1]][f[2]] = Unescape(f[4]);
    }
    return view;
}

std::string ColName(int C)
{
    std::string s;
    for (++C; C; C = (C - 1) / 26) s.insert(s.begin(), char('A' + (C - 1) % 26));
    return s;
}

// The rows of a CSV text (quoted fields may hold commas, quotes and newlines).
std::vector<std::vector<std::string>> ParseCsv(const std::string& Text)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quoted) {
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
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    return rows;
}

// LibreOffice headless: every sheet to its own CSV file, values unformatted.
TBookView ReadWithLibreOffice(const std::string& File, const std::vector<std::string>& Sheets)
{
    TBookView view;
    peer::TempDir out;
    int code = 0;
    const std::string log = peer::Convert(
        File, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", out.Path(), code);
    EXPECT_EQ(code, 0) << log;
    const std::string base = fs::path(File).stem().string();
    for (const std::string& sheet : Sheets) {
        const std::string csv = out.File(base + "-" + sheet + ".csv");
        EXPECT_TRUE(fs::exists(csv)) << csv << "\n" << log;
        const auto rows = ParseCsv(Bytes(csv));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) view.Cells[sheet][ColName(int(c)) + std::to_string(r + 1)] = rows[r][c];
    }
    return view;
}

// A cell of the hand computation: a number or a text, and how it follows.
struct TExpect {
    const char* Sheet;
    const char* Cell;
    std::string Text;       // expected text, or empty for a number
    double Number = 0;
    const char* How = "";
};
TExpect N(const char* Sheet, const char* Cell, double V, const char* How = "")
{
    return {Sheet, Cell, "", V, How};
}
TExpect T(const char* Sheet, const char* Cell, const std::string& V, const char* How = "")
{
    return {Sheet, Cell, V, 0, How};
}

// The cells of Table that differ in View, one line each ("" when all agree).
std::string Differences(const char* Reader, const TBookView& View, const std::vector<TExpect>& Table)
{
    std::string out;
    for (const TExpect& e : Table) {
        const auto sheet = View.Cells.find(e.Sheet);
        const std::string got =
            sheet == View.Cells.end() || !sheet->second.count(e.Cell) ? std::string() : sheet->second.at(e.Cell);
        bool same = false;
        if (!e.Text.empty()) {
            same = got == e.Text;
        } else {
            char* end = nullptr;
            const double v = std::strtod(got.c_str(), &end);
            same = !got.empty() && *end == 0 && std::fabs(v - e.Number) <= 1e-9 * std::max(1.0, std::fabs(e.Number));
        }
        if (!same)
            out += std::string(Reader) + " " + e.Sheet + "!" + e.Cell + ": \"" + got + "\", expected " +
                   (e.Text.empty() ? FloatToStr(e.Number) : "\"" + e.Text + "\"") + " (" + e.How + ")\n";
    }
    return out;
}

const char* const Quote = "見積シート";
const char* const Selection = "機材選定表";
const char* const Local = "局所換気部材";

// The hand computation, cell by cell: the quotation sheet.
std::vector<TExpect> QuoteSheet()
{
    return {
        // Customer.
        T(Quote, "AB3", "山田工務店", "builder"), T(Quote, "AB4", "山田様邸", "name"),
        T(Quote, "AB6", "東京都千代田区", "address"),
        // Item lines: name, code, unit price, quantity, amount.
        T(Quote, "A17", "給気", "supply fans"), T(Quote, "E17", "給気ファン1"), T(Quote, "W17", "VF-1"),
        N(Quote, "AC17", 10000), N(Quote, "AH17", 3, "2 + 1 units"), N(Quote, "AL17", 30000, "3 × 10000"),
        T(Quote, "A18", "排気", "up fans"), T(Quote, "E18", "中風量ファンM1"), T(Quote, "W18", "EF-M1"),
        N(Quote, "AC18", 8000), N(Quote, "AH18", 2, "n = 2"), N(Quote, "AL18", 16000),
        T(Quote, "A19", "フード", "hood block"), T(Quote, "E19", "給気フード1"), T(Quote, "W19", "SH-1"),
        N(Quote, "AC19", 3000), N(Quote, "AH19", 3, "one per supply fan"), N(Quote, "AL19", 9000),
        T(Quote, "E20", "排気フードE"), T(Quote, "W20", "EH-1"), N(Quote, "AC20", 2500),
        N(Quote, "AH20", 2, "one per up fan"), N(Quote, "AL20", 5000),
        T(Quote, "A21", "DKファン"), T(Quote, "E21", "DKファン1"), T(Quote, "W21", "DK-1"), N(Quote, "AC21", 20000),
        N(Quote, "AH21", 1, "D1 once"), N(Quote, "AL21", 20000),
        T(Quote, "A22", "DKフード"), T(Quote, "E22", "DKフード"), T(Quote, "W22", "DH-1"), N(Quote, "AC22", 5000),
        N(Quote, "AH22", 1), N(Quote, "AL22", 5000), T(Quote, "AR22", "-", "no colour choice"),
        T(Quote, "A24", "合計"), T(Quote, "AC24", "(税別)"), T(Quote, "AH24", "￥85,000", "sum of the amounts"),
        N(Quote, "AS10", 85000, "30000 + 16000 + 9000 + 5000 + 20000 + 5000"),
        // Key figures.
        N(Quote, "M45", 135, "ventilated volume 50+20+5+10+40+10"), N(Quote, "M46", 10, "納戸 excluded"),
        N(Quote, "M47", 20, "キッチン's DK volume"), N(Quote, "M48", 0.5, "rate"),
        N(Quote, "I53", 52.5, "R"), N(Quote, "I54", 50, "E + D"), N(Quote, "I55", 60, "S"),
        T(Quote, "AW39", "wendolax1.30-", "stamp"),
        // Design summary.
        T(Quote, "AD45", "1階"), T(Quote, "AG45", "リビング"), N(Quote, "AK45", 20), N(Quote, "AO45", 2),
        T(Quote, "AR45", "給気フード1"), T(Quote, "AD46", "2階"), T(Quote, "AG46", "寝室"), N(Quote, "AK46", 16),
        N(Quote, "AO46", 1), T(Quote, "AR46", "給気フード1"),
        // DK row.
        N(Quote, "A60", 2), T(Quote, "D60", "キッチン"), N(Quote, "K60", 10, "20 × 0.5"), N(Quote, "Q60", 30, "D1"),
        N(Quote, "W60", 1.5, "30 ÷ (20 × 1)"),
        // Power and electricity.
        N(Quote, "J71", 31, "3·3 + 2·5 + 12 W"), N(Quote, "J73", 603, "⌈0.001·31·24·30·27⌉"),
        T(Quote, "A74", "※電気代目安単価27円/kWh(税込)"), N(Quote, "E77", 50, "Hz"),
        // Airflow boxes: fan and hood of each pair with its unit airflow.
        T(Quote, "A78", "給気ファン1"), T(Quote, "A79", "給気フード1"), T(Quote, "L79", "20 m3/h"),
        T(Quote, "R78", "中風量ファンM1"), T(Quote, "R79", "排気フードE"), T(Quote, "AC79", "25 m3/h"),
        T(Quote, "AI78", "DKファン1"), T(Quote, "AI79", "DKフード"), T(Quote, "AT79", "30 m3/h"),
        // DK room table.
        N(Quote, "A97", 2), T(Quote, "D97", "キッチン"), T(Quote, "M97", "DKファン1 DK-1"),
        T(Quote, "AG97", "DKフード DH-1"), N(Quote, "AX97", 1),
    };
}

// The equipment selection sheet, and the quotation's rate that reads it.
std::vector<TExpect> SelectionSheet()
{
    return {
        N(Quote, "I56", 0.571428571428571, "=機材選定表!H64"),
        // Head.
        T(Selection, "A1", "(第1種換気方式)"), T(Selection, "B48", "エリア1合計"), T(Selection, "G5", "0.5回/h"),
        N(Selection, "A8", 1),
        // Main rows: リビング, トイレ, 浴室, 寝室, 納戸.
        N(Selection, "D8", 2.5), N(Selection, "E8", 20), N(Selection, "F8", 50), N(Selection, "G8", 25),
        T(Selection, "H8", "○"), N(Selection, "I8", 25), N(Selection, "L8", 20), N(Selection, "M8", 2),
        N(Selection, "N8", 40), N(Selection, "W8", 26000, "2 × (10000 + 3000)"),
        T(Selection, "C8", "リビング"), T(Selection, "J8", "給気ファン1"), T(Selection, "K8", "VF-1"),
        T(Selection, "T8", "給気フード1"), T(Selection, "V8", "SH-1"),
        N(Selection, "F9", 5), N(Selection, "G9", 2.5), N(Selection, "I9", 2.5), N(Selection, "Q9", 25),
        N(Selection, "R9", 1), N(Selection, "S9", 25), N(Selection, "W9", 10500, "8000 + 2500"),
        T(Selection, "C9", "トイレ"), T(Selection, "O9", "中風量ファンM1"), T(Selection, "P9", "EF-M1"),
        T(Selection, "T9", "排気フードE"), T(Selection, "V9", "EH-1"),
        N(Selection, "F10", 10), N(Selection, "S10", 25), N(Selection, "W10", 10500), T(Selection, "C10", "浴室"),
        T(Selection, "O10", "中風量ファンM1"), T(Selection, "P10", "EF-M1"),
        N(Selection, "F23", 40), N(Selection, "G23", 20), N(Selection, "M23", 1), N(Selection, "N23", 20),
        N(Selection, "W23", 13000), T(Selection, "C23", "寝室"), T(Selection, "J23", "給気ファン1"),
        T(Selection, "K23", "VF-1"), T(Selection, "T23", "給気フード1"), T(Selection, "V23", "SH-1"),
        N(Selection, "F24", 10), N(Selection, "G24", 5), T(Selection, "H24", "-", "not ventilated"),
        // DK line (キッチン).
        N(Selection, "F49", 20), N(Selection, "G49", 10), N(Selection, "L49", 30), N(Selection, "M49", 1),
        N(Selection, "W49", 25000, "20000 + 5000"), T(Selection, "C49", "キッチン"),
        T(Selection, "J49", "DKファン", "fan kind"), T(Selection, "T49", "DKフード"),
        // Area summary.
        N(Selection, "H62", 52.5), T(Selection, "E63", "計画換気量(給気)"), N(Selection, "H63", 60),
        N(Selection, "H64", 0.571428571428571, "60 ÷ (52.5 ÷ 0.5)"), N(Selection, "M62", 10), N(Selection, "M63", 30),
        N(Selection, "M64", 1.5, "=M63/(M62/0.5)"),
    };
}

// The local ventilation parts sheet (hidden: no local parts quoted).
std::vector<TExpect> LocalSheet()
{
    return {N(Local, "AU6", 0), N(Local, "AU46", 0)};
}

std::vector<TExpect> HandComputation()
{
    std::vector<TExpect> all = QuoteSheet();
    for (auto part : {SelectionSheet(), LocalSheet()}) all.insert(all.end(), part.begin(), part.end());
    return all;
}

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
        for (const char* t : {QuoteTemplate, CalcTemplate}) Templates[t] = Bytes(Program.File(t));
        SaveAs = Program.File("見積/山田様邸見積.xls");
        fs::create_directories(Program.File("見積"));
    }
    void TearDown() override
    {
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
        F.ComboBox2->SetItemIndex(F.ComboBox2->Items()->IndexOf("0.5"));
        ASSERT_GE(F.ComboBox2->ItemIndex(), 0) << "the settings offer the rate 0.5";
        F.ComboBox3->SetItemIndex(0);   // type 0
        F.RadioButton1->SetChecked(true);   // no body switch
        F.RadioButton3->SetChecked(true);   // medium up type
        F.Button1->Click();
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
        EXPECT_TRUE(EditCell(fans, 5, 2, "1").Valid);
        ASSERT_TRUE(F.Button3->Enabled());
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
        EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, 50);
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        EXPECT_EQ(fans->GetCellEx(6, 3), "○");
        EXPECT_EQ(fans->GetCellEx(6, 4), "○");
        EXPECT_EQ(fans->GetCellEx(6, 5), "");
        EXPECT_FALSE(F.Button7->Enabled()) << "two units without rooms";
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
        auto* next = dynamic_cast<TButton*>(F.FindComponent("Button9"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->Enabled());
        Boxes.Answer(LocalQuestion, IDNO);
        next->Click();
    }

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
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(f.FAutoInputFlag);
    EXPECT_TRUE(f.FAutoPrintSaveFlag);
    EXPECT_EQ(f.FElectricPrice, 27);
    Dialogs.Script(SaveAs);
    WholeJob(f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{DuctQuestion, LocalQuestion}));
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    for (const auto& [file, bytes] : Templates) EXPECT_EQ(Bytes(Program.File(file)), bytes) << file;
    ASSERT_FALSE(Launcher.Opened.empty());
    EXPECT_EQ(Launcher.Opened.back(), SaveAs) << "the shown window holds the saved file";
    ASSERT_TRUE(fs::exists(SaveAs));

    const TBookView xlrd = ReadWithXlrd(SaveAs);
    EXPECT_EQ(xlrd.Visibility.at(Quote), 0);
    EXPECT_EQ(xlrd.Visibility.at(Selection), 0);
    EXPECT_EQ(xlrd.Visibility.at(Local), 1) << "no local parts quoted";
    EXPECT_NE(std::find(xlrd.Merges.begin(), xlrd.Merges.end(), std::string(Quote) + "!A19:A20"), xlrd.Merges.end());
    const std::string byXlrd = Differences("xlrd", xlrd, HandComputation());
    EXPECT_TRUE(byXlrd.empty()) << byXlrd;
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
    const std::string sMissing = quoteprint::Missing(
        s, {"エリア1合計", "金額(円)", "エリア4", "エリア12", "26,000", "10,500", "2.50", "50.00", "25.0", "0.57", "1.50"});
    EXPECT_TRUE(sMissing.empty()) << sMissing << s;
    EXPECT_EQ(quoteprint::PageWith(printed, "局所⑩"), 2);
}

TEST_F(EndToEndSmallHouse, AMissingQuotationTemplateEndsOnTheCustomerStepWithoutAFile)
{
    fs::rename(Program.File(QuoteTemplate), Program.File("moved.xls"));
    TForm1& f = Start();
    Dialogs.Script(SaveAs);
    WholeJob(f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{DuctQuestion, LocalQuestion, "Excel転送エラー"}));
    EXPECT_EQ(Boxes.Boxes.back().Caption, "確認");
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    EXPECT_TRUE(Launcher.Opened.empty());
    EXPECT_TRUE(fs::is_empty(Program.File("docs")));
    EXPECT_FALSE(fs::exists(SaveAs));
}

}  // namespace end_to_end_small_house
