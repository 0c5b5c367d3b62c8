/*
 * Loads, copies, sizes and writes a chart as one flat list of records. Loading offers each record
 * to the common sheet section first, and what that does not take goes to FRecords in stream order;
 * saving and sizing then work from that same list. The cached record pointers refer into records
 * owned elsewhere, so a copy has to rebuild its own.
 */
#include "UXlsChart.h"

void TWbChart::Clear()
{
    TSheet::Clear();
    FRecords.Clear();
    FEOFContinue.reset();
}

void TWbChart::LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST)
{
    Clear();
    LoadSubChart(Stream, SST, 0);
    FBOF = std::move(First);
}

// Nested BEGIN/END blocks are counted, not recursed into, so that a deep
// nesting in a damaged file cannot exhaust the stack; the chart ends at its EOF.
void TWbChart::LoadSubChart(TStream& Stream, TSST* SST, Integer Level)
{
    while (!FEOF) {
        auto r = ReadSectionRecord(Stream);
        // The id is read now because r is empty after the move into FRecords.
        const Word id = r->Id;
        if (Level == 0) CacheRecord(r.get());
        if (PlaceInRecordSection(r, SST)) {
            if (FEOF && FEOF->Continue()) FEOFContinue = FEOF->DetachContinue();
            continue;
        }
        FRecords.Add(std::move(r));
        // BEGIN, BEGIN, END, END takes Level through 1, 2, 1, 0; a stray END at 0 is ignored, so
        // Level cannot go negative.
        if (id == xlr::CHARTBEGIN) Level++;
        if (id == xlr::CHARTEND && Level > 0) Level--;
    }
}

void TWbChart::SaveToStream(TStream& Stream, bool Flag)
{
    FKeptPictures.Renumber();
    SaveRecordSection(Stream, Flag, FRecords);
}

void TWbChart::SaveRangeToStream(TStream& Stream, Integer, bool Flag, const TXlsCellRange&)
{
    SaveToStream(Stream, Flag);
}

Int64 TWbChart::TotalSize()
{
    return RecordSectionSize(FRecords);
}

Int64 TWbChart::TotalRangeSize(Integer, const TXlsCellRange&)
{
    return TotalSize();
}

std::unique_ptr<TSheet> TWbChart::NewSheet(TWorkbookGlobals* aGlobals) const
{
    return std::make_unique<TWbChart>(aGlobals);
}

std::unique_ptr<TSheet> TWbChart::DoCopyTo() const
{
    auto base = TSheet::DoCopyTo();
    auto& copy = static_cast<TWbChart&>(*base);
    copy.FRecords.CopyFrom(FRecords);
    // Needs copy.FRecords already filled, as it is given both lists.
    copy.FKeptPictures.CopyFrom(FKeptPictures, FRecords, copy.FRecords);
    if (FEOFContinue) {
        auto c = TBaseRecord::CopyTo(FEOFContinue.get());
        copy.FEOFContinue.reset(static_cast<TContinueRecord*>(c.release()));
    }
    copy.FixCachePointers();
    return base;
}

void TWbChart::FixCachePointers()
{
    ForgetCachedRecords();
    CacheAll(FRecords);
}

void TWbChart::SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text)
{
    SetHeaderFooterIn(FRecords, Record, Text);
}

void TWbChart::AddZoomRecord()
{
    if (FZoom) return;
    auto scl = std::make_unique<TSCLRecord>(100);
    // The pointer is taken before the move; the list owns the record from then on.
    FZoom = scl.get();
    FRecords.Add(std::move(scl));
}
