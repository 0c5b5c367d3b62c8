// Chart sheets: the chart's records in stream order, nested BEGIN/END blocks
// flattened, written back unchanged except for the cell references of the
// series, which follow the cells they name.
#pragma once

#include <functional>
#include <vector>

#include "UXlsSheet.h"

namespace xlr {
inline constexpr Word CHARTAI = 0x1051;
}  // namespace xlr

// A chart's link to its data (series values, categories, titles); its
// formula tokens start at offset 8.
class TChartAIRecord : public TRecordOf<TChartAIRecord> {
public:
    // A formula running past the data refuses the record.
    TChartAIRecord(Word aId, TRecordData aData);

    Word LinkId() const { return FLinkId; }
    Integer FormulaSize() const { return FFormulaSize; }

    // Each of these walks the formula (when there is one); with CheckOnly a
    // copy is walked. A refused token raises "Error in Chart formula. Token
    // Id: 0x%2x" and leaves the record unchanged.
    // Rows and columns inserted (negative counts delete) and copy offsets;
    // absolute references move with the offsets too.
    void ArrangeTokens(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos, Integer ColCount,
                       Integer ColOffset, const TSheetInfo& SheetInfo, bool CheckOnly);
    // The sheet holding the chart was copied.
    void ArrangeCopySheet(const TSheetInfo& SheetInfo, bool CheckOnly);
    // Names went with a deleted sheet (see RenumberNameTokens).
    void RenumberNames(const std::vector<Integer>& NewIndex, const std::function<bool(Integer)>& IsLocalIxti,
                       bool CheckOnly);

private:
    template <class TFn>
    void Walk(bool CheckOnly, TFn Fn);

    Word FLinkId = 0;
    Integer FFormulaSize = 0;
};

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
    // The series follow rows and columns changing on the sheet SheetInfo names.
    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo) override;
    // The series of a copied chart move by the copy's offsets.
    void ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset);
    // The sheet holding the chart was copied: references to it point at the copy.
    void ArrangeCopySheet(const TSheetInfo& SheetInfo) override;
    // Raise what the operations above would raise, changing nothing.
    void CheckInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                const TSheetInfo& SheetInfo);
    void CheckCopySheet(const TSheetInfo& SheetInfo);
    // Name tokens after names went with a deleted sheet.
    void RenumberNames(const std::vector<Integer>& NewIndex, const std::function<bool(Integer)>& IsLocalIxti,
                       bool CheckOnly);
    // The series links, in stream order.
    std::vector<TChartAIRecord*> Series() const;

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
