// Chart sheets: the chart's records in stream order, nested BEGIN/END blocks
// flattened, written back unchanged.
#pragma once

#include "UXlsSheet.h"

class TWbChart : public TSheet {
public:
    explicit TWbChart(TWorkbookGlobals* aGlobals) : TSheet(aGlobals) { FSheetRecords = &FRecords; }

    void Clear() override;
    void LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST) override;
    void SaveToStream(TStream& Stream, bool Flag) override;
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range) override;
    Int64 TotalSize() override;
    Int64 TotalRangeSize(Integer SheetIndex, const TXlsCellRange& Range) override;

    std::unique_ptr<TSheet> DoCopyTo() const override;
    std::unique_ptr<TSheet> NewSheet(TWorkbookGlobals* aGlobals) const override;
    void FixCachePointers() override;
    void SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text) override;
    // Appends an SCL record for 100 % when the chart has none.
    void AddZoomRecord() override;
    void InsertAndCopyRowsAndCols(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer,
                                  const TSheetInfo&, bool) override {}
    void DeleteRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}
    void ArrangeInsertRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}

    TBaseRecordList& Records() { return FRecords; }
    // The CONTINUE record found behind the chart's EOF (drawing bytes of the
    // sheet the chart is embedded in); the chart forgets it.
    std::unique_ptr<TContinueRecord> DetachEOFContinue() { return std::move(FEOFContinue); }

private:
    // Reads records up to the chart's EOF, starting at nesting Level.
    void LoadSubChart(TStream& Stream, TSST* SST, Integer Level);

    TBaseRecordList FRecords;
    // A CONTINUE record that followed the chart's EOF; kept, not written by the chart.
    std::unique_ptr<TContinueRecord> FEOFContinue;
};
