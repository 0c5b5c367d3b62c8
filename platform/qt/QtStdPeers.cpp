#include "QtStdPeers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QProgressBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <optional>

#include "ComCtrls.h"
#include "Graphics_Qt.h"
#include "StdCtrls.h"
#include "Tabs.h"

namespace {

// Qt counts UTF-16 units where the controls count code points.
int CodePointsIn(const QString& S, int Units)
{
    int n = 0;
    for (int i = 0; i < std::min<int>(Units, S.size()); ++i)
        if (!S[i].isLowSurrogate())
            ++n;
    return n;
}

int UnitsOf(const QString& S, int CodePoints)
{
    int i = 0;
    for (int n = 0; n < CodePoints && i < S.size(); ++n)
        i += S[i].isHighSurrogate() && i + 1 < S.size() ? 2 : 1;
    return i;
}

// A window peer whose client area holds one native widget that shows the
// control's properties.
template <class TControlClass, class TWidget>
class TNativePeer : public TQtWindowPeer, public TNativeView {
public:
    TNativePeer(TControlClass* Control, TWidget* Widget) : TQtWindowPeer(Control), FCtl(Control), FWidget(Widget)
    {
        auto* layout = new QVBoxLayout(Client());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(FWidget);
        Client()->setFocusProxy(FWidget);
        FWidget->setObjectName(QtText(Control->Name()));
        InstallMessageBridge(FWidget, Handle(), true);
        FCtl->SetNativeView(this);
    }
    ~TNativePeer() override
    {
        // The widget goes with the window after this: what it signals then is not the user's.
        FSyncing = true;
        QObject::disconnect(FWidget, nullptr, nullptr, nullptr);
        if (FCtl->NativeView() == this)
            FCtl->SetNativeView(nullptr);
    }
    void PropertiesChanged() override
    {
        if (FSyncing)
            return;
        FSyncing = true;
        const QSignalBlocker block(FWidget);
        Sync();
        FSyncing = false;
    }
    QWidget* Widget() const { return FWidget; }

protected:
    virtual void Sync() = 0;
    // Runs what the user did on the control, outside any sync of ours.
    void User(const std::function<void()>& F)
    {
        if (!FSyncing)
            RunGuarded(Handle(), F);
    }
    TControlClass* FCtl;
    TWidget* FWidget;
    bool FSyncing = false;
};

class TEditPeer : public TNativePeer<TCustomEdit, QLineEdit> {
public:
    explicit TEditPeer(TCustomEdit* Control) : TNativePeer(Control, new QLineEdit)
    {
        FWidget->setFrame(Control->BorderStyle() != bsNone);
        FPlain = FWidget->palette();
        QObject::connect(FWidget, &QLineEdit::textEdited, FWidget, [this](const QString& Text) {
            User([this, Text] { FCtl->UserEdited(Text.toStdString(), CodePointsIn(Text, FWidget->cursorPosition())); });
        });
        // The caret and selection of the widget are the control's: SelText
        // reads them, and a key replaced in OnKeyPress is typed there.
        auto selection = [this] {
            User([this] {
                const QString text = FWidget->text();
                if (!FWidget->hasSelectedText()) {
                    FCtl->UserSelected(CodePointsIn(text, FWidget->cursorPosition()), 0, false);
                    return;
                }
                const int start = CodePointsIn(text, FWidget->selectionStart());
                const int end = CodePointsIn(text, FWidget->selectionEnd());
                FCtl->UserSelected(start, end - start, FWidget->cursorPosition() == FWidget->selectionStart());
            });
        };
        QObject::connect(FWidget, &QLineEdit::cursorPositionChanged, FWidget, selection);
        QObject::connect(FWidget, &QLineEdit::selectionChanged, FWidget, selection);
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        const QString text = QtText(FCtl->Text());
        // Qt cuts the text to the limit; the control keeps text set in code.
        const int limit = FCtl->MaxLength() > 0 ? std::max<int>(FCtl->MaxLength(), text.size()) : 32767;
        // Set only when it changes: Qt ends the input method's word on any set.
        if (FWidget->maxLength() != limit)
            FWidget->setMaxLength(limit);
        if (FWidget->text() != text)
            FWidget->setText(text);
        FWidget->setReadOnly(FCtl->ReadOnly());
        const DWORD style = FCtl->WindowStyle();
        const Qt::Alignment align = style & ES_RIGHT ? Qt::AlignRight : style & ES_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        FWidget->setAlignment(align | Qt::AlignVCenter);
        // The formatting rectangle insets the text from the default one.
        const TRect r = FCtl->FormattingRect();
        const TRect client = FCtl->ClientRect();
        FWidget->setTextMargins(std::max(0, r.Left - 1), std::max(0, r.Top - 1), std::max(0, client.Right - 1 - r.Right),
                                std::max(0, client.Bottom - 1 - r.Bottom));
        FWidget->setAttribute(Qt::WA_InputMethodEnabled, !FCtl->ImeDisabled());
        const char mask = FCtl->PasswordChar();
        FWidget->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
        const QString sheet = mask ? QString("QLineEdit { lineedit-password-character: %1; }").arg(int(Byte(mask))) : QString();
        if (FWidget->styleSheet() != sheet)
            FWidget->setStyleSheet(sheet);
        // The window colour is the style's own; any other paints the background.
        QPalette pal = FPlain;
        if (FCtl->Color() != clWindow)
            pal.setColor(QPalette::Base, QColor(ToQRgb(FCtl->Color())));
        if (FWidget->palette() != pal)
            FWidget->setPalette(pal);
        SyncSelection();
    }

private:
    QPalette FPlain;
    void SyncSelection()
    {
        const QString text = FWidget->text();
        const int start = UnitsOf(text, FCtl->SelStart());
        const int end = UnitsOf(text, FCtl->SelStart() + FCtl->SelLength());
        const int caret = FCtl->CaretAtSelStart() ? start : end;
        // Set again only when it differs: Qt would drop a selection being dragged.
        const bool shown = FWidget->hasSelectedText()
                               ? FWidget->selectionStart() == start && FWidget->selectionEnd() == end
                               : start == end;
        if (shown && FWidget->cursorPosition() == caret)
            return;
        if (start == end)
            FWidget->setCursorPosition(start);
        else if (caret == start)
            FWidget->setSelection(end, start - end);
        else
            FWidget->setSelection(start, end - start);
    }
};

// A word-wrapping multi-line edit or a memo: its paragraphs are the control's
// CR LF lines, so a position of the control counts two for each break Qt counts once.
class TMemoPeer : public TNativePeer<TCustomEdit, QPlainTextEdit> {
public:
    explicit TMemoPeer(TCustomEdit* Control) : TNativePeer(Control, new QPlainTextEdit)
    {
        FWidget->setFrameShape(Control->BorderStyle() != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
        // A memo without word wrap scrolls sideways. Memo or word-wrapping
        // edit, it shows the bars its style asks for and no others.
        const DWORD style = Control->WindowStyle();
        FWidget->setLineWrapMode(style & ES_AUTOHSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        FWidget->setHorizontalScrollBarPolicy(style & WS_HSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        FWidget->setVerticalScrollBarPolicy(style & WS_VSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        FWidget->setTabChangesFocus(true);
        InstallMessageBridge(FWidget->viewport(), Handle(), true);
        QObject::connect(FWidget, &QPlainTextEdit::textChanged, FWidget, [this] {
            const QString text = FWidget->toPlainText();
            const int caret = Ours(text, FWidget->textCursor().position());
            QString crlf = text;
            crlf.replace("\n", "\r\n");
            User([this, crlf, caret] { FCtl->UserEdited(crlf.toStdString(), caret); });
        });
        // Select-all leaves the caret where it is when it is at the end
        // already: only the selection says so.
        auto selection = [this] {
            const QTextCursor c = FWidget->textCursor();
            const QString text = FWidget->toPlainText();
            const int start = Ours(text, c.selectionStart());
            const int end = Ours(text, c.selectionEnd());
            const bool atStart = c.hasSelection() && c.position() == c.selectionStart();
            User([this, start, end, atStart] { FCtl->UserSelected(start, end - start, atStart); });
        };
        QObject::connect(FWidget, &QPlainTextEdit::cursorPositionChanged, FWidget, selection);
        QObject::connect(FWidget, &QPlainTextEdit::selectionChanged, FWidget, selection);
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        QString text = QtText(FCtl->Text());
        text.replace("\r\n", "\n").replace('\r', '\n');
        if (FWidget->toPlainText() != text)
            FWidget->setPlainText(text);
        FWidget->setReadOnly(FCtl->ReadOnly());
        const DWORD style = FCtl->WindowStyle();
        QTextOption option = FWidget->document()->defaultTextOption();
        option.setAlignment(style & ES_RIGHT ? Qt::AlignRight : style & ES_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
        FWidget->document()->setDefaultTextOption(option);
        QTextCursor c = FWidget->textCursor();
        const int start = Theirs(text, FCtl->SelStart());
        const int end = Theirs(text, FCtl->SelStart() + FCtl->SelLength());
        const int anchor = FCtl->CaretAtSelStart() ? end : start;
        const int caret = FCtl->CaretAtSelStart() ? start : end;
        if (c.anchor() != anchor || c.position() != caret) {
            c.setPosition(anchor);
            c.setPosition(caret, QTextCursor::KeepAnchor);
            FWidget->setTextCursor(c);
        }
    }

private:
    // Qt's position (UTF-16 units, one per break) as the control's and back.
    static int Ours(const QString& Text, int Units)
    {
        return CodePointsIn(Text, Units) + int(Text.left(Units).count('\n'));
    }
    static int Theirs(const QString& Text, int Position)
    {
        int units = 0;
        for (int n = 0; n < Position && units < Text.size();) {
            n += Text[units] == '\n' ? 2 : 1;
            units += Text[units].isHighSurrogate() && units + 1 < Text.size() ? 2 : 1;
        }
        return units;
    }
};

class TButtonPeer : public TNativePeer<TButton, QPushButton> {
public:
    explicit TButtonPeer(TButton* Control) : TNativePeer(Control, new QPushButton)
    {
        // Enter and Esc reach the buttons through the form's dialog keys.
        FWidget->setAutoDefault(false);
        QObject::connect(FWidget, &QPushButton::clicked, FWidget, [this] { User([this] { FCtl->Click(); }); });
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        FWidget->setText(QtText(FCtl->Caption()));
        FWidget->setDefault(FCtl->Default());
    }
};

// Drops the press on a button whose enter event, raised by that press,
// sent the focus elsewhere (a question answered no): as the window system
// drops a click whose button lost the mouse to a dialog, it is no click,
// and the button is not left drawn pressed.
class TRefusedPressFilter : public QObject {
public:
    TRefusedPressFilter(QObject* Parent, TWinControl* Control) : QObject(Parent), FControl(Control) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        return FControl->CanFocus() && !FControl->Focused();
    }

private:
    TWinControl* FControl;
};

template <class TWidget>
class TCheckPeer : public TNativePeer<TButtonControl, TWidget> {
    using Base = TNativePeer<TButtonControl, TWidget>;

public:
    explicit TCheckPeer(TButtonControl* Control) : Base(Control, new TWidget)
    {
        // The control keeps one radio button checked per parent.
        this->FWidget->setAutoExclusive(false);
        QObject::connect(this->FWidget, &QAbstractButton::clicked, this->FWidget,
                         [this] { this->User([this] { this->FCtl->UserClick(); this->PropertiesChanged(); }); });
        // Installed last, it sees the press before the message bridge does.
        this->FWidget->installEventFilter(new TRefusedPressFilter(this->FWidget, Control));
        this->PropertiesChanged();
    }

protected:
    void Sync() override
    {
        this->FWidget->setText(QtText(this->FCtl->Caption()));
        this->FWidget->setChecked(this->FCtl->Checked());
    }
};

// An item of a combo's open list taken as the list takes a click on it:
// closed first, then the choice.
void TakeListItem(QComboBox* Combo, int Row)
{
    Combo->hidePopup();
    Combo->setCurrentIndex(Row);
    emit Combo->activated(Row);
    emit Combo->textActivated(Combo->itemText(Row));
}

// The release of the press that dropped a list. Near the press, a table's
// editor (opened by a click in the cell) keeps it from the list: the window
// system's list drops on the press and stays open after the click, where
// Qt's would close on that release or take the item under it. Away from the
// press (a press dragged onto an item) it takes the item under it, however
// quick: Qt lets a release that soon after the list opened go by.
class TDropReleaseKeeper : public QObject {
public:
    explicit TDropReleaseKeeper(QComboBox* Combo) : QObject(Combo), FCombo(Combo) {}
    void Arm(bool HoldNear)
    {
        Disarm();
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
            return;
        FPress = QCursor::pos();
        FHoldNear = HoldNear;
        FDragged = false;
        qApp->installEventFilter(this);
        FArmed = true;
    }
    ~TDropReleaseKeeper() override { Disarm(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (type == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            FDragged = FDragged || (at - FPress).manhattanLength() > QApplication::startDragDistance();
            return false;
        }
        if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress &&
            type != QEvent::MouseButtonDblClick)
            return false;
        // Qt hands it to the window pressed first, which passes it on to the list.
        if (!Watched->isWidgetType() && !Watched->isWindowType())
            return false;
        Disarm();
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (type != QEvent::MouseButtonRelease || mouse->button() != Qt::LeftButton)
            return false;
        QAbstractItemView* view = FCombo->view();
        if (!view || !view->window()->isVisible())
            return false;
        // Only a pointer that moved away is a drag (a click made in code moves none).
        const QPoint at = mouse->globalPosition().toPoint();
        if (!FDragged || (at - FPress).manhattanLength() <= QApplication::startDragDistance())
            return FHoldNear;
        const QModelIndex item = view->indexAt(view->viewport()->mapFromGlobal(at));
        if (!item.isValid() || !(item.flags() & Qt::ItemIsEnabled) || !(item.flags() & Qt::ItemIsSelectable))
            return false;
        TakeListItem(FCombo, item.row());
        return true;
    }

private:
    void Disarm()
    {
        if (FArmed)
            qApp->removeEventFilter(this);
        FArmed = false;
    }
    QComboBox* FCombo;
    QPoint FPress;
    bool FHoldNear = false;
    bool FDragged = false;
    bool FArmed = false;
};

// A click made at once after a key closed a list: X took it while the list
// still held the pointer and reports it to the list's window, which the
// program reads only after the key closed it. It goes to the window under
// the pointer, as it would have without the list, and so do the moves and
// the release that follow it there; else the click is lost and the keys
// stay on the combo.
class TClosedListMouse : public QObject {
public:
    using QObject::QObject;
    void Watch(QWindow* List)
    {
        if (!List || List == FList)
            return;
        if (FList)
            FList->removeEventFilter(this);
        FList = List;
        List->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (Watched != FList || FList->isVisible() ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
             type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove))
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPointF global = mouse->globalPosition();
        QWidget* top = QApplication::topLevelAt(global.toPoint());
        QWindow* target = top ? top->windowHandle() : nullptr;
        if (!target || target == FList)
            return false;
        QMouseEvent copy(type, target->mapFromGlobal(global), global, mouse->button(), mouse->buttons(),
                         mouse->modifiers(), mouse->pointingDevice());
        copy.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(target, &copy);
        return true;
    }

private:
    QPointer<QWindow> FList;
};

// Tells the control when its list drops down and closes up.
class TQtCombo : public QComboBox {
public:
    std::function<void()> DroppingDown;
    std::function<void()> ClosingUp;
    bool HoldDropRelease = false;   // a table's editor
    TQtCombo() : FKeeper(new TDropReleaseKeeper(this)), FLateMouse(new TClosedListMouse(this))
    {
        view()->installEventFilter(this);
    }
    void showPopup() override
    {
        if (DroppingDown)
            DroppingDown();
        QComboBox::showPopup();
        FKeeper->Arm(HoldDropRelease);
        FLateMouse->Watch(view()->window()->windowHandle());
        // The edit's text is selected while its list is open, as the window
        // system's combo selects it: typing replaces it.
        if (isEditable() && lineEdit())
            lineEdit()->selectAll();
    }
    void hidePopup() override
    {
        if (ClosingUp)
            ClosingUp();
        QComboBox::hidePopup();
    }

protected:
    // While the list of a drop-down is open, typing and the caret keys go
    // on to its edit, as the window system's combo keeps the keyboard there;
    // the list keeps Up, Down, Page Up and Down and Esc. Enter takes the item
    // the list shows chosen (moved onto, or shown for what was typed); with
    // none, it closes the list and goes to the edit, whose text it confirms.
    // Tab does the same, then goes on from the edit.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (Watched == view() && isEditable() && lineEdit() &&
            (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
            const auto* key = static_cast<QKeyEvent*>(Event);
            const int code = key->key();
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            const bool text = !key->text().isEmpty() && key->text().at(0).isPrint();
            const bool caret = code == Qt::Key_Backspace || code == Qt::Key_Delete || code == Qt::Key_Left ||
                               code == Qt::Key_Right || code == Qt::Key_Home || code == Qt::Key_End;
            const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
            const bool tab = code == Qt::Key_Tab || code == Qt::Key_Backtab;
            if (plain && (text || caret) && type != QEvent::ShortcutOverride) {
                ToEdit(key);
                return true;
            }
            // An item the list holds current but does not show chosen (Qt makes
            // the first one current as the list takes the keyboard) is none.
            const QModelIndex item = view()->currentIndex();
            const bool chosen = item.isValid() && (item.flags() & Qt::ItemIsEnabled) &&
                                view()->selectionModel()->isSelected(item);
            if (plain && (tab || (enter && !chosen))) {
                // The list would take its current item on the override.
                if (type != QEvent::KeyPress)
                    return true;
                if (chosen)
                    TakeListItem(this, item.row());
                else
                    hidePopup();
                ToEdit(key);
                return true;
            }
        }
        return QComboBox::eventFilter(Watched, Event);
    }

private:
    // The key as the edit's own, as if the list had never had it.
    void ToEdit(const QKeyEvent* Key)
    {
        QKeyEvent copy(Key->type(), Key->key(), Key->modifiers(), Key->text(), Key->isAutoRepeat(),
                       ushort(Key->count()));
        QApplication::sendEvent(lineEdit(), &copy);
    }
    TDropReleaseKeeper* FKeeper;   // owned as a child
    TClosedListMouse* FLateMouse;  // likewise
};

class TComboPeer : public TNativePeer<TComboBox, TQtCombo> {
public:
    explicit TComboPeer(TComboBox* Control) : TNativePeer(Control, new TQtCombo)
    {
        // Added to a shown window the layout shows it only from the event
        // loop: the focus and the dropped list a table's editor asks for at
        // once would miss it, and the list's close would hand the keys on.
        FWidget->show();
        FWidget->setInsertPolicy(QComboBox::NoInsert);
        FWidget->DroppingDown = [this] {
            FListOpen = true;
            // The list takes the mouse: the press that dropped it has its
            // release there, so the capture it gave the control ends now,
            // or the next click anywhere would be the combo's.
            if (TControl* capture = GetCaptureControl())
                capture->SetMouseCapture(false);
            User([this] { FCtl->UserDropDown(); });
        };
        // Qt hides the list before it takes the choice (and may run events
        // meanwhile); the window system reports the choice first, so the
        // close-up follows the choice, or the event loop when there is none.
        FWidget->ClosingUp = [this] {
            FListOpen = false;
            if (FSyncing || FClosing)
                return;
            FClosing = true;
            QMetaObject::invokeMethod(FWidget, [this] { CloseUp(); }, Qt::QueuedConnection);
        };
        QObject::connect(FWidget, &QComboBox::activated, FWidget, [this](int Index) {
            User([this, Index] { FCtl->UserSelect(Index); });
            CloseUp();
        });
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        FWidget->HoldDropRelease = FCtl->HoldsDropRelease();
        const bool editable = FCtl->Style() != csDropDownList;
        if (FWidget->isEditable() != editable) {
            FWidget->setEditable(editable);
            if (editable) {
                QLineEdit* line = FWidget->lineEdit();
                InstallMessageBridge(line, Handle(), true);
                QObject::connect(line, &QLineEdit::textEdited, FWidget, [this](const QString& Text) {
                    User([this, Text] { FCtl->UserEdited(Text.toStdString()); });
                    ShowTypedInList();
                });
                auto selection = [this, line] {
                    const QString text = line->text();
                    const int start = CodePointsIn(text, line->hasSelectedText() ? line->selectionStart()
                                                                               : line->cursorPosition());
                    const int end = line->hasSelectedText() ? CodePointsIn(text, line->selectionEnd()) : start;
                    User([this, start, end] { FCtl->UserSelected(start, end - start); });
                };
                QObject::connect(line, &QLineEdit::cursorPositionChanged, FWidget, selection);
                QObject::connect(line, &QLineEdit::selectionChanged, FWidget, selection);
            }
        }
        // Long lists are compared only after a change of the items.
        if (!FItemsSeen || *FItemsSeen != FCtl->ItemsVersion()) {
            FItemsSeen = FCtl->ItemsVersion();
            QStringList items;
            for (int i = 0; i < FCtl->Items()->Count(); ++i)
                items << QtText(FCtl->Items()->Strings(i));
            QStringList shown;
            for (int i = 0; i < FWidget->count(); ++i)
                shown << FWidget->itemText(i);
            if (items != shown) {
                FWidget->clear();
                FWidget->addItems(items);
            }
        }
        FWidget->setCurrentIndex(FCtl->ItemIndex());
        if (editable) {
            QLineEdit* line = FWidget->lineEdit();
            const QString text = QtText(FCtl->Text());
            if (FWidget->currentText() != text)
                FWidget->setEditText(text);
            line->setMaxLength(FCtl->MaxLength() > 0 ? std::max<int>(FCtl->MaxLength(), text.size()) : 32767);
            const int start = UnitsOf(text, FCtl->SelStart());
            const int end = UnitsOf(text, FCtl->SelStart() + FCtl->SelLength());
            const bool same = line->hasSelectedText() ? line->selectionStart() == start && line->selectionEnd() == end
                                                      : start == end && line->cursorPosition() == start;
            if (!same)
                line->setSelection(start, end - start);
        }
        FWidget->setMaxVisibleItems(FCtl->DropDownCount());
        FWidget->view()->setMinimumWidth(FCtl->DroppedWidth());
        // The list opened or closed in code.
        if (!FClosing && FCtl->DroppedDown() != FListOpen) {
            FListOpen = FCtl->DroppedDown();
            if (FListOpen)
                FWidget->showPopup();
            else
                FWidget->hidePopup();
        }
        ShowTypedInList();
    }

private:
    // The open list of a drop-down shows the first item that starts with
    // the edit's text, as the user types it; none when no item does.
    void ShowTypedInList()
    {
        if (!FWidget->isEditable() || !FWidget->view()->isVisible())
            return;
        const QString text = FWidget->lineEdit()->text();
        for (int i = 0; !text.isEmpty() && i < FWidget->count(); ++i)
            if (FWidget->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                FWidget->view()->setCurrentIndex(FWidget->model()->index(i, 0));
                return;
            }
        FWidget->view()->selectionModel()->clear();
    }
    void CloseUp()
    {
        if (!FClosing)
            return;
        FClosing = false;
        User([this] { FCtl->UserCloseUp(); });
    }
    bool FListOpen = false;
    bool FClosing = false;
    std::optional<unsigned> FItemsSeen;
};

// Keeps right-button presses from the widget (after the message bridge saw them).
class TRightClickEater : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(Event)->button() == Qt::RightButton;
        default:
            return false;
        }
    }
};

class TListBoxPeer : public TNativePeer<TListBox, QListWidget> {
public:
    explicit TListBoxPeer(TListBox* Control) : TNativePeer(Control, new QListWidget)
    {
        FWidget->setFrameShape(Control->BorderStyle() != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
        // Long lines are cut at the edge, as the class library's list shows them.
        FWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The lines' area gets the mouse, not the list itself. A right click
        // chooses nothing (it only opens the popup menu).
        FWidget->viewport()->installEventFilter(new TRightClickEater(FWidget));
        InstallMessageBridge(FWidget->viewport(), Handle(), true);
        // A click chooses (even the same line again); the keys choose by moving.
        QObject::connect(FWidget, &QListWidget::clicked, FWidget, [this](const QModelIndex& Index) {
            User([this, Index] { FCtl->UserSelect(Index.row()); });
        });
        QObject::connect(FWidget, &QListWidget::currentRowChanged, FWidget, [this](int Row) {
            if (QApplication::mouseButtons() == Qt::NoButton && Row != FCtl->ItemIndex())
                User([this, Row] { FCtl->UserSelect(Row); });
        });
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        QStringList items;
        for (int i = 0; i < FCtl->Items()->Count(); ++i)
            items << QtText(FCtl->Items()->Strings(i));
        QStringList shown;
        for (int i = 0; i < FWidget->count(); ++i)
            shown << FWidget->item(i)->text();
        if (items != shown) {
            FWidget->clear();
            FWidget->addItems(items);
        }
        FWidget->setCurrentRow(FCtl->ItemIndex());
        if (FCtl->ItemIndex() < 0)
            FWidget->clearSelection();
    }
};

class TProgressBarPeer : public TNativePeer<TProgressBar, QProgressBar> {
public:
    explicit TProgressBarPeer(TProgressBar* Control) : TNativePeer(Control, new QProgressBar)
    {
        FWidget->setTextVisible(false);
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        FWidget->setRange(FCtl->Min(), FCtl->Max());
        FWidget->setValue(FCtl->Position());
    }
};

// The rich edit shows its runs with their formats; what the user types
// comes back as runs.
class TRichEditPeer : public TNativePeer<TRichEdit, QTextEdit> {
public:
    explicit TRichEditPeer(TRichEdit* Control) : TNativePeer(Control, new QTextEdit)
    {
        FWidget->setAcceptRichText(false);
        QObject::connect(FWidget, &QTextEdit::textChanged, FWidget, [this] {
            const std::vector<TRtfRun> runs = RunsOfDocument();
            const QString text = FWidget->toPlainText();
            const int cursor = FWidget->textCursor().position();
            const int caret = CodePointsIn(text, cursor) + int(text.left(cursor).count(QChar::ParagraphSeparator)) +
                              int(text.left(cursor).count('\n'));
            User([this, runs, caret] { FCtl->UserEditedRuns(runs, caret); });
        });
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        FWidget->setReadOnly(FCtl->ReadOnly());
        const std::vector<TRtfRun> runs = FCtl->Runs();
        const bool same = runs.size() == FShown.size() &&
                          std::equal(runs.begin(), runs.end(), FShown.begin(), [](const TRtfRun& A, const TRtfRun& B) {
                              return A.Text == B.Text && A.LineEnd == B.LineEnd && RtfSameFormat(A, B);
                          });
        if (same)
            return;
        FShown = runs;
        FWidget->clear();
        QTextCursor c(FWidget->document());
        for (const TRtfRun& r : runs) {
            QTextCharFormat f;
            f.setFontWeight(r.Bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.Italic);
            f.setFontUnderline(r.Underline);
            if (r.Color != clNone)
                f.setForeground(QColor(r.Color & 0xFF, (r.Color >> 8) & 0xFF, (r.Color >> 16) & 0xFF));
            if (r.HalfPoints > 0)
                f.setFontPointSize(r.HalfPoints / 2.0);
            f.setVerticalAlignment(r.Rise > 0   ? QTextCharFormat::AlignSuperScript
                                   : r.Rise < 0 ? QTextCharFormat::AlignSubScript
                                                : QTextCharFormat::AlignNormal);
            c.insertText(QtText(r.Text), f);
            if (r.LineEnd)
                c.insertBlock();
        }
    }

private:
    // The document's fragments as runs; a raised or lowered fragment keeps
    // the rise it was shown with (the default 6 half-points when new).
    std::vector<TRtfRun> RunsOfDocument() const
    {
        std::vector<TRtfRun> runs;
        for (QTextBlock block = FWidget->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat f = fragment.charFormat();
                TRtfRun r;
                r.Text = fragment.text().toStdString();
                r.Bold = f.fontWeight() >= QFont::Bold;
                r.Italic = f.fontItalic();
                r.Underline = f.fontUnderline();
                if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                    const QColor q = f.foreground().color();
                    r.Color = TColor(q.red() | (q.green() << 8) | (q.blue() << 16));
                }
                if (f.hasProperty(QTextFormat::FontPointSize))
                    r.HalfPoints = int(std::lround(f.fontPointSize() * 2));
                r.Rise = RiseOf(r, f.verticalAlignment());
                runs.push_back(r);
            }
            if (block.next().isValid()) {
                TRtfRun end;
                end.LineEnd = true;
                runs.push_back(end);
            }
        }
        return runs;
    }
    int RiseOf(const TRtfRun& Run, QTextCharFormat::VerticalAlignment Align) const
    {
        if (Align == QTextCharFormat::AlignNormal)
            return 0;
        for (const TRtfRun& shown : FShown) {
            TRtfRun raised = Run;
            raised.Rise = shown.Rise;
            if (shown.Rise != 0 && (shown.Rise > 0) == (Align == QTextCharFormat::AlignSuperScript) &&
                RtfSameFormat(raised, shown))
                return shown.Rise;
        }
        return Align == QTextCharFormat::AlignSuperScript ? 6 : -6;
    }
    std::vector<TRtfRun> FShown;
};

// A date-time edit whose calendar opens from code: as the mouse on its arrow opens it.
class TQtDateEdit : public QDateTimeEdit {
public:
    void OpenCalendar()
    {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        if (arrow.isEmpty())
            arrow = QRect(width() - 8, 0, 8, height());
        const QPointF at = arrow.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Straight to the handler: the press is no message of the control's.
        QDateTimeEdit::mousePressEvent(&press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QDateTimeEdit::mouseReleaseEvent(&release);
    }
};

// Reports the calendar's window showing and hiding.
class TShowWatcher : public QObject {
public:
    TShowWatcher(QObject* Parent, std::function<void(bool)> Changed) : QObject(Parent), FChanged(std::move(Changed)) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show || Event->type() == QEvent::Hide)
            FChanged(Event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> FChanged;
};

QDateTime QtDateTimeOf(TDateTime Value)
{
    // Whole milliseconds from the day count.
    const qint64 ms = qint64(std::llround(Value * 86400000.0));
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
}

TDateTime DateTimeOf(const QDateTime& Value)
{
    return double(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(Value)) / 86400000.0;
}

// A check box (when the picker shows one) beside a date-time edit.
class TDateTimePickerPeer : public TNativePeer<TDateTimePicker, QWidget> {
public:
    explicit TDateTimePickerPeer(TDateTimePicker* Control)
        : TNativePeer(Control, new QWidget), FCheck(new QCheckBox), FEdit(new TQtDateEdit)
    {
        auto* row = new QHBoxLayout(FWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(FCheck);
        row->addWidget(FEdit, 1);
        FEdit->setObjectName(QtText(Control->Name()) + "Edit");
        FWidget->setFocusProxy(FEdit);
        Client()->setFocusProxy(FEdit);
        InstallMessageBridge(FEdit, Handle(), true);
        QObject::connect(FEdit, &QDateTimeEdit::dateTimeChanged, FEdit, [this](const QDateTime& Value) {
            if (!FSyncing)
                User([this, Value] { FCtl->UserChanged(DateTimeOf(Value)); });
        });
        QObject::connect(FCheck, &QCheckBox::toggled, FCheck, [this](bool On) {
            FEdit->setEnabled(On);
            if (!FSyncing)
                User([this, On] { FCtl->UserChecked(On); });
        });
        PropertiesChanged();
    }
    QDateTimeEdit* Edit() const { return FEdit; }

protected:
    void Sync() override
    {
        const QSignalBlocker blockEdit(FEdit);
        const QSignalBlocker blockCheck(FCheck);
        const bool date = FCtl->Kind() == dtkDate;
        const bool calendar = date && FCtl->DateMode() == dmComboBox;
        FEdit->setDisplayFormat(date ? "yyyy/MM/dd" : "H:mm:ss");
        if (FEdit->calendarPopup() != calendar)
            FEdit->setCalendarPopup(calendar);
        if (calendar && !FWatcher) {
            // Asking for the calendar makes it; its window comes and goes.
            QWidget* popup = FEdit->calendarWidget()->window();
            FWatcher = new TShowWatcher(popup, [this](bool Shown) {
                User([this, Shown] {
                    if (Shown)
                        FCtl->UserDropDown();
                    else
                        FCtl->UserCloseUp();
                });
            });
            popup->installEventFilter(FWatcher);
        }
        FEdit->setDateTime(QtDateTimeOf(FCtl->DateTime()));
        FCheck->setVisible(FCtl->ShowCheckbox());
        FCheck->setChecked(FCtl->Checked());
        FEdit->setEnabled(FCtl->Enabled() && (!FCtl->ShowCheckbox() || FCtl->Checked()));
        if (calendar) {
            QWidget* popup = FEdit->calendarWidget()->window();
            if (FCtl->DroppedDown() && !popup->isVisible())
                FEdit->OpenCalendar();
            else if (!FCtl->DroppedDown() && popup->isVisible())
                popup->hide();
        }
    }

private:
    QCheckBox* FCheck;
    TQtDateEdit* FEdit;
    TShowWatcher* FWatcher = nullptr;
};

// Keeps the tab bar across the top of the page control's client area.
class TTabBarPlacer : public QObject {
public:
    TTabBarPlacer(QWidget* Client, QTabBar* Bar) : QObject(Bar), FBar(Bar) { Client->installEventFilter(this); }
    static void Place(QWidget* Client, QTabBar* Bar)
    {
        Bar->setGeometry(2, 0, std::max(Client->width() - 4, 1), TPageControl::TabRowHeight);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            Place(static_cast<QWidget*>(Watched), FBar);
        return false;
    }

private:
    QTabBar* FBar;
};

// A page control: its pages are child windows; a Qt tab bar above them
// shows the tabs of the pages whose tab is visible.
class TPageControlPeer : public TQtWindowPeer, public TNativeView {
public:
    explicit TPageControlPeer(TPageControl* Control) : TQtWindowPeer(Control), FCtl(Control), FBar(new QTabBar(Client()))
    {
        FBar->setObjectName(QtText(Control->Name()));
        FBar->setDrawBase(false);
        FBar->setExpanding(false);
        FBar->setFocusPolicy(Qt::NoFocus);
        new TTabBarPlacer(Client(), FBar);
        TTabBarPlacer::Place(Client(), FBar);
        QObject::connect(FBar, &QTabBar::currentChanged, FBar, [this](int Index) {
            if (FSyncing || Index < 0 || Index >= int(FTabs.size()))
                return;
            TTabSheet* page = FTabs[std::size_t(Index)];
            RunGuarded(Handle(), [this, page] { FCtl->UserSelectPage(page); });
            // Refused, or done: the bar shows the page that is active.
            if (FindControl(Handle()))
                PropertiesChanged();
        });
        FCtl->SetNativeView(this);
        PropertiesChanged();
    }
    ~TPageControlPeer() override
    {
        FSyncing = true;
        QObject::disconnect(FBar, nullptr, nullptr, nullptr);
        if (FCtl->NativeView() == this)
            FCtl->SetNativeView(nullptr);
    }
    void PropertiesChanged() override
    {
        if (FSyncing)
            return;
        FSyncing = true;
        std::vector<TTabSheet*> tabs;
        for (int i = 0; i < FCtl->PageCount(); ++i)
            if (FCtl->Pages(i)->TabVisible())
                tabs.push_back(FCtl->Pages(i));
        if (tabs != FTabs || TabTextsChanged()) {
            while (FBar->count() > 0)
                FBar->removeTab(0);
            for (TTabSheet* page : tabs)
                FBar->addTab(QtText(page->Caption()));
            FTabs = tabs;
        }
        const auto active = std::find(FTabs.begin(), FTabs.end(), FCtl->ActivePage());
        FBar->setCurrentIndex(active == FTabs.end() ? -1 : int(active - FTabs.begin()));
        FBar->setVisible(!FTabs.empty());
        FSyncing = false;
    }

private:
    bool TabTextsChanged() const
    {
        for (std::size_t i = 0; i < FTabs.size(); ++i)
            if (FBar->tabText(int(i)) != QtText(FTabs[i]->Caption()))
                return true;
        return false;
    }
    TPageControl* FCtl;
    QTabBar* FBar;
    std::vector<TTabSheet*> FTabs;
    bool FSyncing = false;
};

// A tab set: a Qt tab bar with its tabs along the bottom filling the
// client area; a click goes through the control, which may refuse it.
class TTabSetPeer : public TQtWindowPeer, public TNativeView {
public:
    explicit TTabSetPeer(TTabSet* Control) : TQtWindowPeer(Control), FCtl(Control), FBar(new QTabBar(Client()))
    {
        FBar->setObjectName(QtText(Control->Name()));
        FBar->setShape(QTabBar::RoundedSouth);
        FBar->setDrawBase(false);
        FBar->setExpanding(false);
        FBar->setFocusPolicy(Qt::NoFocus);
        FBar->setGeometry(0, 0, std::max(Client()->width(), 1), std::max(Client()->height(), 1));
        new TFill(Client(), FBar);
        QObject::connect(FBar, &QTabBar::currentChanged, FBar, [this](int Index) {
            if (FSyncing || Index < 0)
                return;
            RunGuarded(Handle(), [this, Index] { FCtl->UserSelectTab(Index); });
            if (FindControl(Handle()))
                PropertiesChanged();
        });
        FCtl->SetNativeView(this);
        PropertiesChanged();
    }
    ~TTabSetPeer() override
    {
        FSyncing = true;
        QObject::disconnect(FBar, nullptr, nullptr, nullptr);
        if (FCtl->NativeView() == this)
            FCtl->SetNativeView(nullptr);
    }
    void PropertiesChanged() override
    {
        if (FSyncing)
            return;
        FSyncing = true;
        TStringList* tabs = FCtl->Tabs();
        while (FBar->count() > tabs->Count())
            FBar->removeTab(FBar->count() - 1);
        for (int i = 0; i < tabs->Count(); ++i) {
            if (i >= FBar->count())
                FBar->addTab(QtText(tabs->Strings(i)));
            else if (FBar->tabText(i) != QtText(tabs->Strings(i)))
                FBar->setTabText(i, QtText(tabs->Strings(i)));
        }
        FBar->setCurrentIndex(FCtl->TabIndex());
        const auto rgb = [](TColor C) { return QColor(QRgb(0xFF000000u | RgbOf(C))).name(); };
        FBar->setStyleSheet(QString("QTabBar { background: %1; } QTabBar::tab:selected { background: %2; } "
                                    "QTabBar::tab:!selected { background: %3; }")
                                .arg(rgb(FCtl->BackgroundColor()), rgb(FCtl->SelectedColor()),
                                     rgb(FCtl->UnselectedColor())));
        FSyncing = false;
    }

private:
    // Keeps the bar over the whole client area.
    class TFill : public QObject {
    public:
        TFill(QWidget* Client, QTabBar* Bar) : QObject(Bar), FBar(Bar) { Client->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Event->type() == QEvent::Resize)
                FBar->setGeometry(static_cast<QWidget*>(Watched)->rect());
            return false;
        }

    private:
        QTabBar* FBar;
    };
    // The colour's red, green and blue as Qt's 0xRRGGBB.
    static unsigned RgbOf(TColor C)
    {
        const unsigned bgr = static_cast<unsigned>(ColorToRGB(C));
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }
    TTabSet* FCtl;
    QTabBar* FBar;
    bool FSyncing = false;
};

}  // namespace

QTabBar* TabBarOf(const TWinControl* Control)
{
    QWidget* client = ClientWidgetOf(Control);
    return client ? client->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

std::unique_ptr<TWindowPeer> MakeStdControlPeer(TWinControl* Control)
{
    if (auto* c = dynamic_cast<TListBox*>(Control))
        return std::make_unique<TListBoxPeer>(c);
    if (auto* c = dynamic_cast<TProgressBar*>(Control))
        return std::make_unique<TProgressBarPeer>(c);
    if (auto* c = dynamic_cast<TRichEdit*>(Control))
        return std::make_unique<TRichEditPeer>(c);
    if (auto* c = dynamic_cast<TPageControl*>(Control))
        return std::make_unique<TPageControlPeer>(c);
    if (auto* c = dynamic_cast<TTabSet*>(Control))
        return std::make_unique<TTabSetPeer>(c);
    if (auto* c = dynamic_cast<TCustomEdit*>(Control)) {
        const DWORD style = c->WindowStyle();
        if ((style & ES_MULTILINE) && (!(style & ES_AUTOHSCROLL) || c->IsMemo()))
            return std::make_unique<TMemoPeer>(c);
        return std::make_unique<TEditPeer>(c);
    }
    if (auto* c = dynamic_cast<TButton*>(Control))
        return std::make_unique<TButtonPeer>(c);
    if (auto* c = dynamic_cast<TCheckBox*>(Control))
        return std::make_unique<TCheckPeer<QCheckBox>>(c);
    if (auto* c = dynamic_cast<TRadioButton*>(Control))
        return std::make_unique<TCheckPeer<QRadioButton>>(c);
    if (auto* c = dynamic_cast<TComboBox*>(Control))
        return std::make_unique<TComboPeer>(c);
    if (auto* c = dynamic_cast<TDateTimePicker*>(Control))
        return std::make_unique<TDateTimePickerPeer>(c);
    return nullptr;
}

QWidget* NativeWidgetOf(const TWinControl* Control)
{
    QWidget* client = ClientWidgetOf(Control);
    return client ? client->focusProxy() : nullptr;
}
