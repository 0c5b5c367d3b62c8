// The edit life cycle: which editor a cell gets, showing it over the cell,
// reading its value back, and whether the current cell may move.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "CommCtrl.h"
#include "DisplayFixture.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "StdCtrls.h"
#include "Windows.h"

namespace rez_grid_edit_test {

namespace {

// Adds no state or behaviour of its own. The using-declarations make the base constructors usable
// and lift the named members to public, so tests can call SelectCell directly or read flags such
// as FSkipExit through G.
class TEditGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FBalloonTitle;
    using TRezUzevirOraz::FEditorType;
    using TRezUzevirOraz::FEditStartChar;
    using TRezUzevirOraz::FInDoneInplaceEdit;
    using TRezUzevirOraz::FSkipExit;
    using TRezUzevirOraz::HideEditControl;
    using TRezUzevirOraz::SelectCell;
    using TRezUzevirOraz::ShowEditControl;
    using TRezUzevirOraz::WMNotify;
};

// Delivers queued messages until none is left, including those that a handler posts while the loop
// runs. The grid reports OnEditCellDone through a posted message, so a test must call this before
// it expects that event, and between two edits so that the report of the first does not land in
// the log of the second.
void Flush() {
    while (DeliverPostedMessage()) {
    }
}

// A 5 x 6 grid (glXP) on a shown form; column 1 is a combo list filled by
// OnGetEditorType, column 2 numeric; every editing event goes to Log.
class Edit : public TShownTable<TEditGrid, TNullWindowPeer> {
protected:
    // The base SetUp runs first because G and Form are used right after it. The handlers are in
    // place before the form is shown and the grid takes the focus.
    void SetUp() override {
        TShownTable::SetUp();
        G->SetColCount(5);
        G->SetRowCount(6);
        G->SetLook(glXP);
        // The options are changed in a local copy, so nothing takes effect until SetOptions hands
        // the copy back.
        TGridOptions O = G->Options();
        O << goEditing;
        G->SetOptions(O);
        // With this on, a combo opens with its list already dropped, which the combo tests rely
        // on.
        G->MouseActions()->SetDirectComboDrop(true);
        // A column missing from Kinds leaves E as the grid passed it in. For the two combo kinds
        // the list is rebuilt from Items on each query; without the clearing first, the entries of
        // the query before would stay in front of the new ones.
        G->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            Log.push_back("GetEditorType " + std::to_string(ACol));
            auto It = Kinds.find(ACol);
            if (It != Kinds.end()) E = It->second;
            if (E == edComboList || E == edComboEdit) {
                G->ClearComboString();
                for (const std::string& S : Items) G->AddComboString(S);
            }
        };
        G->OnSetEditText = [this](TObject*, int C, int R, const std::string& V) {
            Log.push_back("SetEditText " + std::to_string(C) + "," + std::to_string(R) + " " + V);
        };
        G->OnEditingDone = [this](TObject*) { Log.push_back("EditingDone"); };
        G->OnEditCellDone = [this](TObject*, int C, int R) {
            Log.push_back("EditCellDone " + std::to_string(C) + "," + std::to_string(R));
        };
        // Refuses exactly one text. Refused starts as a control character that no test puts into a
        // cell, so every value passes until a test names another one.
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            Log.push_back("CellValidate " + std::to_string(C) + "," + std::to_string(R) + " " + V);
            Valid = V != Refused;
        };
        G->OnComboChange = [this](TObject*, int C, int R, int I, const std::string& S) {
            Log.push_back("ComboChange " + std::to_string(C) + "," + std::to_string(R) + " " + std::to_string(I) +
                          " " + S);
        };
        Form->Show();
        G->SetFocus();
    }
    // Moves to the cell before it empties the log, so that what remains afterwards comes from
    // showing the editor and not from the move. It does not flush: an EditCellDone still queued
    // from an earlier edit would turn up in the new log.
    void Open(int C, int R) {
        G->FocusCell(C, R);
        Log.clear();
        G->ShowInplaceEdit();
    }

    // Editor kind by column. Tests change an entry before opening the cell, since the handler in
    // SetUp looks it up at that moment; column 3 is free for this.
    std::map<int, TEditorType> Kinds{{1, edComboList}, {2, edNumeric}};
    std::vector<std::string> Items{"alpha", "beta", "gamma"};
    std::string Refused = "\x01";
    std::vector<std::string> Log;
};

}  // namespace

// Follows one edit from opening to its last event. Four events come synchronously from the choice
// and HideInplaceEdit, and EditCellDone follows once the message queue has been emptied.
TEST_F(Edit, ComboListOpensDroppedOverTheCellAndEndsInOrder) {
    G->SetCells(1, 1, "beta");
    Open(1, 1);
    TGridCombo* C = G->GridCombo();
    const TRect R = G->CellRect(1, 1);
    ASSERT_TRUE(C->Visible());
    EXPECT_EQ(G->EditControl(), C);
    EXPECT_EQ(C->Left(), R.Left);
    EXPECT_EQ(C->Top(), R.Top);
    // The editor is one pixel narrower than the cell rectangle, and the other editors in these
    // tests follow the same measure.
    EXPECT_EQ(C->Width(), R.Width() - 1);
    EXPECT_TRUE(C->DroppedDown());
    EXPECT_EQ(C->Style(), csDropDownList);
    // The cell text is looked up in the list: "beta" is the second of alpha, beta, gamma, hence
    // index 1.
    EXPECT_EQ(C->ItemIndex(), 1);
    EXPECT_TRUE(C->Flat());
    EXPECT_EQ(Log, (std::vector<std::string>{"GetEditorType 1"}));   // text in the list: no change event

    Log.clear();
    // Acts as the user picking item 2, "gamma". ComboChange is reported at once, but the cell is
    // checked only after HideInplaceEdit has written the value.
    C->UserSelect(2);
    G->HideInplaceEdit();
    EXPECT_FALSE(C->Visible());
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_EQ(G->Cells(1, 1), "gamma");
    const std::vector<std::string> Before{"ComboChange 1,1 2 gamma", "SetEditText 1,1 gamma", "EditingDone",
                                          "CellValidate 1,1 gamma"};
    // Compared before the flush, which proves that EditCellDone has not yet been reported when
    // HideInplaceEdit returns.
    EXPECT_EQ(Log, Before);
    Flush();
    std::vector<std::string> After = Before;
    After.push_back("EditCellDone 1,1");
    EXPECT_EQ(Log, After);
    G->HideInplaceEdit();   // nothing open: nothing more reported
    G->HideEditControl(1, 1);
    Flush();
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("EditingDone")), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("EditCellDone 1,1")), 1);
}

// Shows which item a combo list starts on. Text found in the list wins: "c" gives index 2 without
// an event. For the absent "zz" the grid picks item 0 and reports it as a change, unless
// SetComboSelection named an item: with 2 the combo starts on index 2 and stays silent. An empty
// list leaves the index at -1.
TEST_F(Edit, ComboListFirstItemRule) {
    struct Case {
        const char* Name;
        std::vector<std::string> Items;
        std::string Text;
        int Selection;
        int Index;
        std::vector<std::string> Events;
    };
    const std::vector<Case> Cases{
        {"in the list", {"a", "b", "c"}, "c", -1, 2, {}},
        {"absent", {"a", "b", "c"}, "zz", -1, 0, {"ComboChange 1,2 0 a"}},
        {"empty list", {}, "zz", -1, -1, {}},
        {"SetComboSelection(2)", {"a", "b", "c"}, "zz", 2, 2, {}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Items = K.Items;
        G->GridCombo()->Items()->Clear();
        G->SetCells(1, 2, K.Text);
        // Set in each pass, also to -1, so that a preset index cannot carry over from one case to
        // another.
        G->SetComboSelection(K.Selection);
        Open(1, 2);
        EXPECT_EQ(G->GridCombo()->ItemIndex(), K.Index);
        // The query for the editor kind comes first in the log; a case lists just the events
        // expected after it.
        std::vector<std::string> Events{"GetEditorType 1"};
        Events.insert(Events.end(), K.Events.begin(), K.Events.end());
        EXPECT_EQ(Log, Events);
        G->HideInplaceEdit();
        Flush();
    }
}

// Opens and leaves each kind on the same cell without touching the value, and expects the text to
// come back unchanged. The flush at the end of a pass keeps a queued EditCellDone out of the next
// one.
TEST_F(Edit, ControlKindsPlacedFilledAndReadBack) {
    struct Case {
        TEditorType Kind;
        std::string Text;
        std::string Stored;   // after leaving unchanged
        int Grow;             // pixels beyond the cell on every side
    };
    const std::vector<Case> Cases{
        {edEditBtn, "abc", "abc", 0},
        {edUnitEditBtn, "12.5kg", "12.5kg", 0},
        {edUnitEditBtn, "3 kg", "3 kg", 0},
        {edSpinEdit, "42", "42", 0},
        {edTimeSpinEdit, "10:30", "10:30", 0},
        {edCheckBox, "True", "True", 0},
        {edButton, "Go", "Go", 1},
        {edComboEdit, "free text", "free text", 0},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(std::to_string(int(K.Kind)) + " " + K.Text);
        Kinds[3] = K.Kind;
        G->SetCells(3, 4, K.Text);
        Open(3, 4);
        TWinControl* C = G->EditControl();
        // The check box is not reported by EditControl, which is null for this kind, so it has to
        // be fetched through its own accessor.
        if (K.Kind == edCheckBox) C = G->GridCheckBox();
        ASSERT_NE(C, nullptr);
        EXPECT_TRUE(C->Visible());
        const TRect R = G->CellRect(3, 4);
        EXPECT_EQ(C->Left(), R.Left - K.Grow);
        EXPECT_EQ(C->Top(), R.Top - K.Grow);
        // With Grow 1, as for the button, the control starts one pixel left of and above the cell
        // and is R.Width() - 1 + 2, that is one pixel wider than the cell. With Grow 0 it is one
        // pixel narrower.
        EXPECT_EQ(C->Width(), R.Width() - 1 + 2 * K.Grow);
        // The box opens unchecked although the cell holds "True", and the cell still holds "True"
        // after the edit is closed.
        if (K.Kind == edCheckBox) EXPECT_FALSE(G->GridCheckBox()->Checked());
        G->HideInplaceEdit();
        EXPECT_FALSE(C->Visible());
        EXPECT_EQ(G->Cells(3, 4), K.Stored);
        Flush();
    }
}

// Digits, sign, decimal point and thousands comma go to the number, and the rest goes to the unit.
// A blank belongs to the unit: "3 kg" becomes "3" and " kg", so joining the parts gives the cell
// text back exactly. "kg" has no leading number and leaves that part empty.
TEST_F(Edit, UnitTextSplitsAtTheFirstNonNumber) {
    Kinds[3] = edUnitEditBtn;
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> Cases{
        {"12.5kg", {"12.5", "kg"}}, {"3 kg", {"3", " kg"}}, {"-1,200m", {"-1,200", "m"}}, {"kg", {"", "kg"}}};
    for (const auto& [Text, Split] : Cases) {
        SCOPED_TRACE(Text);
        G->SetCells(3, 1, Text);
        Open(3, 1);
        EXPECT_EQ(G->GridUnitEditBtn()->Text(), Split.first);
        EXPECT_EQ(G->GridUnitEditBtn()->UnitID(), Split.second);
        G->HideInplaceEdit();
        EXPECT_EQ(G->Cells(3, 1), Text);
        Flush();
    }
}

TEST_F(Edit, EditorKindsThatOpenNothing) {
    Kinds[3] = edNone;
    Open(3, 1);
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_EQ(G->EditControl(), nullptr);
    // The in-place text editor may not have been created at all; a null one counts as hidden, and
    // the && keeps it from being dereferenced.
    EXPECT_FALSE(G->InplaceEditor() && G->InplaceEditor()->Visible());
    Kinds[3] = edButton;
    G->SetCells(3, 2, "x");
    Open(3, 2);
    // The caption is changed so that a write-back would show: the cell must still hold "x", not
    // "changed".
    G->GridButton()->SetCaption("changed");
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 2), "x");   // a button writes nothing back
}

// The character that starts an edit is handed over as a message: showing the editor clears
// FEditStartChar at once, but the text becomes "7" only when the queue is delivered.
TEST_F(Edit, StartCharacterReachesTheEditorFirst) {
    Kinds[3] = edEditBtn;
    G->SetCells(3, 1, "");
    G->FocusCell(3, 1);
    // Set after the move and before the showing, which is why this test does not go through Open.
    G->FEditStartChar = '7';
    G->ShowInplaceEdit();
    EXPECT_EQ(G->FEditStartChar, 0);
    Flush();
    EXPECT_EQ(G->GridEditBtn()->Text(), "7");
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 1), "7");
}

// In a numeric cell the value is stored while the editor is still open. The two posted characters
// give two SetEditText events, and the cell reads "34" without HideInplaceEdit ever being called.
TEST_F(Edit, NumericCellWritesEveryKeystroke) {
    G->FocusCell(2, 3);
    Log.clear();
    G->ShowInplaceEdit();
    TInplaceEdit* E = G->InplaceEditor();
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(E->Visible());
    PostMessage(E->Handle(), WM_CHAR, '3', 0);
    PostMessage(E->Handle(), WM_CHAR, '4', 0);
    Flush();
    int Writes = 0;
    // rfind with position 0 matches only at the start of the string, so this is a prefix test; the
    // bool it yields adds 0 or 1 to the count.
    for (const std::string& L : Log) Writes += L.rfind("SetEditText 2,3", 0) == 0;
    EXPECT_EQ(Writes, 2);
    EXPECT_EQ(G->Cells(2, 3), "34");
}

// Leaving a cell validates the pending value first. "beta" is refused, so the move to 3,3 does not
// happen, the cell gets "alpha" back and the combo is showing again on 1,1.
TEST_F(Edit, RefusedComboValueKeepsTheCellAndReopens) {
    G->SetCells(1, 1, "alpha");
    Open(1, 1);
    Refused = "beta";
    G->GridCombo()->UserSelect(1);
    // Cleared after the choice, so the log holds what the attempted move causes. The count of
    // exactly one below means that one move asks the validator once, even though the editor is
    // reopened.
    Log.clear();
    G->FocusCell(3, 3);
    EXPECT_EQ(G->Col(), 1);
    EXPECT_EQ(G->Row(), 1);
    EXPECT_EQ(G->Cells(1, 1), "alpha");
    EXPECT_TRUE(G->GridCombo()->Visible());
    EXPECT_TRUE(G->EditControlShown());
    ASSERT_GE(Log.size(), 1u);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("CellValidate 1,1 beta")), 1);
}

// An exception from the owner's handler must pass through HideInplaceEdit to the caller without
// leaving the grid in the state it has while closing an editor.
TEST_F(Edit, ThrowingOwnerLeavesTheGridAbleToEdit) {
    Kinds[3] = edEditBtn;
    Open(3, 1);
    G->OnSetEditText = [](TObject*, int, int, const std::string&) { throw std::runtime_error("owner"); };
    EXPECT_THROW(G->HideInplaceEdit(), std::runtime_error);
    EXPECT_FALSE(G->FSkipExit);   // the grid hears its own focus loss again
    // Removed before the next cell is opened, or the handler could throw again. The second Open
    // then shows that an edit-button cell can still be edited.
    G->OnSetEditText = nullptr;
    Open(3, 2);
    EXPECT_TRUE(G->GridEditBtn()->Visible());
}

// ---- Cell selection --------------------------------------------------------------------------

TEST_F(Edit, ReadOnlyColumnSwitchesEditingOffAndOn) {
    // This event passes the column as its second integer, unlike the handlers in SetUp, which get
    // the column first.
    G->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 4; };
    G->FocusCell(4, 2);
    EXPECT_FALSE(G->Options().Contains(goEditing));
    // EditAllowed is true while goEditing is switched off for the read-only cell and false again
    // once it is back, so the two must be read together to tell how the grid stands.
    EXPECT_TRUE(G->EditAllowed());
    G->ShowInplaceEdit();
    EXPECT_FALSE(G->EditControlShown());
    G->FocusCell(2, 2);
    EXPECT_TRUE(G->Options().Contains(goEditing));
    EXPECT_FALSE(G->EditAllowed());
}

// One Allow flag travels through the row, column and cell handlers in that order. The row handler
// sets it to false, the later two are still called and see false, and SelectCell returns that
// value.
TEST_F(Edit, ChangingEventsShareOneAllow) {
    std::vector<std::string> Seen;
    G->OnRowChanging = [&](TObject*, int, int, bool& Allow) {
        Seen.push_back("row");
        Allow = false;
    };
    G->OnColChanging = [&](TObject*, int, int, bool& Allow) { Seen.push_back(Allow ? "col true" : "col false"); };
    G->OnCellChanging = [&](TObject*, int, int, int, int, bool& Allow) {
        Seen.push_back(Allow ? "cell true" : "cell false");
    };
    G->FocusCell(1, 1);
    // The move to 1,1 may fire the same events, so the record starts afresh just before the call
    // under test.
    Seen.clear();
    EXPECT_FALSE(G->SelectCell(2, 2)) << testing::PrintToString(Seen);
    EXPECT_EQ(Seen, (std::vector<std::string>{"row", "col false", "cell false"}));
}

// Two reasons for SelectCell to return false. The node column refuses the cell outright. A cell
// inside a merged block is refused too, but the current cell moves to the block's base cell
// instead.
TEST_F(Edit, NodeColumnAndMergedCells) {
    G->AddNode(1, 2);
    EXPECT_FALSE(G->SelectCell(0, 1));
    TGridOptions O = G->Options();
    O >> goRangeSelect;   // a range selection keeps the merged cell it was given
    G->SetOptions(O);
    // The block starts at column 2, row 3 and spans two by two cells, so it covers columns 2 to 3
    // and rows 3 to 4. Cell 3,4 is its far corner, and its base is 2,3.
    G->MergeCells(2, 3, 2, 2);
    G->FocusCell(1, 1);
    ASSERT_EQ(G->BaseCell(3, 4), (TPoint{2, 3}));
    EXPECT_FALSE(G->SelectCell(3, 4));
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 3);
}

// ---- Balloon text ----------------------------------------------------------------------------

TEST_F(Edit, BalloonTextTrimmedAndCut) {
    G->Balloon()->SetEnable(true);
    std::string Title;
    G->OnCellBalloon = [&](TObject*, int, int, std::string& T, std::string&, int&) { T = Title; };
    const std::string Long2000(2000, 'x');
    std::string Kana;
    for (int i = 0; i < 150; ++i) Kana += "\xE3\x81\x82";   // one three-byte character each
    struct Case {
        std::string Cell, Title, Text, ShownTitle;
    };
    // In the last case the cell holds 8 times 150, so 1200 characters. The expected text is built
    // from 7 times 150, or 1050, which is enough to take the first 1021.
    const std::vector<Case> Cases{
        {"\n\nthird", " ", "third", " "},
        {"a\tb\t", " ", "a b\t", " "},
        {Long2000, " ", std::string(1021, 'x') + "...", " "},
        {"t", Kana, "t", Kana.substr(0, 97 * 3) + "..."},
        {Kana + Kana + Kana + Kana + Kana + Kana + Kana + Kana, " ", (Kana + Kana + Kana + Kana + Kana + Kana + Kana).substr(0, 1021 * 3) + "...", " "},
    };
    const TRect R = G->CellRect(2, 2);
    const TPoint Screen = G->ClientToScreen(TPoint{R.Left + 2, R.Top + 2});
    // The notification carries no position, so the cursor is placed two pixels inside cell 2,2 for
    // the grid to find the cell from it.
    SetCursorPos(Screen.X, Screen.Y);
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Cell.substr(0, 20));
        G->SetCells(2, 2, K.Cell);
        Title = K.Title;
        NMTTDISPINFOA Info;
        Info.hdr.code = TTN_GETDISPINFOA;
        // Perform returns after the message has been handled, so the text pointer the grid put
        // into Info can be read straight away.
        G->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Info));
        ASSERT_NE(Info.lpszText, nullptr);
        EXPECT_EQ(std::string(Info.lpszText), K.Text);
        EXPECT_EQ(G->FBalloonTitle, K.ShownTitle);
    }
}

// Covers three things in turn: the wide text editor with its own change event, the date picker,
// and the date kind when the common controls lack a picker.
TEST_F(Edit, WideAndDateKindsOpenOnTheCellAndStoreTheirValue) {
    std::vector<std::u16string> Left;
    G->OnSetEditWideText = [&](TObject*, int, int, std::u16string& V) { Left.push_back(V); };
    Kinds[3] = edUniEdit;
    G->SetWideCells(3, 1, u"\u65E5\u672C\u8A9E");
    Open(3, 1);
    ASSERT_EQ(G->EditControl(), G->GridUniEdit());
    EXPECT_EQ(G->GridUniEdit()->Text(), u"\u65E5\u672C\u8A9E");
    const TRect R = G->CellRect(3, 1);
    EXPECT_EQ(G->GridUniEdit()->Left(), R.Left + 1 + G->XYOffset().X);   // inside the cell's text margin
    G->GridUniEdit()->SetText(u"\u4E2D");
    G->HideInplaceEdit();
    EXPECT_EQ(G->GetWideCells(3, 1), u"\u4E2D");
    EXPECT_EQ(Left, (std::vector<std::u16string>{u"\u4E2D"}));
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("EditingDone")), 1);

    // A date the picker cannot read opens on today; an unchecked picker stores nothing.
    const bool OldComCtrl = ComCtrlOk;
    ComCtrlOk = true;
    Kinds[3] = edDateEdit;
    G->SetCells(3, 2, "not a date");
    Open(3, 2);
    ASSERT_TRUE(G->GridDatePicker()->Visible());
    // A TDateTime counts days in its whole part and holds the time in its fraction. The cast to
    // int drops the time, so this compares the day alone.
    EXPECT_EQ(int(G->GridDatePicker()->Date()), int(Date()));
    G->GridDatePicker()->SetChecked(false);
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 2), "");

    // Older common controls have no picker: nothing opens, the cell keeps its text.
    ComCtrlOk = false;
    G->SetCells(3, 3, "2026/01/02");
    Open(3, 3);
    EXPECT_FALSE(G->GridDatePicker()->Visible());
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 3), "2026/01/02");
    ComCtrlOk = OldComCtrl;
}

TEST_F(Edit, TypingIntoAComboEditReportsPositionThenText) {
    // Typing into a combo-edit cell reports the list position, then the typed text.
    Kinds[1] = edComboEdit;
    G->SetCells(1, 1, "");
    Open(1, 1);
    // Drops the GetEditorType entry written on opening, so that the typing events stand alone.
    Log.clear();
    G->GridCombo()->UserEdited("be");
    // Both events carry index -1 because "be" is no item. The first ends in a blank because its
    // text is empty; the second brings the typed text.
    EXPECT_EQ(Log, (std::vector<std::string>{"ComboChange 1,1 -1 ", "ComboChange 1,1 -1 be"}));

}

TEST_F(Edit, DirectComboCloseStoresTheItemBeforeCloseUp) {
    // The combo was left with its list open on a combo-edit cell: closing
    // that list as it reopens elsewhere must not end the new edit.
    Kinds[3] = edComboEdit;
    Open(3, 1);
    G->HideInplaceEdit();
    Flush();
    G->MouseActions()->SetDirectComboClose(true);
    // Starts as true, so the check below holds only if the close-up handler really ran and found
    // the editor already closed.
    bool OpenAtCloseUp = true;
    G->OnComboCloseUp = [&](TObject*, int, int) { OpenAtCloseUp = G->EditControlShown(); };
    Open(1, 2);
    ASSERT_TRUE(G->EditControlShown());
    ASSERT_TRUE(G->GridCombo()->DroppedDown());
    // The same combo served a combo-edit cell just before, so its style must have been switched
    // back to a pure list for column 1.
    ASSERT_EQ(G->GridCombo()->Style(), csDropDownList);
    G->GridCombo()->UserSelect(2);
    G->GridCombo()->UserCloseUp();
    EXPECT_FALSE(OpenAtCloseUp);
    EXPECT_EQ(G->Cells(1, 2), "gamma");
    EXPECT_FALSE(G->GridCombo()->Visible());
}

// In this mode goEditing lasts for a single edit: it is still needed for the editor to open, and
// the grid has taken it out of the options by the time the edit is done.
TEST_F(Edit, EditOnDblClickOnlyTurnsEditingOffAfterTheEdit) {
    G->MouseActions()->SetEditOnDblClickOnly(true);
    Kinds[3] = edEditBtn;
    G->FocusCell(3, 1);
    G->SetOptions(G->Options() << goEditing);
    Log.clear();
    G->ShowInplaceEdit();
    ASSERT_TRUE(G->GridEditBtn()->Visible());
    G->HideInplaceEdit();
    Flush();
    EXPECT_FALSE(G->Options().Contains(goEditing));
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("EditCellDone 3,1")), 1);
}


// ---- Scrolling, the other editors, and handlers that throw -----------------------------------

TEST_F(Edit, ScrollingClosesAControlEditorAndKeepsTheTextEditor) {
    G->SetRowCount(40);
    G->SetColCount(12);
    Kinds[3] = edEditBtn;
    struct Case {
        const char* Name;
        int Col;
        std::function<void()> Scroll;
        bool Closes;
    };
    const std::vector<Case> Cases{
        {"combo list, scroll bar line down", 1, [&] { G->Perform(WM_VSCROLL, SB_LINEDOWN, 0); }, true},
        {"edit-button, left column moved", 3, [&] { G->SetLeftCol(G->LeftCol() + 1); }, true},
        {"numeric text editor, top row moved", 2, [&] { G->SetTopRow(G->TopRow() + 1); }, false},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        // Both scroll positions are reset in every pass, since the case before has moved one of
        // them.
        G->SetTopRow(1);
        G->SetLeftCol(1);
        G->SetCells(K.Col, 5, "alpha");
        Open(K.Col, 5);
        ASSERT_TRUE(G->EditControlShown());
        K.Scroll();
        Flush();
        EXPECT_EQ(G->EditControlShown(), !K.Closes);
        if (K.Closes) {
            // EditControl still returns the control after the edit has ended; it is hidden, not
            // forgotten.
            EXPECT_FALSE(G->EditControl()->Visible());
            EXPECT_EQ(G->Cells(K.Col, 5), "alpha");
            EXPECT_EQ(std::count(Log.begin(), Log.end(), "EditCellDone " + std::to_string(K.Col) + ",5"), 1);
        } else {
            // Still open, and moved along with its cell.
            TInplaceEdit* E = G->InplaceEditor();
            ASSERT_NE(E, nullptr);
            EXPECT_TRUE(E->Visible());
            EXPECT_EQ(E->Top(), G->CellRect(K.Col, 5).Top);
            EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string& L) {
                return L.rfind("EditCellDone", 0) == 0;
            }));
        }
        G->HideInplaceEdit();
        Flush();
    }
}

// A control attached to a cell shows while its cell does. After HideRow the test asks for an
// update explicitly, whereas SetTopRow brings the visibility up to date by itself.
TEST_F(Edit, CellControlsFollowScrollingAndHiddenRows) {
    G->SetRowCount(40);
    TPanel A(nullptr), B(nullptr);
    G->SetCellControls(3, 2, &A);
    G->SetCellControls(3, 4, &B);
    G->HideRow(4);
    G->CellControlsUpdate();
    EXPECT_TRUE(A.Visible());
    EXPECT_FALSE(B.Visible());   // its row is hidden

    G->SetTopRow(10);
    EXPECT_FALSE(A.Visible());   // scrolled out
    EXPECT_FALSE(B.Visible());
    G->SetTopRow(1);
    EXPECT_TRUE(A.Visible());
    EXPECT_FALSE(B.Visible());
    const TRect R = G->CellRect(3, 2);
    EXPECT_EQ(A.BoundsRect(), (TRect{R.Left, R.Top, R.Right - 1, R.Bottom - 1}));
    G->UnHideRow(4);
    // The panels are local objects, so the grid is made to drop its pointers to them before they
    // go out of scope.
    G->SetCellControls(3, 2, nullptr);
    G->SetCellControls(3, 4, nullptr);
}

TEST_F(Edit, RichTimeAndDateTimeEditorsOpenOverTheCellAndStoreTheirValue) {
    const bool OldComCtrl = ComCtrlOk;
    ComCtrlOk = true;
    const TRect R = G->CellRect(3, 1);
    // The editors cover the cell except for one pixel on the right and at the bottom. All three
    // kinds are opened on the same cell, so one rectangle serves throughout.
    const int W = R.Width() - 1, H = R.Height() - 1;

    // Rich text: plain text in, rich text back, the same text on reopening.
    Kinds[3] = edRichEdit;
    G->SetCells(3, 1, "plain words");
    Open(3, 1);
    TZazIdozIvid* Rich = G->RichEditor();
    ASSERT_EQ(G->EditControl(), Rich);
    EXPECT_TRUE(Rich->Visible());
    EXPECT_EQ(Rich->BoundsRect(), (TRect{R.Left, R.Top, R.Left + W, R.Top + H}));
    EXPECT_EQ(Rich->Text(), "plain words");
    Rich->SetText("new words");
    G->HideInplaceEdit();
    EXPECT_FALSE(Rich->Visible());
    // Position 0 means that the stored text begins with the rich text header. The owner's event
    // must carry this same stored form, not the plain words.
    EXPECT_EQ(G->Cells(3, 1).rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "SetEditText 3,1 " + G->Cells(3, 1)), 1);
    Flush();
    Open(3, 1);
    EXPECT_EQ(Rich->Text(), "new words");
    G->HideInplaceEdit();
    Flush();

    // Time: the picker's time back as text, in the long time format.
    Kinds[3] = edTimeEdit;
    // Written in the format in which the grid stores times, so the picker can read 10:30 back from
    // the text.
    G->SetCells(3, 1, FormatDateTime(FormatSettings().LongTimeFormat, EncodeTime(10, 30, 0, 0)));
    Open(3, 1);
    TGridDatePicker* Time = G->GridDatePicker();
    ASSERT_EQ(G->EditControl(), Time);
    EXPECT_EQ(Time->Kind(), dtkTime);
    EXPECT_EQ(Time->BoundsRect(), (TRect{R.Left, R.Top, R.Left + W, R.Top + H}));
    EXPECT_EQ(FormatDateTime("hh:nn", Time->Time()), "10:30");
    Time->UserChanged(EncodeTime(11, 45, 0, 0));
    G->HideInplaceEdit();
    EXPECT_FALSE(Time->Visible());
    EXPECT_EQ(G->Cells(3, 1), FormatDateTime(FormatSettings().LongTimeFormat, EncodeTime(11, 45, 0, 0)));
    Flush();

    // Date and time: the short date, a blank and the short time; unchecked
    // stores nothing. FEditControl is left as the showing set it (none).
    Kinds[3] = edDateTimeEdit;
    const std::string Format = FormatSettings().ShortDateFormat + " " + FormatSettings().ShortTimeFormat;
    const TDateTime Start = EncodeDate(2026, 1, 2) + EncodeTime(9, 15, 0, 0);
    const TDateTime Later = EncodeDate(2026, 3, 4) + EncodeTime(18, 5, 0, 0);
    G->SetCells(3, 1, FormatDateTime(Format, Start));
    Open(3, 1);
    TDarUdadAridIzuzuv* Both = G->GetDateTimePicker();
    EXPECT_TRUE(Both->Visible());
    EXPECT_EQ(Both->Kind(), dkDateTime);
    EXPECT_EQ(Both->Left(), R.Left);
    EXPECT_EQ(Both->Top(), R.Top);
    EXPECT_EQ(Both->Width(), W);
    // Only a lower bound is checked, as this control may be taller than the cell.
    EXPECT_GE(Both->Height(), H);
    // Compared as formatted text, because the cell keeps no more than the short format shows.
    EXPECT_EQ(FormatDateTime(Format, Both->DateTime()), FormatDateTime(Format, Start));
    Both->SetDateTime(Later);
    G->HideInplaceEdit();
    EXPECT_FALSE(Both->Visible());
    EXPECT_EQ(G->Cells(3, 1), FormatDateTime(Format, Later));
    Flush();
    Open(3, 1);
    Both->SetChecked(false);
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 1), "");
    Flush();
    ComCtrlOk = OldComCtrl;
}

// Neither kind registers itself as EditControl. A combo edit runs first so that there is an
// earlier control to be left behind; the new edit has to clear it while EditControlShown is true.
TEST_F(Edit, CheckBoxAndDateTimeLeaveNoEditControl) {
    const bool OldComCtrl = ComCtrlOk;
    ComCtrlOk = true;
    for (TEditorType Kind : {edCheckBox, edDateTimeEdit}) {
        SCOPED_TRACE(int(Kind));
        G->SetCells(1, 1, "alpha");
        Open(1, 1);
        ASSERT_EQ(G->EditControl(), G->GridCombo());
        G->HideInplaceEdit();
        Flush();
        Kinds[3] = Kind;
        G->SetCells(3, 1, "");
        Open(3, 1);
        EXPECT_TRUE(G->EditControlShown());
        EXPECT_EQ(G->EditControl(), nullptr);   // not the combo of the edit before
        G->HideInplaceEdit();
        Flush();
    }
    ComCtrlOk = OldComCtrl;
}

// The grid reports a picker change for its current cell, here 3,2, whatever control sent it. A
// system time without a valid day reaches the owner as 0 rather than as an error.
TEST_F(Edit, DateTimeChangeNotificationReachesTheOwner) {
    std::vector<std::string> Seen;
    G->OnDateTimeChange = [&](TObject*, int C, int R, TDateTime V) {
        Seen.push_back(std::to_string(C) + "," + std::to_string(R) + " " +
                       (V == 0 ? std::string("0") : FormatDateTime("yyyy-mm-dd hh:nn", V)));
    };
    G->FocusCell(3, 2);
    struct Case {
        const char* Name;
        SYSTEMTIME St;
        std::string Seen;
    };
    // SYSTEMTIME is filled in the order year, month, day of week, day, hour, minute, so the first
    // row is 17 May 2026, 08:30. In the third row the fourth value, the day, is 0.
    const std::vector<Case> Cases{
        {"a date and time", {2026, 5, 0, 17, 8, 30, 0, 0}, "3,2 2026-05-17 08:30"},
        {"unchecked: all zero", {}, "3,2 0"},
        {"no day", {2026, 5, 0, 0, 8, 30, 0, 0}, "3,2 0"},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Seen.clear();
        NMDATETIMECHANGE Change;
        Change.nmhdr.code = DTN_DATETIMECHANGE;
        Change.st = K.St;
        G->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Change));
        EXPECT_EQ(Seen, std::vector<std::string>{K.Seen});
    }

    // From a picker on the grid: the owner hears it, and so does the picker.
    TDateTimePicker Picker(nullptr);
    // A common control sends its notifications to its parent window, so the picker must sit on the
    // grid for the grid to see them.
    Picker.SetParent(G);
    int PickerChanges = 0;
    Picker.OnChange = [&](TObject*) { ++PickerChanges; };
    Seen.clear();
    Picker.UserChanged(EncodeDate(2027, 2, 3) + EncodeTime(4, 5, 0, 0));
    EXPECT_EQ(Seen, std::vector<std::string>{"3,2 2027-02-03 04:05"});
    EXPECT_EQ(PickerChanges, 1);
    Picker.SetParent(nullptr);
}

TEST_F(Edit, ComboObjectChangeGivesTheItemsObject) {
    TObject First, Second;
    // Replaces the handler from SetUp, so no GetEditorType entries are logged and each item comes
    // with an object.
    G->OnGetEditorType = [&](TObject*, int ACol, int, TEditorType& E) {
        if (ACol != 1) return;
        E = Kinds[1];
        G->ClearComboString();
        G->AddComboStringObject("one", &First);
        G->AddComboStringObject("two", &Second);
    };
    std::vector<std::pair<std::string, TObject*>> Seen;
    G->OnComboObjectChange = [&](TObject*, int C, int R, int I, const std::string& S, TObject* O) {
        Seen.emplace_back(std::to_string(C) + "," + std::to_string(R) + " " + std::to_string(I) + " " + S, O);
    };
    using TSeen = std::vector<std::pair<std::string, TObject*>>;
    // Text not in the list: item 0 chosen by the grid, after OnComboChange.
    G->SetCells(1, 1, "none");
    Open(1, 1);
    EXPECT_EQ(Seen, (TSeen{{"1,1 0 one", &First}}));
    EXPECT_EQ(Log, (std::vector<std::string>{"ComboChange 1,1 0 one"}));
    Seen.clear();
    G->GridCombo()->UserSelect(1);
    EXPECT_EQ(Seen, (TSeen{{"1,1 1 two", &Second}}));
    G->HideInplaceEdit();
    Flush();

    // Typed text that is no item: index -1, empty text, no object.
    Kinds[1] = edComboEdit;
    Open(1, 2);
    Seen.clear();
    G->GridCombo()->UserEdited("t");
    EXPECT_EQ(Seen, (TSeen{{"1,2 -1 ", nullptr}}));
    G->HideInplaceEdit();
    Flush();
}

// VisibleRowCount includes rows that the footer covers, so moving to the last of them must scroll
// until the row's lower edge clears the footer, with two pixels of tolerance. The check against 0
// rules out a row scrolled off the top.
TEST_F(Edit, SelectingBehindTheFloatingFooterScrollsTheRowIntoView) {
    G->SetRowCount(40);
    TFloatingFooter* F = G->FloatingFooter();
    F->SetVisible(true);
    const int Limit = G->ClientHeight() - F->Height() + 2;
    for (TFooterStyle Style : {fsFixedLastRow, fsColumnPreview}) {
        SCOPED_TRACE(int(Style));
        F->SetFooterStyle(Style);
        G->SetTopRow(1);
        G->FocusCell(2, 1);
        const int Target = G->TopRow() + G->VisibleRowCount() - 1;   // the last row shown
        G->FocusCell(2, Target);
        EXPECT_EQ(G->Row(), Target);
        EXPECT_LE(G->CellRect(2, Target).Bottom, Limit);
        EXPECT_GT(G->CellRect(2, Target).Bottom, 0);
    }
    // The footer row itself cannot become current.
    F->SetFooterStyle(fsFixedLastRow);
    G->FocusCell(2, 10);
    // In this style the last row, 39 of 40 counted from 0, serves as the footer. The refusal must
    // leave row 10 current.
    EXPECT_FALSE(G->SelectCell(2, G->RowCount() - 1));
    EXPECT_EQ(G->Row(), 10);
}

TEST_F(Edit, SelectingBehindTheSearchBarScrollsTheRowIntoView) {
    G->SetRowCount(40);
    G->SearchFooter()->SetVisible(true);
    ASSERT_NE(G->SearchPanel(), nullptr);
    const int Limit = G->ClientHeight() - G->SearchPanel()->Height() + 2;
    G->SetTopRow(1);
    G->FocusCell(2, 1);
    const int Target = G->TopRow() + G->VisibleRowCount() - 1;
    ASSERT_GT(G->CellRect(2, Target).Bottom, Limit);   // behind the bar before the move
    G->FocusCell(2, Target);
    EXPECT_EQ(G->Row(), Target);
    EXPECT_LE(G->CellRect(2, Target).Bottom, Limit);
    EXPECT_GT(G->CellRect(2, Target).Bottom, 0);
    G->FocusCell(2, G->RowCount() - 1);   // the last row: scrolling ends at the bottom
    EXPECT_EQ(G->Row(), G->RowCount() - 1);
}

// A wide editor is validated through the wide event alone. The accepting pass must come first: it
// stores the text that the refusing pass expects to find restored.
TEST_F(Edit, AWideTextEditIsValidatedAsWideText) {
    std::vector<std::u16string> Wide;
    bool Accept = true;
    G->OnCellValidateWide = [&](TObject*, int, int, std::u16string& V, bool& Valid) {
        Wide.push_back(V);
        Valid = Accept;
    };
    Kinds[3] = edUniEdit;
    G->SetWideCells(3, 1, u"\u65E5");
    for (bool Accepting : {true, false}) {
        SCOPED_TRACE(Accepting);
        Accept = Accepting;
        Wide.clear();
        Open(3, 1);
        G->GridUniEdit()->SetText(Accepting ? u"\u4E2D" : u"\u6587");
        G->FocusCell(1, 2);
        EXPECT_EQ(Wide, std::vector<std::u16string>{Accepting ? u"\u4E2D" : u"\u6587"});
        EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string& L) {
            return L.rfind("CellValidate", 0) == 0;
        }));
        // The move to column 1 succeeds when the value is accepted; after a refusal the current
        // cell stays in column 3.
        EXPECT_EQ(G->Col(), Accepting ? 1 : 3);
        EXPECT_EQ(G->GetWideCells(3, 1), u"\u4E2D");   // a refusal puts the text before back
        G->HideInplaceEdit();
        Flush();
    }
}

// The grid is deleted while its EditCellDone message is still queued. Delivering the queue
// afterwards must neither reach the dead grid nor call the owner's handler.
TEST_F(Edit, DestroyedGridDropsItsPostedEditDone) {
    Kinds[3] = edEditBtn;
    Open(3, 1);
    G->HideInplaceEdit();
    ASSERT_EQ(std::count(Log.begin(), Log.end(), std::string("EditingDone")), 1);
    delete G;
    // Cleared so that the fixture's pointer no longer refers to the deleted grid.
    G = nullptr;
    Flush();
    EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string& L) {
        return L.rfind("EditCellDone", 0) == 0;
    }));
}

TEST_F(Edit, ThrowingHandlersLeaveTheFlagsAsTheyWere) {
    // The long time format is put back after an edTimeEdit write, even when
    // the owner throws in the middle of it.
    const bool OldComCtrl = ComCtrlOk;
    ComCtrlOk = true;
    const std::string LongTime = FormatSettings().LongTimeFormat;
    Kinds[3] = edTimeEdit;
    G->SetCells(3, 1, "");
    Open(3, 1);
    G->OnSetEditText = [](TObject*, int, int, const std::string&) {
        // Alters the global format before throwing, so the check below can tell a real restore
        // from a format that never changed.
        FormatSettings().LongTimeFormat = "h";
        throw std::runtime_error("owner");
    };
    EXPECT_THROW(G->HideInplaceEdit(), std::runtime_error);
    EXPECT_EQ(FormatSettings().LongTimeFormat, LongTime);
    // The format is global; setting it here as well keeps later steps and tests sound even if the
    // check above fails.
    FormatSettings().LongTimeFormat = LongTime;
    G->OnSetEditText = nullptr;
    // The exception cut the first attempt short, so the edit is closed again now that the handler
    // is gone.
    G->HideInplaceEdit();
    Flush();
    ComCtrlOk = OldComCtrl;

    // DoneInplaceEdit: an owner throwing while the edit ends...
    G->Navigation()->SetAlwaysEdit(true);
    Kinds[3] = edEditBtn;
    Open(3, 2);
    G->OnSetEditText = [](TObject*, int, int, const std::string&) { throw std::runtime_error("owner"); };
    // After the throw the busy flag must be down again and AlwaysEdit must be as it was set
    // before.
    EXPECT_THROW(G->DoneInplaceEdit(VK_RETURN, {}), std::runtime_error);
    EXPECT_FALSE(G->FInDoneInplaceEdit);
    EXPECT_TRUE(G->Navigation()->AlwaysEdit());
    G->OnSetEditText = nullptr;

    // Ending the edit gives the grid the focus, but that is no entry.
    int Entries = 0;
    G->OnEnter = [&](TObject*) { ++Entries; };
    TEdit Other(Form.get());
    Other.SetParent(Form.get());
    // The focus is moved away first, so that DoneInplaceEdit really has to bring it back to the
    // grid; OnEnter must not fire for that.
    Other.SetFocus();
    G->DoneInplaceEdit(VK_RETURN, {});
    EXPECT_TRUE(G->Focused());
    EXPECT_EQ(Entries, 0);
    G->OnEnter = nullptr;

    // ...or while the focus comes back to the grid.
    Other.SetFocus();
    // OnExit runs when this control loses the focus, which places the exception inside the grid's
    // own attempt to take it.
    Other.OnExit = [](TObject*) { throw std::runtime_error("exit"); };
    EXPECT_THROW(G->DoneInplaceEdit(VK_RETURN, {}), std::runtime_error);
    EXPECT_FALSE(G->FInDoneInplaceEdit);
    EXPECT_TRUE(G->Navigation()->AlwaysEdit());
    Other.OnExit = nullptr;
    Flush();
}

}  // namespace rez_grid_edit_test
