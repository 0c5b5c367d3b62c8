#include "GridStore.h"

#include <algorithm>
#include <utility>

namespace {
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
    if (FromIndex < ToIndex)
        std::rotate(Items.begin() + FromIndex, Items.begin() + FromIndex + 1, Items.begin() + ToIndex + 1);
    else if (FromIndex > ToIndex)
        std::rotate(Items.begin() + ToIndex, Items.begin() + FromIndex, Items.begin() + FromIndex + 1);
}
}  // namespace

// ---- TGridCellStore --------------------------------------------------------------

const TGridCellStore::TCell* TGridCellStore::Find(int ACol, int ARow) const
{
    if (ARow < 0 || ARow >= int(FRows.size()) || !FRows[ARow] || ACol < 0)
        return nullptr;
    const TRow& row = *FRows[ARow];
    return ACol < int(row.size()) ? &row[ACol] : nullptr;
}

namespace {

// A row keeps room for an eighth more cells (at least one) than it holds: a
// column inserted into every row then fits in place. Rows grown by doubling,
// or grown to the exact size, would each leave a hole too small for any
// other row, and a million rows would take twice their memory for a moment.
template <class TRow>
void GrowRow(TRow& Row, int Size)
{
    if (int(Row.capacity()) < Size)
        Row.reserve(std::size_t(Size) + std::size_t(std::max(1, Size / 8)));
    Row.resize(Size);
}

}  // namespace

TGridCellStore::TCell& TGridCellStore::Slot(int ACol, int ARow)
{
    CheckCell(ACol, ARow);
    EnsureRows(ARow + 1);
    auto& handle = FRows[ARow];
    if (!handle) {
        handle = std::make_unique<TRow>();
        GrowRow(*handle, std::max(ACol + 1, FRowHint));
    } else if (ACol >= int(handle->size())) {
        GrowRow(*handle, ACol + 1);
    }
    return (*handle)[ACol];
}

template <class F>
void TGridCellStore::ForRowsReaching(int First, int Reach, F Action)
{
    for (auto& handle : FRows) {
        if (!handle || int(handle->size()) <= First)
            continue;
        if (int(handle->size()) < Reach)
            GrowRow(*handle, Reach);
        Action(*handle);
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

TObject* TGridCellStore::Object(int ACol, int ARow) const
{
    const TCell* cell = Find(ACol, ARow);
    return cell ? cell->Object : nullptr;
}

void TGridCellStore::SetText(int ACol, int ARow, std::string Value)
{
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
                    [&](TRow& row) { MoveElement(row, FromIndex, ToIndex); });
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

void TGridCellStore::SwapCols(int A, int B)
{
    CheckCell(A, 0);
    CheckCell(B, 0);
    if (A == B)
        return;
    ForRowsReaching(std::min(A, B), std::max(A, B) + 1, [&](TRow& row) { std::swap(row[A], row[B]); });
}

void TGridCellStore::Clear()
{
    FRows.clear();
}

// ---- TGridAxis ----------------------------------------------------------------------

void TGridAxis::SetCount(int Value)
{
    FSizes.resize(std::max(Value, 0), FDefaultSize);
}

void TGridAxis::SetDefaultSize(int Value)
{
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
        if (boundary > ClientExtent + LineWidth)
            break;
        last = i;
    }
    return last;
}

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
