// Dialogs unit of the class library: the file open and save dialogs and the
// folder dialog, shown through a replaceable service. A window host puts up
// real dialogs; the scripted service stands in for tests and headless runs.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Classes.h"
#include "SysSet.h"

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

class TFileDialogService {
public:
    virtual ~TFileDialogService() = default;
    // True when the user chose a file: Request.FileName and FilterIndex then hold the choice.
    virtual bool Execute(TFileDialogRequest& Request) = 0;
    // True when the user chose a folder: Folder then holds its path. Folder
    // comes in as the one to start in; Root (may be empty) limits the choice.
    virtual bool SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder) = 0;
};

// Records every request and answers from a script: a file or folder name
// accepts, an empty answer (or none left) cancels.
class TScriptedFileDialogs : public TFileDialogService {
public:
    bool Execute(TFileDialogRequest& Request) override;
    bool SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder) override;
    void Script(const std::string& Answer) { FAnswers.push_back(Answer); }
    void Reset();

    std::vector<TFileDialogRequest> Requests;
    struct TFolderRequest {
        std::string Caption;
        std::string Root;
        std::string Folder;
    };
    std::vector<TFolderRequest> FolderRequests;

private:
    std::deque<std::string> FAnswers;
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
