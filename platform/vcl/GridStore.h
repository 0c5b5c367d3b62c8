// The string grid's cell store and the arithmetic of one grid axis (columns
// or rows): sizes by index, fixed cells, scrolling and hit testing. Both work
// without a window so the grid's rules can be tested headless.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LargeBlocks.h"
#include "SysUtils.h"

VCL_EXCEPTION(EInvalidGridOperation, Exception);

// Largest counts a grid accepts; indexes at or beyond them raise instead of
// allocating without bound.
constexpr int MaxGridRows = 1 << 24;
constexpr int MaxGridCols = 1 << 16;

// Text and object slot of every cell, addressed by column and row and
// independent of the grid's counts: cells beyond the counts keep their
// contents. Rows are held as handles, so moving a row costs one handle move
// per row it passes, whatever the number of columns. Objects are borrowed.
class TGridCellStore {
public:
    TGridCellStore() = default;
    TGridCellStore(TGridCellStore&& Other) noexcept;
    TGridCellStore& operator=(TGridCellStore&& Other) noexcept;
    TGridCellStore(const TGridCellStore&) = delete;
    TGridCellStore& operator=(const TGridCellStore&) = delete;
    ~TGridCellStore();

    const std::string& Text(int ACol, int ARow) const;            // "" when never written
    TObject* Object(int ACol, int ARow) const;                    // nullptr when never written
    const std::string& TextAndObject(int ACol, int ARow, TObject*& Obj) const;
    void SetText(int ACol, int ARow, std::string Value);
    void SetObject(int ACol, int ARow, TObject* Value);

    // Moves row From to position To; the rows between shift by one.
    void MoveRow(int FromIndex, int ToIndex);
    void MoveCol(int FromIndex, int ToIndex);
    // The cells of column j go to column Dest[j] (Dest: a permutation of 0..n-1), in one pass.
    void PermuteCols(const std::vector<int>& Dest);
    void SwapRows(int A, int B);
    // Row First + i takes the row that stood at From[i] (the rows First ..
    // First + size - 1 in another order), in one pass.
    void PermuteRows(int First, const std::vector<int>& From);
    void SwapCols(int A, int B);
    void Clear();
    // Room for Count more cells in every written row holding a cell at or
    // after First, before a column insert shifts those cells right.
    void MakeRoomForCols(int First, int Count);

    // Rows that have ever been written (a bound, not a count of non-empty rows).
    int RowExtent() const { return int(FRows.size()); }
    // Cells a new row gets at once (the grid's column count), so that filling
    // a row allocates once.
    void SetRowCapacityHint(int Cells) { FRowHint = std::clamp(Cells, 1, MaxGridCols); }

private:
    struct TCell {
        std::string Text;
        TObject* Object = nullptr;
    };
    // A row's cells follow its head in one piece of the store's arena.
    struct TRow {
        std::uint32_t Size;
        std::uint32_t Capacity;
        TCell* Cells() { return reinterpret_cast<TCell*>(this + 1); }
        const TCell* Cells() const { return reinterpret_cast<const TCell*>(this + 1); }
    };
    static_assert(sizeof(TRow) % alignof(TCell) == 0);

public:
    // One row's cells for a reader walking whole rows: Count() written cells
    // in column order, the ones after them empty.
    class TRowCells {
    public:
        int Count() const { return FCount; }
        const std::string& Text(int ACol) const { return FCells[ACol].Text; }
        TObject* Object(int ACol) const { return FCells[ACol].Object; }

    private:
        friend class TGridCellStore;
        const TCell* FCells = nullptr;
        int FCount = 0;
    };
    TRowCells RowCells(int ARow) const
    {
        TRowCells cells;
        if (ARow >= 0 && ARow < int(FRows.size()) && FRows[ARow]) {
            cells.FCells = FRows[ARow]->Cells();
            cells.FCount = int(FRows[ARow]->Size);
        }
        return cells;
    }

private:

    // Pieces for rows, cut from blocks that grow with the store; a piece given
    // back is kept for the next row of the same capacity. Blocks go back when
    // the store is cleared or destroyed.
    class TArena {
    public:
        TArena() = default;
        TArena(TArena&& Other) noexcept;
        TArena& operator=(TArena&& Other) noexcept;
        ~TArena() { Release(); }
        struct TBlock {
            char* Base;
            std::size_t Size;
        };

        void* Take(std::size_t Bytes);
        void Give(void* Piece, std::size_t Bytes);
        void Release();
        // Hands every block to the caller and starts afresh; Adopt takes one
        // back, to be freed with the rest.
        std::vector<TBlock> Detach();
        void Adopt(const TBlock& Block) noexcept;
        // Largest block cut from here on.
        static constexpr std::size_t LargestBlock = std::size_t{32} << 20;
        void LimitBlocks(std::size_t Largest) { FLargest = Largest; }

    private:
        std::vector<TBlock> FBlocks;
        char* FNext = nullptr;       // free room of the newest block
        char* FEnd = nullptr;
        std::size_t FTotal = 0;      // bytes in blocks
        std::vector<std::pair<std::size_t, void*>> FFree;   // piece size, first free piece
        std::size_t FLargest = LargestBlock;
    };

    static std::size_t RowBytes(std::uint32_t Capacity) { return sizeof(TRow) + Capacity * sizeof(TCell); }
    static std::uint32_t RoomFor(int Size);
    TRow* NewRow(int Size, const TRow* From, std::uint32_t Capacity = 0);
    // Moves every written row to fresh blocks, with the capacity Needed says
    // (0: as it is), giving back each old block once its rows have left it.
    template <class F>
    void Regrow(F Needed);
    void FreeRow(TRow* Row);
    // Row ARow with at least Size cells (made or moved to a bigger piece).
    TRow& Grown(int ARow, int Size);

    const TCell* Find(int ACol, int ARow) const;
    TCell& Slot(int ACol, int ARow);
    void EnsureRows(int Count);
    // Calls Action on every written row that holds a cell at or after First,
    // grown to Reach cells first.
    template <class F>
    void ForRowsReaching(int First, int Reach, F Action);

    // A null handle is a row never written.
    std::vector<TRow*, TLargeAllocator<TRow*>> FRows;
    TArena FArena;
    int FRowHint = 1;
};

// Sizes and visibility along one axis. Index i runs over display positions
// 0..Count-1; sizes follow the count (a new position gets the default size).
class TGridAxis {
public:
    int Count() const { return int(FSizes.size()); }
    void SetCount(int Value);
    int Fixed = 0;          // leading fixed cells
    int First = 0;          // first scrolled cell shown after the fixed ones (LeftCol / TopRow)
    int LineWidth = 0;      // grid line after each cell, counted when lines are on

    int DefaultSize() const { return FDefaultSize; }
    // Setting the default makes every position take it, as the class library does.
    void SetDefaultSize(int Value);
    int Size(int Index) const;            // the default for an index outside 0..Count-1
    void SetSize(int Index, int Value);
    void MoveSize(int FromIndex, int ToIndex);
    // Size j goes to index Dest[j] (Dest: a permutation of 0..Count()-1).
    void PermuteSizes(const std::vector<int>& Dest);

    // Pixels taken by the fixed cells and their lines.
    int FixedBoundary() const;
    // Last scrolled cell that fits whole into ClientExtent from First on (at
    // least First, even when First itself does not fit).
    int LastFullVisible(int ClientExtent) const;
    int VisibleCount(int ClientExtent) const { return LastFullVisible(ClientExtent) - First + 1; }
    // Largest First that still fills the client area (never below Fixed);
    // with Last, the first that shows cell Last whole at the end.
    int MaxFirst(int ClientExtent) const { return MaxFirst(ClientExtent, Count() - 1); }
    int MaxFirst(int ClientExtent, int Last) const;
    // Client position of the cell's start and end (end excludes the line), or
    // false when the cell is scrolled away or lies past the client area. A
    // partly shown cell is clipped to ClientExtent.
    bool CellSpan(int Index, int ClientExtent, int& Start, int& End) const;
    // Cell under a client position, or -1.
    int CellAt(int Pos, int ClientExtent) const;

private:
    std::vector<int> FSizes;
    int FDefaultSize = 24;
};
