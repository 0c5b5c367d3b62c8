// TRezUzevirOraz: row nodes. A node row heads a block of rows that can be
// contracted into it; the children of a contracted node are hidden rows, so
// the hidden-row list keeps them while they are out of sight.
#include "RezGrid.h"

#include <algorithm>
#include <vector>

namespace {

// Builds an outline of rows from marks in column 0: a ctNode graphic makes a row a heading, the
// record's level gives the nesting depth, and the graphic's span counts the rows of the block with
// the heading included. Two row numberings meet here. The queries take display rows, while adding,
// removing, expanding and contracting nodes take real rows, and RemapRow and RemapRowInv lead from
// one to the other. Contracting sets a flag on the graphic and hides the rows below the heading;
// expanding clears it and shows them again.
TCellGraphic* AsNode(TObject* Obj, TCellType Kind = ctNode) {
    auto* G = dynamic_cast<TCellGraphic*>(Obj);
    return G && G->CellType == Kind ? G : nullptr;
}

}  // namespace

// ---- Records -----------------------------------------------------------------------------------

TCellGraphic* TRezUzevirOraz::NodeGraphic(int ARow) const {
    // Rows outside the display give null, so callers may probe one row past either end without a
    // check of their own.
    if (ARow < 0 || ARow >= RowCount()) return nullptr;
    const TCellProperties* P = Props(0, ARow);
    return P ? AsNode(P->GraphicObject()) : nullptr;
}

// Takes a real row, shown or hidden. A hidden row keeps its column 0 record in its item list, so
// that list is asked first; a shown row is looked up by its display row. Null comes back for a
// negative row, a hidden row with no items or a row past the end, and, without Create, for a row
// that has no record.
TCellProperties* TRezUzevirOraz::RowRecord(int ARow, bool Create) {
    if (ARow < 0) return nullptr;
    if (TStringList* Items = HiddenRow(ARow)) {
        if (Items->Count() == 0) return nullptr;
        // SetObjectsEx gives a hidden cell a record the grid owns.
        if (!AsProps(Items->Objects(0)) && Create) SetObjectsEx(0, ARow, nullptr);
        return AsProps(Items->Objects(0));
    }
    const int D = RemapRow(ARow);
    if (D >= RowCount()) return nullptr;
    return Create ? GetCellProperties(0, D) : Props(0, D);
}

// Returns the display row just past the block. A node at row 3 with span 4 ends at 7; with span 0
// and the next node at row 9 it ends at 9. The span counts real rows, so the first case holds only
// while no row of the block is hidden.
int TRezUzevirOraz::NodeEnd(int ARow) {
    const TCellGraphic* G = NodeGraphic(ARow);
    if (G && G->NodeSpan > 0) return std::min(ARow + G->NodeSpan, RowCount());
    int R = ARow + 1;
    while (R < RowCount() && !NodeGraphic(R)) ++R;
    return R;
}

// ---- Making and removing nodes ---------------------------------------------------------------

void TRezUzevirOraz::AddNode(int ARow, int Span) {
    // ARow is a real row, so it is checked against the count that includes hidden rows.
    const int AllRows = GetAllRowCount();
    if (ARow < 0 || ARow >= AllRows) return;
    // Counts come from files too: the span stops at the last row, and a
    // negative one means, like 0, up to the next node row.
    Span = std::clamp(Span, 0, AllRows - ARow);
    // Levels add up with nesting: a node over rows 2 to 5 and then one over rows 3 to 4 leave rows
    // 3 and 4 at level 2. Span 0 raises the heading row alone.
    for (int r = ARow; r < ARow + std::max(Span, 1); ++r) {
        TCellProperties* P = RowRecord(r, true);
        if (P) P->SetNodeLevel(P->NodeLevel() + 1);
    }
    TCellProperties* P = RowRecord(ARow, true);
    if (!P) return;
    bool WasNode = false;
    if (auto* Old = dynamic_cast<TCellGraphic*>(P->GraphicObject())) {
        // Making a node of a row that is one already replaces its graphic, and must not count it
        // twice.
        WasNode = Old->CellType == ctNode;
        // The record lets go of the graphic before it is deleted, so it is not left pointing at a
        // freed object.
        P->SetGraphicObject(nullptr);
        delete Old;
    }
    auto* G = new TCellGraphic;
    P->SetGraphicObject(G);
    G->CellType = ctNode;
    G->CellHAlign = haBeforeText;
    G->CellVAlign = vaCenter;
    G->NodeSpan = Span;
    if (FNodeCount == 0) Invalidate();
    if (!WasNode) ++FNodeCount;
    // The current cell leaves column 0, which now carries the node graphic, unless there is no
    // other column to go to.
    if (Col() == 0 && ColCount() > 1) SetCol(1);
}

// A summary row is marked in column 0 like a node but with its own kind, so NodeGraphic passes
// over it and a block with span 0 runs on past it. The row's level is left alone.
void TRezUzevirOraz::AddSummary(int ARow) {
    TCellProperties* P = RowRecord(ARow, true);
    if (!P) return;
    if (auto* Old = dynamic_cast<TCellGraphic*>(P->GraphicObject())) {
        P->SetGraphicObject(nullptr);
        delete Old;
    }
    auto* G = new TCellGraphic;
    G->CellType = ctSummary;
    P->SetGraphicObject(G);
}

void TRezUzevirOraz::RemoveNode(int ARow) {
    const int D = RemapRow(ARow);
    // A hidden row has no display row of its own, so a node that is itself hidden is not removed.
    TCellGraphic* G = IsHiddenRow(ARow) ? nullptr : NodeGraphic(D);
    if (!G) return;
    // The block is opened while the graphic still exists, since it holds the state needed to show
    // the rows again. NodeEnd on the next line also counts display rows and needs them back in
    // sight.
    ExpandNodeInt(ARow);
    const int Span = G->NodeSpan > 0 ? G->NodeSpan : NodeEnd(D) - D;
    for (int r = ARow; r < ARow + Span; ++r)
        if (TCellProperties* P = RowRecord(r, false)) P->SetNodeLevel(std::max(P->NodeLevel() - 1, 0));
    if (TCellProperties* P = Props(0, D)) P->SetGraphicObject(nullptr);
    delete G;
    FNodeCount = std::max(FNodeCount - 1, 0);
}

void TRezUzevirOraz::RemoveAllNodes() {
    int R = 0;
    bool Any = false;
    while (R < RowCount()) {
        TCellGraphic* G = NodeGraphic(R);
        if (!G) {
            ++R;
            continue;
        }
        Any = true;
        // R is a display row and Real the same row among all rows. Opening the block only brings
        // back rows below the heading, so both stay valid.
        const int Real = RemapRowInv(R);
        ExpandNodeInt(Real);
        const int Span = std::min(G->NodeSpan > 0 ? G->NodeSpan : NodeEnd(R) - R, GetAllRowCount() - Real);
        for (int r = Real; r < Real + Span; ++r) {
            // Nodes inside go with the block: opened first, so that no row
            // stays hidden behind a node that is gone, and no node is left
            // to keep the table counted as having nodes.
            if (r > Real && !IsHiddenRow(r))
                if (TCellGraphic* Inner = NodeGraphic(RemapRow(r))) {
                    ExpandNodeInt(r);
                    Props(0, RemapRow(r))->SetGraphicObject(nullptr);
                    delete Inner;
                    FNodeCount = std::max(FNodeCount - 1, 0);
                }
            if (TCellProperties* P = RowRecord(r, false)) P->SetNodeLevel(0);
        }
        Props(0, R)->SetGraphicObject(nullptr);
        delete G;
        FNodeCount = std::max(FNodeCount - 1, 0);
        // The position is worked out after the inner nodes were opened, so it counts the rows they
        // gave back. Going at least to R + 1 keeps the loop moving.
        R = std::max(RemapRow(Real + Span), R + 1);
    }
    if (Any) Invalidate();
}

// ---- Queries -----------------------------------------------------------------------------------

bool TRezUzevirOraz::IsNode(int ARow) { return NodeGraphic(ARow) != nullptr; }

bool TRezUzevirOraz::IsSummary(int ARow) {
    if (ARow < 0 || ARow >= RowCount()) return false;
    const TCellProperties* P = Props(0, ARow);
    return P && AsNode(P->GraphicObject(), ctSummary);
}

// False means either an expanded node or no node at all; IsNode tells them apart.
bool TRezUzevirOraz::GetNodeState(int ARow) {
    const TCellGraphic* G = NodeGraphic(ARow);
    return G && G->NodeContracted;
}

void TRezUzevirOraz::SetNodeState(int ARow, bool Contracted) {
    const TCellGraphic* G = NodeGraphic(ARow);
    if (!G || G->NodeContracted == Contracted) return;
    // ARow is a display row here, while ContractNode and ExpandNode take real rows.
    if (Contracted) ContractNode(RemapRowInv(ARow));
    else ExpandNode(RemapRowInv(ARow));
}

// Gives -1 for a row without a node, even when that row lies in a block and has a level in its
// record.
int TRezUzevirOraz::GetNodeLevel(int ARow) {
    if (!NodeGraphic(ARow)) return -1;
    return Props(0, ARow)->NodeLevel();
}

int TRezUzevirOraz::GetNodeSpan(int ARow) {
    const TCellGraphic* G = NodeGraphic(ARow);
    return G ? G->NodeSpan : -1;
}

void TRezUzevirOraz::SetNodeSpan(int ARow, int Span) {
    if (TCellGraphic* G = NodeGraphic(ARow)) G->NodeSpan = Span;
}

void TRezUzevirOraz::UpdateNodeSpan(int ARow, int Delta) {
    if (TCellGraphic* G = NodeGraphic(ARow)) G->NodeSpan += Delta;
}

int TRezUzevirOraz::GetSubNodeCount(int ARow) {
    const TCellGraphic* G = NodeGraphic(ARow);
    return G ? G->NodeSubCount : 0;
}

void TRezUzevirOraz::UpdateSubNodeCount(int ARow, int Delta) {
    if (TCellGraphic* G = NodeGraphic(ARow)) G->NodeSubCount += Delta;
}

// Gives 0 for a node row, 1 for a row that ends its block and 2 for one whose block goes on. The
// block ends where the level drops: a level 2 row above a level 1 row gives 1, above another level
// 2 row it gives 2. The last row before the footers gives 1 as well.
int TRezUzevirOraz::GetNodeSpanType(int ARow) {
    if (IsNode(ARow)) return 0;
    if (ARow >= RowCount() - 1 - FixedFooters()) return 1;
    const TCellProperties* Next = Props(0, ARow + 1);
    if (!Next) return 1;
    const TCellProperties* Own = ARow >= 0 ? Props(0, ARow) : nullptr;
    return Next->NodeLevel() < (Own ? Own->NodeLevel() : 0) ? 1 : 2;
}

bool TRezUzevirOraz::InNodeRect(int ARow, int X) {
    const TCellProperties* P = ARow >= 0 && ARow < RowCount() ? Props(0, ARow) : nullptr;
    const int L = P ? P->NodeLevel() : 0;
    const int NI = FCellNode->NodeIndent();
    // The row's own level has one strip, edges excluded: with an indent of 16, level 2 takes X
    // from 17 to 31.
    if (!GridRightToLeft()) return (L - 1) * NI < X && X < L * NI;
    const int S = RowCount() - FixedRows() > VisibleRowCount() ? ScrollWidth() : 0;
    return Width() - 2 - NI * L <= X + S && X + S < Width() - NI * (L - 1);
}

int TRezUzevirOraz::GetParentRow(int ARow) {
    if (FNodeCount == 0 || ARow < 0 || ARow >= RowCount()) return -1;
    const bool OwnNode = IsNode(ARow);
    const int Level = OwnNode ? GetNodeLevel(ARow) : 0;
    int HiddenCount = 0;
    for (int R = OwnNode ? ARow - 1 : ARow; R >= FixedRows(); --R) {
        const TCellGraphic* G = NodeGraphic(R);
        // For a node row only a node of a lower level can be the parent, so its siblings and
        // deeper nodes are passed over.
        if (!G || (OwnNode && GetNodeLevel(R) >= Level)) continue;
        if (G->NodeSpan <= 0) {
            // Up to the next node row: a normal row below with no node in
            // between belongs to it.
            if (!OwnNode) return R;
            continue;
        }
        // Spans count hidden rows too, so what contracted nodes hide is taken off. For a normal
        // row at display row 5, a contracted node at row 3 with span 3 hides 2 rows; a node at row
        // 2 with span 6 then reaches up to 2 + 6 - 2 = 6, and row 5 is inside.
        if (G->NodeContracted) HiddenCount += G->NodeSpan - 1;
        if (R + G->NodeSpan - HiddenCount > ARow) return R;
    }
    // A node with no parent returns itself, and callers that climb the tree must test for that to
    // stop.
    return OwnNode ? ARow : -1;
}

// ---- Expanding and contracting ---------------------------------------------------------------

void TRezUzevirOraz::ExpandNode(int ARow) {
    if (FCellNode->ExpandOne()) {
        for (int R = FixedRows(); R < RowCount() - FixedFooters(); ++R) {
            const TCellGraphic* G = NodeGraphic(R);
            if (G && !G->NodeContracted && RemapRowInv(R) != ARow) ContractNode(RemapRowInv(R));
        }
    }
    ExpandNodeInt(ARow);
}

void TRezUzevirOraz::ExpandNodeInt(int ARow) {
    if (IsHiddenRow(ARow)) return;
    const int D = RemapRow(ARow);
    TCellGraphic* G = NodeGraphic(D);
    if (!G || !G->NodeContracted) return;
    G->NodeContracted = false;
    // The display row after a contracted heading is the first one past its hidden block. With a
    // node at real row 2 and span 4, the next display row is real row 6, so rows 3 to 5 are shown.
    int End = D + 1;
    if (G->NodeSpan <= 0)
        while (End < RowCount() && !NodeGraphic(End)) ++End;
    const int RealEnd = End < RowCount() ? RemapRowInv(End) : GetAllRowCount();
    const int SavedRow = Row(), SavedTop = TopRow();
    BeginUpdate();
    UnHideRows(ARow + 1, RealEnd - 1);
    EndUpdate();
    if (SavedRow < RowCount()) SetRow(SavedRow);
    if (SavedTop < RowCount()) SetTopRow(SavedTop);
    CalcFooter(-1);
}

void TRezUzevirOraz::ContractNode(int ARow) {
    // The cell editor may stand on a row that is about to go out of sight.
    HideInplaceEdit();
    if (IsHiddenRow(ARow)) return;
    const int D = RemapRow(ARow);
    TCellGraphic* G = NodeGraphic(D);
    if (!G || G->NodeContracted) return;
    G->NodeContracted = true;
    const int End = NodeEnd(D);
    const int AllRows = GetAllRowCount();
    // A positive span is counted in real rows straight from ARow, while the end of an open span is
    // found on the display and must be converted.
    const int RealEnd = G->NodeSpan > 0 ? std::min(ARow + G->NodeSpan, AllRows)
                                        : (End < RowCount() ? RemapRowInv(End) : AllRows);
    // Contracted nodes inside keep their children hidden within this block
    // and open with it.
    const int DEnd = RealEnd < AllRows ? RemapRow(RealEnd) : RowCount();
    for (int R = D + 1; R < DEnd; ++R)
        if (TCellGraphic* Inner = NodeGraphic(R)) Inner->NodeContracted = false;
    // A span of 1 has only its heading, so the flag changes and no row is hidden.
    if (RealEnd - 1 > ARow) HideRows(ARow + 1, RealEnd - 1);
    CalcFooter(-1);
}

void TRezUzevirOraz::ExpandAll() {
    // The rows come back first, so that the loop over display rows also reaches nodes that were
    // hidden inside others.
    UnHideRowList();
    for (int R = FixedRows(); R < RowCount(); ++R)
        if (TCellGraphic* G = NodeGraphic(R)) G->NodeContracted = false;
    CalcFooter(-1);
}

void TRezUzevirOraz::ContractAll() {
    BeginUpdate();
    // With everything expanded first, display and real rows agree, so the loop can collect row
    // numbers as they are and hide them in one call.
    ExpandAll();
    TIntList Rows(0, 0);
    int R = FixedRows();
    while (R < RowCount()) {
        TCellGraphic* G = NodeGraphic(R);
        if (!G) {
            ++R;
            continue;
        }
        G->NodeContracted = true;
        const int End = NodeEnd(R);
        for (int r = R + 1; r < End; ++r) Rows.Add(r);
        // The walk jumps over the whole block, so nodes inside it are hidden but not marked
        // contracted.
        R = std::max(End, R + 1);
    }
    HideRowList(&Rows);
    EndUpdate();
    CellControlsUpdate();
    CalcFooter(-1);
}

// ---- Rows inside and outside nodes -----------------------------------------------------------

void TRezUzevirOraz::InsertNormalRow(int ARow) {
    // InsertRows keeps each hidden row below the rows it was hidden between.
    InsertRows(RemapRow(ARow), 1, true);
}

void TRezUzevirOraz::RemoveNormalRow(int ARow) {
    RemoveRows(ARow, 1);
    --FMaxRowCount;
}

void TRezUzevirOraz::InsertChildRow(int ARow, int Below) {
    const int D = RemapRow(ARow);
    if (D < 0 || D > RowCount()) return;
    // A node row takes the new row as its own first child.
    const bool OwnNode = IsNode(D);
    const int Parent = OwnNode ? D : GetParentRow(D);
    int Level = 1;
    if (Parent >= 0) {
        UpdateNodeSpan(Parent, 1);
        UpdateSubNodeCount(Parent, 1);
        ExpandNode(RemapRowInv(Parent));
        Level = GetNodeLevel(Parent);
        // The new row lengthens the blocks further out too. The climb ends at level 1, or where
        // GetParentRow gives -1 or the same row again.
        for (int Up = Parent, L = Level; L > 1 && Up > FixedRows();) {
            const int Next = GetParentRow(Up);
            if (Next < 0 || Next == Up) break;
            UpdateNodeSpan(Next, 1);
            UpdateSubNodeCount(Next, 1);
            ExpandNode(RemapRowInv(Next));
            L = GetNodeLevel(Next);
            Up = Next;
        }
    }
    // Opening the parents may have moved the row on the display, so its position is worked out
    // again.
    const int At = RemapRow(ARow);
    const int Off = OwnNode || Below > 0 ? 1 : 0;
    InsertRows(At + Off, 1, true);
    if (OwnNode && Below <= 0) {
        // The node row's content moves into its first child.
        for (int c = 0; c < GetAllColCount(); ++c) {
            SetGridCell(c, At + 1, GetGridCell(c, At));
            SetGridCell(c, At, "");
            // The object in column 0 is the node graphic and must stay on the heading row; only
            // the text moves.
            if (c == 0) continue;
            if (TObject* O = GetObjectEx(c, At)) {
                SetObjectEx(c, At + 1, O);
                SetObjectEx(c, At, nullptr);
            }
        }
    }
    // Rows of a block carry the level of their heading, by which GetNodeSpanType finds where the
    // block ends.
    if (Parent >= 0) GetCellProperties(0, At + Off)->SetNodeLevel(Level);
}

void TRezUzevirOraz::RemoveChildRow(int ARow) {
    const int D = RemapRow(ARow);
    if (IsHiddenRow(ARow) || D < 0 || D >= RowCount()) return;
    const bool OwnNode = IsNode(D);
    int Parent = GetParentRow(D);
    if (Parent >= 0 && Parent != D) {
        while (true) {
            // Span 1 is the heading alone and 0 means up to the next node, so neither is lowered.
            if (GetNodeSpan(Parent) > 1) {
                UpdateNodeSpan(Parent, -1);
                UpdateSubNodeCount(Parent, -1);
            }
            ExpandNode(RemapRowInv(Parent));
            if (GetNodeLevel(Parent) < 2) break;
            const int Next = GetParentRow(Parent);
            if (Next < 0 || Next == Parent) break;
            Parent = Next;
        }
    }
    if (FCellControls->Count() > 0) CellControlsUpdate();
    // The display row is taken afresh, because expanding the parents may have shifted it.
    RemoveRowsInternal(RemapRow(ARow), 1);
    --FMaxRowCount;
    // The node went with its row.
    if (OwnNode) FNodeCount = std::max(FNodeCount - 1, 0);
}
