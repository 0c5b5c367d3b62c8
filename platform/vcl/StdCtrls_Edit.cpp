// The edit control: text, caret and selection, typing, the clipboard, the
// EM_* messages and the layout of its text.
#include "StdCtrls.h"

#include <algorithm>

#include "Clipbrd.h"
#include "CodePage.h"
#include "SysUtils.h"

namespace {

// Counts code points, not bytes, as the selection, MaxLength and every layout index do: "é" is two
// bytes of UTF-8 but counts one.
int CharCount(const std::string& S)
{
    return int(Utf8Length(S));
}

std::string ApplyCase(const std::string& S, TEditCharCase Case)
{
    switch (Case) {
    case ecUpperCase: return AnsiUpperCase(S);
    case ecLowerCase: return AnsiLowerCase(S);
    default: return S;
    }
}

bool IsBreak(char32_t C)
{
    return C == U'\r' || C == U'\n';
}

// Packs two numbers as the low and high 16 bits of a message result: (3, 1) gives 0x00010003. Each
// keeps only its low 16 bits, so -1 becomes 0xFFFF. The step through an unsigned 32-bit value
// keeps a high word with its top bit set from spreading its sign into a wider LRESULT.
LRESULT PackWords(int Lo, int Hi)
{
    return LRESULT(std::uint32_t((unsigned(Lo) & 0xFFFF) | ((unsigned(Hi) & 0xFFFF) << 16)));
}

} // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetColor(clWindow);
}

// A negative limit counts as 0, no limit. Text already longer than the new limit stays; the limit
// is tested in TypeChar.
void TCustomEdit::SetMaxLength(int Value)
{
    FMaxLength = Value < 0 ? 0 : Value;
    ViewChanged();
}

void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    ViewChanged();
}

void TCustomEdit::SetSelStart(int Value)
{
    FSelStart = std::clamp(Value, 0, CharCount(Text()));
    FSelLength = 0;
    FCaretAtStart = false;
    ViewChanged();
}

// Counts from the current FSelStart, so SelStart has to be set first: setting it afterwards clears
// the length again. With 10 characters and SelStart 7, a length of 8 is cut to 3.
void TCustomEdit::SetSelLength(int Value)
{
    FSelLength = std::clamp(Value, 0, CharCount(Text()) - FSelStart);
    FCaretAtStart = false;
    ViewChanged();
}

void TCustomEdit::SelectAll()
{
    FSelStart = 0;
    FSelLength = CharCount(Text());
    FCaretAtStart = false;
    ViewChanged();
}

void TCustomEdit::UserSelected(int Start, int Length, bool CaretAtStart)
{
    // The widget shows it already: nothing to tell it back.
    const int n = CharCount(Text());
    FSelStart = std::clamp(Start, 0, n);
    FSelLength = std::clamp(Length, 0, n - FSelStart);
    // An empty selection has one caret position, so the flag is kept only with characters
    // selected. The other places that set the selection hold to the same rule.
    FCaretAtStart = CaretAtStart && FSelLength > 0;
}

std::string TCustomEdit::SelText() const
{
    const std::u32string t = Utf8ToUtf32(Text());
    // Clamped again although the setters clamp: substr throws when the start lies past the end of
    // the string.
    const int start = std::min<int>(FSelStart, int(t.size()));
    return Utf32ToUtf8(t.substr(start, std::min<int>(FSelLength, int(t.size()) - start)));
}

// The selection is stored before the text, so that the CM_TEXTCHANGED handling in Dispatch, and
// OnChange after it, find the new caret and not the old one. With the text unchanged there is no
// change to report, and only the view is told of the selection. The caller passes positions that
// fit the new text.
void TCustomEdit::Replace(const std::string& NewText, int SelStart, int SelLength)
{
    FSelStart = SelStart;
    FSelLength = SelLength;
    FCaretAtStart = false;
    if (NewText != Text())
        SetText(NewText);
    else
        ViewChanged();
}

// Works on code points and converts back to UTF-8, so a multi-byte character is never split.
// "abcd" with SelStart 1 and SelLength 2, given "X", becomes "aXd" with the caret at 2. FReadOnly
// is not tested here: code may change a read-only edit, and the callers acting for the user test
// it first.
void TCustomEdit::SetSelText(const std::string& Value)
{
    std::u32string t = Utf8ToUtf32(Text());
    const std::u32string insert = Utf8ToUtf32(Value);
    const int start = std::min<int>(FSelStart, int(t.size()));
    t.replace(start, std::min<int>(FSelLength, int(t.size()) - start), insert);
    Replace(Utf32ToUtf8(t), start + int(insert.size()), 0);
}

void TCustomEdit::CopyToClipboard()
{
    if (FSelLength > 0 && FPasswordChar == '\0')
        Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard()
{
    // A password edit has to stop here too: CopyToClipboard would copy nothing, and the selection
    // would then be deleted without a copy of it.
    if (FReadOnly || FPasswordChar != '\0')
        return;
    CopyToClipboard();
    SetSelText("");
}

void TCustomEdit::PasteFromClipboard()
{
    if (FReadOnly || !Clipboard().HasFormat(CF_TEXT))
        return;
    // In a single-line edit "one\r\ntwo" pastes as "one". Without a line break find_first_of gives
    // npos and substr keeps the whole text. Text that starts with a break pastes as empty, which
    // still deletes the selection.
    std::string text = Clipboard().AsText();
    // One line: a pasted line break ends the text of a single-line edit there.
    if (!(WindowStyle() & ES_MULTILINE))
        text = text.substr(0, text.find_first_of("\r\n"));
    SetSelText(ApplyCase(text, FCharCase));
}

void TCustomEdit::SetImeDisabled(bool Value)
{
    FImeDisabled = Value;
    ViewChanged();
}

void TCustomEdit::SetPasswordChar(char Value)
{
    FPasswordChar = Value;
    ViewChanged();
}

void TCustomEdit::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustHeight();
}

void TCustomEdit::AdjustHeight()
{
    // While the form is being loaded the height is left as it was read. Without the single border
    // the added pixels for the frame would not apply, so the height is left alone there as well.
    if (!FAutoSize || BorderStyle() != bsSingle || ComponentState().Contains(csLoading))
        return;
    // A font line of 13 pixels gives a height of 21 with the 3D frame and 19 with the flat one.
    SetHeight(FontTextMeasurer().LineHeight(*Font()) + (Ctl3D() ? 8 : 6));
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    // Text already there is converted at once; later input gets its case in TypeChar and
    // PasteFromClipboard. The view is told even when no letter changed, because TypesNatively
    // depends on the case as well.
    const std::string text = ApplyCase(Text(), Value);
    if (text != Text())
        Replace(text, FSelStart, FSelLength);
    ViewChanged();
}

void TCustomEdit::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    ViewChanged();
}

// Alignment is a window style that CreateParams sets, so a change needs a new window. The early
// return saves making one for an equal value.
void TCustomEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    RecreateWnd();
    ViewChanged();
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // ES_AUTOHSCROLL is set for every edit, and Lines does not wrap while it is there. A
    // descendant that wants wrapping has to clear it after calling this method, besides adding
    // ES_MULTILINE.
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (FAlignment == taRightJustify)
        Params.Style |= ES_RIGHT;
    else if (FAlignment == taCenter)
        Params.Style |= ES_CENTER;
    if (FPasswordChar != '\0')
        Params.Style |= ES_PASSWORD;
    if (FReadOnly)
        Params.Style |= ES_READONLY;
    if (FCharCase == ecUpperCase)
        Params.Style |= ES_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        Params.Style |= ES_LOWERCASE;
    if (!FHideSelection)
        Params.Style |= ES_NOHIDESEL;
}

void TCustomEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    // A password style without a character of its own shows stars.
    if ((WindowStyle() & ES_PASSWORD) && FPasswordChar == '\0')
        FPasswordChar = '*';
    // A rectangle set by EM_SETRECT belonged to the previous window; the new one starts with the
    // default.
    FRectSet = false;
    ViewChanged();
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

// The caret is stored before SetText for the same reason as in Replace. It is not held to an upper
// limit here, since Text is still the old one; the CM_TEXTCHANGED handling clamps it to the new
// text.
void TCustomEdit::UserEdited(const std::string& NewText, int CaretPos)
{
    FSelStart = std::max(0, CaretPos);
    FSelLength = 0;
    FCaretAtStart = false;
    SetText(NewText);
}

bool TCustomEdit::TypeChar(wchar_t Key)
{
    const bool multiLine = WindowStyle() & ES_MULTILINE;
    // Of the control characters only Backspace (8) passes, and Enter (13) in a multi-line edit.
    // Tab, Esc and the rest change nothing.
    if (FReadOnly || (Key < 32 && Key != 8 && !(Key == 13 && multiLine)))
        return false;
    std::u32string t = Utf8ToUtf32(Text());
    int start = std::min<int>(FSelStart, int(t.size()));
    int len = std::min<int>(FSelLength, int(t.size()) - start);
    // Backspace with a selection deletes just that. Without one it first widens to the character
    // before the caret, or to a whole CR LF: in "a\r\nb" with the caret at 3, start becomes 1 and
    // len 2, which leaves "ab". At the start of the text len stays 0 and nothing changes.
    if (Key == 8) {
        if (len == 0 && start > 0) {
            // A line break goes as one.
            const bool crlf = start >= 2 && t[start - 2] == U'\r' && t[start - 1] == U'\n';
            start -= crlf ? 2 : 1;
            len = crlf ? 2 : 1;
        }
        if (len == 0)
            return false;
        t.erase(start, len);
        Replace(Utf32ToUtf8(t), start, 0);
        return true;
    }
    std::u32string insert;
    if (Key == 13)
        insert = U"\r\n";
    else
        insert = Utf8ToUtf32(ApplyCase(Utf32ToUtf8(std::u32string(1, char32_t(Key))), FCharCase));
    // The selected characters are about to go, so they do not count. With a limit of 5 and a full
    // text of 5, typing over 2 selected gives 5 - 2 + 1 = 4 and is accepted. Enter adds two
    // characters, so at 4 characters with none selected it is refused.
    if (FMaxLength > 0 && int(t.size()) - len + int(insert.size()) > FMaxLength)
        return false;
    t.replace(start, len, insert);
    Replace(Utf32ToUtf8(t), start + int(insert.size()), 0);
    return true;
}

// ---- Layout of the text ------------------------------------------------------------------------

std::string TCustomEdit::ShownText()
{
    if (FPasswordChar == '\0')
        return Text();
    // One password character for each code point, not for each byte, so an index into the text is
    // also an index into what is shown, and the layout methods need no conversion.
    return std::string(std::size_t(CharCount(Text())), FPasswordChar);
}

TRect TCustomEdit::FormattingRect() const
{
    if (FRectSet)
        return FRect;
    TRect r = ClientRect();
    r.Left += 1;
    r.Top += 1;
    // Keeps the rectangle from turning inside out in a tiny control: a client width of 1 gives
    // Left 1 and Right 1, a width of 0.
    r.Right = std::max(r.Left, r.Right - 1);
    r.Bottom = std::max(r.Top, r.Bottom - 1);
    return r;
}

// Splits the shown text into lines and returns at least one, even for an empty text, so callers
// may index the first without a test. "ab\r\ncd" gives {0, 2} and {4, 2}: a line break lies in the
// gap between two lines, while wrapped lines follow each other without a gap. Nothing is cached;
// each call measures again with the current font, style and rectangle.
std::vector<TCustomEdit::TLine> TCustomEdit::Lines(const std::u32string& Shown)
{
    const DWORD style = WindowStyle();
    std::vector<TLine> lines;
    if (!(style & ES_MULTILINE)) {
        lines.push_back({0, int(Shown.size())});
        return lines;
    }
    const bool wrap = !(style & ES_AUTOHSCROLL);
    const int width = FormattingRect().Width();
    TTextMeasurer& m = FontTextMeasurer();
    const int n = int(Shown.size());
    int start = 0;
    while (true) {
        int end = start;
        while (end < n && !IsBreak(Shown[end]))
            ++end;
        // Wrapped parts of the paragraph [start, end): at the last blank that
        // fits, else before the first character that does not.
        int from = start;
        while (wrap && from < end &&
               m.TextWidth(*Font(), Utf32ToUtf8(Shown.substr(from, end - from))) > width) {
            // One character is taken whether or not it fits. Without that, a rectangle narrower
            // than a character would never let the loop advance.
            int fit = from + 1;
            while (fit < end && m.TextWidth(*Font(), Utf32ToUtf8(Shown.substr(from, fit + 1 - from))) <= width)
                ++fit;
            // A blank at the edge hangs past it.
            int cut = fit < end && Shown[fit] == U' ' ? fit + 1 : fit;
            for (int k = fit; cut == fit && k > from; --k)
                if (Shown[k - 1] == U' ')
                    cut = k;
            // With room for three characters, "one two" gives {0, 4} here, the blank kept at the
            // end of its line, and {4, 3} for the rest.
            lines.push_back({from, cut - from});
            from = cut;
        }
        lines.push_back({from, end - from});
        if (end >= n)
            break;
        // CR LF is skipped as one break; a CR or LF standing alone counts as a break too.
        start = end + (Shown[end] == U'\r' && end + 1 < n && Shown[end + 1] == U'\n' ? 2 : 1);
        // A break at the very end opens an empty last line, where the caret can stand: "ab\r\n"
        // gives {0, 2} and {4, 0}.
        if (start >= n) {
            lines.push_back({n, 0});
            break;
        }
    }
    return lines;
}

int TCustomEdit::LineLeft(const std::u32string& Shown, const TLine& Line)
{
    const TRect r = FormattingRect();
    const DWORD style = WindowStyle();
    if (!(style & (ES_RIGHT | ES_CENTER)))
        return r.Left;
    const int width = FontTextMeasurer().TextWidth(*Font(), Utf32ToUtf8(Shown.substr(Line.Start, Line.Length)));
    return style & ES_RIGHT ? r.Right - width : r.Left + (r.Width() - width) / 2;
}

int TCustomEdit::LineCount()
{
    return int(Lines(Utf8ToUtf32(ShownText())).size());
}

int TCustomEdit::LineFromChar(int Index)
{
    const std::vector<TLine> lines = Lines(Utf8ToUtf32(ShownText()));
    Index = std::max(0, Index);
    for (int i = int(lines.size()) - 1; i > 0; --i)
        if (Index >= lines[i].Start)
            return i;
    return 0;
}

TPoint TCustomEdit::PosFromChar(int Index)
{
    const std::u32string shown = Utf8ToUtf32(ShownText());
    Index = std::clamp(Index, 0, int(shown.size()));
    const std::vector<TLine> lines = Lines(shown);
    const int line = LineFromChar(Index);
    const TLine& l = lines[line];
    // An index on a line break is placed at the end of its visible line. In "ab\r\ncd" index 3
    // gives upTo 2, just after the "b"; index 5 gives 1 on the second line.
    const int upTo = std::min(Index, l.Start + l.Length) - l.Start;
    const int x = LineLeft(shown, l) + FontTextMeasurer().TextWidth(*Font(), Utf32ToUtf8(shown.substr(l.Start, upTo)));
    return Point(x, FormattingRect().Top + line * FontTextMeasurer().LineHeight(*Font()));
}

int TCustomEdit::CharFromPos(TPoint P, int* Line)
{
    const std::u32string shown = Utf8ToUtf32(ShownText());
    const std::vector<TLine> lines = Lines(shown);
    const TRect r = FormattingRect();
    // At least 1, since the line is found by dividing by it.
    const int height = std::max(1, FontTextMeasurer().LineHeight(*Font()));
    const int line = P.Y < r.Top ? 0 : std::min(int(lines.size()) - 1, (P.Y - r.Top) / height);
    if (Line)
        *Line = line;
    const TLine& l = lines[line];
    TTextMeasurer& m = FontTextMeasurer();
    const int left = LineLeft(shown, l);
    int before = left;
    for (int k = 0; k < l.Length; ++k) {
        // Measured from the start of the line each time, as PosFromChar does, so both place a
        // character at the same x. With characters 10 wide starting at 1, the first ends at 11 and
        // its middle is 6: x 5 gives character 0, x 6 already character 1.
        const int after = left + m.TextWidth(*Font(), Utf32ToUtf8(shown.substr(l.Start, k + 1)));
        if (P.X < (before + after) / 2)
            return l.Start + k;
        before = after;
    }
    return l.Start + l.Length;
}

// ---- Messages ------------------------------------------------------------------------------

void TCustomEdit::EditMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case EM_GETSEL: {
        // Start is never past end, whichever side the caret is on. The pointers, either of which
        // may be null, receive the full values; the packed result holds 16 bits of each.
        const int start = FSelStart;
        const int end = FSelStart + FSelLength;
        if (Message.WParam)
            *reinterpret_cast<DWORD*>(Message.WParam) = DWORD(start);
        if (Message.LParam)
            *reinterpret_cast<DWORD*>(Message.LParam) = DWORD(end);
        Message.Result = PackWords(start, end);
        break;
    }
    case EM_SETSEL: {
        const int n = CharCount(Text());
        int start = int(Message.WParam);
        int end = int(Message.LParam);
        if (start == -1) {
            // Deselects; the caret stays where it was.
            FSelStart = FCaretAtStart ? FSelStart : FSelStart + FSelLength;
            FSelLength = 0;
            FCaretAtStart = false;
        } else {
            // A negative end means the end of the text, so (0, -1) selects everything. A start
            // past the end is allowed: (5, 2) selects 3 characters from 2 with the caret at 2.
            if (end < 0)
                end = n;
            start = std::clamp(start, 0, n);
            end = std::clamp(end, 0, n);
            // The caret goes to the end given last.
            FCaretAtStart = end < start;
            FSelStart = std::min(start, end);
            FSelLength = std::abs(end - start);
        }
        ViewChanged();
        break;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        // A null text counts as an empty one and deletes the selection.
        SetSelText(text ? std::string(text) : std::string());
        break;
    }
    case EM_GETRECT:
        if (Message.LParam)
            *reinterpret_cast<TRect*>(Message.LParam) = FormattingRect();
        break;
    case EM_SETRECT:
    case EM_SETRECTNP: {
        const auto* rect = reinterpret_cast<const TRect*>(Message.LParam);
        // A null rectangle brings back the default one.
        FRectSet = rect != nullptr;
        if (rect)
            FRect = *rect;
        if (Message.Msg == EM_SETRECT)
            Invalidate();
        ViewChanged();
        break;
    }
    case EM_GETLINECOUNT:
        Message.Result = LineCount();
        break;
    case EM_LINEFROMCHAR: {
        const int index = int(Message.WParam);
        Message.Result = LineFromChar(index == -1 ? FSelStart : index);
        break;
    }
    case EM_POSFROMCHAR: {
        const TPoint p = PosFromChar(int(Message.WParam));
        Message.Result = PackWords(p.X, p.Y);
        break;
    }
    case EM_CHARFROMPOS: {
        int line = 0;
        // The casts to short keep the sign, so a point left of or above the client area stays
        // negative instead of becoming a large coordinate.
        const int index = CharFromPos(Point(short(Message.LParamLo()), short(Message.LParamHi())), &line);
        Message.Result = PackWords(index, line);
        break;
    }
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(char(Message.WParam));
        break;
    case EM_LIMITTEXT:
        SetMaxLength(int(Message.WParam));
        break;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        break;
    case WM_GETDLGCODE: {
        const DWORD style = WindowStyle();
        Message.Result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Only a multi-line edit that wants returns asks for all keys; otherwise Enter is left to
        // the form and its default button.
        if ((style & ES_MULTILINE) && (style & ES_WANTRETURN))
            Message.Result |= DLGC_WANTALLKEYS;
        break;
    }
    case WM_COPY: CopyToClipboard(); break;
    case WM_CUT: CutToClipboard(); break;
    case WM_PASTE: PasteFromClipboard(); break;
    case WM_CLEAR:
        if (!FReadOnly)
            SetSelText("");
        break;
    default: break;
    }
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited call comes first, so a key handler may change Key or set it to 0 before the
    // edit acts on it.
    TWinControl::KeyDown(Key, Shift);
    // The window's own clipboard keys.
    UINT clip = 0;
    if (Key == VK_INSERT && Shift.Contains(ssShift))
        clip = WM_PASTE;
    else if (Key == VK_INSERT && Shift.Contains(ssCtrl))
        clip = WM_COPY;
    else if (Key == VK_DELETE && Shift.Contains(ssShift))
        clip = WM_CUT;
    if (clip) {
        Perform(clip, 0, 0);
        Key = 0;
        return;
    }
    // A native widget moves its caret itself; headless, the keys do it here.
    if (FView || Key == 0)
        return;
    const int n = CharCount(Text());
    const int caret = FCaretAtStart ? FSelStart : FSelStart + FSelLength;
    // The anchor is the end of the selection that stays put while Shift moves the caret. With 2 to
    // 5 selected and the caret at 2 the anchor is 5: Shift+Left moves the caret to 1 and selects 4
    // characters, still with the caret at the start.
    const int anchor = FCaretAtStart ? FSelStart + FSelLength : FSelStart;
    int to = -1;
    switch (Key) {
    // Without Shift, an arrow key with a selection only drops it, leaving the caret at the side
    // the arrow points to.
    case VK_LEFT: to = Shift.Contains(ssShift) || FSelLength == 0 ? std::max(0, caret - 1) : FSelStart; break;
    case VK_RIGHT: to = Shift.Contains(ssShift) || FSelLength == 0 ? std::min(n, caret + 1) : FSelStart + FSelLength; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n; break;
    case VK_DELETE:
        if (!FReadOnly) {
            std::u32string t = Utf8ToUtf32(Text());
            const int start = std::min<int>(FSelStart, int(t.size()));
            // With nothing selected the character after the caret goes; at the end of the text the
            // length is 0 and nothing does.
            const int len = FSelLength > 0 ? FSelLength : std::min(1, int(t.size()) - start);
            t.erase(start, len);
            Replace(Utf32ToUtf8(t), start, 0);
        }
        return;
    default: return;
    }
    if (Shift.Contains(ssShift)) {
        FSelStart = std::min(anchor, to);
        FSelLength = std::abs(to - anchor);
        FCaretAtStart = to < anchor;
    } else {
        FSelStart = to;
        FSelLength = 0;
        FCaretAtStart = false;
    }
    ViewChanged();
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR: {
        // Kept from before the inherited call, which may replace the key in the message; comparing
        // the two below shows whether it did. A key set to 0 is dropped.
        const wchar_t typed = wchar_t(Message.WParam & 0xFFFF);
        TWinControl::Dispatch(Message);
        const wchar_t key = wchar_t(Message.WParam & 0xFFFF);
        if (key == 0)
            return;
        // Ctrl+C, Ctrl+V and Ctrl+X are the window's clipboard messages.
        const UINT clip = key == 3 ? WM_COPY : key == 22 ? WM_PASTE : key == 24 ? WM_CUT : 0;
        if (clip) {
            Perform(clip, 0, 0);
            Message.Result = 1;
            return;
        }
        // A native widget types the unchanged key of its own key event itself
        // (input methods included); a replaced key, or a character posted
        // without a key behind it (no key data), is typed here.
        const bool multiLineEnter = key == 13 && (WindowStyle() & ES_MULTILINE);
        const bool fromKey = Message.LParam != 0;
        if (!FView || !fromKey || key != typed || multiLineEnter || !TypesNatively()) {
            for (const char32_t c : FTypedHalves.Take(char16_t(key)))
                TypeChar(wchar_t(c));
            Message.Result = 1;
        }
        return;
    }
    case EM_GETSEL: case EM_SETSEL: case EM_REPLACESEL: case EM_GETRECT: case EM_SETRECT:
    case EM_SETRECTNP: case EM_GETLINECOUNT: case EM_LINEFROMCHAR: case EM_POSFROMCHAR:
    case EM_CHARFROMPOS: case EM_SETPASSWORDCHAR: case EM_LIMITTEXT: case EM_SETREADONLY:
    case WM_GETDLGCODE: case WM_COPY: case WM_CUT: case WM_PASTE: case WM_CLEAR:
        EditMessage(Message);
        return;
    // The last step of a text change: CM_TEXTCHANGED below notifies the parent with EN_CHANGE, the
    // parent reflects it as CN_COMMAND, and Change fires OnChange.
    case CN_COMMAND:
        if (HIWORD(Message.WParam) == EN_CHANGE)
            Change();
        return;
    // Done before the inherited handling, so whatever that runs finds the text selected and may
    // still choose another selection.
    case CM_ENTER:
        // Entered by the keyboard: everything selected, ready to be typed over.
        if (FAutoSelect && !FControlState.Contains(csLButtonDown) && !(WindowStyle() & ES_MULTILINE))
            SelectAll();
        break;
    case WM_SIZE:
        FRectSet = false;
        break;
    default: break;
    }
    TWinControl::Dispatch(Message);
    switch (Message.Msg) {
    case CM_TEXTCHANGED: {
        // The selection is fitted to the new text before the view and the parent hear of the
        // change, so OnChange sees valid positions. With 3 to 8 selected and the text now 4
        // characters long, the start stays 3 and the length becomes 1.
        const int n = CharCount(Text());
        FSelStart = std::min(FSelStart, n);
        FSelLength = std::min(FSelLength, n - FSelStart);
        FCaretAtStart = FCaretAtStart && FSelLength > 0;
        ViewChanged();
        NotifyParent(EN_CHANGE);
        break;
    }
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
        ViewChanged();
        break;
    case CM_FONTCHANGED:
        if (HandleAllocated())
            AdjustHeight();
        ViewChanged();
        break;
    default: break;
    }
}
