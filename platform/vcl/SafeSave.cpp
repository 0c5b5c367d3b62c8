#include "SafeSave.h"

#include "Classes.h"
#include "SysUtils.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Reason(int Err) { return std::strerror(Err); }

// The class library's exception of a failed save, with the system's error
// number behind it.
class TSaveErrorNumber {
public:
    explicit TSaveErrorNumber(int Number) : FNumber(Number) {}
    virtual ~TSaveErrorNumber() = default;
    int Number() const { return FNumber; }

private:
    int FNumber;
};

template <class E>
class TNumbered : public E, public TSaveErrorNumber {
public:
    TNumbered(const std::string& Message, int Number) : E(Message), TSaveErrorNumber(Number) {}
};

[[noreturn]] void RaiseWrite(const std::string& FileName, int Err) {
    throw TNumbered<EWriteError>("Cannot write file \"" + FileName + "\". " + Reason(Err), Err);
}

[[noreturn]] void RaiseCreate(const std::string& FileName, int Err) {
    throw TNumbered<EFCreateError>("Cannot create file \"" + FileName + "\". " + Reason(Err), Err);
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

// The process id in a temporary file's name ("<name>.~<pid>-<n>"), or 0 when
// the name is not one of ours.
pid_t TempOwner(const std::string& Name) {
    const std::size_t mark = Name.rfind(".~");
    if (mark == std::string::npos || mark == 0) return 0;
    const std::size_t dash = Name.find('-', mark + 2);
    if (dash == std::string::npos || dash == mark + 2 || dash + 1 == Name.size()) return 0;
    auto digits = [&](std::size_t From, std::size_t To) {
        for (std::size_t i = From; i < To; ++i)
            if (Name[i] < '0' || Name[i] > '9') return false;
        return To - From <= 9;
    };
    if (!digits(mark + 2, dash) || !digits(dash + 1, Name.size())) return 0;
    return static_cast<pid_t>(std::atol(Name.c_str() + mark + 2));
}

bool ProcessRuns(pid_t Pid) {
    // A process of another user answers EPERM: it runs.
    return kill(Pid, 0) == 0 || errno == EPERM;
}

// Creates a fresh temporary file beside Target; returns its descriptor.
int CreateTemp(const std::string& Target, std::string& TempName) {
    static std::atomic<unsigned> counter{0};
    const std::string dir = ExtractFileDir(Target);
    RemoveStaleSaveFiles(dir.empty() ? "." : dir);
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempName = Target + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) RaiseCreate(Target, errno);
    }
    RaiseCreate(Target, EEXIST);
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

int SaveErrorNumber(const std::exception& E) {
    const auto* numbered = dynamic_cast<const TSaveErrorNumber*>(&E);
    return numbered ? numbered->Number() : 0;
}

void RemoveStaleSaveFiles(const std::string& Folder) {
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return;  // nothing to clean where nothing can be listed
    const pid_t self = getpid();
    std::vector<std::string> stale;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        const pid_t owner = TempOwner(name);
        if (owner > 0 && owner != self && !ProcessRuns(owner)) stale.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : stale) {
        const std::string path = IncludeTrailingPathDelimiter(Folder) + name;
        struct stat st;
        // Only plain files: a folder of that name is not ours.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
}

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

TWorkingCopy::TWorkingCopy(const std::string& FileName) : FTarget(ResolveTarget(FileName)) {
    const int in = open(FTarget.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + Reason(errno));
    int out = -1;
    try {
        out = CreateTemp(FTarget, FCopy);
        struct stat st;
        if (fstat(in, &st) == 0) fchmod(out, st.st_mode & 07777);
        std::string buffer(std::size_t{1} << 20, '\0');
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw EReadError("Cannot read file \"" + FileName + "\". " + Reason(errno));
            if (n == 0) break;
            WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)), FCopy);
        }
    } catch (...) {
        close(in);
        if (out >= 0) {
            close(out);
            unlink(FCopy.c_str());
        }
        throw;
    }
    close(in);
    if (close(out) != 0) {
        const int err = errno;
        unlink(FCopy.c_str());
        RaiseWrite(FCopy, err);
    }
}

TWorkingCopy::~TWorkingCopy() {
    if (!FDone) unlink(FCopy.c_str());
}

void TWorkingCopy::Commit() {
    if (FDone) RaiseWrite(FTarget, EBADF);
    // What the work saved into the copy reaches the disk before it replaces the file.
    const int fd = open(FCopy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseWrite(FTarget, errno);
    const bool synced = fsync(fd) == 0;
    const int err = errno;
    close(fd);
    if (!synced) RaiseWrite(FTarget, err);
    if (std::rename(FCopy.c_str(), FTarget.c_str()) != 0) RaiseWrite(FTarget, errno);
    FDone = true;
    SyncFolder(FTarget);
}
