// A small file system of the test's own: a tmpfs of a given size, mounted in
// a private mount namespace of the calling thread, so that no other process
// sees it and it goes with the test program, also when the program is killed.
// Root may make the namespace; anyone else is given the right to mount by a
// user namespace of their own (which needs a program of one thread). Where
// neither is allowed, Why() says what refused it.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace peer {

class TSmallDisk {
public:
    explicit TSmallDisk(std::uint64_t Bytes)
    {
        char pattern[] = "/tmp/wendolax-disk-XXXXXX";
        if (!mkdtemp(pattern)) {
            FWhy = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        FPath = pattern;
        if (!PrivateMounts(FWhy)) return;
        const std::string options = "size=" + std::to_string(Bytes) + ",mode=0700";
        if (mount("tmpfs", FPath.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            FWhy = std::string("mount -t tmpfs: ") + std::strerror(errno);
            return;
        }
        FMounted = true;
    }
    ~TSmallDisk()
    {
        if (FMounted) umount2(FPath.c_str(), MNT_DETACH);
        if (!FPath.empty()) rmdir(FPath.c_str());
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    // A size that holds one file of FileSize bytes and half of another, so
    // that a second copy written beside it does not fit.
    static std::uint64_t OneCopyRoom(std::uint64_t FileSize)
    {
        const std::uint64_t pages = (FileSize + 4095) / 4096;
        return (pages + (pages + 1) / 2) * 4096;
    }

    bool Ready() const { return FMounted; }
    const std::string& Why() const { return FWhy; }
    std::string File(const std::string& Name) const { return FPath + "/" + Name; }
    const std::string& Path() const { return FPath; }
    // Bytes still free.
    std::uint64_t Free() const
    {
        struct statvfs s {};
        if (statvfs(FPath.c_str(), &s) != 0) return 0;
        return static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
    }

private:
    // Mounts of this thread from now on are its own. Once per thread.
    static bool PrivateMounts(std::string& Why)
    {
        static thread_local std::string refused = [] { return Unshare(); }();
        Why = refused;
        return refused.empty();
    }
    static std::string Unshare()
    {
        std::string why;
        if (geteuid() == 0) {
            if (unshare(CLONE_NEWNS) == 0) return Private();
            why = std::string("unshare(mount namespace): ") + std::strerror(errno) + "; ";
        }
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return why + "unshare(user and mount namespace): " + std::strerror(errno);
        // The same user inside: files are made as the user running the test.
        if (!WriteProc("setgroups", "deny") || !WriteProc("uid_map", Map(uid)) || !WriteProc("gid_map", Map(gid)))
            return why + "cannot map the user into the user namespace: " + std::strerror(errno);
        return Private();
    }
    // Nothing mounted here reaches the namespace it came from.
    static std::string Private()
    {
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mount --make-rprivate /: ") + std::strerror(errno);
        return std::string();
    }
    static std::string Map(unsigned Id) { return std::to_string(Id) + " " + std::to_string(Id) + " 1"; }
    static bool WriteProc(const char* Name, const std::string& Text)
    {
        std::ofstream out(std::string("/proc/self/") + Name);
        out << Text;
        out.flush();
        return static_cast<bool>(out);
    }

    std::string FPath;
    std::string FWhy;
    bool FMounted = false;
};

}  // namespace peer
