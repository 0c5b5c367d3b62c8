// Members of the spreadsheet server one by one: sheet names and visibility,
// new workbooks, values in and out, saving, showing and the Save As dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ComObj.h"
#include "Dialogs.h"
#include "Forms.h"
#include "ShellAPI.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "XlsServerFixture.h"
#include "support/PeerTools.h"

namespace xls_automation_objects_test {

namespace {

// Repeats a whole string, which a multibyte character needs: the std::string(n, c) constructor can
// repeat only a single byte.
std::string Repeat(const std::string& S, int N)
{
    std::string r;
    for (int i = 0; i < N; i++) r += S;
    return r;
}

// Only EOleSysError counts as a refusal. Any other exception passes through and fails the test, so
// an unrelated error isn't mistaken for the expected answer.
bool Refused(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EOleSysError&) {
        return true;
    }
    return false;
}

}  // namespace

using xls_server_fixture::XlsServer;

TEST_F(XlsServer, NewWorkbooksNameTheirSheetsInOrder)
{
    Variant book = NewBook();
    Variant sheets = book.OlePropertyGet("Sheets");
    ASSERT_EQ(sheets.OlePropertyGet("Count").AsInteger(), 3);
    for (int i = 1; i <= 3; i++)
        EXPECT_EQ(VarToStr(book.OlePropertyGet("Sheets", i).OlePropertyGet("Name")), "Sheet" + std::to_string(i));
    // Renaming a sheet to its own name is no clash.
    book.OlePropertyGet("Sheets", 2).OlePropertySet("Name", "Sheet2");

    // The same naming is checked one level lower, directly on the workbook file, with more sheets
    // than the three a new server workbook has.
    TXLSFile four(nullptr);
    four.Connect();
    four.NewFile(4);
    for (int i = 1; i <= 4; i++) {
        four.SetActiveSheet(i);
        EXPECT_EQ(four.GetActiveSheetName(), "Sheet" + std::to_string(i));
    }
    // The file object above was made without the server, so only the workbook from NewBook is
    // counted.
    EXPECT_EQ(App.OlePropertyGet("Workbooks").OlePropertyGet("Count").AsInteger(), 1);
    EXPECT_EQ(VarToStr(App.OlePropertyGet("ActiveWorkBook").OlePropertyGet("Name")), "Book1");
    EXPECT_EQ(App.OlePropertyGet("ActiveCell").OlePropertyGet("Row").AsInteger(), 1);
}

TEST_F(XlsServer, SheetNamesFollowTheSpreadsheetRules)
{
    Variant sheet = NewBook().OlePropertyGet("Sheets", 1);
    struct Case {
        std::string Name;
        bool Accepted;
    };
    // The length limit is 31 characters. In UTF-8 "あ" takes three bytes, so 31 of them are 93
    // bytes and are still accepted, while 32 characters of either kind are refused.
    const Case cases[] = {
        {std::string(31, 'x'), true},
        {std::string(32, 'x'), false},
        {Repeat("あ", 32), false},
        {Repeat("あ", 31), true},  // characters count, not bytes
        {"", false},
        {"a:b", false},
        {"a/b", false},
        {"a[1]", false},
        {"what?", false},
        {"'quoted'", false},
        {"sheet3", false},  // "Sheet3" exists, letter case aside
        {"1階居間_圧力損失計算表", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Accepted names stay on the sheet for the following cases, so the name to fall back to is
        // read anew each time.
        const std::string before = VarToStr(sheet.OlePropertyGet("Name"));
        EXPECT_EQ(Refused([&] { sheet.OlePropertySet("Name", c.Name); }), !c.Accepted);
        // A refused name must leave the previous one in place, not an empty or shortened one.
        EXPECT_EQ(VarToStr(sheet.OlePropertyGet("Name")), c.Accepted ? c.Name : before);
    }
}

TEST_F(XlsServer, TheLastVisibleSheetCannotBeHidden)
{
    Variant book = NewBook();
    Variant sheets = book.OlePropertyGet("Sheets");
    sheets.OleFunction("item", 1).OlePropertySet("Visible", false);
    // The sheet is found by name regardless of letter case, and a number is accepted in place of a
    // Boolean. Only sheet 3 is visible after this.
    sheets.OleFunction("item", "SHEET2").OlePropertySet("Visible", 0);
    EXPECT_TRUE(Refused([&] { sheets.OleFunction("item", 3).OlePropertySet("Visible", false); }));
    // A visible sheet reads as -1, the automation value for true, and a hidden one as 0.
    EXPECT_EQ(sheets.OleFunction("item", 3).OlePropertyGet("Visible").AsInteger(), -1);
    EXPECT_EQ(sheets.OleFunction("item", 1).OlePropertyGet("Visible").AsInteger(), 0);
    // The file still opens: the selected sheet moved to the visible one.
    const std::string out = Dir.File("hidden.xls");
    book.OleProcedure("SaveAs", out);
    TXLSFile check(nullptr);
    check.Connect();
    check.OpenFile(out);
    // This object counts sheets from 0, unlike the numbers used by TXLSFile, so 2 is the third
    // sheet.
    EXPECT_EQ(check.GetTWorkbook()->GetActiveSheet(), 2);
}

TEST_F(XlsServer, CopiesAreNumberedAsASpreadsheetDoes)
{
    Variant book = NewBook();
    Variant first = book.OlePropertyGet("Sheets", 1);
    // The name already has the full 31 characters, so a copy's suffix fits only if the name is
    // shortened: 27 letters and the four characters of " (2)" make 31 again.
    first.OlePropertySet("Name", std::string(31, 'n'));
    // A sheet given by position places the copy before it; the named parameter After in the next
    // call places the copy behind it. The original ends up between its two copies.
    first.OleProcedure("Copy", first);
    first.OleProcedure("Copy", NamedParm("After", first));
    Variant sheets = book.OlePropertyGet("Sheets");
    ASSERT_EQ(sheets.OlePropertyGet("Count").AsInteger(), 5);
    EXPECT_EQ(VarToStr(sheets.OleFunction("item", 1).OlePropertyGet("Name")), std::string(27, 'n') + " (2)");
    EXPECT_EQ(VarToStr(sheets.OleFunction("item", 2).OlePropertyGet("Name")), std::string(31, 'n'));
    EXPECT_EQ(VarToStr(sheets.OleFunction("item", 3).OlePropertyGet("Name")), std::string(27, 'n') + " (3)");
    // The variant still stands for the same sheet after sheets went in before it.
    EXPECT_EQ(first.OlePropertyGet("Index").AsInteger(), 2);
}

TEST_F(XlsServer, ValuesComeBackAsTheCellsHoldThem)
{
    Variant sheet = NewBook().OlePropertyGet("Sheets", 1);
    // Text put into a cell is interpreted as if typed, so this is stored as a number and comes
    // back as a double below.
    sheet.OlePropertySet("Cells", 2, 2, "12.5");
    sheet.OlePropertySet("Range", "C2", "文字");
    sheet.OlePropertySet("Range", "D2", false);
    sheet.OlePropertySet("Range", "E2", VarAsError(2042));
    // The date format is set first; the text "45306" entered next is stored as a number, and this
    // format is what makes Value return it as a date.
    sheet.OlePropertyGet("Range", "F2").OlePropertySet("NumberFormatLocal", "yyyy/mm/dd");
    sheet.OlePropertySet("Range", "F2", "45306");
    // A single value put into a range of several cells goes into each of them.
    sheet.OlePropertySet("Range", "B4:C4", "同じ");

    // The used range is the smallest rectangle around all filled cells: columns B to F from row 2,
    // and down to row 4 because of B4:C4.
    EXPECT_EQ(VarToStr(sheet.OlePropertyGet("UsedRange").OlePropertyGet("Address")), "$B$2:$F$4");
    // The array counts from 1 relative to the range and not to the sheet: (1, 1) is B2, (2, 1) is
    // the empty B3 and (3, 2) is C4.
    const Variant all = sheet.OlePropertyGet("Range", "B2:F4").OlePropertyGet("Value");
    ASSERT_TRUE(VarIsArray(all));
    EXPECT_EQ(VarArrayLowBound(all, 1), 1);
    EXPECT_EQ(VarArrayHighBound(all, 1), 3);
    EXPECT_EQ(VarArrayHighBound(all, 2), 5);
    EXPECT_EQ(VarType(all.GetElement(1, 1)), varDouble);
    EXPECT_EQ(all.GetElement(1, 1).AsDouble(), 12.5);
    EXPECT_EQ(VarToStr(all.GetElement(1, 2)), "文字");
    EXPECT_EQ(VarType(all.GetElement(1, 3)), varBoolean);
    int code = 0;
    EXPECT_TRUE(VarIsError(all.GetElement(1, 4), code));
    EXPECT_EQ(code, 2042);
    EXPECT_EQ(VarType(all.GetElement(1, 5)), varDate);
    EXPECT_EQ(VarToStr(all.GetElement(1, 5)), "2024/01/15");
    EXPECT_TRUE(VarIsEmpty(all.GetElement(2, 1)));
    EXPECT_EQ(VarToStr(all.GetElement(3, 2)), "同じ");
    // Value2 gives the bare serial number of the same cell for which Value gives a date.
    EXPECT_EQ(VarType(sheet.OlePropertyGet("Range", "F2").OlePropertyGet("Value2")), varDouble);

    // A two-dimensional array put fills the range from its first element.
    Variant block = VarArrayCreate({1, 2, 1, 2}, varVariant);
    block.PutElement(std::string("1"), 1, 1);
    block.PutElement(std::string("x"), 1, 2);
    block.PutElement(2.5, 2, 1);
    // The range is one column wide and the block two, so the second column is dropped: "x" doesn't
    // reach I1. The text "1" is stored as a number.
    sheet.OlePropertyGet("Range", "H1:H2").OlePropertySet("Value", block);
    EXPECT_EQ(sheet.OlePropertyGet("Range", "H1").OlePropertyGet("Value").AsDouble(), 1.0);
    EXPECT_EQ(sheet.OlePropertyGet("Range", "H2").OlePropertyGet("Value").AsDouble(), 2.5);
    EXPECT_TRUE(VarIsEmpty(sheet.OlePropertyGet("Range", "I1").OlePropertyGet("Value")));

    // The last column is IV, number 256, so IW is the first one outside the sheet.
    EXPECT_TRUE(Refused([&] { sheet.OlePropertyGet("Range", "IW1"); }));
    EXPECT_TRUE(Refused([&] { sheet.OlePropertyGet("Cells", 0, 1); }));
    EXPECT_TRUE(Refused([&] { sheet.OlePropertyGet("Range", "A1").OlePropertyGet("Borders", 6); }));
    EXPECT_TRUE(Refused([&] { sheet.OlePropertyGet("Range", "A1").OlePropertyGet("Font").OlePropertySet("FontStyle", "太い"); }));
}

TEST_F(XlsServer, OpenSaveAndQuitAsTheRoomMasterDialogDoes)
{
    // Make a workbook, then open it writable, show a hidden sheet and save.
    const std::string path = Dir.File("master.xls");
    {
        Variant book = NewBook();
        book.OlePropertyGet("Sheets", 2).OlePropertySet("Name", "ファン種別マスタ");
        book.OlePropertyGet("Sheets", 2).OlePropertySet("Visible", false);
        book.OleProcedure("SaveAs", path);
        // SaveAs has already written the file, so closing without saving loses nothing.
        book.OleProcedure("Close", NamedParm("SaveChanges", false));
    }
    // Opened again from disk, so the hidden state being changed is the one that was really saved.
    Variant book = App.OlePropertyGet("Workbooks").OleFunction("Open", path);
    book.OlePropertyGet("Sheets").OleFunction("item", "ファン種別マスタ").OlePropertySet("Visible", true);
    // Save takes no name and replaces the file that the workbook was opened from.
    book.OleProcedure("Save");
    App.OlePropertySet("DisplayAlerts", false);
    App.OleProcedure("Quit");
    // A server that quit is no longer found running (others not quit may be).
    try {
        // Both outcomes are acceptable: another server is found, which must not be the one that
        // quit, or none is running and the lookup reports that it is unavailable.
        EXPECT_NE(GetActiveOleObject("Excel.Application").AsDispatch().get(), App.AsDispatch().get());
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode(), MK_E_UNAVAILABLE);
    }

    TXLSFile check(nullptr);
    check.Connect();
    check.OpenFile(path);
    check.SetActiveSheet(2);
    EXPECT_EQ(check.GetActiveSheetVisible(), sv_Visible);
    // No temporary file was left beside it.
    int files = 0;
    // Only the saved workbook may be in the directory.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir.Path())) files++;
    EXPECT_EQ(files, 1);
}

TEST_F(XlsServer, VisibleHandsACopyToTheLauncherAndSaveAsDialogSaves)
{
    // The running server is found by its registered name whatever the letter case, and the lookup
    // gives the same object and not a second server.
    EXPECT_EQ(GetActiveOleObject("excel.application").AsDispatch().get(), App.AsDispatch().get());
    Variant book = NewBook();
    book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
    App.OlePropertySet("Visible", true);
    App.OlePropertySet("Visible", false);
    // Each change from hidden to visible hands over a new copy. The first copy's name is taken by
    // then, so the second becomes "Book1 (2).xls".
    App.OlePropertySet("Visible", true);
    ASSERT_EQ(Launcher.Opened.size(), 2u);
    EXPECT_EQ(Launcher.Opened[0], Dir.File("Documents/Wendolax/Book1.xls"));
    EXPECT_EQ(Launcher.Opened[1], Dir.File("Documents/Wendolax/Book1 (2).xls"));
    for (const std::string& f : Launcher.Opened) {
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(f);
        EXPECT_EQ(VarToStr(check.GetCellValue(1, 1)), "見積");
    }

    const std::string chosen = Dir.File("見積結果.xls");
    // Script stores the answer that the replaced dialog will give; no window opens.
    Dialogs.Script(chosen);
    EXPECT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    EXPECT_EQ(Dialogs.Requests[0].Kind, fdSave);
    // It starts where the shown copy lies, under the copy's name.
    EXPECT_EQ(Dialogs.Requests[0].InitialDir, Dir.File("Documents/Wendolax"));
    EXPECT_EQ(Dialogs.Requests[0].FileName, "Book1 (2).xls");
    EXPECT_TRUE(std::filesystem::exists(chosen));
    // The shown window now holds the saved file.
    ASSERT_EQ(Launcher.Opened.size(), 3u);
    EXPECT_EQ(Launcher.Opened[2], chosen);
    // No further answer was scripted, so the dialog behaves as cancelled: Show returns false and
    // nothing more is launched.
    EXPECT_FALSE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());  // cancelled
    EXPECT_EQ(Launcher.Opened.size(), 3u);
    EXPECT_TRUE(Refused([&] { App.OlePropertyGet("Dialogs", 1).OleFunction("Show"); }));
    // After a Save As the workbook goes by the name of the chosen file.
    EXPECT_EQ(VarToStr(book.OlePropertyGet("Name")), "見積結果.xls");
}

// Save As asked before the workbook is shown: the dialog offers the name
// the documents copy would take; showing then hands the desktop the file
// saved and nothing else, or, cancelled, the documents copy.
TEST_F(XlsServer, SaveAsBeforeShowingHandsOverOnlyTheFileTheUserEndsWith)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        // A new server in each round starts numbering again, so both rounds expect the name Book1.
        App.OleProcedure("Quit");
        App = CreateOleObject("Excel.Application");
        // The launcher belongs to the fixture and would otherwise still hold the file from the
        // previous round.
        Launcher.Opened.clear();
        Variant book = NewBook();
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
        const std::string chosen = Dir.File("見積結果.xls");
        // An empty answer stands for a cancelled dialog.
        Dialogs.Script(save ? chosen : "");
        EXPECT_EQ(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean(), save);
        ASSERT_FALSE(Dialogs.Requests.empty());
        // Requests from the earlier round are still in the list, so the latest one is checked.
        EXPECT_EQ(Dialogs.Requests.back().InitialDir, Dir.File("Documents/Wendolax"));
        EXPECT_EQ(Dialogs.Requests.back().FileName, "Book1.xls");
        EXPECT_TRUE(Launcher.Opened.empty()) << "nothing shown before the answer";
        App.OlePropertySet("Visible", true);
        ASSERT_EQ(Launcher.Opened.size(), 1u);
        const std::string shown = Launcher.Opened[0];
        EXPECT_EQ(shown, save ? chosen : Dir.File("Documents/Wendolax/Book1.xls"));
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(shown);
        EXPECT_EQ(VarToStr(check.GetCellValue(1, 1)), "見積");
    }
    // The saved workbook left no copy in the documents folder: only the cancelled one's.
    int copies = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir.File("Documents/Wendolax")))
        copies++;
    // The saving round runs first. Had it left a Book1.xls, this count would be 2.
    EXPECT_EQ(copies, 1);
}

// Changed after the Save As and before it is shown: the chosen file is
// written again, through a temporary file (a second link to the file saved
// keeps what was saved), and the desktop gets the workbook as it is now.
TEST_F(XlsServer, AWorkbookChangedAfterItsSaveAsIsHandedOverAsItIsWhenShown)
{
    namespace fs = std::filesystem;
    // Make changes the open workbook between the Save As and the showing. A1 and Sheet2 hold what
    // the chosen file must contain afterwards.
    struct Case {
        const char* Change;
        std::function<void(Variant&)> Make;
        std::string A1, Sheet2;
    };
    const Case cases[] = {
        {"a cell", [](Variant& b) { b.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積（改）"); },
         "見積（改）", "Sheet2"},
        {"a sheet's name", [](Variant& b) { b.OlePropertyGet("Sheets", 2).OlePropertySet("Name", "明細"); }, "見積",
         "明細"},
        {"nothing", [](Variant&) {}, "見積", "Sheet2"},
    };
    // Reads the two places that the cases change: cell A1 of the first sheet and the name of the
    // second.
    auto read = [](const std::string& File) {
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(File);
        check.SetActiveSheet(2);
        const std::string sheet2 = check.GetActiveSheetName();
        check.SetActiveSheet(1);
        return std::pair{VarToStr(check.GetCellValue(1, 1)), sheet2};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Change);
        App.OleProcedure("Quit");
        App = CreateOleObject("Excel.Application");
        Launcher.Opened.clear();
        // A folder for each round, because the chosen file and the link have the same names every
        // time.
        const peer::TempDir folder;
        const std::string chosen = folder.File("見積結果.xls"), saved = folder.File("saved.xls");
        Variant book = NewBook();
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
        Dialogs.Script(chosen);
        ASSERT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
        // Both names now refer to the same file. Rewriting it in place would change what
        // "saved.xls" shows; replacing it leaves the old contents under that name.
        fs::create_hard_link(chosen, saved);
        c.Make(book);
        App.OlePropertySet("Visible", true);
        // One launch, with the chosen file: no copy from the documents folder is handed over
        // besides.
        ASSERT_EQ(Launcher.Opened, std::vector<std::string>{chosen});
        EXPECT_EQ(read(chosen), std::pair(c.A1, c.Sheet2));
        EXPECT_EQ(read(saved), std::pair(std::string("見積"), std::string("Sheet2")));
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(folder.Path())) left.push_back(e.path().filename().string());
        // Directory listings have no fixed order, so the names are sorted before they are
        // compared.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"saved.xls", "見積結果.xls"})) << "no temporary file left";
    }
}

// No desktop program for workbooks: showing still writes every workbook
// whole, names the files in one notice instead of failing, and the Save As
// dialog saves (through a temporary file) or leaves the copy as it is.
TEST_F(XlsServer, WorkbooksNoProgramShowsAreNamedInANoticeAndCanStillBeSaved)
{
    TScriptedMessageBoxes boxes;
    // The service is global, and boxes is local to this test. The old one is put back as soon as
    // the showing is done.
    TMessageBoxService* oldBoxes = SetMessageBoxService(&boxes);
    // Makes each launch report failure, as on a desktop without a program for workbooks. The
    // launcher still records the names it was given.
    Launcher.Succeed = false;
    Variant first = NewBook();
    first.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "一");
    // Nothing keeps a variant for this book, but the server still holds it, so it is shown along
    // with the first.
    NewBook().OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "二");
    App.OlePropertySet("Visible", true);
    SetMessageBoxService(oldBoxes);
    EXPECT_TRUE(App.OlePropertyGet("Visible").AsBoolean());
    const std::string one = Dir.File("Documents/Wendolax/Book1.xls"), two = Dir.File("Documents/Wendolax/Book2.xls");
    EXPECT_EQ(Launcher.Opened, (std::vector<std::string>{one, two}));
    // One notice for both workbooks, with their paths listed in the text, not one for each
    // failure.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Request.Text,
              "ブックを表示するプログラムが見つかりません。\nブックは次のファイルに保存しました。\n\n" + one + "\n" + two);
    EXPECT_EQ(boxes.Shown[0].Request.Caption, "確認");
    for (const auto& [file, text] : {std::pair{one, "一"}, std::pair{two, "二"}}) {
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(file);
        EXPECT_EQ(VarToStr(check.GetCellValue(1, 1)), text) << file;
    }

    // Cancelled: nothing is written, the copy stays as it was.
    auto read = [](const std::string& F) {
        std::ifstream in(F, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = read(two);
    Dialogs.Script("");
    EXPECT_FALSE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
    EXPECT_EQ(read(two), before);
    // Saved over an older file: replaced whole, nothing left beside it, and no
    // error although no program shows the saved file either.
    const std::string chosen = Dir.File("Documents/Wendolax/Book1.xls");
    // The name belongs to the first workbook's copy, while the dialog saves the active workbook,
    // the second. The file must therefore change from "一" to "二".
    Dialogs.Script(chosen);
    EXPECT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
    ASSERT_EQ(Dialogs.Requests.size(), 2u);
    // Counting the cancelled one, this is the second request. The suggested name shows that the
    // dialog works on the workbook made last.
    EXPECT_EQ(Dialogs.Requests[1].FileName, "Book2.xls");
    {
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(chosen);
        EXPECT_EQ(VarToStr(check.GetCellValue(1, 1)), "二");
    }
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir.File("Documents/Wendolax"))) files++;
    // Only the two copies remain: Book1.xls was replaced under its own name, and no temporary file
    // is left over.
    EXPECT_EQ(files, 2);
    EXPECT_EQ(Launcher.Opened.back(), chosen);
}

TEST_F(XlsServer, FormulaCellsAreReadThroughTheEvaluatorHook)
{
    // The second sheet is used so that the evaluator hook has to report a sheet other than the
    // first.
    Variant sheet = NewBook().OlePropertyGet("Sheets", 2);
    sheet.OlePropertySet("Range", "A1", "21");
    sheet.OlePropertySet("Range", "B3", "=A1*2");
    // The engine's evaluator computes a new formula, which has no result yet.
    EXPECT_EQ(sheet.OlePropertyGet("Range", "B3").OlePropertyGet("Value").AsDouble(), 42.0);
    // Text can't be multiplied, so the formula must now give an error; reading it also shows that
    // the earlier result 42 isn't reused.
    sheet.OlePropertySet("Range", "A1", "x");
    int code = 0;
    EXPECT_TRUE(VarIsError(sheet.OlePropertyGet("Range", "B3").OlePropertyGet("Value"), code));
    EXPECT_EQ(code, 2015);  // #VALUE!
    sheet.OlePropertySet("Range", "A1", "21");

    std::vector<std::string> asked;
    // While the hook is set, its answer replaces the engine's own calculation. It captures a local
    // vector by reference, so it must be removed before the test ends.
    SetXlsFormulaEvaluator([&](TXLSFile& File, int Row, int Col, const Variant&) {
        asked.push_back(File.GetActiveSheetName() + "!" + std::to_string(Row) + "," + std::to_string(Col));
        return Variant(7.0);
    });
    EXPECT_EQ(sheet.OlePropertyGet("Range", "B3").OlePropertyGet("Value").AsDouble(), 7.0);
    EXPECT_EQ(sheet.OlePropertyGet("Range", "A1").OlePropertyGet("Value").AsDouble(), 21.0);
    // Passing nullptr brings back the engine's evaluator, which the last check confirms with 42.
    SetXlsFormulaEvaluator(nullptr);
    // A single entry: the formula cell in row 3, column 2 went through the hook, while the
    // constant in A1 was read directly.
    EXPECT_EQ(asked, std::vector<std::string>{"Sheet2!3,2"});
    EXPECT_EQ(sheet.OlePropertyGet("Range", "B3").OlePropertyGet("Value").AsDouble(), 42.0);
}

TEST_F(XlsServer, CloseSavesOnlyWhenAsked)
{
    const std::string path = Dir.File("close.xls");
    NewBook().OleProcedure("SaveAs", path);
    struct Case {
        bool Save;
        const char* Expected;
    };
    // The order matters: the case without saving must run first, while the file on disk still has
    // an empty A1.
    for (const Case c : {Case{false, ""}, Case{true, "保存"}}) {
        Variant book = App.OlePropertyGet("Workbooks").OleFunction("Open", path);
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "保存");
        book.OleProcedure("Close", NamedParm("SaveChanges", c.Save));
        EXPECT_TRUE(Refused([&] { book.OlePropertyGet("Sheets"); })) << "a closed workbook refuses calls";
        TXLSFile check(nullptr);
        check.Connect();
        // Read back from disk with a separate object, because the closed workbook can't be asked
        // any more.
        check.OpenFile(path);
        EXPECT_EQ(VarToStr(check.GetCellValue(1, 1)), c.Expected);
    }
}

}  // namespace xls_automation_objects_test
