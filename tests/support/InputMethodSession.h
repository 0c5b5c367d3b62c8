// A real input method for the tests of windows on an X server: a private
// D-Bus session, an ibus daemon on it (no panel, no emoji) and the anthy
// engine set, all in folders of the session's own (HOME too: anthy learns
// from what it converts). The test process reaches it through the file
// that names its bus (IBUS_ADDRESS_FILE, which Qt's ibus input context and
// the ibus command read) and QT_IM_MODULE=ibus, set here before Qt starts. The daemons end with the
// session, also when the test process is killed (their parent-death signal),
// and so do the programs the ibus daemon started (the engine).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/PeerTools.h"
#include "support/RealInput.h"

namespace inputmethod {

// What a session needs and this machine lacks ("missing: ibus-daemon ..."),
// empty when nothing: the packages dbus-daemon, ibus and ibus-anthy, and
// Qt's ibus input context (with Qt's own gui library).
inline std::string Missing()
{
    std::string missing;
    for (const char* p : {"dbus-daemon", "ibus-daemon", "ibus", "setpriv"})
        if (!realinput::Have(p)) missing += std::string(" ") + p;
    for (const char* f : {"/usr/libexec/ibus-engine-anthy", "/usr/share/ibus/component/anthy.xml",
                          "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts/libibusplatforminputcontextplugin.so"})
        if (!std::filesystem::exists(f)) missing += std::string(" ") + f;
    return missing.empty() ? missing : "missing:" + missing;
}

class TSession {
public:
    // Starts the bus and the daemon and sets the engine; Error() says what
    // failed when Ready() is false.
    TSession()
    {
        namespace fs = std::filesystem;
        FSavedAddress = Saved("IBUS_ADDRESS_FILE");
        FSavedModule = Saved("QT_IM_MODULE");
        FError = Missing();
        if (!FError.empty()) return;
        for (const char* sub : {"config", "cache", "runtime"}) fs::create_directories(FRoot.File(sub));
        fs::permissions(FRoot.File("runtime"), fs::perms::owner_all);
        // The engine is a Python program of the system's python3 (with gi),
        // found through PATH; the daemons read their settings from memory.
        const char* path = std::getenv("PATH");
        std::vector<std::string> env{"HOME=" + FRoot.Path(), "XDG_CONFIG_HOME=" + FRoot.File("config"),
                                     "XDG_CACHE_HOME=" + FRoot.File("cache"), "XDG_RUNTIME_DIR=" + FRoot.File("runtime"),
                                     "GSETTINGS_BACKEND=memory",
                                     std::string("PATH=/usr/bin:/bin") + (path ? std::string(":") + path : "")};
        FBus.emplace(Orphanless({"dbus-daemon", "--session", "--nofork", "--print-address=1"}), env,
                     FRoot.File("dbus.log"));
        std::string busAddress;
        if (!realinput::WaitFor([&] {
                busAddress = FirstLine(FRoot.File("dbus.log"), "unix:");
                return !busAddress.empty() || !FBus->Running();
            }, realinput::LongWait) || busAddress.empty()) {
            FError = "the D-Bus session did not start: " + Log("dbus.log");
            return;
        }
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
        FDaemon.emplace(Orphanless({"ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable"}),
                        env, FRoot.File("ibus.log"));
        // The daemon names its own bus in a file of its configuration folder.
        const fs::path busFiles = FRoot.File("config/ibus/bus");
        std::string addressFile;
        if (!realinput::WaitFor([&] {
                std::error_code ec;
                for (const auto& file : fs::directory_iterator(busFiles, ec))
                    if (!Value(file.path().string(), "IBUS_ADDRESS=").empty()) addressFile = file.path().string();
                return !addressFile.empty() || !FDaemon->Running();
            }, realinput::LongWait) || addressFile.empty()) {
            FError = "ibus-daemon did not start: " + Log("ibus.log");
            return;
        }
        setenv("IBUS_ADDRESS_FILE", addressFile.c_str(), 1);
        setenv("QT_IM_MODULE", "ibus", 1);
        // Setting the engine may report a failure although it set it: the
        // daemon is asked which engine it has.
        std::string engine;
        if (!realinput::WaitFor([&] {
                realinput::Run({"ibus", "engine", "anthy"});
                const realinput::TResult r = realinput::Run({"ibus", "engine"});
                engine = r.Output;
                return r.Code == 0 && r.Output.rfind("anthy", 0) == 0;
            }, realinput::LongWait)) {
            FError = "ibus did not take the anthy engine (ibus engine: " + engine + "): " + Log("ibus.log");
            return;
        }
        FReady = true;
    }
    ~TSession()
    {
        // The programs the daemons started end with their buses; those that
        // do not are ended by their ids.
        for (std::optional<realinput::TChild>* daemon : {&FDaemon, &FBus}) {
            if (!*daemon) continue;
            const std::vector<pid_t> started = ChildrenOf((*daemon)->Pid());
            (*daemon)->End();
            for (pid_t p : started)
                if (!realinput::WaitFor([p] { return Gone(p); }, 5000)) kill(p, SIGKILL);
        }
        Restore("IBUS_ADDRESS_FILE", FSavedAddress);
        Restore("QT_IM_MODULE", FSavedModule);
    }
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    bool Ready() const { return FReady; }
    const std::string& Error() const { return FError; }

private:
    // Args run so that they end when the test process ends, however it ends.
    static std::vector<std::string> Orphanless(std::vector<std::string> Args)
    {
        Args.insert(Args.begin(), {"setpriv", "--pdeathsig", "TERM", "--"});
        return Args;
    }
    static std::string Value(const std::string& File, const std::string& Key)
    {
        std::ifstream in(File);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(Key, 0) == 0) return line.substr(Key.size());
        return std::string();
    }
    static std::string FirstLine(const std::string& File, const std::string& Start)
    {
        const std::string rest = Value(File, Start);
        return rest.empty() ? rest : Start + rest;
    }
    std::string Log(const std::string& Name) const
    {
        std::ifstream in(FRoot.File(Name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str().empty() ? "(it printed nothing)" : s.str();
    }
    // The fields of /proc/Pid/stat after the name (which may hold spaces
    // and parentheses): state, parent, ...
    static std::istringstream StatOf(const std::string& Pid)
    {
        std::ifstream stat("/proc/" + Pid + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        return std::istringstream(close == std::string::npos ? std::string() : line.substr(close + 1));
    }
    // Ended, or ended and not yet reaped by its new parent.
    static bool Gone(pid_t Pid)
    {
        std::string state;
        StatOf(std::to_string(Pid)) >> state;
        return kill(Pid, 0) != 0 || state.empty() || state == "Z";
    }
    static std::vector<pid_t> ChildrenOf(pid_t Parent)
    {
        std::vector<pid_t> children;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string state;
            pid_t ppid = 0;
            StatOf(name) >> state >> ppid;
            if (ppid == Parent) children.push_back(pid_t(std::stol(name)));
        }
        return children;
    }
    static std::optional<std::string> Saved(const char* Name)
    {
        const char* v = std::getenv(Name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* Name, const std::optional<std::string>& Value)
    {
        if (Value) setenv(Name, Value->c_str(), 1);
        else unsetenv(Name);
    }

    peer::TempDir FRoot;
    std::optional<realinput::TChild> FBus, FDaemon;
    std::string FError;
    std::optional<std::string> FSavedAddress, FSavedModule;
    bool FReady = false;
};

}  // namespace inputmethod
