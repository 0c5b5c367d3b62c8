// The edit life cycle: which editor a cell gets, showing it over the cell,
// reading its value back, and whether the current cell may move.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommCtrl.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace rez_grid_edit_test {

namespace {

class TEditGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FBalloonTitle;
    using TRezUzevirOraz::FEditorType;
    using TRezUzevirOraz::FEditStartChar;
    using TRezUzevirOraz::FSkipExit;
    using TRezUzevirOraz::HideEditControl;
    using TRezUzevirOraz::SelectCell;
    using TRezUzevirOraz::ShowEditControl;
    using TRezUzevirOraz::WMNotify;
};

void Flush() {
    while (DeliverPostedMessage()) {
    }
}

// A 5 x 6 grid (glXP) on a shown form; column 1 is a combo list filled by
// OnGetEditorType, column 2 numeric; every editing event goes to Log.
class Edit : public TShownTable<TEditGrid, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->SetColCount(5);
        G->SetRowCount(6);
        G->SetLook(glXP);
        TGridOptions O = G->Options();
        O << goEditing;
        G->SetOptions(O);
        G->MouseActions()->SetDirectComboDrop(true);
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
    void Open(int C, int R) {
        G->FocusCell(C, R);
        Log.clear();
        G->ShowInplaceEdit();
    }

    std::map<int, TEditorType> Kinds{{1, edComboList}, {2, edNumeric}};
    std::vector<std::string> Items{"alpha", "beta", "gamma"};
    std::string Refused = "\x01";
    std::vector<std::string> Log;
};

}  // namespace

TEST_F(Edit, ComboListOpensDroppedOverTheCellAndEndsInOrder) {
    G->SetCells(1, 1, "beta");
    Open(1, 1);
    TGridCombo* C = G->GridCombo();
    const TRect R = G->CellRect(1, 1);
    ASSERT_TRUE(C->Visible());
    EXPECT_EQ(G->EditControl(), C);
    EXPECT_EQ(C->Left(), R.Left);
    EXPECT_EQ(C->Top(), R.Top);
    EXPECT_EQ(C->Width(), R.Width() - 1);
    EXPECT_TRUE(C->DroppedDown());
    EXPECT_EQ(C->Style(), csDropDownList);
    EXPECT_EQ(C->ItemIndex(), 1);
    EXPECT_TRUE(C->Flat());
    EXPECT_EQ(Log, (std::vector<std::string>{"GetEditorType 1"}));   // text in the list: no change event

    Log.clear();
    C->UserSelect(2);
    G->HideInplaceEdit();
    EXPECT_FALSE(C->Visible());
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_EQ(G->Cells(1, 1), "gamma");
    const std::vector<std::string> Before{"ComboChange 1,1 2 gamma", "SetEditText 1,1 gamma", "EditingDone",
                                          "CellValidate 1,1 gamma"};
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
        G->SetComboSelection(K.Selection);
        Open(1, 2);
        EXPECT_EQ(G->GridCombo()->ItemIndex(), K.Index);
        std::vector<std::string> Events{"GetEditorType 1"};
        Events.insert(Events.end(), K.Events.begin(), K.Events.end());
        EXPECT_EQ(Log, Events);
        G->HideInplaceEdit();
        Flush();
    }
}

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
        if (K.Kind == edCheckBox) C = G->GridCheckBox();
        ASSERT_NE(C, nullptr);
        EXPECT_TRUE(C->Visible());
        const TRect R = G->CellRect(3, 4);
        EXPECT_EQ(C->Left(), R.Left - K.Grow);
        EXPECT_EQ(C->Top(), R.Top - K.Grow);
        EXPECT_EQ(C->Width(), R.Width() - 1 + 2 * K.Grow);
        if (K.Kind == edCheckBox) EXPECT_FALSE(G->GridCheckBox()->Checked());
        G->HideInplaceEdit();
        EXPECT_FALSE(C->Visible());
        EXPECT_EQ(G->Cells(3, 4), K.Stored);
        Flush();
    }
}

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
    EXPECT_FALSE(G->InplaceEditor() && G->InplaceEditor()->Visible());
    Kinds[3] = edButton;
    G->SetCells(3, 2, "x");
    Open(3, 2);
    G->GridButton()->SetCaption("changed");
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 2), "x");   // a button writes nothing back
}

TEST_F(Edit, StartCharacterReachesTheEditorFirst) {
    Kinds[3] = edEditBtn;
    G->SetCells(3, 1, "");
    G->FocusCell(3, 1);
    G->FEditStartChar = '7';
    G->ShowInplaceEdit();
    EXPECT_EQ(G->FEditStartChar, 0);
    Flush();
    EXPECT_EQ(G->GridEditBtn()->Text(), "7");
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(3, 1), "7");
}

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
    for (const std::string& L : Log) Writes += L.rfind("SetEditText 2,3", 0) == 0;
    EXPECT_EQ(Writes, 2);
    EXPECT_EQ(G->Cells(2, 3), "34");
}

TEST_F(Edit, RefusedComboValueKeepsTheCellAndReopens) {
    G->SetCells(1, 1, "alpha");
    Open(1, 1);
    Refused = "beta";
    G->GridCombo()->UserSelect(1);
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

TEST_F(Edit, ThrowingOwnerLeavesTheGridAbleToEdit) {
    Kinds[3] = edEditBtn;
    Open(3, 1);
    G->OnSetEditText = [](TObject*, int, int, const std::string&) { throw std::runtime_error("owner"); };
    EXPECT_THROW(G->HideInplaceEdit(), std::runtime_error);
    EXPECT_FALSE(G->FSkipExit);   // the grid hears its own focus loss again
    G->OnSetEditText = nullptr;
    Open(3, 2);
    EXPECT_TRUE(G->GridEditBtn()->Visible());
}

// ---- Cell selection --------------------------------------------------------------------------

TEST_F(Edit, ReadOnlyColumnSwitchesEditingOffAndOn) {
    G->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 4; };
    G->FocusCell(4, 2);
    EXPECT_FALSE(G->Options().Contains(goEditing));
    EXPECT_TRUE(G->EditAllowed());
    G->ShowInplaceEdit();
    EXPECT_FALSE(G->EditControlShown());
    G->FocusCell(2, 2);
    EXPECT_TRUE(G->Options().Contains(goEditing));
    EXPECT_FALSE(G->EditAllowed());
}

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
    Seen.clear();
    EXPECT_FALSE(G->SelectCell(2, 2)) << testing::PrintToString(Seen);
    EXPECT_EQ(Seen, (std::vector<std::string>{"row", "col false", "cell false"}));
}

TEST_F(Edit, NodeColumnAndMergedCells) {
    G->AddNode(1, 2);
    EXPECT_FALSE(G->SelectCell(0, 1));
    TGridOptions O = G->Options();
    O >> goRangeSelect;   // a range selection keeps the merged cell it was given
    G->SetOptions(O);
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
    const std::vector<Case> Cases{
        {"\n\nthird", " ", "third", " "},
        {"a\tb\t", " ", "a b\t", " "},
        {Long2000, " ", std::string(1021, 'x') + "...", " "},
        {"t", Kana, "t", Kana.substr(0, 97 * 3) + "..."},
        {Kana + Kana + Kana + Kana + Kana + Kana + Kana + Kana, " ", (Kana + Kana + Kana + Kana + Kana + Kana + Kana).substr(0, 1021 * 3) + "...", " "},
    };
    const TRect R = G->CellRect(2, 2);
    const TPoint Screen = G->ClientToScreen(TPoint{R.Left + 2, R.Top + 2});
    SetCursorPos(Screen.X, Screen.Y);
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Cell.substr(0, 20));
        G->SetCells(2, 2, K.Cell);
        Title = K.Title;
        NMTTDISPINFOA Info;
        Info.hdr.code = TTN_GETDISPINFOA;
        G->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Info));
        ASSERT_NE(Info.lpszText, nullptr);
        EXPECT_EQ(std::string(Info.lpszText), K.Text);
        EXPECT_EQ(G->FBalloonTitle, K.ShownTitle);
    }
}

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
    Log.clear();
    G->GridCombo()->UserEdited("be");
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
    bool OpenAtCloseUp = true;
    G->OnComboCloseUp = [&](TObject*, int, int) { OpenAtCloseUp = G->EditControlShown(); };
    Open(1, 2);
    ASSERT_TRUE(G->EditControlShown());
    ASSERT_TRUE(G->GridCombo()->DroppedDown());
    ASSERT_EQ(G->GridCombo()->Style(), csDropDownList);
    G->GridCombo()->UserSelect(2);
    G->GridCombo()->UserCloseUp();
    EXPECT_FALSE(OpenAtCloseUp);
    EXPECT_EQ(G->Cells(1, 2), "gamma");
    EXPECT_FALSE(G->GridCombo()->Visible());
}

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

}  // namespace rez_grid_edit_test
