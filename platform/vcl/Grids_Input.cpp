// Keyboard, mouse, wheel and window messages of the grid, and its in-place editor.
#include "Grids.h"

#include <algorithm>

namespace {
// Turns window messages, keys, wheel notches and mouse drags into changes of the grid's current
// cell, scroll position, sizes and order, and keeps one in-place editor over the current cell.
// MouseDown picks FGridState, MouseMove and the timer act by it, and MouseUp applies the result
// before StopTracking returns it to gsNormal. For editing, FEditorMode holds the wish to edit and
// CanEditShow decides whether the editor may appear. FInplaceCol and FInplaceRow name the cell
// whose text the editor holds, which can differ from the current cell, so text goes back through
// them.
constexpr std::uintptr_t TrackTimer = 1;   // scrolls while selecting or moving beyond the edge
}

// ---- Messages ------------------------------------------------------------------------------

void TCustomGrid::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS;
        // Row selection claims the arrows only, so Tab stays with the dialog even with goTabs;
        // KeyDown refuses Tab under goRowSelect in the same way.
        if (FOptions.Contains(goRowSelect))
            return;
        if (FOptions.Contains(goTabs))
            Message.Result |= DLGC_WANTTAB;
        if (FOptions.Contains(goEditing))
            Message.Result |= DLGC_WANTCHARS;
        return;
    case WM_CHAR: {
        const wchar_t ch = wchar_t(Message.WParam & 0xFFFF);
        // Backspace (8) and characters from the space up open the editor and are passed on to it;
        // Enter (13) or Escape (27) go on to the base class.
        if (FOptions.Contains(goEditing) && (ch == 8 || ch >= 32)) {
            ShowEditorChar(ch);
            return;
        }
        break;
    }
    case WM_SIZE:
        TCustomControl::Dispatch(Message);
        UpdateScrollRange();
        return;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const TWMScroll s(Message);
        ModifyScrollBar(Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, s.ScrollCode, s.Pos);
        return;
    }
    case WM_SETFOCUS: {
        const TWMSetFocus f(Message);
        TCustomControl::Dispatch(Message);
        // Focus coming back from the grid's own editor is left alone: UpdateEdit would hand it
        // straight to the editor again.
        if (!FInplaceEdit || f.FocusedWnd != FInplaceEdit->WindowHandle()) {
            InvalidateGridRect(Selection());
            UpdateEdit();
        }
        return;
    }
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(Message);
        InvalidateGridRect(Selection());
        return;
    case WM_TIMER:
        if (Message.WParam == TrackTimer) {
            ScrollWhileTracking();
            return;
        }
        break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        // A cancelled drag ends without applying its size or move, and the base class still gets
        // the message.
        StopTracking();
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

// ---- Keyboard ------------------------------------------------------------------------------

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The base class may use up the key by setting it to 0, and then the grid does nothing with
    // it.
    if (Key == 0)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A page is the run of whole cells shown: with TopRow 5 and row 14 the last whole one, 10
    // rows. It is at least 1, so paging moves on even when no cell fits.
    const int pageWidth = std::max(info.Horz.LastFullVisibleCell - LeftCol() + 1, 1);
    const int pageHeight = std::max(info.Vert.LastFullVisibleCell - TopRow() + 1, 1);
    const bool rowSelect = FOptions.Contains(goRowSelect);
    TGridCoord newTopLeft{LeftCol(), TopRow()};
    TGridCoord newCurrent = FCurrent;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_UP:
            // Ctrl with Up or Down scrolls by one row and leaves the current cell where it is.
            --newTopLeft.Y;
            break;
        case VK_DOWN:
            ++newTopLeft.Y;
            break;
        case VK_LEFT:
            if (!rowSelect) {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            break;
        case VK_PRIOR:
            newCurrent.Y = TopRow();
            break;
        case VK_NEXT:
            newCurrent.Y = info.Vert.LastFullVisibleCell;
            break;
        case VK_HOME:
            newCurrent = {FixedCols(), FixedRows()};
            break;
        case VK_END:
            newCurrent = {ColCount() - 1, RowCount() - 1};
            break;
        default:
            break;
        }
    } else {
        switch (Key) {
        case VK_UP:
            --newCurrent.Y;
            break;
        case VK_DOWN:
            ++newCurrent.Y;
            break;
        case VK_LEFT:
            // With whole rows selected a sideways step would show nothing, so Left and Right step
            // between rows.
            if (rowSelect)
                --newCurrent.Y;
            else
                --newCurrent.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++newCurrent.Y;
            else
                ++newCurrent.X;
            break;
        case VK_NEXT:
            // Cell and scroll position move together, so the cell keeps its place on screen until
            // a clamp below cuts one of them. With 100 rows, a page of 10, TopRow 85 and a largest
            // top row of 90, row 93 goes to 103, cut to 99, while the top row goes to 95, cut to
            // 90.
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                newCurrent.Y = FixedRows();
            else
                newCurrent.X = FixedCols();
            break;
        case VK_END:
            if (rowSelect)
                newCurrent.Y = RowCount() - 1;
            else
                newCurrent.X = ColCount() - 1;
            break;
        case VK_TAB:
            if (FOptions.Contains(goTabs) && !Shift.Contains(ssAlt) && !rowSelect) {
                // Steps over columns without a tab stop; wraps to the next or previous row.
                const bool back = Shift.Contains(ssShift);
                // Reaching the starting column again also ends the search, so without any other
                // tab stop the key moves one row on in the same column. With 4 columns, 1 fixed,
                // Tab in column 3 of row 2 first tries column 1 of row 3. The guard bounds the
                // loop to two passes over the columns.
                for (int guard = 0; guard < ColCount() * 2; ++guard) {
                    if (back) {
                        if (--newCurrent.X < FixedCols()) {
                            newCurrent.X = ColCount() - 1;
                            if (--newCurrent.Y < FixedRows())
                                newCurrent.Y = RowCount() - 1;
                        }
                    } else if (++newCurrent.X >= ColCount()) {
                        newCurrent.X = FixedCols();
                        if (++newCurrent.Y >= RowCount())
                            newCurrent.Y = FixedRows();
                    }
                    if (TabStops(newCurrent.X) || newCurrent.X == FCurrent.X)
                        break;
                }
                // Shift only gave the direction here; cleared, it no longer makes the FocusCell
                // call below extend the selection.
                Shift = {};
            }
            break;
        case VK_F2:
            // SetEditorMode leaves the caret after the text, unlike ShowEditor alone, which
            // selects a newly loaded text whole.
            SetEditorMode(true);
            break;
        default:
            break;
        }
    }
    // std::clamp needs its lower bound not above its upper one, so the limits are kept at or above
    // the fixed counts.
    const int maxLeft = std::max(FHorz.MaxFirst(ClientWidth()), FixedCols());
    const int maxTop = std::max(FVert.MaxFirst(ClientHeight()), FixedRows());
    newTopLeft.X = std::clamp(newTopLeft.X, FixedCols(), maxLeft);
    newTopLeft.Y = std::clamp(newTopLeft.Y, FixedRows(), maxTop);
    if (newTopLeft.X != LeftCol() || newTopLeft.Y != TopRow())
        MoveTopLeft(newTopLeft.X, newTopLeft.Y);
    // When all cells are fixed the lower bound drops to the last index: 3 rows with 3 fixed give
    // the range 2 to 2 instead of an invalid 3 to 2.
    newCurrent.X = std::clamp(newCurrent.X, std::min(FixedCols(), ColCount() - 1), ColCount() - 1);
    newCurrent.Y = std::clamp(newCurrent.Y, std::min(FixedRows(), RowCount() - 1), RowCount() - 1);
    // A key that ends at the same cell, as at the edge of the grid, asks for no selection. Shift
    // keeps the anchor and so extends the range.
    if (newCurrent.X != Col() || newCurrent.Y != Row())
        FocusCell(newCurrent.X, newCurrent.Y, !Shift.Contains(ssShift));
}

// Enter switches the editor on or off unless it is to be shown at all times. Setting Key to 0
// matters to TInplaceEdit::KeyPress as well, which passes its keys through here and then drops
// this one.
void TCustomGrid::KeyPress(wchar_t& Key)
{
    TCustomControl::KeyPress(Key);
    if (!FOptions.Contains(goAlwaysShowEditor) && Key == 13) {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        Key = 0;
    }
}

// ---- Wheel -------------------------------------------------------------------------------------

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheelDown(Shift, MousePos))
        return true;
    // At the last row nothing moves, yet the notch still counts as handled.
    if (Row() < RowCount() - 1)
        SetRow(Row() + 1);
    return true;
}

// Works as DoMouseWheelDown does, stopping at the first row after the fixed ones.
bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheelUp(Shift, MousePos))
        return true;
    if (Row() > FixedRows())
        SetRow(Row() - 1);
    return true;
}

// ---- Mouse ---------------------------------------------------------------------------------------

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo)
{
    // State and Index are set on every call; SizingPos and SizingOfs are written only on a hit, so
    // they mean something only when State is not gsNormal.
    State = gsNormal;
    Index = -1;
    if ((FOptions * TGridOptions{goColSizing, goRowSizing}).Empty())
        return;
    // A hit zone of at least 7 pixels around each cell's end line.
    auto axisState = [&](const TGridAxisDrawInfo& info, const TGridAxis& axis, int pos, TGridState newState) {
        // With a line of 1 pixel, range is 7 and back is 3: a first column 64 wide has its line at
        // 64 and is caught from 61 to 68.
        int range = info.EffectiveLineWidth;
        int back = 0;
        if (range < 7) {
            range = 7;
            back = (range - info.EffectiveLineWidth) / 2;
        }
        int line = 0;
        // Adds cell i to the running position and returns true when the search is over, either by
        // a hit or because the line lies past the last cell drawn.
        auto test = [&](int i) {
            line += axis.Size(i);
            if (line > info.GridBoundary)
                return true;
            if (pos >= line - back && pos <= line - back + range) {
                State = newState;
                SizingPos = line;
                // The distance from pointer to line is kept through the drag so the line does not
                // jump. Pressed at 62 for a line at 64 it is 2, and a move to 80 puts the line at
                // 82.
                SizingOfs = line - pos;
                Index = i;
                return true;
            }
            line += info.EffectiveLineWidth;
            return false;
        };
        for (int i = 0; i < info.FixedCellCount; ++i)
            if (test(i))
                return;
        // Cells between the fixed ones and the first scrolled one take no pixels, so the walk
        // skips them and the running position stays right.
        for (int i = info.FirstGridCell; i < info.GridCellCount; ++i)
            if (test(i))
                return;
    };
    // Columns are sized by their lines within the fixed rows, and rows by theirs within the fixed
    // columns. Elsewhere State stays gsNormal and the press goes to the cell.
    if (X > FixedInfo.Horz.FixedBoundary && FOptions.Contains(goColSizing)) {
        if (Y >= FixedInfo.Vert.FixedBoundary)
            return;
        axisState(FixedInfo.Horz, FHorz, X, gsColSizing);
    } else if (Y > FixedInfo.Vert.FixedBoundary && FOptions.Contains(goRowSizing)) {
        if (X >= FixedInfo.Horz.FixedBoundary)
            return;
        axisState(FixedInfo.Vert, FVert, Y, gsRowSizing);
    }
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FLastMouse = Point(X, Y);
    if (CanFocus()) {
        SetFocus();
        // If the focus did not arrive at the grid or its editor, the press is dropped and the
        // capture given up, so no drag begins.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        DblClick();
    } else if (Button == mbLeft) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        // Sizing is tried before the cell hit because the sizing lines lie in the same fixed cells
        // that start a move.
        CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, info);
        if (FGridState != gsNormal) {
            DrawSizingLine();
            TCustomControl::MouseDown(Button, Shift, X, Y);
            return;
        }
        const TGridCoord hit = MouseCoord(X, Y);
        if (hit.X >= FixedCols() && hit.Y >= FixedRows()) {
            if (FOptions.Contains(goEditing)) {
                // A press on the current cell opens the editor. On another cell it only moves
                // there, and UpdateEdit brings the editor along if editing was already on.
                if (hit == FCurrent) {
                    ShowEditor();
                } else {
                    MoveCurrent(hit.X, hit.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                bool moveAnchor = true;
                if (FOptions.Contains(goRangeSelect)) {
                    // A Shift press keeps the old anchor, so the range runs from there to the
                    // pressed cell.
                    if (Shift.Contains(ssShift))
                        moveAnchor = false;
                    FGridState = gsSelecting;
                    if (HandleAllocated())
                        ::SetTimer(WindowHandle(), TrackTimer, 60);
                }
                MoveCurrent(hit.X, hit.Y, moveAnchor, true);
                Click();
            }
        } else if (FOptions.Contains(goRowMoving) && hit.X >= 0 && hit.X < FixedCols() && hit.Y >= FixedRows()) {
            // Source and target start equal, so a release without a drag moves nothing. The tests
            // against 0 keep out the -1 of a press beside the cells.
            FMoveIndex = FMovePos = hit.Y;
            FGridState = gsRowMoving;
            if (HandleAllocated())
                ::SetTimer(WindowHandle(), TrackTimer, 60);
        } else if (FOptions.Contains(goColMoving) && hit.Y >= 0 && hit.Y < FixedRows() && hit.X >= FixedCols()) {
            FMoveIndex = FMovePos = hit.X;
            FGridState = gsColMoving;
            if (HandleAllocated())
                ::SetTimer(WindowHandle(), TrackTimer, 60);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    FLastMouse = Point(X, Y);
    switch (FGridState) {
    case gsSelecting: {
        const TGridCoord hit = MouseCoord(X, Y);
        // Points beside the cells (-1) or over fixed ones change nothing; past the edge,
        // ScrollWhileTracking extends the selection instead.
        if (hit.X >= FixedCols() && hit.Y >= FixedRows() && !(hit == FCurrent))
            MoveCurrent(hit.X, hit.Y, false, false);
        break;
    }
    case gsRowSizing:
    case gsColSizing:
        DrawSizingLine();   // XOR: erases the old line
        FSizingPos = (FGridState == gsRowSizing ? Y : X) + FSizingOfs;
        DrawSizingLine();
        break;
    case gsRowMoving:
    case gsColMoving: {
        const TGridCoord hit = MouseCoord(X, Y);
        // Only the target is noted here and the rows move on release. A pointer that leaves the
        // cells keeps the last valid target.
        if (FGridState == gsRowMoving && hit.Y >= FixedRows())
            FMovePos = hit.Y;
        else if (FGridState == gsColMoving && hit.X >= FixedCols())
            FMovePos = hit.X;
        break;
    }
    default:
        break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FLastMouse = Point(X, Y);
    // Kept in a copy because StopTracking resets FGridState before the last test below needs it.
    const TGridState state = FGridState;
    switch (state) {
    case gsSelecting:
        MouseMove(Shift, X, Y);
        break;
    case gsRowSizing:
    case gsColSizing: {
        // Drawing once more erases the line. It has to happen while FGridState still says sizing,
        // as DrawSizingLine does nothing otherwise.
        DrawSizingLine();
        const bool rows = state == gsRowSizing;
        const int size = FSizingPos - PixelStart(rows ? FVert : FHorz, FSizingIndex);
        // The new size is the distance from the cell's start to the line: a start at 65 and the
        // line at 145 give 80. A line dragged to 1 pixel or less, or before the start, leaves the
        // old size.
        if (size > 1) {
            if (rows)
                SetRowHeights(FSizingIndex, size);
            else
                SetColWidths(FSizingIndex, size);
        }
        break;
    }
    case gsRowMoving:
        if (FMoveIndex != FMovePos)
            MoveRow(FMoveIndex, FMovePos);
        break;
    case gsColMoving:
        if (FMoveIndex != FMovePos)
            MoveColumn(FMoveIndex, FMovePos);
        break;
    default:
        break;
    }
    StopTracking();
    if (state == gsNormal || state == gsSelecting)
        UpdateEdit();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Called after the drag's result is applied, or in its place on a cancel. The sizing states set no
// timer, and killing one that does not exist has no effect.
void TCustomGrid::StopTracking()
{
    if (FGridState != gsNormal && HandleAllocated())
        ::KillTimer(WindowHandle(), TrackTimer);
    FGridState = gsNormal;
    FSizingLineDrawn = false;
}

// Runs on each timer tick with the last known pointer position, since a pointer resting outside
// the cells sends no moves. Each tick scrolls by at most one cell per axis.
void TCustomGrid::ScrollWhileTracking()
{
    if (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int left = LeftCol();
    int top = TopRow();
    // Moving a row scrolls only up and down, moving a column only sideways, and selecting does
    // both.
    if (FGridState != gsColMoving) {
        if (FLastMouse.Y < info.Vert.FixedBoundary)
            --top;
        else if (FLastMouse.Y >= info.Vert.GridBoundary)
            ++top;
    }
    if (FGridState != gsRowMoving) {
        if (FLastMouse.X < info.Horz.FixedBoundary)
            --left;
        else if (FLastMouse.X >= info.Horz.GridBoundary)
            ++left;
    }
    // The setters clamp to what can scroll, so a step past either end needs no test here.
    SetLeftCol(left);
    SetTopRow(top);
    if (FGridState == gsSelecting) {
        // the selection follows to the cell at the edge the mouse went past
        const int x = std::clamp(FLastMouse.X, info.Horz.FixedBoundary, std::max(info.Horz.GridBoundary - 1, 0));
        // Pulls the point back onto the cells: with the grid's lower boundary at 300, a pointer at
        // 450 is taken as 299.
        const int y = std::clamp(FLastMouse.Y, info.Vert.FixedBoundary, std::max(info.Vert.GridBoundary - 1, 0));
        const TGridCoord hit = MouseCoord(x, y);
        if (hit.X >= FixedCols() && hit.Y >= FixedRows() && !(hit == FCurrent))
            MoveCurrent(hit.X, hit.Y, false, false);
    }
}

// In XOR mode a second call at the same FSizingPos restores the pixels. Callers must therefore
// draw, change the position and draw again, and erase before the state leaves sizing.
void TCustomGrid::DrawSizingLine()
{
    if (!HandleAllocated() || (FGridState != gsColSizing && FGridState != gsRowSizing))
        return;
    TCanvas* canvas = Canvas();
    const TPenMode oldMode = canvas->Pen()->Mode();
    canvas->Pen()->SetMode(pmXor);
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetWidth(1);
    if (FGridState == gsColSizing) {
        canvas->MoveTo(FSizingPos, 0);
        canvas->LineTo(FSizingPos, ClientHeight());
    } else {
        canvas->MoveTo(0, FSizingPos);
        canvas->LineTo(ClientWidth(), FSizingPos);
    }
    canvas->Pen()->SetMode(oldMode);
    FSizingLineDrawn = !FSizingLineDrawn;
}

bool TCustomGrid::IsActiveControl() const
{
    const HWND focus = GetFocus();
    // The test for a null focus keeps it from matching a window handle that is null as well.
    return focus && (focus == WindowHandle() || (FInplaceEdit && focus == FInplaceEdit->WindowHandle()));
}

// ---- Editing -----------------------------------------------------------------------------------

std::string TCustomGrid::GetEditText(int, int)
{
    return "";
}

void TCustomGrid::SetEditText(int, int, const std::string&) {}

std::string TCustomGrid::GetEditMask(int, int)
{
    return "";
}

int TCustomGrid::GetEditLimit()
{
    return 0;
}

// FEditorMode may be on while this is false, for example when the focus is elsewhere; the editor
// then waits for the next UpdateEdit. Only goAlwaysShowEditor lifts the need for focus.
bool TCustomGrid::CanEditShow()
{
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
           !ComponentState().Contains(csDesigning) && HandleAllocated() &&
           (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

bool TCustomGrid::CanEditModify()
{
    return true;
}

bool TCustomGrid::CanEditAcceptKey(wchar_t)
{
    return true;
}

TInplaceEdit* TCustomGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

void TCustomGrid::SetEditorMode(bool Value)
{
    if (!Value) {
        HideEditor();
        return;
    }
    ShowEditor();
    // UpdateEdit selects a newly loaded text whole; this undoes it. The editor can be null here
    // when CanEditShow refused.
    if (FInplaceEdit)
        FInplaceEdit->Deselect();
}

void TCustomGrid::ShowEditor()
{
    // Set first because CanEditShow, asked by UpdateEdit, requires it.
    FEditorMode = true;
    UpdateEdit();
}

// The mode goes off first, so that focus returning to the grid cannot bring the editor up again.
void TCustomGrid::HideEditor()
{
    FEditorMode = false;
    if (!FInplaceEdit || FInplaceCol < 0)
        return;
    // The text must go out before the cell indexes are reset, since UpdateText writes to the cell
    // they name. At -1 they make the next UpdateEdit load afresh.
    UpdateText();
    FInplaceCol = FInplaceRow = -1;
    // Asked before hiding, because a hidden window no longer holds the focus afterwards.
    const bool editorHadFocus = FInplaceEdit->Focused();
    FInplaceEdit->Hide();
    if (editorHadFocus && CanFocus())
        SetFocus();
}

void TCustomGrid::ShowEditorChar(wchar_t Ch)
{
    ShowEditor();
    // Posted, so the character arrives after the editor is in place. A newly loaded text is
    // selected whole, so the character replaces it. Without an editor window it is dropped.
    if (FInplaceEdit && FInplaceEdit->HandleAllocated())
        PostMessage(FInplaceEdit->WindowHandle(), WM_CHAR, WPARAM(Ch), 0);
}

void TCustomGrid::UpdateEdit()
{
    if (!CanEditShow())
        return;
    // The editor is made on first use and then serves every cell.
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
    }
    // For the same cell the text, caret and selection stay as they are and only the position is
    // renewed, as after scrolling.
    if (FInplaceCol != Col() || FInplaceRow != Row()) {
        // A new cell: its text comes in, the old cell's text went out already.
        FInplaceCol = Col();
        FInplaceRow = Row();
        FInplaceEdit->SetMaxLength(GetEditLimit());
        FInplaceEdit->UpdateContents();
        FInplaceEdit->SelectAll();
    }
    FInplaceEdit->Move(CellRect(Col(), Row()));
    // The editor takes the focus only from the grid itself, never from another control.
    if (Focused() && FInplaceEdit->CanFocus())
        FInplaceEdit->SetFocus();
}

// Writes to the cell the text was loaded from, even if the current cell has moved on; -1 means no
// cell is loaded.
void TCustomGrid::UpdateText()
{
    if (FInplaceEdit && FInplaceCol >= 0 && FInplaceRow >= 0)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

// Forgetting the loaded cell makes UpdateEdit treat the current one as new. Nothing is written
// back first, so the cell's own text wins.
void TCustomGrid::InvalidateEditor()
{
    // The editor takes the cell's text again.
    FInplaceCol = FInplaceRow = -1;
    UpdateEdit();
}

// ---- TInplaceEdit ------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    // Hidden until Move places it; selection on entry is left to UpdateEdit and Deselect, hence no
    // automatic one.
    SetVisible(false);
    SetTabStop(false);
    SetParentColor(false);
    SetBorderStyle(bsNone);
    SetAutoSelect(false);
}

void TInplaceEdit::CreateParams(TCreateParams& Params)
{
    // Lines break only where the text breaks them.
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
}

void TInplaceEdit::Move(const TRect& Rect)
{
    SetBoundsRect(Rect);
    Show();
}

void TInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    // Setting the text from the cell is not a change of the cell.
    TCustomGrid* grid = FGrid;
    // UpdateEdit has already set the indexes to the new cell, so a change raised while the mask is
    // set could write the old cell's text into it. With FGrid null, Change does not reach the
    // grid.
    FGrid = nullptr;
    SetEditMask(grid->GetEditMask(grid->Col(), grid->Row()));
    SetText(grid->GetEditText(grid->Col(), grid->Row()));
    FGrid = grid;
}

void TInplaceEdit::Change()
{
    TCustomMaskEdit::Change();
    // Once HideEditor has turned the mode off, later changes of the text no longer reach the cell.
    if (FGrid && FGrid->FEditorMode)
        FGrid->UpdateText();
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // Keys that leave the cell belong to the grid.
    auto toGrid = [&] {
        if (FGrid)
            FGrid->KeyDown(Key, Shift);
        Key = 0;
    };
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        toGrid();
        break;
    case VK_TAB:
        if (!Shift.Contains(ssAlt))
            toGrid();
        break;
    case VK_DELETE:
        if (FGrid && !FGrid->CanEditModify())
            Key = 0;
        break;
    default:
        break;
    }
    if (Key != 0)
        TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(wchar_t& Key)
{
    if (FGrid) {
        // The grid sees the character first and may use it up, as it does with Enter.
        // CanEditAcceptKey is asked only about characters from the space up, not about control
        // characters.
        FGrid->KeyPress(Key);
        if (Key >= 32 && !FGrid->CanEditAcceptKey(Key))
            Key = 0;
    }
    switch (Key) {
    case 13:
        // Enter that the grid left to the editor: the text is the cell's now,
        // selected whole so that what is typed next replaces it.
        SelectAll();
        Key = 0;
        break;
    case 9:
    case 27:
        // KeyDown has already passed Tab and Escape to the grid; a multiline edit would otherwise
        // insert the tab into the text.
        Key = 0;
        break;
    default:
        // Backspace counts as a change of the text like any typed character; other control
        // characters, such as Ctrl+C (3), pass.
        if ((Key == 8 || Key >= 32) && FGrid && !FGrid->CanEditModify())
            Key = 0;
        break;
    }
    if (Key != 0)
        TCustomMaskEdit::KeyPress(Key);
}
