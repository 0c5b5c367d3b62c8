// Markup text routines: stripping, highlighting, escaping, the form controls
// of a cell and the XML check, on ASCII and Japanese text, on random bad
// markup and on hostile sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "Zezedozo.h"

namespace zezedozo_test {

namespace {

// "<tag>" or "</tag>" anywhere in S, any case.
bool HoldsTag(std::string S, const std::string& Tag) {
    for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    std::string T = Tag;
    for (char& C : T) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return S.find("<" + T + ">") != std::string::npos || S.find("</" + T + ">") != std::string::npos;
}

}  // namespace

TEST(Zezedozo, HTMLStrip) {
    struct Case {
        const char* In;
        const char* Want;
    };
    const Case cases[] = {
        {"a<B>b</B><BR>c", "ab\r\nc"},
        {"a<hR>b<Br>", "a\r\nb\r\n"},
        {"x < y and z", "x < y and z"},                    // "<" without ">": rest kept
        {"<B>x</B> < y <I>z</I>", "x z"},                    // a stray "<" runs to the next ">"
        {"a > b <i>c</i>", "a > b <i>c</i>"},                // first ">" before the first "<"
        {"&amp;<U>&lt;</U>", "&amp;&lt;"},
        {"<a<BR>b>c", "c"},                                  // line breaks go before the tag walk
        {"<B>日本語</B>の<FONT face=\"ＭＳ ゴシック\">表</FONT>", "日本語の表"},
        {"全角＜タグ＞なし", "全角＜タグ＞なし"},
        {"<>", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HTMLStrip(c.In), c.Want) << c.In;
}

TEST(Zezedozo, HiLightAndUnHiLight) {
    struct Case {
        const char* S;
        const char* H;
        bool CaseSensitive;
        const char* Want;
    };
    const Case cases[] = {
        {"<B>abc</B>", "b", true, "<B>a<hi>b</hi>c</B>"},
        {"abc", "B", false, "a<hi>b</hi>c"},
        {"abc", "B", true, "abc"},
        {"xabyab", "ab", true, "x<hi>ab</hi>y<hi>ab</hi>"},
        {"aaa", "aa", true, "<hi>aa</hi>a"},                       // the search goes on after a match
        {"aa", "a", true, "<hi>a</hi><hi>a</hi>"},                 // adjacent matches stay pairs
        {"a<B>bc</B>d", "ab", true, "<hi>a<B>b</hi>c</B>d"},       // across a tag boundary
        {"<B>abc</B>", "c", true, "<B>ab<hi>c</hi></B>"},          // closing right behind the last byte
        {"<B>日本語</B>です", "本語で", true, "<B>日<hi>本語</B>で</hi>す"},
        {"Ａbc", "B", false, "Ａ<hi>b</hi>c"},                      // ASCII folding only
        {"ｂ", "Ｂ", false, "ｂ"},
        {"あ", "\x82", true, "あ"},                                 // never inside a character
        {"<B>b</B> > b", "b", true, "<B>b</B> > b"},               // visible ">" keeps the text as it is
        {"b < c", "b", true, "b < c"},
        {"a < b<BR>c", "c", true, "a < b<BR>c"},                   // the "<" runs on past the line break
        {"a<br>b", "ab", true, "<hi>a<br>b</hi>"},                 // a line break is a tag here
        {"a &lt;b&gt; b", "b", true, "a &lt;<hi>b</hi>&gt; <hi>b</hi>"},
        {"abc", "", true, "abc"},
        {"", "a", true, ""},
    };
    for (const Case& c : cases) {
        const std::string Lit = HiLight(c.S, c.H, "hi", c.CaseSensitive);
        EXPECT_EQ(Lit, c.Want) << c.S << " / " << c.H;
        EXPECT_EQ(UnHiLight(Lit, "hi"), c.S) << c.S << " / " << c.H;
        EXPECT_EQ(HTMLStrip(Lit), HTMLStrip(c.S)) << c.S;
    }
    // Only the highlight tags go, in any case; the user's entities stay.
    EXPECT_EQ(UnHiLight("<HI>a</Hi> &lt;hi&gt; <high>b</high>", "hi"), "a &lt;hi&gt; <high>b</high>");
    EXPECT_EQ(UnHiLight("x<hi", "hi"), "x<hi");
}

TEST(Zezedozo, FixMarkupAndFixNonBreaking) {
    struct Case {
        const char* In;
        const char* Markup;
        const char* NonBreaking;
    };
    const Case cases[] = {
        {"a < b", "a &lt; b", "a&nbsp;<&nbsp;b"},
        {"\"x\" > y", "&quot;x&quot; &gt; y", "\"x\"&nbsp;>&nbsp;y"},
        {"A&B", "A&amp;B", "A&B"},
        {"&amp;", "&amp;amp;", "&amp;"},
        {"*amp;", "*amp;", "*amp;"},
        {"日本　語 <b>", "日本　語 &lt;b&gt;", "日本　語&nbsp;<b>"},  // the ideographic space stays
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixMarkup(c.In), c.Markup) << c.In;
        EXPECT_EQ(FixNonBreaking(c.In), c.NonBreaking) << c.In;
    }
    EXPECT_EQ(HTMLStrip(FixMarkup("<B>x</B>")), "&lt;B&gt;x&lt;/B&gt;");
}

TEST(Zezedozo, ControlsAreFoundByExactID) {
    const std::string Form =
        "名前 <CONTROL TYPE=\"check\" ID=\"c1\" VALUE=\"TRUE\"> 入力 "
        "<control type=\"EDIT\" id=\"e1\" value=\"a &amp;lt; b\" width=\"60\" prop=\"p\" maxlen=\"8\"> "
        "<CONTROL TYPE=\"BUTTON\" ID=\"b1\"><CONTROL TYPE=\"COMBO\" ID=\"k1\">";
    EXPECT_TRUE(HasHTMLControl(Form));
    EXPECT_TRUE(HasHTMLControl("x<Control"));
    EXPECT_FALSE(HasHTMLControl("CONTROL TYPE=\"EDIT\""));

    struct Next {
        const char* Current;
        const char* Want;
    };
    for (const Next& n : {Next{"", "e1"}, Next{"c1", "e1"}, Next{"e1", "k1"}, Next{"b1", "k1"}, Next{"k1", ""},
                          Next{"zz", ""}, Next{"E1", ""}})
        EXPECT_EQ(GetNextControlID(Form, n.Current), n.Want) << n.Current;
    const std::string Pair = "<CONTROL TYPE=\"CHECK\" ID=\"c1\"><CONTROL TYPE=\"EDIT\" ID=\"e1\">";
    EXPECT_EQ(GetNextControlID(Pair, ""), "e1");
    EXPECT_EQ(GetNextControlID(Pair, "c1"), "e1");
    EXPECT_EQ(GetNextControlID(Pair, "e1"), "");

    std::string V = "unchanged";
    EXPECT_FALSE(GetControlValue(Form, "E1", V));
    EXPECT_EQ(V, "unchanged");
    ASSERT_TRUE(GetControlValue(Form, "e1", V));
    EXPECT_EQ(V, "a &lt; b");  // decoded once
    ASSERT_TRUE(GetControlValue(Form, "c1", V));
    EXPECT_EQ(V, "TRUE");
    ASSERT_TRUE(GetControlValue(Form, "b1", V));
    EXPECT_EQ(V, "");
    EXPECT_EQ(GetControlProp(Form, "e1"), "p");
    EXPECT_EQ(GetControlProp(Form, "c1"), "");
    EXPECT_EQ(GetControlProp(Form, "none"), "");
}

TEST(Zezedozo, ParseControlTagReadsAttributesOutsideValues) {
    struct Case {
        const char* Tag;
        const char* Type;
        const char* ID;
        const char* Value;
        const char* Width;
    };
    const Case cases[] = {
        {"CONTROL type=\"edit\" ID=\"e1\" VALUE=\"&quot;x&quot; &AMP;&gt;\" WIDTH=\"40\">", "EDIT", "e1", "\"x\" &>",
         "40"},
        {"CONTROL ID=\"e1\" VALUE=\"type=&quot;X&quot; width=\" WIDTH=\"9\" TYPE=\"EDIT\">", "EDIT", "e1",
         "type=\"X\" width=", "9"},
        {"CONTROL XID=\"no\" ID=\"e1\" VALUE=\"abc>", "", "e1", "abc", ""},  // open quote runs to the tag's end
        {"CONTROL ID=\"e1\" VALUE=>", "", "e1", "", ""},
        {"CONTROL ID=\"日本\" VALUE=\"語&amp;amp;\">", "", "日本", "語&amp;", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string Type = "?", ID = "?", Value = "?", Width = "?", Prop = "?", MaxLen = "?";
        ParseControlTag(c.Tag, Type, ID, Value, Width, Prop, MaxLen);
        EXPECT_EQ(Type, c.Type) << c.Tag;
        EXPECT_EQ(ID, c.ID) << c.Tag;
        EXPECT_EQ(Value, c.Value) << c.Tag;
        EXPECT_EQ(Width, c.Width) << c.Tag;
        EXPECT_EQ(Prop, "") << c.Tag;
        EXPECT_EQ(MaxLen, "") << c.Tag;
    }
}

TEST(Zezedozo, GetControlMaxLen) {
    struct Case {
        const char* MaxLen;
        int Want;
    };
    const Case cases[] = {
        {"", 0},  {"12", 12}, {"12x", 12}, {"x12", 0}, {"99999999999", 0}, {"2147483647", INT_MAX},
        {"2147483648", 0}, {"-3", -3}, {"００", 0},
    };
    for (const Case& c : cases) {
        const std::string S = std::string("<CONTROL TYPE=\"EDIT\" ID=\"e\" MAXLEN=\"") + c.MaxLen + "\">";
        EXPECT_EQ(GetControlMaxLen(S, "e"), c.Want) << c.MaxLen;
    }
    EXPECT_EQ(GetControlMaxLen("<CONTROL TYPE=\"EDIT\" ID=\"e\">", "e"), 0);
    EXPECT_EQ(GetControlMaxLen("<CONTROL TYPE=\"EDIT\" ID=\"e\" MAXLEN=\"5\">", "f"), 0);
}

TEST(Zezedozo, SetControlValueRewritesOnlyThatTag) {
    const std::string Before = "前<B>x</B><CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\">";
    const std::string After = " 後<I>y</I>";
    std::string S = Before + "<control type=\"combo\" extra=\"1\" id=\"k1\" prop=\"a,b\" maxlen=\"5\" value=\"old\">" + After;

    std::string Same = S;
    EXPECT_FALSE(SetControlValue(Same, "K1", "new"));
    EXPECT_EQ(Same, S);

    ASSERT_TRUE(SetControlValue(S, "k1", "<A & \"B\">"));
    EXPECT_EQ(S, Before +
                     "<CONTROL ID=\"k1\" VALUE=\"&lt;A &amp; &quot;B&quot;&gt;\" WIDTH=\"\" TYPE=\"COMBO\" "
                     "PROP=\"a,b\" MAXLEN=\"5\">" +
                     After);
    std::string V;
    ASSERT_TRUE(GetControlValue(S, "k1", V));
    EXPECT_EQ(V, "<A & \"B\">");

    // No PROP or MAXLEN when the old tag had none.
    std::string E = "<CONTROL TYPE=\"EDIT\" ID=\"e1\" WIDTH=\"30\" VALUE=\"\">";
    ASSERT_TRUE(SetControlValue(E, "e1", "A&B"));
    EXPECT_EQ(E, "<CONTROL ID=\"e1\" VALUE=\"A&amp;B\" WIDTH=\"30\" TYPE=\"EDIT\">");
    ASSERT_TRUE(GetControlValue(E, "e1", V));
    EXPECT_EQ(V, "A&B");

    // What the user typed comes back as typed, entities and attribute names included.
    for (const char* Typed : {"&lt;", "&amp;lt;", "*amp;", "type=\"BUTTON\" maxlen=\"1\"", "日本&語", ""}) {
        ASSERT_TRUE(SetControlValue(E, "e1", Typed));
        ASSERT_TRUE(SetControlValue(E, "e1", Typed));  // twice: the rewrite reads its own tag back
        ASSERT_TRUE(GetControlValue(E, "e1", V));
        EXPECT_EQ(V, Typed);
        EXPECT_EQ(GetNextControlID(E, ""), "e1") << Typed;
        EXPECT_EQ(GetControlMaxLen(E, "e1"), 0) << Typed;
    }

    // The walk ends at a "<CONTROL " without ">".
    std::string Open = "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"x\"";
    EXPECT_FALSE(GetControlValue(Open, "e1", V));
    EXPECT_FALSE(SetControlValue(Open, "e1", "y"));
    EXPECT_EQ(GetNextControlID(Open, ""), "");
}

// Random markup with tags, controls, quotes, ampersands, unterminated tags and
// Japanese: nothing crashes and the pairs of routines give back what they got.
TEST(Zezedozo, RandomMarkupRoundTrips) {
    const std::vector<std::string> Pieces = {
        "<B>", "</B>", "<BR>", "<hr>", "<", ">", "\"", "&", "&amp;", "&lt;", "&gt;", "*amp;", "あ", "日本語",
        "ｂ", "a", "b", "B", " ", "=", "x", "<FONT color=\"red\">", "</FONT>", "VALUE=", "TYPE=",
        "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"", "<CONTROL ID=\"c2\" TYPE=\"CHECK\" VALUE=\"TRUE\">",
        "<control type=\"combo\" id=\"k3\" prop=\"", "\">", "\xE3\x81", "\x82",
    };
    std::mt19937 Rng(20261213);
    auto Pick = [&](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
    auto RandomText = [&](std::size_t MaxPieces) {
        std::string S;
        const std::size_t N = Pick(MaxPieces + 1);
        for (std::size_t i = 0; i < N; ++i) S += Pieces[Pick(Pieces.size())];
        return S;
    };
    const char* IDs[] = {"e1", "c2", "k3", "zz", ""};
    const char* Needles[] = {"a", "B", "あ", "日本", "本語", "&", "b a", "x=", ""};
    int Lit = 0, Set = 0;
    for (int Round = 0; Round < 5000; ++Round) {
        const std::string S = RandomText(24);
        EXPECT_LE(HTMLStrip(S).size(), S.size()) << S;

        const std::string H = Needles[Pick(std::size(Needles))];
        for (bool CaseSensitive : {false, true}) {
            const std::string L = HiLight(S, H, "hi", CaseSensitive);
            if (L != S) ++Lit;
            EXPECT_EQ(HTMLStrip(L), HTMLStrip(S)) << S << " / " << H;
            if (!HoldsTag(S, "hi")) {
                EXPECT_EQ(UnHiLight(L, "hi"), S) << S << " / " << H;
            }
        }

        const std::string ID = IDs[Pick(5)];
        const std::string Value = RandomText(6);
        std::string T = S, Old, V;
        const bool Had = GetControlValue(S, ID, Old);
        GetControlProp(S, ID);
        GetControlMaxLen(S, ID);
        GetNextControlID(S, ID);
        ASSERT_EQ(SetControlValue(T, ID, Value), Had) << S;
        if (!Had) {
            EXPECT_EQ(T, S);
            continue;
        }
        ++Set;
        ASSERT_TRUE(GetControlValue(T, ID, V)) << T;
        EXPECT_EQ(V, Value) << T;
    }
    // The random texts reach the paths under test.
    EXPECT_GT(Lit, 500) << Lit;
    EXPECT_GT(Set, 500) << Set;
}

// Each element names an attribute once; the same name on another element,
// or a name that merely starts like another, is no repeat.
TEST(Zezedozo, XmlFragmentAttributesAreNamedOncePerElement) {
    struct Case {
        const char* Text;
        bool Fragment;
    };
    const Case Cases[] = {
        {"<b a=\"1\" ab=\"2\" b='3'>x</b>", true},
        {"<b a=\"1\"><i a=\"1\">x</i></b><b a=\"2\"/>", true},
        {"<b a=\"1\" b=\"2\" a='3'>x</b>", false},
        {"<b a-b=\"1\" a.b=\"2\" a-b=\"3\"/>", false},
        {"<b A=\"1\" a=\"2\"/>", true},
    };
    for (const Case& C : Cases) EXPECT_EQ(IsXmlFragment(C.Text), C.Fragment) << C.Text;
}

namespace {

// One element with Count attributes of names of their own, or Count
// elements with one each.
std::string ManyAttributes(int Count, bool OneElement) {
    std::string S = OneElement ? "<b" : "";
    for (int i = 0; i < Count; ++i)
        S += std::string(OneElement ? "" : "<b") + " a" + std::to_string(i) + "=\"v\"" + (OneElement ? "" : "/>");
    return OneElement ? S + ">x</b>" : S;
}

double ThreadSeconds() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The fastest of a few runs of the check, in seconds of this thread's
// processor time: on a busy machine a long run waits for the processor
// more often than a short one, which wall-clock ratios would count.
double CheckTime(const std::string& S, int Runs) {
    double Best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const double T0 = ThreadSeconds();
        EXPECT_TRUE(IsXmlFragment(S));
        Best = std::min(Best, ThreadSeconds() - T0);
    }
    return Best;
}

}  // namespace

// A 1 MB cell of 100,000 attributes on one element: the check stays linear.
// It takes a few times as long as the same attributes one to an element (the
// names of an element are kept while it is read), not the thousand times a
// search per name takes; the bound lies between, with room for a busy machine.
TEST(Zezedozo, XmlFragmentCheckIsLinearInTheAttributesOfAnElement) {
    const std::string OneElement = ManyAttributes(100000, true), OneEach = ManyAttributes(100000, false);
    ASSERT_GT(OneElement.size(), 1000000u);
    const double TOneEach = CheckTime(OneEach, 3), TOneElement = CheckTime(OneElement, 3);
    EXPECT_LT(TOneElement, 40 * TOneEach) << TOneEach << " s one to an element, " << TOneElement << " s on one";
    // A repeat at the very end is still found.
    EXPECT_FALSE(IsXmlFragment(OneElement.substr(0, OneElement.size() - 6) + " a0=\"v\">x</b>"));
}

}  // namespace zezedozo_test
