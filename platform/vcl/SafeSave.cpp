#include "SafeSave.h"

#include "Classes.h"
#include "SysUtils.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int Err) { return std::strerror(Err); }

[[noreturn]] void RaiseWrite(const std::string& FileName, int Err) {
    throw EWriteError("Cannot write file \"" + FileName + "\". " + Reason(Err));
}

// The file a save replaces: the target of a symbolic link, so that the link
// survives the rename.
std::string ResolveTarget(const std::string& FileName) {
    struct stat st;
    if (lstat(FileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(FileName.c_str(), nullptr)) {
            std::string s = real;
            std::free(real);
            return s;
        }
    }
    return FileName;
}

// Creates a fresh temporary file beside Target; returns its descriptor.
int CreateTemp(const std::string& Target, std::string& TempName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempName = Target + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST)
            throw EFCreateError("Cannot create file \"" + Target + "\". " + Reason(errno));
    }
    throw EFCreateError("Cannot create file \"" + Target + "\". " + Reason(EEXIST));
}

void WriteAll(int Fd, std::string_view Bytes, const std::string& Target) {
    const char* p = Bytes.data();
    std::size_t left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseWrite(Target, errno);
        }
        if (n == 0) RaiseWrite(Target, EIO);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void SyncFolder(const std::string& Target) {
    const std::string dir = ExtractFileDir(Target);
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename stands; only its durability is less certain
    fsync(fd);
    close(fd);
}

}  // namespace

void SafeSaveBytes(const std::string& FileName, std::string_view Bytes) {
    SafeSavePieces(FileName, [&](const std::function<void(std::string_view)>& Put) { Put(Bytes); });
}

void SafeSavePieces(const std::string& FileName,
                    const std::function<void(const std::function<void(std::string_view)>& Put)>& Produce) {
    TSafeSaveStream out(FileName);
    Produce([&](std::string_view Piece) { out.Write(Piece); });
    out.Commit();
}

namespace {

// Small pieces are gathered so that the file is written in large blocks.
constexpr std::size_t Block = std::size_t{1} << 20;
// Write-back to the disk is started every so many bytes, so that the flush
// before the rename waits only for the last of them.
constexpr long long WriteBackStep = 2LL << 20;

}  // namespace

TSafeSaveStream::TSafeSaveStream(const std::string& FileName) : FTarget(ResolveTarget(FileName)) {
    FFd = CreateTemp(FTarget, FTemp);
    struct stat st;
    if (stat(FTarget.c_str(), &st) == 0) fchmod(FFd, st.st_mode & 07777);
}

TSafeSaveStream::~TSafeSaveStream() {
    if (FFd >= 0) {
        close(FFd);
        unlink(FTemp.c_str());
    }
}

// Writes what was gathered (it may be nothing).
void TSafeSaveStream::Flush() {
    WriteAll(FFd, FPending, FTarget);
    FWritten += static_cast<long long>(FPending.size());
    FPending.clear();
#ifdef SYNC_FILE_RANGE_WRITE
    if (FWritten - FStarted >= WriteBackStep) {
        sync_file_range(FFd, FStarted, FWritten - FStarted, SYNC_FILE_RANGE_WRITE);   // a hint only
        FStarted = FWritten;
    }
#endif
}

void TSafeSaveStream::Write(std::string_view Bytes) {
    if (FFd < 0) RaiseWrite(FTarget, EBADF);
    if (FPending.size() + Bytes.size() > Block && !FPending.empty()) Flush();
    // Big pieces go as they are, without a copy.
    if (Bytes.size() >= Block / 8 && FPending.empty()) {
        WriteAll(FFd, Bytes, FTarget);
        FWritten += static_cast<long long>(Bytes.size());
        Flush();
    } else {
        FPending.append(Bytes);
    }
}

void TSafeSaveStream::Commit() {
    if (FFd < 0) RaiseWrite(FTarget, EBADF);
    Flush();
    if (fsync(FFd) != 0) RaiseWrite(FTarget, errno);
    const int fd = FFd;
    FFd = -1;
    if (close(fd) != 0) {
        const int err = errno;
        unlink(FTemp.c_str());
        RaiseWrite(FTarget, err);
    }
    if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
        const int err = errno;
        unlink(FTemp.c_str());
        RaiseWrite(FTarget, err);
    }
    SyncFolder(FTarget);
}

void SafeSaveFile(const std::string& FileName, const std::function<void(TStream& Out)>& Write) {
    TMemoryStream content;
    Write(content);
    SafeSaveBytes(FileName, std::string_view(static_cast<const char*>(content.Memory()),
                                             static_cast<std::size_t>(content.Size())));
}
