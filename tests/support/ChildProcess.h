// Programs the X-server tests start themselves (a window manager): started
// with posix_spawnp and ended by their process id, never by name.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Whether Program is on the PATH.
inline bool HaveProgram(const char* Program)
{
    return std::system((std::string("command -v ") + Program + " >/dev/null 2>&1").c_str()) == 0;
}

// A program of the test's own, ended by its process id.
class TChild {
public:
    explicit TChild(std::vector<std::string> Args)
    {
        std::vector<char*> argv;
        for (std::string& a : Args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&FPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            FPid = -1;
    }
    ~TChild()
    {
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    bool Started() const { return FPid > 0; }

private:
    pid_t FPid = -1;
};
