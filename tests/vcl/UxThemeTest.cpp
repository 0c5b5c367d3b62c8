/*
 * The theme functions are exercised against settable platform facts and an in-memory canvas. A
 * test opens a theme handle by class name, draws a part with it and reads single pixels to see
 * whether and where something was painted. The facts are shared by the whole process, so the
 * fixture resets them after each test.
 */
#include "UxTheme.h"

#include <gtest/gtest.h>

#include <vector>

#include "Graphics.h"

namespace ux_theme_test {

namespace {

class UxThemeTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a switched-off theme or changed version does not reach
    // the next test.
    void TearDown() override { ResetPlatformFacts(); }
};

TEST_F(UxThemeTest, FixedFactsAndTheirOverrides)
{
    OSVERSIONINFO info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_FALSE(GetVersionEx(nullptr));

    std::string file, color, size;
    EXPECT_TRUE(IsThemeActive());
    // An output that is not wanted may be null.
    EXPECT_TRUE(GetCurrentThemeName(&file, &color, nullptr));
    EXPECT_EQ(color, "NormalColor");

    PlatformFacts().MajorVersion = 5;
    PlatformFacts().MinorVersion = 1;
    PlatformFacts().ThemeActive = false;
    // The structure is a snapshot, so it has to be filled again to show the changed facts.
    GetVersionEx(&info);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_FALSE(GetCurrentThemeName(&file, &color, &size));
    // On failure the name left by the earlier successful call is cleared.
    EXPECT_EQ(color, "");
    EXPECT_EQ(OpenThemeData(nullptr, "COMBOBOX"), nullptr);
}

TEST_F(UxThemeTest, ClassListsAndParts)
{
    EXPECT_EQ(OpenThemeData(nullptr, "Edit"), nullptr);
    // A list of class names opens the first one that has a theme: "Edit" alone gives null above,
    // so this handle comes from "spin".
    HTHEME spin = OpenThemeData(nullptr, "Edit; spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_NE(spin, OpenThemeData(nullptr, "ComboBox"));

    TBitmapCanvas c(16, 16, clWhite);
    c.Pen()->SetColor(clRed);
    c.Brush()->SetColor(clYellow);
    // An unknown part returns false and paints nothing, which the white pixel confirms.
    EXPECT_FALSE(DrawThemeBackground(spin, &c, CP_DROPDOWNBUTTON + 7, 1, Rect(0, 0, 16, 16)));
    EXPECT_EQ(c.Pixels(8, 8), clWhite);
    EXPECT_FALSE(DrawThemeBackground(nullptr, &c, SPNP_UP, 1, Rect(0, 0, 16, 16)));

    // Clipped to the left half; the caller's pen and brush survive.
    const TRect clip(0, 0, 8, 16);
    EXPECT_TRUE(DrawThemeBackground(spin, &c, SPNP_UP, UPS_NORMAL, Rect(0, 0, 16, 16), &clip));
    EXPECT_NE(c.Pixels(4, 8), clWhite);
    EXPECT_EQ(c.Pixels(12, 8), clWhite);
    EXPECT_EQ(c.Pen()->Color(), clRed);
    EXPECT_EQ(c.Brush()->Color(), clYellow);
    EXPECT_TRUE(CloseThemeData(spin));
}

TEST_F(UxThemeTest, HeaderItemsDrawThreeDistinctStates)
{
    HTHEME header = OpenThemeData(nullptr, "header");
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header, OpenThemeData(nullptr, "spin"));
    std::vector<TColor> middles;
    for (int state : {HIS_NORMAL, HIS_HOT, HIS_PRESSED}) {
        // A new white canvas for each state, so a colour cannot be left over from the previous
        // one.
        TBitmapCanvas c(40, 20, clWhite);
        EXPECT_TRUE(DrawThemeBackground(header, &c, HP_HEADERITEM, state, Rect(0, 0, 40, 20)));
        middles.push_back(c.Pixels(20, 10));
        EXPECT_NE(middles.back(), clWhite);
    }
    EXPECT_NE(middles[0], middles[1]);
    EXPECT_NE(middles[1], middles[2]);
    EXPECT_NE(middles[0], middles[2]);
    TBitmapCanvas c(40, 20, clWhite);
    // The handle is valid here; the part number alone makes the call fail.
    EXPECT_FALSE(DrawThemeBackground(header, &c, HP_HEADERITEM + 1, HIS_NORMAL, Rect(0, 0, 40, 20)));
    PlatformFacts().ThemeActive = false;
    EXPECT_EQ(OpenThemeData(nullptr, "header"), nullptr);
}

}  // namespace

}  // namespace ux_theme_test
