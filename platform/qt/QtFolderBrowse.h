// The folder-browse dialog of the Qt host: the caption above a folder tree,
// an optional status line, OK and Cancel. Private to platform/qt and its tests.
#pragma once

#include <QDialog>

#include "Dialogs.h"

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class TQtFolderBrowseDialog : public QDialog, public TFolderDialogWindow {
public:
    // Request is borrowed for the dialog's life: its callback is called back.
    TQtFolderBrowseDialog(TFolderBrowseRequest& Request, QWidget* Parent);

    // The folder selected in the tree ("" for none).
    std::string SelectedPath() const;

    void SetSelection(const std::string& Path) override;
    void SetStatusText(const std::string& Text) override;
    void SetOKEnabled(bool Enabled) override;
    TRect BoundsRect() const override;
    void MoveTo(int Left, int Top) override;
    TRect WorkArea() const override;

    QLabel* CaptionLabel() const { return FCaption; }
    QLabel* StatusLabel() const { return FStatus; }
    QTreeView* Tree() const { return FTree; }
    QPushButton* OKButton() const { return FOK; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowTreeFrom(const QString& Root);
    TFolderBrowseRequest& FRequest;
    QFileSystemModel* FModel = nullptr;
    QTreeView* FTree = nullptr;
    QLabel* FCaption = nullptr;
    QLabel* FStatus = nullptr;
    QPushButton* FOK = nullptr;
    QString FRoot;
    QString FShowing;   // a folder selected before its branch was read
    bool FStarted = false;
};
