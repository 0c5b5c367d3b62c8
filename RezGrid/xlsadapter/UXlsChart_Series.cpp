// The series links of a chart (AI records): their formulas follow the cells
// they name when rows, columns or sheets change.
#include "UXlsChart.h"
#include "UXlsFormula_Names.h"
#include "UXlsTokenArray.h"

namespace {

constexpr Integer FormulaStart = 8;

}  // namespace

TChartAIRecord::TChartAIRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // Guards the two reads below, at offsets 0 and 6.
    if (Data.size() < FormulaStart) throw EExcelException(ErrExcelInvalid);
    FLinkId = GetWord(Data, 0);
    FFormulaSize = GetWord(Data, 6);
    // A formula size of 5 needs 13 bytes of data, so a record of 12 is refused.
    if (FormulaStart + FFormulaSize > static_cast<Integer>(Data.size())) throw EExcelException(ErrExcelInvalid);
}

// Runs Fn over the formula bytes, Start being 8 and End one past the last byte: a size of 7 gives
// 8 and 15. A record without a formula is skipped, so Fn is never called with an empty range.
template <class TFn>
void TChartAIRecord::Walk(bool CheckOnly, TFn Fn)
{
    if (FFormulaSize == 0) return;
    // Declared outside the if because data may point into it until Fn returns.
    TRecordData copy;
    std::span<Byte> data(Data);
    if (CheckOnly) {
        copy = Data;
        data = copy;
    }
    try {
        Fn(data, FormulaStart, FormulaStart + FFormulaSize);
    } catch (const ETokenException& E) {
        // Only token errors are translated; other exceptions pass through as they are.
        throw EExcelException(ErrBadChartFormula, {E.Token});
    }
}

void TChartAIRecord::ArrangeTokens(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos,
                                   Integer ColCount, Integer ColOffset, const TSheetInfo& SheetInfo, bool CheckOnly)
{
    Walk(CheckOnly, [&](std::span<Byte> D, Integer Start, Integer End) {
        ::ArrangeInsertRowsAndCols(D, Start, End, RowPos, RowCount, RowOffset, ColPos, ColCount, ColOffset, SheetInfo,
                                   false);
    });
}

void TChartAIRecord::ArrangeCopySheet(const TSheetInfo& SheetInfo, bool CheckOnly)
{
    Walk(CheckOnly, [&](std::span<Byte> D, Integer Start, Integer End) { ::ArrangeInsertSheets(D, Start, End, SheetInfo); });
}

void TChartAIRecord::RenumberNames(const std::vector<Integer>& NewIndex,
                                   const std::function<bool(Integer)>& IsLocalIxti, bool CheckOnly)
{
    Walk(CheckOnly, [&](std::span<Byte> D, Integer Start, Integer End) {
        RenumberNameTokens(D, Start, End, NewIndex, IsLocalIxti);
    });
}

// ---- TWbChart --------------------------------------------------------------------------

std::vector<TChartAIRecord*> TWbChart::Series() const
{
    std::vector<TChartAIRecord*> out;
    // The list holds other chart records too, so the links are picked by class. FRecords keeps
    // ownership, and the pointers last only as long as their records stay in it.
    for (Integer i = 0; i < FRecords.Count(); i++)
        if (auto* ai = dynamic_cast<TChartAIRecord*>(FRecords.Items(i))) out.push_back(ai);
    return out;
}

// Every series is checked before any changes, so a refusal changes nothing.
void TWbChart::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                        const TSheetInfo& SheetInfo)
{
    const std::vector<TChartAIRecord*> series = Series();
    // Pass 0 walks copies and pass 1 the real data: if the third of three series is refused, the
    // exception leaves pass 0 before the first two were touched.
    for (int pass = 0; pass < 2; pass++)
        for (TChartAIRecord* ai : series)
            ai->ArrangeTokens(RowPos, RowCount, 0, ColPos, ColCount, 0, SheetInfo, pass == 0);
}

void TWbChart::CheckInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                      const TSheetInfo& SheetInfo)
{
    // Stops at the first series that refuses.
    for (TChartAIRecord* ai : Series()) ai->ArrangeTokens(RowPos, RowCount, 0, ColPos, ColCount, 0, SheetInfo, true);
}

void TWbChart::ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset)
{
    if (RowOffset == 0 && ColOffset == 0) return;
    const std::vector<TChartAIRecord*> series = Series();
    // Zero counts mean nothing is inserted, only shifted: a chart copied 10 rows down passes
    // RowOffset 10 and ColOffset 0. Checking comes first here as well.
    for (int pass = 0; pass < 2; pass++)
        for (TChartAIRecord* ai : series) ai->ArrangeTokens(0, 0, RowOffset, 0, 0, ColOffset, TSheetInfo{}, pass == 0);
}

void TWbChart::ArrangeCopySheet(const TSheetInfo& SheetInfo)
{
    const std::vector<TChartAIRecord*> series = Series();
    // The same check pass, then change pass, as for inserted rows.
    for (int pass = 0; pass < 2; pass++)
        for (TChartAIRecord* ai : series) ai->ArrangeCopySheet(SheetInfo, pass == 0);
}

void TWbChart::CheckCopySheet(const TSheetInfo& SheetInfo)
{
    for (TChartAIRecord* ai : Series()) ai->ArrangeCopySheet(SheetInfo, true);
}

void TWbChart::RenumberNames(const std::vector<Integer>& NewIndex, const std::function<bool(Integer)>& IsLocalIxti,
                             bool CheckOnly)
{
    // One pass only: with CheckOnly false, series before a refused one are already renumbered when
    // the exception leaves. A caller that needs all or nothing calls with CheckOnly true first.
    for (TChartAIRecord* ai : Series()) ai->RenumberNames(NewIndex, IsLocalIxti, CheckOnly);
}
