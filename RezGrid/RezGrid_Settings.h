// The table's persistent settings objects: each groups a family of options
// that a form description streams by name (SortSettings.Column, ...). The
// table creates all of them and frees them; a second table's settings are
// copied with Assign, never shared.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "Graphics.h"
#include "Printers.h"

class TRezUzevirOraz;
class TIntList;

// A plain published value: getter, setter and the field in FV.
#define RZ_VALUE(Type, Name)                              \
    Type Name() const { return FV.Name; }                 \
    void Set##Name(const Type& Value) { FV.Name = Value; }

// A published value whose setter is written by hand.
#define RZ_GETTER(Type, Name) \
    Type Name() const { return FV.Name; }

// ---- Enumerations of the settings ------------------------------------------------

// New kinds go at the end: settings keep a kind as its number.
enum TNodeType { cnFlat, cnGlyph, cnXP, cnLeaf, cn3D };
enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };
enum TWheelAction { waMoveSelection, waScroll };
enum TColumnSizeLocation { clRegistry, clIniFile };
enum TAdvanceDirection { adLeftRight, adTopBottom };
enum TInsertPosition { pInsertBefore, pInsertAfter };
enum THomeEndAction { heFirstLastColumn, heFirstLastRow };
enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
enum TPrintBorders {
    pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical,
    pbAroundHorizontal, pbCustom
};
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };
enum TFilterCells { fcVirtual, fcNormal, fcStripHTML, fcCalculated };
enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };
enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
enum TBackGroundCells { bcNormal, bcFixed, bcAll };
enum TSortBlankPosition { blFirst, blLast };
enum TSortDirection { sdAscending, sdDescending };
// The look of cell controls. (The class library's TControlStyle is a
// different type, so this one carries the settings class's name.)
enum TControlLookStyle { csClassic, csFlat, csWinXP, csBorland, csDUZ, csGlyph, csTheme };
enum TProgressStyle { psClassic, psXP };

// ---- TCellNode --------------------------------------------------------------------

class TCellNode : public TPersistent {
public:
    explicit TCellNode(TRezUzevirOraz* AOwner);
    ~TCellNode() override;
    void Assign(TPersistent* Source) override;

    RZ_VALUE(TColor, Color)
    RZ_VALUE(bool, ExpandOne)
    RZ_GETTER(TNodeType, NodeType)
    void SetNodeType(TNodeType Value);
    RZ_VALUE(TColor, NodeColor)
    RZ_GETTER(int, NodeIndent)
    void SetNodeIndent(int Value);
    TBitmap* ExpandGlyph() const { return FExpandGlyph.get(); }
    void SetExpandGlyph(const TBitmap* Value);
    TBitmap* ContractGlyph() const { return FContractGlyph.get(); }
    void SetContractGlyph(const TBitmap* Value);
    RZ_GETTER(bool, ShowTree)
    void SetShowTree(bool Value);
    RZ_GETTER(bool, ShowTreeFull)
    void SetShowTreeFull(bool Value);
    RZ_GETTER(TColor, TreeColor)
    void SetTreeColor(TColor Value);

private:
    struct {
        TColor Color = clSilver;
        bool ExpandOne = false;
        TNodeType NodeType = cnXP;
        TColor NodeColor = clBlack;
        int NodeIndent = 12;
        bool ShowTree = true;
        bool ShowTreeFull = true;
        TColor TreeColor = clGray;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
    std::unique_ptr<TBitmap> FExpandGlyph;
    std::unique_ptr<TBitmap> FContractGlyph;
};

// ---- TSizeWhileTyping ---------------------------------------------------------------

class TSizeWhileTyping : public TPersistent {
public:
    void Assign(TPersistent* Source) override;
    RZ_VALUE(bool, Height)
    RZ_VALUE(bool, Width)

private:
    struct {
        bool Height = false;
        bool Width = false;
    } FV;
};

// ---- TMouseActions --------------------------------------------------------------------

class TMouseActions : public TPersistent {
public:
    explicit TMouseActions(TRezUzevirOraz* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, AllColumnSize)
    RZ_VALUE(bool, AllRowSize)
    RZ_VALUE(bool, AllSelect)
    RZ_VALUE(bool, AutoSizeColOnDblClick)
    RZ_VALUE(bool, CaretPositioning)
    RZ_VALUE(bool, CheckAllCheck)
    RZ_VALUE(bool, ColSelect)
    RZ_VALUE(bool, DirectComboClose)
    RZ_VALUE(bool, DirectComboDrop)
    RZ_VALUE(bool, DirectDateClose)
    RZ_VALUE(bool, DirectDateDrop)
    RZ_VALUE(bool, DirectEdit)
    RZ_GETTER(bool, DisjunctRowSelect)
    void SetDisjunctRowSelect(bool Value);
    RZ_GETTER(bool, DisjunctColSelect)
    void SetDisjunctColSelect(bool Value);
    RZ_GETTER(bool, DisjunctCellSelect)
    void SetDisjunctCellSelect(bool Value);
    RZ_GETTER(bool, EditOnDblClickOnly)
    void SetEditOnDblClickOnly(bool Value);
    RZ_VALUE(TGridFixedCellEdit, FixedRowsEdit)
    RZ_VALUE(TGridFixedCellEdit, FixedColsEdit)
    RZ_GETTER(bool, HotmailRowSelect)
    void SetHotmailRowSelect(bool Value);
    RZ_VALUE(bool, MoveRowOnNodeClick)
    RZ_VALUE(bool, NoAutoRangeScroll)
    RZ_VALUE(bool, NodeAllExpandContract)
    RZ_VALUE(bool, NoScrollOnPartialRow)
    RZ_VALUE(bool, PreciseCheckBoxCheck)
    RZ_VALUE(bool, RangeSelectAndEdit)
    RZ_VALUE(bool, RowSelect)
    RZ_VALUE(bool, RowSelectPersistent)
    RZ_VALUE(bool, SelectOnRightClick)
    RZ_VALUE(bool, SizeFixedCol)
    RZ_VALUE(bool, SizeFixedRow)
    RZ_VALUE(int, WheelIncrement)
    RZ_GETTER(TWheelAction, WheelAction)
    void SetWheelAction(TWheelAction Value);

    TNotifyEvent OnChange;

private:
    bool Designing() const;

    struct {
        bool AllColumnSize = false, AllRowSize = false, AllSelect = false;
        bool AutoSizeColOnDblClick = true;
        bool CaretPositioning = false, CheckAllCheck = false, ColSelect = false;
        bool DirectComboClose = false, DirectComboDrop = false, DirectDateClose = false;
        bool DirectDateDrop = false, DirectEdit = false;
        bool DisjunctRowSelect = false, DisjunctColSelect = false, DisjunctCellSelect = false;
        bool EditOnDblClickOnly = false;
        TGridFixedCellEdit FixedRowsEdit = fceNone, FixedColsEdit = fceNone;
        bool HotmailRowSelect = false, MoveRowOnNodeClick = false, NoAutoRangeScroll = false;
        bool NodeAllExpandContract = false, NoScrollOnPartialRow = false;
        bool PreciseCheckBoxCheck = false, RangeSelectAndEdit = false, RowSelect = false;
        bool RowSelectPersistent = false, SelectOnRightClick = false;
        bool SizeFixedCol = false, SizeFixedRow = false;
        int WheelIncrement = 0;
        TWheelAction WheelAction = waMoveSelection;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
};

// ---- TColumnSize ------------------------------------------------------------------------

class TColumnSize : public TPersistent {
public:
    explicit TColumnSize(TRezUzevirOraz* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, Save)
    RZ_VALUE(std::string, Key)
    RZ_VALUE(std::string, Section)
    RZ_GETTER(bool, Stretch)
    void SetStretch(bool Value);
    // -1 stands for the last column.
    RZ_VALUE(int, StretchColumn)
    RZ_VALUE(bool, SynchWithGrid)
    RZ_VALUE(TColumnSizeLocation, Location)

private:
    struct {
        bool Save = false;
        std::string Key;
        std::string Section;
        bool Stretch = false;
        int StretchColumn = -1;
        bool SynchWithGrid = false;
        TColumnSizeLocation Location = clRegistry;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
};

// ---- TNavigation ------------------------------------------------------------------------------

class TNavigation : public TPersistent {
public:
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, AllowInsertRow)
    RZ_VALUE(bool, AllowDeleteRow)
    RZ_VALUE(bool, AlwaysEdit)
    RZ_VALUE(bool, AdvanceOnEnter)
    RZ_VALUE(bool, AdvanceInsert)
    RZ_VALUE(bool, AutoGotoWhenSorted)
    RZ_VALUE(bool, AutoGotoIncremental)
    RZ_VALUE(bool, AutoComboDropSize)
    RZ_GETTER(TAdvanceDirection, AdvanceDirection)
    void SetAdvanceDirection(TAdvanceDirection Value);
    RZ_VALUE(bool, AllowClipboardShortCuts)
    RZ_VALUE(bool, AllowCtrlEnter)
    RZ_VALUE(bool, AllowSmartClipboard)
    RZ_VALUE(bool, AllowRTFClipboard)
    RZ_VALUE(bool, AllowFmtClipboard)
    RZ_VALUE(bool, AllowClipboardAlways)
    RZ_VALUE(bool, AllowClipboardRowGrow)
    RZ_VALUE(bool, AllowClipboardColGrow)
    RZ_VALUE(bool, AdvanceAuto)
    RZ_VALUE(bool, AppendOnArrowDown)
    RZ_VALUE(bool, EditSelectAll)
    RZ_VALUE(TInsertPosition, InsertPosition)
    RZ_VALUE(bool, CursorWalkEditor)
    RZ_VALUE(bool, CursorWalkAlwaysEdit)
    RZ_VALUE(bool, MoveRowOnSort)
    RZ_VALUE(bool, MoveScrollOnly)
    RZ_VALUE(bool, ImproveMaskSel)
    RZ_VALUE(bool, LeftRightRowSelect)
    RZ_VALUE(bool, CopyHTMLTagsToClipboard)
    RZ_VALUE(bool, KeepHorizScroll)
    RZ_VALUE(bool, LineFeedOnEnter)
    RZ_VALUE(THomeEndAction, HomeEndKey)
    RZ_VALUE(bool, SkipFixedCells)
    RZ_VALUE(bool, TabToNextAtEnd)
    RZ_VALUE(TAdvanceDirection, TabAdvanceDirection)

    TNotifyEvent OnChange;

private:
    struct {
        bool AllowInsertRow = false, AllowDeleteRow = false, AlwaysEdit = false;
        bool AdvanceOnEnter = false, AdvanceInsert = false, AutoGotoWhenSorted = false;
        bool AutoGotoIncremental = false, AutoComboDropSize = false;
        TAdvanceDirection AdvanceDirection = adLeftRight;
        bool AllowClipboardShortCuts = false;
        bool AllowCtrlEnter = true;
        bool AllowSmartClipboard = false, AllowRTFClipboard = false, AllowFmtClipboard = false;
        bool AllowClipboardAlways = false;
        bool AllowClipboardRowGrow = true, AllowClipboardColGrow = true;
        bool AdvanceAuto = false, AppendOnArrowDown = false;
        bool EditSelectAll = true;
        TInsertPosition InsertPosition = pInsertBefore;
        bool CursorWalkEditor = false;
        bool CursorWalkAlwaysEdit = true;
        bool MoveRowOnSort = false, MoveScrollOnly = false, ImproveMaskSel = false;
        bool LeftRightRowSelect = true;
        bool CopyHTMLTagsToClipboard = true;
        bool KeepHorizScroll = false, LineFeedOnEnter = false;
        THomeEndAction HomeEndKey = heFirstLastColumn;
        bool SkipFixedCells = true;
        bool TabToNextAtEnd = false;
        TAdvanceDirection TabAdvanceDirection = adLeftRight;
    } FV;
};

// ---- THTMLSettings ---------------------------------------------------------------------------

class THTMLSettings : public TPersistent {
public:
    THTMLSettings();
    ~THTMLSettings() override;
    void Assign(TPersistent* Source) override;

    RZ_VALUE(int, BorderSize)
    RZ_VALUE(int, CellSpacing)
    RZ_VALUE(int, CellPadding)
    RZ_VALUE(bool, SaveColor)
    RZ_VALUE(bool, SaveFonts)
    RZ_VALUE(std::string, FooterFile)
    RZ_VALUE(std::string, HeaderFile)
    RZ_VALUE(std::string, TableStyle)
    RZ_VALUE(std::string, PrefixTag)
    RZ_VALUE(std::string, SuffixTag)
    RZ_VALUE(int, Width)
    RZ_VALUE(bool, XHTML)
    RZ_VALUE(bool, ConvertSpecialChars)
    RZ_VALUE(bool, AutoPreview)
    RZ_VALUE(bool, NonBreakingText)
    // Column widths of the export; owned.
    TIntList* ColWidths() const { return FColWidths.get(); }

private:
    struct {
        int BorderSize = 1;
        int CellSpacing = 0;
        int CellPadding = 0;
        bool SaveColor = true;
        bool SaveFonts = true;
        std::string FooterFile, HeaderFile, TableStyle, PrefixTag, SuffixTag;
        int Width = 100;
        bool XHTML = false;
        bool ConvertSpecialChars = false, AutoPreview = false, NonBreakingText = false;
    } FV;
    std::unique_ptr<TIntList> FColWidths;
};

// ---- TPrintSettings ----------------------------------------------------------------------------

class TPrintSettings : public TPersistent {
public:
    explicit TPrintSettings(TRezUzevirOraz* AOwner);
    ~TPrintSettings() override;
    void Assign(TPersistent* Source) override;

    RZ_VALUE(int, FooterSize)
    RZ_VALUE(int, HeaderSize)
    RZ_VALUE(TPrintPosition, Time)
    RZ_VALUE(TPrintPosition, Date)
    RZ_VALUE(TPrintPosition, PageNr)
    RZ_VALUE(TPrintPosition, Title)
    RZ_VALUE(std::string, DateFormat)
    RZ_VALUE(std::string, TitleText)
    TStringList* TitleLines() const { return FTitleLines.get(); }
    void SetTitleLines(TStrings* Value);
    // The font setters copy; the objects stay the settings' own.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    TFont* FixedFont() const { return FFixedFont.get(); }
    void SetFixedFont(const TFont* Value);
    TFont* HeaderFont() const { return FHeaderFont.get(); }
    void SetHeaderFont(const TFont* Value);
    TFont* FooterFont() const { return FFooterFont.get(); }
    void SetFooterFont(const TFont* Value);
    RZ_VALUE(TPrintBorders, Borders)
    RZ_VALUE(TPenStyle, BorderStyle)
    RZ_VALUE(bool, Centered)
    RZ_VALUE(bool, RepeatFixedRows)
    RZ_VALUE(bool, RepeatFixedCols)
    RZ_VALUE(int, LeftSize)
    RZ_VALUE(int, RightSize)
    RZ_VALUE(int, ColumnSpacing)
    RZ_VALUE(int, RowSpacing)
    RZ_VALUE(int, TitleSpacing)
    RZ_VALUE(TPrinterOrientation, Orientation)
    RZ_VALUE(std::string, PagePrefix)
    RZ_VALUE(std::string, PageSuffix)
    RZ_VALUE(int, PageNumberOffset)
    RZ_VALUE(int, MaxPagesOffset)
    RZ_VALUE(int, FixedWidth)
    RZ_VALUE(int, FixedHeight)
    RZ_VALUE(bool, UseFixedHeight)
    RZ_VALUE(bool, UseFixedWidth)
    RZ_VALUE(TFitToPage, FitToPage)
    RZ_VALUE(std::string, JobName)
    RZ_VALUE(std::string, PageNumSep)
    RZ_VALUE(bool, NoAutoSize)
    RZ_VALUE(bool, NoAutoSizeRow)
    RZ_VALUE(bool, PrintGraphics)
    RZ_VALUE(bool, UseDisplayFont)
    RZ_VALUE(bool, UseDefaultOrientation)

private:
    struct {
        int FooterSize = 0, HeaderSize = 0;
        TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
        std::string DateFormat = "dd/mm/yyyy";
        std::string TitleText;
        TPrintBorders Borders = pbSingle;
        TPenStyle BorderStyle = psSolid;
        bool Centered = true;
        bool RepeatFixedRows = false, RepeatFixedCols = false;
        int LeftSize = 0, RightSize = 0, ColumnSpacing = 0, RowSpacing = 0, TitleSpacing = 0;
        TPrinterOrientation Orientation = poPortrait;
        std::string PagePrefix, PageSuffix;
        int PageNumberOffset = 0, MaxPagesOffset = 0, FixedWidth = 0, FixedHeight = 0;
        bool UseFixedHeight = false, UseFixedWidth = false;
        TFitToPage FitToPage = fpNever;
        std::string JobName;
        std::string PageNumSep = "/";
        bool NoAutoSize = false, NoAutoSizeRow = false, PrintGraphics = false;
        bool UseDisplayFont = true;
        bool UseDefaultOrientation = false;
    } FV;
    [[maybe_unused]] TRezUzevirOraz* FOwner;   // borrowed; printing itself is the print dialog's
    std::unique_ptr<TStringList> FTitleLines;
    std::unique_ptr<TFont> FFont, FFixedFont, FHeaderFont, FFooterFont;
};

// ---- TFilter / TFilterData ------------------------------------------------------------------------

class TFilterData : public TCollectionItem {
public:
    explicit TFilterData(TCollection* Collection) : TCollectionItem(Collection) {}
    void Assign(TPersistent* Source) override;

    RZ_VALUE(short, Column)
    RZ_VALUE(std::string, Condition)
    RZ_VALUE(bool, CaseSensitive)
    RZ_VALUE(TFilterCells, Data)
    RZ_VALUE(std::string, Prefix)
    RZ_VALUE(std::string, Suffix)
    RZ_VALUE(TFilterOperation, Operation)

private:
    struct {
        short Column = 0;
        std::string Condition;
        bool CaseSensitive = true;
        TFilterCells Data = fcVirtual;
        std::string Prefix, Suffix;
        TFilterOperation Operation = foSHORT;
    } FV;
};

class TFilter : public TCollection {
public:
    explicit TFilter(TRezUzevirOraz* AOwner);
    // Copies another filter's items; any other source is ignored.
    void Assign(TPersistent* Source) override;
    TFilterData* Add();
    TFilterData* Insert(int Index);
    TFilterData* Items(int Index) const;
    void SetItems(int Index, TFilterData* Value);   // copies Value into the item
    // The first item of column Col; a new one is added when there is none.
    TFilterData* GetColFilter(int Col);
    TRezUzevirOraz* Owner() const { return FOwner; }

private:
    TRezUzevirOraz* FOwner;   // borrowed
};

// ---- TBackGround ----------------------------------------------------------------------------------

class TBackGround : public TPersistent {
public:
    explicit TBackGround(TRezUzevirOraz* AOwner);
    ~TBackGround() override;
    void Assign(TPersistent* Source) override;

    RZ_GETTER(int, Top)
    void SetTop(int Value);
    RZ_GETTER(int, Left)
    void SetLeft(int Value);
    RZ_GETTER(TBackGroundDisplay, Display)
    void SetDisplay(TBackGroundDisplay Value);
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(const TBitmap* Value);
    RZ_GETTER(TBackGroundCells, Cells)
    void SetCells(TBackGroundCells Value);
    RZ_GETTER(TColor, Color)
    void SetColor(TColor Value);
    RZ_GETTER(TColor, ColorTo)
    void SetColorTo(TColor Value);

private:
    void Changed();
    struct {
        int Top = 0, Left = 0;
        TBackGroundDisplay Display = bdTile;
        TBackGroundCells Cells = bcNormal;
        TColor Color = clWindow;
        TColor ColorTo = clBtnFace;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
    std::unique_ptr<TBitmap> FBitmap;
};

// ---- TBands -----------------------------------------------------------------------------------------

class TBands : public TPersistent {
public:
    explicit TBands(TRezUzevirOraz* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;

    RZ_GETTER(bool, Active)
    void SetActive(bool Value);
    RZ_GETTER(TColor, PrimaryColor)
    void SetPrimaryColor(TColor Value);
    RZ_GETTER(int, PrimaryLength)
    void SetPrimaryLength(int Value);
    RZ_GETTER(TColor, SecondaryColor)
    void SetSecondaryColor(TColor Value);
    RZ_GETTER(int, SecondaryLength)
    void SetSecondaryLength(int Value);
    RZ_VALUE(bool, Print)

private:
    void Changed();
    struct {
        bool Active = false;
        TColor PrimaryColor = clInfoBk;
        int PrimaryLength = 1;
        TColor SecondaryColor = clWindow;
        int SecondaryLength = 1;
        bool Print = false;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
};

// ---- TGridChangeNotifier ------------------------------------------------------------------------------

// Observer of cell changes; the table calls CellsChanged with the changed
// rectangle (columns Left..Right, rows Top..Bottom).
class TGridChangeNotifier : public TPersistent {
public:
    virtual void CellsChanged(const TRect& R) { (void)R; }
};

// ---- TSortSettings ----------------------------------------------------------------------------------------

class TSortSettings : public TPersistent {
public:
    explicit TSortSettings(TRezUzevirOraz* AOwner);
    ~TSortSettings() override;
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, AutoSortForGrouping)
    RZ_VALUE(bool, AutoColumnMerge)
    RZ_VALUE(int, Column)
    RZ_GETTER(bool, Show)
    void SetShow(bool Value);
    RZ_VALUE(bool, IndexShow)
    RZ_VALUE(TColor, IndexColor)
    RZ_VALUE(bool, Full)
    RZ_VALUE(bool, SingleColumn)
    RZ_VALUE(bool, IgnoreBlanks)
    RZ_VALUE(TSortBlankPosition, BlankPos)
    RZ_VALUE(bool, AutoFormat)
    RZ_VALUE(TSortDirection, Direction)
    TBitmap* UpGlyph() const { return FUpGlyph.get(); }
    void SetUpGlyph(const TBitmap* Value);
    TBitmap* DownGlyph() const { return FDownGlyph.get(); }
    void SetDownGlyph(const TBitmap* Value);
    TBitmap* IndexUpGlyph() const { return FIndexUpGlyph.get(); }
    void SetIndexUpGlyph(const TBitmap* Value);
    TBitmap* IndexDownGlyph() const { return FIndexDownGlyph.get(); }
    void SetIndexDownGlyph(const TBitmap* Value);
    RZ_VALUE(TSortDirection, InitSortDirection)
    RZ_VALUE(bool, FixedCols)
    RZ_VALUE(bool, NormalCellsOnly)
    // The fixed row that shows the sort glyphs; above the fixed-row count
    // raises Exception and keeps the previous row.
    RZ_GETTER(int, Row)
    void SetRow(int Value);
    RZ_VALUE(bool, UndoSort)
    RZ_VALUE(bool, SortOnVirtualCells)
    RZ_GETTER(TColor, HeaderColor)
    void SetHeaderColor(TColor Value);
    RZ_GETTER(TColor, HeaderColorTo)
    void SetHeaderColorTo(TColor Value);
    RZ_GETTER(TColor, HeaderMirrorColor)
    void SetHeaderMirrorColor(TColor Value);
    RZ_GETTER(TColor, HeaderMirrorColorTo)
    void SetHeaderMirrorColorTo(TColor Value);

    // Forgets the sort: no sort column and an empty multi-column index list.
    void Remove();

private:
    void HeaderChanged(TColor& Field, TColor Value);
    struct {
        bool AutoSortForGrouping = true;
        bool AutoColumnMerge = false;
        int Column = 0;
        bool Show = false, IndexShow = false;
        TColor IndexColor = clYellow;
        bool Full = true;
        bool SingleColumn = false, IgnoreBlanks = false;
        TSortBlankPosition BlankPos = blFirst;
        bool AutoFormat = true;
        TSortDirection Direction = sdAscending;
        TSortDirection InitSortDirection = sdAscending;
        bool FixedCols = false, NormalCellsOnly = false;
        int Row = 0;
        bool UndoSort = false;
        bool SortOnVirtualCells = true;
        TColor HeaderColor = clNone, HeaderColorTo = clNone;
        TColor HeaderMirrorColor = clNone, HeaderMirrorColorTo = clNone;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
    std::unique_ptr<TBitmap> FUpGlyph, FDownGlyph, FIndexUpGlyph, FIndexDownGlyph;
};

// ---- TControlLook ------------------------------------------------------------------------------------------

class TControlLook : public TPersistent {
public:
    explicit TControlLook(TRezUzevirOraz* AOwner);
    ~TControlLook() override;
    void Assign(TPersistent* Source) override;

    RZ_GETTER(TColor, Color)
    void SetColor(TColor Value);
    RZ_GETTER(TColor, CommentColor)
    void SetCommentColor(TColor Value);
    TBitmap* CheckedGlyph() const { return FCheckedGlyph.get(); }
    void SetCheckedGlyph(const TBitmap* Value);
    TBitmap* UnCheckedGlyph() const { return FUnCheckedGlyph.get(); }
    void SetUnCheckedGlyph(const TBitmap* Value);
    TBitmap* RadioOnGlyph() const { return FRadioOnGlyph.get(); }
    void SetRadioOnGlyph(const TBitmap* Value);
    TBitmap* RadioOffGlyph() const { return FRadioOffGlyph.get(); }
    void SetRadioOffGlyph(const TBitmap* Value);
    // These four and the hover colours also give the table its fixed-cell
    // gradient (as RGB), unless clNone.
    RZ_GETTER(TColor, FixedGradientFrom)
    void SetFixedGradientFrom(TColor Value);
    RZ_GETTER(TColor, FixedGradientTo)
    void SetFixedGradientTo(TColor Value);
    RZ_GETTER(TColor, FixedGradientMirrorFrom)
    void SetFixedGradientMirrorFrom(TColor Value);
    RZ_GETTER(TColor, FixedGradientMirrorTo)
    void SetFixedGradientMirrorTo(TColor Value);
    RZ_GETTER(TColor, FixedGradientHoverFrom)
    void SetFixedGradientHoverFrom(TColor Value);
    RZ_GETTER(TColor, FixedGradientHoverTo)
    void SetFixedGradientHoverTo(TColor Value);
    RZ_GETTER(TColor, FixedGradientHoverMirrorFrom)
    void SetFixedGradientHoverMirrorFrom(TColor Value);
    RZ_GETTER(TColor, FixedGradientHoverMirrorTo)
    void SetFixedGradientHoverMirrorTo(TColor Value);
    RZ_GETTER(TColor, FixedGradientHoverBorder)
    void SetFixedGradientHoverBorder(TColor Value);
    RZ_VALUE(TColor, FixedGradientDownFrom)
    RZ_VALUE(TColor, FixedGradientDownTo)
    RZ_VALUE(TColor, FixedGradientDownMirrorFrom)
    RZ_VALUE(TColor, FixedGradientDownMirrorTo)
    RZ_VALUE(TColor, FixedGradientDownBorder)
    RZ_GETTER(bool, FixedDropDownButton)
    void SetFixedDropDownButton(bool Value);
    RZ_GETTER(int, CheckSize)
    void SetCheckSize(int Value);
    RZ_GETTER(bool, CheckAlwaysActive)
    void SetCheckAlwaysActive(bool Value);
    RZ_GETTER(int, RadioSize)
    void SetRadioSize(int Value);
    RZ_GETTER(bool, RadioAlwaysActive)
    void SetRadioAlwaysActive(bool Value);
    RZ_GETTER(TControlLookStyle, ControlStyle)
    void SetControlStyle(TControlLookStyle Value);
    RZ_GETTER(bool, DropDownAlwaysVisible)
    void SetDropDownAlwaysVisible(bool Value);
    RZ_GETTER(bool, SpinButtonsAlwaysVisible)
    void SetSpinButtonsAlwaysVisible(bool Value);
    RZ_GETTER(bool, FlatButton)
    void SetFlatButton(bool Value);
    RZ_GETTER(bool, NoDisabledCheckRadioLook)
    void SetNoDisabledCheckRadioLook(bool Value);
    RZ_GETTER(bool, NoDisabledButtonLook)
    void SetNoDisabledButtonLook(bool Value);
    RZ_GETTER(TColor, ProgressBorderColor)
    void SetProgressBorderColor(TColor Value);
    RZ_GETTER(int, ProgressMarginX)
    void SetProgressMarginX(int Value);
    RZ_GETTER(int, ProgressMarginY)
    void SetProgressMarginY(int Value);
    RZ_GETTER(bool, ProgressXP)
    void SetProgressXP(bool Value);

private:
    friend class TRezUzevirOraz;   // colour schemes write the pair without a repaint
    template <typename T>
    void Store(T& Field, const T& Value);
    struct {
        TColor Color = clBlack;
        TColor CommentColor = clRed;
        TColor FixedGradientFrom = clNone, FixedGradientTo = clNone;
        TColor FixedGradientMirrorFrom = clNone, FixedGradientMirrorTo = clNone;
        TColor FixedGradientHoverFrom = clNone, FixedGradientHoverTo = clNone;
        TColor FixedGradientHoverMirrorFrom = clNone, FixedGradientHoverMirrorTo = clNone;
        TColor FixedGradientHoverBorder = clNone;
        TColor FixedGradientDownFrom = clNone, FixedGradientDownTo = clNone;
        TColor FixedGradientDownMirrorFrom = clNone, FixedGradientDownMirrorTo = clNone;
        TColor FixedGradientDownBorder = clNone;
        bool FixedDropDownButton = false;
        int CheckSize = 15;
        bool CheckAlwaysActive = false;
        int RadioSize = 10;
        bool RadioAlwaysActive = false;
        TControlLookStyle ControlStyle = csWinXP;
        bool DropDownAlwaysVisible = false, SpinButtonsAlwaysVisible = false, FlatButton = false;
        bool NoDisabledCheckRadioLook = false, NoDisabledButtonLook = false;
        TColor ProgressBorderColor = clGray;
        int ProgressMarginX = 2, ProgressMarginY = 2;
        bool ProgressXP = false;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
    std::unique_ptr<TBitmap> FCheckedGlyph, FUnCheckedGlyph, FRadioOnGlyph, FRadioOffGlyph;
};

// ---- TGrouping ---------------------------------------------------------------------------------------------

class TGrouping : public TPersistent {
public:
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, AutoSelectGroup)
    RZ_VALUE(std::string, GroupCountFormat)
    RZ_VALUE(TColor, HeaderColor)
    RZ_VALUE(TColor, HeaderColorTo)
    RZ_VALUE(TColor, HeaderTextColor)
    RZ_VALUE(bool, HeaderUnderline)
    RZ_VALUE(TColor, HeaderLineColor)
    RZ_VALUE(int, HeaderLineWidth)
    RZ_VALUE(bool, MergeHeader)
    RZ_VALUE(bool, MergeSummary)
    RZ_VALUE(bool, ShowGroupCount)
    RZ_VALUE(bool, Summary)
    RZ_VALUE(TColor, SummaryColor)
    RZ_VALUE(TColor, SummaryColorTo)
    RZ_VALUE(TColor, SummaryTextColor)
    RZ_VALUE(bool, SummaryLine)
    RZ_VALUE(TColor, SummaryLineColor)
    RZ_VALUE(int, SummaryLineWidth)

private:
    struct {
        bool AutoSelectGroup = false;
        std::string GroupCountFormat;
        TColor HeaderColor = clNone, HeaderColorTo = clNone, HeaderTextColor = clNone;
        bool HeaderUnderline = false;
        TColor HeaderLineColor = clBlue;
        int HeaderLineWidth = 2;
        bool MergeHeader = false, MergeSummary = false, ShowGroupCount = false, Summary = false;
        TColor SummaryColor = clNone, SummaryColorTo = clNone, SummaryTextColor = clNone;
        bool SummaryLine = false;
        TColor SummaryLineColor = clBlue;
        int SummaryLineWidth = 2;
    } FV;
};

// ---- TDragDropSettings ----------------------------------------------------------------------------------------

class TDragDropSettings : public TPersistent {
public:
    explicit TDragDropSettings(TRezUzevirOraz* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, ShowCells)
    RZ_VALUE(bool, OleAcceptFiles)
    RZ_VALUE(bool, OleAcceptText)
    RZ_VALUE(bool, OleAcceptURLs)
    RZ_VALUE(bool, OleCopyAlways)
    // At run time switching it on asks the table for its drop target and
    // switching it off releases that; at design time only the flag is kept.
    RZ_GETTER(bool, OleDropTarget)
    void SetOleDropTarget(bool Value);
    RZ_VALUE(bool, OleDropSource)
    RZ_VALUE(bool, OleEntireRows)
    RZ_VALUE(bool, OleInsertRows)
    RZ_VALUE(bool, OleRemoveRows)
    RZ_GETTER(bool, OleDropRTF)
    void SetOleDropRTF(bool Value);
    RZ_VALUE(bool, OleColumnDragDrop)

private:
    struct {
        bool ShowCells = false;
        bool OleAcceptFiles = true, OleAcceptText = true, OleAcceptURLs = true;
        bool OleCopyAlways = false, OleDropTarget = false, OleDropSource = false;
        bool OleEntireRows = false, OleInsertRows = false, OleRemoveRows = false;
        bool OleDropRTF = false, OleColumnDragDrop = false;
    } FV;
    TRezUzevirOraz* FOwner;   // borrowed
};

// ---- TBalloonSettings --------------------------------------------------------------------------------------------

class TBalloonSettings : public TPersistent {
public:
    void Assign(TPersistent* Source) override;

    // -1 = the platform's default delay.
    RZ_VALUE(int, AutoHideDelay)
    RZ_VALUE(int, InitialDelay)
    RZ_VALUE(int, ReshowDelay)
    RZ_VALUE(TColor, BackgroundColor)
    RZ_VALUE(TColor, TextColor)
    RZ_GETTER(bool, Enable)
    void SetEnable(bool Value);
    RZ_VALUE(Byte, Transparency)

    TNotifyEvent OnEnableChange;

private:
    struct {
        int AutoHideDelay = -1, InitialDelay = -1, ReshowDelay = -1;
        TColor BackgroundColor = clNone, TextColor = clNone;
        bool Enable = false;
        Byte Transparency = 0;
    } FV;
};

// ---- TShowModified ------------------------------------------------------------------------------------------------

class TShowModified : public TPersistent {
public:
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, Enabled)
    RZ_GETTER(TColor, Color)
    void SetColor(TColor Value);

    TNotifyEvent OnChange;

private:
    struct {
        bool Enabled = false;
        TColor Color = clYellow;
    } FV;
};

// ---- TDragScrollOptions -----------------------------------------------------------------------------------------------

// Milliseconds.
class TDragScrollDelays : public TPersistent {
public:
    void Assign(TPersistent* Source) override;
    RZ_VALUE(int, InitialDelay)
    RZ_VALUE(int, RepeatDelay)

private:
    struct {
        int InitialDelay = 1000;
        int RepeatDelay = 250;
    } FV;
};

// Pixels.
class TDragScrollMargins : public TPersistent {
public:
    void Assign(TPersistent* Source) override;
    RZ_VALUE(int, TopMargin)
    RZ_VALUE(int, BottomMargin)
    RZ_VALUE(int, LeftMargin)
    RZ_VALUE(int, RightMargin)

private:
    struct {
        int TopMargin = 50, BottomMargin = 50, LeftMargin = 50, RightMargin = 50;
    } FV;
};

class TDragScrollOptions : public TPersistent {
public:
    TDragScrollOptions();
    ~TDragScrollOptions() override;
    void Assign(TPersistent* Source) override;

    RZ_VALUE(bool, Active)
    TDragScrollDelays* Delays() const { return FDelays.get(); }
    void SetDelays(TDragScrollDelays* Value) { FDelays->Assign(Value); }
    TDragScrollMargins* Margins() const { return FMargins.get(); }
    void SetMargins(TDragScrollMargins* Value) { FMargins->Assign(Value); }

private:
    struct {
        bool Active = false;
    } FV;
    std::unique_ptr<TDragScrollDelays> FDelays;
    std::unique_ptr<TDragScrollMargins> FMargins;
};

// ---- TGridProgressAppearance ------------------------------------------------------------------------------------------

// Every setter stores and fires OnChange.
class TGridProgressAppearance : public TPersistent {
public:
    void Assign(TPersistent* Source) override;

#define RZ_CHANGING(Type, Name)                 \
    RZ_GETTER(Type, Name)                       \
    void Set##Name(Type Value) {                \
        FV.Name = Value;                        \
        Changed();                              \
    }
    RZ_CHANGING(TColor, CompleteColor)
    RZ_CHANGING(TColor, CompleteFontColor)
    RZ_CHANGING(TColor, UnCompleteColor)
    RZ_CHANGING(TColor, UnCompleteFontColor)
    RZ_CHANGING(TColor, Level0Color)
    RZ_CHANGING(TColor, Level0ColorTo)
    RZ_CHANGING(TColor, Level1Color)
    RZ_CHANGING(TColor, Level1ColorTo)
    RZ_CHANGING(TColor, Level2Color)
    RZ_CHANGING(TColor, Level2ColorTo)
    RZ_CHANGING(TColor, Level3Color)
    RZ_CHANGING(TColor, Level3ColorTo)
    RZ_CHANGING(int, Level1Perc)
    RZ_CHANGING(int, Level2Perc)
    RZ_CHANGING(TColor, BorderColor)
    RZ_CHANGING(bool, ShowBorder)
    RZ_CHANGING(bool, Stacked)
    RZ_CHANGING(bool, ShowPercentage)
    RZ_CHANGING(bool, CompletionSmooth)
    RZ_CHANGING(bool, ShowGradient)
    RZ_CHANGING(int, Steps)
    RZ_CHANGING(TProgressStyle, Style)
#undef RZ_CHANGING

    TNotifyEvent OnChange;

private:
    void Changed() {
        if (OnChange) OnChange(this);
    }
    struct {
        TColor CompleteColor = clRed;
        TColor CompleteFontColor = clBlue;
        TColor UnCompleteColor = clNone;
        TColor UnCompleteFontColor = clWindowText;
        TColor Level0Color = clLime, Level0ColorTo = 14811105;
        TColor Level1Color = clYellow, Level1ColorTo = 13303807;
        TColor Level2Color = 5483007, Level2ColorTo = 11064319;
        TColor Level3Color = clRed, Level3ColorTo = 13290239;
        int Level1Perc = 70, Level2Perc = 90;
        TColor BorderColor = clBlack;
        bool ShowBorder = false, Stacked = false;
        bool ShowPercentage = true, CompletionSmooth = true, ShowGradient = true;
        int Steps = 11;
        TProgressStyle Style = psClassic;
    } FV;
};
