// Fonts, number formats, XF records and the palette.
#include <gtest/gtest.h>

#include <vector>

#include "Uxlspalette.h"
#include "Uxlsxf.h"

namespace cell_formats_test {

namespace {

// Each border has its own style and colour, so a round trip that swaps two sides is noticed.
TWbFormat SampleFormat()
{
    TWbFormat f;
    f.Font.Name = "ＭＳ Ｐゴシック";
    f.Font.Size20 = 220;
    f.Font.ColorIndex = 10;
    f.Font.Style = TWbFontStyles{flsBold, flsItalic};
    f.Font.Underline = fu_DoubleAccounting;
    f.Font.Family = 2;
    f.Font.CharSet = 128;
    f.Borders.Left = {fbs_Thin, 3};
    f.Borders.Right = {fbs_Medium_dash_dot, 12};
    f.Borders.Top = {fbs_Double, 20};
    f.Borders.Bottom = {fbs_Slanted_dash_dot, 55};
    f.Borders.Diagonal = {fbs_Hair, 9};
    f.DiagonalStyle = fdb_Both;
    f.Format = "#,##0.000";
    f.FillPattern = {3, 5, 6};
    f.HAlignment = fha_justify;
    f.VAlignment = fva_center;
    f.Locked = true;
    f.Hidden = true;
    f.WrapText = true;
    f.ShrinkToFit = true;
    f.Rotation = 90;
    f.Indent = 7;
    return f;
}

// An XF record holds only indexes of its font and number format. The same two lists must therefore
// be used to build a record and to read it back.
struct TGlobals {
    TFontRecordList Fonts;
    TFormatRecordList Formats;
};

}  // namespace

TEST(CellFormats, XFRoundTrip)
{
    TGlobals g;
    const TWbFormat in = SampleFormat();
    // Building the record also enters the font and number format into the lists, unless equal ones
    // are there already; the counts of 1 further down show this.
    TXFRecord xf(in, g.Fonts, g.Formats);
    EXPECT_EQ(xf.DataSize(), 20);
    EXPECT_EQ(xf.Data[9], 0xFC);  // every attribute group marked as used
    const TWbFormat out = xf.WbFormat(g.Fonts, g.Formats);
    EXPECT_EQ(out.Font.Name, in.Font.Name);
    EXPECT_EQ(out.Font.Size20, 220);
    EXPECT_EQ(out.Font.ColorIndex, 10);
    EXPECT_EQ(out.Font.Style, in.Font.Style);
    EXPECT_EQ(out.Font.Underline, fu_DoubleAccounting);
    EXPECT_EQ(out.Font.CharSet, 128);
    const TWbOneBorder* a[] = {&in.Borders.Left, &in.Borders.Right, &in.Borders.Top, &in.Borders.Bottom,
                               &in.Borders.Diagonal};
    const TWbOneBorder* b[] = {&out.Borders.Left, &out.Borders.Right, &out.Borders.Top, &out.Borders.Bottom,
                               &out.Borders.Diagonal};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(b[i]->Style, a[i]->Style) << i;
        EXPECT_EQ(b[i]->ColorIndex, a[i]->ColorIndex) << i;
    }
    EXPECT_EQ(out.DiagonalStyle, fdb_Both);
    EXPECT_EQ(out.Format, "#,##0.000");
    EXPECT_EQ(out.FillPattern.Pattern, 3);
    EXPECT_EQ(out.FillPattern.FgColorIndex, 5);
    EXPECT_EQ(out.FillPattern.BgColorIndex, 6);
    EXPECT_EQ(out.HAlignment, fha_justify);
    EXPECT_EQ(out.VAlignment, fva_center);
    EXPECT_TRUE(out.Locked && out.Hidden && out.WrapText && out.ShrinkToFit);
    EXPECT_EQ(out.Rotation, 90);
    EXPECT_EQ(out.Indent, 7);

    // The same format again finds the same font, number format and XF bytes.
    TXFRecordList xfs;
    // A blank record takes position 0, so the expected index 1 cannot be confused with the initial
    // 0.
    xfs.Add(std::make_unique<TXFRecord>(0x00E0, TRecordData(20, 0)));
    xfs.Add(std::make_unique<TXFRecord>(in, g.Fonts, g.Formats));
    TXFRecord again(in, g.Fonts, g.Formats);
    Integer index = 0;
    EXPECT_TRUE(xfs.FindFormat(again, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(g.Fonts.Count(), 1);
    EXPECT_EQ(g.Formats.Count(), 1);
    TWbFormat other = in;
    other.Indent = 2;
    EXPECT_FALSE(xfs.FindFormat(TXFRecord(other, g.Fonts, g.Formats), index));
    // A failed search overwrites the index found before with -1.
    EXPECT_EQ(index, -1);
}

TEST(CellFormats, BorderColourCodes)
{
    TGlobals g;
    TWbFormat f;
    // A stored colour code is the index plus 7, and here it is kept between 8 and 64.
    f.Borders.Left = {fbs_Thin, 60};  // code 67: lowered to 64
    f.Borders.Top = {fbs_Thin, -5};   // code 2: raised to 8
    TXFRecord xf(f, g.Fonts, g.Formats);
    // The left colour is in the low 7 bits of the word at offset 12, and the top colour in the low
    // 7 bits of the long word at 14.
    EXPECT_EQ(GetWord(xf.Data, 12) & 127, 64);
    EXPECT_EQ(GetLongWord(xf.Data, 14) & 127, 8u);
    SetWord(xf.Data, 12, 3);  // a code below the palette reads as index 1
    EXPECT_EQ(xf.GetBorderColorIndex(0), 1);
}

TEST(CellFormats, FontIndexesSkipFour)
{
    TFontRecordList fonts;
    for (int i = 0; i < 6; i++) {
        TWbFont f;
        f.Name = "Font" + std::to_string(i);
        const Integer index = fonts.AddFont(f);
        // Index 4 is left out: the fifth font gets 5 and the sixth gets 6, so from there on an
        // index is one more than the list position.
        EXPECT_EQ(index, i < 4 ? i : i + 1);
    }
    TXFRecord xf(0x00E0, TRecordData(20, 0));
    // The first word of an XF record is its font index. Index 5 stands for list position 4, as 4
    // is skipped.
    SetWord(xf.Data, 0, 5);
    TFormatRecordList formats;
    EXPECT_EQ(xf.WbFormat(fonts, formats).Font.Name, "Font4");  // the fifth record
    // An index past the end falls back to the first font instead of raising an error.
    SetWord(xf.Data, 0, 99);
    EXPECT_EQ(xf.WbFormat(fonts, formats).Font.Name, "Font0");  // outside the list
}

TEST(CellFormats, FontRecordFields)
{
    TWbFont f;
    f.Name = "Arial";
    f.Style = TWbFontStyles{flsSuperscript, flsSubscript, flsStrikeOut};
    TFontRecord rec(f);
    EXPECT_EQ(GetWord(rec.Data, 8), 2);  // subscript wins
    // The style word at offset 2 has only the strike-out bit set; superscript and subscript go
    // into the word at offset 8.
    EXPECT_EQ(GetWord(rec.Data, 2), 8);
    EXPECT_EQ(rec.DataSize(), 14 + 2 + 2 * 5);  // the name always 16-bit
    // Offset 6 holds the weight. A heavier 800 does not read as bold, while 700 does.
    SetWord(rec.Data, 6, 800);
    EXPECT_FALSE(rec.Style().Contains(flsBold));
    SetWord(rec.Data, 6, 700);
    EXPECT_TRUE(rec.Style().Contains(flsBold));
    EXPECT_EQ(rec.WbFont().Name, "Arial");
    // Fifteen bytes are one short of the 16 that come before the characters of the name.
    EXPECT_THROW(TFontRecord(0x0031, TRecordData(15, 0)), EExcelException);
}

TEST(CellFormats, NumberFormatIds)
{
    TFormatRecordList formats;
    // A record with an id below 164 is found by its text, yet does not affect numbering: the first
    // new format still gets 164.
    formats.Add(std::make_unique<TFormatRecord>("0.0", 50));
    EXPECT_EQ(formats.AddFormat("0.00"), 2);
    EXPECT_EQ(formats.AddFormat(""), 0);
    EXPECT_EQ(formats.AddFormat("0.0"), 50);
    EXPECT_EQ(formats.AddFormat("0.000"), 164);
    EXPECT_EQ(formats.AddFormat("0.0000"), 165);
    EXPECT_EQ(formats.AddFormat("0.000"), 164);
    EXPECT_EQ(formats.AddFormat("0.00E+00"), 11);
    EXPECT_EQ(formats.AddFormat("0.00e+00"), 166);  // case sensitive
    // New ids follow the highest one in use, not the number of records, so the next is 301.
    formats.Add(std::make_unique<TFormatRecord>("x", 300));
    EXPECT_EQ(formats.AddFormat("y"), 301);
    EXPECT_EQ(formats.GetFormat(165), "0.0000");
    EXPECT_EQ(formats.GetFormat(49), "@");
    // An id with neither a built-in text nor a record gives an empty string.
    EXPECT_EQ(formats.GetFormat(5), "");
    EXPECT_EQ(formats.GetFormat(200), "");
}

TEST(CellFormats, DateFormatsFollowTheUserSettings)
{
    // The settings are shared by the process, so a copy is kept and put back after the loop.
    TFormatSettings saved = FormatSettings();
    struct Case {
        const char* ShortDate;
        char DateSep;
        char TimeSep;
        const char* F14;
        const char* F22;
    };
    // Only the order of day, month and year comes from the short date. Day and month get two
    // digits, the year gets four, and the separators come from their own settings: "d/M/yyyy" with
    // a dot gives "dd.mm.YYYY". An empty pattern falls back to month, day, year.
    const Case cases[] = {
        {"yyyy/MM/dd", '/', ':', "YYYY/mm/dd", "YYYY/mm/dd hh:mm"},
        {"d/M/yyyy", '.', ':', "dd.mm.YYYY", "dd.mm.YYYY hh:mm"},
        {"MM-dd-yy", '-', '.', "mm-dd-YYYY", "mm-dd-YYYY hh.mm"},
        {"", '/', ':', "mm/dd/YYYY", "mm/dd/YYYY hh:mm"},
    };
    for (const Case& c : cases) {
        FormatSettings().ShortDateFormat = c.ShortDate;
        FormatSettings().DateSeparator = c.DateSep;
        FormatSettings().TimeSeparator = c.TimeSep;
        EXPECT_EQ(BuiltInFormat(14), c.F14) << c.ShortDate;
        EXPECT_EQ(BuiltInFormat(22), c.F22) << c.ShortDate;
        TFormatRecordList formats;
        // The text of format 14 changes with the settings, so the search by text must use the
        // current ones to find it.
        EXPECT_EQ(formats.AddFormat(c.F14), 14);
    }
    // A failed EXPECT does not leave the test, so the settings are restored after a wrong row too.
    FormatSettings() = saved;
}

TEST(CellFormats, UsedColours)
{
    TGlobals g;
    TWbFormat f;
    f.Font.ColorIndex = 30;
    f.Borders.Left = {fbs_Thin, 3};
    f.Borders.Right = {fbs_None, 4};  // not drawn
    f.FillPattern = {2, 5, 6};        // solid: no background
    TXFRecordList xfs;
    xfs.Add(std::make_unique<TXFRecord>(f, g.Fonts, g.Formats));
    // Pattern 4 is not solid, so foreground 7 and background 8 both count; the left border 3 is
    // still set from before.
    f.FillPattern = {4, 7, 8};
    f.Font.ColorIndex = 100;  // beyond the array: skipped
    xfs.Add(std::make_unique<TXFRecord>(f, g.Fonts, g.Formats));
    std::vector<bool> used;
    // 57 entries cover the palette indexes 1 to 56, with slot 0 unused by them.
    xfs.GetUsedColors(57, g.Fonts, used);
    std::vector<Integer> marked;
    for (Integer i = 0; i < 57; i++)
        if (used[i]) marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<Integer>{3, 5, 7, 8, 30}));

    // Fill codes of a file below the first palette entry or past the last one
    // read as indexes outside the palette and mark nothing.
    std::vector<Byte> raw(20, 0);
    SetLongWord(raw, 14, std::uint32_t(3) << 26);  // a pattern: both colours count
    // Two 7-bit codes share this word: 2 - 7 gives foreground -5, and 127 - 7 gives background
    // 120.
    SetWord(raw, 18, static_cast<Word>(2 | (127 << 7)));
    TXFRecordList fromFile;
    fromFile.Add(std::make_unique<TXFRecord>(0x00E0, raw));
    EXPECT_EQ(fromFile.Items(0)->CellFgColorIndex(), -5);
    EXPECT_EQ(fromFile.Items(0)->CellBgColorIndex(), 120);
    // The vector still holds the marks of the first list, so the call must clear it before
    // marking. Font 0 is the one added first, with colour 30.
    fromFile.GetUsedColors(57, g.Fonts, used);
    marked.clear();
    for (Integer i = 0; i < 57; i++)
        if (used[i]) marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<Integer>{30}));  // only the colour of font 0
}

TEST(Palette, StandardColoursAndIndexChecks)
{
    TPaletteRecord p;
    // Two bytes of count and 56 colours of four bytes: 2 + 224 = 226.
    EXPECT_EQ(p.DataSize(), 226);
    EXPECT_EQ(p.GetCount(), 56);
    EXPECT_EQ(p.GetColor(2), 0x0000FFu);  // red, stored as red, green, blue, 0
    // Entry 2 starts at 2 + 4 * 2 = 10, and its first byte is the red part, which a colour value
    // holds in its lowest byte.
    EXPECT_EQ(p.Data[2 + 4 * 2], 0xFF);
    EXPECT_EQ(p.GetColor(55), StandardPalette(55));
    p.SetColor(0, 0x123456);
    EXPECT_EQ(p.GetColor(0), 0x123456u);
    for (Integer bad : {-1, 56}) {
        try {
            p.GetColor(bad);
            // Unlike FAIL, this does not return, so the other bad index is still tried.
            ADD_FAILURE();
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), ErrXlsIndexOutBounds);
            EXPECT_NE(e.Message().find("Palette Color Index"), std::string::npos);
        }
    }
    EXPECT_THROW(StandardPalette(56), EExcelException);
    // A count larger than the data is refused when read.
    EXPECT_THROW(TPaletteRecord(0x0092, TRecordData{56, 0, 1, 2, 3, 0}), EExcelException);
}

// The lookup by content answers the first equal record whatever changed the
// list: additions, replacements, deletions, a clear, a record changed in place.
TEST(CellFormats, LookupFindsTheFirstEqualRecordAfterEveryChange)
{
    TGlobals g;
    TXFRecordList xfs;
    TWbFormat a = SampleFormat(), b = SampleFormat();
    b.Rotation = 45;
    // Every record is built over the same two lists, so equal formats get equal indexes and thus
    // equal bytes.
    auto xf = [&](const TWbFormat& F) { return std::make_unique<TXFRecord>(F, g.Fonts, g.Formats); };
    auto find = [&](const TWbFormat& F) {
        // The -2 is a marker: a result of -1 must have been written by the search itself.
        Integer i = -2;
        xfs.FindFormat(*xf(F), i);
        return i;
    };
    EXPECT_EQ(find(a), -1);
    xfs.Add(xf(a));
    xfs.Add(xf(b));
    xfs.Add(xf(a));
    EXPECT_EQ(find(a), 0);
    EXPECT_EQ(find(b), 1);
    xfs.SetItem(0, xf(b));  // now b, b, a
    EXPECT_EQ(find(b), 0);
    EXPECT_EQ(find(a), 2);
    xfs.Delete(0);  // b, a
    EXPECT_EQ(find(a), 1);
    // This writes straight into the record's bytes without going through the list, so the search
    // must not trust an index made before the change.
    SetWord(xfs.Items(1)->Data, 18, 0x1234);  // a changed in place
    EXPECT_EQ(find(a), -1);
    xfs.Insert(0, xf(a));  // a, b, a'
    EXPECT_EQ(find(a), 0);
    xfs.Clear();
    xfs.Add(xf(b));
    EXPECT_EQ(find(a), -1);
    EXPECT_EQ(find(b), 0);

    // Fonts: an equal font is the same index, after a replacement too.
    TWbFont f1, f2;
    f1.Name = "One";
    f2.Name = "Two";
    EXPECT_EQ(g.Fonts.AddFont(f1), g.Fonts.AddFont(f1));
    const Integer first = g.Fonts.AddFont(f1);
    const Integer second = g.Fonts.AddFont(f2);
    EXPECT_NE(first, second);
    // ListIndex turns the font index into a list position, which differ once the skipped 4 is
    // passed. After this, both records hold the font "Two".
    g.Fonts.SetItem(g.Fonts.ListIndex(first), std::make_unique<TFontRecord>(f2));
    EXPECT_EQ(g.Fonts.AddFont(f2), first);  // the earlier of the two equal records
}

}  // namespace cell_formats_test
