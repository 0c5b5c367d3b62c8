// The workbook's drawing group: the tree of drawing records kept in the
// globals' MSODRAWINGGROUP records (cluster table, blip store, defaults); and
// one sheet's drawing: its shapes, pictures and comment boxes.
#pragma once

#include <memory>
#include <vector>

#include "UEscherRecords.h"

class TSST;
class TWbChart;

class TDrawingGroup : public TObject {
public:
    TDrawingGroup() = default;
    ~TDrawingGroup() override;
    TDrawingGroup(const TDrawingGroup&) = delete;
    TDrawingGroup& operator=(const TDrawingGroup&) = delete;

    void Clear();
    // First is the MSODRAWINGGROUP record just read; the records that carry
    // the rest of the tree are read from DataStream.
    void LoadFromStream(TStream& DataStream, std::unique_ptr<TDrawingGroupRecord> First);
    void SaveToStream(TStream& DataStream);
    Int64 TotalSize() const;

    // Adds what a group needs before its first picture or comment.
    void EnsureDwgGroup();
    // Counts one more drawing.
    void AddDwg();
    // After the sheets loaded: when every picture number of every sheet is
    // known (AllKnown), the picture store sorted by size and digest
    // (renumbered on save), and no count below the shapes that use an entry.
    void AfterSheetsLoaded(bool AllKnown);
    // After sheets went: entries no remaining shape uses leave the store, the
    // others count their users. Nothing when some numbers are not known.
    void DropUnusedPictures();

    TEscherDwgGroupCache* GetRecordCache() { return &FRecordCache; }
    TEscherContainerRecord* Root() const { return FDggContainer.get(); }

private:
    std::unique_ptr<TEscherContainerRecord> FDggContainer;
    TEscherDwgGroupCache FRecordCache;
    TEscherDwgCache FDwgCache;  // the group's own: no caches
    bool FAllPicturesKnown = false;
};

class TDrawing : public TObject {
public:
    explicit TDrawing(TDrawingGroup* aDrawingGroup);
    ~TDrawing() override;
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;

    void Clear();
    bool HasDrawing() const { return FDgContainer != nullptr; }
    // First is the MSODRAWING record just read; the shapes' OBJ and TXO
    // records and the MSODRAWING records that follow are read from DataStream.
    void LoadFromStream(TStream& DataStream, std::unique_ptr<TDrawingRecord> First, TSST* SST);
    void SaveToStream(TStream& DataStream);
    Int64 TotalSize() const;
    // A range save's drawing: the group's own shape and the top-level shapes
    // in Keep, in drawing order; nothing when Keep is empty. The other shapes
    // and the solver rules stay in the drawing, only out of these bytes.
    void SaveShapesToStream(TStream& DataStream, const std::vector<TEscherRecord*>& Keep);
    Int64 ShapesSize(const std::vector<TEscherRecord*>& Keep);
    // A deep copy of another sheet's drawing, for a copied sheet.
    void CopyFrom(const TDrawing& Source, TSheet* dSheet);

    // Anchors are 0-based; FileName becomes the shape name.
    void AddImage(const std::string& Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                  TWbAnchorType Anchor, TSheet* dSheet);
    // A new comment box; its client data's object id is what a NOTE names.
    TEscherClientDataRecord* AddNewComment(const TImageProperties& Properties, TSheet* dSheet);

    // Pictures, counted from 0 in the order they joined the drawing.
    Integer DrawingCount() const;
    TClientAnchor GetAnchor(Integer Index) const;
    void SetAnchor(Integer Index, const TClientAnchor& Anchor, TSheet* dSheet);
    void GetDrawingFromStream(Integer Index, TStream& Stream, TXlsImgTypes& DataType) const;
    WideString GetDrawingName(Integer Index) const;
    Integer GetDrawingRow(Integer Index) const;
    // Empty data puts the 1x1 placeholder in.
    void AssignDrawing(Integer Index, const std::string& Data, TXlsImgTypes DataType);
    void DeleteImage(Integer Index);
    void ClearImage(Integer Index);

    // The client data whose object has this id; null when none.
    TEscherClientDataRecord* FindObjId(Word ObjId) const;
    // Removes the top-level shape Record belongs to (a note's comment box).
    void RemoveShapeOf(TEscherRecord* Record);

    // Rows and columns of this sheet (0-based); counts < 0 delete.
    void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                  const TSheetInfo& SheetInfo, TSheet* dSheet);
    void DeleteRows(Integer aRow, Integer aCount, const TSheetInfo& SheetInfo, TSheet* dSheet);
    void DeleteCols(Integer aCol, Integer aCount, const TSheetInfo& SheetInfo, TSheet* dSheet);
    void InsertAndCopyRowsAndCols(Integer FirstRow, Integer LastRow, Integer DestRow, Integer aRowCount,
                                  Integer FirstCol, Integer LastCol, Integer DestCol, Integer aColCount,
                                  const TSheetInfo& SheetInfo, TSheet* dSheet);
    void ArrangeCopySheet(const TSheetInfo& SheetInfo);
    // Raises "Can't copy OLE objects embedded on a sheet" when a copy of the
    // block (or, with no block, of the whole sheet) would meet one.
    void CheckCanCopy(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const;
    void CheckCanCopy() const;
    // The charts embedded in the drawing's objects.
    std::vector<TWbChart*> EmbeddedCharts() const;

    void SaveObjectCoords(TSheet* dSheet);
    void RestoreObjectCoords(TSheet* dSheet);
    // Picture numbers in the drawings of the embedded charts: found after
    // the workbook loaded (false when some cannot be), given back when the
    // drawing goes.
    bool FindKeptPictures(TEscherBStoreRecord* Store);
    void ReleaseKeptPictures();
    // Only the charts inside one top-level shape, which goes.
    void ReleaseKeptPictures(const TEscherRecord* Shape);

    TEscherContainerRecord* Root() const { return FDgContainer.get(); }
    const TEscherDwgCache& RecordCache() const { return FRecordCache; }
    // Rises whenever shapes may have come, gone or moved.
    std::uint64_t Version() const { return FVersion; }

private:
    void CreateBasicDrawingInfo();
    void EnsureDrawing();
    TEscherOPTRecord* Picture(Integer Index) const;  // asserts the index
    TEscherSpContainerRecord* AddShape(Word ShapePre, TSheet* dSheet);
    // Removes a top-level shape from the patriarch group and frees it.
    void RemoveTopShape(TEscherRecord* Shape);
    void CopyRows(Integer FirstRow, Integer LastRow, Integer RowOfs, Integer FirstCol, Integer LastCol,
                  Integer ColOfs, TSheet* dSheet);

    std::unique_ptr<TEscherContainerRecord> FDgContainer;
    TEscherDwgCache FRecordCache;
    TDrawingGroup* FDrawingGroup;  // borrowed
    mutable Integer FLastFound = -1;
    std::uint64_t FVersion = 0;
    // The break plan TotalSize measured in a save pass, for that pass's write.
    mutable std::unique_ptr<TBreakList> FPlan;
    mutable std::uint64_t FPlanPass = 0;
};

// Refuses anchors that do not fit their fields: rows 0..65,535, columns
// 0..255, offsets 0..1,024 across a column and 0..255 down a row.
void CheckImageProperties(const TImageProperties& Properties);

// The 1x1 white bitmap that stands for a cleared picture.
const std::string& EmptyBmp();
