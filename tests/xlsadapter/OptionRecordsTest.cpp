/*
 * Checks the option records of a workbook through their typed setters and getters and, beside
 * them, through the raw words of Data, so that a wrong offset or a lost neighbouring bit shows
 * even where setter and getter agree with each other. Most tests build a record from hand-made
 * bytes, change it and compare both views. The later ones cover records that change size: texts
 * that must fit one record, and driver data carried on in CONTINUE records, which is saved and
 * loaded again. The last two tests cover object records and the running size kept by the break
 * list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Classes.h"
#include "UBreakList.h"
#include "Uxlsbaserecords.h"
#include "Uxlsotherrecords.h"

namespace option_records_test {

namespace {
using Bytes = std::vector<Byte>;
}

TEST(OptionRecords, ZoomIsBounded)
{
    TWindow2Record w2(0x023E, Bytes(18, 0));
    w2.SetSheetZoom(5);
    EXPECT_EQ(w2.GetSheetZoom(), 10);
    w2.SetSheetZoom(1000);
    EXPECT_EQ(w2.GetSheetZoom(), 400);

    // The zoom is stored as a fraction in two words. 1000 is first bounded to 400 and then written
    // as 400/100.
    TSCLRecord scl(1000);
    EXPECT_EQ(GetWord(scl.Data, 0), 400);
    EXPECT_EQ(GetWord(scl.Data, 2), 100);
    EXPECT_EQ(scl.GetZoom(), 400);
    // 3/4 reads as 3 * 100 / 4 = 75 percent.
    TSCLRecord threeQuarters(0x00A0, Bytes{3, 0, 4, 0});
    EXPECT_EQ(threeQuarters.GetZoom(), 75);
    // A zero denominator must give the plain 100 percent and not reach the division.
    TSCLRecord noDenominator(0x00A0, Bytes{3, 0, 0, 0});
    EXPECT_EQ(noDenominator.GetZoom(), 100);
}

TEST(OptionRecords, Window2SelectionAndCopies)
{
    TWindow2Record w2(0x023E, Bytes(18, 0));
    w2.SetSelected(true);
    EXPECT_TRUE(w2.GetSelected());
    // Selecting sets two bits at once, 0x0200 and 0x0400. Deselecting must clear both, which is
    // why the word is compared with 0 further down.
    EXPECT_EQ(GetWord(w2.Data, 0), 0x0600);
    auto copy = w2.DoCopyTo();
    auto* copied = dynamic_cast<TWindow2Record*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // A copied sheet must not come out selected beside its source, so the copy drops the selection
    // while the original keeps it.
    EXPECT_FALSE(copied->GetSelected());
    EXPECT_TRUE(w2.GetSelected());
    w2.SetSelected(false);
    EXPECT_EQ(GetWord(w2.Data, 0), 0);

    // The 0xFF fill makes each written word visible: words 12 and 14 start as 0xFFFF, so the 0 and
    // 1 below can only come from SetActiveSheet.
    TWindow1Record w1(0x003D, Bytes(18, 0xFF));
    w1.SetActiveSheet(2);
    EXPECT_EQ(w1.GetActiveSheet(), 2);
    EXPECT_EQ(GetWord(w1.Data, 12), 0);
    EXPECT_EQ(GetWord(w1.Data, 14), 1);
}

TEST(OptionRecords, OutlineGutters)
{
    struct Case {
        int Level;
        Word Width;
        Word Levels;
    };
    // For levels 1 to 7 the width is 29 + 12 * level and the stored count is level + 1: level 3
    // gives 29 + 36 = 65 and 4. Zero and negative levels give 0 for both, and levels above 7 are
    // held at 7, so 8 and 9 also give 113 and 8.
    const Case cases[] = {{0, 0, 0}, {-3, 0, 0}, {1, 41, 2}, {3, 65, 4}, {7, 113, 8}, {8, 113, 8}, {9, 113, 8}};
    for (const Case& c : cases) {
        TGutsRecord g(0x0080, Bytes(8, 0));
        g.SetRowLevel(c.Level);
        EXPECT_EQ(GetWord(g.Data, 0), c.Width) << c.Level;
        EXPECT_EQ(g.GetRowLevel(), c.Levels) << c.Level;
        g.SetColLevel(c.Level);
        EXPECT_EQ(GetWord(g.Data, 2), c.Width) << c.Level;
        EXPECT_EQ(g.GetColLevel(), c.Levels) << c.Level;
    }
}

TEST(OptionRecords, SetupHidesPrinterValuesUntilOneIsSet)
{
    Bytes data(34, 0);
    SetWord(data, 0, 9);    // paper size
    SetWord(data, 2, 80);   // scale
    SetWord(data, 10, 0x0204);  // no printer values, plus a bit of the high byte
    SetWord(data, 32, 3);   // copies
    TSetupRecord setup(0x00A1, data);
    // While bit 0x0004 is set, the getters answer with defaults although 9, 80 and 3 are stored.
    EXPECT_EQ(setup.GetScale(), 100);
    EXPECT_EQ(setup.GetPrintPaperSize(), 0);
    EXPECT_EQ(setup.GetPrintCopies(), 1);
    EXPECT_EQ(setup.GetPrintXResolution(), 100);
    EXPECT_EQ(setup.GetPrintYResolution(), 100);

    // Setting one value clears that bit, so the paper size and the copies stored earlier come into
    // view too.
    setup.SetScale(80);
    EXPECT_EQ(setup.GetScale(), 80);
    EXPECT_EQ(setup.GetPrintPaperSize(), 9);
    EXPECT_EQ(setup.GetPrintCopies(), 3);

    // Only the low byte is print options; the high byte stays.
    setup.SetPrintOptions(0x0003);
    EXPECT_EQ(setup.GetPrintOptions(), 0x0203);

    setup.SetHeaderMargin(0.5);
    EXPECT_DOUBLE_EQ(setup.GetValue().HeaderMargin, 0.5);
    // 20 bytes are fewer than the 34 of the full record above, so GetValue must throw and not read
    // past the end.
    TSetupRecord shortSetup(0x00A1, Bytes(20, 0));
    try {
        shortSetup.GetValue();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error in Setup Record");
    }
}

TEST(OptionRecords, WsBoolSettersTouchOnlyTheirBit)
{
    // The bit is already clear here. A setter that flipped it would turn 0x04 into 0x05.
    TWsBoolRecord ws(0x0081, Bytes{0x00, 0x04});
    ws.SetFitToPage(false);
    EXPECT_EQ(ws.Data[1], 0x04);
    TWsBoolRecord ws2(0x0081, Bytes{0x00, 0x05});
    EXPECT_TRUE(ws2.GetFitToPage());
    ws2.SetFitToPage(false);
    EXPECT_EQ(ws2.Data[1], 0x04);
    ws2.SetOutlineSummaryRowsBelowDetail(true);
    EXPECT_EQ(ws2.Data[0], 0x40);
    EXPECT_TRUE(ws2.GetOutlineSummaryRowsBelowDetail());
    EXPECT_FALSE(ws2.GetOutlineSummaryColsRightOfDetail());
}

TEST(OptionRecords, BooleanWords)
{
    T1904Record d(0x0022, Bytes{1, 0});
    EXPECT_TRUE(d.GetIs1904());
    d.SetIs1904(false);
    EXPECT_EQ(GetWord(d.Data, 0), 0);
    // This word is stored inverted: 1 means not R1C1, so setting true writes 0. The precision and
    // external link words below are inverted in the same way.
    TRefModeRecord ref(0x000F, Bytes{1, 0});
    EXPECT_FALSE(ref.GetIsR1C1());
    ref.SetIsR1C1(true);
    EXPECT_EQ(GetWord(ref.Data, 0), 0);
    TPrecisionRecord prec(0x000E, Bytes{1, 0});
    EXPECT_FALSE(prec.GetPrecisionAsDisplayed());
    TBookBoolRecord book(0x00DA, Bytes{0, 0});
    EXPECT_TRUE(book.GetSaveExternalLinkValues());
    TPrintGridLinesRecord grid(0x002B, Bytes{0, 0});
    grid.SetValue(true);
    EXPECT_TRUE(grid.GetValue());
    TMarginRecord margin(0x0026, Bytes(8, 0));
    margin.SetValue(0.75);
    EXPECT_DOUBLE_EQ(margin.GetValue(), 0.75);
    TMarginRecord broken(0x0026, Bytes(4, 0));
    // Reading and writing must both refuse the 4-byte record, since a margin is an 8-byte double.
    // ADD_FAILURE lets the loop go on to the second call, where FAIL would leave the test.
    for (const std::function<void()>& use : {std::function<void()>([&] { broken.GetValue(); }),
                                             std::function<void()>([&] { broken.SetValue(1.0); })}) {
        try {
            use();
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Error in Margin Record");
        }
    }
    // The refused SetValue must not have written a part of the double.
    EXPECT_EQ(broken.Data, Bytes(4, 0));
}

TEST(OptionRecords, WidthsHeightsAndViewBits)
{
    EXPECT_EQ(TDefColWidthRecord(0x0055, Bytes{12, 0}).Width(), 12);
    EXPECT_EQ(TStandardWidthRecord(0x0099, Bytes{0x00, 0x09}).Width(), 0x0900);
    EXPECT_EQ(TDefRowHeightRecord(0x0225, Bytes{1, 0, 0x2C, 0x01}).Height(), 300);  // word 0 holds flags
    EXPECT_EQ(TBOFRecord(0x0809, Bytes{0x00, 0x06, 0x10, 0x00}).GetBOFType(), xlb_Worksheet);

    // Each WINDOW2 view setter moves its own bit of the option word.
    struct Case {
        void (TWindow2Record::*Set)(bool);
        bool (TWindow2Record::*Get)() const;
        Word Bit;
    };
    const Case cases[] = {
        {&TWindow2Record::SetShowGridLines, &TWindow2Record::GetShowGridLines, 0x0002},
        {&TWindow2Record::SetShowGridHeaders, &TWindow2Record::GetShowGridHeaders, 0x0004},
        {&TWindow2Record::SetIsFrozen, &TWindow2Record::GetIsFrozen, 0x0008},
        {&TWindow2Record::SetIsFrozenButNoSplit, &TWindow2Record::GetIsFrozenButNoSplit, 0x0100},
    };
    for (const Case& c : cases) {
        // The option word starts as 0x06B6, with 0x0002 and 0x0004 set and 0x0008 and 0x0100
        // clear. Each bit is turned on and then off, so both starting states are covered, and the
        // expected words are worked out from the value before.
        TWindow2Record w2(0x023E, Bytes{0xB6, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0});
        const Word before = GetWord(w2.Data, 0);
        (w2.*c.Set)(true);
        EXPECT_TRUE((w2.*c.Get)());
        EXPECT_EQ(GetWord(w2.Data, 0), before | c.Bit);
        (w2.*c.Set)(false);
        EXPECT_FALSE((w2.*c.Get)());
        EXPECT_EQ(GetWord(w2.Data, 0), before & ~c.Bit);
        EXPECT_EQ(w2.GetSheetZoom(), 100);
    }

    // The word is 0x04C1. Setting 0x0020 gives 0x04E1, and clearing 0x0080 then gives 0x0461.
    TWsBoolRecord ws(0x0081, Bytes{0xC1, 0x04});
    ws.SetOutlineAutomaticStyles(true);
    ws.SetOutlineRightOfDetail(false);
    EXPECT_EQ(ws.GetValue(), 0x0461);
    EXPECT_TRUE(ws.GetOutlineAutomaticStyles());
    EXPECT_FALSE(ws.GetOutlineSummaryColsRightOfDetail());

    TPrecisionRecord prec(0x000E, Bytes{1, 0});
    prec.SetPrecisionAsDisplayed(true);
    EXPECT_EQ(GetWord(prec.Data, 0), 0);
    TBookBoolRecord book(0x00DA, Bytes{0, 0});
    book.SetSaveExternalLinkValues(false);
    EXPECT_EQ(GetWord(book.Data, 0), 1);
    EXPECT_FALSE(book.GetSaveExternalLinkValues());
}

TEST(OptionRecords, HeaderFooterAndSheetNamesResizeTheirRecord)
{
    TPageHeaderRecord header(0x0014, Bytes{});
    EXPECT_EQ(header.GetText(), u"");
    header.SetText(u"&C見積");
    EXPECT_EQ(header.GetText(), u"&C見積");
    // A two-byte length and one flag byte come before the text, whose four characters take two
    // bytes each: 11 bytes in all.
    EXPECT_EQ(header.DataSize(), 3 + 4 * 2);

    TBoundSheetRecord sheet(0x0001, u"Sheet1");
    EXPECT_EQ(sheet.GetOffset(), 0u);
    EXPECT_EQ(sheet.GetOptionFlags(), 1);
    // Four bytes of offset and two of flags, then a one-byte length and a flag byte, then six
    // characters at one byte each. The Japanese name below needs two bytes for each of its five
    // characters, hence 10.
    EXPECT_EQ(sheet.DataSize(), 6 + 2 + 6);
    sheet.SetSheetName(u"機材選定表");
    EXPECT_EQ(sheet.GetSheetName(), u"機材選定表");
    EXPECT_EQ(sheet.DataSize(), 6 + 2 + 10);
    sheet.SetOffset(0x12345678);
    EXPECT_EQ(GetLongWord(sheet.Data, 0), 0x12345678u);

    TCodeNameRecord code(u"ThisWorkbook");
    EXPECT_EQ(code.GetSheetName(), u"ThisWorkbook");
}

TEST(OptionRecords, TextsTooLongForOneRecordAreRefused)
{
    TPageFooterRecord footer(0x0015, Bytes{});
    footer.SetText(u"&P");
    const Bytes before = footer.Data;
    try {
        footer.SetText(WideString(5000, u'頁'));  // 10,003 bytes
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrInvalidStringRecord);
    }
    EXPECT_EQ(footer.Data, before);
    // 3 + 4110 * 2 = 8223. One more character would give 8225, over the 8224 bytes a BIFF8 record
    // may hold, so this is the longest two-byte text that fits.
    footer.SetText(WideString(4110, u'頁'));  // 8,223 bytes still fit
    EXPECT_EQ(footer.GetText().size(), 4110u);

    TCodeNameRecord code(u"Sheet1");
    // Even at one byte a character, 9000 is over the limit. The old name must survive the refusal.
    EXPECT_THROW(code.SetSheetName(WideString(9000, u'x')), EExcelException);
    EXPECT_EQ(code.GetSheetName(), u"Sheet1");

    // A record made bigger than a header can state is not written at all.
    TBaseRecord huge(0x0013, Bytes{1});
    // The length in a record header is a 16-bit word, so 70000 cannot be stated. The check has to
    // come before the first write, or a header would be left in the stream.
    huge.Data.resize(70000);
    TMemoryStream out;
    EXPECT_THROW(huge.SaveToStream(out, false), EExcelException);
    EXPECT_EQ(out.Size(), 0);
}

TEST(OptionRecords, PrinterDriverDataLongerThanOneRecord)
{
    // Driver data carried on in two CONTINUE records, as read from a file.
    Bytes driver(20000);
    // The pattern repeats after 256 bytes, and 8224 is not a multiple of 256, so a piece lost or
    // swapped on the way changes the data.
    for (size_t i = 0; i < driver.size(); i++) driver[i] = static_cast<Byte>(i * 7);
    TPlsRecord written(TPrinterDriverSettings{3, driver});
    TMemoryStream s;
    written.SaveToStream(s, false);
    EXPECT_EQ(written.TotalSize(), s.Size());
    // The two-byte first word and the driver bytes make 20002, split into 8224 + 8224 + 3554, each
    // piece with its own 4-byte header.
    EXPECT_EQ(s.Size(), 2 + 20000 + 3 * 4);
    s.SetPosition(0);
    // LoadRecord takes a header that has already been read, so the four bytes are taken off the
    // stream first and it stands at the data.
    Byte raw[4];
    s.ReadBuffer(raw, 4);
    EXPECT_EQ(GetWord(std::span<const Byte>(raw, 4), 2), 8224);
    auto loaded = LoadRecord(s, TRecordHeader{GetWord(std::span<const Byte>(raw, 4), 0),
                                              GetWord(std::span<const Byte>(raw, 4), 2)});
    auto* pls = dynamic_cast<TPlsRecord*>(loaded.get());
    ASSERT_NE(pls, nullptr);
    TPrinterDriverSettings back = pls->GetPrinterDriverSettings();
    EXPECT_EQ(back.OperatingEnviroment, 3);
    EXPECT_EQ(back.Data, driver);

    // Shorter settings replace the whole chain: no old driver bytes follow.
    pls->SetPrinterDriverSettings({0, Bytes(10, 1)});
    EXPECT_EQ(pls->Continue(), nullptr);
    EXPECT_EQ(pls->TotalSize(), 4 + 12);
    EXPECT_EQ(pls->GetPrinterDriverSettings().Data, Bytes(10, 1));
}

TEST(OptionRecords, PrinterDriverSettingsGrowThePlsRecord)
{
    TPlsRecord pls(TPrinterDriverSettings{0, Bytes{1, 2}});
    EXPECT_EQ(pls.DataSize(), 4);
    pls.SetPrinterDriverSettings({7, Bytes(100, 0xAB)});
    EXPECT_EQ(pls.DataSize(), 102);
    // Saving shows that the length in the written header follows the new size and not the 4 bytes
    // the record was built with.
    TMemoryStream out;
    pls.SaveToStream(out, false);
    const auto* p = static_cast<const Byte*>(out.Memory());
    EXPECT_EQ(GetWord(std::span<const Byte>(p, 4), 2), 102);
    const TPrinterDriverSettings back = pls.GetPrinterDriverSettings();
    EXPECT_EQ(back.OperatingEnviroment, 7);
    EXPECT_EQ(back.Data, Bytes(100, 0xAB));
}

TEST(OptionRecords, PaneKeepsTheActivePaneVisible)
{
    struct Case {
        Word Active, ColSplit, RowSplit, Expected;
    };
    // Panes are numbered 0 lower right, 1 upper right, 2 lower left and 3 upper left. Without a
    // column split there is no right side, so 0 becomes 2 and 1 becomes 3; without a row split
    // there is no lower side, so 0 becomes 1 and 2 becomes 3. With neither, 0 takes both steps and
    // ends at 3.
    const Case cases[] = {
        {0, 0, 5, 2}, {0, 0, 0, 3}, {0, 4, 0, 1}, {0, 4, 5, 0},
        {1, 0, 5, 3}, {1, 4, 0, 1}, {2, 4, 0, 3}, {2, 4, 5, 2}, {3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        TPaneRecord pane(0x0041, Bytes(10, 0));
        pane.Set_ColSplit(c.ColSplit);
        pane.Set_RowSplit(c.RowSplit);
        pane.Set_ActivePane(c.Active);
        pane.EnsureSelectedVisible();
        EXPECT_EQ(pane.Get_ActivePane(), c.Expected)
            << "active " << c.Active << " col " << c.ColSplit << " row " << c.RowSplit;
    }
}

TEST(OptionRecords, ObjectAndTextObjectRecords)
{
    TObjRecord obj(0x005D, Bytes{0x15, 0, 0x12, 0, 0x19, 0, 1, 0});
    EXPECT_EQ(obj.FirstSubRecord(), 0x15);
    EXPECT_EQ(obj.ObjType(), 0x19);
    // The word at offset 4 is 0x19 here too, but it counts as the object type only when the first
    // sub-record is 0x15, so the answer is 0.
    TObjRecord other(0x005D, Bytes{0x07, 0, 0x02, 0, 0x19, 0});
    EXPECT_EQ(other.ObjType(), 0);
    TTXORecord txo;
    EXPECT_EQ(txo.DataSize(), 18);
    EXPECT_EQ(GetWord(txo.Data, 0), 0x0212);
}

TEST(BreakList, AccumulatesPiecesAndHeaders)
{
    TBreakList list(100);
    list.Add(0x00EC, 8224);
    list.Add(0x003C, 8224);
    list.Add(0x003C, 500);
    // The sum includes the current piece: 100 + 8224 = 8324. Moving to the next adds its 4-byte
    // header as well: 8324 + 4 + 8224 = 16552.
    EXPECT_EQ(list.AcumSize(), 8324);
    EXPECT_EQ(list.CurrentId(), 0x00EC);
    list.IncCurrent();
    EXPECT_EQ(list.AcumSize(), 16552);
    EXPECT_EQ(list.CurrentSize(), 500);
    // Stepping past the last piece does not throw by itself; asking for the current piece
    // afterwards does.
    list.IncCurrent();
    try {
        list.CurrentSize();
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "XlsEngine: Logical Error");
    }
    list.IncCurrent();
    EXPECT_THROW(list.AcumSize(), EExcelException);
    EXPECT_THROW(list.CurrentId(), EExcelException);
}

}  // namespace option_records_test
