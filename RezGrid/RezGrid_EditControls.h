// The table's own editor controls: created once by the table, hidden until a
// cell of their kind is edited, and placed over that cell.
#pragma once

#include <string>
#include <type_traits>

#include "ComCtrls.h"
#include "DarUdadAridIzuzuv.h"
#include "Rzgcombo.h"
#include "Rzgedit.h"
#include "Rzgspin.h"
#include "StdCtrls.h"
#include "ZudUni.h"

class TRezUzevirOraz;

// Puts a flag back however the scope is left, so that a throwing owner
// handler cannot leave the grid in a half state.
class TRestoreFlag {
public:
    TRestoreFlag(bool& Flag, bool During) : FFlag(Flag), FSaved(Flag) { Flag = During; }
    ~TRestoreFlag() { FFlag = FSaved; }
    TRestoreFlag(const TRestoreFlag&) = delete;
    TRestoreFlag& operator=(const TRestoreFlag&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

// A fresh window for the next cell, so no state of the last edit shows.
template <class TControlBase>
class TGridEditorControl : public TControlBase {
public:
    TGridEditorControl(TComponent* AOwner, TRezUzevirOraz* AGrid) : TControlBase(AOwner), FGrid(AGrid) {
        this->SetVisible(false);
        this->SetTabStop(false);
    }
    TRezUzevirOraz* Grid() const { return FGrid; }
    void ReCreate() {
        if (this->HandleAllocated()) this->RecreateWnd();
    }

private:
    TRezUzevirOraz* FGrid;   // borrowed: the table owns the control
};

// The editors of combo cells: hand the moving keys to the grid, complete
// typed text from the items, step the item by the wheel and size the list to
// its items. TComboBase is the flat combo of 8-bit text or of wide text.
template <class TComboBase>
class TGridComboEditor : public TGridEditorControl<TComboBase> {
public:
    TGridComboEditor(TComponent* AOwner, TRezUzevirOraz* AGrid);
    // The list as wide as its widest item in the grid's font, with room for
    // the scroll bar when the items are more than DropDownCount.
    void SizeDropDownWidth();
    void WndProc(TMessage& Message) override;

    TNotifyEvent OnReturnKey;

protected:
    static constexpr bool Wide = std::is_same_v<TComboBase, TRZGUniComboBox>;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Change() override;
    void DoExit() override;
    // Type-ahead: the typed start completed from the items (8-bit text: else
    // from the grid's LookupItems), with the completed tail selected.
    void DoChange();

private:
    std::string ItemText(int Index) const;
    std::string EditText() const;
    // The caret under the mouse when a click opened the editor.
    void CaretToClick();
    bool FTypingForward = true;
    // The last Enter's value was refused: its character is not for the table.
    bool FEnterRefused = false;
};

// The editor of combo cells: validates before it lets the cell go.
class TGridCombo : public TGridComboEditor<TRZGComboBox> {
public:
    using TGridComboEditor::TGridComboEditor;
    // The control chose item 0 itself because the cell's text was not in the list.
    bool FirstChosen() const { return FFirstChosen; }
    void SetFirstChosen(bool Value) { FFirstChosen = Value; }

private:
    bool FFirstChosen = false;
};

// The editor of edEditBtn, edNumericEditBtn and edFloatEditBtn cells: the
// numeric kinds filter typed and pasted characters as the text editor does;
// its button hands the text to the grid's OnEllipsClick.
class TGridEditBtn : public TGridEditorControl<TZudEditBtn> {
public:
    TGridEditBtn(TComponent* AOwner, TRezUzevirOraz* AGrid);
    // The button: the text through the grid's EllipsClick, all of it selected.
    void ExtClick(TObject* Sender);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Change() override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;

private:
    void WMChar(TMessage& Message);
    void WMPaste(TMessage& Message);
    // Out of the cell to the right (Forward) or left, by the cursor walk.
    void WalkOut(Word& Key, bool Forward);
    int FSelStartOnKeyDown = 0;
};

// The editor of edUnitEditBtn cells: the number in the edit, the unit beside
// it. The cell's value is always the two together.
class TGridUnitEditBtn : public TGridEditorControl<TZudUnitEditBtn> {
public:
    TGridUnitEditBtn(TComponent* AOwner, TRezUzevirOraz* AGrid);
    // The number and the unit of a cell's text: the unit begins at the first
    // character that belongs to no number.
    static void SplitUnit(const std::string& S, std::string& Number, std::string& Unit);
    // Number and unit shown from a cell's text.
    void ShowValue(const std::string& S);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;
};

// The editor of the spin kinds. Page Up/Down step within the limits, Home
// and End jump to them (numbers only); the steps are told through the
// grid's spin-click events.
class TGridSpin : public TGridEditorControl<TZudSpinEdit> {
public:
    TGridSpin(TComponent* AOwner, TRezUzevirOraz* AGrid);
    void UpClick(TObject* Sender) override;
    void DownClick(TObject* Sender) override;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Change() override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;

private:
    // PageUp, PageDown, Home or End on a number; false for any other key.
    bool LimitKey(Word Key);
    void TellStep(bool Up);
};

// The editor of edCheckBox cells: Space or a click toggles it; the moving
// keys end the edit. It writes nothing back into the cell.
class TGridCheckBox : public TGridEditorControl<TCheckBox> {
public:
    TGridCheckBox(TComponent* AOwner, TRezUzevirOraz* AGrid);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;
};

// The editor of edDateEdit, edDateEditUpDown and edTimeEdit cells. The
// arrows stay with the picker; while its calendar is open the keys are its
// own. Framed in the window colour so that it sits flat in the cell.
class TGridDatePicker : public TGridEditorControl<TDateTimePicker> {
public:
    TGridDatePicker(TComponent* AOwner, TRezUzevirOraz* AGrid);
    void WndProc(TMessage& Message) override;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;

private:
    void FrameInWindowColour();
};

// The editor of edButton cells: a release or Space hands the caption to the
// grid's OnEllipsClick and stores the answer; the arrows leave the button
// and move the grid.
class TGridButton : public TGridEditorControl<TButton> {
public:
    TGridButton(TComponent* AOwner, TRezUzevirOraz* AGrid);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;

private:
    void Press();
    // Hidden without writing anything; the grid gets the focus.
    void Leave();
};

// The editors of wide-text cells: the text validated as wide text before
// the cursor leaves, Esc putting back the cell's wide text. The edit-button
// and the memo store their text in the cell before validating it; the memo
// keeps Enter and the arrows for its lines.
template <class TUniBase>
class TGridWideEditor : public TGridEditorControl<TUniBase> {
public:
    using TGridEditorControl<TUniBase>::TGridEditorControl;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;
};

class TGridUniEdit : public TGridWideEditor<TZudUniEdit> {
public:
    using TGridWideEditor::TGridWideEditor;
};

class TGridUniEditBtn : public TGridWideEditor<TZudUniEditBtn> {
public:
    using TGridWideEditor::TGridWideEditor;
};

class TGridUniMemo : public TGridWideEditor<TZudUniMemo> {
public:
    TGridUniMemo(TComponent* AOwner, TRezUzevirOraz* AGrid);
};


// The combo of wide-text cells: the same keys, but the grid ends the edit
// itself, and completion reads the combo's own items only.
class TGridUniCombo : public TGridComboEditor<TRZGUniComboBox> {
public:
    using TGridComboEditor::TGridComboEditor;
};
