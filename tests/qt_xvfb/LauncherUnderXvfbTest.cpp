// The desktop launcher on an X server (Qt's desktop service needs one), with
// stand-ins for xdg-utils on a PATH of the test's own: the event loop keeps
// turning while a slow xdg-mime answers, and without xdg-mime Qt's desktop
// service hands the document over.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "QtServices.h"
#include "vcl/TempFolder.h"

namespace launcher_under_xvfb_test {

namespace fs = std::filesystem;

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

}  // namespace launcher_under_xvfb_test
