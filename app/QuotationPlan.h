// The quotation workbook as a list of sheet statements: each section turns
// the job (totals tables, masters, members of the main window) into the
// statements that the writer replays through the spreadsheet server, one
// automation call per statement. Tests read the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Variants.h"

class TForm1;
class TRezUzevirOraz;

namespace quotation {

// The template's sheets, in the order the writer keeps them.
enum TSheet { shQuote = 0, shSelection = 1, shLocalParts = 2 };
const char* SheetName(TSheet Sheet);

enum TOpKind {
    opPut,       // Range(From[, To]) := Value
    opRange,     // current range := Range(From[, To])
    opRangeSet,  // current range.Member := Value
    opSub,       // current sub-object := current range.Member[(Index)] ("Font", "Interior", "Borders")
    opSubSet,    // current sub-object.Member := Value
};

struct TSheetOp {
    TOpKind Kind = opPut;
    TSheet Sheet = shQuote;
    std::string From, To;  // addresses (To empty for one cell)
    std::string Member;
    int Index = 0;         // Borders index; 0 = no argument
    Variant Value;
};

using TPlan = std::vector<TSheetOp>;

// Appends statements in the writing conventions' shapes.
class TPlanWriter {
public:
    explicit TPlanWriter(TPlan& Plan) : FPlan(Plan) {}
    void Put(TSheet Sheet, const std::string& Cell, const Variant& Value);
    void PutRange(TSheet Sheet, const std::string& From, const std::string& To, const Variant& Value);
    void Range(TSheet Sheet, const std::string& From, const std::string& To = "");
    void RangeSet(const std::string& Member, const Variant& Value);
    void Sub(const std::string& Member, int Index = 0);
    void SubSet(const std::string& Member, const Variant& Value);
    // Range, Borders(Index), LineStyle := Style.
    void Border(TSheet Sheet, const std::string& From, const std::string& To, int Index, int Style);

private:
    TPlan& FPlan;
    TSheet FSheet = shQuote;
};

// "E" + 17 → "E17".
std::string Cell(const std::string& Col, int Row);
// Decimal digits with a "," every three ("#,###"): 0 gives "".
std::string ThousandsText(std::int64_t Value);
// Whole text as a decimal integer, else 0.
std::int64_t IntegerOr0(const std::string& Text);

// First row of the column whose text equals Text without regard to letter
// case, or -1; an empty text finds nothing (it would meet the staged
// master's empty last row).
int FindInColumn(TRezUzevirOraz* Table, int Col, const std::string& Text);

// The colour the quotation gives its hoods for the colour box's text: the
// colour master's row of that name, else the master's default colour (the
// first row flagged in column 8); -1 when it has neither.
int QuotedColourRow(TRezUzevirOraz* Colours, const std::string& ColourName);
// A hood's product code as every sheet prints it: a set (master code
// "A+B") as its parts' codes joined by "+", each part as its own master row
// gives it; a part of colour kind "3" takes Suffix. A part the master does
// not list stands as written.
std::string HoodProductCode(TRezUzevirOraz* Hoods, int HoodRow, const std::string& Suffix);

// The item table's categories, in the table's order.
enum TBlockKind { bkSupplyFan, bkInlet, bkExhaustFan, bkFilter, bkHood, bkDkFan, bkDkHood };
struct TBlockInfo {
    TBlockKind Kind;
    const char* Label;
    TRezUzevirOraz* Table;
};
std::vector<TBlockInfo> ItemBlocks(TForm1& Form);

// Lines the item table would take (distinct keys of every block written,
// missing codes included).
int ItemLineCount(TForm1& Form);
constexpr int MaxItemLines = 24;   // rows 17..40, total at 42 at most

// A room check that failed: what and how many lines against the room there is.
struct TRoomShortage {
    std::string What;
    int Lines = 0;
    int Room = 0;
    std::string Unit = "行";
};
std::vector<TRoomShortage> CheckRoom(TForm1& Form);
// The refusal shown for the shortages.
std::string RoomMessage(const std::vector<TRoomShortage>& Shortages);

// The head of the quotation sheet: header, price-excluded notes, item
// table, frame, total, key figures and stamp. Adds to RunningTotal and
// FTotalPower; keeps FPriceExcludedItems to the price-excluded products of
// the item lines; sets FQuoteStamp from StampVersion.
// A power text that is no number raises EConvertError.
void PlanHead(TForm1& Form, TPlan& Plan, std::int64_t& RunningTotal, const std::string& StampVersion);

// ---- Design summary and DK room table ----

// A number text of the job in extended precision: empty counts as 0, a text
// that is no number raises EConvertError.
long double NumberOf(const std::string& Text);

// Yen per month for the power at the price: ceiling of 0.001 × W × 24 × 30 ×
// yen, multiplied in extended precision and rounded to double once.
double MonthlyElectricity(double TotalPower, int ElectricPrice);

// What the summary writes: room rows under the floors, DK rows (0 without
// the DK step) and distinct fan and hood combinations.
int SummaryRoomRows(TForm1& Form);
int DkRowCount(TForm1& Form);
int AirflowBoxCount(TForm1& Form);
constexpr int MaxSummaryRooms = 33;   // rows 45..77, the boxes start at 78
constexpr int MaxDkRows = 11;         // rows 60..70, J71 follows
constexpr int MaxAirflowBoxes = 24;   // rows 78..93 when the DK room table starts at 95
// The summary's shortages, appended.
void CheckSummaryRoom(TForm1& Form, std::vector<TRoomShortage>& Shortages);

// The design summary: rooms by floor, DK rows, power and electricity,
// frequency, airflow boxes. Adds the supply fans' power to FTotalPower.
void PlanSummary(TForm1& Form, TPlan& Plan);
// The table of the rooms with simultaneous supply/exhaust fans, from row 95.
void PlanDkRooms(TForm1& Form, TPlan& Plan);

// ---- Local parts and equipment sheets ----
// The local ventilation parts sheet: both local-parts tables and their
// total (fractions dropped at each addition). A price that is no number
// raises EConvertError.
void PlanLocalParts(TForm1& Form, TPlan& Plan);

// Choice texts the equipment sheet reads: duct hood (ComboBox6), exhaust
// hood type (ComboBox7), hood colour (ComboBox8).
struct TEquipmentChoices {
    std::string DuctHood, ExhaustHood, HoodColour;
};
// The quotation's clock for the equipment sheet's date (a TDateTime); tests
// set a fixed day, null gives Now().
extern double (*QuoteClock)();
// The equipment selection sheet, dated Today (a TDateTime). Leaves in
// FQuoteCodeList the combinations of the last room served by the exhaust
// design. A volume, rate or unit airflow that is no number raises
// EConvertError.
void PlanEquipment(TForm1& Form, TPlan& Plan, const TEquipmentChoices& Choices, double Today);
// Lines of the equipment sheet beyond its rows, per floor and for DK rooms.
void CheckEquipmentRoom(TForm1& Form, std::vector<TRoomShortage>& Shortages);

// A readable line per statement, for logs and tests:
//   put  "見積シート!E17:F18 = text"  (numbers as "#1.5", Booleans "True")
//   range "見積シート!A17:A18", set "MergeCells = True", sub "Borders(4)", subset "LineStyle = 1".
std::string Describe(const TSheetOp& Op);

}  // namespace quotation
