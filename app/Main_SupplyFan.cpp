// Supply-fan step: a supply fan, hood, extra units and operation per room,
// the airflow of each pair from the airflow master, and the designed total
// against the required volume.
#include "Main.h"
#include "Main_PageLabel.h"

#include <algorithm>

#include "ComCtrls.h"
#include "Main_GuardedEvent.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "SupplyCalc.h"
#include "SysUtils.h"

namespace {

const char* const SupplyMark = "○";
const char* const SupplyStepName = "給気ファン設計";
constexpr int SupplyFanFirstRow = 2;  // below the two header rows

std::string Airflow(double Value)
{
    return FloatToStr(Value) + " m3/h";
}

TLabel* NewSupplyLabel(TForm1* Form, TWinControl* Parent, const std::string& Caption, int Left, int Top, bool Red)
{
    auto* label = NewPageLabel(Form, Parent, nullptr, Caption, Left, Top, 400);
    if (Red)
        label->Font()->SetColor(clRed);
    return label;
}

}  // namespace

// ---- Shared by the supply-fan and supply-inlet pages ---------------------------

void TForm1::FillHoodSeriesList(TComboBox* Combo)
{
    const int chosen = Combo->ItemIndex();
    const std::string remembered = chosen >= 0 ? Combo->Items()->Strings(chosen) : std::string();
    Combo->Items()->Clear();
    TRezUzevirOraz* series = RezUzevirOraz17;
    TBitmapCanvas canvas(1, 1);
    canvas.Font()->Assign(*Font());
    int widest = 0;
    for (int r = 1; r < series->GetRowCountEx(); ++r)
        if (series->GetCellEx(2, r) == SupplyMark && series->GetCellEx(7, r) == SupplyMark) {
            const std::string name = series->GetCellEx(1, r);
            Combo->Items()->Add(name);
            widest = std::max(widest, canvas.TextWidth(name));
        }
    Combo->SetDroppedWidth(widest + 6);
    Combo->SetItemIndex(Combo->Items()->IndexOf(remembered));
}

std::vector<std::string> TForm1::SupplyHoodNames() const
{
    std::vector<std::string> names;
    TRezUzevirOraz* hoods = RezUzevirOraz18;
    for (int r = 0; r < hoods->GetRowCountEx(); ++r) {
        const std::string use = hoods->GetCellEx(4, r);
        if (hoods->GetCellEx(1, r) == FHoodSeriesCode && (use == "1" || use == "3"))
            names.push_back(hoods->GetCellEx(3, r));
    }
    return names;
}

// ---- The page ----------------------------------------------------------------------------

void TForm1::BuildSupplyFanPage()
{
    TRezUzevirOraz* summary = RezUzevirOraz4;
    summary->SetColCountEx(2);
    summary->SetRowCountEx(2);
    summary->SetFixedCols(1);
    summary->SetFixedRows(0);
    summary->SetCellEx(0, 0, "必要換気量");
    summary->SetCellEx(0, 1, "設計換気量");
    summary->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz4GetFloatFormat);

    TRezUzevirOraz* fans = RezUzevirOraz5;
    if (fans->GetColCountEx() < 11)
        fans->SetColCountEx(11);
    if (fans->GetRowCountEx() < 3)
        fans->SetRowCountEx(3);
    fans->SetFixedRows(2);
    fans->SetFixedCols(0);
    const char* const headers[] = {"階", "居室名", "容積(m3)", "使用する給気ファン", "使用するフード",
                                   "追加", "運転設定", "", "組合給気量", "設計給気量"};
    for (int c = 0; c < 10; ++c)
        if (*headers[c])  // column 7 lies under the merged "運転設定"
            fans->SetCellEx(c, 0, headers[c]);
    fans->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    fans->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz5GetEditorType);
    fans->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz5CanEditCell);
    fans->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz5CellValidate);
    fans->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz5GetFloatFormat);
    fans->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz5ComboCloseUp);
    fans->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz5SetEditText);
    fans->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz5CellChanging);

    NewSupplyLabel(this, TabSheet3, "フードのシリーズ", 16, 92, false);
    ComboBox4 = new TComboBox(this);
    ComboBox4->SetName("ComboBox4");
    ComboBox4->SetParent(TabSheet3);
    ComboBox4->SetStyle(csDropDownList);
    ComboBox4->SetBounds(120, 88, 200, 20);
    ComboBox4->OnDropDown = Guarded(&TForm1::ComboBox4DropDown);
    ComboBox4->OnExit = Guarded(&TForm1::ComboBox4Exit);
    ComboBox4->OnClick = Guarded(&TForm1::ComboBox4Click);

    Label45 = NewSupplyLabel(this, TabSheet3, "居室には1台以上の給気ファンが必要です。", 16, 480, true);
    Label45->SetName("Label45");
    Label43 = NewSupplyLabel(this, TabSheet3, "給気量が必要換気量に達していません。", 16, 500, true);
    Label43->SetName("Label43");
    Label44 = NewSupplyLabel(this, TabSheet3, "給気ファンの台数を調整して下さい。", 16, 520, true);
    Label44->SetName("Label44");

    Button3 = new TButton(this);
    Button3->SetName("Button3");
    Button3->SetParent(TabSheet3);
    Button3->SetCaption("次へ");
    Button3->SetBounds(880, 520, 89, 25);
    Button3->SetEnabled(false);
    Button3->OnClick = Guarded(&TForm1::Button3Click);

    TabSheet3->OnShow = Guarded(&TForm1::TabSheet3Show);
}

void TForm1::InitSupplyFanStep(bool fresh)
{
    if (fresh) {
        ComboBox4->SetItemIndex(-1);
        Button3->SetEnabled(false);
        TRezUzevirOraz* fans = RezUzevirOraz5;
        ClearTableFrom(fans, 0, SupplyFanFirstRow);
        FHoodSeriesCode.clear();
        FAllRoomsHaveSupplyFan = false;
        // Neither the last job's total nor its warnings' state.
        RezUzevirOraz4->SetCellEx(1, 1, "");
        for (TLabel* warning : {Label43, Label44, Label45})
            warning->Show();
        fans->SetRowCountEx(3);

        TRezUzevirOraz* rooms = RezUzevirOraz3;
        int r = SupplyFanFirstRow;
        for (int i = 1; i < rooms->GetRowCountEx(); ++i) {
            if (!IsDesignedRoom(i))
                continue;
            fans->SetCellEx(0, r, rooms->GetCellEx(0, i));
            fans->SetCellEx(1, r, rooms->GetCellEx(1, i));
            fans->SetCellEx(2, r, rooms->GetCellEx(4, i));
            fans->SetCellEx(10, r, rooms->GetCellEx(3, i));
            fans->SetCellEx(6, r, SupplyMark);
            fans->SetCellEx(7, r, "");
            if (FAutoInputFlag) {
                TRezUzevirOraz* master = RezUzevirOraz15;
                for (int m = 1; m < master->GetRowCountEx(); ++m)
                    if (master->GetCellEx(3, m) == "FS1" && master->GetCellEx(11, m) == SupplyMark) {
                        const std::string name = master->GetCellEx(2, m);
                        fans->SetCellEx(3, r, name);
                        ApplySupplyFanCellChange(3, r, name);
                        break;
                    }
            }
            ++r;
            fans->InsertRows(r, 1);
        }
        fans->RemoveRows(fans->GetRowCountEx() - 1, 1);
        FCurrentStep = 2;
    }
    ShowStepPage(TabSheet3);
}

bool TForm1::IsDesignedRoom(int houseRow)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    return !rooms->GetCellEx(1, houseRow).empty() && rooms->GetCellEx(5, houseRow) == SupplyMark &&
           rooms->GetCellEx(6, houseRow) == SupplyMark && rooms->GetCellEx(7, houseRow) != SupplyMark;
}

void TForm1::TabSheet3Show(TObject*)
{
    TRezUzevirOraz* fans = RezUzevirOraz5;
    fans->HideColumn(8);
    fans->HideColumn(9);
    fans->HideColumn(10);
    fans->SetCellEx(6, 1, "常時換気");
    fans->SetCellEx(7, 1, "弱");
    RezUzevirOraz4->SetCellEx(1, 0, RoundNumberText(FloatToStr(FRequiredVolume), 1, 2, 0, 'N') + " m3/h");
}

// ---- Hood series ---------------------------------------------------------------------

void TForm1::ComboBox4DropDown(TObject*)
{
    FillHoodSeriesList(ComboBox4);
}

void TForm1::ComboBox4Exit(TObject*)
{
    const int series = RezUzevirOraz17->Cols(1)->IndexOf(ComboBox4->Text());
    if (series >= 0)
        FHoodSeriesCode = RezUzevirOraz17->GetCellEx(0, series);
    // On a finished step the series is the one designed with (a change was
    // asked about in the click): the rows keep their hoods.
    if (!FAutoInputFlag || FCurrentStep != 2)
        return;
    // The first hood the hood column would offer: an exhaust-only hood of the
    // series must not be given to the supply rows.
    const std::vector<std::string> hoods = SupplyHoodNames();
    if (hoods.empty())
        return;
    TRezUzevirOraz* fans = RezUzevirOraz5;
    for (int r = SupplyFanFirstRow; r < fans->GetRowCountEx(); ++r) {
        fans->SetCellEx(4, r, hoods.front());
        ApplySupplyFanCellChange(4, r, hoods.front());
    }
}

void TForm1::ComboBox4Click(TObject*)
{
    if (FCurrentStep == 2)
        return;
    if (!ConfirmRedesign(rrSupplyFanCombo))
        ComboBox4->SetItemIndex(FSupplyHoodSeriesIndex);
}

// ---- The supply-fan table -------------------------------------------------------------

std::optional<TForm1::TCellList> TForm1::SupplyFanCellList(int ACol, int ARow)
{
    TCellList list;
    switch (ACol) {
    case 3: {
        list.Column = "使用する給気ファン";
        TRezUzevirOraz* master = RezUzevirOraz15;
        for (int m = 1; m < master->GetRowCountEx(); ++m) {
            const std::string category = master->GetCellEx(3, m);
            if ((category == "FS1" || category == "FS5") && master->GetCellEx(11, m) == SupplyMark)
                list.Items.push_back(master->GetCellEx(2, m));
        }
        break;
    }
    case 4:
        list.Column = "使用するフード";
        list.Items = SupplyHoodNames();
        break;
    case 5:
        list.Column = "追加";
        list.Items = SupplyCalc::AdditionalUnitsItems(AdditionalUnitsListBound(ARow));
        break;
    case 6:
    case 7:
        list.Column = ACol == 6 ? "常時換気" : "弱";
        list.Items = {SupplyMark, " "};
        break;
    default:
        return std::nullopt;
    }
    return list;
}

void TForm1::RezUzevirOraz5GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    OfferList(RezUzevirOraz5, ACol, SupplyFanCellList(ACol, ARow), AEditor);
}

int TForm1::AdditionalUnitsListBound(int row)
{
    // Until every room has its fan the shortfall is not known: "0" alone.
    if (!FAllRoomsHaveSupplyFan)
        return 0;
    TRezUzevirOraz* fans = RezUzevirOraz5;
    const double unit = SupplyCalc::AirflowValue(fans->GetCellEx(8, row));
    const double airflow = SupplyCalc::AirflowValue(fans->GetCellEx(9, row));
    const double others = SupplyCalc::OthersAirflow(FDesignSupplyVolume, airflow, unit);
    return SupplyCalc::AdditionalUnitsBound(FRequiredVolume, others, unit);
}

void TForm1::RezUzevirOraz5CanEditCell(TObject*, int, int ACol, bool& CanEdit)
{
    CanEdit = !(ACol == 0 || ACol == 1 || ACol == 2 || ACol == 6 || ACol == 8);
}

void TForm1::RezUzevirOraz5CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const TRefusalKeepsCell keep(Value, Valid);
    // A count of extra units is a whole number from 0; anything else typed
    // would design the room with fewer than one unit or none. The list only
    // suggests what the shortfall needs: a designer may give a room more
    // (the removal step offers a surplus unit back), up to a count no room
    // is given by mistake, or what the list offers when that is more. A
    // count copied with its line end or in full-width digits is that count.
    if (ACol == 5) {
        const std::string count = TypedValue(Value);
        const int most = std::max(SupplyCalc::MaxTypedAdditionalUnits, AdditionalUnitsListBound(ARow));
        if (!SupplyCalc::IsAdditionalUnitsText(count) || SupplyCalc::AdditionalUnits(count) > most) {
            Application->MessageBox(RoomPlace(RezUzevirOraz5, 0, ARow) + "の追加には0から" +
                                        IntToStr(most) + "までの台数を入力してください。",
                                    "エラー", MB_OK | MB_ICONSTOP);
            Valid = false;
            return;
        }
        if (count != Value) {
            // The row's airflow is computed from the cell.
            Value = count;
            RezUzevirOraz5->SetCellEx(ACol, ARow, Value);
        }
        if (HeldBeforeEdit(RezUzevirOraz5, ACol, ARow, Value))
            return;
    } else if (const std::optional<TCellList> list = SupplyFanCellList(ACol, ARow)) {
        if (!TakeListItem(RezUzevirOraz5, ACol, ARow, *list, RoomPlace(RezUzevirOraz5, 0, ARow), Value, Valid))
            return;
    }
    if (FCurrentStep != 2) {
        if (!ConfirmRedesign(rrSupplyFanTable)) {
            Valid = false;
            return;
        }
        // The removed unit came back with the cut; the cell edited holds
        // what was typed, not one more.
        RezUzevirOraz5->SetCellEx(ACol, ARow, Value);
    }
    ApplySupplyFanCellChange(ACol, ARow, Value);
}

void TForm1::RezUzevirOraz5GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 2)
        FloatFormat = VolumeFormat;
    else if (ACol == 5)
        FloatFormat = "%d";
}

void TForm1::RezUzevirOraz4GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 1)
        FloatFormat = "%02f";
}

void TForm1::RezUzevirOraz5ComboCloseUp(TObject*, int, int) {}
void TForm1::RezUzevirOraz5SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz5CellChanging(TObject*, int, int, int, int, bool&) {}

// ---- Rules -------------------------------------------------------------------------

void TForm1::ApplySupplyFanCellChange(int col, int row, const std::string& value)
{
    TRezUzevirOraz* fans = RezUzevirOraz5;
    switch (col) {
    case 3:
    case 4:
        if (value.empty()) {
            const double old = SupplyCalc::AirflowValue(fans->GetCellEx(9, row));
            fans->SetCellEx(8, row, "");
            fans->SetCellEx(9, row, "");
            FAllRoomsHaveSupplyFan = false;
            Label45->Show();
            // A room without a fan cannot go forward.
            Button3->SetEnabled(false);
            FDesignSupplyVolume -= old;
            RezUzevirOraz4->SetCellEx(1, 1, Airflow(FDesignSupplyVolume));
        } else if (!fans->GetCellEx(col == 3 ? 4 : 3, row).empty()) {
            CalcSupplyFanRow(row);
        }
        break;
    case 5:
        CalcSupplyFanRow(row);
        break;
    case 7:
        fans->SetCellEx(6, row, value == SupplyMark ? "" : SupplyMark);
        if (!fans->GetCellEx(3, row).empty() && !fans->GetCellEx(4, row).empty())
            CalcSupplyFanRow(row);
        break;
    default:
        break;
    }
}

void TForm1::CalcSupplyFanRow(int row)
{
    TRezUzevirOraz* fans = RezUzevirOraz5;
    const int fanRow = RezUzevirOraz15->Cols(2)->IndexOf(fans->GetCellEx(3, row));
    const std::string fanCode = fanRow >= 0 ? RezUzevirOraz15->GetCellEx(0, fanRow) : "0";
    const int hoodRow = RezUzevirOraz18->Cols(3)->IndexOf(fans->GetCellEx(4, row));
    const std::string hoodCode = hoodRow >= 0 ? RezUzevirOraz18->GetCellEx(0, hoodRow) : "0";

    std::string airflow;
    TRezUzevirOraz* airflows = RezUzevirOraz19;
    for (int m = 1; m < airflows->GetRowCountEx(); ++m) {
        if (airflows->GetCellEx(0, m) != fanCode || airflows->GetCellEx(3, m) != hoodCode)
            continue;
        const bool continuous = fans->GetCellEx(6, row) == SupplyMark;
        const bool weak = fans->GetCellEx(7, row) == SupplyMark;
        if (continuous && FFrequencyFlag == 0)
            airflow = airflows->GetCellEx(6, m);
        else if (continuous && FFrequencyFlag == 1)
            airflow = airflows->GetCellEx(7, m);
        else if (weak && FFrequencyFlag == 0)
            airflow = airflows->GetCellEx(8, m);
        else if (weak && FFrequencyFlag == 1)
            airflow = airflows->GetCellEx(9, m);
        break;
    }
    fans->SetCellEx(8, row, airflow);
    const int units = SupplyCalc::AdditionalUnits(fans->GetCellEx(5, row));
    fans->SetCellEx(9, row, FloatToStr(SupplyCalc::RowAirflow(units, SupplyCalc::AirflowValue(airflow))));

    double total = 0;
    int designed = 0;
    for (int r = SupplyFanFirstRow; r < fans->GetRowCountEx(); ++r)
        if (!fans->GetCellEx(8, r).empty()) {
            total += SupplyCalc::AirflowValue(fans->GetCellEx(9, r));
            ++designed;
        }
    FDesignSupplyVolume = total;
    FSupplyFanVolume = total;
    RezUzevirOraz4->SetCellEx(1, 1, Airflow(total));

    // The rooms that need a fan are the rooms the table lists.
    int needed = 0;
    for (int i = 1; i < RezUzevirOraz3->GetRowCountEx(); ++i)
        if (IsDesignedRoom(i))
            ++needed;
    FAllRoomsHaveSupplyFan = needed == designed;
    Label45->SetVisible(!FAllRoomsHaveSupplyFan);
    if (!FAllRoomsHaveSupplyFan) {
        Button3->SetEnabled(false);
        return;
    }
    const bool enough = SupplyCalc::SupplyIsEnough(FRequiredVolume, FDesignSupplyVolume);
    Button3->SetEnabled(enough);
    Label43->SetVisible(!enough);
    Label44->SetVisible(!enough);
}

// ---- "次へ" ----------------------------------------------------------------------------

void TForm1::Button3Click(TObject*)
{
    // The later steps go first, with the unit the removal took.
    DiscardStepsAfter(SupplyStepName);
    ClearTableFrom(RezUzevirOraz6, 0, 1);
    ClearLaterDesignTables();
    FSupplyHoodSeriesIndex = ComboBox4->ItemIndex();
    TRezUzevirOraz* fans = RezUzevirOraz5;
    for (int r = SupplyFanFirstRow; r < fans->GetRowCountEx(); ++r) {
        NoteExcludedPriceItem(1, fans->GetCellEx(3, r));
        NoteExcludedPriceItem(2, fans->GetCellEx(4, r));
    }
    LeaveFirstDesignStep(SupplyStepName, TabSheet3);
}

// The tables after the supply steps, the duct rows passed on, and the
// exhaust members: what a new supply design makes void.
void TForm1::ClearLaterDesignTables()
{
    ClearTableFrom(RezUzevirOraz8, 0, 1);
    RezUzevirOraz34->SetRowCountEx(2);
    ClearTableFrom(RezUzevirOraz34, 0, 1);
    ClearTableFrom(RezUzevirOraz10, 0, 3);
    ClearTableFrom(RezUzevirOraz11, 0, 1);
    ClearTableFrom(RezUzevirOraz12, 0, 1);
    ClearTableFrom(RezUzevirOraz13, 1, 1);
    ClearTableFrom(RezUzevirOraz14, 1, 1);
    RezUzevirOraz34->Hide();
    // The exhaust page's label of the duct rows, once that page has it.
    if (auto* label = dynamic_cast<TControl*>(FindComponent("Label27")))
        label->Hide();
    FDuctExhaustVolume = 0;
    FDesignExhaustVolume = 0;
    // The supply the exhaust step plans with until a duct takes its share.
    FDesignSupplyVolume = FPlanTypeFlag == 4 ? 0 : FSupplyFanVolume;
    FHasPriceExcluded = false;
    FPriceExcludedItems.Clear();
}

// The end of the supply-fan or supply-inlet "次へ": the history cut after the
// step, the duct question, the next step entered.
void TForm1::LeaveFirstDesignStep(const std::string& Step, TTabSheet* Page)
{
    DiscardStepsAfter(Step);
    const int answer = Application->MessageBox("ダクトの設計を行いますか?", "確認", MB_YESNO | MB_ICONQUESTION);
    Page->SetTabVisible(false);
    if (answer == IDYES) {
        FStepHistory.Add("ダクト設計");
        InitDuctStep(true);
    } else {
        FStepHistory.Add("排気ファン設計");
        InitExhaustFanStep(true);
    }
    UpdateStepButtons();
}
