#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes.h"
#include "Uxlssst.h"

namespace shared_string_test {

namespace {

using Bytes = std::vector<Byte>;

struct TRecordBytes {
    Word Id;
    Bytes Data;
};

// Splits a written stream into its records.
std::vector<TRecordBytes> Records(const TMemoryStream& S)
{
    const auto* p = static_cast<const Byte*>(S.Memory());
    std::vector<TRecordBytes> out;
    Int64 pos = 0;
    while (pos + 4 <= S.Size()) {
        const Word id = static_cast<Word>(p[pos] | (p[pos + 1] << 8));
        const Word size = static_cast<Word>(p[pos + 2] | (p[pos + 3] << 8));
        out.push_back({id, Bytes(p + pos + 4, p + pos + 4 + size)});
        pos += 4 + size;
    }
    EXPECT_EQ(pos, S.Size());
    return out;
}

// Loads a written SST back into a new table through the record factory.
std::vector<WideString> ReadBack(const TMemoryStream& Written)
{
    TMemoryStream in;
    in.WriteBuffer(Written.Memory(), Written.Size());
    in.SetPosition(0);
    Byte raw[4];
    in.ReadBuffer(raw, 4);
    auto rec = LoadRecord(in, TRecordHeader{GetWord(raw, 0), GetWord(raw, 2)});
    auto* sst = dynamic_cast<TSSTRecord*>(rec.get());
    EXPECT_NE(sst, nullptr);
    TSST table;
    table.Load(*sst);
    std::vector<WideString> texts;
    for (Integer i = 0; i < table.Count(); i++) texts.push_back(table.GetValue(table.Items(i)));
    return texts;
}

}  // namespace

TEST(SharedStrings, EqualTextsShareOneEntry)
{
    TSST sst;
    const Integer a = sst.AddString(u"abc");
    const Integer b = sst.AddString(u"abc");
    EXPECT_EQ(a, b);
    EXPECT_EQ(sst.Count(), 1);
    EXPECT_EQ(sst.Refs(a), 2);
    const Integer rich = sst.AddString(u"abc", {{0, 5}});
    EXPECT_NE(rich, a);
    EXPECT_EQ(sst.Count(), 2);
    EXPECT_EQ(sst.GetRuns(rich).size(), 1u);
    EXPECT_EQ(sst.GetValue(rich), u"abc");

    // Adding an existing text again does not grow the pool.
    const Integer before = sst.SSTRecordSize();
    sst.AddString(u"abc");
    EXPECT_EQ(sst.SSTRecordSize(), before);
    EXPECT_EQ(sst.Refs(a), 3);
}

TEST(SharedStrings, Utf8TextsShareTheEntryOfTheirUtf16Form)
{
    struct TCase {
        std::string Utf8;
        WideString Utf16;
        bool Wide;
    };
    const TCase cases[] = {
        {"abc", u"abc", false},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", false},  // Latin-1 stays one byte a character
        {"\xE6\xB5\xB4\xE5\xAE\xA4" "12", u"\u6D74\u5BA4" "12", true},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},  // beyond the BMP: a surrogate pair
        {"a\xFF" "b", u"a\uFFFD" "b", true},              // an invalid byte
        {"", u"", false},
    };
    TSST sst;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Utf8);
        const Integer fromUtf16 = sst.AddString(c.Utf16);
        const Integer count = sst.Count();
        const Integer fromUtf8 = sst.AddUtf8(c.Utf8);
        EXPECT_EQ(fromUtf8, fromUtf16);
        EXPECT_EQ(sst.Count(), count);
        EXPECT_EQ(sst.Refs(fromUtf8), 2u);
        EXPECT_EQ(sst.GetValue(fromUtf8), c.Utf16);
        EXPECT_EQ(sst.GetEntry(fromUtf8)[TSST::EntryString + 2] & 1, c.Wide ? 1 : 0);
    }
    // A text first met as UTF-8 is found again from UTF-16.
    const Integer added = sst.AddUtf8("\xE7\x8E\x84\xE9\x96\xA2");
    EXPECT_EQ(sst.AddString(u"\u7384\u95A2"), added);
}

TEST(SharedStrings, EmptyTableSizes)
{
    TSST sst;
    TMemoryStream out;
    sst.SaveToStream(out);
    const auto recs = Records(out);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].Id, 0x00FC);
    EXPECT_EQ(recs[0].Data, Bytes(8, 0));
    EXPECT_EQ(recs[1].Id, 0x00FF);
    EXPECT_EQ(recs[1].Data, (Bytes{8, 0}));
    EXPECT_EQ(sst.TotalSize(), out.Size());
}

TEST(SharedStrings, ThousandStringsMakeBucketsOfEight)
{
    TSST sst;
    for (int i = 0; i < 1000; i++) {
        const std::string s = "text " + std::to_string(i);
        sst.AddString(WideString(s.begin(), s.end()));
    }
    sst.Sort();
    TMemoryStream out;
    sst.SaveToStream(out);
    EXPECT_EQ(sst.TotalSize(), out.Size());
    const auto recs = Records(out);
    const TRecordBytes& ext = recs.back();
    ASSERT_EQ(ext.Id, 0x00FF);
    EXPECT_EQ(GetWord(ext.Data, 0), 8);
    EXPECT_EQ(ext.Data.size(), 2u + 125 * 8);
    EXPECT_EQ(sst.ExtSSTRecordSize(), 125 * 8 + 6);

    // Each bucket points at its first string: stream position and offset in its record.
    const auto* base = static_cast<const Byte*>(out.Memory());
    for (int b = 0; b < 125; b += 31) {
        const Integer offset = sst.Items(b * 8);
        const std::uint32_t pos = GetLongWord(ext.Data, 2 + b * 8);
        EXPECT_EQ(GetWord(std::span<const Byte>(base + pos, 2), 0), sst.GetValue(offset).size());
        EXPECT_EQ(sst.SavedIndex(offset), static_cast<std::uint32_t>(b * 8));
    }
}

TEST(SharedStrings, LongWideStringIsSplitWithOptionBytes)
{
    TSST sst;
    sst.AddString(WideString(10000, u'風'));
    TMemoryStream out;
    sst.SaveToStream(out);
    const auto recs = Records(out);
    ASSERT_GE(recs.size(), 4u);
    EXPECT_EQ(recs[0].Id, 0x00FC);
    EXPECT_EQ(recs[0].Data.size(), 8223u);  // counts, header and 4,106 characters
    EXPECT_EQ(recs[1].Id, 0x003C);
    EXPECT_EQ(recs[1].Data[0], 0x01);
    EXPECT_EQ(recs[1].Data.size(), 1u + 4111 * 2);
    EXPECT_EQ(recs[2].Data[0], 0x01);
    EXPECT_EQ(recs[2].Data.size(), 1u + (10000 - 4106 - 4111) * 2);
    EXPECT_EQ(ReadBack(out), std::vector<WideString>{WideString(10000, u'風')});
}

TEST(SharedStrings, SixteenBitPartsThatFitInEightBitsAreWrittenNarrow)
{
    TSST sst;
    // A 16-bit string: the first 9,000 characters are Latin-1, the rest are not.
    WideString text(9000, u'e');
    text += WideString(100, u'表');
    sst.AddString(text);
    TMemoryStream out;
    sst.SaveToStream(out);
    const auto recs = Records(out);
    // The first part is written 8-bit: the string's own option byte says so.
    EXPECT_EQ(recs[0].Data[10] & 1, 0);
    EXPECT_EQ(recs[0].Data.size(), 8224u);
    EXPECT_EQ(recs[1].Id, 0x003C);
    EXPECT_EQ(ReadBack(out), std::vector<WideString>{text});
}

TEST(SharedStrings, StringHeadersNeverSplit)
{
    TSST sst;
    // In table order: a string that leaves 20 bytes of the first record, then
    // a longer one that would have to start there.
    sst.AddString(WideString(8194, u'b'));
    sst.AddString(WideString(8193, u'a'));
    TMemoryStream out;
    sst.SaveToStream(out);
    const auto recs = Records(out);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].Data.size(), 8u + 3 + 8193);
    EXPECT_EQ(recs[1].Id, 0x003C);
    ASSERT_EQ(recs[1].Data.size(), 3u + 8194);
    EXPECT_EQ(recs[1].Data[0], 0x02);  // the count 8194 first, no option byte before it
    EXPECT_EQ(recs[1].Data[1], 0x20);
    EXPECT_EQ(recs[1].Data[2], 0x00);
    EXPECT_EQ(recs[1].Data[3], 'b');
    EXPECT_EQ(ReadBack(out), (std::vector<WideString>{WideString(8193, u'a'), WideString(8194, u'b')}));
}

TEST(SharedStrings, UnreferencedStringsAreDroppedAndCellsRenumbered)
{
    TSST sst;
    TLabelSSTRecord a(0, 0, 15, &sst), b(1, 0, 15, &sst), c(2, 0, 15, &sst);
    a.SetValue(Variant("alpha"));
    b.SetAsString(u"beta");
    c.SetAsString(u"gamma");
    {
        TLabelSSTRecord gone(3, 0, 15, &sst);
        gone.SetAsString(u"aaa");  // shortest: first in table order
    }
    b.SetAsString(u"gamma");  // "beta" loses its last reference
    sst.Sort();
    sst.FixRefs();
    EXPECT_EQ(sst.Count(), 2);

    TMemoryStream out;
    sst.SaveToStream(out);
    const std::vector<WideString> texts = ReadBack(out);
    ASSERT_EQ(texts.size(), 2u);

    TMemoryStream cells;
    a.SaveToStream(cells, false);
    b.SaveToStream(cells, false);
    const auto recs = Records(cells);
    EXPECT_EQ(texts[GetLongWord(recs[0].Data, 6)], u"alpha");
    EXPECT_EQ(texts[GetLongWord(recs[1].Data, 6)], u"gamma");
}

TEST(SharedStrings, NewStringsAreWrittenInTableOrder)
{
    // A loaded table is sorted; strings added afterwards still go to their
    // place (shorter first, then bytewise), and the cells get those indexes.
    const Bytes str = {4, 0, 0, 'd', 'd', 'd', 'd', 2, 0, 0, 'b', 'b'};
    Bytes data = {2, 0, 0, 0, 2, 0, 0, 0};
    data.insert(data.end(), str.begin(), str.end());
    TSST sst;
    sst.Load(TSSTRecord(0x00FC, data));
    TLabelSSTRecord dddd(0x00FD, Bytes{0, 0, 0, 0, 15, 0, 0, 0, 0, 0});
    TLabelSSTRecord bb(0x00FD, Bytes{1, 0, 0, 0, 15, 0, 1, 0, 0, 0});
    dddd.AttachToSST(&sst);
    bb.AttachToSST(&sst);
    sst.Sort();

    TLabelSSTRecord ccc(2, 0, 15, &sst), a(3, 0, 15, &sst), wide(4, 0, 15, &sst);
    ccc.SetAsString(u"ccc");
    a.SetAsString(u"a");
    wide.SetAsString(u"風");  // 16-bit: a longer entry than "bb"

    const Integer size = sst.SSTRecordSize();
    TMemoryStream out;
    sst.SaveToStream(out);
    EXPECT_EQ(out.Size(), size + sst.ExtSSTRecordSize());
    const std::vector<WideString> texts = ReadBack(out);
    // "風" and "bb" take as many bytes; the smaller count comes first.
    EXPECT_EQ(texts, (std::vector<WideString>{u"a", u"風", u"bb", u"ccc", u"dddd"}));

    TMemoryStream cells;
    for (TLabelSSTRecord* cell : {&dddd, &bb, &ccc, &a, &wide}) cell->SaveToStream(cells, false);
    const auto recs = Records(cells);
    ASSERT_EQ(recs.size(), 5u);
    const std::vector<WideString> expected = {u"dddd", u"bb", u"ccc", u"a", u"風"};
    for (size_t i = 0; i < recs.size(); i++) EXPECT_EQ(texts.at(GetLongWord(recs[i].Data, 6)), expected[i]);
}

TEST(SharedStrings, SavingAnUnreferencedStringIsRefused)
{
    TSST sst;
    {
        TLabelSSTRecord cell(0, 0, 15, &sst);
        cell.SetAsString(u"x");
    }
    TMemoryStream out;
    EXPECT_THROW(sst.SaveToStream(out), Exception);
    sst.FixRefs();
    EXPECT_NO_THROW(sst.SaveToStream(out));
}

TEST(SharedStrings, LoadAttachAndCopyCells)
{
    // SST of two strings: "one" and a wide "二".
    Bytes data = {2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 'o', 'n', 'e', 1, 0, 1, 0x8C, 0x4E};
    TSSTRecord rec(0x00FC, data);
    TSST sst;
    sst.Load(rec);
    ASSERT_EQ(sst.Count(), 2);

    TLabelSSTRecord cell(0x00FD, Bytes{0, 0, 1, 0, 15, 0, 1, 0, 0, 0});
    cell.AttachToSST(&sst);
    EXPECT_EQ(cell.GetAsString(), u"二");
    EXPECT_EQ(VarToStr(cell.GetValue()), "二");
    EXPECT_EQ(sst.Refs(cell.PoolOffset()), 1);
    {
        auto copy = cell.DoCopyTo();
        EXPECT_EQ(sst.Refs(cell.PoolOffset()), 2);
        EXPECT_EQ(static_cast<TLabelSSTRecord&>(*copy).GetAsString(), u"二");
    }
    EXPECT_EQ(sst.Refs(cell.PoolOffset()), 1);
    // RTF is neither given nor taken: the text and its count stay.
    cell.SetAsRTF("{\\rtf1 other}");
    EXPECT_EQ(cell.GetAsRTF(), "");
    EXPECT_EQ(cell.GetAsString(), u"二");
    EXPECT_EQ(sst.Refs(cell.PoolOffset()), 1);

    TLabelSSTRecord outside(0x00FD, Bytes{0, 0, 1, 0, 15, 0, 2, 0, 0, 0});
    try {
        outside.AttachToSST(&sst);
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrExcelInvalid);
    }

    // A count larger than the strings present ends in a clean error.
    Bytes lying = data;
    SetLongWord(lying, 4, 0x7FFFFFFF);
    TSSTRecord bad(0x00FC, lying);
    TSST other;
    EXPECT_THROW(other.Load(bad), EExcelException);
}

TEST(SharedStrings, RichTextAndFarEastDataSurviveLoadAndSave)
{
    // "hi" with one run and three far-east bytes, as a file holds it.
    const Bytes str = {2, 0, 0x0C, 1, 0, 3, 0, 0, 0, 'h', 'i', 1, 0, 5, 0, 0xAA, 0xBB, 0xCC};
    Bytes data = {1, 0, 0, 0, 1, 0, 0, 0};
    data.insert(data.end(), str.begin(), str.end());
    TSST sst;
    sst.Load(TSSTRecord(0x00FC, data));
    TLabelSSTRecord cell(0x00FD, Bytes{0, 0, 0, 0, 15, 0, 0, 0, 0, 0});
    cell.AttachToSST(&sst);
    TMemoryStream out;
    sst.SaveToStream(out);
    EXPECT_EQ(Records(out)[0].Data, data);  // written back byte for byte

    // Runs that do not fit behind the characters go on in a CONTINUE record
    // without an option byte, in whole runs.
    TSST rich;
    std::vector<TRTFRun> runs;
    for (Word i = 0; i < 10; i++) runs.push_back({static_cast<Word>(i * 100), static_cast<Word>(i + 5)});
    rich.AddString(WideString(8200, u'a'), runs);
    TMemoryStream saved;
    rich.SaveToStream(saved);
    const auto recs = Records(saved);
    ASSERT_EQ(recs[1].Id, 0x003C);
    EXPECT_EQ(recs[0].Data.size(), 8224u - 3);   // room for two runs only
    EXPECT_EQ(recs[1].Data.size(), 8u * 4);       // the other eight runs
    EXPECT_EQ(GetWord(recs[1].Data, 0), 200);     // third run's first character
    saved.SetPosition(4);
    auto back = LoadRecord(saved, TRecordHeader{0x00FC, static_cast<Word>(recs[0].Data.size())});
    TSST reread;
    reread.Load(static_cast<const TSSTRecord&>(*back));
    ASSERT_EQ(reread.Count(), 1);
    const std::vector<TRTFRun> got = reread.GetRuns(reread.Items(0));
    ASSERT_EQ(got.size(), runs.size());
    for (size_t i = 0; i < runs.size(); i++) {
        EXPECT_EQ(got[i].FirstChar, runs[i].FirstChar);
        EXPECT_EQ(got[i].FontIndex, runs[i].FontIndex);
    }
}

TEST(SharedStrings, InlineLabelRecords)
{
    TLabelRecord label(0x0204, Bytes{0, 0, 0, 0, 15, 0, 2, 0, 0, 'o', 'k'});
    EXPECT_EQ(label.GetAsString(), u"ok");
    // Read as a cell, the inline text is the cell's value, not an empty one.
    const TCellRecord& cell = label;
    EXPECT_EQ(cell.GetValue().AsString(), "ok");
    TLabelRecord japanese(0x0204, Bytes{0, 0, 0, 0, 15, 0, 1, 0, 1, 0xA8, 0x98});
    EXPECT_EQ(japanese.GetValue().AsString(), "風");
    TLabelRecord cut(0x0204, Bytes{0, 0, 0, 0, 15, 0, 9, 0, 0, 'o'});
    EXPECT_THROW(cut.GetValue(), EExcelException);
}

TEST(SharedStrings, OneTextInMoreCellsThanASixteenBitCount)
{
    TSST sst;
    std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
    for (int i = 0; i < 70000; i++) {
        cells.push_back(std::make_unique<TLabelSSTRecord>(static_cast<Word>(i), 0, 15, &sst));
        cells.back()->SetAsString(u"○");
    }
    ASSERT_EQ(sst.Count(), 1);
    const Integer offset = cells.front()->PoolOffset();
    EXPECT_EQ(sst.Refs(offset), 70000u);
    cells.resize(10);
    EXPECT_EQ(sst.Refs(offset), 10u);
    sst.FixRefs();
    EXPECT_EQ(sst.Count(), 1);
}

}  // namespace shared_string_test
