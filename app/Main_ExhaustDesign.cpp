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
    // A unit the removal step took out comes back with any change of this
    // step: the page plans, and offers its lists, with the supply it had.
    plan.S = form.FSupplyFanDeleted ? form.FRemovedSupplyFan.DesignSupplyVolume : form.FDesignSupplyVolume;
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

bool TForm1::ExhaustHoodChosen()
{
    return !CodeOf(RezUzevirOraz18, 3, ComboBox7->Text()).empty();
}

void TForm1::CalcUpFanCount(int source)
{
    const bool hood = ExhaustHoodChosen();
    // Every box's airflow before anything is placed: the units of the other
    // boxes are counted at this hood's airflow when the plan makes room for
    // them. A pair without a positive airflow gives its units none.
    auto lookup = [&](TComboBox* combo, double& member, const char* missing) {
        member = 0;
        if (!hood || CodeOf(RezUzevirOraz15, 2, combo->Text()).empty())
            return;
        const std::vector<double> airflows = ExhaustPairAirflows(combo->Text());
        if (!airflows.empty() && airflows.back() > 0)
            member = airflows.back();
        else if (missing)
            ShowMessage(missing);
    };
    lookup(ComboBox9, FLargeFanAirflow,
           "風量マスタにフードと大風量ファンの組み合わせが登録されていません。\n他の組み合わせを設定してください。");
    lookup(ComboBox10, FMediumFanAirflow,
           "風量マスタにフードと中風量ファンの組み合わせが登録されていません。\n他の組み合わせを設定してください。");
    lookup(ComboBox14, FSmallFanAirflow, nullptr);
    ReplanExhaust(source);
}

void TForm1::ReplanExhaust(int source)
{
    // Until the hood is chosen the page only counts its units. With the hood
    // a unit is taken or refused as on a fresh page of the choices made so
    // far, up model or none: a later choice plans the page again.
    if (!ExhaustHoodChosen())
        return;

    // The page as a fresh one whose hood and models were chosen first: the
    // up units placed, then the units typed by hand typed again in table
    // order, each taken or refused as it would be then.
    TTable table = ReadExhaustTable(RezUzevirOraz10);
    const ExhaustCalc::TPlan plan = PlanOf(*this);
    // A room is the person's entry, whoever placed the unit beside it.
    const std::vector<THandUnit> rooms = UnitsWithRooms(table);
    std::vector<THandUnit> units = TakeUnitsOut(table, plan);
    // The units the page placed come again only as the new plan places them.
    KeepTypedUnits(units, FExhaustTypedUnits);
    FUpFanPlanFailed = FExhaustShortfall = false;
    Label19->Hide();
    if (FExhaustDesignable && (FFanUpType == 0 || FFanUpType == 1))
        PlaceUpFans(table, FFanUpType == 1 ? 1 : 2, source == 7 || source == (FFanUpType == 1 ? 9 : 10));
    DropRoomsWithoutUnit(table);
    WriteExhaustTable(RezUzevirOraz10, table);
    CheckExhaustTotals();
    FExhaustTypedUnits.clear();
    for (const THandUnit& unit : units) {
        if (RetypeExhaustUnit(unit))
            FExhaustTypedUnits.push_back({unit.Col, unit.Row});
    }
    // A unit the new plan places again in its cell keeps its room; the
    // rooms of the units it no longer places stay empty.
    table = ReadExhaustTable(RezUzevirOraz10);
    GiveRoomsBack(table, rooms);
    WriteExhaustTable(RezUzevirOraz10, table);
    CheckExhaustTotals();
    KeepTypedUnitsHeld();
}

void TForm1::NoteTypedUnit(int col, int row, bool present)
{
    std::erase(FExhaustTypedUnits, std::pair<int, int>(col, row));
    if (present)
        FExhaustTypedUnits.push_back({col, row});
}

void TForm1::KeepTypedUnitsHeld()
{
    TRezUzevirOraz* fans = RezUzevirOraz10;
    std::erase_if(FExhaustTypedUnits, [fans](const std::pair<int, int>& unit) {
        const std::string& cell = fans->GetCellEx(unit.first, unit.second);
        return unit.first == SensorModel ? cell.empty() : cell != ExhaustCalc::Mark;
    });
}

void TForm1::PlaceUpFans(ExhaustCalc::TTable& table, int group, bool tell)
{
    const TPlaceResult result = ExhaustCalc::PlaceUpFans(table, PlanOf(*this), group);
    switch (result.Outcome) {
    case TPlaceOutcome::Refused:
        if (tell)
            Application->MessageBox("規定の風量を超えてしまうため排気ファンを設計する事ができません。\n"
                                    "次へをクリックして先へ進んで下さい。",
                                    "警告", MB_OK | MB_ICONINFORMATION);
        FExhaustShortfall = true;
        break;
    case TPlaceOutcome::Failed:
        if (tell)
            Application->MessageBox("タッチアップファンだけでは規定風量を満たす事ができません。\n"
                                    "タッチアップファン以外を追加設計してください。",
                                    "警告", MB_OK | MB_ICONINFORMATION);
        FUpFanPlanFailed = true;
        break;
    case TPlaceOutcome::Placed:
    case TPlaceOutcome::NotPlaced:
        break;
    }
}

bool TForm1::SensorFanAccepted(int row, const std::string& previous)
{
    const TTable table = ReadExhaustTable(RezUzevirOraz10);
    const ExhaustCalc::TPlan plan = PlanOf(*this);
    double d = LoadFanAirflows(1, row, false);
    if (!previous.empty()) {
        const std::vector<double> airflows = ExhaustPairAirflows(previous);
        d -= airflows.empty() ? 0 : airflows.back();
    }
    return SensorFanFits(plan, FDesignExhaustVolume, UpUnitsAirflow(table, plan), d);
}

bool TForm1::RetypeExhaustUnit(const ExhaustCalc::THandUnit& unit)
{
    TRezUzevirOraz* fans = RezUzevirOraz10;
    const int c = unit.Col, r = unit.Row;
    if (c == SensorModel) {
        const std::string previous = fans->GetCellEx(c, r);
        if (previous != unit.Model) {
            fans->SetCellEx(c, r, unit.Model);
            if (!SensorFanAccepted(r, previous)) {
                fans->SetCellEx(c, r, previous);
                TellExhaustUnitLeftOut(unit, ExhaustRefusal);
                return false;
            }
            fans->SetFontSizes(c, r, unit.Model.find("＋") != std::string::npos ? 6 : 9);
            AutoCalcExhaustFans(c, r);
        }
    } else {
        // A "○" the list would not offer is not entered, as on a fresh page.
        const std::string model = ExhaustGroupModel(c);
        if (fans->GetCellEx(c, r) != ExhaustCalc::Mark) {
            if (!ExhaustUnitOffered(c, r)) {
                TellExhaustUnitLeftOut(unit, ExhaustUnitRefusal(c));
                return false;
            }
            fans->SetCellEx(c, r, ExhaustCalc::Mark);
            fans->SetCellEx(c + 1, r, model);
            AutoCalcExhaustFans(c, r);
        }
    }
    // The room goes back with a unit the rebalancing kept.
    const bool kept = c == SensorModel ? fans->GetCellEx(c, r) == unit.Model : fans->GetCellEx(c, r) == ExhaustCalc::Mark;
    if (kept && !unit.Room.empty())
        fans->SetCellEx(c - 1, r, unit.Room);
    CheckExhaustTotals();
    return kept;
}

void TForm1::TellExhaustUnitLeftOut(const ExhaustCalc::THandUnit& unit, const std::string& why)
{
    std::string text = ExhaustRowName(unit.Row) + "の" + ExhaustGroupName(unit.Col) + "「" + unit.Model + "」";
    if (!unit.Room.empty())
        text += "（" + unit.Room + "）";
    Application->MessageBox(text + "を外しました。\n" + why, "エラー", MB_OK | MB_ICONSTOP);
}

std::string TForm1::ExhaustUnitRefusal(int selectCol)
{
    if (!ExhaustGroupModel(selectCol).empty())
        return ExhaustRefusal;
    const std::string box = ExhaustGroupName(selectCol);
    return box + "のファン機種が選択されていません。\n先に" + box + "のファン機種を選択してください。";
}

bool TForm1::ExhaustUnitOffered(int col, int row, bool held)
{
    if (ExhaustGroupModel(col).empty())
        return false;
    // Its own unit is counted in the design already.
    if (held)
        return true;
    const TTable table = ReadExhaustTable(RezUzevirOraz10);
    const ExhaustCalc::TPlan plan = PlanOf(*this);
    return UnitFits(plan, FDesignExhaustVolume, UpUnitsAirflow(table, plan), LoadFanAirflows(col, row, false));
}

std::string TForm1::ExhaustGroupModel(int selectCol)
{
    TComboBox* combo = selectCol == LargeSelect ? ComboBox9 : selectCol == MediumSelect ? ComboBox10 : ComboBox14;
    const std::string model = combo->Text();
    return CodeOf(RezUzevirOraz15, 2, model).empty() ? std::string() : model;
}

void TForm1::AutoCalcExhaustFans(int col, int row)
{
    // Without a hood no airflow is known: the unit stays as typed until the
    // hood's plan takes it in.
    if (!ExhaustHoodChosen()) {
        Label19->Show();
        return;
    }
    TTable table = ReadExhaustTable(RezUzevirOraz10);
    const TRebalanceResult result = ExhaustCalc::AutoCalcExhaustFans(
        table, PlanOf(*this), FUpFanPlanFailed, FFanUnitAirflow, col, row, SensorAirflowsOf(*this));
    WriteExhaustTable(RezUzevirOraz10, table);
    switch (result.Outcome) {
    case TRebalanceOutcome::Done:
        Label19->Hide();
        break;
    case TRebalanceOutcome::Label19:
        Label19->Show();
        break;
    case TRebalanceOutcome::Error:
        Application->MessageBox("風量自動計算エラー。\n手動で排気ファンを設計して下さい。", "警告",
                                MB_OK | MB_ICONSTOP);
        break;
    }
    CheckExhaustTotals();
}

void TForm1::CheckExhaustTotals()
{
    const TTable table = ReadExhaustTable(RezUzevirOraz10);
    const ExhaustCalc::TPlan plan = PlanOf(*this);
    const TSum sum = SumTable(table, plan, SensorAirflowsOf(*this));
    if (sum.SensorRead)
        FFanUnitAirflow = sum.LastSensor;
    // The one place the page's figures come from: its table as it stands.
    const TFigures figures = Figures(table, plan, SensorAirflowsOf(*this));
    FDesignExhaustVolume = figures.E;
    RezUzevirOraz9->SetCellEx(1, 1, DesignedAirflowText(figures.E));
    if (!FExhaustDesignable || FExhaustShortfall) {
        // No band to design for, or no up unit fits it: the hood and colour
        // (and a room for each unit typed) let the step go on.
        Label12->Hide();
        Label13->SetVisible(!figures.EveryUnitHasRoom);
        Button7->SetEnabled(figures.EveryUnitHasRoom && (FExhaustShortfall || ComboBox8->ItemIndex() >= 0));
        return;
    }
    const TTotalsDisplay display = TotalsDisplay(figures.InBand, figures.EveryUnitHasRoom);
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
