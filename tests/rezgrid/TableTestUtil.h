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
