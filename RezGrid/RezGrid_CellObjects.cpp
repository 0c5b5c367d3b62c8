// TRezUzevirOraz: cell decorations kept as a TCellGraphic in the cell's
// record: creating, querying, changing and removing them, and the check-box
// and radio-group semantics the application's tables rely on.
#include "RezGrid.h"

#include <algorithm>
#include <memory>

namespace {

bool IsCheckKind(TCellType T) {
    return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox;
}

// These kinds take no state from the graphic's CellBoolean in GetCheckBoxState: the cell's text or
// the row selection decides.
bool IsDataCheckKind(TCellType T) { return T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox; }

// The test makes the cast valid and keeps the methods below from deleting an object of another
// class that a cell's record may hold. Null gives null.
TCellGraphic* AsGraphic(TObject* Obj) {
    // Only a graphic of exactly this class counts as the cell's decoration.
    return Obj && ClassNameOf(Obj) == "TCellGraphic" ? static_cast<TCellGraphic*>(Obj) : nullptr;
}

}  // namespace

// ---- Graphic management -------------------------------------------------------------------

TCellGraphic* TRezUzevirOraz::GetCellGraphic(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return nullptr;
    // In this mode column 0 shows one shared graphic that is filled again on each call. It hides
    // the cell's own graphic, must not be deleted by a caller, and describes just the row asked
    // for last.
    if (ACol == 0 && FMouseActions->HotmailRowSelect()) {
        FSpareGraphic->CellType = ctRowCheckBox;
        FSpareGraphic->CellBoolean = GetRowSelect(ARow);
        FSpareGraphic->CellTransparent = FControlLook->ControlStyle() == csFlat;
        return FSpareGraphic.get();
    }
    return AsGraphic(GetGraphicObjectEx(ACol, ARow));
}

// For callers that write marker or angle fields: GetCellGraphic does not reset those in the shared
// graphic, so a value written there would turn up in column 0 of other rows.
TCellGraphic* TRezUzevirOraz::OwnGraphic(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // Column 0's row-selection view carries no marker or angle of the cell.
    return G == FSpareGraphic.get() ? AsGraphic(GetGraphicObjectEx(ACol, ARow)) : G;
}

// Replaces the cell's decoration, so a pointer obtained earlier for the same cell is dangling
// after this call.
TCellGraphic* TRezUzevirOraz::CreateCellGraphic(int ACol, int ARow) {
    if (TCellProperties* P = Props(ACol, ARow))
        if (TCellGraphic* Old = AsGraphic(P->GraphicObject())) {
            // The record lets go of the old graphic before it is deleted and so does not point at
            // freed memory.
            P->SetGraphicObject(nullptr);
            delete Old;
        }
    // The cell takes the graphic only once the store accepts the cell.
    auto Owned = std::make_unique<TCellGraphic>();
    // If this throws, the smart pointer still owns the new graphic and frees it. Releasing it
    // before the call would leak it in that case.
    SetGraphicObjectEx(ACol, ARow, Owned.get());
    TCellGraphic* G = Owned.release();
    if (NumHiddenColumns() > 0) RepaintCell(RemapColInv(ACol), ARow);
    return G;
}

// For kinds whose fields the caller fills in directly. The graphic is already attached to the cell
// when it is returned.
TCellGraphic* TRezUzevirOraz::NewGraphic(int ACol, int ARow, TCellType Kind) {
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    G->CellType = Kind;
    return G;
}

// True means that the cell showed a graphic, which in column 0 may have been just the shared row
// check box; it does not prove that something was deleted.
bool TRezUzevirOraz::FreeCellGraphic(int ACol, int ARow) {
    if (!GetCellGraphic(ACol, ARow)) return false;
    if (TCellProperties* P = Props(ACol, ARow)) {
        TCellGraphic* G = AsGraphic(P->GraphicObject());
        // Virtual and row check boxes are the table's views, not the cell's.
        if (G && G->CellType != ctVirtCheckBox && G->CellType != ctRowCheckBox) delete G;
        P->SetGraphicObject(nullptr);
    }
    return true;
}

// The kind is compared first, so the removal methods built on this leave a decoration of another
// kind alone and return false. No repaint is requested here.
bool TRezUzevirOraz::RemoveCellGraphic(int ACol, int ARow, TCellType Kind) {
    return GetCellType(ACol, ARow) == Kind && FreeCellGraphic(ACol, ARow);
}

// The list returned is the graphic's own object and not a copy. A cell of another kind gives null.
TIntList* TRezUzevirOraz::GetCellImages(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    return G && G->CellType == ctImages ? dynamic_cast<TIntList*>(G->CellObject()) : nullptr;
}

int TRezUzevirOraz::GetCellImageIdx(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // The result -1 stands for no graphic or a kind outside these three.
    if (!G || (G->CellType != ctBitmap && G->CellType != ctIcon && G->CellType != ctImageList)) return -1;
    return G->CellIndex;
}

// Gives the room a graphic asks of its cell. Unlike GetGraphicDetails it drops an axis on which a
// picture shares its space with text, and it turns full alignment into the cell's size.
TPoint TRezUzevirOraz::GetCellGraphicSize(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G) return TPoint(0, 0);
    // The column is real and the widths are counted by displayed column. An index outside the
    // table gives a cell size of 0 and no access out of range.
    const int DC = RemapColInv(ACol);
    const int CellW = DC >= 0 && DC < ColCount() ? ColWidths(DC) : 0;
    const int CellH = ARow >= 0 && ARow < RowCount() ? RowHeights(ARow) : 0;
    const bool HasText = !GetCellEx(ACol, ARow).empty();
    const auto* Images = dynamic_cast<const TImageList*>(FGridImages);
    TPoint S(0, 0);
    switch (G->CellType) {
    case ctBitmap:
    case ctIcon: {
        const TGraphic* Pic = G->CellType == ctIcon ? static_cast<const TGraphic*>(G->CellIcon())
                                                     : dynamic_cast<const TGraphic*>(G->CellObject());
        if (Pic) S = TPoint(Pic->Width(), Pic->Height());
        // Beside text a graphic adds width only before or after it, and
        // height only above or under it.
        if (HasText) {
            // A bitmap of 16 by 16 set before the text and aligned to the top gives 16 by 0: it
            // widens the cell but asks for no height of its own.
            if (G->CellHAlign != haBeforeText && G->CellHAlign != haAfterText) S.X = 0;
            if (G->CellVAlign != vaUnderText && G->CellVAlign != vaAboveText) S.Y = 0;
        }
        break;
    }
    case ctImageList:
    case ctDataImage:
        if (Images) S = TPoint(Images->Width(), Images->Height());
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
        S = TPoint(FControlLook->CheckSize(), FControlLook->CheckSize());
        break;
    case ctRadio: {
        const auto* Items = dynamic_cast<const TStrings*>(G->CellObject());
        const int N = Items ? Items->Count() : 0;
        if (G->CellBoolean) {
            // Each item needs 12 pixels besides its text. Texts of 30 and 40 pixels give 42 + 52 =
            // 94 side by side; stacked, the widest decides and the result is 52 by two text lines.
            for (int i = 0; i < N; ++i) S.X += 12 + Canvas()->TextWidth(Items->Strings(i));
            S.Y = Canvas()->TextHeight("gh");
        } else {
            int Widest = 0;
            for (int i = 0; i < N; ++i) Widest = std::max(Widest, Canvas()->TextWidth(Items->Strings(i)));
            S = TPoint(Widest + 12, N * Canvas()->TextHeight("gh"));
        }
        break;
    }
    case ctImages: {
        const TIntList* L = dynamic_cast<const TIntList*>(G->CellObject());
        // A missing list counts as zero images, which makes the extent along the row of images 0.
        const int N = L ? L->Count() : 0;
        if (Images) S = G->CellBoolean ? TPoint(N * Images->Width(), Images->Height())
                                       : TPoint(Images->Width(), N * Images->Height());
        break;
    }
    case ctPicture:
    case ctFilePicture:
        S = G->GetPictureSize(CellW, CellH);
        break;
    case ctButton:
    case ctBitButton:
        S = TPoint(G->CellIndex & 0xFFFF, (G->CellIndex >> 16) & 0xFFFF);
        // A button centred in a cell with text adds no width, while one of full width asks for its
        // caption plus 4 pixels in place of its stored width.
        if (G->CellHAlign == haCenter && HasText) S.X = 0;
        if (G->CellHAlign == haFull) S.X = Canvas()->TextWidth(G->CellText) + 4;
        break;
    case ctProgressPie:
        S = TPoint(20, 20);
        break;
    default:
        break;
    }
    // Full alignment is applied after the switch because it overrides whatever the kind computed.
    // Buttons are left out of the width rule, so the width they ask for comes from the caption and
    // does not depend on the present column width.
    if (G->CellVAlign == vaFull) S.Y = CellH;
    if (G->CellHAlign == haFull && G->CellType != ctButton && G->CellType != ctBitButton) S.X = CellW;
    return S;
}

// Each axis is scaled and rounded separately: 16 by 20 at a factor of 1.3 gives 20.8 and 26, so 21
// by 26.
TPoint TRezUzevirOraz::GetPrintGraphicSize(int ACol, int ARow, double Factor) {
    const TPoint S = GetCellGraphicSize(ACol, ARow);
    return TPoint(int(Round(S.X * Factor)), int(Round(S.Y * Factor)));
}

// ---- Pictures, icons and images --------------------------------------------------------------

void TRezUzevirOraz::AddBitmap(int ACol, int ARow, TBitmap* Bitmap, bool Transparent, TCellHAlign HAlign,
                               TCellVAlign VAlign) {
    CreateCellGraphic(ACol, ARow)->SetBitmap(Bitmap, Transparent, HAlign, VAlign);
}

// Attaches a new bitmap and returns it for the caller to fill, whereas AddBitmap attaches one the
// caller already has.
TBitmap* TRezUzevirOraz::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign,
                                      TCellVAlign VAlign) {
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    auto* B = new TBitmap();
    G->SetBitmap(B, Transparent, HAlign, VAlign);
    // Records that the bitmap was made here and not handed in; the other creating methods mark
    // their objects the same way.
    G->CellCreated = true;
    return B;
}

// Kind and class are both checked, so a cell with another decoration gives null and not a wrongly
// cast object.
TBitmap* TRezUzevirOraz::GetBitmap(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    return G && G->CellType == ctBitmap ? dynamic_cast<TBitmap*>(G->CellObject()) : nullptr;
}

bool TRezUzevirOraz::RemoveBitmap(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctBitmap); }

void TRezUzevirOraz::AddPicture(int ACol, int ARow, TPicture* Picture, bool Transparent, TStretchMode StretchMode,
                                int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    CreateCellGraphic(ACol, ARow)->SetPicture(Picture, Transparent, StretchMode, Padding, HAlign, VAlign);
}

// While the picture's width or height is 0, GetGraphicDetails reports 0 by 0 for it.
TPicture* TRezUzevirOraz::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                        int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    auto* P = new TPicture();
    G->SetPicture(P, Transparent, StretchMode, Padding, HAlign, VAlign);
    G->CellCreated = true;
    return P;
}

TPicture* TRezUzevirOraz::GetPicture(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    return G && G->CellType == ctPicture ? dynamic_cast<TPicture*>(G->CellObject()) : nullptr;
}

bool TRezUzevirOraz::RemovePicture(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctPicture); }

void TRezUzevirOraz::AddFilePicture(int ACol, int ARow, TFilePicture* Picture, bool Transparent,
                                    TStretchMode StretchMode, int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    CreateCellGraphic(ACol, ARow)->SetFilePicture(Picture, Transparent, StretchMode, Padding, HAlign, VAlign);
}

// Works like CreatePicture, with an object that GetFilePicture finds again; GetPicture does not,
// since the two kinds are kept apart.
TFilePicture* TRezUzevirOraz::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                                int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    auto* P = new TFilePicture();
    G->SetFilePicture(P, Transparent, StretchMode, Padding, HAlign, VAlign);
    G->CellCreated = true;
    return P;
}

TFilePicture* TRezUzevirOraz::GetFilePicture(int ACol, int ARow) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    return G && G->CellType == ctFilePicture ? dynamic_cast<TFilePicture*>(G->CellObject()) : nullptr;
}

bool TRezUzevirOraz::RemoveFilePicture(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctFilePicture); }

void TRezUzevirOraz::AddIcon(int ACol, int ARow, TIcon* Icon, TCellHAlign HAlign, TCellVAlign VAlign) {
    CreateCellGraphic(ACol, ARow)->SetIcon(Icon, HAlign, VAlign);
}

// The icon is attached before the caller has filled it, so the pointer returned is the one the
// cell already shows.
TIcon* TRezUzevirOraz::CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign) {
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    auto* I = new TIcon();
    G->SetIcon(I, HAlign, VAlign);
    G->CellCreated = true;
    return I;
}

bool TRezUzevirOraz::RemoveIcon(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctIcon); }

void TRezUzevirOraz::AddImageIdx(int ACol, int ARow, int Idx, TCellHAlign HAlign, TCellVAlign VAlign) {
    // The test comes before CreateCellGraphic, which deletes the old decoration. Without an image
    // list the call therefore changes nothing.
    if (!FGridImages) return;
    CreateCellGraphic(ACol, ARow)->SetImageIdx(Idx, HAlign, VAlign);
}

// Idx is written only when the result is true; otherwise the caller's value stays.
bool TRezUzevirOraz::GetImageIdx(int ACol, int ARow, int& Idx) {
    if (!FGridImages) return false;
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G || G->CellType != ctImageList) return false;
    Idx = G->CellIndex;
    return true;
}

bool TRezUzevirOraz::RemoveImageIdx(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctImageList); }

// Differs from AddImageIdx in its effect on text: GetGraphicDetails turns the cell's text off for
// a data image.
void TRezUzevirOraz::AddDataImage(int ACol, int ARow, int Idx, TCellHAlign HAlign, TCellVAlign VAlign) {
    if (!FGridImages) return;
    CreateCellGraphic(ACol, ARow)->SetDataImage(Idx, HAlign, VAlign);
}

bool TRezUzevirOraz::HasDataImage(int ACol, int ARow) { return GetCellType(ACol, ARow) == ctDataImage; }

bool TRezUzevirOraz::RemoveDataImage(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctDataImage); }

void TRezUzevirOraz::AddMultiImage(int ACol, int ARow, bool Dir, TCellHAlign HAlign, TCellVAlign VAlign) {
    if (!FGridImages) return;
    // The callback maps the real column each time it runs, so columns hidden after this call do
    // not send the repaint to a wrong cell. It holds a plain pointer to the table.
    CreateCellGraphic(ACol, ARow)->SetMultiImage(ACol, ARow, Dir, HAlign, VAlign, [this](TObject*, int C, int R) {
        RepaintCell(RemapColInv(C), R);
    });
}

bool TRezUzevirOraz::RemoveMultiImage(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctImages); }

// ---- Rotated text, comments, markers ---------------------------------------------------------

void TRezUzevirOraz::AddRotated(int ACol, int ARow, int16_t Angle, const std::string& Text) {
    // Replaces whatever decoration the cell had, where SetRotated reuses it.
    CreateCellGraphic(ACol, ARow)->SetAngle(Angle);
    SetCellEx(ACol, ARow, Text);
}

// Keeps the cell's existing graphic, and with it a marker, and creates one only when there is
// none.
void TRezUzevirOraz::SetRotated(int ACol, int ARow, int16_t Angle) {
    TCellGraphic* G = OwnGraphic(ACol, ARow);
    if (!G) G = CreateCellGraphic(ACol, ARow);
    G->SetAngle(Angle);
    RepaintCell(RemapColInv(ACol), ARow);
}

// Angle keeps the caller's value when the cell is not rotated.
bool TRezUzevirOraz::IsRotated(int ACol, int ARow, int& Angle) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G || G->CellType != ctRotated) return false;
    Angle = G->CellAngle;
    return true;
}

bool TRezUzevirOraz::RemoveRotated(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRotated); }

void TRezUzevirOraz::AddComment(int ACol, int ARow, const std::string& Text) {
    AddColorComment(ACol, ARow, Text, clNone);
}

// The comment's colour is kept in CellAngle, so for this kind that field is no angle. AddComment
// passes clNone for no colour.
void TRezUzevirOraz::AddColorComment(int ACol, int ARow, const std::string& Text, TColor Color) {
    TCellGraphic* G = NewGraphic(ACol, ARow, ctComment);
    G->CellText = Text;
    G->CellAngle = Color;
    RepaintCell(RemapColInv(ACol), ARow);
}

// Adds a comment to an undecorated cell or changes the text of an existing one, whose colour
// stays. A cell with another decoration is left as it is, and the text is not stored.
void TRezUzevirOraz::SetComment(int ACol, int ARow, const std::string& Text) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G) {
        AddComment(ACol, ARow, Text);
    } else if (G->CellType == ctComment) {
        G->CellText = Text;
        RepaintCell(RemapColInv(ACol), ARow);
    }
}

// An empty result can mean no comment or an empty one; IsComment tells the two apart.
std::string TRezUzevirOraz::GetComment(int ACol, int ARow) {
    std::string Text;
    IsComment(ACol, ARow, Text);
    return Text;
}

bool TRezUzevirOraz::IsComment(int ACol, int ARow, std::string& Text) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G || G->CellType != ctComment) return false;
    Text = G->CellText;
    return true;
}

bool TRezUzevirOraz::RemoveComment(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctComment); }

void TRezUzevirOraz::RemoveAllComments() {
    // Without cell records there can be no comment to find, and the flag saves a walk over the
    // whole table.
    if (!FHasCellProps) return;
    for (int c = 0; c < ColCount(); ++c)
        for (int r = 0; r < RowCount(); ++r) RemoveComment(c, r);
}

// A marker can live on a graphic that already serves another purpose. Only a cell without one gets
// a ctEmpty graphic as a mere carrier.
void TRezUzevirOraz::AddMarker(int ACol, int ARow, int Pos, int Len) {
    TCellGraphic* G = OwnGraphic(ACol, ARow);
    if (!G) G = NewGraphic(ACol, ARow, ctEmpty);
    G->CellErrFrom = Pos;
    G->CellErrLen = Len;
    RepaintCell(RemapColInv(ACol), ARow);
}

bool TRezUzevirOraz::GetMarker(int ACol, int ARow, int& Pos, int& Len) {
    const TCellGraphic* G = OwnGraphic(ACol, ARow);
    // A length of 0 or less means no marker, and Pos and Len are then left untouched.
    if (!G || G->CellErrLen <= 0) return false;
    Pos = G->CellErrFrom;
    Len = G->CellErrLen;
    return true;
}

void TRezUzevirOraz::RemoveMarker(int ACol, int ARow) {
    TCellGraphic* G = OwnGraphic(ACol, ARow);
    if (!G) return;
    // A ctEmpty graphic exists just to carry the marker and goes with it. Another kind has its
    // marker fields cleared and keeps its decoration.
    if (G->CellType == ctEmpty) {
        FreeCellGraphic(ACol, ARow);
    } else {
        G->CellErrFrom = 0;
        G->CellErrLen = 0;
    }
    RepaintCell(RemapColInv(ACol), ARow);
}

void TRezUzevirOraz::RemoveAllMarkers() {
    if (!FHasCellProps) return;
    // The record is read directly because in row-selection mode GetCellGraphic would return the
    // shared graphic for column 0 and hide a marker stored there.
    for (int c = 0; c < ColCount(); ++c)
        for (int r = 0; r < RowCount(); ++r)
            if (TCellGraphic* G = AsGraphic(GetGraphicObjectEx(c, r)); G && G->CellErrLen > 0) RemoveMarker(c, r);
}

// ---- Buttons ------------------------------------------------------------------------------------

void TRezUzevirOraz::AddButton(int ACol, int ARow, int BWidth, int BHeight, const std::string& Caption,
                               TCellHAlign HAlign, TCellVAlign VAlign) {
    CreateCellGraphic(ACol, ARow)->SetButton(BWidth, BHeight, Caption, HAlign, VAlign);
}

void TRezUzevirOraz::AddBitButton(int ACol, int ARow, int BWidth, int BHeight, const std::string& Caption,
                                  TBitmap* Glyph, TCellHAlign HAlign, TCellVAlign VAlign) {
    CreateCellGraphic(ACol, ARow)->SetBitButton(BWidth, BHeight, Caption, Glyph, HAlign, VAlign);
}

// The glyph is created empty and returned, so the caller can draw it after the button is in place.
TBitmap* TRezUzevirOraz::CreateBitButton(int ACol, int ARow, int BWidth, int BHeight, const std::string& Caption,
                                         TCellHAlign HAlign, TCellVAlign VAlign) {
    TCellGraphic* G = CreateCellGraphic(ACol, ARow);
    auto* B = new TBitmap();
    G->SetBitButton(BWidth, BHeight, Caption, B, HAlign, VAlign);
    G->CellCreated = true;
    return B;
}

// ACol is a real column here. The caption, push and rectangle methods below take a displayed
// column and map it before asking.
bool TRezUzevirOraz::HasButton(int ACol, int ARow) {
    const TCellType T = GetCellType(ACol, ARow);
    return T == ctButton || T == ctBitButton;
}

// The guard matters because a column outside the table would otherwise act on whatever column 0
// maps to. The button test has to precede the access to the graphic, which is dereferenced without
// a null check.
void TRezUzevirOraz::SetButtonText(int ACol, int ARow, const std::string& Caption) {
    if (ACol < 0 || ACol >= ColCount()) return;  // RemapCol answers 0 out there
    const int RC = RemapCol(ACol);
    if (!HasButton(RC, ARow)) return;
    GetCellGraphic(RC, ARow)->CellText = Caption;
    RepaintCell(ACol, ARow);
}

std::string TRezUzevirOraz::GetButtonText(int ACol, int ARow) {
    if (ACol < 0 || ACol >= ColCount()) return std::string();  // RemapCol answers 0 out there
    const int RC = RemapCol(ACol);
    return HasButton(RC, ARow) ? GetCellGraphic(RC, ARow)->CellText : std::string();
}

// The pressed state is kept in CellBoolean. The real column finds the graphic and the displayed
// one is repainted.
void TRezUzevirOraz::PushButton(int ACol, int ARow, bool Pushed) {
    if (ACol < 0 || ACol >= ColCount()) return;  // RemapCol answers 0 out there
    const int RC = RemapCol(ACol);
    if (!HasButton(RC, ARow)) return;
    GetCellGraphic(RC, ARow)->CellBoolean = Pushed;
    RepaintCell(ACol, ARow);
}

// Gives an empty rectangle at the origin when the column is outside the table or the cell has no
// button.
TRect TRezUzevirOraz::ButtonRect(int ACol, int ARow) {
    if (ACol < 0 || ACol >= ColCount()) return TRect(0, 0, 0, 0);  // RemapCol answers 0 out there
    const int RC = RemapCol(ACol);
    if (!HasButton(RC, ARow)) return TRect(0, 0, 0, 0);
    const TCellGraphic* G = GetCellGraphic(RC, ARow);
    const TRect Cell = CellRect(ACol, ARow);
    // The button's place within the cell is packed into CellValue as its size is into CellIndex: 5
    // to the right and 3 down is 3 * 65536 + 5 = 196613. Rounding restores the exact integer
    // before it is split.
    const int Offset = int(Round(G->CellValue));
    const int X = Cell.Left + (Offset & 0xFFFF), Y = Cell.Top + ((Offset >> 16) & 0xFFFF);
    TRect R(X, Y, X + (G->CellIndex & 0xFFFF), Y + ((G->CellIndex >> 16) & 0xFFFF));
    // Full alignment replaces both stored offset and size, separately for each axis.
    if (G->CellHAlign == haFull) {
        R.Left = Cell.Left;
        R.Right = Cell.Right;
    }
    if (G->CellVAlign == vaFull) {
        R.Top = Cell.Top;
        R.Bottom = Cell.Bottom;
    }
    return R;
}

bool TRezUzevirOraz::RemoveButton(int ACol, int ARow) {
    // A cell has one kind at a time, so the second attempt matters only when the first kind did
    // not match.
    return RemoveCellGraphic(ACol, ARow, ctButton) || RemoveCellGraphic(ACol, ARow, ctBitButton);
}

// ---- Progress bars, pies and range indicators --------------------------------------------------

TCellGraphic* TRezUzevirOraz::NewProgress(int ACol, int ARow, TColor Color, TColor TextColor, TColor ColorTo,
                                          TColor TextColorTo, int Min, int Max) {
    TCellGraphic* G = NewGraphic(ACol, ARow, ctProgress);
    G->CellColor = Color;
    G->CellTextColor = TextColor;
    G->CellColorTo = ColorTo;
    G->CellTextColorTo = TextColorTo;
    G->CellErrFrom = Min;
    G->CellErrLen = Max;
    // GetCellAlignment prefers a record's alignment to the automatic one for numbers, and the cell
    // has a record by now. The right alignment is therefore written into that record.
    if (FAutoNumAlign) GetCellProperties(ACol, ARow)->SetAlignment(taRightJustify);
    return G;
}

// A plain bar runs from 0 to 100, has no second colours and leaves CellBoolean unset, in contrast
// to the two variants below.
void TRezUzevirOraz::AddProgress(int ACol, int ARow, TColor Color, TColor TextColor) {
    NewProgress(ACol, ARow, Color, TextColor, clNone, clNone, 0, 100);
}

void TRezUzevirOraz::AddProgressEx(int ACol, int ARow, TColor Color, TColor TextColor, TColor ColorTo,
                                   TColor TextColorTo) {
    NewProgress(ACol, ARow, Color, TextColor, ColorTo, TextColorTo, 0, 100)->CellBoolean = true;
}

void TRezUzevirOraz::AddProgressFormatted(int ACol, int ARow, TColor Color, TColor TextColor, TColor ColorTo,
                                          TColor TextColorTo, const std::string& Format, int Min, int Max) {
    // The caller's range replaces the usual 0 to 100, and the format for the bar's text is kept in
    // CellText.
    TCellGraphic* G = NewProgress(ACol, ARow, Color, TextColor, ColorTo, TextColorTo, Min, Max);
    G->CellText = Format;
    G->CellBoolean = true;
}

bool TRezUzevirOraz::RemoveProgress(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctProgress); }

void TRezUzevirOraz::AddRezProgress(int ACol, int ARow, int Min, int Max) {
    TCellGraphic* G = NewGraphic(ACol, ARow, ctXPProgress);
    G->CellErrFrom = Min;
    G->CellErrLen = Max;
    if (FAutoNumAlign) GetCellProperties(ACol, ARow)->SetAlignment(taRightJustify);
}

bool TRezUzevirOraz::RemoveRezProgress(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctXPProgress); }

// The value is kept in CellAngle, which SetProgressPie later changes without building the graphic
// again.
void TRezUzevirOraz::AddProgressPie(int ACol, int ARow, TColor Color, int Value) {
    TCellGraphic* G = NewGraphic(ACol, ARow, ctProgressPie);
    G->CellHAlign = haCenter;
    G->CellVAlign = vaTop;
    G->CellColor = Color;
    G->CellAngle = Value;
}

void TRezUzevirOraz::SetProgressPie(int ACol, int ARow, int Value) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    // The pie must exist already: a cell without one is neither changed nor given one.
    if (!G || G->CellType != ctProgressPie) return;
    G->CellAngle = Value;
    RepaintCell(RemapColInv(ACol), ARow);
}

bool TRezUzevirOraz::RemoveProgressPie(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctProgressPie); }

// The range is held in CellAngle, and the colours for the negative and positive side use the two
// fill colour fields.
void TRezUzevirOraz::AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor,
                                       bool ShowValue) {
    TCellGraphic* G = NewGraphic(ACol, ARow, ctRangeIndicator);
    G->CellAngle = Range;
    G->CellColor = NegColor;
    G->CellColorTo = PosColor;
    G->CellBoolean = ShowValue;
}

bool TRezUzevirOraz::RemoveRangeIndicator(int ACol, int ARow) {
    return RemoveCellGraphic(ACol, ARow, ctRangeIndicator);
}

// ---- Check boxes --------------------------------------------------------------------------------

void TRezUzevirOraz::AddCheckBox(int ACol, int ARow, bool State, bool Data) {
    // The row is a real row for the check and the write alike, so a row past
    // the table never gets a graphic in the store's parked rows.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() + NumHiddenColumns() || ARow >= RowCount() + NumHiddenRows())
        throw Exception("Invalid cell");
    // The box takes its vertical place from the table's alignment at this moment; changing the
    // table's alignment later does not update the stored value.
    TCellVAlign VA = vaTop;
    if (VAlignment() == vtaCenter) VA = vaCenter;
    else if (VAlignment() == vtaBottom) VA = vaBottom;

    TCellGraphic* G;
    // ARow is a real row. A row found in the hidden list is edited there, and another is mapped to
    // its displayed index for CreateCellGraphic.
    if (TStringList* Items = HiddenRow(ARow)) {
        // The hidden row's list can be shorter than the table is wide, and the index is checked
        // before an entry is read.
        if (ACol >= Items->Count()) throw Exception("Invalid cell");
        // A hidden row keeps its records in the hidden-row list.
        if (!AsProps(Items->Objects(ACol))) SetObjectsEx(ACol, ARow, nullptr);
        // The record is fetched again because SetObjectsEx may just have made it. The pointer is
        // used without a test, so this branch relies on that call to supply one.
        TCellProperties* P = AsProps(Items->Objects(ACol));
        // The old graphic is freed by hand since CreateCellGraphic, which does this elsewhere, is
        // not used for hidden rows. Deleting null is harmless.
        delete AsGraphic(P->GraphicObject());
        G = new TCellGraphic();
        P->SetGraphicObject(G);
    } else {
        G = CreateCellGraphic(ACol, RemapRow(ARow));
    }
    G->SetCheckBox(State, Data, true, haBeforeText, VA);
    // For a data check box the text is the state, so it must be written as well. The write takes
    // the real row, as the range check did.
    if (Data) SetCellsEx(ACol, ARow, State ? FCheckTrue : FCheckFalse);
}

void TRezUzevirOraz::AddCheckBoxColumn(int ACol, bool State, bool Data) {
    for (int r = FixedRows(); r < RowCount(); ++r) AddCheckBox(ACol, r, State, Data);
}

// Virtual and row check boxes are left alone because they are not the cell's own. The cell's text
// is not cleared.
void TRezUzevirOraz::RemoveCheckBox(int ACol, int ARow) {
    const TCellType T = GetCellType(ACol, ARow);
    if (T != ctCheckBox && T != ctDataCheckBox) return;
    FreeCellGraphic(ACol, ARow);
    RepaintCell(RemapColInv(ACol), ARow);
}

void TRezUzevirOraz::RemoveCheckBoxColumn(int ACol) {
    for (int r = FixedRows(); r < RowCount(); ++r) RemoveCheckBox(ACol, r);
}

// A merged block keeps its decoration in the base cell, so a question about another cell of the
// block is redirected there.
bool TRezUzevirOraz::HasCheckBox(int ACol, int ARow) {
    const TPoint B = BaseCell(ACol, ARow);
    return IsCheckKind(GetCellType(B.X, B.Y));
}

bool TRezUzevirOraz::HasDataCheckBox(int ACol, int ARow) {
    const TPoint B = BaseCell(ACol, ARow);
    return IsDataCheckKind(GetCellType(B.X, B.Y));
}

// Covers the kinds for which GetGraphicDetails turns the text off: the check boxes other than
// ctCheckBox, and the data image.
bool TRezUzevirOraz::HasDataCell(int ACol, int ARow) {
    const TPoint B = BaseCell(ACol, ARow);
    const TCellType T = GetCellType(B.X, B.Y);
    return IsDataCheckKind(T) || T == ctDataImage;
}

bool TRezUzevirOraz::HasStaticEdit(int ACol, int ARow) {
    const TPoint B = BaseCell(ACol, ARow);
    const TCellType T = GetCellType(B.X, B.Y);
    return T == ctCheckBox || T == ctDataCheckBox || T == ctRadio || T == ctButton || T == ctVirtCheckBox ||
           T == ctRowCheckBox;
}

// Finds the graphic by real row. With no hidden rows the two row numberings agree; otherwise a
// hidden row is looked up in its list and a visible one is mapped. A hidden cell without a record
// gives null.
TCellGraphic* TRezUzevirOraz::CheckBoxGraphic(int ACol, int ARow) {
    if (NumHiddenRows() == 0) return GetCellGraphic(ACol, ARow);
    if (TStringList* Items = HiddenRow(ARow)) {
        const TCellProperties* P = ACol >= 0 && ACol < Items->Count() ? AsProps(Items->Objects(ACol)) : nullptr;
        return P ? AsGraphic(P->GraphicObject()) : nullptr;
    }
    return GetCellGraphic(ACol, RemapRow(ARow));
}

// Text and graphic must come from the same row, so this switches to the real-row accessor under
// the same condition as CheckBoxGraphic.
std::string TRezUzevirOraz::CheckBoxText(int ACol, int ARow) {
    return NumHiddenRows() == 0 ? GetCellEx(ACol, ARow) : GetCellsEx(ACol, ARow);
}

void TRezUzevirOraz::SetCheckBoxText(int ACol, int ARow, const std::string& Value) {
    if (NumHiddenRows() == 0) SetCellEx(ACol, ARow, Value);
    else SetCellsEx(ACol, ARow, Value);
}

// State is written only when the result is true. A data box is checked only if its text equals the
// cell's true text; with "Y" as that text, "N", "yes" and an empty cell all read as unchecked.
bool TRezUzevirOraz::GetCheckBoxState(int ACol, int ARow, bool& State) {
    const TCellGraphic* G = CheckBoxGraphic(ACol, ARow);
    if (!G) return false;
    switch (G->CellType) {
    case ctCheckBox: State = G->CellBoolean; return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: State = CheckBoxText(ACol, ARow) == GetCheckTrue(ACol, ARow); return true;
    case ctRowCheckBox:
        if (ACol != 0) return false;
        State = GetRowSelect(ARow);
        return true;
    default: return false;
    }
}

// False covers both an unchecked box and a cell without one.
bool TRezUzevirOraz::IsChecked(int ACol, int ARow) {
    bool State = false;
    return GetCheckBoxState(ACol, ARow, State) && State;
}

// Writes to the place GetCheckBoxState reads from: the graphic, the cell's text or the row
// selection. True means a box was found, even if it already had that state.
bool TRezUzevirOraz::SetCheckBoxState(int ACol, int ARow, bool State) {
    TCellGraphic* G = CheckBoxGraphic(ACol, ARow);
    if (!G) return false;
    switch (G->CellType) {
    case ctCheckBox:
        G->CellBoolean = State;
        // RepaintCell works with displayed indexes, so both the real column and the real row are
        // converted.
        RepaintCell(RemapColInv(ACol), DisplRowIndex(ARow));
        return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
        SetCheckBoxText(ACol, ARow, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
        return true;
    case ctRowCheckBox:
        if (ACol != 0) return false;
        SetRowSelect(ARow, State);
        return true;
    default: return false;
    }
}

void TRezUzevirOraz::CheckAll(int ACol) {
    // Cells without a check box are passed over, since SetCheckBoxState returns false for them and
    // changes nothing.
    for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(ACol, r, true);
}

void TRezUzevirOraz::UnCheckAll(int ACol) {
    for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(ACol, r, false);
}

bool TRezUzevirOraz::ToggleCheck(int ACol, int ARow, bool FromUser) {
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G || !IsCheckKind(G->CellType)) return false;
    // The read-only hook is asked only for a user's action, and not when the look keeps check
    // boxes active. A call from code toggles a read-only cell too.
    if (FromUser && !FControlLook->CheckAlwaysActive()) {
        // Starts as true, so a hook that leaves the value alone permits the change.
        bool Editable = true;
        GetCellReadOnly(ACol, ARow, Editable);
        if (!Editable) return false;
    }
    if (G->CellType == ctCheckBox) {
        G->CellBoolean = !G->CellBoolean;
    } else {
        const std::string Old = GetCellEx(ACol, ARow);
        const std::string CheckTrue = GetCheckTrue(ACol, ARow);
        // Text that is neither the true nor the false text counts as unchecked, so the first
        // toggle makes it the true text and the next one the false text.
        const std::string New = Old != CheckTrue ? CheckTrue : GetCheckFalse(ACol, ARow);
        SetCellEx(ACol, ARow, New);
        // Undo puts back the text the cell really had.
        if (auto* Undo = dynamic_cast<TRizUrizEduvUzur*>(UndoRedo())) Undo->RegisterChange(ACol, ARow, Old, New);
    }
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

bool TRezUzevirOraz::IsInCheckBox(int ACol, int ARow, int X, int Y) {
    if (!HasCheckBox(ACol, ARow)) return false;
    // Without the precise setting a click anywhere in the cell counts.
    if (!FMouseActions->PreciseCheckBoxCheck()) return true;
    // A merged block keeps its box, and its alignment, in the base cell.
    const TPoint B = BaseCell(ACol, ARow);
    const TCellGraphic* G = GetCellGraphic(B.X, B.Y);
    const int Size = FControlLook->CheckSize();
    const TRect R = CellRect(RemapColInv(ACol), ARow);
    int Top;
    // The box stands 2 pixels off the top or bottom edge, or in the middle. A cell 21 high with a
    // box of 13 leaves (21 - 13) / 2 = 4 above it.
    if (G && G->CellVAlign == vaTop) Top = R.Top + 2;
    else if (G && G->CellVAlign == vaBottom) Top = R.Bottom - 2 - Size;
    else Top = R.Top + (R.Bottom - R.Top - Size) / 2;
    int Left;
    // The horizontal place follows the cell's text alignment and not the graphic's CellHAlign.
    switch (static_cast<TAlignment>(GetCellAlignment(ACol, ARow) & 0xFF)) {
    case taLeftJustify: Left = R.Left + 2; break;
    case taRightJustify: Left = R.Right - 2 - Size; break;
    default: Left = R.Left + (R.Right - R.Left - Size) / 2; break;
    }
    // The far edges are excluded: with Left at 10 and a size of 13, X from 10 to 22 is inside and
    // 23 is not.
    return X >= Left && X < Left + Size && Y >= Top && Y < Top + Size;
}

// ---- Radio groups -------------------------------------------------------------------------------

void TRezUzevirOraz::AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TStrings* Values) {
    // The group uses the caller's list and does not mark it as created here. A DirRadio other than
    // 0 lays the items side by side, and a negative IdxRadio lets the cell's text choose the item.
    TCellGraphic* G = NewGraphic(ACol, ARow, ctRadio);
    G->SetCellObject(Values);
    G->CellAngle = Values ? Values->Count() : 0;
    G->CellBoolean = DirRadio != 0;
    G->CellIndex = IdxRadio;
}

// Returns the new empty list for the caller to fill. Until it has items, ToggleRadio has nothing
// to select and returns false.
TStrings* TRezUzevirOraz::CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio) {
    TCellGraphic* G = NewGraphic(ACol, ARow, ctRadio);
    auto* Items = new TStringList();
    G->SetCellObject(Items);
    G->CellCreated = true;
    G->CellBoolean = DirRadio != 0;
    G->CellIndex = IdxRadio;
    return Items;
}

bool TRezUzevirOraz::IsRadio(int ACol, int ARow) { return GetCellType(ACol, ARow) == ctRadio; }

// The index can be negative even when the result is true; the selection then follows the cell's
// text.
bool TRezUzevirOraz::GetRadioIdx(int ACol, int ARow, int& Idx) {
    if (!IsRadio(ACol, ARow)) return false;
    Idx = GetCellGraphic(ACol, ARow)->CellIndex;
    return true;
}

// Changes only the index and leaves the cell's text as it is, while ToggleRadio writes both. The
// index is not checked against the number of items.
bool TRezUzevirOraz::SetRadioIdx(int ACol, int ARow, int Idx) {
    if (!IsRadio(ACol, ARow)) return false;
    GetCellGraphic(ACol, ARow)->CellIndex = Idx;
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

// Gives the live list of the merged block's base cell, so changing it changes the group itself.
TStrings* TRezUzevirOraz::GetRadioStrings(int ACol, int ARow) {
    const TPoint B = BaseCell(ACol, ARow);
    if (!IsRadio(B.X, B.Y)) return nullptr;
    return dynamic_cast<TStrings*>(GetCellGraphic(B.X, B.Y)->CellObject());
}

bool TRezUzevirOraz::RemoveRadio(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRadio); }

bool TRezUzevirOraz::ToggleRadio(int ACol, int ARow, bool FromUser) {
    if (!IsRadio(ACol, ARow)) return false;
    // The same rule as for check boxes: only a user's action can be refused, and only when the
    // look does not keep radio buttons active.
    if (FromUser && !FControlLook->RadioAlwaysActive()) {
        bool Editable = true;
        GetCellReadOnly(ACol, ARow, Editable);
        if (!Editable) return false;
    }
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    const TStrings* Items = dynamic_cast<const TStrings*>(G->CellObject());
    // A group without items has nothing to select.
    if (!Items || Items->Count() == 0) return false;
    // A negative index means the text decides. Text that matches no item gives -1 from IndexOf,
    // and the step below then selects item 0.
    const int Current = G->CellIndex >= 0 ? G->CellIndex : Items->IndexOf(GetCellEx(ACol, ARow));
    int Next = Current + 1;
    // After the last item the selection wraps: with three items, 2 becomes 3 and then 0.
    if (Next >= Items->Count() || Next < 0) Next = 0;
    // A negative index is left negative, so the group goes on following its text. The text is
    // written in both cases.
    if (G->CellIndex >= 0) G->CellIndex = Next;
    SetCellEx(ACol, ARow, Items->Strings(Next));
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}
