/*
 * Tests file filter parsing, default extensions, the file dialogs and ShellExecute without showing
 * a dialog or starting a program. The dialogs pass their settings to a replaceable service and
 * ShellExecute passes its file to a replaceable launcher. The tests install scripted or recording
 * ones, compare what arrived, and put the previous ones back at the end.
 */
#include "Dialogs.h"

#include <gtest/gtest.h>

#include "ShellAPI.h"
#include "TempFolder.h"

namespace dialogs_test {

TEST(FileFilters, SplitIntoDescriptionsAndPatterns)
{
    // The text is read in pairs of description and patterns. The last part has no partner and is
    // dropped, which leaves two filters from five parts.
    const auto f = ParseFileFilter("csv files (*.csv)|*.CSV|Text|*.txt; *.prn|dangling");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].Description, "csv files (*.csv)");
    EXPECT_EQ(f[0].Patterns, std::vector<std::string>{"*.CSV"});
    EXPECT_EQ(f[1].Patterns, (std::vector<std::string>{"*.txt", "*.prn"}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A pair with an empty pattern gives no filter either.
    EXPECT_TRUE(ParseFileFilter("only a description|").empty());
}

TEST(FileFilters, DefaultExtensionOnlyForANameWithoutOne)
{
    struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"/tmp/a", "/tmp/a.csv"},
        {"/tmp/a.txt", "/tmp/a.txt"},
        {"/tmp/v1.0/a", "/tmp/v1.0/a.csv"},   // a dot in the folder does not count
        {"", ""},
    };
    // An extension the name already has wins over the default, and an empty name stays empty
    // instead of becoming .csv.
    for (const auto& c : cases)
        EXPECT_EQ(AddDefaultExt(c.name, "csv"), c.want) << c.name;
    EXPECT_EQ(AddDefaultExt("/tmp/a", ""), "/tmp/a");
}

TEST(FileDialogs, ExecuteHandsTheSettingsToTheServiceAndTakesTheAnswer)
{
    TScriptedFileDialogs script;
    TFileDialogService* previous = SetFileDialogService(&script);
    TSaveDialog save(nullptr);
    save.SetTitle("ファイルを保存する");
    save.SetInitialDir("/home/u/居室設計履歴");
    save.SetFilter("csv files (*.csv)|*.CSV");
    save.SetDefaultExt("csv");
    script.Script("/home/u/居室設計履歴/plan");
    ASSERT_TRUE(save.Execute());
    // The scripted answer had no extension, so Execute added the default one set above.
    EXPECT_EQ(save.FileName(), "/home/u/居室設計履歴/plan.csv");
    ASSERT_EQ(script.Requests.size(), 1u);
    EXPECT_EQ(script.Requests[0].Kind, fdSave);
    EXPECT_EQ(script.Requests[0].Title, "ファイルを保存する");
    EXPECT_EQ(script.Requests[0].InitialDir, "/home/u/居室設計履歴");
    EXPECT_EQ(script.Requests[0].Filter, "csv files (*.csv)|*.CSV");

    // Cancelled (nothing scripted): false, the name stays.
    TOpenDialog open(nullptr);
    open.SetFileName("/x/*.csv");
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName(), "/x/*.csv");
    EXPECT_EQ(script.Requests.back().Kind, fdOpen);

    std::string folder = "/start";
    script.Script("/chosen");
    // folder works both ways: it passes in the starting folder and receives the chosen one.
    EXPECT_TRUE(FileDialogService().SelectFolder("テンプレートフォルダ", "", folder));
    EXPECT_EQ(folder, "/chosen");
    EXPECT_EQ(script.FolderRequests.at(0).Folder, "/start");
    SetFileDialogService(previous);
}

TEST(ShellExecute, OpensAnExistingDocumentThroughTheLauncher)
{
    TempFolder dir;
    TempFolder::Write(dir.File("見積.xls"), "x");
    TRecordingLauncher launcher;
    TDesktopLauncher* previous = SetDesktopLauncher(&launcher);
    // As in Windows, a result above 32 means success and smaller values are error codes.
    EXPECT_GT(ShellExecute(nullptr, "open", dir.File("見積.xls"), "", "", SW_SHOWNORMAL), 32);
    // An empty verb counts as open, and a bare file name is looked up in the given directory, so
    // the launcher gets the same full path twice.
    EXPECT_GT(ShellExecute(nullptr, "", "見積.xls", "", dir.Path(), SW_SHOWNORMAL), 32);
    EXPECT_EQ(launcher.Opened, (std::vector<std::string>{dir.File("見積.xls"), dir.File("見積.xls")}));
    EXPECT_EQ(ShellExecute(nullptr, "open", dir.File("none.xls"), "", "", SW_SHOWNORMAL), SE_ERR_FNF);
    EXPECT_EQ(ShellExecute(nullptr, "print", dir.File("見積.xls"), "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
    launcher.Succeed = false;
    EXPECT_EQ(ShellExecute(nullptr, "open", dir.File("見積.xls"), "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
    // Two successful calls and the one the launcher refused. The missing file and the print verb
    // were turned down before reaching it.
    EXPECT_EQ(launcher.Opened.size(), 3u);
    SetDesktopLauncher(previous);
}

}  // namespace dialogs_test
