// Column information, manual page breaks and merged-cell ranges of a sheet:
// loading, joining and splitting on save, and following row and column changes.
#include <gtest/gtest.h>

#include <vector>

#include "Classes.h"
#include "RecordBytes.h"
#include "UXlsColInfo.h"
#include "UXlsPageBreaks.h"
#include "UXlsRangeRecords.h"
#include "Uxlsotherrecords.h"

namespace sheet_lists_test {

namespace {

using namespace recordbytes;

std::unique_ptr<TColInfoRecord> ColInfoRecord(Word First, Word Last, Word Width, Word XF = 15, Word Options = 0)
{
    Bytes d(12, 0);
    SetWord(d, 0, First);
    SetWord(d, 2, Last);
    SetWord(d, 4, Width);
    SetWord(d, 6, XF);
    SetWord(d, 8, Options);
    return std::make_unique<TColInfoRecord>(0x007D, d);
}

// Column runs of the saved COLINFO records.
std::vector<std::pair<Word, Word>> ColRuns(TColInfoList& List)
{
    const Integer size = List.TotalSize();
    TMemoryStream s;
    List.SaveToStream(s);
    EXPECT_EQ(size, s.Size());
    std::vector<std::pair<Word, Word>> runs;
    for (const TRec& r : Records(Written(s))) {
        EXPECT_EQ(r.Id, 0x007D);
        runs.emplace_back(GetWord(r.Data, 0), GetWord(r.Data, 2));
    }
    return runs;
}

std::vector<Word> Keys(TPageBreakList& List)
{
    std::vector<Word> keys;
    List.Sort();
    for (Integer i = 0; i < List.Count(); i++) keys.push_back(List.Items(i).Data.Key);
    return keys;
}

std::vector<TExcelRange> Ranges(const TMergedCells& M)
{
    std::vector<TExcelRange> out;
    for (Integer i = 0; i < M.RangeValuesList().Count(); i++) out.push_back(M.RangeValuesList().Items(i));
    return out;
}

TExcelRange R(Word R1, Word R2, Word C1, Word C2)
{
    return TExcelRange{R1, R2, C1, C2};
}

}  // namespace

TEST(ColumnInfo, EntriesPerColumnJoinedOnSave)
{
    TColInfoList list;
    list.AddRecord(ColInfoRecord(2, 5, 3000));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(ColRuns(list), (std::vector<std::pair<Word, Word>>{{2, 5}}));

    struct Case {
        const char* Name;
        std::vector<std::pair<Word, Word>> Columns;  // column, width
        std::vector<std::pair<Word, Word>> Runs;
    };
    const Case cases[] = {
        {"gap", {{5, 100}, {2, 100}, {3, 100}}, {{2, 3}, {5, 5}}},
        {"different widths", {{2, 100}, {3, 200}}, {{2, 2}, {3, 3}}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        TColInfoList l;
        for (auto [col, width] : c.Columns) l.Add(std::make_unique<TColInfo>(col, width, 15, 0));
        EXPECT_EQ(ColRuns(l), c.Runs) << c.Name;
    }

    // A damaged record claiming every column stops at the sheet's last one.
    TColInfoList wide;
    wide.AddRecord(ColInfoRecord(250, 65535, 100));
    EXPECT_EQ(ColRuns(wide), (std::vector<std::pair<Word, Word>>{{250, 255}}));
}

TEST(ColumnInfo, OutlineLevelsRangesAndGuts)
{
    TColInfo info(0, 0, 15, 0x1001);
    info.SetColOutlineLevel(9);
    EXPECT_EQ(info.GetColOutlineLevel(), 1);
    EXPECT_EQ(info.Options, 0x1101);

    TColInfoList list;
    for (Word c : {1, 2, 3, 7, 8}) list.Add(std::make_unique<TColInfo>(c, 100, 15, c == 8 ? 0x0300 : 0));
    EXPECT_EQ(list.TotalRangeSize(TXlsCellRange{2, 0, 7, 10}), 32);  // 2..3 and 7
    EXPECT_EQ(list.TotalRangeSize(TXlsCellRange{4, 0, 6, 10}), 0);
    TGutsRecord guts(0x0080, Bytes(8, 0));
    list.CalcGuts(guts);
    EXPECT_EQ(guts.GetColLevel(), 4);  // the record counts the levels, 0 included
}

TEST(ColumnInfo, InsertAndCopyColumns)
{
    TColInfoList list;
    for (Word c : {0, 1, 250}) list.Add(std::make_unique<TColInfo>(c, 1000 + c, 15, 0));
    list.ArrangeInsertCols(1, 10, TSheetInfo{});
    std::vector<Word> cols;
    for (Integer i = 0; i < list.Count(); i++) cols.push_back(list.Items(i)->Column);
    EXPECT_EQ(cols, (std::vector<Word>{0, 11}));  // 250 would pass the last column

    TColInfoList copy;
    copy.Add(std::make_unique<TColInfo>(0, 500, 15, 0));
    copy.Add(std::make_unique<TColInfo>(1, 600, 15, 0));
    copy.CopyCols(0, 1, 255, 1, TSheetInfo{});
    Integer index = 0;
    ASSERT_TRUE(copy.Find(255, index));
    EXPECT_EQ(copy.Items(index)->Width, 500);
    EXPECT_EQ(copy.Count(), 3);  // column 1 would land on 256
    copy.CopyCols(0, 0, 1, 1, TSheetInfo{});
    ASSERT_TRUE(copy.Find(1, index));
    EXPECT_EQ(copy.Items(index)->Width, 500);  // replaced
    copy.CopyCols(0, 1, 2, INT32_MAX, TSheetInfo{});  // stops at the last column instead of counting on
    EXPECT_EQ(copy.Count(), 256);
}

TEST(PageBreaks, AddSaveAndLimit)
{
    THPageBreakList list;
    for (Integer row : {5, 3, 5}) list.AddBreak(row);
    TMemoryStream s;
    list.SaveToStream(s);
    const auto recs = Records(Written(s));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Id, 0x001B);
    EXPECT_EQ(recs[0].Data.size(), 14u);
    EXPECT_EQ(GetWord(recs[0].Data, 0), 2);
    EXPECT_EQ(GetWord(recs[0].Data, 2), 3);
    EXPECT_EQ(GetWord(recs[0].Data, 6), 255);  // a new break spans every column
    EXPECT_EQ(GetWord(recs[0].Data, 8), 5);
    EXPECT_EQ(list.TotalSize(), s.Size());

    TVPageBreakList empty;
    TMemoryStream e;
    empty.SaveToStream(e);
    EXPECT_EQ(e.Size(), 0);
    EXPECT_EQ(empty.TotalSize(), 0);

    THPageBreakList many;
    for (Integer i = 0; i < 1025; i++) many.AddBreak(i);
    many.AddBreak(5000);  // the 1026th
    EXPECT_EQ(many.Count(), 1026);
    try {
        many.AddBreak(3);  // even an existing key
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrTooManyPageBreaks);
    }
    EXPECT_EQ(many.Count(), 1026);
}

TEST(PageBreaks, RowChangesAndLoadedRecords)
{
    THPageBreakList list;
    for (Integer row : {10, 14, 15, 65530, 65534}) list.AddBreak(row);
    list.DeleteRows(10, 5);
    EXPECT_EQ(Keys(list), (std::vector<Word>{10, 65525, 65529}));
    list.InsertRows(65525, 10);
    EXPECT_EQ(Keys(list), (std::vector<Word>{10, 65535}));  // two breaks pushed onto the edge: one
    list.InsertRows(11, INT32_MAX);  // a huge count still lands on the edge, never wraps
    EXPECT_EQ(Keys(list), (std::vector<Word>{10, 65535}));
    list.DeleteRows(11, INT32_MAX);
    EXPECT_EQ(Keys(list), (std::vector<Word>{10}));

    // Several records of one kind merge; repeated keys are dropped; a count
    // larger than the data is not believed.
    Bytes d = {3, 0, 4, 0, 0, 0, 255, 0, 2, 0, 0, 0, 255, 0};
    TVPageBreakList cols;
    cols.AddRecord(std::make_unique<TVPageBreakRecord>(0x001A, d));
    cols.AddRecord(std::make_unique<TVPageBreakRecord>(0x001A, Bytes{1, 0, 2, 0, 0, 0, 7, 0}));
    EXPECT_EQ(Keys(cols), (std::vector<Word>{2, 4}));
    EXPECT_TRUE(cols.HasPageBreak(2));
    cols.DeleteBreak(2);
    EXPECT_FALSE(cols.HasPageBreak(2));
    EXPECT_EQ(cols.TotalRangeSize(TXlsCellRange{0, 0, 3, 0}), 0);
    EXPECT_EQ(cols.TotalRangeSize(TXlsCellRange{4, 0, 4, 0}), 12);
}

TEST(PageBreaks, LoadedBreaksStopAtWhatOneRecordHolds)
{
    // Two damaged records with 1,000 distinct breaks each: the list keeps
    // 1,026 and writes a record whose length still fits its header.
    THPageBreakList list;
    for (Word start : {0, 1000}) {
        Bytes d(2 + 6 * 1000);
        SetWord(d, 0, 1000);
        for (Word i = 0; i < 1000; i++) SetWord(d, 2 + 6 * i, static_cast<Word>(start + i));
        list.AddRecord(std::make_unique<THPageBreakRecord>(0x001B, d));
    }
    EXPECT_EQ(list.Count(), 1026);
    EXPECT_EQ(Keys(list).back(), 1025);
    TMemoryStream s;
    list.SaveToStream(s);
    const auto recs = Records(Written(s));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Data.size(), 2u + 6 * 1026);
    EXPECT_EQ(GetWord(recs[0].Data, 0), 1026);
    EXPECT_EQ(list.TotalSize(), s.Size());
}

TEST(MergedCells, SplitOverRecords)
{
    TMergedCells m;
    for (Integer i = 0; i < 2500; i++) m.MergeCells(i * 2, 0, 1, i * 2);
    TMemoryStream s;
    m.SaveToStream(s);
    const auto recs = Records(Written(s));
    ASSERT_EQ(recs.size(), 3u);
    const size_t lengths[] = {8218, 8218, 3570};
    const Word counts[] = {1027, 1027, 446};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(recs[k].Id, 0x00E5);
        EXPECT_EQ(recs[k].Data.size(), lengths[k]);
        EXPECT_EQ(GetWord(recs[k].Data, 0), counts[k]);
    }
    EXPECT_EQ(m.TotalSize(), 3 * 6 + 8 * 2500);
    EXPECT_EQ(m.TotalSize(), s.Size());

    // Loaded back from one record with its data carried on in a CONTINUE record.
    Bytes first(recs[0].Data.begin(), recs[0].Data.begin() + 100);
    auto rec = std::make_unique<TCellMergingRecord>(0x00E5, first);
    rec->AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes(recs[0].Data.begin() + 100, recs[0].Data.end())));
    TMergedCells loaded;
    loaded.LoadFromStream(std::move(rec));
    EXPECT_EQ(loaded.MergedCount(), 1027);
    EXPECT_EQ(loaded.MergedCell(1026).Top, 2052);

    TMergedCells zero;
    zero.LoadFromStream(std::make_unique<TCellMergingRecord>(0x00E5, Bytes{0, 0}));
    EXPECT_EQ(zero.MergedCount(), 0);
    EXPECT_EQ(zero.TotalSize(), 0);
    // A count beyond the data is a damaged record.
    EXPECT_THROW(zero.LoadFromStream(std::make_unique<TCellMergingRecord>(0x00E5, Bytes{5, 0, 1, 0})),
                 EExcelException);
}

TEST(MergedCells, OneRecordWithContinueRecords)
{
    TMergedCells m;
    for (Integer i = 0; i < 2500; i++) m.MergeCells(i * 2, 0, 1, i * 2);
    const TRangeValuesList& v = m.RangeValuesList();
    EXPECT_EQ(v.FirstRecordSizeC(), 8218);
    EXPECT_EQ(v.TotalSizeC(), 6 + 8 * 2500 + 4 * 2);

    TMemoryStream s;
    Byte header[4];
    SetWord(header, 0, 0x00E5);
    SetWord(header, 2, static_cast<Word>(v.FirstRecordSizeC()));
    s.WriteBuffer(header, 4);
    v.SaveToStreamC(s);
    EXPECT_EQ(s.Size(), v.TotalSizeC());
    const auto recs = Records(Written(s));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(GetWord(recs[0].Data, 0), 2500);  // the count covers the whole chain
    const std::pair<Word, size_t> expected[] = {{0x00E5, 8218}, {0x003C, 8216}, {0x003C, 3568}};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(recs[k].Id, expected[k].first);
        EXPECT_EQ(recs[k].Data.size(), expected[k].second);
    }

    // Read back through the record factory, the chain gives the same ranges.
    s.SetPosition(4);
    TMergedCells loaded;
    loaded.LoadFromStream(LoadRecord(s, TRecordHeader{0x00E5, 8218}));
    EXPECT_EQ(Ranges(loaded), Ranges(m));

    TMergedCells few;
    few.MergeCells(0, 0, 1, 0);
    EXPECT_EQ(few.RangeValuesList().TotalSizeC(), 6 + 8);
}

TEST(MergedCells, MergeCheckAndUnmerge)
{
    TMergedCells m;
    m.MergeCells(0, 0, 1, 1);  // A1:B2
    Integer r1 = 1, c1 = 1, c2 = 2, r2 = 2;  // B2:C3
    m.PreMerge(r1, c1, c2, r2);
    m.MergeCells(r1, c1, c2, r2);
    EXPECT_EQ(Ranges(m), (std::vector<TExcelRange>{R(0, 2, 0, 2)}));

    m.MergeCells(5, 5, 5, 5);    // a single cell
    m.MergeCells(0, 10, 256, 0); // past the last column
    EXPECT_EQ(m.MergedCount(), 1);

    TXlsCellRange range;
    EXPECT_TRUE(m.CheckCell(2, 1, range));
    EXPECT_EQ(range.Right, 2);
    EXPECT_FALSE(m.CheckCell(3, 0, range));
    m.UnMergeCells(0, 0, 2, 1);  // not exactly equal
    EXPECT_EQ(m.MergedCount(), 1);
    m.UnMergeCells(0, 0, 2, 2);
    EXPECT_EQ(m.MergedCount(), 0);
}

TEST(MergedCells, FollowRowAndColumnChanges)
{
    TMergedCells m;
    m.MergeCells(5, 0, 1, 9);    // rows 5..9
    m.MergeCells(3, 2, 3, 12);   // rows 3..12
    m.MergeCells(5, 4, 4, 10);   // rows 5..10, one column
    m.DeleteRowsOrCols(5, 5, false, TSheetInfo{});
    EXPECT_EQ(Ranges(m), (std::vector<TExcelRange>{R(3, 7, 2, 3)}));

    TMergedCells edge;
    edge.MergeCells(100, 0, 1, 65530);
    edge.MergeCells(65533, 0, 1, 65535);
    edge.MergeCells(65534, 3, 3, 65535);
    edge.InsertAndCopyRowsOrCols(0, 0, 0, 10, false, TSheetInfo{});
    // The first grows to the last row; the others would lie past it or
    // collapse onto it, so they go instead of overlapping.
    EXPECT_EQ(Ranges(edge), (std::vector<TExcelRange>{R(110, 65535, 0, 1)}));

    // Copying rows 2..3 twice to row 2: the range inside the block moves with
    // it and gets a copy in each copy of the block.
    TMergedCells copied;
    copied.MergeCells(2, 0, 1, 3);
    copied.InsertAndCopyRowsOrCols(2, 3, 2, 2, false, TSheetInfo{});
    EXPECT_EQ(Ranges(copied), (std::vector<TExcelRange>{R(6, 7, 0, 1), R(2, 3, 0, 1), R(4, 5, 0, 1)}));

    // A block copied into itself at row 2: ranges keep their place in each
    // copy, the moved part included; one across row 2 grows over the copies
    // and is not copied on top of itself.
    TMergedCells straddled;
    straddled.MergeCells(0, 0, 1, 1);
    straddled.MergeCells(2, 0, 1, 3);
    straddled.MergeCells(1, 3, 4, 2);
    straddled.InsertAndCopyRowsOrCols(0, 3, 2, 1, false, TSheetInfo{});
    EXPECT_EQ(Ranges(straddled),
              (std::vector<TExcelRange>{R(0, 1, 0, 1), R(6, 7, 0, 1), R(1, 6, 3, 4), R(2, 3, 0, 1), R(4, 5, 0, 1)}));

    TMergedCells huge;
    huge.MergeCells(2, 0, 1, 3);
    huge.InsertAndCopyRowsOrCols(2, 3, 2, INT32_MAX, false, TSheetInfo{});
    EXPECT_EQ(huge.MergedCount(), 0);  // pushed past the last row, not wrapped back onto the sheet

    TMergedCells cols;
    cols.MergeCells(0, 240, 253, 1);
    cols.MergeCells(0, 250, 253, 1);
    cols.InsertAndCopyRowsOrCols(0, 9, 0, 1, true, TSheetInfo{});
    EXPECT_EQ(Ranges(cols), (std::vector<TExcelRange>{R(0, 1, 250, 255)}));
}

}  // namespace sheet_lists_test
