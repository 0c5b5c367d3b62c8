/*
 * Runs thread bodies given as lambdas, and a multimedia timer, and checks what the test's own
 * thread sees of them. Results come back through variables the bodies capture by reference, so
 * each is declared before the thread that writes it. The loops that wait for another thread's
 * progress poll in steps of 1 ms.
 */
#include "Classes.h"
#include "Controls.h"
#include "MMSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace classes_thread_test {

namespace {

using namespace std::chrono_literals;

class TLambdaThread : public TThread {
public:
    explicit TLambdaThread(std::function<void(TLambdaThread&)> Body) : FBody(std::move(Body)) {}
    // Execute reads FBody: stop before it goes.
    ~TLambdaThread() override
    {
        // A thread that was never started has no running body to stop, so both calls are skipped
        // for it.
        if (!Suspended()) {
            Terminate();
            WaitFor();
        }
    }
    using TThread::SetReturnValue;
    using TThread::Terminated;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TLambdaThread&)> FBody;
};

TEST(Thread, WaitsForStartAndGivesItsReturnValue)
{
    std::atomic<bool> ran{false};
    TLambdaThread t([&](TLambdaThread& self) {
        ran = true;
        self.SetReturnValue(42);
    });
    EXPECT_TRUE(t.Suspended());
    // Gives a thread that wrongly started by itself time to set the flag.
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(ran) << "nothing runs before Start";
    t.Start();
    EXPECT_EQ(t.WaitFor(), 42);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(t.Finished());
    EXPECT_FALSE(t.FatalException());
}

TEST(Thread, DeleteTerminatesAndWaitsAndAnEscapingExceptionIsKept)
{
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        TLambdaThread t([&](TLambdaThread& self) {
            started = true;
            while (!self.Terminated())
                std::this_thread::sleep_for(1ms);
            ended = true;
        });
        t.Start();
        // The body must be running before the block ends. Terminated any earlier it might be
        // skipped, as the next case shows, and ended would stay false.
        while (!started)
            std::this_thread::sleep_for(1ms);
    }
    // Set by the body's last statement, so it is true here only if the destructor waited for the
    // body to finish.
    EXPECT_TRUE(ended);

    TLambdaThread never([&](TLambdaThread&) { ADD_FAILURE() << "ran although terminated first"; });
    never.Terminate();
    never.Start();
    never.WaitFor();

    TLambdaThread failing([](TLambdaThread&) { throw EConvertError("bad"); });
    failing.Start();
    failing.WaitFor();
    EXPECT_THROW(std::rethrow_exception(failing.FatalException()), EConvertError);
}

TEST(Thread, SynchronizeWaitsForTheMainThreadsLoop)
{
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> back{false};
    int wakes = 0;
    WakeMainThread = [&] { ++wakes; };  // set before the thread starts, read by it
    TLambdaThread t([&](TLambdaThread& self) {
        self.Synchronize([&] { ranOnMain = IsMainThread(); });
        back = true;
    });
    t.Start();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(back) << "the call waits for the main thread";
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Plays the main thread's loop: the synchronized call runs inside DeliverPostedMessages, and
    // only after that can the worker set back.
    while (!back && std::chrono::steady_clock::now() < end) {
        DeliverPostedMessages();
        std::this_thread::sleep_for(1ms);
    }
    t.WaitFor();
    // The hook holds a reference to the local wakes, so it must be gone before this test returns.
    WakeMainThread = nullptr;
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(wakes, 1);
    EXPECT_FALSE(CheckSynchronize()) << "nothing left";
}

TEST(Thread, FreeOnTerminateDeletesItself)
{
    std::atomic<bool> deleted{false};
    class TSelf : public TThread {
    public:
        // The flag lives outside the object, because it is read after the object has been
        // destroyed.
        explicit TSelf(std::atomic<bool>& Deleted) : FDeleted(Deleted) { SetFreeOnTerminate(true); }
        ~TSelf() override { FDeleted = true; }

    protected:
        void Execute() override {}

    private:
        std::atomic<bool>& FDeleted;
    };
    (new TSelf(deleted))->Start();
    const auto end = std::chrono::steady_clock::now() + 10s;
    // No WaitFor here: the object may already be gone, so only the outside flag may be read.
    while (!deleted && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(deleted);
}

TEST(MultimediaTimer, OneShotEndsAfterItsCallAndKillRefusesUnknownTimers)
{
    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    // It is reset below since it outlives one run of the test.
    static std::atomic<int> calls;
    calls = 0;
    const int before = ActiveMultimediaTimers();
    const UINT id = timeSetEvent(1, 1, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++calls; }, 0, TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    const auto end = std::chrono::steady_clock::now() + 10s;
    // The count falling back to its earlier value shows that the one-shot timer has ended, not
    // merely that it has fired.
    while (ActiveMultimediaTimers() != before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
    // An id of 0 means no timer was made: here for a zero delay, below for a missing callback.
    EXPECT_EQ(timeSetEvent(0, 0, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(5, 5, nullptr, 0, TIME_PERIODIC), 0u);
}

}  // namespace

}  // namespace classes_thread_test
