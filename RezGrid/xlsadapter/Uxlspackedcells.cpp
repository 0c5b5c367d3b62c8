/*
 * Stores plain cells as small structs in large shared blocks, with one pointer and count per row.
 * While loading, TakeRecord has Parse decode a record into FTaken and Append copy it to the end of
 * the row being read. Find, Value and SaveRow then work on the structs directly, and MakeRecords
 * turns a row into objects when they are needed. A packed text cell owns one reference in the
 * string table, which is either released or handed to its record. Block memory is given back only
 * by Clear.
 */
#include "Uxlspackedcells.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "LargeBlocks.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlssst.h"

namespace {

// A row never holds more than 256 packed cells (columns strictly ascending),
// so a row started with this much room never needs to move.
constexpr std::size_t RowRoom = 256;
// At 12 bytes a cell this is 12288 bytes, enough for four rows of full width.
constexpr std::size_t FirstBlockBytes = 1024 * sizeof(TPackedCell);

// Only these two kinds have a record form that holds several neighbouring cells, MULRK and
// MULBLANK.
bool IsJoinable(TPackedKind Kind)
{
    return Kind == TPackedKind::RK || Kind == TPackedKind::Blank;
}

// Bytes of the record a cell of this kind is written as on its own.
Integer SingleSize(TPackedKind Kind)
{
    switch (Kind) {
    case TPackedKind::Blank: return 4 + 6;
    case TPackedKind::Number: return 4 + 14;
    case TPackedKind::BoolErr: return 4 + 8;
    case TPackedKind::RK:
    case TPackedKind::Text: return 4 + 10;
    }
    return 0;
}

Word SingleId(TPackedKind Kind)
{
    switch (Kind) {
    case TPackedKind::Blank: return xlr::BLANK;
    case TPackedKind::Number: return xlr::NUMBER;
    case TPackedKind::BoolErr: return xlr::BOOLERR;
    case TPackedKind::RK: return xlr::RK;
    case TPackedKind::Text: return xlr::LABELSST;
    }
    return 0;
}

// The record's data bytes after row, column and XF.
void PutValue(std::span<Byte> Data, const TPackedCell& Cell)
{
    switch (Cell.Kind) {
    case TPackedKind::Blank: break;
    case TPackedKind::BoolErr:
        Data[6] = static_cast<Byte>(Cell.A);
        Data[7] = static_cast<Byte>(Cell.A >> 8);
        break;
    case TPackedKind::RK:
    case TPackedKind::Text: SetLongWord(Data, 6, Cell.A); break;
    case TPackedKind::Number:
        SetLongWord(Data, 6, Cell.A);
        SetLongWord(Data, 10, Cell.B);
        break;
    }
}

// Builds one record's data without its 4-byte header. A text gets its table index from B, not the
// pool offset in A, and holds no string reference until MakeRecords passes it on.
std::unique_ptr<TCellRecord> NewRecord(Word Row, const TPackedCell& Cell)
{
    const Integer size = SingleSize(Cell.Kind) - 4;
    TRecordData data(size, 0);
    SetWord(data, 0, Row);
    SetWord(data, 2, Cell.Col);
    SetWord(data, 4, Cell.XF);
    if (Cell.Kind == TPackedKind::Text) {
        SetLongWord(data, 6, Cell.B);
    } else {
        PutValue(data, Cell);
    }
    const Word id = SingleId(Cell.Kind);
    switch (Cell.Kind) {
    case TPackedKind::Blank: return std::make_unique<TBlankRecord>(id, std::move(data));
    case TPackedKind::Number: return std::make_unique<TNumberRecord>(id, std::move(data));
    case TPackedKind::BoolErr: return std::make_unique<TBoolErrRecord>(id, std::move(data));
    case TPackedKind::RK: return std::make_unique<TRKRecord>(id, std::move(data));
    case TPackedKind::Text: return std::make_unique<TLabelSSTRecord>(id, std::move(data));
    }
    return nullptr;
}

// Collects a row's bytes so that it is written at once.
class TRowWriter {
public:
    // The buffer is shared by all writers of a thread, so its capacity is reused from row to row.
    // Only one writer may be in use at a time on a thread, because a new one empties it.
    explicit TRowWriter(TStream* Stream) : FStream(Stream) { FBytes.clear(); }
    // The span is good only until the next Take, as growing the buffer may move it.
    std::span<Byte> Take(Integer Count)
    {
        const size_t at = FBytes.size();
        FBytes.resize(at + Count);
        return std::span<Byte>(FBytes.data() + at, Count);
    }
    // The destructor does not write, so bytes that are never flushed are lost. An empty buffer
    // writes nothing, and a short write throws.
    void Flush()
    {
        const Int64 count = static_cast<Int64>(FBytes.size());
        if (count > 0 && FStream->Write(FBytes.data(), count) != count) throw EExcelException(ErrCantWrite);
    }

private:
    TStream* FStream;
    static thread_local std::vector<Byte> FBytes;
};

thread_local std::vector<Byte> TRowWriter::FBytes;

}  // namespace

// Clear gives string references back, so the string table must outlive this object.
TPackedCells::~TPackedCells()
{
    Clear();
}

const TPackedCell* TPackedCells::Find(Integer Row, Integer Col) const
{
    if (!IsPacked(Row)) return nullptr;
    const TRowRef& ref = FRows[Row];
    // Rows of a file are mostly dense from their first column.
    const Integer guess = Col - ref.First[0].Col;
    if (guess >= 0 && guess < static_cast<Integer>(ref.Count) && ref.First[guess].Col == Col) return &ref.First[guess];
    const TPackedCell* begin = ref.First;
    const TPackedCell* end = begin + ref.Count;
    const TPackedCell* it =
        std::lower_bound(begin, end, Col, [](const TPackedCell& C, Integer Value) { return C.Col < Value; });
    return it != end && it->Col == Col ? it : nullptr;
}

// Leaves FTaken empty whenever it returns false, because every check comes before the first cell
// is stored. Row may already be set by then, so it means something only on true.
bool TPackedCells::Parse(Word Id, std::span<const Byte> Data, Word& Row)
{
    FTaken.clear();
    const Integer Size = static_cast<Integer>(Data.size());
    if (Size < 6) return false;
    Row = GetWord(Data, 0);
    const Word col = GetWord(Data, 2);
    auto one = [&](TPackedKind Kind, Integer Exact, std::uint32_t A, std::uint32_t B) {
        if (Size != Exact || col > 255) return false;
        FTaken.push_back(TPackedCell{static_cast<Byte>(col), Kind, GetWord(Data, 4), A, B});
        return true;
    };
    switch (Id) {
    case xlr::LABELSST: {
        if (Size != 10 || !FSST) return false;
        const std::uint32_t index = GetLongWord(Data, 6);
        // An index outside the table is refused. Otherwise A receives the pool offset found
        // through the index, and B keeps the index itself.
        if (index >= static_cast<std::uint32_t>(FSST->Count())) return false;
        return one(TPackedKind::Text, 10, static_cast<std::uint32_t>(FSST->Items(static_cast<Integer>(index))), index);
    }
    // The size is tested before the call because its arguments already read from Data, and a short
    // record would be read past its end.
    case xlr::NUMBER: return Size == 14 && one(TPackedKind::Number, 14, GetLongWord(Data, 6), GetLongWord(Data, 10));
    case xlr::RK: return Size == 10 && one(TPackedKind::RK, 10, GetLongWord(Data, 6), 0);
    case xlr::BLANK: return one(TPackedKind::Blank, 6, 0, 0);
    case xlr::BOOLERR: return Size == 8 && one(TPackedKind::BoolErr, 8, Data[6] | (Data[7] << 8), 0);
    case xlr::MULRK:
    case xlr::MULBLANK: {
        // Row, first column, the members, the last column.
        const Integer member = Id == xlr::MULRK ? 6 : 2;
        const Integer count = (Size - 6) / member;
        // The 6 bytes outside the members are row, first column and last column. A MULRK of 24
        // bytes gives (24 - 6) / 6 = 3 cells. A remainder, no member at all or a cell past column
        // 255 refuses the whole record.
        if (count < 1 || (Size - 6) % member != 0 || col + count - 1 > 255) return false;
        for (Integer k = 0; k < count; k++) {
            const Integer m = 4 + k * member;
            const TPackedKind kind = Id == xlr::MULRK ? TPackedKind::RK : TPackedKind::Blank;
            FTaken.push_back(TPackedCell{static_cast<Byte>(col + k), kind, GetWord(Data, m),
                                         Id == xlr::MULRK ? GetLongWord(Data, m + 2) : 0, 0});
        }
        return true;
    }
    default: return false;
    }
}

// Returns the first unused cell of the last block but reserves nothing; Append moves FUsed on by
// the cells it really stores. Rows therefore lie back to back, and only the newest one has free
// room behind it.
TPackedCell* TPackedCells::NewRowRoom()
{
    if (FBlocks.empty() || FBlocks.back().Room - FUsed < RowRoom) {
        // Each new block doubles, 1024 cells and then 2048, until LargeBlockMinimum caps it. The
        // limit of 16 on the shift keeps the size from overflowing when there are many blocks.
        const std::size_t bytes = std::min(LargeBlockMinimum, FirstBlockBytes << std::min<std::size_t>(FBlocks.size(), 16));
        auto* cells = static_cast<TPackedCell*>(AllocateLarge(bytes));
        FBlocks.push_back(TBlock{cells, bytes / sizeof(TPackedCell), bytes});
        FUsed = 0;
    }
    return FBlocks.back().Cells + FUsed;
}

// Every refusal comes before any change, so TakeRecord can safely rewind the stream and let the
// record go the general way.
bool TPackedCells::Append(Word Row)
{
    if (FTaken.empty()) return false;
    if (IsPacked(Row)) {
        // Only the row being read grows, and only to the right: anything else
        // keeps the order the records came in by taking the general way.
        const TRowRef& ref = FRows[Row];
        // Growing an older row would overwrite the row stored behind it. A row that ends at column
        // 3 takes a record starting at column 4, but not one starting at column 3.
        if (Row != FOpenRow || FTaken.front().Col <= ref.First[ref.Count - 1].Col) return false;
    } else {
        if (Row >= FRows.size()) FRows.resize(Row + 1);
        FRows[Row] = TRowRef{NewRowRoom(), 0};
        FOpenRow = Row;
        FPackedRows++;
    }
    TRowRef& ref = FRows[Row];
    for (const TPackedCell& cell : FTaken) {
        // The reference belongs to the packed cell from here on, until Release or MakeRecords ends
        // that.
        if (cell.Kind == TPackedKind::Text) FSST->AddRef(static_cast<Integer>(cell.A));
        ref.First[ref.Count++] = cell;
        FUsed++;
    }
    return true;
}

// Gives back the string references only. The caller must then reset the row entry or drop the
// index, or the same references would be released again.
void TPackedCells::Release(const TRowRef& Ref)
{
    if (!FSST) return;
    for (std::uint32_t i = 0; i < Ref.Count; i++)
        if (Ref.First[i].Kind == TPackedKind::Text) FSST->Release(static_cast<Integer>(Ref.First[i].A));
}

// Row must be packed, as the entry is reset and the count lowered without a test. References move
// in a second pass, so an exception while records are being built leaves the row packed and still
// their owner.
std::unique_ptr<TCellRecordList> TPackedCells::MakeRecords(Integer Row)
{
    const std::span<const TPackedCell> cells = Cells(Row);
    auto list = std::make_unique<TCellRecordList>();
    list->Reserve(static_cast<Integer>(cells.size()));
    for (const TPackedCell& cell : cells) list->Add(NewRecord(static_cast<Word>(Row), cell));
    // Every record exists: the strings' references pass to them.
    for (Integer i = 0; i < list->Count(); i++)
        if (cells[i].Kind == TPackedKind::Text)
            static_cast<TLabelSSTRecord*>(list->Items(i))->AdoptReference(FSST, static_cast<Integer>(cells[i].A));
    // DropRow would not do here: it would release the references that the records have just taken
    // over.
    FRows[Row] = TRowRef{};
    FPackedRows--;
    if (Row == FOpenRow) FOpenRow = -1;
    return list;
}

void TPackedCells::DropRow(Integer Row)
{
    if (!IsPacked(Row)) return;
    Release(FRows[Row]);
    FRows[Row] = TRowRef{};
    FPackedRows--;
    if (Row == FOpenRow) FOpenRow = -1;
}

void TPackedCells::Truncate(Integer Row)
{
    // DropRow keeps the size of FRows, so the loop's bound is stable and the index is cut
    // afterwards. A negative Row counts as 0.
    for (Integer r = std::max(Row, 0); r < RowExtent(); r++) DropRow(r);
    if (Row < RowExtent()) FRows.resize(std::max(Row, 0));
}

void TPackedCells::Clear()
{
    // References go first, since Release reads the cells from the blocks freed below. Rows already
    // dropped have a count of 0 and are not released twice.
    for (const TRowRef& ref : FRows) Release(ref);
    FRows.clear();
    for (const TBlock& block : FBlocks) FreeLarge(block.Cells, block.Bytes);
    FBlocks.clear();
    FUsed = 0;
    FOpenRow = -1;
    FPackedRows = 0;
}

Variant TPackedCells::Value(const TPackedCell& Cell) const
{
    switch (Cell.Kind) {
    case TPackedKind::Blank: return Variant();
    // B is widened before the shift, as shifting a 32-bit value by 32 is undefined. For 1.0, A is
    // 0 and B is 0x3FF00000.
    case TPackedKind::Number: return Variant(std::bit_cast<double>(Cell.A | (std::uint64_t(Cell.B) << 32)));
    case TPackedKind::RK: return Variant(RKToDouble(Cell.A));
    case TPackedKind::BoolErr:
        if (Cell.IsError()) return Variant(TBoolErrRecord::ErrcodeToString(Cell.BoolErrValue()));
        return Variant(Cell.BoolErrValue() != 0);
    case TPackedKind::Text: return Variant(FSST ? FSST->GetUtf8(static_cast<Integer>(Cell.A)) : std::string());
    }
    return Variant();
}

// Meant for text cells only: in other kinds A is not a pool offset.
void TPackedCells::Text(const TPackedCell& Cell, std::string& Value, std::vector<TRTFRun>& Runs) const
{
    Value = FSST->GetUtf8(static_cast<Integer>(Cell.A));
    Runs = FSST->GetRuns(static_cast<Integer>(Cell.A));
}

// Without a Stream the same walk only adds up sizes, so sizing and writing agree on how cells are
// joined. Cells outside Range are skipped, and a row that is not packed or lies outside it gives
// 0.
Int64 TPackedCells::SaveRow(TStream* Stream, Integer Row, const TXlsCellRange& Range)
{
    if (!IsPacked(Row) || Row < Range.Top || Row > Range.Bottom) return 0;
    TRowRef& ref = FRows[Row];
    const Integer n = static_cast<Integer>(ref.Count);
    TPackedCell* cells = ref.First;
    // True when cell i and the next one can share a record: same joinable kind, adjacent columns,
    // the next still inside Range. The left edge needs no test, because the caller has already
    // checked cell i and columns ascend.
    auto joins = [&](Integer i) {
        return i + 1 < n && IsJoinable(cells[i].Kind) && cells[i + 1].Kind == cells[i].Kind &&
               cells[i + 1].Col == cells[i].Col + 1 && cells[i + 1].Col <= Range.Right;
    };
    std::optional<TRowWriter> out;
    if (Stream) out.emplace(Stream);
    Int64 total = 0;
    for (Integer i = 0; i < n;) {
        TPackedCell& cell = cells[i];
        if (cell.Col < Range.Left || cell.Col > Range.Right) {
            i++;
            continue;
        }
        if (!joins(i)) {
            const Integer size = SingleSize(cell.Kind);
            // A text cell names its string by the index the table was last saved with.
            if (cell.Kind == TPackedKind::Text && Stream) cell.B = FSST->SavedIndex(static_cast<Integer>(cell.A));
            if (out) {
                const std::span<Byte> b = out->Take(size);
                SetWord(b, 0, SingleId(cell.Kind));
                SetWord(b, 2, static_cast<Word>(size - 4));
                const std::span<Byte> data = b.subspan(4);
                SetWord(data, 0, static_cast<Word>(Row));
                SetWord(data, 2, cell.Col);
                SetWord(data, 4, cell.XF);
                if (cell.Kind == TPackedKind::Text)
                    SetLongWord(data, 6, cell.B);
                else
                    PutValue(data, cell);
            }
            total += size;
            i++;
            continue;
        }
        Integer last = i + 1;
        while (joins(last)) last++;
        const bool rk = cell.Kind == TPackedKind::RK;
        const Integer member = rk ? 6 : 2;
        // Header, row and first column, members, last column. Three RK cells take 4 + 4 + 18 + 2 =
        // 28 bytes instead of 42 as single records.
        const Integer size = 4 + 4 + (last - i + 1) * member + 2;
        if (out) {
            const std::span<Byte> b = out->Take(size);
            SetWord(b, 0, rk ? xlr::MULRK : xlr::MULBLANK);
            SetWord(b, 2, static_cast<Word>(size - 4));
            SetWord(b, 4, static_cast<Word>(Row));
            SetWord(b, 6, cell.Col);
            Integer m = 8;
            for (Integer k = i; k <= last; k++, m += member) {
                SetWord(b, m, cells[k].XF);
                if (rk) SetLongWord(b, m + 2, cells[k].A);
            }
            // The loop leaves m just behind the last member, at 8 + 18 = 26 for three RK cells,
            // where the closing column belongs.
            SetWord(b, m, cells[last].Col);
        }
        total += size;
        i = last + 1;
    }
    if (out) out->Flush();
    return total;
}
