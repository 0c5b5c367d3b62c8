// What the table targets compare: a table's size and every cell's text.
#pragma once

#include <string>

#include "RezGrid.h"

inline std::string TableTexts(TRezUzevirOraz& T)
{
    std::string S = std::to_string(T.ColCount()) + "x" + std::to_string(T.RowCount());
    for (int r = 0; r < T.RowCount(); ++r)
        for (int c = 0; c < T.ColCount(); ++c) S += "|" + T.GetGridCell(c, r);
    return S;
}
