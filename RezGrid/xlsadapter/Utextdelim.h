// Delimited text (comma, semicolon, tab or another one-byte delimiter) read into
// and written from the active sheet of a workbook. The text is CP932 on the
// stream, as the table's own CSV files are.
#pragma once

#include <vector>

#include "Classes.h"
#include "UWbMessages.h"

class TExcelFile;

enum XLSColumnImportTypes {
    xct_general,  // typed by the workbook's rules for entered text
    xct_text,     // stored unchanged as text
    xct_skip,     // not stored
};

// Writes Range (1-based, inclusive) of the active sheet: each cell as the sheet
// shows it, quoted when it holds the delimiter, a quote, CR or LF; every line,
// the last too, ends with CR LF. A character that CP932 cannot hold raises
// ECodePageError and nothing of that line is written.
void SaveRangeAsTextDelim(TStream& OutStream, TExcelFile& Workbook, char Delimiter,
                          const TXlsCellRange& Range);
// The same from A1 to the sheet's last used row and column.
void SaveAsTextDelim(TStream& OutStream, TExcelFile& Workbook, char Delimiter);

// Reads the rest of Stream into the active sheet from (FirstRow, FirstCol).
// ColumnFormats, indexed from FirstCol, says how each column is stored; columns
// beyond it are typed. CR LF, LF CR, LF and a lone CR each end a line; text
// after a closing quote joins the quoted field. Bytes that are not CP932 raise
// ECodePageError before any cell is written.
void LoadFromTextDelim(TStream& Stream, TExcelFile& Workbook, char Delimiter, Integer FirstRow,
                       Integer FirstCol, const std::vector<XLSColumnImportTypes>& ColumnFormats = {});
