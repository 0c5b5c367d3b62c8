// The room master dialog on a copy of the sample master workbook: loading,
// Cancel and No, OK with both automation runs, and the failure paths.
#include "RoomMasterUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ComObj.h"
#include "JobDriver.h"
#include "SafeSave.h"
#include "ModalScript.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "sample/SampleSupport.h"

namespace room_master_test {

namespace {

namespace fs = std::filesystem;

const char* const RoomSheet = "居室マスタ";
const char* const FanKindSheet = "ファン種別マスタ";

using TCells = std::vector<std::vector<std::string>>;

// A sheet as the engine reads it: its used range as text, and whether it is hidden.
struct TSheetRead {
    // Indexed as Cells[row][column] from 0, with the sheet's first row at 0.
    TCells Cells;
    bool Hidden = false;
    bool Found = false;
};

// The engine counts sheets, rows and columns from 1, the result from 0: engine cell (2, 1), the
// first room's name, becomes Cells[1][0]. A sheet that is not there leaves Found false and Cells
// empty.
TSheetRead ReadSheet(const std::string& File, const std::string& Sheet)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(File);
    TSheetRead out;
    for (int i = 1; i <= book.SheetCount(); ++i) {
        book.SetActiveSheet(i);
        if (book.GetActiveSheetName() != Sheet)
            continue;
        out.Found = true;
        // Whatever is not plainly visible counts as hidden, so this flag does not tell the kinds
        // of hiding apart.
        out.Hidden = book.GetActiveSheetVisible() != sv_Visible;
        for (int r = 1; r <= book.MaxRow(); ++r) {
            std::vector<std::string> row;
            for (int c = 1; c <= book.MaxCol(); ++c)
                row.push_back(VarToStr(book.GetCellValue(r, c)));
            out.Cells.push_back(row);
        }
    }
    return out;
}

// The export's save fails, as on a full disk.
class TFailingSaveBook : public TXLSFile {
public:
    // Save is the one method replaced. Opening and filling the workbook run through the real
    // engine, so the failure comes at the last moment of the export.
    TFailingSaveBook() : TXLSFile(nullptr, true) {}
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

// MK_E_UNAVAILABLE is the answer for "no running instance". Another error code counts as alive, so
// an unexpected failure breaks the tests that expect false instead of passing as a clean end.
bool AutomationInstanceAlive()
{
    try {
        GetActiveOleObject("Excel.Application");
        return true;
    } catch (const EOleSysError& e) {
        return e.ErrorCode() != MK_E_UNAVAILABLE;
    }
}

// Gives a test its own copy of the workbook in a temporary folder, with the message boxes answered
// from a script. The form is built but not activated, so the test decides when the sheet is
// loaded, by FormActivate or ShowModal.
class RoomMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        // The earlier service is kept for TearDown: Boxes dies with the fixture, and the global
        // setting must not go on pointing at it.
        FPrevious = SetMessageBoxService(&Boxes);
        Master = Dir.File("Wendolax_Master.xls");
        fs::copy_file(sample::Made("MasterData/Wendolax_Master.xls"), Master);
        // Read before the form exists, so it is the untouched file that later comparisons go by.
        Original = sample::ReadBytes(Master);
        Form = std::make_unique<TForm3>(nullptr);
        // Despite its name this holds the full path of the workbook, not its folder.
        Form->FMasterDirectory = Master;
    }
    void TearDown() override
    {
        Form.reset();
        // The hook is static and outlives the form. One left behind would run in the next test,
        // perhaps with references to locals that are gone.
        TForm3::OnSaveStep = nullptr;
        SetOleServersAbsent(false);
        SetMessageBoxService(FPrevious);
    }

    // The names in the master's folder, sorted.
    std::vector<std::string> FilesBeside() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir.Path()))
            names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted to make whole-list
        // comparisons stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : Boxes.Shown)
            out.push_back(s.Request.Text);
        return out;
    }

    // Twelve rooms, some of them names that read as other types.
    void EnterTwelveRooms()
    {
        TRezUzevirOraz& t = *Form->RezUzevirOraz1;
        // Starts at row 1 to keep the header. The last column and row are included, hence the
        // counts less one.
        t.ClearRect(0, 1, t.ColCount() - 1, t.RowCount() - 1);
        for (int i = 0; i < 12; ++i) {
            const std::string name = Names[i];
            t.SetCells(0, i + 1, name);
            // The two patterns differ so that swapped columns show: this one marks rooms 2, 4, 6
            // and so on, while the column for i % 3 marks rooms 1, 4, 7 and 10.
            t.SetCells(1, i + 1, i % 2 ? "○" : "");
            t.SetCells(2, i + 1, "○");
            t.SetCells(3, i + 1, i % 3 ? "" : "○");
            t.SetCells(4, i + 1, "○");
        }
    }
    // Stored as anything but text, several of these would come back changed: "007" as 7, "1.50" as
    // 1.5, "12%" as 0.12, and "=A1" as a formula showing the header's cell.
    const std::array<const char*, 12> Names = {"リビング", "1,000", "2024/1/5", "TRUE", "007", "1.50",
                                               "和室",     "洋室A", "納戸",     "=A1",  "12%", "玄関ホール"};

    sample::TTempDir Dir;
    std::string Master, Original;
    TScriptedMessageBoxes Boxes;
    std::unique_ptr<TForm3> Form;

private:
    TMessageBoxService* FPrevious = nullptr;
};

TEST_F(RoomMaster, LoadsTheRoomSheetHeaderIncludedWithRoomToSpare)
{
    EXPECT_EQ(Form->Caption(), "居室マスタ設定");
    EXPECT_EQ(Form->ClientWidth(), 756);
    EXPECT_EQ(Form->ClientHeight(), 592);
    EXPECT_EQ(Form->Position(), poScreenCenter);
    const TRezUzevirOraz& t = *Form->RezUzevirOraz1;
    // As created: the Part's headers over 30 rows.
    EXPECT_EQ(t.RowCount(), 30);
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.FixedCols(), 0);
    EXPECT_TRUE(t.Options().Contains(goEditing));
    EXPECT_TRUE(t.Bands()->Active());
    const std::vector<std::string> headers = {"室名", "居室区分", "換気対象", "個室", "使用区分"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Form->RezUzevirOraz1->Cells(c, 0), headers[c]);
    EXPECT_FALSE(Form->RezUzevirOraz2->Visible());

    Form->FormActivate(Form.get());
    const auto source = sample::ReadSource("居室マスタ.tsv");
    // Guards the loop below, which would check next to nothing on an empty source.
    ASSERT_GT(source.size(), 2u);
    // A sheet shorter than the grid does not shrink it; the 30 rows of the empty form stay.
    EXPECT_EQ(t.RowCount(), 30);
    EXPECT_EQ(t.ColCount(), 5);
    for (std::size_t r = 0; r < source.size(); ++r)
        for (int c = 0; c < 5; ++c) {
            // A source row may stop before the fifth column; the fields it lacks are expected as
            // empty cells.
            const std::string want = c < int(source[r].size()) ? source[r][c] : "";
            EXPECT_EQ(Form->RezUzevirOraz1->Cells(c, int(r)), want) << "row " << r << " col " << c;
        }
    for (int r = int(source.size()); r < 30; ++r)
        EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, r), "") << r;
    // The loading does not touch the file.
    EXPECT_EQ(sample::ReadBytes(Master), Original);
}

TEST_F(RoomMaster, ASheetLongerThanThirtyRowsLoadsWhole)
{
    // 40 rooms written by the engine: all of them come in.
    {
        TXLSFile book(nullptr, true);
        book.Connect();
        book.OpenFile(Master);
        for (int i = 1; i <= book.SheetCount(); ++i) {
            book.SetActiveSheet(i);
            // Leaving the loop here keeps the room sheet active, and SetCellValue below writes to
            // the active sheet.
            if (book.GetActiveSheetName() == RoomSheet)
                break;
        }
        // Sheet row r holds room r - 1, so rows 2 to 41 get "室1" to "室40". The grid counts from 0,
        // which puts sheet row 41 at grid row 40.
        for (int r = 2; r <= 41; ++r)
            book.SetCellValue(r, 1, Variant("室" + std::to_string(r - 1)));
        book.Save(true, Master, nullptr, nullptr, nullptr);
    }
    Form->FormActivate(Form.get());
    // The loaded count (used rows + 1) leaves one free row below the rooms.
    EXPECT_EQ(Form->RezUzevirOraz1->RowCount(), 42);
    EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 40), "室40");
}

TEST_F(RoomMaster, FlagColumnsEditWithACircleOrABlank)
{
    const struct {
        int Col, Row;
        TEditorType Want;
    } cases[] = {
        {0, 0, edNormal}, {0, 1, edNormal}, {0, 29, edNormal},   // names: plain editor
        {1, 0, edNormal}, {4, 0, edNormal},                      // header row
        {1, 1, edComboEdit}, {2, 5, edComboEdit}, {3, 12, edComboEdit}, {4, 29, edComboEdit},
    };
    for (const auto& k : cases) {
        Form->RezUzevirOraz1->ClearComboString();
        // A leftover entry is planted on purpose. A handler that added its choices without
        // clearing the list would end with three items instead of two.
        Form->RezUzevirOraz1->AddComboString("stale");
        TEditorType e = edNormal;
        ASSERT_TRUE(Form->RezUzevirOraz1->OnGetEditorType);
        Form->RezUzevirOraz1->OnGetEditorType(Form->RezUzevirOraz1, k.Col, k.Row, e);
        EXPECT_EQ(e, k.Want) << k.Col << "," << k.Row;
        if (k.Want == edComboEdit) {
            const TStringList& items = *Form->RezUzevirOraz1->ComboItems();
            ASSERT_EQ(items.Count(), 2);
            EXPECT_EQ(items.Strings(0), "○");
            // The blank choice is one space, not an empty string.
            EXPECT_EQ(items.Strings(1), " ");
        }
    }
}

TEST_F(RoomMaster, NotesAreTheSeventeenLabelsInOrder)
{
    EXPECT_EQ(Form->GroupBox1->Caption(), "ご注意");
    EXPECT_EQ(Form->NoteLabels[0]->Caption(), "・居室名は上から順に入力してください。");
    EXPECT_EQ(Form->NoteLabels[10]->Caption(), "選択してください。<<例:便所、洗面所\u3000など>>");
    EXPECT_EQ(Form->NoteLabels[16]->Caption(), "※空欄行以降はシステム上認識されません。");
    // Starts below zero so that a first label at the very top passes. From there a label must sit
    // strictly lower than the one before it, which ties the array order to the order on screen.
    int lastTop = -1;
    for (TLabel* l : Form->NoteLabels) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Parent(), Form->GroupBox1);
        EXPECT_GT(l->Top(), lastTop);
        lastTop = l->Top();
    }
    EXPECT_EQ(Form->Button1->Caption(), "OK");
    EXPECT_EQ(Form->Button2->Caption(), "Cancel");
}

TEST_F(RoomMaster, CancelAndNoWriteNothingAndNoKeepsTheEdits)
{
    Form->FormActivate(Form.get());
    Form->RezUzevirOraz1->SetCells(0, 1, "書斎");

    Boxes.Script(IDNO);
    // The handler is called directly, with no modal loop running, so ModalResult can be read
    // afterwards to see whether the dialog would have closed.
    Form->Button1Click(Form->Button1);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Request.Text, "変更を保存しますか?");
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "確認");
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_YESNO | MB_ICONQUESTION));
    // mrNone keeps a modal dialog open, so No leads back to the edits.
    EXPECT_EQ(Form->ModalResult(), mrNone);
    // The box closing activates the dialog again: the edit stays.
    Form->FormActivate(Form.get());
    EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 1), "書斎");
    EXPECT_EQ(sample::ReadBytes(Master), Original);

    Form->Button2Click(Form->Button2);
    EXPECT_EQ(Form->ModalResult(), mrCancel);
    // Still the one box from before: Cancel asks nothing, even with an edit pending.
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(sample::ReadBytes(Master), Original);
    EXPECT_FALSE(AutomationInstanceAlive());
}

TEST_F(RoomMaster, ANameNoRoomCanHaveIsRefusedNamingItsRowAndNothingReachesTheMaster)
{
    const std::string fix = "\n室名を直してから「OK」を押してください。";
    // As pasted into a single cell, the block's column and row separators become part of the name,
    // which is how the tab and line break check catches it.
    const std::string block = "リビング\t○\t○\r\n和室\t○\t○\r\n洋室\t○\t○";   // 3 × 3 from Calc
    std::string longest;
    // The limit counts characters, not bytes. "室" takes three bytes in UTF-8, so 1024 of them are
    // 3072 bytes and still pass; the 2,000 character case adds 976 more, cut as 976 * 3 bytes.
    for (std::size_t i = 0; i < TForm3::MaxRoomNameLength; ++i) longest += "室";
    struct Case {
        const char* What;
        int Row;
        std::string Name;
        std::string Refusal;   // empty: saved
    } cases[] = {
        {"a block pasted from Calc", 4, block, "4行目の室名にタブか改行が含まれています。"},
        {"a tab", 2, "洋室\tA", "2行目の室名にタブか改行が含まれています。"},
        {"a line break", 3, "洋室\nB", "3行目の室名にタブか改行が含まれています。"},
        {"blanks only", 2, "   ", "2行目の室名が空白だけです。"},
        {"full-width blanks only", 2, "\xE3\x80\x80\xE3\x80\x80", "2行目の室名が空白だけです。"},
        {"a tab only", 5, "\t", "5行目の室名が空白だけです。"},
        {"blanks of every kind with a line end", 3, " \xE3\x80\x80\t\xC2\xA0 \r\n", "3行目の室名が空白だけです。"},
        {"a second name", 6, "リビング", "6行目の室名「リビング」は1行目と同じです。"},
        {"in another letter case", 6, "wc", "6行目の室名「wc」は5行目と同じです。"},
        {"with blanks around", 6, " 和室 ", "6行目の室名「 和室 」は2行目と同じです。"},
        {"the sixteenth room", 16, "洋室a", "16行目の室名「洋室a」は3行目と同じです。"},
        {"2,000 characters", 2, longest + longest.substr(0, 976 * 3), "2行目の室名が長すぎます(1024文字まで)。"},
        {"as long as a cell shows", 2, longest, ""},
        {"blanks inside a name", 16, "洋室\u3000B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Boxes.Shown.clear();
        // A new form for each case, so neither the edits nor the ModalResult of the case before
        // carry over.
        Form = std::make_unique<TForm3>(nullptr);
        Form->FMasterDirectory = Master;
        Form->FormActivate(Form.get());
        TRezUzevirOraz& t = *Form->RezUzevirOraz1;
        t.ClearRect(0, 1, t.ColCount() - 1, t.RowCount() - 1);
        const char* rooms[] = {"リビング", "和室", "洋室A", "トイレ", "WC"};
        for (int r = 1; r <= 5; ++r) t.SetCells(0, r, rooms[r - 1]);
        // Rows 6 to 15 are filled because a blank row ends the list; with a gap, the cases at row
        // 16 would lie beyond its end.
        for (int r = 6; r <= 15; ++r) t.SetCells(0, r, "室" + std::to_string(r));
        t.SetCells(0, c.Row, c.Name);
        Boxes.Script(IDYES);
        Form->Button1Click(Form->Button1);
        // The cases that save stand last in the table. They rewrite the master, and a refusal
        // after them would no longer find the bytes of Original.
        if (c.Refusal.empty()) {
            EXPECT_EQ(Texts(), std::vector<std::string>{"変更を保存しますか?"});
            EXPECT_EQ(Form->ModalResult(), mrOk);
            EXPECT_EQ(ReadSheet(Master, RoomSheet).Cells[c.Row][0], c.Name);
            continue;
        }
        // The question comes first, so the names are checked after Yes and not while the person is
        // still deciding.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", c.Refusal + fix}));
        ASSERT_EQ(Boxes.Shown.size(), 2u);
        EXPECT_EQ(Boxes.Shown[1].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(Form->ModalResult(), mrNone) << "the dialog stays with the edits";
        EXPECT_EQ(t.Cells(0, c.Row), c.Name);
        EXPECT_EQ(sample::ReadBytes(Master), Original);
        EXPECT_EQ(FilesBeside(), std::vector<std::string>{"Wendolax_Master.xls"}) << "no working copy left";
        EXPECT_FALSE(AutomationInstanceAlive());
    }
}

TEST_F(RoomMaster, ANameTypedWithItsLineEndIsStoredWithout)
{
    Form->FormActivate(Form.get());
    EXPECT_TRUE(jobdriver::EditCell(Form->RezUzevirOraz1, 0, 1, "書斎\r\n").Valid);
    EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 1), "書斎");
    // A leading blank and a trailing tab go as well. This trimming belongs to the cell editor;
    // SetCells bypasses it, which is how the refusal test gets " 和室 " into the grid with its
    // blanks.
    jobdriver::EditCell(Form->RezUzevirOraz1, 0, 2, " 納戸\t");
    EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 2), "納戸");
    // Blanks alone stay as typed, for OK to refuse: emptied, the name would
    // end the list at the next loading.
    for (const std::string blanks : {"   ", " \t", "\xE3\x80\x80 \r\n"}) {
        jobdriver::EditCell(Form->RezUzevirOraz1, 0, 3, blanks);
        EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 3), blanks);
    }
}

TEST_F(RoomMaster, ShownModallyItLoadsOncePerShowing)
{
    TModalScript script;
    script.Then([&] {
        EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 1), "リビング");
        Form->RezUzevirOraz1->SetCells(0, 1, "書斎");
        Boxes.Script(IDNO);
        Form->Button1->Click();
        // The box closing gives the activation back: no second loading.
        Form->Perform(WM_ACTIVATE, WA_INACTIVE);
        Form->Perform(WM_ACTIVATE, WA_ACTIVE);
        EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 1), "書斎");
        EXPECT_EQ(Form->ModalResult(), mrNone);
        Form->Button2->Click();
    });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_EQ(sample::ReadBytes(Master), Original);

    // The next showing reads the sheet afresh; OK ends it.
    script.Then([&] {
        // The same form object is shown again, so the old name proves that the cancelled edit in
        // the grid was overwritten by the new loading.
        EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 1), "リビング");
        Form->RezUzevirOraz1->SetCells(0, 1, "書斎");
        Boxes.Script(IDYES);
        Form->Button1->Click();
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_EQ(ReadSheet(Master, RoomSheet).Cells[1][0], "書斎");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "変更を保存しますか?"}));
}

TEST_F(RoomMaster, OkWritesTheRoomsAsTextAndHidesTheFanKindSheetAgain)
{
    // Dumped before the save, because the sheets other than the rooms are compared with it cell by
    // cell below.
    sample::TDump before = sample::DumpBook(Master);
    ASSERT_FALSE(before.Sheets.empty());
    Form->FormActivate(Form.get());
    EnterTwelveRooms();

    Boxes.Script(IDYES);
    Form->Button1Click(Form->Button1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"変更を保存しますか?"});
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_FALSE(AutomationInstanceAlive());

    // Through the engine: the header and the 12 rooms, every name as typed.
    const TSheetRead room = ReadSheet(Master, RoomSheet);
    ASSERT_TRUE(room.Found);
    // The header and 12 rooms; a longer earlier list must not leave rows below them.
    ASSERT_EQ(room.Cells.size(), 13u);
    EXPECT_EQ(room.Cells[0][0], "室名");
    EXPECT_EQ(room.Cells[0][4], "使用区分");
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(room.Cells[i + 1][0], Names[i]);
        EXPECT_EQ(room.Cells[i + 1][1], i % 2 ? "○" : "");
        EXPECT_EQ(room.Cells[i + 1][3], i % 3 ? "" : "○");
    }
    EXPECT_TRUE(ReadSheet(Master, FanKindSheet).Hidden);

    // Through xlrd: the same rows, names as text cells; every other sheet as before.
    sample::TDump after = sample::DumpBook(Master);
    ASSERT_EQ(after.Sheets.size(), before.Sheets.size());
    // Compared by position, so the order of the sheets has to survive as well as their names.
    for (std::size_t i = 0; i < after.Sheets.size(); ++i) {
        const auto& a = after.Sheets[i];
        const auto& b = before.Sheets[i];
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Visibility, b.Visibility) << a.Name;
        if (a.Name == RoomSheet) {
            EXPECT_EQ(a.Rows, 13);
            for (int r = 0; r < 12; ++r) {
                // Rows count from 1 here and row 1 is the header, so room r is found at row r + 2.
                const auto* cell = a.Valued(r + 2, 1);
                ASSERT_NE(cell, nullptr) << r;
                // Type 1 is xlrd's text cell. A name taken for a number would be 2, a date 3 and a
                // boolean 4.
                EXPECT_EQ(cell->Type, 1) << Names[r];
                EXPECT_EQ(cell->Value, Names[r]);
            }
            continue;
        }
        EXPECT_EQ(a.Rows, b.Rows) << a.Name;
        EXPECT_EQ(a.Cols, b.Cols) << a.Name;
        // With equal counts, finding the old cells among the new ones is enough to show that none
        // was added.
        ASSERT_EQ(a.Cells.size(), b.Cells.size()) << a.Name;
        for (const auto& [at, cell] : b.Cells) {
            const auto it = a.Cells.find(at);
            ASSERT_NE(it, a.Cells.end()) << a.Name;
            EXPECT_EQ(it->second.Type, cell.Type) << a.Name;
            EXPECT_EQ(it->second.Value, cell.Value) << a.Name;
        }
    }
    // "ファン種別マスタ" is hidden in xlrd's view too (1 = hidden).
    for (const auto& s : after.Sheets) {
        if (s.Name == FanKindSheet) {
            EXPECT_EQ(s.Visibility, 1);
        }
    }

    // LibreOffice opens the workbook and reads the same room rows.
    if (sample::HaveLibreOffice()) {
        int code = 0;
        const std::string out = sample::Peer("sheets " + sample::Quoted(Master), code);
        ASSERT_EQ(code, 0) << out;
        std::vector<std::string> lines;
        bool in = false;
        for (const auto& line : sample::Lines(out)) {
            // In the output an "F" line names the CSV file of a sheet and the "L" lines after it
            // carry its rows. The flag is set anew at each "F", so rows of other sheets are left
            // out. rfind with position 0 is a test for the beginning of the line.
            if (line.rfind("F\t", 0) == 0)
                in = line.find(std::string("-") + RoomSheet + ".csv") != std::string::npos;
            else if (in && line.rfind("L\t", 0) == 0)
                lines.push_back(line.substr(2));
        }
        ASSERT_EQ(lines.size(), 13u) << out;
        EXPECT_EQ(sample::Split(lines[0], ',')[0], "室名");
        // The comma makes CSV quote this name, and Split would cut it in two, so the beginning of
        // the raw line is compared instead.
        EXPECT_EQ(lines[2].rfind("\"1,000\",", 0), 0u) << lines[2];
        EXPECT_EQ(sample::Split(lines[3], ',')[0], "2024/1/5");
        EXPECT_EQ(sample::Split(lines[4], ',')[0], "TRUE");
        EXPECT_EQ(sample::Split(lines[12], ',')[0], "玄関ホール");
    }

    // The house step's reload of the room master sees the new rooms.
    TRezUzevirOraz house(nullptr);
    house.SetFixedCols(0);
    house.SetFixedRows(0);
    house.LoadFromXLSSheet(Master, RoomSheet);
    EXPECT_EQ(house.Cells(0, 0), "室名");
    EXPECT_EQ(house.Cells(0, 2), "1,000");
    EXPECT_EQ(house.Cells(0, 3), "2024/1/5");
    EXPECT_EQ(house.Cells(0, 4), "TRUE");
    EXPECT_EQ(house.Cells(0, 12), "玄関ホール");
    // This loading sizes the grid to the 13 used rows, without the free row the dialog adds.
    EXPECT_EQ(house.RowCount(), 13);
    EXPECT_FALSE(AutomationInstanceAlive());
}

TEST_F(RoomMaster, WithoutAutomationBothRunsReportAndTheSheetIsStillWritten)
{
    Form->FormActivate(Form.get());
    EnterTwelveRooms();
    SetOleServersAbsent(true);
    Boxes.Script(IDYES);
    Form->Button1Click(Form->Button1);
    // One box for the run before the export and one for the run after it. The export goes through
    // the engine and does not need automation, so the dialog still ends with OK.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー", "Excel転送エラー"}));
    EXPECT_EQ(Boxes.Shown[1].Request.Caption, "確認");
    EXPECT_EQ(Boxes.Shown[1].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Form->ModalResult(), mrOk);
    const TSheetRead room = ReadSheet(Master, RoomSheet);
    ASSERT_EQ(room.Cells.size(), 13u);
    EXPECT_EQ(room.Cells[12][0], "玄関ホール");
    // Never shown, so nothing to hide again.
    EXPECT_TRUE(ReadSheet(Master, FanKindSheet).Hidden);
    // Lifted before the check, so that the lookup answers about a running instance and not about
    // absent servers.
    SetOleServersAbsent(false);
    EXPECT_FALSE(AutomationInstanceAlive());
}

TEST_F(RoomMaster, AFailedExportReportsOnceKeepsTheFileAndTheDialogOpen)
{
    TFailingSaveAdapter adapter;
    Form->FormActivate(Form.get());
    EnterTwelveRooms();
    Form->RezGridExcelIO1->SetAdapter(&adapter);
    Boxes.Script(IDYES);
    Form->Button1Click(Form->Button1);
    // The adapter is a local and is destroyed before TearDown frees the form, so it is detached
    // here.
    Form->RezGridExcelIO1->SetAdapter(nullptr);
    // Automation works in this test, so the single box comes from the export.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー"}));
    EXPECT_EQ(Form->ModalResult(), mrNone);
    // The first run had saved the workbook with the fan kind sheet shown:
    // the file is back as it was, byte for byte, with no stray file beside it.
    EXPECT_EQ(sample::ReadBytes(Master), Original);
    EXPECT_EQ(FilesBeside(), std::vector<std::string>{"Wendolax_Master.xls"});
    EXPECT_EQ(Form->RezUzevirOraz1->Cells(0, 2), "1,000");
    EXPECT_FALSE(AutomationInstanceAlive());
}

TEST_F(RoomMaster, ASheetMissingInBothRunsQuitsEachStartedInstance)
{
    // The fan kind sheet renamed: each run starts its instance, fails at "item"
    // and must still quit it.
    {
        TXLSFile book(nullptr, true);
        book.Connect();
        book.OpenFile(Master);
        for (int i = 1; i <= book.SheetCount(); ++i) {
            book.SetActiveSheet(i);
            if (book.GetActiveSheetName() == FanKindSheet) {
                // With the name gone, a run gets as far as starting its instance and then fails to
                // find the sheet, a different path from servers that are absent altogether.
                book.SetActiveSheetName("種別");
                break;
            }
        }
        book.Save(true, Master, nullptr, nullptr, nullptr);
    }
    Form->FormActivate(Form.get());
    EnterTwelveRooms();
    Boxes.Script(IDYES);
    Form->Button1Click(Form->Button1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー", "Excel転送エラー"}));
    // The export itself succeeded, so the dialog ends with OK as before.
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_EQ(ReadSheet(Master, RoomSheet).Cells.size(), 13u);
    EXPECT_FALSE(AutomationInstanceAlive());
}

TEST_F(RoomMaster, AMissingWorkbookIsNotMadeAfresh)
{
    Form->FormActivate(Form.get());
    EnterTwelveRooms();
    // Removed after the loading, so the grid is full of rooms while there is no workbook left to
    // put them in.
    fs::remove(Master);
    Boxes.Script(IDYES);
    Form->Button1Click(Form->Button1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー", "Excel転送エラー"}));
    // The boxes are the same as with absent automation, but nothing was saved. The number of error
    // boxes does not tell the two apart; ModalResult does.
    EXPECT_EQ(Form->ModalResult(), mrNone);
    // An export that made the file anew would leave a master holding the rooms without the other
    // sheets.
    EXPECT_FALSE(fs::exists(Master));
    EXPECT_FALSE(AutomationInstanceAlive());
}

// The OK run in a child process that stops at one of its announced steps and
// is killed there: the master is always the old file or the new one, and the
// next start leaves no temporary file beside it.
TEST_F(RoomMaster, AKillAtAnyStepOfTheOkLeavesTheOldOrTheNewMaster)
{
    // Loaded and edited once, in the parent. fork copies this state, so a child starts from the
    // same edits and the parent's own form is not saved.
    Form->FormActivate(Form.get());
    EnterTwelveRooms();
    // In the order the save announces them. The master is exchanged at the last one; up to
    // "hidden" the work happens on the copy.
    const std::vector<std::string> steps = {"copied", "shown", "exported", "hidden", "replaced"};
    for (const std::string& stop : steps) {
        SCOPED_TRACE(stop);
        int announce[2];
        ASSERT_EQ(pipe(announce), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(announce[0]);
            // Set in the child's memory alone. Steps other than the wanted one return at once and
            // let the save go on; at the wanted one a byte goes through the pipe and the child
            // waits for the kill.
            TForm3::OnSaveStep = [&](const char* Step) {
                if (stop != Step)
                    return;
                (void)!write(announce[1], "!", 1);
                for (;;)
                    pause();   // killed here
            };
            Boxes.Script(IDYES);
            Form->Button1Click(Form->Button1);
            // _exit skips the exit handlers and buffered output copied from the parent, so the
            // child does not act as a second test program.
            _exit(3);   // the step was never announced
        }
        // While the parent held its own writing end, the pipe would not report its end, and a
        // child that exited without announcing would cost the full wait below.
        close(announce[1]);
        pollfd wait{announce[0], POLLIN, 0};
        // Waits up to 60 seconds. poll also returns 1 when the child closes the pipe without
        // writing, so the read below decides whether a step was announced.
        ASSERT_EQ(poll(&wait, 1, 60000), 1);
        char c = 0;
        const bool announced = read(announce[0], &c, 1) == 1;
        close(announce[0]);
        // Works on a child that has already exited too, since its process entry remains until
        // waitpid collects it.
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Checked after waitpid, so a failure here leaves no child behind.
        ASSERT_TRUE(announced) << "the child ended with " << status;
        ASSERT_TRUE(WIFSIGNALED(status));

        // Before the rename the work is in a copy beside the master.
        EXPECT_EQ(FilesBeside().size() > 1, stop != "replaced");

        const std::string now = sample::ReadBytes(Master);
        const TSheetRead room = ReadSheet(Master, RoomSheet);
        ASSERT_TRUE(room.Found);
        if (stop == "replaced") {
            ASSERT_EQ(room.Cells.size(), 13u);
            EXPECT_EQ(room.Cells[12][0], "玄関ホール");
        } else {
            EXPECT_EQ(now, Original);
        }
        // Holds for the old file and the new one alike: the sheet is shown in the working copy,
        // not in the master.
        EXPECT_TRUE(ReadSheet(Master, FanKindSheet).Hidden);

        // The next start cleans the master's folder.
        RemoveStaleSaveFiles(Dir.Path());
        EXPECT_EQ(FilesBeside(), std::vector<std::string>{"Wendolax_Master.xls"});
        // "replaced" is the step that changes the master. Putting the sample back lets a step
        // listed after it be compared with Original again.
        if (stop == "replaced") {
            fs::remove(Master);
            fs::copy_file(sample::Made("MasterData/Wendolax_Master.xls"), Master);
        }
    }
}

// The fan kind sheet shown by the first run but not hidden again by the
// second: the master keeps its old bytes and the dialog its edits.
TEST_F(RoomMaster, ASheetShownAndNotHiddenAgainNeverReachesTheMaster)
{
    Form->FormActivate(Form.get());
    EnterTwelveRooms();
    TForm3::OnSaveStep = [](const char* Step) {
        // Automation goes away between the two runs: the first has already shown the sheet, and
        // the second can no longer hide it.
        if (std::string(Step) == "exported")
            SetOleServersAbsent(true);
    };
    Boxes.Script(IDYES);
    Form->Button1Click(Form->Button1);
    TForm3::OnSaveStep = nullptr;
    SetOleServersAbsent(false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"変更を保存しますか?", "Excel転送エラー"}));
    // Differs from absent automation throughout, where the sheet had not been shown and the save
    // counts. Here finishing would leave the sheet visible in the master, so the save is given up.
    EXPECT_EQ(Form->ModalResult(), mrNone);
    EXPECT_EQ(sample::ReadBytes(Master), Original);
    EXPECT_EQ(FilesBeside(), std::vector<std::string>{"Wendolax_Master.xls"});
    EXPECT_FALSE(AutomationInstanceAlive());
}

}  // namespace

}  // namespace room_master_test
