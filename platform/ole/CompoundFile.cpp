// Names, storages and streams of a compound file; reading is in
// CompoundFile_Read.cpp, the layout of a written file in CompoundFile_Write.cpp.
#include "CompoundFileNode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using cfb::Cat;

// ---- Names ------------------------------------------------------------------

char16_t CfUpperChar(char16_t C)
{
    // Maps one UTF-16 unit to one unit, so a name keeps its length. Both the index keys and the
    // name order rest on this mapping; a change here changes which names count as equal.
    if (C < 0x61) return C;
    if (C <= 0x7A) return C - 0x20;                                   // a-z
    // 0xF7 is the division sign, which sits among the small letters but has no capital.
    if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 0x20;         // Latin-1
    if (C == 0xFF) return 0x178;
    if (C >= 0x100 && C <= 0x17F) {                                   // Latin Extended-A
        // In most of this block the capital is even and its small letter the next odd code, as
        // 0x100 and 0x101. In these two runs it is the other way round, as 0x139 and 0x13A.
        bool OddUpper = (C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E);
        if (C == 0x131 || C == 0x138 || C == 0x149 || C == 0x17F) return C;
        if (OddUpper ? (C % 2 == 0) : (C % 2 == 1)) return C - 1;
        return C;
    }
    // 0x3C2 is the final sigma; subtracting 0x20 would give 0x3A2, which is no letter.
    if (C >= 0x3B1 && C <= 0x3C9 && C != 0x3C2) return C - 0x20;     // Greek
    if (C >= 0x430 && C <= 0x44F) return C - 0x20;                   // Cyrillic
    if (C >= 0x450 && C <= 0x45F) return C - 0x50;
    if (C >= 0xFF41 && C <= 0xFF5A) return C - 0x20;                  // full-width a-z
    return C;
}

std::u16string cfb::UpperName(std::u16string_view Name)
{
    std::u16string Upper(Name);
    for (char16_t& C : Upper) C = CfUpperChar(C);
    return Upper;
}

int CfCompareNames(std::u16string_view A, std::u16string_view B)
{
    // Length decides before any character does, so "Z" sorts before "AA". This is the order
    // compound files use for their directory entries, not an alphabetical one.
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    for (std::size_t I = 0; I < A.size(); ++I) {
        char16_t X = CfUpperChar(A[I]), Y = CfUpperChar(B[I]);
        if (X != Y) return X < Y ? -1 : 1;
    }
    return 0;
}

bool CfSameName(std::u16string_view A, std::u16string_view B) { return CfCompareNames(A, B) == 0; }

namespace {

std::string Describe(std::u16string_view Name)
{
    // Only for messages: printable ASCII as is, anything else as \uXXXX.
    std::string Out;
    for (char16_t C : Name) {
        if (C >= 0x20 && C < 0x7F) {
            Out += static_cast<char>(C);
        } else {
            char Buf[8];
            // A backslash, the u, four digits and the terminator take 7 of the 8 bytes.
            std::snprintf(Buf, sizeof Buf, "\\u%04X", static_cast<unsigned>(C));
            Out += Buf;
        }
    }
    return Out;
}

void CheckNewName(std::u16string_view Name)
{
    // The length counts UTF-16 units, so a character outside the basic plane uses two of the 31.
    if (Name.empty() || Name.size() > cfb::MaxNameLength)
        throw ECompoundFileError(
            Cat("Element name \"", Describe(Name), "\" must have 1 to 31 characters"),
            STG_E_INVALIDNAME);
    for (char16_t C : Name)
        if (C == u'/' || C == u'\\' || C == u':' || C == u'!' || C == 0)
            throw ECompoundFileError(
                Cat("Element name \"", Describe(Name), "\" holds a character that names cannot hold"),
                STG_E_INVALIDNAME);
}

void CheckWritable(const TCompoundFile& File)
{
    if (!File.IsWritable())
        throw ECompoundFileError("The compound file is open for reading only", STG_E_ACCESSDENIED);
}

}  // namespace

// ---- Storages -----------------------------------------------------------------

const std::u16string& TCfStorage::Name() const { return FNode->Name; }

std::vector<TCfElementInfo> TCfStorage::Elements() const
{
    std::vector<TCfElementInfo> Result;
    Result.reserve(FNode->Children.size());
    for (const auto& Child : FNode->Children) {
        TCfElementInfo Info;
        Info.Name = Child->Name;
        Info.Type = Child->Type;
        // A writable file keeps stream bytes in Data, while one opened for reading has only the
        // size taken from it. Storages keep the default size.
        if (Child->Type == cfStream) Info.Size = FFile->FWritable ? Child->Data.Size() : Child->Size;
        Result.push_back(std::move(Info));
    }
    return Result;
}

bool TCfStorage::Exists(std::u16string_view Name) const
{
    // True for a storage as well as for a stream, so a name that exists can still fail to open as
    // the other type.
    return FNode->Index.count(cfb::UpperName(Name)) != 0;
}

TCfNode& TCfStorage::Find(std::u16string_view Name, std::uint32_t Type) const
{
    auto It = FNode->Index.find(cfb::UpperName(Name));
    // An element of the other type counts as not found: opening a storage's name as a stream
    // raises STG_E_FILENOTFOUND.
    if (It == FNode->Index.end() || It->second->Type != Type)
        throw ECompoundFileError(Cat(Type == cfStorage ? "Storage" : "Stream", " \"", Describe(Name), "\" not found"),
                                 STG_E_FILENOTFOUND);
    return *It->second;
}

TCfNode& TCfStorage::Add(std::u16string_view Name, std::uint32_t Type, TNameSource Source) const
{
    CheckWritable(*FFile);
    // A name from another source than New skips the character check and may be empty; only the
    // length limit holds for it.
    if (Source == TNameSource::New)
        CheckNewName(Name);
    else if (Name.size() > cfb::MaxNameLength)  // the directory entry has room for no more
        throw ECompoundFileError(Cat("Element name \"", Describe(Name), "\" must have at most 31 characters"),
                                 STG_E_INVALIDNAME);
    std::u16string Key = cfb::UpperName(Name);
    // Storages and streams share one set of names, compared in upper case, so a stream "BOOK"
    // cannot join a storage "Book".
    if (FNode->Index.count(Key))
        throw ECompoundFileError(Cat("Element \"", Describe(Name), "\" already exists"),
                                 STG_E_FILEALREADYEXISTS);
    // The limit applies to storages only; a stream may still be added to the deepest storage
    // allowed.
    if (Type == cfStorage && FNode->Depth + 1 >= cfb::MaxDepth)
        throw ECompoundFileError("Storages are nested too deeply", STG_E_INVALIDFUNCTION);
    auto Node = std::make_unique<TCfNode>();
    Node->Name = std::u16string(Name);
    Node->Type = Type;
    Node->Depth = FNode->Depth + 1;
    // Taken before the pointer is moved. The node stays at its heap address while Children grows,
    // so the plain pointer in Index and the handles given out remain valid.
    TCfNode& Ref = *Node;
    FNode->Children.push_back(std::move(Node));
    FNode->Index.emplace(std::move(Key), &Ref);
    return Ref;
}

TCfStorage TCfStorage::OpenStorage(std::u16string_view Name) const
{
    return TCfStorage(*FFile, Find(Name, cfStorage));
}

std::unique_ptr<TCfStream> TCfStorage::OpenStream(std::u16string_view Name) const
{
    return std::unique_ptr<TCfStream>(new TCfStream(*FFile, Find(Name, cfStream)));
}

TCfStorage TCfStorage::CreateStorage(std::u16string_view Name, TNameSource Source) const
{
    return TCfStorage(*FFile, Add(Name, cfStorage, Source));
}

std::unique_ptr<TCfStream> TCfStorage::CreateStream(std::u16string_view Name, TNameSource Source) const
{
    return std::unique_ptr<TCfStream>(new TCfStream(*FFile, Add(Name, cfStream, Source)));
}

// ---- Bytes of a stream written ---------------------------------------------------

void TCfData::Reach(std::uint64_t End)
{
    // Rounds up to whole pieces: one byte past a piece boundary needs another piece, and an end of
    // 0 needs none.
    std::size_t Need = static_cast<std::size_t>((End + PieceSize - 1) >> PieceShift);
    while (FPieces.size() < Need) {
        FPieces.emplace_back();
        // The first piece takes only what it needs, which keeps small streams small. Later ones
        // reserve their full size, so that appending does not reallocate them.
        if (FPieces.size() > 1) FPieces.back().reserve(PieceSize);
    }
    // Pieces before the one that holds the end are full already: a stream
    // written record by record must not walk all of them on every write.
    for (std::size_t I = std::min<std::size_t>(static_cast<std::size_t>(FSize >> PieceShift), Need); I < Need; ++I) {
        // A piece before the last one grows to PieceSize, the last one to what remains of End. For
        // an end of two and a half pieces the sizes are full, full and half.
        std::uint64_t PieceEnd = std::min<std::uint64_t>(End - (std::uint64_t{I} << PieceShift), PieceSize);
        if (FPieces[I].size() < PieceEnd) FPieces[I].resize(static_cast<std::size_t>(PieceEnd));
    }
}

void TCfData::Resize(std::uint64_t NewSize)
{
    if (NewSize > FSize) {
        Reach(NewSize);
        // Bytes left beyond an earlier, larger size must read as zeros again.
        for (std::uint64_t Pos = FSize; Pos < NewSize;) {
            TPiece& Piece = FPieces[Pos >> PieceShift];
            std::size_t Off = static_cast<std::size_t>(Pos & (PieceSize - 1));
            // Stops at the end of the piece or at the new size, whichever comes first. Reach has
            // already made the piece long enough, so the run is not empty and the loop advances.
            std::size_t Run = static_cast<std::size_t>(std::min<std::uint64_t>(Piece.size() - Off, NewSize - Pos));
            std::memset(Piece.data() + Off, 0, Run);
            Pos += Run;
        }
    } else {
        // Whole pieces beyond the new end are freed, but the last one kept retains its old length
        // and bytes past FSize. Growing has to clear those, and Emit has to cut them off.
        std::size_t Keep = static_cast<std::size_t>((NewSize + PieceSize - 1) >> PieceShift);
        FPieces.resize(Keep);
    }
    FSize = NewSize;
}

void TCfData::Write(std::uint64_t Pos, const std::uint8_t* Data, std::size_t Count)
{
    // A write beyond the end fills the gap with zeros first. From here on Pos is at most FSize, so
    // at most the next piece can be missing.
    if (Pos > FSize) Resize(Pos);
    while (Count > 0) {
        const std::size_t I = static_cast<std::size_t>(Pos >> PieceShift);
        if (I == FPieces.size()) {
            FPieces.emplace_back();
            if (I > 0) FPieces.back().reserve(PieceSize);
        }
        TPiece& Piece = FPieces[I];
        std::size_t Off = static_cast<std::size_t>(Pos & (PieceSize - 1));
        std::size_t Run = std::min(PieceSize - Off, Count);
        // Pieces reach the size already; what goes beyond is appended, not
        // zeroed first and then overwritten.
        const std::size_t Inside = std::min(Run, Piece.size() - Off);
        if (Inside) std::memcpy(Piece.data() + Off, Data, Inside);
        // With 100 bytes in the piece, writing 30 at offset 90 overwrites 10 and appends 20. Off
        // cannot lie beyond the piece's bytes, because the gap was filled above.
        Piece.insert(Piece.end(), Data + Inside, Data + Run);
        Data += Run;
        Pos += Run;
        Count -= Run;
    }
    // Overwriting in the middle must not shorten the stream.
    FSize = std::max(FSize, Pos);
}

void TCfData::Read(std::uint64_t Pos, std::uint8_t* Out, std::size_t Count) const
{
    // There is no bounds check here: the range must lie within the size, which TCfStream::Read
    // ensures by cutting Count first.
    while (Count > 0) {
        const TPiece& Piece = FPieces[Pos >> PieceShift];
        std::size_t Off = static_cast<std::size_t>(Pos & (PieceSize - 1));
        std::size_t Run = std::min(PieceSize - Off, Count);
        std::memcpy(Out, Piece.data() + Off, Run);
        Out += Run;
        Pos += Run;
        Count -= Run;
    }
}

void TCfData::Emit(const std::function<void(const std::uint8_t*, std::size_t)>& Sink) const
{
    for (std::uint64_t Pos = 0; Pos < FSize; Pos += PieceSize) {
        const TPiece& Piece = FPieces[Pos >> PieceShift];
        // The last piece is cut at FSize, since after shrinking it can hold older bytes past the
        // end.
        Sink(Piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(PieceSize, FSize - Pos)));
    }
}

// ---- Where a file read comes from ---------------------------------------------

void TCfSource::ReadAt(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const
{
    // Whatever lies past the end reads as zeros, so a last sector cut short still fills the
    // buffer. Offset is compared first because the subtraction is unsigned.
    const std::size_t Have = Offset < FSize ? static_cast<std::size_t>(std::min<std::uint64_t>(Count, FSize - Offset)) : 0;
    if (Have) Fetch(Offset, Out, Have);
    std::memset(Out + Have, 0, Count - Have);
}

void TCfSource::ReadChain(const std::vector<std::uint32_t>& Chain, unsigned Shift, std::uint64_t Pos,
                          std::uint8_t* Out, std::size_t Count) const
{
    const std::uint64_t SectorSize = std::uint64_t{1} << Shift;
    // The caller keeps Pos + Count within the chain; the index into it is not checked here.
    std::size_t I = static_cast<std::size_t>(Pos >> Shift);
    std::uint64_t Off = Pos & (SectorSize - 1);
    while (Count > 0) {
        std::size_t Last = I;
        std::uint64_t Run = SectorSize - Off;
        // Sectors that follow each other in the file are joined into one read: a chain 5, 6, 7, 20
        // takes two reads, one for 5 to 7 and one for 20.
        while (Run < Count && Last + 1 < Chain.size() && Chain[Last + 1] == Chain[Last] + 1) {
            ++Last;
            Run += SectorSize;
        }
        const std::size_t Take = static_cast<std::size_t>(std::min<std::uint64_t>(Run, Count));
        // The header takes the place of one sector ahead of sector 0, hence the + 1: with Shift 9,
        // sector 0 starts at byte 512 and sector 5 at 3072.
        ReadAt(((std::uint64_t{Chain[I]} + 1) << Shift) + Off, Out, Take);
        Out += Take;
        Count -= Take;
        I = Last + 1;
        // Only the first run can start in the middle of a sector.
        Off = 0;
    }
}

namespace {

class TMemorySource final : public TCfSource {
public:
    // The base class is initialised before FBytes, so the size is taken while Bytes still holds
    // its contents.
    explicit TMemorySource(std::vector<std::uint8_t> Bytes) : TCfSource(Bytes.size()), FBytes(std::move(Bytes)) {}

private:
    void Fetch(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const override
    {
        std::memcpy(Out, FBytes.data() + Offset, Count);
    }

    std::vector<std::uint8_t> FBytes;
};

// A file on disk, open for as long as the compound file is.
class TFileSource final : public TCfSource {
public:
    // Takes over Fd, which the destructor closes; the caller must not close it as well.
    TFileSource(int Fd, const struct stat& Opened, std::string FileName)
        : TCfSource(static_cast<std::uint64_t>(Opened.st_size)), FFd(Fd), FOpened(Opened), FFileName(std::move(FileName))
    {
    }
    ~TFileSource() override { ::close(FFd); }

private:
    void Fetch(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const override
    {
        for (std::size_t Done = 0; Done < Count;) {
            // pread may deliver fewer bytes than asked, so the loop goes on from Done. A signal
            // only repeats the call.
            const ssize_t N = ::pread(FFd, Out + Done, Count - Done, static_cast<off_t>(Offset + Done));
            if (N < 0 && errno == EINTR) continue;
            if (N < 0) Fault(std::strerror(errno));
            // Zero bytes means the end of the file; without this error the loop would not finish.
            if (N == 0) Fault("it has become shorter since it was opened");
            Done += static_cast<std::size_t>(N);
        }
        // Written to since it was opened, the bytes may belong to another file
        // than the structure checked.
        struct stat Now;
        // Tested after the read, so that a change made while it ran is noticed too. Size and
        // modification time, down to the nanosecond, must match those at opening.
        if (::fstat(FFd, &Now) != 0 || Now.st_size != FOpened.st_size ||
            Now.st_mtim.tv_sec != FOpened.st_mtim.tv_sec || Now.st_mtim.tv_nsec != FOpened.st_mtim.tv_nsec)
            Fault("it has been changed since it was opened");
    }

    [[noreturn]] void Fault(const std::string& Why) const
    {
        throw ECompoundFileError(Cat("Can't read file \"", FFileName, "\": ", Why), STG_E_READFAULT);
    }

    int FFd;
    struct stat FOpened;
    std::string FFileName;
};

}  // namespace

// ---- Streams --------------------------------------------------------------------

std::uint64_t TCfStream::Size() const
{
    return FFile->FWritable ? FNode->Data.Size() : FNode->Size;
}

void TCfStream::ReadStored(std::uint64_t Pos, std::uint8_t* Out, std::size_t Count) const
{
    // The chains were checked when the file was opened: every index here is in range.
    if (!FNode->InMiniStream) return FFile->FSource->ReadChain(FNode->Chain, FFile->FSectorShift, Pos, Out, Count);
    while (Count > 0) {
        const std::uint64_t Off = Pos & 63;
        // A short stream lies in 64-byte mini sectors inside FMiniStream. Position 200 is byte 8
        // of the chain's entry 3; if that entry is 10, the byte is at 10 * 64 + 8 = 648.
        const std::uint64_t InContainer = (std::uint64_t{FNode->Chain[Pos >> cfb::MiniShift]} << cfb::MiniShift) + Off;
        const std::size_t Run = static_cast<std::size_t>(std::min<std::uint64_t>(64 - Off, Count));
        std::memcpy(Out, FFile->FMiniStream.data() + InContainer, Run);
        Out += Run;
        Pos += Run;
        Count -= Run;
    }
}

void TCfStream::ReadThroughWindow(std::uint8_t* Out, std::size_t Count)
{
    constexpr std::size_t WindowSize = std::size_t{128} << 10;
    // The window serves a read only when it holds all of it; a partial overlap is read afresh.
    if (FPosition >= FWindowStart && FPosition + Count <= FWindowStart + FWindowLength) {
        std::memcpy(Out, FWindow.get() + (FPosition - FWindowStart), Count);
        return;
    }
    // From 64 KB on, a read goes straight to the caller's buffer, which saves the extra copy. The
    // window stays as it was and remains valid.
    if (Count >= WindowSize / 2) return ReadStored(FPosition, Out, Count);
    const std::uint64_t Total = FNode->Size;
    // Allocated once, at the first small read, and no larger than the stream. Every later fill
    // fits, because its length is bounded by the same two sizes.
    if (!FWindow) FWindow.reset(new std::uint8_t[static_cast<std::size_t>(std::min<std::uint64_t>(WindowSize, Total))]);
    FWindowLength = 0;  // a read that fails leaves nothing stale behind
    // Covers at least Count bytes: Read has cut Count to what remains, and it is below half the
    // window here.
    const std::size_t Length = static_cast<std::size_t>(std::min<std::uint64_t>(WindowSize, Total - FPosition));
    ReadStored(FPosition, FWindow.get(), Length);
    FWindowStart = FPosition;
    FWindowLength = Length;
    std::memcpy(Out, FWindow.get(), Count);
}

std::size_t TCfStream::Read(void* Buffer, std::size_t Count)
{
    std::uint64_t Total = Size();
    // Seek can leave the position beyond the end, so this is tested before the unsigned
    // subtraction below.
    if (Count == 0 || FPosition >= Total) return 0;
    std::size_t N = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Total - FPosition));
    auto* Out = static_cast<std::uint8_t*>(Buffer);
    if (FFile->FWritable)
        FNode->Data.Read(FPosition, Out, N);
    else
        ReadThroughWindow(Out, N);
    // Moved only after the bytes have arrived; a read that throws leaves the position where it
    // was.
    FPosition += N;
    return N;
}

std::size_t TCfStream::Write(const void* Buffer, std::size_t Count)
{
    CheckWritable(*FFile);
    // An empty write does not extend the stream, even when the position is past its end.
    if (Count == 0) return 0;
    std::uint64_t End = FPosition + Count;
    // The end is computed in 64 bits, so it does not wrap at the limit. Nothing has been written
    // or moved when this throws.
    if (End > 0xFFFFFFFFu)
        throw ECompoundFileError("A stream cannot grow beyond 4 GB", STG_E_MEDIUMFULL);
    FNode->Data.Write(FPosition, static_cast<const std::uint8_t*>(Buffer), Count);
    FPosition = End;
    return Count;
}

std::uint64_t TCfStream::Seek(std::int64_t Offset, int Origin)
{
    std::int64_t Base;
    switch (Origin) {
    case soBeginning: Base = 0; break;
    case soCurrent: Base = static_cast<std::int64_t>(FPosition); break;
    case soEnd: Base = static_cast<std::int64_t>(Size()); break;
    default: throw ECompoundFileError(Cat("Invalid seek origin ", Origin), STG_E_INVALIDFUNCTION);
    }
    // Refuses a target below 0 and a sum that would overflow. In a stream of 100 bytes, -100 from
    // the end gives 0 and -101 throws. Positions past the end are allowed and change nothing until
    // a write.
    if ((Offset < 0 && Base + Offset < 0) || (Offset > 0 && Base > INT64_MAX - Offset))
        throw ECompoundFileError("Seek before the start of the stream", STG_E_INVALIDFUNCTION);
    FPosition = static_cast<std::uint64_t>(Base + Offset);
    return FPosition;
}

void TCfStream::SetSize(std::uint64_t NewSize)
{
    CheckWritable(*FFile);
    if (NewSize > 0xFFFFFFFFu)
        throw ECompoundFileError("A stream cannot grow beyond 4 GB", STG_E_MEDIUMFULL);
    // The position stays where it is, so after shrinking it can lie past the end: reads then
    // return 0 and a write fills the gap with zeros.
    FNode->Data.Resize(NewSize);
}

// ---- The file ---------------------------------------------------------------------

TCompoundFile::TCompoundFile() : FRoot(std::make_unique<TCfNode>())
{
    FRoot->Name = u"Root Entry";
    FRoot->Type = cfb::RootType;
}

TCompoundFile::~TCompoundFile() = default;

// Storages and streams refer back to this object and its nodes, so the file must outlive every
// handle taken from it.
TCfStorage TCompoundFile::Root() { return TCfStorage(*this, *FRoot); }

std::unique_ptr<TCompoundFile> TCompoundFile::Create()
{
    std::unique_ptr<TCompoundFile> File(new TCompoundFile());
    // Neither OpenBytes nor OpenFile sets this. It decides whether stream bytes come from Data or
    // from FSource.
    File->FWritable = true;
    return File;
}

std::unique_ptr<TCompoundFile> TCompoundFile::OpenBytes(std::vector<std::uint8_t> Bytes)
{
    std::unique_ptr<TCompoundFile> File(new TCompoundFile());
    File->FSource = std::make_unique<TMemorySource>(std::move(Bytes));
    File->Parse();
    return File;
}

std::unique_ptr<TCompoundFile> TCompoundFile::OpenFile(const std::string& FileName)
{
    auto Fail = [&](int Error) -> ECompoundFileError {
        HRESULT Code = Error == ENOENT ? STG_E_FILENOTFOUND
                       : (Error == EACCES || Error == EPERM) ? STG_E_ACCESSDENIED
                                                              : STG_E_READFAULT;
        return ECompoundFileError(Cat("Can't open file \"", FileName, "\": ", std::strerror(Error)), Code);
    };
    // O_CLOEXEC keeps the descriptor, which can stay open as long as the compound file, from being
    // inherited by programs the process starts.
    int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) throw Fail(errno);
    struct stat St;
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode)) {
        std::unique_ptr<TCompoundFile> File(new TCompoundFile());
        // The source owns Fd from here on, so it is closed together with File if Parse throws.
        File->FSource = std::make_unique<TFileSource>(Fd, St, FileName);
        File->Parse();
        return File;
    }
    // A device or a pipe has no size to read sectors by: it is read whole.
    std::vector<std::uint8_t> Bytes;
    constexpr std::size_t Chunk = 65536;
    bool SignatureSeen = false;
    for (;;) {
        const std::size_t Have = Bytes.size();
        // Grown by a full chunk before the read and cut back to what arrived; an interrupted read
        // has to undo the growth too.
        Bytes.resize(Have + Chunk);
        ssize_t N = ::read(Fd, Bytes.data() + Have, Chunk);
        if (N < 0 && errno == EINTR) {
            Bytes.resize(Have);
            continue;
        }
        if (N < 0) {
            // Saved first, because close may overwrite errno.
            int Error = errno;
            ::close(Fd);
            throw Fail(Error);
        }
        Bytes.resize(Have + static_cast<std::size_t>(N));
        if (N == 0) break;
        // An endless device is refused by its first bytes instead of being read whole.
        if (!SignatureSeen && Bytes.size() >= sizeof cfb::Signature) {
            // Checked once, as soon as enough bytes are there, since a pipe may deliver fewer on
            // its first read. Input that ends sooner goes on to OpenBytes.
            if (!std::equal(std::begin(cfb::Signature), std::end(cfb::Signature), Bytes.begin())) {
                ::close(Fd);
                throw ECompoundFileError("Not a compound file: the signature is missing", STG_E_INVALIDHEADER);
            }
            SignatureSeen = true;
        }
    }
    ::close(Fd);
    return OpenBytes(std::move(Bytes));
}
