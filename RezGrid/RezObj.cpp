/*
 * Keeps integers in the pointer slots of a TList and packs a sort order into them, next to a
 * string list with a read cursor and a pending line. Values pass through ToSlot and FromSlot on
 * their way in and out, so a slot is a number and must not be dereferenced or freed. The sort list
 * stores column and direction in one integer and edits entries through SetInteger, so its changes
 * reach OnChange too. ReadLn advances the cursor while WriteLn appends at the end, independently
 * of it.
 */
#include "RezObj.h"

#include <cstdint>
#include <vector>

namespace {

// Going through intptr_t keeps the sign: -1 fills the whole pointer and narrows back to -1. Equal
// integers give equal slots, which lets IndexOf search by value.
void* ToSlot(int Value)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(Value));
}

int FromSlot(void* Slot)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(Slot));
}

constexpr std::uint32_t DescendingBit = 0x80000000u;
constexpr std::uint32_t ColumnBits = 0x7FFFFFFFu;

}  // namespace

// ---- TIntList ---------------------------------------------------------------------

TIntList::TIntList(int Acol, int Arow) : FAcol(Acol), FArow(Arow) {}

void TIntList::Changed()
{
    if (OnChange)
        OnChange(this, FAcol, FArow);
}

int TIntList::Add(int Value)
{
    int index = TList::Add(ToSlot(Value));
    Changed();
    return index;
}

void TIntList::Insert(int Index, int Value)
{
    TList::Insert(Index, ToSlot(Value));
}

void TIntList::Delete(int Index)
{
    TList::Delete(Index);
    Changed();
}

int TIntList::GetInteger(int Index) const
{
    return FromSlot(Items(Index));
}

void TIntList::SetInteger(int Index, int Value)
{
    SetItems(Index, ToSlot(Value));
    Changed();
}

bool TIntList::HasValue(int Value) const
{
    return IndexOf(ToSlot(Value)) >= 0;
}

void TIntList::DeleteValue(int Value)
{
    int index = IndexOf(ToSlot(Value));
    if (index >= 0)
        Delete(index);
}

std::string TIntList::GetStrValue() const
{
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            text += ',';
        text += IntToStr(GetInteger(i));
    }
    return text;
}

void TIntList::SetStrValue(const std::string& Value)
{
    TStringList items;
    items.SetCommaText(Value);
    // Parsed in full before Clear, since StrToInt may raise halfway through the text. The refill
    // then reports per item: "3,1,2" calls OnChange three times from Add.
    std::vector<int> values;
    values.reserve(items.Count());
    for (int i = 0; i < items.Count(); ++i)
        values.push_back(StrToInt(items.Strings(i)));
    Clear();
    for (int v : values)
        Add(v);
}

// ---- TSortIndexList ---------------------------------------------------------------

void TSortIndexList::AddIndex(int Column, bool Ascending)
{
    // Column 3 is stored as 3 when ascending and as 0x80000003, a negative int, when descending.
    // The inherited HasValue(3) misses the descending entry, so look columns up with FindIndex.
    std::uint32_t entry = static_cast<std::uint32_t>(Column) & ColumnBits;
    if (!Ascending)
        entry |= DescendingBit;
    Add(static_cast<int>(entry));
}

int TSortIndexList::FindIndex(int Column) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetSortColumns(i) == Column)
            return i;
    return -1;
}

int TSortIndexList::GetSortColumns(int Index) const
{
    return static_cast<int>(static_cast<std::uint32_t>(GetInteger(Index)) & ColumnBits);
}

void TSortIndexList::SetSortColumns(int Index, int Column)
{
    std::uint32_t entry = static_cast<std::uint32_t>(GetInteger(Index));
    entry = (entry & DescendingBit) | (static_cast<std::uint32_t>(Column) & ColumnBits);
    SetInteger(Index, static_cast<int>(entry));
}

bool TSortIndexList::GetSortDirections(int Index) const
{
    return (static_cast<std::uint32_t>(GetInteger(Index)) & DescendingBit) == 0;
}

void TSortIndexList::SetSortDirections(int Index, bool Ascending)
{
    std::uint32_t entry = static_cast<std::uint32_t>(GetInteger(Index));
    entry = Ascending ? (entry & ColumnBits) : (entry | DescendingBit);
    SetInteger(Index, static_cast<int>(entry));
}

void TSortIndexList::ToggleIndex(int Column)
{
    int index = FindIndex(Column);
    if (index >= 0)
        SetSortDirections(index, !GetSortDirections(index));
}

// ---- TFileStringList ----------------------------------------------------------------

void TFileStringList::Reset()
{
    FCursor = 0;
    FPending.clear();
}

void TFileStringList::ReadLn(std::string& S)
{
    // Reading past the end raises here, before the increment, so the cursor stays where it was.
    S = Strings(FCursor);
    ++FCursor;
}

void TFileStringList::Write(const std::string& S)
{
    FPending += S;
}

void TFileStringList::WriteLn(const std::string& S)
{
    Add(FPending + S);
    FPending.clear();
}
