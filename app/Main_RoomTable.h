// Shared by the house page and its room-list files: the room table's layout
// and the guard that unfolds it for work on every column.
#pragma once

#include <vector>

#include "RezGrid.h"

namespace room_table {

constexpr int Columns = 8;         // floor, name, height, area, volume, three flags
constexpr int RoomRows = 60;       // the header and 59 rooms
constexpr int RangeCol = 5;        // inside the ventilated range
constexpr int HabitableCol = 6;
constexpr int DkCol = 7;
inline const char* const Flag = "\xE2\x97\x8B";   // ○

// Painting stops and hidden flag columns show while it lives; both come back
// however the work ends, so that an error never leaves the table frozen or
// unfolded.
class TUnfold {
public:
    explicit TUnfold(TRezUzevirOraz& Rooms) : FRooms(Rooms)
    {
        FRooms.Perform(WM_SETREDRAW, 0, 0);
        for (int c : {RangeCol, DkCol})
            if (FRooms.IsHiddenColumn(c)) {
                FRooms.UnHideColumn(c);
                FShown.push_back(c);
            }
    }
    ~TUnfold()
    {
        try {
            for (int c : FShown)
                FRooms.HideColumn(c);
        } catch (...) {
        }
        try {
            FRooms.Perform(WM_SETREDRAW, 1, 0);
            FRooms.Invalidate();
        } catch (...) {
        }
    }
    TUnfold(const TUnfold&) = delete;
    TUnfold& operator=(const TUnfold&) = delete;

private:
    TRezUzevirOraz& FRooms;
    std::vector<int> FShown;
};

}  // namespace room_table
