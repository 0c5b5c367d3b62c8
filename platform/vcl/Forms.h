// Forms unit of the class library: forms, the Application and Screen
// objects, and message boxes as a replaceable service.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"

class TMainMenu;
class THintWindow;

// ---- Message boxes ------------------------------------------------------------------

enum TMessageBoxKind {
    mkMessageBox,       // Application->MessageBox: caller's caption, buttons and icon
    mkMessageDialog     // ShowMessage: the plain message dialog, the application title as caption
};

struct TMessageBoxRequest {
    TMessageBoxKind Kind = mkMessageBox;
    HWND Owner = nullptr;
    std::string Text;
    std::string Caption;
    UINT Flags = MB_OK;   // MB_* buttons, icon and default button
};

// Shows message boxes. A window host puts up real ones; the scripted service
// stands in for tests and headless runs.
class TMessageBoxService {
public:
    virtual ~TMessageBoxService() = default;
    // Returns the button pressed: IDOK, IDCANCEL, IDYES, IDNO...
    virtual int Show(const TMessageBoxRequest& Request) = 0;
};

// Records every box and answers each with the next scripted answer, or with
// the box's default button when none is left.
class TScriptedMessageBoxes : public TMessageBoxService {
public:
    struct TShown {
        TMessageBoxRequest Request;
        int Answer = 0;
    };

    int Show(const TMessageBoxRequest& Request) override;
    void Script(int Answer) { FAnswers.push_back(Answer); }
    void Reset();

    std::vector<TShown> Shown;

private:
    std::deque<int> FAnswers;
};

// The answer a box of these MB_* flags gives when its default button is pressed.
int DefaultMessageBoxAnswer(UINT Flags);

// Installs Service (borrowed; nullptr restores the built-in scripted one) and
// returns the previous one.
TMessageBoxService* SetMessageBoxService(TMessageBoxService* Service);
TMessageBoxService& MessageBoxService();

// ---- Forms ------------------------------------------------------------------------------

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;

enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};

// What OnClose does with the form: caFree hides it and frees it once the
// message at hand is done (Release); caMinimize hides it as caHide does.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon, biSystemMenu, biHelp>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    bool IsTopLevelWindow() const override { return true; }
    // A form with a menu bar: the bar sits above the client area.
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    // A form shown gets its window.
    void SetVisible(bool Value) override;
    // Shows the form and handles messages until ModalResult is set (or the
    // application ends: mrCancel), then hides it. Without a window host
    // nothing but posted messages can set the result: when they are all
    // handled and none did, the form ends with mrCancel.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool Modal() const { return FModal; }
    // A modal form ends with mrCancel, the main form ends the application,
    // any other form hides.
    void Close();
    // Focuses the next (or previous) control in tab order after CurControl,
    // going round; controls that cannot take the focus are passed over.
    void SelectNext(TWinControl* CurControl, bool GoForward);
    // The control that has (or gets, once the form is active) the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // poScreenCenter/poDesktopCenter: centred on the screen each time it is shown.
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    // The form's OnKeyDown/OnKeyPress/OnKeyUp see its controls' keys first.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    // OnCloseQuery's answer.
    virtual bool CloseQuery();
    // Frees the form once the message being handled is done (a posted CM_RELEASE).
    void Release();

    // Runs OnCreate once, after the constructor made the form's components
    // (Application->CreateForm and NewForm call it). An exception it raises
    // goes to Application->HandleException and the form lives on.
    virtual void AfterConstruction();
    bool Created() const { return FCreated; }
    // The form is the active one: WM_ACTIVATE (from the window host, a test,
    // or the form's own show and hide) fires OnActivate/OnDeactivate each time
    // the state changes. A disabled form is not activated.
    bool Active() const { return FActive; }
    // bsDialog: fixed size, no minimise/maximise; BorderStyle() of TWinControl.
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    // The system menu's Close item (close button, Alt+F4); see GetSystemMenu.
    bool SystemCloseEnabled() const { return FSystemCloseEnabled; }
    void SetSystemCloseEnabled(bool Value);
    // The form's menu bar (borrowed).
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    // A window host is told when the caption, border, icons or menu change.
    std::function<void(TCustomForm* Form)> OnFrameChanged;
    // Set in code, the window follows; set by the window manager (the
    // title bar, a second start's restore), the form follows through
    // WindowStateChanged, and its bounds are the window's.
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    void WindowStateChanged(TWindowState Value) { FWindowState = Value; }
    // A window host is told when code sets the window state.
    std::function<void(TCustomForm* Form)> OnWindowStateSet;

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseQueryEvent OnCloseQuery;   // may refuse the close (a modal form's end too)
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

protected:
    void Dispatch(TMessage& Message) override;
    bool PreviewKey(TWMKey& Message) override;

private:
    // A modal form's result was set: asks OnCloseQuery and OnClose; false
    // (and no result) when the form stays.
    bool CloseModal();
    void SetActive(bool Value);
    void FrameChanged();
    TWinControl* FActiveControl = nullptr;
    bool FCreated = false;
    bool FActive = false;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    bool FSystemCloseEnabled = true;
    TMainMenu* FMenu = nullptr;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    bool FKeyPreview = false;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FFreeOnClose = false;   // the modal close asked for caFree
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// Makes a form as the class library's construction does: the constructor,
// then OnCreate (AfterConstruction).
template <class TFormClass, class... TArgs>
TFormClass* NewForm(TArgs&&... Args)
{
    auto* form = new TFormClass(std::forward<TArgs>(Args)...);
    form->AfterConstruction();
    return form;
}

// Whether Caption's accelerator ("&" letter, case ignored) is the character Key.
bool IsAccel(Word Key, const std::string& Caption);

// The form a control sits on, or nullptr.
TCustomForm* GetParentForm(TControl* Control);
// Hands a CM_DIALOGKEY to Parent's controls, depth first, until one sets a result.
void BroadcastDialogKey(TWinControl* Parent, TMessage& Message);

// ---- Application and Screen --------------------------------------------------------------

using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // The application's own hidden window: the owner of its message boxes.
    HWND Handle();
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Form) { FMainForm = Form; }

    // Creates a form owned by the application; the first becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference)
    {
        Reference = new TFormClass(this);
        Reference->AfterConstruction();
        if (!FMainForm)
            FMainForm = Reference;
    }

    // Handles the window system's pending events (with a window host) and
    // the posted messages, those posted meanwhile included.
    void ProcessMessages();
    // Shows the main form and handles messages until Terminate.
    void Run();
    // The standard exception display for the exception being handled (call
    // from a catch block): OnException when assigned, else ShowException.
    // EAbort is silent.
    void HandleException(TObject* Sender);
    // A stop box with the message, a full stop added unless it ends in one
    // (or another character up to '.'), and the title as caption.
    void ShowException(const Exception& E);
    int MessageBox(const std::string& Text, const std::string& Caption, UINT Flags = MB_OK);
    // Shows Info's hint in a window of Info's class (else HintWindowClass),
    // made anew for each hint so that a changed class shows: at most HintMaxWidth wide, in
    // HintColor, at HintPos (screen coordinates).
    void ShowHintWindow(const THintInfo& Info);
    // Hides the hint window; the next hint shows for the control under the mouse anew.
    void CancelHint();
    // The window of the last hint, or nullptr.
    THintWindow* HintWindow() const { return FHintWindow.get(); }
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }

    TExceptionEvent OnException;

private:
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    std::unique_ptr<TWinControl> FWindow;
    std::unique_ptr<THintWindow> FHintWindow;
    bool FTerminated = false;
    // The loop's exception handler this application replaced; given back when
    // it goes, so that the loop never calls into a destroyed application.
    std::function<void(TObject*)> FPreviousLoopHandler;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);

    // The cursor shown over every window of the application; crDefault lets
    // each control show its own.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
    int PixelsPerInch() const { return 96; }
    // The focused control and its form, or nullptr.
    TWinControl* ActiveControl() const;
    // The form activated last (WM_ACTIVATE), else the focused control's form.
    TCustomForm* ActiveForm() const;
    // Every form that exists, in the order they were made.
    int FormCount() const;
    TCustomForm* Forms(int Index) const;

    // A host shows the cursor; tests watch it.
    std::function<void(TCursor)> OnCursorChange;

private:
    TCursor FCursor = crDefault;
};

// The process's application and screen objects; they live until the process ends.
extern TApplication* Application;
extern TScreen* Screen;

// The hourglass on the screen while a long job runs; the cursor before it
// comes back in every case.
class TBusyCursor {
public:
    TBusyCursor() : FOld(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TBusyCursor() { Restore(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
    void Restore()
    {
        if (FBusy) Screen->SetCursor(FOld);
        FBusy = false;
    }

private:
    TCursor FOld;
    bool FBusy = true;
};

// ---- Hint window ---------------------------------------------------------------------------

// A frameless top-level window that shows a hint text over everything, in
// Color (clInfoBk), without taking the focus.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);
    bool IsTopLevelWindow() const override { return true; }

    // The window's size for AHint laid out at most MaxWidth wide, as
    // (0, 0, width, height) with the frame and margins.
    virtual TRect CalcHintRect(int MaxWidth, const std::string& AHint, void* AData);
    // Shows AHint with its bounds at Rect (screen coordinates, moved to stay
    // on the screen) and repaints it.
    virtual void ActivateHint(TRect Rect, const std::string& AHint);
    // Hides the window and gives its window back.
    virtual void ReleaseHandle();

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
};

// The hint window the application makes; owned by AOwner. Replaceable.
using THintWindowClass = std::function<THintWindow*(TComponent* AOwner)>;
extern THintWindowClass HintWindowClass;

// The plain message dialog with the application title as caption.
void ShowMessage(const std::string& Msg);
