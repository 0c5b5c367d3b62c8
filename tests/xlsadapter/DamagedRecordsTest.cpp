// Records of real workbooks with random bytes changed: the factory and every
// typed view of a record give an engine error or a value, never a crash, a
// hang or a read outside the record.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Classes.h"
#include "CompoundFile.h"
#include "RecordBytes.h"
#include "UXlsColInfo.h"
#include "UXlsPageBreaks.h"
#include "UXlsRangeRecords.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlspalette.h"
#include "Uxlssst.h"
#include "Uxlsxf.h"

namespace damaged_records_test {

namespace {

using recordbytes::Bytes;
using recordbytes::WorkbookStream;

// Everything a record offers to read, by its class.
void UseRecord(TBaseRecord& R, TSST& SST, TFontRecordList& Fonts, TFormatRecordList& Formats)
{
    // The tests are not chained with else, so a record gets every view it fits. Records come in
    // stream order, and the string table has to be loaded before the labels that refer to it.
    if (auto* sst = dynamic_cast<TSSTRecord*>(&R)) SST.Load(*sst);
    // Attached before GetValue below, which may need the table to find the text.
    if (auto* label = dynamic_cast<TLabelSSTRecord*>(&R)) label->AttachToSST(&SST);
    if (auto* cell = dynamic_cast<TCellRecord*>(&R)) cell->GetValue();
    // Ends only if each extraction brings the record nearer to Eof, so a damaged column range that
    // failed to do so would show as a hang.
    if (auto* mul = dynamic_cast<TMultipleValueRecord*>(&R))
        while (!mul->Eof()) mul->ExtractOneRecord()->GetValue();
    if (auto* font = dynamic_cast<TFontRecord*>(&R)) font->WbFont();
    if (auto* format = dynamic_cast<TFormatRecord*>(&R)) format->Value();
    if (auto* xf = dynamic_cast<TXFRecord*>(&R)) {
        // A colour index in a damaged record may lie beyond these 56 flags.
        std::vector<bool> used(56);
        xf->WbFormat(Fonts, Formats);
        xf->FillUsedColors(used, Fonts);
    }
    if (auto* palette = dynamic_cast<TPaletteRecord*>(&R))
        for (Integer i = 0; i < palette->GetCount(); i++) palette->GetColor(i);
    if (auto* sheet = dynamic_cast<TBoundSheetRecord*>(&R)) sheet->GetSheetName();
    if (auto* text = dynamic_cast<TPageHeaderFooterRecord*>(&R)) text->GetText();
    if (auto* str = dynamic_cast<TStringRecord*>(&R)) str->Value();
    if (auto* dim = dynamic_cast<TDimensionsRecord*>(&R)) dim->Dim();
    if (auto* pls = dynamic_cast<TPlsRecord*>(&R)) pls->GetPrinterDriverSettings();
    if (auto* setup = dynamic_cast<TSetupRecord*>(&R)) setup->GetValue();
    if (auto* margin = dynamic_cast<TMarginRecord*>(&R)) margin->GetValue();
    if (auto* col = dynamic_cast<TColInfoRecord*>(&R)) {
        TColInfoList list;
        // The list takes ownership, so it gets a copy and the original stays with the caller. The
        // downcast holds because the copy is of a TColInfoRecord.
        list.AddRecord(std::unique_ptr<TColInfoRecord>(static_cast<TColInfoRecord*>(TBaseRecord::CopyTo(col).release())));
        TMemoryStream out;
        list.SaveToStream(out);
    }
    if (auto* breaks = dynamic_cast<TPageBreakRecord*>(&R))
        for (Integer i = 0; i < breaks->Count(); i++) breaks->BreakData(i);
    if (dynamic_cast<TCellMergingRecord*>(&R)) {
        TMergedCells merged;
        // Loads a copy too, then writes the ranges out again, so both parsing and saving meet the
        // damaged count.
        merged.LoadFromStream(TBaseRecord::CopyTo(&R));
        TMemoryStream out;
        merged.SaveToStream(out);
    }
}

}  // namespace

TEST(DamagedRecords, GiveAnEngineErrorOrAValue)
{
    const std::string files[] = {"ole/xlwt_rows.xls", "ole/lo_calc.xls", "workbook/lo_book.xls",
                                 "workbook/xlwt_book.xls"};
    // The fixed seed gives the same damage on every run, so a failing file and round can be
    // repeated.
    std::mt19937 random(20261212);
    int errors = 0;
    for (const std::string& file : files) {
        const Bytes good = WorkbookStream(std::string(WENDOLAX_TEST_DATA) + "/" + file);
        for (int round = 0; round < 150; round++) {
            // Every round starts from the good bytes, so damage does not add up.
            Bytes bad = good;
            // Changes one to eight bytes, fewer if a position repeats or the new value equals the
            // old.
            for (int n = 1 + random() % 8; n > 0; n--) bad[random() % bad.size()] = static_cast<Byte>(random());
            // Every fifth round also cuts the stream at a random length, which may be 0; the write
            // below allows for that.
            if (round % 5 == 0) bad.resize(random() % bad.size());
            TMemoryStream s;
            if (!bad.empty()) s.WriteBuffer(bad.data(), static_cast<Int64>(bad.size()));
            s.SetPosition(0);

            TSST sst;  // outlives the text cells
            // Nothing here fills the fonts and formats, so the indexes in an XF record may point
            // at entries that do not exist.
            TFontRecordList fonts;
            TFormatRecordList formats;
            std::vector<std::unique_ptr<TBaseRecord>> records;
            Byte raw[4];
            // Fewer than four bytes cannot hold a header, so a cut tail ends the loop without a
            // read error.
            while (s.Size() - s.Position() >= 4) {
                s.ReadBuffer(raw, 4);
                try {
                    records.push_back(LoadRecord(s, TRecordHeader{GetWord(raw, 0), GetWord(raw, 2)}));
                } catch (const Exception&) {
                    errors++;
                    break;  // the reader gives up on a damaged stream
                }
            }
            for (auto& r : records) {
                // One try for each record, so a refused record does not keep the later ones from
                // being used. Anything thrown that is not an Exception fails the test.
                try {
                    UseRecord(*r, sst, fonts, formats);
                } catch (const Exception&) {
                    errors++;
                }
            }
            // What was read is written back with the size it reports.
            TMemoryStream out;
            Int64 total = 0;
            for (auto& r : records) {
                // Runs after UseRecord, so reading the views must also leave each record with a
                // size that matches its bytes. It stands outside a try: saving may not fail.
                r->SaveToStream(out, false);
                total += r->TotalSize();
            }
            EXPECT_EQ(total, out.Size()) << file << " round " << round;
        }
    }
    // Keeps the test from passing on damage that raised no error at all.
    EXPECT_GT(errors, 0) << "the damage never reached a checked field";
}

}  // namespace damaged_records_test
