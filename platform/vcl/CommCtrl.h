// The common controls' flat scroll bars, and the lookup of the library's
// entry points by name that their callers bind at run time.
#pragma once

#include <string>

#include "Windows.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

// The loaded module of that name (any case), or nullptr. Only the common
// controls, "comctl32.dll", are here.
HMODULE GetModuleHandle(const std::string& ModuleName);
// The module's entry point of that name, or nullptr when it has none.
FARPROC GetProcAddress(HMODULE Module, const std::string& ProcName);
// Takes an entry out of the common controls (nullptr) or puts one back, as
// an older library would lack it; returns what was there.
FARPROC SetCommCtrlProcAddress(const std::string& ProcName, FARPROC Proc);

// ---- Flat scroll bars ----------------------------------------------------------------------
// Once initialised for a window its bars take the look of the WSB_PROP_*
// properties; uninitialising gives the standard bars back.

constexpr int WSB_PROP_CYVSCROLL = 1;
constexpr int WSB_PROP_CXHSCROLL = 2;
constexpr int WSB_PROP_CYHSCROLL = 4;   // height of the horizontal bar
constexpr int WSB_PROP_CXVSCROLL = 8;   // width of the vertical bar
constexpr int WSB_PROP_CXHTHUMB = 16;
constexpr int WSB_PROP_CYVTHUMB = 32;
constexpr int WSB_PROP_VBKGCOLOR = 64;
constexpr int WSB_PROP_HBKGCOLOR = 128;
constexpr int WSB_PROP_VSTYLE = 256;
constexpr int WSB_PROP_HSTYLE = 512;
constexpr int FSB_REGULAR_MODE = 0;
constexpr int FSB_ENCARTA_MODE = 1;
constexpr int FSB_FLAT_MODE = 2;

bool InitializeFlatSB(HWND Wnd);
bool UninitializeFlatSB(HWND Wnd);
int FlatSB_SetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info, bool Redraw);
// False for a window whose flat bars are not initialised, or an unknown property.
bool FlatSB_SetScrollProp(HWND Wnd, UINT Index, std::intptr_t NewValue, bool Redraw);
bool FlatSB_ShowScrollBar(HWND Wnd, int Bar, bool Show);

// The entry points' types, for GetProcAddress's callers.
using TInitializeFlatSB = bool (*)(HWND);
using TUninitializeFlatSB = bool (*)(HWND);
using TFlatSB_SetScrollInfo = int (*)(HWND, int, SCROLLINFO*, bool);
using TFlatSB_SetScrollProp = bool (*)(HWND, UINT, std::intptr_t, bool);
using TFlatSB_ShowScrollBar = bool (*)(HWND, int, bool);
