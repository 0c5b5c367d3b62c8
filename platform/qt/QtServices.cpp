/*
 * Carries out the class library's message boxes, file dialogs, clipboard, document launching and
 * icons with Qt. For message boxes and file dialogs a free function builds the Qt dialog from the
 * request, and the service's method runs it over the active window and turns the outcome into an
 * answer code or into fields of the request. The clipboard store keeps state between calls: from
 * BeginUpdate to EndUpdate, a new offer gathers in one pending QMimeData, which reads already see,
 * and EndUpdate hands it to the desktop. Documents are opened only once a program for their type
 * is known, where xdg-mime can tell.
 */
#include "QtServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <utility>

#include "Graphics.h"
#include "QtPeer.h"

namespace {
// Null while none of the application's windows is active; the dialogs are then built without a
// parent.
QWidget* ActiveWindow()
{
    return QApplication::activeWindow();
}

// Through PNG, which keeps the icon's transparency in the bitmap.
bool PixmapToBitmap(const QPixmap& Pixmap, TBitmap& Bitmap)
{
    // On every failure path Bitmap stays as it was; only the last step assigns to it.
    if (Pixmap.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!Pixmap.toImage().save(&buffer, "PNG"))
        return false;
    TPicture picture;
    picture.LoadFromBytes(std::vector<std::uint8_t>(png.begin(), png.end()));
    if (!picture.Graphic())
        return false;
    Bitmap.Assign(*picture.Graphic());
    return true;
}
}  // namespace

// ---- Message boxes -------------------------------------------------------------------------------

std::unique_ptr<QMessageBox> NewMessageBox(const TMessageBoxRequest& Request, QWidget* Parent)
{
    auto box = std::make_unique<QMessageBox>(Parent);
    box->setWindowTitle(QtText(Request.Caption));
    box->setText(QtText(Request.Text));
    // Without this Qt guesses the format, and a text that looks like HTML would lose its tags and
    // be shown as rich text.
    box->setTextFormat(Qt::PlainText);
    // The flags pack several choices into one number: bits 4 to 7 pick the icon, bits 0 to 3 the
    // set of buttons. MB_YESNO with MB_ICONQUESTION is 0x04 + 0x20 = 0x24, which gives 0x20 here
    // and 0x04 in the switch further down.
    switch (Request.Flags & 0xF0) {
    case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    struct TButton {
        int Answer;
        const char* Caption;
        QMessageBox::ButtonRole Role;
    };
    static const TButton ok{IDOK, "OK", QMessageBox::AcceptRole}, cancel{IDCANCEL, "キャンセル", QMessageBox::RejectRole},
        yes{IDYES, "はい", QMessageBox::YesRole}, no{IDNO, "いいえ", QMessageBox::NoRole},
        abort{IDABORT, "中止", QMessageBox::RejectRole}, retry{IDRETRY, "再試行", QMessageBox::AcceptRole},
        ignore{IDIGNORE, "無視", QMessageBox::AcceptRole};
    std::vector<TButton> buttons;
    switch (Request.Flags & 0xF) {
    case MB_OKCANCEL: buttons = {ok, cancel}; break;
    case MB_ABORTRETRYIGNORE: buttons = {abort, retry, ignore}; break;
    case MB_YESNOCANCEL: buttons = {yes, no, cancel}; break;
    case MB_YESNO: buttons = {yes, no}; break;
    case MB_RETRYCANCEL: buttons = {retry, cancel}; break;
    // A plain OK box lands here, and so does any set not listed above, so the box has at least one
    // button.
    default: buttons = {ok}; break;
    }
    const int defaultAnswer = DefaultMessageBoxAnswer(Request.Flags);
    QPushButton* escape = nullptr;
    for (const TButton& b : buttons) {
        // Roles would reorder the buttons by platform; all go in as they stand.
        QPushButton* button = box->addButton(QString::fromUtf8(b.Caption), QMessageBox::ActionRole);
        button->setProperty("answer", b.Answer);
        if (b.Answer == defaultAnswer)
            box->setDefaultButton(button);
        // Escape belongs to Cancel, or to an OK that stands alone. Yes/No and Abort/Retry/Ignore
        // have neither, so escape stays null, and with every button an ActionRole Qt finds no
        // substitute by role.
        if (b.Answer == IDCANCEL || (buttons.size() == 1 && b.Answer == IDOK))
            escape = button;
    }
    box->setEscapeButton(escape);
    // Either flag alone is enough. Changing a window flag hides a widget that is already shown, so
    // this has to come before the box is run.
    if (Request.Flags & (MB_TOPMOST | MB_SYSTEMMODAL))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

int TQtMessageBoxes::Show(const TMessageBoxRequest& Request)
{
    std::unique_ptr<QMessageBox> box = NewMessageBox(Request, ActiveWindow());
    // With custom buttons the value exec() returns is opaque, so it is dropped and the answer is
    // read from the clicked button's property.
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    if (clicked)
        return clicked->property("answer").toInt();
    // Closed without a button: the Escape answer where there is one.
    return box->escapeButton() ? box->escapeButton()->property("answer").toInt() : IDCANCEL;
}

// ---- File dialogs ------------------------------------------------------------------------------------

QString QtNameFilter(const TFileFilter& Filter)
{
    // "Text files" with the patterns *.txt and *.log becomes "Text files (*.txt *.log)". A
    // description that already names its pattern, "Text (*.txt)", becomes "Text (*.txt) (*.txt)".
    QStringList patterns;
    for (const std::string& p : Filter.Patterns)
        patterns << QtText(p);
    // Qt reads the patterns from the last bracket, so they follow the description.
    return QtText(Filter.Description) + " (" + patterns.join(' ') + ")";
}

std::unique_ptr<QFileDialog> NewFileDialog(const TFileDialogRequest& Request, QWidget* Parent)
{
    auto dialog = std::make_unique<QFileDialog>(Parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The filter list shows the descriptions as the forms give them (they
    // often name the patterns already); Qt keeps the patterns behind them.
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    const bool save = Request.Kind == fdSave;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ofFileMustExist counts only when opening: a save dialog has to accept a name that does not
    // exist yet.
    dialog->setFileMode(save ? QFileDialog::AnyFile
                             : Request.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the request's option goes in negated.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !Request.Options.Contains(ofOverwritePrompt));
    if (!Request.Title.empty())
        dialog->setWindowTitle(QtText(Request.Title));
    QStringList filters;
    for (const TFileFilter& f : ParseFileFilter(Request.Filter))
        filters << QtNameFilter(f);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // FilterIndex counts from 1 and may be out of range: with three filters, 0 and 1 give
        // index 0, while 3 and 9 give index 2. The check for an empty list must stay around this,
        // as std::clamp needs an upper bound no lower than 1.
        const int index = std::clamp(Request.FilterIndex, 1, int(filters.size())) - 1;
        dialog->selectNameFilter(filters[index]);
    }
    if (!Request.DefaultExt.empty())
        dialog->setDefaultSuffix(QtText(Request.DefaultExt));
    // The name's folder wins over the initial one; a wildcard name only lists.
    QString folder = QtText(Request.InitialDir);
    const QFileInfo name(QtText(Request.FileName));
    // QFileInfo reports "." as the path of a bare name. So "report.txt" keeps InitialDir,
    // "/data/report.txt" moves the dialog to "/data", and "*.txt" changes neither the folder nor
    // the selected file.
    if (!Request.FileName.empty() && name.path() != "." && !name.path().isEmpty())
        folder = name.path();
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    const QString file = name.fileName();
    if (!file.isEmpty() && !file.contains('*') && !file.contains('?'))
        dialog->selectFile(file);
    return dialog;
}

bool TQtFileDialogs::Execute(TFileDialogRequest& Request)
{
    std::unique_ptr<QFileDialog> dialog = NewFileDialog(Request, ActiveWindow());
    // A cancelled dialog leaves the request untouched; FileName and FilterIndex are written only
    // after this point.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    Request.FileName = StdText(dialog->selectedFiles().first());
    // The dialog names the chosen filter by its shown description.
    const std::vector<TFileFilter> filters = ParseFileFilter(Request.Filter);
    const QString chosen = dialog->selectedNameFilter();
    // The description is compared trimmed and with runs of white space folded into one blank. Of
    // two filters with equal descriptions the first is taken; without a match FilterIndex keeps
    // its value.
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (QtText(filters[i].Description).simplified() == chosen) {
            // Back to counting from 1, the reverse of what NewFileDialog does with it.
            Request.FilterIndex = int(i) + 1;
            break;
        }
    return true;
}

bool TQtFileDialogs::SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder)
{
    QFileDialog dialog(ActiveWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setWindowTitle(QtText(Caption));
    // Folder is both start and result: a folder chosen earlier is where the dialog opens, and Root
    // is used only when there is none. On cancel Folder keeps its value.
    if (!Folder.empty())
        dialog.setDirectory(QtText(Folder));
    else if (!Root.empty())
        dialog.setDirectory(QtText(Root));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Folder = StdText(dialog.selectedFiles().first());
    return true;
}

// ---- Clipboard ---------------------------------------------------------------------------------------

namespace {
// The names of the formats that travel under the desktop's own types.
const char* const RtfFormatName = "Rich Text Format";
const char* const HtmlFormatName = "HTML Format";
}  // namespace

// The order matters: Get reads the first of these types that the offer has, while Set writes the
// data under all of them. An empty list marks an unknown format, which HasFormat denies and Set
// refuses.
QStringList ClipboardMimeTypes(Word Format)
{
    if (Format == CF_TEXT)
        return {"text/plain"};
    const std::string name = ClipboardFormatName(Format);
    if (name.empty())
        return {};
    if (name == RtfFormatName)
        return {"text/rtf", "application/rtf"};
    if (name == HtmlFormatName)
        return {"text/html"};
    // Percent-encoding turns any name into plain ASCII without blanks or slashes, so it fits into
    // a MIME type and fromLatin1 loses nothing: "My Format" ends up as "My%20Format".
    return {"application/x-wendolax-" + QString::fromLatin1(QUrl::toPercentEncoding(QtText(name)))};
}

QString ClipboardMimeType(Word Format)
{
    const QStringList types = ClipboardMimeTypes(Format);
    return types.isEmpty() ? QString() : types.first();
}

TQtClipboardStore::~TQtClipboardStore()
{
    // Non-null only when an update was begun and not ended; what has been published belongs to the
    // clipboard.
    delete FPending;
}

const QMimeData* TQtClipboardStore::Current() const
{
    // Within an update, reads see its own state. After Clear with nothing set yet this returns
    // null, which callers take as an empty clipboard; an update that has changed nothing still
    // reads the desktop's.
    if (FUpdating && (FPending || FCleared))
        return FPending;
    return QApplication::clipboard()->mimeData();
}

// Picks the QMimeData that Set writes into. When that is the offer already published, FPending
// stays null and EndUpdate has nothing to hand over.
QMimeData* TQtClipboardStore::Target()
{
    if (FPending)
        return FPending;
    // Our last offer, still the clipboard's: the new format joins it.
    if (!FCleared && FPublished && QApplication::clipboard()->mimeData() == FPublished.data())
        return FPublished.data();
    // Someone else's offer: a copy of its formats, which the new one joins.
    FPending = new QMimeData;
    // setMimeData replaces the whole offer, so without the copy, adding a format to another
    // program's text would lose that text. After Clear the old formats are left out on purpose.
    if (const QMimeData* old = FCleared ? nullptr : QApplication::clipboard()->mimeData())
        for (const QString& f : old->formats())
            FPending->setData(f, old->data(f));
    return FPending;
}

// Updates are not counted: a second BeginUpdate would forget an earlier Clear, and the first
// EndUpdate finishes the update. Set therefore opens one only when none is running.
void TQtClipboardStore::BeginUpdate()
{
    FUpdating = true;
    FCleared = false;
}

void TQtClipboardStore::EndUpdate()
{
    FUpdating = false;
    // Pending data goes first: after Clear and then Set, publishing already replaces the old
    // contents, and clearing as well would wipe the new ones.
    if (FPending) {
        FPublished = FPending;
        // The clipboard takes ownership here, so FPending is nulled in the same step; otherwise
        // the destructor would delete an object that is no longer ours.
        QApplication::clipboard()->setMimeData(std::exchange(FPending, nullptr));
    } else if (FCleared) {
        QApplication::clipboard()->clear();
    }
    FCleared = false;
}

void TQtClipboardStore::Clear()
{
    if (!FUpdating) {
        QApplication::clipboard()->clear();
        return;
    }
    // Drops only what this update had gathered. The desktop's clipboard stays as it is until
    // EndUpdate.
    delete std::exchange(FPending, nullptr);
    FCleared = true;
}

bool TQtClipboardStore::HasFormat(Word Format) const
{
    const QMimeData* data = Current();
    if (!data)
        return false;
    if (Format == CF_TEXT)
        return data->hasText();
    for (const QString& type : ClipboardMimeTypes(Format))
        if (data->hasFormat(type))
            return true;
    return false;
}

// An absent format and an empty one both give an empty vector; HasFormat tells them apart.
std::vector<Byte> TQtClipboardStore::Get(Word Format) const
{
    const QMimeData* data = Current();
    if (!data)
        return {};
    QByteArray bytes;
    if (Format == CF_TEXT) {
        bytes = data->text().toUtf8();
    } else {
        for (const QString& type : ClipboardMimeTypes(Format))
            if (data->hasFormat(type)) {
                bytes = data->data(type);
                break;
            }
        if (ClipboardFormatName(Format) == HtmlFormatName) {
            std::string html;
            // A block that cannot be read counts as no data here, whereas Set throws on it.
            if (!ClipboardHtml(bytes.toStdString(), html))
                return {};
            return std::vector<Byte>(html.begin(), html.end());
        }
    }
    return std::vector<Byte>(bytes.begin(), bytes.end());
}

void TQtClipboardStore::Set(Word Format, std::vector<Byte> Data)
{
    const QStringList types = ClipboardMimeTypes(Format);
    // The parameter hides the function of the same name, hence the leading colons.
    if (types.isEmpty())
        throw EInvalidOperation(::Format("Unknown clipboard format %d", {int(Format)}));
    QByteArray bytes(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
    if (ClipboardFormatName(Format) == HtmlFormatName) {
        std::string html;
        if (!ClipboardHtml(bytes.toStdString(), html))
            throw EInvalidOperation("HTML Format block whose header does not fit its data");
        bytes = QByteArray::fromStdString(html);
    }
    // The checks that throw stand above this point: leaving by exception after BeginUpdate would
    // keep FUpdating set, and later changes would never reach the desktop.
    const bool outer = !FUpdating;
    if (outer)
        BeginUpdate();
    QMimeData* target = Target();
    if (Format == CF_TEXT)
        target->setText(QString::fromUtf8(bytes));
    else
        for (const QString& type : types)
            target->setData(type, bytes);
    if (outer)
        EndUpdate();
}

// ---- Launcher -------------------------------------------------------------------------------------------

namespace {

// The first line xdg-mime prints for Args; empty when it fails, prints
// nothing or takes longer than 10 s. The windows paint meanwhile; the
// caller is a handler (a workbook shown at the end of writing it), so
// input, posted messages and timers wait for the answer.
QString XdgMime(const QStringList& Args)
{
    QProcess query;
    query.setProgram("xdg-mime");
    query.setArguments(Args);
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // Connected before the start, so that an early end of the process is not missed.
    QObject::connect(&query, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    query.start();
    if (!query.waitForStarted(10000))
        return {};
    limit.start(10000);
    // The process may have ended while its start was awaited. Its finished signal is then over,
    // and the loop would sit idle until the time limit.
    if (query.state() == QProcess::Running)
        ExecHandlerWait(loop);
    // Still running here means that the loop was ended without an answer; the process is killed
    // and given a second to go.
    if (query.state() != QProcess::NotRunning) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).section('\n', 0, 0).trimmed();
}

}  // namespace

bool TQtLauncher::OpenDocument(const std::string& FileName)
{
    const QString file = QFileInfo(QtText(FileName)).absoluteFilePath();
    // As a file address, the way the desktop's own file managers hand it over.
    const QUrl url = QUrl::fromLocalFile(file);
    // Without xdg-utils Qt's desktop service knows what else the desktop has.
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        return QDesktopServices::openUrl(url);
    // xdg-open tells of a type without a program only by its exit code, and
    // only after the program it started has ended (or it falls back on a web
    // browser): ask first which program the desktop has for the document.
    const QString type = XdgMime({"query", "filetype", file}).section(';', 0, 0).trimmed();
    // type is the bare MIME type: "text/plain; charset=utf-8" has been cut to "text/plain". The
    // second query runs only when the first gave one.
    if (type.isEmpty() || XdgMime({"query", "default", type}).isEmpty())
        return false;
    // True means that xdg-open was started, not that the document opened. The encoded address is
    // pure ASCII (a blank is %20), so fromLatin1 keeps it whole.
    return QProcess::startDetached("xdg-open", {QString::fromLatin1(url.toEncoded())});
}

bool TQtLauncher::OpenURL(const std::string& URL)
{
    // Qt's tolerant default would repair a stray percent sign; strict parsing makes such a URL
    // invalid, and the call returns false without asking the desktop.
    const QUrl Url(QtText(URL), QUrl::StrictMode);
    return Url.isValid() && QDesktopServices::openUrl(Url);
}

// ---- File icons -----------------------------------------------------------------------------------------

TSize TQtFileIcons::IconSize(bool Large) { return Large ? TSize(32, 32) : TSize(16, 16); }

bool TQtFileIcons::FileIcon(const std::string& FileName, bool Large, TBitmap& Icon)
{
    if (FileName.empty())
        return false;
    static QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(QtText(FileName)));
    const int n = IconSize(Large).cx;
    // QIcon may return a smaller pixmap than asked for, so the bitmap is not certain to measure n
    // by n.
    return PixmapToBitmap(icon.isNull() ? QPixmap() : icon.pixmap(n, n), Icon);
}

bool QtToolTipIcon(int Icon, TBitmap& Picture)
{
    QStyle::StandardPixmap kind;
    switch (Icon) {
    case 1: kind = QStyle::SP_MessageBoxInformation; break;
    case 2: kind = QStyle::SP_MessageBoxWarning; break;
    case 3: kind = QStyle::SP_MessageBoxCritical; break;
    // Any other number, 0 included, has no picture: Picture is left untouched.
    default: return false;
    }
    const QIcon icon = QApplication::style()->standardIcon(kind);
    return PixmapToBitmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16), Picture);
}
