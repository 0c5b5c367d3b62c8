// The masked edit of the class library: an edit whose text follows an edit
// mask, "mask;save;blank". Mask characters: L / l a letter (required /
// optional), A / a a letter or digit, C / c any character, 0 / 9 a digit,
// # an optional digit or sign; > upper-cases and < lower-cases what follows
// (<> neither); \ makes the next character a literal; _ is a literal blank;
// : and / are the time and date separators; ! puts missing optional
// characters of Text at its start instead of its end; every other character
// is a literal. The second field, 0, leaves the literals out of Text (1, the
// default, keeps them); the third is the character shown for an empty
// position ('_' by default).
#pragma once

#include <string>
#include <vector>

#include "StdCtrls.h"

// One position of a parsed mask.
struct TMaskPosition {
    char32_t Literal = 0;   // the literal shown here; 0: the user types here
    char Kind = 0;          // L l A a C c 0 9 #
    int Case = 0;           // 1: upper, 2: lower
    bool Required() const { return Kind == 'L' || Kind == 'A' || Kind == 'C' || Kind == '0'; }
    // Whether C may stand here (after the case conversion).
    bool Accepts(char32_t C) const;
};

struct TParsedMask {
    std::vector<TMaskPosition> Positions;
    bool SaveLiterals = true;
    char32_t Blank = U'_';
    bool LeadingBlanks = false;   // '!'
};

TParsedMask ParseEditMask(const std::string& Mask);

// An edit with EditMask: without a mask it is a plain edit. With one, the
// window shows EditText (every position, blanks as the blank character) and
// Text is the value: typed characters and, when saved, the literals, with
// missing optional characters as blanks at the end (at the start with '!'),
// which Text leaves out. Typing overwrites position by position, skipping
// literals; a character the position does not take beeps.
class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    const std::string& EditMask() const { return FEditMask; }
    // Keeps the value (Text) under the new mask.
    void SetEditMask(const std::string& Value);
    bool IsMasked() const { return !FMask.Positions.empty(); }
    // What the window shows.
    const std::string& EditText() const { return TControl::Text(); }
    void SetEditText(const std::string& Value);
    // The value; without a mask the text itself.
    std::string Text() const;
    void SetText(const std::string& Value);

protected:
    bool TypeChar(wchar_t Key) override;
    bool TypesNatively() const override { return TCustomEdit::TypesNatively() && !IsMasked(); }
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Dispatch(TMessage& Message) override;

private:
    // EditText of Value under the mask (filled from the start, or from the end with '!').
    std::u32string Format(const std::u32string& Value) const;
    // Blanks the editable positions of [From, To).
    void BlankRange(std::u32string& Shown, int From, int To) const;
    int NextEditable(int From) const;
    std::string FEditMask;
    TParsedMask FMask;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    using TCustomMaskEdit::TCustomMaskEdit;
};
