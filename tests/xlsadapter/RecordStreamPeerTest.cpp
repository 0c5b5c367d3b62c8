// Record streams of workbooks written by other programs (xlwt, LibreOffice)
// load and save unchanged, apart from the records the engine drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Classes.h"
#include "CompoundFile.h"
#include "RecordBytes.h"
#include "Uxlssst.h"

namespace record_stream_peer_test {

namespace fs = std::filesystem;

namespace {

using recordbytes::Bytes;
using recordbytes::WorkbookStream;

bool IsDropped(Word Id)
{
    // Indexes and caches, and STRING: a formula's text result is written by
    // the formula cell itself, not by the record read from the file.
    const Word dropped[] = {0x0059, 0x005A, 0x00D7, 0x00ED, 0x00FF, 0x01C1, 0x020B, 0x1060, 0x0207};
    return std::find(std::begin(dropped), std::end(dropped), Id) != std::end(dropped);
}

// The stream without the dropped records (and the CONTINUE records behind them).
Bytes WithoutDropped(const Bytes& In)
{
    Bytes out;
    size_t pos = 0;
    bool droppingContinues = false;
    while (pos + 4 <= In.size()) {
        const Word id = static_cast<Word>(In[pos] | (In[pos + 1] << 8));
        const size_t size = In[pos + 2] | (In[pos + 3] << 8);
        const bool drop = IsDropped(id) || (id == 0x003C && droppingContinues);
        if (id != 0x003C) droppingContinues = IsDropped(id);
        if (!drop) out.insert(out.end(), In.begin() + pos, In.begin() + pos + 4 + size);
        pos += 4 + size;
    }
    return out;
}

const char* const Fixtures[] = {"ole/xlwt_small.xls", "ole/xlwt_rows.xls", "ole/lo_calc.xls",
                                 "workbook/xlwt_book.xls", "workbook/lo_book.xls"};

// Loads every record of the stream and saves them again: the same bytes apart
// from the records the engine drops; the shared strings, rebuilt, give every
// text cell its text again.
void ExpectRecordsRoundTrip(const Bytes& In, const std::string& Name)
{
    TMemoryStream s;
    s.WriteBuffer(In.data(), static_cast<Int64>(In.size()));
    s.SetPosition(0);

    TSST sst;  // outlives the text cells that point into it
    std::vector<std::unique_ptr<TBaseRecord>> records;
    Byte raw[4];
    while (s.Size() - s.Position() >= 4) {
        s.ReadBuffer(raw, 4);
        records.push_back(LoadRecord(s, TRecordHeader{GetWord(raw, 0), GetWord(raw, 2)}));
    }
    TMemoryStream out;
    Integer total = 0;
    for (auto& r : records) {
        r->SaveToStream(out, false);
        total += r->TotalSize();
    }
    EXPECT_EQ(total, out.Size()) << Name;
    const auto* p = static_cast<const Byte*>(out.Memory());
    EXPECT_EQ(Bytes(p, p + out.Size()), WithoutDropped(In)) << Name;

    std::vector<TLabelSSTRecord*> cells;
    for (auto& r : records) {
        if (auto* table = dynamic_cast<TSSTRecord*>(r.get())) sst.Load(*table);
        if (auto* cell = dynamic_cast<TLabelSSTRecord*>(r.get())) cells.push_back(cell);
    }
    std::vector<WideString> before;
    for (auto* cell : cells) {
        cell->AttachToSST(&sst);
        before.push_back(cell->GetAsString());
    }
    sst.Sort();
    sst.FixRefs();
    TMemoryStream rebuilt;
    sst.SaveToStream(rebuilt);
    EXPECT_EQ(sst.TotalSize(), rebuilt.Size()) << Name;

    rebuilt.SetPosition(0);
    rebuilt.ReadBuffer(raw, 4);
    auto again = LoadRecord(rebuilt, TRecordHeader{GetWord(raw, 0), GetWord(raw, 2)});
    TSST reread;
    reread.Load(dynamic_cast<TSSTRecord&>(*again));
    for (size_t i = 0; i < cells.size(); i++) {
        TMemoryStream cellOut;
        cells[i]->SaveToStream(cellOut, false);
        const auto* c = static_cast<const Byte*>(cellOut.Memory());
        const std::uint32_t index = GetLongWord(std::span<const Byte>(c + 4, 10), 6);
        EXPECT_EQ(reread.GetValue(reread.Items(static_cast<Integer>(index))), before[i]) << Name;
    }
}

}  // namespace

TEST(RecordStreamPeers, LoadAndSaveKeepEveryRecord)
{
    for (const char* name : Fixtures) ExpectRecordsRoundTrip(WorkbookStream(std::string(WENDOLAX_TEST_DATA) + "/" + name), name);
}

TEST(RecordStreamPeers, WorkbooksOfOtherProgramsKeepEveryRecord)
{
    const fs::path corpus = WENDOLAX_CORPUS_DIR;
    if (!fs::exists(corpus)) GTEST_SKIP() << "no workbook corpus at " << corpus;
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".xls") continue;
        if (name == "biff4_no_format_no_window2.xls") continue;  // no compound file at all
        if (name == "corrupted_error.xls") {
            // A damaged file stops with a clear error, never a crash.
            EXPECT_THROW(ExpectRecordsRoundTrip(WorkbookStream(entry.path().string()), name), Exception) << name;
            continue;
        }
        ExpectRecordsRoundTrip(WorkbookStream(entry.path().string()), name);
        checked++;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace record_stream_peer_test
