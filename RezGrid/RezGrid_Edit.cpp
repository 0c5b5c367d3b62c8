// Which editor a cell gets, and showing it over the cell.
#include <cmath>

#include "CodePage.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

// Every look but these two counts as flat.
bool FlatLook(TGridLook L) { return L != glStandard && L != glClassic; }

// Empty text is not handed to Convert, and failed text gives Fallback, so a picker opens on a
// usable value whatever the cell holds.
TDateTime DateOr(const std::string& S, TDateTime Fallback, bool (*Convert)(const std::string&, TDateTime&)) {
    TDateTime D = 0;
    return !S.empty() && Convert(S, D) ? D : Fallback;
}

// Turns the throwing StrToDateTime into the form DateOr expects of its Convert argument.
bool TryDateTime(const std::string& S, TDateTime& D) {
    try {
        D = StrToDateTime(S);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Makes one control of each kind with the table as owner. The cells share them: ShowEditControl
// fills and places the one it needs.
void TRezUzevirOraz::CreateEditControls() {
    FGridCombo = new TGridCombo(this, this);
    FGridSpin = new TGridSpin(this, this);
    FGridEditBtn = new TGridEditBtn(this, this);
    FGridUnitEditBtn = new TGridUnitEditBtn(this, this);
    FGridCheckBox = new TGridCheckBox(this, this);
    FGridButton = new TGridButton(this, this);
    FGridDatePicker = new TGridDatePicker(this, this);
    FDateTimePicker = new TDarUdadAridIzuzuv(this);
    // This picker is not built on TGridEditorControl, whose constructor hides the others of the
    // table's own kinds, so it is hidden by hand.
    FDateTimePicker->SetVisible(false);
    FGridUniEdit = new TGridUniEdit(this, this);
    FGridUniMemo = new TGridUniMemo(this, this);
    FGridUniCombo = new TGridUniCombo(this, this);
    FRichEditor = new TZazIdozIvid(this);
    FRichEdit = new TZazIdozIvid(this);
    FControlEdit = new TControlEdit(this, this);
    FControlCombo = new TControlCombo(this, this);
    FGridTransEdit = new TGridTransEdit(this, this);
    FGridUniEditBtn = new TGridUniEditBtn(this, this);
    FGridUniEditBtn->SetButtonCaption("...");
    FGridUniEditBtn->OnClickBtn = [this](TObject* Sender) { WideEllipsClick(Sender); };
    // The parent is set in one place after all are made; a new editor control must be added to
    // this list to appear inside the table.
    for (TWinControl* C : std::initializer_list<TWinControl*>{FGridCombo, FGridSpin, FGridEditBtn, FGridUnitEditBtn,
                                                              FGridCheckBox, FGridButton, FGridDatePicker,
                                                              FDateTimePicker, FGridUniEdit, FGridUniMemo,
                                                              FGridUniCombo, FRichEditor, FGridUniEditBtn,
                                                              FRichEdit, FControlEdit, FControlCombo,
                                                              FGridTransEdit})
        C->SetParent(this);
}

TInplaceEdit* TRezUzevirOraz::GetInplaceEditor() { return InplaceEditor(); }

// Goes through the F2 key message, so the edit starts by the same path as from the keyboard.
void TRezUzevirOraz::ShowCellEdit() { Perform(WM_KEYDOWN, VK_F2, 0); }

// Says whether the text editor may open. True is returned for text kinds; for the others this
// method shows the control itself and returns false, so false does not mean that no edit began.
bool TRezUzevirOraz::CanEditShow() {
    // While a value is being validated no editor may open, or the checked cell would get a new
    // edit in the middle of the check.
    if (FValidating) return false;
    if (!TBaseGrid::CanEditShow() || ComponentState().Contains(csDesigning)) return false;
    const TPoint B = BaseCell(RemapCol(Col()), Row());
    // A text editor that Enter kept up does not lend its kind to the cell
    // the editor moves on to: that cell's owner is asked again.
    if (FEditControlShown && IsTextKind(FEditorType) && (B.X != FEditorTypeCell.X || B.Y != FEditorTypeCell.Y))
        FEditControlShown = false;
    if (!FEditControlShown && HasStaticEdit(B.X, B.Y)) return false;
    if (!FEditControlShown) {
        // Taken before any editor opens, while the cell still holds the value it had before the
        // edit.
        FRestoreText = GetCurrentCell();
        // GetCellEditor starts from the default kind and may replace it. The cell is stored with
        // the kind, for the check above on the next call.
        FEditorType = FDefaultEditor;
        FEditorTypeCell = B;
        GetCellEditor(B.X, B.Y, FEditorType);
        // Leaves before FEditControlShown is set, so the next attempt asks for the kind again.
        if (FEditorType == edNone) return false;
        FEditControlShown = true;
        if (!IsTextKind(FEditorType)) {
            // Without RemapCol, unlike B above: ShowEditControl remaps the column itself.
            const TPoint D = BaseCell(Col(), Row());
            ShowEditControl(D.X, D.Y);
            FEditStarted = true;
            return false;
        }
    }
    // Reached when a control of another kind is already up: the text editor must not open over it.
    if (!IsTextKind(FEditorType)) return false;
    FEditStarted = true;
    FEditCached = true;
    FChangeForwarding = true;
    return true;
}

// Fills the control for FEditorType from the cell, lays it over the cell, gives it the focus and,
// for kinds that take typing, passes on the character that began the edit.
void TRezUzevirOraz::ShowEditControl(int ACol, int ARow) {
    FEditCached = FEditControlOpened = FDoneEditingPending = true;
    TRect R = CellRect(ACol, ARow);
    if (UseRightToLeftAlignment()) ++R.Left;
    // One pixel less than the cell each way: a cell of 64 by 20 gives 63 by 19.
    const int W = R.Right - R.Left - 1, H = R.Bottom - R.Top - 1;
    // ACol is used for the rectangle and the edit text, RC for reading cells and for the owner's
    // events; mixing them up would address another column once columns are remapped.
    const int RC = RemapCol(ACol);
    const std::string S = GetEditText(ACol, ARow);

    TGridDrawState State;
    TBrush Brush;
    TFont CellFont;
    TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = false;
    TCellGradientDirection GD = GradientVertical;
    // The brush starts with the table's colour, which stays unless GetVisualProperties sets
    // another; the editor then blends with the cell.
    Brush.SetColor(Color());
    GetVisualProperties(ACol, ARow, State, false, false, true, &Brush, ColorTo, Mirror, MirrorTo, &CellFont, HA, VA,
                        WW, GD);
    const TColor CellColor = Brush.Color();

    // Cleared first, because some kinds, such as the check box and the date-time picker, do not
    // set it and must not leave the control of an earlier cell here.
    FEditControl = nullptr;
    auto PostStart = [this](TWinControl* C) {
        // Posted rather than sent, so the character arrives after this method has finished setting
        // up the control, and lands as if typed there.
        if (FEditStartChar) PostMessage(C->Handle(), WM_CHAR, WPARAM(FEditStartChar), 0);
    };
    auto ComboLook = [&](TGridCombo* C) {
        C->SetFlat(FlatLook(FLook));
        C->SetEtched(FlatLook(FLook));
        if (FNavigation->AutoComboDropSize()) {
            C->SizeDropDownWidth();
        } else if (C->DropWidth() > 0) {
            C->Perform(CB_SETDROPPEDWIDTH, WPARAM(C->DropWidth()), 0);
        }
    };
    auto Place = [&](TWinControl* C, int L, int T, int CW, int CH) {
        C->SetBounds(L, T, CW, CH);
        C->SetColor(CellColor);
        C->SetEnabled(true);
        C->SetVisible(true);
    };

    switch (FEditorType) {
    case edComboEdit:
    case edComboList: {
        TGridCombo* C = FGridCombo;
        const bool List = FEditorType == edComboList;
        FEditControlShown = true;
        // Asked before the items are copied, so the owner can still fill FComboItems for this
        // cell.
        if (OnGetEditorProp) OnGetEditorProp(this, RC, ARow, nullptr);
        C->SetBounds(R.Left, R.Top, 0, 0);
        C->SetEnabled(true);
        C->SetDroppedDown(false);
        C->SetStyle(List ? csDropDownList : csDropDown);
        // The owner's list as it is now: an empty one too, never the last cell's items.
        if (C->Items() != FComboItems.get()) C->Items()->Assign(FComboItems.get());
        C->SetFirstChosen(false);
        if (List) {
            int Index = C->Items()->IndexOf(GetCellEx(RC, ARow));
            if (Index == -1 && C->Items()->Count() > 0) {
                // The cell's text is not in the list. With items A, B, C and no FComboSelection, A
                // is chosen and marked as the control's own choice; with FComboSelection 2 it is
                // C, without the mark.
                if (FComboSelection == -1) {
                    Index = 0;
                    C->SetFirstChosen(true);
                } else {
                    Index = FComboSelection;
                }
            }
            C->SetItemIndex(Index);
            // No item to show: the editor keeps the cell's text, which only a
            // pick replaces (as Esc puts it back).
            if (C->ItemIndex() == -1) C->TControl::SetText(GetCellEx(RC, ARow));
        } else {
            // An item height set for -1 means the edit field, not the list rows: a cell height H
            // of 20 gives 14.
            C->Perform(CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(H - 6));
        }
        // The height of a combo box includes its open list. With rows of 16, DropDownCount 8 and H
        // 20 that is 16 * 9 + 20 = 164.
        C->SetBounds(R.Left, R.Top, W, C->ItemHeight() * (C->DropDownCount() + 1) + H);
        if (!List) {
            C->SetText(S);
            C->SetMaxLength(FMaxComboLength);
        }
        C->SetColor(CellColor);
        C->SetVisible(true);
        C->SetEnabled(true);   // a change of style made a new window
        ComboLook(C);
        C->SetFocus();
        // Not for a word of an input method: the list would take its keys.
        if ((FMouseActions->DirectComboDrop() || FControlLook->DropDownAlwaysVisible()) && !FWordBegins)
            C->SetDroppedDown(true);
        // The user picked nothing, yet the value shown differs from the cell's, so the owner is
        // told of item 0 as of a change.
        if (List && C->FirstChosen() && C->Items()->Count() > 0) {
            const std::string First = C->Items()->Strings(0);
            if (OnComboChange) OnComboChange(this, RC, ARow, 0, First);
            if (OnComboObjectChange) OnComboObjectChange(this, RC, ARow, 0, First, C->Items()->Objects(0));
        }
        PostStart(C);
        FEditControl = C;
        break;
    }
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
        TGridSpin* C = FGridSpin;
        FEditControlShown = true;
        C->ReCreate();
        Place(C, R.Left, R.Top, W, H);
        C->SetExcelStyleDecimalSeparator(FExcelStyleDecimalSeparator);
        switch (FEditorType) {
        case edSpinEdit:
            C->SetSpinType(sptNormal);
            // Text that is no whole number opens as 0.
            C->SetValue(StrToIntDef(S, 0));
            break;
        case edFloatSpinEdit: {
            C->SetSpinType(sptFloat);
            std::string T;
            // Thousand separators would make the conversion fail: with a comma as separator
            // "1,234.5" becomes "1234.5". What still does not convert opens as 0.
            for (char Ch : S)
                if (Ch != FormatSettings().ThousandSeparator) T += Ch;
            double V = 0;
            C->SetFloatValue(TryStrToFloat(T, V) ? V : 0.0);
            break;
        }
        case edTimeSpinEdit:
            C->SetSpinType(sptTime);
            C->SetText(S);
            break;
        default:
            C->SetSpinType(sptDate);
            C->SetDateValue(DateOr(S, Now(), TryStrToDate));
            break;
        }
        C->SetFocus();
        PostStart(C);
        // Up and Down are the grid's keys in the spin: the step is the button's.
        if (FSpinUpClicked) C->UpClick(C);
        if (FSpinDownClicked) C->DownClick(C);
        FEditControl = C;
        break;
    }
    case edDateEdit:
    case edDateEditUpDown: {
        // Without the common controls the picker cannot be used: the case ends before touching it,
        // and FEditControl stays null. The time and date-time kinds do the same.
        if (!ComCtrlOk) break;
        TGridDatePicker* C = FGridDatePicker;
        FEditControlShown = true;
        C->ReCreate();
        TDateTime D = Now();
        if (!S.empty()) {
            // The owner's conversion replaces the built-in one entirely, for formats TryStrToDate
            // does not know.
            if (OnCustomStrToDate) {
                try {
                    OnCustomStrToDate(this, S, D);
                } catch (const std::exception&) {
                    // The handler may have written to D before it threw, so the default is set
                    // again.
                    D = Now();
                }
            } else {
                D = DateOr(S, Now(), TryStrToDate);
            }
        }
        C->SetDate(D);
        C->SetKind(dtkDate);
        C->SetDateMode(FEditorType == edDateEditUpDown ? dmUpDown : dmComboBox);
        // Not lower than the picker's own height: with 21 for the picker and H 16 it gets 21 and
        // reaches below the cell.
        Place(C, R.Left, R.Top, W, std::max(C->Height(), H));
        C->SetFocus();
        // F4 is the key that opens the picker's calendar.
        if (FMouseActions->DirectDateDrop()) C->Perform(WM_KEYDOWN, VK_F4, 0);
        FEditControl = C;
        break;
    }
    case edTimeEdit: {
        if (!ComCtrlOk) break;
        TGridDatePicker* C = FGridDatePicker;
        FEditControlShown = true;
        C->ReCreate();
        C->SetTime(DateOr(S, Time(), TryStrToTime));
        C->SetKind(dtkTime);
        Place(C, R.Left, R.Top, W, H);
        C->SetFocus();
        FEditControl = C;
        break;
    }
    case edDateTimeEdit: {
        if (!ComCtrlOk) break;
        TDarUdadAridIzuzuv* C = FDateTimePicker;
        FEditControlShown = true;
        // Needs the local TryDateTime, since the text holds a date and a time together.
        C->SetDateTime(DateOr(S, Now(), TryDateTime));
        C->SetKind(dkDateTime);
        C->SetBorderStyle(bsNone);
        Place(C, R.Left, R.Top, W, std::max(C->Height(), H));
        C->SetFocus();
        break;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: {
        TGridEditBtn* C = FGridEditBtn;
        FEditControlShown = true;
        C->ReCreate();
        C->SetText(S);
        C->SetMaxLength(FMaxEditLength);
        Place(C, R.Left, R.Top, W, H);
        C->SetFocus();
        PostStart(C);
        FEditControl = C;
        break;
    }
    case edUnitEditBtn: {
        TGridUnitEditBtn* C = FGridUnitEditBtn;
        FEditControlShown = true;
        C->ReCreate();
        C->SetMaxLength(FMaxEditLength);
        // ShowValue splits the text at the first character that belongs to no number: "12kg" shows
        // 12 in the edit and kg beside it.
        C->ShowValue(S);
        Place(C, R.Left, R.Top, W, H);
        C->SetFocus();
        PostStart(C);
        FEditControl = C;
        break;
    }
    case edCheckBox: {
        TGridCheckBox* C = FGridCheckBox;
        FEditControlShown = true;
        C->ReCreate();
        // The cell's text becomes the caption and the box opens unchecked, whatever the text says.
        C->SetCaption(S);
        C->SetChecked(false);
        Place(C, R.Left, R.Top, W, H);
        C->SetFocus();
        break;
    }
    case edButton: {
        TGridButton* C = FGridButton;
        FEditControlShown = true;
        C->ReCreate();
        C->SetCaption(S);
        // One pixel larger on each side, so that the button's border covers the edge of the cell.
        C->SetBounds(R.Left - 1, R.Top - 1, W + 2, H + 2);
        C->SetVisible(true);
        C->SetEnabled(true);
        C->SetFocus();
        FEditControl = C;
        break;
    }
    case edRichEdit: {
        TZazIdozIvid* C = FRichEditor;
        FEditControlShown = true;
        C->ReCreate();
        // Filling it is no typing: the row keeps its height.
        C->Lock();
        // Unlocks in a destructor, so the editor does not stay locked if filling it throws.
        struct TUnlockAtEnd {
            TZazIdozIvid* E;
            ~TUnlockAtEnd() { E->Unlock(); }
        } Unlock{C};
        C->SetBounds(R.Left, R.Top, W, H);
        // Painting is off while text, selection and format are set, and comes back on at the end,
        // so the steps do not flicker.
        C->Perform(WM_SETREDRAW, 0, 0);
        CellToRich(RC, ARow, C);
        if (FNavigation->EditSelectAll()) {
            C->SetSelStart(0);
            // The selection is measured in characters, not bytes: an accented letter can take two
            // bytes in UTF-8 but counts once.
            C->SetSelLength(int(Utf8Length(C->Text())));
        }
        C->SetVisible(true);
        C->SetEnabled(true);
        // Keeps the text 2 pixels from each edge: a cell of 100 by 20 gets the rectangle 2, 2 to
        // 98, 18.
        TRect Format{2, 2, R.Width() - 2, R.Height() - 2};
        C->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&Format));
        C->SetColor(CellColor);
        C->SetFocus();
        PostStart(C);
        C->Perform(WM_SETREDRAW, 1, 0);
        FEditControl = C;
        break;
    }
    case edUniEdit:
    case edUniMemo: {
        TCustomUNIEdit* C = FEditorType == edUniEdit ? static_cast<TCustomUNIEdit*>(FGridUniEdit) : FGridUniMemo;
        FEditControlShown = true;
        // ReCreate belongs to the concrete classes, not to the shared base C points to, so it is
        // called through the members.
        if (FEditorType == edUniEdit) FGridUniEdit->ReCreate(); else FGridUniMemo->ReCreate();
        // The offset counts on both sides: with FXYOffset.X 2 and W 63 the edit starts 3 pixels in
        // and is 57 wide.
        Place(C, R.Left + 1 + FXYOffset.X, R.Top + 1 + FXYOffset.Y, W - 2 - 2 * FXYOffset.X,
              H - 2 - 2 * FXYOffset.Y);
        C->SetFont(Font());
        // Wide text comes from its own store, not from S, and the owner may replace it before it
        // is shown.
        std::u16string Wide = GetWideCells(RC, ARow);
        if (OnGetEditWideText) OnGetEditWideText(this, RC, ARow, Wide);
        C->SetText(Wide);
        C->SetFocus();
        if (FEditorType == edUniMemo && !Wide.empty()) C->SelectAll();
        PostStart(C);
        FEditControl = C;
        break;
    }
    case edUniEditBtn: {
        TGridUniEditBtn* C = FGridUniEditBtn;
        FEditControlShown = true;
        C->ReCreate();
        // Fills the cell without the offset the plain wide edit uses.
        Place(C, R.Left, R.Top, W, H);
        C->SetFont(Font());
        std::u16string Wide = GetWideCells(RC, ARow);
        if (OnGetEditWideText) OnGetEditWideText(this, RC, ARow, Wide);
        C->SetText(Wide);
        C->SetFocus();
        PostStart(C);
        FEditControl = C;
        break;
    }
    case edCustom:
        ShowLinkEditor(ACol, ARow, R, CellColor, &CellFont, S);
        break;
    case edUniComboEdit:
    case edUniComboList: {
        TGridUniCombo* C = FGridUniCombo;
        const bool List = FEditorType == edUniComboList;
        FEditControlShown = true;
        // A style change makes a new list: the items and their objects come along.
        std::vector<std::pair<std::u16string, TObject*>> Kept;
        for (int i = 0; i < C->Items()->Count(); ++i) Kept.emplace_back(C->Items()->Strings(i), C->Items()->Objects(i));
        C->SetBounds(R.Left, R.Top, 0, 0);
        C->SetEnabled(true);
        C->SetDroppedDown(false);
        C->SetStyle(List ? csDropDownList : csDropDown);
        // Cleared before the kept items are added back; any the control held on to would otherwise
        // appear twice.
        C->Items()->Clear();
        for (const auto& [S, O] : Kept) C->Items()->AddObject(S, O);
        std::u16string Wide = GetWideCells(RC, ARow);
        if (OnGetEditWideText) OnGetEditWideText(this, RC, ARow, Wide);
        C->SetBounds(R.Left, R.Top, W, C->ItemHeight() * (C->DropDownCount() + 1) + H);
        C->SetText(Wide);
        if (List) {
            int Index = C->Items()->IndexOf(Wide);
            // As in the 8-bit combo, item 0 or FComboSelection stands in for text not in the list,
            // but here the choice is neither marked nor told to the owner.
            if (Index == -1) Index = FComboSelection == -1 ? 0 : FComboSelection;
            C->SetItemIndex(Index);
            // The inherited SetText takes 8-bit text, so the wide text is converted to UTF-8.
            if (C->ItemIndex() == -1) C->TControl::SetText(Utf16ToUtf8(Wide));
        }
        C->SetColor(CellColor);
        C->SetFont(Font());
        C->SetVisible(true);
        C->SetFlat(FlatLook(FLook));
        C->SetEtched(FlatLook(FLook));
        C->SetFocus();
        if (FMouseActions->DirectComboDrop() || FControlLook->DropDownAlwaysVisible()) C->SetDroppedDown(true);
        if (FNavigation->AutoComboDropSize())
            C->SizeDropDownWidth();
        else if (C->DropWidth() > 0)
            C->Perform(CB_SETDROPPEDWIDTH, WPARAM(C->DropWidth()), 0);
        FEditControl = C;
        break;
    }
    default:
        break;
    }
    // Cleared for kinds that made no use of it too, so that the character cannot turn up in the
    // editor of a later cell.
    FEditStartChar = 0;
}

void TRezUzevirOraz::ShowInplaceEdit() {
    if (HasStaticEdit(RemapCol(Col()), Row())) return;
    // Brings a cell above or left of the scrolled area back into view first, as the editor is laid
    // over the cell's place on screen.
    if (Row() < TopRow()) SetTopRow(Row());
    if (Col() < LeftCol()) SetLeftCol(Col());
    FRestoreText = GetCellEx(Col(), Row());
    ShowEditor();
}

// Closes both the text editor and the table's own control, whichever was up. The flag falls after
// both are hidden, and the cell is then selected again.
void TRezUzevirOraz::HideInplaceEdit() {
    if (!FEditControlShown) return;
    HideEditor();
    HideEditControl(Col(), Row());
    FEditControlShown = false;
    SelectCell(Col(), Row());
}

