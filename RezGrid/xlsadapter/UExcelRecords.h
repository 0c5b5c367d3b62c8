// The in-memory workbook stream: the globals followed by one section per
// sheet. Splits a stream into sections on load, writes them back with the
// sheet offsets recomputed, and carries the changes that touch every sheet.
#pragma once

#include <memory>
#include <vector>

#include "UXlsChart.h"
#include "UXlsSheet.h"
#include "UXlsWorkbookGlobals.h"

// The sheet sections in stream order (owning).
class TSheetList : public TObject {
public:
    Integer Count() const { return static_cast<Integer>(FList.size()); }
    TSheet* Items(Integer Index) const;
    void Add(std::unique_ptr<TSheet> Sheet);
    void Insert(Integer Index, std::unique_ptr<TSheet> Sheet);
    void Clear() { FList.clear(); }

    // Removes up to SheetCount sheets at SheetIndex, stopping at the end of the list.
    void DeleteSheets(Integer SheetIndex, Integer SheetCount);
    void SaveToStream(TStream& Stream, bool Flag);

private:
    std::vector<std::unique_ptr<TSheet>> FList;
};

class TWorkbook : public TObject {
public:
    TWorkbook();
    ~TWorkbook() override;
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    TWorkbookGlobals& Globals() { return *FGlobals; }
    TSheetList& Sheets() { return FSheets; }

    // Reads a whole workbook stream from its beginning. A stream that is not
    // BIFF8, is damaged or ends inside a section raises EExcelException.
    // A stream without a sheet is refused: as "The file ... is invalid" when
    // FileName names where it came from.
    void LoadFromStream(TStream& Stream, const std::string& FileName = std::string());
    // Flag: the recalculation mark, passed to every record.
    void SaveToStream(TStream& Stream, bool Flag);
    // The globals with the entry of one sheet and that sheet's cells inside Range.
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range);

    // Sheets count from 0.
    Integer GetActiveSheet() const;
    void SetActiveSheet(Integer Index);
    bool IsWorksheet(Integer Index) const;
    TWorkSheet* GetWorkSheets(Integer Index) const;  // raises for other sheet kinds

    // CopyFrom < 0 inserts new empty worksheets.
    void InsertSheets(Integer CopyFrom, Integer BeforeSheet, Integer SheetCount);
    void DeleteSheets(Integer SheetIndex, Integer SheetCount);
    void InsertAndCopyRowsAndCols(Integer SheetNo, Integer FirstRow, Integer LastRow, Integer DestRow,
                                  Integer RowCount, Integer FirstCol, Integer LastCol, Integer DestCol,
                                  Integer ColCount, bool OnlyFormulas);
    void DeleteRowsAndCols(Integer SheetNo, Word Row, Word RowCount, Word Col, Word ColCount);
    void InsertHPageBreak(Integer SheetIndex, Word Row);
    void InsertVPageBreak(Integer SheetIndex, Word Col);
    void RestoreObjectCoords(Integer SheetIndex);

    // Gives every sheet without a code name one made from its name (only in
    // workbooks with macros, whose code needs them).
    void FixCodeNames();

    // The most sheets a workbook holds: sheet numbers are 16-bit in the file.
    static constexpr Integer MaxSheets = 65535;

private:
    void CheckSheetIndex(Integer Index, Integer Min, Integer Max) const;
    // The first visible sheet from Index on, else the last one before it.
    Integer NearestVisibleSheet(Integer Index) const;
    // Drops unused strings and checks the sheet count and visibility rules.
    void PrepareSave();

    std::unique_ptr<TWorkbookGlobals> FGlobals;  // declared first: the sheets' cells point into its strings
    TSheetList FSheets;
};
