/*
 * Carries table text, cells and columns through OLE drag and drop, as source and as target. A drag
 * starts in one of the two Start routines, which wrap the data in a TSourceDataObject and run
 * DoDragDrop; that object renders a format only when it is asked for. On the receiving side
 * DragEnter examines the offered formats through TEnumFormats and stores the verdict, DragOver
 * reuses it for every mouse move, and Drop fetches the data and passes it to the Drop methods.
 * TEnumFormats is a cursor: a search leaves it on the matching format, and a fetch reads from
 * there.
 */
#include "Rzgdd.h"

#include <cstring>

#include "Clipbrd.h"
#include "CodePage.h"
#include "RezGrid.h"

namespace {
// Shared by both directions: it decides whether a source hands out RTF and whether a target takes
// it.
bool RzgddRTFAware = false;

// Copies Size bytes of Data into a new shareable block on Medium.
bool RzgddFillMedium(STGMEDIUM* Medium, const void* Data, std::size_t Size)
{
    HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, Size);
    if (!H)
        return false;
    if (Size)
        std::memcpy(GlobalLock(H), Data, Size);
    GlobalUnlock(H);
    Medium->tymed = TYMED_HGLOBAL;
    Medium->hGlobal = H;
    // With no release object, ownership of the block passes to whoever receives the medium, and
    // that side frees it.
    Medium->pUnkForRelease = nullptr;
    return true;
}

std::uint32_t RzgddReadU32(const Byte* P)
{
    std::uint32_t V;
    // Copied bytewise because P need not be aligned. The caller makes sure that four bytes are
    // there.
    std::memcpy(&V, P, 4);
    return V;
}

// The DROPFILES names of Block; empty when the block is too short, the list
// lies outside it, or a name runs past its end.
std::vector<std::string> RzgddDropFileNames(const Byte* Block, std::size_t Size)
{
    std::vector<std::string> Names;
    // The DROPFILES header takes 20 bytes: the offset of the list comes first and the flag for
    // wide characters is at byte 16.
    if (Size < 20)
        return Names;
    const std::uint32_t Offset = RzgddReadU32(Block);
    const bool Wide = RzgddReadU32(Block + 16) != 0;
    std::size_t Pos = Offset;
    while (Pos < Size) {
        if (Wide) {
            std::u16string Name;
            while (true) {
                // Also catches a single odd byte left at the end. Names already collected are
                // discarded, because a damaged list counts as none.
                if (Pos + 2 > Size)
                    return {};
                char16_t C;
                std::memcpy(&C, Block + Pos, 2);
                Pos += 2;
                if (C == 0)
                    break;
                Name.push_back(C);
            }
            if (Name.empty())
                return Names;
            Names.push_back(Utf16ToUtf8(Name));
        } else {
            const void* End = std::memchr(Block + Pos, 0, Size - Pos);
            if (!End)
                return {};
            const std::size_t Len = static_cast<const Byte*>(End) - (Block + Pos);
            // An empty name ends the list. For "a", "b" and a closing NUL at offset 20 in a block
            // of 25 bytes, Pos goes 20, 22, 24 and two names are returned; in a block of 24 bytes
            // the loop runs out and the result is empty.
            if (Len == 0)
                return Names;
            Names.emplace_back(reinterpret_cast<const char*>(Block + Pos), Len);
            Pos += Len + 1;
        }
    }
    // No empty name before the block's end.
    return {};
}
}  // namespace

void SetRTFAware(bool Value) { RzgddRTFAware = Value; }
bool RTFAware() { return RzgddRTFAware; }

int StandardEffect(TShiftState Shift, int Allowed)
{
    // Ctrl asks for a copy whatever Allowed says. Without it a move is preferred: Allowed with
    // both copy and move gives a move.
    if (Shift.Contains(ssCtrl))
        return DROPEFFECT_COPY;
    return (Allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

namespace {
// A drag that carries files is only read: a move would let a file manager
// delete the files the table has loaded.
DWORD DropEffectOf(bool Files, DWORD KeyState, DWORD Allowed)
{
    // For files the keys are not consulted; the answer is a copy or nothing.
    if (Files)
        return (Allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return DWORD(StandardEffect(KeysToShiftState(int(KeyState)), int(Allowed)));
}
}  // namespace

// ---- TEnumFormats -----------------------------------------------------------------------------

TEnumFormats::TEnumFormats(IDataObject* DataObject) : FFiles(std::make_unique<TStringList>())
{
    // The format ids come with the table unit's start.
    StartRezGridUnitOnce();
    SetDataObject(DataObject);
}

TEnumFormats::~TEnumFormats() = default;

// The old enumerator is let go before the new object is asked for one. A null Value leaves the
// cursor empty, so searches find nothing; an object that gives no enumerator raises an exception.
void TEnumFormats::SetDataObject(IDataObject* Value)
{
    FDataObject = TComPtr<IDataObject>(Value);
    FEnumerator = TComPtr<IEnumFORMATETC>();
    if (!Value)
        return;
    IEnumFORMATETC* E = nullptr;
    if (Value->EnumFormatEtc(DATADIR_GET, &E) != S_OK || !E)
        throw EAssertionFailed("Cannot get the format enumerator (rzgdd)");
    // EnumFormatEtc returns a reference already counted for the caller, so it is adopted and not
    // counted again.
    FEnumerator = TComPtr<IEnumFORMATETC>::Adopt(E);
    Reset();
}

bool TEnumFormats::Reset()
{
    // No format is current until Next succeeds, and Handle returns null until then.
    FValid = false;
    FCount = 0;
    return FEnumerator && FEnumerator->Reset() == S_OK;
}

bool TEnumFormats::Next()
{
    // Counts the attempt as well, so running off the end of two formats leaves FCount at 3.
    ++FCount;
    FValid = FEnumerator && FEnumerator->Next(1, &FFormatEtc, nullptr) == S_OK;
    return FValid;
}

// Restarts from the first format, so the order of searches does not matter. On success the
// matching format stays current for the fetch that follows; on failure none is current.
bool TEnumFormats::HasFormat(CLIPFORMAT cf)
{
    Reset();
    while (Next())
        if (FFormatEtc.cfFormat == cf)
            return true;
    return false;
}

HGLOBAL TEnumFormats::Handle(int Tymed)
{
    // Every storage kind in Tymed must be offered by the current format. The request is then
    // narrowed to Tymed, so the source cannot answer with another kind.
    if (!FValid || (FFormatEtc.tymed & DWORD(Tymed)) != DWORD(Tymed))
        return nullptr;
    FORMATETC F = FFormatEtc;
    F.tymed = DWORD(Tymed);
    STGMEDIUM M;
    if (FDataObject->GetData(&F, &M) != S_OK)
        return nullptr;
    // The caller takes over the block and has to free it, as SomeInt, SomeText and SomeFiles do.
    return M.hGlobal;
}

int TEnumFormats::SomeInt(CLIPFORMAT cf)
{
    if (!HasFormat(cf))
        return -1;
    HGLOBAL H = GlobalHandle();
    if (!H)
        return -1;
    // Stays -1 for a block under four bytes, the same answer as for a missing format. The source
    // also uses -1 for "no column".
    int V = -1;
    if (const auto* P = static_cast<const Byte*>(GlobalLock(H)); P && GlobalSize(H) >= 4)
        V = int(RzgddReadU32(P));
    GlobalUnlock(H);
    GlobalFree(H);
    return V;
}

std::string TEnumFormats::SomeText(CLIPFORMAT cf)
{
    if (!HasFormat(cf))
        return {};
    HGLOBAL H = GlobalHandle();
    if (!H)
        return {};
    std::string S;
    if (const auto* P = static_cast<const char*>(GlobalLock(H))) {
        // A text without its NUL ends at the block's end.
        const std::size_t Size = GlobalSize(H);
        const void* Nul = std::memchr(P, 0, Size);
        S.assign(P, Nul ? static_cast<const char*>(Nul) - P : Size);
    }
    GlobalUnlock(H);
    GlobalFree(H);
    return S;
}

// Makes no search of its own, unlike SomeInt and SomeText: it reads the format that is current.
// The caller must therefore search for the file format directly before, as Drop does. List is
// cleared first, so it is empty after a failure.
bool TEnumFormats::SomeFiles(TStringList*& List)
{
    List->Clear();
    HGLOBAL H = GlobalHandle();
    if (!H)
        return false;
    if (const auto* P = static_cast<const Byte*>(GlobalLock(H)))
        for (const std::string& Name : RzgddDropFileNames(P, GlobalSize(H)))
            List->Add(Name);
    GlobalUnlock(H);
    GlobalFree(H);
    return List->Count() > 0;
}

bool TEnumFormats::HasRTF() { return HasFormat(CF_RTF); }
bool TEnumFormats::HasCol() { return HasFormat(CF_GRIDCOL); }
bool TEnumFormats::HasURL() { return HasFormat(CF_URL); }
bool TEnumFormats::HasCells() { return HasFormat(CF_GRIDTEXT); }
std::string TEnumFormats::Cells() { return SomeText(CF_GRIDTEXT); }
std::string TEnumFormats::RTF() { return SomeText(CF_RTF); }
int TEnumFormats::Col() { return SomeInt(CF_GRIDCOL); }

// ---- TRZGDropTarget ---------------------------------------------------------------------------

HRESULT TRZGDropTarget::DragEnter(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect)
{
    (void)Pt;
    TEnumFormats F(DataObj);
    const bool Text = F.HasText(), Files = F.HasFile(), RTF = F.HasRTF(), Col = F.HasCol(), URL = F.HasURL();
    // Kept for DragOver and Drop, since DragOver is not given the data object. RTF needs both the
    // RTF switch and FAcceptText.
    FAcceptable = (Text && FAcceptText) || (Files && FAcceptFiles) || (RTF && RTFAware() && FAcceptText) ||
                  (Col && FAcceptCols) || (URL && FAcceptURLs);
    // Records what the drag contains, including formats the accept flags turn down, for
    // DragMouseMove.
    FDropFormats = TDropFormats();
    if (Text) FDropFormats << dfText;
    if (Files) FDropFormats << dfFile;
    if (RTF) FDropFormats << dfRTF;
    if (Col) FDropFormats << dfCol;
    if (URL) FDropFormats << dfURL;
    *Effect = FAcceptable ? DropEffectOf(Files, KeyState, *Effect) : DROPEFFECT_NONE;
    DragMouseEnter();
    return S_OK;
}

HRESULT TRZGDropTarget::DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect)
{
    *Effect = FAcceptable ? DropEffectOf(FDropFormats.Contains(dfFile), KeyState, *Effect) : DROPEFFECT_NONE;
    // Allow starts as the verdict on formats and keys, and DragMouseMove can withdraw it. It
    // cannot grant a drop already ruled out, because the effect is only ever lowered here.
    bool Allow = *Effect != DROPEFFECT_NONE;
    DragMouseMove(TPoint(Pt.x, Pt.y), Allow, FDropFormats);
    if (!Allow)
        *Effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TRZGDropTarget::DragLeave()
{
    DragMouseLeave();
    return S_OK;
}

HRESULT TRZGDropTarget::Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect)
{
    if (!FAcceptable) {
        *Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const TPoint P(Pt.x, Pt.y);
    TEnumFormats F(DataObj);
    // Turns true once a Drop method reports success. If none does, the effect becomes
    // DROPEFFECT_NONE, so a source offering a move is not told that its data was taken.
    bool Stored = false;
    // A column goes first and excludes the rest, because a column drag from TSourceDataObject
    // lists the text formats too.
    if (F.HasCol()) {
        Stored = DropCol(P, F.Col());
    } else {
        // Just one text form is used, the richest first: RTF, then cells with their text, then
        // plain text.
        if (F.HasRTF() && RTFAware())
            Stored = DropRTF(P, F.RTF());
        else if (F.HasText() && F.HasCells())
            Stored = DropCells(P, F.Text(), F.Cells());
        else if (F.HasText())
            Stored = DropText(P, F.Text());
        if (F.HasFile()) {
            TStringList* Files = F.Files();
            F.SomeFiles(Files);
            // The call stands before the "||", so files are delivered even when a text was already
            // stored.
            Stored = DropFiles(P, Files) || Stored;
        }
        if (F.HasURL())
            Stored = DropURL(P, F.Text()) || Stored;
    }
    *Effect = Stored ? DropEffectOf(F.HasFile(), KeyState, *Effect) : DROPEFFECT_NONE;
    return S_OK;
}

// ---- TRZGDropSource ---------------------------------------------------------------------------

HRESULT TRZGDropSource::QueryContinueDrag(bool EscapePressed, DWORD KeyState)
{
    HRESULT R = S_OK;
    // Escape wins over a released button. Letting go of the left button means a drop, and
    // DragDropStop runs before the target receives it. QueryDrag runs in every case, including the
    // last call.
    if (EscapePressed) {
        R = DRAGDROP_S_CANCEL;
    } else if (!(KeyState & MK_LBUTTON)) {
        DragDropStop();
        R = DRAGDROP_S_DROP;
    }
    QueryDrag();
    return R;
}

HRESULT TRZGDropSource::GiveFeedback(DWORD Effect)
{
    // Each call overwrites the flag, so after the drag it tells whether the last position accepted
    // a drop; RzgddRunDrag reads it.
    FNoTarget = Effect == DROPEFFECT_NONE;
    CurrentEffect(int(Effect));
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- TSourceDataObject ------------------------------------------------------------------------

TSourceDataObject::TSourceDataObject(std::string Text, std::string RTFText, int Col, std::string Cells)
    : FText(std::move(Text)), FRTFText(std::move(RTFText)), FCol(Col), FCells(std::move(Cells))
{
    StartRezGridUnitOnce();
}

HRESULT TSourceDataObject::QueryGetData(const FORMATETC* Format)
{
    // The medium must be exactly TYMED_HGLOBAL; a request that combines it with other kinds is
    // refused.
    if (!Format || Format->dwAspect != DVASPECT_CONTENT || Format->tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    const CLIPFORMAT cf = Format->cfFormat;
    if (FCol != -1 && cf == CF_GRIDCOL)
        return S_OK;
    // The remaining formats depend on the plain text, so RTF or cells without text are refused,
    // and a column drag with empty text offers its column alone.
    if (FText.empty())
        return DV_E_FORMATETC;
    if (cf == CF_TEXT || cf == CF_UNICODETEXT || (cf == CF_RTF && RTFAware()) || (cf == CF_GRIDTEXT && !FCells.empty()))
        return S_OK;
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const FORMATETC* Format, STGMEDIUM* Medium)
{
    if (!Medium)
        return E_INVALIDARG;
    *Medium = STGMEDIUM();
    // Uses the same test as QueryGetData, so the two cannot disagree. Medium is already cleared
    // and stays empty on refusal.
    if (QueryGetData(Format) != S_OK)
        return DV_E_FORMATETC;
    const CLIPFORMAT cf = Format->cfFormat;
    bool Ok = false;
    if (FCol != -1 && cf == CF_GRIDCOL) {
        // A fixed width of four bytes, which is what SomeInt reads back.
        const std::int32_t V = FCol;
        Ok = RzgddFillMedium(Medium, &V, 4);
    } else if (cf == CF_TEXT) {
        Ok = RzgddFillMedium(Medium, FText.c_str(), FText.size() + 1);
    } else if (cf == CF_UNICODETEXT) {
        const std::u16string W = Utf8ToUtf16(FText);
        // Two bytes per UTF-16 unit plus two for the terminating NUL: "ab" takes 6 bytes.
        Ok = RzgddFillMedium(Medium, W.c_str(), 2 * W.size() + 2);
    } else if (cf == CF_RTF) {
        Ok = RzgddFillMedium(Medium, FRTFText.c_str(), FRTFText.size() + 1);
    } else if (cf == CF_GRIDTEXT) {
        Ok = RzgddFillMedium(Medium, FCells.c_str(), FCells.size() + 1);
    }
    return Ok ? S_OK : DV_E_FORMATETC;
}

// Only reading is supported. The caller receives one reference and has to release it. The list
// depends on the column and the cells alone; whether a format is delivered is settled in
// QueryGetData.
HRESULT TSourceDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum)
{
    if (!Enum)
        return E_INVALIDARG;
    *Enum = nullptr;
    if (Direction != DATADIR_GET)
        return E_NOTIMPL;
    *Enum = new TSourceEnumFormatEtc(FCol != -1, !FCells.empty());
    (*Enum)->AddRef();
    return S_OK;
}

// ---- TSourceEnumFormatEtc ---------------------------------------------------------------------

CLIPFORMAT TSourceEnumFormatEtc::Format(int Index) const
{
    // The first three places are fixed and the optional formats follow without a gap: with cells,
    // index 3 is the cells and 4 the column; without cells, index 3 is the column.
    const CLIPFORMAT List[3] = {CF_TEXT, CF_UNICODETEXT, CF_RTF};
    if (Index < 3)
        return List[Index];
    return Index == 3 && FWithCells ? CLIPFORMAT(CF_GRIDTEXT) : CLIPFORMAT(CF_GRIDCOL);
}

// Hands out up to Celt formats and moves on by as many. With three left, a request for five fills
// three and returns S_FALSE. Fetched may be null, as TEnumFormats::Next passes it.
HRESULT TSourceEnumFormatEtc::Next(ULONG Celt, FORMATETC* Rgelt, ULONG* Fetched)
{
    ULONG N = 0;
    while (N < Celt && FIndex < Length()) {
        Rgelt[N] = FORMATETC();
        Rgelt[N].cfFormat = Format(FIndex);
        ++N;
        ++FIndex;
    }
    if (Fetched)
        *Fetched = N;
    return N == Celt ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG Celt)
{
    // Added in 64 bits so that a huge Celt cannot wrap. From index 2 of 3, skipping one reaches
    // the end with S_OK; skipping two stops at the same place with S_FALSE.
    if (std::uint64_t(FIndex) + Celt > std::uint64_t(Length())) {
        FIndex = Length();
        return S_FALSE;
    }
    FIndex += int(Celt);
    return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset()
{
    FIndex = 0;
    return S_OK;
}

// The copy starts at the current index and then moves independently.
HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** Enum)
{
    if (!Enum)
        return E_INVALIDARG;
    *Enum = new TSourceEnumFormatEtc(FWithCol, FWithCells, FIndex);
    (*Enum)->AddRef();
    return S_OK;
}

// ---- Drag routines ----------------------------------------------------------------------------

namespace {
HRESULT RzgddRunDrag(TRZGDropSource* Source, IDataObject* Data, int OkEffects, int& Effect)
{
    // These hold the data object and the source for the whole drag, so both still exist when
    // FNoTarget is read, and let them go on return.
    TComPtr<IDataObject> Held(Data);
    TComPtr<IDropSource> HeldSource(Source);
    DWORD E = DWORD(Effect);
    HRESULT R = DoDragDrop(Data, Source, DWORD(OkEffects), &E);
    Effect = int(E);
    // If the last feedback showed no target, the drag is reported as cancelled even though the
    // button was released for a drop.
    if (Source->FNoTarget)
        R = DRAGDROP_S_CANCEL;
    return R;
}
}  // namespace

HRESULT StartTextDoDragDrop(TRZGDropSource* Source, const std::string& Text, const std::string& RTF, int OkEffects,
                            int& Effect, const std::string& Cells)
{
    // Column -1 marks a drag without a column.
    return RzgddRunDrag(Source, new TSourceDataObject(Text, RTF, -1, Cells), OkEffects, Effect);
}

HRESULT StartColDoDragDrop(TRZGDropSource* Source, int Col, int OkEffects, int& Effect)
{
    // With empty texts only the column format can be fetched.
    return RzgddRunDrag(Source, new TSourceDataObject(std::string(), std::string(), Col), OkEffects, Effect);
}
