#include <gtest/gtest.h>

#include "Graphics.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace graphics_text_test {

// The recording canvas measures with the fake measurer: a 12-pixel font has
// ASCII characters 6 pixels wide, other characters 12, and lines 12 high.
namespace {

struct TLaidOut {
    int Height;
    TRect Rect;
    std::vector<std::string> Lines;
};

TLaidOut Layout(const std::string& Text, TRect R, unsigned Flags, DRAWTEXTPARAMS* Params = nullptr)
{
    TRecordingCanvas c;
    c.Font()->SetHeight(-12);
    c.Brush()->SetStyle(bsClear);
    int h = Params ? c.DrawTextEx(Text, R, Flags, Params) : c.DrawText(Text, R, Flags);
    std::vector<std::string> lines;
    for (const auto& l : c.Log())
        if (l.rfind("  line(", 0) == 0)
            lines.push_back(l.substr(2));
    return {h, R, lines};
}

}  // namespace

TEST(DrawText, CalcRectMeasuresAndWraps)
{
    struct Case {
        const char* Text;
        int Width;
        unsigned Flags;
        int Height;
        int Right;
    };
    const Case cases[] = {
        {"abcd", 100, DT_SINGLELINE, 12, 24},
        {"aaa bbb ccc", 50, DT_WORDBREAK, 24, 42},          // "aaa bbb" / "ccc"
        {"aaa bbb ccc", 200, DT_WORDBREAK, 12, 66},
        {"あいうえお", 30, DT_WORDBREAK, 36, 24},           // two wide characters a line
        {"abcdefghij", 30, DT_WORDBREAK, 12, 60},           // a word wider than the box widens it
        {"aa bbbbbbbbbb cc", 30, DT_WORDBREAK, 36, 60},     // ... on a line of its own
        {"abcdefghij", 30, DT_WORDBREAK | DT_EDITCONTROL, 24, 30},   // an edit control cuts it
        {"あいabcdefgh", 30, DT_WORDBREAK, 24, 48},         // "あい" / "abcdefgh": breaks beside wide characters stay
        {"a\r\nbb\ncc c", 100, 0, 36, 24},
        {"a\r\nb", 100, DT_SINGLELINE, 12, 12},
        {"ab\n", 100, DT_WORDBREAK, 12, 12},                // a closing line break adds no line
        {"ab\r\n\r\n", 100, 0, 24, 12},                     // ... but the empty line before it counts
        {"a\tb", 100, DT_EXPANDTABS | DT_SINGLELINE, 12, 54}, // tab stops every 8 "x" widths
        {"&File", 100, DT_SINGLELINE, 12, 24},               // the prefix marker is not drawn
        {"&File", 100, DT_SINGLELINE | DT_NOPREFIX, 12, 30},
        {"a&&b", 100, DT_SINGLELINE, 12, 18},
        {"", 100, DT_WORDBREAK, 0, 0},
    };
    for (const Case& k : cases) {
        TLaidOut r = Layout(k.Text, Rect(0, 0, k.Width, 100), k.Flags | DT_CALCRECT);
        EXPECT_EQ(r.Height, k.Height) << k.Text;
        EXPECT_EQ(r.Rect.Right, k.Right) << k.Text;
        EXPECT_EQ(r.Rect.Bottom, k.Height) << k.Text;
        EXPECT_TRUE(r.Lines.empty()) << "CALCRECT draws nothing";
    }
    DRAWTEXTPARAMS p;
    p.iLeftMargin = 5;
    p.iRightMargin = 3;
    TLaidOut m = Layout("ab", Rect(10, 10, 100, 100), DT_CALCRECT | DT_SINGLELINE, &p);
    EXPECT_EQ(m.Rect, Rect(10, 10, 10 + 5 + 12 + 3, 22));
    EXPECT_EQ(p.uiLengthDrawn, 2u);
}

TEST(DrawText, AlignmentAndReturnValue)
{
    struct Case {
        unsigned Flags;
        const char* Line;
        int Height;
    };
    const Case cases[] = {
        {DT_SINGLELINE, "line(0,0,\"ab\")", 12},
        {DT_SINGLELINE | DT_CENTER, "line(44,0,\"ab\")", 12},
        {DT_SINGLELINE | DT_RIGHT, "line(88,0,\"ab\")", 12},
        {DT_SINGLELINE | DT_VCENTER, "line(0,14,\"ab\")", 26},   // offset to the bottom of the text
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, "line(88,28,\"ab\")", 40},
        {DT_VCENTER, "line(0,0,\"ab\")", 12},                    // vertical alignment needs one line
    };
    for (const Case& k : cases) {
        TLaidOut r = Layout("ab", Rect(0, 0, 100, 40), k.Flags);
        ASSERT_EQ(r.Lines.size(), 1u);
        EXPECT_EQ(r.Lines[0], k.Line) << k.Flags;
        EXPECT_EQ(r.Height, k.Height) << k.Flags;
    }
}

TEST(DrawText, EndEllipsis)
{
    TLaidOut one = Layout("abcdefghij", Rect(0, 0, 40, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(one.Lines.size(), 1u);
    EXPECT_EQ(one.Lines[0], "line(0,0,\"abc...\")");
    TLaidOut fits = Layout("abc", Rect(0, 0, 40, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(fits.Lines[0], "line(0,0,\"abc\")");
    // Wrapped text that runs out of room says so on its last visible line.
    TLaidOut wrapped = Layout("aaa bbb ccc ddd", Rect(0, 0, 30, 24), DT_WORDBREAK | DT_END_ELLIPSIS);
    ASSERT_EQ(wrapped.Lines.size(), 2u);
    EXPECT_EQ(wrapped.Lines[0], "line(0,0,\"aaa\")");
    EXPECT_EQ(wrapped.Lines[1], "line(0,12,\"bb...\")");
    // An edit control shows no partly visible last line.
    TLaidOut edit = Layout("a\nb\nc", Rect(0, 0, 30, 30), DT_EDITCONTROL);
    EXPECT_EQ(edit.Lines.size(), 2u);
    TLaidOut plain = Layout("a\nb\nc", Rect(0, 0, 30, 30), 0);
    EXPECT_EQ(plain.Lines.size(), 3u);
}

namespace {

// Bounding box of the pixels that are not white.
TRect Ink(const TCanvas& C)
{
    TRect r(C.Size().cx, C.Size().cy, -1, -1);
    for (int y = 0; y < C.Size().cy; ++y)
        for (int x = 0; x < C.Size().cx; ++x)
            if (C.Pixels(x, y) != clWhite) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

}  // namespace

namespace {

// Widths that are no sum of the characters' widths, as with kerning: "VA"
// draws 4 pixels narrower than its letters, "WW" 5 pixels wider.
class TPairMeasurer : public TTextMeasurer {
public:
    int TextWidth(const TFont&, const std::string& Text) override
    {
        int w = 6 * static_cast<int>(Text.size());
        for (size_t i = 1; i < Text.size(); ++i) {
            if (Text[i - 1] == 'V' && Text[i] == 'A')
                w -= 4;
            if (Text[i - 1] == 'W' && Text[i] == 'W')
                w += 5;
        }
        return w;
    }
    int LineHeight(const TFont&) override { return 10; }
    int Ascent(const TFont&) override { return 8; }
};

// Keeps the lines it is asked to draw.
class TLineCanvas : public TBitmapCanvas {
public:
    TLineCanvas() : TBitmapCanvas(10, 10) {}
    std::vector<std::string> Lines;

protected:
    void DrawTextLine(int, int, const std::string& Text, const TRect&, unsigned) override { Lines.push_back(Text); }
};

}  // namespace

// An edit control cuts a long word where the line is full, by the width of
// the whole line, however the characters' own widths add up.
TEST(DrawText, LongWordsBreakWhereTheMeasuredLineIsFull)
{
    TPairMeasurer measurer;
    std::string text;
    std::srand(7);
    for (int i = 0; i < 20000; ++i)
        text += "VAWx"[std::rand() % 4];
    for (const int width : {5, 40, 61, 300}) {
        TLineCanvas c;
        c.SetMeasurer(&measurer);
        TRect r = Rect(0, 0, width, 1000000);
        c.DrawText(text, r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP);
        std::string joined;
        for (size_t i = 0; i < c.Lines.size(); ++i) {
            const std::string& line = c.Lines[i];
            joined += line;
            ASSERT_FALSE(line.empty());
            if (line.size() > 1)
                ASSERT_LE(measurer.TextWidth(*c.Font(), line), width) << i;
            if (i + 1 < c.Lines.size())
                ASSERT_GT(measurer.TextWidth(*c.Font(), line + c.Lines[i + 1][0]), width) << i;
        }
        EXPECT_EQ(joined, text) << width;
    }
}

// Only what shows of a long text is drawn, and the height counts every line.
TEST(DrawText, AClippedTextDrawsTheLinesThatShow)
{
    TPairMeasurer measurer;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "word ";
    TLineCanvas c;
    c.SetMeasurer(&measurer);
    TRect r = Rect(0, 0, 60, 35);
    const int height = c.DrawText(text, r, DT_WORDBREAK);
    EXPECT_EQ(height, 2500 * 10);   // two words a line
    EXPECT_EQ(c.Lines, (std::vector<std::string>{"word word", "word word", "word word", "word word"}));
}

TEST(DrawText, RealFontAlignsInPixels)
{
    struct Case {
        unsigned Flags;
        int MinLeft, MaxLeft, MinRight, MaxRight;
    };
    const Case cases[] = {
        {DT_LEFT, 0, 3, 0, 200},
        {DT_RIGHT, 0, 200, 196, 200},
        {DT_CENTER, 0, 200, 0, 200},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(200, 40);
        c.Font()->SetName("ＭＳ Ｐゴシック");
        c.Font()->SetSize(12);
        c.Font()->SetColor(clBlack);
        c.Brush()->SetStyle(bsClear);
        TRect r = Rect(0, 0, 200, 40);
        int h = c.DrawText("WMW換気", r, k.Flags | DT_SINGLELINE | DT_VCENTER);
        TRect ink = Ink(c);
        ASSERT_FALSE(IsRectEmpty(ink)) << "no glyphs drawn";
        EXPECT_GE(ink.Left, k.MinLeft);
        EXPECT_LE(ink.Left, k.MaxLeft);
        EXPECT_GE(ink.Right, k.MinRight);
        EXPECT_LE(ink.Right, k.MaxRight);
        EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 20, 4);
        EXPECT_GT(h, 20);
        if (k.Flags == DT_CENTER) {
            EXPECT_NEAR((ink.Left + ink.Right) / 2, 100, 3);
        }
        // The width the font engine measures is the width drawn.
        EXPECT_NEAR(ink.Right - ink.Left, c.TextWidth("WMW換気"), 3);
    }

    // Text is clipped to its rectangle unless DT_NOCLIP.
    TBitmapCanvas c(200, 40);
    c.Brush()->SetStyle(bsClear);
    TRect r = Rect(0, 0, 20, 40);
    c.DrawText("WWWWWWWWWW", r, DT_SINGLELINE);
    EXPECT_LE(Ink(c).Right, 20);
    // An opaque brush fills the text's cell.
    TBitmapCanvas o(100, 20);
    o.Brush()->SetColor(clYellow);
    o.TextOut(0, 0, "ab");
    EXPECT_EQ(o.Pixels(0, 0), clYellow);
    EXPECT_EQ(o.PenPos(), Point(o.TextWidth("ab"), 0));
}

TEST(Canvas, TextRectFillsAndClipsToItsRectangle)
{
    TBitmapCanvas c(100, 30);
    c.Brush()->SetColor(clYellow);
    c.Font()->SetSize(14);
    c.TextRect(Rect(10, 5, 30, 25), 12, 6, "WWWWWWWW");
    EXPECT_EQ(c.Pixels(10, 5), clYellow);
    EXPECT_EQ(c.Pixels(29, 24), clYellow);
    TRect ink(100, 30, -1, -1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (c.Pixels(x, y) != clWhite && c.Pixels(x, y) != clYellow) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x + 1);
            }
    EXPECT_GE(ink.Left, 12);
    EXPECT_LE(ink.Right, 30);

    TRecordingCanvas r;
    r.TextRect(Rect(1, 2, 3, 4), 5, 6, "x");
    EXPECT_EQ(r.LogOf("TextRect").size(), 1u);
}

TEST(Canvas, FontEngineMeasuresWithSubstitutedFont)
{
    TBitmapCanvas c(10, 10);
    c.Font()->SetSize(9);
    int narrow = c.TextWidth("i");
    int wide = c.TextWidth("換");
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(c.TextWidth("換換"), 2 * wide);
    EXPECT_GE(c.TextHeight("A"), 12);
    c.Font()->SetSize(18);
    EXPECT_GT(c.TextWidth("換"), wide);
}

TEST(Canvas, FontEngineStartsWithoutADisplay)
{
    // A fresh process with no display and no platform chosen: the font engine
    // must fall back to the offscreen platform instead of aborting in Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("QT_QPA_PLATFORM");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            TFont f;
            f.SetHeight(-16);
            std::exit(FontTextMeasurer().TextWidth(f, "換A") > 16 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Canvas, SubstitutedFontsKeepTheirPitch)
{
    // At 16 pixels the fixed-pitch Gothic draws every ASCII character 8 wide
    // and kanji 16; the proportional one narrows "i" and widens "W".
    struct Case {
        const char* Name;
        bool Fixed;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", true}, {"ＭＳ 明朝", true},       {"ＭＳ Ｐゴシック", false},
        {"Tahoma", false},       {"MS Sans Serif", false}, {"Arial", false},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(10, 10);
        c.Font()->SetName(k.Name);
        c.Font()->SetHeight(-16);
        EXPECT_EQ(c.TextWidth("換"), 16) << k.Name;
        if (k.Fixed) {
            EXPECT_EQ(c.TextWidth("i"), 8) << k.Name;
            EXPECT_EQ(c.TextWidth("W"), 8) << k.Name;
        } else {
            EXPECT_LT(c.TextWidth("i"), 8) << k.Name;
            EXPECT_GT(c.TextWidth("W"), 8) << k.Name;
        }
    }
}

}  // namespace graphics_text_test
