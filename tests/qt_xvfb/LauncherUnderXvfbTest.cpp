// The desktop launcher on an X server (Qt's desktop service needs one), with
// stand-ins for xdg-utils on a PATH of the test's own: the event loop keeps
// turning while a slow xdg-mime answers, and without xdg-mime Qt's desktop
// service hands the document over. The launcher is called from a handler:
// while it waits the windows paint, but nothing of the program's runs and
// the window manager's ping waits for the keys typed meanwhile.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Forms.h"
#include "QtPeer.h"
#include "QtServices.h"
#include "QtXcb.h"
#include "StdCtrls.h"
#include "Windows.h"
#include "support/RealInput.h"
#include "support/ShowActive.h"
#include "vcl/TempFolder.h"

namespace launcher_under_xvfb_test {

namespace fs = std::filesystem;
namespace ri = realinput;

constexpr UINT CountedMessage = WM_USER + 57;
constexpr std::uintptr_t CountedTimer = 57;

// Counts what reaches it: a message of its own, its timer's ticks, paints
// and the keys typed into its edit.
class TCountingForm : public TForm {
public:
    explicit TCountingForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetCaption("launcher wait");
        SetBounds(40, 40, 300, 200);
        Edit->SetParent(this);
        Edit->SetBounds(8, 8, 200, 24);
        SetKeyPreview(true);
        OnKeyDown = [this](TObject*, Word&, TShiftState) { ++Keys; };
    }
    TEdit* Edit = new TEdit(this);
    std::atomic<int> Posted{0}, Ticks{0}, Paints{0}, Keys{0};

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CountedMessage) {
            ++Posted;
            return;
        }
        if (Message.Msg == WM_TIMER && Message.WParam == CountedTimer) {
            ++Ticks;
            return;
        }
        if (Message.Msg == WM_PAINT)
            ++Paints;
        TForm::WndProc(Message);
    }
};

// Counts the window manager's pings as they reach the program, before its
// own answer takes them.
class TPingsSeen : public TXcbEventFilter {
public:
    TPingsSeen() { Install(); }
    std::atomic<int> Count{0};

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        const auto* C = XcbEventOf<xcb_client_message_event_t>(Type, Message, XCB_CLIENT_MESSAGE);
        if (C && C->format == 32 && C->data.data32[0] == FPing)
            ++Count;
        return false;
    }

private:
    xcb_atom_t FPing = XcbAtom(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(),
                               "_NET_WM_PING");
};

class LauncherUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X server (ctest starts Xvfb)";
        const char* path = std::getenv("PATH");
        FSavedPath = path ? path : "";
        fs::create_directory(Dir.File("bin"));
        setenv("PATH", Dir.File("bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", FSavedPath.c_str(), 1);
        ri::Pump() = nullptr;
    }
    // A shell script named Name in the test's PATH.
    void Program(const std::string& Name, const std::string& Body)
    {
        const std::string file = Dir.File("bin/" + Name);
        TempFolder::Write(file, "#!/bin/sh\n" + Body);
        fs::permissions(file, fs::perms::owner_all);
    }
    // xdg-open writes the address it was given into the record.
    void RecordingOpener()
    {
        Program("xdg-open", "printf '%s\\n' \"$1\" > '" + Record() + "'\n");
    }
    std::string Record() const { return Dir.File("opened.txt"); }
    // The system's programs behind the test's own (xdotool, openbox).
    void SystemProgramsToo() { setenv("PATH", (Dir.File("bin") + ":" + FSavedPath).c_str(), 1); }
    // xdg-mime holds its first answer (the document's type) until Answer().
    void HeldQuery()
    {
        ASSERT_EQ(mkfifo(Dir.File("answer").c_str(), 0600), 0);
        Program("xdg-mime", "case \"$2\" in\n"
                            "filetype) : > '" + Dir.File("asked") + "'; read line < '" + Dir.File("answer") +
                                "'; echo 'application/vnd.ms-excel';;\n"
                            "*) echo 'standin.desktop';;\n"
                            "esac\n");
    }
    bool Asked() const { return fs::exists(Dir.File("asked")); }
    // Once xdg-mime waits for it.
    bool Answer()
    {
        int fd = -1;
        if (!ri::WaitFor([&] { return (fd = open(Dir.File("answer").c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                         ri::LongWait))
            return false;
        const bool written = write(fd, "\n", 1) == 1;
        close(fd);
        return written;
    }
    bool Opened(const std::string& File)
    {
        const std::string expected = QUrl::fromLocalFile(QString::fromStdString(File)).toEncoded().toStdString();
        return QTest::qWaitFor([&] { return TempFolder::Read(Record()) == expected + "\n"; }, 10000);
    }

    TempFolder Dir;

private:
    std::string FSavedPath;
};

// xdg-mime takes a second for each answer: the event loop runs all the
// while (a timer of the window keeps firing), and the document goes to the
// program it names.
TEST_F(LauncherUnderXvfb, TheLoopTurnsWhileTheDesktopIsAsked)
{
    Program("xdg-mime",
            "/bin/sleep 1\n"
            "case \"$2\" in filetype) echo 'application/vnd.ms-excel';; default) echo 'standin.desktop';; esac\n");
    RecordingOpener();
    const std::string book = Dir.File("見積.xls");
    TempFolder::Write(book, "book");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    TQtLauncher launcher;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(launcher.OpenDocument(book));
    const qint64 took = clock.elapsed();
    timer.stop();
    EXPECT_GE(took, 2000);   // both questions were asked
    // A blocked loop fires none; a turning one one every 20 ms, whatever the load.
    EXPECT_GE(ticks, 10) << "in " << took << " ms";
    EXPECT_TRUE(Opened(book));
}

// No xdg-mime: Qt's desktop service opens the document (with the opener it
// finds), where the launcher used to refuse every workbook.
TEST_F(LauncherUnderXvfb, WithoutXdgMimeTheDesktopServiceOpensTheDocument)
{
    RecordingOpener();
    const std::string book = Dir.File("見積 (2).xls");
    TempFolder::Write(book, "book");
    TQtLauncher launcher;
    EXPECT_TRUE(launcher.OpenDocument(book));
    EXPECT_TRUE(Opened(book));
}

// xdg-mime there but naming no program for the type: refused, nothing started.
TEST_F(LauncherUnderXvfb, ATypeWithoutAProgramIsRefused)
{
    Program("xdg-mime", "case \"$2\" in filetype) echo 'application/vnd.ms-excel';; default) exit 0;; esac\n");
    RecordingOpener();
    const std::string book = Dir.File("book.xls");
    TempFolder::Write(book, "book");
    TQtLauncher launcher;
    EXPECT_FALSE(launcher.OpenDocument(book));
    EXPECT_FALSE(fs::exists(Record()));
}

// A message posted and a timer due before the launcher is called wait
// until it returns, as they would if it had not waited at all: the handler
// that called it goes on with nothing changed under it. The window paints
// meanwhile.
TEST_F(LauncherUnderXvfb, PostedMessagesAndTimersWaitForTheAnswerWhileTheWindowPaints)
{
    ASSERT_NO_FATAL_FAILURE(HeldQuery());
    RecordingOpener();
    const std::string book = Dir.File("見積.xls");
    TempFolder::Write(book, "book");
    TCountingForm form(nullptr);
    form.Show();
    QWidget* window = WindowWidgetOf(&form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, ri::LongWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Paints > 0; }, ri::LongWait));

    PostMessage(form.WindowHandle(), CountedMessage, 0, 0);
    SetTimer(form.WindowHandle(), CountedTimer, 1, nullptr);
    form.Invalidate();
    const int paints = form.Paints;
    // Seen from a timer of Qt's own, which runs in the launcher's loop: once
    // the loop has turned a few times with xdg-mime asked and the timer due.
    int turns = 0, posted = -1, ticks = -1;
    bool painted = false, answered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Asked() || ++turns < 5 || form.Paints == paints)
            return;
        watch.stop();
        posted = form.Posted;
        ticks = form.Ticks;
        painted = true;
        answered = Answer();
    });
    watch.start(10);
    TQtLauncher launcher;
    EXPECT_TRUE(launcher.OpenDocument(book));
    watch.stop();
    EXPECT_TRUE(painted);
    EXPECT_TRUE(answered);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Posted == 1 && form.Ticks > 0; }, ri::LongWait))
        << form.Posted << " posted, " << form.Ticks << " ticks";
    KillTimer(form.WindowHandle(), CountedTimer);
    EXPECT_TRUE(Opened(book));
}

// A key typed while the launcher waits stays in Qt's queue, and the window
// manager's ping sent after it gets no answer until the key is handled: a
// test's Sync after its input means the input took effect.
TEST_F(LauncherUnderXvfb, APingAfterAKeyTypedDuringTheWaitIsAnsweredOnceTheKeyIsHandled)
{
    SystemProgramsToo();
    ASSERT_EQ(ri::Missing(), "");
    ASSERT_NO_FATAL_FAILURE(HeldQuery());
    RecordingOpener();
    const std::string book = Dir.File("見積.xls");
    TempFolder::Write(book, "book");
    ri::Pump() = [] { QApplication::processEvents(); };
    auto wm = std::make_unique<ri::TWindowManager>();
    ASSERT_TRUE(wm->Ready());
    TCountingForm form(nullptr);
    QWidget* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(&form, window));
    form.Edit->SetFocus();
    const ri::TWindow win = window->winId();
    ASSERT_TRUE(ri::Sync(win));
    // The person's side runs beside the waiting program, which pumps nothing for it.
    ri::Pump() = nullptr;
    TPingsSeen pings;
    std::atomic<int> turns{0};
    QTimer turning;
    QObject::connect(&turning, &QTimer::timeout, [&] { ++turns; });
    turning.start(10);
    std::atomic<bool> done{false};
    bool asked = false, typed = false, answeredInWait = true, answered = false;
    int keysInWait = -1, keysAtAnswer = -1;
    std::thread person([&] {
        asked = ri::WaitFor([&] { return Asked(); }, ri::LongWait);
        typed = asked && ri::Key("a");
        if (typed) {
            const int before = pings.Count;
            ri::TPing ping(win);
            // The program has the ping and has turned its loop many times
            // over: an answer that comes while it waits has come by now.
            ri::WaitFor([&] { return pings.Count > before; }, ri::LongWait);
            const int at = turns;
            ri::WaitFor([&] { return turns >= at + 20; }, ri::LongWait);
            answeredInWait = ping.Answered();
            keysInWait = form.Keys;
            Answer();
            answered = ping.Wait();
            keysAtAnswer = form.Keys;
        } else {
            Answer();
        }
        done = true;
    });
    TQtLauncher launcher;
    EXPECT_TRUE(launcher.OpenDocument(book));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 3 * ri::LongWait));
    person.join();
    turning.stop();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(typed);
    EXPECT_FALSE(answeredInWait);
    EXPECT_EQ(keysInWait, 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(keysAtAnswer, 1);
    EXPECT_TRUE(Opened(book));
}

}  // namespace launcher_under_xvfb_test
