// Connection strings as the ODBC layer reads and rewrites them, and the
// database servers' record set refusing what a forward-only cursor cannot do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "AdoAutomation.h"
#include "Odbc.h"
#include "support/PeerTools.h"

namespace odbc_test {

namespace {

// Flattens the attributes in their order, so one comparison covers keys, values, order and count:
// DBQ=x followed by PWD=y gives "[DBQ=x][PWD=y]", and no attributes give "".
std::string Joined(const std::vector<TOdbcAttribute>& A)
{
    std::string s;
    for (const auto& a : A) s += "[" + a.Key + "=" + a.Value + "]";
    return s;
}

}  // namespace

TEST(OdbcConnectionString, KeysValuesAndBracedValuesRead)
{
    struct Case {
        const char* Text;
        const char* Parsed;
    };
    // The second row has a ';' inside braces, which must not end the value. In the third, spaces
    // around key and value go but the inner one stays; the empty piece and the piece without '='
    // are dropped, while "X=" is kept with an empty value.
    const Case cases[] = {
        {"Driver={Microsoft Access Driver (*.mdb)};DBQ=C:\\a.mdb", "[Driver=Microsoft Access Driver (*.mdb)][DBQ=C:\\a.mdb]"},
        {"DBQ={/tmp/a;b.mdb};PWD=x;", "[DBQ=/tmp/a;b.mdb][PWD=x]"},
        {" Key = spaced value ;;novalue;X=", "[Key=spaced value][X=]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(ParseOdbcConnectionString(c.Text)), c.Parsed) << c.Text;
    // A brace that never closes is an error; the rest of the text is not taken as the value.
    EXPECT_THROW(ParseOdbcConnectionString("DBQ={/tmp/open"), EOdbcError);
    // Without the braces the ';' would end the value when the string is read back. A '}' in the
    // value would close them early, so the next check expects a refusal.
    EXPECT_EQ(OdbcBraced("/tmp/a;b"), "{/tmp/a;b}");
    EXPECT_THROW(OdbcBraced("/tmp/a}b"), EOdbcError);
}

TEST(OdbcConnectionString, AccessStringsGoToTheDriverThatReadsTheFile)
{
    peer::TempDir dir;
    const std::string lite = dir.File("lite.mdb"), jet = dir.File("jet.mdb");
    // The literal holds a NUL, so the length is given: 15 characters, the NUL and "rest" make 20
    // bytes. The temporary stream closes at the end of the statement, so the bytes are on disk
    // before the resolver looks.
    std::ofstream(lite, std::ios::binary).write("SQLite format 3\0rest", 20);
    // The count of 19 keeps the leading NUL, where a plain C string would end at once.
    std::ofstream(jet, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB", 19);
    std::ofstream(dir.File("odbcinst.ini")) << "[SQLite3]\nDriver=libsqlite3odbc.so\n[MDBTools]\nDriver=libmdbodbc.so\n";
    const char* old = std::getenv("ODBCSYSINI");
    // Copied because setenv may invalidate the pointer from getenv. After that, old only tells
    // whether the variable was set, which an empty saved text could not.
    const std::string saved = old ? old : "";
    setenv("ODBCSYSINI", dir.Path().c_str(), 1);
    // The driver name is the same kind in both calls; the file's first bytes decide. SQLite
    // content changes the driver and also renames DBQ to Database.
    EXPECT_EQ(ResolveOdbcConnectionString("Driver={Microsoft Access Driver (*.mdb)};DBQ=" + lite),
              "Driver={SQLite3};Database=" + lite);
    // Lower-case keys, the longer driver name and a braced path are recognised too. The Jet file
    // keeps its DBQ key.
    EXPECT_EQ(ResolveOdbcConnectionString("driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq={" + jet + "}"),
              "Driver={MDBTools};DBQ=" + jet);
    // Other strings are the caller's business.
    EXPECT_EQ(ResolveOdbcConnectionString("DSN=rooms;UID=me"), "DSN=rooms;UID=me");
    // With no file at the path, or no DBQ at all as in the next check, there are no bytes to
    // choose a driver by.
    EXPECT_THROW(ResolveOdbcConnectionString("Driver={Microsoft Access Driver (*.mdb)};DBQ=" + dir.File("none.mdb")),
                 EOdbcError);
    EXPECT_THROW(ResolveOdbcConnectionString("Driver={Microsoft Access Driver (*.mdb)}"), EOdbcError);
    if (old)
        setenv("ODBCSYSINI", saved.c_str(), 1);
    else
        unsetenv("ODBCSYSINI");
}

TEST(AdoRecordSet, AForwardCursorRefusesWhatItCannotDo)
{
    peer::TempDir dir;
    const std::string db = dir.File("t.db");
    int code = 0;
    // Python's sqlite3 opens a transaction for the insert, so without the commit the row would be
    // gone when the script ends.
    peer::Run("/usr/bin/python3 -c " +
                  peer::Quote("import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); "
                              "d.execute('create table t (a text, b integer)'); "
                              "d.execute(\"insert into t values ('x', 1)\"); d.commit()") +
                  " " + peer::Quote(db),
              code);
    ASSERT_EQ(code, 0);
    setenv("ODBCSYSINI", dir.Path().c_str(), 1);
    RegisterAdoAutomationServers();
    Variant connection = CreateOleObject("ADODB.Connection");
    connection.OleProcedure("Open", "Driver={Microsoft Access Driver (*.mdb)};DBQ=" + db);
    Variant records = CreateOleObject("ADODB.RecordSet");
    EXPECT_THROW(records.OleProcedure("Open", "SELECT * FROM t"), EOleException);  // no connection yet
    records.OlePropertySet("ActiveConnection", connection);
    records.OleProcedure("Open", "SELECT * FROM t");
    // The column was created as "b", so names match without regard to case.
    EXPECT_EQ(VarToStr(records.OlePropertyGet("Fields", "B").OlePropertyGet("Value")), "1");
    // Two columns have the indexes 0 and 1, which makes 2 the first one outside.
    EXPECT_THROW(records.OlePropertyGet("Fields", 2), EOleException);
    EXPECT_THROW(records.OlePropertyGet("Fields", "c"), EOleException);
    // The table has one row, so this move succeeds and lands on Eof; only a further move is
    // refused.
    records.OleProcedure("MoveNext");
    EXPECT_TRUE(records.OlePropertyGet("Eof").AsBoolean());
    EXPECT_THROW(records.OlePropertyGet("Fields", 0).OlePropertyGet("Value"), EOleException);
    EXPECT_THROW(records.OleProcedure("MoveNext"), EOleException);
    records.OleProcedure("Close");
    EXPECT_THROW(records.OlePropertyGet("Eof"), EOleException);
    connection.OleProcedure("Close");
    EXPECT_EQ(connection.OlePropertyGet("State").AsInteger(), 0);
    unsetenv("ODBCSYSINI");
}

}  // namespace odbc_test
