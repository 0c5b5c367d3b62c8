// TImageList: images of one size with their transparency.
#include <QPainter>

#include "Graphics_Qt.h"

// Holds one cell, as large as the list's width and height at the time it was added.
struct TImageList::TEntry {
    QImage Image;   // premultiplied; transparent where the mask said so
};

// Sizes below 1 are raised to 1, since AddCells divides by the width.
TImageList::TImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(std::max(1, AWidth)), FHeight(std::max(1, AHeight))
{
}
// Has to stand after TEntry's definition, because destroying the owned entries needs the complete
// type.
TImageList::~TImageList() = default;

// Zero, negative and unchanged values are ignored. A real change drops all images, whose cells
// were cut to the old size.
void TImageList::SetWidth(int Value)
{
    if (Value > 0 && Value != FWidth) {
        FWidth = Value;
        Clear();
    }
}

void TImageList::SetHeight(int Value)
{
    if (Value > 0 && Value != FHeight) {
        FHeight = Value;
        Clear();
    }
}

namespace {

// Splits Source into cells of the list's size; Transparent(x, y) tells the
// transparent pixels of the whole source.
template <class F>
int AddCells(std::vector<std::unique_ptr<TImageList::TEntry>>& List, int W, int H, const QImage& Source,
             F Transparent)
{
    int first = static_cast<int>(List.size());
    // Whole cells only: a source 50 pixels wide with W = 16 gives 3 cells and its last 2 columns
    // are dropped. A source narrower than one cell still gives one.
    int cells = std::max(1, Source.width() / W);
    for (int c = 0; c < cells; ++c) {
        auto e = std::make_unique<TImageList::TEntry>();
        e->Image = QImage(W, H, ImageFormat);
        // A new QImage has undefined pixels; clearing it makes the part of a cell that a small
        // source doesn't reach transparent.
        e->Image.fill(0);
        for (int y = 0; y < H && y < Source.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
            QRgb* dst = reinterpret_cast<QRgb*>(e->Image.scanLine(y));
            for (int x = 0; x < W && c * W + x < Source.width(); ++x)
                dst[x] = Transparent(c * W + x, y) ? 0 : src[c * W + x];
        }
        List.push_back(std::move(e));
    }
    // The index of the first new cell, so a strip of three added to a list of two returns 2.
    return first;
}

}  // namespace

int TImageList::Add(const TBitmap* Image, const TBitmap* Mask)
{
    if (!Image || !Image->ImageData())
        throw EInvalidOperation("Invalid image");
    const QImage& img = Image->ImageData()->Image;
    const QImage* mask = Mask && Mask->ImageData() ? &Mask->ImageData()->Image : nullptr;
    // The mask is read in coordinates of the whole source, not of a cell. White means transparent;
    // without a mask, or beyond its edges, pixels are copied as they are.
    int r = AddCells(FImages, FWidth, FHeight, img, [&](int x, int y) {
        if (!mask || x >= mask->width() || y >= mask->height())
            return false;
        return (reinterpret_cast<const QRgb*>(mask->constScanLine(y))[x] & 0xFFFFFF) == 0xFFFFFF;
    });
    if (OnChange)
        OnChange(this);
    return r;
}

int TImageList::AddMasked(const TBitmap* Image, TColor MaskColor)
{
    if (!Image || !Image->ImageData())
        throw EInvalidOperation("Invalid image");
    const QImage& img = Image->ImageData()->Image;
    // For clDefault the top-left pixel of the whole source sets the key for all its cells. Alpha
    // is cut off on both sides of the comparison, so clFuchsia matches as 0xFF00FF.
    const QRgb key = (MaskColor == clDefault ? ToQRgb(Image->Pixel(0, 0)) : ToQRgb(MaskColor)) & 0xFFFFFF;
    int r = AddCells(FImages, FWidth, FHeight, img, [&](int x, int y) {
        return (reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] & 0xFFFFFF) == key;
    });
    if (OnChange)
        OnChange(this);
    return r;
}

// The reference holds until that entry is deleted or the list is cleared.
const TImageList::TEntry& TImageList::Entry(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EInvalidOperation(Format("Invalid ImageList Index %d", {Index}));
    return *FImages[static_cast<size_t>(Index)];
}

void TImageList::Delete(int Index)
{
    // Called for its range check alone; erasing at a bad index would be undefined behaviour.
    Entry(Index);
    FImages.erase(FImages.begin() + Index);
    if (OnChange)
        OnChange(this);
}

void TImageList::Clear()
{
    FImages.clear();
    if (OnChange)
        OnChange(this);
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count())
        return;  // drawing a missing image draws nothing, as the class library does
    const QImage& img = Entry(Index).Image;
    TBitmap layer;
    if (Enabled) {
        layer.MutableImageData()->Image = img;
        Canvas->Draw(X, Y, &layer);
        return;
    }
    // Disabled: the image's non-white, visible pixels as a shape, in the
    // highlight colour one pixel down-right and the shadow colour on top.
    auto shape = [&](TColor Color) {
        // Needs no clearing, as the loops below write every pixel.
        QImage s(img.size(), ImageFormat);
        const QRgb c = ToQRgb(Color);
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            QRgb* dst = reinterpret_cast<QRgb*>(s.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                QRgb p = src[x];
                // FromQRgb undoes the premultiplication first, so half-transparent white, stored
                // as 128 in all four channels, still counts as white and leaves no ink.
                bool ink = qAlpha(p) >= 128 && (FromQRgb(p) & 0xFFFFFF) != 0xFFFFFF;
                dst[x] = ink ? c : 0;
            }
        }
        return s;
    };
    layer.MutableImageData()->Image = shape(clBtnHighlight);
    Canvas->Draw(X + 1, Y + 1, &layer);
    layer.MutableImageData()->Image = shape(clBtnShadow);
    Canvas->Draw(X, Y, &layer);
}

// Flattens the image onto the background colour, or onto white when that is clNone. Unlike Draw, a
// bad index raises an exception here, through Entry.
void TImageList::GetBitmap(int Index, TBitmap* Image) const
{
    const QImage& img = Entry(Index).Image;
    QImage out = NewImage(FWidth, FHeight, FBkColor == clNone ? clWhite : FBkColor);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    // Painting has to be finished before the image is passed on.
    p.end();
    Image->MutableImageData()->Image = out;
    Image->SetModified(true);
}
