/*
 * Exercises an integer list, a list of packed sort keys, a line-by-line text list and a picture
 * that lives in a file, all without a window. The list tests work in memory and mostly compare the
 * comma-separated text a list gives back, so one string checks content and order together. The
 * tests that touch the disk share a fixture that gives each its own temporary directory. Failure
 * cases check the exception and, for rejected input, that the object still holds what it held
 * before.
 */
#include "RezObj.h"

#include "Graphics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace rez_obj_test {

namespace {

// Keeps one line per change event, in the form column:row=text. The text is read from the list
// inside the handler, so it shows what the list holds at the moment of the event. The handler
// refers to both this object and the list, so neither may go away while the list can still change.
struct ChangeLog {
    std::vector<std::string> calls;
    void Attach(TIntList& list)
    {
        list.OnChange = [this, &list](TObject* sender, int acol, int arow) {
            EXPECT_EQ(sender, &list);
            calls.push_back(std::to_string(acol) + ":" + std::to_string(arow) + "=" + list.GetStrValue());
        };
    }
};

TEST(TIntList, EventsFireOnAddDeleteAndSetButNotInsert)
{
    TIntList list(4, 7);
    ChangeLog log;
    log.Attach(list);

    list.Add(3);
    // The insert leaves no entry of its own. Its 9 first shows up in the text logged by the
    // following Add, as 9,3,5.
    list.Insert(0, 9);
    list.Add(5);
    list.SetInteger(1, 8);
    list.Delete(0);
    // Each entry shows the list after its change: the one for the delete already reads 8,5,
    // without the 9.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"4:7=3", "4:7=9,3,5", "4:7=9,8,5", "4:7=8,5"}));
    EXPECT_EQ(list.Acol(), 4);
    EXPECT_EQ(list.Arow(), 7);
}

TEST(TIntList, WorksWithoutHandler)
{
    // OnChange stays unset here, so an add, a set and a delete must each get by with no handler to
    // call.
    TIntList list(0, 0);
    list.Add(1);
    list.SetInteger(0, 2);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TIntList, ValuesAndText)
{
    TIntList list(0, 0);
    EXPECT_EQ(list.GetStrValue(), "");
    list.SetStrValue("3,1,2");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetInteger(0), 3);
    EXPECT_EQ(list.GetInteger(2), 2);
    EXPECT_EQ(list.GetStrValue(), "3,1,2");

    // A quoted number is read like a plain one and comes back without its quotes. The last two
    // items are the limits of a 32-bit int and must pass unchanged.
    list.SetStrValue("-7,\"12\",0,2147483647,-2147483648");
    EXPECT_EQ(list.GetStrValue(), "-7,12,0,2147483647,-2147483648");

    // The bad item stands between two good ones. A list that was cleared first, or filled item by
    // item, would be empty or hold a 1 after the throw.
    EXPECT_THROW(list.SetStrValue("1,x,3"), EConvertError);
    EXPECT_EQ(list.GetStrValue(), "-7,12,0,2147483647,-2147483648");  // untouched

    list.SetStrValue("");
    EXPECT_EQ(list.Count(), 0);

    list.SetStrValue("5,6,5,7");
    EXPECT_TRUE(list.HasValue(6));
    EXPECT_FALSE(list.HasValue(8));
    // The 5 stands at index 0 and at index 2; only the one at index 0 goes.
    list.DeleteValue(5);
    EXPECT_EQ(list.GetStrValue(), "6,5,7");  // only the first occurrence
    // Deleting a value that is absent is no error and changes nothing.
    list.DeleteValue(42);
    EXPECT_EQ(list.GetStrValue(), "6,5,7");

    // Three items are left, so 3 is the first index past the end.
    EXPECT_THROW(list.GetInteger(3), EListError);
}

TEST(TIntList, SetStrValueReportsEachItem)
{
    TIntList list(1, 2);
    list.Add(9);
    int changes = 0;
    list.OnChange = [&](TObject*, int, int) { ++changes; };
    // The handler was set after the 9 went in, so the count covers this call alone. Two new items
    // give two events; dropping the old 9 adds none.
    list.SetStrValue("1,2");
    EXPECT_EQ(changes, 2);
}

// One integer holds both parts of a sort key: the column in the low bits and the direction in the
// top bit, which is set when the direction is false. Column 4 with false is 0x80000004, column 2
// with true is plain 2. The searches look at the column alone.
TEST(TSortIndexList, PacksColumnAndDirection)
{
    TSortIndexList list;
    list.AddIndex(4, false);
    list.AddIndex(2, true);
    EXPECT_EQ(static_cast<unsigned>(list.GetInteger(0)), 0x80000004u);
    EXPECT_EQ(list.GetInteger(1), 2);

    EXPECT_EQ(list.FindIndex(4), 0);
    EXPECT_EQ(list.FindIndex(2), 1);
    EXPECT_EQ(list.FindIndex(3), -1);
    EXPECT_EQ(list.GetSortColumns(0), 4);
    EXPECT_FALSE(list.GetSortDirections(0));
    EXPECT_TRUE(list.GetSortDirections(1));

    // Toggling flips just the top bit: 0x80000004 becomes 4, and the second toggle brings it back.
    list.ToggleIndex(4);
    EXPECT_EQ(list.GetInteger(0), 4);
    EXPECT_TRUE(list.GetSortDirections(0));
    list.ToggleIndex(4);
    EXPECT_FALSE(list.GetSortDirections(0));
    list.ToggleIndex(99);  // absent: nothing happens
    // The text shows the packed value as a signed number, so a key with the top bit set is
    // negative: -2147483644,2.
    EXPECT_EQ(list.GetStrValue(), std::to_string(static_cast<int>(0x80000004u)) + ",2");

    list.SetSortColumns(0, 9);  // the direction stays
    EXPECT_EQ(list.GetSortColumns(0), 9);
    EXPECT_FALSE(list.GetSortDirections(0));
    list.SetSortDirections(1, false);
    EXPECT_EQ(list.GetSortColumns(1), 2);
    EXPECT_FALSE(list.GetSortDirections(1));
    list.SetSortDirections(1, true);
    EXPECT_EQ(list.GetInteger(1), 2);
}

TEST(TFileStringList, WritesAndReadsLineByLine)
{
    // Write gathers text for the current line and WriteLn adds its own text and ends that line.
    // Six calls therefore make three lines, and a WriteLn of nothing with nothing pending still
    // makes an empty one.
    TFileStringList list;
    list.Write("a");
    list.Write("b");
    list.WriteLn("c");
    list.WriteLn("");
    list.Write("表");
    list.WriteLn(",x");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), "abc");
    EXPECT_EQ(list.Strings(1), "");

    std::vector<std::string> read;
    std::string s;
    while (!list.GetEOF()) {
        list.ReadLn(s);
        read.push_back(s);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"abc", "", "表,x"}));
    // Reading past the last line throws instead of handing back an empty string, which could not
    // be told from the empty second line.
    EXPECT_THROW(list.ReadLn(s), EStringListError);

    list.Write("dropped");
    // Reset does two things: reading starts again at the first line, and text written without a
    // line end is thrown away.
    list.Reset();
    EXPECT_FALSE(list.GetEOF());
    list.ReadLn(s);
    EXPECT_EQ(s, "abc");
    list.WriteLn("d");
    EXPECT_EQ(list.Strings(3), "d");  // the pending text went with Reset
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name in the path keep runs at the same time, and tests of
        // the same run, out of each other's files.
        FDir = std::filesystem::temp_directory_path() /
               ("rezobj_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(FDir);
    }
    // Runs after a failed assertion too, so no directory is left behind.
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::string Path(const char* name) const { return (FDir / name).string(); }

    static std::string ReadBytes(const std::string& path)
    {
        // Binary mode keeps the line ends as they are on disk; the CR LF check depends on that.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path FDir;
};

TEST_F(TempDir, FileStringListSavesCrLfInCp932AndReadsAnyLineEnd)
{
    TFileStringList out;
    out.Write("名前");
    out.WriteLn(",○");
    out.WriteLn("2");
    out.SaveToFile(Path("list.csv"));
    // "名前,○" in CP932: 96 BC 91 4F 2C 81 9B
    EXPECT_EQ(ReadBytes(Path("list.csv")), std::string("\x96\xBC\x91\x4F,\x81\x9B\r\n2\r\n"));

    {
        std::ofstream f(Path("mixed.txt"), std::ios::binary);
        // Four lines with three kinds of line end, and none after the last. CR LF must count as
        // one end, or an empty line would appear between a and b.
        f << "a\r\nb\nc\rd";
    }
    TFileStringList in;
    in.LoadFromFile(Path("mixed.txt"));
    std::vector<std::string> read;
    std::string s;
    while (!in.GetEOF()) {
        in.ReadLn(s);
        read.push_back(s);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c", "d"}));

    TFileStringList back;
    back.LoadFromFile(Path("list.csv"));
    ASSERT_FALSE(back.GetEOF());
    // Reading turns the CP932 bytes back into the very string that was written.
    back.ReadLn(s);
    EXPECT_EQ(s, "名前,○");
}

// A solid W x H bitmap file of one colour.
void WriteBitmap(const std::string& path, int w, int h, TColor color)
{
    TBitmap bmp(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, color);
    bmp.SaveToFile(path);
}

TEST_F(TempDir, FilePictureKeepsNameAndSizeAndRereadsForEachDrawing)
{
    const std::string file = Path("red.bmp");
    WriteBitmap(file, 3, 2, clRed);

    TFilePicture picture;
    picture.SetFileName(file);
    EXPECT_EQ(picture.FileName(), file);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);

    TBitmap target(10, 10);
    // Right and bottom are outside the rectangle: it covers 2 to 7 both ways, so pixel 7,7 is
    // painted and 8,8 is not. The 3 x 2 picture is stretched to 6 x 6.
    picture.DrawPicture(target.Canvas(), TRect(2, 2, 8, 8));
    EXPECT_EQ(target.Pixel(2, 2), clRed);
    EXPECT_EQ(target.Pixel(7, 7), clRed);  // stretched over the whole rectangle
    EXPECT_EQ(target.Pixel(8, 8), clWhite);
    EXPECT_EQ(target.Pixel(1, 5), clWhite);

    // Nothing is cached: the next drawing shows what the file holds now.
    WriteBitmap(file, 3, 2, clBlue);
    picture.DrawPicture(target.Canvas(), TRect(0, 0, 2, 2));
    EXPECT_EQ(target.Pixel(0, 0), clBlue);

    TFilePicture copy;
    copy.Assign(&picture);
    EXPECT_EQ(copy.FileName(), file);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Height(), 2);
    // Another kind of source object has no file name or size to take over, so Assign throws.
    TStringList other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);
}

TEST_F(TempDir, FilePictureLoadErrorsLeaveItUnchanged)
{
    const std::string file = Path("ok.bmp");
    WriteBitmap(file, 4, 5, clRed);
    TFilePicture picture;
    picture.SetFileName(file);

    EXPECT_THROW(picture.SetFileName(Path("missing.bmp")), EFOpenError);
    {
        std::ofstream junk(Path("junk.bmp"), std::ios::binary);
        // The text starts with the two letters of a bitmap file, so a check of the signature alone
        // would let it pass.
        junk << "BM not really a bitmap";
    }
    EXPECT_THROW(picture.SetFileName(Path("junk.bmp")), EInvalidGraphic);
    // Name and size are checked after both failures, one on opening and one on decoding. Either
    // must leave the values of the good load in place.
    EXPECT_EQ(picture.FileName(), file);
    EXPECT_EQ(picture.Width(), 4);

    // A drawing whose file has gone reports it.
    std::filesystem::remove(file);
    TBitmap target(4, 4);
    EXPECT_THROW(picture.DrawPicture(target.Canvas(), TRect(0, 0, 4, 4)), EFOpenError);

    // An empty name is not an attempt to load: it sets the size to zero and does not throw. The
    // target is still white because the failed drawing above left no mark on it either.
    picture.SetFileName("");
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    picture.DrawPicture(target.Canvas(), TRect(0, 0, 4, 4));  // no file: nothing drawn
    EXPECT_EQ(target.Pixel(0, 0), clWhite);
}

}  // namespace

}  // namespace rez_obj_test
