// Import of a database table or query through the database automation
// servers: field names into the last fixed row, records below it.
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>

#include "ComObj.h"
#include "RezGrid.h"

namespace {

// Shortest text that reads back as the same double; plain decimals from
// 1e-7 to 1e21, exponent form outside.
std::string NumberText(double Value)
{
    if (std::isnan(Value)) return "NaN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Value == 0) return "0";
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific);
    const std::string sci(buffer, r.ptr);
    // "-d.dddde+XX": the digits and the exponent.
    const bool negative = sci[0] == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; i++)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string text;
    if (exponent >= 21 || exponent < -7) {
        text = digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        text += (exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
        text = digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return negative ? "-" + text : text;
}

// A field's value as the grid stores it: numbers shortest, dates as
// yyyy/mm/dd (with hh:nn:ss when not midnight), Booleans True/False, text
// as it is; binary values and nulls give nothing.
std::string FieldText(const Variant& V)
{
    switch (VarType(V)) {
    case varEmpty:
    case varNull:
        return std::string();
    case varSingle:
        return NumberText(static_cast<double>(std::get<float>(V.Value())));
    case varDouble:
        return NumberText(V.AsDouble());
    case varBoolean:
        return V.AsBoolean() ? "True" : "False";
    case varDate: {
        const TDateTime t = V.AsDateTime();
        Word h = 0, n = 0, s = 0, ms = 0;
        DecodeTime(t, h, n, s, ms);
        const std::string date = FormatDateTime("yyyy/mm/dd", t);
        return h || n || s ? date + " " + FormatDateTime("hh:nn:ss", t) : date;
    }
    default:
        if (VarIsArray(V)) return std::string();
        return VarToStr(V);
    }
}

// Closes Object; its failure counts only when nothing failed before.
void CloseObject(Variant& Object, std::exception_ptr& Failure)
{
    try {
        if (!VarIsClear(Object)) Object.OleProcedure("Close");
    } catch (...) {
        if (!Failure) Failure = std::current_exception();
    }
    Object = Unassigned();
}

}  // namespace

void TRezUzevirOraz::LoadFromMDBTable(const std::string& DbFile, const std::string& Table)
{
    // Pasted into the query, a name holding the closing bracket could end
    // the identifier and add SQL of its own.
    if (Table.empty() || Table.find(']') != std::string::npos)
        throw EZozUruvIrado("Not a table name: \"" + Table + "\"");
    LoadFromMDBSQL(DbFile, "SELECT * FROM [" + Table + "]");
}

void TRezUzevirOraz::LoadFromMDBSQL(const std::string& DbFile, const std::string& Sql)
{
    // A "}" would end the braced value and let the name add attributes.
    if (DbFile.find('}') != std::string::npos)
        throw EZozUruvIrado("A database file name cannot hold \"}\": \"" + DbFile + "\"");
    Variant connection, records;
    std::exception_ptr failure;
    try {
        connection = CreateOleObject("ADODB.Connection");
        connection.OleProcedure("Open", "Driver={Microsoft Access Driver (*.mdb)};DBQ={" + DbFile + "}");
        records = CreateOleObject("ADODB.RecordSet");
        records.OlePropertySet("ActiveConnection", connection);
        records.OleProcedure("Open", Sql);

        Variant fields = records.OlePropertyGet("Fields");
        const int n = fields.OlePropertyGet("Count").AsInteger();
        const int fixedCols = FixedCols(), fixedRows = FixedRows();
        // Columns cut off are emptied for the same reason as the rows below.
        if (n + fixedCols < ColCount()) ClearCols(n + fixedCols, ColCount() - n - fixedCols);
        SetColCount(n + fixedCols);
        // Field objects follow the current record: fetched once, read per row.
        std::vector<Variant> field;
        for (int i = 0; i < n; i++) field.push_back(fields.OlePropertyGet("Item", i));
        if (fixedRows > 0)
            for (int i = 0; i < n; i++) SetCells(fixedCols + i, fixedRows - 1, VarToStr(field[i].OlePropertyGet("Name")));
        const long long count = records.OlePropertyGet("RecordCount").AsInt64();
        if (count > 0) SetRowCount(static_cast<int>(std::min<long long>(fixedRows + count, INT_MAX)));
        int row = fixedRows;
        while (!records.OlePropertyGet("Eof").AsBoolean()) {
            if (row >= RowCount()) SetRowCount(row + 1);
            for (int i = 0; i < n; i++) {
                const bool filled = field[i].OlePropertyGet("ActualSize").AsInt64() > 0;
                LoadCell(fixedCols + i, row, filled ? FieldText(field[i].OlePropertyGet("Value")) : std::string());
            }
            records.OleProcedure("MoveNext");
            row++;
        }
        // The count is only a hint (drivers that cannot count answer -1): the
        // table ends at the last record read. The rows cut off are emptied, or a
        // larger row count would show the previous import again.
        // Without records one empty row stays, or only the fixed rows where
        // the table keeps a fixed row on its own.
        const int body = std::max(row, FixedRowAlways() ? fixedRows : fixedRows + 1);
        if (body < RowCount()) {
            ClearRows(body, RowCount() - body);
            SetRowCount(body);
        }
        if (row == fixedRows && RowCount() > fixedRows) ClearRows(fixedRows, 1);
    } catch (...) {
        failure = std::current_exception();
    }
    CloseObject(records, failure);
    CloseObject(connection, failure);
    CellsChanged(Rect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
    if (failure) std::rethrow_exception(failure);
}
