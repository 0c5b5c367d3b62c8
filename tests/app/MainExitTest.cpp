// Leaving the program and the main menu: the close question, the settings
// written on OK only, a write failure that lets the user stay or leave, the menu's
// captions, and handlers whose exceptions are shown while the program goes on.
#include "MainWindowSupport.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "IniFiles.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace main_exit_test {

using namespace mainwindow;

namespace {

class ExitTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Create();
        Form->Show();
        ASSERT_TRUE(Boxes.Shown.empty());
    }
    // The File menu's "終了(&Q)" as the user chooses it.
    void ChooseExit(int Answer)
    {
        Boxes.Reset();
        Boxes.Script(Answer);
        Form->Exit1->Click();
    }
    // The same with OK while a file-size limit makes the settings write fail
    // midway (permissions do not bind root); Answer goes to the failure's box.
    void ExitWhileTheWriteFails(int Answer, std::size_t Limit)
    {
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = Limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Boxes.Reset();
        Boxes.Script(IDOK);
        Boxes.Script(Answer);
        Form->Exit1->Click();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    const std::string SaveQuestion = "設定を保存できませんでした。設定を保存せずに終了しますか?";
};

TEST_F(ExitTest, CancelKeepsTheWindowAndTheSettingsFileAsTheyWere)
{
    const std::string before = TempFolder::Read(Ini);
    Form->FFrequencyFlag = 1;   // would change the file if it were written
    ChooseExit(IDCANCEL);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    const auto& q = Boxes.Shown[0].Request;
    EXPECT_EQ(q.Text, "終了してもよろしいですか？");
    EXPECT_EQ(q.Caption, "確認");
    EXPECT_EQ(q.Flags, 0x21u);
    EXPECT_TRUE(Form->Visible());
    EXPECT_EQ(TempFolder::Read(Ini), before);
}

TEST_F(ExitTest, OkWritesEveryKeyThenCloses)
{
    Form->FFrequencyFlag = 1;
    Form->FVentilation = 0.7;
    Form->FMasterMemo[4] = "最後の行";
    ChooseExit(IDOK);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_FALSE(Form->Visible());
    // Byte for byte what the settings writer gives for the same members.
    const std::string expected = Folder.File("expected.ini");
    Form->SaveSettings(expected);
    EXPECT_EQ(TempFolder::Read(Ini), TempFolder::Read(expected));
    TIniFile ini(Ini);
    EXPECT_EQ(ini.ReadInteger("Customer", "FrequencyFlag", -1), 1);
    EXPECT_EQ(ini.ReadString("Customer", "Ventilation", ""), "0.7");
    EXPECT_EQ(ini.ReadString("SetUp", "MasterMemo4", ""), "最後の行");
}

// A settings file that cannot be written: the reason is shown and the user
// chooses between staying and leaving without saving; either way the old file
// stays byte for byte.
TEST_F(ExitTest, AFailedWriteAsksWhetherToQuitWithoutSaving)
{
    const std::string before = TempFolder::Read(Ini);
    Form->FMasterMemo[0] = std::string(4000, 'x');   // the new file outgrows the size limit

    ExitWhileTheWriteFails(IDNO, before.size() + 100);
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    const TMessageBoxRequest& asked = Boxes.Shown[1].Request;
    EXPECT_EQ(asked.Text, Ini + " に書き込めません\nCannot write file \"" + Ini + "\". " + std::strerror(EFBIG) +
                              "\n\n" + SaveQuestion);
    EXPECT_EQ(asked.Caption, "確認");
    EXPECT_EQ(asked.Flags, UINT(MB_YESNO | MB_ICONWARNING));
    EXPECT_TRUE(Form->Visible());
    EXPECT_EQ(TempFolder::Read(Ini), before);

    ExitWhileTheWriteFails(IDYES, before.size() + 100);
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[1].Request.Text, asked.Text);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(TempFolder::Read(Ini), before);
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("Wendolax.ini.~"), std::string::npos)
            << "temporary file left behind: " << entry.path();
}

// The program goes on after a failed write it was told to stay for: a later
// exit asks again and can succeed.
TEST_F(ExitTest, StayingAfterAFailedWriteThenSavingCloses)
{
    Form->FMasterMemo[0] = std::string(4000, 'x');
    ExitWhileTheWriteFails(IDNO, TempFolder::Read(Ini).size() + 100);
    EXPECT_TRUE(Form->Visible());

    Form->FMasterMemo[0] = "ok";
    ChooseExit(IDOK);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(TIniFile(Ini).ReadString("SetUp", "MasterMemo0", ""), "ok");
}

// A text the file's code page cannot hold fails before the file is touched,
// and the user may leave all the same.
TEST_F(ExitTest, ASettingThatCannotBeEncodedAsksToo)
{
    const std::string before = TempFolder::Read(Ini);
    Form->FMasterMemo[1] = "\xF0\x9F\x98\x80";
    Boxes.Reset();
    Boxes.Script(IDOK);
    Boxes.Script(IDYES);
    Form->Exit1->Click();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_NE(Boxes.Shown[1].Request.Text.find(SaveQuestion), std::string::npos);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(TempFolder::Read(Ini), before);
}

// Settings saved by an editor as UTF-8 or UTF-16, or damaged: the start says
// which file, why and that the defaults are in use; the exit keeps the file as
// .bak and writes a fresh one, so the program closes.
TEST_F(MainWindowTest, AnUnreadableSettingsFileIsNamedAtStartAndReplacedAtExit)
{
    for (const auto& c : UnreadableSettingsFiles()) {
        SCOPED_TRACE(c.What);
        fs::remove(Ini + ".bak");
        TempFolder::Write(Ini, c.Bytes);
        Boxes.Reset();
        Create();
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        const std::string& text = Boxes.Shown[0].Request.Text;
        EXPECT_NE(text.find(Ini), std::string::npos) << text;
        EXPECT_NE(text.find("既定の設定で起動します"), std::string::npos) << text;
        EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        for (double rate : Form->FNeedAirCount) EXPECT_EQ(rate, 0);
        Form->Show();

        Boxes.Reset();
        Boxes.Script(IDOK);
        Form->Exit1->Click();
        ASSERT_EQ(Boxes.Shown.size(), 1u) << Boxes.Shown.back().Request.Text;
        EXPECT_FALSE(Form->Visible());
        EXPECT_EQ(TempFolder::Read(Ini + ".bak"), c.Bytes);
        const std::string expected = Folder.File("expected.ini");
        fs::remove(expected);
        Form->SaveSettings(expected);
        EXPECT_EQ(TempFolder::Read(Ini), TempFolder::Read(expected));
        Form.reset();
        Form1 = nullptr;
    }
}

// Temporary files that a killed save left beside the master and the settings
// file go at the next start; those of a running program stay.
TEST_F(MainWindowTest, TheStartRemovesTemporaryFilesOfKilledSaves)
{
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string stale[] = {Master + ".~" + dead + "-0", Master + ".~" + dead + "-1.~" + dead + "-2",
                                 Ini + ".~" + dead + "-5"};
    const std::string running = Master + ".~" + std::to_string(getppid()) + "-0";
    for (const std::string& f : stale) TempFolder::Write(f, "half");
    TempFolder::Write(running, "busy");
    Create();
    for (const std::string& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(running));
}

TEST_F(MainWindowTest, MenuCaptionsAndHandlers)
{
    TForm1* f = Create();
    EXPECT_EQ(f->Menu(), f->MainMenu1);
    struct Item {
        TMenuItem* TForm1::*Member;
        const char* Name;
        const char* Caption;
        TMenuItem* TForm1::*Parent;   // nullptr: on the menu bar
    };
    const Item items[] = {
        {&TForm1::File1, "File1", "ファイル(&F)", nullptr},
        {&TForm1::Exit1, "Exit1", "終了(&Q)", &TForm1::File1},
        {&TForm1::S1, "S1", "設定(&S)", nullptr},
        {&TForm1::S2, "S2", "一般設定(&S)", &TForm1::S1},
        {&TForm1::N1, "N1", "管理者設定(&G)", &TForm1::S1},
        {&TForm1::R1, "R1", "居室マスタ設定(&R)", &TForm1::S1},
        {&TForm1::Help1, "Help1", "ヘルプ(&H)", nullptr},
        {&TForm1::About1, "About1", "バージョン情報(&A)", &TForm1::Help1},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.Name);
        TMenuItem* item = f->*i.Member;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name(), i.Name);
        EXPECT_EQ(item->Caption(), i.Caption);
        EXPECT_EQ(item->Parent(), i.Parent ? f->*i.Parent : f->MainMenu1->Items());
        if (i.Parent) {
            EXPECT_TRUE(bool(item->OnClick));
        }
    }
    EXPECT_EQ(f->MainMenu1->Items()->Count(), 3);
    EXPECT_EQ(f->S1->Count(), 3);
    EXPECT_EQ(f->S1->Items(0), f->S2);
    EXPECT_EQ(f->S1->Items(1), f->N1);
    EXPECT_EQ(f->S1->Items(2), f->R1);
    ASSERT_EQ(f->PopupMenu1->Items()->Count(), 1);
    EXPECT_EQ(f->PopupMenu1->Items()->Items(0), f->D1);
    EXPECT_EQ(f->D1->Caption(), "行を削除する(&D)");

    // Each settings and help item: its dialog is gone when the handler returns.
    f->Show();
    const int forms = Screen->FormCount();
    for (TMenuItem* item : {f->S2, f->N1, f->R1, f->About1}) {
        SCOPED_TRACE(item->Name());
        item->Click();
        EXPECT_EQ(Screen->FormCount(), forms);
        EXPECT_TRUE(f->Visible());
    }
}

// A form whose handler fails half way.
class FailingForm : public TForm1 {
public:
    using TForm1::TForm1;
    void Fail(TObject*)
    {
        FVentilation = 2.5;
        throw Exception("途中で失敗しました");
    }
};

TEST_F(MainWindowTest, AHandlerThatRaisesIsShownAndTheProgramGoesOn)
{
    std::unique_ptr<FailingForm> f(NewForm<FailingForm>(nullptr));
    ASSERT_TRUE(Boxes.Shown.empty());
    TNotifyEvent handler = f->Guarded(static_cast<void (TForm1::*)(TObject*)>(&FailingForm::Fail));
    f->File1->OnClick = handler;
    f->File1->Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Request.Text, "途中で失敗しました.");
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "ウェンドラ簡易設計見積システム");
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(f->FVentilation, 2.5) << "what was done before stays";
    // And the next handler runs as usual.
    Boxes.Script(IDCANCEL);
    f->Exit1->Click();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[1].Request.Text, "終了してもよろしいですか？");
}

}  // namespace

}  // namespace main_exit_test
