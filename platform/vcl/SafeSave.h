// Replacing a user's file without ever leaving it half-written: the new
// content goes to a temporary file in the same folder, is flushed to the disk
// and renamed over the old file. On any failure the temporary file is removed,
// the old file is left as it was and the error is raised.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

class TStream;

// Write fills the stream; whatever it raises is passed on after clean-up.
// Failures of the file itself raise EFCreateError 'Cannot create file "%s". %s'
// or EWriteError 'Cannot write file "%s". %s'. An existing file's permissions
// are kept; a symbolic link is followed and its target replaced.
void SafeSaveFile(const std::string& FileName, const std::function<void(TStream& Out)>& Write);
void SafeSaveBytes(const std::string& FileName, std::string_view Bytes);
// The content handed to Put piece by piece, for content that is never whole in memory.
void SafeSavePieces(const std::string& FileName,
                    const std::function<void(const std::function<void(std::string_view)>& Put)>& Produce);
// The system's error number (errno) behind a failure these saves raised;
// 0 for any other exception.
int SaveErrorNumber(const std::exception& E);

// The temporary files of saves into Folder ("name.~<pid>-<n>") whose process
// no longer runs, left by a program killed in the middle of a save, are
// removed; those of a running process are left alone. Every save does this
// for its own folder; the program does it for its folders at start.
void RemoveStaleSaveFiles(const std::string& Folder);

// A copy of a file beside it under a temporary name, for work that saves the
// file several times: the work goes to the copy, and Commit puts the copy
// over the file by one rename. Destroyed without Commit, the copy is removed
// and the file is left as it was; a copy left by a killed program is removed
// as stale. Making the copy raises EFOpenError when the file cannot be read.
class TWorkingCopy {
public:
    explicit TWorkingCopy(const std::string& FileName);
    ~TWorkingCopy();
    TWorkingCopy(const TWorkingCopy&) = delete;
    TWorkingCopy& operator=(const TWorkingCopy&) = delete;

    const std::string& Name() const { return FCopy; }
    void Commit();

private:
    std::string FTarget;
    std::string FCopy;
    bool FDone = false;
};

// The same save, driven from outside: the temporary file is made when the
// object is, Write adds bytes, Commit flushes and renames. An object destroyed
// without Commit removes its temporary file and leaves the old file as it was.
class TSafeSaveStream {
public:
    explicit TSafeSaveStream(const std::string& FileName);
    ~TSafeSaveStream();
    TSafeSaveStream(const TSafeSaveStream&) = delete;
    TSafeSaveStream& operator=(const TSafeSaveStream&) = delete;

    void Write(std::string_view Bytes);
    void Commit();

private:
    void Flush();
    std::string FTarget;
    std::string FTemp;
    int FFd = -1;
    std::string FPending;
    long long FWritten = 0;     // bytes handed to the system
    long long FStarted = 0;     // bytes whose write-back to the disk has been started
};
