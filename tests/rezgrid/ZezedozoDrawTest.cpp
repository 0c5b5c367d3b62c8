// The markup renderer: layout, hit tests and results on a recording canvas
// whose fake measurer makes every ASCII character 5 pixels wide and every
// line 10 high; the vocabulary of tags, entities and colours; what it draws;
// and random markup in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Graphics.h"
#include "UxTheme.h"
#include "MarkupTestUtil.h"
#include "Zezedozo.h"

namespace zezedozo_draw_test {

namespace {

// A recording canvas with a 10-pixel font.
struct TLogCanvas : TRecordingCanvas {
    // Fixes the font that the expected log lines name: a height of -10 appears in them as size 8,
    // so text without font tags is logged as "font=Arial,8,clBlack,[]". Changing the font here
    // breaks those expectations throughout.
    TLogCanvas() : TRecordingCanvas(400, 300) {
        Font()->SetName("Arial");
        Font()->SetHeight(-10);
        Font()->SetColor(clBlack);
    }
};


// Keeps the log's order and its duplicates, so callers can count the matching runs; no match gives
// an empty vector.
std::vector<std::string> Containing(const std::vector<std::string>& Lines, const std::string& Part) {
    std::vector<std::string> R;
    for (const auto& L : Lines)
        if (L.find(Part) != std::string::npos) R.push_back(L);
    return R;
}

// The DrawText lines that draw (no DT_CALCRECT) in the log.
std::vector<std::string> Drawn(const TRecordingCanvas& C) {
    std::vector<std::string> R;
    // The comma and closing bracket tie the match to the end of the argument list. Control
    // captions go out with another format, such as $801 for a button, and so are not counted as
    // text runs.
    for (const auto& L : C.LogOf("DrawText"))
        if (L.find(",$A68)") != std::string::npos || L.find(",$8A68)") != std::string::npos) R.push_back(L);
    return R;
}

}  // namespace

// ---- Layout and hit test ---------------------------------------------------------------------

TEST(HTMLDraw, MeasuresTextLinesAndWidths) {
    // One markup text with the layout it must give. Plain holds the text without tags, with "\r"
    // for each line break made by markup; a break made by word wrap leaves no mark in it.
    struct Case {
        const char* Text;
        int BoundsWidth;
        bool WordWrap;
        const char* Plain;
        int Width, Height;
    };
    // Sizes follow from 5 pixels a character and 10 a line. In the list case the item is indented
    // by 12, so "one" gives 12 + 15 = 27, and it starts on a new line below an empty first one,
    // hence height 20. Empty text still counts as one line of 10.
    const Case cases[] = {
        {"", 200, true, "", 0, 10},
        {"a<B>b</B>c", 200, true, "abc", 15, 10},
        {"a<BR>b", 200, true, "a\rb", 5, 20},
        {"a\r\nb", 200, true, "a\rb", 5, 20},                         // line breaks are <BR>
        {"aaaa bbbb cccc", 200, true, "aaaa bbbb cccc", 70, 10},
        {"aaaa bbbb cccc", 50, true, "aaaa bbbb cccc", 45, 20},       // trailing blank not counted
        {"aaaa <B>bbbb</B><BR>second", 30, false, "aaaa bbbb", 45, 10},  // without wrap the rest is dropped
        {"aaaa<B>bbbb</B><BR>second", 30, true, "aaaabbbb\rsecond", 40, 20},  // no break point
        {"&lt;B&gt;x&lt;/B&gt;", 200, true, "<B>x</B>", 40, 10},      // escaped tags are text
        {"a<IMG SRC=\"IDX:3\">b", 200, true, "ab", 10, 10},           // no image list: nothing
        {"a<Z>hidden</Z>b", 200, true, "ahiddenb", 10, 10},
        {"<#hash>x", 200, true, "#hashx", 30, 10},
        {"a&nbsp;b", 12, true, "a b", 15, 10},                         // a non-breaking blank keeps the run
        {"<UL><LI>one</UL>", 200, true, "one", 27, 20},
        {"ab<B", 200, true, "ab", 10, 10},                              // a tag without ">" ends the text
    };
    for (const Case& c : cases) {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, c.Text, TRect(0, 0, c.BoundsWidth, 100));
        A.MeasureOnly = true;
        A.WordWrap = c.WordWrap;
        // The return value reports a hit, so a measuring call on these texts has to give false;
        // the sizes come back through the argument structure.
        EXPECT_FALSE(HTMLDrawEx(A)) << c.Text;
        EXPECT_EQ(A.PlainText, c.Plain) << c.Text;
        EXPECT_EQ(A.TextWidth, c.Width) << c.Text;
        EXPECT_EQ(A.TextHeight, c.Height) << c.Text;
        EXPECT_EQ(A.AnchorCount, 0) << c.Text;
    }
}

TEST(HTMLDraw, AnchorsAreNumberedFromOneAndFocusedFromZero) {
    TLogCanvas C;
    THTMLDrawArgs A = MarkupArgs(&C, "<A HREF=\"first\" TITLE=\"T1\">one</A> <A href=\"Second\">two</A>");
    // The focus index counts from 0, so 1 means the second anchor here, while the hover number
    // used further down counts from 1.
    A.FocusAnchorIndex = 1;
    A.MeasureOnly = true;
    HTMLDrawEx(A);
    EXPECT_EQ(A.AnchorCount, 2);
    EXPECT_EQ(A.FocusAnchorHref, "Second");   // HREF keeps its case
    // The second anchor has no TITLE, so the title of the first one is still there when the call
    // ends.
    EXPECT_EQ(A.AnchorTitle, "T1");

    // Hover number 1 styles the first anchor only; focus index 0 frames it.
    A = MarkupArgs(&C, "<A HREF=\"first\">one</A> <A HREF=\"second\">two</A>");
    // With this set, an anchor is underlined only while it is the hovered one. That lets the
    // underline tell the two anchors apart below.
    A.UnderlineOnHoverOnly = true;
    A.HoverAnchorIndex = 1;
    A.FocusAnchorIndex = 0;
    C.ClearLog();
    HTMLDrawEx(A);
    const auto D = Drawn(C);
    // The blank between the anchors is a run of its own: D[0] is "one", D[1] the blank and D[2]
    // "two".
    ASSERT_EQ(D.size(), 3u);
    EXPECT_NE(D[0].find("fsUnderline"), std::string::npos) << D[0];
    EXPECT_NE(D[0].find("clBlue"), std::string::npos) << D[0];   // anchor colour
    EXPECT_EQ(D[2].find("fsUnderline"), std::string::npos) << D[2];
    // "one" covers x 1 to 16 and the frame is one pixel wider on each side, which gives 0 to 17.
    EXPECT_EQ(C.LogOf("DrawFocusRect"), std::vector<std::string>{"DrawFocusRect(0,0,17,10)"});
    EXPECT_EQ(A.FocusAnchorHref, "first");
}

// Text begins one pixel right of the bounds' left edge, and all the expected rectangles include
// that pixel. A miss must give an empty address, index -1 and an empty rectangle.
TEST(HTMLDraw, HitTestFindsAnchorsOnlyOnTheirOwnLine) {
    struct Case {
        const char* Text;
        int HitX, HitY;
        bool Result;
        const char* Under;
        int Index;
        TRect Rect;
    };
    // "one" covers x 1..16 of line 0, " " 16..21, "two" 21..36.
    const Case cases[] = {
        {"<A HREF=\"x\">one</A> <A HREF=\"y\">two</A>", 25, 5, true, "y", 2, TRect(21, 0, 36, 10)},
        {"<A HREF=\"x\">one</A> <A HREF=\"y\">two</A>", 18, 5, false, "", -1, TRect()},
        {"<A HREF=\"x\">one</A><BR>plain", 5, 15, false, "", -1, TRect()},     // below the anchor's line
        {"ab <A HREF=\"x\">one</A><BR>plain", 20, 5, true, "x", 1, TRect(16, 0, 31, 10)},
        {"<A HREF=\"x\">one two</A>", 10, 15, true, "x", 1, TRect(1, 10, 16, 20)},   // second line of a wrapped anchor
        {"<A HREF=\"x\">one two</A>", 10, 5, true, "x", 1, TRect(1, 0, 16, 10)},
        {"<P ALIGN=\"CENTER\">ab<BR><A HREF=\"x\">cd</A>", 50, 15, true, "x", 1, TRect(46, 10, 56, 20)},
        {"<A>no href</A>", 10, 5, false, "", -1, TRect()},
    };
    for (const Case& c : cases) {
        TLogCanvas C;
        // The width of 101 matters for the centred case: 100 pixels remain after the left pixel,
        // "cd" takes 10 of them, and 45 on each side put it at 46 to 56.
        THTMLDrawArgs A = MarkupArgs(&C, c.Text, TRect(0, 0, 101, 100));
        // Only the "one two" texts get narrow bounds. In 30 pixels the 35-pixel text wraps, so one
        // anchor has a separate rectangle on each of its two lines.
        if (std::string(c.Text).find("one two") != std::string::npos) A.Bounds.Right = 30;
        A.HitTestOnly = true;
        A.HitX = c.HitX;
        A.HitY = c.HitY;
        // Filled beforehand so that the cases without a hit prove the call clears old results
        // instead of leaving them alone.
        A.AnchorUnderPoint = "stale";
        EXPECT_EQ(HTMLDrawEx(A), c.Result) << c.Text;
        EXPECT_EQ(A.AnchorUnderPoint, c.Under) << c.Text;
        EXPECT_EQ(A.AnchorIndexUnderPoint, c.Index) << c.Text;
        EXPECT_EQ(A.AnchorRect, c.Rect) << c.Text;
        EXPECT_TRUE(C.LogOf("DrawText").empty()) << c.Text;   // hit-testing draws nothing
    }
}

TEST(HTMLDraw, ControlsAndPicturesTakeTheirRoomAndAnswerHits) {
    // The 48-pixel strip is cut into three 16-pixel images, so the valid numbers are 0 to 2 and
    // "IDX:3" is the first one past the end.
    TImageList Images(nullptr, 16, 16);
    TBitmap Three(48, 16);
    Images.Add(&Three, nullptr);
    ASSERT_EQ(Images.Count(), 3);

    struct Case {
        const char* Text;
        int BoundsWidth;
        int Width, Height;
    };
    // A picture or control adds its width to the line and can raise the line's height: "a", image
    // 2 and "b" give 5 + 16 + 5 = 26 by 16. When the edit box moves down, the width is that of the
    // wider line, 80, and the height 10 + 16 = 26. When it stays, the widths add up to 80 + 150 =
    // 230.
    const Case cases[] = {
        {"a<IMG SRC=\"IDX:3\">b", 200, 10, 10},    // past the list: no width
        {"a<IMG SRC=\"IDX:-1\">b", 200, 10, 10},   // negative: no width either
        {"a<IMG SRC=\"idx:2\">b", 200, 26, 16},
        {"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\" WIDTH=\"16\">", 200, 16, 16},
        {"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\">", 200, 0, 10},   // no WIDTH: ignored
        // 80 pixels of text, then 50 more in 99: the control goes to the next line.
        {"aaaaaaaaaaaaaaaa<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v\" WIDTH=\"50\">", 100, 80, 26},
        // Wider than the whole layout: it stays.
        {"aaaaaaaaaaaaaaaa<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v\" WIDTH=\"150\">", 100, 230, 16},
        {"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"-40\">", 200, 0, 18},
        {"<CONTROL TYPE=\"COMBO\" ID=\"b\" VALUE=\"x\" WIDTH=\"40\">", 200, 40, 25},
    };
    for (const Case& c : cases) {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, c.Text, TRect(0, 0, c.BoundsWidth, 100));
        A.Images = &Images;
        A.MeasureOnly = true;
        HTMLDrawEx(A);
        EXPECT_EQ(A.TextWidth, c.Width) << c.Text;
        EXPECT_EQ(A.TextHeight, c.Height) << c.Text;
    }

    // The check box under the point.
    TLogCanvas C;
    // "x" takes x 1 to 6, so the box covers 6 to 22 and the point (12, 8) lies inside. The type is
    // written in small letters here but is reported in capitals.
    const std::string Check = "x<CONTROL TYPE=\"check\" ID=\"c1\" VALUE=\"TRUE\" WIDTH=\"16\">";
    THTMLDrawArgs A = MarkupArgs(&C, Check);
    A.HitTestOnly = true;
    A.HitX = 12;
    A.HitY = 8;
    EXPECT_TRUE(HTMLDrawEx(A));
    // A control has no address, so "ctrl" stands in its place to tell the caller that the Control
    // fields hold the hit.
    EXPECT_EQ(A.AnchorUnderPoint, "ctrl");
    EXPECT_EQ(A.ControlID, "c1");
    EXPECT_EQ(A.ControlType, "CHECK");
    EXPECT_EQ(A.ControlValue, "TRUE");
    EXPECT_EQ(A.ControlRect, TRect(6, 0, 22, 16));

    // Beside it nothing, and the results of the last call do not stay.
    A.HitX = 40;
    // The previous hit left "c1" here. In hit-test mode a filled ID is a search key, so without
    // clearing it the check box could be found again although the point misses it.
    A.ControlID.clear();
    EXPECT_FALSE(HTMLDrawEx(A));
    EXPECT_EQ(A.AnchorUnderPoint, "");
    EXPECT_EQ(A.ControlRect, TRect(0, 0, 0, 0));
    EXPECT_EQ(A.ControlType, "");

    // In hit-test mode a control is found by its ID wherever the point is.
    A = MarkupArgs(&C, "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"a &amp; b\" WIDTH=\"40\"> <CONTROL TYPE=\"EDIT\" ID=\"e2\" "
                 "VALUE=\"z\" WIDTH=\"40\">");
    A.HitTestOnly = true;
    // The point is outside the bounds, so only the ID can produce a hit.
    A.HitX = A.HitY = -50;
    A.ControlID = "e2";
    EXPECT_TRUE(HTMLDrawEx(A));
    EXPECT_EQ(A.ControlID, "e2");
    EXPECT_EQ(A.ControlValue, "z");
    // The first control covers 1 to 41 and the blank 41 to 46, so the second starts at 46.
    EXPECT_EQ(A.ControlRect, TRect(46, 0, 86, 16));
    // The same arguments are used again with another ID, and the results must follow the new ID.
    // The value also shows that entities inside attributes are decoded.
    A.ControlID = "e1";
    EXPECT_TRUE(HTMLDrawEx(A));
    EXPECT_EQ(A.ControlValue, "a & b");
    // Without an ID to find, controls without one are not "found".
    A = MarkupArgs(&C, "<CONTROL TYPE=\"EDIT\" VALUE=\"z\" WIDTH=\"40\">");
    A.HitTestOnly = true;
    A.HitX = A.HitY = -50;
    // Both IDs are empty here, and two empty IDs must not count as a match.
    EXPECT_FALSE(HTMLDrawEx(A));
}

TEST(HTMLDraw, LinesBelowTheBoundsAreLeftOutUnlessMeasuring) {
    TLogCanvas C;
    // A height of 25 holds two lines of 10; the third would end at 30 and is dropped.
    THTMLDrawArgs A = MarkupArgs(&C, "one<BR>two<BR>three<BR>four", TRect(0, 0, 200, 25));
    HTMLDrawEx(A);
    // The break after "two" is already in the plain text when layout stops, hence the trailing
    // "\r", although the height counts only the two lines kept.
    EXPECT_EQ(A.PlainText, "one\rtwo\r");
    EXPECT_EQ(A.TextHeight, 20);
    EXPECT_EQ(Drawn(C).size(), 2u);
    // Measuring ignores the height of the bounds, so a caller can learn the full height, here 4 x
    // 10 = 40, before it has made room for it.
    A.MeasureOnly = true;
    HTMLDrawEx(A);
    EXPECT_EQ(A.PlainText, "one\rtwo\rthree\rfour");
    EXPECT_EQ(A.TextHeight, 40);
}

// ---- Vocabulary ------------------------------------------------------------------------------

TEST(HTMLVocabulary, EntitiesAreDecodedOnce) {
    struct Case {
        const char* Text;
        const char* Plain;
    };
    // Entity names match in either case, and unknown ones stay as written. Decoding is a single
    // pass: in "&amp;lt;" the first entity becomes "&", and the "lt;" after it is not joined to it
    // to make "<". An entity inside a tag's attribute adds nothing to the plain text.
    const Case cases[] = {
        {"&quot;&sect;&permil;&reg;&copy;&para;&trade;&euro;", "\"\u00A7\u2030\u00AE\u00A9\u00B6\u2122\u20AC"},
        {"&copy;&copy; &Copy;&EURO;", "\u00A9\u00A9 \u00A9\u20AC"},
        {"&amp;", "&"},
        {"a &amp; b", "a & b"},
        {"&amp;lt;", "&lt;"},          // decoded text is not decoded again
        {"&amp;amp;", "&amp;"},
        {"&amp;copy;", "&copy;"},
        {"&lt;&gt;&nbsp;", "<> "},
        {"&bogus; & &", "&bogus; & &"},
        {"&", "&"},
        {"&lt;B&gt;bold&lt;/B&gt;", "<B>bold</B>"},
        {"<FONT FACE=\"&copy;\">x</FONT>", "x"},
    };
    for (const Case& c : cases) {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, c.Text, TRect(0, 0, 1000, 100));
        A.MeasureOnly = true;
        HTMLDrawEx(A);
        EXPECT_EQ(A.PlainText, c.Plain) << c.Text;
    }
    // A double quote written as an entity stays inside its control's value.
    TLogCanvas C;
    // The value is delimited by double quotes, so the attribute must be cut out before its
    // entities are decoded. The other way round it would end after "say ".
    THTMLDrawArgs A = MarkupArgs(&C, "<CONTROL TYPE=\"EDIT\" ID=\"q\" VALUE=\"say &quot;hi&quot;\" WIDTH=\"80\">");
    A.HitTestOnly = true;
    A.ControlID = "q";
    HTMLDrawEx(A);
    EXPECT_EQ(A.ControlValue, "say \"hi\"");
}

TEST(HTMLVocabulary, ColourNames) {
    struct Case {
        const char* Name;
        unsigned Color;
    };
    // Plain colours keep red in the lowest byte, so red is 0x0000FF and blue 0xFF0000; system
    // colours carry the top bit. Case does not matter, but a trailing blank does. An unknown name
    // gives 0, which is also black, so the result alone cannot show that a name was wrong.
    const Case cases[] = {
        {"clred", 0x0000FF}, {"clblack", 0x000000}, {"clblue", 0xFF0000}, {"clgreen", 0x008000},
        {"claqua", 0xFFFF00}, {"clyellow", 0x00FFFF}, {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
        {"cllime", 0x00FF00}, {"clsilver", 0xC0C0C0}, {"clgray", 0x808080}, {"clolive", 0x008080},
        {"clnavy", 0x800000}, {"clpurple", 0x800080}, {"clteal", 0x808000}, {"clmaroon", 0x000080},
        {"clbackground", 0x80000001}, {"clactivecaption", 0x80000002}, {"clinactivecaption", 0x80000003},
        {"clmenu", 0x80000004}, {"clwindow", 0x80000005}, {"clwindowframe", 0x80000006},
        {"clmenutext", 0x80000007}, {"clwindowtext", 0x80000008}, {"clcaptiontext", 0x80000009},
        {"clactiveborder", 0x8000000A}, {"clinactiveborder", 0x8000000B}, {"clappworkspace", 0x8000000C},
        {"clhighlight", 0x8000000D}, {"clhighlighttext", 0x8000000E}, {"clbtnface", 0x8000000F},
        {"clbtnshadow", 0x80000010}, {"clgraytext", 0x80000011}, {"clbtntext", 0x80000012},
        {"clinactivecaptiontext", 0x80000013}, {"clbtnhighlight", 0x80000014}, {"cl3ddkshadow", 0x80000015},
        {"cl3dlight", 0x80000016}, {"clinfotext", 0x80000017}, {"clinfobk", 0x80000018},
        {"CLRED", 0x0000FF}, {"clRed ", 0}, {"red", 0}, {"", 0}, {"clnone", 0},
    };
    // Compared as unsigned so that the system colours, which have the top bit set, can be written
    // as plain hexadecimal values.
    for (const Case& c : cases) EXPECT_EQ(unsigned(NameToColor(c.Name)), c.Color) << c.Name;
}

TEST(HTMLVocabulary, ColourValues) {
    struct Case {
        const char* Value;
        unsigned Color;
    };
    // The digits are in red, green, blue order and must be turned round for the result: "#123456"
    // becomes 0x563412. Fewer than six digits or a wrong digit give 0, while a seventh digit is
    // ignored.
    const Case cases[] = {
        {"#FF0000", 0x0000FF}, {"#00FF00", 0x00FF00}, {"#0000FF", 0xFF0000}, {"#123456", 0x563412},
        {"#FF", 0},            {"#GG0000", 0},        {"#", 0},              {"#12345", 0},
        {"#1234567", 0x563412}, {"CLRED", 0x0000FF},  {"CLBTNFACE", 0x8000000F}, {"PINK", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(unsigned(HTMLColorValue(c.Value)), c.Color) << c.Value;

    // BodyColorValue reports separately whether the value was understood, so unlike HTMLColorValue
    // it can tell black from an unknown colour.
    struct BodyCase {
        const char* Value;
        bool Found;
        unsigned Color;
    };
    const BodyCase body[] = {
        {"clYellow", true, 0x00FFFF}, {"#00FF00", true, 0x00FF00}, {"cl#0000FF", true, 0xFF0000},
        {"red", false, 0},            {"", false, 0},
    };
    for (const BodyCase& c : body) {
        TColor Color = 0x123;
        EXPECT_EQ(BodyColorValue(c.Value, Color), c.Found) << c.Value;
        // The colour is checked only for an accepted value; what a refused one leaves in the
        // variable is not laid down here.
        if (c.Found) EXPECT_EQ(unsigned(Color), c.Color) << c.Value;
    }
}

TEST(HTMLVocabulary, FontTagsSetSizeColourFaceAndBackground) {
    struct Case {
        const char* Text;
        const char* Want;   // in the DrawText line of "x"
    };
    // Small sizes are steps and larger ones are points: 3 gives 12 points, while 20 is taken as it
    // stands. Sizes are capped at 512, and one that is not a number leaves the font alone. A
    // malformed colour such as "#ff00" falls back to black.
    const Case cases[] = {
        {"<FONT SIZE=\"3\">x</FONT>", "font=Arial,12,"},
        {"<FONT SIZE=20>x</FONT>", "font=Arial,20,"},
        {"<FONT SIZE=\"1\">x</FONT>", "font=Arial,8,"},
        {"<FONT SIZE=\"0\">x</FONT>", "font=Arial,8,"},       // below 1 keeps the size (8 pt of 10 px)
        {"<FONT SIZE=\"-3\">x</FONT>", "font=Arial,8,"},
        {"<FONT SIZE=\"99999\">x</FONT>", "font=Arial,512,"},
        {"<FONT SIZE=\"big\">x</FONT>", "font=Arial,8,"},
        {"<FONT COLOR=\"#FF0000\">x</FONT>", "clRed"},
        {"<FONT COLOR=\"clred\">x</FONT>", "clRed"},
        {"<FONT COLOR=\"#ff00\">x</FONT>", "clBlack"},
        {"<FONT FACE=\"Courier New\">x</FONT>", "font=Courier New,"},
        {"<FONT BGCOLOR=\"clYellow\">x</FONT>", "brush=clYellow,bsSolid"},
        {"<HI>x</HI>", "brush=clHighlight,bsSolid"},
        {"<HI>x</HI>", "font=Arial,8,clHighlightText"},
        {"<B>x</B>", "[fsBold]"},
        {"<I><U><S>x</S></U></I>", "[fsItalic+fsUnderline+fsStrikeOut]"},
        {"<S>a</SUB>x", "[fsStrikeOut]"},   // </SUB> ends only subscript and superscript
        {"<U>a</UL>x", "[]"},               // </UL> at level 0 is </U>
        {"<B>a</BLINK>x", "[fsBold]"},
    };
    for (const Case& c : cases) {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, c.Text);
        HTMLDrawEx(A);
        // Some cases draw an "a" first, so the run is picked by its text. The size check then
        // makes sure that "x" was drawn exactly once.
        const auto X = Containing(Drawn(C), "DrawText(\"x\"");
        ASSERT_EQ(X.size(), 1u) << c.Text;
        EXPECT_NE(X[0].find(c.Want), std::string::npos) << c.Text << "\n" << X[0];
    }
}

TEST(HTMLVocabulary, BodyBackgroundFillsTheBounds) {
    struct Case {
        const char* Text;
        const char* Fill;   // "" for none
    };
    // The fill covers the whole bounds, 200 by 100 here, and not just the text. An unknown colour
    // must cause no fill at all, not a black one.
    const Case cases[] = {
        {"<BODY BGCOLOR=\"clYellow\">x", "FillRect(0,0,200,100) brush=clYellow,bsSolid"},
        {"<BODY BGCOLOR=\"#0000FF\">x", "FillRect(0,0,200,100) brush=clBlue,bsSolid"},
        {"<BODY BGCOLOR=\"yellow\">x", ""},
    };
    for (const Case& c : cases) {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, c.Text);
        HTMLDrawEx(A);
        const auto F = C.LogOf("FillRect");
        // Looks at the first character of Fill, so an empty string selects the branch that expects
        // no fill.
        if (*c.Fill)
            EXPECT_EQ(F, std::vector<std::string>{c.Fill}) << c.Text;
        else
            EXPECT_TRUE(F.empty()) << c.Text;
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

namespace {
// Records the font's angle at each drawn run.
struct TAngleCanvas : TLogCanvas {
    // Pairs each drawn text with the font's orientation in tenths of a degree, so 90 degrees is
    // stored as 900.
    std::vector<std::pair<std::string, int>> Angles;
    int DrawTextEx(const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* P) override {
        // Measuring calls go through the same method and would add entries for text that is not
        // drawn, so they are skipped. The call still goes on to the base class, which supplies the
        // sizes the layout needs and writes the log.
        if (!(Format & DT_CALCRECT)) Angles.emplace_back(Text, Font()->Orientation());
        return TLogCanvas::DrawTextEx(Text, Rect, Format, P);
    }
};
}  // namespace

TEST(HTMLDrawing, ShadowErrorMarksFocusRulesAndRotation) {
    {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, "<SH>ab</SH>");
        A.ShadowOffset = 2;
        A.ShadowColor = clSilver;
        HTMLDrawEx(A);
        const auto D = Drawn(C);
        // The shadow comes first, moved by the offset from (1,0) to (3,2), and the text is drawn
        // over it. In the opposite order the shadow would cover the text.
        ASSERT_EQ(D.size(), 2u);
        // The line is cut before its brush part, so only position, format and font are compared.
        EXPECT_EQ(D[0].substr(0, D[0].find(" brush")), "DrawText(\"ab\",(3,2,202,12),$A68) font=Arial,8,clSilver,[]");
        EXPECT_EQ(D[1].substr(0, D[1].find(" brush")), "DrawText(\"ab\",(1,0,200,10),$A68) font=Arial,8,clBlack,[]");
    }
    {
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, "<E>ab</E>cd");
        HTMLDrawEx(A);
        // From x 0 (1 rounded down to even) to the run's end at 11, starting below the line.
        EXPECT_EQ(C.LogOf("Polyline"),
                  std::vector<std::string>{
                      "Polyline((0,11),(2,9),(4,11),(6,9),(8,11),(10,9)) pen=clRed,1,psSolid,pmCopy"});
    }
    {
        TLogCanvas C;
        // The pen is given an unusual colour and width to show what the rule takes over: it is
        // drawn in black but keeps the width of 3.
        C.Pen()->SetColor(clGreen);
        C.Pen()->SetWidth(3);
        THTMLDrawArgs A = MarkupArgs(&C, "ab<HR>cd");
        HTMLDrawEx(A);
        EXPECT_EQ(C.LogOf("MoveTo"), std::vector<std::string>{"MoveTo(1,10)"});
        EXPECT_EQ(C.LogOf("LineTo"), std::vector<std::string>{"LineTo(200,10) pen=clBlack,3,psSolid,pmCopy"});
        // The rule puts "cd" on a new line without adding a "\r" to the plain text, unlike a <BR>.
        EXPECT_EQ(A.PlainText, "abcd");
    }
    {
        // A focused anchor over two lines: a frame per line, each widened by one pixel.
        TLogCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, "<A HREF=\"x\">one two</A>", TRect(0, 0, 30, 100));
        A.FocusAnchorIndex = 0;
        HTMLDrawEx(A);
        // The blank at which the line wraps belongs to the first frame: "one " covers 1 to 21,
        // widened to 0 to 22, while "two" covers 1 to 16, widened to 0 to 17.
        EXPECT_EQ(C.LogOf("DrawFocusRect"),
                  (std::vector<std::string>{"DrawFocusRect(0,0,22,10)", "DrawFocusRect(0,10,17,20)"}));
    }
    {
        TAngleCanvas C;
        THTMLDrawArgs A = MarkupArgs(&C, "a<R a=\"90\">b</R>c");
        HTMLDrawEx(A);
        // The last run must be back at 0, so </R> ends the rotation without waiting for the end of
        // the text.
        EXPECT_EQ(C.Angles, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 900}, {"c", 0}}));
    }
}

TEST(HTMLDrawing, ListsParagraphsAndIndents) {
    TLogCanvas C;
    // </UL> and <P> do not end a line; <BR> does.
    THTMLDrawArgs A = MarkupArgs(&C, "<UL><LI>a<UL><LI>b</UL></UL><BR><P INDENT=\"20\">c<IN x=\"80\">d");
    HTMLDrawEx(A);
    // Each list level adds 12 pixels between bullet and text, so the texts start at 13 and 25, and
    // the inner level has a hollow bullet. The paragraph indent is added to the left pixel, 1 + 20
    // = 21, but <IN> sets the position itself, so "d" is at exactly 80.
    const std::vector<std::string> Want = {
        "DrawText(\"\u2022\",(1,10,200,20),$A68)", "DrawText(\"a\",(13,10,200,20),$A68)",
        "DrawText(\"\u25E6\",(13,20,200,30),$A68)", "DrawText(\"b\",(25,20,200,30),$A68)",
        "DrawText(\"c\",(21,30,200,40),$A68)", "DrawText(\"d\",(80,30,200,40),$A68)",
    };
    const auto D = Drawn(C);
    ASSERT_EQ(D.size(), Want.size());
    // Searching backwards from position 0 can match only at the start of the line, which leaves
    // the font and brush part out of the comparison.
    for (std::size_t i = 0; i < D.size(); ++i) EXPECT_EQ(D[i].rfind(Want[i], 0), 0u) << D[i];

    // A second list item on one line starts a new line.
    A = MarkupArgs(&C, "<UL><LI>a<LI>b");
    A.MeasureOnly = true;
    HTMLDrawEx(A);
    // Three lines of 10: the empty one before the list and one for each item.
    EXPECT_EQ(A.TextHeight, 30);
}

TEST(HTMLDrawing, SelectedCellsAndHoverColours) {
    TLogCanvas C;
    THTMLDrawArgs A = MarkupArgs(&C, "<A HREF=\"x\">a</A><FONT COLOR=\"clred\" BGCOLOR=\"clyellow\">b</FONT>");
    // Selection overrides the markup's colours: neither the anchor's own colour nor the red on
    // yellow of the font tag may appear, and the background is left unpainted so that the cell's
    // selection colour can show through.
    A.Selected = true;
    HTMLDrawEx(A);
    for (const auto& L : Drawn(C)) {
        EXPECT_NE(L.find("font=Arial,8,clBlack"), std::string::npos) << L;
        EXPECT_NE(L.find("bsClear"), std::string::npos) << L;
    }

    C.ClearLog();
    A = MarkupArgs(&C, "<A HREF=\"x\">a</A>b");
    A.HoverBackColor = clYellow;
    A.HoverTextColor = clRed;
    A.UnderlineOnHoverOnly = true;
    A.HoverAnchorIndex = 1;
    HTMLDrawEx(A);
    const auto D = Drawn(C);
    ASSERT_EQ(D.size(), 2u);
    EXPECT_NE(D[0].find("font=Arial,8,clRed,[fsUnderline] brush=clYellow,bsSolid"), std::string::npos) << D[0];
    // After the anchor only the brush style goes back to clear; its colour is still the hover
    // yellow, which has no effect while the style is clear.
    EXPECT_NE(D[1].find("font=Arial,8,clBlack,[] brush=clYellow,bsClear"), std::string::npos) << D[1];

    // <BLINK> in its off phase takes the starting brush colour.
    C.ClearLog();
    // The brush colour must be set before the call, because the hidden phase takes it as the text
    // colour. The text is still drawn and keeps its place in the layout.
    C.Brush()->SetColor(clAqua);
    A = MarkupArgs(&C, "<BLINK>x</BLINK>");
    A.BlinkOn = false;
    HTMLDrawEx(A);
    EXPECT_NE(Drawn(C).at(0).find("font=Arial,8,clAqua"), std::string::npos) << Drawn(C).at(0);
}

TEST(HTMLDrawing, TheCanvasComesBackAsItWas) {
    TLogCanvas C;
    C.Pen()->SetColor(clGreen);
    C.Pen()->SetWidth(2);
    C.Brush()->SetColor(clAqua);
    TFont Before;
    // Font() points to the canvas's live font, which the renderer changes, so the test needs a
    // copy to compare with afterwards.
    Before.Assign(*C.Font());
    // Nearly all of these tags are left open, so the settings must be restored at the end of the
    // call and not only by closing tags.
    THTMLDrawArgs A = MarkupArgs(&C, "<BODY BGCOLOR=\"clred\"><B><FONT FACE=\"Courier\" SIZE=\"5\" COLOR=\"clblue\">x<R a=\"45\">"
                               "<HI><P BGCOLOR=\"clLime\"><E><A HREF=\"a\">y<HR>z<CONTROL TYPE=\"BUTTON\" ID=\"b\" "
                               "VALUE=\"v\" WIDTH=\"30\">");
    // Focusing the anchor brings the focus frame into the drawing too, so its effect on the canvas
    // is covered as well.
    A.FocusAnchorIndex = 0;
    HTMLDrawEx(A);
    EXPECT_EQ(C.Pen()->Color(), clGreen);
    EXPECT_EQ(C.Pen()->Width(), 2);
    EXPECT_EQ(C.Brush()->Color(), clAqua);
    EXPECT_EQ(C.Brush()->Style(), bsSolid);
    EXPECT_EQ(C.Font()->Name(), Before.Name());
    EXPECT_EQ(C.Font()->Height(), Before.Height());
    EXPECT_EQ(C.Font()->Color(), Before.Color());
    EXPECT_EQ(C.Font()->Orientation(), 0);
    EXPECT_TRUE(C.Font()->Style() == Before.Style());
}

TEST(HTMLDrawing, ControlsAreDrawnClassicWithoutThemes) {
    TLogCanvas C;
    THTMLDrawArgs A = MarkupArgs(&C,
                           "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"true\" WIDTH=\"16\"><CONTROL TYPE=\"RADIO\" ID=\"r\" "
                           "VALUE=\"\" WIDTH=\"16\"><CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"40\"><CONTROL "
                           "TYPE=\"PASSWORD\" ID=\"p\" VALUE=\"abc\" WIDTH=\"40\"><CONTROL TYPE=\"COMBO\" ID=\"o\" "
                           "VALUE=\"v\" WIDTH=\"40\">",
                           TRect(0, 0, 400, 100));
    // The controls follow each other from x 1: check box to 17, radio button to 33, push button to
    // 73. The point (60, 15) is therefore inside the push button, whose frame is (35,5,71,25).
    A.HitX = 60;   // on the button, pressed
    A.HitY = 15;
    A.ControlDown = true;
    PlatformFacts().ThemeActive = false;
    HTMLDrawEx(A);
    // The platform facts are shared by the whole test program. They are reset before the first
    // ASSERT, because a failing ASSERT leaves the function at once and would carry the changed
    // setting into later tests.
    ResetPlatformFacts();
    const auto F = C.LogOf("DrawFrameControl");
    // Line height 25 (the combo): boxes sit on the line bottom.
    ASSERT_GE(F.size(), 3u);
    EXPECT_EQ(F[0], "DrawFrameControl((3,10,16,25),4,$4400)");
    EXPECT_EQ(F[1], "DrawFrameControl((19,11,31,25),4,$4004)");
    EXPECT_EQ(F[2], "DrawFrameControl((35,5,71,25),4,$210)");
    // A password is shown as one asterisk for each character, so "abc" must appear as "***".
    EXPECT_FALSE(Containing(C.LogOf("DrawText"), "DrawText(\"***\"").empty());
    EXPECT_FALSE(Containing(C.LogOf("DrawText"), "DrawText(\"Go\",(37,7,69,23),$801)").empty());
}

// ---- Bad input ---------------------------------------------------------------------------------

TEST(HTMLDraw, RandomMarkupEndsCleanlyInEveryMode) {
    // Many pieces are only halves of a tag or an attribute, so joining them at random gives
    // unclosed quotes, tags inside attributes and nested garbage. The numbers around 2147483647
    // would overflow an int if they were added to a position without a limit.
    const std::vector<std::string> Pieces = {
        "<B>", "</B>", "<A HREF=\"", "\">", "</A>", "<FONT SIZE=\"999999999\">", "<FONT COLOR=\"#GG",
        "</FONT>", "<IMG SRC=\"IDX:", "2147483647", "-1", "\">", "<IMG SRC=\"x://y\" WIDTH=\"-5\" HEIGHT=\"9\">",
        "<CONTROL TYPE=\"EDIT\" WIDTH=\"", "99999999999", "<CONTROL TYPE=\"BUTTON\" WIDTH=\"2147483647\">",
        "<IN x=\"2147483647\">", "<P INDENT=\"2147483647\">", "<IMG SRC=\"IDX:1\" WIDTH=\"2147483647\" HEIGHT=\"9\">", "<CONTROL TYPE=\"CHECK\" ID=\"c\" WIDTH=\"16\">",
        "<UL>", "</UL>", "<LI>", "</LI>", "<P ALIGN=\"CENTER\" INDENT=\"-500\">", "</P>", "<R a=\"", "</R>",
        "<SUB>", "<SUP>", "</SUB>", "<SH>", "<E>", "<Z>", "</Z>", "<HR>", "<BR>", "<IN x=\"", "\"", "&amp;",
        "&lt;", "&", "&gt", "<", ">", "<#", " ", "  ", "word", "日本語", "\r\n", "\t", "<BODY BGCOLOR=\"cl#",
        "<HI>", "</HI>", "<BLINK>", "</", "<", "<<>>",
    };
    // The fixed seed gives the same texts on each run with the same standard library, so a failing
    // one can be reproduced.
    std::mt19937 Rng(20261213);
    TLogCanvas C;
    TImageList Images(nullptr, 16, 16);
    TBitmap Two(32, 16);
    // Two images make "IDX:1" valid, so the huge picture width is tried with an image that exists.
    Images.Add(&Two, nullptr);
    for (int i = 0; i < 1500; ++i) {
        std::string Text;
        const int N = std::uniform_int_distribution<int>(0, 30)(Rng);
        for (int k = 0; k < N; ++k) Text += Pieces[Rng() % Pieces.size()];
        // The same text goes through measuring (0), hit-testing (1) and drawing (2), with new
        // bounds, wrapping and hit point each time.
        for (int Mode = 0; Mode < 3; ++Mode) {
            THTMLDrawArgs A = MarkupArgs(&C, Text, TRect(0, 0, 10 + int(Rng() % 200), 10 + int(Rng() % 80)));
            A.MeasureOnly = Mode == 0;
            A.HitTestOnly = Mode == 1;
            A.WordWrap = Rng() % 2;
            A.Images = &Images;
            A.HitX = int(Rng() % 200);
            A.HitY = int(Rng() % 80);
            HTMLDrawEx(A);
            // Even an empty or unreadable text takes one line, so the height never falls below 10.
            EXPECT_GE(A.TextHeight, 10) << Text;
            // Tags vanish and entities shrink when decoded, so the plain text may exceed the
            // markup by a few bytes at most. Anything longer means that text was put out twice.
            EXPECT_LE(A.PlainText.size(), Text.size() + 8) << Text;
            // One canvas serves all 4500 calls, so its log is emptied each time to keep it from
            // growing.
            C.ClearLog();
        }
    }
}

}  // namespace zezedozo_draw_test
