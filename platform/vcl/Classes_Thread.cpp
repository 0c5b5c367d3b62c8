// Threads and the hand-over of calls to the main thread.
#include "Classes.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id MainThreadId = std::this_thread::get_id();

// One call on its way to the main thread. Done and Error are written under the queue's Lock,
// because the waiting worker reads them there.
struct TSyncCall {
    TThreadMethod Method;
    bool Done = false;
    std::exception_ptr Error;
};

struct TSyncQueue {
    std::mutex Lock;
    std::condition_variable Served;
    std::deque<std::shared_ptr<TSyncCall>> Calls;
};

TSyncQueue& SyncQueue()
{
    static auto* queue = new TSyncQueue;  // worker threads may still queue while the program ends
    return *queue;
}

int NiceOf(TThreadPriority Priority)
{
    static const int nice[] = {19, 10, 5, 0, -5, -10, -20};
    return nice[Priority];
}

void ApplyPriority(int Tid, TThreadPriority Priority)
{
    // A Tid of 0 means the thread has not begun to run; setpriority would take 0 as the caller and
    // change the wrong thread.
    if (Tid != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), NiceOf(Priority));
}

}  // namespace

// Called on the worker's thread, after its call is queued and the lock released. When empty, the
// call waits until the main thread next runs CheckSynchronize.
std::function<void()> WakeMainThread;

bool IsMainThread()
{
    return std::this_thread::get_id() == MainThreadId;
}

// The part of a thread that outlives its TThread: Run holds its own shared_ptr, so it can still
// report the end after the object is deleted.
struct TThread::TState {
    std::mutex Lock;
    std::condition_variable Done;
    bool Started = false;
    bool Finished = false;
    std::atomic<bool> Terminated{false};
    std::atomic<bool> FreeOnTerminate{false};
    std::atomic<int> Priority{tpNormal};
    int Tid = 0;  // under Lock
    std::thread::id Id;
    std::exception_ptr Fatal;
    std::atomic<int> ReturnValue{0};

    // Waits until the thread has finished; the main thread serves Synchronize
    // calls meanwhile, so that a worker waiting in one can end.
    void WaitFinished()
    {
        std::unique_lock lock(Lock);
        if (!IsMainThread()) {
            Done.wait(lock, [&] { return Finished; });
            return;
        }
        while (!Finished) {
            // Lock is released while calls are served: the worker needs it to set Finished, and a
            // served method may ask for this thread's state.
            lock.unlock();
            CheckSynchronize();
            lock.lock();
            // A newly queued call does not signal Done, so the wait ends after 5 ms to look at the
            // queue again.
            Done.wait_for(lock, std::chrono::milliseconds(5), [&] { return Finished; });
        }
    }
};

TThread::TThread() : FState(std::make_shared<TState>()) {}

TThread::~TThread()
{
    std::unique_lock lock(FState->Lock);
    const bool running = FState->Started && !FState->Finished;
    if (!running || FState->Id == std::this_thread::get_id())
        return;  // never started, already ended, or deleting itself from Execute's end
    lock.unlock();
    Terminate();
    FState->WaitFinished();
}

void TThread::Run(TThread* Thread, std::shared_ptr<TState> State)
{
    {
        // Waits until Start has released Lock, so Id and Started are set before Execute runs. A
        // priority chosen before this point is applied here, a later one by SetPriority itself.
        std::lock_guard lock(State->Lock);
        State->Tid = static_cast<int>(gettid());
        if (State->Priority != tpNormal)
            ApplyPriority(State->Tid, static_cast<TThreadPriority>(State->Priority.load()));
    }
    try {
        if (!State->Terminated)
            Thread->Execute();
    } catch (...) {
        std::lock_guard lock(State->Lock);
        State->Fatal = std::current_exception();
    }
    // Deletion comes before Finished is set, so the destructor runs on this thread and must
    // recognise it by Id; waiting there would never end.
    if (State->FreeOnTerminate)
        delete Thread;
    // From here on only the shared state is touched: the object may be gone.
    std::lock_guard lock(State->Lock);
    State->Finished = true;
    State->Done.notify_all();
}

void TThread::Start()
{
    std::lock_guard lock(FState->Lock);
    if (FState->Started)
        return;
    try {
        std::thread worker(Run, this, FState);
        // The id must be read before detach, which leaves worker without a thread.
        FState->Id = worker.get_id();
        worker.detach();
    } catch (const std::system_error& e) {
        throw EThread(std::string("Thread creation error: ") + e.what());
    }
    FState->Started = true;
}

void TThread::Terminate()
{
    FState->Terminated = true;
}

int TThread::WaitFor()
{
    {
        std::lock_guard lock(FState->Lock);
        if (!FState->Started)
            throw EThread("Cannot wait for a thread that was never started");
    }
    FState->WaitFinished();
    return FState->ReturnValue;
}

bool TThread::Suspended() const
{
    std::lock_guard lock(FState->Lock);
    return !FState->Started;
}

bool TThread::Finished() const
{
    std::lock_guard lock(FState->Lock);
    return FState->Finished;
}

bool TThread::FreeOnTerminate() const
{
    return FState->FreeOnTerminate;
}

void TThread::SetFreeOnTerminate(bool Value)
{
    FState->FreeOnTerminate = Value;
}

TThreadPriority TThread::Priority() const
{
    return static_cast<TThreadPriority>(FState->Priority.load());
}

void TThread::SetPriority(TThreadPriority Value)
{
    std::lock_guard lock(FState->Lock);
    FState->Priority = Value;
    if (!FState->Finished)
        ApplyPriority(FState->Tid, Value);
}

std::exception_ptr TThread::FatalException() const
{
    std::lock_guard lock(FState->Lock);
    return FState->Fatal;
}

bool TThread::Terminated() const
{
    return FState->Terminated;
}

void TThread::SetReturnValue(int Value)
{
    FState->ReturnValue = Value;
}

void TThread::Synchronize(TThread*, const TThreadMethod& Method)
{
    if (IsMainThread()) {
        Method();
        return;
    }
    auto call = std::make_shared<TSyncCall>();
    call->Method = Method;
    TSyncQueue& queue = SyncQueue();
    {
        std::lock_guard lock(queue.Lock);
        queue.Calls.push_back(call);
    }
    if (WakeMainThread)
        WakeMainThread();
    std::unique_lock lock(queue.Lock);
    // If the call was served before this line, Done is already true and the wait returns at once,
    // so no wake-up is lost.
    queue.Served.wait(lock, [&] { return call->Done; });
    if (call->Error)
        std::rethrow_exception(call->Error);
}

bool CheckSynchronize()
{
    if (!IsMainThread())
        return false;
    TSyncQueue& queue = SyncQueue();
    std::deque<std::shared_ptr<TSyncCall>> calls;
    {
        std::lock_guard lock(queue.Lock);
        // Taking the whole batch leaves the queue unlocked while methods run; calls queued
        // meanwhile are left for the next round.
        calls.swap(queue.Calls);
    }
    for (const auto& call : calls) {
        std::exception_ptr error;
        try {
            call->Method();
        } catch (...) {
            // An exception belongs to the worker that asked: it is kept here and rethrown in
            // Synchronize, and the rest of the batch still runs.
            error = std::current_exception();
        }
        std::lock_guard lock(queue.Lock);
        call->Error = error;
        call->Done = true;
    }
    if (!calls.empty())
        queue.Served.notify_all();
    return !calls.empty();
}
