// What the table does with what is dragged over it and dropped on it, and
// its side of a drag out of it.
#include "RezGrid_DragDrop.h"

#include <algorithm>

#include "RezObj.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {
// FMoveArrows: the row arrow, and the column arrows above and below a cell.
constexpr int RowArrowIndex = 2;
constexpr int UpperColArrowIndex = 1;
constexpr int LowerColArrowIndex = 0;
}  // namespace

// ---- Registration ---------------------------------------------------------------------------

void TRezUzevirOraz::CopyOleAcceptSettings() {
    // Without a target there is nothing to fill; RegisterDropTarget calls this again right after
    // it has made one, so settings changed earlier still arrive.
    if (!FOleDropTarget) return;
    FOleDropTarget->FAcceptText = FDragDropSettings->OleAcceptText();
    FOleDropTarget->FAcceptFiles = FDragDropSettings->OleAcceptFiles();
    FOleDropTarget->FAcceptURLs = FDragDropSettings->OleAcceptURLs();
}

// A second call while registered does nothing. The target object is made once and kept through
// RevokeDropTarget, so a later registration reuses it.
void TRezUzevirOraz::RegisterDropTarget() {
    if (ComponentState().Contains(csDesigning) || FOleDropTargetActive) return;
    if (!FOleDropTarget) {
        FOleDropTarget = new TGridDropTarget(this);
        // This is the grid's own reference, beside the one OLE takes while the window is
        // registered, so revoking does not let go of the last one.
        FOleDropTarget->AddRef();
        CopyOleAcceptSettings();
    }
    // The flag follows the result: after a failed RegisterDragDrop it stays false, so the next
    // call tries again and RevokeDropTarget has nothing to undo.
    FOleDropTargetActive = RegisterDragDrop(Handle(), FOleDropTarget) == S_OK;
}

void TRezUzevirOraz::RevokeDropTarget() {
    if (!FOleDropTargetActive) return;
    FOleDropTargetActive = false;
    RevokeDragDrop(WindowHandle());
}

void TRezUzevirOraz::SetDropRTF(bool Value) { SetRTFAware(Value); }

int TRezUzevirOraz::StartTextDoDragDrop(const std::string& Text, const std::string& CellText, int AllowedEffects,
                                        int& Effect, const std::string& Cells) {
    TComPtr<TGridDropSource> Source(new TGridDropSource(this));
    Effect = 0;
    // The leading :: reaches the free function; without it the name would find this method. The
    // source is held by the smart pointer until the call returns.
    return ::StartTextDoDragDrop(Source.Get(), Text, CellText, AllowedEffects, Effect, Cells);
}

int TRezUzevirOraz::StartColDoDragDrop(int ACol, int AllowedEffects, int& Effect) {
    TComPtr<TGridDropSource> Source(new TGridDropSource(this));
    // Zeroed before the drag, so the caller reads no leftover effect if the drag sets none.
    Effect = 0;
    return ::StartColDoDragDrop(Source.Get(), ACol, AllowedEffects, Effect);
}

// ---- Drop target ----------------------------------------------------------------------------

bool TGridDropTarget::CellAt(const TPoint& Pt, int& ACol, int& ARow) const {
    // Both are set to -1 first, so that even without a grid the callers get "no cell" in the
    // coordinates as well as in the result.
    ACol = ARow = -1;
    if (!FGrid) return false;
    FGrid->ScreenToCell(Pt, ACol, ARow);
    return ACol >= 0 && ARow >= 0;
}

void TGridDropTarget::HideArrows(bool RowArrow, bool UpperArrow, bool LowerArrow) {
    if (!FGrid) return;
    const std::pair<int, bool> Which[3] = {
        {RowArrowIndex, RowArrow}, {UpperColArrowIndex, UpperArrow}, {LowerColArrowIndex, LowerArrow}};
    for (const auto& [I, Hide] : Which)
        if (Hide && FGrid->FMoveArrows[I]) FGrid->FMoveArrows[I]->SetVisible(false);
}

// Runs in a fixed order: find the cell, scroll when the pointer is at an edge, decide whether this
// kind of drag may land there, let the owner overrule, then place the arrows by the final answer.
void TGridDropTarget::DragMouseMove(const TPoint& Pt, bool& Allow, TDropFormats Formats) {
    // The copy keeps G usable for the whole call, while FGrid shows whether an owner handler has
    // led to Detach.
    TRezUzevirOraz* G = FGrid;
    if (!G) {
        Allow = false;
        return;
    }
    int Col, Row;
    Allow = CellAt(Pt, Col, Row);
    const bool ColDrag = Formats.Contains(dfCol);
    if (Allow && !ColDrag) {
        const int Y = G->ScreenToClient(Pt).Y;
        // Over row 0 with rows scrolled away beneath the header, the table goes up one row: with
        // FixedRows 1 and TopRow 5, TopRow becomes 4. Without fixed rows there is no header to
        // hover over, so the top 8 pixels serve instead. The row just past the visible ones
        // scrolls down: TopRow 5 with 10 visible rows reacts on row 15.
        if (Row == 0 && G->FixedRows() < G->TopRow())
            G->SetTopRow(G->TopRow() - 1);
        else if (Y < 8 && G->FixedRows() == 0 && G->TopRow() > 0)
            G->SetTopRow(G->TopRow() - 1);
        else if (Row == G->TopRow() + G->VisibleRowCount())
            G->SetTopRow(G->TopRow() + 1);
        // Columns are wide: one step per timer tick at most.
        if (G->FTimerTicks % 2 == 0) {
            if (Col == 0 && G->FixedCols() < G->LeftCol()) {
                G->SetLeftCol(G->LeftCol() - 1);
                // The step makes the count odd, which blocks further column steps until the count
                // is even again.
                ++G->FTimerTicks;
            } else if (Col == G->LeftCol() + G->VisibleColCount()) {
                G->SetLeftCol(G->LeftCol() + 1);
                ++G->FTimerTicks;
            }
        }
    }
    if (Allow) {
        // A column may land on a fixed row above a column that is not fixed. Everything else is
        // refused on fixed rows, except on row 0 of a table that has just that row and keeps it
        // fixed: otherwise an empty table could take no drop. DropCells turns that row into row 1.
        if (ColDrag)
            Allow = Row < G->FixedRows() && Col >= G->FixedCols();
        else if (Row < G->FixedRows())
            Allow = Row == 0 && G->RowCount() == 1 && G->FixedRowAlways();
    }
    // The owner is asked even where the rules above said no, and may also be given -1 for row and
    // column.
    if (G->OnOleDragOver) G->OnOleDragOver(G, Row, Col, Allow);
    // The owner cannot allow a point outside the cells, and CellRect below needs a real cell.
    Allow = Allow && Row >= 0 && Col >= 0;
    // The handler may have detached the grid; its arrows must not be touched then.
    if (!FGrid) return;

    TArrowWindow* RowArrow = G->FMoveArrows[RowArrowIndex];
    TArrowWindow* Upper = G->FMoveArrows[UpperColArrowIndex];
    TArrowWindow* Lower = G->FMoveArrows[LowerColArrowIndex];
    if (!RowArrow || !Upper || !Lower) return;
    if (Allow && ColDrag) {
        const TRect R = G->CellRect(Col, Row);
        const TPoint TL = G->ClientToScreen(TPoint(R.Left, R.Top));
        const TPoint BR = G->ClientToScreen(TPoint(R.Right, R.Bottom));
        Upper->SetLeft(TL.X);
        // The upper arrow starts 8 pixels above the cell and the lower one at its bottom edge, so
        // the two frame the left border of the column.
        Upper->SetTop(TL.Y - 8);
        Lower->SetLeft(TL.X);
        Lower->SetTop(BR.Y);
        Upper->SetVisible(true);
        Lower->SetVisible(true);
        RowArrow->SetVisible(false);
    } else if (Allow) {
        // On the fixed top row the arrow points at row 1, where the data begins. When entire rows
        // are dragged it stands at the first column that is not fixed, whichever column the
        // pointer is over.
        const int ArrowRow = Row == 0 && G->FixedRowAlways() ? 1 : Row;
        const int ArrowCol = G->DragDropSettings()->OleEntireRows() ? G->FixedCols() : Col;
        const TRect R = G->CellRect(ArrowCol, ArrowRow);
        const TPoint TL = G->ClientToScreen(TPoint(R.Left, R.Top));
        RowArrow->SetLeft(TL.X - 10);
        RowArrow->SetTop(TL.Y);
        RowArrow->SetVisible(true);
        Upper->SetVisible(false);
        Lower->SetVisible(false);
    } else {
        HideArrows(true, true, true);
    }
}

void TGridDropTarget::DragMouseLeave() { HideArrows(true, true, true); }

// Empty Cells mark the text as foreign, so DropCells pastes Text itself.
bool TGridDropTarget::DropText(const TPoint& Pt, const std::string& Text) { return DropCells(Pt, Text, ""); }

// Takes the drop in this order: measure the text, ask the owner, shift what is remembered of the
// dragged rows, make room, paste, select what landed, and tell the owner. A detached target
// already fails in CellAt, so G is valid after it.
bool TGridDropTarget::DropCells(const TPoint& Pt, const std::string& Text, const std::string& Cells) {
    TRezUzevirOraz* G = FGrid;
    int Col, Row;
    // Nothing lands outside the cells.
    if (!CellAt(Pt, Col, Row)) {
        HideArrows(true, true, false);
        return false;
    }
    // Cells a table of ours sent in its own format land as they left; the
    // owner is told the text every program gets.
    const bool Own = !Cells.empty();
    const std::string& Landing = Own ? Cells : Text;
    // Size.X counts columns, but Size.Y is one less than the number of rows: for three rows it is
    // 2, hence Lines + 1 wherever rows are inserted and Row + Lines for the last one.
    const TPoint Size = G->PasteSize(Landing, Own);
    const int Columns = Size.X, Lines = Size.Y;
    const bool RowSelect = G->Options().Contains(goRowSelect);
    // With whole-row selection the column under the pointer does not matter: the paste begins at
    // column 0 for entire rows, else at the first column that is not fixed.
    if (RowSelect) Col = G->DragDropSettings()->OleEntireRows() ? 0 : G->FixedCols();
    bool Allow = true;
    if (G->OnOleDrop) G->OnOleDrop(G, Row, Col, Text, Allow);
    if (!FGrid) return false;
    TGridRect Sel = G->Selection();
    // A table that cannot take the text whole (editing off, cells read-only
    // or outside it, the owner refusing one) has not stored the drop.
    bool Whole = false;
    if (Allow) {
        TDragDropSettings* DD = G->DragDropSettings();
        // Rows inserted at or above the dragged block push it down, so its remembered place moves
        // too. Two rows (Lines is 1) dropped on row 3 turn a block at 5 to 6 into 7 to 8.
        if (Row <= G->FOleDragRect.Top && DD->OleRemoveRows()) {
            G->FOleDragRect.Top += Lines + 1;
            G->FOleDragRect.Bottom += Lines + 1;
            if (G->MouseActions()->DisjunctRowSelect() && Lines + 1 > 0) {
                auto& Flags = G->FRowSelect;
                // The flags may cover fewer rows than the table has. Padding with 0 up to Row
                // keeps the insert position inside the vector.
                if (std::size_t(Row) > Flags.size()) Flags.resize(std::size_t(Row), 0);
                Flags.insert(Flags.begin() + Row, std::size_t(Lines + 1), 0);
            }
        }
        // Just the fixed row exists, so the data goes below it.
        if (Row == 0 && G->FixedRowAlways() && G->RowCount() == 1) Row = 1;
        if (DD->OleInsertRows() && Lines + 1 > 0) {
            int Top = G->TopRow();
            if (Top > G->FixedRows()) ++Top;
            G->InsertRows(Row, Lines + 1);
            // The top row was read before the insertion and is put back after it, capped at the
            // last row so that it names a row that exists.
            if (Top > 0) G->SetTopRow(std::min(Top, std::max(G->FixedRows(), G->RowCount() - 1)));
        }
        G->PasteText(Col, Row, Landing, Whole, Own);
        Sel.Left = std::max(Col, G->FixedCols());
        Sel.Top = Row;
        Sel.Bottom = Row + std::max(Lines, 0);
        Sel.Right = RowSelect ? Sel.Left + Columns - G->FixedCols() : Sel.Left + Columns - 1;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        Sel.Right = std::clamp(Sel.Right, Sel.Left, std::max(Sel.Left, G->ColCount() - 1));
        Sel.Bottom = std::clamp(Sel.Bottom, Sel.Top, std::max(Sel.Top, G->RowCount() - 1));
        // Rows or columns that were not added leave the start outside the table; the old selection
        // then stays.
        if (Sel.Left < G->ColCount() && Sel.Top < G->RowCount()) G->SetSelection(Sel);
        // Dropped on the table the cells come from: the move goes on from here.
        if (G->FOleDragging) G->FOleDragState = G->OleDragState();
    }
    HideArrows(true, true, false);
    if (G->FPopupButton) G->FPopupButton->SetVisible(false);
    // Told after a refused drop as well; Sel is then the selection the table already had.
    if (G->OnOleDropped) G->OnOleDropped(G, Sel);
    return Allow && Whole && FGrid;
}

// RTF and URLs go whole into one cell. They differ in the handler that is asked: OnOleDropURL for
// a URL, OnOleDrop for RTF.
bool TGridDropTarget::DropInCell(const TPoint& Pt, const std::string& Value, bool URL) {
    TRezUzevirOraz* G = FGrid;
    int Col, Row;
    bool Stored = false;
    if (CellAt(Pt, Col, Row)) {
        bool Allow = true;
        if (URL) {
            if (G->OnOleDropURL) G->OnOleDropURL(G, Row, Col, Value, Allow);
        } else if (G->OnOleDrop) {
            G->OnOleDrop(G, Row, Col, Value, Allow);
        }
        // The handler may have refused or detached the grid; either way nothing is written and the
        // result is false.
        if (Allow && FGrid) {
            G->SetCellEx(Col, Row, Value);
            Stored = true;
        }
    }
    HideArrows(true, true, false);
    return Stored;
}

bool TGridDropTarget::DropRTF(const TPoint& Pt, const std::string& RTF) { return DropInCell(Pt, RTF, false); }

bool TGridDropTarget::DropURL(const TPoint& Pt, const std::string& URL) { return DropInCell(Pt, URL, true); }

bool TGridDropTarget::DropFiles(const TPoint& Pt, TStrings* Files) {
    TRezUzevirOraz* G = FGrid;
    int Col, Row;
    bool Stored = false;
    // Several files at once are not taken: nothing is loaded and the result is false.
    if (CellAt(Pt, Col, Row) && Files && Files->Count() == 1) {
        const std::string Name = Files->Strings(0);
        bool Allow = true;
        if (G->OnOleDropFile) G->OnOleDropFile(G, Row, Col, Name, Allow);
        if (Allow) {
            // Upper case makes "list.csv" and "LIST.CSV" alike; ".XLS" is found in a name ending
            // in ".xlsx" too.
            const std::string Upper = UpperCase(Name);
            if (Upper.find(".CSV") != std::string::npos) {
                // A second question after OnOleDropFile: the row and column are -1 because the
                // file is loaded into the table, not into the cell under the pointer.
                if (G->OnOleDrop) G->OnOleDrop(G, -1, -1, Name, Allow);
                if (Allow && FGrid) {
                    G->LoadFromCSV(Name, -1);
                    Stored = true;
                }
            }
            if (Upper.find(".XLS") != std::string::npos) {
                if (G->OnOleDrop && FGrid) G->OnOleDrop(G, -1, -1, Name, Allow);
                if (Allow && FGrid) {
                    G->LoadFromXLS(Name);
                    Stored = true;
                }
            }
        }
    }
    HideArrows(true, true, false);
    return Stored;
}

bool TGridDropTarget::DropCol(const TPoint& Pt, int Col) {
    TRezUzevirOraz* G = FGrid;
    int TargetCol, Row;
    if (!CellAt(Pt, TargetCol, Row)) {
        HideArrows(true, true, true);
        return false;
    }
    // Without a cell the row arrow was hidden too; here just the column arrows go, the pair a
    // column drag shows.
    HideArrows(false, true, true);
    if (G->FPopupButton) G->FPopupButton->SetVisible(false);
    // Where the column goes is the owner's to decide: the drop itself is taken.
    if (G->OnOleDropCol) G->OnOleDropCol(G, Row, TargetCol, Col);
    return FGrid != nullptr;
}

// ---- Drop source ----------------------------------------------------------------------------

void TGridDropSource::CurrentEffect(int Effect) {
    // Any other effect, such as none, leaves the last one standing: after copy and then none,
    // LastEffect still tells copy. It is 0 until the first copy or move.
    if (Effect == int(DROPEFFECT_COPY) || Effect == int(DROPEFFECT_MOVE)) FLastEffect = Effect;
}

// Lets the popup button follow the cursor, unless the drag shows the cells or the cursor position
// cannot be read. Its bottom edge sits at the cursor: at Y 300 a button 20 high gets top 280.
void TGridDropSource::QueryDrag() {
    TPopupButton* P = FGrid->FPopupButton;
    TPoint Cursor;
    if (!P || FGrid->DragDropSettings()->ShowCells() || !GetCursorPos(Cursor)) return;
    P->SetLeft(Cursor.X);
    P->SetTop(Cursor.Y - P->Height());
}
