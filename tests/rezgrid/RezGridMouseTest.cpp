// The mouse on a shown table: what a press means in each zone, drags and
// moves, the release with its sorting, the double click, the right button
// and anchors in cell text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Forms.h"
#include "Clipbrd.h"
#include "RezGrid.h"
#include "ShellAPI.h"
#include "SysUtils.h"
#include "Windows.h"
#include "support/PeerTools.h"

namespace rez_grid_mouse_test {

// Drives a shown grid with window mouse messages and compares the text log its hooks and event
// handlers write with the expected entries. TMouseGrid turns a text drag and a fixed-cell edit
// into log entries, and the fixture hands it a pointer to its own vector, so hook and handler
// entries share one list in the order they happened. A test normally calls Press, then Move, then
// Release: Press sets the modifier keys before it sends its message and Release clears them after
// its own. Positions come from the live cell rectangles, so they have to be read again after a
// width changes. MouseSort adds unsorted texts and counts the sort events.
class TMouseGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FGridState;
    std::vector<std::string>* Log = nullptr;

protected:
    // Answers at once as a cancelled drag with effect 0 and does not call the base, so the Move
    // that set it off returns and the test can go on to Release.
    int StartTextDoDragDrop(const std::string& Text, const std::string&, int, int& Effect, const std::string&) override {
        Note("TextDrag " + Text);
        Effect = 0;
        return DragCancelled;
    }
    // Notes the cell, column first, and leaves the base uncalled, so no editor opens over the
    // header while the test goes on.
    void ShowFixedEdit(int ACol, int ARow, const TRect&, const std::string&) override {
        Note("FixedEdit " + std::to_string(ACol) + "," + std::to_string(ARow));
    }

private:
    void Note(const std::string& S) {
        // The pointer is null until the fixture's SetUp has run its base part; a hook called
        // before that is dropped.
        if (Log) Log->push_back(S);
    }
};

// The order of the fields matters, because tests fill them by position: {true} is Ctrl alone and
// {true, true, true} is all three.
struct TKeys {
    bool Ctrl = false, Shift = false, Alt = false;
};

// A 5 x 8 table of 50 x 20 cells (one fixed row and column) on a shown
// form with the focus; the owner's mouse events go to Log.
class Mouse : public TShownTable<TMouseGrid, TNullWindowPeer> {
protected:
    // The base call has to stay first, since the lines after it already use the grid and the form
    // it provides.
    void SetUp() override {
        TShownTable::SetUp();
        G->Log = &Log;
        // This event passes the row before the column while OnCheckBoxClick passes the column
        // first. Cell takes column then row, so both are logged as "column,row"; a new handler
        // must check which order its event uses.
        G->OnClickCell = [this](TObject*, int R, int C) { Note("ClickCell " + Cell(C, R)); };
        G->OnCheckBoxClick = [this](TObject*, int C, int R, bool S) {
            Note("CheckBoxClick " + Cell(C, R) + (S ? " on" : " off"));
        };
        // Held keys are appended in the fixed order ctrl, shift, alt, so an expected entry must
        // use that order too. A button other than the left one is logged as RMouseDown.
        G->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int, int) {
            std::string Keys;
            if (S.Contains(ssCtrl)) Keys += " ctrl";
            if (S.Contains(ssShift)) Keys += " shift";
            if (S.Contains(ssAlt)) Keys += " alt";
            Note(std::string(B == mbLeft ? "MouseDown" : "RMouseDown") + Keys);
        };
        G->OnClick = [this](TObject*) { Note("Click"); };
        Form->Show();
        // The focus is set after Show, because a control on a hidden form cannot take it.
        G->SetFocus();
    }
    void TearDown() override {
        // The key states and the screen cursor outlive the grid, so they are put back here;
        // otherwise a test that stopped between Press and Release would leave Ctrl held for the
        // next one.
        for (int K : {VK_CONTROL, VK_SHIFT, VK_MENU}) SetKeyPressed(K, false);
        Screen->SetCursor(crDefault);
        TShownTable::TearDown();
    }
    static std::string Cell(int C, int R) { return std::to_string(C) + "," + std::to_string(R); }
    void Note(const std::string& S) { Log.push_back(S); }
    // The casts keep the low 16 bits of each coordinate, so negative points survive the packing:
    // -5 becomes 65531, which reads as -5 again when taken as a signed 16-bit value.
    static LPARAM At(int X, int Y) {
        return MAKELPARAM(static_cast<unsigned short>(X), static_cast<unsigned short>(Y));
    }
    // All three keys are set either way, so a key held in an earlier step is let go when K does
    // not name it.
    void Keys(TKeys K) {
        SetKeyPressed(VK_CONTROL, K.Ctrl);
        SetKeyPressed(VK_SHIFT, K.Shift);
        SetKeyPressed(VK_MENU, K.Alt);
    }
    // Mouse messages have MK_ flags for Ctrl and Shift but none for Alt, so Alt reaches the grid
    // solely through the key state that Keys sets.
    static WPARAM Flags(TKeys K, WPARAM Button) {
        return Button | (K.Ctrl ? MK_CONTROL : 0) | (K.Shift ? MK_SHIFT : 0);
    }
    // The key state is set before the message goes out, because the grid handles Perform at once
    // and may read the keys while doing so.
    void Press(int X, int Y, TKeys K = {}) {
        Keys(K);
        G->Perform(WM_LBUTTONDOWN, Flags(K, MK_LBUTTON), At(X, Y));
    }
    // The message says the left button is down, whether or not a Press came before, and the key
    // state is left alone. For plain hovering, AnchorEnterAndExit sends WM_MOUSEMOVE itself with
    // no flags.
    void Move(int X, int Y, TKeys K = {}) { G->Perform(WM_MOUSEMOVE, Flags(K, MK_LBUTTON), At(X, Y)); }
    // The flags carry no button, as in a real button-up message. The keys are let go after the
    // message, so handlers of the release still see what Press set, even when K is left out here.
    void Release(int X, int Y, TKeys K = {}) {
        G->Perform(WM_LBUTTONUP, Flags(K, 0), At(X, Y));
        Keys({});
    }
    void Click(int X, int Y, TKeys K = {}) {
        Press(X, Y, K);
        Release(X, Y, K);
    }
    // Sends the sequence Windows produces: press, release, double-click message, release. One call
    // therefore holds two releases, which matters when sorts are counted.
    void DblClick(int X, int Y) {
        Press(X, Y);
        Release(X, Y);
        G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(X, Y));
        Release(X, Y);
    }
    TPoint Centre(int C, int R) {
        const TRect Rc = G->CellRect(C, R);
        return Point((Rc.Left + Rc.Right) / 2, (Rc.Top + Rc.Bottom) / 2);
    }
    // A point of the cell inside its check box.
    TPoint InCheckBox(int C, int R) {
        // The check box position inside the cell is not known here, so the rectangle is scanned
        // row by row and the first hit, at the box's top edge, is moved two pixels in both
        // directions to get off that edge.
        const TRect Rc = G->CellRect(C, R);
        for (int y = Rc.Top; y < Rc.Bottom; ++y)
            for (int x = Rc.Left; x < Rc.Right; ++x)
                if (G->IsInCheckBox(C, R, x, y)) return Point(x + 2, y + 2);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with 0,0.
        ADD_FAILURE() << "no check box in " << Cell(C, R);
        return Point(0, 0);
    }
    // The handler clears the flag for one column and leaves the incoming value alone for the
    // others. Col is captured by value because the handler is called long after this method has
    // returned.
    void ReadOnlyColumn(int Col) {
        G->OnCanEditCell = [Col](TObject*, int, int C, bool& CanEdit) {
            if (C == Col) CanEdit = false;
        };
    }
    void SetOption(TGridOption O, bool On) {
        // The options are changed in a local copy, so nothing reaches the grid until SetOptions
        // hands the whole set back; the other options keep their state.
        TGridOptions Opt = G->Options();
        if (On)
            Opt << O;
        else
            Opt >> O;
        G->SetOptions(Opt);
    }
    // S starts false, so a cell for which the call leaves it untouched reads as unchecked.
    bool Checked(int C, int R) {
        bool S = false;
        G->GetCheckBoxState(C, R, S);
        return S;
    }

    // The grid holds a bare pointer to this vector, so tests empty it in place between steps.
    std::vector<std::string> Log;
};

// ---- Press ------------------------------------------------------------------------------------

TEST_F(Mouse, PressZones) {
    // A case holds functions instead of ready values because the grid is rebuilt for each one.
    // Where is asked after Setup, as a check box has no place before it is added. Events lists
    // what the press alone logs; After may be null and runs once the button is up.
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        std::function<TPoint()> Where;
        TKeys Keys;
        std::vector<std::string> Events;
        std::function<void()> After;
    };
    // Returns the setup step for later use. It copies ReadOnly and AlwaysActive, since these
    // parameters are gone by the time the case runs.
    auto CheckColumn = [this](bool ReadOnly, bool AlwaysActive) {
        return [=, this] {
            SetOption(goEditing, true);
            G->AddCheckBox(2, 3, false, false);
            if (ReadOnly) ReadOnlyColumn(2);
            G->ControlLook()->SetCheckAlwaysActive(AlwaysActive);
        };
    };
    // The order inside Events counts as well as the content: a toggled check box gives MouseDown
    // before Click, while a read-only one, treated as an ordinary cell, gives Click before
    // MouseDown and then the cell click.
    const TCase Cases[] = {
        {"check box: toggled, reported, then mouse-down and click; no cell click", CheckColumn(false, false),
         [this] { return InCheckBox(2, 3); }, {}, {"CheckBoxClick 2,3 on", "MouseDown", "Click"},
         [this] {
             EXPECT_TRUE(Checked(2, 3));
             EXPECT_EQ(G->Col(), 2);
             EXPECT_EQ(G->Row(), 3);
         }},
        {"read-only check box: an ordinary click", CheckColumn(true, false), [this] { return InCheckBox(2, 3); },
         {}, {"Click", "MouseDown", "ClickCell 2,3"}, [this] { EXPECT_FALSE(Checked(2, 3)); }},
        {"read-only check box, always active: toggled", CheckColumn(true, true),
         [this] { return InCheckBox(2, 3); }, {}, {"CheckBoxClick 2,3 on", "MouseDown", "Click"},
         [this] { EXPECT_TRUE(Checked(2, 3)); }},
        {"header: a cell click", [this] { SetOption(goColSizing, true); }, [this] { return Centre(2, 0); }, {},
         {"MouseDown", "ClickCell 2,0"}, nullptr},
        {"header within 4 px of a border with column sizing: no cell click",
         [this] { SetOption(goColSizing, true); },
         [this] { return Point(G->CellRect(2, 0).Right - 3, 10); }, {}, {"MouseDown"}, nullptr},
        {"Ctrl+Shift+Alt reach the drag start as Alt alone",
         [this] {
             G->DragDropSettings()->SetOleDropSource(true);
             G->FocusCell(2, 2);
         },
         [this] { return Centre(2, 2); }, {true, true, true}, {"MouseDown alt", "ClickCell 2,2"}, nullptr},
        {"fixed row edited on a left click", [this] { G->MouseActions()->SetFixedRowsEdit(fceLeftClick); },
         [this] { return Centre(2, 0); }, {}, {"MouseDown", "FixedEdit 2,0", "ClickCell 2,0"}, nullptr},
        {"cell-select mode takes the press", [this] { G->SetCellSelectMode(true); },
         [this] { return Centre(3, 3); }, {}, {}, [this] { EXPECT_EQ(G->Col(), 1); }},
        {"refused by OnCanClickCell",
         [this] {
             // The handler logs before it refuses, so its own entry must be the whole list: no
             // MouseDown follows and the row stays at 1.
             G->OnCanClickCell = [this](TObject*, int R, int C, bool& Allow) {
                 Note("CanClickCell " + Cell(C, R));
                 Allow = false;
             };
         },
         [this] { return Centre(3, 3); }, {}, {"CanClickCell 3,3"}, [this] { EXPECT_EQ(G->Row(), 1); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The test framework has already run SetUp once, so each round tears down first and then
        // builds a fresh grid. The SetUp of the last round is matched by the framework's own
        // TearDown.
        TearDown();
        Log.clear();
        SetUp();
        C.Setup();
        const TPoint P = C.Where();
        // Cleared a second time because building and setting up may log entries of their own, for
        // instance through FocusCell.
        Log.clear();
        Press(P.X, P.Y, C.Keys);
        // Compared while the button is still down, so whatever the release logs does not count.
        EXPECT_EQ(Log, C.Events);
        Release(P.X, P.Y);
        if (C.After) C.After();
    }
}

TEST_F(Mouse, ResizerCornerCopiesAndKeepsTheSelection) {
    G->SetSelectionResizer(true);
    G->SetSelectionRectangle(true);
    G->SetCells(2, 2, "a");
    G->SetCells(3, 2, "b");
    G->SetCells(2, 3, "c");
    G->SetCells(3, 3, "d");
    // With Right at 200 the resizer covers the pixels 194 to 199: Right - 1 and Right - 6 are its
    // two ends, and Right - 7, pressed at the end of the test, belongs to the cell.
    const TRect Last = G->CellRect(3, 3);
    // The 6 x 6 pixels at the corner are the resizer; one pixel further in is the cell.
    for (const TPoint P : {Point(Last.Right - 1, Last.Bottom - 1), Point(Last.Right - 6, Last.Bottom - 6)}) {
        // Clipboard and selection are set anew for each corner, so the text found below can come
        // from this press alone and not from the round before.
        Clipboard().SetAsText("");
        G->SetSelection({2, 2, 3, 3});
        Press(P.X, P.Y);
        // Cells of a row are joined by a tab, so finding "a", a tab and "b" shows that more than
        // the pressed cell 3,3 was copied.
        EXPECT_NE(Clipboard().AsText().find("a\tb"), std::string::npos);
        EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 3, 3}));
        Release(P.X, P.Y);
        EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 3, 3}));
    }
    Clipboard().SetAsText("untouched");
    Press(Last.Right - 7, Last.Bottom - 7);
    // One pixel outside the resizer the press is an ordinary one: the block shrinks to the pressed
    // cell, and the clipboard text put there beforehand is still in place.
    EXPECT_EQ(G->Selection(), (TGridRect{3, 3, 3, 3}));
    EXPECT_EQ(Clipboard().AsText(), "untouched");
    Release(Last.Right - 7, Last.Bottom - 7);
}

TEST_F(Mouse, ResizerDraggedDownFillsTheNewCells) {
    G->SetSelectionResizer(true);
    G->SetSelectionRectangle(true);
    G->Navigation()->SetAllowSmartClipboard(true);   // one copied cell fills the whole selection
    SetOption(goEditing, true);
    std::vector<std::string> Resized;
    // Cell is used here just to join two numbers: the entry holds the old and the new bottom row,
    // so "2,4" means the selection grew from row 2 down to row 4.
    G->OnSelectionResized = [&](TObject*, const TGridRect& From, const TGridRect& To) {
        Resized.push_back(Cell(From.Bottom, To.Bottom));
    };
    G->SetCells(2, 2, "a");
    G->SetSelection({2, 2, 2, 2});
    const TRect Last = G->CellRect(2, 2);
    const TPoint To = Centre(2, 4);
    // Two pixels in from the corner lies within the resizer's six, so this press starts a resize
    // and not a new selection.
    Press(Last.Right - 2, Last.Bottom - 2);
    Move(To.X, To.Y);
    Release(To.X, To.Y);
    EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 2, 4}));
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(G->Cells(2, r), "a") << r;
    // Row 5 is the first one below the new selection; it must stay empty, which shows that the
    // fill ends at row 4.
    EXPECT_EQ(G->Cells(2, 5), "");
    EXPECT_EQ(Resized, std::vector<std::string>{"2,4"});
    // The grid's permission to write lasted only for the fill.
    EXPECT_FALSE(G->EditAllowed());
}

TEST_F(Mouse, RightButtonStartsNoLeftClickFixedEdit) {
    G->MouseActions()->SetFixedRowsEdit(fceLeftClick);
    const TPoint P = Centre(2, 0);
    G->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(P.X, P.Y));
    G->Perform(WM_RBUTTONUP, 0, At(P.X, P.Y));
    // The log is not cleared in this test. That no entry exists at this point is what lets the
    // later search credit the entry to the second right press.
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "FixedEdit 2,0") == Log.end());
    G->MouseActions()->SetFixedRowsEdit(fceRightClick);
    G->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(P.X, P.Y));
    // Checked before the button goes up, so the edit has to start on the press.
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "FixedEdit 2,0") != Log.end());
    G->Perform(WM_RBUTTONUP, 0, At(P.X, P.Y));
}

TEST_F(Mouse, FixedEditWaitsForTheOwner) {
    G->MouseActions()->SetFixedRowsEdit(fceDblClick);
    bool Allow = false;
    // While Allow is false the flag is set to true and the double click leaves no entry; once
    // Allow is true it is set to false and the same double click opens the edit. Rows below the
    // header keep the value they came with.
    G->OnCanEditCell = [&](TObject*, int R, int, bool& ReadOnly) {
        // The fixed-cell question starts false: true keeps the header.
        if (R == 0) ReadOnly = !Allow;
    };
    const TPoint P = Centre(3, 0);
    // The double-click message is sent alone, without the press and release that normally precede
    // it, so no entry can stem from those.
    G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(P.X, P.Y));
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "FixedEdit 3,0") == Log.end());
    Allow = true;
    G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(P.X, P.Y));
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "FixedEdit 3,0") != Log.end());
}

TEST_F(Mouse, RightClickSelectsOnlyNormalCells) {
    G->MouseActions()->SetSelectOnRightClick(true);
    G->OnRightClickCell = [this](TObject*, int R, int C) { Note("RightClickCell " + Cell(C, R)); };
    // The points serve as column and row pairs. The normal cell comes first, so if the header
    // click moved the current cell the checks for 3,4 would fail; both clicks must still be
    // reported.
    for (const TPoint Target : {Point(3, 4), Point(2, 0)}) {
        const TPoint P = Centre(Target.X, Target.Y);
        G->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(P.X, P.Y));
        G->Perform(WM_RBUTTONUP, 0, At(P.X, P.Y));
    }
    EXPECT_EQ(G->Col(), 3);
    EXPECT_EQ(G->Row(), 4);
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "RightClickCell 3,4") != Log.end());
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "RightClickCell 2,0") != Log.end());
}

TEST_F(Mouse, PressInAMergedBlockMovesToItsBaseCell) {
    // The block covers columns 2 and 3 and rows 3 and 4.
    G->MergeCells(2, 3, 2, 2);
    std::vector<std::string> Changing;
    G->OnCellChanging = [&](TObject*, int OldRow, int OldCol, int NewRow, int NewCol, bool&) {
        Changing.push_back(Cell(OldCol, OldRow) + ">" + Cell(NewCol, NewRow));
    };
    const TRect R = G->CellRect(2, 3);   // the whole block
    // Five pixels in from the bottom right corner of the block is the area of cell 3,4, so
    // reaching 2,3 proves that the grid goes from the covered cell to the base cell.
    Click(R.Right - 5, R.Bottom - 5);
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 3);
    ASSERT_FALSE(Changing.empty());
    // The last change asked for is the one onto the base cell.
    EXPECT_EQ(Changing.back().substr(Changing.back().size() - 4), ">2,3");
    EXPECT_TRUE(std::find(Log.begin(), Log.end(), "ClickCell 2,3") != Log.end());
}

TEST_F(Mouse, FixedDropDownButtonAsksTheOwnerForItsMenu) {
    G->ControlLook()->SetFixedDropDownButton(true);
    G->SetHoverFixedCells(hfFixedRows);
    G->OnFixedDropDownClick = [this](TObject*, int C, int R, TPopupMenu*& Menu, bool&) {
        Note("FixedDropDown " + Cell(C, R));
        Menu = nullptr;
    };
    const TRect R = G->CellRect(3, 0);
    // Both clicks hit the same header cell. The expected count of one shows that its left part
    // does not ask for a menu while the right end does.
    Click(R.Left + 10, 10);   // left of the button
    Click(R.Right - 5, 10);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "FixedDropDown 3,0"), 1);
}

TEST_F(Mouse, SizingReportsWidthsAndShowsThemInAHint) {
    SetOption(goColSizing, true);
    G->SetHintShowSizing(true);
    std::vector<std::string> Sizing;
    // Logged as "column,width". The width follows the distance from the pressed point: 50 + 10
    // gives 60, then 50 + 25 gives 75.
    G->OnColumnSizing = [&](TObject*, int C, int W) { Sizing.push_back(Cell(C, W)); };
    const int Border = G->CellRect(2, 0).Right;
    Press(Border, 10);
    Move(Border + 10, 10);
    // Asserted, since the next line goes through the pointer and the test must stop if there is no
    // hint window.
    ASSERT_NE(G->ScrollHintWindow(), nullptr);
    EXPECT_EQ(G->ScrollHintWindow()->Caption(), "cw=<b>60</b>");
    EXPECT_TRUE(G->ScrollHintShown());
    Move(Border + 25, 10);
    Release(Border + 25, 10);
    // Two moves give two entries; the release at the last position adds none.
    EXPECT_EQ(Sizing, (std::vector<std::string>{"2,60", "2,75"}));
    EXPECT_FALSE(G->ScrollHintShown());
    EXPECT_EQ(G->ColWidths(2), 75);
}

// ---- Move -----------------------------------------------------------------------------------

TEST_F(Mouse, DragStartsOnlyBeyondThreePixels) {
    G->DragDropSettings()->SetOleDropSource(true);
    G->OnOleDrag = [this](TObject*, int R, int C, std::string& Data, bool&) { Note("OleDrag " + Cell(C, R) + " " + Data); };
    G->SetCells(2, 2, "x");
    struct {
        int DX, DY;
        // The distance is taken for each axis by itself. -3,-3 is about 4.2 pixels away on the
        // diagonal and still starts nothing, while 4 pixels along one axis are enough.
        bool Starts;
    } const Cases[] = {{3, 0, false}, {0, 3, false}, {-3, -3, false}, {4, 0, true}, {0, -4, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C.DX) + "," + std::to_string(C.DY));
        // The current cell is put back for each case so that all five presses begin from the same
        // state.
        G->FocusCell(2, 2);
        const TPoint P = Centre(2, 2);
        Log.clear();
        Press(P.X, P.Y);
        Move(P.X + C.DX, P.Y + C.DY);
        const bool Started = std::find(Log.begin(), Log.end(), "OleDrag 2,2 x") != Log.end();
        EXPECT_EQ(Started, C.Starts);
        Release(P.X + C.DX, P.Y + C.DY);
    }
}

TEST_F(Mouse, ColumnBorderReleasedOutsideKeepsTheWidth) {
    SetOption(goColSizing, true);
    const int Border = G->CellRect(2, 0).Right;
    Press(Border, 10);
    ASSERT_EQ(G->FGridState, gsColSizing);
    // Followed literally, this drag would make the column 350 wide. A release that far out drops
    // the sizing: the width stays 50 and the grid state returns to normal.
    Move(Border + 300, 10);
    Release(Border + 300, 10);
    EXPECT_EQ(G->ColWidths(2), 50);
    EXPECT_EQ(G->FGridState, gsNormal);
    // A second drag on the same border shows that the dropped one left nothing behind: 50 + 20
    // gives 70.
    Press(Border, 10);
    Move(Border + 20, 10);
    Release(Border + 20, 10);
    EXPECT_EQ(G->ColWidths(2), 70);
}

TEST_F(Mouse, FixedColumnSizedByItsBorderNeverGoesNegative) {
    G->MouseActions()->SetSizeFixedCol(true);
    std::vector<int> Ends;
    G->OnEndColumnSize = [&](TObject*, int C) { Ends.push_back(C); };
    const int Border = G->ColWidths(0);
    // The fixed column begins at x 0, so the release position is the new width: 80 gives 80, and
    // -30 stops at 0.
    for (const auto& [ReleaseX, Width] : std::vector<std::pair<int, int>>{{80, 80}, {-30, 0}}) {
        SCOPED_TRACE(ReleaseX);
        Move(Border, 30);
        const int Start = G->ColWidths(0);
        Press(Start, 30);
        Move(ReleaseX, 30);
        Release(ReleaseX, 30);
        EXPECT_EQ(G->ColWidths(0), Width);
        // Back to 50, because Border was read once before the loop and must fit the second round
        // too.
        G->SetColWidths(0, 50);
    }
    // One end event for each release, including the one whose width was held at 0.
    EXPECT_EQ(Ends, (std::vector<int>{0, 0}));
}

TEST_F(Mouse, AnchorEnterAndExit) {
    G->SetCells(1, 2, "<A href=\"https://example.com/\">link text</A>");
    G->SetCells(3, 2, "plain");
    std::vector<std::string> Events;
    G->OnAnchorEnter = [&](TObject*, int R, int C, const std::string& A) { Events.push_back("enter " + Cell(C, R) + " " + A); };
    G->OnAnchorExit = [&](TObject*, int R, int C, const std::string& A) { Events.push_back("exit " + Cell(C, R) + " [" + A + "]"); };
    const TRect R = G->CellRect(1, 2);
    // No button flag: this is hovering and not a drag. The offsets 8 and 9 put the pointer on the
    // link text near the left edge of the cell.
    G->Perform(WM_MOUSEMOVE, 0, At(R.Left + 8, R.Top + 9));
    EXPECT_EQ(G->Cursor(), crHandPoint);
    G->Perform(WM_MOUSEMOVE, 0, At(R.Left + 10, R.Top + 9));   // same anchor: no second enter
    const TPoint P = Centre(3, 2);
    G->Perform(WM_MOUSEMOVE, 0, At(P.X, P.Y));
    // The exit event carries the cell the mouse has moved to, 3,2, and an empty anchor, not the
    // cell and link it left. The move within the link adds no event.
    EXPECT_EQ(Events, (std::vector<std::string>{"enter 1,2 https://example.com/", "exit 3,2 []"}));
    EXPECT_EQ(G->Cursor(), G->GridCursor());
}

TEST_F(Mouse, RowSelectionFromTheFixedColumnFollowsTheMouse) {
    G->MouseActions()->SetRowSelect(true);
    SetOption(goRangeSelect, true);
    const TPoint From = Centre(0, 2), To = Centre(0, 5);
    Move(From.X, From.Y);
    Press(From.X, From.Y);
    // The rectangle is left, top, right, bottom. A press on the fixed cell of row 2 selects the
    // normal columns 1 to 4 of that row; dragging to row 5 changes just the bottom.
    EXPECT_EQ(G->Selection(), (TGridRect{1, 2, 4, 2}));
    Move(To.X, To.Y);
    EXPECT_EQ(G->Selection(), (TGridRect{1, 2, 4, 5}));
    Release(To.X, To.Y);
    EXPECT_EQ(G->Selection(), (TGridRect{1, 2, 4, 5}));
}

// ---- Release and double click ----------------------------------------------------------------

class MouseSort : public Mouse {
protected:
    void SetUp() override {
        Mouse::SetUp();
        G->SortSettings()->SetShow(true);
        const char* Texts[] = {"c", "a", "e", "b", "d", "f", "g"};
        // Row 0 is the header, so row r takes text r - 1. The seven texts are the letters a to g
        // out of order with "c" on top: after a sort row 1 tells the direction, and "c" there
        // means that nothing was sorted.
        for (int r = 1; r < 8; ++r) G->SetCells(2, r, Texts[r - 1]);
        G->OnClickSort = [this](TObject*, int C) { Note("ClickSort " + std::to_string(C)); };
    }
    // rfind with start 0 can match solely at the beginning, so this counts the entries that start
    // with "ClickSort", whatever the column.
    int Sorts() const { return int(std::count_if(Log.begin(), Log.end(), [](const std::string& S) { return S.rfind("ClickSort", 0) == 0; })); }
};

TEST_F(MouseSort, HeaderClickSortsOnce) {
    const TPoint P = Centre(2, 0);
    Click(P.X, P.Y);
    EXPECT_EQ(Sorts(), 1);
    EXPECT_EQ(G->Cells(2, 1), "a");
    EXPECT_EQ(G->Cells(2, 7), "g");
    Click(P.X, P.Y);   // the same column again: the other way round
    EXPECT_EQ(Sorts(), 2);
    EXPECT_EQ(G->Cells(2, 1), "g");
}

TEST_F(MouseSort, NoSortAfterSizingOrMovingOrOnABorder) {
    SetOption(goColSizing, true);
    const int Border = G->CellRect(2, 0).Right;
    Press(Border, 10);
    Move(Border + 15, 10);
    Release(Border + 15, 10);
    EXPECT_EQ(G->ColWidths(2), 65);
    SetOption(goColMoving, true);
    // The centres are read after the resize, because widening column 2 by 15 pixels pushed columns
    // 3 and 4 to the right.
    const TPoint From = Centre(3, 0), To = Centre(4, 0);
    Press(From.X, From.Y);
    // A short first step lets the column move begin before the pointer jumps to the target column.
    Move(From.X + 5, From.Y);
    Move(To.X, To.Y);
    Release(To.X, To.Y);
    EXPECT_EQ(Sorts(), 0);
    EXPECT_EQ(G->Cells(2, 1), "c");
}

TEST_F(MouseSort, DoubleClickOnAHeaderBorderSizesTheColumnWithin3Pixels) {
    SetOption(goColSizing, true);
    G->SetCells(2, 3, "a text far wider than the fifty pixels of its column");
    std::vector<int> Sized;
    G->OnEndColumnSize = [&](TObject*, int C) { Sized.push_back(C); };
    const TRect R = G->CellRect(2, 0);
    // Four pixels from the border is still the header cell, so both releases of this double click
    // sort, once each way, and the width stays as it was.
    DblClick(R.Right - 4, 10);
    EXPECT_TRUE(Sized.empty());
    EXPECT_EQ(G->ColWidths(2), 50);
    DblClick(R.Right - 3, 10);
    EXPECT_EQ(Sized, std::vector<int>{2});
    EXPECT_GT(G->ColWidths(2), 150);
    // From the right-hand cell's side of the border the left column is sized too.
    G->SetColWidths(2, 50);
    // Read after the width is back at 50, since the widened column had shifted the left edge of
    // column 3.
    const TRect Next = G->CellRect(3, 0);
    DblClick(Next.Left + 2, 10);
    EXPECT_EQ(Sized, (std::vector<int>{2, 2}));
    // Only the two releases at Right - 4 sort; none on the border does.
    EXPECT_EQ(Sorts(), 2);
}

TEST_F(Mouse, EditOnDblClickOnlyOpensTheEditorOnTheDoubleClick) {
    SetOption(goEditing, true);
    G->MouseActions()->SetEditOnDblClickOnly(true);
    const TPoint P = Centre(2, 3);
    Click(P.X, P.Y);
    Click(P.X, P.Y);
    // The editor may not have been created yet, so a null pointer counts as not open. The second
    // click lands on the cell that is already current and must not open it either.
    EXPECT_FALSE(G->InplaceEditor() && G->InplaceEditor()->Visible());
    G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(P.X, P.Y));
    Release(P.X, P.Y);
    ASSERT_NE(G->InplaceEditor(), nullptr);
    EXPECT_TRUE(G->InplaceEditor()->Visible());
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 3);
}

TEST_F(Mouse, CellButtonReleaseNeedsAnEditableCell) {
    struct {
        bool Editing;
        bool Clicked;
    } const Cases[] = {{false, false}, {true, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Editing);
        SetOption(goEditing, C.Editing);
        G->AddButton(2, 3, 30, 14, "go", haLeft, vaTop);
        std::vector<std::string> Clicks;
        G->OnButtonClick = [&](TObject*, int Col, int Row) { Clicks.push_back(Cell(Col, Row)); };
        // The button's place is asked from the grid, and the press goes to the middle of it.
        const TRect B = G->ButtonRect(2, 3);
        const int X = (B.Left + B.Right) / 2, Y = (B.Top + B.Bottom) / 2;
        Press(X, Y);
        // Press and capture work the same with editing off; what depends on editing is whether the
        // release reports a click.
        EXPECT_TRUE(G->MouseCapture());
        EXPECT_TRUE(G->GetCellGraphic(2, 3)->CellBoolean);   // drawn pushed
        Release(X, Y);
        EXPECT_FALSE(G->MouseCapture());
        EXPECT_FALSE(G->GetCellGraphic(2, 3)->CellBoolean);
        EXPECT_EQ(Clicks.size(), C.Clicked ? 1u : 0u);
        // The button is taken out so that the next round adds its own to an empty cell.
        G->RemoveButton(2, 3);
    }
}

TEST_F(Mouse, VerticalRadioItemsEndExclusively) {
    SetOption(goEditing, true);
    G->ControlLook()->SetControlStyle(csClassic);
    G->ControlLook()->SetRadioSize(10);
    G->Font()->SetSize(10);
    TStrings* Items = G->CreateRadio(2, 2, 0, 0);
    for (const char* S : {"one", "two", "three"}) Items->Add(S);
    std::vector<int> Clicks;
    G->OnRadioClick = [&](TObject*, int, int, int I) { Clicks.push_back(I); };
    G->HandleRadioClick(2, 2, 5, 1);
    // An item is as high as the larger of the radio size and the text height, so the click
    // positions are computed from this value.
    const int H = std::max(10, G->Canvas()->TextHeight("gh"));
    ASSERT_GT(H, 10);   // the text, not the radio, sets the item height here
    int Idx = -1;
    // With H at 16 the items cover y 1 to 16, 17 to 32 and 33 onwards: 16 still picks the first,
    // 17 the second and 33 the third.
    for (const auto& [Y, Expected] : std::vector<std::pair<int, int>>{{H, 0}, {H + 1, 1}, {2 * H + 1, 2}}) {
        SCOPED_TRACE(Y);
        // Back to the first item each time, so an index of 1 or 2 can come from this click alone.
        G->SetRadioIdx(2, 2, 0);
        G->HandleRadioClick(2, 2, 5, Y);
        G->GetRadioIdx(2, 2, Idx);
        EXPECT_EQ(Idx, Expected);
    }
    // Four calls are made and three entries expected, so one of the two hits on the first item
    // reports nothing.
    EXPECT_EQ(Clicks, (std::vector<int>{0, 1, 2}));
}

// ---- Column moves and disjunct cells ----------------------------------------------------------

TEST_F(Mouse, HeaderDraggedTwoColumnsRightMovesOnce) {
    SetOption(goColMoving, true);
    // Each header carries its original column number, so the texts show where a column has gone.
    for (int c = 0; c < 5; ++c) G->SetCells(c, 0, "H" + std::to_string(c));
    std::vector<std::string> Moved;
    G->OnColumnMoved = [&](TObject*, int From, int To) { Moved.push_back(Cell(From, To)); };
    const TPoint From = Centre(1, 0), Mid = Centre(2, 0), To = Centre(3, 0);
    Press(From.X, From.Y);
    // Six pixels start the move; the pointer then crosses column 2 on its way to column 3.
    Move(From.X + 6, From.Y);
    Move(Mid.X, Mid.Y);
    Move(To.X, To.Y);
    ASSERT_NE(G->PopupButton(), nullptr);
    EXPECT_TRUE(G->PopupButton()->Visible());
    EXPECT_EQ(G->PopupButton()->Caption(), "H1");
    EXPECT_TRUE(G->MoveArrow(0)->Visible());
    EXPECT_TRUE(G->MoveArrow(1)->Visible());
    EXPECT_EQ(Screen->Cursor(), crDrag);
    Release(To.X, To.Y);
    // One event for the whole drag, from start to final column, with none for the column passed
    // over. The order is then H0, H2, H3, H1, H4, which is why column 1 now shows H2.
    EXPECT_EQ(Moved, std::vector<std::string>{"1,3"});
    EXPECT_EQ(G->Cells(3, 0), "H1");
    EXPECT_EQ(G->Cells(1, 0), "H2");
    EXPECT_FALSE(G->PopupButton()->Visible());
    // Two arrows were visible during the drag, yet all four are checked, so none may stay behind.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(G->MoveArrow(i)->Visible());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(G->FGridState, gsNormal);
}

TEST_F(Mouse, MoveReleasedOutsideEveryWindowMovesNothing) {
    SetOption(goColMoving, true);
    for (int c = 0; c < 5; ++c) G->SetCells(c, 0, "H" + std::to_string(c));
    const TPoint From = Centre(2, 0);
    Press(From.X, From.Y);
    Move(From.X + 10, From.Y);
    Move(-500, -400);
    Release(-500, -400);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(G->Cells(c, 0), "H" + std::to_string(c));
    // The drag button may never have been created; a null pointer passes as well as a hidden one.
    EXPECT_FALSE(G->PopupButton() && G->PopupButton()->Visible());
    EXPECT_EQ(G->FGridState, gsNormal);
}

TEST_F(Mouse, ControlClicksBuildTheDisjunctCellList) {
    G->MouseActions()->SetDisjunctCellSelect(true);
    // Copies the list in its own order as "column,row", so the comparisons below also check the
    // order in which cells were added.
    auto Listed = [this] {
        std::vector<std::string> L;
        for (int i = 0; i < G->SelectedCells()->Count(); ++i) {
            const TGridCoord C = G->SelectedCells()->Items(i);
            L.push_back(Cell(C.X, C.Y));
        }
        return L;
    };
    TPoint P = Centre(1, 1);
    Click(P.X, P.Y);
    P = Centre(3, 4);
    // {true} is Ctrl alone. The cell of the plain click before it stays in the list as the first
    // item.
    Click(P.X, P.Y, {true});
    P = Centre(2, 6);
    Click(P.X, P.Y, {true});
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1,1", "3,4", "2,6"}));
    P = Centre(3, 4);
    Click(P.X, P.Y, {true});   // a second Ctrl-click takes it out
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1,1", "2,6"}));
    EXPECT_TRUE(G->GetSelectedCells(2, 6));
    EXPECT_FALSE(G->GetSelectedCells(3, 4));
    // A plain click starts over.
    P = Centre(4, 2);
    Click(P.X, P.Y);
    EXPECT_EQ(Listed(), std::vector<std::string>{"4,2"});
}

TEST_F(Mouse, RangeDragAddsTheOtherCellsOnce) {
    G->MouseActions()->SetDisjunctCellSelect(true);
    SetOption(goRangeSelect, true);
    // The second round drags over cells that are already listed. The count must be 3 again and not
    // 6 or 0, so a new drag neither repeats cells nor takes them out.
    for (int Round = 0; Round < 2; ++Round) {
        const TPoint A = Centre(1, 2), B = Centre(3, 2);
        Press(A.X, A.Y);
        // One jump from column 1 to column 3: the pointer is never over column 2, yet the range
        // has to include it.
        Move(B.X, B.Y);
        Release(B.X, B.Y);
        EXPECT_EQ(G->SelectedCells()->Count(), 3);
        EXPECT_TRUE(G->SelectedCells()->Contains(1, 2));
        EXPECT_TRUE(G->SelectedCells()->Contains(2, 2));
    }
}

// ---- Anchors and bad input --------------------------------------------------------------------

TEST_F(Mouse, AnchorsOpenOnlyWebMailAndPlainDocuments) {
    peer::TempDir Dir;
    const std::string Doc = Dir.Path() + "/notes.txt", Prog = Dir.Path() + "/run.sh";
    // The unnamed stream is closed at the end of the statement, so the file is written in full
    // before a link to it is clicked.
    std::ofstream(Doc) << "notes";
    std::ofstream(Prog) << "#!/bin/sh\n";
    // The execute permission makes the script a program; it exists just as notes.txt does, and its
    // link is still expected not to open.
    ASSERT_EQ(chmod(Prog.c_str(), 0755), 0);
    TRecordingLauncher Launcher;
    // The launcher is a local object, so the previous one is kept and put back before this object
    // goes out of scope.
    TDesktopLauncher* Old = SetDesktopLauncher(&Launcher);
    std::vector<std::string> Clicked;
    G->OnAnchorClick = [&](TObject*, int, int, const std::string& A, bool&) { Clicked.push_back(A); };
    // Opened tells whether the launcher receives the address. Links to programs, a missing file, a
    // script address, one with a space and the CELL links stay with the grid, though OnAnchorClick
    // hears of each.
    struct {
        std::string Href;
        bool Opened;
    } const Cases[] = {
        {"https://example.com/page", true},
        {"http://example.com/", true},
        {"mailto:someone@example.com", true},
        {"C:/x.exe", false},
        {"/usr/bin/xterm", false},
        {"file:///usr/bin/env", false},
        {"file:///etc/passwd", true},
        {"file://" + Prog, false},
        {"file://" + Doc, true},
        {"file:///no/such/file.txt", false},
        {"javascript:alert(1)", false},
        {"https://exa mple.com/", false},
        {"CELL://B3", false},
        {"CELL://R3C2", false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Href);
        // Emptied for each case, so the list shows what this click alone opened.
        Launcher.Opened.clear();
        G->SetCells(1, 5, "<A href=\"" + C.Href + "\">go there</A>");
        const TRect R = G->CellRect(1, 5);
        Click(R.Left + 8, R.Top + 9);
        EXPECT_EQ(Launcher.Opened, C.Opened ? std::vector<std::string>{C.Href} : std::vector<std::string>{});
        // Asserted because back() on an empty vector is undefined.
        ASSERT_FALSE(Clicked.empty());
        EXPECT_EQ(Clicked.back(), C.Href);
    }
    SetDesktopLauncher(Old);
    // As many reports as cases: no click is reported twice or lost.
    EXPECT_EQ(Clicked.size(), std::size(Cases));
    EXPECT_EQ(G->Col(), 2);   // CELL://R3C2
    EXPECT_EQ(G->Row(), 3);
}

TEST_F(Mouse, AnchorLeftToTheOwnerOpensNothing) {
    TRecordingLauncher Launcher;
    TDesktopLauncher* Old = SetDesktopLauncher(&Launcher);
    // The click is the same as that on the web link opened in the test above, so the empty list
    // must come from this flag being cleared.
    G->OnAnchorClick = [](TObject*, int, int, const std::string&, bool& AutoHandle) { AutoHandle = false; };
    G->SetCells(1, 5, "<A href=\"https://example.com/\">go there</A>");
    const TRect R = G->CellRect(1, 5);
    Click(R.Left + 8, R.Top + 9);
    SetDesktopLauncher(Old);
    EXPECT_TRUE(Launcher.Opened.empty());
}

TEST_F(Mouse, ClicksFarOutsideTheCellsChangeNothing) {
    G->FocusCell(2, 2);
    // The extremes 32767 and -32768 are the limits of the signed 16-bit coordinates a mouse
    // message can carry.
    for (const TPoint P : {Point(-5, -5), Point(32767, 32767), Point(-32768, 100), Point(100, 32000)}) {
        SCOPED_TRACE(std::to_string(P.X) + "," + std::to_string(P.Y));
        Click(P.X, P.Y);
        Move(P.X, P.Y);
        G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(P.X, P.Y));
        Release(P.X, P.Y);
        G->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(P.X, P.Y));
        G->Perform(WM_RBUTTONUP, 0, At(P.X, P.Y));
        // Compared after each point, so a failure names the point through the trace above.
        EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 2, 2}));
    }
    // The log has gathered entries from all four points, so one search at the end covers them.
    // Other entries, such as MouseDown, are allowed.
    EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string& S) { return S.rfind("ClickCell", 0) == 0; }));
}

}  // namespace rez_grid_mouse_test
