// A form's frame under Qt: title, border and icons, the menu bar; popup menus.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "Forms.h"
#include "Menus.h"
#include "QtMenus.h"
#include "QtPeer.h"

namespace {

// The keys follow a tab, which Qt draws in the menu's shortcut column without registering a
// shortcut: "&Open" with Ctrl+O becomes "&Open\tCtrl+O".
QString MenuText(const TMenuItem* Item)
{
    // "&" marks the accelerator in both worlds.
    QString text = QString::fromStdString(Item->Caption());
    const std::string keys = ShortCutToText(Item->ShortCut());
    if (!keys.empty())
        text += "\t" + QString::fromStdString(keys);
    return text;
}

// Copies the visible children of Parent into a QMenu or QMenuBar, calling itself for items that
// have children. What it creates belongs to Target, so a submenu takes its whole branch with it
// when deleted.
template <class TTarget>
void FillItems(TTarget* Target, TMenu* Menu, TMenuItem* Parent)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (!item->Visible())
            continue;
        if (item->IsLine()) {
            // Lines become separators only inside a menu; on a menu bar they are dropped.
            if constexpr (std::is_same_v<TTarget, QMenu>)
                Target->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            auto* sub = new QMenu(MenuText(item), Target);
            // The property marks what was built here, so that SyncFrame's rebuild can delete it
            // and leave the bar's own child widgets alone.
            sub->setProperty("wendolaxMenu", true);
            sub->setObjectName(QString::fromStdString(item->Name()));
            sub->setEnabled(item->Enabled());
            FillItems(sub, Menu, item);
            Target->addMenu(sub);
            continue;
        }
        auto* action = new QAction(MenuText(item), Target);
        action->setProperty("wendolaxMenu", true);
        action->setObjectName(QString::fromStdString(item->Name()));
        action->setEnabled(item->Enabled());
        // A plain unchecked item stays non-checkable, because Qt would toggle the mark of a
        // checkable action by itself on a click.
        action->setCheckable(item->Checked() || item->RadioItem());
        action->setChecked(item->Checked());
        // Shortcuts reach the items through the form's key handling, not Qt's.
        QObject::connect(action, &QAction::triggered, Target, [Menu, item] {
            // The action holds bare pointers and may be triggered after the item has left the
            // menu, so Holds is asked before item is touched.
            if (TMenu::Holds(Menu, item))
                RunGuarded(nullptr, [item] { item->Click(); });
        });
        Target->addAction(action);
    }
}

// Returns at once while the menu stays open. The popup has no parent, so WA_DeleteOnClose is what
// frees it and its actions.
void ShowQtPopup(TPopupMenu* Menu, TPoint ScreenPoint)
{
    auto* popup = new QMenu;
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QString::fromStdString(Menu->Name()));
    FillItems(popup, Menu, Menu->Items());
    popup->popup(QPoint(ScreenPoint.X, ScreenPoint.Y));
}

// The modal menu of TrackPopup: each action carries its item's id.
int ExecQtPopup(TPopupMenu* Menu, TPoint ScreenPoint)
{
    QMenu popup;
    popup.setObjectName(QString::fromStdString(Menu->Name()));
    TMenuItem* root = Menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible())
            continue;
        if (item->IsLine()) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(MenuText(item));
        action->setEnabled(item->Enabled());
        // The id is the item's position plus one, with hidden items and lines counted. If item 0
        // is hidden and item 1 is a line, item 2 gets id 3; 0 is left to mean that nothing was
        // chosen.
        action->setData(i + 1);
    }
    QAction* chosen = popup.exec(QPoint(ScreenPoint.X, ScreenPoint.Y));
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

void FillQtMenu(QMenu* Target, TMenu* Menu, TMenuItem* Parent)
{
    FillItems(Target, Menu, Parent);
}

void InstallQtPopupMenus(bool Install)
{
    TPopupMenu::DefaultShow() = Install ? ShowQtPopup : nullptr;
    TPopupMenu::ModalPopup() = Install ? ExecQtPopup : nullptr;
}

// False for a null control and for one that is not a form.
bool FixedSizeForm(const TWinControl* Control)
{
    auto* form = dynamic_cast<const TCustomForm*>(Control);
    if (!form)
        return false;
    const TFormBorderStyle bs = form->BorderStyle();
    return bs == bsDialog || bs == bsSingle || bs == bsToolWindow;
}

void TQtWindowPeer::ApplyWindowState()
{
    auto* form = dynamic_cast<TCustomForm*>(FControl);
    if (!form || !FWindow || !FTopLevel)
        return;
    // Only these bits are compared and replaced. A maximized window that is also active has two
    // bits set, yet matches a wanted Maximized, and WindowActive survives the change below.
    constexpr Qt::WindowStates sizes = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const Qt::WindowStates want = form->WindowState() == wsMaximized   ? Qt::WindowMaximized
                                  : form->WindowState() == wsMinimized ? Qt::WindowMinimized
                                                                       : Qt::WindowNoState;
    const Qt::WindowStates now = FWindow->windowState();
    if ((now & sizes) == want)
        return;
    FWindow->setWindowState((now & ~sizes) | want);
    // Back from the task bar: a window manager gives the window back when
    // it is activated, as the desktop's own restore does.
    if ((now & Qt::WindowMinimized) && !(want & Qt::WindowMinimized) && FWindow->isVisible()) {
        FWindow->raise();
        FWindow->activateWindow();
    }
}

// Brings the window in line with the form: title, flags, size limits and menu bar, then the
// layout. It runs again on each OnFrameChanged, so every step must also undo what an earlier
// border style or menu left behind.
void TQtWindowPeer::SyncFrame()
{
    auto* form = dynamic_cast<TCustomForm*>(FControl);
    if (!form || !FWindow || !FTopLevel)
        return;
    form->OnFrameChanged = [this](TCustomForm*) { SyncFrame(); };
    form->OnWindowStateSet = [this](TCustomForm*) { ApplyWindowState(); };
    FWindow->setWindowTitle(QString::fromStdString(form->Caption()));

    const TFormBorderStyle bs = form->BorderStyle();
    const TBorderIcons icons = form->BorderIcons();
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (bs == bsNone) {
        flags = Qt::Window | Qt::FramelessWindowHint;
    } else {
        if (bs == bsDialog)
            flags |= Qt::Dialog;
        if (bs == bsToolWindow || bs == bsSizeToolWin)
            flags |= Qt::Tool;
        // Without biSystemMenu the title bar gets no buttons at all. With it, bsSingle can have a
        // minimize button but no maximize button, and bsDialog just the close button.
        if (icons.Contains(biSystemMenu)) {
            flags |= Qt::WindowSystemMenuHint;
            if (form->SystemCloseEnabled())
                flags |= Qt::WindowCloseButtonHint;
            if (bs == bsSizeable || bs == bsSingle) {
                if (icons.Contains(biMinimize))
                    flags |= Qt::WindowMinimizeButtonHint;
                if (icons.Contains(biMaximize) && bs == bsSizeable)
                    flags |= Qt::WindowMaximizeButtonHint;
            }
        }
        if (FixedSizeForm(form))
            flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    if (FWindow->windowFlags() != flags) {
        // setWindowFlags hides the window, so its visibility is noted first and restored after.
        // The comparison above avoids that flicker when nothing changed.
        const bool visible = FWindow->isVisible();
        FWindow->setWindowFlags(flags);
        if (visible)
            FWindow->show();
    }
    if (FixedSizeForm(form))
        FWindow->setFixedSize(std::max(form->Width(), 1), std::max(form->Height(), 1));
    else {
        // Lifts the limits of an earlier setFixedSize, or a form that turned from fixed to
        // sizeable would stay locked at its old size.
        FWindow->setMinimumSize(0, 0);
        FWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    TMainMenu* menu = form->Menu();
    if (!menu) {
        delete FMenuBar;
        FMenuBar = nullptr;
    } else {
        auto* bar = qobject_cast<QMenuBar*>(FMenuBar);
        if (!bar) {
            bar = new QMenuBar(FWindow);
            bar->setNativeMenuBar(false);
            bar->setObjectName("MenuBar");
            FMenuBar = bar;
        }
        // Looks up the bar and the menu again on each run, since a delayed call may come after
        // either has been taken away.
        auto rebuild = [this, form] {
            auto* b = qobject_cast<QMenuBar*>(FMenuBar);
            if (!b || !form->Menu())
                return;
            b->clear();
            // The menus and actions of the last build go with it.
            const QObjectList children = b->children();
            // Walks a copy of the child list, because each delete alters the bar's own list.
            // Deeper submenus and actions go with their parents.
            for (QObject* child : children)
                if (child->property("wendolaxMenu").toBool())
                    delete child;
            FillItems(b, form->Menu(), form->Menu()->Items());
        };
        // Rebuilt after the event at hand: an item's OnClick may change the menu.
        menu->OnMenuChanged = [this, rebuild](TMenu*) {
            // With FWindow as context, Qt drops the pending call if the window is destroyed first.
            if (FWindow)
                QTimer::singleShot(0, FWindow, rebuild);
        };
        rebuild();
        bar->show();
    }
    Layout();
}
