// The workbook's defined names (NAME records): their text, the sheet a local
// name belongs to, the bounds of names that stand for one cell range, and how
// they follow row, column and sheet changes.
#pragma once

#include <functional>
#include <vector>

#include "UWbMessages.h"
#include "Uxlsbaserecordlists.h"

class TCellList;
class TWorkbookGlobals;

class TNameRecord : public TRecordOf<TNameRecord> {
public:
    using TRecordOf::TRecordOf;
    // A new name from a named-range description: the formula is parsed with
    // its references made 3D on the range's sheet (sheet 0 for a
    // workbook-wide name). The caller has checked the name.
    TNameRecord(const TXlsNamedRange& NamedRange, TCellList* CellList, const TWorkbookGlobals& Globals);

    // Whether the counted name and tokens fit in the data (a name running on
    // into CONTINUE records is not checked here).
    bool FitsItsData() const;

    WideString Name() const;
    Integer NameLength() const;
    Integer NameSize() const;  // option byte and characters
    Byte NameOptionFlags() const;
    // The sheet a local name belongs to; -1 for a workbook-wide name.
    Integer RangeSheet() const;
    void SetRangeSheet(Integer Sheet);
    Integer TokenStart() const { return 14 + NameSize(); }
    Integer TokenCount() const;

    // Bounds (0-based) of a name whose formula is one Ref3d or Area3d; -1 for
    // other names. Setting one turns a single cell into an area; rows outside
    // 0..65535 and columns outside 0..255 are refused.
    Integer GetR1() const;
    Integer GetR2() const;
    Integer GetC1() const;
    Integer GetC2() const;
    void SetR1(Integer Value);
    void SetR2(Integer Value);
    void SetC1(Integer Value);
    void SetC2(Integer Value);
    void ChangeRefToArea();
    // The one sheet the name's reference stands for, or -1.
    Integer RefersToSheet(const std::function<Integer(Integer)>& GetSheet) const;

    // CheckOnly walks a copy; a refused token raises "Error in Worksheet
    // name: ..." and leaves the tokens as they were.
    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo, bool CheckOnly = false);
    void ArrangeInsertSheets(Integer FirstSheet, Integer SheetCount);
    // The name's copy for the sheet copied to SheetInfo.InsSheet.
    void ArrangeCopySheet(const TSheetInfo& SheetInfo, bool CheckOnly = false);

private:
    // Position of the first token when it is a Ref3d or Area3d, else -1.
    Integer RangeToken(bool& Area) const;
    void SetBound(Integer Offset, Integer Value, bool Column);
};

class TNameRecordList : public TBaseRecordList {
public:
    TNameRecord* Items(Integer Index) const { return static_cast<TNameRecord*>(TBaseRecordList::Items(Index)); }
    // Names change size (a cell becoming an area): the total is summed anew.
    Int64 GetTotalSize() const override;

    // Index of the name Name (compared upper-cased) with the same scope, or -1.
    Integer Find(const WideString& Name, Integer RangeSheet) const;

    // Every name's tokens; all are checked before any changes.
    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo, bool CheckOnly);
    // Sheets inserted: local names move with their sheets.
    void InsertSheets(Integer FirstSheet, Integer SheetCount);
    // Appends the copies, for the sheet copied to SheetInfo.InsSheet, of the
    // names of the source sheet (SheetInfo.FormulaSheet) and of the
    // workbook-wide names that refer to it.
    void CopySheetNames(const TSheetInfo& SheetInfo, bool CheckOnly);
    // The names of the deleted sheets go and the others follow their sheets.
    // Returns, for each name that was there, its new index or -1; empty when
    // no name went.
    std::vector<Integer> DeleteSheets(Integer FirstSheet, Integer SheetCount);
    // What DeleteSheets will return, without changing anything.
    std::vector<Integer> IndexesAfterDeleting(Integer FirstSheet, Integer SheetCount) const;
    // Name and NameX tokens of the names themselves after names went.
    void RenumberNames(const std::vector<Integer>& NewIndex, const std::function<bool(Integer)>& IsLocalIxti,
                       bool CheckOnly);

private:
    bool CopiedForSheet(const TNameRecord& Name, const TSheetInfo& SheetInfo) const;
};

// Rewrites the Name tokens (and NameX tokens of this workbook) in the tokens
// Data[Start, End) after names were removed: NewIndex maps each old 0-based
// index to the new one or -1; a removed name becomes #REF! of the same size
// and class. Refused tokens raise ETokenException; the data is then unchanged.
void RenumberNameTokens(std::span<Byte> Data, Integer Start, Integer End, const std::vector<Integer>& NewIndex,
                        const std::function<bool(Integer)>& IsLocalIxti);

// The same for every formula (and array formula) of a sheet's cells; each
// refused formula raises "Formula at Row %d, column %d is not supported...".
void RenumberFormulaNames(TCellList& Cells, const std::vector<Integer>& NewIndex,
                          const std::function<bool(Integer)>& IsLocalIxti, bool CheckOnly);
