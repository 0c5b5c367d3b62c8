// Opening a document in the user's default program (the shell's "open"
// verb), through a replaceable launcher: a window host hands the file to the
// desktop, tests record the request.
#pragma once

#include <string>
#include <vector>

#include "Types.h"
#include "Windows.h"

class TBitmap;

class TDesktopLauncher {
public:
    virtual ~TDesktopLauncher() = default;
    // True when the desktop took the document.
    virtual bool OpenDocument(const std::string& FileName) = 0;
    // A web, mail or file address; a launcher without a browser refuses it.
    virtual bool OpenURL(const std::string&) { return false; }
};

// Records each document and answers with Succeed.
class TRecordingLauncher : public TDesktopLauncher {
public:
    bool OpenDocument(const std::string& FileName) override;
    bool OpenURL(const std::string& URL) override;
    // Documents and addresses in the order they came.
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
// an SE_ERR_* code. Other verbs are refused with SE_ERR_NOASSOC. A File that
// starts with a scheme of two or more letters ("https:", "mailto:") is an
// address for the launcher's OpenURL.
std::intptr_t ShellExecute(HWND Wnd, const std::string& Operation, const std::string& File,
                           const std::string& Parameters, const std::string& Directory, int ShowCmd);

// File icons as the desktop shows them: an existing file's or folder's own
// icon, otherwise the one registered for the name's type. The window host
// installs the desktop's; the built-in one draws fixed pictures.
class TFileIconService {
public:
    virtual ~TFileIconService() = default;
    // Size of the small or the large icons, in pixels at 96 dots per inch.
    virtual TSize IconSize(bool Large) = 0;
    // False, Icon untouched, when there is no icon for the name.
    virtual bool FileIcon(const std::string& FileName, bool Large, TBitmap& Icon) = 0;
};

// 16 and 32 pixel icons drawn the same on every machine: a yellow folder
// for an existing folder, else a white page with a corner band whose colour
// follows the name's extension. An empty name has no icon.
class TFixedFileIcons : public TFileIconService {
public:
    TSize IconSize(bool Large) override;
    bool FileIcon(const std::string& FileName, bool Large, TBitmap& Icon) override;
};

// Installs Service (borrowed; nullptr restores the built-in one) and returns the previous one.
TFileIconService* SetFileIconService(TFileIconService* Service);
TFileIconService& FileIconService();
