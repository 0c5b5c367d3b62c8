// A big table of room names numbered by cell, shared by the file benchmarks.
#pragma once

#include <memory>
#include <string>

#include "RezGrid.h"

inline std::unique_ptr<TRezUzevirOraz> RoomTable(int Rows, int Cols) {
    static const char* const Names[] = {"リビング", "キッチン", "トイレ", "浴室", "寝室", "納戸", "ホール", "玄関"};
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) G->SetGridCell(c, r, Names[(r + c) % 8] + std::to_string(r * 10 + c));
    return G;
}
