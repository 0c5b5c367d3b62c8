// The table's own editor controls: created once by the table, hidden until a
// cell of their kind is edited, and placed over that cell.
#pragma once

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

// The editor of combo cells: hands the moving keys to the grid, validates
// before it lets the cell go, and completes typed text from its items.
class TGridCombo : public TGridEditorControl<TRZGComboBox> {
public:
    TGridCombo(TComponent* AOwner, TRezUzevirOraz* AGrid);
    // The control chose item 0 itself because the cell's text was not in the list.
    bool FirstChosen() const { return FFirstChosen; }
    void SetFirstChosen(bool Value) { FFirstChosen = Value; }
    // The list as wide as its widest item in the grid's font, with room for
    // the scroll bar when the items are more than DropDownCount.
    void SizeDropDownWidth();
    void WndProc(TMessage& Message) override;

    TNotifyEvent OnReturnKey;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Change() override;
    void DoExit() override;
    // Type-ahead: the typed start completed from the items, else from the
    // grid's LookupItems, with the completed tail selected.
    void DoChange();

private:
    bool FTypingForward = true;
    bool FFirstChosen = false;
};

using TGridSpin = TGridEditorControl<TZudSpinEdit>;
using TGridEditBtn = TGridEditorControl<TZudEditBtn>;
using TGridUnitEditBtn = TGridEditorControl<TZudUnitEditBtn>;
using TGridCheckBox = TGridEditorControl<TCheckBox>;
using TGridButton = TGridEditorControl<TButton>;
using TGridDatePicker = TGridEditorControl<TDateTimePicker>;
using TGridUniEdit = TGridEditorControl<TZudUniEdit>;
using TGridUniMemo = TGridEditorControl<TZudUniMemo>;
using TGridUniEditBtn = TGridEditorControl<TZudUniEditBtn>;
using TGridRichEdit = TGridEditorControl<TRichEdit>;

// The combo of wide-text cells: the same keys, but the grid ends the edit
// itself, and completion reads the combo's own items only.
class TGridUniCombo : public TGridEditorControl<TRZGUniComboBox> {
public:
    TGridUniCombo(TComponent* AOwner, TRezUzevirOraz* AGrid);
    void SizeDropDownWidth();
    void WndProc(TMessage& Message) override;

    TNotifyEvent OnReturnKey;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Change() override;
    void DoExit() override;
    void DoChange();

private:
    bool FTypingForward = true;
};
