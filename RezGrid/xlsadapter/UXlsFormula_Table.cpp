// Data tables: the TABLE record's range and input cells follow the rows and
// columns of its sheet.
#include <algorithm>

#include "UXlsFormula.h"

TTableRecord::TTableRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // Range and both input cells are read and moved without further checks.
    if (DataSize() < 16) throw EExcelException(ErrExcelInvalid);
    SetWord(Data, 6, GetWord(Data, 6) | 0x0003);  // always calculate, and on open
}

namespace {

// A row or column of the range: inside deleted rows it stays at the first
// place after them; past the last row or column the change is refused.
Integer MovedBound(Integer V, Integer Pos, Integer Count, Integer Max)
{
    if (V < Pos || V >= Max) return V;
    if (Count < 0 && V < Pos - Count) return Pos;
    const Integer n = V + Count;
    if (n > Max) throw EExcelException(ErrTooManyEntries, {n, Max});
    return n;
}

}  // namespace

void TTableRecord::ArrangeRowsAndCols(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos,
                                      Integer ColCount, Integer ColOffset, bool Here, bool CheckOnly)
{
    TRecordData d = Data;
    for (Integer p : {0, 2}) {
        Integer v = GetWord(d, p);
        if (Here) v = MovedBound(v, RowPos, RowCount, 65535);
        if (v < 65535) v = MovedBound(v, 0, RowOffset, 65535);
        if (v < 0) throw EExcelException(ErrTooManyEntries, {v, 65535});
        SetWord(d, p, static_cast<Word>(v));
    }
    for (Integer p : {4, 5}) {
        Integer v = d[p];
        if (Here) v = MovedBound(v, ColPos, ColCount, 255);
        if (v < 255) v = MovedBound(v, 0, ColOffset, 255);
        if (v < 0) throw EExcelException(ErrTooManyEntries, {v, 255});
        d[p] = static_cast<Byte>(v);
    }
    // An input cell that leaves the sheet or whose row or column is deleted no longer exists.
    for (Integer p : {8, 12}) {
        Integer row = GetWord(d, p);
        Integer col = GetWord(d, p + 2) & 0xFF;
        if (row == 0xFFFF && GetWord(d, p + 2) == 0xFFFF) continue;
        bool gone = false;
        auto move = [&](Integer& v, Integer Pos, Integer Count, Integer Offset, Integer Max) {
            if (Here && v >= Pos && v < Max) {
                if (Count < 0 && v < Pos - Count) gone = true;
                v += Count;
            }
            if (v < Max) v += Offset;
            if (v < 0 || v > Max) gone = true;
        };
        move(row, RowPos, RowCount, RowOffset, 65535);
        move(col, ColPos, ColCount, ColOffset, 255);
        if (gone) {
            SetWord(d, p, 0xFFFF);
            SetWord(d, p + 2, 0xFFFF);
        } else {
            SetWord(d, p, static_cast<Word>(row));
            SetWord(d, p + 2, static_cast<Word>((GetWord(d, p + 2) & 0xFF00) | col));
        }
    }
    if (!CheckOnly) Data = std::move(d);
}
