// Pictures as the workbook stores them: picture streams made into pictures,
// the placeable metafile header and the fill-pattern bitmaps.
#pragma once

#include <cstdint>
#include <memory>

#include "Graphics.h"
#include "SysUtils.h"
#include "UWbMessages.h"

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

// Loads a JPEG or bitmap picture stream into Picture; Handled is false (and
// Picture untouched) for other kinds. Bad picture data raises EInvalidGraphic
// and leaves Picture as it was.
void SaveImgStreamToGraphic(TStream& Stream, TXlsImgTypes ImgType, TPicture& Picture, bool& Handled);

// The 8 x 8 bitmap of cell fill pattern 1..19 in Fg and Bg; other patterns
// give it undrawn.
std::unique_ptr<TBitmap> CreateBmpPattern(Integer Pattern, TColor ColorFg, TColor ColorBg);
