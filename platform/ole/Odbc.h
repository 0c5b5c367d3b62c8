// Database access through the system's ODBC driver manager (unixODBC): one
// connection, one statement at a time, values as variants. Used by the
// in-process "ADODB" automation servers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComObj.h"
#include "Variants.h"

// A failure of the driver manager or a driver; the message carries the
// driver's diagnostics ("[SQLSTATE] text").
class EOdbcError : public EOleSysError {
public:
    EOdbcError(std::string Message, std::string SqlState = std::string())
        : EOleSysError(std::move(Message), DISP_E_EXCEPTION), FSqlState(std::move(SqlState)) {}
    const std::string& SqlState() const noexcept { return FSqlState; }

private:
    std::string FSqlState;
};

// Key=value pairs of an ODBC connection string; braced values may hold ';'.
struct TOdbcAttribute {
    std::string Key;
    std::string Value;
};
std::vector<TOdbcAttribute> ParseOdbcConnectionString(const std::string& Text);
// The value braced when it needs it; EOdbcError for a value holding '}'.
std::string OdbcBraced(const std::string& Value);

// The connection string that reaches a real driver: an Access driver name
// is served by the SQLite driver for a file starting with SQLite's header and
// by the MDB Tools driver otherwise; drivers are looked up by registered name,
// then by library file. Any other string passes unchanged.
std::string ResolveOdbcConnectionString(const std::string& Text);

class TOdbcStatement;

class TOdbcConnection {
public:
    TOdbcConnection();
    ~TOdbcConnection();
    TOdbcConnection(const TOdbcConnection&) = delete;
    TOdbcConnection& operator=(const TOdbcConnection&) = delete;

    // ConnectionString is given to the driver manager as it is.
    void Open(const std::string& ConnectionString);
    void Close();
    bool Connected() const { return FConnected; }
    // Runs Sql; the statement's rows are read before the next Execute.
    std::unique_ptr<TOdbcStatement> Execute(const std::string& Sql);

private:
    friend class TOdbcStatement;
    void* FEnv = nullptr;
    void* FDbc = nullptr;
    bool FConnected = false;
};

struct TOdbcColumn {
    std::string Name;
    int SqlType = 0;  // SQL_* type code the driver reports
};

class TOdbcStatement {
public:
    ~TOdbcStatement();
    TOdbcStatement(const TOdbcStatement&) = delete;
    TOdbcStatement& operator=(const TOdbcStatement&) = delete;

    const std::vector<TOdbcColumn>& Columns() const { return FColumns; }
    // The driver's row count; -1 when it cannot tell (usual for a SELECT).
    long long RowCount() const { return FRowCount; }
    // Moves to the next row and reads its values; false past the last.
    bool Fetch();
    // The current row's value of column Index (from 0): null for SQL NULL;
    // integers, doubles, Booleans, dates and UTF-8 text; binary columns as
    // a byte array. Size is the value's length in bytes (0 for null).
    const Variant& Value(std::size_t Index) const { return FValues.at(Index); }
    long long Size(std::size_t Index) const { return FSizes.at(Index); }
    void Close();

private:
    friend class TOdbcConnection;
    TOdbcStatement(TOdbcConnection& Connection, void* Stmt);
    void ReadColumn(std::size_t Index);

    void* FStmt = nullptr;
    std::vector<TOdbcColumn> FColumns;
    std::vector<Variant> FValues;
    std::vector<long long> FSizes;
    long long FRowCount = -1;
};
