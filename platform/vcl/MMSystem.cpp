/*
 * Runs each timer on a thread that sleeps on a condition variable, with live timers held in a
 * registry keyed by identifier. timeSetEvent adds the entry and starts Run; timeKillEvent, or Run
 * itself for a one-shot timer, takes it out. Whoever removes the entry must join or detach the
 * thread. The registry lock guards the map and each timer's lock its Stopped flag, and the two are
 * not held together.
 */
#include "MMSystem.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

struct TMediaTimer {
    UINT Id = 0;
    UINT Delay = 0;
    bool Periodic = false;
    LPTIMECALLBACK Proc = nullptr;
    DWORD_PTR User = 0;
    std::mutex Lock;
    std::condition_variable Wake;
    bool Stopped = false;
    std::thread Thread;  // joined or detached by whoever takes the timer out of the registry
};

struct TRegistry {
    std::mutex Lock;
    std::map<UINT, std::shared_ptr<TMediaTimer>> Timers;
    UINT NextId = 1;
};

TRegistry& Registry()
{
    static auto* registry = new TRegistry;  // timers may outlive static destruction
    return *registry;
}

// Takes the timer out of the registry; null when it is no longer there.
std::shared_ptr<TMediaTimer> Unregister(UINT Id)
{
    // Finding and erasing under one lock gives the timer to a single caller, so its thread is
    // joined or detached once.
    TRegistry& r = Registry();
    std::lock_guard lock(r.Lock);
    auto it = r.Timers.find(Id);
    if (it == r.Timers.end())
        return nullptr;
    std::shared_ptr<TMediaTimer> timer = std::move(it->second);
    r.Timers.erase(it);
    return timer;
}

// T is held by value, which keeps the timer alive after its registry entry has gone.
void Run(std::shared_ptr<TMediaTimer> T)
{
    const auto period = std::chrono::milliseconds(T->Delay);
    auto due = TClock::now() + period;
    std::unique_lock lock(T->Lock);
    for (;;) {
        if (T->Wake.wait_until(lock, due, [&] { return T->Stopped; }))
            return;
        // The callback runs unlocked so that it can call timeKillEvent on its own timer, which
        // takes this lock.
        lock.unlock();
        T->Proc(T->Id, 0, T->User, 0, 0);
        lock.lock();
        if (T->Stopped)
            return;
        if (!T->Periodic) {
            lock.unlock();
            // Null means a kill came first, and that caller ends the thread instead.
            if (std::shared_ptr<TMediaTimer> self = Unregister(T->Id))
                self->Thread.detach();
            return;
        }
        // Counting from the due time avoids drift. With a period of 10, if 110 was due but it is
        // already 135, the next tick comes at once and the one after at 145.
        due += period;
        const auto now = TClock::now();
        if (due < now)
            due = now;
    }
}

}  // namespace

UINT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent)
{
    if (uDelay == 0 || !lpTimeProc)
        return 0;
    TRegistry& r = Registry();
    std::lock_guard lock(r.Lock);
    if (static_cast<int>(r.Timers.size()) >= MaxMultimediaTimers)
        return 0;
    // Skips 0, the failure value, and identifiers still in use once the counter has wrapped.
    while (r.NextId == 0 || r.Timers.count(r.NextId))
        ++r.NextId;
    auto timer = std::make_shared<TMediaTimer>();
    timer->Id = r.NextId++;
    timer->Delay = uDelay;
    timer->Periodic = (fuEvent & TIME_PERIODIC) != 0;
    timer->Proc = lpTimeProc;
    timer->User = dwUser;
    // The registry stays locked until the thread is stored, so that a kill
    // from the first callback finds it.
    try {
        timer->Thread = std::thread(Run, timer);
    } catch (const std::system_error&) {
        return 0;
    }
    r.Timers.emplace(timer->Id, timer);
    return timer->Id;
}

MMRESULT timeKillEvent(UINT uTimerID)
{
    std::shared_ptr<TMediaTimer> timer = Unregister(uTimerID);
    if (!timer)
        return MMSYSERR_INVALPARAM;
    {
        // Set under the lock so that Run cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard lock(timer->Lock);
        timer->Stopped = true;
    }
    timer->Wake.notify_all();
    // A thread cannot join itself. From any other thread, join waits for a running callback to
    // finish.
    if (timer->Thread.get_id() == std::this_thread::get_id())
        timer->Thread.detach();
    else
        timer->Thread.join();
    return TIMERR_NOERROR;
}

int ActiveMultimediaTimers()
{
    TRegistry& r = Registry();
    std::lock_guard lock(r.Lock);
    return static_cast<int>(r.Timers.size());
}
