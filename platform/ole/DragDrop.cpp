/*
 * Provides counted memory blocks, a table of drop targets by window, the call that runs a drag,
 * and a data object over ready byte blocks. A drag goes to the installed host; without one it asks
 * the source once and ends with no effect. GetData copies a format into a new global block that
 * the caller gives back through ReleaseStgMedium. The host pointer and the target table are shared
 * by the whole process and have no lock, while the count of live blocks is atomic.
 */
#include "DragDrop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

struct TGlobalBlock {
    std::vector<Byte> Data;
    int Locks = 0;
};

namespace {
std::atomic<int> LiveBlocks{0};
TDragDropHost* DragHost = nullptr;

// Built on first use, so registration does not depend on the order of static initialization. Each
// entry holds a reference to its target.
std::map<HWND, TComPtr<IDropTarget>>& DropTargets()
{
    static std::map<HWND, TComPtr<IDropTarget>> Targets;
    return Targets;
}
}  // namespace

HGLOBAL GlobalAlloc(unsigned Flags, std::size_t Size)
{
    (void)Flags;   // every block is zero-filled and movable here
    try {
        auto* B = new TGlobalBlock;
        B->Data.assign(Size, 0);
        ++LiveBlocks;
        return B;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void* GlobalLock(HGLOBAL Block)
{
    if (!Block)
        return nullptr;
    ++Block->Locks;
    // A zero-byte block still locks to a valid address.
    static Byte Empty = 0;
    return Block->Data.empty() ? &Empty : Block->Data.data();
}

bool GlobalUnlock(HGLOBAL Block)
{
    if (!Block || Block->Locks == 0)
        return false;
    // True means the block is still locked: after two locks the first unlock gives true and the
    // second false. False also comes back for null or for a block that was not locked.
    return --Block->Locks > 0;
}

std::size_t GlobalSize(HGLOBAL Block)
{
    return Block ? Block->Data.size() : 0;
}

// The lock count is not consulted, so pointers from GlobalLock are dead after this. The result is
// nullptr even for a null block, which lets a caller clear its handle by assignment.
HGLOBAL GlobalFree(HGLOBAL Block)
{
    if (Block) {
        delete Block;
        --LiveBlocks;
    }
    return nullptr;
}

int GlobalBlockCount()
{
    return LiveBlocks.load();
}

void ReleaseStgMedium(STGMEDIUM* Medium)
{
    if (!Medium)
        return;
    // With an owner set, the block is the owner's to free and must not be freed here as well.
    // Clearing the medium afterwards makes a second call do nothing.
    if (Medium->pUnkForRelease)
        Medium->pUnkForRelease->Release();
    else if (Medium->tymed == TYMED_HGLOBAL)
        GlobalFree(Medium->hGlobal);
    *Medium = STGMEDIUM();
}

// Returning the previous host lets a caller install its own for a while and then restore the old
// one.
TDragDropHost* SetDragDropHost(TDragDropHost* Host)
{
    TDragDropHost* Old = DragHost;
    DragHost = Host;
    return Old;
}

HRESULT RegisterDragDrop(HWND Wnd, IDropTarget* Target)
{
    if (OleStartCount() <= 0)
        return CO_E_NOTINITIALIZED;
    if (!Wnd)
        return DRAGDROP_E_INVALIDHWND;
    if (!Target)
        return E_INVALIDARG;
    if (DropTargets().count(Wnd))
        return DRAGDROP_E_ALREADYREGISTERED;
    DropTargets().emplace(Wnd, TComPtr<IDropTarget>(Target));
    // The host is told after the table has changed, so it can already look up the target from
    // within the call.
    if (DragHost)
        DragHost->TargetChanged(Wnd, true);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND Wnd)
{
    auto It = DropTargets().find(Wnd);
    if (It == DropTargets().end())
        return DRAGDROP_E_NOTREGISTERED;
    // The target may be freed by this; take it out of the map first.
    TComPtr<IDropTarget> Held = It->second;
    DropTargets().erase(It);
    // Held keeps the target alive until after this call, though the window no longer finds it in
    // the table.
    if (DragHost)
        DragHost->TargetChanged(Wnd, false);
    return S_OK;
}

// The pointer is borrowed: no reference is added, so a caller that keeps it past a revoke must
// hold its own.
IDropTarget* RegisteredDropTarget(HWND Wnd)
{
    auto It = DropTargets().find(Wnd);
    return It == DropTargets().end() ? nullptr : It->second.Get();
}

HRESULT DoDragDrop(IDataObject* DataObj, IDropSource* Source, DWORD OkEffects, DWORD* Effect)
{
    if (!DataObj || !Source || !Effect)
        return E_INVALIDARG;
    // Both objects stay held for the whole drag. An object that arrives with a count of 0 is
    // deleted when these holders go, so a caller that needs it afterwards must hold a reference
    // first.
    TComPtr<IDataObject> HeldData(DataObj);
    TComPtr<IDropSource> HeldSource(Source);
    if (DragHost)
        return DragHost->RunDrag(DataObj, Source, OkEffects, Effect);
    // No window system: nothing can be dropped on, and no button is down.
    *Effect = DROPEFFECT_NONE;
    Source->GiveFeedback(DROPEFFECT_NONE);
    const HRESULT R = Source->QueryContinueDrag(false, 0);
    // Any answer but cancel is reported as a drop, including a request to continue, since there is
    // nothing to wait for. Effect stays DROPEFFECT_NONE.
    return R == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

// ---- TBlockDataObject ----------------------------------------------------------------------

namespace {
// Walks its own copy of the format list, so formats added to the data object later do not show up
// in a running enumeration.
class TBlockFormatEnum : public TInterfacedObject<IEnumFORMATETC> {
public:
    TBlockFormatEnum(std::vector<CLIPFORMAT> Formats, std::size_t Index) : FFormats(std::move(Formats)), FIndex(Index) {}
    // Rgelt needs room for Celt entries. With three formats and Celt 2, the first call gives two
    // and S_OK, the second gives one and S_FALSE.
    HRESULT Next(ULONG Celt, FORMATETC* Rgelt, ULONG* Fetched) override
    {
        ULONG N = 0;
        for (; N < Celt && FIndex < FFormats.size(); ++N, ++FIndex) {
            Rgelt[N] = FORMATETC();
            Rgelt[N].cfFormat = FFormats[FIndex];
        }
        if (Fetched)
            *Fetched = N;
        return N == Celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG Celt) override
    {
        FIndex = std::min<std::size_t>(FFormats.size(), FIndex + Celt);
        return FIndex < FFormats.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        FIndex = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** Enum) override
    {
        *Enum = new TBlockFormatEnum(FFormats, FIndex);
        (*Enum)->AddRef();
        return S_OK;
    }

private:
    std::vector<CLIPFORMAT> FFormats;
    std::size_t FIndex;
};
}  // namespace

void TBlockDataObject::Add(CLIPFORMAT Format, std::vector<Byte> Block)
{
    FBlocks.emplace_back(Format, std::move(Block));
}

// The first block of a format wins; a later duplicate is still enumerated but cannot be fetched.
// The pointer holds only until the next Add.
const std::vector<Byte>* TBlockDataObject::Find(CLIPFORMAT Format) const
{
    for (const auto& [F, B] : FBlocks)
        if (F == Format)
            return &B;
    return nullptr;
}

HRESULT TBlockDataObject::QueryGetData(const FORMATETC* Format)
{
    if (!Format || !(Format->tymed & TYMED_HGLOBAL) || !Find(Format->cfFormat))
        return DV_E_FORMATETC;
    return S_OK;
}

HRESULT TBlockDataObject::GetData(const FORMATETC* Format, STGMEDIUM* Medium)
{
    if (!Medium)
        return E_INVALIDARG;
    *Medium = STGMEDIUM();
    // This check also covers a null Format and guarantees that the Find below succeeds. The medium
    // is already cleared, so a failure leaves it empty.
    if (QueryGetData(Format) != S_OK)
        return DV_E_FORMATETC;
    const std::vector<Byte>& B = *Find(Format->cfFormat);
    HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, B.size());
    if (!H)
        return E_OUTOFMEMORY;
    if (!B.empty())
        std::memcpy(GlobalLock(H), B.data(), B.size());
    GlobalUnlock(H);
    Medium->tymed = TYMED_HGLOBAL;
    Medium->hGlobal = H;
    return S_OK;
}

HRESULT TGetOnlyDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
HRESULT TGetOnlyDataObject::SetData(const FORMATETC*, STGMEDIUM*, bool) { return DV_E_FORMATETC; }

HRESULT TGetOnlyDataObject::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* Out)
{
    if (Out)
        Out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TBlockDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum)
{
    if (!Enum)
        return E_INVALIDARG;
    *Enum = nullptr;
    if (Direction != DATADIR_GET)
        return E_NOTIMPL;
    // Only the format numbers are copied, not the data. The enumerator starts with a count of 0,
    // and the AddRef below makes the caller its one holder.
    std::vector<CLIPFORMAT> Formats;
    for (const auto& Block : FBlocks)
        Formats.push_back(Block.first);
    *Enum = new TBlockFormatEnum(std::move(Formats), 0);
    (*Enum)->AddRef();
    return S_OK;
}

HRESULT TGetOnlyDataObject::DAdvise(const FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TGetOnlyDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TGetOnlyDataObject::EnumDAdvise(IEnumSTATDATA** Enum)
{
    if (Enum)
        *Enum = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

// The names "a" and "bc" give 20 + 2 + 3 + 1 = 26 bytes. An empty list gives the header and one
// NUL, 21 bytes.
std::vector<Byte> DropFilesBlock(const std::vector<std::string>& Names)
{
    std::vector<Byte> B(20, 0);
    B[0] = 20;   // the list follows the header; the wide flag at byte 16 stays 0
    for (const std::string& N : Names) {
        B.insert(B.end(), N.begin(), N.end());
        B.push_back(0);
    }
    B.push_back(0);
    return B;
}
