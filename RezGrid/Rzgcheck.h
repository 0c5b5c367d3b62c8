// Cell checkers: components a table runs over its cell texts (CellChecker)
// to correct them or to mark their errors.
#pragma once

#include <string>

#include "Classes.h"

class TRezUzevirOrazCheck : public TComponent {
public:
    explicit TRezUzevirOrazCheck(TComponent* AOwner) : TComponent(AOwner) {}

    // The text with its errors marked; the base returns it unchanged.
    virtual std::string MarkError(int ACol, int ARow, const std::string& Value);
    // The corrected text; the base returns it unchanged.
    virtual std::string Correct(int ACol, int ARow, const std::string& Value);
    // Bracket a run of the checker over several cells.
    virtual void StartCheck();
    virtual void StopCheck();

    // S with every match of Search in its visible text wrapped in "<Tag>"
    // and "</Tag>". The visible text is S with "<BR>" and "<HR>" read as
    // line breaks and other tags left out; a "<" with no ">" after it is
    // visible text up to the end. An empty Search changes nothing.
    std::string HiLight(const std::string& S, const std::string& Search, const std::string& Tag,
                        bool CaseSensitive);
    // S with its first OldPart replaced by NewPart; unchanged without one.
    std::string ReplaceOnce(const std::string& S, const std::string& OldPart, const std::string& NewPart);

    // Edits: the new text passes Correct before validation, MarkError after.
    bool AutoCorrect() const { return FAutoCorrect; }
    void SetAutoCorrect(bool Value) { FAutoCorrect = Value; }
    bool AutoMarkError() const { return FAutoMarkError; }
    void SetAutoMarkError(bool Value) { FAutoMarkError = Value; }
    // The table's checking makes each cell current in turn and puts the
    // current cell back afterwards.
    bool GotoCell() const { return FGotoCell; }
    void SetGotoCell(bool Value) { FGotoCell = Value; }
    // What the table's checking calls: Correct, MarkError.
    bool UseCorrect() const { return FUseCorrect; }
    void SetUseCorrect(bool Value) { FUseCorrect = Value; }
    bool UseMarkError() const { return FUseMarkError; }
    void SetUseMarkError(bool Value) { FUseMarkError = Value; }

private:
    bool FAutoCorrect = false;
    bool FAutoMarkError = false;
    bool FGotoCell = false;
    bool FUseCorrect = false;
    bool FUseMarkError = false;
};

// Capitalises the first letter of the text and of each sentence: an ASCII
// letter after ".", "!" or "?" and one blank.
class TCapitalCheck : public TRezUzevirOrazCheck {
public:
    explicit TCapitalCheck(TComponent* AOwner) : TRezUzevirOrazCheck(AOwner) {}
    std::string Correct(int ACol, int ARow, const std::string& Value) override;
};
