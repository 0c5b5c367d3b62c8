// A table as a form would create it: default fixed row and column, the given counts.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A table that keeps the export notifications it is given, as (state, row).
struct TExportWatchTable : TRezUzevirOraz {
    using TRezUzevirOraz::TRezUzevirOraz;
    std::vector<std::pair<int, int>> Seen;
    void ExportNotification(TGridExportState State, int ARow) override { Seen.push_back({State, ARow}); }
};

// A whole file's bytes, and a file made of Bytes.
inline std::string ReadAll(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

inline void WriteAll(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Name, std::ios::binary) << Bytes;
}
