/*
 * Turns an edit mask into one position per shown character and keeps an edit control's text fitted
 * to them. ParseEditMask builds the positions, Format lays a plain value over them, and Text
 * extracts the value again. Typing, Delete and paste change a copy of the shown text position by
 * position and hand it to Replace, so literals stay where they are. Without a mask the work goes
 * to the base classes.
 */
#include "Mask.h"

#include <algorithm>

#include "Clipbrd.h"
#include "CodePage.h"
#include "SysUtils.h"

namespace {

bool IsDigit(char32_t C)
{
    return C >= U'0' && C <= U'9';
}

// Letters of any script: beyond ASCII everything but blanks counts.
bool IsLetter(char32_t C)
{
    return (C >= U'a' && C <= U'z') || (C >= U'A' && C <= U'Z') || (C >= 0x80 && C != 0x3000);
}

// Case is 0 for unchanged, 1 for upper and any other value for lower.
char32_t ApplyCase(char32_t C, int Case)
{
    if (Case == 0)
        return C;
    const std::string one = Utf32ToUtf8(std::u32string(1, C));
    const std::u32string done = Utf8ToUtf32(Case == 1 ? AnsiUpperCase(one) : AnsiLowerCase(one));
    // A position holds one character, so a conversion that yields more or fewer is ignored.
    return done.size() == 1 ? done[0] : C;
}

} // namespace

bool TMaskPosition::Accepts(char32_t C) const
{
    // A space stands for an unfilled position, so it is decided here for every kind, even 'C',
    // whose own test would let it through.
    if (C == U' ')
        return !Required();
    switch (Kind) {
    case 'L': case 'l': return IsLetter(C);
    case 'A': case 'a': return IsLetter(C) || IsDigit(C);
    case 'C': case 'c': return C >= 32;
    case '0': case '9': return IsDigit(C);
    case '#': return IsDigit(C) || C == U'+' || C == U'-';
    default: return false;
    }
}

// Reads the positions up to the first unescaped semicolon, then the two optional fields. For
// example, ">LL-00;0;*" gives two upper-case letters, a literal '-' and two digits, with
// SaveLiterals false and '*' as the blank.
TParsedMask ParseEditMask(const std::string& Mask)
{
    TParsedMask parsed;
    const std::u32string m = Utf8ToUtf32(Mask);
    int caseNow = 0;
    std::size_t i = 0;
    for (; i < m.size(); ++i) {
        const char32_t c = m[i];
        if (c == U';')
            break;
        TMaskPosition p;
        switch (c) {
        case U'!': parsed.LeadingBlanks = true; continue;
        case U'>': caseNow = 1; continue;
        case U'<':
            // "<>" ends case conversion and uses up both characters; a lone '<' starts lower case.
            if (i + 1 < m.size() && m[i + 1] == U'>') {
                caseNow = 0;
                ++i;
            } else {
                caseNow = 2;
            }
            continue;
        // The next character is taken as it is, so an escaped semicolon does not end the mask. A
        // backslash at the very end adds nothing.
        case U'\\':
            if (++i >= m.size())
                continue;
            p.Literal = m[i];
            break;
        case U'L': case U'l': case U'A': case U'a': case U'C': case U'c': case U'0': case U'9': case U'#':
            p.Kind = char(c);
            p.Case = caseNow;
            break;
        case U'_': p.Literal = U' '; break;
        case U':': p.Literal = U':'; break;   // the fixed locale's time separator
        case U'/': p.Literal = U'/'; break;   // and date separator
        default: p.Literal = c; break;
        }
        parsed.Positions.push_back(p);
    }
    // ";save;blank"
    if (i < m.size() && m[i] == U';') {
        ++i;
        if (i < m.size() && m[i] != U';')
            parsed.SaveLiterals = m[i++] != U'0';
        // An empty save field, as in ";;*", leaves SaveLiterals at its default and still sets the
        // blank.
        if (i < m.size() && m[i] == U';' && i + 1 < m.size())
            parsed.Blank = m[i + 1];
    }
    return parsed;
}

// ---- TCustomMaskEdit ---------------------------------------------------------------------

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& Value)
{
    // Read while the old mask is still in force, since Text needs it to tell the value from the
    // literals; the value is then laid out under the new mask.
    const std::string value = Text();
    FEditMask = Value;
    FMask = ParseEditMask(Value);
    SetText(value);
    ViewChanged();
}

// Begins with blanks and literals, then fills in the value. Positions left over stay blank, and
// characters left over are dropped.
std::u32string TCustomMaskEdit::Format(const std::u32string& Value) const
{
    const auto& pos = FMask.Positions;
    std::u32string out(pos.size(), FMask.Blank);
    for (std::size_t p = 0; p < pos.size(); ++p)
        if (pos[p].Literal)
            out[p] = pos[p].Literal;
    // One step of the fill: position p takes the next character of the value.
    auto take = [&](std::size_t p, std::size_t& v, bool Backwards) {
        const std::size_t n = Value.size();
        if (v >= n)
            return;
        // v counts the characters used so far, from the end of the value when filling backwards.
        const char32_t c = Value[Backwards ? n - 1 - v : v];
        // A literal uses up a character only when values carry literals and this one matches. With
        // SaveLiterals off, "1234" in "00-00" therefore becomes "12-34", the '3' waiting for the
        // next position.
        if (pos[p].Literal) {
            if (FMask.SaveLiterals && c == pos[p].Literal)
                ++v;
            return;
        }
        ++v;
        out[p] = c == U' ' ? FMask.Blank : ApplyCase(c, pos[p].Case);
    };
    std::size_t v = 0;
    // Filling from the right puts the blanks in front: "42" in "!999" leaves the first position
    // blank.
    if (FMask.LeadingBlanks)
        for (std::size_t p = pos.size(); p-- > 0;)
            take(p, v, true);
    else
        for (std::size_t p = 0; p < pos.size(); ++p)
            take(p, v, false);
    return out;
}

// Unfilled positions become spaces, so a gap in the middle keeps its place. Only the side where
// Format leaves blanks is trimmed.
std::string TCustomMaskEdit::Text() const
{
    if (!IsMasked())
        return TControl::Text();
    const std::u32string shown = Utf8ToUtf32(EditText());
    std::u32string value;
    for (std::size_t p = 0; p < FMask.Positions.size() && p < shown.size(); ++p) {
        const TMaskPosition& m = FMask.Positions[p];
        if (m.Literal)
            value += FMask.SaveLiterals ? std::u32string(1, m.Literal) : std::u32string();
        else
            value += shown[p] == FMask.Blank ? U' ' : shown[p];
    }
    if (FMask.LeadingBlanks)
        value.erase(0, value.find_first_not_of(U' ') == std::u32string::npos ? value.size()
                                                                             : value.find_first_not_of(U' '));
    else
        value.erase(value.find_last_not_of(U' ') + 1);
    return Utf32ToUtf8(value);
}

void TCustomMaskEdit::SetText(const std::string& Value)
{
    if (!IsMasked()) {
        TControl::SetText(Value);
        return;
    }
    Replace(Utf32ToUtf8(Format(Utf8ToUtf32(Value))), 0, 0);
}

// Matches characters to positions by index, without shifting any: with '_' as the blank, "1x-34"
// in "00-00" becomes "1_-34".
void TCustomMaskEdit::SetEditText(const std::string& Value)
{
    if (!IsMasked()) {
        TControl::SetText(Value);
        return;
    }
    const std::u32string given = Utf8ToUtf32(Value);
    std::u32string shown(FMask.Positions.size(), FMask.Blank);
    for (std::size_t p = 0; p < shown.size(); ++p) {
        const TMaskPosition& m = FMask.Positions[p];
        shown[p] = m.Literal ? m.Literal : p < given.size() && m.Accepts(given[p]) ? given[p] : FMask.Blank;
    }
    Replace(Utf32ToUtf8(shown), std::min<int>(SelStart(), int(shown.size())), 0);
}

// Returns the number of positions when no editable one is left, so callers must test for that
// before indexing.
int TCustomMaskEdit::NextEditable(int From) const
{
    const int n = int(FMask.Positions.size());
    while (From < n && FMask.Positions[std::size_t(From)].Literal)
        ++From;
    return From;
}

// Both ends are limited to the text, so callers may pass a range that runs beyond it.
void TCustomMaskEdit::BlankRange(std::u32string& Shown, int From, int To) const
{
    for (int p = std::max(0, From); p < To && p < int(Shown.size()); ++p)
        if (!FMask.Positions[std::size_t(p)].Literal)
            Shown[std::size_t(p)] = FMask.Blank;
}

// Returns true only when the text was changed; pasting relies on false to know when to stop.
bool TCustomMaskEdit::TypeChar(wchar_t Key)
{
    if (!IsMasked())
        return TCustomEdit::TypeChar(Key);
    if (ReadOnly() || (Key < 32 && Key != 8))
        return false;
    std::u32string shown = Utf8ToUtf32(EditText());
    const int n = int(FMask.Positions.size());
    int start = std::min(SelStart(), n);
    const int length = std::min(SelLength(), n - start);
    if (Key == 8) {
        if (length > 0) {
            BlankRange(shown, start, start + length);
        } else {
            // With nothing selected, Backspace steps back over literals: in "00-00" from position
            // 3 it passes the '-' at 2 and blanks position 1. With only literals before it,
            // nothing changes.
            int p = start - 1;
            while (p >= 0 && FMask.Positions[std::size_t(p)].Literal)
                --p;
            if (p < 0)
                return false;
            BlankRange(shown, p, p + 1);
            start = p;
        }
        Replace(Utf32ToUtf8(shown), start, 0);
        return true;
    }
    const int p = NextEditable(start);
    // Case is applied before the test, so Accepts sees the character that will be stored.
    const char32_t c = p < n ? ApplyCase(char32_t(Key), FMask.Positions[std::size_t(p)].Case) : 0;
    if (p >= n || !FMask.Positions[std::size_t(p)].Accepts(c)) {
        MessageBeep(0);
        return false;
    }
    // The selection is cleared only once the key has been accepted, so a refused key deletes
    // nothing. The new character must be written after this, as its position may lie within the
    // selection.
    BlankRange(shown, start, start + length);
    shown[std::size_t(p)] = c == U' ' ? FMask.Blank : c;
    // Moves past literals at once: after the second digit of "00-00" the next position is 3, not
    // 2.
    Replace(Utf32ToUtf8(shown), NextEditable(p + 1), 0);
    return true;
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (!IsMasked() || Key != VK_DELETE || Shift.Contains(ssShift)) {
        TCustomEdit::KeyDown(Key, Shift);
        return;
    }
    // Delete blanks what it takes: the positions stay.
    TWinControl::KeyDown(Key, Shift);
    // A key set to 0 during the call above has been dealt with already. The same value is set at
    // the end to mark Delete as handled.
    if (Key == 0 || ReadOnly())
        return;
    std::u32string shown = Utf8ToUtf32(EditText());
    const int start = SelStart();
    // With no selection, one position is blanked; if it is a literal, nothing changes.
    BlankRange(shown, start, start + std::max(1, SelLength()));
    Replace(Utf32ToUtf8(shown), start, 0);
    Key = 0;
}

void TCustomMaskEdit::Dispatch(TMessage& Message)
{
    // Characters entered before the refused one stay. A read-only control ignores the message
    // instead of passing it on.
    if (Message.Msg == WM_PASTE && IsMasked()) {
        // Pasted text is typed into the positions, up to the first refused character.
        if (!ReadOnly() && Clipboard().HasFormat(CF_TEXT))
            for (char32_t c : Utf8ToUtf32(Clipboard().AsText()))
                if (!TypeChar(wchar_t(c)))
                    break;
        return;
    }
    TCustomEdit::Dispatch(Message);
}
