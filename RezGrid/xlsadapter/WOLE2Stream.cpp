#include "WOLE2Stream.h"

#include <limits>

namespace {

// A damaged or foreign file is the engine's "invalid file" message: with the
// name for a file on disk, the general one for bytes in memory.
[[noreturn]] void RaiseInvalid(const std::string& FileName, bool OnDisk)
{
    if (OnDisk) throw EExcelException(ErrFileIsNotXLS, {FileName});
    throw EExcelException(ErrExcelInvalid);
}

bool IsDamaged(const ECompoundFileError& E)
{
    return E.ErrorCode() == STG_E_INVALIDHEADER || E.ErrorCode() == STG_E_DOCFILECORRUPT;
}

constexpr Int64 CommitEvery = 0x100000;

}  // namespace

TOle2Storage::TOle2Storage(const std::string& FileName, TEnumOle2Open OpenMode, bool Overwrite, TStream* Stream)
    : FOpenMode(OpenMode), FFileName(FileName), FOverwrite(Overwrite), FDataStream(Stream)
{
    if (OpenMode == Ole2_Write) {
        // Refused at once, as creating the file would be, before anything is written.
        if (!Stream && !Overwrite && FileExists(FileName))
            throw ECompoundFileError(Format("The file \"%s\" already exists", {FileName}), STG_E_FILEALREADYEXISTS);
        FFile = TCompoundFile::Create();
    } else if (Stream) {
        Int64 Size = Stream->Size();
        if (Size < 0) RaiseInvalid(FileName, false);
        std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
        Stream->SetPosition(0);
        Stream->ReadBuffer(Bytes.data(), Size);
        try {
            FFile = TCompoundFile::OpenBytes(std::move(Bytes));
        } catch (const ECompoundFileError& E) {
            if (IsDamaged(E)) RaiseInvalid(FileName, false);
            throw;
        }
    } else {
        try {
            FFile = TCompoundFile::OpenFile(FileName);
        } catch (const ECompoundFileError& E) {
            // Whatever keeps the file from being read as a compound file.
            if (IsDamaged(E) || E.ErrorCode() == STG_E_FILENOTFOUND) RaiseInvalid(FileName, true);
            throw;
        }
    }
    FStorages.push_back(FFile->Root());
}

TOle2Storage::~TOle2Storage() = default;

void TOle2Storage::CdDown(const WideString& Name, bool /*Create*/, TCfStorage::TNameSource Source)
{
    const TCfStorage& Current = FStorages.back();
    FStorages.push_back(FOpenMode == Ole2_Write ? Current.CreateStorage(Name, Source) : Current.OpenStorage(Name));
}

void TOle2Storage::CdUp()
{
    if (FStorages.size() < 2) throw EInvalidOperation("CdUp without a matching CdDown");
    FStorages.pop_back();
}

void TOle2Storage::GetDirectories(DUzOleDirInfoArray& DirInfo) const
{
    DirInfo.clear();
    for (TCfElementInfo& E : FStorages.back().Elements())
        DirInfo.push_back({std::move(E.Name), E.Type, E.Size});
}

void TOle2Storage::Commit()
{
    // Nothing to flush: written data is held in memory until Close.
}

void TOle2Storage::CheckCommit(Int64 Count)
{
    FBytesSinceCommit += Count;
    if (FBytesSinceCommit > CommitEvery) {
        if (FOpenMode == Ole2_Write) Commit();
        FBytesSinceCommit -= CommitEvery;
    }
}

void TOle2Storage::Close()
{
    if (FOpenMode != Ole2_Write || FClosed) return;
    FClosed = true;
    if (FDataStream) {
        // Piece by piece into the target; a memory stream is sized once for
        // the whole file, so it neither grows step by step nor is the file
        // gathered somewhere else first.
        const Int64 Start = FDataStream->Position();
        FFile->SaveToSink(
            [&](const std::uint8_t* Data, std::size_t Count) {
                FDataStream->WriteBuffer(Data, static_cast<Int64>(Count));
            },
            [&](std::uint64_t Total) {
                auto* Memory = dynamic_cast<TMemoryStream*>(FDataStream);
                if (!Memory || Memory->Size() >= Start + static_cast<Int64>(Total)) return;
                Memory->SetSize(Start + static_cast<Int64>(Total));
                Memory->SetPosition(Start);
            });
    } else {
        FFile->SaveToFile(FFileName, FOverwrite);
    }
}

// ---- TOle2Stream ------------------------------------------------------------------

TOle2Stream::TOle2Stream(TOle2Storage* Storage, const WideString& StreamName, TCfStorage::TNameSource Source)
    : FStorage(Storage)
{
    if (Storage->OpenMode() == Ole2_Write) {
        FStream = Storage->CurrentStorage().CreateStream(StreamName, Source);
        return;
    }
    try {
        FStream = Storage->CurrentStorage().OpenStream(StreamName);
    } catch (const ECompoundFileError& E) {
        if (E.ErrorCode() == STG_E_FILENOTFOUND) throw EExcelException(ErrExcelInvalid);
        throw;
    }
}

Int64 TOle2Stream::Read(void* Buffer, Int64 Count)
{
    if (Count <= 0) return 0;
    return static_cast<Int64>(FStream->Read(Buffer, static_cast<std::size_t>(Count)));
}

Int64 TOle2Stream::Write(const void* Buffer, Int64 Count)
{
    if (Count <= 0) return 0;
    Int64 Written = static_cast<Int64>(FStream->Write(Buffer, static_cast<std::size_t>(Count)));
    FStorage->CheckCommit(Count);
    return Written;
}

Int64 TOle2Stream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    return static_cast<Int64>(FStream->Seek(Offset, static_cast<int>(Origin)));
}

Int64 TOle2Stream::Position() const { return static_cast<Int64>(FStream->Position()); }

Int64 TOle2Stream::Size() const { return static_cast<Int64>(FStream->Size()); }
