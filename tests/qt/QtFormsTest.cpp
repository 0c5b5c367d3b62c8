/*
 * Builds a window with a menu, tabs and one of many controls, drives its Qt widgets as a user
 * would, and checks what comes back to the controls. The gallery's event handlers write short
 * words into one log, and Take empties it, so a check compares the events since the last Take, in
 * their order. Small helpers lead from a control to the Qt widget, action or pixels that show it.
 * Effects that need the event loop are waited for before they are checked. The later tests cover
 * accelerators, modal dialogs, focus and menu keys.
 */
#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "StdCtrls.h"

namespace qt_forms_test {

namespace {

using TLog = std::vector<std::string>;

// A main window made the way the application's are: a menu, a page control
// with a hidden tab, a panel along the bottom, a status bar, one of every
// other control.
struct TMainGallery {
    // Declared first because the members below take Form as their owner when they are initialised.
    // Deleting Form in the destructor frees them with it, so they need no delete of their own.
    TForm* Form = new TForm(nullptr);
    TMainMenu* Menu = new TMainMenu(Form);
    TMenuItem* File1 = new TMenuItem(Form);
    TMenuItem* Exit1 = new TMenuItem(Form);
    TMenuItem* Help1 = new TMenuItem(Form);
    TMenuItem* About1 = new TMenuItem(Form);
    TPageControl* Pages = new TPageControl(Form);
    TTabSheet* Sheet1 = new TTabSheet(Form);
    TTabSheet* Sheet2 = new TTabSheet(Form);
    TTabSheet* Sheet3 = new TTabSheet(Form);
    TPanel* Panel = new TPanel(Form);
    TSpeedButton* Speed = new TSpeedButton(Form);
    TStatusBar* Status = new TStatusBar(Form);
    TLabel* Label = new TLabel(Form);
    TEdit* Edit = new TEdit(Form);
    TComboBox* Combo = new TComboBox(Form);
    TGroupBox* Group = new TGroupBox(Form);
    TRadioButton* Radio1 = new TRadioButton(Form);
    TRadioButton* Radio2 = new TRadioButton(Form);
    TCheckBox* Check = new TCheckBox(Form);
    TBevel* Bevel = new TBevel(Form);
    TImage* Image = new TImage(Form);
    TListBox* List = new TListBox(Form);
    TProgressBar* Progress = new TProgressBar(Form);
    TRichEdit* Rich = new TRichEdit(Form);
    TButton* Ok = new TButton(Form);
    TPopupMenu* Popup = new TPopupMenu(Form);
    TMenuItem* D1 = new TMenuItem(Form);
    // The handlers capture this and write here. The destructor's body deletes Form before members
    // are destroyed, so the log is still alive for a handler that runs during teardown.
    TLog Log;

    TMainGallery()
    {
        Form->SetCaption("部品一覧");
        Form->SetBounds(60, 60, 640, 480);
        File1->SetCaption("ファイル(&F)");
        Exit1->SetCaption("終了(&Q)");
        // The name becomes the object name of the Qt action, which is what FindAction looks for.
        // File1 and Help1 are not looked up that way and get no name.
        Exit1->SetName("Exit1");
        Help1->SetCaption("ヘルプ(&H)");
        About1->SetCaption("バージョン情報(&A)");
        About1->SetName("About1");
        Menu->Items()->Add(File1);
        File1->Add(Exit1);
        Menu->Items()->Add(Help1);
        Help1->Add(About1);
        Form->SetMenu(Menu);
        Exit1->OnClick = [this](TObject*) { Log.push_back("exit"); };
        About1->OnClick = [this](TObject*) { Log.push_back("about"); };

        Status->SetParent(Form);
        Status->SetSimplePanel(true);
        Status->SetSimpleText("準備完了");
        Panel->SetParent(Form);
        Panel->SetHeight(48);
        Panel->SetAlign(alBottom);
        Panel->SetCaption("手順");
        Panel->SetAlignment(taLeftJustify);
        Speed->SetParent(Panel);
        Speed->SetBounds(560, 8, 32, 32);
        Speed->SetCaption("&N");
        Speed->SetFlat(true);
        Speed->OnClick = [this](TObject*) { Log.push_back("speed"); };
        Pages->SetParent(Form);
        // The page control fills what the status bar and the bottom panel leave free of the client
        // area.
        Pages->SetAlign(alClient);
        Sheet1->SetCaption("顧客情報");
        Sheet2->SetCaption("住宅情報");
        Sheet3->SetCaption("隠し");
        for (TTabSheet* s : {Sheet1, Sheet2, Sheet3})
            s->SetPageControl(Pages);
        // A hidden tab leaves two of the three on the tab bar, so the bar's index counts shown
        // tabs and not sheets.
        Sheet3->SetTabVisible(false);
        Pages->OnChange = [this](TObject*) { Log.push_back("page change"); };
        Sheet2->OnShow = [this](TObject*) { Log.push_back("sheet2 show"); };

        // The parent is set before the bounds, since the bounds are measured in the parent's
        // client area: the radio buttons' positions count from Group and not from Sheet1.
        auto place = [](TControl* C, TWinControl* P, int L, int T, int W, int H) {
            C->SetParent(P);
            C->SetBounds(L, T, W, H);
        };
        place(Label, Sheet1, 12, 12, 80, 17);
        Label->SetCaption("お客様名");
        Label->Font()->SetColor(clNavy);
        place(Edit, Sheet1, 100, 8, 160, 21);
        place(Combo, Sheet1, 100, 36, 160, 21);
        Combo->SetStyle(csDropDownList);
        for (const char* s : {"50Hz", "60Hz"})
            Combo->Items()->Add(s);
        Combo->SetItemIndex(0);
        place(Group, Sheet1, 12, 68, 250, 70);
        Group->SetCaption("換気方式");
        place(Radio1, Group, 12, 20, 100, 17);
        Radio1->SetCaption("第一種");
        Radio1->SetChecked(true);
        place(Radio2, Group, 120, 20, 100, 17);
        Radio2->SetCaption("第三種");
        place(Check, Group, 12, 44, 150, 17);
        Check->SetCaption("&S スイッチ付");
        // The state is read when the click arrives, so the entry tells the state after the change:
        // the first click on the unchecked box logs "check on".
        Check->OnClick = [this](TObject*) { Log.push_back(std::string("check ") + (Check->Checked() ? "on" : "off")); };
        place(Bevel, Sheet1, 12, 146, 250, 2);
        Bevel->SetShape(bsTopLine);
        place(Image, Sheet1, 280, 8, 64, 64);
        TBitmap picture(16, 16);
        picture.Canvas()->Brush()->SetColor(clRed);
        picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
        Image->Picture()->Assign(&picture);
        // Stretching turns the 16 by 16 red bitmap into 64 by 64, or 4096 pixels, which is what
        // the ink count on the parent is measured against.
        Image->SetStretch(true);
        place(List, Sheet1, 360, 8, 240, 90);
        for (const char* s : {"一行目", "二行目", "三行目", "四行目", "五行目"})
            List->Items()->Add(s);
        List->OnClick = [this](TObject*) { Log.push_back("list " + std::to_string(List->ItemIndex())); };
        place(Progress, Sheet1, 12, 156, 250, 16);
        Progress->SetPosition(40);
        place(Rich, Sheet1, 280, 110, 320, 80);
        Rich->SetText("メイン画面\r\n二行目");
        place(Ok, Sheet1, 12, 200, 90, 25);
        Ok->SetCaption("実行(&O)");
        Ok->OnClick = [this](TObject*) { Log.push_back("ok"); };

        D1->SetCaption("行を削除する(&D)");
        D1->SetName("D1");
        Popup->Items()->Add(D1);
        D1->OnClick = [this](TObject*) { Log.push_back("d1"); };
        List->SetPopupMenu(Popup);
    }
    ~TMainGallery() { delete Form; }

    // Swapping with an empty log hands over the entries and clears them in one step, so an event
    // is not compared twice. An empty result means nothing has fired since the last call.
    TLog Take()
    {
        TLog out;
        out.swap(Log);
        return out;
    }
};

template <class T>
T* Native(TWinControl* C)
{
    // The cast gives null when the widget is of another class, so a wrong kind of native widget
    // shows up as a null pointer in the caller.
    return qobject_cast<T*>(NativeWidgetOf(C));
}

QAction* FindAction(QWidget* Root, const QString& Name)
{
    // findChildren searches the whole tree below Root, so actions inside submenus are found as
    // well. A name that is not there gives null.
    for (QAction* a : Root->findChildren<QAction*>())
        if (a->objectName() == Name)
            return a;
    return nullptr;
}

// Pixels of the control's area on its parent's back buffer that differ from Background.
int InkPixels(TControl* C, TColor Background)
{
    const QImage& buffer = QtPeerOf(C->Parent())->BackBuffer();
    // The colour is rebuilt from its parts because the two formats order the bytes differently:
    // pure red is 0x0000FF as a TColor and 0xFF0000 in a QRgb. ColorToRGB first turns system
    // colours such as clBtnFace into real ones. The mask drops the alpha byte, which would
    // otherwise make equal colours differ.
    const QRgb bg = QColor(GetRValue(ColorToRGB(Background)), GetGValue(ColorToRGB(Background)),
                           GetBValue(ColorToRGB(Background)))
                        .rgb() & 0xFFFFFF;
    int ink = 0;
    // The loops stop at the buffer's edge, so a control reaching past it is counted only as far as
    // there are pixels to read.
    for (int y = C->Top(); y < C->Top() + C->Height() && y < buffer.height(); ++y)
        for (int x = C->Left(); x < C->Left() + C->Width() && x < buffer.width(); ++x)
            if ((buffer.pixel(x, y) & 0xFFFFFF) != bg)
                ++ink;
    return ink;
}

}  // namespace

class QtForms : public QtHostTest {};

TEST_F(QtForms, MainWindowGalleryShowsEveryControlAndTheirEventsArrive)
{
    TMainGallery g;
    ShowActive(g.Form);
    QWidget* window = WindowWidgetOf(g.Form);

    // The menu bar sits above the client area.
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), "ファイル(&F)");
    EXPECT_EQ(ClientOf(g.Form)->y(), GetSystemMetrics(SM_CYMENU));
    // The form is 480 high and the menu bar is taken from that height, with nothing taken off for
    // a frame.
    EXPECT_EQ(g.Form->ClientHeight(), 480 - GetSystemMetrics(SM_CYMENU));
    QAction* exit = FindAction(bar, "Exit1");
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_EQ(g.Take(), TLog{"exit"});
    g.About1->SetEnabled(false);
    // The menu's change may reach Qt later, so the action is looked up afresh on each try instead
    // of holding on to a pointer from before the change.
    ASSERT_TRUE(WaitFor([&] {
        QAction* about = FindAction(bar, "About1");
        return about && !about->isEnabled();
    }));

    // Tabs: the hidden page has none; a user's choice fires OnChange and the page's OnShow.
    QTabBar* tabs = TabBarOf(g.Pages);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "住宅情報");
    EXPECT_EQ(g.Sheet1->Top(), TPageControl::TabRowHeight + 2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(WaitFor([&] { return g.Pages->ActivePage() == g.Sheet2; }));
    // The sheet's OnShow comes before the page control's OnChange, and the single comparison
    // checks both the order and that neither fires twice.
    EXPECT_EQ(g.Take(), (TLog{"sheet2 show", "page change"}));
    // Sheet2 is the active page at this point, so this also covers hiding the page on show. The
    // empty log below covers this step and the SetActivePage call together.
    g.Sheet2->SetTabVisible(false);   // code: the bar follows, no events
    EXPECT_EQ(tabs->count(), 1);
    g.Pages->SetActivePage(g.Sheet1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(g.Take().empty());

    // Windowless controls paint on their parent: the label's text and the image show.
    QApplication::processEvents();
    // Text covers few pixels and its shape depends on the font, so a low bound of 20 is enough to
    // tell drawn from blank.
    ASSERT_TRUE(WaitFor([&] { return InkPixels(g.Label, clBtnFace) > 20; }));
    // At least half of the 4096 pixels must differ, that is more than 2048, which a frame or a few
    // stray pixels could not reach.
    EXPECT_GT(InkPixels(g.Image, clBtnFace), 64 * 64 / 2);

    // List box: a click chooses and clicks; code does not.
    auto* list = Native<QListWidget>(g.List);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 5);
    // Selecting row 1 by code must log nothing. An entry from it would show up beside "list 3" in
    // the comparison below.
    g.List->SetItemIndex(1);
    EXPECT_EQ(list->currentRow(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    ASSERT_TRUE(WaitFor([&] { return !g.Log.empty(); }));
    EXPECT_EQ(g.Take(), TLog{"list 3"});

    // The rest of the native widgets show the controls' state.
    EXPECT_EQ(Native<QProgressBar>(g.Progress)->value(), 40);
    // One step adds the default of 10, taking the bar from 40 to 50.
    g.Progress->StepIt();
    EXPECT_EQ(Native<QProgressBar>(g.Progress)->value(), 50);
    auto* rich = Native<QTextEdit>(g.Rich);   // a rich text widget, showing the formats
    ASSERT_NE(rich, nullptr);
    // Lines are parted by CR LF in the control and by a single LF in Qt's plain text, so the
    // expected string differs from the one set.
    EXPECT_EQ(rich->toPlainText(), "メイン画面\n二行目");
    g.Rich->Lines()->SetStrings(1, "変更");
    EXPECT_EQ(rich->toPlainText(), "メイン画面\n変更");

    // The speed button on the panel clicks through the panel's window.
    QWidget* panel = ClientOf(g.Panel);
    // The button has no window, so the click goes to the panel. It covers 560 to 591 across and 8
    // to 39 down, and (570, 20) lies inside.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(570, 20));
    ASSERT_TRUE(WaitFor([&] { return !g.Log.empty(); }));
    EXPECT_EQ(g.Take(), TLog{"speed"});

    // A right click on the list opens its popup menu as a Qt menu.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions()[0]->text(), "行を削除する(&D)");
    popup->actions()[0]->trigger();
    popup->close();
    EXPECT_EQ(g.Take(), TLog{"d1"});
    EXPECT_EQ(list->currentRow(), 3);   // the right click chose nothing

    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(dir);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/main_gallery.png"));
}

// The edit has the focus and receives the keys, so each accelerator has to be passed on to another
// control: Alt+O to the button captioned "実行(&O)" and Alt+S to the check box.
TEST_F(QtForms, AltLetterReachesTheControlOfThatAccelerator)
{
    TMainGallery g;
    ShowActive(g.Form);
    auto* edit = Native<QLineEdit>(g.Edit);
    g.Edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return !g.Log.empty(); }));
    // Pending events run before the log is taken, so a second click from the same key would appear
    // as an extra entry.
    QApplication::processEvents();
    EXPECT_EQ(g.Take(), TLog{"ok"});
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return !g.Log.empty(); }));
    QApplication::processEvents();
    EXPECT_EQ(g.Take(), TLog{"check on"});
    EXPECT_TRUE(g.Check->Checked());
}

TEST_F(QtForms, AModalDialogDisablesItsOwnerAndAGreyedCloseKeepsItOpen)
{
    TMainGallery g;
    ShowActive(g.Form);
    int activations = 0;
    // Set after ShowActive, so the window's first activation is not counted and a count of 1 or
    // more means it came back after the dialog.
    g.Form->OnActivate = [&](TObject*) { ++activations; };

    TForm dialog(nullptr);
    dialog.SetCaption("損失風量計算中");
    dialog.SetBorderStyle(bsDialog);
    dialog.SetPosition(poScreenCenter);
    dialog.SetClientWidth(319);
    dialog.SetClientHeight(90);
    TButton* close = new TButton(&dialog);
    close->SetParent(&dialog);
    close->SetModalResult(mrCancel);
    // The three flags start at the opposite of what is expected, so the test fails if the timer's
    // code never runs.
    bool ownerDisabled = false;
    bool closeButtonShown = true;
    bool stillShown = false;
    dialog.OnShow = [&](TObject*) {
        EnableMenuItem(GetSystemMenu(dialog.Handle(), false), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        // ShowModal blocks, so the checks run from timers inside its loop. The first looks at the
        // state and tries to close the window; the second, 50 ms later, sees whether the dialog is
        // still up and then clicks the button, which ends ShowModal.
        QTimer::singleShot(50, [&] {
            QWidget* w = WindowWidgetOf(&dialog);
            ownerDisabled = !WindowWidgetOf(g.Form)->isEnabled();
            closeButtonShown = w->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            w->close();   // the title bar's close: refused
            QTimer::singleShot(50, [&] {
                stillShown = dialog.Visible();
                close->Click();
            });
        });
    };
    // Closing a modal form also yields mrCancel, so this result alone does not tell a refused
    // close from an accepted one. The stillShown flag does.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_FALSE(closeButtonShown);
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(WindowWidgetOf(g.Form)->isEnabled());
    EXPECT_TRUE(WindowWidgetOf(&dialog)->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_GE(activations, 1);   // the owner is active again
    EXPECT_TRUE(g.Form->Active());
}

TEST_F(QtForms, FocusLeavesAControlOnlyForAnotherOneNotForItsDroppedList)
{
    TMainGallery g;
    ShowActive(g.Form);
    g.Combo->OnExit = [&](TObject*) { g.Log.push_back("combo exit"); };
    g.Combo->OnDropDown = [&](TObject*) { g.Log.push_back("combo drop"); };
    g.Edit->OnEnter = [&](TObject*) { g.Log.push_back("edit enter"); };
    g.Radio2->OnEnter = [&](TObject*) { g.Log.push_back("radio2 enter"); };
    g.Radio2->OnClick = [&](TObject*) { g.Log.push_back("radio2 click"); };
    auto* combo = Native<QComboBox>(g.Combo);
    auto* edit = Native<QLineEdit>(g.Edit);
    ASSERT_TRUE(combo && edit);
    g.Combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return combo->hasFocus(); }));
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return g.Edit->Focused(); }));
    QApplication::processEvents();
    EXPECT_EQ(g.Take(), (TLog{"combo exit", "edit enter"}));

    // The dropped list takes neither the focus nor the form's activation.
    g.Combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return combo->hasFocus(); }));
    // Drops what the move of the focus may have logged, so the next comparison holds just what the
    // dropped list causes.
    g.Take();
    int activations = 0;
    // Despite its name the variable counts deactivations here, and it has to stay 0 while the list
    // is open.
    g.Form->OnDeactivate = [&](TObject*) { ++activations; };
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    QApplication::processEvents();
    EXPECT_TRUE(g.Combo->Focused());
    EXPECT_TRUE(g.Form->Active());
    EXPECT_EQ(activations, 0);
    // The key goes to the view because the open list is what handles Escape; closing it this way
    // keeps the combo's focus.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !combo->view()->isVisible(); }));
    QApplication::processEvents();
    // A "combo exit" beside "combo drop" would mean that opening or closing the list had been
    // taken for a loss of focus.
    EXPECT_EQ(g.Take(), TLog{"combo drop"});

    // A click on a radio button takes the focus from the combo (still
    // focused after its list closed), then checks the button.
    ShowActive(g.Form);
    auto* radio = Native<QRadioButton>(g.Radio2);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return g.Radio2->Checked(); }));
    QApplication::processEvents();
    // The order matters to handlers that read the field being left: the combo's OnExit runs before
    // the radio button's OnEnter, and OnClick comes last.
    EXPECT_EQ(g.Take(), (TLog{"combo exit", "radio2 enter", "radio2 click"}));
}

TEST_F(QtForms, AltAndTheMenusLetterOpensItAndKeysChooseAnItem)
{
    TMainGallery g;
    ShowActive(g.Form);
    auto* edit = Native<QLineEdit>(g.Edit);
    g.Edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_H, Qt::AltModifier);
    // The opened menu is found as Qt's active popup, and the title checked next tells which of the
    // two top menus it is.
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(menu->title(), "ヘルプ(&H)");
    // Inside an open menu the letter works without Alt, so a plain A picks "バージョン情報(&A)" and runs
    // its OnClick.
    QTest::keyClick(menu, Qt::Key_A);
    ASSERT_TRUE(WaitFor([&] { return !g.Log.empty(); }));
    EXPECT_EQ(g.Take(), TLog{"about"});
}

}  // namespace qt_forms_test
