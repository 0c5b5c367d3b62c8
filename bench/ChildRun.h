// Work run in a process of its own, so that a benchmark reports its wall
// time and peak memory apart from the benchmark program's.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace benchchild {

struct TRun {
    double Seconds = 0;
    double CpuSeconds = 0;   // user and system time of the process
    double PeakMB = 0;
    bool Ok = false;         // Child returned
};

// Runs Child in a process of its own: the time from fork to its end and its peak memory.
inline TRun InChild(const std::function<void()>& Child)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            Child();
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakMB = usage.ru_maxrss / 1024.0;
    run.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The same for a Child that gives back one figure (what it counted): Figure,
// or -1 when it gave none.
inline TRun InChildFigure(const std::function<long long()>& Child, long long& Figure)
{
    Figure = -1;
    int fds[2];
    if (pipe(fds) != 0) return {};
    const TRun run = InChild([&] {
        close(fds[0]);
        const long long figure = Child();
        if (write(fds[1], &figure, sizeof figure) != sizeof figure) throw std::runtime_error("pipe");
    });
    close(fds[1]);
    if (read(fds[0], &Figure, sizeof Figure) != sizeof Figure) Figure = -1;
    close(fds[0]);
    return run;
}

// A benchmark's report of its last run: its peak memory, and the run
// marked failed, named by What, where the child did not finish its work.
inline void ReportRun(benchmark::State& State, const TRun& Run, const char* What)
{
    if (!Run.Ok) {
        char why[160];
        std::snprintf(why, sizeof why, "%s failed after %.1f s at %.0f MB", What, Run.Seconds, Run.PeakMB);
        State.SkipWithError(why);
    }
    State.counters["peak_MB"] = Run.PeakMB;
}

}  // namespace benchchild
