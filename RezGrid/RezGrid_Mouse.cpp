// The left button going down on the table: which hit zone the press is in
// and what it starts there.
#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#include "Menus.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "ShellAPI.h"
#include "SysUtils.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// Turns a left press on the table into one action by testing hit zones in a fixed order, where a
// match often ends the press. WMLButtonDown first stores the press point, scroll position and
// sizing cell in fields that MouseMove reads during a drag. It then tries the resize corner,
// borders, nodes, radios, buttons, links, header ranges and check boxes around the class library's
// own handling, so the place of a branch decides which zone wins. MouseDown wraps the library's
// button step and adds fixed-cell menus and editors. Columns have a screen and a real number;
// RemapCol and RemapColInv convert between them.
bool MouseKeyDown(int Key) { return GetKeyState(Key) < 0; }

// One member only: the last of Ctrl, Shift and Alt found down wins.
TShiftState MousePressShift() {
    // Each assignment replaces the whole set, so Ctrl with Alt gives just ssAlt. The press handler
    // compares the result with exactly {ssCtrl}, so Ctrl held with another modifier does not count
    // as a Ctrl press there.
    TShiftState S;
    if (MouseKeyDown(VK_CONTROL)) S = TShiftState{ssCtrl};
    if (MouseKeyDown(VK_SHIFT)) S = TShiftState{ssShift};
    if (MouseKeyDown(VK_MENU)) S = TShiftState{ssAlt};
    return S;
}

// Unlike MousePressShift this adds each held modifier, so Ctrl with Shift gives both members. The
// check box branch passes it on to OnMouseDown.
TShiftState MouseWholeKeyboard() {
    TShiftState S;
    if (MouseKeyDown(VK_CONTROL)) S << ssCtrl;
    if (MouseKeyDown(VK_SHIFT)) S << ssShift;
    if (MouseKeyDown(VK_MENU)) S << ssAlt;
    return S;
}

// Up to 3 pixels on either side of an edge count: with R.Left = 100, X from 97 to 103 is near and
// 104 is not. Y is not tested, so the caller must know the row already.
bool NearVerticalEdge(int X, const TRect& R) { return std::abs(X - R.Left) < 4 || std::abs(X - R.Right) < 4; }

// Changes only a to z and keeps the length, so a position found in the result also fits the
// original text. MousePressAnchor relies on that when it cuts a cell name out of Anchor.
std::string UpperAscii(std::string S) {
    for (char& C : S)
        if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    return S;
}

// Cell text comes from files of anyone: only web and mail addresses, and
// existing documents that are not programs, are handed to the desktop.
bool MouseAnchorOpenable(const std::string& Anchor) {
    const std::string U = UpperAscii(Anchor);
    auto Starts = [&](const char* P) { return U.rfind(P, 0) == 0; };
    auto Clean = [&](std::size_t From) {
        if (Anchor.size() <= From) return false;
        for (std::size_t i = 0; i < Anchor.size(); ++i) {
            // Without the cast, bytes from 0x80 up could be negative where char is signed and
            // would fall under the 0x21 limit.
            const unsigned char C = static_cast<unsigned char>(Anchor[i]);
            if (C < 0x21 || C == 0x7F || C == '"' || C == '\\') return false;
        }
        return true;
    };
    if (Starts("HTTP://")) return Clean(7);
    if (Starts("HTTPS://")) return Clean(8);
    if (Starts("MAILTO:")) return Clean(7) && Anchor.find('@') != std::string::npos;
    if (Starts("FILE://")) {
        std::string Path = Anchor.substr(7);
        if (UpperAscii(Path).rfind("LOCALHOST/", 0) == 0) Path.erase(0, 9);
        // What is left must be an absolute path, so any other host name is refused. No decoding is
        // done here, so with a percent sign the path tested could differ from the one opened.
        if (Path.empty() || Path[0] != '/' || Path.find('%') != std::string::npos) return false;
        if (!FileExists(Path) || DirectoryExists(Path)) return false;
        // access returns 0 when this process may execute the file, so such a file gives false and
        // any other existing one gives true.
        return access(Path.c_str(), X_OK) != 0;
    }
    return false;
}

}  // namespace

void TRezUzevirOraz::UpdateSelectionRect(TGridRect&) {}

// Takes the last 6 by 6 pixels of the selection's bottom right cell: a cell ending at (200, 80)
// gives 194 to 200 by 74 to 80. It is computed from Selection() at each call and so follows the
// selection.
TRect TRezUzevirOraz::ResizerRect() {
    const TGridRect S = Selection();
    TRect R = TBaseGrid::CellRect(S.Right, S.Bottom);
    R.Left = R.Right - 6;
    R.Top = R.Bottom - 6;
    return R;
}

// TestCorner is true when the press point itself lies in the corner, and false when only the
// cursor kind of the last move says so. The selection is copied to the clipboard, which replaces
// what the user had there.
bool TRezUzevirOraz::MousePressResizer(int X, int Y, bool TestCorner, TMessage* Message) {
    if (TestCorner) FGridState = gsSelecting;
    FResizeSourceRect = Selection();
    CopySelectionToClipboard();
    FSelectionResizing = true;
    // The dispatched press may move both, so they are saved here and written straight back
    // afterwards. That bypasses the selection methods, which is why a range selected in between is
    // invalidated by hand.
    const TGridCoord Current = FCurrent, Anchor = FAnchor;
    const bool Editing = Options().Contains(goEditing) || (TestCorner && FMouseActions->RangeSelectAndEdit());
    // With editing on, the class library does not get the press, as it could open the cell's
    // editor instead of starting the drag.
    if (!Editing && Message) TBaseGrid::Dispatch(*Message);
    // The grab keeps the selection; dragging then extends it from its anchor.
    const TGridRect Before = Selection();
    FCurrent = Current;
    FAnchor = Anchor;
    if (!(Before == Selection())) InvalidateGridRect(Before);
    // One move step at the press point updates the cursor kind and drag state at once instead of
    // at the next real move.
    MouseMove({}, X, Y);
    if (TestCorner && Message) Message->Result = 1;
    return true;
}

// A negative ACol or ARow means no cell under the press, and that is sorted out only after
// OnCanClickCell, so its handler must cope with -1. A branch that returns early keeps the press
// from the class library unless it dispatches the message itself.
void TRezUzevirOraz::WMLButtonDown(TMessage& Message) {
    // The halves of LParam are signed 16-bit values. Without the cast to short, a pointer one
    // pixel left of the window would read as 65535 instead of -1.
    const int X = static_cast<short>(LOWORD(Message.LParam)), Y = static_cast<short>(HIWORD(Message.LParam));
    FFixedCellDown = true;
    FClickFlag = true;
    FSpinUpClicked = FSpinDownClicked = false;
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // Shift extends from the selection as it was before the press, so it is read before anything
    // below can change it.
    const TGridRect OldSel = Selection();

    // Stands before OnCanClickCell, so a handler that forbids the cell does not stop a grab of its
    // corner.
    if (FSelectionResizer && FSelectionRectangle && PtInRect(ResizerRect(), Point(X, Y))) {
        MousePressResizer(X, Y, true, &Message);
        return;
    }
    bool Allow = true;
    if (OnCanClickCell) OnCanClickCell(this, ARow, ACol, Allow);
    if (!Allow) return;
    if (FCellSelectMode) {
        CellSelect(ACol, ARow);
        return;
    }
    // MouseMove sets kind 5 over the resize corner. This catches a press whose last move was there
    // while the press point itself missed the corner.
    if (FMouseCursorKind == 5) {
        MousePressResizer(X, Y, false, &Message);
        return;
    }
    // Select-all's click comes without modifiers whatever keys are held.
    const TShiftState Shift = FSelectOnlyPress ? TShiftState{} : MousePressShift();
    // Anything but a lone Ctrl starts a new set of picked cells. With Ctrl the set stays, and the
    // release in MouseUp picks further cells into it.
    if (FMouseActions->DisjunctCellSelect() && !(Shift == TShiftState{ssCtrl})) {
        FSelectedCells->Clear();
        Invalidate();
    }

    // Search text, move target and pending drag of an earlier press are dropped. The scroll
    // position is kept so that it can be put back if the press or a later move scrolls the table
    // against the settings.
    FSearchText.clear();
    FMoveToCol = FMoveToRow = -1;
    FDragPending = false;
    FPressedCell = {-1, -1};
    FPressTopRow = TopRow();
    FPressLeftCol = LeftCol();

    // A border can also be grabbed from the cell behind it, so the lookup is shifted: with a
    // border at X = 100, a press at 102 looks at 97 and finds the column ending there. Row 0
    // shifts only X and column 0 only Y, since the other shift could leave the table.
    if (ARow == 0)
        MouseToCell(X - 5, Y, FSizingCol, FSizingRow);
    else if (ACol == 0)
        MouseToCell(X, Y - 4, FSizingCol, FSizingRow);
    else
        MouseToCell(X - 5, Y - 4, FSizingCol, FSizingRow);
    if (FLook == glListView && FListViewHoverCol >= 0 && FListViewHoverRow >= 0 &&
        (FListViewHoverCol < FixedCols() || FListViewHoverRow < FixedRows()))
        RepaintCell(FListViewHoverCol, FListViewHoverRow);
    if (FSizingCol >= 0 && FSizingRow >= 0) {
        FSizingColWidth = ColWidths(FSizingCol);
        FSizingRowHeight = RowHeights(FSizingRow);
    }
    FMouseDownPos = Point(X, Y);

    if (ACol < 0 || ARow < 0) {
        HideInplaceEdit();
        if (!FFixedRowAlways) TBaseGrid::Dispatch(Message);
        return;
    }
    // Taken from the cell really pressed, before the merge step replaces ACol and ARow with the
    // base cell.
    const bool FixedArea = ARow < FixedRows() || ACol < FixedCols();
    const TPoint Pressed{ACol, ARow};
    {
        // BaseCell works with real columns, so the screen column is mapped on the way in and back
        // on the way out. From here ACol and ARow name the base cell, while X and Y stay where the
        // user pressed.
        const TPoint B = BaseCell(RemapCol(ACol), ARow);
        ACol = RemapColInv(B.X);
        ARow = B.Y;
    }
    const TRect R = TBaseGrid::CellRect(ACol, ARow);
    // A press anywhere on a merged block is a press on its base cell: the
    // class library hears it there, so a second press on the current block
    // opens its editor wherever it lands.
    TMessage BasePress = Message;
    if (Pressed != TPoint{ACol, ARow})
        BasePress.LParam = MAKELPARAM(std::uint16_t(X), std::uint16_t(R.Top + 1));
    if (FMouseActions->CaretPositioning()) FCaretPositioningClick = true;

    // The last mouse move left this flag on a fixed column's border. The line is drawn once here
    // because each move step begins by drawing at FColSizePos, so that field must hold the place
    // of the last line.
    if (FColSizeZone) {
        FColSizeDown = true;
        FColSizePos = X;
        DrawSizingLine(X);
        return;
    }
    if (FRowSizeZone) {
        FRowSizeDown = true;
        FRowSizePos = Y;
        DrawSizingLineR(Y);
        return;
    }

    // IsFixed can also hold for cells outside the leading fixed rows and columns. Such a cell is
    // Fixed but not FixedArea, and further down it gets at most OnClickCell.
    const bool Fixed = FixedArea || IsFixed(ACol, ARow);
    if (Fixed) HideInplaceEdit();
    bool NodeRow = !FSelectOnlyPress && IsNode(ARow);
    const TGridOptions Opt = Options();
    // The button look needs both fixed lines and the 3D style. A press on a node's sign is left
    // out so that it reaches the node branches; any other press clears NodeRow and skips them.
    if (Fixed && FFixedAsButtons && Opt.Contains(goFixedVertLine) && Opt.Contains(goFixedHorzLine) && Ctl3D() &&
        !(NodeRow && InNodeRect(ARow, X))) {
        FFixedButtonRect = R;
        FPressedCell = {ACol, ARow};
        FFixedButtonDown = true;
        if (HandleAllocated()) {
            TRect E = R;
            DrawEdge(Canvas(), E, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
            E = R;
            DrawEdge(Canvas(), E, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
        }
        NodeRow = false;
    }

    const int RealCol = RemapCol(ACol);
    if (!ComponentState().Contains(csDesigning)) {
        // The last 18 pixels of the cell hold the spin buttons, split at half height: in a cell
        // from 20 to 40, Y = 30 is still up and 31 is down. Only a flag is set, and the press goes
        // on to the later zones.
        if (FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(RealCol, ARow) && X > R.Right - 18) {
            if (Y > R.Top + (R.Bottom - R.Top) / 2)
                FSpinDownClicked = true;
            else
                FSpinUpClicked = true;
        }
        if (ARow < FixedRows() && ACol == 0 && NodeRow && InNodeRect(ARow, X) &&
            FMouseActions->NodeAllExpandContract()) {
            // A header node works on all nodes. Its state is read first because the calls may
            // change it, and is then set to the opposite by hand.
            const bool Contracted = GetNodeState(ARow);
            if (Contracted)
                ExpandAll();
            else
                ContractAll();
            SetNodeState(ARow, !Contracted);
        }
        if (ARow >= FixedRows() && ACol == 0 && NodeRow && InNodeRect(ARow, X)) {
            // Fetched before the node changes, as that can shift the rows shown. Both events thus
            // get the same two row numbers.
            const int RealRow = RealRowIndex(ARow);
            bool Go = true;
            // GetNodeState is true for a contracted node, so an open one is contracted here. If
            // the handler clears Go, neither the change nor the second event follows.
            if (!GetNodeState(ARow)) {
                if (OnBeforeContractNode) OnBeforeContractNode(this, ARow, RealRow, Go);
                if (Go) {
                    ContractNode(RealRow);
                    if (OnContractNode) OnContractNode(this, ARow, RealRow);
                }
            } else {
                if (OnBeforeExpandNode) OnBeforeExpandNode(this, ARow, RealRow, Go);
                if (Go) {
                    ExpandNode(RealRow);
                    if (OnExpandNode) OnExpandNode(this, ARow, RealRow);
                }
            }
            // A handler may have shortened the table, so ARow is checked again before it becomes
            // the current row.
            if (FMouseActions->MoveRowOnNodeClick() && ARow < RowCount()) SetRowEx(ARow);
            return;
        }
        // RadioAlwaysActive lets a radio cell react even when it is not editable. The handler gets
        // the point relative to the cell: X = 130 in a cell starting at 100 arrives as 30.
        if (!FSelectOnlyPress && IsRadio(RealCol, ARow) &&
            (IsEditable(ACol, ARow) || FControlLook->RadioAlwaysActive())) {
            HideInplaceEdit();
            HandleRadioClick(RealCol, ARow, X - R.Left, Y - R.Top);
            return;
        }
        if (ACol == 0 && ARow >= FixedRows() && FNodeCount > 0 && !FMouseActions->RowSelect() &&
            !Opt.Contains(goRowSizing)) {
            if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
            if (OnClickCell) OnClickCell(this, ARow, ACol);
            return;
        }
        // A press on selected cells or a header may become a drag to another program. The class
        // library is not told, so the selection survives, and MouseMove starts the drag once the
        // pointer is more than 3 pixels away.
        if ((IsSelected(ACol, ARow) || (ARow < FixedRows() && !FEnhRowColMove)) && !Opt.Contains(goEditing) &&
            !HasButton(RealCol, ARow) && !HasCheckBox(RealCol, ARow) && FDragDropSettings->OleDropSource() &&
            !((FMouseActions->ColSelect() || FMouseActions->AllSelect()) && ARow < FixedRows()) &&
            ACol >= FixedCols() && !(NearVerticalEdge(X, R) && Opt.Contains(goColSizing))) {
            if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
            FDragPending = true;
            if (OnClickCell) OnClickCell(this, ARow, ACol);
            return;
        }
    }
    if (!FSelectOnlyPress && HasButton(RealCol, ARow)) {
        HideInplaceEdit();
        if (FInternalSelect) {
            SelectCell(ACol, ARow);
            FInternalSelect = false;
        }
        // The capture brings the release to the table even if the pointer has left the window by
        // then. A press in the cell but beside the button goes on as a normal one.
        if (PtInRect(ButtonRect(ACol, ARow), Point(X, Y))) {
            PushButton(ACol, ARow, true);
            FPressedCell = {ACol, ARow};
            SetMouseCapture(true);
            if (OnClickCell) OnClickCell(this, ARow, ACol);
            return;
        }
    }
    // Handlers called above may have removed rows or columns, so the indexes are checked again
    // before further use.
    if (ACol >= ColCount() || ARow >= RowCount()) {
        TBaseGrid::Dispatch(Message);
        return;
    }
    // Sizing subtracts this offset from the pointer. A border at X = 100 pressed at 102 gives 2,
    // so the column does not jump by 2 pixels at the first move.
    FSizingOffset = FMouseDownPos;
    if (FSizingCol >= 0 && FSizingRow >= 0) {
        const TRect S = TBaseGrid::CellRect(FSizingCol, FSizingRow);
        FSizingOffset = Point(X - S.Right, Y - S.Bottom);
    }

    const bool Ctrl = !FSelectOnlyPress && MouseKeyDown(VK_CONTROL);
    const bool ShiftDown = !FSelectOnlyPress && MouseKeyDown(VK_SHIFT), Alt = !FSelectOnlyPress && MouseKeyDown(VK_MENU);
    const bool HotCol0 = ACol == 0 && FMouseActions->HotmailRowSelect();
    // The class library gets the press first, then the range is laid over its result. It runs from
    // the old selection's top left cell to the pressed one: with the old top at row 3, a press on
    // row 8 selects 3 to 8 and one on row 1 selects 1 to 3.
    if (FMouseActions->DisjunctRowSelect() && ARow >= FixedRows() && Opt.Contains(goEditing) && !HotCol0 &&
        ShiftDown) {
        TBaseGrid::Dispatch(Message);
        SetSelection({std::min(ACol, OldSel.Left), std::min(ARow, OldSel.Top), std::max(ACol, OldSel.Left),
                      std::max(ARow, OldSel.Top)});
        return;
    }
    // Ctrl keeps the picked rows and notes whether this one was among them before the press.
    // Without Ctrl the picked rows are cleared, unless Alt is held.
    if (FMouseActions->DisjunctRowSelect() && ARow >= FixedRows() && !HotCol0) {
        if (Ctrl) {
            const int RowIdx = FMouseActions->RowSelectPersistent() ? RemapRowInv(ARow) : ARow;
            FDisjunctWasSelected = GetRowSelect(RowIdx);
        } else {
            FMouseSelect = true;
            if (!Alt) ClearRowSelect();
        }
    }
    if (FMouseActions->DisjunctColSelect() && ACol >= FixedCols()) {
        if (Ctrl) {
            FDisjunctWasSelected = GetColSelect(ACol);
        } else {
            FMouseSelect = true;
            ClearColSelect();
        }
    }
    // Comes after the row and column picks, so a press on a link still changes them, and before
    // the range selections.
    if (!FSelectOnlyPress && MousePressAnchor(ACol, RealCol, ARow, X, Y)) return;

    FHeaderClickIndex = -1;
    const bool RangeSelect = Opt.Contains(goRangeSelect);
    // The cursor kinds come from the last mouse move: 3 for the corner, 2 for the fixed columns, 1
    // for the fixed rows. None of the three range branches returns, so the press goes on below.
    if (ACol < FixedCols() && ARow < FixedRows() && FMouseActions->AllSelect() && RangeSelect &&
        FMouseCursorKind == 3) {
        const int OldLeft = OldSel.Left, OldTop = OldSel.Top;
        if (CanFocus()) SetFocus();
        ExportNotification(esExportStart, -1);
        ExportNotification(esExportNewRow, RowCount() - 1);
        ExportNotification(esExportFail, -1);
        HideSelection();
        TGridRect All{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
        UpdateSelectionRect(All);
        SetSelection(All);
        // The flag is cleared because the dispatch further down takes place only while it is
        // false.
        FSelectionHidden = false;
        DoExit();
        if (FActiveCellShow) UpdateActiveCells(OldLeft, OldTop, ACol, ARow);
    }
    if (ACol < FixedCols() && ARow >= FixedRows() && FMouseActions->RowSelect() && RangeSelect &&
        FMouseCursorKind == 2) {
        if (FEditControlShown && CanFocus()) SetFocus();
        HideSelection();
        if (FMouseActions->DisjunctCellSelect()) FSelectedCells->Clear();
        const int From = ShiftDown ? std::min(ARow, OldSel.Top) : ARow;
        const int To = ShiftDown ? std::max(ARow, OldSel.Top) : ARow;
        SetSelection({FixedCols(), From, ColCount() - 1, To});
        FSelectionHidden = false;
        DoExit();
        // The anchor is the pressed row, even when Shift made the range start elsewhere. A drag
        // then selects from here to the row under the pointer.
        FSelectAnchor = ARow;
        if (FActiveCellShow) UpdateActiveCells(OldSel.Left, OldSel.Top, ACol, ARow);
    }
    if (ACol >= FixedCols() && ARow < FixedRows() && FMouseActions->ColSelect() && RangeSelect &&
        FMouseCursorKind == 1) {
        if (CanFocus()) SetFocus();
        HideSelection();
        if (FMouseActions->DisjunctCellSelect()) FSelectedCells->Clear();
        const int From = ShiftDown ? std::min(ACol, OldSel.Left) : ACol;
        const int To = ShiftDown ? std::max(ACol, OldSel.Left) : ACol;
        SetSelection({From, FixedRows(), To, RowCount() - 1});
        FSelectionHidden = false;
        DoExit();
        // A column number here but a row number in the branch above; MouseMove tells them apart by
        // FMouseCursorKind.
        FSelectAnchor = ACol;
        if (FActiveCellShow) UpdateActiveCells(OldSel.Left, OldSel.Top, ACol, ARow);
    }
    // A column for a press in the header, a row for one in the fixed columns, and -1 for the
    // corner and normal cells. MouseMove hands it to OnColumnMove or OnRowMove according to the
    // grid state.
    if (ARow < FixedRows() && ACol >= FixedCols())
        FHeaderClickIndex = ACol;
    else if (ACol < FixedCols() && ARow >= FixedRows())
        FHeaderClickIndex = ARow;
    // MouseMoveFeedback subtracts this, so the drag window stays under the same spot of the header
    // that was pressed.
    FMouseDownOffset = Point(X - R.Left, Y - R.Top);

    bool CanEdit = Opt.Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
    GetCellReadOnly(RealCol, ARow, CanEdit);

    if (!FSelectOnlyPress && (CanEdit || FControlLook->CheckAlwaysActive()) && HasCheckBox(RealCol, ARow) &&
        IsInCheckBox(RealCol, ARow, X, Y)) {
        HideInplaceEdit();
        if (CanFocus()) SetFocus();
        ToggleCheck(RealCol, ARow, true);
        if (FShowModified->Enabled()) {
            SetRowModified(ARow, true);
            RepaintCell(0, ARow);
        }
        // Ties the box in column 0 to its row: the row is selected and its picked flag is flipped.
        // If that unpicks the current row, the selection is hidden again.
        if (FMouseActions->HotmailRowSelect() && ACol == 0) {
            SetSelection({FixedCols(), ARow, ColCount() - 1, ARow});
            const bool Now = !GetRowSelect(ARow);
            SetRowSelect(ARow, Now);
            if (ARow == Row() && !Now) {
                HideSelection();
                FSelectionHidden = false;
            }
        }
        // Read after ToggleCheck, so the event and the check-all step both work with the new
        // value.
        bool State = false;
        GetCheckBoxState(RealCol, RealRowIndex(ARow), State);
        if (!FNavigation->AlwaysEdit()) MoveCurrent(ACol, ARow, true, true);
        if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, State);
        if (FHideFocusRect) RepaintCell(ACol, ARow);
        if (ARow < FixedRows() && FMouseActions->CheckAllCheck()) {
            if (State)
                CheckAll(RealCol);
            else
                UnCheckAll(RealCol);
        }
        // This branch returns without giving the press to the class library, so the mouse event
        // and the click are raised by hand.
        if (OnMouseDown) OnMouseDown(this, mbLeft, MouseWholeKeyboard(), X, Y);
        Click();
        return;
    }

    const bool DirectKind = !FSelectOnlyPress && (FMouseActions->DirectEdit() || (FControlLook->DropDownAlwaysVisible() &&
                                                                               HasCombo(RealCol, ARow)));
    if (!Fixed && CanEdit && DirectKind) {
        HideEditor();
        if (CanFocus()) SetFocus();
    }
    const TGridRect Sel = Selection();
    // True only if the pressed cell was already the whole selection. A first press therefore
    // selects, and a second one may edit.
    const bool Hit = PtInRect(R, Point(X, Y)) && Sel == TGridRect{ACol, ARow, ACol, ARow};
    bool SetSelecting = false;
    // Without goEditing the press and a following drag select a range. MouseDown turns the option
    // on again at a press on the current cell.
    if (!Hit && FMouseActions->RangeSelectAndEdit() && !IsFixed(ACol, ARow)) {
        SetSelecting = true;
        SetOptions(Options() >> goEditing);
    }
    if (Hit && !CanEdit) SetOptions(Options() >> goEditing);

    if (Fixed && !FixedArea) {
        if (ARow == RowCount() - 1 && FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow)
            return;
        if (OnClickCell) OnClickCell(this, ARow, ACol);
        return;
    }
    // The first index past the fully visible ones is the row or column cut by the window edge: top
    // row 10 with 8 visible rows gives 18.
    const bool Partial = ARow == TopRow() + VisibleRowCount() || ACol == LeftCol() + VisibleColCount();
    const bool Bracket = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
    if (Bracket) BeginUpdate();
    // The class library may scroll sideways to the pressed cell. The left column is put back
    // before painting resumes, and this must also run on a throw, or the BeginUpdate would stay
    // without its EndUpdate.
    auto CloseBracket = [&] {
        if (!Bracket) return;
        SetLeftCol(FPressLeftCol);
        EndUpdate();
    };
    try {
        if (!FSelectionHidden) {
            const bool AlwaysEdit = FNavigation->AlwaysEdit();
            FNavigation->SetAlwaysEdit(false);
            // Without goEditing the class library's press on the current
            // cell selects instead of opening its editor.
            const bool DropEditing = FSelectOnlyPress && Options().Contains(goEditing);
            if (DropEditing) SetOptions(Options() >> goEditing);
            try {
                TBaseGrid::Dispatch(BasePress);
                Message.Result = BasePress.Result;
            } catch (...) {
                FNavigation->SetAlwaysEdit(AlwaysEdit);
                if (DropEditing) SetOptions(Options() << goEditing);
                throw;
            }
            FNavigation->SetAlwaysEdit(AlwaysEdit);
            if (DropEditing) SetOptions(Options() << goEditing);
        }
        if (FGridState == gsSelecting && Partial && FMouseActions->NoAutoRangeScroll()) FGridState = gsNormal;
        // The scroll caused by the press is undone, and a release message lets the class library
        // end the drag it has just begun.
        if (TopRow() != FPressTopRow && FMouseActions->NoScrollOnPartialRow()) {
            SetTopRow(FPressTopRow);
            Perform(WM_LBUTTONUP, 0, 0);
        }
    } catch (...) {
        CloseBracket();
        throw;
    }
    CloseBracket();

    if (!(ARow < FixedRows() && NearVerticalEdge(X, R) && Options().Contains(goColSizing)) && OnClickCell)
        OnClickCell(this, ARow, ACol);
    // Col() and Row() are read after the dispatch, so validation starts for the cell that is
    // current now, which need not be the pressed one.
    if (OnCellValidate) {
        FEditStarted = false;
        InitValidate(Col(), Row());
    }
    // The base cell of a merged block must become current if the dispatch left another one. A
    // refusal by OnCellChanging ends the press, while one by OnSelectCell only prevents the move.
    if (IsMergedCell(RealCol, ARow) && !IsFixed(ACol, ARow)) {
        bool CanSelect = true;
        if (Col() != ACol || Row() != ARow) {
            bool Go = true;
            if (OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, Go);
            if (!Go) return;
            if (OnSelectCell) OnSelectCell(this, ACol, ARow, CanSelect);
        }
        if (!Options().Contains(goRowSelect) && CanSelect) {
            // Cleared on a throw as well, since the button branch above acts on this flag at a
            // later press.
            FInternalSelect = true;
            try {
                MoveCurrent(ACol, ARow, true, true);
            } catch (...) {
                FInternalSelect = false;
                throw;
            }
            FInternalSelect = false;
        }
        if (Hit && CanEdit && !FSelectOnlyPress) ShowInplaceEdit();
    }
    // The editor opens for the current cell, so the pressed one is made current first if the
    // dispatch has not done so.
    if (!NearVerticalEdge(X, R) && !Fixed && CanEdit && DirectKind && !HasStaticEdit(RealCol, ARow)) {
        if (Col() != ACol || Row() != ARow) MoveCurrent(ACol, ARow, true, true);
        InitValidate(ACol, ARow);
        ShowEditor();
    }
    // Set last, so that no step above can replace the state and the following moves extend a
    // range.
    if (SetSelecting) FGridState = gsSelecting;
}

// Runs the cell's markup through HTMLDrawEx without painting and reads back what lies at the
// point. The answer fits the picture only while bounds, check box inset and wrapping here agree
// with those used for painting.
void TRezUzevirOraz::MarkupHitTest(int ACol, int ARow, int X, int Y, std::string& Anchor, std::string& CtrlID,
                                   std::string& CtrlType, std::string& CtrlValue, TRect& CtrlRect) {
    const int RealCol = RemapCol(ACol);
    TRect R = TBaseGrid::CellRect(ACol, ARow);
    R = TRect(R.Left + 1 + FXYOffset.X, R.Top + 1 + FXYOffset.Y, R.Right, R.Bottom);
    if (HasCheckBox(RealCol, ARow)) R.Left += FControlLook->CheckSize();
    THTMLDrawArgs A;
    A.Canvas = Canvas();
    A.Text = GetCellEx(RealCol, ARow);
    A.Bounds = R;
    A.Images = FGridImages;
    A.PictureContainer = FPictureContainer;
    A.PictureCache = FPictureCache.get();
    A.HitX = X;
    A.HitY = Y;
    A.HitTestOnly = true;
    A.WordWrap = !FEnhTextSize;
    A.AnchorColor = FURLColor;
    HTMLDrawEx(A);
    Anchor = A.AnchorUnderPoint;
    CtrlID = A.ControlID;
    CtrlType = A.ControlType;
    CtrlValue = A.ControlValue;
    CtrlRect = A.ControlRect;
}

// Returns true when the press is used up and WMLButtonDown must stop. Plain text counts as one
// link wherever it is pressed, but only with FURLShow, while markup is tested at the exact point.
bool TRezUzevirOraz::MousePressAnchor(int ACol, int RealCol, int ARow, int X, int Y) {
    const std::string Text = GetCellEx(RealCol, ARow);
    const bool Html = TextType(Text, FEnableHTML) == ttHTML;
    if (!FURLShow && !Html) return false;
    std::string Anchor, CtrlID, CtrlType, CtrlValue;
    TRect CtrlRect;
    if (!Html) {
        if (IsURL(Text)) Anchor = Text;
    } else {
        MarkupHitTest(ACol, ARow, X, Y, Anchor, CtrlID, CtrlType, CtrlValue, CtrlRect);
        if (!CtrlID.empty()) Anchor.clear();
    }
    if (!Anchor.empty() || !CtrlID.empty()) {
        bool AutoHandle = true;
        bool CanEdit = Options().Contains(goEditing);
        // A control can be barred for this cell alone. It then does nothing, yet the press still
        // counts as used up.
        if (!CtrlID.empty()) DoCanEditCell(ACol, ARow, CanEdit);
        if (!CtrlID.empty() && CanEdit) {
            ControlExit(this);
            std::string Markup = GetCellEx(RealCol, ARow);
            if (CtrlType == "BUTTON") {
                FControlCol = RealCol;
                FControlRow = ARow;
                FHTMLButtonDown = true;
                RepaintCell(ACol, ARow);
            }
            if (CtrlType == "CHECK") {
                // Flips the value as text: TRUE in any letter case becomes FALSE, and anything
                // else, even an empty value, becomes TRUE. The state lives in the markup, so the
                // changed text goes back into the cell.
                CtrlValue = UpperAscii(CtrlValue) == "TRUE" ? "FALSE" : "TRUE";
                SetControlValue(Markup, CtrlID, CtrlValue);
                SetCellEx(RealCol, ARow, Markup);
            }
            if (OnControlClick) OnControlClick(this, ARow, ACol, CtrlID, CtrlType, CtrlValue);
            ControlEnter(Markup, CtrlType, CtrlID, CtrlValue, CtrlRect, ACol, RealCol, ARow);
        } else if (!Anchor.empty()) {
            if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, Anchor, AutoHandle);
        }
        if (AutoHandle && !Anchor.empty()) {
            const std::size_t CellTag = UpperAscii(Anchor).find("CELL://");
            if (CellTag != std::string::npos) {
                TPoint P;
                if (NameToCell(Anchor.substr(CellTag + 7), P) && P.X >= 0 && P.Y >= 0 && P.X < ColCount() &&
                    P.Y < RowCount()) {
                    SetRowEx(P.Y);
                    SetCol(P.X);
                    ScrollInView(P.X, P.Y);
                }
            } else if (MouseAnchorOpenable(Anchor)) {
                ShellExecute(nullptr, "open", Anchor, "", "", SW_SHOWNORMAL);
            }
        }
        return true;
    }
    if (Html && UpperAscii(Text).find("<CONTROL") != std::string::npos) {
        if (OnClickCell) OnClickCell(this, ARow, ACol);
        HideInplaceEdit();
        MoveCurrent(ACol, ARow, true, true);
        return true;
    }
    return false;
}

// With RangeSelectAndEdit the goEditing option is switched press by press: on for a press on the
// current cell, which opens its editor, and off for Shift on another cell, which extends the
// range.
void TRezUzevirOraz::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    if (!FSelectOnlyPress && FMouseActions->RangeSelectAndEdit() && Button == mbLeft &&
        !FMouseActions->EditOnDblClickOnly()) {
        const bool OnCurrent = ACol == Col() && ARow == Row();
        if (OnCurrent && !Options().Contains(goEditing) && IsEditable(ACol, ARow)) {
            SetOptions(Options() << goEditing);
            TBaseGrid::MouseDown(Button, Shift, X, Y);
            ShowInplaceEdit();
            return;
        }
        if (!OnCurrent && Options().Contains(goEditing) && Shift.Contains(ssShift)) {
            SetOptions(Options() >> goEditing);
            TBaseGrid::MouseDown(Button, Shift, X, Y);
            return;
        }
    }
    FMouseDownOnCurrent = true;
    try {
        TBaseGrid::MouseDown(Button, Shift, X, Y);
    } catch (...) {
        FMouseDownOnCurrent = false;
        throw;
    }
    FMouseDownOnCurrent = false;
    if (ACol < 0 || ARow < 0) return;
    const TRect R = TBaseGrid::CellRect(ACol, ARow);
    // The button takes the last 16 pixels of a hovered fixed cell: with the right edge at 120, X
    // from 105 on. Without a menu or handler nothing opens and the later steps follow.
    if (X > R.Right - 16 && HoverFixedCell(ACol, ARow) && FControlLook->FixedDropDownButton()) {
        FFixedDropDownDown = true;
        if (FFixedDropDownMenu || OnFixedDropDownClick) {
            FFixedDropDownOpen = true;
            TPopupMenu* Menu = FFixedDropDownMenu;
            if (Menu) Menu->SetTag(ACol);
            bool Keep = false;
            // Menu goes by reference, so the handler may supply another one or clear it, and then
            // nothing pops up. Keep leaves the open flag set afterwards, which stops MouseMove
            // from moving the highlight.
            if (OnFixedDropDownClick) OnFixedDropDownClick(this, ACol, ARow, Menu, Keep);
            if (Menu) {
                FFixedCellDown = false;
                FHoverFixedCol = ACol;
                FHoverFixedRow = ARow;
                RepaintCell(ACol, ARow);
                const TPoint P = ClientToScreen(Point(R.Right - 16, R.Bottom));
                Menu->Popup(P.X, P.Y);
                FHoverFixedCol = FHoverFixedRow = -1;
                RepaintCell(ACol, ARow);
            }
            FFixedDropDownOpen = Keep;
            return;
        }
    } else if (HoverFixedCell(ACol, ARow) && FControlLook->FixedGradientDownFrom() != clNone &&
               ARow == FixedRows() - 1) {
        RepaintCell(ACol, ARow);
    }
    if (ARow >= FixedRows() && ACol >= FixedCols()) return;
    const bool OnFixedRow = ARow < FixedRows(), OnFixedCol = ACol < FixedCols();
    const TGridFixedCellEdit RowsEdit = FMouseActions->FixedRowsEdit(), ColsEdit = FMouseActions->FixedColsEdit();
    // Where a border can be dragged, the outer 4 pixels of a fixed cell are left to sizing and a
    // left click edits only inside them. Without that sizing option the whole cell counts.
    const bool Inside = PtInRect(TRect(R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4), Point(X, Y));
    if (Button == mbLeft) {
        if ((OnFixedRow && RowsEdit == fceLeftClick && (!Options().Contains(goColSizing) || Inside)) ||
            (OnFixedCol && ColsEdit == fceLeftClick && (!Options().Contains(goRowSizing) || Inside)))
            StartFixedEdit(ACol, ARow);
    } else if (Button == mbRight) {
        if ((OnFixedRow && RowsEdit == fceRightClick) || (OnFixedCol && ColsEdit == fceRightClick))
            StartFixedEdit(ACol, ARow);
    }
}
