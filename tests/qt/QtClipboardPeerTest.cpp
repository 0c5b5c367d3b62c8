// The clipboard between processes on a real X server: Xvfb on a free
// display, xclip and LibreOffice Calc as other programs, and two table
// processes (GridClipboardPeer) handing cells to each other.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#include "support/CellTexts.h"
#include "support/PeerTools.h"

namespace qt_clipboard_peer_test {

namespace {

using TClock = std::chrono::steady_clock;

// The one deadline of a wait for another process: long enough for a loaded
// machine, reached only when what is awaited never comes.
constexpr int LongWait = 20000;

// The last lines of a process's output, for a message.
std::string Tail(const std::string& Printed) {
    if (Printed.empty()) return "(nothing)";
    std::size_t From = Printed.size() - 1;   // past a closing line feed
    for (int Lines = 0; From > 0; --From)
        if (Printed[From - 1] == '\n' && ++Lines == 12) break;
    return Printed.substr(From);
}

// Spawns Args with Env added to (or replacing those of) the test's environment (posix_spawn: a fork
// of the threaded test program may hang in its child before the exec); the
// actions set up the child's descriptors. -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
            const posix_spawn_file_actions_t* Actions) {
    std::vector<std::string> Entries(Env);
    const auto NameOf = [](const std::string& E) { return E.substr(0, E.find('=')); };
    for (char** E = environ; *E; ++E)
        if (std::none_of(Env.begin(), Env.end(), [&](const std::string& N) { return NameOf(N) == NameOf(*E); }))
            Entries.emplace_back(*E);
    std::vector<char*> Argv, Envp;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    for (const std::string& E : Entries) Envp.push_back(const_cast<char*>(E.c_str()));
    Argv.push_back(nullptr);
    Envp.push_back(nullptr);
    pid_t Pid = -1;
    return posix_spawn(&Pid, Argv[0], Actions, nullptr, Argv.data(), Envp.data()) == 0 ? Pid : -1;
}

// Reaps Pid within Ms; its wait status, or -1 when it has not ended.
int Reap(pid_t Pid, int Ms) {
    const auto End = TClock::now() + std::chrono::milliseconds(Ms);
    for (int Status = 0;; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        if (waitpid(Pid, &Status, WNOHANG) == Pid) return Status;
        if (TClock::now() >= End) return -1;
    }
}

// A process of the test's own with its standard input and output on pipes.
// Every wait for it has a deadline; one that passes fails the test, naming
// the wait and what the process printed last.
struct TChild {
    std::string Name;
    pid_t Pid = -1;
    int In = -1, Out = -1;
    std::string Printed;     // all it printed so far
    std::size_t Taken = 0;   // how much of it the lines read took
    bool Ended = false;      // its output has ended

    TChild(const std::vector<std::string>& Args, const std::vector<std::string>& Env) {
        for (const std::string& A : Args) Name += (Name.empty() ? A.substr(A.rfind('/') + 1) : " " + A);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&Actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&Actions, out[1], 2);
        Pid = Spawn(Args, Env, &Actions);
        posix_spawn_file_actions_destroy(&Actions);
        close(in[0]);
        close(out[1]);
        In = in[1];
        Out = out[0];
        if (Pid < 0) ADD_FAILURE() << "could not start " << Args[0];
    }
    ~TChild() {
        CloseInput();
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            if (Reap(Pid, LongWait) == -1) ADD_FAILURE() << Name << " did not end within 20 s of SIGKILL";
        }
        if (Out >= 0) close(Out);
    }
    void CloseInput() {
        if (In >= 0) close(In);
        In = -1;
    }
    void Fail(const std::string& What, int Ms) const {
        std::ostringstream Waited;
        Waited << "waited " << Ms / 1000.0 << " s for ";
        ADD_FAILURE() << Name << ": " << (Ended ? "its output ended before " : Waited.str()) << What
                      << "; it last printed:\n" << Tail(Printed);
    }
    // Reads what comes until Done() holds, the output ends or Ms pass; whether Done() held.
    bool ReadUntil(const std::function<bool()>& Done, int Ms) {
        const auto End = TClock::now() + std::chrono::milliseconds(Ms);
        while (!Done() && !Ended && Out >= 0) {
            const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - TClock::now()).count();
            if (Left <= 0) break;
            pollfd P{Out, POLLIN, 0};
            if (poll(&P, 1, int(std::min<long long>(Left, 100))) <= 0) continue;
            char Buf[4096];
            const ssize_t N = read(Out, Buf, sizeof Buf);
            if (N > 0)
                Printed.append(Buf, std::size_t(N));
            else
                Ended = true;
        }
        return Done();
    }
    // The next line it prints, without its line feed, within Ms; What names the wait.
    bool ReadLine(std::string& Line, const std::string& What, int Ms = LongWait) {
        Line.clear();
        if (!ReadUntil([&] { return Printed.find('\n', Taken) != std::string::npos; }, Ms)) {
            Fail(What, Ms);
            return false;
        }
        const std::size_t End = Printed.find('\n', Taken);
        Line = Printed.substr(Taken, End - Taken);
        Taken = End + 1;
        return true;
    }
    // All it prints until its output ends, within Ms.
    std::string ReadAll(const std::string& What, int Ms = LongWait) {
        if (!ReadUntil([&] { return Ended; }, Ms)) Fail(What, Ms);
        std::string Rest = Printed.substr(Taken);
        Taken = Printed.size();
        return Rest;
    }
    // Its exit code within Ms, else -1; ended by a signal, -1 as well.
    int Wait(const std::string& What, int Ms = LongWait) {
        const int Status = Reap(Pid, Ms);
        if (Status == -1) {
            Fail(What, Ms);
            return -1;
        }
        Pid = -1;
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
};

// Xvfb on the first free display, which it names itself. It never resets:
// a server resets when its last client leaves (xclip, a table process, Calc's
// first start making its profile) and refuses the next one meanwhile.
struct TXvfb {
    pid_t Pid = -1;
    std::string Display, Log;
    TXvfb() {
        char Name[] = "/tmp/wendolax-xvfb-XXXXXX";
        const int LogFd = mkstemp(Name);
        Log = Name;
        int fds[2];
        if (LogFd < 0 || pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, fds[1], 3);
        posix_spawn_file_actions_adddup2(&Actions, LogFd, 1);
        posix_spawn_file_actions_adddup2(&Actions, LogFd, 2);
        Pid = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-ac",
                     "-noreset"},
                    {}, &Actions);
        posix_spawn_file_actions_destroy(&Actions);
        close(fds[1]);
        close(LogFd);
        std::string Number;
        const auto End = TClock::now() + std::chrono::milliseconds(LongWait);
        for (char C = 0; C != '\n' && TClock::now() < End;) {
            pollfd P{fds[0], POLLIN, 0};
            if (poll(&P, 1, 100) <= 0) continue;
            if (read(fds[0], &C, 1) != 1) break;
            if (C != '\n') Number += C;
        }
        close(fds[0]);
        if (!Number.empty()) Display = ":" + Number;
    }
    ~TXvfb() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            if (Reap(Pid, LongWait) == -1) {
                ADD_FAILURE() << "Xvfb did not end within 20 s of SIGTERM; it last printed:\n" << Printed();
                kill(Pid, SIGKILL);
                Reap(Pid, LongWait);
            }
        }
        unlink(Log.c_str());
    }
    std::string Printed() const {
        std::ifstream F(Log);
        std::stringstream S;
        S << F.rdbuf();
        return Tail(S.str());
    }
};

const std::string Peer = WENDOLAX_CLIPBOARD_PEER;

struct QtClipboardPeerFixture : ::testing::Test {
    std::unique_ptr<TXvfb> X;
    std::vector<std::string> Env;
    void SetUp() override {
        if (peer::PeersRefused("Xvfb")) GTEST_SKIP();
        ASSERT_EQ(access("/usr/bin/xclip", X_OK), 0) << "xclip is missing: apt-get install xclip";
        X = std::make_unique<TXvfb>();
        ASSERT_FALSE(X->Display.empty()) << "Xvfb did not name its display within 20 s; it printed:\n"
                                         << X->Printed();
        Env = {"DISPLAY=" + X->Display, "QT_QPA_PLATFORM=xcb"};
    }
    // A command of the shell on our display, to its end; its output. Code: its exit code.
    std::string Shell(const std::string& Command, int& Code) {
        TChild C({"/bin/sh", "-c", Command}, Env);
        const std::string Out = C.ReadAll("the output of " + Command);
        Code = C.Wait("the end of " + Command);
        return Out;
    }
    std::string Shell(const std::string& Command) {
        int Code = 0;
        const std::string Out = Shell(Command, Code);
        EXPECT_EQ(Code, 0) << Command << ": " << Out;
        return Out;
    }
    // A table process that copies and keeps offering the copy.
    std::unique_ptr<TChild> Copying(const std::string& Mode) {
        auto C = std::make_unique<TChild>(std::vector<std::string>{Peer, Mode}, Env);
        std::string Line;
        if (C->ReadLine(Line, "its \"ready\" once it copied")) EXPECT_EQ(Line, "ready") << Mode;
        return C;
    }
    std::string Pasted() {
        TChild P({Peer, "paste"}, Env);
        const std::string Out = P.ReadAll("the cells it pasted");
        EXPECT_EQ(P.Wait("the end of the paste"), 0) << Out;
        return Out;
    }
};

using QtClipboardPeer = QtClipboardPeerFixture;

}  // namespace

// A wait for another process that passes its deadline fails the test
// there, naming the wait and what the process printed last.
TEST(QtClipboardPeerWaits, AWaitPastItsDeadlineNamesItselfAndWhatTheOtherProcessLastPrinted) {
    TChild C({"/bin/sh", "-c", "echo started; echo still here; exec sleep 60"}, {});
    std::string Line;
    ASSERT_TRUE(C.ReadLine(Line, "its first line") && C.ReadLine(Line, "its second line"));
    EXPECT_EQ(Line, "still here");
    const auto Start = TClock::now();
    EXPECT_NONFATAL_FAILURE(C.ReadLine(Line, "its \"ready\"", 300),
                            "sh -c echo started; echo still here; exec sleep 60: waited 0.3 s for its \"ready\"; "
                            "it last printed:\nstarted\nstill here\n");
    EXPECT_NONFATAL_FAILURE(C.Wait("its end", 300), "waited 0.3 s for its end");
    EXPECT_NONFATAL_FAILURE(C.ReadAll("the rest of its output", 300), "waited 0.3 s for the rest of its output");
    EXPECT_LT(TClock::now() - Start, std::chrono::milliseconds(LongWait));
    // A process that ends before the line comes says so at once.
    TChild Ending({"/bin/sh", "-c", "echo bye"}, {});
    EXPECT_NONFATAL_FAILURE(Ending.ReadLine(Line, "a second line", LongWait) && Ending.ReadLine(Line, "a second line"),
                            "its output ended before a second line; it last printed:\nbye\n");
    EXPECT_LT(TClock::now() - Start, std::chrono::milliseconds(LongWait));
}

TEST_F(QtClipboardPeer, AnotherProgramReadsOurTabbedTextAndHTML) {
    {
        auto C = Copying("copy-text");
        EXPECT_EQ(Shell("xclip -selection clipboard -o -t text/plain"),
                  "部屋\t6.0\r\n\"two\nlines\"\tx\"y\r\n");
        C->CloseInput();
        EXPECT_EQ(C->Wait("its end once its input ended"), 0);
    }
    auto C = Copying("copy-html");
    const std::string HTML = Shell("xclip -selection clipboard -o -t text/html");
    EXPECT_EQ(HTML.rfind("<!DOCTYPE", 0), 0u) << HTML.substr(0, 200);
    EXPECT_NE(HTML.find("部屋"), std::string::npos);
    EXPECT_NE(HTML.find("</html>"), std::string::npos);
}

TEST_F(QtClipboardPeer, TextAnotherProgramOffersPastesIntoTheTable) {
    Shell("printf 'a\\tb\\r\\nc\\t\\351\\203\\250\\r\\n' | xclip -selection clipboard -i >/dev/null 2>&1");
    EXPECT_EQ(Pasted(), "0 0 536870911 a\n1 0 536870911 b\n0 1 536870911 c\n1 1 536870911 部\n");
}

TEST_F(QtClipboardPeer, CellsCopiedInOneTableProcessPasteWithTheirLooksIntoAnother) {
    auto C = Copying("copy-cells");
    // The bold cell's record has the window colour the cell had.
    EXPECT_EQ(Pasted(), "0 0 536870911 部屋\n1 0 65535 6.0\n0 1 -2147483643b two\\r\\nlines\n1 1 536870911 x\"y\n");
}

// Cells of tabs, line breaks and quotes copied in one table process paste
// in another each in the cell it left, as it left.
TEST_F(QtClipboardPeer, CellsOfTabsLineBreaksAndQuotesPasteInAnotherTableProcessAsTheyLeft) {
    auto C = Copying("copy-texts");
    std::string Expected;
    for (int i = 0; i < 16; ++i) {
        std::string T = cell_texts::Awkward()[i];
        for (std::size_t p = 0; (p = T.find_first_of("\r\n", p)) != std::string::npos;)
            T.replace(p, 1, T[p] == '\r' ? "\\r" : "\\n");
        Expected += std::to_string(i % 4) + " " + std::to_string(i / 4) + " 536870911 " + T + "\n";
    }
    EXPECT_EQ(Pasted(), Expected);
}

// A block copied in LibreOffice Calc, with a profile of its own, pastes as
// its cells: cells that open or close with a quote stay as they are, and
// each line, which Calc ends with LF alone, is a row.
TEST_F(QtClipboardPeer, ABlockCopiedInCalcPastesAsItsCells) {
    if (!peer::HasLibreOffice()) return;
    peer::TempDir Home;
    std::vector<std::string> CalcEnv = Env;
    CalcEnv.push_back("HOME=" + Home.Path());
    TChild Calc({"/usr/bin/python3", WENDOLAX_TEST_DATA "/../support/calc_copy.py", "A1:B4", "\"", "\"", "p q",
                 "say \"hi\"", "\"hello", "world\"", "ab", "12\""},
                CalcEnv);
    std::string Line;
    // A cold start of an office on a busy machine takes long.
    ASSERT_TRUE(Calc.ReadLine(Line, "Calc's \"ready\" once it copied", 160000));
    ASSERT_EQ(Line, "ready") << Calc.ReadAll("the rest of its output");
    // Calc takes the clipboard once the copy is made.
    int Code = -1;
    std::string Targets;
    for (const auto End = TClock::now() + std::chrono::milliseconds(LongWait);
         Targets.find("UTF8_STRING") == std::string::npos && TClock::now() < End;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        Targets = Shell("xclip -selection clipboard -o -t TARGETS", Code);
    ASSERT_NE(Targets.find("UTF8_STRING"), std::string::npos)
        << "waited 20 s for Calc to offer its copy as UTF8_STRING; the last targets: " << Targets
        << "\nCalc's copier last printed:\n" << Tail(Calc.Printed);
    EXPECT_EQ(Shell("xclip -selection clipboard -o -t UTF8_STRING"),
              "\"\t\"\np q\tsay \"hi\"\n\"hello\tworld\"\nab\t12\"\n");
    EXPECT_EQ(Pasted(), "0 0 536870911 \"\n1 0 536870911 \"\n0 1 536870911 p q\n1 1 536870911 say \"hi\"\n"
                        "0 2 536870911 \"hello\n1 2 536870911 world\"\n0 3 536870911 ab\n1 3 536870911 12\"\n");
    Calc.CloseInput();
    EXPECT_EQ(Calc.Wait("the copier's end once its input ended", 60000), 0);
}

}  // namespace qt_clipboard_peer_test
