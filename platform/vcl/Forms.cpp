/*
 * Runs the forms of the program, their modal loops, activation, tab order and dialog keys,
 * together with the application, screen, message box and hint objects around them. Forms register
 * themselves in process-wide lists, which activation, modal runs and the screen object all read.
 * Messages enter a form through Dispatch, which turns them into closing, freeing, activating or
 * moving the focus, and hands the rest to the base class. A modal run disables the other visible
 * forms, then pumps messages, through the window host if there is one and otherwise from the
 * posted queue, until a result is set and accepted. Message boxes go through one replaceable
 * service, with a scripted one in its place while none is installed.
 */
#include "Forms.h"

#include "Menus.h"
#include "StdCtrls.h"

#include <algorithm>
#include <exception>

// ---- Message boxes ------------------------------------------------------------------

int DefaultMessageBoxAnswer(UINT Flags)
{
    // Indexed by the low four bits of the flags, so the rows must stay in the numeric order of the
    // MB_* button constants, 0 to 5.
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
    // Bits 8 to 11 hold the default button counted from 0. MB_YESNOCANCEL | MB_DEFBUTTON2 is
    // 0x103: kind 3, def 1, so the answer is IDNO.
    const unsigned def = (Flags >> 8) & 0xF;
    // A default beyond the last button falls back to the first: MB_OK | MB_DEFBUTTON3 gives def 2
    // in a list of one, hence IDOK.
    return list[def < list.size() ? def : 0];
}

// Scripted answers are used up in the order they were added. They are not checked against the
// buttons of the box, so a script must match the boxes it expects.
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

// Drops unused answers as well as the record, so that one run's leftovers do not answer the next
// run's boxes.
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

// A null pointer stands for the built-in service. Returning a reference to the pointer lets
// SetMessageBoxService assign through it.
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
    // Taken through MessageBoxService(), so the result is never null: with nothing installed it is
    // the built-in service, and passing it back later restores the same behaviour.
    TMessageBoxService* previous = &MessageBoxService();
    CurrentBoxes() = Service;
    return previous;
}

TMessageBoxService& MessageBoxService()
{
    return CurrentBoxes() ? *CurrentBoxes() : BuiltInBoxes();
}

// ---- Forms ------------------------------------------------------------------------------

namespace {
// Every form, in the order they were made.
std::vector<TCustomForm*>& AllForms()
{
    // A static inside the function is built on first use, so a form made during static
    // initialisation of another file finds a ready list.
    static std::vector<TCustomForm*> forms;
    return forms;
}

// Forms in the order they were last activated (the active one last): hiding
// the active form activates the one before it.
std::vector<TCustomForm*>& ActivationOrder()
{
    static std::vector<TCustomForm*> forms;
    return forms;
}

TCustomForm*& CurrentActiveForm()
{
    static TCustomForm* form = nullptr;
    return form;
}

// Keeps the order of the remaining forms and does nothing when Form is not in the list.
void Forget(std::vector<TCustomForm*>& List, TCustomForm* Form)
{
    List.erase(std::remove(List.begin(), List.end(), Form), List.end());
}
}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    AllForms().push_back(this);
    SetVisible(false);
    SetBorderStyle(bsSizeable);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
}

// OnDestroy runs first, while the form is still registered. The form then leaves both lists and
// the active slot before its window is destroyed, so a search through them can no longer reach it.
TCustomForm::~TCustomForm()
{
    if (OnDestroy)
        OnDestroy(this);
    Forget(AllForms(), this);
    Forget(ActivationOrder(), this);
    if (CurrentActiveForm() == this)
        CurrentActiveForm() = nullptr;
    DestroyHandle();
}

void TCustomForm::AfterConstruction()
{
    if (FCreated)
        return;
    // Set before the handler runs, so a second call, even one made from inside OnCreate, does
    // nothing.
    FCreated = true;
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        // As the class library's form creation: shown, and the form lives on.
        Application->HandleException(this);
    }
}

// State, order and active slot are updated before the event fires, so a handler sees the new
// situation. Setting the state it already has fires nothing.
void TCustomForm::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (Value) {
        // Removing before appending keeps each form in the list at most once: with A, B, C,
        // activating A gives B, C, A.
        Forget(ActivationOrder(), this);
        ActivationOrder().push_back(this);
        CurrentActiveForm() = this;
        if (OnActivate)
            OnActivate(this);
    } else {
        if (CurrentActiveForm() == this)
            CurrentActiveForm() = nullptr;
        if (OnDeactivate)
            OnDeactivate(this);
    }
}

void TCustomForm::FrameChanged()
{
    if (OnFrameChanged)
        OnFrameChanged(this);
}

// Tells the host only about a real change made in code. WindowStateChanged stores the state
// without this callback, so a change reported by the window manager is not sent back to it.
void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value)
        return;
    FWindowState = Value;
    if (OnWindowStateSet)
        OnWindowStateSet(this);
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    FBorderIcons = Value;
    FrameChanged();
}

void TCustomForm::SetSystemCloseEnabled(bool Value)
{
    if (FSystemCloseEnabled == Value)
        return;
    FSystemCloseEnabled = Value;
    FrameChanged();
}

void TCustomForm::SetMenu(TMainMenu* Value)
{
    if (FMenu == Value)
        return;
    // The menu is borrowed, so the form asks to be told when it is freed; Notification then clears
    // FMenu. The request to the old menu has to be withdrawn, as this form no longer refers to it.
    if (FMenu)
        FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    if (Value)
        Value->FreeNotification(this);
    // The client area shrinks or grows by the height of the bar, so aligned children must be laid
    // out again.
    Realign();
    FrameChanged();
}

TRect TCustomForm::ClientRect() const
{
    TRect r = TWinControl::ClientRect();
    // The bar's height comes off the bottom and ClientOrigin moves down by the same amount; the
    // two must agree for children to sit below the bar. A form too low for its bar gets a height
    // of 0, not a negative one: 10 - 20 becomes 0.
    if (FMenu)
        r.Bottom = std::max(0, int(r.Bottom) - GetSystemMetrics(SM_CYMENU));
    return r;
}

TPoint TCustomForm::ClientOrigin() const
{
    TPoint p = TWinControl::ClientOrigin();
    if (FMenu)
        p.Y += GetSystemMetrics(SM_CYMENU);
    return p;
}

// On a form not showing, the control is only remembered. Passing nullptr forgets the current one
// without moving the focus.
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
    // The component is going away, so below it is only compared by address and the matching
    // pointer cleared; nothing is called on it.
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
    if (Operation == opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        Realign();
        FrameChanged();
    }
}

namespace {
// Pages and other controls that act when they come on screen or leave it.
void BroadcastShowing(TWinControl* Parent)
{
    // The count is read anew on each pass, as a control reacting to the message may add or remove
    // siblings. A parent hears the message before its own children do.
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i))) {
            w->Perform(CM_SHOWINGCHANGED);
            BroadcastShowing(w);
        }
}
}  // namespace

void TCustomForm::SetVisible(bool Value)
{
    // Remembered before the base class changes it: centring, events and activation below depend on
    // a real change. Centring comes before the base call, so the form appears in place: a form 400
    // wide on a 1920 screen gets left 760.
    const bool was = Visible();
    if (Value && !was && (FPosition == poScreenCenter || FPosition == poDesktopCenter) && !Parent())
        SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
                  Width(), Height());
    TWinControl::SetVisible(Value);
    // A top-level form still without a window gets one here, and that new window has to be shown
    // explicitly.
    if (Value && !HandleAllocated() && !Parent()) {
        HandleNeeded();
        if (Peer())
            Peer()->SetVisible(true);
    }
    if (was != Value) {
        if (Value && OnShow)
            OnShow(this);
        else if (!Value && OnHide)
            OnHide(this);
        BroadcastShowing(this);
    }
    // A form placed inside another control takes no part in activation.
    if (Parent())
        return;
    // A top-level form shown becomes the active one; hidden, it hands the
    // activation back to the form active before it.
    if (Value && !was && Visible())
        Perform(WM_ACTIVATE, WA_ACTIVE);
    else if (!Value && was && (FActive || !CurrentActiveForm())) {
        // Also reached when no form is active at all, so hiding a form can still bring another
        // forward.
        Perform(WM_ACTIVATE, WA_INACTIVE);
        std::vector<TCustomForm*> order = ActivationOrder();
        // Walked from the most recent back: with A, B and this form in the list, B is taken if it
        // is visible and enabled, else A. If none qualifies, no form becomes active.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (*it != this && (*it)->Visible() && (*it)->Enabled()) {
                (*it)->Perform(WM_ACTIVATE, WA_ACTIVE);
                break;
            }
    }
}

// Returning true means the key is used up and the focused control does not get it. Menu shortcuts
// work even with KeyPreview off.
bool TCustomForm::PreviewKey(TWMKey& Message)
{
    // The menu's shortcuts come before the control's own handling.
    if (FMenu && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) &&
        FMenu->IsShortCut(ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData))))
        return true;
    if (!FKeyPreview)
        return false;
    if (Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR) {
        wchar_t ch = wchar_t(Message.CharCode);
        // The handler may replace the character or set it to 0. The result is written back, so the
        // control receives the replaced one, and 0 counts as handled.
        KeyPress(ch);
        Message.CharCode = std::uint16_t(ch);
        return ch == 0;
    }
    Word key = Message.CharCode;
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)
        KeyDown(key, KeyDataToShiftState(Message.KeyData));
    else
        KeyUp(key, KeyDataToShiftState(Message.KeyData));
    // As with characters, a handler can change the key code for the control, or swallow the key by
    // setting it to 0.
    Message.CharCode = key;
    return key == 0;
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

// Evaluated by ShowModal's loop whenever a result is set. CloseQuery is asked first, and a refusal
// there leaves OnClose uncalled.
bool TCustomForm::CloseModal()
{
    TCloseAction action = caHide;
    if (CloseQuery()) {
        if (OnClose)
            OnClose(this, action);
    } else {
        action = caNone;
    }
    // Clearing the result is what keeps the loop running after a refusal; left set, it would make
    // the loop ask the same questions on each check.
    if (action == caNone)
        FModalResult = mrNone;   // refused: the form stays
    // Only noted here, because ShowModal still uses the form after the loop has ended.
    FFreeOnClose = action == caFree;
    return action != caNone;
}

TModalResult TCustomForm::ShowModal()
{
    // A visible form or one already in its modal loop is refused, so the calls cannot nest on the
    // same form.
    if (Visible() || FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    FModalResult = mrNone;
    FModal = true;
    // The other forms (the owner among them) take no input while this one
    // runs; the one active before is active again afterwards.
    TCustomForm* previous = CurrentActiveForm();
    // Holds only the forms disabled by this call. One already disabled, say by an outer modal
    // form, is left out and so stays disabled when this run ends.
    std::vector<TCustomForm*> disabled;
    for (TCustomForm* form : AllForms())
        if (form != this && form->Visible() && form->Enabled()) {
            // Deactivated while still enabled, so OnDeactivate fires before the form stops taking
            // input.
            if (form->Active())
                form->Perform(WM_ACTIVATE, WA_INACTIVE);
            form->SetEnabled(false);
            disabled.push_back(form);
        }
    // A form may have been freed during the modal run. The stored pointer is therefore first
    // looked up in AllForms and used only if it is still there.
    auto enableOthers = [&disabled] {
        for (TCustomForm* form : disabled)
            if (std::find(AllForms().begin(), AllForms().end(), form) != AllForms().end())
                form->SetEnabled(true);
    };
    // The previous form gets the same check as the disabled ones, and it must be visible, enabled
    // and not active already, so OnActivate does not fire twice.
    auto reactivate = [previous, this] {
        if (previous && previous != this &&
            std::find(AllForms().begin(), AllForms().end(), previous) != AllForms().end() && previous->Visible() &&
            previous->Enabled() && !previous->Active())
            previous->Perform(WM_ACTIVATE, WA_ACTIVE);
    };
    try {
        Show();
        // CloseModal is called only once a result is set, so the close events are not raised while
        // the form is simply waiting. Under a host, Terminate also ends the loop, without asking
        // them.
        if (TMessageLoopHost* host = MessageLoopHost())
            host->HandleMessagesUntil(
                [this] { return (FModalResult != mrNone && CloseModal()) || Application->Terminated(); });
        else
            while (!(FModalResult != mrNone && CloseModal()) && DeliverPostedMessage()) {
            }
    } catch (...) {
        // An exception leaves the other forms usable and this one hidden, then goes on to the
        // caller.
        FModal = false;
        enableOthers();
        Hide();
        throw;
    }
    // The loop ended without an accepted result, through Terminate or because the posted messages
    // ran out.
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    FModal = false;
    // The others must be enabled before Hide, since SetVisible hands the activation only to
    // enabled forms. The call to reactivate then brings back the form active at the start, should
    // Hide have chosen another.
    enableOthers();
    Hide();
    reactivate();
    // Release only posts a message, so the form still exists when its result is read for the
    // return.
    if (FFreeOnClose)
        Release();
    return FModalResult;
}

void TCustomForm::Close()
{
    // A modal form asks OnCloseQuery and OnClose as its ShowModal ends.
    if (FModal) {
        // Replaces a result set earlier in the same message. The loop sees mrCancel and asks the
        // close events through CloseModal.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    // For the main form any action but caNone ends the application; it is neither hidden nor
    // released here.
    if (Application->MainForm() == this)
        Application->Terminate();
    else {
        Hide();
        if (action == caFree)
            Release();
    }
}

// Posted rather than deleted on the spot, so that event handlers of this form still on the call
// stack can finish.
void TCustomForm::Release()
{
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

namespace {
// Windowed controls in tab order: each parent's children by TabOrder, those
// without one after them, each followed by its own children.
void CollectTabOrder(TWinControl* Parent, std::vector<TWinControl*>& List)
{
    std::vector<TWinControl*> children;
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (auto* win = dynamic_cast<TWinControl*>(Parent->Controls(i)))
            children.push_back(win);
    // Stable, so children with equal TabOrder keep the order of their parent's list. As unsigned,
    // -1 becomes the largest value: 2, -1, 0 sorts to 0, 2, -1.
    std::stable_sort(children.begin(), children.end(), [](TWinControl* a, TWinControl* b) {
        const unsigned ta = unsigned(a->TabOrder()), tb = unsigned(b->TabOrder());   // -1 sorts last
        return ta < tb;
    });
    for (TWinControl* c : children) {
        List.push_back(c);
        CollectTabOrder(c, List);
    }
}

// Tab enters a group of radio buttons (those of one parent) at its checked
// button, as the desktop does: while one is checked, the others are no stop
// of their own, so moving through a page raises no unchecked button's enter.
bool StopsTab(TWinControl* Control)
{
    if (!Control->TabStop())
        return false;
    auto* radio = dynamic_cast<TRadioButton*>(Control);
    TWinControl* group = radio ? radio->Parent() : nullptr;
    if (!group || radio->Checked())
        return true;
    // A checked sibling keeps this button from being a stop only if it can itself be reached by
    // Tab. Were it disabled or without a tab stop, skipping the rest would make the whole group
    // unreachable.
    for (int i = 0; i < group->ControlCount(); ++i) {
        auto* other = dynamic_cast<TRadioButton*>(group->Controls(i));
        if (other && other != radio && other->Checked() && other->TabStop() && other->CanFocus())
            return false;
    }
    return true;
}
}  // namespace

void TCustomForm::SelectNext(TWinControl* CurControl, bool GoForward)
{
    std::vector<TWinControl*> list;
    CollectTabOrder(this, list);
    const int n = int(list.size());
    if (n == 0)
        return;
    // A control inside one that takes the focus in turn (a table's cell
    // editor) moves on from that one.
    for (TWinControl* c = CurControl; c && !c->TabStop() && c->Parent() && c->Parent() != this;) {
        // Climbs to the nearest ancestor that is a tab stop, short of the form itself, and
        // continues from there. If none is found, CurControl stays as it was.
        c = c->Parent();
        if (c->TabStop()) {
            CurControl = c;
            break;
        }
    }
    int start = int(std::find(list.begin(), list.end(), CurControl) - list.begin());
    // A control not in the list, or nullptr, gets a start just outside the wanted end: forwards, n
    // - 1 plus one step wraps to 0; backwards, 0 minus one step wraps to n - 1.
    if (start == n)
        start = GoForward ? n - 1 : 0;
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index in range where % gives a negative value: with n 4, start 0 and
        // one step back, -1 becomes 3.
        const int i = ((start + (GoForward ? step : -step)) % n + n) % n;
        TWinControl* c = list[i];
        // The full round of n steps returns to CurControl, which is skipped. If no other control
        // can take the focus, it stays where it is.
        if (c != CurControl && StopsTab(c) && c->Enabled() && c->Showing() && c->CanFocus()) {
            c->SetFocus();
            return;
        }
    }
}

void TCustomForm::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_CLOSE) {
        Close();
        return;
    }
    if (Message.Msg == CM_RELEASE) {
        // No member may be touched after this, hence the immediate return.
        delete this;
        return;
    }
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && FMenu &&
        FMenu->IsShortCut(ShortCut(Word(Message.WParam), KeyDataToShiftState(int(Message.LParam))))) {
        // The form's own keys (no control focused) reach the menu too.
        Message.Result = 0;
        // The shortcut has been carried out, so the key must not reach the base class as well.
        return;
    }
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing. While Close is greyed the command is swallowed here and does not reach the base
    // class.
    if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == WPARAM(SC_CLOSE)) {
        // The close button and Alt+F4; nothing while the Close item is greyed.
        if (FSystemCloseEnabled && FBorderIcons.Contains(biSystemMenu))
            Perform(WM_CLOSE);
        return;
    }
    if (Message.Msg == WM_ACTIVATE) {
        // Only the low word tells the activation state; the high word says whether the window is
        // minimised.
        if (LOWORD(Message.WParam) == unsigned(WA_INACTIVE)) {
            SetActive(false);
        } else if (Enabled() && !FActive) {
            // The old form is deactivated first, so its OnDeactivate comes before the new form's
            // OnActivate and no two forms are active at once. A disabled form drops the message.
            if (TCustomForm* previous = CurrentActiveForm(); previous && previous != this)
                previous->SetActive(false);
            SetActive(true);
        }
        return;
    }
    if (Message.Msg == WM_SETTEXT || Message.Msg == CM_TEXTCHANGED)
        FrameChanged();
    // A Tab key sent to the form itself (a control passing the focus on)
    // is the dialog key, as the message loop makes it for keys of the window.
    const bool TabToForm = Message.Msg == WM_KEYDOWN && Message.WParam == WPARAM(VK_TAB);
    // GetKeyState is negative while a key is down, so Tab with Ctrl or Alt is not taken here.
    // Shift reverses the direction in the call below.
    if ((Message.Msg == CM_DIALOGKEY || TabToForm) && Message.WParam == WPARAM(VK_TAB) &&
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        SelectNext(FindControl(GetFocus()), GetKeyState(VK_SHIFT) >= 0);
        Message.Result = 1;
        return;
    }
    if (Message.Msg == CM_DIALOGKEY || Message.Msg == CM_DIALOGCHAR) {
        // Enter, Esc and accelerators go to the controls until one takes them.
        BroadcastDialogKey(this, Message);
        if (Message.Result)
            return;
    }
    TWinControl::Dispatch(Message);
}

// Each control is asked before its own children. Result must be 0 on entry, as any other value
// counts as taken and ends the walk before it starts.
void BroadcastDialogKey(TWinControl* Parent, TMessage& Message)
{
    for (int i = 0; i < Parent->ControlCount() && !Message.Result; ++i) {
        TControl* c = Parent->Controls(i);
        if (c == Parent)
            continue;
        c->Dispatch(Message);
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !Message.Result)
            BroadcastDialogKey(w, Message);
    }
}

bool IsAccel(Word Key, const std::string& Caption)
{
    // Stopping one short of the end means a trailing "&" marks nothing, and an empty caption is
    // never read.
    for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        // "&&" is a literal ampersand, so both characters are skipped. In "Cut && &Paste" the
        // search passes the pair and finds P.
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(Caption[i + 1]);
        auto upper = [](unsigned v) { return v >= 'a' && v <= 'z' ? v - 32 : v; };
        // The first single "&" decides, even when it does not match. Only a to z are folded, so
        // 'p' (112) and 'P' (80) match, while bytes from 0x80 up never do.
        return c < 0x80 && upper(c) == upper(Key);
    }
    return false;
}

// Returns Control itself when it is a form, and the nearest form when one form sits inside
// another. nullptr gives nullptr.
TCustomForm* GetParentForm(TControl* Control)
{
    while (Control && !dynamic_cast<TCustomForm*>(Control))
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

// ---- Application ---------------------------------------------------------------------------

namespace {
// The loop's exception handler an application installs; its type tells the
// application's own handler from one installed after it.
struct TApplicationLoopHandler {
    TApplication* App;
    void operator()(TObject* Sender) const { App->HandleException(Sender); }
};
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    FPreviousLoopHandler = SetMessageLoopExceptionHandler(TApplicationLoopHandler{this});
}

TApplication::~TApplication()
{
    // Setting a handler returns the current one, so it is taken out to be examined. If it is this
    // application's, the previous handler goes back in; if another was installed later, that one
    // is put back unchanged.
    std::function<void(TObject*)> current = SetMessageLoopExceptionHandler(nullptr);
    const auto* mine = current.target<TApplicationLoopHandler>();
    SetMessageLoopExceptionHandler(mine && mine->App == this ? std::move(FPreviousLoopHandler) : std::move(current));
}

HWND TApplication::Handle()
{
    // Made on first use, so an application that shows no box and asks for no handle creates no
    // window.
    if (!FWindow)
        FWindow = std::make_unique<TApplicationWindow>(nullptr);
    return FWindow->Handle();
}

void TApplication::ProcessMessages()
{
    if (TMessageLoopHost* host = MessageLoopHost())
        host->ProcessMessages();
    else
        DeliverPostedMessages();
}

void TApplication::CancelHint()
{
    // Only the window is given up; the hint object stays until ShowHintWindow replaces it.
    if (FHintWindow && FHintWindow->Visible())
        FHintWindow->ReleaseHandle();
    if (TMessageLoopHost* host = MessageLoopHost())
        host->CancelHint();
}

// Without a host this delivers the posted messages and returns, whether or not Terminate was
// called.
void TApplication::Run()
{
    if (FMainForm)
        FMainForm->Show();
    if (TMessageLoopHost* host = MessageLoopHost())
        host->HandleMessagesUntil([this] { return FTerminated; });
    else
        DeliverPostedMessages();
}

void TApplication::HandleException(TObject* Sender)
{
    // Null outside a catch block, where there is nothing to show. Rethrowing lets the handlers
    // below sort the exception by type, so the narrower types must come first.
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
        // OnException takes an Exception pointer, so a standard exception is copied into one. It
        // is a local object: a handler must not keep the pointer.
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
    // "File not found" gets a full stop, while "Done." and "Stop!" stay as they are, since '!'
    // sorts below '.'. The cast makes bytes from 0x80 up count as large rather than negative, so
    // they get one too.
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

// The fallback covers a focused control whose form has not received WM_ACTIVATE.
TCustomForm* TScreen::ActiveForm() const
{
    if (CurrentActiveForm())
        return CurrentActiveForm();
    return GetParentForm(ActiveControl());
}

int TScreen::FormCount() const
{
    return int(AllForms().size());
}

TCustomForm* TScreen::Forms(int Index) const
{
    if (Index < 0 || Index >= FormCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return AllForms()[std::size_t(Index)];
}

// ---- System menu ------------------------------------------------------------------------------

HMENU GetSystemMenu(HWND Wnd, bool Revert)
{
    auto* form = dynamic_cast<TCustomForm*>(FindControl(Wnd));
    if (!form)
        return nullptr;
    // Reverting enables Close again and returns no handle, so a caller must not go on to use the
    // result.
    if (Revert) {
        form->SetSystemCloseEnabled(true);
        return nullptr;
    }
    // The menu handle is the window handle itself under another type; EnableMenuItem casts it back
    // to find the form. It is no real menu and serves only there.
    return reinterpret_cast<HMENU>(Wnd);
}

int EnableMenuItem(HMENU Menu, UINT IDEnableItem, UINT Enable)
{
    auto* form = dynamic_cast<TCustomForm*>(FindControl(reinterpret_cast<HWND>(Menu)));
    // Close is the only item known; any other, or a handle that belongs to no form, gives -1.
    if (!form || IDEnableItem != UINT(SC_CLOSE))
        return -1;
    // Read before the change, as the caller gets the earlier state. Either MF_GRAYED or
    // MF_DISABLED turns the item off, and both are later reported as MF_GRAYED.
    const int previous = form->SystemCloseEnabled() ? int(MF_ENABLED) : int(MF_GRAYED);
    form->SetSystemCloseEnabled((Enable & (MF_GRAYED | MF_DISABLED)) == 0);
    return previous;
}

// Never freed: windows and messages may still reach them while the process ends.
TApplication* Application = new TApplication(nullptr);
// Created after Application, in the order written here. The order between source files is not
// fixed, so a static initialiser elsewhere must not count on either pointer being set.
TScreen* Screen = new TScreen(nullptr);

// ---- Hint window ---------------------------------------------------------------------------

namespace {
// The frame and the text's margin inside it.
constexpr int HintTextOffset = 2;
}  // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetVisible(false);
    SetColor(clInfoBk);
    SetParentColor(false);
    Font()->SetColor(clInfoText);
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void*)
{
    TCanvas* c = Canvas();
    // Measured with the same font and wrapping flags as Paint uses, or the text would not fit the
    // window.
    c->Font()->Assign(*Font());
    // The frame and margins count in MaxWidth.
    TRect r(0, 0, std::max(MaxWidth - 2 * HintTextOffset - 2, 1), 0);
    c->DrawText(AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Gives back what was taken from the width above. With MaxWidth 200 the text may take 194;
    // text measured as 120 by 13 returns 126 by 15, and ActivateHint adds 4 more to the height.
    r.Right += 2 * HintTextOffset + 2;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(TRect Rect, const std::string& AHint)
{
    SetCaption(AHint);
    Rect.Bottom += 4;
    // Whole on the screen where it fits.
    const int w = Rect.Width(), h = Rect.Height();
    // The right and bottom edges are fitted first, the left and top last, so a hint larger than
    // the screen still shows its beginning. On a screen 800 wide, a hint of 100 at 750 moves to
    // 700; one of 900 starts at 0.
    int x = std::min(Rect.Left, Screen->Width() - w);
    int y = std::min(Rect.Top, Screen->Height() - h);
    x = std::max(x, 0);
    y = std::max(y, 0);
    SetBounds(x, y, w, h);
    SetVisible(true);
    // A top-level window shows when it is told to, also when it was made visible.
    HandleNeeded();
    Peer()->SetVisible(true);
    Peer()->SetTopMost();
    Invalidate();
}

void THintWindow::ReleaseHandle()
{
    // The object survives and can be shown again, as ActivateHint asks for a new window when
    // needed.
    SetVisible(false);
    DestroyHandle();
}

void THintWindow::Paint()
{
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // The frame is drawn after the fill, which would otherwise cover it.
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    c->Font()->Assign(*Font());
    TRect text(r.Left + HintTextOffset, r.Top + HintTextOffset, r.Right - HintTextOffset, r.Bottom);
    // Transparent, so the letters do not paint their own background over the fill; the old mode is
    // put back for whoever draws on the canvas next.
    const int mode = c->SetBkMode(TRANSPARENT);
    c->DrawText(Caption(), text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    c->SetBkMode(mode);
}

void THintWindow::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_TEXTCHANGED) {
        // The new text only shows after a repaint. The message ends here and is not passed to the
        // base class.
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

THintWindowClass HintWindowClass = [](TComponent* AOwner) { return new THintWindow(AOwner); };

void TApplication::ShowHintWindow(const THintInfo& Info)
{
    // The old window is destroyed before the new one is made. A single reset would create the new
    // one first, and two hints would exist for a moment.
    FHintWindow.reset();
    // Created without an owner, because FHintWindow alone must free it.
    FHintWindow.reset(Info.HintWindowClass ? Info.HintWindowClass(nullptr) : HintWindowClass(nullptr));
    FHintWindow->SetColor(Info.HintColor);
    // The size is computed at the origin and then moved to the hint's position, as ActivateHint
    // expects screen coordinates.
    TRect r = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
    OffsetRect(r, Info.HintPos.X, Info.HintPos.Y);
    FHintWindow->ActivateHint(r, Info.HintStr);
}

