/*
 * Turns drawing calls on cell ranges into formatted cells of one workbook sheet. Text, Number,
 * Merge, Style and Frame resolve their addresses through At and only update FCells and FMerges, so
 * nothing they do reaches the book before Write. ColumnWidths and RowHeights act on the book at
 * once, and the widths are also kept in FWidths. They have to be called before Write, whose last
 * step, FitRowsToTexts, measures the texts against those widths and only ever raises rows.
 */
#include "SheetPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "SampleData.h"

int ColumnOf(const std::string& Letters)
{
    int col = 0;
    // Base 26 with digits 1 to 26 and no zero: "BC" gives 2 * 26 + 3 = 55.
    for (char ch : Letters) col = col * 26 + (ch - 'A' + 1);
    return col;
}

// Splits after the leading capitals, so "AB12" gives {12, 28}, row before column. Lower-case
// letters count as no column and throw, as does an address without a row.
std::pair<int, int> TSheetPainter::At(const std::string& Cell)
{
    std::size_t i = 0;
    while (i < Cell.size() && std::isupper(static_cast<unsigned char>(Cell[i]))) i++;
    if (i == 0 || i == Cell.size()) throw ESampleData("bad cell address " + Cell);
    return {std::stoi(Cell.substr(i)), ColumnOf(Cell.substr(0, i))};
}

// The sheet must be active before it is named, since the name goes to the active sheet. The book
// is held by reference and has to outlive the painter.
TSheetPainter::TSheetPainter(TExcelFile& Book, int Sheet, const std::string& Name) : FBook(Book), FSheet(Sheet)
{
    FBook.SetActiveSheet(Sheet);
    FBook.SetActiveSheetName(Name);
}

void TSheetPainter::Text(const std::string& CellName, const std::string& Value, const TCellStyle& Style)
{
    Text(CellName, CellName, Value, Style);
}

void TSheetPainter::Text(const std::string& First, const std::string& Last, const std::string& Value,
                         const TCellStyle& St)
{
    const auto [r, c] = At(First);
    TCell& cell = Cell(r, c);
    cell.HasValue = true;
    cell.Value = Variant(Value);
    // Merge styles the whole range, while the value stays in its first cell alone.
    if (First != Last) Merge(First, Last, St);
    else Style(First, First, St);
}

void TSheetPainter::Number(const std::string& CellName, double Value, const TCellStyle& St)
{
    const auto [r, c] = At(CellName);
    TCell& cell = Cell(r, c);
    cell.HasValue = true;
    cell.Value = Variant(Value);
    Style(CellName, CellName, St);
}

void TSheetPainter::Merge(const std::string& First, const std::string& Last, const TCellStyle& St)
{
    const auto a = At(First), b = At(Last);
    FMerges.push_back({a, b});
    Style(First, Last, St);
}

// Replaces the style of each cell in the range but leaves value and borders alone, so Style and
// Frame may come in either order.
void TSheetPainter::Style(const std::string& First, const std::string& Last, const TCellStyle& St)
{
    const auto [r1, c1] = At(First);
    const auto [r2, c2] = At(Last);
    for (int r = r1; r <= r2; r++)
        for (int c = c1; c <= c2; c++) {
            TCell& cell = Cell(r, c);
            cell.Style = St;
            cell.Styled = true;
        }
}

void TSheetPainter::Frame(const std::string& First, const std::string& Last, TWbBorderStyle Outer,
                          TWbBorderStyle InnerRows, TWbBorderStyle InnerCols)
{
    const auto [r1, c1] = At(First);
    const auto [r2, c2] = At(Last);
    for (int r = r1; r <= r2; r++)
        for (int c = c1; c <= c2; c++) {
            TWbBorders& b = Cell(r, c).Borders;
            auto set = [](TWbOneBorder& e, TWbBorderStyle s) {
                // fbs_None means "leave as is", so a later frame can override an edge but never
                // erase one.
                if (s != fbs_None) e.Style = s;
            };
            set(b.Left, c == c1 ? Outer : InnerCols);
            set(b.Right, c == c2 ? Outer : InnerCols);
            set(b.Top, r == r1 ? Outer : InnerRows);
            set(b.Bottom, r == r2 ? Outer : InnerRows);
        }
}

void TSheetPainter::ColumnWidths(int First, int Last, int Width256)
{
    FBook.SetActiveSheet(FSheet);
    for (int c = First; c <= Last; c++) {
        FBook.SetColumnWidth(c, Width256);
        FWidths[c] = Width256;
    }
}

void TSheetPainter::RowHeights(int First, int Last, int Twips)
{
    FBook.SetActiveSheet(FSheet);
    for (int r = First; r <= Last; r++) FBook.SetRowHeight(r, Twips);
}

namespace {

// Lines a text takes: its own line breaks and, when it wraps, as many more
// as its width needs at Width pt (full-width characters one size wide, the
// others 0.6 of it; over rather than under).
int Lines(const std::string& Text, double SizePt, bool Wrap, double Width)
{
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = Text.find('\n', start);
        const std::string line = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Width in points. UTF-8 continuation bytes, 0x80 to 0xBF, add nothing, so a three-byte
        // character counts once.
        double w = 0;
        for (std::size_t i = 0; i < line.size(); i++) {
            const unsigned char ch = static_cast<unsigned char>(line[i]);
            if (ch < 0x80) w += 0.6 * SizePt;
            else if (ch >= 0xC0) w += SizePt;  // a UTF-8 lead byte: one character
        }
        // At 10 pt, twelve full-width characters need 120 pt, which makes three lines in a width
        // of 50. An empty line still counts as one, and a width of zero or less never reaches the
        // division.
        lines += Wrap && Width > 0 ? std::max(1, static_cast<int>(std::ceil(w / Width))) : 1;
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

}  // namespace

void TSheetPainter::FitRowsToTexts(int BaseSize20)
{
    // The sheet's default width counts digits, a given one 1/256 of a digit:
    // 5.6 pt of the sheets' 10 pt font.
    const int defaultWidth = FBook.GetDefaultColWidth() * 256;
    auto width = [&](int c) {
        const auto it = FWidths.find(c);
        return (it == FWidths.end() ? defaultWidth : it->second) / 256.0 * 5.6;
    };
    std::map<std::pair<int, int>, std::pair<int, int>> merged;  // first cell -> last
    for (const auto& [a, b] : FMerges) merged[a] = b;
    // One-row cells first: a text over several rows then takes what they left.
    for (bool tall : {false, true})
        for (const auto& [at, cell] : FCells) {
            if (!cell.HasValue) continue;
            const auto m = merged.find(at);
            const auto last = m == merged.end() ? at : m->second;
            // Each pass takes only its own kind of cell, single-row first, then those merged over
            // several rows.
            if ((last.first > at.first) != tall) continue;
            const int size20 = cell.Style.Size20 ? cell.Style.Size20 : BaseSize20;
            double w = -2;  // the cell's margins
            for (int c = at.second; c <= last.second; c++) w += width(c);
            const int need = Lines(VarToStr(cell.Value), size20 / 20.0, cell.Style.Wrap, w) * LineTwips(size20);
            int have = 0;
            for (int r = at.first; r <= last.first; r++) have += FBook.GetRowHeight(r);
            // The whole shortfall goes to the last row: an 18 pt line needs 486 twips, so over two
            // rows of 200 the second grows to 286.
            if (have < need) FBook.SetRowHeight(last.first, FBook.GetRowHeight(last.first) + need - have);
        }
}

void TSheetPainter::Write()
{
    FBook.SetActiveSheet(FSheet);
    // Each cell starts from a fresh copy of this format, so whatever its style leaves at 0 or
    // empty keeps the base value.
    const TWbFormat base = FBook.GetFormatList(15);
    for (auto& [at, cell] : FCells) {
        TWbFormat f = base;
        f.VAlignment = fva_center;
        f.Borders = cell.Borders;
        for (TWbOneBorder* e : {&f.Borders.Left, &f.Borders.Right, &f.Borders.Top, &f.Borders.Bottom})
            if (e->Style != fbs_None) e->ColorIndex = 1;  // black
        const TCellStyle& s = cell.Style;
        if (s.Bold) f.Font.Style << flsBold;
        if (s.Size20) f.Font.Size20 = s.Size20;
        f.HAlignment = s.Align;
        f.WrapText = s.Wrap;
        f.ShrinkToFit = s.Shrink;
        if (!s.Format.empty()) f.Format = s.Format;
        if (s.Fill) {
            f.FillPattern.Pattern = 2;
            f.FillPattern.FgColorIndex = s.Fill;
            f.FillPattern.BgColorIndex = s.Fill;
        }
        const Integer xf = FBook.AddFormat(f);
        // Cells without a value still get their format, which is how frames show around empty
        // fields and along merged ranges.
        if (cell.HasValue) FBook.SetCellValueX(at.first, at.second, TXlsCellValue{cell.Value, xf});
        else FBook.SetCellFormat(at.first, at.second, xf);
    }
    for (const auto& [a, b] : FMerges) FBook.MergeCells(a.first, a.second, b.first, b.second);
    // Runs on the sheet activated above, as it reads and sets row heights without selecting one
    // itself.
    FitRowsToTexts(base.Font.Size20);
}
