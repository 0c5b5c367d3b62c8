// Manual page breaks of a worksheet: horizontal breaks before a row and
// vertical breaks before a column, each kept as a sorted list and written
// back as one record of its kind.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "Uxlsbaserecords.h"

namespace xlr {
inline constexpr Word VERTICALPAGEBREAKS = 0x001A;
inline constexpr Word HORIZONTALPAGEBREAKS = 0x001B;
}  // namespace xlr

// One entry: the row (column) before which the break lies, and the span of
// columns (rows) it covers.
struct TBreakData {
    Word Key = 0;
    Word First = 0;
    Word Last = 0;
};
using THBreakData = TBreakData;
using TVBreakData = TBreakData;

// HORIZONTALPAGEBREAKS / VERTICALPAGEBREAKS as read.
class TPageBreakRecord : public TRecordOf<TPageBreakRecord> {
public:
    using TRecordOf::TRecordOf;
    // The entries the data really holds (a count beyond them is not believed).
    Integer Count() const;
    TBreakData BreakData(Integer Index) const;
};

class THPageBreakRecord : public TRecordOf<THPageBreakRecord, TPageBreakRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TVPageBreakRecord : public TRecordOf<TVPageBreakRecord, TPageBreakRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TPageBreak : public TObject {
public:
    explicit TPageBreak(const TBreakData& aData) : Data(aData) {}
    std::unique_ptr<TPageBreak> CopyTo() const { return std::make_unique<TPageBreak>(Data); }
    TBreakData Data;
};
using THPageBreak = TPageBreak;
using TVPageBreak = TPageBreak;

// The breaks of one direction, sorted by key on demand.
class TPageBreakList : public TObject {
public:
    static constexpr Integer MaxBreaks = 1026;

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    const TPageBreak& Items(Integer Index) const;
    void Add(std::unique_ptr<TPageBreak> Break);  // appends; the list is no longer sorted
    void Insert(Integer Index, std::unique_ptr<TPageBreak> Break);
    void Clear() { FList.clear(); }
    void Sort();
    bool Find(Integer Key, Integer& Index);

    bool HasPageBreak(Integer Key);
    // A break over the whole span; a full list raises "Too many manual Page
    // breaks for this sheet" and stays as it was.
    void AddBreak(Integer Key);
    void DeleteBreak(Integer Key);
    // The record's entries whose keys are new, up to MaxBreaks in all; the
    // record is freed.
    void AddRecord(std::unique_ptr<TPageBreakRecord> Record);
    void CopyFrom(const TPageBreakList& Source);

    // Keys at or past Pos move by Count, never past the last row (column);
    // two breaks pushed onto the same key become one.
    void InsertRowsOrCols(Integer Pos, Integer Count_);
    // Keys in Pos..Pos+Count-1 go; later ones move back by Count.
    void DeleteRowsOrCols(Integer Pos, Integer Count_);

    void SaveToStream(TStream& Stream);
    void SaveToStreamExt(TStream& Stream, Integer First, Integer Count_);
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range);
    Integer TotalSize() const { return TotalSizeExt(Count()); }
    static Integer TotalSizeExt(Integer Count_) { return Count_ > 0 ? 6 * Count_ + 6 : 0; }
    Integer TotalRangeSize(const TXlsCellRange& Range);
    void CalcIncludedRangeRecords(const TXlsCellRange& Range, Integer& First, Integer& Count_);

protected:
    TPageBreakList(Word aRecordId, Integer aSpanEnd, Integer aMaxKey, bool aKeyIsRow)
        : FRecordId(aRecordId), FSpanEnd(aSpanEnd), FMaxKey(aMaxKey), FKeyIsRow(aKeyIsRow) {}

private:
    std::vector<std::unique_ptr<TPageBreak>> FList;
    bool FSorted = true;
    Word FRecordId;
    Integer FSpanEnd;  // last column (row) a new break covers
    Integer FMaxKey;   // last row (column) of a sheet
    bool FKeyIsRow;
};

class THPageBreakList : public TPageBreakList {
public:
    THPageBreakList() : TPageBreakList(xlr::HORIZONTALPAGEBREAKS, 255, 65535, true) {}
    void InsertRows(Integer Row, Integer Count_) { InsertRowsOrCols(Row, Count_); }
    void DeleteRows(Integer Row, Integer Count_) { DeleteRowsOrCols(Row, Count_); }
};

class TVPageBreakList : public TPageBreakList {
public:
    TVPageBreakList() : TPageBreakList(xlr::VERTICALPAGEBREAKS, 65535, 255, false) {}
    void InsertCols(Integer Col, Integer Count_) { InsertRowsOrCols(Col, Count_); }
    void DeleteCols(Integer Col, Integer Count_) { DeleteRowsOrCols(Col, Count_); }
};
