/*
 * Holds a tree of nested drawing records in which containers own their children and data records
 * keep raw bytes. A container loads by reading 8-byte headers, creating the matching child and
 * letting it take its bytes; when the bytes run out it returns, and a later call resumes at the
 * last unfinished child. Saving takes two passes over the tree: SplitRecords plans the BIFF
 * breaks, then SaveToStream writes the same bytes in the same order and puts a header at each
 * planned break. The tree must not change between those passes, or positions and plan part and the
 * write throws. Records of one drawing also share a cache whose lists and links own nothing.
 */
#include "UEscherRecords.h"

#include <algorithm>

#include "UEscherOtherRecords.h"

namespace {

// Bytes left in Record from Pos on, its CONTINUE chain included; stops
// counting once Need is reached so long chains are not walked again and again.
Int64 Available(const TBaseRecord* Record, Integer Pos, Int64 Need)
{
    // Zero or negative when Pos stands at or past the end and no CONTINUE adds bytes, so callers
    // test for <= 0. With 100 bytes, Pos 90, Need 50 and parts of 30 and 40 bytes, n goes 10, 40,
    // 80.
    Int64 n = static_cast<Int64>(Record->DataSize()) - Pos;
    for (const TBaseRecord* c = Record->Continue(); c && n < Need; c = c->Continue()) n += c->DataSize();
    return n;
}

// Whether nothing is left, stepping over used-up parts of the chain.
bool AtEnd(const TBaseRecord*& Record, Integer& Pos)
{
    // Record and Pos are the caller's own variables, so the step to the next part is kept. A loop
    // is needed because a part of the chain may itself be empty.
    while (Pos >= Record->DataSize() && Record->Continue()) {
        Record = Record->Continue();
        Pos = 0;
    }
    return Pos >= Record->DataSize();
}

}  // namespace

// ---- Caches and lists --------------------------------------------------------------

template <class T>
void TEscherRecordCache<T>::Remove(T* Rec)
{
    // Records leave mostly from the end (last created, first freed).
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (*it == Rec) {
            // The base of a reverse iterator points one element further on, so the iterator is
            // advanced first to hit the match itself. A record that is not listed is ignored.
            FItems.erase(std::next(it).base());
            return;
        }
}

// The body of Remove is visible in this file only, so each record class that uses it needs an
// instantiation here or it will not link.
template class TEscherRecordCache<TEscherClientAnchorRecord>;
template class TEscherRecordCache<TEscherClientDataRecord>;
template class TEscherRecordCache<TEscherOPTRecord>;
template class TEscherRecordCache<TEscherSPRecord>;

// Hides the base Add, which is not virtual: adding through a reference to the base class would
// leave FSorted set on an unsorted list. Remove needs no such care, since taking an item out keeps
// the order.
void TEscherShapeCache::Add(TEscherSPRecord* Rec)
{
    FItems.push_back(Rec);
    FSorted = false;
}

void TEscherShapeCache::Sort()
{
    // The stable sort leaves shapes with the same id in the order they were added.
    const auto byId = [](const TEscherSPRecord* a, const TEscherSPRecord* b) { return a->ShapeId() < b->ShapeId(); };
    // Shapes read from a file mostly come in id order already.
    if (!std::is_sorted(FItems.begin(), FItems.end(), byId)) std::stable_sort(FItems.begin(), FItems.end(), byId);
    FSorted = true;
}

// Index is set on failure too. With ids 1025, 1027 and 1030, searching 1027 gives true and 1, 1028
// gives false and 2, and 2000 gives false and 3, which is one past the end. Among equal ids the
// first is found.
bool TEscherShapeCache::Find(std::uint32_t ShapeId, Integer& Index)
{
    if (!FSorted) Sort();
    auto it = std::lower_bound(FItems.begin(), FItems.end(), ShapeId,
                               [](const TEscherSPRecord* a, std::uint32_t id) { return a->ShapeId() < id; });
    Index = static_cast<Integer>(it - FItems.begin());
    return it != FItems.end() && (*it)->ShapeId() == ShapeId;
}

// The caches are lists of plain pointers, so the records themselves survive. Destroying and Coords
// keep their values.
void TEscherDwgCache::Reset()
{
    MaxObjId = 0;
    Dg = nullptr;
    Solver = nullptr;
    Patriarch = nullptr;
    Anchor.reset();
    Shape.reset();
    Obj.reset();
    Blip.reset();
}

// Replaces caches that already exist with empty ones; records listed before are not carried over.
void TEscherDwgCache::CreateCaches()
{
    Anchor = std::make_unique<TEscherAnchorCache>();
    Shape = std::make_unique<TEscherShapeCache>();
    Obj = std::make_unique<TEscherObjCache>();
    Blip = std::make_unique<TEscherOPTCache>();
}

// The returned pointer stays valid as the list grows, because the vector moves only the owning
// pointers and not the records. The sorted flag drops even if Rec happens to belong last.
TEscherRecord* TEscherRecordList::Add(std::unique_ptr<TEscherRecord> Rec)
{
    FItems.push_back(std::move(Rec));
    FSorted = false;
    return FItems.back().get();
}

// The sorted flag is left as it is, so on a sorted list Index must come from Find; another
// position would mislead later binary searches. Index equal to Count appends.
TEscherRecord* TEscherRecordList::Insert(Integer Index, std::unique_ptr<TEscherRecord> Rec)
{
    if (Index < 0 || Index > Count()) throw EExcelException(ErrInternal);
    // An insertion at the search position keeps a sorted list sorted.
    return FItems.insert(FItems.begin() + Index, std::move(Rec))->get();
}

// The record leaves the list first and is freed at the end of the scope, so its destructor already
// sees the list without it.
void TEscherRecordList::Delete(Integer Index)
{
    std::unique_ptr<TEscherRecord> gone = Extract(Index);
}

std::unique_ptr<TEscherRecord> TEscherRecordList::Extract(Integer Index)
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    std::unique_ptr<TEscherRecord> r = std::move(FItems[Index]);
    FItems.erase(FItems.begin() + Index);
    return r;
}

Integer TEscherRecordList::IndexOf(const TEscherRecord* Rec) const
{
    // Compares addresses, not contents, and gives -1 for a record that is not in the list.
    for (Integer i = Count() - 1; i >= 0; i--)
        if (FItems[i].get() == Rec) return i;
    return -1;
}

void TEscherRecordList::Clear()
{
    // Last first, so that records unregister in the reverse of their creation.
    while (!FItems.empty()) {
        // Taken out before the pop, so that the destructor runs at the end of this pass, when the
        // list no longer has the slot.
        std::unique_ptr<TEscherRecord> r = std::move(FItems.back());
        FItems.pop_back();
    }
}

// Changes the real order of the records, which for a container's children is also the order they
// are saved in. Records that compare equal keep their places.
void TEscherRecordList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->CompareRec(*b) < 0; });
    FSorted = true;
}

// May reorder the list, since it sorts first when the flag is down; indexes taken before the call
// can then be stale. Index is the first match or the place to insert.
bool TEscherRecordList::Find(const TEscherRecord& Rec, Integer& Index)
{
    if (!FSorted) Sort();
    auto it = std::lower_bound(FItems.begin(), FItems.end(), &Rec,
                               [](const auto& a, const TEscherRecord* r) { return a->CompareRec(*r) < 0; });
    Index = static_cast<Integer>(it - FItems.begin());
    return it != FItems.end() && (*it)->CompareRec(Rec) == 0;
}

// ---- TEscherRecord -------------------------------------------------------------------

TEscherRecord::TEscherRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                             TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : Parent(aParent), DwgCache(aDwgCache), DwgGroupCache(aDwgGroupCache), Pre(Header.Pre), Id(Header.Id),
      Size(Header.Size)
{
    // Later code uses both caches without a null test, so a record cannot exist without them.
    if (!DwgCache || !DwgGroupCache) throw EExcelException(ErrInternal);
    if (Size < 0) throw EExcelException(ErrLoadingEscher);
    // A root has depth 0 and each child one more than its parent, so depth 64 is still accepted
    // and 65 throws.
    FDepth = aParent ? aParent->Depth() + 1 : 0;
    if (FDepth > esc::MaxDepth) throw EExcelException(ErrLoadingEscher);
}

TEscherRecord::~TEscherRecord() = default;

// The low four bits of Pre decide before Id does. A container id without 0xF there becomes a plain
// data record, and an unknown id with 0xF becomes a plain container, so records of unknown type
// still load and save.
std::unique_ptr<TEscherRecord> TEscherRecord::CreateFromHeader(const TEscherRecordHeader& H,
                                                               TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                               TEscherContainerRecord* P)
{
    if ((H.Pre & 0x000F) == 0x000F) {
        switch (H.Id) {
        case esc::BStoreContainer: return std::make_unique<TEscherBStoreRecord>(H, G, D, P);
        case esc::SpgrContainer: return std::make_unique<TEscherSpgrContainerRecord>(H, G, D, P);
        case esc::SpContainer: return std::make_unique<TEscherSpContainerRecord>(H, G, D, P);
        case esc::SolverContainer: return std::make_unique<TEscherSolverContainerRecord>(H, G, D, P);
        default: return std::make_unique<TEscherContainerRecord>(H, G, D, P);
        }
    }
    switch (H.Id) {
    case esc::Dgg: return std::make_unique<TEscherDggRecord>(H, G, D, P);
    case esc::BSE: return std::make_unique<TEscherBSERecord>(H, G, D, P);
    case esc::Dg: return std::make_unique<TEscherDgRecord>(H, G, D, P);
    case esc::Sp: return std::make_unique<TEscherSPRecord>(H, G, D, P);
    case esc::Opt: return std::make_unique<TEscherOPTRecord>(H, G, D, P);
    case esc::ClientTextbox: return std::make_unique<TEscherClientTextBoxRecord>(H, G, D, P);
    case esc::ClientAnchor: return std::make_unique<TEscherClientAnchorRecord>(H, G, D, P);
    case esc::ClientData: return std::make_unique<TEscherClientDataRecord>(H, G, D, P);
    case esc::ConnectorRule: return std::make_unique<TEscherConnectorRuleRecord>(H, G, D, P);
    case esc::AlignRule: return std::make_unique<TEscherAlignRuleRecord>(H, G, D, P);
    case esc::ArcRule: return std::make_unique<TEscherArcRuleRecord>(H, G, D, P);
    case esc::CalloutRule: return std::make_unique<TEscherCalloutRuleRecord>(H, G, D, P);
    case esc::SplitMenuColors: return std::make_unique<TEscherSplitMenuRecord>(H, G, D, P);
    default: return std::make_unique<TEscherDataRecord>(H, G, D, P);
    }
}

bool TEscherRecord::Loaded() const
{
    // More bytes than the header announced means the bookkeeping is broken. A record of Size 0
    // counts as loaded from the start.
    if (LoadedSize > Size) throw EExcelException(ErrInternal);
    return LoadedSize == Size;
}

bool TEscherRecord::WaitingClientData(TClientKind& ClientClass) const
{
    ClientClass = TClientKind::None;
    return false;
}

// Reached only for a record that does not take client data, so the arrival of some means that the
// stream is out of order.
void TEscherRecord::AssignClientData(std::unique_ptr<TBaseClientData>)
{
    throw EExcelException(ErrLoadingEscher);
}

// Orders by header fields alone: Id, then Pre, then Size. Subclasses refine the result when all
// three are equal.
int TEscherRecord::CompareRec(const TEscherRecord& Other) const
{
    if (Id != Other.Id) return Id < Other.Id ? -1 : 1;
    if (Pre != Other.Pre) return Pre < Other.Pre ? -1 : 1;
    if (Size != Other.Size) return Size < Other.Size ? -1 : 1;
    return 0;
}

TEscherSpgrContainerRecord* TEscherRecord::Patriarch() const
{
    return DwgCache->Patriarch;
}

// Climbs until the parent is the patriarch, which gives the top-level shape this record belongs
// to. Without a patriarch the record itself is returned; for the patriarch, or a record outside
// it, the result is null.
TEscherRecord* TEscherRecord::FindRoot()
{
    TEscherSpgrContainerRecord* patriarch = Patriarch();
    if (!patriarch) return this;
    TEscherRecord* r = this;
    while (r->Parent && r->Parent != patriarch) r = r->Parent;
    return r->Parent == patriarch ? r : nullptr;
}

std::unique_ptr<TEscherRecord> TEscherRecord::CopyTo(const TEscherRecord* Rec, TEscherDwgCache* NewDwgCache,
                                                     Integer RowOfs, Integer ColOfs, TSheet* dSheet)
{
    if (!Rec) return nullptr;
    // Copying writes CopiedTo into the source, so the const has to be cast away.
    return const_cast<TEscherRecord*>(Rec)->DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
}

// The whole top-level shape is copied, but the result is the copy of this very record, found
// through the CopiedTo link set during that walk. The patriarch's own CopiedTo must be null here:
// BaseCopy would otherwise give the copy a different parent and AddChild would throw.
TEscherRecord* TEscherRecord::CopyDwg(Integer RowOfs, Integer ColOfs, TSheet* dSheet)
{
    TEscherSpgrContainerRecord* patriarch = Patriarch();
    TEscherRecord* root = FindRoot();
    if (!patriarch || !root || root == patriarch) throw EExcelException(ErrLoadingEscher);
    patriarch->AddChild(root->DoCopyTo(DwgCache, RowOfs, ColOfs, dSheet));
    return CopiedTo;
}

std::unique_ptr<TEscherRecord> TEscherRecord::BaseCopy(TEscherDwgCache* NewDwgCache)
{
    TEscherContainerRecord* parent = Parent;
    // Copies run from the top down, so a container's CopiedTo is already set when its children
    // arrive here and they attach to the new container. For the record a copy starts at, a link
    // left on its parent decides the new parent, which is why ClearCopiedTo matters between
    // copies.
    if (Parent && Parent->CopiedTo) parent = dynamic_cast<TEscherContainerRecord*>(Parent->CopiedTo);
    std::unique_ptr<TEscherRecord> copy = NewOfSameClass({Pre, Id, Size}, DwgGroupCache, NewDwgCache, parent);
    CopiedTo = copy.get();
    // The copy counts as loaded although it has no bytes or children yet; DoCopyTo of the subclass
    // has to fill them in.
    copy->LoadedSize = LoadedSize;
    return copy;
}

std::unique_ptr<TEscherRecord> TEscherRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer, Integer, TSheet*)
{
    return BaseCopy(NewDwgCache);
}

// ---- Saving and the split plan ------------------------------------------------------

void TEscherRecord::CheckSplit(TStream& Stream, TBreakList& BreakList)
{
    // Before the break nothing is due, at the break a 4-byte BIFF header is written, and past it a
    // header was missed, so the plan does not fit what was written.
    const Int64 pos = Stream.Position();
    if (pos > BreakList.AcumSize()) throw EExcelException(ErrInternal);
    if (pos < BreakList.AcumSize()) return;
    Byte header[4];
    const std::int32_t size = BreakList.CurrentSize();
    if (size < 0 || size > MaxRecordDataSize) throw EExcelException(ErrInternal);
    SetWord(header, 0, static_cast<Word>(BreakList.CurrentId()));
    SetWord(header, 2, static_cast<Word>(size));
    if (Stream.Write(header, 4) != 4) throw EExcelException(ErrCantWrite);
    // Moves on to the following break; without this WriteSplit would find no room left and throw.
    BreakList.IncCurrent();
}

void TEscherRecord::WriteSplit(TStream& Stream, TBreakList& BreakList, const Byte* Buffer, std::int32_t Count)
{
    // The break is tested before each piece and not after it, so a break right at the end of
    // Buffer waits for the next write. With Count 10 and 6 bytes of room, 6 bytes go out, then a
    // BIFF header, then the other 4.
    while (Count > 0) {
        CheckSplit(Stream, BreakList);
        const Int64 room = BreakList.AcumSize() - Stream.Position();
        if (room <= 0) throw EExcelException(ErrInternal);
        const std::int32_t n = static_cast<std::int32_t>(std::min<Int64>(room, Count));
        if (Stream.Write(Buffer, n) != n) throw EExcelException(ErrCantWrite);
        Buffer += n;
        Count -= n;
    }
}

void TEscherRecord::WriteHeader(TStream& Stream, TBreakList& BreakList)
{
    WriteHeader(Stream, BreakList, TotalSizeNoSplit());
}

void TEscherRecord::WriteHeader(TStream& Stream, TBreakList& BreakList, std::int32_t Total)
{
    // A half-loaded record would be written with a size its contents do not match.
    if (!Loaded()) throw EExcelException(ErrEscherNotLoaded);
    Byte h[8];
    SetWord(h, 0, Pre);
    SetWord(h, 2, Id);
    // Total includes these 8 bytes, while the size field counts only what follows: 20 bytes of
    // data give a Total of 28 and a field of 20. BIFF headers inserted at breaks are not counted
    // in it.
    SetLongWord(h, 4, static_cast<std::uint32_t>(Total - 8));
    WriteSplit(Stream, BreakList, h, 8);
}

void TEscherRecord::SaveToStream(TStream& Stream, TBreakList& BreakList)
{
    WriteHeader(Stream, BreakList);
}

// Advances the plan by Count bytes. NextPos is the fill of the current BIFF record and RealSize
// the bytes in the stream, BIFF headers included. If M is the limit, NextPos M - 5 and Count 8
// give M + 3, so one CONTINUE is added, NextPos becomes 3 and RealSize grows by 12.
void TEscherRecord::IncNextPos(std::int32_t& NextPos, std::int32_t Count, std::int32_t& RealSize,
                               TBreakList* BreakList)
{
    if (NextPos > MaxRecordDataSize || Count < 0) throw EExcelException(ErrInternal);
    Int64 next = static_cast<Int64>(NextPos) + Count;
    Int64 real = static_cast<Int64>(RealSize) + Count;
    // A record filled exactly to the limit does not break yet; only a further byte opens the
    // CONTINUE. Each Add names the record that starts and gives the size of the one that ended.
    while (next > MaxRecordDataSize) {
        next -= MaxRecordDataSize;
        real += 4;
        if (BreakList) BreakList->Add(xlr::CONTINUE, MaxRecordDataSize);
    }
    if (real > 0x7FFFFFFF) throw EExcelException(ErrInternal);
    NextPos = static_cast<std::int32_t>(next);
    RealSize = static_cast<std::int32_t>(real);
}

std::int32_t TEscherRecord::SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize, std::int32_t& NextDwg,
                                         TBreakList* BreakList)
{
    // A positive NextDwg is the id of a BIFF record that has to start before this drawing header.
    // It is handled before the 8 bytes are counted, because they belong to the new record, and
    // then set to -1 so that the records after it go on in the same one.
    if (NextDwg > 0) {
        if (BreakList) BreakList->Add(NextDwg, NextPos);
        RealSize += 4;
        NextPos = 0;
        NextDwg = -1;
    }
    IncNextPos(NextPos, 8, RealSize, BreakList);
    return 8;
}

// ---- TEscherDataRecord ---------------------------------------------------------------

TEscherDataRecord::TEscherDataRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                     TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
}

std::unique_ptr<TEscherRecord> TEscherDataRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                 TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                 TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherDataRecord>(H, G, D, P);
}

// Takes Size as it stands, so Size must be set before the call.
void TEscherDataRecord::ClearData()
{
    Data.assign(Size, 0);
    LoadedSize = Size;
}

// Changes the Size of this record only. Containers above keep theirs, but their saved headers come
// from sums over the children and so follow the new length.
void TEscherDataRecord::SetData(TRecordData Bytes)
{
    if (Bytes.size() > 0x7FFFFFFF) throw EExcelException(ErrInternal);
    Data = std::move(Bytes);
    Size = LoadedSize = static_cast<std::int32_t>(Data.size());
}

std::unique_ptr<TEscherRecord> TEscherDataRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer, Integer, TSheet*)
{
    std::unique_ptr<TEscherRecord> copy = BaseCopy(NewDwgCache);
    // The cast relies on NewOfSameClass returning this record's own class, so every subclass has
    // to override it.
    static_cast<TEscherDataRecord*>(copy.get())->Data = Data;
    return copy;
}

void TEscherDataRecord::Load(const TBaseRecord*& Record, Integer& Pos)
{
    // An empty record may stand at the very end of the bytes, where the check for available bytes
    // would throw.
    if (Size <= 0) return;
    const Int64 need = Size - LoadedSize;
    const Int64 available = Available(Record, Pos, need);
    if (available <= 0) throw EExcelException(ErrLoadingEscher);
    // Takes what there is and leaves the rest for the next call: with Size 100, 30 loaded and 50
    // available, n is 50 and LoadedSize 80, and the next call needs 20.
    const Integer n = static_cast<Integer>(std::min(available, need));
    const size_t old = Data.size();
    Data.resize(old + n);
    ReadMem(Record, Pos, n, Data.data() + old);
    LoadedSize += n;
}

void TEscherDataRecord::SaveToStream(TStream& Stream, TBreakList& BreakList)
{
    WriteHeader(Stream, BreakList);
    // WriteSplit reads Size bytes from Data, so a shorter buffer would be read past its end.
    if (static_cast<Int64>(Data.size()) != Size) throw EExcelException(ErrInternal);
    WriteSplit(Stream, BreakList, Data.data(), Size);
}

std::int32_t TEscherDataRecord::SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize, std::int32_t& NextDwg,
                                             TBreakList* BreakList)
{
    TEscherRecord::SplitRecords(NextPos, RealSize, NextDwg, BreakList);
    IncNextPos(NextPos, Size, RealSize, BreakList);
    return 8 + Size;
}

int TEscherDataRecord::CompareRec(const TEscherRecord& Other) const
{
    if (int c = TEscherRecord::CompareRec(Other)) return c;
    const auto* o = dynamic_cast<const TEscherDataRecord*>(&Other);
    if (!o) return 0;
    // Equal headers mean equal sizes, but a record still loading may hold fewer bytes, hence the
    // minimum.
    const size_t n = std::min(Data.size(), o->Data.size());
    for (size_t i = 0; i < n; i++)
        if (Data[i] != o->Data[i]) return Data[i] < o->Data[i] ? -1 : 1;
    return 0;
}

// ---- TEscherContainerRecord ------------------------------------------------------------

TEscherContainerRecord::TEscherContainerRecord(const TEscherRecordHeader& Header,
                                               TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                               TEscherContainerRecord* aParent)
    : TEscherRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
}

// Clears by hand so that the children go last first and while this container's list is still
// alive.
TEscherContainerRecord::~TEscherContainerRecord()
{
    ClearChildren();
}

// A derived destructor that needs its own fields while the children are freed must call this
// itself, since the base destructor runs after those fields are gone.
void TEscherContainerRecord::ClearChildren()
{
    FContainedRecords.Clear();
}

std::unique_ptr<TEscherRecord> TEscherContainerRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                      TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                      TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherContainerRecord>(H, G, D, P);
}

// Throws on an empty container, so callers for which that is a normal case test the count first.
TEscherRecord* TEscherContainerRecord::LastRecord() const
{
    if (FContainedRecords.Count() == 0) throw EExcelException(ErrLoadingEscher);
    return FContainedRecords[FContainedRecords.Count() - 1];
}

// Size and LoadedSize are left alone, so a loaded container still counts as loaded after a child
// is added.
TEscherRecord* TEscherContainerRecord::AddChild(std::unique_ptr<TEscherRecord> Rec)
{
    // Records are made for their parent; their depth was checked then.
    if (!Rec || Rec->Parent != this) throw EExcelException(ErrInternal);
    return FContainedRecords.Add(std::move(Rec));
}

std::unique_ptr<TEscherRecord> TEscherContainerRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                                Integer ColOfs, TSheet* dSheet)
{
    // The new container must exist before its children are copied, as they look it up through
    // CopiedTo.
    std::unique_ptr<TEscherRecord> copy = BaseCopy(NewDwgCache);
    auto* c = static_cast<TEscherContainerRecord*>(copy.get());
    for (Integer i = 0; i < FContainedRecords.Count(); i++)
        c->FContainedRecords.Add(FContainedRecords[i]->DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet));
    return copy;
}

void TEscherContainerRecord::Load(const TBaseRecord*& Record, Integer& Pos)
{
    if (Pos > Record->DataSize()) throw EExcelException(ErrExcelInvalid);
    while (!Loaded()) {
        // Not an error: the container stays unfinished and the caller comes back with the next
        // record.
        if (AtEnd(Record, Pos)) return;
        TEscherRecord* child = nullptr;
        // The header of an unfinished child was consumed in an earlier call, so loading goes on
        // with its contents and reads no new header.
        if (FContainedRecords.Count() > 0 && !LastRecord()->Loaded()) {
            child = LastRecord();
        } else {
            Byte h[8];
            ReadMem(Record, Pos, 8, h);
            TEscherRecordHeader header{GetWord(h, 0), GetWord(h, 2), static_cast<std::int32_t>(GetLongWord(h, 4))};
            // The child must fit in what this container has left; its buffer
            // then never outgrows the bytes that really arrive.
            const Int64 room = static_cast<Int64>(Size) - LoadedSize - 8;
            // Sizes above 0x7FFFFFFF turn negative in the cast and are refused as well. With Size
            // 100 and 60 loaded, room is 32: a child of 32 bytes fills the container exactly and
            // one of 33 throws.
            if (header.Size < 0 || header.Size > room) throw EExcelException(ErrLoadingEscher);
            child = FContainedRecords.Add(CreateFromHeader(header, DwgGroupCache, DwgCache, this));
        }
        child->Load(Record, Pos);
        if (!child->Loaded()) return;  // out of bytes: the driver brings the next record
        // Whole now: its header's size is what it holds, without a walk over its subtree.
        LoadedSize += 8 + child->Size;
        // Runs once per child, when its bytes and all its own children are complete, so inner
        // records are handled before the container around them. The topmost record gets no call
        // from here.
        child->AfterCreate();
    }
}

void TEscherContainerRecord::SaveToStream(TStream& Stream, TBreakList& BreakList)
{
    // The planned size counts only if it was found with this same break list; otherwise the
    // subtree is summed again.
    WriteHeader(Stream, BreakList, FPlanSerial == BreakList.Serial() ? FPlannedSize : TotalSizeNoSplit());
    for (Integer i = 0; i < FContainedRecords.Count(); i++) FContainedRecords[i]->SaveToStream(Stream, BreakList);
}

std::int32_t TEscherContainerRecord::TotalSizeNoSplit() const
{
    // Summed in 64 bits so that the overflow test sees the true total. Data children of 20 and 0
    // bytes give 8 + 28 + 8 = 44.
    Int64 total = 8;
    for (Integer i = 0; i < FContainedRecords.Count(); i++) total += FContainedRecords[i]->TotalSizeNoSplit();
    if (total > 0x7FFFFFFF) throw EExcelException(ErrInternal);
    return static_cast<std::int32_t>(total);
}

// Only the last child can be waiting, because client data follows directly after the record it
// belongs to. The question passes down the last children to the innermost record.
bool TEscherContainerRecord::WaitingClientData(TClientKind& ClientClass) const
{
    ClientClass = TClientKind::None;
    if (FContainedRecords.Count() == 0) return false;
    return LastRecord()->WaitingClientData(ClientClass);
}

// Follows the same path of last children as WaitingClientData, so no record may be added between
// the two calls.
void TEscherContainerRecord::AssignClientData(std::unique_ptr<TBaseClientData> ClientData)
{
    LastRecord()->AssignClientData(std::move(ClientData));
}

std::int32_t TEscherContainerRecord::SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize,
                                                  std::int32_t& NextDwg, TBreakList* BreakList)
{
    // This container's header comes first and then the children in list order, exactly as
    // SaveToStream writes them. The total leaves out BIFF headers, which are counted in RealSize
    // alone.
    Int64 total = TEscherRecord::SplitRecords(NextPos, RealSize, NextDwg, BreakList);
    for (Integer i = 0; i < FContainedRecords.Count(); i++)
        total += FContainedRecords[i]->SplitRecords(NextPos, RealSize, NextDwg, BreakList);
    if (total > 0x7FFFFFFF) throw EExcelException(ErrInternal);
    FPlannedSize = static_cast<std::int32_t>(total);
    FPlanSerial = BreakList ? BreakList->Serial() : 0;
    return FPlannedSize;
}

void TEscherContainerRecord::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos,
                                                      Integer aColCount, const TSheetInfo& SheetInfo, bool Forced,
                                                      TSheet* dSheet)
{
    for (Integer i = 0; i < FContainedRecords.Count(); i++)
        FContainedRecords[i]->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo, Forced,
                                                       dSheet);
}

// CopiedTo owns nothing and is not reset when the copy is freed, so the links of the whole subtree
// have to be dropped before they can go stale.
void TEscherContainerRecord::ClearCopiedTo()
{
    TEscherRecord::ClearCopiedTo();
    for (Integer i = 0; i < FContainedRecords.Count(); i++) FContainedRecords[i]->ClearCopiedTo();
}
