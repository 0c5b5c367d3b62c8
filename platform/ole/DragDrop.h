// The platform's drag and drop: reference-counted data objects, drop sources
// and drop targets, and the routines that register targets and run a drag.
// A window system plugs in through TDragDropHost; without one a drag finds
// no target and ends at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ComObj.h"
#include "Ole2.h"
#include "Types.h"
#include "Windows.h"

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using CLIPFORMAT = Word;

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;
constexpr CLIPFORMAT CF_UNICODETEXT = 13;
constexpr CLIPFORMAT CF_HDROP = 15;

constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GMEM_DDESHARE = 0x2000;

// A block of memory handed between a data object and its reader.
struct TGlobalBlock;
using HGLOBAL = TGlobalBlock*;
// nullptr when Size bytes cannot be had; GMEM_ZEROINIT zero-fills.
HGLOBAL GlobalAlloc(unsigned Flags, std::size_t Size);
void* GlobalLock(HGLOBAL Block);
bool GlobalUnlock(HGLOBAL Block);
std::size_t GlobalSize(HGLOBAL Block);
HGLOBAL GlobalFree(HGLOBAL Block);
// Blocks not yet freed, for tests that look for leaks.
int GlobalBlockCount();

struct POINTL {
    LONG x = 0;
    LONG y = 0;
};

struct DVTARGETDEVICE;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

struct STGMEDIUM {
    DWORD tymed = 0;
    HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};
// Frees the medium's block (or lets its owner do it) and clears it.
void ReleaseStgMedium(STGMEDIUM* Medium);

class IEnumFORMATETC : public IUnknown {
public:
    virtual HRESULT Next(ULONG Celt, FORMATETC* Rgelt, ULONG* Fetched) = 0;
    virtual HRESULT Skip(ULONG Celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** Enum) = 0;
};

class IAdviseSink;
class IEnumSTATDATA;

class IDataObject : public IUnknown {
public:
    virtual HRESULT GetData(const FORMATETC* Format, STGMEDIUM* Medium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC* Format, STGMEDIUM* Medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* Format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* In, FORMATETC* Out) = 0;
    virtual HRESULT SetData(const FORMATETC* Format, STGMEDIUM* Medium, bool Release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum) = 0;
    virtual HRESULT DAdvise(const FORMATETC* Format, DWORD Advf, IAdviseSink* Sink, DWORD* Connection) = 0;
    virtual HRESULT DUnadvise(DWORD Connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** Enum) = 0;
};

class IDropSource : public IUnknown {
public:
    virtual HRESULT QueryContinueDrag(bool EscapePressed, DWORD KeyState) = 0;
    virtual HRESULT GiveFeedback(DWORD Effect) = 0;
};

class IDropTarget : public IUnknown {
public:
    virtual HRESULT DragEnter(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) = 0;
    virtual HRESULT DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) = 0;
};

// Reference counting for the objects above: the count starts at 0, the first
// holder adds its reference and the last Release deletes the object.
template <class I>
class TInterfacedObject : public I {
public:
    ULONG AddRef() override { return ++FRefCount; }
    ULONG Release() override
    {
        const ULONG n = --FRefCount;
        if (n == 0)
            delete this;
        return n;
    }
    ULONG RefCount() const { return FRefCount; }

private:
    std::atomic<ULONG> FRefCount{0};
};

// Holds one reference.
template <class I>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(I* P) : FP(P) { if (FP) FP->AddRef(); }
    TComPtr(const TComPtr& O) : TComPtr(O.FP) {}
    TComPtr& operator=(const TComPtr& O)
    {
        TComPtr(O).Swap(*this);
        return *this;
    }
    ~TComPtr() { if (FP) FP->Release(); }
    // Takes over a reference the callee already added (an out parameter).
    static TComPtr Adopt(I* P)
    {
        TComPtr R;
        R.FP = P;
        return R;
    }
    I* Get() const { return FP; }
    I* operator->() const { return FP; }
    explicit operator bool() const { return FP != nullptr; }
    void Swap(TComPtr& O) { std::swap(FP, O.FP); }

private:
    I* FP = nullptr;
};

// The window system's side of drag and drop.
class TDragDropHost {
public:
    virtual ~TDragDropHost() = default;
    // Runs the drag until the source ends it; the same results as DoDragDrop.
    virtual HRESULT RunDrag(IDataObject* DataObj, IDropSource* Source, DWORD OkEffects, DWORD* Effect) = 0;
    // A target was registered for, or revoked from, the window.
    virtual void TargetChanged(HWND Wnd, bool Registered) = 0;
};
// Installs Host (borrowed; nullptr: none) and returns the previous one.
TDragDropHost* SetDragDropHost(TDragDropHost* Host);

// The window takes drops through Target, which stays held until revoked.
// CO_E_NOTINITIALIZED before OleInitialize; DRAGDROP_E_ALREADYREGISTERED twice.
HRESULT RegisterDragDrop(HWND Wnd, IDropTarget* Target);
HRESULT RevokeDragDrop(HWND Wnd);
// The target registered for the window, nullptr without one.
IDropTarget* RegisteredDropTarget(HWND Wnd);
// DRAGDROP_S_DROP or DRAGDROP_S_CANCEL with Effect set, or a failure.
HRESULT DoDragDrop(IDataObject* DataObj, IDropSource* Source, DWORD OkEffects, DWORD* Effect);

// A data object that only hands out data: no data in place, no setting,
// no canonical formats and no advise connections.
class TGetOnlyDataObject : public TInterfacedObject<IDataObject> {
public:
    HRESULT GetDataHere(const FORMATETC* Format, STGMEDIUM* Medium) override;
    HRESULT GetCanonicalFormatEtc(const FORMATETC* In, FORMATETC* Out) override;
    HRESULT SetData(const FORMATETC* Format, STGMEDIUM* Medium, bool Release) override;
    HRESULT DAdvise(const FORMATETC* Format, DWORD Advf, IAdviseSink* Sink, DWORD* Connection) override;
    HRESULT DUnadvise(DWORD Connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** Enum) override;
};

// A data object over ready blocks, one per format, in the order added: what
// a window system's drag offers, read once. Gets copies.
class TBlockDataObject : public TGetOnlyDataObject {
public:
    void Add(CLIPFORMAT Format, std::vector<Byte> Block);
    bool Empty() const { return FBlocks.empty(); }

    HRESULT GetData(const FORMATETC* Format, STGMEDIUM* Medium) override;
    HRESULT QueryGetData(const FORMATETC* Format) override;
    HRESULT EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum) override;

private:
    const std::vector<Byte>* Find(CLIPFORMAT Format) const;
    std::vector<std::pair<CLIPFORMAT, std::vector<Byte>>> FBlocks;
};

// A DROPFILES block of 8-bit names: the 20-byte header, each name with its
// NUL, and the empty name that ends the list.
std::vector<Byte> DropFilesBlock(const std::vector<std::string>& Names);
