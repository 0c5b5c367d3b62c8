#include "Uwbutils.h"

#include <algorithm>

#include "UExcelAdapter.h"

namespace {

constexpr Integer MaxRows = 65536;
constexpr Integer MaxCols = 256;
constexpr long double ColUnitsPerPixel = 256.0L / 7.0L;
constexpr long double TwipsPerPixel = 15.0L;

// Sizes in pixels of 1-based columns and rows. Beyond the sheet (where a
// picture overhanging the edge is measured before it is pulled back) the last
// column and empty rows stand in.
long double ColWidth(const TExcelFile& W, Integer Col) {
    return W.GetColumnWidthHiddenIsZero(std::min(Col, MaxCols)) / ColUnitsPerPixel;
}

long double RowHeight(const TExcelFile& W, Integer Row) {
    if (Row > MaxRows || W.IsEmptyRow(Row)) return W.GetDefaultRowHeight() / TwipsPerPixel;
    return W.GetRowHeight(Row) / TwipsPerPixel;
}

// One axis of CalcImgCells: Pos and Ofs are the start cell and pixel offset in
// it; Size the picture's extent. Fills the start and end cells and offsets.
template <class SizeOf>
void PlaceOnAxis(Integer Pos, long double Ofs, long double Size, Integer Limit, long double Fraction,
                 SizeOf CellSize, Integer& First, Integer& FirstOfs, Integer& Last, Integer& LastOfs) {
    if (Pos < 1) {
        Pos = 1;
        Ofs = 0;
    }
    // Overhang past the sheet is measured up to one sheet length beyond it.
    const Integer Stop = 2 * Limit;
    long double Cell = CellSize(Pos);
    while ((Ofs > Cell || Cell <= 0) && Pos < Stop) {
        Ofs -= Cell;
        Cell = CellSize(++Pos);
    }
    if (Ofs < 0) Ofs = 0;
    First = Pos;
    FirstOfs = Cell > 0 ? Round(Ofs * Fraction / Cell) : 0;

    long double T = Cell - Ofs;
    Integer P = Pos;
    long double Last1 = Cell;
    while (Round(T) < Size && P < Stop) {
        Last1 = CellSize(++P);
        T += Last1;
    }
    // A zero-sized last cell would divide by zero: end the picture in the
    // first cell after it that has a size.
    while (Last1 <= 0 && P < Stop) Last1 = CellSize(++P);
    Last = P;
    LastOfs = Last1 > 0 ? Round((Last1 - (T - Size)) / Last1 * Fraction) : 0;
    if (LastOfs < 0) LastOfs = 0;

    if (Last > Limit) {
        const Integer Excess = Last - Limit;
        Last -= Excess;
        First -= Excess;
    }
    if (First < 1) First = 1;
}

// One axis of CalcImgDimentions: the offset into the first cell and the extent
// from there to the offset in the last cell.
template <class SizeOf>
void MeasureAxis(Integer First, Integer FirstOfs, Integer Last, Integer LastOfs, long double Fraction,
                 SizeOf CellSize, long double& Ofs, long double& Size) {
    Size = 0;
    for (Integer P = First; P < Last; ++P) Size += CellSize(P);
    Ofs = CellSize(First) * FirstOfs / Fraction;
    Size += CellSize(Last) * LastOfs / Fraction - Ofs;
}

}  // namespace

Integer MatchNearestColor(const TExcelFile& Workbook, TColor Color) {
    auto Channel = [](Integer C, int Shift) { return static_cast<Int64>((C >> Shift) & 0xFF); };
    Integer Best = 1;
    Int64 BestDistance = -1;
    for (Integer i = 1; i <= 55; ++i) {
        const TColor Entry = Workbook.GetColorPalette(i);
        Int64 D = 0;
        for (int Shift : {0, 8, 16}) {
            const Int64 Diff = Channel(Entry, Shift) - Channel(Color, Shift);
            D += Diff * Diff;
        }
        if (BestDistance < 0 || D < BestDistance) {
            Best = i;
            BestDistance = D;
            if (D == 0) break;
        }
    }
    return Best;
}

void CalcImgCells(const TExcelFile* Workbook, Integer Row, Integer Col, Integer dh, Integer dw,
                  Integer Height, Integer Width, TImageProperties& Props) {
    if (!Workbook) throw EExcelException(ErrNoOpenFile);
    Props = TImageProperties();
    const TExcelFile& W = *Workbook;
    PlaceOnAxis(Col, dw, Width, MaxCols, 1024, [&](Integer C) { return ColWidth(W, C); }, Props.Col1,
                Props.dx1, Props.Col2, Props.dx2);
    PlaceOnAxis(Row, dh, Height, MaxRows, 255, [&](Integer R) { return RowHeight(W, R); }, Props.Row1,
                Props.dy1, Props.Row2, Props.dy2);
}

void CalcImgDimentions(const TExcelFile& Workbook, const TClientAnchor& Anchor, long double& XOfs,
                       long double& YOfs, long double& Width, long double& Height) {
    MeasureAxis(Anchor.Col1, Anchor.Dx1, Anchor.Col2, Anchor.Dx2, 1024,
                [&](Integer C) { return ColWidth(Workbook, C); }, XOfs, Width);
    MeasureAxis(Anchor.Row1, Anchor.Dy1, Anchor.Row2, Anchor.Dy2, 255,
                [&](Integer R) { return RowHeight(Workbook, R); }, YOfs, Height);
}

void CalcImgDimentions(const TExcelFile& Workbook, const TClientAnchor& Anchor, long double& Width,
                       long double& Height) {
    long double X = 0, Y = 0;
    CalcImgDimentions(Workbook, Anchor, X, Y, Width, Height);
    Width = Round(Width);
    Height = Round(Height);
}

void CalcImgDimentions(const TExcelFile& Workbook, const TClientAnchor& Anchor, Integer& Width,
                       Integer& Height) {
    long double W = 0, H = 0;
    CalcImgDimentions(Workbook, Anchor, W, H);
    Width = static_cast<Integer>(W);
    Height = static_cast<Integer>(H);
}
