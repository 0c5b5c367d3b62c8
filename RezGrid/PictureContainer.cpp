/*
 * Keeps picture files as raw bytes, decodes one frame of them at a time and draws the result.
 * Loading first stores the bytes, which rewinds the frame and animation state, and then decodes,
 * which reads the frame number, so that order matters. Sizes are held in hundredths of a
 * millimetre and turned into pixels for the device at hand. Animation is driven from outside: a
 * periodic call on a list steps its pictures, and a step may select and decode the next frame. The
 * image control repaints when its picture changes and passes the picture's download events on as
 * its own.
 */
#include "PictureContainer.h"

#include <algorithm>
#include <new>

#include "SysUtils.h"
#include "TextFiles.h"

namespace {

// The screen the pictures are drawn on.
constexpr int ScreenLogPixels = 96;
constexpr int HiMetricPerInch = 2540;

const char* const MsgNoMemory = "Could not allocate memory for image";
const char* const MsgNoStream = "Could not create image stream";
const char* const MsgEmptyStream = "Empty image stream created";
const char* const MsgInvalidFormat = "Could not load image. Invalid format";
const char* const MsgNotLoaded = "Could not load image";

// Low byte first, as GIF stores its numbers: 0x40 0x01 gives 0x40 + 0x100 = 320. The caller makes
// sure that At + 1 is inside the data.
int LE16(const std::uint8_t* D, std::size_t At) { return D[At] | (D[At + 1] << 8); }

// A graphic control extension directly followed by an image descriptor
// starts a frame at At. The whole descriptor must be there: its position and
// size are read up to At + 16.
bool IsFrameMarker(const std::uint8_t* D, std::size_t N, std::size_t At) {
    // The control extension is 8 bytes long, so the descriptor's 0x2C follows at At + 8, and its
    // left, top, width and height lie at +9, +11, +13 and +15.
    return N > At + 16 && D[At] == 0x21 && D[At + 1] == 0xF9 && D[At + 2] == 0x04 && D[At + 8] == 0x2C;
}

// Offsets of the frame markers, in order.
std::vector<std::size_t> FrameMarkers(const std::uint8_t* D, std::size_t N) {
    std::vector<std::size_t> Markers;
    // Written as i + 16 < N because the unsigned N - 16 would wrap around for data shorter than 16
    // bytes.
    for (std::size_t i = 0; i + 16 < N; ++i)
        if (IsFrameMarker(D, N, i)) Markers.push_back(i);
    return Markers;
}

// A program resource's file: the name as given, upper- or lower-cased. A
// resource name never leads out of the resource folder.
std::string ResourceFile(const std::string& Name) {
    if (Name.empty() || Name.find('/') != std::string::npos || Name == "." || Name == "..") return {};
    for (const std::string& N : {Name, UpperCase(Name), LowerCase(Name)}) {
        const std::string F = ResourceDirectory() + N;
        if (FileExists(F)) return F;
    }
    return {};
}

}  // namespace

// ---- THTMLPicture -------------------------------------------------------------------------

THTMLPicture::THTMLPicture() : FDataStream(std::make_unique<TMemoryStream>()) {}

THTMLPicture::~THTMLPicture() = default;

std::vector<std::uint8_t> THTMLPicture::Bytes() const {
    const auto* D = static_cast<const std::uint8_t*>(FDataStream->Memory());
    return std::vector<std::uint8_t>(D, D + FDataStream->Size());
}

void THTMLPicture::Store(const std::uint8_t* Data, std::size_t Size) {
    // Data must not point into FDataStream, which is cleared before the new bytes are written.
    FDataStream->Clear();
    if (Size > 0) FDataStream->WriteBuffer(Data, static_cast<Int64>(Size));
    FDataStream->SetPosition(0);
    FIsEmpty = false;
    // New bytes start at their first frame.
    FFrame = 1;
    // -1 marks the frames as not yet counted and, below, the animation as not yet started.
    FFrameCount = -1;
    FNextFrameTime = -1;
    FStepCount = -1;
}

void THTMLPicture::LoadFromBytes(const std::vector<std::uint8_t>& Data) {
    Store(Data.data(), Data.size());
    // If decoding raises, the new bytes stay stored, there is no decoded picture and Changed is
    // not reached.
    LoadPicture();
    Changed();
}

void THTMLPicture::LoadFromStream(TStream* Stream) {
    if (!Stream) return;
    ReadData(Stream);
    Changed();
}

void THTMLPicture::LoadFromFile(const std::string& FileName) {
    // A cell's picture is read again for every paint: one of this size already takes seconds.
    const std::string Data = ReadFileBytes(FileName, 256 << 20);
    Store(reinterpret_cast<const std::uint8_t*>(Data.data()), Data.size());
    LoadPicture();
    Changed();
}

void THTMLPicture::ReadData(TStream* Stream) {
    if (!Stream) return;
    // Reading into a local copy first means that a failing stream raises before the stored bytes
    // are touched.
    TMemoryStream Copy;
    Copy.LoadFromStream(Stream);
    Store(static_cast<const std::uint8_t*>(Copy.Memory()), static_cast<std::size_t>(Copy.Size()));
    LoadPicture();
}

void THTMLPicture::SaveToStream(TStream* Stream) const {
    if (FDataStream->Size() > 0) Stream->WriteBuffer(FDataStream->Memory(), FDataStream->Size());
}

std::vector<std::uint8_t> THTMLPicture::SaveToBytes() const { return Bytes(); }

void THTMLPicture::LoadFromResourceName(std::uintptr_t, const std::string& ResName) {
    const std::string File = ResourceFile(ResName);
    if (!File.empty()) LoadFromFile(File);
}

void THTMLPicture::LoadFromResourceID(std::uintptr_t, int ResID) {
    const std::string File = ResourceFile(std::to_string(ResID));
    if (File.empty()) throw EResNotFound(Format("Resource %d not found", {ResID}));
    LoadFromFile(File);
}

void THTMLPicture::LoadFromURL(const std::string& URL) {
    // Only this copy of the scheme is upper-cased for the comparison; the name or path after it is
    // passed on in its own letter case.
    const std::string Head = UpperCase(URL.substr(0, 7));
    if (Head.compare(0, 6, "RES://") == 0) {
        FID = URL;
        LoadFromResourceName(0, URL.substr(6));
    } else if (Head == "FILE://") {
        FID = URL;
        LoadFromFile(URL.substr(7));
    } else if (FAsynch) {
        // Remote pictures are not fetched: the picture stays empty.
        if (!FDownloading) {
            FURL = URL;
            FDownloading = true;
        }
    } else {
        FURL = URL;
        FID = URL;
    }
}

void THTMLPicture::LoadPicture() {
    // The old picture and its sizes go first, so a failure further down leaves no picture rather
    // than one that disagrees with the stored bytes.
    FPicture.reset();
    FHiMetricWidth = FHiMetricHeight = 0;
    FFrameLeft = FFrameTop = FFrameWidth = FFrameHeight = 0;
    FScreenWidth = FScreenHeight = 0;

    const auto* D = static_cast<const std::uint8_t*>(FDataStream->Memory());
    const auto N = static_cast<std::size_t>(FDataStream->Size());
    std::vector<std::uint8_t> Block;
    try {
        const std::vector<std::size_t> Markers =
            IsGIFFile() ? FrameMarkers(D, N) : std::vector<std::size_t>();
        if (Markers.empty()) {
            Block.assign(D, D + N);
        } else {
            if (N >= 10) {
                FScreenWidth = LE16(D, 6);
                FScreenHeight = LE16(D, 8);
            }
            // The header up to the first frame, then the wanted frame on:
            // the decoder shows the first frame it finds.
            Block.assign(D, D + Markers.front());
            const std::size_t Index = FFrame < 1 ? 0 : static_cast<std::size_t>(FFrame - 1);
            if (Index < Markers.size()) {
                const std::size_t At = Markers[Index];
                FFrameLeft = LE16(D, At + 9);
                FFrameTop = LE16(D, At + 11);
                FFrameWidth = LE16(D, At + 13);
                FFrameHeight = LE16(D, At + 15);
                // With markers at 800 and 5000, frame 2 gives bytes 0 to 799 followed by
                // everything from 5000 to the end. The part before the first marker holds the
                // logical screen and any global colour table, which later frames need as well.
                Block.insert(Block.end(), D + At, D + N);
            }
        }
    } catch (const std::bad_alloc&) {
        throw Exception(MsgNoMemory);
    }
    if (Block.empty()) throw Exception(MsgEmptyStream);

    auto Picture = std::make_unique<TPicture>();
    try {
        Picture->LoadFromBytes(Block);
    } catch (const std::bad_alloc&) {
        throw Exception(MsgNoStream);
    } catch (const Exception&) {
        throw Exception(MsgInvalidFormat);
    }
    const TGraphic* G = Picture->Graphic();
    if (!G || G->Width() <= 0 || G->Height() <= 0) throw Exception(MsgNotLoaded);
    // MulDiv rounds to the nearest: 100 pixels become 100 * 2540 / 96 = 2646, and Width() turns
    // that back into 2646 * 96 / 2540 = 100.
    FHiMetricWidth = MulDiv(G->Width(), HiMetricPerInch, ScreenLogPixels);
    FHiMetricHeight = MulDiv(G->Height(), HiMetricPerInch, ScreenLogPixels);
    FPicture = std::move(Picture);
}

int THTMLPicture::Width() const {
    return FPicture ? MulDiv(FHiMetricWidth, FLogPixelsX, HiMetricPerInch) : 0;
}

int THTMLPicture::Height() const {
    return FPicture ? MulDiv(FHiMetricHeight, FLogPixelsY, HiMetricPerInch) : 0;
}

int THTMLPicture::GetMaxWidth() const {
    if (!FPicture) return 0;
    return FScreenWidth > 0 ? FScreenWidth : Width();
}

int THTMLPicture::GetMaxHeight() const {
    if (!FPicture) return 0;
    return FScreenHeight > 0 ? FScreenHeight : Height();
}

const TImageData* THTMLPicture::ImageData() const {
    return FPicture && FPicture->Graphic() ? FPicture->Graphic()->ImageData() : nullptr;
}

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& Rect) const {
    if (FIsEmpty || !FPicture || !FPicture->Graphic() || !ACanvas) return;
    if (FStretch) {
        ACanvas->StretchDraw(Rect, FPicture->Graphic());
        return;
    }
    // Its natural size on the canvas's own device (a printer's is finer than the screen's).
    const int Dpi = ACanvas->Font()->PixelsPerInch() > 0 ? ACanvas->Font()->PixelsPerInch() : ScreenLogPixels;
    // A stored width of 2646 gives 2646 * 600 / 2540 = 625 pixels on a 600 dpi printer and 100 on
    // a 96 dpi screen.
    const int W = MulDiv(FHiMetricWidth, Dpi, HiMetricPerInch);
    const int H = MulDiv(FHiMetricHeight, Dpi, HiMetricPerInch);
    ACanvas->StretchDraw(TRect(Rect.Left, Rect.Top, Rect.Left + W, Rect.Top + H), FPicture->Graphic());
}

bool THTMLPicture::IsGIFFile() const {
    if (FDataStream->Size() <= 4) return false;
    const auto* D = static_cast<const std::uint8_t*>(FDataStream->Memory());
    return D[0] == 'G' && D[1] == 'I' && D[2] == 'F' && D[3] == '8';
}

int THTMLPicture::GetFrameCount() {
    if (FFrameCount != -1) return FFrameCount;
    if (!IsGIFFile()) return -1;
    FFrameCount = static_cast<int>(
        FrameMarkers(static_cast<const std::uint8_t*>(FDataStream->Memory()), FDataStream->Size()).size());
    return FFrameCount;
}

int THTMLPicture::GetFrameTime(int AFrame) {
    if (!IsGIFFile() || AFrame < 1) return -1;
    const auto* D = static_cast<const std::uint8_t*>(FDataStream->Memory());
    const auto N = static_cast<std::size_t>(FDataStream->Size());
    int Counted = 0;
    for (std::size_t i = 0; i + 16 < N; ++i) {
        // The order of the two tests matters: Counted goes up only at a marker, and the loop
        // passes on until it reaches AFrame.
        if (!IsFrameMarker(D, N, i) || ++Counted != AFrame) continue;
        const std::uint8_t Packed = D[i + 3];
        // Bit 0 is the transparency flag and bits 2 to 4 are the disposal method: a packed byte of
        // 0x09 gives transparent and disposal 2.
        FFrameTransparent = (Packed & 1) != 0;
        FFrameDisposal = (Packed >> 2) & 7;
        return LE16(D, i + 4);
    }
    return -1;
}

void THTMLPicture::SetFrame(int Value) {
    FFrame = Value;
    // Without data only the number is stored. A decoding failure raises before OnFrameChange, with
    // the new number already set.
    if (FDataStream->Size() > 0) {
        LoadPicture();
        if (OnFrameChange) OnFrameChange(this);
    }
}

void THTMLPicture::FrameNext() {
    const int Count = GetFrameCount();
    if (Count < 1) return;
    FFrame = FFrame + 1 > Count ? 1 : FFrame + 1;
}

void THTMLPicture::FramePrev() {
    const int Count = GetFrameCount();
    if (Count < 1) return;
    FFrame = FFrame - 1 < 1 ? Count : FFrame - 1;
}

bool THTMLPicture::Step() {
    // Pictures that are not GIFs report -1 frames, so they leave here together with GIFs of one
    // frame.
    if (FIsEmpty || GetFrameCount() < 2) return false;
    if (FNextFrameTime == -1) GetFrameTime(FFrame);
    bool Moved = false;
    // Each call counts as 10 hundredths of a second, the unit of GIF delays. If FNextFrameTime
    // stands at 49, the frame changes at FStepCount 5, as 50 >= 49.
    if (FStepCount * 10 >= FNextFrameTime) {
        FrameNext();
        // A damaged frame shows nothing; the animation goes on past it
        // rather than raising on every tick of the timer.
        try {
            LoadPicture();
        } catch (const Exception&) {
        }
        // A running total, so rounding to whole ticks does not add up: from 49, a delay of 50 sets
        // the next change to 99, reached at FStepCount 10.
        FNextFrameTime += GetFrameTime(FFrame);
        Moved = true;
    }
    ++FStepCount;
    return Moved;
}

void THTMLPicture::Assign(TPersistent* Source) {
    auto* Other = dynamic_cast<THTMLPicture*>(Source);
    if (Source && !Other) return;
    std::vector<std::uint8_t> Data;
    // The bytes are copied before anything is reset, so assigning a picture to itself keeps its
    // data.
    if (Other) Data = Other->Bytes();
    FIsEmpty = true;
    FPicture.reset();
    FHiMetricWidth = FHiMetricHeight = 0;
    FFrameCount = FNextFrameTime = FStepCount = -1;
    FFrame = 1;
    if (!Other) {
        FDataStream->Clear();
        Changed();
        return;
    }
    // Only the bytes are taken over: this object's URL, ID, stretching and resolution stay as they
    // are.
    Store(Data.data(), Data.size());
    LoadPicture();
    Changed();
}

std::unique_ptr<TGraphic> THTMLPicture::Clone() const {
    auto Copy = std::make_unique<THTMLPicture>();
    // The decoded picture is copied along with the bytes, so the clone needs no decoding. Event
    // handlers and the animation schedule are not copied; the clone's schedule starts at -1.
    Copy->FDataStream->LoadFromStream(FDataStream.get());
    Copy->FIsEmpty = FIsEmpty;
    if (FPicture) {
        Copy->FPicture = std::make_unique<TPicture>();
        Copy->FPicture->Assign(*FPicture);
    }
    Copy->FHiMetricWidth = FHiMetricWidth;
    Copy->FHiMetricHeight = FHiMetricHeight;
    Copy->FLogPixelsX = FLogPixelsX;
    Copy->FLogPixelsY = FLogPixelsY;
    Copy->FStretch = FStretch;
    Copy->FAsynch = FAsynch;
    Copy->FURL = FURL;
    Copy->FID = FID;
    Copy->FFrame = FFrame;
    Copy->FFrameCount = FFrameCount;
    Copy->FFrameLeft = FFrameLeft;
    Copy->FFrameTop = FFrameTop;
    Copy->FFrameWidth = FFrameWidth;
    Copy->FFrameHeight = FFrameHeight;
    Copy->FScreenWidth = FScreenWidth;
    Copy->FScreenHeight = FScreenHeight;
    return Copy;
}

void THTMLPicture::DownLoadCancel(bool& Cancel) {
    if (OnDownLoadCancel) OnDownLoadCancel(this, Cancel);
}

void THTMLPicture::DownLoadComplete() {
    if (OnDownLoadComplete) OnDownLoadComplete(this);
}

void THTMLPicture::DownLoadError(const std::string& Err) {
    if (OnDownLoadError) OnDownLoadError(this, Err);
}

void THTMLPicture::DownLoadProgress(unsigned Size, unsigned TotSize) {
    if (OnDownLoadProgress) OnDownLoadProgress(this, Size, TotSize);
}

// ---- THTMLPictureCache --------------------------------------------------------------------

THTMLPictureCache::THTMLPictureCache() = default;
THTMLPictureCache::~THTMLPictureCache() = default;

THTMLPicture* THTMLPictureCache::AddPicture() {
    // Each picture is held by pointer, so the address returned stays valid when the vector grows.
    // It ends with ClearPictures or when SetPicture replaces that entry.
    FPictures.push_back(std::make_unique<THTMLPicture>());
    return FPictures.back().get();
}

THTMLPicture* THTMLPictureCache::FindPicture(const std::string& Id) const {
    for (const auto& P : FPictures)
        if (P->ID() == Id) return P.get();
    return nullptr;
}

THTMLPicture* THTMLPictureCache::GetPicture(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FPictures[static_cast<std::size_t>(Index)].get();
}

void THTMLPictureCache::SetPicture(int Index, std::unique_ptr<THTMLPicture> Picture) {
    // Called for its range check alone, which raises before anything is replaced.
    GetPicture(Index);
    FPictures[static_cast<std::size_t>(Index)] = std::move(Picture);
}

void THTMLPictureCache::ClearPictures() { FPictures.clear(); }

bool THTMLPictureCache::Animate() {
    bool Any = false;
    // There is no early exit: stopping at the first change would hold up the animations of the
    // pictures after it.
    for (const auto& P : FPictures)
        if (P && P->Step()) Any = true;
    return Any;
}

// ---- Items and container ------------------------------------------------------------------

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(TPersistent* Source) {
    auto* Other = dynamic_cast<TPictureItem*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    FName = Other->FName;
    FTag = Other->FTag;
    // Copies into the existing picture object, so pointers from Picture() stay valid. If this
    // raises, the name and tag have already changed.
    FPicture->Assign(Other->FPicture.get());
}

TPictureCollection::TPictureCollection(TPictureContainer* Owner)
    : TCollection(CollectionItemClassOf<TPictureItem>()), FOwner(Owner) {}

// The cast holds because the constructor gives TCollection TPictureItem as its item class.
TPictureItem* TPictureCollection::Add() { return static_cast<TPictureItem*>(TCollection::Add()); }

TPictureItem* TPictureCollection::Insert(int Index) { return static_cast<TPictureItem*>(TCollection::Insert(Index)); }

TPictureItem* TPictureCollection::Items(int Index) const {
    return static_cast<TPictureItem*>(TCollection::Items(Index));
}

bool TPictureCollection::Animate() {
    bool Any = false;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Picture()->Step()) Any = true;
    return Any;
}

TPictureContainer::TPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TPictureCollection>(this)) {}

TPictureContainer::~TPictureContainer() = default;

void TPictureContainer::SetItems(TPictureCollection* Value) {
    // The collection object itself is kept, so pointers from Items() stay valid; assigning it to
    // itself does nothing.
    if (Value != FItems.get()) FItems->Assign(Value);
}

THTMLPicture* TPictureContainer::FindPicture(const std::string& Name) const {
    for (int i = 0; i < FItems->Count(); ++i)
        if (AnsiSameText(FItems->Items(i)->Name(), Name)) return FItems->Items(i)->Picture();
    return nullptr;
}

// One byte per part, highest first: 1 << 24 is 16777216, which Version() splits back into 1.0.0.0.
int TPictureContainer::GetVersionNr() const { return (1 << 24) | (0 << 16) | (0 << 8) | 0; }

std::string TPictureContainer::Version() const {
    const unsigned Nr = static_cast<unsigned>(GetVersionNr());
    return std::to_string(Nr >> 24) + "." + std::to_string((Nr >> 16) & 0xFF) + "." +
           std::to_string((Nr >> 8) & 0xFF) + "." + std::to_string(Nr & 0xFF);
}

// ---- THTMLImage ---------------------------------------------------------------------------

THTMLImage::THTMLImage(TComponent* AOwner) : TGraphicControl(AOwner), FHTMLPicture(std::make_unique<THTMLPicture>()) {
    SetBounds(Left(), Top(), 100, 100);
    // The handlers capture this without owning it, which holds because the control owns the
    // picture. They stay connected after SetHTMLPicture, since that assigns into the same picture
    // object. The download events go on with the control as sender in place of the picture.
    FHTMLPicture->OnChange = [this](TObject*) { Invalidate(); };
    FHTMLPicture->OnDownLoadCancel = [this](TObject*, bool& Cancel) {
        if (OnDownLoadCancel) OnDownLoadCancel(this, Cancel);
    };
    FHTMLPicture->OnDownLoadComplete = [this](TObject*) {
        if (OnDownLoadComplete) OnDownLoadComplete(this);
    };
    FHTMLPicture->OnDownLoadError = [this](TObject*, const std::string& Err) {
        if (OnDownLoadError) OnDownLoadError(this, Err);
    };
    FHTMLPicture->OnDownLoadProgress = [this](TObject*, unsigned Size, unsigned TotSize) {
        if (OnDownLoadProgress) OnDownLoadProgress(this, Size, TotSize);
    };
}

THTMLImage::~THTMLImage() = default;

void THTMLImage::SetPicturePosition(TPicturePosition Value) {
    if (Value == FPicturePosition) return;
    FPicturePosition = Value;
    Invalidate();
}

void THTMLImage::Loaded() {
    TGraphicControl::Loaded();
    // At 96 on both axes, Width() and Height() come out as the picture's own pixel counts.
    FHTMLPicture->SetLogPixels(ScreenLogPixels, ScreenLogPixels);
}

void THTMLImage::Paint() {
    THTMLPicture* P = FHTMLPicture.get();
    TCanvas* C = Canvas();
    const int PW = P->Width(), PH = P->Height();
    // A picture without size has nothing to show (and would tile for ever).
    if (!C || P->Empty() || PW <= 0 || PH <= 0) return;
    // Room left over on each axis, or 0 when the picture is larger, which then starts at the top
    // or left edge. In a control 100 wide, a picture of 40 gives DX 60 and is centred at 30.
    const int DX = std::max(0, Width() - PW), DY = std::max(0, Height() - PH);
    auto At = [&](int X, int Y) { P->Draw(C, TRect(X, Y, X + PW, Y + PH)); };
    switch (FPicturePosition) {
        case bpTopLeft: At(0, 0); break;
        case bpTopRight: At(DX, 0); break;
        case bpBottomLeft: At(0, DY); break;
        case bpBottomRight: At(DX, DY); break;
        case bpCenter: At(DX / 2, DY / 2); break;
        case bpTiled:
            // In that example the tiles start at 0, 40 and 80, and the last one runs past the
            // control's edge.
            for (int Y = 0; Y < Height(); Y += PH)
                for (int X = 0; X < Width(); X += PW) At(X, Y);
            break;
        case bpStretched: {
            // The stretch flag belongs to the picture and affects its later drawing too, so it is
            // put back afterwards.
            const bool Was = P->Stretch();
            P->SetStretch(true);
            P->Draw(C, TRect(0, 0, Width(), Height()));
            P->SetStretch(Was);
            break;
        }
    }
}
