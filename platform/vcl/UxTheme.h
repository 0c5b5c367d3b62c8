// What the look routines ask of the platform: the system version and the
// visual-theme library (active theme, its colour scheme, themed parts drawn
// on a canvas). The answers are this build's fixed platform facts: a themed
// system of the "Vista or later" line with the "NormalColor" scheme. Tests
// change them through PlatformFacts().
#pragma once

#include <string>

#include "Types.h"
#include "Windows.h"

class TCanvas;

struct TPlatformFacts {
    DWORD MajorVersion = 6;
    DWORD MinorVersion = 0;
    DWORD BuildNumber = 6000;
    // The theme library is installed (it may still have themes switched off).
    bool ThemeLibrary = true;
    bool ThemeActive = true;
    std::string ThemeFileName = "Luna.msstyles";
    std::string ThemeColorScheme = "NormalColor";
    std::string ThemeSize = "NormalSize";
    // Major file version of the common-controls library; 0: it has no
    // version resource.
    DWORD CommonControlsMajor = 6;
};

// The facts every routine below answers from; assign to change them.
TPlatformFacts& PlatformFacts();
// Back to the fixed facts.
void ResetPlatformFacts();

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    std::string szCSDVersion;
};

bool GetVersionEx(OSVERSIONINFO* Info);

// ---- Visual themes ----------------------------------------------------------------

struct HTHEME__;
using HTHEME = HTHEME__*;

bool IsThemeActive();
// File, colour-scheme and size names of the current theme; false (names
// emptied) when no theme is active. Null arguments are skipped.
bool GetCurrentThemeName(std::string* ThemeFileName, std::string* ColorName, std::string* SizeName);
// Theme data of the first class of ClassList (";"-separated, any case) that
// the theme draws; nullptr when themes are off or no class is known.
HTHEME OpenThemeData(HWND Wnd, const std::string& ClassList);
bool CloseThemeData(HTHEME Theme);
// Draws a part of the theme's class into Rect (clipped to ClipRect when
// given); false for a part the class does not have.
bool DrawThemeBackground(HTHEME Theme, TCanvas* Canvas, int PartId, int StateId, const TRect& Rect,
                         const TRect* ClipRect = nullptr);

// Class "COMBOBOX".
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int CBXS_NORMAL = 1;
constexpr int CBXS_HOT = 2;
constexpr int CBXS_PRESSED = 3;
constexpr int CBXS_DISABLED = 4;

// Class "SPIN".
constexpr int SPNP_UP = 1;
constexpr int SPNP_DOWN = 2;
constexpr int SPNP_UPHORZ = 3;     // points right
constexpr int SPNP_DOWNHORZ = 4;   // points left
constexpr int UPS_NORMAL = 1;
constexpr int UPS_HOT = 2;
constexpr int UPS_PRESSED = 3;
constexpr int UPS_DISABLED = 4;
constexpr int DNS_NORMAL = 1;
constexpr int DNS_HOT = 2;
constexpr int DNS_PRESSED = 3;
constexpr int DNS_DISABLED = 4;

// Class "HEADER".
constexpr int HP_HEADERITEM = 1;
constexpr int HIS_NORMAL = 1;
constexpr int HIS_HOT = 2;
constexpr int HIS_PRESSED = 3;

// Class "BUTTON".
constexpr int BP_PUSHBUTTON = 1;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int RBS_UNCHECKEDNORMAL = 1;
constexpr int RBS_UNCHECKEDDISABLED = 4;
constexpr int RBS_CHECKEDNORMAL = 5;
constexpr int RBS_CHECKEDDISABLED = 8;
constexpr int CBS_UNCHECKEDNORMAL = 1;
constexpr int CBS_UNCHECKEDDISABLED = 4;
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_CHECKEDDISABLED = 8;

// Class "PROGRESS".
constexpr int PP_BAR = 1;
constexpr int PP_CHUNK = 3;
