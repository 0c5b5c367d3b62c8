// The hyperlinks of the active worksheet as the workbook interface numbers
// them: links from 1, ranges with 1-based rows and columns.
#include "UXlsSheet.h"
#include "XLSAdapter.h"

namespace {

// By is 1 for ranges handed out and -1 for ranges taken in; all four bounds move together.
TXlsCellRange Shifted(const TXlsCellRange& R, Integer By)
{
    return TXlsCellRange{R.Left + By, R.Top + By, R.Right + By, R.Bottom + By};
}

}  // namespace

THLinkRecord& TXLSFile::HyperLinkAt(Integer Index) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    const Integer count = sheet ? sheet->HLinks().Count() : 0;
    // Without a worksheet the count is 0, so each index throws and the sheet pointer is not null
    // on the next line.
    if (Index < 1 || Index > count) throw EExcelException(ErrIndexOutBounds, {Index, "HyperLinkIndex", 1, count});
    return *sheet->HLinks().Items(Index - 1);
}

Integer TXLSFile::HyperLinkCount() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet ? sheet->HLinks().Count() : 0;
}

THyperLink TXLSFile::GetHyperLink(Integer Index) const
{
    return HyperLinkAt(Index).GetProperties();
}

void TXLSFile::SetHyperLink(Integer Index, const THyperLink& Value)
{
    Edited();
    HyperLinkAt(Index).SetProperties(Value);
}

TXlsCellRange TXLSFile::GetHyperLinkCellRange(Integer Index) const
{
    return Shifted(HyperLinkAt(Index).GetCellRange(), 1);
}

void TXLSFile::SetHyperLinkCellRange(Integer Index, const TXlsCellRange& Range)
{
    Edited();
    HyperLinkAt(Index).SetCellRange(Shifted(Range, -1));
}

void TXLSFile::AddHyperLink(const TXlsCellRange& Range, const THyperLink& Value)
{
    Edited();
    // No index is involved here, so a missing worksheet means that nothing is added, where the
    // methods using HyperLinkAt throw.
    if (TWorkSheet* sheet = ActiveWorkSheet())
        sheet->HLinks().Add(std::make_unique<THLinkRecord>(Shifted(Range, -1), Value));
}

void TXLSFile::DeleteHyperLink(Integer Index)
{
    Edited();
    // Called only for its check: it throws for a bad index before anything is deleted, and
    // guarantees the worksheet used next.
    HyperLinkAt(Index);
    ActiveWorkSheet()->HLinks().Delete(Index - 1);
}
