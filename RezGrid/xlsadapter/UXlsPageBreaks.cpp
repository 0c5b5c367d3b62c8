/*
 * Reads page break records into lists ordered by key, adjusts the keys when rows or columns are
 * inserted or deleted, and writes a list back as a single record. Find is the centre: it sorts the
 * list if needed and gives the place where a key is or belongs, which adding, deleting and range
 * selection use. Add only appends and leaves the sorting to the next call that needs order. Row
 * and column lists share this code and differ in the limits given to the constructor.
 */
#include "UXlsPageBreaks.h"

#include <algorithm>

#include "Uxlsbaserecordlists.h"

Integer TPageBreakRecord::Count() const
{
    if (Data.size() < 2) return 0;
    // Takes the smaller of the stated count and what fits. With 14 data bytes and a stated count
    // of 5, (14 - 2) / 6 gives 2; a partial entry at the end is ignored.
    return std::min<Integer>(GetWord(Data, 0), (static_cast<Integer>(Data.size()) - 2) / 6);
}

TBreakData TPageBreakRecord::BreakData(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrReadingRecord);
    // Entries of three words follow the count word, so entry 1 starts at byte 8. The check against
    // Count keeps all three inside the data.
    const Integer pos = 2 + 6 * Index;
    return TBreakData{GetWord(Data, pos), GetWord(Data, pos + 2), GetWord(Data, pos + 4)};
}

const TPageBreak& TPageBreakList::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return *FList[Index];
}

void TPageBreakList::Add(std::unique_ptr<TPageBreak> Break)
{
    FList.push_back(std::move(Break));
    FSorted = false;
}

void TPageBreakList::Insert(Integer Index, std::unique_ptr<TPageBreak> Break)
{
    if (Index < 0 || Index > Count()) throw EExcelException(ErrInternal);
    // FSorted is not touched, so the caller must pass a place that keeps the order, such as the
    // one from Find.
    FList.insert(FList.begin() + Index, std::move(Break));
}

void TPageBreakList::Sort()
{
    // Stable, so breaks with equal keys stay in the order they were added.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->Data.Key < b->Data.Key; });
    FSorted = true;
}

// On a miss, Index is where the key would go: with keys 5 and 9, looking for 7 gives 1 and looking
// for 10 gives 2, which equals Count. May sort, so earlier indexes can become outdated.
bool TPageBreakList::Find(Integer Key, Integer& Index)
{
    if (!FSorted) Sort();
    auto it = std::lower_bound(FList.begin(), FList.end(), Key, [](const auto& b, Integer k) { return b->Data.Key < k; });
    Index = static_cast<Integer>(it - FList.begin());
    return it != FList.end() && (*it)->Data.Key == Key;
}

bool TPageBreakList::HasPageBreak(Integer Key)
{
    Integer index = 0;
    return Find(Key, index);
}

void TPageBreakList::AddBreak(Integer Key)
{
    // Tested before the search, so a full list raises even for a key it already has.
    if (Count() >= MaxBreaks) throw EExcelException(ErrTooManyPageBreaks);
    // Also guards the cast to Word below. A key already present is then accepted without a change.
    if (Key < 0 || Key > FMaxKey) throw EExcelException(FKeyIsRow ? ErrInvalidRow : ErrInvalidCol, {Key});
    Integer index = 0;
    if (Find(Key, index)) return;
    Insert(index, std::make_unique<TPageBreak>(
                      TBreakData{static_cast<Word>(Key), 0, static_cast<Word>(FSpanEnd)}));
}

void TPageBreakList::DeleteBreak(Integer Key)
{
    Integer index = 0;
    if (Find(Key, index)) FList.erase(FList.begin() + index);
}

void TPageBreakList::AddRecord(std::unique_ptr<TPageBreakRecord> Record)
{
    for (Integer i = 0; i < Record->Count(); i++) {
        const TBreakData d = Record->BreakData(i);
        Integer index = 0;
        // The first entry for a key wins, and its own span is kept.
        if (Find(d.Key, index)) continue;
        // More than a sheet may hold would overflow the length of the one
        // record the list is written as; the surplus of a damaged file goes.
        if (Count() >= MaxBreaks) break;
        Insert(index, std::make_unique<TPageBreak>(d));
    }
}

void TPageBreakList::CopyFrom(const TPageBreakList& Source)
{
    // Appending to the vector being walked would invalidate the loop, so copying onto itself is
    // refused. Breaks already here stay.
    if (&Source == this) throw EExcelException(ErrInternal);
    for (const auto& b : Source.FList) Add(b->CopyTo());
}

void TPageBreakList::InsertRowsOrCols(Integer Pos, Integer Count_)
{
    // The duplicate removal below compares neighbours only, so equal keys must lie side by side.
    if (!FSorted) Sort();
    // The sum is made in 64 bits and then held within the sheet. For rows, keys 65530 and 65534
    // moved by 10 both become 65535, and the first one stays.
    for (auto& b : FList)
        if (b->Data.Key >= Pos) b->Data.Key = static_cast<Word>(std::clamp<Int64>(Int64(b->Data.Key) + Count_, 0, FMaxKey));
    // Breaks pushed against the last row (column) land on the same key: keep one.
    FList.erase(std::unique(FList.begin(), FList.end(),
                            [](const auto& a, const auto& b) { return a->Data.Key == b->Data.Key; }),
                FList.end());
}

void TPageBreakList::DeleteRowsOrCols(Integer Pos, Integer Count_)
{
    if (Count_ <= 0) return;
    const Int64 end = Int64(Pos) + Count_;
    // Removal comes before the shift, or moved keys could fall into the deleted span. With Pos 10
    // and a count of 3, keys 10 to 12 go and 13 becomes 10. The order of the rest does not change,
    // so no sort is needed.
    std::erase_if(FList, [&](const auto& b) { return b->Data.Key >= Pos && b->Data.Key < end; });
    for (auto& b : FList)
        if (b->Data.Key >= end) b->Data.Key = static_cast<Word>(b->Data.Key - Count_);
}

void TPageBreakList::SaveToStream(TStream& Stream)
{
    SaveToStreamExt(Stream, 0, Count());
}

void TPageBreakList::SaveToStreamExt(TStream& Stream, Integer First, Integer Count_)
{
    // An empty selection writes no record at all, in line with the size of 0 from TotalSizeExt.
    if (Count_ <= 0) return;
    if (!FSorted) Sort();
    if (First < 0 || First + Count_ > Count()) throw EExcelException(ErrInternal);
    std::vector<Byte> rec(TotalSizeExt(Count_));
    SetWord(rec, 0, FRecordId);
    // The length leaves out the 4-byte header: two breaks make 18 bytes in all and a length of 14.
    SetWord(rec, 2, static_cast<Word>(6 * Count_ + 2));
    SetWord(rec, 4, static_cast<Word>(Count_));
    for (Integer i = 0; i < Count_; i++) {
        const TBreakData& d = FList[First + i]->Data;
        SetWord(rec, 6 + 6 * i, d.Key);
        SetWord(rec, 8 + 6 * i, d.First);
        SetWord(rec, 10 + 6 * i, d.Last);
    }
    if (Stream.Write(rec.data(), static_cast<Int64>(rec.size())) != static_cast<Int64>(rec.size()))
        throw EExcelException(ErrCantWrite);
}

void TPageBreakList::CalcIncludedRangeRecords(const TXlsCellRange& Range, Integer& First, Integer& Count_)
{
    // Row breaks are chosen by the range's top and bottom, column breaks by its left and right.
    // Find sorts the list, so First is an index into the sorted order that SaveToStreamExt writes
    // from.
    CalcIncludedRange([this](Integer Key, Integer& Index) { return Find(Key, Index); },
                      FKeyIsRow ? Range.Top : Range.Left, FKeyIsRow ? Range.Bottom : Range.Right, First, Count_);
}

void TPageBreakList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    Integer first = 0, count = 0;
    CalcIncludedRangeRecords(Range, first, count);
    SaveToStreamExt(Stream, first, count);
}

Integer TPageBreakList::TotalRangeSize(const TXlsCellRange& Range)
{
    Integer first = 0, count = 0;
    // The same selection as in SaveRangeToStream, so the size announced matches the bytes written.
    CalcIncludedRangeRecords(Range, first, count);
    return TotalSizeExt(count);
}
