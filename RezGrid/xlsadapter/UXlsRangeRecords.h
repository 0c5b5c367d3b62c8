// Lists of cell ranges kept by worksheet records (merged cells, conditional
// formats): loading across CONTINUE records, writing over as many records as
// needed, and keeping the ranges in step with inserted, copied and deleted
// rows and columns. TMergedCells is the merged-cell entry of a sheet.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "Uxlsbaserecords.h"

namespace xlr {
inline constexpr Word MERGECELLS = 0x00E5;
}

// One range as stored: rows and columns from 0, bounds included.
struct TExcelRange {
    Word R1 = 0;
    Word R2 = 0;
    Word C1 = 0;
    Word C2 = 0;
    bool operator==(const TExcelRange&) const = default;
};

class TRangeValuesList : public TObject {
public:
    // OtherDataSize: bytes of the record that come before the range count.
    explicit TRangeValuesList(Integer aOtherDataSize = 0) : FOtherDataSize(aOtherDataSize) {}

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    const TExcelRange& Items(Integer Index) const;
    void Delete(Integer Index);
    void Clear() { FList.clear(); }
    // Ranges in one record: (8221 - other data) / 8, 1027 for MERGECELLS.
    Integer MaxRangesPerRecord() const { return (8221 - FOtherDataSize) / 8; }

    // A 16-bit count at Offset of Record and that many ranges, across CONTINUE records.
    void Load(const TBaseRecord& Record, Integer Offset);
    // Appends a range that lies on the sheet and is more than one cell.
    void AddNewRange(Integer FirstRow, Integer FirstCol, Integer LastCol, Integer LastRow);
    // Removes every range that overlaps the given one and grows it to their union.
    void PreAddNewRange(Integer& FirstRow, Integer& FirstCol, Integer& LastCol, Integer& LastRow);
    // Ranges at or past Row / Col move by the counts. A range pushed wholly
    // past the sheet's edge, or squashed to one cell against it, is dropped.
    void ArrangeInsertRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount);
    // Drops the ranges that vanish when Count rows (columns) from Start go.
    void DeleteRows(Integer Start, Integer Count_, bool IsColumns, bool KeepAll);
    // After rows (columns) First..Last were copied Count times to Dest on:
    // every range inside the block gets a copy in each copied block.
    void CopyRowsExclusive(Integer First, Integer Last, Integer Dest, Integer Count_, bool IsColumns);
    // The same for conditional formats: every range that meets the block
    // (not only those inside it) gets copies of the part inside the block.
    void CopyRowsInclusive(Integer First, Integer Last, Integer Dest, Integer Count_, bool IsColumns);
    // Conditional formats keep ranges of one cell; merged cells never hold one.
    void SetKeepSingleCells(bool Value) { FKeepSingleCells = Value; }
    void CopyFrom(const TRangeValuesList& Source);

    // Written as repeated records of at most MaxRangesPerRecord ranges.
    Integer RepeatCountR(Integer N) const;
    Integer RecordSizeR(Integer K, Integer N) const;  // data bytes of record K
    void SaveToStreamR(TStream& Stream, Integer K) const;
    Int64 TotalSizeR(Integer N) const;

    // Written as one record whose ranges go on in CONTINUE records of at
    // most 1027 ranges each; the caller writes the first header and the
    // other data. Sizes include every header.
    Integer FirstRecordSizeC() const;  // data bytes of the first record
    void SaveToStreamC(TStream& Stream) const;
    Int64 TotalSizeC() const;

    // The same for the ranges inside a cell range.
    Integer CountRangeRecords(const TXlsCellRange& Range) const;
    void SaveRangeToStreamR(TStream& Stream, Integer K, const TXlsCellRange& Range) const;

private:
    bool Inside(const TExcelRange& R, const TXlsCellRange& Range) const;
    // Count copies of the part of R (as it lay before the copy: From..To on
    // the axis) that lies inside First..Last.
    void CopyIntersectRange(const TExcelRange& R, Int64 From, Int64 To, Integer First, Integer Last, Integer Dest,
                            Integer Count_, bool IsColumns);
    void WriteRanges(TStream& Stream, const std::vector<const TExcelRange*>& Ranges, Integer K) const;

    std::vector<TExcelRange> FList;
    Integer FOtherDataSize;
    bool FKeepSingleCells = false;
};

// A record that holds ranges, as a sheet keeps it.
class TRangeEntry : public TObject {
public:
    TRangeEntry() = default;
    TRangeEntry(const TRangeEntry&) = delete;
    TRangeEntry& operator=(const TRangeEntry&) = delete;

    static std::unique_ptr<TRangeEntry> CopyTo(const TRangeEntry* Entry);
    virtual std::unique_ptr<TRangeEntry> DoCopyTo() const = 0;
    virtual void LoadFromStream(std::unique_ptr<TBaseRecord> First) = 0;
    virtual void SaveToStream(TStream& Stream) = 0;
    virtual void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range) = 0;
    virtual Int64 TotalSize() const = 0;
    virtual Int64 TotalRangeSize(const TXlsCellRange& Range) const = 0;
    virtual void ArrangeInsertRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount,
                                          const TSheetInfo& SheetInfo);
    // Block First..Last copied Count times to Dest (rows, or columns).
    virtual void InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count,
                                         bool IsColumns, const TSheetInfo& SheetInfo);
    virtual void DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo);

    TRangeValuesList& RangeValuesList() { return *FRangeValuesList; }
    const TRangeValuesList& RangeValuesList() const { return *FRangeValuesList; }

protected:
    std::unique_ptr<TRangeValuesList> FRangeValuesList = std::make_unique<TRangeValuesList>();
};

class TMergedCells : public TRangeEntry {
public:
    std::unique_ptr<TRangeEntry> DoCopyTo() const override;
    void Clear() { FRangeValuesList->Clear(); }
    // The ranges of this one MERGECELLS record.
    void LoadFromStream(std::unique_ptr<TBaseRecord> First) override;
    void SaveToStream(TStream& Stream) override;
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range) override;
    Int64 TotalSize() const override;
    Int64 TotalRangeSize(const TXlsCellRange& Range) const override;
    void InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                 const TSheetInfo& SheetInfo) override;
    void DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo) override;

    Integer MergedCount() const { return FRangeValuesList->Count(); }
    TXlsCellRange MergedCell(Integer Index) const;  // 0-based left, top, right, bottom
    // The first range that holds the cell.
    bool CheckCell(Integer Row, Integer Col, TXlsCellRange& Range) const;
    void MergeCells(Integer FirstRow, Integer FirstCol, Integer LastCol, Integer LastRow);
    void PreMerge(Integer& FirstRow, Integer& FirstCol, Integer& LastCol, Integer& LastRow);
    // Removes every range exactly equal to the given one.
    void UnMergeCells(Integer FirstRow, Integer FirstCol, Integer LastCol, Integer LastRow);
};
