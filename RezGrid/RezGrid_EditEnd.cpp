// Ending an edit: the editor's value back into the cell, the editor hidden,
// and the end reported.
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

// A hidden control cannot keep the focus: it comes back to the grid.
void HideControl(TWinControl* C) {
    // The focus may sit in a part of the control (a combo's edit).
    bool HadFocus = false;
    // This is read before the control is disabled and hidden, because either step can take the
    // focus away. The walk climbs from the focused control through its parents and stops at C or
    // at a null parent.
    for (TWinControl* W = FindControl(GetFocus()); W && !HadFocus; W = W->Parent()) HadFocus = W == C;
    C->SetEnabled(false);
    C->SetVisible(false);
    // If the focus was elsewhere, it stays there: closing an editor must not pull it out of
    // another control.
    if (HadFocus) {
        TWinControl* Grid = C->Parent();
        if (Grid && Grid->CanFocus()) Grid->SetFocus();
    }
}

}  // namespace

// ACol is a real column, as SetCellEx wants it. SetEditText counts displayed columns, so its
// argument is converted back. HideEditControl calls this after remapping its own column.
void TRezUzevirOraz::UpdateEditingCell(int ACol, int ARow, const std::string& Value) {
    SetEditText(DisplColIndex(ACol), ARow, Value);
    SetCellEx(ACol, ARow, Value);
}

void TRezUzevirOraz::HideCellEdit() { HideEditControl(Col(), Row()); }

// FRestoreText was filled by SelectCell with the text of the cell it was asked about, so this
// undoes what an edit has written since.
void TRezUzevirOraz::RestoreCache() { SetCellEx(RemapCol(Col()), Row(), FRestoreText); }

// FEditorType decides which control is read and closed. ACol comes in as a displayed column, the
// way HideCellEdit passes Col(); a column that is already remapped would be mapped twice.
void TRezUzevirOraz::HideEditControl(int ACol, int ARow) {
    FEditControlOpened = false;
    {
        // Hiding the control hands the focus back: neither an exit nor an
        // entry of the grid.
        TRestoreFlag Skip(FSkipExit, true);
        TRestoreFlag SkipEnter(FSkipEnter, true);
        ACol = RemapCol(ACol);
        FEditStartChar = 0;
        auto Write = [&](const std::string& V) { UpdateEditingCell(ACol, ARow, V); };
        switch (FEditorType) {
        case edComboEdit:
        case edComboList:
            // The flag drops before the write, so a change notification raised meanwhile finds no
            // shown editor and EditCommand forwards no text for it.
            FEditControlShown = false;
            Write(FGridCombo->Text());
            HideControl(FGridCombo);
            break;
        case edSpinEdit:
        case edFloatSpinEdit:
        case edTimeSpinEdit:
        case edDateSpinEdit:
            FEditControlShown = false;
            // Numbers and dates are stored through typed setters and bypass UpdateEditingCell. The
            // time spin has no such setter here and is written as text.
            if (FEditorType == edSpinEdit)
                SetInts(ACol, ARow, FGridSpin->Value());
            else if (FEditorType == edFloatSpinEdit)
                SetFloats(ACol, ARow, FGridSpin->FloatValue());
            else if (FEditorType == edTimeSpinEdit)
                Write(FGridSpin->Text());
            else
                SetDates(ACol, ARow, FGridSpin->DateValue());
            HideControl(FGridSpin);
            break;
        case edEditBtn:
        case edNumericEditBtn:
        case edFloatEditBtn:
            // A repeated call finds the flag already down and skips the write, so text left in the
            // closed control cannot overwrite the cell.
            if (FEditControlShown) {
                FEditControlShown = false;
                Write(FGridEditBtn->Text());
                HideControl(FGridEditBtn);
            }
            break;
        case edUnitEditBtn:
            // Text and unit are joined without a separator: "12" with the unit "kg" is stored as
            // "12kg".
            Write(FGridUnitEditBtn->Text() + FGridUnitEditBtn->UnitID());
            HideControl(FGridUnitEditBtn);
            FEditControlShown = false;
            break;
        case edDateEdit:
        case edDateEditUpDown:
            // When ComCtrlOk is false nothing is written or hidden and FEditControlShown keeps its
            // value, but the steps after the switch still run.
            if (!ComCtrlOk) break;
            // An unchecked picker stands for no date, so the cell is emptied instead of getting
            // the date the control still holds.
            Write(FGridDatePicker->Checked() ? FGridDatePicker->Text() : std::string());
            FEditControlShown = false;
            FGridDatePicker->SetDroppedDown(false);
            HideControl(FGridDatePicker);
            break;
        case edTimeEdit: {
            if (!ComCtrlOk) break;
            {
                const std::string Saved = FormatSettings().LongTimeFormat;
                // The destructor puts LongTimeFormat back even when the write throws. S refers to
                // Saved, which must be declared first so that it outlives PutBack.
                struct TPutBack {
                    const std::string& S;
                    ~TPutBack() { FormatSettings().LongTimeFormat = S; }
                } PutBack{Saved};
                Write(FGridDatePicker->Text());
            }
            HideControl(FGridDatePicker);
            FEditControlShown = false;
            break;
        }
        case edDateTimeEdit:
            if (!ComCtrlOk) break;
            Write(FDateTimePicker->Checked()
                      ? FormatDateTime(FormatSettings().ShortDateFormat + " " + FormatSettings().ShortTimeFormat,
                                       FDateTimePicker->DateTime())
                      : std::string());
            FEditControlShown = false;
            HideControl(FDateTimePicker);
            break;
        // Check box and button editors have no value to bring back here; the cell is left as it
        // is.
        case edCheckBox:
            HideControl(FGridCheckBox);
            FEditControlShown = false;
            break;
        case edButton:
            HideControl(FGridButton);
            FEditControlShown = false;
            break;
        case edRichEdit:
            Write(RichToString(FRichEditor));
            HideControl(FRichEditor);
            FEditControlShown = false;
            break;
        case edUniEdit:
        case edUniEditBtn:
        case edUniMemo:
        case edUniComboEdit:
        case edUniComboList: {
            FEditControlShown = false;
            // The casts give all branches one common type. Both combo kinds share FGridUniCombo,
            // which is why it is the last alternative.
            TWinControl* C = FEditorType == edUniEdit      ? static_cast<TWinControl*>(FGridUniEdit)
                             : FEditorType == edUniEditBtn ? static_cast<TWinControl*>(FGridUniEditBtn)
                             : FEditorType == edUniMemo    ? static_cast<TWinControl*>(FGridUniMemo)
                                                           : static_cast<TWinControl*>(FGridUniCombo);
            std::u16string Wide = FEditorType == edUniEdit      ? FGridUniEdit->Text()
                                  : FEditorType == edUniEditBtn ? FGridUniEditBtn->Text()
                                  : FEditorType == edUniMemo    ? FGridUniMemo->Text()
                                                                : FGridUniCombo->Text();
            if (OnSetEditWideText) OnSetEditWideText(this, ACol, ARow, Wide);
            // Wide text goes to the wide cells and not through Write. SelectCell later reads it
            // from there to validate it.
            SetWideCells(ACol, ARow, Wide);
            HideControl(C);
            break;
        }
        case edCustom:
            HideLinkEditor(ACol, ARow);
            break;
        default:
            break;
        }
        // The flag is cleared before DoneEditing, so a handler that ends the edit again does not
        // report it twice. ACol is the real column by now.
        if (FEditorType != edNormal && FDoneEditingPending) {
            FDoneEditingPending = false;
            DoneEditing(ACol, ARow);
        }
    }
    // An edit that was not reported above must not leave its pending flag to the next one.
    FDoneEditingPending = false;
}

// The end is reported twice: OnEditingDone at once, and a posted message that is handled after the
// current one, when the closing of the editor has run its course. The cell travels in the message,
// since the current cell may have moved by then.
void TRezUzevirOraz::DoneEditing(int ACol, int ARow) {
    if (OnEditingDone) OnEditingDone(this);
    PostMessage(Handle(), WM_GRIDEDITDONE, WPARAM(ACol), LPARAM(ARow));
    if (SearchFooterVisible()) AlignSearchPanel();
}

void TRezUzevirOraz::EditDoneMessage(TMessage& Message) {
    if (OnEditCellDone) OnEditCellDone(this, int(Message.WParam), int(Message.LParam));
    // goEditing is taken off after each edit, so the next cell needs its own double click.
    if (FMouseActions->EditOnDblClickOnly()) {
        HideInplaceEdit();
        FEditControlShown = false;
        TGridOptions O = Options();
        O >> goEditing;
        SetOptions(O);
    }
}

// The editor is closed first, so its value is out of the way before a navigation key is replayed
// on the grid.
void TRezUzevirOraz::DoneInplaceEdit(Word Key, TShiftState Shift) {
    TRestoreFlag InDone(FInDoneInplaceEdit, true);
    HideInplaceEdit();
    if (Key == VK_TAB || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
        Word K = Key;
        KeyDown(K, Shift);
    }
    {
        // AlwaysEdit is held off while the grid takes the focus. The destructor restores it at the
        // end of this block, before Return advances to the next cell.
        const bool AlwaysEdit = FNavigation->AlwaysEdit();
        struct TPutBack {
            TNavigation* N;
            bool V;
            ~TPutBack() { N->SetAlwaysEdit(V); }
        } PutBack{FNavigation.get(), AlwaysEdit};
        FNavigation->SetAlwaysEdit(false);
        if (CanFocus()) SetFocus();
    }
    if (Key == VK_RETURN) AdvanceEdit(Col(), Row(), false, true, true, false, false);
}

std::u16string TRezUzevirOraz::GetUniEditBtnText() { return FGridUniEditBtn->Text(); }

void TRezUzevirOraz::SetUniEditBtnText(const std::u16string& Value) { FGridUniEditBtn->SetText(Value); }

std::string TRezUzevirOraz::EllipsClick(const std::string& S) {
    std::string Result = S;
    if (OnEllipsClick) OnEllipsClick(this, RemapCol(Col()), Row(), Result);
    return Result;
}
