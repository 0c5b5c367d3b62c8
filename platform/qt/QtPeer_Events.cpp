// Qt's input, focus and hint events as the class library's messages.
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include "Forms.h"
#include "QtKeys.h"
#include "QtPeer.h"

namespace {

TWinControl* ControlOf(HWND Wnd)
{
    return FindControl(Wnd);
}

// The keyboard state GetKeyState answers from.
void NoteModifiers(Qt::KeyboardModifiers Modifiers)
{
    SetKeyPressed(VK_SHIFT, Modifiers & Qt::ShiftModifier);
    SetKeyPressed(VK_CONTROL, Modifiers & Qt::ControlModifier);
    SetKeyPressed(VK_MENU, Modifiers & Qt::AltModifier);
}

void NoteButtons(Qt::MouseButtons Buttons)
{
    SetKeyPressed(VK_LBUTTON, Buttons & Qt::LeftButton);
    SetKeyPressed(VK_RBUTTON, Buttons & Qt::RightButton);
    SetKeyPressed(VK_MBUTTON, Buttons & Qt::MiddleButton);
}

int MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers)
{
    int keys = 0;
    if (Buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (Buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (Modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (Modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// A message; true when a handler took it (cleared the key or set a result).
bool SendKey(HWND Wnd, UINT Msg, unsigned Code, int KeyData)
{
    TMessage message{Msg, WPARAM(Code), LPARAM(KeyData), 0};
    RunGuarded(Wnd, [&] { DeliverLoopMessage(Wnd, message); });
    return (message.WParam & 0xFFFF) == 0 || message.Result != 0;
}

class TMessageBridge : public QObject {
public:
    // The client widget whose WM_SETCURSOR is being handled.
    static inline QWidget* CursorWidget = nullptr;

public:
    TMessageBridge(QWidget* Widget, HWND Wnd, bool PassMouse)
        : QObject(Widget), FWidget(Widget), FWnd(Wnd), FPassMouse(PassMouse)
    {
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FWidget || !ControlOf(FWnd))
            return false;
        if (FHintShown)
            HintGoesWith(Event);
        if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease ||
            Event->type() == QEvent::InputMethod || Event->type() == QEvent::MouseButtonPress ||
            Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::MouseButtonDblClick ||
            Event->type() == QEvent::Wheel) {
            // Posted messages come before input, as in the window system's queue.
            RunGuarded(FWnd, [] { DeliverPostedMessages(); });
            if (!ControlOf(FWnd))
                return true;
        }
        switch (Event->type()) {
        case QEvent::KeyPress:
            return KeyPress(static_cast<QKeyEvent*>(Event));
        case QEvent::KeyRelease:
            return KeyRelease(static_cast<QKeyEvent*>(Event));
        case QEvent::InputMethod:
            return InputMethod(static_cast<QInputMethodEvent*>(Event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return Mouse(static_cast<QMouseEvent*>(Event));
        case QEvent::Wheel:
            return Wheel(static_cast<QWheelEvent*>(Event));
        case QEvent::Enter:
            SendGuarded(FWnd, CM_MOUSEENTER);
            return false;
        case QEvent::Leave:
            SendGuarded(FWnd, CM_MOUSELEAVE);
            return false;
        case QEvent::FocusIn:
            FocusIn(static_cast<QFocusEvent*>(Event));
            return false;
        case QEvent::FocusOut:
            FocusOut(static_cast<QFocusEvent*>(Event));
            return false;
        case QEvent::ToolTip:
            return ToolTip(static_cast<QHelpEvent*>(Event));
        case QEvent::ThemeChange:
        case QEvent::ApplicationPaletteChange:
            SendGuarded(FWnd, WM_THEMECHANGED);
            return false;
        default:
            return false;
        }
    }

private:
    // Only the focused widget's own key events: Qt hands keys nobody took
    // to the parents, which the window system does not.
    bool OwnKey() const { return QApplication::focusWidget() == FWidget; }

    bool KeyPress(QKeyEvent* Event)
    {
        if (!OwnKey())
            return false;
        NoteModifiers(Event->modifiers());
        const int key = Event->key();
        const int vk = VirtualKeyOf(key, Event->modifiers());
        const bool alt = Event->modifiers() & Qt::AltModifier;
        int keyData = 1 | (int(Event->nativeScanCode() & 0xFF) << 16);
        if (alt)
            keyData |= 0x20000000;
        if (Event->isAutoRepeat())
            keyData |= 0x40000000;
        if (Event->modifiers() & Qt::KeypadModifier)
            keyData |= KeypadKeyFlag;
        if (vk != 0)
            SetKeyPressed(vk, true);
        const bool tab = vk == VK_TAB;
        // Keys a dialog would take: the control may want them, else the form gets them.
        int mask = 0;
        if (tab)
            mask = DLGC_WANTTAB;
        else if (vk >= VK_LEFT && vk <= VK_DOWN)
            mask = DLGC_WANTARROWS;
        else if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_CANCEL)
            mask = DLGC_WANTALLKEYS;
        if (mask != 0 && !alt) {
            const bool wants = SendGuarded(FWnd, CM_WANTSPECIALKEY, WPARAM(vk), keyData) != 0 ||
                               (SendGuarded(FWnd, WM_GETDLGCODE) & mask) != 0;
            if (!ControlOf(FWnd))
                return true;
            if (!wants) {
                TCustomForm* form = GetParentForm(ControlOf(FWnd));
                if (form) {
                    const HWND formWnd = form->WindowHandle();
                    if (SendGuarded(formWnd, CM_DIALOGKEY, WPARAM(vk), keyData) != 0)
                        return true;
                }
                if (!ControlOf(FWnd))
                    return true;
            }
        }
        bool handled = false;
        if (vk != 0)
            handled = SendKey(FWnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, unsigned(vk), keyData);
        for (char16_t c : CharsOf(key, Event->modifiers(), Event->text())) {
            if (!ControlOf(FWnd))
                return true;
            handled = SendKey(FWnd, alt ? WM_SYSCHAR : WM_CHAR, c, keyData) || handled;
        }
        // Tab never moves Qt's focus: the form did it, or the control kept the key.
        return handled || tab || !ControlOf(FWnd);
    }

    bool KeyRelease(QKeyEvent* Event)
    {
        if (!OwnKey())
            return false;
        // The window system repeats key downs alone.
        if (Event->isAutoRepeat())
            return true;
        NoteModifiers(Event->modifiers());
        const int vk = VirtualKeyOf(Event->key(), Event->modifiers());
        if (vk == 0)
            return false;
        SetKeyPressed(vk, false);
        const bool alt = Event->modifiers() & Qt::AltModifier;
        int keyData = 1 | (int(Event->nativeScanCode() & 0xFF) << 16) | int(0xC0000000u);
        if (alt)
            keyData |= 0x20000000;
        return SendKey(FWnd, alt ? WM_SYSKEYUP : WM_KEYUP, unsigned(vk), keyData);
    }

    bool InputMethod(QInputMethodEvent* Event)
    {
        const QString text = Event->commitString();
        const bool begins = !FComposing && !Event->preeditString().isEmpty() && text.isEmpty();
        const bool cancelled = FComposing && Event->preeditString().isEmpty() && text.isEmpty();
        FComposing = !Event->preeditString().isEmpty();
        if (begins)
            return WordBegins(Event);
        TWordEditor& opened = WordEditor();
        if (cancelled && opened.Editor == FWidget) {
            // Once the widget has taken the end of the word, unless a commit
            // came meanwhile after all.
            QMetaObject::invokeMethod(FWidget, [Widget = FWidget] {
                if (WordEditor().Editor != Widget)
                    return;
                const HWND opener = std::exchange(WordEditor(), TWordEditor()).Opener;
                SendGuarded(opener, WM_IME_ENDCOMPOSITION);
            }, Qt::QueuedConnection);
        }
        if (text.isEmpty())
            return false;
        if (opened.Editor == FWidget)
            opened = TWordEditor();
        // An editor the word opens takes the keyboard without Qt ending
        // the word, which would commit it a second time.
        TWordKeepingFocus keep;
        const std::string word = text.toStdString();
        if (SendGuarded(FWnd, WM_IME_COMPOSITION, WPARAM(&word), GCS_RESULTSTR) != 0 || !ControlOf(FWnd))
            return true;
        // Else the characters of the word go in as typed ones.
        bool handled = false;
        for (QChar c : text) {
            if (!ControlOf(FWnd))
                return true;
            handled = SendKey(FWnd, WM_CHAR, c.unicode(), 1) || handled;
        }
        return handled;
    }

    // The first pre-edit of a word: a control that opens an editor for it
    // (a table on its current cell) has the word shown and finished there.
    bool WordBegins(QInputMethodEvent* Event)
    {
        TWordKeepingFocus keep;
        if (!SendGuarded(FWnd, WM_IME_STARTCOMPOSITION))
            return false;
        // An editor made just now: Qt shows its widget on its next turn,
        // and only a shown widget takes the keyboard.
        TWinControl* focused = FindControl(GetFocus());
        if (QWidget* client = focused ? ClientWidgetOf(focused) : nullptr) {
            if (QWidget* widget = client->focusProxy(); widget && widget->isHidden())
                QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
            focused->Peer()->SetFocus();
        }
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == FWidget)
            return false;
        FComposing = false;
        WordEditor() = {editor, FWnd};
        QInputMethodEvent moved(Event->preeditString(), Event->attributes());
        QApplication::sendEvent(editor, &moved);
        return true;
    }

    // The editor the word being typed opened, until something is committed
    // there, and the window that opened it.
    struct TWordEditor {
        QPointer<QWidget> Editor;
        HWND Opener = nullptr;
    };
    static TWordEditor& WordEditor()
    {
        static TWordEditor opened;
        return opened;
    }

    // Client coordinates of Target for a point of this widget.
    TPoint MapTo(TWinControl* Source, TControl* Target, const QPoint& Local)
    {
        if (Target == Source)
            return Point(Local.x(), Local.y());
        return Target->ScreenToClient(Source->ClientToScreen(Point(Local.x(), Local.y())));
    }

    bool Mouse(QMouseEvent* Event)
    {
        TWinControl* source = ControlOf(FWnd);
        NoteModifiers(Event->modifiers());
        NoteButtons(Event->buttons());
        // The control that captured the mouse gets it wherever it is.
        TControl* target = GetCaptureControl();
        if (!target)
            target = source;
        const TPoint p = MapTo(source, target, Event->position().toPoint());
        const LPARAM pos = MAKELPARAM(unsigned(p.X) & 0xFFFF, unsigned(p.Y) & 0xFFFF);
        const int keys = MouseKeys(Event->buttons(), Event->modifiers());
        UINT msg = WM_MOUSEMOVE;
        const Qt::MouseButton button = Event->button();
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            msg = button == Qt::LeftButton ? WM_LBUTTONDOWN : button == Qt::RightButton ? WM_RBUTTONDOWN
                                                                                       : WM_MBUTTONDOWN;
            break;
        case QEvent::MouseButtonDblClick:
            msg = button == Qt::LeftButton ? WM_LBUTTONDBLCLK : button == Qt::RightButton ? WM_RBUTTONDBLCLK
                                                                                         : WM_MBUTTONDBLCLK;
            break;
        case QEvent::MouseButtonRelease:
            msg = button == Qt::LeftButton ? WM_LBUTTONUP : button == Qt::RightButton ? WM_RBUTTONUP : WM_MBUTTONUP;
            break;
        default:
            break;
        }
        if (button != Qt::NoButton && button != Qt::LeftButton && button != Qt::RightButton &&
            button != Qt::MiddleButton)
            return false;
        RunGuarded(FWnd, [&] {
            if (msg == WM_MOUSEMOVE && target == source)
                SetCursorFor(source);
            if (!ControlOf(FWnd))
                return;
            if (target != source && GetCaptureControl() != target)
                return;   // capture ended in the cursor message
            target->Perform(msg, WPARAM(keys), pos);
        });
        // A native widget still needs its clicks.
        return !FPassMouse;
    }

    void SetCursorFor(TWinControl* Control)
    {
        const unsigned before = MouseCursorChanges();
        QWidget* previous = CursorWidget;
        CursorWidget = FWidget;
        LRESULT taken = 0;
        try {
            taken = Control->Perform(WM_SETCURSOR, WPARAM(FWnd), MAKELPARAM(unsigned(HTCLIENT), WM_MOUSEMOVE));
        } catch (...) {
            CursorWidget = previous;
            throw;
        }
        CursorWidget = previous;
        // A handler that set a cursor or the result keeps it.
        if (taken || MouseCursorChanges() != before || !ControlOf(FWnd))
            return;
        const TCursor screen = Screen->Cursor();
        FWidget->setCursor(QtCursorOf(screen != crDefault ? screen : Control->Cursor()));
    }

    bool Wheel(QWheelEvent* Event)
    {
        const int delta = Event->angleDelta().y();
        if (delta == 0)
            return true;
        NoteModifiers(Event->modifiers());
        TWinControl* source = ControlOf(FWnd);
        const QPoint local = Event->position().toPoint();
        const TPoint screen = source->ClientToScreen(Point(local.x(), local.y()));
        const int keys = MouseKeys(Event->buttons(), Event->modifiers());
        // The focused window hears the wheel first; what it leaves goes to its parents.
        HWND wnd = GetFocus() ? GetFocus() : FWnd;
        const WPARAM wparam = MAKEWPARAM(unsigned(keys), unsigned(std::clamp(delta, -32768, 32767)) & 0xFFFF);
        const LPARAM lparam = MAKELPARAM(unsigned(screen.X) & 0xFFFF, unsigned(screen.Y) & 0xFFFF);
        while (TWinControl* c = FindControl(wnd)) {
            if (SendGuarded(wnd, WM_MOUSEWHEEL, wparam, lparam) != 0)
                break;
            c = FindControl(wnd);
            if (!c || !c->Parent())
                break;
            wnd = c->Parent()->WindowHandle();
        }
        return true;
    }

    void FocusIn(QFocusEvent* Event)
    {
        TWinControl* control = ControlOf(FWnd);
        if (control->Focused())
            return;
        if (FLostOutside && GetFocus() == nullptr) {
            // Back from another window: the control only hears that it has the focus.
            FLostOutside = false;
            SetFocusWindow(FWnd);
            SendGuarded(FWnd, WM_SETFOCUS, 0);
            return;
        }
        // The window coming back (a box it opened closed) gives the keys to
        // the control the program has focused in it, as the window system
        // gives them back to the window it took them from: the widget Qt
        // focused last may be one the program left while the box showed.
        if (Event->reason() == Qt::ActiveWindowFocusReason) {
            TWinControl* focused = FindControl(GetFocus());
            QWidget* widget = focused ? ClientWidgetOf(focused) : nullptr;
            if (focused && focused != control && focused->Peer() && focused->CanFocus() && widget &&
                widget->window() == FWidget->window()) {
                focused->Peer()->SetFocus();
                return;
            }
        }
        RunGuarded(FWnd, [&] {
            if (control->CanFocus())
                FocusFromWindow(control);
        });
    }

    void FocusOut(QFocusEvent* Event)
    {
        // An editor a word opened and left unfinished is the person's like
        // any other once the keyboard leaves it.
        if (WordEditor().Editor == FWidget && Event->reason() != Qt::PopupFocusReason)
            WordEditor() = TWordEditor();
        TWinControl* control = ControlOf(FWnd);
        if (!control->Focused())
            return;
        // A dropped list or a menu takes no focus from the control.
        if (Event->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget())
            return;
        // Focus to another control of ours (its client or a native widget
        // inside it): its focus-in tells both.
        QWidget* next = QApplication::focusWidget();
        if (next && next != FWidget)
            for (QWidget* w = next; w; w = w->parentWidget())
                if (dynamic_cast<TClientWidget*>(w))
                    return;
        if (Event->reason() == Qt::OtherFocusReason && next)
            return;
        FLostOutside = true;
        SetFocusWindow(nullptr);
        SendGuarded(FWnd, WM_KILLFOCUS, 0);
    }

    bool ToolTip(QHelpEvent* Event)
    {
        TWinControl* control = ControlOf(FWnd);
        THintInfo info;
        info.HintControl = control;
        info.CursorPos = Point(Event->pos().x(), Event->pos().y());
        info.CursorRect = control->ClientRect();
        const TPoint screen = control->ClientToScreen(info.CursorPos);
        info.HintPos = Point(screen.X, screen.Y + 20);
        info.HintMaxWidth = Screen->Width();
        const std::string& hint = control->Hint();
        info.HintStr = hint.substr(0, hint.find('|'));
        const LRESULT refused = SendGuarded(FWnd, CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        if (!ControlOf(FWnd))
            return true;
        if (refused || !control->ShowHint() || info.HintStr.empty()) {
            HideHint();
            return true;
        }
        // The application's hint window shows it, so that a replaced window
        // class (HTML hints) is what the user sees.
        RunGuarded(FWnd, [&info] { Application->ShowHintWindow(info); });
        FHintShown = true;
        FHintRect = info.CursorRect;
        FHintGeneration = ++HintGeneration;
        const int pause = info.HideTimeout > 0 ? info.HideTimeout : DefaultHintHidePause;
        QTimer::singleShot(pause, FWidget, [this, gen = FHintGeneration] {
            if (FHintShown && gen == HintGeneration)
                HideHint();
        });
        return true;
    }

    // The shown hint goes when the user types, clicks, scrolls, or the mouse
    // leaves the area the hint belongs to.
    void HintGoesWith(QEvent* Event)
    {
        switch (Event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Leave:
            HideHint();
            return;
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(Event)->position().toPoint();
            if (!PtInRect(FHintRect, Point(p.x(), p.y())))
                HideHint();
            return;
        }
        default:
            return;
        }
    }

    void HideHint()
    {
        // Only this control's hint: another may show by now.
        if (FHintShown && FHintGeneration == HintGeneration)
            Application->CancelHint();
        FHintShown = false;
    }

    static inline unsigned HintGeneration = 0;
    static constexpr int DefaultHintHidePause = 2500;
    bool FHintShown = false;
    TRect FHintRect;
    unsigned FHintGeneration = 0;

    QWidget* FWidget;
    HWND FWnd;
    bool FPassMouse = false;
    bool FLostOutside = false;
    bool FComposing = false;   // the input method's word shows here
};

}  // namespace

void ShowCursorOverMouseWindow(TCursor Cursor)
{
    QWidget* w = TMessageBridge::CursorWidget;
    if (!w)
        w = QApplication::widgetAt(QCursor::pos());
    if (w && dynamic_cast<TClientWidget*>(w))
        w->setCursor(QtCursorOf(Cursor));
}

void InstallMessageBridge(QWidget* Widget, HWND Wnd, bool PassMouse)
{
    Widget->installEventFilter(new TMessageBridge(Widget, Wnd, PassMouse));
}
