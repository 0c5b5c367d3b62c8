// A table as a form would create it: default fixed row and column, the given counts.
#pragma once

#include <memory>

#include "RezGrid.h"

inline std::unique_ptr<TRezUzevirOraz> NewTable(int Cols = 5, int Rows = 5) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    return G;
}

// A table with exactly the fixed rows and columns given (none by default).
inline std::unique_ptr<TRezUzevirOraz> NewPlainTable(int Cols, int Rows, int FixedRows = 0, int FixedCols = 0) {
    auto G = NewTable(Cols, Rows);
    G->SetFixedRows(FixedRows);
    G->SetFixedCols(FixedCols);
    return G;
}
