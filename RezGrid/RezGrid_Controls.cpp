// Form controls of markup cells edited in place, the table's rich edits and
// the editor of fixed cells.
#include <climits>
#include <functional>

#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// Posted to the fixed-cell editor whose value was refused while it lost the
// focus: it takes the focus back once that focus change is over.
constexpr UINT WM_TRANSEDITREFOCUS = WM_APP + 0x1E8;

bool IsEditControlType(const std::string& T) { return T == "EDIT" || T == "PASSWORD" || T == "MASK"; }

}  // namespace

// Enter and Tab of a control editor: the value goes back into the markup
// (RunExit); Enter returns to the table, Tab moves on to the next control of
// the cell (or the next cell with AdvanceAuto). False for other keys.
bool MarkupControlKeyPress(TRezUzevirOraz* G, wchar_t& Key, const std::function<void()>& RunExit) {
    if (Key != VK_RETURN && Key != VK_TAB) return false;
    const bool Tab = Key == VK_TAB;
    Key = 0;
    const std::string ID = G->FControlID;
    const int RealCol = G->FControlCol, ARow = G->FControlRow;
    RunExit();
    if (!Tab || G->Navigation()->AdvanceAuto()) {
        if (G->CanFocus()) G->SetFocus();
    }
    if (!Tab) return true;
    const int ACol = G->DisplColIndex(RealCol);
    if (ACol < 0 || ARow < 0 || ACol >= G->ColCount() || ARow >= G->RowCount()) return true;
    if (G->Navigation()->AdvanceAuto())
        G->AdvanceEdit(ACol, ARow, true, false, true, false, true);
    else
        G->AdvanceHTMLEdit(ACol, ARow, ID);
    return true;
}

// ---- The table's part ------------------------------------------------------------------------

void TRezUzevirOraz::ControlEnter(const std::string& Markup, const std::string& CtrlType, const std::string& CtrlID,
                                  const std::string& CtrlValue, const TRect& R, int ACol, int ARealCol, int ARow) {
    const bool Edit = IsEditControlType(CtrlType);
    if (!Edit && CtrlType != "COMBO") return;
    // One control editor at a time: an open one keeps its value.
    if (!FControlType.empty()) ControlExit(this);
    FControlCol = ARealCol;
    FControlRow = ARow;
    FControlID = CtrlID;
    FControlType = CtrlType;
    FControlEditing = true;
    // Markup is untrusted: a MAXLEN below 0 is no limit either.
    const int MaxLen = std::max(0, ::GetControlMaxLen(Markup, CtrlID));
    if (Edit) {
        TControlEdit* E = FControlEdit;
        E->SetWidth(0);
        E->SetPasswordChar(CtrlType == "PASSWORD" ? '*' : '\0');
        E->SetEditMask(CtrlType == "MASK" ? ::GetControlProp(Markup, CtrlID) : std::string());
        E->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
        E->SetText(CtrlValue);
        E->SetBorderStyle(bsNone);
        E->SetBounds(R.Left + 1, R.Top + 4, R.Right - R.Left - 4, R.Bottom - R.Top - 4);
        E->SetMaxLength(MaxLen);
        E->SetParent(this);
        E->SetVisible(true);
        E->BringToFront();
        if (E->CanFocus()) E->SetFocus();
        return;
    }
    TControlCombo* C = FControlCombo;
    C->SetIsWinXP(FIsThemed);
    C->SetWidth(0);
    bool Editable = true;
    int DropCount = 8;
    // Its height is the shown box alone; the list's length follows DropDownCount.
    C->SetBounds(R.Left + 1, R.Top + 4, R.Right - R.Left - 4, R.Bottom - R.Top - 4);
    C->SetParent(this);
    // The list is the owner's for this control alone.
    C->Items()->Clear();
    if (OnControlComboList) OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlValue, C->Items(), Editable, DropCount);
    C->SetStyle(Editable ? csDropDown : csDropDownList);
    C->SetItemIndex(C->Items()->IndexOf(CtrlValue));
    C->SetText(CtrlValue);
    C->SetDropDownCount(DropCount);
    C->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
    C->SetMaxLength(MaxLen);
    C->SetVisible(true);
    C->SetDroppedDown(true);
    if (C->CanFocus()) C->SetFocus();
}

void TRezUzevirOraz::ControlExit(TObject*) {
    // Both controls' exits and the mouse code come here; only an open
    // control has anything to write back.
    if (FControlType.empty()) return;
    const std::string Type = FControlType;
    FControlType.clear();
    FControlEditing = false;
    TWinControl* C = nullptr;
    std::string Value;
    if (IsEditControlType(Type)) {
        C = FControlEdit;
        Value = FControlEdit->Text();
    } else {
        C = FControlCombo;
        Value = FControlCombo->Text();
        FControlCombo->SetDroppedDown(false);
    }
    // Rows or columns may have gone while the control was open.
    if (FControlCol >= 0 && FControlRow >= 0 && FControlCol < ColCount() && FControlRow < RowCount()) {
        std::string Text = GetCellEx(FControlCol, FControlRow);
        if (SetControlValue(Text, FControlID, Value)) SetCellEx(FControlCol, FControlRow, Text);
    }
    C->SetVisible(false);
    if (OnControlEditDone) OnControlEditDone(this, FControlRow, FControlCol, FControlID, Type, Value);
}

void TRezUzevirOraz::ShowFixedEdit(int ACol, int ARow, const TRect& R, const std::string& Text) {
    FGridTransEdit->SetFont(Font());
    FGridTransEdit->Start(RemapCol(ACol), ARow, R, Text);
}

bool TRezUzevirOraz::StopFixedEdit() {
    if (!FGridTransEdit->Visible()) return true;
    // Just refused while the focus left it: the same text is not offered again.
    if (FGridTransEdit->RefocusPending()) return false;
    return FGridTransEdit->StopEdit();
}

// ---- TZazIdozIvid ----------------------------------------------------------------------------

TZazIdozIvid::TZazIdozIvid(TComponent* AOwner) : TRichEdit(AOwner), FGrid(dynamic_cast<TRezUzevirOraz*>(AOwner)) {
    if (!FGrid) throw EInvalidCast("Invalid class typecast");
    SetVisible(false);
    SetTabStop(false);
    Perform(EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE | ENM_REQUESTRESIZE));
}

void TZazIdozIvid::SelFormat(int Offset) {
    CHARFORMATA Format;
    Format.dwMask = CFM_OFFSET;
    Format.yOffset = Offset;
    Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Format));
}

int TZazIdozIvid::SelOffset() {
    CHARFORMATA Format;
    Format.dwMask = CFM_OFFSET;
    Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Format));
    return (Format.dwMask & CFM_OFFSET) ? Format.yOffset : INT_MIN;
}

void TZazIdozIvid::ReCreate() {
    if (HandleAllocated()) RecreateWnd();
}

void TZazIdozIvid::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_KILLFOCUS:
        // The focus coming back to the table from an editor ends nothing.
        if (FGrid->FSkipEnter) return;
        if (FGrid->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == FGrid->WindowHandle())
            FGrid->HideInplaceEdit();
        break;
    case CN_NOTIFY: {
        const auto* Header = reinterpret_cast<const NMHDR*>(Message.LParam);
        if (Header && Header->code == EN_REQUESTRESIZE)
            RequestedResize(reinterpret_cast<const REQRESIZE*>(Header)->rc);
        break;
    }
    default:
        break;
    }
    TRichEdit::Dispatch(Message);
}

void TZazIdozIvid::RequestedResize(const TRect& Requested) {
    FReqWidth = Requested.Right - Requested.Left;
    FReqHeight = Requested.Bottom - Requested.Top;
    TRezUzevirOraz* G = FGrid;
    if (this != G->FRichEditor || !HandleAllocated() || FLocked || !G->SizeWhileTyping()->Height()) return;
    const int H = FReqHeight;
    const int ARow = G->Row();
    if (ARow < 0 || ARow >= G->RowCount()) return;
    const TRect Cell = G->CellRect(G->Col(), ARow);
    // Grows only, and never past the table's bottom edge.
    if (G->RowHeights(ARow) >= H || Cell.Top + H >= G->Height()) return;
    SetHeight(H + 4);
    G->SetRowHeights(ARow, H + 5);
    if (G->OnEndRowSize) G->OnEndRowSize(G, ARow);
}

void TZazIdozIvid::KeyDown(Word& Key, TShiftState Shift) {
    TRichEdit::KeyDown(Key, Shift);
    if (Key != VK_UP && Key != VK_DOWN) return;
    // Lines of a wrapping cell are walked inside the editor.
    if (FGrid->GetWordWrapEx() || FGrid->Multilinecells()) return;
    if (FGrid->CanFocus()) FGrid->SetFocus();
    FGrid->KeyDown(Key, Shift);
}

// ---- TControlEdit, TControlCombo -------------------------------------------------------------

TControlEdit::TControlEdit(TComponent* AOwner, TRezUzevirOraz* AGrid) : TMaskEdit(AOwner), FGrid(AGrid) {
    SetVisible(false);
    SetTabStop(false);
    SetAutoSize(false);
}

void TControlEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_WANTSPECIALKEY: {
        const Word Key = Word(Message.WParam);
        if (Key == VK_TAB || Key == VK_RETURN) {
            Message.Result = Key == VK_TAB ? 1 : 0;
            return;
        }
        break;
    }
    case WM_KEYDOWN: {
        // The key-down event straight away, the form's key preview not asked.
        TWMKey Msg(Message);
        Word Key = Msg.CharCode;
        KeyDown(Key, KeyDataToShiftState(Msg.KeyData));
        Msg.CharCode = Key;
        Msg.WriteTo(Message);
        if (Key != 0) DefaultHandler(Message);
        return;
    }
    default:
        break;
    }
    TMaskEdit::Dispatch(Message);
}

void TControlEdit::KeyPress(wchar_t& Key) {
    if (!MarkupControlKeyPress(FGrid, Key, [this] { DoExit(); })) TMaskEdit::KeyPress(Key);
}

TControlCombo::TControlCombo(TComponent* AOwner, TRezUzevirOraz* AGrid) : TRZGComboBox(AOwner), FGrid(AGrid) {
    SetVisible(false);
    SetTabStop(false);
}

void TControlCombo::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_WANTSPECIALKEY && Word(Message.WParam) == VK_TAB) {
        Message.Result = 1;
        return;
    }
    TRZGComboBox::Dispatch(Message);
}

void TControlCombo::KeyPress(wchar_t& Key) {
    if (!MarkupControlKeyPress(FGrid, Key, [this] { DoExit(); })) TRZGComboBox::KeyPress(Key);
}

// ---- TGridTransEdit --------------------------------------------------------------------------

TGridTransEdit::TGridTransEdit(TComponent* AOwner, TRezUzevirOraz* AGrid) : TCustomEdit(AOwner), FGrid(AGrid) {
    SetVisible(false);
    SetTabStop(false);
    SetAutoSize(false);
}

void TGridTransEdit::Start(int ACol, int ARow, const TRect& R, const std::string& Text) {
    FCol = ACol;
    FRow = ARow;
    FRefocusPending = false;
    SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    SetText(Text);
    SetVisible(true);
    BringToFront();
    if (CanFocus()) SetFocus();
}

bool TGridTransEdit::StopEdit() {
    if (!FGrid || !Visible()) return true;
    std::string Value = Text();
    bool Valid = true;
    if (FGrid->OnCellValidate) FGrid->OnCellValidate(FGrid, FCol, FRow, Value, Valid);
    if (!Valid) {
        Refused();
        return false;
    }
    FRefocusPending = false;
    if (FGrid->OnEditingDone) FGrid->OnEditingDone(FGrid);
    if (FCol >= 0 && FRow >= 0 && FCol < FGrid->ColCount() && FRow < FGrid->RowCount())
        FGrid->SetCellEx(FCol, FRow, Value);
    const bool HadFocus = Focused();
    SetVisible(false);
    if (HadFocus && FGrid->CanFocus()) FGrid->SetFocus();
    return true;
}

void TGridTransEdit::Refused() {
    // A fixed cell can never be the current one (the grid refuses it with an
    // index error): the current cell moves only to a cell that can be selected.
    TRezUzevirOraz* G = FGrid;
    const int ACol = G->DisplColIndex(FCol);
    if (ACol >= G->FixedCols() && FRow >= G->FixedRows() && ACol < G->ColCount() && FRow < G->RowCount() &&
        !G->IsFixed(ACol, FRow))
        G->FocusCell(ACol, FRow);
    if (Focused() || !CanFocus()) return;
    if (FInExit) {
        // Taking the focus inside the focus change that takes it away
        // would leave the two windows disagreeing which one has it.
        if (!FRefocusPending) PostMessage(Handle(), WM_TRANSEDITREFOCUS, 0, 0);
        FRefocusPending = true;
    } else {
        SetFocus();
    }
}

void TGridTransEdit::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_TRANSEDITREFOCUS) {
        const bool Pending = FRefocusPending;
        FRefocusPending = false;
        if (Pending && Visible() && CanFocus()) SetFocus();
        return;
    }
    TCustomEdit::Dispatch(Message);
}

void TGridTransEdit::DoExit() {
    TCustomEdit::DoExit();
    TRestoreFlag InExit(FInExit, true);
    StopEdit();
}

void TGridTransEdit::KeyPress(wchar_t& Key) {
    // Enter ends nothing here; the focus leaving does.
    if (Key == VK_RETURN) Key = 0;
    TCustomEdit::KeyPress(Key);
}
