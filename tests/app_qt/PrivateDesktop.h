// XDG folders of a test's own, through which the desktop's tools (xdg-open)
// find the program for a type: the system's MIME database, and no program
// for any type until the test registers one. The environment is as before
// once it is gone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "support/RealInput.h"

namespace private_desktop {

class TPrivateDesktop {
public:
    // The folders under Root.
    explicit TPrivateDesktop(const std::string& Root) : FRoot(Root)
    {
        namespace fs = std::filesystem;
        for (const char* name : XdgVariables) {
            const char* v = std::getenv(name);
            FSaved[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        for (const char* sub : {"data/applications", "config", "system", "system-config"})
            fs::create_directories(FRoot + "/" + sub);
        if (fs::exists("/usr/share/mime"))
            fs::create_directory_symlink("/usr/share/mime", FRoot + "/system/mime");
        setenv("XDG_DATA_HOME", (FRoot + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (FRoot + "/config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (FRoot + "/system").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (FRoot + "/system-config").c_str(), 1);
        for (const char* name : DesktopVariables)
            unsetenv(name);
    }
    ~TPrivateDesktop()
    {
        for (const auto& [name, value] : FSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    TPrivateDesktop(const TPrivateDesktop&) = delete;
    TPrivateDesktop& operator=(const TPrivateDesktop&) = delete;

    // A shell script of Body as the program for workbooks: started with the
    // workbook's path as its one argument.
    void RegisterWorkbookViewer(const std::string& Body) const
    {
        const std::string script = FRoot + "/viewer.sh";
        std::ofstream(script) << "#!/bin/sh\n" << Body;
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::ofstream(FRoot + "/data/applications/wendolax-viewer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" << script
            << " %f\nMimeType=application/vnd.ms-excel;\n";
        const realinput::TResult r =
            realinput::Run({"xdg-mime", "default", "wendolax-viewer.desktop", "application/vnd.ms-excel"});
        ASSERT_EQ(r.Code, 0) << r.Output;
    }

private:
    // The variables through which the desktop finds programs for a type.
    static constexpr const char* XdgVariables[] = {
        "XDG_DATA_HOME",       "XDG_CONFIG_HOME", "XDG_DATA_DIRS",    "XDG_CONFIG_DIRS",          "XDG_CURRENT_DESKTOP",
        "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER"};
    // The desktop named by these would answer through its own tools.
    static constexpr const char* DesktopVariables[] = {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                                       "DESKTOP_SESSION",     "KDE_FULL_SESSION",
                                                       "GNOME_DESKTOP_SESSION_ID", "BROWSER"};

    std::string FRoot;
    std::map<std::string, std::optional<std::string>> FSaved;
};

}  // namespace private_desktop
