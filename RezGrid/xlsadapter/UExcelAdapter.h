// The abstract face of one open workbook. Readers and writers above the engine
// (delimited text, picture placement, the table's import and export) work on a
// TExcelFile and never on the records beneath it.
//
// Sheets, rows and columns are numbered from 1 (rows 1..65536, columns 1..256);
// cell, row, column, picture, comment, hyperlink, merge, page and view
// operations act on the active sheet. Text is UTF-8.
//
// Every operation is virtual; one that a kind of file does not provide raises
// EAbstractError, as an abstract method would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "UWbMessages.h"
#include "UXlsSheet.h"
#include "Uwbformats.h"
#include "Uxlsbaserecords.h"
#include "Variants.h"

class TExcelFile;

// Formats one Save can write; the ordinal is the format number the callbacks see.
enum TExcelSaveFormatNative { snXLS, snCSVComma, snCSVSemiColon, snTabDelimited };
using TSetOfExcelSaveFormatNative = Set<TExcelSaveFormatNative, snXLS, snTabDelimited>;

// May change the file name a format is written to.
using TOnGetFileNameEvent = std::function<void(TExcelFile& Sender, Integer FileFormat, std::string& FileName)>;
// May give the stream a format is written to (not owned by the file).
using TOnGetOutStreamEvent = std::function<void(TExcelFile& Sender, Integer FileFormat, TStream*& OutStream)>;

class TExcelFile : public TObject {
public:

    // ---- cell values and formulas
    virtual Variant GetCellValue(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }
    virtual void SetCellValue(Integer /*Row*/, Integer /*Col*/, const Variant& /*Value*/) { AbstractError(); }
    virtual TXlsCellValue GetCellValueX(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }
    virtual void SetCellValueX(Integer /*Row*/, Integer /*Col*/, const TXlsCellValue& /*Value*/) { AbstractError(); }
    virtual std::string GetCellFormula(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }
    virtual void SetCellFormula(Integer /*Row*/, Integer /*Col*/, const std::string& /*Formula*/) { AbstractError(); }

    // ---- comments and pictures of a row (indexes within the row from 0)
    virtual Integer GetCommentsCount(Integer /*Row*/) const { AbstractError(); }
    virtual std::string GetCommentText(Integer /*Row*/, Integer /*Index*/) const { AbstractError(); }
    virtual Integer GetCommentColumn(Integer /*Row*/, Integer /*Index*/) const { AbstractError(); }
    virtual std::string GetPictureName(Integer /*Row*/, Integer /*Index*/) const { AbstractError(); }
    virtual Integer GetPicturesCount(Integer /*Row*/) const { AbstractError(); }

    // ---- named ranges (numbered from 1)
    virtual Integer GetExcelNameCount() const { AbstractError(); }
    virtual std::string GetRangeName(Integer /*Index*/) const { AbstractError(); }
    virtual Integer GetRangeR1(Integer /*Index*/) const { AbstractError(); }
    virtual Integer GetRangeR2(Integer /*Index*/) const { AbstractError(); }
    virtual Integer GetRangeC1(Integer /*Index*/) const { AbstractError(); }
    virtual Integer GetRangeC2(Integer /*Index*/) const { AbstractError(); }
    virtual void SetRangeR1(Integer /*Index*/, Integer /*Value*/) { AbstractError(); }
    virtual void SetRangeR2(Integer /*Index*/, Integer /*Value*/) { AbstractError(); }
    virtual void SetRangeC1(Integer /*Index*/, Integer /*Value*/) { AbstractError(); }
    virtual void SetRangeC2(Integer /*Index*/, Integer /*Value*/) { AbstractError(); }
    virtual Integer GetRangeSheet(Integer /*Index*/) const { AbstractError(); }

    // ---- active sheet
    virtual Integer GetActiveSheet() const { AbstractError(); }
    virtual void SetActiveSheet(Integer /*Sheet*/) { AbstractError(); }
    virtual std::string GetActiveSheetName() const { AbstractError(); }
    virtual void SetActiveSheetName(const std::string& /*Name*/) { AbstractError(); }
    virtual std::string GetActiveSheetCodeName() const { AbstractError(); }
    virtual void SetActiveSheetCodeName(const std::string& /*Name*/) { AbstractError(); }
    virtual TXlsSheetVisible GetActiveSheetVisible() const { AbstractError(); }
    virtual void SetActiveSheetVisible(TXlsSheetVisible /*Value*/) { AbstractError(); }

    // ---- row and column sizes (widths in 1/256 of a character, heights in twips)
    virtual Integer GetColumnWidth(Integer /*Col*/) const { AbstractError(); }
    virtual Integer GetColumnWidthHiddenIsZero(Integer /*Col*/) const { AbstractError(); }
    virtual Integer GetRowHeight(Integer /*Row*/) const { AbstractError(); }
    virtual Integer GetRowHeightHiddenIsZero(Integer /*Row*/) const { AbstractError(); }
    virtual void SetColumnWidth(Integer /*Col*/, Integer /*Width*/) { AbstractError(); }
    virtual void SetRowHeight(Integer /*Row*/, Integer /*Height*/) { AbstractError(); }
    virtual bool GetRowHidden(Integer /*Row*/) const { AbstractError(); }
    virtual bool GetColumnHidden(Integer /*Col*/) const { AbstractError(); }
    virtual void SetRowHidden(Integer /*Row*/, bool /*Value*/) { AbstractError(); }
    virtual void SetColumnHidden(Integer /*Col*/, bool /*Value*/) { AbstractError(); }
    virtual Integer GetDefaultColWidth() const { AbstractError(); }
    virtual Integer GetDefaultRowHeight() const { AbstractError(); }
    virtual bool GetAutoRowHeight(Integer /*Row*/) const { AbstractError(); }
    virtual void SetAutoRowHeight(Integer /*Row*/, bool /*Value*/) { AbstractError(); }

    // ---- formats (XF indexes from 0), palette (entries 1..56) and fonts
    virtual Integer GetColumnFormat(Integer /*Col*/) const { AbstractError(); }
    virtual Integer GetRowFormat(Integer /*Row*/) const { AbstractError(); }
    virtual void SetColumnFormat(Integer /*Col*/, Integer /*XF*/) { AbstractError(); }
    virtual void SetRowFormat(Integer /*Row*/, Integer /*XF*/) { AbstractError(); }
    virtual Integer GetCellFormat(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }
    virtual void SetCellFormat(Integer /*Row*/, Integer /*Col*/, Integer /*XF*/) { AbstractError(); }
    virtual TColor GetColorPalette(Integer /*Index*/) const { AbstractError(); }
    virtual void SetColorPalette(Integer /*Index*/, std::uint32_t /*Color*/) { AbstractError(); }
    virtual TWbFont GetFontList(Integer /*Index*/) const { AbstractError(); }
    virtual void SetFontList(Integer /*Index*/, const TWbFont& /*Font*/) { AbstractError(); }
    virtual TWbFormat GetFormatList(Integer /*Index*/) const { AbstractError(); }
    virtual void SetFormatList(Integer /*Index*/, const TWbFormat& /*Format*/) { AbstractError(); }

    // ---- page setup and sheet view
    virtual std::string GetPageFooter() const { AbstractError(); }
    virtual std::string GetPageHeader() const { AbstractError(); }
    virtual void SetPageFooter(const std::string& /*Value*/) { AbstractError(); }
    virtual void SetPageHeader(const std::string& /*Value*/) { AbstractError(); }
    virtual bool GetShowGridLines() const { AbstractError(); }
    virtual void SetShowGridLines(bool /*Value*/) { AbstractError(); }
    virtual bool GetShowGridHeaders() const { AbstractError(); }
    virtual void SetShowGridHeaders(bool /*Value*/) { AbstractError(); }
    virtual bool GetPrintGridLines() const { AbstractError(); }
    virtual void SetPrintGridLines(bool /*Value*/) { AbstractError(); }
    virtual Integer GetSheetZoom() const { AbstractError(); }
    virtual void SetSheetZoom(Integer /*Value*/) { AbstractError(); }
    virtual TXlsMargins GetMargins() const { AbstractError(); }
    virtual void SetMargins(const TXlsMargins& /*Value*/) { AbstractError(); }
    virtual Word GetPrintNumberOfHorizontalPages() const { AbstractError(); }
    virtual Word GetPrintNumberOfVerticalPages() const { AbstractError(); }
    virtual Integer GetPrintScale() const { AbstractError(); }
    virtual Byte GetPrintOptions() const { AbstractError(); }
    virtual bool GetPrintToFit() const { AbstractError(); }
    virtual void SetPrintNumberOfHorizontalPages(Word /*Value*/) { AbstractError(); }
    virtual void SetPrintNumberOfVerticalPages(Word /*Value*/) { AbstractError(); }
    virtual void SetPrintScale(Integer /*Value*/) { AbstractError(); }
    virtual void SetPrintOptions(Byte /*Value*/) { AbstractError(); }
    virtual void SetPrintToFit(bool /*Value*/) { AbstractError(); }
    virtual Integer GetPrintCopies() const { AbstractError(); }
    virtual TPrinterDriverSettings GetPrinterDriverSettings() const { AbstractError(); }
    virtual Integer GetPrintPaperSize() const { AbstractError(); }
    virtual Integer GetPrintXResolution() const { AbstractError(); }
    virtual Integer GetPrintYResolution() const { AbstractError(); }
    virtual void SetPrintCopies(Integer /*Value*/) { AbstractError(); }
    virtual void SetPrinterDriverSettings(const TPrinterDriverSettings& /*Value*/) { AbstractError(); }
    virtual void SetPrintPaperSize(Integer /*Value*/) { AbstractError(); }
    virtual void SetPrintXResolution(Integer /*Value*/) { AbstractError(); }
    virtual void SetPrintYResolution(Integer /*Value*/) { AbstractError(); }

    // ---- recalculation mark
    virtual bool GetInvalidateFormulas() const { AbstractError(); }
    virtual void SetInvalidateFormulas(bool /*Value*/) { AbstractError(); }

    // ---- merged cells (bounds from 1; list numbers from 0)
    virtual TXlsCellRange GetCellMergedBounds(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }
    virtual TXlsCellRange GetCellMergedList(Integer /*Index*/) const { AbstractError(); }

    // ---- workbook options and outline settings
    virtual bool GetOptions1904Dates() const { AbstractError(); }
    virtual bool GetOptionsR1C1() const { AbstractError(); }
    virtual bool GetOptionsSaveExternalLinkValues() const { AbstractError(); }
    virtual void SetOptions1904Dates(bool /*Value*/) { AbstractError(); }
    virtual void SetOptionsR1C1(bool /*Value*/) { AbstractError(); }
    virtual void SetOptionsSaveExternalLinkValues(bool /*Value*/) { AbstractError(); }
    virtual bool GetOptionsPrecisionAsDisplayed() const { AbstractError(); }
    virtual void SetOptionsPrecisionAsDisplayed(bool /*Value*/) { AbstractError(); }
    virtual bool GetOutlineSummaryColsRightOfDetail() const { AbstractError(); }
    virtual bool GetOutlineSummaryRowsBelowDetail() const { AbstractError(); }
    virtual bool GetOutlineAutomaticStyles() const { AbstractError(); }
    virtual void SetOutlineSummaryColsRightOfDetail(bool /*Value*/) { AbstractError(); }
    virtual void SetOutlineSummaryRowsBelowDetail(bool /*Value*/) { AbstractError(); }
    virtual void SetOutlineAutomaticStyles(bool /*Value*/) { AbstractError(); }

    // ---- file, sheets and structure
    virtual void Connect() { AbstractError(); }
    virtual void Disconnect() { AbstractError(); }
    virtual void OpenFile(const std::string& /*FileName*/) { AbstractError(); }
    virtual void NewFile(Integer /*SheetCount*/) { AbstractError(); }
    virtual void LoadFromStream(TStream& /*Stream*/) { AbstractError(); }
    virtual void CloseFile() { AbstractError(); }
    virtual void InsertAndCopySheets(Integer /*CopyFrom*/, Integer /*InsertBefore*/, Integer /*SheetCount*/) { AbstractError(); }
    virtual void ClearSheet() { AbstractError(); }
    virtual void DeleteSheet(Integer /*SheetCount*/) { AbstractError(); }
    virtual Integer SheetCount() const { AbstractError(); }
    virtual void SelectSheet(Integer /*Sheet*/) { AbstractError(); }
    virtual void DeleteMarkedRows(const std::string& /*Mark*/) { AbstractError(); }
    virtual void MakePageBreaks(const std::string& /*Mark*/) { AbstractError(); }
    virtual void InsertHPageBreak(Integer /*Row*/) { AbstractError(); }
    virtual void InsertVPageBreak(Integer /*Col*/) { AbstractError(); }
    virtual void DeleteHPageBreak(Integer /*Row*/) { AbstractError(); }
    virtual void DeleteVPageBreak(Integer /*Col*/) { AbstractError(); }
    virtual bool HasHPageBreak(Integer /*Row*/) const { AbstractError(); }
    virtual bool HasVPageBreak(Integer /*Col*/) const { AbstractError(); }
    virtual void RefreshPivotTables() { AbstractError(); }
    virtual void RefreshChartRanges(const std::string& /*VarStr*/) { AbstractError(); }
    virtual void Save(bool /*AutoClose*/, const std::string& /*FileName*/, const TOnGetFileNameEvent& /*OnGetFileName*/, const TOnGetOutStreamEvent& /*OnGetOutStream*/, TStream* /*DataStream*/) { AbstractError(); }
    virtual void InsertAndCopyRows(Integer /*FirstRow*/, Integer /*LastRow*/, Integer /*DestRow*/, Integer /*Count*/, bool /*OnlyFormulas*/) { AbstractError(); }
    virtual void InsertAndCopyCols(Integer /*FirstCol*/, Integer /*LastCol*/, Integer /*DestCol*/, Integer /*Count*/, bool /*OnlyFormulas*/) { AbstractError(); }
    virtual void DeleteRows(Integer /*Row*/, Integer /*Count*/) { AbstractError(); }
    virtual void DeleteCols(Integer /*Col*/, Integer /*Count*/) { AbstractError(); }
    virtual void BeginSheet() { AbstractError(); }
    virtual void EndSheet(Integer /*RowCount*/) { AbstractError(); }
    virtual bool CanOptimizeRead() const { AbstractError(); }

    // ---- names, pictures and comments
    virtual void AddRange(TXlsNamedRange& /*NamedRange*/) { AbstractError(); }
    virtual void AssignPicture(Integer /*Row*/, Integer /*Index*/, const std::string& /*Data*/, TXlsImgTypes /*PicType*/) { AbstractError(); }
    virtual void AssignPicture(Integer /*Row*/, Integer /*Index*/, const std::string& /*Data*/, TXlsImgTypes /*PicType*/, const TImageProperties& /*Props*/, TWbAnchorType /*Anchor*/) { AbstractError(); }
    virtual void AssignPictureProperties(Integer /*Row*/, Integer /*Index*/, const TImageProperties& /*Props*/, TWbAnchorType /*Anchor*/) { AbstractError(); }
    virtual void GetPicture(Integer /*Row*/, Integer /*Index*/, TStream* /*Pic*/, TXlsImgTypes& /*PicType*/, TClientAnchor& /*Anchor*/) const { AbstractError(); }
    virtual void DeleteImage(Integer /*Index*/) { AbstractError(); }
    virtual void ClearImage(Integer /*Index*/) { AbstractError(); }
    virtual void AddImage(const std::string& /*Data*/, TXlsImgTypes /*PicType*/, const TImageProperties& /*Props*/, TWbAnchorType /*Anchor*/) { AbstractError(); }
    virtual void AssignComment(Integer /*Row*/, Integer /*Index*/, const std::string& /*Comment*/) { AbstractError(); }
    virtual void SetCellComment(Integer /*Row*/, Integer /*Col*/, const std::string& /*Comment*/, const TImageProperties& /*Props*/) { AbstractError(); }
    virtual std::string GetCellComment(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }

    // ---- cell data relative to the first column of SetBounds
    virtual Integer CellCount(Integer /*Row*/) const { AbstractError(); }
    virtual Variant GetCellData(Integer /*Row*/, Integer /*ColOffset*/) const { AbstractError(); }
    virtual TXlsCellValue GetCellDataX(Integer /*Row*/, Integer /*ColOffset*/) const { AbstractError(); }
    virtual void GetCellDataX2(Integer /*Row*/, Integer /*ColOffset*/, TXlsCellValue& /*Value*/, std::vector<TRTFRun>& /*Runs*/) const { AbstractError(); }
    virtual void AssignCellData(Integer /*Row*/, Integer /*ColOffset*/, const Variant& /*Value*/) { AbstractError(); }
    virtual void AssignCellDataX(Integer /*Row*/, Integer /*ColOffset*/, const TXlsCellValue& /*Value*/) { AbstractError(); }
    virtual void AssignCellDataX2(Integer /*Row*/, Integer /*ColOffset*/, const TXlsCellValue& /*Value*/, const std::vector<TRTFRun>& /*Runs*/) { AbstractError(); }
    virtual void GetCellValueX2(Integer /*Row*/, Integer /*Col*/, TXlsCellValue& /*Value*/, std::vector<TRTFRun>& /*Runs*/) const { AbstractError(); }
    virtual void AssignCellValueX2(Integer /*Row*/, Integer /*Col*/, const TXlsCellValue& /*Value*/, std::vector<TRTFRun>& /*Runs*/) { AbstractError(); }
    virtual void SetCellString(Integer /*Row*/, Integer /*Col*/, const std::string& /*Text*/, const std::string& /*DateFormat*/, const std::string& /*TimeFormat*/) { AbstractError(); }
    virtual void SetCellString(Integer /*Row*/, Integer /*Col*/, const std::string& /*Text*/, const TWbFormat& /*Format*/, const std::string& /*DateFormat*/, const std::string& /*TimeFormat*/) { AbstractError(); }
    virtual Integer MaxRow() const { AbstractError(); }
    virtual Integer MaxCol() const { AbstractError(); }

    // ---- row scanning and block data
    virtual bool IsEmptyRow(Integer /*Row*/) const { AbstractError(); }
    virtual void SetCellFormulaX(Integer /*Row*/, Integer /*Col*/, const std::string& /*Formula*/, const Variant& /*Value*/) { AbstractError(); }
    virtual Integer ColByIndex(Integer /*Row*/, Integer /*Index*/) const { AbstractError(); }
    virtual Integer ColIndexCount(Integer /*Row*/) const { AbstractError(); }
    virtual Integer ColIndex(Integer /*Row*/, Integer /*Col*/) const { AbstractError(); }
    virtual void SetBounds(Integer /*RangePos*/) { AbstractError(); }
    virtual Integer GetFirstColumn() const { AbstractError(); }
    virtual void PrepareBlockData(Integer /*R1*/, Integer /*C1*/, Integer /*R2*/, Integer /*C2*/) { AbstractError(); }
    virtual void AssignBlockData(Integer /*Row*/, Integer /*ColOffset*/, const Variant& /*Value*/) { AbstractError(); }
    virtual void PasteBlockData() { AbstractError(); }
    virtual bool IsWorksheet(Integer /*Sheet*/) const { AbstractError(); }

    // ---- palette use, lists and merging
    virtual std::vector<bool> GetUsedPaletteColors() const { AbstractError(); }
    virtual Integer FontListCount() const { AbstractError(); }
    virtual Integer FormatListCount() const { AbstractError(); }
    virtual Integer AddFormat(const TWbFormat& /*Format*/) { AbstractError(); }
    virtual Integer AddFont(const TWbFont& /*Font*/) { AbstractError(); }
    virtual void MergeCells(Integer /*FirstRow*/, Integer /*FirstCol*/, Integer /*LastRow*/, Integer /*LastCol*/) { AbstractError(); }
    virtual void UnMergeCells(Integer /*FirstRow*/, Integer /*FirstCol*/, Integer /*LastRow*/, Integer /*LastCol*/) { AbstractError(); }
    virtual Integer CellMergedListCount() const { AbstractError(); }

    // ---- clipboard and comments
    virtual void CopyToClipboard() { AbstractError(); }
    virtual void CopyToClipboard(const TXlsCellRange& /*Range*/) { AbstractError(); }
    virtual void PasteFromClipboard(Integer /*Row*/, Integer /*Col*/) { AbstractError(); }
    virtual void ParseComments() { AbstractError(); }

    // ---- hyperlinks (numbered from 1)
    virtual Integer HyperLinkCount() const { AbstractError(); }
    virtual THyperLink GetHyperLink(Integer /*Index*/) const { AbstractError(); }
    virtual void SetHyperLink(Integer /*Index*/, const THyperLink& /*Value*/) { AbstractError(); }
    virtual TXlsCellRange GetHyperLinkCellRange(Integer /*Index*/) const { AbstractError(); }
    virtual void SetHyperLinkCellRange(Integer /*Index*/, const TXlsCellRange& /*Range*/) { AbstractError(); }
    virtual void AddHyperLink(const TXlsCellRange& /*Range*/, const THyperLink& /*Value*/) { AbstractError(); }
    virtual void DeleteHyperLink(Integer /*Index*/) { AbstractError(); }

    // ---- outline levels
    virtual Integer GetRowOutlineLevel(Integer /*Row*/) const { AbstractError(); }
    virtual void SetRowOutlineLevel(Integer /*FirstRow*/, Integer /*LastRow*/, Integer /*Level*/) { AbstractError(); }
    virtual Integer GetColOutlineLevel(Integer /*Col*/) const { AbstractError(); }
    virtual void SetColOutlineLevel(Integer /*FirstCol*/, Integer /*LastCol*/, Integer /*Level*/) { AbstractError(); }

    // ---- panes
    virtual void FreezePanes(Integer /*Row*/, Integer /*Col*/) { AbstractError(); }
    virtual void GetFrozenPanes(Integer& /*Row*/, Integer& /*Col*/) const { AbstractError(); }
    virtual void SplitWindow(Integer /*x*/, Integer /*y*/) { AbstractError(); }
    virtual void GetSplitWindow(Integer& /*x*/, Integer& /*y*/) const { AbstractError(); }

    // ---- automatic fitting
    virtual void AutofitRow(Integer /*Row1*/, Integer /*Row2*/, bool /*AutofitNotAutofittingRows*/, bool /*KeepHeightAutomatic*/, long double /*Adjustment*/) { AbstractError(); }
    virtual void AutofitCol(Integer /*Col1*/, Integer /*Col2*/, bool /*IgnoreStrings*/, long double /*Adjustment*/) { AbstractError(); }
    virtual void AutofitRowsOnWorkbook(bool /*AutofitNotAutofittingRows*/, bool /*KeepHeightAutomatic*/, long double /*Adjustment*/) { AbstractError(); }

protected:
    [[noreturn]] static void AbstractError() { throw EAbstractError("Abstract Error"); }
};

// Hands out workbook files; the caller owns and frees each one.
class TExcelAdapter : public TComponent {
public:
    explicit TExcelAdapter(TComponent* AOwner) : TComponent(AOwner) {}
    virtual std::unique_ptr<TExcelFile> GetWorkbook() = 0;
};
