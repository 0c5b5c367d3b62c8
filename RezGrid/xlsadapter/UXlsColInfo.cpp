/*
 * Keeps one entry per column in memory, so that inserting, deleting and copying work on single
 * columns, and builds joined records only when writing. AddRecord spreads a record over its
 * columns; ForEachRun later finds the runs of equal neighbours, and both the writing and the size
 * methods go through it, so the sizes match the bytes written. Runs and lookups need the list in
 * column order: Add marks it unsorted, and Find, SaveToStreamExt and TotalSize sort it first when
 * needed. TotalSizeExt is const and leaves the sorting to its caller.
 */
#include "UXlsColInfo.h"

#include <algorithm>

#include "Uxlsbaserecordlists.h"
#include "Uxlsotherrecords.h"

TColInfoRecord::TColInfoRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // D() reads five words, the last at offset 8, so 10 bytes are the least it can work on.
    if (Data.size() < 10) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

TColInfoDat TColInfoRecord::D() const
{
    TColInfoDat d;
    d.FirstColumn = GetWord(Data, 0);
    d.LastColumn = GetWord(Data, 2);
    d.Width = GetWord(Data, 4);
    d.XF = GetWord(Data, 6);
    d.Options = GetWord(Data, 8);
    if (Data.size() >= 12) d.Reserved = GetWord(Data, 10);
    return d;
}

void TColInfo::SetColOutlineLevel(Integer Level)
{
    // The level is cut to three bits and the other options stay: 0x1101 with level 3 becomes
    // 0x1301, and a level of 9 is stored as 1.
    Options = static_cast<Word>((Options & ~0x0700) | ((Level & 7) << 8));
}

bool TColInfo::IsEqual(const TColInfo& Other) const
{
    return Width == Other.Width && XF == Other.XF && Options == Other.Options;
}

TColInfo* TColInfoList::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return FList[Index].get();
}

void TColInfoList::Add(std::unique_ptr<TColInfo> Info)
{
    FList.push_back(std::move(Info));
    FSorted = false;
}

void TColInfoList::Insert(Integer Index, std::unique_ptr<TColInfo> Info)
{
    if (Index < 0 || Index > Count()) throw EExcelException(ErrInternal);
    // FSorted is left as it is, so the caller must pass an index that keeps the columns in order,
    // as CopyCols does with the one from Find.
    FList.insert(FList.begin() + Index, std::move(Info));
}

void TColInfoList::Delete(Integer Index)
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    FList.erase(FList.begin() + Index);
}

void TColInfoList::Sort()
{
    // Stable, so entries of the same column keep the order they were added in and Find lands on
    // the first of them.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->Column < b->Column; });
    FSorted = true;
}

bool TColInfoList::Find(Integer Column, Integer& Index)
{
    if (!FSorted) Sort();
    auto it = std::lower_bound(FList.begin(), FList.end(), Column,
                               [](const auto& c, Integer col) { return c->Column < col; });
    // With columns 2 and 5 in the list, looking for 3 gives index 1 and false.
    Index = static_cast<Integer>(it - FList.begin());
    return it != FList.end() && (*it)->Column == Column;
}

void TColInfoList::AddRecord(std::unique_ptr<TColInfoRecord> Record)
{
    const TColInfoDat d = Record->D();
    // A file may claim columns up to 65535; a sheet has 256, and anything more
    // would only cost memory and write records no reader accepts.
    const Integer last = std::min<Integer>(d.LastColumn, 255);
    for (Integer c = d.FirstColumn; c <= last; c++)
        Add(std::make_unique<TColInfo>(static_cast<Word>(c), d.Width, d.XF, d.Options));
}

void TColInfoList::CopyFrom(const TColInfoList& Source)
{
    // Adding to the list while walking it would invalidate the loop's iterators. The copies go
    // after the entries already here; nothing is cleared.
    if (&Source == this) throw EExcelException(ErrInternal);
    for (const auto& c : Source.FList) Add(std::make_unique<TColInfo>(*c));
}

template <class F>
void TColInfoList::ForEachRun(Integer First, Integer Count_, F&& Run) const
{
    const Integer end = std::min(First + Count_, Count());
    Integer i = std::max(First, 0);
    while (i < end) {
        // Columns 0, 1, 2 and 4 with equal settings give the runs [0, 3) and [3, 4), as the gap at
        // column 3 ends the first one.
        Integer j = i + 1;
        while (j < end && FList[j]->IsEqual(*FList[i]) && FList[j]->Column == FList[j - 1]->Column + 1) j++;
        Run(i, j);
        i = j;
    }
}

void TColInfoList::SaveToStream(TStream& Stream)
{
    SaveToStreamExt(Stream, 0, Count());
}

void TColInfoList::SaveToStreamExt(TStream& Stream, Integer First, Integer Count_)
{
    if (!FSorted) Sort();
    ForEachRun(First, Count_, [&](Integer i, Integer j) {
        Byte rec[16];
        SetWord(rec, 0, xlr::COLINFO);
        // The length counts only the 12 data bytes; with the 4 header bytes a run takes the 16
        // that TotalSizeExt adds.
        SetWord(rec, 2, 12);
        SetWord(rec, 4, FList[i]->Column);
        SetWord(rec, 6, FList[j - 1]->Column);
        SetWord(rec, 8, FList[i]->Width);
        SetWord(rec, 10, FList[i]->XF);
        SetWord(rec, 12, FList[i]->Options);
        SetWord(rec, 14, 0);
        if (Stream.Write(rec, 16) != 16) throw EExcelException(ErrCantWrite);
    });
}

Integer TColInfoList::TotalSizeExt(Integer First, Integer Count_) const
{
    Integer size = 0;
    ForEachRun(First, Count_, [&](Integer, Integer) { size += 16; });
    return size;
}

Integer TColInfoList::TotalSize()
{
    if (!FSorted) Sort();
    return TotalSizeExt(0, Count());
}

void TColInfoList::CalcIncludedRangeRecords(const TXlsCellRange& Range, Integer& First, Integer& Count_)
{
    CalcIncludedRange([this](Integer Col, Integer& Index) { return Find(Col, Index); }, Range.Left, Range.Right,
                      First, Count_);
}

void TColInfoList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    Integer first = 0, count = 0;
    CalcIncludedRangeRecords(Range, first, count);
    SaveToStreamExt(Stream, first, count);
}

Integer TColInfoList::TotalRangeSize(const TXlsCellRange& Range)
{
    Integer first = 0, count = 0;
    CalcIncludedRangeRecords(Range, first, count);
    return TotalSizeExt(first, count);
}

void TColInfoList::CalcGuts(TGutsRecord& Guts) const
{
    Integer level = 0;
    for (const auto& c : FList) level = std::max(level, c->GetColOutlineLevel());
    Guts.SetColLevel(level);
}

void TColInfoList::ArrangeInsertCols(Integer Col, Integer Count_, const TSheetInfo& SheetInfo)
{
    if (SheetInfo.InsSheet != SheetInfo.FormulaSheet) return;
    if (!FSorted) Sort();
    // Goes from the end backwards, so that Delete shifts only entries already handled. Inserting 2
    // columns at 3 moves column 5 to 7 and drops column 254, which would become 256.
    for (Integer i = Count() - 1; i >= 0 && FList[i]->Column >= Col; i--) {
        const Int64 moved = Int64(FList[i]->Column) + Count_;
        if (moved > 255 || moved < 0)
            Delete(i);
        else
            FList[i]->Column = static_cast<Word>(moved);
    }
}

void TColInfoList::CopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count_,
                            const TSheetInfo&, Integer Moved)
{
    // Each source keeps the column it is copied for, so a block that reaches
    // past DestCol is copied whole, its moved part included.
    struct TSource {
        TColInfo Info;
        Integer Original;
    };
    // Copied by value: the loop below replaces and inserts entries in FList, which would destroy
    // sources or shift their indexes.
    std::vector<TSource> sources;
    for (const auto& c : FList) {
        // With DestCol 4 and Moved 4, an entry now at column 8 counts as column 4, where it stood
        // before the insertion.
        const Integer original = Moved > 0 && c->Column >= Int64(DestCol) + Moved ? c->Column - Moved : c->Column;
        if (original >= FirstCol && original <= LastCol) sources.push_back({*c, original});
    }
    const Integer width = LastCol - FirstCol + 1;
    // Targets only grow with k: stop at the first block that starts past the sheet.
    for (Integer k = 0; k < Count_ && DestCol + Int64(width) * k <= 255; k++) {
        for (const TSource& s : sources) {
            // Copying columns 2..3 twice to 10 sends column 3 to 11 and then to 13.
            const Int64 target = s.Original + DestCol - FirstCol + Int64(width) * k;
            if (target < 0 || target == s.Info.Column || target > 255) continue;
            auto copy = std::make_unique<TColInfo>(s.Info);
            copy->Column = static_cast<Word>(target);
            Integer index = 0;
            if (Find(target, index))
                FList[index] = std::move(copy);
            else
                Insert(index, std::move(copy));
        }
    }
}
