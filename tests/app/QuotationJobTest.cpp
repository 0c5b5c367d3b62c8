// Scripted jobs of every system type through the design steps into the
// quotation; the handed-over workbook read back by xlrd and by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "ExhaustDriver.h"
#include "QuoteFixture.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "vcl/TempFolder.h"

namespace quotation_job_test {

using namespace jobdriver;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

const std::string o = "○";

// The exhaust house's masters with two DK fans and a DK hood.
TMasterFixture JobMasters()
{
    TMasterFixture m = ExhaustHouseMasters();
    m.HoodSeries.Rows[0].push_back({6, o});  // シリーズ1 also outside for 150φ outlets
    m.Fans.Rows.push_back({{0, "DK1"}, {1, "DKP-1"}, {2, "DKファンA"}, {3, "FK1"}, {5, "30"}, {7, "32"}, {8, "40000"}, {11, o}});
    m.Fans.Rows.push_back({{0, "DK2"}, {1, "DKP-2"}, {2, "DKファンB"}, {3, "FK1"}, {5, "20"}, {7, "21"}, {8, "30000"}, {11, o}});
    m.Hoods.Rows.push_back({{0, "DH"}, {1, "S3"}, {2, "DKH-1"}, {3, "DKフードA"}, {5, "4000"}});
    m.Airflows.Rows.push_back({{0, "DK1"}, {3, "DH"}, {6, "70"}, {7, "77"}});
    m.Airflows.Rows.push_back({{0, "DK2"}, {3, "DH"}, {6, "40"}, {7, "44"}});
    m.FanKinds.Rows.push_back({{0, "FK1"}, {1, "DKファン"}, {2, "◯"}});  // offered, no colour choice
    return m;
}

// The small house and, for the DK-only job, a hall that needs two DK fans;
// without DK rooms the kitchen is an ordinary room.
std::vector<TRoom> JobRooms(int Type, bool DkRooms)
{
    std::vector<TRoom> rooms = SmallHouseRooms();
    if (Type == 3)
        rooms.push_back({"1階", "ホール", 2.5, 80, true, true, true});
    if (!DkRooms)
        for (TRoom& room : rooms) room.Dk = false;
    return rooms;
}

// Reads cells of the handed-over workbook: "sheet!A1" per line → value.
const char* const XlrdScript =
    "import sys, xlrd\n"
    "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
    "def name(r, c):\n"
    "    s = ''\n"
    "    c += 1\n"
    "    while c: c, m = divmod(c - 1, 26); s = chr(65 + m) + s\n"
    "    return s + str(r + 1)\n"
    "def text(v):\n"
    "    return str(int(v)) if isinstance(v, float) and v == int(v) else str(v)\n"
    "for line in open(sys.argv[2], encoding='utf-8').read().splitlines():\n"
    "    sheet, cell = line.split('!')\n"
    "    s = b.sheet_by_name(sheet)\n"
    "    col = 0\n"
    "    for ch in ''.join(ch for ch in cell if ch.isalpha()): col = col * 26 + ord(ch) - 64\n"
    "    r = int(''.join(ch for ch in cell if ch.isdigit())) - 1\n"
    "    v = s.cell_value(r, col - 1) if r < s.nrows and col - 1 < s.ncols else ''\n"
    "    print(line + '=' + text(v))\n"
    "s = b.sheet_by_name('見積シート')\n"
    "for rlo, rhi, clo, chi in sorted(s.merged_cells):\n"
    "    if rlo >= 44: print('merge ' + name(rlo, clo) + ':' + name(rhi - 1, chi - 1))\n"
    "for n in ('局所換気部材', '機材選定表'): print('visibility ' + n + '=' + str(b.sheet_by_name(n).visibility))\n";

// The same cells from LibreOffice's text export of each sheet.
const char* const CsvScript =
    "import sys, csv\n"
    "base = sys.argv[1]\n"
    "sheets = {}\n"
    "for line in open(sys.argv[2], encoding='utf-8').read().splitlines():\n"
    "    sheet, cell = line.split('!')\n"
    "    if sheet not in sheets:\n"
    "        sheets[sheet] = list(csv.reader(open(base + '-' + sheet + '.csv', encoding='utf-8', newline='')))\n"
    "    rows = sheets[sheet]\n"
    "    col = 0\n"
    "    for ch in ''.join(ch for ch in cell if ch.isalpha()): col = col * 26 + ord(ch) - 64\n"
    "    r = int(''.join(ch for ch in cell if ch.isdigit())) - 1\n"
    "    v = rows[r][col - 1] if r < len(rows) and col - 1 < len(rows[r]) else ''\n"
    "    print(line + '=' + v)\n";

// The day the jobs are quoted on (the equipment sheet's date).
double JobDay()
{
    return EncodeDate(2026, 12, 13);
}

// How the job's cells get their values: the table's events raised directly,
// or the table's own editors used as a person uses them.
using TEditRoad = std::function<TEditResult(TRezUzevirOraz*, int, int, const std::string&)>;

class QuotationJob : public ::testing::TestWithParam<int> {
protected:
    TEditRoad Edit = EditCell;
    TJobDriver Job{JobMasters()};
    TForm1& F = Job.Form();
    quotefixture::TQuoteSurroundings Out;
    TempFolder& Folder = Out.Folder;
    TRecordingLauncher& Launcher = Out.Launcher;
    TScriptedFileDialogs& Dialogs = Out.Dialogs;

    void SetUp() override
    {
        RegisterXlsAutomationServer();
        quotation::QuoteClock = JobDay;
        F.FPrintFileDirectory = Folder.File("templates");
        F.FAutoPrintSaveFlag = false;
        F.FElectricPrice = 27;
        F.FFrequencyFlag = 0;
        F.Edit1->SetText("山田様邸");
        F.Edit2->SetText("東京都");
        F.Edit3->SetText("山田工務店");
    }

    // From the house step through the supply (fans or inlets) and exhaust
    // steps; the DK rooms designed; the quotation made as the DK step's
    // "次へ" or the local parts' "見積作成" makes it. A house without DK rooms
    // goes from the exhaust step to the local parts step.
    void RunJob(int Type, bool LocalParts, bool DkRooms)
    {
        F.FPlanTypeFlag = Type;
        SetRooms(F, JobRooms(Type, DkRooms), 0.5);
        Job.Boxes.Answer("局所換気部材の設計を行いますか?", LocalParts ? IDYES : IDNO);
        if (Type == 3) {
            EnterDkFanStep(F);  // the house step's own next
        } else {
            TButton* next = nullptr;
            if (Type == 4) {
                F.FAirPocketFlag = 2;
                EnterSupplyInletStep(F);
                ASSERT_TRUE(ChooseInCombo(F.ComboBox5, "シリーズ1"));
                for (int r : {1, 2}) {
                    Edit(F.RezUzevirOraz6, 4, r, "給気口A");
                    Edit(F.RezUzevirOraz6, 3, r, "フードA");
                }
                next = F.Button4;
            } else {
                EnterSupplyFanStep(F);
                ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "シリーズ1"));
                for (int r = 2; r < F.RezUzevirOraz5->RowCount(); ++r) {
                    Edit(F.RezUzevirOraz5, 3, r, "給気ファンA");
                    Edit(F.RezUzevirOraz5, 4, r, "フードA");
                }
                Edit(F.RezUzevirOraz5, 5, 2, "1");
                next = F.Button3;
            }
            ASSERT_TRUE(next->Enabled());
            F.FHoodSeriesCode = "S1";
            Job.Boxes.Answer("ダクトの設計を行いますか?", IDNO);
            next->OnClick(next);
            ASSERT_EQ(F.FCurrentStep, 5);
            F.TabSheet6Show(F.TabSheet6);
            ChooseExhaustFans(F);
            Edit(F.RezUzevirOraz10, 5, 3, "1階トイレ");
            Edit(F.RezUzevirOraz10, 5, 4, "1階浴室");
            // Types 2 and 4 plan a third unit (their band's floor is R).
            if (!F.RezUzevirOraz10->GetCellEx(7, 5).empty())
                Edit(F.RezUzevirOraz10, 5, 5, "1階浴室");
            ASSERT_TRUE(F.Button7->Enabled());
            Job.Boxes.Answer("給気ファンを削除しますか?", IDNO);
            F.Button7->OnClick(F.Button7);
        }
        if (DkRooms) {
            // The DK step: kind and hood chosen on every row, its search fills the rest.
            ASSERT_EQ(F.FCurrentStep, 7);
            ASSERT_GE(F.FStepHistory.IndexOf("DKファン設計"), 0);
            F.TabSheet8Show(F.TabSheet8);
            TRezUzevirOraz* dk = F.RezUzevirOraz12;
            for (int r = 1; r < dk->RowCount() && !dk->GetCellEx(1, r).empty(); ++r) {
                Edit(dk, 2, r, "DKファン");
                Edit(dk, 3, r, "DKフードA");
            }
            ASSERT_TRUE(F.Button9->Enabled());
            F.Button9->OnClick(F.Button9);
        }
        if (LocalParts) {
            // The local parts: a kitchen outlet with a supply hood outside.
            ASSERT_EQ(F.FCurrentStep, 8);
            F.TabSheet9Show(F.TabSheet9);
            Edit(F.RezUzevirOraz13, 1, 1, "台所");
            ASSERT_TRUE(ChooseInCombo(F.ComboBox11, "シリーズ1"));
            Edit(F.RezUzevirOraz13, 3, 1, "フードA");
            ASSERT_EQ(F.RezUzevirOraz13->GetCellEx(5, 1), "SH-1");
            F.Button17->OnClick(F.Button17);
        }
        for (const auto& b : Job.Boxes.Boxes) ASSERT_NE(b.Text, "Excel転送エラー");
        ASSERT_EQ(Launcher.Opened.size(), 1u);
        EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet1);  // back to the customer step
    }

    // What the sections put, planned again from the job as it stands: the
    // last value of every cell (formulas and the number cell left out).
    std::map<std::string, std::string> Planned()
    {
        const quotation::TPlan plan = quotefixture::PlanJob(F, JobDay());
        std::map<std::string, std::string> out;
        for (const auto& [cell, value] : quotefixture::Puts(plan))
            if (value.empty() || (value[0] != '=' && value[0] != '#')) out[cell] = value;
        return out;
    }

    std::string Read(const std::string& Script, const std::string& Args, int& Code)
    {
        TempFolder::Write(Folder.File("read.py"), Script);
        return peer::Python(Folder.File("read.py"), Args, Code);
    }
};

// "sheet!cell=value" lines into a map (other lines kept under their own text).
std::map<std::string, std::string> Parse(const std::string& Out)
{
    std::map<std::string, std::string> m;
    std::istringstream in(Out);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) m[line] = "";
        else m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// Expected cells of the design summary and the DK room table per type.
struct TJobCase {
    int Type;
    bool LocalParts;
    bool DkRooms;
    std::map<std::string, std::string> Cells;
    Strings Merges;
};

const std::string Q = "見積シート!";

std::vector<TJobCase> JobCases()
{
    const std::string fanTitle = "【全室換気タイプ】各居室に取り付ける給気ファンの数量とその部屋で使うフードの種類";
    const std::string inletTitle = "【全室換気タイプ】各居室に取り付ける給気口の数量とその部屋で使うフードの種類";
    const std::string dkTitle = "【居室換気タイプ】　同時給排型・熱交換換気扇設置室に取り付けるファンとフードの種類";
    // Types 0-2: リビング (1 + 1 fans) and 寝室 under their floors; the
    // kitchen on DK fan B (10 m3/h needed, 40 given, 20 m3: 2 changes).
    auto supplied = [&](int type) {
        return TJobCase{type, false, true,
                        {{Q + "AD43", fanTitle}, {Q + "AD45", "1階"}, {Q + "AG45", "リビング"}, {Q + "AO45", "2"},
                         {Q + "AR45", "フードA"}, {Q + "AD46", "2階"}, {Q + "AG46", "寝室"}, {Q + "AO46", "1"},
                         {Q + "A60", "2"}, {Q + "D60", "キッチン"}, {Q + "K60", "10"}, {Q + "Q60", "40"}, {Q + "W60", "2"},
                         {Q + "J71", "50"}, {Q + "J73", "972"}, {Q + "A74", "※電気代目安単価27円/kWh(税込)"},
                         {Q + "E77", "50"}, {Q + "A78", "給気ファンA"}, {Q + "A79", "フードA"}, {Q + "L79", "20 m3/h"},
                         {Q + "A95", dkTitle}, {Q + "A96", "エリア"}, {Q + "AX96", "数量"}, {Q + "A97", "2"},
                         {Q + "D97", "キッチン"}, {Q + "M97", "DKファンB DKP-2"}, {Q + "AG97", "DKフードA DKH-1"},
                         {Q + "AX97", "1"}, {Q + "A98", ""}},
                        {"merge A96:C96", "merge A97:C97", "merge D97:L97", "merge AX97:BA97"}};
    };
    TJobCase four = supplied(4);
    four.LocalParts = true;
    four.Cells[Q + "A17"] = "給気口";
    four.Cells[Q + "E17"] = "給気口A";
    four.Cells[Q + "AH17"] = "3";  // two in the living room, one in the bedroom
    four.Cells[Q + "AL17"] = "9000";
    four.Cells[Q + "AO46"] = "1";
    four.Cells[Q + "AD43"] = inletTitle;
    four.Cells[Q + "AG45"] = "リビング";
    four.Cells[Q + "AO45"] = "2";  // inlets the step counted
    four.Cells[Q + "J71"] = "20";
    four.Cells[Q + "J73"] = "389";
    four.Cells[Q + "A78"] = "中風量ファンM1";  // inlets have no box
    four.Cells[Q + "A79"] = "排気フードE";
    four.Cells[Q + "L79"] = "25 m3/h";
    // DK fans only: リビング, キッチン, 寝室 on fan B, the hall on A and B.
    TJobCase three{3, false, true,
                   {{Q + "A17", "DKファン"}, {Q + "E17", "DKファンB"}, {Q + "AH17", "4"}, {Q + "E18", "DKファンA"},
                    {Q + "A19", "DKフード"}, {Q + "AH19", "5"}, {Q + "A21", "合計"}, {Q + "AH21", "￥180,000"},
                    {Q + "AS10", "180000"}, {Q + "AD43", fanTitle}, {Q + "AD45", ""}, {Q + "AG45", ""}, {Q + "A60", "1"}, {Q + "D60", "リビング"},
                    {Q + "W60", "0.8"}, {Q + "A63", "4"}, {Q + "D63", "ホール"}, {Q + "K63", "100"}, {Q + "Q63", "110"},
                    {Q + "W63", "0.55"}, {Q + "J71", "110"}, {Q + "J73", "2139"}, {Q + "A78", "DKファンB"},
                    {Q + "A79", "DKフードA"}, {Q + "L79", "40 m3/h"}, {Q + "R78", "DKファンA"}, {Q + "A97", "1"},
                    {Q + "D97", "リビング"}, {Q + "A100", "4"}, {Q + "D100", "ホール"}, {Q + "M100", "DKファンA DKP-1"},
                    {Q + "M101", "DKファンB DKP-2"}, {Q + "AX100", "1"}, {Q + "AX101", "1"}, {Q + "A102", ""}},
                   {"merge A100:C101", "merge D100:L101", "merge M101:AF101"}};
    // Type 1 without DK rooms through the local parts step: no DK rows, no
    // DK room table; the kitchen gets a supply fan of its own.
    TJobCase local{1, true, false,
                   {{Q + "A17", "給気"}, {Q + "AH17", "4"}, {Q + "AG45", "リビング"}, {Q + "AG46", "キッチン"},
                    {Q + "A60", ""}, {Q + "D60", ""}, {Q + "J71", "40"}, {Q + "J73", "778"}, {Q + "A95", ""}, {Q + "A96", ""}, {Q + "A97", ""}},
                   {}};
    return {supplied(0), supplied(1), supplied(2), three, four, local};
}

TEST_P(QuotationJob, HandedOverWorkbookReadsBackInXlrdAndLibreOffice)
{
    const TJobCase c = JobCases()[GetParam()];
    SCOPED_TRACE("type " + std::to_string(c.Type));
    RunJob(c.Type, c.LocalParts, c.DkRooms);
    if (HasFatalFailure()) return;
    const std::string file = Launcher.Opened[0];
    std::map<std::string, std::string> want = Planned();
    for (const auto& [cell, value] : c.Cells) {
        // The plan and the hand-checked figures agree; cells left empty are
        // not in the plan.
        if (value.empty()) EXPECT_EQ(want.count(cell), 0u) << cell;
        else EXPECT_EQ(want[cell], value) << cell;
    }
    for (const auto& [cell, value] : c.Cells) want.emplace(cell, value);
    // The local parts sheet carries the kitchen outlet's hood and its total.
    int onLocalSheet = 0;
    for (const auto& [cell, value] : want)
        if (cell.rfind("局所換気部材!", 0) == 0 && value == "フードA") ++onLocalSheet;
    EXPECT_EQ(onLocalSheet, c.LocalParts ? 1 : 0);
    EXPECT_EQ(want["局所換気部材!AU6"], c.LocalParts ? "2500" : "0");
    std::string cells;
    for (const auto& [cell, value] : want) cells += cell + "\n";
    TempFolder::Write(Folder.File("cells.txt"), cells);

    int code = 0;
    const std::string xlrd = Read(XlrdScript, peer::Quote(file) + " " + peer::Quote(Folder.File("cells.txt")), code);
    ASSERT_EQ(code, 0) << xlrd;
    auto got = Parse(xlrd);
    for (const auto& [cell, value] : want) EXPECT_EQ(got[cell], value) << "xlrd " << cell;
    for (const std::string& merge : c.Merges) EXPECT_EQ(got.count(merge), 1u) << merge << "\n" << xlrd;
    EXPECT_EQ(got["visibility 局所換気部材"], c.LocalParts ? "0" : "1");
    EXPECT_EQ(got["visibility 機材選定表"], "0");

    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    fs::copy_file(file, Folder.File("book.xls"));
    const std::string log = peer::Convert(Folder.File("book.xls"),
                                          "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                          Folder.Path(), code);
    ASSERT_EQ(code, 0) << log;
    const std::string csv =
        Read(CsvScript, peer::Quote(Folder.File("book")) + " " + peer::Quote(Folder.File("cells.txt")), code);
    ASSERT_EQ(code, 0) << csv;
    got = Parse(csv);
    for (const auto& [cell, value] : want) EXPECT_EQ(got[cell], value) << "LibreOffice " << cell;
}

INSTANTIATE_TEST_SUITE_P(Types, QuotationJob, ::testing::Range(0, 6));

// One job of the fixture run outside the parameterised tests, by the road given.
class TJobRun : public QuotationJob {
public:
    explicit TJobRun(TEditRoad Road)
    {
        Edit = std::move(Road);
        SetUp();
    }
    void TestBody() override {}
    using QuotationJob::Launcher;
    using QuotationJob::Planned;
    using QuotationJob::RunJob;
};

TEST(QuotationJobRoads, CombosChosenInTheTablesOwnEditorsQuoteAsTheDirectEvents)
{
    // Supply fans, exhaust fans, the DK room and a local part: every combo
    // table of the road.
    std::map<std::string, std::string> plans[2];
    const TEditRoad roads[2] = {EditCell, EditInEditor};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "direct events" : "the tables' editors");
        TJobRun run(roads[k]);
        run.RunJob(0, true, true);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(run.Launcher.Opened.size(), 1u);
        plans[k] = run.Planned();
    }
    EXPECT_EQ(plans[1]["局所換気部材!AU6"], "2500");
    EXPECT_EQ(plans[1], plans[0]);
}

}  // namespace

}  // namespace quotation_job_test
