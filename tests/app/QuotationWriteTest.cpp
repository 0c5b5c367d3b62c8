// The quotation writer through the spreadsheet server: the written workbook
// read back, and the failure road.
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "support/PeerTools.h"
#include "support/SmallDisk.h"
#include "QuoteFixture.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace quotation_write_test {

using namespace quotefixture;
namespace fs = std::filesystem;

namespace {


// The application object of each new instance, its calls recorded; BeforeShown,
// when set, acts on the instance just before it is made visible.
class TRecordingApp : public IDispatch {
public:
    TRecordingApp(std::shared_ptr<IDispatch> Real, std::vector<std::string>& Log,
                  const std::function<void(Variant&)>& BeforeShown)
        : FReal(std::move(Real)), FLog(Log), FBeforeShown(BeforeShown)
    {
    }
    Variant PropertyGet(const std::string& Name, const std::vector<Variant>& Args) override
    {
        FLog.push_back("get " + Name);
        return FReal->PropertyGet(Name, Args);
    }
    void PropertyPut(const std::string& Name, const std::vector<Variant>& Args, const Variant& Value) override
    {
        FLog.push_back("put " + Name + " " + (Value.AsBoolean() ? "True" : "False"));
        if (Name == "Visible" && Value.AsBoolean() && FBeforeShown) {
            Variant real(FReal);
            FBeforeShown(real);
        }
        FReal->PropertyPut(Name, Args, Value);
    }
    Variant Call(const std::string& Name, const std::vector<Variant>& Args) override
    {
        FLog.push_back("call " + Name);
        return FReal->Call(Name, Args);
    }

private:
    std::shared_ptr<IDispatch> FReal;
    std::vector<std::string>& FLog;
    const std::function<void(Variant&)>& FBeforeShown;
};

class QuotationWrite : public ::testing::Test {
protected:
    jobdriver::TJobDriver Job{QuoteMasters()};
    TForm1& F = Job.Form();
    std::vector<std::string> Calls;  // before Out: its end may still quit a recorded instance
    std::function<void(Variant&)> BeforeShown;
    std::unique_ptr<peer::TSmallDisk> Disk;
    int Instances = 0;
    quotefixture::TQuoteSurroundings Out;
    TempFolder& Folder = Out.Folder;
    TRecordingLauncher& Launcher = Out.Launcher;
    TScriptedFileDialogs& Dialogs = Out.Dialogs;

    void SetUp() override
    {
        RecordInstances();
        F.FPrintFileDirectory = Folder.File("templates");
        F.Edit1->SetText("山田様邸");
        F.Edit2->SetText("東京都");
        F.Edit3->SetText("山田工務店");
        F.ClearTotals();
    }
    // Each new instance is the engine's, wrapped.
    void RecordInstances()
    {
        RegisterOleServer("Excel.Application", [this] {
            RegisterXlsAutomationServer();
            Variant real = CreateOleObject("Excel.Application");
            RecordInstances();
            ++Instances;
            Calls.push_back("new");
            return std::static_pointer_cast<IDispatch>(std::make_shared<TRecordingApp>(real.AsDispatch(), Calls, BeforeShown));
        });
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& b : Job.Boxes.Boxes) out.push_back(b.Text + "|" + b.Caption);
        return out;
    }
    // A quotation to be saved through the Save As onto a disk with room for
    // its one copy (measured on one written into the documents folder first):
    // the file the dialog is to choose there; empty where there is no such disk.
    std::string SaveAsOntoASmallDisk()
    {
        FillTotals(F.RezUzevirOraz27, {{"E1"}});
        F.FAutoPrintSaveFlag = false;
        F.WriteQuotation();
        if (Launcher.Opened.size() != 1u) {
            ADD_FAILURE() << "the quotation was not written";
            return "";
        }
        Disk = std::make_unique<peer::TSmallDisk>(peer::TSmallDisk::OneCopyRoom(fs::file_size(Launcher.Opened[0])));
        Launcher.Opened.clear();
        Calls.clear();
        if (!Disk->Ready()) {
            ADD_FAILURE() << "no small file system of the test's own: " << Disk->Why();
            return "";
        }
        F.FAutoPrintSaveFlag = true;
        Dialogs.Script(Disk->File("山田様邸.xls"));
        return Disk->File("山田様邸.xls");
    }
    std::vector<std::string> Documents()
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Folder.File("docs"))) out.push_back(e.path().filename().string());
        return out;
    }
};

TEST_F(QuotationWrite, MissingTemplateShowsTheMessageQuitsQuietlyAndGoesBack)
{
    F.FPrintFileDirectory = Folder.File("nowhere");
    F.FStepHistory.Add("顧客情報");
    F.FStepHistory.Add("住宅情報");
    F.FStepHistory.Add("局所換気部材");
    F.UpdateStepButtons();
    F.PageControl1->SetActivePage(F.TabSheet9);
    // The exhaust table gives one unit: the totals are built, then kept.
    if (F.RezUzevirOraz10->RowCount() < 4) F.RezUzevirOraz10->SetRowCount(4);
    F.RezUzevirOraz10->SetCellEx(1, 3, "排気ファンA");
    F.MakeQuotation(true);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Excel転送エラー|確認"}));
    EXPECT_EQ(Job.Boxes.Boxes[0].Style, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Calls, (std::vector<std::string>{"new", "get Workbooks", "put DisplayAlerts False", "call Quit"}));
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(Launcher.Opened.empty());
    EXPECT_EQ(F.RezUzevirOraz27->GetCellEx(1, 1), "E1");  // totals kept
    EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet1);  // back to the customer step
}

TEST_F(QuotationWrite, FailureMidwayAndTheNextAttemptStartsANewInstance)
{
    F.RezUzevirOraz15->SetCellEx(5, F.RezUzevirOraz15->Cols(0)->IndexOf("E2"), "abc");
    FillTotals(F.RezUzevirOraz27, {{"E2"}});
    F.WriteQuotation();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Excel転送エラー|確認"}));
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls[Calls.size() - 2], "put DisplayAlerts False");
    EXPECT_EQ(Calls.back(), "call Quit");
    EXPECT_TRUE(Documents().empty());

    F.RezUzevirOraz15->SetCellEx(5, F.RezUzevirOraz15->Cols(0)->IndexOf("E2"), "7");
    Calls.clear();
    F.WriteQuotation();
    EXPECT_EQ(Instances, 2);
    EXPECT_EQ(Calls.front(), "new");
    EXPECT_EQ(Calls.back(), "put Visible True");
    EXPECT_EQ(Launcher.Opened.size(), 1u);
    EXPECT_EQ(Job.Boxes.Boxes.size(), 1u);
}

TEST_F(QuotationWrite, AbsentServerRaisesItsOwnErrorAndTheCallerStays)
{
    SetOleServersAbsent(true);
    F.FCurrentStep = 8;
    EXPECT_THROW(F.MakeQuotation(true), EOleSysError);
    EXPECT_TRUE(Job.Boxes.Boxes.empty());
    EXPECT_EQ(F.FCurrentStep, 8);
}

TEST_F(QuotationWrite, TooManyLinesAreRefusedBeforeTheServerStarts)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 25; ++i) rows.push_back({"X" + std::to_string(i)});
    FillTotals(F.RezUzevirOraz27, rows);
    F.WriteQuotation();
    ASSERT_EQ(Job.Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Job.Boxes.Boxes[0].Text, "見積書の行数が足りないため作成できません。\n見積明細: 25行（最大24行）\n");
    EXPECT_EQ(Job.Boxes.Boxes[0].Caption, "確認");
    EXPECT_EQ(Job.Boxes.Boxes[0].Style, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Instances, 0);
}

TEST_F(QuotationWrite, TheShownWorkbookReadsBackInTheEngineAndInXlrd)
{
    FillTotals(F.RezUzevirOraz27, {{"E1"}, {"E1"}});
    FillTotals(F.RezUzevirOraz29, {{"H1", "C2"}});
    F.FTotalVolume = 250.5;
    F.FExcludedVolume = 10;
    F.FDkVolume = 20;
    F.FRequiredVolume = 120.25;
    F.FDesignExhaustVolume = 100;
    F.FDuctExhaustVolume = 30;
    F.FLocalPartsQuoted = false;
    F.FAutoPrintSaveFlag = true;
    F.ComboBox2->Items()->Clear();
    F.ComboBox2->Items()->Add("0.5");
    F.ComboBox2->SetItemIndex(0);
    Dialogs.Script("");  // the Save As dialog cancelled
    F.WriteQuotation();
    ASSERT_TRUE(Job.Boxes.Boxes.empty()) << Job.Boxes.Boxes[0].Text;
    ASSERT_EQ(Launcher.Opened.size(), 1u);
    // Asked before the workbook went to the desktop program.
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls[Calls.size() - 2], "get Dialogs");
    EXPECT_EQ(Calls.back(), "put Visible True");
    const std::string file = Launcher.Opened[0];

    RegisterXlsAutomationServer();
    Variant excel = CreateOleObject("Excel.Application");
    Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", file);
    Variant sheets = book.OlePropertyGet("Sheets");
    Variant q = sheets.OleFunction("item", std::string("見積シート"));
    auto text = [&](const char* cell) { return VarToStr(q.OlePropertyGet("Range", std::string(cell)).OlePropertyGet("Value")); };
    EXPECT_EQ(text("AB3"), "山田工務店");
    EXPECT_EQ(text("AB4"), "山田様邸");
    EXPECT_EQ(text("AB6"), "東京都");
    EXPECT_EQ(text("A17"), "排気");
    EXPECT_EQ(text("E17"), "排気ファンA");
    EXPECT_EQ(text("AH17"), "2");
    EXPECT_EQ(text("A18"), "フード");
    EXPECT_EQ(text("W18"), "HP1-B");
    EXPECT_EQ(text("A20"), "合計");
    EXPECT_EQ(text("AH20"), "￥19,000");
    EXPECT_EQ(text("AS10"), "19000");
    EXPECT_EQ(text("M45"), "250.5");
    EXPECT_EQ(text("I53"), "120.25");
    EXPECT_EQ(text("I54"), "130");
    EXPECT_EQ(text("AW39"), "wendolax1.30-");
    EXPECT_FALSE(sheets.OleFunction("item", std::string("局所換気部材")).OlePropertyGet("Visible").AsBoolean());
    excel.OlePropertySet("DisplayAlerts", false);
    excel.OleProcedure("Quit");

    int code = 0;
    TempFolder::Write(Folder.File("read.py"),
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1])\n"
        "s = b.sheet_by_name('見積シート')\n"
        "for c in ['E17', 'AL17', 'AH20', 'AS10', 'M46', 'M47', 'M48', 'I56', 'AW39']:\n"
        "    r = int(''.join(ch for ch in c if ch.isdigit())) - 1\n"
        "    col = 0\n"
        "    for ch in ''.join(ch for ch in c if ch.isalpha()): col = col * 26 + ord(ch) - 64\n"
        "    v = s.cell_value(r, col - 1)\n"
        "    print(c, int(v) if isinstance(v, float) and v == int(v) else v)\n"
        "print('hidden', b.sheet_by_name('局所換気部材').visibility)\n");
    const std::string out = peer::Python(Folder.File("read.py"), peer::Quote(file), code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out, "E17 排気ファンA\nAL17 16000\nAH20 ￥19,000\nAS10 19000\nM46 10\nM47 20\nM48 0.5\nI56 0\nAW39 wendolax1.30-\nhidden 1\n");
}

// Without a program for workbooks the written quotation is what the designer
// gets: the Save As dialog, when the setting asks for it, comes first, then a
// notice names the file the designer ends with, and each quotation keeps a
// file of its own.
TEST_F(QuotationWrite, WithoutAProgramForWorkbooksSaveAsComesFirstAndTheNoticeNamesTheFile)
{
    FillTotals(F.RezUzevirOraz27, {{"E1"}});
    Launcher.Succeed = false;
    F.FAutoPrintSaveFlag = true;
    Dialogs.Script("");  // cancelled
    F.WriteQuotation();
    ASSERT_EQ(Launcher.Opened.size(), 1u);
    const std::string first = Launcher.Opened[0];
    EXPECT_EQ(first, Folder.File("docs/ウェンドラ見積シート.xls"));
    ASSERT_EQ(Job.Boxes.Boxes.size(), 1u);
    const auto& box = Job.Boxes.Boxes[0];
    EXPECT_EQ(box.Text, "ブックを表示するプログラムが見つかりません。\nブックは次のファイルに保存しました。\n\n" + first);
    EXPECT_EQ(box.Caption, "確認");
    EXPECT_EQ(box.Style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // The instance is left to the user, not quit as after a failure.
    EXPECT_EQ(Calls.back(), "put Visible True");
    // The dialog offered the name the documents copy then took.
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    EXPECT_EQ(Dialogs.Requests[0].Kind, fdSave);
    EXPECT_EQ(Dialogs.Requests[0].InitialDir, Folder.File("docs"));
    EXPECT_EQ(Dialogs.Requests[0].FileName, "ウェンドラ見積シート.xls");
    const std::string written = TempFolder::Read(first);

    int code = 0;
    TempFolder::Write(Folder.File("read.py"),
                      "import sys, xlrd\n"
                      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_name('見積シート')\n"
                      "print(s.cell_value(2, 27), s.cell_value(16, 4))\n");
    const std::string out = peer::Python(Folder.File("read.py"), peer::Quote(first), code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out, "山田工務店 排気ファンA\n");

    // The next quotation: saved where the dialog says, and that file is the
    // one handed over and named, no copy beside it; the cancelled one's copy
    // stays as it was.
    Job.Boxes.Forget();
    const std::string chosen = Folder.File("docs/山田様邸.xls");
    Dialogs.Script(chosen);
    F.WriteQuotation();
    EXPECT_EQ(Launcher.Opened, (std::vector<std::string>{first, chosen}));
    ASSERT_EQ(Job.Boxes.Boxes.size(), 1u);
    EXPECT_NE(Job.Boxes.Boxes[0].Text.find("\n" + chosen), std::string::npos) << Job.Boxes.Boxes[0].Text;
    ASSERT_EQ(Dialogs.Requests.size(), 2u);
    EXPECT_EQ(Dialogs.Requests[1].FileName, "ウェンドラ見積シート (2).xls");
    EXPECT_EQ(TempFolder::Read(first), written);
    std::vector<std::string> files = Documents();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"ウェンドラ見積シート.xls", "山田様邸.xls"}));

    // Without the setting there is no dialog, only the notice.
    Job.Boxes.Forget();
    F.FAutoPrintSaveFlag = false;
    F.WriteQuotation();
    EXPECT_EQ(Dialogs.Requests.size(), 2u);
    ASSERT_EQ(Job.Boxes.Boxes.size(), 1u);
    EXPECT_NE(Job.Boxes.Boxes[0].Text.find("ウェンドラ見積シート (2).xls"), std::string::npos);
    EXPECT_EQ(Calls.back(), "put Visible True");
}

// The text of a cell (1-based) of a sheet of a workbook file.
std::string CellOf(const std::string& File, const std::string& Sheet, int Row, int Col)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(File);
    for (int i = 1; i <= book.SheetCount(); i++) {
        book.SetActiveSheet(i);
        if (book.GetActiveSheetName() == Sheet) return VarToStr(book.GetCellValue(Row, Col));
    }
    return "(no sheet " + Sheet + ")";
}

// The quotation saved through the Save As onto a disk with room for that one
// copy: the desktop program gets that file as saved, and nothing fails.
TEST_F(QuotationWrite, ASavedQuotationIsShownOnADiskWithRoomForItsOneCopy)
{
    const std::string chosen = SaveAsOntoASmallDisk();
    ASSERT_FALSE(chosen.empty());
    F.WriteQuotation();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(Launcher.Opened, std::vector<std::string>{chosen});
    EXPECT_EQ(Calls.back(), "put Visible True");
    EXPECT_EQ(CellOf(chosen, "見積シート", 4, 28), "山田様邸");
    EXPECT_LT(Disk->Free(), fs::file_size(chosen)) << "the disk had room for a second copy";
}

// Whatever fails after the Save As saved the quotation, the message says in
// which file it is. Here the workbook changes just before it is shown and the
// disk has no room to write it again; the file keeps the quotation as saved.
// Without a file saved the message is the plain one.
TEST_F(QuotationWrite, AFailureAfterTheSaveAsNamesTheFileTheQuotationIsSavedIn)
{
    const std::string chosen = SaveAsOntoASmallDisk();
    ASSERT_FALSE(chosen.empty());
    BeforeShown = [](Variant& App) {
        App.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "変更");
    };
    F.WriteQuotation();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Excel転送エラー\n\n見積シートは次のファイルに保存されています。\n" +
                                                chosen + "|確認"});
    ASSERT_FALSE(Job.Boxes.Boxes.empty());
    EXPECT_EQ(Job.Boxes.Boxes[0].Style, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Calls.back(), "call Quit");
    EXPECT_TRUE(Launcher.Opened.empty());
    EXPECT_EQ(CellOf(chosen, "見積シート", 4, 28), "山田様邸");
    EXPECT_NE(CellOf(chosen, "見積シート", 1, 1), "変更");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(Disk->Path())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"山田様邸.xls"});

    // The Save As cancelled: no file holds the quotation, and none is named.
    Job.Boxes.Forget();
    BeforeShown = [](Variant&) { throw EOleException("The window cannot be shown", DISP_E_EXCEPTION, "Spreadsheet"); };
    Dialogs.Script("");
    F.WriteQuotation();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Excel転送エラー|確認"});
}

// The Save As never writes a quotation over the program's own files, wherever
// the settings put them and however the person names them: the master, the
// templates, the settings file and the room lists. The box names the file and
// why, the dialog comes again at that name, and nothing there changes; the
// quotation, cancelled then, goes to the documents copy. A file beside them
// that is none of them is saved as any other.
TEST_F(QuotationWrite, TheSaveAsRefusesTheProgramsOwnFilesAndAsksAgain)
{
    FillTotals(F.RezUzevirOraz27, {{"E1"}});
    F.FAutoPrintSaveFlag = true;
    const std::string program = Folder.File("program");
    fs::create_directories(program + "/居室設計履歴");
    fs::create_directories(Folder.File("会社/マスタ"));
    fs::create_directories(Folder.File("links"));
    TempFolder::Write(program + "/Wendolax.ini", "[SetUp]\r\nAutoPrintSaveFlag=1\r\n");
    TempFolder::Write(program + "/居室設計履歴/サンプル.csv", "1F,リビング,2.4,20\r\n");
    const std::string master = Folder.File("会社/マスタ/Company_Master.xls");
    fs::copy_file(Folder.File("templates/ウェンドラ見積シート.xls"), master);
    fs::copy_file(Folder.File("templates/ウェンドラ見積シート.xls"), Folder.File("templates/圧力損失計算表.xls"));
    fs::create_symlink(master, Folder.File("links/master.xls"));
    fs::create_directory_symlink(program + "/居室設計履歴", Folder.File("links/rooms"));
    F.FMasterDirectory = master;
    TForm1::SetProgramFolder(program);
    struct TProgramFolderEnd {
        ~TProgramFolderEnd() { TForm1::SetProgramFolder(""); }
    } programFolderEnd;
    const std::vector<std::string> own{master, Folder.File("templates/ウェンドラ見積シート.xls"),
                                       Folder.File("templates/圧力損失計算表.xls"), program + "/Wendolax.ini",
                                       program + "/居室設計履歴/サンプル.csv"};
    std::vector<std::string> before;
    for (const std::string& file : own) before.push_back(TempFolder::Read(file));

    const std::string masterWhy = "このプログラムのマスタデータです。", masterSpoilt = "次の起動から製品の表が読み込めなくなります。";
    const std::string roomsWhy = "居室設計履歴の居室リストです。", roomsSpoilt = "居室リストとして読み込めなくなります。";
    struct Case {
        const char* What;
        std::string Chosen;
        std::string Why, Spoilt;  // empty where the quotation is saved
    };
    const Case cases[] = {
        {"the master where the settings put it", master, masterWhy, masterSpoilt},
        {"the master through ..", Folder.File("会社/マスタ/../マスタ/Company_Master.xls"), masterWhy, masterSpoilt},
        {"the master through a link", Folder.File("links/master.xls"), masterWhy, masterSpoilt},
        {"the quotation's template", Folder.File("templates/ウェンドラ見積シート.xls"), "見積シートの雛形です。",
         "見積シートが作成できなくなります。"},
        {"the pressure-loss template", Folder.File("templates/圧力損失計算表.xls"), "圧力損失計算表の雛形です。",
         "圧力損失計算表が作成できなくなります。"},
        {"the settings file", program + "/Wendolax.ini", "このプログラムの設定ファイルです。",
         "次の起動から設定が読み込めなくなります。"},
        {"a saved room list", program + "/居室設計履歴/サンプル.csv", roomsWhy, roomsSpoilt},
        {"a new room list in capitals", program + "/居室設計履歴/新規.CSV", roomsWhy, roomsSpoilt},
        {"a room list through a linked folder", Folder.File("links/rooms/サンプル.csv"), roomsWhy, roomsSpoilt},
        // A file system that keeps the letter case holds another file under it.
        {"the master's name in other letters", Folder.File("会社/マスタ/company_master.xls"), "", ""},
        {"a workbook in the room-list folder", program + "/居室設計履歴/見積.xls", "", ""},
        {"a CSV file elsewhere", Folder.File("docs/見積.csv"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Job.Boxes.Forget();
        Launcher.Opened.clear();
        Dialogs.Requests.clear();
        const bool refused = !c.Why.empty();
        const bool existed = fs::exists(c.Chosen);
        Dialogs.Script(c.Chosen);
        if (refused) Dialogs.Script("");  // cancelled when asked again
        F.WriteQuotation();
        if (!refused) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            EXPECT_EQ(Launcher.Opened, std::vector<std::string>{c.Chosen});
            EXPECT_EQ(CellOf(c.Chosen, "見積シート", 4, 28), "山田様邸");
            fs::remove(c.Chosen);
            continue;
        }
        EXPECT_EQ(Boxes(), std::vector<std::string>{"「" + ExtractFileName(c.Chosen) + "」は" + c.Why + "\n" + c.Chosen +
                                                    "\n\nここに見積シートを保存すると、" + c.Spoilt +
                                                    "\n別の名前を選んでください。|確認"});
        if (!Job.Boxes.Boxes.empty())
            EXPECT_EQ(Job.Boxes.Boxes[0].Style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(Dialogs.Requests.size(), 2u) << "not asked again";
        if (Dialogs.Requests.size() == 2u) {
            EXPECT_EQ(Dialogs.Requests[1].InitialDir, ExtractFileDir(c.Chosen));
            EXPECT_EQ(Dialogs.Requests[1].FileName, ExtractFileName(c.Chosen));
        }
        for (std::size_t i = 0; i < own.size(); ++i)
            EXPECT_TRUE(TempFolder::Read(own[i]) == before[i]) << own[i] << " was written";
        EXPECT_EQ(fs::exists(c.Chosen), existed);
        EXPECT_TRUE(fs::is_symlink(Folder.File("links/master.xls")));
        EXPECT_EQ(Launcher.Opened.size(), 1u);
        if (Launcher.Opened.size() == 1u) {
            EXPECT_EQ(ExtractFileDir(Launcher.Opened[0]), Folder.File("docs"));
            EXPECT_EQ(CellOf(Launcher.Opened[0], "見積シート", 4, 28), "山田様邸");
        }
        // The next case starts from the files as they were.
        for (std::size_t i = 0; i < own.size(); ++i)
            if (TempFolder::Read(own[i]) != before[i]) TempFolder::Write(own[i], before[i]);
        if (!existed) fs::remove(c.Chosen);
    }
}

// The Save As of a person who may not write where they choose: once the
// choice is made, this thread's file access is checked as another user's
// (which stops root too) until the object goes. Where that cannot be,
// Why() says so.
class TChoiceWithoutRights : public TFileDialogService {
public:
    explicit TChoiceWithoutRights(TFileDialogService& Inner) : FInner(Inner), FOld(SetFileDialogService(this)) {}
    ~TChoiceWithoutRights() override
    {
        SetFileDialogService(FOld);
        if (FDropped) setfsuid(FPrevious);
    }
    bool Execute(TFileDialogRequest& Request) override
    {
        const bool chosen = FInner.Execute(Request);
        if (chosen && geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            FPrevious = static_cast<uid_t>(setfsuid(nobody));
            FDropped = true;
            if (static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) != nobody) FWhy = "setfsuid(65534) refused";
        }
        return chosen;
    }
    bool SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder) override
    {
        return FInner.SelectFolder(Caption, Root, Folder);
    }
    const std::string& Why() const { return FWhy; }

private:
    TFileDialogService& FInner;
    TFileDialogService* FOld;
    uid_t FPrevious = 0;
    bool FDropped = false;
    std::string FWhy;
};

// A Save As that cannot write the chosen file shows the failure message with
// that file and the reason in the person's words; nothing is saved or shown,
// and no temporary file is left.
TEST_F(QuotationWrite, ASaveAsThatCannotWriteSaysWhichFileAndWhy)
{
    // One copy's size: the quotation written into the documents folder first.
    FillTotals(F.RezUzevirOraz27, {{"E1"}});
    F.FAutoPrintSaveFlag = false;
    F.WriteQuotation();
    ASSERT_EQ(Launcher.Opened.size(), 1u);
    const std::uintmax_t copy = fs::file_size(Launcher.Opened[0]);
    F.FAutoPrintSaveFlag = true;

    // A folder of the test's own, readable but not writable.
    fs::permissions(Folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(Folder.File("closed"));
    fs::permissions(Folder.File("closed"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
    peer::TSmallDisk full(std::max<std::uintmax_t>(4096, copy / 2 / 4096 * 4096));
    ASSERT_TRUE(full.Ready()) << "no small file system of the test's own: " << full.Why();
    // A folder that is a link to itself: the system refuses the file in it
    // with a reason the program has no words of its own for.
    fs::create_directories(Folder.File("looping"));
    fs::create_directory_symlink("loop", Folder.File("looping/loop"));
    const std::string otherReason =
        "ファイルの書き込み中にシステムのエラーが起きました（エラー番号 " + std::to_string(ELOOP) + "）。";
    struct Case {
        const char* What;
        std::string Folder;
        bool WithoutRights;
        std::string Reason;
        std::string Around;  // the folder that holds only what it held before
    };
    const Case cases[] = {
        {"a folder the program may not write", Folder.File("closed"), true, "このフォルダに書き込む権限がありません。",
         ""},
        {"a disk with less room than one copy", full.Path(), false, "ディスクの空き容量が足りません。", ""},
        {"a reason outside the program's words", Folder.File("looping/loop"), false, otherReason,
         Folder.File("looping")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Job.Boxes.Forget();
        Launcher.Opened.clear();
        const std::string chosen = c.Folder + "/山田様邸.xls";
        Dialogs.Script(chosen);
        if (c.WithoutRights) {
            TChoiceWithoutRights person(Dialogs);
            F.WriteQuotation();
            ASSERT_EQ(person.Why(), "");
        } else {
            F.WriteQuotation();
        }
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Excel転送エラー\n\n次のファイルに保存できませんでした。\n" + chosen +
                                                    "\n" + c.Reason + "|確認"});
        EXPECT_EQ(Calls.back(), "call Quit");
        EXPECT_TRUE(Launcher.Opened.empty());
        if (c.Around.empty())
            EXPECT_TRUE(fs::is_empty(c.Folder)) << "a file was left";
        else
            EXPECT_EQ(std::distance(fs::directory_iterator(c.Around), fs::directory_iterator()), 1) << "a file was left";
    }
}

}  // namespace

}  // namespace quotation_write_test
