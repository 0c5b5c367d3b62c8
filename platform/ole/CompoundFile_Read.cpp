// Reading a compound file: everything is checked once, when the file is
// opened, so that reading a stream afterwards only follows proven chains.
#include "CompoundFileNode.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

using namespace cfb;

namespace {

// Used for what the header itself gets wrong, before any chain is followed; damage found after
// that goes through Corrupt and carries the other error code.
[[noreturn]] void NotCompound(const std::string& Why)
{
    throw ECompoundFileError("Not a compound file: " + Why, STG_E_INVALIDHEADER);
}

[[noreturn]] void Corrupt(const std::string& Why)
{
    throw ECompoundFileError("The compound file is damaged: " + Why, STG_E_DOCFILECORRUPT);
}

// Gives the reserved marks a name, so that a message says "the end of a chain" and not sector
// 4294967294.
std::string SectorText(std::uint32_t S)
{
    switch (S) {
    case FreeSect: return "a free sector";
    case EndOfChain: return "the end of a chain";
    case FatSect: return "a FAT sector mark";
    case DifSect: return "a DIFAT sector mark";
    default: return Cat("sector ", S);
    }
}

// Which sectors are taken, kept in blocks of 64 Ki sectors made when first
// touched: a huge file with small structures costs only the blocks they reach.
class TSectorSet {
public:
    // Up to 65536 sectors take one byte each, allocated at once; above that, blocks of 8 KiB hold
    // one bit per sector.
    explicit TSectorSet(std::uint32_t Count = 0)
    {
        if (Count <= BlockBits) FSmall.assign(Count, 0);
        FBig = Count > BlockBits;
    }
    // False when S was taken already.
    bool Take(std::uint32_t S)
    {
        // There is no range check here: S must be below the Count given to the constructor, which
        // callers test first.
        if (!FBig) return !std::exchange(FSmall[S], 1);
        // For S = 70000 this is block 1; within it bit 4464, which is bit 48 of word 69.
        auto& Block = FBlocks[S / BlockBits];
        if (!Block) Block = std::make_unique<std::uint64_t[]>(BlockBits / 64);
        std::uint64_t& Word = Block[(S % BlockBits) / 64];
        const std::uint64_t Bit = std::uint64_t{1} << (S % 64);
        if (Word & Bit) return false;
        Word |= Bit;
        return true;
    }

private:
    static constexpr std::uint32_t BlockBits = 65536;
    bool FBig = false;
    std::vector<std::uint8_t> FSmall;
    std::unordered_map<std::uint32_t, std::unique_ptr<std::uint64_t[]>> FBlocks;
};

// An allocation table read sector by sector as chains reach into it, so that
// what a file declares costs memory only where its chains go.
class TFatTable {
public:
    TFatTable(const TCfSource& Source, unsigned Shift, std::vector<std::uint32_t> Sectors)
        : FSource(&Source), FShift(Shift), FPerSector((std::size_t{1} << Shift) / 4), FSectors(std::move(Sectors))
    {
    }
    // Computed in 64 bits, since the table can have more entries than a 32-bit sector number can
    // count.
    std::uint64_t size() const { return std::uint64_t{FSectors.size()} * FPerSector; }
    // S must be below size(). A FAT sector is read from the source the first time an entry in it
    // is asked for and kept from then on.
    std::uint32_t operator[](std::uint32_t S) const
    {
        const std::uint32_t Index = static_cast<std::uint32_t>(S / FPerSector);
        // Neighbouring entries tend to be asked for in a row, so the last FAT sector used is
        // remembered and the map lookup skipped.
        if (Index != FLastIndex) {
            auto& Entries = FLoaded[Index];
            if (Entries.empty()) {
                std::vector<std::uint8_t> Bytes(FPerSector * 4);
                // Sector 0 starts after the header, hence the + 1: with 512-byte sectors, sector 3
                // lies at offset 2048. Widening before the shift keeps large offsets from
                // wrapping.
                FSource->ReadAt((std::uint64_t{FSectors[Index]} + 1) << FShift, Bytes.data(), Bytes.size());
                Entries.resize(FPerSector);
                for (std::size_t I = 0; I < FPerSector; ++I) Entries[I] = GetU32(Bytes.data() + 4 * I);
            }
            // The pointer outlives later insertions: an unordered_map does not move its elements
            // when it grows, and a loaded vector is not resized again.
            FLast = Entries.data();
            FLastIndex = Index;
        }
        return FLast[S % FPerSector];
    }

private:
    const TCfSource* FSource;
    unsigned FShift;
    std::size_t FPerSector;
    std::vector<std::uint32_t> FSectors;
    mutable std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> FLoaded;
    mutable const std::uint32_t* FLast = nullptr;
    mutable std::uint32_t FLastIndex = UINT32_MAX;
};

// The whole structure being checked; lives only while the file is opened.
class TStructureReader {
public:
    TStructureReader(const TCfSource& Source, unsigned Shift)
        : FSource(Source), FShift(Shift), FSectorSize(std::size_t{1} << Shift)
    {
        // The header takes the first sector; a last sector cut short counts whole.
        std::uint64_t Count = (Source.Size() + FSectorSize - 1) / FSectorSize - 1;
        // A file of 1300 bytes with 512-byte sectors has 2 sectors besides the header. The cap
        // keeps the count at or below the reserved marks, so a plain test against FSectorCount
        // refuses those marks too. The file must hold at least one sector or the subtraction above
        // wraps; Parse has made sure of that.
        FSectorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(Count, MaxRegSect + std::uint64_t{1}));
        FUsed = TSectorSet(FSectorCount);
    }

    // The bytes of the sectors listed, in that order.
    std::vector<std::uint8_t> ReadSectors(const std::vector<std::uint32_t>& Sectors) const
    {
        // The lists passed in come from FatChain, where no sector occurs twice, so this buffer
        // cannot outgrow the file rounded up to whole sectors.
        std::vector<std::uint8_t> Bytes(Sectors.size() << FShift);
        FSource.ReadChain(Sectors, FShift, 0, Bytes.data(), Bytes.size());
        return Bytes;
    }

    std::uint32_t SectorCount() const { return FSectorCount; }
    std::size_t SectorSize() const { return FSectorSize; }

    void CheckSector(std::uint32_t S, const char* What) const
    {
        if (S > MaxRegSect) Corrupt(Cat(What, " names ", SectorText(S), " where a sector belongs"));
        if (S >= FSectorCount)
            Corrupt(Cat(What, " points to ", SectorText(S), ", past the end of the file (", FSectorCount, " sectors)"));
    }

    // Claims a sector for one purpose: a sector claimed twice means a loop or
    // two chains sharing sectors.
    void Claim(TSectorSet& Used, std::uint32_t S, const char* What)
    {
        if (!Used.Take(S)) Corrupt(Cat(What, " uses sector ", S, " that is already in use (a loop or a shared sector)"));
    }

    // Follows a chain of the FAT (or mini FAT) from Start to its end.
    template <class TTable>
    std::vector<std::uint32_t> Chain(std::uint32_t Start, const TTable& Table, std::uint32_t Limit, TSectorSet& Used,
                                     const char* What)
    {
        // A Start that is already the end mark gives an empty result, so callers must compare the
        // length with what they need. The loop ends because each step claims a new sector below
        // Limit.
        std::vector<std::uint32_t> Result;
        std::uint32_t S = Start;
        while (S != EndOfChain) {
            // Both bounds are needed: the table may have fewer entries than the file has sectors,
            // or more. The test must come before Claim and the table lookup, neither of which
            // checks the range.
            if (S >= Limit || S >= Table.size())
                Corrupt(Cat("the chain of ", What, " reaches ", SectorText(S), ", outside the allocation table"));
            // A chain 5, 9, 5 is stopped here when 5 comes up the second time.
            Claim(Used, S, What);
            Result.push_back(S);
            S = Table[S];
        }
        return Result;
    }

    std::vector<std::uint32_t> FatChain(std::uint32_t Start, const char* What)
    {
        // ReadFat must have run before, as it creates FFat.
        return Chain(Start, *FFat, FSectorCount, FUsed, What);
    }

    void ReadFat(const std::uint8_t* H)
    {
        std::uint32_t FatCount = GetU32(H + 0x2C);
        // One FAT sector more than it takes to cover every sector of the file
        // is the most a writer can have a use for.
        const std::uint64_t Covering = (std::uint64_t{FSectorCount} + FSectorSize / 4 - 1) / (FSectorSize / 4) + 1;
        // With 1000 sectors of 512 bytes, 8 FAT sectors cover the file and 9 are accepted.
        // Refusing more here bounds the list built below.
        if (FatCount > FSectorCount || FatCount > Covering)
            Corrupt(Cat("the header lists ", FatCount, " FAT sectors in a file of ", FSectorCount, " sectors"));
        std::vector<std::uint32_t> FatSectors;
        // The first 109 FAT sector numbers sit in the header and end exactly at its byte 512; the
        // rest come from the DIFAT chain.
        for (std::size_t I = 0; I < HeaderDifatCount && FatSectors.size() < FatCount; ++I) {
            std::uint32_t S = GetU32(H + 0x4C + 4 * I);
            CheckSector(S, "the header's FAT list");
            FatSectors.push_back(S);
        }
        // The last entry of a DIFAT sector links to the next one, which leaves 127 FAT sector
        // numbers in a sector of 512 bytes.
        const std::size_t PerDifat = FSectorSize / 4 - 1;
        std::uint32_t Difat = GetU32(H + 0x44);
        std::vector<std::uint8_t> Sector(FSectorSize);
        while (FatSectors.size() < FatCount) {
            // An end mark also lands here: a DIFAT chain that stops before FatCount numbers were
            // collected is damage.
            if (Difat >= FSectorCount)
                Corrupt(Cat("the DIFAT chain reaches ", SectorText(Difat), " after ", static_cast<unsigned>(FatSectors.size()), " of ", FatCount, " FAT sectors"));
            Claim(FUsed, Difat, "the DIFAT");
            FSource.ReadAt((std::uint64_t{Difat} + 1) << FShift, Sector.data(), FSectorSize);
            const std::uint8_t* P = Sector.data();
            for (std::size_t I = 0; I < PerDifat && FatSectors.size() < FatCount; ++I) {
                std::uint32_t S = GetU32(P + 4 * I);
                CheckSector(S, "the DIFAT");
                FatSectors.push_back(S);
            }
            Difat = GetU32(P + 4 * PerDifat);
        }
        // Once claimed, these sectors cannot turn up in another chain, and a FAT sector listed
        // twice or also used by the DIFAT is refused.
        for (std::uint32_t S : FatSectors) Claim(FUsed, S, "the FAT");
        FFat = std::make_unique<TFatTable>(FSource, FShift, std::move(FatSectors));
    }

    // Entries of one sector chain read as consecutive bytes.
    std::vector<std::uint32_t> ReadTable(const std::vector<std::uint32_t>& Sectors) const
    {
        // Unlike the FAT, the mini FAT is loaded whole; its chain has already been checked.
        const std::vector<std::uint8_t> Bytes = ReadSectors(Sectors);
        std::vector<std::uint32_t> Table(Bytes.size() / 4);
        for (std::size_t I = 0; I < Table.size(); ++I) Table[I] = GetU32(Bytes.data() + 4 * I);
        return Table;
    }

    const TCfSource& FSource;
    unsigned FShift;
    std::size_t FSectorSize;
    std::uint32_t FSectorCount;
    // Shared by the DIFAT, the FAT, the directory, the mini FAT, the mini stream and the streams,
    // so an overlap between any two of them is noticed.
    TSectorSet FUsed;
    std::unique_ptr<TFatTable> FFat;
};

}  // namespace

// Needs FSource and FRoot in place. The order matters: the FAT comes first because chains are
// followed through it, then the directory, then the mini FAT and mini stream, which the small
// streams met in the tree walk depend on.
void TCompoundFile::Parse()
{
    const std::uint64_t FileSize = FSource->Size();
    std::uint8_t H[512];
    FSource->ReadAt(0, H, sizeof H);
    // Tested before the size, so a short file of another kind is reported as lacking the signature
    // and not as too small.
    if (FileSize >= sizeof Signature && !std::equal(std::begin(Signature), std::end(Signature), H))
        NotCompound("the signature is missing");
    if (FileSize < 512) NotCompound(Cat(static_cast<unsigned>(FileSize), " bytes is too small"));
    int Major = GetU16(H + 0x1A);
    unsigned Shift = GetU16(H + 0x1E);
    if (Major != 3 && Major != 4) NotCompound(Cat("unknown major version ", Major));
    if (GetU16(H + 0x1C) != 0xFFFE) NotCompound("the byte order mark is wrong");
    // From here on Shift is 9 or 12, so the shifts and divisions by the sector size below are well
    // defined.
    if (Shift != (Major == 3 ? 9u : 12u))
        NotCompound(Cat("sector shift ", Shift, " does not match version ", Major));
    if (GetU16(H + 0x20) != MiniShift) NotCompound(Cat("mini sector shift ", GetU16(H + 0x20), " is not 6"));
    if (GetU32(H + 0x38) != MiniCutoff) NotCompound(Cat("mini stream cutoff ", GetU32(H + 0x38), " is not 4096"));
    const std::size_t SectorSize = std::size_t{1} << Shift;
    // A header and one more full sector are the minimum, which also keeps the sector count from
    // being zero.
    if (FileSize < 2 * SectorSize)
        NotCompound(Cat(static_cast<unsigned>(FileSize), " bytes is too small for version ", Major));
    FMajorVersion = Major;
    FSectorShift = Shift;

    TStructureReader R(*FSource, Shift);
    R.ReadFat(H);

    const std::uint32_t FirstDir = GetU32(H + 0x30);
    std::vector<std::uint32_t> DirChain = R.FatChain(FirstDir, "the directory");
    // A start equal to the end mark gives an empty chain; without this test, reading entry 0 would
    // run past an empty buffer.
    if (DirChain.empty()) Corrupt("the directory is empty");
    const std::vector<std::uint8_t> Directory = R.ReadSectors(DirChain);
    const std::size_t EntryCount = Directory.size() / EntrySize;
    // Does not check I; except for the root, an index must have passed Reach first.
    auto Entry = [&](std::uint32_t I) { return Directory.data() + std::size_t{I} * EntrySize; };

    // The mini FAT and the mini stream (the root's own stream).
    std::vector<std::uint32_t> MiniFat;
    std::uint32_t FirstMiniFat = GetU32(H + 0x3C);
    // When there is no mini FAT the table stays empty, MiniCount becomes 0 and a non-empty small
    // stream is then refused.
    if (FirstMiniFat != EndOfChain && FirstMiniFat != FreeSect && GetU32(H + 0x40) != 0)
        MiniFat = R.ReadTable(R.FatChain(FirstMiniFat, "the mini FAT"));
    const std::uint8_t* RootEntry = Entry(0);
    if (RootEntry[66] != RootType) Corrupt("the first directory entry is not the root");
    // In version 3 only the low 32 bits of the size field count.
    std::uint64_t MiniStreamSize = Major == 3 ? GetU32(RootEntry + 120) : GetU64(RootEntry + 120);
    std::uint32_t MiniCount = 0;
    if (MiniStreamSize > 0) {
        const std::vector<std::uint32_t> MiniChain = R.FatChain(GetU32(RootEntry + 116), "the mini stream");
        std::uint64_t Capacity = std::uint64_t{MiniChain.size()} << Shift;
        if (MiniStreamSize > Capacity)
            Corrupt(Cat("the mini stream claims ", MiniStreamSize, " bytes but its chain holds ", Capacity));
        FMiniStream = R.ReadSectors(MiniChain);
        // A mini sector is usable only if it has both a mini FAT entry and room in the mini
        // stream: 128 entries over a chain of 3 sectors of 512 bytes (24 mini sectors) give 24.
        MiniCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(MiniFat.size(), Capacity >> MiniShift));
    }
    // Mini sectors have their own numbering, so they need a set apart from the one for whole
    // sectors.
    TSectorSet MiniUsed(MiniCount);

    // The tree: each storage's elements form a binary tree through the sibling
    // links. Trees are walked in order without trusting their balance; every
    // entry may be reached once only.
    std::vector<std::uint8_t> Visited(EntryCount, 0);
    // The root is not reached through a link, so marking it here makes a link back to entry 0 an
    // error.
    Visited[0] = 1;
    // Every link passes through here before its entry is read. As an entry passes once, the walk
    // ends after at most EntryCount entries.
    auto Reach = [&](std::uint32_t I) {
        if (I >= EntryCount) Corrupt(Cat("a directory link points to entry ", I, " of ", static_cast<unsigned>(EntryCount)));
        if (Visited[I]) Corrupt(Cat("directory entry ", I, " is reached twice (a loop in the tree)"));
        Visited[I] = 1;
    };

    auto LoadEntry = [&](std::uint32_t I, TCfNode& Parent) -> TCfNode* {
        const std::uint8_t* E = Entry(I);
        std::uint16_t NameBytes = GetU16(E + 64);
        // The length is in bytes and includes the terminator: 10 bytes mean 4 characters, 2 bytes
        // an empty name.
        if (NameBytes < 2 || NameBytes > 64 || NameBytes % 2)
            Corrupt(Cat("directory entry ", I, " has a name length of ", NameBytes, " bytes"));
        std::uint32_t Type = E[66];
        // Refuses unused entries (type 0) and a second root (type 5) inside the tree.
        if (Type < cfStorage || Type > cfProperty)
            Corrupt(Cat("directory entry ", I, " in the tree has type ", Type));
        auto Node = std::make_unique<TCfNode>();
        for (std::size_t K = 0; K + 1 < NameBytes / 2u; ++K) Node->Name += static_cast<char16_t>(GetU16(E + 2 * K));
        Node->Type = Type;
        Node->Depth = Parent.Depth + 1;
        // Only storages are limited, since only they can lead deeper.
        if (Type == cfStorage && Node->Depth >= MaxDepth) Corrupt("storages are nested too deeply");
        if (Type == cfStream) {
            Node->Size = Major == 3 ? GetU32(E + 120) : GetU64(E + 120);
            std::uint32_t Start = GetU32(E + 116);
            if (Node->Size == 0) {
                // nothing stored
            } else if (Node->Size < MiniCutoff) {
                // A stream of 4095 bytes lives in the mini stream, one of 4096 in sectors of its
                // own. Start is a mini sector number in the first case and a sector number in the
                // second.
                Node->InMiniStream = true;
                Node->Chain = R.Chain(Start, MiniFat, MiniCount, MiniUsed, "a mini stream");
                // A stream of 100 bytes needs 2 mini sectors. A chain longer than needed is
                // accepted, a shorter one would let later reads run off its end.
                if ((std::uint64_t{Node->Chain.size()} << MiniShift) < Node->Size)
                    Corrupt(Cat("stream entry ", I, " claims ", Node->Size, " bytes but its mini chain holds ", Node->Chain.size() << MiniShift));
            } else {
                Node->Chain = R.FatChain(Start, "a stream");
                if ((std::uint64_t{Node->Chain.size()} << Shift) < Node->Size)
                    Corrupt(Cat("stream entry ", I, " claims ", Node->Size, " bytes but its chain holds ", std::uint64_t{Node->Chain.size()} << Shift));
            }
        }
        // Taken before the move into Children, which owns the node; the address stays valid when
        // that vector grows.
        TCfNode* Raw = Node.get();
        Parent.Index.emplace(UpperName(Raw->Name), Raw);  // the first of equal names wins
        Parent.Children.push_back(std::move(Node));
        return Raw;
    };

    // Storages still to be walked, each with the top entry of its tree. A work list replaces
    // recursion, so nesting in the file costs no call stack.
    std::vector<std::pair<TCfNode*, std::uint32_t>> Storages{{FRoot.get(), GetU32(RootEntry + 76)}};
    std::vector<std::uint32_t> Stack;
    while (!Storages.empty()) {
        // The pair is copied, so removing it from the list right away is harmless.
        auto [Parent, Cur] = Storages.back();
        Storages.pop_back();
        Stack.clear();
        if (Cur != NoStream) Reach(Cur);
        while (Cur != NoStream || !Stack.empty()) {
            // Goes down the left links, then loads an entry, then turns to its right link. With B
            // on top, A left and C right, the stack holds B, A and the load order is A, B, C.
            while (Cur != NoStream) {
                Stack.push_back(Cur);
                Cur = GetU32(Entry(Cur) + 68);
                if (Cur != NoStream) Reach(Cur);
            }
            std::uint32_t I = Stack.back();
            Stack.pop_back();
            TCfNode* Node = LoadEntry(I, *Parent);
            // The storage's own tree waits until this one is finished, because Stack serves one
            // tree at a time. The child link of other types is ignored.
            if (Node->Type == cfStorage) {
                std::uint32_t Child = GetU32(Entry(I) + 76);
                Storages.emplace_back(Node, Child);
            }
            Cur = GetU32(Entry(I) + 72);
            if (Cur != NoStream) Reach(Cur);
        }
    }
}
