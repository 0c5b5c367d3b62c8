// The table's other editor controls driven by their keys: the spin edit,
// check box, button, edit-buttons, date picker and wide-text editors end,
// keep or restore the edit, and tell the owner, as a user's keys make them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "DisplayFixture.h"
#include "EditorControlsUtil.h"
#include "Forms.h"
#include "Menus.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace grid_editors_other_test {

namespace {

std::string At(int C, int R) { return std::to_string(C) + "," + std::to_string(R); }

// Runs until the queue is empty, so messages posted while another is being delivered are handled
// too.
void Flush() {
    while (DeliverPostedMessage()) {
    }
}

// The character a key types, 0 for none.
wchar_t CharOf(Word VK) {
    // Arrow and paging keys fall to the default, so Press sends them as a key-down and a key-up
    // with no WM_CHAR between.
    switch (VK) {
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_TAB: return 9;
    case VK_SPACE: return L' ';
    default: return 0;
    }
}

// Each message of a key goes to the window that has the focus then, as it
// would on the screen: an editor that ended at the key-down hears no more.
void Press(Word VK) {
    // Looks the focus up anew on each call. A step for which no control has the focus is skipped.
    auto Focused = [] { return FindControl(GetFocus()); };
    if (TWinControl* W = Focused()) W->Perform(WM_KEYDOWN, VK, 0);
    if (const wchar_t Ch = CharOf(VK))
        if (TWinControl* W = Focused()) W->Perform(WM_CHAR, WPARAM(Ch), 0);
    if (TWinControl* W = Focused()) W->Perform(WM_KEYUP, VK, 0);
}

// Sends characters straight to W, whatever has the focus, with no key-down or key-up. The text
// goes byte by byte, so it suits ASCII only; the cast to unsigned char keeps a byte above 127 from
// being sign-extended in the WPARAM.
void Type(TWinControl* W, const std::string& S) {
    for (char Ch : S) W->Perform(WM_CHAR, WPARAM(static_cast<unsigned char>(Ch)), 0);
}

// A 5 x 8 table, one fixed column and row, on a shown form. Column 2 gets
// the kind under test; every event the editors raise goes to Log.
template <class TPeer>
class TOtherEditors : public TShownTable<TRezUzevirOraz, TPeer> {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use the grid and the form it
        // provides.
        TShownTable<TRezUzevirOraz, TPeer>::SetUp();
        TRezUzevirOraz* G = this->G;
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        // Adds editing to the options already set instead of replacing them.
        G->SetOptions(G->Options() << goEditing);
        G->Navigation()->SetAdvanceOnEnter(true);
        // Kind is read through this at each call, so a test changes the editor of column 2 just by
        // setting Kind before it opens the cell.
        G->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (ACol == 2) E = Kind;
        };
        // The value is logged before it is judged, so a refused value appears in Log as well.
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            Log.push_back("CellValidate " + At(C, R) + " " + V);
            Valid = V != Refused;
        };
        // Compares in UTF-8, so the one Refused string serves narrow and wide cells alike.
        G->OnCellValidateWide = [this](TObject*, int C, int R, std::u16string& V, bool& Valid) {
            Log.push_back("CellValidateWide " + At(C, R) + " " + Utf16ToUtf8(V));
            Valid = Utf16ToUtf8(V) != Refused;
        };
        // Logs the text as it was handed over, then answers with it in angle brackets: "Go" is
        // logged as "Go" and comes back as "<Go>". The tests tell the owner's answer from the old
        // text by the brackets.
        G->OnEllipsClick = [this](TObject*, int C, int R, std::string& S) {
            Log.push_back("EllipsClick " + At(C, R) + " " + S);
            S = "<" + S + ">";
        };
        G->OnSpinClick = [this](TObject*, int C, int R, int V, bool Up) {
            Log.push_back("SpinClick " + At(C, R) + " " + std::to_string(V) + (Up ? " up" : " down"));
        };
        G->OnFloatSpinClick = [this](TObject*, int C, int R, double V, bool Up) {
            Log.push_back("FloatSpinClick " + At(C, R) + " " + FloatToStr(V) + (Up ? " up" : " down"));
        };
        G->OnEditCellDone = [this](TObject*, int C, int R) { Log.push_back("EditCellDone " + At(C, R)); };
        // The form is shown and the grid focused before any test runs, since Press delivers its
        // messages by focus.
        this->Form->Show();
        G->SetFocus();
    }
    // The editor of Kind opened over (2, Row) on Text.
    TWinControl* Open(TEditorType K, const std::string& Text, int Row = 3) {
        // Kind must be set first: IsWide, Control and the OnGetEditorType handler all read it
        // during the steps below.
        Kind = K;
        if (IsWide())
            this->G->SetWideCells(2, Row, Utf8ToUtf16(Text));
        else
            this->G->SetCells(2, Row, Text);
        this->G->FocusCell(2, Row);
        this->G->ShowInplaceEdit();
        // Delivers what opening has posted, then empties Log, so a test sees only the events its
        // own actions cause.
        Flush();
        Log.clear();
        TWinControl* C = Control();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A caller that uses the result must check it for null itself.
        EXPECT_TRUE(C && C->Visible()) << int(K);
        return C;
    }
    // Some kinds share a control: edSpinEdit and edFloatSpinEdit both give the grid's spin, and
    // the three plain edit-button kinds give one edit-button. A kind not listed gives null.
    TWinControl* Control() const {
        TRezUzevirOraz* G = this->G;
        switch (Kind) {
        case edSpinEdit: case edFloatSpinEdit: return G->GridSpin();
        case edCheckBox: return G->GridCheckBox();
        case edButton: return G->GridButton();
        case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: return G->GridEditBtn();
        case edUnitEditBtn: return G->GridUnitEditBtn();
        case edDateEdit: case edTimeEdit: return G->GridDatePicker();
        case edUniEdit: return G->GridUniEdit();
        case edUniMemo: return G->GridUniMemo();
        case edUniEditBtn: return G->GridUniEditBtn();
        default: return nullptr;
        }
    }
    // Needs a Kind that Control knows, since the result is used without a null check.
    bool Shown() const { return Control()->Visible(); }
    bool IsWide() const { return Kind == edUniEdit || Kind == edUniMemo || Kind == edUniEditBtn; }
    // Reads the wide or the narrow store according to the current Kind, not to the cell asked for.
    std::string Cell(int C, int R) const {
        return IsWide() ? Utf16ToUtf8(this->G->GetWideCells(C, R)) : this->G->Cells(C, R);
    }

    TEditorType Kind = edNormal;
    // A control character that no test enters as a value, so everything is accepted until a test
    // sets its own refused text.
    std::string Refused = "\x01";
    std::vector<std::string> Log;
};

using OtherEditors = TOtherEditors<TNullWindowPeer>;

// A peer with a window canvas, for what is drawn in the frame.
class TFramePeer : public TSurfacePeer {
public:
    // Passing false selects the recording frame canvas instead of pixels, which the cast in
    // TEditorHost::FrameOf relies on.
    explicit TFramePeer(TWinControl* C) : TSurfacePeer(C, false) {}
};
using OtherEditorsFrame = TOtherEditors<TFramePeer>;

// Answers unit menus with Choice instead of waiting for a user. The hook is static and its lambda
// holds this object's address, so the destructor clears it before the object is gone. Choice is
// read when the menu pops up and may be changed between clicks.
struct TScriptedUnitPopup {
    int Choice = 0;
    TScriptedUnitPopup() {
        TPopupMenu::ModalPopup() = [this](TPopupMenu*, TPoint) { return Choice; };
    }
    ~TScriptedUnitPopup() { TPopupMenu::ModalPopup() = nullptr; }
};

}  // namespace

// ---- The keys of each editor ---------------------------------------------------------------------

TEST_F(OtherEditors, KeysEndKeepOrRestoreTheEdit) {
    struct Case {
        const char* Name;
        TEditorType Kind;
        std::string Start;
        std::vector<Word> Keys;
        std::string Cell;   // (2, 3) after the keys
        int Col, Row;       // the current cell then
        bool Open;          // the editor still shown
        // The whole log in order; an extra event fails the case just as a missing one does.
        std::vector<std::string> Events;
    };
    // The cell changes only when an edit ends with its value accepted. Page Down reports 99 while
    // the cell still reads 100, because the step lives in the editor. Home then Down takes 40 to
    // 100, validates it, stores it and moves to row 4. Home then Esc also reports 100, but nothing
    // is validated and the cell keeps 40. Left ends both the check box and the button, yet only
    // the button moves the grid, to column 1.
    const std::vector<Case> Cases{
        {"spin Page Up at the maximum", edSpinEdit, "100", {VK_PRIOR}, "100", 2, 3, true, {"SpinClick 2,3 100 up"}},
        {"spin Page Down", edSpinEdit, "100", {VK_NEXT}, "100", 2, 3, true, {"SpinClick 2,3 99 down"}},
        {"spin End then Enter", edSpinEdit, "100", {VK_END, VK_RETURN}, "0", 3, 3, false,
         {"SpinClick 2,3 0 down", "CellValidate 2,3 0", "EditCellDone 2,3"}},
        {"spin Home", edSpinEdit, "40", {VK_HOME, VK_DOWN}, "100", 2, 4, false,
         {"SpinClick 2,3 100 up", "CellValidate 2,3 100", "EditCellDone 2,3"}},
        {"spin Esc", edSpinEdit, "40", {VK_HOME, VK_ESCAPE}, "40", 2, 3, false,
         {"SpinClick 2,3 100 up", "EditCellDone 2,3"}},
        {"check box Space", edCheckBox, "x", {VK_SPACE}, "x", 2, 3, true, {}},
        {"check box Down", edCheckBox, "x", {VK_DOWN}, "x", 2, 4, false, {"EditCellDone 2,3"}},
        {"check box Left", edCheckBox, "x", {VK_LEFT}, "x", 2, 3, false, {"EditCellDone 2,3"}},
        {"button Left", edButton, "Go", {VK_LEFT}, "Go", 1, 3, false, {"EditCellDone 2,3"}},
        {"button Space", edButton, "Go", {VK_SPACE}, "<Go>", 2, 3, true, {"EllipsClick 2,3 Go"}},
        {"button Esc", edButton, "Go", {VK_ESCAPE}, "Go", 2, 3, false, {"EditCellDone 2,3"}},
        {"edit-button Esc", edEditBtn, "abc", {VK_END, VK_ESCAPE}, "abc", 2, 3, false, {"EditCellDone 2,3"}},
        {"edit-button Down", edEditBtn, "abc", {VK_DOWN}, "abc", 2, 4, false, {"EditCellDone 2,3"}},
        {"Unicode edit Up", edUniEdit, "上", {VK_UP}, "上", 2, 2, false, {"EditCellDone 2,3"}},
        {"Unicode memo Enter", edUniMemo, "", {VK_RETURN}, "", 2, 3, true, {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case fills and focuses (2,3) again, so where the previous case left the grid does
        // not matter.
        TWinControl* E = Open(C.Kind, C.Start);
        ASSERT_NE(E, nullptr);
        for (Word K : C.Keys) Press(K);
        // Posted messages must be delivered before the cell, position and log are compared.
        Flush();
        EXPECT_EQ(Cell(2, 3), C.Cell);
        EXPECT_EQ(At(G->Col(), G->Row()), At(C.Col, C.Row));
        EXPECT_EQ(Shown(), C.Open);
        EXPECT_EQ(Log, C.Events);
        // Some cases leave the editor open; closing it here lets the next one start from a closed
        // editor. Events this raises are dropped by the next Open.
        G->HideInplaceEdit();
        Flush();
    }
}

// The spin runs from 0 to 100 here. End and Home jump to those limits, and a step past one of them
// leaves the value where it is.
TEST_F(OtherEditors, SpinShowsTheLimitsItJumpsTo) {
    TGridSpin* S = G->GridSpin();
    Open(edSpinEdit, "100");
    Press(VK_PRIOR);
    EXPECT_EQ(S->Value(), 100);
    Press(VK_END);
    EXPECT_EQ(S->Value(), 0);
    Press(VK_NEXT);   // below the minimum: stays
    EXPECT_EQ(S->Value(), 0);
    Press(VK_HOME);
    EXPECT_EQ(S->Value(), 100);
    // The spin buttons tell their step by the spin's kind.
    Log.clear();
    // Calls the button's handler directly. The spin stands at 100 after Home, so one step down
    // reports 99.
    S->DownClick(S);
    EXPECT_EQ(Log, std::vector<std::string>{"SpinClick 2,3 99 down"});
    G->HideInplaceEdit();
    // A press on the cell's own spin button opens the editor one step on,
    // and the grid stays on the cell.
    G->SetSpinClicked(false, true);
    Open(edSpinEdit, "7");
    // Clears the pending press, so the float editor below opens on its own 1.5 and not one step
    // away from it.
    G->SetSpinClicked(false, false);
    EXPECT_EQ(S->Value(), 6);
    EXPECT_EQ(At(G->Col(), G->Row()), At(2, 3));
    G->HideInplaceEdit();
    Open(edFloatSpinEdit, "1.5");
    // The float kind steps by 0.1 and reports through OnFloatSpinClick: 1.5 becomes 1.6.
    S->UpClick(S);
    EXPECT_EQ(Log, std::vector<std::string>{"FloatSpinClick 2,3 1.6 up"});
    // A step that lands on the maximum but for the last bit stays allowed.
    S->SetFloatValue(99.9);
    Press(VK_PRIOR);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which a sum of decimal fractions may
    // need.
    EXPECT_DOUBLE_EQ(S->FloatValue(), 100.0);
    Press(VK_ESCAPE);
    Flush();
    // Compared as a number, since the stored text follows the float format and need not read
    // "1.5".
    EXPECT_DOUBLE_EQ(StrToFloat(G->Cells(2, 3)), 1.5);   // restored, stored in the float format
}

TEST_F(OtherEditors, CheckBoxTogglesBySpaceAndClickAndWritesNothing) {
    TGridCheckBox* B = G->GridCheckBox();
    Open(edCheckBox, "label");
    EXPECT_FALSE(B->Checked());
    Press(VK_SPACE);
    EXPECT_TRUE(B->Checked());
    // A press and a release at the same point inside the box make one click. The state goes from
    // false to true by Space, back to false by this click, and to true by the next Space.
    B->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    B->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(B->Checked());
    Press(VK_SPACE);
    EXPECT_TRUE(B->Visible());
    // Enter ends the edit and moves on as the grid advances; the cell keeps its text.
    Press(VK_RETURN);
    Flush();
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(G->Cells(2, 3), "label");
    EXPECT_NE(At(G->Col(), G->Row()), At(2, 3));
}

// ---- Edit-buttons --------------------------------------------------------------------------------

TEST_F(OtherEditors, EditButtonEscPutsBackTheOpeningText) {
    TGridEditBtn* E = G->GridEditBtn();
    Open(edEditBtn, "abc");
    // Puts the caret behind "abc", so the typed text is appended wherever opening had left the
    // caret or selection.
    E->SetSelStart(3);
    Type(E, "def");
    EXPECT_EQ(E->Text(), "abcdef");
    Press(VK_ESCAPE);
    Flush();
    EXPECT_FALSE(E->Visible());
    EXPECT_EQ(G->Cells(2, 3), "abc");
    EXPECT_EQ(Log, std::vector<std::string>{"EditCellDone 2,3"});   // nothing validated
}

TEST_F(OtherEditors, RefusedEnterKeepsTheEditorOnTheStoredText) {
    G->Navigation()->SetAdvanceOnEnter(true);
    TGridEditBtn* E = G->GridEditBtn();
    Open(edEditBtn, "abc");
    // Set after the editor is open, so only the Enter below meets the refusal.
    Refused = "abcx";
    E->SetSelStart(3);
    Type(E, "x");
    Press(VK_RETURN);
    Flush();
    EXPECT_TRUE(E->Visible());
    EXPECT_EQ(E->Text(), "abc");
    EXPECT_EQ(G->Cells(2, 3), "abc");
    EXPECT_EQ(At(G->Col(), G->Row()), At(2, 3));
    // There is no EditCellDone, because a refused value does not end the edit.
    EXPECT_EQ(Log, std::vector<std::string>{"CellValidate 2,3 abcx"});
    // Accepted the second time, Enter advances.
    Log.clear();
    // The caret is not set again: the later "abcy" shows that the refusal left it behind the
    // restored text.
    Type(E, "y");
    Press(VK_RETURN);
    Flush();
    EXPECT_FALSE(E->Visible());
    EXPECT_EQ(G->Cells(2, 3), "abcy");
    EXPECT_EQ(At(G->Col(), G->Row()), At(3, 3));
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,3 abcy", "EditCellDone 2,3"}));
}

TEST_F(OtherEditors, NumericEditButtonsFilterTypedCharacters) {
    struct Case {
        TEditorType Kind;
        std::string Text;
        wchar_t Key;
        std::string After;
        unsigned Beeps;
    };
    // The integer kind beeps at each character it refuses. The float kind drops a second separator
    // or a letter silently but beeps at a misplaced minus. The plain edit-button takes any
    // character in the table.
    const std::vector<Case> Cases{
        {edNumericEditBtn, "12", L'a', "12", 1},  {edNumericEditBtn, "12", L'3', "123", 0},
        {edNumericEditBtn, "12", L'-', "12", 1},  // not at the start
        {edFloatEditBtn, "1.5", L'.', "1.5", 0},  // a second separator, silently
        {edFloatEditBtn, "1.5", L'x', "1.5", 0},  {edFloatEditBtn, "1.5", L'2', "1.52", 0},
        {edFloatEditBtn, "-1.5", L'-', "-1.5", 1}, {edEditBtn, "ab", L'x', "abx", 0},
    };
    TGridEditBtn* E = G->GridEditBtn();
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(int(C.Kind)) + " " + C.Text + " " + char(C.Key));
        Open(C.Kind, C.Text);
        // With the caret at the end, a typed minus is never at the start, where it could be a
        // sign.
        E->SetSelStart(int(C.Text.size()));
        // The beep counter runs on from case to case, so only the difference counts.
        const unsigned Before = MessageBeepCount();
        // Sent as a bare WM_CHAR, because Press types characters only for the few keys CharOf
        // knows.
        E->Perform(WM_CHAR, WPARAM(C.Key), 0);
        EXPECT_EQ(E->Text(), C.After);
        EXPECT_EQ(MessageBeepCount() - Before, C.Beeps);
        G->HideInplaceEdit();
    }
}

TEST_F(OtherEditors, PastesIntoNumericEditButtonsMustStayNumbers) {
    struct Case {
        TEditorType Kind;
        std::string Pasted;
        std::string After;
        bool Beep;
    };
    // A paste is judged by the text it would produce, not by the piece alone. ".5" behind "12"
    // gives "12.5" and is taken; "1e" would give "121e" and is refused whole with a beep. The
    // plain edit-button takes letters.
    const std::vector<Case> Cases{
        {edNumericEditBtn, "34", "1234", false},    {edNumericEditBtn, "3x", "12", true},
        {edNumericEditBtn, "abc", "12", true},      {edNumericEditBtn, "\xff\xfe", "12", true},   // no text
        {edFloatEditBtn, ".5", "12.5", false},      {edFloatEditBtn, "1e", "12", true},
        {edEditBtn, "xy", "12xy", false},
    };
    TGridEditBtn* E = G->GridEditBtn();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Pasted);
        Open(C.Kind, "12");
        E->SetSelStart(2);
        Clipboard().SetAsText(C.Pasted);
        const unsigned Before = MessageBeepCount();
        E->Perform(WM_PASTE);
        EXPECT_EQ(E->Text(), C.After);
        EXPECT_EQ(MessageBeepCount() - Before, C.Beep ? 1u : 0u);
        G->HideInplaceEdit();
    }
    // The owner may forbid a paste that would fit.
    G->OnClipboardBeforePasteCell = [](TObject*, int, int, std::string&, bool& Allow) { Allow = false; };
    Open(edNumericEditBtn, "12");
    // Without the handler, "3" at this caret would give "123", as "34" gave "1234" above; the
    // unchanged "12" is thus the owner's doing.
    E->SetSelStart(2);
    Clipboard().SetAsText("3");
    E->Perform(WM_PASTE);
    EXPECT_EQ(E->Text(), "12");
}

TEST_F(OtherEditors, EditButtonsButtonHandsTheTextToTheOwner) {
    TGridEditBtn* E = G->GridEditBtn();
    Open(edEditBtn, "abc");
    E->BtnClick(E->Button());
    // Checked before the editor is hidden, since ending the edit may log more events.
    EXPECT_EQ(Log, std::vector<std::string>{"EllipsClick 2,3 abc"});
    EXPECT_EQ(E->Text(), "<abc>");
    // The owner's answer is left fully selected: "<abc>" has five characters.
    EXPECT_EQ(E->SelLength(), 5);
    // Hiding the editor stores its text, so the owner's answer reaches the cell without an Enter.
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(2, 3), "<abc>");
}

TEST_F(OtherEditors, EditButtonWalksOutAtTheEndsOfItsText) {
    // With this option an arrow key at the end of the text leaves the cell instead of stopping
    // there.
    G->Navigation()->SetCursorWalkEditor(true);
    TGridEditBtn* E = G->GridEditBtn();
    Open(edEditBtn, "ab");
    E->SetSelStart(1);
    Press(VK_RIGHT);   // the caret was inside: it only moves
    EXPECT_TRUE(E->Visible());
    E->SetSelStart(2);
    Press(VK_RIGHT);
    Flush();
    EXPECT_EQ(At(G->Col(), G->Row()), At(3, 3));
    EXPECT_FALSE(E->Visible());

    // Open focuses (2,3) again, so the walk to the left starts from the same cell as the walk to
    // the right.
    Open(edEditBtn, "ab");
    E->SetSelStart(0);
    Press(VK_LEFT);
    Flush();
    EXPECT_EQ(At(G->Col(), G->Row()), At(1, 3));
}

TEST_F(OtherEditors, UnitEditButtonKeepsNumberAndUnitTogether) {
    TScriptedUnitPopup Popup;
    TGridUnitEditBtn* U = G->GridUnitEditBtn();
    // Replaces whatever units the control starts with, so the menu positions below are known.
    U->Units()->Clear();
    for (const char* S : {"kg", "g", "t"}) U->Units()->Add(S);
    // The text splits behind the number, and the space stays with the unit: "3 kg" becomes "3" and
    // " kg". Joining the two again gives the same cell text.
    Open(edUnitEditBtn, "3 kg");
    EXPECT_EQ(U->Text(), "3");
    EXPECT_EQ(U->UnitID(), " kg");
    // Choices count from 1, so 2 picks "g" out of kg, g, t. A picked unit has no leading space,
    // which makes the joined value "3g".
    Popup.Choice = 2;
    U->BtnClick(U->Button());
    EXPECT_EQ(U->UnitID(), "g");
    // A refused value comes back whole, never as a number that holds the unit.
    Refused = "3g";
    Press(VK_RETURN);
    Flush();
    EXPECT_TRUE(U->Visible());
    EXPECT_EQ(U->Text(), "3");
    EXPECT_EQ(U->UnitID(), " kg");
    EXPECT_EQ(Log, std::vector<std::string>{"CellValidate 2,3 3g"});
    // Only the number is replaced. The refusal has put " kg" back, so the accepted value is "5
    // kg".
    U->SetText("5");
    Press(VK_RETURN);
    Flush();
    EXPECT_FALSE(U->Visible());
    EXPECT_EQ(G->Cells(2, 3), "5 kg");
    // Esc puts back what the cell holds.
    Open(edUnitEditBtn, "7t");
    U->SetText("8");
    Press(VK_ESCAPE);
    Flush();
    EXPECT_EQ(G->Cells(2, 3), "7t");
}

// ---- Date picker ---------------------------------------------------------------------------------

TEST_F(OtherEditors, DatePickerTabValidatesAndLeavesAndEscRestores) {
    // Without goTabs the grid is not set to use Tab for moving between cells.
    G->SetOptions(G->Options() << goTabs);
    TGridDatePicker* P = G->GridDatePicker();
    // Dates are written with DateToStr on both sides of each comparison, so the test holds for any
    // date format in force.
    const std::string Day = DateToStr(EncodeDate(2024, 5, 17));
    Open(edDateEdit, Day);
    P->SetDate(EncodeDate(2024, 6, 1));
    Press(VK_TAB);
    Flush();
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(G->Cells(2, 3), DateToStr(EncodeDate(2024, 6, 1)));
    EXPECT_EQ(At(G->Col(), G->Row()), At(3, 3));
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.front(), "CellValidate 2,3 " + DateToStr(EncodeDate(2024, 6, 1)));

    Open(edDateEdit, Day);
    P->SetDate(EncodeDate(2030, 1, 1));
    Press(VK_ESCAPE);
    Flush();
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(G->Cells(2, 3), Day);
}

TEST_F(OtherEditors, DatePickerKeepsItsDateWhenTheCellHoldsNoDate) {
    TGridDatePicker* P = G->GridDatePicker();
    Open(edDateEdit, "");
    // The cell changes behind the open editor, so Esc finds a text it cannot turn into a date. The
    // picker then keeps the date it had.
    G->SetCells(2, 3, "not a date 99/99");
    P->SetDate(EncodeDate(2024, 2, 29));
    // Only the key-down is sent, straight to the picker; the test is about the date, not about
    // where the focus goes.
    P->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(P->Date(), EncodeDate(2024, 2, 29));
}

TEST_F(OtherEditors, DatePickerCalendarKeepsItsKeys) {
    TGridDatePicker* P = G->GridDatePicker();
    Open(edDateEdit, DateToStr(EncodeDate(2024, 5, 17)));
    P->SetDroppedDown(true);
    // Sent as a lone key-down, so no WM_CHAR or key-up of the same Enter follows it. The second
    // Enter, with the calendar closed, ends the edit.
    P->Perform(WM_KEYDOWN, VK_RETURN, 0);   // closes the calendar only
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_TRUE(P->Visible());
    Press(VK_RETURN);
    Flush();
    EXPECT_FALSE(P->Visible());
}

TEST_F(OtherEditorsFrame, DatePickerIsFramedInTheWindowColour) {
    TGridDatePicker* P = G->GridDatePicker();
    Open(edDateEdit, "");
    TRecordingCanvas* Frame = TEditorHost::FrameOf(P);
    // Drops what was drawn while the editor opened, so the count below covers this one paint.
    Frame->ClearLog();
    // A region parameter of 1 asks for the whole frame to be painted.
    P->Perform(WM_NCPAINT, 1, 0);
    const std::vector<std::string> Frames = Frame->LogOf("FrameRect");
    // Fatal, because both entries are indexed below.
    ASSERT_EQ(Frames.size(), 2u);
    const std::string W = std::to_string(P->Width()), H = std::to_string(P->Height());
    EXPECT_NE(Frames[0].find("(0,0," + W + "," + H + ")"), std::string::npos) << Frames[0];
    // The second rectangle lies one pixel inside the first on each side, which makes a frame two
    // pixels wide.
    EXPECT_NE(Frames[1].find("(1,1," + std::to_string(P->Width() - 1) + "," + std::to_string(P->Height() - 1) + ")"),
              std::string::npos)
        << Frames[1];
    for (const std::string& L : Frames) EXPECT_NE(L.find("brush=" + ColorToString(clWindow) + ","), std::string::npos) << L;
}

// ---- Button --------------------------------------------------------------------------------------

TEST_F(OtherEditors, ButtonReleaseStoresTheOwnersAnswer) {
    TGridButton* B = G->GridButton();
    Open(edButton, "Go");
    B->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    // The release makes the click. The answer goes into the caption and the cell at once, while
    // the editor stays open.
    B->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(B->Caption(), "<Go>");
    EXPECT_EQ(G->Cells(2, 3), "<Go>");
    EXPECT_EQ(Log, std::vector<std::string>{"EllipsClick 2,3 Go"});
    // Right leaves the button and moves the grid.
    Press(VK_RIGHT);
    Flush();
    EXPECT_FALSE(B->Visible());
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_EQ(At(G->Col(), G->Row()), At(3, 3));
    // The focus must return to the grid, or the next key would not reach it.
    EXPECT_TRUE(G->Focused());
}

// ---- Wide-text editors ---------------------------------------------------------------------------

TEST_F(OtherEditors, UnicodeMemoKeepsEnterAndValidatesOnTab) {
    G->SetOptions(G->Options() << goTabs);
    TGridUniMemo* M = G->GridUniMemo();
    Open(edUniMemo, "");
    M->SetText(u"一行");
    // Both characters take one UTF-16 unit each, so 2 is the end of the text.
    M->SetSelStart(2);
    Press(VK_RETURN);
    // Sent directly, because Type would split this character into its UTF-8 bytes.
    M->Perform(WM_CHAR, WPARAM(L'二'), 0);
    EXPECT_TRUE(M->Visible());
    EXPECT_EQ(Utf16ToUtf8(M->Text()), "一行\r\n二");
    Refused = "一行\r\n二";
    Press(VK_TAB);
    Flush();
    EXPECT_TRUE(M->Visible());   // refused: the cell's text again
    // The cell was opened empty and nothing was stored, so the refused text gives way to an empty
    // one.
    EXPECT_EQ(M->Text(), u"");
    EXPECT_EQ(Log, std::vector<std::string>{"CellValidateWide 2,3 一行\r\n二"});
    Log.clear();
    M->SetText(u"三");
    Press(VK_TAB);
    Flush();
    EXPECT_FALSE(M->Visible());
    EXPECT_EQ(G->GetWideCells(2, 3), u"三");
    EXPECT_EQ(At(G->Col(), G->Row()), At(3, 3));
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.front(), "CellValidateWide 2,3 三");
}

TEST_F(OtherEditors, UnicodeEditsEscPutsBackTheCellsWideText) {
    for (TEditorType K : {edUniEdit, edUniEditBtn}) {
        SCOPED_TRACE(int(K));
        Open(K, "");
        // Changes the cell after the editor has opened on an empty text, so the check below tells
        // the cell's present text from the opening one.
        G->SetWideCells(2, 3, u"元");
        // The two editors are separate controls, each reached through its own accessor, so the
        // kind picks which one to fill.
        auto SetText = [&](const std::u16string& S) {
            if (K == edUniEdit) G->GridUniEdit()->SetText(S); else G->GridUniEditBtn()->SetText(S);
        };
        SetText(u"新しい");
        Press(VK_ESCAPE);
        Flush();
        EXPECT_FALSE(Shown());
        EXPECT_EQ(G->GetWideCells(2, 3), u"元");
    }
}

}  // namespace grid_editors_other_test
