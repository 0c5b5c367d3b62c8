/*
 * Passes documents and web or mail addresses to a replaceable launcher, and supplies file icons
 * through a replaceable service. ShellExecute decides whether its File argument is an address or a
 * path, checks that a path exists and turns the launcher's yes or no into a result code. The
 * launcher and the icon service each sit behind a static pointer that may be null; the public
 * accessors turn null into a built-in object, so callers get a usable reference without testing.
 */
#include "ShellAPI.h"

#include "Graphics.h"

#include <algorithm>
#include <filesystem>

bool TRecordingLauncher::OpenDocument(const std::string& FileName)
{
    Opened.push_back(FileName);
    return Succeed;
}

bool TRecordingLauncher::OpenURL(const std::string& URL)
{
    Opened.push_back(URL);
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
    // Read through the accessor, not the raw pointer, so the result is not null even when nothing
    // was installed; passing it back later restores the same behaviour.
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
    const std::size_t colon = File.find(':');
    if (colon >= 2 && colon != std::string::npos &&
        std::all_of(File.begin(), File.begin() + std::ptrdiff_t(colon), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                   c == '-' || c == '.';
        }))
        return DesktopLauncher().OpenURL(File) ? 33 : SE_ERR_NOASSOC;
    std::filesystem::path path(File);
    if (path.is_relative() && !Directory.empty())
        path = std::filesystem::path(Directory) / path;
    // The error code keeps exists from throwing; a path that cannot be examined counts as not
    // found.
    std::error_code ec;
    if (File.empty() || !std::filesystem::exists(path, ec))
        return SE_ERR_FNF;
    return DesktopLauncher().OpenDocument(path.string()) ? 33 : SE_ERR_NOASSOC;
}

// ---- File icons --------------------------------------------------------------------------------

TSize TFixedFileIcons::IconSize(bool Large) { return Large ? TSize(32, 32) : TSize(16, 16); }

bool TFixedFileIcons::FileIcon(const std::string& FileName, bool Large, TBitmap& Icon)
{
    if (FileName.empty())
        return false;
    // u scales one 16-unit drawing to both sizes: the page from 3 to 13 across becomes 6 to 26 in
    // the large icon.
    const int n = Large ? 32 : 16, u = n / 16;
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(FileName, ec);
    TBitmap b(n, n);
    TCanvas* c = b.Canvas();
    const TColor key = clFuchsia;   // the transparent colour around the picture
    c->Brush()->SetColor(key);
    c->FillRect(TRect(0, 0, n, n));
    c->Pen()->SetColor(clBlack);
    if (folder) {
        c->Brush()->SetColor(RGB(0xF0, 0xC8, 0x40));
        c->Rectangle(1 * u, 4 * u, 15 * u, 14 * u);
        c->Rectangle(1 * u, 2 * u, 7 * u, 5 * u);
    } else {
        std::string ext = std::filesystem::path(FileName).extension().string();
        // Lower case first, so "A.TXT" and "a.txt" get the same band colour.
        for (char& ch : ext)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        unsigned hash = 2166136261u;
        for (char ch : ext)
            hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
        c->Brush()->SetColor(clWhite);
        c->Rectangle(3 * u, 1 * u, 13 * u, 15 * u);
        // The low three bytes of the hash become red, green and blue. Blue is held to 127, so the
        // band can never equal the fuchsia key and turn transparent.
        c->Brush()->SetColor(ext.empty() ? clGray : RGB(hash & 0xFF, (hash >> 8) & 0xFF, (hash >> 16) & 0x7F));
        c->FillRect(TRect(4 * u, 2 * u, 12 * u, 6 * u));
    }
    b.SetTransparentColor(key);
    b.SetTransparent(true);
    Icon.Assign(b);
    // Set again on the target, so its transparency does not depend on what Assign carries over.
    Icon.SetTransparentColor(key);
    Icon.SetTransparent(true);
    return true;
}

namespace {
TFileIconService*& CurrentFileIcons()
{
    static TFileIconService* service = nullptr;
    return service;
}
}  // namespace

TFileIconService* SetFileIconService(TFileIconService* Service)
{
    TFileIconService* previous = &FileIconService();
    CurrentFileIcons() = Service;
    return previous;
}

TFileIconService& FileIconService()
{
    static TFixedFileIcons fixed;
    return CurrentFileIcons() ? *CurrentFileIcons() : fixed;
}
