// LibreOffice for the benchmarks that compare against it: the tests' shared
// headless office (tests/support/office.py), in a folder of the benchmark's
// own so that its start-up can be timed apart from the conversion.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace benchpeer {

inline std::string Quote(const std::string& S)
{
    std::string q = "'";
    for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string Office(const std::filesystem::path& Dir, const std::string& Args)
{
    // The office ends with this program (its watchdog), not with the shell that started it.
    return "WENDOLAX_OFFICE_DIR=" + Quote(Dir.string()) + " WENDOLAX_OFFICE_OWNER=" + std::to_string(getpid()) +
           " /usr/bin/python3 " +
           Quote(std::string(WENDOLAX_BENCH_DIR) + "/../tests/support/office.py") + " " + Args;
}

inline std::string Files(const std::string& Filter, const std::filesystem::path& OutDir,
                         const std::vector<std::string>& Books)
{
    std::string args = Quote(Filter) + " " + Quote(OutDir.string());
    for (const std::string& b : Books) args += " " + Quote(b);
    return args;
}

struct TOfficeRun {
    bool Ok = false;
    double StartS = 0, ConvertS = 0, PeakMB = 0;
};

// The office started afresh in Dir (its profile made on the first start),
// then Books converted: each part timed, and the office's peak memory.
inline TOfficeRun OfficeTimed(const std::filesystem::path& Dir, const std::string& Filter,
                              const std::filesystem::path& OutDir, const std::vector<std::string>& Books)
{
    TOfficeRun run;
    FILE* p = popen(Office(Dir, "timed " + Files(Filter, OutDir, Books) + " 2>/dev/null").c_str(), "r");
    if (!p) return run;
    char buf[256] = {};
    const bool read = std::fgets(buf, sizeof buf, p) != nullptr;
    run.Ok = pclose(p) == 0 && read;
    std::istringstream(buf) >> run.StartS >> run.ConvertS >> run.PeakMB;
    return run;
}

// Books converted through the office of Dir (started first when none runs):
// seconds, negative when it failed.
inline double OfficeConvert(const std::filesystem::path& Dir, const std::string& Filter,
                            const std::filesystem::path& OutDir, const std::vector<std::string>& Books)
{
    const auto start = std::chrono::steady_clock::now();
    const int code = std::system(Office(Dir, "convert " + Files(Filter, OutDir, Books) + " >/dev/null 2>&1").c_str());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return code == 0 ? s : -1;
}

inline void OfficeStop(const std::filesystem::path& Dir)
{
    if (std::system(Office(Dir, "stop >/dev/null 2>&1").c_str()) != 0) std::fprintf(stderr, "office did not stop\n");
}

// The first number a peer command prints (seconds it timed itself); negative
// when it did not run.
inline double PeerSeconds(const std::string& Command)
{
    double seconds = -1;
    if (FILE* p = popen(Command.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
        pclose(p);
    }
    return seconds;
}

}  // namespace benchpeer
