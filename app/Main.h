// The main window: the state of the job in hand, the settings mirror, the
// hidden master and totals tables, and the routines the steps share.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes.h"
#include "Forms.h"
#include "RezGrid.h"

class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TPanel;
class TPageControl;
class TTabSheet;
class TStatusBar;
class TSaveDialog;
class TOpenDialog;
class TRezGridExcelIO;
class TSHBrowseForFolderEx;
class TEdit;
class TComboBox;
class TRadioButton;
class TGroupBox;
class TListBox;
class TButton;
class TLabel;
class TImage;
class Variant;
namespace ExhaustCalc {
class TTable;
struct THandUnit;
}

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

    // ---- Settings file (Wendolax.ini) ----
    // Reads every key into the settings mirror; absent or unparsable keys give
    // their defaults, empty folders the places beside the executable. A file
    // that cannot be read raises after the defaults are in place.
    void LoadSettings(const std::string& Path);
    // Writes every key in one atomic replace of the file; on failure raises
    // EIniFileException "<Path> に書き込めません" and the file stays as it was.
    void SaveSettings(const std::string& Path);

    // ---- Job state ----
    // Fills FColumnLetters with the 40 spreadsheet column letters (no "Z").
    void FillColumnLetters();

    // ---- Numeric and text routines ----
    // Kind 1: a fan-like product by name (fan master column 2); kind 2: a hood
    // by display name (hood master column 3). Notes it once when its price is
    // not included in the quotation total; other kinds do nothing.
    void NoteExcludedPriceItem(int kind, const std::string& name);
    // Full-width ASCII (U+FF01..U+FF5E) and the ideographic blank to single byte.
    static std::string ToHalfWidth(const std::string& text);
    // A value as typed or pasted into a one-line field: half width, without
    // the blanks and line end a copied line brings along.
    static std::string TypedValue(const std::string& text);
    // Rounds the number in text to digits decimals after scaling by 10^scale:
    // mode 'C' cuts, 'N' rounds half up, any other letter half to even. plain
    // zero passes the result through FormatRoundedText.
    static std::string RoundNumberText(const std::string& text, int plain, int digits, int scale, char mode);
    // Drops the leading zero of a value between -1 and 1 (".25", "-.25"); zero gives "0".
    static std::string FormatRoundedText(const std::string& text);

    // ---- Settings mirror (keys of the settings file) ----
    int FFrequencyFlag = 0;          // 0 = 50 Hz, 1 = 60 Hz; kept as read, even out of range
    double FVentilation = 0;         // air changes per hour
    int FPlanTypeFlag = 0;           // system type 0..4; kept as read, even out of range
    bool FFanSwitch = false;         // fans with a body switch
    int FFanUpType = 0;              // 0 medium-airflow, 1 large-airflow type
    bool FAutoInputFlag = false;     // step initialisers fill in the first product
    bool FAutoPrintSaveFlag = false; // the quotation ends with Save As
    std::string FMasterDirectory;    // full path of the master workbook file
    std::string FPrintFileDirectory; // folder of the template workbooks
    int FAirPocketFlag = 0;          // supply-inlet counting rule, 1 or 2
    std::string FMasterPassword;     // administrator password
    int FElectricPrice = 0;          // yen per kWh
    std::array<double, 4> FNeedAirCount{};        // the rates offered on the customer step
    // The most air changes an hour a rate may ask; beyond it no house is
    // ventilated, and a job's figures would leave the range they are computed in.
    static constexpr double MaxAirChangeRate = 100;
    // Whether a rate read from a text is one a job can be designed with
    // (finite, 0 to MaxAirChangeRate).
    static bool IsUsableRate(double Rate);
    std::array<std::string, 5> FMasterMemo{};     // the main-screen text lines

    // ---- Step state ----
    int FCurrentStep = 0;            // 0 顧客情報 .. 8 局所換気部材
    TStringList FStepHistory;        // captions of the visited steps, in order
    bool FSupplyFanDeleted = false;
    bool FHasDkRooms = false;
    bool FLocalPartsQuoted = false;

    // ---- Volumes (m³) and airflows (m³/h) ----
    double FTotalVolume = 0;
    double FExcludedVolume = 0;
    double FTargetVolume = 0;
    double FDkVolume = 0;
    double FRequiredVolume = 0;
    double FDesignSupplyVolume = 0;
    double FSupplyFanVolume = 0;
    double FDesignExhaustVolume = 0;
    double FDuctExhaustVolume = 0;
    double FQuoteSupplyVolume = 0;
    double FTotalPower = 0;          // W

    // ---- Lists shared between steps ----
    TStringList FColumnLetters;      // index → column letters, 40 entries once filled
    TStringList FPriceExcludedItems; // product names, each once
    bool FHasPriceExcluded = false;
    TStringList FRoomNameList;
    TStringList FExhaustRoomList;
    TStringList FDkFanCodes;
    TStringList FDkFanAirflows;
    TStringList FDkCounts;
    TStringList FDkBestCounts;
    TStringList FDkBreakdownCodes;
    TStringList FDkBreakdownCounts;
    TStringList FQuoteCodeList;

    // ---- Saved combo indexes (put back when a redesign is refused) ----
    int FSupplyHoodSeriesIndex = 0;  // ComboBox4
    int FInletHoodSeriesIndex = 0;   // ComboBox5
    int FDuctHoodIndex = 0;          // ComboBox6
    int FDuctDiameterIndex = 0;      // ComboBox13
    int FHoodTypeIndex = 0;          // ComboBox7
    int FHoodColorIndex = 0;         // ComboBox8
    int FLargeFanIndex = 0;          // ComboBox9
    int FMediumFanIndex = 0;         // ComboBox10
    int FSmallFanIndex = 0;          // ComboBox14

    // ---- Totals counters: rows written into each totals table ----
    int FExhaustTotalRows = 0;       // RezUzevirOraz27
    int FSupplyTotalRows = 0;        // RezUzevirOraz28
    int FHoodTotalRows = 0;          // RezUzevirOraz29
    int FDkFanTotalRows = 0;         // RezUzevirOraz30
    int FDkHoodTotalRows = 0;        // RezUzevirOraz31
    int FInletTotalRows = 0;         // RezUzevirOraz32
    int FComboTotalRows = 0;         // RezUzevirOraz33
    int FFilterTotalRows = 0;        // RezUzevirOraz36
    std::string FQuoteStamp;         // identification text of the quotation

    // ---- Hidden and work tables (owned by the form) ----
    // Master tables.
    TRezUzevirOraz* RezUzevirOraz15;  // ファンマスタ
    TRezUzevirOraz* RezUzevirOraz16;  // ファン種別マスタ
    TRezUzevirOraz* RezUzevirOraz17;  // フードシリーズマスタ
    TRezUzevirOraz* RezUzevirOraz18;  // フードマスタ
    TRezUzevirOraz* RezUzevirOraz19;  // 風量マスタ
    TRezUzevirOraz* RezUzevirOraz20;  // 居室マスタ
    TRezUzevirOraz* RezUzevirOraz22;  // ダクトマスタ
    TRezUzevirOraz* RezUzevirOraz23;  // 色マスタ
    TRezUzevirOraz* RezUzevirOraz25;  // ダクト用風量別ファン排気量50Hz
    TRezUzevirOraz* RezUzevirOraz26;  // ダクト用風量別ファン排気量60Hz
    TRezUzevirOraz* RezUzevirOraz35;  // staging table of the master import
    // Totals tables.
    TRezUzevirOraz* RezUzevirOraz27;
    TRezUzevirOraz* RezUzevirOraz28;
    TRezUzevirOraz* RezUzevirOraz29;
    TRezUzevirOraz* RezUzevirOraz30;
    TRezUzevirOraz* RezUzevirOraz31;
    TRezUzevirOraz* RezUzevirOraz32;
    TRezUzevirOraz* RezUzevirOraz33;
    TRezUzevirOraz* RezUzevirOraz36;
    // Work tables.
    TRezUzevirOraz* RezUzevirOraz24;  // staging of the room-list files
    TRezUzevirOraz* RezUzevirOraz34;  // duct rows chosen for design
    TRezUzevirOraz* RezUzevirOraz37;  // cleared by the DK search

    // ---- List cells of the step tables ----
    // A list cell of a step table: the items its editor offers now, and the
    // column as its messages name it. A page builds it once for its editor
    // and for the check of what the cell takes, so the two never disagree.
    struct TCellList {
        std::string Column;
        std::vector<std::string> Items;
        // Why the list leaves out what was typed, where the page knows it.
        std::function<std::string(const std::string& Item)> WhyNot;
    };
    // The combo editor a list cell opens with, when there is a list.
    void OfferList(TRezUzevirOraz* Table, int ACol, const std::optional<TCellList>& List, TEditorType& AEditor);
    // What a list cell takes, however the text came (chosen, typed, pasted,
    // dropped, an input method's word): an item, also as typed with
    // full-width digits or a copied line end, or nothing (the cell emptied).
    // The item is then Value and the cell's text, and an item read from
    // other text raises the table's combo change as the list's choice does.
    // Anything else is refused before anything on the page changes: a
    // message naming Place (the room or row) and the column, and Valid false.
    // False also, Valid kept, when the item is what the cell held before the
    // edit: the page has nothing to act on.
    bool TakeListItem(TRezUzevirOraz* Table, int ACol, int ARow, const TCellList& List, const std::string& Place,
                      std::string& Value, bool& Valid);
    // Value, as the page reads what was typed, is the text the cell held
    // before the edit now being validated.
    static bool HeldBeforeEdit(TRezUzevirOraz* Table, int ACol, int ARow, const std::string& Value);
    // Made at the start of a validation: a value refused after it was read
    // as an item (a question answered No, a later check) leaves the cell as
    // it was, where the table would keep a value the handler replaced.
    class TRefusalKeepsCell {
    public:
        TRefusalKeepsCell(std::string& Value, const bool& Valid) : FValue(Value), FValid(Valid), FTyped(Value) {}
        ~TRefusalKeepsCell()
        {
            if (!FValid)
                FValue = FTyped;
        }
        TRefusalKeepsCell(const TRefusalKeepsCell&) = delete;
        TRefusalKeepsCell& operator=(const TRefusalKeepsCell&) = delete;

    private:
        std::string& FValue;
        const bool& FValid;
        std::string FTyped;
    };
    // "1階 トイレ": the floor and room of a row, as messages name them.
    static std::string RoomPlace(TRezUzevirOraz* Table, int FloorCol, int ARow);

    // ---- House step and room-list files ----
    // Volume totals of the room table by the house step's rules.
    struct THouseTotals {
        double Total = 0;         // every room row
        double Excluded = 0;      // room rows outside the ventilated range
        double Target = 0;        // Total - Excluded
        double Dk = 0;            // DK room rows
        double RequiredBase = 0;  // every row ventilated and not DK, before the air-change rate
        bool HasDk = false;       // some row of column 7 holds the flag
    };
    // Empty, or a positive decimal (digits with at most one point, blanks
    // around) that single precision holds as neither 0 nor infinite. The
    // text is taken as it stands: convert it to half width first.
    static bool IsRoomMeasureText(const std::string& Text);
    // Height × area with both and their product rounded to single precision,
    // as general float text ("2.4" × "10.5" → "25.2000007629395"). Empty when
    // either text is empty or no measure, or when the product overflows.
    static std::string RoomVolumeText(const std::string& Height, const std::string& Area);
    // A room volume as the tables show it: to the six digits a single holds,
    // as the person writes it ("25.2", not the stored product's 25.200001).
    static constexpr const char* VolumeFormat = "%.6g";
    // The message that stops "次へ", or empty when the rooms can be designed.
    // PlanType 3 takes the habitable-room column as the DK mark.
    static std::string CheckRoomRows(TRezUzevirOraz& Rooms, int PlanType);
    // Rows 1.. of the room table after CheckRoomRows passed; PlanType 3
    // takes the habitable-room column for both the range and the DK flags.
    static THouseTotals SumRoomVolumes(TRezUzevirOraz& Rooms, int PlanType);
    // The chosen name with ".csv" added unless it holds ".csv" or ".CSV".
    static std::string RoomListFileName(const std::string& Chosen);
    // Rows 1.. of the room table, hidden columns included, through Staging
    // into a CP932 CSV file whose first line is empty.
    static void SaveRoomTable(TRezUzevirOraz& Rooms, TRezUzevirOraz& Staging, const std::string& FileName);
    // Up to the room table's row count of lines through Staging; the room
    // rows are emptied and lines 2.. copied into them, at most 8 fields each.
    // A file that cannot be read raises and leaves the room table as it was.
    static void LoadRoomTable(TRezUzevirOraz& Rooms, TRezUzevirOraz& Staging, const std::string& FileName);
    // The house page's own controls and events; called by BuildPages.
    void BuildHousePage();
    // Shows or hides the flag columns by the system type and reloads the room
    // master, then the names offered.
    void TabSheet2Show(TObject* Sender);
    // The room master sheet into a scratch table; table 20 and FRoomNameList
    // are replaced only when it loaded.
    void ReloadRoomMaster();
    // The room table's events; columns are data columns.
    void RezUzevirOraz3GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz3CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    void RezUzevirOraz3CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz3GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz3KeyPress(TObject* Sender, wchar_t& Key);
    void RezUzevirOraz2CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void D1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button19Click(TObject* Sender);
    void Button20Click(TObject* Sender);
    void Button21Click(TObject* Sender);
    // Names offered in column 1 of Row: the cell's own text first, then the
    // names not yet used on the row's floor (the row above's when empty).
    std::vector<std::string> RoomNameChoices(int Row);
    // First room-master row from row 1 whose name equals Name in any letter case, or -1.
    int FindRoomInMaster(const std::string& Name);
    // The folder the room-list dialogs start in.
    static std::string RoomListFolder();
    TButton* Button2 = nullptr;    // 次へ
    TButton* Button19 = nullptr;   // 保存
    TButton* Button20 = nullptr;   // 開く
    TButton* Button21 = nullptr;   // 住宅情報初期化
    // The room table's combo editor takes these when it opens: the column's
    // width, and its list's width (the widest item + 6).
    int FRoomComboWidth = 0;
    int FRoomComboListWidth = 0;

    // ---- Supply-fan step ----
    // The page's own controls and the events of its tables and combo.
    void BuildSupplyFanPage();
    void TabSheet3Show(TObject* Sender);
    void ComboBox4DropDown(TObject* Sender);
    void ComboBox4Exit(TObject* Sender);
    void ComboBox4Click(TObject* Sender);
    void RezUzevirOraz5GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz5CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    void RezUzevirOraz5CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz5GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz4GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz5ComboCloseUp(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz5SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz5CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    // The list of a cell of the supply-fan table; none for a column without one.
    std::optional<TCellList> SupplyFanCellList(int ACol, int ARow);
    // The most additional units the 追加 list of a data row offers.
    int AdditionalUnitsListBound(int row);
    // A new value of column col of data row row: empties or recomputes the row.
    void ApplySupplyFanCellChange(int col, int row, const std::string& value);
    // The row's airflow, the totals, the warnings and "次へ".
    void CalcSupplyFanRow(int row);
    void Button3Click(TObject* Sender);
    // A house row the supply steps list and count: named, ventilated,
    // habitable and not a DK room.
    bool IsDesignedRoom(int houseRow);
    // What a new supply design makes void: the later steps' tables, the duct
    // rows passed on, the exhaust airflows, the duct's share of the supply
    // and the noted price exclusions.
    void ClearLaterDesignTables();
    // The end of both supply steps' "次へ": history cut after Step, the duct
    // question, the page's tab hidden, the next step entered, the bar redrawn.
    void LeaveFirstDesignStep(const std::string& Step, TTabSheet* Page);
    bool FAllRoomsHaveSupplyFan = false;
    std::string FHoodSeriesCode;     // series of ComboBox4 or ComboBox5
    // Widths the table's in-place combo editor takes when it opens: the
    // column's width, and the widest item + 6 for its list.
    int FCellComboWidth = 0;
    int FCellComboDroppedWidth = 0;
    // Shared by both steps: the offered hood series into Combo (selection
    // kept by text, list as wide as its widest item + 6), the supply hoods of
    // the series FHoodSeriesCode, and the in-place combo's items and widths.
    void FillHoodSeriesList(TComboBox* Combo);
    std::vector<std::string> SupplyHoodNames() const;
    // A table's in-place combo as its editor opens on column ACol (a data
    // column): Items as its list, the column's width, and its list as wide as
    // the widest item in the main window's font + 6. Width and ListWidth keep
    // what was applied; the short form keeps it in FCellCombo*.
    void PrepareCellCombo(TRezUzevirOraz* Table, int ACol, const std::vector<std::string>& Items, int& Width,
                          int& ListWidth);
    void PrepareCellCombo(TRezUzevirOraz* Table, int ACol, const std::vector<std::string>& Items)
    {
        PrepareCellCombo(Table, ACol, Items, FCellComboWidth, FCellComboDroppedWidth);
    }
    TComboBox* ComboBox4 = nullptr;  // hood series
    TButton* Button3 = nullptr;      // "次へ"
    TLabel* Label43 = nullptr;       // supply short of the required volume
    TLabel* Label44 = nullptr;
    TLabel* Label45 = nullptr;       // a room without a fan

    // ---- Supply-inlet step ----
    void BuildSupplyInletPage();
    void TabSheet4Show(TObject* Sender);
    void ComboBox5DropDown(TObject* Sender);
    void ComboBox5Exit(TObject* Sender);
    void ComboBox5Click(TObject* Sender);
    void RezUzevirOraz6GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz6CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    void RezUzevirOraz6CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz6GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz7GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz6ComboCloseUp(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz6SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz6CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    // The list of a cell of the inlet table; none for a column without one.
    std::optional<TCellList> InletCellList(int ACol, int ARow);
    // Checks every row, fills the hood of inlets that take none, writes the
    // counts and sets "次へ" and the warnings; the arguments are not used.
    void UpdateSupplyInletCounts(int col, int row, const std::string& value);
    void Button4Click(TObject* Sender);
    TComboBox* ComboBox5 = nullptr;  // hood series
    TButton* Button4 = nullptr;      // "次へ"
    TLabel* Label46 = nullptr;       // a room without inlet or hood
    TLabel* Label57 = nullptr;       // no series chosen

    // ---- Main window: start-up, menus, pages and the master load ----
    // The settings file: "Wendolax.ini" in the program's folder.
    static std::string SettingsFilePath();
    // The folder the program's own files are found in (with a trailing
    // separator): the executable's, unless a test points it elsewhere.
    static std::string ProgramFolder();
    static void SetProgramFolder(const std::string& Folder);

    // Lists, settings, column letters, the rate combo, header merges, tabs and
    // the customer controls, then the master workbook (last: its failure
    // leaves the rest done).
    void FormCreate(TObject* Sender);
    // The first activation puts the settings into the customer page and the
    // main-screen text into ListBox1; later ones leave the user's choices.
    void FormActivate(TObject* Sender);
    // Asks before closing; OK writes the settings file.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // The five main-screen text lines into ListBox1 (lines replaced or added).
    void ShowMasterMemo();

    // Fills the ten master tables from the workbook at FMasterDirectory; the
    // first failure raises and leaves the later tables as they were. Sheet
    // names the sheet being read, the one that failed after a failure.
    void LoadMasterWorkbook(std::string& Sheet);
    // Why the master workbook could not be read while Sheet was, as the start
    // message tells it after the file's name: the file is missing, cannot be
    // opened, is no workbook, lacks the sheet, or the sheet itself failed.
    std::string MasterLoadProblem(const std::string& Sheet);
    // One sheet through the staging table: A1 lands at (0, 0) of Table, and
    // Table ends with one row more than the sheet's, left empty.
    void ImportMasterSheet(const std::string& SheetName, TRezUzevirOraz* Table);

    // A handler as an event: an exception it raises goes to the application's
    // exception display, and the rest of the handler is skipped.
    TNotifyEvent Guarded(void (TForm1::*Handler)(TObject*));

    // Menu handlers.
    void Exit1Click(TObject* Sender);
    void S2Click(TObject* Sender);
    void N1Click(TObject* Sender);
    void R1Click(TObject* Sender);
    void About1Click(TObject* Sender);

    // Components of the form description (owned by the form).
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* S1 = nullptr;
    TMenuItem* S2 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* R1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* About1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* D1 = nullptr;
    TPanel* Panel1 = nullptr;            // the step bar's place
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;      // 顧客情報登録
    TTabSheet* TabSheet2 = nullptr;      // 住宅情報入力
    TTabSheet* TabSheet3 = nullptr;      // 給気ファン設計
    TTabSheet* TabSheet4 = nullptr;      // 給気口設計
    TTabSheet* TabSheet5 = nullptr;      // ダクト設計
    TTabSheet* TabSheet6 = nullptr;      // 排気ファン設計
    TTabSheet* TabSheet7 = nullptr;      // 給気ファン削除
    TTabSheet* TabSheet8 = nullptr;      // 同時給排型ファン設計
    TTabSheet* TabSheet9 = nullptr;      // 局所換気部材設計
    TTabSheet* TabSheet10 = nullptr;     // master tables, never a tab
    TTabSheet* TabSheet11 = nullptr;     // totals tables, never a tab
    TStatusBar* StatusBar1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TRezGridExcelIO* RezGridExcelIO1 = nullptr;
    TSHBrowseForFolderEx* SHBrowseForFolderEx1 = nullptr;   // SelectFolder sfManual

    // Step tables, on their pages.
    TRezUzevirOraz* RezUzevirOraz1 = nullptr;   // exhaust fans without body switch
    TRezUzevirOraz* RezUzevirOraz21 = nullptr;  // exhaust fans with body switch
    TRezUzevirOraz* RezUzevirOraz2 = nullptr;   // ceiling height per floor
    TRezUzevirOraz* RezUzevirOraz3 = nullptr;   // rooms
    TRezUzevirOraz* RezUzevirOraz4 = nullptr;   // supply-fan summary
    TRezUzevirOraz* RezUzevirOraz5 = nullptr;   // supply fans
    TRezUzevirOraz* RezUzevirOraz6 = nullptr;   // supply inlets
    TRezUzevirOraz* RezUzevirOraz7 = nullptr;   // supply-inlet summary
    TRezUzevirOraz* RezUzevirOraz8 = nullptr;   // ducts
    TRezUzevirOraz* RezUzevirOraz9 = nullptr;   // exhaust summary
    TRezUzevirOraz* RezUzevirOraz10 = nullptr;  // exhaust fans
    TRezUzevirOraz* RezUzevirOraz11 = nullptr;  // supply-fan removal
    TRezUzevirOraz* RezUzevirOraz12 = nullptr;  // DK fans
    TRezUzevirOraz* RezUzevirOraz13 = nullptr;  // 150φ local parts
    TRezUzevirOraz* RezUzevirOraz14 = nullptr;  // 100φ local parts

    // Customer page controls that the window's own events touch; the page's
    // builder gives them their places, captions and events.
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TComboBox* ComboBox1 = nullptr;      // frequency
    TComboBox* ComboBox2 = nullptr;      // air-change rate
    TComboBox* ComboBox3 = nullptr;      // system type
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TRadioButton* RadioButton4 = nullptr;
    TListBox* ListBox1 = nullptr;        // main-screen text lines

    // The page builders, called once by the constructor after the skeleton.
    void BuildPages();

    // ---- Step frame and step bar ----
    // Step names by number (FCurrentStep): the bar's captions and the history's entries.
    static constexpr int StepCount = 9;
    static const char* const StepNames[StepCount];
    // The price-excluded notes as the earlier steps left them when a step was
    // entered afresh (by step number); its "次へ" starts again from them, so a
    // step gone through again notes its products where a fresh job does.
    std::array<std::vector<std::string>, StepCount> FExcludedAtEntry;
    void KeepExcludedItemsAtEntry(int Step);
    void ExcludedItemsAsAtEntry(int Step);
    // Shows the visited steps of FStepHistory on the bar (at most eight); an
    // empty history hides every button and arrow.
    void UpdateStepButtons();
    // Hides the tab of the page now shown and reopens the named step with
    // fresh false; an unknown name opens nothing.
    void GoToStep(const std::string& name);
    // Drops every history entry after the first equal to name (any letter
    // case); an absent name empties the history.
    void DiscardStepsAfter(const std::string& name);
    // Keeps the first Keep history entries. Every cut of the history goes
    // through here: what the steps cut did to an earlier step's table and
    // figures is undone with them (the removed supply fan is given back).
    void CutStepHistory(int Keep);
    // The step initialisers: fresh when a "次へ" enters the step (the step
    // becomes current), false when the bar returns to it.
    void InitCustomerStep(bool fresh);
    void InitHouseStep(bool fresh);
    void InitSupplyFanStep(bool fresh);
    void InitSupplyInletStep(bool fresh);
    void InitDuctStep(bool fresh);
    void InitExhaustFanStep(bool fresh);
    void InitSupplyFanDeleteStep(bool fresh);
    void InitDkFanStep(bool fresh);
    void InitLocalPartsStep(bool fresh);
    // Makes the page's tab visible and the page the one shown.
    void ShowStepPage(TTabSheet* Page);
    // The bar's buttons and arrows on Panel1.
    void BuildStepBar();
    void Button10Click(TObject* Sender);
    void Button11Click(TObject* Sender);
    void Button12Click(TObject* Sender);
    void Button13Click(TObject* Sender);
    void Button14Click(TObject* Sender);
    void Button15Click(TObject* Sender);
    void Button16Click(TObject* Sender);
    void Button18Click(TObject* Sender);
    // Bar positions 0..7 and the arrows before positions 1..7 (index 0 unused).
    TButton* StepButton(int Position) const;
    TLabel* StepArrow(int Position) const;
    TButton* Button10 = nullptr;
    TButton* Button11 = nullptr;
    TButton* Button12 = nullptr;
    TButton* Button13 = nullptr;
    TButton* Button14 = nullptr;
    TButton* Button15 = nullptr;
    TButton* Button16 = nullptr;
    TButton* Button18 = nullptr;
    TLabel* Label30 = nullptr;
    TLabel* Label31 = nullptr;
    TLabel* Label32 = nullptr;
    TLabel* Label33 = nullptr;
    TLabel* Label34 = nullptr;
    TLabel* Label35 = nullptr;
    TLabel* Label42 = nullptr;

    // ---- Redesign question ----
    // The handlers that change a finished step's data, each with the step it
    // belongs to and the later steps' tables it clears on Yes.
    enum TRedesignRow {
        rrCustomer,          // customer page combos and radio buttons
        rrHouse,             // room table validation, room-list load
        rrSupplyFanCombo,    // ComboBox4Click
        rrSupplyFanTable,    // supply-fan table validation
        rrSupplyInlet,       // ComboBox5Click, inlet table validation
        rrDuct,              // ComboBox6Click, ComboBox13Click, duct table validation
        rrDuctCheckBox,      // duct table check-box click
        rrExhaustTable,      // exhaust table validation
        rrExhaustCombo,      // ComboBox7..10Click, ComboBox14Click
        rrSupplyFanDelete,   // removal table validation
        rrDkFan,             // DK table validation
    };
    struct TClearedTable {
        TRezUzevirOraz* TForm1::*Table;
        int Col;
        int Row;
    };
    struct TRedesignRule {
        int Step;
        std::vector<TClearedTable> Cleared;
    };
    static const TRedesignRule& RedesignRule(TRedesignRow Row);
    // The question for the step's own name.
    static std::string RedesignQuestion(int Step);
    // True when the change may go ahead: the row's step is the current one (no
    // question), or Yes was answered (the row's tables cleared, the step made
    // current, the history cut after it and the bar redrawn). False on No:
    // nothing changed, the caller puts the former value back.
    bool ConfirmRedesign(TRedesignRow Row);
    // The eight design tables of the later steps, each scrolled back to its
    // first column (customer and house "次へ": a new job starts).
    void ClearDesignTables();
    // The figures and choices of the later steps that the quotation reads and
    // that only the step which sets them resets: a job that passes such a
    // step by (a DK-only job passes every step but the DK step) must not
    // carry the last job's into its quotation (house "次へ").
    void ClearDesignFigures();
    // Empties the cells from (Col, Row) to the last row and the last column,
    // hidden columns included; counts stay.
    static void ClearTableFrom(TRezUzevirOraz* Table, int Col, int Row);

    // ---- Display rules of the step tables ----
    // Pure rules over the table's number (RezUzevirOraz<n>), the data row and
    // column, the row count, FFanUpType and the cell's text.
    static bool CellCentred(int Table, int Row, int Col, const std::string& Text);
    // The background tint, or clNone for the default.
    static TColor CellTint(int Table, int Row, int Col, int RowCount, int FanUpType);
    // Whether the table wraps the cell; false when the table has no rule.
    static bool CellWordWrap(int Table, int Row, int Col);
    // Puts the rules behind the visible tables' alignment, colour and wrap events.
    void BindDisplayRules();
    // Widens the step tables' columns (and the tables, as far as their page
    // gives room) for the longest text their headers and the masters can
    // put there.
    void FitStepColumns();
    // The look, stretching and hints of the step tables.
    void SetTableLooks();
    // A cell's whole text as its hint when the table shows it cut.
    void StepTableHint(TObject* Sender, int ARow, int ACol, std::string& HintStr);

    // ---- Customer step ----
    void BuildCustomerPage();
    void TabSheet1Show(TObject* Sender);
    void Button1Click(TObject* Sender);
    void ComboBox1Click(TObject* Sender);
    void ComboBox2Click(TObject* Sender);
    void ComboBox3Click(TObject* Sender);
    void RadioButton1Enter(TObject* Sender);
    void RadioButton2Enter(TObject* Sender);
    void RadioButton3Enter(TObject* Sender);
    void RadioButton4Enter(TObject* Sender);
    // Remembers the rate item now shown as the one a refused change puts back.
    void KeepVentilationIndex();
    int FVentilationIndex = -1;      // ComboBox2 item of the stored rate
    TButton* Button1 = nullptr;      // "次へ"
    TLabel* Label1 = nullptr;        // 名称
    TLabel* Label2 = nullptr;        // 住所
    TLabel* Label3 = nullptr;        // 工務店様名
    TLabel* Label4 = nullptr;        // 定格周波数
    TLabel* Label5 = nullptr;        // 必要換気回数
    TLabel* Label6 = nullptr;        // 換気システムの種類※①
    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label14 = nullptr;

    // ---- Totals and quotation ----
    // Texts of the hood and colour choices that the totals read (ComboBox6,
    // ComboBox7, ComboBox8), empty when the step has no such combo yet.
    struct TTotalsChoices {
        std::string DuctHood;     // ComboBox6
        std::string ExhaustHood;  // ComboBox7
        std::string HoodColour;   // ComboBox8
    };
    TTotalsChoices TotalsChoices();
    void ClearTotals();
    void BuildTotals();
    void BuildTotals(const TTotalsChoices& Choices);
    // Writes the quotation workbook through the "Excel.Application" server.
    void WriteQuotation();
    // The end of a job: totals cleared and built, the quotation written,
    // back to the customer step.
    void MakeQuotation(bool LocalPartsQuoted);
    void Button17Click(TObject* Sender);   // 見積作成
    // The template's path: the template folder + "ウェンドラ見積シート.xls".
    std::string QuotationTemplatePath() const;

    // ---- Exhaust-fan step ----
    // The page's own controls and events; called by BuildPages.
    void BuildExhaustFanPage();
    void TabSheet6Show(TObject* Sender);
    void ComboBox7DropDown(TObject* Sender);
    void ComboBox7Change(TObject* Sender);
    void ComboBox7Click(TObject* Sender);
    void ComboBox8DropDown(TObject* Sender);
    void ComboBox8Change(TObject* Sender);
    void ComboBox8Click(TObject* Sender);
    void ComboBox9DropDown(TObject* Sender);
    void ComboBox10DropDown(TObject* Sender);
    void ComboBox14DropDown(TObject* Sender);
    void ComboBox9Change(TObject* Sender);
    void ComboBox10Change(TObject* Sender);
    void ComboBox14Change(TObject* Sender);
    void ComboBox9Click(TObject* Sender);
    void ComboBox10Click(TObject* Sender);
    void ComboBox14Click(TObject* Sender);
    // The page's refusal of a unit over the limit.
    static constexpr const char* ExhaustRefusal = "これ以上排気ファンを増設する事はできません。";
    // The list of a cell of the exhaust table; none for a column without one
    // (a room column beside no unit).
    std::optional<TCellList> ExhaustCellList(int ACol, int ARow);
    // "センサー付きファン", "大風量タイプ"...: the group of a unit column (1, 3, 6, 9).
    static std::string ExhaustGroupName(int unitCol);
    // "1行目": a data row as the person counts them.
    static std::string ExhaustRowName(int row);
    // Why a select column's list offers no "○": no model chosen, or over the limit.
    std::string ExhaustUnitRefusal(int selectCol);
    // Tells of a unit typed before that a new plan of the page left out: its
    // row, group, model and room, and why.
    void TellExhaustUnitLeftOut(const ExhaustCalc::THandUnit& unit, const std::string& why);
    bool ExhaustHoodChosen();
    // The cell whose editor opened last and its text then: a sensor fan
    // typed over another one is told from one typed into an empty cell.
    struct TExhaustEditStart {
        int Col = -1;
        int Row = -1;
        std::string Text;
    };
    TExhaustEditStart FExhaustEditStart;
    // The text the cell held when its editor opened; none when the editor
    // opened last on another cell.
    std::optional<std::string> ExhaustCellBefore(int ACol, int ARow) const;
    // True while a later step is current: the combos' Click refused the choice.
    bool ExhaustChoiceRefused() const;
    // The colour box refilled for the hood chosen: the colour kept where the
    // hood comes in it, the "-" of a hood without colours, else none.
    void FollowHoodColour();
    void RezUzevirOraz9GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz10ClickCell(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz10CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    void RezUzevirOraz10GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz10CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz10SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz10CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    void RezUzevirOraz10ComboCloseUp(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz34GetAlignment(TObject* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign);
    void Button7Click(TObject* Sender);
    // The automatic design: source 7 hood, 9/10/14 the up-fan combo changed.
    // Every box's airflow with the hood, then the page planned anew.
    void CalcUpFanCount(int source);
    // With the hood and the up model chosen (or no band to design for): the
    // table a fresh page gives when they are chosen first and the units
    // typed by hand are typed after, with the same refusals.
    void ReplanExhaust(int source);
    // group 1 large, 2 medium, into the table; tell: the plan's warnings shown.
    void PlaceUpFans(ExhaustCalc::TTable& table, int group, bool tell);
    // A unit typed by hand typed again into its row, as the table's editor
    // takes it; false when it is left out or the rebalancing took it back.
    bool RetypeExhaustUnit(const ExhaustCalc::THandUnit& unit);
    // Whether the sensor fan now in column 1 of row may replace previous.
    bool SensorFanAccepted(int row, const std::string& previous);
    // Whether the select column's list offers "○" in the row; held: the
    // cell holds its unit.
    bool ExhaustUnitOffered(int col, int row, bool held = false);
    // The model of the select column's box; empty when no fan is chosen there.
    std::string ExhaustGroupModel(int selectCol);
    // After a unit of column col (1, 3, 6, 9) was added or removed in row.
    void AutoCalcExhaustFans(int col, int row);
    // The page's figures from its table after every change: 設計換気量, the
    // band and rooms (Label12, Label13) and Button7.
    void CheckExhaustTotals();
    // The target band from the figures the plan and the quotation use, shown
    // as 必要換気量; true when there is a band to design for.
    bool ShowExhaustTarget();
    // The unit airflow an edit in (col, row) adds; previous: FSelectedExhaustFan's.
    double LoadFanAirflows(int col, int row, bool previous);
    // Whether one supply fan may be removed.
    bool SumSupplyAirflow();
    // Whether the step may be left: asks about rooms without an exhaust fan.
    bool CheckRoomsWithoutExhaust();
    // Every airflow-master airflow of the fan model with the chosen hood.
    std::vector<double> ExhaustPairAirflows(const std::string& model);
    TComboBox* ComboBox7 = nullptr;   // フード種類
    TComboBox* ComboBox8 = nullptr;   // フードの色
    TComboBox* ComboBox9 = nullptr;   // 大風量タイプ
    TComboBox* ComboBox10 = nullptr;  // 中風量タイプ
    TComboBox* ComboBox14 = nullptr;  // 小風量タイプ
    TButton* Button7 = nullptr;       // "次へ"
    TLabel* Label12 = nullptr;        // short of the band
    TLabel* Label13 = nullptr;        // a unit without a room
    TLabel* Label19 = nullptr;        // no automatic count
    TLabel* Label21 = nullptr;
    TLabel* Label22 = nullptr;
    TLabel* Label58 = nullptr;        // band below zero
    TLabel* Label59 = nullptr;
    bool FExhaustDesignable = false;
    bool FExhaustModelColEditable = false;
    bool FLargeFanColEditable = false;
    bool FMediumFanColEditable = false;
    bool FSmallFanColEditable = false;
    bool FUpFanPlanFailed = false;
    bool FExhaustShortfall = false;
    bool FSupplyFanDeletable = false;
    std::string FSelectedExhaustFan;  // the cell's text before an edit
    // The cells (column, row) of the units typed by hand, in the order typed:
    // a new plan types them again in that order.
    std::vector<std::pair<int, int>> FExhaustTypedUnits;
    void NoteTypedUnit(int col, int row, bool present);
    // The typed units the table no longer holds are forgotten.
    void KeepTypedUnitsHeld();
    double FLargeFanAirflow = 0;
    double FMediumFanAirflow = 0;
    double FSmallFanAirflow = 0;
    double FFanUnitAirflow = 0;
    // ---- Duct step and pressure-loss calculation ----
    std::string FDuctHoodCode;       // hood master column 0 of ComboBox6's hood
    std::string FDuctFanCode;        // fan code of the row last prepared
    double FDuctHoodLoss = 0;
    double FDuctWallFactor = 0;
    double FDuctLength = 0;
    double FDuctDiameter = 0;
    double FBendLoss = 0;
    // The page's controls and events.
    void BuildDuctPage();
    void TabSheet5Show(TObject* Sender);
    void ComboBox6DropDown(TObject* Sender);
    void ComboBox6Click(TObject* Sender);
    void ComboBox6Change(TObject* Sender);
    void ComboBox6Exit(TObject* Sender);
    void ComboBox13Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void RezUzevirOraz8CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    // The list of a column of the duct table; none for a column without one.
    std::optional<TCellList> DuctCellList(int ACol);
    void RezUzevirOraz8GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz8CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz8CheckBoxClick(TObject* Sender, int ACol, int ARow, bool State);
    void RezUzevirOraz8ClickCell(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz8KeyPress(TObject* Sender, wchar_t& Key);
    // Sets the pressure-loss members from duct row Row; a length or master
    // value that is not a number raises EConvertError.
    void PrepareDuctPressureLoss(int Row);
    // The airflow text of duct row Row through the calculator workbook, or
    // empty text (no hood, no operating point, a server failure).
    std::string CalcDuctAirflow(int Row);
    // The calculator template in the template folder.
    std::string CalculatorFile() const;
    // Writes duct row Row's inputs into the calculator (K3 too when Shown),
    // runs the two scans and writes their cells; the airflow text or empty.
    std::string FillCalculator(const Variant& Calc, const Variant& Work, int Row, bool Shown);
    // The hood names of FHoodSeriesCode for exhaust use ("2" or "3").
    std::vector<std::string> DuctHoodNames() const;
    bool DuctRowComplete(int Row) const;
    bool DuctRowTicked(int Row) const;
    // What keeps the shown workbook from being made (ductcalc::NothingToShow).
    std::string DuctNothingToShow() const;
    // A ticked row with an airflow in column 8: the one test by which a duct
    // row serves its room, in the room check and in the totals alike.
    bool DuctRowDesigned(int Row) const;
    // Column 8 of the row recomputed with the progress window shown.
    void RecalcDuctRow(int Row);
    int FDuctComboWidth = 0;         // the open cell combo's width and list width
    int FDuctComboDroppedWidth = 0;
    // FDuctHoodCode from ComboBox6's text (empty when no hood has it).
    void TakeDuctHoodCode();
    TLabel* Label16 = nullptr;
    TLabel* Label18 = nullptr;
    TLabel* Label20 = nullptr;
    TLabel* Label47 = nullptr;
    TLabel* Label27 = nullptr;
    TComboBox* ComboBox6 = nullptr;      // hood of every duct row
    TComboBox* ComboBox13 = nullptr;     // duct diameter
    TButton* Button5 = nullptr;          // "圧力損失計算表"
    TButton* Button6 = nullptr;          // "次へ"
    TImage* Image1 = nullptr;            // the bend the r/D header refers to

    // ---- Supply-fan removal step ----
    // The page's own controls and the removal table's events.
    void BuildSupplyRemovalPage();
    void Button8Click(TObject* Sender);
    void RezUzevirOraz11CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    // The list of a cell of the removal table; none for a column without one.
    std::optional<TCellList> RemovalCellList(int ACol, int ARow);
    void RezUzevirOraz11GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz11GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz11CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz11ComboChange(TObject* Sender, int ACol, int ARow, int AItemIndex, const std::string& ASelection);
    void RezUzevirOraz11SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz11CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    void RezUzevirOraz11ComboCloseUp(TObject* Sender, int ARow, int ACol);
    // Puts the unit taken off back on the supply-fan rows it came from (those
    // still listing the same floor and room) and clears FSupplyFanDeleted.
    // Nothing happens while no unit is out.
    void GiveBackRemovedSupplyFan();
    // Where the unit now out was taken from: a supply-fan row loses a unit
    // only when it has one to spare, and only those rows get it back.
    struct TRemovedSupplyFan {
        std::string Floor;
        std::string Room;
        std::vector<int> Rows;  // supply-fan table rows
        // The supply totals before the unit was taken, put back with it.
        double DesignSupplyVolume = 0;
        double SupplyFanVolume = 0;
        std::string DesignedText;  // RezUzevirOraz4 (1, 1)
    };
    TRemovedSupplyFan FRemovedSupplyFan;
    TLabel* Label28 = nullptr;
    TLabel* Label29 = nullptr;
    TButton* Button8 = nullptr;        // "次へ"

    // ---- Local ventilation parts step ----
    // The page's own controls (series combos, "見積作成") and the two tables' events.
    void BuildLocalPartsPage();
    void TabSheet9Show(TObject* Sender);
    void ComboBox11DropDown(TObject* Sender);
    void ComboBox11Exit(TObject* Sender);
    void ComboBox12DropDown(TObject* Sender);
    void ComboBox12Exit(TObject* Sender);
    // The list of a cell of a parts table (1 150φ, 2 100φ); none for a column without one.
    std::optional<TCellList> LocalPartCellList(int Table, int ACol, int ARow);
    void LocalPartsEditorType(int Table, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz13GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz14GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz13CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    void RezUzevirOraz14CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    void RezUzevirOraz13CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz14CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz13GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz14GetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat);
    void RezUzevirOraz13SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz14SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz13ComboCloseUp(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz14ComboCloseUp(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz13CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    void RezUzevirOraz14CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    // Columns 4 to 6 of the row from the item named in column 3; table 1 is
    // RezUzevirOraz13 (150φ), 2 RezUzevirOraz14 (100φ); col is not used.
    void FillLocalPartRow(int table, int col, int row);
    std::string FHoodSeries150Code;    // series of ComboBox11
    std::string FHoodSeries100Code;    // series of ComboBox12
    TComboBox* ComboBox11 = nullptr;   // 150φ outdoor hood series
    TComboBox* ComboBox12 = nullptr;   // 100φ outdoor hood series
    TButton* Button17 = nullptr;       // "見積作成"

    // ---- DK-fan step ----
    // The page's own button and the DK table's events; called by BuildPages.
    void BuildDkFanPage();
    void TabSheet8Show(TObject* Sender);
    void RezUzevirOraz12CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);
    // The list of a cell of the DK table; none for a column without one.
    std::optional<TCellList> DkCellList(int ACol, int ARow);
    void RezUzevirOraz12GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
    void RezUzevirOraz12CellValidate(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void RezUzevirOraz12EditCellDone(TObject* Sender, int ACol, int ARow);
    void RezUzevirOraz12ComboCloseUp(TObject* Sender, int ARow, int ACol);
    void RezUzevirOraz12SetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void RezUzevirOraz12CellChanging(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
    // Every DK row has its kind, hood, colour, airflow and requirement.
    bool IsDkDesignComplete();
    void Button9Click(TObject* Sender);
    // Candidates, unit airflows and the search for one DK row, written into
    // the row. False (the row untouched) after a message: hood or kind not in
    // its master, airflows not one per candidate, no combination reaching the
    // requirement.
    bool SelectBestDkFans(int row);
    // The search over FDkFanAirflows for FDkRequiredAirflow into FDkBestCounts,
    // FDkBestUnits and FDkBestAirflow; false when no vector reaches it.
    bool SearchFanCombination();
    bool FDkDesignComplete = false;
    double FDkRequiredAirflow = 0;   // m³/h
    int FDkBestUnits = 0;
    double FDkBestAirflow = 0;       // m³/h, exact
    TButton* Button9 = nullptr;      // "次へ"

private:
    // The table as the form description makes it: owned by the form, named.
    TRezUzevirOraz* NewTable(const char* Name);
    // The form description's components and their places.
    void BuildMainWindow();
    void BuildMenus();
    void PlaceTables();
    bool FActivatedOnce = false;
};

extern TForm1* Form1;
