// TBaseGrid: cell text with merge resolution, property records and their
// ownership, merged cells.
#include "BaseGrid.h"

#include <algorithm>

#include "Reveduz.h"

// ---- TCellProperties ---------------------------------------------------------------------

TCellProperties::TCellProperties(TBaseGrid* AOwner, int ACol, int ARow)
    : FGrid(AOwner), FOwnerCol(ACol), FOwnerRow(ARow) {}

// An owned graphic is not freed here. The grid deletes it just before it drops the record, in
// ReleaseRecord or in its own destructor.
TCellProperties::~TCellProperties() = default;

// A source that is not a cell record is ignored without an error. Fields are written directly, so
// no repaint happens. The merge fields and the owner position come along too, so a copy meant for
// another cell needs its owner column and row set afterwards.
void TCellProperties::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TCellProperties*>(Source);
    if (!S) return;
    FIsBaseCell = S->FIsBaseCell;
    FCellSpanX = S->FCellSpanX;
    FCellSpanY = S->FCellSpanY;
    FOwnerRow = S->FOwnerRow;
    FOwnerCol = S->FOwnerCol;
    FAlignment = S->FAlignment;
    FBorderColor = S->FBorderColor;
    FBorderWidth = S->FBorderWidth;
    FBrushColor = S->FBrushColor;
    FBrushStyle = S->FBrushStyle;
    FFontColor = S->FFontColor;
    FFontStyle = S->FFontStyle;
    FFontName = S->FFontName;
    FFontSize = S->FFontSize;
    FReadOnly = S->FReadOnly;
    FEditor = S->FEditor;
    FVAlignment = S->FVAlignment;
    FWordWrap = S->FWordWrap;
    FNodeLevel = S->FNodeLevel;
    FControl = S->FControl;
}

// Repaints the cell named by the stored owner position, not the slot that holds the record.
// PutSlot does not update that position when a record moves.
void TCellProperties::RepaintOwner() {
    if (FGrid) FGrid->RepaintCell(FOwnerCol, FOwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
    FBrushColor = Value;
    RepaintOwner();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
    FBrushColorTo = Value;
    RepaintOwner();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
    FVAlignment = Value;
    RepaintOwner();
}

void TCellProperties::SetWordWrap(bool Value) {
    FWordWrap = Value;
    RepaintOwner();
}

// ---- TBaseGrid: life ----------------------------------------------------------------------

TBaseGrid::TBaseGrid(TComponent* AOwner) : TStringGrid(AOwner) {
    // Lines and cell backgrounds are this class's own drawing.
    TStringGrid::SetGridLineWidth(0);
    // The base class is named explicitly because this class hides both setters with ones that
    // write its own fields. FGridLineWidth therefore stays 1 for the grid's own drawing while the
    // inherited width is 0.
    TStringGrid::SetDefaultDrawing(false);
    TGridOptions O = Options();
    O << goDrawFocusSelected;
    SetOptions(O);
    // GetCellEx runs the display handlers only for base rows below this number; rows from it
    // onwards give their stored text.
    FLastRowCount = RowCount();
}

TBaseGrid::~TBaseGrid() {
    // Whatever records are left go with the grid, each once.
    for (auto& Entry : FRecords) {
        TObject*& Graphic = Entry.second->FGraphic;
        if (Graphic && ClassNameOf(Graphic) == "TCellGraphic") delete Graphic;
        Graphic = nullptr;
    }
    FRecords.clear();
}

void TBaseGrid::SetActiveRowShow(bool Value) {
    FActiveRowShow = Value;
    Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor Value) {
    FActiveRowColor = Value;
    Invalidate();
}

// Sets the width of the lines this class draws itself; the inherited width stays at the 0 set in
// the constructor.
void TBaseGrid::SetGridLineWidth(int Value) {
    FGridLineWidth = Value;
    Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value) {
    FGridLineColor = Value;
    Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value) {
    FGridFixedLineColor = Value;
    Invalidate();
}

// Keeps both ends of the link in step. The old component is unlinked only if it still points at
// this grid, so one that has since been given to another grid keeps its new link.
void TBaseGrid::SetUndoRedo(TComponent* Value) {
    if (Value == FUndoRedo) return;
    if (auto* Old = dynamic_cast<TRizUrizEduvUzur*>(FUndoRedo); Old && Old->Grid() == this) Old->SetGrid(nullptr);
    FUndoRedo = Value;
    if (!Value) return;
    // Asks for the opRemove call that lets Notification clear FUndoRedo before the pointer
    // dangles.
    Value->FreeNotification(this);
    if (auto* Undo = dynamic_cast<TRizUrizEduvUzur*>(Value)) Undo->SetGrid(this);
}

void TRizUrizEduvUzur::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FGrid) FGrid = nullptr;
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TStringGrid::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FUndoRedo) FUndoRedo = nullptr;
}

// ---- Slots and records -------------------------------------------------------------------

TCellProperties* TBaseGrid::AsProps(TObject* Obj) { return dynamic_cast<TCellProperties*>(Obj); }

// Gives nullptr for an empty slot and also for an object that is not a cell record, so callers
// treat both as a cell without properties.
TCellProperties* TBaseGrid::Props(int ACol, int ARow) const {
    return AsProps(TStringGrid::Objects(ACol, ARow));
}

// Call it after the slot has been overwritten, as PutSlot does. With Free false, a record whose
// count falls to 0 stays in FRecords, so it can be stored in another slot later or go with the
// grid.
void TBaseGrid::ReleaseRecord(TCellProperties* P, bool Free) {
    auto It = FRecords.find(P);
    if (It == FRecords.end()) return;   // not ours: borrowed
    if (P->FSlotRefs > 0) --P->FSlotRefs;
    if (Free && P->FSlotRefs == 0) {
        // A graphic of class TCellGraphic belongs to the record.
        if (P->FGraphic && ClassNameOf(P->FGraphic) == "TCellGraphic") delete P->FGraphic;
        P->FGraphic = nullptr;
        // Erasing the entry destroys the record through its unique_ptr, so P must not be used
        // after this.
        FRecords.erase(It);
    }
}

// The one path by which slots change, which keeps FSlotRefs equal to the number of slots holding a
// record. A raw write to the inherited object slot would break that count, and a shared record
// could then be freed too early or too late.
void TBaseGrid::PutSlot(int ACol, int ARow, TObject* Obj, bool Free) {
    TObject* Old = TStringGrid::Objects(ACol, ARow);
    // Storing the same object again must not count the slot twice.
    if (Old == Obj) return;
    if (auto* P = AsProps(Obj)) {
        auto It = FRecords.find(P);
        // A record gets a unique_ptr only on first sight. A second one for a record already listed
        // would delete it twice.
        if (It == FRecords.end()) FRecords.emplace(P, std::unique_ptr<TCellProperties>(P));
        ++P->FSlotRefs;
        FHasCellProps = true;
    }
    TStringGrid::SetObjects(ACol, ARow, Obj);
    // The old record is released only after the slot holds the new object, so the slot never
    // points at a freed record.
    if (auto* P = AsProps(Old)) ReleaseRecord(P, Free);
}

std::string TBaseGrid::GetGridCell(int ACol, int ARow) const { return TStringGrid::Cells(ACol, ARow); }

void TBaseGrid::SetGridCell(int ACol, int ARow, const std::string& Value) {
    TStringGrid::SetCells(ACol, ARow, Value);
}

TObject* TBaseGrid::GetGridObject(int ACol, int ARow) const { return TStringGrid::Objects(ACol, ARow); }

// A displaced record is not freed here, even if this was its last slot, so rows and cells can be
// moved by writing slots one after another.
void TBaseGrid::SetGridObject(int ACol, int ARow, TObject* Obj) { PutSlot(ACol, ARow, Obj, false); }

bool TBaseGrid::HasCellProperties(int ACol, int ARow) const { return Props(ACol, ARow) != nullptr; }

TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow) {
    if (TCellProperties* Existing = Props(ACol, ARow)) return Existing;
    // The record starts with the look the cell has now, asked before the
    // record is in place so that its own defaults do not count as the look.
    TFont AFont;
    TBrush ABrush;
    TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = FCellWordWrap;
    TCellGradientDirection GD = GradientVertical;
    // This call is virtual, so a derived table decides what a new record starts with. The two
    // mirror colours are received but have no field in the record.
    GetDefaultProps(ACol, ARow, &AFont, &ABrush, ColorTo, MirrorColor, MirrorColorTo, HA, VA, WW, GD);
    auto* P = new TCellProperties(this, ACol, ARow);
    // From here the grid owns the record. A plain object that was in the slot is displaced without
    // being freed.
    PutSlot(ACol, ARow, P, false);
    // The fields are set directly because the setters would repaint the cell for each value.
    P->FAlignment = HA;
    P->FVAlignment = VA;
    P->FWordWrap = WW;
    P->FFontName = AFont.Name();
    P->FFontSize = AFont.Size();
    P->FFontStyle = AFont.Style();
    P->FFontColor = AFont.Color();
    P->FBrushColor = ABrush.Color();
    P->FBrushColorTo = ColorTo;
    P->FGradientDirection = GD;
    return P;
}

// The old record is destroyed if this was its last slot, so pointers to it may be invalid after
// the call. The new record's owner position is left as given.
void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* NewProps) {
    PutSlot(ACol, ARow, NewProps, true);
}

TObject* TBaseGrid::GetObjectEx(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->FCellObject : nullptr;
}

void TBaseGrid::SetObjectEx(int ACol, int ARow, TObject* Obj) {
    // An empty cell gets a blank while the object goes in, so that the
    // class library keeps the slot.
    const bool Empty = GetGridCell(ACol, ARow).empty();
    if (Empty) SetGridCell(ACol, ARow, " ");
    GetCellProperties(ACol, ARow)->FCellObject = Obj;
    if (Empty) SetGridCell(ACol, ARow, "");
}

TObject* TBaseGrid::GetGraphicObjectEx(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->FGraphic : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(int ACol, int ARow, TObject* Obj) {
    const bool Empty = GetGridCell(ACol, ARow).empty();
    if (Empty) SetGridCell(ACol, ARow, " ");
    GetCellProperties(ACol, ARow)->FGraphic = Obj;
    if (Empty) SetGridCell(ACol, ARow, "");
}

TObject* TBaseGrid::GetCPGraphicObject(const TCellProperties* P) { return P ? P->FGraphic : nullptr; }

// Text and slots holding other objects stay as they are. A record that is also held by a slot
// outside the range survives. If a block loses its base record this way, its remaining cells stand
// alone through the check in IsBaseCellEx.
void TBaseGrid::ClearPropRect(int ACol1, int ARow1, int ACol2, int ARow2) {
    if (!FHasCellProps) return;
    for (int c = ACol1; c <= ACol2; ++c)
        for (int r = ARow1; r <= ARow2; ++r)
            if (Props(c, r)) PutSlot(c, r, nullptr, true);
}

void TBaseGrid::ClearPropRow(int ARow) { ClearPropRect(0, ARow, ColCount() - 1, ARow); }

void TBaseGrid::ClearPropCell(int ACol, int ARow) { ClearPropRect(ACol, ARow, ACol, ARow); }

void TBaseGrid::ClearProps() { ClearPropRect(0, 0, ColCount() - 1, RowCount() - 1); }

void TBaseGrid::NilCell(int ACol, int ARow) {
    // The text goes through the merge so a merged cell empties its base.
    SetCellEx(ACol, ARow, "");
    // The slot is emptied last, because finding the base cell needs this cell's record; without it
    // the text write would hit this cell instead of the base.
    PutSlot(ACol, ARow, nullptr, false);
}

// Works on the raw text of each cell in the row, so a block whose base lies in a row above keeps
// its text.
void TBaseGrid::NilRow(int ARow) {
    for (int c = 0; c < ColCount(); ++c) {
        PutSlot(c, ARow, nullptr, false);
        SetGridCell(c, ARow, "");
    }
}

void TBaseGrid::NilCol(int ACol) {
    for (int r = 0; r < RowCount(); ++r) {
        PutSlot(ACol, r, nullptr, false);
        SetGridCell(ACol, r, "");
    }
}

void TBaseGrid::CopyRows(int ToRow, int FromRow) {
    for (int c = 0; c < ColCount(); ++c) {
        SetCellEx(c, ToRow, GetCellEx(c, FromRow));
        // The record is shared, not cloned: one held by a single slot now has a count of 2, and a
        // change made through either row shows in both.
        PutSlot(c, ToRow, GetGridObject(c, FromRow), false);
    }
}

// Copies raw text without merge resolution or display events. Records are shared between the two
// columns, as in CopyRows.
void TBaseGrid::CopyCols(int ToCol, int FromCol) {
    for (int r = 0; r < RowCount(); ++r) {
        SetGridCell(ToCol, r, GetGridCell(FromCol, r));
        PutSlot(ToCol, r, GetGridObject(FromCol, r), false);
    }
}

// ---- Cell text -----------------------------------------------------------------------------

std::string TBaseGrid::GetCellEx(int ACol, int ARow) {
    int bc = ACol, br = ARow;
    IsBaseCellEx(ACol, ARow, bc, br);
    std::string Text = GetGridCell(bc, br);
    // The row tested is the base cell's, so all cells of a block give the same text.
    if (br < FLastRowCount) {
        GetDisplText(bc, br, Text);
        // The conversion to UTF-16 and back is done only when a handler is assigned, and that
        // handler sees the text as the narrow one left it. An override of GetDisplWideText is not
        // reached from here without a handler.
        if (OnGetDisplWideText) {
            std::u16string W = DecodeWideStr(Text);
            GetDisplWideText(bc, br, W);
            Text = EncodeWideStr(W);
        }
    }
    return Text;
}

void TBaseGrid::SetCellEx(int ACol, int ARow, const std::string& Value) {
    // A cell without a record cannot belong to a block, so its text is written straight to it.
    if (Props(ACol, ARow)) {
        const TPoint B = BaseCell(ACol, ARow);
        SetGridCell(B.X, B.Y, Value);
        if (Parent()) RepaintCell(ACol, ARow);
    } else {
        SetGridCell(ACol, ARow, Value);
    }
    if (FFooterLastRow && ARow == RowCount() - 1) FloatFooterUpdate();
}

// ---- Merged cells --------------------------------------------------------------------------

void TBaseGrid::MergeCells(int ACol, int ARow, int ACols, int ARows) {
    // Older blocks that overlap the new one are split first, so that none of
    // their cells outside it keeps pointing at an old base.
    for (int c = ACol; c < ACol + ACols; ++c)
        for (int r = ARow; r < ARow + ARows; ++r)
            if (const TCellProperties* P = Props(c, r); P && (P->FCellSpanX != -1 || P->FCellSpanY != -1))
                SplitCells(c, r);
    // Texts are left in the store. Those of the non-base cells are hidden while the block stands,
    // since GetCellEx reads the base, and show again after a split.
    for (int c = ACol; c < ACol + ACols; ++c)
        for (int r = ARow; r < ARow + ARows; ++r) {
            TCellProperties* P = GetCellProperties(c, r);
            const bool Base = c == ACol && r == ARow;
            P->FIsBaseCell = Base;
            // For MergeCells(2, 3, 3, 2) the base (2,3) stores spans 2 and 1, cell (3,3) stores
            // distances 1 and 0, and cell (4,4) stores 2 and 1.
            P->FCellSpanX = Base ? ACols - 1 : c - ACol;
            P->FCellSpanY = Base ? ARows - 1 : r - ARow;
        }
    // Repainting waits until every record is written, so that no repaint meets a half-built block.
    for (int c = ACol; c < ACol + ACols; ++c)
        for (int r = ARow; r < ARow + ARows; ++r) RepaintCell(c, r);
}

void TBaseGrid::SplitCells(int ACol, int ARow) {
    if (!Props(ACol, ARow)) GetCellProperties(ACol, ARow);
    // Base and span are read before the loop, which resets the base first; after that the other
    // cells could no longer find it. Called on (4,4) of a block from (2,3) to (4,4), this gives
    // base (2,3) and span (2,1), and all six cells are reset.
    const TPoint B = BaseCell(ACol, ARow);
    const TPoint S = CellSpan(B.X, B.Y);
    const int sx = std::max(S.X, 0), sy = std::max(S.Y, 0);
    for (int c = B.X; c <= B.X + sx; ++c)
        for (int r = B.Y; r <= B.Y + sy; ++r) {
            TCellProperties* P = GetCellProperties(c, r);
            P->FIsBaseCell = true;
            P->FCellSpanX = -1;
            P->FCellSpanY = -1;
            RepaintCell(c, r);
        }
}

// Always sets BaseCol and BaseRow, falling back to the cell itself. Most text and merge queries
// resolve through here, so a change to the encoding must be matched here.
bool TBaseGrid::IsBaseCellEx(int ACol, int ARow, int& BaseCol, int& BaseRow) const {
    const TCellProperties* P = Props(ACol, ARow);
    if (!P || P->FIsBaseCell || P->FCellSpanX == -1 || P->FCellSpanY == -1) {
        BaseCol = ACol;
        BaseRow = ARow;
        return !P || P->FIsBaseCell;
    }
    // Cell (4,4) with distances 2 and 1 leads back to (2,3).
    const int bc = ACol - P->FCellSpanX, br = ARow - P->FCellSpanY;
    // A block cut by rows or columns that were hidden, removed or swapped
    // under it leaves cells pointing at a cell that is no base holding them:
    // such a cell stands alone instead of showing another cell's text.
    const TCellProperties* B = bc >= 0 && br >= 0 ? Props(bc, br) : nullptr;
    // The candidate's block must reach at least as far as this cell's distance. A base spanning 1
    // extra column does not hold a cell 2 columns away, and a split cell with spans of -1 holds
    // none.
    if (!B || !B->FIsBaseCell || B->FCellSpanX < P->FCellSpanX || B->FCellSpanY < P->FCellSpanY) {
        BaseCol = ACol;
        BaseRow = ARow;
        return true;
    }
    BaseCol = bc;
    BaseRow = br;
    return false;
}

TPoint TBaseGrid::BaseCell(int ACol, int ARow) const {
    int bc, br;
    IsBaseCellEx(ACol, ARow, bc, br);
    return TPoint(bc, br);
}

// Reads only the flag. For a cell cut off its block this answers false while IsBaseCellEx answers
// true.
bool TBaseGrid::IsBaseCell(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return !P || P->FIsBaseCell;
}

// Gives the extra columns and rows of the whole block, the same for each of its cells; (0,0) means
// a single cell.
TPoint TBaseGrid::CellSpan(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    if (!P || P->FCellSpanX == -1 || P->FCellSpanY == -1) return TPoint(0, 0);
    const TPoint B = BaseCell(ACol, ARow);
    const TCellProperties* BP = Props(B.X, B.Y);
    // A cell cut off its block counts as a cell of its own.
    if (!BP || !BP->FIsBaseCell) return TPoint(0, 0);
    return TPoint(BP->FCellSpanX, BP->FCellSpanY);
}

// Counts the columns and rows of the block that lie beyond this cell. In the block from (2,3) to
// (4,4), cell (3,3) gives (1,1) and cell (4,4) gives (0,0).
TPoint TBaseGrid::CellExt(int ACol, int ARow) const {
    const TPoint S = CellSpan(ACol, ARow);
    const TPoint B = BaseCell(ACol, ARow);
    return TPoint(S.X + B.X - ACol, S.Y + B.Y - ARow);
}

// The result holds cell indices, not pixels, and Right and Bottom are inclusive: a block with base
// (2,3) and span (2,1) gives 2, 3, 4, 4.
TRect TBaseGrid::FullCell(int ACol, int ARow) const {
    const TPoint B = BaseCell(ACol, ARow);
    const TPoint S = CellSpan(ACol, ARow);
    return TRect(B.X, B.Y, B.X + S.X, B.Y + S.Y);
}

bool TBaseGrid::IsMergedCell(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    // In a block of two or more cells, each non-base cell has a distance of at least 1 in one
    // direction. A 1 by 1 merge stores 0 and 0 and does not count as merged.
    return P && (P->FCellSpanX >= 1 || P->FCellSpanY >= 1);
}

bool TBaseGrid::IsMergedNonBaseCell(int ACol, int ARow) const {
    return IsMergedCell(ACol, ARow) && !IsBaseCell(ACol, ARow);
}

bool TBaseGrid::IsXMergedCell(int ACol, int ARow) const { return CellSpan(ACol, ARow).X > 0; }

bool TBaseGrid::IsYMergedCell(int ACol, int ARow) const { return CellSpan(ACol, ARow).Y > 0; }

// Looks only at cells in vertically merged blocks: spans 0, 3 and 1 give 1. Without such a cell
// the result is RowCount(), not 0 as in MaxRowSpan.
int TBaseGrid::MinRowSpan(int ARow) const {
    int Result = RowCount();
    bool Found = false;
    for (int c = 0; c < ColCount(); ++c) {
        const int Y = CellSpan(c, ARow).Y;
        if (Y > 0 && (!Found || Y < Result)) {
            Result = Y;
            Found = true;
        }
    }
    return Result;
}

int TBaseGrid::MaxRowSpan(int ARow) const {
    int Result = 0;
    for (int c = 0; c < ColCount(); ++c) Result = std::max(Result, CellSpan(c, ARow).Y);
    return Result;
}

bool TBaseGrid::RowSpanIdentical(int ARow1, int ARow2) const {
    bool Any = false;
    for (int c = 0; c < ColCount(); ++c) {
        // Columns where either row is not vertically merged say nothing and are skipped. The
        // result is true only if at least one column is merged in both rows and all such columns
        // agree on the base row.
        if (!IsYMergedCell(c, ARow1) || !IsYMergedCell(c, ARow2)) continue;
        if (BaseCell(c, ARow1).Y != BaseCell(c, ARow2).Y) return false;
        Any = true;
    }
    return Any;
}

bool TBaseGrid::ColSpanIdentical(int ACol1, int ACol2) const {
    bool Any = false;
    for (int r = 0; r < RowCount(); ++r) {
        if (IsXMergedCell(ACol1, r) && IsXMergedCell(ACol2, r)) {
            if (BaseCell(ACol1, r).X != BaseCell(ACol2, r).X) return false;
            Any = true;
        } else if (CellSpan(ACol1, r).X != CellSpan(ACol2, r).X) {
            // Stricter than RowSpanIdentical: a row where just one of the two columns is merged
            // horizontally decides against them. If neither is, both spans are 0 and the row is
            // passed over.
            return false;
        }
    }
    return Any;
}

// ---- Virtual operations with this class's behaviour ---------------------------------------

bool TBaseGrid::IsFixed(int, int) { return false; }

int TBaseGrid::NodeIndent(int) { return 0; }

bool TBaseGrid::HasNodes() { return false; }

// SetCellEx calls this after a write to the last row when FFooterLastRow is set; this class has
// nothing to recompute.
void TBaseGrid::FloatFooterUpdate() {}

// Value arrives holding the stored text and is changed in place, so without a handler it passes
// through unchanged.
void TBaseGrid::GetDisplText(int ACol, int ARow, std::string& Value) {
    if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDisplWideText(int ACol, int ARow, std::u16string& Value) {
    if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDefaultProps(int, int, TFont* AFont, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                                TColor& AMirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                                TCellGradientDirection& GD) {
    AFont->Assign(*Font());
    ABrush->SetColor(Color());
    AColorTo = clNone;
    AMirrorColor = clNone;
    AMirrorColorTo = clNone;
    HA = taLeftJustify;
    VA = vtaTop;
    WW = FCellWordWrap;
    GD = GradientVertical;
}

// Leaves every value as the caller passed it; overrides adjust the look in place.
void TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TBrush*, TColor&, TColor&,
                                    TColor&, TFont*, TAlignment&, TVAlignment&, bool&,
                                    TCellGradientDirection&) {}

int TBaseGrid::DisplColIndex(int ACol) { return ACol; }
