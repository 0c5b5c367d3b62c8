// Worker threads reach the window through the Qt loop: a synchronised call
// wakes the sleeping loop, and messages posted from several threads at once
// all arrive, each thread's in its order.
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "Classes.h"
#include "QtTestUtil.h"

namespace qt_threads_test {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the host's own loop, asleep in Qt's wait for events, until Done or
// Ms milliseconds; whether Done came first.
bool LoopUntil(const std::function<bool()>& Done, int Ms = 3000)
{
    bool late = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { late = true; });
    guard.start(Ms);
    MessageLoopHost()->HandleMessagesUntil([&] { return Done() || late; });
    return Done();
}

class TSyncWorker : public TThread {
public:
    bool Ran = false;   // on the main thread
    std::thread::id RanOn;
    Clock::time_point Asked, Served;

protected:
    void Execute() override
    {
        // Long enough for the main thread to fall asleep in the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Asked = Clock::now();
        Synchronize([this] {
            RanOn = std::this_thread::get_id();
            Served = Clock::now();
            Ran = true;
        });
    }
};

}  // namespace

using QtThreads = QtHostTest;

TEST_F(QtThreads, ASynchronizedCallWakesTheIdleLoop)
{
    QApplication::processEvents();
    for (int round = 0; round < 3; ++round) {
        TSyncWorker worker;
        worker.Start();
        ASSERT_TRUE(LoopUntil([&] { return worker.Ran; })) << round;
        worker.WaitFor();
        EXPECT_EQ(worker.RanOn, std::this_thread::get_id());
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(worker.Served - worker.Asked);
        EXPECT_LT(waited.count(), 100) << round;
    }
}

TEST_F(QtThreads, MessagesPostedFromManyThreadsAllArriveInEachThreadsOrder)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    TProbe* probe = new TProbe(&form);
    probe->SetParent(&form);
    probe->SetBounds(10, 10, 50, 50);
    form.Show();
    const HWND wnd = probe->WindowHandle();
    ASSERT_TRUE(IsWindow(wnd));

    constexpr int Threads = 4, Each = 10000;
    const UINT mine = WM_USER + 11;
    std::vector<int> next(Threads, 0);
    int arrived = 0, outOfOrder = 0;
    probe->Reply = [&](TMessage& M) {
        if (M.Msg != mine)
            return false;
        ++arrived;
        const int t = int(M.WParam);
        if (t < 0 || t >= Threads || M.LParam != next[t]++)
            ++outOfOrder;
        return true;
    };
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i)
                if (!PostMessage(wnd, mine, WPARAM(t), LPARAM(i)))
                    ++refused;
        });
    // The main thread delivers while the workers still post.
    const bool all = LoopUntil([&] { return arrived >= Threads * Each; }, 10000);
    for (std::thread& w : workers)
        w.join();
    Application->ProcessMessages();
    EXPECT_TRUE(all);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(arrived, Threads * Each);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(next, std::vector<int>(Threads, Each));
}

}  // namespace qt_threads_test
