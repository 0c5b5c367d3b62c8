// JPEG through the IJG library. Its fatal errors return here by longjmp (the
// library is C and must not be unwound by a C++ exception); only plain data
// lives between setjmp and the library calls, and the error becomes
// EInvalidGraphic once the library's object is destroyed.
#include "Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "Graphics_Qt.h"

namespace {

// Pub has to stay the first member: the library hands back only a pointer to it, and JpegErrorExit
// casts that pointer to the whole struct to reach Jump and Message.
struct TJpegError {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// Stands in for the library's own handler, which would end the process. The text is formatted into
// Message before the jump, because the code after setjmp builds its exception from it.
extern "C" void JpegErrorExit(j_common_ptr Info)
{
    auto* e = reinterpret_cast<TJpegError*>(Info->err);
    (*Info->err->format_message)(Info, e->Message);
    std::longjmp(e->Jump, 1);
}

// The library passes a negative Level for damaged data and 0 or more for trace output. Trace
// output is dropped, so nothing is printed.
extern "C" void JpegEmitMessage(j_common_ptr Info, int Level)
{
    // A file that ends early would decode as grey: report it as the error it is.
    if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(Info);
    // Other damage is only counted, and decoding carries on with what the library can recover.
    if (Level < 0)
        ++Info->err->num_warnings;
}

void InitError(TJpegError& E)
{
    // jpeg_std_error fills in every handler, so the two replacements must be set after it.
    jpeg_std_error(&E.Pub);
    E.Pub.error_exit = JpegErrorExit;
    E.Pub.emit_message = JpegEmitMessage;
    E.Message[0] = 0;
}

// Gives this file's own checks the same way out as a library error. It may be called only after
// the caller's setjmp has run on E.Jump, and with no object still to be destructed between the
// two.
[[noreturn]] void Fail(TJpegError& E, const char* Message)
{
    std::snprintf(E.Message, sizeof E.Message, "%s", Message);
    std::longjmp(E.Jump, 1);
}

bool SizeAcceptable(std::int64_t W, std::int64_t H)
{
    // The product is formed only after both sides have passed their limits, and in 64 bits, so a
    // huge size from a header is refused before it can overflow.
    return W > 0 && H > 0 && W <= MaxGraphicDimension && H <= MaxGraphicDimension && W * H <= MaxGraphicPixels;
}

// Declared after the struct it points to, so it runs first on both the normal return and the
// throw, while the struct's memory still exists.
struct TDecompressGuard {
    jpeg_decompress_struct* Info;
    ~TDecompressGuard() { jpeg_destroy_decompress(Info); }
};

// Memory is a pointer to the buffer pointer because the library sets the buffer only later. If it
// never does, the pointer is still null and free does nothing.
struct TCompressGuard {
    jpeg_compress_struct* Info;
    unsigned char** Memory;
    ~TCompressGuard()
    {
        jpeg_destroy_compress(Info);
        std::free(*Memory);
    }
};

}  // namespace

// Reads the header, checks the size, sets the output options, then converts one scan line at a
// time to 0x00RRGGBB. The options must be set between jpeg_read_header, which resets them to
// defaults, and jpeg_start_decompress, which acts on them.
TJpegPixels JpegDecode(const std::vector<std::uint8_t>& Data, TJPEGScale Scale, bool Grayscale,
                       TJPEGPerformance Performance)
{
    if (Data.size() < 4 || Data[0] != 0xFF || Data[1] != 0xD8)
        throw EInvalidGraphic("JPEG image is not valid: no start-of-image marker");
    // Everything the error path touches exists before setjmp and is not reassigned after it.
    auto out = std::make_unique<TJpegPixels>();
    auto err = std::make_unique<TJpegError>();
    // These live on the heap because a local changed between setjmp and longjmp has no defined
    // value afterwards. Here the pointers stay as they were and only what they point to changes.
    auto cinfo = std::make_unique<jpeg_decompress_struct>();
    InitError(*err);
    cinfo->err = &err->Pub;
    jpeg_create_decompress(cinfo.get());
    TDecompressGuard guard{cinfo.get()};
    // setjmp returns 0 the first time. A fatal error makes it return again with 1, and the throw
    // then lets the guard destroy the library's object.
    if (setjmp(err->Jump))
        throw EInvalidGraphic(std::string("JPEG image is not valid: ") + err->Message);

    // The library reads straight from Data without copying it, so the vector must stay unchanged
    // until decoding ends.
    jpeg_mem_src(cinfo.get(), Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(cinfo.get(), TRUE);
    // Checked before jpeg_start_decompress, which allocates working memory according to the
    // declared size.
    if (!SizeAcceptable(cinfo->image_width, cinfo->image_height))
        Fail(*err, "declared size is out of range");
    // Describes the file, not the output: a four-channel file counts as 3, and a colour file
    // decoded with Grayscale still gives 3.
    out->Components = cinfo->num_components == 1 ? 1 : 3;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // The library turns YCCK into CMYK but has no conversion from CMYK to RGB, so that last step
    // is done in the loop below.
    cinfo->out_color_space = Grayscale ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    cinfo->scale_num = 1;
    // The enum value is the power of two: jsFullSize is 0 and gives 1/1, jsEighth is 3 and gives
    // 1/8. The library rounds up, so a width of 1001 at jsHalf becomes 501.
    cinfo->scale_denom = 1u << static_cast<int>(Scale);
    if (Performance == jpBestSpeed) {
        cinfo->dct_method = JDCT_IFAST;
        cinfo->do_fancy_upsampling = FALSE;
    } else {
        cinfo->dct_method = JDCT_ISLOW;
    }
    jpeg_start_decompress(cinfo.get());
    const int w = static_cast<int>(cinfo->output_width), h = static_cast<int>(cinfo->output_height);
    const int comps = cinfo->output_components;
    // From here on the scaled size counts, not the declared one. The loop below handles exactly
    // these three channel counts.
    if (!SizeAcceptable(w, h) || (comps != 1 && comps != 3 && comps != 4))
        Fail(*err, "unexpected output format");
    out->Width = w;
    out->Height = h;
    out->Pixels.resize(static_cast<size_t>(w) * h);
    // Taken from the library's image pool, so it is released with the library's object even when
    // an error jumps out of the loop.
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo.get()), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(w * comps), 1);
    // Adobe programs store CMYK inverted, with 255 meaning no ink; their marker in the file tells
    // the two forms apart.
    const bool adobeInverted = cmyk && cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo.get(), row, 1) != 1)
            Fail(*err, "scan line could not be read");
        std::uint32_t* dst = out->Pixels.data() + static_cast<size_t>(y) * w;
        const JSAMPLE* src = row[0];
        for (int x = 0; x < w; ++x) {
            std::uint32_t r, g, b;
            if (comps == 1) {
                r = g = b = src[x];
            } else if (comps == 3) {
                r = src[3 * x];
                g = src[3 * x + 1];
                b = src[3 * x + 2];
            } else {
                std::uint32_t c = src[4 * x], m = src[4 * x + 1], yy = src[4 * x + 2], k = src[4 * x + 3];
                // After this step 255 means no ink in both forms, so one formula serves them.
                if (!adobeInverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                // Each colour is dimmed by black: c = 200 with k = 128 gives 200 * 128 / 255 =
                // 100, and k = 0 gives black whatever the colour.
                r = c * k / 255;
                g = m * k / 255;
                b = yy * k / 255;
            }
            dst[x] = (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(cinfo.get());
    return std::move(*out);
}

// Feeds the pixels to the library one RGB row at a time and returns a copy of the finished file.
// The top byte of a pixel is ignored.
std::vector<std::uint8_t> JpegEncode(const TJpegPixels& Image, int Quality, bool Grayscale, bool Progressive,
                                     TJPEGPerformance Performance)
{
    CheckGraphicSize(Image.Width, Image.Height, "JPEG");
    // The row loop computes its offsets from Width and Height alone, so a shorter vector would be
    // read past its end.
    if (Image.Pixels.size() != static_cast<size_t>(Image.Width) * Image.Height)
        throw EInvalidGraphic("JPEG image is not valid: pixel count does not match the size");
    auto err = std::make_unique<TJpegError>();
    auto cinfo = std::make_unique<jpeg_compress_struct>();
    auto memory = std::make_unique<unsigned char*>(nullptr);
    auto memorySize = std::make_unique<unsigned long>(0);
    // Created before setjmp so that an error jump does not skip its destructor.
    std::vector<JSAMPLE> row(static_cast<size_t>(Image.Width) * 3);
    InitError(*err);
    cinfo->err = &err->Pub;
    jpeg_create_compress(cinfo.get());
    TCompressGuard guard{cinfo.get(), memory.get()};
    if (setjmp(err->Jump))
        throw EInvalidGraphic(std::string("JPEG image could not be written: ") + err->Message);

    jpeg_mem_dest(cinfo.get(), memory.get(), memorySize.get());
    cinfo->image_width = static_cast<JDIMENSION>(Image.Width);
    cinfo->image_height = static_cast<JDIMENSION>(Image.Height);
    cinfo->input_components = 3;
    // Must be set before jpeg_set_defaults, which chooses the file's colour space from it. The
    // later calls change those defaults and so have to follow it.
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo.get());
    if (Grayscale)
        jpeg_set_colorspace(cinfo.get(), JCS_GRAYSCALE);
    // TRUE keeps the quantization values within 255, as baseline JPEG requires, even at the lowest
    // qualities.
    jpeg_set_quality(cinfo.get(), std::clamp(Quality, 1, 100), TRUE);
    if (Progressive)
        jpeg_simple_progression(cinfo.get());
    cinfo->dct_method = Performance == jpBestSpeed ? JDCT_IFAST : JDCT_FLOAT;
    jpeg_start_compress(cinfo.get(), TRUE);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < Image.Height; ++y) {
        const std::uint32_t* src = Image.Pixels.data() + static_cast<size_t>(y) * Image.Width;
        for (int x = 0; x < Image.Width; ++x) {
            // For example, 0x00336699 is written as the bytes 0x33, 0x66, 0x99.
            row[3 * x] = static_cast<JSAMPLE>((src[x] >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<JSAMPLE>((src[x] >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<JSAMPLE>(src[x] & 0xFF);
        }
        jpeg_write_scanlines(cinfo.get(), rows, 1);
    }
    // Flushes the last data and settles the final buffer address and length, so neither may be
    // used before this call.
    jpeg_finish_compress(cinfo.get());
    // The copy is made before the guard frees the library's buffer.
    return std::vector<std::uint8_t>(*memory, *memory + *memorySize);
}

// ---- TJPEGImage ---------------------------------------------------------------------------------

namespace {

// Sets the top byte of each pixel to make it opaque, so 0x00336699 becomes 0xFF336699. Each line
// is addressed through scanLine, which leaves the row layout to QImage.
QImage ToImage(const TJpegPixels& P)
{
    QImage img(P.Width, P.Height, ImageFormat);
    if (img.isNull())
        throw EOutOfMemory("Out of memory for a JPEG image");
    for (int y = 0; y < P.Height; ++y)
        std::transform(P.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * P.Width,
                       P.Pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * P.Width,
                       reinterpret_cast<QRgb*>(img.scanLine(y)), [](std::uint32_t c) { return c | 0xFF000000u; });
    return img;
}

TJpegPixels FromImage(const QImage& Img)
{
    TJpegPixels p;
    p.Width = Img.width();
    p.Height = Img.height();
    p.Components = 3;
    p.Pixels.resize(static_cast<size_t>(p.Width) * p.Height);
    for (int y = 0; y < p.Height; ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
        for (int x = 0; x < p.Width; ++x) {
            // Transparent parts become white, as on a white page.
            QRgb c = l[x];
            int a = qAlpha(c);
            // Adds the missing coverage as white: a channel of 100 at alpha 128 gives 100 + 127 =
            // 227. Sums above 255 are capped in the next statement so they cannot spill into the
            // neighbouring channel.
            int r = qRed(c) + (255 - a), g = qGreen(c) + (255 - a), b = qBlue(c) + (255 - a);
            p.Pixels[static_cast<size_t>(y) * p.Width + x] =
                (std::min(r, 255) << 16) | (std::min(g, 255) << 8) | std::min(b, 255);
        }
    }
    return p;
}

}  // namespace

TJPEGImage::TJPEGImage() : FImage(std::make_unique<TImageData>()) {}

// Copies the pixels deeply, so the two objects share none. A source not yet decoded stays so in
// the copy, which decodes its own bytes when needed.
TJPEGImage::TJPEGImage(const TJPEGImage& Source) : TJPEGImage()
{
    FData = Source.FData;
    FImage->Image = Source.FImage->Image.copy();
    FDecoded = Source.FDecoded;
    FQuality = Source.FQuality;
    FGrayscale = Source.FGrayscale;
    FProgressive = Source.FProgressive;
    FPerformance = Source.FPerformance;
    FScale = Source.FScale;
    FPixelFormat = Source.FPixelFormat;
    FSmoothing = Source.FSmoothing;
}

TJPEGImage::~TJPEGImage() = default;

// Sends any graphic to the overload below; a null pointer or another kind of object goes to the
// base class.
void TJPEGImage::Assign(TPersistent* Source)
{
    if (auto* g = dynamic_cast<TGraphic*>(Source))
        Assign(*g);
    else
        TPersistent::Assign(Source);
}

void TJPEGImage::Assign(const TGraphic& Source)
{
    if (auto* j = dynamic_cast<const TJPEGImage*>(&Source)) {
        if (j != this) {
            // The copy is complete before anything here changes, so a failure while copying leaves
            // this image as it was. Quality, scale and the other options remain this object's own.
            TJPEGImage copy(*j);
            FData = std::move(copy.FData);
            FImage = std::move(copy.FImage);
            FDecoded = copy.FDecoded;
        }
    } else {
        const TImageData* d = Source.ImageData();
        // With the old bytes gone, the next save encodes the new pixels. FDecoded must be true, or
        // Decode would replace them with an empty image.
        FData.clear();
        FImage->Image = d ? d->Image.copy() : QImage();
        FDecoded = true;
    }
    Changed();
}

// Runs on first need from the const getters, which is why the pixels and the flag are mutable. If
// decoding throws, the flag stays false and the next call tries again.
void TJPEGImage::Decode() const
{
    if (FDecoded)
        return;
    FImage->Image = FData.empty() ? QImage() : ToImage(JpegDecode(FData, FScale, FGrayscale, FPerformance));
    FDecoded = true;
}

void TJPEGImage::DIBNeeded() const { Decode(); }

// The size comes from the decoded pixels and so follows Scale: a file 1000 pixels wide reports 500
// at jsHalf.
int TJPEGImage::Width() const
{
    Decode();
    return FImage->Image.width();
}

int TJPEGImage::Height() const
{
    Decode();
    return FImage->Image.height();
}

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

// Out-of-range values are pulled in, so 0 becomes 1 and 150 becomes 100. Bytes already held are
// not encoded again until Compress is called.
void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value)
{
    FQuality = std::clamp(Value, 1, 100);
}

template <class T>
void TJPEGImage::SetDecodeOption(T& Field, T Value)
{
    if (Value == Field)
        return;
    Field = Value;
    // Without bytes the pixels are the only copy; clearing the flag would make Decode throw them
    // away.
    if (!FData.empty())
        FDecoded = false;  // decoded again from the kept bytes with the new option
    Changed();
}

void TJPEGImage::SetGrayscale(bool Value) { SetDecodeOption(FGrayscale, Value); }
void TJPEGImage::SetPerformance(TJPEGPerformance Value) { SetDecodeOption(FPerformance, Value); }
void TJPEGImage::SetScale(TJPEGScale Value) { SetDecodeOption(FScale, Value); }

void TJPEGImage::SetSmoothing(bool Value) { FSmoothing = Value; }

// Replaces the held bytes, even those of a loaded file, using the current options. An empty image
// leaves them untouched.
void TJPEGImage::Compress()
{
    Decode();
    if (FImage->Image.isNull())
        return;
    FData = JpegEncode(FromImage(FImage->Image), FQuality, FGrayscale, FProgressive, FPerformance);
}

// Encodes only when there are no bytes yet, so a loaded file is not compressed a second time.
void TJPEGImage::JPEGNeeded()
{
    if (FData.empty())
        Compress();
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const { return std::make_unique<TJPEGImage>(*this); }

void TJPEGImage::LoadFromBytes(const std::vector<std::uint8_t>& Data)
{
    // Decoded at once so that a bad file fails here, not at the first paint.
    QImage img = ToImage(JpegDecode(Data, FScale, FGrayscale, FPerformance));
    // Reached only after the new data has decoded, so a bad file leaves the previous picture in
    // place.
    FData = Data;
    FImage->Image = std::move(img);
    FDecoded = true;
    Changed();
}

// Held bytes are returned unchanged, whatever the quality is now. Otherwise the pixels are encoded
// on each call, since a const method does not store the result; Compress does.
std::vector<std::uint8_t> TJPEGImage::SaveToBytes() const
{
    if (!FData.empty())
        return FData;
    Decode();
    if (FImage->Image.isNull())
        return {};
    return JpegEncode(FromImage(FImage->Image), FQuality, FGrayscale, FProgressive, FPerformance);
}

// Null for an empty image. The object remains the owner, and assigning another JPEG image replaces
// FImage, so the pointer must not be kept beyond that.
const TImageData* TJPEGImage::ImageData() const
{
    Decode();
    return FImage->Image.isNull() ? nullptr : FImage.get();
}
