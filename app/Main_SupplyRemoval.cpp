// Supply-fan removal step: the rooms with additional supply fans, one chosen,
// and one unit taken off it until the step is entered again.
#include "Main.h"
#include "Main_PageLabel.h"

#include <algorithm>

#include "ComCtrls.h"
#include "Graphics.h"
#include "Main_GuardedEvent.h"
#include "StdCtrls.h"
#include "SupplyCalc.h"
#include "SysUtils.h"

namespace {

const char* const RemovalMark = "○";
const char* const RemovalStepName = "給気ファン削除";
constexpr int ChoiceCol = 6;
constexpr int SupplyFirstRow = 2;  // below the supply-fan table's two header rows

TLabel* RedLabel(TForm1* Form, const char* Name, const std::string& Caption, int Top)
{
    auto* label = NewPageLabel(Form, Form->TabSheet7, Name, Caption, 16, Top, 600);
    label->Font()->SetColor(clRed);
    return label;
}

// The first removal row chosen with "○", or -1.
int ChosenRow(TRezUzevirOraz* Removal)
{
    for (int r = 1; r < Removal->GetRowCountEx(); ++r)
        if (Removal->GetCellEx(ChoiceCol, r) == RemovalMark)
            return r;
    return -1;
}

int WholeNumber(const std::string& Text)
{
    int value = 0;
    return TryStrToInt(Text, value) ? value : 0;
}

}  // namespace

// ---- The page ----------------------------------------------------------------------------

void TForm1::BuildSupplyRemovalPage()
{
    Label28 = RedLabel(this, "Label28", "給気ファンを1台削除できます。削除する居室を選択してください。", 16);
    Label29 = RedLabel(this, "Label29", "(選択した室名の給気ファンは見積りシート上で1台削除されます)", 40);

    TRezUzevirOraz* removal = RezUzevirOraz11;
    const char* const headers[] = {"階", "居室名", "容積(m3)", "使用する給気ファン", "使用するフード", "風量", "選択"};
    const int widths[] = {60, 120, 80, 200, 200, 70, 50};
    for (int c = 0; c < 7; ++c) {
        removal->SetCellEx(c, 0, headers[c]);
        removal->SetColWidths(c, widths[c]);
    }
    removal->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz11CanEditCell);
    removal->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    removal->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz11GetEditorType);
    removal->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz11GetFloatFormat);
    removal->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz11CellValidate);
    removal->OnComboChange = GuardedEvent(this, &TForm1::RezUzevirOraz11ComboChange);
    removal->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz11SetEditText);
    removal->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz11CellChanging);
    removal->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz11ComboCloseUp);

    Button8 = new TButton(this);
    Button8->SetName("Button8");
    Button8->SetParent(TabSheet7);
    Button8->SetCaption("次へ");
    Button8->SetBounds(880, 520, 89, 25);
    Button8->SetEnabled(false);
    Button8->OnClick = Guarded(&TForm1::Button8Click);
}

void TForm1::InitSupplyFanDeleteStep(bool fresh)
{
    if (fresh) {
        TRezUzevirOraz* removal = RezUzevirOraz11;
        TRezUzevirOraz* supply = RezUzevirOraz5;
        ClearTableFrom(removal, 0, 1);
        Button8->SetEnabled(false);
        std::vector<int> rooms;
        for (int i = SupplyFirstRow; i < supply->GetRowCountEx(); ++i) {
            const std::string units = supply->GetCellEx(5, i);
            if (!units.empty() && units != "0")
                rooms.push_back(i);
        }
        // With no room listed one empty data row remains.
        removal->SetRowCountEx(std::max<int>(2, 1 + static_cast<int>(rooms.size())));
        int k = 1;
        for (int i : rooms) {
            const int from[] = {0, 1, 2, 3, 4, 8};
            for (int c = 0; c < 6; ++c)
                removal->SetCellEx(c, k, supply->GetCellEx(from[c], i));
            ++k;
        }
        FCurrentStep = 6;
    }
    // A look through the bar keeps the unit out: the quotation still counts
    // the choice the page shows. "次へ" gives it back before taking one anew,
    // and so does every cut of the history that drops this step.
    ShowStepPage(TabSheet7);
}

void TForm1::GiveBackRemovedSupplyFan()
{
    if (!FSupplyFanDeleted)
        return;
    TRezUzevirOraz* supply = RezUzevirOraz5;
    bool givenBack = false;
    for (int i : FRemovedSupplyFan.Rows) {
        // A row that no longer lists the room is not the one the unit came from.
        if (i >= supply->GetRowCountEx() || supply->GetCellEx(0, i) != FRemovedSupplyFan.Floor ||
            supply->GetCellEx(1, i) != FRemovedSupplyFan.Room)
            continue;
        const int units = WholeNumber(supply->GetCellEx(5, i)) + 1;
        supply->SetCellEx(5, i, IntToStr(units));
        supply->SetCellEx(9, i, FloatToStr(SupplyCalc::RowAirflow(units, SupplyCalc::AirflowValue(supply->GetCellEx(8, i)))));
        givenBack = true;
    }
    // A supply table cleared for a new design keeps the figures made since.
    if (givenBack) {
        FDesignSupplyVolume = FRemovedSupplyFan.DesignSupplyVolume;
        FSupplyFanVolume = FRemovedSupplyFan.SupplyFanVolume;
        RezUzevirOraz4->SetCellEx(1, 1, FRemovedSupplyFan.DesignedText);
    }
    FRemovedSupplyFan = TRemovedSupplyFan();
    FSupplyFanDeleted = false;
}

// ---- The removal table -----------------------------------------------------------------

void TForm1::RezUzevirOraz11CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    CanEdit = ARow >= 1 && ACol == ChoiceCol;
}

std::optional<TForm1::TCellList> TForm1::RemovalCellList(int ACol, int ARow)
{
    if (ARow < 1 || ACol != ChoiceCol)
        return std::nullopt;
    return TCellList{"選択", {RemovalMark, ""}, {}};
}

void TForm1::RezUzevirOraz11GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    if (const std::optional<TCellList> list = RemovalCellList(ACol, ARow)) {
        AEditor = edComboEdit;
        TRezUzevirOraz* removal = RezUzevirOraz11;
        removal->ClearComboString();
        for (const std::string& item : list->Items)
            removal->AddComboString(item);
    }
}

void TForm1::RezUzevirOraz11GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 2)
        FloatFormat = VolumeFormat;
}

void TForm1::RezUzevirOraz11CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const TRefusalKeepsCell keep(Value, Valid);
    if (const std::optional<TCellList> list = RemovalCellList(ACol, ARow))
        if (!TakeListItem(RezUzevirOraz11, ACol, ARow, *list, RoomPlace(RezUzevirOraz11, 0, ARow), Value, Valid))
            return;
    if (FCurrentStep != 6 && !ConfirmRedesign(rrSupplyFanDelete)) {
        Valid = false;
        return;
    }
    // One room only: the choice made before gives way, once the new one is taken.
    if (Value != RemovalMark)
        return;
    TRezUzevirOraz* removal = RezUzevirOraz11;
    for (int r = 1; r < removal->GetRowCountEx(); ++r)
        if (r != ARow && removal->GetCellEx(ChoiceCol, r) == RemovalMark)
            removal->SetCellEx(ChoiceCol, r, "");
}

void TForm1::RezUzevirOraz11ComboChange(TObject*, int, int, int, const std::string& ASelection)
{
    if (ASelection == RemovalMark)
        Button8->SetEnabled(true);
}

void TForm1::RezUzevirOraz11SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz11CellChanging(TObject*, int, int, int, int, bool&) {}
void TForm1::RezUzevirOraz11ComboCloseUp(TObject*, int, int) {}

// ---- "次へ" ----------------------------------------------------------------------------

void TForm1::Button8Click(TObject*)
{
    // Taken anew: the step leaves the history with the unit it took before,
    // and comes back for the room now chosen.
    const int at = FStepHistory.IndexOf(RemovalStepName);
    CutStepHistory(at >= 0 ? at : FStepHistory.Count());
    FStepHistory.Add(RemovalStepName);
    ClearTableFrom(RezUzevirOraz12, 0, 1);
    ClearTableFrom(RezUzevirOraz13, 1, 1);
    ClearTableFrom(RezUzevirOraz14, 1, 1);

    TRezUzevirOraz* removal = RezUzevirOraz11;
    const int chosen = ChosenRow(removal);
    const std::string floor = chosen >= 0 ? removal->GetCellEx(0, chosen) : std::string();
    const std::string room = chosen >= 0 ? removal->GetCellEx(1, chosen) : std::string();
    TRemovedSupplyFan taken;
    taken.Floor = floor;
    taken.Room = room;
    taken.DesignSupplyVolume = FDesignSupplyVolume;
    taken.SupplyFanVolume = FSupplyFanVolume;
    taken.DesignedText = RezUzevirOraz4->GetCellEx(1, 1);
    TRezUzevirOraz* supply = RezUzevirOraz5;
    for (int i = 0; i < supply->GetRowCountEx(); ++i) {
        if (supply->GetCellEx(0, i) != floor || supply->GetCellEx(1, i) != room)
            continue;
        // Only a row with a unit to spare gives one: a room listed twice
        // must not drop below its first unit.
        const int units = WholeNumber(supply->GetCellEx(5, i));
        if (units < 1)
            continue;
        supply->SetCellEx(5, i, IntToStr(units - 1));
        supply->SetCellEx(9, i, FloatToStr(SupplyCalc::RowAirflow(units - 1, SupplyCalc::AirflowValue(supply->GetCellEx(8, i)))));
        CalcSupplyFanRow(i);
        taken.Rows.push_back(i);
    }
    if (!taken.Rows.empty()) {
        FRemovedSupplyFan = taken;
        FSupplyFanDeleted = true;
    }

    if (FHasDkRooms) {
        TabSheet7->SetTabVisible(false);
        FStepHistory.Add("DKファン設計");
        InitDkFanStep(true);
    } else if (Application->MessageBox("局所換気部材の設計を行いますか?", "確認", MB_YESNO | MB_ICONQUESTION) ==
               IDYES) {
        TabSheet7->SetTabVisible(false);
        FStepHistory.Add("局所換気部材");
        InitLocalPartsStep(true);
    } else {
        MakeQuotation(false);
    }
    UpdateStepButtons();
}
