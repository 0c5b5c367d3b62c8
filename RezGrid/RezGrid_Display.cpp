// TRezUzevirOraz: the update lock, repaint requests of one cell, row,
// column or rectangle, and the window messages that are not scrolling,
// sizing or timer messages.
#include "RezGrid.h"

#include <algorithm>

#include "Rzgcheck.h"
#include "SysUtils.h"
#include "Windows.h"

// ---- Update lock ---------------------------------------------------------------------------

void TRezUzevirOraz::BeginUpdate() {
    if (!Visible()) return;
    if (++FUpdateCount == 1 && HandleAllocated()) Perform(WM_SETREDRAW, 0);
}

void TRezUzevirOraz::EndUpdate() {
    // The count follows the brackets even when the table was hidden in
    // between, else it would never paint again; the repaint waits for Show.
    const bool Released = FUpdateCount > 0;
    if (Released) --FUpdateCount;
    if (FUpdateCount != 0) return;
    if (FScrollersPending) {
        FScrollersPending = false;
        UpdateVScroller();
        UpdateHScroller();
    }
    if (!Visible()) {
        if (Released) FRedrawPending = true;
        return;
    }
    if (HandleAllocated()) {
        Perform(WM_SETREDRAW, 1);
        InvalidateRect(ClientRect(), false);
    }
    NCPaintProc();
}

void TRezUzevirOraz::SetLockFlag(bool Value) {
    if (Value)
        BeginUpdate();
    else
        EndUpdate();
}

void TRezUzevirOraz::SetVisible(bool Value) {
    TBaseGrid::SetVisible(Value);
    if (Value && FRedrawPending && FUpdateCount == 0) {
        FRedrawPending = false;
        EndUpdate();
    }
}

// ---- Repaint requests ----------------------------------------------------------------------

// The requests invalidate under the update lock too: a lock that only
// counts (StartUpdate) switches no redrawing off, and its holder restores
// the count without the full repaint of EndUpdate.

namespace {

bool Shown(const TRect& R) { return !IsRectEmpty(R); }

}  // namespace

void TRezUzevirOraz::RepaintCell(int ACol, int ARow) {
    if (!HandleAllocated() || ACol < 0 || ARow < 0) return;
    TRect R;
    if (IsMergedCell(ACol, ARow)) {
        // A block shows while any part of it is on screen.
        if (!IntersectRect(R, TBaseGrid::CellRect(ACol, ARow), ClientRect())) return;
    } else {
        if (!Shown(TCustomGrid::CellRect(ACol, ARow))) return;
        R = TBaseGrid::CellRect(ACol, ARow);
    }
    InvalidateRect(R, true);
}

void TRezUzevirOraz::RepaintRow(int ARow) {
    if (!HandleAllocated() || ARow < 0) return;
    // Up to the last column that exists: when all columns fit there is no
    // column LeftCol + VisibleColCount.
    const int Last = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
    const TRect R = BoxRect(0, ARow, Last, ARow);
    if (Shown(R)) InvalidateRect(R, false);
}

void TRezUzevirOraz::RepaintCol(int ACol) {
    if (!HandleAllocated() || ACol < 0) return;
    const int Last = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
    const TRect R = BoxRect(ACol, TopRow(), ACol, Last);
    if (Shown(R)) InvalidateRect(R, false);
}

void TRezUzevirOraz::RepaintRect(const TGridRect& G) {
    if (G.Left < 0 || G.Top < 0 || G.Right < 0 || G.Bottom < 0 || !HandleAllocated()) return;
    const bool Both = Shown(TCustomGrid::CellRect(G.Left, G.Top)) && Shown(TCustomGrid::CellRect(G.Right, G.Bottom));
    if (!Both) {
        // A paint now would be skipped under the lock and its region lost.
        if (FUpdateCount > 0)
            Invalidate();
        else
            Repaint();
        return;
    }
    TRect U;
    UnionRect(U, TBaseGrid::CellRect(G.Left, G.Top), TBaseGrid::CellRect(G.Right, G.Bottom));
    InvalidateRect(U, true);
}

// ---- Small queries -------------------------------------------------------------------------

bool TRezUzevirOraz::HoverFixedCell(int ACol, int ARow) {
    const THoverFixedCells H = FHoverFixedCells;
    return (ACol < FixedCols() && (H == hfAll || H == hfFixedColumns)) ||
           (ARow < FixedRows() && (H == hfAll || H == hfFixedRows));
}

int TRezUzevirOraz::FixedColsVis() { return FixedCols() == 0 && HasNodes() ? 1 : FixedCols(); }

int TRezUzevirOraz::NumFixedRightVis() {
    if (NumHiddenColumns() == 0) return FixedRightCols();
    const int LastReal = ColCount() + NumHiddenColumns() - 1;
    int N = 0;
    for (int c = LastReal; c > LastReal - FixedRightCols() && c >= 0; --c)
        if (!IsHiddenColumn(c)) ++N;
    return N;
}

void TRezUzevirOraz::ResetFixedCellHighlight() {
    FColSizeZone = false;
    FRowSizeZone = false;
    if (FHoverFixedCells == hfNone || (FHoverFixedCol < 0 && FHoverFixedRow < 0)) return;
    const int C = FHoverFixedCol, R = FHoverFixedRow;
    FHoverFixedCol = -1;
    FHoverFixedRow = -1;
    RepaintCell(C, R);
}

void TRezUzevirOraz::SetAutoThemeAdapt(bool Value) {
    FAutoThemeAdapt = Value;
    FSearchFooter->SetAutoThemeAdapt(Value);
    if (!Value) return;
    ThemeAdapt();
    Invalidate();
}

// ---- Window messages -----------------------------------------------------------------------

namespace {

bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// Cursor resources of the program.
constexpr TCursor crRowSelect = 8010;
constexpr TCursor crColSelect = 8011;
constexpr TCursor crSelectAll = 8012;
constexpr TCursor crCellSelect = 8014;

}  // namespace

void TRezUzevirOraz::Dispatch(TMessage& Message) {
    // The edit-done message, WM_COMMAND and the theme change are taken in
    // WndProc (RezGrid_WndProc.cpp) before they come here.
    switch (Message.Msg) {
    case WM_NOTIFY:
        WMNotify(Message);
        return;
    case WM_VSCROLL:
        WMVScroll(Message);
        return;
    case WM_HSCROLL:
        WMHScroll(Message);
        return;
    case WM_SIZE:
        WMSize(Message);
        return;
    case WM_PAINT:
        if (FUpdateCount > 0) {
            Message.Result = 0;
            return;
        }
        TBaseGrid::Dispatch(Message);
        if (!TabStop() && FPaintCount == 0) {
            ++FPaintCount;
            UpdateVScroller();
        }
        return;
    case WM_ERASEBKGND:
        Message.Result = 0;   // the cells paint everything
        return;
    case WM_NCPAINT:
        TBaseGrid::Dispatch(Message);
        if (FUpdateCount > 0) return;
        NCPaintProc();
        Message.Result = 0;
        return;
    case WM_SETCURSOR:
        WMSetCursor(Message);
        return;
    case WM_LBUTTONDOWN:
        WMLButtonDown(Message);
        return;
    case WM_LBUTTONUP:
        WMLButtonUp(Message);
        return;
    case WM_LBUTTONDBLCLK:
        WMLButtonDblClk(Message);
        return;
    case WM_RBUTTONDOWN:
        WMRButtonDown(Message);
        return;
    case WM_RBUTTONUP:
        WMRButtonUp(Message);
        return;
    case CM_MOUSELEAVE:
        CMMouseLeave(Message);
        return;
    case CM_CURSORCHANGED:
        TBaseGrid::Dispatch(Message);
        if (!FCursorSet) FMouseCursorKind = 0;
        FCursorSet = false;
        return;
    case WM_KILLFOCUS:
        if (FSkipExit) {
            Message.Result = 1;
            return;
        }
        TBaseGrid::Dispatch(Message);
        if (FHTMLButtonDown) {
            FHTMLButtonDown = false;
            RepaintCell(FControlCol, FControlRow);
        }
        return;
    case WM_SETFOCUS:
        WMSetFocus(Message);
        return;
    case WM_GETDLGCODE:
        TBaseGrid::Dispatch(Message);
        if (FNavigation->AutoGotoWhenSorted() || !Options().Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
        return;
    case CM_DIALOGCHAR:
        Message.Result = 0;   // accelerators belong to the form
        return;
    case CM_HINTSHOW: {
        THintInfo* Info = reinterpret_cast<THintInfo*>(Message.LParam);
        bool CanShow = true;
        if (Info) ShowHintProc(Info->HintStr, CanShow, *Info);
        Message.Result = CanShow ? 0 : 1;
        return;
    }
    case CM_COLORCHANGED:
        TBaseGrid::Dispatch(Message);
        if (FFloatingFooter->Visible()) FFooterPanel->Invalidate();
        return;
    case WM_CHAR:
        WMChar(Message);
        return;
    case WM_IME_STARTCOMPOSITION:
        WMImeStartComposition(Message);
        return;
    case WM_IME_COMPOSITION:
        WMImeComposition(Message);
        return;
    case WM_IME_ENDCOMPOSITION:
        WMImeEndComposition(Message);
        return;
    case WM_KEYDOWN: {
        TWMKey Key(Message);
        WMKeyDown(Key);
        Key.WriteTo(Message);
        return;
    }
    case WM_KEYUP: {
        TWMKey Key(Message);
        WMKeyUp(Key);
        Key.WriteTo(Message);
        return;
    }
    case WM_TIMER: {
        TWMTimer Timer(Message);
        if (!FTimerID || Timer.TimerID != FTimerID) {
            TBaseGrid::Dispatch(Message);
            return;
        }
        WMTimer(Timer);
        Message.Result = Timer.Result;
        return;
    }
    default:
        TBaseGrid::Dispatch(Message);
        return;
    }
}

void TRezUzevirOraz::WMSetCursor(TMessage& Message) {
    const bool Sizing = FColSizeZone || FColSizeDown || FRowSizeZone || FRowSizeDown;
    if (FMouseCursorKind != 0 && !Sizing) {
        switch (FMouseCursorKind) {
        case 1: SetMouseCursor(crColSelect); break;
        case 2: SetMouseCursor(crRowSelect); break;
        case 3:
        case 5: SetMouseCursor(crSelectAll); break;
        default: break;
        }
        Message.Result = 1;
    } else if (FCellSelectMode) {
        SetMouseCursor(crCellSelect);
        Message.Result = 1;
    } else {
        TBaseGrid::Dispatch(Message);
    }
    if (FColSizeZone || FColSizeDown) SetMouseCursor(crHSplit);
    if (FRowSizeZone || FRowSizeDown) SetMouseCursor(crVSplit);
}

void TRezUzevirOraz::WMSetFocus(TMessage& Message) {
    if (FSkipSetFocus) return;
    TBaseGrid::Dispatch(Message);
    const int C = Col(), R = Row(), RC = RemapCol(C);
    if (HasCheckBox(RC, R)) return;
    const bool OnScreen = (C < FixedCols() || (C >= LeftCol() && C < LeftCol() + VisibleColCount())) &&
                          (R < FixedRows() || (R >= TopRow() && R < TopRow() + VisibleRowCount()));
    auto Editable = [&] {
        bool E = true;
        GetCellReadOnly(RC, R, E);
        return E;
    };
    TInplaceEdit* Editor = InplaceEditor();
    if (!Editor) {
        if (FNavigation->AlwaysEdit() && OnScreen && Editable() && !FMouseActions->DirectEdit() &&
            !FControlLook->DropDownAlwaysVisible() && HasCombo(RC, R))
            ShowInplaceEdit();
    } else if (Editor->WindowHandle() != TWMSetFocus(Message).FocusedWnd) {
        if (!FMovingCells && FNavigation->AlwaysEdit() && FEditorType == edNormal && Editable() && OnScreen) {
            ShowInplaceEdit();
            Message.Result = 0;
        }
    }
    if ((RowCount() == 1 && FixedRowAlways()) || (ColCount() == 1 && FixedColAlways())) HideSelection();
}

void TRezUzevirOraz::DoEnter() {
    // Ending an edit from its editor gives the grid the focus: no entry.
    if (FSkipEnter || FInDoneInplaceEdit) return;
    TBaseGrid::DoEnter();
    if (!Options().Contains(goEditing) && !FMouseActions->RangeSelectAndEdit()) {
        InitValidate(Col(), Row());
    } else {
        SelectCell(Col(), Row());
        InitValidate(Col(), Row());
    }
}

void TRezUzevirOraz::DoExit() {
    if (!FSkipExit) TBaseGrid::DoExit();
}

void TRezUzevirOraz::WMChar(TMessage& Message) {
    wchar_t Ch = wchar_t(Message.WParam & 0xFFFF);
    const int R = Row(), RC = RemapCol(Col());
    if (FMouseActions->EditOnDblClickOnly()) {
        bool Editable = true;
        GetCellReadOnly(RC, R, Editable);
        if (Editable) SetOptions(Options() << goEditing);
    }
    const bool Ctrl = CtrlHeld();
    if (FNavigation->AllowClipboardShortCuts() && Ctrl && (Ch == 3 || Ch == 22 || Ch == 24)) {
        Message.WParam = 0;   // copy, paste and cut are the grid's own
        return;
    }
    // An input method commits a word at once, and its characters all come
    // here: the first opened a control editor (a combo), the rest follow it
    // there, behind the first.
    if (Ch >= 32 && FEditControlShown && !IsTextKind(FEditorType) && FEditControl && FEditControl->Visible() &&
        FEditControl->HandleAllocated()) {
        PostMessage(FEditControl->WindowHandle(), WM_CHAR, WPARAM(Ch), 0);
        return;
    }
    if (FMouseActions->RangeSelectAndEdit() && !HasStaticEdit(RC, R) && IsEditable(Col(), R) && Ch != 9 &&
        Ch != 27 && !Ctrl) {
        if (OnKeyPress) OnKeyPress(this, Ch);
        FEditStartChar = Ch;
        SetOptions(Options() << goEditing);
        const int C = Col();
        const bool InView = C >= LeftCol() && C < LeftCol() + VisibleColCount() && R >= TopRow() &&
                            R < TopRow() + VisibleRowCount();
        if (!InView) FocusCell(C, R);
        const TRect Cell = CellRect(C, R);
        Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Cell.Left + 2, Cell.Top + 2));
        Message.WParam = Ch;
        TBaseGrid::Dispatch(Message);
        return;
    }
    if (Ch == '.' && IsKeypadKey(Message.LParam) && FExcelStyleDecimalSeparator) {
        Ch = wchar_t(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
        Message.WParam = Ch;
    }
    if (Ch == 13 && HasStaticEdit(RC, R) && FNavigation->AdvanceOnEnter()) {
        // Handled here once: the later steps would see the same Enter again.
        TBaseGrid::Dispatch(Message);
        return;
    }
    if (Options().Contains(goEditing) && Ch != 9 && (Ch == 8 || Ch >= 32)) {
        if (OnKeyPress) OnKeyPress(this, Ch);
        // A handler that cleared the key has taken it: no editor for NUL.
        if (Ch == 0) return;
        FEditStartChar = Ch;
        if (!HasStaticEdit(RC, R)) ShowEditorChar(Ch);
        return;
    }
    TBaseGrid::Dispatch(Message);
}

// The kind of editor the current cell opens for an input method's word;
// false for a cell that takes no typing.
bool TRezUzevirOraz::WordCellKind(TEditorType& Kind) {
    const int R = Row(), RC = RemapCol(Col());
    if (FMouseActions->EditOnDblClickOnly()) {
        bool Editable = true;
        GetCellReadOnly(RC, R, Editable);
        if (Editable) SetOptions(Options() << goEditing);
    }
    if (!Options().Contains(goEditing) || HasStaticEdit(RC, R) || !IsEditable(Col(), R)) return false;
    const TPoint B = BaseCell(RC, R);
    Kind = FDefaultEditor;
    GetCellEditor(B.X, B.Y, Kind);
    return true;
}

// An input method begins a word on the current cell, its editor closed: the
// editor opens as for a typed character, nothing typed yet, so that the word
// shows and is finished where the person types. Only an editor with a text
// field takes it. Result 1 when the editor opened with the keyboard.
void TRezUzevirOraz::WMImeStartComposition(TMessage& Message) {
    Message.Result = 0;
    TEditorType Kind = FDefaultEditor;
    if (!WordCellKind(Kind) || (!IsTextKind(Kind) && Kind != edComboEdit)) return;
    FEditStartChar = 0;
    FWordBegins = true;
    ShowEditor();
    FWordBegins = false;
    TWinControl* Editor = IsTextKind(FEditorType) ? InplaceEditor() : FEditControl;
    Message.Result = Editor && Editor->Visible() && Editor->Focused() ? 1 : 0;
}

// A word committed on the current cell, its editor closed. A fixed list
// takes the item the word names, as typed at once, its editor open on it
// for the person to confirm; a word naming no item leaves the cell as it
// was. Other cells take the word's characters as typed (Result 0).
void TRezUzevirOraz::WMImeComposition(TMessage& Message) {
    Message.Result = 0;
    TEditorType Kind = FDefaultEditor;
    if (!(Message.LParam & GCS_RESULTSTR) || !Message.WParam || !WordCellKind(Kind) || Kind != edComboList) return;
    Message.Result = 1;
    const std::string& Word = *reinterpret_cast<const std::string*>(Message.WParam);
    if (TypedItemIndex(*FComboItems, Word) == -1) {
        MessageBeep(0);
        return;
    }
    FEditStartChar = 0;
    FWordBegins = true;
    ShowEditor();
    FWordBegins = false;
    if (FEditControl == FGridCombo && FGridCombo->Visible()) FGridCombo->UserTypedWord(Word);
}

// A word that opened the cell's editor was cancelled before anything was
// committed: the editor closes as Esc closes it, the cell as it was.
void TRezUzevirOraz::WMImeEndComposition(TMessage&) {
    TWinControl* Editor = IsTextKind(FEditorType) ? InplaceEditor() : FEditControl;
    if (FEditControlShown && Editor && Editor->Visible()) Editor->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
}

void TRezUzevirOraz::SubclassProc(const TWndMethod& SavedProc, TMessage& Message) {
    SavedProc(Message);
    if (Message.Msg == WM_GETDLGCODE && Options().Contains(goTabs))
        Message.Result |= DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

void TRezUzevirOraz::WideEllipsClick(TObject* Sender) {
    if (!OnWideEllipsClick) return;
    std::u16string S = GetUniEditBtnText();
    const std::u16string Old = S;
    OnWideEllipsClick(Sender, Col(), Row(), S);
    if (S != Old) SetUniEditBtnText(S);
}

void TRezUzevirOraz::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) ForgetBorrowed(AComponent);
    if (Operation == opRemove && AComponent && static_cast<TObject*>(AComponent) == FGridImages)
        FGridImages = nullptr;
    if (Operation == opRemove && AComponent && AComponent == FCellChecker) FCellChecker = nullptr;
    if (Operation == opRemove && AComponent && AComponent == FEditLink) FEditLink = nullptr;
    TBaseGrid::Notification(AComponent, Operation);
}
