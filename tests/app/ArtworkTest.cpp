/*
 * Checks the drawn pictures by reading pixels back instead of comparing them with stored images.
 * One test runs a table of drawing functions and passes each bitmap through a census of its
 * colours and drawn area, then draws it again to compare the bytes. The other probes chosen points
 * of the bend, because a census cannot tell where the colours lie.
 */
#include "Artwork.h"

#include <gtest/gtest.h>

#include <set>

namespace artwork_test {

namespace {

// The colours a picture uses, and how many pixels differ from its corner.
struct Census {
    std::set<TColor> Colours;
    int Drawn = 0;
};

Census Count(const TBitmap& B)
{
    Census c;
    // The top left pixel stands for the background, so a picture that painted over it would
    // distort the whole count.
    const TColor corner = B.Pixel(0, 0);
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x) {
            const TColor p = B.Pixel(x, y);
            c.Colours.insert(p);
            c.Drawn += p != corner;
        }
    return c;
}

TEST(Artwork, PicturesHaveTheirSizeATransparentCornerAndTheirColours)
{
    struct Case {
        void (*Draw)(TBitmap&);
        int Width, Height;
        // A lower bound, not an exact count: the program icon must cover at least 300 of its 32 ×
        // 32 = 1024 pixels, which leaves room for small changes to the drawing.
        int MinDrawn;
        std::vector<TColor> Colours;
    } cases[] = {
        {DrawProgramIcon, 32, 32, 300, {RGB(200, 64, 48), RGB(250, 236, 200), RGB(40, 120, 220)}},
        {DrawCalculationPicture, 80, 80, 2500, {RGB(176, 184, 196), RGB(40, 120, 220), clWhite, RGB(200, 64, 48)}},
        {DrawBendPicture, 160, 110, 6000, {RGB(176, 184, 196), RGB(40, 120, 220), RGB(200, 64, 48)}},
    };
    for (const Case& c : cases) {
        TBitmap b;
        c.Draw(b);
        // A wrong size ends the whole test here, so the later pictures are not checked either.
        ASSERT_EQ(b.Width(), c.Width);
        ASSERT_EQ(b.Height(), c.Height);
        EXPECT_EQ(b.TransparentColor(), RGB(255, 0, 255)) << "the corner is the see-through colour";
        const Census census = Count(b);
        EXPECT_GE(census.Drawn, c.MinDrawn) << c.Width;
        EXPECT_LT(census.Drawn, c.Width * c.Height) << "the corners stay see-through";
        for (TColor colour : c.Colours)
            EXPECT_TRUE(census.Colours.count(colour)) << std::hex << colour;
        // Drawing again gives the same picture.
        TBitmap again;
        c.Draw(again);
        EXPECT_EQ(again.SaveToBytes(), b.SaveToBytes());
    }
}

// The bend turns a quarter circle: steel along it, see-through inside the
// turn and beyond it.
TEST(Artwork, TheBendIsAQuarterTurnOfDuct)
{
    TBitmap b;
    DrawBendPicture(b);
    const TColor clear = RGB(255, 0, 255), steel = RGB(176, 184, 196);
    // Coordinates run right and down from the top left of the 160 × 110 picture, so the duct
    // enters at the left, turns and leaves at the bottom. Moving or resizing the bend means
    // choosing these points again.
    EXPECT_EQ(b.Pixel(116, 76), steel) << "on the bend";
    EXPECT_EQ(b.Pixel(12, 50), steel) << "the leg coming in";
    EXPECT_EQ(b.Pixel(110, 106), steel) << "the leg going out";
    EXPECT_EQ(b.Pixel(62, 90), clear) << "inside the turn";
    EXPECT_EQ(b.Pixel(150, 20), clear) << "beyond the turn";
    EXPECT_EQ(b.Pixel(20, 105), clear) << "below the incoming leg";
}

}  // namespace

}  // namespace artwork_test
