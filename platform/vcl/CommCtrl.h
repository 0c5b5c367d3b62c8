// The common controls' flat scroll bars, the tooltip control, and the
// lookup of the library's entry points by name that their callers bind at
// run time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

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

// ---- Tooltip control -----------------------------------------------------------------------
// A top-level window that shows a tip (in balloon style: a title with an
// icon above the text) while the mouse rests over a tool of its owner. It
// watches the tool window's mouse itself (TTF_SUBCLASS), asks its owner for
// the text with TTN_GETDISPINFOA and tells it of TTN_SHOW and TTN_POP.

using HINSTANCE = HINSTANCE__*;
// The program's module instance.
extern HINSTANCE const HInstance;

inline const char* const TOOLTIPS_CLASS = "tooltips_class32";
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_BALLOON = 0x40;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_SETTITLEA = WM_USER + 32;
constexpr UINT TTM_SETTITLE = TTM_SETTITLEA;

constexpr int TTDT_AUTOMATIC = 0;
constexpr int TTDT_RESHOW = 1;
constexpr int TTDT_AUTOPOP = 2;
constexpr int TTDT_INITIAL = 3;

constexpr int TTI_NONE = 0;
constexpr int TTI_INFO = 1;
constexpr int TTI_WARNING = 2;
constexpr int TTI_ERROR = 3;

constexpr UINT TTN_GETDISPINFOA = UINT(-520);
constexpr UINT TTN_SHOW = UINT(-521);
constexpr UINT TTN_POP = UINT(-522);

// The text is asked for with TTN_GETDISPINFOA each time the tip shows.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(std::intptr_t(-1));

// One tool: with TTF_IDISHWND uId is the tool's window and the whole client
// area counts; otherwise rect, in hwnd's client coordinates.
struct TOOLINFOA {
    UINT cbSize = 44;
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    std::uintptr_t uId = 0;
    TRect rect;
    HINSTANCE hinst = nullptr;
    char* lpszText = nullptr;
};

// TTN_GETDISPINFOA: the owner points lpszText at its text (kept until the
// next request) or fills szText.
struct NMTTDISPINFOA {
    NMHDR hdr;
    char* lpszText = nullptr;
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

// Windows of the common controls' classes (only TOOLTIPS_CLASS, any case);
// nullptr for another class or an unknown parent. The parent owns the tip:
// it goes when the parent's control is freed, or with DestroyWindow.
HWND CreateWindowEx(DWORD ExStyle, const std::string& ClassName, const std::string& WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, HMENU Menu, HINSTANCE Instance,
                    void* Param);
// Frees a window that CreateWindowEx made; false for any other.
bool DestroyWindow(HWND Wnd);

// The 16-pixel pictures of the title icons (TTI_INFO to TTI_ERROR). The
// window host gives its style's; without a source the icons are drawn shapes.
using TToolTipIconSource = std::function<bool(int Icon, TBitmap& Picture)>;
TToolTipIconSource SetToolTipIconSource(TToolTipIconSource Source);

class TToolTipWindow : public TCustomControl {
public:
    TToolTipWindow(TWinControl* Owner, DWORD Style);
    ~TToolTipWindow() override;
    bool IsTopLevelWindow() const override { return true; }

    DWORD TipStyle() const { return FStyle; }
    TWinControl* OwnerWindow() const { return FOwnerControl; }
    int ToolCount() const { return int(FTools.size()); }
    const std::string& Title() const { return FTitle; }
    int TitleIcon() const { return FIcon; }
    // The text shown now (or last).
    const std::string& TipText() const { return FText; }
    TColor TipTextColor() const { return FTextColor; }
    TColor TipBkColor() const { return FBkColor; }
    // TTDT_INITIAL, TTDT_RESHOW or TTDT_AUTOPOP, in milliseconds.
    int DelayTime(int Which) const;
    bool TipShown() const { return FShown; }

    // The mouse is at Pos (client coordinates of the tool window Wnd).
    void MouseAt(HWND Wnd, const TPoint& Pos);
    // Hides the tip; with Reshow it comes again after the reshow delay
    // while the mouse stays over the tool.
    void Pop(bool Reshow);
    // A message of the tool window Tool, seen before Tool handles it.
    void Relay(TWinControl* Tool, const TMessage& Message);

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TTool {
        TOOLINFOA Info;
        std::string Text;   // a fixed text, when not asked for
    };
    void AddTool(const TOOLINFOA& Info);
    void Subclass(TWinControl* Tool);
    // The tool under the screen point, or -1.
    int ToolAt(const TPoint& Screen) const;
    void Arm(unsigned Delay);
    void ShowTip();
    // Sizes the window for the text and places it with its stem at Tip.
    void Layout(const TPoint& Tip);
    LRESULT Notify(UINT Code, NMHDR& Header);

    DWORD FStyle;
    TWinControl* FOwnerControl;   // nullptr once it is freed
    HWND FOwnerWnd;
    std::vector<TTool> FTools;
    std::vector<std::shared_ptr<struct TToolRelay>> FRelays;
    std::string FTitle;
    int FIcon = TTI_NONE;
    std::string FText;
    TColor FTextColor = clInfoText;
    TColor FBkColor = clInfoBk;
    int FDelay[4] = {0, 100, 5000, 500};   // by TTDT_*
    bool FActive = true;
    bool FShown = false;
    bool FWaiting = false;        // a show timer runs
    bool FExpired = false;        // popped by time or a click: not again until the mouse leaves
    bool FReshow = false;         // the next show waits the reshow delay
    int FShownTool = -1;
    TRect FBody;                  // the balloon's body in window coordinates
    bool FStemUp = true;          // the stem points up at the mouse
    int FStemX = 8;               // the stem's left edge in the window
};
