/*
 * Provides three independent picture helpers: a checksum over a metafile header, the loading of a
 * picture stream into a graphic, and the drawing of small fill patterns. For a pattern, each of
 * the 64 pixels is asked whether it is foreground. Patterns 4 to 18 answer from a repeated 4 x 4
 * tile, the others from a rule on the coordinates.
 */
#include "Uxlspictures.h"

#include "Jpeg.h"

Word ComputeAldusChecksum(const TMetafileHeader& Header) {
    // The 32-bit fields are split low word first, and the signed bounds keep their bit pattern, so
    // -1 enters the sum as 0xFFFF.
    const Word Words[10] = {
        static_cast<Word>(Header.Key),      static_cast<Word>(Header.Key >> 16),
        Header.Handle,                      static_cast<Word>(Header.Left),
        static_cast<Word>(Header.Top),      static_cast<Word>(Header.Right),
        static_cast<Word>(Header.Bottom),   Header.Inch,
        static_cast<Word>(Header.Reserved), static_cast<Word>(Header.Reserved >> 16),
    };
    Word Sum = 0;
    for (Word W : Words) Sum ^= W;
    return Sum;
}

void SaveImgStreamToGraphic(TStream& Stream, TXlsImgTypes ImgType, TPicture& Picture, bool& Handled) {
    // Set before loading, so it is already true if the stream turns out bad and the load raises.
    Handled = true;
    if (ImgType == xli_Jpeg) {
        TJPEGImage Jpeg;
        Jpeg.SetPerformance(jpBestQuality);
        Jpeg.LoadFromStream(&Stream);
        Picture.SetGraphic(&Jpeg);
    } else if (ImgType == xli_Bmp) {
        TBitmap Bitmap;
        Bitmap.LoadFromStream(&Stream);
        Picture.SetGraphic(&Bitmap);
    } else {
        Handled = false;
    }
}

namespace {

// 4 x 4 tiles of patterns 4..18, rows from the top: '#' foreground, '.' background.
const char* const Tiles[][4] = {
    {".###", "##.#", ".###", "##.#"},  // 4
    {"#...", "..#.", "#...", "..#."},  // 5
    {"####", "####", "....", "...."},  // 6
    {"##..", "##..", "##..", "##.."},  // 7
    {"##..", ".##.", "..##", "#..#"},  // 8
    {"..##", ".##.", "##..", "#..#"},  // 9
    {"##..", "##..", "..##", "..##"},  // 10
    {"##..", "####", "..##", "####"},  // 11
    {"####", "....", "....", "...."},  // 12
    {"#...", "#...", "#...", "#..."},  // 13
    {"#...", ".#..", "..#.", "...#"},  // 14
    {"...#", "..#.", ".#..", "#..."},  // 15
    {"####", "#...", "#...", "#..."},  // 16
    {"#.#.", ".#..", "#.#.", "...#"},  // 17
    {"#...", "....", "..#.", "...."},  // 18
};

bool IsForeground(Integer Pattern, int X, int Y) {
    switch (Pattern) {
    case 1: return false;
    case 2: return true;
    case 3: return X % 2 == Y % 2;  // checkerboard
    // Eight pixels wide, with columns 0 and 4 marked in different rows, so it cannot be one of the
    // 4 x 4 tiles.
    case 19: return (X == 0 && (Y == 0 || Y == 4)) || (X == 4 && (Y == 2 || Y == 6));
    // Pattern 4 is tile 0. The caller must already have refused numbers outside 1..19, as the
    // index is not checked here.
    default: return Tiles[Pattern - 4][Y % 4][X % 4] == '#';
    }
}

}  // namespace

std::unique_ptr<TBitmap> CreateBmpPattern(Integer Pattern, TColor ColorFg, TColor ColorBg) {
    auto Bitmap = std::make_unique<TBitmap>(8, 8);
    Bitmap->SetPixelFormat(pfDevice);
    if (Pattern < 1 || Pattern > 19) return Bitmap;
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X) Bitmap->SetPixel(X, Y, IsForeground(Pattern, X, Y) ? ColorFg : ColorBg);
    return Bitmap;
}
