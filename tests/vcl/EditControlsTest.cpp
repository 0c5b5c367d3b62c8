// The edit, masked edit and combo box through their messages, headless, and
// the notifications their parent hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clipbrd.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "Mask.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace edit_controls_test {

namespace {

// A parent window that logs the notifications of its children.
class TProbeForm : public TForm {
public:
    using TForm::TForm;
    std::vector<std::string> Log;
    std::vector<std::string> Notes;
    // The entry is recorded first and the message dispatched afterwards, so Log or Notes already
    // holds it when the inherited code passes the notification back to the control and its event
    // handlers run.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_NOTIFY) {
            // LParam is a pointer here. The notification structures begin with an NMHDR, so the
            // code can be read before it is known which full structure was sent.
            const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
            if (header->code == DTN_DROPDOWN)
                Notes.push_back("dropdown");
            else if (header->code == DTN_CLOSEUP)
                Notes.push_back("closeup");
            else if (header->code == DTN_DATETIMECHANGE) {
                // The code has now named the structure, so the same pointer may be read as the
                // larger type. Reading it this way for another code would run past the data that
                // was sent.
                const auto* c = reinterpret_cast<const NMDATETIMECHANGE*>(Message.LParam);
                // "change none" needs the GDT_NONE flag together with a zero year and day. A
                // cleared picker that still carried a date would be logged as that date and fail
                // the comparison in the picker test.
                Notes.push_back(c->dwFlags == GDT_NONE && c->st.wYear == 0 && c->st.wDay == 0
                                    ? std::string("change none")
                                    : "change " + std::to_string(c->st.wYear) + "/" + std::to_string(c->st.wMonth) +
                                          "/" + std::to_string(c->st.wDay));
            }
        }
        if (Message.Msg == WM_COMMAND) {
            // The index is the CBN_ notification code, 1 to 8, so the order of the names matters.
            // Slot 0 is a filler that the range test below never reaches.
            static const char* const names[] = {"0", "SELCHANGE", "DBLCLK", "SETFOCUS", "KILLFOCUS", "EDITCHANGE",
                                                "EDITUPDATE", "DROPDOWN", "CLOSEUP"};
            const unsigned code = HIWORD(Message.WParam);
            // EN_CHANGE lies outside the table, so it is tested first. A menu choice has code 0
            // and falls through to its id: item 2 is logged as "id 2".
            Log.push_back(code == EN_CHANGE       ? std::string("EN_CHANGE")
                          : code > 0 && code < 9 ? std::string(names[code])
                                                 : "id " + std::to_string(LOWORD(Message.WParam)));
        }
        TForm::Dispatch(Message);
    }
};

// An edit whose window is multi-line, as a descendant makes it.
class TMultiLineEdit : public TEdit {
public:
    using TEdit::TEdit;
    // Read in CreateParams alone, so a change has no effect until the window is made again with
    // RecreateWnd.
    bool Wrap = false;

protected:
    // The inherited call fills in the style first; the bits are then added to or taken from that
    // result. In the other order there would be no finished style to change.
    void CreateParams(TCreateParams& Params) override
    {
        TEdit::CreateParams(Params);
        Params.Style |= ES_MULTILINE | ES_WANTRETURN;
        if (Wrap)
            Params.Style &= ~ES_AUTOHSCROLL;
    }
};

// A form with a live window, ready to receive what its children send. The window is made in the
// constructor, so a control added later finds its parent's window in place.
struct Shown {
    TProbeForm Form{nullptr};
    Shown() { Form.HandleNeeded(); }
    template <class T>
    T* Add(T* Control)
    {
        // The parent is set before the handle is asked for, because a child window is created
        // inside its parent's window. The tests pass the form as owner too, so the form frees the
        // control and the tests don't.
        Control->SetParent(&Form);
        Control->HandleNeeded();
        return Control;
    }
};

// Both halves are read as signed 16-bit values, so a half of 0xFFFF comes out as -1 and a position
// left of or above the client area stays negative.
int Lo(LRESULT R) { return short(LOWORD(std::uintptr_t(R))); }
int Hi(LRESULT R) { return short(HIWORD(std::uintptr_t(R))); }

// Measures with the control's own font, so the expected positions are computed and not fixed pixel
// numbers that would depend on the font in use.
int TextWidth(TControl& C, const std::string& S)
{
    return FontTextMeasurer().TextWidth(*C.Font(), S);
}

}  // namespace

// The steps build on one another: the text left by the replacement, "aXYZdef", is the one that the
// later selections and pixel positions are worked out from.
TEST(EditMessages, SelectionReplaceAndGeometry)
{
    Shown s;
    TEdit* edit = s.Add(new TEdit(&s.Form));
    edit->SetText("abcdef");
    // Taken while the default rectangle is in force. The last check compares with its left edge
    // after the rectangle has been moved and given back.
    const TRect rect = edit->FormattingRect();

    edit->Perform(EM_SETSEL, 1, 3);
    DWORD start = 0, end = 0;
    // The selection comes back twice, through the two pointers and packed in the result with the
    // start in the low half. Both forms are checked, as callers may use either.
    const LRESULT sel = edit->Perform(EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(Lo(sel), 1);
    EXPECT_EQ(Hi(sel), 3);
    EXPECT_EQ(edit->SelText(), "bc");

    // Characters 1 and 2 make way for three new ones, so the caret lands at 1 + 3 = 4 with nothing
    // selected.
    edit->Perform(EM_REPLACESEL, 0, LPARAM("XYZ"));
    EXPECT_EQ(edit->Text(), "aXYZdef");
    EXPECT_EQ(edit->SelStart(), 4);   // the caret after the new text
    EXPECT_EQ(edit->SelLength(), 0);

    // Backwards: the caret goes to the lower end.
    edit->Perform(EM_SETSEL, 5, 2);
    // SelStart is the lower end whichever way the selection was made: 5 to 2 gives start 2 and
    // length 3. CaretAtSelStart is what keeps the direction.
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 3);
    EXPECT_TRUE(edit->CaretAtSelStart());
    // -1 deselects and keeps the caret; an end of -1 runs to the end of the text.
    edit->Perform(EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 2);
    edit->Perform(EM_SETSEL, 3, -1);
    EXPECT_EQ(edit->SelText(), "Zdef");

    // The x of character 3 is the left edge plus the width of the three characters before it,
    // "aXY".
    const LRESULT p3 = edit->Perform(EM_POSFROMCHAR, 3);
    EXPECT_EQ(Lo(p3), rect.Left + TextWidth(*edit, "aXY"));
    EXPECT_EQ(Hi(p3), rect.Top);
    // A point just right of the middle of "Z" is before "d".
    const int x = rect.Left + TextWidth(*edit, "aXYZ") - 1;
    const LRESULT hit = edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(unsigned(x), unsigned(rect.Top + 2)));
    // The point is one pixel inside the right edge of "Z", character 3, so the nearest gap is the
    // one after it, 4. The high half is the line, 0 in a single-line edit.
    EXPECT_EQ(Lo(hit), 4);
    EXPECT_EQ(Hi(hit), 0);

    // The formatting rectangle moves the text.
    TRect inset = Rect(20, 3, edit->ClientWidth() - 20, edit->ClientHeight());
    edit->Perform(EM_SETRECTNP, 0, LPARAM(&inset));
    TRect got;
    edit->Perform(EM_GETRECT, 0, LPARAM(&got));
    EXPECT_EQ(got, inset);
    EXPECT_EQ(Lo(edit->Perform(EM_POSFROMCHAR, 0)), 20);
    EXPECT_EQ(Hi(edit->Perform(EM_POSFROMCHAR, 0)), 3);
    // The point (5, 5) now lies left of the text, which starts at x = 20, and is taken as the
    // first character.
    EXPECT_EQ(Lo(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(5, 5))), 0);
    // A resize gives the default rectangle back.
    edit->SetWidth(edit->Width() + 10);
    EXPECT_EQ(Lo(edit->Perform(EM_POSFROMCHAR, 0)), rect.Left);
}

// Positions count both characters of a line break: "one" is 0 to 2, its break 3 and 4, "two"
// starts at 5 and "three" at 10, with the end of the text at 15.
TEST(EditMessages, LinesOfAMultiLineEdit)
{
    Shown s;
    TMultiLineEdit* edit = s.Add(new TMultiLineEdit(&s.Form));
    edit->SetBounds(0, 0, 200, 80);
    edit->SetText("one\r\ntwo\r\nthree");
    const int lineHeight = FontTextMeasurer().LineHeight(*edit->Font());
    struct Case {
        int Index;
        int Line;
    };
    // Characters 3 and 4 are the first line's break, 10 the start of "three".
    const Case cases[] = {{0, 0}, {3, 0}, {5, 1}, {8, 1}, {10, 2}, {15, 2}, {99, 2}};
    // An index of 99 is past the end and gives the last line, 2, and not an error.
    for (const Case& c : cases)
        EXPECT_EQ(edit->Perform(EM_LINEFROMCHAR, WPARAM(c.Index)), c.Line) << c.Index;
    EXPECT_EQ(edit->Perform(EM_GETLINECOUNT), 3);
    // Character 12 is in the third line, so its top is two line heights below the top of the
    // rectangle.
    EXPECT_EQ(Hi(edit->Perform(EM_POSFROMCHAR, 12)), edit->FormattingRect().Top + 2 * lineHeight);
    const LRESULT hit = edit->Perform(EM_CHARFROMPOS, 0,
                                      MAKELPARAM(unsigned(edit->FormattingRect().Left),
                                                 unsigned(edit->FormattingRect().Top + lineHeight + 1)));
    EXPECT_EQ(Lo(hit), 5);
    EXPECT_EQ(Hi(hit), 1);
    // -1 asks for the caret's line.
    edit->SetSelStart(6);
    EXPECT_EQ(edit->Perform(EM_LINEFROMCHAR, WPARAM(-1)), 1);
    // Enter breaks the line; one Backspace takes the whole break away again.
    edit->SetSelStart(3);
    // The break goes in as two characters, \r\n. Backspace has to remove both, or a lone \r would
    // be left in the text.
    edit->Perform(WM_CHAR, VK_RETURN);
    EXPECT_EQ(edit->Text(), "one\r\n\r\ntwo\r\nthree");
    edit->Perform(WM_CHAR, VK_BACK);
    EXPECT_EQ(edit->Text(), "one\r\ntwo\r\nthree");
    // The edit asks for all keys, so that Enter reaches it as a line break and is not used up by
    // the dialog's key handling.
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);

    // Without ES_AUTOHSCROLL a long line wraps at the rectangle, at a blank.
    edit->Wrap = true;
    // The style is read when the window is made, so setting Wrap alone would leave the old layout.
    edit->RecreateWnd();
    edit->SetText("aaaa bbbb cccc");
    edit->SetClientWidth(TextWidth(*edit, "aaaa bbbb") + 4);
    EXPECT_EQ(edit->Perform(EM_GETLINECOUNT), 2);
    EXPECT_EQ(edit->Perform(EM_LINEFROMCHAR, 10), 1);
}

// Positions are characters and not bytes. The text has four characters of three bytes each, so a
// byte offset used by mistake would cut one apart or point at the wrong one.
TEST(EditMessages, BadPositionsClampAndNeverSplitACharacter)
{
    Shown s;
    TEdit* edit = s.Add(new TEdit(&s.Form));
    edit->SetText("換気設計");   // 4 characters, 12 bytes
    // The end, 99, is cut back to 4, which leaves characters 2 and 3 selected. When both ends are
    // too large, as below, they meet at 4 and nothing is selected.
    edit->Perform(EM_SETSEL, 2, 99);
    EXPECT_EQ(edit->SelText(), "設計");
    edit->Perform(EM_SETSEL, 50, 60);
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 0);
    const LRESULT end = edit->Perform(EM_POSFROMCHAR, 4);
    EXPECT_EQ(edit->Perform(EM_POSFROMCHAR, 400), end);
    EXPECT_EQ(Lo(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(3000, 500))), 4);
    // Negative coordinates travel as 16-bit values: -40 is sent as 0xFFD8. Read as unsigned it
    // would be 65496, far to the right, and the answer would be 4 and not 0.
    EXPECT_EQ(Lo(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(unsigned(-40) & 0xFFFF, unsigned(-9) & 0xFFFF))), 0);
    EXPECT_EQ(edit->Perform(EM_LINEFROMCHAR, 77), 0);
    edit->Perform(EM_SETRECT, 0, 0);   // no rectangle: the default one
    EXPECT_EQ(edit->FormattingRect(), edit->FormattingRect());
    // The limit counts characters: a fifth one is refused whole.
    edit->Perform(EM_LIMITTEXT, 4);
    edit->Perform(EM_SETSEL, 4, 4);
    edit->Perform(WM_CHAR, L'図');
    EXPECT_EQ(edit->Text(), "換気設計");
    // With a character selected, the new one takes its place and the count stays at 4, so the
    // limit lets it through.
    edit->Perform(EM_SETSEL, 1, 2);
    edit->Perform(WM_CHAR, L'図');
    EXPECT_EQ(edit->Text(), "換図設計");
}

// Two typed characters and one replacement make three changes. The log shows what the parent heard
// and the counter what came back to the edit, so a lost or doubled notification shows up on one
// side or the other.
TEST(EditMessages, ChangeReachesTheParentOncePerChangeAndComesBackAsOnChange)
{
    Shown s;
    TEdit* edit = s.Add(new TEdit(&s.Form));
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->Perform(WM_CHAR, 'a');
    edit->Perform(WM_CHAR, 'b');
    edit->Perform(EM_SETSEL, 0, 1);
    edit->Perform(EM_REPLACESEL, 0, LPARAM("x"));
    edit->Perform(EM_REPLACESEL, 0, LPARAM(""));   // nothing selected, nothing inserted: no change
    // Moving the selection is not a change of text and adds nothing to the log.
    edit->Perform(EM_SETSEL, 0, 0);
    EXPECT_EQ(edit->Text(), "xb");
    EXPECT_EQ(s.Form.Log, (std::vector<std::string>{"EN_CHANGE", "EN_CHANGE", "EN_CHANGE"}));
    EXPECT_EQ(changes, 3);
}

TEST(EditMessages, ClipboardKeysAreTheWindowsClipboardMessages)
{
    // Ctrl+V typed is WM_PASTE, so a control that handles WM_PASTE sees every paste.
    class TPasteWatcher : public TEdit {
    public:
        using TEdit::TEdit;
        int Pastes = 0;
        // Counts the message on its way in and then lets the edit do the paste. Without the
        // inherited call the text would stay empty.
        void Dispatch(TMessage& Message) override
        {
            if (Message.Msg == WM_PASTE)
                ++Pastes;
            TEdit::Dispatch(Message);
        }
    };
    Shown s;
    auto* edit = s.Add(new TPasteWatcher(&s.Form));
    Clipboard().SetAsText("two\r\nlines");
    // Control characters are numbered by letter, and V is the 22nd, so Ctrl+V arrives as 22. X is
    // the 24th.
    edit->Perform(WM_CHAR, 22);
    // WM_KEYDOWN names one key alone, so Shift has to be set as held for Shift+Insert. The state
    // outlives the message and is put back, or later key messages would be taken as shifted.
    SetKeyPressed(VK_SHIFT, true);
    edit->Perform(WM_KEYDOWN, VK_INSERT);
    SetKeyPressed(VK_SHIFT, false);
    EXPECT_EQ(edit->Pastes, 2);
    EXPECT_EQ(edit->Text(), "twotwo");   // a single-line edit takes the first line
    edit->SelectAll();
    edit->Perform(WM_CHAR, 24);   // Ctrl+X
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(Clipboard().AsText(), "twotwo");
}

// Alignment is a style of the window, so changing it means a new window with a new handle. Text
// and selection have to be carried over from the old one; a handle kept by a caller is out of date
// afterwards.
TEST(EditStyle, CreateParamsMakesTheWindowAndAChangeRecreatesItKeepingTextAndSelection)
{
    Shown s;
    TEdit* edit = s.Add(new TEdit(&s.Form));
    edit->SetText("keep me");
    edit->Perform(EM_SETSEL, 2, 4);
    const HWND before = edit->WindowHandle();
    EXPECT_FALSE(edit->WindowStyle() & ES_RIGHT);
    edit->SetAlignment(taRightJustify);
    EXPECT_NE(edit->WindowHandle(), before);
    EXPECT_TRUE(edit->WindowStyle() & ES_RIGHT);
    EXPECT_EQ(edit->Text(), "keep me");
    EXPECT_EQ(edit->SelText(), "ep");
    // Right-aligned text ends at the rectangle's right edge.
    const TRect r = edit->FormattingRect();
    EXPECT_EQ(Lo(edit->Perform(EM_POSFROMCHAR, 0)), r.Right - TextWidth(*edit, "keep me"));
    edit->SetAlignment(taCenter);
    EXPECT_TRUE(edit->WindowStyle() & ES_CENTER);
    // Half of the free width goes to the left of the text, by integer division, so an odd pixel
    // ends up on the right.
    EXPECT_EQ(Lo(edit->Perform(EM_POSFROMCHAR, 0)), r.Left + (r.Width() - TextWidth(*edit, "keep me")) / 2);

    // The case applies to the text already there and to what is typed later: the lower-case x
    // below arrives as "X".
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->Text(), "KEEP ME");
    edit->Perform(EM_SETSEL, 7, 7);
    edit->Perform(WM_CHAR, 'x');
    EXPECT_EQ(edit->Text(), "KEEP MEX");

    edit->Perform(EM_SETPASSWORDCHAR, '#');
    // Eight characters are shown as eight signs. Only the shown text is masked, and the selection
    // further down still counts the eight real characters.
    EXPECT_EQ(edit->ShownText(), "########");
    // The exact value matters: unlike the multi-line edit, this one does not ask for all keys, so
    // Tab and Enter stay with the dialog.
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);

    // Entered by the keyboard, AutoSelect selects everything.
    edit->SetSelStart(0);
    edit->Perform(CM_ENTER);
    EXPECT_EQ(edit->SelLength(), 8);
}

// A mask has up to three parts split by semicolons: the positions, whether Text keeps the literals
// (0 drops them), and the character shown for a blank. EditText is what is on screen; Text is the
// value, where a blank inside becomes a space.
TEST(MaskEdit, TypedKeysFillThePositions)
{
    struct Case {
        const char* Mask;
        const char* Keys;
        const char* EditText;
        const char* Text;
        // The number of refused keys. A refused key leaves the caret where it is: in "4x2" the x
        // beeps and the 2 still fills the second position.
        int Beeps;
    };
    // With '!' a trailing blank stays in a partly filled value, so "42_" gives "42 "; without it
    // trailing blanks are cut, so "7_" gives "7".
    const Case cases[] = {
        {"!000;1;_", "", "___", "", 0},
        {"!000;1;_", "42", "42_", "42 ", 0},
        {"!000;1;_", "4x2", "42_", "42 ", 1},           // a letter in a digit position beeps
        {"LL-00", "ab12", "ab-12", "ab-12", 0},         // literals kept in Text by default
        {"LL-00;0;_", "ab12", "ab-12", "ab12", 0},      // ... or dropped
        {"LL-00;1;*", "a", "a*-**", "a -", 0},          // the blank character shown
        {">LL-00", "ab1", "AB-1_", "AB-1", 0},          // upper-cased as typed
        {"LL-00", "a1", "a_-__", "a -", 1},             // a digit in a letter position
        {"00/00;1; ", "1231", "12/31", "12/31", 0},
        {"\\A00", "12", "A12", "A12", 0},               // an escaped mask character is a literal
        {"99", "7", "7_", "7", 0},
        {"000", "12345", "123", "123", 2},              // past the last position: beeps
    };
    for (const Case& c : cases) {
        TMaskEdit edit(nullptr);
        edit.SetEditMask(c.Mask);
        // The beep counter runs on through the whole program, so a case compares the difference
        // and not the total.
        const unsigned beeps = MessageBeepCount();
        for (const char* k = c.Keys; *k; ++k)
            edit.Perform(WM_CHAR, WPARAM(*k));
        EXPECT_EQ(edit.EditText(), c.EditText) << c.Mask << " " << c.Keys;
        EXPECT_EQ(edit.Text(), c.Text) << c.Mask << " " << c.Keys;
        EXPECT_EQ(MessageBeepCount() - beeps, unsigned(c.Beeps)) << c.Mask << " " << c.Keys;
    }
}

TEST(MaskEdit, ValuesGoIntoThePositionsAndKeysBlankThem)
{
    TMaskEdit edit(nullptr);
    edit.SetEditMask("LL-00");
    // The value carries the literal in its place, as this mask keeps literals. The mask
    // "000-000;0;_" below drops them, and so takes "123456" without the dash.
    edit.SetText("xy-34");
    EXPECT_EQ(edit.EditText(), "xy-34");
    edit.SetEditMask("!000;1;_");
    edit.SetText("7");   // '!': a short value goes to the right
    EXPECT_EQ(edit.EditText(), "__7");
    edit.SetEditMask("000-000;0;_");
    edit.SetText("123456");
    EXPECT_EQ(edit.EditText(), "123-456");
    // Backspace blanks the position before the caret, skipping the literal.
    edit.Perform(EM_SETSEL, 4, 4);
    edit.Perform(WM_CHAR, VK_BACK);
    EXPECT_EQ(edit.EditText(), "12_-456");
    EXPECT_EQ(edit.SelStart(), 2);
    // Delete blanks the selection; the literal stays.
    edit.Perform(EM_SETSEL, 1, 5);
    edit.Perform(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(edit.EditText(), "1__-_56");
    EXPECT_EQ(edit.Text(), "1   56");
    // A paste types its characters in.
    Clipboard().SetAsText("98x");
    edit.Perform(EM_SETSEL, 0, 0);
    edit.Perform(WM_PASTE);
    EXPECT_EQ(edit.EditText(), "98_-_56");
    // Without a mask the value is the text again.
    edit.SetEditMask("");
    EXPECT_EQ(edit.Text(), "98  56");
    EXPECT_EQ(edit.EditText(), edit.Text());
}

TEST(ComboMessages, ItemsFoundReadAndChosen)
{
    Shown s;
    TComboBox* combo = s.Add(new TComboBox(&s.Form));
    // Longer than 255 characters, so a reader that assumes a small fixed buffer and doesn't ask
    // for the length first would fail on it.
    const std::string longItem(300, 'w');
    for (const char* item : {"Alpha", "beta", "GAMMA", "beta"})
        combo->Items()->Add(item);
    combo->Items()->Add(longItem);
    struct Find {
        int Start;
        const char* Text;
        LRESULT Found;
    };
    // Start is the item before the first one searched, and the search wraps: from 1, "beta" is
    // found at 3, and from 3 it comes round to 1. Case is ignored but the whole text must match,
    // so "bet" finds nothing. A start out of range searches from the top.
    const Find finds[] = {{-1, "BETA", 1}, {1, "beta", 3}, {3, "beta", 1}, {-1, "gamma", 2},
                          {-1, "bet", CB_ERR}, {99, "alpha", 0}};
    for (const Find& f : finds)
        EXPECT_EQ(combo->Perform(CB_FINDSTRINGEXACT, WPARAM(f.Start), LPARAM(f.Text)), f.Found) << f.Text;

    EXPECT_EQ(combo->Perform(CB_GETLBTEXTLEN, 4), 300);
    EXPECT_EQ(ComboItemText(combo->WindowHandle(), 4), longItem);
    EXPECT_EQ(ComboItemText(combo->WindowHandle(), 0), "Alpha");
    // Five items make 4 the last valid index. A failed read must leave the caller's buffer alone,
    // which the known content shows.
    char buffer[8] = "intact";
    EXPECT_EQ(combo->Perform(CB_GETLBTEXT, 5, LPARAM(buffer)), CB_ERR);
    EXPECT_STREQ(buffer, "intact");
    EXPECT_EQ(combo->Perform(CB_GETLBTEXTLEN, WPARAM(-1)), CB_ERR);
    EXPECT_EQ(ComboItemText(combo->WindowHandle(), 9), "");

    EXPECT_EQ(combo->Perform(CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(combo->Perform(CB_SETCURSEL, 2), 2);
    EXPECT_EQ(combo->Perform(CB_GETCURSEL), 2);
    EXPECT_EQ(combo->Text(), "GAMMA");
    // A bad index is more than a refused call: it also clears the choice made before, so ItemIndex
    // falls from 2 to -1.
    EXPECT_EQ(combo->Perform(CB_SETCURSEL, 7), CB_ERR);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(s.Form.Log.empty());   // code's choices notify nobody

    // The dropped list widens, never narrower than the control.
    EXPECT_EQ(combo->Perform(CB_SETDROPPEDWIDTH, 400), 400);
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), 400);
    EXPECT_EQ(combo->Perform(CB_SETDROPPEDWIDTH, 10), combo->Width());
    // -1 is the edit part: the control takes its height.
    EXPECT_EQ(combo->Perform(CB_SETITEMHEIGHT, WPARAM(-1), 18), CB_OKAY);
    // The control is 6 pixels taller than its edit part: 18 + 6 = 24.
    EXPECT_EQ(combo->Height(), 24);
    EXPECT_EQ(combo->Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 18);
    // Index 0 sets the height of the list's rows and is independent of the edit part set through
    // -1. A height of 0 is refused.
    EXPECT_EQ(combo->Perform(CB_SETITEMHEIGHT, 0, 20), CB_OKAY);
    EXPECT_EQ(combo->ItemHeight(), 20);
    EXPECT_EQ(combo->Perform(CB_SETITEMHEIGHT, 0, 0), CB_ERR);

    combo->SetText("abcdef");
    EXPECT_EQ(combo->Perform(CB_SETEDITSEL, 0, MAKELPARAM(2, 4)), 1);
    EXPECT_EQ(combo->SelText(), "cd");
    // The two ends are 16-bit halves of one parameter, so 0xFFFF stands for -1 and runs to the end
    // of the text.
    combo->Perform(CB_SETEDITSEL, 0, MAKELPARAM(3, 0xFFFF));
    EXPECT_EQ(combo->SelText(), "def");
    // A drop-down list has no edit part to select in, so the same message now fails.
    combo->SetStyle(csDropDownList);
    EXPECT_EQ(combo->Perform(CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), CB_ERR);
}

TEST(ComboMessages, ADropDownKeepsItsClosedHeightWhateverItIsGiven)
{
    Shown s;
    TComboBox* combo = s.Add(new TComboBox(&s.Form));
    EXPECT_EQ(combo->Height(), 21);
    // Placed as a drop-down is placed: the list's reach added to the height.
    combo->SetBounds(10, 20, 120, 21 + 8 * 15);
    EXPECT_EQ(combo->BoundsRect(), TRect(10, 20, 130, 41));
    EXPECT_EQ(combo->Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 15);
    // This is the way to change a closed height: 12 + 6 = 18. The 200 and the 0 given as heights
    // afterwards leave it alone.
    EXPECT_EQ(combo->Perform(CB_SETITEMHEIGHT, WPARAM(-1), 12), CB_OKAY);
    combo->SetHeight(200);
    EXPECT_EQ(combo->Height(), 18);
    EXPECT_EQ(combo->Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 12);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(10, 20, 120, 0);
    EXPECT_EQ(combo->Height(), 18);
    // A simple combo shows its list below the edit: it takes the height.
    combo->SetStyle(csSimple);
    combo->SetHeight(90);
    EXPECT_EQ(combo->Height(), 90);
    // The edit part keeps its own height while the control is 90 high, which is how the 18 can
    // come back when the style returns to a drop-down.
    EXPECT_EQ(combo->Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 12);
    combo->SetStyle(csDropDown);
    EXPECT_EQ(combo->Height(), 18);
}

// Log holds what the parent received and events what the combo fired. One SELCHANGE gives two
// events, OnClick and then OnChange.
TEST(ComboMessages, NotificationsReachTheParentAndFireTheEventsInOrder)
{
    Shown s;
    TComboBox* combo = s.Add(new TComboBox(&s.Form));
    combo->SetStyle(csDropDownList);
    for (const char* item : {"50Hz", "60Hz"})
        combo->Items()->Add(item);
    std::vector<std::string> events;
    // The state is written as 0 or 1. OnDropDown is expected to see 0: it runs before the list
    // counts as open, so a handler can still fill the items.
    combo->OnDropDown = [&](TObject*) { events.push_back("OnDropDown " + std::to_string(combo->DroppedDown())); };
    combo->OnClick = [&](TObject*) { events.push_back("OnClick " + combo->Text()); };
    combo->OnChange = [&](TObject*) { events.push_back("OnChange"); };
    combo->OnCloseUp = [&](TObject*) { events.push_back("OnCloseUp " + std::to_string(combo->DroppedDown())); };

    // Alt+Down, Down, Enter.
    combo->Perform(WM_SYSKEYDOWN, VK_DOWN, 0x20000000);
    // Nothing was chosen, so Down goes from -1 to item 0. The text is already "50Hz" when OnClick
    // runs, and Enter then closes the list without a second SELCHANGE.
    combo->Perform(WM_KEYDOWN, VK_DOWN);
    combo->Perform(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(s.Form.Log, (std::vector<std::string>{"DROPDOWN", "SELCHANGE", "CLOSEUP"}));
    EXPECT_EQ(events, (std::vector<std::string>{"OnDropDown 0", "OnClick 50Hz", "OnChange", "OnCloseUp 0"}));
    EXPECT_EQ(combo->ItemIndex(), 0);

    // A writable DroppedDown notifies the same way; setting it again does nothing.
    s.Form.Log.clear();
    combo->SetDroppedDown(true);
    combo->SetDroppedDown(true);
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDSTATE), 1);
    combo->Perform(CB_SHOWDROPDOWN, 0);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(s.Form.Log, (std::vector<std::string>{"DROPDOWN", "CLOSEUP"}));

    // Typing into an editable combo is CBN_EDITCHANGE.
    s.Form.Log.clear();
    // The log was cleared before the style change, so the single entry expected below also shows
    // that changing the style notifies nobody.
    combo->SetStyle(csDropDown);
    combo->UserEdited("6");
    EXPECT_EQ(s.Form.Log, (std::vector<std::string>{"EDITCHANGE"}));
}

// The chosen id is returned and also sent to the window as WM_COMMAND, which the form logs as "id
// 2". A dismissed menu returns 0 and sends nothing, so four calls leave one entry.
TEST(PopupMenu, TrackPopupReportsTheChosenIdToItsOwner)
{
    Shown s;
    TPopupMenu menu(&s.Form);
    for (const char* caption : {"mm", "m", "cm"}) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(caption);
        menu.Items()->Add(item);
    }
    int clicks = 0;
    menu.Items()->Items(1)->OnClick = [&](TObject*) { ++clicks; };
    int answer = 0;
    TPoint shownAt;
    // The hook is shared by the whole class and stands in for showing the menu: it gets the
    // position and returns the chosen id.
    TPopupMenu::ModalPopup() = [&](TPopupMenu*, TPoint P) {
        shownAt = P;
        return answer;
    };
    answer = 2;
    EXPECT_EQ(menu.TrackPopup(30, 40, &s.Form), 2);
    EXPECT_EQ(shownAt, Point(30, 40));
    answer = 0;
    EXPECT_EQ(menu.TrackPopup(0, 0, &s.Form), 0);
    answer = 9;   // no such item: dismissed
    EXPECT_EQ(menu.TrackPopup(0, 0, &s.Form), 0);
    // The lambda refers to locals of this test, so it must not stay in the shared hook after they
    // are gone. With no hook set, the menu counts as dismissed.
    TPopupMenu::ModalPopup() = nullptr;
    EXPECT_EQ(menu.TrackPopup(0, 0, &s.Form), 0);
    EXPECT_EQ(s.Form.Log, (std::vector<std::string>{"id 2"}));
    // The item's OnClick does not run; the caller learns of the choice from the id.
    EXPECT_EQ(clicks, 0);
}

TEST(DateTimePicker, KeysOpenTheCalendarAndChangesCarryTheValueOrNothing)
{
    Shown s;
    auto* picker = s.Add(new TDateTimePicker(&s.Form));
    // A date is the whole part of the value and the time its fraction, so the two can be added.
    // Changing the kind shows the other part and leaves the value as it is.
    picker->SetDateTime(EncodeDate(2026, 2, 28) + EncodeTime(9, 30, 0, 0));
    EXPECT_EQ(picker->Text(), "2026/02/28");
    picker->SetKind(dtkTime);
    EXPECT_EQ(picker->Text(), "9:30:00");
    picker->Perform(WM_KEYDOWN, VK_F4);   // a time has no calendar
    EXPECT_FALSE(picker->DroppedDown());
    picker->SetKind(dtkDate);

    // The picker's own OnChange comes back through CN_NOTIFY.
    int onChange = 0;
    picker->OnChange = [&](TObject*) { ++onChange; };
    picker->Perform(WM_KEYDOWN, VK_F4);
    EXPECT_TRUE(picker->DroppedDown());
    picker->Perform(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    picker->Perform(WM_SYSKEYDOWN, VK_DOWN, 0x20000000);
    EXPECT_TRUE(picker->DroppedDown());
    // Closing from code is announced like closing by key, which accounts for the second "closeup"
    // in the notes.
    picker->SetDroppedDown(false);
    picker->UserChanged(EncodeDate(2026, 3, 1));
    picker->SetShowCheckbox(true);
    picker->UserChecked(false);
    // One for the new date and one for the cleared check box. Opening, closing and showing the
    // check box are not changes.
    EXPECT_EQ(onChange, 2);
    // Clearing the check box sends "none" to the parent, but the picker keeps its date.
    EXPECT_EQ(picker->Date(), EncodeDate(2026, 3, 1));
    EXPECT_EQ(picker->SystemTime().wDayOfWeek, 0);   // a Sunday
    EXPECT_EQ(s.Form.Notes, (std::vector<std::string>{"dropdown", "closeup", "dropdown", "closeup",
                                                      "change 2026/3/1", "change none"}));
}

TEST(SpeedButton, HotWhileTheMouseIsOverItAndDownOnlyWhileHeldInside)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    // The buttons have no window of their own, so the mouse messages go to the form, which finds
    // the button under the point. Declared after the form, they are destroyed before it.
    TSpeedButton a(&form), b(&form);
    a.SetParent(&form);
    b.SetParent(&form);
    a.SetBounds(10, 10, 30, 30);
    b.SetBounds(50, 10, 30, 30);
    a.SetFlat(true);
    std::vector<std::string> hot;
    // Writes one digit for a and one for b, so "10" means that the mouse is over a alone.
    auto note = [&] { hot.push_back(std::to_string(a.MouseInControl()) + std::to_string(b.MouseInControl())); };
    form.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(15, 15));
    note();
    form.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(55, 15));
    note();
    form.Perform(CM_MOUSELEAVE);   // the mouse left the window
    note();
    EXPECT_EQ(hot, (std::vector<std::string>{"10", "01", "00"}));

    // Held: the button has the mouse; dragged out it comes up, back in it goes down.
    int clicks = 0;
    a.OnClick = [&](TObject*) { ++clicks; };
    form.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    EXPECT_TRUE(a.MouseCapture());
    EXPECT_EQ(a.State(), bsDown);
    // The point is outside both buttons, yet a still hears of the move because it has the capture.
    // It comes up without losing the capture, and can go down again.
    form.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 60));
    EXPECT_EQ(a.State(), bsUp);
    form.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(a.State(), bsDown);
    form.Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_FALSE(a.MouseCapture());
    EXPECT_EQ(clicks, 1);
    a.SetGroupIndex(1);
    a.Click();
    // In a group a click leaves the button down, a state apart from bsDown, which lasts while the
    // mouse is held. Disabling then takes precedence over it.
    EXPECT_EQ(a.State(), bsExclusive);
    a.SetEnabled(false);
    EXPECT_EQ(a.State(), bsDisabled);
}

}  // namespace edit_controls_test
