// Pictures and comments of the active worksheet through the workbook
// interface: 1-based rows and columns outside, 0-based anchors inside, and
// the index of pictures by row.
#include "CodePage.h"
#include "UWbRowComments.h"
#include "XLSAdapter.h"

namespace {

TImageProperties ZeroBased(const TImageProperties& P)
{
    TImageProperties p = P;
    p.Col1--;
    p.Row1--;
    p.Col2--;
    p.Row2--;
    return p;
}

}  // namespace

// ---- the row picture index ---------------------------------------------------------------

const TRowComments& TXLSFile::RowPictures() const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    const TDrawing* dwg = sheet ? &sheet->Drawing() : nullptr;
    const std::uint64_t version = dwg ? dwg->Version() : 0;
    // Stale once another sheet is active or pictures came, went or moved.
    if (!FRowPictures || FRowPicturesDrawing != dwg || FRowPicturesVersion != version) {
        auto index = std::make_unique<TRowComments>();
        if (dwg)
            for (Integer i = 0; i < dwg->DrawingCount(); i++) index->Add(dwg->GetDrawingRow(i) + 1, i);
        FRowPictures = std::move(index);
        FRowPicturesDrawing = dwg;
        FRowPicturesVersion = version;
    }
    return *FRowPictures;
}

void TXLSFile::BeginSheet()
{
    FRowPictures.reset();
    RowPictures();
}

Integer TXLSFile::PictureIndex(Integer Row, Integer Index) const
{
    if (Row < 1) return Index;
    const TCommentRowPos& pos = RowPictures().GetItems(Row);
    if (Index < 0 || Index >= pos.Count())
        throw EExcelException(ErrIndexOutBounds, {Index, "ImageIndex", 0, pos.Count() - 1});
    return pos.GetItems(Index);
}

// ---- pictures -------------------------------------------------------------------------------

Integer TXLSFile::GetPicturesCount(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return 0;
    if (Row < 1) return sheet->Drawing().DrawingCount();
    return RowPictures().GetItems(Row).Count();
}

std::string TXLSFile::GetPictureName(Integer Row, Integer Index) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return std::string();
    return Utf16ToUtf8(sheet->Drawing().GetDrawingName(PictureIndex(Row, Index)));
}

void TXLSFile::AssignPicture(Integer Row, Integer Index, const std::string& Data, TXlsImgTypes PicType)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Drawing().AssignDrawing(PictureIndex(Row, Index), Data, PicType);
}

void TXLSFile::AssignPicture(Integer Row, Integer Index, const std::string& Data, TXlsImgTypes PicType,
                             const TImageProperties& Props, TWbAnchorType Anchor)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    // The pair names this picture before its anchor moves it to another row.
    const Integer i = PictureIndex(Row, Index);
    CheckImageProperties(ZeroBased(Props));
    sheet->Drawing().AssignDrawing(i, Data, PicType);
    AssignPictureProperties(0, i, Props, Anchor);
}

void TXLSFile::AssignPictureProperties(Integer Row, Integer Index, const TImageProperties& Props,
                                       TWbAnchorType Anchor)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const TImageProperties p = ZeroBased(Props);
    CheckImageProperties(p);
    TClientAnchor a;
    a.Flag = Anchor == at_MoveAndResize ? 0 : Anchor == at_MoveAndDontResize ? 2 : 3;
    a.Col1 = static_cast<Word>(p.Col1);
    a.Dx1 = static_cast<Word>(p.dx1);
    a.Row1 = static_cast<Word>(p.Row1);
    a.Dy1 = static_cast<Word>(p.dy1);
    a.Col2 = static_cast<Word>(p.Col2);
    a.Dx2 = static_cast<Word>(p.dx2);
    a.Row2 = static_cast<Word>(p.Row2);
    a.Dy2 = static_cast<Word>(p.dy2);
    sheet->Drawing().SetAnchor(PictureIndex(Row, Index), a, sheet);
}

void TXLSFile::GetPicture(Integer Row, Integer Index, TStream* Pic, TXlsImgTypes& PicType,
                          TClientAnchor& Anchor) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const Integer i = PictureIndex(Row, Index);
    if (Pic) sheet->Drawing().GetDrawingFromStream(i, *Pic, PicType);
    Anchor = sheet->Drawing().GetAnchor(i);
    Anchor.Col1++;
    Anchor.Col2++;
    Anchor.Row1++;
    Anchor.Row2++;
}

void TXLSFile::AddImage(const std::string& Data, TXlsImgTypes PicType, const TImageProperties& Props,
                        TWbAnchorType Anchor)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const TImageProperties p = ZeroBased(Props);
    // Refused before the book gains a drawing group for it.
    CheckImageProperties(p);
    Book().Globals().DrawingGroup().EnsureDwgGroup();
    sheet->Drawing().AddImage(Data, PicType, p, Anchor, sheet);
}

void TXLSFile::DeleteImage(Integer Index)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const Integer count = sheet->Drawing().DrawingCount();
    if (Index < 0 || Index >= count) throw EExcelException(ErrIndexOutBounds, {Index, "ImageIndex", 0, count - 1});
    sheet->Drawing().DeleteImage(Index);
}

void TXLSFile::ClearImage(Integer Index)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const Integer count = sheet->Drawing().DrawingCount();
    if (Index < 0 || Index >= count) throw EExcelException(ErrIndexOutBounds, {Index, "ImageIndex", 0, count - 1});
    sheet->Drawing().ClearImage(Index);
}
