#include "Classes.h"
#include "SafeSave.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace safe_save_test {

namespace {

TEST(SafeSave, ReplacesTheFileAndLeavesNothingBehind) {
    TempFolder dir;
    const std::string file = dir.File("book.xls");
    SafeSaveBytes(file, "first");
    EXPECT_EQ(TempFolder::Read(file), "first");
    chmod(file.c_str(), 0640);
    SafeSaveFile(file, [](TStream& out) { out.WriteBuffer("second", 6); });
    EXPECT_EQ(TempFolder::Read(file), "second");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // permissions survive the replacement
    EXPECT_EQ(dir.EntryCount(), 1);
}

TEST(SafeSave, FailureLeavesTheOldFile) {
    TempFolder dir;
    const std::string file = dir.File("settings.ini");
    TempFolder::Write(file, "old");
    struct Case { const char* what; std::function<void()> save; };
    const Case cases[] = {
        {"writer raises", [&] {
             SafeSaveFile(file, [](TStream& out) {
                 out.WriteBuffer("partial", 7);
                 throw EWriteError("disk full");
             });
         }},
        {"unmappable text", [&] {
             TStringList list;
             list.Add("caf\xC3\xA9");
             list.SaveToFile(file);
         }},
        {"text writer", [&] {
             TTextFileWriter w(file);
             w.WriteLine("ok");
             w.WriteLine("\xF0\x9F\x98\x80");
             w.Commit();
         }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.save(), Exception) << c.what;
        EXPECT_EQ(TempFolder::Read(file), "old") << c.what;
        EXPECT_EQ(dir.EntryCount(), 1) << c.what;
    }
}

// A save driven piece by piece: the old file stands until Commit, and a save
// given up on leaves no temporary file.
TEST(SafeSave, StreamReplacesOnlyOnCommit) {
    TempFolder dir;
    const std::string file = dir.File("rooms.csv");
    TempFolder::Write(file, "old");
    {
        TSafeSaveStream out(file);
        out.Write("half");
        EXPECT_EQ(TempFolder::Read(file), "old");
        EXPECT_EQ(dir.EntryCount(), 2);
    }
    EXPECT_EQ(TempFolder::Read(file), "old");
    EXPECT_EQ(dir.EntryCount(), 1);

    // Pieces small and large, past the points where write-back is started.
    std::string expected;
    {
        TSafeSaveStream out(file);
        for (int i = 0; i < 40; ++i) {
            const std::string piece(i % 3 ? 1000 + i : (1 << 20) + i, char('a' + i % 26));
            out.Write(piece);
            expected += piece;
        }
        out.Commit();
    }
    EXPECT_EQ(TempFolder::Read(file), expected);
    EXPECT_EQ(dir.EntryCount(), 1);
}

TEST(SafeSave, UnwritableTargetRaisesAndCleansUp) {
    TempFolder dir;
    const std::string folder = dir.File("taken");
    std::filesystem::create_directory(folder);
    try {
        SafeSaveBytes(folder, "x");  // a folder cannot be replaced by a file
        ADD_FAILURE();
    } catch (const EWriteError& e) {
        EXPECT_NE(e.Message().find("Cannot write file \"" + folder + "\"."), std::string::npos)
            << e.Message();
    }
    EXPECT_EQ(dir.EntryCount(), 1);
    EXPECT_THROW(SafeSaveBytes(dir.File("missing/x.txt"), "x"), EFCreateError);
}

TEST(SafeSave, FollowsASymbolicLink) {
    TempFolder dir;
    const std::string real = dir.File("real.csv");
    const std::string link = dir.File("link.csv");
    TempFolder::Write(real, "old");
    std::filesystem::create_symlink(real, link);
    SafeSaveBytes(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempFolder::Read(real), "new");
}

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

// Temporary files of a killed save go at the next save into that folder (or
// an explicit clean-up); a running process's and names not ours stay.
TEST(SafeSave, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    TempFolder dir;
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(getppid());   // the test's parent runs
    const std::string self = std::to_string(getpid());
    const struct {
        std::string Name;
        bool Stays;
    } cases[] = {
        {"book.xls.~" + dead + "-0", false},
        {"other.ini.~" + dead + "-17", false},
        {"book.xls.~" + dead + "-1.~" + dead + "-2", false},   // a save of a working copy
        {"book.xls.~" + alive + "-0", true},
        {"book.xls.~" + self + "-3", true},
        {"book.xls.~" + dead, true},             // no counter: not ours
        {"book.xls.~" + dead + "-x", true},
        {"book.xls.~-1", true},
        {"~" + dead + "-1", true},
        {"book.xls", true},
    };
    for (const auto& c : cases) TempFolder::Write(dir.File(c.Name), "x");
    std::filesystem::create_directory(dir.File("sub.~" + dead + "-4"));   // a folder is never ours

    SafeSaveBytes(dir.File("new.txt"), "saved");
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(dir.File(c.Name)), c.Stays) << c.Name;
    EXPECT_TRUE(std::filesystem::exists(dir.File("sub.~" + dead + "-4")));

    // Left again after the save: the explicit clean-up of the folder.
    TempFolder::Write(dir.File("book.xls.~" + dead + "-9"), "x");
    RemoveStaleSaveFiles(dir.Path());
    EXPECT_FALSE(std::filesystem::exists(dir.File("book.xls.~" + dead + "-9")));
    RemoveStaleSaveFiles(dir.File("missing"));   // a folder that is not there is no error
}

TEST(SafeSave, WorkingCopyReplacesTheFileOnlyOnCommit) {
    TempFolder dir;
    const std::string file = dir.File("master.xls");
    TempFolder::Write(file, "old content");
    chmod(file.c_str(), 0640);
    {
        TWorkingCopy copy(file);
        EXPECT_EQ(TempFolder::Read(copy.Name()), "old content");
        EXPECT_EQ(copy.Name().rfind(file + ".~" + std::to_string(getpid()) + "-", 0), 0u) << copy.Name();
        SafeSaveBytes(copy.Name(), "first save");
        SafeSaveBytes(copy.Name(), "second save");
        EXPECT_EQ(TempFolder::Read(file), "old content");
    }
    // Given up: the copy is gone and the file as it was.
    EXPECT_EQ(TempFolder::Read(file), "old content");
    EXPECT_EQ(dir.EntryCount(), 1);

    TWorkingCopy copy(file);
    SafeSaveBytes(copy.Name(), "new content");
    copy.Commit();
    EXPECT_EQ(TempFolder::Read(file), "new content");
    EXPECT_EQ(dir.EntryCount(), 1);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    EXPECT_THROW(TWorkingCopy(dir.File("missing.xls")), EFOpenError);
    EXPECT_EQ(dir.EntryCount(), 1);
}

TEST(TextFile, WritesCp932LinesAndReadsThemBack) {
    TempFolder dir;
    const std::string file = dir.File("rooms.csv");
    TTextFileWriter w(file);
    w.Write("居間,");
    w.WriteLine("○");
    w.WriteLine();
    w.Write("ｷｯﾁﾝ");
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing before Commit
    w.Commit();
    EXPECT_EQ(TempFolder::Read(file), "\x8B\x8F\x8A\xD4,\x81\x9B\r\n\r\n\xB7\xAF\xC1\xDD\r\n");

    TTextFileReader r(file);
    std::vector<std::string> lines;
    std::string line;
    while (!r.Eof()) {
        ASSERT_TRUE(r.ReadLine(line));
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"居間,○", "", "ｷｯﾁﾝ"}));
    EXPECT_EQ(r.LineNumber(), 3);
    EXPECT_FALSE(r.ReadLine(line));

    EXPECT_THROW(TTextFileReader(dir.File("none.csv")), EFOpenError);
    TempFolder::Write(file, "a\n\xEF\xBB\xBF");  // a stray mark inside is not CP932 text
    EXPECT_THROW(TTextFileReader{file}, ECodePageError);
}

TEST(TextFile, BomTextMustBeValidUtf8) {
    struct Case { std::string bytes; bool ok; };
    const Case cases[] = {
        {"\xEF\xBB\xBF" "a\r\n\xE2\x97\x8B", true},
        {"\xEF\xBB\xBF" "a\r\n\xFF", false},
    };
    for (const Case& c : cases) {
        if (c.ok) EXPECT_EQ(DecodeTextLines(c.bytes, "x").size(), 2u);
        else EXPECT_THROW(DecodeTextLines(c.bytes, "x"), ECodePageError);
    }
}

}  // namespace

}  // namespace safe_save_test
