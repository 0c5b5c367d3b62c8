// Grids filled with "column:row" texts, and records marked so that they can
// be followed through row and column operations.
#pragma once

#include <memory>
#include <string>

#include "RezGrid.h"

template <class TGrid = TRezUzevirOraz>
std::unique_ptr<TGrid> NewGrid(int Cols, int Rows) {
    auto G = std::make_unique<TGrid>(nullptr);
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) G->SetGridCell(c, r, std::to_string(c) + ":" + std::to_string(r));
    return G;
}

// A record marked by its font size.
inline void Mark(TRezUzevirOraz& G, int ACol, int ARow, int Size) { G.GetCellProperties(ACol, ARow)->SetFontSize(Size); }
inline int MarkOf(TRezUzevirOraz& G, int ACol, int ARow) {
    return G.HasCellProperties(ACol, ARow) ? G.GetCellProperties(ACol, ARow)->FontSize() : 0;
}
