/*
 * Holds a sheet's records in lists that own them and works out the bytes they take when saved. The
 * base list adjusts a running size total with each change, so its size needs no walk. Cell lists
 * are put in column order when a lookup or save needs it, and neighbouring cells that can join are
 * written as one run. The row list is indexed by row number and holds a row either packed or as a
 * record; reading facts leaves it packed, while asking for the record unpacks it for good.
 */
#include "Uxlsbaserecordlists.h"

#include <algorithm>
#include <atomic>

#include "Uxlsotherrecords.h"

// Both numbers are 0-based: row 65535 and column 255 are the last accepted, 65536 and 256 raise.
void CheckRowCol(Integer Row, Integer Col)
{
    if (Row < 0 || Row > 65535) throw EExcelException(ErrInvalidRow, {Row});
    if (Col < 0 || Col > 255) throw EExcelException(ErrInvalidCol, {Col});
}

// ---- TBaseRecordList -------------------------------------------------------------


TBaseRecord* TBaseRecordList::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return FList[Index].get();
}

Integer TBaseRecordList::Add(std::unique_ptr<TBaseRecord> Record)
{
    Changed();
    // The size is taken before the move, which leaves Record null.
    FTotalSize += SizeOf(Record.get());
    FList.push_back(std::move(Record));
    return Count() - 1;
}

// Index may equal Count(), which appends; entries from Index on move up by one.
void TBaseRecordList::Insert(Integer Index, std::unique_ptr<TBaseRecord> Record)
{
    Changed();
    if (Index < 0 || Index > Count()) throw EExcelException(ErrInternal);
    FTotalSize += SizeOf(Record.get());
    FList.insert(FList.begin() + Index, std::move(Record));
}

// The record is destroyed here, when the pointer returned by Extract goes out of scope unused.
void TBaseRecordList::Delete(Integer Index)
{
    Extract(Index);
}

// Hands the record over to the caller and closes the gap, so every later index drops by one.
std::unique_ptr<TBaseRecord> TBaseRecordList::Extract(Integer Index)
{
    Changed();
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    std::unique_ptr<TBaseRecord> r = std::move(FList[Index]);
    FTotalSize -= SizeOf(r.get());
    FList.erase(FList.begin() + Index);
    return r;
}

// Replaces in place, so no index shifts; the old record is destroyed by the assignment, which is
// why its size is subtracted first.
void TBaseRecordList::SetItem(Integer Index, std::unique_ptr<TBaseRecord> Record)
{
    Changed();
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    FTotalSize -= SizeOf(FList[Index].get());
    FTotalSize += SizeOf(Record.get());
    FList[Index] = std::move(Record);
}

void TBaseRecordList::SetCount(Integer NewCount)
{
    Changed();
    // Runs over the dropped tail alone: going from 5 to 3 subtracts entries 3 and 4. When the list
    // grows the loop does nothing and resize appends null entries.
    for (Integer i = NewCount; i < Count(); i++) FTotalSize -= SizeOf(FList[i].get());
    FList.resize(std::max(NewCount, 0));
}

void TBaseRecordList::InsertEmpty(Integer Index, Integer Count_)
{
    Changed();
    if (Index < 0 || Index > Count() || Count_ < 0) throw EExcelException(ErrInternal);
    FList.resize(FList.size() + Count_);
    // The null entries are made at the end and rotated into place, since unique pointers cannot be
    // inserted as copies. With A B C, Index 1 and Count_ 2, the list becomes A B C - - and then A
    // - - B C.
    std::rotate(FList.begin() + Index, FList.end() - Count_, FList.end());
}

void TBaseRecordList::DeleteRange(Integer Index, Integer Count_)
{
    Changed();
    // A range running past the end is cut short instead of raising: with 10 entries, Index 8 and
    // Count_ 5 delete two. An Index at or beyond the end leaves Count_ at zero or less and deletes
    // nothing.
    Count_ = std::min(Count_, Count() - Index);
    if (Index < 0 || Count_ <= 0) return;
    for (Integer i = Index; i < Index + Count_; i++) FTotalSize -= SizeOf(FList[i].get());
    FList.erase(FList.begin() + Index, FList.begin() + Index + Count_);
}

void TBaseRecordList::Clear()
{
    Changed();
    FList.clear();
    FTotalSize = 0;
}

void TBaseRecordList::SaveToStream(TStream& Stream, bool Flag)
{
    for (auto& r : FList)
        if (r) r->SaveToStream(Stream, Flag);
}

// Appends deep copies after the entries already here. The list itself is refused as Source,
// because it would grow while being walked. The total follows each copy, so it stays right if a
// later copy raises.
void TBaseRecordList::CopyFrom(const TBaseRecordList& Source)
{
    Changed();
    if (&Source == this) throw EExcelException(ErrInternal);
    FList.reserve(FList.size() + Source.FList.size());
    for (const auto& r : Source.FList) {
        std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(r.get());
        FTotalSize += SizeOf(copy.get());
        FList.push_back(std::move(copy));
    }
}

// ---- TBaseRowColRecordList ---------------------------------------------------------

Integer TBaseRowColRecordList::Add(std::unique_ptr<TBaseRowColRecord> Record)
{
    // A file's cells come in column order: such a row never needs sorting.
    if (!Record || (Count() > 0 && (!Items(Count() - 1) || Items(Count() - 1)->GetColumn() > Record->GetColumn())))
        FSorted = false;
    // Equal columns do not count as disorder: adding 3, 5, 5 leaves FSorted as it was, and a 4
    // after them clears it.
    return TBaseRecordList::Add(std::move(Record));
}

void TBaseRowColRecordList::Insert(Integer Index, std::unique_ptr<TBaseRowColRecord> Record)
{
    TBaseRecordList::Insert(Index, std::move(Record));
}

void TBaseRowColRecordList::Sort()
{
    Changed();
    // Stable, so records of the same column keep their order. The comparison dereferences both
    // entries, so the list must hold no null entry here.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
        return static_cast<TBaseRowColRecord&>(*a).GetColumn() < static_cast<TBaseRowColRecord&>(*b).GetColumn();
    });
    FSorted = true;
}

// On failure Index is where the column would have to go. With columns 2, 5, 9, looking for 5 gives
// true and 1, 6 gives false and 2, and 10 gives false and 3, which is Count(). May reorder the
// list first, so indexes obtained earlier can be out of date.
bool TBaseRowColRecordList::Find(Integer Col, Integer& Index)
{
    if (!FSorted) Sort();
    auto it = std::lower_bound(FList.begin(), FList.end(), Col, [](const auto& r, Integer c) {
        return static_cast<TBaseRowColRecord&>(*r).GetColumn() < c;
    });
    Index = static_cast<Integer>(it - FList.begin());
    return it != FList.end() && static_cast<TBaseRowColRecord&>(**it).GetColumn() == Col;
}

static bool InRange(const TBaseRowColRecord& R, const TXlsCellRange& Range)
{
    return R.GetRow() >= Range.Top && R.GetRow() <= Range.Bottom && R.GetColumn() >= Range.Left &&
           R.GetColumn() <= Range.Right;
}

void TBaseRowColRecordList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range, bool Flag)
{
    for (Integer i = 0; i < Count(); i++)
        if (Items(i) && InRange(*Items(i), Range)) Items(i)->SaveToStream(Stream, Flag);
}

// Applies the same test as SaveRangeToStream, so the size agrees with the records that call would
// write.
Int64 TBaseRowColRecordList::TotalRangeSize(const TXlsCellRange& Range)
{
    Int64 size = 0;
    for (Integer i = 0; i < Count(); i++)
        if (Items(i) && InRange(*Items(i), Range)) size += Items(i)->TotalSize();
    return size;
}

void TBaseRowColRecordList::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos,
                                                     Integer ColCount, const TSheetInfo& SheetInfo)
{
    for (Integer i = 0; i < Count(); i++)
        if (Items(i)) Items(i)->ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo);
}

void TBaseRowColRecordList::ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset)
{
    for (Integer i = 0; i < Count(); i++)
        if (Items(i)) Items(i)->ArrangeCopyRowsAndCols(RowOffset, ColOffset);
}

// ---- TCellRecordList -----------------------------------------------------------------

Int64 TCellRecordList::SaveAndCalcRange(TStream* Stream, const TXlsCellRange& Range, bool Flag)
{
    // Joining looks at direct neighbours, so the cells must be in column order. One walk serves
    // both measuring (Stream null) and writing, which keeps the computed size and the output in
    // step.
    if (!FSorted) Sort();
    Int64 total = 0;
    const Integer n = Count();
    Integer i = 0;
    while (i < n) {
        TCellRecord* cell = Items(i);
        if (!InRange(*cell, Range)) {
            i++;
            continue;
        }
        // The next cell is not tested with InRange; Range.Right is passed to CanJoinNext so that a
        // run can end at the range's edge.
        TCellRecord* next = i + 1 < n ? Items(i + 1) : nullptr;
        if (!cell->CanJoinNext(next, Range.Right)) {
            if (Stream) cell->SaveToStream(*Stream, Flag);
            total += cell->TotalSize();
            i++;
            continue;
        }
        // A run: i is the first member, last the first that cannot join on.
        Integer last = i + 1;
        // The whole run is measured before any of it is written, because SaveFirstMul is given the
        // full size. Four joinable cells at 0 to 3 add the first size of 0, the middle sizes of 1
        // and 2, and the last size of 3.
        Integer runSize = cell->TotalSizeFirst();
        while (last + 1 < n && Items(last)->CanJoinNext(Items(last + 1), Range.Right)) {
            runSize += Items(last)->TotalSizeMid();
            last++;
        }
        runSize += Items(last)->TotalSizeLast();
        if (Stream) {
            cell->SaveFirstMul(*Stream, runSize);
            for (Integer k = i + 1; k < last; k++) Items(k)->SaveMidMul(*Stream);
            Items(last)->SaveLastMul(*Stream);
        }
        total += runSize;
        i = last + 1;
    }
    return total;
}

void TCellRecordList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range, bool Flag)
{
    SaveAndCalcRange(&Stream, Range, Flag);
}

Int64 TCellRecordList::TotalRangeSize(const TXlsCellRange& Range)
{
    return SaveAndCalcRange(nullptr, Range, false);
}

void TCellRecordList::SaveToStream(TStream& Stream, bool Flag)
{
    SaveAndCalcRange(&Stream, WholeSheetRange, Flag);
}

Int64 TCellRecordList::GetTotalSize() const
{
    // The base list's running total counts cells singly and would not allow for runs, hence the
    // walk. The const is cast away because the walk may sort the list.
    return const_cast<TCellRecordList*>(this)->SaveAndCalcRange(nullptr, WholeSheetRange, false);
}

// ---- TRowRecord ----------------------------------------------------------------------

TRowRecord::TRowRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // The accessors use words at fixed offsets, the last at 14, so anything shorter than 16 bytes
    // is refused.
    if (Data.size() < 16) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
    SetWord(Data, 8, 0);
}

TRowRecord::TRowRecord(Word Row) : TRecordOf(xlr::ROW, TRecordData(16, 0))
{
    SetRow(Row);
    // 255 twips is 12.75 points.
    SetHeight(255);
    SetOptions(TRowFacts::DefaultOptions);
    // Written directly, since SetXF would also mark the row as formatted.
    SetWord(Data, 14, 15);
}

Word TRowRecord::GetHeight() const
{
    return Facts().Height();
}

namespace {
// One counter shared by all row records, whichever list they are in. A changed value tells that
// some row's height or options were set, not which one. Relaxed order is enough because the
// counter guards no other data.
std::atomic<std::uint64_t> RowLayoutGeneration{0};
}  // namespace

std::uint64_t TRowRecord::LayoutGeneration()
{
    return RowLayoutGeneration.load(std::memory_order_relaxed);
}

void TRowRecord::SetHeight(Word Value)
{
    RowLayoutGeneration.fetch_add(1, std::memory_order_relaxed);
    SetWord(Data, 6, Value);
}

Word TRowRecord::GetMinCol() const
{
    return Facts().MinCol();
}

// The column bounds do not advance the layout generation, so SaveRangeToStream can narrow them for
// a moment without signalling a change.
void TRowRecord::SetMinCol(Word Value)
{
    SetWord(Data, 2, Value);
}

Word TRowRecord::GetMaxCol() const
{
    return Facts().MaxCol();
}

// Value is one past the last column, as the MaxCol + 1 in SaveRangeToStream shows.
void TRowRecord::SetMaxCol(Word Value)
{
    SetWord(Data, 4, Value);
}

Word TRowRecord::GetOptions() const
{
    return Facts().Options();
}

// The flag, XF and outline setters all pass through here, so each of them advances the layout
// generation.
void TRowRecord::SetOptions(Word Value)
{
    RowLayoutGeneration.fetch_add(1, std::memory_order_relaxed);
    SetWord(Data, 12, Value);
}

void TRowRecord::ManualHeight()
{
    SetOptions(GetOptions() | TRowFacts::ManualHeightBit);
}

// Clears the flag alone; the stored height stays until it is set again.
void TRowRecord::AutoHeight()
{
    SetOptions(GetOptions() & ~TRowFacts::ManualHeightBit);
}

bool TRowRecord::IsAutoHeight() const
{
    return Facts().IsAutoHeight();
}

void TRowRecord::Hide(bool Value)
{
    SetOptions(Value ? GetOptions() | TRowFacts::HiddenBit : GetOptions() & ~TRowFacts::HiddenBit);
}

bool TRowRecord::IsHidden() const
{
    return Facts().IsHidden();
}

Word TRowRecord::GetXF() const
{
    return Facts().XF();
}

void TRowRecord::SetXF(Word Value)
{
    SetOptions(GetOptions() | TRowFacts::FormattedBit | 0x0100);
    SetWord(Data, 14, Value);
}

bool TRowRecord::IsFormatted() const
{
    return Facts().IsFormatted();
}

bool TRowRecord::IsModified() const
{
    return Facts().IsModified();
}

Word TRowRecord::GetRowOutlineLevel() const
{
    return Facts().OutlineLevel();
}

void TRowRecord::SetRowOutlineLevel(Word Value)
{
    // The level occupies the low three bits, 0 to 7. A larger value wraps instead of being
    // clamped: 9 is stored as 1.
    SetOptions((GetOptions() & ~7) | (Value & 7));
}

// Writes the record with its bounds narrowed to the range, then puts them back. Bounds 0 and 20
// with columns 5 to 10 are saved as 5 and 11; bounds already inside are written unchanged.
void TRowRecord::SaveRangeToStream(TStream& Stream, Integer MinCol, Integer MaxCol)
{
    const Word oldMin = GetMinCol();
    const Word oldMax = GetMaxCol();
    if (oldMin < MinCol) SetMinCol(static_cast<Word>(MinCol));
    if (oldMax > MaxCol + 1) SetMaxCol(static_cast<Word>(MaxCol + 1));
    try {
        SaveToStream(Stream, false);
    } catch (...) {
        // The narrowed bounds belong to this output alone, so they are restored on a failed write
        // too.
        SetMinCol(oldMin);
        SetMaxCol(oldMax);
        throw;
    }
    SetMinCol(oldMin);
    SetMaxCol(oldMax);
}

// ---- TRowRecordList ------------------------------------------------------------------

TRowRecord* TRowRecordList::Unpack(Integer Row) const
{
    // Making the record changes no entry: the list's size and generation stay.
    auto* self = const_cast<TRowRecordList*>(this);
    self->FList[Row] = FPacked.MakeRecord(Row);
    // Packed rows are counted apart in GetTotalSize, so a row that becomes a record must enter the
    // base total here.
    self->AdaptSize(FList[Row]->TotalSize());
    return static_cast<TRowRecord*>(FList[Row].get());
}

// The list keeps ownership of the record. Code that merely reads should prefer Facts, which does
// not unpack the row.
TRowRecord* TRowRecordList::GetItems(Integer Row) const
{
    if (!HasRow(Row)) throw EExcelException(ErrRowMissing, {Row});
    if (!FList[Row]) return Unpack(Row);
    return static_cast<TRowRecord*>(FList[Row].get());
}

TBaseRowColRecord* TRowRecordList::Items(Integer Row) const
{
    // A missing row goes to the inherited Items instead of raising ErrRowMissing, because the
    // inherited loops test entries for null.
    return HasRow(Row) ? GetItems(Row) : TBaseRowColRecordList::Items(Row);
}

TRowFacts TRowRecordList::Facts(Integer Row) const
{
    if (!HasRow(Row)) throw EExcelException(ErrRowMissing, {Row});
    return FList[Row] ? static_cast<const TRowRecord&>(*FList[Row]).Facts() : FPacked.Facts(Row);
}

void TRowRecordList::AddRecord(std::unique_ptr<TRowRecord> Record)
{
    const Integer row = Record->GetRow();
    if (HasRow(row)) throw EExcelException(ErrDupRow);
    // The row number is the index, so gaps become null entries: row 7 added to a list of 3 grows
    // it to 8 and leaves 3 to 6 empty.
    if (row >= Count()) SetCount(row + 1);
    SetItem(row, std::move(Record));
}

void TRowRecordList::AddRow(Integer Row)
{
    CheckRowCol(Row, 0);
    // An existing row is left untouched, so callers may call this freely before GetItems, which
    // raises on a missing row.
    if (!HasRow(Row)) AddRecord(std::make_unique<TRowRecord>(static_cast<Word>(Row)));
}

// A missing row gives 0, not the sheet's default height.
Integer TRowRecordList::RowHeight(Integer Row) const
{
    return HasRow(Row) ? Facts(Row).Height() : 0;
}

void TRowRecordList::SetRowHeight(Integer Row, Integer Height)
{
    CheckRowCol(Row, 0);
    AddRow(Row);
    // Clamped to what a Word holds, since a plain cast would wrap: 70000 becomes 65535 and -5
    // becomes 0.
    GetItems(Row)->SetHeight(static_cast<Word>(std::clamp(Height, 0, 65535)));
    GetItems(Row)->ManualHeight();
}

void TRowRecordList::AutoRowHeight(Integer Row, bool Value)
{
    CheckRowCol(Row, 0);
    // The row is created even when Value is true, although a missing row already counts as
    // automatic.
    AddRow(Row);
    if (Value)
        GetItems(Row)->AutoHeight();
    else
        GetItems(Row)->ManualHeight();
}

bool TRowRecordList::IsAutoRowHeight(Integer Row) const
{
    return !HasRow(Row) || Facts(Row).IsAutoHeight();
}

void TRowRecordList::DeleteRows(Integer Row, Integer Count_)
{
    if (Row < 0 || Count_ <= 0 || Row >= Count()) return;
    DeleteRange(Row, Count_);
    // Records carry their own row number, so those that moved up are renumbered: after deleting 3
    // rows at 2, the former row 5 sits at index 2. DeleteRange has unpacked all rows, so testing
    // FList is enough.
    for (Integer i = Row; i < Count(); i++)
        if (FList[i]) GetItems(i)->SetRow(static_cast<Word>(i));
}

void TRowRecordList::CalcGuts(TGutsRecord& Guts) const
{
    Integer level = 0;
    for (Integer r = 0; r < Count(); r++)
        if (HasRow(r)) level = std::max<Integer>(level, Facts(r).OutlineLevel());
    Guts.SetRowLevel(level);
}

// Fast path for reading a plain ROW record without building an object. Returns true with the
// stream just after the record, or false with the stream back at its start, so that the caller can
// read the same record the general way.
bool TRowRecordList::TakePackedRecord(TRecordReader& Stream)
{
    // The header, the data and the next record's header, read at once.
    Byte bytes[4 + TPackedRows::DataSize + 4];
    const Int64 start = Stream.Position();
    const Int64 left = Stream.Size() - start;
    if (left < TPackedRows::SavedSize) return false;
    // Near the end of the stream a full following header may not exist; want is then shorter than
    // the buffer and the continuation test is passed over.
    const Int64 want = std::min<Int64>(left, sizeof bytes);
    const std::span<const Byte> b(bytes, static_cast<std::size_t>(want));
    const bool plain = Stream.Read(bytes, want) == want && GetWord(b, 0) == xlr::ROW &&
                       GetWord(b, 2) == TPackedRows::DataSize && !HasRow(GetWord(b, 4)) &&
                       (want < Int64(sizeof bytes) || !IsJoinedToRecordBefore(GetWord(b, 4 + TPackedRows::DataSize)));
    // A second ROW for a row, an odd size or a continuation: the general way
    // keeps it or raises as it always did.
    if (!plain) {
        Stream.Seek(start, soBeginning);
        return false;
    }
    const Integer row = GetWord(b, 4);
    // The base version is called because the list can only grow here, and the override would also
    // truncate FPacked.
    if (row >= Count()) TBaseRecordList::SetCount(row + 1);
    FPacked.Add(row, bytes + 4);
    // The read went on into the next record's header, so the position is set back to where that
    // header begins.
    Stream.Seek(start + TPackedRows::SavedSize, soBeginning);
    return true;
}

// Needed before entries are shifted: packed rows are kept by row number in FPacked, which the base
// list's moves do not reach.
void TRowRecordList::MakeAllRecords() const
{
    for (Integer r = 0; r < FPacked.Extent(); r++)
        if (FPacked.IsPacked(r)) Unpack(r);
}

void TRowRecordList::SaveRows(TStream& Stream, Integer First, Integer Last, Integer MinCol, Integer MaxCol)
{
    // Packed rows in a run go to the stream in one write.
    Byte run[32 * TPackedRows::SavedSize];
    Integer used = 0;
    auto flush = [&] {
        if (used > 0 && Stream.Write(run, used) != used) throw EExcelException(ErrCantWrite);
        used = 0;
    };
    for (Integer r = std::max(First, 0); r <= Last && r < Count(); r++) {
        if (FPacked.IsPacked(r)) {
            // The buffer holds 32 rows; the 33rd in a run sends them out first.
            if (used + TPackedRows::SavedSize > Integer(sizeof run)) flush();
            FPacked.Write(r, MinCol, MaxCol, run + used);
            used += TPackedRows::SavedSize;
        } else if (FList[r]) {
            // Waiting packed rows must go out before this record, or the rows would reach the
            // stream out of order.
            flush();
            GetItems(r)->SaveRangeToStream(Stream, MinCol, MaxCol);
        }
    }
    flush();
}

Int64 TRowRecordList::RowSize(Integer Row) const
{
    if (FPacked.IsPacked(Row)) return TPackedRows::SavedSize;
    return HasRow(Row) ? FList[Row]->TotalSize() : 0;
}

void TRowRecordList::SetItem(Integer Row, std::unique_ptr<TBaseRecord> Record)
{
    // A row must not exist in both forms: SaveRows and RowSize ask FPacked first and would ignore
    // the new record.
    FPacked.Drop(Row);
    TBaseRecordList::SetItem(Row, std::move(Record));
}

void TRowRecordList::SetCount(Integer NewCount)
{
    FPacked.Truncate(NewCount);
    TBaseRecordList::SetCount(NewCount);
}

void TRowRecordList::InsertEmpty(Integer Row, Integer Count_)
{
    MakeAllRecords();
    TBaseRecordList::InsertEmpty(Row, Count_);
}

void TRowRecordList::DeleteRange(Integer Row, Integer Count_)
{
    MakeAllRecords();
    TBaseRecordList::DeleteRange(Row, Count_);
}

void TRowRecordList::Clear()
{
    FPacked.Clear();
    TBaseRecordList::Clear();
}

void TRowRecordList::CopyFrom(const TRowRecordList& Source)
{
    // Rows land at their own index: only an empty list takes packed rows as they are.
    if (Count() > 0)
        Source.MakeAllRecords();
    else
        FPacked.CopyFrom(Source.FPacked);
    // Rows packed in Source are null entries in its list; copying those too keeps each index equal
    // to its row number in an empty target.
    TBaseRecordList::CopyFrom(Source);
}

Int64 TRowRecordList::GetTotalSize() const
{
    return TBaseRecordList::GetTotalSize() + Int64(FPacked.Count()) * TPackedRows::SavedSize;
}

void TRowRecordList::SaveToStream(TStream& Stream, bool Flag)
{
    for (Integer r = 0; r < Count(); r++)
        if (FPacked.IsPacked(r))
            SaveRows(Stream, r, r, 0, 65535);  // bounds as they are
        else if (FList[r])
            FList[r]->SaveToStream(Stream, Flag);
}

// The columns of Range play no part, since narrowing a row's bounds on saving does not change its
// record's length.
Int64 TRowRecordList::TotalRangeSize(const TXlsCellRange& Range)
{
    Int64 size = 0;
    for (Integer r = std::max(Range.Top, 0); r <= Range.Bottom && r < Count(); r++) size += RowSize(r);
    return size;
}

// ---- TBoundSheetRecordList -------------------------------------------------------------

TBoundSheetRecord* TBoundSheetRecordList::Items(Integer Index) const
{
    return static_cast<TBoundSheetRecord*>(TBaseRecordList::Items(Index));
}

WideString TBoundSheetRecordList::GetSheetName(Integer Index) const
{
    return Items(Index)->GetSheetName();
}

void TBoundSheetRecordList::SetSheetName(Integer Index, const WideString& Name)
{
    TBoundSheetRecord* r = Items(Index);
    // The length of the name changes the record's size, so the old size is read first and the
    // difference goes into the list's total: 12 bytes growing to 15 adds 3.
    const Integer before = r->TotalSize();
    r->SetSheetName(Name);
    AdaptSize(r->TotalSize() - before);
}

TXlsSheetVisible TBoundSheetRecordList::GetSheetVisible(Integer Index) const
{
    // Visibility is in the low two bits; the remaining value 3 reads as visible.
    switch (Items(Index)->GetOptionFlags() & 3) {
    case 1: return sv_Hidden;
    case 2: return sv_VeryHidden;
    default: return sv_Visible;
    }
}

void TBoundSheetRecordList::SetSheetVisible(Integer Index, TXlsSheetVisible Value)
{
    const Word bits = Value == sv_Hidden ? 1 : Value == sv_VeryHidden ? 2 : 0;
    // The other option bits are kept: 0x0101 set to visible becomes 0x0100.
    Items(Index)->SetOptionFlags(static_cast<Word>((Items(Index)->GetOptionFlags() & ~3) | bits));
}
