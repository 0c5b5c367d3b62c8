// Picture entries: the blip store, its entries with their reference counts,
// and the property tables' references to them.
#include <algorithm>
#include <cstring>

#include "UEscherGraphToBSE.h"
#include "UEscherRecords.h"

// ---- TEscherBStoreRecord --------------------------------------------------------------

TEscherBStoreRecord::TEscherBStoreRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                         TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherContainerRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    // The check comes before the assignment, and a constructor that throws does not run its own
    // class's destructor, so the store already registered keeps its place in the cache.
    if (DwgGroupCache->BStore) throw EExcelException(ErrBStroreDuplicated);
    DwgGroupCache->BStore = this;
}

TEscherBStoreRecord::~TEscherBStoreRecord()
{
    // Each entry's destructor casts Parent back to this class and erases itself from FIndex. Left
    // to the base destructor, the entries would go after FIndex was destroyed and the cast would
    // no longer find a store.
    ClearChildren();
    if (DwgGroupCache->BStore == this) DwgGroupCache->BStore = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherBStoreRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                   TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                   TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherBStoreRecord>(H, G, D, P);
}

// Once an entry was added or removed, the record instance is rebuilt from the entry count, cut to
// 12 bits: 3 entries give a Pre of 0x003F.
void TEscherBStoreRecord::SaveToStream(TStream& Stream, TBreakList& BreakList)
{
    // Numbers the entries from 1 in their present order. The property tables copy BlipIndex into
    // their data in their own SaveToStream, so the store has to be saved before them, or they
    // write outdated numbers.
    for (Integer i = 0; i < EntryCount(); i++)
        if (auto* b = dynamic_cast<TEscherBSERecord*>(FContainedRecords[i])) b->BlipIndex = i + 1;
    // A store as read keeps its instance: writers do not agree on it.
    if (FCountChanged) Pre = static_cast<Word>(((EntryCount() & 0x0FFF) << 4) | 0x000F);
    TEscherContainerRecord::SaveToStream(Stream, BreakList);
}

// Index counts from 1, as the property tables do, so 0 is refused like a number past the end, and
// so is a child that is not a picture entry. AddRef and Release by number rely on these checks.
TEscherBSERecord* TEscherBStoreRecord::Entry(Integer Index) const
{
    if (Index < 1 || Index > EntryCount()) throw EExcelException(ErrExcelInvalid);
    auto* b = dynamic_cast<TEscherBSERecord*>(FContainedRecords[Index - 1]);
    if (!b) throw EExcelException(ErrExcelInvalid);
    return b;
}

void TEscherBStoreRecord::AddRef(Integer Index)
{
    Entry(Index)->AddRef();
}

void TEscherBStoreRecord::Release(Integer Index)
{
    TEscherBSERecord::Release(Entry(Index));
}

TEscherBStoreRecord::TKey TEscherBStoreRecord::KeyOf(const TEscherBSERecord& Bse)
{
    TKey k{Bse.Size, {}};
    if (Bse.HasUid()) std::memcpy(k.Uid.data(), Bse.Data.data() + bse::Uid, 16);
    return k;
}

// Two pictures count as equal when record size and UID agree; the picture bytes are not compared.
// A picture without a UID finds no match, so AddOrShare gives it an entry of its own.
TEscherBSERecord* TEscherBStoreRecord::FindEqual(const TEscherBSERecord& Bse)
{
    // Entries come in by loading too; the index catches up when it has fallen behind.
    if (!FIndexed || static_cast<Integer>(FIndex.size()) != EntryCount()) {
        // The index holds one item per child, so a size that differs from EntryCount shows that
        // children came or went without it. A child of another class gets a null item, which the
        // search below skips.
        FIndex.clear();
        for (Integer i = 0; i < EntryCount(); i++)
            if (auto* b = dynamic_cast<TEscherBSERecord*>(FContainedRecords[i])) FIndex.emplace(KeyOf(*b), b);
            else FIndex.emplace(TKey{-1, {}}, nullptr);  // keeps the sizes comparable
        FIndexed = true;
    }
    if (!Bse.HasUid()) return nullptr;
    auto [first, last] = FIndex.equal_range(KeyOf(Bse));
    for (auto it = first; it != last; ++it)
        if (it->second && it->second->HasUid()) return it->second;
    return nullptr;
}

// Takes ownership of Bse. On a match the new entry is destroyed and the existing one returned;
// either way the result belongs to the store. No reference is counted here: AddImg and ChangeRef
// do that.
TEscherBSERecord* TEscherBStoreRecord::AddOrShare(std::unique_ptr<TEscherBSERecord> Bse)
{
    if (TEscherBSERecord* existing = FindEqual(*Bse)) return existing;
    Bse->Parent = this;
    TEscherBSERecord* added;
    if (FOrdered) {
        Integer index = 0;
        // A sorted store stays sorted because the entry goes in at the place found for it. Entries
        // behind it move up by one, which the property tables survive because they hold pointers
        // and take their numbers only when saving.
        FContainedRecords.Find(*Bse, index);
        added = static_cast<TEscherBSERecord*>(FContainedRecords.Insert(index, std::move(Bse)));
    } else {
        added = static_cast<TEscherBSERecord*>(FContainedRecords.Add(std::move(Bse)));
    }
    // Adding the item here keeps FIndex as long as the list, so the next FindEqual needs no
    // rebuild.
    FIndex.emplace(KeyOf(*added), added);
    FCountChanged = true;
    // A store created in code is complete whatever its children.
    LoadedSize = Size = TotalSizeNoSplit() - 8;
    return added;
}

void TEscherBStoreRecord::SortEntries()
{
    FContainedRecords.Sort();
    FOrdered = true;
}

// Raises stored counts but does not lower them: a stored 1 with 3 users becomes 3, a stored 5 with
// 3 users stays 5. DropUnused, in contrast, sets the count to the number of users exactly.
void TEscherBStoreRecord::FixRefCounts()
{
    for (Integer i = 0; i < EntryCount(); i++)
        if (auto* b = dynamic_cast<TEscherBSERecord*>(FContainedRecords[i]))
            if (b->Users > 0 && b->References() < static_cast<std::uint32_t>(b->Users))
                SetLongWord(b->Data, bse::RefCount, static_cast<std::uint32_t>(b->Users));
}

void TEscherBStoreRecord::DropUnused()
{
    // Runs from the end so that removing an entry does not shift those still to be visited.
    // Entries too short to hold a reference count are left alone.
    for (Integer i = EntryCount() - 1; i >= 0; i--) {
        auto* b = dynamic_cast<TEscherBSERecord*>(FContainedRecords[i]);
        if (!b || b->Data.size() < bse::RefCount + 4u) continue;
        if (b->Users > 0)
            SetLongWord(b->Data, bse::RefCount, static_cast<std::uint32_t>(b->Users));
        else
            RemoveEntry(b);
    }
}

void TEscherBStoreRecord::Forget(TEscherBSERecord* Bse)
{
    // Compares pointers instead of keys. The entry's destructor falls back on this when the key
    // made from its present data no longer leads to its item, which would otherwise stay behind
    // pointing at a destroyed entry.
    for (auto it = FIndex.begin(); it != FIndex.end(); ++it)
        if (it->second == Bse) {
            // Usually found at once through its key.
            FIndex.erase(it);
            return;
        }
}

void TEscherBStoreRecord::RemoveEntry(TEscherBSERecord* Bse)
{
    // The entry must be a child of this store. Deleting it runs its destructor, which also takes
    // it out of FIndex, so the caller's pointer must not be used afterwards.
    const Integer i = FContainedRecords.IndexOf(Bse);
    if (i < 0) throw EExcelException(ErrInternal);
    FContainedRecords.Delete(i);
    FCountChanged = true;
    LoadedSize = Size = TotalSizeNoSplit() - 8;
}

// ---- TEscherBSERecord ---------------------------------------------------------------------

TEscherBSERecord::~TEscherBSERecord()
{
    if (auto* store = dynamic_cast<TEscherBStoreRecord*>(Parent)) {
        auto [first, last] = store->FIndex.equal_range(TEscherBStoreRecord::KeyOf(*this));
        for (auto it = first; it != last; ++it)
            if (it->second == this) {
                store->FIndex.erase(it);
                return;
            }
        store->Forget(this);
    }
}

std::unique_ptr<TEscherRecord> TEscherBSERecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherBSERecord>(H, G, D, P);
}

// Orders by record size, then by the 16 UID bytes, the same fields KeyOf uses. A byte missing from
// short data counts as -1 and so sorts before a zero byte.
int TEscherBSERecord::CompareRec(const TEscherRecord& Other) const
{
    if (Size != Other.Size) return Size < Other.Size ? -1 : 1;
    const auto* o = dynamic_cast<const TEscherBSERecord*>(&Other);
    if (!o) return 0;
    for (Integer i = bse::Uid; i < bse::Uid + 16; i++) {
        const int a = i < static_cast<Integer>(Data.size()) ? Data[i] : -1;
        const int b = i < static_cast<Integer>(o->Data.size()) ? o->Data[i] : -1;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

std::uint32_t TEscherBSERecord::References() const
{
    return Data.size() >= bse::RefCount + 4u ? GetLongWord(Data, bse::RefCount) : 0;
}

void TEscherBSERecord::AddRef()
{
    if (Data.size() < bse::RefCount + 4u) throw EExcelException(ErrExcelInvalid);
    SetLongWord(Data, bse::RefCount, References() + 1);
}

// A caller that holds the entry in its FBlipList lowers Users first; otherwise the entry looks
// used and stays. With a stored count of 1 and one user left, the stored count drops to 0 but the
// entry remains. On return Bse may be destroyed.
void TEscherBSERecord::Release(TEscherBSERecord* Bse)
{
    if (!Bse) return;
    if (Bse->References() > 0) SetLongWord(Bse->Data, bse::RefCount, Bse->References() - 1);
    // A count too low in the file must not free a picture still in use.
    if (Bse->References() > 0 || Bse->Users > 0) return;
    TEscherBStoreRecord* store = Bse->DwgGroupCache->BStore;
    if (store && Bse->Parent == store) store->RemoveEntry(Bse);
}

void TEscherBSERecord::CopyFromData(const Byte* EntryHeader, const TEscherRecordHeader& BlipHeader,
                                    const std::string& Bytes)
{
    // Size must be set beforehand. The 44 bytes are the entry header and the 8-byte blip header,
    // so 1000 picture bytes need a Size of 1044. EntryHeader must point to at least
    // bse::HeaderSize bytes.
    if (static_cast<Int64>(Bytes.size()) + 44 != Size) throw EExcelException(ErrInternal);
    Byte h[8];
    SetWord(h, 0, BlipHeader.Pre);
    SetWord(h, 2, BlipHeader.Id);
    SetLongWord(h, 4, static_cast<std::uint32_t>(BlipHeader.Size));
    // In place: the record already holds Size bytes, and a picture is large.
    Data.resize(static_cast<size_t>(Size));
    std::memcpy(Data.data(), EntryHeader, bse::HeaderSize);
    std::memcpy(Data.data() + bse::HeaderSize, h, 8);
    if (!Bytes.empty()) std::memcpy(Data.data() + bse::HeaderSize + 8, Bytes.data(), Bytes.size());
    LoadedSize = Size;
}

namespace {

// The 14-byte file header of a device-independent bitmap: "BM", the file
// size, and where the pixels start (after info header and colour table).
void WriteBitmapFileHeader(TStream& Stream, const Byte* Dib, Int64 DibSize)
{
    Int64 infoSize = DibSize >= 4 ? GetLongWord({Dib, static_cast<size_t>(DibSize)}, 0) : 0;
    Int64 palette = 0;
    if (infoSize == 12 && DibSize >= 12) {  // core header: 3-byte colours
        const Word bits = GetWord({Dib, static_cast<size_t>(DibSize)}, 10);
        if (bits <= 8) palette = (Int64(1) << bits) * 3;
    } else if (infoSize >= 40 && DibSize >= 40) {
        const std::span<const Byte> d{Dib, static_cast<size_t>(DibSize)};
        const Word bits = GetWord(d, 14);
        const std::uint32_t compression = GetLongWord(d, 16);
        const std::uint32_t used = GetLongWord(d, 32);
        if (used != 0) palette = Int64(used) * 4;
        else if (bits <= 8) palette = (Int64(1) << bits) * 4;
        // A 40-byte info header is followed by separate colour masks: three of 4 bytes for
        // compression 3, four for compression 6. Longer headers contain the masks themselves, so
        // nothing is added for them.
        if (infoSize == 40 && (compression == 3 || compression == 6)) palette += compression == 3 ? 12 : 16;
    }
    const Int64 fileSize = 14 + DibSize;
    // With a 40-byte header, 8 bits and no colour count given, the pixels start at 14 + 40 + 256 *
    // 4 = 1078; with 24 bits, at 54. The minimum keeps an oversized colour count from pointing
    // past the end of the file.
    const Int64 offset = std::min(fileSize, 14 + infoSize + palette);
    Byte h[14] = {'B', 'M'};
    SetLongWord(h, 2, static_cast<std::uint32_t>(fileSize));
    SetLongWord(h, 10, static_cast<std::uint32_t>(offset));
    if (Stream.Write(h, 14) != 14) throw EExcelException(ErrCantWrite);
}

}  // namespace

void TEscherBSERecord::SaveGraphicToStream(TStream& Stream, TXlsImgTypes& DataType) const
{
    if (Data.empty()) throw EExcelException(ErrChangingEscher);
    switch (Data[bse::WinType]) {
    case 2: DataType = xli_Emf; break;
    case 3: DataType = xli_Wmf; break;
    case 5: DataType = xli_Jpeg; break;
    case 6: DataType = xli_Png; break;
    case 7: DataType = xli_Bmp; break;
    default: DataType = xli_Unknown;
    }
    const bool tagged = DataType == xli_Jpeg || DataType == xli_Png || DataType == xli_Bmp;
    // Counted from the end of the entry header, the picture starts after the 8-byte blip header, a
    // 16-byte UID and, for bitmap formats, one tag byte: 25 bytes, or 41 with a second UID. Other
    // types start after 24.
    Int64 start = bse::HeaderSize + 8 + 16 + (tagged ? 1 : 0);
    if (static_cast<Int64>(Data.size()) < start) throw EExcelException(ErrChangingEscher);
    // An odd instance marks a second UID in front of the picture bytes.
    const Word instance = GetWord(Data, bse::HeaderSize) >> 4;
    if (tagged && (instance & 1)) start += 16;
    if (static_cast<Int64>(Data.size()) < start) throw EExcelException(ErrChangingEscher);
    const Byte* pic = Data.data() + start;
    const Int64 n = static_cast<Int64>(Data.size()) - start;
    // A bitmap is stored without its file header, so one is made and written first.
    if (DataType == xli_Bmp) WriteBitmapFileHeader(Stream, pic, n);
    if (n > 0 && Stream.Write(pic, n) != n) throw EExcelException(ErrCantWrite);
}

// ---- TEscherOPTRecord ---------------------------------------------------------------------

TEscherOPTRecord::TEscherOPTRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                   TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent)
    : TEscherDataRecord(Header, aDwgGroupCache, aDwgCache, aParent)
{
    if (auto* sp = dynamic_cast<TEscherSpContainerRecord*>(Parent)) sp->Opt = this;
}

TEscherOPTRecord::~TEscherOPTRecord()
{
    if (auto* sp = dynamic_cast<TEscherSpContainerRecord*>(Parent); sp && sp->Opt == this) sp->Opt = nullptr;
    if (DwgCache->Destroying) return;
    if (DwgCache->Blip && !FBlipList.empty()) DwgCache->Blip->Remove(this);
    // A picture listed twice was counted twice in Users, so the first round leaves one user and
    // the entry survives until the second round has dealt with it.
    for (TEscherBSERecord* b : FBlipList) {
        b->Users--;
        TEscherBSERecord::Release(b);
    }
}

std::unique_ptr<TEscherRecord> TEscherOPTRecord::NewOfSameClass(const TEscherRecordHeader& H,
                                                                TEscherDwgGroupCache* G, TEscherDwgCache* D,
                                                                TEscherContainerRecord* P) const
{
    return std::make_unique<TEscherOPTRecord>(H, G, D, P);
}

void TEscherOPTRecord::AfterCreate()
{
    // Scan uses DwgCache->Blip without testing it, so this check has to stay in front.
    if (DwgCache->Blip) Scan();
}

void TEscherOPTRecord::Scan()
{
    // The instance gives the number of 6-byte properties, each a 2-byte id with flags and a 4-byte
    // value. Data of complex properties follows the table in the same order.
    const Integer count = Instance();
    Int64 complex = 0;
    bool hasShapeName = false;
    for (Integer i = 0; i < count; i++) {
        const Int64 pos = 6 * Int64(i);
        if (pos + 6 > static_cast<Int64>(Data.size())) throw EExcelException(ErrLoadingEscher);
        const Word prop = GetWord(Data, pos);
        const std::uint32_t value = GetLongWord(Data, pos + 2);
        // Bit 0x4000 marks the value as a picture number, counted from 1. With bit 0x8000 set the
        // value is a byte length instead, so such a property is not taken as a picture.
        if (!(prop & 0x8000) && (prop & 0x4000)) {
            TEscherBStoreRecord* store = DwgGroupCache->BStore;
            if (!store || value == 0 || value > static_cast<std::uint32_t>(store->EntryCount()))
                throw EExcelException(ErrExcelInvalid);
            TEscherBSERecord* b = store->Entry(static_cast<Integer>(value));
            FBlipList.push_back(b);
            FBlipPositions.push_back(static_cast<std::int32_t>(pos + 2));
            b->Users++;
        }
        // The shape's name, or else the name its picture was added under
        // (the only one a picture added here carries).
        const Word id = prop & 0x3FFF;
        if ((prop & 0x8000) && (id == 0x0380 || (id == 0x0105 && !hasShapeName))) {
            // With 3 properties and 20 bytes of earlier complex data, this one starts at 18 + 20 =
            // 38. That is why the running total takes in a property's own length only after its
            // name was read.
            const Int64 start = 6 * Int64(count) + complex;
            // The length counts bytes including a closing zero character: 12 bytes hold 5
            // characters. The bounds check comes before the resize, so a false length does not
            // cause a huge allocation.
            const Int64 chars = value / 2 > 0 ? value / 2 - 1 : 0;
            if (start + 2 * chars > static_cast<Int64>(Data.size())) throw EExcelException(ErrLoadingEscher);
            FShapeName.resize(chars);
            for (Int64 c = 0; c < chars; c++) FShapeName[c] = static_cast<char16_t>(GetWord(Data, start + 2 * c));
            hasShapeName = hasShapeName || id == 0x0380;
        }
        if (prop & 0x8000) complex += value;
    }
    if (!FBlipList.empty()) DwgCache->Blip->Add(this);
}

std::unique_ptr<TEscherRecord> TEscherOPTRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                          Integer ColOfs, TSheet* dSheet)
{
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    auto* opt = static_cast<TEscherOPTRecord*>(copy.get());
    // The copy points to the same store entries. Each one gains a stored reference and a user, the
    // two counts the destructor takes back.
    opt->FBlipList = FBlipList;
    opt->FBlipPositions = FBlipPositions;
    opt->FShapeName = FShapeName;
    for (TEscherBSERecord* b : FBlipList) {
        b->AddRef();
        b->Users++;
    }
    if (!FBlipList.empty() && NewDwgCache->Blip) NewDwgCache->Blip->Add(opt);
    return copy;
}

void TEscherOPTRecord::SaveToStream(TStream& Stream, TBreakList& BreakList)
{
    // The two lists run in parallel: a picture and the offset of its number in Data. An entry
    // whose BlipIndex is still 0 has not been numbered, and the number in Data stays as it was.
    if (FBlipList.size() != FBlipPositions.size()) throw EExcelException(ErrInternal);
    for (size_t i = 0; i < FBlipList.size(); i++)
        if (FBlipList[i]->BlipIndex > 0) SetLongWord(Data, FBlipPositions[i], FBlipList[i]->BlipIndex);
    TEscherDataRecord::SaveToStream(Stream, BreakList);
}

void TEscherOPTRecord::CheckOnePicture() const
{
    if (FBlipList.size() != 1) throw EExcelException(ErrChangingEscher);
}

// The parameter Data hides the record's own Data. Only the stored count rises here; Users follows
// when Scan reads a property table naming the picture. The result counts from 0, while Entry
// counts from 1.
Integer TEscherOPTRecord::AddImg(const std::string& Data, TXlsImgTypes DataType)
{
    TEscherBStoreRecord* store = DwgGroupCache->BStore;
    Assert(store != nullptr, "BStore can't be nil");
    TEscherBSERecord* used = store->AddOrShare(ConvertGraphicToBSE(Data, DataType, DwgGroupCache, DwgCache));
    used->AddRef();
    return store->FContainedRecords.IndexOf(used);
}

void TEscherOPTRecord::ReplaceImg(const std::string& Data, TXlsImgTypes DataType)
{
    // Checked before the picture is converted, so a table without exactly one picture is refused
    // with the store unchanged.
    CheckOnePicture();
    TEscherBStoreRecord* store = DwgGroupCache->BStore;
    Assert(store != nullptr, "BStore can't be nil");
    ChangeRef(store->AddOrShare(ConvertGraphicToBSE(Data, DataType, DwgGroupCache, DwgCache)));
}

void TEscherOPTRecord::ChangeRef(TEscherBSERecord* Bse)
{
    CheckOnePicture();
    if (!Bse || Bse == FBlipList[0]) return;
    // AddRef comes first because it can throw, and nothing has changed by then. Taking the new
    // entry before releasing the old one leaves no moment without a picture; old may be destroyed
    // by the last call.
    Bse->AddRef();
    Bse->Users++;
    TEscherBSERecord* old = FBlipList[0];
    FBlipList[0] = Bse;
    old->Users--;
    TEscherBSERecord::Release(old);
}

void TEscherOPTRecord::GetImageFromStream(TStream& Stream, TXlsImgTypes& DataType) const
{
    CheckOnePicture();
    FBlipList[0]->SaveGraphicToStream(Stream, DataType);
}

Integer TEscherOPTRecord::Row() const
{
    // The position is that of the outermost shape, so a picture inside a group reports the group's
    // cell. Without such a root the result is 0.
    auto* root = dynamic_cast<TEscherSpContainerRecord*>(const_cast<TEscherOPTRecord*>(this)->FindRoot());
    return root ? root->Row() : 0;
}

Integer TEscherOPTRecord::Col() const
{
    auto* root = dynamic_cast<TEscherSpContainerRecord*>(const_cast<TEscherOPTRecord*>(this)->FindRoot());
    return root ? root->Col() : 0;
}
