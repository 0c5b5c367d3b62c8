// Which cached formula results a save computes again: those of the sheets that
// changed, and of sheets whose formulas read other sheets, names or volatile
// functions. The rest keep what the file held, so readers that do not compute
// (xlrd, this engine importing a saved master) still see them.
#include "UXlsFormula.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"
#include "XlsFormulaMessages.h"

namespace {

// NOW, TODAY, RAND, OFFSET, CELL, INDIRECT, INFO: their results change without a cell changing.
bool IsVolatileFunction(Integer Id)
{
    return Id == 74 || Id == 221 || Id == 63 || Id == 78 || Id == 125 || Id == 148 || Id == 244;
}

// Whether tokens read only cells of the formula's own sheet.
bool ReadsOnlyItsSheet(std::span<const Byte> Data, Integer Start, Integer End)
{
    Integer pos = Start;
    while (pos < End) {
        Integer size = 0;
        try {
            size = FormulaTokenSize(Data, pos, End);
        } catch (const EExcelException&) {
            return false;
        }
        const Byte base = BaseTokenId(Data[pos]);
        switch (base) {
        case ptg::Ref3d:
        case ptg::Area3d:
        case ptg::RefErr3d:
        case ptg::AreaErr3d:
        case ptg::Name:
        case ptg::NameX: return false;
        case ptg::Func:
            if (IsVolatileFunction(GetWord(Data, pos + 1))) return false;
            break;
        case ptg::FuncVar: {
            const Integer id = GetWord(Data, pos + 2) & 0x7FFF;
            if (id == 255 || IsVolatileFunction(id)) return false;  // 255: an add-in
            break;
        }
        default: break;
        }
        pos += size;
    }
    return true;
}

bool FormulaReadsOnlyItsSheet(const TFormulaRecord& F)
{
    const std::span<const Byte> t = F.Tokens();
    if (!ReadsOnlyItsSheet(t, 0, static_cast<Integer>(t.size()))) return false;
    if (const TArrayRecord* array = F.ArrayRecord()) {
        const TRecordData& d = array->Data;
        if (d.size() < 14) return false;
        const Integer cce = GetWord(d, 12);
        if (14 + cce > static_cast<Integer>(d.size())) return false;
        return ReadsOnlyItsSheet(std::span<const Byte>(d.data(), d.size()), 14, 14 + cce);
    }
    return true;
}

}  // namespace

void TXLSFile::SetInvalidateFormulas(bool Value)
{
    Edited();
    FInvalidateFormulas = Value;
    ClearChangedSheets();
    if (!Value) return;
    // Every result is computed again at the next save.
    for (Integer i = 0; i < Book().Sheets().Count(); i++) FChangedSheets.insert(Book().Sheets().Items(i));
    if (FEvaluator) FEvaluator->Reset();
}

void TXLSFile::MarkSheetChanged()
{
    if (FActiveSheet < 1 || FActiveSheet > Book().Sheets().Count()) return;
    const TSheet* sheet = Book().Sheets().Items(FActiveSheet - 1);
    // Cells are set one after another on one sheet: the set is asked once per run.
    if (sheet == FLastMarked) return;
    FChangedSheets.insert(sheet);
    FLastMarked = sheet;
}

void TXLSFile::RecalcChangedSheets()
{
    // A sheet keeps its results when it did not change and none of its
    // formulas reads beyond it: nothing they read can have changed.
    std::vector<signed char> keeps(Book().Sheets().Count(), -1);
    xlseval::TEvaluator& evaluator = Evaluator();
    evaluator.KeepStoredResult = [&](Integer Sheet, const TFormulaRecord&) {
        if (Sheet < 0 || Sheet >= static_cast<Integer>(keeps.size())) return false;
        if (keeps[Sheet] < 0) {
            keeps[Sheet] = 0;
            auto* ws = dynamic_cast<TWorkSheet*>(Book().Sheets().Items(Sheet));
            if (ws && !FChangedSheets.count(ws)) {
                keeps[Sheet] = 1;
                TCellList& cells = ws->Cells().CellList();
                for (Integer r = 0; r < cells.Count() && keeps[Sheet]; r++) {
                    if (cells.Packed().IsPacked(r)) continue;  // no formulas there
                    TCellRecordList* row = cells.Items(r);
                    if (!row) continue;
                    for (Integer i = 0; i < row->Count(); i++) {
                        if (row->Items(i)->Id != xlr::FORMULA) continue;
                        const auto* f = dynamic_cast<const TFormulaRecord*>(row->Items(i));
                        if (f && !FormulaReadsOnlyItsSheet(*f)) {
                            keeps[Sheet] = 0;
                            break;
                        }
                    }
                }
            }
        }
        return keeps[Sheet] == 1;
    };
    try {
        evaluator.Recalc();
    } catch (...) {
        evaluator.KeepStoredResult = nullptr;
        throw;
    }
    evaluator.KeepStoredResult = nullptr;
    ClearChangedSheets();
}
