// Lays out one template sheet: texts, fonts, alignments, borders and merges
// are collected per cell and written at the end, one format per cell, so that
// boxes drawn over each other keep every edge they were given.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "UExcelAdapter.h"

// "A" -> 1, "AB" -> 28.
int ColumnOf(const std::string& Letters);

struct TCellStyle {
    bool Bold = false;
    int Size20 = 0;  // 0: the sheet's font size
    THWbAlignment Align = fha_general;
    bool Wrap = false;
    std::string Format;  // number format, empty for General
    int Fill = 0;        // palette index of a solid fill, 0 for none
    bool Shrink = false; // a text too wide for its cell is drawn smaller, never as "###"
};

inline TCellStyle MakeStyle(bool Bold, int Size20, THWbAlignment Align, bool Wrap = false,
                            const std::string& Format = "", int Fill = 0)
{
    TCellStyle s;
    s.Bold = Bold;
    s.Size20 = Size20;
    s.Align = Align;
    s.Wrap = Wrap;
    s.Format = Format;
    s.Fill = Fill;
    return s;
}

// The same style, shrunk to fit its cell.
inline TCellStyle Shrunk(TCellStyle Style)
{
    Style.Shrink = true;
    return Style;
}

class TSheetPainter {
public:
    TSheetPainter(TExcelFile& Book, int Sheet, const std::string& Name);

    // A text into the first cell of a range, merged when the range has more than one cell.
    void Text(const std::string& Cell, const std::string& Value, const TCellStyle& Style = {});
    void Text(const std::string& First, const std::string& Last, const std::string& Value, const TCellStyle& Style = {});
    void Number(const std::string& Cell, double Value, const TCellStyle& Style = {});
    void Merge(const std::string& First, const std::string& Last, const TCellStyle& Style = {});
    // Edges of a range: the outer frame, and inner lines between its rows and columns.
    void Frame(const std::string& First, const std::string& Last, TWbBorderStyle Outer = fbs_Medium,
               TWbBorderStyle InnerRows = fbs_None, TWbBorderStyle InnerCols = fbs_None);
    void Style(const std::string& First, const std::string& Last, const TCellStyle& Style);
    void ColumnWidths(int First, int Last, int Width256);
    void RowHeights(int First, int Last, int Twips);
    void Write();

private:
    struct TCell {
        bool HasValue = false;
        Variant Value;
        TCellStyle Style;
        bool Styled = false;
        TWbBorders Borders;
    };
    static std::pair<int, int> At(const std::string& Cell);  // (row, col), 1-based
    TCell& Cell(int Row, int Col) { return FCells[{Row, Col}]; }

    TExcelFile& FBook;
    int FSheet;
    std::map<std::pair<int, int>, TCell> FCells;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> FMerges;
};
