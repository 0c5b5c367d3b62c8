// The grid timer (typed-ahead search, hovering, blinking text) and the
// balloon tooltip window.
#include "RezGrid.h"

#include <algorithm>
#include <cstring>

#include "CommCtrl.h"
#include "Windows.h"

namespace {

// "<BLI" in any letter case: the start of a blink tag.
bool HasBlinkTag(const std::string& S) {
    static constexpr char Tag[] = "<BLI";
    constexpr std::size_t N = sizeof Tag - 1;
    // The bound i + N <= S.size() keeps every S[i + k] inside the string, so a trailing "<b" ends
    // the search.
    for (std::size_t i = S.find('<'); i != std::string::npos && i + N <= S.size(); i = S.find('<', i + 1)) {
        std::size_t k = 1;
        while (k < N && (S[i + k] & ~0x20) == Tag[k]) ++k;
        if (k == N) return true;
    }
    return false;
}

// The title as the tooltip's 256-byte buffer holds it: at most 255 bytes,
// never ending inside a UTF-8 character.
std::string TitleForBuffer(const std::string& Title) {
    constexpr std::size_t Max = 255;
    if (Title.size() <= Max) return Title;
    // Title[n] is the first byte dropped. While it is a continuation byte (10xxxxxx), the cut
    // would split a character, so it moves back: with a two-byte character at 254 and 255, n goes
    // from 255 to 254 and the whole character is left out.
    std::size_t n = Max;
    while (n > 0 && (static_cast<unsigned char>(Title[n]) & 0xC0) == 0x80) --n;
    return Title.substr(0, n);
}

}  // namespace

void TRezUzevirOraz::WMTimer(TWMTimer&) {
    ++FTimerTicks;

    // The short-circuit lets idle ticks add up only while incremental search is on; the tick that
    // brings the count to 4 drops the typed text.
    if (FNavigation->AutoGotoIncremental() && ++FSearchIdleTicks >= 4) {
        FSearchText.clear();
        FSearchIdleTicks = 0;
    }

    if (FHovering && !ComponentState().Contains(csDesigning)) {
        TPoint P;
        GetCursorPos(P);
        // WindowFromPoint fails this test when another window covers the grid at the cursor, so
        // hovering doesn't move the selection through it.
        if (HandleAllocated() && WindowFromPoint(P) == WindowHandle()) {
            const TPoint C = ScreenToClient(P);
            if (PtInRect(ClientRect(), C)) {
                // The range test below rejects -1 as well as fixed cells, so only a scrollable
                // cell can be selected.
                int ACol = -1, ARow = -1;
                MouseToCell(C.X, C.Y, ACol, ARow);
                if (ACol >= FixedCols() && ACol < ColCount() && ARow >= FixedRows() && ARow < RowCount()) {
                    if (CanFocus()) SetFocus();
                    SetRow(ARow);
                    SetCol(ACol);
                }
            }
        }
    }

    if (FEnableBlink) {
        FBlinkOn = !FBlinkOn;
        // The partly shown row and column after the whole ones show text too.
        const int LastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
        // With LeftCol 2 and 5 whole columns, 2 to 6 are whole and 7 is the partly shown one; the
        // min stops at the last existing column.
        const int LastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
        const auto Check = [this](int ACol, int ARow) {
            // The text is looked up by the remapped column, but the repaint takes the on-screen
            // one.
            if (HasBlinkTag(GetCellEx(RemapCol(ACol), ARow))) RepaintCell(ACol, ARow);
        };
        for (int r = TopRow(); r <= LastRow; ++r)
            for (int c = LeftCol(); c <= LastCol; ++c) Check(c, r);
        // Fixed rows and columns stay in view outside the scrolled range, so they need their own
        // passes.
        for (int r = 0; r < FixedRows(); ++r)
            for (int c = LeftCol(); c <= LastCol; ++c) Check(c, r);
        for (int c = 0; c < FixedCols(); ++c)
            for (int r = TopRow(); r <= LastRow; ++r) Check(c, r);
    }
}

void TRezUzevirOraz::CreateToolTip() {
    // Dropping the old window first keeps a repeated call from leaking it.
    DestroyToolTip();
    // The tooltip is owned by the grid's window, which needs a parent.
    if (!HandleAllocated() && !Parent()) return;
    FToolTipHandle = ::CreateWindowEx(0, TOOLTIPS_CLASS, "", TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(),
                                      nullptr, HInstance, nullptr);
    if (FToolTipHandle)
        SetWindowPos(FToolTipHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TRezUzevirOraz::DestroyToolTip() {
    if (!FToolTipHandle) return;
    ::DestroyWindow(FToolTipHandle);
    // The null handle makes a second destroy harmless and turns AddToolTip into a no-op until
    // CreateToolTip succeeds again.
    FToolTipHandle = nullptr;
}

void TRezUzevirOraz::AddToolTip(int Icon, const std::string&, const std::string& Title) {
    if (!HandleAllocated() || !FToolTipHandle) return;
    const HWND Wnd = WindowHandle();
    TOOLINFOA Info;
    Info.cbSize = 44;
    // TTF_IDISHWND makes uId a window handle, so the tool is the whole grid window; TTF_SUBCLASS
    // lets the tooltip watch its mouse messages itself.
    Info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Info.hwnd = Wnd;
    Info.uId = reinterpret_cast<std::uintptr_t>(Wnd);
    Info.rect = ClientRect();
    Info.hinst = HInstance;
    Info.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(FToolTipHandle, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&Info));
    // Zero filling plus at most 255 copied bytes guarantees the terminator.
    char Buffer[256] = {};
    const std::string T = TitleForBuffer(Title);
    std::memcpy(Buffer, T.data(), T.size());
    if (Icon < 0 || Icon > 3) Icon = 0;
    SendMessage(FToolTipHandle, TTM_SETTITLE, WPARAM(Icon), reinterpret_cast<LPARAM>(Buffer));
}
