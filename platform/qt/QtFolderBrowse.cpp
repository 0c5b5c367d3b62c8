/*
 * Lets the user pick a folder from a tree in a modal dialog and hands its path back in the
 * request. BrowseForFolder runs the dialog and copies the selection out; meanwhile the request's
 * callback hears of the first show and of selection changes, and can steer the dialog through its
 * TFolderDialogWindow methods. The model reads folders in the background, so FShowing remembers
 * the folder given to SetSelection and the view returns to it as branches arrive, until the user
 * acts in the tree.
 */
#include "QtFolderBrowse.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "QtServices.h"
#include "QtPeer.h"

namespace {
bool IsUnder(const QString& Path, const QString& Root)
{
    // Both paths must have been through QDir::cleanPath, so neither ends in a slash except "/"
    // itself.
    if (Root == "/" || Path == Root)
        return true;
    // The added slash keeps siblings apart: "/home/ab" is not under "/home/a", though it starts
    // with the same letters.
    return Path.startsWith(Root + "/");
}
}  // namespace

TQtFolderBrowseDialog::TQtFolderBrowseDialog(TFolderBrowseRequest& Request, QWidget* Parent)
    : QDialog(Parent), FRequest(Request)
{
    setWindowTitle(QString::fromUtf8("フォルダの参照"));
    setModal(true);
    resize(320, 400);
    auto* layout = new QVBoxLayout(this);
    FCaption = new QLabel(QtText(Request.Caption), this);
    FCaption->setObjectName("caption");
    FCaption->setWordWrap(true);
    layout->addWidget(FCaption);
    FStatus = new QLabel(this);
    FStatus->setObjectName("status");
    FStatus->setTextFormat(Qt::PlainText);
    FStatus->setVisible((Request.Flags & BIF_STATUSTEXT) != 0);
    layout->addWidget(FStatus);
    FModel = new QFileSystemModel(this);
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FTree = new QTreeView(this);
    FTree->setObjectName("tree");
    FTree->setModel(FModel);
    for (int c = 1; c < FModel->columnCount(); ++c)
        FTree->hideColumn(c);
    FTree->header()->hide();
    layout->addWidget(FTree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    FOK = new QPushButton("OK", this);
    FOK->setObjectName("ok");
    FOK->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName("cancel");
    buttons->addWidget(FOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    FRoot = QDir::cleanPath(QtText(Request.Root.empty() ? std::string("/") : Request.Root));
    ShowTreeFrom(FRoot);
    // Folders are read in the background and sorted after: until the user
    // moves in the tree, each change brings the selected folder back in sight.
    auto follow = [this] {
        // Empty once the user has clicked, scrolled or typed in the tree, or when no folder was
        // set.
        if (FShowing.isEmpty())
            return;
        const QModelIndex index = FModel->index(FShowing);
        if (!index.isValid() || FTree->currentIndex() != index) {
            FShowing.clear();
            return;
        }
        // Runs once the model's signal has been fully handled. The index is looked up again, since
        // rows may have moved or FShowing been cleared by then.
        QTimer::singleShot(0, this, [this] {
            const QModelIndex shown = FModel->index(FShowing);
            if (!FShowing.isEmpty() && shown.isValid())
                FTree->scrollTo(shown, QAbstractItemView::PositionAtCenter);
        });
    };
    connect(FModel, &QFileSystemModel::directoryLoaded, this, follow);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(FModel, &QAbstractItemModel::layoutChanged, this, follow);
    // Keys go to the tree, clicks and the wheel to its viewport, and drags to the scroll bar, so
    // all three are watched.
    FTree->installEventFilter(this);
    FTree->viewport()->installEventFilter(this);
    FTree->verticalScrollBar()->installEventFilter(this);
    // Must come after setModel, which gives the tree a new selection model.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current, const QModelIndex&) {
                // Selections made before the first show are not reported; FStarted opens the gate
                // in showEvent.
                if (FStarted && FRequest.Callback && Current.isValid())
                    FRequest.Callback(*this, fdeSelectionChanged, StdText(FModel->filePath(Current)));
            });
}

void TQtFolderBrowseDialog::ShowTreeFrom(const QString& Root)
{
    FModel->setRootPath(Root);
    // "/" shows itself as the top node; another top shows its folders.
    FTree->setRootIndex(Root == "/" ? QModelIndex() : FModel->index(Root));
}

std::string TQtFolderBrowseDialog::SelectedPath() const
{
    const QModelIndex current = FTree->currentIndex();
    return current.isValid() ? StdText(FModel->filePath(current)) : std::string();
}

void TQtFolderBrowseDialog::SetSelection(const std::string& Path)
{
    const QString path = QDir::cleanPath(QtText(Path));
    // A folder outside the tree's top would be out of reach: the tree then
    // shows the whole file system.
    if (!IsUnder(path, FRoot)) {
        // The wider top stays for later calls too. With top "/home/a", selecting "/srv/x" leaves
        // FRoot at "/".
        FRoot = "/";
        ShowTreeFrom(FRoot);
    }
    const QModelIndex index = FModel->index(path);
    // A folder the model can't find leaves the selection as it was.
    if (!index.isValid())
        return;
    // The branches down to the folder open now; the model reads them in the
    // background, so the view goes to the folder again as each is read.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        FTree->expand(p);
    // Once the dialog has been shown, a change here calls the request's callback before
    // SetSelection returns.
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    FShowing = path;
}

void TQtFolderBrowseDialog::SetStatusText(const std::string& Text)
{
    FStatus->setText(QtText(Text));
}

void TQtFolderBrowseDialog::SetOKEnabled(bool Enabled)
{
    FOK->setEnabled(Enabled);
}

TRect TQtFolderBrowseDialog::BoundsRect() const
{
    const QRect r = frameGeometry();
    // QRect::right() is left + width - 1, so the exclusive edge is computed: left 100 and width
    // 320 give 420, not 419.
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TQtFolderBrowseDialog::MoveTo(int Left, int Top)
{
    move(Left, Top);
}

TRect TQtFolderBrowseDialog::WorkArea() const
{
    const QScreen* s = screen();
    const QRect r = s ? s->availableGeometry() : QRect(0, 0, 1920, 1040);
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

bool TQtFolderBrowseDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    // The user's own move in the tree: it stays where the user puts it.
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // Only the following stops; the event still goes on to the tree.
        FShowing.clear();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TQtFolderBrowseDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (FStarted)
        return;
    // Set before the callback runs, so a SetSelection made from fdeInitialized is itself reported.
    // A later hide and show doesn't announce the start again.
    FStarted = true;
    if (FRequest.Callback)
        FRequest.Callback(*this, fdeInitialized, "");
}

bool TQtFileDialogs::BrowseForFolder(TFolderBrowseRequest& Request)
{
    // Cleared first, so a cancelled dialog leaves both results empty.
    Request.Folder.clear();
    Request.DisplayName.clear();
    TQtFolderBrowseDialog dialog(Request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    std::string path = dialog.SelectedPath();
    // OK with nothing selected means the requested top folder, or "/" when none was given.
    if (path.empty())
        path = StdText(QDir::cleanPath(QtText(Request.Root.empty() ? std::string("/") : Request.Root)));
    Request.Folder = path;
    Request.DisplayName = FolderDisplayName(path);
    return true;
}
