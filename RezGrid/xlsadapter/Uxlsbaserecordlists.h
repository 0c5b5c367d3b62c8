// Owning lists of records with a running total of their saved size, the
// per-row record lists of a sheet, the ROW record and the list of ROW records
// indexed by row, and the sheet list of the workbook globals.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "UXlsRecordReader.h"
#include "Uxlsbaserecords.h"
#include "Uxlscellrecords.h"
#include "Uxlspackedrows.h"

class TBoundSheetRecord;
class TGutsRecord;

namespace xlr {
inline constexpr Word DIMENSIONS = 0x0200;
inline constexpr Word ROW = 0x0208;
}  // namespace xlr

// Rows and columns of a record-model range count from 0, bounds included.
inline constexpr TXlsCellRange WholeSheetRange{0, 0, 255, 65535};

class TBaseRecordList : public TObject {
public:
    TBaseRecordList() = default;
    TBaseRecordList(const TBaseRecordList&) = delete;
    TBaseRecordList& operator=(const TBaseRecordList&) = delete;
    // A sheet holds a list per row: they come from the record pool too.
    static void* operator new(std::size_t Size) { return TBaseRecord::operator new(Size); }
    static void operator delete(void* Block, std::size_t Size) noexcept { TBaseRecord::operator delete(Block, Size); }

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    // The record at Index; lists indexed by row may hold empty entries (null).
    TBaseRecord* Items(Integer Index) const;
    Integer Add(std::unique_ptr<TBaseRecord> Record);
    void Insert(Integer Index, std::unique_ptr<TBaseRecord> Record);
    void Delete(Integer Index);
    std::unique_ptr<TBaseRecord> Extract(Integer Index);  // the list forgets it
    // Frees the entry at Index and puts Record (or nothing) in its place.
    void SetItem(Integer Index, std::unique_ptr<TBaseRecord> Record);
    // Pads with empty entries or frees the entries beyond NewCount.
    void SetCount(Integer NewCount);
    // Count empty entries at Index (at most the end), or removes Count entries from Index.
    void InsertEmpty(Integer Index, Integer Count_);
    void DeleteRange(Integer Index, Integer Count_);
    void Clear();
    // Room for Capacity entries without growing again.
    void Reserve(Integer Capacity) { FList.reserve(static_cast<size_t>(std::max(Capacity, 0))); }

    // A record inside the list changed its size by Delta bytes.
    void AdaptSize(Int64 Delta) { FTotalSize += Delta; }
    // Bytes SaveToStream writes.
    virtual Int64 GetTotalSize() const { return FTotalSize; }
    virtual void SaveToStream(TStream& Stream, bool Flag);
    // Appends copies (same classes) of the records of Source.
    void CopyFrom(const TBaseRecordList& Source);
    // Changes whenever entries come, go or move.
    std::uint64_t Generation() const { return FGeneration; }

protected:
    void Changed() { FGeneration++; }
    std::vector<std::unique_ptr<TBaseRecord>, TRecordPoolAllocator<std::unique_ptr<TBaseRecord>>> FList;

private:
    static Int64 SizeOf(const TBaseRecord* Record) { return Record ? Record->TotalSize() : 0; }
    Int64 FTotalSize = 0;
    std::uint64_t FGeneration = 0;
};

// The records of one row, kept sorted by column on demand.
class TBaseRowColRecordList : public TBaseRecordList {
public:
    TBaseRowColRecord* Items(Integer Index) const
    {
        return static_cast<TBaseRowColRecord*>(TBaseRecordList::Items(Index));
    }
    Integer Add(std::unique_ptr<TBaseRowColRecord> Record);
    void Insert(Integer Index, std::unique_ptr<TBaseRowColRecord> Record);

    // Index of the record of column Col, or where it would be inserted.
    bool Find(Integer Col, Integer& Index);
    void Sort();

    // Only the records whose row and column lie inside Range.
    virtual void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range, bool Flag);
    virtual Int64 TotalRangeSize(const TXlsCellRange& Range);

    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo);
    void ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset);

protected:
    bool FSorted = true;
};

// The cells of one row; runs of RK and BLANK cells are joined when written.
class TCellRecordList : public TBaseRowColRecordList {
public:
    TCellRecord* Items(Integer Index) const { return static_cast<TCellRecord*>(TBaseRecordList::Items(Index)); }

    // Writes (when Stream is given) and sizes the cells inside Range.
    Int64 SaveAndCalcRange(TStream* Stream, const TXlsCellRange& Range, bool Flag);
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range, bool Flag) override;
    Int64 TotalRangeSize(const TXlsCellRange& Range) override;
    void SaveToStream(TStream& Stream, bool Flag) override;
    Int64 GetTotalSize() const override;
};

// ROW: height, column bounds, options and format of one row.
class TRowRecord : public TRecordOf<TRowRecord, TBaseRowColRecord> {
public:
    // From the file: 16 data bytes; the word at offset 8 is cleared.
    TRowRecord(Word aId, TRecordData aData);
    // A new row: columns 0 and 0, height 255, options 0x0100, XF 15.
    explicit TRowRecord(Word Row);

    Word GetHeight() const;
    void SetHeight(Word Value);
    // Changes whenever any row record's height or options change.
    static std::uint64_t LayoutGeneration();
    Word GetMinCol() const;
    void SetMinCol(Word Value);
    Word GetMaxCol() const;  // last column + 1
    void SetMaxCol(Word Value);
    void ManualHeight();
    void AutoHeight();
    bool IsAutoHeight() const;
    void Hide(bool Value);
    bool IsHidden() const;
    Word GetXF() const;  // 15 unless the row is formatted
    void SetXF(Word Value);
    bool IsFormatted() const;
    bool IsModified() const;
    Word GetOptions() const;
    void SetOptions(Word Value);
    Word GetRowOutlineLevel() const;
    void SetRowOutlineLevel(Word Value);
    TRowFacts Facts() const { return TRowFacts(Data.data()); }

    // Written with its column bounds narrowed to MinCol..MaxCol.
    void SaveRangeToStream(TStream& Stream, Integer MinCol, Integer MaxCol);
};

// Entry i is the ROW record of row i, or empty. Rows read from a file stay
// packed until something asks for their record (GetItems, Items).
class TRowRecordList : public TBaseRowColRecordList {
public:
    // An entry that is empty raises "Missing ROW Record for row %d".
    TRowRecord* GetItems(Integer Row) const;
    TBaseRowColRecord* Items(Integer Row) const;
    // What the row's record says, without making it; raises as GetItems.
    TRowFacts Facts(Integer Row) const;
    // Stores the record at its row; a second one for the row raises.
    void AddRecord(std::unique_ptr<TRowRecord> Record);
    bool HasRow(Integer Row) const
    {
        return Row >= 0 && Row < Count() && (FList[Row] || FPacked.IsPacked(Row));
    }
    void AddRow(Integer Row);  // a default record when the row has none
    Integer RowHeight(Integer Row) const;  // 0 without a record
    void SetRowHeight(Integer Row, Integer Height);
    void AutoRowHeight(Integer Row, bool Value);
    bool IsAutoRowHeight(Integer Row) const;
    // Removes rows Row..Row+Count-1 and moves the following rows up.
    void DeleteRows(Integer Row, Integer Count);
    void CalcGuts(TGutsRecord& Guts) const;

    // Loading: keeps a plain ROW record at the reader's position packed;
    // false (reader unmoved) when it takes the general way.
    bool TakePackedRecord(TRecordReader& Stream);
    const TPackedRows& Packed() const { return FPacked; }
    void ReserveRows(Integer Rows)
    {
        Reserve(Rows);
        FPacked.Reserve(Rows);
    }
    void MakeAllRecords() const;
    // Writes rows First..Last as their records would, bounds narrowed to MinCol..MaxCol.
    void SaveRows(TStream& Stream, Integer First, Integer Last, Integer MinCol, Integer MaxCol);
    Int64 RowSize(Integer Row) const;

    // The list's own changes, which a packed row follows.
    void SetItem(Integer Row, std::unique_ptr<TBaseRecord> Record);
    void SetCount(Integer NewCount);
    void InsertEmpty(Integer Row, Integer Count_);
    void DeleteRange(Integer Row, Integer Count_);
    void Clear();
    void CopyFrom(const TRowRecordList& Source);
    Int64 GetTotalSize() const override;
    void SaveToStream(TStream& Stream, bool Flag) override;
    Int64 TotalRangeSize(const TXlsCellRange& Range) override;

private:
    // A list indexed by row is never added to, sorted or searched by column.
    using TBaseRowColRecordList::Add;
    using TBaseRowColRecordList::ArrangeCopyRowsAndCols;
    using TBaseRowColRecordList::ArrangeInsertRowsAndCols;
    using TBaseRowColRecordList::Delete;
    using TBaseRowColRecordList::Extract;
    using TBaseRowColRecordList::Find;
    using TBaseRowColRecordList::Insert;
    using TBaseRowColRecordList::SaveRangeToStream;
    using TBaseRowColRecordList::Sort;
    TRowRecord* Unpack(Integer Row) const;
    mutable TPackedRows FPacked;
};

class TBoundSheetRecordList : public TBaseRecordList {
public:
    TBoundSheetRecord* Items(Integer Index) const;
    WideString GetSheetName(Integer Index) const;
    // Renames; the list's size follows the record's new size.
    void SetSheetName(Integer Index, const WideString& Name);
    TXlsSheetVisible GetSheetVisible(Integer Index) const;
    void SetSheetVisible(Integer Index, TXlsSheetVisible Value);
};

// The entries of a list sorted by key whose keys lie in Lo..Hi: the first of
// them and their count (0 and 0 for none). Find(Key, Index) gives the index of
// the key, or where it would be inserted.
template <class FindFn>
void CalcIncludedRange(FindFn&& Find, Integer Lo, Integer Hi, Integer& First, Integer& Count_)
{
    Integer last = 0;
    Find(Lo, First);
    if (!Find(Hi, last)) last--;  // the entry before the insertion point
    Count_ = last - First + 1;
    if (Count_ <= 0) {
        First = 0;
        Count_ = 0;
    }
}

// Rows 0..65535 and columns 0..255, or "Invalid Row (%d)" / "Invalid Column (%d)".
void CheckRowCol(Integer Row, Integer Col);
