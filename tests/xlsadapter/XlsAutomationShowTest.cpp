// A workbook saved through the Save As dialog before it is shown: showing
// writes the chosen file again only when the workbook changed since, so a
// disk that held the one copy the Save As wrote still shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Forms.h"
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
    try {
        TXLSFile check(nullptr);
        check.Connect();
        check.OpenFile(File);
        return VarToStr(check.GetCellValue(1, 1));
    } catch (const Exception& e) {
        return "(unreadable: " + e.Message() + ")";
    }
}

std::vector<std::string> FilesIn(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Boxes recorded as "text|caption" with their styles, answered Answer; Then
// runs as the person reads one.
class TReadBoxes : public TMessageBoxService {
public:
    TReadBoxes() : FOld(SetMessageBoxService(this)) {}
    ~TReadBoxes() override { SetMessageBoxService(FOld); }
    int Show(const TMessageBoxRequest& Request) override
    {
        Shown.push_back(Request.Text + "|" + Request.Caption);
        Styles.push_back(Request.Flags);
        if (Then) Then();
        return Answer;
    }
    std::vector<std::string> Shown;
    std::vector<UINT> Styles;
    int Answer = IDOK;
    std::function<void()> Then;

private:
    TMessageBoxService* FOld;
};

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

namespace xls_automation_show_test {

// The chosen file replaced, emptied or deleted by another program between the
// Save As and the showing: it is no longer the file written, so it is written
// again and the desktop gets the workbook, never what stands there now.
TEST_F(XlsServer, AChosenFileReplacedEmptiedOrDeletedAfterItsSaveAsIsWrittenAgainWhenShown)
{
    Variant other = NewBook();
    other.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "別の見積");
    other.OleProcedure("SaveAs", Dir.File("other.xls"));
    struct Case {
        const char* What;
        std::function<void(const std::string& Chosen, const std::string& Folder)> Do;
    };
    const Case cases[] = {
        {"replaced by another workbook",
         [&](const std::string& chosen, const std::string& folder) {
             fs::copy_file(Dir.File("other.xls"), folder + "/incoming.xls");
             fs::rename(folder + "/incoming.xls", chosen);
         }},
        {"written over in place by another workbook",
         [&](const std::string& chosen, const std::string&) {
             std::ofstream(chosen, std::ios::binary | std::ios::trunc) << Read(Dir.File("other.xls"));
         }},
        {"emptied", [](const std::string& chosen, const std::string&) { fs::resize_file(chosen, 0); }},
        {"deleted", [](const std::string& chosen, const std::string&) { fs::remove(chosen); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        const peer::TempDir folder;
        const std::string chosen = folder.File("見積結果.xls");
        Variant book = NewBook();
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
        Dialogs.Script(chosen);
        ASSERT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
        c.Do(chosen, folder.Path());
        App.OlePropertySet("Visible", true);
        EXPECT_EQ(Launcher.Opened, std::vector<std::string>{chosen});
        EXPECT_EQ(A1(chosen), "見積");
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"見積結果.xls"});
    }
}

// A chosen file another program shows (its lock file beside it): the box
// says what saving over it does and asks. はい saves over it (a lock left by
// a program that ended has no window behind it); いいえ brings the dialog
// again, for another name, for the same one once that window is closed, or
// to cancel. The lock file is the other program's and stays.
TEST_F(XlsServer, AFileAnotherProgramShowsIsWrittenOverOnlyWhenThePersonSaysSo)
{
    struct Case {
        const char* What;
        int Answer;          // to the box
        std::string Second;  // the second answer to the dialog ("" cancels; none after はい)
        bool CloseTheWindow;
        std::string Saved;   // FullName after it ("" when nothing was saved)
    };
    const peer::TempDir folder;
    const std::string chosen = folder.File("見積結果.xls"), lock = folder.File(".~lock.見積結果.xls#");
    const Case cases[] = {
        {"another name chosen", IDNO, folder.File("見積結果2.xls"), false, folder.File("見積結果2.xls")},
        {"cancelled", IDNO, "", false, ""},
        {"the window closed first", IDNO, chosen, true, chosen},
        {"saved anyway", IDYES, "", false, chosen},
        {"the box closed", IDCANCEL, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        Dialogs.Requests.clear();
        fs::remove_all(Dir.File("Documents/Wendolax"));
        Variant earlier = NewBook();
        earlier.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "前の見積");
        earlier.OleProcedure("SaveAs", chosen);
        earlier.OleProcedure("Close");
        const std::string before = Read(chosen);
        std::ofstream(lock) << ",someone,host,15.12.2026 08:00,file:///home/someone/.config/libreoffice/4;";
        TReadBoxes boxes;
        boxes.Answer = c.Answer;
        if (c.CloseTheWindow) boxes.Then = [&] { fs::remove(lock); };

        Variant book = NewBook();
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
        Dialogs.Script(chosen);
        if (c.Answer != IDYES) Dialogs.Script(c.Second);
        EXPECT_EQ(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean(), !c.Saved.empty());
        EXPECT_EQ(boxes.Shown, std::vector<std::string>{
                                   "「見積結果.xls」は他のプログラムで開かれています。\n" + chosen +
                                   "\n\nこのまま上書きして保存しますか？\n"
                                   "そのウィンドウがまだあれば、そこには前の内容が表示されたままになり、"
                                   "そのウィンドウで保存すると見積シートが前の内容で上書きされます。\n"
                                   "ウィンドウが見当たらない場合（プログラムが異常終了した後など）は、"
                                   "このまま保存して構いません。\n\n"
                                   "はい: 上書きして保存します。\nいいえ: 別の名前を選びます。|確認"});
        // いいえ is what Return answers.
        EXPECT_EQ(boxes.Styles, std::vector<UINT>{MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2});
        if (c.Answer == IDYES) {
            EXPECT_EQ(Dialogs.Requests.size(), 1u) << "asked again after はい";
        } else {
            // Asked again at the name chosen.
            ASSERT_EQ(Dialogs.Requests.size(), 2u);
            EXPECT_EQ(Dialogs.Requests[1].InitialDir, folder.Path());
            EXPECT_EQ(Dialogs.Requests[1].FileName, "見積結果.xls");
        }
        const bool overChosen = c.Saved == chosen;
        if (!overChosen) EXPECT_EQ(Read(chosen), before) << "written over while shown elsewhere";
        EXPECT_EQ(A1(chosen), overChosen ? "見積" : "前の見積");
        EXPECT_EQ(fs::exists(lock), !c.CloseTheWindow) << "the other program's lock file";
        if (!c.Saved.empty()) {
            EXPECT_EQ(VarToStr(book.OlePropertyGet("FullName")), c.Saved);
            EXPECT_EQ(A1(c.Saved), "見積");
        }
        // Shown: the file saved, or a copy in the documents folder.
        App.OlePropertySet("Visible", true);
        ASSERT_EQ(Launcher.Opened.size(), 1u);
        EXPECT_EQ(Launcher.Opened[0], c.Saved.empty() ? Dir.File("Documents/Wendolax/Book2.xls") : c.Saved);
        EXPECT_EQ(A1(Launcher.Opened[0]), "見積");
        fs::remove(lock);
        fs::remove(folder.File("見積結果2.xls"));
    }
}

// A file the guard refuses is never written: the person reads the guard's
// message and the dialog comes again at the name chosen. A workbook opened
// read-only is never saved over its own file, however that file is named;
// the person is told in Japanese.
TEST_F(XlsServer, TheSaveAsWritesNothingItsGuardOrAReadOnlyBookRefuses)
{
    const peer::TempDir folder;
    const std::string own = folder.File("own.xls"), opened = folder.File("opened.xls");
    for (const std::string& file : {own, opened}) {
        Variant b = NewBook();
        b.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "元のまま");
        b.OleProcedure("SaveAs", file);
        b.OleProcedure("Close");
    }
    fs::create_directories(folder.File("links"));
    fs::create_symlink(own, folder.File("links/own-link.xls"));
    fs::create_symlink(opened, folder.File("links/opened-link.xls"));
    const std::string ownBefore = Read(own), openedBefore = Read(opened);
    std::vector<std::string> asked;
    SetXlsAutomationSaveAsGuard([&](const std::string& File) {
        asked.push_back(File);
        return SameFile(File, own) ? "「" + ExtractFileName(File) + "」は守られたファイルです。" : std::string();
    });
    struct TGuardEnd {
        ~TGuardEnd() { SetXlsAutomationSaveAsGuard(nullptr); }
    } guardEnd;
    struct Case {
        const char* What;
        std::string Chosen;
        std::string Told;
    };
    const Case cases[] = {
        {"the guard's file", own, "「own.xls」は守られたファイルです。"},
        {"the guard's file through a link", folder.File("links/own-link.xls"), "「own-link.xls」は守られたファイルです。"},
        {"the read-only book's own file", opened,
         "「opened.xls」は読み取り専用で開いたブックのファイルです。\n" + opened + "\n\n別の名前を選んでください。"},
        {"the read-only book's own file through a link", folder.File("links/opened-link.xls"),
         "「opened-link.xls」は読み取り専用で開いたブックのファイルです。\n" + folder.File("links/opened-link.xls") +
             "\n\n別の名前を選んでください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        Dialogs.Requests.clear();
        asked.clear();
        Variant book = App.OlePropertyGet("Workbooks").OleFunction("Open", opened, 0, true);
        book.OlePropertyGet("Sheets", 1).OlePropertySet("Range", "A1", "見積");
        TReadBoxes boxes;
        const std::string other = folder.File("見積結果.xls");
        Dialogs.Script(c.Chosen);
        Dialogs.Script(other);
        EXPECT_TRUE(App.OlePropertyGet("Dialogs", 5).OleFunction("Show").AsBoolean());
        EXPECT_EQ(boxes.Shown, std::vector<std::string>{c.Told + "|確認"});
        EXPECT_EQ(boxes.Styles, std::vector<UINT>{MB_OK | MB_ICONEXCLAMATION});
        EXPECT_EQ(asked, (std::vector<std::string>{c.Chosen, other}));
        ASSERT_EQ(Dialogs.Requests.size(), 2u);
        EXPECT_EQ(Dialogs.Requests[1].InitialDir, ExtractFileDir(c.Chosen));
        EXPECT_EQ(Dialogs.Requests[1].FileName, ExtractFileName(c.Chosen));
        EXPECT_TRUE(Read(own) == ownBefore) << "the guard's file was written";
        EXPECT_TRUE(Read(opened) == openedBefore) << "the read-only book's file was written";
        EXPECT_TRUE(fs::is_symlink(folder.File("links/own-link.xls")));
        EXPECT_TRUE(fs::is_symlink(folder.File("links/opened-link.xls")));
        EXPECT_EQ(VarToStr(book.OlePropertyGet("FullName")), other);
        EXPECT_EQ(A1(other), "見積");
        fs::remove(other);
    }
    // Nor through the workbook's own SaveAs by a link to that file.
    Restart();
    Variant book = App.OlePropertyGet("Workbooks").OleFunction("Open", opened, 0, true);
    EXPECT_THROW(book.OleProcedure("SaveAs", folder.File("links/opened-link.xls")), EOleException);
    EXPECT_TRUE(Read(opened) == openedBefore);
}

// A name in the documents folder whose lock file is left (the file deleted
// while a window showed it) is passed over like a file there.
TEST_F(XlsServer, TheDocumentsCopyPassesOverANameAWindowStillShows)
{
    const std::string docs = Dir.File("Documents/Wendolax");
    fs::create_directories(docs);
    std::ofstream(docs + "/.~lock.Book1.xls#") << ",someone,host,15.12.2026 08:00,;";
    NewBook();
    App.OlePropertySet("Visible", true);
    EXPECT_EQ(Launcher.Opened, std::vector<std::string>{docs + "/Book1 (2).xls"});
}

}  // namespace xls_automation_show_test
