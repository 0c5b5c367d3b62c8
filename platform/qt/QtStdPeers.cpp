#include "QtStdPeers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "StdCtrls.h"

namespace {

QString Q(const std::string& S)
{
    return QString::fromStdString(S);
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
        FWidget->setObjectName(Q(Control->Name()));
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
        QObject::connect(FWidget, &QLineEdit::textEdited, FWidget, [this](const QString& Text) {
            User([this, Text] { FCtl->UserEdited(Text.toStdString(), FWidget->cursorPosition()); });
        });
        // The caret and selection of the widget are the control's: a key
        // replaced in OnKeyPress is typed there.
        auto selection = [this] {
            User([this] {
                const bool sel = FWidget->hasSelectedText();
                FCtl->SetSelStart(sel ? FWidget->selectionStart() : FWidget->cursorPosition());
                FCtl->SetSelLength(sel ? int(FWidget->selectedText().size()) : 0);
            });
        };
        QObject::connect(FWidget, &QLineEdit::cursorPositionChanged, FWidget, selection);
        QObject::connect(FWidget, &QLineEdit::selectionChanged, FWidget, selection);
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        const QString text = Q(FCtl->Text());
        // Qt cuts the text to the limit; the control keeps text set in code.
        const int limit = FCtl->MaxLength() > 0 ? std::max<int>(FCtl->MaxLength(), text.size()) : 32767;
        FWidget->setMaxLength(limit);
        if (FWidget->text() != text)
            FWidget->setText(text);
        FWidget->setReadOnly(FCtl->ReadOnly());
        FWidget->setAttribute(Qt::WA_InputMethodEnabled, !FCtl->ImeDisabled());
        const char mask = FCtl->PasswordChar();
        FWidget->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
        const QString sheet = mask ? QString("QLineEdit { lineedit-password-character: %1; }").arg(int(Byte(mask))) : QString();
        if (FWidget->styleSheet() != sheet)
            FWidget->setStyleSheet(sheet);
        if (FCtl->SelLength() > 0)
            FWidget->setSelection(FCtl->SelStart(), FCtl->SelLength());
        else
            FWidget->setCursorPosition(FCtl->SelStart());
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
        FWidget->setText(Q(FCtl->Caption()));
        FWidget->setDefault(FCtl->Default());
    }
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
        this->PropertiesChanged();
    }

protected:
    void Sync() override
    {
        this->FWidget->setText(Q(this->FCtl->Caption()));
        this->FWidget->setChecked(this->FCtl->Checked());
    }
};

// Tells the control when its list drops down and closes up.
class TQtCombo : public QComboBox {
public:
    std::function<void()> DroppingDown;
    std::function<void()> ClosedUp;
    void showPopup() override
    {
        if (DroppingDown)
            DroppingDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (ClosedUp)
            ClosedUp();
    }
};

class TComboPeer : public TNativePeer<TComboBox, TQtCombo> {
public:
    explicit TComboPeer(TComboBox* Control) : TNativePeer(Control, new TQtCombo)
    {
        FWidget->setInsertPolicy(QComboBox::NoInsert);
        FWidget->DroppingDown = [this] { User([this] { FCtl->UserDropDown(); }); };
        FWidget->ClosedUp = [this] { User([this] { FCtl->UserCloseUp(); }); };
        QObject::connect(FWidget, &QComboBox::activated, FWidget, [this](int Index) {
            User([this, Index] { FCtl->UserSelect(Index); });
        });
        PropertiesChanged();
    }

protected:
    void Sync() override
    {
        const bool editable = FCtl->Style() != csDropDownList;
        if (FWidget->isEditable() != editable) {
            FWidget->setEditable(editable);
            if (editable) {
                InstallMessageBridge(FWidget->lineEdit(), Handle(), true);
                QObject::connect(FWidget->lineEdit(), &QLineEdit::textEdited, FWidget, [this](const QString& Text) {
                    User([this, Text] { FCtl->UserEdited(Text.toStdString()); });
                });
            }
        }
        QStringList items;
        for (int i = 0; i < FCtl->Items()->Count(); ++i)
            items << Q(FCtl->Items()->Strings(i));
        QStringList shown;
        for (int i = 0; i < FWidget->count(); ++i)
            shown << FWidget->itemText(i);
        if (items != shown) {
            FWidget->clear();
            FWidget->addItems(items);
        }
        FWidget->setCurrentIndex(FCtl->ItemIndex());
        if (editable && FWidget->currentText() != Q(FCtl->Text()))
            FWidget->setEditText(Q(FCtl->Text()));
        FWidget->setMaxVisibleItems(FCtl->DropDownCount());
        FWidget->view()->setMinimumWidth(FCtl->DroppedWidth());
    }
};

}  // namespace

std::unique_ptr<TWindowPeer> MakeStdControlPeer(TWinControl* Control)
{
    if (auto* c = dynamic_cast<TCustomEdit*>(Control))
        return std::make_unique<TEditPeer>(c);
    if (auto* c = dynamic_cast<TButton*>(Control))
        return std::make_unique<TButtonPeer>(c);
    if (auto* c = dynamic_cast<TCheckBox*>(Control))
        return std::make_unique<TCheckPeer<QCheckBox>>(c);
    if (auto* c = dynamic_cast<TRadioButton*>(Control))
        return std::make_unique<TCheckPeer<QRadioButton>>(c);
    if (auto* c = dynamic_cast<TComboBox*>(Control))
        return std::make_unique<TComboPeer>(c);
    return nullptr;
}

QWidget* NativeWidgetOf(const TWinControl* Control)
{
    QWidget* client = ClientWidgetOf(Control);
    return client ? client->focusProxy() : nullptr;
}
