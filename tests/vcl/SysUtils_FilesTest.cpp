#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sys_utils_files_test {

TEST(FileNames, SplitAndChange)
{
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
        const char* changed;  // extension made ".bak"
    };
    const Case cases[] = {
        {"/home/u/data.xls", "/home/u/", "/home/u", "data.xls", ".xls", "/home/u/data.bak"},
        {"data.tar.gz", "", "", "data.tar.gz", ".gz", "data.tar.bak"},
        {"/a.b/file", "/a.b/", "/a.b", "file", "", "/a.b/file.bak"},
        {"/top", "/", "/", "top", "", "/top.bak"},
        {"dir/", "dir/", "dir", "", "", "dir/.bak"},
        {"", "", "", "", "", ".bak"},
        {"見積/部屋.csv", "見積/", "見積", "部屋.csv", ".csv", "見積/部屋.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".bak"), c.changed) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("/../x"), "/x");
    EXPECT_EQ(ExpandFileName("rel"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "rel");
}

TEST(Files, ExistCreateRenameDelete)
{
    char pattern[] = "/tmp/sysutils-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = IncludeTrailingPathDelimiter(pattern);
    const std::string deep = dir + "a/b/c";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));  // a folder is not a file
    EXPECT_THROW(ForceDirectories(""), EInOutError);

    const std::string file = dir + "f.txt";
    EXPECT_FALSE(FileExists(file));
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file));
    const std::string other = dir + "g.txt";
    std::ofstream(other) << "old";
    EXPECT_TRUE(RenameFile(file, other));  // replaces the old file
    EXPECT_FALSE(FileExists(file));
    std::ifstream in(other);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "x");
    EXPECT_TRUE(DeleteFile(other));
    EXPECT_FALSE(DeleteFile(other));
    EXPECT_FALSE(DeleteFile(deep));  // folders are not deleted
    EXPECT_FALSE(RenameFile(dir + "missing", dir + "m2"));
    std::filesystem::remove_all(dir);
}

TEST(Files, ExecutableDirHoldsTheTestProgram)
{
    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), PathDelim);
    EXPECT_TRUE(FileExists(dir + "test_vcl"));
}

}  // namespace sys_utils_files_test
