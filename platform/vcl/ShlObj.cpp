/*
 * Works out the home folder, the shell's special folders and the program's settings folder from
 * environment variables, the user-dirs.dirs file and the disk. Nothing is cached, so each call
 * sees the present environment. Settings that are not absolute paths are passed over in favour of
 * a default, and SpecialFolderPath falls back to the home folder when its choice does not exist.
 */
#include "ShlObj.h"

#include <cstdlib>
#include <fstream>
#include <climits>
#include <unistd.h>
#include <vector>

#include "SysUtils.h"

namespace {
std::string Env(const char* Name)
{
    const char* v = std::getenv(Name);
    return v ? std::string(v) : std::string();
}

std::string Trimmed(std::string Path)
{
    // Stopping at one character keeps the root: "/home/u//" becomes "/home/u", but "/" stays "/".
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

std::string ConfigHome(const std::string& Home)
{
    const std::string c = Env("XDG_CONFIG_HOME");
    return c.empty() || c[0] != '/' ? Home + "/.config" : c;
}

std::string DataHome(const std::string& Home)
{
    const std::string d = Env("XDG_DATA_HOME");
    return d.empty() || d[0] != '/' ? Home + "/.local/share" : d;
}

// One entry of the user's folder settings (user-dirs.dirs), "$HOME" expanded;
// "" when absent.
std::string UserDir(const std::string& Home, const std::string& Key)
{
    // A missing file needs no test: the first getline fails and the result is "".
    std::ifstream in(ConfigHome(Home) + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        // The "=" is part of the comparison, so a longer key that merely begins with Key does not
        // match.
        if (line.compare(start, Key.size() + 1, Key + "=") != 0)
            continue;
        std::string value = line.substr(start + Key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Desk" with home "/home/u" becomes "/home/u/Desk". This must come before the test
        // for a leading slash, which the unexpanded value would fail.
        if (value.compare(0, 5, "$HOME") == 0)
            value = Home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            found = value;   // the last entry wins, as the desktop reads it
    }
    return found;
}
}  // namespace

std::string HomeFolder()
{
    const std::string home = Env("HOME");
    if (home.empty() || home[0] != '/' || !DirectoryExists(home))
        return "";
    return Trimmed(home);
}

std::string SpecialFolderPath(int Csidl)
{
    // Answered before the home folder is looked up, so the root is available even without one.
    if (Csidl == CSIDL_DRIVES)
        return "/";
    const std::string home = HomeFolder();
    if (home.empty())
        return "";
    std::string folder;
    switch (Csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        folder = UserDir(home, "XDG_DESKTOP_DIR");
        if (folder.empty())
            folder = home + "/Desktop";
        break;
    case CSIDL_TEMPLATES:
        folder = UserDir(home, "XDG_TEMPLATES_DIR");
        if (folder.empty())
            folder = home + "/Templates";
        break;
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: folder = DataHome(home) + "/applications"; break;
    case CSIDL_STARTUP: folder = ConfigHome(home) + "/autostart"; break;
    default: break;
    }
    folder = Trimmed(folder);
    // Numbers without a case leave folder empty and so end at home, as do folders that are not on
    // the disk.
    return !folder.empty() && DirectoryExists(folder) ? folder : home;
}

std::string ApplicationConfigFolder()
{
    std::vector<char> buf(PATH_MAX);
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // failure gives -1 and an empty program name.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    const std::string program = n > 0 ? ExtractFileName(std::string(buf.data(), static_cast<std::size_t>(n))) : "";
    if (program.empty())
        return "";
    // Looked up here rather than through ConfigHome, which needs a home folder: an absolute
    // XDG_CONFIG_HOME is enough even when HOME is unusable.
    const std::string c = Env("XDG_CONFIG_HOME");
    if (!c.empty() && c[0] == '/')
        return Trimmed(c) + "/" + program;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.config/" + program;
}
