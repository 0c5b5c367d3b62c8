// ROW records of a sheet read from a file, kept as their 16 data bytes in an
// array indexed by row until something asks for the record object. Only a
// ROW of exactly that size, the first for its row and with nothing joined to
// it, is kept so; it turns into the very record the loader would have made.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"

class TRowRecord;

// What a ROW record's data says, read in place: the record's own bytes or a
// packed row's.
class TRowFacts {
public:
    static constexpr Word DefaultOptions = 0x0100;
    static constexpr Word ManualHeightBit = 0x0040;
    static constexpr Word HiddenBit = 0x0020;
    static constexpr Word FormattedBit = 0x0080;

    explicit TRowFacts(const Byte* Data) : FData(Data) {}
    Word MinCol() const { return At(2); }
    Word MaxCol() const { return At(4); }  // last column + 1
    Word Height() const { return At(6); }
    Word Options() const { return At(12); }
    bool IsAutoHeight() const { return !(Options() & ManualHeightBit); }
    bool IsHidden() const { return Options() & HiddenBit; }
    bool IsFormatted() const { return Options() & FormattedBit; }
    bool IsModified() const { return Options() != DefaultOptions; }
    Word XF() const { return IsFormatted() ? At(14) & 0x0FFF : 15; }  // 15 unless formatted
    Word OutlineLevel() const { return Options() & 7; }

private:
    Word At(int Pos) const { return static_cast<Word>(FData[Pos] | (FData[Pos + 1] << 8)); }
    const Byte* FData;
};

class TPackedRows {
public:
    static constexpr Integer DataSize = 16;
    static constexpr Integer SavedSize = 4 + DataSize;

    bool Empty() const { return FCount == 0; }
    Integer Count() const { return FCount; }
    // Rows from here on hold nothing packed.
    Integer Extent() const { return static_cast<Integer>(FRows.size()); }
    bool IsPacked(Integer Row) const { return Row >= 0 && Row < Extent() && FRows[Row].InUse(); }
    TRowFacts Facts(Integer Row) const { return TRowFacts(FRows[Row].Bytes); }

    // Keeps the data of a ROW record of the standard size for its row.
    void Add(Integer Row, const Byte* Data);
    // The record of Row as the loader makes it; the row is packed no more.
    std::unique_ptr<TRowRecord> MakeRecord(Integer Row);
    void Drop(Integer Row);
    // Forgets every row from Row on.
    void Truncate(Integer Row);
    void Clear();
    void Reserve(Integer Rows) { if (Rows > 0) FRows.reserve(static_cast<std::size_t>(Rows)); }
    void CopyFrom(const TPackedRows& Source);
    // The record as saved (SavedSize bytes), its column bounds narrowed to
    // MinCol..MaxCol as a record's save narrows them.
    void Write(Integer Row, Integer MinCol, Integer MaxCol, Byte* Out) const;

private:
    // The record clears the word at 8 when it is read: here it marks an entry in use.
    struct TEntry {
        Byte Bytes[DataSize];
        bool InUse() const { return Bytes[8] != 0; }
    };
    std::vector<TEntry> FRows;
    Integer FCount = 0;
};
