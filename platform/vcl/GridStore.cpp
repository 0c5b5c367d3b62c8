/*
 * Holds a grid's cell texts and object pointers, and does the size and scroll arithmetic of a grid
 * axis. The store keeps one handle per row, null until the row gets storage, and cuts a row
 * together with its cells from arena blocks. Reads go through Find and create nothing; single-cell
 * writes go through Slot, which extends the row list and then the row. Row operations reorder
 * handles only, while column operations shift cells inside the rows that reach them. Cells are
 * built and destroyed by hand, so their destructors have to run before the arena frees its blocks.
 */
#include "GridStore.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
// Text and TextAndObject return references, so a cell without storage needs a string that outlives
// the call.
const std::string EmptyText;

void CheckCell(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0 || ACol >= MaxGridCols || ARow >= MaxGridRows)
        throw EInvalidGridOperation("Grid index out of range");
}

// Moves element From to position To, shifting the ones between by one.
template <class V>
void MoveElement(V& Items, int FromIndex, int ToIndex)
{
    // Moving 1 to 3 turns a b c d e into a c d b e; equal indexes change nothing.
    if (FromIndex < ToIndex)
        std::rotate(Items.begin() + FromIndex, Items.begin() + FromIndex + 1, Items.begin() + ToIndex + 1);
    else if (FromIndex > ToIndex)
        std::rotate(Items.begin() + ToIndex, Items.begin() + FromIndex, Items.begin() + FromIndex + 1);
}
}  // namespace

// ---- TGridCellStore --------------------------------------------------------------

namespace {

// The rotation of MoveElement over a row's cells.
template <class T>
void MoveCells(T* Items, int FromIndex, int ToIndex)
{
    // Both indexes must lie below the row's Size, since the cells beyond it are raw memory;
    // ForRowsReaching grows the row first.
    if (FromIndex < ToIndex)
        std::rotate(Items + FromIndex, Items + FromIndex + 1, Items + ToIndex + 1);
    else if (FromIndex > ToIndex)
        std::rotate(Items + ToIndex, Items + FromIndex, Items + FromIndex + 1);
}

constexpr std::size_t FirstBlock = std::size_t{16} << 10;
// Blocks cut while rows move: small, so that the new rows take little more
// room than they need while the old ones still hold theirs.
constexpr std::size_t RegrowBlock = std::size_t{4} << 20;
// Below this the rows that need more room are left to grow one by one.
constexpr std::size_t RegrowMinimum = std::size_t{1} << 20;

}  // namespace

// The source is left empty with null cut pointers, so its Release frees nothing that now belongs
// here.
TGridCellStore::TArena::TArena(TArena&& Other) noexcept
    : FBlocks(std::move(Other.FBlocks)), FNext(std::exchange(Other.FNext, nullptr)),
      FEnd(std::exchange(Other.FEnd, nullptr)), FTotal(std::exchange(Other.FTotal, 0)), FFree(std::move(Other.FFree)),
      FLargest(Other.FLargest)
{
    Other.FBlocks.clear();
    Other.FFree.clear();
}

TGridCellStore::TArena& TGridCellStore::TArena::operator=(TArena&& Other) noexcept
{
    if (this != &Other) {
        Release();
        FBlocks = std::move(Other.FBlocks);
        FNext = std::exchange(Other.FNext, nullptr);
        FEnd = std::exchange(Other.FEnd, nullptr);
        FTotal = std::exchange(Other.FTotal, 0);
        FFree = std::move(Other.FFree);
        FLargest = Other.FLargest;
        Other.FBlocks.clear();
        Other.FFree.clear();
    }
    return *this;
}

// Reuses a given-back piece of exactly this size before cutting a new one. A free piece stores the
// pointer to the next free one in its own first bytes, so the lists need no memory per piece.
// Cutting adds no padding: the sizes asked for must themselves keep the following piece aligned.
void* TGridCellStore::TArena::Take(std::size_t Bytes)
{
    for (auto& [size, head] : FFree)
        if (size == Bytes && head) {
            void* piece = head;
            head = *static_cast<void**>(piece);
            return piece;
        }
    // The unused tail of the current block is abandoned until the blocks are freed. Before
    // rounding, and while FLargest allows, small requests lead to blocks of 16, 16, 32 and 64 KiB,
    // as FTotal goes 0, 16, 32, 64.
    if (std::size_t(FEnd - FNext) < Bytes) {
        // Each block as big as all before it: few blocks for a big table, small
        // ones for the many small tables of a form.
        std::size_t size = std::max(Bytes, std::clamp(FTotal, FirstBlock, FLargest));
        if (size >= LargeBlockMinimum)
            size = (size + LargeBlockMinimum - 1) / LargeBlockMinimum * LargeBlockMinimum;
        // Room in the list is secured first: if push_back threw after the allocation, nobody would
        // own the new block.
        FBlocks.reserve(FBlocks.size() + 1);
        char* base = static_cast<char*>(AllocateLarge(size));
        FBlocks.push_back({base, size});
        FTotal += size;
        FNext = base;
        FEnd = base + size;
    }
    void* piece = FNext;
    FNext += Bytes;
    return piece;
}

// Bytes must be the size the piece was taken with, because Take hands it out again for that size.
// The link overwrites the start of the piece, so its contents must already be destroyed.
void TGridCellStore::TArena::Give(void* Piece, std::size_t Bytes)
{
    for (auto& [size, head] : FFree)
        if (size == Bytes) {
            *static_cast<void**>(Piece) = head;
            head = Piece;
            return;
        }
    *static_cast<void**>(Piece) = nullptr;
    try {
        FFree.emplace_back(Bytes, Piece);
    } catch (const std::bad_alloc&) {
        // Only the piece is lost, until the store is cleared.
    }
}

// Passes ownership of the blocks to the caller, who must free each or give it back through Adopt.
// The free lists are dropped because their pieces lie in those blocks, and with FTotal at 0 block
// sizes start small again.
std::vector<TGridCellStore::TArena::TBlock> TGridCellStore::TArena::Detach()
{
    std::vector<TBlock> blocks = std::move(FBlocks);
    FBlocks.clear();
    FFree.clear();
    FNext = FEnd = nullptr;
    FTotal = 0;
    return blocks;
}

// Takes back ownership only: FNext and FEnd stay as they are, so no new pieces are cut from this
// block.
void TGridCellStore::TArena::Adopt(const TBlock& Block) noexcept
{
    try {
        FBlocks.push_back(Block);
        FTotal += Block.Size;
    } catch (const std::bad_alloc&) {
        // Rows may live in it: the block is lost rather than freed under them.
    }
}

// Frees memory without running cell destructors; the store does that beforehand.
void TGridCellStore::TArena::Release()
{
    for (const TBlock& b : FBlocks)
        FreeLarge(b.Base, b.Size);
    FBlocks.clear();
    FFree.clear();
    FNext = FEnd = nullptr;
    FTotal = 0;
}

TGridCellStore::TGridCellStore(TGridCellStore&& Other) noexcept
    : FRows(std::move(Other.FRows)), FArena(std::move(Other.FArena)), FRowHint(Other.FRowHint)
{
    Other.FRows.clear();
}

TGridCellStore& TGridCellStore::operator=(TGridCellStore&& Other) noexcept
{
    // Clear has to come first: assigning the arena frees the old blocks but would leave the
    // strings in their cells undestroyed.
    if (this != &Other) {
        Clear();
        FRows = std::move(Other.FRows);
        FArena = std::move(Other.FArena);
        FRowHint = Other.FRowHint;
        Other.FRows.clear();
    }
    return *this;
}

TGridCellStore::~TGridCellStore()
{
    Clear();
}

// A row keeps room for an eighth more cells (at least one) than it holds: a
// column inserted into every row then fits in place. Rows grown by doubling,
// or grown to the exact size, would each leave a piece too small for any
// other row, and a million rows would take twice their memory for a moment.
std::uint32_t TGridCellStore::RoomFor(int Size)
{
    // 4 cells get room for 5, and 80 get room for 90.
    return std::uint32_t(Size + std::max(1, Size / 8));
}

// Builds a row of Size cells, moving in those of From and default-constructing the rest. Size must
// not be below From's, and a Capacity of 0 means RoomFor(Size). The old row keeps its moved-from
// cells, which the caller still has to destroy. Memory is taken before anything moves, so a failed
// allocation leaves From intact.
TGridCellStore::TRow* TGridCellStore::NewRow(int Size, const TRow* From, std::uint32_t Capacity)
{
    const std::uint32_t capacity = Capacity ? Capacity : RoomFor(Size);
    auto* row = static_cast<TRow*>(FArena.Take(RowBytes(capacity)));
    row->Size = std::uint32_t(Size);
    row->Capacity = capacity;
    TCell* cells = row->Cells();
    int i = 0;
    if (From) {
        TCell* old = const_cast<TRow*>(From)->Cells();
        for (; i < int(From->Size); ++i)
            new (&cells[i]) TCell(std::move(old[i]));
    }
    for (; i < Size; ++i)
        new (&cells[i]) TCell();
    return row;
}

// Only the first Size cells were ever constructed; the rest of the capacity is raw memory. The
// handle is not touched here, so the caller must have replaced it.
void TGridCellStore::FreeRow(TRow* Row)
{
    TCell* cells = Row->Cells();
    for (std::uint32_t i = 0; i < Row->Size; ++i)
        cells[i].~TCell();
    FArena.Give(Row, RowBytes(Row->Capacity));
}

// Makes the row hold at least Size cells, in place if its capacity allows, else in a new piece. A
// row of 8 with room for 9 takes a ninth cell in place; a tenth moves it to a piece with room for
// 11. Moving invalidates earlier references to its cells.
TGridCellStore::TRow& TGridCellStore::Grown(int ARow, int Size)
{
    TRow*& handle = FRows[ARow];
    if (!handle) {
        // A first write allocates FRowHint cells at once if that is more than asked for.
        handle = NewRow(std::max(Size, FRowHint), nullptr);
        return *handle;
    }
    TRow* row = handle;
    if (int(row->Size) >= Size)
        return *row;
    if (int(row->Capacity) >= Size) {
        for (int i = int(row->Size); i < Size; ++i)
            new (&row->Cells()[i]) TCell();
        row->Size = std::uint32_t(Size);
        return *row;
    }
    // The handle changes only once the new row exists, so an exception leaves the old row in use.
    handle = NewRow(Size, row);
    FreeRow(row);
    return *handle;
}

// Moves every row to fresh blocks, including rows that need no more room, because an old block can
// be freed only when nothing lives in it. Needed returns the capacity a row must get, or 0 if its
// present one will do.
template <class F>
void TGridCellStore::Regrow(F Needed)
{
    // Old blocks in address order, each with the rows living in it.
    std::vector<TArena::TBlock> old = FArena.Detach();
    std::sort(old.begin(), old.end(), [](const auto& A, const auto& B) { return A.Base < B.Base; });
    const auto BlockOf = [&](const TRow* Row) {
        // The search finds the first block starting after the row; the one before it holds the
        // row. This relies on the blocks being sorted by address.
        const auto after = std::upper_bound(old.begin(), old.end(), reinterpret_cast<const char*>(Row),
                                            [](const char* P, const auto& B) { return P < B.Base; });
        return std::size_t(after - old.begin()) - 1;
    };
    // Declared outside the try so that the handler knows which old blocks are not yet freed.
    std::size_t next = 0;   // first block still holding rows
    try {
        // A counting sort groups row indexes by block. Blocks with 2, 0 and 3 rows give counts 0 2
        // 0 3, summed to starts 0 2 2 5, so block b owns the entries from starts[b] up to starts[b
        // + 1].
        std::vector<std::size_t> starts(old.size() + 1, 0);
        for (const TRow* row : FRows)
            if (row)
                ++starts[BlockOf(row) + 1];
        for (std::size_t b = 0; b < old.size(); ++b)
            starts[b + 1] += starts[b];
        std::vector<int, TLargeAllocator<int>> order(starts.back());
        std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
        for (std::size_t r = 0; r < FRows.size(); ++r)
            if (FRows[r])
                order[fill[BlockOf(FRows[r])]++] = int(r);

        FArena.LimitBlocks(RegrowBlock);
        for (; next < old.size(); ++next) {
            for (std::size_t i = starts[next]; i < starts[next + 1]; ++i) {
                TRow*& handle = FRows[order[i]];
                TRow* row = handle;
                handle = NewRow(int(row->Size), row, std::max(row->Capacity, Needed(row)));
                // The old piece is not given to a free list: its whole block is about to be freed,
                // and Take would hand out dead memory.
                for (std::uint32_t c = 0; c < row->Size; ++c)
                    row->Cells()[c].~TCell();
            }
            FreeLarge(old[next].Base, old[next].Size);
        }
    } catch (...) {
        // Rows not yet moved stay where they are, in blocks the store keeps.
        for (; next < old.size(); ++next)
            FArena.Adopt(old[next]);
        FArena.LimitBlocks(TArena::LargestBlock);
        throw;
    }
    FArena.LimitBlocks(TArena::LargestBlock);
}

// Growing one row at a time would leave each old piece on a free list no
// grown row fits, and the store would hold old and new rows at once; moved
// together, block by block, the old blocks go as the new rows arrive.
void TGridCellStore::MakeRoomForCols(int First, int Count)
{
    // Only provides capacity; no cell is shifted and no Size changes. Rows that end at or before
    // First are ignored. With First 3, a row of 8 with room for 9 is left alone for one more
    // column, but for two it needs 10 and gets room for 11.
    if (Count < 1)
        return;
    const auto Needed = [&](const TRow* Row) -> std::uint32_t {
        if (int(Row->Size) <= First)
            return 0;
        // Summed in 64 bits so that a huge Count cannot overflow before the cap applies.
        const int size = int(std::min<std::int64_t>(std::int64_t(Row->Size) + Count, MaxGridCols));
        return int(Row->Capacity) >= size ? 0 : RoomFor(size);
    };
    std::size_t moving = 0;
    for (const TRow* row : FRows)
        if (row)
            if (const std::uint32_t capacity = Needed(row))
                moving += RowBytes(capacity);
    if (moving >= RegrowMinimum)
        Regrow(Needed);
}

// Returns null for any position without storage, negative or far outside ones included, so reads
// never throw for a bad index.
const TGridCellStore::TCell* TGridCellStore::Find(int ACol, int ARow) const
{
    if (ARow < 0 || ARow >= int(FRows.size()) || !FRows[ARow] || ACol < 0)
        return nullptr;
    const TRow& row = *FRows[ARow];
    return ACol < int(row.Size) ? &row.Cells()[ACol] : nullptr;
}

// Creates the cell if needed. The reference holds only until the row is next moved to another
// piece.
TGridCellStore::TCell& TGridCellStore::Slot(int ACol, int ARow)
{
    CheckCell(ACol, ARow);
    EnsureRows(ARow + 1);
    TRow* row = FRows[ARow];
    if (!row || ACol >= int(row->Size))
        row = &Grown(ARow, ACol + 1);
    return row->Cells()[ACol];
}

// Runs Action on each row with cells beyond First, first grown to Reach cells so that Action may
// index up to Reach - 1. Shorter rows hold nothing in the affected range. For a move from column 2
// to 5, a row of 2 cells is skipped and one of 4 grows to 6.
template <class F>
void TGridCellStore::ForRowsReaching(int First, int Reach, F Action)
{
    for (std::size_t r = 0; r < FRows.size(); ++r) {
        if (!FRows[r] || int(FRows[r]->Size) <= First)
            continue;
        Action(Grown(int(r), Reach).Cells());
    }
}

void TGridCellStore::EnsureRows(int Count)
{
    if (Count > int(FRows.size()))
        FRows.resize(Count);
}

const std::string& TGridCellStore::Text(int ACol, int ARow) const
{
    const TCell* cell = Find(ACol, ARow);
    return cell ? cell->Text : EmptyText;
}

const std::string& TGridCellStore::TextAndObject(int ACol, int ARow, TObject*& Obj) const
{
    const TCell* cell = Find(ACol, ARow);
    Obj = cell ? cell->Object : nullptr;
    return cell ? cell->Text : EmptyText;
}

TObject* TGridCellStore::Object(int ACol, int ARow) const
{
    const TCell* cell = Find(ACol, ARow);
    return cell ? cell->Object : nullptr;
}

void TGridCellStore::SetText(int ACol, int ARow, std::string Value)
{
    // Clearing a cell that has no storage changes nothing, but a bad index must still throw as it
    // does for other writes.
    if (Value.empty() && !Find(ACol, ARow)) {
        CheckCell(ACol, ARow);
        return;   // keeps never-written rows without storage
    }
    Slot(ACol, ARow).Text = std::move(Value);
}

void TGridCellStore::SetObject(int ACol, int ARow, TObject* Value)
{
    if (!Value && !Find(ACol, ARow)) {
        CheckCell(ACol, ARow);
        return;
    }
    Slot(ACol, ARow).Object = Value;
}

void TGridCellStore::MoveRow(int FromIndex, int ToIndex)
{
    CheckCell(0, FromIndex);
    CheckCell(0, ToIndex);
    if (FromIndex == ToIndex)
        return;
    const int reach = std::max(FromIndex, ToIndex) + 1;
    if (std::min(FromIndex, ToIndex) >= int(FRows.size()))
        return;   // both beyond every written row: nothing moves
    // The rotation needs handles at both positions. With 3 rows, moving 1 to 5 extends the list to
    // 6 with nulls, and old row 2 becomes row 1.
    EnsureRows(reach);
    MoveElement(FRows, FromIndex, ToIndex);
}

void TGridCellStore::MoveCol(int FromIndex, int ToIndex)
{
    CheckCell(FromIndex, 0);
    CheckCell(ToIndex, 0);
    if (FromIndex == ToIndex)
        return;
    ForRowsReaching(std::min(FromIndex, ToIndex), std::max(FromIndex, ToIndex) + 1,
                    [&](TCell* cells) { MoveCells(cells, FromIndex, ToIndex); });
}

// Dest[j] is the new index of column j, and Dest must be a permutation. Dest 0 3 1 2 turns a b c d
// into a c d b. Since the leading columns map to themselves, the others map to First or above,
// which keeps Dest[j] - First from going negative.
void TGridCellStore::PermuteCols(const std::vector<int>& Dest)
{
    // Only the columns from the first that moves take part.
    int First = 0;
    while (First < int(Dest.size()) && Dest[std::size_t(First)] == First)
        ++First;
    if (First == int(Dest.size()))
        return;
    CheckCell(int(Dest.size()) - 1, 0);
    // One buffer serves all rows: each pass overwrites every entry before moving them back.
    std::vector<TCell> Moved(Dest.size() - std::size_t(First));
    ForRowsReaching(First, int(Dest.size()), [&](TCell* cells) {
        for (std::size_t j = std::size_t(First); j < Dest.size(); ++j)
            Moved[std::size_t(Dest[j] - First)] = std::move(cells[j]);
        std::move(Moved.begin(), Moved.end(), cells + First);
    });
}

void TGridCellStore::SwapRows(int A, int B)
{
    CheckCell(0, A);
    CheckCell(0, B);
    if (A == B || std::min(A, B) >= int(FRows.size()))
        return;
    EnsureRows(std::max(A, B) + 1);
    std::swap(FRows[A], FRows[B]);
}

// From[i] is the present index of the row that comes to First + i, the opposite direction to
// PermuteCols. With First 2, From 4 2 3 brings row 4 to 2, row 2 to 3 and row 3 to 4. From must
// name each row of the range once: a repeated one would get two handles, and Clear would destroy
// its cells twice.
void TGridCellStore::PermuteRows(int First, const std::vector<int>& From)
{
    if (From.empty())
        return;
    const int Last = First + int(From.size()) - 1;
    CheckCell(0, First);
    CheckCell(0, Last);
    if (First >= int(FRows.size()))
        return;   // nothing written there: every row is empty
    EnsureRows(Last + 1);
    std::vector<decltype(FRows)::value_type> Moved;
    Moved.reserve(From.size());
    for (int R : From)
        Moved.push_back(std::move(FRows[std::size_t(R)]));
    std::move(Moved.begin(), Moved.end(), FRows.begin() + First);
}

void TGridCellStore::SwapCols(int A, int B)
{
    CheckCell(A, 0);
    CheckCell(B, 0);
    if (A == B)
        return;
    ForRowsReaching(std::min(A, B), std::max(A, B) + 1, [&](TCell* cells) { std::swap(cells[A], cells[B]); });
}

void TGridCellStore::Clear()
{
    // Rows are not given back singly, as Release frees their blocks whole.
    for (TRow* row : FRows)
        if (row)
            for (std::uint32_t i = 0; i < row->Size; ++i)
                row->Cells()[i].~TCell();
    FRows.clear();
    FArena.Release();
}

// ---- TGridAxis ----------------------------------------------------------------------

void TGridAxis::SetCount(int Value)
{
    // Existing sizes stay, added entries get the default, and a negative count becomes 0.
    FSizes.resize(std::max(Value, 0), FDefaultSize);
}

void TGridAxis::SetDefaultSize(int Value)
{
    // Also overwrites sizes that were set one by one.
    FDefaultSize = Value;
    std::fill(FSizes.begin(), FSizes.end(), Value);
}

int TGridAxis::Size(int Index) const
{
    return Index >= 0 && Index < Count() ? FSizes[Index] : FDefaultSize;
}

void TGridAxis::SetSize(int Index, int Value)
{
    if (Index < 0 || Index >= Count())
        throw EInvalidGridOperation("Grid index out of range");
    FSizes[Index] = Value;
}

void TGridAxis::MoveSize(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= Count() || ToIndex >= Count())
        throw EInvalidGridOperation("Grid index out of range");
    MoveElement(FSizes, FromIndex, ToIndex);
}

// Dest has the same meaning as in PermuteCols. Only its length is checked, so its entries must be
// a permutation of the indexes.
void TGridAxis::PermuteSizes(const std::vector<int>& Dest)
{
    if (int(Dest.size()) != Count())
        throw EInvalidGridOperation("Grid index out of range");
    std::vector<int> Sizes(FSizes.size());
    for (std::size_t j = 0; j < Dest.size(); ++j)
        Sizes[std::size_t(Dest[j])] = FSizes[j];
    FSizes.swap(Sizes);
}

// Gives the position where the scrolled cells start, each fixed cell counting its line: two of
// size 20 with lines of 1 give 42.
int TGridAxis::FixedBoundary() const
{
    int total = 0;
    for (int i = 0; i < Fixed && i < Count(); ++i)
        total += FSizes[i] + LineWidth;
    return total;
}

int TGridAxis::LastFullVisible(int ClientExtent) const
{
    int boundary = FixedBoundary();
    int last = First;
    for (int i = First; i < Count(); ++i) {
        boundary += FSizes[i] + LineWidth;
        // The line after the last cell may fall outside the client area. With extent 100, lines of
        // 1, a fixed boundary of 21 and cells of 39, the boundary goes 61, 101, 141, so two cells
        // fit. First is returned even if it does not fit itself.
        if (boundary > ClientExtent + LineWidth)
            break;
        last = i;
    }
    return last;
}

// Finds the smallest first index that still shows Last in full, by walking back from Last while
// the cells fit after the fixed ones. With the numbers above, room goes 101, 61, 21, -19, giving
// Last - 1. A Last too big to fit is its own answer, and an empty axis yields Fixed.
int TGridAxis::MaxFirst(int ClientExtent, int Last) const
{
    const int fixedBoundary = FixedBoundary();
    Last = std::min(Last, Count() - 1);
    int result = Last;
    int room = ClientExtent + LineWidth;
    for (int i = Last; i >= Fixed; --i) {
        room -= FSizes[i] + LineWidth;
        if (room < fixedBoundary)
            break;
        result = i;
    }
    return std::max(result, Fixed);
}

// Start and End bound the visible part of the cell, without its line and clipped to the client
// extent. Both are 0 when the result is false: a bad index, a cell scrolled away, or one starting
// past the extent.
bool TGridAxis::CellSpan(int Index, int ClientExtent, int& Start, int& End) const
{
    Start = End = 0;
    if (Index < 0 || Index >= Count())
        return false;
    int pos = 0;
    if (Index < Fixed) {
        for (int i = 0; i < Index; ++i)
            pos += FSizes[i] + LineWidth;
    } else {
        if (Index < First)
            return false;
        pos = FixedBoundary();
        for (int i = First; i < Index && pos < ClientExtent; ++i)
            pos += FSizes[i] + LineWidth;
    }
    if (pos >= ClientExtent)
        return false;
    Start = pos;
    End = std::min(pos + FSizes[Index], ClientExtent);
    return true;
}

// A line belongs to the cell before it: with sizes of 20 and lines of 1, position 20 is still cell
// 0 and 21 is cell 1. Positions outside the client area or after the last cell give -1.
int TGridAxis::CellAt(int Pos, int ClientExtent) const
{
    if (Pos < 0 || Pos >= ClientExtent)
        return -1;
    int stop = 0;
    for (int i = 0; i < Fixed && i < Count(); ++i) {
        stop += FSizes[i] + LineWidth;
        if (Pos < stop)
            return i;
    }
    for (int i = std::max(First, Fixed); i < Count() && stop <= Pos; ++i) {
        stop += FSizes[i] + LineWidth;
        if (Pos < stop)
            return i;
    }
    return -1;
}
