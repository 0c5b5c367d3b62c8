// The ODBC layer over unixODBC: handles, diagnostics, the Access driver's
// stand-ins, and values read column by column.
#include "Odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "CodePage.h"

namespace {

// Every diagnostic record of a handle, "[state] text" joined by "; ".
std::string Diagnostics(SQLSMALLINT Type, SQLHANDLE Handle, std::string& FirstState)
{
    // Reads at most eight records, numbered from 1 as ODBC counts them, and stops at the first
    // failed read. A null handle skips the loop and gives an empty text. FirstState is filled only
    // while empty, so it keeps the state of the first record that has one.
    std::string all;
    for (SQLSMALLINT i = 1; Handle && i <= 8; i++) {
        SQLCHAR state[6] = {};
        SQLCHAR text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(Type, Handle, i, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc)) break;
        if (FirstState.empty()) FirstState = reinterpret_cast<char*>(state);
        std::string message = reinterpret_cast<char*>(text);
        // The text goes into exception messages, so bytes that are not UTF-8 are tried as CP932. A
        // failed conversion costs only this message; the state in brackets is still reported.
        if (!IsValidUtf8(message)) {
            try {
                message = Cp932ToUtf8(message);
            } catch (const Exception&) {
                message = "(unreadable message)";
            }
        }
        if (!all.empty()) all += "; ";
        all += "[" + std::string(reinterpret_cast<char*>(state)) + "] " + message;
    }
    return all;
}

// SQL_SUCCEEDED covers SQL_SUCCESS and SQL_SUCCESS_WITH_INFO only. SQL_NO_DATA counts as a failure
// here, so callers for whom it is a normal answer must test for it before calling. Type and Handle
// must name the handle the failed call worked on, because the diagnostics are read from it.
void Check(SQLRETURN Rc, SQLSMALLINT Type, SQLHANDLE Handle, const std::string& What)
{
    if (SQL_SUCCEEDED(Rc)) return;
    std::string state;
    std::string details = Diagnostics(Type, Handle, state);
    // An invalid handle carries no diagnostic records, so the text is supplied here.
    if (Rc == SQL_INVALID_HANDLE) details = "invalid handle";
    throw EOdbcError(What + (details.empty() ? std::string() : ": " + details), state);
}

std::string Unbraced(const std::string& Value)
{
    std::string v = Trim(Value);
    // The size test also keeps front() and back() away from an empty string. Only one outer pair
    // is removed: "{MDBTools}" gives "MDBTools".
    if (v.size() >= 2 && v.front() == '{' && v.back() == '}') v = v.substr(1, v.size() - 2);
    return v;
}

// The first match wins when a key is repeated. The pointer aims into List, so it holds only while
// that vector lives unchanged.
const TOdbcAttribute* FindAttribute(const std::vector<TOdbcAttribute>& List, const char* Key)
{
    for (const TOdbcAttribute& a : List)
        if (SameText(a.Key, Key)) return &a;
    return nullptr;
}

struct TDriverWanted {
    const char* Name;     // the name a package registers
    const char* Library;  // the driver's library file
    const char* Package;  // what to install when neither is there
    const char* FileKey;  // the connection attribute that names the database file
};

const TDriverWanted SqliteDriver{"SQLite3", "libsqlite3odbc.so", "libsqliteodbc", "Database"};
const TDriverWanted MdbDriver{"MDBTools", "libmdbodbc.so", "odbc-mdbtools", "DBQ"};

// The driver's registered name, else its library's path braced; raises
// when neither is there.
std::string FindDriver(const TDriverWanted& Wanted)
{
    // Remembers the first driver matched by its library while the scan goes on, since a driver
    // registered under the wanted name may still follow and takes precedence.
    std::string byLibrary;
    SQLHENV env = SQL_NULL_HENV;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        // The environment must be told its ODBC version before SQLDrivers may be called on it.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLCHAR name[256];
        SQLCHAR attrs[2048];
        SQLSMALLINT nameLength = 0, attrsLength = 0;
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attrs, sizeof attrs,
                                        &attrsLength))) {
            direction = SQL_FETCH_NEXT;
            const std::string driver = reinterpret_cast<char*>(name);
            if (SameText(driver, Wanted.Name)) {
                SQLFreeHandle(SQL_HANDLE_ENV, env);
                return "{" + driver + "}";
            }
            // Attributes come separated by NUL (or ';' in some builds).
            const std::size_t n = std::min<std::size_t>(std::max<SQLSMALLINT>(attrsLength, 0), sizeof attrs);
            std::string list(reinterpret_cast<char*>(attrs), n);
            // With every NUL turned into ';' the list has the shape of a connection string and the
            // same parser can split it.
            for (char& c : list)
                if (c == '\0') c = ';';
            // rfind from position 0 is a "starts with" test on the file name without its folder:
            // "/usr/lib/odbc/libmdbodbc.so.1" matches the stem "libmdbodbc". A driver name holding
            // '}' is passed over because it could not be braced.
            for (const TOdbcAttribute& a : ParseOdbcConnectionString(list))
                if (SameText(a.Key, "Driver") && byLibrary.empty() &&
                    std::filesystem::path(a.Value).filename().string().rfind(
                        std::filesystem::path(Wanted.Library).stem().string(), 0) == 0 &&
                    driver.find('}') == std::string::npos)
                    byLibrary = "{" + driver + "}";
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    if (!byLibrary.empty()) return byLibrary;
    // Not registered: the driver manager also loads a driver by its path.
    std::vector<std::filesystem::path> folders{"/usr/lib/odbc", "/usr/local/lib/odbc", "/usr/lib64"};
    // The error code overloads keep a missing or unreadable folder from raising; a /usr/lib that
    // cannot be opened simply gives nothing to walk. The loop picks up folders one level down,
    // such as /usr/lib/x86_64-linux-gnu/odbc.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", ec))
        if (entry.is_directory(ec) && std::filesystem::is_directory(entry.path() / "odbc", ec))
            folders.push_back(entry.path() / "odbc");
    // The fixed folders come first in the list, so they win over those found under /usr/lib.
    for (const auto& folder : folders) {
        const std::filesystem::path lib = folder / Wanted.Library;
        if (std::filesystem::exists(lib, ec)) return OdbcBraced(lib.string());
    }
    throw EOdbcError(std::string("No ODBC driver for this database is installed: ") + Wanted.Name +
                     " (package " + Wanted.Package + ")");
}

bool IsAccessDriver(const std::string& Driver)
{
    // Only the beginning is compared, so "Microsoft Access Driver (*.mdb, *.accdb)" qualifies
    // whatever file types follow. A shorter name just compares unequal.
    const std::string prefix = "microsoft access driver";
    return LowerCase(Unbraced(Driver)).compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<TOdbcAttribute> ParseOdbcConnectionString(const std::string& Text)
{
    // Walks the text part by part, with i at the start of the current part.
    // "Driver={A;B};DBQ=/x/y.mdb" gives Driver with "A;B", then DBQ with "/x/y.mdb". Order and
    // repeated keys are kept.
    std::vector<TOdbcAttribute> result;
    std::size_t i = 0;
    while (i < Text.size()) {
        const std::size_t eq = Text.find('=', i);
        const std::size_t semi = Text.find(';', i);
        // A ';' ahead of the next '=' means the current part has no '='. In "foo;DBQ=a" the ';' is
        // at 3 and the '=' at 7, so "foo" is skipped and parsing resumes at 4.
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            // A part without '=' carries nothing.
            if (semi == std::string::npos) break;
            i = semi + 1;
            continue;
        }
        TOdbcAttribute a;
        a.Key = Trim(Text.substr(i, eq - i));
        std::size_t j = eq + 1;
        while (j < Text.size() && Text[j] == ' ') j++;
        if (j < Text.size() && Text[j] == '{') {
            // The first '}' ends the value, which is why OdbcBraced refuses values that hold one.
            // The inner text is kept untrimmed, and anything between the brace and the next ';' is
            // ignored.
            const std::size_t close = Text.find('}', j + 1);
            if (close == std::string::npos) throw EOdbcError("Unclosed brace in the connection string");
            a.Value = Text.substr(j + 1, close - j - 1);
            j = Text.find(';', close);
        } else {
            const std::size_t end = Text.find(';', j);
            a.Value = Trim(Text.substr(j, end == std::string::npos ? std::string::npos : end - j));
            j = end;
        }
        if (!a.Key.empty()) result.push_back(std::move(a));
        // Must come before the step to the next part: npos + 1 wraps to 0 and would start the
        // parse over from the beginning.
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return result;
}

std::string OdbcBraced(const std::string& Value)
{
    // Braces go round every accepted value, even an empty one, and ParseOdbcConnectionString gives
    // the same value back: "a;b" becomes "{a;b}" and is read as "a;b".
    if (Value.find('}') != std::string::npos)
        throw EOdbcError("A connection string value cannot hold \"}\": \"" + Value + "\"");
    return "{" + Value + "}";
}

std::string ResolveOdbcConnectionString(const std::string& Text)
{
    // With MDBTools registered, "Driver={Microsoft Access Driver (*.mdb)};DBQ=/data/a.mdb" becomes
    // "Driver={MDBTools};DBQ=/data/a.mdb". If that file starts with SQLite's header and SQLite3 is
    // registered, the result is "Driver={SQLite3};Database=/data/a.mdb".
    const std::vector<TOdbcAttribute> attrs = ParseOdbcConnectionString(Text);
    const TOdbcAttribute* driver = FindAttribute(attrs, "Driver");
    if (!driver || !IsAccessDriver(driver->Value)) return Text;
    const TOdbcAttribute* dbq = FindAttribute(attrs, "DBQ");
    const std::string file = dbq ? dbq->Value : std::string();
    if (file.empty()) throw EOdbcError("The connection string names no database file (DBQ)");
    // Neither driver reads braced values: a file name holding ';' cannot reach them.
    if (file.find(';') != std::string::npos || file != Trim(file))
        throw EOdbcError("The database driver cannot open a file whose name holds \";\" or ends in blanks: \"" +
                         file + "\"");
    std::ifstream in(file, std::ios::binary);
    // The directory test is needed because opening a directory for reading can succeed on Linux.
    if (!in || std::filesystem::is_directory(file)) throw EOdbcError("Could not find file \"" + file + "\"");
    std::array<char, 16> head{};
    in.read(head.data(), head.size());
    // The signature is 15 characters and a NUL, 16 bytes in all. A file shorter than that, even an
    // empty one, fails the count test and goes to the MDB driver.
    const bool sqlite = in.gcount() == 16 && std::memcmp(head.data(), "SQLite format 3\0", 16) == 0;
    const TDriverWanted& wanted = sqlite ? SqliteDriver : MdbDriver;
    std::string result = "Driver=" + FindDriver(wanted) + ";" + wanted.FileKey + "=" + file;
    // Driver and DBQ are left out because their replacements already head the string; the
    // remaining attributes follow in their order.
    for (const TOdbcAttribute& a : attrs)
        if (!SameText(a.Key, "Driver") && !SameText(a.Key, "DBQ")) result += ";" + a.Key + "=" + OdbcBraced(a.Value);
    return result;
}

// ---- connection ------------------------------------------------------------------------------

TOdbcConnection::TOdbcConnection()
{
    SQLHENV env = SQL_NULL_HENV;
    // Without an environment there is no handle to read diagnostics from, so Check cannot be used
    // here.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw EOdbcError("The ODBC driver manager cannot start");
    FEnv = env;
    Check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, env, "ODBC version");
}

TOdbcConnection::~TOdbcConnection()
{
    // The connection has to go first: ODBC refuses to free an environment that still has one.
    Close();
    if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
}

void TOdbcConnection::Open(const std::string& ConnectionString)
{
    // Opening again drops the earlier connection first, even if the new attempt then fails.
    Close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    Check(SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &dbc), SQL_HANDLE_ENV, FEnv, "Cannot make a connection");
    FDbc = dbc;
    std::string in = ConnectionString;
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // With SQL_DRIVER_NOPROMPT the driver shows no dialog; missing details make the call fail
    // instead.
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                          static_cast<SQLSMALLINT>(in.size()), out, sizeof out, &outLength,
                                          SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        std::string state;
        // The diagnostics belong to dbc, so they are read before the handle is freed.
        const std::string details = Diagnostics(SQL_HANDLE_DBC, dbc, state);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        FDbc = nullptr;
        throw EOdbcError("Cannot connect to the database" + (details.empty() ? std::string() : ": " + details), state);
    }
    // Set only after a successful connect, as Close uses it to decide whether there is anything to
    // disconnect.
    FConnected = true;
}

// Can be called repeatedly. Statements from Execute should be closed before this, since
// SQLDisconnect also frees the statement handles of the connection.
void TOdbcConnection::Close()
{
    if (FDbc) {
        if (FConnected) SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    }
    FDbc = nullptr;
    FConnected = false;
}

std::unique_ptr<TOdbcStatement> TOdbcConnection::Execute(const std::string& Sql)
{
    if (!FConnected) throw EOdbcError("The connection is not open");
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt), SQL_HANDLE_DBC, FDbc, "Cannot make a statement");
    // From here the object owns the handle, so a failing Check further down frees it on the way
    // out. The constructor is private, which rules out std::make_unique.
    std::unique_ptr<TOdbcStatement> result(new TOdbcStatement(*this, stmt));
    std::string text = Sql;
    const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA: a statement that touched no rows; it still has its columns (none).
    if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt, "The query failed");
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(stmt, &count), SQL_HANDLE_STMT, stmt, "The query failed");
    // ODBC numbers columns from 1, while FColumns counts from 0. A statement without a result set
    // has count 0, leaves FColumns empty and makes Fetch answer false.
    for (SQLSMALLINT i = 1; i <= count; i++) {
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        Check(SQLDescribeCol(stmt, i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable),
              SQL_HANDLE_STMT, stmt, "Cannot describe column " + std::to_string(i));
        std::string n = reinterpret_cast<char*>(name);
        if (!IsValidUtf8(n)) {
            try {
                n = Cp932ToUtf8(n);
            } catch (const Exception&) {
                n = "Column" + std::to_string(i);
            }
        }
        result->FColumns.push_back({n, type});
    }
    // FValues and FSizes run parallel to FColumns; ReadColumn writes into them by index without
    // resizing.
    result->FValues.resize(result->FColumns.size());
    result->FSizes.resize(result->FColumns.size());
    SQLLEN rows = -1;
    // On failure FRowCount keeps its -1.
    if (SQL_SUCCEEDED(SQLRowCount(stmt, &rows))) result->FRowCount = rows;
    return result;
}

// ---- statement -------------------------------------------------------------------------------

TOdbcStatement::TOdbcStatement(TOdbcConnection&, void* Stmt) : FStmt(Stmt) {}

TOdbcStatement::~TOdbcStatement()
{
    Close();
}

void TOdbcStatement::Close()
{
    // Clearing the handle makes a second Close harmless and a later Fetch return false. The
    // columns and the last values read stay available.
    if (FStmt) SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
    FStmt = nullptr;
}

bool TOdbcStatement::Fetch()
{
    // SQLFetch on a statement without a result set is an error in ODBC, so that case is answered
    // here.
    if (!FStmt || FColumns.empty()) return false;
    const SQLRETURN rc = SQLFetch(FStmt);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, SQL_HANDLE_STMT, FStmt, "Cannot read the next record");
    // Columns are read from left to right, the order that SQLGetData can demand. After the last
    // row nothing is read, so Value still gives the previous row.
    for (std::size_t i = 0; i < FColumns.size(); i++) ReadColumn(i);
    return true;
}

namespace {

// The bytes of a character or binary column, read in pieces; false for NULL.
bool ReadPieces(SQLHSTMT Stmt, SQLUSMALLINT Col, SQLSMALLINT CType, std::string& Out, const std::string& Name)
{
    Out.clear();
    char buffer[8192];
    // For character data the driver ends each piece with a NUL, so a full buffer brings 8191 bytes
    // of text; binary data uses all 8192.
    const std::size_t terminator = CType == SQL_C_CHAR ? 1 : 0;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(Stmt, Col, CType, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) return true;
        Check(rc, SQL_HANDLE_STMT, Stmt, "Cannot read field \"" + Name + "\"");
        if (indicator == SQL_NULL_DATA) return false;
        const std::size_t room = sizeof buffer - terminator;
        // The indicator tells how many bytes were left before this call, not how many arrived. A
        // text of 20000 bytes reports 20000, 11809 and 3618, and the pieces taken are 8191, 8191
        // and 3618. SQL_NO_TOTAL means the driver cannot tell, and the piece counts as full.
        const std::size_t got = indicator == SQL_NO_TOTAL || indicator < 0 || static_cast<std::size_t>(indicator) > room
                                    ? room
                                    : static_cast<std::size_t>(indicator);
        Out.append(buffer, got);
        if (rc == SQL_SUCCESS) return true;
        // SUCCESS_WITH_INFO: more to come when the piece was truncated (01004).
        if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) <= room) return true;
    }
}

}  // namespace

void TOdbcStatement::ReadColumn(std::size_t Index)
{
    // The type the driver reported for the column selects the C type to ask for, and each branch
    // sets both value and size.
    const TOdbcColumn& column = FColumns[Index];
    const auto col = static_cast<SQLUSMALLINT>(Index + 1);
    const std::string what = "Cannot read field \"" + column.Name + "\"";
    Variant& value = FValues[Index];
    long long& size = FSizes[Index];
    auto setNull = [&] {
        value = Null();
        size = 0;
    };
    SQLLEN indicator = 0;
    switch (column.SqlType) {
    case SQL_BIT: {
        unsigned char b = 0;
        Check(SQLGetData(FStmt, col, SQL_C_BIT, &b, sizeof b, &indicator), SQL_HANDLE_STMT, FStmt, what);
        value = indicator == SQL_NULL_DATA ? Null() : Variant(b != 0);
        size = indicator == SQL_NULL_DATA ? 0 : 1;
        return;
    }
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        // All integer widths are read as 64 bits, then the value itself picks the variant:
        // 2147483647 becomes an int of size 4, 2147483648 a long long of size 8. The size
        // therefore does not follow the column's declared type.
        SQLBIGINT n = 0;
        Check(SQLGetData(FStmt, col, SQL_C_SBIGINT, &n, sizeof n, &indicator), SQL_HANDLE_STMT, FStmt, what);
        if (indicator == SQL_NULL_DATA) {
            setNull();
        } else if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            value = Variant(static_cast<int>(n));
            size = 4;
        } else {
            value = Variant(static_cast<long long>(n));
            size = 8;
        }
        return;
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        // DECIMAL and NUMERIC also arrive as doubles, so their values have double precision.
        double d = 0;
        Check(SQLGetData(FStmt, col, SQL_C_DOUBLE, &d, sizeof d, &indicator), SQL_HANDLE_STMT, FStmt, what);
        value = indicator == SQL_NULL_DATA ? Null() : Variant(d);
        size = indicator == SQL_NULL_DATA ? 0 : 8;
        return;
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME:
    case SQL_TIME: {
        SQL_TIMESTAMP_STRUCT ts{};
        Check(SQLGetData(FStmt, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator), SQL_HANDLE_STMT, FStmt,
              what);
        if (indicator == SQL_NULL_DATA) return setNull();
        // A time converted to a timestamp carries the current date in ODBC, so the date part is
        // ignored and stays 0 for time columns.
        const bool timeOnly = column.SqlType == SQL_TYPE_TIME || column.SqlType == SQL_TIME;
        TDateTime date = 0, time = 0;
        if (!timeOnly && !TryEncodeDate(ts.year, ts.month, ts.day, date))
            throw EOdbcError("Field \"" + column.Name + "\" holds no valid date: " + std::to_string(ts.year) + "-" +
                             std::to_string(ts.month) + "-" + std::to_string(ts.day));
        // The fraction is in billionths of a second; dividing by 1000000 gives milliseconds,
        // 123456789 becoming 123.
        if (!TryEncodeTime(ts.hour, ts.minute, ts.second, static_cast<Word>(ts.fraction / 1000000), time))
            throw EOdbcError("Field \"" + column.Name + "\" holds no valid time");
        // In a TDateTime before 1899-12-30 the days are negative but the fraction still counts
        // forward from midnight. 1899-12-29 06:00 is -1 and 0.25, stored as -1.25; adding would
        // give -0.75, which is 18:00 on the next day.
        value = VarFromDateTime(date < 0 ? date - time : date + time);
        size = 8;
        return;
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        std::string bytes;
        if (!ReadPieces(FStmt, col, SQL_C_BINARY, bytes, column.Name)) return setNull();
        // Zero bytes give an empty variant, distinct from the Null of a missing value. Bounds are
        // inclusive, so three bytes make an array from 0 to 2.
        value = bytes.empty() ? Variant() : VarArrayCreate({0, static_cast<int>(bytes.size()) - 1}, varByte);
        for (std::size_t i = 0; i < bytes.size(); i++)
            value.PutElement(Variant(static_cast<unsigned char>(bytes[i])), static_cast<int>(i));
        size = static_cast<long long>(bytes.size());
        return;
    }
    // Takes the character types and every type not listed above, asking the driver for its text
    // form.
    default: {
        std::string text;
        if (!ReadPieces(FStmt, col, SQL_C_CHAR, text, column.Name)) return setNull();
        // Drivers hand over the bytes as stored: UTF-8, or the Japanese
        // code page of older databases.
        if (!IsValidUtf8(text)) {
            try {
                text = Cp932ToUtf8(text);
            } catch (const Exception&) {
                throw EOdbcError("Field \"" + column.Name + "\" holds text that is neither UTF-8 nor CP932");
            }
        }
        // Measured after the conversion, so it counts UTF-8 bytes, and before the move below,
        // which gives the text away.
        size = static_cast<long long>(text.size());
        value = Variant(std::move(text));
        return;
    }
    }
}
