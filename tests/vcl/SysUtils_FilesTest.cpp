/*
 * Covers file-name handling and file operations against the real file system. The name tests
 * mostly cut and join strings, while the tests that create files build a small tree in a fresh
 * temporary directory, act on it and remove it at the end. Expected failures such as deleting a
 * missing file come back as false, but an empty name for a directory to create raises an
 * exception.
 */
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
    // The extension runs from the last dot of the last path component, dot included, so the dot in
    // "/a.b/file" does not count. The directory loses its trailing slash except at the root, where
    // "/" remains. A name without an extension gets the new one appended, even when the name is
    // empty.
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
    // Going up from the root stays at the root.
    EXPECT_EQ(ExpandFileName("/../x"), "/x");
    EXPECT_EQ(ExpandFileName("rel"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "rel");
}

TEST(Files, ExistCreateRenameDelete)
{
    // mkdtemp writes the chosen name over the X characters in place, so this has to be a writable
    // array and not a pointer to a string literal.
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
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is renamed.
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
    // This ties the test to an executable named test_vcl; the directory already ends in the
    // delimiter, so the name is appended directly.
    EXPECT_TRUE(FileExists(dir + "test_vcl"));
}

// One file however it is named: through a link to it or to its folder, a
// hard link, "." and ".."; a name in another letter case is another file on
// a file system that keeps the case. Names not there yet are one when they
// are the same name in one folder.
TEST(Files, SameFileAsTheFileSystemHasIt)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/sysutils-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/data/sub");
    std::ofstream(dir + "/data/Master.xls") << "master";
    std::ofstream(dir + "/data/other.xls") << "other";
    fs::create_symlink(dir + "/data/Master.xls", dir + "/link.xls");
    // A relative link target is resolved from the link's own directory, so "data" means the data
    // folder beside it.
    fs::create_directory_symlink("data", dir + "/folder");
    fs::create_hard_link(dir + "/data/Master.xls", dir + "/hard.xls");
    const std::string master = dir + "/data/Master.xls";
    struct Case {
        const char* What;
        std::string A, B;
        bool Same;
    };
    // Missing files have no identity on disk to compare, so those rows turn on the resolved folder
    // plus the name: folder/new.xls and data/sub/../new.xls both come to data/new.xls.
    const Case cases[] = {
        {"itself", master, master, true},
        {"a link to it", dir + "/link.xls", master, true},
        {"through a linked folder", dir + "/folder/Master.xls", master, true},
        {"a hard link", dir + "/hard.xls", master, true},
        {"through . and ..", dir + "/data/sub/.././Master.xls", master, true},
        {"another case", dir + "/data/master.xls", master, false},
        {"another file", dir + "/data/other.xls", master, false},
        {"not there and there", dir + "/data/new.xls", master, false},
        {"not there, one folder two ways", dir + "/folder/new.xls", dir + "/data/sub/../new.xls", true},
        {"not there, two names", dir + "/data/new.xls", dir + "/data/new2.xls", false},
        {"not there, two folders", dir + "/data/new.xls", dir + "/data/sub/new.xls", false},
        {"not there, in a folder not there either", dir + "/none/x/new.xls", dir + "/folder/../none/x/new.xls", true},
        {"a folder through its link", dir + "/folder", dir + "/data", true},
        {"an empty name", "", master, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameFile(c.A, c.B), c.Same) << c.What;
        // The answer must not depend on the order of the arguments, which matters most where only
        // one of the two exists.
        EXPECT_EQ(SameFile(c.B, c.A), c.Same) << c.What << " (the other way round)";
    }
    fs::remove_all(dir);
}

}  // namespace sys_utils_files_test
