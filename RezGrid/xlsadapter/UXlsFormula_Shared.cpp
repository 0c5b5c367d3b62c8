// Shared formulas are expanded into each cell's own FORMULA record at load,
// so every later change works on one formula per cell.
#include <algorithm>
#include <map>

#include "UXlsFormula.h"
#include "UXlsTokenArray.h"
#include "Uxlsrowcolentries.h"
#include "XlsFormulaMessages.h"

namespace {

// The range and formula of one SHRFMLA record. Both spans borrow the record's data, so the record
// must outlive them.
struct TShared {
    Integer FirstRow, LastRow, FirstCol, LastCol;
    std::span<const Byte> Tokens, Extra;
};

// Reads the row bounds as words at 0 and 2, the column bounds as bytes at 4 and 5, the token count
// at 8 and the tokens from 10. What follows the counted tokens is kept as extra data.
TShared ReadShared(const TShrFmlaRecord& R)
{
    const TRecordData& d = R.Data;
    if (d.size() < 10) throw EExcelException(ErrExcelInvalid);
    const Integer cce = GetWord(d, 8);
    // The count comes from the file, so it is checked before the spans are cut.
    if (10 + cce > static_cast<Integer>(d.size())) throw EExcelException(ErrExcelInvalid);
    TShared s{GetWord(d, 0), GetWord(d, 2), d[4], d[5], {}, {}};
    s.Tokens = std::span<const Byte>(d).subspan(10, cce);
    s.Extra = std::span<const Byte>(d).subspan(10 + cce);
    return s;
}

}  // namespace

void ExpandSharedFormulas(TCellList& Cells, const std::vector<const TShrFmlaRecord*>& Shared)
{
    if (Shared.empty()) return;
    std::map<std::uint32_t, TShared> byAnchor;
    for (const TShrFmlaRecord* r : Shared) {
        const TShared s = ReadShared(*r);
        // The row fills the low 16 bits and the column lies above them, so keys cannot clash: row
        // 4, column 2 gives 0x20004. If two records share an anchor, the first is kept.
        byAnchor.emplace(std::uint32_t(s.FirstRow) | (std::uint32_t(s.FirstCol) << 16), s);
    }
    for (Integer row = 0; row < Cells.Count(); row++) {
        if (Cells.Packed().IsPacked(row)) continue;  // no formulas there
        TCellRecordList* list = Cells.Items(row);
        if (!list) continue;
        for (Integer i = 0; i < list->Count(); i++) {
            auto* f = dynamic_cast<TFormulaRecord*>(list->Items(i));
            // Anchors of array formulas and data tables keep their own records and are not
            // expanded.
            if (!f || f->ArrayRecord() || f->TableRecord()) continue;
            const std::span<const Byte> t = f->Tokens();
            if (t.size() < 5 || t[0] != ptg::Exp) continue;
            // A cell of a shared formula holds just an Exp token naming the anchor, with the row
            // at 1 and the low byte of the column at 3. With no match the cell stays as it is.
            const auto it = byAnchor.find(std::uint32_t(GetWord(t, 1)) | (std::uint32_t(t[3]) << 16));
            if (it == byAnchor.end()) continue;
            const TShared& s = it->second;
            const Integer r = f->GetRow(), c = f->GetColumn();
            if (r < s.FirstRow || r > s.LastRow || c < s.FirstCol || c > s.LastCol) continue;
            // The first 20 bytes (cell, format, result and flags) are kept. The token count, low
            // byte first, the shared tokens and their extra data replace the rest, so 9 bytes of
            // tokens without extra data give 22 + 9 = 31 bytes.
            TRecordData d(f->Data.begin(), f->Data.begin() + 20);
            d.push_back(static_cast<Byte>(s.Tokens.size()));
            d.push_back(static_cast<Byte>(s.Tokens.size() >> 8));
            d.insert(d.end(), s.Tokens.begin(), s.Tokens.end());
            d.insert(d.end(), s.Extra.begin(), s.Extra.end());
            if (d.size() > 8224) throw EExcelException(ErrExcelInvalid);
            try {
                // Shared tokens hold relative references as offsets, so they are resolved for this
                // cell's row and column. This works on d, and a refusal leaves the cell's record
                // as it was.
                ArrangeSharedFormulas(d, 22, 22 + static_cast<Integer>(s.Tokens.size()), r, c);
            } catch (const ETokenException& E) {
                throw EExcelException(ErrBadFormula, {r + 1, c + 1, E.Token});
            }
            SetWord(d, 14, GetWord(d, 14) & ~0x0008);  // no longer part of a shared formula
            f->Data = std::move(d);
        }
    }
}

// Rewrites the formula's tokens, then the ARRAY or TABLE record hanging on it. Counts describe
// inserted (positive) or deleted (negative) rows and columns; offsets describe a move of the
// formula itself.
void TFormulaRecord::ArrangeTokens(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos,
                                   Integer ColCount, Integer ColOffset, const TSheetInfo& SheetInfo, bool CheckOnly)
{
    const Integer cce = static_cast<Integer>(Tokens().size());
    if (cce == 0) return;
    TRecordData copy;
    // Without CheckOnly the tokens are rewritten in place before the ARRAY and TABLE records are
    // looked at, which is why ArrangeFormulasOfSheets makes a full checking pass first.
    std::span<Byte> data = Data;
    if (CheckOnly) {
        copy = Data;
        data = copy;
    }
    try {
        ::ArrangeInsertRowsAndCols(data, 22, 22 + cce, RowPos, RowCount, RowOffset, ColPos, ColCount, ColOffset,
                                   SheetInfo, true);
    } catch (const ETokenException& E) {
        throw EExcelException(ErrBadFormula, {GetRow() + 1, GetColumn() + 1, E.Token});
    }
    if (FArrayRecord) ArrangeArray(RowPos, RowCount, RowOffset, ColPos, ColCount, ColOffset, SheetInfo, CheckOnly);
    if (FTableRecord)
        FTableRecord->ArrangeRowsAndCols(RowPos, RowCount, RowOffset, ColPos, ColCount, ColOffset,
                                         SheetInfo.InsSheet == SheetInfo.FormulaSheet, CheckOnly);
}

// The ARRAY record follows its anchor: its tokens are rewritten like the
// anchor's and its range moves with the anchor's cell.
void TFormulaRecord::ArrangeArray(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos,
                                  Integer ColCount, Integer ColOffset, const TSheetInfo& SheetInfo, bool CheckOnly)
{
    TRecordData& d = FArrayRecord->Data;
    if (d.size() < 14) throw EExcelException(ErrExcelInvalid);
    const Integer cce = GetWord(d, 12);
    if (14 + cce > static_cast<Integer>(d.size())) throw EExcelException(ErrExcelInvalid);
    // Tokens and range are changed in a copy that replaces the record only at the end, so a
    // refused token leaves the ARRAY record whole.
    TRecordData copy = d;
    try {
        ::ArrangeInsertRowsAndCols(copy, 14, 14 + cce, RowPos, RowCount, RowOffset, ColPos, ColCount, ColOffset,
                                   SheetInfo, true);
    } catch (const ETokenException& E) {
        throw EExcelException(ErrBadFormula, {GetRow() + 1, GetColumn() + 1, E.Token});
    }
    // Nothing after this point can refuse: the bounds are clamped to the sheet.
    if (CheckOnly) return;
    auto move = [](Integer v, Integer Pos, Integer Count, Integer Offset, Integer Max, bool Here) {
        // With rows 5 to 7 deleted (Pos 5, Count -3), row 9 becomes 6 and row 6 becomes 5, as no
        // bound falls below Pos. The offset is added afterwards, whichever sheet changed.
        if (Here && v >= Pos) v = Count < 0 ? std::max(Pos, v + Count) : v + Count;
        return std::clamp<Integer>(v + Offset, 0, Max);
    };
    // Inserted or deleted rows and columns shift the range only when they are on the formula's own
    // sheet.
    const bool here = SheetInfo.InsSheet == SheetInfo.FormulaSheet;
    SetWord(copy, 0, static_cast<Word>(move(GetWord(copy, 0), RowPos, RowCount, RowOffset, 65535, here)));
    SetWord(copy, 2, static_cast<Word>(move(GetWord(copy, 2), RowPos, RowCount, RowOffset, 65535, here)));
    copy[4] = static_cast<Byte>(move(copy[4], ColPos, ColCount, ColOffset, 255, here));
    copy[5] = static_cast<Byte>(move(copy[5], ColPos, ColCount, ColOffset, 255, here));
    d = std::move(copy);
}

// For a copied cell nothing is inserted, so both counts are zero and only the offsets act.
void TFormulaRecord::ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset)
{
    // Tokens first: a refusal leaves the copy where it was.
    ArrangeTokens(0, 0, RowOffset, 0, 0, ColOffset, TSheetInfo{}, false);
    TRecordOf::ArrangeCopyRowsAndCols(RowOffset, ColOffset);
}

// Position in SheetCells is the sheet number, and null entries are skipped. The returned undo
// points at the formula records, so it can be used only while they exist.
TFormulaUndo ArrangeFormulasOfSheets(const std::vector<TCellList*>& SheetCells, Integer RowPos, Integer RowCount,
                                     Integer ColPos, Integer ColCount, const TSheetInfo& Base)
{
    struct TItem {
        TFormulaRecord* Formula;
        Integer Sheet;
    };
    // Formulas are gathered first so that both passes visit the same ones.
    std::vector<TItem> items;
    for (Integer s = 0; s < static_cast<Integer>(SheetCells.size()); s++) {
        TCellList* cells = SheetCells[s];
        if (!cells) continue;
        for (Integer r = 0; r < cells->Count(); r++) {
            TCellRecordList* list = cells->Items(r);
            if (!list) continue;
            for (Integer i = 0; i < list->Count(); i++) {
                auto* f = dynamic_cast<TFormulaRecord*>(list->Items(i));
                if (!f) continue;
                // Formulas in deleted cells go with them.
                if (s == Base.InsSheet && ((RowCount < 0 && r >= RowPos && r < RowPos - RowCount) ||
                                           (ColCount < 0 && f->GetColumn() >= ColPos &&
                                            f->GetColumn() < ColPos - ColCount)))
                    continue;
                // With RowPos 4 and RowCount -2, rows 4 and 5 of the changed sheet have been left
                // out here.
                items.push_back({f, s});
            }
        }
    }
    // Every formula is checked before any changes, so a refusal changes nothing.
    TFormulaUndo undo;
    for (int pass = 0; pass < 2; pass++)
        for (const TItem& it : items) {
            TSheetInfo info = Base;
            // A reference without a sheet belongs to the formula's own sheet, so FormulaSheet has
            // to differ from sheet to sheet.
            info.FormulaSheet = it.Sheet;
            // The old bytes are saved right before the write, and only in the second pass.
            if (pass == 1) undo.Keep(*it.Formula);
            it.Formula->ArrangeTokens(RowPos, RowCount, 0, ColPos, ColCount, 0, info, pass == 0);
        }
    return undo;
}

void TFormulaUndo::Keep(TFormulaRecord& Formula)
{
    // Whole records are copied, with the ARRAY or TABLE data beside them; those parts stay empty
    // when the formula has no such record.
    TItem item{&Formula, Formula.Data, {}, {}};
    if (const TArrayRecord* a = Formula.ArrayRecord()) item.Array = a->Data;
    if (const TTableRecord* t = Formula.TableRecord()) item.Table = t->Data;
    FItems.push_back(std::move(item));
}

// Puts back bytes only. It creates and removes no records, so the formulas must still have the
// ARRAY and TABLE records they had when kept.
void TFormulaUndo::Restore() const
{
    for (const TItem& it : FItems) {
        it.Formula->Data = it.Data;
        if (TArrayRecord* a = it.Formula->ArrayRecord()) a->Data = it.Array;
        if (TTableRecord* t = it.Formula->TableRecord()) t->Data = it.Table;
    }
}

// Adapts the sheet references in the formulas of a copied sheet. Without CheckOnly cells are
// rewritten one after another, so a CheckOnly call beforehand is what keeps a refusal from leaving
// the sheet half changed.
void ArrangeCopiedSheetFormulas(TCellList& Cells, const TSheetInfo& SheetInfo, bool CheckOnly)
{
    for (Integer r = 0; r < Cells.Count(); r++) {
        TCellRecordList* list = Cells.Items(r);
        if (!list) continue;
        for (Integer i = 0; i < list->Count(); i++) {
            auto* f = dynamic_cast<TFormulaRecord*>(list->Items(i));
            if (!f) continue;
            const Integer cce = static_cast<Integer>(f->Tokens().size());
            if (cce == 0) continue;
            TRecordData copy;
            // The span writes straight into the record unless it is turned to the copy, so the
            // tokens keep their size.
            std::span<Byte> data = f->Data;
            if (CheckOnly) {
                copy = f->Data;
                data = copy;
            }
            try {
                ArrangeInsertSheets(data, 22, 22 + cce, SheetInfo);
            } catch (const ETokenException& E) {
                throw EExcelException(ErrBadFormula, {f->GetRow() + 1, f->GetColumn() + 1, E.Token});
            }
        }
    }
}
