// Form controls of markup cells edited in place, the rich-text editor, and
// the editor of fixed cells.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace rez_grid_controls_test {

namespace {

// Lifts protected members into public reach, so the tests can read which control is open and call
// ControlEnter directly, without going through a click. The base's constructors are inherited
// unchanged.
class TControlsGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FControlCol;
    using TRezUzevirOraz::FControlID;
    using TRezUzevirOraz::FControlRow;
    using TRezUzevirOraz::ControlEnter;
};

// Delivers posted messages until the queue is empty, so that focus changes and moves the grid has
// deferred are complete before a check.
void Flush() {
    while (DeliverPostedMessage()) {
    }
}

// A key as the window system delivers it: down, its character, up.
void Key(TWinControl* C, Word VK, wchar_t Ch = 0) {
    C->Perform(WM_KEYDOWN, VK, 0);
    // With Ch left at 0 no character is sent, which suits keys that produce none. Enter is sent
    // with 13 and Tab with 9.
    if (Ch) C->Perform(WM_CHAR, WPARAM(Ch), 0);
    C->Perform(WM_KEYUP, VK, 0);
}

// Sends one character message per code point, without key presses around it, so a Japanese
// character arrives whole and not byte by byte.
void Type(TWinControl* C, const std::string& Text) {
    for (char32_t Ch : Utf8ToUtf32(Text)) C->Perform(WM_CHAR, WPARAM(Ch), 0);
}

// Builds the tag without escaping anything, so a Value containing quotes or angle brackets must
// already be written with entities. Extra goes in directly before the closing bracket and needs
// its own leading space.
std::string Ctl(const std::string& Type, const std::string& ID, const std::string& Value,
                const std::string& Extra = "") {
    return "<CONTROL TYPE=\"" + Type + "\" ID=\"" + ID + "\" VALUE=\"" + Value + "\" WIDTH=\"80\"" + Extra + ">";
}

// A 5 x 8 table on a shown form; column 1 wide enough for three controls.
// The owner's events go to Log.
class Controls : public TShownTable<TControlsGrid, TNullWindowPeer> {
protected:
    // Editing has to be switched on, and the form shown, before a control can open and take the
    // focus. Both handlers receive the row before the column; the log lines turn this round to
    // column, row.
    void SetUp() override {
        TShownTable::SetUp();
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        G->SetColWidths(1, 330);
        G->SetRowHeights(1, 30);
        G->SetRowHeights(2, 30);
        G->SetOptions(G->Options() << goEditing);
        G->OnControlEditDone = [this](TObject*, int R, int C, const std::string& ID, const std::string& T,
                                      const std::string& V) {
            Log.push_back("EditDone " + std::to_string(C) + "," + std::to_string(R) + " " + ID + " " + T + " " + V);
        };
        G->OnControlComboList = [this](TObject*, int R, int C, const std::string& ID, const std::string&,
                                       const std::string& V, TStrings* Values, bool& Edit, int& DropCount) {
            Log.push_back("ComboList " + std::to_string(C) + "," + std::to_string(R) + " " + ID + " " + V);
            for (const std::string& S : Items) Values->Add(S);
            Edit = ComboEdit;
            // DropCount is overwritten only if the test set a number, so with ComboDrop at 0 the
            // grid's own default can be checked.
            if (ComboDrop) DropCount = ComboDrop;
        };
        Form->Show();
        G->SetFocus();
    }
    // Opens the control after After (the first one for "") in cell (1, 1).
    void Open(const std::string& After = "") {
        // The log is cleared after opening, which also removes the "ComboList" line of a combo.
        // The combo test calls AdvanceHTMLEdit itself to see that line.
        G->AdvanceHTMLEdit(1, 1, After);
        Log.clear();
    }
    std::string Value(const std::string& ID, int ARow = 1) { return G->GetCtrlVal(1, ARow, ID); }

    std::vector<std::string> Log;
    // The strings the owner gives a combo control, read at the moment it opens.
    std::vector<std::string> Items;
    bool ComboEdit = true;
    int ComboDrop = 0;
};

}  // namespace

// ---- Markup controls -------------------------------------------------------------------------

TEST_F(Controls, EditKindsTypeIntoTheirValue) {
    // Each row opens one control, types and ends with Enter. The typed text replaces the old
    // value: "abc" is gone after "0123456789". A MAXLEN that is no number, negative or too large
    // for an int gives 0, meaning no limit, whereas 3 cuts "12345" to "123". The mask "000" lets
    // the digits of "1a23" through and drops the letter.
    struct Case {
        const char* Name;
        std::string Control;
        std::string Typed;
        std::string Shown;   // what the edit shows after typing
        std::string Stored;  // VALUE after Enter
        int MaxLength;
        bool Masked;
    };
    const Case Cases[] = {
        {"edit, no MAXLEN", Ctl("EDIT", "e", "abc"), "0123456789", "0123456789", "0123456789", 0, false},
        {"MAXLEN not numeric", Ctl("EDIT", "e", "abc", " MAXLEN=\"x\""), "0123456789", "0123456789", "0123456789",
         0, false},
        {"MAXLEN negative", Ctl("EDIT", "e", "", " MAXLEN=\"-2\""), "abcd", "abcd", "abcd", 0, false},
        {"MAXLEN past int", Ctl("EDIT", "e", "", " MAXLEN=\"99999999999\""), "abcd", "abcd", "abcd", 0, false},
        {"MAXLEN 3", Ctl("EDIT", "e", "", " MAXLEN=\"3\""), "12345", "123", "123", 3, false},
        {"password", Ctl("PASSWORD", "e", "old"), "pw1", "***", "pw1", 0, false},
        {"mask without PROP", Ctl("MASK", "e", ""), "ab", "ab", "ab", 0, false},
        {"mask 000", Ctl("MASK", "e", "", " PROP=\"000\""), "1a23", "123", "123", 0, true},
        {"Japanese", Ctl("EDIT", "e", "x"), "東京都", "東京都", "東京都", 0, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->SetCellEx(1, 1, "<B>名前</B> " + C.Control + " 後");
        Open();
        TControlEdit* E = G->ControlEdit();
        ASSERT_TRUE(E->Visible());
        ASSERT_TRUE(E->Focused());
        EXPECT_EQ(E->MaxLength(), C.MaxLength);
        EXPECT_EQ(E->IsMasked(), C.Masked);
        Type(E, C.Typed);
        // What is shown and what is stored differ for the password: three asterisks for "pw1".
        EXPECT_EQ(E->ShownText(), C.Shown);
        Key(E, VK_RETURN, 13);
        Flush();
        EXPECT_FALSE(E->Visible());
        EXPECT_TRUE(G->Focused());
        EXPECT_EQ(Value("e"), C.Stored);
        EXPECT_EQ(G->ControlType(), "");
        ASSERT_EQ(Log.size(), 1u);
        // The first 13 characters are the event's name and the cell, "EditDone 1,1 " with its
        // closing space; the rest varies with the row.
        EXPECT_EQ(Log[0].substr(0, 13), "EditDone 1,1 ");
        // The text around the control is kept.
        const std::string Cell = G->GetCellEx(1, 1);
        // Sizes are in UTF-8 bytes. The text before the control has 14: seven for the two tags,
        // six for two Japanese characters and one for the space. The text after it has 4.
        EXPECT_EQ(Cell.substr(0, 14), "<B>名前</B> ");
        EXPECT_EQ(Cell.substr(Cell.size() - 4), " 後");
    }
}

TEST_F(Controls, MarkupCharactersInAValueRoundTrip) {
    // The stored VALUE is escaped; a following control must stay intact.
    G->SetCellEx(1, 1, Ctl("EDIT", "e", "a&quot;b&lt;c&amp;d 東京") + Ctl("EDIT", "f", "next"));
    Open();
    TControlEdit* E = G->ControlEdit();
    EXPECT_EQ(E->Text(), "a\"b<c&d 東京");
    // Enter without typing still writes the value back, so the decoded text has to be escaped
    // again to survive this step.
    Key(E, VK_RETURN, 13);
    EXPECT_EQ(Value("e"), "a\"b<c&d 東京");
    Open();
    // Unescaped, this text would end the attribute and the tag early and damage the control behind
    // it. The check on "f" would reveal that, and the last one looks for the raw quote in the
    // markup.
    Type(E, "x\"><y&\"");
    Key(E, VK_RETURN, 13);
    EXPECT_EQ(Value("e"), "x\"><y&\"");
    EXPECT_EQ(Value("f"), "next");
    EXPECT_EQ(G->GetCellEx(1, 1).find("x\""), std::string::npos) << G->GetCellEx(1, 1);
}

TEST_F(Controls, ComboShowsTheValueAndTheOwnersList) {
    struct Case {
        const char* Name;
        std::string Value;
        bool Edit;
        int Drop;
        int Index;
        std::string Text;
        TComboBoxStyle Style;
    };
    const Case Cases[] = {
        {"value among the items", "green", true, 0, 1, "green", csDropDown},
        {"value absent, editable", "blue", true, 3, -1, "blue", csDropDown},
        {"list only", "red", false, 0, 0, "red", csDropDownList},
    };
    Items = {"red", "green"};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ComboEdit = C.Edit;
        ComboDrop = C.Drop;
        G->SetCellEx(1, 2, "色 " + Ctl("COMBO", "k", C.Value));
        // Called directly and not through Open, because the owner's "ComboList" line is part of
        // what is checked.
        G->AdvanceHTMLEdit(1, 2, "");
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0], "ComboList 1,2 k " + C.Value);
        TControlCombo* K = G->ControlCombo();
        EXPECT_TRUE(K->Visible());
        EXPECT_TRUE(K->Focused());
        EXPECT_TRUE(K->DroppedDown());
        EXPECT_EQ(K->Items()->Count(), 2);   // the list of one control only
        // "green" is found at index 1. "blue" is not among the items, so the index is -1, yet the
        // editable combo still shows it as text.
        EXPECT_EQ(K->ItemIndex(), C.Index);
        EXPECT_EQ(K->Text(), C.Text);
        EXPECT_EQ(K->Style(), C.Style);
        // When the owner leaves the count alone the list shows 8 rows, and otherwise the number
        // given.
        const int Drop = C.Drop ? C.Drop : 8;
        EXPECT_EQ(K->DropDownCount(), Drop);
        // The shown box stays within its row; the list's length is DropDownCount.
        EXPECT_GE(K->Top(), G->CellRect(1, 2).Top);
        EXPECT_LE(K->Height(), G->RowHeights(2));
        // The same pick in each row: "red" replaces "green" and "blue", and in the list-only row
        // it is the value already there.
        K->UserSelect(0);
        Key(K, VK_RETURN, 13);
        EXPECT_FALSE(K->Visible());
        EXPECT_EQ(Value("k", 2), "red");
        EXPECT_EQ(Log.back(), "EditDone 1,2 k COMBO red");
        Log.clear();
    }
}

TEST_F(Controls, TabWalksTheControlsOfTheCell) {
    // Two typing controls with a check box between them and a button at the end. Tab has to store
    // the first, step over the check box, reuse the same edit for the password, and give up at the
    // button.
    G->SetCellEx(1, 1, Ctl("EDIT", "e1", "a") + Ctl("CHECK", "c1", "TRUE") + Ctl("PASSWORD", "p1", "") +
                           Ctl("BUTTON", "b1", "Go"));
    Open();
    TControlEdit* E = G->ControlEdit();
    Type(E, "zz");
    Key(E, VK_TAB, 9);
    Flush();
    EXPECT_EQ(Value("e1"), "zz");
    // The check box is no typing control: the password edit is next.
    EXPECT_TRUE(E->Visible());
    EXPECT_TRUE(E->Focused());
    EXPECT_EQ(G->ControlType(), "PASSWORD");
    // The edit control is the same object as before, so the type and ID held by the grid are what
    // tells that it moved on.
    EXPECT_EQ(G->FControlID, "p1");
    EXPECT_EQ(E->PasswordChar(), '*');
    Type(E, "s");
    Key(E, VK_TAB, 9);
    Flush();
    // After the last one the table has the focus again.
    EXPECT_FALSE(E->Visible());
    EXPECT_TRUE(G->Focused());
    EXPECT_EQ(Value("p1"), "s");
    EXPECT_EQ(Value("c1"), "TRUE");
    // Two entries for four controls: the check box and the button were passed without opening and
    // so report nothing.
    EXPECT_EQ(Log, (std::vector<std::string>{"EditDone 1,1 e1 EDIT zz", "EditDone 1,1 p1 PASSWORD s"}));
}

TEST_F(Controls, TabWithAdvanceAutoMovesToTheNextCell) {
    G->Navigation()->SetAdvanceAuto(true);
    G->Navigation()->SetAdvanceDirection(adLeftRight);
    // The second edit is what Tab would open without AdvanceAuto. With it the key skips the rest
    // of the cell and goes to column 2 of the same row.
    G->SetCellEx(1, 1, Ctl("EDIT", "e1", "a") + Ctl("EDIT", "e2", "b"));
    G->FocusCell(1, 1);
    Open();
    Key(G->ControlEdit(), VK_TAB, 9);
    Flush();
    EXPECT_FALSE(G->ControlEdit()->Visible());
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 1);
}

TEST_F(Controls, LeavingByFocusWritesBackOnce) {
    G->SetCellEx(1, 1, "<I>x</I> " + Ctl("EDIT", "e", "a"));
    Open();
    TControlEdit* E = G->ControlEdit();
    // Taken while the edit is open, since its place is where the click must fall after it has
    // closed.
    const TRect Box = E->BoundsRect();
    G->SetFocus();
    // Losing the focus ends the edit without a key, and the owner hears of it once, although the
    // value was not changed.
    EXPECT_EQ(Log.size(), 1u);
    // A click on the control opens it again.
    const LPARAM At = MAKELPARAM(Box.Left + 5, Box.Top + 3);
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At);
    G->Perform(WM_LBUTTONUP, 0, At);
    Flush();
    ASSERT_TRUE(E->Visible());
    EXPECT_EQ(G->ControlType(), "EDIT");
    Type(E, "typed");
    G->SetFocus();
    EXPECT_EQ(Value("e"), "typed");
    EXPECT_EQ(Log.size(), 2u);

    // The row goes away while a control is open: nothing is written, nothing breaks.
    G->SetCellEx(1, 7, Ctl("EDIT", "e", "a"));
    G->AdvanceHTMLEdit(1, 7, "");
    ASSERT_TRUE(E->Visible());
    Type(E, "lost");
    // With eight rows, row 7 is the last; a count of 7 leaves rows 0 to 6 and takes the open
    // control's cell away.
    G->SetRowCount(7);
    EXPECT_NO_THROW(G->SetFocus());
    EXPECT_FALSE(E->Visible());
    // The owner is still told that the edit ended: this third line comes from the removed row's
    // control.
    EXPECT_EQ(Log.size(), 3u);
}

TEST_F(Controls, ChecksAndButtonsOpenNoEditor) {
    // The lower-case "edit" stands among the types without an editor because type names are
    // matched with their case.
    for (const char* T : {"CHECK", "BUTTON", "RADIO", "edit"}) {
        G->SetCellEx(1, 1, Ctl(T, "x", "v"));
        TRect R = G->CellRect(1, 1);
        // Calls the entry point directly with the tag's own data, so the outcome depends on the
        // type alone and not on where a click fell.
        G->ControlEnter(G->GetCellEx(1, 1), T, "x", "v", R, 1, 1, 1);
        EXPECT_FALSE(G->ControlEdit()->Visible()) << T;
        EXPECT_FALSE(G->ControlCombo()->Visible()) << T;
        EXPECT_EQ(G->ControlType(), "") << T;
    }
}

// ---- Rich text -------------------------------------------------------------------------------

class RichText : public Controls {
protected:
    // Extends the controls fixture with more rows and a rich editor for column 2. Row growth while
    // typing is switched on here, and a test that wants it off has to say so. Finished growth is
    // logged, so the number of steps can be counted as well as the height.
    void SetUp() override {
        Controls::SetUp();
        G->SetRowCount(20);
        G->SetColWidths(1, 100);
        G->SetColWidths(2, 120);
        G->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
            if (ACol == 2) E = edRichEdit;
        };
        G->OnEndRowSize = [this](TObject*, int R) { Log.push_back("EndRowSize " + std::to_string(R)); };
        G->SizeWhileTyping()->SetHeight(true);
    }
    // Focuses the cell before showing its editor and clears the log last, so a growth caused by
    // the opening would be lost from the log. Tests that care about it check the row's height too.
    TZazIdozIvid* OpenRich(int ARow) {
        G->FocusCell(2, ARow);
        G->ShowInplaceEdit();
        Log.clear();
        return G->RichEditor();
    }
};

TEST_F(RichText, OffsetsOfTheSelection) {
    TZazIdozIvid* R = G->RichEdit();
    R->SetText("H2O x2");
    // Position 1 with length 1 is the "2" of "H2O". Lowering it replaces the raised state, as the
    // two exclude each other.
    R->SetSelStart(1);
    R->SetSelLength(1);
    EXPECT_TRUE(R->IsSelNormal());
    R->SelSuperscript();
    EXPECT_TRUE(R->IsSelSuperscript());
    EXPECT_FALSE(R->IsSelNormal());
    EXPECT_FALSE(R->IsSelSubscript());
    R->SelSubscript();
    EXPECT_TRUE(R->IsSelSubscript());
    // A selection only partly lowered is none of the three.
    R->SetSelStart(0);
    R->SetSelLength(3);
    EXPECT_FALSE(R->IsSelNormal());
    EXPECT_FALSE(R->IsSelSubscript());
    EXPECT_FALSE(R->IsSelSuperscript());
    R->SelNormal();
    EXPECT_TRUE(R->IsSelNormal());
    // The offset travels with the rich text into a cell and back.
    R->SetSelStart(5);
    // Position 5 is the "2" of "x2". Only this character is raised, so finding it raised in the
    // second editor shows that formatting travelled and not just the text.
    R->SetSelLength(1);
    R->SelSuperscript();
    G->RichToCell(3, 3, R);
    TZazIdozIvid* Back = G->RichEditor();
    G->CellToRich(3, 3, Back);
    Back->SetSelStart(5);
    Back->SetSelLength(1);
    EXPECT_TRUE(Back->IsSelSuperscript());
    EXPECT_EQ(Back->Text(), "H2O x2");
}

TEST_F(RichText, OnlyATableOwnsOne) {
    // A form is a valid window but not a grid, so it is turned away with the same exception as a
    // null owner. With a grid as owner the editor starts hidden.
    EXPECT_THROW(TZazIdozIvid(Form.get()), EInvalidCast);
    EXPECT_THROW(TZazIdozIvid(nullptr), EInvalidCast);
    TZazIdozIvid Own(G);
    EXPECT_FALSE(Own.Visible());
}

TEST_F(RichText, TypingASecondLineGrowsTheRow) {
    // Taken before the editor opens, as the height that one line must leave unchanged.
    const int Start = G->RowHeights(3);
    TZazIdozIvid* R = OpenRich(3);
    ASSERT_TRUE(R->Visible());
    EXPECT_FALSE(R->Locked());
    R->UserEdited("one");
    EXPECT_EQ(G->RowHeights(3), Start);
    R->UserEdited("one\r\ntwo");
    // The row is expected five pixels taller than the text needs and the editor four, so the
    // editor ends one pixel short of the row.
    const int H = R->ReqHeight();
    ASSERT_GT(H, Start);
    EXPECT_EQ(G->RowHeights(3), H + 5);
    EXPECT_EQ(R->Height(), H + 4);
    EXPECT_EQ(Log, std::vector<std::string>{"EndRowSize 3"});
    // The same height again is no growth; fewer lines never shrink the row.
    R->UserEdited("one\r\ntwo!");
    R->UserEdited("one");
    EXPECT_EQ(G->RowHeights(3), H + 5);
    EXPECT_EQ(Log.size(), 1u);
    R->UserEdited("one\r\ntwo\r\nthree");
    EXPECT_GT(G->RowHeights(3), H + 5);
    EXPECT_EQ(Log.size(), 2u);

    // Without SizeWhileTyping.Height the row stays.
    G->HideInplaceEdit();
    G->SizeWhileTyping()->SetHeight(false);
    R = OpenRich(4);
    R->UserEdited("a\r\nb\r\nc");
    EXPECT_EQ(G->RowHeights(4), G->DefaultRowHeight());
    EXPECT_TRUE(Log.empty());
}

TEST_F(RichText, OpeningACellOfManyLinesDoesNotGrowIt) {
    // A rich edit without a parent serves only to produce the rich text of four lines for the
    // cell.
    TRichEdit Source(nullptr);
    Source.SetText("1\r\n2\r\n3\r\n4");
    G->SetCellEx(2, 4, Source.RichText());
    // Once opened, the editor has a window for the next cell's fill too.
    OpenRich(3);
    G->HideInplaceEdit();
    // Filling the editor from the cell changes its text as typing does, but it must not count as
    // typing: the row keeps its default height although four lines need more.
    TZazIdozIvid* R = OpenRich(4);
    EXPECT_EQ(R->Text(), "1\r\n2\r\n3\r\n4");
    EXPECT_EQ(G->RowHeights(4), G->DefaultRowHeight());
    EXPECT_TRUE(Log.empty());
}

TEST_F(RichText, NoGrowthAtTheBottomEdge) {
    // The height two lines ask for, measured on a row in the middle.
    TZazIdozIvid* R = OpenRich(3);
    R->UserEdited("one\r\ntwo");
    const int H = R->ReqHeight();
    G->HideInplaceEdit();
    // Row 3 grew during the measurement and would push the rows below it down, so it is set back.
    G->SetRowHeights(3, G->DefaultRowHeight());
    // Row 4's height puts row 5 one pixel inside the limit, then on it.
    for (int Gap : {1, 0}) {
        SCOPED_TRACE(Gap);
        // With Gap 1 the two lines end one pixel above the grid's lower edge and the row may grow.
        // With Gap 0 the top plus H equals the grid's height, and growth is refused.
        const int Top = G->Height() - H - Gap;
        // Row 5 starts where row 4 ends, so changing row 4 by the distance between the wanted and
        // the present top puts row 5 exactly there. If the top is at 150 and 180 is wanted, row 4
        // gets 30 more.
        G->SetRowHeights(4, G->RowHeights(4) + Top - G->CellRect(2, 5).Top);
        G->SetRowHeights(5, G->DefaultRowHeight());
        R = OpenRich(5);
        // Checked after the editor has opened, because scrolling the cell into view would move the
        // row and make the expected result meaningless.
        ASSERT_EQ(G->CellRect(2, 5).Top, Top);
        R->UserEdited("one\r\ntwo");
        EXPECT_EQ(G->RowHeights(5), Gap ? H + 5 : G->DefaultRowHeight());
        EXPECT_EQ(Log.size(), Gap ? 1u : 0u);
        G->HideInplaceEdit();
        // Removes the text the first pass stored, so the second pass starts from an empty cell
        // again.
        G->SetCellEx(2, 5, "");
    }
}

TEST_F(RichText, UpAndDownLeaveOnlyANonWrappingCell) {
    struct Case {
        const char* Name;
        bool WordWrap;
        bool Multiline;
        Word Key;
        int Row;   // current row afterwards; 5 = stayed
    };
    // Either setting, word wrap or multi-line cells, is enough to keep Up and Down for moving
    // between lines. Only with both off does the key go to the neighbouring row, 4 or 6.
    const Case Cases[] = {
        {"wrapping, Up", true, false, VK_UP, 5},
        {"wrapping, Down", true, false, VK_DOWN, 5},
        {"multi-line cells, Up", false, true, VK_UP, 5},
        {"plain, Up", false, false, VK_UP, 4},
        {"plain, Down", false, false, VK_DOWN, 6},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->SetWordWrap(C.WordWrap);
        G->SetMultilinecells(C.Multiline);
        G->SetCellEx(2, 5, "");
        TZazIdozIvid* R = OpenRich(5);
        R->UserEdited("typed");
        R->Perform(WM_KEYDOWN, C.Key, 0);
        Flush();
        EXPECT_EQ(G->Row(), C.Row);
        if (C.Row == 5) {
            EXPECT_TRUE(R->Visible());
            EXPECT_TRUE(R->Focused());
            G->HideInplaceEdit();
        } else {
            // The focus went to the table, which stored the text.
            EXPECT_FALSE(R->Visible());
            EXPECT_TRUE(G->Focused());
        }
        // The cell holds rich text markup, so it is loaded into a separate control to compare
        // plain text. The typed word must be there both when the key left the cell and when the
        // editor was hidden by hand.
        TRichEdit Stored(nullptr);
        G->CellToRich(2, 5, &Stored);
        EXPECT_EQ(Stored.Text(), "typed");
    }
}

TEST_F(RichText, LargeOrBrokenRichTextLoadsOrRefusesCleanly) {
    // The header names code page 932, and the repeated piece mixes a raised bold group, hex and
    // Unicode characters and the malformed "\'zz". Each repetition also leaves one brace open, so
    // nesting grows along with the size up to 100 KiB.
    std::string Big = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 IPAGothic;}}";
    while (Big.size() < 100 * 1024) Big += "{\\b bold\\up4 x\\'82\\'a0\\u26481?}\\par plain \\'zz text {";
    const std::string Cases[] = {
        Big,
        Big.substr(0, Big.size() / 2),                     // cut in the middle, groups unclosed
        "{\\rtf" + std::string(100 * 1024, '\\'),          // control symbols only
        "{\\rtf1 \\u-99999999999999? \\'\\par}",           // out-of-range number, bare hex marker
        "{\\rtf1 " + std::string(50 * 1024, '{') + "x",   // deep nesting
    };
    for (const std::string& Rtf : Cases) {
        SCOPED_TRACE(Rtf.substr(0, 40));
        G->SetCellEx(2, 6, Rtf);
        // The clock covers filling the editor and storing the text again, which together must stay
        // below ten seconds.
        const auto T0 = std::chrono::steady_clock::now();
        TZazIdozIvid* R = nullptr;
        try {
            R = OpenRich(6);
        } catch (const Exception& E) {
            // Refused: then the table is still usable.
            G->HideInplaceEdit();
            continue;
        }
        ASSERT_TRUE(R->Visible());
        G->HideInplaceEdit();
        EXPECT_LT(std::chrono::steady_clock::now() - T0, std::chrono::seconds(10));
        // Closing may rewrite the cell, but it must still begin as rich text and not as plain text
        // or nothing.
        EXPECT_EQ(G->GetCellEx(2, 6).rfind("{\\rtf", 0), 0u);
        EXPECT_EQ(G->RowHeights(6), G->DefaultRowHeight());
    }
    // Still edits a plain cell afterwards.
    G->SetCellEx(2, 6, "");
    TZazIdozIvid* R = OpenRich(6);
    R->UserEdited("ok");
    G->HideInplaceEdit();
    TRichEdit Stored(nullptr);
    G->CellToRich(2, 6, &Stored);
    EXPECT_EQ(Stored.Text(), "ok");
}

// ---- Fixed cells -----------------------------------------------------------------------------

class FixedCells : public Controls {
protected:
    void SetUp() override {
        Controls::SetUp();
        G->SetColWidths(1, 60);
        G->SetCells(2, 0, "見出し");
        G->SetCells(0, 3, "3行");
        // The verdict falls on the text as it was typed, and only then may the handler replace it:
        // "fix me" is accepted and stored as "fixed", while "bad" is refused and left alone.
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            Log.push_back("CellValidate " + std::to_string(C) + "," + std::to_string(R) + " " + V);
            Valid = V != "bad";
            if (V == "fix me") V = "fixed";
        };
        G->OnEditingDone = [this](TObject*) { Log.push_back("EditingDone"); };
        // Done before OnCellChanging is attached, so this move is not reported. A later entry
        // would mean that editing a header had moved the current cell.
        G->FocusCell(1, 1);
        // Only moves the current cell would raise these.
        G->OnCellChanging = [this](TObject*, int, int, int NewRow, int NewCol, bool&) {
            Log.push_back("CellChanging " + std::to_string(NewCol) + "," + std::to_string(NewRow));
        };
        Log.clear();
    }
    // Presses and releases in the middle of the cell, so borders and sizing edges are avoided. The
    // button flag follows the press message, and a caller using the right button has to pass both
    // messages.
    void Click(int ACol, int ARow, UINT Down = WM_LBUTTONDOWN, UINT Up = WM_LBUTTONUP) {
        const TRect R = G->CellRect(ACol, ARow);
        const LPARAM At = MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        G->Perform(Down, Down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, At);
        G->Perform(Up, 0, At);
        Flush();
    }
};

TEST_F(FixedCells, HeaderEditedInPlace) {
    struct Case {
        const char* Name;
        TGridFixedCellEdit Rows, Cols;
        int Col, Row;
        UINT Down, Up;
        std::string Typed, Stored;
    };
    const Case Cases[] = {
        {"row header, left click", fceLeftClick, fceNone, 2, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, "新見出し", "新見出し"},
        {"column header, right click", fceNone, fceRightClick, 0, 3, WM_RBUTTONDOWN, WM_RBUTTONUP, "fix me", "fixed"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Both settings are written in each pass, so the one not under test is back at fceNone and
        // the editor can only come from the other.
        G->MouseActions()->SetFixedRowsEdit(C.Rows);
        G->MouseActions()->SetFixedColsEdit(C.Cols);
        const std::string Before = G->Cells(C.Col, C.Row);
        Click(C.Col, C.Row, C.Down, C.Up);
        TGridTransEdit* E = G->GridTransEdit();
        ASSERT_TRUE(E->Visible());
        EXPECT_TRUE(E->Focused());
        EXPECT_EQ(E->Text(), Before);
        TRect Cell = G->CellRect(C.Col, C.Row);
        // The editor leaves one pixel of the cell free on each side.
        InflateRect(Cell, -1, -1);
        EXPECT_EQ(E->BoundsRect(), Cell);
        // Selecting all makes the first typed character replace the old header instead of being
        // added to it.
        E->SelectAll();
        Type(E, C.Typed);
        // Enter ends nothing and never beeps.
        const unsigned Beeps = MessageBeepCount();
        Key(E, VK_RETURN, 13);
        EXPECT_EQ(MessageBeepCount(), Beeps);
        EXPECT_TRUE(E->Visible());
        EXPECT_TRUE(Log.empty());
        // Leaving by focus is what ends a header edit. Until then the log was empty, so validation
        // had not been asked.
        G->SetFocus();
        Flush();
        EXPECT_FALSE(E->Visible());
        EXPECT_EQ(G->Cells(C.Col, C.Row), C.Stored);
        // The log holds the text as typed, the cell what the handler made of it: "fix me" against
        // "fixed". No "CellChanging" line may appear between the entries, and the current cell
        // stays (1, 1).
        EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate " + std::to_string(C.Col) + "," +
                                                     std::to_string(C.Row) + " " + C.Typed,
                                                 "EditingDone"}));
        EXPECT_EQ(G->Col(), 1);
        EXPECT_EQ(G->Row(), 1);
        Log.clear();
    }
}

TEST_F(FixedCells, RefusedValueKeepsTheEditorAndTheCurrentCell) {
    G->MouseActions()->SetFixedRowsEdit(fceLeftClick);
    Click(2, 0);
    TGridTransEdit* E = G->GridTransEdit();
    ASSERT_TRUE(E->Visible());
    E->SelectAll();
    Type(E, "bad");
    // The focus leaves: the refusal must not try to make the header current.
    EXPECT_NO_THROW(G->SetFocus());
    EXPECT_NO_THROW(Flush());
    // The refusal brings the editor back with its focus and with "bad" still in it for correction,
    // while the cell keeps its old header.
    EXPECT_TRUE(E->Visible());
    EXPECT_TRUE(E->Focused());
    EXPECT_EQ(E->Text(), "bad");
    EXPECT_EQ(G->Cells(2, 0), "見出し");
    EXPECT_EQ(G->Col(), 1);
    EXPECT_EQ(G->Row(), 1);
    EXPECT_EQ(Log, std::vector<std::string>{"CellValidate 2,0 bad"});

    // A click on another header while it is refused asks once only and opens nothing there.
    Log.clear();
    G->SetCells(3, 0, "other");
    // The click takes the focus away again, so the refused text is put to validation once more. A
    // second question from the same click would make two log lines, and EditCol still being 2
    // shows that the editor did not move to the clicked header.
    EXPECT_NO_THROW(Click(3, 0));
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_TRUE(E->Visible());
    EXPECT_EQ(E->EditCol(), 2);
    EXPECT_TRUE(E->Focused());

    // Then a good value goes in.
    Log.clear();
    // Typing goes on in the same editor without reopening it, and an accepted value then ends the
    // edit normally.
    E->SelectAll();
    Type(E, "good");
    G->SetFocus();
    Flush();
    EXPECT_FALSE(E->Visible());
    EXPECT_EQ(G->Cells(2, 0), "good");
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,0 good", "EditingDone"}));
}

}  // namespace rez_grid_controls_test
