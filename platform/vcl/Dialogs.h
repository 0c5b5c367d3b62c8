// Dialogs unit of the class library: the file open and save dialogs and the
// folder dialog, shown through a replaceable service. A window host puts up
// real dialogs; the scripted service stands in for tests and headless runs.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes.h"
#include "SysSet.h"
#include "Types.h"

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofPathMustExist, ofFileMustExist };
using TOpenOptions = Set<TOpenOption, ofReadOnly, ofFileMustExist>;

enum TFileDialogKind { fdOpen, fdSave };

struct TFileDialogRequest {
    TFileDialogKind Kind = fdOpen;
    std::string Title;
    std::string InitialDir;
    std::string FileName;     // may hold a folder and a wildcard name ("dir/*.csv")
    std::string Filter;       // "Description|pattern;pattern|Description|pattern"
    int FilterIndex = 1;      // 1-based
    std::string DefaultExt;   // without the dot
    TOpenOptions Options;
};

// One "Description|patterns" pair of a filter string.
struct TFileFilter {
    std::string Description;
    std::vector<std::string> Patterns;
};
// Splits a filter string into its pairs; a trailing description without
// patterns is dropped.
std::vector<TFileFilter> ParseFileFilter(const std::string& Filter);
// Adds "." + DefaultExt to a name whose last part has no extension.
std::string AddDefaultExt(const std::string& FileName, const std::string& DefaultExt);

// ---- Folder browse ---------------------------------------------------------------------------

// Flags of the folder-browse dialog, as the shell numbers them.
constexpr unsigned BIF_RETURNONLYFSDIRS = 0x0001;
constexpr unsigned BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr unsigned BIF_STATUSTEXT = 0x0004;      // a status line under the caption
constexpr unsigned BIF_RETURNFSANCESTORS = 0x0008;

enum TFolderDialogEvent { fdeInitialized, fdeSelectionChanged };

// The open folder-browse dialog as its callback sees it.
class TFolderDialogWindow {
public:
    virtual ~TFolderDialogWindow() = default;
    // Selects the folder in the tree; a selection change follows.
    virtual void SetSelection(const std::string& Path) = 0;
    // Shown in the status line (when the dialog has one).
    virtual void SetStatusText(const std::string& Text) = 0;
    virtual void SetOKEnabled(bool Enabled) = 0;
    // The dialog's frame on the screen; MoveTo keeps its size and z-order.
    virtual TRect BoundsRect() const = 0;
    virtual void MoveTo(int Left, int Top) = 0;
    // The work area of the screen the dialog is on.
    virtual TRect WorkArea() const = 0;
};

using TFolderDialogCallback =
    std::function<void(TFolderDialogWindow& Dialog, TFolderDialogEvent Event, const std::string& Path)>;

struct TFolderBrowseRequest {
    std::string Caption;           // text above the tree
    std::string Root;              // the top of the tree, a folder path
    unsigned Flags = 0;            // BIF_*
    // Called once the dialog is ready (Path empty) and at each selection
    // change with the new folder's path.
    TFolderDialogCallback Callback;
    // The choice: its path ("" when it has none) and the name shown for it.
    std::string Folder;
    std::string DisplayName;
};

// The name a folder-browse dialog shows for a path: its last part, or the
// path itself for the root.
std::string FolderDisplayName(const std::string& Path);

class TFileDialogService {
public:
    virtual ~TFileDialogService() = default;
    // True when the user chose a file: Request.FileName and FilterIndex then hold the choice.
    virtual bool Execute(TFileDialogRequest& Request) = 0;
    // True when the user chose a folder: Folder then holds its path. Folder
    // comes in as the one to start in; Root (may be empty) limits the choice.
    virtual bool SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder) = 0;
    // The folder-browse dialog: a tree under Request.Root with the caption
    // above it, a status line with BIF_STATUSTEXT, and the callback told of
    // its start and of every selection change. True with Request.Folder and
    // DisplayName set when the user chose a folder. Without an own dialog it
    // runs SelectFolder and calls nothing back.
    virtual bool BrowseForFolder(TFolderBrowseRequest& Request);
};

// Records every request and answers from a script: a file or folder name
// accepts, an empty answer (or none left) cancels.
//
// A folder browse goes as the shell's dialog goes: the callback hears that
// the dialog is ready, then a selection change for the folder it selects
// (the root when it selects none), one for each scripted selection, and
// one for the answer's folder when that is not selected yet; OK is refused
// (answers "cancel") while the callback left the OK button disabled.
class TScriptedFileDialogs : public TFileDialogService {
public:
    bool Execute(TFileDialogRequest& Request) override;
    bool SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder) override;
    bool BrowseForFolder(TFolderBrowseRequest& Request) override;
    void Script(const std::string& Answer) { FAnswers.push_back(Answer); }
    // Folders the user clicks in the next browse before answering.
    void ScriptSelections(std::vector<std::string> Paths) { FSelections.push_back(std::move(Paths)); }
    void Reset();

    // What one browse did: its request (without the callback) and what the
    // callback did to the dialog.
    struct TBrowse {
        TFolderBrowseRequest Request;
        std::vector<std::string> Selected;      // selection changes, in order
        std::vector<std::string> StatusTexts;   // every status text set
        std::vector<bool> OKStates;             // every OK state set
        std::string InitialSelection;           // what the callback selected
        TPoint Position;                        // top-left after any move
        bool Moved = false;
    };
    std::vector<TBrowse> Browses;
    // The scripted dialog's frame and the screen's work area.
    TRect DialogBounds{100, 80, 420, 480};
    TRect WorkArea{0, 0, 1920, 1040};

    std::vector<TFileDialogRequest> Requests;
    struct TFolderRequest {
        std::string Caption;
        std::string Root;
        std::string Folder;
    };
    std::vector<TFolderRequest> FolderRequests;

private:
    std::deque<std::string> FAnswers;
    std::deque<std::vector<std::string>> FSelections;
};

// Installs Service (borrowed; nullptr restores the built-in scripted one)
// and returns the previous one.
TFileDialogService* SetFileDialogService(TFileDialogService* Service);
TFileDialogService& FileDialogService();

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

    // Shows the dialog; true with FileName set when the user chose a file.
    virtual bool Execute();

protected:
    virtual TFileDialogKind Kind() const { return fdOpen; }

private:
    std::string FFileName;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    std::string FTitle;
    std::string FDefaultExt;
    TOpenOptions FOptions{ofHideReadOnly};
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    TFileDialogKind Kind() const override { return fdSave; }
};
