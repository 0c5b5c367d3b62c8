// The visual-theme library, bound by name when the program starts. Tables
// call the theme only through these function variables, and only while
// their FIsThemed is set; a system without the library (or with one that
// lacks a function the tables call) leaves all of them null.
#pragma once

#include <functional>
#include <string>

#include "UxTheme.h"

struct TThemeFunctions {
    HTHEME (*OpenThemeData)(HWND, const std::string&) = nullptr;
    bool (*CloseThemeData)(HTHEME) = nullptr;
    bool (*DrawThemeBackground)(HTHEME, TCanvas*, int, int, const TRect&, const TRect*) = nullptr;
    bool (*IsThemeActive)() = nullptr;
    bool (*GetCurrentThemeName)(std::string*, std::string*, std::string*) = nullptr;
};

// An entry point of the library by name; null when it has none.
using TThemeProc = void (*)();
using TThemeLibrary = std::function<TThemeProc(const std::string& Name)>;

const TThemeFunctions& ThemeFunctions();
// True while the library is bound, every function above with it.
bool ThemeLibraryLoaded();
void BindThemeLibrary();
void UnbindThemeLibrary();

// The library BindThemeLibrary loads: by default this system's theme layer,
// present unless the platform facts say there is none. An empty function
// means no library. Takes effect at the next bind.
void SetThemeLibrary(TThemeLibrary Library);
void ResetThemeLibrary();

// Counted start and end of the unit: the first start binds, the last end unbinds.
void VozIDOZStart();
void VozIDOZEnd();
