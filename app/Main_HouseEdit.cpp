// The house page's changes: cell validation of the room and ceiling-height
// tables, row delete, clearing, and "次へ".
#include "ComCtrls.h"
#include "Main.h"
#include "Main_RoomTable.h"
#include "SysUtils.h"

using namespace room_table;

namespace {

// Button2Click hands this name to DiscardStepsAfter, while the names it adds to FStepHistory are
// those of the following steps.
const char* const HouseStep = "住宅情報";
const char* const BadMeasure = "入力されたデータは設計できません。\n0より大きい数値を入力してください。";

// The result is both the validity test and the column of RezUzevirOraz2 that holds the floor's
// height: "2階" gives 2. The comparison is exact, so an empty or padded text gives 0.
int FloorColumn(const std::string& Floor)
{
    if (Floor == "1階") return 1;
    if (Floor == "2階") return 2;
    if (Floor == "3階") return 3;
    return 0;
}

void ShowError(const std::string& Text)
{
    Application->MessageBox(Text, "エラー", MB_OK | MB_ICONSTOP);
}

// The floor's ceiling height into column 2, and the volume recomputed: a
// volume left from the old height would stand beside the new one and go
// into the totals.
void PutFloorHeight(TForm1& Form, int Row, const std::string& Floor)
{
    const int heightCol = FloorColumn(Floor);
    // An unknown or empty floor leaves height and volume as they were.
    if (heightCol == 0)
        return;
    TRezUzevirOraz* rooms = Form.RezUzevirOraz3;
    const std::string height = Form.RezUzevirOraz2->GetCellEx(heightCol, 1);
    rooms->SetCellEx(2, Row, height);
    // An empty height or area makes RoomVolumeText return an empty text, so the volume is blanked
    // and not kept; 2.5 and 10 give 25.
    rooms->SetCellEx(4, Row, TForm1::RoomVolumeText(height, rooms->GetCellEx(3, Row)));
}

}  // namespace


// Value is the text about to be stored and may be replaced here, while Valid = false refuses it.
// The row's dependent cells are written directly into the table.
void TForm1::RezUzevirOraz3CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    // Asked before any cell is touched, so that a "no" leaves the whole row as it was.
    if (!ConfirmRedesign(rrHouse)) {
        Valid = false;
        return;
    }
    switch (ACol) {
    case 0:
        if (FloorColumn(Value) == 0) {
            ShowError("入力されたデータは設計できません。\n1階、2階、3階のいずれかを選択してください。");
            Valid = false;
            return;
        }
        PutFloorHeight(*this, ARow, Value);
        break;
    case 1: {
        // A whole line copied from an editor brings its line end along; a
        // refused name leaves the cell as it was.
        const std::string name = Trim(Value);
        if (name.empty()) {
            Value = name;
            // CheckRoomRows and SumRoomVolumes read the marks of rows without a name too, so the
            // marks must go with the name. Height, area and volume stay in the row.
            for (int c : {0, RangeCol, HabitableCol, DkCol})
                rooms->SetCellEx(c, ARow, "");
            break;
        }
        const int m = FindRoomInMaster(name);
        if (m < 0) {
            ShowError("入力されたデータはマスタに登録されていないため、保存する事ができません。\r"
                      "マスタのデータを確認してから再度入力を行ってください。");
            Valid = false;
            return;
        }
        Value = name;
        // The master keeps the range mark in column 2 and the habitable mark in column 1. The DK
        // mark is not taken from the master.
        rooms->SetCellEx(RangeCol, ARow, RezUzevirOraz20->GetCellEx(2, m));
        rooms->SetCellEx(HabitableCol, ARow, RezUzevirOraz20->GetCellEx(1, m));
        // A floor already chosen is kept. Otherwise row 1, with only headers above it, starts at
        // 1階 and later rows copy the row above: under a 2階 row the new room gets 2階 and that
        // floor's height.
        if (rooms->GetCellEx(0, ARow).empty()) {
            const std::string floor = ARow == 1 ? "1階" : rooms->GetCellEx(0, ARow - 1);
            rooms->SetCellEx(0, ARow, floor);
            PutFloorHeight(*this, ARow, floor);
        }
        break;
    }
    case 2:
    case 3: {
        const std::string measure = TypedValue(Value);
        // An empty text passes, so a measure can be erased; the volume then becomes empty as well.
        if (!IsRoomMeasureText(measure)) {
            ShowError(BadMeasure);
            Valid = false;
            return;
        }
        Value = measure;
        const bool height = ACol == 2;
        // The edited measure comes from Value and the other one from the table.
        rooms->SetCellEx(4, ARow, height ? RoomVolumeText(Value, rooms->GetCellEx(3, ARow))
                                         : RoomVolumeText(rooms->GetCellEx(2, ARow), Value));
        break;
    }
    default:
        break;
    }
}

// Returns the first matching row of the master, ignoring case, or -1. Row 0 is never returned, so
// callers may test for a negative result.
int TForm1::FindRoomInMaster(const std::string& Name)
{
    // Row 0 holds the sheet's headers, which are no room.
    TRezUzevirOraz* master = RezUzevirOraz20;
    for (int r = 1; r < master->RowCount(); ++r)
        if (AnsiSameText(master->GetCellEx(0, r), Name))
            return r;
    return -1;
}

void TForm1::RezUzevirOraz2CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const std::string measure = TypedValue(Value);
    // Only the three height cells under the floor headers are checked. Rooms copy a height from
    // here when PutFloorHeight runs for their row.
    if (ARow == 1 && ACol >= 1 && ACol <= 3 && !IsRoomMeasureText(measure)) {
        ShowError(BadMeasure);
        Valid = false;
        return;
    }
    Value = measure;
}

void TForm1::D1Click(TObject*)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    const int row = rooms->Row();
    if (row < 1)
        return;
    if (Application->MessageBox(std::to_string(row + 1) + "行目の居室データを削除しますか?", "確認",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!ConfirmRedesign(rrHouse))
        return;
    rooms->RemoveRows(row, 1);
    // Puts a row back at the end so that the table keeps its size: of 60 rows 59 remain, and the
    // new one goes in at index 59.
    rooms->InsertRows(rooms->RowCount(), 1);
}

void TForm1::Button21Click(TObject*)
{
    if (Application->MessageBox("現在入力されている住宅情報をクリアしてもよろしいですか?", "確認",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!ConfirmRedesign(rrHouse))
        return;
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    TUnfold unfold(*rooms);
    // Starts at row 1 to keep the headers. The ceiling heights in RezUzevirOraz2 are not cleared.
    rooms->ClearRect(0, 1, Columns - 1, rooms->RowCount() - 1);
}

void TForm1::Button2Click(TObject*)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    // Everything is checked before anything is cleared.
    const std::string problem = CheckRoomRows(*rooms, FPlanTypeFlag);
    if (!problem.empty()) {
        ShowError(problem);
        return;
    }
    ClearDesignTables();
    // Leaves the fixed header and a single row, which the next line empties.
    RezUzevirOraz34->SetRowCount(2);
    RezUzevirOraz34->ClearRect(0, 1, RezUzevirOraz34->GetAllColCount() - 1, 1);
    FRequiredVolume = 0;
    FHasPriceExcluded = false;
    FPriceExcludedItems.Clear();
    ClearDesignFigures();
    DiscardStepsAfter(HouseStep);

    // SumRoomVolumes counts an unreadable volume as 0; the check above has already turned back
    // rows where that would falsify a total.
    const THouseTotals t = SumRoomVolumes(*rooms, FPlanTypeFlag);
    FTotalVolume = t.Total;
    FExcludedVolume = t.Excluded;
    FTargetVolume = t.Target;
    FDkVolume = t.Dk;
    // Volume times air changes: a base of 120 at a rate of 0.5 requires 60.
    FRequiredVolume = t.RequiredBase * FVentilation;

    TabSheet2->SetTabVisible(false);
    // The numbers are the item indexes of ComboBox3: 0 to 2 begin with supply fans, 4 with supply
    // inlets, and 3 goes straight to the DK fans.
    switch (FPlanTypeFlag) {
    case 0:
    case 1:
    case 2:
        FStepHistory.Add("給気ファン設計");
        InitSupplyFanStep(true);
        break;
    case 4:
        FStepHistory.Add("給気口設計");
        InitSupplyInletStep(true);
        break;
    case 3:
        FStepHistory.Add("DKファン設計");
        InitDkFanStep(true);
        break;
    default:
        break;
    }
    FHasDkRooms = t.HasDk;
    UpdateStepButtons();
}
