/*
 * Checks that raw messages survive the trip into typed views and back. The first test sends
 * messages through a message map, where a handler's edits must reach the caller's TMessage and
 * unlisted messages fall to the base class. The others build views straight from packed parameters
 * and compare the decoded fields, including pointers to records the sender owns.
 */
#include "Controls.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace messages_test {

namespace {
// Stands at the end of the dispatch chain: its -1 and "default;" show that no map entry took the
// message.
struct Base {
    virtual ~Base() = default;
    std::string Log;
    virtual void Dispatch(TMessage& Message) { Log += "default;"; Message.Result = -1; }
};

struct Handler : Base {
    void WMKeyDown(TWMKey& Msg)
    {
        // Logged before the key is cleared, or the log would read "key 0" instead of "key 13".
        Log += "key " + std::to_string(Msg.CharCode) + ";";
        Msg.CharCode = 0;   // handled: the caller sees the cleared key
        Msg.Result = 1;
    }
    void WMLButtonDown(TWMMouse& Msg) { Log += "down " + std::to_string(Msg.XPos) + "," + std::to_string(Msg.YPos) + ";"; }
    void CMMouseLeave(TMessage& Msg) { Log += "leave;"; Msg.Result = 7; }

    BEGIN_MESSAGE_MAP
        VCL_MESSAGE_HANDLER(WM_KEYDOWN, TWMKey, WMKeyDown)
        VCL_MESSAGE_HANDLER(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown)
        VCL_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
    END_MESSAGE_MAP(Base)
};
}  // namespace

TEST(MessageMap, RoutesTypedViewsAndWritesBackWhatHandlersChange)
{
    Handler h;
    // The extra 0x10000 sits above the key's word, so 0x1000D must come back as 0x10000, not 0.
    TMessage key{WM_KEYDOWN, WPARAM(VK_RETURN) | 0x10000, 0, 0};
    h.Dispatch(key);
    EXPECT_EQ(key.WParam, WPARAM(0x10000));   // only the key word was cleared
    EXPECT_EQ(key.Result, 1);

    // A negative x checks sign extension: -3 packs as 0xFFFD and must not come back as 65533.
    TMessage click = TWMMouse(WM_LBUTTONDOWN, MK_LBUTTON, -3, 40).ToMessage();
    h.Dispatch(click);
    TMessage leave{CM_MOUSELEAVE, 0, 0, 0};
    h.Dispatch(leave);
    EXPECT_EQ(leave.Result, 7);
    TMessage other{WM_PAINT, 0, 0, 0};
    h.Dispatch(other);
    EXPECT_EQ(other.Result, -1);
    EXPECT_EQ(h.Log, "key 13;down -3,40;leave;default;");
}

TEST(MessageViews, ReadTheirPackedFields)
{
    TWMScroll s(TMessage{WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 90), 0, 0});
    EXPECT_EQ(s.ScrollCode, SB_THUMBTRACK);
    EXPECT_EQ(s.Pos, 90);
    // The delta travels in the high word, -120 as 0xFF88, and has to be read as signed.
    TWMMouseWheel w(TMessage{WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, unsigned(-WHEEL_DELTA)), MAKELPARAM(10, 20), 0});
    EXPECT_EQ(w.WheelDelta, -WHEEL_DELTA);
    EXPECT_EQ(w.Keys, int(MK_SHIFT));
    EXPECT_EQ(w.YPos, 20);
    TWMSize z(TMessage{WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), 0});
    EXPECT_EQ(z.Width, 640);
    EXPECT_EQ(z.Height, 480);
}

TEST(MessageViews, PointerViewsReachTheSendersRecords)
{
    NMHDR header;
    header.code = 0xFFFFFFF4u;
    TWMNotify n(TMessage{WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header), 0});
    EXPECT_EQ(n.IDCtrl, 7);
    ASSERT_EQ(n.NMHdr, &header);
    EXPECT_EQ(n.NMHdr->code, 0xFFFFFFF4u);

    // A hint handler changes the sender's hint record in place and vetoes through Result.
    THintInfo info;
    TMessage hint{CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info), 0};
    TCMHintShow h(hint);
    h.HintInfo->HintStr = "換気量";
    h.Result = 1;
    // HintStr already changed through the pointer; Result belongs to the view and needs WriteTo to
    // reach the message.
    h.WriteTo(hint);
    EXPECT_EQ(info.HintStr, "換気量");
    EXPECT_EQ(hint.Result, 1);

    const HWND other = reinterpret_cast<HWND>(std::uintptr_t(0x10010));
    TWMSetFocus f(TMessage{WM_SETFOCUS, reinterpret_cast<WPARAM>(other), 0, 0});
    EXPECT_EQ(f.FocusedWnd, other);
    TWMTimer t(TMessage{WM_TIMER, 42, 0, 0});
    EXPECT_EQ(t.TimerID, 42u);
    TWMCommand c(TMessage{WM_COMMAND, MAKEWPARAM(12, CBN_SELCHANGE), 0, 0});
    EXPECT_EQ(c.ItemID, 12);
    EXPECT_EQ(c.NotifyCode, CBN_SELCHANGE);
}

}  // namespace messages_test
