// Building drawing-record bytes by hand, loading them as trees the way the
// drawing drivers do, and a client-data double that keeps its OBJ or TXO
// record as read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "RecordBytes.h"
#include "UEscherRecords.h"
#include "UXlsEscher.h"

namespace escher {

using recordbytes::Bytes;

// Builds drawing records from the inside out as byte strings, wraps them in BIFF records, parses
// them into a tree and writes a tree back. Atoms and containers share one 8-byte little-endian
// header whose size counts only what follows it, so children are finished before their container.
// TSheetTree::Load starts from one drawing record and pulls more from the stream whenever the tree
// waits for client data or needs more drawing bytes. SaveTree takes a tree's root and returns its
// bytes.
inline Bytes Header(Word Pre, Word Id, std::uint32_t Size)
{
    Bytes b(8);
    SetWord(b, 0, Pre);
    SetWord(b, 2, Id);
    SetLongWord(b, 4, Size);
    return b;
}

inline Bytes Atom(Word Pre, Word Id, const Bytes& Data)
{
    Bytes b = Header(Pre, Id, static_cast<std::uint32_t>(Data.size()));
    b.insert(b.end(), Data.begin(), Data.end());
    return b;
}

inline Bytes Container(Word Id, const std::vector<Bytes>& Children, Word Instance = 0)
{
    Bytes body;
    for (const Bytes& c : Children) body.insert(body.end(), c.begin(), c.end());
    // The low four bits 0xF mark a container and the instance sits above them: instance 1 gives
    // 0x1F.
    Bytes b = Header(static_cast<Word>(Instance << 4 | 0xF), Id, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Longs(std::initializer_list<std::uint32_t> Values)
{
    Bytes b;
    for (std::uint32_t v : Values)
        for (int i = 0; i < 4; i++) b.push_back(static_cast<Byte>(v >> (8 * i)));
    return b;
}

// Client data that keeps the record that starts it, the CONTINUE chain included.
class TKeepRecord : public TBaseClientData {
public:
    std::unique_ptr<TBaseRecord> Record;
    void Clear() override { Record.reset(); }
    std::unique_ptr<TBaseClientData> CopyTo() const override
    {
        auto c = std::make_unique<TKeepRecord>();
        c->Record = TBaseRecord::CopyTo(Record.get());
        return c;
    }
    void LoadFromStream(TStream&, std::unique_ptr<TBaseRecord> First, TSST*) override { Record = std::move(First); }
    void SaveToStream(TStream& S) override
    {
        if (Record) Record->SaveToStream(S, false);
    }
    Integer TotalSize() const override { return Record ? Record->TotalSize() : 0; }
    void ArrangeInsertRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}
    void ArrangeCopySheet(const TSheetInfo&) override {}
    // In an OBJ record this word is the object id; no record, or one with fewer than 8 bytes,
    // gives 0.
    Word GetId() const override { return Record && Record->Data.size() >= 8 ? GetWord(Record->Data, 6) : 0; }
};

// A BIFF record with Data, continued in CONTINUE records of the given sizes.
inline std::unique_ptr<TBaseRecord> Biff(Word Id, const Bytes& Data, std::vector<size_t> Cuts = {})
{
    size_t pos = 0;
    std::vector<Bytes> parts;
    // Each cut is an offset into Data where the next part starts, so cuts must ascend and stay
    // within Data: 10 bytes cut at {4, 7} give parts of 4, 3 and 3 bytes.
    for (size_t c : Cuts) {
        parts.emplace_back(Data.begin() + pos, Data.begin() + c);
        pos = c;
    }
    parts.emplace_back(Data.begin() + pos, Data.end());
    auto first = std::make_unique<TBaseRecord>(Id, parts[0]);
    TBaseRecord* tail = first.get();
    for (size_t i = 1; i < parts.size(); i++) {
        tail->AddContinue(std::make_unique<TContinueRecord>(xlr::CONTINUE, parts[i]));
        // Stepping to the record just added makes the next part hang from it, which keeps the
        // chain in order.
        tail = tail->Continue();
    }
    return first;
}

// One sheet drawing as a tree: the records of Stream from an MSODRAWING on,
// with client data read into TKeepRecord doubles.
struct TSheetTree {
    TEscherDwgCache Cache;
    std::unique_ptr<TEscherContainerRecord> Root;
    std::vector<std::unique_ptr<TBaseRecord>> Read;

    TSheetTree() { Cache.CreateCaches(); }
    ~TSheetTree()
    {
        // Set before Root goes, so the flag is already up while the tree's records are destroyed.
        Cache.Destroying = true;
        Root.reset();
    }

    static std::unique_ptr<TBaseRecord> Next(TStream& S)
    {
        Byte h[4];
        if (S.Read(h, 4) != 4) throw EExcelException(ErrExcelInvalid);
        return LoadRecord(S, {GetWord(h, 0), GetWord(h, 2)});
    }

    void Load(TEscherDwgGroupCache* Group, TStream& S, std::unique_ptr<TBaseRecord> First)
    {
        // Read owns the drawing records; when the vector grows only the pointers move, so rec
        // stays valid.
        Read.push_back(std::move(First));
        const TBaseRecord* rec = Read.back().get();
        Integer pos = 0;
        Byte h[8];
        ReadMem(rec, pos, 8, h);
        Root = std::make_unique<TEscherContainerRecord>(
            TEscherRecordHeader{GetWord(h, 0), GetWord(h, 2), static_cast<std::int32_t>(GetLongWord(h, 4))}, Group,
            &Cache, nullptr);
        Root->Load(rec, pos);
        while (true) {
            TClientKind kind;
            const bool waiting = Root->WaitingClientData(kind);
            // A tree with all its drawing bytes may still wait for the client data of its last
            // shape, so both are checked.
            if (Root->Loaded() && !waiting) break;
            if (waiting) {
                // Client data is a record of its own in the stream, so the drawing record must be
                // used up exactly here.
                if (rec->Continue() || pos != rec->DataSize()) throw EExcelException(ErrExcelInvalid);
                std::unique_ptr<TBaseRecord> r = Next(S);
                const Word want = kind == TClientKind::Obj ? 0x005D : 0x01B6;
                if (r->Id != want) throw EExcelException(ErrExcelInvalid);
                auto cd = std::make_unique<TKeepRecord>();
                cd->LoadFromStream(S, std::move(r), nullptr);
                Root->AssignClientData(std::move(cd));
                continue;
            }
            if (!(rec->Continue() == nullptr && pos >= rec->DataSize())) throw EExcelException(ErrExcelInvalid);
            Read.push_back(Next(S));
            if (Read.back()->Id != 0x00EC) throw EExcelException(ErrExcelInvalid);
            rec = Read.back().get();
            // A further MSODRAWING continues the same tree without a new root header, so reading
            // starts at its first byte.
            pos = 0;
            Root->Load(rec, pos);
        }
        // Left until the loop ends, because later drawing records can still add to the tree.
        if (Cache.Shape) Cache.Shape->Sort();
        if (Cache.Solver) Cache.Solver->FixPointers();
    }
};

// The bytes a tree writes, split the way the drivers split it, and the size it announced.
inline Bytes SaveTree(TEscherRecord& Root, std::int32_t FirstId, std::int32_t* Announced = nullptr)
{
    TMemoryStream s;
    TBreakList breaks(0);
    std::int32_t nextPos = 0, realSize = 0, nextDwg = FirstId;
    Root.SplitRecords(nextPos, realSize, nextDwg, &breaks);
    // SplitRecords must run first: it advances nextPos, and the final position closes the list
    // that SaveToStream works from.
    breaks.Add(0, nextPos);
    Root.SaveToStream(s, breaks);
    if (Announced) *Announced = realSize;
    return recordbytes::Written(s);
}

}  // namespace escher
