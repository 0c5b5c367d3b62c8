// The workbook's drawing group: the tree of drawing records kept in the
// globals' MSODRAWINGGROUP records (cluster table, blip store, defaults).
#pragma once

#include <memory>

#include "UEscherRecords.h"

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

    TEscherDwgGroupCache* GetRecordCache() { return &FRecordCache; }
    TEscherContainerRecord* Root() const { return FDggContainer.get(); }

private:
    std::unique_ptr<TEscherContainerRecord> FDggContainer;
    TEscherDwgGroupCache FRecordCache;
    TEscherDwgCache FDwgCache;  // the group's own: no caches
};
