// Shape-level drawing records: the drawing group's cluster table, the drawing
// record, shapes, shape and group containers, the solver, anchors and client data.
#include <algorithm>

#include "UEscherOtherRecords.h"
#include "UEscherRecords.h"

// ---- TEscherDggRecord --------------------------------------------------------------

namespace {
// Byte offsets in the fixed 16 bytes at the start of Data. The stored cluster count is one above
// the number of slots, which is why a new table without slots starts with 1.
constexpr Integer DggMaxShapeId = 0;
constexpr Integer DggClusterCount = 4;
constexpr Integer DggSavedShapes = 8;
constexpr Integer DggSavedDrawings = 12;
// Slots count from 1 and take 8 bytes each, the owning drawing id and then the number of shape ids
// used. Slot 1 is at offset 16, slot 3 at 32.
constexpr Integer SlotOffset(Integer Slot)
{
    return 16 + 8 * (Slot - 1);
}
}  // namespace

TEscherDggRecord::TEscherDggRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                   TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherDataRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // The fixed part, and whole cluster slots only.
    if (Size < 16 || (Size - 16) % 8 != 0) throw EExcelException(ErrLoadingEscher);
    if (DwgGroupCache->Dgg) throw EExcelException(ErrDggDuplicated);
    DwgGroupCache->Dgg = this;
}

TEscherDggRecord::TEscherDggRecord(TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                   TEscherContainerRecord* aParent)
    : TEscherDggRecord({0, esc::Dgg, 16}, aDwgGroupCache, aDwgCache, aParent)
{
    // The delegated constructor has only checked the size and registered the record. The data must
    // be cleared to its full 16 bytes before the fields can be set.
    ClearData();
    SetLongWord(Data, DggMaxShapeId, 2);
    SetLongWord(Data, DggClusterCount, 1);
}

TEscherDggRecord::~TEscherDggRecord()
{
    if (DwgGroupCache->Dgg == this) DwgGroupCache->Dgg = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherDggRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                TEscherContainerRecord* P) const
{
    // The constructor registers the new table in G, so this throws while G still has one.
    return std::make_unique<TEscherDggRecord>(H, G, D, P);
}

// The getters read Data without a check of their own, so the methods that change the table on
// behalf of others call this first.
void TEscherDggRecord::CheckData() const
{
    if (!Loaded() || static_cast<Int64>(Data.size()) != Size) throw EExcelException(ErrLoadingEscher);
}

std::uint32_t TEscherDggRecord::MaxShapeId() const
{
    return GetLongWord(Data, DggMaxShapeId);
}

std::uint32_t TEscherDggRecord::ClusterCount() const
{
    return GetLongWord(Data, DggClusterCount);
}

std::uint32_t TEscherDggRecord::SavedShapes() const
{
    return GetLongWord(Data, DggSavedShapes);
}

std::uint32_t TEscherDggRecord::SavedDrawings() const
{
    return GetLongWord(Data, DggSavedDrawings);
}

void TEscherDggRecord::SetSavedDrawings(std::uint32_t Value)
{
    CheckData();
    SetLongWord(Data, DggSavedDrawings, Value);
}

std::uint32_t TEscherDggRecord::SlotOwner(Integer Slot) const
{
    return GetLongWord(Data, SlotOffset(Slot));
}

std::uint32_t TEscherDggRecord::SlotUsed(Integer Slot) const
{
    return GetLongWord(Data, SlotOffset(Slot) + 4);
}

Integer TEscherDggRecord::AppendSlot()
{
    // Data, Size and LoadedSize have to grow together, or the next CheckData would refuse the
    // record. The number returned is that of the new last slot.
    Data.resize(Data.size() + 8, 0);
    Size += 8;
    LoadedSize += 8;
    SetLongWord(Data, DggClusterCount, ClusterCount() + 1);
    return SlotCount();
}

// The new drawing id is one above the highest owner, and the first free slot is used before the
// table grows. With owners 1, 0, 3 the drawing gets id 4, slot 2 and the first shape id 2048.
void TEscherDggRecord::GetNewDgIdAndCluster(Integer& DgId, std::uint32_t& FirstShapeId)
{
    CheckData();
    std::uint32_t highest = 0;
    Integer freeSlot = 0;
    for (Integer k = 1; k <= SlotCount(); k++) {
        highest = std::max(highest, SlotOwner(k));
        if (freeSlot == 0 && SlotOwner(k) == 0) freeSlot = k;
    }
    // The drawing id goes into the 12 bits of a record instance.
    if (highest + 1 > static_cast<std::uint32_t>(esc::MaxDgId))
        throw EExcelException(ErrTooManyEntries, {static_cast<Int64>(highest) + 1, esc::MaxDgId});
    // Nothing was changed before this point, so a refused id leaves the table as it was.
    DgId = static_cast<Integer>(highest + 1);
    const Integer slot = freeSlot ? freeSlot : AppendSlot();
    SetLongWord(Data, SlotOffset(slot), static_cast<std::uint32_t>(DgId));
    SetLongWord(Data, SlotOffset(slot) + 4, 0);
    FirstShapeId = 1024u * static_cast<std::uint32_t>(slot);
}

// Finds room for further shapes of a drawing, with UsedCount ids taken at once. FirstShapeId is
// the first id of the cluster, 1024 times its slot number.
void TEscherDggRecord::AddNewCluster(Integer DgId, std::uint32_t& FirstShapeId, std::uint32_t UsedCount)
{
    CheckData();
    Integer slot = 0;
    // The search goes back from the end and stops at the drawing's last slot, so its new cluster
    // always lies behind the ones it has. For drawing 5, owners 0, 5, 0, 7 give slot 3 and first
    // id 3072; owners 0, 5 leave slot 1 alone and append slot 3.
    for (Integer k = SlotCount(); k >= 1; k--) {
        if (SlotOwner(k) == static_cast<std::uint32_t>(DgId)) break;
        if (SlotOwner(k) == 0) {
            slot = k;
            break;
        }
    }
    if (slot == 0) slot = AppendSlot();
    SetLongWord(Data, SlotOffset(slot), static_cast<std::uint32_t>(DgId));
    SetLongWord(Data, SlotOffset(slot) + 4, UsedCount);
    FirstShapeId = 1024u * static_cast<std::uint32_t>(slot);
}

// The slots are marked free but kept in place: shape ids are built from slot numbers, so taking
// one out would shift the clusters of other drawings. The old used count stays until the slot is
// given out again.
void TEscherDggRecord::DestroyClusters(Integer DgId)
{
    CheckData();
    for (Integer k = 1; k <= SlotCount(); k++)
        if (SlotOwner(k) == static_cast<std::uint32_t>(DgId)) SetLongWord(Data, SlotOffset(k), 0);
    SetLongWord(Data, DggSavedDrawings, SavedDrawings() - 1);
}

// Hands out the next shape id of a drawing. Only the cluster of LastShapeId is tried; if it is
// outside the table, belongs to another drawing or has its 1024 ids used up, a new cluster is
// taken.
std::uint32_t TEscherDggRecord::AddImage(Integer DgId, std::uint32_t LastShapeId)
{
    CheckData();
    // For a last id of 2053 this is cluster 2. If 6 ids are used there, the new id is 2048 + 6 =
    // 2054 and the used count becomes 7.
    const Int64 k = LastShapeId / 1024;
    const Int64 off = 16 + 8 * (k - 1);
    std::uint32_t id;
    if (k >= 1 && off + 8 <= Size && SlotOwner(static_cast<Integer>(k)) == static_cast<std::uint32_t>(DgId) &&
        SlotUsed(static_cast<Integer>(k)) < 1024) {
        const std::uint32_t used = SlotUsed(static_cast<Integer>(k));
        id = 1024u * static_cast<std::uint32_t>(k) + used;
        SetLongWord(Data, off + 4, used + 1);
    } else {
        // Passing 1 counts the id just handed out as used; id receives the first of the new
        // cluster.
        AddNewCluster(DgId, id, 1);
    }
    SetLongWord(Data, DggSavedShapes, SavedShapes() + 1);
    // The stored maximum is one above the highest id given out, hence the comparison with id + 1.
    if (id + 1 > MaxShapeId()) SetLongWord(Data, DggMaxShapeId, id + 1);
    return id;
}

// Only the total goes down. The cluster's used count stays, so AddImage does not hand out the id
// of a removed shape again from that cluster.
void TEscherDggRecord::RemoveImage(Integer)
{
    CheckData();
    SetLongWord(Data, DggSavedShapes, SavedShapes() - 1);
}

// ---- TEscherDgRecord -----------------------------------------------------------------

TEscherDgRecord::TEscherDgRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                 TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherDataRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    if (Size != 8) throw EExcelException(ErrLoadingEscher);
    // A drawing has a single record of this kind. A duplicate throws before it is registered, so
    // the first one stays in the cache.
    if (DwgCache->Dg) throw EExcelException(ErrDgDuplicated);
    DwgCache->Dg = this;
}

TEscherDgRecord::TEscherDgRecord(Integer DgId, std::uint32_t ShapeCount, std::uint32_t FirstShapeId,
                                 TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                 TEscherContainerRecord* aParent)
    : TEscherDgRecord({static_cast<Word>(DgId << 4), esc::Dg, 8}, aDwgGroupCache, aDwgCache, aParent)
{
    // The delegated constructor has already finished, so a throw here runs the destructor, which
    // takes the record out of DwgCache->Dg again.
    if (DgId < 1 || DgId > esc::MaxDgId) throw EExcelException(ErrTooManyEntries, {DgId, esc::MaxDgId});
    ClearData();
    SetLongWord(Data, 0, ShapeCount);
    SetLongWord(Data, 4, FirstShapeId + 1);
}

TEscherDgRecord::~TEscherDgRecord()
{
    // Cleared before anything else: shapes destroyed after this record find no Dg and leave their
    // count alone.
    if (DwgCache->Dg == this) DwgCache->Dg = nullptr;
    if (DwgCache->Destroying || !DwgGroupCache->Dgg || !Loaded()) return;
    DwgGroupCache->Dgg->DestroyClusters(Instance());
}

std::unique_ptr<TEscherRecord> TEscherDgRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                               TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                               TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherDgRecord>(H, G, D, P);
}

std::unique_ptr<TEscherRecord> TEscherDgRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                         Integer ColOfs, TSheet* dSheet)
{
    if (!DwgGroupCache->Dgg) throw EExcelException(ErrLoadingEscher);
    Integer dgId = 0;
    std::uint32_t first = 0;
    // The copy is a drawing of its own and needs its own id and cluster, because shape ids must
    // not repeat within the drawing group.
    DwgGroupCache->Dgg->GetNewDgIdAndCluster(dgId, first);
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    auto* dg = static_cast<TEscherDgRecord*>(copy.get());
    dg->Pre = static_cast<Word>(dgId << 4);
    // The count starts at 0 because each copied shape adds itself through IncMaxShapeId. The last
    // id only has to lead to the right cluster: for slot 2 it is 2049, and 2049 / 1024 gives 2,
    // where the first shape then gets 2048.
    SetLongWord(dg->Data, 0, 0);
    SetLongWord(dg->Data, 4, first + 1);
    return copy;
}

std::uint32_t TEscherDgRecord::ShapeCount() const
{
    return GetLongWord(Data, 0);
}

std::uint32_t TEscherDgRecord::LastShapeId() const
{
    return GetLongWord(Data, 4);
}

// Besides giving out an id, this counts the shape in both the drawing and the group table. The id
// is stored as the last one, where the next call starts looking for room.
std::uint32_t TEscherDgRecord::IncMaxShapeId()
{
    if (!DwgGroupCache->Dgg || !Loaded()) throw EExcelException(ErrLoadingEscher);
    const std::uint32_t id = DwgGroupCache->Dgg->AddImage(Instance(), LastShapeId());
    SetLongWord(Data, 0, ShapeCount() + 1);
    SetLongWord(Data, 4, id);
    return id;
}

// The counterpart of IncMaxShapeId, called from the shape's destructor. The last shape id is not
// moved back.
void TEscherDgRecord::DecShapeCount()
{
    if (!Loaded()) return;
    SetLongWord(Data, 0, ShapeCount() - 1);
    if (DwgGroupCache->Dgg) DwgGroupCache->Dgg->RemoveImage(Instance());
}

// ---- TEscherSPRecord -----------------------------------------------------------------

TEscherSPRecord::TEscherSPRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                 TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherDataRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    if (Size != 8) throw EExcelException(ErrLoadingEscher);
    // The shape enters the cache before its data is read, when ShapeId still gives 0; AfterCreate
    // files it again once the id is there.
    Register();
}

TEscherSPRecord::TEscherSPRecord(Word aPre, std::uint32_t ShapeId, std::uint32_t Flags,
                                 TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                 TEscherContainerRecord* aParent)
    : TEscherSPRecord({aPre, esc::Sp, 8}, aDwgGroupCache, aDwgCache, aParent)
{
    ClearData();
    SetLongWord(Data, 0, ShapeId);
    SetLongWord(Data, 4, Flags);
}

void TEscherSPRecord::Register()
{
    if (DwgCache->Shape) DwgCache->Shape->Add(this);
    if (auto* sp = dynamic_cast<TEscherSpContainerRecord*>(Parent)) sp->SP = this;
}

TEscherSPRecord::~TEscherSPRecord()
{
    // The link is dropped even when the whole drawing is being destroyed, since the parent
    // container may still stand. The steps below are skipped in that case.
    if (auto* sp = dynamic_cast<TEscherSpContainerRecord*>(Parent); sp && sp->SP == this) sp->SP = nullptr;
    if (DwgCache->Destroying) return;
    if (DwgCache->Dg) DwgCache->Dg->DecShapeCount();
    // The solver must drop its rules for this shape while the object still exists, or they would
    // keep a pointer to a destroyed shape.
    if (DwgCache->Solver) DwgCache->Solver->DeleteRef(this);
    if (DwgCache->Shape) DwgCache->Shape->Remove(this);
}

std::unique_ptr<TEscherRecord> TEscherSPRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                               TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                               TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherSPRecord>(H, G, D, P);
}

void TEscherSPRecord::AfterCreate()
{
    // Loaded with its id only now: the cache sorts again before its next search.
    if (DwgCache->Shape) {
        DwgCache->Shape->Remove(this);
        DwgCache->Shape->Add(this);
    }
}

std::unique_ptr<TEscherRecord> TEscherSPRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                         Integer ColOfs, TSheet* dSheet)
{
    // The drawing record has to be copied before its shapes, because it gives out their new ids.
    if (!NewDwgCache->Dg) throw EExcelException(ErrLoadingEscher);
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    // The copied data carries the id of the source shape. It is replaced through SetShapeId so
    // that the cache files the copy under its new id.
    static_cast<TEscherSPRecord*>(copy.get())->SetShapeId(NewDwgCache->Dg->IncMaxShapeId());
    return copy;
}

std::uint32_t TEscherSPRecord::ShapeId() const
{
    return Data.size() >= 4 ? GetLongWord(Data, 0) : 0;
}

// Taking the shape out and adding it again is what tells the cache that its order has changed.
// Writing the id straight into Data would leave it filed under the old one.
void TEscherSPRecord::SetShapeId(std::uint32_t Value)
{
    SetLongWord(Data, 0, Value);
    if (DwgCache->Shape) {
        DwgCache->Shape->Remove(this);
        DwgCache->Shape->Add(this);
    }
}

std::uint32_t TEscherSPRecord::Flags() const
{
    return Data.size() >= 8 ? GetLongWord(Data, 4) : 0;
}

// ---- Containers ------------------------------------------------------------------------

TEscherSpContainerRecord::~TEscherSpContainerRecord()
{
    // Children clear their links in this object; they go while it still stands.
    ClearChildren();
}

std::unique_ptr<TEscherRecord> TEscherSpContainerRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                        TEscherDwgGroupCache* G,
                                                                        TEscherDwgCache* D,
                                                                        TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherSpContainerRecord>(H, G, D, P);
}

// A shape without an anchor reports row 0, the same value as a shape in the first row.
Integer TEscherSpContainerRecord::Row() const
{
    return ClientAnchor ? ClientAnchor->Row() : 0;
}

Integer TEscherSpContainerRecord::Col() const
{
    return ClientAnchor ? ClientAnchor->Col() : 0;
}

TEscherSpgrContainerRecord::TEscherSpgrContainerRecord(const TEscherRecordHeader& Header,
                                                       TEscherDwgGroupCache* aDwgGroupCache,
                                                       TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherContainerRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // The first group container created in a drawing becomes its Patriarch; groups made while it
    // exists, such as nested ones, leave it in place.
    if (!DwgCache->Patriarch) DwgCache->Patriarch = this;
}

TEscherSpgrContainerRecord::~TEscherSpgrContainerRecord()
{
    ClearChildren();
    if (DwgCache->Patriarch == this) DwgCache->Patriarch = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherSpgrContainerRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                          TEscherDwgGroupCache* G,
                                                                          TEscherDwgCache* D,
                                                                          TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherSpgrContainerRecord>(H, G, D, P);
}

// ---- Solver ---------------------------------------------------------------------------

TEscherSolverContainerRecord::TEscherSolverContainerRecord(const TEscherRecordHeader& Header,
                                                           TEscherDwgGroupCache* aDwgGroupCache,
                                                           TEscherDwgCache* aDwgCache,
                                                           TEscherContainerRecord* aParent)
    : TEscherContainerRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // One solver per drawing. The test comes before the assignment, so a duplicate does not
    // replace the first.
    if (DwgCache->Solver) throw EExcelException(ErrsolverDuplicated);
    DwgCache->Solver = this;
}

TEscherSolverContainerRecord::~TEscherSolverContainerRecord()
{
    // The rules go while the solver is still whole and registered in the cache; the link is
    // cleared only afterwards.
    ClearChildren();
    if (DwgCache->Solver == this) DwgCache->Solver = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherSolverContainerRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                            TEscherDwgGroupCache* G,
                                                                            TEscherDwgCache* D,
                                                                            TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherSolverContainerRecord>(H, G, D, P);
}

void TEscherSolverContainerRecord::CheckMax(std::uint32_t RuleId)
{
    MaxRuleId = std::max(MaxRuleId, RuleId);
}

std::uint32_t TEscherSolverContainerRecord::IncMaxRuleId()
{
    // Rule ids go up in steps of 2: after a highest id of 6 the next is 8. FixPointers must have
    // run on loaded rules first, or the maximum may lie below an id in use.
    MaxRuleId += 2;
    return MaxRuleId;
}

void TEscherSolverContainerRecord::DeleteRef(TEscherSPRecord* SP)
{
    // Runs backwards so that a deletion does not move rules still to be visited. A rule goes when
    // its own DeleteRef returns true; rules not fully loaded are passed over.
    for (Integer i = FContainedRecords.Count() - 1; i >= 0; i--) {
        auto* rule = dynamic_cast<TRuleRecord*>(FContainedRecords[i]);
        if (rule && rule->Loaded() && rule->DeleteRef(SP)) {
            FContainedRecords.Delete(i);
        }
    }
}

// Besides fixing each rule, this collects the highest rule id, from which IncMaxRuleId goes on
// counting.
void TEscherSolverContainerRecord::FixPointers()
{
    for (Integer i = 0; i < FContainedRecords.Count(); i++)
        if (auto* rule = dynamic_cast<TRuleRecord*>(FContainedRecords[i])) {
            rule->FixPointers();
            CheckMax(rule->RuleId());
        }
}

void TEscherSolverContainerRecord::ArrangeCopyRowsAndCols(TSheet* dSheet)
{
    // The count is taken before the loop because copies are appended to the same list; reading it
    // anew would make the loop copy the copies. A rule that returns null adds nothing.
    const Integer n = FContainedRecords.Count();
    for (Integer i = 0; i < n; i++)
        if (auto* rule = dynamic_cast<TRuleRecord*>(FContainedRecords[i]))
            if (std::unique_ptr<TRuleRecord> copy = rule->ArrangeCopyRowsAndCols(dSheet))
                FContainedRecords.Add(std::move(copy));
}

// ---- Anchors and client data ----------------------------------------------------------

TEscherClientAnchorRecord::TEscherClientAnchorRecord(const TEscherRecordHeader& Header,
                                                     TEscherDwgGroupCache* aDwgGroupCache,
                                                     TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherDataRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // The record registers before its data is read; until then Row and Col give 0.
    if (DwgCache->Anchor) DwgCache->Anchor->Add(this);
    if (auto* sp = dynamic_cast<TEscherSpContainerRecord*>(Parent)) sp->ClientAnchor = this;
}

TEscherClientAnchorRecord::~TEscherClientAnchorRecord()
{
    // The link in the shape container is cleared in every case, but only if it still points here.
    // The cache list is left alone while the whole drawing is being destroyed.
    if (auto* sp = dynamic_cast<TEscherSpContainerRecord*>(Parent); sp && sp->ClientAnchor == this)
        sp->ClientAnchor = nullptr;
    if (!DwgCache->Destroying && DwgCache->Anchor) DwgCache->Anchor->Remove(this);
}

std::unique_ptr<TEscherRecord> TEscherClientAnchorRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                         TEscherDwgGroupCache* G,
                                                                         TEscherDwgCache* D,
                                                                         TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherClientAnchorRecord>(H, G, D, P);
}

// The row is the word at offset 6 and the column the one at offset 2. Data too short to hold the
// value gives 0 instead of an error.
Integer TEscherClientAnchorRecord::Row() const
{
    return Data.size() >= 8 ? GetWord(Data, 6) : 0;
}

Integer TEscherClientAnchorRecord::Col() const
{
    return Data.size() >= 4 ? GetWord(Data, 2) : 0;
}

TEscherClientDataRecord::TEscherClientDataRecord(const TEscherRecordHeader& Header,
                                                 TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                 TEscherContainerRecord* aParent)
    : TEscherDataRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    if (DwgCache->Obj) DwgCache->Obj->Add(this);
}

TEscherClientDataRecord::~TEscherClientDataRecord()
{
    if (!DwgCache->Destroying && DwgCache->Obj) DwgCache->Obj->Remove(this);
}

std::unique_ptr<TEscherRecord> TEscherClientDataRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                       TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                       TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherClientDataRecord>(H, G, D, P);
}

std::unique_ptr<TEscherRecord> TEscherClientDataRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                                 Integer ColOfs, TSheet* dSheet)
{
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    if (FClientData) {
        std::unique_ptr<TBaseClientData> cd = FClientData->CopyTo();
        // Only a copy within the same drawing goes through ArrangeId, since the original keeps its
        // object id there.
        if (NewDwgCache == DwgCache) cd->ArrangeId(NewDwgCache->MaxObjId);
        cd->ArrangeCopyRowsAndCols(RowOfs, ColOfs);
        static_cast<TEscherClientDataRecord*>(copy.get())->FClientData = std::move(cd);
    }
    return copy;
}

// Tells the loader that this record is complete and still needs the object or text that follows
// it. When the answer is false, ClientClass is None.
bool TEscherClientDataRecord::WaitingClientData(TClientKind& ClientClass) const
{
    ClientClass = TClientKind::None;
    if (!Loaded() || FClientData) return false;
    ClientClass = ClientKind();
    return true;
}

// Takes ownership, and whatever was attached before is destroyed. MaxObjId only rises, so it stays
// at or above the ids assigned here; a null argument just detaches.
void TEscherClientDataRecord::AssignClientData(std::unique_ptr<TBaseClientData> aClientData)
{
    FClientData = std::move(aClientData);
    if (FClientData && FClientData->GetId() > DwgCache->MaxObjId) DwgCache->MaxObjId = FClientData->GetId();
}

void TEscherClientDataRecord::SaveToStream(TStream& Stream, TBreakList& BreakList)
{
    TEscherDataRecord::SaveToStream(Stream, BreakList);
    if (!FClientData) return;
    // The client data is written as records of its own in the middle of the drawing stream. The
    // bytes are measured from the stream position and passed to BreakList, so that later break
    // positions allow for them.
    const Int64 before = Stream.Position();
    FClientData->SaveToStream(Stream);
    BreakList.AddToZeroPos(static_cast<std::int32_t>(Stream.Position() - before));
}

std::int32_t TEscherClientDataRecord::SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize,
                                                   std::int32_t& NextDwg, TBreakList* BreakList)
{
    const std::int32_t size = TEscherDataRecord::SplitRecords(NextPos, RealSize, NextDwg, BreakList);
    // Only the object or text record written after it ends the drawing record;
    // without one (as in a drawing group) the tree goes on in the same record.
    if (!FClientData) return size;
    // RealSize takes in the client data, but the returned size covers the drawing part only.
    // Setting NextDwg makes what follows start a new drawing record, matching the order in which
    // SaveToStream writes.
    RealSize += FClientData->TotalSize();
    NextDwg = xlr::MSODRAWING_;
    return size;
}

void TEscherClientDataRecord::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos,
                                                       Integer aColCount, const TSheetInfo& SheetInfo, bool,
                                                       TSheet*)
{
    if (FClientData) FClientData->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
}

std::unique_ptr<TEscherRecord> TEscherSplitMenuRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                      TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                      TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherSplitMenuRecord>(H, G, D, P);
}
