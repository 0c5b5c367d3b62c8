/*
 * Checks the conversions between UTF-8 and CP932, UTF-16, UTF-32 and Latin-1, mostly through
 * tables of cases run in both directions. Text that CP932 or Latin-1 cannot hold must raise
 * ECodePageError and name the character, while malformed bytes are reported with their offset.
 * UTF-16 conversion does not raise but puts U+FFFD in place of what it cannot read. Later tests
 * compare long texts, single characters and caller-supplied buffers with each other, so that a
 * faster route cannot give a different answer.
 */
#include "CodePage.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace code_page_test {

namespace {

// Takes ints so that values above 0x7F need no cast, and keeps a zero byte that a C string literal
// would end at.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

TEST(CodePage, Cp932KnownBytes) {
    struct Case { const char* utf8; std::string cp932; };
    // Fixed bytes catch an error that a round trip would hide, such as two circles swapped in both
    // directions. The halfwidth pair gives two single bytes, B1 DE, not one joined character.
    const Case cases[] = {
        {"○", Bytes({0x81, 0x9B})},
        {"◯", Bytes({0x81, 0xFC})},
        {"～", Bytes({0x81, 0x60})},
        {"－", Bytes({0x81, 0x7C})},
        {"①", Bytes({0x87, 0x40})},
        {"ｱﾞ", Bytes({0xB1, 0xDE})},
        {"髙", Bytes({0xFB, 0xFC})},
        {"a\\~", "a\\~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(CodePage, Cp932RoundTrips) {
    const char* texts[] = {
        "○◯～－①",
        "ｱｲｳｴｵｶﾞﾊﾟ｡｢｣､･ｰ",
        "換気量 120m³/h",  // ³ is not CP932: checked below to raise instead
        "ＡＢＣａｂｃ１２３、。「」",
        "",
        "plain ascii, with \r\n line ends",
    };
    for (const char* t : texts) {
        // The same list holds texts that fit and one that does not: the latter must raise instead
        // of being converted with a loss.
        if (!IsCp932Text(t)) {
            EXPECT_THROW(Utf8ToCp932(t), ECodePageError) << t;
            continue;
        }
        EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(t)), t) << t;
    }
    EXPECT_FALSE(IsCp932Text("換気量 120m³/h"));
}

TEST(CodePage, UnmappableCharacterIsNamed) {
    struct Case { const char* text; const char* named; };
    const Case cases[] = {
        {"caf\xC3\xA9", "U+00E9 \"é\""},
        {"\xF0\xA0\x80\x8B", "U+2000B"},           // outside the JIS sets
        {"x\xF0\x9F\x98\x80y", "U+1F600"},          // emoji
        {"\xE3\x80\x9C", "U+301C \"〜\""},          // would read back as ～
        {"\xC2\xA5" "100", "U+00A5"},               // would read back as backslash
        {"\xE2\x88\x92", "U+2212"},                 // would read back as －
        {"a\xF3\xA0\x80\x81" "b", "U+E0001"},       // iconv drops tags silently
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsCp932Text(c.text)) << c.named;
        // Caught by hand and not with EXPECT_THROW, because the message has to be looked at too.
        try {
            Utf8ToCp932(c.text);
            ADD_FAILURE() << "no error for " << c.named;
        } catch (const ECodePageError& e) {
            EXPECT_NE(e.Message().find(c.named), std::string::npos) << e.Message();
        }
    }
}

TEST(CodePage, InvalidInputRaisesWithOffset) {
    struct Case { std::string bytes; bool fromCp932; const char* part; };
    // The offset is that of the sequence's first byte, not of the byte that spoils it: in 'a' 81
    // 00 the pair begins at 1, although the fault shows at 2.
    const Case cases[] = {
        {Bytes({'a', 0x81, 0x00}), true, "offset 1"},
        {Bytes({'a', 'b', 0x81}), true, "offset 2"},  // truncated pair
        {Bytes({0xA0}), true, "0xA0"},
        {Bytes({'x', 0xFF}), false, "0xFF at offset 1"},
        {Bytes({0xC0, 0x80}), false, "offset 0"},     // overlong NUL
        {Bytes({0xED, 0xA0, 0x80}), false, "offset 0"},  // surrogate
        {Bytes({0xE3, 0x81}), false, "offset 0"},     // truncated
    };
    for (const Case& c : cases) {
        try {
            // Only the exception matters here, so the converted text is dropped.
            c.fromCp932 ? Cp932ToUtf8(c.bytes) : Utf8ToCp932(c.bytes);
            ADD_FAILURE() << "no error for case " << c.part;
        } catch (const ECodePageError& e) {
            EXPECT_NE(e.Message().find(c.part), std::string::npos) << e.Message();
        }
    }
}

// Everything accepted must read back unchanged: catches a one-way mapping
// that the converter would apply silently.
TEST(CodePage, EveryAcceptedBmpCharacterRoundTrips) {
    int accepted = 0;
    for (char32_t ch = 0x80; ch < 0x10000; ++ch) {
        // Surrogates are halves of UTF-16 pairs, not characters, and have no valid UTF-8 form.
        if (ch >= 0xD800 && ch <= 0xDFFF) continue;
        std::string s;
        Utf8Append(s, ch);
        if (!IsCp932Text(s)) continue;
        ++accepted;
        ASSERT_EQ(Cp932ToUtf8(Utf8ToCp932(s)), s) << DescribeChar(ch);
    }
    // Without a lower bound the test would also pass if the converter accepted nothing.
    EXPECT_GT(accepted, 7000);
}

TEST(CodePage, ConvertsOnSeveralThreads) {
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so the counters need no lock. They are read only
    // after every join.
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &ok] {
            for (int i = 0; i < 500; ++i)
                if (Cp932ToUtf8(Utf8ToCp932("○◯ｱ" + std::to_string(i))) == "○◯ｱ" + std::to_string(i))
                    ++ok[t];
        });
    for (auto& th : threads) th.join();
    for (int n : ok) EXPECT_EQ(n, 500);
}

TEST(CodePage, Utf16) {
    // back differs from utf8 where the input is malformed, since the replaced bytes cannot be
    // recovered. Each bad byte gives its own U+FFFD: E6 97 becomes two of them, not one.
    struct Case { std::string utf8; std::u16string utf16; std::string back; };
    const Case cases[] = {
        {"A日本", u"A日本", "A日本"},
        {"\xF0\xA0\x80\x8B", u"\U0002000B", "\xF0\xA0\x80\x8B"},
        {Bytes({'a', 0xFF, 'b'}), u"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
        {Bytes({0xE6, 0x97}), u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.back);
    }
    // Built unit by unit, because a string literal cannot name a lone surrogate. Each one becomes
    // EF BF BD and the letters between them stay.
    const std::u16string lone = {u'x', char16_t(0xD800), u'y', char16_t(0xDC00)};
    EXPECT_EQ(Utf16ToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

// Units fed one at a time, as character messages bring them: a pair joins
// into its character, a half without its partner is U+FFFD, and the units
// after it are not lost.
TEST(CodePage, Utf16HalvesArrivingOneByOneJoin) {
    struct Case { std::u16string units; std::u32string typed; };
    const Case cases[] = {
        {u"\U00020BB7\u91CE", U"\U00020BB7\u91CE"},                   // 𠮷野
        {u"a\U0001F600b", U"a\U0001F600b"},
        {{char16_t(0xD842), u'x'}, U"\uFFFDx"},                          // a first half alone
        {{char16_t(0xDFB7), u'x'}, U"\uFFFDx"},                          // a second half alone
        {{char16_t(0xD842), char16_t(0xD842), char16_t(0xDFB7)}, U"\uFFFD\U00020BB7"},
        {{char16_t(0xD842)}, U""},                                      // waits for its second half
    };
    for (const Case& c : cases) {
        // A joiner remembers a waiting first half, so every case needs a fresh one.
        TUtf16Joiner joiner;
        std::u32string typed;
        // Take can return nothing, as for D842 on its own. With DFB7 after it the pair gives
        // 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7.
        for (char16_t unit : c.units) typed += joiner.Take(unit);
        EXPECT_EQ(typed, c.typed) << Utf32ToUtf8(c.typed);
    }
}

TEST(CodePage, Latin1) {
    EXPECT_EQ(Utf8ToLatin1("caf\xC3\xA9 \xC2\xA0"), "caf\xE9 \xA0");
    EXPECT_EQ(Latin1ToUtf8("caf\xE9\xFF"), "caf\xC3\xA9\xC3\xBF");
    EXPECT_TRUE(IsLatin1Text("caf\xC3\xA9"));
    EXPECT_FALSE(IsLatin1Text("日"));
    // The argument is read as UTF-8: E9 is é as a Latin-1 byte, but alone it is a cut-off UTF-8
    // sequence.
    EXPECT_FALSE(IsLatin1Text(Bytes({0xE9})));
    try {
        Utf8ToLatin1("ab日");
        ADD_FAILURE();
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find("U+65E5"), std::string::npos) << e.Message();
    }
}

TEST(CodePage, Utf8Length) {
    // n counts characters, and in malformed text each bad byte counts as one: 'a' E6 97 gives 3. A
    // length alone therefore does not show that the text is valid.
    struct Case { std::string s; std::size_t n; bool valid; };
    const Case cases[] = {
        {"", 0, true},
        {"abc", 3, true},
        {"○◯ｱ", 3, true},
        {"\xF0\xA0\x80\x8B" "a", 2, true},
        {Bytes({'a', 0xE6, 0x97}), 3, false},
        {Bytes({0xC0, 0xAF}), 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Length(c.s), c.n);
        EXPECT_EQ(IsValidUtf8(c.s), c.valid);
    }
}

}  // namespace

// Characters already converted once take a quicker way; an error late in a
// long text must still name the same character and offset as in a short one.
TEST(CodePage, ErrorsLateInLongTextsAreReportedExactly) {
    std::string prefix;
    // Two strings in three are the Japanese one, so single-byte and double-byte characters
    // alternate. The prefix comes to 1667 * 2 + 3333 * 12 = 43330 bytes in UTF-8 and 1667 * 2 +
    // 3333 * 7 = 26665 in CP932.
    for (int i = 0; i < 5000; ++i) prefix += i % 3 ? "換気○ｱ" : "ab";
    const std::string cp932 = Utf8ToCp932(prefix);
    EXPECT_EQ(Cp932ToUtf8(cp932), prefix);
    struct Case { std::string text; bool fromCp932; std::string part; };
    // Offsets count bytes of the input, whichever encoding it is in. The fault right after the
    // prefix is thus at 43330 for UTF-8 and at 26665 for CP932.
    const Case cases[] = {
        {prefix + "caf\xC3\xA9", false, "U+00E9"},
        {prefix + "\xE3\x80\x9C", false, "U+301C"},
        {prefix + "\xF0\x9F\x98\x80", false, "U+1F600"},
        {prefix + "\xC0\x80", false, "offset " + std::to_string(prefix.size())},
        {cp932 + Bytes({0x81, 0x00}), true, "offset " + std::to_string(cp932.size())},
        {cp932 + Bytes({0x81}), true, "offset " + std::to_string(cp932.size())},
        {cp932 + Bytes({0xA0}), true, "0xA0 at offset " + std::to_string(cp932.size())},
    };
    for (const Case& c : cases) {
        try {
            c.fromCp932 ? Cp932ToUtf8(c.text) : Utf8ToCp932(c.text);
            ADD_FAILURE() << "no error for " << c.part;
        } catch (const ECodePageError& e) {
            EXPECT_NE(e.Message().find(c.part), std::string::npos) << e.Message();
        }
    }
}

// A whole text converts exactly as its characters do one by one, for every
// character the converter accepts, both ways.
TEST(CodePage, TextsConvertAsTheirCharacters) {
    std::string all, pieces;
    for (char32_t ch = 0x80; ch < 0x10000; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF) continue;
        std::string s;
        Utf8Append(s, ch);
        if (!IsCp932Text(s)) continue;
        // The x puts a single-byte character between neighbours, so the long text keeps switching
        // between widths.
        all += s + "x";
        pieces += Utf8ToCp932(s) + "x";
    }
    // pieces was built from separate conversions, so a mismatch means that a character's
    // neighbours changed its result.
    EXPECT_EQ(Utf8ToCp932(all), pieces);
    EXPECT_EQ(Cp932ToUtf8(pieces), all);
}

// The buffer forms that big files use give what the string forms give, or
// leave the text to them when it holds a fault.
TEST(CodePage, BufferFormsAgreeWithTheStringForms) {
    std::string kana(20000, '\xB1');   // halfwidth katakana: three times longer decoded
    kana += "\x8A\x4B";
    struct Case { std::string cp932; bool valid; };
    const Case cases[] = {
        {"", true},
        {"plain ascii, long enough for the eight-byte steps", true},
        {Utf8ToCp932("換気扇○ φ100 ｱｲｳ 2.4\r\n給気口"), true},
        {kana, true},
        {Bytes({0x41, 0x81}), false},
        {Bytes({0x41, 0x42, 0xA0}), false},
    };
    for (const Case& c : cases) {
        // One CP932 byte gives at most three UTF-8 bytes, as halfwidth katakana does. The kana
        // case needs 20000 * 3 + 3 = 60003 bytes and gets 20002 * 3 + 8 = 60014.
        std::string decoded(c.cp932.size() * 3 + 8, '\0');
        const std::size_t n = Cp932ToUtf8Into(c.cp932, decoded.data());
        if (!c.valid) {
            // The buffer form reports a fault only by its return value. The character and offset
            // come from the string form, which must raise for the same bytes.
            EXPECT_EQ(n, NotConverted);
            EXPECT_THROW(Cp932ToUtf8(c.cp932), ECodePageError);
            continue;
        }
        ASSERT_NE(n, NotConverted);
        // The return value is the number of bytes written, so the unused rest of the buffer is cut
        // off.
        decoded.resize(n);
        EXPECT_EQ(decoded, Cp932ToUtf8(c.cp932));
        // No character is longer in CP932 than in UTF-8, so the decoded size is room enough.
        std::string encoded(decoded.size(), '\0');
        const std::size_t m = Utf8ToCp932Into(decoded, encoded.data());
        ASSERT_NE(m, NotConverted);
        encoded.resize(m);
        EXPECT_EQ(encoded, c.cp932);
    }
    std::string out(16, '\0');
    // Well-formed UTF-8 is refused too when CP932 has no character for it, or none that would read
    // back the same.
    EXPECT_EQ(Utf8ToCp932Into("caf\xC3\xA9", out.data()), NotConverted);
    EXPECT_EQ(Utf8ToCp932Into("\xE3\x80\x9C", out.data()), NotConverted);
}

}  // namespace code_page_test
