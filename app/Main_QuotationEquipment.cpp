// The equipment selection sheet: one line per room with its required
// airflow and the equipment chosen for it, the DK rooms, and the planned
// airflow and air-change rate per ventilation area.
#include <algorithm>
#include <cstdint>

#include "Main.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace quotation {

namespace {

// Used both ways: compared with the marks in the room table and written to the sheet, so it must
// match the table's character exactly.
const std::string Circle = "○";
// Each floor owns a block of rows: 8 to 22, 23 to 37 and 38 to 47. Rooms fill it from the top, and
// further lines of a room fill it from the bottom up. The two meet without overlap as long as a
// floor needs no more than FloorRows lines, which CheckEquipmentRoom counts.
const int MainStart[3] = {8, 23, 38};
const int ExtraStart[3] = {22, 37, 47};
const int FloorRows[3] = {15, 15, 10};
const int DkFirstRow = 49;
const int DkRows = 13;  // 49..61; the area summary starts at 62

// Only these exact texts have a block on the sheet; -1 makes the callers leave the room out.
int FloorIndex(const std::string& Floor)
{
    if (Floor == "1階") return 0;
    if (Floor == "2階") return 1;
    if (Floor == "3階") return 2;
    return -1;
}

// Text that is not a number throws instead of counting as 0. In WriteQuotation this happens before
// Replay, so the sheet is still unfilled when the handler reports the failure and quits the
// server.
long double Decimal(const std::string& Text)
{
    long double value = 0;
    if (!TryStrToFloat(Text, value))
        throw EConvertError("'" + Text + "' is not a valid floating point value");
    return value;
}

// A control the form does not have reads as empty text.
std::string Text(TComboBox* Combo)
{
    return Combo ? Combo->Text() : std::string();
}

std::string Text(TEdit* Edit)
{
    return Edit ? Edit->Text() : std::string();
}

// A room served by the exhaust design stands in one of its cells.
bool ServedByExhaustDesign(TForm1& Form, const std::string& Key)
{
    // Every column is searched for the joined floor and room text, because a room may stand in any
    // of them.
    TRezUzevirOraz* design = Form.RezUzevirOraz10;
    for (int c = 0; c < design->GetAllColCount(); ++c)
        if (FindInColumn(design, c, Key) >= 0)
            return true;
    return false;
}

// The duct row of a room that was designed: ticked, with its airflow.
int DesignedDuctRow(TForm1& Form, const std::string& Floor, const std::string& Room)
{
    TRezUzevirOraz* ducts = Form.RezUzevirOraz8;
    for (int r = 1; r < ducts->RowCount(); ++r) {
        if (ducts->GetCellEx(1, r) != Floor || ducts->GetCellEx(2, r) != Room)
            continue;
        // The first row with this floor and room decides. When that row is not designed, later
        // rows for the same room are not tried.
        return Form.DuctRowDesigned(r) ? r : -1;
    }
    return -1;
}

// Distinct fan and hood combinations of a room, in the table's order.
std::vector<int> CombinationRows(TForm1& Form, const std::string& Key, TStringList& Seen)
{
    // Returns the row of each combination's first appearance: "F1,H1", "F1,H1", "F2,H1" in rows 1
    // to 3 give rows 1 and 3. Seen is cleared for each room, so the caller must not keep anything
    // in it.
    TRezUzevirOraz* combos = Form.RezUzevirOraz33;
    std::vector<int> rows;
    Seen.Clear();
    for (int t = 1; t < combos->RowCount(); ++t) {
        if (combos->GetCellEx(3, t) != Key)
            continue;
        const std::string combination = combos->GetCellEx(1, t);
        if (Seen.IndexOf(combination) >= 0)
            continue;
        Seen.Add(combination);
        rows.push_back(t);
    }
    return rows;
}

int DkRowOf(TForm1& Form, const std::string& Floor, const std::string& Room)
{
    TRezUzevirOraz* dk = Form.RezUzevirOraz12;
    for (int g = 1; g < dk->RowCount(); ++g)
        if (dk->GetCellEx(0, g) == Floor && dk->GetCellEx(1, g) == Room)
            return g;
    return -1;
}

// Builds the selection sheet's statements for one plan. Head comes first, then either Rooms or
// DkOnly. Both take rows from the shared cursors FMain, FExtra and FDkRow, which only move on, so
// an object serves a single run. It keeps references to the form and the choices and must not
// outlive them.
class TEquipmentPlan {
public:
    TEquipmentPlan(TForm1& Form, TPlan& Plan, const TEquipmentChoices& Choices)
        : F(Form), w(Plan), FChoices(Choices), fans(Form.RezUzevirOraz15), hoods(Form.RezUzevirOraz18)
    {
        // Kept as text because it is printed as typed and spliced into the rate formulas; Rate()
        // parses it for calculations.
        FRateText = Text(Form.ComboBox2);
        // Without a matching colour row the suffix stays empty.
        const int c = QuotedColourRow(Form.RezUzevirOraz23, Choices.HoodColour);
        if (c >= 0)
            FSuffix = Form.RezUzevirOraz23->GetCellEx(2, c);
        for (int f = 0; f < 3; ++f) {
            FMain[f] = MainStart[f];
            FExtra[f] = ExtraStart[f];
        }
    }

    void Head(TDateTime Today)
    {
        w.Put(shSelection, "A1", F.FPlanTypeFlag == 4 ? "(第3種換気方式)" : "(第1種換気方式)");
        w.Put(shSelection, "B48", F.FPlanTypeFlag == 3 ? "対象外合計" : "エリア1合計");
        // The parts are formatted one by one around the Japanese characters, as in 2024年05月07日.
        w.Put(shSelection, "W2", FormatDateTime("yyyy", Today) + "年" + FormatDateTime("mm", Today) + "月" +
                                     FormatDateTime("dd", Today) + "日");
        w.Put(shSelection, "G5", FRateText + "回/h");
        w.Put(shSelection, "P1", Text(F.Edit3));
        w.Put(shSelection, "P2", Text(F.Edit1));
    }

    // Gives each room its main row and hangs the equipment on it. Whatever takes a row here must
    // be counted in the same way by CheckEquipmentRoom. The first empty room name ends the table.
    void Rooms()
    {
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        for (int i = 1; i < rooms->RowCount() && !rooms->GetCellEx(1, i).empty(); ++i) {
            // A column 4 value of 40 at a rate of 0.5 requires 20. It is computed before the
            // branch, so an unreadable number stops the plan for a DK room too.
            const long double required = Decimal(rooms->GetCellEx(4, i)) * Rate();
            if (rooms->GetCellEx(7, i) == Circle) {
                const int g = DkRowOf(F, rooms->GetCellEx(0, i), rooms->GetCellEx(1, i));
                // A marked room without a row in the DK table gets no line.
                if (g >= 0)
                    DkLine(g, false);
                continue;
            }
            // Repeated for each room outside the DK group with the same values, so the area 1
            // cells are filled only when there is such a room.
            AreaOne();
            const int r = MainRow(i, required);
            // A room without the column 5 mark ends here with its dimensions alone.
            if (r < 0 || rooms->GetCellEx(5, i) != Circle)
                continue;
            // The column 6 mark sends the room to the supply side: inlets for plan type 4, supply
            // fans for the others. Without it the room gets exhaust lines.
            if (rooms->GetCellEx(6, i) == Circle) {
                if (F.FPlanTypeFlag == 4)
                    InletLine(i, r);
                else
                    SupplyFanLine(i, r);
            } else {
                ExhaustLines(i, r);
            }
        }
    }

    // The layout when only DK rooms are ventilated: the other rooms are listed with their
    // dimensions but without equipment, and each DK table row gets a DK line.
    void DkOnly()
    {
        w.Put(shSelection, "A8", "対象外");
        for (int n = 1; n <= 10; ++n)
            w.Put(shSelection, Cell("A", 48 + n), std::to_string(n));
        w.Put(shSelection, "E63", "計画換気量(給・排気)");
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        for (int i = 1; i < rooms->RowCount() && !rooms->GetCellEx(1, i).empty(); ++i) {
            const long double required = Decimal(rooms->GetCellEx(4, i)) * Rate();
            // Column 6 marks the DK rooms here; they get DK lines below.
            if (rooms->GetCellEx(6, i) != Circle)
                MainRow(i, required, false);
        }
        // AreaOne is not called on this path, so H62 to H64 are free and the area summaries start
        // there instead of at M.
        FSummaryCol = "H";
        FSummaryRow = 62;
        FDkRow = DkFirstRow;
        // Takes every row after the heading without looking for an empty name; CheckEquipmentRoom
        // counts RowCount() - 1 to match.
        for (int g = 1; g < F.RezUzevirOraz12->RowCount(); ++g)
            DkLine(g, true);
    }

private:
    TForm1& F;
    TPlanWriter w;
    const TEquipmentChoices& FChoices;
    TRezUzevirOraz* fans;
    TRezUzevirOraz* hoods;
    std::string FRateText, FSuffix;
    // Next free row per floor: FMain counts up from the top of the block, FExtra counts down from
    // its bottom.
    int FMain[3], FExtra[3];
    int FDkRow = DkFirstRow;
    // Position of the next area summary. M is the default because area 1 occupies H.
    std::string FSummaryCol = "M";
    int FSummaryRow = 62;

    long double Rate() { return Decimal(FRateText); }

    void Put(const std::string& Col, int Row, const Variant& Value) { w.Put(shSelection, Cell(Col, Row), Value); }

    // A product that was not found (-1) costs 0, so its line still gets a price.
    std::int64_t FanPrice(int Row) { return Row >= 0 ? IntegerOr0(fans->GetCellEx(8, Row)) : 0; }
    std::int64_t HoodPrice(int Row) { return Row >= 0 ? IntegerOr0(hoods->GetCellEx(5, Row)) : 0; }
    // A hood's product code as the quotation sheet prints it.
    std::string HoodCode(int Row) { return HoodProductCode(hoods, Row, FSuffix); }

    void AreaOne()
    {
        Put("A", 8, "1");
        Put("H", 62, FloatToStr(F.FRequiredVolume));
        // The larger side is the planned airflow: exhaust 150 against supply 180 gives 180 with
        // the supply label. Equal values count as exhaust. WriteQuotation sums the supply volume
        // before planning, and that has to stay so.
        const double exhaust = F.FDesignExhaustVolume + F.FDuctExhaustVolume;
        const bool bySupply = exhaust < F.FQuoteSupplyVolume;
        const long double planned = bySupply ? F.FQuoteSupplyVolume : exhaust;
        Put("E", 63, bySupply ? "計画換気量(給気)" : "計画換気量(排気)");
        Put("H", 63, FloatToStr(planned));
        // No ventilated volume gives no rate; the quotation sheet's
        // reference to it then reads an empty cell.
        const long double rate = Rate();
        if (rate == 0)
            return;
        // The room volume is recovered from the required airflow: 100 at a rate of 0.5 is 200, and
        // a planned 150 then gives 0.75 changes. Zero rate or volume returns early, before a
        // division by it.
        const long double volume = static_cast<long double>(F.FRequiredVolume) / rate;
        if (volume == 0)
            return;
        Put("H", 64, FloatToStr(planned / volume));
    }

    // The room's main row with its dimensions; -1 for a floor the sheet has
    // no rows for.
    int MainRow(int i, long double Required, bool WithRange = true)
    {
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        const int f = FloorIndex(rooms->GetCellEx(0, i));
        if (f < 0)
            return -1;
        // The row is used up here, whether or not equipment follows.
        const int r = FMain[f]++;
        Put("C", r, rooms->GetCellEx(1, i));
        Put("D", r, rooms->GetCellEx(2, i));
        Put("E", r, rooms->GetCellEx(3, i));
        Put("F", r, rooms->GetCellEx(4, i));
        Put("G", r, FloatToStr(Required));
        if (WithRange && rooms->GetCellEx(5, i) == Circle) {
            Put("H", r, Circle);
            // Written as a number, while G gets the same value as text.
            Put("I", r, static_cast<double>(Required));
        } else {
            Put("H", r, "-");
        }
        return r;
    }

    int ExtraRow(int i)
    {
        const int f = FloorIndex(F.RezUzevirOraz3->GetCellEx(0, i));
        // Has no check for an unknown floor. That is enough because Rooms calls ExhaustLines only
        // after MainRow returned a row, which proves the floor.
        return FExtra[f]--;
    }

    void SupplyFanLine(int i, int r)
    {
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        TRezUzevirOraz* supply = F.RezUzevirOraz5;
        int s = -1;
        for (int t = 0; t < supply->RowCount(); ++t)
            if (supply->GetCellEx(0, t) == rooms->GetCellEx(0, i) && supply->GetCellEx(1, t) == rooms->GetCellEx(1, i))
                s = t;
        // A room without a supply row keeps its main row with no equipment on it.
        if (s < 0)
            return;
        const int fan = FindInColumn(fans, 2, supply->GetCellEx(3, s));
        // One more than column 5, so 1 there means 2 units. InletLine takes its column 5
        // unchanged.
        const std::int64_t units = IntegerOr0(supply->GetCellEx(5, s)) + 1;
        Put("J", r, supply->GetCellEx(3, s));
        Put("K", r, fan >= 0 ? fans->GetCellEx(1, fan) : std::string());
        Put("L", r, supply->GetCellEx(8, s));
        Put("M", r, std::to_string(units));
        Put("N", r, supply->GetCellEx(9, s));
        const int hood = FindInColumn(hoods, 3, supply->GetCellEx(4, s));
        Put("T", r, supply->GetCellEx(4, s));
        Put("V", r, HoodCode(hood));
        // Fan and hood are both charged per unit: (12000 + 3000) * 2 gives 30000.
        Put("W", r, std::to_string((FanPrice(fan) + HoodPrice(hood)) * units));
    }

    void InletLine(int i, int r)
    {
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        TRezUzevirOraz* inlets = F.RezUzevirOraz6;
        int s = -1;
        for (int t = 1; t < inlets->RowCount(); ++t)
            if (inlets->GetCellEx(0, t) == rooms->GetCellEx(0, i) && inlets->GetCellEx(1, t) == rooms->GetCellEx(1, i))
                s = t;
        if (s < 0)
            return;
        // Inlets are looked up in the fan table by the name in column 2, so FanPrice works for
        // them too.
        const int inlet = FindInColumn(fans, 2, inlets->GetCellEx(4, s));
        const std::int64_t units = IntegerOr0(inlets->GetCellEx(5, s));
        Put("J", r, inlets->GetCellEx(4, s));
        Put("K", r, inlet >= 0 ? fans->GetCellEx(1, inlet) : std::string());
        Put("M", r, std::to_string(units));
        const int hood = FindInColumn(hoods, 3, inlets->GetCellEx(3, s));
        Put("T", r, inlets->GetCellEx(3, s));
        Put("V", r, HoodCode(hood));
        Put("W", r, std::to_string((FanPrice(inlet) + HoodPrice(hood)) * units));
    }

    // A room can have exhaust equipment from the exhaust design, from a duct, or both. The first
    // line uses the main row r and the rest go to extra rows, with the room name repeated.
    void ExhaustLines(int i, int r)
    {
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        TRezUzevirOraz* combos = F.RezUzevirOraz33;
        const std::string floor = rooms->GetCellEx(0, i);
        const std::string room = rooms->GetCellEx(1, i);
        const std::string key = floor + room;
        const bool served = ServedByExhaustDesign(F, key);
        if (served) {
            int n = 0;
            // The form's list is only scratch space here; what PlanDkRooms left in it is lost.
            for (int t : CombinationRows(F, key, F.FQuoteCodeList)) {
                const int row = ++n == 1 ? r : ExtraRow(i);
                if (n > 1)
                    Put("C", row, room);
                const std::string text = combos->GetCellEx(1, t);
                // The combination reads "fan,hood". Without a comma the whole text is the fan code
                // and the hood code is empty.
                const auto comma = text.find(',');
                const std::string fanCode = text.substr(0, comma);
                const std::string hoodCode = comma == std::string::npos ? "" : text.substr(comma + 1);
                std::int64_t price = 0;
                const int fan = FindInColumn(fans, 0, fanCode);
                if (fan >= 0) {
                    price += FanPrice(fan);
                    Put("O", row, fans->GetCellEx(2, fan));
                    Put("P", row, fans->GetCellEx(1, fan));
                }
                const int hood = FindInColumn(hoods, 0, hoodCode);
                if (hood >= 0) {
                    price += HoodPrice(hood);
                    Put("T", row, FChoices.ExhaustHood);
                    Put("V", row, HoodCode(hood));
                }
                const std::string combination = (fan >= 0 ? fanCode : "") + "," + (hood >= 0 ? hoodCode : "");
                std::int64_t units = 0;
                // Units are the rows with this combination and this room: three rows "F1,H1" give
                // 3.
                for (int u = 1; u < combos->RowCount(); ++u)
                    if (combos->GetCellEx(1, u) == combination && combos->GetCellEx(3, u) == key)
                        ++units;
                // The airflow per unit comes from the first row with the combination, whichever
                // room that row belongs to.
                const int a = FindInColumn(combos, 1, combination);
                const std::string airflow = a >= 0 ? combos->GetCellEx(2, a) : std::string();
                // Decimal would throw on an empty airflow, so that case counts as 0. An airflow of
                // 30 with 3 units gives 90.
                const long double total = airflow.empty() ? 0 : Decimal(airflow) * units;
                Put("Q", row, airflow);
                Put("R", row, std::to_string(units));
                Put("S", row, FloatToStr(total));
                Put("W", row, std::to_string(price * units));
            }
        }

        TRezUzevirOraz* ducts = F.RezUzevirOraz8;
        const int d = DesignedDuctRow(F, floor, room);
        if (d < 0)
            return;
        // An extra row is taken even when the duct line goes to the main row. CheckEquipmentRoom
        // adds a line for every designed duct, so its count agrees.
        const int e = ExtraRow(i);
        const int row = served ? e : r;
        std::int64_t price = 0;
        if (served)
            Put("C", row, room);
        const int fan = FindInColumn(fans, 2, ducts->GetCellEx(5, d));
        if (fan >= 0) {
            price += FanPrice(fan);
            Put("O", row, ducts->GetCellEx(5, d));
            Put("P", row, fans->GetCellEx(1, fan));
            Put("Q", row, ducts->GetCellEx(8, d));
            // A duct line is always one unit, so its total in S repeats the airflow in Q.
            Put("R", row, "1");
            Put("S", row, ducts->GetCellEx(8, d));
        }
        // The hood is the single choice made for all ducts, not a value of the row.
        const int hood = FindInColumn(hoods, 3, FChoices.DuctHood);
        if (hood >= 0) {
            price += HoodPrice(hood);
            Put("T", row, FChoices.DuctHood);
            Put("V", row, HoodCode(hood));
        }
        Put("W", row, std::to_string(price));
    }

    // Writes one DK room and, below the table, its area summary. Used by both layouts, which
    // differ in where the summaries start and in how the total is written.
    void DkLine(int g, bool DkOnlyPass)
    {
        TRezUzevirOraz* dk = F.RezUzevirOraz12;
        TRezUzevirOraz* dkTotals = F.RezUzevirOraz30;
        const std::string key = dk->GetCellEx(0, g) + dk->GetCellEx(1, g);
        const int hood = FindInColumn(hoods, 3, dk->GetCellEx(3, g));
        std::int64_t price = 0;
        // Each unit row adds its own fan and one hood: two units at 20000 with hoods at 4000 make
        // 48000.
        for (int t = 0; t < dkTotals->RowCount(); ++t)
            if (dkTotals->GetCellEx(2, t) == key)
                price += FanPrice(FindInColumn(fans, 0, dkTotals->GetCellEx(1, t))) + HoodPrice(hood);
        // Runs from 49; more than DkRows lines would reach the summary at 62.
        const int d = FDkRow++;
        const std::string total = dk->GetCellEx(5, g);
        Put("C", d, dk->GetCellEx(1, g));
        Put("D", d, dk->GetCellEx(8, g));
        Put("E", d, dk->GetCellEx(9, g));
        Put("F", d, dk->GetCellEx(10, g));
        Put("G", d, dk->GetCellEx(6, g));
        Put("H", d, Circle);
        Put("I", d, dk->GetCellEx(6, g));
        Put("J", d, dk->GetCellEx(2, g));
        // The same airflow and column 7 value go to both the supply and the exhaust columns, since
        // these fans move air both ways.
        Put("L", d, total);
        Put("Q", d, total);
        Put("M", d, dk->GetCellEx(7, g));
        Put("R", d, dk->GetCellEx(7, g));
        Put("N", d, total);
        Put("S", d, total);
        Put("T", d, dk->GetCellEx(3, g));
        Put("W", d, std::to_string(price));

        const std::string& x = FSummaryCol;
        const int s = FSummaryRow;
        Put(x, s, dk->GetCellEx(6, g));
        Put(x, s + 1, DkOnlyPass ? total : FloatToStr(Decimal(total)));
        // A live formula, for example =M63/(M62/0.5): planned airflow divided by the volume, which
        // is required airflow over rate. The rate text goes in as typed, so it has to be readable
        // as a number in a formula.
        Put(x, s + 2, "=" + Cell(x, s + 1) + "/(" + Cell(x, s) + "/" + FRateText + ")");
        // Blocks go H, M, R, X, then back to H four rows lower. When area 1 holds the first H, the
        // fourth DK room is the first to land at H66.
        if (x == "H") FSummaryCol = "M";
        else if (x == "M") FSummaryCol = "R";
        else if (x == "R") FSummaryCol = "X";
        else {
            FSummaryCol = "H";
            FSummaryRow += 4;
        }
    }
};

}  // namespace

// While this is null, WriteQuotation takes Now(); a function set here supplies the sheet's date
// instead.
double (*QuoteClock)() = nullptr;

// Only adds statements to Plan; nothing reaches the workbook until Replay runs. Choices need to
// live only for this call.
void PlanEquipment(TForm1& Form, TPlan& Plan, const TEquipmentChoices& Choices, TDateTime Today)
{
    TEquipmentPlan p(Form, Plan, Choices);
    p.Head(Today);
    if (Form.FPlanTypeFlag == 3)
        p.DkOnly();
    else
        p.Rooms();
}

// Counts the rows that Rooms or DkOnly would take, without planning anything, and appends an entry
// for each block that is too small. A change to how those methods take rows has to be repeated
// here, or lines could run into another block.
void CheckEquipmentRoom(TForm1& Form, std::vector<TRoomShortage>& Shortages)
{
    TRezUzevirOraz* rooms = Form.RezUzevirOraz3;
    int lines[3] = {0, 0, 0};
    int dkLines = 0;
    // A list of its own, so the check leaves the form's FQuoteCodeList untouched.
    TStringList seen;
    for (int i = 1; i < rooms->RowCount() && !rooms->GetCellEx(1, i).empty(); ++i) {
        const std::string floor = rooms->GetCellEx(0, i);
        const std::string room = rooms->GetCellEx(1, i);
        const int f = FloorIndex(floor);
        if (Form.FPlanTypeFlag == 3) {
            if (rooms->GetCellEx(6, i) != Circle && f >= 0)
                ++lines[f];
            continue;
        }
        if (rooms->GetCellEx(7, i) == Circle) {
            if (DkRowOf(Form, floor, room) >= 0)
                ++dkLines;
            continue;
        }
        if (f < 0)
            continue;
        ++lines[f];
        if (rooms->GetCellEx(5, i) != Circle || rooms->GetCellEx(6, i) == Circle)
            continue;
        if (ServedByExhaustDesign(Form, floor + room)) {
            const int n = static_cast<int>(CombinationRows(Form, floor + room, seen).size());
            // The first combination shares the main row. A room with three combinations and a
            // designed duct needs 1 + 2 + 1 = 4 lines.
            if (n > 1)
                lines[f] += n - 1;
        }
        if (DesignedDuctRow(Form, floor, room) >= 0)
            ++lines[f];
    }
    if (Form.FPlanTypeFlag == 3)
        dkLines = std::max(0, Form.RezUzevirOraz12->RowCount() - 1);
    const char* names[3] = {"機材選定表(1階)", "機材選定表(2階)", "機材選定表(3階)"};
    for (int f = 0; f < 3; ++f)
        if (lines[f] > FloorRows[f])
            Shortages.push_back({names[f], lines[f], FloorRows[f]});
    if (dkLines > DkRows)
        Shortages.push_back({"機材選定表(DK)", dkLines, DkRows});
}

}  // namespace quotation
