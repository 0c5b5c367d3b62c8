// A timer component of millisecond resolution whose OnTimer runs in a worker
// thread of its own: the periodic timer only wakes the worker, and ticks that
// arrive while a handler runs fold into one. Synchronize hands a call to the
// main thread.
#pragma once

#include <memory>
#include <mutex>

#include "Classes.h"
#include "MMSystem.h"

class TThreadTimer;
struct TThreadTimerShared;

// The worker: waits for the timer's wake-up and calls OnTimer with the timer
// as Sender. Created running; deletes itself when it ends.
class TMsecThread : public TThread {
public:
    explicit TMsecThread(TThreadTimer* AOwner);
    ~TMsecThread() override;

protected:
    void Execute() override;

private:
    TThreadTimer* FOwner;  // borrowed: the timer outlives every handler call it waits for
    std::shared_ptr<TThreadTimerShared> FShared;
};

class TThreadTimer : public TComponent {
public:
    explicit TThreadTimer(TComponent* AOwner);
    // Stops the periodic timer, tells the worker to end, wakes it and waits for
    // it up to 5000 ms (serving its Synchronize calls when on the main thread).
    ~TThreadTimer() override;

    void Loaded() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Period in milliseconds; 0 stops the timer.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    // Always restarts the timer, even with the same handler.
    void SetOnTimer(TNotifyEvent Value);
    // The worker's priority; tpNormal at first.
    TThreadPriority Priority() const { return GetPriority(); }
    TThreadPriority GetPriority() const;
    void SetPriority(TThreadPriority Value);

    // For use inside OnTimer: runs Method on the main thread and waits for it.
    void Synchronize(const TThreadMethod& Method);

    // Puts the class on the "System" page of the development environment's
    // component palette; nothing at run time.
    static void Register();

protected:
    // The running periodic timer, 0 when none runs.
    UINT TimerID() const;

private:
    friend class TMsecThread;

    // Nothing while the component is designed; otherwise stops the running
    // timer, then starts one when enabled, with an interval and a handler.
    // When none can be had, Enabled turns false and EOutOfResources is raised.
    void UpdateTimer();
    void KillTimer();
    static void Tick(UINT TimerID, UINT Msg, DWORD_PTR User, DWORD_PTR, DWORD_PTR);

    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
    // A handler may restart or stop its own timer on the timer's thread,
    // even before the identifier of a just-set timer is stored.
    mutable std::mutex FTimerLock;
    UINT FTimerID = 0;
    // The wake-up state, held by the worker too, so that neither outlives what
    // the other still uses.
    std::shared_ptr<TThreadTimerShared> FShared;
};
