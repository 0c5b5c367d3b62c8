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
    // Writes the cells and merges, and makes every row tall enough for the
    // lines of its texts (LineTwips each).
    void Write();

    // The height of one line of text of this size (1/20 pt), with the
    // Japanese fonts the spreadsheet programs draw: 1.35 times the size,
    // 13.5 pt for the sheets' 10 pt.
    static int LineTwips(int Size20) { return (Size20 * 27 + 19) / 20; }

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
    void FitRowsToTexts(int BaseSize20);

    TExcelFile& FBook;
    int FSheet;
    std::map<std::pair<int, int>, TCell> FCells;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> FMerges;
    std::map<int, int> FWidths;  // as given, by column
};
