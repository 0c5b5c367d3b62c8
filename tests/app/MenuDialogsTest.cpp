// The settings menu and the About box on the main window as the program
// makes it: the dialogs run modally with scripted users, message boxes and
// file dialogs, and the settings file changes only after an OK.
#include "MainWindowSupport.h"

#include "GeneralSetUp.h"
#include "IniFiles.h"
#include "MediaAbt.h"
#include "Menus.h"
#include "ModalScript.h"
#include "PasswordCheck.h"
#include "SetUp.h"
#include "StdCtrls.h"

namespace menu_dialogs_test {

using namespace mainwindow;

namespace {

// Adds scripted file dialogs and a script for modal dialogs to the main window fixture. A test
// queues its steps first and then clicks a menu item; each step plays the user inside one modal
// dialog, and the click returns when the dialogs are closed.
class MenuDialogsTest : public MainWindowTest {
protected:
    // The base class goes first here and last in TearDown, so the scripted file dialogs are in
    // place only while the rest of the fixture is.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FPreviousDialogs = SetFileDialogService(&Dialogs);
    }
    void TearDown() override
    {
        SetFileDialogService(FPreviousDialogs);
        MainWindowTest::TearDown();
    }
    // The main window shown, named by Form1 as the program names it.
    void Start()
    {
        Create();
        Form->Show();
        // Forgets any box shown during start-up, so a test counts only those its own actions
        // cause.
        Boxes.Reset();
    }
    // The members read back from the settings file.
    std::unique_ptr<TForm1> Reread()
    {
        // A second form that has only been constructed: what it holds after LoadSettings comes
        // from the file and not from the main window's memory.
        auto f = std::make_unique<TForm1>(nullptr);
        f->LoadSettings(Ini);
        return f;
    }
    std::vector<std::string> ListBoxLines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < Form->ListBox1->Items()->Count(); ++i)
            lines.push_back(Form->ListBox1->Items()->Strings(i));
        return lines;
    }

    TScriptedFileDialogs Dialogs;
    TModalScript Script;

private:
    TFileDialogService* FPreviousDialogs = nullptr;
};

TEST_F(MenuDialogsTest, WithoutASettingsFileTheDefaultPasswordOpensTheSettings)
{
    // Removed before Start, so the window comes up without a settings file.
    fs::remove(Ini);
    Start();
    // Set inside the second step, because the checks in there would prove nothing if that step
    // never ran.
    bool settingsShown = false;
    Script.Then([&] {
        ASSERT_NE(Form4, nullptr);
        EXPECT_TRUE(Form4->Visible());
        Form4->Edit1->UserEdited("mox", 3);
        Form4->Button1->Click();
    });
    // Runs in the second modal dialog, which opens only after the password was accepted and the
    // prompt closed.
    Script.Then([&] {
        ASSERT_NE(Form2, nullptr);
        EXPECT_EQ(Form4, nullptr) << "the prompt is gone before the settings come";
        EXPECT_EQ(Form2->Edit2->Text(), "mox");
        settingsShown = true;
        Form2->Button2->Click();
    });
    Form->N1->Click();
    EXPECT_TRUE(settingsShown);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Form2, nullptr);
    EXPECT_FALSE(fs::exists(Ini)) << "Cancel writes nothing";
}

TEST_F(MenuDialogsTest, AWrongPasswordWarnsKeepsThePromptAndCancelLeavesTheFileAsItWas)
{
    Start();
    const std::string before = TempFolder::Read(Ini);
    Form->FElectricPrice = 99;   // would reach the file if it were written
    Script.Then([&] {
        Form4->Edit1->UserEdited("MOX", 3);
        Form4->Button1->Click();
        // The prompt survives the wrong password with its text in place, so the same step can go
        // on to press Cancel.
        EXPECT_TRUE(Form4->Visible());
        EXPECT_EQ(Form4->Edit1->Text(), "MOX");
        Form4->Button2->Click();
    });
    Form->N1->Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Request.Text, "パスワードが合致しません。\nもう再入力を行ってください。");
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "警告");
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, 0x10u);
    // The prompt was the only modal dialog; a second loop would mean that the settings had opened.
    EXPECT_EQ(Script.ModalLoops, 1) << "no settings dialog after Cancel";
    EXPECT_EQ(Form4, nullptr);
    EXPECT_EQ(TempFolder::Read(Ini), before);
}

TEST_F(MenuDialogsTest, OKInTheSettingsWritesTheFileAndShowsTheNewLinesAtOnce)
{
    Start();
    // Set in memory after start-up, so the test does not depend on the password in the sample
    // file.
    Form->FMasterPassword = "mox";
    Script.Then([&] {
        Form4->Edit1->UserEdited("mox", 3);
        Form4->Button1->Click();
    });
    Script.Then([&] {
        // The two empty lines in the middle must survive both the list box and the file, where
        // they could easily be dropped.
        Form2->RichEdit1->SetText("新しい会社名\r\n電話 0120-000-000\r\n\r\n\r\n最終行");
        Form2->Edit1->UserEdited("33", 2);
        // Row 2 of the table holds the value with index 1, so 0.75 is expected in FNeedAirCount[1]
        // below.
        Form2->RezUzevirOraz1->SetCells(1, 2, "0.75");
        Form2->Edit3->UserEdited("pw2", 3);
        Form2->Edit4->UserEdited("pw2", 3);
        // OK asks for confirmation, so the answer must be queued before the click.
        Boxes.Script(IDOK);
        Form2->Button1->Click();
    });
    Form->N1->Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    const std::vector<std::string> lines{"新しい会社名", "電話 0120-000-000", "", "", "最終行"};
    EXPECT_EQ(ListBoxLines(), lines);
    // Read after the click has returned, when both dialogs are closed and the file is written.
    auto saved = Reread();
    EXPECT_EQ(std::vector<std::string>(saved->FMasterMemo.begin(), saved->FMasterMemo.end()), lines);
    EXPECT_EQ(saved->FElectricPrice, 33);
    EXPECT_EQ(saved->FNeedAirCount[1], 0.75);
    EXPECT_EQ(saved->FMasterPassword, "pw2");
    EXPECT_EQ(Form2, nullptr);
}

TEST_F(MenuDialogsTest, GeneralSettingsWriteTheFileOnOKOnly)
{
    Start();
    // What OK stores names a workbook and a folder that are there.
    const std::string book = Folder.File("BOOK.XLS"), templates = Folder.File("雛形");
    TempFolder::Write(book, "book");
    fs::create_directories(templates);
    // The instance made at start-up is there too, never shown.
    std::unique_ptr<TForm6> startUp(NewForm<TForm6>(Application));
    // Kept to prove that choosing a workbook and then pressing Cancel changes no byte of the file.
    const std::string before = TempFolder::Read(Ini);
    Script.Then([&] {
        Dialogs.Script("/data/BOOK.XLS");
        // The menu's dialog shows; the start-up instance does not.
        TForm6* menus = nullptr;
        // The screen lists both instances of this form class, and only visibility tells the menu's
        // dialog from the start-up one.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TForm6*>(Screen->Forms(i)); f && f->Visible())
                menus = f;
        ASSERT_NE(menus, nullptr);
        menus->Button3->Click();
        menus->Button2->Click();
    });
    Form->S2->Click();
    EXPECT_EQ(TempFolder::Read(Ini), before) << "Cancel writes nothing";

    TForm6* shown = nullptr;
    Script.Then([&] {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TForm6*>(Screen->Forms(i)); f && f->Visible())
                shown = f;
        ASSERT_NE(shown, nullptr);
        // The reopened dialog starts from the main window's value.
        EXPECT_EQ(shown->Edit1->Text(), Form->FMasterDirectory);
        Dialogs.Script(book);
        shown->Button3->Click();
        shown->Edit5->UserEdited(templates, int(templates.size()));
        shown->CheckBox1->SetChecked(false);
        // Declining the confirmation leaves the dialog open, which is what allows the second click
        // on OK in the same step.
        Boxes.Script(IDCANCEL);
        shown->Button1->Click();
        Boxes.Script(IDOK);
        shown->Button1->Click();
    });
    Form->S2->Click();
    EXPECT_EQ(Boxes.Shown.size(), 2u) << "a second OK asks again";
    // The dialog is gone by now, so from here on the pointer serves only as an address to compare
    // and is not followed.
    EXPECT_NE(shown, startUp.get());
    auto saved = Reread();
    EXPECT_EQ(saved->FMasterDirectory, book);
    EXPECT_EQ(saved->FPrintFileDirectory, templates);
    EXPECT_FALSE(saved->FAutoPrintSaveFlag);
    for (int i = 0; i < Screen->FormCount(); ++i)
        EXPECT_NE(Screen->Forms(i), shown) << "the menu's dialog is destroyed";
}

TEST_F(MenuDialogsTest, TheMenusAboutBoxIsItsOwnAndTheStartUpOneLivesOn)
{
    Start();
    std::unique_ptr<TAboutBox> startUp(NewForm<TAboutBox>(Application));
    // The global is pointed at the start-up box for this test and put back at the end.
    TAboutBox* previous = AboutBox;
    AboutBox = startUp.get();
    TAboutBox* shown = nullptr;
    Script.Then([&] {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TAboutBox*>(Screen->Forms(i)); f && f->Visible())
                shown = f;
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, AboutBox);
        EXPECT_EQ(AboutBox->Name(), "AboutBox");
        EXPECT_EQ(shown->Name(), "AboutBox_1") << "a second form of one owner gets a name of its own";
        EXPECT_FALSE(AboutBox->Visible());
        shown->OKButton->Click();
    });
    Form->About1->Click();
    EXPECT_TRUE(Boxes.Shown.empty());
    ASSERT_NE(shown, nullptr);
    int boxes = 0;
    // The comparison adds 1 for each About box and 0 for any other form.
    for (int i = 0; i < Screen->FormCount(); ++i)
        boxes += dynamic_cast<TAboutBox*>(Screen->Forms(i)) != nullptr;
    EXPECT_EQ(boxes, 1) << "the menu's box is destroyed";
    EXPECT_EQ(AboutBox, startUp.get());
    // What the quotation stamps reads the start-up box's label.
    EXPECT_EQ("wendolax" + AboutBox->Version->Caption(), "wendolax1.30");
    // Put back before startUp goes out of scope and destroys its box, so the global is not left
    // pointing at it.
    AboutBox = previous;
}

// "一般設定" OK over a settings file that could not be read: the file is kept
// as .bak and a fresh one written, instead of the save failing every time.
TEST_F(MenuDialogsTest, GeneralSettingsOkReplacesAnUnreadableFile)
{
    for (const auto& c : UnreadableSettingsFiles()) {
        SCOPED_TRACE(c.What);
        // The backup of the previous round would otherwise still be there, and the check on the
        // .bak file has to see the one made in this round.
        fs::remove(Ini + ".bak");
        TempFolder::Write(Ini, c.Bytes);
        fs::create_directories(Folder.File("印刷用雛形ファイル"));   // the default the dialog offers
        // The damaged file must be in place before the window is made, so that the window starts
        // with it.
        Start();
        Script.Then([&] {
            TForm6* shown = nullptr;
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* f = dynamic_cast<TForm6*>(Screen->Forms(i)); f && f->Visible())
                    shown = f;
            ASSERT_NE(shown, nullptr);
            shown->CheckBox1->SetChecked(false);
            Boxes.Script(IDOK);
            shown->Button1->Click();
        });
        Form->S2->Click();
        ASSERT_EQ(Boxes.Shown.size(), 1u) << Boxes.Shown.back().Request.Text;
        EXPECT_EQ(TempFolder::Read(Ini + ".bak"), c.Bytes);
        const std::string expected = Folder.File("expected.ini");
        fs::remove(expected);
        // The same members saved under another name give the content a fresh file should have, so
        // the comparison needs no fixed text.
        Form->SaveSettings(expected);
        EXPECT_EQ(TempFolder::Read(Ini), TempFolder::Read(expected));
        EXPECT_FALSE(Reread()->FAutoPrintSaveFlag);
        // Create makes the new window before it releases the old one, so the old one is dropped
        // here and two never exist together.
        Form.reset();
        Form1 = nullptr;
    }
}

}  // namespace

}  // namespace menu_dialogs_test
