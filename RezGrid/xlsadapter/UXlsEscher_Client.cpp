/*
 * Makes the client data objects for drawing shapes, tells which record starts each kind, and lets
 * a sheet drawing reach the charts embedded in it. Charts are found by walking the drawing's
 * object cache and casting the client data to DUzObj, so text boxes and entries without data drop
 * out. The kept-picture calls of TDrawing all go through one shared walk, which can be narrowed to
 * a single top-level shape.
 */
#include "UXlsEscher_Client.h"

#include "UXlsChart.h"
#include "UXlsClientData.h"
#include "UXlsEscher.h"

std::unique_ptr<TBaseClientData> NewClientData(TClientKind Kind)
{
    if (Kind == TClientKind::TXO) return std::make_unique<TTXO>();
    return std::make_unique<DUzObj>();
}

bool IsClientRecord(TClientKind Kind, const TBaseRecord& R)
{
    // typeid asks for the exact class, so a record of a class derived from TObjRecord would not
    // match.
    if (Kind == TClientKind::Obj) return typeid(R) == typeid(TObjRecord);
    if (Kind == TClientKind::TXO) return typeid(R) == typeid(TTXORecord);
    return false;
}

std::unique_ptr<TBaseClientData> NewPictureObj(Word& MaxObjId)
{
    return std::make_unique<DUzObj>(MaxObjId);
}

std::unique_ptr<TBaseClientData> NewCommentObj(Word& MaxObjId)
{
    return std::make_unique<DUzObj>(MaxObjId, 0);
}

std::unique_ptr<TBaseClientData> NewTextObj()
{
    return std::make_unique<TTXO>(0);
}

bool IsCommentObj(const TBaseClientData* Data)
{
    const auto* obj = dynamic_cast<const DUzObj*>(Data);
    return obj && obj->ObjType() == ObjTypeComment;
}

bool HasEmbeddedOle(const TBaseClientData* Data)
{
    const auto* obj = dynamic_cast<const DUzObj*>(Data);
    return obj && obj->IsEmbeddedOle();
}

std::vector<TWbChart*> TDrawing::EmbeddedCharts() const
{
    std::vector<TWbChart*> out;
    if (!FDgContainer || !FRecordCache.Obj) return out;
    const TEscherObjCache& objs = *FRecordCache.Obj;
    for (Integer i = 0; i < objs.Count(); i++)
        if (const auto* obj = dynamic_cast<const DUzObj*>(objs[i]->ClientData()); obj && obj->Chart())
            out.push_back(obj->Chart());
    return out;
}

// ---- Embedded charts' own drawings ----------------------------------------------------

namespace {
// With Shape null the walk takes in all charts; otherwise only those whose FindRoot is that very
// record. A drawing without an object cache has nothing to visit.
template <class F>
void ForEachChart(const TEscherDwgCache& Cache, F&& Do, const TEscherRecord* Shape = nullptr)
{
    if (!Cache.Obj) return;
    const TEscherObjCache& objs = *Cache.Obj;
    for (Integer i = 0; i < objs.Count(); i++)
        if (auto* obj = dynamic_cast<const DUzObj*>(objs[i]->ClientData()); obj && obj->Chart())
            if (!Shape || objs[i]->FindRoot() == Shape) Do(*obj->Chart());
}
}  // namespace

bool TDrawing::FindKeptPictures(TEscherBStoreRecord* Store)
{
    bool all = true;
    // The call stands left of && so that the remaining charts are still scanned after one has
    // returned false.
    ForEachChart(FRecordCache, [&](TWbChart& Chart) { all = Chart.FindKeptPictures(Store) && all; });
    return all;
}

void TDrawing::ReleaseKeptPictures()
{
    ForEachChart(FRecordCache, [](TWbChart& Chart) { Chart.ReleaseKeptPictures(); });
}

void TDrawing::ReleaseKeptPictures(const TEscherRecord* Shape)
{
    ForEachChart(FRecordCache, [](TWbChart& Chart) { Chart.ReleaseKeptPictures(); }, Shape);
}
