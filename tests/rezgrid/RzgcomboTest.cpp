// The flat combo box: its settings, the colour of a disabled flat combo, the
// borders and button it draws, and the repaint of the button area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorControlsUtil.h"
#include "Rzgcombo.h"
#include "UxTheme.h"

namespace rzgcombo_test {

namespace {

// The tests put one flat combo on a host form, drive it through its setters and window messages,
// and compare what it draws or invalidates with expected text. Borders and Paint each empty a
// recording canvas, send one paint message and hand back the log. Of then picks out one drawing
// operation, and Rc spells a rectangle the way the log does. Expected positions are worked out
// from the combo's own sizes, so they follow the system's metrics. Theme facts and the mouse
// button's state live outside the fixture and have to be put back after each test.
std::string Rc(int L, int T, int R, int B)
{
    return "(" + std::to_string(L) + "," + std::to_string(T) + "," + std::to_string(R) + "," + std::to_string(B) + ")";
}

class FlatCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unusual colour, so that a frame drawn with the parent's colour shows in the log as
        // $00336699 and can't be mistaken for the combo's own white.
        Host.Form->SetColor(TColor(0x336699));
        C = Host.Add(new TRZGComboBox(Host.Form.get()), 10, 10, 120, 22);
        C->Items()->Add("一般");
        C->SetColor(clWhite);
    }
    void TearDown() override
    {
        // Both settings are global to the process; left changed, they would alter how the next
        // test's combo paints.
        ResetPlatformFacts();
        SetKeyPressed(VK_LBUTTON, false);
    }
    std::vector<std::string> Borders()
    {
        TRecordingCanvas* f = TEditorHost::FrameOf(C);
        // Adding the combo and changing its settings may already have drawn, so the log is emptied
        // to hold this one paint only.
        f->ClearLog();
        C->Perform(WM_NCPAINT);
        return f->Log();
    }
    std::vector<std::string> Paint()
    {
        TRecordingCanvas* f = TEditorHost::ClientOf(C);
        f->ClearLog();
        C->Perform(WM_PAINT);
        return f->Log();
    }
    // Keeps the log's order. The opening bracket is part of the match, so a name that merely
    // begins with Op is not picked up.
    static std::vector<std::string> Of(const std::vector<std::string>& Log, const std::string& Op)
    {
        std::vector<std::string> r;
        for (const auto& l : Log)
            if (l.rfind(Op + "(", 0) == 0)
                r.push_back(l);
        return r;
    }
    TEditorHost Host;
    TRZGComboBox* C = nullptr;
};

}  // namespace

TEST_F(FlatCombo, SettingsAndTheirLimits)
{
    EXPECT_TRUE(C->Flat());
    EXPECT_FALSE(C->Etched());
    EXPECT_EQ(C->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 4);
    EXPECT_EQ(C->Version(), "1.2.1.0");
    EXPECT_EQ(C->GetVersionNr(), 0x01020100);

    struct Case {
        int Set, Expected;
    };
    // The cases run in order on the same combo. Widths are held within 14 to 32, so 13 becomes 14
    // and 33 becomes 32. Zero and negative widths are not pulled up to 14: coming after 20, they
    // still read 20.
    const Case widths[] = {{14, 14}, {13, 14}, {32, 32}, {33, 32}, {20, 20}, {0, 20}, {-5, 20}};
    for (const Case& w : widths) {
        C->SetButtonWidth(w.Set);
        EXPECT_EQ(C->ButtonWidth(), w.Expected) << w.Set;
    }

    // Flat and Ctl3D are opposites, and setting one has to move the other.
    C->SetFlat(false);
    EXPECT_TRUE(C->Ctl3D());
    C->SetFlat(true);
    EXPECT_FALSE(C->Ctl3D());

    // 0 leaves the list at the system's width; a positive width goes to the window.
    C->SetDropWidth(0);
    EXPECT_EQ(C->DropWidth(), 0);
    EXPECT_EQ(C->DroppedWidth(), 0);
    C->SetDropWidth(250);
    EXPECT_EQ(C->DroppedWidth(), 250);
    EXPECT_EQ(C->Perform(CB_GETDROPPEDWIDTH), 250);
    // Set before the combo has a window, it reaches the list all the same.
    TRZGComboBox early(nullptr);
    early.SetDropWidth(300);
    EXPECT_EQ(early.DroppedWidth(), 300);
}

TEST_F(FlatCombo, ADisabledFlatComboTakesItsParentsColourAndGetsItsOwnBack)
{
    // Differs from the parent's colour, so both the switch on disabling and the return on enabling
    // can be seen.
    C->SetColor(clYellow);
    C->SetEnabled(false);
    EXPECT_EQ(C->Color(), TColor(0x336699));
    EXPECT_TRUE(C->ParentColor());
    // Enabling has to bring back the colour and the ParentColor flag together; restoring only the
    // colour would leave the combo following its parent.
    C->SetEnabled(true);
    EXPECT_EQ(C->Color(), clYellow);
    EXPECT_FALSE(C->ParentColor());

    // One that followed its parent follows it again.
    C->SetParentColor(true);
    C->SetEnabled(false);
    C->SetEnabled(true);
    EXPECT_TRUE(C->ParentColor());
    EXPECT_EQ(C->Color(), TColor(0x336699));

    // Not flat: disabling leaves the colour alone.
    C->SetFlat(false);
    C->SetColor(clAqua);
    C->SetEnabled(false);
    EXPECT_EQ(C->Color(), clAqua);
}

TEST_F(FlatCombo, BordersFlatThreeDEtchedAndThemed)
{
    const int w = C->Width(), h = C->Height(), cw = C->ClientWidth(), ch = C->ClientHeight();
    const int bw = C->ButtonWidth();
    const std::string parent = " brush=$00336699,bsSolid";
    // The left side is measured from the client width and the right side from the window width,
    // because the edge is drawn on the window's frame.
    const std::string buttonEdge = Rc(cw - bw - 2, 2, w - 1, h);

    // Flat, not themed: a double frame in the parent's colour and a raised button edge.
    auto flat = Borders();
    EXPECT_EQ(Of(flat, "FrameRect"),
              (std::vector<std::string>{"FrameRect" + Rc(0, 0, w, h) + parent, "FrameRect" + Rc(1, 1, w - 1, h - 1) + parent}));
    EXPECT_EQ(Of(flat, "DrawEdge"), (std::vector<std::string>{"DrawEdge(" + buttonEdge + ",$5,$F)"}));
    // Two areas are cut out of the clip region, in this order: the button's inside, four pixels in
    // from its sides, and then the edge just drawn, so that later drawing can't cover them.
    EXPECT_EQ(Of(flat, "ExcludeClipRect"),
              (std::vector<std::string>{"ExcludeClipRect" + Rc(cw - bw + 4, 4, cw - 4, ch - 4),
                                        "ExcludeClipRect" + buttonEdge}));

    C->SetEtched(true);
    EXPECT_EQ(Of(Borders(), "DrawEdge"), (std::vector<std::string>{"DrawEdge(" + buttonEdge + ",$6,$F)"}));

    // Hot with FocusBorder: the sunken edge, then button face and the control's colour inside it.
    C->SetFocusBorder(true);
    C->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(C->MouseInControl());
    auto sunken = Borders();
    // The next line indexes the log, so a short log must end the test here.
    ASSERT_GE(sunken.size(), 3u);
    EXPECT_EQ(sunken[0], "DrawEdge(" + Rc(0, 0, w, h) + ",$2,$200F)");
    EXPECT_EQ(Of(sunken, "FrameRect"),
              (std::vector<std::string>{"FrameRect" + Rc(1, 1, w - 1, h - 1) + " brush=clBtnFace,bsSolid",
                                        "FrameRect" + Rc(2, 2, w - 2, h - 2) + " brush=clWhite,bsSolid"}));
    C->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(C->MouseInControl());

    // Themed: one frame and no button edge with common controls 6; two without.
    C->SetIsWinXP(true);
    struct Case {
        DWORD ComCtlMajor;
        std::size_t Frames;
    };
    for (const Case& c : {Case{6, 1}, Case{5, 2}, Case{0, 2}}) {
        // Changed between paints of one and the same combo, so the version has to be looked up at
        // paint time and not kept from creation.
        PlatformFacts().CommonControlsMajor = c.ComCtlMajor;
        auto themed = Borders();
        EXPECT_EQ(Of(themed, "FrameRect").size(), c.Frames) << c.ComCtlMajor;
        EXPECT_TRUE(Of(themed, "DrawEdge").empty());
    }
}

TEST_F(FlatCombo, PaintsTheButtonFlatOrThemedAndNoneInSimpleStyle)
{
    const int w = C->Width(), h = C->Height(), cw = C->ClientWidth();
    const int bw = C->ButtonWidth();
    auto classic = Paint();
    EXPECT_EQ(Of(classic, "FillRect").size(), 1u);
    EXPECT_EQ(Of(classic, "DrawFrameControl"),
              (std::vector<std::string>{"DrawFrameControl(" + Rc(cw - bw - 2, 2, w - 2, h) + ",3,$4005)"}));

    // Themed: the theme's drop-down face inside a one-pixel margin, pressed while a button is down.
    C->SetIsWinXP(true);
    const std::string face = "FrameRect" + Rc(cw - bw + 1, 1, w - 1, h - 1);
    auto themed = Paint();
    EXPECT_TRUE(Of(themed, "DrawFrameControl").empty());
    EXPECT_EQ(Of(themed, "FrameRect"), (std::vector<std::string>{face + " brush=$00F2BEA8,bsSolid"}));
    // No mouse message is sent: the pressed face depends only on the button's state at the time of
    // painting.
    SetKeyPressed(VK_LBUTTON, true);
    EXPECT_EQ(Of(Paint(), "FrameRect"), (std::vector<std::string>{face + " brush=$00DE9A7E,bsSolid"}));
    SetKeyPressed(VK_LBUTTON, false);

    // A simple combo has no drop-down button, so neither the themed nor the classic paint may draw
    // one, while the double frame of the border stays.
    C->SetStyle(csSimple);
    auto simple = Paint();
    EXPECT_TRUE(Of(simple, "FillRect").empty());
    EXPECT_TRUE(Of(simple, "FrameRect").empty());
    C->SetIsWinXP(false);
    EXPECT_TRUE(Of(Paint(), "DrawFrameControl").empty());
    EXPECT_TRUE(Of(Borders(), "DrawEdge").empty());
    EXPECT_EQ(Of(Borders(), "FrameRect").size(), 2u);
}

TEST_F(FlatCombo, DroppingAndClosingTheListRepaintsTheButtonArea)
{
    auto* peer = TEditorHost::PeerOf(C);
    const int cw = C->ClientWidth(), ch = C->ClientHeight();
    // The strip covered by the button: its width back from the client's right edge, over the full
    // client height.
    const std::string area =
        "InvalidateRect " + std::to_string(cw - C->ButtonWidth()) + ",0," + std::to_string(cw) + "," + std::to_string(ch);
    // The second round shows that closing the list leaves nothing behind that would stop the next
    // opening from repainting.
    for (int round = 0; round < 2; ++round) {
        peer->Log.clear();
        C->SetDroppedDown(true);
        EXPECT_EQ(peer->LogOf("InvalidateRect"), (std::vector<std::string>{area}));
        peer->Log.clear();
        C->SetDroppedDown(false);
        EXPECT_EQ(peer->LogOf("InvalidateRect"), (std::vector<std::string>{area}));
    }
    // Other notifications leave it alone.
    peer->Log.clear();
    // The notification code travels in the high word of wParam, as in WM_COMMAND.
    C->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_EDITCHANGE), 0);
    EXPECT_TRUE(peer->LogOf("InvalidateRect").empty());
}

}  // namespace rzgcombo_test
