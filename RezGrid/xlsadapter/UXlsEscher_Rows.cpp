// A sheet drawing's shapes moving, going and being copied with rows and
// columns, whole-drawing copies, and the positions kept while row heights
// and column widths change.
#include <algorithm>

#include "UEscherOtherRecords.h"
#include "UXlsEscher.h"
#include "UXlsEscher_Client.h"

namespace {

// These are the last row and column indexes, counted from zero. Each serves as the far end of the
// direction an operation does not limit: deleting rows tests columns 0 to 255, deleting columns
// tests rows 0 to 65535.
constexpr Integer EscherMaxRow = 65535;
constexpr Integer EscherMaxCol = 255;

// Lends a set of row and column sums to the anchors for one operation.
class TCoordsScope {
public:
    // The cache only borrows a pointer to FCoords, so the scope object has to outlive each anchor
    // call that reads the sums through the cache.
    TCoordsScope(TEscherDwgCache& Cache, TSheet* dSheet) : FCache(Cache), FCoords(dSheet)
    {
        FCache.Coords = &FCoords;
    }
    // Sets null instead of the pointer that was there before. When one scope runs inside another,
    // the outer one has to set Coords again after the inner one ends.
    ~TCoordsScope() { FCache.Coords = nullptr; }
    TAnchorCoords* Coords() { return &FCoords; }

private:
    TEscherDwgCache& FCache;
    TAnchorCoords FCoords;
};

// Null when the root is not a shape container, so callers test the result before they use it.
TEscherSpContainerRecord* TopShape(TEscherRecord* Record)
{
    return dynamic_cast<TEscherSpContainerRecord*>(Record->FindRoot());
}

// A comment box belongs to its note, which moves, copies and frees it.
bool IsNoteShape(TEscherRecord* Shape)
{
    auto* sp = dynamic_cast<TEscherContainerRecord*>(Shape);
    if (!sp) return false;
    auto* data = sp->FindRec<TEscherClientDataRecord>();
    return data && IsCommentObj(data->ClientData());
}

}  // namespace

// Negative counts delete, which is how DeleteRows and DeleteCols close the gap. Anchors move only
// when the change is on the drawing's own sheet, but the client data is told about a change on any
// sheet and gets SheetInfo to tell them apart.
void TDrawing::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                        const TSheetInfo& SheetInfo, TSheet* dSheet)
{
    FVersion++;
    if (!FDgContainer) return;
    if (SheetInfo.InsSheet == SheetInfo.FormulaSheet && FRecordCache.Anchor) {
        TCoordsScope scope(FRecordCache, dSheet);
        const TEscherAnchorCache& anchors = *FRecordCache.Anchor;
        for (Integer i = 0; i < anchors.Count(); i++) {
            TEscherClientAnchorRecord* a = anchors[i];
            if (IsNoteShape(a->FindRoot())) continue;
            a->MoveAnchor(aRowPos, aRowCount, aColPos, aColCount, false, scope.Coords());
        }
    }
    if (FRecordCache.Obj) {
        const TEscherObjCache& objs = *FRecordCache.Obj;
        for (Integer i = 0; i < objs.Count(); i++)
            if (TBaseClientData* d = objs[i]->ClientData())
                d->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    }
}

// Works in two steps: shapes whose anchors allow deletion with the range go first, then a negative
// insertion moves those that stay. The shapes must go first, because the test needs anchors in
// their old positions. With aRow 4 and aCount 3 the tested rows are 4 to 6.
void TDrawing::DeleteRows(Integer aRow, Integer aCount, const TSheetInfo& SheetInfo, TSheet* dSheet)
{
    if (!FDgContainer || aCount <= 0) return;
    if (SheetInfo.InsSheet == SheetInfo.FormulaSheet && FRecordCache.Anchor) {
        // Walks backwards because RemoveTopShape shrinks the cache during the loop. One removal
        // can take out more than one anchor, so the index is compared with the current count
        // before it is used.
        for (Integer i = FRecordCache.Anchor->Count() - 1; i >= 0; i--) {
            if (i >= FRecordCache.Anchor->Count()) continue;
            TEscherClientAnchorRecord* a = (*FRecordCache.Anchor)[i];
            if (!a->AllowDelete(aRow, aRow + aCount - 1, 0, EscherMaxCol)) continue;
            TEscherSpContainerRecord* shape = TopShape(a);
            if (shape && !IsNoteShape(shape)) RemoveTopShape(shape);
        }
    }
    ArrangeInsertRowsAndCols(aRow, -aCount, 0, 0, SheetInfo, dSheet);
}

// The same two steps as DeleteRows, with the full row range and only the columns limited.
void TDrawing::DeleteCols(Integer aCol, Integer aCount, const TSheetInfo& SheetInfo, TSheet* dSheet)
{
    if (!FDgContainer || aCount <= 0) return;
    if (SheetInfo.InsSheet == SheetInfo.FormulaSheet && FRecordCache.Anchor) {
        for (Integer i = FRecordCache.Anchor->Count() - 1; i >= 0; i--) {
            if (i >= FRecordCache.Anchor->Count()) continue;
            TEscherClientAnchorRecord* a = (*FRecordCache.Anchor)[i];
            if (!a->AllowDelete(0, EscherMaxRow, aCol, aCol + aCount - 1)) continue;
            TEscherSpContainerRecord* shape = TopShape(a);
            if (shape && !IsNoteShape(shape)) RemoveTopShape(shape);
        }
    }
    ArrangeInsertRowsAndCols(0, 0, aCol, -aCount, SheetInfo, dSheet);
}

// Raises when a shape that would be copied with the range holds an embedded OLE object. It changes
// nothing itself, so callers run it before their first change.
void TDrawing::CheckCanCopy(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const
{
    if (!FDgContainer || !FRecordCache.Anchor) return;
    const TEscherAnchorCache& anchors = *FRecordCache.Anchor;
    for (Integer i = 0; i < anchors.Count(); i++) {
        TEscherClientAnchorRecord* a = anchors[i];
        if (!a->AllowCopy(FirstRow, LastRow, FirstCol, LastCol)) continue;
        auto* shape = dynamic_cast<TEscherContainerRecord*>(a->FindRoot());
        auto* data = shape ? shape->FindRec<TEscherClientDataRecord>() : nullptr;
        if (data && HasEmbeddedOle(data->ClientData())) throw EExcelException(ErrCantCopyPictFmla);
    }
}

// The check for a whole-drawing copy: it goes through the object records and not the anchors,
// since no range limits what is copied.
void TDrawing::CheckCanCopy() const
{
    if (!FDgContainer || !FRecordCache.Obj) return;
    const TEscherObjCache& objs = *FRecordCache.Obj;
    for (Integer i = 0; i < objs.Count(); i++)
        if (HasEmbeddedOle(objs[i]->ClientData())) throw EExcelException(ErrCantCopyPictFmla);
}

// Copies the shapes of one source range once, moved by the offsets. FDgContainer and the anchor
// cache must exist; InsertAndCopyRowsAndCols checks both. The anchors are gathered before the
// first copy is made, so the loop cannot meet anchors that the copying adds.
void TDrawing::CopyRows(Integer FirstRow, Integer LastRow, Integer RowOfs, Integer FirstCol, Integer LastCol,
                        Integer ColOfs, TSheet* dSheet)
{
    std::vector<TEscherClientAnchorRecord*> copied;
    const TEscherAnchorCache& anchors = *FRecordCache.Anchor;
    for (Integer i = 0; i < anchors.Count(); i++) {
        TEscherClientAnchorRecord* a = anchors[i];
        if (!a->AllowCopy(FirstRow, LastRow, FirstCol, LastCol)) continue;
        TEscherRecord* shape = a->FindRoot();
        if (!shape || shape == FRecordCache.Patriarch || IsNoteShape(shape)) continue;
        copied.push_back(a);
    }
    // Rows without shapes copy nothing: no walk over the whole drawing, and
    // no rule copied again for an earlier copy's shapes.
    if (copied.empty()) return;
    // The links left by an earlier copy are cleared before the shapes are copied, and the solver's
    // rules come last because they need the new shapes to exist.
    FDgContainer->ClearCopiedTo();
    for (TEscherClientAnchorRecord* a : copied) a->CopyDwg(RowOfs, ColOfs, dSheet);
    if (FRecordCache.Solver) FRecordCache.Solver->ArrangeCopyRowsAndCols(dSheet);
}

// Makes room first and then copies the source range into each inserted block. Negative counts are
// treated as zero, and a direction with count zero neither inserts nor copies.
void TDrawing::InsertAndCopyRowsAndCols(Integer FirstRow, Integer LastRow, Integer DestRow, Integer aRowCount,
                                        Integer FirstCol, Integer LastCol, Integer DestCol, Integer aColCount,
                                        const TSheetInfo& SheetInfo, TSheet* dSheet)
{
    FVersion++;
    if (!FDgContainer || !FRecordCache.Anchor) return;
    aRowCount = std::max(aRowCount, 0);
    aColCount = std::max(aColCount, 0);
    const Integer rows = LastRow - FirstRow + 1, cols = LastCol - FirstCol + 1;
    // A copy of rows takes whole rows, a copy of columns whole columns.
    if (aRowCount > 0) CheckCanCopy(FirstRow, LastRow, 0, EscherMaxCol);
    if (aColCount > 0) CheckCanCopy(0, EscherMaxRow, FirstCol, LastCol);

    TCoordsScope scope(FRecordCache, dSheet);
    ArrangeInsertRowsAndCols(DestRow, aRowCount > 0 ? rows * aRowCount : 0, DestCol,
                             aColCount > 0 ? cols * aColCount : 0, SheetInfo, dSheet);
    FRecordCache.Coords = scope.Coords();  // the insertion handed its own back
    if (aRowCount > 0) {
        // An insertion at or before the source pushes the source down. Rows 5 to 7 copied twice to
        // row 2 insert 6 rows, so the source now starts at 11; the offsets are -9 and -6, which
        // fill rows 2 to 4 and 5 to 7.
        const Integer src = DestRow <= FirstRow ? FirstRow + rows * aRowCount : FirstRow;
        for (Integer k = 0; k < aRowCount; k++)
            CopyRows(src, src + rows - 1, DestRow + k * rows - src, 0, EscherMaxCol, 0, dSheet);
    }
    if (aColCount > 0) {
        const Integer src = DestCol <= FirstCol ? FirstCol + cols * aColCount : FirstCol;
        for (Integer k = 0; k < aColCount; k++)
            CopyRows(0, EscherMaxRow, 0, src, src + cols - 1, DestCol + k * cols - src, dSheet);
    }
}

void TDrawing::ArrangeCopySheet(const TSheetInfo& SheetInfo)
{
    if (!FDgContainer || !FRecordCache.Obj) return;
    const TEscherObjCache& objs = *FRecordCache.Obj;
    for (Integer i = 0; i < objs.Count(); i++)
        if (TBaseClientData* d = objs[i]->ClientData()) d->ArrangeCopySheet(SheetInfo);
}

// Replaces this drawing with a copy of Source. The old content is cleared before the check, so a
// refused copy leaves this drawing empty.
void TDrawing::CopyFrom(const TDrawing& Source, TSheet* dSheet)
{
    FVersion++;
    Clear();
    if (!Source.FDgContainer) return;
    Source.CheckCanCopy();
    // The caches have to exist before CopyTo, which is given this drawing's cache for the new
    // records.
    if (Source.FRecordCache.Anchor) FRecordCache.CreateCaches();
    Source.FDgContainer->ClearCopiedTo();
    TCoordsScope scope(FRecordCache, dSheet);
    std::unique_ptr<TEscherRecord> copy = TEscherRecord::CopyTo(Source.FDgContainer.get(), &FRecordCache, 0, 0, dSheet);
    FDgContainer.reset(static_cast<TEscherContainerRecord*>(copy.release()));
    if (FRecordCache.Shape) FRecordCache.Shape->Sort();
    // The larger rule id is kept, so the maximum never falls below one used in the source.
    if (FRecordCache.Solver && Source.FRecordCache.Solver)
        FRecordCache.Solver->MaxRuleId = std::max(FRecordCache.Solver->MaxRuleId, Source.FRecordCache.Solver->MaxRuleId);
    FRecordCache.MaxObjId = Source.FRecordCache.MaxObjId;
    FDrawingGroup->AddDwg();
}

// First half of a pair: call it before row heights or column widths change and RestoreObjectCoords
// after. Each call builds its own sums from the sheet, so the restore works with the new sizes.
void TDrawing::SaveObjectCoords(TSheet* dSheet)
{
    if (!FDgContainer || !FRecordCache.Anchor) return;
    TCoordsScope scope(FRecordCache, dSheet);
    const TEscherAnchorCache& anchors = *FRecordCache.Anchor;
    for (Integer i = 0; i < anchors.Count(); i++) anchors[i]->SaveObjectCoords(scope.Coords());
}

void TDrawing::RestoreObjectCoords(TSheet* dSheet)
{
    FVersion++;
    if (!FDgContainer || !FRecordCache.Anchor) return;
    TCoordsScope scope(FRecordCache, dSheet);
    const TEscherAnchorCache& anchors = *FRecordCache.Anchor;
    for (Integer i = 0; i < anchors.Count(); i++) anchors[i]->RestoreObjectCoords(scope.Coords());
}
