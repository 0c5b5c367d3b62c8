// The workbook file: one BIFF8 workbook held in memory from open to save, with
// every other stream of its compound file carried through unchanged, and the
// component that hands such files out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UExcelAdapter.h"
#include "UExcelRecords.h"
#include "UWbRowComments.h"
#include "XlsBaseTemplateStore.h"

class TXLSFile;
class THLinkRecord;
namespace xlseval {
class TEvaluator;
struct TArea;
}

class TXLSAdapter : public TExcelAdapter {
public:
    explicit TXLSAdapter(TComponent* AOwner);

    // A new file on this adapter; the caller owns it.
    std::unique_ptr<TExcelFile> GetWorkbook() override;

    TSetOfExcelSaveFormatNative SaveFormat() const { return FSaveFormat; }
    void SetSaveFormat(TSetOfExcelSaveFormatNative Value) { FSaveFormat = Value; }
    // Where files are read from instead of the disk; borrowed, may be none.
    TXlsBaseTemplateStore* TemplateStore() const { return FTemplateStore; }
    void SetTemplateStore(TXlsBaseTemplateStore* Value);
    bool AllowOverwritingFiles() const { return FAllowOverwritingFiles; }
    void SetAllowOverwritingFiles(bool Value) { FAllowOverwritingFiles = Value; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TSetOfExcelSaveFormatNative FSaveFormat{snXLS};
    TXlsBaseTemplateStore* FTemplateStore = nullptr;
    bool FAllowOverwritingFiles = false;
};

class TXLSFile : public TExcelFile {
public:
    explicit TXLSFile(TXLSAdapter* aAdapter, bool aAllowOverwritingFiles = false);
    ~TXLSFile() override;

    TWorkbook* GetTWorkbook() const { return FWorkbook.get(); }
    // The workbook's own formula evaluator: computed values are kept across
    // reads, and a change through this file forgets only what depends on it.
    xlseval::TEvaluator& Evaluator();
    // Pastes the first worksheet of a compound file held in Stream at Row, Col (1-based).
    void PasteFromStream(Integer Row, Integer Col, TStream& Stream);
    // Grows with every change made through this file (cells, formats, sheets,
    // names, pictures, settings, another workbook loaded), never with a read,
    // SetActiveSheet or a save: whoever wrote the workbook can tell from it
    // whether there is anything new to write.
    std::uint64_t Edits() const { return FEdits; }

    // ---- cell values and formulas
    Variant GetCellValue(Integer Row, Integer Col) const override;
    void SetCellValue(Integer Row, Integer Col, const Variant& Value) override;
    TXlsCellValue GetCellValueX(Integer Row, Integer Col) const override;
    void SetCellValueX(Integer Row, Integer Col, const TXlsCellValue& Value) override;
    std::string GetCellFormula(Integer Row, Integer Col) const override;
    void SetCellFormula(Integer Row, Integer Col, const std::string& Formula) override;

    // ---- named ranges (numbered from 1; bounds 1-based)
    Integer GetExcelNameCount() const override;
    std::string GetRangeName(Integer Index) const override;
    Integer GetRangeR1(Integer Index) const override;
    Integer GetRangeR2(Integer Index) const override;
    Integer GetRangeC1(Integer Index) const override;
    Integer GetRangeC2(Integer Index) const override;
    // Rows outside 1..65536 and columns outside 1..256 are refused.
    void SetRangeR1(Integer Index, Integer Value) override;
    void SetRangeR2(Integer Index, Integer Value) override;
    void SetRangeC1(Integer Index, Integer Value) override;
    void SetRangeC2(Integer Index, Integer Value) override;
    Integer GetRangeSheet(Integer Index) const override;
    // NamedRange.NameSheet is 1-based; the formula is read against the active sheet.
    void AddRange(TXlsNamedRange& NamedRange) override;
    // Cell data columns count from the first column of range Index.
    void SetBounds(Integer RangePos) override;

    // ---- active sheet
    Integer GetActiveSheet() const override { return FActiveSheet; }
    void SetActiveSheet(Integer Sheet) override;
    std::string GetActiveSheetName() const override;
    void SetActiveSheetName(const std::string& Name) override;
    std::string GetActiveSheetCodeName() const override;
    void SetActiveSheetCodeName(const std::string& Name) override;
    TXlsSheetVisible GetActiveSheetVisible() const override;
    void SetActiveSheetVisible(TXlsSheetVisible Value) override;

    // ---- row and column sizes
    Integer GetColumnWidth(Integer Col) const override;
    Integer GetColumnWidthHiddenIsZero(Integer Col) const override;
    Integer GetRowHeight(Integer Row) const override;
    Integer GetRowHeightHiddenIsZero(Integer Row) const override;
    void SetColumnWidth(Integer Col, Integer Width) override;
    void SetRowHeight(Integer Row, Integer Height) override;
    bool GetRowHidden(Integer Row) const override;
    bool GetColumnHidden(Integer Col) const override;
    void SetRowHidden(Integer Row, bool Value) override;
    void SetColumnHidden(Integer Col, bool Value) override;
    Integer GetDefaultColWidth() const override;
    Integer GetDefaultRowHeight() const override;
    bool GetAutoRowHeight(Integer Row) const override;
    void SetAutoRowHeight(Integer Row, bool Value) override;

    // ---- formats, palette and fonts
    Integer GetColumnFormat(Integer Col) const override;
    Integer GetRowFormat(Integer Row) const override;
    void SetColumnFormat(Integer Col, Integer XF) override;
    void SetRowFormat(Integer Row, Integer XF) override;
    Integer GetCellFormat(Integer Row, Integer Col) const override;
    void SetCellFormat(Integer Row, Integer Col, Integer XF) override;
    TColor GetColorPalette(Integer Index) const override;
    void SetColorPalette(Integer Index, std::uint32_t Color) override;
    TWbFont GetFontList(Integer Index) const override;
    void SetFontList(Integer Index, const TWbFont& Font) override;
    TWbFormat GetFormatList(Integer Index) const override;
    void SetFormatList(Integer Index, const TWbFormat& Format) override;

    // ---- page setup and sheet view
    std::string GetPageFooter() const override;
    std::string GetPageHeader() const override;
    void SetPageFooter(const std::string& Value) override;
    void SetPageHeader(const std::string& Value) override;
    bool GetShowGridLines() const override;
    void SetShowGridLines(bool Value) override;
    bool GetShowGridHeaders() const override;
    void SetShowGridHeaders(bool Value) override;
    bool GetPrintGridLines() const override;
    void SetPrintGridLines(bool Value) override;
    Integer GetSheetZoom() const override;
    void SetSheetZoom(Integer Value) override;
    TXlsMargins GetMargins() const override;
    void SetMargins(const TXlsMargins& Value) override;
    Word GetPrintNumberOfHorizontalPages() const override;
    Word GetPrintNumberOfVerticalPages() const override;
    Integer GetPrintScale() const override;
    Byte GetPrintOptions() const override;
    bool GetPrintToFit() const override;
    void SetPrintNumberOfHorizontalPages(Word Value) override;
    void SetPrintNumberOfVerticalPages(Word Value) override;
    void SetPrintScale(Integer Value) override;
    void SetPrintOptions(Byte Value) override;
    void SetPrintToFit(bool Value) override;
    Integer GetPrintCopies() const override;
    TPrinterDriverSettings GetPrinterDriverSettings() const override;
    Integer GetPrintPaperSize() const override;
    Integer GetPrintXResolution() const override;
    Integer GetPrintYResolution() const override;
    void SetPrintCopies(Integer Value) override;
    void SetPrinterDriverSettings(const TPrinterDriverSettings& Value) override;
    void SetPrintPaperSize(Integer Value) override;
    void SetPrintXResolution(Integer Value) override;
    void SetPrintYResolution(Integer Value) override;
    bool GetPrintHCentered() const;
    void SetPrintHCentered(bool Value);

    // ---- recalculation mark
    bool GetInvalidateFormulas() const override { return FInvalidateFormulas; }
    // false: the stored results are current; true: every one is computed again at save.
    void SetInvalidateFormulas(bool Value) override;

    // ---- merged cells
    TXlsCellRange GetCellMergedBounds(Integer Row, Integer Col) const override;
    TXlsCellRange GetCellMergedList(Integer Index) const override;

    // ---- workbook options and outline settings
    bool GetOptions1904Dates() const override;
    bool GetOptionsR1C1() const override;
    bool GetOptionsSaveExternalLinkValues() const override;
    void SetOptions1904Dates(bool Value) override;
    void SetOptionsR1C1(bool Value) override;
    void SetOptionsSaveExternalLinkValues(bool Value) override;
    bool GetOptionsPrecisionAsDisplayed() const override;
    void SetOptionsPrecisionAsDisplayed(bool Value) override;
    bool GetOutlineSummaryColsRightOfDetail() const override;
    bool GetOutlineSummaryRowsBelowDetail() const override;
    bool GetOutlineAutomaticStyles() const override;
    void SetOutlineSummaryColsRightOfDetail(bool Value) override;
    void SetOutlineSummaryRowsBelowDetail(bool Value) override;
    void SetOutlineAutomaticStyles(bool Value) override;

    // ---- file, sheets and structure
    void Connect() override;
    void Disconnect() override;
    void OpenFile(const std::string& FileName) override;
    void NewFile(Integer SheetCount) override;
    void LoadFromStream(TStream& Stream) override;
    void CloseFile() override {}
    void InsertAndCopySheets(Integer CopyFrom, Integer InsertBefore, Integer SheetCount) override;
    void ClearSheet() override;
    void DeleteSheet(Integer SheetCount) override;
    Integer SheetCount() const override;
    void SelectSheet(Integer Sheet) override;
    void DeleteMarkedRows(const std::string& Mark) override;
    void MakePageBreaks(const std::string& Mark) override;
    void InsertHPageBreak(Integer Row) override;
    void InsertVPageBreak(Integer Col) override;
    void DeleteHPageBreak(Integer Row) override;
    void DeleteVPageBreak(Integer Col) override;
    bool HasHPageBreak(Integer Row) const override;
    bool HasVPageBreak(Integer Col) const override;
    void RefreshPivotTables() override {}
    void RefreshChartRanges(const std::string&) override {}
    void Save(bool AutoClose, const std::string& FileName, const TOnGetFileNameEvent& OnGetFileName,
              const TOnGetOutStreamEvent& OnGetOutStream, TStream* DataStream) override;
    void InsertAndCopyRows(Integer FirstRow, Integer LastRow, Integer DestRow, Integer Count,
                           bool OnlyFormulas) override;
    void InsertAndCopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count,
                           bool OnlyFormulas) override;
    void DeleteRows(Integer Row, Integer Count) override;
    void DeleteCols(Integer Col, Integer Count) override;
    // Builds the index of the active sheet's pictures by row.
    void BeginSheet() override;
    void EndSheet(Integer) override {}
    bool CanOptimizeRead() const override { return true; }

    // ---- cell data relative to the first column of SetBounds
    Integer CellCount(Integer Row) const override;
    Variant GetCellData(Integer Row, Integer ColOffset) const override;
    TXlsCellValue GetCellDataX(Integer Row, Integer ColOffset) const override;
    void GetCellDataX2(Integer Row, Integer ColOffset, TXlsCellValue& Value,
                       std::vector<TRTFRun>& Runs) const override;
    void AssignCellData(Integer Row, Integer ColOffset, const Variant& Value) override;
    void AssignCellDataX(Integer Row, Integer ColOffset, const TXlsCellValue& Value) override;
    void AssignCellDataX2(Integer Row, Integer ColOffset, const TXlsCellValue& Value,
                          const std::vector<TRTFRun>& Runs) override;
    void GetCellValueX2(Integer Row, Integer Col, TXlsCellValue& Value, std::vector<TRTFRun>& Runs) const override;
    void AssignCellValueX2(Integer Row, Integer Col, const TXlsCellValue& Value, std::vector<TRTFRun>& Runs) override;
    void SetCellString(Integer Row, Integer Col, const std::string& Text, const std::string& DateFormat,
                       const std::string& TimeFormat) override;
    void SetCellString(Integer Row, Integer Col, const std::string& Text, const TWbFormat& Format,
                       const std::string& DateFormat, const std::string& TimeFormat) override;
    Integer MaxRow() const override;
    Integer MaxCol() const override;

    // ---- row scanning and block data
    bool IsEmptyRow(Integer Row) const override;
    void SetCellFormulaX(Integer Row, Integer Col, const std::string& Formula, const Variant& Value) override;
    Integer ColByIndex(Integer Row, Integer Index) const override;
    Integer ColIndexCount(Integer Row) const override;
    Integer ColIndex(Integer Row, Integer Col) const override;
    Integer GetFirstColumn() const override { return FFirstColumn + 1; }
    void PrepareBlockData(Integer, Integer, Integer, Integer) override {}
    void AssignBlockData(Integer Row, Integer ColOffset, const Variant& Value) override;
    void PasteBlockData() override {}
    bool IsWorksheet(Integer Sheet) const override;

    // ---- palette use, lists and merging
    std::vector<bool> GetUsedPaletteColors() const override;
    Integer FontListCount() const override;
    Integer FormatListCount() const override;
    Integer AddFormat(const TWbFormat& Format) override;
    Integer AddFont(const TWbFont& Font) override;
    void MergeCells(Integer FirstRow, Integer FirstCol, Integer LastRow, Integer LastCol) override;
    void UnMergeCells(Integer FirstRow, Integer FirstCol, Integer LastRow, Integer LastCol) override;
    Integer CellMergedListCount() const override;

    // ---- clipboard and comments
    void CopyToClipboard() override;
    void CopyToClipboard(const TXlsCellRange&) override {}
    void PasteFromClipboard(Integer Row, Integer Col) override;
    void ParseComments() override {}

    // ---- hyperlinks of the active worksheet (numbered from 1, ranges 1-based)
    Integer HyperLinkCount() const override;
    THyperLink GetHyperLink(Integer Index) const override;
    void SetHyperLink(Integer Index, const THyperLink& Value) override;
    TXlsCellRange GetHyperLinkCellRange(Integer Index) const override;
    void SetHyperLinkCellRange(Integer Index, const TXlsCellRange& Range) override;
    void AddHyperLink(const TXlsCellRange& Range, const THyperLink& Value) override;
    void DeleteHyperLink(Integer Index) override;

    // ---- outline levels
    Integer GetRowOutlineLevel(Integer Row) const override;
    void SetRowOutlineLevel(Integer FirstRow, Integer LastRow, Integer Level) override;
    Integer GetColOutlineLevel(Integer Col) const override;
    void SetColOutlineLevel(Integer FirstCol, Integer LastCol, Integer Level) override;

    // ---- panes
    void FreezePanes(Integer Row, Integer Col) override;
    void GetFrozenPanes(Integer& Row, Integer& Col) const override;
    void SplitWindow(Integer x, Integer y) override;
    void GetSplitWindow(Integer& x, Integer& y) const override;

    // ---- pictures (XLSAdapter_Pictures.cpp); rows and columns from 1
    Integer GetPicturesCount(Integer Row) const override;
    std::string GetPictureName(Integer Row, Integer Index) const override;
    void AssignPicture(Integer Row, Integer Index, const std::string& Data, TXlsImgTypes PicType) override;
    void AssignPicture(Integer Row, Integer Index, const std::string& Data, TXlsImgTypes PicType,
                       const TImageProperties& Props, TWbAnchorType Anchor) override;
    void AssignPictureProperties(Integer Row, Integer Index, const TImageProperties& Props,
                                 TWbAnchorType Anchor) override;
    void GetPicture(Integer Row, Integer Index, TStream* Pic, TXlsImgTypes& PicType,
                    TClientAnchor& Anchor) const override;
    void AddImage(const std::string& Data, TXlsImgTypes PicType, const TImageProperties& Props,
                  TWbAnchorType Anchor) override;
    void DeleteImage(Integer Index) override;
    void ClearImage(Integer Index) override;

    // ---- comments (XLSAdapter_Pictures.cpp)
    Integer GetCommentsCount(Integer Row) const override;
    std::string GetCommentText(Integer Row, Integer Index) const override;
    Integer GetCommentColumn(Integer Row, Integer Index) const override;
    // Empty text deletes the comment.
    void AssignComment(Integer Row, Integer Index, const std::string& Comment) override;
    std::string GetCellComment(Integer Row, Integer Col) const override;
    void SetCellComment(Integer Row, Integer Col, const std::string& Comment, const TImageProperties& Props) override;

    // ---- automatic fitting
    void AutofitRow(Integer Row1, Integer Row2, bool AutofitNotAutofittingRows, bool KeepHeightAutomatic,
                    long double Adjustment) override;
    void AutofitCol(Integer Col1, Integer Col2, bool IgnoreStrings, long double Adjustment) override;
    void AutofitRowsOnWorkbook(bool AutofitNotAutofittingRows, bool KeepHeightAutomatic,
                               long double Adjustment) override;

private:
    TWorkbook& Book() const;
    TSheet& ActiveSheet() const;
    // The active sheet as a worksheet; null for other kinds.
    TWorkSheet* ActiveWorkSheet() const;
    void OpenFromStream(const std::string& FileName, TStream* Stream);
    void SaveAsXls(const std::string& FileName, TStream* OutStream);
    void SaveAsText(const std::string& FileName, TStream* OutStream, char Delimiter);
    void WriteTyped(Integer Row, Integer Col, const Variant& Value, const TWbFormat* Format);
    void RestoreObjectCoords();
    // Link Index (1-based) of the active worksheet, or the index message.
    THLinkRecord& HyperLinkAt(Integer Index) const;
    // A cell of the active sheet changed (from 0), or cells moved: formulas
    // need computing again, as far as the change reaches.
    void CellChanged(Integer Row, Integer Col);
    // Everywhere: names or sheets changed, not only the active sheet's cells.
    void CellsMoved(bool Everywhere = false);
    // What changed since the file was read, for the results the file held.
    void NoteChangedSinceRead(Integer Row, Integer Col);
    bool ChangedSinceRead(const xlseval::TArea& A) const;
    // The pictures of the active sheet by row, rebuilt whenever stale.
    const TRowComments& RowPictures() const;
    // The drawing number of the Index-th picture of a row (from 1); with a
    // row below 1, Index itself.
    Integer PictureIndex(Integer Row, Integer Index) const;
    // The active sheet changed: its formulas' results are computed at save.
    void MarkSheetChanged();
    // The save's computation: results of unchanged sheets that read only themselves stay.
    void RecalcChangedSheets();
    TNameRecord& NameAt(Integer Index) const;  // 1-based
    void Edited() { FEdits++; }

    TXLSAdapter* FAdapter;  // borrowed, may be none
    Integer FActiveSheet = 1;
    std::unique_ptr<TWorkbook> FWorkbook;
    TXlsStorageList* FStorageList = nullptr;  // in use: FOwnStorageList or the template store's
    std::unique_ptr<TXlsStorageList> FOwnStorageList;
    Integer FFirstColumn = 0;
    Integer FLastColumn = 0;
    bool FAllowOverwritingFiles;
    bool FInvalidateFormulas = false;
    std::uint64_t FEdits = 0;
    std::set<const TSheet*> FChangedSheets;
    const TSheet* FLastMarked = nullptr;  // the sheet marked last, while it is in the set
    void ClearChangedSheets()
    {
        FChangedSheets.clear();
        FLastMarked = nullptr;
    }
    // Cells changed since the file was read: rows by column, unsorted, of
    // each sheet; a sheet whose cells moved changed everywhere.
    struct TChangedCells {
        bool All = false;
        mutable std::vector<std::vector<Integer>> Rows;
        mutable std::vector<bool> Sorted;
    };
    std::map<const TSheet*, TChangedCells> FChangedSinceRead;
    TChangedCells* FLastChanged = nullptr;  // that of the sheet changed last
    const TSheet* FLastChangedSheet = nullptr;
    bool FEverythingChanged = false;
    bool FMovedSinceRead = false;  // rows, columns, sheets or names: a #REF! may be new
    void ClearChangedSinceRead()
    {
        FChangedSinceRead.clear();
        FLastChanged = nullptr;
        FLastChangedSheet = nullptr;
        FEverythingChanged = false;
        FMovedSinceRead = false;
    }
    std::unique_ptr<xlseval::TEvaluator> FEvaluator;  // made when first asked for
    mutable std::unique_ptr<TRowComments> FRowPictures;
    mutable const TDrawing* FRowPicturesDrawing = nullptr;
    mutable std::uint64_t FRowPicturesVersion = 0;
};

// The compound file of a new workbook: one empty worksheet "Sheet1" and the
// two document property-set streams.
std::vector<Byte> EmptyWorkbookFile();
