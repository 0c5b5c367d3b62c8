// The mouse moving over the table, the class library's release step and the
// mouse leaving the window.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "CommCtrl.h"
#include "Forms.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// The fixed-cell gradient colours of a look for the drag window.
void MoveWindowColours(TGridLook Look, const TRezUzevirOraz& G, TColor C[4]) {
    // All four start as clNone, so a look not named below gets no gradient. Only glVista fills the
    // mirrored pair; glDUZ and glXP leave C[2] and C[3] at clNone.
    C[0] = C[1] = C[2] = C[3] = clNone;
    if (Look == glVista) {
        C[0] = G.LookGradFrom();
        C[1] = G.LookGradTo();
        C[2] = G.LookGradMirrorFrom();
        C[3] = G.LookGradMirrorTo();
    } else if (Look == glDUZ || Look == glXP) {
        C[0] = G.LookGradFrom();
        C[1] = G.LookGradTo();
    }
}

}  // namespace

// MouseMoveFeedback sets one of these two cursors, so a move whose grid state is set but which has
// shown no feedback yet does not count as running.
bool TRezUzevirOraz::EnhancedMoveRunning() {
    const TCursor C = Screen->Cursor();
    return (C == crDrag || C == crNoDrop) && (FGridState == gsRowMoving || FGridState == gsColMoving) &&
           FEnhRowColMove;
}

// Creates the window at the first drag and reuses it later. It does not make the window visible:
// callers place and colour it first and show it afterwards, so it does not flash up at an old
// spot.
void TRezUzevirOraz::ShowDragWindow(const std::string& Caption, int W, int H) {
    if (!FPopupButton) {
        FPopupButton = new TPopupButton(this);
        FPopupButton->SetVisible(false);
        FPopupButton->SetParent(this);
    }
    FPopupButton->SetCaption(Caption);
    FPopupButton->SetWidth(W);
    FPopupButton->SetHeight(H);
    FPopupButton->Invalidate();
}

// Arrows and window may not exist yet, so each pointer is tested and the call is harmless when no
// move is running.
void TRezUzevirOraz::HideMoveFeedback() {
    if (!ComponentState().Contains(csDesigning))
        for (TArrowWindow* A : FMoveArrows)
            if (A) A->SetVisible(false);
    if (FPopupButton) FPopupButton->SetVisible(false);
}

// Leaves behind the zone flags and FMouseCursorKind that the next press reads, so a press acts on
// what the last move found. The selection on entry is compared with the one at the end, which
// raises SelectionChanged at most once for all the changes of a step.
void TRezUzevirOraz::MouseMove(TShiftState Shift, int X, int Y) {
    const TGridOptions Opt = Options();
    // Once the pointer moves with the button down, editing is switched off so that the drag
    // selects a range. An open editor of a kind other than edNormal keeps it on.
    if (FFixedCellDown && FMouseActions->RangeSelectAndEdit() && Opt.Contains(goEditing) &&
        !(FEditControlShown && FEditorType != edNormal))
        SetOptions(Options() >> goEditing);
    const TGridRect EntrySel = Selection();
    if (FSelectionRectangle && FGridState == gsSelecting && !(EntrySel == FLastSelection)) FLastSelection = EntrySel;
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    auto InFixed = [this](int C, int R) { return C >= 0 && R >= 0 && (C < FixedCols() || R < FixedRows()); };

    // The new cell is stored before the repaints, so the old one is painted without its highlight.
    // Only fixed cells are repainted, and an open drop-down freezes the highlight where it is.
    if (FHoverFixedCells != hfNone && !FFixedDropDownOpen && (ACol != FHoverFixedCol || ARow != FHoverFixedRow)) {
        const int OldC = FHoverFixedCol, OldR = FHoverFixedRow;
        FHoverFixedCol = ACol;
        FHoverFixedRow = ARow;
        if (InFixed(OldC, OldR)) RepaintCell(OldC, OldR);
        if (InFixed(ACol, ARow)) RepaintCell(ACol, ARow);
    }
    if (FLook == glListView && (ACol != FListViewHoverCol || ARow != FListViewHoverRow)) {
        if (InFixed(FListViewHoverCol, FListViewHoverRow)) RepaintCell(FListViewHoverCol, FListViewHoverRow);
        FListViewHoverCol = ACol;
        FListViewHoverRow = ARow;
        if (InFixed(ACol, ARow)) RepaintCell(ACol, ARow);
    }

    FMoveScrolledUp = false;
    // The kind is still that of the previous step here, as it is worked out again further down. It
    // tells that FSelectAnchor holds a row.
    if (FSelectAnchor >= 0 && FMouseActions->RowSelect() && FMouseCursorKind == 2) {
        if (ARow >= FixedRows() && ARow <= RowCount() - FFixedFooters) {
            const int To = std::max(FixedRows(), ARow);
            // Taking the smaller and larger end lets the drag cross its anchor: from anchor 6, the
            // pointer on row 3 selects 3 to 6 and on row 9 selects 6 to 9.
            SetSelection({FixedCols(), std::min(FSelectAnchor, To), ColCount() - 1, std::max(FSelectAnchor, To)});
            const TGridRect S = Selection();
            if (FSelectionRectangle && !(S == FLastSelection)) {
                RepaintRect({LeftCol(), S.Top, LeftCol() + VisibleColCount(), S.Bottom});
                FLastSelection = S;
            }
        }
        // The last 4 pixels of the cells' area scroll on; below the window no row is under the mouse.
        if (Y > ClientHeight() - 4 && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
        // Scrolls back one row for each move step over the height of row 0. The pointer is then on
        // no normal row, so FMoveScrolledUp keeps kind 2 alive below; without it the drag would
        // end at the header.
        if (FixedRows() > 0 && RowCount() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) {
            SetTopRow(TopRow() - 1);
            FMoveScrolledUp = true;
        }
    }
    if (FSelectAnchor >= 0 && FMouseActions->ColSelect() && FMouseCursorKind == 1) {
        // Over the fixed columns or beside the cells ACol is too small, so the range then ends at
        // the first normal column.
        const int To = std::max(FixedCols(), ACol);
        SetSelection({std::min(FSelectAnchor, To), FixedRows(), std::max(FSelectAnchor, To), RowCount() - 1});
        const TGridRect S = Selection();
        if (FSelectionRectangle && !(S == FLastSelection)) {
            RepaintRect({S.Left, TopRow(), S.Right, TopRow() + VisibleRowCount()});
            FLastSelection = S;
        }
    }

    const bool Designing = ComponentState().Contains(csDesigning);
    const bool OnCell = ACol >= 0 && ARow >= 0 && !Designing;
    // The fixed border under Pos, its index in Sizing; Zone only where the setting allows it.
    auto FixedBorder = [OnCell](int Count, const std::function<int(int)>& Size, int Pos, bool Allowed, int& Sizing,
                                bool& Zone, bool Down, int& LinePos, const std::function<void(int)>& Line) {
        // Cleared at each move, so the zone ends when the pointer leaves the border. Sizing is not
        // cleared and keeps the last border found.
        Zone = false;
        for (int i = 0, P = 0; i < Count; ++i) {
            // Cells are one pixel apart: sizes 20 and 30 put the borders at 20 and 51. A pointer
            // up to 2 pixels away counts as on the border.
            if (std::abs(P + Size(i) - Pos) < 3 && OnCell) {
                Sizing = i;
                Zone = Allowed;
            }
            P += Size(i) + 1;
        }
        // Runs on every move while the border is held, even when the pointer is no longer near it.
        if (Down) {
            Line(LinePos);
            LinePos = Pos;
            Line(LinePos);
        }
    };
    FixedBorder(FixedCols(), [this](int i) { return ColWidths(i); }, X, FMouseActions->SizeFixedCol(),
                FSizingFixedCol, FColSizeZone, FColSizeDown, FColSizePos, [this](int P) { DrawSizingLine(P); });
    FixedBorder(FixedRows(), [this](int i) { return RowHeights(i); }, Y, FMouseActions->SizeFixedRow(),
                FSizingFixedRow, FRowSizeZone, FRowSizeDown, FRowSizePos, [this](int P) { DrawSizingLineR(P); });
    const bool OverResizer = FSelectionResizer && FSelectionRectangle && PtInRect(ResizerRect(), Point(X, Y));

    // More than 3 pixels in either direction turn the pending press into a drag, so an unsteady
    // click starts none. A false result means the table no longer exists, and the step must then
    // return without touching a member.
    if (FDragPending && ACol >= 0 && ARow >= 0 &&
        (std::abs(X - FMouseDownPos.X) > 3 || std::abs(Y - FMouseDownPos.Y) > 3) &&
        FDragDropSettings->OleDropSource() && FGridState != gsColSizing && !OverResizer &&
        !MouseOleDrag(ACol, ARow, X, Y))
        return;

    if (!Designing) {
        if (FGridState == gsColSizing) FColSized = true;
        if (FGridState == gsRowSizing) FRowSized = true;
        // The handlers are asked at every step, not just at the start of the move. A refusal puts
        // the state back to gsNormal, which also skips the feedback below.
        if (FGridState == gsColMoving || FGridState == gsRowMoving) {
            bool Allow = true;
            if (FGridState == gsColMoving && OnColumnMove) OnColumnMove(this, FHeaderClickIndex, Allow);
            if (FGridState == gsRowMoving && OnRowMove) OnRowMove(this, FHeaderClickIndex, Allow);
            if (!Allow) FGridState = gsNormal;
        }
        // The moving state may be set before the pointer has left the press point. Waiting for a
        // real movement keeps a plain header click from showing the drag window.
        if ((FGridState == gsColMoving || FGridState == gsRowMoving) && !(Point(X, Y) == FMouseDownPos) &&
            FEnhRowColMove && !FColSizeDown && !FRowSizeDown)
            MouseMoveFeedback(ACol, ARow, X, Y);
    }

    // A later match replaces an earlier one, 5 included. Places in a size zone get neither kind 1
    // nor 2, so a press there is left to sizing instead of selecting a whole column or row.
    FMouseCursorKind = OverResizer ? 5 : 0;
    if (ACol >= 0 && ARow >= 0 && ACol < FixedCols() && ARow < FixedRows() && FMouseActions->AllSelect())
        FMouseCursorKind = 3;
    if (ACol >= FixedCols() && ARow >= 0 && ARow < FixedRows() && FMouseActions->ColSelect() && !InSizeZone(X, Y))
        FMouseCursorKind = 1;
    if (ACol >= 0 && ARow >= 0 && ACol < FixedCols() && (ARow >= FixedRows() || FMoveScrolledUp) &&
        FMouseActions->RowSelect() && !InSizeZone(X, Y) && !(IsNode(ARow) && InNodeRect(ARow, X)))
        FMouseCursorKind = 2;
    // Special means that some step has claimed the cursor, so the table's plain cursor is not put
    // back below.
    bool Special = FMouseCursorKind == 1 || FMouseCursorKind == 2 || FMouseCursorKind == 3;
    if (Special) FCursorSet = true;

    if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
        const std::string Text = GetCellEx(RemapCol(ACol), ARow);
        const bool Html = TextType(Text, FEnableHTML) == ttHTML;
        if (FURLShow && !Html && IsURL(Text)) {
            Special = true;
            FCursorSet = true;
            SetCursor(crHandPoint);
        }
        if (Html) {
            MouseMoveAnchor(ACol, ARow, X, Y);
            Special = Special || !FHoverAnchor.empty();
        } else if (!FHoverAnchor.empty()) {
            // MouseMoveAnchor is not called for a cell without markup, so leaving a link for such
            // a cell is reported here.
            if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, "");
            FHoverAnchor.clear();
        }
    }
    if (!Special && Cursor() != FGridCursor) {
        FCursorSet = true;
        SetCursor(FGridCursor);
    }

    // A hint belongs to one cell and is cancelled when the pointer leaves it; -1 stands for no
    // hint.
    if (FHintCell.X >= 0 && (ACol != FHintCell.X || ARow != FHintCell.Y)) {
        if (Application) Application->CancelHint();
        FHintCell = {-1, -1};
    }
    if (FBalloon->Enable() && (ACol != FBalloonCell.X || ARow != FBalloonCell.Y)) {
        if (FToolTipHandle) SendMessage(FToolTipHandle, TTM_POP, 0, 0);
        FBalloonCell = {-1, -1};
    }
    if (FGridState == gsSelecting && FSelectionRectangle && !(Selection() == FPaintedSelection)) {
        InvalidateGridRect(Selection());
        FPaintedSelection = Selection();
    }

    TBaseGrid::MouseMove(Shift, X, Y);

    // The class library's step may have scrolled sideways, so the left column of the press is put
    // back. Column moves are left out, since there MouseMoveFeedback scrolls on purpose.
    if (FNavigation->KeepHorizScroll() && FClickFlag && FGridState != gsColMoving && LeftCol() != FPressLeftCol) {
        StartUpdate();
        SetLeftCol(FPressLeftCol);
        ResetUpdate();
    }
    // For a normal column the event gets the width so far: a cell starting at 40, the pointer at
    // 132 and a press offset of 2 give 90.
    if (FGridState == gsColSizing || FColSizeDown) {
        if (OnColumnSizing) {
            if (FColSizeDown)
                OnColumnSizing(this, 0, FColSizePos);
            else if (FSizingCol >= 0 && FSizingRow >= 0)
                OnColumnSizing(this, FSizingCol,
                               X - TBaseGrid::CellRect(FSizingCol, FSizingRow).Left - FSizingOffset.X);
        }
    }
    if (FGridState == gsRowSizing || FRowSizeDown) {
        if (OnRowSizing) {
            if (FRowSizeDown)
                OnRowSizing(this, 0, FRowSizePos);
            else if (FSizingCol >= 0 && FSizingRow >= 0)
                OnRowSizing(this, FSizingRow, Y - TBaseGrid::CellRect(FSizingCol, FSizingRow).Top - FSizingOffset.Y);
        }
    }
    if (!Designing && FHintShowSizing &&
        (FGridState == gsColSizing || FGridState == gsRowSizing || FColSizeDown || FRowSizeDown))
        MouseSizingHint(X, Y);
    if (FEnhRowColMove && HandleAllocated()) Update();
    const TGridRect S = Selection();
    if (!(S == EntrySel)) SelectionChanged(S.Left, S.Top, S.Right, S.Bottom);
}

// Writes the table's size and the texts of the cells being dragged into one string. MouseOleDrag
// compares the string from before the drop with one from after it; the counts and row numbers make
// an inserted row show even if no text has changed.
std::string TRezUzevirOraz::OleDragState() {
    std::string S = IntToStr(ColCount()) + ' ' + IntToStr(RowCount()) + '\n';
    auto AddCells = [&](int Row, int From, int To) {
        S += IntToStr(Row) + ':';
        for (int c = From; c <= To; ++c) S += GetCellEx(RemapCol(c), Row) + '\t';
        S += '\n';
    };
    if (FMouseActions->DisjunctRowSelect()) {
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (GetRowSelect(r)) AddCells(r, 0, ColCount() - 1);
    } else {
        const TGridRect& R = FOleDragRect;
        // FOleDragRect dates from the start of the drag, so it is clamped to the table as it is
        // now, which may have lost rows or columns.
        for (int r = std::max(R.Top, 0); r <= R.Bottom && r < RowCount(); ++r)
            AddCells(r, std::max(R.Left, 0), std::min(R.Right, ColCount() - 1));
    }
    return S;
}

// Returns false only if the table was freed during the drag, and true for a refused, cancelled or
// finished one. The pending flag is cleared first, so one press tries one drag at most.
bool TRezUzevirOraz::MouseOleDrag(int ACol, int ARow, int X, int Y) {
    FDragPending = false;
    bool Allow = true;
    const int RealCol = RemapCol(ACol);
    std::string Data = GetCellEx(RealCol, ARow);
    if (OnOleDrag) OnOleDrag(this, ARow, RealCol, Data, Allow);
    if (!Allow) {
        // The press never reached the class library, so after a refusal the state is set by hand
        // and further moves can extend a selection.
        if (FGridState == gsNormal) FGridState = gsSelecting;
        return true;
    }
    if (OnOleDragStart) OnOleDragStart(this, ARow, ACol);
    // The drag waits for the other program's answer: the table may be freed meanwhile.
    const HWND Wnd = Handle();
    int Effect = 0;
    if (ARow < FixedRows() && FDragDropSettings->OleColumnDragDrop()) {
        ShowDragWindow(GetCellEx(RealCol, ARow), ColWidths(ACol), RowHeights(0));
        const TPoint P = ClientToScreen(Point(X, Y));
        FPopupButton->SetLeft(P.X);
        FPopupButton->SetTop(P.Y);
        TColor C[4];
        MoveWindowColours(FLook, *this, C);
        FPopupButton->SetGradFrom(C[0]);
        FPopupButton->SetGradTo(C[1]);
        FPopupButton->SetGradMirrorFrom(C[2]);
        FPopupButton->SetGradMirrorTo(C[3]);
        FPopupButton->SetVisible(true);
        const int Res = StartColDoDragDrop(ACol, 3, Effect);
        // The handle was saved in a local, so finding its control needs no member of a table that
        // may be gone; this is only compared, not followed. The test must come before the first
        // member access after the drag.
        if (FindControl(Wnd) != this) return false;
        if (Res != DragCancelled && OnOleDragStop) OnOleDragStop(this, Effect);
        FPopupButton->SetVisible(false);
        FMoveArrows[0]->SetVisible(false);
        FMoveArrows[1]->SetVisible(false);
        return true;
    }
    // The rectangle is stored first because OleDragState reads it to know which cells to record.
    FOleDragRect = Selection();
    FOleDragState = OleDragState();
    FOleDragging = true;
    const int Res = StartTextDoDragDrop(SelectedClipText(), Data, 3, Effect, SelectedClipCells());
    if (FindControl(Wnd) != this) return false;
    FOleDragging = false;
    if (Res == DragCancelled) return true;
    // Cells changed while the drop was answered (rows inserted, cells edited,
    // another selection) are not what left: they stay, and the drop was a copy.
    if (Effect == 2 && OleDragState() != FOleDragState) Effect = 1;
    // Effect 2 is a move, so the source gives up what left. With OleRemoveRows and row selection
    // whole rows go, where rows 4 to 6 make a count of 3; otherwise the cells are emptied and the
    // rows stay, unless OleCopyAlways is set.
    if (Effect == 2) {
        if (FDragDropSettings->OleRemoveRows() && Options().Contains(goRowSelect)) {
            if (FMouseActions->DisjunctRowSelect())
                RemoveSelectedRows();
            else
                RemoveRows(FOleDragRect.Top, FOleDragRect.Bottom - FOleDragRect.Top + 1);
        } else if (!FDragDropSettings->OleCopyAlways()) {
            if (FMouseActions->DisjunctRowSelect())
                ClearSelection();
            else
                ClearRect(RemapCol(FOleDragRect.Left), FOleDragRect.Top, RemapCol(FOleDragRect.Right),
                          FOleDragRect.Bottom);
        }
    }
    if (OnOleDragStop) OnOleDragStop(this, Effect);
    return true;
}

// Runs at each step of a column or row move. The arrows are placed from the target stored by the
// previous step, and the new target is stored after that and offered to the handler, whose answer
// picks the cursor.
void TRezUzevirOraz::MouseMoveFeedback(int ACol, int ARow, int X, int Y) {
    bool CanMove = true;
    const bool Cols = FGridState == gsColMoving;
    if (Cols && FHeaderClickIndex >= FixedCols() && ARow >= 0)
        ShowDragWindow(GetCellEx(RemapCol(FHeaderClickIndex), 0), ColWidths(FHeaderClickIndex), RowHeights(ARow));
    else if (!Cols && FHeaderClickIndex >= FixedRows() && ACol >= 0)
        ShowDragWindow(GetCellEx(RemapCol(0), FHeaderClickIndex), ColWidths(ACol), RowHeights(FHeaderClickIndex));
    if (FPopupButton && !FDragDropSettings->ShowCells()) {
        const TPoint P = ClientToScreen(Point(X - FMouseDownOffset.X, Y - FMouseDownOffset.Y));
        FPopupButton->SetLeft(P.X);
        FPopupButton->SetTop(P.Y);
    }
    for (TArrowWindow* A : FMoveArrows) {
        // Each arrow window is as large as its outline.
        int W = 0, H = 0;
        for (const TPoint& P : TArrowWindow::ArrowPolygon(A->Direction())) {
            // A point at coordinate 10 needs 11 pixels, hence the added one.
            W = std::max(W, P.X + 1);
            H = std::max(H, P.Y + 1);
        }
        if (A->Width() != W || A->Height() != H) A->SetBounds(A->Left(), A->Top(), W, H);
    }
    // Fixed columns count as not visible here, so no arrow points at them. With left column 2 and
    // 5 visible, 2 to 6 pass.
    auto ColVisible = [this](int C) { return C >= FixedCols() && C >= LeftCol() && C < LeftCol() + VisibleColCount(); };
    auto RowVisible = [this](int R) { return R >= FixedRows() && R >= TopRow() && R < TopRow() + VisibleRowCount(); };
    if (Cols) {
        if (FMoveToCol >= FixedCols() && ACol >= 0) {
            const TRect R = TBaseGrid::CellRect(FMoveToCol, 0);
            const TPoint TL = ClientToScreen(Point(R.Left, R.Top)), BR = ClientToScreen(Point(R.Right, R.Bottom));
            // A column moved left lands before the target and one moved right lands behind it. For
            // a target from 100 to 160 the arrows are set to 95 going left and to 155 going right.
            const int AX = FMoveToCol < FHeaderClickIndex ? TL.X - 5 : TL.X - 5 + ColWidths(FMoveToCol);
            FMoveArrows[0]->SetLeft(AX);
            FMoveArrows[0]->SetTop(BR.Y);
            FMoveArrows[1]->SetLeft(AX);
            FMoveArrows[1]->SetTop(TL.Y - 8);
        }
        const bool Show = ColVisible(FMoveToCol);
        FMoveArrows[0]->SetVisible(Show);
        FMoveArrows[1]->SetVisible(Show);
        FMoveToCol = ACol;
        FMoveToRow = 0;
        if (OnColumnMoving) OnColumnMoving(this, FMoveToCol, CanMove);
    } else {
        const bool FooterRow = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow &&
                               FMoveToRow == RowCount() - 1;
        if (RowVisible(FMoveToRow) && ARow >= 0 && !FooterRow) {
            const TRect R = TBaseGrid::CellRect(0, FMoveToRow);
            const TPoint TL = ClientToScreen(Point(R.Left, R.Top)), BR = ClientToScreen(Point(R.Right, R.Bottom));
            // The same rule for rows: the upper edge of the target when moving up, the lower one
            // when moving down.
            const int AY = FMoveToRow < FHeaderClickIndex ? TL.Y - 5 : TL.Y - 5 + RowHeights(FMoveToRow);
            FMoveArrows[2]->SetLeft(TL.X - 10);
            FMoveArrows[2]->SetTop(AY);
            FMoveArrows[3]->SetLeft(BR.X);
            FMoveArrows[3]->SetTop(AY);
        }
        const bool Show = RowVisible(FMoveToRow);
        FMoveArrows[2]->SetVisible(Show);
        FMoveArrows[3]->SetVisible(Show);
        FMoveToCol = 0;
        FMoveToRow = ARow;
        if (OnRowMoving) OnRowMoving(this, FMoveToRow, CanMove);
    }
    // Scrolls only if some columns do not fit. The pointer over the fixed columns goes back and
    // past the right edge goes on, by one column for each move step.
    if (Cols && VisibleColCount() + FixedCols() < ColCount()) {
        if (X < FixedColsWidth() && LeftCol() > FixedCols()) {
            SetLeftCol(LeftCol() - 1);
            Repaint();
        } else if (X > Width() && LeftCol() + VisibleColCount() < ColCount()) {
            SetLeftCol(LeftCol() + 1);
            Repaint();
        }
    }
    if (!Cols && VisibleRowCount() + FixedRows() < RowCount()) {
        if (Y < FixedRowsHeight() && TopRow() > FixedRows()) {
            SetTopRow(TopRow() - 1);
            Repaint();
        } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
            SetTopRow(TopRow() + 1);
            Repaint();
        }
    }
    // The colours are set while the window is still hidden, so it does not appear in old ones.
    // With ShowCells it stays hidden, and this block runs again at each step.
    if (FPopupButton && !FPopupButton->Visible()) {
        TColor C[4];
        MoveWindowColours(FLook, *this, C);
        FPopupButton->SetGradFrom(C[0]);
        FPopupButton->SetGradTo(C[1]);
        FPopupButton->SetGradMirrorFrom(C[2]);
        FPopupButton->SetGradMirrorTo(C[3]);
        if (!FDragDropSettings->ShowCells()) FPopupButton->SetVisible(true);
        if (Parent() && Parent()->CanFocus()) Parent()->SetFocus();
    }
    // EnhancedMoveRunning recognises a running move by these two cursors, so another one here
    // would make it report false.
    Screen->SetCursor(CanMove ? crDrag : crNoDrop);
}

// FHoverAnchor holds the link under the pointer, so the enter event comes once per link and not at
// each move. Going straight from one link to another raises only OnAnchorEnter. A control hides a
// link around it, as it does at the press.
void TRezUzevirOraz::MouseMoveAnchor(int ACol, int ARow, int X, int Y) {
    std::string Anchor, CtrlID, CtrlType, CtrlValue;
    TRect CtrlRect;
    MarkupHitTest(ACol, ARow, X, Y, Anchor, CtrlID, CtrlType, CtrlValue, CtrlRect);
    if (!CtrlID.empty()) Anchor.clear();
    if (!Anchor.empty()) {
        FCursorSet = true;
        SetCursor(crHandPoint);
        if (Anchor != FHoverAnchor) {
            if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, Anchor);
            FHoverAnchor = Anchor;
        }
    } else if (!FHoverAnchor.empty()) {
        if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, "");
        FHoverAnchor.clear();
    }
}

void TRezUzevirOraz::MouseSizingHint(int X, int Y) {
    const bool Cols = FGridState == gsColSizing || FColSizeDown;
    int Value = 0;
    int SC = FSizingCol, SR = FSizingRow;
    if (Cols) {
        // For a fixed border the hint shows the position of the sizing line. Otherwise it shows
        // the new size: the pointer less the start of the cell and the offset of the press.
        if (FColSizeDown) {
            Value = FColSizePos;
        } else {
            // Without a sizing cell the last column is measured in row 0, so that CellRect is not
            // asked for a negative index.
            if (SC < 0) SC = ColCount() - 1, SR = 0;
            Value = X - TBaseGrid::CellRect(SC, std::max(SR, 0)).Left - FSizingOffset.X;
        }
    } else {
        if (FRowSizeDown) {
            Value = FRowSizePos;
        } else {
            if (SR < 0) SR = RowCount() - 1, SC = 0;
            Value = Y - TBaseGrid::CellRect(std::max(SC, 0), SR).Top - FSizingOffset.Y;
        }
    }
    const std::string Text = (Cols ? "cw=<b>" : "rh=<b>") + IntToStr(Value) + "</b>";
    if (!FScrollHintWindow) FScrollHintWindow = std::make_unique<THintWindow>(nullptr);
    FScrollHintWindow->SetColor(FHintColor);
    // The rectangle comes back at the origin with the size the text needs, so it is shifted to the
    // cell's top left corner on the screen.
    TRect HR = FScrollHintWindow->CalcHintRect(200, Text, nullptr);
    const bool FixedSizing = FColSizeDown || FRowSizeDown;
    const TRect Anchor = FixedSizing ? TBaseGrid::CellRect(0, 0)
                                     : TBaseGrid::CellRect(std::max(SC, 0), std::max(SR, 0));
    const TPoint P = ClientToScreen(Point(Anchor.Left, Anchor.Top));
    OffsetRect(HR, P.X, P.Y);
    FScrollHintWindow->ActivateHint(HR, Text);
    FScrollHintShown = true;
}

// The picked cells are updated before the class library's release step, while Selection() still is
// the range that the drag made.
void TRezUzevirOraz::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridRect EntrySel = Selection();
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    FFixedDropDownDown = false;
    if ((X > Width() && FGridState == gsColSizing) || (Y > Height() && FGridState == gsRowSizing)) {
        // Released outside: the border goes back, the size is not taken.
        Perform(WM_CANCELMODE, 0, 0);
        Invalidate();
        return;
    }
    if (FMouseActions->DisjunctCellSelect() && Button == mbLeft && ACol >= 0 && ARow >= 0) {
        // Picks go by the base cell, so a release anywhere on a merged block picks the same cell.
        const TPoint B0 = BaseCell(RemapCol(ACol), ARow);
        const TPoint B{RemapColInv(B0.X), B0.Y};
        const bool Ctrl = Shift.Contains(ssCtrl);
        bool AddSelection = true;
        if (!IsFixed(B.X, B.Y)) {
            bool CanSelect = true;
            if (OnSelectCell) OnSelectCell(this, B.X, B.Y, CanSelect);
            if (!CanSelect) return;
            if (!Shift.Contains(ssShift)) DisjunctCellPick(B.X, B.Y, Ctrl);
        } else if (!Ctrl) {
            // A release on a fixed cell without Ctrl drops all picks and also keeps the current
            // range from being added below.
            FSelectedCells->Clear();
            Invalidate();
            AddSelection = false;
        }
        const TGridRect S = Selection();
        // Only a range of more than one cell is walked. The cell under the release is left out, so
        // what DisjunctCellPick did to it stands.
        if (AddSelection && (S.Left != S.Right || S.Top != S.Bottom)) {
            for (int c = S.Left; c <= S.Right; ++c)
                for (int r = S.Top; r <= S.Bottom; ++r)
                    if (!(c == B.X && r == B.Y)) FSelectedCells->Add(c, r);
            for (int i = 0; i < FSelectedCells->Count(); ++i)
                RepaintCell(FSelectedCells->Items(i).X, FSelectedCells->Items(i).Y);
        }
        RepaintCell(ACol, ARow);
    }
    // A column move belongs to the left button, so the right button's release does not reach the
    // class library during one.
    if (Button == mbRight && FGridState == gsColMoving) return;
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    if (ACol >= 0 && ARow >= 0 && HoverFixedCell(ACol, ARow) && FControlLook->FixedGradientDownFrom() != clNone &&
        ARow == FixedRows() - 1)
        RepaintCell(ACol, ARow);
    const TGridRect S = Selection();
    if (!(S == EntrySel)) SelectionChanged(S.Left, S.Top, S.Right, S.Bottom);
}

// A press trusts the zone flags without a new test, so one left set here would make the next press
// start sizing wherever it lands. The flags of a border being held are not touched, so such a drag
// goes on outside the window.
void TRezUzevirOraz::CMMouseLeave(TMessage& Message) {
    TBaseGrid::Dispatch(Message);
    FColSizeZone = false;
    FRowSizeZone = false;
    if (!FFixedDropDownOpen && FHoverFixedCells != hfNone && (FHoverFixedCol >= 0 || FHoverFixedRow >= 0)) {
        // The indexes are copied and reset before the repaint, so the cell is painted without its
        // highlight.
        const int C = FHoverFixedCol, R = FHoverFixedRow;
        FHoverFixedCol = FHoverFixedRow = -1;
        if (C >= 0 && R >= 0) RepaintCell(C, R);
    }
    if (FLook == glListView && FListViewHoverCol >= 0 && FListViewHoverRow >= 0 &&
        (FListViewHoverCol < FixedCols() || FListViewHoverRow < FixedRows()))
        RepaintCell(FListViewHoverCol, FListViewHoverRow);
}
