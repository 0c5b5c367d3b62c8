/*
 * Keeps row records as raw bytes in a vector indexed by row number, where gaps are zeroed entries
 * and FCount tracks those in use. An entry is written out directly or turned into a record object,
 * which removes it here.
 */
#include "Uxlspackedrows.h"

#include <algorithm>
#include <cstring>

#include "Uxlsbaserecordlists.h"

void TPackedRows::Add(Integer Row, const Byte* Data)
{
    if (Row >= Extent()) FRows.resize(Row + 1, TEntry{});
    TEntry& entry = FRows[Row];
    std::memcpy(entry.Bytes, Data, DataSize);
    // Set after the copy, which would overwrite it. Row must not be packed already, or FCount
    // would count it twice.
    entry.Bytes[8] = 1;
    FCount++;
}

std::unique_ptr<TRowRecord> TPackedRows::MakeRecord(Integer Row)
{
    // The record clears the marker word again, as it does on a file's data.
    auto record = std::make_unique<TRowRecord>(xlr::ROW, TRecordData(FRows[Row].Bytes, FRows[Row].Bytes + DataSize));
    // The record has its own copy of the bytes by now, so the entry can be cleared.
    Drop(Row);
    return record;
}

void TPackedRows::Drop(Integer Row)
{
    if (!IsPacked(Row)) return;
    FRows[Row] = TEntry{};
    FCount--;
}

void TPackedRows::Truncate(Integer Row)
{
    Row = std::max(Row, 0);
    if (Row >= Extent()) return;
    // Counted before the resize, while the entries still exist.
    FCount -= static_cast<Integer>(std::count_if(FRows.begin() + Row, FRows.end(), [](const TEntry& E) { return E.InUse(); }));
    FRows.resize(Row);
}

void TPackedRows::Clear()
{
    FRows.clear();
    FCount = 0;
}

void TPackedRows::CopyFrom(const TPackedRows& Source)
{
    FRows = Source.FRows;
    FCount = Source.FCount;
}

void TPackedRows::Write(Integer Row, Integer MinCol, Integer MaxCol, Byte* Out) const
{
    const std::span<Byte> out(Out, SavedSize);
    SetWord(out, 0, xlr::ROW);
    SetWord(out, 2, DataSize);
    std::memcpy(Out + 4, FRows[Row].Bytes, DataSize);
    const std::span<Byte> data = out.subspan(4);
    SetWord(data, 8, 0);
    const TRowFacts facts = Facts(Row);
    // Columns are only narrowed, never widened. The stored end is one past the last column, so
    // MaxCol 9 limits it to 10.
    if (facts.MinCol() < MinCol) SetWord(data, 2, static_cast<Word>(MinCol));
    if (facts.MaxCol() > MaxCol + 1) SetWord(data, 4, static_cast<Word>(MaxCol + 1));
}
