/*
 * Tests the bitmap, JPEG, picture and image list classes by what can be observed from outside:
 * pixels, sizes, saved bytes and exceptions. Input comes either from a pattern computed in memory,
 * which is saved and loaded again, or from fixture files below one data directory. Lossless paths
 * are compared pixel by pixel, while JPEG results are compared through a channel distance with a
 * tolerance. Malformed input is made by cutting or patching good fixtures in memory, so no broken
 * files need to be kept. Each test builds its own objects, and the helpers hold no changing state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Graphics.h"
#include "Jpeg.h"

namespace graphics_picture_test {

namespace {

// Ends in a slash because file names are appended to it directly.
const std::string Dir = std::string(WENDOLAX_TEST_DATA) + "/graphics/";

// Reads through istreambuf_iterator, which takes raw bytes and skips no whitespace. A missing file
// records a failure but still returns an empty vector, since gtest's ASSERT macros cannot be used
// in a function that returns a value.
std::vector<std::uint8_t> ReadFixture(const std::string& Name)
{
    std::ifstream f(Dir + Name, std::ios::binary);
    EXPECT_TRUE(f.good()) << Name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Returns the largest difference in any one channel, not a sum. Colours (255,0,0) and (250,10,3)
// differ by 5, 10 and 3, so the distance is 10. A limit of 24 therefore bounds each channel
// separately.
int Distance(TColor A, TColor B)
{
    return std::max({std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                     std::abs(GetBValue(A) - GetBValue(B))});
}

// Ramps on the left, flat blocks on the right; edges on 16-pixel boundaries,
// where JPEG's blocks keep them sharp.
TBitmap TestPattern(int W, int H)
{
    TBitmap b(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Multiplying before dividing keeps the integer ramp from collapsing to 0. At 64x48, x
            // = 31 gives red 31 * 255 / 64 = 123, and y = 47 gives blue 255 - 249 = 6.
            TColor c = x < W / 2 ? RGB(x * 255 / W, 128, 255 - y * 255 / H) : (y < 16 ? clNavy : clYellow);
            b.SetPixel(x, y, c);
        }
    return b;
}

}  // namespace

TEST(Bitmap, BmpRoundTripKeepsEveryPixel)
{
    TBitmap b = TestPattern(37, 21);  // odd width: rows are padded
    std::vector<std::uint8_t> bytes = b.SaveToBytes();
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. A row needs 37 * 3 =
    // 111 bytes and is padded to a multiple of four, 112, so the file has 54 + 112 * 21 = 2406
    // bytes.
    ASSERT_EQ(bytes.size(), 54u + ((37 * 3 + 3) / 4 * 4) * 21);
    TBitmap c;
    c.LoadFromBytes(bytes);
    ASSERT_EQ(c.Width(), 37);
    ASSERT_EQ(c.Height(), 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(c.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(Bitmap, ReadsBitmapsWrittenByAnotherProgram)
{
    for (const char* name : {"halves-pal8.bmp", "halves-pal4.bmp", "halves-24.bmp", "halves-32.bmp"}) {
        TBitmap b;
        b.LoadFromBytes(ReadFixture(name));
        EXPECT_EQ(b.Width(), 32) << name;
        EXPECT_EQ(b.Height(), 32) << name;
        EXPECT_EQ(b.Pixel(5, 5), clRed) << name;
        EXPECT_EQ(b.Pixel(5, 25), clBlue) << name;
        // Rows 15 and 16 lie on either side of the colour edge, so a picture read upside down or
        // shifted by one row fails here.
        EXPECT_EQ(b.Pixel(31, 15), clRed) << name;
        EXPECT_EQ(b.Pixel(31, 16), clBlue) << name;
    }
    TBitmap p;
    p.LoadFromBytes(ReadFixture("halves-pal4.bmp"));
    EXPECT_EQ(p.Pixel(0, 0), clLime);
    EXPECT_EQ(p.TransparentColor(), clLime);
}

TEST(Bitmap, SizeAndCanvas)
{
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    // An empty bitmap saves as no bytes at all, not as a header without pixels.
    EXPECT_TRUE(b.SaveToBytes().empty());
    b.SetSize(4, 3);
    b.Canvas()->Brush()->SetColor(clRed);
    // The right and bottom edges of a Rect are exclusive, so this fills columns and rows 0 and 1,
    // and (1, 1) is the last pixel covered.
    b.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(b.Pixel(1, 1), clRed);
    EXPECT_TRUE(b.Modified());
    b.SetWidth(6);  // keeps what fits, new pixels white
    EXPECT_EQ(b.Pixel(1, 1), clRed);
    EXPECT_EQ(b.Pixel(5, 2), clWhite);
    EXPECT_EQ(b.Canvas()->Size(), TSize(6, 3));
    // Column 6 is one past the last column of a bitmap 6 wide. Reading outside the bitmap gives -1
    // instead of throwing.
    EXPECT_EQ(b.Pixel(6, 0), -1);
}

TEST(Bitmap, WidthAndHeightSetOneAtATimeMakeTheBitmap)
{
    // Programs size a new bitmap one side at a time, in either order.
    for (bool widthFirst : {true, false}) {
        TBitmap b;
        if (widthFirst)
            b.SetWidth(7);
        else
            b.SetHeight(5);
        // With one side still 0 the bitmap counts as empty, yet it must remember the side already
        // set, or the second call could not complete the size.
        EXPECT_TRUE(b.Empty());
        EXPECT_EQ(widthFirst ? b.Width() : b.Height(), widthFirst ? 7 : 5);
        if (widthFirst)
            b.SetHeight(5);
        else
            b.SetWidth(7);
        EXPECT_FALSE(b.Empty());
        EXPECT_EQ(b.Canvas()->Size(), TSize(7, 5));
        b.Canvas()->Brush()->SetColor(clBlue);
        b.Canvas()->FillRect(Rect(0, 0, 7, 5));
        EXPECT_EQ(b.Pixel(6, 4), clBlue);
        // Copied before the height is cleared, so the last check shows that the copy keeps its own
        // pixels when the source is emptied.
        TBitmap copy(b);
        b.SetHeight(0);
        EXPECT_EQ(b.Width(), 7);
        EXPECT_TRUE(b.Empty());
        EXPECT_EQ(copy.Pixel(6, 4), clBlue);
    }
}

TEST(Bitmap, ResourcesByName)
{
    SetResourceDirectory(Dir);
    TBitmap b;
    // The name is given without the .bmp extension that the fixture file carries.
    b.LoadFromResourceName(0, "halves-24");
    EXPECT_EQ(b.Width(), 32);
    EXPECT_THROW(b.LoadFromResourceName(0, "NO_SUCH_GLYPH"), EResNotFound);
}

TEST(Jpeg, OurRoundTripKeepsSizeAndPixels)
{
    TBitmap b = TestPattern(64, 48);
    TJPEGImage j;
    j.Assign(b);
    j.SetCompressionQuality(95);
    std::vector<std::uint8_t> bytes = j.SaveToBytes();
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);

    TJPEGImage k;
    k.LoadFromBytes(bytes);
    ASSERT_EQ(k.Width(), 64);
    ASSERT_EQ(k.Height(), 48);
    TBitmap back;
    back.Assign(k);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The total takes in all 3072 pixels, so the average limit of 6 allows a sum just
            // below 18432. The worst case leaves out columns 30 to 34 around the middle edge and,
            // in the right half, rows 14 to 18 around the navy and yellow edge. The left half
            // needs no row exclusion because its ramp has no sharp edge.
            int d = Distance(back.Pixel(x, y), b.Pixel(x, y));
            total += d;
            // Colour is stored at half resolution: edges between colours blur.
            if (std::abs(x - 32) > 2 && (x < 32 || std::abs(y - 16) > 2))
                worst = std::max(worst, d);
        }
    EXPECT_LT(total / (64.0 * 48), 6.0);
    EXPECT_LT(worst, 40);

    // Lower quality gives a smaller file; grayscale one channel.
    j.SetCompressionQuality(20);
    // The new quality is set before compressing and the size is read afterwards. The bytes vector
    // still holds the file made at quality 95 for comparison.
    j.Compress();
    EXPECT_LT(j.SaveToBytes().size(), bytes.size());
    TJpegPixels gray = JpegDecode(JpegEncode(JpegDecode(bytes), 90, true));
    EXPECT_EQ(gray.Components, 1);
    // A decoded pixel packs its channels into one integer even when the file has one component, so
    // the grey value must appear in both the lowest byte and the next.
    EXPECT_EQ(gray.Pixels[0] & 0xFF, (gray.Pixels[0] >> 8) & 0xFF);

    // A loaded image keeps its bytes; scale decodes smaller.
    EXPECT_EQ(k.SaveToBytes(), bytes);
    k.SetScale(jsHalf);
    EXPECT_EQ(k.Width(), 32);
    // Scales apply to the stored size and do not build on each other: 48 / 8 gives 6, whereas an
    // eighth of the earlier half would give 3.
    k.SetScale(jsEighth);
    EXPECT_EQ(k.Height(), 6);
    EXPECT_THROW(k.SetWidth(5), EInvalidGraphicOperation);
}

TEST(Jpeg, DecodesFilesOfAnotherProgram)
{
    for (const char* name : {"halves.jpg", "halves-progressive.jpg", "halves-cmyk.jpg"}) {
        TJPEGImage j;
        j.LoadFromBytes(ReadFixture(name));
        ASSERT_EQ(j.Width(), 32) << name;
        ASSERT_EQ(j.Height(), 32) << name;
        TBitmap b;
        b.Assign(j);
        // Both samples lie 12 rows from the colour change at row 16, clear of the blur there.
        EXPECT_LT(Distance(b.Pixel(8, 4), clRed), 24) << name;
        EXPECT_LT(Distance(b.Pixel(8, 28), clBlue), 24) << name;
    }
    TJpegPixels ramp = JpegDecode(ReadFixture("ramp-gray.jpg"));
    EXPECT_EQ(ramp.Components, 1);
    EXPECT_EQ(ramp.Width, 8);
    EXPECT_EQ(ramp.Height, 32);
    EXPECT_LT(ramp.Pixels[0] & 0xFF, 24u);
    // Pixels are stored row by row, so index 31 * 8 = 248 is the first pixel of the last row. The
    // ramp runs from dark at the top to light at the bottom.
    EXPECT_GT(ramp.Pixels[31 * 8] & 0xFF, 230u);
}

TEST(Picture, RecognisesFormatsByContent)
{
    // Width also selects the drawing checks below: 32 means a red and blue halves picture, and
    // other widths are checked as the icon. A new entry must fit one of these two.
    struct Case {
        const char* File;
        const char* ClassName;
        int Width, Height;
    };
    const Case cases[] = {
        {"halves-24.bmp", "TBitmap", 32, 32},  {"halves.jpg", "TJPEGImage", 32, 32},
        {"halves.png", "TBitmap", 32, 32},     {"halves.gif", "TBitmap", 32, 32},
        {"square.ico", "TIcon", 16, 16},
    };
    for (const Case& k : cases) {
        TPicture p;
        int changes = 0;
        // Attached before loading, so that the load is counted. It must notify exactly once.
        p.OnChange = [&](TObject*) { ++changes; };
        p.LoadFromFile(Dir + k.File);
        ASSERT_NE(p.Graphic(), nullptr);
        EXPECT_EQ(p.Graphic()->ClassName(), k.ClassName) << k.File;
        EXPECT_EQ(p.Width(), k.Width) << k.File;
        EXPECT_EQ(p.Height(), k.Height) << k.File;
        EXPECT_EQ(changes, 1);

        // Drawn onto a canvas the picture shows its colours.
        TBitmapCanvas c(40, 40, clYellow);
        c.Draw(0, 0, p.Graphic());
        if (k.Width == 32) {
            EXPECT_LT(Distance(c.Pixels(4, 4), clRed), 24) << k.File;
            EXPECT_LT(Distance(c.Pixels(4, 28), clBlue), 24) << k.File;
        } else {
            EXPECT_EQ(c.Pixels(0, 0), clYellow);  // transparent corner of the icon
            EXPECT_EQ(c.Pixels(8, 8), clLime);
        }
        TPicture copy;
        copy.Assign(p);
        EXPECT_EQ(copy.Width(), k.Width);
        // Different pointers show that Assign gives the copy a graphic of its own.
        EXPECT_NE(copy.Graphic(), p.Graphic());
    }
    TPicture p;
    p.LoadFromFile(Dir + "halves.jpg");
    TBitmap* b = p.Bitmap();  // a JPEG is replaced by an empty bitmap
    EXPECT_TRUE(b->Empty());
    EXPECT_THROW(p.LoadFromFile(Dir + "no-such-file.png"), EFOpenError);
}

TEST(Picture, BadInputRaisesInvalidGraphic)
{
    // Works on a copy, so a fixture can serve several cases. The min matters because resize would
    // otherwise pad a shorter input with zeros.
    auto cut = [](std::vector<std::uint8_t> D, size_t N) {
        D.resize(std::min(N, D.size()));
        return D;
    };
    // Overwrites bytes in a copy without changing its length. An offset past the end makes at()
    // throw instead of writing outside the data.
    auto patch = [](std::vector<std::uint8_t> D, size_t At, std::initializer_list<std::uint8_t> Bytes) {
        for (std::uint8_t b : Bytes)
            D.at(At++) = b;
        return D;
    };
    const auto bmp = ReadFixture("halves-24.bmp");
    const auto jpg = ReadFixture("halves.jpg");
    const auto png = ReadFixture("halves.png");
    // Offset of the JPEG's frame header (SOF0) height field.
    size_t sof = 0;
    for (size_t i = 0; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            // After the two marker bytes come a two-byte length and a one-byte precision, so the
            // height starts at i + 5. The cases below count back from it: sof - 5 is the 0xFF and
            // sof - 4 the frame type.
            sof = i + 5;
            break;
        }
    // Zero means that no frame header was found; the subtractions below would then wrap around.
    ASSERT_GT(sof, 0u);

    // A PNG declaring 40000 x 40000 pixels, its header checksum mended so
    // that only the size is wrong.
    auto hugePng = [&] {
        // Width is at offset 16 and height at 20, both with the high byte first; 0x9C40 is 40000.
        std::vector<std::uint8_t> d = patch(png, 16, {0x00, 0x00, 0x9C, 0x40, 0x00, 0x00, 0x9C, 0x40});
        std::uint32_t crc = 0xFFFFFFFFu;
        // A PNG chunk checksum covers the four type bytes and the 13 data bytes, offsets 12 to 28,
        // but not the length before them. The result is stored at offset 29.
        for (size_t i = 12; i < 12 + 4 + 13; ++i) {
            crc ^= d[i];
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        crc ^= 0xFFFFFFFFu;
        return patch(d, 29, {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8), std::uint8_t(crc)});
    };

    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Data;
        const char* Message;
    };
    // BMP fields are little-endian: header size at 14, width at 18, height at 22, bit count at 28
    // and compression at 30. The bytes 00 00 01 00 thus mean 65536. JPEG sizes are big-endian, so
    // C0 00 means 49152. The BMP cut to 500 bytes keeps its header but cannot hold the 32 * 32 * 3
    // = 3072 bytes of pixels. Message is a fragment searched for in the exception text, so
    // rewording an error can fail a case.
    const Case cases[] = {
        {"truncated bmp", cut(bmp, 500), "truncated"},
        {"bmp header only", cut(bmp, 20), "too small"},
        {"bmp huge size", patch(bmp, 18, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}), "too large"},
        {"bmp zero width", patch(bmp, 18, {0, 0, 0, 0}), "not valid"},
        {"bmp 7 bits", patch(bmp, 28, {7, 0}), "bits per pixel"},
        {"bmp RLE", patch(bmp, 30, {1, 0, 0, 0}), "compression"},
        {"bmp header size", patch(bmp, 14, {0xFF, 0xFF, 0, 0}), "header"},
        {"truncated jpeg", cut(jpg, jpg.size() / 2), "JPEG"},
        {"jpeg header only", cut(jpg, 20), "JPEG"},
        {"jpeg huge size", patch(jpg, sof, {0xC0, 0x00, 0xC0, 0x00}), "size"},
        {"jpeg unknown process", patch(jpg, sof - 4, {0xC7}), "JPEG"},
        {"jpeg bad marker", patch(jpg, sof - 5, {0x00}), "JPEG"},
        {"truncated png", cut(png, 60), "PNG"},
        {"png garbage", patch(png, 16, {0x7F, 0xFF, 0xFF, 0xFF}), "PNG"},
        {"png huge size", hugePng(), "too large"},
        {"unknown", {'h', 'e', 'l', 'l', 'o'}, "Unknown picture format"},
        {"empty", {}, "Unknown picture format"},
        {"truncated icon", cut(ReadFixture("square.ico"), 30), "Icon"},
    };
    for (const Case& k : cases) {
        TPicture p;
        // Only EInvalidGraphic is caught; another exception type escapes and fails the test. The
        // picture is new for each case, and a failed load must leave it without a graphic.
        try {
            p.LoadFromBytes(k.Data);
            ADD_FAILURE() << k.Name << ": no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(k.Message), std::string::npos) << k.Name << ": " << e.Message();
        }
        EXPECT_EQ(p.Graphic(), nullptr) << k.Name;
    }
}

TEST(ImageList, MasksAndDisabledDrawing)
{
    // Two 4x4 images side by side; fuchsia (the top-left pixel) is transparent.
    TBitmap strip(8, 4);
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect(Rect(0, 0, 8, 4));
    strip.Canvas()->Brush()->SetColor(clBlack);
    // Image 0 is columns 0 to 3 with a black 2x2 square in its middle. Image 1 is columns 4 to 7
    // with its left two columns red and the rest transparent.
    strip.Canvas()->FillRect(Rect(1, 1, 3, 3));
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(Rect(4, 0, 6, 4));

    TImageList list(nullptr, 4, 4);
    // Returns the index of the first image added; a strip 8 wide gives 8 / 4 = 2 images.
    EXPECT_EQ(list.AddMasked(&strip, clDefault), 0);
    EXPECT_EQ(list.Count(), 2);

    TBitmapCanvas c(10, 10, clYellow);
    list.Draw(&c, 2, 2, 1);
    EXPECT_EQ(c.Pixels(2, 2), clRed);
    EXPECT_EQ(c.Pixels(4, 2), clYellow);
    // A disabled image is drawn as a shadow with a highlight one pixel to the right and below. The
    // black square covers canvas pixels 7 to 8, so (7, 7) belongs to the shadow alone and (9, 9)
    // to the highlight alone.
    list.Draw(&c, 6, 6, 0, false);
    EXPECT_EQ(c.Pixels(7, 7), ColorToRGB(clBtnShadow));
    EXPECT_EQ(c.Pixels(9, 9), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(c.Pixels(6, 6), clYellow);

    TBitmap one;
    list.GetBitmap(1, &one);
    EXPECT_EQ(one.Width(), 4);
    EXPECT_EQ(one.Pixel(0, 0), clRed);
    EXPECT_EQ(one.Pixel(3, 0), clWhite);  // transparent on the white background

    // A mask bitmap: its white pixels are transparent.
    TBitmap mask(4, 4);
    mask.Canvas()->Brush()->SetColor(clBlack);
    // Only the left two columns are painted; the right two stay white, as new bitmaps start out.
    mask.Canvas()->FillRect(Rect(0, 0, 2, 4));
    TBitmap red(4, 4);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(list.Add(&red, &mask), 2);
    TBitmapCanvas m(4, 4, clYellow);
    list.Draw(&m, 0, 0, 2);
    EXPECT_EQ(m.Pixels(1, 0), clRed);
    EXPECT_EQ(m.Pixels(2, 0), clYellow);

    TRecordingCanvas r;
    list.Draw(&r, 3, 4, 1);
    // The canvas receives one image-sized bitmap, not the 8x4 strip.
    EXPECT_EQ(r.Log(), std::vector<std::string>{"Draw(3,4,TBitmap 4x4)"});
    EXPECT_THROW(list.GetBitmap(7, &one), EInvalidOperation);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
}

TEST(Picture, AnimatedGifShowsItsFirstFrame)
{
    TPicture p;
    p.LoadFromFile(Dir + "two-frames.gif");
    // Stops the test before the static_cast below if the graphic is not a bitmap.
    ASSERT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
    EXPECT_EQ(p.Width(), 32);
    EXPECT_EQ(static_cast<TBitmap*>(p.Graphic())->Pixel(16, 16), clRed);
}

TEST(Jpeg, GrayscaleAndProgressiveOptions)
{
    // Grayscale decodes a colour file to equal channels; switching back
    // decodes the kept bytes in colour again.
    TJPEGImage j;
    j.LoadFromBytes(ReadFixture("halves.jpg"));
    j.SetGrayscale(true);
    TBitmap gray;
    gray.Assign(j);
    const TColor g = gray.Pixel(8, 4);
    EXPECT_EQ(GetRValue(g), GetGValue(g));
    EXPECT_EQ(GetGValue(g), GetBValue(g));
    EXPECT_EQ(j.SaveToBytes(), ReadFixture("halves.jpg"));   // decode options leave the file alone
    j.SetGrayscale(false);
    TBitmap colour;
    colour.Assign(j);
    EXPECT_LT(Distance(colour.Pixel(8, 4), clRed), 24);

    // Progressive encoding writes a progressive frame (SOF2) that decodes.
    TJPEGImage p;
    p.Assign(colour);
    p.SetProgressiveEncoding(true);
    const std::vector<std::uint8_t> bytes = p.SaveToBytes();
    bool progressive = false;
    // Scan data cannot imitate the marker, because JPEG follows a literal 0xFF there with a zero
    // byte.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        progressive |= bytes[i] == 0xFF && bytes[i + 1] == 0xC2;
    EXPECT_TRUE(progressive);
    TJPEGImage back;
    back.LoadFromBytes(bytes);
    TBitmap decoded;
    decoded.Assign(back);
    EXPECT_LT(Distance(decoded.Pixel(8, 28), clBlue), 24);
}

}  // namespace graphics_picture_test
