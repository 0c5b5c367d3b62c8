#include "Forms.h"

#include <exception>

// ---- Message boxes ------------------------------------------------------------------

int DefaultMessageBoxAnswer(UINT Flags)
{
    static const std::vector<int> buttons[] = {
        {IDOK},                       // MB_OK
        {IDOK, IDCANCEL},             // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},      // MB_YESNOCANCEL
        {IDYES, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL},          // MB_RETRYCANCEL
    };
    const unsigned kind = Flags & 0xF;
    const std::vector<int>& list = kind < 6 ? buttons[kind] : buttons[0];
    const unsigned def = (Flags >> 8) & 0xF;
    return list[def < list.size() ? def : 0];
}

int TScriptedMessageBoxes::Show(const TMessageBoxRequest& Request)
{
    int answer = DefaultMessageBoxAnswer(Request.Flags);
    if (!FAnswers.empty()) {
        answer = FAnswers.front();
        FAnswers.pop_front();
    }
    Shown.push_back({Request, answer});
    return answer;
}

void TScriptedMessageBoxes::Reset()
{
    Shown.clear();
    FAnswers.clear();
}

namespace {
TScriptedMessageBoxes& BuiltInBoxes()
{
    static TScriptedMessageBoxes boxes;
    return boxes;
}

TMessageBoxService*& CurrentBoxes()
{
    static TMessageBoxService* service = nullptr;
    return service;
}

// The application's hidden window.
class TApplicationWindow : public TWinControl {
public:
    using TWinControl::TWinControl;
    bool IsTopLevelWindow() const override { return true; }
};
}  // namespace

TMessageBoxService* SetMessageBoxService(TMessageBoxService* Service)
{
    TMessageBoxService* previous = &MessageBoxService();
    CurrentBoxes() = Service;
    return previous;
}

TMessageBoxService& MessageBoxService()
{
    return CurrentBoxes() ? *CurrentBoxes() : BuiltInBoxes();
}

// ---- Forms ------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    SetVisible(false);
    SetBorderStyle(bsSizeable);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
}

TCustomForm::~TCustomForm()
{
    DestroyHandle();
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (Control == FActiveControl)
        return;
    if (Control && GetParentForm(Control) != this)
        throw EInvalidOperation("Invalid control: not on this form");
    if (FActiveControl)
        FActiveControl->RemoveFreeNotification(this);
    FActiveControl = Control;
    if (Control) {
        Control->FreeNotification(this);
        if (Showing() && Control->CanFocus())
            Control->SetFocus();
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
}

TCustomForm* GetParentForm(TControl* Control)
{
    while (Control && !dynamic_cast<TCustomForm*>(Control))
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

// ---- Application ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    SetMessageLoopExceptionHandler([this](TObject* Sender) { HandleException(Sender); });
}

TApplication::~TApplication() = default;

HWND TApplication::Handle()
{
    if (!FWindow)
        FWindow = std::make_unique<TApplicationWindow>(nullptr);
    return FWindow->Handle();
}

void TApplication::ProcessMessages()
{
    DeliverPostedMessages();
}

void TApplication::HandleException(TObject* Sender)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        // the silent exception
    } catch (Exception& e) {
        if (OnException)
            OnException(Sender, &e);
        else
            ShowException(e);
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        if (OnException)
            OnException(Sender, &wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& E)
{
    std::string msg = E.Message();
    if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.')
        msg += '.';
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags)
{
    TMessageBoxRequest request;
    request.Kind = mkMessageBox;
    request.Owner = Handle();
    request.Text = Text;
    request.Caption = Caption;
    request.Flags = Flags;
    return MessageBoxService().Show(request);
}

void ShowMessage(const std::string& Msg)
{
    TMessageBoxRequest request;
    request.Kind = mkMessageDialog;
    request.Owner = Application->Handle();
    request.Text = Msg;
    request.Caption = Application->Title();
    request.Flags = MB_OK;
    MessageBoxService().Show(request);
}

// ---- Screen ---------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

void TScreen::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    if (OnCursorChange)
        OnCursorChange(Value);
}

TWinControl* TScreen::ActiveControl() const
{
    return FindControl(GetFocus());
}

TCustomForm* TScreen::ActiveForm() const
{
    return GetParentForm(ActiveControl());
}

// Never freed: windows and messages may still reach them while the process ends.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);
