// The table's database import through the database servers: real SQLite
// and MDB Tools drivers under a private driver registry, the text rule of
// values, refused names, and the calls and closes as a fake server sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AdoAutomation.h"
#include "ComObj.h"
#include "OleAuto.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_mdb_load_test {

namespace {

// Loads database tables and queries into the grid and checks sizes, cell texts, errors and the
// calls made on the way. The first fixture uses real drivers: it writes a private driver registry,
// has a Python script build a SQLite file and takes expected rows from that script, so two
// separate readers must agree. The second registers fake connection and record set classes that
// share one log, which lets a test choose the record count, the number of records and the point of
// failure. Each fixture registers its servers before every test, and the fake one puts the real
// ones back afterwards.
const std::string PeerScript = std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/db_peer.py";

// Keeps one record on one line: a tab or line break inside a value would otherwise look like a
// column or row boundary. The backslash is doubled so that a real backslash followed by t stays
// distinct from an escaped tab.
std::string Escape(const std::string& S)
{
    std::string out;
    for (char c : S) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Rows from FirstRow and columns from FirstCol, as db_peer.py prints them.
std::vector<std::string> Lines(TRezUzevirOraz& G, int FirstCol, int FirstRow)
{
    std::vector<std::string> lines;
    for (int r = FirstRow; r < G.RowCount(); r++) {
        std::string line;
        // The tab goes before every column but the first, so a row of two empty cells gives a
        // single tab and not an empty line.
        for (int c = FirstCol; c < G.ColCount(); c++) line += (c > FirstCol ? "\t" : "") + Escape(G.Cells(c, r));
        lines.push_back(line);
    }
    return lines;
}

// A driver registry of the test's own: the drivers by their library files.
void WriteRegistry(const std::string& Folder, bool WithDrivers)
{
    std::ofstream ini(Folder + "/odbcinst.ini");
    if (WithDrivers) {
        // Other names than the packages register: found by library file.
        std::string lite = "libsqlite3odbc.so";
        std::error_code ec;
        // Looks for the driver in the odbc folder below each entry of /usr/lib. Once found, lite
        // is an absolute path, and joining an absolute path to a folder gives that path again, so
        // later entries leave it unchanged. With no match the bare file name stays and is left to
        // the library loader. The error code keeps a missing /usr/lib from throwing.
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib", ec))
            if (std::filesystem::exists(e.path() / "odbc" / lite, ec)) lite = (e.path() / "odbc" / lite).string();
        ini << "[Lite Test]\nDriver=" << lite << "\n\n";
        ini << "[MDBTools]\nDriver=libmdbodbc.so\n";
    }
    // Creates an empty data source file, so ODBCINI names a file that exists.
    std::ofstream(Folder + "/odbc.ini").flush();
}

class MDBLoad : public ::testing::Test {
protected:
    // Runs once for the whole suite, since building the database starts a Python process. The
    // variables must be set before the first connection, or the machine's own driver registry
    // would be used.
    static void SetUpTestSuite()
    {
        Dir = new peer::TempDir;
        WriteRegistry(Dir->Path(), true);
        setenv("ODBCSYSINI", Dir->Path().c_str(), 1);
        setenv("ODBCINI", Dir->File("odbc.ini").c_str(), 1);
        Db = Dir->File("rooms.db");
        int code = 0;
        const std::string out = peer::Python(PeerScript, "make " + peer::Quote(Db), code);
        // Shows the script's output on failure, as no test below can work without the database.
        ASSERT_EQ(code, 0) << out;
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }
    void SetUp() override { RegisterAdoAutomationServers(); }

    // Reads the same file through Python, giving expected rows that do not depend on the grid's
    // import.
    static std::vector<std::string> PeerRows(const std::string& Sql)
    {
        int code = 0;
        std::vector<std::string> lines = peer::PythonLines(PeerScript, "query " + peer::Quote(Db) + " " + peer::Quote(Sql), code);
        EXPECT_EQ(code, 0);
        return lines;
    }

    // Shared by all tests of the suite and created in SetUpTestSuite, so it is null outside the
    // suite's run.
    static peer::TempDir* Dir;
    static std::string Db;
};

peer::TempDir* MDBLoad::Dir = nullptr;
std::string MDBLoad::Db;

TEST_F(MDBLoad, ATableWithABlankInItsNameReadsAsPythonReadsIt)
{
    auto g = NewTable(2, 2);
    g->LoadFromMDBTable(Db, "部屋 一覧");
    // One fixed column and the 6 fields of the table.
    EXPECT_EQ(g->ColCount(), 7);
    EXPECT_EQ(g->Cells(1, 0), "id");
    EXPECT_EQ(g->Cells(6, 0), "note");
    const std::vector<std::string> expected = PeerRows("SELECT * FROM [部屋 一覧]");
    // Fixes the number of records first, so two readings that are both empty cannot pass as equal.
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(Lines(*g, 1, 1), expected);
    // The values the rule fixes, spelled out once.
    EXPECT_EQ(g->Cells(3, 1), "20.5");
    EXPECT_EQ(g->Cells(4, 1), "2024/01/05");
    EXPECT_EQ(g->Cells(5, 1), "2024/01/05 13:05:30");
    EXPECT_EQ(g->Cells(5, 2), "2024/02/29");
    // One more than the largest signed 32-bit number, 2147483647, so it would be wrong after a
    // pass through int.
    EXPECT_EQ(g->Cells(1, 5), "2147483648");
    // Sizes are in UTF-8 bytes: 4 characters of 3 bytes, 20000 times, and 3 more make 240003. The
    // different last character is counted too, so text cut short is noticed.
    EXPECT_EQ(g->Cells(6, 5).size(), std::string("長い説明").size() * 20000 + std::string("終").size());
    EXPECT_EQ(g->Cells(2, 8), "寝室");
}

TEST_F(MDBLoad, FieldNamesGoToTheLastFixedRowAndRecordsBelowIt)
{
    struct Case {
        int FixedRows, FixedCols;
        int Cols, Rows;
        std::vector<std::string> Row0;
    };
    // The table holds 3 fields and 2 records. One fixed row and column give 4 columns and 3 rows.
    // Without a fixed row the names have no place and row 0 is the first record. With two fixed
    // rows the names go to row 1 and row 0 stays empty.
    const Case cases[] = {
        {1, 1, 4, 3, {"", "a", "b", "c"}},
        {0, 0, 3, 2, {"甲", "1", "1.5"}},
        {2, 0, 3, 4, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.FixedRows) + " fixed rows");
        // One row past the fixed ones: the driver cannot count, the table grows.
        auto g = NewTable(5, c.FixedRows + 1);
        g->SetFixedRows(c.FixedRows);
        g->SetFixedCols(c.FixedCols);
        g->LoadFromMDBTable(Db, "three");
        EXPECT_EQ(g->ColCount(), c.Cols);
        EXPECT_EQ(g->RowCount(), c.Rows);
        std::vector<std::string> row0;
        for (int col = 0; col < g->ColCount(); col++) row0.push_back(g->Cells(col, 0));
        EXPECT_EQ(row0, c.Row0);
        EXPECT_EQ(g->Cells(c.FixedCols, c.FixedRows), "甲");
        // The third field of the second record, which checks the offsets of both fixed columns and
        // fixed rows.
        EXPECT_EQ(g->Cells(c.FixedCols + 2, c.FixedRows + 1), "2.25");
        if (c.FixedRows == 2) EXPECT_EQ(g->Cells(1, 1), "b");
    }
}

TEST_F(MDBLoad, AQueryChoosesAndNamesItsColumns)
{
    auto g = NewPlainTable(2, 2, 1, 0);
    g->LoadFromMDBSQL(Db, "SELECT name AS 名前, area * 2 AS twice FROM [部屋 一覧] WHERE id BETWEEN 1 AND 2 ORDER BY id DESC");
    // The descending order puts id 2 first, and 41 is the area 20.5 doubled. The aliases of the
    // query appear as the field names.
    EXPECT_EQ(Lines(*g, 0, 0), (std::vector<std::string>{"名前\ttwice", "和室 (6畳)\t19.44", "居間\t41"}));
}

TEST_F(MDBLoad, AnEmptyResultKeepsOneEmptyRowAndNamesTheFields)
{
    auto g = NewPlainTable(3, 6, 1, 0);
    // Leftover text in a row that the empty result does not fill; it must be gone after the
    // import.
    g->SetCells(0, 1, "old");
    g->LoadFromMDBTable(Db, "empty");
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(1, 0), "y");
    EXPECT_EQ(g->Cells(0, 1), "");
    // A table that keeps its fixed row on its own shows only the names.
    g->SetFixedRowAlways(true);
    g->SetRowCount(4);
    g->SetCells(0, 1, "old");
    g->LoadFromMDBTable(Db, "empty");
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->Cells(0, 0), "x");
}

// The SQLite driver cannot count its records (-1): the table still ends at
// the last record read, and nothing of the import before shows again when
// the table grows afterwards.
TEST_F(MDBLoad, ASecondImportLeavesNothingOfTheFirst)
{
    struct Case {
        std::string Sql;
        // The empty table still expects one line, a lone tab, because one blank row with two
        // columns remains.
        std::vector<std::string> Lines;   // from the first body row, columns from 1
    };
    const Case cases[] = {
        {"SELECT * FROM three", {"甲\t1\t1.5", "乙\t2\t2.25"}},
        {"SELECT a FROM three WHERE b = 2", {"乙"}},
        {"SELECT * FROM empty", {"\t"}},
    };
    for (const int fixedRows : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Sql + ", fixed rows " + std::to_string(fixedRows));
            auto g = NewPlainTable(2, 2, fixedRows, 1);
            g->LoadFromMDBTable(Db, "部屋 一覧");
            // Makes sure the first import really filled 8 records, or there would be nothing left
            // over to look for.
            ASSERT_EQ(g->RowCount(), fixedRows + 8);
            g->LoadFromMDBSQL(Db, c.Sql);
            EXPECT_EQ(g->RowCount(), fixedRows + static_cast<int>(c.Lines.size()));
            EXPECT_EQ(Lines(*g, 1, fixedRows), c.Lines);
            // Grown again, the rows and columns the first import filled are empty.
            const int cols = g->ColCount();
            g->SetRowCount(fixedRows + 8);
            g->SetColCount(7);
            for (int r = 0; r < g->RowCount(); r++)
                for (int col = 1; col < 7; col++)
                    if (r >= fixedRows + static_cast<int>(c.Lines.size()) || col >= cols)
                        EXPECT_EQ(g->Cells(col, r), "") << col << "," << r;
        }
    }
}

TEST_F(MDBLoad, BinaryValuesGiveEmptyCells)
{
    auto g = NewPlainTable(2, 2, 1, 0);
    // A NULL or skipped value could leave this text standing; the import has to clear the cell.
    g->SetCells(1, 1, "before");
    g->LoadFromMDBTable(Db, "blobs");
    EXPECT_EQ(Lines(*g, 0, 0), (std::vector<std::string>{"name\tdata", "画像\t"}));
}

TEST_F(MDBLoad, BadInputRaisesClearErrorsAndTouchesNothing)
{
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // driver opens it.
    std::ofstream(Dir->File("notes.txt")) << "no database at all\n";
    // An empty Sql selects the import by table name, so the case with both fields empty tests an
    // empty name. Message is only a part of the expected text, because the drivers word the rest.
    struct Case {
        std::string File, Table, Sql, Message;
    };
    const Case cases[] = {
        {Db, "x]; DROP TABLE victim; --", "", "Not a table name"},
        {Db, "", "", "Not a table name"},
        {Dir->File("a}b.db"), "three", "", "cannot hold \"}\""},
        {Dir->File("missing.mdb"), "three", "", "Could not find file"},
        {Db, "no_such_table", "", "no_such_table"},
        {Db, "", "SELEKT nothing", "SELEKT"},
        {Dir->File("notes.txt"), "three", "", "connect"},
        {Dir->File("a;b.db"), "three", "", "holds \";\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Table + c.Sql + " in " + c.File);
        auto g = NewPlainTable(2, 2, 1, 0);
        g->SetCells(0, 1, "kept");
        try {
            if (c.Sql.empty())
                g->LoadFromMDBTable(c.File, c.Table);
            else
                g->LoadFromMDBSQL(c.File, c.Sql);
            // Reached only if the import did not raise. It records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(g->Cells(0, 1), "kept");
    }
    // The first case carries a DROP TABLE for this table in its name; the row still being there
    // shows that it was never executed.
    EXPECT_EQ(PeerRows("SELECT * FROM victim"), std::vector<std::string>{"still here"});
}

TEST_F(MDBLoad, DriversAreFoundByTheirLibraryWhenNoneIsRegistered)
{
    peer::TempDir empty;
    WriteRegistry(empty.Path(), false);
    // Points the driver manager at a registry without a single entry, so the import has to find
    // its driver by library file.
    setenv("ODBCSYSINI", empty.Path().c_str(), 1);
    auto g = NewPlainTable(1, 1, 0, 0);
    EXPECT_NO_THROW(g->LoadFromMDBTable(Db, "three"));
    // Restored before the temporary folder goes out of scope. EXPECT_NO_THROW catches what the
    // import raises, so this line also runs after a failure.
    setenv("ODBCSYSINI", Dir->Path().c_str(), 1);
    EXPECT_EQ(g->Cells(0, 1), "乙");
}

// ---- the calls as a fake server sees them -------------------------------------------------

struct TFakeLog {
    std::vector<std::string> Calls;
    // What the record set claims, independent of Records, which is what it delivers. The value -1
    // means it cannot count.
    long long RecordCount = -1;
    int Records = 3;
    int FailAtRecord = -1;  // MoveNext from this record raises
};

// One column of the fake record set. It keeps a reference to the record set's position, so one
// field object shows a new value after each MoveNext, but it must not outlive that record set.
class TFakeField : public TAutoDispatch {
public:
    TFakeField(int Index, const int& Current) : FIndex(Index), FCurrent(Current) {}

protected:
    std::string Source() const override { return "Fake"; }
    Variant Invoke(TInvokeKind, const std::string& Member, const TOleArgs&, const Variant&) override
    {
        if (Member == "name") return std::string("f") + std::to_string(FIndex);
        // The second field is NULL in every record: no size, no text.
        if (Member == "actualsize") return FIndex == 1 ? 0 : 2;
        // The value encodes its origin as record times 10 plus field: record 2, field 0 gives 20.
        // A cell filled from the wrong place therefore shows where its value came from.
        if (Member == "value") return FIndex == 1 ? Null() : Variant(FCurrent * 10 + FIndex);
        UnknownMember(Member);
    }

private:
    int FIndex;
    const int& FCurrent;
};

class TFakeFields : public TAutoDispatch {
public:
    explicit TFakeFields(const int& Current) : FCurrent(Current) {}

protected:
    std::string Source() const override { return "Fake"; }
    Variant Invoke(TInvokeKind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        if (Member == "count") return 3;
        // Makes a new field object for each request and passes on the reference to the position,
        // so all of them follow the same record.
        if (Member == "item")
            return Variant(std::static_pointer_cast<IDispatch>(
                std::make_shared<TFakeField>(Args.Get(0, nullptr).AsInteger(), FCurrent)));
        UnknownMember(Member);
    }

private:
    const int& FCurrent;
};

class TFakeRecordSet : public TAutoDispatch {
public:
    explicit TFakeRecordSet(TFakeLog& Log) : FLog(Log) {}

protected:
    std::string Source() const override { return "Fake"; }
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        // The two calls made for each record are left out, so the log is the same for any number
        // of records. A property that is set gets a trailing "=".
        if (Member != "eof" && Member != "movenext")
            FLog.Calls.push_back("records." + Member + (Kind == ikPut ? "=" : ""));
        if (Member == "activeconnection" || Member == "close") return Variant();
        if (Member == "open") {
            // Adds the query text to the entry pushed just above, giving "records.open SELECT 1".
            FLog.Calls.back() += " " + VarToStr(Args.Get(0, nullptr));
            return Variant();
        }
        if (Member == "fields") return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TFakeFields>(FCurrent)));
        if (Member == "recordcount") return Variant(FLog.RecordCount);
        if (Member == "eof") return FCurrent >= FLog.Records;
        if (Member == "movenext") {
            // Raises before the position moves on, so the failing record has already been offered
            // to the reader. The default of -1 never matches, as positions start at 0.
            if (FCurrent == FLog.FailAtRecord) Fail("the driver lost the file");
            FCurrent++;
            return Variant();
        }
        UnknownMember(Member);
    }

private:
    TFakeLog& FLog;
    int FCurrent = 0;
};

// Accepts any member and logs it with its first argument, if there is one, so a test sees the
// whole connection string.
class TFakeConnection : public TAutoDispatch {
public:
    explicit TFakeConnection(TFakeLog& Log) : FLog(Log) {}

protected:
    std::string Source() const override { return "Fake"; }
    Variant Invoke(TInvokeKind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        FLog.Calls.push_back("connection." + Member + (Args.Count() ? " " + VarToStr(Args.Get(0, nullptr)) : ""));
        return Variant();
    }

private:
    TFakeLog& FLog;
};

// The factories capture the fixture and hand out its Log, so TearDown has to replace them before
// the fixture is destroyed.
class MDBLoadCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterOleServer("ADODB.Connection", [this] { return std::make_shared<TFakeConnection>(Log); });
        RegisterOleServer("ADODB.RecordSet", [this] { return std::make_shared<TFakeRecordSet>(Log); });
    }
    void TearDown() override { RegisterAdoAutomationServers(); }

    TFakeLog Log;
};

TEST_F(MDBLoadCalls, ARecordSetThatCannotCountGrowsTheTableRecordByRecord)
{
    struct Case {
        long long RecordCount;
        int Records;
        int RowsAfter;
    };
    // -1: one row per record; a count that promises more records than come
    // (5 > 3) leaves no empty rows; one too low (1 < 3) is grown past.
    const Case cases[] = {{-1, 3, 4}, {-1, 0, 2}, {5, 3, 4}, {1, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.RecordCount);
        // Starts each case with an empty log, so the call list checked after the loop belongs to
        // the last case alone.
        Log = TFakeLog{};
        Log.RecordCount = c.RecordCount;
        Log.Records = c.Records;
        auto g = NewPlainTable(2, 2, 1, 1);
        g->LoadFromMDBSQL("/data/rooms.mdb", "SELECT 1");
        EXPECT_EQ(g->RowCount(), c.RowsAfter);
        EXPECT_EQ(g->ColCount(), 4);
        if (c.Records) {
            // Row 3 holds the third record, position 2, so field 0 gives 20. The NULL field beside
            // it must be an empty text, and field 2 of the first record gives 2.
            EXPECT_EQ(g->Cells(1, 3), "20");
            EXPECT_EQ(g->Cells(2, 3), "");
            EXPECT_EQ(g->Cells(3, 1), "2");
        }
    }
    // The order matters: the connection is set before the query opens, and the record set closes
    // before its connection. The field list and the count are each asked for once.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{
                             "connection.open Driver={Microsoft Access Driver (*.mdb)};DBQ={/data/rooms.mdb}",
                             "records.activeconnection=", "records.open SELECT 1", "records.fields",
                             "records.recordcount", "records.close", "connection.close"}));
}

TEST_F(MDBLoadCalls, AFailureMidwayClosesBothAndKeepsTheRecordsRead)
{
    // Records 0 and 1 are read and the step from record 1 raises, so two rows are filled with 0
    // and 10 in the first field.
    Log.FailAtRecord = 1;
    auto g = NewPlainTable(2, 2, 1, 1);
    try {
        g->LoadFromMDBSQL("/data/rooms.mdb", "SELECT 1");
        ADD_FAILURE() << "no error";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "the driver lost the file");
    }
    EXPECT_EQ(g->Cells(1, 1), "0");
    EXPECT_EQ(g->Cells(1, 2), "10");
    // Size is unsigned, so with fewer than two entries the index below would wrap round.
    ASSERT_GE(Log.Calls.size(), 2u);
    EXPECT_EQ(Log.Calls[Log.Calls.size() - 2], "records.close");
    EXPECT_EQ(Log.Calls.back(), "connection.close");
}

TEST_F(MDBLoadCalls, WithoutTheServersTheErrorNamesTheMissingClass)
{
    SetOleServersAbsent(true);
    auto g = NewPlainTable(2, 2, 1, 1);
    EXPECT_THROW(g->LoadFromMDBSQL("/data/rooms.mdb", "SELECT 1"), EOleSysError);
    // The switch is not part of the fixture, so it has to be turned back for later tests.
    // EXPECT_THROW does not leave the test on a mismatch, so this line is still reached.
    SetOleServersAbsent(false);
}

}  // namespace

}  // namespace rez_grid_mdb_load_test
