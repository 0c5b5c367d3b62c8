// Our own reader and writer of compound files (OLE2 structured storage): a
// small FAT file system of storages and streams inside one file.
//
// Reading checks the whole structure when the file is opened: every sector
// number, chain, size and directory link; a damaged or hostile file raises
// ECompoundFileError and never makes us read out of bounds, loop or allocate
// more than the file's own size. Only the sectors of the structure (and the
// small mini stream) are read then: a file on disk stays open and a stream's
// bytes are read from it when asked for. Writing keeps every stream in memory
// and lays out a version 3 file when saved, on disk through a temporary file
// and a rename.
#pragma once

#include "ComObj.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every failure of this layer. ErrorCode: STG_E_INVALIDHEADER (not a compound
// file), STG_E_DOCFILECORRUPT (damaged structure), STG_E_FILENOTFOUND (no such
// element or file), STG_E_FILEALREADYEXISTS, STG_E_ACCESSDENIED (writing a file
// opened for reading), STG_E_INVALIDNAME, STG_E_INVALIDFUNCTION (bad seek),
// STG_E_MEDIUMFULL (beyond the format's sizes), STG_E_READFAULT (a file that
// cannot be read).
class ECompoundFileError : public EOleSysError {
public:
    using EOleSysError::EOleSysError;
};

// Element types as the platform numbers them.
enum TCfElementType : std::uint32_t {
    cfStorage = 1,
    cfStream = 2,
    cfLockBytes = 3,
    cfProperty = 4,
};

struct TCfElementInfo {
    std::u16string Name;
    std::uint32_t Type = cfStream;  // a TCfElementType
    std::uint64_t Size = 0;         // bytes of a stream, 0 for a storage
};

// Upper-casing of one name character as the format compares names.
char16_t CfUpperChar(char16_t C);
// <0, 0, >0: the format's order of names (length first, then upper-cased
// code units). Zero means the same name.
int CfCompareNames(std::u16string_view A, std::u16string_view B);
bool CfSameName(std::u16string_view A, std::u16string_view B);

class TCompoundFile;
class TCfSource;
struct TCfNode;

// A stream inside a compound file. Borrowed from its file: it must not outlive
// it. Positions and sizes are 64-bit.
class TCfStream {
public:
    enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

    // Copies up to Count bytes from the position; returns how many. A file on
    // disk that was cut short or changed since it was opened raises
    // STG_E_READFAULT.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Writes at the position, growing the stream; only in a file being created.
    std::size_t Write(const void* Buffer, std::size_t Count);
    // New position; a position before the start raises.
    std::uint64_t Seek(std::int64_t Offset, int Origin);
    std::uint64_t Position() const { return FPosition; }
    std::uint64_t Size() const;
    void SetSize(std::uint64_t NewSize);

private:
    friend class TCfStorage;
    friend class TCompoundFile;
    TCfStream(TCompoundFile& File, TCfNode& Node) : FFile(&File), FNode(&Node) {}
    void ReadStored(std::uint64_t Pos, std::uint8_t* Out, std::size_t Count) const;
    void ReadThroughWindow(std::uint8_t* Out, std::size_t Count);

    TCompoundFile* FFile;
    TCfNode* FNode;
    std::uint64_t FPosition = 0;
    // Bytes of a stream read, from FWindowStart on: records are read a few
    // bytes at a time, and each read must not walk the chain or reach the disk.
    std::unique_ptr<std::uint8_t[]> FWindow;
    std::uint64_t FWindowStart = 0;
    std::size_t FWindowLength = 0;
};

// A storage (folder) inside a compound file: a light handle, borrowed from its
// file. Names are compared case-insensitively, as the format requires.
class TCfStorage {
public:
    const std::u16string& Name() const;
    // The elements in the order of their directory tree (the format's name order).
    std::vector<TCfElementInfo> Elements() const;
    bool Exists(std::u16string_view Name) const;

    TCfStorage OpenStorage(std::u16string_view Name) const;
    std::unique_ptr<TCfStream> OpenStream(std::u16string_view Name) const;
    // Only in a file being created; an element of that name must not exist yet.
    // A name made here is checked against the characters names cannot hold;
    // one taken from a file that was read (AsRead) is written back as it was.
    enum class TNameSource { New, AsRead };
    TCfStorage CreateStorage(std::u16string_view Name, TNameSource Source = TNameSource::New) const;
    std::unique_ptr<TCfStream> CreateStream(std::u16string_view Name, TNameSource Source = TNameSource::New) const;

private:
    friend class TCompoundFile;
    TCfStorage(TCompoundFile& File, TCfNode& Node) : FFile(&File), FNode(&Node) {}
    TCfNode& Find(std::u16string_view Name, std::uint32_t Type) const;
    TCfNode& Add(std::u16string_view Name, std::uint32_t Type, TNameSource Source) const;

    TCompoundFile* FFile;
    TCfNode* FNode;
};

class TCompoundFile {
public:
    // Reading: the file on disk (kept open until this is destroyed), or its bytes.
    static std::unique_ptr<TCompoundFile> OpenFile(const std::string& FileName);
    static std::unique_ptr<TCompoundFile> OpenBytes(std::vector<std::uint8_t> Bytes);
    // Writing: an empty file held in memory until saved.
    static std::unique_ptr<TCompoundFile> Create();

    ~TCompoundFile();
    TCompoundFile(const TCompoundFile&) = delete;
    TCompoundFile& operator=(const TCompoundFile&) = delete;

    bool IsWritable() const { return FWritable; }
    // 3 or 4 for a file read; 3 for a file written.
    int MajorVersion() const { return FMajorVersion; }
    TCfStorage Root();

    // The whole file in version 3 layout.
    std::vector<std::uint8_t> SaveToBytes() const;
    // The same bytes handed to Sink piece by piece, the streams' own pieces
    // straight as they are, after Announce was told the total: a target that
    // sizes itself once takes the file without a copy of the whole on the way.
    void SaveToSink(const std::function<void(const std::uint8_t*, std::size_t)>& Sink,
                    const std::function<void(std::uint64_t)>& Announce) const
    {
        Emit(Sink, Announce);
    }
    // Replaces FileName atomically: the old file stays as it was unless the new
    // one was written whole. Without Overwrite an existing file is an error
    // (STG_E_FILEALREADYEXISTS); disk failures raise EFCreateError / EWriteError.
    void SaveToFile(const std::string& FileName, bool Overwrite) const;

private:
    friend class TCfStorage;
    friend class TCfStream;
    TCompoundFile();
    void Parse();
    // Hands the bytes of the saved file to Sink, in order, after telling
    // Announce their total.
    void Emit(const std::function<void(const std::uint8_t*, std::size_t)>& Sink,
              const std::function<void(std::uint64_t)>& Announce = {}) const;
    void CopyContent(const TCfNode& Node, std::uint64_t Pos, std::uint8_t* Out, std::size_t Count) const;

    bool FWritable = false;
    int FMajorVersion = 3;
    unsigned FSectorShift = 9;
    std::unique_ptr<TCfSource> FSource;  // the file read
    std::unique_ptr<TCfNode> FRoot;
    std::vector<std::uint8_t> FMiniStream;  // the root's mini stream, its chain's whole sectors
};
