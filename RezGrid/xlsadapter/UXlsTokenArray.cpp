#include "UXlsTokenArray.h"

#include <algorithm>
#include <vector>

#include "UXlsFormula_Names.h"
#include "XlsFormulaMessages.h"

ETokenException::ETokenException(Integer aToken) : EExcelException(ErrBadToken, {aToken}), Token(aToken) {}

namespace {

struct TWalk {
    std::span<Byte> Data;
    Integer InsRowPos = 0, InsRowCount = 0, CopyRowOffset = 0;
    Integer InsColPos = 0, InsColCount = 0, CopyColOffset = 0;
    const TSheetInfo* Info = nullptr;
    bool SheetCopy = false;
    Integer SharedRow = -1, SharedCol = -1;
    bool RelativeOnly = true;
    // A defined name's tokens: their relative parts are offsets from the cell
    // that uses the name, which rows and columns moving leave as they are.
    bool NameOffsets = false;
    // Relative RefN and AreaN parts are offsets from this cell before the
    // change and from NewBase after it (conditional-format rules); -1: none.
    Integer BaseRow = -1, BaseCol = -1, NewBaseRow = -1, NewBaseCol = -1;
    // Renumbering after names went: old 0-based index -> new one or -1.
    const std::vector<Integer>* NameMap = nullptr;
    const std::function<bool(Integer)>* IsLocalIxti = nullptr;

    Word W(Integer p) const { return GetWord(Data, p); }
    void SetW(Integer p, Integer v) { SetWord(Data, p, static_cast<Word>(v)); }

    // Turns the reference token at TokenPos into its error form, class kept.
    void MakeRefError(Integer TokenPos)
    {
        const Byte id = Data[TokenPos];
        const Byte base = BaseTokenId(id);
        // The error form sits at a fixed distance in each class (0x24 -> 0x2A, 0x44 -> 0x4A).
        switch (base) {
        case ptg::Ref: Data[TokenPos] = static_cast<Byte>(id + (ptg::RefErr - ptg::Ref)); break;
        case ptg::Area: Data[TokenPos] = static_cast<Byte>(id + (ptg::AreaErr - ptg::Area)); break;
        case ptg::Ref3d: Data[TokenPos] = static_cast<Byte>(id + (ptg::RefErr3d - ptg::Ref3d)); break;
        case ptg::Area3d: Data[TokenPos] = static_cast<Byte>(id + (ptg::AreaErr3d - ptg::Area3d)); break;
        case ptg::RefErr:
        case ptg::AreaErr:
        case ptg::RefErr3d:
        case ptg::AreaErr3d: break;
        default: throw ETokenException(id);
        }
    }

    // Moves the value v (a row up to 65535 or a column up to 255); false when
    // it left the sheet or lay in the deleted block, and the token became #REF!.
    bool Inc(Integer TokenPos, Integer& v, Integer First, Integer Offset, Integer Max, bool CheckDelete)
    {
        if (CheckDelete && Offset < 0 && First >= 0 && v >= First && v < First - Offset) {
            MakeRefError(TokenPos);
            return false;
        }
        const Integer n = v + Offset;
        if (n < 0 || n > Max) {
            MakeRefError(TokenPos);
            return false;
        }
        v = n;
        return true;
    }

    // Rows or columns First .. First - Offset - 1 go: the area loses them, and
    // becomes #REF! only when all of it goes. Last is the sheet's last index.
    bool DeleteInArea(Integer TokenPos, Integer& a1, Integer& a2, Integer First, Integer Offset, Integer Last)
    {
        if (First <= a1) {
            if (a2 < First - Offset) {
                MakeRefError(TokenPos);
                return false;
            }
            if (!Inc(TokenPos, a1, -1, std::max(First - a1, Offset), Last, false)) return false;
            if (a2 != Last) return Inc(TokenPos, a2, -1, Offset, Last, false);
        } else if (a2 != Last && First <= a2) {
            return Inc(TokenPos, a2, -1, std::max(First - a2 - 1, Offset), Last, false);
        }
        return true;
    }

    // One axis of an area, its ends a1 and a2, when the rows or columns from
    // First on move by Count (below 0: deleted). A whole row or column stays whole.
    bool AreaAxis(Integer TokenPos, Integer& a1, Integer& a2, Integer First, Integer Count, Integer Last)
    {
        if (Count < 0) return DeleteInArea(TokenPos, a1, a2, First, Count, Last);
        if (a1 == 0 && a2 == Last) return true;
        if (a1 >= First && !Inc(TokenPos, a1, First, Count, Last, false)) return false;
        return !(a2 >= First && a2 != Last) || Inc(TokenPos, a2, First, Count, Last, false);
    }

    // The same in a name's area, whose ends may be offsets (Rel1, Rel2) that
    // stay; an absolute end beside an offset moves alone, kept out of the
    // deleted block as the area's first or last line would be.
    bool NameAreaAxis(Integer TokenPos, Integer& a1, Integer& a2, bool Rel1, bool Rel2, Integer First, Integer Count,
                      Integer Last)
    {
        if (!Rel1 && !Rel2) return AreaAxis(TokenPos, a1, a2, First, Count, Last);
        if (Rel1 && Rel2) return true;
        const bool second = Rel1;
        Integer& a = second ? a2 : a1;
        if (a < First || (second && a == Last)) return true;
        const Integer offset = Count < 0 ? std::max(First - a - (second ? 1 : 0), Count) : Count;
        return Inc(TokenPos, a, -1, offset, Last, false);
    }

    void ExpOrTbl(Integer TokenPos)
    {
        const Integer p = TokenPos + 1;
        if (Info->InsSheet != Info->FormulaSheet || SharedRow > 0 || SharedCol > 0 || SheetCopy) return;
        Integer row = W(p), col = Data[p + 2];
        bool ok = true;
        if (row >= InsRowPos) ok = ok && Inc(TokenPos, row, InsRowPos, InsRowCount, 65535, true);
        ok = ok && Inc(TokenPos, row, -1, CopyRowOffset, 65535, false);
        if (col >= InsColPos) ok = ok && Inc(TokenPos, col, InsColPos, InsColCount, 255, true);
        ok = ok && Inc(TokenPos, col, -1, CopyColOffset, 255, false);
        if (!ok) throw ETokenException(Data[TokenPos]);
        SetW(p, row);
        Data[p + 2] = static_cast<Byte>(col);
    }

    // One corner of a reference: its row word at RowPos and column field at
    // ColPos. Returns false when the token became #REF!.
    bool MoveCorner(Integer TokenPos, Integer RowPos, Integer ColPos, bool OnInsertedSheet, bool ShiftRow,
                    bool ShiftCol)
    {
        Integer row = W(RowPos);
        const Word colField = W(ColPos);
        Integer col = colField & 0xFF;
        const bool rowRel = colField & 0x8000, colRel = colField & 0x4000;
        if (NameOffsets) {
            ShiftRow = ShiftRow && !rowRel;
            ShiftCol = ShiftCol && !colRel;
        }
        if (OnInsertedSheet) {
            if (ShiftRow && row >= InsRowPos && !Inc(TokenPos, row, InsRowPos, InsRowCount, 65535, true))
                return false;
            if (ShiftCol && col >= InsColPos && !Inc(TokenPos, col, InsColPos, InsColCount, 255, true))
                return false;
        }
        if (!(RelativeOnly && !rowRel) && !Inc(TokenPos, row, -1, CopyRowOffset, 65535, false)) return false;
        if (!(RelativeOnly && !colRel) && !Inc(TokenPos, col, -1, CopyColOffset, 255, false)) return false;
        if (SharedRow >= 0) {
            if (!(RelativeOnly && !rowRel)) row = (row + SharedRow) & 0xFFFF;
            if (!(RelativeOnly && !colRel)) col = (col + SharedCol) & 0xFF;
        }
        SetW(RowPos, row);
        SetW(ColPos, (colField & 0xFF00) | col);
        return true;
    }

    void Area(Integer TokenPos, Integer p, bool OnInsertedSheet)
    {
        Integer r1 = W(p), r2 = W(p + 2);
        const Word f1 = W(p + 4), f2 = W(p + 6);
        Integer c1 = f1 & 0xFF, c2 = f2 & 0xFF;
        const bool r1Rel = f1 & 0x8000, c1Rel = f1 & 0x4000, r2Rel = f2 & 0x8000, c2Rel = f2 & 0x4000;
        if (OnInsertedSheet) {
            const bool ok = NameOffsets ? NameAreaAxis(TokenPos, r1, r2, r1Rel, r2Rel, InsRowPos, InsRowCount, 65535) &&
                                              NameAreaAxis(TokenPos, c1, c2, c1Rel, c2Rel, InsColPos, InsColCount, 255)
                                        : AreaAxis(TokenPos, r1, r2, InsRowPos, InsRowCount, 65535) &&
                                              AreaAxis(TokenPos, c1, c2, InsColPos, InsColCount, 255);
            if (!ok) return;
        }
        auto copy = [&](Integer& v, bool rel, Integer Offset, Integer Max) {
            return (RelativeOnly && !rel) || Inc(TokenPos, v, -1, Offset, Max, false);
        };
        if (!copy(r1, r1Rel, CopyRowOffset, 65535) || !copy(r2, r2Rel, CopyRowOffset, 65535) ||
            !copy(c1, c1Rel, CopyColOffset, 255) || !copy(c2, c2Rel, CopyColOffset, 255))
            return;
        if (SharedRow >= 0) {
            if (!(RelativeOnly && !r1Rel)) r1 = (r1 + SharedRow) & 0xFFFF;
            if (!(RelativeOnly && !r2Rel)) r2 = (r2 + SharedRow) & 0xFFFF;
            if (!(RelativeOnly && !c1Rel)) c1 = (c1 + SharedCol) & 0xFF;
            if (!(RelativeOnly && !c2Rel)) c2 = (c2 + SharedCol) & 0xFF;
        }
        SetW(p, r1);
        SetW(p + 2, r2);
        SetW(p + 4, (f1 & 0xFF00) | c1);
        SetW(p + 6, (f2 & 0xFF00) | c2);
    }

    void Reference(Integer TokenPos)
    {
        Byte id = Data[TokenPos];
        Byte base = BaseTokenId(id);
        if (SharedRow >= 0 && (base == ptg::RefN || base == ptg::AreaN)) {
            id = static_cast<Byte>(id - 8);
            Data[TokenPos] = id;
            base = BaseTokenId(id);
        }
        Integer p = TokenPos + 1;
        if (NameMap) return RenumberName(TokenPos);
        Integer sheet = Info->FormulaSheet;
        const bool is3d = base == ptg::Ref3d || base == ptg::Area3d || base == ptg::RefErr3d || base == ptg::AreaErr3d;
        if (is3d) {
            if (Info->GetSheet) sheet = Info->GetSheet(W(p));
            if (SheetCopy && sheet == Info->FormulaSheet && Info->SetSheet) SetW(p, Info->SetSheet(Info->InsSheet));
            p += 2;
        }
        const bool onInserted = sheet >= 0 && sheet == Info->InsSheet;
        switch (base) {
        case ptg::Name:
            if (SheetCopy && Info->Names) CopiedName(TokenPos + 1);
            return;
        case ptg::NameX:
            // Through this workbook's own book the index is one of its names.
            if (SheetCopy && Info->Names && Info->IsLocalIxti && Info->IsLocalIxti(W(TokenPos + 1)))
                CopiedName(TokenPos + 3);
            return;
        case ptg::RefN:
        case ptg::AreaN:
            if (BaseRow >= 0) Relative(TokenPos, p, base == ptg::AreaN, onInserted);
            return;
        case ptg::Array: return;  // sized by the caller
        case ptg::Ref:
        case ptg::RefErr:
        case ptg::Ref3d:
        case ptg::RefErr3d: MoveCorner(TokenPos, p, p + 2, onInserted, true, true); return;
        case ptg::Area:
        case ptg::AreaErr:
        case ptg::Area3d:
        case ptg::AreaErr3d: Area(TokenPos, p, onInserted); return;
        default: throw ETokenException(id);
        }
    }

    // A RefN or AreaN of a rule: made absolute from the old base, moved as a
    // Ref or Area, made relative again to the new base unless it became #REF!.
    void Relative(Integer TokenPos, Integer p, bool IsArea, bool OnInsertedSheet)
    {
        const Integer corners = IsArea ? 2 : 1;
        auto rowAt = [&](Integer k) { return p + 2 * k; };
        auto colAt = [&](Integer k) { return p + 2 * corners + 2 * k; };
        for (Integer k = 0; k < corners; k++) {
            const Word f = W(colAt(k));
            if (f & 0x8000) SetW(rowAt(k), (W(rowAt(k)) + BaseRow) & 0xFFFF);
            if (f & 0x4000) SetW(colAt(k), (f & 0xFF00) | ((f + BaseCol) & 0xFF));
        }
        Data[TokenPos] = static_cast<Byte>(Data[TokenPos] - (ptg::RefN - ptg::Ref));
        if (IsArea)
            Area(TokenPos, p, OnInsertedSheet);
        else
            MoveCorner(TokenPos, p, p + 2, OnInsertedSheet, true, true);
        const Byte now = BaseTokenId(Data[TokenPos]);
        if (now != ptg::Ref && now != ptg::Area) return;
        for (Integer k = 0; k < corners; k++) {
            const Word f = W(colAt(k));
            if (f & 0x8000) SetW(rowAt(k), (W(rowAt(k)) - NewBaseRow) & 0xFFFF);
            if (f & 0x4000) SetW(colAt(k), (f & 0xFF00) | ((f - NewBaseCol) & 0xFF));
        }
        Data[TokenPos] = static_cast<Byte>(Data[TokenPos] + (ptg::RefN - ptg::Ref));
    }

    // A sheet copy's formulas use the copy's own names where it has them.
    void CopiedName(Integer p)
    {
        const TNameRecordList& names = *Info->Names;
        const Integer index = W(p) - 1;
        if (index < 0 || index >= names.Count()) return;
        const TNameRecord* used = names.Items(index);
        const Integer scope = used->RangeSheet();
        if (scope >= 0 && scope != Info->FormulaSheet) return;
        const WideString text = used->Name();
        for (Integer i = 0; i < names.Count(); i++)
            if (names.Items(i)->RangeSheet() == Info->InsSheet && names.Items(i)->Name() == text) {
                SetW(p, i + 1);
                return;
            }
    }

    void RenumberName(Integer TokenPos)
    {
        const Byte id = Data[TokenPos];
        const Byte base = BaseTokenId(id);
        Integer p = TokenPos + 1;
        if (base == ptg::NameX) {
            if (!IsLocalIxti || !(*IsLocalIxti)(W(p))) return;
            p += 2;
        } else if (base != ptg::Name) {
            return;
        }
        const Integer index = W(p) - 1;
        if (index < 0 || index >= static_cast<Integer>(NameMap->size())) return;
        const Integer moved = (*NameMap)[index];
        if (moved >= 0) {
            SetW(p, moved + 1);
            return;
        }
        // Same size: Name (5 bytes) as RefErr, NameX (7) as RefErr3d keeping its ixti.
        Data[TokenPos] = static_cast<Byte>(base == ptg::Name ? id + (ptg::RefErr - ptg::Name)
                                                             : id + (ptg::RefErr3d - ptg::NameX));
        SetW(p, 0);
        SetW(p + 2, 0);
    }

    void Run(Integer Start, Integer End)
    {
        const Integer end = std::min<Integer>(End, static_cast<Integer>(Data.size()));
        if (Start < 0 || End > static_cast<Integer>(Data.size())) throw ETokenException(0);
        Integer pos = Start;
        while (pos < end) {
            const Byte id = Data[pos];
            const Byte base = BaseTokenId(id);
            Integer size = 0;
            try {
                size = FormulaTokenSize(Data, pos, end);
            } catch (const EExcelException&) {
                throw ETokenException(id);
            }
            if (base == ptg::MemArea || id >= 0x80) throw ETokenException(id);
            if (base == ptg::Exp || base == ptg::Tbl)
                ExpOrTbl(pos);
            else if (base == ptg::Array || base == ptg::Name || base == ptg::NameX || base == ptg::Ref ||
                     base == ptg::Area || base == ptg::RefErr || base == ptg::AreaErr || base == ptg::RefN ||
                     base == ptg::AreaN || base == ptg::Ref3d || base == ptg::Area3d || base == ptg::RefErr3d ||
                     base == ptg::AreaErr3d)
                Reference(pos);
            else if (base < ptg::Add || (base > ptg::Num && base != ptg::Func && base != ptg::FuncVar &&
                                         base != ptg::MemErr && base != ptg::MemNoMem && base != ptg::MemFunc &&
                                         base != ptg::MemAreaN && base != ptg::MemNoMemN))
                throw ETokenException(id);
            else if (base == 0x18 || base == 0x1A || base == 0x1B)
                throw ETokenException(id);
            pos += size;
        }
    }
};

// Walks a copy and writes it back only when every token was accepted.
void Walk(TWalk& w, Integer Start, Integer End)
{
    std::vector<Byte> copy(w.Data.begin(), w.Data.end());
    const std::span<Byte> original = w.Data;
    w.Data = copy;
    w.Run(Start, End);
    std::copy(copy.begin(), copy.end(), original.begin());
}

// A walk for rows or columns inserted or deleted on SheetInfo's sheet.
TWalk Moving(std::span<Byte> Data, Integer InsRowPos, Integer InsRowCount, Integer InsColPos, Integer InsColCount,
             const TSheetInfo& SheetInfo)
{
    TWalk w;
    w.Data = Data;
    w.InsRowPos = InsRowPos;
    w.InsRowCount = InsRowCount;
    w.InsColPos = InsColPos;
    w.InsColCount = InsColCount;
    w.Info = &SheetInfo;
    return w;
}

}  // namespace

void ArrangeInsertRowsAndCols(std::span<Byte> Data, Integer Start, Integer End, Integer InsRowPos,
                              Integer InsRowCount, Integer CopyRowOffset, Integer InsColPos,
                              Integer InsColCount, Integer CopyColOffset, const TSheetInfo& SheetInfo,
                              bool RelativeOnly)
{
    TWalk w = Moving(Data, InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
    w.CopyRowOffset = CopyRowOffset;
    w.CopyColOffset = CopyColOffset;
    w.RelativeOnly = RelativeOnly;
    Walk(w, Start, End);
}

void ArrangeNameRowsAndCols(std::span<Byte> Data, Integer Start, Integer End, Integer InsRowPos,
                            Integer InsRowCount, Integer InsColPos, Integer InsColCount, const TSheetInfo& SheetInfo)
{
    TWalk w = Moving(Data, InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
    w.NameOffsets = true;
    Walk(w, Start, End);
}

void ArrangeRelativeTokens(std::span<Byte> Data, Integer Start, Integer End, Integer InsRowPos, Integer InsRowCount,
                           Integer InsColPos, Integer InsColCount, const TSheetInfo& SheetInfo, Integer BaseRow,
                           Integer BaseCol, Integer NewBaseRow, Integer NewBaseCol)
{
    TWalk w = Moving(Data, InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
    w.BaseRow = BaseRow;
    w.BaseCol = BaseCol;
    w.NewBaseRow = NewBaseRow;
    w.NewBaseCol = NewBaseCol;
    Walk(w, Start, End);
}

void ArrangeInsertSheets(std::span<Byte> Data, Integer Start, Integer End, const TSheetInfo& SheetInfo)
{
    TWalk w;
    w.Data = Data;
    w.Info = &SheetInfo;
    w.SheetCopy = true;
    Walk(w, Start, End);
}

void ArrangeSharedFormulas(std::span<Byte> Data, Integer Start, Integer End, Integer Row, Integer Col)
{
    static const TSheetInfo none{};
    TWalk w;
    w.Data = Data;
    w.Info = &none;
    w.SharedRow = Row;
    w.SharedCol = Col;
    Walk(w, Start, End);
}

void RenumberNameTokens(std::span<Byte> Data, Integer Start, Integer End, const std::vector<Integer>& NewIndex,
                        const std::function<bool(Integer)>& IsLocalIxti)
{
    static const TSheetInfo none = [] {
        TSheetInfo info;
        info.InsSheet = -1;
        info.FormulaSheet = -2;
        return info;
    }();
    TWalk w;
    w.Data = Data;
    w.Info = &none;
    w.NameMap = &NewIndex;
    w.IsLocalIxti = &IsLocalIxti;
    Walk(w, Start, End);
}
