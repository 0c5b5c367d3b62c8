/*
 * Moves bytes between callers and three kinds of store: a memory buffer, a string and a POSIX file
 * descriptor. The base stream builds its checked reads, checked writes and copying on the Read,
 * Write and Seek of its descendants. Read and Write report trouble as a short count, and
 * ReadBuffer and WriteBuffer turn that into exceptions. The memory and string streams share
 * template helpers that work on a container plus a position, while the file stream leaves its
 * position to the kernel.
 */
#include "Classes.h"

#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where Seek(Offset, Origin) lands from Current within Size; negative
// results are refused as the class library's streams refuse them.
Int64 SeekTarget(Int64 Offset, TSeekOrigin Origin, Int64 Current, Int64 Size) {
    Int64 base = 0;
    switch (Origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = Current; break;
    case soEnd: base = Size; break;
    }
    // The overflow test comes first, so the sum is only formed when it fits. With Size 10, an
    // offset of 5 from the end lands on 15 and is accepted, while -11 gives -1 and is refused.
    if ((Offset > 0 && base > INT64_MAX - Offset) || base + Offset < 0)
        throw EStreamError("Invalid stream seek to offset " + std::to_string(Offset));
    return base + Offset;
}

// Bytes to move from Position within Size, at most Count.
Int64 Available(Int64 Position, Int64 Size, Int64 Count) {
    // A seek may have left Position beyond Size; that reads as end of data, not as a negative
    // count.
    if (Count <= 0 || Position >= Size) return 0;
    return std::min(Count, Size - Position);
}

constexpr Int64 kCopyChunk = 64 * 1024;

// The byte-container streams (memory and string) share these; Bytes is a
// std::vector<char> or std::string, which grow geometrically on resize.
template <class Bytes>
void ResizeBytes(Bytes& Data, Int64& Position, Int64 NewSize) {
    if (NewSize < 0) throw EStreamError("Invalid stream size " + std::to_string(NewSize));
    try {
        Data.resize(static_cast<std::size_t>(NewSize));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    } catch (const std::length_error&) {
        throw EOutOfMemory("Out of memory");
    }
    // Shrinking pulls the position back to the new end: at 70, a cut from 100 to 40 bytes leaves
    // it at 40. Growing does not move it.
    Position = std::min(Position, NewSize);
}

template <class Bytes>
Int64 ReadBytes(const Bytes& Data, Int64& Position, void* Buffer, Int64 Count) {
    const Int64 n = Available(Position, static_cast<Int64>(Data.size()), Count);
    if (n > 0) std::memcpy(Buffer, Data.data() + Position, static_cast<std::size_t>(n));
    Position += n;
    return n;
}

template <class Bytes>
Int64 WriteBytes(Bytes& Data, Int64& Position, const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    // Compared by subtraction because Position + Count could itself overflow.
    if (Count > INT64_MAX - Position) throw EOutOfMemory("Out of memory");
    // Writing beyond the end fills the gap with zero bytes: 3 bytes written at position 10 of a
    // 4-byte stream give size 13, with bytes 4 to 9 zero. A write inside the data overwrites and
    // leaves the size alone.
    if (Position + Count > static_cast<Int64>(Data.size())) ResizeBytes(Data, Position, Position + Count);
    std::memcpy(Data.data() + Position, Buffer, static_cast<std::size_t>(Count));
    Position += Count;
    return Count;
}

}  // namespace

// ---- TStream ------------------------------------------------------------------

// The defaults only ask Seek; a stream that knows its position cheaply
// overrides these.
Int64 TStream::Position() const {
    return const_cast<TStream*>(this)->Seek(0, soCurrent);
}

Int64 TStream::Size() const {
    auto* self = const_cast<TStream*>(this);
    // The size is found by seeking to the end, so the old position has to be remembered and put
    // back before returning.
    const Int64 pos = self->Seek(0, soCurrent);
    const Int64 size = self->Seek(0, soEnd);
    self->Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(Int64) {
    throw EStreamError(ClassNameOf(this) + " cannot change its size");
}

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    // A count of zero succeeds without calling Read. On a short read the exception comes after the
    // available bytes were consumed, so the position has already moved.
    if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count))
        throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
    // Zero means the whole source from its start, wherever it stood; another count copies from the
    // source's current position. A caller with a computed length must therefore handle zero
    // itself.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    if (Count < 0) throw EReadError("Stream read error");
    std::vector<char> buffer(static_cast<std::size_t>(std::min(Count, kCopyChunk)));
    Int64 done = 0;
    while (done < Count) {
        // 150000 bytes go over as 65536, 65536 and 18928. A failure part way leaves the earlier
        // chunks written.
        const Int64 n = std::min(Count - done, kCopyChunk);
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        done += n;
    }
    return done;
}

// ---- TMemoryStream --------------------------------------------------------------

Int64 TMemoryStream::Read(void* Buffer, Int64 Count) {
    return ReadBytes(FData, FPosition, Buffer, Count);
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
    return WriteBytes(FData, FPosition, Buffer, Count);
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(Offset, Origin, FPosition, Size());
    return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) { ResizeBytes(FData, FPosition, NewSize); }

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    const Int64 n = Stream->Size();
    // The buffer gets its full size first, because ReadBuffer then fills it directly through its
    // data pointer.
    SetSize(n);
    if (n > 0) Stream->ReadBuffer(FData.data(), n);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream* Stream) const {
    // Writes the whole content regardless of the current position, which stays where it was.
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
    SafeSaveBytes(FileName, std::string_view(FData.data(), FData.size()));
}

// ---- TFileStream ----------------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, Word Mode) : FFileName(FileName) {
    // Creation is decided before the access bits are looked at; an existing file is emptied by
    // O_TRUNC and opened for both reading and writing.
    if ((Mode & fmCreate) == fmCreate) {
        FHandle = open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
        return;
    }
    int flags = O_RDONLY;
    switch (Mode & 0x0003) {
    case fmOpenRead: flags = O_RDONLY; break;
    case fmOpenWrite: flags = O_WRONLY; break;
    case fmOpenReadWrite: flags = O_RDWR; break;
    default:
        throw EFOpenError("Cannot open file \"" + FileName + "\". Invalid access mode");
    }
    FHandle = open(FileName.c_str(), flags | O_CLOEXEC);
    // Saved at once, since the fstat and close below may overwrite errno before the message is
    // built.
    int err = errno;
    if (FHandle >= 0) {
        struct stat st;
        // The system lets a directory be opened for reading, so it is refused here. The descriptor
        // is closed by hand because a constructor that throws never reaches its destructor.
        if (fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
            close(FHandle);
            FHandle = -1;
            err = EISDIR;
        }
    }
    if (FHandle < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(err));
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) close(FHandle);
}

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
    Int64 done = 0;
    char* p = static_cast<char*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::read(FHandle, p + done, static_cast<std::size_t>(Count - done));
        // A signal that interrupts the call before data moved is no failure; the same piece is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of file or failure: the short count tells
        done += n;
    }
    return done;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
    Int64 done = 0;
    const char* p = static_cast<const char*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::write(FHandle, p + done, static_cast<std::size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        // Stopping early leaves a short count, which WriteBuffer reports as an exception; direct
        // callers must compare the result with Count.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t r = lseek(FHandle, static_cast<off_t>(Offset), whence);
    if (r < 0) throw EStreamError("Invalid stream seek in \"" + FFileName + "\". " + std::strerror(errno));
    return r;
}

Int64 TFileStream::Position() const {
    return lseek(FHandle, 0, SEEK_CUR);
}

Int64 TFileStream::Size() const {
    struct stat st;
    if (fstat(FHandle, &st) != 0) return 0;
    return st.st_size;
}

void TFileStream::SetSize(Int64 NewSize) {
    if (NewSize < 0 || ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EWriteError("Cannot write file \"" + FFileName + "\". " +
                          std::strerror(NewSize < 0 ? EINVAL : errno));
    // ftruncate leaves the file offset alone; without this step the next write would start past
    // the new end and leave a hole.
    if (Position() > NewSize) Seek(NewSize, soBeginning);
}

void TFileStream::Flush() {
    if (fsync(FHandle) != 0)
        throw EWriteError("Cannot write file \"" + FFileName + "\". " + std::strerror(errno));
}

// ---- TStringStream --------------------------------------------------------------

Int64 TStringStream::Read(void* Buffer, Int64 Count) {
    return ReadBytes(FDataString, FPosition, Buffer, Count);
}

Int64 TStringStream::Write(const void* Buffer, Int64 Count) {
    return WriteBytes(FDataString, FPosition, Buffer, Count);
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(Offset, Origin, FPosition, Size());
    return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) { ResizeBytes(FDataString, FPosition, NewSize); }

std::string TStringStream::ReadString(Int64 Count) {
    const Int64 n = Available(FPosition, Size(), Count);
    std::string s = FDataString.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(n));
    FPosition += n;
    return s;
}

void TStringStream::WriteString(const std::string& AString) {
    // Goes in at the current position, so text already there is overwritten and the string grows
    // only by what reaches past its end.
    Write(AString.data(), static_cast<Int64>(AString.size()));
}
