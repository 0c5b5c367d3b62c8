// The folder-browse dialog of the Qt host: the tree, the caption, the status
// line and the OK button as the callback sets them.
#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "QtFolderBrowse.h"
#include "QtServices.h"
#include "QtTestUtil.h"
#include "vcl/TempFolder.h"

namespace qt_folder_browse_test {

using QtFolderBrowse = QtHostTest;

TEST_F(QtFolderBrowse, TheCallbackSelectsSetsTheStatusAndTheOKStateAndTheChoiceComesBack)
{
    TempFolder dir;
    std::filesystem::create_directories(dir.File("雛形/古い"));
    std::filesystem::create_directories(dir.File("その他"));
    TQtFileDialogs dialogs;
    // The service is a global pointer and dialogs lives on this function's stack, so the previous
    // service is kept here and put back at the end.
    TFileDialogService* previous = SetFileDialogService(&dialogs);

    TFolderBrowseRequest request;
    request.Caption = "フォルダを選んでください";
    request.Root = dir.Path();
    request.Flags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    std::vector<std::string> changes;
    request.Callback = [&](TFolderDialogWindow& D, TFolderDialogEvent Event, const std::string& Path) {
        // The first event sets up the dialog and returns early, so changes records selections
        // alone. Selecting a folder here brings a further call of the callback, which becomes the
        // first recorded entry.
        if (Event == fdeInitialized) {
            D.SetSelection(dir.File("雛形"));
            D.MoveTo(40, 30);
            return;
        }
        changes.push_back(Path);
        D.SetStatusText("選択: " + Path);
        // OK is enabled unless the path contains "その他", which lets the checks below switch the
        // button off and on again just by selecting folders.
        D.SetOKEnabled(Path.find("その他") == std::string::npos);
    };
    bool checked = false;
    // BrowseForFolder blocks until the dialog closes, so the checks are queued beforehand and run
    // inside its modal loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        auto* d = dynamic_cast<TQtFolderBrowseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(WaitFor([&] { return d->SelectedPath() == dir.File("雛形"); }));
        EXPECT_EQ(d->CaptionLabel()->text().toStdString(), "フォルダを選んでください");
        EXPECT_TRUE(d->StatusLabel()->isVisibleTo(d));
        EXPECT_EQ(d->StatusLabel()->text().toStdString(), "選択: " + dir.File("雛形"));
        EXPECT_EQ(d->BoundsRect().TopLeft(), TPoint(40, 30));
        d->SetSelection(dir.File("その他"));
        EXPECT_FALSE(d->OKButton()->isEnabled());
        d->SetSelection(dir.File("雛形/古い"));
        EXPECT_TRUE(d->OKButton()->isEnabled());
        checked = true;
        d->OKButton()->click();
    });
    ASSERT_TRUE(dialogs.BrowseForFolder(request));
    // A failed ASSERT inside the lambda leaves just the lambda. This flag shows that it ran
    // through to the click on OK.
    EXPECT_TRUE(checked);
    EXPECT_EQ(request.Folder, dir.File("雛形/古い"));
    EXPECT_EQ(request.DisplayName, "古い");
    const std::vector<std::string> expected{dir.File("雛形"), dir.File("その他"), dir.File("雛形/古い")};
    // One entry for each of the three selections, in order: the one made at the start, then the
    // two made by the timer's checks.
    EXPECT_EQ(changes, expected);

    // A folder outside the top stays reachable; Cancel gives nothing.
    request.Callback = [&](TFolderDialogWindow& D, TFolderDialogEvent Event, const std::string&) {
        if (Event == fdeInitialized)
            D.SetSelection("/tmp");
    };
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        auto* d = dynamic_cast<TQtFolderBrowseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(WaitFor([&] { return d->SelectedPath() == "/tmp"; }));
        d->reject();
    });
    EXPECT_FALSE(dialogs.BrowseForFolder(request));
    // The request still held the first run's folder when it was passed in again, so an empty
    // string shows that cancelling clears it.
    EXPECT_EQ(request.Folder, "");
    SetFileDialogService(previous);
}

TEST_F(QtFolderBrowse, AFileFilterMatchesNamesInAnyLetterCase)
{
    TempFolder dir;
    for (const char* name : {"a.xls", "B.XLS", "c.Xls", "d.csv"})
        TempFolder::Write(dir.File(name), "x");
    TFileDialogRequest open;
    open.Kind = fdOpen;
    open.InitialDir = dir.Path();
    // The pattern after the bar is in capitals while the files mix "xls", "XLS" and "Xls". All
    // three must match and d.csv must not.
    open.Filter = "Excel files (*.xls)|*.XLS";
    auto dialog = NewFileDialog(open, nullptr);
    dialog->show();
    auto* view = dialog->findChild<QAbstractItemView*>("listView");
    ASSERT_NE(view, nullptr);
    auto names = [&] {
        QStringList out;
        QAbstractItemModel* m = view->model();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < m->rowCount(root); ++r)
            out << m->index(r, 0, root).data().toString();
        // The sort goes by character code, so "B.XLS" (66) comes before "a.xls" (97) in the
        // expected list.
        out.sort();
        return out;
    };
    // Qt's file model fills its rows in the background, so the names are polled until three have
    // come.
    EXPECT_TRUE(WaitFor([&] { return names().size() >= 3; }));
    EXPECT_EQ(names(), (QStringList{"B.XLS", "a.xls", "c.Xls"}));
}

}  // namespace qt_folder_browse_test
