/*
 * Checks three picture helpers: the checksum of a metafile header, the 8 x 8 bitmaps for fill
 * patterns, and the loading of image bytes into a picture. The loader reports through its Handled
 * argument whether it took the image kind, and throws when the data of a kind it takes cannot be
 * decoded. In both failing cases the picture must keep the graphic it had.
 */
#include <gtest/gtest.h>

#include "Jpeg.h"
#include "Uxlspictures.h"

namespace uxlspictures_test {

namespace {

TEST(MetafileHeader, ChecksumIsTheXorOfTheWordsBeforeIt) {
    TMetafileHeader H;
    // A 32-bit field enters the sum as two 16-bit words, here 0xCDD7 and 0x9AC6.
    H.Key = 0x9AC6CDD7;  // the placeable-metafile key
    H.Left = 0;
    H.Top = 0;
    H.Right = 1000;
    // A negative coordinate counts by its bit pattern: -2 is 0xFFFE.
    H.Bottom = -2;
    H.Inch = 1440;
    H.CheckSum = 0xFFFF;  // not part of the sum
    const Word Expected = 0xCDD7 ^ 0x9AC6 ^ 1000 ^ 0xFFFE ^ 1440;
    EXPECT_EQ(ComputeAldusChecksum(H), Expected);
    // Both halves of the reserved field count. Their joint effect is 0x0002 ^ 0x0001 = 0x0003, the
    // value used again below once the handle is set.
    H.Reserved = 0x00010002;
    EXPECT_EQ(ComputeAldusChecksum(H), Expected ^ 0x0002 ^ 0x0001);
    H.Handle = 0x1234;
    EXPECT_EQ(ComputeAldusChecksum(H), Expected ^ 0x0003 ^ 0x1234);
}

}  // namespace


namespace {

constexpr TColor F = clRed;
constexpr TColor B = clYellow;

// Rows of the whole 8 x 8 bitmap: '#' foreground, '.' background.
struct PatternCase {
    Integer Pattern;
    const char* Rows[8];
};

// The bitmaps are written out whole because the tiles differ in size: pattern 3 repeats after 2
// pixels, pattern 8 after 4 and pattern 19 after 8. A tile placed with the wrong step or phase
// then shows as a wrong pixel.
const PatternCase PatternCases[] = {
    {1, {"........", "........", "........", "........", "........", "........", "........", "........"}},
    {2, {"########", "########", "########", "########", "########", "########", "########", "########"}},
    {3, {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
    {4, {".###.###", "##.###.#", ".###.###", "##.###.#", ".###.###", "##.###.#", ".###.###", "##.###.#"}},
    {8, {"##..##..", ".##..##.", "..##..##", "#..##..#", "##..##..", ".##..##.", "..##..##", "#..##..#"}},
    {11, {"##..##..", "########", "..##..##", "########", "##..##..", "########", "..##..##", "########"}},
    {16, {"########", "#...#...", "#...#...", "#...#...", "########", "#...#...", "#...#...", "#...#..."}},
    {17, {"#.#.#.#.", ".#...#..", "#.#.#.#.", "...#...#", "#.#.#.#.", ".#...#..", "#.#.#.#.", "...#...#"}},
    {18, {"#...#...", "........", "..#...#.", "........", "#...#...", "........", "..#...#.", "........"}},
    {19, {"#.......", "........", "....#...", "........", "#.......", "........", "....#...", "........"}},
};

TEST(FillPatterns, TilesRepeatOverTheBitmap) {
    for (const PatternCase& C : PatternCases) {
        SCOPED_TRACE(C.Pattern);
        const auto Bmp = CreateBmpPattern(C.Pattern, F, B);
        ASSERT_EQ(Bmp->Width(), 8);
        ASSERT_EQ(Bmp->Height(), 8);
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X)
                EXPECT_EQ(Bmp->Pixel(X, Y), C.Rows[Y][X] == '#' ? F : B) << X << "," << Y;
    }
}

TEST(FillPatterns, PatternsOutsideTheTableStayUndrawn) {
    const TBitmap Blank(8, 8);
    // 0 and 20 lie directly beside the patterns 1 and 19 drawn above. The result is still an 8 x 8
    // bitmap, equal to a new one.
    for (Integer P : {0, 20, -1}) {
        const auto Bmp = CreateBmpPattern(P, F, B);
        ASSERT_EQ(Bmp->Width(), 8);
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X) EXPECT_EQ(Bmp->Pixel(X, Y), Blank.Pixel(X, Y));
    }
}

TEST(PictureStreams, JpegAndBitmapBecomeThePicturesGraphic) {
    TBitmap Source(3, 2);
    Source.SetPixel(1, 1, clBlue);
    const std::vector<std::uint8_t> Bmp = Source.SaveToBytes();
    TJpegPixels Pixels;
    Pixels.Width = 4;
    Pixels.Height = 4;
    Pixels.Components = 3;
    // One value per pixel, 4 x 4 = 16.
    Pixels.Pixels.assign(16, 0x00FF0000);
    const std::vector<std::uint8_t> Jpg = JpegEncode(Pixels, 90);

    TPicture Picture;
    bool Handled = false;
    TMemoryStream S1;
    S1.Write(Bmp.data(), static_cast<Int64>(Bmp.size()));
    // Writing leaves the position at the end, so the stream is rewound before the loader reads it.
    S1.SetPosition(0);
    SaveImgStreamToGraphic(S1, xli_Bmp, Picture, Handled);
    EXPECT_TRUE(Handled);
    ASSERT_NE(Picture.Graphic(), nullptr);
    EXPECT_EQ(Picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(Picture.Width(), 3);

    TMemoryStream S2;
    S2.Write(Jpg.data(), static_cast<Int64>(Jpg.size()));
    S2.SetPosition(0);
    // The same picture is used again, so the JPEG has to replace the bitmap: the width goes from 3
    // to 4.
    SaveImgStreamToGraphic(S2, xli_Jpeg, Picture, Handled);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(Picture.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(Picture.Width(), 4);
}

TEST(PictureStreams, OtherKindsAreNotHandledAndBadDataKeepsThePicture) {
    TPicture Picture;
    // The temporary bitmap is gone after this statement, so the width read later depends on the
    // picture holding its own copy.
    Picture.SetGraphic(std::make_unique<TBitmap>(5, 5).get());
    // Starts as true so that the call has to clear it.
    bool Handled = true;
    TStringStream Png("\x89PNG");
    SaveImgStreamToGraphic(Png, xli_Png, Picture, Handled);
    EXPECT_FALSE(Handled);
    EXPECT_EQ(Picture.Width(), 5);

    // The first three bytes are a genuine JPEG start, so the failure comes from what follows them.
    TStringStream Broken("\xFF\xD8\xFF not a jpeg");
    EXPECT_THROW(SaveImgStreamToGraphic(Broken, xli_Jpeg, Picture, Handled), EInvalidGraphic);
    EXPECT_EQ(Picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(Picture.Width(), 5);
}

}  // namespace

}  // namespace uxlspictures_test
