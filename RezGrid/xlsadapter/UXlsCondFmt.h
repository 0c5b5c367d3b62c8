// Conditional formats: one CONDFMT record naming the cell ranges, then one CF
// record per rule. Kept, written back (split when the range list is long) and
// moved with rows and columns; the rules are not evaluated here.
#pragma once

#include <memory>

#include "UXlsRangeRecords.h"
#include "Uxlsbaserecordlists.h"

namespace xlr {
inline constexpr Word CONDFMT = 0x01B0;
inline constexpr Word CFRULE = 0x01B1;
}  // namespace xlr

// A cell, 0-based.
struct TCellPos {
    Integer Row = 0, Col = 0;
};

// One rule: condition type, operator, the sizes of its two formulas and the
// formatting block; the formulas' tokens end the record.
class TCFRecord : public TRecordOf<TCFRecord> {
public:
    // Formulas whose sizes run past the data refuse the record.
    TCFRecord(Word aId, TRecordData aData);
    Byte ConditionType() const { return Data[0]; }
    Byte ComparisonOperator() const { return Data[1]; }
    Integer Formula1Size() const { return GetWord(Data, 2); }
    Integer Formula2Size() const { return GetWord(Data, 4); }
    // The formulas' references follow rows and columns inserted or deleted on
    // the rule's sheet; CheckOnly walks copies. Relative references are
    // offsets from Base before the change and from NewBase after it. A refused
    // token raises "Bad Conditional format. Token Id: 0x%2x" and leaves the
    // tokens unchanged.
    void ArrangeTokens(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount, const TSheetInfo& SheetInfo,
                       bool CheckOnly, const TCellPos& Base, const TCellPos& NewBase);
};

class TCondFmt : public TRangeEntry {
public:
    TCondFmt();

    std::unique_ptr<TRangeEntry> DoCopyTo() const override;
    void Clear();
    // The CONDFMT record; its rules follow through AddRule.
    void LoadFromStream(std::unique_ptr<TBaseRecord> First) override;
    // A CF record read after the CONDFMT; more than it counts is refused.
    void AddRule(std::unique_ptr<TCFRecord> Rule);
    // Rules the CONDFMT counted that have not come yet.
    Integer PendingRules() const { return FExpected - FRules.Count(); }

    void SaveToStream(TStream& Stream) override;
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range) override;
    Int64 TotalSize() const override;
    Int64 TotalRangeSize(const TXlsCellRange& Range) const override;

    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo) override;
    void InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                 const TSheetInfo& SheetInfo) override;
    void DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo) override;
    // What ArrangeInsertRowsAndCols would refuse, without changing anything.
    void CheckInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                const TSheetInfo& SheetInfo) const;

    Integer RuleCount() const { return FRules.Count(); }
    TCFRecord* Rule(Integer Index) const { return static_cast<TCFRecord*>(FRules.Items(Index)); }
    Word OptionFlags() const { return FOptionFlags; }
    // First row, last row, first column, last column.
    const Word* Box() const { return FBox; }

private:
    // The cell the rules' relative references count from, before and after a change.
    void RuleBases(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount, TCellPos& Base,
                   TCellPos& NewBase) const;
    void WriteParts(TStream& Stream, Integer N, const TXlsCellRange* Range) const;

    Word FOptionFlags = 0;
    Word FBox[4] = {0, 0, 0, 0};
    Integer FExpected = 0;
    TBaseRecordList FRules;
};
