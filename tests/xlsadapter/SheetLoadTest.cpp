// The table's sheet loading through the spreadsheet server: used ranges,
// offsets, the failure paths, and the calls a late-bound client makes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ComObj.h"
#include "RezGrid.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace sheet_load_test {

namespace {

// Binary mode keeps the bytes exact, which the before-and-after comparison of the book needs. A
// file that can't be opened gives an empty string, and the suite setup relies on that to reject a
// failed conversion.
std::string ReadAll(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sheets for every used-range case; "Offset" is the selected sheet.
std::string WriteBook(const std::string& Path)
{
    TXLSFile f(nullptr);
    f.Connect();
    f.NewFile(6);
    const char* names[] = {"Full", "Offset", "Single", "Empty", "Wide", "Types"};
    // Sheets are numbered from 1 and the names array from 0, hence s - 1.
    for (int s = 1; s <= 6; s++) {
        f.SetActiveSheet(s);
        f.SetActiveSheetName(names[s - 1]);
    }
    f.SetActiveSheet(1);
    // Each value encodes its own position as row * 100 + column, so the text at row 20, column 6
    // must be 2006. A swapped row and column would show up as a wrong number.
    for (int r = 1; r <= 20; r++)
        for (int c = 1; c <= 6; c++) f.SetCellValue(r, c, double(r * 100 + c));
    f.SetCellValue(1, 1, std::string("左上"));
    f.SetActiveSheet(2);
    // Each cell holds its own address: column 3 gives 'A' + 2, so row 3 starts with "C3". The
    // block starts away from A1 so that a used range with an offset gets tested.
    for (int r = 3; r <= 5; r++)
        for (int c = 3; c <= 5; c++) f.SetCellValue(r, c, std::string(1, char('A' + c - 1)) + std::to_string(r));
    f.SetActiveSheet(3);
    f.SetCellValue(3, 3, std::string("一つ"));
    f.SetActiveSheet(5);
    f.SetCellValue(1, 1, 1.0);
    // Column 30 needs the two letters AD. With only A1 and AD3 filled, the used range still spans
    // 30 columns and 3 rows.
    f.SetCellValue(3, 30, std::string("AD3"));
    f.SetActiveSheet(6);
    f.SetCellValue(1, 1, std::string("文字"));
    f.SetCellValue(1, 2, 1.5);
    // An existing format serves as the base and only its number format changes. AddFormat returns
    // the index stored with the cell, which makes 45306 read as 2024/01/15.
    TWbFormat date = f.GetFormatList(15);
    date.Format = "yyyy/mm/dd";
    f.SetCellValueX(1, 3, TXlsCellValue{45306.0, f.AddFormat(date)});
    f.SetCellValue(1, 4, true);
    f.SetCellValue(1, 5, VarAsError(2042));
    // The sheet selected at saving is the one LoadFromXLS picks up later, since that call names no
    // sheet.
    f.SelectSheet(2);
    f.Save(true, Path, nullptr, nullptr, nullptr);
    return Path;
}

// The book is written once for the suite and shared by the tests, which only read it. The table
// and the log of changed areas are made anew by SetUp, which some tests also call by hand between
// cases.
class SheetLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new peer::TempDir;
        Book = WriteBook(Dir->File("engine.xls"));
        // The book as LibreOffice writes it, when LibreOffice is there.
        if (peer::HasLibreOffice()) {
            peer::TempDir out;
            int code = 0;
            peer::Convert(Book, "xls", out.Path(), code);
            const std::string written = ReadAll(out.Path() + "/engine.xls");
            // The converted book replaces the engine's own only when the converter reports success
            // and left a file with content. Otherwise the tests run on the engine's book.
            if (code == 0 && !written.empty()) {
                Book = Dir->File("lo.xls");
                // The temporary stream closes at the end of this statement, so the file is
                // complete before a test opens it.
                std::ofstream(Book, std::ios::binary) << written;
            }
        }
    }
    static void TearDownTestSuite() { delete Dir; }

    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        Changed.clear();
        Table = std::make_unique<TRezUzevirOraz>(nullptr);
        Table->SetColCount(5);
        Table->SetRowCount(5);
        // Attached after the counts are set, so changes caused by sizing the table to 5 by 5 don't
        // enter the log.
        Table->OnCellsChanged = [this](TObject*, const TRect& R) { Changed.push_back(R); };
    }
    // The absent flag lives outside the fixture, so a test that set it must not pass it on to the
    // next.
    void TearDown() override { SetOleServersAbsent(false); }

    // Loading left no server running.
    static bool ServerGone()
    {
        try {
            // Asking for a running instance throws when there is none, so the exception is the
            // good outcome here.
            GetActiveOleObject("Excel.Application");
        } catch (const EOleSysError&) {
            return true;
        }
        return false;
    }

    static peer::TempDir* Dir;
    static std::string Book;
    std::unique_ptr<TRezUzevirOraz> Table;
    std::vector<TRect> Changed;
};

peer::TempDir* SheetLoad::Dir = nullptr;
std::string SheetLoad::Book;

}  // namespace

TEST_F(SheetLoad, UsedRangesLandBehindTheFixedCells)
{
    struct Case {
        const char* Sheet;
        int Cols, Rows;
        std::vector<std::tuple<int, int, std::string>> Cells;  // column, row, text
    };
    // The counts are the used range plus one fixed column and row: C3:E5 is 3 by 3 and gives 4 by
    // 4, with C3 landing at column 1, row 1.
    const Case cases[] = {
        {"Full", 7, 21, {{1, 1, "左上"}, {2, 1, "102"}, {6, 20, "2006"}, {1, 20, "2001"}}},
        {"Offset", 4, 4, {{1, 1, "C3"}, {3, 3, "E5"}, {2, 1, "D3"}}},
        {"Single", 2, 2, {{1, 1, "一つ"}}},
        {"Wide", 31, 4, {{1, 1, "1"}, {30, 3, "AD3"}}},
        {"Types", 6, 2, {{1, 1, "文字"}, {2, 1, "1.5"}, {3, 1, "2024/01/15"}, {4, 1, "True"}, {5, 1, "keep"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sheet);
        // Gives each case a fresh 5 by 5 table and an empty change log. Without it, the check for
        // exactly one notification would count those of earlier cases.
        SetUp();
        Table->SetCells(5, 1, "keep");  // an error value is skipped, the cell keeps its text
        Table->LoadFromXLSSheet(Book, c.Sheet);
        EXPECT_EQ(Table->ColCount(), c.Cols);
        EXPECT_EQ(Table->RowCount(), c.Rows);
        EXPECT_EQ(Table->FixedCols(), 1);
        EXPECT_EQ(Table->FixedRows(), 1);
        for (const auto& [col, row, text] : c.Cells) EXPECT_EQ(Table->Cells(col, row), text) << col << "," << row;
        ASSERT_EQ(Changed.size(), 1u);
        EXPECT_EQ(Changed[0], Rect(0, 0, c.Cols, c.Rows));
        EXPECT_TRUE(ServerGone());
    }
}

TEST_F(SheetLoad, EmptySheetLeavesTheFirstCellAlone)
{
    Table->SetCells(1, 1, "残る");
    Table->LoadFromXLSSheet(Book, "Empty");
    EXPECT_EQ(Table->Cells(1, 1), "残る");
    // An empty sheet still counts as a used range of one cell, so one fixed plus one data column
    // remain.
    EXPECT_EQ(Table->ColCount(), 2);
    EXPECT_EQ(Table->RowCount(), 2);
}

TEST_F(SheetLoad, ActiveSheetAndSheetSwitchingPlaceFromTheCorner)
{
    Table->LoadFromXLS(Book);
    EXPECT_EQ(Table->Cells(1, 1), "C3");

    auto t = std::make_unique<TRezUzevirOraz>(nullptr);
    // With sheet switching on, no fixed column or row is reserved: the 3 by 3 block fills the
    // whole table and C3 moves from (1, 1) to (0, 0).
    t->SetSheetSwitching(true);
    t->LoadFromXLSSheet(Book, "Offset");
    EXPECT_EQ(t->ColCount(), 3);
    EXPECT_EQ(t->RowCount(), 3);
    EXPECT_EQ(t->Cells(0, 0), "C3");
    EXPECT_EQ(t->Cells(2, 2), "E5");
}

TEST_F(SheetLoad, FailuresQuitTheServerRestoreTheCursorAndKeepTheCounts)
{
    std::vector<TCursor> cursors;
    Screen->OnCursorChange = [&](TCursor C) { cursors.push_back(C); };
    struct Case {
        std::string File, Sheet, Message;
        bool Absent;
    };
    // An empty message marks the case where the error comes from the server as an EOleException
    // and its text is left open. The other cases must raise the table's own exception with exactly
    // this text.
    const Case cases[] = {
        {Book, "Nope", "Excel worksheet Nope not found", false},
        {Book, "full", "Excel worksheet full not found", false},  // names compare exactly
        {Book, "Full", "Excel OLE server not found", true},
        {Dir->File("missing.xls"), "Full", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sheet + " " + c.File);
        cursors.clear();
        Changed.clear();
        SetOleServersAbsent(c.Absent);
        try {
            Table->LoadFromXLSSheet(c.File, c.Sheet);
            ADD_FAILURE() << "no error";
        } catch (const EZozUruvIrado& e) {
            EXPECT_EQ(e.Message(), c.Message);
        } catch (const EOleException& e) {
            EXPECT_TRUE(c.Message.empty()) << e.Message();
        }
        // The same table serves all the cases, so this also shows that no earlier failure changed
        // its size.
        EXPECT_EQ(Table->ColCount(), 5);
        EXPECT_EQ(Table->RowCount(), 5);
        EXPECT_TRUE(ServerGone());
        ASSERT_GE(cursors.size(), 2u);
        EXPECT_EQ(cursors.front(), crHourGlass);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        // Only a server that started tells the table about its cells.
        EXPECT_EQ(Changed.size(), c.Absent ? 0u : 1u);
    }
    Screen->OnCursorChange = nullptr;
}

TEST_F(SheetLoad, SheetListInOrderLeavesTheFileAsItWas)
{
    const std::string before = ReadAll(Book);
    std::unique_ptr<TStringList> names = Table->GetXLSSheets(Book);
    ASSERT_EQ(names->Count(), 6);
    const char* expected[] = {"Full", "Offset", "Single", "Empty", "Wide", "Types"};
    for (int i = 0; i < 6; i++) EXPECT_EQ(names->Strings(i), expected[i]);
    EXPECT_TRUE(ServerGone());
    EXPECT_EQ(ReadAll(Book), before);
    SetOleServersAbsent(true);
    try {
        Table->GetXLSSheets(Book);
        ADD_FAILURE() << "no error";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "Excel OLE server not found");
    }
}

namespace {

// A server that answers every call with itself and logs the calls, with the
// used-range address it is given and values of the range's size.
class TScriptedServer : public IDispatch, public std::enable_shared_from_this<TScriptedServer> {
public:
    std::string Address;
    std::string Log;

    // Apart from the four names answered below, a property returns the server itself. A chain such
    // as WorkBooks, Open, Sheets therefore stays on one object, and one log holds the calls in
    // order.
    Variant PropertyGet(const std::string& Name, const std::vector<Variant>& Args) override
    {
        Log += Name + Describe(Args) + ";";
        // A single sheet, so a search through the sheets asks for one name only.
        if (Name == "Count") return 1;
        if (Name == "Name") return std::string("S");
        if (Name == "Address") return Address;
        if (Name == "Value") {
            // The array is 2 by 2 with indexes from 1, whatever Address says. The table's size
            // must therefore come from the address: $A$1:$F$20 is expected to give 7 by 21. The
            // Null element must read as empty text.
            Variant v = VarArrayCreate({1, 2, 1, 2}, varVariant);
            v.PutElement(std::string("v"), 1, 1);
            v.PutElement(Null(), 2, 2);
            return v;
        }
        // shared_from_this needs an object already owned by a shared_ptr, so the server has to be
        // created with make_shared.
        return Variant(std::static_pointer_cast<IDispatch>(shared_from_this()));
    }
    void PropertyPut(const std::string& Name, const std::vector<Variant>&, const Variant&) override
    {
        // The expected logs contain no "put" entry, so a property assignment during loading would
        // fail the comparison.
        Log += "put " + Name + ";";
    }
    Variant Call(const std::string& Name, const std::vector<Variant>& Args) override
    {
        return CallNamed(Name, Args, {});
    }
    Variant CallNamed(const std::string& Name, const std::vector<Variant>& Args,
                      const std::vector<TNamedParm>& Named) override
    {
        // Positional arguments come before named ones, giving entries such as "Open(book.xls);"
        // and "Close[SaveChanges=False];".
        Log += Name + Describe(Args);
        for (const TNamedParm& p : Named) Log += "[" + p.Name + "=" + VarToStr(p.Value) + "]";
        Log += ";";
        return Variant(std::static_pointer_cast<IDispatch>(shared_from_this()));
    }

private:
    static std::string Describe(const std::vector<Variant>& Args)
    {
        std::string s;
        // The text is still empty at the first argument only, which picks the opening bracket
        // there and commas afterwards. Without arguments nothing is added, not even "()".
        for (const Variant& a : Args) s += (s.empty() ? "(" : ",") + VarToStr(a);
        return s.empty() ? s : s + ")";
    }
};

}  // namespace

TEST_F(SheetLoad, CallsInOrderAndAddressesThatDoNotRead)
{
    struct Case {
        const char* Address;
        const char* Range;  // what Range is asked for; "" when nothing loads
        int Cols, Rows;
    };
    // The dollar signs are dropped, and a single cell is asked for as a range of itself. Whole
    // rows such as $1:$2 widen to columns A to IV, which is 256 columns plus the fixed one, 257.
    const Case cases[] = {
        {"$A$1:$F$20", "A1:F20", 7, 21},
        {"$AB$2:$AD$3", "AB2:AD3", 4, 3},
        {"$C$3", "C3:C3", 2, 2},
        {"$1:$2", "A1:IV2", 257, 3},
        {"$AAA$1:$B$2", "", 5, 5},  // three letters do not read: nothing loads
        {"$A$x:$B$2", "", 5, 5},
        {"", "", 5, 5},
    };
    auto server = std::make_shared<TScriptedServer>();
    RegisterOleServer("excel.application", [&] { return std::static_pointer_cast<IDispatch>(server); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address);
        SetUp();
        // SetUp has just registered the normal automation server again, so the scripted one must
        // be put back after it.
        RegisterOleServer("excel.application", [&] { return std::static_pointer_cast<IDispatch>(server); });
        server->Address = c.Address;
        server->Log.clear();
        Table->LoadFromXLSSheet("book.xls", "S");
        // An address that does not read leaves out both Range and Value, yet Close and Quit are
        // still expected and the table keeps its 5 by 5 size.
        const std::string load = *c.Range ? std::string("Range(") + c.Range + ");Value;" : std::string();
        EXPECT_EQ(server->Log, "WorkBooks;Open(book.xls);Sheets;Count;Sheets(1);Name;UsedRange;Address;" + load +
                                   "Close[SaveChanges=False];Quit;");
        EXPECT_EQ(Table->ColCount(), c.Cols);
        EXPECT_EQ(Table->RowCount(), c.Rows);
        if (*c.Range) {
            EXPECT_EQ(Table->Cells(1, 1), "v");
            EXPECT_EQ(Table->Cells(2, 2), "");
        }
    }
    server->Log.clear();
    std::unique_ptr<TStringList> names = Table->GetXLSSheets("book.xls");
    // Listing goes through WorkSheets and item(1), while loading uses Sheets and Sheets(1). Both
    // close without saving and then quit.
    EXPECT_EQ(server->Log, "WorkBooks;Open(book.xls);WorkSheets;Count;item(1);Name;Close[SaveChanges=False];Quit;");
    RegisterXlsAutomationServer();
}

}  // namespace sheet_load_test
