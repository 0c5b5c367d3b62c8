// Room-list files: the room table kept in a CSV file through the hidden
// staging table, and brought back.
#include <algorithm>

#include "Dialogs.h"
#include "Main.h"
#include "Main_RoomTable.h"
#include "SysUtils.h"

using namespace room_table;

namespace {
// The dialogs list these in any letter case.
const char* const RoomListFilter = "csv files (*.csv)|*.CSV";
}  // namespace

std::string TForm1::RoomListFileName(const std::string& Chosen)
{
    // Only these two spellings count: "a.Csv" becomes "a.Csv.csv".
    if (Chosen.find(".csv") != std::string::npos || Chosen.find(".CSV") != std::string::npos)
        return Chosen;
    return Chosen + ".csv";
}

void TForm1::SaveRoomTable(TRezUzevirOraz& Rooms, TRezUzevirOraz& Staging, const std::string& FileName)
{
    TUnfold unfold(Rooms);
    Staging.Clear();
    Staging.SetColCount(Rooms.ColCount());
    Staging.SetRowCount(Rooms.RowCount());
    // Row 0 stays empty: the header is not part of the file.
    for (int r = 1; r < Rooms.RowCount(); ++r)
        for (int c = 0; c < Rooms.ColCount(); ++c)
            Staging.SetCellEx(c, r, Rooms.GetCellEx(c, r));
    Staging.SaveToCSV(FileName);
}

void TForm1::LoadRoomTable(TRezUzevirOraz& Rooms, TRezUzevirOraz& Staging, const std::string& FileName)
{
    // The limit is the room table's, not whatever the last file left in the
    // staging table, so that every file is read up to the table's size.
    const int rows = Rooms.RowCount();
    Staging.Clear();
    Staging.LoadFromCSV(FileName, rows);

    TUnfold unfold(Rooms);
    // A short file must not leave the previous job's rooms below its end.
    Rooms.ClearRect(0, 1, Columns - 1, rows - 1);
    const int lastRow = std::min(Staging.RowCount() - 1, rows - 1);
    const int cols = std::min(Staging.ColCount(), Columns);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 0; c < cols; ++c)
            Rooms.SetCellEx(c, r, Staging.GetCellEx(c, r));
}

std::string TForm1::RoomListFolder() { return ProgramFolder() + "居室設計履歴"; }

void TForm1::Button19Click(TObject*)
{
    SaveDialog1->SetTitle("ファイルを保存する");
    SaveDialog1->SetInitialDir(RoomListFolder());
    SaveDialog1->SetFilter(RoomListFilter);
    if (!SaveDialog1->Execute())
        return;
    const std::string file = RoomListFileName(SaveDialog1->FileName());
    if (FileExists(file) && Application->MessageBox("同じファイルがありますが、上書きしてもよろしいですか？", "確認",
                                                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    SaveRoomTable(*RezUzevirOraz3, *RezUzevirOraz24, file);
}

void TForm1::Button20Click(TObject*)
{
    // A Yes stays in force when the dialog is then cancelled.
    if (!ConfirmRedesign(rrHouse))
        return;
    OpenDialog1->SetFileName(RoomListFolder() + "/*.csv");
    OpenDialog1->SetFilter(RoomListFilter);
    if (!OpenDialog1->Execute())
        return;
    LoadRoomTable(*RezUzevirOraz3, *RezUzevirOraz24, OpenDialog1->FileName());
}
