// Pictures as the workbook stores them: the placeable metafile header and its
// checksum.
#pragma once

#include <cstdint>

#include "SysUtils.h"

// The 22-byte placeable metafile header.
struct TMetafileHeader {
    std::uint32_t Key = 0;
    Word Handle = 0;
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    std::int16_t Right = 0;
    std::int16_t Bottom = 0;
    Word Inch = 0;  // units per inch
    std::uint32_t Reserved = 0;
    Word CheckSum = 0;
};

// Exclusive or of the header's ten 16-bit words before the checksum.
Word ComputeAldusChecksum(const TMetafileHeader& Header);
