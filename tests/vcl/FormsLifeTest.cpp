/*
 * Takes forms through creation, showing, activation, modal runs, closing and release, and checks
 * accelerators and the room a menu bar takes. Event handlers write strings into a log or raise a
 * counter held by the test, so the order of events is checked as well as their number. Input comes
 * in through Perform as window messages, while DeliverPostedMessages runs work that was put off.
 * TLoggingForm keeps the address of its log, so the log is declared before the form and outlives
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace forms_life_test {

namespace {

// A form that makes a control in its constructor and works on it in OnCreate,
// as the application's forms do.
class TLoggingForm : public TForm {
public:
    // The handlers are assigned here, not run. A form built directly, as in the activation test,
    // logs no OnCreate; NewForm makes the event run once the constructor is done.
    explicit TLoggingForm(TComponent* AOwner, std::vector<std::string>* Log = nullptr, bool Fail = false)
        : TForm(AOwner), FLog(Log)
    {
        Edit1 = new TEdit(this);
        Edit1->SetParent(this);
        OnCreate = [this, Fail](TObject*) {
            Edit1->SetText("created");
            Note("OnCreate");
            // The throw sits between the two SetText calls, so the text of Edit1 tells how far the
            // handler came: "created" if it was cut short, "after" if it ran through.
            if (Fail)
                throw Exception("マスタがありません");
            Edit1->SetText("after");
        };
        OnShow = [this](TObject*) { Note("OnShow"); };
        OnActivate = [this](TObject*) { Note("OnActivate"); };
        OnDeactivate = [this](TObject*) { Note("OnDeactivate"); };
        OnHide = [this](TObject*) { Note("OnHide"); };
    }
    void Note(const std::string& What)
    {
        if (FLog)
            FLog->push_back(Name() + "." + What);
    }
    TEdit* Edit1;

private:
    std::vector<std::string>* FLog;
};

// Puts a scripted message box service in place for one scope. SetMessageBoxService returns the
// service it replaces, and the destructor puts that one back even when a failed ASSERT leaves the
// test early.
struct ScriptedBoxes {
    ScriptedBoxes() { previous = SetMessageBoxService(&boxes); }
    ~ScriptedBoxes() { SetMessageBoxService(previous); }
    TScriptedMessageBoxes boxes;
    TMessageBoxService* previous;
};

}  // namespace

TEST(FormsLife, OnCreateRunsOnceAfterTheConstructorAndAFailureIsShownNotThrown)
{
    ScriptedBoxes shown;
    std::unique_ptr<TLoggingForm> form(NewForm<TLoggingForm>(nullptr));
    EXPECT_TRUE(form->Created());
    EXPECT_EQ(form->Edit1->Text(), "after");
    form->AfterConstruction();   // once only
    // "x" is a marker: a second run of OnCreate would turn the text into "after" again.
    form->Edit1->SetText("x");
    form->AfterConstruction();
    EXPECT_EQ(form->Edit1->Text(), "x");

    // An exception escaping OnCreate goes to the standard display; the rest
    // of OnCreate is skipped and the form lives on.
    std::vector<std::string> log;
    // OnCreate throws inside NewForm, yet a usable form comes back. The box appears during this
    // call, so the scripted service has to be in place before it.
    std::unique_ptr<TLoggingForm> failing(NewForm<TLoggingForm>(nullptr, &log, true));
    ASSERT_EQ(shown.boxes.Shown.size(), 1u);
    EXPECT_EQ(shown.boxes.Shown[0].Request.Text, "マスタがありません.");
    EXPECT_EQ(failing->Edit1->Text(), "created");
    failing->Show();
    EXPECT_TRUE(failing->Visible());
}

namespace {
TApplication* ProbeApp = nullptr;
// Starts as true, so the test also fails if OnCreate does not run.
bool MainDuringCreate = true;

class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* AOwner) : TForm(AOwner)
    {
        OnCreate = [this](TObject*) { MainDuringCreate = ProbeApp->MainForm() == this; };
    }
};
}  // namespace

TEST(FormsLife, CreateFormRunsOnCreateBeforeTheFormBecomesTheMainForm)
{
    TApplication app(nullptr);
    ProbeApp = &app;
    TProbeForm* form = nullptr;
    // CreateForm fills in the pointer, runs OnCreate and then makes this first form the main form.
    // The application owns it, so the test does not delete it.
    app.CreateForm(form);
    EXPECT_FALSE(MainDuringCreate);
    EXPECT_TRUE(form->Created());
    EXPECT_EQ(app.MainForm(), form);
    EXPECT_EQ(form->Owner(), &app);
}

TEST(FormsLife, OnActivateFiresAtEveryActivationAndHidingHandsItBack)
{
    std::vector<std::string> log;
    TLoggingForm main(nullptr, &log);
    main.SetName("Main");
    TLoggingForm other(nullptr, &log);
    other.SetName("Other");

    main.Show();
    EXPECT_EQ(log, (std::vector<std::string>{"Main.OnShow", "Main.OnActivate"}));
    EXPECT_TRUE(main.Active());
    EXPECT_EQ(Screen->ActiveForm(), &main);

    log.clear();
    other.Show();
    other.Hide();
    // Showing Other fires its OnShow first, then Main loses activation before Other gains it.
    // Hiding Other hands activation back the same way: the loser is told before the winner.
    EXPECT_EQ(log, (std::vector<std::string>{"Other.OnShow", "Main.OnDeactivate", "Other.OnActivate",
                                             "Other.OnHide", "Other.OnDeactivate", "Main.OnActivate"}));

    // The window system (a host or a test) activates and deactivates.
    log.clear();
    // Four messages give two events: the second WA_INACTIVE finds the form inactive already, and
    // WA_CLICKACTIVE activates it just as WA_ACTIVE would.
    main.Perform(WM_ACTIVATE, WA_INACTIVE);
    main.Perform(WM_ACTIVATE, WA_INACTIVE);
    main.Perform(WM_ACTIVATE, WA_CLICKACTIVE);
    main.Perform(WM_ACTIVATE, WA_ACTIVE);   // already active: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"Main.OnDeactivate", "Main.OnActivate"}));

    // A disabled form is not activated.
    main.Perform(WM_ACTIVATE, WA_INACTIVE);
    main.SetEnabled(false);
    log.clear();
    main.Perform(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(main.Active());
}

TEST(FormsLife, AModalFormDisablesTheOtherFormsWhileItRunsAndReactivatesTheOwner)
{
    std::vector<std::string> log;
    TLoggingForm main(nullptr, &log);
    main.SetName("Main");
    main.Show();
    TLoggingForm dialog(nullptr, &log);
    dialog.SetName("Dialog");
    TButton* ok = new TButton(&dialog);
    ok->SetParent(&dialog);
    ok->SetModalResult(mrOk);
    bool mainEnabledInside = true;
    // Takes the place of the logging OnShow, which is why the expected log has no "Dialog.OnShow".
    // Setting ModalResult this early ends the modal run without input. Main's state is read here
    // because Main is enabled again when ShowModal returns.
    dialog.OnShow = [&](TObject*) {
        mainEnabledInside = main.Enabled();
        dialog.SetModalResult(mrOk);
    };
    log.clear();
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(mainEnabledInside);
    EXPECT_TRUE(main.Enabled());
    EXPECT_TRUE(main.Active());
    EXPECT_EQ(log, (std::vector<std::string>{"Main.OnDeactivate", "Dialog.OnActivate", "Dialog.OnHide",
                                             "Dialog.OnDeactivate", "Main.OnActivate"}));

    // A form disabled before stays disabled afterwards.
    TLoggingForm disabled(nullptr);
    disabled.Show();
    disabled.SetEnabled(false);
    dialog.OnShow = [&](TObject*) { dialog.SetModalResult(mrCancel); };
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(disabled.Enabled());
    EXPECT_TRUE(main.Enabled());
}

TEST(FormsLife, AGreyedSystemCloseKeepsTheUserFromClosingButNotTheCode)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.Show();
    EXPECT_EQ(form.BorderStyle(), bsDialog);
    int closes = 0;
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };

    HMENU menu = GetSystemMenu(form.Handle(), false);
    ASSERT_NE(menu, nullptr);
    // EnableMenuItem returns the state the item had before, so this call reports MF_ENABLED and
    // the later one that lifts the grey reports MF_GRAYED. An unknown item gives -1.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), int(MF_ENABLED));
    EXPECT_FALSE(form.SystemCloseEnabled());
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_GRAYED), -1);

    // The user's way to close stops at the greyed menu item, before OnClose is called. Close()
    // below does not depend on that item, so code can still close the form.
    form.Perform(WM_SYSCOMMAND, SC_CLOSE);   // the close button, Alt+F4
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(closes, 0);
    form.Close();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(closes, 1);

    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_ENABLED), int(MF_GRAYED));
    form.Show();
    form.Perform(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(closes, 2);

    // Without the system menu icon there is no close button either.
    form.Show();
    form.SetBorderIcons(TBorderIcons{});
    form.Perform(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(GetSystemMenu(nullptr, false), nullptr);
}

TEST(FormsLife, ScreenListsEveryForm)
{
    // Counted relative to the start, since forms may exist already. New forms go to the end of the
    // list: with before = 0, form b has index 1, and once both are gone index 0 throws.
    const int before = Screen->FormCount();
    {
        TForm a(nullptr);
        TForm b(nullptr);
        EXPECT_EQ(Screen->FormCount(), before + 2);
        EXPECT_EQ(Screen->Forms(before + 1), &b);
    }
    EXPECT_EQ(Screen->FormCount(), before);
    EXPECT_THROW(Screen->Forms(before), EListError);
}

TEST(FormsLife, AltLetterClicksTheControlOfThatAcceleratorAndMenuShortcutsComeFirst)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TEdit* edit = new TEdit(&form);
    edit->SetParent(&form);
    TButton* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetCaption("実行(&O)");
    TCheckBox* check = new TCheckBox(&form);
    check->SetParent(&form);
    check->SetCaption("&Switch");
    TButton* hidden = new TButton(&form);
    hidden->SetParent(&form);
    hidden->SetCaption("&H");
    hidden->SetVisible(false);
    std::vector<std::string> log;
    ok->OnClick = [&](TObject*) { log.push_back("ok"); };
    check->OnClick = [&](TObject*) { log.push_back("check"); };
    hidden->OnClick = [&](TObject*) { log.push_back("hidden"); };
    form.Show();
    edit->SetFocus();

    const LPARAM alt = 0x20000000;
    // The small 'o' matches the capital O of the caption, so case does not matter. 'h' belongs to
    // an invisible button and 'x' to no control, hence two entries for four keys.
    for (wchar_t c : {L'o', L'S', L'h', L'x'})
        edit->Perform(WM_SYSCHAR, WPARAM(c), alt);
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "check"}));
    EXPECT_TRUE(check->Checked());
    EXPECT_TRUE(check->Focused());   // the accelerator focused the box

    // A main menu's shortcut is taken before the focused control sees the key.
    TMainMenu* menu = new TMainMenu(&form);
    TMenuItem* save = new TMenuItem(&form);
    menu->Items()->Add(save);
    save->SetShortCut(ShortCut(VK_F2, TShiftState{}));
    save->OnClick = [&](TObject*) { log.push_back("save"); };
    form.SetMenu(menu);
    int keys = 0;
    edit->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++keys; };
    // The check box took the focus above, so the edit needs it back. F2 is used up by the menu
    // item and F3 goes on to OnKeyDown, which leaves keys at 1.
    edit->SetFocus();
    edit->Perform(WM_KEYDOWN, VK_F2, 0);
    edit->Perform(WM_KEYDOWN, VK_F3, 0);
    EXPECT_EQ(log.back(), "save");
    EXPECT_EQ(keys, 1);
    log.clear();
    form.Perform(WM_KEYDOWN, VK_F2, 0);   // the form's own key
    EXPECT_EQ(log, std::vector<std::string>{"save"});
    EXPECT_TRUE(IsAccel('o', "実行(&O)"));
    EXPECT_FALSE(IsAccel('o', "実行(&&O)"));
    EXPECT_FALSE(IsAccel('o', "OK"));
}

TEST(FormsLife, AMenuBarTakesItsRowAboveTheClientArea)
{
    TForm form(nullptr);
    form.SetBounds(10, 20, 400, 300);
    TPanel* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    EXPECT_EQ(form.ClientHeight(), 300);
    TMainMenu* menu = new TMainMenu(&form);
    form.SetMenu(menu);
    const int bar = GetSystemMetrics(SM_CYMENU);
    // The row comes out of the client area, even for a menu without items. The client origin moves
    // down by the same amount, and the alClient panel is laid out again to fit.
    EXPECT_EQ(form.ClientHeight(), 300 - bar);
    EXPECT_EQ(form.ClientOrigin(), Point(10, 20 + bar));
    EXPECT_EQ(panel->Height(), 300 - bar);
    delete menu;
    EXPECT_EQ(form.Menu(), nullptr);
    EXPECT_EQ(panel->Height(), 300);
}

TEST(FormsLife, CaFreeFreesTheFormOnceTheMessageAtHandIsDone)
{
    std::vector<std::string> log;
    // Not deleted by the test, because caFree leaves the release to a posted message. After
    // DeliverPostedMessages the pointer must not be used.
    auto* form = new TForm(nullptr);
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    form->OnDestroy = [&](TObject*) { log.push_back("destroy"); };
    form->Show();
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(log.empty());   // still there until the posted release
    DeliverPostedMessages();
    EXPECT_EQ(log, std::vector<std::string>{"destroy"});

    // A modal form: ShowModal returns its result first.
    log.clear();
    auto* dialog = new TForm(nullptr);
    dialog->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    dialog->OnDestroy = [&](TObject*) { log.push_back("destroy"); };
    dialog->OnShow = [&](TObject*) { dialog->SetModalResult(mrOk); };
    // The release is posted here as well, so the form still exists while ShowModal finishes and
    // hands back its result.
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(log.empty());
    DeliverPostedMessages();
    EXPECT_EQ(log, std::vector<std::string>{"destroy"});
}

}  // namespace forms_life_test
