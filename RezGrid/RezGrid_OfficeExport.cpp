// Export into a spreadsheet or a word-processor document through their
// automation servers, member by member as a late-bound client does it; and
// the form scaling of the grid's own fonts.
#include <exception>

#include "ComObj.h"
#include "Graphics.h"
#include "RezGrid.h"
#include "RezGrid_Automation.h"
#include "Reveduz.h"

namespace {

// The most a BIFF8 sheet holds, and what two column letters can name.
constexpr int MaxSheetRows = 65536;
constexpr int MaxSheetCols = 256;

// Holds the automation object together with whether it was running before the export, which
// decides in Release whether the application quits.
struct TServer {
    Variant App;
    bool WasRunning = false;
};

// The running instance, else a new one; Missing is raised when neither is had.
TServer Attach(const char* ProgId, const char* Missing, TBusyCursor& Busy)
{
    TServer s;
    try {
        // A failure here only means that no instance could be reached, so it is swallowed and a
        // new instance is tried.
        s.App = GetActiveOleObject(ProgId);
        s.WasRunning = true;
        return s;
    } catch (const Exception&) {
    }
    try {
        s.App = CreateOleObject(ProgId);
    } catch (const Exception&) {
        // The cursor goes back here because the callers restore it only after the export itself,
        // which this error never reaches.
        Busy.Restore();
        throw EZozUruvIrado(Missing);
    }
    return s;
}

// An instance started here quits; its failure counts only when nothing failed before.
void Release(TServer& Server, std::exception_ptr& Failure)
{
    if (!Server.WasRunning) {
        try {
            Server.App.OleProcedure("Quit");
        } catch (...) {
            if (!Failure) Failure = std::current_exception();
        }
    }
    // The reference is let go in both cases; an instance that was already running stays open.
    Server.App = Unassigned();
}

}  // namespace

// The empty sheet name sends SaveXLS to a new or the active workbook instead of the file's own
// sheets.
void TRezUzevirOraz::SaveToXLS(const std::string& FileName, bool NewWorkbook)
{
    SaveXLS(FileName, "", NewWorkbook);
}

// NewWorkbook matters only when the sheet name is empty, so an empty name here gives a new
// workbook.
void TRezUzevirOraz::SaveToXLSSheet(const std::string& FileName, const std::string& SheetName)
{
    SaveXLS(FileName, SheetName, true);
}

// Checks the size, attaches to the server, picks workbook and sheet, gathers the cell texts in one
// array and hands that over in a single assignment. An error after attaching is kept in failure
// until the server is released and the cursor restored, and is raised again last.
void TRezUzevirOraz::SaveXLS(const std::string& FileName, const std::string& SheetName, bool NewWorkbook)
{
    // Without the fixed cells the export starts past them: 10 rows with 1 fixed give r0 = 1 and
    // rows = 9.
    const int r0 = FSaveFixedCells ? 0 : FixedRows();
    const int c0 = FSaveFixedCells ? 0 : FixedCols();
    const int rows = RowCount() - r0, cols = ColCount() - c0;
    // Past these the range address and the file format give out: say so
    // before anything is written.
    if (cols > MaxSheetCols)
        throw EZozUruvIrado("A sheet holds at most " + std::to_string(MaxSheetCols) + " columns; the table exports " +
                            std::to_string(cols));
    if (rows > MaxSheetRows)
        throw EZozUruvIrado("A sheet holds at most " + std::to_string(MaxSheetRows) + " rows; the table exports " +
                            std::to_string(rows));

    TBusyCursor busy;
    TServer server = Attach("excel.application", "Excel OLE server not found", busy);
    std::exception_ptr failure;
    try {
        Variant books = server.App.OlePropertyGet("WorkBooks");
        Variant book, sheet;
        bool saveInPlace = false;
        int startRow = 1;
        if (SheetName.empty()) {
            if (NewWorkbook || books.OlePropertyGet("Count").AsInteger() == 0) {
                book = books.OleFunction("Add");
                sheet = book.OlePropertyGet("Sheets", 1);
            } else {
                book = server.App.OlePropertyGet("ActiveWorkBook");
                sheet = book.OlePropertyGet("ActiveSheet");
                // In the active workbook the table starts at the row of the active cell, though
                // still in column A; in the other cases it starts at row 1.
                startRow = server.App.OlePropertyGet("ActiveCell").OlePropertyGet("Row").AsInteger();
            }
        } else {
            // A file that does not open is reported, never replaced by a new workbook.
            try {
                if (FileExists(FileName)) {
                    book = books.OleFunction("Open", FileName);
                    saveInPlace = true;
                } else {
                    book = books.OleFunction("Add");
                }
            } catch (const Exception& e) {
                throw EZozUruvIrado("The workbook \"" + FileName + "\" cannot be opened: " + e.Message());
            }
            const int count = book.OlePropertyGet("Sheets").OlePropertyGet("Count").AsInteger();
            // Sheets are numbered from 1, and the loop ends once a sheet of that name is found.
            for (int i = 1; i <= count && VarIsClear(sheet); i++) {
                Variant s = book.OlePropertyGet("Sheets", i);
                if (VarToStr(s.OlePropertyGet("Name")) == SheetName) sheet = s;
            }
            if (VarIsClear(sheet)) {
                sheet = book.OlePropertyGet("WorkSheets").OleFunction("Add");
                sheet.OlePropertySet("Name", SheetName);
            }
        }
        // The start row is known only after the server is attached, hence this second check. From
        // row 60000 a table of 5537 rows ends exactly at 65536 and passes; one more row is
        // refused. Raised inside the try, it still lets the server be released.
        if (rows + startRow - 1 > MaxSheetRows)
            throw EZozUruvIrado("The table's " + std::to_string(rows) + " rows do not fit below row " +
                                std::to_string(startRow));

        // A table without cells has no range to write, but the workbook is saved all the same.
        if (rows > 0 && cols > 0) {
            Variant values = VarArrayCreate({0, rows - 1, 0, cols - 1}, varVariant);
            ExportNotification(esExportStart, -1);
            for (int r = r0; r < RowCount(); r++) {
                ExportNotification(esExportNewRow, r);
                for (int c = c0; c < ColCount(); c++) {
                    std::string s = SaveCell(RemapCol(c), r);
                    LineFeedsToXLS(s);
                    // The array counts from 0 whatever was left out, so the first exported row and
                    // column are subtracted.
                    values.PutElement(Variant(std::move(s)), r - r0, c - c0);
                }
            }
            ExportNotification(esExportDone, -1);
            // With 3 columns and 9 rows from row 5 the address is A5:C13, the same size as the
            // array.
            const std::string address = "A" + std::to_string(startRow) + ":" + rezauto::ColumnLetters(cols) +
                                        std::to_string(startRow + rows - 1);
            sheet.OlePropertyGet("Range", address).OlePropertySet("Value", values);
        }
        // A workbook opened from the file is saved where it is; the others take the file name
        // given.
        if (saveInPlace)
            book.OleProcedure("Save");
        else
            book.OleProcedure("SaveAs", FileName);
    } catch (...) {
        failure = std::current_exception();
    }
    Release(server, failure);
    busy.Restore();
    if (failure) std::rethrow_exception(failure);
}

void TRezUzevirOraz::SaveToDOC(const std::string& FileName, bool NewDocument)
{
    SaveToDOCInt(FileName, "", NewDocument, false);
}

// With Append set the file itself is opened, so the NewDocument argument has no effect.
void TRezUzevirOraz::AppendToDoc(const std::string& FileName, const std::string& Bookmark)
{
    SaveToDOCInt(FileName, Bookmark, false, true);
}

// Opens or picks a document, types the grid's text at the selection, adds a table at the chosen
// range and fills it cell by cell. Errors are held back as in SaveXLS, so that the server is
// released before they go on to the caller.
void TRezUzevirOraz::SaveToDOCInt(const std::string& FileName, const std::string& Bookmark, bool NewDocument,
                                  bool Append)
{
    TBusyCursor busy;
    TServer server = Attach("word.application", "Word OLE server not found", busy);
    std::exception_ptr failure;
    try {
        Variant documents = server.App.OlePropertyGet("Documents");
        Variant doc;
        if (Append)
            doc = documents.OleFunction("Open", FileName);
        else if (NewDocument || documents.OlePropertyGet("Count").AsInteger() == 0)
            doc = documents.OleFunction("Add");
        else
            doc = server.App.OlePropertyGet("ActiveDocument");
        doc.OlePropertySet("ShowSpellingErrors", false);
        Variant selection = server.App.OlePropertyGet("Selection");
        selection.OleProcedure("TypeText", Text());
        selection.OleProcedure("TypeParaGraph");

        Variant range;
        // The bookmark is looked for first, so a missing one falls through to the end of the
        // document instead of failing.
        if (Append && !Bookmark.empty() &&
            doc.OlePropertyGet("Bookmarks").OleFunction("Exists", Bookmark).AsBoolean()) {
            range = doc.OleFunction("Goto", NamedParm("What", -1), NamedParm("Name", Bookmark));
        } else if (Append) {
            doc.OlePropertyGet("Paragraphs").OleProcedure("Add");
            selection.OleProcedure("Goto", NamedParm("What", 3), NamedParm("Which", -1));
            // The position is read after the jump and used for both ends, so the range is empty
            // and the table replaces no text.
            const Variant end = selection.OlePropertyGet("End");
            range = doc.OleFunction("Range", NamedParm("Start", end), NamedParm("End", end));
        } else {
            // An empty range at 0 puts the table at the very start of the document.
            range = doc.OleFunction("Range", NamedParm("Start", 0), NamedParm("End", 0));
        }

        // The table takes the shown rows and columns with the fixed ones included; FSaveFixedCells
        // is not looked at here.
        Variant table = doc.OlePropertyGet("Tables").OleFunction("Add", range, NamedParm("NumRows", RowCount()),
                                                                  NamedParm("NumColumns", ColCount()));
        for (int r = 1; r <= RowCount(); r++)
            for (int c = 1; c <= ColCount(); c++) {
                Variant cell = table.OleFunction("Cell", NamedParm("Row", r), NamedParm("Column", c));
                // The table counts cells from 1 and the grid from 0, so cell 1, 1 receives grid
                // cell 0, 0.
                cell.OlePropertyGet("Range").OleProcedure("InsertAfter", SaveCell(RemapCol(c - 1), r - 1));
                // The mask keeps the low byte, which carries the horizontal alignment, and drops
                // any other bits before the cast.
                const auto align = static_cast<TAlignment>(GetCellAlignment(c - 1, r - 1) & 0xFF);
                // Only right and centre are set; other cells keep the alignment the new table gave
                // them.
                if (align == taRightJustify || align == taCenter)
                    cell.OlePropertyGet("Range").OlePropertyGet("ParagraphFormat").OlePropertySet(
                        "Alignment", align == taRightJustify ? 2 : 1);
            }
        doc.OleProcedure("SaveAs", FileName);
    } catch (...) {
        failure = std::current_exception();
    }
    Release(server, failure);
    busy.Restore();
    if (failure) std::rethrow_exception(failure);
}

void TRezUzevirOraz::ChangeScale(int M, int D)
{
    TBaseGrid::ChangeScale(M, D);
    // Equal values would change nothing, and D is the divisor, so 0 must not get through. Scaling
    // by 120 over 96 turns size 8 into 10.
    if (M != D && D != 0) {
        FFixedFont->SetSize(MulDiv(FFixedFont->Size(), M, D));
        FActiveCellFont->SetSize(MulDiv(FActiveCellFont->Size(), M, D));
    }
}
