// Pictures and comments of the active worksheet through the workbook
// interface: 1-based rows and columns outside, 0-based anchors inside, and
// the index of pictures by row.
#include "CodePage.h"
#include "UWbRowComments.h"
#include "XLSAdapter.h"

namespace {

// Shifts only the four cell coordinates; the dx and dy offsets inside the cells stay as given.
// Column 1, row 5 becomes column 0, row 4. Nothing is range-checked here, so a 0 from the caller
// comes out as -1, and every caller passes the result to CheckImageProperties before using it.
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
    // The cached index is valid for one drawing at one version, and both are compared on each
    // call, so code that changes pictures needs no explicit reset. Without a worksheet the key is
    // null and 0, and the index is empty.
    TWorkSheet* sheet = ActiveWorkSheet();
    const TDrawing* dwg = sheet ? &sheet->Drawing() : nullptr;
    const std::uint64_t version = dwg ? dwg->Version() : 0;
    // Stale once another sheet is active or pictures came, went or moved.
    if (!FRowPictures || FRowPicturesDrawing != dwg || FRowPicturesVersion != version) {
        // Built aside and stored only when complete: if filling it throws, the previous index
        // stays together with its own key, and the next call tries again.
        auto index = std::make_unique<TRowComments>();
        // A drawing anchored at 0-based row 4 is filed under row 5, with its position in the
        // sheet's drawing list as the value.
        if (dwg)
            for (Integer i = 0; i < dwg->DrawingCount(); i++) index->Add(dwg->GetDrawingRow(i) + 1, i);
        FRowPictures = std::move(index);
        FRowPicturesDrawing = dwg;
        FRowPicturesVersion = version;
    }
    return *FRowPictures;
}

// Forces a rebuild for the sheet active at the moment of the call, even when the drawing and
// version still match the cached key.
void TXLSFile::BeginSheet()
{
    FRowPictures.reset();
    RowPictures();
}

// Turns a caller's pair into a position in the sheet's drawing list. With Row below 1, Index
// already is such a position and passes through unchecked; otherwise it counts within the row. If
// entry 1 of row 5 is drawing 7, the pair (5, 1) gives 7, while (0, 7) names the same picture
// directly.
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
    // The same convention as in PictureIndex: a row below 1 means the whole sheet.
    if (Row < 1) return sheet->Drawing().DrawingCount();
    return RowPictures().GetItems(Row).Count();
}

std::string TXLSFile::GetPictureName(Integer Row, Integer Index) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return std::string();
    return Utf16ToUtf8(sheet->Drawing().GetDrawingName(PictureIndex(Row, Index)));
}

// Replaces the image data only and sets no anchor. The edit is registered before the index is
// resolved, so it counts even when the index is then refused.
void TXLSFile::AssignPicture(Integer Row, Integer Index, const std::string& Data, TXlsImgTypes PicType)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->Drawing().AssignDrawing(PictureIndex(Row, Index), Data, PicType);
}

void TXLSFile::AssignPicture(Integer Row, Integer Index, const std::string& Data, TXlsImgTypes PicType,
                             const TImageProperties& Props, TWbAnchorType Anchor)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    // The pair names this picture before its anchor moves it to another row.
    const Integer i = PictureIndex(Row, Index);
    // AssignPictureProperties checks again, but by then the new data is in place; checking here
    // refuses bad properties while the picture is still unchanged.
    CheckImageProperties(ZeroBased(Props));
    sheet->Drawing().AssignDrawing(i, Data, PicType);
    // Row 0 makes PictureIndex take i as it stands. Props goes on 1-based because the callee does
    // its own shift; passing shifted values would subtract one twice.
    AssignPictureProperties(0, i, Props, Anchor);
}

void TXLSFile::AssignPictureProperties(Integer Row, Integer Index, const TImageProperties& Props,
                                       TWbAnchorType Anchor)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const TImageProperties p = ZeroBased(Props);
    CheckImageProperties(p);
    TClientAnchor a;
    // Move and resize gives 0, move without resizing gives 2, and any other anchor type gives 3.
    a.Flag = Anchor == at_MoveAndResize ? 0 : Anchor == at_MoveAndDontResize ? 2 : 3;
    // Word is unsigned and 16 bits wide, so an unchecked -1 would turn into 65535 here. The casts
    // must stay behind CheckImageProperties.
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

// Without an active worksheet PicType and Anchor keep the caller's values. With a null Pic only
// the anchor is read, and PicType is not set.
void TXLSFile::GetPicture(Integer Row, Integer Index, TStream* Pic, TXlsImgTypes& PicType,
                          TClientAnchor& Anchor) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const Integer i = PictureIndex(Row, Index);
    if (Pic) sheet->Drawing().GetDrawingFromStream(i, *Pic, PicType);
    Anchor = sheet->Drawing().GetAnchor(i);
    // Anchor is the caller's own copy by now, so going back to 1-based cells does not move the
    // picture in the sheet.
    Anchor.Col1++;
    Anchor.Col2++;
    Anchor.Row1++;
    Anchor.Row2++;
}

void TXLSFile::AddImage(const std::string& Data, TXlsImgTypes PicType, const TImageProperties& Props,
                        TWbAnchorType Anchor)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const TImageProperties p = ZeroBased(Props);
    // Refused before the book gains a drawing group for it.
    CheckImageProperties(p);
    // The drawing group belongs to the workbook's globals, not to the sheet, and is ensured before
    // the sheet's drawing takes the image.
    Book().Globals().DrawingGroup().EnsureDwgGroup();
    sheet->Drawing().AddImage(Data, PicType, p, Anchor, sheet);
}

// Index is a position in the whole sheet's drawing list, not within a row, so it is checked here
// instead of going through PictureIndex. On a sheet without pictures the error reports the range 0
// to -1.
void TXLSFile::DeleteImage(Integer Index)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const Integer count = sheet->Drawing().DrawingCount();
    if (Index < 0 || Index >= count) throw EExcelException(ErrIndexOutBounds, {Index, "ImageIndex", 0, count - 1});
    sheet->Drawing().DeleteImage(Index);
}

// Takes the same sheet-wide index as DeleteImage, with the same bounds.
void TXLSFile::ClearImage(Integer Index)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    const Integer count = sheet->Drawing().DrawingCount();
    if (Index < 0 || Index >= count) throw EExcelException(ErrIndexOutBounds, {Index, "ImageIndex", 0, count - 1});
    sheet->Drawing().ClearImage(Index);
}

// ---- comments ------------------------------------------------------------------------------

namespace {

// Null stands for every miss: no sheet, a row below 1, or an index outside the row. The tests run
// left to right, so the sheet is not used while null and NoteCount is not asked for a negative
// row.
TNoteRecord* NoteAt(TWorkSheet* Sheet, Integer Row, Integer Index)
{
    if (!Sheet || Row < 1 || Index < 0 || Index >= Sheet->Notes().NoteCount(Row - 1)) return nullptr;
    return Sheet->Notes().Items(Row - 1)->Items(Index);
}

}  // namespace

Integer TXLSFile::GetCommentsCount(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet && Row >= 1 ? sheet->Notes().NoteCount(Row - 1) : 0;
}

std::string TXLSFile::GetCommentText(Integer Row, Integer Index) const
{
    TNoteRecord* note = NoteAt(ActiveWorkSheet(), Row, Index);
    return note ? Utf16ToUtf8(note->GetText()) : std::string();
}

Integer TXLSFile::GetCommentColumn(Integer Row, Integer Index) const
{
    TNoteRecord* note = NoteAt(ActiveWorkSheet(), Row, Index);
    // A missing note also answers 1, so callers that must tell it from a note in the first column
    // need GetCommentsCount.
    return note ? note->GetColumn() + 1 : 1;
}

void TXLSFile::AssignComment(Integer Row, Integer Index, const std::string& Comment)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    // An index past the row's notes must not reach another note.
    TNoteRecord* note = NoteAt(sheet, Row, Index);
    if (!note) {
        // A row below 1 counts as having no notes, which makes the reported range 0 to -1.
        const Integer count = Row >= 1 ? sheet->Notes().NoteCount(Row - 1) : 0;
        throw EExcelException(ErrIndexOutBounds, {Index, "CommentIndex", 0, count - 1});
    }
    // Empty text means removal. Row - 1 and Index are known to be valid here because NoteAt found
    // a note with them.
    if (Comment.empty())
        sheet->Notes().DeleteNote(Row - 1, Index);
    else
        note->SetText(Utf8ToUtf16(Comment));
}

std::string TXLSFile::GetCellComment(Integer Row, Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return std::string();
    TNoteRecord* note = sheet->Notes().FindNote(Row - 1, Col - 1);
    return note ? Utf16ToUtf8(note->GetText()) : std::string();
}

// A cell that already has a note gets its text replaced, or loses the note when Comment is empty;
// Props is used only when a new note is added.
void TXLSFile::SetCellComment(Integer Row, Integer Col, const std::string& Comment, const TImageProperties& Props)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    TNoteList& notes = sheet->Notes();
    if (TNoteRecord* note = notes.FindNote(Row - 1, Col - 1)) {
        if (!Comment.empty()) return note->SetText(Utf8ToUtf16(Comment));
        // DeleteNote wants a position within the row, while FindNote returned a pointer, so the
        // row is searched for that same object.
        const TNoteRecordList* row = notes.Items(Row - 1);
        for (Integer i = 0; i < row->Count(); i++)
            if (row->Items(i) == note) return notes.DeleteNote(Row - 1, i);
        return;
    }
    // The note's box is checked before anything is added to the note list or the drawing.
    const TImageProperties p = ZeroBased(Props);
    CheckImageProperties(p);
    notes.AddNewComment(Row - 1, Col - 1, Utf8ToUtf16(Comment), sheet->Drawing(), p, sheet);
}
