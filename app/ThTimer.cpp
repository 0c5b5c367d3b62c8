#include "ThTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// What the timer, its periodic callback and its worker share. The worker
// holds it as long as it runs, so a late worker never reads freed memory.
struct TThreadTimerShared {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Signalled = false;    // the auto-reset event: signals fold into one
    bool Terminating = false;  // the timer is being destroyed
    bool Finished = false;     // the worker has ended
    TThreadTimer* Owner = nullptr;
    std::shared_ptr<const TNotifyEvent> Handler;
    TMsecThread* Thread = nullptr;  // the live worker, cleared as it ends
    std::thread::id WorkerId;       // the worker's thread once it runs
    TThreadPriority Priority = tpNormal;

    void Signal()
    {
        {
            std::lock_guard lock(Lock);
            if (!Thread)
                return;
            Signalled = true;
        }
        Changed.notify_all();
    }
};

// ---- TMsecThread ---------------------------------------------------------------------------

TMsecThread::TMsecThread(TThreadTimer* AOwner) : FOwner(AOwner), FShared(AOwner->FShared)
{
    SetFreeOnTerminate(true);
    {
        std::lock_guard lock(FShared->Lock);
        FShared->Thread = this;
    }
    try {
        Start();
    } catch (...) {
        std::lock_guard lock(FShared->Lock);
        FShared->Thread = nullptr;
        FShared->Finished = true;
        throw;
    }
}

TMsecThread::~TMsecThread()
{
    std::lock_guard lock(FShared->Lock);
    FShared->Thread = nullptr;
    FShared->Finished = true;
    FShared->Changed.notify_all();
}

void TMsecThread::Execute()
{
    TThreadTimerShared& shared = *FShared;
    {
        std::lock_guard lock(shared.Lock);
        shared.WorkerId = std::this_thread::get_id();
    }
    while (!Terminated() && FOwner) {
        std::shared_ptr<const TNotifyEvent> handler;
        {
            std::unique_lock lock(shared.Lock);
            shared.Changed.wait(lock, [&] { return shared.Signalled || shared.Terminating || Terminated(); });
            if (shared.Terminating || Terminated())
                break;
            shared.Signalled = false;
            handler = shared.Handler;
        }
        if (handler && *handler && !Terminated())
            (*handler)(FOwner);
    }
}

// ---- TThreadTimer --------------------------------------------------------------------------

TThreadTimer::TThreadTimer(TComponent* AOwner)
    : TComponent(AOwner), FShared(std::make_shared<TThreadTimerShared>())
{
    FShared->Owner = this;
    new TMsecThread(this);
}

TThreadTimer::~TThreadTimer()
{
    // The periodic timer goes first: after this no tick can signal.
    KillTimer();
    const bool onMain = IsMainThread();
    bool fromHandler;
    {
        std::lock_guard lock(FShared->Lock);
        // Destroyed by its own handler: the worker cannot end before this returns.
        fromHandler = FShared->WorkerId == std::this_thread::get_id();
        FShared->Terminating = true;
        if (FShared->Thread)
            FShared->Thread->Terminate();
    }
    FShared->Changed.notify_all();
    // Up to 5000 ms for the worker to end; a handler it is running finishes
    // first, and a Synchronize call it waits in is served meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
    std::unique_lock lock(FShared->Lock);
    while (!FShared->Finished && !fromHandler) {
        if (onMain) {
            lock.unlock();
            CheckSynchronize();
            lock.lock();
        }
        auto until = onMain ? std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))
                            : deadline;
        if (FShared->Changed.wait_until(lock, until, [&] { return FShared->Finished; }))
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    lock.unlock();
    FEnabled = false;
}

void TThreadTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TThreadTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TThreadTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TThreadTimer::SetOnTimer(TNotifyEvent Value)
{
    FOnTimer = std::move(Value);
    {
        std::lock_guard lock(FShared->Lock);
        FShared->Handler = FOnTimer ? std::make_shared<const TNotifyEvent>(FOnTimer) : nullptr;
    }
    UpdateTimer();
}

TThreadPriority TThreadTimer::GetPriority() const
{
    std::lock_guard lock(FShared->Lock);
    return FShared->Thread ? FShared->Thread->Priority() : FShared->Priority;
}

void TThreadTimer::SetPriority(TThreadPriority Value)
{
    std::lock_guard lock(FShared->Lock);
    FShared->Priority = Value;
    if (FShared->Thread)
        FShared->Thread->SetPriority(Value);
}

void TThreadTimer::Synchronize(const TThreadMethod& Method)
{
    TThread::Synchronize(nullptr, Method);
}

void TThreadTimer::Register() {}

UINT TThreadTimer::TimerID() const
{
    std::lock_guard lock(FTimerLock);
    return FTimerID;
}

void TThreadTimer::KillTimer()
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

void TThreadTimer::UpdateTimer()
{
    if (ComponentState().Contains(csDesigning))
        return;
    KillTimer();
    if (FEnabled && FInterval != 0 && FOnTimer) {
        UINT id;
        {
            std::lock_guard lock(FTimerLock);
            id = FTimerID = timeSetEvent(FInterval, FInterval, &TThreadTimer::Tick,
                                         reinterpret_cast<DWORD_PTR>(FShared.get()), TIME_PERIODIC);
        }
        if (id == 0) {
            FEnabled = false;
            throw EOutOfResources("タイマーを取得できません");
        }
    }
}

void TThreadTimer::Tick(UINT, UINT, DWORD_PTR User, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<TThreadTimerShared*>(User)->Signal();
}
