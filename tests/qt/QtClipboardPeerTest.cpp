// The clipboard between processes on a real X server: Xvfb on a free
// display, xclip and LibreOffice Calc as other programs, and two table
// processes (GridClipboardPeer) handing cells to each other.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/CellTexts.h"
#include "support/PeerTools.h"

namespace qt_clipboard_peer_test {

namespace {

// A child process with its standard input and output on pipes.
struct TChild {
    pid_t Pid = -1;
    int In = -1, Out = -1;

    TChild(const std::vector<std::string>& Args, const std::vector<std::string>& Env) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            for (const std::string& E : Env) putenv(const_cast<char*>(E.c_str()));
            std::vector<char*> argv;
            for (const std::string& A : Args) argv.push_back(const_cast<char*>(A.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        In = in[1];
        Out = out[0];
    }
    ~TChild() {
        CloseInput();
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (Out >= 0) close(Out);
    }
    void CloseInput() {
        if (In >= 0) close(In);
        In = -1;
    }
    // One line of output, without its line feed; false at the end or after Seconds.
    bool ReadLine(std::string& Line, int Seconds = 20) {
        Line.clear();
        const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        char C;
        while (std::chrono::steady_clock::now() < End) {
            pollfd P{Out, POLLIN, 0};
            if (poll(&P, 1, 100) <= 0) continue;
            if (read(Out, &C, 1) != 1) return false;
            if (C == '\n') return true;
            Line += C;
        }
        return false;
    }
    std::string ReadAll() {
        std::string All, Line;
        while (ReadLine(Line)) All += Line + "\n";
        return All;
    }
    // The exit code, or -1 when it did not end within Seconds.
    int Wait(int Seconds = 20) {
        for (int i = 0; i < Seconds * 20; ++i) {
            int Status = 0;
            if (waitpid(Pid, &Status, WNOHANG) == Pid) {
                Pid = -1;
                return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
};

// Xvfb on the first free display, which it names itself. It never resets:
// a server resets when its last client leaves (xclip, a table process, Calc's
// first start making its profile) and refuses the next one meanwhile.
struct TXvfb {
    pid_t Pid = -1;
    std::string Display;
    TXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            close(fds[0]);
            const std::string Fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                  "tcp", "-ac", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string Number;
        char C;
        pollfd P{fds[0], POLLIN, 0};
        while (poll(&P, 1, 10000) > 0 && read(fds[0], &C, 1) == 1 && C != '\n') Number += C;
        close(fds[0]);
        if (!Number.empty()) Display = ":" + Number;
    }
    ~TXvfb() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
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
        ASSERT_FALSE(X->Display.empty()) << "Xvfb did not start";
        Env = {"DISPLAY=" + X->Display, "QT_QPA_PLATFORM=xcb"};
    }
    std::string Shell(const std::string& Command) {
        int Code = 0;
        const std::string Out = peer::Run("export DISPLAY=" + X->Display + "; " + Command, Code);
        EXPECT_EQ(Code, 0) << Command << ": " << Out;
        return Out;
    }
    // A table process that copies and keeps offering the copy.
    std::unique_ptr<TChild> Copying(const std::string& Mode) {
        auto C = std::make_unique<TChild>(std::vector<std::string>{Peer, Mode}, Env);
        std::string Line;
        EXPECT_TRUE(C->ReadLine(Line)) << Mode;
        EXPECT_EQ(Line, "ready") << Mode;
        return C;
    }
    std::string Pasted() {
        TChild P({Peer, "paste"}, Env);
        const std::string Out = P.ReadAll();
        EXPECT_EQ(P.Wait(), 0) << Out;
        return Out;
    }
};

using QtClipboardPeer = QtClipboardPeerFixture;

}  // namespace

TEST_F(QtClipboardPeer, AnotherProgramReadsOurTabbedTextAndHTML) {
    {
        auto C = Copying("copy-text");
        EXPECT_EQ(Shell("xclip -selection clipboard -o -t text/plain"),
                  "部屋\t6.0\r\n\"two\nlines\"\tx\"y\r\n");
        C->CloseInput();
        EXPECT_EQ(C->Wait(), 0);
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
    ASSERT_TRUE(Calc.ReadLine(Line, 160)) << Line;
    ASSERT_EQ(Line, "ready") << Calc.ReadAll();
    // Calc takes the clipboard once the copy is made.
    int Code = -1;
    std::string Targets;
    for (const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         Targets.find("UTF8_STRING") == std::string::npos && std::chrono::steady_clock::now() < End;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        Targets = peer::Run("DISPLAY=" + X->Display + " xclip -selection clipboard -o -t TARGETS", Code);
    ASSERT_NE(Targets.find("UTF8_STRING"), std::string::npos) << Targets;
    EXPECT_EQ(Shell("xclip -selection clipboard -o -t UTF8_STRING"),
              "\"\t\"\np q\tsay \"hi\"\n\"hello\tworld\"\nab\t12\"\n");
    EXPECT_EQ(Pasted(), "0 0 536870911 \"\n1 0 536870911 \"\n0 1 536870911 p q\n1 1 536870911 say \"hi\"\n"
                        "0 2 536870911 \"hello\n1 2 536870911 world\"\n0 3 536870911 ab\n1 3 536870911 12\"\n");
    Calc.CloseInput();
    EXPECT_EQ(Calc.Wait(60), 0);
}

}  // namespace qt_clipboard_peer_test
