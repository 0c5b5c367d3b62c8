// The desktop's dialogs, clipboard and launcher behind the class library's
// services. Private to platform/qt and its tests.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "Clipbrd.h"
#include "Dialogs.h"
#include "Forms.h"
#include "ShellAPI.h"

// A message box for the request: the style's buttons with the captions a
// Japanese desktop shows, its icon and default button; Escape answers
// Cancel (or No, or OK) where the style has one. Each button's answer
// (IDOK, IDCANCEL...) is kept in its "answer" property.
std::unique_ptr<QMessageBox> NewMessageBox(const TMessageBoxRequest& Request, QWidget* Parent);

class TQtMessageBoxes : public TMessageBoxService {
public:
    int Show(const TMessageBoxRequest& Request) override;
};

// A non-native file dialog set up from the request: title, folder, name,
// filters and the one chosen, overwrite question only when asked for.
std::unique_ptr<QFileDialog> NewFileDialog(const TFileDialogRequest& Request, QWidget* Parent);
// The Qt name filter of one "Description|patterns" pair.
QString QtNameFilter(const TFileFilter& Filter);

class TQtFileDialogs : public TFileDialogService {
public:
    bool Execute(TFileDialogRequest& Request) override;
    bool SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder) override;
    // The folder tree dialog of QtFolderBrowse.h.
    bool BrowseForFolder(TFolderBrowseRequest& Request) override;
};

// The desktop clipboard, one QMimeData per operation: what is set between
// the outermost Open and Close is offered at Close, and a format set without
// emptying joins the offer this process made last while it still stands.
// CF_TEXT is plain text (UTF-8); "Rich Text Format" travels as text/rtf and
// application/rtf; "HTML Format" as text/html, the HTML itself: its header
// is taken off when set, and reading gives the HTML whether the offer
// carries that header or not; other registered formats under their own
// private types.
class TQtClipboardStore : public TClipboardStore {
public:
    ~TQtClipboardStore() override;
    void Clear() override;
    bool HasFormat(Word Format) const override;
    std::vector<Byte> Get(Word Format) const override;
    void Set(Word Format, std::vector<Byte> Data) override;
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    // The offer being built, or the one published that may still grow.
    QMimeData* Target();
    const QMimeData* Current() const;
    bool FUpdating = false;
    bool FCleared = false;
    QMimeData* FPending = nullptr;   // owned until published
    QPointer<QMimeData> FPublished;  // the clipboard's once published
};
// The MIME type a clipboard format is offered under first ("" for unknown
// numbers), and every type it is offered and read under.
QString ClipboardMimeType(Word Format);
QStringList ClipboardMimeTypes(Word Format);

// Documents go to the program the desktop's MIME settings name for their
// type (xdg-mime, xdg-open); without one, OpenDocument refuses. Where
// xdg-mime is missing, Qt's desktop service opens the document. The window
// keeps painting while the desktop is asked.
class TQtLauncher : public TDesktopLauncher {
public:
    bool OpenDocument(const std::string& FileName) override;
    bool OpenURL(const std::string& URL) override;
};

// The desktop's file icons (Qt's file icon provider); the icon of the type
// for a name that does not exist.
class TQtFileIcons : public TFileIconService {
public:
    TSize IconSize(bool Large) override;
    bool FileIcon(const std::string& FileName, bool Large, TBitmap& Icon) override;
};

// The style's information, warning and error icons (TTI_INFO to TTI_ERROR)
// at 16 pixels, for the tooltip titles.
bool QtToolTipIcon(int Icon, TBitmap& Picture);
