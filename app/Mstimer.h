// A timer component of millisecond resolution whose OnTimer runs directly on
// the periodic timer's own thread: there is no hand-over to the main thread,
// so a handler that touches windows or shared data must do that itself.
#pragma once

#include <mutex>

#include "Classes.h"
#include "MMSystem.h"

class DUzTimer : public TComponent {
public:
    explicit DUzTimer(TComponent* AOwner);
    ~DUzTimer() override;

    void Loaded() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Period in milliseconds; 0 stops the timer.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    // Always restarts the timer, even with the same handler.
    void SetOnTimer(TNotifyEvent Value);

    // Puts the class on the component palette of the development environment;
    // nothing at run time.
    static void Register();

protected:
    // Called on the timer's thread at each period: calls OnTimer.
    virtual void Timer();
    // The running periodic timer, 0 when none runs.
    UINT TimerID() const;

private:
    // Stops the running timer, then starts one when enabled, with an
    // interval and a handler. EOutOfResources when none can be had.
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
};
