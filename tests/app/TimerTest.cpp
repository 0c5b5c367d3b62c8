/*
 * Checks two timer components against the same rules: a timer runs only while it is enabled and
 * has both a non-zero interval and a handler. Typed tests cover what the two share: starting,
 * restarting and running out of system timers. The later tests cover where the handler runs, how
 * stopping and destroying behave while it runs, and how a worker hands calls to the main thread.
 * Most tests set the interval before the handler, because setting the handler is what starts an
 * enabled timer.
 */
#include "Forms.h"
#include "Mstimer.h"
#include "ThTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace timer_test {

namespace {

using namespace std::chrono_literals;

// Waits, serving the main thread's queue, until Done holds; the bound is
// only there to end a test that fails, not to judge speed.
template <class F>
bool WaitUntil(F Done, std::chrono::milliseconds Limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + Limit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // A handler blocked in Synchronize can go on only when the main thread runs its call. With
        // a plain sleep here, such a test would wait until the limit and fail.
        Application->ProcessMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Makes TimerID public so the tests can see the state: 0 means no timer is held, and a changed
// value means the timer was restarted.
class TestDUzTimer : public DUzTimer {
public:
    using DUzTimer::DUzTimer;
    using DUzTimer::TimerID;
};

class TestThreadTimer : public TThreadTimer {
public:
    using TThreadTimer::TThreadTimer;
    using TThreadTimer::TimerID;
    // Has to come before the interval and the handler are set, since setting the handler would
    // otherwise start the timer.
    void Design() { SetDesigning(true); }
};

// The same rules for both components.
template <class T>
class TimerRules : public ::testing::Test {};
using TimerKinds = ::testing::Types<TestDUzTimer, TestThreadTimer>;
TYPED_TEST_SUITE(TimerRules, TimerKinds);

TYPED_TEST(TimerRules, RunsOnlyWhenEnabledWithAnIntervalAndAHandler)
{
    // The count covers timers outside this test too, so the checks compare with this starting
    // value instead of 0.
    const int before = ActiveMultimediaTimers();
    TypeParam timer(nullptr);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_EQ(timer.TimerID(), 0u) << "no handler";

    std::atomic<int> calls{0};
    // With the interval at 0 first, the handler set next leaves the interval as the only missing
    // condition.
    timer.SetInterval(0);
    timer.SetOnTimer([&](TObject*) { ++calls; });
    EXPECT_EQ(timer.TimerID(), 0u) << "interval 0";
    EXPECT_EQ(ActiveMultimediaTimers(), before);

    timer.SetInterval(2);
    EXPECT_NE(timer.TimerID(), 0u);
    EXPECT_EQ(ActiveMultimediaTimers(), before + 1);
    EXPECT_TRUE(WaitUntil([&] { return calls >= 3; }));

    timer.SetEnabled(false);
    EXPECT_EQ(timer.TimerID(), 0u);
    EXPECT_EQ(ActiveMultimediaTimers(), before);
    // Only the flag changes here. The timer comes back because the interval and handler were kept
    // while it was disabled.
    timer.SetEnabled(true);
    EXPECT_NE(timer.TimerID(), 0u);
    timer.SetOnTimer(nullptr);
    EXPECT_EQ(timer.TimerID(), 0u) << "handler removed";
    EXPECT_EQ(ActiveMultimediaTimers(), before);
}

TYPED_TEST(TimerRules, OnlyAChangeRestartsButANewHandlerAlwaysDoes)
{
    TypeParam timer(nullptr);
    // One handler object is set both times, so the restart seen below cannot come from a different
    // function.
    const TNotifyEvent handler = [](TObject*) {};
    timer.SetOnTimer(handler);
    const UINT first = timer.TimerID();
    ASSERT_NE(first, 0u);
    timer.SetEnabled(true);
    // 1000 is the default interval, so this sets the value already held and must keep the ID.
    timer.SetInterval(1000);
    EXPECT_EQ(timer.TimerID(), first) << "same values: not restarted";

    timer.SetOnTimer(handler);
    const UINT second = timer.TimerID();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first) << "the handler set again restarts";
    timer.SetInterval(500);
    EXPECT_NE(timer.TimerID(), second);
    EXPECT_NE(timer.TimerID(), 0u);
}

TYPED_TEST(TimerRules, NoTimerLeftGivesOutOfResourcesAndTheThreadTimerDisablesItself)
{
    std::vector<std::unique_ptr<TestDUzTimer>> hogs;
    // Fills whatever slots are still free, so the test does not depend on how many timers already
    // run. An interval of 3600000 ms is one hour, which keeps these timers from ticking during the
    // test.
    while (ActiveMultimediaTimers() < MaxMultimediaTimers) {
        hogs.push_back(std::make_unique<TestDUzTimer>(nullptr));
        hogs.back()->SetInterval(3600000);
        hogs.back()->SetOnTimer([](TObject*) {});
    }
    TypeParam timer(nullptr);
    try {
        // The timer is enabled with its default interval of 1000, so this call tries to start it
        // and is the one that throws.
        timer.SetOnTimer([](TObject*) {});
        ADD_FAILURE() << "no exception";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "タイマーを取得できません");
    }
    EXPECT_EQ(timer.TimerID(), 0u);
    // After the failure TestDUzTimer still reports itself enabled, while the thread timer has
    // switched itself off.
    EXPECT_EQ(timer.Enabled(), (std::is_same_v<TypeParam, TestDUzTimer>));
    hogs.pop_back();
    // With one slot free again, this is a change only for the thread timer. TestDUzTimer is still
    // enabled, so the new interval on the next line is what starts it. Both use the handler kept
    // from the failed call.
    timer.SetEnabled(true);
    timer.SetInterval(3600000);
    EXPECT_NE(timer.TimerID(), 0u);
}

TEST(DUzTimer, CallsTheHandlerOnTheTimerThreadAndNeverAfterItStops)
{
    TestDUzTimer timer(nullptr);
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    std::atomic<TObject*> sender{nullptr};
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject* Sender) {
        // Keeps a true once set, so a single call on the main thread fails the test even if later
        // calls run elsewhere.
        onMain = onMain || IsMainThread();
        sender = Sender;
        ++calls;
    });
    EXPECT_TRUE(WaitUntil([&] { return calls >= 3; }));
    timer.SetEnabled(false);
    // Read after SetEnabled has returned, so a call still running or arriving later shows up as a
    // difference.
    const int stopped = calls;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, stopped) << "a tick after the timer was stopped";
    EXPECT_FALSE(onMain);
    EXPECT_EQ(sender, &timer);
}

TEST(DUzTimer, AHandlerMayStopItsOwnTimer)
{
    TestDUzTimer timer(nullptr);
    std::atomic<int> calls{0};
    std::atomic<bool> stopped{false};
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
        ++calls;
        // This must return inside the handler. If it waited for the running call to end, stopped
        // would never be set.
        timer.SetEnabled(false);
        stopped = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return stopped.load(); }));
    EXPECT_EQ(timer.TimerID(), 0u);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 1);
}

TEST(ThreadTimer, CallsTheHandlerOnItsWorkerWithItselfAsSender)
{
    TestThreadTimer timer(nullptr);
    EXPECT_EQ(timer.Priority(), tpNormal);
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    std::atomic<TObject*> sender{nullptr};
    // Linux nice values run from -20 to 19, so -100 cannot be mistaken for one that was read.
    std::atomic<int> nice{-100};
    timer.SetPriority(tpLowest);
    EXPECT_EQ(timer.GetPriority(), tpLowest);
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject* Sender) {
        onMain = onMain || IsMainThread();
        sender = Sender;
        // On Linux, getpriority with a thread ID gives the nice value of that thread, so it has to
        // be asked from inside the handler.
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        ++calls;
    });
    EXPECT_TRUE(WaitUntil([&] { return calls >= 3; }));
    EXPECT_FALSE(onMain);
    EXPECT_EQ(sender, &timer);
    EXPECT_EQ(nice, 10) << "the worker runs at the lowest priority";
}

TEST(ThreadTimer, TicksWhileAHandlerRunsFoldIntoOneCall)
{
    TestThreadTimer timer(nullptr);
    std::atomic<int> calls{0};
    std::atomic<bool> release{false};
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
        // Only the first call holds the worker; later ones return at once and are just counted.
        if (++calls == 1)
            while (!release)
                std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
    std::this_thread::sleep_for(100ms);  // many ticks while the first call is held
    // Stopping before the release means a second call can come only from ticks already pending.
    // About 100 ticks of 1 ms fall in the wait, yet calls ends at 2.
    timer.SetEnabled(false);             // and none after
    release = true;
    EXPECT_TRUE(WaitUntil([&] { return calls >= 2; })) << "the folded ticks give one more call";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls, 2);
}

TEST(ThreadTimer, DoesNothingWhileDesigned)
{
    TestThreadTimer timer(nullptr);
    timer.Design();
    timer.SetInterval(1);
    timer.SetOnTimer([](TObject*) {});
    // Loaded is called last to show that the end of loading does not start the timer either.
    timer.Loaded();
    EXPECT_EQ(timer.TimerID(), 0u);
}

TEST(ThreadTimer, SynchronizeRunsOnTheMainThreadAndPassesExceptionsBack)
{
    TestThreadTimer timer(nullptr);
    std::atomic<int> done{0};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> errorSeen{false};
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
        // Later ticks return here, so the two Synchronize calls are made in one round only.
        if (done)
            return;
        timer.Synchronize([&] { ranOnMain = IsMainThread(); });
        try {
            // Thrown on the main thread and caught on the worker, around the Synchronize call that
            // was waiting.
            timer.Synchronize([] { throw EConvertError("bad"); });
        } catch (const EConvertError& e) {
            errorSeen = e.Message() == "bad";
        }
        // Set last, so the wait in the test ends only after both results are written.
        done = 1;
    });
    EXPECT_TRUE(WaitUntil([&] { return done == 1; }));  // serves the queue meanwhile
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(errorSeen);
}

// The destructor stops the timer, wakes the worker and waits for the running
// handler: nothing is called after it returns (run under ASan and TSan too).
TEST(ThreadTimer, DestroyedDuringAHandlerCallsNothingAfterwards)
{
    std::atomic<int> calls{0};
    std::atomic<bool> inHandler{false};
    std::atomic<bool> handlerDone{false};
    // On the heap so the test can pick the moment of destruction, while the counters the handler
    // uses outlive the timer.
    auto* timer = new TestThreadTimer(nullptr);
    timer->SetInterval(1);
    timer->SetOnTimer([&](TObject*) {
        ++calls;
        inHandler = true;
        std::this_thread::sleep_for(50ms);
        handlerDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return inHandler.load(); }));
    delete timer;
    EXPECT_TRUE(handlerDone) << "the destructor waited for the running handler";
    const int after = calls;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls, after);
}

TEST(ThreadTimer, DestroyedWhileItsHandlerWaitsInSynchronize)
{
    std::atomic<bool> inHandler{false};
    std::atomic<bool> release{false};
    std::atomic<int> synced{0};
    std::atomic<int> calls{0};
    auto* timer = new TestThreadTimer(nullptr);
    timer->SetInterval(1);
    timer->SetOnTimer([&](TObject* Sender) {
        ++calls;
        inHandler = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        static_cast<TThreadTimer*>(Sender)->Synchronize([&] { ++synced; });
    });
    ASSERT_TRUE(WaitUntil([&] { return inHandler.load(); }));
    release = true;
    delete timer;  // serves the handler's call instead of waiting 5 s for it
    EXPECT_EQ(synced, 1);
    const int after = calls;
    std::this_thread::sleep_for(50ms);
    // Serves the queue once more: a call left behind by the destroyed timer would run here and
    // raise synced to 2.
    Application->ProcessMessages();
    EXPECT_EQ(synced, 1);
    EXPECT_EQ(calls, after);
}

TEST(ThreadTimer, AHandlerMayDestroyItsOwnTimer)
{
    std::atomic<int> calls{0};
    std::atomic<bool> destroyed{false};
    auto* timer = new TestThreadTimer(nullptr);
    timer->SetInterval(1);
    timer->SetOnTimer([&](TObject* Sender) {
        // The count guards the delete, since a second call would destroy the same timer again.
        if (++calls == 1) {
            delete static_cast<TThreadTimer*>(Sender);
            destroyed = true;
        }
    });
    // Waiting for itself would hold the worker for the destructor's 5 s.
    ASSERT_TRUE(WaitUntil([&] { return destroyed.load(); }, 4s));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, 1);
}

}  // namespace

}  // namespace timer_test
