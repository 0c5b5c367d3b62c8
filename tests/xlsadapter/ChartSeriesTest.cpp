// Chart series (the links of a chart to its cells) following the cells when
// rows, columns and sheets change: on a chart sheet and in a chart embedded
// in a sheet's drawing (lo_chart.xls, made by lo_chart.py), a refused series
// leaving the workbook as it was, and LibreOffice reading the moved series.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "RecordBytes.h"
#include "UExcelRecords.h"
#include "UXlsChart.h"
#include "UXlsFormula.h"
#include "UXlsFormula_Names.h"

namespace chart_series_test {

using namespace formula_test;

namespace {

// Area3d Data!$B$2:$B$6 through reference 0, as LibreOffice writes a series.
const std::string SeriesB = "3B 00 00 01 00 05 00 01 00 01 00";

// Puts an eight-byte header before the tokens: six fixed bytes, then the token length with its low
// byte first. With no tokens the length is 0, and the record is a link without a formula. SeriesB
// is 11 bytes long, so its record ends its header with 0B 00.
std::unique_ptr<TChartAIRecord> Link(const Bytes& Tokens)
{
    Bytes data{2, 2, 0, 0, 0, 0, static_cast<Byte>(Tokens.size()), static_cast<Byte>(Tokens.size() >> 8)};
    data.insert(data.end(), Tokens.begin(), Tokens.end());
    return std::make_unique<TChartAIRecord>(xlr::CHARTAI, std::move(data));
}

// Skips the eight header bytes and takes as many bytes as the record says its formula has. Bytes
// behind the formula would not show up here, so tests that care about the whole record compare
// Data itself.
Bytes FormulaOf(const TChartAIRecord& Ai)
{
    return Bytes(Ai.Data.begin() + 8, Ai.Data.begin() + 8 + Ai.FormulaSize());
}

// Reference 0 is sheet 0, reference 1 sheet 2.
TSheetInfo Info(Integer InsSheet, Integer FormulaSheet)
{
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.FormulaSheet = FormulaSheet;
    // Any index other than 0 and 1 gives -1, which stands for no sheet, so a token with a stray
    // reference cannot match InsSheet by chance.
    info.GetSheet = [](Integer Ixti) { return Ixti == 0 ? 0 : Ixti == 1 ? 2 : -1; };
    return info;
}

// Each case gives the raw arguments of ArrangeTokens and the token bytes expected afterwards. Rows
// and columns in tokens count from 0 with the low byte first, so SeriesB, cells B2:B6, holds rows
// 1 to 5 and column 1 twice.
TEST(ChartSeries, LinksFollowTheCellsTheyName)
{
    // A positive count inserts at the position and a negative one deletes from it, while the
    // offsets move a copied formula. With RowPos 2 and RowCount 2 the first row 1 lies before the
    // position and stays, and the last row 5 becomes 7. With RowPos 1 and RowCount -5 no row is
    // left, so the token 3B turns into 3D and its operand bytes stay as they were.
    struct TCase {
        const char* What;
        std::string Tokens;
        Integer InsSheet, RowPos, RowCount, RowOffset, ColPos, ColCount, ColOffset;
        std::string Expected;
    } cases[] = {
        {"2 rows in at row 3 of the series' sheet", SeriesB, 0, 2, 2, 0, 0, 0, 0, "3B 00 00 01 00 07 00 01 00 01 00"},
        {"rows on another sheet", SeriesB, 1, 0, 5, 0, 0, 0, 0, SeriesB},
        {"rows 3-4 deleted", SeriesB, 0, 2, -2, 0, 0, 0, 0, "3B 00 00 01 00 03 00 01 00 01 00"},
        {"every row of the series deleted", SeriesB, 0, 1, -5, 0, 0, 0, 0, "3D 00 00 01 00 05 00 01 00 01 00"},
        {"column A deleted", SeriesB, 0, 0, 0, 0, 0, -1, 0, "3B 00 00 01 00 05 00 00 00 00 00"},
        {"a column in before B", SeriesB, 0, 0, 0, 0, 1, 1, 0, "3B 00 00 01 00 05 00 02 00 02 00"},
        // A copied chart shows the copied cells, absolute references included.
        {"copied 10 rows down, 1 column right", SeriesB, 0, 0, 0, 10, 0, 0, 1, "3B 00 00 0B 00 0F 00 02 00 02 00"},
        {"series name cell deleted, class kept", "5A 00 00 00 00 01 00", 0, 0, -1, 0, 0, 0, 0,
         "5C 00 00 00 00 01 00"},
        {"reference 1 is sheet 2", "3B 01 00 01 00 05 00 01 00 01 00", 2, 0, 3, 0, 0, 0, 0,
         "3B 01 00 04 00 08 00 01 00 01 00"},
        {"several areas in a union", "3B 00 00 01 00 02 00 01 00 01 00 3B 00 00 04 00 05 00 01 00 01 00 10", 0,
         0, 1, 0, 0, 0, 0, "3B 00 00 02 00 03 00 01 00 01 00 3B 00 00 05 00 06 00 01 00 01 00 10"},
    };
    for (const TCase& c : cases) {
        auto ai = Link(Hex(c.Tokens));
        // The formula's own sheet is 3, which neither reference resolves to. The expected moves
        // therefore depend on the sheet the token names and not on where the chart sits.
        const TSheetInfo info = Info(c.InsSheet, 3);
        // The last argument makes this the check pass, which walks the tokens and may raise but
        // must not write. The same arguments then go through the real pass on the same record, so
        // a check that wrote something would also shift the second result.
        ai->ArrangeTokens(c.RowPos, c.RowCount, c.RowOffset, c.ColPos, c.ColCount, c.ColOffset, info, true);
        EXPECT_EQ(ToHex(FormulaOf(*ai)), ToHex(Hex(c.Tokens))) << c.What << ": a check changes nothing";
        ai->ArrangeTokens(c.RowPos, c.RowCount, c.RowOffset, c.ColPos, c.ColCount, c.ColOffset, info, false);
        EXPECT_EQ(ToHex(FormulaOf(*ai)), c.Expected) << c.What;
    }
}

TEST(ChartSeries, DamagedAndUnknownFormulas)
{
    // A formula the walk cannot read is refused with the chart's message and left as it was.
    const Bytes bad = Hex("3B 00 00 01 00 05 00 01 00 01 00 26 00 00 00 00 00 00");
    // The readable area stands before the unreadable token 0x26. Two rows inserted at row 0 would
    // turn its rows 1 to 5 into 3 to 7, so finding the bytes unchanged proves that nothing was
    // written before the walk reached the bad token.
    auto ai = Link(bad);
    const TSheetInfo info = Info(0, 3);
    // The real pass must refuse just as the check does, because it may not count on a check having
    // run before it.
    for (bool check : {true, false}) {
        EXPECT_EQ(Raised([&] { ai->ArrangeTokens(0, 2, 0, 0, 0, 0, info, check); }),
                  "Error in Chart formula. Token Id: 0x26");
        EXPECT_EQ(FormulaOf(*ai), bad);
    }
    // Copying a sheet walks the tokens too and has to report the same token in the same words.
    EXPECT_EQ(Raised([&] { ai->ArrangeCopySheet(info, false); }), "Error in Chart formula. Token Id: 0x26");

    // A link without a formula (a title typed in) has nothing to move.
    auto empty = Link({});
    // The arguments would both insert and offset, so an attempt to read tokens here would have
    // something to do. The whole record is compared, header included.
    empty->ArrangeTokens(0, 5, 3, 0, 2, 1, info, false);
    EXPECT_EQ(empty->Data, Bytes({2, 2, 0, 0, 0, 0, 0, 0}));

    // A record shorter than its header or a formula running past the data.
    const std::string invalid = "Error reading Excel records. File invalid";
    // Seven bytes cannot hold the header, whose last two bytes are the formula length.
    EXPECT_EQ(Raised([] { TChartAIRecord(xlr::CHARTAI, Bytes{1, 2, 0, 0, 0, 0, 0}); }), invalid);
    // The header claims 0x0C, that is 12 bytes of formula, but only 7 follow it.
    EXPECT_EQ(Raised([] { TChartAIRecord(xlr::CHARTAI, Hex("01 02 00 00 00 00 0C 00 3A 00 00 00 00 01 00")); }),
              invalid);
    // The same seven formula bytes with a matching length are accepted, so the refusal above comes
    // from the length alone. An empty string means that nothing was raised.
    EXPECT_EQ(Raised([] { TChartAIRecord(xlr::CHARTAI, Hex("01 02 00 00 00 00 07 00 3A 00 00 00 00 01 00")); }),
              "");
}

TEST(ChartSeries, NameTokensAreRenumberedWhenNamesGo)
{
    // Names 1 and 3 stay (as 1 and 2); name 2 went.
    auto ai = Link(Hex("23 03 00 00 00 43 02 00 00 00 23 01 00 00 00"));
    // The position in the list is the old name number less one, the value is the new number less
    // one, and -1 marks a name that is gone. Token 23 03 looks at entry 2, finds 1 and becomes 23
    // 02.
    const std::vector<Integer> newIndex = {0, -1, 1};
    const std::function<bool(Integer)> local = [](Integer) { return true; };
    ai->RenumberNames(newIndex, local, true);
    EXPECT_EQ(ToHex(FormulaOf(*ai)), "23 03 00 00 00 43 02 00 00 00 23 01 00 00 00");
    ai->RenumberNames(newIndex, local, false);
    // The token of the lost name 2 changes from 43 to 4A with its four operand bytes set to zero.
    // Both forms are five bytes long, so the tokens behind it keep their places and the formula
    // keeps its length.
    EXPECT_EQ(ToHex(FormulaOf(*ai)), "23 02 00 00 00 4A 00 00 00 00 23 01 00 00 00");
}

// ---- the LibreOffice workbook ----------------------------------------------------------------

std::string Fixture()
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_chart.xls";
}

// Saves into memory so that two states of a workbook can be compared byte by byte.
std::string SavedBytes(TXLSFile& File)
{
    TMemoryStream saved;
    File.Save(true, "", nullptr, nullptr, &saved);
    // The size is passed on its own because the stream is binary and holds zero bytes, at which a
    // plain C string would end.
    return std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size()));
}

// Opens the fixture afresh for each test, so the changes one test makes never reach another. The
// helpers look sheets up by name at every call, which keeps them right after sheets were inserted,
// copied or deleted.
struct TChartBook {
    TXLSFile File{nullptr};

    TChartBook()
    {
        File.Connect();
        File.OpenFile(Fixture());
    }
    TWorkbook& Book() { return *File.GetTWorkbook(); }
    // Gives the position counted from 0 of the first sheet with this name, or -1 when there is
    // none.
    Integer SheetOf(const std::string& Name)
    {
        for (Integer i = 0; i < Book().Sheets().Count(); i++)
            if (Utf16ToUtf8(Book().Globals().GetSheetName(i)) == Name) return i;
        return -1;
    }
    // The cast to a reference throws if the sheet found is not a chart sheet, so a wrong lookup
    // ends the test instead of reading another type of object.
    TWbChart& ChartSheet() { return dynamic_cast<TWbChart&>(*Book().Sheets().Items(SheetOf("Chart1"))); }
    TWbChart& Embedded(const std::string& Sheet = "Data", size_t Index = 0)
    {
        auto& ws = dynamic_cast<TWorkSheet&>(*Book().Sheets().Items(SheetOf(Sheet)));
        // Throws when the sheet has fewer charts than asked for, since at() checks the index.
        return *ws.Drawing().EmbeddedCharts().at(Index);
    }
    // The series links' formulas as text: name, values, categories.
    std::vector<std::string> Series(TWbChart& Chart)
    {
        // WriteTokens is given a cell list, which a chart sheet does not offer, so the list of the
        // first worksheet found is used for every chart.
        TCellList* cells = nullptr;
        for (Integer i = 0; i < Book().Sheets().Count() && !cells; i++)
            if (auto* ws = dynamic_cast<TWorkSheet*>(Book().Sheets().Items(i))) cells = &ws->Cells().CellList();
        std::vector<std::string> out;
        // Links without a formula are left out, so positions in the result count only the filled
        // links and not the records.
        for (TChartAIRecord* ai : Chart.Series())
            if (ai->FormulaSize() > 0) out.push_back(WriteTokens(FormulaOf(*ai), cells));
        return out;
    }
    // The active sheet counts from 1 while SheetOf counts from 0.
    void Activate(const std::string& Sheet) { File.SetActiveSheet(SheetOf(Sheet) + 1); }
};

using TTexts = std::vector<std::string>;

// The records of each chart in a workbook stream, from its BOF to its EOF.
std::vector<Bytes> ChartRecords(const Bytes& Stream)
{
    // Collects one byte string per chart, whether the chart is a sheet of its own or lies inside a
    // worksheet's records. The record headers are built again, so ids, lengths and order are
    // compared along with the data.
    std::vector<Bytes> charts;
    bool inChart = false;
    for (const recordbytes::TRec& r : recordbytes::Records(Stream)) {
        // 0x0809 opens every kind of substream. The second word of its data tells which kind, and
        // 0x0020 is a chart.
        if (r.Id == 0x0809 && GetWord(r.Data, 2) == 0x0020) {
            inChart = true;
            charts.emplace_back();
        }
        if (!inChart) continue;
        charts.back().insert(charts.back().end(), {Byte(r.Id), Byte(r.Id >> 8), Byte(r.Data.size()), Byte(r.Data.size() >> 8)});
        charts.back().insert(charts.back().end(), r.Data.begin(), r.Data.end());
        // The flag falls only after the closing record was added, so each chart includes its own
        // end. Records up to the next chart are then skipped.
        if (r.Id == 0x000A) inChart = false;
    }
    return charts;
}

// The other tests build on these starting values. It also shows that a plain open and save adds no
// change of its own to the charts.
TEST(ChartSeries, TheFixtureHasAChartSheetAndAnEmbeddedChart)
{
    TChartBook b;
    ASSERT_EQ(b.Book().Sheets().Count(), 3);
    const TTexts original = {"='Data'!$B$1", "='Data'!$B$2:$B$6", "='Data'!$A$2:$A$6"};
    EXPECT_EQ(b.Series(b.ChartSheet()), original);
    EXPECT_EQ(b.Series(b.Embedded()), original);

    // Open and save writes both charts' records as they were.
    peer::TempDir dir;
    b.File.Save(true, dir.File("same.xls"), nullptr, nullptr, nullptr);
    const auto before = ChartRecords(recordbytes::WorkbookStream(Fixture()));
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(ChartRecords(recordbytes::WorkbookStream(dir.File("same.xls"))) == before);
}

TEST(ChartSeries, RowAndColumnChangesMoveTheSeriesOfEveryChart)
{
    // The steps build on each other, each one starting from what the step before left. The values
    // go from B2:B6 to B2:B8 to B2:B6, then to C2:C6, C1:C5 and at last B1:B5, and an earlier step
    // that fails makes the later ones fail too.
    struct TStep {
        const char* What;
        std::function<void(TChartBook&)> Do;
        TTexts Expected;
    } steps[] = {
        {"2 rows copied in at row 3", [](TChartBook& b) { b.File.InsertAndCopyRows(40, 40, 3, 2, false); },
         {"='Data'!$B$1", "='Data'!$B$2:$B$8", "='Data'!$A$2:$A$8"}},
        {"rows 4-5 deleted", [](TChartBook& b) { b.File.DeleteRows(4, 2); },
         {"='Data'!$B$1", "='Data'!$B$2:$B$6", "='Data'!$A$2:$A$6"}},
        {"a column copied in before A", [](TChartBook& b) { b.File.InsertAndCopyCols(20, 20, 1, 1, false); },
         {"='Data'!$C$1", "='Data'!$C$2:$C$6", "='Data'!$B$2:$B$6"}},
        {"row 1 deleted", [](TChartBook& b) { b.File.DeleteRows(1, 1); },
         {"=#REF!", "='Data'!$C$1:$C$5", "='Data'!$B$1:$B$5"}},
        {"column B deleted", [](TChartBook& b) { b.File.DeleteCols(2, 1); },
         {"=#REF!", "='Data'!$B$1:$B$5", "=#REF!"}},
    };
    TChartBook b;
    b.Activate("Data");
    // The chart sheet and the embedded chart are reached by different ways through the workbook,
    // so both are compared after every step.
    for (const TStep& s : steps) {
        s.Do(b);
        EXPECT_EQ(b.Series(b.ChartSheet()), s.Expected) << s.What;
        EXPECT_EQ(b.Series(b.Embedded()), s.Expected) << s.What;
    }
    // Changes on another sheet leave them alone.
    b.Activate("Notes");
    // These positions would hit the series if they were applied to Data, so unchanged links show
    // that the active sheet is taken into account.
    b.File.DeleteRows(1, 3);
    b.File.InsertAndCopyCols(1, 1, 1, 2, false);
    EXPECT_EQ(b.Series(b.ChartSheet()), steps[4].Expected);
}

TEST(ChartSeries, ACopiedEmbeddedChartShowsTheCopiedCells)
{
    TChartBook b;
    b.Activate("Data");
    // Rows 1-25 hold the chart (anchored over A1:H20) and its cells.
    b.File.InsertAndCopyRows(1, 25, 26, 1, false);
    // The copy must have brought a second chart along, or asking for index 1 below would throw.
    ASSERT_EQ(dynamic_cast<TWorkSheet&>(*b.Book().Sheets().Items(0)).Drawing().EmbeddedCharts().size(), 2u);
    EXPECT_EQ(b.Series(b.Embedded("Data", 0)), (TTexts{"='Data'!$B$1", "='Data'!$B$2:$B$6", "='Data'!$A$2:$A$6"}));
    // The block moves from row 1 to row 26, which is 25 rows down, so B1 becomes B26 and B2:B6
    // becomes B27:B31. The first chart keeps its links because the insertion starts below its
    // cells.
    EXPECT_EQ(b.Series(b.Embedded("Data", 1)), (TTexts{"='Data'!$B$26", "='Data'!$B$27:$B$31", "='Data'!$A$27:$A$31"}));
    EXPECT_EQ(b.Series(b.ChartSheet()), (TTexts{"='Data'!$B$1", "='Data'!$B$2:$B$6", "='Data'!$A$2:$A$6"}));
}

TEST(ChartSeries, SheetInsertsCopiesAndDeletes)
{
    TChartBook b;
    const TTexts original = {"='Data'!$B$1", "='Data'!$B$2:$B$6", "='Data'!$A$2:$A$6"};
    // A new sheet before Data, then a copy of Data at the end.
    b.File.InsertAndCopySheets(0, 1, 1);
    // The source position is looked up again because the sheet inserted before Data has moved it.
    // The target, one past the count, puts the copy last.
    b.File.InsertAndCopySheets(b.SheetOf("Data") + 1, b.Book().Sheets().Count() + 1, 1);
    // The name of the copy is chosen by the engine, so it is read back from the last sheet and
    // used in the expected texts.
    const std::string copyName = Utf16ToUtf8(b.Book().Globals().GetSheetName(b.Book().Sheets().Count() - 1));
    ASSERT_NE(copyName, "Data");
    EXPECT_EQ(b.Series(b.ChartSheet()), original);
    EXPECT_EQ(b.Series(b.Embedded("Data")), original);
    // The copy's chart shows the copy's cells.
    const TTexts copied = {"='" + copyName + "'!$B$1", "='" + copyName + "'!$B$2:$B$6", "='" + copyName + "'!$A$2:$A$6"};
    EXPECT_EQ(b.Series(b.Embedded(copyName)), copied);
    // A copy of the chart sheet keeps showing Data.
    b.File.InsertAndCopySheets(b.SheetOf("Chart1") + 1, 1, 1);
    // The copied chart sheet was put at position 1, which is index 0 in the sheet list.
    EXPECT_EQ(b.Series(dynamic_cast<TWbChart&>(*b.Book().Sheets().Items(0))), original);

    // Rows on the copy move only the copy's series.
    b.Activate(copyName);
    // One of the five data rows goes, so B2:B6 on the copy becomes B2:B5 while links to Data stay
    // whole.
    b.File.DeleteRows(2, 1);
    EXPECT_EQ(b.Series(b.Embedded(copyName)),
              (TTexts{"='" + copyName + "'!$B$1", "='" + copyName + "'!$B$2:$B$5", "='" + copyName + "'!$A$2:$A$5"}));
    EXPECT_EQ(b.Series(b.ChartSheet()), original);

    // Data goes: the series that read it read #REF!, the copy's stay.
    b.Activate("Data");
    b.File.DeleteSheet(1);
    EXPECT_EQ(b.Series(b.ChartSheet()), (TTexts{"=#REF!", "=#REF!", "=#REF!"}));
    EXPECT_EQ(b.Series(b.Embedded(copyName)),
              (TTexts{"='" + copyName + "'!$B$1", "='" + copyName + "'!$B$2:$B$5", "='" + copyName + "'!$A$2:$A$5"}));
}

TEST(ChartSeries, DeletingASheetRenumbersTheNamesSeriesUse)
{
    TChartBook b;
    // Early is tied to the sheet that will be deleted and Amounts to the one that stays. Removing
    // the first should move the second down by one.
    for (const auto& [name, formula, sheet] : {std::tuple<std::string, std::string, Integer>{"Early", "=Notes!$A$1", 2},
                                               {"Amounts", "=Data!$B$2:$B$6", 0}}) {
        TXlsNamedRange range;
        range.Name = name;
        range.RangeFormula = formula;
        range.NameSheet = sheet;
        b.File.AddRange(range);
    }
    TNameRecordList& names = b.Book().Globals().Names();
    // Name tokens count names from 1, so the position found is raised by one and 0 is left to mean
    // not found.
    auto indexOf = [&](const std::string& Name) {
        for (Integer i = 0; i < names.Count(); i++)
            if (Utf16ToUtf8(names.Items(i)->Name()) == Name) return i + 1;
        return 0;
    };
    const Integer early = indexOf("Early"), amounts = indexOf("Amounts");
    // Amounts has to come after Early, since a name before the deleted one would keep its number
    // and the test would show nothing.
    ASSERT_LT(early, amounts);
    // The chart sheet's values read Amounts, its categories Early (value class).
    TBaseRecordList& records = b.ChartSheet().Records();
    std::vector<Integer> links;
    // A single area token is 11 bytes long, one for the token and ten for its operands. That picks
    // the values and the categories and passes over the series name, whose single cell needs 7.
    for (Integer i = 0; i < records.Count(); i++)
        if (auto* ai = dynamic_cast<TChartAIRecord*>(records.Items(i)); ai && ai->FormulaSize() == 11) links.push_back(i);
    ASSERT_EQ(links.size(), 2u);
    // The list takes over the new record at the same position, so the positions in links remain
    // good. Only the low byte of the name number is written, which is enough while there are fewer
    // than 256 names.
    records.SetItem(links[0], Link({0x23, Byte(amounts), 0, 0, 0}));
    records.SetItem(links[1], Link({0x43, Byte(early), 0, 0, 0}));

    b.Activate("Notes");
    b.File.DeleteSheet(1);
    auto formula = [&](Integer Index) { return ToHex(FormulaOf(*static_cast<TChartAIRecord*>(records.Items(Index)))); };
    // With Early gone, Amounts has moved down one place and its token must follow. The token byte
    // 0x23 itself stays.
    EXPECT_EQ(formula(links[0]), ToHex({0x23, Byte(amounts - 1), 0, 0, 0}));
    // The name this link used is gone, so it becomes an error token of the same class and length.
    EXPECT_EQ(formula(links[1]), "4A 00 00 00 00");
}

// A series holding a token the walk refuses (MemArea) stops every change it
// would take part in before anything changes.
TEST(ChartSeries, ARefusedSeriesLeavesTheWholeWorkbookUnchanged)
{
    // Runs once with the bad series on the chart sheet and once with it in the embedded chart,
    // each time on a fresh workbook.
    for (bool embedded : {false, true}) {
        TChartBook b;
        b.Activate("Data");
        // A cell formula that reads both sheets gives the changes something else to move. If one
        // began before the refusal, the saved bytes would show it.
        b.File.SetCellFormula(10, 1, "=B3+Notes!A1");
        TWbChart& chart = embedded ? b.Embedded() : b.ChartSheet();
        TBaseRecordList& records = chart.Records();
        for (Integer i = 0; i < records.Count(); i++) {
            auto* ai = dynamic_cast<TChartAIRecord*>(records.Items(i));
            if (!ai || ai->FormulaSize() != 11) continue;
            // The first area link gets a readable area followed by the refused token. One bad
            // series is enough, so the loop stops there.
            records.SetItem(i, Link(Hex(SeriesB + " 26 00 00 00 00 00 00")));
            break;
        }
        // Taken after the bad series and the formula were put in, so it is the state the refused
        // calls have to leave behind.
        const std::string before = SavedBytes(b.File);
        const std::string refused = "Error in Chart formula. Token Id: 0x26";
        EXPECT_EQ(Raised([&] { b.File.InsertAndCopyRows(40, 40, 3, 2, false); }), refused) << embedded;
        EXPECT_EQ(Raised([&] { b.File.DeleteRows(2, 1); }), refused) << embedded;
        EXPECT_EQ(Raised([&] { b.File.DeleteCols(1, 1); }), refused) << embedded;
        b.Activate("Notes");
        // The change is on Notes, which the bad series does not read. It is refused all the same,
        // because the walk has to get through every series to learn which sheets it reads.
        EXPECT_EQ(Raised([&] { b.File.InsertAndCopyRows(40, 40, 1, 1, false); }), refused) << embedded;
        // Copying a sheet walks the charts that come with it, so the sheet to copy is the one that
        // holds the bad series.
        if (embedded)
            EXPECT_EQ(Raised([&] { b.File.InsertAndCopySheets(b.SheetOf("Data") + 1, 1, 1); }), refused);
        else
            EXPECT_EQ(Raised([&] { b.File.InsertAndCopySheets(b.SheetOf("Chart1") + 1, 1, 1); }), refused);
        EXPECT_EQ(b.Book().Sheets().Count(), 3);
        EXPECT_TRUE(SavedBytes(b.File) == before) << "saved bytes changed, embedded " << embedded;
    }
}

// ---- peers ---------------------------------------------------------------------------------

// The cell ranges LibreOffice reads for each chart of a saved workbook, in document order.
std::vector<std::string> LibreOfficeSeries(const std::string& Xls, const peer::TempDir& Dir)
{
    int code = 0;
    // The converted file has the name of the workbook with the ending fods and lies in the same
    // directory, where it is read below.
    const std::string out = peer::Convert(Xls, "fods", Dir.Path(), code);
    // A failed conversion returns its output as the only entry, so the comparison in the test
    // fails and shows the reason.
    if (code != 0) return {"conversion failed: " + out};
    std::ifstream in(Dir.File(std::filesystem::path(Xls).stem().string() + ".fods"), std::ios::binary);
    const std::string fods((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> ranges;
    // Group 2 holds the address of values or of a label, group 3 that of categories. Only one of
    // the two takes part in a match, which is why the loop asks whether group 2 matched.
    const std::regex range("chart:(values-cell-range-address|label-cell-address)=\"([^\"]*)\"|"
                           "chart:categories table:cell-range-address=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(fods.begin(), fods.end(), range); it != std::sregex_iterator(); ++it)
        ranges.push_back((*it)[2].matched ? (*it)[2].str() : (*it)[3].str());
    return ranges;
}

TEST(ChartSeriesPeer, LibreOfficeReadsTheSeriesWhereTheCellsWent)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TChartBook b;
    b.Activate("Data");
    b.File.InsertAndCopyRows(40, 40, 3, 2, false);  // B2:B6 -> B2:B8
    b.File.DeleteRows(4, 1);                         // -> B2:B7
    b.File.InsertAndCopyCols(20, 20, 1, 1, false);   // -> C2:C7
    b.File.InsertAndCopySheets(0, 1, 1);             // a new sheet before Data
    b.Activate("Notes");
    b.File.DeleteSheet(1);
    peer::TempDir dir;
    const std::string xls = dir.File("moved.xls");
    b.File.Save(true, xls, nullptr, nullptr, nullptr);
    // Categories, values and name of the embedded chart, then of the chart sheet.
    const std::vector<std::string> one = {"Data.B2:Data.B7", "Data.C2:Data.C7", "Data.C1:Data.C1"};
    std::vector<std::string> expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(LibreOfficeSeries(xls, dir), expected);

    // The cells the series read hold the values that were there.
    int code = 0;
    // Column index 2 is C, where the amounts went when a column came in before A, and rows 0 to 6
    // are rows 1 to 7 of the sheet.
    const std::string out = peer::Run(
        "/usr/bin/python3 -c " +
            peer::Quote("import sys, xlrd\n"
                        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Data')\n"
                        "print(','.join(str(s.cell_value(r, 2)) for r in range(0, 7)))") +
            " " + peer::Quote(xls),
        code);
    EXPECT_EQ(code, 0) << out;
    // The empty third field is what remains of the two rows copied in at row 3 after row 4 was
    // deleted. The range C2:C7 therefore covers six rows with five values.
    EXPECT_EQ(out, "Amount,10.0,,20.0,30.0,40.0,50.0\n");
}

TEST(ChartSeriesPeer, LibreOfficeReadsCopiedChartsOnTheCopiedCells)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TChartBook b;
    b.Activate("Data");
    // The block moves down by 13 rows, so B1 becomes B14 and B2:B6 becomes B15:B19.
    b.File.InsertAndCopyRows(1, 13, 14, 1, false);  // the chart (rows 1-12) and its cells, copied below
    // Copies Data after it already holds two charts, so the new sheet must carry both, each with
    // links to the new sheet.
    b.File.InsertAndCopySheets(b.SheetOf("Data") + 1, b.Book().Sheets().Count() + 1, 1);
    const std::string copy = Utf16ToUtf8(b.Book().Globals().GetSheetName(b.Book().Sheets().Count() - 1));
    peer::TempDir dir;
    const std::string xls = dir.File("copied.xls");
    b.File.Save(true, xls, nullptr, nullptr, nullptr);
    const std::string& q = copy;
    const std::vector<std::string> expected = {
        "Data.A2:Data.A6", "Data.B2:Data.B6", "Data.B1:Data.B1",          // Data's chart
        "Data.A15:Data.A19", "Data.B15:Data.B19", "Data.B14:Data.B14",    // its copy below
        "Data.A2:Data.A6", "Data.B2:Data.B6", "Data.B1:Data.B1",          // the chart sheet
        // the copied sheet (after the chart sheet), both its charts on its own cells
        q + ".A2:" + q + ".A6", q + ".B2:" + q + ".B6", q + ".B1:" + q + ".B1",
        q + ".A15:" + q + ".A19", q + ".B15:" + q + ".B19", q + ".B14:" + q + ".B14"};
    EXPECT_EQ(LibreOfficeSeries(xls, dir), expected);
}

}  // namespace

}  // namespace chart_series_test
