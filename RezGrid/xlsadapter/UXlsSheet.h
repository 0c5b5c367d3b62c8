// Sheet sections of a workbook stream: the common sheet base with the records
// behind view and print settings, the worksheet with its cells, columns, rows
// and merged cells, and sheets of kinds the engine only carries through.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "UXlsColInfo.h"
#include "UXlsHyperLink.h"
#include "UXlsNotes.h"
#include "UXlsEscher.h"
#include "UXlsEscher_Kept.h"
#include "UXlsPageBreaks.h"
#include "UXlsRangeRecords.h"
#include "UXlsSections.h"
#include "UXlsWorkbookGlobals.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlsrowcolentries.h"

namespace xlr {
inline constexpr Word NOTE = 0x001C;
inline constexpr Word HEADER = 0x0014;
inline constexpr Word FOOTER = 0x0015;
inline constexpr Word LEFTMARGIN = 0x0026;
inline constexpr Word RIGHTMARGIN = 0x0027;
inline constexpr Word TOPMARGIN = 0x0028;
inline constexpr Word BOTTOMMARGIN = 0x0029;
inline constexpr Word OBJ = 0x005D;
inline constexpr Word HCENTER = 0x0083;
inline constexpr Word IMDATA = 0x007F;  // a picture of an older writer, behind its OBJ
inline constexpr Word VCENTER = 0x0084;
inline constexpr Word MSODRAWING = 0x00EC;
inline constexpr Word CFHEADER = 0x01B0;
inline constexpr Word CF = 0x01B1;
inline constexpr Word TXO = 0x01B6;
inline constexpr Word HLINK = 0x01B8;
inline constexpr Word DEFAULTROWHEIGHT = 0x0225;
inline constexpr Word WINDOW2 = 0x023E;
inline constexpr Word CHARTBEGIN = 0x1033;
inline constexpr Word CHARTEND = 0x1034;
}  // namespace xlr

// 1/256 of a character per character of DEFCOLWIDTH.
inline constexpr Integer DefColWidthAdapt = 293;

// Page margins in inches.
struct TXlsMargins {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Header = 0;
    double Footer = 0;
};

class TSheet : public TBaseSection {
public:
    explicit TSheet(TWorkbookGlobals* aGlobals) : FGlobals(aGlobals) {}

    TWorkbookGlobals* Globals() const { return FGlobals; }
    // Frees BOF and EOF and forgets the cached records; the code name stays.
    void Clear() override;
    Int64 TotalSize() override;
    Int64 TotalRangeSize(Integer SheetIndex, const TXlsCellRange& Range) override;
    // Whether the range save of Range writes a drawing (which needs the drawing group).
    virtual bool RangeHasDrawing(const TXlsCellRange&) const { return false; }

    // A copy on the same globals; null for null. A copy has no code name of its own.
    static std::unique_ptr<TSheet> CopyTo(const TSheet* Sheet);
    virtual std::unique_ptr<TSheet> DoCopyTo() const;
    // An empty section of the same class (the virtual constructor).
    virtual std::unique_ptr<TSheet> NewSheet(TWorkbookGlobals* aGlobals) const = 0;

    // Rebuilds the references to the view and print records.
    virtual void FixCachePointers() = 0;
    // Drops the cached formula results a recalculating save leaves out.
    virtual void ClearFormulaResults() {}
    virtual void SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text) = 0;
    virtual void AddZoomRecord() = 0;
    virtual void AddOrRemovePane(bool /*Add*/) {}

    // Rows and columns of this sheet (0-based).
    virtual void InsertAndCopyRowsAndCols(Integer FirstRow, Integer LastRow, Integer DestRow, Integer RowCount,
                                          Integer FirstCol, Integer LastCol, Integer DestCol, Integer ColCount,
                                          const TSheetInfo& SheetInfo, bool OnlyFormulas) = 0;
    virtual void DeleteRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount,
                                   const TSheetInfo& SheetInfo) = 0;
    // References of this sheet's records into a sheet that changed.
    virtual void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                          const TSheetInfo& SheetInfo) = 0;
    virtual void ArrangeCopySheet(const TSheetInfo& /*SheetInfo*/) {}
    virtual void DeleteHPageBreak(Word /*Row*/) {}
    virtual void DeleteVPageBreak(Word /*Col*/) {}
    virtual void InsertHPageBreak(Word /*Row*/) {}
    virtual void InsertVPageBreak(Word /*Col*/) {}
    virtual void RestoreObjectCoords() {}

    // ---- view and print settings; defaults when the record is absent
    bool GetShowGridLines() const;
    void SetShowGridLines(bool Value);
    bool GetShowGridHeaders() const;
    void SetShowGridHeaders(bool Value);
    bool GetSelected() const;
    void SetSelected(bool Value);
    bool GetWindow2Frozen() const;
    void SetWindow2Frozen(bool Value);
    bool GetPrintGridLines() const;
    void SetPrintGridLines(bool Value);
    WideString GetPageHeader() const;
    void SetPageHeader(const WideString& Value);
    WideString GetPageFooter() const;
    void SetPageFooter(const WideString& Value);
    Integer GetSheetZoom() const;
    void SetSheetZoom(Integer Value);
    bool GetIsR1C1() const;
    void SetIsR1C1(bool Value);
    Integer GetPrintScale() const;
    void SetPrintScale(Integer Value);
    Integer GetPrintNumberOfHorizontalPages() const;
    void SetPrintNumberOfHorizontalPages(Word Value);
    Integer GetPrintNumberOfVerticalPages() const;
    void SetPrintNumberOfVerticalPages(Word Value);
    Integer GetPrintOptions() const;
    void SetPrintOptions(Word Value);
    Integer GetPrintCopies() const;
    void SetPrintCopies(Integer Value);
    Integer GetPrintPaperSize() const;
    void SetPrintPaperSize(Integer Value);
    Integer GetPrintXResolution() const;
    void SetPrintXResolution(Integer Value);
    Integer GetPrintYResolution() const;
    void SetPrintYResolution(Integer Value);
    bool GetPrintToFit() const;
    void SetPrintToFit(bool Value);
    // HCENTER: the printed sheet centred across the page; false without the
    // record, which the setter then adds where the file order puts it.
    bool GetPrintHCentered() const;
    void SetPrintHCentered(bool Value);
    bool GetOutlineSummaryRowsBelowDetail() const;
    void SetOutlineSummaryRowsBelowDetail(bool Value);
    bool GetOutlineSummaryColsRightOfDetail() const;
    void SetOutlineSummaryColsRightOfDetail(bool Value);
    bool GetOutlineAutomaticStyles() const;
    void SetOutlineAutomaticStyles(bool Value);
    TPrinterDriverSettings GetPrinterDriverSettings() const;
    // Without data every PLS record goes; with data a new one stands before SETUP.
    void SetPrinterDriverSettings(const TPrinterDriverSettings& Value);
    WideString GetCodeName() const;
    void SetCodeName(const WideString& Value);
    TXlsMargins GetMargins() const;
    void SetMargins(const TXlsMargins& Value);
    // Panes of any kind of sheet: frozen at Row/Col, or split at ColSplit/RowSplit.
    void FreezePanes(Integer Row, Integer Col);
    void GetFrozenPanes(Integer& Row, Integer& Col) const;
    void SplitWindow(Integer ColSplit, Integer RowSplit);
    void GetSplitWindow(Integer& ColSplit, Integer& RowSplit) const;

    const TDimensionsRec& Dimensions() const { return FDimensions; }

    // Finds the picture numbers in the drawing records this sheet keeps as
    // read (and in its embedded charts'); false when some cannot be found.
    virtual bool FindKeptPictures(TEscherBStoreRecord* Store);
    // Those records go: their pictures are given back.
    void ReleaseKeptPictures() { FKeptPictures.Release(); }
    const TKeptPictureRefs& KeptPictures() const { return FKeptPictures; }

protected:
    // Notes a record behind a view or print setting.
    void CacheRecord(TBaseRecord* Record);
    void ForgetCachedRecords();
    // Offers every record of List to the reference cache.
    void CacheAll(const TBaseRecordList& List);
    // Writes CODENAME (when present) and EOF.
    void SaveTail(TStream& Stream, bool Flag);
    // Save and size of a section held as one plain list: BOF, Records, CODENAME, EOF.
    void SaveRecordSection(TStream& Stream, bool Flag, TBaseRecordList& Records);
    Int64 RecordSectionSize(const TBaseRecordList& Records);
    // Placement shared by sections held as one plain list; true when the
    // record was placed or dropped, false when the caller appends it.
    bool PlaceInRecordSection(std::unique_ptr<TBaseRecord>& Record, TSST* SST);
    // Sets the text of a HEADER or FOOTER record kept in List.
    static void SetHeaderFooterIn(TBaseRecordList& List, TPageHeaderFooterRecord* Record, const WideString& Text);
    void AddMargin(Word Id, double Value);
    void CheckPrintValue(Integer Value, const char* Property) const;

    TWorkbookGlobals* FGlobals;  // borrowed
    TKeptPictureRefs FKeptPictures;
    TWindow2Record* FWindow2 = nullptr;
    TPageHeaderRecord* FPageHeader = nullptr;
    TPageFooterRecord* FPageFooter = nullptr;
    TPrintGridLinesRecord* FPrintGridLines = nullptr;
    TMarginRecord* FLeftMargin = nullptr;
    TMarginRecord* FRightMargin = nullptr;
    TMarginRecord* FTopMargin = nullptr;
    TMarginRecord* FBottomMargin = nullptr;
    TSetupRecord* FSetup = nullptr;
    TPlsRecord* FPrinterDriverSettings = nullptr;
    TWsBoolRecord* FWsBool = nullptr;
    TSCLRecord* FZoom = nullptr;
    TGutsRecord* FGuts = nullptr;
    TPaneRecord* FPane = nullptr;
    TRefModeRecord* FRefMode = nullptr;
    TBaseRecordList* FSheetRecords = nullptr;  // where new view and print records go
    std::unique_ptr<TCodeNameRecord> FCodeName;
    TDimensionsRec FDimensions;
};

// A worksheet. Records that no class models yet are kept as read in the place
// their kind takes in the saved stream: drawings and conditional formats in
// their own slots, shared formulas after the cells.
class TFormulaRecord;

class TWorkSheet : public TSheet {
public:
    explicit TWorkSheet(TWorkbookGlobals* aGlobals);
    // A new empty worksheet made from the empty-worksheet template.
    TWorkSheet(TWorkbookGlobals* aGlobals, TSST* SST);
    ~TWorkSheet() override;

    void Clear() override;
    // Clears the sheet and reloads the template; the code name stays.
    void ClearValues();
    void LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST) override;
    void SaveToStream(TStream& Stream, bool Flag) override;
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range) override;
    Int64 TotalSize() override;
    Int64 TotalRangeSize(Integer SheetIndex, const TXlsCellRange& Range) override;
    bool RangeHasDrawing(const TXlsCellRange& Range) const override;

    std::unique_ptr<TSheet> DoCopyTo() const override;
    std::unique_ptr<TSheet> NewSheet(TWorkbookGlobals* aGlobals) const override;
    void FixCachePointers() override;
    void ClearFormulaResults() override { FCells->ClearFormulaResults(); }
    void SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text) override;
    void AddZoomRecord() override;
    void AddOrRemovePane(bool Add) override;

    void InsertAndCopyRowsAndCols(Integer FirstRow, Integer LastRow, Integer DestRow, Integer RowCount,
                                  Integer FirstCol, Integer LastCol, Integer DestCol, Integer ColCount,
                                  const TSheetInfo& SheetInfo, bool OnlyFormulas) override;
    void DeleteRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount,
                           const TSheetInfo& SheetInfo) override;
    void ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                  const TSheetInfo& SheetInfo) override;
    // Manual page breaks before a row or a column (0-based).
    bool HasHPageBreak(Integer Row);
    bool HasVPageBreak(Integer Col);
    void InsertHPageBreak(Word Row) override;
    void InsertVPageBreak(Word Col) override;
    void DeleteHPageBreak(Word Row) override;
    void DeleteVPageBreak(Word Col) override;

    TCells& Cells() { return *FCells; }
    // A copy's formulas: references to its source sheet point at the copy.
    void ArrangeCopySheet(const TSheetInfo& SheetInfo) override;
    // SHRFMLA records as read; each one's Key names the formula it followed.
    const TBaseRecordList& SharedFormulas() const { return FFormulas; }
    TColInfoList& ColInfoList() { return FColInfoList; }
    TRangeList& RangeList() { return FRanges; }
    TNoteList& Notes() { return FNotes; }
    THLinkList& HLinks() { return FHLinks; }
    // Pictures, comment boxes and other shapes.
    TDrawing& Drawing() { return FDrawing; }
    // Raises "Can't copy OLE objects embedded on a sheet" before a copy of
    // this sheet would meet one.
    void CheckCanCopy() const { FDrawing.CheckCanCopy(); }
    void SaveObjectCoords() { FDrawing.SaveObjectCoords(this); }
    void RestoreObjectCoords() override { FDrawing.RestoreObjectCoords(this); }
    bool FindKeptPictures(TEscherBStoreRecord* Store) override;
    TBaseRecordList& SheetRecords1() { return FSheetRecords1; }  // before WINDOW2
    TBaseRecordList& SheetRecords2() { return FSheetRecords2; }  // from WINDOW2 on

    // Widths in 1/256 of a character, heights in twips; rows and columns from 0.
    Integer DefColWidth() const { return FDefColWidth; }
    Integer DefRowHeight() const { return FDefRowHeight; }
    Integer GetColWidth(Integer Col, bool HiddenIsZero = false);
    void SetColWidth(Integer Col, Word Width);
    Integer GetRowHeight(Integer Row, bool HiddenIsZero = false) const;
    void SetRowHeight(Integer Row, Integer Height);
    // Running sums of the row heights (hidden rows 0) for the shapes'
    // anchors, as far as they were needed: entry r is where row r starts.
    // Kept while rows, heights and the default height stay as they are.
    std::vector<Int64>& RowStarts();
    bool GetColHidden(Integer Col);
    void SetColHidden(Integer Col, bool Value);
    bool GetRowHidden(Integer Row) const;
    void SetRowHidden(Integer Row, bool Value);
    Integer GetColFormat(Integer Col);  // -1 when none
    void SetColFormat(Integer Col, Integer XF);
    Integer GetRowFormat(Integer Row) const;  // -1 when none
    void SetRowFormat(Integer Row, Integer XF);
    Integer GetColOutlineLevel(Integer Col);
    void SetColOulineLevel(Integer Col, Integer Level);
    Integer GetRowOutlineLevel(Integer Row) const;
    void SetRowOulineLevel(Integer Row, Integer Level);

    // Merged ranges (0-based left, top, right, bottom).
    TXlsCellRange CellMergedBounds(Integer Row, Integer Col) const;
    Integer CellMergedListCount() const;
    TXlsCellRange CellMergedList(Integer Index) const;
    void MergeCells(Integer R1, Integer C1, Integer R2, Integer C2);
    void UnMergeCells(Integer R1, Integer C1, Integer R2, Integer C2);

private:
    void Place(std::unique_ptr<TBaseRecord> Record, TSST* SST, TBaseRecordList*& Current);
    // Reads an embedded section (a chart of a drawing object) as kept records.
    void LoadEmbeddedSection(TStream& Stream, std::unique_ptr<TBaseRecord> First, TSST* SST);
    void LoadTemplate();
    // The cells, with each kept shared formula behind the formula it belongs to.
    void SaveCells(TStream& Stream, bool Flag);
    TColInfo* ColInfo(Integer Col);
    TColInfo* EnsureColInfo(Integer Col);
    void EnsureGuts();

    TSST* FSST = nullptr;  // borrowed: the workbook's shared strings
    TBaseRecordList FSheetRecords1;
    TBaseRecordList FSheetRecords2;
    THPageBreakList FHPageBreaks;
    TVPageBreakList FVPageBreaks;
    TDrawing FDrawing;
    TBaseRecordList FDrawingKept;  // OBJ, TXO and charts found outside the drawing, as read
    TColInfoList FColInfoList;
    std::unique_ptr<TCells> FCells;
    TBaseRecordList FFormulas;  // shared formulas while the sheet loads
    TNoteList FNotes;  // linked to the drawing's comment shapes
    TRangeList FRanges;
    THLinkList FHLinks;
    Integer FDefRowHeight = 255;
    Integer FDefColWidth = 10 * DefColWidthAdapt;
    std::vector<Int64> FRowStarts;
    std::array<std::uint64_t, 3> FRowStartsKey{};
    // Loading state.
    TFormulaRecord* FLastFormula = nullptr;  // in the cells
    bool FStandardWidthTaken = false;
    Integer FDefColWidthChars = 8;
    bool FLastWasObj = false;
    bool FGutsChanged = false;
};

// A section of a kind the engine does not edit (macro sheets, dialogs and the
// like): its records are kept and written back unchanged.
class TWbUnsupportedSheet : public TSheet {
public:
    explicit TWbUnsupportedSheet(TWorkbookGlobals* aGlobals) : TSheet(aGlobals) { FSheetRecords = &FRecords; }

    void Clear() override;
    void LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST) override;
    void SaveToStream(TStream& Stream, bool Flag) override;
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range) override;
    Int64 TotalSize() override;
    Int64 TotalRangeSize(Integer SheetIndex, const TXlsCellRange& Range) override;

    std::unique_ptr<TSheet> DoCopyTo() const override;
    std::unique_ptr<TSheet> NewSheet(TWorkbookGlobals* aGlobals) const override;
    void FixCachePointers() override;
    void SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text) override;
    void AddZoomRecord() override {}
    void InsertAndCopyRowsAndCols(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer,
                                  const TSheetInfo&, bool) override {}
    void DeleteRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}
    void ArrangeInsertRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}

    TBaseRecordList& Records() { return FRecords; }

private:
    TBaseRecordList FRecords;
};

// The records of the empty-worksheet template.
std::span<const Byte> EmptyWorksheetTemplate();
