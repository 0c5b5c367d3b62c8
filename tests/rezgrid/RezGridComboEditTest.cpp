// The combo editors at work: the keys that stay in the combo or end the
// edit, validation before the cell is left, type-ahead, the wheel step and
// the width of the dropped list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace rez_grid_combo_edit_test {

// Drains the queue until nothing is left, including messages posted by the handlers that run
// meanwhile. Effects the grid defers by posting show up only after this, so checks made before a
// call see the immediate state alone.
void Flush() {
    while (DeliverPostedMessage()) {
    }
}

std::string N(int V) { return std::to_string(V); }

// Column 2 holds combo cells (the kind in Kind), filled from Items when the
// editor kind is asked; every editing event goes to Log.
class Combo : public TShownTable<TRezUzevirOraz, TNullWindowPeer> {
protected:
    // The base set-up runs first because everything below works on G and Form. The handlers are
    // attached before the form is shown and read the fixture's fields when they are called, so a
    // test changes Kind or Items and then opens a cell, with no need to attach anything again.
    void SetUp() override {
        TShownTable::SetUp();
        G->SetColCount(5);
        G->SetRowCount(6);
        TGridOptions O = G->Options();
        O << goEditing;
        G->SetOptions(O);
        // Columns other than 2 return with E untouched and keep the grid's own choice of editor.
        // For column 2 the answer and the list are renewed at every ask, which is why Kind and
        // Items must be set before Open.
        G->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (ACol != 2) return;
            E = Kind;
            // The old strings go first, since the handler can run many times in one test: without
            // the clearing, three items would be six at the second ask.
            G->ClearComboString();
            for (const std::string& S : Items) G->AddComboString(S);
            // The wide combo has a list of its own in UTF-16, refilled only for the two wide
            // kinds. When another kind is asked for, it keeps whatever it held last.
            if (Kind == edUniComboList || Kind == edUniComboEdit) {
                G->GridUniCombo()->Items()->Clear();
                for (const std::string& S : Items) G->GridUniCombo()->Items()->Add(Utf8ToUtf16(S));
            }
        };
        // The line is logged before the verdict, so a refused value leaves its trace too. V is
        // offered by reference, but this handler does not change it.
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            Log.push_back("CellValidate " + N(C) + "," + N(R) + " " + V);
            Valid = V != Refused;
        };
        G->OnComboChange = [this](TObject*, int C, int R, int I, const std::string& S) {
            Log.push_back("ComboChange " + N(C) + "," + N(R) + " " + N(I) + " " + S);
        };
        // The event passes the row before the column, the reverse of the other handlers here. The
        // log line still puts the column first, so all entries read alike.
        G->OnComboCloseUp = [this](TObject*, int R, int C) { Log.push_back("ComboCloseUp " + N(C) + "," + N(R)); };
        G->OnEditCellDone = [this](TObject*, int C, int R) { Log.push_back("EditCellDone " + N(C) + "," + N(R)); };
        // The form has to be shown before the grid asks for the focus, as a control on a hidden
        // form cannot take it.
        Form->Show();
        G->SetFocus();
    }
    // The log is cleared after the editor is shown, so events raised by the opening itself are not
    // in it. A test that wants those has to show the editor by hand, as
    // TextOutsideTheListChoosesTheFirstItemOnce does.
    void Open(int C = 2, int R = 2) {
        G->FocusCell(C, R);
        G->ShowInplaceEdit();
        Log.clear();
    }
    TGridCombo* Box() { return G->GridCombo(); }
    // "beta" chosen from the list or typed, as the editor's kind allows; the log starts after.
    void ChooseBeta() {
        // Index 1 is "beta" only while Items has its default content, so a test that replaces the
        // list cannot use this helper for list kinds. The log is cleared after Flush, which also
        // drops events that arrive through posted messages.
        if (Kind == edComboList)
            Box()->UserSelect(1);
        else
            Box()->UserEdited("beta");
        Flush();
        Log.clear();
    }
    // The release is sent only if the control is still visible, because the key's press may have
    // ended the edit and hidden it. Posted work is delivered last, so the caller sees the final
    // state.
    void Key(TWinControl* C, Word K) {
        C->Perform(WM_KEYDOWN, K, 0);
        if (C->Visible()) C->Perform(WM_KEYUP, K, 0);
        Flush();
    }
    // Typed text as the edit part reports it, then the key's release.
    void Type(const std::string& Text, Word Last) {
        // The press comes before the changed text, as at a keyboard, so the combo knows which key
        // caused the change. The same text "ap" is completed after P but left alone after
        // Backspace. Nothing is flushed here.
        Box()->Perform(WM_KEYDOWN, Last, 0);
        Box()->UserEdited(Text);
        Box()->Perform(WM_KEYUP, Last, 0);
    }

    // The editor handed out for column 2 at the next ask; changing it does not affect an editor
    // already open.
    TEditorType Kind = edComboList;
    // The owner's list for column 2, read when the editor kind is asked. The order matters, as
    // tests refer to items by index.
    std::vector<std::string> Items{"alpha", "beta", "gamma"};
    // The one value OnCellValidate turns down. It is a control character, so ordinary test text
    // passes unless a test offers this string on purpose.
    std::string Refused = "\x01";
    // Events in the order they came. Tests compare the whole vector, so an extra, missing or
    // misplaced event fails them.
    std::vector<std::string> Log;
};

// Runs one key per row of a table on an editor that already holds an unsaved "beta". In "list Up"
// the choice goes from index 1 to 0, which gives "ComboChange 2,2 0 alpha", and the cell still
// reads "alpha" because nothing was stored. In "edit Up" the list is closed, so the key stores
// "beta" and moves the current cell from row 2 to row 1.
TEST_F(Combo, KeysStayInTheComboOrEndTheEdit) {
    struct Case {
        const char* Name;
        TEditorType Kind;
        Word Key;
        bool Advance;
        bool Open;          // the editor is still shown
        int Col, Row;       // the current cell after the key
        std::string Cell;   // cell (2, 2) after the key
        std::vector<std::string> Events;
    };
    // The cell holds "alpha"; beta is chosen (list) or typed (edit) before the key.
    const std::vector<std::string> Ends{"CellValidate 2,2 beta", "EditCellDone 2,2"};
    // Rows using Ends store the value, with validation before the edit is reported done. The Esc
    // rows list "EditCellDone" alone, since a dropped value is not validated. Tab stays in column
    // 2 here because goTabs is not set, while Enter goes to column 3 only with Advance.
    const std::vector<Case> Cases{
        {"list Up", edComboList, VK_UP, false, true, 2, 2, "alpha", {"ComboChange 2,2 0 alpha"}},
        {"list Down", edComboList, VK_DOWN, false, true, 2, 2, "alpha", {"ComboChange 2,2 2 gamma"}},
        {"list Left", edComboList, VK_LEFT, false, false, 1, 2, "beta", Ends},
        {"list Right", edComboList, VK_RIGHT, false, false, 3, 2, "beta", Ends},
        {"list Tab", edComboList, VK_TAB, false, false, 2, 2, "beta", Ends},
        {"list Enter", edComboList, VK_RETURN, false, false, 2, 2, "beta", Ends},
        {"list Enter advancing", edComboList, VK_RETURN, true, false, 3, 2, "beta", Ends},
        {"list Esc", edComboList, VK_ESCAPE, false, false, 2, 2, "alpha", {"EditCellDone 2,2"}},
        {"edit Up", edComboEdit, VK_UP, false, false, 2, 1, "beta", Ends},
        {"edit Down", edComboEdit, VK_DOWN, false, false, 2, 3, "beta", Ends},
        {"edit Left", edComboEdit, VK_LEFT, false, true, 2, 2, "alpha", {}},
        {"edit Right", edComboEdit, VK_RIGHT, false, true, 2, 2, "alpha", {}},
        {"edit Home", edComboEdit, VK_HOME, false, true, 2, 2, "alpha", {}},
        {"edit Enter", edComboEdit, VK_RETURN, false, false, 2, 2, "beta", Ends},
        {"edit Enter advancing", edComboEdit, VK_RETURN, true, false, 3, 2, "beta", Ends},
        {"edit Esc", edComboEdit, VK_ESCAPE, false, false, 2, 2, "alpha", {"EditCellDone 2,2"}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Kind = K.Kind;
        G->Navigation()->SetAdvanceOnEnter(K.Advance);
        // All rows share one grid, and many of them leave "beta" in the cell, so the starting text
        // is put back before each opening.
        G->SetCells(2, 2, "alpha");
        Open();
        ASSERT_TRUE(Box()->Visible());
        ChooseBeta();
        Key(Box(), K.Key);
        EXPECT_EQ(Box()->Visible(), K.Open);
        EXPECT_EQ(G->EditControlShown(), K.Open);
        EXPECT_EQ(G->Col(), K.Col);
        EXPECT_EQ(G->Row(), K.Row);
        EXPECT_EQ(G->Cells(2, 2), K.Cell);
        EXPECT_EQ(Log, K.Events);
        // Rows that leave the editor open are closed by Esc, which stores nothing, so the next row
        // starts from a closed editor. It comes after the log was compared, because Esc adds an
        // "EditCellDone" line.
        if (K.Open) Key(Box(), VK_ESCAPE);
        EXPECT_FALSE(Box()->Visible());
    }
}

TEST_F(Combo, DroppedEditableListKeepsUpAndDown) {
    Kind = edComboEdit;
    // Drops the list as the editor opens. That is the sole difference from the "edit Down" row of
    // the key table, where the same key leaves for row 3.
    G->MouseActions()->SetDirectComboDrop(true);
    G->SetCells(2, 2, "alpha");
    Open();
    ASSERT_TRUE(Box()->DroppedDown());
    Key(Box(), VK_DOWN);
    EXPECT_TRUE(Box()->Visible());
    // Down was used up by the list: the row is still 2 and the choice went from "alpha" to "beta".
    EXPECT_EQ(G->Row(), 2);
    EXPECT_EQ(Box()->Text(), "beta");
    Key(Box(), VK_LEFT);   // in list mode Left leaves the cell
    EXPECT_FALSE(Box()->Visible());
    EXPECT_EQ(G->Col(), 1);
    EXPECT_EQ(G->Cells(2, 2), "beta");
}

TEST_F(Combo, RefusedValueKeepsTheEditorOnTheStoredText) {
    // All four keys try to leave the cell by different ways, and each must stop at the same
    // refusal. Advancing on Enter is switched on so that a wrongly accepted Enter would show as a
    // move to column 3.
    for (Word K : {VK_RETURN, VK_TAB, VK_UP, VK_DOWN}) {
        SCOPED_TRACE(K);
        Kind = edComboEdit;
        G->Navigation()->SetAdvanceOnEnter(true);
        G->SetCells(2, 2, "alpha");
        Open();
        Box()->UserEdited(Refused);
        Log.clear();
        // Sent directly and not through Key, which would add a release while the editor is still
        // visible. The checks then see the effect of the press alone.
        Box()->Perform(WM_KEYDOWN, K, 0);
        Flush();
        EXPECT_TRUE(Box()->Visible());
        EXPECT_EQ(Box()->Text(), "alpha");
        // The caret stands behind the restored text: "alpha" has five characters, so the position
        // is 5.
        EXPECT_EQ(Box()->SelStart(), 5);
        EXPECT_EQ(G->Cells(2, 2), "alpha");
        EXPECT_EQ(G->Col(), 2);
        EXPECT_EQ(G->Row(), 2);
        // A single entry shows that the value was asked about once and that the edit was not
        // reported done.
        EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,2 " + Refused}));
        // The value is offered again on the next try.
        Box()->UserEdited("gamma");
        // Accepting "gamma" closes the editor, so the next key of the loop starts from a fresh
        // one. Open brings the current cell back to (2, 2) after the advance.
        Key(Box(), VK_RETURN);
        EXPECT_EQ(G->Cells(2, 2), "gamma");
        EXPECT_FALSE(Box()->Visible());
    }
}

// The grid's OnKeyPress hears the combo's characters with the combo as Sender. For 'x' that is
// code 120 alone; for Enter, code 13 is heard first and the combo's own OnReturnKey follows.
TEST_F(Combo, KeyPressTellsTheGridAndTheReturnHandler) {
    std::vector<std::string> Seen;
    G->OnKeyPress = [&](TObject* Sender, wchar_t& K) {
        Seen.push_back((Sender == Box() ? "combo " : "other ") + N(int(K)));
    };
    Box()->OnReturnKey = [&](TObject* Sender) { Seen.push_back(Sender == Box() ? "return combo" : "return other"); };
    Kind = edComboEdit;
    Open();
    Box()->Perform(WM_CHAR, 'x', 0);
    Box()->Perform(WM_CHAR, 13, 0);
    EXPECT_EQ(Seen, (std::vector<std::string>{"combo 120", "combo 13", "return combo"}));
}

TEST_F(Combo, EditChangeReportsTheShownColumn) {
    std::vector<std::string> Seen;
    G->OnEditChange = [&](TObject* Sender, int C, int R, const std::string& V) {
        // The sender is the grid although the text changed in the combo, and the column comes
        // before the row.
        Seen.push_back((Sender == G ? "grid " : "other ") + N(C) + "," + N(R) + " " + V);
    };
    Kind = edComboEdit;
    Open();
    Box()->UserEdited("typed");
    EXPECT_EQ(Seen, (std::vector<std::string>{"grid 2,2 typed"}));
}

// A completion keeps the characters as typed and takes the rest from the item: "ap" with "Apple"
// gives "apple", caret at 2 and the last three characters selected, so further typing replaces
// them. The combo's own items are searched before LookupItems. A match from the latter has no
// place in the list, so the index stays -1, as with "ze" and "Zebra".
TEST_F(Combo, TypeAheadCompletesFromItemsThenLookupItems) {
    struct Case {
        const char* Name;
        std::vector<std::string> Items, Lookup;
        bool CaseSensitive;
        std::string Typed;
        // The key whose press and release surround the text change; VK_BACK is the one that must
        // prevent a completion, or deleting would be undone at once.
        Word Last;
        std::string Text;
        int Index;
    };
    const std::string Long(400, 'q');
    const std::vector<Case> Cases{
        {"first of two", {"Apple", "Apricot"}, {}, false, "ap", 'P', "apple", 0},
        {"second", {"Apple", "Apricot"}, {}, false, "apr", 'R', "apricot", 1},
        {"case-sensitive miss", {"Apple", "Apricot"}, {}, true, "ap", 'P', "ap", -1},
        {"backspace", {"Apple", "Apricot"}, {}, false, "ap", VK_BACK, "ap", -1},
        {"lookup items", {"Apple"}, {"Zulu", "Zebra"}, false, "ze", 'E', "zebra", -1},
        {"own items first", {"Zeta"}, {"Zebra"}, false, "ze", 'E', "zeta", 0},
        {"no match", {"Apple"}, {"Zulu"}, false, "x", 'X', "x", -1},
        {"400 characters", {"q" + Long}, {}, false, "q", 'Q', "q" + Long, 0},
        {"multibyte", {"洋室1", "和室"}, {}, false, "洋", 'A', "洋室1", 0},
    };
    Kind = edComboEdit;
    // Completion depends on this switch; TypeAheadWaitsForLookup shows the same typing without it.
    G->SetLookup(true);
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Items = K.Items;
        G->LookupItems()->Clear();
        for (const std::string& S : K.Lookup) G->LookupItems()->Add(S);
        G->SetLookupCaseSensitive(K.CaseSensitive);
        // Empties the cell, which the previous row left holding its completed text.
        G->SetCells(2, 2, "");
        Open();
        Type(K.Typed, K.Last);
        EXPECT_EQ(Box()->Text(), K.Text);
        EXPECT_EQ(Box()->ItemIndex(), K.Index);
        // Counted with Utf8Length because the selection is not in bytes: the one character typed
        // in the "multibyte" row takes three bytes, yet the caret is expected at 1 and two more
        // characters are selected.
        const int Typed = int(Utf8Length(K.Typed));
        EXPECT_EQ(Box()->SelStart(), Typed);
        EXPECT_EQ(Box()->SelLength(), int(Utf8Length(K.Text)) - Typed);
        Key(Box(), VK_RETURN);
        // The completed text is stored as shown, with the typed part's case: the cell gets
        // "apple", not the item's "Apple".
        EXPECT_EQ(G->Cells(2, 2), K.Text);
    }
}

// Lookup is left at its default here, so "ap" stays as typed although "Apple" is in the list.
TEST_F(Combo, TypeAheadWaitsForLookup) {
    Kind = edComboEdit;
    Items = {"Apple"};
    Open();
    Type("ap", 'P');
    EXPECT_EQ(Box()->Text(), "ap");
}

TEST_F(Combo, DropWidthFitsTheWidestItem) {
    const std::string Wide = "a rather long item of the list";
    // Gives Count items of which the last is the wide one: Many(3) is "x", "x" and the long text.
    // A measurement that stopped at the first items would come out too narrow.
    auto Many = [&](int Count) {
        std::vector<std::string> V(Count - 1, "x");
        V.push_back(Wide);
        return V;
    };
    G->SetColWidths(2, 40);
    // Measured on the grid's canvas, so the expected widths follow the font in use. The list of
    // ten gets 25 pixels beyond the text and the list of three gets 8; the 17 between them are
    // room for the scroll bar.
    const int TextW = G->Canvas()->TextWidth(Wide);
    struct Case {
        const char* Name;
        std::vector<std::string> Items;
        bool Auto;
        int DropWidth;
        int Expected;   // 0: the control's width
    };
    const std::vector<Case> Cases{
        {"10 items, scroll bar", Many(10), true, 0, TextW + 25},
        {"3 items", Many(3), true, 0, TextW + 8},
        {"narrow items", {"a", "b"}, true, 0, 0},
        {"owner's width", Many(3), false, 300, 300},
        {"neither", Many(3), false, 0, 0},
    };
    Kind = edComboList;
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Items = K.Items;
        G->Navigation()->SetAutoComboDropSize(K.Auto);
        Box()->SetDropWidth(K.DropWidth);
        // Forgets the width the previous row gave the dropped list, which would otherwise hide a
        // missing adjustment in "narrow items" or "neither".
        Box()->SetDroppedWidth(0);
        Open();
        EXPECT_EQ(Box()->Perform(CB_GETDROPPEDWIDTH, 0, 0), K.Expected ? K.Expected : Box()->Width());
        Key(Box(), VK_ESCAPE);
    }
}

TEST_F(Combo, WheelStepsTheItemWithinTheList) {
    const UINT Wheel = 0xC123;
    // The wheel arrives under a message number the grid is told about, so the test is free to pick
    // one. A delta of -120 steps down the list and 120 steps up.
    G->RegisterWheelMessage(Wheel);
    std::vector<std::string> Edits;
    G->OnEditChange = [&](TObject*, int C, int R, const std::string& V) {
        Edits.push_back(N(C) + "," + N(R) + " " + V);
    };
    G->SetCells(2, 2, "beta");
    Open();
    EXPECT_EQ(Box()->Perform(Wheel, WPARAM(-120), 0), 0);
    EXPECT_EQ(Box()->ItemIndex(), 2);
    Box()->Perform(Wheel, WPARAM(-120), 0);   // not beyond the last
    EXPECT_EQ(Box()->ItemIndex(), 2);
    Box()->Perform(Wheel, 120, 0);
    EXPECT_EQ(Box()->ItemIndex(), 1);
    EXPECT_EQ(Box()->Text(), "beta");
    // From "beta" at index 1 the choice goes to 2, stays at 2 and returns to 1. The step stopped
    // at the end is still reported, so "gamma" stands twice in both logs.
    EXPECT_EQ(Edits, (std::vector<std::string>{"2,2 gamma", "2,2 gamma", "2,2 beta"}));
    EXPECT_EQ(Log, (std::vector<std::string>{"ComboChange 2,2 2 gamma", "ComboChange 2,2 2 gamma",
                                             "ComboChange 2,2 1 beta"}));
    Key(Box(), VK_ESCAPE);

    // Unregistered, the same message is the combo's own.
    G->RegisterWheelMessage(0);
    Open();
    Box()->Perform(Wheel, WPARAM(-120), 0);
    // Esc dropped the earlier steps, so the cell still holds "beta" and the combo opened on index
    // 1. The message did not move it.
    EXPECT_EQ(Box()->ItemIndex(), 1);
}

TEST_F(Combo, EmptyListTakesEveryInputQuietly) {
    const UINT Wheel = 0xC123;
    G->RegisterWheelMessage(Wheel);
    G->SetLookup(true);
    Items.clear();
    // Items feeds the list only when the editor kind is asked, so the strings already in the combo
    // are removed as well.
    Box()->Items()->Clear();
    for (TEditorType E : {edComboList, edComboEdit}) {
        SCOPED_TRACE(int(E));
        Kind = E;
        G->SetCells(2, 2, "kept");
        Open();
        EXPECT_NO_THROW(Box()->Perform(Wheel, WPARAM(-120), 0));
        EXPECT_NO_THROW(Box()->Perform(Wheel, 120, 0));
        EXPECT_EQ(Box()->ItemIndex(), -1);
        if (E == edComboEdit) {
            // An editable combo with its list closed would take Down as leaving the cell. With the
            // list dropped the key stays inside, which the visibility check below relies on.
            Box()->SetDroppedDown(true);
            Type("k", 'K');
            EXPECT_EQ(Box()->Text(), "k");
            // Puts the cell's own text back in place of "k", and the log is cleared so that the
            // final comparison covers the Down key alone.
            Box()->UserEdited("kept");
            Log.clear();
        }
        EXPECT_NO_THROW(Box()->Perform(WM_KEYDOWN, VK_DOWN, 0));
        EXPECT_TRUE(Box()->Visible());
        EXPECT_EQ(Log, std::vector<std::string>{});
        Key(Box(), VK_ESCAPE);
        EXPECT_EQ(G->Cells(2, 2), "kept");
    }
}

// A cell whose owner gives no items after a cell that had some: the list is
// empty, and leaving the cell (closing, Down then Enter, Enter) writes nothing
// of the other cell's items into it.
TEST_F(Combo, AnEmptiedListOffersAndStoresNothingOfThePreviousCell) {
    struct Case {
        TEditorType Kind;
        std::vector<Word> Keys;
    };
    // Covers Enter at once, Down before Enter, and Down alone in the editable kind, where a closed
    // list lets the key leave the cell and so store its text.
    const Case cases[] = {
        {edComboList, {VK_RETURN}},
        {edComboList, {VK_DOWN, VK_RETURN}},
        {edComboEdit, {VK_RETURN}},
        {edComboEdit, {VK_DOWN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Kind)) + " keys " + std::to_string(c.Keys.size()));
        Kind = c.Kind;
        Items = {"alpha", "beta", "gamma"};
        G->SetCells(2, 2, "");
        G->SetCells(2, 3, "");
        Open(2, 2);
        ASSERT_EQ(Box()->Items()->Count(), 3);
        Key(Box(), VK_ESCAPE);
        Items.clear();
        Open(2, 3);
        // Proves that the second cell starts without items or a choice, before any key could store
        // one.
        EXPECT_EQ(Box()->Items()->Count(), 0);
        EXPECT_EQ(Box()->ItemIndex(), -1);
        for (Word K : c.Keys) Key(Box(), K);
        Flush();
        EXPECT_EQ(G->Cells(2, 3), "");
        EXPECT_EQ(G->Cells(2, 2), "");
        if (Box()->Visible()) Key(Box(), VK_ESCAPE);
    }
}

// A list-only cell whose owner gives no items, opened with its list dropped:
// however the editor closes without a pick, the cell keeps its text.
TEST_F(Combo, AListWithNoItemsClosedWithoutAPickKeepsTheCell) {
    struct Case {
        const char* Name;
        bool DirectClose;
        // Keys are sent only while the editor is visible, so a doubled Enter covers both courses:
        // if the first one merely closes the list, the second ends the edit, and otherwise it is
        // skipped.
        std::vector<Word> Keys;   // none: the list closed by the mouse
        bool ClickAway;           // then another cell clicked
    };
    const Case Cases[] = {
        {"Enter", false, {VK_RETURN, VK_RETURN}, false},
        {"Tab", false, {VK_TAB}, false},
        {"Down then Enter", false, {VK_DOWN, VK_RETURN, VK_RETURN}, false},
        {"list closed, another cell", false, {}, true},
        {"list closed ends the edit", true, {}, false},
    };
    Items.clear();
    // Each combo must start without leftovers of its own; Items being empty affects the lists only
    // at the next ask.
    G->GridUniCombo()->Items()->Clear();
    G->MouseActions()->SetDirectComboDrop(true);
    for (TEditorType E : {edComboList, edUniComboList}) {
        Kind = E;
        // Both combos are handled through their common base, so the same steps run on the 8-bit
        // and the wide editor. The cast gives the two branches one type.
        TComboBox* C = E == edComboList ? static_cast<TComboBox*>(Box()) : G->GridUniCombo();
        for (const Case& c : Cases) {
            // Only the 8-bit combo's close-up ends the edit.
            if (c.DirectClose && E != edComboList) continue;
            SCOPED_TRACE(std::string(E == edComboList ? "list " : "wide list ") + c.Name);
            G->MouseActions()->SetDirectComboClose(c.DirectClose);
            G->SetCells(2, 2, "keep");
            Open();
            ASSERT_TRUE(C->DroppedDown());
            if (c.Keys.empty()) {
                C->UserCloseUp();
                Flush();
            }
            for (Word K : c.Keys)
                if (C->Visible()) Key(C, K);
            if (c.ClickAway) {
                // A click two pixels inside the corner of cell (1, 3) leaves the combo by moving
                // to another cell, with no key involved.
                const TRect R = G->CellRect(1, 3);
                G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(R.Left + 2, R.Top + 2));
                G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(R.Left + 2, R.Top + 2));
                Flush();
            }
            EXPECT_FALSE(C->Visible());
            // The wide editor stores the cell as wide text.
            EXPECT_EQ(E == edComboList ? G->Cells(2, 2) : Utf16ToUtf8(G->GetWideCells(2, 2)), "keep");
            // Validation, where the edit ends through it, sees the kept text.
            for (const std::string& L : Log)
                if (L.rfind("CellValidate", 0) == 0) EXPECT_EQ(L, "CellValidate 2,2 keep");
            if (C->Visible()) Key(C, VK_ESCAPE);
            // Moves off the tested cell, so the next Open enters (2, 2) anew.
            G->FocusCell(1, 1);
        }
    }
}

TEST_F(Combo, TextOutsideTheListChoosesTheFirstItemOnce) {
    G->SetCells(2, 2, "not an item");
    // The cell is opened by hand because Open would clear the very event looked for. The log is
    // emptied between focusing and showing, so the entry comes from showing the editor.
    G->FocusCell(2, 2);
    Log.clear();
    G->ShowInplaceEdit();
    EXPECT_EQ(Log, (std::vector<std::string>{"ComboChange 2,2 0 alpha"}));
    Log.clear();
    Key(Box(), VK_RETURN);
    EXPECT_EQ(G->Cells(2, 2), "alpha");
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,2 alpha", "EditCellDone 2,2"}));
}

TEST_F(Combo, ItemsOfTenThousandCharacters) {
    // The items differ from the first character, so "bb" can match only B. Its closing "z" is the
    // ten-thousandth character and shows that the tail survives completion and storing.
    const std::string A(10000, 'a'), B = std::string(9999, 'b') + "z";
    Items = {A, B};
    G->SetLookup(true);
    Kind = edComboEdit;
    Open();
    Type("bb", 'B');
    EXPECT_EQ(Box()->Text(), "bb" + B.substr(2));
    Key(Box(), VK_RETURN);
    EXPECT_EQ(G->Cells(2, 2), B);
}

// With goTabs the key goes on to the grid after the value was accepted. The log fixes the order:
// validation, the grid's key event with code 9, then the end of the edit. One key event and one
// column step, to 3 or with Shift to 1, rule out a double move.
TEST_F(Combo, TabWithTabsValidatesAndMovesToTheNextCell) {
    TGridOptions O = G->Options();
    O << goTabs;
    G->SetOptions(O);
    G->OnKeyDown = [this](TObject* Sender, Word& K, TShiftState S) {
        Log.push_back(std::string(Sender == G ? "grid" : "other") + " KeyDown " + N(K) + (S.Contains(ssShift) ? " shift" : ""));
    };
    struct Case {
        const char* Name;
        TEditorType Kind;
        bool Back;
        int Col;
    };
    for (const Case& K : std::vector<Case>{{"list", edComboList, false, 3},
                                           {"edit", edComboEdit, false, 3},
                                           {"list back", edComboList, true, 1},
                                           {"edit back", edComboEdit, true, 1}}) {
        SCOPED_TRACE(K.Name);
        Kind = K.Kind;
        G->SetCells(2, 2, "alpha");
        Open();
        ChooseBeta();
        // The shift state is set apart from the message and released straight after the key, so it
        // cannot leak into the next row.
        SetKeyPressed(VK_SHIFT, K.Back);
        Key(Box(), VK_TAB);
        SetKeyPressed(VK_SHIFT, false);
        EXPECT_FALSE(Box()->Visible());
        EXPECT_EQ(G->Cells(2, 2), "beta");
        EXPECT_EQ(G->Col(), K.Col);
        EXPECT_EQ(G->Row(), 2);
        // The table steps once: its key event hears this one Tab.
        EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,2 beta",
                                                 std::string("grid KeyDown 9") + (K.Back ? " shift" : ""),
                                                 "EditCellDone 2,2"}));
    }
    // A refused value stays in the cell's editor.
    Kind = edComboEdit;
    G->SetCells(2, 2, "alpha");
    Open();
    Box()->UserEdited(Refused);
    // The refusal comes before the move, so the current column stays 2 with goTabs on as well.
    Key(Box(), VK_TAB);
    EXPECT_TRUE(Box()->Visible());
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Cells(2, 2), "alpha");
}

TEST_F(Combo, TheCaretGoesWhereTheClickFell) {
    const std::string Text = "abcdef";
    // Measures with the combo's own font, so click positions are derived and not fixed pixel
    // numbers. One pixel past "abc" lies in the first half of "d", and the caret goes before that
    // letter, at 3.
    auto Width = [this](const std::string& S) { return FontTextMeasurer().TextWidth(*Box()->Font(), S); };
    struct Case {
        const char* Name;
        TEditorType Kind;
        bool Positioning;
        int X;               // from the cell's left edge
        int Start, Length;   // the selection after the click
    };
    const std::vector<Case> Cases{
        {"after abc", edComboEdit, true, ComboEditTextLeft + Width("abc"), 3, 0},
        {"inside the first half of d", edComboEdit, true, ComboEditTextLeft + Width("abc") + 1, 3, 0},
        {"at the left edge", edComboEdit, true, 1, 0, 0},
        {"beyond the text", edComboEdit, true, ComboEditTextLeft + Width(Text) + 20, 6, 0},
        {"no caret positioning", edComboEdit, false, ComboEditTextLeft + Width("abc"), 0, 6},
        {"list: no edit part", edComboList, true, ComboEditTextLeft + Width("abc"), 0, 0},
    };
    Items = {Text, "other"};
    // Widened to make room for a click beyond the end of the text.
    G->SetColWidths(2, 150);
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Kind = K.Kind;
        G->MouseActions()->SetCaretPositioning(K.Positioning);
        G->SetCells(2, 2, Text);
        G->FocusCell(2, 2);
        const TRect R = G->CellRect(2, 2);
        const TPoint Client = Point(R.Left + K.X, (R.Top + R.Bottom) / 2);
        const TPoint Screen = G->ClientToScreen(Client);
        // The cursor is placed on the same spot as the message coordinates, so code that asks for
        // either gets one answer.
        SetCursorPos(Screen.X, Screen.Y);
        G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(unsigned(Client.X), unsigned(Client.Y)));
        G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(unsigned(Client.X), unsigned(Client.Y)));
        Flush();
        // The click may only have focused the cell; then the editor is opened here, and the
        // selection is checked the same way.
        if (!Box()->Visible()) G->ShowInplaceEdit();
        ASSERT_TRUE(Box()->Visible());
        EXPECT_EQ(Box()->SelStart(), K.Start);
        EXPECT_EQ(Box()->SelLength(), K.Length);
        Key(Box(), VK_ESCAPE);
        G->SetFocus();
    }
}

// A non-zero answer claims the key for the combo before the form's dialog handling can take it.
// Enter and Esc are claimed without goTabs, while Tab is claimed only when goTabs is set.
TEST_F(Combo, SpecialKeysWanted) {
    struct Case {
        Word Key;
        bool Tabs;
        bool Wanted;
    };
    for (const Case& K : std::vector<Case>{{VK_RETURN, false, true}, {VK_ESCAPE, false, true},
                                           {VK_TAB, false, false}, {VK_TAB, true, true}}) {
        SCOPED_TRACE(N(K.Key) + (K.Tabs ? " tabs" : ""));
        TGridOptions O = G->Options();
        if (K.Tabs) O << goTabs; else O >> goTabs;
        G->SetOptions(O);
        EXPECT_EQ(Box()->Perform(CM_WANTSPECIALKEY, K.Key, 0) != 0, K.Wanted);
        EXPECT_EQ(G->GridUniCombo()->Perform(CM_WANTSPECIALKEY, K.Key, 0) != 0, K.Wanted);
    }
}

TEST_F(Combo, LeavingAddsTheTextToTheItemsWithLookupHistory) {
    Kind = edComboEdit;
    for (bool History : {false, true}) {
        SCOPED_TRACE(History);
        G->SetLookupHistory(History);
        Open();
        Box()->UserEdited("delta");
        // Plays the focus leaving the combo. The cell and the items are checked before Flush, so
        // both must be updated at once and not by a posted message. "delta" is stored either way,
        // but joins the items only with history on.
        Box()->Perform(CM_EXIT, 0, 0);
        EXPECT_FALSE(G->EditControlShown());
        EXPECT_EQ(Box()->Items()->IndexOf("delta") != -1, History);
        EXPECT_EQ(G->Cells(2, 2), "delta");
        Flush();
    }
}

TEST_F(Combo, UnicodeComboTypesAheadAndStoresWideText) {
    Items = {"洋室1", "洋室2", "和室"};
    G->SetLookup(true);
    TGridUniCombo* U = G->GridUniCombo();
    std::vector<std::string> Returned;
    U->OnReturnKey = [&](TObject*) { Returned.push_back("return"); };

    Kind = edUniComboEdit;
    Open();
    ASSERT_TRUE(U->Visible());
    U->Perform(WM_KEYDOWN, 'A', 0);
    U->UserEdited("和");
    U->Perform(WM_KEYUP, 'A', 0);
    EXPECT_EQ(U->Text(), u"和室");
    // Of the three items only the last begins with the typed character, so the index is 2.
    EXPECT_EQ(U->ItemIndex(), 2);
    // The character 13 raises OnReturnKey, but it is the key press sent after it that ends the
    // edit and stores the text.
    U->Perform(WM_CHAR, 13, 0);
    EXPECT_EQ(Returned, (std::vector<std::string>{"return"}));
    Key(U, VK_RETURN);
    EXPECT_FALSE(U->Visible());
    EXPECT_EQ(G->GetWideCells(2, 2), u"和室");

    Kind = edUniComboList;
    Open();
    Log.clear();
    U->UserSelect(1);
    // The wide item is reported to the owner as UTF-8 through the same event the 8-bit combo uses.
    EXPECT_EQ(Log, (std::vector<std::string>{"ComboChange 2,2 1 洋室2"}));
    Key(U, VK_RETURN);
    EXPECT_EQ(G->GetWideCells(2, 2), u"洋室2");

    // Esc puts the cell's wide text back.
    Open();
    U->UserSelect(0);
    Key(U, VK_ESCAPE);
    EXPECT_EQ(G->GetWideCells(2, 2), u"洋室2");
}


// A character typed on a combo cell opens its editor with that character,
// also one beyond a byte (kana typed or committed by an input method).
TEST_F(Combo, TheCharacterThatOpensTheEditorArrivesWhole) {
    struct Case {
        wchar_t Typed;
        const char* Shown;
    };
    const Case cases[] = {{L'x', "x"}, {L'フ', "フ"}, {L'洗', "洗"}};
    for (const Case& C : cases) {
        SCOPED_TRACE(C.Shown);
        Items = {"alpha", "フィルター", "洗面所", "和室"};
        Kind = edComboEdit;
        G->SetCells(2, 3, "");
        G->FocusCell(2, 3);
        // Sent to the grid, as no editor is open yet. The grid has to open one and pass the
        // character on; each of the two Japanese ones is a single message but three bytes in the
        // combo's UTF-8 text.
        G->Perform(WM_CHAR, WPARAM(C.Typed), 0);
        Flush();
        ASSERT_TRUE(Box()->Visible());
        // Type-ahead may complete the character to an item.
        EXPECT_EQ(Box()->Text().substr(0, std::string(C.Shown).size()), C.Shown) << Box()->Text();
        G->HideInplaceEdit();
    }
}

}  // namespace rez_grid_combo_edit_test
