// The sample room list, written the way the house page's save button writes
// it: a staging table of the room table's 60 rows and 8 columns whose row 0
// stays empty, saved with the table's CSV writer.
#include <set>

#include "RezGrid.h"
#include "SampleData.h"
#include "SysUtils.h"

namespace {

const std::string Flag = "\xE2\x97\x8B";  // ○

constexpr int RoomRows = 60;
constexpr int RoomCols = 8;

// The house step's volume: both texts rounded to single precision, their
// product rounded again, then the general float text.
std::string Volume(const std::string& Height, const std::string& Area)
{
    const float h = static_cast<float>(StrToFloat(Height));
    const float a = static_cast<float>(StrToFloat(Area));
    const float v = h * a;
    return FloatToStr(static_cast<long double>(v));
}

}  // namespace

void WriteRoomList(const TSampleTable& Rooms, const TSampleTable& RoomMaster, const std::string& FileName)
{
    if (Rooms.Width() != 5) throw ESampleData(Rooms.Name + ": floor, room, height, area and DK flag per line");
    if (static_cast<int>(Rooms.Rows.size()) > RoomRows) throw ESampleData(Rooms.Name + ": more rooms than the room table holds");
    TRezUzevirOraz staging(nullptr);
    staging.SetFixedCols(0);
    staging.SetFixedRows(1);
    staging.SetColCount(RoomCols);
    staging.SetRowCount(RoomRows);
    std::set<std::string> used;
    bool hasDk = false, hasOutside = false;
    for (std::size_t i = 1; i < Rooms.Rows.size(); i++) {
        const int r = static_cast<int>(i);
        const std::string &floor = Rooms.At(r, 0), &name = Rooms.At(r, 1);
        const std::string where = Rooms.Name + " line " + std::to_string(r + 1) + ": ";
        if (floor != "1階" && floor != "2階" && floor != "3階") throw ESampleData(where + "floor is 1階, 2階 or 3階");
        const int m = RoomMaster.Find(0, name);
        if (m < 0 || RoomMaster.At(m, 4) != Flag) throw ESampleData(where + name + " is not offered by the room master");
        if (!used.insert(floor + name).second) throw ESampleData(where + name + " twice on " + floor);
        if (!IsCanonicalNumber(Rooms.At(r, 2)) || !IsCanonicalNumber(Rooms.At(r, 3)))
            throw ESampleData(where + "height and area are numbers");
        const std::string& dk = Rooms.At(r, 4);
        if (!dk.empty() && dk != Flag) throw ESampleData(where + "the DK flag is " + Flag + " or empty");
        hasDk = hasDk || dk == Flag;
        hasOutside = hasOutside || RoomMaster.At(m, 2) != Flag;
        const std::string cells[RoomCols] = {floor, name, Rooms.At(r, 2), Rooms.At(r, 3),
                                             Volume(Rooms.At(r, 2), Rooms.At(r, 3)),
                                             RoomMaster.At(m, 2), RoomMaster.At(m, 1), dk};
        for (int c = 0; c < RoomCols; c++) staging.SetCellEx(c, r, cells[c]);
    }
    if (!hasDk || !hasOutside)
        throw ESampleData(Rooms.Name + ": the sample needs a DK room and a room outside the ventilated range");
    staging.SaveToCSV(FileName);
}
