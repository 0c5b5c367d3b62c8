// The table's in-place text editor: characters by kind, the edit limit,
// Enter and Escape, lookup completion, the clipboard and the focus.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "GridEditors.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Windows.h"

namespace grid_editors_text_test {

namespace {

// The using declarations make FEditCached and FSuppressEditChange public, so a test can read and
// set the grid's inner state directly.
class TTextGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FEditCached;
    using TRezUzevirOraz::FSuppressEditChange;
    // One entry for each EditProgress call, as text@position: typing "ab" leaves "a@1" and "ab@2".
    // The ending " out" marks a point with a negative X. The inherited EditProgress is not called.
    std::vector<std::string> Progress;
    void EditProgress(const std::string& Text, TPoint Pt, int Pos) override {
        Progress.push_back(Text + "@" + std::to_string(Pos) + (Pt.X < 0 ? " out" : ""));
    }
};

std::string At(int C, int R) { return std::to_string(C) + "," + std::to_string(R); }

// Both cases of a letter share one virtual key, so 'a' and 'A' give the same code; the character
// itself travels only in WM_CHAR.
WPARAM VirtualKeyOf(wchar_t Ch) {
    if (Ch >= 'a' && Ch <= 'z') return WPARAM(Ch - 'a' + 'A');
    if ((Ch >= 'A' && Ch <= 'Z') || (Ch >= '0' && Ch <= '9')) return WPARAM(Ch);
    if (Ch == 8) return VK_BACK;
    if (Ch == 13) return VK_RETURN;
    if (Ch == 27) return VK_ESCAPE;
    return 0xBD;   // some key of the main block
}

// A 5 x 8 table with one fixed column and row on a shown form; the owner
// gives the editor kinds of Kinds (column -> kind), edNormal elsewhere.
class TextEditor : public TShownTable<TTextGrid, TNullWindowPeer> {
protected:
    // The base SetUp has to run first, since the rest already uses G and Form. Focus is set only
    // after the form is shown, because a window that is not visible cannot take it.
    void SetUp() override {
        TShownTable::SetUp();
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        G->SetOptions(G->Options() << goEditing);
        G->Navigation()->SetAdvanceOnEnter(true);
        // Kinds is looked up at each call, not copied, so a test may change a column's kind
        // between two edits. A column without an entry leaves E as the grid passed it.
        G->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (auto It = Kinds.find(ACol); It != Kinds.end()) E = It->second;
        };
        // The value is logged before it is judged, so refused values show up in Log too. Only a
        // value exactly equal to Refused is turned down.
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            Log.push_back("CellValidate " + At(C, R) + " " + V);
            Valid = V != Refused;
        };
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(420, 10, 100, 20);
        Form->Show();
        G->SetFocus();
        // The clipboard is shared by the tests, so text left by an earlier one must not be there
        // to paste.
        Clipboard().Clear();
    }
    // Opens the editor on a cell. The kind is stored before ShowInplaceEdit so that
    // OnGetEditorType can find it, and it stays in Kinds for that column until the next Open
    // there. The checks are EXPECTs, since an ASSERT cannot be used in a function that returns a
    // value; the result can therefore be null.
    TVirIvidaziDuzi* Open(int C, int R, TEditorType Kind = edNormal, const std::string& Text = "") {
        Kinds[C] = Kind;
        G->SetCells(C, R, Text);
        G->FocusCell(C, R);
        G->ShowInplaceEdit();
        auto* E = dynamic_cast<TVirIvidaziDuzi*>(G->InplaceEditor());
        EXPECT_NE(E, nullptr);
        if (E) EXPECT_TRUE(E->Visible());
        // Moving to the cell may itself validate something; clearing here leaves only what the
        // test causes afterwards.
        Log.clear();
        return E;
    }
    // The messages go straight to the control without a message loop, so nothing turns the key
    // down into a character and WM_CHAR has to be sent by hand.
    void Press(TWinControl* E, wchar_t Ch) {
        const WPARAM VK = VirtualKeyOf(Ch);
        E->Perform(WM_KEYDOWN, VK, 0);
        E->Perform(WM_CHAR, WPARAM(Ch), 0);
        E->Perform(WM_KEYUP, VK, 0);
    }
    // The text is decoded from UTF-8 first, so "日本語" is three key presses and not nine. Each
    // character must fit in one wchar_t.
    void Type(TWinControl* E, const std::string& S) {
        for (char32_t C : Utf8ToUtf32(S)) Press(E, wchar_t(C));
    }
    // For keys that are tested without a character, such as Delete; no WM_CHAR follows the key
    // down.
    void KeyDown(TWinControl* E, Word VK) {
        E->Perform(WM_KEYDOWN, VK, 0);
        E->Perform(WM_KEYUP, VK, 0);
    }

    std::map<int, TEditorType> Kinds;
    // A value that no test here enters, so every value is accepted until a test sets another one.
    std::string Refused = "\x01";
    std::vector<std::string> Log;
    TEdit* Other = nullptr;   // owned by the form
};

}  // namespace

// ---- Characters by kind ---------------------------------------------------------------------

TEST_F(TextEditor, CharactersByKind) {
    // SelStart and SelLength are the selection before the key; Beeps is how many beeps that single
    // key may cause.
    struct Case {
        TEditorType Kind;
        std::string Text;
        int SelStart, SelLength;
        wchar_t Key;
        std::string After;
        unsigned Beeps;
    };
    // The whole-number kinds beep at a character they refuse, while edFloat drops separators and
    // letters silently and beeps only at a misplaced minus. The float rows expect '.' as the
    // decimal and ',' as the thousands separator in the format settings, which this test does not
    // set itself.
    const std::vector<Case> Cases{
        {edNumeric, "12", 1, 0, L'-', "12", 1},   // between the digits
        {edNumeric, "12", 0, 0, L'-', "-12", 0},
        {edNumeric, "-12", 0, 0, L'-', "-12", 1},   // a second minus
        {edNumeric, "12", 2, 0, L'a', "12", 1},
        {edNumeric, "12", 2, 0, L'7', "127", 0},
        {edNumeric, "12", 2, 0, 8, "1", 0},
        {edPositiveNumeric, "12", 0, 0, L'-', "12", 1},
        {edPositiveNumeric, "12", 2, 0, L'3', "123", 0},
        {edFloat, "1.5", 3, 0, L'.', "1.5", 0},    // a second separator is dropped
        {edFloat, "1.5", 0, 3, L'.', ".", 0},      // all selected: it replaces the text
        {edFloat, "1.5", 3, 0, L',', "1.5", 0},    // the thousands separator never
        {edFloat, "1.5", 3, 0, L'x', "1.5", 0},    // silently
        {edFloat, "1.5", 0, 0, L'-', "-1.5", 0},
        {edFloat, "-1.5", 2, 0, L'-', "-1.5", 1},
        {edFloat, "-1.5", 0, 1, L'-', "-1.5", 0},   // the selected minus typed over
        {edUpperCase, "ab", 2, 0, L'c', "abC", 0},
        {edCapital, "", 0, 0, L'q', "Q", 0},
        {edLowerCase, "AB", 2, 0, L'C', "ABc", 0},
        {edNormal, "ab", 2, 0, L'!', "ab!", 0},
        {edPassword, "", 0, 0, L'x', "x", 0},
    };
    for (const Case& C : Cases) {
        TVirIvidaziDuzi* E = Open(2, 3, C.Kind, C.Text);
        ASSERT_NE(E, nullptr);
        ASSERT_EQ(E->Text(), C.Text);
        // EM_SETSEL takes a start and an end, not a length: start 0 with length 3 selects all of
        // "1.5", and a length of 0 only places the caret.
        E->Perform(EM_SETSEL, WPARAM(C.SelStart), LPARAM(C.SelStart + C.SelLength));
        // The beep counter runs on across cases, so each case compares the difference.
        const unsigned Before = MessageBeepCount();
        E->Perform(WM_CHAR, WPARAM(C.Key), 0);
        const std::string Name = std::to_string(C.Kind) + " \"" + C.Text + "\" " + std::to_string(int(C.Key));
        EXPECT_EQ(E->Text(), C.After) << Name;
        EXPECT_EQ(MessageBeepCount() - Before, C.Beeps) << Name;
        // The next case reuses the same cell with another kind, so this edit has to end before
        // Open starts a new one.
        G->HideInplaceEdit();
    }
}

// Mixed case raises the first letter, the letter after "Mc" and the letter after a hyphen. The
// caret must still be at 14, the end of the text, although letters were changed while typing.
TEST_F(TextEditor, MixedCaseAndTheKeypadSeparator) {
    TVirIvidaziDuzi* E = Open(2, 3, edMixedCase);
    Type(E, "mcdonald-smith");
    EXPECT_EQ(E->Text(), "McDonald-Smith");
    EXPECT_EQ(E->SelStart(), 14);
    G->HideInplaceEdit();

    // A comma locale: the keypad's '.' types the decimal separator.
    TFormatSettings& F = FormatSettings();
    // FormatSettings() is shared by the whole program, so both separators are saved here and put
    // back at the end. The checks in between are EXPECTs, which do not leave the test early and
    // skip that.
    const char Dec = F.DecimalSeparator, Thou = F.ThousandSeparator;
    F.DecimalSeparator = ',';
    F.ThousandSeparator = '.';
    G->SetExcelStyleDecimalSeparator(true);
    E = Open(2, 4, edFloat, "1");
    E->SetSelStart(1);
    // The flag in the last parameter is what tells the keypad's key from the main block's; the
    // character is '.' both times.
    E->Perform(WM_CHAR, '.', KeypadKeyFlag);
    EXPECT_EQ(E->Text(), "1,");
    E->Perform(WM_CHAR, '.', 0);   // the main block's '.' is the thousands separator here
    EXPECT_EQ(E->Text(), "1,");
    F.DecimalSeparator = Dec;
    F.ThousandSeparator = Thou;
}

// ---- Limit and paste ------------------------------------------------------------------------

TEST_F(TextEditor, EditLimitCountsCharacters) {
    // Without word wrap a long text is laid out as one line.
    G->SetWordWrap(false);
    // The second limit lies above 32767, the largest signed 16-bit number. The text starts three
    // characters short of the limit, empty for 3 and 39997 letters for 40000, so the same three
    // characters fill it in both passes.
    for (int Limit : {3, 40000}) {
        G->SetMaxEditLength(Limit);
        G->HideInplaceEdit();
        // InplaceEditor() can still be null in the first pass, when no edit has been opened yet.
        if (G->InplaceEditor()) G->InplaceEditor()->RecreateWnd();   // the limit is read as the window is made
        TVirIvidaziDuzi* E = Open(2, 3, edNormal, std::string(std::size_t(Limit - 3), 'x'));
        ASSERT_EQ(E->EditLimit(), Limit);
        E->SetSelStart(Limit - 3);
        const unsigned Before = MessageBeepCount();
        Type(E, "日本語");
        // Characters are counted, not bytes: with a limit of 3 the text holds nine bytes of UTF-8
        // here.
        EXPECT_EQ(Utf8Length(E->Text()), std::size_t(Limit)) << Limit;
        Press(E, L'z');   // one too many: dropped without a word
        EXPECT_EQ(Utf8Length(E->Text()), std::size_t(Limit)) << Limit;
        EXPECT_EQ(MessageBeepCount(), Before);
        Press(E, 8);
        // Backspace must take away one whole character. Each of these takes three bytes, so the
        // last six bytes are the two that remain.
        EXPECT_EQ(E->Text().substr(E->Text().size() - 6), "日本") << Limit;
        // Full again: a paste of two characters does not fit.
        Press(E, L'q');
        Clipboard().SetAsText("ab");
        E->Perform(WM_PASTE, 0, 0);
        // Seven bytes are two characters of three bytes and the one-byte 'q', so nothing of the
        // paste got in.
        EXPECT_EQ(E->Text().substr(E->Text().size() - 7), "日本q") << Limit;
        // The cell is written along with each change in the editor, not only when the edit ends.
        EXPECT_EQ(G->Cells(2, 3), E->Text()) << Limit;
    }
}

// A paste is taken whole or not at all: one that breaks the kind or the limit leaves the old text
// instead of inserting a part. A limit of 0 means no limit.
TEST_F(TextEditor, PasteChecksAndBadInput) {
    struct Case {
        const char* Name;
        TEditorType Kind;
        int Limit;
        std::string Text;     // caret at its end
        std::string Pasted;
        std::string After;
    };
    const std::string Mega(1 << 20, 'm');
    // Pasting is not always as strict as typing: "-5" goes into a positive kind whose minus key is
    // refused. The NUL case passes its length, or the string would end at the NUL. A lone 0xC3 is
    // an unfinished UTF-8 sequence, so even the good "b" before it is dropped. "a日本語" is four
    // characters in ten bytes and fits the limit of 4.
    const std::vector<Case> Cases{
        {"a negative number into a positive kind", edPositiveNumeric, 0, "", "-5", "-5"},
        {"letters into a number", edNumeric, 0, "1", "abc", "1"},
        {"a float into a float", edFloat, 0, "1", ".25", "1.25"},
        {"a float into a whole number", edNumeric, 0, "1", ".25", "1"},
        {"upper case", edUpperCase, 0, "A", "bc", "ABC"},
        {"mixed case", edMixedCase, 0, "", "john smith", "John Smith"},
        {"capital keeps the text", edCapital, 0, "", "bc", "bc"},
        {"text up to a NUL", edNormal, 0, "a", std::string("b\0c", 3), "ab"},
        {"bytes that are no text", edNormal, 0, "a", "b\xC3", "a"},
        {"a megabyte without a limit", edNormal, 0, "", Mega, Mega},
        {"a megabyte over the limit", edNormal, 100, "", Mega, ""},
        {"characters, not bytes, count", edNormal, 4, "a", "日本語", "a日本語"},
    };
    for (const Case& C : Cases) {
        G->SetMaxEditLength(C.Limit);
        // An editor window left from the case before still has the old limit, so it is closed and
        // made again before the next Open.
        if (G->InplaceEditor()) {
            G->HideInplaceEdit();
            G->InplaceEditor()->RecreateWnd();
        }
        TVirIvidaziDuzi* E = Open(2, 3, C.Kind, C.Text);
        E->SetSelStart(int(Utf8Length(C.Text)));
        // The raw bytes are put there as CF_TEXT, so the NUL and the broken UTF-8 reach the
        // clipboard exactly as written.
        Clipboard().SetAsBytes(CF_TEXT, std::vector<Byte>(C.Pasted.begin(), C.Pasted.end()));
        E->Perform(WM_PASTE, 0, 0);
        EXPECT_EQ(E->Text(), C.After) << C.Name;
        EXPECT_EQ(G->Cells(2, 3), C.After) << C.Name;
        G->HideInplaceEdit();
    }
}

TEST_F(TextEditor, PasteReplacesTheSelectionAndAsksTheOwner) {
    TVirIvidaziDuzi* E = Open(2, 3, edNormal, "hello world");
    std::vector<std::string> Asked;
    // The sender is the editor, not the grid. The handler leaves its flag alone and the paste goes
    // on, so the flag arrives as true.
    G->OnClipboardPaste = [&](TObject* Sender, bool&) { Asked.push_back(Sender == E ? "paste editor" : "paste ?"); };
    // V is passed by reference, and what the handler leaves in it is inserted: "you" on the
    // clipboard becomes "there" in the cell.
    G->OnClipboardBeforePasteCell = [&](TObject*, int C, int R, std::string& V, bool&) {
        Asked.push_back("cell " + At(C, R) + " " + V);
        V = "there";
    };
    Clipboard().SetAsText("you");
    // Characters 6 up to 11 are "world". The pasted text replaces them and is left selected.
    E->Perform(EM_SETSEL, 6, 11);
    E->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(E->Text(), "hello there");
    EXPECT_EQ(E->SelText(), "there");
    EXPECT_EQ(Asked, (std::vector<std::string>{"paste editor", "cell 2,3 you"}));
    // The handler for the cell is still installed and would supply "there" again, so unchanged
    // text shows that a refused paste stops before it.
    G->OnClipboardPaste = [](TObject*, bool& Allow) { Allow = false; };
    E->SetSelStart(0);
    E->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(E->Text(), "hello there");

    // Copy and cut go through the owner's word too.
    bool AllowCopy = false;
    // AllowCopy is captured by reference, so this one handler refuses the first copy, which leaves
    // "you" on the clipboard, and allows the second.
    G->OnClipboardCopy = [&](TObject*, bool& Allow) { Allow = AllowCopy; };
    G->OnClipboardCut = [](TObject*, bool& Allow) { Allow = false; };
    E->Perform(EM_SETSEL, 0, 5);
    E->Perform(WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard().AsText(), "you");
    AllowCopy = true;
    E->Perform(WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard().AsText(), "hello");
    E->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(E->Text(), "hello there");
}

// ---- Enter, Escape and the cell ------------------------------------------------------------

TEST_F(TextEditor, EnterValidatesAndAdvancesOrStaysOnARefusal) {
    TVirIvidaziDuzi* E = Open(2, 3, edNumeric, "5");
    E->SelectAll();
    Type(E, "42");
    // Set only after "42" is typed, just before Enter. The single log entry below shows that
    // typing does not validate; Enter does, once.
    Refused = "42";
    Press(E, 13);
    EXPECT_EQ(At(G->Col(), G->Row()), "2,3");
    EXPECT_TRUE(E->Visible());
    // A refusal puts back the text the edit was opened with, in the editor and in the cell, and
    // the editor stays open where it is.
    EXPECT_EQ(E->Text(), "5");
    EXPECT_EQ(G->Cells(2, 3), "5");
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,3 42"}));

    // The same editor takes a second try. Once "43" is accepted, Enter moves on one column, from
    // 2,3 to 3,3, because SetUp turned AdvanceOnEnter on.
    E->SelectAll();
    Type(E, "43");
    Press(E, 13);
    EXPECT_EQ(G->Cells(2, 3), "43");
    EXPECT_EQ(At(G->Col(), G->Row()), "3,3");
}

TEST_F(TextEditor, EscapePutsBackTheTextAndCloses) {
    TVirIvidaziDuzi* E = Open(2, 3, edNormal, "before");
    E->SetSelStart(6);
    Type(E, "xyz");
    // The cell already holds the typed text at this point, so Escape has to restore the old value
    // and not merely close the editor.
    EXPECT_EQ(G->Cells(2, 3), "beforexyz");
    KeyDown(E, VK_ESCAPE);
    EXPECT_EQ(G->Cells(2, 3), "before");
    EXPECT_FALSE(E->Visible());
    EXPECT_FALSE(G->EditControlShown());
}

TEST_F(TextEditor, ChangesAreToldUnlessSuppressed) {
    std::vector<std::string> Changes;
    // Installed before Open, so the expected list also shows that opening an edit does not count
    // as a change.
    G->OnEditChange = [&](TObject*, int C, int R, const std::string& V) { Changes.push_back(At(C, R) + " " + V); };
    TVirIvidaziDuzi* E = Open(2, 3, edNormal, "");
    Type(E, "ab");
    // The flag silences both OnEditChange and EditProgress: "quiet" appears in neither list.
    G->FSuppressEditChange = true;
    E->SetText("quiet");
    G->FSuppressEditChange = false;
    EXPECT_EQ(Changes, (std::vector<std::string>{"2,3 a", "2,3 ab"}));
    EXPECT_EQ(G->Progress, (std::vector<std::string>{"a@1", "ab@2"}));
}

TEST_F(TextEditor, FocusLeavingForAnotherControlValidatesAndEndsTheEdit) {
    // With the history on, an accepted text joins the lookup items, which is why "kept" is found
    // at index 0 later.
    G->SetLookupHistory(true);
    TVirIvidaziDuzi* E = Open(2, 3, edNormal, "old");
    E->SelectAll();
    Type(E, "kept");
    // Drops the entries made by typing, so that the last one left comes from the focus moving
    // away.
    G->Progress.clear();
    int Done = 0;
    G->OnEditingDone = [&](TObject*) { ++Done; };
    // This one call must validate, store the text, close the editor and report OnEditingDone
    // exactly once.
    Other->SetFocus();
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,3 kept"}));
    EXPECT_EQ(G->Cells(2, 3), "kept");
    EXPECT_FALSE(E->Visible());
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_FALSE(G->FEditCached);
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(G->LookupItems()->IndexOf("kept"), 0);
    ASSERT_FALSE(G->Progress.empty());
    EXPECT_EQ(G->Progress.back().substr(G->Progress.back().size() - 4), " out");
}

// ---- Lookup --------------------------------------------------------------------------------

TEST_F(TextEditor, LookupCompletesWithTheTailSelected) {
    G->SetLookup(true);
    const std::string Long = "L" + std::string(399, 'o');
    for (const std::string& S : {std::string("Apple"), std::string("Apricot"), Long}) G->LookupItems()->Add(S);
    TVirIvidaziDuzi* E = Open(2, 3);
    // "ap" fits both Apple and Apricot, and the first item in the list wins. The typed letters
    // keep their case and only the tail comes from the item, hence "apple". The tail is selected,
    // so the next key replaces it: "ap" and "r" give "apr", which fits only Apricot.
    Type(E, "ap");
    EXPECT_EQ(E->Text(), "apple");
    EXPECT_EQ(E->SelStart(), 2);
    EXPECT_EQ(E->SelText(), "ple");
    Type(E, "r");   // typed over the tail
    EXPECT_EQ(E->Text(), "apricot");
    EXPECT_EQ(E->SelText(), "icot");

    // Backspace and Delete never complete.
    E->SetText("ap");
    E->SetSelStart(2);
    // "a" alone would fit Apple, but completing here would bring back what the user has just
    // deleted.
    Press(E, 8);
    EXPECT_EQ(E->Text(), "a");
    KeyDown(E, VK_DELETE);
    EXPECT_EQ(E->Text(), "a");

    // A long item completes whole; case matters when asked.
    E->SetText("");
    Type(E, "l");
    EXPECT_EQ(Utf8Length(E->Text()), 400u);
    // The first letter is the typed 'l' while the item has 'L', so only the other 399 are
    // compared.
    EXPECT_EQ(E->Text().substr(1), Long.substr(1));
    G->SetLookupCaseSensitive(true);
    E->SetText("");
    Type(E, "a");
    EXPECT_EQ(E->Text(), "a");
}

// ---- Window ---------------------------------------------------------------------------------

TEST_F(TextEditor, PlacedOverTheCellWithItsStyles) {
    TVirIvidaziDuzi* E = Open(2, 3, edNormal, "x");
    const TRect R = G->CellRect(2, 3);
    EXPECT_EQ(E->Left(), R.Left);
    EXPECT_EQ(E->Top(), R.Top);
    EXPECT_EQ(E->Width(), R.Width() - 1);
    EXPECT_EQ(E->Height(), R.Height() - 1);
    // The text is inset by two pixels at the left, top and right, but reaches down to the bottom
    // edge.
    EXPECT_EQ(E->FormattingRect(), (TRect{2, 2, E->Width() - 2, E->Height()}));
    // ES_WANTRETURN lets a multiline edit control receive Enter instead of the dialog's default
    // button.
    EXPECT_TRUE(E->WindowStyle() & ES_WANTRETURN);
    EXPECT_FALSE(E->WindowStyle() & ES_RIGHT);
    EXPECT_EQ(E->PasswordChar(), '\0');
    G->HideInplaceEdit();

    G->SetAlignments(3, 3, taRightJustify);
    E = Open(3, 3, edNormal, "9");
    EXPECT_TRUE(E->VAlign());
    EXPECT_TRUE(E->WindowStyle() & ES_RIGHT);
    G->HideInplaceEdit();

    G->SetPasswordChar('#');
    E = Open(4, 3, edPassword, "secret");
    EXPECT_TRUE(E->WindowStyle() & ES_PASSWORD);
    // Windows masks text only in single-line edit controls, so a password cell has to give up the
    // multiline style.
    EXPECT_FALSE(E->WindowStyle() & ES_MULTILINE);
    EXPECT_EQ(E->PasswordChar(), '#');
    G->HideInplaceEdit();
    E = Open(2, 4, edNormal, "plain");   // no stars left from the password cell
    EXPECT_FALSE(E->WindowStyle() & ES_PASSWORD);
    EXPECT_EQ(E->PasswordChar(), '\0');
}

// The editor wraps only where the cell shows more than one line: in a cell
// of one line a long text wrapped would leave only the caret's line in
// sight. The style follows the cell the editor moves to.
TEST_F(TextEditor, WrapsOnlyWhereTheCellShowsSeveralLines) {
    const int Line = FontTextMeasurer().LineHeight(*G->Font());
    // A row counts as two lines high from twice the line height plus 3: with lines of 13 pixels,
    // 29 wraps and 28 does not. Multiline cells or growing rows wrap at any height, and without
    // word wrap even three lines do not.
    const struct {
        const char* Name;
        bool WordWrap, Multiline, GrowWhileTyping;
        int RowHeight;   // 0: the default
        bool Wraps;
    } Cases[] = {
        {"one line", true, false, false, 0, false},
        {"two lines", true, false, false, 2 * Line + 3, true},
        {"short of two lines", true, false, false, 2 * Line + 2, false},
        {"cells of several lines", true, true, false, 0, true},
        {"rows growing while typing", true, false, true, 0, true},
        {"no word wrap", false, false, false, 3 * Line, false},
    };
    for (const auto& C : Cases) {
        G->SetWordWrap(C.WordWrap);
        G->SetMultilinecells(C.Multiline);
        G->SizeWhileTyping()->SetHeight(C.GrowWhileTyping);
        // Each case sets the height, the default included, so none inherits the row of the case
        // before.
        G->SetRowHeights(3, C.RowHeight ? C.RowHeight : G->DefaultRowHeight());
        TVirIvidaziDuzi* E = Open(2, 3, edNormal, "ウォークインクローゼット");
        // A multiline edit control wraps exactly when it lacks ES_AUTOHSCROLL.
        EXPECT_EQ(!(E->WindowStyle() & ES_AUTOHSCROLL), C.Wraps) << C.Name;
        EXPECT_TRUE(E->WindowStyle() & ES_MULTILINE) << C.Name;
        // Straight on to a cell of one line.
        G->SetRowHeights(4, G->DefaultRowHeight());
        // The editor is not hidden first, so the style has to change on the move itself: the "two
        // lines" case wraps in row 3 and must not in row 4.
        G->FocusCell(2, 4);
        G->ShowInplaceEdit();
        EXPECT_EQ(!(E->WindowStyle() & ES_AUTOHSCROLL), C.WordWrap && (C.Multiline || C.GrowWhileTyping)) << C.Name;
        G->HideInplaceEdit();
    }
}

}  // namespace grid_editors_text_test
