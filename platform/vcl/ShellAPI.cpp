#include "ShellAPI.h"

#include <filesystem>

bool TRecordingLauncher::OpenDocument(const std::string& FileName)
{
    Opened.push_back(FileName);
    return Succeed;
}

namespace {
TDesktopLauncher*& CurrentLauncher()
{
    static TDesktopLauncher* launcher = nullptr;
    return launcher;
}

TRecordingLauncher& BuiltInLauncher()
{
    static TRecordingLauncher launcher;
    return launcher;
}
}  // namespace

TDesktopLauncher* SetDesktopLauncher(TDesktopLauncher* Launcher)
{
    TDesktopLauncher* previous = &DesktopLauncher();
    CurrentLauncher() = Launcher;
    return previous;
}

TDesktopLauncher& DesktopLauncher()
{
    return CurrentLauncher() ? *CurrentLauncher() : BuiltInLauncher();
}

std::intptr_t ShellExecute(HWND, const std::string& Operation, const std::string& File, const std::string&,
                           const std::string& Directory, int)
{
    if (!Operation.empty() && Operation != "open")
        return SE_ERR_NOASSOC;
    std::filesystem::path path(File);
    if (path.is_relative() && !Directory.empty())
        path = std::filesystem::path(Directory) / path;
    std::error_code ec;
    if (File.empty() || !std::filesystem::exists(path, ec))
        return SE_ERR_FNF;
    return DesktopLauncher().OpenDocument(path.string()) ? 33 : SE_ERR_NOASSOC;
}
