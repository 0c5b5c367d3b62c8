/*
 * Gives bounds-checked access to 56 fixed colours and to the colours held in a PALETTE record. The
 * record has no separate colour array: its data is a 16-bit count followed by four bytes per
 * colour, and the accessors read and write those bytes in place. The count in the data therefore
 * decides which indexes are accepted.
 */
#include "Uxlspalette.h"

namespace {

const std::uint32_t StandardColors[56] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000080, 0x008000,
    0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080, 0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC,
    0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC, 0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080,
    0x808000, 0xFF0000, 0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696, 0x663300, 0x669933,
    0x003300, 0x003333, 0x003399, 0x663399, 0x993333, 0x333333,
};

}  // namespace

std::uint32_t StandardPalette(Integer Index)
{
    if (Index < 0 || Index > 55) throw EExcelException(ErrXlsIndexOutBounds, {Index, "Palette index", 0, 55});
    return StandardColors[Index];
}

TPaletteRecord::TPaletteRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // The two-byte test comes first because the count is read from those bytes. A count of 56 asks
    // for at least 2 + 4 * 56 = 226 bytes; longer data passes.
    if (Data.size() < 2 || Data.size() < 2 + 4 * size_t(GetWord(Data, 0)))
        throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

TPaletteRecord::TPaletteRecord() : TRecordOf(xlr::PALETTE, TRecordData(2 + 4 * 56, 0))
{
    // The count goes in before the colours: SetColor checks each index against it and would raise
    // on zeroed data.
    SetWord(Data, 0, 56);
    for (Integer i = 0; i < 56; i++) SetColor(i, StandardColors[i]);
}

Integer TPaletteRecord::GetCount() const
{
    return GetWord(Data, 0);
}

void TPaletteRecord::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EExcelException(ErrXlsIndexOutBounds, {Index, "Palette Color Index", 0, GetCount() - 1});
}

std::uint32_t TPaletteRecord::GetColor(Integer Index) const
{
    CheckIndex(Index);
    // The fourth byte of the entry is masked off, here and when a colour is stored.
    return GetLongWord(Data, 2 + 4 * Index) & 0x00FFFFFF;
}

void TPaletteRecord::SetColor(Integer Index, std::uint32_t Color)
{
    CheckIndex(Index);
    SetLongWord(Data, 2 + 4 * Index, Color & 0x00FFFFFF);
}
