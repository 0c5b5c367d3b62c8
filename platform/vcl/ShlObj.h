// The shell's special folders, found on the desktop's standard places.
#pragma once

#include <string>

// Special-folder numbers as the shell numbers them.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_RECENT = 0x0008;
constexpr int CSIDL_SENDTO = 0x0009;
constexpr int CSIDL_STARTMENU = 0x000B;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_DRIVES = 0x0011;
constexpr int CSIDL_TEMPLATES = 0x0015;

// The user's home folder ($HOME), "" when that is no folder.
std::string HomeFolder();

// The folder of a special-folder number, without a trailing separator (the
// root "/" keeps its own):
// - the desktop and the desktop directory: the desktop folder of the user's
//   folder settings (XDG_DESKTOP_DIR), else ~/Desktop;
// - the templates: XDG_TEMPLATES_DIR, else ~/Templates;
// - programs and the start menu: the applications folder of the data home;
// - startup: the autostart folder of the configuration home;
// - my computer (the drives): "/".
// A folder that does not exist, and the numbers without a desktop
// counterpart (favourites, recent, send-to, unknown ones), give the home
// folder; "" when that is missing too.
std::string SpecialFolderPath(int Csidl);

// The folder where the running program keeps its settings:
// $XDG_CONFIG_HOME/<program> (else ~/.config/<program>), <program> being the
// executable's file name. Not created here; "" when neither is known.
std::string ApplicationConfigFolder();
