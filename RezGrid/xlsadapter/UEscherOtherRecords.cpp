/*
 * Keeps the solver's rules tied to the shapes they name, and gives text boxes access to their
 * text. A rule holds each link twice, as a shape pointer and as a shape id in its data:
 * FixPointers turns the ids into pointers, while DeleteRef and RelinkCopy update both sides
 * together. DoCopyTo lets the base class copy the record, then carries the links over and asks for
 * a new rule id. ArrangeCopyRowsAndCols does the same within one drawing and relies on CopiedTo
 * being set on the shapes beforehand. The align rule takes no part in this and raises instead.
 */
#include "UEscherOtherRecords.h"

#include "UXlsClientData.h"

// ---- TRuleRecord --------------------------------------------------------------------

TEscherSPRecord* TRuleRecord::FindShape(Integer Pos) const
{
    if (!DwgCache->Shape) return nullptr;
    Integer index = 0;
    // The id is looked up in the drawing's shape list, so the shapes must be in that list before
    // FixPointers runs; otherwise the links come out null.
    if (!DwgCache->Shape->Find(GetLongWord(Data, Pos), index)) return nullptr;
    return (*DwgCache->Shape)[index];
}

void TRuleRecord::RelinkCopy(TEscherSPRecord*& Link, Integer Pos, TEscherDwgCache*)
{
    // A link moves to the shape's copy if there is one and otherwise stays on the original, so a
    // connector copied without its end shape still names the old one. The id in Data is rewritten
    // either way, with 0 for no link.
    TEscherSPRecord* copied = Link ? dynamic_cast<TEscherSPRecord*>(Link->CopiedTo) : nullptr;
    if (copied) Link = copied;
    SetLongWord(Data, Pos, Link ? Link->ShapeId() : 0);
}

void TRuleRecord::NewRuleId(TEscherDwgCache* NewDwgCache)
{
    // When the target drawing has no solver, the id already in Data stays.
    if (NewDwgCache->Solver) SetLongWord(Data, 0, NewDwgCache->Solver->IncMaxRuleId());
}

// ---- Connector rule ---------------------------------------------------------------------

namespace {
// Byte offsets of the three shape ids in the rule's data; the rule id takes the first four bytes.
constexpr Integer ConnA = 4;
constexpr Integer ConnB = 8;
constexpr Integer ConnC = 12;
}  // namespace

TEscherConnectorRuleRecord::TEscherConnectorRuleRecord(const TEscherRecordHeader& Header,
                                                       TEscherDwgGroupCache* aDwgGroupCache,
                                                       TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TRuleRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // The last shape id ends at byte 16, so a record that passes this check has room for all
    // three.
    if (Size < 24) throw EExcelException(ErrLoadingEscher);
}

std::unique_ptr<TEscherRecord> TEscherConnectorRuleRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                          TEscherDwgGroupCache* G,
                                                                          TEscherDwgCache* D,
                                                                          TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherConnectorRuleRecord>(H, G, D, P);
}

std::unique_ptr<TEscherRecord> TEscherConnectorRuleRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                                    Integer ColOfs, TSheet* dSheet)
{
    std::unique_ptr<TEscherRecord> copy = TRuleRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    // The cast relies on the base copy being of this class, which is what NewOfSameClass creates.
    auto* r = static_cast<TEscherConnectorRuleRecord*>(copy.get());
    // The copy starts with the source's links because RelinkCopy follows CopiedTo from them; with
    // null links it would write 0 over the ids.
    r->ShapeA = ShapeA;
    r->ShapeB = ShapeB;
    r->ShapeC = ShapeC;
    r->RelinkCopy(r->ShapeA, ConnA, NewDwgCache);
    r->RelinkCopy(r->ShapeB, ConnB, NewDwgCache);
    r->RelinkCopy(r->ShapeC, ConnC, NewDwgCache);
    r->NewRuleId(NewDwgCache);
    return copy;
}

bool TEscherConnectorRuleRecord::DeleteRef(TEscherSPRecord* SP)
{
    // The loop does not stop at the first match, since one shape may stand at both ends. Losing an
    // end only clears that end.
    for (auto [link, pos] : {std::pair{&ShapeA, ConnA}, std::pair{&ShapeB, ConnB}, std::pair{&ShapeC, ConnC}})
        if (*link == SP) {
            *link = nullptr;
            SetLongWord(Data, pos, 0);
        }
    // Only the connector itself decides whether the rule must go. A rule whose ShapeC was already
    // null reports true whichever shape is being deleted.
    return ShapeC == nullptr;
}

void TEscherConnectorRuleRecord::FixPointers()
{
    ShapeA = FindShape(ConnA);
    ShapeB = FindShape(ConnB);
    ShapeC = FindShape(ConnC);
}

std::unique_ptr<TRuleRecord> TEscherConnectorRuleRecord::ArrangeCopyRowsAndCols(TSheet* dSheet)
{
    // No copy is made when only the end shapes were copied.
    if (!ShapeC || !ShapeC->CopiedTo) return nullptr;
    // Passing the rule's own cache keeps the copy in this drawing, so its new id comes from the
    // same solver.
    std::unique_ptr<TEscherRecord> copy = DoCopyTo(DwgCache, 0, 0, dSheet);
    // DoCopyTo returns the general record type, so ownership is released and taken up at once by a
    // pointer to the rule type.
    return std::unique_ptr<TRuleRecord>(static_cast<TRuleRecord*>(copy.release()));
}

// ---- Arc and callout rules --------------------------------------------------------------

TOneShapeRuleRecord::TOneShapeRuleRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                         TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TRuleRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // The rule id fills bytes 0 to 3 and the shape id bytes 4 to 7, so 8 is the least that holds
    // both.
    if (Size < 8) throw EExcelException(ErrLoadingEscher);
}

std::unique_ptr<TEscherRecord> TOneShapeRuleRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                             Integer ColOfs, TSheet* dSheet)
{
    std::unique_ptr<TEscherRecord> copy = TRuleRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    auto* r = static_cast<TOneShapeRuleRecord*>(copy.get());
    // Set before RelinkCopy for the same reason as in the connector rule: the copied shape is
    // found through the source's link.
    r->Shape = Shape;
    r->RelinkCopy(r->Shape, 4, NewDwgCache);
    r->NewRuleId(NewDwgCache);
    return copy;
}

bool TOneShapeRuleRecord::DeleteRef(TEscherSPRecord* SP)
{
    if (Shape == SP) {
        Shape = nullptr;
        SetLongWord(Data, 4, 0);
    }
    // Also true when FixPointers found no shape for the stored id, even if SP is some other shape.
    return Shape == nullptr;
}

void TOneShapeRuleRecord::FixPointers()
{
    Shape = FindShape(4);
}

std::unique_ptr<TRuleRecord> TOneShapeRuleRecord::ArrangeCopyRowsAndCols(TSheet* dSheet)
{
    if (!Shape || !Shape->CopiedTo) return nullptr;
    std::unique_ptr<TEscherRecord> copy = DoCopyTo(DwgCache, 0, 0, dSheet);
    return std::unique_ptr<TRuleRecord>(static_cast<TRuleRecord*>(copy.release()));
}

std::unique_ptr<TEscherRecord> TEscherArcRuleRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                    TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                    TEscherContainerRecord* P) const
{
    // Arc and callout rules share all their link handling; creating the right class here keeps a
    // copied arc rule from turning into a callout rule.
    return std::make_unique<TEscherArcRuleRecord>(H, G, D, P);
}

std::unique_ptr<TEscherRecord> TEscherCalloutRuleRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                        TEscherDwgGroupCache* G,
                                                                        TEscherDwgCache* D,
                                                                        TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherCalloutRuleRecord>(H, G, D, P);
}

// ---- Align rule ---------------------------------------------------------------------------

void TEscherAlignRuleRecord::NotImplemented()
{
    // Being declared noreturn, this lets the overrides below that have a result type end without a
    // return statement.
    throw EExcelException(ErrNotImplemented, {std::string("Align Rule")});
}

TEscherAlignRuleRecord::TEscherAlignRuleRecord(const TEscherRecordHeader& Header,
                                               TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                               TEscherContainerRecord* aParent)
    : TRuleRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // Since the constructor never finishes, the overrides below serve only to complete the
    // abstract base class.
    NotImplemented();
}

std::unique_ptr<TEscherRecord> TEscherAlignRuleRecord::NewOfSameClass(const TEscherRecordHeader&,
                                                                      TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                      TEscherContainerRecord*) const
{
    NotImplemented();
}

bool TEscherAlignRuleRecord::DeleteRef(TEscherSPRecord*)
{
    NotImplemented();
}

void TEscherAlignRuleRecord::FixPointers()
{
    NotImplemented();
}

std::unique_ptr<TRuleRecord> TEscherAlignRuleRecord::ArrangeCopyRowsAndCols(TSheet*)
{
    NotImplemented();
}

// ---- Client text box and regroup ------------------------------------------------------------

std::unique_ptr<TEscherRecord> TEscherClientTextBoxRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                          TEscherDwgGroupCache* G,
                                                                          TEscherDwgCache* D,
                                                                          TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherClientTextBoxRecord>(H, G, D, P);
}

WideString TEscherClientTextBoxRecord::GetValue() const
{
    // Client data of another kind reads as empty text, just like none at all.
    const auto* txo = dynamic_cast<const TTXO*>(ClientData());
    return txo ? txo->GetValue() : WideString();
}

void TEscherClientTextBoxRecord::SetValue(const WideString& Text)
{
    auto* txo = dynamic_cast<TTXO*>(ClientData());
    // This branch is also taken when the box holds client data that is not a TTXO.
    if (!txo) {
        AssignClientData(std::make_unique<TTXO>(1));
        // Ownership of the new TTXO has passed to the record, so it is fetched back from there;
        // the static cast holds because a TTXO was just assigned.
        txo = static_cast<TTXO*>(ClientData());
    }
    txo->SetValue(Text);
}

std::unique_ptr<TEscherRecord> TEscherRegroupRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                    TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                    TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherRegroupRecord>(H, G, D, P);
}
