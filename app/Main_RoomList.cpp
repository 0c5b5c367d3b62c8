// Room-list files: the room table kept in a CSV file through the hidden
// staging table, and brought back.
#include <algorithm>

#include "Main.h"
#include "Main_RoomTable.h"

using namespace room_table;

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
