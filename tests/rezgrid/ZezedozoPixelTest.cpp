// Markup read back as pixels with real fonts: cells painted through the
// table, pictures from the container, the URL cache and the file icons,
// form controls themed and classic, and the popup button's caption.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/PeerTools.h"
#include "PictureContainer.h"
#include "RezGrid.h"
#include "RezObj.h"
#include "ShellAPI.h"
#include "UxTheme.h"
#include "MarkupTestUtil.h"
#include "Zezedozo.h"

namespace zezedozo_pixel_test {

namespace {

// Columns [first, last] holding a pixel for which Is holds, in rows [Y0, Y1); -1 when none.
template <typename F>
std::pair<int, int> InkColumns(const TCanvas& C, int X0, int X1, int Y0, int Y1, F Is) {
    int First = -1, Last = -1;
    for (int x = X0; x < X1; ++x)
        for (int y = Y0; y < Y1; ++y)
            if (Is(ColorToRGB(C.Pixels(x, y)))) {
                if (First < 0) First = x;
                Last = x;
                break;
            }
    return {First, Last};
}

bool Dark(TColor C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 100; }


std::unique_ptr<TBitmapCanvas> NewCanvas(int W, int H) {
    auto C = std::make_unique<TBitmapCanvas>(W, H, clWhite);
    C->Font()->SetName("Tahoma");
    C->Font()->SetSize(10);
    C->Font()->SetColor(clBlack);
    C->Brush()->SetColor(clWhite);
    return C;
}

// A solid picture of W x H in Color, as a picture file's bytes.
std::vector<std::uint8_t> SolidPicture(int W, int H, TColor Color) {
    TBitmap B(W, H);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(TRect(0, 0, W, H));
    return B.SaveToBytes();
}

}  // namespace

TEST(MarkupPixels, ACellShowsBoldWiderAndItsAnchorUnderlinedInTheLinkColour) {
    TRezUzevirOraz G(nullptr);
    G.SetBounds(0, 0, 400, 100);
    G.SetColCount(2);
    G.SetRowCount(3);
    G.SetColWidths(1, 300);
    G.SetDefaultRowHeight(24);
    G.SetURLColor(clRed);
    G.SetCellEx(1, 1, "<B>Wwwwww</B>");
    G.SetCellEx(1, 2, "Wwwwww <A HREF=\"http://x\">link</A>");
    auto Owned = NewCanvas(400, 100);
    TBitmapCanvas* C = Owned.get();
    G.SetCanvas(std::move(Owned));
    G.Perform(WM_PAINT);

    const TRect Bold = G.CellRect(1, 1), Plain = G.CellRect(1, 2);
    const auto B = InkColumns(*C, Bold.Left, Bold.Right, Bold.Top + 1, Bold.Bottom - 1, Dark);
    const auto P = InkColumns(*C, Plain.Left, Plain.Left + 80, Plain.Top + 1, Plain.Bottom - 1, Dark);
    ASSERT_GE(B.first, 0);
    ASSERT_GE(P.first, 0);
    EXPECT_EQ(B.first, P.first);   // both start at the cell's text offset
    const int PlainWidth = C->TextWidth("Wwwwww");
    EXPECT_GT(B.second - B.first, PlainWidth - 3) << "bold is wider than " << PlainWidth;

    // The link: red ink, with a red row under it as long as the word.
    const auto IsRed = [](TColor c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; };
    const auto Red = InkColumns(*C, Plain.Left, Plain.Right, Plain.Top + 1, Plain.Bottom - 1, IsRed);
    ASSERT_GE(Red.first, 0) << "no link colour";
    EXPECT_GT(Red.first, P.first + PlainWidth);
    int Longest = 0;
    for (int y = Plain.Top + 1; y < Plain.Bottom - 1; ++y) {
        int Run = 0;
        for (int x = Red.first; x <= Red.second; ++x) Run = IsRed(ColorToRGB(C->Pixels(x, y))) ? Run + 1 : 0, Longest = std::max(Longest, Run);
    }
    C->Font()->SetStyle(TFontStyles());
    EXPECT_GE(Longest, C->TextWidth("link") - 2) << "no underline";
}

TEST(MarkupPixels, PicturesFromTheContainerTheURLCacheAndTheFileIcons) {
    auto C = NewCanvas(300, 60);
    TPictureContainer Container(nullptr);
    TPictureItem* Item = Container.Items()->Add();
    Item->SetName("Green");
    Item->Picture()->LoadFromBytes(SolidPicture(12, 9, clLime));

    const peer::TempDir Dir;
    const std::string File = Dir.Path() + "/Blue Picture.bmp";   // mixed case: file names keep theirs
    {
        const auto Bytes = SolidPicture(7, 5, clBlue);
        std::FILE* F = std::fopen(File.c_str(), "wb");
        ASSERT_TRUE(F);
        std::fwrite(Bytes.data(), 1, Bytes.size(), F);
        std::fclose(F);
    }
    THTMLPictureCache Cache;

    // "ab", then the pictures side by side on the line's bottom.
    THTMLDrawArgs A = MarkupArgs(C.get(),
                           "ab<IMG SRC=\"green\"><IMG SRC=\"file://" + File + "\"><IMG SRC=\"SSYS:" + Dir.Path() +
                               "\"><IMG SRC=\"SSYS:3\"><IMG SRC=\"nothing\">",
                           TRect(0, 0, 300, 60));
    A.PictureContainer = &Container;
    A.PictureCache = &Cache;
    HTMLDrawEx(A);
    const int X0 = 1 + C->TextWidth("ab");
    const int Bottom = std::max(C->TextHeight("gh"), 16);
    EXPECT_EQ(A.TextWidth, C->TextWidth("ab") + 12 + 7 + 16);   // the numbered and unknown ones take no room
    EXPECT_EQ(A.TextHeight, Bottom);
    EXPECT_EQ(ColorToRGB(C->Pixels(X0, Bottom - 9)), clLime);
    EXPECT_EQ(ColorToRGB(C->Pixels(X0 + 11, Bottom - 1)), clLime);
    EXPECT_EQ(ColorToRGB(C->Pixels(X0, Bottom - 10)), clWhite);
    EXPECT_EQ(ColorToRGB(C->Pixels(X0 + 12, Bottom - 5)), clBlue);
    EXPECT_EQ(ColorToRGB(C->Pixels(X0 + 18, Bottom - 1)), clBlue);
    ASSERT_EQ(Cache.Count(), 1);
    EXPECT_EQ(Cache.GetPicture(0)->ID(), "file://" + File);
    // The fixed folder icon: yellow inside, its surround transparent.
    EXPECT_EQ(ColorToRGB(C->Pixels(X0 + 19 + 7, Bottom - 8)), RGB(0xF0, 0xC8, 0x40));
    EXPECT_EQ(ColorToRGB(C->Pixels(X0 + 19, Bottom - 16)), clWhite);

    // A picture stretched to WIDTH and HEIGHT, inside an anchor: its hit.
    A = MarkupArgs(C.get(), "<A HREF=\"go\"><IMG SRC=\"GREEN\" WIDTH=\"20\" HEIGHT=\"20\"></A>", TRect(0, 0, 300, 60));
    A.PictureContainer = &Container;
    A.HitTestOnly = true;
    A.HitX = 10;
    A.HitY = 10;
    EXPECT_TRUE(HTMLDrawEx(A));
    EXPECT_EQ(A.AnchorUnderPoint, "go");
}

TEST(MarkupPixels, ControlsAreThemedOrClassic) {
    const std::string Text = "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\">"
                             "<CONTROL TYPE=\"COMBO\" ID=\"o\" VALUE=\"x\" WIDTH=\"60\">";
    std::unique_ptr<TBitmapCanvas> Look[2];
    for (bool Themed : {false, true}) {
        PlatformFacts().ThemeActive = Themed;
        auto C = NewCanvas(100, 40);
        THTMLDrawArgs A = MarkupArgs(C.get(), Text, TRect(0, 0, 100, 40));
        HTMLDrawEx(A);
        Look[Themed] = std::move(C);
    }
    ResetPlatformFacts();
    const TBitmapCanvas &Classic = *Look[0], &Themed = *Look[1];
    // Line bottom 25 (the combo's height); the box spans x 3..15, y 10..24.
    EXPECT_EQ(ColorToRGB(Themed.Pixels(3, 17)), RGB(0x1C, 0x51, 0x80));   // themed frame
    EXPECT_EQ(ColorToRGB(Themed.Pixels(9, 17)), RGB(0x21, 0xA1, 0x21));   // themed check mark
    EXPECT_NE(ColorToRGB(Classic.Pixels(3, 17)), RGB(0x1C, 0x51, 0x80));
    bool ClassicMark = false;
    for (int x = 5; x < 14; ++x)
        for (int y = 12; y < 23; ++y) ClassicMark |= Dark(ColorToRGB(Classic.Pixels(x, y)));
    EXPECT_TRUE(ClassicMark);
    // The combo's frame: the theme's blue-grey or grey.
    EXPECT_EQ(ColorToRGB(Themed.Pixels(17 + 30, 3)), 0xB99D7F);
    EXPECT_EQ(ColorToRGB(Classic.Pixels(17 + 30, 3)), clGray);
    // Their drop-down buttons differ.
    int Differ = 0;
    for (int x = 17 + 41; x < 17 + 57; ++x)
        for (int y = 6; y < 23; ++y) Differ += Themed.Pixels(x, y) != Classic.Pixels(x, y);
    EXPECT_GT(Differ, 10);
}

TEST(MarkupPixels, ThePopupButtonDrawsItsMarkedUpCaption) {
    TForm Form(nullptr);
    auto* Popup = new TPopupButton(&Form);
    Popup->SetBounds(0, 0, 120, 24);
    auto Owned = NewCanvas(120, 24);
    TBitmapCanvas* C = Owned.get();
    Popup->SetCanvas(std::move(Owned));
    Popup->SetCaption("<FONT COLOR=\"clred\">Red</FONT> text");
    Popup->Perform(WM_PAINT);
    const auto IsRed = [](TColor c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; };
    const auto Red = InkColumns(*C, 0, 120, 2, 22, IsRed);
    const auto Ink = InkColumns(*C, Red.second + 1, 120, 2, 22, Dark);
    EXPECT_GE(Red.first, 0);
    EXPECT_GT(Ink.first, Red.second);   // the plain part follows in the font's colour
}

}  // namespace zezedozo_pixel_test
