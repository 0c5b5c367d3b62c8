// The base of every table: text in the string grid's store, at most one
// property record per cell in the same cell's object slot, and merged cells
// expressed entirely in those records.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "Grids.h"
#include "Types.h"

class TBaseGrid;

enum TVAlignment { vtaTop, vtaCenter, vtaBottom };
enum TCellGradientDirection { GradientVertical, GradientHorizontal };
enum TColumnCalcType { acNONE, acSUM, acAVG, acCOUNT, acMIN, acMAX, acCUSTOM, acSPREAD };
enum TEditorType : unsigned char {
    edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit, edDateEditUpDown,
    edTimeEdit, edButton, edDataCheckBox, edNumeric, edPositiveNumeric, edFloat, edCapital, edMixedCase,
    edPassword, edUnitEditBtn, edLowerCase, edUpperCase, edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit,
    edNumericEditBtn, edFloatEditBtn, edCustom, edRichEdit, edNone, edUniEdit, edUniComboEdit,
    edUniComboList, edUniEditBtn, edUniMemo, edDateTimeEdit
};
// The kinds the grid's own text editor serves (no control of their own).
inline bool IsTextKind(TEditorType E) {
    switch (E) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital:
    case edMixedCase: case edPassword: case edLowerCase: case edUpperCase:
        return true;
    default:
        return false;
    }
}

using TGetDisplTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TGetDisplWideTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::u16string& Value)>;

// ---- TCellProperties --------------------------------------------------------------

// Everything about one cell but its text. Merge encoding, the same in every
// cell of a block whose top-left (base) cell is (bc, br):
//   not merged (or split): CellSpanX = CellSpanY = -1, IsBaseCell true;
//   base cell: IsBaseCell true, spans = block columns - 1, block rows - 1;
//   other cells: IsBaseCell false, spans = distance back to the base cell.
class TCellProperties : public TPersistent {
public:
    TCellProperties(TBaseGrid* AOwner, int ACol, int ARow);
    ~TCellProperties() override;

    // Copies everything but BrushColorTo, GradientDirection, CellObject, the
    // graphic and the paint stamp.
    void Assign(TPersistent* Source) override;

    TBaseGrid* Grid() const { return FGrid; }
    int OwnerCol() const { return FOwnerCol; }
    void SetOwnerCol(int Value) { FOwnerCol = Value; }
    int OwnerRow() const { return FOwnerRow; }
    void SetOwnerRow(int Value) { FOwnerRow = Value; }
    // The application's object of the cell; borrowed.
    TObject* CellObject() const { return FCellObject; }
    void SetCellObject(TObject* Value) { FCellObject = Value; }
    // The cell's decoration. One of class TCellGraphic belongs to the record
    // and is freed with it; any other belongs to whoever placed it.
    TObject* GraphicObject() const { return FGraphic; }
    void SetGraphicObject(TObject* Value) { FGraphic = Value; }

    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle Value) { FBrushStyle = Value; }
    TColor BrushColor() const { return FBrushColor; }     // clNone: the grid's colour
    void SetBrushColor(TColor Value);
    TColor BrushColorTo() const { return FBrushColorTo; } // clNone: no gradient
    void SetBrushColorTo(TColor Value);
    int FontSize() const { return FFontSize; }             // points
    void SetFontSize(int Value) { FFontSize = Value; }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value) { FFontColor = Value; }
    TFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyles Value) { FFontStyle = Value; }
    const std::string& FontName() const { return FFontName; }
    void SetFontName(const std::string& Value) { FFontName = Value; }
    int CellSpanX() const { return FCellSpanX; }
    void SetCellSpanX(int Value) { FCellSpanX = Value; }
    int CellSpanY() const { return FCellSpanY; }
    void SetCellSpanY(int Value) { FCellSpanY = Value; }
    bool IsBaseCell() const { return FIsBaseCell; }
    void SetIsBaseCell(bool Value) { FIsBaseCell = Value; }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { FBorderWidth = Value; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { FBorderColor = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TVAlignment VAlignment() const { return FVAlignment; }
    void SetVAlignment(TVAlignment Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Number of the paint pass in which this cell last drew its block.
    int PaintStamp() const { return FPaintStamp; }
    void SetPaintStamp(int Value) { FPaintStamp = Value; }
    TColumnCalcType CalcType() const { return FCalcType; }
    void SetCalcType(TColumnCalcType Value) { FCalcType = Value; }
    int NodeLevel() const { return FNodeLevel; }
    void SetNodeLevel(int Value) { FNodeLevel = Value; }
    TEditorType Editor() const { return FEditor; }
    void SetEditor(TEditorType Value) { FEditor = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    TCellGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(TCellGradientDirection Value) { FGradientDirection = Value; }
    // A control placed in the cell; borrowed.
    TControl* Control() const { return FControl; }
    void SetControl(TControl* Value) { FControl = Value; }

private:
    void RepaintOwner();

    TBaseGrid* FGrid;   // borrowed: the grid owns the record
    int FOwnerCol;
    int FOwnerRow;
    TObject* FCellObject = nullptr;
    TObject* FGraphic = nullptr;
    TBrushStyle FBrushStyle = bsSolid;
    TColor FBrushColor = clNone;
    TColor FBrushColorTo = clNone;
    int FFontSize = 8;
    TColor FFontColor = clNone;
    TFontStyles FFontStyle;
    int FCellSpanY = -1;
    int FCellSpanX = -1;
    int FBorderWidth = 0;
    TColor FBorderColor = 0;
    TAlignment FAlignment = taLeftJustify;
    TVAlignment FVAlignment = vtaTop;
    int FPaintStamp = 0;
    bool FWordWrap = true;
    bool FIsBaseCell = true;
    TColumnCalcType FCalcType = acNONE;
    int FNodeLevel = 0;
    TEditorType FEditor = edNormal;
    std::string FFontName;
    bool FReadOnly = false;
    TCellGradientDirection FGradientDirection = GradientVertical;
    TControl* FControl = nullptr;

    // Object slots that hold this record; records are shared for a moment
    // when rows are copied or parked.
    int FSlotRefs = 0;
    friend class TBaseGrid;
};

// ---- TBaseGrid ------------------------------------------------------------------------

// Columns and rows are real indices of the store, counted from 0. Records
// are owned by the grid: a record referenced from several slots is freed
// once, when the last slot lets it go through a freeing operation, and
// whatever is left is freed with the grid.
class TBaseGrid : public TStringGrid {
public:
    explicit TBaseGrid(TComponent* AOwner);
    ~TBaseGrid() override;

    // ---- Published properties
    bool ActiveRowShow() const { return FActiveRowShow; }
    void SetActiveRowShow(bool Value);
    TColor ActiveRowColor() const { return FActiveRowColor; }
    void SetActiveRowColor(TColor Value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(TColor Value);
    TColor GridFixedLineColor() const { return FGridFixedLineColor; }
    void SetGridFixedLineColor(TColor Value);
    // The undo component; borrowed, forgotten when it is freed.
    TComponent* UndoRedo() const { return FUndoRedo; }
    void SetUndoRedo(TComponent* Value);

    TGetDisplTextEvent OnGetDisplText;
    TGetDisplWideTextEvent OnGetDisplWideText;

    // ---- Cell text and records
    // Text with merge resolution and, below FLastRowCount, the display events.
    std::string GetCellEx(int ACol, int ARow);
    // Writes the base cell's text; no display event runs.
    void SetCellEx(int ACol, int ARow, const std::string& Value);
    std::string Cells(int ACol, int ARow) { return GetCellEx(ACol, ARow); }
    void SetCells(int ACol, int ARow, const std::string& Value) { SetCellEx(ACol, ARow, Value); }
    // The raw text of exactly that cell.
    std::string GetGridCell(int ACol, int ARow) const;
    void SetGridCell(int ACol, int ARow, const std::string& Value);

    bool HasCellProperties(int ACol, int ARow) const;
    // The cell's record, created with the cell's current look when missing.
    TCellProperties* GetCellProperties(int ACol, int ARow);
    // Frees the record in the slot (when no other slot holds it) and stores
    // Props, which the grid then owns; Props may be nullptr.
    void SetCellProperties(int ACol, int ARow, TCellProperties* Props);
    TObject* GetObjectEx(int ACol, int ARow) const;
    void SetObjectEx(int ACol, int ARow, TObject* Obj);
    TObject* GetGraphicObjectEx(int ACol, int ARow) const;
    void SetGraphicObjectEx(int ACol, int ARow, TObject* Obj);
    static TObject* GetCPGraphicObject(const TCellProperties* Props);
    // The raw object slot. Writes keep the grid's count of slots per record;
    // a record stored here becomes the grid's.
    TObject* GetGridObject(int ACol, int ARow) const;
    void SetGridObject(int ACol, int ARow, TObject* Obj);

    // Free the records of a range (inclusive), a row, a cell or the grid.
    void ClearPropRect(int ACol1, int ARow1, int ACol2, int ARow2);
    void ClearPropRow(int ARow);
    void ClearPropCell(int ACol, int ARow);
    void ClearProps();

    // Empty text and slot without freeing the record (it moved elsewhere).
    void NilCell(int ACol, int ARow);
    void NilRow(int ARow);
    void NilCol(int ACol);
    void CopyRows(int ToRow, int FromRow);
    void CopyCols(int ToCol, int FromCol);

    // ---- Merged cells
    virtual void MergeCells(int ACol, int ARow, int ACols, int ARows);
    virtual void SplitCells(int ACol, int ARow);
    TPoint BaseCell(int ACol, int ARow) const;
    bool IsBaseCell(int ACol, int ARow) const;
    bool IsBaseCellEx(int ACol, int ARow, int& BaseCol, int& BaseRow) const;
    TPoint CellSpan(int ACol, int ARow) const;
    TPoint CellExt(int ACol, int ARow) const;
    TRect FullCell(int ACol, int ARow) const;
    bool IsMergedCell(int ACol, int ARow) const;
    bool IsMergedNonBaseCell(int ACol, int ARow) const;
    bool IsXMergedCell(int ACol, int ARow) const;
    bool IsYMergedCell(int ACol, int ARow) const;
    int MinRowSpan(int ARow) const;
    int MaxRowSpan(int ARow) const;
    bool RowSpanIdentical(int ARow1, int ARow2) const;
    bool ColSpanIdentical(int ACol1, int ACol2) const;

    // ---- Geometry and painting
    TRect GetCellRect(int ACol, int ARow);
    // The rectangle a cell is drawn in: the whole block for merged cells.
    TRect CellRect(int ACol, int ARow);
    TPoint CellSize(int ACol, int ARow);
    virtual void RepaintCell(int ACol, int ARow);
    int FixedColsWidth() const;
    int FixedRowsHeight() const;
    void RepaintFixedMergedCols();
    void RepaintFixedMergedRows();
    bool IsSelected(int ACol, int ARow) const;
    void SelectBaseCell();
    void SetGridOrientation(bool RightToLeft);
    bool GridRightToLeft() const { return FRightToLeft; }
    int PaintPass() const { return FPaintPass; }

    // ---- Virtual operations of the table
    virtual bool IsFixed(int ACol, int ARow);
    virtual int NodeIndent(int ARow);
    virtual bool HasNodes();
    virtual void DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect Rect, TGridDrawState State);
    virtual void FloatFooterUpdate();
    virtual void GetDisplText(int ACol, int ARow, std::string& Value);
    virtual void GetDisplWideText(int ACol, int ARow, std::u16string& Value);
    virtual void GetDefaultProps(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& AColorTo,
                                 TColor& AMirrorColor, TColor& AMirrorColorTo, TAlignment& HA,
                                 TVAlignment& VA, bool& WW, TCellGradientDirection& GD);
    virtual void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select,
                                     bool Remap, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                                     TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA,
                                     TVAlignment& VA, bool& WW, TCellGradientDirection& GD);
    virtual int DisplColIndex(int ACol);

protected:
    void Paint() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void ChangeScale(int M, int D) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void TopLeftChanged() override;

    // Moves a slot's content, keeping the record counts; Free frees the old
    // record when this was its last slot.
    void PutSlot(int ACol, int ARow, TObject* Obj, bool Free);
    static TCellProperties* AsProps(TObject* Obj);
    TCellProperties* Props(int ACol, int ARow) const;

    int FLastRowCount = 0;
    bool FCellWordWrap = true;
    bool FHasCellProps = false;
    int FPaintPass = 1;
    bool FFooterLastRow = false;
    bool FShowSelection = false;

private:
    void ReleaseRecord(TCellProperties* P, bool Free);

    bool FActiveRowShow = false;
    TColor FActiveRowColor = clInfoBk;
    bool FDefaultDrawing = false;
    int FGridLineWidth = 1;
    TColor FGridLineColor = clSilver;
    TColor FGridFixedLineColor = clGray;
    TComponent* FUndoRedo = nullptr;
    bool FRightToLeft = false;
    // Every record the grid created or was given.
    std::unordered_map<TCellProperties*, std::unique_ptr<TCellProperties>> FRecords;
};

// ---- TRizUrizEduvUzur ---------------------------------------------------------------

// One recorded cell change, or a marker bracketing a sequence of them (column
// and row -1, empty texts, one flag set).
class TUndoRedoItem : public TCollectionItem {
public:
    explicit TUndoRedoItem(TCollection* Collection) : TCollectionItem(Collection) {}
    void Assign(TPersistent* Source) override;
    bool IsMarker() const { return FSequenceStart || FSequenceStop; }

    int Row() const { return FRow; }
    void SetRow(int Value) { FRow = Value; }
    int Col() const { return FCol; }   // real column
    void SetCol(int Value) { FCol = Value; }
    // The text after the change and the text before it.
    const std::string& Value() const { return FValue; }
    void SetValue(const std::string& Value) { FValue = Value; }
    const std::string& OrigValue() const { return FOrigValue; }
    void SetOrigValue(const std::string& Value) { FOrigValue = Value; }
    bool SequenceStart() const { return FSequenceStart; }
    void SetSequenceStart(bool Value) { FSequenceStart = Value; }
    bool SequenceStop() const { return FSequenceStop; }
    void SetSequenceStop(bool Value) { FSequenceStop = Value; }

private:
    int FRow = 0;
    int FCol = 0;
    std::string FValue;
    std::string FOrigValue;
    bool FSequenceStart = false;
    bool FSequenceStop = false;
};

class TUndoRedoCollection : public TCollection {
public:
    TUndoRedoCollection() : TCollection(CollectionItemClassOf<TUndoRedoItem>()) {}
    TUndoRedoItem* Add() { return static_cast<TUndoRedoItem*>(TCollection::Add()); }
    TUndoRedoItem* Items(int Index) const { return static_cast<TUndoRedoItem*>(TCollection::Items(Index)); }
};

// (Sender, grid, real column, row, the cell's current text, the text about to be written).
using TRizUrizEduvUzurEvent = std::function<void(TObject* Sender, TBaseGrid* Grid, int ACol, int ARow,
                                                 const std::string& CurrentValue, const std::string& NewValue)>;

// The undo history of one grid, linked through the grid's UndoRedo. The grid
// reports the changes it makes itself (a toggled data check box, an accepted
// edit, a cut or paste) as cell, old text and new text; a sequence bracketed
// by StartSequence and StopSequence is undone and redone as one step.
class TRizUrizEduvUzur : public TComponent {
public:
    explicit TRizUrizEduvUzur(TComponent* AOwner) : TComponent(AOwner) {}

    virtual void RegisterChange(int ACol, int ARow, const std::string& OldValue, const std::string& NewValue);
    virtual void StartSequence();
    virtual void StopSequence();
    void Undo();
    void Redo();
    bool CanUndo() const { return FLevel >= 1; }
    bool CanRedo() const { return FItems.Count() > FLevel; }
    // Forgets the whole history.
    void Reset();

    // The largest number of items kept; 0 keeps everything.
    int MaxLevel() const { return FMaxLevel; }
    void SetMaxLevel(int Value) { FMaxLevel = Value; }
    // Number of items, from the first, that are currently applied.
    int Level() const { return FLevel; }
    const TUndoRedoCollection& Items() const { return FItems; }

    // The grid linked through its UndoRedo; borrowed, forgotten when it is freed.
    TBaseGrid* Grid() const { return FGrid; }
    void SetGrid(TBaseGrid* Value) { FGrid = Value; }

    TRizUrizEduvUzurEvent OnUndo;
    TRizUrizEduvUzurEvent OnRedo;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TUndoRedoItem* Item(int Position) const { return FItems.Items(Position - 1); }   // 1-based
    void AddMarker(bool Start);
    void UndoChange(const TUndoRedoItem* I);
    void RedoChange(const TUndoRedoItem* I);

    TBaseGrid* FGrid = nullptr;
    TUndoRedoCollection FItems;
    int FLevel = 0;
    int FMaxLevel = 0;
};
