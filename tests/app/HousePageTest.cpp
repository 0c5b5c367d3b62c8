// The house page on the real main window made on a copy of the sample data:
// showing, editors, validation, rows, "次へ" and the room-list buttons. The
// table events are raised as the table raises them (JobDriver).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ComCtrls.h"
#include "Dialogs.h"
#include "JobDriver.h"
#include "MainWindowSupport.h"
#include "Menus.h"
#include "SysUtils.h"
#include "XLSAdapter.h"

namespace house_page_test {

using namespace mainwindow;
using jobdriver::EditCell;
using jobdriver::OpenEditor;

namespace {

// The mark is a non-empty cell text; an unmarked flag is either an empty cell or the single space
// the flag editors offer as their second item.
const std::string O = "\xE2\x97\x8B";   // ○
// The same question guards cell edits, row deletion, clearing and opening a list once a later step
// has been entered. Tests compare the whole text, line breaks included.
const std::string Redesign =
    "設計済みのデータを変更する場合、住宅情報から再設計する必要があります。\n"
    "再設計を行う場合、住宅情報以降に入力したデータがすべてクリアされます。\n再設計を行ってもよろしいですか?";
// One text serves the room measures and the ceiling heights alike: "abc", "0" and "-2" are all
// refused with it.
const std::string BadMeasure = "入力されたデータは設計できません。\n0より大きい数値を入力してください。";

// Reads in binary so that line ends are compared as stored. A file that cannot be opened gives an
// empty string, not an error.
std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a new window standing at the house step, with ceiling heights filled in and
// message boxes and file dialogs replaced by scripted ones. Answers are queued before the action
// that uses them, and what was shown is read from Boxes and Dialogs afterwards. Tests that count
// boxes call Boxes.Reset() between actions, or earlier messages would be counted again.
class HousePage : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The earlier service is kept for TearDown. Dialogs is a member of the fixture and dies
        // with it, so it must not stay installed after the test.
        FPreviousDialogs = SetFileDialogService(&Dialogs);
        F = Create();
        // Messages raised while the window was being created do not belong to any test, so
        // counting starts here.
        Boxes.Reset();
        // Two entries are the state of someone who has reached the house step. EnterLaterStep adds
        // a third, and an accepted redesign is expected to cut the history back to these two.
        F->FStepHistory.Clear();
        F->FStepHistory.Add("顧客情報");
        F->FStepHistory.Add("住宅情報");
        // This rate multiplies the habitable volume when "次へ" is pressed: 25 × 0.5 gives the 12.5
        // expected in the totals test.
        F->FVentilation = 0.5;
        // The customer step's choice that the rate mirrors; the DK step reads it.
        if (F->ComboBox2->Items()->IndexOf("0.5") < 0)
            F->ComboBox2->Items()->Add("0.5");
        // The index is looked up again because the item may have just been added; a missing "0.5"
        // would otherwise select nothing.
        F->ComboBox2->SetItemIndex(F->ComboBox2->Items()->IndexOf("0.5"));
        F->TabSheet1->SetTabVisible(false);
        F->InitHouseStep(true);
        // An alias for the room table, which belongs to the form; the fixture does not delete it.
        Rooms = F->RezUzevirOraz3;
        // Columns 1 to 3 of row 1 hold the ceiling heights by floor. The validation cases rely on
        // them: a room on 1階 gets 2.4 and a change to 2階 puts 2.7.
        F->RezUzevirOraz2->SetCellEx(1, 1, "2.4");
        F->RezUzevirOraz2->SetCellEx(2, 1, "2.7");
        F->RezUzevirOraz2->SetCellEx(3, 1, "2.5");
    }
    // Undoes SetUp in reverse: the dialog service goes back first, then the base fixture takes
    // down its own part.
    void TearDown() override
    {
        SetFileDialogService(FPreviousDialogs);
        MainWindowTest::TearDown();
    }
    // Fills a row from column 0 without going through the cell editor, so the caller supplies the
    // volume and flags that an edit would work out. A list shorter than eight leaves the remaining
    // cells as they were.
    void Put(int Row, std::initializer_list<std::string> Cells)
    {
        int c = 0;
        for (const std::string& s : Cells)
            Rooms->SetCellEx(c++, Row, s);
    }
    // Reads all eight logical columns, even when columns 5 and 7 are hidden and ColCount() reports
    // 6, so hidden values are compared too.
    std::vector<std::string> Row(int R)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < 8; ++c)
            cells.push_back(Rooms->GetCellEx(c, R));
        return cells;
    }
    // A later step entered: the history goes on and the design tables hold markers.
    void EnterLaterStep()
    {
        // The later step is set up by hand rather than by pressing "次へ", so tests can start from
        // it with any room data, even data that "次へ" would refuse.
        F->FStepHistory.Add("給気ファン設計");
        F->FCurrentStep = 2;
        // One marker goes in each table's last row. Markers() then tells whether the design data
        // survived: 8 means untouched, 0 means cleared.
        for (TRezUzevirOraz* t : DesignTables())
            t->SetCellEx(1, t->RowCount() - 1, "marker");
    }
    // The tables whose contents must go when a redesign is accepted. Their number is the 8 that
    // tests expect from Markers(), so a table added here changes those expectations.
    std::vector<TRezUzevirOraz*> DesignTables()
    {
        return {F->RezUzevirOraz5, F->RezUzevirOraz6, F->RezUzevirOraz8, F->RezUzevirOraz10,
                F->RezUzevirOraz11, F->RezUzevirOraz12, F->RezUzevirOraz13, F->RezUzevirOraz14};
    }
    // Looks at the last row as it is now. A table that lost its marker or changed its row count so
    // that another row is last no longer counts.
    int Markers()
    {
        int n = 0;
        for (TRezUzevirOraz* t : DesignTables())
            n += t->GetCellEx(1, t->RowCount() - 1) == "marker";
        return n;
    }
    // Gives the messages in the order shown. Comparing the whole vector checks the count and the
    // order along with the wording.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& b : Boxes.Shown)
            texts.push_back(b.Request.Text);
        return texts;
    }
    // The room master sheet of the copy with one cell changed.
    void EditMaster(int SheetRow, int SheetCol, const std::string& Text)
    {
        // Sheet rows and columns count from 1 and the header is sheet row 1. Sheet row 15 is
        // therefore row 14 of the master table on the form and, for 納戸, index 13 of the offered
        // names.
        TXLSFile book(nullptr, true);
        book.Connect();
        book.OpenFile(Master);
        // Sheets are numbered from 1. If no name matches, the last sheet stays active and the
        // assertion below stops the helper before anything is written to the wrong sheet.
        for (int i = 1; i <= book.SheetCount(); ++i) {
            book.SetActiveSheet(i);
            if (book.GetActiveSheetName() == "居室マスタ")
                break;
        }
        // A fatal assertion in a helper returns from the helper only; the calling test is marked
        // failed but goes on.
        ASSERT_EQ(book.GetActiveSheetName(), "居室マスタ");
        // An empty text is written as an empty Variant, which blanks the cell instead of storing a
        // string of no length.
        book.SetCellValue(SheetRow, SheetCol, Text.empty() ? Variant() : Variant(Text));
        // Saved under its own name, so the next show of the page reads the changed master.
        book.Save(false, Master, nullptr, nullptr, nullptr);
    }

    // Set in SetUp by Create(); Rooms points into this form and is valid only as long as the form
    // is.
    TForm1* F = nullptr;
    TRezUzevirOraz* Rooms = nullptr;
    TScriptedFileDialogs Dialogs;

private:
    // Holds whatever service was installed before the test, for TearDown to put back.
    TFileDialogService* FPreviousDialogs = nullptr;
};

}  // namespace

// ---- Showing the page ----------------------------------------------------------------

TEST_F(HousePage, TheSystemTypeSetsTheFlagColumnsAndTheWidth)
{
    // The cases run on one window, so each starts from the layout the one before left. Plan 3
    // comes twice, with a full layout in between, to show that hiding is undone and can be
    // repeated. ColCount() counts shown columns only: 8 less the hidden 5 and 7 gives 6.
    const struct {
        int Plan;
        bool Hidden;
        int Width, Cols;
    } cases[] = {{0, false, 691, 8}, {3, true, 510, 6}, {4, false, 691, 8}, {3, true, 510, 6}, {1, false, 691, 8}};
    for (const auto& c : cases) {
        F->FPlanTypeFlag = c.Plan;
        F->TabSheet2Show(F->TabSheet2);
        EXPECT_EQ(Rooms->IsHiddenColumn(5), c.Hidden) << c.Plan;
        EXPECT_EQ(Rooms->IsHiddenColumn(7), c.Hidden) << c.Plan;
        // Column 6, the habitable-room mark, stays visible for every type; plan 3 takes its
        // volumes from it.
        EXPECT_FALSE(Rooms->IsHiddenColumn(6));
        EXPECT_EQ(Rooms->Width(), c.Width) << c.Plan;
        EXPECT_EQ(Rooms->ColCount(), c.Cols) << c.Plan;
    }
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(HousePage, NamesOfferedAreTheUsedOnesUpToTheFirstEmptyName)
{
    // The expected list is built from the sample's own sheet, so it follows the data. The header
    // is recognised by its address as the first row, rows without a name are skipped, and only
    // rows with the mark in column 4 count as in use. The size test keeps short rows from being
    // read past their end.
    std::vector<std::string> expected;
    for (const auto& row : Source("居室マスタ")) {
        if (&row == &Source("居室マスタ")[0] || row[0].empty()) continue;
        if (row.size() > 4 && row[4] == O) expected.push_back(row[0]);
    }
    F->TabSheet2Show(F->TabSheet2);
    std::vector<std::string> names;
    for (int i = 0; i < F->FRoomNameList.Count(); ++i)
        names.push_back(F->FRoomNameList.Strings(i));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(std::count(names.begin(), names.end(), "階段"), 0);   // not in use
    // A fixed count beside the computed list, so that an empty result on both sides cannot pass.
    EXPECT_EQ(names.size(), 14u);
}

// The page is shown twice around a change to the file, which proves that each show reads the
// master again rather than keeping the first list.
TEST_F(HousePage, AMasterEditedOnDiskIsPickedUp)
{
    F->TabSheet2Show(F->TabSheet2);
    ASSERT_EQ(F->FRoomNameList.IndexOf("納戸"), 13);
    EditMaster(15, 1, "");   // 納戸 blanked
    F->TabSheet2Show(F->TabSheet2);
    EXPECT_EQ(F->FRoomNameList.IndexOf("納戸"), -1);
    EXPECT_EQ(F->FRoomNameList.Count(), 13);
    EXPECT_EQ(F->RezUzevirOraz20->GetCellEx(0, 14), "");
    // The list the validation uses has changed too: a name that was on offer a moment ago is now
    // refused, and the cell goes back to its earlier empty text.
    const auto r = EditCell(Rooms, 1, 1, "納戸");
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(r.Text, "");
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    // A position of 0 means the message starts with this text; the rest is not compared here.
    EXPECT_EQ(Boxes.Shown[0].Request.Text.find("入力されたデータはマスタに登録されていないため"), 0u);
}

// When the spreadsheet server cannot be reached, showing the page must report it and keep the
// master and the names already loaded, not leave them half emptied.
TEST_F(HousePage, WithoutTheAutomationTheMasterAndNamesStay)
{
    F->TabSheet2Show(F->TabSheet2);
    const int rows = F->RezUzevirOraz20->RowCount();
    const std::string last = F->RezUzevirOraz20->GetCellEx(0, rows - 1);
    const int names = F->FRoomNameList.Count();
    // The first room is blanked on disk so that a reload would show. The リビング still found in row 1
    // afterwards proves that the old data was kept.
    EditMaster(2, 1, "");
    SetOleServersAbsent(true);
    Boxes.Reset();
    F->TabSheet2->OnShow(F->TabSheet2);   // the page's event, under the exception display
    ASSERT_EQ(Texts(), std::vector<std::string>{"Excel OLE server not found."});
    EXPECT_EQ(F->RezUzevirOraz20->RowCount(), rows);
    EXPECT_EQ(F->RezUzevirOraz20->GetCellEx(0, 1), "リビング");
    EXPECT_EQ(F->RezUzevirOraz20->GetCellEx(0, rows - 1), last);
    EXPECT_EQ(F->FRoomNameList.Count(), names);
}

// ---- Editors and permission ------------------------------------------------------------

TEST_F(HousePage, EditorsOfferFloorsFreeNamesAndFlags)
{
    F->TabSheet2Show(F->TabSheet2);
    // Row 3 is left out on purpose. An empty row takes its floor from the row above, so row 3
    // counts as 1階 and row 5 as 2階.
    Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
    Put(2, {"1階", "キッチン", "2.4", "5", "12", O, "", ""});
    Put(4, {"2階", "寝室"});
    using V = std::vector<std::string>;
    // Builds the expected items: the cell's current name first, or an empty item, then the master
    // names not yet used on that floor. For row 2, キッチン is skipped as used but still leads the
    // list, since it is that row's own name.
    const auto names = [&](std::initializer_list<std::string> Skip, const std::string& First) {
        V out{First};
        for (int i = 0; i < F->FRoomNameList.Count(); ++i)
            if (std::find(Skip.begin(), Skip.end(), F->FRoomNameList.Strings(i)) == Skip.end())
                out.push_back(F->FRoomNameList.Strings(i));
        return out;
    };
    const struct {
        int Col, Row;
        TEditorType Kind;
        V Items;
    } cases[] = {
        {0, 3, edComboEdit, {"1階", "2階", "3階"}},
        {1, 3, edComboEdit, names({"リビング", "キッチン"}, "")},   // the floor of the row above
        {1, 2, edComboEdit, names({"リビング", "キッチン"}, "キッチン")},
        {1, 5, edComboEdit, names({"寝室"}, "")},                    // 2階 from row 4
        {5, 3, edComboEdit, {O, " "}},
        {6, 3, edComboEdit, {O, " "}},
        {7, 3, edComboEdit, {O, " "}},
        {2, 3, edNormal, {}},
        {3, 3, edNormal, {}},
        {4, 3, edNormal, {}},
    };
    for (const auto& c : cases) {
        // Removes the items the previous case left in the table, so each list is judged alone.
        Rooms->ClearComboString();
        const auto info = OpenEditor(Rooms, c.Col, c.Row);
        EXPECT_EQ(info.Kind, c.Kind) << c.Col << ", " << c.Row;
        EXPECT_EQ(info.Items, c.Items) << c.Col << ", " << c.Row;
    }
    // The editor is as wide as its column, the list as its widest item + 6.
    OpenEditor(Rooms, 1, 3);
    EXPECT_EQ(F->FRoomComboWidth, Rooms->ColWidths(1));
    // Kept for the comparison at the end: the list of room names must come out wider than the one
    // with only the mark and a blank.
    const int names1 = F->FRoomComboListWidth;
    OpenEditor(Rooms, 7, 3);
    EXPECT_EQ(F->FRoomComboWidth, Rooms->ColWidths(7));
    // The canvas only measures text, so one pixel is enough, but it needs the form's font or the
    // widths would differ.
    TBitmapCanvas measure(1, 1);
    measure.SetFont(F->Font());
    EXPECT_EQ(F->FRoomComboListWidth, measure.TextWidth(O) + 6);
    EXPECT_GT(names1, F->FRoomComboListWidth);
}

// Through the table's own editor: the combo takes its column's width, and
// the list width reaches it (hidden flag columns do not shift whose width).
// The columns are narrowed so that the list is wider than the combo.
TEST_F(HousePage, TheOpenComboTakesItsColumnsWidthAndListWidth)
{
    Put(1, {"1階", "リビング", "2.4", "10", "24"});
    TBitmapCanvas measure(1, 1);
    measure.SetFont(F->Font());
    // Each width is deliberately small. The list must be wider than the combo for the dropped
    // width to show that the page's own value arrived.
    const struct {
        int Plan, Col, Width;
        std::vector<std::string> Items;
    } cases[] = {
        {0, 0, 14, {"1階", "2階", "3階"}},
        {0, 7, 12, {O, " "}},
        {3, 6, 11, {O, " "}},   // DK only: columns 5 and 7 hidden
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Plan) + ", " + std::to_string(c.Col));
        F->FPlanTypeFlag = c.Plan;
        F->TabSheet2Show(F->TabSheet2);
        // Widths and cell rectangles go by position among the shown columns, while OpenTableCombo
        // takes the logical column. With 5 and 7 hidden, column 6 sits one place further left, so
        // DisplColIndex has to translate it.
        Rooms->SetColWidths(Rooms->DisplColIndex(c.Col), c.Width);
        TGridCombo* combo = jobdriver::OpenTableCombo(Rooms, c.Col, 2);
        ASSERT_NE(combo, nullptr);
        int widest = 0;
        for (const std::string& item : c.Items)
            widest = std::max(widest, measure.TextWidth(item));
        EXPECT_EQ(F->FRoomComboWidth, c.Width);
        EXPECT_EQ(combo->Width(), Rooms->CellRect(Rooms->DisplColIndex(c.Col), 2).Width() - 1);
        EXPECT_EQ(F->FRoomComboListWidth, widest + 6);
        // A combo box never reports a dropped width below its own width, so without this condition
        // the next check could pass or fail for the wrong reason.
        ASSERT_GT(widest + 6, combo->Width());
        EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), widest + 6);
        // The editor is closed before the next case changes the plan and the columns under it.
        Rooms->HideInplaceEdit();
    }
}

TEST_F(HousePage, PermissionFollowsTheRowAbove)
{
    Put(1, {"1階", "リビング", "2.4", "10", "24"});
    // Row 2 stays empty and row 3 has only a height. That covers both sides of the rule: row 3 is
    // locked because row 2 is empty, yet row 4 is open because row 3 holds something.
    Put(3, {"", "", "2.4"});
    const struct {
        int Row, Col;
        bool Can;
    } cases[] = {
        {0, 1, false}, {0, 0, false},                 // the header row
        {1, 4, false}, {2, 4, false},                 // the volume
        {1, 0, true},  {2, 1, true},  {2, 7, true},
        {3, 1, false},                                // row 2 is empty
        {4, 3, true},                                 // a height alone in row 3 is enough
        {5, 1, false},                                // row 5 while row 4 is empty
    };
    for (const auto& c : cases) {
        // Starts as true, so a false can only come from the handler.
        bool can = true;
        // The event takes the row before the column, the reverse of EditCell.
        Rooms->OnCanEditCell(Rooms, c.Row, c.Col, can);
        EXPECT_EQ(can, c.Can) << c.Row << ", " << c.Col;
    }
}

// ---- Validation --------------------------------------------------------------------

TEST_F(HousePage, FloorsNamesAndMeasures)
{
    // Showing the page loads the room master, which the name checks and the flags filled in with a
    // name depend on.
    F->TabSheet2Show(F->TabSheet2);
    const std::string floorError = "入力されたデータは設計できません。\n1階、2階、3階のいずれかを選択してください。";
    // The break inside this message is a lone carriage return, unlike the line feed in the other
    // texts, and the comparison is exact.
    const std::string masterError = "入力されたデータはマスタに登録されていないため、保存する事ができません。\r"
                                    "マスタのデータを確認してから再度入力を行ってください。";
    using V = std::vector<std::string>;
    // The cases form one sequence and build on each other's rows, so their order matters. A name
    // in empty row 1 brings floor, height and flags; area 10.5 × 2.4 gives the volume; height 2.5
    // makes it 26.25; area 10 makes it 25; moving to 2階 puts 2.7 and gives 27. Refused edits in
    // between must leave exactly the row the last accepted one produced.
    const struct {
        const char* What;
        int Col, Row;
        std::string Text;
        bool Valid;
        V RowAfter;
        std::string Box;
    } cases[] = {
        {"name first: floor 1 and its height", 1, 1, "リビング", true, {"1階", "リビング", "2.4", "", "", O, O, ""}, ""},
        {"area: the volume in single precision", 3, 1, "10.5", true,
         {"1階", "リビング", "2.4", "10.5", "25.2000007629395", O, O, ""}, ""},
        {"full-width height stored half width", 2, 1, "\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", true,
         {"1階", "リビング", "2.5", "10.5", "26.25", O, O, ""}, ""},
        {"area 10 gives 25", 3, 1, "10", true, {"1階", "リビング", "2.5", "10", "25", O, O, ""}, ""},
        {"a floor change puts the height and recomputes", 0, 1, "2階", true,
         {"2階", "リビング", "2.7", "10", "27", O, O, ""}, ""},
        {"an unknown floor", 0, 1, "4階", false, {"2階", "リビング", "2.7", "10", "27", O, O, ""},
         floorError},
        {"an emptied floor", 0, 1, "", false, {"2階", "リビング", "2.7", "10", "27", O, O, ""},
         floorError},
        {"an area that is no number", 3, 1, "abc", false,
         {"2階", "リビング", "2.7", "10", "27", O, O, ""}, BadMeasure},
        {"a zero height", 2, 1, "0", false, {"2階", "リビング", "2.7", "10", "27", O, O, ""},
         BadMeasure},
        {"an emptied area empties the volume", 3, 1, "", true, {"2階", "リビング", "2.7", "", "", O, O, ""}, ""},
        {"a name not in the master", 1, 1, "書斎", false, {"2階", "リビング", "2.7", "", "", O, O, ""}, masterError},
        {"the sheet's header is no room", 1, 1, "室名", false, {"2階", "リビング", "2.7", "", "", O, O, ""},
         masterError},
        {"row 2 takes the floor of row 1", 1, 2, "キッチン", true, {"2階", "キッチン", "2.7", "", "", O, "", ""}, ""},
        {"a name emptied keeps the measures", 1, 2, "", true, {"", "", "2.7", "", "", "", "", ""}, ""},
        {"a flag", 7, 1, " ", true, {"2階", "リビング", "2.7", "", "", O, O, " "}, ""},
    };
    for (const auto& c : cases) {
        Boxes.Reset();
        const auto r = EditCell(Rooms, c.Col, c.Row, c.Text);
        EXPECT_EQ(r.Valid, c.Valid) << c.What;
        // The whole row is compared, so a change to a neighbouring cell is noticed as well as the
        // edited one.
        EXPECT_EQ(Row(c.Row), c.RowAfter) << c.What;
        if (c.Box.empty()) {
            EXPECT_TRUE(Boxes.Shown.empty()) << c.What;
        } else {
            // Fatal, because the lines below index the first box.
            ASSERT_EQ(Boxes.Shown.size(), 1u) << c.What;
            EXPECT_EQ(Boxes.Shown[0].Request.Text, c.Box) << c.What;
            EXPECT_EQ(Boxes.Shown[0].Request.Caption, "エラー") << c.What;
            EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP)) << c.What;
        }
    }
    // The measures show with two decimals.
    std::string format;
    bool isFloat = true;
    // The handler is asked directly for the format of the area cell in row 1.
    Rooms->OnGetFloatFormat(Rooms, 3, 1, isFloat, format);
    EXPECT_EQ(format, "%.2f");
}

// A volume is kept as the single-precision product the totals and the
// quotation read, and shown as the person writes height × area, on the
// house page and on the pages that list the rooms' volumes.
TEST_F(HousePage, AVolumeShowsAsThePersonWritesIt)
{
    F->TabSheet2Show(F->TabSheet2);
    // Stored is the product of two single-precision factors, written with 15 digits. 2.4 × 0.85
    // shows the difference: the factors are rounded before multiplying and give 2.04000020027161,
    // whereas rounding 2.04 itself would give a value just below 2.04. Shown drops that tail but
    // keeps real digits, as in 30.233.
    const struct {
        std::string Height, Area, Stored, Shown;
    } cases[] = {
        {"2.4", "10.5", "25.2000007629395", "25.2"},   {"2.7", "36", "97.2000045776367", "97.2"},
        {"2.4", "0.85", "2.04000020027161", "2.04"},   {"2.45", "12.34", "30.2330017089844", "30.233"},
        {"2.4", "34", "81.6000061035156", "81.6"},     {"3", "1234.5", "3703.5", "3703.5"},
        {"2.5", "10", "25", "25"},
    };
    // In these tables column 2 holds the volume; row 2 is used as a sample row.
    TRezUzevirOraz* const listing[] = {F->RezUzevirOraz5, F->RezUzevirOraz6, F->RezUzevirOraz11};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height + " x " + c.Area);
        // Only floor and name are put directly. Height and area go through the editor so that the
        // page itself computes the volume; after the second edit both factors are the case's own.
        Put(1, {"1階", "リビング"});
        ASSERT_TRUE(EditCell(Rooms, 2, 1, c.Height).Valid);
        ASSERT_TRUE(EditCell(Rooms, 3, 1, c.Area).Valid);
        EXPECT_EQ(Rooms->GetCellEx(4, 1), c.Stored);
        EXPECT_EQ(Rooms->GetFormattedCell(4, 1), c.Shown);
        for (TRezUzevirOraz* table : listing) {
            // The stored text is copied with its long tail, so the listing table has to shorten it
            // by its own formatting.
            table->SetCellEx(2, 2, Rooms->GetCellEx(4, 1));
            EXPECT_EQ(table->GetFormattedCell(2, 2), c.Shown) << table->Name();
        }
    }
}

// The nearest row above decides, not the first one: row 3 becomes 2階 although row 1 is 1階. The
// area was there before the name, so the name alone completes the volume: 2.7 × 5 = 13.5.
TEST_F(HousePage, ANameInRowThreeTakesTheFloorAndHeightOfRowTwo)
{
    F->TabSheet2Show(F->TabSheet2);
    Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
    Put(2, {"2階", "寝室", "2.7", "10", "27", O, O, ""});
    Put(3, {"", "", "", "5", ""});
    EXPECT_TRUE(EditCell(Rooms, 1, 3, "洋室1").Valid);
    EXPECT_EQ(Row(3), (std::vector<std::string>{"2階", "洋室1", "2.7", "5", "13.5", O, O, ""}));
}

// Ceiling heights follow the rules of the room measures: full-width digits are stored half width,
// an emptied cell is allowed, and zero, negative or non-numeric text is refused. A refused cell
// keeps its earlier text, which is 2.5 from SetUp in column 3 and empty in column 2, emptied by
// the case before.
TEST_F(HousePage, CeilingHeightsAreHalfWidthPositiveNumbers)
{
    const struct {
        int Col, Row;
        std::string Text;
        bool Valid;
        std::string Stored;
    } cases[] = {
        {1, 1, "\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x98", true, "2.8"},
        {2, 1, "", true, ""},
        {3, 1, "0", false, "2.5"},
        {3, 1, "-2", false, "2.5"},
        {2, 1, "x", false, ""},
    };
    for (const auto& c : cases) {
        Boxes.Reset();
        const auto r = EditCell(F->RezUzevirOraz2, c.Col, c.Row, c.Text);
        EXPECT_EQ(r.Valid, c.Valid) << c.Text;
        EXPECT_EQ(r.Text, c.Stored) << c.Text;
        EXPECT_EQ(Texts(), c.Valid ? std::vector<std::string>{} : std::vector<std::string>{BadMeasure}) << c.Text;
    }
}

// Blanks, tabs and line ends around a pasted value are dropped before it is checked. A tab in the
// middle is not, so two names pasted together are refused as one unknown name.
TEST_F(HousePage, AValueCopiedWithItsLineEndIsTheValueAndARefusalSaysWhy)
{
    F->TabSheet2Show(F->TabSheet2);
    const std::string masterError = "入力されたデータはマスタに登録されていないため、保存する事ができません。\r"
                                    "マスタのデータを確認してから再度入力を行ってください。";
    // A whole line of a text editor, as Calc copies a cell, or with blanks around.
    const struct {
        TRezUzevirOraz* Table;
        int Col, Row;
        std::string Text;
        std::string Stored;   // the cell's text after the edit
        std::string Box;
    } cases[] = {
        {F->RezUzevirOraz2, 1, 1, "2.4\n", "2.4", ""},
        {F->RezUzevirOraz2, 2, 1, " 2.6\r\n", "2.6", ""},
        {F->RezUzevirOraz2, 3, 1, "\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x98\t", "2.8", ""},
        {Rooms, 1, 1, "リビング\n", "リビング", ""},
        {Rooms, 1, 2, "  トイレ\r\n", "トイレ", ""},
        {Rooms, 3, 1, "10\r\n", "10", ""},
        {Rooms, 2, 1, "2.5\n", "2.5", ""},
        // Still no number or no room once the line end is gone: the page says why.
        {Rooms, 3, 1, "abc\n", "10", BadMeasure},
        {F->RezUzevirOraz2, 1, 1, "0\n", "2.4", BadMeasure},
        {Rooms, 1, 1, "書斎\r\n", "リビング", masterError},
        {Rooms, 1, 1, "リビング\tトイレ\n", "リビング", masterError},
    };
    // Accepted cases change the tables for the later ones: the refused "abc" leaves the 10 entered
    // before it, and the refused "0" leaves the 2.4 of the first case.
    for (const auto& c : cases) {
        Boxes.Reset();
        const auto r = EditCell(c.Table, c.Col, c.Row, c.Text);
        EXPECT_EQ(r.Valid, c.Box.empty()) << c.Text;
        EXPECT_EQ(c.Table->GetCellEx(c.Col, c.Row), c.Stored) << c.Text;
        EXPECT_EQ(Texts(), c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box}) << c.Text;
    }
    // The height 2.5 typed last replaced the one that came with the name, hence 2.5 × 10 = 25; the
    // refused edits after it changed nothing.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"1階", "リビング", "2.5", "10", "25", O, O, ""}));
    EXPECT_EQ(Row(2)[1], "トイレ");
}

// The same edit is tried twice. No keeps the old area and all design data; Yes accepts the value,
// clears the design tables and goes back to the house step.
TEST_F(HousePage, AfterALaterStepAnEditAsksTheRedesignQuestion)
{
    F->TabSheet2Show(F->TabSheet2);
    Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
    EnterLaterStep();
    // Queues the answer before the edit, because the question appears while the edit is being
    // validated.
    Boxes.Script(IDNO);
    auto r = EditCell(Rooms, 3, 1, "20");
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(r.Text, "10");
    EXPECT_EQ(Texts(), std::vector<std::string>{Redesign});
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "確認");
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Markers(), 8);
    EXPECT_EQ(F->FStepHistory.Count(), 3);
    EXPECT_EQ(F->FCurrentStep, 2);

    Boxes.Reset();
    Boxes.Script(IDYES);
    r = EditCell(Rooms, 3, 1, "20");
    EXPECT_TRUE(r.Valid);
    // The accepted area is worked into the volume in the same edit: 2.4 × 20 = 48.
    EXPECT_EQ(Rooms->GetCellEx(4, 1), "48");
    EXPECT_EQ(Markers(), 0);
    // The entry for the later step is gone and its button is hidden, so nothing leads back to a
    // step whose data was cleared.
    EXPECT_EQ(F->FStepHistory.Count(), 2);
    EXPECT_EQ(F->FCurrentStep, 1);
    EXPECT_FALSE(F->Button12->Visible());
}

// ---- Rows ------------------------------------------------------------------------

TEST_F(HousePage, DeletingARowMovesTheRestUpAndKeepsSixtyRows)
{
    for (int r = 1; r <= 4; ++r)
        Put(r, {"1階", "R" + std::to_string(r), "2", "1", "2", O, O, ""});
    // The last row is filled to show that the shift reaches the end of the table: it must arrive
    // in row 58 and leave row 59 empty.
    Put(59, {"1階", "Last"});
    // Grid row 2 is called 3行目 in the question because the header counts as the first line.
    Rooms->SetRow(2);
    Boxes.Script(IDNO);
    F->D1->OnClick(F->D1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"3行目の居室データを削除しますか?"});
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "確認");
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Rooms->GetCellEx(1, 2), "R2");

    Boxes.Reset();
    Boxes.Script(IDYES);
    F->D1->OnClick(F->D1);
    EXPECT_EQ(Rooms->GetCellEx(1, 2), "R3");
    EXPECT_EQ(Rooms->GetCellEx(1, 3), "R4");
    EXPECT_EQ(Rooms->GetCellEx(1, 58), "Last");
    EXPECT_EQ(Row(59), std::vector<std::string>(8));
    // The 60 rows include the header. Deleting must not shorten the table, as other code and tests
    // address rows up to 59.
    EXPECT_EQ(Rooms->RowCount(), 60);

    // After a later step the delete is guarded: No to the redesign deletes nothing.
    EnterLaterStep();
    Boxes.Reset();
    // Answers are used in the order queued: the first goes to the delete question, the second to
    // the redesign question that follows.
    Boxes.Script(IDYES);
    Boxes.Script(IDNO);
    F->D1->OnClick(F->D1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"3行目の居室データを削除しますか?", Redesign}));
    EXPECT_EQ(Rooms->GetCellEx(1, 2), "R3");
    EXPECT_EQ(Markers(), 8);
    Boxes.Reset();
    Boxes.Script(IDYES);
    Boxes.Script(IDYES);
    F->D1->OnClick(F->D1);
    EXPECT_EQ(Rooms->GetCellEx(1, 2), "R4");
    EXPECT_EQ(Markers(), 0);
    EXPECT_EQ(F->FCurrentStep, 1);
    EXPECT_EQ(F->FStepHistory.Count(), 2);
    EXPECT_EQ(Rooms->RowCount(), 60);
}

// With plan 3 columns 5 and 7 are hidden. Their marks must be cleared with the rest, or they would
// come back when another system type shows the columns again.
TEST_F(HousePage, ClearingEmptiesEveryRoomCellHiddenOnesIncluded)
{
    F->FPlanTypeFlag = 3;
    F->TabSheet2Show(F->TabSheet2);
    for (int r = 1; r < 60; ++r)
        Put(r, {"1階", "R", "2", "1", "2", O, O, O});
    Boxes.Script(IDNO);
    F->Button21->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"現在入力されている住宅情報をクリアしてもよろしいですか?"});
    // Row 59 of hidden column 7 is the far corner of the table; its mark stands for the whole
    // table being untouched.
    EXPECT_EQ(Rooms->GetCellEx(7, 59), O);

    EnterLaterStep();
    Boxes.Reset();
    Boxes.Script(IDYES);
    Boxes.Script(IDNO);
    F->Button21->Click();
    EXPECT_EQ(Rooms->GetCellEx(7, 59), O);
    EXPECT_EQ(Markers(), 8);

    Boxes.Reset();
    Boxes.Script(IDYES);
    Boxes.Script(IDYES);
    F->Button21->Click();
    for (int r = 1; r < 60; ++r)
        ASSERT_EQ(Row(r), std::vector<std::string>(8)) << r;
    // Clearing stops short of the header row, keeps the hidden columns hidden and does not touch
    // the ceiling heights.
    EXPECT_EQ(Rooms->GetCellEx(1, 0), "居室名");
    EXPECT_TRUE(Rooms->IsHiddenColumn(5));
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));
    EXPECT_EQ(F->RezUzevirOraz2->GetCellEx(1, 1), "2.4");
    EXPECT_EQ(Markers(), 0);
    EXPECT_EQ(F->FCurrentStep, 1);
}

// Moving with Enter changes no data, so it must work after a later step without the redesign
// question and without altering the step.
TEST_F(HousePage, EnterMovesDownOrToTheNextColumnAtAnyStep)
{
    EnterLaterStep();
    const struct {
        int Col, Row;
        int NewCol, NewRow;
        // A value of 0 means the handler used the key up; 13 means the table still gets to handle
        // it.
        wchar_t KeyAfter;
    } cases[] = {
        {2, 5, 2, 6, 13},    // a middle row: down, the key goes on
        {2, 59, 3, 1, 0},    // the last row: next column, row 1, key taken
        {7, 59, 1, 1, 0},    // the last row of the last column: column 1
    };
    for (const auto& c : cases) {
        Rooms->SetCol(c.Col);
        Rooms->SetRow(c.Row);
        wchar_t key = 13;
        Rooms->OnKeyPress(Rooms, key);
        EXPECT_EQ(Rooms->Col(), c.NewCol) << c.Col << ", " << c.Row;
        EXPECT_EQ(Rooms->Row(), c.NewRow) << c.Col << ", " << c.Row;
        EXPECT_EQ(key, c.KeyAfter);
    }
    wchar_t other = 'a';
    Rooms->OnKeyPress(Rooms, other);
    EXPECT_EQ(other, L'a');
    EXPECT_EQ(F->FCurrentStep, 2);
    EXPECT_TRUE(Boxes.Shown.empty());
}

// ---- "次へ" ----------------------------------------------------------------------

TEST_F(HousePage, NextRefusesBeforeItClearsAnything)
{
    // Leaves markers and a third history entry, then sets the step back to 1, as when someone
    // returns to the house page. Any clearing done before a refusal would show up in these.
    EnterLaterStep();
    F->FCurrentStep = 1;
    const std::string none = "居室が設計されていません。\n少なくとも1部屋以上は設計を行ってください。";
    const struct {
        const char* What;
        // Each case fills the table its own way. The row numbers in the messages count the header,
        // so a fault in grid row 2 is reported as 3行目.
        std::function<void()> Fill;
        std::string Box;
    } cases[] = {
        {"no room", [] {}, none},
        {"a gap", [&] {
             Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
             Put(2, {"", "", "2.4", "10", "24"});
             Put(3, {"1階", "和室", "2.4", "10", "24", O, O, ""});
         }, "3行目の居室名が空欄です。\n空欄の行を削除してから「次へ」を押してください。"},
        {"a missing volume", [&] {
             Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
             Put(2, {"1階", "和室", "2.4", "", "", O, O, ""});
         }, "3行目の居室の容積が計算されていません。\n天井高と床面積を入力してください。"},
        // The DK step would read the empty row's volume as a number.
        {"a DK mark on the row after the rooms", [&] {
             Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
             ASSERT_TRUE(EditCell(Rooms, 7, 2, O).Valid);
         }, "3行目の居室名が空欄ですが、同時給排【DK】に○が付いています。\n"
            "居室名と床面積を入力するか、○を外してください。"},
    };
    for (const auto& c : cases) {
        // Empties all eight columns of rows 1 to 59 and leaves the header, so no case inherits
        // rooms from another.
        Rooms->ClearRect(0, 1, 7, 59);
        c.Fill();
        // Done after Fill, since the last case edits a cell; only messages from the button are
        // counted.
        Boxes.Reset();
        F->Button2->Click();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.Box}) << c.What;
        EXPECT_EQ(Boxes.Shown[0].Request.Caption, "エラー");
        EXPECT_EQ(Markers(), 8) << c.What;
        EXPECT_EQ(F->FStepHistory.Count(), 3) << c.What;
        EXPECT_TRUE(F->TabSheet2->TabVisible()) << c.What;
    }
}

// The same three rooms go through each system type, so the totals differ only by which flag column
// the type uses.
TEST_F(HousePage, NextTotalsTheRoomsAndOpensTheStepOfTheType)
{
    const struct {
        int Plan;
        const char* Step;
        // A pointer to member, so that one loop can check a different page of the form for each
        // type.
        TTabSheet* TForm1::*Page;
        int Current;
        // Rooms of 25, 10 and 5 total 40. Normally the unmarked rooms of column 5 are excluded, 納戸
        // with 5, and column 7 gives the DK volume, キッチン with 10. Plan 3 uses column 6 for both:
        // キッチン and 納戸 are excluded with 15, and リビング gives 25.
        double Excluded, Dk;
    } cases[] = {
        {0, "給気ファン設計", &TForm1::TabSheet3, 2, 5, 10},
        {1, "給気ファン設計", &TForm1::TabSheet3, 2, 5, 10},
        {2, "給気ファン設計", &TForm1::TabSheet3, 2, 5, 10},
        {4, "給気口設計", &TForm1::TabSheet4, 3, 5, 10},
        {3, "DKファン設計", &TForm1::TabSheet8, 7, 15, 25},   // both from the habitable-room column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Plan);
        F->FPlanTypeFlag = c.Plan;
        F->InitHouseStep(true);
        EnterLaterStep();
        F->FCurrentStep = 1;
        // Leftovers of an earlier quotation: an excluded item, its flag and a table grown to 5
        // rows. "次へ" must drop the items and bring the table back to 2 rows.
        F->FPriceExcludedItems.Add("x");
        F->FHasPriceExcluded = true;
        F->RezUzevirOraz34->SetRowCount(5);
        Rooms->ClearRect(0, 1, 7, 59);
        Put(1, {"1階", "リビング", "2.5", "10", "25", O, O, ""});
        Put(2, {"1階", "キッチン", "2.5", "4", "10", O, "", O});
        Put(3, {"1階", "納戸", "2.5", "2", "5", "", "", ""});
        Boxes.Reset();
        F->Button2->Click();
        EXPECT_TRUE(Boxes.Shown.empty());
        EXPECT_DOUBLE_EQ(F->FTotalVolume, 40);
        EXPECT_DOUBLE_EQ(F->FExcludedVolume, c.Excluded);
        EXPECT_DOUBLE_EQ(F->FTargetVolume, 40 - c.Excluded);
        EXPECT_DOUBLE_EQ(F->FDkVolume, c.Dk);
        EXPECT_DOUBLE_EQ(F->FRequiredVolume, 12.5);   // リビング only, × 0.5, whatever the type
        EXPECT_TRUE(F->FHasDkRooms);
        EXPECT_FALSE(F->FHasPriceExcluded);
        EXPECT_EQ(F->FPriceExcludedItems.Count(), 0);
        EXPECT_EQ(F->RezUzevirOraz34->RowCount(), 2);
        EXPECT_EQ(Markers(), 0);
        // The two entries of the earlier steps plus the new one. The entry added by EnterLaterStep
        // must have been cut off, not kept beside it.
        ASSERT_EQ(F->FStepHistory.Count(), 3);
        EXPECT_EQ(F->FStepHistory.Strings(2), c.Step);
        EXPECT_EQ(F->FCurrentStep, c.Current);
        EXPECT_FALSE(F->TabSheet2->TabVisible());
        EXPECT_TRUE((F->*c.Page)->TabVisible());
        EXPECT_EQ(F->Button12->Caption(), c.Step);
        EXPECT_TRUE(F->Button12->Visible());
        (F->*c.Page)->SetTabVisible(false);
    }
    // Takes away the only mark in column 7. Under plan 0 that column alone decides whether there
    // are DK rooms, so the flag must turn false.
    Rooms->SetCellEx(7, 2, "");
    F->FPlanTypeFlag = 0;
    F->InitHouseStep(true);
    F->Button2->Click();
    EXPECT_FALSE(F->FHasDkRooms);
}

// ---- Room-list files through the buttons --------------------------------------------------

TEST_F(HousePage, SavingNamesTheFileAndAsksBeforeOverwriting)
{
    Put(1, {"1階", "リビング", "2.4", "10.5", "25.2000007629395", O, O, ""});
    const std::string dir = Folder.File("lists");
    fs::create_directories(dir);
    // A name without an extension gets ".csv". One containing ".csv" or ".CSV" stays as chosen,
    // even with more text after it, while the mixed-case "d.Csv" still gets the ending added.
    const struct {
        std::string Chosen, Written;
    } cases[] = {
        {"a", "a.csv"}, {"b.CSV", "b.CSV"}, {"c.csv.bak", "c.csv.bak"}, {"d.Csv", "d.Csv.csv"},
    };
    for (const auto& c : cases) {
        Dialogs.Script(dir + "/" + c.Chosen);
        F->Button19->Click();
        EXPECT_TRUE(fs::exists(dir + "/" + c.Written)) << c.Chosen;
    }
    // Exactly four entries: no file was also written under the name as chosen.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 4);
    const TFileDialogRequest& request = Dialogs.Requests.front();
    EXPECT_EQ(request.Kind, fdSave);
    EXPECT_EQ(request.Title, "ファイルを保存する");
    EXPECT_EQ(request.InitialDir, Folder.File("居室設計履歴"));
    EXPECT_EQ(request.Filter, "csv files (*.csv)|*.CSV");
    EXPECT_TRUE(Boxes.Shown.empty());

    // Cancel at the overwrite question leaves the file as it was.
    const std::string before = Bytes(dir + "/a.csv");
    Put(1, {"2階", "寝室", "2.7", "10", "27", O, O, ""});
    // The name is given without its ending. The question must still appear, so the check for an
    // existing file has to use the completed name "a.csv".
    Dialogs.Script(dir + "/a");
    Boxes.Script(IDCANCEL);
    F->Button19->Click();
    ASSERT_EQ(Texts(), std::vector<std::string>{"同じファイルがありますが、上書きしてもよろしいですか？"});
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "確認");
    // The value is MB_OKCANCEL with MB_ICONQUESTION, so the refusal is IDCANCEL and not IDNO.
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, 0x21u);
    EXPECT_EQ(Bytes(dir + "/a.csv"), before);
    Boxes.Reset();
    Dialogs.Script(dir + "/a.csv");
    Boxes.Script(IDOK);
    F->Button19->Click();
    // The row was changed before saving, so an overwritten file must differ from the bytes kept
    // above.
    EXPECT_NE(Bytes(dir + "/a.csv"), before);
    // A cancelled dialog writes nothing.
    F->Button19->Click();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 4);
}

// Covers the order of the button's steps: the redesign question first, then the file dialog, then
// the load.
TEST_F(HousePage, OpeningTheSampleListAndTheGuard)
{
    const std::string sample = Sample("居室設計履歴/サンプル.csv");
    Put(1, {"3階", "old", "1", "1", "1", "", "", ""});
    EnterLaterStep();

    // No to the redesign: no dialog, nothing changes.
    Boxes.Script(IDNO);
    F->Button20->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{Redesign});
    // The question comes before the dialog, so after No nobody is asked to choose a file.
    EXPECT_TRUE(Dialogs.Requests.empty());
    EXPECT_EQ(Rooms->GetCellEx(1, 1), "old");
    EXPECT_EQ(Markers(), 8);

    // Yes, then the dialog cancelled: the redesign stands, the rooms stay.
    Boxes.Reset();
    Boxes.Script(IDYES);
    // No path is scripted, and the dialog then behaves as cancelled. The redesign was already
    // accepted at that point and is not taken back.
    F->Button20->Click();
    EXPECT_EQ(Markers(), 0);
    EXPECT_EQ(F->FCurrentStep, 1);
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    EXPECT_EQ(Dialogs.Requests[0].Kind, fdOpen);
    EXPECT_EQ(Dialogs.Requests[0].FileName, Folder.File("居室設計履歴") + "/*.csv");
    EXPECT_EQ(Dialogs.Requests[0].Filter, "csv files (*.csv)|*.CSV");
    EXPECT_EQ(Rooms->GetCellEx(1, 1), "old");

    Boxes.Reset();
    Dialogs.Script(sample);
    F->Button20->Click();
    // No question this time, since the accepted redesign has already returned the page to the
    // house step.
    EXPECT_TRUE(Boxes.Shown.empty());
    // The same file is loaded into a separate table, so the expectation follows the sample rather
    // than a copied list. It has no owner and is destroyed with the test.
    TRezUzevirOraz expected(nullptr);
    expected.LoadFromCSV(sample);
    // Fixes the size before the loop reads up to row 59 of both tables.
    ASSERT_EQ(expected.RowCount(), 60);
    for (int r = 1; r < 60; ++r)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(Rooms->GetCellEx(c, r), expected.GetCellEx(c, r)) << c << ", " << r;
    EXPECT_EQ(Rooms->GetCellEx(1, 1), "リビング");
    // The volume arrives with its full stored digits, not in the shortened form shown on the page.
    EXPECT_EQ(Rooms->GetCellEx(4, 2), "25.2000007629395");
}

// A failed load must change neither the rooms nor the layout. Plan 3 is used because its hidden
// columns would reveal a load that had reset the table before failing.
TEST_F(HousePage, AnUndecodableFileLeavesTheTableAsItWas)
{
    F->FPlanTypeFlag = 3;
    F->TabSheet2Show(F->TabSheet2);
    Put(1, {"1階", "リビング", "2.4", "10", "24", O, O, ""});
    const std::string bad = Folder.File("bad.csv");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the button opens it.
    std::ofstream(bad, std::ios::binary) << std::string("1\x8A,\xFF\xFE\r\n", 6);
    Dialogs.Script(bad);
    F->Button20->Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);   // the reader's error, through the exception display
    EXPECT_EQ(Rooms->GetCellEx(1, 1), "リビング");
    EXPECT_TRUE(Rooms->IsHiddenColumn(5));
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));
    EXPECT_EQ(Rooms->ColCount(), 6);
}

}  // namespace house_page_test
