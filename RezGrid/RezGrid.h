// The table component: every table on screen and every hidden data table is
// a TRezUzevirOraz. Its members are implemented in RezGrid_<Concern>.cpp
// files; operations that a later part of the component supplies start as
// hooks with the least behaviour (RezGrid_Hooks.cpp) until that part lands.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "BaseGrid.h"
#include "ExtCtrls.h"
#include "CellGraphic.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "EditLink.h"
#include "RezGrid_EditControls.h"
#include "GridControls.h"
#include "RezGrid_EditEvents.h"
#include "RezGrid_Events.h"
#include "RezGrid_MouseEvents.h"
#include "RezGrid_Search.h"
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
using TCalcFooterEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TFooterPaintEvent = std::function<void(TObject* Sender, int AColumn, TCanvas* Canvas, const TRect& ARect)>;
using TColumnSizeEvent = std::function<void(TObject* Sender, int ACol, bool& Allow)>;
using TRowSizeEvent = std::function<void(TObject* Sender, int ARow, bool& Allow)>;
using TGroupCalcEvent = std::function<void(TObject* Sender, int ACol, int FromRow, int ToRow, double& Res)>;
// Progress of a text file being written or read, in percent.
using TGridProgressEvent = std::function<void(TObject* Sender, short Progress)>;
// ARow: the row for the vertical bar, the column for the horizontal one.
using TScrollHintEvent = std::function<void(TObject* Sender, int ARow, std::string& hintstr)>;
using TEndColumnSizeEvent = std::function<void(TObject* Sender, int ACol)>;
using TEndRowSizeEvent = std::function<void(TObject* Sender, int ARow)>;
using TUpdateColumnSizeEvent = std::function<void(TObject* Sender, int ACol, int& AWidth)>;

enum TDragScrollDirections { dsdUp, dsdDown, dsdLeft, dsdRight };
using TDragScrollDirection = Set<TDragScrollDirections, dsdUp, dsdRight>;
using TDragScrollEvent = std::function<void(TObject* Sender, int TopRow, int LeftCol,
                                            TDragScrollDirection& DragScrollDir, bool& CanScroll)>;

// The most significant 32 bits of a file's version (major in the high 16
// bits, minor in the low 16), or -1 when the file has none. Here only the
// common-controls library has one: version 6.0 unless PlatformFacts() says
// otherwise.
int GetFileVersion(const std::string& FileName);

// The program's glyph bitmap of that resource name, read once and kept;
// null when the file is missing.
const TBitmap* GridGlyph(const std::string& Name);

// ---- Values the tables of a process share, set by the unit's start ----------------------------

extern Word CF_GRIDCELLS;      // clipboard format "TRezUzevirOraz Cells"
// Clipboard and drag format "TRezUzevirOraz Text": the copied cells' texts
// as only our tables write and read them, every character kept.
extern Word CF_GRIDTEXT;
extern Word WM_GRIDEDITDONE;   // window message "GridEditDone", posted when an in-place edit ends
// Drag-and-drop formats: "Rich Text Format", "Grid Column", "UniformResourceLocator".
extern Word CF_RTF;
extern Word CF_GRIDCOL;
extern Word CF_URL;
// Common controls 4.70 or later; the date-picker editors need them.
extern bool ComCtrlOk;
// The text the tables' HTML hint window shows.
extern std::string GridHintText;

// A GetFileVersion answer of 4.70 or later (-1, no version, is not).
bool ComCtrlVersionOk(int Version);
// The unit's start and end, counted: the first start of a balanced pair does
// the work and the last end undoes it; an end without a start does nothing.
// The first table made in a process starts the unit and process exit ends it.
// A failed OLE start raises EAssertionFailed and leaves the unit unstarted.
void RezGridInitialization();
void RezGridFinalization();
int RezGridInitCount();
// A table's constructor: starts the unit unless it runs, to be ended at process exit.
void StartRezGridUnitOnce();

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
class TGridDropTarget;
class TRichEdit;
class TRezUzevirOrazCheck;

// Options of Find, one bit each in this order (bit 0 first).
enum TFindParameters {
    fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart, fnFindInCurrentRow,
    fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward, fnIncludeHiddenColumns,
    fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows
};
using TFindParams = Set<TFindParameters, fnMatchCase, fnIncludeHiddenRows>;
// (Sender, display row, var allow): the owner's word on a row the filter tested.
using TCustomFilterEvent = std::function<void(TObject* Sender, int ARow, bool& Allow)>;

// The footer under the table. With the style fsFixedLastRow the table's last
// row is the footer while it is visible.
class TFloatingFooter : public TPersistent {
public:
    explicit TFloatingFooter(TRezUzevirOraz* AOwner) : FOwner(AOwner) {}
    // Copies what a user sets; BorderColor, EnableCalculation and Height stay.
    void Assign(TPersistent* Source) override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TFooterStyle FooterStyle() const { return FFooterStyle; }
    // Leaves FixedFooters as it is.
    void SetFooterStyle(TFooterStyle Value);
    bool CalculateHiddenRows() const { return FCalculateHiddenRows; }
    void SetCalculateHiddenRows(bool Value) { FCalculateHiddenRows = Value; }
    bool EnableCalculation() const { return FEnableCalculation; }
    void SetEnableCalculation(bool Value) { FEnableCalculation = Value; }
    // The panel is this high less 1 while shown.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor BorderColor() const { return FBorderColor; }   // clNone: no top line
    void SetBorderColor(TColor Value);
    int Column() const { return FColumn; }   // shown by fsColumnPreview
    void SetColumn(int Value);
    // fsCustomPreview: markup whose <#n> tags take the current row's cell texts.
    const std::string& CustomTemplate() const { return FCustomTemplate; }
    void SetCustomTemplate(const std::string& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    // Kept in the record of the column's cell in the last row.
    TColumnCalcType ColumnCalc(int ACol) const;
    void SetColumnCalc(int ACol, TColumnCalcType Value);
    // Repaints the panel.
    void Invalidate();

    TCalcFooterEvent OnCalcFooter;

private:
    TRezUzevirOraz* FOwner;   // borrowed
    bool FVisible = false;
    TFooterStyle FFooterStyle = fsFixedLastRow;
    bool FCalculateHiddenRows = true;
    bool FEnableCalculation = true;
    int FHeight = 22;
    TColor FColor = clBtnFace;
    TColor FBorderColor = clNone;
    int FColumn = 0;
    std::string FCustomTemplate;
    bool FShowHint = false;
};

class TPictureContainer;
class THTMLPictureCache;

// The floating footer's panel along the table's bottom edge, owned by the
// table; hidden and 0 high until the footer shows.
class TFooterPanel : public TPanel {
public:
    explicit TFooterPanel(TComponent* AOwner);
    TRezUzevirOraz* Grid() const { return FGrid; }
    // The template with each <#n> replaced by the text of column n in the
    // current row; a tag that is no column gives nothing.
    std::string HTMLColReplace(const std::string& Template);
    // The column under client x: fixed columns, then the scrolled ones from
    // the left column; -1 past the last.
    int ColumnAt(int X);
    int HintCol() const { return FHintCol; }

protected:
    void CreateWnd() override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // Each painter returns the right edge it reached.
    int PaintLastRow();
    int PaintColumnPreview();
    int PaintCustomPreview();
    // The columns the footer shows, in order, and their total width.
    std::vector<int> ShownColumns() const;
    int FooterWidth() const;
    // The footer area: from the left, or from the right edge under right-to-left.
    TRect FooterArea(int W);
    // Fills the area with the footer colour, frames it raised and fills the rest.
    void PaintFramedArea(const TRect& Area);
    void FillRest(const TRect& Area);
    // Under right-to-left: both edges mirrored about the client width, not swapped.
    TRect Mirrored(TRect R);
    int MirroredX(int X);

    TRezUzevirOraz* FGrid;   // the owner
    int FHintCol = -1;
};

// The cells of the disjunct cell selection in the order they were added,
// each once, with their whole row numbers.
class TSelectedCellList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TGridCoord Items(int Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    bool Contains(int ACol, int ARow) const { return FKeys.count(Key(ACol, ARow)) != 0; }
    // False when the cell is listed already (Add) or not listed (Remove).
    bool Add(int ACol, int ARow);
    bool Remove(int ACol, int ARow);
    void Clear();

private:
    static unsigned long long Key(int ACol, int ARow) {
        return static_cast<unsigned long long>(static_cast<unsigned>(ACol)) << 32 | static_cast<unsigned>(ARow);
    }
    std::vector<TGridCoord> FItems;
    std::unordered_set<unsigned long long> FKeys;
};

// What the layers of one cell share while DrawGridCell paints it.
// Style presets (SetStyle) and the colour schemes of the running theme (SetTheme).
enum DIruDozaVodiv {
    gsOffice2003Blue, gsOffice2003Silver, gsOffice2003Olive, gsOffice2003Classic, gsOffice2007Luna,
    gsOffice2007Obsidian, gsWindowsXP, gsWhidbey, gsCustom, gsOffice2007Silver, gsWindowsVista
};
enum TLookStyle {
    tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic, tsOffice2007Luna,
    tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver
};
enum TXPColorScheme { xpNone, xpBlue, xpGreen, xpGray, vistaAero };

struct TCellPaintInfo {
    int Col = 0;       // displayed column
    int RealCol = 0;   // the column every data query and event gets
    int Row = 0;
    TGridDrawState State;
    TAlignment HAlign = taLeftJustify;
    TVAlignment VAlign = vtaTop;
    bool WordWrap = true;
    // Text that does not wrap is still drawn on several lines.
    bool MultiLine = false;
    TCellGraphic* Graphic = nullptr;   // borrowed: the cell's
    int GraphicWidth = 0;
    int GraphicHeight = 0;
    bool DrawText = true;
    TCellHAlign GraphicHAlign = haLeft;
    TCellVAlign GraphicVAlign = vaTop;
    // The cell's own colours before any layer changed them.
    TColor NormalBrush = clNone;
    TColor NormalFontColor = clNone;
    // Set by the text layer: the alignment it drew in and the drawn width
    // + 2 (0 without text), where the graphic goes beside the text.
    TAlignment TextAlign = taLeftJustify;
    int TextWidth = 0;
};

class TRezUzevirOraz : public TBaseGrid {
public:
    explicit TRezUzevirOraz(TComponent* AOwner);
    ~TRezUzevirOraz() override;

    // ---- Life cycle (RezGrid_Life.cpp)
    void Loaded() override;
    // Form scaling: the base grid's, then the fixed and active-cell fonts.
    void ChangeScale(int M, int D) override;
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
    // Borrowed components, forgotten when they are freed.
    TObject* GridImages() const { return FGridImages; }   // image list
    void SetGridImages(TObject* Value);
    TPictureContainer* PictureContainer() const { return FPictureContainer; }
    void SetPictureContainer(TPictureContainer* Value);
    TPopupMenu* FixedDropDownMenu() const { return FFixedDropDownMenu; }
    void SetFixedDropDownMenu(TPopupMenu* Value);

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
    void SetActiveCellShow(bool Value) { FActiveCellShow = Value; Invalidate(); }
    TColor ActiveCellColor() const { return FActiveCellColor; }
    void SetActiveCellColor(TColor Value) { FActiveCellColor = Value; Invalidate(); }
    TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
    void SetActiveCellColorTo(TColor Value) { FActiveCellColorTo = Value; Invalidate(); }
    TFont* ActiveCellFont() const { return FActiveCellFont.get(); }
    void SetActiveCellFont(const TFont* Value) { FActiveCellFont->Assign(*Value); Invalidate(); }
    TFont* FixedFont() const { return FFixedFont.get(); }
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    // Every non-fixed cell hints its text; a cut-off text hints itself.
    bool HintShowCells() const { return FHintShowCells; }
    void SetHintShowCells(bool Value) { FHintShowCells = Value; }
    bool HintShowLargeText() const { return FHintShowLargeText; }
    void SetHintShowLargeText(bool Value) { FHintShowLargeText = Value; }
    // A cell's text hint keeps its markup.
    bool HTMLHint() const { return FHTMLHint; }
    void SetHTMLHint(bool Value) { FHTMLHint = Value; }
    // The table grows and shrinks with its owner form.
    bool SizeWithForm() const { return FSizeWithForm; }
    void SetSizeWithForm(bool Value) { FSizeWithForm = Value; }
    TAnchorHintEvent OnAnchorHint;
    bool URLEdit() const { return FURLEdit; }
    void SetURLEdit(bool Value) { FURLEdit = Value; }
    TScrollHintType ScrollHints() const { return FScrollHints; }
    void SetScrollHints(TScrollHintType Value) { FScrollHints = Value; }
    bool ScrollProportional() const { return FScrollProportional; }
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
    bool FilterActive() const { return FFilterActive; }
    // SetFilterActive: see Filtering below.
    bool Hovering() const { return FHovering; }
    void SetHovering(bool Value) { FHovering = Value; }
    // Cells whose text holds a blink tag show it in turns, each grid timer tick.
    bool EnableBlink() const { return FEnableBlink; }
    void SetEnableBlink(bool Value) { FEnableBlink = Value; }
    // The balloon tooltip window (RezGrid_Timer.cpp). A grid owns at most one:
    // CreateToolTip replaces the one there is.
    void CreateToolTip();
    void DestroyToolTip();
    // Registers the grid's client area with the tooltip window, which asks
    // the grid for its text (Text is not used). The title is cut to 255
    // bytes at a character boundary; an Icon outside 0 to 3 is none.
    void AddToolTip(int Icon, const std::string& Text, const std::string& Title);
    HWND ToolTipHandle() const { return FToolTipHandle; }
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
    void SetAutoThemeAdapt(bool Value);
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
    void SetXYOffset(TPoint Value) { FXYOffset = Value; Invalidate(); }

    // ---- Owned lists and objects (the table frees them)
    TStringList* ColumnHeaders() const { return FColumnHeaders.get(); }
    TStringList* RowHeaders() const { return FRowHeaders.get(); }
    TStringList* LookupItems() const { return FLookupItems.get(); }
    TIntList* SortXRef() const { return FSortXRef.get(); }
    TIntList* SortList() const { return FSortList.get(); }
    TIntList* MergedColumns() const { return FMergedColumns.get(); }
    TSelectedCellList* SelectedCells() const { return FSelectedCells.get(); }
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
    TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
    void SetSearchFooter(TSearchFooter* Value) { FSearchFooter->Assign(Value); }

    // ---- Search bar (RezGrid_Search.cpp): the panel's handlers
    TSearchPanel* SearchPanel() const { return FSearchPanel; }
    // Typing: finds the text from the first cell on.
    virtual void SearchEditChange(TObject* Sender);
    // The find buttons (and Return): go on from the last cell found.
    virtual void SearchForward(TObject* Sender);
    virtual void SearchBackward(TObject* Sender);
    // The highlight toggle: every occurrence marked, or none.
    virtual void SearchHighLight(TObject* Sender);
    // The close button: OnSearchFooterClose, then the bar hides.
    virtual void SearchExit(TObject* Sender);
    TSearchEditChangeEvent OnSearchEditChange;
    TNotifyEvent OnSearchFooterClose;

    // ---- Update lock and repaint requests (RezGrid_Display.cpp)
    // Nestable update bracket of a visible table: the outermost pair switches
    // window redrawing off and on and repaints the whole table once. An
    // EndUpdate without a bracket still repaints.
    void BeginUpdate();
    void EndUpdate();
    void StartUpdate() { ++FUpdateCount; }   // counts only: redrawing stays as it is
    void ResetUpdate() { FUpdateCount = 0; }
    bool GetLockFlag() const { return FUpdateCount != 0; }
    void SetLockFlag(bool Value);
    int UpdateCount() const { return FUpdateCount; }
    // Showing the table repaints what a lock released while hidden held back.
    void SetVisible(bool Value) override;
    // Display coordinates. A cell with its background, the row (fixed
    // columns included) and column (fixed rows left out) without; a
    // rectangle with a corner out of view repaints the whole table.
    void RepaintCell(int ACol, int ARow) override;
    void RepaintRow(int ARow);
    void RepaintCol(int ACol);
    void RepaintRect(const TGridRect& R);
    // Whether a fixed cell takes the hover look (HoverFixedCells).
    virtual bool HoverFixedCell(int ACol, int ARow);
    int FixedColsVis();
    int NumFixedRightVis();
    void ResetFixedCellHighlight();
    // ---- Outside the cells (RezGrid_Frame.cpp)
    // The client area right of and below the cells, with a wallpaper or gradient.
    virtual void PaintBackground();
    // The flat frame over the window border in the modern looks.
    virtual void NCPaintProc();
    // ---- Row and column marks, modified rows, dates (RezGrid_Select.cpp)
    // Marks of real rows and columns; an index outside the table raises
    // EZozUruvIrado. Without disjunct row selection a row is marked when the
    // selection covers it.
    virtual bool GetRowSelect(int ARow);
    virtual void SetRowSelect(int ARow, bool State);
    virtual bool GetColSelect(int ACol);
    void SetColSelect(int ACol, bool State);
    void SelectRows(int ARow, int ACount);
    void UnSelectRows(int ARow, int ACount);
    void SelectCols(int ACol, int ACount);
    void UnSelectCols(int ACol, int ACount);
    void SelectRange(int FromCol, int ToCol, int FromRow, int ToRow);
    void ClearRowSelect();
    void ClearColSelect();
    void SelectToRowSelect(bool All);
    void SelectToColSelect(bool All);
    int GetRowSelectCount();
    int GetColSelectCount();
    int ModifiedRowCount();
    virtual bool GetRowModified(int ARow);
    void SetRowModified(int ARow, bool Value);
    // ---- Selected cells and rows (RezGrid_Selected.cpp)
    // Repaints the cells from corner to corner, merged blocks whole.
    void InvalidateGridRect(const TGridRect& R);
    void ClearModifiedRows();
    // The first normal cell alone selected, no disjunct cells.
    void ClearSelectedCells();
    // Entry Index of the disjunct cells; (-1, -1) outside the list.
    TGridCoord GetSelectedCell(int Index);
    // Adds the cells of the selection to the disjunct cells (the list holds
    // only those without DisjunctCellSelect) and counts them.
    int GetSelectedCellsCount();
    bool GetSelectedCells(int ACol, int ARow);
    void SetSelectedCells(int ACol, int ARow, bool Value);
    // Rows of the disjunct row selection, else of the selection (a merged
    // block at its edge counts whole); -1 outside.
    int GetSelectedRowCount();
    int GetSelectedRow(int Index);
    // The current cell moves there, alone selected, scrolled into view.
    virtual void FocusCell(int ACol, int ARow);
    void GotoCell(int ACol, int ARow) { FocusCell(ACol, ARow); }
    // Cell text in the short date or long time format; a text that is no
    // date raises EConvertError. A date of 0 or below is stored as empty
    // text unless ShowNullDates.
    TDateTime GetDates(int ACol, int ARow);
    void SetDates(int ACol, int ARow, TDateTime Value);
    TDateTime GetTimes(int ACol, int ARow);
    void SetTimes(int ACol, int ARow, TDateTime Value);
    TRowDisjunctSelectEvent OnRowDisjunctSelect;
    TRowDisjunctSelectedEvent OnRowDisjunctSelected;
    // A '.' of the numeric keypad types the locale's decimal separator.
    bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
    void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
    // The arrows that show where a moved column or row lands (none at design time).
    TColor GetArrowColor() const;
    void SetArrowColor(TColor Value);
    TCanvas* GetFooterCanvas() const { return FFooterPanel->Canvas(); }
    // The button of the Unicode edit-button editor: the owner may change
    // the editor's text.
    void WideEllipsClick(TObject* Sender);
    TWideEllipsClickEvent OnWideEllipsClick;
    // Observers of cell changes; borrowed.
    void RegisterNotifier(TGridChangeNotifier* Notifier);
    void UnRegisterNotifier(TGridChangeNotifier* Notifier);
    virtual void CellsChanged(const TRect& R);
    virtual void CellsLoaded();
    // Characters of the longest line of a real column's saved texts over all
    // rows (only each text's first line without Multilinecells); 0 when empty.
    int MaxCharsInCol(int ACol);
    // Most lines of a row, of the whole grid (visible columns; 1 without Multilinecells).
    int MaxLinesInRow(int ARow);
    int MaxLinesInGrid();

    // Printing on Printer() and print preview into any canvas.
    void Print();
    void PrintSelection();
    void PrintRect(const TGridRect& R);
    void PrintSelectedRows();
    void PrintSelectedCols();
    void PrintPreview(TCanvas* Canvas, const TRect& Rect);
    void PrintPreviewRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& R);
    void PrintPreviewSelection(TCanvas* Canvas, const TRect& Rect);
    void PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& Rect);
    void PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& Rect);
    void SetPreviewPage(int Page) { FPrintPageFrom = FPrintPageTo = Page; }
    // Page 1 of a range drawn into the clip rectangle of Canvas.
    void PrintDraw(TCanvas* Canvas, const TRect& Rect);
    void PrintDrawRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& R);
    int PrintPageCount() const { return FPrintPageCount; }
    // Font height in 0.1 mm (negative: character height) for a point size, and back.
    int MapFontHeight(int Size) const;
    int MapFontSize(int Height) const;
    // Moves Rect's Left and Top to the origin of rotated text placed by the alignments.
    void CalcTextPos(TRect& Rect, int Angle, const std::string& Text, TAlignment Align, TVAlignment VAlign);
    // Dots per inch of the canvases that previews draw into.
    int PreviewPixelsPerInch = 96;

    TDoFitToPageEvent OnFitToPage;
    TGridPrintColumnWidthEvent OnPrintSetColumnWidth;
    TGridPrintRowHeightEvent OnPrintSetRowHeight;
    TGridPrintPageEvent OnPrintPage;
    TGridPrintNewPageEvent OnPrintNewPage;
    TGridPrintPageDoneEvent OnPrintPageDone;
    TGridPrintCancelEvent OnPrintCancel;
    TGridPrintStartEvent OnPrintStart;
    TCustomCellSizeEvent OnCustomCellSize;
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
    // Remembers the selection while a table has no normal cell to select;
    // UnHideSelection puts it back, or on the first normal cell when it no
    // longer lies inside the table.
    void HideSelection();
    void UnHideSelection();
    bool SelectionHidden() const { return FSelectionHidden; }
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
    // Removes the rows whose check box in column ACol is in State.
    void RemoveCheckedRows(int ACol, bool State);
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

    // ---- The column layout as one line and in the settings stores (RezGrid_ColumnState.cpp)
    // "T#widths#order#shown": the total column count, T widths by display
    // position, the order list (else 0..T-1), and per real column 1 when shown.
    std::string ColumnStatesToString();
    // Applies such a line to a table whose columns stand in creation order.
    // A line it cannot take whole raises (EConvertError, EStringListError,
    // EInvalidGridOperation) and leaves the layout as it was.
    void StringToColumnStates(const std::string& States);
    // "Pos<p>" entries of the order list under ColumnSize's Key and Section
    // (SaveColSizes keeps the widths there as "Col<i>"); a stored order that
    // is no permutation of the columns is ignored.
    void SaveColPositions();
    void LoadColPositions();

    // ---- Appearance and print settings files (RezGrid_VisualProps.cpp, RezGrid_PrintFile.cpp)
    // key=value lines of colours, fonts, the looks, bands and background.
    // A file that cannot be read whole and converted raises and changes nothing.
    void SaveVisualProps(const std::string& FileName);
    void LoadVisualProps(const std::string& FileName);
    // PrintSettings in one section of an INI file; a file named without a
    // folder lives in the program's settings folder.
    void SavePrintSettings(const std::string& FileName, const std::string& Section);
    void LoadPrintSettings(const std::string& FileName, const std::string& Section);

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

    // ---- Typed cell access, property accessors, header and combo lists,
    // footer calculation (RezGrid_Access.cpp). ACol is a real column and
    // ARow a display row; the "All" forms take a real row.
    void SetInts(int ACol, int ARow, int Value);
    // Empty text and "-" read as 0; any other text must be an integer as a
    // whole, else EZozUruvIrado.
    int GetInts(int ACol, int ARow);
    int Ints(int ACol, int ARow) { return GetInts(ACol, ARow); }
    // Value written with FloatFormat.
    void SetFloats(int ACol, int ARow, double Value);
    void SetAllFloats(int ACol, int ARow, double Value);
    // Tolerant: thousands separators, parentheses and trailing text are
    // dropped (RemoveSeps) before the number must convert as a whole.
    double GetFloats(int ACol, int ARow);
    double GetAllFloats(int ACol, int ARow);
    double Floats(int ACol, int ARow) { return GetFloats(ACol, ARow); }
    // The value of a named control inside an HTML cell; written back only
    // when the control was found.
    std::string GetCtrlVal(int ACol, int ARow, const std::string& ControlID);
    void SetCtrlVal(int ACol, int ARow, const std::string& ControlID, const std::string& Value);
    std::string GetStrippedCell(int ACol, int ARow);

    // Per-cell properties kept in the cell's record; setters create it.
    // Getters of a cell without a record give the values noted.
    TColor GetColors(int ACol, int ARow) const;   // clNone
    void SetColors(int ACol, int ARow, TColor Value);
    TColor Colors(int ACol, int ARow) const { return GetColors(ACol, ARow); }
    TColor ColorsTo(int ACol, int ARow) const;   // clNone
    void SetColorsTo(int ACol, int ARow, TColor Value);
    TCellGradientDirection GradientDir(int ACol, int ARow) const;   // GradientVertical
    void SetGradientDir(int ACol, int ARow, TCellGradientDirection Value);
    TColor FontColors(int ACol, int ARow) const;   // clNone
    void SetFontColors(int ACol, int ARow, TColor Value);
    TFontStyles FontStyles(int ACol, int ARow) const;   // empty
    void SetFontStyles(int ACol, int ARow, TFontStyles Value);
    std::string FontNames(int ACol, int ARow) const;   // empty
    void SetFontNames(int ACol, int ARow, const std::string& Value);
    int FontSizes(int ACol, int ARow) const;   // 0
    void SetFontSizes(int ACol, int ARow, int Value);
    TAlignment Alignments(int ACol, int ARow) const;   // taLeftJustify
    void SetAlignments(int ACol, int ARow, TAlignment Value);
    // These two getters create the record.
    bool ReadOnly(int ACol, int ARow);
    void SetReadOnly(int ACol, int ARow, bool Value);
    bool WordWraps(int ACol, int ARow);
    void SetWordWraps(int ACol, int ARow, bool Value);
    // A control placed on the cell (borrowed); nullptr removes it.
    TControl* GetCellControls(int ACol, int ARow) const;
    void SetCellControls(int ACol, int ARow, TControl* Control);
    TControl* CellControls(int ACol, int ARow) const { return GetCellControls(ACol, ARow); }
    int CellControlCount() const { return FCellControlCount; }
    TControlList* CellControlList() const { return FCellControls.get(); }
    // Every cell of the row from FixedCols on, hidden columns included.
    // clNone takes the colour back out of the records and frees those that
    // keep nothing else.
    void SetRowColor(int ARow, TColor Color);
    void SetRowColorTo(int ARow, TColor Color);
    void SetRowFontColor(int ARow, TColor Color);

    // The current cell, or the base cell of its merged block.
    virtual std::string GetCurrentCell();
    virtual void SetCurrentCell(const std::string& Value);
    virtual void SetEditCell(const std::string& Value);
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;
    // Whether editing shows HTML tags (else they are stripped first).
    bool EditWithTags() const { return FEditWithTags; }
    void SetEditWithTags(bool Value) { FEditWithTags = Value; }
    // Rich-text cells: the cell text into a rich edit (empty text clears
    // it), the rich edit's content as rich text, and that text into a cell.
    void CellToRich(int ACol, int ARow, TRichEdit* RichEdit);
    std::string RichToString(TRichEdit* RichEdit);
    void RichToCell(int ACol, int ARow, TRichEdit* RichEdit);
    void RichSelChange(TObject* Sender);
    TNotifyEvent OnRichEditSelectionChange;

    // Header lists. Row 0 (column 0) shows them; "\n" in a header breaks the line.
    void SetColumnHeaders(TStrings* Value);
    void ShowColumnHeaders();
    void ClearColumnHeaders();
    void SetRowHeaders(TStrings* Value);
    void ShowRowHeaders();
    void ClearRowHeaders();
    virtual void ColHeaderChanged(TObject* Sender);
    virtual void RowHeaderChanged(TObject* Sender);
    void SetLookupItems(TStrings* Value);
    // Typing in an editor completes from its items, then from LookupItems;
    // with LookupHistory a text left behind joins the items.
    bool Lookup() const { return FLookup; }
    void SetLookup(bool Value) { FLookup = Value; }
    bool LookupCaseSensitive() const { return FLookupCaseSensitive; }
    void SetLookupCaseSensitive(bool Value) { FLookupCaseSensitive = Value; }
    bool LookupHistory() const { return FLookupHistory; }
    void SetLookupHistory(bool Value) { FLookupHistory = Value; }
    // The legacy wheel driver's message, 0 while none is registered.
    UINT WheelMessage() const { return FWheelMsg; }
    void RegisterWheelMessage(UINT Value) { FWheelMsg = Value; }
    void SetFixedFont(const TFont* Value);

    // Items of the combo editor, and the one it selects when it opens.
    TStringList* ComboItems() const { return FComboItems.get(); }
    int ComboSelection() const { return FComboSelection; }
    void ClearComboString();
    void AddComboString(const std::string& S);
    // Obj is borrowed.
    void AddComboStringObject(const std::string& S, TObject* Obj);
    // Deletes the first item equal to S (case ignored); false when none.
    bool RemoveComboString(const std::string& S);
    bool SetComboSelectionString(const std::string& S);
    void SetComboSelection(int Index);
    int GetComboCount() const;

    // Merging of the columns listed in MergedColumns, each inside the row
    // blocks of the columns listed before it.
    void MergedColumnsChanged(TObject* Sender);
    void UndoColumnMerge();
    void ApplyColumnMerge();
    void MultiImageChanged(TObject* Sender, int ACol, int ARow);

    // Rows before and after the last sort (SortXRef).
    int SortedRowIndex(int ARow);
    int UnSortedRowIndex(int ARow);
    std::string GetUnSortedCell(int ACol, int ARow);
    void SetUnSortedCell(int ACol, int ARow, const std::string& Value);

    TCursor GetCursorEx() const { return Cursor(); }
    // Also remembered as the cursor to restore after temporary ones.
    void SetCursorEx(TCursor Value);
    TCursor GridCursor() const { return FGridCursor; }
    // "a.b.c.d" from the version number, most significant byte first.
    std::string GetVersion();
    std::string Version() { return GetVersion(); }
    // GetVersion, a blank and the release month and year ("Nov, 2026").
    virtual std::string GetVersionString();
    // Nothing is done.
    virtual int SelectionToForm(const TGridRect& R);
    void SetVersion(const std::string&) {}
    // Width and left offset of a column in the last print layout; 0 for a column it did not reach.
    int GetPrintColWidth(int ACol) const;
    int GetPrintColOffset(int ACol) const;
    void SetIntegralHeight(bool Value);
    bool UseHTMLHints() const { return FUseHTMLHints; }
    void SetUseHTMLHints(bool Value);
    void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                         TGridDrawInfo& FixedInfo) override;
    void UpdateActiveCells(int OldCol, int OldRow, int NewCol, int NewRow);
    TColumnSizeEvent OnColumnSize;
    TRowSizeEvent OnRowSize;

    // Footer row: the last row while the floating footer is visible with
    // fsFixedLastRow; each column's kind sits in that row's record. -1: all.
    virtual void CalcFooter(int ACol);
    virtual void DoCalcFooter(int ACol);
    TCalcFooterEvent OnFooterCalc;
    // Paints a scrolled column's footer cell instead of the table (Sender: the footer panel).
    TFooterPaintEvent OnFooterPaint;

    // ---- Column statistics, automatic sizing and swapping (RezGrid_Stats.cpp)
    // Settings, all off (0) after construction; bounds below 1 mean none.
    bool FAutoSizeOnlyGrow = false;
    int FMinColWidth = 0, FMaxColWidth = 0;
    int FMinRowHeight = 0, FMaxRowHeight = 0;
    bool FAutoNumberReverse = false;
    int FAutoNumberOffset = 0;
    // Non-fixed rows (columns) left unnumbered at the start.
    int FAutoNumberStart = 0;
    bool FSizeToGraphic = false;

    // Numeric cells of a column (row) range; empty and other texts are
    // skipped. The averages divide by the size of the range. Min and max of
    // a range without a number raise EZozUruvIrado.
    double ColumnSum(int ACol, int FromRow, int ToRow);
    double ColumnAvg(int ACol, int FromRow, int ToRow);
    double ColumnMin(int ACol, int FromRow, int ToRow);
    double ColumnMax(int ACol, int FromRow, int ToRow);
    double ColumnCustomCalc(int ACol, int FromRow, int ToRow);
    double RowSum(int ARow, int FromCol, int ToCol);
    double RowAvg(int ARow, int FromCol, int ToCol);
    double RowMin(int ARow, int FromCol, int ToCol);
    double RowMax(int ARow, int FromCol, int ToCol);
    TGroupCalcEvent OnGroupCalc;
    // Cells of the selection: TAB between cells, CR LF between rows; a cell
    // of several lines is quoted when QuoteMultiLineCells is set.
    std::string SelectedText();
    // The same cells as a clipboard copy writes them for every program: a
    // cell holding a tab or a line break, or opening with a quote, quoted,
    // each of its line breaks one LF.
    std::string SelectedClipText();
    // The same cells in our own text format (CF_GRIDTEXT), which a paste or
    // a drop reads back as they are.
    std::string SelectedClipCells();
    bool QuoteMultiLineCells() const { return FQuoteMultiLineCells; }
    void SetQuoteMultiLineCells(bool Value) { FQuoteMultiLineCells = Value; }
    bool IsSelected(int ACol, int ARow);
    void AutoNumberCol(int ACol);
    void AutoNumberRow(int ARow);
    // Sizes that fit the cells' texts and graphics (display columns).
    void AutoSizeCells(bool DoFixedCells, int ExtraX, int ExtraY);
    void SizeToWidth(int ACol, bool OnlyGrow);
    void AutoSizeCol(int ACol) { SizeToWidth(ACol, FAutoSizeOnlyGrow); }
    virtual void AutoSizeColumns(bool DoFixedCols, int Extra);
    void SizeToHeight(int ARow, bool OnlyGrow);
    void AutoSizeRow(int ARow) { SizeToHeight(ARow, FAutoSizeOnlyGrow); }
    void SizeToLines(int ARow, int Lines, int Extra);
    void AutoSizeRows(bool DoFixedRows, int Extra);
    // Spreads the columns over the control's width.
    void AutoFitColumns();
    // Texts, records, sizes and cell controls change places; display
    // columns and rows (hidden columns and rows stay where they are).
    void SwapColumns(int ACol1, int ACol2);
    void SwapRows(int ARow1, int ARow2);
    virtual void SortSwapRows(int ARow1, int ARow2);
    int SortSwapCount() const { return FSortSwapCount; }
    // The row a sort follows, kept in step by SortSwapRows.
    int SortRow() const { return FSortRow; }
    void SetSortRow(int Value) { FSortRow = Value; }

    // ---- Cell objects (RezGrid_CellObjects.cpp)
    // ACol is a real column and ARow a display row unless said otherwise.
    // The cell's graphic; in column 0 with MouseActions.HotmailRowSelect the
    // table's spare graphic showing the row's selection flag instead.
    virtual TCellGraphic* GetCellGraphic(int ACol, int ARow);
    // Pixels the decoration takes in the cell (layout and automatic sizing).
    virtual TPoint GetCellGraphicSize(int ACol, int ARow);
    // The same for printing, scaled by Factor.
    virtual TPoint GetPrintGraphicSize(int ACol, int ARow, double Factor);
    // Replaces the cell's graphic by a new, empty one (ctNone) and returns it.
    TCellGraphic* CreateCellGraphic(int ACol, int ARow);
    // False without a graphic; a virtual or row check box is not freed.
    bool FreeCellGraphic(int ACol, int ARow);
    bool RemoveCellGraphic(int ACol, int ARow, TCellType Kind);
    TIntList* GetCellImages(int ACol, int ARow);
    int GetCellImageIdx(int ACol, int ARow);

    // Add takes the caller's object (borrowed); Create makes one that the
    // graphic owns and returns it; Get gives nullptr for another kind.
    void AddBitmap(int ACol, int ARow, TBitmap* Bitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
    TBitmap* CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
    TBitmap* GetBitmap(int ACol, int ARow);
    bool RemoveBitmap(int ACol, int ARow);
    void AddPicture(int ACol, int ARow, TPicture* Picture, bool Transparent, TStretchMode StretchMode,
                    int Padding, TCellHAlign HAlign, TCellVAlign VAlign);
    TPicture* CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                            TCellHAlign HAlign, TCellVAlign VAlign);
    TPicture* GetPicture(int ACol, int ARow);
    bool RemovePicture(int ACol, int ARow);
    void AddFilePicture(int ACol, int ARow, TFilePicture* Picture, bool Transparent, TStretchMode StretchMode,
                        int Padding, TCellHAlign HAlign, TCellVAlign VAlign);
    TFilePicture* CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                    TCellHAlign HAlign, TCellVAlign VAlign);
    TFilePicture* GetFilePicture(int ACol, int ARow);
    bool RemoveFilePicture(int ACol, int ARow);
    void AddIcon(int ACol, int ARow, TIcon* Icon, TCellHAlign HAlign, TCellVAlign VAlign);
    TIcon* CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign);
    bool RemoveIcon(int ACol, int ARow);
    // Image-list images; the Add operations do nothing without GridImages.
    void AddImageIdx(int ACol, int ARow, int Idx, TCellHAlign HAlign, TCellVAlign VAlign);
    bool GetImageIdx(int ACol, int ARow, int& Idx);
    bool RemoveImageIdx(int ACol, int ARow);
    void AddDataImage(int ACol, int ARow, int Idx, TCellHAlign HAlign, TCellVAlign VAlign);
    bool HasDataImage(int ACol, int ARow);
    bool RemoveDataImage(int ACol, int ARow);
    // Dir true: the images stand one under the other.
    void AddMultiImage(int ACol, int ARow, bool Dir, TCellHAlign HAlign, TCellVAlign VAlign);
    bool RemoveMultiImage(int ACol, int ARow);
    // Rotated text; angles in degrees, kept in 0..360.
    void AddRotated(int ACol, int ARow, int16_t Angle, const std::string& Text);
    void SetRotated(int ACol, int ARow, int16_t Angle);
    bool IsRotated(int ACol, int ARow, int& Angle);
    bool RemoveRotated(int ACol, int ARow);
    // Comments; the colour clNone draws the table's comment colour.
    void AddComment(int ACol, int ARow, const std::string& Text);
    void AddColorComment(int ACol, int ARow, const std::string& Text, TColor Color);
    void SetComment(int ACol, int ARow, const std::string& Text);
    std::string GetComment(int ACol, int ARow);
    bool IsComment(int ACol, int ARow, std::string& Text);
    bool RemoveComment(int ACol, int ARow);
    void RemoveAllComments();
    // Buttons. Text, push and rectangle operations take a display column.
    void AddButton(int ACol, int ARow, int BWidth, int BHeight, const std::string& Caption, TCellHAlign HAlign,
                   TCellVAlign VAlign);
    void AddBitButton(int ACol, int ARow, int BWidth, int BHeight, const std::string& Caption, TBitmap* Glyph,
                      TCellHAlign HAlign, TCellVAlign VAlign);
    TBitmap* CreateBitButton(int ACol, int ARow, int BWidth, int BHeight, const std::string& Caption,
                             TCellHAlign HAlign, TCellVAlign VAlign);
    void SetButtonText(int ACol, int ARow, const std::string& Caption);
    std::string GetButtonText(int ACol, int ARow);
    void PushButton(int ACol, int ARow, bool Pushed);
    bool HasButton(int ACol, int ARow);
    // Client rectangle of the button: cell origin plus the drawn offset.
    TRect ButtonRect(int ACol, int ARow);
    bool RemoveButton(int ACol, int ARow);
    // Progress bars show the cell's number between minimum and maximum.
    void AddProgress(int ACol, int ARow, TColor Color, TColor TextColor);
    void AddProgressEx(int ACol, int ARow, TColor Color, TColor TextColor, TColor ColorTo, TColor TextColorTo);
    void AddProgressFormatted(int ACol, int ARow, TColor Color, TColor TextColor, TColor ColorTo,
                              TColor TextColorTo, const std::string& Format, int Min, int Max);
    bool RemoveProgress(int ACol, int ARow);
    void AddRezProgress(int ACol, int ARow, int Min, int Max);
    bool RemoveRezProgress(int ACol, int ARow);
    // Pie of Value percent.
    void AddProgressPie(int ACol, int ARow, TColor Color, int Value);
    void SetProgressPie(int ACol, int ARow, int Value);
    bool RemoveProgressPie(int ACol, int ARow);
    void AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor, bool ShowValue);
    bool RemoveRangeIndicator(int ACol, int ARow);
    // A marked run of the text: characters Pos .. Pos + Len - 1.
    void AddMarker(int ACol, int ARow, int Pos, int Len);
    bool GetMarker(int ACol, int ARow, int& Pos, int& Len);
    void RemoveMarker(int ACol, int ARow);
    void RemoveAllMarkers();

    // Check boxes. A data check box keeps its state in the cell text
    // (GetCheckTrue / GetCheckFalse); a plain one in the graphic.
    // ARow is a real row; "Invalid cell" outside the table.
    void AddCheckBox(int ACol, int ARow, bool State, bool Data);
    void AddCheckBoxColumn(int ACol, bool State, bool Data);
    void RemoveCheckBox(int ACol, int ARow);
    void RemoveCheckBoxColumn(int ACol);
    // Kinds of the base cell.
    bool HasCheckBox(int ACol, int ARow);
    bool HasDataCheckBox(int ACol, int ARow);
    bool HasDataCell(int ACol, int ARow);
    bool HasStaticEdit(int ACol, int ARow);
    // ARow is a display row while no row is hidden and a real row once
    // one is. True when the cell has a check box.
    bool GetCheckBoxState(int ACol, int ARow, bool& State);
    bool IsChecked(int ACol, int ARow);
    bool SetCheckBoxState(int ACol, int ARow, bool State);
    void CheckAll(int ACol);
    void UnCheckAll(int ACol);
    // Flips a check box; from the user only in an editable cell unless
    // ControlLook.CheckAlwaysActive. True when toggled.
    virtual bool ToggleCheck(int ACol, int ARow, bool FromUser);
    bool ToggleCheckBox(int ACol, int ARow) { return ToggleCheck(ACol, ARow, false); }
    // X, Y in client pixels.
    bool IsInCheckBox(int ACol, int ARow, int X, int Y);

    // Radio groups. DirRadio <> 0: horizontal. Values are borrowed.
    void AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TStrings* Values);
    // With a new, owned, empty item list, returned.
    TStrings* CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio);
    bool GetRadioIdx(int ACol, int ARow, int& Idx);
    bool SetRadioIdx(int ACol, int ARow, int Idx);
    TStrings* GetRadioStrings(int ACol, int ARow);
    bool IsRadio(int ACol, int ARow);
    bool RemoveRadio(int ACol, int ARow);
    // Selects the next item, after the last the first; the text follows.
    bool ToggleRadio(int ACol, int ARow, bool FromUser);

    // ---- Style presets and theme colours (RezGrid_Styles.cpp)
    // A DIruDozaVodiv preset; repaints.
    void SetComponentStyle(TLookStyle Value) { SetStyle(Value); }
    // The scheme's colours, without a repaint.
    void SetTheme(TXPColorScheme Value);
    TXPColorScheme GetThemeColorScheme();
    bool IsThemed() const { return FIsThemed; }

    // ---- Cell graphics (RezGrid_Graphics.cpp)
    // One check box centred in R.
    void DrawCellCheckBox(TCanvas* Canvas, const TRect& R, bool Checked, bool Enabled, TControlLookStyle Style);
    // A radio group of Num buttons; printing passes its own Scale. Items may be null.
    void DrawRadio(TCanvas* Canvas, const TRect& R, int Num, int Idx, bool Horizontal, bool Disabled,
                   TStrings* Items, bool CellSelected, int ACol, int ARow, TControlLookStyle Style, double Scale,
                   bool Upward);

    // ---- Cell painting (RezGrid_Paint.cpp) and the look of a cell
    // (RezGrid_CellLook.cpp). ACol is a displayed column unless said.
    void DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect Rect, TGridDrawState State) override;
    void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                             TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor, TColor& MirrorColorTo,
                             TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                             TCellGradientDirection& GD) override;
    // Real column: the horizontal alignment in the low byte, the vertical
    // one in the high byte.
    virtual int GetCellAlignment(int ACol, int ARow);
    // Real column. The graphic (nullptr when none) with its size, whether
    // text is drawn beside it and its placement.
    TCellGraphic* GetGraphicDetails(int ACol, int ARow, int& W, int& H, bool& DrawText, TCellHAlign& HA,
                                    TCellVAlign& VA);
    // Real column: the text as shown, through OnGetFloatFormat for numbers.
    virtual std::string GetFormattedCell(int ACol, int ARow);
    // Glyph in column 0 of the current row; owned.
    TBitmap* RowIndicator() const { return FRowIndicator.get(); }
    void SetRowIndicator(const TBitmap* Value);

    TCustomCellDrawEvent OnCustomCellDraw;

    // ---- Per-cell queries and owner events (RezGrid_Events.cpp)
    virtual TCellType GetCellType(int ACol, int ARow);
    virtual void SelectionChanged(int ALeft, int ATop, int ARight, int ABottom);
    // The text editor's text with the caret's client position and index.
    virtual void EditProgress(const std::string& Text, TPoint Pt, int Pos);
    virtual void DoInsertRow(int ARow);
    // The only data row of a table is emptied instead of removed.
    virtual void DoDeleteRow(int ARow);
    virtual std::string CalcCell(int ACol, int ARow);
    // The text writers store: the displayed text (SaveDisplayText) or the
    // raw one, check state for an empty check box, HTML and rich text as
    // plain text unless kept; OnSaveCell has the last word.
    virtual std::string SaveCell(int ACol, int ARow);
    // OnLoadCell may change Value; it is then stored raw.
    virtual void LoadCell(int ACol, int ARow, const std::string& Value);
    virtual void DoCanEditCell(int ACol, int ARow, bool& CanEdit);
    virtual void DoSearchFooterAction(const std::string& Value, int ACol, int ARow, TSearchAction Action);
    virtual void GetCellHint(int ACol, int ARow, std::string& Hint, std::u16string& WideHint);
    virtual void GetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
    virtual void GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
    virtual void GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders);
    virtual void GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders);
    virtual void GetCellAlign(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
    virtual void GetColFormat(int ACol, TSortStyle& Style, std::string& Prefix, std::string& Suffix);
    virtual void GetCellEditor(int ACol, int ARow, TEditorType& Editor);
    virtual void GetCellFixed(int ACol, int ARow, bool& IsFixed);
    // Editable comes in true and goes out true when the cell may be edited.
    virtual void GetCellReadOnly(int ACol, int ARow, bool& Editable);
    virtual void GetCellPassword(int ACol, int ARow, bool& IsPassword);
    virtual void GetCellWordWrap(int ACol, int ARow, bool& WordWrap);
    virtual bool HasCombo(int ACol, int ARow);
    virtual bool HasSpinEdit(int ACol, int ARow);
    virtual std::string GetCheckTrue(int ACol, int ARow);
    virtual std::string GetCheckFalse(int ACol, int ARow);
    virtual bool GetFilter(int ACol);
    virtual void QueryAddRow(bool& CanAdd);
    virtual void QueryInsertRow(int ARow, bool& CanInsert);
    virtual void DoAppendRow();
    virtual void ExportNotification(TGridExportState State, int ARow);
    virtual void ImportNotification(TGridImportState State, int ARow);
    void GetDefaultProps(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                         TColor& AMirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                         TCellGradientDirection& GD) override;
    void GetDisplText(int ACol, int ARow, std::string& Value) override;
    int NodeIndent(int ARow) override;
    // The date-time picker changed to ADateTime / the date picker closed.
    void DateTimePickerChange(TDateTime ADateTime);
    void DatePickerCloseUp();

    bool SaveDisplayText() const { return FSaveDisplayText; }
    void SetSaveDisplayText(bool Value) { FSaveDisplayText = Value; }
    bool SaveHTMLTags() const { return FSaveHTMLTags; }
    void SetSaveHTMLTags(bool Value) { FSaveHTMLTags = Value; }
    bool SaveRichText() const { return FSaveRichText; }
    void SetSaveRichText(bool Value) { FSaveRichText = Value; }
    // Cells may be edited although goEditing is off.
    bool EditAllowed() const { return FEditAllowed; }
    void SetEditAllowed(bool Value) { FEditAllowed = Value; }

    TSelectionChangedEvent OnSelectionChanged;
    TAutoInsertRowEvent OnAutoInsertRow;
    TAutoDeleteRowEvent OnAutoDeleteRow;
    TCellSaveLoadEvent OnSaveCell;
    TCellSaveLoadEvent OnLoadCell;
    TCanEditCellEvent OnCanEditCell;
    TSearchFooterActionEvent OnSearchFooterAction;
    TGridHintEvent OnGridHint;
    TGridWideHintEvent OnGridWideHint;
    TGridColorEvent OnGetCellColor;
    TGridColorEvent OnGetCellPrintColor;
    TGridBorderEvent OnGetCellBorder;
    TGridBorderEvent OnGetCellPrintBorder;
    TGridAlignEvent OnGetAlignment;
    TGridFormatEvent OnGetFormat;
    TGetEditorTypeEvent OnGetEditorType;
    TIsFixedCellEvent OnIsFixedCell;
    TIsPasswordCellEvent OnIsPasswordCell;
    TWordWrapEvent OnGetWordWrap;
    THasComboBoxEvent OnHasComboBox;
    THasSpinEditEvent OnHasSpinEdit;
    TGetCheckEvent OnGetCheckTrue;
    TGetCheckEvent OnGetCheckFalse;
    TCanAddRowEvent OnCanAddRow;
    TCanInsertRowEvent OnCanInsertRow;
    TCanDeleteRowEvent OnCanDeleteRow;
    TDateTimeChangeEvent OnDateTimeChange;
    TClickCellEvent OnDatePickerCloseUp;
    // Fired by painting and editing.
    TClickCellEvent OnClickCell;
    TClickCellEvent OnComboCloseUp;
    TCellValidateEvent OnCellValidate;
    TFloatFormatEvent OnGetFloatFormat;
    TCheckBoxClickEvent OnCheckBoxClick;
    TComboChangeEvent OnComboChange;
    TEditChangeEvent OnEditChange;
    TEditCellDoneEvent OnEditCellDone;
    TCellChangingEvent OnCellChanging;

    // ---- Text files: CSV, fixed width and stream text (RezGrid_TextFiles.cpp)
    // Files are CP932 with CR LF line ends; reading also takes CR or LF alone
    // and text after a UTF-8 byte-order mark as UTF-8. A character CP932
    // cannot hold stops a save with ECodePageError naming the file; nothing is
    // written. Saving replaces a file through a temporary file.
    void SaveToCSV(const std::string& FileName);
    // The existing file's lines (EFOpenError when there is none), then the table's.
    void AppendToCSV(const std::string& FileName);
    void OutputToCSV(const std::string& FileName, bool Append, bool Unused = false);
    // MaxRows <= 0: every line. A load replaces the rows; an insert adds after
    // them, from a visible footer row's place on. With a visible footer the
    // file's last line is taken as its footer line (as the writer saves it):
    // the table's footer row, or an empty one after a load, takes its place.
    void LoadFromCSV(const std::string& FileName, int MaxRows = 0);
    void InsertFromCSV(const std::string& FileName, int MaxRows = 0);
    void InputFromCSV(const std::string& FileName, bool Insert, int MaxRows);
    // Column widths in CP932 bytes; a column without one gets its widest text + 1.
    void SaveToFixed(const std::string& FileName, TIntList* Widths);
    // Positions are 1-based CP932 byte positions, sorted in place; field k runs
    // from entry k-1 up to entry k. MaxRows -1: every line.
    void LoadFromFixed(const std::string& FileName, TIntList* Positions, bool DoTrim = true, int MaxRows = -1);
    // Stream text: a count line, the column widths and one line per non-empty
    // cell. Loading leaves the stream at the first line that is not a cell line.
    void SaveToStream(TStream* Stream);
    void LoadFromStream(TStream* Stream);
    // The table's text file (RezGrid_GridFile.cpp): the saved counts, a width
    // line per saved column, a "col,row,text" line per non-empty saved cell,
    // at the table's own indices. Loading sizes the table by the counts,
    // skips lines outside it, keeps what the file does not mention and lets
    // messages run after every cell line; a corrupt count line raises
    // EZozUruvIrado before anything changes. OnFileProgress: 0..100.
    void SaveToFile(const std::string& FileName);
    void LoadFromFile(const std::string& FileName);

    // ---- Cell stream (RezGrid_BinStream.cpp): cells with their texts,
    // records and graphics, one self-describing record per item. The
    // reader takes any stream as untrusted: it parses the whole stream
    // first, so that a corrupt one raises EZozUruvIrado and leaves the table
    // as it was; cells that fall outside the table are skipped.
    // Rect: left and top column and row to right and bottom, inclusive.
    void SaveRectToBinStream(const TRect& Rect, TStream* Stream);
    // The saved area: every cell with SaveFixedCells, else from the first
    // normal column and row on (right fixed columns and footers included).
    void SaveToBinStream(TStream* Stream);
    // The first cell at Point (X column, Y row); a whole-table stream clears
    // and sizes the table first and keeps its cells' own places, shifted by Point.
    void LoadAtPointFromBinStream(const TPoint& Point, TStream* Stream);
    // At (0, 0), then the node rows are counted afresh.
    void LoadFromBinStream(TStream* Stream);
    void SaveToBinFile(const std::string& FileName);
    void LoadFromBinFile(const std::string& FileName);
    // This table's id in cell streams: unique among the live tables of the
    // process, with a random tag of the process in its high bits.
    int GridID();

    // Sheet loading through the spreadsheet automation server ("excel.application"):
    // the used range of the active sheet, or of the sheet named exactly
    // SheetName, lands from (FixedCols, FixedRows) on, or from (0, 0) while
    // the tabbed sheet host switches sheets. Raises EZozUruvIrado "Excel OLE
    // server not found" or "Excel worksheet <name> not found"; automation
    // errors pass through after the server has quit.
    void LoadFromXLS(const std::string& FileName);
    void LoadFromXLSSheet(const std::string& FileName, const std::string& SheetName);
    // The names of the file's worksheets in order; the caller owns the list.
    std::unique_ptr<TStringList> GetXLSSheets(const std::string& FileName);
    // Set by the tabbed sheet host while it switches sheets.
    bool SheetSwitching() const { return FSheetSwitching; }
    void SetSheetSwitching(bool Value) { FSheetSwitching = Value; }

    // ---- Exports for people and other programs: fixed-width text
    // (RezGrid_ASCII.cpp), HTML (RezGrid_HTML.cpp) and XML (RezGrid_XML.cpp).
    // Files are replaced through a temporary file; an append keeps the old
    // file's bytes and adds after them.
    // A table to read: each column as wide as its longest line in characters
    // plus a blank, texts aligned as on screen, further lines of multi-line
    // cells on lines below their row. CP932 with CR LF.
    void SaveToASCII(const std::string& FileName);
    void AppendToASCII(const std::string& FileName);
    void SaveToASCIIInt(const std::string& FileName, bool Append, bool Unused = false);
    // The style block, then the table (UTF-8): one class per distinct look.
    std::string SaveToHTMLString();
    // Between the header and the footer file; XHTML is written as UTF-8,
    // anything else as CP932 with its charset named before the table.
    // EZozUruvIrado "Cannot Create file <name>".
    void OutputToHTML(const std::string& FileName, bool Append);
    void SaveToHTML(const std::string& FileName, bool Preview = false);
    void AppendToHTML(const std::string& FileName);
    // One element per row and per non-empty cell, in HTMLCharSet's encoding.
    // FieldTags (borrowed, may be null) names the cells; FIELD<k> otherwise.
    // Names that are no XML names and texts XML cannot carry raise
    // EZozUruvIrado before the file is touched.
    void SaveToXML(const std::string& FileName, const std::string& ListTag, const std::string& RecordTag,
                   TStrings* FieldTags, bool WriteEmptyCells);
    // Elements and attributes of the document element's children as rows and
    // columns, names as header texts; Exception on a missing file, a missing
    // document server or a parse error.
    void LoadFromXML(const std::string& FileName, bool NestedRows);

    // Export through the automation servers ("excel.application",
    // "word.application"), with the hourglass cursor throughout. The
    // spreadsheet export writes every exported cell in one range assignment:
    // into a new workbook, at the active cell's row of the active sheet, or
    // into SheetName of FileName (opened and saved in place when it exists).
    // Raises EZozUruvIrado "Excel OLE server not found" / "Word OLE server not
    // found"; other failures pass through after a server started here quit.
    void SaveToXLS(const std::string& FileName, bool NewWorkbook);
    void SaveToXLSSheet(const std::string& FileName, const std::string& SheetName);
    // A document holding the grid as one table, every row and column.
    void SaveToDOC(const std::string& FileName, bool NewDocument);
    // The table added to FileName at Bookmark, or after its last paragraph.
    void AppendToDoc(const std::string& FileName, const std::string& Bookmark);

    // Import through the database servers ("ADODB.Connection" and
    // "ADODB.RecordSet"): the field names into the last fixed row, the records
    // below it from FixedCols on. Values become text by one rule (FieldText).
    // A failure raises after both objects are closed; cells filled stay.
    void LoadFromMDBTable(const std::string& DbFile, const std::string& Table);
    void LoadFromMDBSQL(const std::string& DbFile, const std::string& Sql);

    // Character 0: "," when writing, detected when reading.
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char Value) { FDelimiter = Value; }
    bool JavaCSV() const { return FJavaCSV; }
    void SetJavaCSV(bool Value) { FJavaCSV = Value; }
    bool QuoteAllCells() const { return FQuoteAllCells; }
    void SetQuoteAllCells(bool Value) { FQuoteAllCells = Value; }
    bool LoadFirstLine() const { return FLoadFirstLine; }
    void SetLoadFirstLine(bool Value) { FLoadFirstLine = Value; }
    bool OemConvert() const { return FOemConvert; }
    void SetOemConvert(bool Value) { FOemConvert = Value; }
    bool Multilinecells() const { return FMultilinecells; }
    void SetMultilinecells(bool Value) { FMultilinecells = Value; }

    TGridProgressEvent OnFileProgress;

    // ---- Mouse: press, move, release, double click and right button
    // (RezGrid_Mouse*.cpp)
    // Fixed cells are drawn pressed while the button is down on them.
    bool FixedAsButtons() const { return FFixedAsButtons; }
    void SetFixedAsButtons(bool Value) { FFixedAsButtons = Value; }
    // A "cw=" / "rh=" hint follows the sizing of columns and rows.
    bool HintShowSizing() const { return FHintShowSizing; }
    void SetHintShowSizing(bool Value) { FHintShowSizing = Value; }
    // While on, a left click on a cell goes to CellSelect.
    bool CellSelectMode() const { return FCellSelectMode; }
    // The rectangle that selecting everything is about to set.
    virtual void UpdateSelectionRect(TGridRect& R);
    // Opens the editor of a fixed cell when the owner allows it.
    void StartFixedEdit(int ACol, int ARow);
    // A click at (X, Y) inside the radio group of a cell (real column).
    void HandleRadioClick(int ACol, int ARow, int X, int Y);
    // The drag window of column and row moves; nullptr until the first move.
    TPopupButton* PopupButton() const { return FPopupButton; }
    TArrowWindow* MoveArrow(int Index) const { return FMoveArrows[static_cast<std::size_t>(Index)]; }
    const std::string& HoverAnchor() const { return FHoverAnchor; }

    TCanClickCellEvent OnCanClickCell;
    TClickCellEvent OnRightClickCell;
    TClickCellEvent OnDblClickCell;
    TAnchorClickEvent OnAnchorClick;
    TAnchorEvent OnAnchorEnter;
    TAnchorEvent OnAnchorExit;
    TControlClickEvent OnControlClick;
    TControlComboListEvent OnControlComboList;
    TControlEditDoneEvent OnControlEditDone;
    TNodeAllowEvent OnBeforeExpandNode;
    TNodeAllowEvent OnBeforeContractNode;
    TNodeEvent OnExpandNode;
    TNodeEvent OnContractNode;
    TFixedDropDownEvent OnFixedDropDownClick;
    TButtonClickEvent OnButtonClick;
    TCheckBoxClickEvent OnCheckBoxMouseUp;
    TRadioClickEvent OnRadioMouseUp;
    TRadioClickEvent OnRadioClick;
    TCanSortEvent OnCanSort;
    TClickSortEvent OnClickSort;
    TSelectionResizeEvent OnSelectionResize;
    TSelectionResizeEvent OnSelectionResized;
    TMoveAllowEvent OnColumnMove;
    TMoveAllowEvent OnRowMove;
    TMoveAllowEvent OnColumnMoving;
    TMoveAllowEvent OnRowMoving;
    TSizingEvent OnColumnSizing;
    TSizingEvent OnRowSizing;
    TOleDragEvent OnOleDrag;
    TOleDragStartEvent OnOleDragStart;
    TOleDragStopEvent OnOleDragStop;
    // Milliseconds the last sort from a header click took.
    unsigned SortTime() const { return FSortTime; }

protected:
    void WMLButtonDown(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    void WMLButtonDblClk(TMessage& Message);
    void WMRButtonDown(TMessage& Message);
    void WMRButtonUp(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The drags return DragCancelled or a result with Effect set.
    virtual int StartColDoDragDrop(int ACol, int AllowedEffects, int& Effect);
    // Cells: the dragged text in our own format, offered beside it.
    virtual int StartTextDoDragDrop(const std::string& Text, const std::string& CellText, int AllowedEffects,
                                    int& Effect, const std::string& Cells);
    // A form control of a markup cell edited in place (RezGrid_Controls.cpp):
    // R is the control's rectangle, ACol the display column.
    virtual void ControlEnter(const std::string& Markup, const std::string& CtrlType, const std::string& CtrlID,
                              const std::string& CtrlValue, const TRect& R, int ACol, int ARealCol, int ARow);
    // Writes the open control's value into the cell's markup and hides it.
    virtual void ControlExit(TObject* Sender);
    // False when an open fixed-cell edit may not end now.
    virtual bool StopFixedEdit();
    virtual void ShowFixedEdit(int ACol, int ARow, const TRect& R, const std::string& Text);

    bool FClickFlag = false;
    bool FFixedButtonDown = false;
    TRect FFixedButtonRect;
    TPoint FPressedCell{-1, -1};
    bool FDragPending = false;
    bool FDisjunctWasSelected = false;
    bool FDblClickSized = false;
    bool FSelectionResizing = false;
    bool FCaretPositioningClick = false;
    bool FFixedDropDownOpen = false;
    bool FMoveScrolledUp = false;
    int FHeaderClickIndex = -1;
    int FSelectAnchor = -1;
    int FMoveToCol = -1, FMoveToRow = -1;
    int FSizingFixedCol = -1, FSizingFixedRow = -1;
    int FColSizePos = 0, FRowSizePos = 0;
    int FPressTopRow = 0, FPressLeftCol = 0;
    TPoint FMouseDownPos, FMouseDownOffset, FSizingOffset;
    TGridRect FResizeSourceRect, FLastSelection, FPaintedSelection;
    std::string FHoverAnchor;
    TPopupButton* FPopupButton = nullptr;   // owned as a component
    unsigned FSortTime = 0;

private:
    // Parts of the handlers.
    bool MousePressResizer(int X, int Y, bool TestCorner, TMessage* Message);
    bool MousePressAnchor(int ACol, int RealCol, int ARow, int X, int Y);
    // The anchor, or the form control, of the cell's markup under the point.
    void MarkupHitTest(int ACol, int ARow, int X, int Y, std::string& Anchor, std::string& CtrlID,
                       std::string& CtrlType, std::string& CtrlValue, TRect& CtrlRect);
    void MouseReleaseSort(int ACol, int ARow, int X, int Y, TShiftState Shift, bool MoveEnded);
    void MouseMoveFeedback(int ACol, int ARow, int X, int Y);
    void MouseMoveAnchor(int ACol, int ARow, int X, int Y);
    void MouseSizingHint(int X, int Y);
    // False when the table was freed while the drag ran.
    bool MouseOleDrag(int ACol, int ARow, int X, int Y);
    // What a move out of the table clears, as it stands now.
    std::string OleDragState();
    TRect ResizerRect();
    void ShowDragWindow(const std::string& Caption, int W, int H);
    void HideMoveFeedback();
    bool EnhancedMoveRunning();
    bool FFixedAsButtons = false;
    bool FHintShowSizing = false;

public:

    // ---- Hooks: operations of later parts of the component, with the least
    // behaviour until those land (RezGrid_Hooks.cpp).
    // Display.
    virtual TSize GetCellTextSize(int ACol, int ARow, bool AWordWrap);
    virtual bool GetControlValue(const std::string& HTML, const std::string& ControlID, std::string& Value);
    virtual bool SetControlValue(std::string& HTML, const std::string& ControlID, const std::string& Value);
    virtual void SetStyle(int Style);   // a DIruDozaVodiv
    virtual void ThemeAdapt();
    virtual void UpdateColHeaders();
    // SearchFooter.Visible.
    virtual bool SearchFooterVisible();
    // A shown bar docks at the bottom again and repaints, its edit too.
    virtual void AlignSearchPanel();
    // The floating footer's panel goes back to the bottom.
    virtual void AlignFooterPanel();
    // Layers of a cell that later parts paint: the text (today one line in
    // the cell's alignment), the borders and the cell graphic.
    virtual void DrawCellText(TCanvas* Canvas, TRect R, TCellPaintInfo& Info);
    virtual void DrawCellBorders(TCanvas* Canvas, int ACol, int ARow, const TRect& R);
    virtual void DrawCellGraphic(TCanvas* Canvas, const TRect& R, const TCellPaintInfo& Info);
    // Parts of DrawCellGraphic (RezGrid_Graphics.cpp).
    void DrawCellButton(TCanvas* Canvas, const TRect& Cell, TRect Span, TCellGraphic& G, int ACol, int ARow);
    void DrawCellNode(TCanvas* Canvas, const TRect& Cell, const TCellPaintInfo& Info);
    void DrawRotatedText(TCanvas* Canvas, const TRect& Cell, const TCellPaintInfo& Info);
    // Cell text, wallpaper, borders and sort indicator (RezGrid_Text.cpp,
    // RezGrid_Decor.cpp). ACol is a displayed column unless said.
    bool EnhTextSize() const { return FEnhTextSize; }
    void SetEnhTextSize(bool Value) { FEnhTextSize = Value; }
    // Selected rich-text cells keep their own text colours.
    bool SelectionRTFKeep() const { return FSelectionRTFKeep; }
    void SetSelectionRTFKeep(bool Value) { FSelectionRTFKeep = Value; }
    // Real column: the cell's rich text drawn into R on any canvas.
    void RTFPaint(int ACol, int ARow, TCanvas* Canvas, const TRect& R);
    void DrawWallPaperFixed(const TRect& R);
    void DrawWallPaperTile(const TRect& R);
    void DrawCellWallPaperFixed(TCanvas* Canvas, const TRect& R);
    // Tiles that continue those of the neighbouring cells.
    void DrawCellWallPaperTile(TCanvas* Canvas, int ACol, int ARow, const TRect& R);
    void DrawCellBackGroundGradient(TCanvas* Canvas, const TRect& R);
    // Real column.
    void DrawSortIndicator(TCanvas* Canvas, int ACol, int X, int Y);
    TGridBorderPropEvent OnGetCellBorderProp;
    // Set while the footer panel paints cells on its own canvas: their
    // rectangles come already mirrored under right-to-left reading.
    bool FooterPainting() const { return FFooterPainting; }
    void SetFooterPainting(bool Value) { FFooterPainting = Value; }

protected:
    void SaveXLS(const std::string& FileName, const std::string& SheetName, bool NewWorkbook);
    void SaveToDOCInt(const std::string& FileName, const std::string& Bookmark, bool NewDocument, bool Append);
    bool HasSortIndicator(int ACol, int ARow);
    // The indicator at X, its height in R by the vertical alignment.
    void CellSortIndicator(TCanvas* Canvas, int ACol, int X, const TRect& R, TVAlignment VA);

public:
    // Editing.
    virtual void BalloonInit();
    virtual void BalloonDone();
    // Change notifications of the owned settings objects.
    virtual void BalloonChange(TObject* Sender);
    virtual void ModifiedChanged(TObject* Sender);
    // Applies the search footer's settings to its panel.
    virtual void SearchChanged(TObject* Sender);
    virtual void OnMouseActionsChanged(TObject* Sender);
    virtual void OnNavigationChanged(TObject* Sender);
    virtual void CellControlsUpdate();
    virtual TInplaceEdit* GetInplaceEditor();
    virtual void ShowInplaceEdit();
    virtual void HideInplaceEdit();
    // The text of the Unicode edit-button editor.
    virtual std::u16string GetUniEditBtnText();
    virtual void SetUniEditBtnText(const std::u16string& Value);
    virtual unsigned GetVersionNr();
    virtual void GridResize(TObject* Sender);
    virtual void InitOrigColSizes();
    // Features.
    // Lays out and (prPrint, prPreview) draws the pages of FPrintRect; the page count.
    int BuildPages(TCanvas* Canvas, TPrintMethod Method, int PageTotal, bool SelectedOnly);
    virtual void SaveColSizes();
    virtual void LoadColSizes();
    virtual void UpdateFooter();
    virtual void RegisterDropTarget();
    virtual void RevokeDropTarget();
    virtual void SetDropRTF(bool Value);

    // ---- Drag and drop onto the table and out of it (RezGrid_DragDrop.cpp).
    TOleDragDropEvent OnOleDrop;
    TOleDragOverEvent OnOleDragOver;
    TOleDropColEvent OnOleDropCol;
    TOleDropFileEvent OnOleDropFile;
    TOleDropURLEvent OnOleDropURL;
    TOleDroppedEvent OnOleDropped;
    // Kept alive by one reference of the table's own; registered while active.
    TGridDropTarget* FOleDropTarget = nullptr;
    bool FOleDropTargetActive = false;
    // The cells being dragged out of this table.
    TGridRect FOleDragRect{-1, -1, -1, -1};
    // While they are dragged out: OleDragState when the drag began (or when
    // a drop on this table itself moved them on).
    bool FOleDragging = false;
    std::string FOleDragState;
    // The drop target's accept flags from DragDropSettings.
    void CopyOleAcceptSettings();

    // ---- Scroll bars, proportional thumbs and scroll hints (RezGrid_Scroll.cpp).
    // The flat bars of the common controls, bound by name: a missing entry
    // point leaves the standard bars.
    void FlatInit();
    void FlatDone();
    void FlatSetScrollInfo(int Bar, SCROLLINFO& Info, bool Redraw);
    virtual void FlatSetScrollProp(int Index, int Value, bool Update);
    void FlatShowScrollBar(int Bar, bool Show);
    // The flat bars take the standard bars' range, page and position.
    void UpdateVScrollBar();
    void UpdateHScrollBar();
    // Style, colour and width to the flat bars; each shown while its rows
    // or columns do not fit.
    void FlatUpdate();
    TScrollStyle ScrollBars() const { return GetScrollBarsEx(); }
    void SetScrollBars(TScrollStyle Value) { SetScrollBarsEx(Value); }
    TScrollStyle GetScrollBarsEx() const { return FScrollBars; }
    // ScrollBars lets the table show Bar (SB_HORZ or SB_VERT).
    bool ScrollBarsInclude(int Bar) const;
    void SetScrollBarsEx(TScrollStyle Value);
    void SetScrollProportional(bool Value);
    // Thumbs sized by the visible share of the rows (columns) on the 0-127
    // position scale: range 0..nMax with a page of nMax - 126.
    virtual void UpdateVScroller();
    virtual void UpdateHScroller();
    void WMVScroll(TMessage& Message);
    void WMHScroll(TMessage& Message);
    bool ScrollHintShown() const { return FScrollHintShown; }
    // The window of the scroll hints, nullptr until the first one.
    THintWindow* ScrollHintWindow() const { return FScrollHintWindow.get(); }

    TScrollHintEvent OnScrollHint;

    // ---- Column stretching, size changes and drag auto-scroll (RezGrid_Sizing.cpp).
    // Column ACol (-1: the last) takes the room the others leave.
    virtual void StretchColumn(int ACol);
    void StretchRightColumn() { StretchColumn(ColCount() - 1); }
    // The column ColumnSize stretches: the one it names, or the last one for
    // -1 and for a column the table does not have (any more).
    int StretchedColumn() const;
    // OnUpdateColumnSize may change a width the mouse or the auto-sizing gave.
    virtual void UpdateColSize(int ACol, int& AWidth);
    virtual void UpdateAutoColSize(int ACol, int& AWidth);
    void WMSize(TMessage& Message);
    // A drag near the borders scrolls after InitialDelay, then every RepeatDelay.
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragTimerProc(TObject* Sender);
    // The auto-scroll timer while a drag stays inside a margin, else nullptr.
    TTimer* DragScrollTimer() const { return FDragScrollTimer.get(); }

    TEndColumnSizeEvent OnEndColumnSize;
    TEndRowSizeEvent OnEndRowSize;
    TUpdateColumnSizeEvent OnUpdateColumnSize;
    TDragScrollEvent OnDragScroll;

    // ---- Row nodes (RezGrid_Nodes.cpp). A node is the ctNode graphic of
    // its row's column-0 cell; a row's level is that cell's NodeLevel.
    // Operations marked real take rows counting the hidden ones; the others
    // take display rows. Contracted children are hidden rows.
    virtual void AddNode(int ARow, int Span);   // real
    void AddSummary(int ARow);                  // real
    void RemoveNode(int ARow);                  // real
    virtual void RemoveAllNodes();
    virtual bool IsNode(int ARow);
    virtual bool IsSummary(int ARow);
    bool GetNodeState(int ARow);   // true: contracted
    void SetNodeState(int ARow, bool Contracted);
    // The level of a node row, -1 for any other row.
    virtual int GetNodeLevel(int ARow);
    virtual int GetNodeSpan(int ARow);   // -1 for a row that is no node
    void SetNodeSpan(int ARow, int Span);
    void UpdateNodeSpan(int ARow, int Delta);
    virtual int GetSubNodeCount(int ARow);
    void UpdateSubNodeCount(int ARow, int Delta);
    // Tree line below the row: 0 node row, 1 last row of its run, 2 more below.
    int GetNodeSpanType(int ARow);
    // Whether client x of the row lies on the glyph of the row's level.
    bool InNodeRect(int ARow, int X);
    void ExpandNode(int ARow);      // real; contracts the others with ExpandOne
    void ExpandNodeInt(int ARow);   // real
    void ContractNode(int ARow);    // real
    virtual void ExpandAll();
    void ContractAll();
    // The node row heading the row, -1 for a top-level row.
    virtual int GetParentRow(int ARow);
    virtual void InsertNormalRow(int ARow);   // real
    virtual void RemoveNormalRow(int ARow);
    // Below 1 puts the new row under ARow; a node row always gets it under
    // itself, its texts moving down into it when Below is 0.
    virtual void InsertChildRow(int ARow, int Below);   // real
    virtual void RemoveChildRow(int ARow);              // real
    int NodeCount() const { return FNodeCount; }
    bool HasNodes() override { return FNodeCount > 0; }

    // ---- Sorting (RezGrid_Sort.cpp). Rows are ordered through an index of
    // row numbers and then moved once each; fixed rows and footers stay.
    void Sort(int ACol, TSortDirection Direction);
    void SortByColumn(int ACol);
    virtual void QSort();
    virtual void QSortIndexed();
    virtual void QSortGroup();
    virtual void QSortGroupIndexed();
    // Back to the order before the first sort (while the row count held).
    virtual void QUnSort();
    // Two cells of a real column, -1 / 0 / 1 in ascending sense.
    int Compare(int ACol, int ARow1, int ARow2, TSortDirection Direction);
    int CompareLine(int ACol, int ARow1, int ARow2);
    int CompareLineIndexed(int Index, int ARow1, int ARow2);
    // Swaps the rows when ARow1 belongs after ARow2 in the current direction.
    bool SortLine(int ACol, int ARow1, int ARow2);
    // Sort of the row range Low..High by a column or by SortIndexes.
    void QuickSortRows(int ACol, int Low, int High);
    void QuickSortRowsIndexed(int Index, int Low, int High);
    void QuickSort(int ACol, int Low, int High);
    void QuickSortIndexed(int Low, int High);
    // Rows Low..High back into SortXRef order.
    void QuickSortRowsRef(int ACol, int Low, int High);
    void InitSortXRef();
    TIntList* UnSortXRef() const { return FUnSortXRef.get(); }

    TCustomCompareEvent OnCustomCompare;
    TRawCompareEvent OnRawCompare;

    // ---- Grouping (RezGrid_Group.cpp)
    int GroupColumn() const { return FGroupColumn; }
    void SetGroupColumn(int Value);
    virtual void Group(int ACol);
    virtual void UnGroup();
    virtual void SubGroup(int ACol);
    virtual void SubUnGroup(int ACol);
    void GroupSum(int ACol) { GroupCalc(ACol, 1); }
    void GroupAvg(int ACol) { GroupCalc(ACol, 2); }
    void GroupMin(int ACol) { GroupCalc(ACol, 3); }
    void GroupMax(int ACol) { GroupCalc(ACol, 4); }
    void GroupCount(int ACol) { GroupCalc(ACol, 5); }
    void GroupCustomCalc(int ACol) { GroupCalc(ACol, 6); }
    // Kind 1 sum, 2 average, 3 minimum, 4 maximum, 5 count, 6 OnGroupCalc.
    void GroupCalc(int ACol, int Kind);

    // ---- Filtering (RezGrid_Filter.cpp). Rows are display rows.
    // Whether the row passes every condition of Filter, joined in list
    // order; OnCustomFilter has the last word.
    virtual bool MatchFilter(int ARow);
    // Hides the row when it does not pass.
    void FilterRow(int ARow);
    // Hides every normal row that does not pass, in one go.
    void ApplyFilter();
    // On: hides the rows that fail. Off: shows every hidden row again,
    // contracted node children included. Setting the current value again
    // does not filter anew.
    void SetFilterActive(bool Value);
    TCustomFilterEvent OnCustomFilter;
    // Percent of the normal rows tested, then once more when they are hidden.
    TGridProgressEvent OnFilterProgress;

    // ---- Find and search (RezGrid_Find.cpp)
    // The first cell after Start, in scan order, that matches Text; (-1, -1)
    // when none. Start (-1, -1) begins with the first cell of the scan.
    TPoint Find(TPoint Start, const std::string& Text, TFindParams Params);
    TPoint FindWide(TPoint Start, const std::u16string& Text, TFindParams Params);
    // Find from the start; FindNext goes on from the last cell found, and
    // after the last match gives (-1, -1) once before starting over.
    TPoint FindFirst(const std::string& Text, TFindParams Params);
    TPoint FindNext();
    // The cell last found, and the options and texts of the last Find
    // (the text upper-cased unless fnMatchCase; the wide text empty after
    // an 8-bit Find).
    TPoint FindPos() const { return FFindPos; }
    void SetFindPos(TPoint Value) { FFindPos = Value; }
    TFindParams FindParams() const { return FFindParams; }
    const std::string& FindText() const { return FFindText; }
    const std::u16string& FindWideText() const { return FFindWideText; }
    // One cell against the text and options of the last Find.
    bool MatchCell(int ACol, int ARow, bool Wide);
    // The first row from the first normal row on whose key-column text,
    // HTML stripped and upper-cased, starts with Prefix (given upper-cased);
    // -1 when none.
    int Search(const std::string& Prefix);
    // The column and row that fnFindInPresetCol and fnFindInPresetRow scan.
    int FFindPresetCol = 0;
    int FFindPresetRow = 0;

    // ---- Highlight, mark and cell checking (RezGrid_Markup.cpp). Matches of
    // a search text are wrapped in "<hi>" / "<e>" tags inside the cell
    // text. Single cells and columns take the column as stored; row and
    // grid ranges and rectangles take displayed columns, and those ranges
    // that say so reach the hidden columns too. Fixed: all rows and columns,
    // else the normal range.
    void MarkCells(const std::string& Text, const std::string& Tag, bool CaseSensitive, int FromCol, int FromRow,
                   int ToCol, int ToRow);
    void UnMarkCells(const std::string& Tag, int FromCol, int FromRow, int ToCol, int ToRow);
    std::string HilightText(bool CaseSensitive, const std::string& Text, const std::string& Search);
    std::string MarkText(bool CaseSensitive, const std::string& Text, const std::string& Search);
    std::string UnHilightText(const std::string& Text);
    std::string UnMarkText(const std::string& Text);
    void HilightInCell(bool CaseSensitive, int ACol, int ARow, const std::string& Search);
    void MarkInCell(bool CaseSensitive, int ACol, int ARow, const std::string& Search);
    void HilightInCol(bool DoFixed, bool CaseSensitive, int ACol, const std::string& Search);
    void MarkInCol(bool DoFixed, bool CaseSensitive, int ACol, const std::string& Search);
    void HilightInRow(bool DoFixed, bool CaseSensitive, int ARow, const std::string& Search);
    void MarkInRow(bool DoFixed, bool CaseSensitive, int ARow, const std::string& Search);
    void HilightInGrid(bool DoFixed, bool CaseSensitive, const std::string& Search);
    void MarkInGrid(bool DoFixed, bool CaseSensitive, const std::string& Search);
    void UnHilightInCell(int ACol, int ARow);
    void UnMarkInCell(int ACol, int ARow);
    void UnHilightInCol(bool DoFixed, int ACol);
    void UnMarkInCol(bool DoFixed, int ACol);
    void UnHilightInRow(bool DoFixed, int ARow);
    void UnMarkInRow(bool DoFixed, int ARow);
    void UnHilightInGrid(bool DoFixed);
    void UnMarkInGrid(bool DoFixed);

    // The checker that rewrites cell texts; borrowed, forgotten when freed.
    TRezUzevirOrazCheck* CellChecker() const { return FCellChecker; }
    void SetCellChecker(TRezUzevirOrazCheck* Value);
    // Runs the checker over the cells; true when no cell changed (and
    // without a checker).
    bool CheckCells(int FromCol, int FromRow, int ToCol, int ToRow);
    bool CheckCell(int ACol, int ARow);
    bool CheckCol(bool DoFixed, int ACol);
    bool CheckRow(bool DoFixed, int ARow);
    bool CheckGrid(bool DoFixed);

    // ---- Fill operations (RezGrid_Fill.cpp), row by row; each ends with
    // CellsLoaded. Fixed: all rows and columns, else the normal range.
    void TextFill(bool DoFixed, const std::string& Text);
    // Random integers 0 .. Max - 1; a Max below 1 raises EZozUruvIrado.
    void RandomFill(bool DoFixed, int Max);
    // "column:row" in each cell.
    void LinearFill(bool DoFixed);

    // ---- Clipboard (RezGrid_Clipboard.cpp). A copy's text is TAB between
    // cells and CR LF after every row; with Navigation's settings a copy
    // also offers the top-left cell's rich text and the cells with their
    // properties.
    void CopyToClipBoard();
    void CopySelectionToClipboard();
    // The whole table as HTML, also offered as text.
    void CopyToClipBoardAsHTML();
    void CutToClipboard();
    // One undo step when the table has an undo component.
    void CutSelectionToClipboard();
    void PasteFromClipboard();
    void PasteSelectionFromClipboard();
    // Widens the selection over the merged blocks at its corners.
    void CorrectSelection();
    // Fields of the widest line (x) and the rows PasteText writes less one
    // (y): every line, blank ones too, but the empty one after a closing
    // line break. Own:
    // the text is in our own format (CF_GRIDTEXT), else another program's.
    TPoint PasteSize(const std::string& Text, bool Own = false);
    // Text at a display cell; the number of fields read, written or not.
    int PasteText(int ACol, int ARow, const std::string& Text);
    // The same; Whole tells whether every field reached its cell.
    int PasteText(int ACol, int ARow, const std::string& Text, bool& Whole, bool Own = false);
    // The clipboard's best format at a display cell; the cells pasted.
    int PasteFunc(int ACol, int ARow);
    virtual void PasteInCell(int ACol, int ARow, const std::string& Value);
    // Hooks for descendants: nothing happens in the table.
    virtual void PasteStart() {}
    virtual void PasteDone() {}
    // Origin: the copied rectangle's first cell, (-1, -1) for cells another table copied.
    virtual void PasteNotify(const TPoint& Origin, const TGridRect& Rect, TClipOperation Operation) {
        (void)Origin, (void)Rect, (void)Operation;
    }
    virtual void CellSelect(int ACol, int ARow) { (void)ACol, (void)ARow; }
    virtual void SetCellSelectMode(bool Value) { FCellSelectMode = Value; }
    virtual bool DoAllowFmtPaste();
    TPoint ClipOrigin() const { return FClipOrigin; }
    TClipOperation LastClipOperation() const { return FLastClipOperation; }

    TBeforeCellPasteEvent OnClipboardBeforePasteCell;
    TBeforeCellPasteWideEvent OnClipboardBeforePasteWideCell;
    // Fired by the key handler before Ctrl+C, Ctrl+X and Ctrl+V reach the clipboard.
    TClipboardEvent OnClipboardCopy;
    TClipboardEvent OnClipboardCut;
    TClipboardEvent OnClipboardPaste;

protected:
    // Clipboard copies: the rectangle's text (SelectedOnly: only the rows or
    // columns of the disjunct selection), the rich text of one cell, the
    // rectangle in the cell stream.
    void CopyFunc(const TGridRect& Rect, bool SelectedOnly);
    // A cell as a field of the copy's text and of our own format.
    void ClipCellTexts(int RealCol, int ARow, std::string& Text, std::string& Own);
    void CopyRTFFunc(int ACol, int ARow);
    void CopyBinFunc(const TGridRect& Rect);
    // A paste of cells: the stream checked whole, then Sized(columns, rows,
    // id of the copying table) before the first cell lands; a whole table's
    // cells land at Point like any rectangle's, the table staying as it is.
    void LoadAtPointFromBinStreamSized(const TPoint& Point, TStream* Stream,
                                       const std::function<void(int, int, int)>& Sized);
    TPoint FClipOrigin{-1, -1};
    TClipOperation FLastClipOperation = coCopy;
    bool FPasteAll = false;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void Resize() override;
    // The class library has moved the widths and the current cell of display
    // columns; the store, the order list, the visibility table, hidden rows
    // and the sort follow with the real columns.
    void ColumnMoved(int FromIndex, int ToIndex) override;
    // ResetColumnOrder in one pass where the moves would make no difference
    // on the way; false when it must move column by column.
    bool PermuteToColumnOrder();
    // Heights and the current cell have moved; OnRowMoved fires once, last.
    // A row never moves onto a fixed last-row footer.
    void RowMoved(int FromIndex, int ToIndex) override;
    // A column or row was moved under EnhRowColMove; the button release
    // reads and clears it.
    bool FColRowMoved = false;
    bool FUndoingRowMove = false;
    // The last row is a fixed footer that no row may take the place of.
    bool OntoFooterRow(int ToIndex) const;
    // The class library hides the bar of a dimension that fits; a bar the
    // ScrollBarAlways setting keeps stays visible (disabled).
    void UpdateScrollRange() override;
    bool KeepScrollBar(int Bar) const override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;

    // Scrolling and sizing state.
    bool FFlatScrollInit = false;
    std::unique_ptr<THintWindow> FScrollHintWindow;
    bool FScrollHintShown = false;
    bool FInZoom = false;   // set while zooming
    bool FScrollersPending = false;   // thumbs asked for inside an update bracket
    TScrollStyle FScrollBars = ssBoth;
    bool FStretching = false;
    // Column widths changed; the mouse release reads and clears it.
    bool FColsResized = false;
    // A column width or row height was changed by the mouse.
    bool FColSized = false, FRowSized = false;
    int FSizingCol = -1, FSizingRow = -1;   // being sized, -1 = none
    int FSizingColWidth = 0, FSizingRowHeight = 0;   // their size when sizing started
    bool FInWMSize = false;
    // A non-default editor control and whether it is shown.
    TWinControl* FEditControl = nullptr;
    bool FEditControlShown = false;
    std::unique_ptr<TTimer> FDragScrollTimer;
    // Stopped by its own tick; freed at the next drag or with the table.
    std::unique_ptr<TTimer> FSpentDragScrollTimer;
    TDragScrollDirection FDragScrollDir;
    // The hint of a thumb: "Prefix" and the row or column while it is
    // dragged, beside the mouse; gone at the end of the scroll.
    void ScrollHint(int Code, const std::string& Prefix, int Mapped);

    void Paint() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    // Layers of DrawGridCell. The gradient look may take the drop-down
    // part off R's right.
    void DrawFixedGradient(TCanvas* C, int ACol, int ARow, TRect& R);
    void DrawListViewHeader(TCanvas* C, int ACol, int ARow, const TRect& R);
    // Fixed: the cell takes the look of the fixed cells.
    void DrawFixedEdges(TCanvas* C, int ACol, TRect R, bool Fixed);
    void DrawNodeLines(TCanvas* C, int ARow, const TRect& R);
    // State of the mouse and the editor that the painters read.
    bool FFixedCellDown = false;
    bool FFixedDropDownDown = false;
    int FHoverFixedCol = -1;
    int FHoverFixedRow = -1;
    int FListViewHoverCol = -1;
    int FListViewHoverRow = -1;
    // A mouse selection in disjunct mode is in progress.
    bool FMouseSelect = false;
    // Phase of blinking markup text, toggled by the grid timer: shown while on.
    bool FBlinkOn = true;
    // The grid timer (RezGrid_Timer.cpp): started with the window, every 500 ms.
    void WMTimer(TWMTimer& Message);
    std::uintptr_t FTimerID = 0;
    int FTimerTicks = 0;
    // Typed-ahead text of the incremental row search and the ticks since
    // its last character; four idle ticks forget it.
    std::string FSearchText;
    int FSearchIdleTicks = 0;
    bool FEnableBlink = false;
    HWND FToolTipHandle = nullptr;
    bool FEditCached = false;
    std::unique_ptr<TBitmap> FRowIndicator = std::make_unique<TBitmap>();
    // The look's fixed-cell gradients under the mouse and while pressed.
    TColor FLookGradHoverFrom = 0xFFF7E3, FLookGradHoverTo = 0xFFF7E3;
    TColor FLookGradHoverMirrorFrom = 0xFFEDBD, FLookGradHoverMirrorTo = 0xFBE7B7;
    TColor FLookGradHoverBorder = 0xE3C993;
    TColor FLookGradDownFrom = 0xF9E4BC, FLookGradDownTo = 0xF9E4BC;
    TColor FLookGradDownMirrorFrom = 0xF7D68D, FLookGradDownMirrorTo = 0xF5D18A;
    TColor FLookGradDownBorder = 0xAE904F;

    // Environment facts taken once by the constructor.
    bool FIsThemed = true;
    bool FIsVista = true;
    bool FIsComCtl6 = true;
    int FWheelScrollLines = 3;
    UINT FWheelMsg = 0;
    bool FLookup = false, FLookupCaseSensitive = false, FLookupHistory = false;

    int FUpdateCount = 0;

public:
    // ---- Window procedure, wheel, zoom and panning (RezGrid_WndProc.cpp)
    // Every shown column width and row height grows by Step pixels (shrinks
    // when negative); the steps taken add up within -10..10, a step past
    // that is ignored, and no size becomes 0 or less.
    void Zoom(int Step);
    int ZoomStep() const { return FZoomStep; }
    // A middle-button pan is running.
    bool Panning() const { return FPanning; }
    TPoint PanOrigin() const { return FPanOrigin; }
    // The panning marker at the pan origin, and the 32 x 32 square it took.
    void DrawIntelliFocusPoint();
    void EraseIntelliFocusPoint();
    // Rows one wheel notch moved the current row while MouseActions.WheelIncrement is set.
    virtual void DirectWheelChange(int Delta) { (void)Delta; }

protected:
    void WndProc(TMessage& Message) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    // Scrolling moves the fixed wallpaper's repaint, keeps the current row
    // clear of the search bar, closes an editor control (it would stay where
    // the cell was; the text editor moves along with its cell), then the
    // scroll bars, footer and cell controls follow.
    void TopLeftChanged() override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    // What the window's end stops: editor items, the drop target, the grid
    // timer and a running pan.
    void WMDestroy();
    // The wheel's own steps; false: the message goes on to the class library.
    bool MouseWheelStep(TMessage& Message);
    // The class library's notch down or up, as the wheel settings allow.
    bool WheelNotch(bool Down, TShiftState Shift, TPoint MousePos);
    // A click or Space on a cell of the disjunct selection: with Ctrl the
    // cell toggles in the list, else the list starts again from it.
    void DisjunctCellPick(int ACol, int ARow, bool Ctrl);
    void StartPanning(const TMessage& Message);
    void PanTick();
    void StopPanning();
    // The cells a fixed wallpaper covers; Left -1 without one.
    TGridRect WallpaperCells();
    TGridRect FWndProcSelection{-1, -1, -1, -1};   // the selection as a message arrived
    int FZoomStep = 0;
    bool FPanning = false;
    TPoint FPanOrigin{0, 0};
    std::uintptr_t FPanTimerID = 0;
    TCursor FPanSavedCursor = crDefault;
    bool FPanSavedShowHint = false;
    // The grid's own wheel steps took the notch; the class library's wheel
    // processing that follows must not move the row again.
    bool FWheelNotchTaken = false;
    int FWheelRest = 0;   // the part of a notch turned so far

    // ---- Window messages and the states they read (RezGrid_Display.cpp)
    void Dispatch(TMessage& Message) override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The editor link's window procedure: the editor wants tabs, arrows and
    // characters while goTabs is on.
    void SubclassProc(const TWndMethod& SavedProc, TMessage& Message);
    void WMChar(TMessage& Message);
    void WMImeStartComposition(TMessage& Message);
    void WMImeComposition(TMessage& Message);
    void WMImeEndComposition(TMessage& Message);
    bool WordCellKind(TEditorType& Kind);
    // The key map (RezGrid_Keys.cpp): the table's keys before, instead of
    // or around the class library's; key-up goes straight on.
    void WMKeyDown(TWMKey& Msg);
    void WMKeyUp(TWMKey& Msg);
    // Select-all's click on its last cell: selection only, no cell control,
    // anchor, node or editor acts.
    bool FSelectOnlyPress = false;
    void WMSetCursor(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    // Subsystem 7 hooks the messages call.
    virtual void InitValidate(int ACol, int ARow);
    virtual void ShowHintProc(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);
    virtual bool IsEditable(int ACol, int ARow);
    // Sizing lines follow the mouse drawn in XOR: twice at one place is none.
    void DrawSizingLine(int X);
    void DrawSizingLineR(int Y);
    int GetEditLimit() override { return FMaxEditLength; }
    int FPaintCount = 0;
    // The lock ended while the table was hidden: the repaint waits for Show.
    bool FRedrawPending = false;
    // 1 column selection, 2 row selection, 3 select all, 5 selection resizer.
    unsigned char FMouseCursorKind = 0;
    bool FCursorSet = false;
    bool FColSizeZone = false, FColSizeDown = false, FRowSizeZone = false, FRowSizeDown = false;
    bool FCellSelectMode = false;
    bool FSkipExit = false, FSkipEnter = false, FSkipSetFocus = false;
    bool FHTMLButtonDown = false;
    int FControlCol = -1, FControlRow = -1;
    std::string FControlID, FControlType;
    bool FControlEditing = false;
    wchar_t FEditStartChar = 0;
    bool FWordBegins = false;   // the editor opens for an input method's word
    TEditorType FEditorType = edNormal;
    TPoint FEditorTypeCell{-1, -1};   // the cell whose owner gave FEditorType
    std::vector<unsigned char> FRowSelect, FColSelect;
    bool FExcelStyleDecimalSeparator = false;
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
    // Rows ARow + ACount.. move up by ACount with their texts, records and,
    // with Heights, heights; the ACount rows that leave are emptied past the end.
    void ShiftRowsUp(int ARow, int ACount, bool Heights);
    // Splits the merged blocks with cells in rows (columns) First..Last that
    // reach before First or, with PastLast, past Last: rows or columns that
    // leave or arrive there would point their cells at a wrong base.
    void SplitBlocksCutByRows(int First, int Last, bool PastLast);
    void SplitBlocksCutByCols(int First, int Last, bool PastLast);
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
    bool FSelectionHidden = false;
    TGridRect FHiddenSelection;
    // Controls placed in cells keep their real column and row: rows and
    // columns that leave take their controls with them, the others follow
    // their cells. RealRows ascending.
    std::vector<int> RealRowsOf(int ARow, int ACount);
    void CellControlRowsRemoved(const std::vector<int>& RealRows);
    void CellControlRowsInserted(int RealRow, int ACount);
    void CellControlColsRemoved(int ACol, int ACount);
    void CellControlColsInserted(int ACol, int ACount);
    void ShowCellControlRows(const std::vector<int>& RealRows, bool Visible);
    // Index in the hidden-row list of the first item with Idx >= ARow.
    int HiddenRowPos(int ARow);
    TGridItem* HiddenItem(int Index) const;
    // Shows the hidden rows at positions First..Last of the hidden-row list.
    void ShowHiddenItems(int First, int Last);

private:
    friend class TFloatingFooter;
    friend class TGridDropTarget;
    friend class TGridDropSource;
    friend class TFooterPanel;
    friend class TControlLook;

    bool FSheetSwitching = false;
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
    TPictureContainer* FPictureContainer = nullptr;
    std::unique_ptr<THTMLPictureCache> FPictureCache;   // pictures of markup cells loaded by URL
    TPopupMenu* FFixedDropDownMenu = nullptr;
    // Notification: a freed picture container or fixed-cell menu is gone.
    void ForgetBorrowed(TComponent* AComponent);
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
    int FFormWidth = 0, FFormHeight = 0;   // the owner form's size when last seen
    TPoint FHintCell{-1, -1};   // the cell the hint was made for
    bool FHintShowCells = false, FHintShowLargeText = false, FHTMLHint = false, FSizeWithForm = false;
    // A cell's text as its hint shows it (RealCol a stored column).
    std::string HintCellText(int RealCol, int ARow);
    bool FInScrollRange = false;
    TPoint FTopLeft;

    std::unique_ptr<TFont> FActiveCellFont;
    std::unique_ptr<TFont> FFixedFont;
    std::unique_ptr<TStringList> FColumnHeaders;
    std::unique_ptr<TStringList> FRowHeaders;
    std::unique_ptr<TStringList> FLookupItems;
    std::unique_ptr<TIntList> FSortXRef, FSortList, FMergedColumns, FSelectedRowList;
    std::unique_ptr<TSelectedCellList> FSelectedCells;
    std::unique_ptr<TIntList> FModifiedRows, FOrigColSizes, FColumnOrder, FIgnoredColumns;
    std::unique_ptr<TSortIndexList> FSortIndexes;
    std::unique_ptr<TCollection> FHiddenRowList;
    std::vector<TGridChangeNotifier*> FNotifiers;   // borrowed

    TFooterPanel* FFooterPanel = nullptr;   // owned as a component
    // 0 below and 1 above the header for columns, 2 and 3 beside a row.
    std::array<TArrowWindow*, 4> FMoveArrows{};   // owned as components
    std::unique_ptr<TFloatingFooter> FFloatingFooter;
    std::unique_ptr<TSearchFooter> FSearchFooter;
    TSearchPanel* FSearchPanel = nullptr;   // owned as a component
    // The options the bar's edit, buttons and settings give a search.
    TFindParams SearchBarParams(bool Backward);
    // Find-next or find-previous from the last cell found.
    void SearchBarStep(bool Backward);
    // Moves the top row down when the current row would sit under the bar.
    void KeepRowAboveSearchBar();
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

private:
    // ---- Typed access, statistics and sizing
    // Whether the record keeps nothing but look values a new record would have.
    bool IsPlainRecord(const TCellProperties* P) const;
    void SetRowProp(int ARow, TColor Color, void (*Apply)(TCellProperties*, TColor));
    // The measuring canvas's font for a cell, as it is drawn.
    void SetMeasureFont(int ACol, int ARow);
    bool NumberAt(int ACol, int ARow, bool AllRows, double& Value);
    enum class TStatKind { Sum, Min, Max };
    double ColumnStat(int ACol, int FromRow, int ToRow, TStatKind Kind);
    double RowStat(int ARow, int FromCol, int ToCol, TStatKind Kind);
    std::string SelectedCellText(int ACol, int ARow);
    std::string SelectionText(const std::function<std::string(int, int)>& CellText);

    std::unique_ptr<TStringList> FComboItems = std::make_unique<TStringList>();
    int FComboSelection = -1;
    std::unique_ptr<TControlList> FCellControls = std::make_unique<TControlList>();
    int FCellControlCount = 0;
    bool FEditWithTags = false;
    bool FUseHTMLHints = false;
    TCursor FGridCursor = crDefault;
    // Sized by the column count of the last layout (plus the offset after the last column).
    std::vector<int> FPrintColWidths, FPrintColOffsets;
    TGridRect FPrintRect{};
    TRect FPreviewRect{};
    double FPrintScale = 1.0;
    int FPrintPageFrom = 1, FPrintPageTo = 1, FPrintPageCount = 0;
    // Dots per inch and mapping mode of the canvas being printed on.
    int FPrintDpi = 96;
    int FPrintMapMode = MM_TEXT;
    friend class TPrintPass;
    friend class TPrintMapping;
    void PrivatePrintRect(const TGridRect& Range, bool SelectedOnly);
    void PrivatePrintPreviewRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& Range, bool SelectedOnly);
    int FZoom = 0;   // font size step of the zoom
    int FSortRow = -1;
    int FSortSwapCount = 0;
    bool FCalcingFooter = false;
    bool FQuoteMultiLineCells = false;

private:
    // ---- Cell objects and owner events
    // The graphic of a check box by the row meaning of Get/SetCheckBoxState.
    TCellGraphic* CheckBoxGraphic(int ACol, int ARow);
    std::string CheckBoxText(int ACol, int ARow);
    void SetCheckBoxText(int ACol, int ARow, const std::string& Value);
    // A new graphic of Kind, set up by the family's Add operation.
    TCellGraphic* NewGraphic(int ACol, int ARow, TCellType Kind);
    // GetCellGraphic, but the cell's stored graphic (or nullptr) where
    // column 0 shows the row-selection view instead.
    TCellGraphic* OwnGraphic(int ACol, int ARow);
    TCellGraphic* NewProgress(int ACol, int ARow, TColor Color, TColor TextColor, TColor ColorTo,
                              TColor TextColorTo, int Min, int Max);

    // Shows the row-selection check box of column 0.
    std::unique_ptr<TCellGraphic> FSpareGraphic = std::make_unique<TCellGraphic>();
    bool FSaveDisplayText = true;
    bool FSaveHTMLTags = true;
    bool FSaveRichText = false;
    bool FEditAllowed = false;

private:
    // ---- Row nodes, sorting and grouping
    // The node graphic of a display row, or nullptr.
    TCellGraphic* NodeGraphic(int ARow) const;
    // Column-0 record of a real row, shown or hidden.
    TCellProperties* RowRecord(int ARow, bool Create);
    // Display row after a node's block (its span, or up to the next node).
    int NodeEnd(int ARow);
    // Moves rows Low..High so that position Low + i holds old row Order[i].
    void ApplyRowOrder(int Low, const std::vector<int>& Order);
    // Sorts Low..High by a column (Index < 0) or by SortIndexes from Index.
    void SortRange(int ACol, int Index, int Low, int High);
    void SortMain(bool Indexed);
    void SortGroupInt(bool Indexed);
    void InsertEmptyRows(const std::vector<int>& Positions);
    // SubGroup's walk: R where it ended, Header the last header, node or
    // summary row it met (-1: none).
    bool SubGroupInOnePass(int ACol, int& R, int& Header);
    void SubGroupRowByRow(int ACol, int& R, int& Header);
    void SubGroupNode(int Head, int Span, int ACol);
    void SubGroupColour(int Head, int HeaderCol);
    // Removes the given display rows (ascending) as RemoveRows (or, with
    // Child, RemoveChildRow) would one by one, moving every other row once.
    void RemoveRowsAt(const std::vector<int>& Rows, bool Child);

    int FNodeCount = 0;
    std::unique_ptr<TIntList> FUnSortXRef = std::make_unique<TIntList>(0, 0);
    std::string FGroupColHeader, FGroupColFooter;
    int FGroupColWidth = 0;

private:
    // ---- Text files
    // Real columns a CSV or fixed-width line holds, in order.
    std::vector<int> SavedColumns();
    std::string CSVField(std::string S, char Delim) const;
    static char DetectDelimiter(const std::string& Line1, const std::string& Line2);
    void AppendCSV(const std::string& FileName);
    void LoadCSVLine(const std::string& L, int ARow, int FirstCol);
    // LoadCSVLine for a line without quotes (but for empty fields "") or any
    // byte Marks gives 2; false for another.
    bool LoadPlainCSVLine(std::string_view L, int ARow, int FirstCol, const unsigned char* Marks);
    void LoadCSVField(int ACol, int ARow, std::string Field);
    // The HTML document; Charset names the file's encoding before the table.
    std::string BuildHTML(const std::string& Charset);
    // Utf8 marks the text with a byte-order mark instead of converting it to
    // CP932 (copies between tables); Where names the target in errors.
    void WriteStreamText(TStream* Stream, bool Utf8, const std::string& Where);
    void ReadStreamText(TStream* Stream, const std::string& Where);
    // Raises EZozUruvIrado while LoadFromFile runs (it lets messages run).
    void CheckNoFileLoad(const char* What) const;
    bool FFileLoading = false;
    // False once the table is being destroyed; a load that let messages run
    // holds a copy and stops without touching the table.
    std::shared_ptr<bool> FLifeToken = std::make_shared<bool>(true);
    int FGridID = 0;
    static void ReleaseGridID(int ID);

    char FDelimiter = 0;
    bool FJavaCSV = false;
    bool FQuoteAllCells = false;
    bool FLoadFirstLine = true;
    bool FOemConvert = false;
    bool FMultilinecells = false;
    bool FEnhTextSize = false;
    bool FSelectionRTFKeep = false;
    bool FFooterPainting = false;

public:
    // ---- Editing life cycle (RezGrid_Edit*.cpp)
    // The grid's editor controls; the owner fills and sizes them in
    // OnGetEditorType (the combo's Width, CB_SETDROPPEDWIDTH).
    TGridCombo* GridCombo() const { return FGridCombo; }
    TGridSpin* GridSpin() const { return FGridSpin; }
    TGridEditBtn* GridEditBtn() const { return FGridEditBtn; }
    TGridUnitEditBtn* GridUnitEditBtn() const { return FGridUnitEditBtn; }
    TGridCheckBox* GridCheckBox() const { return FGridCheckBox; }
    TGridButton* GridButton() const { return FGridButton; }
    TGridDatePicker* GridDatePicker() const { return FGridDatePicker; }
    TDarUdadAridIzuzuv* GetDateTimePicker() const { return FDateTimePicker; }
    TGridUniEdit* GridUniEdit() const { return FGridUniEdit; }
    TGridUniMemo* GridUniMemo() const { return FGridUniMemo; }
    TGridUniCombo* GridUniCombo() const { return FGridUniCombo; }
    TZazIdozIvid* RichEditor() const { return FRichEditor; }
    // The hidden rich edit that converts and measures rich-text cells.
    TZazIdozIvid* RichEdit() const { return FRichEdit; }
    // The editors of markup form controls and of fixed cells.
    TControlEdit* ControlEdit() const { return FControlEdit; }
    TControlCombo* ControlCombo() const { return FControlCombo; }
    TGridTransEdit* GridTransEdit() const { return FGridTransEdit; }
    // The markup control being edited (empty when none).
    const std::string& ControlType() const { return FControlType; }
    bool ControlEditing() const { return FControlEditing; }
    TWinControl* EditControl() const { return FEditControl; }
    bool EditControlShown() const { return FEditControlShown; }
    TEditorType EditorType() const { return FEditorType; }
    // The owner's editor for edCustom cells (borrowed; the table hears of its end).
    TEditLink* EditLink() const { return FEditLink; }
    void SetEditLink(TEditLink* Value);
    TGridUniEditBtn* GridUniEditBtn() const { return FGridUniEditBtn; }
    bool IsPassword(int ACol, int ARow);
    bool IsFixed(int ACol, int ARow) override;
    void Select() { SelectCell(Col(), Row()); }
    // F2 to the grid: the class library opens the editor.
    void ShowCellEdit();
    void HideCellEdit();
    void RestoreCache();
    virtual void DoneEditing(int ACol, int ARow);
    // Ends an edit from an editor's key handler; Tab and arrows then move as in the grid.
    virtual void DoneInplaceEdit(Word Key, TShiftState Shift);
    virtual std::string EllipsClick(const std::string& S);
    // Set by the mouse handling when a click fell on a cell's spin buttons.
    void SetSpinClicked(bool Up, bool Down) { FSpinUpClicked = Up; FSpinDownClicked = Down; }
    void SetInternalSelect(bool Value) { FInternalSelect = Value; }
    void SetAdvancing(bool Value) { FAdvancing = Value; }

    TNotifyEvent OnEditingDone;
    // The wide text a Unicode editor opens on, and the one it leaves.
    TEditWideTextEvent OnGetEditWideText;
    TEditWideTextEvent OnSetEditWideText;
    TGetEditorPropEvent OnGetEditorProp;
    TComboObjectChangeEvent OnComboObjectChange;
    TCustomStrToDateEvent OnCustomStrToDate;
    TCellBalloonEvent OnCellBalloon;
    TRowChangingEvent OnRowChanging;
    TColChangingEvent OnColChanging;
    TEllipsClickEvent OnEllipsClick;
    TSpinClickEvent OnSpinClick;
    TFloatSpinClickEvent OnFloatSpinClick;
    TDateTimeSpinClickEvent OnDateSpinClick;
    TDateTimeSpinClickEvent OnTimeSpinClick;

    // ---- Validation and advance (RezGrid_Validate.cpp)
    // Offers the armed cell's new value to the owner; true when accepted. A
    // refusal puts the old text (or the owner's replacement) back and reopens
    // the editor on that cell.
    virtual bool ValidateCell(const std::string& Value);
    virtual bool ValidateCellWide(const std::u16string& Value);
    // While the owner validates the cell (ACol a data column): true, and
    // Text the cell held before the edit.
    bool TextBeforeEdit(int ACol, int ARow, std::string& Text) const;
    // The footer of column ACol follows a changed cell (ARow is not used).
    virtual void UpdateCell(int ACol, int ARow);
    // From (ACol, ARow), display column, to the next editable cell in the
    // advance direction (Forward) or back; read-only cells are skipped.
    virtual void AdvanceEdit(int ACol, int ARow, bool Always, bool FromEditor, bool Forward, bool Repeated,
                             bool ShowEditor);
    // Into the form control after ControlID in the markup of (ACol, ARow);
    // after the last one the focus goes back to the grid.
    virtual void AdvanceHTMLEdit(int ACol, int ARow, const std::string& ControlID);
    // An unchanged value is offered to OnCellValidate too.
    bool ValidateAlways() const { return FValidateAlways; }
    void SetValidateAlways(bool Value) { FValidateAlways = Value; }
    // Some validation saw a value differ from the cell's old text.
    bool CellsModified() const { return FCellsModified; }
    void SetCellsModified(bool Value) { FCellsModified = Value; }
    // The text the incremental row lookup has typed so far.
    const std::string& SearchText() const { return FSearchText; }

    // ---- The in-place text editor (GridEditors_Text.cpp)
    // The editor's key hooks: every key-down message and key it receives;
    // the table's own do nothing.
    virtual void Edit_WMKeyDown(TWMKey& Msg);
    virtual void EditKeyDown(Word& Key, TShiftState Shift);
    // ---- Tab advance (RezGrid_Tab.cpp)
    // One Tab (goBack false) or Shift+Tab step from the current cell to the
    // next cell that can be edited; a grid without one keeps its current cell.
    virtual void TabEdit(bool goBack);
    // Where Tab goes after the last cell: the first data row.
    virtual void TabToNextRowAtEnd();

    TCellValidateWideEvent OnCellValidateWide;
    TAutoAdvanceEvent OnAutoAdvance;
    TAutoAddRowEvent OnAutoAddRow;
    TAutoInsertColEvent OnAutoInsertCol;

protected:
    bool CanEditShow() override;
    bool SelectCell(int ACol, int ARow) override;
    void Click() override;
    virtual void ShowEditControl(int ACol, int ARow);
    virtual void HideEditControl(int ACol, int ARow);
    // ACol is a stored column.
    virtual void UpdateEditingCell(int ACol, int ARow, const std::string& Value);
    void WMNotify(TMessage& Message);
    // The grid's WM_COMMAND; true when the message is finished.
    bool EditCommand(TMessage& Message);
    void EditDoneMessage(TMessage& Message);
    void CreateEditControls();
    // The in-place editors draw their buttons themed exactly when the table does.
    void ThemeEditors();
    // Escape restores the cell, Enter advances, typing looks a row up
    // (AutoGotoWhenSorted); then the class library's handling.
    void KeyPress(wchar_t& Key) override;
    TInplaceEdit* CreateEditor() override;
    friend class TVirIvidaziDuzi;
    // The text editor's changes are not told to OnEditChange.
    bool FSuppressEditChange = false;
    // The focus coming back from the grid's own editor is no entry of the
    // grid: leaving the editor must not select and validate anew.
    void HideEditor() override;
    // Validation's state: the armed cell (display column, row), its text
    // then, and the value last offered and finally validated.
    int FValidateCol = 0, FValidateRow = 0;
    std::string FValidateOldText, FValidateNewText;
    // The cell being validated, data column, and its text before the edit.
    struct TBeforeEdit {
        int Col = -1, Row = -1;
        std::string Text;
    } FBeforeEdit;
    std::u16string FValidateOldWideText;
    bool FValidateSavedFlag = true;
    bool FValidateAlways = false;
    bool FCellsModified = false;
    // Where the advance under way began.
    int FAdvanceFromCol = 0, FAdvanceFromRow = 0;
    // The row's modified mark and FCellsModified when the stored text is
    // not the old one.
    void MarkValidatedRow(int ARow, const std::string& Old, const std::string& Stored);
    // Back on the refused cell with its editor open, ready to validate again.
    void ReopenRefused(int ARow, bool Replaced);
    // One cell on from (ACol, ARow), appending a row or column at the end
    // when allowed; false when the advance stops there.
    bool AdvanceStep(int& ACol, int& ARow, bool Forward);
    // With disjunct row selection, the current row alone selected.
    void RenewRowSelect();
    // Nothing happens on these; hooks for descendants.
    virtual void UpdateOnSelection(const TGridRect&) {}

    TGridCombo* FGridCombo = nullptr;   // the editor controls are owned by the grid as components
    TGridSpin* FGridSpin = nullptr;
    TGridEditBtn* FGridEditBtn = nullptr;
    TGridUnitEditBtn* FGridUnitEditBtn = nullptr;
    TGridCheckBox* FGridCheckBox = nullptr;
    TGridButton* FGridButton = nullptr;
    TGridDatePicker* FGridDatePicker = nullptr;
    TDarUdadAridIzuzuv* FDateTimePicker = nullptr;
    TGridUniEdit* FGridUniEdit = nullptr;
    TGridUniMemo* FGridUniMemo = nullptr;
    TGridUniCombo* FGridUniCombo = nullptr;
    TZazIdozIvid* FRichEditor = nullptr;
    TZazIdozIvid* FRichEdit = nullptr;
    TControlEdit* FControlEdit = nullptr;
    TControlCombo* FControlCombo = nullptr;
    TGridTransEdit* FGridTransEdit = nullptr;
    TGridUniEditBtn* FGridUniEditBtn = nullptr;
    TEditLink* FEditLink = nullptr;
    friend class TEditLink;
    template <class TComboBase>
    friend class TGridComboEditor;
    friend class TGridEditBtn;
    friend class TGridUnitEditBtn;
    friend class TGridSpin;
    friend class TGridCheckBox;
    friend class TGridButton;
    friend class TZazIdozIvid;
    friend class TControlEdit;
    friend class TControlCombo;
    friend class TGridTransEdit;
    friend bool MarkupControlKeyPress(TRezUzevirOraz* G, wchar_t& Key, const std::function<void()>& RunExit);
    // The edit link's opening over the cell R (display column) and its close.
    void ShowLinkEditor(int ACol, int ARow, const TRect& R, TColor CellColor, TFont* CellFont, const std::string& S);
    void OpenLinkEditor(TEditLink* L, int ARow, int RC, const TRect& R, TColor CellColor, TFont* CellFont,
                        const std::string& S);
    void HideLinkEditor(int ACol, int ARow);
    bool FEditStarted = false;
    // A validation runs: no editor opens meanwhile.
    bool FValidating = false;
    bool FEditControlOpened = false;
    bool FDoneEditingPending = false;
    // The editors' text changes are written to the cell while it is on.
    bool FChangeForwarding = false;
    // Set while the inherited mouse-down runs for a click on the current cell.
    bool FMouseDownOnCurrent = false;
    bool FInDoneInplaceEdit = false;
    bool FInternalSelect = false;
    bool FAdvancing = false;
    bool FSpinUpClicked = false, FSpinDownClicked = false;
    // One step of TabEdit: stop, check the cell reached, or step again.
    enum class TTabStepEnd { Stop, Check, Again };
    TTabStepEnd TabStep(bool goBack);
    // Editable for Tab: by IsEditable with goEditing, else any cell not fixed.
    bool TabCellEditable(int ACol, int ARow);
    // The first (or last) column of ARow Tab may stop on; -1 when none.
    int TabEditableCol(int ARow, bool First);
    void TabPostToParent();
    std::string FRestoreText;
    std::string FSelectedCellText;
    TPoint FBalloonCell{-1, -1};
    std::string FBalloonText, FBalloonTitle;   // outlive the tooltip's request

private:
    // ---- Filtering, find, highlight and check
    // Display columns From..To, or with Hidden every real column from From
    // to To + the hidden ones, as the real columns they address.
    std::vector<int> RangeColumns(int From, int To, bool Hidden);
    // The normal (or with DoFixed every) range of displayed columns and rows.
    TGridRect WholeRange(bool DoFixed);
    // Rewrites the cells of the real columns Cols in rows FromRow..ToRow.
    void RewriteCells(const std::vector<int>& Cols, int FromRow, int ToRow,
                      const std::function<std::string(const std::string&)>& Rewrite);
    TPoint FindInt(TPoint Start, bool Wide, TFindParams Params);
    void ExpandNodeHolding(int ARow);   // real
    // The text MatchCell tests, as the options of the last Find read it.
    std::string FindCellText(int ACol, int ARow, bool& Exists);

    int FFilterFixedRows = 1;
    TPoint FFindPos{-1, -1};
    TFindParams FFindParams;
    std::string FFindText;
    std::u16string FFindWideText;
    TRezUzevirOrazCheck* FCellChecker = nullptr;
};
