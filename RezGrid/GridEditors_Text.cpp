// The table's in-place text editor: what it lets through by the cell's kind,
// its keys, lookup completion, the clipboard and the end of the edit.
#include <algorithm>

#include "Clipbrd.h"
#include "CodePage.h"
#include "GridEditors.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

// Counts characters, not bytes, so the result can be compared with caret positions and the edit
// limit: "é" takes two bytes in UTF-8 but counts as one.
int TextEditChars(const std::string& S) { return static_cast<int>(Utf8Length(S)); }

// GetKeyState sets the top bit of its SHORT while the key is down, which makes the value negative;
// the lowest bit is the toggle state and must not count.
bool TextEditKeyHeld(int VirtKey) { return GetKeyState(VirtKey) < 0; }

// The kinds whose Enter breaks the line when LineFeedOnEnter is set.
bool TextEditTakesLineFeed(TEditorType E) {
    return E == edNormal || E == edCapital || E == edMixedCase || E == edLowerCase || E == edUpperCase;
}

// One character in another case; the character itself when the other case
// is not one character.
wchar_t TextEditCaseOf(wchar_t Key, bool Upper) {
    // The case functions take UTF-8 strings, so the character makes a round trip through UTF-8 and
    // is measured again afterwards.
    const std::string S = Utf32ToUtf8(std::u32string(1, char32_t(Key)));
    const std::u32string C = Utf8ToUtf32(Upper ? AnsiUpperCase(S) : AnsiLowerCase(S));
    return C.size() == 1 && C[0] <= 0xFFFF ? wchar_t(C[0]) : Key;
}

// Text for the clipboard's null-terminated text: up to the first NUL.
std::string TextEditUpToNul(const std::string& S) { return S.substr(0, S.find('\0')); }

}  // namespace

// Judges one typed character against the text T as it stands before the key acts, and changes
// nothing itself. WMChar acts on the verdict: ncPass lets the key in, ncDrop swallows it silently,
// ncRefuse swallows it with a beep.
TNumericCharVerdict NumericCharVerdict(TEditorType Kind, wchar_t Key, const std::string& T, int SelStart,
                                       const std::string& Sel, bool Ctrl) {
    // Backspace, Tab, Enter and Esc arrive as characters too and must get through, or the field
    // could not be corrected or left.
    const bool Control = Key == 8 || Key == 9 || Key == 13 || Key == 27;
    const bool Digit = Key >= '0' && Key <= '9';
    switch (Kind) {
    case edNumeric:
        // A minus is taken at the very start and once: with "12" and the caret at 0 it gives
        // "-12", while with the caret at 1 it is refused.
        return Control || Digit || (Key == '-' && T.find('-') == std::string::npos && SelStart == 0) ? ncPass
                                                                                                    : ncRefuse;
    case edPositiveNumeric:
        return Control || Digit ? ncPass : ncRefuse;
    case edFloat: {
        const char Decimal = FormatSettings().DecimalSeparator;
        const char Thousand = FormatSettings().ThousandSeparator;
        // Comma and point are both listed whatever the locale; the separator tests below then sort
        // out which of them gets in.
        const bool Listed = Control || Digit || Key == ',' || Key == '-' || Key == '.';
        // Ctrl+C, Ctrl+V and the like still reach the edit.
        if (!Listed) return Ctrl ? ncPass : ncDrop;
        // A second decimal separator gets in only when it replaces the first. With '.' as the
        // separator and "1.5" in the field, another '.' is dropped unless the selection holds the
        // old one. The cast through unsigned char keeps a separator above 127 from turning
        // negative.
        if (Key == wchar_t(static_cast<unsigned char>(Decimal)) && T.find(Decimal) != std::string::npos &&
            Sel.find(Decimal) == std::string::npos)
            return ncDrop;
        // Thousand separators cannot be typed: with '.' for decimals and ',' for thousands,
        // "1,000" has to be entered as "1000".
        if (Key == wchar_t(static_cast<unsigned char>(Thousand))) return ncDrop;
        // A minus needs the start of a text that has none, or a selection holding the old minus,
        // which it then replaces.
        if (Key == '-')
            return (SelStart == 0 && T.find('-') == std::string::npos) || Sel.find('-') != std::string::npos
                       ? ncPass
                       : ncRefuse;
        return ncPass;
    }
    default:
        return ncPass;
    }
}

// Judges a whole text where NumericCharVerdict judges one key. WMPaste needs it because pasted
// text does not pass through WMChar.
bool NumericKindTakes(TEditorType Kind, const std::string& Text) {
    switch (Kind) {
    case edNumeric:
    case edPositiveNumeric:
        return IsType(Text) == atNumeric;
    case edFloat: {
        const TAutoType A = IsType(Text);
        return A == atNumeric || A == atFloat;
    }
    default:
        return true;
    }
}

// Moves the edit along the row whatever advance direction is set, by switching the navigation to
// adLeftRight for the length of one AdvanceEdit call. The setting is shared by the whole grid, so
// it is put back on the normal path and when AdvanceEdit throws.
void AdvanceAlongRow(TRezUzevirOraz* G, int Col, int Row, bool Forward) {
    TNavigation* Nav = G->Navigation();
    const TAdvanceDirection Saved = Nav->AdvanceDirection();
    Nav->SetAdvanceDirection(adLeftRight);
    try {
        G->AdvanceEdit(Col, Row, true, true, Forward, false, false);
    } catch (...) {
        Nav->SetAdvanceDirection(Saved);
        throw;
    }
    Nav->SetAdvanceDirection(Saved);
}

// The grid passes itself as the owner, and the constructor takes its FGrid from that owner.
TInplaceEdit* TRezUzevirOraz::CreateEditor() { return new TVirIvidaziDuzi(this); }

// An owner of another class leaves FGrid null. The key and size methods then fall back to the
// plain TInplaceEdit behaviour, until CreateParams finds a grid as the parent.
TVirIvidaziDuzi::TVirIvidaziDuzi(TComponent* AOwner)
    : TInplaceEdit(AOwner), FGrid(dynamic_cast<TRezUzevirOraz*>(AOwner)) {}

// FVAlign becomes ES_RIGHT in CreateParams. The style is applied when the window is made, so an
// existing window is made anew; without one the value waits for CreateParams.
void TVirIvidaziDuzi::SetVAlign(bool Value) {
    if (FVAlign == Value) return;
    FVAlign = Value;
    if (HandleAllocated()) RecreateWnd();
}

// Wrapping depends on ES_AUTOHSCROLL, which an edit control reads at creation, hence the new
// window.
void TVirIvidaziDuzi::SetWordWrap(bool Value) {
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TVirIvidaziDuzi::CreateParams(TCreateParams& Params) {
    TInplaceEdit::CreateParams(Params);
    // A parent that is a grid wins over the owner given to the constructor. This has to come
    // first, as the styles below are chosen from FGrid.
    if (auto* G = dynamic_cast<TRezUzevirOraz*>(Parent())) FGrid = G;
    if (FGrid) FWordWrap = FGrid->WordWrap();
    if (FVAlign) Params.Style |= ES_RIGHT;
    if (FGrid && FGrid->FEditorType == edPassword) {
        // Windows masks characters only in single-line edits, so ES_MULTILINE has to go along with
        // setting ES_PASSWORD.
        Params.Style |= ES_PASSWORD;
        Params.Style &= ~ES_MULTILINE;
    } else {
        Params.Style &= ~ES_PASSWORD;
    }
    // A multiline edit wraps its text only when it does not scroll sideways by itself.
    if (WrapsLines()) Params.Style &= ~ES_AUTOHSCROLL;
    // Keeps Enter in a multiline edit instead of letting it press a dialog's default button.
    Params.Style |= ES_WANTRETURN;
    // A new window starts with lookup completion allowed; Backspace and Delete turn it off in
    // KeyDown.
    FTypingForward = true;
}

void TVirIvidaziDuzi::CreateWnd() {
    TInplaceEdit::CreateWnd();
    if (!FGrid) return;
    // The formatting rectangle belongs to the window, so each new window needs it set again, once
    // its handle exists.
    SetFormatRect();
    // A window made for a password cell keeps no star for the next cell.
    if (FGrid->FEditorType == edPassword)
        Perform(EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(FGrid->FPasswordChar)), 0);
    else
        SetPasswordChar('\0');
    // Zero means no limit: WMChar and WMPaste test for a limit above zero, and a negative value
    // from the grid ends up as zero here.
    FEditLimit = std::max(0, FGrid->GetEditLimit());
}

// Brings the editor in line with the grid's current cell: password style, text, colour, font and
// wrapping. Both calls to RecreateWnd run only when the window's style disagrees with what the
// cell needs, as a style fixed at creation cannot simply be switched.
void TVirIvidaziDuzi::UpdateContents() {
    // The window's password style follows the kind of the cell.
    if (FGrid && HandleAllocated() && ((WindowStyle() & ES_PASSWORD) != 0) != (FGrid->FEditorType == edPassword))
        RecreateWnd();
    TInplaceEdit::UpdateContents();
    if (!FGrid) return;
    TGridDrawState State;
    TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = false;
    TCellGradientDirection GD = GradientVertical;
    TCanvas* C = FGrid->Canvas();
    // The grid's canvas serves as scratch space: its brush starts from the grid's colour,
    // GetVisualProperties works on brush and font, and the results are copied to the editor.
    C->Brush()->SetColor(FGrid->Color());
    FGrid->GetVisualProperties(FGrid->Col(), FGrid->Row(), State, false, false, true, C->Brush(), ColorTo, Mirror,
                               MirrorTo, C->Font(), HA, VA, WW, GD);
    SetColor(C->Brush()->Color());
    Font()->Assign(*C->Font());
    // Remembers which cell is edited. WMKillFocus ends the edit with this pair, even when the
    // grid's current cell has moved on by then.
    FEditCol = FGrid->Col();
    FEditRow = FGrid->Row();
    if (FGrid->OnGetEditorProp) FGrid->OnGetEditorProp(FGrid, FGrid->RemapCol(FEditCol), FEditRow, nullptr);
    // Wrapping is decided again here because WrapsLines measures with the font set just above. The
    // left side is true when the present window wraps.
    if (HandleAllocated() && !(WindowStyle() & ES_AUTOHSCROLL) != WrapsLines()) RecreateWnd();
}

// Tells whether the editor should wrap. Word wrap must be on, and then either the grid allows many
// lines or the cell has room for two. With a line height of 16, a cell 35 pixels high leaves 32
// and wraps, while one of 34 leaves 31 and stays on one scrolling line.
bool TVirIvidaziDuzi::WrapsLines() {
    if (!FWordWrap || !FGrid) return FWordWrap;
    if (FGrid->Multilinecells() || FGrid->SizeWhileTyping()->Height()) return true;
    // There is no cell to measure here, so the word wrap setting stands as it is.
    if (FGrid->Row() < 0 || FGrid->Row() >= FGrid->RowCount()) return true;
    // The text two pixels below the editor's top, and the editor one pixel
    // inside the cell (SetBounds, SetFormatRect).
    const TRect R = FGrid->CellRect(FGrid->Col(), FGrid->Row());
    // An empty CellRect gives no height, so the row's own height is used instead.
    const int Height = (R.Height() > 0 ? R.Height() : FGrid->RowHeights(FGrid->Row())) - 3;
    return Height >= 2 * FontTextMeasurer().LineHeight(*Font());
}

// For a current cell with a visible rectangle the arguments are set aside and the cell's rectangle
// counts. Otherwise the given bounds go through unchanged.
void TVirIvidaziDuzi::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!FGrid || FGrid->Col() >= FGrid->ColCount() || FGrid->Row() >= FGrid->RowCount()) {
        TInplaceEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    const TRect R = FGrid->CellRect(FGrid->Col(), FGrid->Row());
    if (R.Width() <= 0 || R.Height() <= 0) {
        TInplaceEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    // The editor is one pixel smaller than the cell each way, so a cell 100 wide gets 99. The
    // spare column lies on the right, or on the left when the alignment runs right to left.
    const int Left = R.Left + (FGrid->UseRightToLeftAlignment() ? 1 : 0);
    TInplaceEdit::SetBounds(Left, R.Top, R.Width() - 1, R.Height() - 1);
    SetFormatRect();
}

void TVirIvidaziDuzi::SetFormatRect() {
    // Very small cells keep an empty formatting rectangle, never a reversed one.
    TRect Format{2, 2, std::max(2, Width() - 2), std::max(2, Height())};
    // EM_SETRECTNP sets the rectangle without a redraw, and single-line edits ignore it, so a
    // password editor is not affected.
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Format));
}

// ---- Messages --------------------------------------------------------------------------------

void TVirIvidaziDuzi::Dispatch(TMessage& Message) {
    if (!FGrid) {
        TInplaceEdit::Dispatch(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_CHAR:
        // The Enter of a refused value ends with its key-down: the editor stays.
        if ((Message.WParam & 0xFFFF) == 13 && FEnterRefused) {
            FEnterRefused = false;
            // Clearing the low word takes the character out of the message while its other bits
            // stay; Result 1 marks it as handled.
            Message.WParam &= ~WPARAM(0xFFFF);
            Message.Result = 1;
            return;
        }
        WMChar(Message);
        return;
    case WM_SIZE:
        // The edit control adjusts its formatting rectangle on a resize, so ours has to be set
        // after the inherited handling.
        TInplaceEdit::Dispatch(Message);
        SetFormatRect();
        return;
    case WM_KEYDOWN:
        WMKeyDown(Message);
        return;
    case WM_KEYUP:
        WMKeyUp(Message);
        return;
    case WM_PASTE:
        WMPaste(Message);
        return;
    case WM_COPY:
    case WM_CUT: {
        // Copying and cutting go ahead unless a handler clears Allow.
        bool Allow = true;
        const TClipboardEvent& Event = Message.Msg == WM_COPY ? FGrid->OnClipboardCopy : FGrid->OnClipboardCut;
        if (Event) Event(this, Allow);
        if (Allow) TInplaceEdit::Dispatch(Message);
        return;
    }
    case CM_WANTSPECIALKEY:
        // The inherited answer comes first so that it cannot overwrite ours. A nonzero result
        // makes Tab reach the editor as a key instead of moving the focus.
        TInplaceEdit::Dispatch(Message);
        if ((Message.WParam & 0xFFFF) == VK_TAB && FGrid->Options().Contains(goTabs)) Message.Result = 1;
        return;
    case WM_LBUTTONDBLCLK:
        TInplaceEdit::Dispatch(Message);
        if (FGrid->OnDblClickCell) FGrid->OnDblClickCell(FGrid, FGrid->Row(), FGrid->Col());
        return;
    case WM_SETFOCUS:
        WMSetFocus(Message);
        return;
    case WM_KILLFOCUS:
        WMKillFocus(Message);
        return;
    default:
        TInplaceEdit::Dispatch(Message);
        return;
    }
}

// Filters each typed character before the edit control sees it. General rules come first, then the
// rule for the cell's kind; the character passes, perhaps changed, or is taken out of the message.
void TVirIvidaziDuzi::WMChar(TMessage& Message) {
    TRezUzevirOraz* G = FGrid;
    TNavigation* Nav = G->Navigation();
    wchar_t Key = wchar_t(Message.WParam & 0xFFFF);
    auto Drop = [&Message] {
        Message.WParam &= ~WPARAM(0xFFFF);
        Message.Result = 1;
    };
    auto Refuse = [&Drop] {
        MessageBeep(0);
        Drop();
    };
    auto Pass = [&](wchar_t K) {
        Message.WParam = (Message.WParam & ~WPARAM(0xFFFF)) | WPARAM(K);
        TInplaceEdit::Dispatch(Message);
    };
    const char Decimal = FormatSettings().DecimalSeparator;
    const bool Ctrl = TextEditKeyHeld(VK_CONTROL);

    // The keypad point is exchanged before any other test, so with ',' for decimals the numeric
    // rules see ',' and judge that.
    if (G->FExcelStyleDecimalSeparator && Key == '.' && IsKeypadKey(Message.LParam))
        Key = wchar_t(static_cast<unsigned char>(Decimal));
    // Ctrl+Enter arrives as character 10, not 13.
    if (Key == 10 && Ctrl && !Nav->AllowCtrlEnter()) {
        Drop();
        return;
    }
    // With a limit of 5, "hello" takes no further letter. A selection lifts the test, since the
    // key replaces it and the text does not grow; Backspace, Esc and Enter add no ordinary
    // character.
    if (FEditLimit > 0 && SelLength() == 0 && Key != 8 && Key != 27 && Key != 13 &&
        TextEditChars(Text()) >= FEditLimit) {
        Drop();
        return;
    }
    const TEditorType Kind = G->FEditorType;
    // This comes before the switch so that Enter breaks the line in the case-changing kinds as
    // well, without passing through their conversion.
    if (Key == 13 && Nav->LineFeedOnEnter() && TextEditTakesLineFeed(Kind)) {
        Pass(Key);
        return;
    }
    switch (Kind) {
    case edNormal:
    case edPassword:
        Pass(Key);
        return;
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
        switch (NumericCharVerdict(Kind, Key, Text(), SelStart(), SelText(), Ctrl)) {
        case ncPass:
            Pass(Key);
            return;
        case ncDrop:
            Drop();
            return;
        case ncRefuse:
            Refuse();
            return;
        }
        return;
    case edCapital:
    case edUpperCase:
        Pass(TextEditCaseOf(Key, true));
        return;
    case edLowerCase:
        Pass(TextEditCaseOf(Key, false));
        return;
    case edMixedCase: {
        // ShiftCase works on the whole text, so the character goes in first and the result is
        // recased. SetText loses the caret, so it is put back behind the new character: typed at
        // 3, it ends at 4. At is the selection's start, which stays right when the key replaces a
        // selection.
        const int At = SelStart();
        const std::string Before = Text();
        Pass(Key);
        // Nothing is recased when the edit refused the key, or for control characters such as
        // Backspace.
        if (Text() == Before || Key < 32) return;
        std::string S = Text();
        ShiftCase(S);
        if (S != Text()) {
            SetText(S);
            SetSelStart(At + 1);
        }
        return;
    }
    default:
        // The kinds not named above take no typed characters at all.
        Drop();
        return;
    }
}

// The parameter hides the method Text, hence the qualified call, which measures what the editor
// holds after SetText.
void TVirIvidaziDuzi::ShowText(const std::string& Text) {
    SetText(Text);
    if (FGrid->Navigation()->EditSelectAll())
        SelectAll();
    else
        SetSelStart(TextEditChars(TInplaceEdit::Text()));
}

// Writes the text to the cell, then validates it. True means accepted, with the editor showing the
// text validation left. False means refused: the editor shows the earlier value again and stays
// open, and the caller must not leave the cell.
bool TVirIvidaziDuzi::WriteAndValidate() {
    TRezUzevirOraz* G = FGrid;
    {
        // The flag goes back to its former value, not to false, so a call made while validation is
        // already running does not end that state early.
        const bool Saved = G->FValidating;
        G->FValidating = true;
        try {
            G->SetCurrentCell(Text());
        } catch (...) {
            G->FValidating = Saved;
            throw;
        }
        G->FValidating = Saved;
    }
    // Copied before ValidateCell can change it. A refusal puts it back, so the next attempt falls
    // back on the same text.
    const std::string SavedOld = G->FValidateOldText;
    if (G->ValidateCell(Text())) {
        SetText(G->FValidateNewText);
        return true;
    }
    ShowText(SavedOld);
    Invalidate();
    G->FValidateOldText = SavedOld;
    return false;
}

// Decides whether a key ends the edit before the edit control acts on it. The grid sees the
// message first and may change it, so Key is read only after WriteTo. A handled key is cleared and
// does not reach the inherited Dispatch.
void TVirIvidaziDuzi::WMKeyDown(TMessage& Message) {
    TRezUzevirOraz* G = FGrid;
    TNavigation* Nav = G->Navigation();
    TWMKey Msg(Message);
    G->Edit_WMKeyDown(Msg);
    Msg.WriteTo(Message);
    FSelStartOnWMKeyDown = SelStart();
    const Word Key = Word(Message.WParam & 0xFFFF);
    // The flag lives from a refused Enter to the character that follows it; another key-down ends
    // it.
    FEnterRefused = false;
    const bool Ctrl = TextEditKeyHeld(VK_CONTROL), Shift = TextEditKeyHeld(VK_SHIFT);
    // The caret is the moving end of the selection: with characters 2 to 5 selected it stands at 2
    // or at 5, and the edge tests below need that end, not the start.
    const int Caret = CaretAtSelStart() ? SelStart() : SelStart() + SelLength();
    const int Length = TextEditChars(Text());
    bool RowLeft = false;
    auto Handled = [&Message] {
        Message.WParam &= ~WPARAM(0xFFFF);
        Message.Result = 1;
    };

    // Esc puts back the text kept for this edit before the editor is hidden, then still goes on to
    // the inherited handling.
    if (Key == VK_ESCAPE) {
        SetText(G->FRestoreText);
        G->HideInplaceEdit();
    }
    if (Key == VK_RETURN && Ctrl && !Nav->AllowCtrlEnter()) {
        Handled();
        return;
    }
    if (Key == VK_TAB && G->Options().Contains(goTabs)) {
        if (G->ValidateCell(Text())) {
            // Validation may have changed the value, so the editor takes the cell's text before it
            // is hidden, and TabEdit moves on only after that.
            SetText(G->GetCurrentCell());
            G->HideInplaceEdit();
            G->TabEdit(Shift);
        } else {
            ShowText(G->GetCurrentCell());
        }
        Handled();
        return;
    }
    // Shift with an arrow at the text's edge cannot extend the selection further. An accepted text
    // closes the editor and gives the grid the focus; a refused one keeps it open. The key is used
    // up either way.
    if (Shift && Nav->CursorWalkEditor() &&
        ((Key == VK_LEFT && Caret == 0) || (Key == VK_RIGHT && Caret == Length))) {
        if (WriteAndValidate()) {
            G->HideInplaceEdit();
            if (G->CanFocus()) G->SetFocus();
        }
        Handled();
        return;
    }
    const bool Vertical = Key == VK_UP || Key == VK_DOWN;
    // Up on the first line or Down on the last leaves the row, so the text must be accepted first.
    // In a text of one line both tests hold, and either arrow leaves.
    if (Vertical && ((Key == VK_UP && LineFromChar(Caret) == 0) ||
                     (Key == VK_DOWN && LineFromChar(Caret) == LineFromChar(Length)))) {
        if (!WriteAndValidate()) {
            Handled();
            return;
        }
        RowLeft = true;
    }
    if (Key == VK_RETURN && !Nav->LineFeedOnEnter() && !Ctrl) {
        // Enter is validated at key-down, but its character message is already on its way.
        // FEnterRefused makes Dispatch swallow that one, or the refused value would be handled a
        // second time.
        const std::string SavedOld = G->FValidateOldText;
        if (!G->ValidateCell(Text())) {
            ShowText(SavedOld);
            G->FValidateOldText = SavedOld;
            FEnterRefused = true;
            Handled();
            return;
        }
        SetText(G->GetCurrentCell());
    }
    if (Key == VK_HOME && !Ctrl && !Shift) SetSelStart(0);
    if (Key == VK_END && !Ctrl && !Shift) SetSelStart(TextEditChars(Text()));
    if (Key == VK_RETURN && Ctrl && Nav->LineFeedOnEnter()) {
        wchar_t Enter = 13;
        TInplaceEdit::KeyPress(Enter);
        Handled();
        return;
    }
    TInplaceEdit::Dispatch(Message);
    // The row selection waits until after the inherited handling, because only then does Row()
    // tell where the key led.
    if (RowLeft && G->MouseActions()->DisjunctRowSelect()) {
        G->ClearRowSelect();
        G->SetRowSelect(G->Row(), true);
    }
}

void TVirIvidaziDuzi::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = FGrid;
    // The caret before the key acts. KeyUp compares with it to tell an arrow that moved within the
    // text from one pressed at the edge.
    FSelStartOnKeyDown = SelStart();
    if (!G) {
        TInplaceEdit::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_UP || Key == VK_DOWN) {
        // Up and Down move between the lines of the text first.
        const int Caret = CaretAtSelStart() ? SelStart() : SelStart() + SelLength();
        const int Line = LineFromChar(Caret);
        // While there is a line to move to, the grid is not told of the key and the edit control
        // moves its own caret.
        if (Key == VK_DOWN && Line < LineFromChar(TextEditChars(Text()))) return;
        if (Key == VK_UP && Line > 0) return;
    }
    // Deleting stops lookup completion; otherwise DoChange would put the deleted letters straight
    // back. Enter leaves the state as it was.
    if (Key == VK_BACK || Key == VK_DELETE)
        FTypingForward = false;
    else if (Key != VK_RETURN)
        FTypingForward = true;
    if (Key == VK_RETURN) {
        if (!G->Navigation()->AllowCtrlEnter()) G->FEditCached = false;
        const bool NewLine = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
        if (NewLine && G->SizeWhileTyping()->Height() && G->Multilinecells()) {
            const int Row = G->Row();
            // The new line is not in the text yet, so a break and a blank are added for the count.
            // The row is sized to this cell when it needs at least as many lines as the row's
            // highest count, otherwise by all its cells.
            const int Lines = LinesInText(Text() + "\r\n ", true);
            if (Lines >= G->MaxLinesInRow(Row))
                G->SizeToLines(Row, Lines, 2 * G->XYOffset().Y);
            else
                G->AutoSizeRow(Row);
            if (G->OnEndRowSize) G->OnEndRowSize(G, Row);
        }
    }
    G->EditKeyDown(Key, Shift);
    TInplaceEdit::KeyDown(Key, Shift);
}

// Leaves the cell sideways after an arrow at the text's edge. Key is cleared, so KeyUp no longer
// sees an arrow and carries on with the rest of its work.
void TVirIvidaziDuzi::WalkOut(Word& Key, bool Forward) {
    TRezUzevirOraz* G = FGrid;
    TNavigation* Nav = G->Navigation();
    Key = 0;
    const int Col = G->Col(), Row = G->Row();
    // A span is counted in extra columns: from column 2 with a span of 1, the next cell forward is
    // 4.
    const int Next = Forward ? Col + G->CellSpan(G->RemapCol(Col), Row).X + 1 : Col - 1;
    const bool Inside = Forward ? Col < G->ColCount() - 1 - G->FixedRightCols() : Col > G->FixedCols();
    if (Inside && Next >= 0 && Next < G->ColCount() && G->HasStaticEdit(G->RemapCol(Next), Row)) {
        // A neighbour with a static edit is entered by setting the column; a refused text keeps
        // the editor where it is.
        if (G->ValidateCell(Text())) {
            G->HideInplaceEdit();
            G->SetCol(Next);
        }
        return;
    }
    if (!Forward && G->ValidateCell(Text())) G->HideInplaceEdit();
    AdvanceAlongRow(G, Col, Row, Forward);
    if (!Nav->CursorWalkAlwaysEdit())
        G->HideInplaceEdit();
    else
        Key = VK_RETURN;
}

void TVirIvidaziDuzi::KeyUp(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = FGrid;
    if (!G) {
        TInplaceEdit::KeyUp(Key, Shift);
        return;
    }
    // Walking out takes a plain arrow with nothing selected; with a modifier or a selection, the
    // arrow belongs to the text.
    const bool Walk = G->Navigation()->CursorWalkEditor() && SelLength() == 0 && !Shift.Contains(ssShift) &&
                      !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    // In "abc" with the caret at 2, Right moves it to 3 and the editor stays, as the key began at
    // 2. The next Right begins at 3 and leaves.
    if (Walk && Key == VK_RIGHT && FSelStartOnKeyDown == TextEditChars(Text()))
        WalkOut(Key, true);
    else if (Walk && Key == VK_LEFT && FSelStartOnKeyDown == 0 && SelStart() == 0)
        WalkOut(Key, false);
    // Arrows that stayed in the text changed nothing, so completion and resizing are skipped.
    if (Key == VK_LEFT || Key == VK_RIGHT) return;
    TInplaceEdit::KeyUp(Key, Shift);
    G->KeyUp(Key, Shift);
    // Completion runs at key-up, when the typed character is already in the text, and before the
    // sizing, so that the completed text is what gets measured.
    DoChange();
    if (G->SizeWhileTyping()->Width()) G->SizeToWidth(G->Col(), true);
    if (G->SizeWhileTyping()->Height() && G->WordWrap()) {
        G->AutoSizeRow(G->Row());
        if (G->OnEndRowSize) G->OnEndRowSize(G, G->Row());
    }
}

void TVirIvidaziDuzi::KeyPress(wchar_t& Key) {
    TRezUzevirOraz* G = FGrid;
    if (!G) {
        TInplaceEdit::KeyPress(Key);
        return;
    }
    TNavigation* Nav = G->Navigation();
    // A refused Enter shows the cell's stored value and is cleared, so the inherited KeyPress does
    // not see it.
    if (Key == 13 && !Nav->LineFeedOnEnter() && !G->ValidateCell(Text())) {
        SetText(G->GetCurrentCell());
        Key = 0;
    } else {
        const bool Enter = Key == 13 && !Nav->LineFeedOnEnter();
        // Noted before the inherited KeyPress, to find out afterwards whether Enter moved to
        // another cell.
        const int Col = G->Col(), Row = G->Row();
        TInplaceEdit::KeyPress(Key);
        if (Enter && Visible() && G->EditorMode() && G->Col() == Col && G->Row() == Row) {
            // The editor stays on the stored value: a new edit of the cell
            // begins, validated when it ends, and Esc goes back to that value.
            G->FRestoreText = G->GetCurrentCell();
            G->FEditCached = true;
        }
    }
    // A mask counts as filled when no blank is left and the caret is at the end: "12:34" with the
    // caret at 5 sends Enter to the grid, "12:3 " does not.
    if (Nav->AdvanceAuto() && !EditMask().empty() && Text().find(' ') == std::string::npos &&
        SelStart() >= TextEditChars(EditText())) {
        wchar_t Enter = 13;
        G->KeyPress(Enter);
    }
}

// Completes the text before the caret from the first lookup item that begins with it, and selects
// the added part so that the next key types over it. With "be" typed and "Berlin" in the list, the
// editor shows "berlin" with "rlin" selected; the typed letters keep their case.
void TVirIvidaziDuzi::DoChange() {
    TRezUzevirOraz* G = FGrid;
    if (!G || !FTypingForward || SelLength() > 0 || !G->Lookup()) return;
    TStringList* Items = G->LookupItems();
    if (!Items || Items->Count() == 0) return;
    const std::u32string Shown = Utf8ToUtf32(EditText());
    const std::size_t Typed = std::min<std::size_t>(static_cast<std::size_t>(SelStart()), Shown.size());
    // Nothing typed yet: nothing to complete.
    if (Typed == 0) return;
    const bool Case = G->LookupCaseSensitive();
    auto Fold = [Case](const std::string& S) { return Case ? S : AnsiUpperCase(S); };
    const std::u32string Prefix = Utf8ToUtf32(Fold(Utf32ToUtf8(Shown.substr(0, Typed))));
    for (int i = 0; i < Items->Count(); ++i) {
        const std::u32string Item = Utf8ToUtf32(Items->Strings(i));
        const std::u32string Folded = Utf8ToUtf32(Fold(Items->Strings(i)));
        if (Folded.size() < Prefix.size() || Folded.compare(0, Prefix.size(), Prefix) != 0) continue;
        // The whole item: a completion cut short would be no item at all.
        const std::u32string Completed = Shown.substr(0, Typed) + Item.substr(std::min(Typed, Item.size()));
        SetText(Utf32ToUtf8(Completed));
        Perform(EM_SETSEL, WPARAM(Typed), LPARAM(Completed.size()));
        return;
    }
}

void TVirIvidaziDuzi::Change() {
    TInplaceEdit::Change();
    // FSuppressEditChange keeps texts set by the code, as in WMKillFocus, from being reported as
    // the user's changes.
    if (FGrid && !FGrid->FSuppressEditChange && FGrid->OnEditChange)
        FGrid->OnEditChange(FGrid, FGrid->RemapCol(FGrid->Col()), FGrid->Row(), Text());
}

void TVirIvidaziDuzi::WMKeyUp(TMessage& Message) {
    // Inherited handling comes first, so the text and caret reported below include what the key
    // did.
    TInplaceEdit::Dispatch(Message);
    const std::string T = Text();
    const int Caret = SelStart();
    if (Caret > 0) {
        // Asks for the character before the caret, since none stands at the caret when it is at
        // the end. The short casts keep negative coordinates of text scrolled out of view.
        const LRESULT P = Perform(EM_POSFROMCHAR, WPARAM(Caret - 1), 0);
        FGrid->EditProgress(T, TPoint{short(LOWORD(P)), short(HIWORD(P))}, Caret);
    }
    // A text beginning with '=' switches the grid to cell selection; the mode ends when that sign
    // goes or the editor loses the focus.
    FGrid->SetCellSelectMode(!T.empty() && T[0] == '=');
}

// ---- Clipboard -------------------------------------------------------------------------------

void TVirIvidaziDuzi::WMPaste(TMessage& Message) {
    TRezUzevirOraz* G = FGrid;
    Message.Result = 1;
    if (ReadOnly() || !Clipboard().HasFormat(CF_TEXT)) return;
    std::string Value = TextEditUpToNul(Clipboard().AsText());
    // Bytes that are no text are refused whole: nothing is stored half.
    if (!IsValidUtf8(Value)) return;
    bool Allow = true;
    if (G->OnClipboardPaste) G->OnClipboardPaste(this, Allow);
    if (Allow && G->OnClipboardBeforePasteCell)
        G->OnClipboardBeforePasteCell(this, G->RemapCol(G->Col()), G->Row(), Value, Allow);
    // Checked again, because the handler was given Value and may have changed it.
    if (!Allow || !IsValidUtf8(Value)) return;
    const std::u32string Pasted = Utf8ToUtf32(Value);
    if (FEditLimit > 0 && static_cast<int>(Pasted.size()) > FEditLimit) return;
    std::u32string T = Utf8ToUtf32(Text());
    // Start is held to the text's length first, so the subtraction on the next line cannot go
    // below zero.
    const std::size_t Start = std::min<std::size_t>(static_cast<std::size_t>(SelStart()), T.size());
    const std::size_t Len = std::min<std::size_t>(static_cast<std::size_t>(SelLength()), T.size() - Start);
    const bool HadSelection = Len > 0;
    T.replace(Start, Len, Pasted);
    // The limit counts the text after replacement: with a limit of 5, pasting "99" over "34" in
    // "12345" fits, while pasting it at the end gives 7 characters and is refused.
    if (FEditLimit > 0 && static_cast<int>(T.size()) > FEditLimit) return;
    std::string Result = Utf32ToUtf8(T);
    // The result is judged, not the pasted piece: ".5" pasted after "1" gives "1.5".
    if (!NumericKindTakes(G->FEditorType, Result)) return;
    switch (G->FEditorType) {
    case edMixedCase:
        ShiftCase(Result);
        break;
    case edLowerCase:
        Result = AnsiLowerCase(Result);
        break;
    case edUpperCase:
        Result = AnsiUpperCase(Result);
        break;
    default:
        break;
    }
    SetText(Result);
    G->SetEditCell(Result);
    const int Count = TextEditChars(Result);
    // Changing case can change the number of characters, so both ends are held to the final
    // length.
    const int SelFrom = std::min(static_cast<int>(Start), Count);
    const int SelTo = std::min(static_cast<int>(Start + Pasted.size()), Count);
    // Text pasted over a selection stays selected; otherwise the caret goes behind it, so "3"
    // pasted into "1245" at 2 leaves it at 3.
    if (HadSelection)
        Perform(EM_SETSEL, WPARAM(SelFrom), LPARAM(SelTo));
    else
        SetSelStart(SelTo);
}

// ---- Focus -----------------------------------------------------------------------------------

void TVirIvidaziDuzi::WMSetFocus(TMessage& Message) {
    TInplaceEdit::Dispatch(Message);
    TRezUzevirOraz* G = FGrid;
    TNavigation* Nav = G->Navigation();
    G->FSuppressEditChange = false;
    // A masked edit starts with its first character selected, so the first key fills that place;
    // the caret rules below are skipped.
    if (!EditMask().empty() && !G->FCaretPositioningClick && Nav->ImproveMaskSel()) {
        Perform(EM_SETSEL, 0, 1);
        return;
    }
    if (!Nav->EditSelectAll()) SetSelStart(TextEditChars(Text()));
    if (G->FCaretPositioningClick) {
        TPoint P;
        GetCursorPos(P);
        // The cursor position comes in screen coordinates, while the bounds test and
        // EM_CHARFROMPOS work in the editor's own.
        P = ScreenToClient(P);
        if (P.X >= 0 && P.X <= Width() && P.Y >= 0 && P.Y <= Height()) {
            const LRESULT R = Perform(EM_CHARFROMPOS, 0, MAKELPARAM(unsigned(P.X), unsigned(P.Y)));
            const int Index = short(LOWORD(R));
            // The low word is the character's index, and -1 means none was found. The click flag
            // is cleared only once the caret has been placed.
            if (Index != -1) {
                SetSelStart(Index);
                G->FCaretPositioningClick = false;
            }
        }
    }
}

// Ends the edit when the focus goes anywhere but the grid's own window: the text is validated, the
// editor hidden and the edit state reset. In both cases the editor then takes the cell's value,
// and the grid is told that editing is done.
void TVirIvidaziDuzi::WMKillFocus(TMessage& Message) {
    TRezUzevirOraz* G = FGrid;
    G->FEditStartChar = 0;
    // With history on, a text not yet in the list joins the lookup items, so DoChange can complete
    // it later.
    if (G->LookupHistory() && G->LookupItems()->IndexOf(Text()) == -1) G->LookupItems()->Add(Text());
    G->SetCellSelectMode(false);
    TInplaceEdit::Dispatch(Message);
    // For WM_KILLFOCUS, WParam holds the window that gets the focus, or null.
    const HWND To = reinterpret_cast<HWND>(Message.WParam);
    if (!G->HandleAllocated() || To != G->WindowHandle()) {
        try {
            // The verdict is not needed: accepted or refused, the editor takes whatever value the
            // cell holds afterwards.
            G->ValidateCell(Text());
            SetText(G->GetCurrentCell());
        } catch (...) {
            // An exception from validation must not leave the editor open without focus, so the
            // same clean-up runs before it goes on.
            G->HideInplaceEdit();
            G->FEditCached = false;
            G->FEditControlShown = false;
            throw;
        }
        G->HideInplaceEdit();
        G->FEditCached = false;
        G->FEditControlShown = false;
        G->SelectCell(FEditCol, FEditRow);
    }
    {
        const bool Saved = G->FSuppressEditChange;
        // Taking over the cell's value is no edit by the user, so OnEditChange stays quiet here.
        G->FSuppressEditChange = true;
        SetText(G->GetCurrentCell());
        G->FSuppressEditChange = Saved;
    }
    // The position -1, -1 stands in for a caret position now that the edit is over.
    G->EditProgress(Text(), TPoint{-1, -1}, SelStart());
    G->DoneEditing(FEditCol, FEditRow);
}
