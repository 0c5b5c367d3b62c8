// The Qt services: message boxes with the captions a Japanese desktop shows,
// file and folder dialogs, the clipboard, the launcher, modal forms and cursors.
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <memory>

#include "Clipbrd.h"
#include "QtServices.h"
#include "QtTestUtil.h"
#include "vcl/TempFolder.h"

namespace qt_services_test {

namespace {
// Checks the services in two ways: by building a dialog from a request and reading its widgets,
// and by running the blocking call while a queued callback plays the user. For the second way
// WhenModal must come before the call that blocks, since its callback runs in that call's own
// event loop. Tests that install a service of their own put another back at the end, because the
// local object dies with the test. The remaining tests compare the clipboard, modal forms, the
// cursor and the tick count with what Qt or the clock reports.
std::vector<std::string> Captions(QMessageBox& Box)
{
    std::vector<std::string> out;
    for (QAbstractButton* b : Box.buttons())
        out.push_back(b->text().toStdString());
    return out;
}

// Runs F once the next modal window is up.
void WhenModal(std::function<void(QWidget*)> F)
{
    // The timer cannot fire until an event loop runs, which is the one inside the blocking call
    // that follows. F is captured by copy because WhenModal has returned by then.
    QTimer::singleShot(0, [F] {
        // A failed ASSERT leaves only this lambda, so F never gets a null widget.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
        F(QApplication::activeModalWidget());
    });
}
}  // namespace

using QtServices = QtHostTest;

TEST_F(QtServices, MessageBoxesHaveTheStylesButtonsIconAndDefault)
{
    using V = std::vector<std::string>;
    // Default follows the MB_DEFBUTTON flag, the first button if there is none. Escape is the
    // cancel button, or the only button of a plain OK box; Yes/No and Abort/Retry/Ignore have
    // neither, so Escape has nothing to press.
    struct {
        UINT Flags;
        V Buttons;
        std::string Default;
        std::string Escape;   // "" = none
        QMessageBox::Icon Icon;
    } cases[] = {
        {MB_OK, {"OK"}, "OK", "OK", QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONQUESTION, {"OK", "キャンセル"}, "OK", "キャンセル", QMessageBox::Question},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {"はい", "いいえ"}, "いいえ", "", QMessageBox::Question},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, {"はい", "いいえ", "キャンセル"}, "キャンセル", "キャンセル",
         QMessageBox::Warning},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP | MB_DEFBUTTON2, {"中止", "再試行", "無視"}, "再試行", "", QMessageBox::Critical},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, {"再試行", "キャンセル"}, "再試行", "キャンセル", QMessageBox::Information},
    };
    for (const auto& c : cases) {
        TMessageBoxRequest request;
        request.Text = "保存しますか？";
        request.Caption = "確認";
        request.Flags = c.Flags;
        auto box = NewMessageBox(request, nullptr);
        // Names the flags in every failure below, since all the cases share the same lines.
        SCOPED_TRACE(c.Flags);
        EXPECT_EQ(Captions(*box), c.Buttons);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text().toStdString(), c.Default);
        // No escape button is turned into an empty string, so both kinds of case go through one
        // comparison.
        EXPECT_EQ(box->escapeButton() ? box->escapeButton()->text().toStdString() : "", c.Escape);
        EXPECT_EQ(box->icon(), c.Icon);
        EXPECT_EQ(box->windowTitle().toStdString(), "確認");
        EXPECT_EQ(box->text().toStdString(), "保存しますか？");
    }
}

TEST_F(QtServices, AMessageBoxAnswersWithTheButtonPressed)
{
    TQtMessageBoxes boxes;
    // Application->MessageBox goes to the service set here, so the real Qt box appears instead of
    // the one tests normally use.
    SetMessageBoxService(&boxes);
    WhenModal([](QWidget* W) {
        auto* box = qobject_cast<QMessageBox*>(W);
        ASSERT_NE(box, nullptr);
        // The button is found by its caption, so the test does not depend on the order in which
        // the box lists them.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8("いいえ"))
                b->click();
    });
    EXPECT_EQ(Application->MessageBox("上書きしますか？", "確認", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);

    // Enter takes the default button.
    WhenModal([](QWidget* W) { QTest::keyClick(W, Qt::Key_Return); });
    // The second button is the default here, so IDCANCEL shows that Return followed the flag and
    // did not simply take the first button.
    EXPECT_EQ(Application->MessageBox("x", "y", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // Boxes, with the capital, is a different object from the local boxes, which is about to go
    // out of scope.
    SetMessageBoxService(&Boxes);
}

TEST_F(QtServices, FileDialogsTakeTheSettingsAsTheFormsGiveThem)
{
    TempFolder dir;
    TFileDialogRequest open;
    open.Kind = fdOpen;
    // The name is a folder with a pattern, not a file; the folder part becomes the directory the
    // dialog opens in.
    open.FileName = dir.Path() + "/*.csv";
    // Labels and patterns alternate between the bars, so this makes two filters. The index counts
    // from 1, and 2 therefore picks "All".
    open.Filter = "csv files (*.csv)|*.CSV|All|*.*";
    open.FilterIndex = 2;
    auto dialog = NewFileDialog(open, nullptr);
    // The checks below look up Qt's own child widgets by object name, and a native dialog would
    // not have them.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // Each pattern is appended to its label in brackets, even where the label already shows one.
    // The list on screen drops only that last bracket, so "csv files (*.csv) (*.CSV)" reads "csv
    // files (*.csv)" again.
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"csv files (*.csv) (*.CSV)", "All (*.*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "All");
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.Path());
    // Shown as the form words them, in a dialog that speaks Japanese.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    EXPECT_EQ(shown, (QStringList{"csv files (*.csv)", "All"}));
    QStringList buttons;
    for (QPushButton* b : dialog->findChild<QDialogButtonBox*>("buttonBox")->findChildren<QPushButton*>())
        buttons << b->text();
    // Looks for the word inside the joined captions, so an added shortcut letter or a different
    // button order does not matter.
    EXPECT_TRUE(buttons.join("|").contains("開く")) << buttons.join("|").toStdString();

    TFileDialogRequest save;
    save.Kind = fdSave;
    save.Title = "ファイルを保存する";
    save.InitialDir = dir.Path();
    save.Filter = "csv files (*.csv)|*.CSV";
    auto saving = NewFileDialog(save, nullptr);
    EXPECT_EQ(saving->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(saving->windowTitle().toStdString(), "ファイルを保存する");
    // The forms ask about overwriting themselves.
    EXPECT_TRUE(saving->testOption(QFileDialog::DontConfirmOverwrite));
    // The dialog built above keeps its settings, so the changed request needs a new one to show
    // the effect.
    save.Options << ofOverwritePrompt;
    EXPECT_FALSE(NewFileDialog(save, nullptr)->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(QtServices, TheRoomListFilterListsCsvFilesInAnyLetterCase)
{
    TempFolder dir;
    // Three spellings of the extension match and one file does not. The base names differ, so the
    // files stay apart even on a file system that ignores case.
    for (const char* name : {"a.csv", "b.CSV", "c.Csv", "d.txt"})
        std::ofstream(dir.Path() + "/" + name) << "x";
    TFileDialogRequest open;
    open.Kind = fdOpen;
    open.FileName = dir.Path() + "/*.csv";
    open.Filter = "csv files (*.csv)|*.CSV";
    auto dialog = NewFileDialog(open, nullptr);
    EXPECT_FALSE(dialog->filter().testFlag(QDir::CaseSensitive));
    dialog->show();
    auto* view = dialog->findChild<QListView*>("listView");
    ASSERT_NE(view, nullptr);
    // Reads the rows under the view's root, which is the folder shown, and sorts them so that the
    // result does not depend on the view's order.
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
            names << view->model()->index(i, 0, view->rootIndex()).data().toString();
        names.sort();
        return names;
    };
    // Qt's file model reads the folder in the background, so the rows arrive some time after
    // show().
    ASSERT_TRUE(WaitFor([&] { return listed().size() >= 3; }));
    EXPECT_EQ(listed(), (QStringList{"a.csv", "b.CSV", "c.Csv"}));
}

TEST_F(QtServices, TheSaveDialogReturnsTheChosenFile)
{
    TempFolder dir;
    TQtFileDialogs dialogs;
    // The old service is kept so that the last line can put it back before dialogs is destroyed.
    TFileDialogService* previous = SetFileDialogService(&dialogs);
    const std::string want = dir.File("plan.csv");
    WhenModal([want](QWidget* W) {
        auto* d = qobject_cast<QFileDialog*>(W);
        ASSERT_NE(d, nullptr);
        d->selectFile(QString::fromStdString(want));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    TSaveDialog save(nullptr);
    save.SetInitialDir(dir.Path());
    save.SetFilter("csv files (*.csv)|*.CSV");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), want);

    // The filter the user chose comes back as its number.
    WhenModal([want](QWidget* W) {
        auto* d = qobject_cast<QFileDialog*>(W);
        // Chosen by the full filter text with its pattern, although the list shows only "All".
        d->selectNameFilter("All (*.*)");
        d->selectFile(QString::fromStdString(want));
        QMetaObject::invokeMethod(d, "accept");
    });
    save.SetFilter("csv files (*.csv)|*.CSV|All|*.*");
    // Starts on the first filter, so the 2 read afterwards can only come from the choice made in
    // the dialog.
    save.SetFilterIndex(1);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FilterIndex(), 2);

    WhenModal([](QWidget* W) { qobject_cast<QDialog*>(W)->reject(); });
    // Filled beforehand so that a cancelled dialog can be seen to leave the caller's folder as it
    // was.
    std::string folder = dir.Path();
    EXPECT_FALSE(FileDialogService().SelectFolder("フォルダ", "", folder));
    EXPECT_EQ(folder, dir.Path());
    SetFileDialogService(previous);
}

TEST_F(QtServices, TheClipboardIsTheDesktopsWithTextAndRegisteredFormats)
{
    TClipboard& clip = Clipboard();
    // Text is checked in both directions: written here and read through Qt, then written through
    // Qt and read here, so neither side can be answering from a copy of its own.
    clip.SetAsText("部屋\t6.0");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "部屋\t6.0");
    QApplication::clipboard()->setText(QString::fromUtf8("外から"));
    EXPECT_EQ(clip.AsText(), "外から");

    const Word biff = RegisterClipboardFormat("Biff8");
    // The bytes include 0 and 255, so a path that treated them as text and stopped at the zero, or
    // re-encoded them, would fail the comparison.
    clip.SetAsBytes(biff, {1, 2, 0, 255});
    EXPECT_TRUE(clip.HasFormat(biff));
    EXPECT_TRUE(clip.HasFormat(CF_TEXT));   // the text stays beside it
    EXPECT_EQ(clip.GetAsBytes(biff), (std::vector<Byte>{1, 2, 0, 255}));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(ClipboardMimeType(biff)));
    clip.Clear();
    EXPECT_FALSE(clip.HasFormat(biff));
    // Asking for a format that is gone gives an empty result, while writing under a number that
    // was not registered throws.
    EXPECT_TRUE(clip.GetAsBytes(biff).empty());
    EXPECT_THROW(clip.SetAsBytes(0x7777, {1}), EInvalidOperation);
}

TEST_F(QtServices, ShowModalRunsANestedLoopUntilTheResultIsSet)
{
    TForm dialog(nullptr);
    dialog.SetBounds(50, 50, 200, 100);
    TProbe* probe = new TProbe(&dialog);
    probe->SetParent(&dialog);
    probe->SetBounds(0, 0, 50, 50);
    bool sawModal = false;
    // Queued before ShowModal but run inside its loop, so the window's state is read while the
    // call is still blocking.
    QTimer::singleShot(10, [&] {
        sawModal = WindowWidgetOf(&dialog)->isModal() && WindowWidgetOf(&dialog)->isVisible();
        SetTimer(probe->WindowHandle(), 3, 5);
    });
    // Set after the timer above is queued, yet in time: no event is handled before ShowModal
    // starts its loop.
    probe->Reply = [&](TMessage& M) {
        if (M.Msg == WM_TIMER) {
            // The timer repeats every 5 ms, so it is stopped before the result is set.
            KillTimer(probe->WindowHandle(), 3);
            dialog.SetModalResult(mrYes);
        }
        return false;
    };
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(WindowWidgetOf(&dialog)->isVisible());

    // The window's close button cancels.
    QTimer::singleShot(10, [&] { WindowWidgetOf(&dialog)->close(); });
    // The same form is shown again, so this also proves that the earlier mrYes does not linger as
    // the answer.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST_F(QtServices, TheScreenCursorCoversEveryWindow)
{
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    // Qt stacks override cursors, so a null here means that the hourglass was taken off and not
    // covered by a second cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtServices, TheTickCountRunsInRealTime)
{
    const DWORD before = GetTickCount();
    QTest::qWait(30);
    // The 5 ms of slack allow for a coarse clock. The unsigned difference stays right if the count
    // wraps: from 0xFFFFFFF0 to 0x0000000E is 30.
    EXPECT_GE(GetTickCount() - before, 25u);
}

}  // namespace qt_services_test
