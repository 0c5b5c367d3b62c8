// Opening a document in the user's default program (the shell's "open"
// verb), through a replaceable launcher: a window host hands the file to the
// desktop, tests record the request.
#pragma once

#include <string>
#include <vector>

#include "Windows.h"

class TDesktopLauncher {
public:
    virtual ~TDesktopLauncher() = default;
    // True when the desktop took the document.
    virtual bool OpenDocument(const std::string& FileName) = 0;
};

// Records each document and answers with Succeed.
class TRecordingLauncher : public TDesktopLauncher {
public:
    bool OpenDocument(const std::string& FileName) override;
    std::vector<std::string> Opened;
    bool Succeed = true;
};

// Installs Launcher (borrowed; nullptr restores the built-in recording one)
// and returns the previous one.
TDesktopLauncher* SetDesktopLauncher(TDesktopLauncher* Launcher);
TDesktopLauncher& DesktopLauncher();

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SE_ERR_FNF = 2;           // file not found
constexpr int SE_ERR_NOASSOC = 31;      // no program for the document
// Opens File with Operation "open" (or empty); more than 32 on success, else
// an SE_ERR_* code. Other verbs are refused with SE_ERR_NOASSOC.
std::intptr_t ShellExecute(HWND Wnd, const std::string& Operation, const std::string& File,
                           const std::string& Parameters, const std::string& Directory, int ShowCmd);
