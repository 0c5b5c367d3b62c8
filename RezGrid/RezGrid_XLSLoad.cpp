// Sheet loading through the spreadsheet automation server: the used range of
// a sheet copied into the table as text, member by member as a late-bound
// client does it.
#include <exception>

#include "ComObj.h"
#include "RezGrid.h"
#include "RezGrid_Automation.h"

namespace {

using rezauto::ColumnLetters;

const char* const ServerProgId = "excel.application";

// Rows and columns count from 1, both ends included. -1 marks a part that did not read, and one
// such part makes the whole address unreadable.
struct TUsedBounds {
    int FirstRow = -1, LastRow = -1, FirstCol = -1, LastCol = -1;
    bool Readable() const { return FirstRow > 0 && LastRow > 0 && FirstCol > 0 && LastCol > 0; }
};

// One letter A..Z gives 1..26, two letters 26 x first + second; anything
// else does not read (-1).
int ColumnNumber(const std::string& Letters)
{
    auto letter = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : c >= 'a' && c <= 'z' ? c - 'a' + 1 : -1; };
    if (Letters.size() == 1) return letter(Letters[0]);
    // "AB" gives 26 * 1 + 2 = 28. Both letters are checked first, since a -1 in the sum could
    // still come out as a positive column: "A1" would give 25.
    if (Letters.size() == 2 && letter(Letters[0]) > 0 && letter(Letters[1]) > 0)
        return 26 * letter(Letters[0]) + letter(Letters[1]);
    return -1;
}

int RowNumber(const std::string& Text)
{
    const int row = StrToIntDef(Text, -1);
    return row >= 1 ? row : -1;
}

std::string DropDollar(const std::string& Part)
{
    return !Part.empty() && Part[0] == '$' ? Part.substr(1) : Part;
}

// "A$1" (its leading "$" already dropped): the letters before "$", the row after it.
void ParseCell(const std::string& Part, int& Row, int& Col)
{
    // "B$12" splits into column 2 and row 12. Without a "$" the whole part is tried as letters and
    // the row is -1, so the bounds cannot be readable.
    const std::size_t dollar = Part.find('$');
    Col = ColumnNumber(Part.substr(0, dollar));
    Row = dollar == std::string::npos ? -1 : RowNumber(Part.substr(dollar + 1));
}

// "$B$2:$D$5" gives rows 2 to 5 and columns 2 to 4. A part that does not read leaves its -1 for
// the caller to test instead of raising an exception.
TUsedBounds ParseUsedAddress(const std::string& Address)
{
    TUsedBounds b;
    const std::size_t colon = Address.find(':');
    if (colon == std::string::npos) {
        // A single cell stands for itself, wherever it is.
        ParseCell(DropDollar(Address), b.FirstRow, b.FirstCol);
        b.LastRow = b.FirstRow;
        b.LastCol = b.FirstCol;
        return b;
    }
    const std::string first = DropDollar(Address.substr(0, colon));
    const std::string last = DropDollar(Address.substr(colon + 1));
    // With its leading "$" gone, a cell such as "A$1" still has the one before its row, while a
    // whole row is down to its bare number.
    if (first.find('$') == std::string::npos) {
        // Whole rows: "$1:$3".
        b.FirstRow = RowNumber(first);
        b.LastRow = RowNumber(last);
        b.FirstCol = 1;
        b.LastCol = 256;
        return b;
    }
    ParseCell(first, b.FirstRow, b.FirstCol);
    ParseCell(last, b.LastRow, b.LastCol);
    return b;
}

// Gives a failed start one message of the grid's own. Both callers do this before their try block,
// so when it throws there is no server to quit and no cell has been touched.
Variant StartServer()
{
    try {
        return CreateOleObject(ServerProgId);
    } catch (const Exception&) {
        throw EZozUruvIrado("Excel OLE server not found");
    }
}

// Quit, then forget the server. A failure of Quit is passed on only when
// nothing failed before it.
void QuitServer(Variant& Server, bool Failing)
{
    try {
        Server.OleProcedure("Quit");
    } catch (const Exception&) {
        Server = Unassigned();
        if (!Failing) throw;
        return;
    }
    Server = Unassigned();
}

}  // namespace

void TRezUzevirOraz::LoadFromXLS(const std::string& FileName)
{
    // The empty name selects the sheet that is active when the book opens.
    LoadFromXLSSheet(FileName, "");
}

// An exception inside the load is kept in failure rather than let out at once, so that the counts
// are put back, the server quits and the cell notifications run before the caller sees it.
void TRezUzevirOraz::LoadFromXLSSheet(const std::string& FileName, const std::string& SheetName)
{
    TBusyCursor busy;
    Variant server = StartServer();

    const int oldCols = ColCount(), oldRows = RowCount();
    const int fixedCols = FixedCols(), fixedRows = FixedRows();
    std::exception_ptr failure;
    try {
        Variant book = server.OlePropertyGet("WorkBooks").OleFunction("Open", FileName);
        Variant sheet;
        if (SheetName.empty()) {
            sheet = book.OlePropertyGet("ActiveSheet");
        } else {
            const int count = book.OlePropertyGet("Sheets").OlePropertyGet("Count").AsInteger();
            // The last sheet of that exact name wins.
            for (int i = 1; i <= count; i++) {
                Variant s = book.OlePropertyGet("Sheets", i);
                if (VarToStr(s.OlePropertyGet("Name")) == SheetName) sheet = s;
            }
            if (VarIsClear(sheet)) throw EZozUruvIrado("Excel worksheet " + SheetName + " not found");
        }

        const std::string address = VarToStr(sheet.OlePropertyGet("UsedRange").OlePropertyGet("Address"));
        const TUsedBounds b = ParseUsedAddress(address);
        // An address that does not read loads nothing rather than a wrong rectangle.
        if (b.Readable() && b.LastCol >= b.FirstCol && b.LastRow >= b.FirstRow) {
            SetColCount(b.LastCol - b.FirstCol + 1);
            SetRowCount(b.LastRow - b.FirstRow + 1);
            const std::string range = ColumnLetters(b.FirstCol) + IntToStr(b.FirstRow) + ":" +
                                      ColumnLetters(b.LastCol) + IntToStr(b.LastRow);
            const Variant values = sheet.OlePropertyGet("Range", range).OlePropertyGet("Value");

            int colOffset = 0, rowOffset = 0;
            // Outside a sheet switch the fixed rows and columns stay and the data goes beside
            // them: 3 used columns with 1 fixed make 4, and the first value lands in column 1.
            // During a switch the offsets are 0 and the data fills the table from its corner.
            if (!FSheetSwitching) {
                colOffset = fixedCols;
                rowOffset = fixedRows;
                SetColCount(ColCount() + colOffset);
                SetRowCount(RowCount() + rowOffset);
                if (ColCount() > fixedCols) SetFixedCols(fixedCols);
                if (RowCount() > fixedRows) SetFixedRows(fixedRows);
            }

            // A range of one cell gives a plain value instead of an array; bounds of 1 to 1 let
            // the same loops read it once. An array is asked for its own bounds, so the loops do
            // not assume where it starts.
            const bool isArray = VarIsArray(values);
            const int rowLow = isArray ? VarArrayLowBound(values, 1) : 1;
            const int rowHigh = isArray ? VarArrayHighBound(values, 1) : 1;
            const int colLow = isArray ? VarArrayLowBound(values, 2) : 1;
            const int colHigh = isArray ? VarArrayHighBound(values, 2) : 1;
            for (int i = 1; i <= RowCount() - rowOffset && rowLow + i - 1 <= rowHigh; i++)
                for (int j = 1; j <= ColCount() - colOffset && colLow + j - 1 <= colHigh; j++) {
                    const Variant v = isArray ? values.GetElement(rowLow + i - 1, colLow + j - 1) : values;
                    // The mask takes off the array and by-reference flags, leaving the bare type
                    // to compare. Empty cells, error values and objects are passed over; a Null is
                    // loaded as empty text.
                    const TVarType type = VarType(v) & varTypeMask;
                    if (type == varEmpty || type == varError || type == varDispatch || type == varUnknown) continue;
                    LoadCell(colOffset + j - 1, rowOffset + i - 1, type == varNull ? std::string() : VarToStr(v));
                }
        }
        book.OleProcedure("Close", NamedParm("SaveChanges", false));
    } catch (...) {
        failure = std::current_exception();
        // The table keeps the counts it had.
        SetColCount(oldCols);
        SetRowCount(oldRows);
        SetFixedCols(fixedCols);
        SetFixedRows(fixedRows);
    }
    try {
        // Told of an earlier failure, QuitServer swallows its own, so the first one is the one
        // rethrown below.
        QuitServer(server, failure != nullptr);
    } catch (...) {
        failure = std::current_exception();
    }
    busy.Restore();
    CellsChanged(Rect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
    if (failure) std::rethrow_exception(failure);
}

// Lists worksheets alone, whereas LoadFromXLSSheet searches Sheets, which also holds chart sheets.
// The caller owns the list.
std::unique_ptr<TStringList> TRezUzevirOraz::GetXLSSheets(const std::string& FileName)
{
    TBusyCursor busy;
    Variant server = StartServer();
    std::unique_ptr<TStringList> list;
    try {
        Variant book = server.OlePropertyGet("WorkBooks").OleFunction("Open", FileName);
        list = std::make_unique<TStringList>();
        Variant sheets = book.OlePropertyGet("WorkSheets");
        const int count = sheets.OlePropertyGet("Count").AsInteger();
        for (int i = 1; i <= count; i++) list->Add(VarToStr(sheets.OleFunction("item", i).OlePropertyGet("Name")));
        // Closed unsaved before the server quits: nothing is written.
        book.OleProcedure("Close", NamedParm("SaveChanges", false));
    } catch (...) {
        QuitServer(server, true);
        throw;
    }
    // Outside the try block, so that a failing Quit is reported without a second Quit in the
    // handler.
    QuitServer(server, false);
    return list;
}
