// The table component: every table on screen and every hidden data table is
// a TRezUzevirOraz. Its members are implemented in RezGrid_<Concern>.cpp
// files; operations that a later part of the component supplies start as
// hooks with the least behaviour (RezGrid_Hooks.cpp) until that part lands.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BaseGrid.h"
#include "Forms.h"
#include "RezGrid_Settings.h"
#include "RezObj.h"

// The table's fixed-message exception ("Invalid cell", ...).
VCL_EXCEPTION(EZozUruvIrado, Exception);

enum TGridLook { glStandard, glSoft, glClassic, glDUZ, glXP, glListView, glVista };
enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };
enum TScrollType { ssNormal, ssFlat, ssEncarta };
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
enum THoverFixedCells { hfNone, hfAll, hfFixedRows, hfFixedColumns };
enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };

using TCellsChangedEvent = std::function<void(TObject* Sender, const TRect& R)>;
using TRowUpdateEvent = std::function<void(TObject* Sender, int OldRow, int NewRow)>;
using TCalcFooterEvent = std::function<void(TObject* Sender, int FooterCol, std::string& FooterValue)>;

// The most significant 32 bits of a file's version (major in the high 16
// bits, minor in the low 16), or -1 when the file has none. Here only the
// common-controls library has one: version 6.0.
int GetFileVersion(const std::string& FileName);

// Number of column visibility entries the table keeps.
constexpr int MaxVisibleCols = 513;

// A hidden row as the hidden-row list remembers it.
class TGridItem : public TCollectionItem {
public:
    explicit TGridItem(TCollection* Collection);
    ~TGridItem() override;
    int Idx() const { return FIdx; }   // real row
    void SetIdx(int Value) { FIdx = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    // Texts with their objects; owned.
    TStringList* Items() const { return FItems.get(); }

private:
    int FIdx = 0;
    int FHeight = 0;
    std::unique_ptr<TStringList> FItems;
};

class TRezUzevirOraz;

// The footer under the table. With the style fsFixedLastRow the table's last
// row is the footer while it is visible.
class TFloatingFooter : public TPersistent {
public:
    explicit TFloatingFooter(TRezUzevirOraz* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TFooterStyle FooterStyle() const { return FFooterStyle; }
    void SetFooterStyle(TFooterStyle Value);
    bool CalculateHiddenRows() const { return FCalculateHiddenRows; }
    void SetCalculateHiddenRows(bool Value) { FCalculateHiddenRows = Value; }
    bool EnableCalculation() const { return FEnableCalculation; }
    void SetEnableCalculation(bool Value) { FEnableCalculation = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }

    TCalcFooterEvent OnCalcFooter;

private:
    void Update();

    TRezUzevirOraz* FOwner;   // borrowed
    bool FVisible = false;
    TFooterStyle FFooterStyle = fsFixedLastRow;
    bool FCalculateHiddenRows = true;
    bool FEnableCalculation = true;
    int FHeight = 22;
};

class TRezUzevirOraz : public TBaseGrid {
public:
    explicit TRezUzevirOraz(TComponent* AOwner);
    ~TRezUzevirOraz() override;

    // ---- Life cycle (RezGrid_Life.cpp)
    void Loaded() override;
    // Settings, dimensions and sizes of another table, then its cells.
    void Assign(TPersistent* Source) override;
    virtual void AssignCells(TPersistent* Source);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Invalidate() override;
    void UpdateScrollBars(bool Force);
    // The nearest form among Control and its parents, or nullptr.
    static TCustomForm* GetParentForm(TControl* Control);

    // ---- Dimensions (RezGrid_Dims.cpp)
    int RowCount() const { return GetRowCountEx(); }
    void SetRowCount(int Value) { SetRowCountEx(Value); }
    int GetRowCountEx() const { return TBaseGrid::RowCount(); }
    void SetRowCountEx(int Value);
    int ColCount() const { return GetColCountEx(); }
    void SetColCount(int Value) { SetColCountEx(Value); }
    int GetColCountEx() const { return TBaseGrid::ColCount(); }
    void SetColCountEx(int Value);
    int FixedRows() const { return GetFixedRowsEx(); }
    void SetFixedRows(int Value) { SetFixedRowsEx(Value); }
    int GetFixedRowsEx() const;
    void SetFixedRowsEx(int Value);
    int FixedCols() const { return GetFixedColsEx(); }
    void SetFixedCols(int Value) { SetFixedColsEx(Value); }
    int GetFixedColsEx() const;
    void SetFixedColsEx(int Value);
    int FixedColWidth() const { return ColWidths(0); }
    void SetFixedColWidth(int Value);
    int FixedRowHeight() const { return FFixedRowHeight; }
    void SetFixedRowHeight(int Value);
    int DefaultRowHeight() const { return GetDefRowHeightEx(); }
    void SetDefaultRowHeight(int Value) { SetDefRowHeightEx(Value); }
    int GetDefRowHeightEx() const { return TBaseGrid::DefaultRowHeight(); }
    void SetDefRowHeightEx(int Value);
    bool FixedRowAlways() const { return FFixedRowAlways; }
    void SetFixedRowAlways(bool Value) { FFixedRowAlways = Value; }
    bool FixedColAlways() const { return FFixedColAlways; }
    void SetFixedColAlways(bool Value) { FFixedColAlways = Value; }
    int FixedFooters() const { return FFixedFooters; }
    void SetFixedFooters(int Value);
    int FixedRightCols() const { return FFixedRightCols; }
    void SetFixedRightCols(int Value);
    // Columns and rows with the hidden ones.
    int GetAllColCount() { return ColCount() + NumHiddenColumns(); }
    int GetAllRowCount() { return RowCount() + NumHiddenRows(); }
    int MaxRowCount() const { return FMaxRowCount; }
    int MaxColCount() const { return FMaxColCount; }

    bool WordWrap() const { return GetWordWrapEx(); }
    void SetWordWrap(bool Value) { SetWordWrapEx(Value); }
    bool GetWordWrapEx() const { return FWordWrap; }
    void SetWordWrapEx(bool Value);
    TVAlignment VAlignment() const { return FVAlignment; }
    void SetVAlignment(TVAlignment Value);
    // Text-drawing flag of VAlignment: top 0, centre 4, bottom 8.
    unsigned VAlign() const { return FVAlign; }
    bool ShowSelection() const { return FShowSelection; }
    void SetShowSelection(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor Value);
    TColor SelectionColorTo() const { return FSelectionColorTo; }
    void SetSelectionColorTo(TColor Value);
    TColor SelectionMirrorColor() const { return FSelectionMirrorColor; }
    void SetSelectionMirrorColor(TColor Value);
    TColor SelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
    void SetSelectionMirrorColorTo(TColor Value);
    TColor SelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor Value);
    bool SelectionRectangle() const { return FSelectionRectangle; }
    void SetSelectionRectangle(bool Value);
    bool SelectionResizer() const { return FSelectionResizer; }
    void SetSelectionResizer(bool Value);
    int MaxEditLength() const { return FMaxEditLength; }
    void SetMaxEditLength(int Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TGridRect Selection() const { return GetSelectionEx(); }
    void SetSelection(const TGridRect& Value) { SetSelectionEx(Value); }
    TGridRect GetSelectionEx() const { return TBaseGrid::Selection(); }
    void SetSelectionEx(const TGridRect& Value);
    TScrollBarAlways ScrollBarAlways() const { return FScrollBarAlways; }
    void SetScrollBarAlways(TScrollBarAlways Value);
    TScrollType ScrollType() const { return FScrollType; }
    void SetScrollType(TScrollType Value);
    TColor ScrollColor() const { return FScrollColor; }
    void SetScrollColor(TColor Value);
    int ScrollWidth() const { return FScrollWidth; }
    void SetScrollWidth(int Value);
    TGridLook Look() const { return FLook; }
    void SetLook(TGridLook Value);
    TColor URLColor() const { return FURLColor; }
    void SetURLColor(TColor Value);
    bool URLShow() const { return FURLShow; }
    void SetURLShow(bool Value);
    bool URLFull() const { return FURLFull; }
    void SetURLFull(bool Value);
    TObject* GridImages() const { return FGridImages; }   // borrowed image list
    void SetGridImages(TObject* Value) { FGridImages = Value; }

    // The fixed-cell gradient of the look.
    TColor LookGradFrom() const { return FLookGradFrom; }
    void SetLookGradFrom(TColor Value);
    TColor LookGradTo() const { return FLookGradTo; }
    void SetLookGradTo(TColor Value);
    TColor LookGradMirrorFrom() const { return FLookGradMirrorFrom; }
    void SetLookGradMirrorFrom(TColor Value);
    TColor LookGradMirrorTo() const { return FLookGradMirrorTo; }
    void SetLookGradMirrorTo(TColor Value);

    // ---- Plain published values (stored only)
    bool ActiveCellShow() const { return FActiveCellShow; }
    void SetActiveCellShow(bool Value) { FActiveCellShow = Value; }
    TColor ActiveCellColor() const { return FActiveCellColor; }
    void SetActiveCellColor(TColor Value) { FActiveCellColor = Value; }
    TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
    void SetActiveCellColorTo(TColor Value) { FActiveCellColorTo = Value; }
    TFont* ActiveCellFont() const { return FActiveCellFont.get(); }
    void SetActiveCellFont(const TFont* Value) { FActiveCellFont->Assign(*Value); }
    TFont* FixedFont() const { return FFixedFont.get(); }
    void SetFixedFont(const TFont* Value) { FFixedFont->Assign(*Value); }
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    bool URLEdit() const { return FURLEdit; }
    void SetURLEdit(bool Value) { FURLEdit = Value; }
    TScrollHintType ScrollHints() const { return FScrollHints; }
    void SetScrollHints(TScrollHintType Value) { FScrollHints = Value; }
    bool ScrollProportional() const { return FScrollProportional; }
    void SetScrollProportional(bool Value) { FScrollProportional = Value; }
    bool ScrollSynch() const { return FScrollSynch; }
    void SetScrollSynch(bool Value) { FScrollSynch = Value; }
    bool IntelliZoom() const { return FIntelliZoom; }
    void SetIntelliZoom(bool Value) { FIntelliZoom = Value; }
    bool EnableWheel() const { return FEnableWheel; }
    void SetEnableWheel(bool Value) { FEnableWheel = Value; }
    bool EnableHTML() const { return FEnableHTML; }
    void SetEnableHTML(bool Value) { FEnableHTML = Value; }
    bool EnhRowColMove() const { return FEnhRowColMove; }
    void SetEnhRowColMove(bool Value) { FEnhRowColMove = Value; }
    const std::string& FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(const std::string& Value) { FFloatFormat = Value; }
    TEditorType DefaultEditor() const { return FDefaultEditor; }
    void SetDefaultEditor(TEditorType Value) { FDefaultEditor = Value; }
    int MaxComboLength() const { return FMaxComboLength; }
    void SetMaxComboLength(int Value) { FMaxComboLength = Value; }
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }
    bool FilterActive() const { return FFilterActive; }
    void SetFilterActive(bool Value) { FFilterActive = Value; }
    bool Hovering() const { return FHovering; }
    void SetHovering(bool Value) { FHovering = Value; }
    bool HideFocusRect() const { return FHideFocusRect; }
    void SetHideFocusRect(bool Value) { FHideFocusRect = Value; }
    TIntelliPan IntelliPan() const { return FIntelliPan; }
    void SetIntelliPan(TIntelliPan Value) { FIntelliPan = Value; }
    THoverFixedCells HoverFixedCells() const { return FHoverFixedCells; }
    void SetHoverFixedCells(THoverFixedCells Value) { FHoverFixedCells = Value; }
    bool AutoNumAlign() const { return FAutoNumAlign; }
    void SetAutoNumAlign(bool Value) { FAutoNumAlign = Value; }
    bool AnchorHint() const { return FAnchorHint; }
    void SetAnchorHint(bool Value) { FAnchorHint = Value; }
    bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
    void SetAutoThemeAdapt(bool Value) { FAutoThemeAdapt = Value; }
    // A date of 0 or below is stored as its text instead of as empty text.
    bool ShowNullDates() const { return FShowNullDates; }
    void SetShowNullDates(bool Value) { FShowNullDates = Value; }
    const std::string& CheckTrue() const { return FCheckTrue; }
    void SetCheckTrue(const std::string& Value) { FCheckTrue = Value; }
    const std::string& CheckFalse() const { return FCheckFalse; }
    void SetCheckFalse(const std::string& Value) { FCheckFalse = Value; }
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char Value) { FPasswordChar = Value; }
    bool SaveFixedCells() const { return FSaveFixedCells; }
    void SetSaveFixedCells(bool Value) { FSaveFixedCells = Value; }
    bool SaveHiddenCells() const { return FSaveHiddenCells; }
    void SetSaveHiddenCells(bool Value) { FSaveHiddenCells = Value; }
    bool QuoteEmptyCells() const { return FQuoteEmptyCells; }
    void SetQuoteEmptyCells(bool Value) { FQuoteEmptyCells = Value; }
    const std::string& HTMLCharSet() const { return FHTMLCharSet; }
    void SetHTMLCharSet(const std::string& Value) { FHTMLCharSet = Value; }
    // The text offset inside cells, in pixels.
    TPoint XYOffset() const { return FXYOffset; }
    void SetXYOffset(TPoint Value) { FXYOffset = Value; }

    // ---- Owned lists and objects (the table frees them)
    TStringList* ColumnHeaders() const { return FColumnHeaders.get(); }
    void SetColumnHeaders(TStrings* Value) { FColumnHeaders->Assign(Value); }
    TStringList* RowHeaders() const { return FRowHeaders.get(); }
    void SetRowHeaders(TStrings* Value) { FRowHeaders->Assign(Value); }
    TStringList* LookupItems() const { return FLookupItems.get(); }
    TIntList* SortXRef() const { return FSortXRef.get(); }
    TIntList* SortList() const { return FSortList.get(); }
    TIntList* MergedColumns() const { return FMergedColumns.get(); }
    TIntList* SelectedCells() const { return FSelectedCells.get(); }
    TIntList* SelectedRowList() const { return FSelectedRowList.get(); }
    TIntList* ModifiedRows() const { return FModifiedRows.get(); }
    TSortIndexList* SortIndexes() const { return FSortIndexes.get(); }
    TIntList* OrigColSizes() const { return FOrigColSizes.get(); }
    TIntList* ColumnOrder() const { return FColumnOrder.get(); }
    TIntList* IgnoredColumns() const { return FIgnoredColumns.get(); }
    TCollection* HiddenRowList() const { return FHiddenRowList.get(); }
    bool VisibleCol(int Index) const { return FVisibleCol.at(Index); }

    TCellNode* CellNode() const { return FCellNode.get(); }
    void SetCellNode(TCellNode* Value) { FCellNode->Assign(Value); }
    TSizeWhileTyping* SizeWhileTyping() const { return FSizeWhileTyping.get(); }
    void SetSizeWhileTyping(TSizeWhileTyping* Value) { FSizeWhileTyping->Assign(Value); }
    TMouseActions* MouseActions() const { return FMouseActions.get(); }
    void SetMouseActions(TMouseActions* Value) { FMouseActions->Assign(Value); }
    TColumnSize* ColumnSize() const { return FColumnSize.get(); }
    void SetColumnSize(TColumnSize* Value) { FColumnSize->Assign(Value); }
    TNavigation* Navigation() const { return FNavigation.get(); }
    void SetNavigation(TNavigation* Value) { FNavigation->Assign(Value); }
    THTMLSettings* HTMLSettings() const { return FHTMLSettings.get(); }
    void SetHTMLSettings(THTMLSettings* Value) { FHTMLSettings->Assign(Value); }
    TPrintSettings* PrintSettings() const { return FPrintSettings.get(); }
    void SetPrintSettings(TPrintSettings* Value) { FPrintSettings->Assign(Value); }
    TFilter* Filter() const { return FFilter.get(); }
    void SetFilter(TFilter* Value) { FFilter->Assign(Value); }
    TBackGround* BackGround() const { return FBackGround.get(); }
    void SetBackGround(TBackGround* Value) { FBackGround->Assign(Value); }
    TBands* Bands() const { return FBands.get(); }
    void SetBands(TBands* Value) { FBands->Assign(Value); }
    TSortSettings* SortSettings() const { return FSortSettings.get(); }
    void SetSortSettings(TSortSettings* Value) { FSortSettings->Assign(Value); }
    TControlLook* ControlLook() const { return FControlLook.get(); }
    void SetControlLook(TControlLook* Value) { FControlLook->Assign(Value); }
    TGrouping* Grouping() const { return FGrouping.get(); }
    void SetGrouping(TGrouping* Value) { FGrouping->Assign(Value); }
    TDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
    void SetDragDropSettings(TDragDropSettings* Value) { FDragDropSettings->Assign(Value); }
    TBalloonSettings* Balloon() const { return FBalloon.get(); }
    void SetBalloon(TBalloonSettings* Value) { FBalloon->Assign(Value); }
    TShowModified* ShowModified() const { return FShowModified.get(); }
    void SetShowModified(TShowModified* Value) { FShowModified->Assign(Value); }
    TDragScrollOptions* DragScrollOptions() const { return FDragScrollOptions.get(); }
    void SetDragScrollOptions(TDragScrollOptions* Value) { FDragScrollOptions->Assign(Value); }
    TGridProgressAppearance* ProgressAppearance() const { return FProgressAppearance.get(); }
    void SetProgressAppearance(TGridProgressAppearance* Value) { FProgressAppearance->Assign(Value); }
    TFloatingFooter* FloatingFooter() const { return FFloatingFooter.get(); }

    // ---- Display services the data model relies on (RezGrid_Services.cpp)
    // Nestable update bracket: the outermost pair switches window redrawing
    // off and on and repaints the whole table.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void RepaintCell(int ACol, int ARow) override;
    void RepaintRow(int ARow);
    // Short date text of Value (empty for 0 or below unless ShowNullDates).
    void SetDates(int ACol, int ARow, TDateTime Value);
    void SetTimes(int ACol, int ARow, TDateTime Value);
    // Observers of cell changes; borrowed.
    void RegisterNotifier(TGridChangeNotifier* Notifier);
    void UnRegisterNotifier(TGridChangeNotifier* Notifier);
    virtual void CellsChanged(const TRect& R);
    virtual void CellsLoaded();
    // Longest text of a column in characters, and most lines of a row.
    int MaxCharsInCol(int ACol);
    int MaxLinesInRow(int ARow);
    bool HasNodes() override { return false; }
    void FloatFooterUpdate() override;

    TCellsChangedEvent OnCellsChanged;

    // ---- Hidden rows and columns and index maps (RezGrid_Hidden.cpp)
    // Real indices count hidden columns and rows; display indices do not.
    int RemapCol(int ACol);      // display -> real column
    int RemapColInv(int ACol);   // real -> display column
    int RemapRow(int ARow);      // real -> display row
    int RemapRowInv(int ARow);   // display -> real row
    int RealColIndex(int ACol) { return RemapCol(ACol); }
    int DisplColIndex(int ACol) override { return RemapColInv(ACol); }
    int RealRowIndex(int ARow) { return RemapRowInv(ARow); }
    int DisplRowIndex(int ARow) { return RemapRow(ARow); }
    int GetRealCol() { return RemapCol(Col()); }
    int GetRealRow() { return RemapRowInv(Row()); }
    bool IsHiddenColumn(int ACol) const;
    bool GetVisibleCol(int ACol) const { return FVisibleCol.at(ACol); }
    void SetVisibleCol(int ACol, bool Value) { FVisibleCol.at(ACol) = Value; }
    virtual int NumHiddenColumns();
    int TotalColCount() { return GetAllColCount(); }
    bool IsHiddenRow(int ARow);
    virtual int NumHiddenRows();
    // Texts and records of a hidden row, or nullptr.
    TStringList* HiddenRow(int ARow);
    int TotalRowCount() { return GetAllRowCount(); }
    bool IsIgnoredColumn(int ACol);
    int GetAllColWidths(int ACol);
    void SetAllColWidths(int ACol, int Width);
    // The "All" accessors: real row, real column.
    std::string GetCellsEx(int ACol, int ARow);
    void SetCellsEx(int ACol, int ARow, const std::string& Value);
    std::string GetGridCellsEx(int ACol, int ARow);
    void SetGridCellsEx(int ACol, int ARow, const std::string& Value);
    TObject* GetObjectsEx(int ACol, int ARow);
    void SetObjectsEx(int ACol, int ARow, TObject* Obj);
    TObject* GetAllGraphicsObject(int ACol, int ARow);
    void HideColumn(int ACol) { HideColumns(ACol, ACol); }
    void HideColumns(int AFrom, int ATo);
    void UnHideColumn(int ACol) { UnHideColumns(ACol, ACol); }
    void UnHideColumns(int AFrom, int ATo);
    void UnHideColumnsAll() { UnHideColumns(0, ColCount() + FNumHidden); }
    void HideRow(int ARow) { HideRows(ARow, ARow); }
    void HideRows(int AFrom, int ATo);
    void UnHideRow(int ARow) { UnHideRows(ARow, ARow); }
    void UnHideRows(int AFrom, int ATo);
    void UnHideRowsAll();
    // Hides real rows AFrom..ATo unless AFrom is hidden already.
    void HideRowsEx(int AFrom, int ATo);
    // Hides the listed display rows (ascending).
    void HideRowList(TIntList* List);
    void UnHideRowList() { UnHideRowsAll(); }
    // Hide the rows whose row-selection flag is set (not set).
    void HideSelectedRows() { HideRowsBySelection(true); }
    void HideUnSelectedRows() { HideRowsBySelection(false); }
    int GetSaveStartCol() const;
    int GetSaveStartRow() const;
    int GetSaveEndCol() const;
    int GetSaveEndRow() const;
    int GetSaveColCount() const;
    int GetSaveRowCount() const;

    // ---- Insertion, removal, clearing and merging (RezGrid_Rows.cpp)
    // Row indices are display rows, column indices real columns.
    virtual void RemoveRowsInternal(int ARow, int ACount);
    virtual void RemoveRowsEx(int ARow, int ACount);
    virtual void RemoveRows(int ARow, int ACount);
    virtual void InsertRows(int ARow, int ACount, bool UpdateCellControls = true);
    virtual void RemoveCols(int ACol, int ACount);
    virtual void InsertCols(int ACol, int ACount);
    virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
    void Clear();
    virtual void ClearRows(int RowIndex, int RCount);
    void ClearCols(int ACol, int ACount);
    void ClearNormalRows(int ARow, int ACount);
    void ClearNormalCols(int ACol, int ACount);
    void ClearNormalCells();
    void AddRow();
    void AddColumn() { InsertCols(ColCount(), 1); }
    // Removes rows without freeing their records (they may live on in
    // hidden rows); UpdateHidden moves the hidden rows below up.
    void IRemoveRows(int ARow, int ACount, bool UpdateHidden);
    void RemoveDuplicates(int ACol, bool CaseSensitive);
    // Removal and clearing by the row (column) selection flags, or by the
    // selection rectangle without disjunct selection.
    void RemoveSelectedRows();
    void RemoveUnSelectedRows();
    void ClearSelection();
    void MergeColumnCells(int ACol, bool MergeAll);
    void MergeRowCells(int ARow, bool MergeAll);
    void SplitColumnCells(int ACol);
    void SplitRowCells(int ARow);
    void SplitAllCells();
    void MergeCols(int ACol1, int ACol2, const std::string& Separator);
    bool IsCell(const std::string& Text, int& ACol, int& ARow);
    bool IsWideCell(int ACol, int ARow);

    // ---- Column order and moving columns and rows (RezGrid_Order.cpp)
    // ColumnOrder()[p] is the column, as numbered when the list was filled,
    // now shown at position p.
    void SetColumnOrder();
    int ColumnPosition(int ACol);
    int ColumnAtPosition(int APos);
    // Cells, records, sizes and the order list follow the moved column.
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);
    // Moves the columns back to the order the list was filled in.
    void ResetColumnOrder();

    // ---- Current cell and wide texts (RezGrid_Order.cpp)
    int GetRowEx() const { return Row(); }
    // Moves the current row (SelectCell may refuse) and reports a change of row.
    void SetRowEx(int Value);
    // Runs SelectCell again for the current cell so that editing follows it.
    void UpdateEditMode();
    void ScreenToCell(TPoint ScreenPoint, int& ACol, int& ARow);
    // Whether the client point lies within 4 pixels of a fixed cell's sizable edge.
    bool InSizeZone(int X, int Y);
    // Brings the cell into view, centred in the dimension it was out of.
    void ScrollInView(int ACol, int ARow);
    // Wide texts: real row and column (Ex), or display row.
    std::u16string GetWideCellsEx(int ACol, int ARow);
    void SetWideCellsEx(int ACol, int ARow, const std::u16string& Value);
    std::u16string GetWideCells(int ACol, int ARow);
    void SetWideCells(int ACol, int ARow, const std::u16string& Value);

    TRowUpdateEvent OnRowUpdate;

    // ---- Hooks: operations of later parts of the component, with the least
    // behaviour until those land (RezGrid_Hooks.cpp).
    // Display.
    virtual void DrawCellGraphic(TCanvas* Canvas, int ACol, int ARow, const TRect& R);
    virtual void FlatSetScrollProp(int Index, int Value, bool Update);
    virtual void FocusCell(int ACol, int ARow);
    virtual TAlignment GetCellAlignment(int ACol, int ARow);
    virtual TSize GetCellTextSize(int ACol, int ARow, bool AWordWrap);
    virtual bool GetColSelect(int ACol);
    virtual bool GetRowSelect(int ARow);
    virtual void SetRowSelect(int ARow, bool State);
    virtual bool GetControlValue(const std::string& HTML, const std::string& ControlID, std::string& Value);
    virtual bool SetControlValue(std::string& HTML, const std::string& ControlID, const std::string& Value);
    virtual std::string GetFormattedCell(int ACol, int ARow);
    virtual void NCPaintProc();
    virtual void SetStyle(int Style);
    virtual void ThemeAdapt();
    virtual void UpdateAutoColSize(int ACol, int& Width);
    virtual void UpdateColHeaders();
    virtual void UpdateVScroller();
    virtual void UpdateHScroller();
    virtual void UnHideSelection();
    // Editing.
    virtual void BalloonInit();
    virtual void BalloonDone();
    virtual void CellControlsUpdate();
    virtual TInplaceEdit* GetInplaceEditor();
    virtual void ShowInplaceEdit();
    virtual void HideInplaceEdit();
    virtual unsigned GetVersionNr();
    virtual void GridResize(TObject* Sender);
    virtual void InitOrigColSizes();
    // Features.
    virtual void AddNode(int ARow, int Span);
    virtual void BuildPages();
    virtual void ExpandAll();
    virtual void RemoveAllNodes();
    virtual bool IsNode(int ARow);
    virtual bool IsSummary(int ARow);
    virtual int GetNodeSpan(int ARow);
    virtual int GetSubNodeCount(int ARow);
    virtual int GetParentRow(int ARow);
    virtual int GetNodeLevel(int ARow);
    virtual void InsertNormalRow(int ARow);
    virtual void InsertChildRow(int ARow, int Level);
    virtual void RemoveNormalRow(int ARow);
    virtual void RemoveChildRow(int ARow);
    virtual void SaveColSizes();
    virtual void LoadColSizes();
    virtual void StretchColumn(int ACol);
    virtual void UpdateFooter();
    virtual void RegisterDropTarget();
    virtual void RevokeDropTarget();
    virtual void SetDropRTF(bool Value);
    // Data model parts still to come.
    virtual void CalcFooter(int ACol);
    virtual void AutoSizeColumns(bool DoFixedCols, int Padding);
    virtual void ColHeaderChanged(TObject* Sender);
    virtual void RowHeaderChanged(TObject* Sender);

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void Resize() override;
    // The class library hides the bar of a dimension that fits; a bar the
    // ScrollBarAlways setting keeps stays visible (disabled).
    void UpdateScrollRange() override;
    bool KeepScrollBar(int Bar) const override;

    // Environment facts taken once by the constructor.
    bool FIsThemed = true;
    bool FIsVista = true;
    bool FIsComCtl6 = true;
    int FWheelScrollLines = 3;
    UINT FWheelMsg = 522;

    int FUpdateCount = 0;
    int FMaxRowCount = 0;
    int FMaxColCount = 0;
    bool FMovingCells = false;
    bool FSkipInvalidate = false;
    bool FResizing = false;
    int FGroupColumn = -1;
    TPoint FHoverCell{-1, -1};
    int FOrigWidth = 0;
    std::array<bool, MaxVisibleCols> FVisibleCol;
    std::array<int16_t, MaxVisibleCols - 1> FHiddenColWidths{};
    int FNumHidden = 0;

private:
    // Moves row From's texts, records and height to row To over every real column.
    void MoveRowCells(int ToRow, int FromRow);
    void EmptyRow(int ARow);
    // The store's rows from ARow down by ACount, new rows empty with the
    // default height; hidden rows keep their indices.
    void InsertStoreRows(int ARow, int ACount);
    // Row count change that leaves the footer row where the rows put it.
    void SetStoreRowCount(int Value);
    // Hidden rows after the removed display rows ARow..ARow+ACount-1 move up.
    void ShiftHiddenForRemoval(int ARow, int ACount);
    void KeepCurrentRow(int SavedRow, int SavedTop);
    void HideRowsBySelection(bool Selected);
    int FPrevRow = 0;
    // Index in the hidden-row list of the first item with Idx >= ARow.
    int HiddenRowPos(int ARow);
    TGridItem* HiddenItem(int Index) const;

private:
    friend class TFloatingFooter;

    // Values to restore when the counts grow past the fixed ones again.
    int FRestoreFixedRows = 1;
    int FRestoreFixedCols = 1;
    int FRestoreDefaultRowHeight = 22;
    int FFixedRowHeight = 22;
    bool FFixedRowAlways = false;
    bool FFixedColAlways = false;
    int FFixedFooters = 0;
    int FFixedRightCols = 0;
    bool FWordWrap = true;
    TVAlignment FVAlignment = vtaTop;
    unsigned FVAlign = 0;
    bool FFlat = false;
    TColor FSelectionColor = 0xEACAB6;
    TColor FSelectionColorTo = clNone;
    TColor FSelectionMirrorColor = clNone;
    TColor FSelectionMirrorColorTo = clNone;
    TColor FSelectionTextColor = clBlack;
    bool FSelectionRectangle = false;
    bool FSelectionResizer = false;
    int FMaxEditLength = 0;
    bool FAutoSize = false;
    TScrollBarAlways FScrollBarAlways = saNone;
    TScrollType FScrollType = ssNormal;
    TColor FScrollColor = clNone;
    int FScrollWidth = 17;
    TGridLook FLook = glXP;
    TColor FURLColor = clBlue;
    bool FURLShow = false;
    bool FURLFull = false;
    bool FURLEdit = false;
    TObject* FGridImages = nullptr;
    TColor FLookGradFrom = clWhite;
    TColor FLookGradTo = clBtnFace;
    TColor FLookGradMirrorFrom = clNone;
    TColor FLookGradMirrorTo = clNone;
    bool FActiveCellShow = false;
    TColor FActiveCellColor = clGray;
    TColor FActiveCellColorTo = clNone;
    TColor FHintColor = clInfoBk;
    TScrollHintType FScrollHints = shNone;
    bool FScrollProportional = false;
    bool FScrollSynch = false;
    bool FIntelliZoom = true;
    bool FEnableWheel = true;
    bool FEnableHTML = true;
    bool FEnhRowColMove = true;
    std::string FFloatFormat = "%.2f";
    TEditorType FDefaultEditor = edNormal;
    int FMaxComboLength = 0;
    bool FIntegralHeight = false;
    bool FFilterActive = false;
    bool FHovering = false;
    bool FHideFocusRect = false;
    TIntelliPan FIntelliPan = ipVertical;
    THoverFixedCells FHoverFixedCells = hfNone;
    bool FAutoNumAlign = false;
    bool FAnchorHint = false;
    bool FAutoThemeAdapt = false;
    bool FShowNullDates = false;
    std::string FCheckTrue = "Y";
    std::string FCheckFalse = "N";
    char FPasswordChar = '*';
    bool FSaveFixedCells = true;
    bool FSaveHiddenCells = false;
    bool FQuoteEmptyCells = true;
    std::string FHTMLCharSet = "ISO-8859-1";
    TPoint FXYOffset{2, 2};
    TCursor FOldCursor = crDefault;
    TNotifyEvent FFormOnResize;   // the owner form's own handler, put back on destruction
    bool FFormResizeHooked = false;
    bool FInScrollRange = false;
    TPoint FTopLeft;

    std::unique_ptr<TFont> FActiveCellFont;
    std::unique_ptr<TFont> FFixedFont;
    std::unique_ptr<TStringList> FColumnHeaders;
    std::unique_ptr<TStringList> FRowHeaders;
    std::unique_ptr<TStringList> FLookupItems;
    std::unique_ptr<TIntList> FSortXRef, FSortList, FMergedColumns, FSelectedCells, FSelectedRowList;
    std::unique_ptr<TIntList> FModifiedRows, FOrigColSizes, FColumnOrder, FIgnoredColumns;
    std::unique_ptr<TSortIndexList> FSortIndexes;
    std::unique_ptr<TCollection> FHiddenRowList;
    std::vector<TGridChangeNotifier*> FNotifiers;   // borrowed

    std::unique_ptr<TFloatingFooter> FFloatingFooter;
    std::unique_ptr<TPrintSettings> FPrintSettings;
    std::unique_ptr<THTMLSettings> FHTMLSettings;
    std::unique_ptr<TSortSettings> FSortSettings;
    std::unique_ptr<TDragDropSettings> FDragDropSettings;
    std::unique_ptr<TDragScrollOptions> FDragScrollOptions;
    std::unique_ptr<TControlLook> FControlLook;
    std::unique_ptr<TNavigation> FNavigation;
    std::unique_ptr<TColumnSize> FColumnSize;
    std::unique_ptr<TCellNode> FCellNode;
    std::unique_ptr<TBands> FBands;
    std::unique_ptr<TSizeWhileTyping> FSizeWhileTyping;
    std::unique_ptr<TMouseActions> FMouseActions;
    std::unique_ptr<TGrouping> FGrouping;
    std::unique_ptr<TFilter> FFilter;
    std::unique_ptr<TBackGround> FBackGround;
    std::unique_ptr<TBalloonSettings> FBalloon;
    std::unique_ptr<TShowModified> FShowModified;
    std::unique_ptr<TGridProgressAppearance> FProgressAppearance;
};
