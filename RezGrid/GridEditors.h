// The table's own in-place text editor.
#pragma once

#include <string>

#include "Grids.h"

class TRezUzevirOraz;
enum TEditorType : unsigned char;

// What a numeric kind (edNumeric, edPositiveNumeric, edFloat) does with a
// typed character: types it, drops it silently, or refuses it with a beep.
enum TNumericCharVerdict { ncPass, ncDrop, ncRefuse };
// Text is the editor's text, SelStart and SelText its selection; Ctrl is
// held. Every other kind passes every character.
TNumericCharVerdict NumericCharVerdict(TEditorType Kind, wchar_t Key, const std::string& Text, int SelStart,
                                       const std::string& SelText, bool Ctrl);
// Whether a numeric kind takes Text whole (a paste's result); every other
// kind takes any text.
bool NumericKindTakes(TEditorType Kind, const std::string& Text);
// The editors' cursor walk: the grid's advance from (Col, Row) one cell
// along the row, forwards or back, whatever its AdvanceDirection.
void AdvanceAlongRow(TRezUzevirOraz* G, int Col, int Row, bool Forward);

// The text editor a table shows over the current cell for the text kinds
// (edNormal, the numeric and case kinds, edPassword, ...). It filters typed
// and pasted characters by the cell's kind, keeps the table's MaxEditLength
// (in characters), completes typed text from LookupItems, validates through
// the table before the caret leaves the cell by keyboard, and hands the end
// of the edit to the table.
class TVirIvidaziDuzi : public TInplaceEdit {
public:
    explicit TVirIvidaziDuzi(TComponent* AOwner);

    // The cell's text, mask and look; remembers the cell.
    void UpdateContents() override;
    // Always over the table's current cell, one pixel inside its right and
    // bottom edges, the text two pixels in.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Right-aligned text; a change makes the window anew.
    bool VAlign() const { return FVAlign; }
    void SetVAlign(bool Value);
    // Wraps the lines of the text when the table wraps its cells' text and
    // the cell shows more than one line (or takes lines or grows to them
    // while typing); a cell of one line would show only the line of the caret.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Characters allowed (the table's MaxEditLength when the window was
    // made); 0: no limit.
    int EditLimit() const { return FEditLimit; }
    int EditCol() const { return FEditCol; }
    int EditRow() const { return FEditRow; }
    // Completes the typed text from the table's LookupItems, the completed
    // tail selected.
    void DoChange();

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Change() override;
    void Dispatch(TMessage& Message) override;

private:
    void WMChar(TMessage& Message);
    void WMKeyDown(TMessage& Message);
    void WMKeyUp(TMessage& Message);
    void WMPaste(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    // The text the cell had, all selected or the caret at the end.
    void ShowText(const std::string& Text);
    // The text written into the cell and validated; the editor then shows
    // the validated value, or on a refusal the old text again.
    bool WriteAndValidate();
    // The cursor walk out of the cell to the right (Forward) or left.
    void WalkOut(Word& Key, bool Forward);
    void SetFormatRect();
    bool WrapsLines();

    int FSelStartOnKeyDown = 0;
    int FSelStartOnWMKeyDown = 0;
    int FEditLimit = 0;
    bool FVAlign = false;
    bool FWordWrap = false;
    bool FTypingForward = true;
    // The last Enter's value was refused: its character is not for the table.
    bool FEnterRefused = false;
    TRezUzevirOraz* FGrid;   // borrowed: the table owns the editor
    int FEditCol = 0, FEditRow = 0;
};
