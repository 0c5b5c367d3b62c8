// Named ranges of the workbook file: numbers and bounds are 1-based here.
#include "CodePage.h"
#include "XLSAdapter.h"

TNameRecord& TXLSFile::NameAt(Integer Index) const
{
    const TNameRecordList& names = Book().Globals().Names();
    if (Index < 1 || Index > names.Count())
        throw EExcelException(ErrXlsIndexOutBounds, {Index, "Name Index", 1, names.Count()});
    // Names are numbered from 1 here and from 0 in the list; the exception reports the valid range
    // in 1-based numbers.
    return *names.Items(Index - 1);
}

Integer TXLSFile::GetExcelNameCount() const
{
    return Book().Globals().Names().Count();
}

std::string TXLSFile::GetRangeName(Integer Index) const
{
    return Utf16ToUtf8(NameAt(Index).Name());
}

Integer TXLSFile::GetRangeR1(Integer Index) const { return NameAt(Index).GetR1() + 1; }
Integer TXLSFile::GetRangeR2(Integer Index) const { return NameAt(Index).GetR2() + 1; }
Integer TXLSFile::GetRangeC1(Integer Index) const { return NameAt(Index).GetC1() + 1; }
Integer TXLSFile::GetRangeC2(Integer Index) const { return NameAt(Index).GetC2() + 1; }

namespace {

// Cut to 16 or 8 bits, row 65537 would become row 1.
void CheckRow(Integer Value)
{
    // The exception receives the 0-based row, so a Value of 65537 is passed on as 65536.
    if (Value < 1 || Value > 65536) throw EExcelException(ErrInvalidRow, {Value - 1});
}

void CheckCol(Integer Value)
{
    if (Value < 1 || Value > 256) throw EExcelException(ErrInvalidCol, {Value - 1});
}

}  // namespace

void TXLSFile::SetRangeR1(Integer Index, Integer Value)
{
    // Both the row and the index are checked before the name is touched, so a call that throws
    // here changes nothing and does not reach CellsMoved.
    CheckRow(Value);
    NameAt(Index).SetR1(Value - 1);
    CellsMoved(true);
}

void TXLSFile::SetRangeR2(Integer Index, Integer Value)
{
    CheckRow(Value);
    NameAt(Index).SetR2(Value - 1);
    CellsMoved(true);
}

void TXLSFile::SetRangeC1(Integer Index, Integer Value)
{
    CheckCol(Value);
    NameAt(Index).SetC1(Value - 1);
    CellsMoved(true);
}

void TXLSFile::SetRangeC2(Integer Index, Integer Value)
{
    CheckCol(Value);
    NameAt(Index).SetC2(Value - 1);
    CellsMoved(true);
}

Integer TXLSFile::GetRangeSheet(Integer Index) const
{
    const TReferences& refs = Book().Globals().References();
    // A name refers to its sheet through an index into the reference table; the lambda lets the
    // record resolve it without knowing the table.
    return NameAt(Index).RefersToSheet([&refs](Integer Ixti) { return refs.GetSheet(Ixti); }) + 1;
}

void TXLSFile::AddRange(TXlsNamedRange& NamedRange)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    // The globals count sheets from 0; the caller's range stays as given.
    TXlsNamedRange range = NamedRange;
    // Sheet 3 becomes 2, while 0 and negative numbers become -1, which is no sheet index.
    range.NameSheet = NamedRange.NameSheet > 0 ? NamedRange.NameSheet - 1 : -1;
    Book().Globals().AddName(range, &sheet->Cells().CellList());
    CellsMoved(true);
}

void TXLSFile::SetBounds(Integer RangePos)
{
    const TNameRecord& name = NameAt(RangePos);
    // These stay 0-based, as the ColOffset methods expect. A name over columns D to F gives 3 and
    // 5: offset 0 then addresses D, and CellCount reports 3.
    FFirstColumn = name.GetC1();
    FLastColumn = name.GetC2();
}
