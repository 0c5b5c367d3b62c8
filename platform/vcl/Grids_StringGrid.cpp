// The drawing grid's events and the string grid with its row and column views.
#include "Grids.h"

#include <algorithm>

// ---- TCustomDrawGrid ---------------------------------------------------------------------

bool TCustomDrawGrid::SelectCell(int ACol, int ARow)
{
    // Without a handler the cell can be selected; a handler refuses it by clearing the flag, which
    // it gets by reference.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomDrawGrid::TopLeftChanged()
{
    // The inherited work comes first, so the handler runs after it.
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

std::string TCustomDrawGrid::GetEditText(int ACol, int ARow)
{
    std::string value;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TCustomDrawGrid::SetEditText(int ACol, int ARow, const std::string& Value)
{
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

std::string TCustomDrawGrid::GetEditMask(int ACol, int ARow)
{
    std::string value;
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, value);
    return value;
}

void TCustomDrawGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::RowMoved(int FromIndex, int ToIndex)
{
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
}

// ---- TStringGridStrings ---------------------------------------------------------------------

int TStringGridStrings::Count() const
{
    // A row view has one item per column and a column view one per row. The number is asked of the
    // grid each time, so a view follows later changes of the grid's size.
    return FIsRow ? FGrid->ColCount() : FGrid->RowCount();
}

std::string TStringGridStrings::Strings(int Index) const
{
    CheckIndex(Index, Count());
    return FGrid->Cells(CellCol(Index), CellRow(Index));
}

void TStringGridStrings::SetStrings(int Index, const std::string& S)
{
    CheckIndex(Index, Count());
    FGrid->SetCells(CellCol(Index), CellRow(Index), S);
}

TObject* TStringGridStrings::Objects(int Index) const
{
    CheckIndex(Index, Count());
    return FGrid->Objects(CellCol(Index), CellRow(Index));
}

void TStringGridStrings::SetObjects(int Index, TObject* AObject)
{
    CheckIndex(Index, Count());
    FGrid->SetObjects(CellCol(Index), CellRow(Index), AObject);
}

int TStringGridStrings::Add(const std::string& S)
{
    // A view cannot grow, so the text goes into the first empty cell: with "a", "", "c" it lands
    // at index 1. An empty S is stored as a blank, or the next Add would take the same cell again.
    // A full view gives -1.
    for (int i = 0; i < Count(); ++i)
        if (Strings(i).empty()) {
            SetStrings(i, S.empty() ? " " : S);
            return i;
        }
    return -1;
}

int TStringGridStrings::AddObject(const std::string& S, TObject* AObject)
{
    // When no cell was free the object is not stored either, and the caller sees -1.
    const int index = Add(S);
    if (index >= 0)
        SetObjects(index, AObject);
    return index;
}

void TStringGridStrings::Insert(int, const std::string&)
{
    throw EInvalidGridOperation("Cannot insert or delete rows from grid");
}

void TStringGridStrings::Delete(int)
{
    throw EInvalidGridOperation("Cannot insert or delete rows from grid");
}

void TStringGridStrings::Clear()
{
    // Clearing empties texts and objects; the number of items stays, as it is the grid's.
    for (int i = 0; i < Count(); ++i) {
        FGrid->SetCells(CellCol(i), CellRow(i), "");
        FGrid->SetObjects(CellCol(i), CellRow(i), nullptr);
    }
}

void TStringGridStrings::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TStrings*>(Source);
    if (!source) {
        TStrings::Assign(Source);
        return;
    }
    // The shorter side sets the number copied: three items assigned to a row of five columns
    // change the first three cells and leave the other two as they were.
    const int n = std::min(source->Count(), Count());
    // Read everything first: the source may be a view of the same grid.
    std::vector<std::pair<std::string, TObject*>> items;
    items.reserve(n);
    for (int i = 0; i < n; ++i)
        items.emplace_back(source->Strings(i), source->Objects(i));
    for (int i = 0; i < n; ++i) {
        FGrid->SetCells(CellCol(i), CellRow(i), items[i].first);
        FGrid->SetObjects(CellCol(i), CellRow(i), items[i].second);
    }
}

// ---- TStringGrid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner)
{
    // Set here as well as in SizeChanged, because a virtual call made while the base class is
    // being constructed does not reach this class's override.
    FStore.SetRowCapacityHint(ColCount());
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    FStore.SetRowCapacityHint(ColCount());
    TDrawGrid::SizeChanged(OldColCount, OldRowCount);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value)
{
    FStore.SetText(ACol, ARow, Value);
    InvalidateCell(ACol, ARow);
    // An open editor on this cell must reload the new text, except when the text came from that
    // editor: SetEditText sets FEditUpdate for that time.
    if (!FEditUpdate && FEditorMode && ACol == Col() && ARow == Row())
        InvalidateEditor();
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value)
{
    // No repaint is asked for, since DrawCell here shows the text and not the object.
    FStore.SetObject(ACol, ARow, Value);
}

void TStringGrid::SwapRows(int A, int B)
{
    // The stored contents trade places and both rows are repainted; unlike RowMoved, this raises
    // no event.
    FStore.SwapRows(A, B);
    InvalidateRow(A);
    InvalidateRow(B);
}

void TStringGrid::SwapCols(int A, int B)
{
    FStore.SwapCols(A, B);
    InvalidateCol(A);
    InvalidateCol(B);
}

TStrings* TStringGrid::Rows(int Index)
{
    // The limit is the largest grid, not the present RowCount, so a view can be had for a row the
    // grid does not show yet. Views are made on first use and kept by the grid: later calls return
    // the same pointer, and the caller must not delete it.
    if (Index < 0 || Index >= MaxGridRows)
        throw EInvalidGridOperation("Grid index out of range");
    auto& view = FRowViews[Index];
    if (!view)
        view = std::make_unique<TStringGridStrings>(this, true, Index);
    return view.get();
}

TStrings* TStringGrid::Cols(int Index)
{
    if (Index < 0 || Index >= MaxGridCols)
        throw EInvalidGridOperation("Grid index out of range");
    auto& view = FColViews[Index];
    if (!view)
        view = std::make_unique<TStringGridStrings>(this, false, Index);
    return view.get();
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    // The text is drawn before the event, so an OnDrawCell handler paints over it.
    if (DefaultDrawing())
        Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

std::string TStringGrid::GetEditText(int ACol, int ARow)
{
    // The handler starts from the cell's text and may replace it. It is called directly because
    // the inherited method would hand it an empty string.
    std::string value = Cells(ACol, ARow);
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value)
{
    // the editor already shows the text: it need not reload it
    FEditUpdate = true;
    // The flag must be cleared on an exception too, or later SetCells calls would no longer
    // refresh an open editor.
    try {
        if (Value != Cells(ACol, ARow))
            SetCells(ACol, ARow, Value);
    } catch (...) {
        FEditUpdate = false;
        throw;
    }
    FEditUpdate = false;
    // The event comes after the text is stored, and also when the text did not change.
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // The contents move before the event, so a handler that reads Cells finds the new order.
    FStore.MoveCol(FromIndex, ToIndex);
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    FStore.MoveRow(FromIndex, ToIndex);
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}
