#include "Classes.h"
#include "SafeSave.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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
