// The administrator password prompt and the settings dialogs, driven
// headless with scripted message boxes, dialogs and modal loops.
#include "GeneralSetUp.h"
#include "Main.h"
#include "ModalScript.h"
#include "PasswordCheck.h"
#include "SetUp.h"
#include "vcl/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace settings_dialogs_test {

namespace {

// A main window with known settings, reachable through Form1.
class DialogTest : public ::testing::Test {
protected:
    // Sets the values the tests below compare against. Tests that expect nothing to be stored
    // check for these same values, so changing one here means changing those expectations too.
    void SetUp() override
    {
        // The old Form1 is kept so TearDown can put it back. The fixture's members die after
        // TearDown has run, so Form1 does not point at a destroyed main window between tests.
        FPreviousForm1 = Form1;
        Form1 = main.get();
        main->FMasterPassword = "mox";
        main->FElectricPrice = 27;
        // The rate at index r - 1 belongs to grid row r. The four mix none, one and two decimals,
        // so the fill shows whether 1 stays "1" and 2.25 keeps both digits.
        main->FNeedAirCount = {0.5, 0.7, 1, 2.25};
        // The blank third line checks that an empty memo line keeps its place and the lines after
        // it do not move up.
        main->FMasterMemo = {"ウェンドラ株式会社", "TEL 03-1234-5678", "", "担当: 山田", "以上"};
        main->FAutoInputFlag = true;
        // 1 checks RadioButton1 and 2 checks RadioButton2; the other numbers tried below, 0 and 3,
        // check neither.
        main->FAirPocketFlag = 1;
        main->FMasterDirectory = "/srv/w/MasterData/Wendolax_Master.xls";
        main->FPrintFileDirectory = "/srv/w/印刷用雛形ファイル";
        main->FAutoPrintSaveFlag = true;
    }
    void TearDown() override { Form1 = FPreviousForm1; }

    // Declared before services, so it is built first and destroyed after it. The null owner leaves
    // the unique_ptr to free the form.
    std::unique_ptr<TForm1> main = std::make_unique<TForm1>(nullptr);
    TScriptedServices services;
    // Refers into services and so must stay declared after it.
    TScriptedMessageBoxes& boxes = services.Boxes;

private:
    TForm1* FPreviousForm1 = nullptr;
};

// These texts are compared whole, line breaks included, so rewording a message in a dialog has to
// be followed here.
const char* const KWrongPassword = "パスワードが合致しません。\nもう再入力を行ってください。";
const char* const KSaveAdmin = "変更内容を保存しますか?\n(設定変更後は必ずソフトを再起動してください)";
const char* const KPasswordsDiffer = "新しいパスワードと確認用パスワードが合致しません。\nもう一度再入力を行ってください。";

// ---- TForm4 ------------------------------------------------------------------------------

using PasswordPrompt = DialogTest;

// Calls Button1Click directly, with no showing, and reads the outcome from ModalResult. Case, a
// trailing blank and full-width letters all count as differences, so stored "abc " takes "abc "
// but not "abc". An empty stored password is matched by an empty entry.
TEST_F(PasswordPrompt, OnlyTheStoredPasswordByteForByteGivesOK)
{
    struct Case {
        std::string Stored, Typed;
        bool Accepted;
    } cases[] = {
        {"mox", "mox", true},     {"mox", "Mox", false},   {"mox", "mox ", false}, {"mox", "", false},
        {"mox", "ｍｏｘ", false}, {"abc ", "abc ", true}, {"abc ", "abc", false}, {"管理", "管理", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        // Empties the log left by the case before, so the counts below are this case's boxes
        // alone.
        boxes.Reset();
        main->FMasterPassword = c.Stored;
        TForm4 prompt(nullptr);
        prompt.Edit1->SetText(c.Typed);
        prompt.Button1Click(prompt.Button1);
        EXPECT_EQ(prompt.ModalResult(), c.Accepted ? mrOk : mrNone) << c.Stored << "/" << c.Typed;
        if (c.Accepted) {
            EXPECT_TRUE(boxes.Shown.empty());
            continue;
        }
        // ASSERT and not EXPECT, because reading Shown[0] from an empty log would be undefined.
        ASSERT_EQ(boxes.Shown.size(), 1u) << c.Typed;
        EXPECT_EQ(boxes.Shown[0].Request.Text, KWrongPassword);
        EXPECT_EQ(boxes.Shown[0].Request.Caption, "警告");
        // 0x10 is MB_ICONSTOP with a lone OK button, MB_OK being 0.
        EXPECT_EQ(boxes.Shown[0].Request.Flags, 0x10u);
        EXPECT_EQ(prompt.Edit1->Text(), c.Typed) << "the typed text stays";
    }
}

TEST_F(PasswordPrompt, TheFormIsTheDescriptionsAndMasksItsEntry)
{
    // Read straight after construction, so these are the form's values before a showing or an
    // activation.
    TForm4 prompt(nullptr);
    EXPECT_EQ(prompt.Caption(), "管理者パスワード確認");
    EXPECT_EQ(prompt.ClientWidth(), 272);
    EXPECT_EQ(prompt.ClientHeight(), 171);
    EXPECT_EQ(prompt.Position(), poScreenCenter);
    EXPECT_EQ(prompt.BorderStyle(), bsSingle);
    EXPECT_TRUE(prompt.BorderIcons() == (TBorderIcons{biSystemMenu, biMinimize}));
    EXPECT_EQ(prompt.Label1->Caption(), "管理者パスワードを入力してください");
    EXPECT_EQ(prompt.Edit1->PasswordChar(), '*');
    EXPECT_EQ(prompt.Button1->Caption(), "OK");
    EXPECT_EQ(prompt.Button2->Caption(), "Cancel");
}

// Takes one prompt through three showings: a wrong entry followed by the right one, then the two
// ways of cancelling. A result left by one showing must not end the next.
TEST_F(PasswordPrompt, AWrongTryKeepsThePromptUntilTheRightOneOrCancel)
{
    // Then queues a step that ShowModal runs in place of the user, so it has to be queued before
    // the showing it drives, and the step must end that showing itself.
    TModalScript script;
    TForm4 prompt(nullptr);
    script.Then([&] {
        EXPECT_TRUE(prompt.Edit1->Focused()) << "the showing starts in Edit1";
        prompt.Edit1->SetText("max");
        // Click goes through the button's own event, unlike the direct Button1Click call in the
        // test above, so this also covers the wiring.
        prompt.Button1->Click();
        EXPECT_EQ(prompt.ModalResult(), mrNone);
        // Enter released in the edit goes on to OK.
        prompt.Edit1->Perform(WM_KEYUP, VK_RETURN);
        EXPECT_TRUE(prompt.Button1->Focused());
        // Activated again (the warning closing): the entry has the focus.
        prompt.Perform(WM_ACTIVATE, WA_INACTIVE);
        prompt.Perform(WM_ACTIVATE, WA_ACTIVE);
        EXPECT_TRUE(prompt.Edit1->Focused());
        prompt.Edit1->SetText("mox");
        prompt.Button1->Click();
    });
    EXPECT_EQ(prompt.ShowModal(), mrOk);
    // One warning, for "max"; the accepted "mox" adds none.
    EXPECT_EQ(boxes.Shown.size(), 1u);

    script.Then([&] { prompt.Button2->Click(); });
    EXPECT_EQ(prompt.ShowModal(), mrCancel);
    script.Then([&] { prompt.Close(); });
    EXPECT_EQ(prompt.ShowModal(), mrCancel) << "closing the window is Cancel";
    // Fails if a queued step was left over, which would mean a showing ended without running it.
    EXPECT_TRUE(script.Finished());
}

// ---- TForm2 ------------------------------------------------------------------------------

using AdminSettings = DialogTest;

// FormActivate is called by hand on a dialog preset with leftovers: FPasswordChange true and text
// in Edit3. The fill has to clear both as well as copy the members of main into the controls.
TEST_F(AdminSettings, ActivationFillsEveryControlFromTheMembers)
{
    struct Case {
        int AirPocket;
        bool Auto;
        bool Radio1, Radio2;
    } cases[] = {{1, true, true, false}, {2, false, false, true}, {3, true, false, false}, {0, false, false, false}};
    for (const Case& c : cases) {
        main->FAirPocketFlag = c.AirPocket;
        main->FAutoInputFlag = c.Auto;
        main->FElectricPrice = 31;
        TForm2 dialog(nullptr);
        dialog.FPasswordChange = true;
        dialog.Edit3->SetText("old");
        dialog.FormActivate(&dialog);
        EXPECT_EQ(dialog.Edit1->Text(), "31");
        EXPECT_EQ(dialog.Edit2->Text(), "mox");
        EXPECT_EQ(dialog.Edit3->Text(), "");
        EXPECT_EQ(dialog.Edit4->Text(), "");
        EXPECT_TRUE(dialog.Button1->Enabled()) << "the existing password starts filled in";
        // Rates appear in their shortest form, 1 as "1" and not "1.00", although the grid's
        // FloatFormat is "%.2f".
        const char* rates[] = {"0.5", "0.7", "1", "2.25"};
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(dialog.RezUzevirOraz1->Cells(1, r), rates[r - 1]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(dialog.MemoLine(i), main->FMasterMemo[i]) << i;
        EXPECT_EQ(dialog.CheckBox1->Checked(), c.Auto);
        EXPECT_EQ(dialog.RadioButton1->Checked(), c.Radio1) << c.AirPocket;
        EXPECT_EQ(dialog.RadioButton2->Checked(), c.Radio2) << c.AirPocket;
        EXPECT_FALSE(dialog.FPasswordChange);
    }
}

// Describes the dialog before its first activation. Button1 is still disabled here; filling in the
// existing password is what enables it.
TEST_F(AdminSettings, TheFormIsTheDescriptions)
{
    TForm2 dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "管理者設定");
    EXPECT_EQ(dialog.ClientWidth(), 701);
    EXPECT_TRUE(dialog.BorderIcons() == (TBorderIcons{biSystemMenu, biMinimize}));
    EXPECT_FALSE(dialog.Button1->Enabled()) << "disabled until the fill";
    EXPECT_TRUE(dialog.Edit1->ImeDisabled());
    EXPECT_EQ(dialog.Edit2->PasswordChar(), '*');
    EXPECT_EQ(dialog.Edit3->PasswordChar(), '*');
    EXPECT_EQ(dialog.Edit4->PasswordChar(), '*');
    const std::pair<TControl*, const char*> captions[] = {
        {dialog.Label4, "既存パスワード"},
        {dialog.Label5, "メイン画面表示テキスト"},
        {dialog.Label1, "電気代目安単価"},
        {dialog.Label6, "/kWh(税込)"},
        {dialog.Label2, "新しいパスワード"},
        {dialog.Label3, "確認"},
        {dialog.RadioButton1, "居室1部屋につき給気口1個"},
        {dialog.RadioButton2, "居室10畳ごとに給気口1個追加"},
        {dialog.CheckBox1, "ファン・フード・給気口は自動でリストの一番上にあるものを選択する。"},
        {dialog.Button1, "OK"},
        {dialog.Button2, "Cancel"},
    };
    for (const auto& [control, caption] : captions)
        EXPECT_EQ(control->Caption(), caption) << control->Name();
    TRezUzevirOraz& grid = *dialog.RezUzevirOraz1;
    // One heading row and four rates; column 0 holds the row number and column 1 the rate.
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(0, 0), "No");
    EXPECT_EQ(grid.Cells(1, 0), "必要換気回数");
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid.Cells(0, r), std::to_string(r));
    EXPECT_EQ(grid.FloatFormat(), "%.2f");
}

TEST_F(AdminSettings, OnlyTheRateCellsCanBeEdited)
{
    TForm2 dialog(nullptr);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col) {
            // Starts false, so the handler has to set it for the rate cells: column 1, rows 1 to
            // 4, which is 4 of the 10 cells visited.
            bool canEdit = false;
            dialog.RezUzevirOraz1->DoCanEditCell(col, row, canEdit);
            EXPECT_EQ(canEdit, col == 1 && row >= 1) << col << "," << row;
        }
}

// UserEdited stands for typing and so sets off the edit's change handling, which compares Edit2
// with the stored password. The steps share one dialog, so returning to "mox" has to enable OK
// again after it was disabled.
TEST_F(AdminSettings, OKIsEnabledExactlyWhileTheExistingPasswordIsRight)
{
    TForm2 dialog(nullptr);
    dialog.FormActivate(&dialog);
    const std::pair<const char*, bool> steps[] = {{"mo", false}, {"mox", true}, {"MOX", false}, {"mox ", false},
                                                  {"", false},   {"mox", true}};
    for (const auto& [text, enabled] : steps) {
        dialog.Edit2->UserEdited(text, 0);
        EXPECT_EQ(dialog.Button1->Enabled(), enabled) << text;
    }
}

// The first dialog changes everything but the password; a second one on the same main window then
// changes the password alone. FPasswordChange stays false when Edit3 and Edit4 are both empty and
// turns true once a matching new password is stored.
TEST_F(AdminSettings, OKStoresEverythingAndTwoEmptyPasswordFieldsKeepThePassword)
{
    TForm2 dialog(nullptr);
    dialog.FormActivate(&dialog);
    dialog.Edit1->SetText("35");
    // Rows 1 and 4 go to indices 0 and 3. Rows 2 and 3 are untouched and must be read back from
    // their text as 0.7 and 1.
    dialog.RezUzevirOraz1->SetCells(1, 1, "0.3");
    dialog.RezUzevirOraz1->SetCells(1, 4, "3");
    dialog.RichEdit1->SetText("一行目\r\n二行目");   // three lines fewer than five
    dialog.CheckBox1->SetChecked(false);
    dialog.RadioButton2->SetChecked(true);
    // The answer has to be scripted before the click, because the question opens inside
    // Button1Click.
    boxes.Script(IDOK);
    dialog.Button1Click(dialog.Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Request.Text, KSaveAdmin);
    EXPECT_EQ(boxes.Shown[0].Request.Caption, "確認");
    // 0x21 is MB_OKCANCEL (0x01) plus MB_ICONQUESTION (0x20).
    EXPECT_EQ(boxes.Shown[0].Request.Flags, 0x21u);
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(main->FElectricPrice, 35);
    EXPECT_EQ(main->FNeedAirCount, (std::array<double, 4>{0.3, 0.7, 1, 3}));
    // Lines missing from the text are stored as empty, so the old third to fifth lines must not
    // survive.
    EXPECT_EQ(main->FMasterMemo, (std::array<std::string, 5>{"一行目", "二行目", "", "", ""}));
    EXPECT_FALSE(main->FAutoInputFlag);
    EXPECT_EQ(main->FAirPocketFlag, 2);
    EXPECT_EQ(main->FMasterPassword, "mox");
    EXPECT_FALSE(dialog.FPasswordChange);

    // A new dialog filled from what the first one stored, so Edit2 holds "mox" again and OK is
    // enabled.
    TForm2 again(nullptr);
    again.FormActivate(&again);
    again.Edit3->SetText("新pw");
    again.Edit4->SetText("新pw");
    boxes.Script(IDOK);
    again.Button1Click(again.Button1);
    EXPECT_TRUE(again.FPasswordChange);
    EXPECT_EQ(main->FMasterPassword, "新pw");
}

// The other fields get valid new values, and the two new passwords differ. The comparison has to
// come before the first store, otherwise the price or the rates would already have changed when
// the warning appears.
TEST_F(AdminSettings, DifferingNewPasswordsStoreNothingAtAll)
{
    TForm2 dialog(nullptr);
    dialog.FormActivate(&dialog);
    dialog.Edit1->SetText("40");
    dialog.RezUzevirOraz1->SetCells(1, 2, "0.9");
    dialog.RichEdit1->SetText("別の文");
    dialog.CheckBox1->SetChecked(false);
    dialog.RadioButton2->SetChecked(true);
    dialog.Edit3->SetText("abc");
    dialog.Edit4->SetText("abd");
    boxes.Script(IDOK);
    dialog.Button1Click(dialog.Button1);
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[1].Request.Text, KPasswordsDiffer);
    EXPECT_EQ(boxes.Shown[1].Request.Caption, "警告");
    EXPECT_EQ(boxes.Shown[1].Request.Flags, 0x10u);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_FALSE(dialog.FPasswordChange);
    EXPECT_EQ(main->FElectricPrice, 27);
    // Row 2, edited to 0.9, is index 1.
    EXPECT_EQ(main->FNeedAirCount[1], 0.7);
    EXPECT_EQ(main->FMasterMemo[0], "ウェンドラ株式会社");
    EXPECT_TRUE(main->FAutoInputFlag);
    EXPECT_EQ(main->FAirPocketFlag, 1);
    EXPECT_EQ(main->FMasterPassword, "mox");
}

// Outer blanks, line breaks and full-width digits are accepted: "３５" gives 35 and "２．４" gives 2.4.
// The price must be a whole number of at least 1, so "2.5" and "0" fail. A rate must be above 0
// and at most 100, so "100" passes and "100.01" does not.
TEST_F(AdminSettings, NumbersAreReadAsThePagesReadThemAndNonsenseIsRefusedNamingTheField)
{
    const std::string price = "電気代目安単価には1以上の整数を入力してください。";
    // Row is the grid row, counted from 1, so rate(3) names the cell that is stored at index 2.
    const auto rate = [](int Row) {
        return "必要換気回数の" + std::to_string(Row) + "行目には0より大きく100以下の数値(回/h)を入力してください。";
    };
    struct Case {
        const char* Price;
        int Row;          // rate cell to change, 0 for none
        const char* Rate;
        std::string Refusal;   // empty: stored
        // Refused cases leave both expected values at 0 and do not read them; StoredRate is also
        // unread when Row is 0.
        int StoredPrice;
        double StoredRate;
    } cases[] = {
        // As Calc and a text editor copy them.
        {"３５", 0, "", "", 35, 0},
        {"35\r\n", 3, "２．４", "", 35, 2.4},
        {" 36 ", 2, "0.8\n", "", 36, 0.8},
        {"12a", 0, "", price, 0, 0},
        {"abc", 0, "", price, 0, 0},
        {"", 0, "", price, 0, 0},
        {"　", 0, "", price, 0, 0},
        {"1e308", 0, "", price, 0, 0},
        {"2.5", 0, "", price, 0, 0},
        {"0", 0, "", price, 0, 0},
        {"-5", 0, "", price, 0, 0},
        {"35", 3, "abc", rate(3), 0, 0},
        {"35", 4, "", rate(4), 0, 0},
        {"35", 2, "0", rate(2), 0, 0},
        {"35", 4, "-0.5", rate(4), 0, 0},
        {"35", 3, "1e400", rate(3), 0, 0},
        {"35", 2, "2.4\t1.0", rate(2), 0, 0},
        // Air changes an hour up to the bound the message states.
        {"35", 2, "1e308", rate(2), 0, 0},
        {"35", 3, "100.01", rate(3), 0, 0},
        {"35", 4, "１０１", rate(4), 0, 0},
        {"35", 4, "100", "", 35, 100},
        {"35", 3, "1e2", "", 35, 100},
        {"35", 2, "0.01", "", 35, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Price) + " / " + c.Rate);
        main->FElectricPrice = 27;
        main->FNeedAirCount = {0.5, 0.7, 1, 2.25};
        main->FMasterMemo[0] = "ウェンドラ株式会社";
        main->FAutoInputFlag = true;
        main->FMasterPassword = "mox";
        // Copies, not references: they must hold what was there before the click.
        const std::array<double, 4> rates = main->FNeedAirCount;
        const std::array<std::string, 5> memo = main->FMasterMemo;
        boxes.Shown.clear();
        TForm2 dialog(nullptr);
        dialog.FormActivate(&dialog);
        dialog.Edit1->SetText(c.Price);
        // If rates were stored row by row, this 0.4 would reach index 0 before a later row is
        // refused, and the comparison with the snapshot would fail.
        dialog.RezUzevirOraz1->SetCells(1, 1, "0.4");   // a good value before the bad one
        if (c.Row)
            dialog.RezUzevirOraz1->SetCells(1, c.Row, c.Rate);
        dialog.RichEdit1->SetText("変更");
        dialog.CheckBox1->SetChecked(false);
        dialog.Edit3->SetText("new");
        dialog.Edit4->SetText("new");
        boxes.Script(IDOK);
        dialog.Button1Click(dialog.Button1);
        // Accepted: the question is the single box. Exact comparison of the doubles works because
        // the cell text and the literal are the same decimal number.
        if (c.Refusal.empty()) {
            EXPECT_EQ(boxes.Shown.size(), 1u);
            EXPECT_EQ(dialog.ModalResult(), mrOk);
            EXPECT_EQ(main->FElectricPrice, c.StoredPrice);
            EXPECT_EQ(main->FNeedAirCount[0], 0.4);
            if (c.Row)
                EXPECT_EQ(main->FNeedAirCount[c.Row - 1], c.StoredRate);
            continue;
        }
        // Refused: box 0 is the question and box 1 the refusal, so the values are checked after
        // the user has agreed to save.
        ASSERT_EQ(boxes.Shown.size(), 2u);
        EXPECT_EQ(boxes.Shown[1].Request.Text, c.Refusal);
        EXPECT_EQ(boxes.Shown[1].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(dialog.ModalResult(), mrNone) << "the dialog stays";
        EXPECT_EQ(main->FNeedAirCount, rates);
        EXPECT_EQ(main->FMasterMemo, memo);
        EXPECT_EQ(main->FElectricPrice, 27);
        EXPECT_TRUE(main->FAutoInputFlag);
        EXPECT_EQ(main->FMasterPassword, "mox");
        EXPECT_FALSE(dialog.FPasswordChange);
    }
}

// The fill belongs to the start of a showing and not to each activation, otherwise a closing
// message box would wipe out the user's edits. The first showing cancels the question, reactivates
// the dialog and then confirms; the second shows that the fields are read again.
TEST_F(AdminSettings, CancelAtTheQuestionKeepsTheEditsAndTheDialog)
{
    TModalScript script;
    TForm2 dialog(nullptr);
    script.Then([&] {
        dialog.Edit1->UserEdited("44", 2);
        dialog.RichEdit1->SetText("途中の文");
        boxes.Script(IDCANCEL);
        dialog.Button1->Click();
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        // The box closing over the dialog activates it again: no new fill.
        dialog.Perform(WM_ACTIVATE, WA_INACTIVE);
        dialog.Perform(WM_ACTIVATE, WA_ACTIVE);
        EXPECT_TRUE(dialog.Active());
        EXPECT_EQ(dialog.Edit1->Text(), "44");
        EXPECT_EQ(dialog.MemoLine(0), "途中の文");
        EXPECT_EQ(main->FElectricPrice, 27);
        boxes.Script(IDOK);
        dialog.Button1->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(main->FElectricPrice, 44);
    EXPECT_EQ(main->FMasterMemo[0], "途中の文");
    // The stored memo had a second line; the one-line text clears it.
    EXPECT_EQ(main->FMasterMemo[1], "");

    // Changed while the dialog is closed. The edit last held "44", so "50" has to come from a new
    // fill.
    main->FElectricPrice = 50;
    script.Then([&] {
        EXPECT_EQ(dialog.Edit1->Text(), "50") << "a new showing fills again";
        dialog.Button2->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

// ---- TForm6 ------------------------------------------------------------------------------

class GeneralSettings : public DialogTest {
protected:
    // The base set-up runs first, then HOME is pointed at a temporary folder, so a folder browse
    // that falls back to the home lands in a known place.
    void SetUp() override
    {
        DialogTest::SetUp();
        // getenv gives null for an unset variable, and a std::string cannot be built from null.
        FOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home.Path().c_str(), 1);
    }
    // Undoes SetUp in reverse order. The temporary folder goes afterwards with the fixture's
    // members, when HOME no longer names it.
    void TearDown() override
    {
        setenv("HOME", FOldHome.c_str(), 1);
        DialogTest::TearDown();
    }
    TempFolder home;
    TScriptedFileDialogs& dialogs = services.Dialogs;

private:
    std::string FOldHome;
};

// FormActivate called directly fills each time, so the second call shows that CheckBox1 follows
// FAutoPrintSaveFlag in both directions.
TEST_F(GeneralSettings, TheFormIsTheDescriptionsAndActivationFillsIt)
{
    TForm6 dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "一般設定");
    EXPECT_EQ(dialog.ClientWidth(), 675);
    EXPECT_TRUE(dialog.BorderIcons() == (TBorderIcons{biSystemMenu, biMinimize}));
    EXPECT_EQ(dialog.Edit1->Width(), 433);
    EXPECT_EQ(dialog.Edit5->Width(), 433);
    EXPECT_EQ(dialog.Label1->Caption(), "マスタデータファイル");
    EXPECT_EQ(dialog.Label6->Caption(), "印刷用雛形ファイルフォルダ");
    EXPECT_EQ(dialog.Button3->Caption(), "参照");
    EXPECT_EQ(dialog.Button4->Caption(), "参照");
    EXPECT_EQ(dialog.CheckBox1->Caption(), "見積シート出力時に別名保存の確認を行う");
    dialog.FormActivate(&dialog);
    EXPECT_EQ(dialog.Edit1->Text(), "/srv/w/MasterData/Wendolax_Master.xls");
    EXPECT_EQ(dialog.Edit5->Text(), "/srv/w/印刷用雛形ファイル");
    EXPECT_TRUE(dialog.CheckBox1->Checked());
    main->FAutoPrintSaveFlag = false;
    dialog.FormActivate(&dialog);
    EXPECT_FALSE(dialog.CheckBox1->Checked());
}

// The cases run in order on one dialog, each starting from what the one before left in Edit1. The
// empty answer cancels and keeps "/data/新マスタ.xls", which is then the starting file of the third
// request.
TEST_F(GeneralSettings, TheMasterFileComesFromTheOpenDialog)
{
    TForm6 dialog(nullptr);
    dialog.FormActivate(&dialog);
    struct Case {
        std::string Answer;   // "" cancels
        std::string Expected;
    } cases[] = {
        {"/data/新マスタ.xls", "/data/新マスタ.xls"},
        {"", "/data/新マスタ.xls"},
        {"/DATA/BOOK.XLS", "/DATA/BOOK.XLS"},
    };
    std::string before = dialog.Edit1->Text();
    for (const Case& c : cases) {
        dialogs.Script(c.Answer);
        dialog.Button3Click(dialog.Button3);
        const TFileDialogRequest& r = dialogs.Requests.back();
        EXPECT_EQ(r.Kind, fdOpen);
        EXPECT_EQ(r.FileName, before) << "the dialog starts at the field's file";
        EXPECT_EQ(r.Filter, "Excel files (*.xls)|*.XLS");
        EXPECT_EQ(dialog.Edit1->Text(), c.Expected);
        before = dialog.Edit1->Text();
    }
    EXPECT_EQ(main->FMasterDirectory, "/srv/w/MasterData/Wendolax_Master.xls") << "nothing stored before OK";
}

// The answer is written back less one trailing separator: "/a/b/" becomes "/a/b" and "/a/b//"
// becomes "/a/b/". A bare "/" stays, since stripping it would leave an empty path.
TEST_F(GeneralSettings, TheTemplateFolderComesFromTheFolderBrowse)
{
    // Has to exist on disk, because a field that names no folder makes the browse start at the
    // home instead.
    std::filesystem::create_directories(home.File("雛形"));
    TForm6 dialog(nullptr);
    struct Case {
        std::string Field;
        std::string Answer;
        std::string StartsAt;
        std::string Expected;
    } cases[] = {
        {home.File("雛形"), "/a/b/", home.File("雛形"), "/a/b"},
        {home.File("無い"), "/", home.Path(), "/"},       // no folder: the desktop, here the home
        {home.File("雛形"), "/a/b//", home.File("雛形"), "/a/b/"},   // one separator only
        {home.File("雛形"), "", home.File("雛形"), home.File("雛形")},   // cancel
    };
    for (const Case& c : cases) {
        dialog.Edit5->SetText(c.Field);
        dialogs.Script(c.Answer);
        dialog.Button4Click(dialog.Button4);
        ASSERT_FALSE(dialogs.Browses.empty());
        // A field with text sets sfManual even when its folder is missing; falling back to the
        // home is left to the component.
        EXPECT_EQ(dialog.SHBrowseForFolderEx1->SelectFolder(), sfManual);
        EXPECT_EQ(dialogs.Browses.back().InitialSelection, c.StartsAt) << c.Field;
        EXPECT_EQ(dialog.Edit5->Text(), c.Expected) << c.Answer;
    }
    // A new form is needed: on the one above, the component was already set to sfManual, while
    // here the empty field must leave it at its default, which starts at "/".
    TForm6 fresh(nullptr);
    fresh.Edit5->SetText("");
    dialogs.Script("/srv");
    fresh.Button4Click(fresh.Button4);
    EXPECT_EQ(fresh.SHBrowseForFolderEx1->SelectFolder(), sfDrives) << "an empty field names no folder";
    EXPECT_EQ(dialogs.Browses.back().InitialSelection, "/");
    EXPECT_EQ(fresh.Edit5->Text(), "/srv");
}

TEST_F(GeneralSettings, OKAsksAndStoresTheThreeMembersCancelAtTheQuestionKeepsTheDialog)
{
    // OK refuses paths that do not exist, so the file and the folder are made first.
    TempFolder::Write(home.File("x.xls"), "book");
    std::filesystem::create_directories(home.File("t"));
    const std::string book = home.File("x.xls"), templates = home.File("t");
    TModalScript script;
    TForm6 dialog(nullptr);
    script.Then([&] {
        dialog.Edit1->UserEdited(book, int(book.size()));
        dialog.Edit5->UserEdited(templates, int(templates.size()));
        // The fill had checked the box, so one click unchecks it.
        dialog.CheckBox1->UserClick();
        boxes.Script(IDCANCEL);
        dialog.Button1->Click();
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        // Stands for the message box closing over the dialog; the edits must survive this
        // activation.
        dialog.Perform(WM_ACTIVATE, WA_INACTIVE);
        dialog.Perform(WM_ACTIVATE, WA_ACTIVE);
        EXPECT_EQ(dialog.Edit1->Text(), book);
        EXPECT_FALSE(dialog.CheckBox1->Checked());
        EXPECT_EQ(main->FMasterDirectory, "/srv/w/MasterData/Wendolax_Master.xls");
        boxes.Script(IDOK);
        dialog.Button1->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    ASSERT_EQ(boxes.Shown.size(), 2u);
    for (const auto& shown : boxes.Shown) {
        EXPECT_EQ(shown.Request.Text, "変更内容を保存しますか?");
        EXPECT_EQ(shown.Request.Caption, "確認");
        EXPECT_EQ(shown.Request.Flags, 0x21u);
    }
    EXPECT_EQ(main->FMasterDirectory, book);
    EXPECT_EQ(main->FPrintFileDirectory, templates);
    EXPECT_FALSE(main->FAutoPrintSaveFlag);

    // A second showing, left through Button2: the edited path is dropped and main keeps the file
    // saved before.
    script.Then([&] {
        dialog.Edit1->UserEdited("/other.xls", 10);
        dialog.Button2->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(main->FMasterDirectory, book);
}

// Blanks, tabs and the full-width space count as not entered; other text that names nothing of the
// right kind counts as not found and is quoted. A folder is refused as the master file and a file
// as the template folder. One field is good in each case, so the refusal has to come from the
// other.
TEST_F(GeneralSettings, ABlankOrMissingPathIsRefusedNamingTheFieldAndNothingIsStored)
{
    TempFolder::Write(home.File("x.xls"), "book");
    std::filesystem::create_directories(home.File("t"));
    const std::string book = home.File("x.xls"), templates = home.File("t");
    const std::string again = "\n正しい場所を指定してください。";
    struct Case {
        std::string Master, Templates, Refusal;
    } cases[] = {
        {"", templates, "マスタデータファイルが入力されていません。" + again},
        {"   ", templates, "マスタデータファイルが入力されていません。" + again},
        {"　\t", templates, "マスタデータファイルが入力されていません。" + again},
        {home.File("無い.xls"), templates, "マスタデータファイル「" + home.File("無い.xls") + "」が見つかりません。" + again},
        {templates, templates, "マスタデータファイル「" + templates + "」が見つかりません。" + again},
        {book, "  ", "印刷用雛形ファイルフォルダが入力されていません。" + again},
        {book, home.File("無い"), "印刷用雛形ファイルフォルダ「" + home.File("無い") + "」が見つかりません。" + again},
        {book, book, "印刷用雛形ファイルフォルダ「" + book + "」が見つかりません。" + again},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Master + " | " + c.Templates);
        boxes.Shown.clear();
        TForm6 dialog(nullptr);
        dialog.FormActivate(&dialog);
        dialog.Edit1->SetText(c.Master);
        dialog.Edit5->SetText(c.Templates);
        // Changed as well, so that storing the flag ahead of the path checks would be noticed.
        dialog.CheckBox1->SetChecked(false);
        boxes.Script(IDOK);
        dialog.Button1Click(dialog.Button1);
        ASSERT_EQ(boxes.Shown.size(), 2u);
        EXPECT_EQ(boxes.Shown[1].Request.Text, c.Refusal);
        EXPECT_EQ(boxes.Shown[1].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        // All cases are refused, so main keeps the values of SetUp throughout and needs no reset
        // between them.
        EXPECT_EQ(main->FMasterDirectory, "/srv/w/MasterData/Wendolax_Master.xls");
        EXPECT_EQ(main->FPrintFileDirectory, "/srv/w/印刷用雛形ファイル");
        EXPECT_TRUE(main->FAutoPrintSaveFlag);
    }
}

}  // namespace

}  // namespace settings_dialogs_test
