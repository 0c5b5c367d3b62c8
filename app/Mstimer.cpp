#include "Mstimer.h"

#include <utility>

DUzTimer::DUzTimer(TComponent* AOwner) : TComponent(AOwner) {}

DUzTimer::~DUzTimer()
{
    FEnabled = false;
    UpdateTimer();
}

void DUzTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void DUzTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void DUzTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void DUzTimer::SetOnTimer(TNotifyEvent Value)
{
    // Stopped before the handler changes, so that no tick reads it meanwhile.
    KillTimer();
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void DUzTimer::Register() {}

void DUzTimer::Timer()
{
    // A copy: the handler may replace itself while it runs.
    const TNotifyEvent handler = FOnTimer;
    if (handler)
        handler(this);
}

UINT DUzTimer::TimerID() const
{
    std::lock_guard lock(FTimerLock);
    return FTimerID;
}

void DUzTimer::KillTimer()
{
    UINT id;
    {
        std::lock_guard lock(FTimerLock);
        id = std::exchange(FTimerID, 0);
    }
    // Outside the lock: the kill waits for a running tick, which may be
    // waiting for the lock itself.
    if (id != 0)
        timeKillEvent(id);
}

void DUzTimer::UpdateTimer()
{
    KillTimer();
    if (FEnabled && FInterval != 0 && FOnTimer) {
        UINT id;
        {
            std::lock_guard lock(FTimerLock);
            id = FTimerID = timeSetEvent(FInterval, FInterval, &DUzTimer::Tick,
                                         reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
        }
        if (id == 0)
            throw EOutOfResources("タイマーを取得できません");
    }
}

void DUzTimer::Tick(UINT, UINT, DWORD_PTR User, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<DUzTimer*>(User)->Timer();
}
