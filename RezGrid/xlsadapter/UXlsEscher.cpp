/*
 * Keeps the workbook's drawing group as one tree of records, read from and written to a run of
 * MSODRAWINGGROUP records. The records share a cache, through which the later steps reach the
 * cluster table and picture store without searching the tree. Loading fills the tree, while
 * EnsureDwgGroup builds or completes it in memory. AddDwg needs the cluster table in place, and
 * dropping pictures has an effect only after AfterSheetsLoaded reported all picture numbers known.
 */
#include "UXlsEscher.h"

#include "UEscherOtherRecords.h"

TDrawingGroup::~TDrawingGroup()
{
    // Members are destroyed in reverse order, so without this the caches would go before the tree
    // whose records hold pointers to them.
    Clear();
}

void TDrawingGroup::Clear()
{
    FAllPicturesKnown = false;
    FDggContainer.reset();
    FRecordCache = TEscherDwgGroupCache();
}

void TDrawingGroup::LoadFromStream(TStream& DataStream, std::unique_ptr<TDrawingGroupRecord> First)
{
    // A group loads once; Clear must come before another load.
    if (FDggContainer) throw EExcelException(ErrExcelInvalid);
    std::unique_ptr<TBaseRecord> current = std::move(First);
    const TBaseRecord* rec = current.get();
    Integer pos = 0;
    Byte h[8];
    ReadMem(rec, pos, 8, h);
    const TEscherRecordHeader header{GetWord(h, 0), GetWord(h, 2), static_cast<std::int32_t>(GetLongWord(h, 4))};
    // The low four bits mark a container: 0x000F passes, 0x0033 gives 3 and is refused.
    if ((header.Pre & 0x000F) != 0x000F) throw EExcelException(ErrLoadingEscher);
    FDggContainer = std::make_unique<TEscherContainerRecord>(header, &FRecordCache, &FDwgCache, nullptr);
    FDggContainer->Load(rec, pos);
    while (!FDggContainer->Loaded()) {
        Byte bh[4];
        if (DataStream.Read(bh, 4) != 4) throw EExcelException(ErrExcelInvalid);
        const TRecordHeader next{GetWord(bh, 0), GetWord(bh, 2)};
        if (next.Id != xlr::MSODRAWINGGROUP_) throw EExcelException(ErrExcelInvalid);
        // The assignment frees the previous record, so rec must be taken again, and reading
        // restarts at byte 0 of the new one.
        current = LoadRecord(DataStream, next);
        rec = current.get();
        pos = 0;
        FDggContainer->Load(rec, pos);
    }
}

void TDrawingGroup::SaveToStream(TStream& DataStream)
{
    if (!FDggContainer) return;
    // Breaks are planned from the stream's current position, so nothing may be written between
    // here and the save below.
    TBreakList breaks(static_cast<std::int32_t>(DataStream.Position()));
    std::int32_t nextPos = 0, realSize = 0, nextDwg = xlr::MSODRAWINGGROUP_;
    FDggContainer->SplitRecords(nextPos, realSize, nextDwg, &breaks);
    breaks.Add(0, nextPos);
    FDggContainer->SaveToStream(DataStream, breaks);
}

Int64 TDrawingGroup::TotalSize() const
{
    if (!FDggContainer) return 0;
    std::int32_t nextPos = 0, realSize = 0, nextDwg = xlr::MSODRAWINGGROUP_;
    // Same starting values as in SaveToStream, so that the size counts the same record splits.
    FDggContainer->SplitRecords(nextPos, realSize, nextDwg, nullptr);
    return realSize;
}

void TDrawingGroup::EnsureDwgGroup()
{
    if (!FDggContainer)
        FDggContainer = std::make_unique<TEscherContainerRecord>(TEscherRecordHeader{0x000F, esc::DggContainer, 0},
                                                                 &FRecordCache, &FDwgCache, nullptr);
    TEscherContainerRecord* root = FDggContainer.get();
    // Each child is added only when missing, so repeated calls and loaded groups are fine.
    if (!root->FindRec<TEscherDggRecord>())
        root->AddChild(std::make_unique<TEscherDggRecord>(&FRecordCache, &FDwgCache, root));
    if (!root->FindRec<TEscherBStoreRecord>()) {
        // Instance 0: the entry count, written again on each save.
        auto store = std::make_unique<TEscherBStoreRecord>(TEscherRecordHeader{0x000F, esc::BStoreContainer, 0},
                                                           &FRecordCache, &FDwgCache, root);
        // Nothing can name an entry of a new store by its place yet.
        store->SortEntries();
        root->AddChild(std::move(store));
    }
    if (!root->FindRec<TEscherOPTRecord>()) {
        auto opt = std::make_unique<TEscherOPTRecord>(TEscherRecordHeader{0x0033, esc::Opt, 18}, &FRecordCache,
                                                      &FDwgCache, root);
        opt->ClearData();
        const std::pair<Word, std::uint32_t> props[] = {
            {0x00BF, 0x00080008}, {0x0181, 0x08000009}, {0x01C0, 0x08000040}};
        // Six bytes a property, id then value: the third has its id at 12 and its value at 14 to
        // 17, filling the 18 bytes.
        for (int i = 0; i < 3; i++) {
            SetWord(opt->Data, 6 * i, props[i].first);
            SetLongWord(opt->Data, 6 * i + 2, props[i].second);
        }
        root->AddChild(std::move(opt));
    }
    if (!root->FindRec<TEscherSplitMenuRecord>()) {
        auto menu = std::make_unique<TEscherSplitMenuRecord>(TEscherRecordHeader{0x0040, esc::SplitMenuColors, 16},
                                                             &FRecordCache, &FDwgCache, root);
        menu->ClearData();
        const std::uint32_t colours[] = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};
        for (int i = 0; i < 4; i++) SetLongWord(menu->Data, 4 * i, colours[i]);
        root->AddChild(std::move(menu));
    }
    // Built in code: complete whatever the children.
    root->LoadedSize = root->Size = root->TotalSizeNoSplit() - 8;
}

void TDrawingGroup::AddDwg()
{
    if (!FRecordCache.Dgg) throw EExcelException(ErrLoadingEscher);
    FRecordCache.Dgg->SetSavedDrawings(FRecordCache.Dgg->SavedDrawings() + 1);
}

void TDrawingGroup::AfterSheetsLoaded(bool AllKnown)
{
    // Stored before the early return, since DropUnusedPictures depends on it even when false.
    FAllPicturesKnown = AllKnown;
    TEscherBStoreRecord* store = FRecordCache.BStore;
    if (!store || !AllKnown) return;
    store->SortEntries();
    store->FixRefCounts();
}

void TDrawingGroup::DropUnusedPictures()
{
    TEscherBStoreRecord* store = FRecordCache.BStore;
    if (!store || !FAllPicturesKnown) return;
    store->DropUnused();
}
