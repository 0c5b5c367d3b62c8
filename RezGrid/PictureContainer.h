// Pictures for mini-HTML cells: a graphic that keeps a picture file's bytes
// (with frame stepping for animated GIF files), the grid's cache of pictures
// loaded by URL, a component of named pictures, and a control that shows one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"

class THTMLPicture;

using TDownLoadCancelEvent = std::function<void(TObject* Sender, bool& Cancel)>;
using TDownLoadErrorEvent = std::function<void(TObject* Sender, const std::string& Err)>;
using TDownLoadProgressEvent = std::function<void(TObject* Sender, unsigned Size, unsigned TotSize)>;

// A picture file's bytes and the picture decoded from them (BMP, JPEG, PNG,
// GIF, ICO). A GIF with frame control blocks shows one frame at a time.
// Loading raises Exception with a fixed text; the bytes are kept then.
class THTMLPicture : public TGraphic {
public:
    THTMLPicture();
    ~THTMLPicture() override;

    // Copies all of Stream (from its beginning) and decodes it; nullptr is ignored.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const std::string& FileName);  // EFOpenError when unreadable
    // Form streaming: the same as LoadFromStream without a change signal.
    void ReadData(TStream* Stream);
    // The bytes as loaded, unchanged.
    void SaveToStream(TStream* Stream) const;
    void WriteData(TStream* Stream) const { SaveToStream(Stream); }
    // Program resources are raw files in ResourceDirectory(), named as the
    // resource (any letter case) or by the number. A missing name loads
    // nothing; a missing number raises EResNotFound.
    void LoadFromResourceName(std::uintptr_t Instance, const std::string& ResName);
    void LoadFromResourceID(std::uintptr_t Instance, int ResID);
    // "RES://name" and "FILE://path" load and become the cache key (ID());
    // any other URL is remote: kept in URL(), the picture stays empty.
    void LoadFromURL(const std::string& URL);

    // Size in pixels at LogPixelsX/Y; 0 without a decoded picture.
    int Width() const override;
    int Height() const override;
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    // The GIF's logical screen when it has one, else Width()/Height().
    int GetMaxWidth() const;
    int GetMaxHeight() const;
    bool Empty() const override { return FIsEmpty; }
    bool HasPicture() const { return FPicture != nullptr; }

    // Natural size at the top-left of Rect, or stretched to it with Stretch.
    void Draw(TCanvas* ACanvas, const TRect& Rect) const override;

    bool IsGIFFile() const;
    // Frames of a GIF (1-based): -1 for other pictures, 0 for a GIF without
    // frame control blocks.
    int GetFrameCount();
    // Delay of a frame in hundredths of a second (-1 when there is none);
    // keeps the frame's transparency and disposal.
    int GetFrameTime(int AFrame);
    int Frame() const { return FFrame; }
    void SetFrame(int Value);  // decodes that frame, then OnFrameChange
    void FrameNext();          // the frame number only, wrapping; no decoding
    void FramePrev();
    // Called on a timer every 100 ms: moves on to the next frame when the
    // current one has been shown for its delay. True when the frame changed.
    bool Step();

    // Another THTMLPicture's bytes (or none for nullptr), first frame,
    // animation not yet scheduled.
    void Assign(TPersistent* Source) override;

    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value) { FStretch = Value; }
    bool Asynch() const { return FAsynch; }
    void SetAsynch(bool Value) { FAsynch = Value; }
    bool Downloading() const { return FDownloading; }
    int LogPixelsX() const { return FLogPixelsX; }
    int LogPixelsY() const { return FLogPixelsY; }
    void SetLogPixels(int X, int Y) { FLogPixelsX = X; FLogPixelsY = Y; }
    const std::string& URL() const { return FURL; }
    const std::string& ID() const { return FID; }
    const TMemoryStream& DataStream() const { return *FDataStream; }

    // The current frame from its image descriptor and control block.
    int FrameLeft() const { return FFrameLeft; }
    int FrameTop() const { return FFrameTop; }
    int FrameWidth() const { return FFrameWidth; }
    int FrameHeight() const { return FFrameHeight; }
    bool FrameTransparent() const { return FFrameTransparent; }
    int FrameDisposal() const { return FFrameDisposal; }
    int ScreenWidth() const { return FScreenWidth; }
    int ScreenHeight() const { return FScreenHeight; }

    // Raise the download events; nothing downloads, so nothing calls them here.
    void DownLoadCancel(bool& Cancel);
    void DownLoadComplete();
    void DownLoadError(const std::string& Err);
    void DownLoadProgress(unsigned Size, unsigned TotSize);

    void LoadFromClipboardFormat() {}
    void SaveToClipboardFormat() const {}

    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "THTMLPicture"; }
    void LoadFromBytes(const std::vector<std::uint8_t>& Data) override;
    std::vector<std::uint8_t> SaveToBytes() const override;
    const TImageData* ImageData() const override;

    TNotifyEvent OnFrameChange;
    TDownLoadCancelEvent OnDownLoadCancel;
    TNotifyEvent OnDownLoadComplete;
    TDownLoadErrorEvent OnDownLoadError;
    TDownLoadProgressEvent OnDownLoadProgress;

private:
    void Store(const std::uint8_t* Data, std::size_t Size);
    void LoadPicture();
    std::vector<std::uint8_t> Bytes() const;

    std::unique_ptr<TMemoryStream> FDataStream;
    bool FIsEmpty = true;
    std::unique_ptr<TPicture> FPicture;  // the decoded frame
    int FHiMetricWidth = 0;
    int FHiMetricHeight = 0;
    int FLogPixelsX = 96;
    int FLogPixelsY = 96;
    bool FStretch = false;
    bool FAsynch = true;
    bool FDownloading = false;
    std::string FURL, FID;
    int FFrame = 1;
    int FFrameCount = -1;
    int FNextFrameTime = -1;
    int FStepCount = -1;
    int FFrameLeft = 0, FFrameTop = 0, FFrameWidth = 0, FFrameHeight = 0;
    bool FFrameTransparent = false;
    int FFrameDisposal = 0;
    int FScreenWidth = 0, FScreenHeight = 0;
};

// The grid's pictures loaded by URL; owns them.
class THTMLPictureCache {
public:
    THTMLPictureCache();
    ~THTMLPictureCache();
    THTMLPictureCache(const THTMLPictureCache&) = delete;
    THTMLPictureCache& operator=(const THTMLPictureCache&) = delete;

    THTMLPicture* AddPicture();
    // The first picture whose ID() is Id exactly, or nullptr.
    THTMLPicture* FindPicture(const std::string& Id) const;
    int Count() const { return static_cast<int>(FPictures.size()); }
    THTMLPicture* GetPicture(int Index) const;  // EListError out of range
    // Replaces (and frees) the picture at Index.
    void SetPicture(int Index, std::unique_ptr<THTMLPicture> Picture);
    void ClearPictures();
    // Steps every picture; true when any changed frame.
    bool Animate();

private:
    std::vector<std::unique_ptr<THTMLPicture>> FPictures;
};

class TPictureItem : public TCollectionItem {
public:
    explicit TPictureItem(TCollection* Collection);
    ~TPictureItem() override;

    THTMLPicture* Picture() const { return FPicture.get(); }
    void SetPicture(THTMLPicture* Value) { FPicture->Assign(Value); }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // Name, Tag and the picture of another item.
    void Assign(TPersistent* Source) override;
    std::string DisplayName() const override { return FName; }

private:
    std::unique_ptr<THTMLPicture> FPicture;
    std::string FName;
    int FTag = 0;
};

class TPictureContainer;

class TPictureCollection : public TCollection {
public:
    explicit TPictureCollection(TPictureContainer* Owner);
    TPictureContainer* Owner() const { return FOwner; }
    TPictureItem* Add();
    TPictureItem* Insert(int Index);
    TPictureItem* Items(int Index) const;  // EListError out of range
    bool Animate();

private:
    TPictureContainer* FOwner;
};

// Named pictures a grid refers to.
class TPictureContainer : public TComponent {
public:
    explicit TPictureContainer(TComponent* AOwner);
    ~TPictureContainer() override;

    TPictureCollection* Items() const { return FItems.get(); }
    // Copies the items of Value; the container keeps only its own collection.
    void SetItems(TPictureCollection* Value);
    // The picture of the first item named Name in any letter case, or nullptr.
    THTMLPicture* FindPicture(const std::string& Name) const;
    std::string Version() const;  // "1.0.0.0"
    void SetVersion(const std::string&) {}
    int GetVersionNr() const;

private:
    std::unique_ptr<TPictureCollection> FItems;
};

enum TPicturePosition { bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpCenter, bpTiled, bpStretched };

// A control showing one picture.
class THTMLImage : public TGraphicControl {
public:
    explicit THTMLImage(TComponent* AOwner);
    ~THTMLImage() override;

    THTMLPicture* HTMLPicture() const { return FHTMLPicture.get(); }
    void SetHTMLPicture(THTMLPicture* Value) { FHTMLPicture->Assign(Value); }
    TPicturePosition PicturePosition() const { return FPicturePosition; }
    void SetPicturePosition(TPicturePosition Value);
    void Loaded() override;

    TDownLoadCancelEvent OnDownLoadCancel;
    TNotifyEvent OnDownLoadComplete;
    TDownLoadErrorEvent OnDownLoadError;
    TDownLoadProgressEvent OnDownLoadProgress;

protected:
    void Paint() override;

private:
    std::unique_ptr<THTMLPicture> FHTMLPicture;
    TPicturePosition FPicturePosition = bpTopLeft;
};
