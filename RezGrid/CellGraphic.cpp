/*
 * Holds what a grid cell shows as a graphic: a kind, an object or icon where the kind needs one,
 * and a few plain values. The setters choose the kind and reuse the same number fields with a
 * meaning that depends on it, so a field can be read only together with CellType. Objects passed
 * in stay the caller's unless CellCreated is set, while an image-index list belongs to the
 * graphic. GetPictureSize works from what the picture setters stored.
 */
#include "CellGraphic.h"

#include <algorithm>

#include "SysUtils.h"

TCellGraphic::~TCellGraphic() { FreeObjects(); }

void TCellGraphic::FreeObjects() {
    // What the table created goes with the graphic, whatever the kind became
    // since; an image-index list is always the graphic's own.
    if (CellCreated || CellType == ctImages) delete FObject;
    if (CellCreated) delete FIcon;
    FObject = nullptr;
    FIcon = nullptr;
}

void TCellGraphic::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TCellGraphic*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    CellType = S->CellType;
    CellVAlign = S->CellVAlign;
    CellHAlign = S->CellHAlign;
    CellIndex = S->CellIndex;
    CellTransparent = S->CellTransparent;
    CellCreated = S->CellCreated;
    CellBoolean = S->CellBoolean;
    CellAngle = S->CellAngle;
    CellValue = S->CellValue;
    CellErrFrom = S->CellErrFrom;
    CellErrLen = S->CellErrLen;
    NodeSpan = S->NodeSpan;
    NodeContracted = S->NodeContracted;
    NodeSubCount = S->NodeSubCount;
    NodeTag = S->NodeTag;
    CellText = S->CellText;
    CellColor = S->CellColor;
    CellTextColor = S->CellTextColor;
    CellColorTo = S->CellColorTo;
    CellTextColorTo = S->CellTextColorTo;
}

// Only the pointer is taken. The bitmap is deleted with the graphic if CellCreated is set, and
// this method leaves that flag as it is.
void TCellGraphic::SetBitmap(TBitmap* Bitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign) {
    CellType = ctBitmap;
    FObject = Bitmap;
    CellTransparent = Transparent;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetIcon(TIcon* Icon, TCellHAlign HAlign, TCellVAlign VAlign) {
    CellType = ctIcon;
    FIcon = Icon;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetPicture(TPicture* Picture, bool Transparent, TStretchMode StretchMode, int Padding,
                              TCellHAlign HAlign, TCellVAlign VAlign) {
    CellType = ctPicture;
    FObject = Picture;
    CellTransparent = Transparent;
    // For pictures CellAngle carries the stretch mode and CellIndex the padding; GetPictureSize
    // reads them back.
    CellAngle = StretchMode;
    CellIndex = Padding;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetFilePicture(TFilePicture* Picture, bool Transparent, TStretchMode StretchMode,
                                  int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    SetPicture(nullptr, Transparent, StretchMode, Padding, HAlign, VAlign);
    // Set after the call, which leaves the kind at ctPicture and the object null.
    CellType = ctFilePicture;
    FObject = Picture;
}

void TCellGraphic::SetCheckBox(bool Value, bool Data, bool Transparent, TCellHAlign HAlign,
                               TCellVAlign VAlign) {
    CellType = Data ? ctDataCheckBox : ctCheckBox;
    CellBoolean = Value;
    CellTransparent = Transparent;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetDataImage(int Index, TCellHAlign HAlign, TCellVAlign VAlign) {
    CellType = ctDataImage;
    CellIndex = Index;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetImageIdx(int Index, TCellHAlign HAlign, TCellVAlign VAlign) {
    CellType = ctImageList;
    CellIndex = Index;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetMultiImage(int Col, int Row, bool Dir, TCellHAlign HAlign, TCellVAlign VAlign,
                                 TImageChangeEvent Notify) {
    // Has to run while CellType and CellCreated still describe the old object: with ctImages set
    // first, a bitmap lent by the caller would be deleted.
    FreeObjects();
    auto* List = new TIntList(Col, Row);
    List->OnChange = std::move(Notify);
    CellType = ctImages;
    FObject = List;
    CellBoolean = !Dir;
    CellCreated = true;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetButton(int Width, int Height, const std::string& Caption, TCellHAlign HAlign,
                             TCellVAlign VAlign) {
    CellType = ctButton;
    // Width goes in the low 16 bits and height above them: 80 by 25 gives 80 + 25 * 65536 =
    // 1638480. A width over 65535 loses its upper bits.
    CellIndex = (Width & 0xFFFF) + Height * 65536;
    CellBoolean = false;
    CellText = Caption;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetBitButton(int Width, int Height, const std::string& Caption, TBitmap* Bitmap,
                                TCellHAlign HAlign, TCellVAlign VAlign) {
    SetButton(Width, Height, Caption, HAlign, VAlign);
    // SetButton has just set ctButton, so the kind is changed after it.
    CellType = ctBitButton;
    FObject = Bitmap;
}

void TCellGraphic::SetAngle(int16_t Angle) {
    // Brought into 0 to 360: -90 becomes 270 and 450 becomes 90, while 360 stays as it is.
    int A = Angle;
    while (A < 0) A += 360;
    while (A > 360) A -= 360;
    CellType = ctRotated;
    CellAngle = A;
}

TPoint TCellGraphic::GetPictureSize(int Width, int Height) const {
    int pw = 0, ph = 0;
    if (CellType == ctPicture) {
        if (const auto* P = dynamic_cast<const TPicture*>(FObject)) {
            pw = P->Width();
            ph = P->Height();
        }
    } else if (CellType == ctFilePicture) {
        if (const auto* P = dynamic_cast<const TFilePicture*>(FObject)) {
            pw = P->Width();
            ph = P->Height();
        }
    }
    // Padding is taken once from each direction, so 100 by 50 with padding 4 leaves 96 by 46.
    const int aw = Width - CellIndex, ah = Height - CellIndex;
    const bool Fits = pw <= aw && ph <= ah;
    auto Fitted = [&](bool Cap) {
        // The smaller ratio decides: a picture of 200 by 100 in 96 by 46 gives 0.48 and 0.46, so
        // it becomes 92 by 46. An empty side takes the ratio 1, which avoids a division by zero.
        double rx = pw < 1 ? 1.0 : double(aw) / pw;
        double ry = ph < 1 ? 1.0 : double(ah) / ph;
        if (Cap) {
            rx = std::min(rx, 1.0);
            ry = std::min(ry, 1.0);
        }
        if (rx < ry) return TPoint(aw, int(Round(ph * rx)));
        return TPoint(int(Round(pw * ry)), ah);
    };
    switch (static_cast<TStretchMode>(CellAngle)) {
    case Stretch: return TPoint(aw, ah);
    case StretchWithAspectRatio: return Fitted(false);
    // A picture that fits keeps its size. One of 200 by 40 in 96 by 46 becomes 96 by 46 here, and
    // 96 by 19 in the next case, which keeps its proportions.
    case Shrink: return Fits ? TPoint(pw, ph) : TPoint(aw, ah);
    case ShrinkWithAspectRatio: return Fits ? TPoint(pw, ph) : Fitted(true);
    case noStretch:
    default: return TPoint(pw, ph);
    }
}
