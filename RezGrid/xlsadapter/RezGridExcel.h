// Moves a table's cells between the table and one sheet of a workbook file:
// import copies what the sheet displays (formatted text, sizes, merged
// ranges); export writes the table into a sheet and saves the whole workbook
// again, keeping its other sheets and streams.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "UExcelAdapter.h"
#include "Uwbformats.h"

class TRezUzevirOraz;
class TRezGridWorkbook;

enum TOverwriteMode { omNever, omAlways, omWarn };

enum TInsertInSheet {
    InsertInSheet_Clear,
    InsertInSheet_OverwriteCells,
    InsertInSheet_InsertRows,
    InsertInSheet_InsertCols,
    InsertInSheet_InsertRowsExceptFirstAndSecond,
    InsertInSheet_InsertColsExceptFirstAndSecond
};

class TRZGIOOptions : public TPersistent {
public:
    // Copies the four import choices a user picks; nothing from other kinds.
    void Assign(TPersistent* Source) override;

    bool ImportFormulas = true;
    bool ImportImages = true;
    bool ImportCellFormats = true;
    bool ImportCellProperties = false;
    bool ImportCellSizes = true;
    bool ImportLockedCellsAsReadonly = false;
    bool ImportPrintOptions = true;
    TOverwriteMode ExportOverwrite = omNever;
    std::string ExportOverwriteMessage = "File %s already exists\rOk to overwrite ?";
    bool ExportFormulas = true;
    bool ExportCellFormats = true;
    bool ExportCellProperties = true;
    bool ExportCellSizes = true;
    bool ExportHiddenColumns = false;
    bool ExportReadonlyCellsAsLocked = false;
    bool ExportWordWrapped = false;
    bool ExportHTMLTags = true;
    bool ExportShowInExcel = false;
    bool ExportHardBorders = false;
    bool ExportShowGridLines = true;
    bool ExportPrintOptions = true;
    bool ExportSummaryRowsBelowDetail = false;
    bool UseExcelStandardColorPalette = true;
    // No property reaches it; hidden rows are never exported.
    bool ExportHiddenRows = false;
};

using TRZGIOProgressEvent =
    std::function<void(TObject* Sender, int SheetNum, int SheetTot, int RowNum, int RowTot)>;
using TWbFormatCellGenericEvent = std::function<void(TObject* Sender, int GridCol, int GridRow, int XlsCol,
                                                     int XlsRow, const std::string& Value, TWbFormat& Format)>;
using TExportColumnFormatEvent = std::function<void(TObject* Sender, int GridCol, int GridRow, int XlsCol,
                                                    int XlsRow, const std::string& Value, bool& ExportCellAsString)>;
using TWbFormatCellEvent =
    std::function<void(TObject* Sender, int GridCol, int GridRow, int XlsCol, int XlsRow, const std::string& Value,
                       std::string& DateFormat, std::string& TimeFormat)>;
// Box size in pixels of an exported comment; starts as 75 high, 130 wide.
using TGetCommentBoxSizeEvent =
    std::function<void(TObject* Sender, const std::string& Comment, int& Height, int& Width)>;
// The four border pens of a cell on export, each starting as the cell's border pen.
using TExportBorderPropEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen, TPen* RightPen,
                       TPen* BottomPen)>;

// Borders a cell hands on: a bottom border to the cell below (top-pending),
// a right border to the cell on the right (left-pending).
struct TOneRowBorder {
    bool TopPending = false;
    bool LeftPending = false;
    Integer TopColor = 0;
    Integer LeftColor = 0;
};

// Palette index 1..55 nearest to Color. With a used-colour list (not empty),
// an unused entry is set to the exact colour and marked used instead.
Integer NearestPaletteColor(TExcelFile& Book, TColor Color, std::vector<bool>& Used);

class TRezGridExcelIO : public TComponent {
public:
    explicit TRezGridExcelIO(TComponent* AOwner);
    ~TRezGridExcelIO() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    TRezUzevirOraz* RezUzevirOraz() const { return FRezUzevirOraz; }
    void SetRezUzevirOraz(TRezUzevirOraz* Grid);
    // ---- the sheet host as target (every sheet in, every sheet out)
    TRezGridWorkbook* RezGridWorkbook() const { return FRezGridWorkbook; }
    void SetRezGridWorkbook(TRezGridWorkbook* Workbook);
    // The host's table when a host is set, else the table.
    TRezUzevirOraz* CurrentGrid() const;
    TExcelAdapter* Adapter() const { return FAdapter; }
    void SetAdapter(TExcelAdapter* Value);

    // ---- import
    void XLSImport(const std::string& FileName);
    void XLSImport(const std::string& FileName, const std::string& SheetName);
    void XLSImport(const std::string& FileName, int SheetNumber);
    void LoadSheetNames(const std::string& FileName);
    std::string GetSheetNames(int Index) const;  // 0-based
    int GetSheetNamesCount() const { return static_cast<int>(FSheetNames.size()); }

    // ---- export
    void XLSExport(const std::string& FileName, const std::string& SheetName, int SheetPos, int SheetToSelect,
                   TInsertInSheet InsertInSheet);

    std::string Version() const;
    void SetVersion(const std::string&) {}

    bool AutoResizeGrid = true;
    bool UseUnicode = false;
    int GridStartCol() const { return FGridStartCol; }
    void SetGridStartCol(int Value) { FGridStartCol = Value < 0 ? 1 : Value; }
    int GridStartRow() const { return FGridStartRow; }
    void SetGridStartRow(int Value) { FGridStartRow = Value < 0 ? 1 : Value; }
    int XlsStartCol() const { return FXlsStartCol; }
    void SetXlsStartCol(int Value) { FXlsStartCol = Value < 1 ? 1 : Value; }
    int XlsStartRow() const { return FXlsStartRow; }
    void SetXlsStartRow(int Value) { FXlsStartRow = Value < 1 ? 1 : Value; }
    bool ZoomSaved = true;
    int Zoom() const { return FZoom; }
    void SetZoom(int Value) { FZoom = Value < 10 ? 10 : Value > 400 ? 400 : Value; }
    int CurrentSheetNumber() const { return FSheetNum; }
    int SheetTotal() const { return FSheetTot; }
    std::string DateFormat, TimeFormat;
    TRZGIOOptions* Options() const { return FOptions.get(); }

    TRZGIOProgressEvent OnProgress;
    TWbFormatCellEvent OnDateTimeFormat;
    TWbFormatCellGenericEvent OnCellFormat;
    TExportColumnFormatEvent OnExportColumnFormat;
    TGetCommentBoxSizeEvent OnGetCommentBoxSize;
    TExportBorderPropEvent OnGetCellBorderProp;

private:
    std::unique_ptr<TExcelFile> NewWorkbook();
    void OpenForImport(TExcelFile& Book, const std::string& FileName);
    void ImportCore(const std::string& FileName, int SheetNumber, const std::string& SheetName);
    void ImportSheet(TExcelFile& Book);
    void ImportCell(TExcelFile& Book, int r, int c, long double z);
    void ImportCellLook(TExcelFile& Book, const TWbFormat& Format, int Col, int Row, long double z);
    static TColor FillColour(TExcelFile& Book, const TWbFormat& Format);
    void ImportOutline(TExcelFile& Book, int FirstRow, int LastRow);
    void ImportPictures(TExcelFile& Book, long double z);
    void ImportPicture(TExcelFile& Book, int Index, long double z);
    void MergePictureBlocks();
    void ImportAllSheets(TExcelFile& Book);
    void ExportAllSheets(TExcelFile& Book);
    void ExportSheet(TExcelFile& Book);
    void ExportCell(TExcelFile& Book, int dc, int dr, int sr, int sc, int Pos, int RowNum, int RowTot);
    void ExportBorders(TExcelFile& Book, int dc, int dr, int Pos, int SpanX, TWbFormat& Format);
    void CopyFormatOverMerge(TExcelFile& Book, int sr, int sc, int SpanX, int SpanY);
    void ExportPrintTitles(TExcelFile& Book);
    void ExportOutline(TExcelFile& Book, int Row, int SheetRow, int LastSheetRow);
    void ExportPicture(TExcelFile& Book, const TGraphic& Graphic, int sr, int sc, int dc, int dr, int DisplayCol);
    void ExportComment(TExcelFile& Book, const std::string& Comment, int sr, int sc);

    TRezUzevirOraz* FRezUzevirOraz = nullptr;
    TRezGridWorkbook* FRezGridWorkbook = nullptr;
    TExcelAdapter* FAdapter = nullptr;
    std::vector<std::string> FSheetNames;
    int FGridStartCol = 1, FGridStartRow = 1;
    int FXlsStartRow = 1, FXlsStartCol = 1;
    int FZoom = 100;
    int FSheetNum = 0, FSheetTot = 0;
    std::unique_ptr<TRZGIOOptions> FOptions;
    std::vector<bool> FUsedColors;
    std::vector<TOneRowBorder> FBorderCarry;
    // Merged blocks of the sheet being imported, in table cells.
    std::vector<TRect> FPictureBlocks, FSheetBlocks;
};
