#include "UXlsEscher_Kept.h"

#include <algorithm>
#include <map>

#include "Uxlsbaserecordlists.h"

namespace {

constexpr Word ObjRecordId = 0x005D;
constexpr Integer MaxDepth = 64;

// The drawing bytes of a record list as one run, with where each byte lives.
struct TDrawingBytes {
    std::vector<Byte> Bytes;
    std::vector<std::pair<TRecordData*, Integer>> Parts;  // data, first offset in Bytes

    void Append(TRecordData& Data)
    {
        Parts.emplace_back(&Data, static_cast<Integer>(Bytes.size()));
        Bytes.insert(Bytes.end(), Data.begin(), Data.end());
    }
    // The record data and offset in it of byte Pos.
    std::pair<TRecordData*, Integer> Where(Integer Pos) const
    {
        auto it = std::upper_bound(Parts.begin(), Parts.end(), Pos,
                                   [](Integer P, const auto& Part) { return P < Part.second; });
        --it;
        return {it->first, Pos - it->second};
    }
};

// Drawing bytes run on in the CONTINUE records of an MSODRAWING record and in
// those behind an object's OBJ record.
TDrawingBytes Collect(const TBaseRecordList& Records)
{
    TDrawingBytes d;
    for (Integer i = 0; i < Records.Count(); i++) {
        TBaseRecord* r = Records.Items(i);
        if (!r || (r->Id != xlr::MSODRAWING_ && r->Id != ObjRecordId)) continue;
        if (r->Id == xlr::MSODRAWING_) d.Append(r->Data);
        for (TBaseRecord* c = r->Continue(); c; c = c->Continue()) d.Append(c->Data);
    }
    return d;
}

struct TFound {
    Integer Pos;
    std::uint32_t Value;
};

// Walks the records in Bytes[Start, End); property tables' picture numbers go
// to Found. False when a record runs past its container.
bool Walk(const std::vector<Byte>& Bytes, Int64 Start, Int64 End, Integer Depth, std::vector<TFound>& Found)
{
    if (Depth > MaxDepth) return false;
    const std::span<const Byte> b(Bytes);
    Int64 pos = Start;
    while (pos < End) {
        if (pos + 8 > End) return false;
        const Word pre = GetWord(b, pos);
        const Word id = GetWord(b, pos + 2);
        const Int64 size = GetLongWord(b, pos + 4);
        const Int64 body = pos + 8;
        if (body + size > End) return false;
        if ((pre & 0x000F) == 0x000F) {
            if (!Walk(Bytes, body, body + size, Depth + 1, Found)) return false;
        } else if (id == esc::Opt) {
            const Int64 count = pre >> 4;
            if (6 * count > size) return false;
            for (Int64 i = 0; i < count; i++) {
                const Int64 p = body + 6 * i;
                const Word prop = GetWord(b, p);
                if ((prop & 0x8000) || !(prop & 0x4000)) continue;
                Found.push_back({static_cast<Integer>(p + 2), GetLongWord(b, p + 2)});
            }
        }
        pos = body + size;
    }
    return true;
}

}  // namespace

bool TKeptPictureRefs::Scan(const TBaseRecordList& Records, TEscherBStoreRecord* Store)
{
    Release();
    const TDrawingBytes d = Collect(Records);
    if (d.Bytes.empty()) return true;
    std::vector<TFound> found;
    if (!Walk(d.Bytes, 0, static_cast<Int64>(d.Bytes.size()), 0, found)) return false;
    for (const TFound& f : found) {
        if (f.Value == 0) continue;  // no picture
        if (!Store || f.Value > static_cast<std::uint32_t>(Store->EntryCount())) {
            // Only the users were taken: the file's counts hold the references.
            for (const TRef& r : FRefs) r.Entry->Users--;
            FRefs.clear();
            return false;
        }
        TRef ref{};
        for (Integer k = 0; k < 4; k++) {
            const auto [data, offset] = d.Where(f.Pos + k);
            ref.At[k] = {data, offset};
        }
        ref.Entry = Store->Entry(static_cast<Integer>(f.Value));
        ref.Entry->Users++;
        FRefs.push_back(ref);
    }
    return true;
}

void TKeptPictureRefs::CopyFrom(const TKeptPictureRefs& Source, const TBaseRecordList& SourceRecords,
                                const TBaseRecordList& CopyRecords)
{
    Release();
    if (Source.FRefs.empty()) return;
    // The copy holds the same records in the same order.
    std::map<const TRecordData*, TRecordData*> to;
    for (Integer i = 0; i < SourceRecords.Count() && i < CopyRecords.Count(); i++) {
        TBaseRecord* s = SourceRecords.Items(i);
        TBaseRecord* c = CopyRecords.Items(i);
        for (; s && c; s = s->Continue(), c = c->Continue()) to[&s->Data] = &c->Data;
    }
    for (const TRef& r : Source.FRefs) {
        TRef copy = r;
        bool mapped = true;
        for (TBytePos& at : copy.At) {
            auto it = to.find(at.Data);
            if (it == to.end()) mapped = false;
            else at.Data = it->second;
        }
        if (!mapped) continue;
        copy.Entry->AddRef();
        copy.Entry->Users++;
        FRefs.push_back(copy);
    }
}

void TKeptPictureRefs::Release()
{
    std::vector<TRef> refs;
    refs.swap(FRefs);
    for (const TRef& r : refs) {
        r.Entry->Users--;
        TEscherBSERecord::Release(r.Entry);
    }
}

void TKeptPictureRefs::Renumber() const
{
    for (const TRef& r : FRefs) {
        const std::uint32_t index = r.Entry->BlipIndex;
        if (index == 0) continue;  // the store was not saved
        for (Integer k = 0; k < 4; k++) (*r.At[k].Data)[r.At[k].Offset] = static_cast<Byte>(index >> (8 * k));
    }
}
