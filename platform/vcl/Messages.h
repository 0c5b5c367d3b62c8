// Message records of the class library: TMessage and the typed views that
// handlers take, the class library's own CM_* and CN_* messages, and the
// message-map macros that route a message id to a typed handler.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Windows.h"

// ---- The class library's control messages -----------------------------------
constexpr UINT CM_BASE = 0xB000;
// The CM_ ids run from 0xB000 to 0xB043, above WM_APP (0x8000) and below CN_BASE, so they collide
// neither with system messages nor with the reflected ones.
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_GETDATALINK = CM_BASE + 45;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHANGED = CM_BASE + 55;
// The offsets jump here from 55 to 59 and then to 67. The ids are explicit sums, so a new constant
// in between does not shift the others.
constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;

// Notifications reflected back to the control that sent them.
constexpr UINT CN_BASE = 0xBC00;
// A reflected id is the original id plus CN_BASE: WM_COMMAND (0x0111) becomes 0xBD11. A control
// can thus tell its own notification, sent back to it, from a WM_COMMAND that one of its children
// sent.
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;

// ---- Records ----------------------------------------------------------------------

struct TMessage {
    // The order of these four fields matters: the ToMessage methods fill the record by position,
    // as {Msg, WParam, LParam, Result}.
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    unsigned WParamLo() const { return LOWORD(WParam); }
    unsigned WParamHi() const { return HIWORD(WParam); }
    // The cast makes a negative LParam unsigned before it is split. The halves come back as 0 to
    // 65535, so a view that needs signed values must narrow them to short itself.
    unsigned LParamLo() const { return LOWORD(std::uintptr_t(LParam)); }
    unsigned LParamHi() const { return HIWORD(std::uintptr_t(LParam)); }
};

// The header of a WM_NOTIFY / CN_NOTIFY record.
struct NMHDR {
    // Control-specific notification records start with this header, which is why a handler may
    // cast the NMHDR pointer to the larger type after checking code. The field order follows the
    // Win32 layout.
    HWND hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

// A declaration is enough here, since TCMHintShow only stores a pointer; a handler that reads the
// hint's fields needs the full type.
struct THintInfo;   // Controls.h

// Typed views: each reads its fields from a TMessage and writes the fields a
// handler may change (and Result) back when the handler returns.

// WM_KEYDOWN, WM_KEYUP, WM_CHAR, CM_DIALOGCHAR, CM_WANTSPECIALKEY, CN_KEYDOWN...
struct TWMKey {
    UINT Msg = 0;
    std::uint16_t CharCode = 0;   // virtual key, or the character of WM_CHAR; 0 = handled
    int KeyData = 0;
    LRESULT Result = 0;

    TWMKey() = default;
    TWMKey(UINT AMsg, std::uint16_t ACharCode, int AKeyData = 0)
        : Msg(AMsg), CharCode(ACharCode), KeyData(AKeyData) {}
    // Only the low 16 bits of WParam become CharCode, and LParam is cut to an int. WriteTo has to
    // put the upper WParam bits back.
    explicit TWMKey(const TMessage& M)
        : Msg(M.Msg), CharCode(std::uint16_t(M.WParam)), KeyData(int(M.LParam)), Result(M.Result) {}
    void WriteTo(TMessage& M) const
    {
        // Replaces the low word and keeps the rest of WParam. When a handler sets CharCode to 0, a
        // WParam of 0x0D becomes 0, and whoever looks at the message next sees the key as handled.
        // KeyData is not written back.
        M.WParam = (M.WParam & ~WPARAM(0xFFFF)) | CharCode;
        M.Result = Result;
    }
    TMessage ToMessage() const { return {Msg, CharCode, LPARAM(KeyData), Result}; }
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

// Mouse button and move messages; positions are signed client coordinates.
struct TWMMouse {
    UINT Msg = 0;
    int Keys = 0;      // MK_* flags
    short XPos = 0;
    short YPos = 0;
    LRESULT Result = 0;

    TWMMouse() = default;
    TWMMouse(UINT AMsg, int AKeys, int X, int Y) : Msg(AMsg), Keys(AKeys), XPos(short(X)), YPos(short(Y)) {}
    // Narrowing each half to short restores the sign: a low word of 0xFFF6 becomes XPos -10, as
    // happens when a captured mouse moves left of the window.
    explicit TWMMouse(const TMessage& M)
        : Msg(M.Msg), Keys(int(M.WParam)), XPos(short(M.LParamLo())), YPos(short(M.LParamHi())),
          Result(M.Result) {}
    // Only Result goes back. A handler that changes Keys or the position changes its own view, not
    // the message.
    void WriteTo(TMessage& M) const { M.Result = Result; }
    TMessage ToMessage() const
    {
        // Going through uint16_t packs a negative coordinate into its own half: XPos -10 is stored
        // as 0xFFF6, and the constructor above reads it as -10 again.
        return {Msg, WPARAM(Keys), MAKELPARAM(std::uint16_t(XPos), std::uint16_t(YPos)), Result};
    }
};
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMMouseMove = TWMMouse;

// WM_MOUSEWHEEL and CM_MOUSEWHEEL; a notch is WHEEL_DELTA, positive away from the user.
struct TWMMouseWheel {
    UINT Msg = 0;
    int Keys = 0;
    short WheelDelta = 0;
    short XPos = 0;
    short YPos = 0;
    LRESULT Result = 0;

    TWMMouseWheel() = default;
    // WParam is shared here, so Keys takes only the low word, unlike in TWMMouse. The high word is
    // signed: 0xFF88 gives WheelDelta -120, one notch towards the user.
    explicit TWMMouseWheel(const TMessage& M)
        : Msg(M.Msg), Keys(int(M.WParamLo())), WheelDelta(short(M.WParamHi())), XPos(short(M.LParamLo())),
          YPos(short(M.LParamHi())), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};
using TCMMouseWheel = TWMMouseWheel;

struct TWMSize {
    UINT Msg = 0;
    int SizeType = 0;   // SIZE_*
    int Width = 0;
    int Height = 0;
    LRESULT Result = 0;

    TWMSize() = default;
    // The sizes stay unsigned, unlike mouse positions, so each ranges from 0 to 65535. An LParam
    // of 0x02580320 gives Width 800 and Height 600.
    explicit TWMSize(const TMessage& M)
        : Msg(M.Msg), SizeType(int(M.WParam)), Width(int(M.LParamLo())), Height(int(M.LParamHi())),
          Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};

struct TWMTimer {
    UINT Msg = 0;
    // As wide as a pointer, so an id made from an object's address survives on 64-bit builds.
    std::uintptr_t TimerID = 0;
    LPARAM TimerProc = 0;
    LRESULT Result = 0;

    TWMTimer() = default;
    explicit TWMTimer(const TMessage& M)
        : Msg(M.Msg), TimerID(M.WParam), TimerProc(M.LParam), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};

// WM_VSCROLL / WM_HSCROLL: SB_* code and, for the thumb codes, the position.
struct TWMScroll {
    UINT Msg = 0;
    short ScrollCode = 0;
    // The message has 16 bits for the position, read as signed, so Pos covers -32768 to 32767. A
    // control with a longer range has to get its thumb position another way.
    short Pos = 0;
    HWND ScrollBar = nullptr;
    LRESULT Result = 0;

    TWMScroll() = default;
    explicit TWMScroll(const TMessage& M)
        : Msg(M.Msg), ScrollCode(short(M.WParamLo())), Pos(short(M.WParamHi())),
          ScrollBar(reinterpret_cast<HWND>(M.LParam)), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};
using TWMVScroll = TWMScroll;
using TWMHScroll = TWMScroll;

struct TWMNotify {
    UINT Msg = 0;
    int IDCtrl = 0;
    NMHDR* NMHdr = nullptr;   // borrowed from the sender for the call
    LRESULT Result = 0;

    TWMNotify() = default;
    // NMHdr points at the sender's own record. What a handler changes through it reaches the
    // sender at once, without WriteTo, and the pointer must not be kept after the call.
    explicit TWMNotify(const TMessage& M)
        : Msg(M.Msg), IDCtrl(int(M.WParam)), NMHdr(reinterpret_cast<NMHDR*>(M.LParam)), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};

struct TWMCommand {
    UINT Msg = 0;
    std::uint16_t ItemID = 0;
    std::uint16_t NotifyCode = 0;
    HWND Ctl = nullptr;
    LRESULT Result = 0;

    TWMCommand() = default;
    // WParam holds two values: 0x00010005 gives ItemID 5 and NotifyCode 1. For a command from
    // TPopupMenu::TrackPopup, NotifyCode is 0 and Ctl is null, because it sends 0 as LParam.
    explicit TWMCommand(const TMessage& M)
        : Msg(M.Msg), ItemID(std::uint16_t(M.WParamLo())), NotifyCode(std::uint16_t(M.WParamHi())),
          Ctl(reinterpret_cast<HWND>(M.LParam)), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};

// WM_SETFOCUS carries the window that lost the focus, WM_KILLFOCUS the one that gets it.
struct TWMSetFocus {
    UINT Msg = 0;
    HWND FocusedWnd = nullptr;
    LRESULT Result = 0;

    TWMSetFocus() = default;
    // The window handle travels in WParam here, whereas TWMScroll and TWMCommand take theirs from
    // LParam. It can be null, so check it before use.
    explicit TWMSetFocus(const TMessage& M)
        : Msg(M.Msg), FocusedWnd(reinterpret_cast<HWND>(M.WParam)), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};
using TWMKillFocus = TWMSetFocus;

struct TWMSetCursor {
    UINT Msg = 0;
    HWND CursorWnd = nullptr;
    short HitTest = 0;
    std::uint16_t MouseMsg = 0;
    LRESULT Result = 0;

    TWMSetCursor() = default;
    // HitTest is signed because some hit codes are negative: a low word of 0xFFFE reads as -2
    // (HTERROR). MouseMsg stays unsigned, as it is a message id.
    explicit TWMSetCursor(const TMessage& M)
        : Msg(M.Msg), CursorWnd(reinterpret_cast<HWND>(M.WParam)), HitTest(short(M.LParamLo())),
          MouseMsg(std::uint16_t(M.LParamHi())), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};

// CM_HINTSHOW: the handler may change the hint through HintInfo; Result 0 shows it.
struct TCMHintShow {
    UINT Msg = 0;
    THintInfo* HintInfo = nullptr;   // borrowed for the call
    LRESULT Result = 0;

    TCMHintShow() = default;
    // The record arrives in LParam and is edited in place, so WriteTo has only Result to return. A
    // handler that leaves Result at 0 lets the hint appear.
    explicit TCMHintShow(const TMessage& M)
        : Msg(M.Msg), HintInfo(reinterpret_cast<THintInfo*>(M.LParam)), Result(M.Result) {}
    void WriteTo(TMessage& M) const { M.Result = Result; }
};

// ---- Message maps -------------------------------------------------------------------
// Inside a class derived from TControl:
//   BEGIN_MESSAGE_MAP
//     VCL_MESSAGE_HANDLER(WM_KEYDOWN, TWMKey, WMKeyDown)
//   END_MESSAGE_MAP(TBaseClass)
// routes those ids to the handlers and every other id to the base class's Dispatch.

template <class View, class Owner, class Handler>
void DispatchMessageAs(Owner* Self, Handler Method, TMessage& Message)
{
    // This must be if constexpr: TMessage has no WriteTo, so the other branch would not compile
    // for it. A handler declared with TMessage works on the message itself, without a copy.
    if constexpr (std::is_same_v<View, TMessage>) {
        (Self->*Method)(Message);
    } else {
        View v(Message);
        (Self->*Method)(v);
        // Runs only when the handler returns normally; after an exception Message keeps the values
        // it came with.
        v.WriteTo(Message);
    }
}

// Opens Dispatch and its switch, which END_MESSAGE_MAP closes, so only handler entries belong in
// between. MapSelf_ names the enclosing class, which saves passing it to each entry. Members
// declared after the map are public until the next access specifier.
#define BEGIN_MESSAGE_MAP                                   \
public:                                                     \
    void Dispatch(TMessage& Message) override               \
    {                                                       \
        using MapSelf_ = std::remove_pointer_t<decltype(this)>; \
        switch (Message.Msg) {
// MsgId becomes a case label, so it must be a constant, and listing an id twice in one map does
// not compile. The method pointer is formed inside the class, so handlers may be private.
#define VCL_MESSAGE_HANDLER(MsgId, View, Method) \
    case MsgId:                                  \
        DispatchMessageAs<View>(this, &MapSelf_::Method, Message); \
        break;
// Only ids without an entry reach Base::Dispatch. A handler that wants the inherited behaviour as
// well must call the base class itself.
#define END_MESSAGE_MAP(Base)     \
    default:                      \
        Base::Dispatch(Message);  \
        }                         \
    }
