// The main window's "居室マスタ設定(&R)": the room master dialog shown
// modally, and the restart notice only when the sheet was written.
#include "MainWindowSupport.h"

#include "JobDriver.h"
#include "Menus.h"
#include "ModalScript.h"
#include "RoomMasterUnit.h"
#include "XLSAdapter.h"

namespace room_master_menu_test {

using namespace mainwindow;

namespace {

// The tests compare the whole text, so the line feed between the two sentences has to match the
// one the main window sends.
const char* const Notice = "居室マスタが更新されました。\n更新を反映させるためにソフトの再起動を行ってください。";

// Binary mode takes the bytes as they are. A file that cannot be opened gives an empty string,
// which shows up as a difference from Original.
std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The export's save fails, as on a full disk.
class TFailingSaveBook : public TXLSFile {
public:
    TFailingSaveBook() : TXLSFile(nullptr, true) {}
    // Throws before anything is written, so the target named by FileName stays as it was before
    // the save.
    void Save(bool, const std::string& FileName, const TOnGetFileNameEvent&, const TOnGetOutStreamEvent&,
              TStream*) override
    {
        throw EWriteError("Cannot write file \"" + FileName + "\". No space left on device");
    }
};

class TFailingSaveAdapter : public TExcelAdapter {
public:
    TFailingSaveAdapter() : TExcelAdapter(nullptr) {}
    std::unique_ptr<TExcelFile> GetWorkbook() override { return std::make_unique<TFailingSaveBook>(); }
};

class RoomMasterMenu : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Create();
        Boxes.Shown.clear();
        // Taken after Create, so the yardstick for "nothing written" is the master as the started
        // program left it.
        Original = Bytes(Master);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : Boxes.Shown)
            out.push_back(s.Request.Text);
        return out;
    }

    // In the dialog: the first room renamed, then OK and the answer Yes.
    void RenameFirstRoomAndConfirm(const std::string& Name)
    {
        // A failed ASSERT leaves just this helper; the script step that called it goes on.
        ASSERT_NE(Form3, nullptr);
        EXPECT_EQ(Form3->FMasterDirectory, Master);
        // Cells takes the column first, then the row. Row 0 is the header, so (0, 1) is the first
        // room's name.
        EXPECT_EQ(Form3->RezUzevirOraz1->Cells(0, 1), "リビング");
        Form3->RezUzevirOraz1->SetCells(0, 1, Name);
        // The answer is queued before the click because the question is asked and answered inside
        // Click.
        Boxes.Script(IDYES);
        Form3->Button1->Click();
    }

    std::string Original;
};

TEST_F(RoomMasterMenu, OkWritesTheSheetThenAsksForARestart)
{
    // The list is filled with the old name first; without this the later check could not tell a
    // reload from a first load.
    Form->TabSheet2Show(Form->TabSheet2);
    ASSERT_GE(Form->FRoomNameList.IndexOf("リビング"), 0);
    Boxes.Shown.clear();
    TModalScript script;
    // Queued before the menu click: the click shows the dialog modally and returns once it has
    // closed, so this step runs inside it.
    script.Then([&] { RenameFirstRoomAndConfirm("書斎"); });
    Form->R1->Click();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", Notice}));
    EXPECT_EQ(Boxes.Shown[1].Request.Caption, "確認");
    // Checked as a bare number as well as through the constants, so a wrong value in the constants
    // themselves would show.
    EXPECT_EQ(Boxes.Shown[1].Request.Flags, UINT(0x40));
    EXPECT_EQ(Boxes.Shown[1].Request.Flags, UINT(MB_OK | MB_ICONINFORMATION));

    // The house page, shown again, reloads the room master and offers the new name.
    Form->TabSheet2Show(Form->TabSheet2);
    EXPECT_GE(Form->RezUzevirOraz20->Cols(0)->IndexOf("書斎"), 0);
    // IndexOf gives -1 for an absent name, so the new name must replace the old one, not just join
    // it.
    EXPECT_LT(Form->RezUzevirOraz20->Cols(0)->IndexOf("リビング"), 0);
    EXPECT_GE(Form->FRoomNameList.IndexOf("書斎"), 0);
    EXPECT_LT(Form->FRoomNameList.IndexOf("リビング"), 0);
    // The lookup throws when no running instance is registered; an Excel left behind by the save
    // would make it return.
    EXPECT_THROW(GetActiveOleObject("Excel.Application"), EOleSysError);
}

TEST_F(RoomMasterMenu, CancelAnnouncesNothingAndWritesNothing)
{
    TModalScript script;
    script.Then([&] {
        ASSERT_NE(Form3, nullptr);
        // The edit comes before Cancel, so unchanged bytes prove that it was dropped.
        Form3->RezUzevirOraz1->SetCells(0, 1, "書斎");
        Form3->Button2->Click();
    });
    Form->R1->Click();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Form3, nullptr);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Bytes(Master), Original);
}

TEST_F(RoomMasterMenu, WithoutAutomationTwoErrorsThenTheNotice)
{
    SetOleServersAbsent(true);
    TModalScript script;
    script.Then([&] { RenameFirstRoomAndConfirm("書斎"); });
    Form->R1->Click();
    // Both automation runs fail with a box of their own, yet the engine writes the sheet without
    // automation, so the notice is still due.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー", "Excel転送エラー", Notice}));
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(Master);
    for (int i = 1; i <= book.SheetCount(); ++i) {
        book.SetActiveSheet(i);
        if (book.GetActiveSheetName() == "居室マスタ") {
            // GetCellValue takes the row first and counts from 1, the reverse of Cells: (2, 1)
            // here is the grid's (0, 1).
            EXPECT_EQ(VarToStr(book.GetCellValue(2, 1)), "書斎");
        }
    }
}

// A room's name typed over with blanks of any kind: OK refuses it naming the
// row as the person counts the rooms, nothing reaches the master, and the
// program started again still offers every room of the master.
TEST_F(RoomMasterMenu, ANameOfBlanksIsRefusedAndTheNextStartOffersEveryRoom)
{
    std::vector<std::string> offered;
    // Rooms marked in the fifth column are the ones offered. The size check passes over rows that
    // end before that column.
    for (const auto& row : Source("居室マスタ"))
        if (row.size() > 4 && row[4] == "○")
            offered.push_back(row[0]);
    // A fixed count keeps an empty or misread source from matching an equally empty list below.
    ASSERT_EQ(offered.size(), 14u);
    const auto names = [](const TStringList& List) {
        std::vector<std::string> out;
        for (int i = 0; i < List.Count(); ++i)
            out.push_back(List.Strings(i));
        return out;
    };
    const struct {
        const char* What;
        std::string Name;
    } cases[] = {
        {"half-width", "   "},
        {"full-width", "\u3000\u3000"},
        {"a tab", "\t"},
        {"mixed, copied with a line end", " \u3000\t \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Boxes.Shown.clear();
        TModalScript script;
        script.Then([&] {
            ASSERT_NE(Form3, nullptr);
            TRezUzevirOraz* rooms = Form3->RezUzevirOraz1;
            ASSERT_EQ(rooms->Cells(0, 5), "寝室");
            jobdriver::EditCell(rooms, 0, 5, c.Name);
            Boxes.Script(IDYES);
            Form3->Button1->Click();
            EXPECT_EQ(Form3->ModalResult(), mrNone) << "the dialog stays";
            // The refusal leaves the dialog open, so Cancel has to end it before the menu click
            // can return.
            Form3->Button2->Click();
        });
        Form->R1->Click();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?",
                                                     "5行目の室名が空白だけです。\n室名を直してから「OK」を押してください。"}));
        EXPECT_EQ(Bytes(Master), Original);

        Create();   // the next start
        Form->TabSheet2Show(Form->TabSheet2);
        EXPECT_EQ(names(Form->FRoomNameList), offered);
    }
}

TEST_F(RoomMasterMenu, AFailedExportKeepsTheDialogOpenAndNoNoticeFollows)
{
    TFailingSaveAdapter adapter;
    TModalScript script;
    script.Then([&] {
        ASSERT_NE(Form3, nullptr);
        Form3->RezGridExcelIO1->SetAdapter(&adapter);
        RenameFirstRoomAndConfirm("書斎");
        // Still open, with the edit.
        EXPECT_EQ(Form3->ModalResult(), mrNone);
        EXPECT_EQ(Form3->RezUzevirOraz1->Cells(0, 1), "書斎");
        // The adapter is a local of this test, so the dialog lets go of it before closing.
        Form3->RezGridExcelIO1->SetAdapter(nullptr);
        Form3->Button2->Click();
    });
    Form->R1->Click();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー"}));
    EXPECT_EQ(Bytes(Master), Original);
    EXPECT_THROW(GetActiveOleObject("Excel.Application"), EOleSysError);
}

}  // namespace

}  // namespace room_master_menu_test
