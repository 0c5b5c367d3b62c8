// Internal to the compound-file units: one element of the tree and the
// format's fixed numbers.
#pragma once

#include "CompoundFile.h"
#include "LargeBlocks.h"

#include <map>
#include <sstream>

namespace cfb {

constexpr std::uint32_t MaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t DifSect = 0xFFFFFFFC;
constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
constexpr std::uint32_t RootType = 5;
constexpr std::uint32_t MiniCutoff = 4096;
constexpr unsigned MiniShift = 6;
constexpr std::size_t EntrySize = 128;
constexpr std::size_t HeaderDifatCount = 109;
constexpr std::size_t MaxNameLength = 31;  // UTF-16 units, without the terminator
// Deeper nesting than any real file has; bounds the recursion over the tree.
constexpr int MaxDepth = 64;

inline const std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

inline std::uint16_t GetU16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | P[1] << 8); }
inline std::uint32_t GetU32(const std::uint8_t* P)
{
    return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
           static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}
inline std::uint64_t GetU64(const std::uint8_t* P)
{
    return GetU32(P) | static_cast<std::uint64_t>(GetU32(P + 4)) << 32;
}
inline void PutU16(std::uint8_t* P, std::uint16_t V) { P[0] = V & 0xFF; P[1] = V >> 8; }
inline void PutU32(std::uint8_t* P, std::uint32_t V)
{
    for (int I = 0; I < 4; ++I) P[I] = static_cast<std::uint8_t>(V >> (8 * I));
}
inline void PutU64(std::uint8_t* P, std::uint64_t V)
{
    PutU32(P, static_cast<std::uint32_t>(V));
    PutU32(P + 4, static_cast<std::uint32_t>(V >> 32));
}

std::u16string UpperName(std::u16string_view Name);

// Message text from pieces (numbers in decimal).
template <class... T>
std::string Cat(const T&... Pieces)
{
    std::ostringstream Out;
    (Out << ... << Pieces);
    return Out.str();
}

}  // namespace cfb

// Where the bytes of a file being read come from: the file on disk, read on
// demand, or its bytes in memory. Offsets run up to the file's size rounded
// up to whole sectors; the rounding reads as zeros, as a writer that left the
// last sector short meant it to.
class TCfSource {
public:
    explicit TCfSource(std::uint64_t Size) : FSize(Size) {}
    virtual ~TCfSource() = default;
    // The file's own size, without the rounding.
    std::uint64_t Size() const { return FSize; }
    // Count bytes at Offset. A file that can no longer give them (cut short or
    // changed since it was opened) raises STG_E_READFAULT.
    void ReadAt(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const;
    // Count bytes from Pos of what the sectors of Chain hold in that order;
    // neighbouring sectors are read in one go.
    void ReadChain(const std::vector<std::uint32_t>& Chain, unsigned Shift, std::uint64_t Pos, std::uint8_t* Out,
                   std::size_t Count) const;

protected:
    // Count bytes at Offset, all inside the file's own size.
    virtual void Fetch(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const = 0;

    std::uint64_t FSize;
};

// The bytes of a stream being written, in pieces of 2 MiB so that a growing
// stream is never copied; the first piece grows as needed, so small streams
// stay small. Full-size pieces are huge pages: a big workbook's stream written
// 4 KiB page by page spent more time in page faults than in its records.
class TCfData {
public:
    std::uint64_t Size() const { return FSize; }
    // Growing fills with zeros.
    void Resize(std::uint64_t NewSize);
    // Writes at Pos, growing when it ends beyond the size.
    void Write(std::uint64_t Pos, const std::uint8_t* Data, std::size_t Count);
    // Reads inside the size.
    void Read(std::uint64_t Pos, std::uint8_t* Out, std::size_t Count) const;
    // Hands every byte to Sink in order, piece by piece.
    void Emit(const std::function<void(const std::uint8_t*, std::size_t)>& Sink) const;

private:
    static constexpr unsigned PieceShift = 21;
    static constexpr std::size_t PieceSize = std::size_t{1} << PieceShift;
    void Reach(std::uint64_t End);  // makes room up to End without filling it

    using TPiece = std::vector<std::uint8_t, TLargeAllocator<std::uint8_t>>;
    std::vector<TPiece> FPieces;
    std::uint64_t FSize = 0;
};

struct TCfNode {
    std::u16string Name;
    std::uint32_t Type = cfStream;  // TCfElementType, or the root's 5
    int Depth = 0;                  // 0 for the root
    // Elements of a storage, in tree order when read, in creation order when
    // written; Index finds them by upper-cased name.
    std::vector<std::unique_ptr<TCfNode>> Children;
    std::map<std::u16string, TCfNode*> Index;

    // A stream read: its size and the (mini) sectors holding it.
    std::uint64_t Size = 0;
    bool InMiniStream = false;
    std::vector<std::uint32_t> Chain;

    // A stream written: its bytes.
    TCfData Data;
};
