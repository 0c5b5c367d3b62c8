/*
 * Keeps a list of cell ranges in step with edits to the sheet and turns it into record bytes. A
 * sheet entry passes its work to the TRangeValuesList it owns. An insert with copy shifts the
 * ranges first and then adds the copies, working back from the shifted positions to where each
 * range lay. A delete goes the other way round: vanishing ranges are removed at their old
 * positions, then the rest are shifted. When saving, the entry writes each header and the list
 * writes the count and ranges after it, so the size methods and the writers must agree to the
 * byte.
 */
#include "UXlsRangeRecords.h"

#include <algorithm>

namespace {

// Rows and columns as one axis of a range, so row and column code is shared.
struct TAxis {
    Word TExcelRange::*First;
    Word TExcelRange::*Last;
    Integer Max;
};

constexpr TAxis RowAxis{&TExcelRange::R1, &TExcelRange::R2, 65535};
constexpr TAxis ColAxis{&TExcelRange::C1, &TExcelRange::C2, 255};

const TAxis& AxisOf(bool IsColumns)
{
    return IsColumns ? ColAxis : RowAxis;
}

const TAxis& OtherAxis(bool IsColumns)
{
    return IsColumns ? RowAxis : ColAxis;
}

bool SingleCell(const TExcelRange& R)
{
    return R.R1 == R.R2 && R.C1 == R.C2;
}

// Bounds are inclusive, so ranges that share a single cell overlap, while ranges that merely touch
// side by side do not.
bool Overlap(const TExcelRange& A, const TExcelRange& B)
{
    return A.R1 <= B.R2 && B.R1 <= A.R2 && A.C1 <= B.C2 && B.C1 <= A.C2;
}

// Moves one axis of R; false when the range falls off the sheet's edge.
bool Shift(TExcelRange& R, const TAxis& A, Integer Pos, Integer Count)
{
    Int64 first = R.*A.First;
    Int64 last = R.*A.Last;
    // A negative Count is a delete, and a first bound inside the deleted stretch stops at Pos.
    // With rows 5..10, Pos 4 and Count -3, first is max(2, 4) = 4 and last is 7. Int64 keeps the
    // sums from wrapping before they are tested.
    if (first >= Pos) first = std::max<Int64>(first + Count, Pos);
    if (last >= Pos) last = std::max(last + Count, first);
    // Only the first bound decides whether the range is lost; a last bound past the edge is cut.
    // Rows 65530..65535 moved down by 3 become 65533..65535.
    if (first > A.Max) return false;
    R.*A.First = static_cast<Word>(first);
    R.*A.Last = static_cast<Word>(std::min<Int64>(last, A.Max));
    return true;
}

// Size counts the data bytes after these four, not the header itself.
void WriteHeader(TStream& Stream, Word Id, Integer Size)
{
    Byte header[4];
    SetWord(header, 0, Id);
    SetWord(header, 2, static_cast<Word>(Size));
    if (Stream.Write(header, 4) != 4) throw EExcelException(ErrCantWrite);
}

}  // namespace

// ---- TRangeValuesList ----------------------------------------------------------------------

const TExcelRange& TRangeValuesList::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return FList[Index];
}

void TRangeValuesList::Delete(Integer Index)
{
    // Called just for its bounds check, which raises before erase can get a bad iterator.
    Items(Index);
    FList.erase(FList.begin() + Index);
}

void TRangeValuesList::Load(const TBaseRecord& Record, Integer Offset)
{
    // ReadMem moves rec and pos on as it reads, so the loop below runs into the CONTINUE records
    // without looking for their borders.
    const TBaseRecord* rec = &Record;
    Integer pos = Offset;
    Byte raw[8];
    ReadMem(rec, pos, 2, raw);
    const Integer n = GetWord(raw, 0);
    // The count is checked against the bytes the chain holds before anything is kept.
    if (Record.TotalSizeNoHeaders() < Offset + 2 + 8 * n) throw EExcelException(ErrReadingRecord);
    // Loaded ranges are added to those already held; a caller that wants a fresh list clears it
    // first.
    FList.reserve(FList.size() + n);
    for (Integer i = 0; i < n; i++) {
        ReadMem(rec, pos, 8, raw);
        FList.push_back({GetWord(raw, 0), GetWord(raw, 2), GetWord(raw, 4), GetWord(raw, 6)});
    }
}

// Mind the parameter order: row, column, column, row. A range that is refused is dropped without
// an error. Overlaps are not looked for here, so PreAddNewRange has to run before this when they
// matter.
void TRangeValuesList::AddNewRange(Integer FirstRow, Integer FirstCol, Integer LastCol, Integer LastRow)
{
    // These limits also make the casts to Word below lossless.
    if (FirstRow < 0 || FirstRow > LastRow || LastRow > 65535) return;
    if (FirstCol < 0 || FirstCol > LastCol || LastCol > 255) return;
    if (FirstRow == LastRow && FirstCol == LastCol) return;
    FList.push_back({static_cast<Word>(FirstRow), static_cast<Word>(LastRow), static_cast<Word>(FirstCol),
                     static_cast<Word>(LastCol)});
}

void TRangeValuesList::PreAddNewRange(Integer& FirstRow, Integer& FirstCol, Integer& LastCol, Integer& LastRow)
{
    if (FirstRow < 0 || FirstRow > LastRow || LastRow > 65535) return;
    if (FirstCol < 0 || FirstCol > LastCol || LastCol > 255) return;
    if (FirstRow == LastRow && FirstCol == LastCol) return;
    // Going down from the end keeps the indexes still to be visited valid after an erase.
    for (Integer i = Count() - 1; i >= 0; i--) {
        const TExcelRange r = FList[i];
        // Built anew on each pass, so growth from one range counts for the entries still to come.
        // Asking for rows 1..3 of column 1 with rows 0..1, columns 0..1 in the list gives rows
        // 0..3, columns 0..1.
        const TExcelRange wanted{static_cast<Word>(FirstRow), static_cast<Word>(LastRow), static_cast<Word>(FirstCol),
                                 static_cast<Word>(LastCol)};
        if (!Overlap(r, wanted)) continue;
        FirstRow = std::min<Integer>(FirstRow, r.R1);
        LastRow = std::max<Integer>(LastRow, r.R2);
        FirstCol = std::min<Integer>(FirstCol, r.C1);
        LastCol = std::max<Integer>(LastCol, r.C2);
        FList.erase(FList.begin() + i);
    }
}

void TRangeValuesList::ArrangeInsertRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount)
{
    std::vector<TExcelRange> kept;
    kept.reserve(FList.size());
    for (TExcelRange r : FList) {
        // Taken before the shift, so that a range which was one cell from the start is not
        // mistaken for a squashed one. Rows 65534..65535 of one column moved down by 1 end as row
        // 65535 alone, and are dropped unless single cells are kept.
        const bool wasSingle = SingleCell(r);
        if (!Shift(r, RowAxis, Row, RowCount) || !Shift(r, ColAxis, Col, ColCount)) continue;
        // Squashed to one cell against the edge: no longer a range.
        if (SingleCell(r) && !wasSingle && !FKeepSingleCells) continue;
        kept.push_back(r);
    }
    FList = std::move(kept);
}

// Removes ranges but moves none; it needs the positions from before the shift, which the caller
// does afterwards.
void TRangeValuesList::DeleteRows(Integer Start, Integer Count_, bool IsColumns, bool KeepAll)
{
    const TAxis& a = AxisOf(IsColumns);
    const TAxis& o = OtherAxis(IsColumns);
    const Int64 end = Int64(Start) + Count_;
    std::erase_if(FList, [&](const TExcelRange& r) {
        const Integer first = r.*a.First, last = r.*a.Last;
        if (first >= Start && last < end) return true;
        // One row past the deleted stretch would survive, and in a single column that is one cell.
        // Deleting 2 rows from row 4 gives end 6, so rows 4..6 of one column go as well, unless
        // KeepAll is set.
        return !KeepAll && first >= Start && last == end && r.*o.First == r.*o.Last;
    });
}

void TRangeValuesList::CopyRowsExclusive(Integer First, Integer Last, Integer Dest, Integer Count_, bool IsColumns)
{
    const TAxis& a = AxisOf(IsColumns);
    const Integer block = Last - First + 1;
    const Int64 moved = Int64(block) * Count_;
    // Where a row (column) lay before the block was copied: those from Dest on moved.
    auto original = [&](Int64 P) { return P >= Dest + moved ? P - moved : P; };
    // Fixed before the loop, so that the copies appended below are not copied in turn.
    const Integer n = Count();
    for (Integer i = 0; i < n; i++) {
        // A copy, since push_back may move the list's storage.
        const TExcelRange r = FList[i];
        // A range across Dest has grown over the copies already; a copy of it
        // would overlap it.
        if (r.*a.First < Dest && r.*a.Last >= Dest) continue;
        // Copying rows 2..3 once to row 0 has moved a range on them to rows 4..5. With moved = 2
        // these map back to 2..3, inside the block, and the copy lands on rows 0..1.
        const Int64 from = original(r.*a.First), to = original(r.*a.Last);
        if (from < First || to > Last) continue;
        for (Integer k = 0; k < Count_; k++) {
            const Int64 first = Dest + Int64(k) * block + (from - First);
            const Int64 last = first + (to - from);
            // A copy that would not fit is left out rather than squashed onto the edge.
            if (first > a.Max) break;
            TExcelRange copy = r;
            copy.*a.First = static_cast<Word>(first);
            // The last copy may be cut at the edge; if that leaves one cell, the next line drops
            // it.
            copy.*a.Last = static_cast<Word>(std::min<Int64>(last, a.Max));
            if (!SingleCell(copy)) FList.push_back(copy);
        }
    }
}

void TRangeValuesList::CopyIntersectRange(const TExcelRange& R, Int64 From, Int64 To, Integer First, Integer Last,
                                          Integer Dest, Integer Count_, bool IsColumns)
{
    const TAxis& a = AxisOf(IsColumns);
    const Integer block = Last - First + 1;
    // With block 2..4, a range that lay on 3..8, Dest 10 and Count 2, the shared part is 3..4 and
    // the copies land on 11..12 and 14..15.
    const Int64 from = std::max<Int64>(From, First), to = std::min<Int64>(To, Last);
    if (from > to) return;
    for (Integer k = 0; k < Count_; k++) {
        const Int64 first = Dest + Int64(k) * block + (from - First);
        if (first > a.Max) break;
        // The other axis is taken over unchanged. R must not refer into FList, because the
        // push_back below can move its elements; CopyRowsInclusive passes a local copy.
        TExcelRange copy = R;
        copy.*a.First = static_cast<Word>(first);
        copy.*a.Last = static_cast<Word>(std::min<Int64>(first + (to - from), a.Max));
        if (FKeepSingleCells || !SingleCell(copy)) FList.push_back(copy);
    }
}

void TRangeValuesList::CopyRowsInclusive(Integer First, Integer Last, Integer Dest, Integer Count_, bool IsColumns)
{
    const TAxis& a = AxisOf(IsColumns);
    const Int64 moved = Int64(Last - First + 1) * Count_;
    auto original = [&](Int64 P) { return P >= Dest + moved ? P - moved : P; };
    // As in CopyRowsExclusive, new copies must stay out of the loop.
    const Integer n = Count();
    for (Integer i = 0; i < n; i++) {
        const TExcelRange r = FList[i];
        // A range across Dest has grown over the copies already.
        if (r.*a.First < Dest && r.*a.Last >= Dest) continue;
        CopyIntersectRange(r, original(r.*a.First), original(r.*a.Last), First, Last, Dest, Count_, IsColumns);
    }
}

void TRangeValuesList::CopyFrom(const TRangeValuesList& Source)
{
    // Inserting a vector's own elements into itself through its iterators is not allowed. The
    // ranges are appended, and neither the single-cell setting nor the other data size is taken
    // over.
    if (&Source == this) throw EExcelException(ErrInternal);
    FList.insert(FList.end(), Source.FList.begin(), Source.FList.end());
}

Integer TRangeValuesList::RepeatCountR(Integer N) const
{
    // Rounds up: with 1027 per record, 1027 ranges need one record and 1028 need two. No ranges
    // still give one record, so callers that want none must test for that first.
    return N > 0 ? (N - 1) / MaxRangesPerRecord() + 1 : 1;
}

Integer TRangeValuesList::RecordSizeR(Integer K, Integer N) const
{
    const Integer m = MaxRangesPerRecord();
    // K counts from 0 and the header is left out. For 1028 ranges and no other data, record 0 has
    // 2 + 8216 = 8218 bytes and record 1 has 10. N is passed in so that a filtered count works
    // too.
    return FOtherDataSize + 2 + 8 * std::min(m, N - K * m);
}

// Writes the count and ranges of record K; the header and any other data must already be in the
// stream. The slice has to match RecordSizeR for the same K and number of ranges, or the header
// would give a wrong length.
void TRangeValuesList::WriteRanges(TStream& Stream, const std::vector<const TExcelRange*>& Ranges, Integer K) const
{
    const Integer m = MaxRangesPerRecord();
    const Integer from = K * m;
    const Integer n = std::max<Integer>(0, std::min<Integer>(m, static_cast<Integer>(Ranges.size()) - from));
    std::vector<Byte> buf(2 + 8 * n);
    SetWord(buf, 0, static_cast<Word>(n));
    for (Integer i = 0; i < n; i++) {
        const TExcelRange& r = *Ranges[from + i];
        SetWord(buf, 2 + 8 * i, r.R1);
        SetWord(buf, 4 + 8 * i, r.R2);
        SetWord(buf, 6 + 8 * i, r.C1);
        SetWord(buf, 8 + 8 * i, r.C2);
    }
    if (Stream.Write(buf.data(), static_cast<Int64>(buf.size())) != static_cast<Int64>(buf.size()))
        throw EExcelException(ErrCantWrite);
}

void TRangeValuesList::SaveToStreamR(TStream& Stream, Integer K) const
{
    std::vector<const TExcelRange*> all;
    all.reserve(FList.size());
    for (const TExcelRange& r : FList) all.push_back(&r);
    WriteRanges(Stream, all, K);
}

Int64 TRangeValuesList::TotalSizeR(Integer N) const
{
    // The 6 is a 4-byte header and the 2-byte count, repeated in each record. 1028 ranges without
    // other data take 2 * 6 + 8224 = 8236 bytes.
    return Int64(RepeatCountR(N)) * (FOtherDataSize + 6) + 8 * Int64(N);
}

namespace {
constexpr Integer RangesPerContinue = 1027;
}

Integer TRangeValuesList::FirstRecordSizeC() const
{
    return FOtherDataSize + 2 + 8 * std::min(MaxRangesPerRecord(), Count());
}

void TRangeValuesList::SaveToStreamC(TStream& Stream) const
{
    // The count is one 16-bit word for the whole chain.
    if (Count() > 0xFFFF) throw EExcelException(ErrTooManyEntries, {Count(), 0xFFFF});
    std::vector<Byte> buf;
    // Slightly more than needed, as the size includes the first header and the other data, which
    // the caller writes.
    buf.reserve(TotalSizeC());
    auto put = [&](Word W) {
        buf.push_back(static_cast<Byte>(W));
        buf.push_back(static_cast<Byte>(W >> 8));
    };
    put(static_cast<Word>(Count()));
    const Integer first = std::min(MaxRangesPerRecord(), Count());
    for (Integer i = 0; i < Count(); i++) {
        // Starts a CONTINUE header once the first record is full and again after each 1027 ranges.
        // With 3000 ranges and 1027 in the first record, headers come before ranges 1027 and 2054,
        // with 8216 and 7568 data bytes. These records carry no count of their own.
        if (i >= first && (i - first) % RangesPerContinue == 0) {
            put(0x003C);
            put(static_cast<Word>(8 * std::min(RangesPerContinue, Count() - i)));
        }
        put(FList[i].R1);
        put(FList[i].R2);
        put(FList[i].C1);
        put(FList[i].C2);
    }
    if (Stream.Write(buf.data(), static_cast<Int64>(buf.size())) != static_cast<Int64>(buf.size()))
        throw EExcelException(ErrCantWrite);
}

Int64 TRangeValuesList::TotalSizeC() const
{
    const Integer n = Count(), m = MaxRangesPerRecord();
    Int64 size = FOtherDataSize + 6 + 8 * Int64(n);
    // Adds 4 bytes for each CONTINUE header, rounding up: 3000 ranges after a first 1027 give 1972
    // / 1027 + 1 = 2 headers.
    if (n > m) size += 4 * ((n - m - 1) / RangesPerContinue + 1);
    return size;
}

bool TRangeValuesList::Inside(const TExcelRange& R, const TXlsCellRange& Range) const
{
    // The whole range must lie inside; one that crosses the border is neither counted nor written.
    return R.R1 >= Range.Top && R.R2 <= Range.Bottom && R.C1 >= Range.Left && R.C2 <= Range.Right;
}

// Must use the same test as SaveRangeToStreamR, since the header sizes are worked out from this
// count.
Integer TRangeValuesList::CountRangeRecords(const TXlsCellRange& Range) const
{
    return static_cast<Integer>(std::count_if(FList.begin(), FList.end(),
                                              [&](const TExcelRange& r) { return Inside(r, Range); }));
}

void TRangeValuesList::SaveRangeToStreamR(TStream& Stream, Integer K, const TXlsCellRange& Range) const
{
    std::vector<const TExcelRange*> inside;
    for (const TExcelRange& r : FList)
        if (Inside(r, Range)) inside.push_back(&r);
    WriteRanges(Stream, inside, K);
}

// ---- TRangeEntry ---------------------------------------------------------------------------------

std::unique_ptr<TRangeEntry> TRangeEntry::CopyTo(const TRangeEntry* Entry)
{
    return Entry ? Entry->DoCopyTo() : nullptr;
}

void TRangeEntry::ArrangeInsertRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount,
                                           const TSheetInfo&)
{
    FRangeValuesList->ArrangeInsertRowsAndCols(Row, RowCount, Col, ColCount);
}

void TRangeEntry::InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                          const TSheetInfo& SheetInfo)
{
    // Any shift past the sheet has the same effect; capping it keeps the sum in range.
    const auto moved = static_cast<Integer>(std::min<Int64>(Int64(Last - First + 1) * Count, 0x10000));
    // This base version only makes room; copying the ranges is left to overrides. Position 0 with
    // count 0 leaves the other axis as it is.
    if (IsColumns)
        ArrangeInsertRowsAndCols(0, 0, Dest, moved, SheetInfo);
    else
        ArrangeInsertRowsAndCols(Dest, moved, 0, 0, SheetInfo);
}

// A delete is a shift by a negative count. Ranges that vanish completely should be removed before
// this runs, as TMergedCells does.
void TRangeEntry::DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo)
{
    if (IsColumns)
        ArrangeInsertRowsAndCols(0, 0, Start, -Count, SheetInfo);
    else
        ArrangeInsertRowsAndCols(Start, -Count, 0, 0, SheetInfo);
}

// ---- TMergedCells ----------------------------------------------------------------------------------

std::unique_ptr<TRangeEntry> TMergedCells::DoCopyTo() const
{
    auto copy = std::make_unique<TMergedCells>();
    copy->FRangeValuesList->CopyFrom(*FRangeValuesList);
    return copy;
}

void TMergedCells::LoadFromStream(std::unique_ptr<TBaseRecord> First)
{
    // The old ranges are gone even if loading then fails. The record is owned here and freed on
    // return.
    Clear();
    FRangeValuesList->Load(*First, 0);
}

void TMergedCells::SaveToStream(TStream& Stream)
{
    const Integer n = FRangeValuesList->Count();
    // An empty list writes no record, and TotalSize returns 0 to match.
    if (n == 0) return;
    for (Integer k = 0; k < FRangeValuesList->RepeatCountR(n); k++) {
        WriteHeader(Stream, xlr::MERGECELLS, FRangeValuesList->RecordSizeR(k, n));
        FRangeValuesList->SaveToStreamR(Stream, k);
    }
}

void TMergedCells::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    const Integer n = FRangeValuesList->CountRangeRecords(Range);
    if (n == 0) return;
    for (Integer k = 0; k < FRangeValuesList->RepeatCountR(n); k++) {
        WriteHeader(Stream, xlr::MERGECELLS, FRangeValuesList->RecordSizeR(k, n));
        FRangeValuesList->SaveRangeToStreamR(Stream, k, Range);
    }
}

Int64 TMergedCells::TotalSize() const
{
    const Integer n = FRangeValuesList->Count();
    return n == 0 ? 0 : FRangeValuesList->TotalSizeR(n);
}

Int64 TMergedCells::TotalRangeSize(const TXlsCellRange& Range) const
{
    const Integer n = FRangeValuesList->CountRangeRecords(Range);
    return n == 0 ? 0 : FRangeValuesList->TotalSizeR(n);
}

void TMergedCells::InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                           const TSheetInfo& SheetInfo)
{
    // Room must be made first: CopyRowsExclusive assumes that ranges from Dest on have already
    // moved.
    TRangeEntry::InsertAndCopyRowsOrCols(First, Last, Dest, Count, IsColumns, SheetInfo);
    FRangeValuesList->CopyRowsExclusive(First, Last, Dest, Count, IsColumns);
}

void TMergedCells::DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo)
{
    // Runs before the shift, because it compares the ranges with the rows as they were numbered
    // before the delete.
    FRangeValuesList->DeleteRows(Start, Count, IsColumns, false);
    TRangeEntry::DeleteRowsOrCols(Start, Count, IsColumns, SheetInfo);
}

TXlsCellRange TMergedCells::MergedCell(Integer Index) const
{
    const TExcelRange& r = FRangeValuesList->Items(Index);
    // The stored order is rows then columns, while the result takes left, top, right, bottom, so
    // the fields are crossed over here.
    return TXlsCellRange{r.C1, r.R1, r.C2, r.R2};
}

// Range is written only when the cell is found; otherwise the caller's value stays.
bool TMergedCells::CheckCell(Integer Row, Integer Col, TXlsCellRange& Range) const
{
    for (Integer i = 0; i < FRangeValuesList->Count(); i++) {
        const TExcelRange& r = FRangeValuesList->Items(i);
        if (Row >= r.R1 && Row <= r.R2 && Col >= r.C1 && Col <= r.C2) {
            Range = MergedCell(i);
            return true;
        }
    }
    return false;
}

void TMergedCells::MergeCells(Integer FirstRow, Integer FirstCol, Integer LastCol, Integer LastRow)
{
    FRangeValuesList->AddNewRange(FirstRow, FirstCol, LastCol, LastRow);
}

// Call this before MergeCells and pass on the grown bounds. It already removes the ranges it
// absorbs, so skipping MergeCells afterwards would lose them.
void TMergedCells::PreMerge(Integer& FirstRow, Integer& FirstCol, Integer& LastCol, Integer& LastRow)
{
    FRangeValuesList->PreAddNewRange(FirstRow, FirstCol, LastCol, LastRow);
}

void TMergedCells::UnMergeCells(Integer FirstRow, Integer FirstCol, Integer LastCol, Integer LastRow)
{
    // Backwards, so that a Delete does not make the loop skip an entry.
    for (Integer i = FRangeValuesList->Count() - 1; i >= 0; i--) {
        const TExcelRange& r = FRangeValuesList->Items(i);
        if (r.R1 == FirstRow && r.R2 == LastRow && r.C1 == FirstCol && r.C2 == LastCol) FRangeValuesList->Delete(i);
    }
}
