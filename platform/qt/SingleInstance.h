// One running copy of the program per user: a lock held for the life of the
// process, and a local socket on which the running copy hears a second
// start's request to bring its window back. Plain C++: no Qt in the header.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TWinControl;

enum TInstanceState {
    isFirst,     // the lock is ours: this copy runs
    isRunning,   // another copy holds it
    isFailed     // the lock could not be tried at all
};

class TSingleInstance {
public:
    // Name gives the lock file and the socket, in the user's runtime folder
    // ($XDG_RUNTIME_DIR, else a private folder in the temporary folder).
    explicit TSingleInstance(const std::string& Name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Tries the lock once; a lock this object holds already answers isFirst.
    TInstanceState Acquire();
    // The holder of the lock listens; each restore request from a second
    // start calls OnRestore on the main thread. Needs the Qt host's
    // application object; false when the socket cannot be opened.
    bool Listen(std::function<void()> OnRestore);
    // A second start asks the running copy to restore its window; true when
    // the request was delivered within TimeoutMs.
    bool RequestRestore(int TimeoutMs = 3000);

    const std::string& LockPath() const { return FLockPath; }
    const std::string& SocketPath() const { return FSocketPath; }

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::string FLockPath;
    std::string FSocketPath;
    int FLockFd = -1;
};

// /tmp/<Name>-<uid>, made when missing and private to the user; "" when
// that name is a file or someone else's folder.
std::string PrivateTempFolder(const std::string& Name);

// Brings a shown form's window back from the minimised state, raises it and
// makes it the active window.
void RestoreAndActivate(TWinControl* Form);
