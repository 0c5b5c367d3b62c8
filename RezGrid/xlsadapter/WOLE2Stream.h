// The engine's view of a compound file: a storage being read or written, with
// a current sub-storage to walk into and out of, and its streams as TStream.
#pragma once

#include "Classes.h"
#include "CompoundFile.h"
#include "SysUtils.h"
#include "XlsMessages.h"

#include <memory>
#include <string>
#include <vector>

enum TEnumOle2Open : Byte {
    Ole2_Read = 0,   // open an existing compound file
    Ole2_Write = 1,  // create a new one
};

// One element of the current storage.
struct DUzOleDirInfo {
    WideString Name;
    std::uint32_t DirType = 0;  // 1 storage, 2 stream, 3 lock bytes, 4 property set
    std::uint64_t Size = 0;     // bytes of a stream
};
using DUzOleDirInfoArray = std::vector<DUzOleDirInfo>;

// A compound file opened for one load or one save.
//
// Reading: a file that is not a compound file, or a damaged one, raises
// EExcelException "The file "%s" is invalid" (on disk) or "Error reading Excel
// records. File invalid" (in memory).
//
// Writing: everything written stays in memory until Close, which writes the
// target whole: the disk file is replaced atomically, the target stream
// receives exactly the compound file's bytes. A storage destroyed without
// Close (a save that failed half way) writes nothing, so the previous file is
// left untouched. Other failures raise ECompoundFileError (an EOleSysError).
class TOle2Storage : public TObject {
public:
    // With Stream the compound file lives in memory (its source when reading,
    // its target when writing; not owned) and FileName is ignored. Without
    // Overwrite an existing file cannot be the target.
    TOle2Storage(const std::string& FileName, TEnumOle2Open OpenMode, bool Overwrite, TStream* Stream);
    ~TOle2Storage() override;

    // Walks into the sub-storage Name: creates it when writing, opens it when
    // reading. The Boolean is not used. Source as for TCfStorage::CreateStorage.
    void CdDown(const WideString& Name, bool Create = false,
                TCfStorage::TNameSource Source = TCfStorage::TNameSource::New);
    // Back to the storage left by the matching CdDown.
    void CdUp();
    // The elements of the current storage, replacing DirInfo's content.
    void GetDirectories(DUzOleDirInfoArray& DirInfo) const;
    // Intermediate commit while writing; the pending data is already safe in
    // memory, so only Close touches the target.
    void Commit();
    // Counts Count more bytes written; beyond 1 MiB since the last commit it
    // commits and keeps the excess in the count.
    void CheckCommit(Int64 Count);
    // Ends a save: writes the target (see above). Does nothing when reading or
    // once closed.
    void Close();

    TEnumOle2Open OpenMode() const { return FOpenMode; }
    Int64 BytesSinceCommit() const { return FBytesSinceCommit; }
    // The storage that streams are opened in or created in now.
    const TCfStorage& CurrentStorage() const { return FStorages.back(); }

private:
    TEnumOle2Open FOpenMode;
    std::unique_ptr<TCompoundFile> FFile;
    std::vector<TCfStorage> FStorages;  // the current one last, its parents before it
    Int64 FBytesSinceCommit = 0;
    std::string FFileName;
    bool FOverwrite;
    TStream* FDataStream;  // not owned
    bool FClosed = false;
};

// A stream of a compound file being read or written.
class TOle2Stream : public TStream {
public:
    // Reading: a missing stream raises "Error reading Excel records. File
    // invalid". Writing: creates the stream (Source as for TCfStorage::CreateStream).
    TOle2Stream(TOle2Storage* Storage, const WideString& StreamName,
                TCfStorage::TNameSource Source = TCfStorage::TNameSource::New);

    Int64 Read(void* Buffer, Int64 Count) override;
    // Writes, then lets the storage count the bytes for its commit rule.
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Position() const override;
    Int64 Size() const override;

private:
    TOle2Storage* FStorage;  // not owned
    std::unique_ptr<TCfStream> FStream;
};
