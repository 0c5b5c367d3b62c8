// Grids unit of the class library: the custom grid with its selection,
// scrolling, sizing and moving, the in-place editor, and the string grid
// with its cell store.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Controls.h"
#include "CodePage.h"
#include "GridStore.h"
#include "Mask.h"

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells, both corners included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    TGridCoord TopLeft() const { return {Left, Top}; }
    TGridCoord BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

enum TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = Set<TGridOption, goFixedVertLine, goThumbTracking>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Set<TGridDrawStateItem, gdSelected, gdFixed>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Layout of one axis for the current scroll position and client size.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;        // pixels of the fixed cells
    int GridBoundary = 0;         // end of the last cell drawn (at most GridExtent)
    int GridExtent = 0;           // client width or height
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;      // end of the last whole cell
    int FixedCellCount = 0;
    int FirstGridCell = 0;        // LeftCol or TopRow
    int GridCellCount = 0;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TCustomGrid;

// The class library's in-place editor: a borderless masked edit over the
// current cell. Each change of its text goes to the grid's SetEditText.
class TInplaceEdit : public TCustomMaskEdit {
public:
    explicit TInplaceEdit(TComponent* AOwner);

    TCustomGrid* Grid() const { return FGrid; }
    void SetGrid(TCustomGrid* Value) { FGrid = Value; }
    // Places the editor over Rect (grid client coordinates) and shows it.
    void Move(const TRect& Rect);
    // Takes the text and edit mask of the grid's current cell.
    virtual void UpdateContents();
    // The caret to the end of the text, nothing selected.
    void Deselect() { SetSelStart(int(Utf8Length(EditText()))); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    // The text changed: the grid hears it.
    void Change() override;

private:
    TCustomGrid* FGrid = nullptr;   // borrowed: the grid owns the editor
};

// ---- TCustomGrid ----------------------------------------------------------------------

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    int ColCount() const { return FHorz.Count(); }
    void SetColCount(int Value);
    int RowCount() const { return FVert.Count(); }
    void SetRowCount(int Value);
    int FixedCols() const { return FHorz.Fixed; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FVert.Fixed; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FHorz.DefaultSize(); }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FVert.DefaultSize(); }
    void SetDefaultRowHeight(int Value);
    // Sizes by display index; outside the counts the default.
    int ColWidths(int Index) const { return FHorz.Size(Index); }
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const { return FVert.Size(Index); }
    void SetRowHeights(int Index, int Value);
    // Adds Step to every row height that is above 0 and stays above 0,
    // telling of the change once.
    void StepRowHeights(int Step);
    bool TabStops(int Index) const;
    void SetTabStops(int Index, bool Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }

    // The current cell; moving it asks SelectCell first.
    int Col() const { return FCurrent.X; }
    void SetCol(int Value);
    int Row() const { return FCurrent.Y; }
    void SetRow(int Value);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& Value);
    // First scrolled column and row shown; clamped to what can scroll.
    int LeftCol() const { return FHorz.First; }
    void SetLeftCol(int Value);
    int TopRow() const { return FVert.First; }
    void SetTopRow(int Value);
    int VisibleColCount();
    int VisibleRowCount();
    // Pixels the cells take (at most the client size).
    int GridWidth();
    int GridHeight();

    // Rectangle of a visible cell in client coordinates (partly shown cells
    // clipped); an empty rectangle for a cell that is not shown.
    TRect CellRect(int ACol, int ARow);
    // Cell under a client point; -1 where there is none.
    void MouseToCell(int X, int Y, int& ACol, int& ARow);
    TGridCoord MouseCoord(int X, int Y);

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

protected:
    friend class TInplaceEdit;

    // Whether (ACol, ARow) may become the current cell.
    virtual bool SelectCell(int ACol, int ARow);
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) = 0;
    void Paint() override;
    virtual void TopLeftChanged();
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void ChangeScale(int M, int D) override;
    void Dispatch(TMessage& Message) override;
    void CreateWnd() override;

    // Editing.
    virtual std::string GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const std::string& Value);
    virtual std::string GetEditMask(int ACol, int ARow);
    virtual int GetEditLimit();
    virtual bool CanEditShow();
    virtual bool CanEditModify();
    virtual bool CanEditAcceptKey(wchar_t Key);
    virtual TInplaceEdit* CreateEditor();
    virtual void ShowEditor();
    virtual void HideEditor();
    void ShowEditorChar(wchar_t Ch);
    // Shows, moves or hides the editor to match the current cell and mode.
    void UpdateEdit();
    // Passes the editor's text to SetEditText.
    void UpdateText();
    // Reloads the editor from the current cell.
    void InvalidateEditor();

    // Sizing and moving with the mouse.
    virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                 TGridDrawInfo& FixedInfo);
    void CalcDrawInfo(TGridDrawInfo& DrawInfo);
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    // Moves a column or row (sizes and tab stops with it; the current cell
    // follows), then ColumnMoved / RowMoved, which move the content.
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);
    // Column j goes to Dest[j] (a permutation of the columns) with its size
    // and tab stop, and the current cell follows, as moves would leave them;
    // the content, ColumnMoved and the repaint are the caller's.
    void PermuteColumnLayout(const std::vector<int>& Dest);
    // Moves the row (column) to the end and drops the last one.
    void DeleteRow(int ARow);
    void DeleteColumn(int ACol);

    // Repaint requests (nothing without a window).
    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateCol(int ACol);
    void InvalidateGrid();
    void InvalidateGridRect(const TGridRect& Rect);
    // Screen rectangle of a block of cells, clipped to what is shown.
    TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom);

    // Makes (ACol, ARow) current when SelectCell agrees; MoveAnchor false
    // extends a range selection.
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
    void MoveTopLeft(int ALeft, int ATop);
    void ClampInView(const TGridCoord& Coord);
    // Shows the scroll bars the counts call for; a grid that keeps bars
    // visible on its own terms overrides it.
    virtual void UpdateScrollRange();
    // A bar (SB_VERT, SB_HORZ) shown even when everything fits.
    virtual bool KeepScrollBar(int /*Bar*/) const { return false; }
    void UpdateScrollPos();
    // Pulls LeftCol and TopRow back when they lie past what can scroll.
    void ClampTopLeft();
    // Whether the grid has the keyboard focus (or its editor has).
    bool IsActiveControl() const;
    // The column or row being moved, -1 when none.
    int MoveIndex() const { return FMoveIndex; }

    TGridState FGridState = gsNormal;
    TGridAxis FHorz;   // columns
    TGridAxis FVert;   // rows
    TGridCoord FCurrent;
    TGridCoord FAnchor;
    TInplaceEdit* FInplaceEdit = nullptr;   // owned by the grid as a component
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    bool FEditorMode = false;

private:
    void ChangeSize(int NewColCount, int NewRowCount);
    void Initialize();
    void SyncLineWidths();
    void SelectionMoved(const TGridRect& OldSel);
    void TopLeftMoved(const TGridCoord& OldTopLeft);
    void ModifyScrollBar(int Bar, int ScrollCode, int Pos);
    void DrawSizingLine();
    void DrawMoveLine();
    void StopTracking();
    void ScrollWhileTracking();
    int PixelStart(const TGridAxis& Axis, int Index) const;

    TGridOptions FOptions;
    int FGridLineWidth = 1;
    TColor FFixedColor = clBtnFace;
    TScrollStyle FScrollBars = ssBoth;
    bool FDefaultDrawing = true;
    std::vector<bool> FTabStops;
    int FSizingIndex = -1;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    bool FSizingLineDrawn = false;
    int FMoveIndex = -1;
    int FMovePos = -1;
    TPoint FLastMouse;
};

// ---- TCustomDrawGrid / TDrawGrid -----------------------------------------------------------

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

// The grid with the drawing, selection and editing events.
class TCustomDrawGrid : public TCustomGrid {
public:
    using TCustomGrid::TCustomGrid;

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnTopLeftChanged;
    TGetEditEvent OnGetEditText;
    TGetEditEvent OnGetEditMask;
    TSetEditEvent OnSetEditText;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;

protected:
    bool SelectCell(int ACol, int ARow) override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void TopLeftChanged() override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;
    std::string GetEditMask(int ACol, int ARow) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
};

class TDrawGrid : public TCustomDrawGrid {
public:
    using TCustomDrawGrid::TCustomDrawGrid;
};

// ---- TStringGrid -----------------------------------------------------------------------------

class TStringGrid;

// A row or column of a string grid as a string list over the current counts.
class TStringGridStrings : public TStrings {
public:
    TStringGridStrings(TStringGrid* Grid, bool IsRow, int Index) : FGrid(Grid), FIsRow(IsRow), FIndex(Index) {}

    int Count() const override;
    std::string Strings(int Index) const override;
    void SetStrings(int Index, const std::string& S) override;
    TObject* Objects(int Index) const override;
    void SetObjects(int Index, TObject* AObject) override;
    // Fills the first empty cell; -1 when every cell holds text.
    int Add(const std::string& S) override;
    int AddObject(const std::string& S, TObject* AObject) override;
    // Rows and columns of a grid cannot grow or shrink through the list.
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    // Empties every cell of the line.
    void Clear() override;
    // Copies the source's texts and objects into the first cells, up to the
    // shorter of the two counts.
    void Assign(TPersistent* Source) override;

private:
    int CellCol(int Index) const { return FIsRow ? Index : FIndex; }
    int CellRow(int Index) const { return FIsRow ? FIndex : Index; }

    TStringGrid* FGrid;   // borrowed: the grid owns its views
    bool FIsRow;
    int FIndex;
};

class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    // Text and object of a cell, whatever the counts: cells beyond them keep
    // their contents. An unwritten cell is "" without an object.
    const std::string& Cells(int ACol, int ARow) const { return FStore.Text(ACol, ARow); }
    void SetCells(int ACol, int ARow, const std::string& Value);
    TObject* Objects(int ACol, int ARow) const { return FStore.Object(ACol, ARow); }
    // Both in one look-up, for loops over every cell.
    const std::string& CellAndObject(int ACol, int ARow, TObject*& Object) const
    {
        return FStore.TextAndObject(ACol, ARow, Object);
    }
    void SetObjects(int ACol, int ARow, TObject* Value);
    // A row or column as a string list (owned by the grid, valid while it lives).
    TStrings* Rows(int Index);
    TStrings* Cols(int Index);
    void SetRows(int Index, TStrings* Value) { Rows(Index)->Assign(Value); }
    void SetCols(int Index, TStrings* Value) { Cols(Index)->Assign(Value); }
    // Exchange the texts and objects of two whole rows (columns), also beyond
    // the counts; sizes and the current cell stay.
    void SwapRows(int A, int B);
    void SwapCols(int A, int B);

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    // Moves the cells and objects, then fires the event.
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;

    TGridCellStore FStore;

private:
    std::unordered_map<int, std::unique_ptr<TStringGridStrings>> FRowViews;
    std::unordered_map<int, std::unique_ptr<TStringGridStrings>> FColViews;
    bool FEditUpdate = false;
};
