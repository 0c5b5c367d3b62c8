// The table's key map through its window's key-down message: scroll-only
// mode, rows appended on Down, fixed cells skipped, Enter and Space, Home and
// End, the clipboard keys, row insert and delete, select-all and bad key codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Clipbrd.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "RezGrid_Search.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "Windows.h"

namespace rez_grid_keys_test {

struct TMods {
    bool Ctrl = false, Shift = false, Alt = false;
};

// A 5 x 8 table of 50 x 20 cells (one fixed row and column), 400 x 300, on a
// shown form with the focus; OnKeyDown and the row events go to Log.
class KeyMap : public TShownTable<TRezUzevirOraz, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        for (int r = 0; r < G->RowCount(); ++r)
            for (int c = 0; c < G->ColCount(); ++c) G->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
        G->OnKeyDown = [this](TObject*, Word& K, TShiftState) { Log.push_back("KeyDown " + std::to_string(K)); };
        G->OnAutoAddRow = [this](TObject*, int R) { Log.push_back("AutoAddRow " + std::to_string(R)); };
        Form->Show();
        G->SetFocus();
    }
    void TearDown() override {
        Mods({});
        Clipboard().Clear();
        TShownTable::TearDown();
    }
    static void Mods(TMods M) {
        SetKeyPressed(VK_CONTROL, M.Ctrl);
        SetKeyPressed(VK_SHIFT, M.Shift);
        SetKeyPressed(VK_MENU, M.Alt);
    }
    // The key as the window delivers it; the key code the grid left.
    Word Key(Word K, TMods M = {}) {
        Mods(M);
        TMessage Msg{WM_KEYDOWN, K, 0, 0};
        G->WindowProc(Msg);
        TMessage Up{WM_KEYUP, K, LPARAM(0xC0000001), 0};
        G->WindowProc(Up);
        Mods({});
        return Word(Msg.WParam & 0xFFFF);
    }
    void Goto(int C, int R) {
        G->SetCol(C);
        G->SetRow(R);
    }
    std::pair<int, int> Cell() const { return {G->Col(), G->Row()}; }

    std::vector<std::string> Log;
};

TEST_F(KeyMap, DownOnTheLastDataRowAppendsOnlyWhenAsked) {
    Goto(2, 7);
    Key(VK_DOWN);
    EXPECT_EQ(G->RowCount(), 8);
    EXPECT_EQ(Cell(), std::make_pair(2, 7));

    G->Navigation()->SetAppendOnArrowDown(true);
    bool CanAdd = false;
    G->OnCanAddRow = [&](TObject*, bool& Allow) { Allow = CanAdd; };
    Key(VK_DOWN);
    EXPECT_EQ(G->RowCount(), 8) << "OnCanAddRow refused";

    CanAdd = true;
    Log.clear();
    Key(VK_DOWN);
    ASSERT_EQ(G->RowCount(), 9);
    EXPECT_EQ(Cell(), std::make_pair(2, 8));
    for (int c = 0; c < 5; ++c) EXPECT_EQ(G->Cells(c, 8), "") << c;
    EXPECT_EQ(Log, (std::vector<std::string>{"AutoAddRow 8", "KeyDown 40"}));
}

TEST_F(KeyMap, DownAppendsAboveAFloatingFooter) {
    G->Navigation()->SetAppendOnArrowDown(true);
    G->FloatingFooter()->SetVisible(true);
    Goto(1, 6);
    Key(VK_DOWN);
    ASSERT_EQ(G->RowCount(), 9);
    EXPECT_EQ(G->Cells(1, 8), "1:7") << "the footer row stays last";
    EXPECT_EQ(G->Cells(1, 7), "");
    EXPECT_EQ(G->Cells(1, 6), "1:6");
    EXPECT_EQ(Cell(), std::make_pair(1, 7));
}

TEST_F(KeyMap, ScrollOnlyModeMovesTheViewNotTheCell) {
    G->SetRowCount(40);
    G->Navigation()->SetMoveScrollOnly(true);
    Goto(2, 3);
    const int Page = G->VisibleRowCount();
    const int MaxTop = 40 - Page;
    struct Case {
        Word K;
        int TopBefore, TopAfter;
    };
    const Case Cases[] = {
        {VK_NEXT, 1, 1 + Page},
        {VK_NEXT, MaxTop, MaxTop},   // less than a page left: stays
        {VK_PRIOR, 1 + Page, 1},
        {VK_PRIOR, 3, 1},
        {VK_DOWN, 5, 6},
        {VK_DOWN, MaxTop, MaxTop},
        {VK_UP, 5, 4},
        {VK_UP, 1, 1},
        {VK_HOME, 9, 1},
        {VK_END, 1, MaxTop},
    };
    for (const Case& K : Cases) {
        G->SetTopRow(K.TopBefore);
        Key(K.K);
        EXPECT_EQ(G->TopRow(), K.TopAfter) << "key " << K.K << " from top row " << K.TopBefore;
        EXPECT_EQ(Cell(), std::make_pair(2, 3));
    }
}

TEST_F(KeyMap, ArrowsSkipCellsTheOwnerDeclaresFixed) {
    std::set<int> FixedCols{2};
    G->OnIsFixedCell = [&](TObject*, int, int C, bool& IsFixed) { IsFixed = IsFixed || FixedCols.count(C); };
    Goto(1, 3);
    EXPECT_EQ(Key(VK_RIGHT), 0);
    EXPECT_EQ(Cell(), std::make_pair(3, 3));
    EXPECT_EQ(Key(VK_LEFT), 0);
    EXPECT_EQ(Cell(), std::make_pair(1, 3));

    // Everything to the right fixed: the cell stays and the key is taken.
    FixedCols = {2, 3, 4};
    Log.clear();
    EXPECT_EQ(Key(VK_RIGHT), 0);
    EXPECT_EQ(Cell(), std::make_pair(1, 3));
    EXPECT_EQ(Log, std::vector<std::string>{"KeyDown 39"});

    // Right-to-left: the arrows swap sides.
    FixedCols = {2};
    G->SetBiDiMode(bdRightToLeft);
    Key(VK_LEFT);
    EXPECT_EQ(Cell(), std::make_pair(3, 3));
    G->SetBiDiMode(bdLeftToRight);

    // A neighbour that is not fixed leaves the move to the class library.
    G->Navigation()->SetSkipFixedCells(false);
    Goto(1, 3);
    EXPECT_EQ(Key(VK_RIGHT), VK_RIGHT);
    EXPECT_EQ(Cell(), std::make_pair(1, 3)) << "the fixed cell refuses the plain move";
}

TEST_F(KeyMap, UpAndDownSkipFixedRows) {
    G->OnIsFixedCell = [&](TObject*, int R, int, bool& IsFixed) { IsFixed = IsFixed || R == 4 || R == 5; };
    Goto(2, 3);
    Key(VK_DOWN);
    EXPECT_EQ(Cell(), std::make_pair(2, 6));
    Key(VK_UP);
    EXPECT_EQ(Cell(), std::make_pair(2, 3));
}

TEST_F(KeyMap, EnterOnACellTheOwnerForbids) {
    G->SetOptions(G->Options() << goEditing);
    G->OnCanEditCell = [](TObject*, int R, int C, bool& CanEdit) { CanEdit = !(C == 2 && R == 2); };
    Goto(2, 2);
    G->SetOptions(G->Options() << goEditing);
    Log.clear();
    EXPECT_EQ(Key(VK_RETURN), 0);
    EXPECT_EQ(Log, std::vector<std::string>{"KeyDown 13"});
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_FALSE(G->EditorMode());
    EXPECT_EQ(Cell(), std::make_pair(2, 2));
}

TEST_F(KeyMap, EnterOnANonEditableCellGoesToAFormWithKeyPreview) {
    std::vector<Word> FormKeys;
    Form->OnKeyDown = [&](TObject*, Word& K, TShiftState) { FormKeys.push_back(K); };
    Goto(2, 2);
    Key(VK_RETURN);
    EXPECT_TRUE(FormKeys.empty());
    EXPECT_EQ(Log, std::vector<std::string>{"KeyDown 13"});

    Form->SetKeyPreview(true);
    Log.clear();
    Key(VK_RETURN);
    EXPECT_EQ(FormKeys, std::vector<Word>{VK_RETURN});
}

TEST_F(KeyMap, SpaceTogglesACheckBoxOfAReadOnlyGridOnlyWhenAlwaysActive) {
    G->HideColumn(1);   // display column 2 is real column 3
    G->AddCheckBox(3, 4, false, false);
    std::vector<std::string> Clicks;
    G->OnCheckBoxClick = [&](TObject*, int C, int R, bool S) {
        Clicks.push_back(std::to_string(C) + "," + std::to_string(R) + (S ? " on" : " off"));
    };
    Goto(2, 4);
    ASSERT_EQ(G->RemapCol(2), 3);
    Key(VK_SPACE);
    bool State = true;
    G->GetCheckBoxState(3, 4, State);
    EXPECT_FALSE(State);
    EXPECT_TRUE(Clicks.empty());

    G->ControlLook()->SetCheckAlwaysActive(true);
    Key(VK_SPACE);
    G->GetCheckBoxState(3, 4, State);
    EXPECT_TRUE(State);
    EXPECT_EQ(Clicks, std::vector<std::string>{"3,4 on"}) << "real column, display row";
}

TEST_F(KeyMap, SpaceAndEnterOperateRadioAndButtonOfAnEditableCell) {
    G->SetOptions(G->Options() << goEditing);
    TStringList Items;
    Items.Add("a");
    Items.Add("b");
    G->AddRadio(2, 3, 0, 0, &Items);
    G->AddButton(3, 3, 40, 16, "Go", haLeft, vaTop);
    std::vector<std::string> Events;
    G->OnRadioClick = [&](TObject*, int C, int R, int I) {
        Events.push_back("Radio " + std::to_string(C) + "," + std::to_string(R) + " " + std::to_string(I));
    };
    G->OnButtonClick = [&](TObject*, int C, int R) {
        Events.push_back("Button " + std::to_string(C) + "," + std::to_string(R));
    };
    Goto(2, 3);
    Key(VK_SPACE);
    Goto(3, 3);
    Key(VK_RETURN);
    EXPECT_EQ(Events, (std::vector<std::string>{"Radio 2,3 1", "Button 3,3"}));
}

TEST_F(KeyMap, HomeAndEndByRows) {
    G->Navigation()->SetHomeEndKey(heFirstLastRow);
    Goto(2, 5);
    Key(VK_HOME, {false, true});
    const TGridRect S = G->Selection();
    EXPECT_EQ(S.Top, 1);
    EXPECT_EQ(S.Bottom, 5);
    EXPECT_EQ(S.Left, 0);
    EXPECT_EQ(S.Right, 4);
    EXPECT_EQ(G->Row(), 1);

    Goto(2, 3);
    Key(VK_END);
    EXPECT_EQ(Cell(), std::make_pair(2, 7));
    G->SetFixedFooters(1);
    Goto(2, 3);
    Key(VK_END);
    EXPECT_EQ(Cell(), std::make_pair(2, 6)) << "the footer row is no data row";
    Key(VK_HOME);
    EXPECT_EQ(Cell(), std::make_pair(2, 1));
}

TEST_F(KeyMap, ClipboardKeysInTheirOrder) {
    G->Navigation()->SetAllowClipboardShortCuts(true);
    G->Navigation()->SetAllowClipboardAlways(true);
    std::vector<std::string> Events;
    bool Allow = false;
    G->OnClipboardCut = [&](TObject*, bool& A) { Events.push_back("Cut"), A = Allow; };
    G->OnClipboardCopy = [&](TObject*, bool& A) { Events.push_back("Copy"), A = Allow; };
    G->OnClipboardPaste = [&](TObject*, bool& A) { Events.push_back("Paste"), A = Allow; };
    struct Case {
        Word K;
        TMods M;
        const char* Event;
    };
    const Case Cases[] = {
        {'X', {true}, "Cut"},          {'V', {true}, "Paste"},
        {'C', {true}, "Copy"},         {VK_INSERT, {true}, "Copy"},
        {VK_INSERT, {false, true}, "Paste"}, {VK_DELETE, {false, true}, "Cut"},
        {VK_INSERT, {true, true}, "Copy"},   // Ctrl+Shift+Insert copies
    };
    Goto(2, 2);
    for (const Case& K : Cases) {
        Events.clear();
        Key(K.K, K.M);
        EXPECT_EQ(Events, std::vector<std::string>{K.Event}) << "key " << K.K;
    }
    EXPECT_EQ(G->Cells(2, 2), "2:2") << "every operation was refused";

    Allow = true;
    Key('C', {true});
    EXPECT_EQ(Clipboard().AsText().substr(0, 3), "2:2");
    Key('X', {true});
    EXPECT_EQ(G->Cells(2, 2), "");
    Goto(3, 3);
    Key('V', {true});
    EXPECT_EQ(G->Cells(3, 3), "2:2");

    // Off by default.
    G->Navigation()->SetAllowClipboardShortCuts(false);
    Events.clear();
    Key('X', {true});
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(G->Cells(3, 3), "2:2");
}

TEST_F(KeyMap, InsertBeforeAndAfter) {
    G->Navigation()->SetAllowInsertRow(true);
    Goto(2, 3);
    Key(VK_INSERT);
    EXPECT_EQ(G->RowCount(), 9);
    EXPECT_EQ(Cell(), std::make_pair(2, 3));
    EXPECT_EQ(G->Cells(1, 3), "");
    EXPECT_EQ(G->Cells(1, 4), "1:3");

    G->Navigation()->SetInsertPosition(pInsertAfter);
    Key(VK_INSERT);
    EXPECT_EQ(G->RowCount(), 10);
    EXPECT_EQ(Cell(), std::make_pair(2, 4)) << "the new row below becomes current";
    EXPECT_EQ(G->Cells(1, 4), "");
    EXPECT_EQ(G->Cells(1, 5), "1:3");

    G->OnCanInsertRow = [](TObject*, int, bool& Can) { Can = false; };
    Key(VK_INSERT);
    EXPECT_EQ(G->RowCount(), 10);
    G->OnCanInsertRow = nullptr;
    Key(VK_INSERT, {true});
    EXPECT_EQ(G->RowCount(), 10) << "not with a modifier";
}

TEST_F(KeyMap, DeleteRemovesTheRowOnlyWhereThereIsOne) {
    G->Navigation()->SetAllowDeleteRow(true);
    std::vector<int> Asked;
    bool Can = false;
    G->OnCanDeleteRow = [&](TObject*, int R, bool& C) { Asked.push_back(R), C = Can; };
    Goto(2, 3);
    Key(VK_DELETE);
    EXPECT_EQ(G->RowCount(), 8);
    Can = true;
    Key(VK_DELETE);
    EXPECT_EQ(G->RowCount(), 7);
    EXPECT_EQ(G->Cells(1, 3), "1:4");
    EXPECT_EQ(Asked, (std::vector<int>{3, 3}));

    // Header and footer only: nothing to delete, nobody asked.
    G->SetRowCount(2);
    G->SetFixedFooters(1);
    Asked.clear();
    Key(VK_DELETE);
    EXPECT_EQ(G->RowCount(), 2);
    EXPECT_TRUE(Asked.empty());
    G->SetFixedFooters(0);
    G->FloatingFooter()->SetVisible(true);
    Key(VK_DELETE);
    EXPECT_EQ(G->RowCount(), 2) << "a floating footer row is no data row either";
    EXPECT_TRUE(Asked.empty());
}

TEST_F(KeyMap, CtrlASelectsEveryNormalCell) {
    std::vector<TGridRect> Changed;
    G->OnSelectionChanged = [&](TObject*, int L, int T, int R, int B) { Changed.push_back({L, T, R, B}); };
    G->SetOptions(G->Options() >> goRangeSelect >> goRowSelect);
    Goto(2, 2);
    Key('A', {true});
    EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 2, 2}));
    EXPECT_TRUE(Changed.empty());

    G->SetOptions(G->Options() << goRangeSelect);
    Key('A', {true});
    EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 4, 7}));
    EXPECT_EQ(Cell(), std::make_pair(4, 7));
}

// A window that keeps the repaint requests it gets.
class TRequestsPeer : public TNullWindowPeer {
public:
    using TNullWindowPeer::TNullWindowPeer;
    void InvalidateRect(const TRect& R, bool) override { Requests.push_back(R); }
    std::vector<TRect> Requests;
};

class KeyRelease : public TShownTable<TRezUzevirOraz, TRequestsPeer> {};

// After select-all a key's release repaints the selection on screen with one
// request, however many rows are selected, and leaves no selected cell out.
TEST_F(KeyRelease, AfterSelectAllOneRequestCoversTheSelectionOnScreen) {
    for (int rows : {8, 200000}) {
        SCOPED_TRACE(rows);
        G->SetColCount(10);
        G->SetRowCount(rows);
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        G->SetOptions(G->Options() << goRangeSelect);
        Form->Show();
        G->SetFocus();
        TMessage Down{WM_KEYDOWN, 'A', 0, 0};
        SetKeyPressed(VK_CONTROL, true);
        G->WindowProc(Down);
        SetKeyPressed(VK_CONTROL, false);
        ASSERT_EQ(G->Selection(), (TGridRect{1, 1, 9, rows - 1}));
        Window()->Requests.clear();
        TMessage Up{WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001), 0};
        G->WindowProc(Up);
        ASSERT_EQ(Window()->Requests.size(), 1u);
        // Every selected cell on screen (the view where the selection's end left it) lies inside.
        const TRect asked = Window()->Requests[0];
        int onScreen = 0;
        for (int r = G->TopRow(); r <= std::min(rows - 1, G->TopRow() + G->VisibleRowCount()); ++r)
            for (int c = 1; c <= 9; ++c) {
                const TRect cell = G->TCustomGrid::CellRect(c, r);
                if (IsRectEmpty(cell)) continue;
                ++onScreen;
                TRect both;
                UnionRect(both, asked, cell);
                EXPECT_EQ(both, asked) << "cell " << c << "," << r;
            }
        EXPECT_GT(onScreen, 20);
    }
}

// Select-all clicks its last cell; whatever that cell holds must not act.
TEST_F(KeyMap, CtrlALeavesTheControlsOfTheLastCellAlone) {
    G->SetOptions(G->Options() << goRangeSelect << goEditing);
    G->SetXYOffset(Point(0, 0));   // the click then falls on the cell's text
    TStringList Items;
    Items.Add("a");
    Items.Add("b");
    std::vector<std::string> Calls;
    G->OnButtonClick = [&](TObject*, int, int) { Calls.push_back("Button"); };
    G->OnCheckBoxClick = [&](TObject*, int, int, bool) { Calls.push_back("CheckBox"); };
    G->OnRadioClick = [&](TObject*, int, int, int) { Calls.push_back("Radio"); };
    G->OnAnchorClick = [&](TObject*, int, int, const std::string&, bool& Auto) {
        Calls.push_back("Anchor");
        Auto = false;
    };
    G->OnGetEditorType = [&](TObject*, int C, int R, TEditorType& E) {
        if (C != 4 || R != 7 || G->Cells(4, 7) != "combo") return;
        Calls.push_back("Editor");   // asked when an editor opens
        E = edComboList;
    };
    G->MouseActions()->SetDirectComboDrop(true);
    const std::vector<std::string> Kinds{"check", "radio", "button", "anchor", "combo"};
    for (const std::string& Kind : Kinds) {
        G->RemoveCheckBox(4, 7);
        G->RemoveRadio(4, 7);
        G->RemoveButton(4, 7);
        G->SetCells(4, 7, Kind == "anchor" ? "<A href=\"http://example.com/x\">link link link</A>" : Kind);
        if (Kind == "check") G->AddCheckBox(4, 7, false, false);
        if (Kind == "radio") G->AddRadio(4, 7, 0, 0, &Items);
        if (Kind == "button") G->AddButton(4, 7, 50, 20, "Go", haLeft, vaTop);
        Goto(2, 2);
        Calls.clear();
        Key('A', {true});
        EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 4, 7})) << Kind;
        EXPECT_EQ(Cell(), std::make_pair(4, 7)) << Kind;
        EXPECT_TRUE(Calls.empty()) << Kind << ": " << (Calls.empty() ? "" : Calls[0]);
        bool State = false;
        if (Kind == "check") EXPECT_TRUE(G->GetCheckBoxState(4, 7, State) && !State);
        int Idx = -1;
        if (Kind == "radio") EXPECT_TRUE(G->GetRadioIdx(4, 7, Idx) && Idx == 0);
        EXPECT_FALSE(G->EditControlShown()) << Kind;
        EXPECT_FALSE(G->EditorMode()) << Kind;
        EXPECT_FALSE(G->GridCombo()->Visible()) << Kind;
    }
}

TEST_F(KeyMap, TabWalksWithGoTabsAndCtrlFReachesTheSearchBar) {
    G->SetOptions(G->Options() << goTabs);
    Goto(3, 2);
    Key(VK_TAB);
    EXPECT_EQ(Cell(), std::make_pair(4, 2));
    Key(VK_TAB);
    EXPECT_EQ(Cell(), std::make_pair(1, 3));
    Key(VK_TAB, {false, true});
    EXPECT_EQ(Cell(), std::make_pair(4, 2));

    G->SearchFooter()->SetVisible(true);
    Key('F', {true});
    EXPECT_TRUE(G->SearchPanel()->EditControl()->Focused());
}

TEST_F(KeyMap, KeyCodesAboveTheVirtualKeysAreHarmless) {
    Goto(2, 3);
    for (Word K : {Word(0x100), Word(0x1FF), Word(0x4141), Word(0xFFFF)}) {
        Log.clear();
        for (TMods M : {TMods{}, TMods{true}, TMods{false, true}}) Key(K, M);
        EXPECT_EQ(Cell(), std::make_pair(2, 3)) << K;
        EXPECT_EQ(G->RowCount(), 8);
        EXPECT_EQ(Log.size(), 3u) << "OnKeyDown sees the code as it came: " << K;
    }
}

}  // namespace rez_grid_keys_test
