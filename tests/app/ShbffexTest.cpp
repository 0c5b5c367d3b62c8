/*
 * Checks the folder-browse component, from its static mappings for special folders, option flags
 * and centred position up to whole runs of Execute. The runs use a fixture that swaps in a
 * scripted dialog service and a temporary HOME, where the start and root folders are resolved. A
 * test sets properties, scripts selections and an answer, calls Execute, and then reads the
 * service's record or the component's results. HOME and the dialog service are shared by the whole
 * process, so the fixture puts both back after each test.
 */
#include "Forms.h"
#include "ShlObj.h"
#include "Shbffex.h"
#include "vcl/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace shbffex_test {

namespace {

// A private home folder for the special folders, and scripted dialogs.
class BrowseTest : public ::testing::Test {
protected:
    // Both variables are saved before they are changed, with null from getenv turned into an empty
    // string.
    void SetUp() override
    {
        FOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        FOldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("HOME", home.Path().c_str(), 1);
        // With this unset, the settings are looked for in .config under the temporary home, where
        // the tests write them.
        unsetenv("XDG_CONFIG_HOME");
        FPrevious = SetFileDialogService(&dialogs);
    }
    void TearDown() override
    {
        // Put back while dialogs still exists, as members are destroyed after TearDown; the
        // service pointer does not outlive its object.
        SetFileDialogService(FPrevious);
        setenv("HOME", FOldHome.c_str(), 1);
        // Empty stands for unset, so the variable is removed again and not left defined as an
        // empty string.
        if (FOldConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", FOldConfig.c_str(), 1);
    }
    // Creates the folder with its parents, so ".local/share/applications" takes one call, and
    // returns its full path. An existing folder is no error.
    std::string MakeDir(const std::string& Name)
    {
        std::filesystem::create_directories(home.File(Name));
        return home.File(Name);
    }

    TempFolder home;
    TScriptedFileDialogs dialogs;
    // Has no owner, so ssClient finds no form to place the dialog against.
    TSHBrowseForFolderEx browse{nullptr};

private:
    std::string FOldHome;
    std::string FOldConfig;
    TFileDialogService* FPrevious = nullptr;
};

TEST(Shbffex, DefaultsAreThoseOfTheFormDescription)
{
    TSHBrowseForFolderEx b(nullptr);
    EXPECT_EQ(b.SelectFolder(), sfDrives);
    EXPECT_EQ(b.SelectFolderName(), "");
    EXPECT_EQ(b.RootFolder(), rfDesktop);
    EXPECT_EQ(b.RootFolderName(), "");
    EXPECT_EQ(b.Caption(), "");
    EXPECT_TRUE(b.Options() == TSHBrowseOptions{sboReturnOnlyFSDirs});
    EXPECT_EQ(b.ShowStyle(), ssClient);
    EXPECT_FALSE(b.OnSelectionChanged());
    EXPECT_EQ(b.FolderName(), "");
    EXPECT_EQ(b.DisplayName(), "");
}

// The table is indexed by the enumeration value, so its order must follow the enumeration.
// TSelectFolder and TRootFolder are numbered alike and share it.
TEST(Shbffex, EachEnumerationValueNamesItsSpecialFolder)
{
    const int expected[] = {0x00, 0x00, 0x11, 0x10, 0x06, 0x02, 0x08, 0x09, 0x0B, 0x07, 0x15};
    for (int v = sfDesktop; v <= sfTemplates; ++v) {
        EXPECT_EQ(TSHBrowseForFolderEx::SpecialFolder(TSelectFolder(v)), expected[v]) << v;
        EXPECT_EQ(TSHBrowseForFolderEx::SpecialFolder(TRootFolder(v)), expected[v]) << v;
    }
}

// The options' bits are combined: 0x01, 0x02 and 0x08 give 0x0B. sboStatusTextAndShowPath gives
// the same 0x04 as sboStatusText and also sets showPath, so the two together still give 0x04.
TEST(Shbffex, OptionsGiveTheirFlagsAndTheShowPathOptionEndsTheScan)
{
    struct Case {
        TSHBrowseOptions Options;
        unsigned Flags;
        bool ShowPath;
    } cases[] = {
        {{}, 0x00, false},
        {{sboReturnOnlyFSDirs}, 0x01, false},
        {{sboDontGoBelowDomain}, 0x02, false},
        {{sboReturnFSAncestors}, 0x08, false},
        {{sboStatusText}, 0x04, false},
        {{sboStatusTextAndShowPath}, 0x04, true},
        {{sboStatusTextAndShowPath, sboStatusText}, 0x04, true},
        {{sboDontGoBelowDomain, sboReturnFSAncestors, sboReturnOnlyFSDirs}, 0x0B, false},
        {{sboReturnOnlyFSDirs, sboStatusTextAndShowPath, sboStatusText}, 0x05, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so BrowseFlags has to write it whether the
        // result is true or false.
        bool showPath = !c.ShowPath;
        EXPECT_EQ(TSHBrowseForFolderEx::BrowseFlags(c.Options, showPath), c.Flags) << c.Options.ToBits();
        EXPECT_EQ(showPath, c.ShowPath) << c.Options.ToBits();
    }
}

// x is (work width - W) / 2 and y is (work height - H) / 3, in whole numbers. For 1920 x 1040 and
// 320 x 400 that is 1600 / 2 = 800 and 640 / 3 = 213. A dialog larger than the work area goes
// negative and is not clamped: (300 - 420) / 3 = -40.
TEST(Shbffex, CentredPlacementIsHalfAcrossAndAThirdDownFromTheScreenOrigin)
{
    struct Case {
        TRect Work;
        int W, H;
        TPoint Expected;
    } cases[] = {
        {{0, 0, 1920, 1040}, 320, 400, {800, 213}},
        {{0, 0, 1024, 738}, 321, 401, {351, 112}},
        {{100, 50, 1380, 1074}, 320, 400, {480, 208}},   // the work area's own origin is not added
        {{0, 0, 300, 300}, 320, 420, {-10, -40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSHBrowseForFolderEx::CenterScreenPosition(c.Work, c.W, c.H), c.Expected);
}

// Takes one home through four stages: empty, with the standard folders, with a configured desktop,
// and missing. The paths must be looked up anew at each call, or later stages would still get the
// first answers.
TEST_F(BrowseTest, SpecialFoldersAreTheDesktopsStandardPlacesWithTheHomeAsFallback)
{
    const std::string h = home.Path();
    EXPECT_EQ(SpecialFolderPath(CSIDL_DRIVES), "/");
    for (int csidl : {CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY, CSIDL_TEMPLATES, CSIDL_PROGRAMS, CSIDL_STARTUP,
                      CSIDL_FAVORITES, CSIDL_RECENT, CSIDL_SENDTO})
        EXPECT_EQ(SpecialFolderPath(csidl), h) << "missing folders fall back to the home: " << csidl;
    MakeDir("Desktop");
    MakeDir("Templates");
    MakeDir(".local/share/applications");
    MakeDir(".config/autostart");
    EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOP), h + "/Desktop");
    EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), h + "/Desktop");
    EXPECT_EQ(SpecialFolderPath(CSIDL_TEMPLATES), h + "/Templates");
    EXPECT_EQ(SpecialFolderPath(CSIDL_PROGRAMS), h + "/.local/share/applications");
    EXPECT_EQ(SpecialFolderPath(CSIDL_STARTMENU), h + "/.local/share/applications");
    EXPECT_EQ(SpecialFolderPath(CSIDL_STARTUP), h + "/.config/autostart");
    // The user's folder settings name another desktop.
    MakeDir("机");
    // The Desktop folder still exists here, so the entry in user-dirs.dirs has to take precedence
    // over it, with $HOME expanded.
    TempFolder::Write(h + "/.config/user-dirs.dirs", "# desktop\nXDG_DESKTOP_DIR=\"$HOME/机\"\n");
    EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOP), h + "/机");
    // The fallback must itself exist, so a missing home gives an empty path; CSIDL_DRIVES does not
    // depend on HOME.
    setenv("HOME", (h + "/nowhere").c_str(), 1);
    EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOP), "") << "no home, no desktop";
    EXPECT_EQ(SpecialFolderPath(CSIDL_DRIVES), "/");
}

// No answer is scripted, so Execute returns false as if cancelled, and the test reads where the
// dialog opened.
TEST_F(BrowseTest, TheDialogStartsAtTheManualFolderOnlyWhenItIsOneAndSfManualIsSet)
{
    const std::string folder = MakeDir("雛形");
    struct Case {
        TSelectFolder Select;
        std::string Name;
        std::string Expected;
    } cases[] = {
        {sfManual, folder, folder},
        {sfManual, home.File("雛形/none"), home.Path()},       // no folder: the desktop (here the home)
        {sfManual, home.File("file.txt"), home.Path()},
        {sfManual, "", home.Path()},
        {sfDrives, folder, "/"},                               // the name is not used
        {sfDesktop, folder, home.Path()},
    };
    // Must exist before the loop, so that its case tries a path that is there but is a file.
    TempFolder::Write(home.File("file.txt"), "x");
    for (const Case& c : cases) {
        dialogs.Reset();
        browse.SetSelectFolder(c.Select);
        browse.SetSelectFolderName(c.Name);
        EXPECT_FALSE(browse.Execute());
        ASSERT_EQ(dialogs.Browses.size(), 1u);
        EXPECT_EQ(dialogs.Browses[0].InitialSelection, c.Expected) << c.Name;
        // The starting folder is also reported as the first selection.
        ASSERT_FALSE(dialogs.Browses[0].Selected.empty());
        EXPECT_EQ(dialogs.Browses[0].Selected[0], c.Expected);
    }
}

TEST_F(BrowseTest, RootCaptionAndFlagsReachTheDialogAndAnUnresolvableRootShowsNone)
{
    const std::string root = MakeDir("root");
    browse.SetRootFolder(rfManual);
    browse.SetRootFolderName(root);
    browse.SetCaption("印刷用雛形ファイルフォルダを選択してください");
    browse.SetOptions({sboReturnOnlyFSDirs, sboStatusText});
    browse.Execute();
    ASSERT_EQ(dialogs.Browses.size(), 1u);
    EXPECT_EQ(dialogs.Browses[0].Request.Root, root);
    EXPECT_EQ(dialogs.Browses[0].Request.Caption, "印刷用雛形ファイルフォルダを選択してください");
    // sboReturnOnlyFSDirs (0x01) plus sboStatusText (0x04).
    EXPECT_EQ(dialogs.Browses[0].Request.Flags, 0x05u);

    browse.SetRootFolderName(home.File("none"));
    browse.Execute();
    EXPECT_EQ(dialogs.Browses.at(1).Request.Root, home.Path()) << "a manual root that is no folder: the desktop";
    browse.SetRootFolder(rfDrives);
    browse.Execute();
    EXPECT_EQ(dialogs.Browses.at(2).Request.Root, "/");

    // With a missing home the desktop resolves to nothing. The scripted "/tmp" would be accepted
    // if a dialog opened, so the false result and the count still at 3 show that none did.
    setenv("HOME", home.File("none").c_str(), 1);
    browse.SetRootFolder(rfDesktop);
    dialogs.Script("/tmp");
    EXPECT_FALSE(browse.Execute());
    EXPECT_EQ(dialogs.Browses.size(), 3u) << "no root: no dialog";
}

// DisplayName is the last part of the path; the root has no such part and is named "/". Cancelling
// after a success must clear both, or a caller would read the earlier folder.
TEST_F(BrowseTest, AChosenFolderGivesItsPathAndNameAndCancelEmptiesThem)
{
    const std::string folder = MakeDir("印刷用雛形ファイル");
    dialogs.Script(folder);
    ASSERT_TRUE(browse.Execute());
    EXPECT_EQ(browse.FolderName(), folder);
    EXPECT_EQ(browse.DisplayName(), "印刷用雛形ファイル");
    dialogs.Script("");
    EXPECT_FALSE(browse.Execute());
    EXPECT_EQ(browse.FolderName(), "");
    EXPECT_EQ(browse.DisplayName(), "");
    dialogs.Script("/");
    ASSERT_TRUE(browse.Execute());
    EXPECT_EQ(browse.FolderName(), "/");
    EXPECT_EQ(browse.DisplayName(), "/");
}

TEST_F(BrowseTest, SelectionChangesReachTheEventWithTheComponentAndTheDialog)
{
    std::vector<std::string> seen;
    browse.SetOnSelectionChanged([&](TObject* Sender, TFolderDialogWindow* Wnd, const std::string& Path,
                                     std::string&, TOKButtonState&) {
        EXPECT_EQ(Sender, &browse);
        EXPECT_NE(Wnd, nullptr);
        seen.push_back(Path);
    });
    dialogs.ScriptSelections({"/usr", "/usr/share"});
    dialogs.Script("/tmp");
    ASSERT_TRUE(browse.Execute());
    // "/" comes from the default start, the next two from the scripted selections, and "/tmp" from
    // the answer, which counts as a selection too.
    const std::vector<std::string> expected{"/", "/usr", "/usr/share", "/tmp"};
    EXPECT_EQ(seen, expected);
}

// sboStatusTextAndShowPath shows the path and wins over the event's text, as the first case proves
// with both options set. With sboStatusText alone the event's ShowText is used, and without an
// event the text stays empty.
TEST_F(BrowseTest, TheStatusTextIsThePathOrTheEventsTextPerOptionSet)
{
    struct Case {
        TSHBrowseOptions Options;
        bool WithEvent;
        std::vector<std::string> Expected;   // after the start and each selection
    } cases[] = {
        {{sboStatusTextAndShowPath, sboStatusText}, true, {"", "/", "/usr"}},
        {{sboStatusTextAndShowPath}, false, {"", "/", "/usr"}},
        {{sboStatusText}, true, {"", "件:/", "件:/usr"}},
        {{sboStatusText}, false, {"", "", ""}},
    };
    for (const Case& c : cases) {
        dialogs.Reset();
        browse.SetOptions(c.Options);
        if (c.WithEvent)
            browse.SetOnSelectionChanged([](TObject*, TFolderDialogWindow*, const std::string& Path,
                                            std::string& ShowText, TOKButtonState&) { ShowText = "件:" + Path; });
        else
            browse.SetOnSelectionChanged(nullptr);
        dialogs.ScriptSelections({"/usr"});
        browse.Execute();
        ASSERT_EQ(dialogs.Browses.size(), 1u);
        EXPECT_EQ(dialogs.Browses[0].StatusTexts, c.Expected) << c.Options.ToBits() << " " << c.WithEvent;
    }
}

// obsDefault records no state, so the start at "/" adds nothing to OKStates. The first run records
// false for "/tmp"; the second records false for "/tmp" and true for "/usr/share".
TEST_F(BrowseTest, TheOKButtonFollowsTheEventsState)
{
    // Folders under /usr may be taken, others not.
    browse.SetOnSelectionChanged([](TObject*, TFolderDialogWindow*, const std::string& Path, std::string&,
                                    TOKButtonState& State) {
        // rfind limited to position 0 can match only at the start, which makes this a prefix test.
        State = Path.rfind("/usr", 0) == 0 ? obsEnabled : Path == "/" ? obsDefault : obsDisabled;
    });
    dialogs.Script("/tmp");
    EXPECT_FALSE(browse.Execute()) << "OK disabled: the user can only cancel";
    EXPECT_EQ(dialogs.Browses[0].OKStates, std::vector<bool>{false});
    dialogs.ScriptSelections({"/tmp"});
    dialogs.Script("/usr/share");
    EXPECT_TRUE(browse.Execute());
    EXPECT_EQ(dialogs.Browses[1].OKStates, (std::vector<bool>{false, true}));
    EXPECT_EQ(browse.FolderName(), "/usr/share");
}

TEST_F(BrowseTest, PlacementByShowStyle)
{
    // The bounds are 320 x 400, so centring gives (1280 - 320) / 2 = 480 and (994 - 400) / 3 =
    // 198.
    dialogs.DialogBounds = TRect(5, 7, 325, 407);
    dialogs.WorkArea = TRect(0, 0, 1280, 994);
    browse.SetShowStyle(Shbffex::ssNone);
    browse.Execute();
    EXPECT_FALSE(dialogs.Browses.back().Moved);
    browse.SetShowStyle(ssCenterScreen);
    browse.Execute();
    EXPECT_TRUE(dialogs.Browses.back().Moved);
    EXPECT_EQ(dialogs.Browses.back().Position, TPoint(480, 198));
    browse.SetShowStyle(ssClient);
    browse.Execute();
    EXPECT_FALSE(dialogs.Browses.back().Moved) << "no owner form";

    TForm form(nullptr);
    form.SetBounds(200, 150, 400, 300);
    // Declared after form, so it is destroyed first and has left form's list of components before
    // form frees what it owns.
    TSHBrowseForFolderEx owned(&form);
    owned.Execute();
    EXPECT_FALSE(dialogs.Browses.back().Moved) << "the owner's window does not exist yet";
    // Placement at the owner's client area needs the owner's window, so the same Execute call
    // moves the dialog once the handle exists.
    form.HandleNeeded();
    owned.Execute();
    EXPECT_TRUE(dialogs.Browses.back().Moved);
    EXPECT_EQ(dialogs.Browses.back().Position, form.ClientToScreen(TPoint(0, 0)));
}

// The state is sampled in the selection event, which fires for the starting folder even with
// nothing scripted. enabledDuring starts true, so a missing event fails as well. Execute has to
// restore the earlier state and not simply enable the window, as the second run shows.
TEST_F(BrowseTest, TheApplicationWindowIsDisabledWhileTheDialogRuns)
{
    TForm main(nullptr);
    TCustomForm* previous = Application->MainForm();
    Application->SetMainForm(&main);
    bool enabledDuring = true;
    browse.SetOnSelectionChanged([&](TObject*, TFolderDialogWindow*, const std::string&, std::string&,
                                     TOKButtonState&) { enabledDuring = main.Enabled(); });
    browse.Execute();
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(main.Enabled());
    main.SetEnabled(false);
    browse.Execute();
    EXPECT_FALSE(main.Enabled()) << "a window disabled before stays so";
    // Put back before main goes out of scope, so Application keeps no pointer to a destroyed form.
    Application->SetMainForm(previous);
}

}  // namespace

}  // namespace shbffex_test
