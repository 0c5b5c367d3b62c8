// Pictures: the graphic base, bitmaps with their BMP reader and writer,
// icons, and bitmap resources.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "Graphics_Qt.h"
#include "TextFiles.h"

// Refuses a size before memory is spent on it. DecodeBmp calls it on header values, DecodeWithQt
// both before and after decoding. Zero and negative sides count as not valid, so a caller that
// accepts an empty picture, such as NewImage, must handle that case first.
void CheckGraphicSize(std::int64_t Width, std::int64_t Height, const char* What)
{
    if (Width <= 0 || Height <= 0)
        throw EInvalidGraphic(Format("%s is not valid: size %dx%d", {What, static_cast<long long>(Width),
                                                                      static_cast<long long>(Height)}));
    // The sides are compared before the product is formed, and the arithmetic is 64-bit, so sides
    // taken from 32-bit header fields cannot wrap the pixel count.
    if (Width > MaxGraphicDimension || Height > MaxGraphicDimension || Width * Height > MaxGraphicPixels)
        throw EInvalidGraphic(Format("%s is too large: %dx%d pixels", {What, static_cast<long long>(Width),
                                                                        static_cast<long long>(Height)}));
}

// An empty size gives a null QImage, not an exception; SetSize depends on that to hold sizes such
// as 10x0.
QImage NewImage(int Width, int Height, TColor Fill)
{
    if (Width <= 0 || Height <= 0)
        return QImage();
    CheckGraphicSize(Width, Height, "Bitmap");
    QImage img(Width, Height, ImageFormat);
    if (img.isNull())
        throw EOutOfMemory(Format("Out of memory for a %dx%d bitmap", {Width, Height}));
    img.fill(ToQRgb(Fill));
    return img;
}

// ---- TGraphic ----------------------------------------------------------------------------

TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool Value)
{
    if (Value != FTransparent) {
        FTransparent = Value;
        Changed();
    }
}

// The flag is set before the handler runs, so a handler already sees the graphic as modified.
void TGraphic::Changed()
{
    FModified = true;
    if (OnChange)
        OnChange(this);
}

// A null or empty image draws nothing. The source rectangle is the whole picture, so scaling into
// Rect is left to the canvas.
void TGraphic::Draw(TCanvas* ACanvas, const TRect& Rect) const
{
    const TImageData* d = ImageData();
    if (!d || d->Image.isNull())
        return;
    ACanvas->DrawImage(*d, Rect, TRect(0, 0, d->Image.width(), d->Image.height()), Transparent(),
                       DrawTransparentColor());
}

// ---- BMP -----------------------------------------------------------------------------------

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, with no bounds check: the caller must have proved that At + 1 is inside B. The
// bytes 34 12 (hex) give 0x1234.
std::uint32_t U16(const Bytes& B, size_t At) { return B[At] | (B[At + 1] << 8); }
std::uint32_t U32(const Bytes& B, size_t At)
{
    // The top byte is widened to unsigned first; shifting a value of 0x80 or more left by 24 as an
    // int would run into the sign bit.
    return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | (static_cast<std::uint32_t>(B[At + 3]) << 24);
}

[[noreturn]] void BadBitmap(const std::string& Why) { throw EInvalidGraphic("Bitmap image is not valid: " + Why); }

// Value of a bit-field mask in a pixel, scaled to 0..255.
int MaskValue(std::uint32_t Pixel, std::uint32_t Mask)
{
    // A zero mask must leave here, since the loop below searches for a set bit and would not find
    // one.
    if (!Mask)
        return 0;
    int shift = 0;
    while (!((Mask >> shift) & 1))
        ++shift;
    std::uint32_t m = Mask >> shift;
    std::uint32_t v = (Pixel & Mask) >> shift;
    // Adding half of m rounds to nearest. For mask 0x7C00, m is 31, so a field of 16 gives (4080 +
    // 15) / 31 = 132 and a field of 31 gives 255.
    return static_cast<int>((v * 255 + m / 2) / m);
}

// Checks header, masks, size, palette and the extent of the pixel data in that order, and creates
// the image after they have passed. Pixels are first stored with straight alpha; a last pass makes
// them opaque or premultiplied.
QImage DecodeBmp(const Bytes& B)
{
    // 14 bytes of file header plus the shortest info header of 12; the fixed reads up to byte 25
    // rely on it.
    if (B.size() < 14 + 12)
        BadBitmap(Format("%d bytes is too small", {static_cast<int>(B.size())}));
    if (B[0] != 'B' || B[1] != 'M')
        BadBitmap("no BM signature");
    const std::uint32_t offBits = U32(B, 10);
    const std::uint32_t headerSize = U32(B, 14);
    // Added in 64 bits so that a huge header size cannot wrap to a small sum. Once this passes,
    // fields inside the stated header can be read without further tests.
    if (headerSize < 12 || 14 + static_cast<std::uint64_t>(headerSize) > B.size())
        BadBitmap(Format("header of %u bytes does not fit", {headerSize}));
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = 0, colorsUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    size_t paletteAt = 14 + headerSize;
    int paletteEntry = 4;
    if (headerSize == 12) {
        width = static_cast<std::int16_t>(U16(B, 18));
        height = static_cast<std::int16_t>(U16(B, 20));
        bpp = static_cast<int>(U16(B, 24));
        paletteEntry = 3;
    } else {
        if (headerSize < 40)
            BadBitmap(Format("unknown header size %u", {headerSize}));
        // Read as signed because a negative height marks rows stored from the top down; a negative
        // width is refused by the size check.
        width = static_cast<std::int32_t>(U32(B, 18));
        height = static_cast<std::int32_t>(U32(B, 22));
        bpp = static_cast<int>(U16(B, 28));
        compression = U32(B, 30);
        colorsUsed = U32(B, 46);
        // Headers of 52 bytes or more hold the masks themselves, with alpha as the fourth from 56
        // bytes on. After a shorter header the masks follow as extra data, which moves the palette
        // further on by 12 bytes, or 16 for compression 6.
        if (compression == 3 || compression == 6) {
            if (headerSize >= 52) {
                for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
                    masks[i] = U32(B, 54 + 4 * i);
            } else {
                size_t need = compression == 6 ? 16 : 12;
                if (paletteAt + need > B.size())
                    BadBitmap("bit-field masks are missing");
                for (size_t i = 0; i < need / 4; ++i)
                    masks[i] = U32(B, paletteAt + 4 * i);
                paletteAt += need;
            }
        }
    }
    // height is 64-bit, so even the lowest 32-bit value can be negated. The sign has to go before
    // the size check, which refuses negative sides.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    CheckGraphicSize(width, height, "Bitmap");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        BadBitmap(Format("%d bits per pixel", {bpp}));
    if (compression != 0 && !((compression == 3 || compression == 6) && (bpp == 16 || bpp == 32)))
        BadBitmap(Format("compression %u is not supported", {compression}));
    if (compression == 0 && bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }

    std::vector<QRgb> palette;
    if (bpp <= 8) {
        // A zero count means a full table, for example 16 entries at 4 bits. A file may give
        // fewer; pixels that point past the end become black below.
        std::uint32_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > 256)
            BadBitmap(Format("palette of %u colours", {count}));
        if (paletteAt + static_cast<std::uint64_t>(count) * paletteEntry > B.size())
            BadBitmap("palette is truncated");
        for (std::uint32_t i = 0; i < count; ++i) {
            size_t at = paletteAt + i * paletteEntry;
            palette.push_back(qRgb(B[at + 2], B[at + 1], B[at]));
        }
    }
    // Rows are padded to whole 32-bit units. A width of 10 at 24 bits is 240 bits, (240 + 31) / 32
    // = 8 units, so 32 bytes, of which 30 are pixels.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    // offBits is tested first because the unsigned subtraction would wrap otherwise. The row reads
    // below have no bounds checks and depend on this one.
    if (offBits > B.size() || stride * height > B.size() - offBits)
        BadBitmap(Format("pixel data is truncated (%d bytes, %d needed)",
                         {static_cast<long long>(B.size()), static_cast<long long>(offBits + stride * height)}));

    const bool alphaMask = masks[3] != 0;
    QImage img(static_cast<int>(width), static_cast<int>(height), ImageFormat);
    if (img.isNull())
        throw EOutOfMemory("Out of memory for a bitmap");
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows normally run bottom up, so output row 0 is the last stored row unless the height
        // was negative.
        const std::uint8_t* row = B.data() + offBits + stride * (topDown ? y : height - 1 - y);
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb c;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                int perByte = 8 / bpp;
                int byte = row[x / perByte];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 4 takes row[2]
                // shifted right by 4 and x = 5 takes its low four bits.
                int index = (byte >> ((perByte - 1 - x % perByte) * bpp)) & ((1 << bpp) - 1);
                c = index < static_cast<int>(palette.size()) ? palette[index] : qRgb(0, 0, 0);
                break;
            }
            case 16: {
                std::uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
                c = qRgb(MaskValue(p, masks[0]), MaskValue(p, masks[1]), MaskValue(p, masks[2]));
                break;
            }
            case 24:
                c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                std::uint32_t p = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                  (static_cast<std::uint32_t>(row[4 * x + 3]) << 24);
                if (compression == 0) {
                    c = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                } else {
                    // Without an alpha mask MaskValue would return 0, fully transparent, so 255 is
                    // used instead.
                    int a = alphaMask ? MaskValue(p, masks[3]) : 255;
                    c = qRgba(MaskValue(p, masks[0]), MaskValue(p, masks[1]), MaskValue(p, masks[2]), a);
                }
                if (qAlpha(c) != 255)
                    anyAlpha = true;
                break;
            }
            }
            out[x] = c;
        }
    }
    // A 32-bit bitmap whose alpha bytes are all zero means opaque; one with
    // real alpha keeps it.
    bool allZeroAlpha = true;
    if (bpp == 32 && anyAlpha) {
        for (int y = 0; y < img.height() && allZeroAlpha; ++y) {
            const QRgb* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(l[x]) != 0) {
                    allZeroAlpha = false;
                    break;
                }
        }
    }
    // Premultiplying has to wait for the verdict on the whole picture, because a pixel with alpha
    // 0 would lose its colour. If all alphas are 0, 0x00112233 becomes 0xFF112233; with real
    // alpha, 0x80FF0000 becomes 0x80800000.
    for (int y = 0; y < img.height(); ++y) {
        QRgb* l = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            l[x] = (!anyAlpha || allZeroAlpha) ? (l[x] | 0xFF000000u) : qPremultiply(l[x]);
    }
    return img;
}

void Put16(Bytes& B, std::uint32_t V)
{
    B.push_back(V & 0xFF);
    B.push_back((V >> 8) & 0xFF);
}

void Put32(Bytes& B, std::uint32_t V)
{
    for (int i = 0; i < 4; ++i)
        B.push_back((V >> (8 * i)) & 0xFF);
}

bool HasAlpha(const QImage& Img)
{
    for (int y = 0; y < Img.height(); ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
        for (int x = 0; x < Img.width(); ++x)
            if (qAlpha(l[x]) != 255)
                return true;
    }
    return false;
}

// Writes a 54-byte header without a palette, then the rows bottom up, as the positive height
// announces. The 24-bit form drops alpha, so SaveToBytes picks it for images whose pixels are all
// opaque.
Bytes EncodeBmp(const QImage& Img, bool ThirtyTwo)
{
    const int w = Img.width(), h = Img.height(), bpp = ThirtyTwo ? 32 : 24;
    // Same padding rule as in DecodeBmp: a width of 3 at 24 bits needs 9 bytes and gets a stride
    // of 12, filled up with zeros after each row.
    const std::uint32_t stride = ((w * bpp + 31) / 32) * 4;
    const std::uint32_t dataSize = stride * h;
    Bytes b;
    b.reserve(54 + dataSize);
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + dataSize);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, 0);
    Put32(b, dataSize);
    Put32(b, 3780);  // 96 dpi in pixels per metre
    Put32(b, 3780);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            // Stored colours are multiplied by alpha, while the file holds straight values, which
            // DecodeBmp premultiplies again on reading.
            QRgb c = ThirtyTwo ? qUnpremultiply(l[x]) : l[x];
            b.push_back(qBlue(c));
            b.push_back(qGreen(c));
            b.push_back(qRed(c));
            if (ThirtyTwo)
                b.push_back(qAlpha(c));
        }
        while (b.size() - start < stride)
            b.push_back(0);
    }
    return b;
}

}  // namespace

// ---- TBitmap ---------------------------------------------------------------------------------

TBitmap::TBitmap() : FImage(std::make_unique<TImageData>()) {}

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

TBitmap::TBitmap(const TBitmap& Source) : TBitmap() { *this = Source; }

TBitmap::~TBitmap() = default;

// Writes into the existing TImageData instead of replacing it, because a canvas handed out by
// Canvas() keeps a pointer to it. The canvas itself is not copied, and the pixels are a deep copy,
// so later drawing on one bitmap does not reach the other.
TBitmap& TBitmap::operator=(const TBitmap& Source)
{
    if (this != &Source) {
        FImage->Image = Source.FImage->Image.copy();
        FEmptySize = Source.FEmptySize;
        FPixelFormat = Source.FPixelFormat;
        FTransparentMode = Source.FTransparentMode;
        FTransparentColor = Source.FTransparentColor;
        SetTransparent(Source.Transparent());
        Changed();
    }
    return *this;
}

void TBitmap::Assign(TPersistent* Source)
{
    if (auto* g = dynamic_cast<TGraphic*>(Source))
        Assign(*g);
    else
        TPersistent::Assign(Source);
}

void TBitmap::Assign(const TGraphic& Source)
{
    if (auto* b = dynamic_cast<const TBitmap*>(&Source)) {
        *this = *b;
        return;
    }
    const TImageData* d = Source.ImageData();
    // Converted because Pixel, SetPixel and the encoder read scan lines directly as 32-bit QRgb
    // values.
    FImage->Image = d ? d->Image.convertToFormat(ImageFormat) : QImage();
    FEmptySize = {0, 0};
    SetTransparent(Source.Transparent());
    Changed();
}

// Without pixels the remembered size answers. SetWidth(10) on an empty bitmap stores 10x0, and a
// following SetHeight(5) therefore creates 10x5.
int TBitmap::Width() const { return FImage->Image.isNull() ? FEmptySize.cx : FImage->Image.width(); }
int TBitmap::Height() const { return FImage->Image.isNull() ? FEmptySize.cy : FImage->Image.height(); }
void TBitmap::SetWidth(int Value) { SetSize(Value, Height()); }
void TBitmap::SetHeight(int Value) { SetSize(Width(), Value); }

void TBitmap::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == Width() && AHeight == Height())
        return;
    // This can throw, so it comes before any member is changed; a refused size leaves the bitmap
    // as it was.
    QImage img = NewImage(AWidth, AHeight, clWhite);
    FEmptySize = {AWidth, AHeight};
    if (!img.isNull() && !FImage->Image.isNull()) {
        QPainter p(&img);
        // Source mode copies the old pixels with their alpha instead of blending them over the
        // white fill. Growing leaves white at the right and bottom, shrinking crops there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, FImage->Image);
    }
    FImage->Image = img;
    Changed();
}

// In automatic mode the top left pixel decides, read afresh on each call, so painting over that
// pixel changes the transparent colour.
TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (FImage->Image.isNull())
        return clDefault;
    return Pixel(0, 0);
}

void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

TColor TBitmap::DrawTransparentColor() const { return TransparentColor(); }

// Created on first use and owned by the bitmap. It draws straight into FImage, so that object must
// stay in place as long as the canvas lives; drawing is reported through the bitmap's own Changed.
TCanvas* TBitmap::Canvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(FImage.get());
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

TColor TBitmap::Pixel(int X, int Y) const
{
    const QImage& img = FImage->Image;
    if (X < 0 || Y < 0 || X >= img.width() || Y >= img.height())
        return -1;
    return FromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(Y))[X]);
}

void TBitmap::SetPixel(int X, int Y, TColor Color)
{
    QImage& img = FImage->Image;
    if (X < 0 || Y < 0 || X >= img.width() || Y >= img.height())
        return;
    reinterpret_cast<QRgb*>(img.scanLine(Y))[X] = ToQRgb(Color);
    Changed();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const { return std::make_unique<TBitmap>(*this); }

// Decoding finishes before the assignment, so invalid data throws and leaves the old picture.
// Empty data gives an empty bitmap, which matches what SaveToBytes returns for one.
void TBitmap::LoadFromBytes(const std::vector<std::uint8_t>& Data)
{
    FImage->Image = Data.empty() ? QImage() : DecodeBmp(Data);
    FEmptySize = {0, 0};
    Changed();
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const
{
    if (FImage->Image.isNull())
        return {};
    return EncodeBmp(FImage->Image, FPixelFormat == pf32bit || HasAlpha(FImage->Image));
}

// Null stands for empty, which makes TGraphic::Draw and BrushCopy return early. MutableImageData
// hands out the holder even then.
const TImageData* TBitmap::ImageData() const { return FImage->Image.isNull() ? nullptr : FImage.get(); }
TImageData* TBitmap::MutableImageData() { return FImage.get(); }

// ---- Resources ----------------------------------------------------------------------------------

namespace {

std::string& ResourceDir()
{
    static std::string dir = ExecutableDir() + "resources/";
    return dir;
}

std::vector<std::uint8_t> ReadPictureBytes(const std::string& FileName)
{
    // A pipe or device is refused unopened; the size is checked below.
    CheckFileToRead(FileName, std::numeric_limits<long long>::max());
    std::ifstream f(FileName, std::ios::binary);
    if (!f)
        throw EFOpenError(Format("Cannot open file \"%s\". %s", {FileName, std::strerror(errno)}));
    f.seekg(0, std::ios::end);
    std::streamoff size = f.tellg();
    // A failed seek or tell gives -1, which must not reach the conversion to size_t below.
    if (size < 0)
        throw EFOpenError(Format("Cannot open file \"%s\". Not a regular file", {FileName}));
    // No picture this system handles comes near this; refuse before reading.
    if (size > std::streamoff(1) << 30)
        throw EInvalidGraphic(Format("Picture file \"%s\" is too large", {FileName}));
    f.seekg(0);
    std::vector<std::uint8_t> data(static_cast<size_t>(size));
    // An empty file skips the read and returns an empty vector; what that means is left to the
    // decoder.
    if (size > 0 && !f.read(reinterpret_cast<char*>(data.data()), size))
        throw EReadError(Format("Cannot read file \"%s\"", {FileName}));
    return data;
}

}  // namespace

std::string ResourceDirectory() { return ResourceDir(); }
// The delimiter is added here because LoadFromResourceName appends the name directly.
void SetResourceDirectory(const std::string& Dir) { ResourceDir() = IncludeTrailingPathDelimiter(Dir); }

void TBitmap::LoadFromResourceName(std::uintptr_t, const std::string& ResName)
{
    // Resource names are not case-sensitive: try the name as given, upper and lower case.
    for (const std::string& name : {ResName, UpperCase(ResName), LowerCase(ResName)}) {
        std::string file = ResourceDir() + name + ".bmp";
        if (FileExists(file)) {
            // The first file found decides: if it cannot be decoded, the exception goes to the
            // caller and the other spellings are not tried.
            LoadFromBytes(ReadPictureBytes(file));
            return;
        }
    }
    throw EResNotFound(Format("Resource %s not found", {ResName}));
}

// ---- Files --------------------------------------------------------------------------------------

void TGraphic::LoadFromFile(const std::string& FileName) { LoadFromBytes(ReadPictureBytes(FileName)); }

std::vector<std::uint8_t> ReadGraphicFile(const std::string& FileName) { return ReadPictureBytes(FileName); }

// ---- TIcon -------------------------------------------------------------------------------------

TIcon::TIcon() : FImage(std::make_unique<TImageData>()) { SetTransparent(true); }
TIcon::~TIcon() = default;
int TIcon::Width() const { return FImage->Image.width(); }
int TIcon::Height() const { return FImage->Image.height(); }

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto r = std::make_unique<TIcon>();
    r->FImage->Image = FImage->Image.copy();
    r->FData = FData;
    return r;
}

QImage DecodeWithQt(const std::vector<std::uint8_t>& Data, const char* Format, const char* What)
{
    QByteArray bytes(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    // Data must be in the format the caller named; a picture of another kind is refused rather
    // than recognised by its content.
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        throw EInvalidGraphic(::Format("%s image is not valid", {What}));
    QSize size = reader.size();
    // Refuses an oversized picture before its pixels are decoded. A reader may not know the size
    // in advance, so the decoded image is checked again below.
    if (size.isValid())
        CheckGraphicSize(size.width(), size.height(), What);
    QImage img = reader.read();
    if (img.isNull())
        throw EInvalidGraphic(::Format("%s image is not valid: %s", {What, reader.errorString().toStdString()}));
    CheckGraphicSize(img.width(), img.height(), What);
    return img.convertToFormat(ImageFormat);
}

void TIcon::LoadFromBytes(const std::vector<std::uint8_t>& Data)
{
    // Header: reserved 0, type 1 (icon), count, then 16-byte entries.
    if (Data.size() < 6 + 16 || Data[0] || Data[1] || Data[2] != 1 || Data[3] || (Data[4] == 0 && Data[5] == 0))
        throw EInvalidGraphic("Icon image is not valid");
    const size_t count = Data[4] | (Data[5] << 8);
    if (6 + 16 * count > Data.size())
        throw EInvalidGraphic("Icon image is not valid: directory is truncated");
    for (size_t i = 0; i < count; ++i) {
        size_t e = 6 + 16 * i;
        std::uint64_t size = Data[e + 8] | (Data[e + 9] << 8) | (Data[e + 10] << 16) |
                             (static_cast<std::uint64_t>(Data[e + 11]) << 24);
        std::uint64_t offset = Data[e + 12] | (Data[e + 13] << 8) | (Data[e + 14] << 16) |
                               (static_cast<std::uint64_t>(Data[e + 15]) << 24);
        // Written as a subtraction after the offset test, so neither side can wrap. Each directory
        // entry is checked, including those the decoder may not pick.
        if (offset > Data.size() || size > Data.size() - offset)
            throw EInvalidGraphic("Icon image is not valid: image data is truncated");
    }
    // FData is replaced after a successful decode, so on failure the picture and its bytes still
    // belong together. SaveToBytes returns these bytes unchanged rather than encoding the image
    // again.
    FImage->Image = DecodeWithQt(Data, "ico", "Icon");
    FData = Data;
    Changed();
}

std::vector<std::uint8_t> TIcon::SaveToBytes() const { return FData; }

const TImageData* TIcon::ImageData() const { return FImage->Image.isNull() ? nullptr : FImage.get(); }
