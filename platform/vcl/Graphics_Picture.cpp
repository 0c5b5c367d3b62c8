// TPicture: any supported picture, recognised by its content; and the stream
// and file forms of every graphic.
#include "Graphics_Qt.h"
#include "Jpeg.h"
#include "SafeSave.h"

namespace {

// The length test comes first so that data shorter than the signature is a mismatch and not a read
// past the end.
bool StartsWith(const std::vector<std::uint8_t>& D, std::initializer_list<std::uint8_t> Magic)
{
    if (D.size() < Magic.size())
        return false;
    size_t i = 0;
    for (std::uint8_t m : Magic)
        if (D[i++] != m)
            return false;
    return true;
}

// A bitmap holding a picture that Qt's PNG or GIF reader decoded.
std::unique_ptr<TGraphic> DecodedBitmap(const std::vector<std::uint8_t>& Data, const char* Format, const char* What)
{
    auto bmp = std::make_unique<TBitmap>();
    bmp->MutableImageData()->Image = DecodeWithQt(Data, Format, What);
    bmp->SetModified(false);
    return bmp;
}

std::vector<std::uint8_t> ReadRest(TStream* Stream)
{
    // Counts from the current position, so a picture may follow other data, but everything up to
    // the stream's end is taken as part of it. A position beyond the end counts as no data.
    Int64 left = Stream->Size() - Stream->Position();
    if (left < 0)
        left = 0;
    // Checked before the buffer is allocated; exactly 1 GiB still passes.
    if (left > (Int64(1) << 30))
        throw EInvalidGraphic("Picture stream is too large");
    std::vector<std::uint8_t> data(static_cast<size_t>(left));
    if (left > 0)
        Stream->ReadBuffer(data.data(), left);
    return data;
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Stores a clone, so the caller keeps ownership of Value; null empties the picture. The clone is
// finished before the old graphic is released, which lets the picture's own graphic be passed in.
void TPicture::SetGraphic(const TGraphic* Value)
{
    FGraphic = Value ? Value->Clone() : nullptr;
    Changed();
}

// Asking for a bitmap can change the picture: if it holds none, the present graphic is destroyed
// and an empty bitmap takes its place, with a change notice. The picture owns the result, and Icon
// works the same way.
TBitmap* TPicture::Bitmap()
{
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) {
        FGraphic = std::make_unique<TBitmap>();
        Changed();
    }
    return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon()
{
    if (!dynamic_cast<TIcon*>(FGraphic.get())) {
        FGraphic = std::make_unique<TIcon>();
        Changed();
    }
    return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source)
{
    if (!Source)
        SetGraphic(nullptr);
    else if (auto* p = dynamic_cast<TPicture*>(Source))
        Assign(*p);
    else if (auto* g = dynamic_cast<TGraphic*>(Source))
        SetGraphic(g);
    else
        TPersistent::Assign(Source);
}

void TPicture::Assign(const TPicture& Source)
{
    // Assigning a picture to itself makes no clone and sends no notice.
    if (&Source != this)
        SetGraphic(Source.Graphic());
}

void TPicture::LoadFromBytes(const std::vector<std::uint8_t>& Data)
{
    // Decoding goes into a local object, so when a decoder throws or the format is unknown, the
    // old graphic stays and OnChange is not called.
    std::unique_ptr<TGraphic> g;
    if (StartsWith(Data, {'B', 'M'})) {
        g = std::make_unique<TBitmap>();
        g->LoadFromBytes(Data);
    } else if (StartsWith(Data, {0xFF, 0xD8, 0xFF})) {
        g = std::make_unique<TJPEGImage>();
        g->LoadFromBytes(Data);
    } else if (StartsWith(Data, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        g = DecodedBitmap(Data, "png", "PNG");
    } else if (StartsWith(Data, {'G', 'I', 'F', '8'})) {
        // The four bytes cover both GIF87a and GIF89a.
        g = DecodedBitmap(Data, "gif", "GIF");
    } else if (StartsWith(Data, {0, 0, 1, 0})) {
        g = std::make_unique<TIcon>();
        g->LoadFromBytes(Data);
    } else {
        throw EInvalidGraphic("Unknown picture format");
    }
    FGraphic = std::move(g);
    Changed();
}

void TPicture::LoadFromStream(TStream* Stream) { LoadFromBytes(ReadRest(Stream)); }

void TPicture::LoadFromFile(const std::string& FileName) { LoadFromBytes(ReadGraphicFile(FileName)); }

void TPicture::SaveToFile(const std::string& FileName) const
{
    // An empty picture writes no file and raises no error.
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

void TGraphic::LoadFromStream(TStream* Stream) { LoadFromBytes(ReadRest(Stream)); }

void TGraphic::SaveToStream(TStream* Stream) const
{
    std::vector<std::uint8_t> data = SaveToBytes();
    if (!data.empty())
        Stream->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

void TGraphic::SaveToFile(const std::string& FileName) const
{
    // The bytes are complete before the file is touched, so a failure while encoding leaves an
    // existing file as it was.
    std::vector<std::uint8_t> data = SaveToBytes();
    SafeSaveBytes(FileName, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}
