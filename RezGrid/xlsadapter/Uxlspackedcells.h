// Cells of a sheet read from a file, kept packed (12 bytes a cell) until
// something asks for their record objects. Only the plain cell records are
// packed: a text from the shared-string table, a number, an RK number, a
// Boolean or error and a blank, each of its exact size and in column order
// within its row. A packed row turns into the very records the loader would
// have made (MakeRecords); its reads and its save need no objects at all.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "UWbMessages.h"
#include "UXlsRecordReader.h"
#include "Uxlscellrecords.h"

class TSST;
class TCellRecordList;

enum class TPackedKind : Byte { Blank, Number, RK, BoolErr, Text };

struct TPackedCell {
    Byte Col;
    TPackedKind Kind;
    Word XF;
    // RK: the RK value. Number: low and high half of the double. BoolErr:
    // value and error flag bytes. Text: the string's pool offset (A) and its
    // index as the record holds it (B).
    std::uint32_t A;
    std::uint32_t B;

    Byte BoolErrValue() const { return static_cast<Byte>(A); }
    bool IsError() const { return Kind == TPackedKind::BoolErr && ((A >> 8) & 0xFF) != 0; }
};

class TPackedCells {
public:
    explicit TPackedCells(TSST* aSST) : FSST(aSST) {}
    ~TPackedCells();
    TPackedCells(const TPackedCells&) = delete;
    TPackedCells& operator=(const TPackedCells&) = delete;

    bool Empty() const { return FPackedRows == 0; }
    bool IsPacked(Integer Row) const
    {
        return Row >= 0 && Row < static_cast<Integer>(FRows.size()) && FRows[Row].Count > 0;
    }
    std::span<const TPackedCell> Cells(Integer Row) const
    {
        return IsPacked(Row) ? std::span<const TPackedCell>(FRows[Row].First, FRows[Row].Count)
                             : std::span<const TPackedCell>();
    }
    // Rows past the last packed one hold nothing packed.
    Integer RowExtent() const { return static_cast<Integer>(FRows.size()); }
    const TPackedCell* Find(Integer Row, Integer Col) const;

    // Reads the plain cell record at the reader's position into Row's cells
    // when it can be kept packed: true and the reader past it, or false and
    // the reader where it was (the record then takes the general way).
    // RowTaken tells a row whose records already exist as objects.
    template <class RowTakenFn>
    bool TakeRecord(TRecordReader& Stream, RowTakenFn&& RowTaken);

    // The records of Row as the loader makes them, in the order read; the row
    // is packed no more and its strings' references pass to the records.
    std::unique_ptr<TCellRecordList> MakeRecords(Integer Row);
    // Forgets Row's cells (their strings lose a reference).
    void DropRow(Integer Row);
    // Forgets every row from Row on.
    void Truncate(Integer Row);
    void Clear();
    // Room for the index of Rows rows, so that loading does not grow it row by row.
    void ReserveRows(Integer Rows) { if (Rows > 0) FRows.reserve(static_cast<std::size_t>(Rows)); }

    Variant Value(const TPackedCell& Cell) const;
    // The text of a text cell with its runs.
    void Text(const TPackedCell& Cell, std::string& Value, std::vector<TRTFRun>& Runs) const;

    // Writes (when Stream is given) and sizes Row's cells inside Range the
    // way the row's records would: runs of RK and blank cells joined.
    Int64 SaveRow(TStream* Stream, Integer Row, const TXlsCellRange& Range);

private:
    struct TRowRef {
        TPackedCell* First = nullptr;
        std::uint32_t Count = 0;
    };
    struct TBlock {
        TPackedCell* Cells;
        std::size_t Room;
        std::size_t Bytes;
    };
    // Parses the record's data into FTaken; false for anything not plain.
    bool Parse(Word Id, std::span<const Byte> Data, Word& Row);
    bool Append(Word Row);
    TPackedCell* NewRowRoom();
    void Release(const TRowRef& Ref);

    TSST* FSST;  // borrowed, as by the text records
    std::vector<TRowRef> FRows;
    std::vector<TBlock> FBlocks;
    std::size_t FUsed = 0;  // cells used in the last block
    Integer FOpenRow = -1;  // the row the last cells went to
    Integer FPackedRows = 0;
    std::vector<TPackedCell> FTaken;  // the cells of the record being read
    std::vector<Byte> FData;
};

// Ids of the records a sheet keeps packed.
inline bool IsPackedCellId(Word Id)
{
    switch (Id) {
    case xlr::LABELSST:
    case xlr::NUMBER:
    case xlr::RK:
    case xlr::BLANK:
    case xlr::BOOLERR:
    case xlr::MULRK:
    case xlr::MULBLANK: return true;
    default: return false;
    }
}

template <class RowTakenFn>
bool TPackedCells::TakeRecord(TRecordReader& Stream, RowTakenFn&& RowTaken)
{
    const Int64 start = Stream.Position();
    const Int64 size = Stream.Size();
    Byte head[4];
    if (size - start < 4 || Stream.Read(head, 4) != 4) {
        Stream.Seek(start, soBeginning);
        return false;
    }
    const Word id = GetWord(head, 0), length = GetWord(head, 2);
    auto giveBack = [&] {
        Stream.Seek(start, soBeginning);
        return false;
    };
    if (!IsPackedCellId(id) || size - start - 4 < length) return giveBack();
    if (FData.size() < length) FData.resize(length);
    if (length > 0 && Stream.Read(FData.data(), length) != length) return giveBack();
    // A record followed by a companion or a continuation is not a plain one.
    if (size - Stream.Position() >= 4) {
        Byte next[4];
        if (Stream.Read(next, 4) != 4) return giveBack();
        if (IsJoinedToRecordBefore(GetWord(next, 0))) return giveBack();
        Stream.Seek(-4, soCurrent);
    }
    Word row = 0;
    if (!Parse(id, std::span<const Byte>(FData.data(), length), row) || RowTaken(row) || !Append(row)) return giveBack();
    return true;
}
