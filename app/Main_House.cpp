// The house step: the room table's rules (measures, volumes, the checks and
// totals of "次へ").
#include <cmath>

#include "Main.h"
#include "Main_RoomTable.h"
#include "SysUtils.h"

using namespace room_table;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value as the house step computes with it: single precision.
bool MeasureValue(const std::string& Text, float& Value)
{
    double v = 0;
    if (!TryStrToFloat(Text, v))
        return false;
    Value = static_cast<float>(v);
    return std::isfinite(Value) && Value > 0;
}

double VolumeOf(TRezUzevirOraz& Rooms, int Row)
{
    return StrToFloatDef(Rooms.GetCellEx(4, Row), 0);
}

}  // namespace

bool TForm1::IsRoomMeasureText(const std::string& Text)
{
    std::size_t i = 0, end = Text.size();
    while (i < end && IsBlank(Text[i]))
        ++i;
    while (end > i && IsBlank(Text[end - 1]))
        --end;
    if (i == end)
        return Text.empty();   // blanks alone are neither empty nor a number
    bool digits = false, point = false;
    for (std::size_t k = i; k < end; ++k) {
        const char c = Text[k];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    float v = 0;
    return digits && MeasureValue(Text.substr(i, end - i), v);
}

std::string TForm1::RoomVolumeText(const std::string& Height, const std::string& Area)
{
    float h = 0, a = 0;
    if (!IsRoomMeasureText(Height) || !IsRoomMeasureText(Area) || !MeasureValue(Height, h) || !MeasureValue(Area, a))
        return std::string();
    // The product of two singles is exact in double; one rounding to single
    // gives the single-precision product.
    const float v = static_cast<float>(static_cast<double>(h) * static_cast<double>(a));
    if (!std::isfinite(v))
        return std::string();
    return FloatToStr(static_cast<long double>(v));
}

std::string TForm1::CheckRoomRows(TRezUzevirOraz& Rooms, int PlanType)
{
    const int last = Rooms.RowCount() - 1;
    for (int c = 0; c <= 4; ++c)
        if (last < 1 || Rooms.GetCellEx(c, 1).empty())
            return "居室が設計されていません。\n少なくとも1部屋以上は設計を行ってください。";
    // Rows are numbered in the messages as the delete question numbers them.
    int rooms = last;
    for (int r = 2; r <= last; ++r)
        if (Rooms.GetCellEx(1, r).empty()) {
            rooms = r - 1;
            break;
        }
    for (int r = rooms + 2; r <= last; ++r)
        if (!Rooms.GetCellEx(1, r).empty())
            return std::to_string(rooms + 2) + "行目の居室名が空欄です。\n空欄の行を削除してから「次へ」を押してください。";
    // The DK step takes every row with the mark, whatever else the row holds.
    const int dkCol = PlanType == 3 ? HabitableCol : DkCol;
    for (int r = 1; r <= last; ++r) {
        const std::string volume = Rooms.GetCellEx(4, r);
        const bool dk = Rooms.GetCellEx(dkCol, r) == Flag;
        if (dk && Rooms.GetCellEx(1, r).empty())
            return std::to_string(r + 1) + "行目の居室名が空欄ですが、" +
                   (PlanType == 3 ? "居室" : "同時給排【DK】") +
                   "に○が付いています。\n居室名と床面積を入力するか、○を外してください。";
        const bool counted = r <= rooms || (Rooms.GetCellEx(RangeCol, r) == Flag &&
                                            Rooms.GetCellEx(DkCol, r) != Flag && !volume.empty());
        double v = 0;
        if (counted && (volume.empty() || !TryStrToFloat(volume, v)))
            return std::to_string(r + 1) + "行目の居室の容積が計算されていません。\n天井高と床面積を入力してください。";
    }
    return std::string();
}

TForm1::THouseTotals TForm1::SumRoomVolumes(TRezUzevirOraz& Rooms, int PlanType)
{
    THouseTotals t;
    const int last = Rooms.RowCount() - 1;
    int rooms = last;
    for (int r = 2; r <= last; ++r)
        if (Rooms.GetCellEx(1, r).empty()) {
            rooms = r - 1;
            break;
        }
    const int rangeCol = PlanType == 3 ? HabitableCol : RangeCol;
    const int dkCol = PlanType == 3 ? HabitableCol : DkCol;
    for (int r = 1; r <= rooms; ++r) {
        const double v = VolumeOf(Rooms, r);
        t.Total += v;
        if (Rooms.GetCellEx(rangeCol, r) != Flag)
            t.Excluded += v;
        if (Rooms.GetCellEx(dkCol, r) == Flag)
            t.Dk += v;
    }
    t.Target = t.Total - t.Excluded;
    // Whatever the type, the required volume reads the range and DK columns of every row.
    for (int r = 1; r <= last; ++r) {
        if (Rooms.GetCellEx(RangeCol, r) == Flag && Rooms.GetCellEx(DkCol, r) != Flag &&
            !Rooms.GetCellEx(4, r).empty())
            t.RequiredBase += VolumeOf(Rooms, r);
        if (Rooms.GetCellEx(DkCol, r) == Flag)
            t.HasDk = true;
    }
    return t;
}
