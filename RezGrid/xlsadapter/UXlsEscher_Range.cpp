// A sheet drawing cut down to some of its shapes, for the range save: the
// comment boxes of the notes that go with the range.
#include <algorithm>
#include <optional>

#include "UXlsEscher.h"

namespace {

// Takes every top-level shape not in Keep (the group's own shape, the first,
// always stays) and the solver rules out of the tree, and the shape count in
// the drawing record down to what is left; the destructor puts everything
// back where it was.
class TShapesAside {
public:
    TShapesAside(TEscherContainerRecord& Root, TEscherSpgrContainerRecord& Patriarch, TEscherDgRecord* Dg,
                 const std::vector<TEscherRecord*>& Keep)
        : FRoot(Root), FPatriarch(Patriarch), FDg(Dg)
    {
        TEscherRecordList& shapes = Patriarch.FContainedRecords;
        for (Integer i = shapes.Count() - 1; i >= 1; i--)
            if (std::find(Keep.begin(), Keep.end(), shapes[i]) == Keep.end())
                FShapes.emplace_back(i, shapes.Extract(i));
        for (Integer i = Root.FContainedRecords.Count() - 1; i >= 0; i--)
            if (dynamic_cast<TEscherSolverContainerRecord*>(Root.FContainedRecords[i]))
                FRootItems.emplace_back(i, Root.FContainedRecords.Extract(i));
        if (FDg && FDg->Loaded() && FDg->Data.size() >= 4) {
            FCount = GetLongWord(FDg->Data, 0);
            SetLongWord(FDg->Data, 0, static_cast<std::uint32_t>(shapes.Count()));
        }
    }
    ~TShapesAside()
    {
        // Taken from the back: put back from the front, each at its old place.
        for (auto it = FShapes.rbegin(); it != FShapes.rend(); ++it)
            FPatriarch.FContainedRecords.Insert(it->first, std::move(it->second));
        for (auto it = FRootItems.rbegin(); it != FRootItems.rend(); ++it)
            FRoot.FContainedRecords.Insert(it->first, std::move(it->second));
        if (FCount) SetLongWord(FDg->Data, 0, *FCount);
    }
    TShapesAside(const TShapesAside&) = delete;
    TShapesAside& operator=(const TShapesAside&) = delete;

private:
    TEscherContainerRecord& FRoot;
    TEscherSpgrContainerRecord& FPatriarch;
    TEscherDgRecord* FDg;
    std::vector<std::pair<Integer, std::unique_ptr<TEscherRecord>>> FShapes, FRootItems;
    std::optional<std::uint32_t> FCount;
};

}  // namespace

void TDrawing::SaveShapesToStream(TStream& DataStream, const std::vector<TEscherRecord*>& Keep)
{
    if (Keep.empty() || !FDgContainer) return;
    if (!FRecordCache.Patriarch) throw EExcelException(ErrLoadingEscher);
    TShapesAside aside(*FDgContainer, *FRecordCache.Patriarch, FRecordCache.Dg, Keep);
    SaveToStream(DataStream);
}

Int64 TDrawing::ShapesSize(const std::vector<TEscherRecord*>& Keep)
{
    if (Keep.empty() || !FDgContainer) return 0;
    if (!FRecordCache.Patriarch) throw EExcelException(ErrLoadingEscher);
    TShapesAside aside(*FDgContainer, *FRecordCache.Patriarch, FRecordCache.Dg, Keep);
    return TotalSize();
}
