/*
 * Stands in for the common controls library that callers bind at run time: a module handle leads
 * to a table of entry points, which hands out the flat scroll bar functions defined here. Those
 * functions turn a window handle into its control and pass the work on to it. Two pieces of state
 * are shared: the table, which can be altered while the program runs, and the set of windows with
 * flat bars. Looks can be changed only between initialising and uninitialising a window, whereas
 * scroll positions and visibility work without that.
 */
#include "CommCtrl.h"

#include <map>
#include <set>

#include "Controls.h"
#include "SysUtils.h"

namespace {

// The one module there is; its handle only has to be distinct and non-null.
HMODULE CommCtrlModule()
{
    static char tag;
    return reinterpret_cast<HMODULE>(&tag);
}

std::map<std::string, FARPROC>& CommCtrlProcs()
{
    // Names match by exact case. The functions are stored under one common pointer type, so a
    // caller must cast back to the real type before calling.
    static std::map<std::string, FARPROC> procs{
        {"InitializeFlatSB", reinterpret_cast<FARPROC>(&InitializeFlatSB)},
        {"UninitializeFlatSB", reinterpret_cast<FARPROC>(&UninitializeFlatSB)},
        {"FlatSB_SetScrollInfo", reinterpret_cast<FARPROC>(&FlatSB_SetScrollInfo)},
        {"FlatSB_SetScrollProp", reinterpret_cast<FARPROC>(&FlatSB_SetScrollProp)},
        {"FlatSB_ShowScrollBar", reinterpret_cast<FARPROC>(&FlatSB_ShowScrollBar)},
    };
    return procs;
}

// Windows whose flat bars are initialised.
std::set<HWND>& FlatWindows()
{
    static std::set<HWND> windows;
    return windows;
}

TWinControl* FlatWindow(HWND Wnd)
{
    TWinControl* control = FindControl(Wnd);
    // The handle of a vanished control is forgotten here, so that a later control with the same
    // handle does not count as initialised.
    if (!control)
        FlatWindows().erase(Wnd);
    return control && FlatWindows().count(Wnd) ? control : nullptr;
}

}  // namespace

HMODULE GetModuleHandle(const std::string& ModuleName)
{
    return SameText(ModuleName, "comctl32.dll") ? CommCtrlModule() : nullptr;
}

FARPROC GetProcAddress(HMODULE Module, const std::string& ProcName)
{
    // The module is never null, so the nullptr that GetModuleHandle gives for an unknown name is
    // refused here as well.
    if (Module != CommCtrlModule())
        return nullptr;
    const auto& procs = CommCtrlProcs();
    const auto it = procs.find(ProcName);
    return it != procs.end() ? it->second : nullptr;
}

FARPROC SetCommCtrlProcAddress(const std::string& ProcName, FARPROC Proc)
{
    auto& procs = CommCtrlProcs();
    FARPROC previous = nullptr;
    // The entry is removed in either case and added again only for a non-null Proc. Passing the
    // returned pointer back in restores the earlier state.
    if (const auto it = procs.find(ProcName); it != procs.end()) {
        previous = it->second;
        procs.erase(it);
    }
    if (Proc)
        procs[ProcName] = Proc;
    return previous;
}

bool InitializeFlatSB(HWND Wnd)
{
    if (!FindControl(Wnd))
        return false;
    FlatWindows().insert(Wnd);
    return true;
}

bool UninitializeFlatSB(HWND Wnd)
{
    TWinControl* control = FlatWindow(Wnd);
    if (!control)
        return false;
    // The window leaves the set, then both bars get a default look, which undoes each property set
    // so far.
    FlatWindows().erase(Wnd);
    for (int bar : {SB_HORZ, SB_VERT})
        control->SetScrollBarLook(bar, TScrollBarLook());
    return true;
}

int FlatSB_SetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info, bool Redraw)
{
    TWinControl* control = FindControl(Wnd);
    if (!control || !Info)
        return 0;
    // With SB_BOTH both bars are set and the vertical one's position is returned, since it comes
    // last. A Bar that matches neither returns 0.
    int pos = 0;
    for (int bar : {SB_HORZ, SB_VERT})
        if (Bar == bar || Bar == SB_BOTH)
            pos = control->SetScrollInfo(bar, *Info, Redraw);
    return pos;
}

bool FlatSB_SetScrollProp(HWND Wnd, UINT Index, std::intptr_t NewValue, bool)
{
    TWinControl* control = FlatWindow(Wnd);
    if (!control)
        return false;
    // Reads the bar's look, changes one field and writes it back, so properties set earlier are
    // kept.
    auto change = [&](int Bar, auto&& Apply) {
        TScrollBarLook look = control->ScrollBarLook(Bar);
        Apply(look);
        control->SetScrollBarLook(Bar, look);
    };
    switch (Index) {
    case WSB_PROP_VSTYLE:
    case WSB_PROP_HSTYLE:
        change(Index == WSB_PROP_VSTYLE ? SB_VERT : SB_HORZ, [&](TScrollBarLook& L) { L.Style = int(NewValue); });
        return true;
    case WSB_PROP_VBKGCOLOR:
    case WSB_PROP_HBKGCOLOR:
        change(Index == WSB_PROP_VBKGCOLOR ? SB_VERT : SB_HORZ, [&](TScrollBarLook& L) { L.Color = TColor(NewValue); });
        return true;
    case WSB_PROP_CXVSCROLL:
    case WSB_PROP_CYHSCROLL:
        if (NewValue < 0)
            return false;
        change(Index == WSB_PROP_CXVSCROLL ? SB_VERT : SB_HORZ, [&](TScrollBarLook& L) { L.Size = int(NewValue); });
        return true;
    default:
        return false;
    }
}

bool FlatSB_ShowScrollBar(HWND Wnd, int Bar, bool Show)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    // A bar already in the wanted state is left alone, which spares the control a needless change;
    // the answer is true all the same.
    for (int bar : {SB_HORZ, SB_VERT})
        if ((Bar == bar || Bar == SB_BOTH) && (bar == SB_VERT ? control->VertScrollBarVisible()
                                                              : control->HorzScrollBarVisible()) != Show)
            control->ShowScrollBar(bar, Show);
    return true;
}
