// The cell store of one worksheet: a list indexed by row whose entries are the
// row's cell records sorted by column, beside the ROW records. Reads and
// writes values and formats, keeps the ROW records' column bounds, inserts,
// copies and deletes rows and columns, and writes the cell block (DIMENSIONS,
// then ROW and cell records in blocks of 32 rows). Also the list of range
// entries (merged cells and the like) of a sheet.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "UXlsColInfo.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlspackedcells.h"
#include "Uxlssst.h"

class TFormulaRecord;
class TRangeEntry;
class TWorkbookGlobals;

// Base of the row-indexed lists: entry i holds the records of row i (null
// for a row without any). Rows read from a file stay packed until something
// asks for their records.
class TBaseRowColList : public TObject {
public:
    explicit TBaseRowColList(TSST* aSST = nullptr) : FPacked(aSST) {}

    Integer Count() const { return static_cast<Integer>(FRows.size()); }
    // The records of Row; null for an empty row or one beyond the list. A
    // packed row gets its records now.
    TCellRecordList* Items(Integer Row) const;
    // Adds the record to its row's list, padding with empty rows.
    void AddRecord(std::unique_ptr<TCellRecord> Record, Integer Row);
    void Clear();
    // Whether Row holds a cell, without making records for it.
    bool RowHasCells(Integer Row) const;
    // The highest column holding a cell of Row, -1 for none.
    Integer LastColumn(Integer Row) const;
    const TPackedCells& Packed() const { return FPacked; }
    // Every packed row gets its records.
    void MakeAllRecords() const;
    // Loading: keeps the plain cell record at the reader's position packed;
    // false (reader unmoved) when it takes the general way.
    bool TakePackedRecord(TRecordReader& Records);
    void ReserveRows(Integer Rows)
    {
        if (Rows > 0) FRows.reserve(static_cast<std::size_t>(Rows));
        FPacked.ReserveRows(Rows);
    }

protected:
    TCellRecordList& RowList(Integer Row);  // made when missing
    // Drops the rows from Count on.
    void SetRowCount(Integer Count);
    mutable std::vector<std::unique_ptr<TCellRecordList>> FRows;
    mutable TPackedCells FPacked;
};

// Height of a cell's text in twips and width in 1/256 of a character. This
// system does not lay text out: rows measure 255 and columns 0.
class THeightCalc {
public:
    virtual ~THeightCalc() = default;
    virtual Integer CalcCellHeight(Integer XF, const Variant& Value) const;
};

class TColWidthCalc {
public:
    virtual ~TColWidthCalc() = default;
    virtual Integer CalcCellWidth(Integer XF, const Variant& Value) const;
};

class TCellList : public TBaseRowColList {
public:
    // All borrowed: the workbook's strings, the sheet's ROW records and column
    // information, and the globals that formulas find sheets and names in
    // (may be null: formulas then name no sheet).
    TCellList(TSST* aSST, TRowRecordList* aRowList, TColInfoList* aColInfoList,
              TWorkbookGlobals* aGlobals = nullptr);

    TSST* SST() const { return FSST; }
    TWorkbookGlobals* Globals() const { return FGlobals; }
    TCellRecord* FindCell(Integer Row, Integer Col) const;

    Variant GetValue(Integer Row, Integer Col) const;
    // XF -1 and the empty value for a missing cell; Runs for rich text cells.
    void GetValueX2(Integer Row, Integer Col, TXlsCellValue& Value, bool& IsFormula,
                    std::vector<TRTFRun>& Runs) const;
    void SetValue(Integer Row, Integer Col, const TXlsCellValue& Value);
    // Replaces the cell by a record for the value's kind. Values that are none
    // of empty, number, text, Boolean, error or date raise before anything
    // changes.
    void SetValueX2(Integer Row, Integer Col, const TXlsCellValue& Value, const std::vector<TRTFRun>& Runs);
    void SetFormat(Integer Row, Integer Col, Integer XF);
    // The XF a new cell takes: the row's, else the column's, else 15.
    Integer DefaultXF(Integer Row, Integer Col) const;

    // The formula text of a formula cell ("=A1*2", "{=...}" for an array
    // formula); "" for any other cell.
    std::string GetFormula(Integer Row, Integer Col) const;
    // A new FORMULA record from the text, with no result; "" deletes the cell.
    // A text that does not parse raises and leaves the cell as it was.
    void SetFormula(Integer Row, Integer Col, const std::string& Formula);
    // As SetFormula with Value as the cached result: number, Boolean, error,
    // text or empty.
    void AssignFormulaX(Integer Row, Integer Col, const std::string& Formula, const Variant& Value);

    // What formulas ask of the workbook: the sheet named Name in any letter
    // case (or -1), the EXTERNSHEET entry for sheets First..Last (made when
    // missing), an entry's quoted sheet prefix and the text of a name.
    Integer FindSheet(const WideString& Name) const;
    Integer AddExternSheet(Integer FirstSheet, Integer LastSheet);
    WideString GetSheetName(Integer Ixti) const;
    WideString GetName(Integer Ixti, Integer NameIndex) const;
    // An entry whose sheets were all deleted: its references read #REF!.
    bool IsDeletedSheetRef(Integer Ixti) const;
    // The data of the ARRAY (TABLE) record that came with the formula at (Row,
    // Col). A formula without one, and a cell that is no formula, raise.
    TRecordData ArrayFormula(Integer Row, Integer Col) const;
    TRecordData TableFormula(Integer Row, Integer Col) const;

    // Heights of rows set to automatic height (all rows when Forced); an
    // Adjustment other than 1 (and not negative) scales them.
    void RecalcRowHeights(Integer FirstRow, Integer LastRow, bool Forced, bool KeepAutoFit,
                          double Adjustment, const THeightCalc& Calc = THeightCalc());
    void RecalcColWidths(Integer FirstCol, Integer LastCol, bool IgnoreStrings, double Adjustment,
                         const TColWidthCalc& Calc = TColWidthCalc());
    void AutofitColumn(Integer Col, bool IgnoreStrings, double Adjustment, const TColWidthCalc& Calc);

private:
    friend class TCells;
    // The formula at (Row, Col) for ArrayFormula and TableFormula.
    const TFormulaRecord& FormulaAt(Integer Row, Integer Col) const;
    // Fixes the ROW record's column bounds after the row lost a cell.
    void RowLostCell(Integer Row);
    // Drops empty trailing rows, stopping at KeepRow (or -1).
    void TrimEnd(Integer KeepRow);
    // Puts Record (or nothing) in the place of the cell at (Row, Col) and
    // keeps the ROW record's bounds and the end of the sheet.
    void ReplaceCell(Integer Row, Integer Col, std::unique_ptr<TCellRecord> Record);
    const TWorkbookGlobals& RequireGlobals() const;

    TSST* FSST;
    TWorkbookGlobals* FGlobals;
    TRowRecordList* FRowList;
    TColInfoList* FColInfoList;
};

// The cells and ROW records of one worksheet.
class TCells : public TObject {
public:
    // Borrowed: the workbook's strings, the sheet's column information and
    // the globals formulas refer to (may be null).
    TCells(TSST* aSST, TColInfoList* aColInfoList, TWorkbookGlobals* aGlobals = nullptr);

    TCellList& CellList() { return FCellList; }
    const TCellList& CellList() const { return FCellList; }
    TRowRecordList& RowList() { return FRowList; }
    const TRowRecordList& RowList() const { return FRowList; }

    void AddCell(std::unique_ptr<TCellRecord> Cell, Integer Row);
    // Splits a MULRK or MULBLANK into single cells.
    void AddMultipleCells(TMultipleValueRecord& Record);
    void AddRow(std::unique_ptr<TRowRecord> Row);
    // Loading: room for the rows the sheet says it has, so no index grows row by row.
    void ReserveRows(Integer Rows)
    {
        FRowList.ReserveRows(Rows);
        FCellList.ReserveRows(Rows);
    }
    void Clear();
    void CopyFrom(const TCells& Source);

    // Structural changes check every bound first: a refusal leaves the sheet as it was.
    void DeleteRows(Integer Row, Integer Count);
    void DeleteCols(Integer Col, Integer Count);
    // Moves the rows at or below DestRow down by the block's size times Count,
    // then copies rows FirstRow..LastRow Count times to DestRow on.
    void InsertAndCopyRows(Integer FirstRow, Integer LastRow, Integer DestRow, Integer Count,
                           const TSheetInfo& SheetInfo, bool OnlyFormulas);
    void InsertAndCopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count,
                           const TSheetInfo& SheetInfo, bool OnlyFormulas);
    // Passes a change of another sheet to every record (formulas that refer to it).
    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo);
    // Each ROW record's column bounds from its cells (0 and 0 for none).
    void ArrangeCols();
    // Drops every formula's cached result (and so its STRING record).
    void ClearFormulaResults();

    // The range the cell block covers (0-based, bounds included).
    void CalcUsedRange(TXlsCellRange& Range);
    void WriteDimensions(TStream& Stream, const TXlsCellRange& Range);
    // Every row with cells gets a ROW record.
    void FixRows();
    void SaveToStream(TStream& Stream, bool Flag);
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range, bool Flag);
    Int64 TotalSize();
    Int64 TotalRangeSize(const TXlsCellRange& Range);
    static constexpr Integer DimensionsSize() { return 18; }

private:
    void ArrangeRowCols(Integer Row);
    Integer RowCount() const { return std::max(FRowList.Count(), FCellList.Count()); }

    TRowRecordList FRowList;
    TCellList FCellList;
};

// The range entries of a sheet (merged cells and the like), each changed,
// saved and sized in turn.
class TRangeList : public TObject {
public:
    TRangeList();
    ~TRangeList() override;
    Integer Count() const { return static_cast<Integer>(FList.size()); }
    TRangeEntry* Items(Integer Index) const;
    void Add(std::unique_ptr<TRangeEntry> Entry);
    void Delete(Integer Index);
    void Clear();
    void CopyFrom(const TRangeList& Source);

    void SaveToStream(TStream& Stream);
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range);
    Int64 TotalSize() const;
    Int64 TotalRangeSize(const TXlsCellRange& Range) const;
    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo);
    void InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                 const TSheetInfo& SheetInfo);
    void DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo);

private:
    std::vector<std::unique_ptr<TRangeEntry>> FList;
};
