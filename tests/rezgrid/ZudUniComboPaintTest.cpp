// The flat Unicode combo on recording surfaces: its drop-down button, its
// borders flat, hot and sunken, and the repaint of the button area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorControlsUtil.h"
#include "ZudUni.h"

namespace zud_uni_combo_paint_test {

namespace {

using TLines = std::vector<std::string>;

std::string Rc(int L, int T, int R, int B)
{
    return "(" + std::to_string(L) + "," + std::to_string(T) + "," + std::to_string(R) + "," + std::to_string(B) + ")";
}

TLines Of(const TLines& Log, const std::string& Op)
{
    TLines r;
    for (const auto& l : Log)
        if (l.rfind(Op + "(", 0) == 0)
            r.push_back(l);
    return r;
}

class FlatUniCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.Form->SetColor(TColor(0x336699));
        C = Host.Add(new TRZGUniComboBox(Host.Form.get()), 10, 10, 120, 22);
        C->Items()->Add(u"一般");
        C->SetColor(clWhite);
        W = C->Width();
        H = C->Height();
        CW = C->ClientWidth();
        CH = C->ClientHeight();
        BW = C->ButtonWidth();
    }
    void TearDown() override { SetKeyPressed(VK_LBUTTON, false); }
    TLines Borders()
    {
        TRecordingCanvas* f = TEditorHost::FrameOf(C);
        f->ClearLog();
        C->Perform(WM_NCPAINT);
        return f->Log();
    }
    TLines Paint()
    {
        TRecordingCanvas* f = TEditorHost::ClientOf(C);
        f->ClearLog();
        C->Perform(WM_PAINT);
        return f->Log();
    }
    TEditorHost Host;
    TRZGUniComboBox* C = nullptr;
    int W = 0, H = 0, CW = 0, CH = 0, BW = 0;
};

TEST_F(FlatUniCombo, PaintsItsButtonFlatOrThemed)
{
    const TLines classic = Paint();
    EXPECT_EQ(Of(classic, "FillRect").size(), 1u);
    EXPECT_EQ(Of(classic, "DrawFrameControl"),
              (TLines{"DrawFrameControl(" + Rc(CW - BW + 1, 1, W - 1, H - 1) + ",3,$4005)"}));
    EXPECT_EQ(Of(classic, "ExcludeClipRect"), (TLines{"ExcludeClipRect" + Rc(CW - BW - 4, 0, CW + 2, CH)}));

    // Themed: the theme draws the button, pressed while a mouse button is down.
    C->SetIsWinXP(true);
    const TLines themed = Paint();
    EXPECT_TRUE(Of(themed, "DrawFrameControl").empty());
    EXPECT_TRUE(Of(themed, "ExcludeClipRect").empty());
    EXPECT_GT(themed.size(), 1u);
    SetKeyPressed(VK_LBUTTON, true);
    EXPECT_NE(Paint(), themed);
    SetKeyPressed(VK_LBUTTON, false);

    // Not flat or simple: the window paints alone.
    C->SetIsWinXP(false);
    C->SetStyle(csSimple);
    EXPECT_TRUE(Of(Paint(), "FillRect").empty());
    C->SetStyle(csDropDown);
    C->SetFlat(false);
    EXPECT_TRUE(Paint().empty());
}

TEST_F(FlatUniCombo, BordersFlatHotAndSunken)
{
    const std::string parent = " brush=$00336699,bsSolid";
    const std::string own = " brush=clWhite,bsSolid";
    const std::string button = Rc(CW - BW, 2, W - 2, H - 2);

    // Cold: two frames in the parent's colour, one in the control's, a filled button.
    const TLines cold = Borders();
    EXPECT_EQ(Of(cold, "FrameRect"), (TLines{"FrameRect" + Rc(0, 0, W, H) + parent,
                                             "FrameRect" + Rc(1, 1, W - 1, H - 1) + parent,
                                             "FrameRect" + Rc(2, 2, W - 2, H - 2) + own}));
    EXPECT_TRUE(Of(cold, "DrawEdge").empty());
    EXPECT_EQ(Of(cold, "FillRect"),
              (TLines{"FillRect" + Rc(CW - BW, 3, W - 3, H - 3) + " brush=clBtnFace,bsSolid"}));
    EXPECT_EQ(Of(cold, "ExcludeClipRect"),
              (TLines{"ExcludeClipRect" + Rc(CW - BW + 4, 4, CW - 4, CH - 4), "ExcludeClipRect" + button}));

    // Hot: the button raised (etched when asked, flat while the list is open).
    C->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(C->MouseInControl());
    EXPECT_EQ(Of(Borders(), "DrawEdge"), (TLines{"DrawEdge(" + button + ",$5,$F)"}));
    C->SetEtched(true);
    EXPECT_EQ(Of(Borders(), "DrawEdge"), (TLines{"DrawEdge(" + button + ",$6,$F)"}));
    C->SetDroppedDown(true);
    EXPECT_EQ(Of(Borders(), "DrawEdge"), (TLines{"DrawEdge(" + button + ",$6,$400F)"}));
    C->SetDroppedDown(false);

    // Hot with FocusBorder: the control sunken, button face and its colour inside.
    C->SetFocusBorder(true);
    const TLines sunken = Borders();
    ASSERT_FALSE(sunken.empty());
    EXPECT_EQ(sunken[0], "DrawEdge(" + Rc(0, 0, W, H) + ",$2,$200F)");
    EXPECT_EQ(Of(sunken, "FrameRect"), (TLines{"FrameRect" + Rc(1, 1, W - 1, H - 1) + " brush=clBtnFace,bsSolid",
                                               "FrameRect" + Rc(2, 2, W - 2, H - 2) + own}));
    C->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(C->MouseInControl());
    EXPECT_EQ(Of(Borders(), "FrameRect").size(), 3u);

    // A disabled combo does not track the mouse.
    C->SetEnabled(false);
    C->Perform(CM_MOUSEENTER);
    EXPECT_FALSE(C->MouseInControl());
    C->SetEnabled(true);

    // The simple style has no button.
    C->SetStyle(csSimple);
    EXPECT_TRUE(Of(Borders(), "ExcludeClipRect").empty());
}

TEST_F(FlatUniCombo, DroppingAndClosingTheListRepaintsTheButtonArea)
{
    auto* peer = TEditorHost::PeerOf(C);
    const std::string area = "InvalidateRect " + std::to_string(CW - BW) + ",0," + std::to_string(CW) + "," +
                             std::to_string(CH);
    for (bool down : {true, false}) {
        peer->Log.clear();
        C->SetDroppedDown(down);
        EXPECT_EQ(peer->LogOf("InvalidateRect"), (TLines{area})) << down;
    }
    peer->Log.clear();
    C->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_EDITCHANGE), 0);
    EXPECT_TRUE(peer->LogOf("InvalidateRect").empty());
}

}  // namespace

}  // namespace zud_uni_combo_paint_test
