// One running copy per user: two services in one process (the second finds
// the first and its restore request reaches the first), and the program
// itself started twice, the second leaving after its notice and writing nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Forms.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "SingleInstance.h"
#include "support/PeerTools.h"

extern char** environ;

namespace single_instance_test {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points the user's runtime folder at a private folder for the test's life.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) FOld = old, FHadOld = true;
        setenv("XDG_RUNTIME_DIR", FDir.Path().c_str(), 1);
    }
    ~RuntimeFolder()
    {
        if (FHadOld) setenv("XDG_RUNTIME_DIR", FOld.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    const std::string& Path() const { return FDir.Path(); }

private:
    peer::TempDir FDir;
    std::string FOld;
    bool FHadOld = false;
};

TEST(SingleInstance, TheSecondFindsTheFirstAndItsRestoreRequestArrives)
{
    StartQtHost();
    RuntimeFolder runtime;
    int restored = 0;
    {
        TSingleInstance first("WendolaxTest");
        ASSERT_EQ(first.Acquire(), isFirst);
        EXPECT_EQ(first.Acquire(), isFirst) << "held already by this object";
        EXPECT_EQ(fs::path(first.LockPath()).parent_path(), fs::path(runtime.Path()));
        // A socket file left by a copy that crashed does not stop the listening.
        std::ofstream(first.SocketPath()) << "stale";
        ASSERT_TRUE(first.Listen([&] { ++restored; }));

        TSingleInstance second("WendolaxTest");
        EXPECT_EQ(second.Acquire(), isRunning);
        EXPECT_EQ(second.Acquire(), isRunning);
        EXPECT_FALSE(second.Listen([] {})) << "only the holder listens";
        ASSERT_TRUE(second.RequestRestore());
        ASSERT_TRUE(QTest::qWaitFor([&] { return restored == 1; }, 5000));
        ASSERT_TRUE(second.RequestRestore());
        ASSERT_TRUE(QTest::qWaitFor([&] { return restored == 2; }, 5000));

        TSingleInstance other("WendolaxOther");
        EXPECT_EQ(other.Acquire(), isFirst) << "another name is another lock";
    }
    // The holder gone, the next start runs.
    TSingleInstance next("WendolaxTest");
    EXPECT_EQ(next.Acquire(), isFirst);
    EXPECT_FALSE(next.RequestRestore(500)) << "nobody listens";
}

TEST(SingleInstance, ALockThatCannotBeTriedFails)
{
    RuntimeFolder runtime;
    fs::create_directory(runtime.Path() + "/WendolaxTest3.lock");   // a folder where the lock file goes
    TSingleInstance a("WendolaxTest3");
    EXPECT_EQ(a.Acquire(), isFailed);
    EXPECT_FALSE(a.Listen([] {}));
}

TEST(SingleInstance, ARestoreBringsTheMinimisedWindowBack)
{
    StartQtHost();
    std::unique_ptr<TForm> form(NewForm<TForm>(nullptr));
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    QWidget* w = WindowWidgetOf(form.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMinimized(); }, 5000));
    RestoreAndActivate(form.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isMinimized() && w->isVisible(); }, 5000));
    RestoreAndActivate(nullptr);   // nothing to restore: nothing happens
}

TEST(SingleInstance, ARuntimeFolderThatIsNoFolderFallsBackToAPrivateOne)
{
    RuntimeFolder runtime;
    const std::string file = runtime.Path() + "/not-a-folder";
    std::ofstream(file) << "x";
    setenv("XDG_RUNTIME_DIR", (file + "/sub").c_str(), 1);   // not a folder: the private /tmp one is used
    const std::string name = "WendolaxFallback" + std::to_string(getpid());
    {
        // A name of this process's own: other test runs use the same /tmp.
        TSingleInstance a(name);
        EXPECT_EQ(a.Acquire(), isFirst);
        EXPECT_EQ(fs::path(a.LockPath()).parent_path().filename().string().rfind(name + "-", 0), 0u);
    }
    std::error_code ec;
    fs::remove_all("/tmp/" + name + "-" + std::to_string(getuid()), ec);
}

// Every file below Dir with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, long long>> Snapshot(const std::string& Dir)
{
    std::map<std::string, std::pair<std::uintmax_t, long long>> out;
    for (const auto& e : fs::recursive_directory_iterator(Dir)) {
        struct stat st{};
        stat(e.path().c_str(), &st);
        out[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0,
                                  (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

TEST(SingleInstance, TheProgramStartedTwiceLeavesTheSecondWithItsNotice)
{
    // The program and its files in a folder of their own.
    peer::TempDir dir;
    const std::string exe = dir.File("Wendolax");
    fs::copy_file(WENDOLAX_EXE, exe);
    fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/Wendolax.ini", dir.File("Wendolax.ini"));
    fs::create_directories(dir.File("MasterData"));
    fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/MasterData/Wendolax_Master.xls",
                  dir.File("MasterData/Wendolax_Master.xls"));
    peer::TempDir runtime;
    const std::string firstLog = runtime.File("first.log");
    const std::string secondLog = runtime.File("second.log");

    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("WENDOLAX_TEST_MESSAGE_LOG", firstLog.c_str(), 1);
    pid_t first = 0;
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&first, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    struct Reaper {
        pid_t Pid;
        ~Reaper()
        {
            kill(Pid, SIGTERM);
            int status = 0;
            waitpid(Pid, &status, 0);
        }
    } reaper{first};

    // Running once its socket is there.
    const std::string socket = runtime.File("Wendolax.socket");
    for (int i = 0; i < 300 && !fs::exists(socket); ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first copy ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(socket));
    const auto before = Snapshot(dir.Path());

    int code = 0;
    const std::string out = peer::Run("WENDOLAX_TEST_MESSAGE_LOG=" + peer::Quote(secondLog) + " timeout 60 " +
                                          peer::Quote(exe),
                                      code);
    EXPECT_EQ(code, 255) << out;   // exit code -1
    EXPECT_EQ(ReadAll(secondLog), "ウェンドラ簡易設計見積システム\tすでに起動されています。\n");
    EXPECT_EQ(Snapshot(dir.Path()), before) << "the second copy wrote nothing";
    EXPECT_FALSE(fs::exists(firstLog)) << ReadAll(firstLog);
    int status = 0;
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first copy still runs";

    // A lock that cannot be tried at all ends the start silently.
    peer::TempDir broken;
    fs::create_directory(broken.File("Wendolax.lock"));
    const std::string thirdLog = broken.File("third.log");
    peer::Run("XDG_RUNTIME_DIR=" + peer::Quote(broken.Path()) + " WENDOLAX_TEST_MESSAGE_LOG=" + peer::Quote(thirdLog) +
                  " timeout 60 " + peer::Quote(exe),
              code);
    EXPECT_EQ(code, 255);
    EXPECT_FALSE(fs::exists(thirdLog)) << ReadAll(thirdLog);
    EXPECT_EQ(Snapshot(dir.Path()), before);
    unsetenv("WENDOLAX_TEST_MESSAGE_LOG");
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

}  // namespace single_instance_test
