// The automatic design of the exhaust-fan step: unit airflows from the
// masters, the up-fan plan, the rebalancing after a hand edit, the checks.
// The arithmetic is ExhaustCalc's; this side copies the exhaust table in and
// out and shows the outcome.
#include <vector>

#include "ComCtrls.h"
#include "ExhaustCalc.h"
#include "Main.h"
#include "StdCtrls.h"
#include "SupplyCalc.h"
#include "SysUtils.h"

namespace {

using namespace ExhaustCalc;

TTable ReadExhaustTable(TRezUzevirOraz* grid)
{
    TTable table(grid->GetRowCountEx());
    for (int r = FirstDataRow; r < grid->GetRowCountEx(); ++r)
        for (int c = 0; c < ColCount; ++c)
            table.SetCell(c, r, grid->GetCellEx(c, r));
    return table;
}

// A plan longer than the grid first adds its rows.
void WriteExhaustTable(TRezUzevirOraz* grid, const TTable& table)
{
    if (table.RowCount() > grid->GetRowCountEx())
        grid->SetRowCountEx(table.RowCount());
    for (int r = FirstDataRow; r < table.RowCount(); ++r)
        for (int c = 0; c < ColCount; ++c)
            if (grid->GetCellEx(c, r) != table.Cell(c, r))
                grid->SetCellEx(c, r, table.Cell(c, r));
}

ExhaustCalc::TPlan PlanOf(const TForm1& form)
{
    ExhaustCalc::TPlan plan;
    plan.PlanType = form.FPlanTypeFlag;
    plan.FanUpType = form.FFanUpType;
    plan.S = form.FDesignSupplyVolume;
    plan.R = form.FRequiredVolume;
    plan.D = form.FDuctExhaustVolume;
    plan.Large = form.FLargeFanAirflow;
    plan.Medium = form.FMediumFanAirflow;
    plan.Small = form.FSmallFanAirflow;
    plan.LargeModel = form.ComboBox9->Text();
    plan.MediumModel = form.ComboBox10->Text();
    plan.SmallModel = form.ComboBox14->Text();
    return plan;
}

TSensorAirflows SensorAirflowsOf(TForm1& form)
{
    return [&form](const std::string& model) { return form.ExhaustPairAirflows(model); };
}

// Column 0 of the first row whose column col holds text; empty for none.
std::string CodeOf(TRezUzevirOraz* master, int col, const std::string& text)
{
    if (text.empty())
        return std::string();
    for (int r = 0; r < master->GetRowCountEx(); ++r)
        if (master->GetCellEx(col, r) == text)
            return master->GetCellEx(0, r);
    return std::string();
}

std::string AirflowText(double value)
{
    return FloatToStr(value) + " m3/h";
}

} // namespace

std::vector<double> TForm1::ExhaustPairAirflows(const std::string& model)
{
    std::vector<double> airflows;
    const std::string hood = CodeOf(RezUzevirOraz18, 3, ComboBox7->Text());
    const std::string fan = CodeOf(RezUzevirOraz15, 2, model);
    if (hood.empty() || fan.empty())
        return airflows;
    TRezUzevirOraz* master = RezUzevirOraz19;
    const int col = FFrequencyFlag == 1 ? 7 : 6;
    for (int r = 1; r < master->GetRowCountEx(); ++r)
        if (master->GetCellEx(0, r) == fan && master->GetCellEx(3, r) == hood)
            airflows.push_back(SupplyCalc::AirflowValue(master->GetCellEx(col, r)));
    return airflows;
}

double TForm1::LoadFanAirflows(int col, int row, bool previous)
{
    // A model without an airflow row adds nothing.
    if (previous || col == 1) {
        const std::string model = previous ? FSelectedExhaustFan : RezUzevirOraz10->GetCellEx(1, row);
        const std::vector<double> airflows = ExhaustPairAirflows(model);
        return airflows.empty() ? 0 : airflows.back();
    }
    switch (col) {
    case LargeSelect: return FLargeFanAirflow;
    case MediumSelect: return FMediumFanAirflow;
    case SmallSelect: return FSmallFanAirflow;
    default: return 0;
    }
}

void TForm1::CalcUpFanCount(int source)
{
    const bool hood = !CodeOf(RezUzevirOraz18, 3, ComboBox7->Text()).empty();
    // True when the pair gives a positive airflow; an airflow of zero or less
    // is no unit to plan with, like a missing pair.
    auto lookup = [&](TComboBox* combo, double& member, const char* missing) {
        if (!hood || CodeOf(RezUzevirOraz15, 2, combo->Text()).empty()) {
            member = 0;
            return false;
        }
        const std::vector<double> airflows = ExhaustPairAirflows(combo->Text());
        if (!airflows.empty() && airflows.back() > 0) {
            member = airflows.back();
            return true;
        }
        if (!airflows.empty())
            member = 0;
        if (missing)
            ShowMessage(missing);
        return false;
    };
    if (lookup(ComboBox9, FLargeFanAirflow,
               "風量マスタにフードと大風量ファンの組み合わせが登録されていません。\n他の組み合わせを設定してください。") &&
        FFanUpType == 1 && (source == 9 || source == 7))
        PlaceUpFans(1);
    if (lookup(ComboBox10, FMediumFanAirflow,
               "風量マスタにフードと中風量ファンの組み合わせが登録されていません。\n他の組み合わせを設定してください。") &&
        FFanUpType == 0 && (source == 10 || source == 7))
        PlaceUpFans(2);
    lookup(ComboBox14, FSmallFanAirflow, nullptr);
}

void TForm1::PlaceUpFans(int group)
{
    TTable table = ReadExhaustTable(RezUzevirOraz10);
    const ExhaustCalc::TPlan plan = PlanOf(*this);
    const TPlaceResult result = ExhaustCalc::PlaceUpFans(table, plan, group);
    WriteExhaustTable(RezUzevirOraz10, table);
    // The design is every unit the table holds: a sensor fan or a unit of
    // another box entered before the model counts as it does entered after.
    const double designed = SumTable(table, plan, SensorAirflowsOf(*this)).A;
    switch (result.Outcome) {
    case TPlaceOutcome::Refused:
        Application->MessageBox("規定の風量を超えてしまうため排気ファンを設計する事ができません。\n"
                                "次へをクリックして先へ進んで下さい。",
                                "警告", MB_OK | MB_ICONINFORMATION);
        Button7->SetEnabled(true);
        Label12->Hide();
        FExhaustShortfall = true;
        break;
    case TPlaceOutcome::Failed:
        Application->MessageBox("タッチアップファンだけでは規定風量を満たす事ができません。\n"
                                "タッチアップファン以外を追加設計してください。",
                                "警告", MB_OK | MB_ICONINFORMATION);
        FUpFanPlanFailed = true;
        FDesignExhaustVolume = designed;
        RezUzevirOraz9->SetCellEx(1, 1, AirflowText(designed));
        if (FPlanTypeFlag == 0) {
            Label12->Show();
            Button7->SetEnabled(false);
        }
        break;
    case TPlaceOutcome::Placed:
        FDesignExhaustVolume = designed;
        RezUzevirOraz9->SetCellEx(1, 1, AirflowText(designed));
        break;
    case TPlaceOutcome::NotPlaced:
        break;
    }
    // Units entered before the plan are taken in as they are when entered
    // after it, so the order of entry leaves the same table.
    if (result.Outcome == TPlaceOutcome::Placed || result.Outcome == TPlaceOutcome::Failed)
        if (const TUnitCell unit = LastUnitBesideUpGroup(table, plan); unit.Col != 0)
            AutoCalcExhaustFans(unit.Col, unit.Row);
}

void TForm1::AutoCalcExhaustFans(int col, int row)
{
    TTable table = ReadExhaustTable(RezUzevirOraz10);
    const TRebalanceResult result = ExhaustCalc::AutoCalcExhaustFans(
        table, PlanOf(*this), FUpFanPlanFailed, FFanUnitAirflow, col, row, SensorAirflowsOf(*this));
    WriteExhaustTable(RezUzevirOraz10, table);
    switch (result.Outcome) {
    case TRebalanceOutcome::Done:
        Label19->Hide();
        FDesignExhaustVolume = result.A;
        RezUzevirOraz9->SetCellEx(1, 1, FloatToStr(result.A));
        break;
    case TRebalanceOutcome::Label19:
        Label19->Show();
        FDesignExhaustVolume = result.A;
        RezUzevirOraz9->SetCellEx(1, 1, result.RoundedText
                                            ? RoundNumberText(FloatToStr(result.A), 1, 1, 0, 'N') + " m3/h"
                                            : FloatToStr(result.A));
        break;
    case TRebalanceOutcome::Error:
        Application->MessageBox("風量自動計算エラー。\n手動で排気ファンを設計して下さい。", "警告",
                                MB_OK | MB_ICONSTOP);
        break;
    }
}

void TForm1::CheckExhaustTotals()
{
    const TTable table = ReadExhaustTable(RezUzevirOraz10);
    const ExhaustCalc::TPlan plan = PlanOf(*this);
    const TSum sum = SumTable(table, plan, SensorAirflowsOf(*this));
    if (sum.SensorRead)
        FFanUnitAirflow = sum.LastSensor;
    const TTotalsDisplay display = TotalsDisplay(InBand(plan, FDesignExhaustVolume, sum.A), sum.EveryUnitHasRoom);
    Label12->SetVisible(display.Label12);
    Label13->SetVisible(display.Label13);
    Button7->SetEnabled(display.Button7);
}

bool TForm1::ShowExhaustTarget()
{
    const ExhaustCalc::TBand band = TargetBand(PlanOf(*this));
    RezUzevirOraz9->SetCellEx(1, 0, band.Text);
    return band.Designable;
}

bool TForm1::SumSupplyAirflow()
{
    std::vector<TSupplyRow> rows;
    TRezUzevirOraz* fans = RezUzevirOraz5;
    for (int r = 2; r < fans->GetRowCountEx(); ++r)
        rows.push_back({fans->GetCellEx(5, r), fans->GetCellEx(8, r)});
    return ExhaustCalc::SumSupplyAirflow(PlanOf(*this), FDesignExhaustVolume, rows);
}

bool TForm1::CheckRoomsWithoutExhaust()
{
    std::vector<std::string> rooms;
    for (int i = 0; i < FExhaustRoomList.Count(); ++i)
        rooms.push_back(FExhaustRoomList.Strings(i));
    std::vector<std::string> ductRooms;
    TRezUzevirOraz* ducts = RezUzevirOraz8;
    // A ticked row the pressure loss gave no airflow gets no fan on the
    // quotation, so it does not serve its room either.
    for (int r = 1; r < ducts->GetRowCountEx(); ++r)
        if (DuctRowDesigned(r))
            ductRooms.push_back(ducts->GetCellEx(1, r) + ducts->GetCellEx(2, r));
    std::vector<std::string> exhaustRooms;
    TRezUzevirOraz* exhaust = RezUzevirOraz10;
    for (int r = FirstDataRow; r < exhaust->GetRowCountEx(); ++r)
        for (int c : {0, 2, 5, 8})
            exhaustRooms.push_back(exhaust->GetCellEx(c, r));
    TRezUzevirOraz* master = RezUzevirOraz20;
    const std::vector<std::string> left =
        RoomsWithoutExhaust(rooms, ductRooms, exhaustRooms, [master](const std::string& room) {
            for (int r = 1; r < master->GetRowCountEx(); ++r)
                if (master->GetCellEx(0, r) == room)
                    return master->GetCellEx(3, r) != "○";
            return false;
        });
    if (left.empty())
        return true;

    std::string s;
    for (const std::string& entry : left)
        s += (s.empty() ? "" : ",") + entry;
    if (Application->MessageBox(s + "に排気ファンが設計されていません。\n" + s + "を換気対象から除外しますか?", "確認",
                                MB_YESNO | MB_ICONQUESTION) == IDYES) {
        double rate = 0;
        if (!TryStrToFloat(ComboBox2->Text(), rate))
            rate = 0;
        TRezUzevirOraz* house = RezUzevirOraz3;
        for (const std::string& entry : left) {
            const auto [floor, room] = SplitRoomEntry(entry);
            for (int r = 1; r < house->GetRowCountEx(); ++r) {
                // A DK room's volume was never in the required airflow.
                if (house->GetCellEx(0, r) != floor || house->GetCellEx(1, r) != room ||
                    house->GetCellEx(7, r) == "○")
                    continue;
                house->SetCellEx(5, r, "");
                const double volume = SupplyCalc::AirflowValue(house->GetCellEx(4, r));
                FTargetVolume -= volume;
                FExcludedVolume += volume;
                FRequiredVolume -= volume * rate;
            }
        }
        // The page names the required airflow the quotation now uses.
        ShowExhaustTarget();
        return true;
    }
    return Application->MessageBox("もう一度排気ファンの設計をおこないますか?", "確認", MB_YESNO | MB_ICONQUESTION) !=
           IDYES;
}
