// The design summary of the quotation sheet as sheet statements: rooms by
// floor, DK rooms, power and electricity, frequency and airflow boxes.
#include <cmath>

#include "Main.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "SysUtils.h"

namespace quotation {

namespace {

// Matched by exact text against column 0 of the room tables. The order here is also the order of
// the floor blocks on the sheet.
const char* const Floors[] = {"1階", "2階", "3階"};
const char* const DkStep = "DKファン設計";

// The DK block, its row count and the limit on airflow boxes all hang on this one test, so the
// check beforehand and the plan agree on whether the DK rooms are there.
bool WentThroughDk(TForm1& Form)
{
    return Form.FStepHistory.IndexOf(DkStep) >= 0;
}

// The rooms listed under the floors: inlets for type 4, supply fans for 0-2.
TRezUzevirOraz* RoomSource(TForm1& Form)
{
    if (Form.FPlanTypeFlag == 4)
        return Form.RezUzevirOraz6;
    if (Form.FPlanTypeFlag >= 0 && Form.FPlanTypeFlag <= 2)
        return Form.RezUzevirOraz5;
    // Type 3, like any value outside 0 to 4, has no floor list. Callers must test for null:
    // SummaryRoomRows then counts 0 and PlanSummary skips the floor blocks.
    return nullptr;
}

bool OnFloor(TRezUzevirOraz* Table, int Row)
{
    const std::string floor = Table->GetCellEx(0, Row);
    for (const char* f : Floors)
        if (floor == f)
            return true;
    return false;
}

// Rows 1.. of the DK table up to the row before the first empty room name
// that follows; row 1 is always taken.
int DkRowsUsed(TRezUzevirOraz* Dk)
{
    // With names in rows 1 and 2 and row 3 empty, g = 1 and g = 2 are counted and the look ahead
    // at row 3 ends the loop, giving 2. A table with nothing but its header gives 0.
    int rows = 0;
    for (int g = 1; g < Dk->RowCount(); ++g) {
        ++rows;
        if (g + 1 >= Dk->RowCount() || Dk->GetCellEx(1, g + 1).empty())
            break;
    }
    return rows;
}

// The house row of a floor and room, from row 1; -1 when absent.
int HouseRow(TRezUzevirOraz* House, const std::string& Floor, const std::string& Room)
{
    // Floor and room must both match, since the same room name can stand on two floors. The first
    // match wins when a pair is repeated.
    for (int r = 1; r < House->RowCount(); ++r)
        if (House->GetCellEx(0, r) == Floor && House->GetCellEx(1, r) == Room)
            return r;
    return -1;
}

// The columns of one box, which is two rows high: First and Last are its left and right edges,
// First also takes the fan and hood texts, and Airflow takes the volume on the lower row.
struct TBoxGroup {
    const char* First;
    const char* Airflow;
    const char* Last;
};
const TBoxGroup BoxGroups[] = {{"A", "L", "Q"}, {"R", "AC", "AH"}, {"AI", "AT", "AY"}};

}  // namespace

// Blank text counts as 0, so an unfilled cell does not stop the work. Any other text that is not a
// number throws.
long double NumberOf(const std::string& Text)
{
    const std::string t = Trim(Text);
    long double value = 0;
    if (!t.empty() && !TryStrToFloat(t, value))
        throw EConvertError("'" + t + "' は数値ではありません");
    return value;
}

double MonthlyElectricity(double TotalPower, int ElectricPrice)
{
    // For a power of 10.5 and a price of 27: 0.001 * 10.5 * 24 * 30 * 27 = 204.12, rounded up to
    // 205. Narrowing to double before the ceil drops tiny long double residues that could
    // otherwise push a whole result up by one.
    long double product = 0.001L;
    product *= TotalPower;
    product *= 24;
    product *= 30;
    product *= ElectricPrice;
    return std::ceil(static_cast<double>(product));
}

// Counts the rows PlanSummary will write: one for each table row whose floor is in Floors. The two
// must keep the same filter, or the room check would measure something other than the plan.
int SummaryRoomRows(TForm1& Form)
{
    TRezUzevirOraz* source = RoomSource(Form);
    if (!source)
        return 0;
    int rows = 0;
    for (int r = 1; r < source->RowCount(); ++r)
        if (OnFloor(source, r))
            ++rows;
    return rows;
}

int DkRowCount(TForm1& Form)
{
    return WentThroughDk(Form) ? DkRowsUsed(Form.RezUzevirOraz12) : 0;
}

// Counts distinct keys in column 1 the same way PlanSummary skips repeats, using a list of its own
// so that FQuoteCodeList stays untouched.
int AirflowBoxCount(TForm1& Form)
{
    TRezUzevirOraz* combos = Form.RezUzevirOraz33;
    TStringList keys;
    for (int r = 1; r < combos->RowCount(); ++r) {
        const std::string key = combos->GetCellEx(1, r);
        if (keys.IndexOf(key) < 0)
            keys.Add(key);
    }
    return keys.Count();
}

// Only appends to Shortages and changes nothing on the form. A count equal to its limit still
// fits.
void CheckSummaryRoom(TForm1& Form, std::vector<TRoomShortage>& Shortages)
{
    const int rooms = SummaryRoomRows(Form);
    if (rooms > MaxSummaryRooms)
        Shortages.push_back({"換気設計の居室", rooms, MaxSummaryRooms});
    const int dk = DkRowCount(Form);
    if (dk > MaxDkRows)
        Shortages.push_back({"同時給排型の居室", dk, MaxDkRows});
    // Without the DK room table the boxes may run on down the sheet.
    const int boxes = AirflowBoxCount(Form);
    if (WentThroughDk(Form) && boxes > MaxAirflowBoxes)
        Shortages.push_back({"ファンとフードの組合せ", boxes, MaxAirflowBoxes, "個"});
}

void PlanSummary(TForm1& Form, TPlan& Plan)
{
    TPlanWriter w(Plan);

    // 1. Title.
    w.Put(shQuote, "AD43",
          Form.FPlanTypeFlag == 4 ? "【全室換気タイプ】各居室に取り付ける給気口の数量とその部屋で使うフードの種類"
                                  : "【全室換気タイプ】各居室に取り付ける給気ファンの数量とその部屋で使うフードの種類");

    // 2. Rooms gathered by floor, in table order.
    int row = 45;
    if (TRezUzevirOraz* source = RoomSource(Form)) {
        const bool inlets = Form.FPlanTypeFlag == 4;
        for (const char* floor : Floors) {
            const int start = row;
            // The whole table is read again for each floor, so rooms of one floor that lie apart
            // in the table still end up in one unbroken block, which the merge below needs.
            for (int r = 1; r < source->RowCount(); ++r) {
                if (source->GetCellEx(0, r) != floor)
                    continue;
                w.Put(shQuote, Cell("AG", row), source->GetCellEx(1, r));
                // The two source tables keep the same facts in different columns, so the column
                // numbers must change together with RoomSource.
                if (inlets) {
                    w.Put(shQuote, Cell("AK", row), source->GetCellEx(6, r));
                    w.Put(shQuote, Cell("AO", row), source->GetCellEx(5, r));
                    w.Put(shQuote, Cell("AR", row), source->GetCellEx(3, r));
                } else {
                    w.Put(shQuote, Cell("AK", row), source->GetCellEx(10, r));
                    // Written one higher than the cell's number: 2 becomes 3.
                    w.Put(shQuote, Cell("AO", row), std::to_string(IntegerOr0(source->GetCellEx(5, r)) + 1));
                    w.Put(shQuote, Cell("AR", row), source->GetCellEx(4, r));
                }
                w.Border(shQuote, Cell("AD", row), Cell("BC", row), 4, 1);
                ++row;
            }
            // A floor without rooms leaves row at start, and its range would run backwards. With
            // start = 45 and three rooms, row ends at 48 and AD45 to AD47 are merged, the floor
            // name going into the top cell.
            if (row != start) {
                w.Border(shQuote, Cell("AD", row - 1), Cell("BC", row - 1), 4, 9);
                w.Range(shQuote, Cell("AD", start), Cell("AD", row - 1));
                w.RangeSet("MergeCells", true);
                w.Put(shQuote, Cell("AD", start), floor);
            }
        }
    }

    // 3. Frame of the room rows.
    if (Form.FPlanTypeFlag != 3) {
        // The loop leaves row one past the last room written, so the frame ends at row - 1.
        const int L = row - 1;
        w.Border(shQuote, "AG45", Cell("AG", L), 1, 1);
        w.Border(shQuote, "AK45", Cell("AK", L), 1, 9);
        w.Border(shQuote, "AO45", Cell("AO", L), 1, 1);
        w.Border(shQuote, "AR45", Cell("AR", L), 1, 1);
        w.Border(shQuote, "AD45", Cell("AD", L), 1, 9);
        w.Border(shQuote, "BC45", Cell("BC", L), 2, 9);
        w.Border(shQuote, Cell("AD", L), Cell("BC", L), 4, 9);
    }

    // 4. DK rooms with their air changes.
    if (WentThroughDk(Form)) {
        TRezUzevirOraz* dk = Form.RezUzevirOraz12;
        TRezUzevirOraz* house = Form.RezUzevirOraz3;
        // DK numbering starts at 1 for type 3, which has no floor list, and at 2 otherwise. Table
        // row, sheet row and number advance together: g = 3 lands on row 62, numbered 3 or 4.
        int area = Form.FPlanTypeFlag == 3 ? 1 : 2;
        int r = 60;
        const int rows = DkRowsUsed(dk);
        for (int g = 1; g <= rows; ++g, ++r, ++area) {
            w.Put(shQuote, Cell("A", r), std::to_string(area));
            w.Put(shQuote, Cell("D", r), dk->GetCellEx(1, g));
            w.Put(shQuote, Cell("K", r), dk->GetCellEx(6, g));
            w.Put(shQuote, Cell("Q", r), dk->GetCellEx(5, g));
            const int h = HouseRow(house, dk->GetCellEx(0, g), dk->GetCellEx(1, g));
            if (h >= 0) {
                // Air changes are airflow over room volume: 120 over 40 gives 3. Text that is not
                // a number in either cell throws out of the whole plan.
                const long double airflow = NumberOf(dk->GetCellEx(5, g));
                const long double volume = NumberOf(house->GetCellEx(4, h));
                // A room without volume has no air-change figure, as a room
                // missing from the house table.
                if (volume != 0)
                    w.Put(shQuote, Cell("W", r), FloatToStr(airflow / volume));
            }
            w.Border(shQuote, Cell("A", r), Cell("AB", r), 4, 1);
        }
        const int L = r - 1;
        w.Border(shQuote, "D60", Cell("D", L), 1, 1);
        w.Border(shQuote, "K60", Cell("K", L), 1, 1);
        w.Border(shQuote, "Q60", Cell("Q", L), 1, 1);
        w.Border(shQuote, "W60", Cell("W", L), 1, 1);
        w.Border(shQuote, "A60", Cell("A", L), 1, 9);
        w.Border(shQuote, "AB60", Cell("AB", L), 2, 9);
        w.Border(shQuote, Cell("A", L), Cell("AB", L), 4, 9);
    }

    // 5. Power and electricity.
    TRezUzevirOraz* supply = Form.RezUzevirOraz28;
    // The header and the table's last row stay out of the sum: with a RowCount of 6, rows 1 to 4
    // are added.
    for (int r = 1; r <= supply->RowCount() - 2; ++r)
        Form.FTotalPower += static_cast<double>(NumberOf(supply->GetCellEx(2, r)));
    w.Put(shQuote, "J71", FloatToStr(Form.FTotalPower));
    w.Put(shQuote, "J73", FloatToStr(MonthlyElectricity(Form.FTotalPower, Form.FElectricPrice)));
    w.Put(shQuote, "A74", "※電気代目安単価" + std::to_string(Form.FElectricPrice) + "円/kWh(税込)");
    // Any other flag value puts nothing in E77.
    if (Form.FFrequencyFlag == 0)
        w.Put(shQuote, "E77", "50");
    else if (Form.FFrequencyFlag == 1)
        w.Put(shQuote, "E77", "60");

    // 6. One box per distinct fan and hood combination, three to a band.
    Form.FQuoteCodeList.Clear();
    TRezUzevirOraz* combos = Form.RezUzevirOraz33;
    TRezUzevirOraz* fans = Form.RezUzevirOraz15;
    TRezUzevirOraz* hoods = Form.RezUzevirOraz18;
    int band = 78;
    int group = 0;
    for (int r = 1; r < combos->RowCount(); ++r) {
        const std::string key = combos->GetCellEx(1, r);
        // The list holds the keys already given a box, in box order. For a repeated key the first
        // row supplies the airflow shown.
        if (Form.FQuoteCodeList.IndexOf(key) >= 0)
            continue;
        const std::size_t comma = key.find(',');
        // The key is split at its first comma, fan code before and hood code after. Without a
        // comma the whole key is the hood code.
        const std::string fanCode = comma == std::string::npos ? "" : key.substr(0, comma);
        const std::string hoodCode = comma == std::string::npos ? key : key.substr(comma + 1);
        const int f = FindInColumn(fans, 0, fanCode);
        const int h = FindInColumn(hoods, 0, hoodCode);
        const TBoxGroup& g = BoxGroups[group];
        const std::string first = g.First, last = g.Last;
        // A code absent from its table yields an empty text, and the box is still drawn and takes
        // its place.
        w.Put(shQuote, Cell(first, band), f >= 0 ? fans->GetCellEx(2, f) : "");
        w.Put(shQuote, Cell(first, band + 1), h >= 0 ? hoods->GetCellEx(3, h) : "");
        w.Put(shQuote, Cell(g.Airflow, band + 1), combos->GetCellEx(2, r) + " m3/h");
        w.Border(shQuote, Cell(first, band), Cell(last, band), 4, 1);
        w.Border(shQuote, Cell(first, band), Cell(last, band), 3, 9);
        w.Border(shQuote, Cell(first, band), Cell(first, band + 1), 1, 9);
        w.Border(shQuote, Cell(last, band), Cell(last, band + 1), 2, 9);
        w.Border(shQuote, Cell(first, band + 1), Cell(last, band + 1), 4, 9);
        // After the third box the next band starts two rows down, the height of a box: the fourth
        // box begins at A80.
        if (++group == 3) {
            group = 0;
            band += 2;
        }
        Form.FQuoteCodeList.Add(key);
    }
}

}  // namespace quotation
