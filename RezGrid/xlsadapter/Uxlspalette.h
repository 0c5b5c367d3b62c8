// The workbook's colour palette: 56 colours, read from a PALETTE record or
// the standard ones.
#pragma once

#include "Uxlsbaserecords.h"

namespace xlr {
inline constexpr Word PALETTE = 0x0092;
}

// Standard colour i (0..55) as 0x00BBGGRR; others raise the index message.
std::uint32_t StandardPalette(Integer Index);

class TPaletteRecord : public TRecordOf<TPaletteRecord> {
public:
    // From the file: the count must match the colours the data holds.
    TPaletteRecord(Word aId, TRecordData aData);
    // The standard palette.
    TPaletteRecord();

    Integer GetCount() const;
    // Colour i (0-based) as 0x00BBGGRR; an index outside the palette raises.
    std::uint32_t GetColor(Integer Index) const;
    void SetColor(Integer Index, std::uint32_t Color);

private:
    void CheckIndex(Integer Index) const;
};
