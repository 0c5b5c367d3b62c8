// Laying out a version 3 compound file: FAT and DIFAT sectors first, then the
// directory, the mini FAT, the mini stream and the large streams, each chain
// in consecutive sectors.
#include "CompoundFileNode.h"

#include "SafeSave.h"

#include <algorithm>
#include <functional>
#include <cstring>

using namespace cfb;

namespace {

// The shift and the size must agree: 1 << 9 is 512. A sector used as a table then holds 512 / 4 =
// 128 sector numbers.
constexpr unsigned Shift = 9;
constexpr std::size_t SectorSize = 512;
constexpr std::size_t PerSector = SectorSize / 4;

// Rounds up, so DivUp(65, 64) is 2. DivUp(0, B) is 0, which is why an absent part takes no sectors
// and needs no special case in the counts below.
std::uint64_t DivUp(std::uint64_t A, std::uint64_t B) { return (A + B - 1) / B; }

// An entry's index in the list is its number in the directory, and Left, Right and Child hold such
// numbers. The defaults describe an empty stream: no links, no chain, size 0.
struct TDirEntry {
    TCfNode* Node;
    std::uint32_t Left = NoStream, Right = NoStream, Child = NoStream;
    bool Red = false;
    std::uint32_t Start = EndOfChain;
    std::uint64_t Size = 0;
};

// Flattens the node tree into directory entries. The entries point to the nodes without owning
// them, so the tree must outlive the layout and stay unchanged while it is in use.
class TLayout {
public:
    // Sizes come from the written bytes, or from the directory of a file read.
    TLayout(TCfNode& Root, bool Written) : FWritten(Written)
    {
        // The root has to go in first, since entry 0 is the root of the directory. AddStorage runs
        // before FEntries[0] is looked up for the assignment, so the growing vector leaves no
        // stale reference.
        FEntries.push_back({&Root});
        FEntries[0].Child = AddStorage(Root);
    }

    std::vector<TDirEntry> FEntries;

private:
    // Numbers the elements of a storage and links them as a balanced tree in
    // the format's name order; returns the tree's root entry.
    std::uint32_t AddStorage(TCfNode& Storage)
    {
        // Only storages and streams get an entry; a child of another type is left out of the saved
        // file.
        std::vector<TCfNode*> Sorted;
        for (auto& Child : Storage.Children)
            if (Child->Type == cfStorage || Child->Type == cfStream) Sorted.push_back(Child.get());
        if (Sorted.empty()) return NoStream;
        std::sort(Sorted.begin(), Sorted.end(),
                  [](const TCfNode* A, const TCfNode* B) { return CfCompareNames(A->Name, B->Name) < 0; });
        // Siblings take consecutive numbers in sorted order, before any nested storage adds its
        // own. Link relies on this when it turns position Mid into entry First + Mid.
        std::uint32_t First = static_cast<std::uint32_t>(FEntries.size());
        for (TCfNode* Node : Sorted) {
            TDirEntry E{Node};
            if (Node->Type == cfStream) E.Size = FWritten ? Node->Data.Size() : Node->Size;
            FEntries.push_back(E);
        }
        // Depth counts from 1 at the top. With four elements, position 2 is the top, 1 and 3 are
        // at depth 2 and 0 is at depth 3, so only 0 becomes red. A lone element stays black.
        std::vector<int> Depth(Sorted.size());
        int MaxDepth = 0;
        std::uint32_t Top = Link(First, 0, Sorted.size(), 1, Depth, MaxDepth);
        // Every path from the top to an empty link then passes the same number
        // of black entries: the midpoint tree is complete but for its lowest
        // level, which is made red.
        for (std::size_t I = 0; I < Sorted.size(); ++I)
            FEntries[First + I].Red = MaxDepth > 1 && Depth[I] == MaxDepth;
        // Nested storages come last, after the siblings are numbered and linked. Recursing earlier
        // would put foreign entries between them.
        for (std::size_t I = 0; I < Sorted.size(); ++I)
            if (Sorted[I]->Type == cfStorage) FEntries[First + I].Child = AddStorage(*Sorted[I]);
        return Top;
    }

    // Links the half-open range [Lo, Hi) of sorted siblings: the middle one becomes the parent and
    // each half a subtree. An empty range gives NoStream, which ends the recursion.
    std::uint32_t Link(std::uint32_t First, std::size_t Lo, std::size_t Hi, int Level, std::vector<int>& Depth,
                       int& MaxDepth)
    {
        if (Lo >= Hi) return NoStream;
        std::size_t Mid = Lo + (Hi - Lo) / 2;
        Depth[Mid] = Level;
        MaxDepth = std::max(MaxDepth, Level);
        std::uint32_t L = Link(First, Lo, Mid, Level + 1, Depth, MaxDepth);
        std::uint32_t R = Link(First, Mid + 1, Hi, Level + 1, Depth, MaxDepth);
        FEntries[First + Mid].Left = L;
        FEntries[First + Mid].Right = R;
        return First + static_cast<std::uint32_t>(Mid);
    }

    bool FWritten;
};

}  // namespace

// Works in two passes: the first only counts sectors, the second assigns numbers and fills them
// in. Sink gets the bytes strictly in file order. The size errors are thrown before Announce or
// Sink is called, and Announce may be empty.
void TCompoundFile::Emit(const std::function<void(const std::uint8_t*, std::size_t)>& Sink,
                         const std::function<void(std::uint64_t)>& Announce) const
{
    TLayout Layout(*FRoot, FWritable);
    std::vector<TDirEntry>& Entries = Layout.FEntries;

    // Counting: mini sectors, then whole sectors of every part.
    std::uint64_t MiniSectors = 0, StreamSectors = 0;
    // Entry 0 is skipped because the root has no content of its own; its size and start are set
    // later to describe the mini stream.
    for (std::size_t I = 1; I < Entries.size(); ++I) {
        const TDirEntry& E = Entries[I];
        if (E.Node->Type != cfStream || E.Size == 0) continue;
        if (E.Size > 0xFFFFFFFFu)
            throw ECompoundFileError("A stream larger than 4 GB cannot be saved", STG_E_MEDIUMFULL);
        // Streams below the cutoff are packed in 64-byte mini sectors, so 65 bytes take two. The
        // second pass must make the same choice in the same order, or the counts no longer match.
        if (E.Size < MiniCutoff)
            MiniSectors += DivUp(E.Size, 64);
        else
            StreamSectors += DivUp(E.Size, SectorSize);
    }
    const std::uint64_t DirSectors = DivUp(Entries.size() * EntrySize, SectorSize);
    const std::uint64_t MiniFatSectors = DivUp(MiniSectors * 4, SectorSize);
    const std::uint64_t MiniStreamSectors = DivUp(MiniSectors * 64, SectorSize);
    const std::uint64_t DataSectors = DirSectors + MiniFatSectors + MiniStreamSectors + StreamSectors;
    std::uint64_t FatSectors = 0, DifatSectors = 0;
    // The FAT also has to describe its own sectors and the DIFAT's, so the count is raised until
    // it covers itself. With 128 data sectors the first need is 1, then 129 sectors need 2, and
    // 130 still fit in 2, which ends the loop.
    for (;;) {
        DifatSectors = FatSectors > HeaderDifatCount ? DivUp(FatSectors - HeaderDifatCount, PerSector - 1) : 0;
        std::uint64_t Need = DivUp(DataSectors + FatSectors + DifatSectors, PerSector);
        if (Need <= FatSectors) break;
        FatSectors = Need;
    }
    const std::uint64_t Total = FatSectors + DifatSectors + DataSectors;
    if (Total > MaxRegSect) throw ECompoundFileError("The compound file would be too large", STG_E_MEDIUMFULL);
    // The extra sector is the header, which has no sector number and is not part of Total.
    if (Announce) Announce((Total + 1) * SectorSize);

    // Everything before the large streams is built here; the large streams
    // follow it straight from their own bytes.
    const std::uint64_t PrefixSectors = FatSectors + DifatSectors + DirSectors + MiniFatSectors + MiniStreamSectors;
    // The zero fill is relied on later: name terminators, the unused ends of mini sectors and
    // header fields that are not written stay 0.
    std::vector<std::uint8_t> Out((PrefixSectors + 1) * SectorSize, 0);
    // Sector 0 starts right after the header, at byte 512, hence the S + 1. Valid only for sectors
    // of the prefix.
    auto SectorAt = [&](std::uint64_t S) { return Out.data() + (S + 1) * SectorSize; };
    std::vector<std::uint32_t> Fat(FatSectors * PerSector, FreeSect);
    // Each entry names its successor and the last one ends the chain: First 10 and Count 3 store
    // 11, 12 and EndOfChain. A count of 0 writes nothing.
    auto Chain = [&](std::uint64_t First, std::uint64_t Count) {
        for (std::uint64_t K = 0; K < Count; ++K)
            Fat[First + K] = K + 1 < Count ? static_cast<std::uint32_t>(First + K + 1) : EndOfChain;
    };
    // Next is the first sector not yet assigned. The parts take their numbers in the order FAT,
    // DIFAT, directory, mini FAT, mini stream, so that large streams begin exactly where the
    // prefix ends.
    std::uint64_t Next = 0;
    for (std::uint64_t K = 0; K < FatSectors; ++K) Fat[Next++] = FatSect;
    const std::uint64_t FirstDifat = Next;
    for (std::uint64_t K = 0; K < DifatSectors; ++K) Fat[Next++] = DifSect;
    const std::uint64_t FirstDir = Next;
    Chain(FirstDir, DirSectors);
    Next += DirSectors;
    const std::uint64_t FirstMiniFat = Next;
    Chain(FirstMiniFat, MiniFatSectors);
    Next += MiniFatSectors;
    const std::uint64_t FirstMiniStream = Next;
    Chain(FirstMiniStream, MiniStreamSectors);
    Next += MiniStreamSectors;

    // Stream contents and their chains.
    std::vector<std::uint32_t> MiniFat(MiniFatSectors * PerSector, FreeSect);
    std::uint64_t NextMini = 0;
    // Holds pointers into Entries, which must not grow from here on. Its order is the order of the
    // sectors, and the final loop writes by it.
    std::vector<const TDirEntry*> Large;
    for (std::size_t I = 1; I < Entries.size(); ++I) {
        TDirEntry& E = Entries[I];
        if (E.Node->Type != cfStream || E.Size == 0) continue;
        if (E.Size < MiniCutoff) {
            std::uint64_t Count = DivUp(E.Size, 64);
            // Here Start counts mini sectors within the mini stream, while for a large stream it
            // is a sector of the file.
            E.Start = static_cast<std::uint32_t>(NextMini);
            for (std::uint64_t K = 0; K < Count; ++K)
                MiniFat[NextMini + K] = K + 1 < Count ? static_cast<std::uint32_t>(NextMini + K + 1) : EndOfChain;
            // A plain offset works because the mini stream's sectors are consecutive in Out.
            CopyContent(*E.Node, 0, SectorAt(FirstMiniStream) + NextMini * 64, E.Size);
            NextMini += Count;
        } else {
            std::uint64_t Count = DivUp(E.Size, SectorSize);
            E.Start = static_cast<std::uint32_t>(Next);
            Chain(Next, Count);
            Large.push_back(&E);
            Next += Count;
        }
    }
    // The root entry carries the mini stream. Its size is in whole mini sectors, not the sum of
    // the stream sizes. Without small streams it keeps EndOfChain and 0.
    if (MiniSectors > 0) {
        Entries[0].Start = static_cast<std::uint32_t>(FirstMiniStream);
        Entries[0].Size = MiniSectors * 64;
    }

    // Directory.
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        const TDirEntry& E = Entries[I];
        std::uint8_t* P = SectorAt(FirstDir) + I * EntrySize;
        const std::u16string& Name = E.Node->Name;
        for (std::size_t K = 0; K < Name.size(); ++K) PutU16(P + 2 * K, Name[K]);
        // The length is in bytes and includes the terminator: four characters give 10. A name must
        // leave room for that terminator before byte 64.
        PutU16(P + 64, static_cast<std::uint16_t>((Name.size() + 1) * 2));
        P[66] = static_cast<std::uint8_t>(I == 0 ? RootType : E.Node->Type);
        P[67] = E.Red ? 0 : 1;
        PutU32(P + 68, E.Left);
        PutU32(P + 72, E.Right);
        PutU32(P + 76, E.Child);
        PutU32(P + 116, E.Node->Type == cfStorage ? 0 : E.Start);
        PutU64(P + 120, E.Size);
    }
    // Unused slots in the last directory sector need explicit NoStream links, since a zero would
    // point to entry 0.
    for (std::size_t I = Entries.size(); I < DirSectors * (SectorSize / EntrySize); ++I) {
        std::uint8_t* P = SectorAt(FirstDir) + I * EntrySize;
        PutU32(P + 68, NoStream);
        PutU32(P + 72, NoStream);
        PutU32(P + 76, NoStream);
    }

    // Allocation tables.
    for (std::uint64_t K = 0; K < MiniFat.size(); ++K) PutU32(SectorAt(FirstMiniFat) + 4 * K, MiniFat[K]);
    // The FAT begins at sector 0 and is consecutive, so the table can be written as one flat
    // array.
    for (std::uint64_t K = 0; K < Fat.size(); ++K) PutU32(SectorAt(0) + 4 * K, Fat[K]);

    std::uint8_t* H = Out.data();
    std::memcpy(H, Signature, sizeof Signature);
    PutU16(H + 0x18, 0x003E);
    PutU16(H + 0x1A, 3);
    PutU16(H + 0x1C, 0xFFFE);
    PutU16(H + 0x1E, Shift);
    PutU16(H + 0x20, MiniShift);
    PutU32(H + 0x2C, static_cast<std::uint32_t>(FatSectors));
    PutU32(H + 0x30, static_cast<std::uint32_t>(FirstDir));
    PutU32(H + 0x38, MiniCutoff);
    PutU32(H + 0x3C, MiniFatSectors ? static_cast<std::uint32_t>(FirstMiniFat) : EndOfChain);
    PutU32(H + 0x40, static_cast<std::uint32_t>(MiniFatSectors));
    PutU32(H + 0x44, DifatSectors ? static_cast<std::uint32_t>(FirstDifat) : EndOfChain);
    PutU32(H + 0x48, static_cast<std::uint32_t>(DifatSectors));
    // FAT sector K is also file sector K, so the list is simply 0, 1, 2 and so on, with FreeSect
    // in the unused slots.
    for (std::size_t K = 0; K < HeaderDifatCount; ++K)
        PutU32(H + 0x4C + 4 * K, K < FatSectors ? static_cast<std::uint32_t>(K) : FreeSect);
    // DIFAT sectors: the FAT sectors beyond the header's 109, 127 to a sector,
    // the last slot naming the next DIFAT sector.
    std::uint64_t FatIndex = HeaderDifatCount;
    // With 110 FAT sectors there is one DIFAT sector: its first slot holds 109, the next 126 are
    // free and the last is EndOfChain.
    for (std::uint64_t D = 0; D < DifatSectors; ++D) {
        std::uint8_t* P = SectorAt(FirstDifat + D);
        for (std::size_t K = 0; K < PerSector - 1; ++K, ++FatIndex)
            PutU32(P + 4 * K, FatIndex < FatSectors ? static_cast<std::uint32_t>(FatIndex) : FreeSect);
        PutU32(P + 4 * (PerSector - 1), D + 1 < DifatSectors ? static_cast<std::uint32_t>(FirstDifat + D + 1) : EndOfChain);
    }
    Sink(Out.data(), Out.size());
    Out = {};

    std::vector<std::uint8_t> Piece;
    for (const TDirEntry* E : Large) {
        if (FWritable) {
            E->Node->Data.Emit(Sink);
        } else {
            // Stored streams pass through a buffer of at most 1 MiB, so a large one is never held
            // in memory whole.
            Piece.resize(std::min<std::uint64_t>(E->Size, 1 << 20));
            for (std::uint64_t Pos = 0; Pos < E->Size;) {
                std::size_t Run = static_cast<std::size_t>(std::min<std::uint64_t>(Piece.size(), E->Size - Pos));
                CopyContent(*E->Node, Pos, Piece.data(), Run);
                Sink(Piece.data(), Run);
                Pos += Run;
            }
        }
        static const std::uint8_t Zeros[SectorSize] = {};
        // Fills the last sector, so the next stream starts where its chain says. A 5000-byte
        // stream leaves 392 bytes in its last sector and gets 120 zeros.
        if (std::size_t Tail = E->Size % SectorSize) Sink(Zeros, SectorSize - Tail);
    }
}

// Reads from the written bytes or from the stored file, by the same flag that chose the sizes in
// TLayout. The casts are there because TCfStream takes non-const references.
void TCompoundFile::CopyContent(const TCfNode& Node, std::uint64_t Pos, std::uint8_t* Out, std::size_t Count) const
{
    if (FWritable)
        Node.Data.Read(Pos, Out, Count);
    else
        TCfStream(const_cast<TCompoundFile&>(*this), const_cast<TCfNode&>(Node)).ReadStored(Pos, Out, Count);
}

std::vector<std::uint8_t> TCompoundFile::SaveToBytes() const
{
    std::vector<std::uint8_t> Out;
    // The announced size is reserved first, so the appends that follow need not reallocate.
    Emit([&](const std::uint8_t* Data, std::size_t Count) { Out.insert(Out.end(), Data, Data + Count); },
         [&](std::uint64_t Size) { Out.reserve(static_cast<std::size_t>(Size)); });
    return Out;
}

void TCompoundFile::SaveToFile(const std::string& FileName, bool Overwrite) const
{
    // Checked before anything is laid out or written, so a refusal leaves the existing file as it
    // was.
    if (!Overwrite && FileExists(FileName))
        throw ECompoundFileError(Cat("The file \"", FileName, "\" already exists"), STG_E_FILEALREADYEXISTS);
    // Straight from the streams to the file: no second copy of the whole file.
    SafeSavePieces(FileName, [&](const std::function<void(std::string_view)>& Put) {
        Emit([&](const std::uint8_t* Data, std::size_t Count) {
            Put(std::string_view(reinterpret_cast<const char*>(Data), Count));
        },
             [](std::uint64_t) {});
    });
}
