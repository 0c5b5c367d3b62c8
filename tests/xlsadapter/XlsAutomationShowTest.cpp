// A workbook saved through the Save As dialog before it is shown: showing
// writes the chosen file again only when the workbook changed since, so a
// disk that held the one copy the Save As wrote still shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "XLSAdapter.h"
#include "XlsServerFixture.h"
#include "support/SmallDisk.h"

namespace xls_automation_show_test {

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string A1(const std::string& File)
{
    TXLSFile check(nullptr);
    check.Connect();
    check.OpenFile(File);
    return VarToStr(check.GetCellValue(1, 1));
}

std::vector<std::string> FilesIn(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

using xls_server_fixture::XlsServer;

// Every kind of change the server makes after the Save As is written to the
// chosen file when shown; reads, selections and activations write nothing,
// and the desktop gets the very file saved (a second link to it is the same
// file still).
TEST_F(XlsServer, AfterItsSaveAsAWorkbookIsWrittenAgainWhenShownOnlyIfItChanged)
{
    struct Case {
        const char* What;
        std::function<void(Variant&)> Do;
        bool Changes;
    };
    auto sheet = [](Variant& B, int I) { return B.OlePropertyGet("Sheets", I); };
    auto range = [&](Variant& B, const char* A) { return sheet(B, 1).OlePropertyGet("Range", std::string(A)); };
    const Case cases[] = {
        {"a value", [&](Variant& b) { range(b, "A2").OlePropertySet("Value", 12); }, true},
        {"a formula", [&](Variant& b) { range(b, "B2").OlePropertySet("Value", "=A1&\"!\""); }, true},
        {"a number format", [&](Variant& b) { range(b, "A1").OlePropertySet("NumberFormat", "0.00"); }, true},
        {"an alignment", [&](Variant& b) { range(b, "A1").OlePropertySet("HorizontalAlignment", 3); }, true},
        {"shrink to fit", [&](Variant& b) { range(b, "A1").OlePropertySet("ShrinkToFit", true); }, true},
        {"merged cells", [&](Variant& b) { range(b, "A3:C3").OlePropertySet("MergeCells", true); }, true},
        {"a bold font", [&](Variant& b) { range(b, "A1").OlePropertyGet("Font").OlePropertySet("Bold", true); }, true},
        {"a font size", [&](Variant& b) { range(b, "A1").OlePropertyGet("Font").OlePropertySet("Size", 16); }, true},
        {"a fill", [&](Variant& b) { range(b, "A1").OlePropertyGet("Interior").OlePropertySet("Color", 255); }, true},
        {"borders", [&](Variant& b) { range(b, "A1:B2").OlePropertyGet("Borders").OlePropertySet("LineStyle", 1); },
         true},
        {"a sheet's name", [&](Variant& b) { sheet(b, 2).OlePropertySet("Name", "明細"); }, true},
        {"a hidden sheet", [&](Variant& b) { sheet(b, 3).OlePropertySet("Visible", false); }, true},
        {"a sheet added", [](Variant& b) { b.OlePropertyGet("Sheets").OleFunction("Add"); }, true},
        {"a sheet copied", [&](Variant& b) { sheet(b, 1).OleProcedure("Copy", sheet(b, 2)); }, true},
        {"nothing", [](Variant&) {}, false},
        {"reads, selections and activations",
         [&](Variant& b) {
             range(b, "A1").OlePropertyGet("Value");
             range(b, "A1").OlePropertyGet("NumberFormat");
             range(b, "A1").OlePropertyGet("Font").OlePropertyGet("Bold");
             range(b, "B3").OleProcedure("Select");
             sheet(b, 2).OlePropertyGet("Name");
             sheet(b, 2).OleProcedure("Activate");
             sheet(b, 1).OlePropertyGet("UsedRange").OlePropertyGet("Address");
             b.OlePropertyGet("Sheets").OlePropertyGet("Count");
             b.OleProcedure("Activate");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        const peer::TempDir folder;
        const std::string chosen = folder.File("見積結果.xls"), saved = folder.File("saved.xls");
        Variant book = NewBook();
        range(book, "A1").OlePropertySet("Value", "見積");
        Dialogs.Script(chosen);
        ASSERT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
        fs::create_hard_link(chosen, saved);
        c.Do(book);
        App.OlePropertySet("Visible", true);
        ASSERT_EQ(Launcher.Opened, std::vector<std::string>{chosen});
        EXPECT_EQ(fs::equivalent(chosen, saved), !c.Changes) << "written again";
        if (c.Changes) EXPECT_NE(Read(chosen), Read(saved)) << "the change is in the file shown";
    }
}

// On a disk with room for the one copy the Save As wrote, the unchanged
// workbook is shown from that file. A changed one cannot be written there
// and showing fails, but the file keeps the workbook as saved and no
// temporary file is left.
TEST_F(XlsServer, OnADiskWithRoomForOneCopyTheWorkbookSavedAsIsShownAsSaved)
{
    // One copy's size: the same workbook written elsewhere first.
    Variant book = NewBook();
    book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
    book.OleProcedure("SaveAs", Dir.File("measure.xls"));
    const std::uintmax_t copy = fs::file_size(Dir.File("measure.xls"));
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed after the Save As" : "unchanged");
        Restart();
        peer::TSmallDisk disk(peer::TSmallDisk::OneCopyRoom(copy));
        ASSERT_TRUE(disk.Ready()) << "no small file system of the test's own: " << disk.Why();
        const std::string chosen = disk.File("見積結果.xls");
        book = NewBook();
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
        Dialogs.Script(chosen);
        ASSERT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
        ASSERT_EQ(fs::file_size(chosen), copy);
        ASSERT_LT(disk.Free(), copy) << "the disk must have no room for a second copy";
        if (change) book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積（改）");
        std::string failure;
        try {
            App.OlePropertySet("Visible", true);
        } catch (const Exception& e) {
            failure = e.Message();
        }
        if (change) {
            EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
            EXPECT_TRUE(Launcher.Opened.empty());
        } else {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(Launcher.Opened, std::vector<std::string>{chosen});
        }
        EXPECT_EQ(A1(chosen), "見積");
        EXPECT_EQ(FilesIn(disk.Path()), std::vector<std::string>{"見積結果.xls"}) << "no temporary file left";
    }
}

}  // namespace xls_automation_show_test
