// The editors' notifications as the grid hears them, the balloon text, and
// controls placed in cells kept over their cells.
#include "CodePage.h"
#include "ComCtrls.h"
#include "CommCtrl.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// At most Max characters: longer text keeps Max - 3 characters and "...";
// a cut never splits a character.
std::string CutChars(const std::string& S, std::size_t Max) {
    // Characters are counted as UTF-32, so a multi-byte character counts once. With Max 1024, a
    // text of 1025 characters keeps 1021 and gets three dots, 1024 in all. Max must be at least 3,
    // or the unsigned subtraction wraps; the callers pass 1024 and 100.
    const std::u32string U = Utf8ToUtf32(S);
    if (U.size() <= Max) return S;
    return Utf32ToUtf8(U.substr(0, Max - 3)) + "...";
}

}  // namespace

// The high word of WParam is the notification code and LParam the window that sent it. Both ways
// out return true, and the base class has seen the message on each of them.
bool TRezUzevirOraz::EditCommand(TMessage& Message) {
    const UINT Code = HIWORD(Message.WParam);
    const HWND From = reinterpret_cast<HWND>(Message.LParam);
    if (Code == EN_CHANGE && FChangeForwarding) {
        TBaseGrid::Dispatch(Message);   // the control sees its own notification
        TInplaceEdit* Editor = InplaceEditor();
        // Drawing of the in-place editor is off while SetEditText runs and comes back on below, so
        // the intermediate state is not painted.
        if (Editor && Editor->HandleAllocated()) SendMessage(Editor->WindowHandle(), WM_SETREDRAW, 0, 0);
        // Text is passed on while an editor control is shown. HideEditControl lowers that flag for
        // these kinds before it stores the value, which keeps the two from interfering.
        if (!FMouseDownOnCurrent && FEditControlShown) {
            switch (FEditorType) {
            case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
                SetEditText(Col(), Row(), FGridSpin->Text());
                break;
            case edEditBtn: case edNumericEditBtn: case edFloatEditBtn:
                SetEditText(Col(), Row(), FGridEditBtn->Text());
                break;
            default:
                break;
            }
        }
        if (Editor && Editor->HandleAllocated()) SendMessage(Editor->WindowHandle(), WM_SETREDRAW, 1, 0);
        return true;
    }
    // The base class goes first, so the handlers below find the control after it has dealt with
    // its own notification.
    TBaseGrid::Dispatch(Message);
    const bool FromCombo = FGridCombo->HandleAllocated() && From == FGridCombo->WindowHandle();
    if (FromCombo && (Code == CBN_SELCHANGE || Code == CBN_EDITCHANGE)) {
        // The index is -1 when nothing in the list is selected, for instance while free text is
        // typed. Has then keeps Strings and Objects from being read out of range, and the handlers
        // get an empty item and a null object.
        const int Index = FGridCombo->ItemIndex();
        const bool Has = Index >= 0 && Index < FGridCombo->Items()->Count();
        const std::string Item = Has ? FGridCombo->Items()->Strings(Index) : std::string();
        if (OnComboChange) OnComboChange(this, RealColIndex(Col()), Row(), Index, Item);
        if (OnComboObjectChange)
            OnComboObjectChange(this, RealColIndex(Col()), Row(), Index, Item,
                                Has ? FGridCombo->Items()->Objects(Index) : nullptr);
        // Typed text need not match a list item, so it is reported in a further call with index -1
        // and the text of the edit part.
        if (Code == CBN_EDITCHANGE && OnComboChange) OnComboChange(this, Col(), Row(), -1, FGridCombo->Text());
    } else if (!FromCombo && (Code == CBN_SELCHANGE || Code == CBN_EDITCHANGE) && FEditLink && OnComboChange) {
        // A linked editor can be any control. Its notification counts when it comes from the very
        // window of that control, not from one inside it.
        TWinControl* Link = FEditLink->GetEditControl();
        if (Link && Link->HandleAllocated() && From == Link->WindowHandle()) {
            const int Index = int(SendMessage(From, CB_GETCURSEL, 0, 0));
            // Read whole, however long the item.
            OnComboChange(this, Col(), Row(), Index, Index == -1 ? std::string() : ComboItemText(From, Index));
        }
    } else if (FromCombo && Code == CBN_CLOSEUP && FGridCombo->Visible()) {
        // A hidden combo's list closes as it reopens: no close-up of the new edit.
        if (FMouseActions->DirectComboClose()) {
            // HideEditControl stores the combo's text, so the picked item is put there before the
            // editor closes; the edit part may not show it yet when the list closes.
            const int Index = FGridCombo->ItemIndex();
            if (Index >= 0 && Index < FGridCombo->Items()->Count())
                FGridCombo->SetText(FGridCombo->Items()->Strings(Index));
            HideInplaceEdit();
        }
        if (OnComboCloseUp) OnComboCloseUp(this, Row(), RealColIndex(Col()));
    }
    return true;
}

// Each notification starts with an NMHDR, and its code tells which larger structure LParam really
// points to. The casts below are valid just for the code of their own case.
void TRezUzevirOraz::WMNotify(TMessage& Message) {
    const NMHDR* Header = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (!Header) {
        TBaseGrid::Dispatch(Message);
        return;
    }
    switch (Header->code) {
    case DTN_DATETIMECHANGE: {
        if (OnDateTimeChange) {
            const SYSTEMTIME& T = reinterpret_cast<const NMDATETIMECHANGE*>(Header)->st;
            TDateTime Value = 0;
            // A zero year, month or day cannot be encoded, so Value stays 0 and the handler is
            // still called. Otherwise date and time add up: noon contributes 0.5 to the day
            // number.
            if (T.wYear != 0 && T.wMonth != 0 && T.wDay != 0)
                Value = EncodeDate(T.wYear, T.wMonth, T.wDay) +
                        EncodeTime(T.wHour, T.wMinute, T.wSecond, T.wMilliseconds);
            OnDateTimeChange(this, Col(), Row(), Value);
        }
        TBaseGrid::Dispatch(Message);
        return;
    }
    case TTN_SHOW:
    case TTN_POP:
        // Neither notification reaches the base class.
        return;
    case TTN_GETDISPINFOA: {
        if (!FBalloon->Enable()) break;
        // The cursor is read in screen coordinates and must be converted, as MouseToCell expects
        // them relative to the grid.
        TPoint P;
        GetCursorPos(P);
        P = ScreenToClient(P);
        int ACol = -1, ARow = -1;
        MouseToCell(P.X, P.Y, ACol, ARow);
        std::string Text;
        // Away from the cells the text stays empty, but OnCellBalloon is still asked, with the
        // cell as it was found.
        if (ACol != -1 && ARow != -1) {
            const int RC = RemapCol(ACol);
            const std::string Cell = GetCellEx(RC, ARow);
            // The order decides which text wins: rich text is reduced to plain text by a temporary
            // control, then a non-empty wide text is taken, and the plain cell text without its
            // tags comes last.
            if (Cell.rfind("{\\rtf", 0) == 0) {
                TRichEdit Rich(nullptr);
                CellToRich(RC, ARow, &Rich);
                Text = Rich.Text();
            } else if (!GetWideCells(RC, ARow).empty()) {
                Text = Utf16ToUtf8(GetWideCells(RC, ARow));
            } else {
                Text = HTMLStrip(Cell);
            }
        }
        for (std::size_t i = 0; i + 1 < Text.size(); ++i)
            if (Text[i] == '\t') Text[i] = ' ';
        const std::size_t Start = Text.find_first_not_of("\r\n\t");
        // Text made up of line breaks alone has no first other character and becomes empty.
        Text = Start == std::string::npos ? std::string() : Text.substr(Start);
        Text = CutChars(Text, 1024);
        int Icon = TTI_INFO;
        std::string Title = " ";
        if (OnCellBalloon) OnCellBalloon(this, ACol, ARow, Title, Text, Icon);
        FBalloonCell = TPoint{ACol, ARow};
        FBalloonText = Text;
        FBalloonTitle = CutChars(Title, 100);
        // The tooltip gets a bare pointer and reads it after this method has returned. The text
        // therefore lives in a member; a local string would be gone by then. FBalloonText must not
        // be changed while the balloon is up.
        reinterpret_cast<NMTTDISPINFOA*>(Message.LParam)->lpszText = FBalloonText.data();
        // clNone sends nothing, so the tooltip keeps the colour it last had.
        if (FBalloon->TextColor() != clNone)
            SendMessage(FToolTipHandle, TTM_SETTIPTEXTCOLOR, WPARAM(ColorToRGB(FBalloon->TextColor())), 0);
        if (FBalloon->BackgroundColor() != clNone)
            SendMessage(FToolTipHandle, TTM_SETTIPBKCOLOR, WPARAM(ColorToRGB(FBalloon->BackgroundColor())), 0);
        SendMessage(FToolTipHandle, TTM_SETTITLE, WPARAM(Icon), reinterpret_cast<LPARAM>(FBalloonTitle.c_str()));
        return;
    }
    default:
        break;
    }
    TBaseGrid::Dispatch(Message);
}

// The first pass moves, shows and hides the controls, and the second repaints the visible ones
// once all of them are in place. Items keep real coordinates, which are converted on each call, so
// controls follow their cells when columns or rows move.
void TRezUzevirOraz::CellControlsUpdate() {
    TControlList* List = FCellControls.get();
    if (!List || List->Count() == 0) return;
    // The upper bounds take in one more column and row than are counted as visible, the ones that
    // may be cut off at the edge. With LeftCol 3 and 5 visible columns, columns 3 to 8 pass.
    auto InView = [this](int C, int R) {
        return C >= LeftCol() && C <= LeftCol() + VisibleColCount() && R >= TopRow() &&
               R <= TopRow() + VisibleRowCount();
    };
    for (int i = 0; i < List->Count(); ++i) {
        TControlItem* Item = List->GetControl(i);
        if (!Item || !Item->Control) continue;
        // This comes before the test for fixed cells, which skips the rest; a control in a hidden
        // fixed row would otherwise stay on screen.
        if (IsHiddenRow(Item->Y) || IsHiddenColumn(Item->X)) Item->Control->SetVisible(false);
        const int C = DisplColIndex(Item->X), R = RemapRow(Item->Y);
        if (IsFixed(C, R)) continue;
        if (InView(C, R) && !IsHiddenRow(Item->Y) && !IsHiddenColumn(Item->X)) {
            const TRect Rc = CellRect(C, R);
            // The right and bottom edge of the cell stay free: a cell of 64 by 22 pixels gives the
            // control 63 by 21.
            Item->Control->SetBounds(Rc.Left, Rc.Top, Rc.Right - Rc.Left - 1, Rc.Bottom - Rc.Top - 1);
            Item->Control->SetVisible(true);
        } else {
            Item->Control->SetVisible(false);
        }
    }
    for (int i = 0; i < List->Count(); ++i) {
        TControlItem* Item = List->GetControl(i);
        if (!Item) continue;
        const int C = DisplColIndex(Item->X), R = RemapRow(Item->Y);
        if (!InView(C, R) || IsFixed(C, R)) continue;
        if (TControl* Placed = GetCellControls(Item->X, R); Placed && Placed->Visible()) Placed->Invalidate();
    }
}
