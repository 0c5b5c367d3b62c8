// The table's export into a workbook through the spreadsheet server: where
// the block lands, the column letters, sheets added and saved in place, the
// server's lifetime, the cursor, and the failures that leave files alone.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "ComObj.h"
#include "RezGrid.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace office_export_xls_test {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte for the before-and-after comparisons. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cell texts "R<row>C<col>" (0-based) over Cols x Rows.
std::unique_ptr<TRezUzevirOraz> Table(int Cols, int Rows)
{
    auto t = std::make_unique<TRezUzevirOraz>(nullptr);
    t->SetColCount(Cols);
    t->SetRowCount(Rows);
    // SetCells takes the column first, while the text names the row first: SetCells(2, 0) holds
    // "R0C2".
    for (int r = 0; r < Rows; r++)
        for (int c = 0; c < Cols; c++) t->SetCells(c, r, "R" + std::to_string(r) + "C" + std::to_string(c));
    return t;
}

// A saved workbook as the engine reads it: texts by sheet name, 1-based cells.
struct TSaved {
    TXLSFile File{nullptr};
    explicit TSaved(const std::string& Path)
    {
        // Connect comes before OpenFile, as it comes before NewFile in WriteBook.
        File.Connect();
        File.OpenFile(Path);
    }
    // Walks the sheets by making each active in turn, so the last one is left active afterwards.
    std::vector<std::string> Sheets()
    {
        std::vector<std::string> names;
        for (int i = 1; i <= File.SheetCount(); i++) {
            File.SetActiveSheet(i);
            names.push_back(File.GetActiveSheetName());
        }
        return names;
    }
    // Looks the sheet up by name on every call and makes it active, so calls for different sheets
    // can come in any order.
    std::string Text(const std::string& Sheet, int Row, int Col)
    {
        for (int i = 1; i <= File.SheetCount(); i++) {
            File.SetActiveSheet(i);
            if (File.GetActiveSheetName() == Sheet) return VarToStr(File.GetCellValue(Row, Col));
        }
        // The failure is recorded here because the empty string returned would otherwise satisfy a
        // check for an empty cell.
        ADD_FAILURE() << "no sheet " << Sheet;
        return {};
    }
};

// Asks for the registered active object and reads the OLE error as "not running". The object
// returned is dropped at once, so the check holds no reference to the server. Other exceptions
// pass through.
bool ServerRunning()
{
    try {
        GetActiveOleObject("Excel.Application");
        return true;
    } catch (const EOleSysError&) {
        return false;
    }
}

// Sheet1 and Notes with values, Data with "old" over A1:E12.
void WriteBook(const std::string& Path)
{
    TXLSFile f(nullptr);
    f.Connect();
    // Three sheets are made at once and then renamed. Sheets are counted from 1 and the names
    // array from 0, hence s - 1.
    f.NewFile(3);
    const char* names[] = {"Sheet1", "Data", "Notes"};
    for (int s = 1; s <= 3; s++) {
        f.SetActiveSheet(s);
        f.SetActiveSheetName(names[s - 1]);
    }
    f.SetActiveSheet(1);
    f.SetCellValue(1, 1, std::string("表紙"));
    f.SetCellValue(2, 2, 42.5);
    f.SetActiveSheet(2);
    // The block is larger than the tables exported over it, so a test can see that cells outside
    // the table keep "old".
    for (int r = 1; r <= 12; r++)
        for (int c = 1; c <= 5; c++) f.SetCellValue(r, c, std::string("old"));
    f.SetActiveSheet(3);
    f.SetCellValue(3, 1, std::string("メモ"));
    f.Save(true, Path, nullptr, nullptr, nullptr);
}

class XlsExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        // Reset here and in TearDown, so a test that switches the servers off and stops early does
        // not spoil the next one.
        SetOleServersAbsent(false);
    }
    void TearDown() override
    {
        SetOleServersAbsent(false);
        // Runs after every test, once the test's local variants are gone: an export or a test that
        // leaves a server behind fails here.
        EXPECT_FALSE(ServerRunning());
    }
    peer::TempDir Dir;
};

}  // namespace

TEST_F(XlsExport, ANewWorkbookTakesTheTableFromA1AndAnOpenOneAtItsActiveRow)
{
    struct Case {
        bool Running;
        int StartRow;
    };
    // The first case exports with no server running and into a new workbook. The second starts a
    // server itself and exports into the workbook already open there.
    for (const Case c : {Case{false, 1}, Case{true, 5}}) {
        SCOPED_TRACE(c.StartRow);
        auto t = Table(3, 10);
        // Column 1, row 2 of the table, so the text lands in column 2 at StartRow + 2. The line
        // break goes in as CR LF and is read back as LF alone.
        t->SetCells(1, 2, "two\r\nlines");
        const std::string path = Dir.File("start" + std::to_string(c.StartRow) + ".xls");
        Variant app;
        if (c.Running) {
            app = CreateOleObject("Excel.Application");
            app.OlePropertyGet("WorkBooks").OleProcedure("Add");
            // Only the row of the selection counts. With B5 selected the block still starts in
            // column A, at A5.
            app.OlePropertyGet("ActiveSheet").OlePropertyGet("Range", "B5").OleProcedure("Select");
            t->SaveToXLS(path, false);
            // A server that was running before goes on running.
            EXPECT_EQ(app.OlePropertyGet("WorkBooks").OlePropertyGet("Count").AsInteger(), 1);
            // The test started this server, so it must quit it and drop the reference, or TearDown
            // finds it running.
            app.OleProcedure("Quit");
            app = Unassigned();
        } else {
            t->SaveToXLS(path, true);
        }
        TSaved saved(path);
        const std::string sheet = saved.Sheets().front();
        // The rows above the block must stay empty. For StartRow 1 there are none and the loop
        // does not run.
        for (int r = 1; r < c.StartRow; r++) EXPECT_EQ(saved.Text(sheet, r, 1), "") << r;
        EXPECT_EQ(saved.Text(sheet, c.StartRow, 1), "R0C0");
        // Ten rows end at StartRow + 9: row 10 in the new workbook, row 14 in the open one. The
        // row below and the column to the right are checked for being empty.
        EXPECT_EQ(saved.Text(sheet, c.StartRow + 9, 3), "R9C2");
        EXPECT_EQ(saved.Text(sheet, c.StartRow + 2, 2), "two\nlines");
        EXPECT_EQ(saved.Text(sheet, c.StartRow + 10, 1), "");
        EXPECT_EQ(saved.Text(sheet, c.StartRow, 4), "");
    }
}

TEST_F(XlsExport, TheRangeEndsAtTheLastExportedColumnsLetters)
{
    // 28 columns end at AB, 52 at AZ: the cell past the end stays empty.
    for (int cols : {1, 26, 27, 28, 52, 53, 256}) {
        SCOPED_TRACE(cols);
        auto t = Table(cols, 2);
        const std::string path = Dir.File("cols" + std::to_string(cols) + ".xls");
        t->SaveToXLS(path, true);
        TSaved saved(path);
        const std::string sheet = saved.Sheets().front();
        // The sheet counts from 1 and the texts from 0. With 28 columns the cell is AB2 and holds
        // "R1C27", while AC1 must be empty.
        EXPECT_EQ(saved.Text(sheet, 2, cols), "R1C" + std::to_string(cols - 1));
        // Column 256 is the last of the sheet, so there is no cell to its right to look at.
        if (cols < 256) EXPECT_EQ(saved.Text(sheet, 1, cols + 1), "");
    }
}

TEST_F(XlsExport, FixedCellsAreLeftOutUnlessTheyAreSaved)
{
    auto t = Table(4, 5);
    t->SetFixedCols(1);
    t->SetFixedRows(2);
    t->SetSaveFixedCells(false);
    const std::string path = Dir.File("nofixed.xls");
    t->SaveToXLS(path, true);
    TSaved saved(path);
    const std::string sheet = saved.Sheets().front();
    // Without the fixed column and the two fixed rows, 3 x 3 cells of the 4 x 5 table are left.
    // They move up to A1, so R2C1 comes first and R4C3 lands in C3.
    EXPECT_EQ(saved.Text(sheet, 1, 1), "R2C1");
    EXPECT_EQ(saved.Text(sheet, 3, 3), "R4C3");
    // Row 4 would hold something if the fixed rows had been left as blank lines instead of being
    // closed up.
    EXPECT_EQ(saved.Text(sheet, 4, 1), "");
}

TEST_F(XlsExport, ASheetOfAnExistingFileIsWrittenAndTheFileSavedInPlace)
{
    struct Case {
        std::string Sheet;
        std::vector<std::string> Sheets;  // after the export
    };
    // A missing sheet is added before the active (first) one.
    const Case cases[] = {{"Data", {"Sheet1", "Data", "Notes"}}, {"新しい", {"新しい", "Sheet1", "Data", "Notes"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sheet);
        const std::string path = Dir.File(c.Sheet + ".xls");
        // Each case gets a file of its own, so the sheet added by the second does not show in the
        // first.
        WriteBook(path);
        auto t = Table(3, 4);
        t->SaveToXLSSheet(path, c.Sheet);
        TSaved saved(path);
        EXPECT_EQ(saved.Sheets(), c.Sheets);
        EXPECT_EQ(saved.Text(c.Sheet, 1, 1), "R0C0");
        EXPECT_EQ(saved.Text(c.Sheet, 4, 3), "R3C2");
        // The table has four rows, so row 5 shows what lies below it: "old" on the sheet that was
        // there, nothing on the added one.
        EXPECT_EQ(saved.Text(c.Sheet, 5, 1), c.Sheet == "Data" ? "old" : "");
        EXPECT_EQ(saved.Text("Sheet1", 1, 1), "表紙");
        EXPECT_EQ(saved.Text("Notes", 3, 1), "メモ");
    }
    // A file that is not there yet is made with the sheet.
    const std::string fresh = Dir.File("fresh.xls");
    // WriteBook is not called for this path, so the export has no file to open and must create
    // one.
    Table(2, 2)->SaveToXLSSheet(fresh, "一覧");
    TSaved saved(fresh);
    EXPECT_EQ(saved.Text("一覧", 2, 2), "R1C1");
}

TEST_F(XlsExport, TheHourglassShowsWhileCellsAreReadAndTheOldCursorComesBack)
{
    Screen->SetCursor(crHandPoint);
    auto t = Table(2, 2);
    std::vector<TCursor> seen;
    // The handler is called for each cell while the table is read, which is the only moment the
    // test can see the cursor during an export. A 2 x 2 table gives four calls.
    t->OnSaveCell = [&](TObject*, int, int, std::string&) { seen.push_back(Screen->Cursor()); };
    t->SaveToXLS(Dir.File("cursor.xls"), true);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.front(), crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHandPoint);

    // With the servers absent the export fails, and the cursor has to come back on that path too.
    SetOleServersAbsent(true);
    try {
        t->SaveToXLS(Dir.File("none.xls"), true);
        ADD_FAILURE() << "no error";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "Excel OLE server not found");
    }
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    // Screen is shared by the whole program, so the default cursor is put back for the tests that
    // follow.
    Screen->SetCursor(crDefault);
}

TEST_F(XlsExport, FailuresRaiseAfterTheServerQuitAndLeaveFilesAsTheyWere)
{
    const std::string book = Dir.File("book.xls");
    WriteBook(book);
    // Taken before any case runs. The bad sheet name case works on this very file, and the bytes
    // are compared after the loop.
    const std::string bookBytes = ReadAll(book);
    const std::string junk = Dir.File("junk.xls");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export opens the file.
    std::ofstream(junk) << "not a workbook";
    struct Case {
        std::string Name;
        int Cols, Rows;
        std::string File, Sheet;
        std::string Message;
    };
    // The first two tables are one over the sheet's limits of 256 columns and 65536 rows. An empty
    // Sheet selects SaveToXLS into a new workbook, any other SaveToXLSSheet.
    const Case cases[] = {
        {"257 columns", 257, 2, Dir.File("wide.xls"), "", "at most 256 columns"},
        {"65537 rows", 1, 65537, Dir.File("long.xls"), "", "at most 65536 rows"},
        {"file that does not open", 2, 2, junk, "Data", "cannot be opened"},
        {"folder that is not there", 2, 2, Dir.File("no/such/folder/x.xls"), "", "no/such/folder"},
        {"bad sheet name", 2, 2, book, "a/b", "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto t = Table(c.Cols, c.Rows);
        try {
            if (c.Sheet.empty())
                t->SaveToXLS(c.File, true);
            else
                t->SaveToXLSSheet(c.File, c.Sheet);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // Only a part of the message is compared, enough to tell which refusal it was.
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
        // Checked after each case, so the case named in the trace is the one that left a server
        // behind.
        EXPECT_FALSE(ServerRunning());
    }
    // Tables that are too large must be refused without leaving a file at the target path.
    EXPECT_FALSE(fs::exists(Dir.File("wide.xls")));
    EXPECT_FALSE(fs::exists(Dir.File("long.xls")));
    EXPECT_EQ(ReadAll(junk), "not a workbook");
    EXPECT_EQ(ReadAll(book), bookBytes);
}

TEST_F(XlsExport, AFailingSaveInPlaceRaisesAfterTheServerQuitAndLeavesTheFileAlone)
{
    // Each case breaks the file system once the workbook is open (the cells
    // are read after the Open), so that only the server's Save can fail.
    struct Case {
        std::string Name;
        std::function<void(const std::string& Path)> Break;
        std::function<void()> Mend;
    };
    rlimit oldLimit{};
    // The limit is read once, before any case runs, since both lowering and restoring it start
    // from this value.
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    void (*oldHandler)(int) = SIG_DFL;
    const Case cases[] = {
        {"no room for the new copy",
         [&](const std::string&) {
             // Root ignores a read-only folder, not the size limit.
             oldHandler = std::signal(SIGXFSZ, SIG_IGN);
             // With SIGXFSZ ignored, a write past 512 bytes fails with an error instead of ending
             // the process. Only the soft limit is lowered, because a process may raise that again
             // up to the hard one.
             rlimit small = oldLimit;
             small.rlim_cur = 512;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             // The limit goes back before the signal handler, so no write can meet the small limit
             // with the old handler in force.
             setrlimit(RLIMIT_FSIZE, &oldLimit);
             std::signal(SIGXFSZ, oldHandler);
         }},
        {"file replaced by a folder",
         [&](const std::string& Path) {
             // The workbook is kept under another name and a folder takes its place, so the save
             // cannot put a file at that path.
             fs::rename(Path, Path + ".kept");
             fs::create_directory(Path);
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        peer::TempDir dir;
        const std::string path = dir.File("book.xls");
        WriteBook(path);
        const std::string bytes = ReadAll(path);
        auto t = Table(3, 4);
        bool broken = false;
        t->OnSaveCell = [&](TObject*, int, int, std::string&) {
            // Breaks the file system on the first cell only. A second Break would rename the new
            // folder and store the lowered limit's ignored signal as the old handler.
            if (!broken) c.Break(path);
            broken = true;
        };
        bool raised = false;
        try {
            t->SaveToXLSSheet(path, "Data");
        } catch (const Exception& e) {
            raised = true;
            // Mended before anything else in the handler, so that the checks and their output do
            // not run under the small file limit.
            c.Mend();
            EXPECT_NE(e.Message().find("book.xls"), std::string::npos) << e.Message();
        }
        // When the export raises nothing the handler is skipped, so the file system is mended here
        // instead. Either way Mend runs once.
        if (!raised) {
            c.Mend();
            ADD_FAILURE() << "no error";
        }
        // Proves the failure came after the cells were read. An export that failed earlier would
        // leave the flag false.
        EXPECT_TRUE(broken);
        EXPECT_FALSE(ServerRunning());
        // True only for the second case. The folder must be empty, and it then makes way for the
        // kept workbook so that the byte comparison below serves both cases.
        if (fs::is_directory(path)) {
            EXPECT_TRUE(fs::is_empty(path));
            fs::remove(path);
            fs::rename(path + ".kept", path);
        }
        EXPECT_EQ(ReadAll(path), bytes);
        // Nor is a half-written copy left beside it.
        std::vector<std::string> files;
        // The whole directory is listed, so a temporary file of any name would show up.
        for (const auto& e : fs::directory_iterator(dir.Path())) files.push_back(e.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"book.xls"});
    }
}

TEST_F(XlsExport, RowsThatRunPastTheLastRowBelowTheActiveCellAreRefusedBeforeAnythingIsWritten)
{
    // From row 65530 seven rows end on the last one; eight do not fit.
    for (const int rows : {7, 8}) {
        SCOPED_TRACE(rows);
        const std::string path = Dir.File("low" + std::to_string(rows) + ".xls");
        Variant app = CreateOleObject("Excel.Application");
        app.OlePropertyGet("WorkBooks").OleProcedure("Add");
        Variant sheet = app.OlePropertyGet("ActiveSheet");
        // The block starts on the selected row, so its last row is 65530 + rows - 1: 65536 for
        // seven rows, 65537 for eight.
        sheet.OlePropertyGet("Range", "A65530").OleProcedure("Select");
        auto t = Table(2, rows);
        std::string message;
        try {
            t->SaveToXLS(path, false);
        } catch (const Exception& e) {
            // Stays empty when nothing is raised, which is what the seven-row case expects.
            message = e.Message();
        }
        // Both cells are read from the running server, before Quit, because the refused case
        // leaves no file to read them from.
        const std::string first = VarToStr(sheet.OlePropertyGet("Range", "A65530").OlePropertyGet("Value"));
        const std::string last = VarToStr(sheet.OlePropertyGet("Range", "B65536").OlePropertyGet("Value"));
        app.OleProcedure("Quit");
        app = Unassigned();
        if (rows == 7) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(first, "R0C0");
            EXPECT_EQ(last, "R6C1");
            TSaved saved(path);
            EXPECT_EQ(saved.Text(saved.Sheets().front(), 65536, 2), "R6C1");
        } else {
            EXPECT_NE(message.find("do not fit below row 65530"), std::string::npos) << message;
            // An empty first cell shows that the size was checked before writing began, not after
            // the rows that fit.
            EXPECT_EQ(first, "");
            EXPECT_FALSE(fs::exists(path));
        }
    }
}

TEST_F(XlsExport, LibreOfficeReadsEveryKindOfTargetAsTheTable)
{
    // Expected sheet texts as LibreOffice writes them: from A1 to the last used cell.
    using TSheetTexts = std::vector<std::vector<std::string>>;
    // Lays the table over the expected sheet from column A of Row0, growing rows and cells as
    // needed. Texts already there outside the table stay, as the "old" block needs.
    auto put = [](TSheetTexts& Sheet, TRezUzevirOraz& T, int Row0) {
        for (int r = 0; r < T.RowCount(); r++)
            for (int c = 0; c < T.ColCount(); c++) {
                if (Sheet.size() <= size_t(Row0 + r)) Sheet.resize(Row0 + r + 1);
                auto& row = Sheet[Row0 + r];
                if (row.size() <= size_t(c)) row.resize(c + 1);
                row[c] = T.Cells(c, r);
            }
    };
    // Pads every row to the widest one. For the active row case the three rows above the table
    // become lines of ",,". Nothing is quoted, so the texts used here must not contain commas,
    // quotes or line breaks.
    auto csv = [](const TSheetTexts& Sheet) {
        size_t width = 0;
        for (const auto& row : Sheet) width = std::max(width, row.size());
        std::string out;
        for (const auto& row : Sheet) {
            for (size_t c = 0; c < width; c++) out += (c ? "," : "") + (c < row.size() ? row[c] : "");
            out += "\n";
        }
        return out;
    };
    auto t = Table(3, 5);
    t->SetCells(1, 1, "換気扇");
    t->SetCells(2, 3, "2.25");

    struct Case {
        std::string Name, File, Sheet;
        TSheetTexts Expected;
    };
    std::vector<Case> cases;
    {
        Case c{"new workbook", Dir.File("new.xls"), "", {}};
        t->SaveToXLS(c.File, true);
        put(c.Expected, *t, 0);
        cases.push_back(c);
    }
    {
        Case c{"active row", Dir.File("active.xls"), "", {}};
        Variant app = CreateOleObject("Excel.Application");
        app.OlePropertyGet("WorkBooks").OleProcedure("Add");
        // C4 is row 3 counted from 0, so the table is expected from there. Column C has no effect
        // on where it goes.
        app.OlePropertyGet("ActiveSheet").OlePropertyGet("Range", "C4").OleProcedure("Select");
        t->SaveToXLS(c.File, false);
        app.OleProcedure("Quit");
        app = Unassigned();
        put(c.Expected, *t, 3);
        cases.push_back(c);
    }
    {
        Case c{"named sheet", Dir.File("named.xls"), "Data", {}};
        WriteBook(c.File);
        t->SaveToXLSSheet(c.File, "Data");
        // Starts from the 12 x 5 block WriteBook leaves on Data. The 3 x 5 table then replaces its
        // top left corner.
        c.Expected.assign(12, std::vector<std::string>(5, "old"));
        put(c.Expected, *t, 0);
        cases.push_back(c);
    }
    {
        Case c{"added sheet", Dir.File("added.xls"), "見積", {}};
        WriteBook(c.File);
        t->SaveToXLSSheet(c.File, "見積");
        put(c.Expected, *t, 0);
        cases.push_back(c);
    }
    // The exports without a sheet name leave the name to the server, so it is read back from the
    // saved file before the CSV is looked up.
    for (Case& c : cases)
        if (c.Sheet.empty()) c.Sheet = TSaved(c.File).Sheets().front();

    std::vector<std::string> files;
    for (const Case& c : cases) files.push_back(c.File);
    // All files go in one call, and the results are matched to the cases by index, so files must
    // keep the order of cases.
    const std::vector<peer::TComputed> computed = peer::ComputedAll(files);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].Name);
        // Stops the test here, since at() below would throw for a sheet that is missing.
        ASSERT_TRUE(computed[i].Office.count(cases[i].Sheet)) << "LibreOffice wrote no CSV of " << cases[i].Sheet;
        EXPECT_EQ(computed[i].Office.at(cases[i].Sheet), csv(cases[i].Expected));
    }
}

TEST_F(XlsExport, PeersReadTheTargetSheetAsTheTableAndTheOtherSheetsUnchanged)
{
    const std::string before = Dir.File("before.xls"), after = Dir.File("after.xls");
    WriteBook(before);
    // The copy is made before the export, so the script has the untouched workbook to compare the
    // other sheets with.
    fs::copy_file(before, after);
    auto t = Table(4, 6);
    t->SetCells(2, 3, "居間");
    t->SetCells(3, 4, "1.5");
    t->SaveToXLSSheet(after, "出力");

    int code = 0;
    // The script gets both files and the name of the target sheet. Its lines are printed if the
    // exit code is not 0.
    const std::vector<std::string> lines =
        peer::PythonLines(std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/office_export_peer.py",
                          peer::Quote(before) + " " + peer::Quote(after) + " 出力", code);
    EXPECT_EQ(code, 0) << ::testing::PrintToString(lines);
    // The script prints the row first and counts from 0, while SetCells takes the column first, so
    // SetCells(2, 3) shows as "cell 3 2".
    EXPECT_NE(std::find(lines.begin(), lines.end(), "cell 3 2 居間"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "cell 4 3 1.5"), lines.end());

    const peer::TComputed computed = peer::Computed(after);
    // The sheet is new and holds the table alone, so the expected CSV is just its 6 rows of 4
    // cells, with no padding.
    std::string expected;
    for (int r = 0; r < t->RowCount(); r++) {
        for (int c = 0; c < t->ColCount(); c++) expected += (c ? "," : "") + t->Cells(c, r);
        expected += "\n";
    }
    ASSERT_TRUE(computed.Office.count("出力")) << "LibreOffice wrote no CSV of the sheet";
    EXPECT_EQ(computed.Office.at("出力"), expected);
}

}  // namespace office_export_xls_test
