// Cell hints, the balloon window, sizing with the owner form, the recorded
// column widths and the version.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommCtrl.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "HTMLHintWindow.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace rez_grid_hints_test {
namespace {

class THintGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FOrigWidth;
};

// A 5 x 8 grid of 50 x 20 cells, one fixed row and column, on a shown form.
class Hints : public TShownTable<THintGrid, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->OnGridHint = [this](TObject*, int ARow, int ACol, std::string& S) {
            Log.push_back("GridHint " + std::to_string(ARow) + "," + std::to_string(ACol) + " " + S);
        };
        Form->Show();
    }
    // The hint request for the mouse at (X, Y), client coordinates.
    THintInfo Ask(int X, int Y) {
        THintInfo Info;
        Info.HintControl = G;
        Info.CursorPos = TPoint{X, Y};
        Info.HintPos = TPoint{-5, -5};
        G->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
        return Info;
    }
    THintInfo AskCell(int C, int R) {
        const TRect Rc = G->CellRect(C, R);
        return Ask(Rc.Left + 3, Rc.Top + 3);
    }
    TPoint Screen(int X, int Y) { return G->ClientToScreen(TPoint{X, Y}); }

    std::vector<std::string> Log;
};

}  // namespace

TEST_F(Hints, CommentsHintAtTheRightTopOtherCellsSixPixelsBelow) {
    G->AddComment(2, 3, "note");
    G->SetCells(3, 3, "plain");
    const TRect C = G->CellRect(2, 3), P = G->CellRect(3, 3);
    THintInfo I = AskCell(2, 3);
    EXPECT_EQ(I.HintStr, "note");
    EXPECT_EQ(I.HintPos, Screen(C.Right, C.Top));
    I = AskCell(3, 3);
    EXPECT_EQ(I.HintStr, "");
    EXPECT_EQ(I.HintPos, Screen(P.Left, P.Bottom + 6));
    EXPECT_EQ(I.HintColor, clInfoBk);
    EXPECT_EQ(Log, (std::vector<std::string>{"GridHint 3,2 note", "GridHint 3,3 "}));
}

TEST_F(Hints, AnAnchorHintsItselfBesideTheMouseThroughOnAnchorHint) {
    G->SetAnchorHint(true);
    G->SetColWidths(2, 150);
    G->SetCells(2, 2, "<A href=\"go\">jump here</A>");
    G->OnAnchorHint = [this](TObject*, int ARow, int ACol, std::string& A) {
        Log.push_back("AnchorHint " + std::to_string(ARow) + "," + std::to_string(ACol) + " " + A);
        A = "<B>" + A + "</B>";
    };
    const TRect R = G->CellRect(2, 2);
    const THintInfo I = Ask(R.Left + 6, R.Top + 6);
    EXPECT_EQ(I.HintPos, Screen(R.Left + 6 + 8, R.Top + 6 - 16));
    EXPECT_EQ(I.HintStr, "<B>go</B>");
    EXPECT_EQ(Log, (std::vector<std::string>{"AnchorHint 2,2 go", "GridHint 2,2 <B>go</B>"}));

    // Beside the anchor text there is no anchor hint.
    Log.clear();
    const THintInfo Off = Ask(R.Right - 3, R.Bottom - 3);
    EXPECT_EQ(Off.HintStr, "");
    EXPECT_EQ(Off.HintPos, Screen(R.Left, R.Bottom + 6));
}

TEST_F(Hints, CellTextHintsByKindAndOnlyForCellsThatAreNotFixed) {
    G->SetHintShowCells(true);
    G->SetCells(1, 0, "head");
    G->SetCells(1, 1, "<B>bold</B> text");
    G->SetCells(2, 1, EncodeWideStr(u"日本"));
    struct Case {
        int C, R;
        bool HTMLHint;
        const char* Want;
        bool AtTop;
    };
    const Case Cases[] = {
        {1, 1, false, "bold text", true},
        {1, 1, true, "<B>bold</B> text", true},
        {2, 1, false, "日本", true},
        {1, 0, false, "", false},   // fixed row
        {0, 1, false, "", false},   // fixed column
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(std::to_string(K.C) + "," + std::to_string(K.R) + (K.HTMLHint ? " html" : ""));
        G->SetHTMLHint(K.HTMLHint);
        Log.clear();
        const TRect R = G->CellRect(K.C, K.R);
        const THintInfo I = AskCell(K.C, K.R);
        EXPECT_EQ(I.HintStr, K.Want);
        EXPECT_EQ(I.HintPos, Screen(R.Left, K.AtTop ? R.Top : R.Bottom + 6));
        // The owner is asked in every case.
        EXPECT_EQ(Log.size(), 1u);
    }
}

TEST_F(Hints, OnlyCutOffTextHintsWithHintShowLargeText) {
    G->SetHintShowLargeText(true);
    G->SetCells(1, 1, "ok");
    G->SetCells(2, 1, "a text far too long for fifty pixels");
    EXPECT_EQ(AskCell(1, 1).HintStr, "");
    EXPECT_EQ(AskCell(2, 1).HintStr, "a text far too long for fifty pixels");
    EXPECT_EQ(AskCell(2, 1).HintPos.Y, Screen(0, G->CellRect(2, 1).Top).Y);
}

TEST_F(Hints, OutsideTheCellsOnlyTheColourIsSet) {
    G->SetHintColor(clYellow);
    const THintInfo I = Ask(G->ClientWidth() - 2, G->ClientHeight() - 2);   // below the last row
    EXPECT_EQ(I.HintColor, clYellow);
    EXPECT_EQ(I.HintPos, TPoint(-5, -5));
    EXPECT_TRUE(Log.empty());
}

TEST_F(Hints, MarkupAndWideTextHintsAreDrawnByTheHTMLHintWindow) {
    G->SetHintShowCells(true);
    G->SetHTMLHint(true);
    G->SetCells(1, 1, "<B>bold</B>");
    G->SetCells(2, 1, "plain");
    G->OnGridWideHint = [](TObject*, int, int ACol, std::u16string& W) {
        if (ACol == 3) W = u"日本";
    };
    struct Case {
        int C;
        bool HTML;
    };
    for (const Case& K : {Case{1, true}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(K.C);
        THintInfo I = AskCell(K.C, 1);
        ASSERT_EQ(bool(I.HintWindowClass), K.HTML);
        if (!K.HTML) continue;
        std::unique_ptr<THintWindow> W(I.HintWindowClass(nullptr));
        EXPECT_NE(dynamic_cast<THTMLHintWindow*>(W.get()), nullptr);
    }
    EXPECT_EQ(HTMLHintFontName(), G->Font()->Name());
}

TEST_F(Hints, HugeAndBrokenTextsGiveAHintWithoutFailing) {
    G->SetHintShowCells(true);
    G->SetHTMLHint(true);
    G->SetAnchorHint(true);
    std::string Words;
    while (Words.size() < 100000) Words += "abcd ";
    G->SetCells(1, 1, Words);
    G->SetCells(2, 1, "<B>open <A href=\"x <FONT color=\"</I");
    G->SetCells(3, 1, std::string(100000, 'x'));
    for (int C : {1, 2, 3}) {
        SCOPED_TRACE(C);
        const THintInfo I = AskCell(C, 1);
        EXPECT_EQ(I.HintStr, G->Cells(C, 1));
        THTMLHintWindow W(nullptr);
        const TRect R = W.CalcHintRect(300, I.HintStr, nullptr);
        EXPECT_GT(R.Height(), 0);
        // Words wrap within the width; one word too long is cut by the screen.
        if (C == 1) EXPECT_LE(R.Width(), 300 + 40);
        W.ActivateHint(TRect{10, 10, 10 + R.Width(), 10 + R.Height()}, I.HintStr);
        EXPECT_TRUE(W.Visible());
    }
}

// ---- Balloons, version, recorded widths ------------------------------------------------------

TToolTipWindow* TipOf(TRezUzevirOraz* G) { return dynamic_cast<TToolTipWindow*>(FindControl(G->ToolTipHandle())); }

TEST_F(Hints, EachBalloonSwitchMakesOrEndsOneWindow) {
    std::vector<HWND> Seen;
    for (int i = 0; i < 3; ++i) {
        G->Balloon()->SetEnable(true);
        const HWND H = G->ToolTipHandle();
        ASSERT_NE(H, nullptr);
        for (HWND Old : Seen) EXPECT_FALSE(IsWindow(Old));
        Seen.push_back(H);
        TToolTipWindow* T = TipOf(G);
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->Title(), "RezGrid");
        EXPECT_EQ(T->TitleIcon(), 3);
        EXPECT_EQ(T->ToolCount(), 1);
        G->Balloon()->SetEnable(false);
        EXPECT_EQ(G->ToolTipHandle(), nullptr);
        EXPECT_FALSE(IsWindow(H));
    }
}

TEST_F(Hints, OnlyDelaysThatAreSetReachTheBalloon) {
    G->Balloon()->SetEnable(true);
    const int Defaults[] = {TipOf(G)->DelayTime(TTDT_INITIAL), TipOf(G)->DelayTime(TTDT_RESHOW),
                            TipOf(G)->DelayTime(TTDT_AUTOPOP)};
    G->Balloon()->SetEnable(false);
    G->Balloon()->SetInitialDelay(700);
    G->Balloon()->SetAutoHideDelay(9000);   // reshow stays -1
    G->Balloon()->SetEnable(true);
    EXPECT_EQ(TipOf(G)->DelayTime(TTDT_INITIAL), 700);
    EXPECT_EQ(TipOf(G)->DelayTime(TTDT_RESHOW), Defaults[1]);
    EXPECT_EQ(TipOf(G)->DelayTime(TTDT_AUTOPOP), 9000);
    EXPECT_NE(Defaults[0], 700);
    EXPECT_NE(Defaults[2], 9000);
}

TEST_F(Hints, TransparencyGivesTheBalloonItsOpacity) {
    struct Case {
        Byte Transparency;
        int Alpha;
        DWORD Flags;
    };
    for (const Case& C : {Case{0, 255, 0}, Case{55, 200, LWA_ALPHA}, Case{255, 0, LWA_ALPHA}}) {
        SCOPED_TRACE(int(C.Transparency));
        G->Balloon()->SetTransparency(C.Transparency);
        G->Balloon()->SetEnable(true);
        std::uint8_t Alpha = 0;
        DWORD Flags = 99;
        ASSERT_TRUE(GetLayeredWindowAttributes(G->ToolTipHandle(), nullptr, &Alpha, &Flags));
        EXPECT_EQ(Alpha, C.Alpha);
        EXPECT_EQ(Flags, C.Flags);
        G->Balloon()->SetEnable(false);
    }
}

TEST_F(Hints, TheVersionTextFollowsTheVersionNumber) {
    const unsigned V = G->GetVersionNr();
    const std::string S = G->GetVersionString();
    const std::string Number = std::to_string(V >> 24) + "." + std::to_string(V >> 16 & 0xFF) + "." +
                               std::to_string(V >> 8 & 0xFF) + "." + std::to_string(V & 0xFF);
    EXPECT_NE(V, 0u);
    EXPECT_EQ(S.substr(0, Number.size() + 1), Number + " ");
    EXPECT_TRUE(std::regex_match(S, std::regex(R"(\d+\.\d+\.\d+\.\d+ (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec), \d{4})")))
        << S;
    EXPECT_EQ(G->SelectionToForm(TGridRect{1, 1, 2, 2}), 0);
}

TEST_F(Hints, InitOrigColSizesRecordsEveryWidthAndTheGridsWidth) {
    G->SetColCount(5);
    const int Widths[] = {30, 41, 52, 63, 74};
    for (int c = 0; c < 5; ++c) G->SetColWidths(c, Widths[c]);
    G->SetBounds(0, 0, 333, 200);
    G->OrigColSizes()->Add(999);   // stale entries go
    G->InitOrigColSizes();
    ASSERT_EQ(G->OrigColSizes()->Count(), 5);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(G->OrigColSizes()->GetInteger(c), Widths[c]);
    EXPECT_EQ(G->FOrigWidth, 333);
}

// ---- Sizing with the form --------------------------------------------------------------------

class FormSizing : public ::testing::Test {
protected:
    void SetUp() override {
        FOld = SetWindowPeerFactory([](TWinControl* C) -> std::unique_ptr<TWindowPeer> {
            return std::make_unique<TNullWindowPeer>(C);
        });
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        Form->OnResize = [this](TObject*) {
            ++OldCalls;
            if (OldThrows) throw std::runtime_error("form handler");
        };
    }
    void TearDown() override {
        Form.reset();
        SetWindowPeerFactory(FOld);
    }
    THintGrid* MakeGrid() {
        auto* G = new THintGrid(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 400, 300);
        return G;
    }

    std::unique_ptr<TForm> Form;
    int OldCalls = 0;
    bool OldThrows = false;

private:
    TWindowPeerFactory FOld;
};

TEST_F(FormSizing, TheGridFollowsTheFormAndChainsItsOldHandler) {
    THintGrid* G = MakeGrid();
    G->SetSizeWithForm(true);
    Form->SetBounds(0, 0, 650, 420);
    EXPECT_EQ(G->Width(), 450);
    EXPECT_EQ(G->Height(), 320);
    EXPECT_EQ(OldCalls, 1);

    // Shrunk so far the grid would vanish: sizes and the form size kept.
    Form->SetBounds(0, 0, 100, 420);
    EXPECT_EQ(G->Width(), 450);
    EXPECT_EQ(G->Height(), 320);
    Form->SetBounds(0, 0, 660, 430);   // measured from 650 x 420
    EXPECT_EQ(G->Width(), 460);
    EXPECT_EQ(G->Height(), 330);

    // The old handler's exception stops nothing.
    OldThrows = true;
    EXPECT_NO_THROW(Form->SetBounds(0, 0, 670, 430));
    EXPECT_EQ(G->Width(), 470);
    EXPECT_EQ(OldCalls, 4);
}

TEST_F(FormSizing, WithoutSizeWithFormTheGridStaysAndTheStretchColumnFills) {
    THintGrid* G = MakeGrid();
    G->SetColCount(3);
    G->ColumnSize()->SetStretch(true);
    G->ColumnSize()->SetStretchColumn(1);
    Form->SetBounds(0, 0, 700, 400);
    EXPECT_EQ(G->Width(), 400);
    EXPECT_EQ(G->ColWidths(0) + G->ColWidths(1) + G->ColWidths(2), G->ClientWidth() - 1);
}

TEST_F(FormSizing, AGridFreedBeforeItsFormLeavesTheOldHandlerOnly) {
    THintGrid* G = MakeGrid();
    G->SetSizeWithForm(true);
    delete G;
    Form->SetBounds(0, 0, 650, 420);
    EXPECT_EQ(OldCalls, 1);
}

TEST_F(FormSizing, AHandlerTheFormSetLaterOutlivesTheGrid) {
    THintGrid* G = MakeGrid();
    int Later = 0;
    Form->OnResize = [&](TObject*) { ++Later; };
    delete G;
    Form->SetBounds(0, 0, 650, 420);
    EXPECT_EQ(Later, 1);
    EXPECT_EQ(OldCalls, 0);
}

}  // namespace rez_grid_hints_test
