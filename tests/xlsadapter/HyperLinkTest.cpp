// Hyperlink records: the parts of each link kind, damaged links, tool tips,
// and links moving with inserted, copied and deleted rows and columns.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "RecordBytes.h"
#include "UXlsHyperLink.h"

namespace hyper_link_test {

using recordbytes::Bytes;
using recordbytes::Written;

namespace {

// With both indexes 0 the inserted or deleted cells lie on the same sheet as the links, so the
// links follow. RowsAndColumnsMoveLinks sets FormulaSheet to 1 for its last case, and then no link
// moves.
TSheetInfo Own()
{
    TSheetInfo info;
    info.InsSheet = 0;
    info.FormulaSheet = 0;
    return info;
}

// The defaults leave the optional parts empty, and an empty part comes back empty from
// GetProperties. A link without a Tip gets no hint record.
THyperLink Link(THyperLinkType Type, const std::string& Target, const std::string& Description = "",
                const std::string& Location = "", const std::string& Tip = "", const std::string& Frame = "")
{
    THyperLink h;
    h.LinkType = Type;
    h.Target = Target;
    h.Description = Description;
    h.Location = Location;
    h.ScreenTip = Tip;
    h.Frame = Frame;
    return h;
}

// The arguments come as top, left, bottom, right, but the aggregate is filled as left, top, right,
// bottom. Keep the swap here, or rows and columns trade places in every test below.
TXlsCellRange Range(Integer Top, Integer Left, Integer Bottom, Integer Right)
{
    return TXlsCellRange{Left, Top, Right, Bottom};
}

void ExpectRange(const THLinkRecord& L, Integer Top, Integer Left, Integer Bottom, Integer Right)
{
    EXPECT_EQ(L.FirstRow(), Top);
    EXPECT_EQ(L.FirstCol(), Left);
    EXPECT_EQ(L.LastRow(), Bottom);
    EXPECT_EQ(L.LastCol(), Right);
}

// Pos is a byte offset and Count a number of 16-bit characters: Pos 36 with Count 3 reads the
// bytes 36 to 41. A closing zero is included only if Count covers it.
std::u16string Chars(const Bytes& B, size_t Pos, size_t Count)
{
    std::u16string s;
    for (size_t i = 0; i < Count; i++) s.push_back(static_cast<char16_t>(GetWord(B, Pos + 2 * i)));
    return s;
}

}  // namespace

TEST(HyperLink, UrlWithNameAndLocationHasItsPartsInOrder)
{
    // The first 32 bytes are the head: the cell range in 0 to 7, a class id in 8 to 23, the stream
    // version at 24 and the option flags at 28. The parts follow, here at 32 (name), 42 (moniker),
    // 58 (URL length) and 86 (location).
    THLinkRecord l(Range(1, 2, 3, 4), Link(hl_URL, "http://a.b/", "Go", "Sheet1!A1"));
    const Bytes d(l.Data.begin(), l.Data.end());
    EXPECT_EQ(l.OptionFlags(), 0x1F);
    EXPECT_EQ(GetLongWord(d, 24), 2u);  // stream version
    EXPECT_EQ(d[8], 0xD0);
    EXPECT_EQ(d[23], 0x0B);
    size_t pos = 32;
    EXPECT_EQ(GetLongWord(d, pos), 3u);  // "Go" and its zero
    // The explicit length 3 keeps the zero in the expected string; built from the literal alone it
    // would stop after "Go".
    EXPECT_EQ(Chars(d, pos + 4, 3), std::u16string(u"Go\0", 3));
    pos += 4 + 6;
    EXPECT_EQ(d[pos], 0xE0);  // the URL moniker's class id
    pos += 16;
    // The URL's length counts bytes, 11 characters and a zero at two bytes each, or 24. The name
    // and the location count characters instead, so the 9 characters of "Sheet1!A1" are stored as
    // 10.
    EXPECT_EQ(GetLongWord(d, pos), 2u * 12);
    EXPECT_EQ(Chars(d, pos + 4, 11), u"http://a.b/");
    pos += 4 + 24;
    EXPECT_EQ(GetLongWord(d, pos), 10u);
    EXPECT_EQ(Chars(d, pos + 4, 9), u"Sheet1!A1");
    // 86 + 4 + 20 is 110, the whole record: nothing may trail the last part.
    EXPECT_EQ(pos + 4 + 20, d.size());
    EXPECT_TRUE(l.IsUrl());
    EXPECT_EQ(l.Hint(), nullptr);
}

TEST(HyperLink, EveryKindReadsBackAsWritten)
{
    // Each link leaves out different optional parts, so a part that is written but not flagged, or
    // read in the wrong order, shifts what follows it and shows up as a wrong string.
    const std::vector<THyperLink> links = {
        Link(hl_URL, "https://example.com/path?q=1"),
        Link(hl_URL, "mailto:a@b.c", "Mail", "", "Send a note"),
        Link(hl_LocalFile, "..\\..\\data\\file.xls"),
        Link(hl_LocalFile, "C:\\Docs\\換気.xls", "", "Sheet2!B3"),
        Link(hl_LocalFile, "report.xls", "Report", "", "", "_blank"),
        Link(hl_UNC, "\\\\server\\share\\a.xls", "Share"),
        Link(hl_CurrentWorkbook, "", "Here", "Sheet1!C5", "jump"),
    };
    for (const THyperLink& h : links) {
        SCOPED_TRACE(h.Target + "|" + h.Location);
        THLinkRecord l(Range(0, 0, 0, 0), h);
        // The properties are parsed back out of the record's bytes, so this checks the writer and
        // the reader against each other. The tests on fixed offsets check the layout itself.
        const THyperLink back = l.GetProperties();
        EXPECT_EQ(back.LinkType, h.LinkType);
        EXPECT_EQ(back.Target, h.Target);
        EXPECT_EQ(back.Description, h.Description);
        EXPECT_EQ(back.Location, h.Location);
        EXPECT_EQ(back.ScreenTip, h.ScreenTip);
        EXPECT_EQ(back.Frame, h.Frame);
        // At most one of the three questions is true. For a link into the current workbook all
        // three are false.
        EXPECT_EQ(l.IsUrl(), h.LinkType == hl_URL);
        EXPECT_EQ(l.IsFile(), h.LinkType == hl_LocalFile);
        EXPECT_EQ(l.IsUNC(), h.LinkType == hl_UNC);
    }
}

TEST(HyperLink, RelativeFileKeepsItsParentStepsApart)
{
    THLinkRecord l(Range(0, 0, 0, 0), Link(hl_LocalFile, "..\\..\\data\\file.xls"));
    const Bytes d(l.Data.begin(), l.Data.end());
    EXPECT_EQ(l.OptionFlags(), 0x01);
    size_t pos = 32;
    EXPECT_EQ(d[pos], 0x03);
    EXPECT_EQ(d[pos + 15], 0x46);
    pos += 16;
    // The leading "..\" steps are taken off the path and kept as a count, so only "data\file.xls"
    // is stored as text. Its length of 14 is 13 bytes and the closing zero.
    EXPECT_EQ(GetWord(d, pos), 2);  // parent steps
    EXPECT_EQ(GetLongWord(d, pos + 2), 14u);
    EXPECT_EQ(std::string(d.begin() + pos + 6, d.begin() + pos + 6 + 13), "data\\file.xls");
    EXPECT_EQ(d[pos + 6 + 13], 0);
    pos += 6 + 14;
    EXPECT_EQ(GetLongWord(d, pos), 0xDEADFFFFu);
    pos += 24;
    // The path fits in 8-bit characters, so the long that gives the size of the Unicode part is 0
    // and ends the record at 92 + 4 = 96 bytes.
    EXPECT_EQ(GetLongWord(d, pos), 0u);  // no Unicode part
    EXPECT_EQ(pos + 4, d.size());

    THLinkRecord wide(Range(0, 0, 0, 0), Link(hl_LocalFile, "..\\換気.xls"));
    const Bytes w(wide.Data.begin(), wide.Data.end());
    // Head, class id, parent steps, path length, 8-bit path and the 24 bytes after it come to 85.
    // The path takes 7 bytes because each of its 6 characters, the two Japanese ones included,
    // counts as one byte, plus the zero.
    const size_t u = 32 + 16 + 2 + 4 + 7 + 24;
    // The outer size is 18: a long with the text's byte count, a word, and 12 bytes of text.
    // Unlike the 8-bit path, this text has no closing zero in its count.
    EXPECT_EQ(GetLongWord(w, u), 2u * 6 + 6);
    EXPECT_EQ(GetLongWord(w, u + 4), 12u);
    EXPECT_EQ(GetWord(w, u + 8), 3);
    EXPECT_EQ(Chars(w, u + 10, 6), u"換気.xls");
}

TEST(HyperLink, DamagedLinksRaiseOnQueryAndSaveUnchanged)
{
    // Each case damages the link of a URL named "ab" with a location "L".
    THLinkRecord good(Range(0, 0, 0, 0), Link(hl_URL, "x", "ab", "L"));
    const Bytes base(good.Data.begin(), good.Data.end());
    struct TCase {
        const char* name;
        size_t pos;      // word or long to change
        std::uint32_t value;
        bool isLong;
        size_t cutTo;    // 0: keep the length
    };
    // Offsets follow the good link: name count at 32, moniker at 42, URL length at 58, location
    // count at 66. A count of 0 is invalid because the count includes the closing zero. 0x7FFFFFFF
    // characters doubled is 0xFFFFFFFE bytes, which is -2 as a signed 32-bit number, so a signed
    // bounds check would let it through.
    const std::vector<TCase> cases = {
        {"display name count 0", 32, 0, true, 0},
        {"display name count past the end", 32, 0x7FFFFFFF, true, 0},
        {"URL length past the end", 32 + 10 + 16, 5000, true, 0},
        {"location count 0", 32 + 10 + 16 + 4 + 4, 0, true, 0},
        {"unknown moniker class", 32 + 10, 0x1234, false, 0},
        {"cut inside the location", 0, 0, false, base.size() - 3},
        {"cut inside the head", 0, 0, false, 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes d = base;
        if (c.cutTo) d.resize(c.cutTo);
        else if (c.isLong) SetLongWord(d, c.pos, c.value);
        else SetWord(d, c.pos, static_cast<Word>(c.value));
        // Building the record from raw bytes must not parse the link, so a workbook with a damaged
        // link still loads. The error comes only when the properties are asked for.
        THLinkRecord l(0x01B8, TRecordData(d));
        try {
            l.GetProperties();
            FAIL() << "parsed";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), "Error reading Excel records. File invalid");
        }
        // The kind questions answer false for a link that cannot be parsed; they do not raise.
        EXPECT_FALSE(l.IsUrl());
        TMemoryStream s;
        l.SaveToStream(s, false);
        const Bytes out = Written(s);
        // The 4 extra bytes are the record header, its id and size. The damaged bytes go out
        // exactly as they came in, with no repair and no second record.
        ASSERT_EQ(out.size(), d.size() + 4);
        EXPECT_EQ(Bytes(out.begin() + 4, out.end()), d);
    }
    // A file moniker whose 8-bit path claims no zero byte, or a Unicode part too small.
    THLinkRecord file(Range(0, 0, 0, 0), Link(hl_LocalFile, "a.xls"));
    Bytes f(file.Data.begin(), file.Data.end());
    // Offset 50 holds the length of the 8-bit path, after the class id and the word of parent
    // steps. Even an empty path needs 1 for its zero.
    SetLongWord(f, 32 + 16 + 2, 0);
    EXPECT_THROW(THLinkRecord(0x01B8, TRecordData(f)).GetProperties(), EExcelException);
    Bytes g(file.Data.begin(), file.Data.end());
    // The last long of this link is the size of its Unicode part, 0 for a plain path. Set to 3, it
    // is smaller than the 6 bytes of count and word that such a part begins with, though those
    // bytes are really there.
    SetLongWord(g, g.size() - 4, 3);
    g.insert(g.end(), {2, 0, 0, 0, 3, 0});
    EXPECT_THROW(THLinkRecord(0x01B8, TRecordData(g)).GetProperties(), EExcelException);
    // Too short even for the range is not a link.
    EXPECT_THROW(THLinkRecord(0x01B8, TRecordData(Bytes(6, 0))), EExcelException);
}

TEST(HyperLink, ToolTipFollowsTheLink)
{
    THLinkRecord l(Range(4, 1, 6, 2), Link(hl_URL, "http://t/", "", "", "Tip"));
    ASSERT_NE(l.Hint(), nullptr);
    TMemoryStream s;
    l.SaveToStream(s, false);
    // TotalSize has to count the tool tip's record and both headers, or the size announced for the
    // sheet would differ from what is written.
    EXPECT_EQ(s.Size(), l.TotalSize());
    const auto recs = recordbytes::Records(Written(s));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].Id, 0x0800);
    EXPECT_EQ(recs[1].Data.size(), 2u * 3 + 12);
    EXPECT_EQ(GetWord(recs[1].Data, 0), 0x0800);
    // The tool tip repeats the link's range as first row, last row, first column, last column: 4,
    // 6, 1, 2 for Range(4, 1, 6, 2).
    EXPECT_EQ(GetWord(recs[1].Data, 2), 4);
    EXPECT_EQ(GetWord(recs[1].Data, 4), 6);
    EXPECT_EQ(GetWord(recs[1].Data, 6), 1);
    EXPECT_EQ(GetWord(recs[1].Data, 8), 2);

    // Read back through the record factory, the tool tip is the link's hint.
    s.SetPosition(4);
    // LoadRecord takes the header from its caller, so the stream already stands at 4, on the data
    // of the first record.
    auto back = LoadRecord(s, {recs[0].Id, static_cast<Word>(recs[0].Data.size())});
    auto* link = dynamic_cast<THLinkRecord*>(back.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetProperties().ScreenTip, "Tip");
    // The loader also reads the tool tip record behind the link; left in the stream, it would be
    // taken for a record of its own.
    EXPECT_EQ(s.Position(), s.Size());

    // Properties without a tip remove the hint the link had.
    l.SetProperties(Link(hl_URL, "http://t/"));
    EXPECT_EQ(l.Hint(), nullptr);
    l.AddHint(std::make_unique<TScreenTipRecord>(u"again"));
    EXPECT_EQ(l.GetProperties().ScreenTip, "again");
}

TEST(HyperLink, ListSortsOnSave)
{
    THLinkList list;
    // Added out of order on purpose, with two links in row 2 to show that the column decides
    // between equal rows.
    for (auto [row, col] : std::vector<std::pair<int, int>>{{5, 1}, {2, 7}, {2, 3}, {0, 9}})
        list.Add(std::make_unique<THLinkRecord>(Range(row, col, row, col), Link(hl_URL, "u")));
    TMemoryStream s;
    list.SaveToStream(s);
    EXPECT_EQ(s.Size(), list.TotalSize());
    std::vector<std::pair<int, int>> order;
    // The left column is the word at 4, because the word at 2 is the last row.
    for (const auto& r : recordbytes::Records(Written(s))) order.emplace_back(GetWord(r.Data, 0), GetWord(r.Data, 4));
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 9}, {2, 3}, {2, 7}, {5, 1}}));

    TMemoryStream part;
    list.SaveRangeToStream(part, Range(1, 0, 3, 5));
    EXPECT_EQ(part.Size(), list.TotalRangeSize(Range(1, 0, 3, 5)));
    // Rows 1 to 3 and columns 0 to 5 hold only the link at (2, 3). The one at (2, 7) is in a
    // fitting row but too far right.
    EXPECT_EQ(recordbytes::Records(Written(part)).size(), 1u);
}

// Links of one list copied into another (or the same) list: only those wholly
// inside the range, moved by the offsets, each a copy of its own with its tool
// tip; a copy that would leave the sheet adds nothing at all.
TEST(HyperLink, CopyObjectsFromTakesLinksInsideTheRange)
{
    THLinkList source;
    source.Add(std::make_unique<THLinkRecord>(Range(2, 1, 2, 1), Link(hl_URL, "http://a/", "", "", "tip a")));
    source.Add(std::make_unique<THLinkRecord>(Range(3, 2, 4, 3), Link(hl_CurrentWorkbook, "", "", "Sheet1!A1")));
    source.Add(std::make_unique<THLinkRecord>(Range(4, 3, 6, 3), Link(hl_URL, "http://partly/")));  // runs out
    source.Add(std::make_unique<THLinkRecord>(Range(9, 0, 9, 0), Link(hl_URL, "http://outside/")));
    const TXlsCellRange block = Range(1, 0, 5, 4);

    THLinkList dest;
    dest.Add(std::make_unique<THLinkRecord>(Range(0, 0, 0, 0), Link(hl_URL, "http://kept/")));
    // Offsets are added to both corners: (2, 1) goes to (12, 6), and rows 3 to 4 with columns 2 to
    // 3 go to rows 13 to 14 and columns 7 to 8.
    dest.CopyObjectsFrom(source, block, 10, 5);
    ASSERT_EQ(dest.Count(), 3);
    ExpectRange(*dest.Items(1), 12, 6, 12, 6);
    ExpectRange(*dest.Items(2), 13, 7, 14, 8);
    EXPECT_EQ(dest.Items(1)->GetProperties().Target, "http://a/");
    EXPECT_EQ(dest.Items(1)->GetProperties().ScreenTip, "tip a");
    EXPECT_EQ(dest.Items(2)->GetProperties().Location, "Sheet1!A1");
    // Copies of their own: changing one leaves the source alone.
    dest.Items(1)->SetProperties(Link(hl_URL, "http://changed/"));
    EXPECT_EQ(source.Items(0)->GetProperties().Target, "http://a/");
    ExpectRange(*source.Items(0), 2, 1, 2, 1);

    // Within the same list, the copies come after what was there.
    source.CopyObjectsFrom(source, block, 0, 10);
    // The list is read while it grows. Only the two links inside the block are copied, so 4
    // becomes 6.
    ASSERT_EQ(source.Count(), 6);
    ExpectRange(*source.Items(4), 2, 11, 2, 11);
    ExpectRange(*source.Items(5), 3, 12, 4, 13);

    // The second link would pass the last row: nothing is added.
    THLinkList none;
    try {
        // The first link would still fit, 2 + 65533 = 65535, but the second would start at 3 +
        // 65533 = 65536. The links must all be checked before the first is added, or one copy
        // would stay behind.
        none.CopyObjectsFrom(source, block, 65533, 0);
        FAIL() << "copied off the sheet";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    }
    EXPECT_EQ(none.Count(), 0);
    // Negative offsets are refused the same way: the first link's column would be 1 - 2 = -1.
    EXPECT_THROW(none.CopyObjectsFrom(source, block, 0, -2), EExcelException);
    EXPECT_EQ(none.Count(), 0);
}

TEST(HyperLink, RowsAndColumnsMoveLinks)
{
    const TSheetInfo own = Own();
    const TXlsCellRange allCols = Range(0, 0, 0, 255);
    struct TCase {
        const char* name;
        std::function<void(THLinkList&)> change;
        std::vector<std::array<int, 4>> expected;  // top, left, bottom, right, in list order
    };
    // Whole rows span columns 0 to 255 and whole columns rows 0 to 65535, the limits of an xls
    // sheet.
    auto rowsOf = [](Integer First, Integer Last) { return Range(First, 0, Last, 255); };
    auto colsOf = [](Integer First, Integer Last) { return Range(0, First, 65535, Last); };
    // The links start as a in rows 1 to 2, b in rows 3 to 5 and c in rows 2 to 4. Two rows
    // inserted at 3 push b to 5 to 7 but stretch c, which spans the insertion point, to 2 to 6.
    // Copying rows 3 to 5 three times to row 0 first moves everything down by 9, then appends
    // copies of b at 0, 3 and 6; c is only partly inside and is never copied.
    const std::vector<TCase> cases = {
        {"insert 2 rows at 3", [&](THLinkList& l) { l.InsertAndCopyRange(rowsOf(3, 3), 3, 0, 2, 0, own, false); },
         {{1, 1, 2, 2}, {5, 1, 7, 1}, {2, 4, 6, 4}}},
        {"insert 1 column at 1", [&](THLinkList& l) { l.InsertAndCopyRange(colsOf(1, 1), 0, 1, 0, 1, own, false); },
         {{1, 2, 2, 3}, {3, 2, 5, 2}, {2, 5, 4, 5}}},
        {"copy rows 3..5 once to row 10 (×1)",
         [&](THLinkList& l) { l.InsertAndCopyRange(rowsOf(3, 5), 10, 0, 1, 0, own); },
         {{1, 1, 2, 2}, {3, 1, 5, 1}, {2, 4, 4, 4}, {10, 1, 12, 1}}},
        {"copy row 3..5 three times above themselves",
         [&](THLinkList& l) { l.InsertAndCopyRange(rowsOf(3, 5), 0, 0, 3, 0, own); },
         {{10, 1, 11, 2}, {12, 1, 14, 1}, {11, 4, 13, 4}, {0, 1, 2, 1}, {3, 1, 5, 1}, {6, 1, 8, 1}}},
        {"delete rows 3..5: the whole link goes, another shrinks",
         [&](THLinkList& l) { l.DeleteRange(rowsOf(3, 5), 1, 0, own); }, {{1, 1, 2, 2}, {2, 4, 2, 4}}},
        {"delete row 1: a link ending below keeps its rows",
         [&](THLinkList& l) { l.DeleteRange(rowsOf(1, 1), 1, 0, own); }, {{1, 1, 1, 2}, {2, 1, 4, 1}, {1, 4, 3, 4}}},
        {"delete column 4", [&](THLinkList& l) { l.DeleteRange(colsOf(4, 4), 0, 1, own); },
         {{1, 1, 2, 2}, {3, 1, 5, 1}}},
        {"another sheet changes nothing",
         [&](THLinkList& l) {
             // A changed copy of own: only the sheet of the links differs, so the rows that would
             // have hit all three links leave them alone.
             TSheetInfo other = own;
             other.FormulaSheet = 1;
             l.DeleteRange(rowsOf(0, 9), 1, 0, other);
         },
         {{1, 1, 2, 2}, {3, 1, 5, 1}, {2, 4, 4, 4}}},
    };
    (void)allCols;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        THLinkList list;
        list.Add(std::make_unique<THLinkRecord>(Range(1, 1, 2, 2), Link(hl_URL, "a")));
        list.Add(std::make_unique<THLinkRecord>(Range(3, 1, 5, 1), Link(hl_URL, "b")));
        list.Add(std::make_unique<THLinkRecord>(Range(2, 4, 4, 4), Link(hl_URL, "c")));
        c.change(list);
        // Has to stop the test on a wrong count, since the loop indexes expected by the list's own
        // count.
        ASSERT_EQ(list.Count(), Integer(c.expected.size()));
        for (Integer i = 0; i < list.Count(); i++) {
            SCOPED_TRACE(i);
            ExpectRange(*list.Items(i), c.expected[i][0], c.expected[i][1], c.expected[i][2], c.expected[i][3]);
        }
    }
}

TEST(HyperLink, MovesPastTheSheetAreRefusedWhole)
{
    const TSheetInfo own = Own();
    THLinkList list;
    list.Add(std::make_unique<THLinkRecord>(Range(10, 0, 10, 0), Link(hl_URL, "a")));
    list.Add(std::make_unique<THLinkRecord>(Range(65000, 0, 65535, 250), Link(hl_URL, "b")));
    try {
        // One row inserted at 5 would take the first link to row 11, which is fine, but the second
        // from 65535 to 65536.
        list.InsertAndCopyRange(Range(5, 0, 5, 255), 5, 0, 1, 0, own);
        FAIL() << "moved";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    }
    ExpectRange(*list.Items(0), 10, 0, 10, 0);  // the first link did not move either
    ExpectRange(*list.Items(1), 65000, 0, 65535, 250);
    // The second link ends in column 250, so 6 new columns before it would make 256, and 5 make
    // 255, the last column. The check itself moves nothing.
    EXPECT_THROW(list.CheckInsertAndCopyRange(Range(0, 3, 65535, 3), 0, 3, 0, 6, own), EExcelException);
    EXPECT_NO_THROW(list.CheckInsertAndCopyRange(Range(0, 3, 65535, 3), 0, 3, 0, 5, own));
    ExpectRange(*list.Items(1), 65000, 0, 65535, 250);

    THLinkRecord l(Range(0, 0, 0, 0), Link(hl_URL, "a"));
    EXPECT_THROW(l.Offset(-1, 0), EExcelException);
    EXPECT_THROW(l.Offset(0, 256), EExcelException);
    // Landing on exactly (3, 4) also shows that the two refused offsets left the link at (0, 0).
    l.Offset(3, 4);
    ExpectRange(l, 3, 4, 3, 4);
    EXPECT_THROW(l.SetCellRange(Range(0, 0, 65536, 0)), EExcelException);
    // A target too long to store is refused before the old link is touched, so "a" is still there
    // afterwards.
    EXPECT_THROW(l.SetProperties(Link(hl_URL, std::string(5000, 'x'))), EExcelException);
    EXPECT_EQ(l.GetProperties().Target, "a");
}

// Links and text objects with bytes changed at random (fixed seed): reading
// them either works or raises the engine's own error, never reads outside.
TEST(HyperLink, MutatedRecordsOnlyRaise)
{
    std::mt19937 rng(27);
    const std::vector<THyperLink> seeds = {
        Link(hl_URL, "http://a.b/c", "Name", "Sheet1!A1", "", "_top"),
        Link(hl_LocalFile, "..\\x\\換気.xls", "File"),
        Link(hl_UNC, "\\\\s\\t\\u.xls", "", "B2"),
        Link(hl_CurrentWorkbook, "", "Here", "Sheet2!C3"),
    };
    Integer parsed = 0, refused = 0;
    for (int round = 0; round < 4000; round++) {
        THLinkRecord base(Range(0, 0, 0, 0), seeds[round % seeds.size()]);
        Bytes d(base.Data.begin(), base.Data.end());
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; e++) {
            const unsigned kind = rng() % 3;
            // Bytes from 8 on are changed, so the range stays intact. The size test also keeps the
            // modulus from being zero.
            if (kind == 0 && d.size() > 8) d[8 + rng() % (d.size() - 8)] = static_cast<Byte>(rng());
            // Gives a length from 8 up to the current one: the data never grows, and never gets
            // too short for the constructor, which stands outside the try.
            if (kind == 1) d.resize(8 + rng() % (d.size() - 7));
            // Replaces the option flags with random low bits, so the parser looks for parts that
            // are missing or skips ones that are there.
            if (kind == 2 && d.size() >= 32) SetLongWord(d, 28, rng() & 0x1FF);
        }
        THLinkRecord l(0x01B8, TRecordData(d));
        try {
            l.GetProperties();
            parsed++;
        } catch (const EExcelException&) {
            refused++;
        }
    }
    // Both outcomes must occur, or the edits were too weak or too harsh to exercise the parser.
    // Any other exception type escapes the catch and fails the test.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace hyper_link_test
