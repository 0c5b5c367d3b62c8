// Column information of a worksheet: one entry per column (width, XF, hidden
// state, outline level), read from COLINFO records and written back with
// neighbouring equal columns joined into one record.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "Uxlsbaserecords.h"

class TGutsRecord;

namespace xlr {
inline constexpr Word COLINFO = 0x007D;
}

struct TColInfoDat {
    Word FirstColumn = 0;
    Word LastColumn = 0;
    Word Width = 0;  // 1/256 of the width of "0" in the default font
    Word XF = 0;
    Word Options = 0;  // bit 0 hidden, bits 8..10 outline level, bit 12 collapsed
    Word Reserved = 0;
};

class TColInfoRecord : public TRecordOf<TColInfoRecord> {
public:
    // Refuses data shorter than the five words that carry meaning.
    TColInfoRecord(Word aId, TRecordData aData);
    TColInfoDat D() const;
};

class TColInfo : public TObject {
public:
    TColInfo(Word aColumn, Word aWidth, Word aXF, Word aOptions)
        : Column(aColumn), Width(aWidth), XF(aXF), Options(aOptions) {}

    Word Column;
    Word Width;
    Word XF;
    Word Options;

    Integer GetColOutlineLevel() const { return (Options >> 8) & 7; }
    void SetColOutlineLevel(Integer Level);
    // Same width, XF and options; the column is not compared.
    bool IsEqual(const TColInfo& Other) const;
};

class TColInfoList : public TObject {
public:
    Integer Count() const { return static_cast<Integer>(FList.size()); }
    TColInfo* Items(Integer Index) const;
    void Add(std::unique_ptr<TColInfo> Info);  // appends; the list is no longer sorted
    void Insert(Integer Index, std::unique_ptr<TColInfo> Info);
    void Delete(Integer Index);
    void Clear() { FList.clear(); }
    void Sort();
    // Index of the entry of Column, or where it would be inserted.
    bool Find(Integer Column, Integer& Index);

    // One entry per column of the record; columns beyond 255 are dropped.
    void AddRecord(std::unique_ptr<TColInfoRecord> Record);
    void CopyFrom(const TColInfoList& Source);

    void SaveToStream(TStream& Stream);
    void SaveToStreamExt(TStream& Stream, Integer First, Integer Count_);
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range);
    Integer TotalSize();
    Integer TotalSizeExt(Integer First, Integer Count_) const;
    Integer TotalRangeSize(const TXlsCellRange& Range);
    // The entries whose columns lie in the range's columns.
    void CalcIncludedRangeRecords(const TXlsCellRange& Range, Integer& First, Integer& Count_);

    void CalcGuts(TGutsRecord& Guts) const;

    // Columns inserted on this very sheet move the entries at or after Col;
    // entries pushed beyond column 255 are dropped.
    void ArrangeInsertCols(Integer Col, Integer Count_, const TSheetInfo& SheetInfo);
    // Copies the entries of FirstCol..LastCol Count times to DestCol on;
    // targets outside 0..255 are skipped. Moved: the columns inserted at
    // DestCol just before, so entries from DestCol + Moved on stand that far
    // right of the columns they are taken for.
    void CopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count_,
                  const TSheetInfo& SheetInfo, Integer Moved = 0);

private:
    // Walks the runs of First..First+Count-1; each run is [i, j).
    template <class F>
    void ForEachRun(Integer First, Integer Count_, F&& Run) const;

    std::vector<std::unique_ptr<TColInfo>> FList;
    bool FSorted = true;
};
